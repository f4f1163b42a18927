#include "analysis/EyeDiagram.h"

#include "analysis/DftRoutines.h"
#include "numeric/Errors.h"

#include <algorithm>
#include <cmath>

TEyeTiming EyeTiming(double fmaxHz, int resFactor, double symbolRate)
{
    if (!(fmaxHz > 0) || !(symbolRate > 0) || resFactor < 1 || !std::isfinite(fmaxHz) || !std::isfinite(symbolRate))
        throw ERangeError("The eye diagram needs a path with frequencies above 0, a symbol rate above 0 and a "
                          "resolution factor of 1 or more");
    TEyeTiming t;
    const double rate = resFactor * 2 * fmaxHz;
    const double perSymbol = std::trunc(rate / symbolRate);
    if (perSymbol < 1)
        throw ERangeError("A symbol rate of " + FloatToStr(symbolRate) + " sps is above the sample rate of " +
                          FloatToStr(rate) + " Hz that the path's frequencies give");
    if (perSymbol > MaxPrbsSamples)
        throw ERangeError("A symbol rate of " + FloatToStr(symbolRate) +
                          " sps gives more samples per symbol than a pattern can hold");
    t.SamplesPerSymbol = static_cast<int>(perSymbol);
    t.SampleRate = perSymbol * symbolRate;
    t.TimeStep = 1 / t.SampleRate;
    // Whole powers of 1000, so that the unit and the factor cannot disagree.
    static const char *const units[] = {"S", "mS", "uS", "nS", "pS", "fS"};
    while (t.TimeExponent > -5 && t.TimeStep / t.TimeFactor < 1) {
        --t.TimeExponent;
        t.TimeFactor = std::pow(1000.0, t.TimeExponent);
    }
    t.TimeUnit = units[-t.TimeExponent];
    t.Bins = resFactor > 3 ? 257 : 513;
    t.ExtendedBins = t.Bins * resFactor;
    // 2 * ExtendedBins samples at TimeStep span 1 / BinStep.
    t.BinStep = t.SampleRate / (2.0 * t.ExtendedBins);
    return t;
}

Tdoublearray EyeImpulse(const TEyeTiming &t, const std::function<Tcomplex(double hz)> &transmission)
{
    TCvector spectrum(t.ExtendedBins);
    for (int c = 0; c < t.Bins; ++c)
        spectrum[c] = transmission(c * t.BinStep);
    Tdoublearray h;
    InverseDFT(spectrum, true, h);
    // The scaled inverse keeps half of a one-sided spectrum's amplitude: a
    // through of 1 must pass the levels unchanged.
    for (double &v : h)
        v *= 2;
    // The response of a periodic transform wraps its precursor (negative
    // times) to the end; turned half a period on, it lies before time 0.
    std::rotate(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(h.size() / 2), h.end());
    return h;
}

Tdoublearray EyeReceive(const Tdoublearray &pattern, const Tdoublearray &impulse)
{
    Tdoublearray y;
    Convolve(pattern, impulse, y);
    // Sample k of the convolution is at time (k - impulse.size() / 2) steps:
    // what comes before the pattern's first sample is left out.
    const std::size_t origin = std::min(impulse.size() / 2, y.size());
    y.erase(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(origin));
    // Past the pattern it runs on while the path still rings: up to the
    // last sample above a thousandth of the peak, and one more, at rest.
    double peak = 0;
    for (double v : y)
        peak = std::max(peak, std::fabs(v));
    std::size_t end = y.size();
    while (end > pattern.size() && !(std::fabs(y[end - 1]) > 1e-3 * peak))
        --end;
    y.resize(std::min(end + 1, y.size()));
    return y;
}

std::vector<Tdoublearray> EyeTraces(const Tdoublearray &received, int samplesPerSymbol, int patternBits)
{
    std::vector<Tdoublearray> traces;
    const std::size_t n = static_cast<std::size_t>(std::max(samplesPerSymbol, 1));
    double peak = 0;
    for (double v : received)
        peak = std::max(peak, std::fabs(v));
    if (!(peak > 0))
        return traces;
    std::size_t q = 0;
    while (q < received.size() && !(std::fabs(received[q]) > 0.1 * peak))
        ++q;
    q = q > 0 ? q - 1 : 0;
    q += n + 3 * n / 4;
    const std::size_t len = 2 * n;
    for (int k = 0; k <= patternBits / 2 - 2; ++k) {
        const std::size_t from = static_cast<std::size_t>(k) * len + q;
        if (from + len > received.size())
            break;
        traces.emplace_back(received.begin() + static_cast<std::ptrdiff_t>(from),
                            received.begin() + static_cast<std::ptrdiff_t>(from + len));
    }
    return traces;
}

double SymbolRate(double value, int unitIndex)
{
    static const double factors[] = {1, 1e3, 1e6, 1e9, 1e12};
    return value * factors[std::clamp(unitIndex, 0, 4)];
}
