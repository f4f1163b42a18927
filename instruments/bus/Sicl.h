#pragma once
// The binding of the SICL library ("libsicl.so" unless the settings name
// another, by file name or absolute path): loaded on first use, only the
// calls the GPIB controller makes resolved by name.

#include "platform/SharedLibrary.h"

#include <QString>

using INST = int;

class TSiclLibrary {
public:
    static TSiclLibrary &Instance();

    void SetLocation(const QString &location) { FLocation = location; }
    QString Location() const { return FLocation; }
    QString LoadError() const { return FLib.Error(); }

    // 0 when loaded (also when it was before), -1 when the library cannot be
    // loaded, -2 when an entry point is missing (the library is then freed).
    int Load();
    void Unload() { FLib.Unload(); }
    bool Loaded() const { return FLib.Loaded(); }
    // The entry point that was missing at the last load.
    QString MissingEntry() const { return FMissing; }

    INST (*iopen)(const char *address) = nullptr;
    int (*iclose)(INST id) = nullptr;
    int (*iwrite)(INST id, const char *buffer, unsigned long length, int endi, unsigned long *actual) = nullptr;
    int (*iread)(INST id, char *buffer, unsigned long size, int *reason, unsigned long *actual) = nullptr;
    int (*itermchr)(INST id, int tchr) = nullptr;
    int (*iclear)(INST id) = nullptr;
    int (*ilocal)(INST id) = nullptr;
    int (*ireadstb)(INST id, unsigned char *stb) = nullptr;
    int (*itimeout)(INST id, long ms) = nullptr;
    int (*igpibbusstatus)(INST id, int request, int *result) = nullptr;
    const char *(*igeterrstr)(int code) = nullptr;

private:
    TSiclLibrary() = default;

    TSharedLibrary FLib;
    QString FLocation = QStringLiteral("libsicl.so");
    QString FMissing;
};
