/*
 * Resamples a curve from 0 Hz, turns it into an impulse response in time order, and transforms the
 * part inside a gate back. The steps run as GateResample, GateImpulse, GateResponse, and each
 * hands on an empty result when its input is too small. The middle step rotates the transform's
 * circular order so that negative times come first, and the last one undoes that rotation.
 */
#include "analysis/TimeGating.h"

#include "analysis/DftRoutines.h"
#include "numeric/Cvector.h"

#include <algorithm>
#include <cctype>
#include <cmath>

TGateSamples GateResample(double fmin, double fmax, int n, const std::function<Tcomplex(double)> &value)
{
    TGateSamples s;
    if (n < 2)
        return s;
    const double df = (fmax - fmin) / (n - 1);
    // Written as a negation so that a NaN spacing is refused too.
    if (!(df > 0) || !std::isfinite(df))
        return s;
    // From 1 to 10 with n = 10, df is 1 and the grid has 1 + 10 = 11 points. From 1.5 to 10.5 it
    // has 2 + 10 = 12, and the spacing shrinks to 10.5 / 11 so that the last point still falls on
    // fmax. The upper limit keeps the window of 2 (points + 1) samples within MaxDftSize.
    const long long points = std::llround(std::nearbyint(fmin / df)) + n;
    if (points < 2 || points > MaxDftSize / 2 - 1)
        return s;
    const double step = fmax / static_cast<double>(points - 1);
    s.Freq.reserve(static_cast<std::size_t>(points));
    s.Value.reserve(static_cast<std::size_t>(points));
    for (long long i = 0; i < points; ++i) {
        const double f = static_cast<double>(i) * step;
        s.Freq.push_back(f);
        s.Value.push_back(value(f));
    }
    return s;
}

TGateImpulse GateImpulse(const TGateSamples &s)
{
    TGateImpulse h;
    const int m = static_cast<int>(s.Value.size());
    if (m < 2)
        return h;
    TCvector bins(m + 1);
    for (int i = 0; i < m; ++i)
        bins[i] = s.Value[static_cast<std::size_t>(i)];
    Tdoublearray circular;
    InverseDFT(bins, true, circular);
    // N samples of a spectrum with spacing df span 1 / df; the second half
    // comes first, at the times before 0.
    const std::size_t n = circular.size();
    // Freq[0] is 0, so Freq[1] is the spacing. For 11 points 1 GHz apart, n is 24, Step 1/24 ns
    // and Start -0.5 ns.
    h.Step = 1 / (s.Freq[1] * static_cast<double>(n));
    h.Start = -static_cast<double>(n / 2) * h.Step;
    h.Samples.assign(circular.begin() + static_cast<std::ptrdiff_t>(n / 2), circular.end());
    h.Samples.insert(h.Samples.end(), circular.begin(), circular.begin() + static_cast<std::ptrdiff_t>(n / 2));
    return h;
}

std::vector<Tcomplex> GateResponse(const TGateImpulse &impulse, double g1, double g2)
{
    const std::size_t n = impulse.Samples.size();
    if (n < 4 || !(impulse.Step > 0))
        return {};
    const double i1 = std::nearbyint((g1 - impulse.Start) / impulse.Step);
    const double i2 = std::nearbyint((g2 - impulse.Start) / impulse.Step);
    // Back in the transform's order, time 0 first. The scaled inverse holds
    // half the amplitude over N samples: N restores what DFT's 2 / N takes.
    Tdoublearray gated(n, 0.0);
    // The indices are compared as doubles, so edges far outside the window need no clamping. With
    // n = 24, sample 12 (time 0) goes to slot 0 and sample 0 to slot 12.
    for (std::size_t i = 0; i < n; ++i)
        if (static_cast<double>(i) >= i1 && static_cast<double>(i) <= i2)
            gated[(i + n - n / 2) % n] = impulse.Samples[i] * static_cast<double>(n);
    TCvector bins;
    DFT(gated, bins);
    // The last bin is the empty one GateImpulse added.
    std::vector<Tcomplex> out;
    for (int i = 0; i + 1 < bins.GetLength(); ++i)
        out.push_back(bins[i]);
    return out;
}

std::string ImpulseUnits(const std::string &freqUnits)
{
    std::string u = freqUnits;
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return std::toupper(c); });
    if (u == "THZ")
        return "pS";
    if (u == "GHZ")
        return "nS";
    if (u == "MHZ")
        return "uS";
    if (u == "KHZ")
        return "mS";
    return "S";
}
