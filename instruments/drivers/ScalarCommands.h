#pragma once
// One scalar analyser model's command set, as data: the driver's operations
// (Scalar.cpp) send and ask what the model's row holds. The rows are in
// ScalarFamilies.cpp, one block per model.
//
// A command text may hold several commands, one per line, each sent with
// Write. In a line, {v} is the value as the shortest decimal text with a
// point; when the text after {v} is exactly "HZ" and the value exceeds 1000,
// the value goes out in kilohertz with the model's kilohertz word
// ("CF2500000KZ"). {c} is the display channel; {L} the detector input's
// letter. A line {pause N} waits N milliseconds. An empty text sends nothing.

#include "instruments/drivers/Scalar.h"

#include <vector>

// One setting: the command that sets it, the query that asks it, and how the
// analyser's number relates to the driver's (sent = value x setScale, read =
// answer x askScale). A source setting goes to the source (on the HP 8757
// through the pass-through, its query answered by the source).
struct TScSetting {
    const char *set = "";
    const char *ask = "";
    double setScale = 1;
    double askScale = 1;
    bool source = false;
};

struct TScCommands {
    const char *kiloHertz = "KHZ";
    const char *reset = "*RST";
    // Reset by a device clear at the analyser's address instead.
    bool resetByClear = false;
    const char *info = "*IDN?";

    // ---- Source
    TScSetting frequency, span, start, stop, srcLevel;
    const char *rfOn = "", *rfOff = "";
    bool rfBySource = false;

    // ---- Display, detector
    TScSetting refLevel, vertRes;
    // Sent for a scale of 0 (autoscale) where the model has it.
    const char *vertResAuto = nullptr;
    const char *channel = "";
    // Input 1 to 3 becomes the letter of its index in inputLetters.
    const char *input = "";
    const char *inputLetters = "ABC";
    const char *averageOn = "", *averageOff = "";
    const char *dcOn = "", *dcOff = "";
    const char *zero = "";

    // ---- Points: a fixed count, or the setting; a count outside
    // allowedPoints (when it has any) is refused; readBack asks the count
    // after setting it.
    int fixedPoints = 0;
    TScSetting points;
    std::vector<int> allowedPoints;
    bool pointsReadBack = false;

    // ---- Sweep
    const char *peak = "", *single = "", *cont = "", *takeSweep = "";
    // After takeSweep: the operation status is polled until the sweep ends.
    bool completionPoll = false;

    // ---- Marker: the setting and the level query, or the model's own code.
    TScSetting markerX;
    const char *markerLevel = "";
    double (*markerFreqRead)(TScalar &) = nullptr;
    void (*markerFreqWrite)(TScalar &, double) = nullptr;
    double (*markerLevelRead)(TScalar &) = nullptr;

    // ---- Trace transfer: sends the request for trace and reads the reply,
    // the sweep's points many values.
    std::vector<double> (*trace)(TScalar &, int trace, int points) = nullptr;
};
