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

// The impulse response of a resampled curve in time order: Samples[i] at
// the time Start + i * Step. A window of 2 (points + 1) samples spans the
// reciprocal of the grid's spacing; its second half holds the times before
// 0 (a reflection at the reference plane spreads to both sides of 0), so
// Start is minus half the span.
struct TGateImpulse {
    double Start = 0;
    double Step = 0;
    Tdoublearray Samples;
    double Last() const { return Samples.empty() ? Start : Start + double(Samples.size() - 1) * Step; }
};

// InverseDFT with scaling of the resampled values and one zero bin above
// them, so that the transform's halving of its last bin falls on that empty
// bin and a gate wide open gives the curve back. Fewer than two points give
// no samples and a Step of 0.
TGateImpulse GateImpulse(const TGateSamples &s);

// The gated response at the resampled frequencies: the samples whose times
// lie from g1 to g2, both included (each edge at its nearest sample), are
// kept, the others cleared, and the rest transformed forward. A gate wide
// open (g1 at or before the first sample, g2 at or after the last) gives
// the resampled curve back; one that starts before 0 keeps a reflection at
// the reference plane whole; g2 below g1 keeps nothing.
std::vector<Tcomplex> GateResponse(const TGateImpulse &impulse, double g1, double g2);

// The time unit of the impulse chart for the source's frequency unit
// (compared ignoring case): "THz" gives "pS", "GHz" "nS", "MHz" "uS",
// "KHz" "mS", anything else "S".
std::string ImpulseUnits(const std::string &freqUnits);
