/*
 * Times reading a Touchstone file and looking up matrices between its frequency points. Both
 * benchmarks get their input from MakeFile, which writes a synthetic network to a temporary folder
 * before the timed loop starts. The read benchmark imports into a fresh object on each pass, while
 * the interpolation benchmark imports once and times only GetValue.
 */
#include <benchmark/benchmark.h>

#include "data/TouchstoneFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

// A Touchstone 1.x file of the given size, written by the capture writer
// (magnitude and angle at full precision, as analysers' files carry them).
QString MakeFile(const QTemporaryDir &dir, int ports, int points)
{
    Tdoublearray f;
    TCmatrixList m;
    for (int k = 0; k < points; ++k) {
        // Frequencies run from 1 MHz to points MHz in 1 MHz steps; the wrap in
        // BM_InterpolateMatrix relies on this grid.
        f.push_back(1e6 + k * 1e6);
        TCmatrix s(ports);
        for (int i = 0; i < ports; ++i)
            for (int j = 0; j < ports; ++j)
                s(i, j) = CPolar(0.9 / (1 + std::abs(i - j)), -0.001 * k * (1 + i + j));
        m.push_back(s);
    }
    const QString fn = dir.filePath(QString("bench.s%1%2").arg(ports).arg(ports < 10 ? "p" : ""));
    QFile out(fn);
    if (out.open(QIODevice::WriteOnly))
        out.write(BuildTouchstoneText(f, m).join('\n').toUtf8());
    return fn;
}

void BM_ReadTouchstone(benchmark::State &state)
{
    const int ports = static_cast<int>(state.range(0));
    const int points = static_cast<int>(state.range(1));
    QTemporaryDir dir;
    const QString fn = MakeFile(dir, ports, points);
    state.counters["bytes"] = static_cast<double>(QFile(fn).size());
    for (auto _ : state) {
        TtouchstoneFile d;
        d.ImportFile(fn);
        benchmark::DoNotOptimize(d.values.data());
        if (d.Pointcount() != points)
            state.SkipWithError("wrong point count");
    }
}

void BM_InterpolateMatrix(benchmark::State &state)
{
    const int ports = static_cast<int>(state.range(0));
    const int points = static_cast<int>(state.range(1));
    QTemporaryDir dir;
    TtouchstoneFile d;
    d.ImportFile(MakeFile(dir, ports, points));
    double f = 1.5e6;
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.GetValue(f));
        f += 0.37e6;
        // Starts again before f passes the last stored frequency, so no lookup falls outside the
        // data: with 1,001 points the wrap comes above 1,001 MHz.
        if (f > points * 1e6)
            f = 1.5e6;
    }
}

} // namespace

BENCHMARK(BM_ReadTouchstone)->Args({4, 10001})->Args({16, 1001})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpolateMatrix)->Args({4, 10001})->Args({16, 1001})->Unit(benchmark::kMicrosecond);
