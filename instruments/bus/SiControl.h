#pragma once
// The binding of the USB smart-instrument library (the 300-series power
// meters, analysers, generators and sensors): loaded on first use from the
// system's library folders by its file name, or from an absolute path set in
// the settings, never from the working or a project's folder; the file taken
// is logged. All 21 entry points must be present; the scan calls three.

#include "platform/SharedLibrary.h"

#include <QString>

struct TSiDeviceInfo {
    unsigned VendorId = 0;
    unsigned ProductId = 0;
    unsigned SerialNo = 0;
    unsigned ModelSerialNo = 0;
};

class TSiControlLibrary {
public:
    static TSiControlLibrary &Instance();

    // A bare file name or an absolute path; takes effect at the next load.
    void SetLocation(const QString &location) { FLocation = location; }
    QString Location() const { return FLocation; }

    // True when loaded (also when it was before); false when the library
    // cannot be loaded. A missing entry point frees the library again and
    // raises "Failed to load function "<name>" from rssism library".
    bool Load();
    void Unload();
    bool Loaded() const { return FLib.Loaded(); }

    // Refreshes the library's device list and counts the devices.
    int DeviceCount();
    // False when the library reports a failure for that index.
    bool DeviceInfo(int index, TSiDeviceInfo &info);

    // The model a product identifier names: "AM300", "FS300", ...; "???" for others.
    static QString ModelOfProduct(unsigned productId);

private:
    TSiControlLibrary() = default;
    TSharedLibrary FLib;
    QString FLocation = QStringLiteral("libsicontrol.so");
    int (*SiUpdateDeviceList)() = nullptr;
    int (*SiGetDeviceCount)() = nullptr;
    int (*SiGetDeviceInfo)(int index, unsigned *vid, unsigned *pid, unsigned *sn, unsigned *modelSn) = nullptr;
};
