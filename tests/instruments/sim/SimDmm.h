#pragma once
// A simulated multimeter in front of a TSimInstrument, in one of three
// dialects: SCPI ("CONF:..", "CONF?", "READ?"), the Fluke bench meters
// (function words with a channel digit; common commands and queries echoed,
// queries answered, every command followed by the "=>" prompt) and the HP
// 3478A codes (F, R, T and H codes). It keeps the function of each channel
// and answers readings with the value set for the channel.

#include "SimInstrument.h"

#include <mutex>
#include <string>

enum class TSimDmmDialect { Scpi, Fluke, Hp3478 };

class TSimDmm {
public:
    TSimDmm(TSimInstrument &sim, TSimDmmDialect dialect);
    TSimDmm(const TSimDmm &) = delete;
    TSimDmm &operator=(const TSimDmm &) = delete;

    // The reading of channel 1 or 2.
    void SetReading(int channel, double value);
    // The function as the meter was told it ("VOLT:AC", "OHMS", "F3", ...).
    std::string Function(int channel) const;

private:
    std::optional<TSimReply> Handle(const std::string &line);

    TSimDmmDialect FDialect;
    mutable std::mutex FLock;
    std::string FFunction[2] = {"VOLT", "VDC"};
    double FReading[2] = {1.25, -0.5};
    // Declared last so its rules go first: a line that arrives while a test
    // tears down must not reach a half-destroyed simulator.
    TSimRuleOwner FRules;
};
