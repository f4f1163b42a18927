#pragma once
// The analyser trace buffer: one complex sample per frequency, in the order
// the drivers add them (ascending frequency), read back by index or
// interpolated in magnitude and phase at any frequency.

#include "numeric/Complex.h"

#include <vector>

struct Tvpoint {
    double Frequency = 0; // Hz
    Tcomplex Data;
    double Radius = 0; // a third value carried along and interpolated linearly
};

Tvpoint Vpoint(double Frequency, double re, double im);

// The sample at x between p1 (lower frequency) and p2: magnitude and phase
// linear, with the one unwrap rule of the complex interpolation. Two samples
// at the same frequency give p2's values.
Tvpoint InterpolateVpoint(const Tvpoint &p1, const Tvpoint &p2, double x);

struct TVpoints {
    std::vector<Tvpoint> Fpoints;

    void Add(const Tvpoint &Avalue) { Fpoints.push_back(Avalue); }
    void Clear() { Fpoints.clear(); }
    int count() const { return static_cast<int>(Fpoints.size()); }
    // 0-based, no range check.
    const Tvpoint &GetPoint(int index) const { return Fpoints[static_cast<std::size_t>(index)]; }
    void SetPoint(int index, const Tvpoint &p) { Fpoints[static_cast<std::size_t>(index)] = p; }
    void SetData(int index, const Tcomplex &c) { Fpoints[static_cast<std::size_t>(index)].Data = c; }
    void setreal(int Aindex, double value) { Fpoints[static_cast<std::size_t>(Aindex)].Data.r = value; }
    // Need a non-empty list.
    double MinFreq() const { return Fpoints.front().Frequency; }
    double MaxFreq() const { return Fpoints.back().Frequency; }

    // The sample at freq: interpolated between neighbours, clamped above the
    // last frequency, and below the first with the first magnitude and a
    // phase running from 0 at 0 Hz. An empty list gives frequency 0, data 0.
    Tvpoint value(double freq) const;
};
