#pragma once
// The inverse of a reflectometer's profile: impedances over distance turned
// back into the reflection coefficient over frequency on a 50-ohm
// reference. The profile's distances are one-way, in millimetres, on a line
// of effective permittivity eeff (150 / sqrt(eeff) mm per nanosecond of
// round trip).

#include "numeric/Complex.h"

#include <functional>
#include <vector>

// Most result points the transform gives (Points).
inline constexpr int MaxInverseTimePoints = 2048;

// The top frequency in GHz that N samples over 0 .. stop mm reach:
// N * 150 / (2 stop sqrt(eeff)). N samples of a profile over 0 .. stop stand
// 1 / (2 bandwidth) ns apart, as the reflectometer spaces them.
double InverseTimeBandwidth(int points, double stop, double eeff = 1);

// A profile as the transform reads it: Count impedances evenly over 0 ..
// Last mm (Z(x) interpolates between them). A reflectometer's profile also
// gives the band its window ran to (WindowStop, GHz; TdrWindow), which the
// transform divides out again, and, when Before is given, the impedances
// at the distance x before the first sample (x > 0, Count more samples): a
// reflectometer's window spreads a reflection at the reference plane over
// the times around 0, before it as much as after it. Without them the times
// before 0 count as one at time 0, which turns their phase wrong in
// proportion to frequency.
struct TInverseTimeProfile {
    std::function<double(double x)> Z;
    int Count = 0;
    double Last = 0;
    double Eeff = 1;
    double WindowStop = 0;
    std::function<double(double x)> Before;
};

// The band the profile's samples carry, GHz: InverseTimeBandwidth(Count,
// Last, Eeff). At that frequency itself a real profile holds the real part
// of the reflection only, so results stay below it.
double ProfileBandwidth(const TInverseTimeProfile &profile);

struct TInverseTimePoint {
    double Freq = 0; // GHz
    Tcomplex Value;
};

// The reflection at the frequencies k * bandwidth / (points / 2), k = 0 ..
// points / 2, that lie below ProfileBandwidth: each of the profile's own
// samples up to stop mm becomes its reflection c = (z - 50) / (z + 50), the
// differences of successive c (the impulse of the step; 50 ohms before the
// first sample, which stands at time 0) are transformed at each frequency
// directly, so that every value is the profile's at the frequency it is
// given for, whatever the bandwidth asked. Samples beyond stop count as the
// impedance at stop carried on. ERangeError with the reason for points
// outside 2 .. MaxInverseTimePoints, a stop or a bandwidth not above 0, a
// bandwidth above what the profile carries, or a profile of fewer than two
// samples.
std::vector<TInverseTimePoint> InverseTimeTransform(const TInverseTimeProfile &profile, int points, double stop,
                                                    double bandwidth);
