/*
 * Times the thin-plate spline in two stages: fitting it to 50 and to 300 scattered samples, and
 * evaluating a fitted 300-point surface. Both benchmarks draw the same repeatable samples from one
 * generator. The fit sits inside the timed loop of the first and ahead of the loop in the second.
 */
#include <benchmark/benchmark.h>

#include "numeric/ThinPlateSpline.h"

#include <cmath>

namespace {

// Load-pull-like points scattered over the unit disc.
void Points(int n, parray &x, parray &y, parray &f)
{
    x.resize(static_cast<std::size_t>(n));
    y.resize(x.size());
    f.resize(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
        // The square root spreads the points evenly by area: for n = 50 the radius runs from 0.1
        // to about 0.995.
        const double r = std::sqrt((k + 0.5) / n), a = 2.399963 * k;
        x[k] = r * std::cos(a);
        y[k] = r * std::sin(a);
        f[k] = 10 - 4 * x[k] * x[k] - 3 * (y[k] - 0.2) * (y[k] - 0.2);
    }
}

} // namespace

static void BM_SplineFit(benchmark::State &state)
{
    parray x, y, f;
    const int n = static_cast<int>(state.range(0));
    Points(n, x, y, f);
    for (auto _ : state) {
        TThinPlateSpline s(n, x, y, f, 0.001);
        benchmark::DoNotOptimize(s.IsInitialized());
    }
}
BENCHMARK(BM_SplineFit)->Arg(50)->Arg(300);

// A 100 × 100 contour grid over a fitted 300-point surface.
static void BM_SplineContourGrid(benchmark::State &state)
{
    parray x, y, f;
    Points(300, x, y, f);
    const TThinPlateSpline s(300, x, y, f, 0.001);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < 100; ++i)
            for (int j = 0; j < 100; ++j)
                sum += s.Coperator(-1 + 0.02 * i, -1 + 0.02 * j);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SplineContourGrid);
