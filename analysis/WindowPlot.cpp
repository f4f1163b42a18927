/*
 * Computes the curves of the window plots by sending sampled signals through the DFT and its
 * inverse. The window functions start from WindowSamples, while the test signals share
 * ThroughTheDft. That helper also leaves the complex spectrum with its caller, which lets the
 * impulse signal taper it and invert it a second time.
 */
#include "analysis/WindowPlot.h"

#include "analysis/DftRoutines.h"
#include "numeric/Errors.h"

#include <cmath>
#include <numbers>

const char *const WindowNames[4] = {"Hann", "Hamming", "Blackman-Harris", "Kaiser-Bessel"};

namespace
{

std::vector<double> Magnitudes(const TCvector &fd)
{
    std::vector<double> m;
    for (int i = 0; i < fd.GetLength(); ++i)
        m.push_back(CMag(fd[i]));
    return m;
}

// The signal, the magnitudes of its DFT as "fd" and the unscaled inverse as "inv".
std::vector<TPlotSeries> ThroughTheDft(const std::string &name, const Tdoublearray &x, TCvector &fd)
{
    DFT(x, fd);
    Tdoublearray inv;
    InverseDFT(fd, false, inv);
    return {{name, x}, {"fd", Magnitudes(fd)}, {"inv", inv}};
}

} // namespace

std::vector<double> WindowSamples(TWindowKind kind, int n)
{
    Tdoublearray w;
    switch (kind) {
    case wkHann:
        HannWindow(n, w);
        break;
    case wkHamming:
        HammingWindow(n, w);
        break;
    case wkBlackmanHarris:
        BlackmanHarrisWindow(n, w);
        break;
    case wkKaiserBessel:
        FourTermWindow(n, w);
        break;
    }
    return w;
}

std::vector<TPlotSeries> WindowInTime(TWindowKind kind, int n)
{
    // The kind is used directly as an index, so the names must stay in the order of the
    // enumeration.
    const std::string name = WindowNames[kind];
    const Tdoublearray w = WindowSamples(kind, n);
    TCvector fd;
    DFT(w, fd);
    Tdoublearray inv;
    InverseDFT(fd, false, inv);
    return {{name, w}, {name + "1", inv}};
}

std::vector<TPlotSeries> WindowSpectrum(TWindowKind kind, int n)
{
    TCvector fd;
    DFT(WindowSamples(kind, n), fd);
    TPlotSeries s{WindowNames[kind], {}};
    for (int i = 0; i < fd.GetLength(); ++i)
        s.Y.push_back(CdB(fd[i]));
    return {s};
}

std::vector<TPlotSeries> SineSeries()
{
    Tdoublearray x(360);
    // The index is an angle in degrees, so the 360 samples make exactly one period, with the peak
    // of 1 at sample 90.
    for (int i = 0; i < 360; ++i)
        x[static_cast<std::size_t>(i)] = std::sin(i * std::numbers::pi / 180);
    TCvector fd;
    return ThroughTheDft("Sine", x, fd);
}

std::vector<TPlotSeries> SquareSeries()
{
    Tdoublearray x(16, 1.0);
    for (std::size_t i = 8; i < 16; ++i)
        x[i] = -1.0;
    TCvector fd;
    return ThroughTheDft("Square", x, fd);
}

std::vector<TPlotSeries> ImpulseSeries(int n)
{
    // The later pulse is written to index 20, so 21 points are the fewest that hold it; the test
    // must come before the array is filled.
    if (n < MinImpulsePoints)
        throw ERangeError("The impulse signal has its pulses at samples 10 and 20: it needs at least " +
                          std::to_string(MinImpulsePoints) + " points, not " + std::to_string(n));
    Tdoublearray x(static_cast<std::size_t>(n), 0.0);
    x[10] = 1.0;
    x[20] = -1.0;
    TCvector fd;
    std::vector<TPlotSeries> out = ThroughTheDft("Imp", x, fd);
    Tdoublearray taper;
    // Made as long as the spectrum, not the signal, so that each bin has its own factor.
    BlackmanHarrisWindow(fd.GetLength(), taper);
    // Only the magnitude is scaled; the phase of each bin is kept. Overwriting fd is harmless to
    // the "fd" series, which already holds its own magnitudes.
    for (int i = 0; i < fd.GetLength(); ++i)
        fd[i] = CPolar(CMag(fd[i]) * taper[static_cast<std::size_t>(i)], CArg(fd[i]));
    out.push_back({"fd2", Magnitudes(fd)});
    Tdoublearray trunc;
    InverseDFT(fd, false, trunc);
    out.push_back({"trunc", trunc});
    return out;
}
