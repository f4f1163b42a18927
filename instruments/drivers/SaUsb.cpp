/*
 * Splits a "{lib}" line into a call name and numbers and passes them to the matching library
 * function. Call serves commands, Ask serves single-value queries, and Trace reads a whole sweep
 * into the screen; each opens the session first if needed. The session handle is kept in the
 * analyser object, where 0 means none is open, so Open and Close can be repeated without effect.
 * An unknown name or a failed opening raises ETrellinError.
 */
#include "instruments/drivers/SaUsb.h"

#include "instruments/drivers/RssiFs.h"
#include "numeric/Errors.h"

#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace {

using TArgs = std::vector<double>;

[[noreturn]] void Fail(const QString &message) { throw ETrellinError(message.toStdString()); }

// The call's name and its numbers.
QStringList Words(const QString &line) { return line.mid(5).split(u' ', Qt::SkipEmptyParts); }

// A number missing from the line counts as 0: "confSweep 2" passes 2 and 0 instead of reading past
// the end of the vector.
double Arg(const TArgs &a, std::size_t i) { return i < a.size() ? a[i] : 0; }

} // namespace

void TSaUsb::Open(TSpecAna &sa)
{
    if (sa.FSsession)
        return;
    TRssiFsLibrary &lib = TRssiFsLibrary::Instance();
    lib.Require();
    ViSession session = 0;
    // A non-zero status and a zero handle both count as failure. FSsession is stored only after
    // this check, so a failed opening leaves it at 0 and the next call tries again.
    if (lib.rssifs_init(sa.Descriptor.constData(), 0, 1, &session) != 0 || !session)
        Fail("Unable to open USB session to " + QString::fromLatin1(sa.Descriptor));
    sa.FSsession = session;
}

void TSaUsb::Close(TSpecAna &sa)
{
    if (!sa.FSsession)
        return;
    TRssiFsLibrary &lib = TRssiFsLibrary::Instance();
    if (lib.Loaded())
        lib.rssifs_close(sa.FSsession);
    // The handle is cleared even when the library is not loaded, so that a later Open makes a new
    // session.
    sa.FSsession = 0;
}

void TSaUsb::Call(TSpecAna &sa, const QString &line)
{
    const QStringList words = Words(line);
    const QString name = words.value(0);
    // Closing first forces the Open below to make a new session, while "open" keeps an existing
    // one. Neither name is in the table, so both return before the lookup.
    if (name == QLatin1String("reset"))
        Close(sa);
    Open(sa);
    if (name == QLatin1String("open") || name == QLatin1String("reset"))
        return;
    TArgs a;
    // Word 0 is the name, so "{lib}confSweep 2 5" gives the numbers 2 and 5. Text that is not a
    // number becomes 0.
    for (qsizetype i = 1; i < words.size(); ++i)
        a.push_back(words[i].toDouble());
    TRssiFsLibrary &l = TRssiFsLibrary::Instance();
    const ViSession s = sa.FSsession;
    using TCall = std::function<void(const TArgs &)>;
    // Built anew on each call, because the lambdas capture this call's session and library by
    // reference; a static table would keep dangling references.
    const std::map<QString, TCall> calls = {
        {"confStartStopFrq", [&](const TArgs &v) { l.rssifs_confStartStopFrq(s, int(Arg(v, 0)), Arg(v, 1), Arg(v, 2)); }},
        {"confSpanCenterFrq", [&](const TArgs &v) { l.rssifs_confSpanCenterFrq(s, Arg(v, 0), Arg(v, 1), Arg(v, 2)); }},
        {"confResBW", [&](const TArgs &v) { l.rssifs_confResBW(s, Arg(v, 0)); }},
        {"confVideoBW", [&](const TArgs &v) { l.rssifs_confVideoBW(s, Arg(v, 0)); }},
        {"configureRBWSpanCoupling", [&](const TArgs &v) { l.rssifs_configureRBWSpanCoupling(s, int(Arg(v, 0))); }},
        {"configureBandwidth",
         [&](const TArgs &v) { l.rssifs_configureBandwidth(s, int(Arg(v, 0)), int(Arg(v, 1))); }},
        {"confRefLevel", [&](const TArgs &v) { l.rssifs_confRefLevel(s, Arg(v, 0)); }},
        {"confRFInAtt", [&](const TArgs &v) { l.rssifs_confRFInAtt(s, Arg(v, 0)); }},
        {"confTraceDetector", [&](const TArgs &v) { l.rssifs_confTraceDetector(s, int(Arg(v, 0))); }},
        {"confTraceMode", [&](const TArgs &v) { l.rssifs_confTraceMode(s, int(Arg(v, 0))); }},
        {"confSweep", [&](const TArgs &v) { l.rssifs_confSweep(s, int(Arg(v, 0)), int(Arg(v, 1))); }},
        {"confSweepPoints", [&](const TArgs &v) { l.rssifs_confSweepPoints(s, int(Arg(v, 0))); }},
        {"confTraceUnit", [&](const TArgs &v) { l.rssifs_confTraceUnit(s, int(Arg(v, 0))); }},
        {"confMarkPosition", [&](const TArgs &v) { l.rssifs_confMarkPosition(s, int(Arg(v, 0)), Arg(v, 1)); }},
        {"actMarkSearch", [&](const TArgs &v) { l.rssifs_actMarkSearch(s, int(Arg(v, 0)), int(Arg(v, 1))); }},
        {"actSendTrg", [&](const TArgs &) { l.rssifs_actSendTrg(s); }},
    };
    const auto call = calls.find(name);
    if (call == calls.end())
        Fail("The USB analyser library has no call \"" + name + "\"");
    // Only the session's opening is looked at; the library's other statuses are not.
    call->second(a);
}

double TSaUsb::Ask(TSpecAna &sa, const QString &line)
{
    Open(sa);
    const QStringList words = Words(line);
    const QString name = words.value(0);
    TRssiFsLibrary &l = TRssiFsLibrary::Instance();
    const ViSession s = sa.FSsession;
    // Stays 0 if the library writes no value, since the status is not looked at.
    double v = 0;
    int n = 0;
    if (name == QLatin1String("getCenterFrequency"))
        l.rssifs_getCenterFrequency(s, &v);
    else if (name == QLatin1String("getFrequencySpan"))
        l.rssifs_getFrequencySpan(s, &v);
    else if (name == QLatin1String("getStartFrequency"))
        l.rssifs_getStartFrequency(s, &v);
    else if (name == QLatin1String("getStopFrequency"))
        l.rssifs_getStopFrequency(s, &v);
    else if (name == QLatin1String("getResolutionBandwidth"))
        l.rssifs_getResolutionBandwidth(s, &v);
    else if (name == QLatin1String("getVideoBandwidth"))
        l.rssifs_getVideoBandwidth(s, &v);
    else if (name == QLatin1String("getReferenceLevel"))
        l.rssifs_getReferenceLevel(s, &v);
    else if (name == QLatin1String("getRFInputAttenuation"))
        l.rssifs_getRFInputAttenuation(s, &v);
    else if (name == QLatin1String("getMarkerPosition"))
        l.rssifs_getMarkerPosition(s, words.value(1).toInt(), &v);
    else if (name == QLatin1String("getSweepPoints"))
        return l.rssifs_getSweepPoints(s, &n), n;
    else if (name == QLatin1String("getSweepCount"))
        return l.rssifs_getSweepCount(s, &n), n;
    else
        Fail("The USB analyser library has no query \"" + name + "\"");
    return v;
}

void TSaUsb::Trace(TSpecAna &sa, int)
{
    // With 1001 points there are 1000 intervals, so the last point falls on the stop frequency.
    const int points = sa.TracePoints();
    const double step = sa.TraceStep(points - 1);
    const double start = sa.GetStart();
    Open(sa);
    std::vector<double> values(std::size_t(points) + 1, 0.0);
    int count = 0;
    TRssiFsLibrary::Instance().rssifs_readCompleteSweepData(sa.FSsession, values.data(), &count);
    // The library's count is not trusted beyond the room it was given.
    count = std::clamp(count, 0, points + 1);
    // Only the values the library counted become points; a short sweep gives a shorter trace, not
    // an error.
    values.resize(std::size_t(count));
    sa.AddLevels(values, start, step);
}
