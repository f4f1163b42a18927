#pragma once
// A simulated power meter in front of a TSimInstrument: it answers its
// dialect's reading command with the next of a list of readings (the last
// repeats), so that averaging can be driven, and keeps the ZVH's mode.
// Dialects by their reading command: Hp437 answers its trigger "TR2", Ml24xx
// "TR2 1", Nrp "FETCH1?", Epm "FETCH1? " (with its blank), Zvh
// "FETC1:PMET?", Nrpz "FETCH?" (watts), Nsg "POWER:CH..?".

#include "SimInstrument.h"

#include <mutex>
#include <string>
#include <vector>

enum class TSimPmDialect { Hp437, Ml24xx, Nrp, Epm, Zvh, Nrpz, Nsg };

class TSimPowerMeter {
public:
    TSimPowerMeter(TSimInstrument &sim, TSimPmDialect dialect);
    TSimPowerMeter(const TSimPowerMeter &) = delete;
    TSimPowerMeter &operator=(const TSimPowerMeter &) = delete;

    void SetReadings(std::vector<std::string> readings);
    void SetMode(const std::string &mode);
    std::string Mode() const;
    int ReadingsTaken() const;

private:
    std::optional<TSimReply> Handle(const std::string &line);

    TSimPmDialect FDialect;
    mutable std::mutex FLock;
    std::vector<std::string> FReadings{"-10.00"};
    std::size_t FNext = 0;
    int FTaken = 0;
    std::string FMode = "SA";
    // Declared last so its rules go first: a line that arrives while a test
    // tears down must not reach a half-destroyed simulator.
    TSimRuleOwner FRules;
};
