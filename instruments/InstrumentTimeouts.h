#pragma once
// The time-outs an instrument may be given. A project file may hold any
// number: a wait of days looks like a hung program, one of no time at all
// fails every transfer. Each time-out read or set is held in one range, and
// what was changed is said, naming the instrument and the value.

#include "instruments/bus/BusTimeout.h"

#include <QString>

// A bus code held within T100ms .. T1000s; TNONE (no time-out at all) and
// codes outside the table become T1000s, the longest wait.
TTimeout BoundTimeoutCode(int code);

// "Instrument "<name>": the <what> time-out <value> is out of range (100 to
// 1000000 ms); <used> ms is used."
QString TimeoutBoundNote(const QString &instrument, const QString &what, const QString &value, int usedMs);
