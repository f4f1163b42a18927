/*
 * Binds the GPIB library at run time and offers its calls as function pointers in one shared
 * object. Load picks the file for the requested mode, then resolves the status source and the bus
 * calls. Callers use the pointers only after a Load that returned 0, and read each outcome through
 * GpibStatus, GpibError and GpibCount.
 */
#include "instruments/bus/Ni4882.h"

#include "numeric/Errors.h"

TGpibLibrary &TGpibLibrary::Instance()
{
    static TGpibLibrary lib;
    return lib;
}

void TGpibLibrary::SetLocation(bool agilentMode, const QString &location)
{
    (agilentMode ? FAgilentLocation : FNiLocation) = location;
}

void *TGpibLibrary::Resolve(const char *name)
{
    void *f = FLib.Symbol(name);
    if (!f) {
        // Unloading before the throw makes Loaded() false, so a later Load starts over instead of
        // returning 0 with calls missing.
        FLib.Unload();
        throw ETrellinError(std::string("Failed to load function \"") + name + "\" from GPIB library");
    }
    return f;
}

template <class F> static void Take(F &fn, void *p) { fn = reinterpret_cast<F>(p); }

int TGpibLibrary::Load(bool agilentMode)
{
    // The mode is not compared here: switching from one to the other takes an Unload first.
    if (FLib.Loaded())
        return 0;
    if (!FLib.Load(Location(agilentMode)))
        return -1;
    // Both forms are cleared because the getters prefer the functions: ones kept from an earlier
    // NI-488.2 load would hide the variables.
    FStaFn = FErrFn = FCntFn = nullptr;
    FStaVar = FErrVar = FCntVar = nullptr;
    if (agilentMode) {
        FStaVar = static_cast<const int *>(Resolve("ibsta"));
        FErrVar = static_cast<const int *>(Resolve("iberr"));
        FCntVar = static_cast<const int *>(Resolve("ibcnt"));
    } else {
        Take(FStaFn, Resolve("ThreadIbsta"));
        Take(FErrFn, Resolve("ThreadIberr"));
        Take(FCntFn, Resolve("ThreadIbcnt"));
    }
    Take(ibclr, Resolve("ibclr"));
    Take(ibconfig, Resolve("ibconfig"));
    Take(ibdev, Resolve("ibdev"));
    Take(ibfind, Resolve("ibfind"));
    Take(ibrd, Resolve("ibrd"));
    Take(ibwrt, Resolve("ibwrt"));
    Take(EnableLocal, Resolve("EnableLocal"));
    Take(ReadStatusByte, Resolve("ReadStatusByte"));
    Take(Receive, Resolve("Receive"));
    Take(Send, Resolve("Send"));
    Take(SendIFC, Resolve("SendIFC"));
    Take(TestSRQ, Resolve("TestSRQ"));
    Take(WaitSRQ, Resolve("WaitSRQ"));
    return 0;
}

int TGpibLibrary::Unload()
{
    if (!FLib.Loaded())
        return -1;
    FLib.Unload();
    return 0;
}

int TGpibLibrary::GpibStatus() const { return FStaFn ? FStaFn() : (FStaVar ? *FStaVar : 0); }
int TGpibLibrary::GpibError() const { return FErrFn ? FErrFn() : (FErrVar ? *FErrVar : 0); }
int TGpibLibrary::GpibCount() const { return FCntFn ? FCntFn() : (FCntVar ? *FCntVar : 0); }
