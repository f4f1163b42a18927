// A USB spectrum-analyser library for the tests: every entry point the
// binding resolves, the ones the driver calls keeping the analyser's
// settings, a record of the calls, and a sweep whose reported count the test
// chooses (also more values than the room it was given). A resource
// descriptor that contains "fail" cannot be opened.
// Compiled once more without its last entry point, to test a library that
// lacks one.

#include "instruments/drivers/RssiFsNames.h"

#include <cstring>
#include <string>

namespace {

double Start = 1e9, Stop = 2e9, Rbw = 1e6;
int Points = 501, SweepMode = 0, SweepCount = 0, ReportedCount = -1;
std::string Calls;

void Log(const std::string &call) { Calls += call + "\n"; }

} // namespace

#define rssifs_init rssifs_init_unused
#define rssifs_close rssifs_close_unused
#define rssifs_confStartStopFrq rssifs_confStartStopFrq_unused
#define rssifs_confSpanCenterFrq rssifs_confSpanCenterFrq_unused
#define rssifs_getStartFrequency rssifs_getStartFrequency_unused
#define rssifs_getStopFrequency rssifs_getStopFrequency_unused
#define rssifs_confResBW rssifs_confResBW_unused
#define rssifs_getResolutionBandwidth rssifs_getResolutionBandwidth_unused
#define rssifs_getSweepPoints rssifs_getSweepPoints_unused
#define rssifs_confSweep rssifs_confSweep_unused
#define rssifs_readCompleteSweepData rssifs_readCompleteSweepData_unused
#ifdef STUB_RSSIFS_NO_ENTRY
#define rssifs_readTimeDomainPower rssifs_readTimeDomainPower_absent
#endif
#define STUB_EXPORT(name) extern "C" int name() { return 0; }
#define STUB_ENTRY(name) STUB_EXPORT(name)
RSSIFS_ENTRY_POINTS(STUB_ENTRY)
#undef rssifs_init
#undef rssifs_close
#undef rssifs_confStartStopFrq
#undef rssifs_confSpanCenterFrq
#undef rssifs_getStartFrequency
#undef rssifs_getStopFrequency
#undef rssifs_confResBW
#undef rssifs_getResolutionBandwidth
#undef rssifs_getSweepPoints
#undef rssifs_confSweep
#undef rssifs_readCompleteSweepData

extern "C" {

int rssifs_init(const char *resource, int idQuery, int reset, unsigned *session)
{
    Log(std::string("init ") + resource + " " + std::to_string(idQuery) + " " + std::to_string(reset));
    if (std::strstr(resource, "fail"))
        return -1;
    *session = 7;
    return 0;
}
int rssifs_close(unsigned session)
{
    Log("close " + std::to_string(session));
    return 0;
}
int rssifs_confStartStopFrq(unsigned, int which, double start, double stop)
{
    if (which == 1)
        Start = start;
    else
        Stop = stop;
    return 0;
}
int rssifs_confSpanCenterFrq(unsigned, double which, double span, double centre)
{
    const double c = (Start + Stop) / 2, s = Stop - Start;
    if (which == 2.0) {
        Start = centre - s / 2;
        Stop = centre + s / 2;
    } else {
        Start = c - span / 2;
        Stop = c + span / 2;
    }
    return 0;
}
int rssifs_getStartFrequency(unsigned, double *v)
{
    *v = Start;
    return 0;
}
int rssifs_getStopFrequency(unsigned, double *v)
{
    *v = Stop;
    return 0;
}
int rssifs_confResBW(unsigned, double v)
{
    Rbw = v;
    return 0;
}
int rssifs_getResolutionBandwidth(unsigned, double *v)
{
    *v = Rbw;
    return 0;
}
int rssifs_getSweepPoints(unsigned, int *v)
{
    *v = Points;
    return 0;
}
int rssifs_confSweep(unsigned, int mode, int count)
{
    SweepMode = mode;
    SweepCount = count;
    Log("confSweep " + std::to_string(mode) + " " + std::to_string(count));
    return 0;
}
int rssifs_readCompleteSweepData(unsigned, double *values, int *count)
{
    // The room the caller gave is Points + 1 values; a count beyond it is
    // reported but only that room is written.
    for (int i = 0; i <= Points; ++i)
        values[i] = -50 + i;
    *count = ReportedCount >= 0 ? ReportedCount : Points;
    return 0;
}

// Test controls.
void StubRs_SetPoints(int points, int reportedCount)
{
    Points = points;
    ReportedCount = reportedCount;
}
const char *StubRs_Calls() { return Calls.c_str(); }
void StubRs_ClearCalls() { Calls.clear(); }
}
