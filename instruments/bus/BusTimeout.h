#pragma once
// The bus time-out codes of the GPIB card libraries (NI-488.2 numbering) and
// their values in milliseconds, which every transport works in.

enum TTimeout : int {
    TNONE,
    T10us,
    T30us,
    T100us,
    T300us,
    T1ms,
    T3ms,
    T10ms,
    T30ms,
    T100ms,
    T300ms,
    T1s,
    T3s,
    T10s,
    T30s,
    T100s,
    T300s,
    T1000s
};

// Milliseconds of a code; the codes below 1 ms give 1. Only the low seven
// bits are looked at; a value outside the table gives 0.
int TimeoutToMs(int code);

// The code of the smallest step at or above ms: 0 is TNONE, 1 and anything
// negative T1ms, above 300000 T1000s.
TTimeout MsToTimeoutCode(int ms);

// ms rounded up to the next step of the table (what the GPIB controller keeps
// per address).
int RoundTimeoutMs(int ms);

// The range every transfer's time-out is held in: a wait of days looks like
// a hung program, one of no time at all fails every transfer.
inline constexpr int MinInstrumentTimeoutMs = 100;
inline constexpr int MaxInstrumentTimeoutMs = 1000000; // 1000 s, the longest bus code

// ms held within that range.
int BoundTimeoutMs(long long ms);
