// The USB vendor libraries as the USB fuzz driver's replies: one library
// with every entry point of the USB spectrum-analyser library, the
// power-sensor library and the smart-instrument library, loaded by their
// bindings from its absolute path as they load the real ones. Each call
// that answers takes its answer from the replies set by
// FuzzVendor_SetReplies: a status or count as 4 bytes (little-endian), a
// value as the 8 bytes of a double, a serial number as 12 bytes; once the
// replies have run out every call fails and answers zeros. Like a real
// library, a sweep read fills as many values as the sweep points it last
// reported, and no more.
#include "instruments/drivers/LbApiNames.h"
#include "instruments/drivers/RssiFsNames.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

const unsigned char *Rest = nullptr;
std::size_t Left = 0;
int SweepPoints = 0;

bool Take(void *out, std::size_t n)
{
    if (Left < n) {
        std::memset(out, 0, n);
        Left = 0;
        return false;
    }
    std::memcpy(out, Rest, n);
    Rest += n;
    Left -= n;
    return true;
}

int Int()
{
    std::int32_t v = -1;
    return Take(&v, sizeof v) ? v : -1;
}

// A status: 0 (success) for an even byte, else the failure -1.
int Status()
{
    unsigned char b = 1;
    return Take(&b, 1) && b % 2 == 0 ? 0 : -1;
}

int Double(double *out)
{
    const int status = Status();
    Take(out, sizeof *out);
    return status;
}

} // namespace

// Every entry point exists; the ones the program calls are defined below.
#define rssifs_init rssifs_init_unused
#define rssifs_getCenterFrequency rssifs_getCenterFrequency_unused
#define rssifs_getFrequencySpan rssifs_getFrequencySpan_unused
#define rssifs_getStartFrequency rssifs_getStartFrequency_unused
#define rssifs_getStopFrequency rssifs_getStopFrequency_unused
#define rssifs_getResolutionBandwidth rssifs_getResolutionBandwidth_unused
#define rssifs_getVideoBandwidth rssifs_getVideoBandwidth_unused
#define rssifs_getReferenceLevel rssifs_getReferenceLevel_unused
#define rssifs_getRFInputAttenuation rssifs_getRFInputAttenuation_unused
#define rssifs_getMarkerPosition rssifs_getMarkerPosition_unused
#define rssifs_getSweepPoints rssifs_getSweepPoints_unused
#define rssifs_getSweepCount rssifs_getSweepCount_unused
#define rssifs_readCompleteSweepData rssifs_readCompleteSweepData_unused
#define LB_SensorCnt LB_SensorCnt_unused
#define LB_GetAddress_Idx LB_GetAddress_Idx_unused
#define LB_GetModelNumber_Addr LB_GetModelNumber_Addr_unused
#define LB_GetSerNo_Addr LB_GetSerNo_Addr_unused
#define LB_MeasureCW LB_MeasureCW_unused
#define FUZZ_EXPORT(name)                                                                                              \
    extern "C" __attribute__((visibility("default"))) int name()                                                       \
    {                                                                                                                  \
        return 0;                                                                                                      \
    }
RSSIFS_ENTRY_POINTS(FUZZ_EXPORT)
LB_API_ENTRY_POINTS(FUZZ_EXPORT)
#undef rssifs_init
#undef rssifs_getCenterFrequency
#undef rssifs_getFrequencySpan
#undef rssifs_getStartFrequency
#undef rssifs_getStopFrequency
#undef rssifs_getResolutionBandwidth
#undef rssifs_getVideoBandwidth
#undef rssifs_getReferenceLevel
#undef rssifs_getRFInputAttenuation
#undef rssifs_getMarkerPosition
#undef rssifs_getSweepPoints
#undef rssifs_getSweepCount
#undef rssifs_readCompleteSweepData
#undef LB_SensorCnt
#undef LB_GetAddress_Idx
#undef LB_GetModelNumber_Addr
#undef LB_GetSerNo_Addr
#undef LB_MeasureCW
#define FUZZ_SI_EXPORTS(X)                                                                                             \
    X(SiLibInit)                                                                                                       \
    X(SiLibExit)                                                                                                       \
    X(SiGetDeviceCaps)                                                                                                 \
    X(SiGetStatus) X(SiSetRegister) X(SiGetRegister) X(SiSendCommand) X(SiWriteData) X(SiReadData) X(SiFindRsrc)       \
        X(SiFindNext) X(SiOpenDevice) X(SiCloseDevice) X(SiSetAttribute) X(SiGetAttribute) X(SiHandleEvent)            \
            X(SiFlushEventQueue) X(SiGetErrorString)
FUZZ_SI_EXPORTS(FUZZ_EXPORT)

#define FUZZ_API extern "C" __attribute__((visibility("default")))

FUZZ_API void FuzzVendor_SetReplies(const unsigned char *data, std::size_t size)
{
    Rest = data;
    Left = size;
    SweepPoints = 0;
}

// The USB spectrum-analyser library.
FUZZ_API int rssifs_init(const char *, int, int, unsigned *session)
{
    const int status = Status();
    *session = status == 0 ? 7 : 0;
    return status;
}
FUZZ_API int rssifs_getCenterFrequency(unsigned, double *v)
{
    return Double(v);
}
FUZZ_API int rssifs_getFrequencySpan(unsigned, double *v)
{
    return Double(v);
}
FUZZ_API int rssifs_getStartFrequency(unsigned, double *v)
{
    return Double(v);
}
FUZZ_API int rssifs_getStopFrequency(unsigned, double *v)
{
    return Double(v);
}
FUZZ_API int rssifs_getResolutionBandwidth(unsigned, double *v)
{
    return Double(v);
}
FUZZ_API int rssifs_getVideoBandwidth(unsigned, double *v)
{
    return Double(v);
}
FUZZ_API int rssifs_getReferenceLevel(unsigned, double *v)
{
    return Double(v);
}
FUZZ_API int rssifs_getRFInputAttenuation(unsigned, double *v)
{
    return Double(v);
}
FUZZ_API int rssifs_getMarkerPosition(unsigned, int, double *v)
{
    return Double(v);
}
FUZZ_API int rssifs_getSweepPoints(unsigned, int *n)
{
    *n = Int();
    SweepPoints = *n;
    return 0;
}
FUZZ_API int rssifs_getSweepCount(unsigned, int *n)
{
    *n = Int();
    return 0;
}
FUZZ_API int rssifs_readCompleteSweepData(unsigned, double *values, int *count)
{
    *count = Int();
    const int filled = std::max(0, SweepPoints);
    for (int i = 0; i < filled; ++i)
        Take(&values[i], sizeof(double));
    return 0;
}

// The power-sensor library.
FUZZ_API int LB_SensorCnt()
{
    return Int();
}
FUZZ_API int LB_GetAddress_Idx(int)
{
    return Int();
}
FUZZ_API int LB_GetModelNumber_Addr(int, int *model)
{
    *model = Int();
    return 1;
}
FUZZ_API int LB_GetSerNo_Addr(int, char *buffer)
{
    Take(buffer, 12);
    return 1;
}
FUZZ_API int LB_MeasureCW(int, double *reading)
{
    const int result = Int();
    Take(reading, sizeof *reading);
    return result;
}

// The smart-instrument library.
FUZZ_API int SiUpdateDeviceList()
{
    return Status();
}
FUZZ_API int SiGetDeviceCount()
{
    return Int();
}
FUZZ_API int SiGetDeviceInfo(int, unsigned *vid, unsigned *pid, unsigned *sn, unsigned *modelSn)
{
    const int status = Status();
    Take(vid, sizeof *vid);
    Take(pid, sizeof *pid);
    Take(sn, sizeof *sn);
    Take(modelSn, sizeof *modelSn);
    return status;
}
