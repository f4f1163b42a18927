#pragma once
// The binding of the GPIB card library with the NI-488.2 calls: on Linux the
// linux-gpib library ("libgpib.so.0" unless the settings name another, by file
// name or absolute path). It is loaded on first use and only the calls the
// controller makes are resolved by name. The status words come as calls
// ("ThreadIbsta", ...) in the NI-488.2 mode and as exported variables
// ("ibsta", ...) in the Agilent 488 mode; they belong to the thread that made
// the call, so each call and the reading of its status go together.

#include "platform/SharedLibrary.h"

#include <QString>

using Addr4882_t = unsigned short;
inline constexpr Addr4882_t NOADDR = 0xFFFF;

// Status bits and options of the calls the controller makes.
inline constexpr int ERR = 0x8000;
inline constexpr int TIMO = 0x4000;
inline constexpr int IbcTMO = 3;
inline constexpr int IbcEOT = 4;
inline constexpr int IbcSRE = 11;
inline constexpr int IbcEOS = 37;

class TGpibLibrary {
public:
    static TGpibLibrary &Instance();

    // The library of each mode: a bare file name or an absolute path.
    void SetLocation(bool agilentMode, const QString &location);
    QString Location(bool agilentMode) const { return agilentMode ? FAgilentLocation : FNiLocation; }
    QString LoadError() const { return FLib.Error(); }

    // 0 when loaded (also when it was before, in either mode); -1 when the
    // library cannot be loaded. A missing entry point raises "Failed to load
    // function "name" from GPIB library" and leaves the library unloaded.
    int Load(bool agilentMode);
    // -1 when not loaded, else 0.
    int Unload();
    bool Loaded() const { return FLib.Loaded(); }
    // The file name or path that was loaded.
    QString LoadedLocation() const { return FLib.Location(); }

    // The status of the last call made on this thread.
    int GpibStatus() const;
    int GpibError() const;
    int GpibCount() const;

    int (*ibclr)(int ud) = nullptr;
    int (*ibconfig)(int ud, int option, int value) = nullptr;
    int (*ibdev)(int board, int pad, int sad, int tmo, int eot, int eos) = nullptr;
    int (*ibfind)(const char *name) = nullptr;
    int (*ibrd)(int ud, void *buffer, long count) = nullptr;
    int (*ibwrt)(int ud, const void *buffer, long count) = nullptr;
    void (*EnableLocal)(int board, const Addr4882_t *addresses) = nullptr;
    void (*ReadStatusByte)(int board, Addr4882_t address, short *result) = nullptr;
    void (*Receive)(int board, Addr4882_t address, void *buffer, long count, int termination) = nullptr;
    void (*Send)(int board, Addr4882_t address, const void *buffer, long count, int eotMode) = nullptr;
    void (*SendIFC)(int board) = nullptr;
    void (*TestSRQ)(int board, short *result) = nullptr;
    void (*WaitSRQ)(int board, short *result) = nullptr;

    int SetEOSMode(int ud, int v) { return ibconfig(ud, IbcEOS, v); }
    int SetEOTMode(int ud, int v) { return ibconfig(ud, IbcEOT, v); }
    int SetSRE(int ud, int v) { return ibconfig(ud, IbcSRE, v); }
    int SetTMO(int ud, int v) { return ibconfig(ud, IbcTMO, v); }

private:
    TGpibLibrary() = default;
    void *Resolve(const char *name);

    TSharedLibrary FLib;
    QString FNiLocation = QStringLiteral("libgpib.so.0");
    QString FAgilentLocation = QStringLiteral("libgpib.so.0");
    // One of the two status forms is set.
    int (*FStaFn)() = nullptr;
    int (*FErrFn)() = nullptr;
    int (*FCntFn)() = nullptr;
    const int *FStaVar = nullptr;
    const int *FErrVar = nullptr;
    const int *FCntVar = nullptr;
};
