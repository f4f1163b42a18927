// The measurement kinds over whole sweeps: S[2,1] in dB and K of a two-port
// of 10,001 points, an output equation over the same points, and kinds of a
// 16-port of 10,001 points. A data-set source reads its matrices from a
// Touchstone data set as a measurement of the project does. After the
// benchmarks, the same two-port quantities are timed in scikit-rf on the same
// file (when it is installed) and the ratios printed.
#include <benchmark/benchmark.h>

#include "analysis/MeasureCalc.h"
#include "analysis/OutputEquation.h"
#include "data/TouchstoneFile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace
{

constexpr int Points = 10001;

TSweepPoints Sweep()
{
    TSweepPoints s;
    for (int i = 0; i < Points; ++i)
        s.Items.push_back(1 + i * 0.001); // 1 to 11 GHz
    s.Step = 0.001;
    s.Multiplier = 1e9;
    s.Units = "GHz";
    return s;
}

TCmatrixList Network(int ports)
{
    TCmatrixList list;
    list.reserve(Points);
    for (int k = 0; k < Points; ++k) {
        TCmatrix s(ports);
        for (int i = 0; i < ports; ++i)
            for (int j = 0; j < ports; ++j)
                s(i, j) = CPolar((i == j ? 0.4 : 0.9) / (1 + std::abs(i - j)), -0.002 * k * (1 + i + j));
        if (ports == 2)
            s(1, 0) = CMul(s(1, 0), 3.0); // an amplifier
        list.push_back(s);
    }
    return list;
}

// A source that hands out its matrices as a data set's measurement gets them.
class StoredSource : public TmeasureCalc
{
public:
    TsharedMatrices mats;
    TtouchstoneFile *file = nullptr;
    TopEquation *eq = nullptr;
    TSweepPoints sweep = Sweep();

    std::optional<TSweepPoints> XsweepPoints() const override { return sweep; }
    TsharedMatrices GetMatrices(const TSweepPoints &s) override
    {
        if (mats)
            return mats;
        auto out = std::make_shared<TCmatrixList>();
        out->reserve(static_cast<std::size_t>(s.Count()));
        for (int i = 0; i < s.Count(); ++i)
            out->push_back(file->GetValue(s.Abs(i)));
        return out;
    }
    TopEquation *OutputEquation() const override { return eq; }
};

// The networks as a data set holds them, shared with its measurements.
TsharedMatrices TwoPort()
{
    static const TsharedMatrices m = std::make_shared<const TCmatrixList>(Network(2));
    return m;
}

TsharedMatrices SixteenPort()
{
    static const TsharedMatrices m = std::make_shared<const TCmatrixList>(Network(16));
    return m;
}

// The two-port written as a Touchstone file and read back as a data set.
struct TwoPortFile {
    QTemporaryDir dir;
    QString name = dir.filePath("bench.s2p");
    TtouchstoneFile data;

    TwoPortFile()
    {
        Tdoublearray f;
        for (double x : Sweep().Items)
            f.push_back(x * 1e9);
        QFile out(name);
        if (out.open(QIODevice::WriteOnly))
            out.write(BuildTouchstoneText(f, *TwoPort()).join('\n').toUtf8());
        out.close();
        data.ImportFile(name);
    }
};

TwoPortFile &File()
{
    static TwoPortFile f;
    return f;
}

void Run(benchmark::State &state, StoredSource &m)
{
    for (auto _ : state) {
        m.Clear();
        m.Execute();
        benchmark::DoNotOptimize(m.results.GetdataPointer());
    }
    state.SetItemsProcessed(state.iterations() * Points);
}

StoredSource Kind(TSubmeasure kind, TsharedMatrices mats, int from, int to, bool dB)
{
    StoredSource m;
    m.Submeasure = kind;
    m.mats = mats;
    m.From = from;
    m.FTo = to;
    m.IsdB = dB;
    return m;
}

void BM_TwoPortS21dB(benchmark::State &state)
{
    StoredSource m = Kind(M_S, TwoPort(), 1, 2, true);
    Run(state, m);
}
BENCHMARK(BM_TwoPortS21dB)->Unit(benchmark::kMillisecond);

void BM_TwoPortK(benchmark::State &state)
{
    StoredSource m = Kind(M_K, TwoPort(), 1, 2, false);
    Run(state, m);
}
BENCHMARK(BM_TwoPortK)->Unit(benchmark::kMillisecond);

// The whole road from a Touchstone data set: interpolated matrices, then the kind.
void BM_TwoPortS21dBFromDataSet(benchmark::State &state)
{
    StoredSource m = Kind(M_S, nullptr, 1, 2, true);
    m.file = &File().data;
    Run(state, m);
}
BENCHMARK(BM_TwoPortS21dBFromDataSet)->Unit(benchmark::kMillisecond);

// A user equation of S[2,1] (a measurement read between its points) and X.
void BM_TwoPortOutputEquation(benchmark::State &state)
{
    StoredSource a = Kind(M_S, TwoPort(), 1, 2, false);
    a.Execute();
    TopEquation eq("bench");
    eq.Vars.push_back({"A", NTfloat, &a, "S21"});
    eq.Line = "20*Log10(A) + X/10";
    StoredSource m = Kind(M_EQ, nullptr, 1, 1, false);
    m.eq = &eq;
    Run(state, m);
}
BENCHMARK(BM_TwoPortOutputEquation)->Unit(benchmark::kMillisecond);

// Kinds of a 16-port: an element, a full conversion per point, and a
// mixed-mode element.
void BM_SixteenPort(benchmark::State &state)
{
    const auto kind = static_cast<TSubmeasure>(state.range(0));
    StoredSource m = Kind(kind, SixteenPort(), 3, 9, true);
    if (kind == M_SDD)
        m.FTo = 5;
    state.SetLabel(MeasureKindInfo(kind).code);
    Run(state, m);
}
BENCHMARK(BM_SixteenPort)->Arg(M_S)->Arg(M_K)->Arg(M_Y)->Arg(M_SDD)->Unit(benchmark::kMillisecond);

// Seconds of the fastest of a few runs.
double Fastest(StoredSource &m)
{
    double best = 1e9;
    for (int r = 0; r < 20; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        m.Clear();
        m.Execute();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// scikit-rf on the same file: |S21| in dB and the stability factor K.
void CompareWithScikitRf()
{
    const QString script = QStringLiteral(TRELLIN_BENCH_DIR "/skrf_kinds.py");
    QProcess py;
    py.start("/usr/bin/python3", {script, File().name});
    if (!py.waitForFinished(120000) || py.exitCode() != 0) {
        std::printf("scikit-rf comparison skipped: %s\n",
                    qPrintable(QString(py.readAllStandardError()).trimmed()));
        return;
    }
    const QStringList t = QString(py.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
    if (t.size() < 2)
        return;
    StoredSource db = Kind(M_S, TwoPort(), 1, 2, true);
    StoredSource k = Kind(M_K, TwoPort(), 1, 2, false);
    const double ours[] = {Fastest(db), Fastest(k)};
    const char *names[] = {"S[2,1] dB", "K"};
    std::printf("\n%d-point two-port        Trellin3     scikit-rf    scikit-rf / Trellin3\n", Points);
    for (int i = 0; i < 2; ++i) {
        const double theirs = t[i].toDouble();
        std::printf("%-22s %9.3f ms %9.3f ms %9.2f\n", names[i], ours[i] * 1e3, theirs * 1e3,
                    theirs / ours[i]);
    }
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
