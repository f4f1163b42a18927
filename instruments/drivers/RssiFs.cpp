/*
 * Loads the USB analyser's library at run time and fills one function pointer for each library
 * call in use. Load checks the full list of entry points before it takes any address, and Unload
 * clears the same pointers again. Callers go through the one Instance and call Require before
 * using a pointer.
 */
#include "instruments/drivers/RssiFs.h"

#include "instruments/RemoteLog.h"
#include "instruments/drivers/RssiFsNames.h"
#include "numeric/Errors.h"

TRssiFsLibrary &TRssiFsLibrary::Instance()
{
    static TRssiFsLibrary lib;
    return lib;
}

// Load and Unload both expand this list, so a pointer that is taken is also cleared. Each name
// must be both a member and the exported symbol.
#define RSSIFS_CALLED(X)                                                                                          \
    X(rssifs_init) X(rssifs_close) X(rssifs_confStartStopFrq) X(rssifs_confSpanCenterFrq)                          \
    X(rssifs_getCenterFrequency) X(rssifs_getFrequencySpan) X(rssifs_getStartFrequency)                            \
    X(rssifs_getStopFrequency) X(rssifs_confResBW) X(rssifs_confVideoBW) X(rssifs_configureRBWSpanCoupling)        \
    X(rssifs_configureBandwidth) X(rssifs_getResolutionBandwidth) X(rssifs_getVideoBandwidth)                      \
    X(rssifs_confRefLevel) X(rssifs_getReferenceLevel) X(rssifs_confRFInAtt) X(rssifs_getRFInputAttenuation)       \
    X(rssifs_confTraceDetector) X(rssifs_confTraceMode) X(rssifs_confSweep) X(rssifs_getSweepCount)                \
    X(rssifs_confSweepPoints) X(rssifs_getSweepPoints) X(rssifs_confTraceUnit) X(rssifs_confMarkPosition)          \
    X(rssifs_getMarkerPosition) X(rssifs_actMarkSearch) X(rssifs_actSendTrg) X(rssifs_readCompleteSweepData)

bool TRssiFsLibrary::Load()
{
    // Repeated calls cost nothing. False means the library could not be opened; a missing function
    // raises instead.
    if (FLib.Loaded())
        return true;
    if (!FLib.Load(FLocation))
        return false;
    const char *missing = nullptr;
// Once missing is set the later names are skipped, so the message names the first one absent.
#define RSSIFS_RESOLVE(name)                                                                                      \
    if (!missing && !FLib.Symbol(#name))                                                                           \
        missing = #name;
    RSSIFS_ENTRY_POINTS(RSSIFS_RESOLVE)
#undef RSSIFS_RESOLVE
    if (missing) {
        // Unloaded before the raise, so that the next Load does not take a half-usable library for
        // a loaded one. The name is a string literal and outlives it.
        Unload();
        throw ETrellinError("Failed to load function \"" + std::string(missing) + "\" from rssism library");
    }
// decltype gives each address the type of the member it goes into.
#define RSSIFS_TAKE(name) name = reinterpret_cast<decltype(name)>(FLib.Symbol(#name));
    RSSIFS_CALLED(RSSIFS_TAKE)
#undef RSSIFS_TAKE
    RemoteLog().AddNotice("USB analyser library loaded from " + FLib.FilePath());
    return true;
}

void TRssiFsLibrary::Unload()
{
    FLib.Unload();
// Addresses into an unloaded library are invalid, so none is kept.
#define RSSIFS_CLEAR(name) name = nullptr;
    RSSIFS_CALLED(RSSIFS_CLEAR)
#undef RSSIFS_CLEAR
}

void TRssiFsLibrary::Require()
{
    if (!Load())
        throw ETrellinError(("USB analyser library not available: " + LoadError()).toStdString());
}
