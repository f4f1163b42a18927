#pragma once
// One spectrum analyser family's command set, as data: the driver's common
// operations (SpecAna.cpp, SaTrace.cpp) send and ask what the family's row
// holds. The rows are in SaFamilies.cpp, one block per family.
//
// A command text may hold several commands, one per line, each sent with
// Write. In a line, {v} is the value as the shortest decimal text with a
// point; when the text after {v} is exactly "HZ" and the value exceeds
// 1000, the value goes out in kilohertz with the family's kilohertz word
// ("FREQ:STAR 1000000KHZ", "FA 1000000KZ"). A line that starts with {ask}
// is a query whose answer is awaited and dropped; a line {pause N} waits N
// milliseconds. An empty text sends nothing.

#include "instruments/drivers/SpecAna.h"

#include <array>
#include <vector>

// One setting: the command that sets it, the query that asks it, and how
// the analyser's number relates to the driver's (sent = value x setScale,
// read = answer x askScale). An empty query means the cached value is all
// there is. A whole setting reads a checked integer.
struct TSaSetting {
    const char *set = "";
    const char *ask = "";
    double setScale = 1;
    double askScale = 1;
    bool whole = false;
    // Sent for the automatic value (0 for bandwidths, 999 for the
    // attenuator); none: the value itself is sent.
    const char *automatic = nullptr;
};

struct TSaCommands {
    // The word of a "HZ" value sent in kilohertz.
    const char *kiloHertz = "KHZ";
    // Families reached through a route this build does not have (byte
    // protocol, USB library, IVI-COM): every operation raises this text.
    const char *noRoute = nullptr;

    // ---- Reset, initialisation, identity, analyser mode
    const char *reset = "*RST";
    const char *init = "";
    const char *info = "*IDN?";
    // The identity when the family answers none.
    const char *fixedInfo = nullptr;
    // The mode number asked while it is 0 (multi-mode SCPI analysers).
    const char *modeAsk = "";
    // Sent while the mode number is not 1; the mode number then becomes 1.
    const char *modeSelect = "";
    // The analyser mode selected another way.
    void (*modeCode)(TSpecAna &) = nullptr;

    // ---- Frequencies
    TSaSetting frequency, start, stop, span;
    // Start and stop go through span and centre; no commands of their own.
    bool startStopByCentre = false;

    // ---- Bandwidths, level, scale, attenuation, sweep time
    TSaSetting rbw, vbw, level, vertRes, atten, sweepTime;
    // The reference level is kept by the display's offset: offset = level -
    // 10 x scale.
    bool levelIsOffset = false;
    // In noise-figure mode the level is not asked.
    bool levelCachedInNoiseMode = false;
    // The scale query answers an index into these values; other answers keep the cache.
    std::vector<double> vertResCodes;

    // ---- Points: a fixed count, the points setting's query, or code
    int fixedPoints = 0;
    TSaSetting points;
    int (*askPoints)(TSpecAna &) = nullptr;

    // ---- Averaging: on for counts of 2 or more, off below; both with {v}
    const char *averageOn = "", *averageOff = "", *averageAsk = "";

    // ---- Input (high, low, sensitive), detector (by Tdettype), display
    std::array<const char *, 3> input{"", "", ""};
    std::array<const char *, 6> detector{"", "", "", "", "", ""};
    const char *linearOn = "", *linearOff = "";
    const char *noiseOn = "", *noiseOff = "";

    // ---- Markers and sweep control
    TSaSetting markerX;
    const char *peak = "";
    const char *markerLevel = "";
    const char *single = "", *cont = "", *takeSweep = "";

    // ---- Trace transfer: sends the request and reads the reply into Screen.
    void (*trace)(TSpecAna &, int trace) = nullptr;
};
