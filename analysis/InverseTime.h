#pragma once
// The inverse of a reflectometer's profile: impedances over distance turned
// back into the reflection coefficient over frequency on a 50-ohm
// reference. The profile's distances are one-way, in millimetres, on a line
// of effective permittivity eeff (150 / sqrt(eeff) mm per nanosecond of
// round trip).

#include "numeric/Complex.h"

#include <functional>
#include <vector>

// Most points the transform takes.
inline constexpr int MaxInverseTimePoints = 2048;

// The top frequency in GHz that N samples over 0 .. stop mm reach:
// N * 150 / (2 stop sqrt(eeff)).
double InverseTimeBandwidth(int points, double stop, double eeff = 1);

struct TInverseTimePoint {
    double Freq = 0; // GHz
    Tcomplex Value;
};

// The reflection at N / 2 + 1 frequencies k * bandwidth / (N / 2): the
// profile z(x) is read at x = k * stop / (N - 1), each impedance becomes its
// reflection c = (z - 50) / (z + 50), the differences of successive c
// (the impulse of the step; 50 ohms before the first sample, which stands
// at time 0 as the reflectometer's first does) are transformed forward.
// With windowStop above 0 (GHz) the profile is a reflectometer's of that
// band: its window (TdrWindow) is divided out up to windowStop, so that the
// round trip gives the reflection back. A reflectometer's window spreads a
// reflection at the reference plane over the times around 0, before it as
// much as after it: before, when given, is the profile at the distance x
// before the first sample (x > 0), read at N more samples (the FFT then
// twice as long, the output on the same frequencies). Without it the times
// before 0 count as one at time 0, which turns their phase wrong in
// proportion to frequency. N must be a power of two from 2 to 2048 and stop
// above 0 (ERangeError with the reason otherwise).
std::vector<TInverseTimePoint> InverseTimeTransform(const std::function<double(double x)> &z, int points,
                                                    double stop, double bandwidth, double windowStop = 0,
                                                    const std::function<double(double x)> &before = {});
