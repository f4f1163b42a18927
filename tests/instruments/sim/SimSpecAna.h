#pragma once
// A simulated spectrum analyser in front of a TSimInstrument: a signal of a
// few tones over a noise floor, swept from start to stop over its points. It
// keeps its frequencies, bandwidths, reference level, attenuator, transfer
// format and byte order as it was told them in its family's words, and
// answers trace requests in its family's form (IEEE 488.2 blocks of float32
// in either byte order, ASCII lists, one value per line). In noise-figure
// mode it also answers the noise-figure traces.

#include "SimInstrument.h"

#include <mutex>
#include <string>
#include <vector>

enum class TSimSaDialect { Esa, Psa, Fsp, Ffsa, Hp8566, Hp8560 };

struct TSimTone {
    double frequency; // Hz
    double level;     // dBm
};

class TSimSpecAna {
public:
    // Installs the family's rules into sim.
    TSimSpecAna(TSimInstrument &sim, TSimSaDialect dialect);
    TSimSpecAna(const TSimSpecAna &) = delete;
    TSimSpecAna &operator=(const TSimSpecAna &) = delete;

    void SetSweep(double start, double stop, int points);
    void SetSignal(std::vector<TSimTone> tones, double noiseFloor);
    // Noise-figure mode: the mode number 219 and the noise-figure traces.
    void SetNoiseFigureMode(bool on);

    double Start() const;
    double Stop() const;
    int Points() const;
    // The trace (1 to 3 the spectrum; 4 gain, 5 noise figure, 6 noise factor,
    // 7 effective temperature in noise-figure mode) as the analyser sends it.
    std::vector<float> Trace(int trace) const;
    int Sweeps() const;
    // Queries this analyser had no answer for.
    std::vector<std::string> Unknown() const;

private:
    std::optional<TSimReply> Handle(const std::string &line);
    std::optional<TSimReply> Scpi(const std::string &u);
    std::optional<TSimReply> Hp(const std::string &u);
    std::optional<TSimReply> Values(const std::vector<float> &values, bool ascii) const;
    std::vector<float> TraceLocked(int trace) const;
    double Level(double f) const;

    TSimSaDialect FDialect;
    mutable std::mutex FLock;
    double FStart = 1e9;
    double FStop = 2e9;
    int FPoints = 401;
    double FRbw = 1e6;
    double FVbw = 1e6;
    double FRefLevel = 0;
    double FPerDivision = 10; // dB a division of the screen
    double FAtten = 10;
    int FAverage = 1;
    bool FAscii = false;
    bool FBigEndian = true;
    bool FNoiseFigure = false;
    std::string FConf = "SAN";
    std::vector<TSimTone> FTones;
    double FNoiseFloor = -90;
    double FMarker = 0;
    int FSweeps = 0;
    std::vector<std::string> FUnknown;
    // Declared last so its rules go first: a line that arrives while a test
    // tears down must not reach a half-destroyed simulator.
    TSimRuleOwner FRules;
};
