/*
 * Holds time-out codes in range and words the note about a changed value.
 */
#include "instruments/InstrumentTimeouts.h"

#include <algorithm>

TTimeout BoundTimeoutCode(int code)
{
    // Tested before the raise to T100ms, which would otherwise turn TNONE into the shortest wait.
    if (code <= TNONE || code > T1000s)
        return T1000s;
    return TTimeout(std::max(code, int(T100ms)));
}

QString TimeoutBoundNote(const QString &instrument, const QString &what, const QString &value, int usedMs)
{
    return "Instrument \"" + instrument + "\": the " + what + " time-out " + value + " is out of range (" +
           QString::number(MinInstrumentTimeoutMs) + " to " + QString::number(MaxInstrumentTimeoutMs) +
           " ms); " + QString::number(usedMs) + " ms is used.";
}
