#pragma once
// The IVI-COM analyser's route through its IviSpecAn class driver (SaIvi.cpp).
// Its command table (SaFamilies.cpp) names driver members as "{ivi}" lines:
// "{ivi}Level.Reference {v}" sets the property, an asked "{ivi}Level.Reference"
// reads it; a few names stand for small procedures ("{ivi}centre",
// "{ivi}sweep"). The class driver is made on the first operation on the IVI
// transport and dropped on the first operation on another one.

#include "instruments/drivers/SpecAna.h"

struct TSaIvi {
    static bool IsCall(const QString &line) { return line.startsWith(QLatin1String("{ivi}")); }
    // Makes or drops the class driver as the transport asks.
    static void Check(TSpecAna &sa);
    static void Call(TSpecAna &sa, const QString &line);
    static double Ask(TSpecAna &sa, const QString &line);
    static QString ReadInfo(TSpecAna &sa);
    static void Trace(TSpecAna &sa, int trace);
};
