#pragma once
// The binding of the USB power-sensor library (the LadyBug sensors and the
// sensors it serves under other model numbers). The library is not part of
// the program: it is loaded on first use from the system's library folders
// by its file name, or from an absolute path set in the settings, never from
// the working or a project's folder; the file taken is logged. Every entry
// point must be present; only the ones below are called.

#include "platform/SharedLibrary.h"

#include <QString>

class TLbApiLibrary {
public:
    static TLbApiLibrary &Instance();

    // A bare file name or an absolute path; takes effect at the next load.
    void SetLocation(const QString &location) { FLocation = location; }
    QString Location() const { return FLocation; }

    // True when loaded (also when it was before); false when the library
    // cannot be loaded (LoadError() says why). A missing entry point frees
    // the library again and raises "Error loading <library>. Function
    // "<name>" not found in library." The floating-point environment is
    // restored after the load, whatever the library's start-up did to it.
    bool Load();
    void Unload();
    bool Loaded() const { return FLib.Loaded(); }
    QString LoadError() const { return FLib.Error(); }
    // Loads the library or raises "Power-sensor library not available: " and
    // the reason; what every caller of an entry point goes through.
    void Require();

    // The sensor model's name from the library's model code.
    QString SensorModelName(int address);
    // The sensor's serial number (the first 6 characters the library gives).
    QString SensorSerial(int address);

    int (*LB_SensorCnt)() = nullptr;
    int (*LB_GetAddress_Idx)(int index) = nullptr;
    int (*LB_GetModelNumber_Addr)(int address, int *model) = nullptr;
    int (*LB_GetSerNo_Addr)(int address, char *buffer) = nullptr;
    int (*LB_SetFrequency)(int address, double hertz) = nullptr;
    int (*LB_MeasureCW)(int address, double *reading) = nullptr;

private:
    TLbApiLibrary() = default;
    void ClearEntries();

    TSharedLibrary FLib;
    QString FLocation = QStringLiteral("libLB_API2.so");
};

// The name of a model code (the low byte, signed); "MNUknwn" for codes the table lacks.
QString LBModelName(int code);
