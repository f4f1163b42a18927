// The time-domain tools over large inputs: the reflectometer profiles (S11
// and S22) of a two-port of 10,001 points read from a Touchstone data set,
// and an eye diagram of 10,000 bits through its S21. After the benchmarks,
// scikit-rf's step responses of the same file are timed (when it is
// installed) and the ratio printed.
#include <benchmark/benchmark.h>

#include "analysis/DftRoutines.h"
#include "analysis/EyeDiagram.h"
#include "analysis/QuickAnalysis.h"
#include "data/TouchstoneFile.h"
#include "numeric/Fft.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace
{

constexpr int Points = 10001;
constexpr int Bits = 10000;

// A 0.01 to 20 GHz two-port: lines with small mismatches and some loss.
struct TwoPortFile {
    QTemporaryDir dir;
    QString name = dir.filePath("tdr.s2p");
    TtouchstoneFile data;

    TwoPortFile()
    {
        Tdoublearray f;
        TCmatrixList m;
        for (int k = 0; k < Points; ++k) {
            const double hz = 1e7 + k * 2e6;
            f.push_back(hz);
            const double w = 2 * std::numbers::pi * hz;
            TCmatrix s(2);
            s(0, 0) = CPolar(0.1, -w * 0.2e-9) + CPolar(0.05, -w * 0.9e-9);
            s(1, 1) = CPolar(0.08, -w * 0.5e-9);
            s(1, 0) = s(0, 1) = CPolar(std::exp(-hz / 60e9), -w * 0.7e-9);
            m.push_back(s);
        }
        QFile out(name);
        if (out.open(QIODevice::WriteOnly))
            out.write(BuildTouchstoneText(f, m).join('\n').toUtf8());
        out.close();
        data.ImportFile(name);
    }
};

TwoPortFile &File()
{
    static TwoPortFile f;
    return f;
}

// Both reflections' profiles, the way a TDR page draws them, over the
// range whose 512-point grid spans the file's whole band.
void Tdr()
{
    TtouchstoneFile &d = File().data;
    const double fmax = d.Frequencies.back() * 1e-9;
    const double range = TdrRange(fmax, 1);
    Tfft fft;
    for (int port = 0; port < 2; ++port) {
        const std::vector<double> z = TdrProfile(
            [&](double fGHz) { return d.Interpolate(port, port, fGHz * 1e9); }, fmax, {range, 1, 0, fmax}, fft);
        benchmark::DoNotOptimize(z.data());
    }
}

void BM_TdrTwoPort10001(benchmark::State &state)
{
    File();
    for (auto _ : state)
        Tdr();
}
BENCHMARK(BM_TdrTwoPort10001)->Unit(benchmark::kMillisecond);

void BM_EyeDiagram10000Bits(benchmark::State &state)
{
    TtouchstoneFile &d = File().data;
    const double rate = 5e9;
    for (auto _ : state) {
        const TEyeTiming t = EyeTiming(d.Frequencies.back(), 1, rate);
        Tdoublearray pattern;
        MakePRBS(Bits, rate, t.TimeStep, pattern);
        const Tdoublearray h = EyeImpulse(t, [&](double f) { return d.Interpolate(1, 0, f); });
        const std::vector<Tdoublearray> traces = EyeTraces(EyeReceive(pattern, h), t.SamplesPerSymbol, Bits);
        benchmark::DoNotOptimize(traces.data());
    }
    state.SetItemsProcessed(state.iterations() * Bits);
}
BENCHMARK(BM_EyeDiagram10000Bits)->Unit(benchmark::kMillisecond);

void CompareWithScikitRf()
{
    QProcess py;
    py.start("/usr/bin/python3", {QStringLiteral(TRELLIN_BENCH_DIR "/skrf_tdr.py"), File().name});
    if (!py.waitForFinished(120000) || py.exitCode() != 0) {
        std::printf("scikit-rf comparison skipped: %s\n", qPrintable(QString(py.readAllStandardError()).trimmed()));
        return;
    }
    const double theirs = QString(py.readAllStandardOutput()).trimmed().toDouble();
    double ours = 1e9;
    for (int r = 0; r < 10; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        Tdr();
        ours = std::min(ours, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::printf("\n%d-point two-port, S11 and S22   Trellin3     scikit-rf    scikit-rf / Trellin3\n", Points);
    std::printf("%-32s %9.3f ms %9.3f ms %9.2f\n", "TDR (512-point step)", ours * 1e3, theirs * 1e3, theirs / ours);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CompareWithScikitRf();
    return 0;
}
