/*
 * Loads the SICL library once and fills the function pointers the GPIB controller calls, reporting
 * failure by return code instead of an exception.
 */
#include "instruments/bus/Sicl.h"

TSiclLibrary &TSiclLibrary::Instance()
{
    static TSiclLibrary lib;
    return lib;
}

int TSiclLibrary::Load()
{
    if (FLib.Loaded())
        return 0;
    if (!FLib.Load(FLocation))
        return -1;
    bool ok = true;
    auto take = [&](auto &fn, const char *name) {
        // After the first miss no further lookup is made and the remaining pointers become null,
        // so FMissing names the first absent entry.
        void *p = ok ? FLib.Symbol(name) : nullptr;
        if (ok && !p) {
            ok = false;
            FMissing = QString::fromLatin1(name);
        }
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(p);
    };
    take(iopen, "iopen");
    take(iclose, "iclose");
    take(iwrite, "iwrite");
    take(iread, "iread");
    take(itermchr, "itermchr");
    take(iclear, "iclear");
    take(ilocal, "ilocal");
    take(ireadstb, "ireadstb");
    take(itimeout, "itimeout");
    take(igpibbusstatus, "igpibbusstatus");
    take(igeterrstr, "igeterrstr");
    if (!ok) {
        FLib.Unload();
        return -2;
    }
    FMissing.clear();
    return 0;
}
