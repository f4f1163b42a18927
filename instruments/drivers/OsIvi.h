#pragma once
// The IVI-COM oscilloscope's route through its IviScope class driver
// (OsIvi.cpp). Its command table (OsFamilies.cpp) names driver members as
// "{ivi}" lines: "{ivi}Channel.Range {v}" sets the property of the channel
// the driver's Channel names, an asked "{ivi}Channel.Range" reads it. The
// class driver is made on the first operation on the IVI transport and
// dropped on the first operation on another one.

#include "instruments/drivers/Oscilloscope.h"

struct TOsIvi {
    static bool IsCall(const QString &line) { return line.startsWith(QLatin1String("{ivi}")); }
    // Makes or drops the class driver as the transport asks.
    static void Check(TOscilloscope &os);
    static void Call(TOscilloscope &os, const QString &line);
    static double Ask(TOscilloscope &os, const QString &line);
    static QString ReadInfo(TOscilloscope &os);
    // The measurement of channel k (from 1) into Screen.
    static void Waveform(TOscilloscope &os, int k);
    // The names of the driver's measurements.
    static QStringList TraceNames(TIviScope &driver);

private:
    // The class driver, which exists only on the IVI transport.
    static TIviScope &Driver(TOscilloscope &os);
};
