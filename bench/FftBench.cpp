/*
 * Times the FFT class on a forward and inverse pair and on building a 2048-point Blackman filter,
 * with sizes set before the timed loops.
 */
#include <benchmark/benchmark.h>

#include "numeric/Fft.h"

#include <cmath>

// One forward and one inverse transform at the time-domain tool's sizes.
static void BM_FftRoundTrip(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    Tfft f;
    f.SetNoPoints(n);
    for (int k = 0; k < n; ++k)
        f.put(k, std::sin(0.1 * k));
    // The sine is loaded once, so each pass starts from what the previous inverse left.
    for (auto _ : state) {
        f.SetInverse(false);
        f.Execute();
        f.SetInverse(true);
        f.Execute();
        benchmark::DoNotOptimize(f.get(1));
    }
}
BENCHMARK(BM_FftRoundTrip)->Arg(128)->Arg(2048);

static void BM_CreateFilter(benchmark::State &state)
{
    Tfft f;
    f.SetNoPoints(2048);
    for (auto _ : state) {
        f.CreateFilter(FTblackman, 0.1, 50, 2048);
        benchmark::DoNotOptimize(f.get(0));
    }
}
BENCHMARK(BM_CreateFilter);
