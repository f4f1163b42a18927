/*
 * Converts time-outs between milliseconds and bus codes, in both directions, and holds them within
 * the permitted range.
 */
#include "instruments/bus/BusTimeout.h"

#include <algorithm>

int TimeoutToMs(int code)
{
    // Indexed by TTimeout, so the order must follow the enum: entry 11 is T1s, 1000 ms.
    static const int Ms[] = {0,    1,     1,     1,      1,      1,      3,      10,     30,
                             100,  300,   1000,  3000,   10000,  30000,  100000, 300000, 1000000};
    code &= 0x7F;
    return code < int(sizeof Ms / sizeof Ms[0]) ? Ms[code] : 0;
}

TTimeout MsToTimeoutCode(int ms)
{
    if (ms == 0)
        return TNONE;
    if (ms <= 1)
        return T1ms;
    struct TStep {
        int upTo;
        TTimeout code;
    };
    static const TStep Steps[] = {{3, T3ms},     {10, T10ms},    {30, T30ms},      {100, T100ms},
                                  {300, T300ms}, {1000, T1s},    {3000, T3s},      {10000, T10s},
                                  {30000, T30s}, {100000, T100s}, {300000, T300s}};
    // The steps ascend, so the first match is the smallest that suffices: 500 gives T1s, which
    // RoundTimeoutMs turns into 1000.
    for (const TStep &s : Steps)
        if (ms <= s.upTo)
            return s.code;
    return T1000s;
}

int RoundTimeoutMs(int ms) { return TimeoutToMs(MsToTimeoutCode(ms)); }

int BoundTimeoutMs(long long ms)
{
    return int(std::clamp<long long>(ms, MinInstrumentTimeoutMs, MaxInstrumentTimeoutMs));
}
