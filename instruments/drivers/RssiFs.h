#pragma once
// The binding of the USB spectrum-analyser library (the FS300 family's
// instrument driver: an init call opens a session from a resource
// descriptor, every other call takes the session first and returns a
// status). The library is not part of the program: it is loaded on first use
// from the system's library folders by its file name, or from an absolute
// path set in the settings, never from the working or a project's folder;
// the file taken is logged. Every entry point must be present; only the ones
// below are called.

#include "platform/SharedLibrary.h"

#include <QString>

using ViSession = unsigned int;
using ViStatus = int;

class TRssiFsLibrary {
public:
    static TRssiFsLibrary &Instance();

    // A bare file name or an absolute path; takes effect at the next load.
    void SetLocation(const QString &location) { FLocation = location; }
    QString Location() const { return FLocation; }

    // True when loaded (also when it was before); false when the library
    // cannot be loaded (LoadError() says why). A missing entry point frees
    // the library again and raises "Failed to load function "<name>" from
    // rssism library".
    bool Load();
    void Unload();
    bool Loaded() const { return FLib.Loaded(); }
    QString LoadError() const { return FLib.Error(); }
    // Loads the library or raises "USB analyser library not available: " and the reason.
    void Require();

    ViStatus (*rssifs_init)(const char *resource, int idQuery, int reset, ViSession *session) = nullptr;
    ViStatus (*rssifs_close)(ViSession) = nullptr;
    ViStatus (*rssifs_confStartStopFrq)(ViSession, int which, double start, double stop) = nullptr;
    ViStatus (*rssifs_confSpanCenterFrq)(ViSession, double which, double span, double centre) = nullptr;
    ViStatus (*rssifs_getCenterFrequency)(ViSession, double *) = nullptr;
    ViStatus (*rssifs_getFrequencySpan)(ViSession, double *) = nullptr;
    ViStatus (*rssifs_getStartFrequency)(ViSession, double *) = nullptr;
    ViStatus (*rssifs_getStopFrequency)(ViSession, double *) = nullptr;
    ViStatus (*rssifs_confResBW)(ViSession, double) = nullptr;
    ViStatus (*rssifs_confVideoBW)(ViSession, double) = nullptr;
    ViStatus (*rssifs_configureRBWSpanCoupling)(ViSession, int) = nullptr;
    ViStatus (*rssifs_configureBandwidth)(ViSession, int, int) = nullptr;
    ViStatus (*rssifs_getResolutionBandwidth)(ViSession, double *) = nullptr;
    ViStatus (*rssifs_getVideoBandwidth)(ViSession, double *) = nullptr;
    ViStatus (*rssifs_confRefLevel)(ViSession, double) = nullptr;
    ViStatus (*rssifs_getReferenceLevel)(ViSession, double *) = nullptr;
    ViStatus (*rssifs_confRFInAtt)(ViSession, double) = nullptr;
    ViStatus (*rssifs_getRFInputAttenuation)(ViSession, double *) = nullptr;
    ViStatus (*rssifs_confTraceDetector)(ViSession, int) = nullptr;
    ViStatus (*rssifs_confTraceMode)(ViSession, int) = nullptr;
    ViStatus (*rssifs_confSweep)(ViSession, int mode, int count) = nullptr;
    ViStatus (*rssifs_getSweepCount)(ViSession, int *) = nullptr;
    ViStatus (*rssifs_confSweepPoints)(ViSession, int) = nullptr;
    ViStatus (*rssifs_getSweepPoints)(ViSession, int *) = nullptr;
    ViStatus (*rssifs_confTraceUnit)(ViSession, int) = nullptr;
    ViStatus (*rssifs_confMarkPosition)(ViSession, int marker, double hertz) = nullptr;
    ViStatus (*rssifs_getMarkerPosition)(ViSession, int marker, double *) = nullptr;
    ViStatus (*rssifs_actMarkSearch)(ViSession, int marker, int search) = nullptr;
    ViStatus (*rssifs_actSendTrg)(ViSession) = nullptr;
    ViStatus (*rssifs_readCompleteSweepData)(ViSession, double *values, int *count) = nullptr;

private:
    TRssiFsLibrary() = default;

    TSharedLibrary FLib;
    QString FLocation = QStringLiteral("librssifs.so");
};
