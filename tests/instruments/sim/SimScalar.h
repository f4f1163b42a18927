#pragma once
// A simulated scalar network analyser in front of a TSimInstrument, and the
// swept source behind it: a band-pass response swept from start to stop
// over its points. The IFR models keep their source settings themselves and
// answer traces as a 4-byte head and little-endian singles; the HP 8757
// answers traces as an ASCII list or 16-bit words, while its sweep belongs
// to the source, a TSimInstrument of its own at the pass-through address.
// Each keeps its display's reference level and dB per division.

#include "SimInstrument.h"

#include <mutex>
#include <string>
#include <vector>

enum class TSimScDialect { Ifr6200, Ifr6800, Hp8757 };

class TSimScalar {
public:
    // Installs the model's rules into analyser (and the source's into source, for the HP 8757).
    TSimScalar(TSimInstrument &analyser, TSimScDialect dialect, TSimInstrument *source = nullptr);
    TSimScalar(const TSimScalar &) = delete;
    TSimScalar &operator=(const TSimScalar &) = delete;

    void SetSweep(double start, double stop, int points);
    // The completion poll's answers before the sweep-ended bit shows (-1: never).
    void SetPollsUntilDone(int polls);

    // The trace (1 to 4) as the analyser holds it, in dB.
    std::vector<float> Trace(int trace) const;
    int Polls() const;

private:
    std::optional<TSimReply> Analyser(const std::string &line);
    std::optional<TSimReply> Source(const std::string &line);
    std::vector<float> TraceLocked(int trace) const;

    TSimScDialect FDialect;
    mutable std::mutex FLock;
    double FStart = 1e9;
    double FStop = 3e9;
    int FPoints = 401;
    int FPollsUntilDone = 3;
    int FPolls = 0;
    int FMeasurement = 1;
    // The display: its reference level and scale, in dB.
    double FRefLevel = 0;
    double FPerDivision = 10;
    // Declared last so its rules go first: a line that arrives while a test
    // tears down must not reach a half-destroyed simulator.
    TSimRuleOwner FRules;
};
