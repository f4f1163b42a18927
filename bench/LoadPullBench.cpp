/*
 * Times load-pull work: reading a sweep plan, solving a map from measured loads, drawing contours
 * and fitting a spline through the points. The file-based benchmarks write synthetic text to a
 * temporary folder first, while the contour and exact-fit ones share points made in memory by
 * SpreadPoints. All input is computed by formula, so runs of one size work on the same data.
 * Preparation stays outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include "analysis/LoadPullPlot.h"
#include "data/LoadPullFile.h"
#include "data/SplFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace
{

// A positions table of n loads on a spiral over the Smith chart, with a
// smooth output-power surface.
QString MakePositions(const QTemporaryDir &dir, int n)
{
    QByteArray t = "! bench\nPositions: " + QByteArray::number(n) + "\n! gamma_r gamma_i Pout_dBm Eff\n";
    for (int k = 0; k < n; ++k) {
        // Using k + 1 keeps the first load off the centre and puts the last at radius 0.9: for n =
        // 50 the radius runs from 0.018 to 0.9.
        const double r = 0.9 * (k + 1) / n, a = 0.7 * k;
        const double x = r * std::cos(a), y = r * std::sin(a);
        t += QByteArray::number(k + 1) + ": " + QByteArray::number(x, 'g', 12) + " " +
             QByteArray::number(y, 'g', 12) + " " + QByteArray::number(30 - 5 * (x * x + y * y), 'g', 12) +
             " " + QByteArray::number(50 + 10 * x, 'g', 12) + "\n";
    }
    const QString fn = dir.filePath("bench.lp");
    QFile f(fn);
    if (f.open(QIODevice::WriteOnly))
        f.write(t);
    return fn;
}

// A sweep plan of loads x power steps at f frequencies.
QString MakePlan(const QTemporaryDir &dir, int loads, int steps, int freqs)
{
    QByteArray t =
        "! bench\nFREQUENCIES=" + QByteArray::number(freqs) + "\nVARIABLES=2\nVAR=<Gamma>\nVAR=<Pin>\n!\n";
    // The header has one line per frequency with its load and step counts, which must match the
    // rows written below.
    for (int f = 0; f < freqs; ++f)
        t += QByteArray::number(1.8 + 0.1 * f) + " " + QByteArray::number(loads) + " " +
             QByteArray::number(steps) + "\n";
    for (int f = 0; f < freqs; ++f) {
        t += "FREQ = " + QByteArray::number(1.8 + 0.1 * f) +
             " GHz\nSource=1, Load=1\nPt Gs1 Gl1 x Pout_dBm Gt Id_mA\n";
        // Writes loads x steps rows per frequency; 100 loads and 20 steps at 10 frequencies make
        // 20,000 rows. Each row has nine numbers under seven headings, since Gs1 and Gl1 take two
        // each.
        for (int l = 0; l < loads; ++l)
            for (int s = 0; s < steps; ++s)
                t += "1 0.1 0 " + QByteArray::number(0.8 * l / loads) + " 0.1 0 " +
                     QByteArray::number(20 + s) + " " + QByteArray::number(15 - 0.1 * s) + " " +
                     QByteArray::number(100 + s) + "\n";
    }
    const QString fn = dir.filePath("bench.spl");
    QFile out(fn);
    if (out.open(QIODevice::WriteOnly))
        out.write(t);
    return fn;
}

void BM_LoadPullSolve(benchmark::State &state)
{
    QTemporaryDir dir;
    Tloadpullfile d;
    // The import is done once, untimed; the loop measures only Compile and Solve.
    d.ImportFile(MakePositions(dir, static_cast<int>(state.range(0))));
    for (auto _ : state) {
        d.Compile(); // drops the map, so each Solve fits afresh
        d.Solve(0);
        if (!d.Oarray.HasData())
            state.SkipWithError("no map");
    }
}

// The load-pull dialog's contours of n loads spread over |gamma| < 0.9 (a
// smooth power surface, ten levels): the fit gathers the points first, so
// 8,000 points cost about what 500 do. BM_ExactFit shows the cube the fit
// through every point grows with (2,000 points took 14 s that way).
TLoadPullPoints SpreadPoints(int n)
{
    TLoadPullPoints p;
    // The one quantity must exist before the loop appends to quantities[0].
    p.quantities = {{}};
    for (int k = 0; k < n; ++k) {
        // The square root spreads the points evenly by area: half of them lie within 0.9 *
        // sqrt(0.5), about 0.64.
        const double r = 0.9 * std::sqrt((k + 0.5) / n), a = 2.399963 * k;
        const Tcomplex g{r * std::cos(a), r * std::sin(a)};
        // Maps the reflection coefficient to normalised impedance, so g = 0.5 gives z = 3. As |g|
        // stays below 0.9, the divisor cannot reach zero.
        const Tcomplex z = (Cmplx(1) + g) / (Cmplx(1) - g);
        p.x.push_back(z.r);
        p.y.push_back(z.i);
        p.quantities[0].push_back(30 - 5 * (g.r * g.r + g.i * g.i) + g.r);
    }
    return p;
}

void BM_LoadPullContours(benchmark::State &state)
{
    const TLoadPullPoints p = SpreadPoints(static_cast<int>(state.range(0)));
    std::vector<double> levels;
    // Levels run from 26 to 29.6, inside the surface's span of about 25.05 to 30.05 over the disc,
    // so an empty result is an error.
    for (int k = 0; k < 10; ++k)
        levels.push_back(26 + 0.4 * k);
    for (auto _ : state) {
        const TContourSegments s = LoadPullContours(p, levels, "dBm");
        if (s.segments.empty())
            state.SkipWithError("no contours");
        benchmark::DoNotOptimize(s.segments.data());
    }
    state.counters["points"] = static_cast<double>(state.range(0));
}

void BM_ExactFit(benchmark::State &state)
{
    const TLoadPullPoints p = SpreadPoints(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TThinPlateSpline s(p.Count(), p.x, p.y, p.quantities[0], 0.0);
        benchmark::DoNotOptimize(s.IsInitialized());
    }
}

void BM_ReadSweepPlan(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString fn = MakePlan(dir, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 10);
    state.counters["bytes"] = static_cast<double>(QFile(fn).size());
    for (auto _ : state) {
        // A new object each pass keeps earlier imports out of the measurement.
        Tsplfile d;
        d.ImportFile(fn);
        benchmark::DoNotOptimize(d.Frequencies.data());
    }
}

} // namespace

BENCHMARK(BM_LoadPullSolve)->Arg(50)->Arg(200)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPullContours)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
// With cubic growth, each doubling of the size costs about eight times as much.
BENCHMARK(BM_ExactFit)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSweepPlan)->Args({100, 20})->Args({400, 30})->Unit(benchmark::kMillisecond);
