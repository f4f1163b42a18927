#pragma once
// The FS300 family's route through the USB analyser library (SaUsb.cpp). Its
// command table (SaFamilies.cpp) names library calls as "{lib}" lines: a
// line "{lib}confSweep 2 {v}" calls rssifs_confSweep with the session and
// the numbers; an asked "{lib}getSweepPoints" returns the value the library
// gives. Every call first opens the session when none is open.

#include "instruments/drivers/SpecAna.h"

struct TSaUsb {
    static bool IsCall(const QString &line) { return line.startsWith(QLatin1String("{lib}")); }
    // "{lib}open": the session when none is open; "{lib}reset": a new one.
    static void Call(TSpecAna &sa, const QString &line);
    static double Ask(TSpecAna &sa, const QString &line);
    static void Open(TSpecAna &sa);
    static void Close(TSpecAna &sa);
    static void Trace(TSpecAna &sa, int trace);
};
