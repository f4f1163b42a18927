/*
 * Turns frequency samples into a time record in one run of Execute: optional weighting, resampling
 * onto the FFT grid, inverse transform, then a reading of the real parts. The caller sets
 * TimeStep, Options, TransformType and FinData first. The filter changes FinData itself, so the
 * data must be filled again before another filtered run.
 */
#include "analysis/TimeDomain.h"

#include "analysis/QuickAnalysis.h"
#include "numeric/Errors.h"

#include <bit>
#include <cmath>
#include <numbers>
#include <string>

void TTdomain::GuassianFilter(double p)
{
    const int n = FinData.GetCount();
    const double k = std::log(std::numbers::sqrt2);
    for (int i = 0; i < n; ++i) {
        const double u = i / (n * p);
        FinData.SetData(i, CMul(FinData.GetData(i), std::exp(-k * u * u)));
    }
}

void TTdomain::Execute()
{
    if (TimeStep == 0)
        throw ETrellinError("Time domain error -zero time step.");
    if (Options.UseFilter)
        GuassianFilter(Options.FilterBandwidth / 100.0);
    // An index outside 0 to 4 leaves the caller's Npt in place, which is why the size is checked
    // next.
    constexpr int sizes[] = {128, 256, 512, 1024, 2048};
    if (Options.FFTpointIndex >= 0 && Options.FFTpointIndex < 5)
        Npt = sizes[Options.FFTpointIndex];
    if (Npt < 2 || !std::has_single_bit(static_cast<unsigned>(Npt)))
        throw ERangeError("Time domain error - the FFT cannot take " + std::to_string(Npt) +
                          " points; choose 128 to 2048 points in the options");
    fft.SetNoPoints(Npt);

    // A step of 10 ps and 512 points give a spacing of 195.3125 MHz, and the last bin filled, 256,
    // lies at 50 GHz.
    const double df = 1 / TimeStep / Npt;
    const double fmin = FinData.MinFreq();
    const double fmax = FinData.MaxFreq();
    const bool empty = FinData.GetCount() == 0;
    for (int k = 0; k <= Npt / 2; ++k) {
        const double f = k * df;
        fft.put(k, !empty && f >= fmin && f <= fmax ? FinData.Value(f).data : Tcomplex{});
    }
    fft.SetInverse(true);
    fft.Execute();

    FoutData.Clear();
    double sum = 0;
    for (int k = 0; k < Npt; ++k) {
        const double re = fft.get(k).r;
        sum += re;
        double y = re;
        // The running sum of the impulse response is the step response.
        if (TransformType == TDstep)
            y = sum;
        else if (TransformType == TDreflect)
            y = TdrImpedance(sum); // held to the open and short a reflection can tell
        FoutData.Add(k * TimeStep, y);
    }
}
