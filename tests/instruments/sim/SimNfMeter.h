#pragma once
// A simulated noise-figure meter in front of a TSimInstrument: an amplifier
// whose gain and noise figure vary smoothly with frequency. The HP 8970B is
// measured point by point at the frequency it is told; the HP 8972 answers a
// whole sweep in one comma-separated list.

#include "SimInstrument.h"

#include <mutex>
#include <string>
#include <vector>

enum class TSimNfDialect { Hp8970, Hp8972 };

class TSimNfMeter {
public:
    TSimNfMeter(TSimInstrument &sim, TSimNfDialect dialect);
    TSimNfMeter(const TSimNfMeter &) = delete;
    TSimNfMeter &operator=(const TSimNfMeter &) = delete;

    // The sweep, in hertz; the HP 8970B's step too.
    void SetSweep(double start, double stop, double step, int points);
    static double Gain(double f);
    static double NoiseFigure(double f);
    int Measurements() const;

private:
    std::optional<TSimReply> Handle(const std::string &line);

    TSimNfDialect FDialect;
    mutable std::mutex FLock;
    double FStart = 10e6, FStop = 1510e6, FStep = 20e6;
    int FPoints = 11;
    double FFrequency = 0;
    int FMeasurements = 0;
    // Declared last so its rules go first: a line that arrives while a test
    // tears down must not reach a half-destroyed simulator.
    TSimRuleOwner FRules;
};
