#pragma once
// Time gating of one curve over frequency: the curve is resampled on a grid
// that starts at 0 Hz, turned into its impulse response, and everything
// outside a time window (the gate) is cut away before it is transformed
// back. Frequencies are in the source chart's units and times in their
// reciprocal (GHz gives nanoseconds). Nothing here knows a chart.

#include "numeric/Complex.h"
#include "numeric/Vorntypes.h"

#include <functional>
#include <string>
#include <vector>

// The curve laid on an evenly spaced grid from 0 up to its highest frequency.
struct TGateSamples {
    std::vector<double> Freq;
    std::vector<Tcomplex> Value;
};

// With n points from fmin to fmax and df = (fmax - fmin) / (n - 1), the grid
// has round(fmin / df) + n points, spacing fmax / (points - 1); each takes
// value(f). Fewer than two distinct frequencies give no points.
TGateSamples GateResample(double fmin, double fmax, int n, const std::function<Tcomplex(double)> &value);

// The impulse response of the resampled curve: InverseDFT with scaling of
// its values and one zero bin above them, so that the transform's halving of
// its last bin falls on that empty bin and gating with the gate wide open
// gives the curve back. timeStep receives the spacing of the samples.
Tdoublearray GateImpulse(const TGateSamples &s, double &timeStep);

// The gated response at the resampled frequencies: the samples i with
// g1 < i * timeStep <= g2 (each edge to the nearest sample) are kept, the
// others cleared, and the rest transformed forward. A gate wide open (g1 =
// 0, g2 at or after the last sample) loses only sample 0; g2 below g1 loses
// every sample.
std::vector<Tcomplex> GateResponse(const Tdoublearray &impulse, double timeStep, double g1, double g2);

// The time unit of the impulse chart for the source's frequency unit
// (compared ignoring case): "THz" gives "pS", "GHz" "nS", "MHz" "uS",
// "KHz" "mS", anything else "S".
std::string ImpulseUnits(const std::string &freqUnits);
