#pragma once
// What the window plotter draws, as named series of values against their
// sample or bin index: the window functions in time (and through the DFT
// and back) or as a spectrum in dB, and three test signals through the DFT
// and back. The dialog above only puts each series on a chart.

#include <string>
#include <vector>

enum TWindowKind { wkHann, wkHamming, wkBlackmanHarris, wkKaiserBessel };

// The plotter's names of the windows, in the order of TWindowKind.
extern const char *const WindowNames[4];

struct TPlotSeries {
    std::string Name;
    std::vector<double> Y; // point i is (i, Y[i])
};

// n samples of the window ("Blackman-Harris" is the falling half of a 2n-sample window).
std::vector<double> WindowSamples(TWindowKind kind, int n);
// "Time": the window, then the unscaled inverse of its DFT (named + "1").
std::vector<TPlotSeries> WindowInTime(TWindowKind kind, int n);
// "Frequency": 20 log10 of each DFT bin's magnitude (-1000 for a zero bin).
std::vector<TPlotSeries> WindowSpectrum(TWindowKind kind, int n);
// "Sine": 360 samples of a sine, "fd" its bin magnitudes, "inv" the unscaled inverse.
std::vector<TPlotSeries> SineSeries();
// "Square": 8 samples of 1 and 8 of -1, with "fd" and "inv" as for the sine.
std::vector<TPlotSeries> SquareSeries();
// Fewest points of the impulse signal: it has samples at 10 and 20.
inline constexpr int MinImpulsePoints = 21;
// "Impulse": n samples, 1 at 10 and -1 at 20; "fd", "inv", then the
// spectrum tapered by a Blackman-Harris half window ("fd2") and its inverse
// ("trunc"). Fewer than 21 points are refused (ERangeError): the pair would
// not fit.
std::vector<TPlotSeries> ImpulseSeries(int n);
