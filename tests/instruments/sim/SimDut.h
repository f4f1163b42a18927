#pragma once
// The device under test that a simulated analyser measures: an S-matrix as a
// function of frequency. By default a two-port low-pass section (series R
// and L, shunt C, in a 50 ohm system), so traces have magnitude and phase
// that move with frequency.

#include "numeric/Cmatrix.h"

#include <functional>
#include <string>
#include <vector>

class TSimDut {
public:
    TSimDut();

    // The S-matrix at f hertz, referred to 50 ohm.
    TCmatrix S(double f) const { return FModel(f); }
    int Ports() const { return FPorts; }
    void SetModel(int ports, std::function<TCmatrix(double)> model);

    // A two-port of series r (ohm) and l (henry) followed by shunt c (farad).
    static std::function<TCmatrix(double)> LowPass(double r, double l, double c);
    // A reciprocal n-port whose every element has its own magnitude and delay.
    static std::function<TCmatrix(double)> Multiport(int n);

    // Frequencies of a linear sweep.
    static std::vector<double> LinearSweep(double start, double stop, int points);
    // S(row, col) (1-based ports) at each frequency as comma-separated
    // "real,imag" pairs in the C locale, as analysers send ASCII traces.
    std::string TraceText(int row, int col, const std::vector<double> &freqs) const;

private:
    int FPorts = 2;
    std::function<TCmatrix(double)> FModel;
};
