#pragma once
// One noise-figure meter model's command set, as data: the driver's
// operations (NFmeter.cpp) send and ask what the model's row holds. The rows
// are in NfFamilies.cpp.
//
// A command text may hold several commands, one per line, each sent with
// Write. In a line, {v} is the value as the shortest decimal text with a
// point; {f} a frequency by the megahertz rule (above 1 MHz in megahertz
// followed by "MHZ", else in hertz followed by "HZ"); {M} the value in whole
// megahertz (halves to even). An empty text sends nothing.

#include "instruments/drivers/NFmeter.h"

#include <array>

// A setting's command and query; the HP 8970's queries are its codes,
// asked through QueryHP8970.
struct TNfSetting {
    const char *set = "";
    const char *ask = "";
};

struct TNfCommands {
    const char *reset = "*RST";
    const char *info = "*IDN?";
    // The identity when the model answers none.
    const char *fixedInfo = nullptr;
    // Queries are HP 8970 codes.
    bool hp8970Codes = false;

    TNfSetting frequency, span, start, stop, points;
    const char *average = "";
    const char *vertRes = "";
    const char *single = "", *cont = "", *takeSweep = "";
    // The reader of the answer the sweep's trigger sends, for a model that
    // answers it (the HP 8970B measures): left unread, that answer would be
    // taken for the next query's.
    void (*takeSweepAnswer)(TNFmeter &) = nullptr;
    const char *noiseOn = "", *noiseOff = "";
    // By TNtype.
    std::array<const char *, 4> noiseType{"", "", "", ""};
    const char *calibrate = "";

    // ---- Trace transfer: the requests for traces 1 to 4 of a one-reply
    // sweep, or the model's own reader.
    std::array<const char *, 4> traceRequests{"", "", "", ""};
    void (*trace)(TNFmeter &, int trace) = nullptr;
};
