#pragma once
// One oscilloscope family's command set, as data: the driver's operations
// (Oscilloscope.cpp) send and ask what the family's row holds. The rows are
// in OsFamilies.cpp, one block per family.
//
// A command text may hold several commands, one per line, each sent with
// Write. In a line, {ch} is the channel number, {L} its letter ("A" for
// channel 1), {v} the value as the shortest decimal text with a point, {e}
// the value in exponent form with three significant digits ("1.00E-03").
// An empty text sends nothing. "{ivi}" lines are class-driver members (OsIvi.h).

#include "instruments/drivers/Oscilloscope.h"

// A setting's command and query, and how the scope's number relates to the
// driver's (sent = value x setScale, read = answer x askScale).
struct TOsSetting {
    const char *set = "";
    const char *ask = "";
    double setScale = 1;
    double askScale = 1;
};

struct TOsCommands {
    const char *reset = "*RST";
    // Sent once before the first command after Invalidate (and after a reset).
    const char *headerOff = "";
    // The record length is asked with these (a count in the last answer).
    const char *recordLengthAsk = "";

    TOsSetting vertScale, vertPos, horizScale;
    // A fixed count, or the setting.
    int fixedPoints = 0;
    TOsSetting points;
    const char *recordLength = "", *triggerLevel = "", *triggerPos = "";

    const char *transferSetup = "";
    const char *channelOn = "", *channelOff = "";
    const char *refExt = "", *refInt = "";
    const char *triggerTTL = "", *triggerChannel = "", *setTrigger = "";
    const char *coupleDC = "", *coupleAC = "";
    const char *impedance50 = "", *impedanceMeg = "";
    const char *bandwidth20 = "", *bandwidthFull = "";
    const char *single = "", *autoTrig = "", *takeSweep = "";
    const char *fitOn = "", *fitOff = "";

    // ---- Waveform transfer: sends the requests and reads channel k into Screen.
    void (*waveform)(TOscilloscope &, int k) = nullptr;
};
