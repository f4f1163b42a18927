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
    if (!(df > 0) || !std::isfinite(df))
        return s;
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

Tdoublearray GateImpulse(const TGateSamples &s, double &timeStep)
{
    timeStep = 0;
    Tdoublearray out;
    const int m = static_cast<int>(s.Value.size());
    if (m < 2)
        return out;
    TCvector bins(m + 1);
    for (int i = 0; i < m; ++i)
        bins[i] = s.Value[static_cast<std::size_t>(i)];
    InverseDFT(bins, true, out);
    // N samples of a spectrum with spacing df span 1 / df.
    timeStep = 1 / (s.Freq[1] * static_cast<double>(out.size()));
    return out;
}

std::vector<Tcomplex> GateResponse(const Tdoublearray &impulse, double timeStep, double g1, double g2)
{
    const std::size_t n = impulse.size();
    if (n < 4 || !(timeStep > 0))
        return {};
    const double i1 = std::nearbyint(g1 / timeStep);
    const double i2 = std::nearbyint(g2 / timeStep);
    Tdoublearray gated(n, 0.0);
    // The scaled inverse holds half the amplitude over N samples: N restores
    // what DFT's 2 / N takes.
    for (std::size_t i = 0; i < n; ++i)
        if (static_cast<double>(i) > i1 && static_cast<double>(i) <= i2)
            gated[i] = impulse[i] * static_cast<double>(n);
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
