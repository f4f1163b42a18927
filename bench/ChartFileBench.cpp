// Chart files: a 2-port Smith chart of 2001 points per curve written and
// read as a ".wqd" file, an XY chart of four 2001-point curves written and
// read as a ".pmy" file, and CSV tables of many columns of one name.

#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "chartfiles/XYchartFile4.h"
#include "chartfiles/CsvFile.h"
#include "chartfiles/SmithChartFile.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {

// Shared by both fill functions, which divide by it or by Points - 1, so it must stay above 1.
constexpr int Points = 2001;

void FillSmith(TSmithChart &ch)
{
    for (const char *name : {"S[1,1]", "S[2,1]", "S[1,2]", "S[2,2]"}) {
        const int c = ch.Addcurve(QString::fromLatin1(name), QStringLiteral("GHz"));
        // The x value runs from 1 to 6 in steps of 0.0025. CPolar's first argument falls from 0.9
        // to just above 0.6, and its second from -c to -40 - c.
        for (int k = 0; k < Points; ++k)
            ch.Addpoint(c, 1 + 5.0 * k / (Points - 1), CPolar(0.9 - 0.3 * k / Points, -0.02 * k - c));
    }
}

void FillXY(TXYchart &ch)
{
    for (int c = 0; c < 4; ++c) {
        const int i = ch.Addcurve(QStringLiteral("Curve %1").arg(c));
        // At k = 0 the logarithm is of 1, so each curve starts at 0; its argument only grows from
        // there, which keeps y finite. The last point lies at x = 6e9, where curve 3 has -20 *
        // log10(105), about -40.4.
        for (int k = 0; k < Points; ++k)
            ch.Addpoint(i, 1e9 + k * 2.5e6, -20 * std::log10(1 + k * 0.013 * (c + 1)));
    }
}

void BM_SaveSmithChartFile(benchmark::State &state)
{
    QTemporaryDir dir;
    TSmithChart ch;
    FillSmith(ch);
    TSmithChartPage page;
    page.chart = &ch;
    const QString fn = dir.filePath("bench.wqd");
    QString written;
    // Each pass saves to the same path, so from the second pass on the file already exists.
    for (auto _ : state)
        SaveSmithChartFile(fn, page, written);
    // Read after the loop, this is the size on disk of the last save; dir must still be alive
    // here, as its destructor removes the folder.
    state.counters["bytes"] = double(QFile(fn).size());
}
BENCHMARK(BM_SaveSmithChartFile)->Unit(benchmark::kMillisecond);

void BM_LoadSmithChartFile(benchmark::State &state)
{
    QTemporaryDir dir;
    TSmithChart src;
    FillSmith(src);
    TSmithChartPage page;
    page.chart = &src;
    const QString fn = dir.filePath("bench.wqd");
    QString name;
    // One untimed save supplies the file that each timed pass reads.
    SaveSmithChartFile(fn, page, name);
    TSmithChart ch;
    // The page now points to a second, empty chart, so the loads fill ch and leave src as it was.
    page.chart = &ch;
    for (auto _ : state) {
        LoadSmithChartFile(fn, page, false, name);
        // The chart is reused between passes, so this also catches a load that adds to the old
        // curves: the second pass would then count 8.
        if (ch.CurveCount() != 4)
            state.SkipWithError("wrong curve count");
    }
}
BENCHMARK(BM_LoadSmithChartFile)->Unit(benchmark::kMillisecond);

void BM_SaveXYchartFile(benchmark::State &state)
{
    QTemporaryDir dir;
    TXYchart ch;
    FillXY(ch);
    const QString fn = dir.filePath("bench.pmy");
    for (auto _ : state)
        benchmark::DoNotOptimize(XYchartFile4::SaveToFile(ch, fn));
    state.counters["bytes"] = double(QFile(fn).size());
}
BENCHMARK(BM_SaveXYchartFile)->Unit(benchmark::kMillisecond);

void BM_LoadXYchartFile(benchmark::State &state)
{
    QTemporaryDir dir;
    TXYchart src;
    FillXY(src);
    const QString fn = dir.filePath("bench.pmy");
    XYchartFile4::SaveToFile(src, fn);
    TXYchart ch;
    for (auto _ : state) {
        XYchartFile4::LoadFromFile(ch, fn);
        // As in the Smith chart benchmark, one chart takes each load, so the count must stay at 4
        // from pass to pass.
        if (ch.CurveCount() != 4)
            state.SkipWithError("wrong curve count");
    }
}
BENCHMARK(BM_LoadXYchartFile)->Unit(benchmark::kMillisecond);

// A CSV table whose columns all bear one name: each curve gets the next free
// "name(n)", which must cost the same for the last column as for the first.
void BM_ImportCsvSameNamedColumns(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath("same.csv");
    QByteArray header = "x";
    QByteArray row = "1";
    // With a range of 2 the file would read "x,a,a", then "1,2,2" twice.
    for (int i = 0; i < state.range(0); ++i) {
        header += ",a";
        row += ",2";
    }
    QFile f(fn);
    f.open(QIODevice::WriteOnly);
    f.write(header + "\n" + row + "\n" + row + "\n");
    // Closing flushes the buffered bytes, so that the import, which opens the file by name, finds
    // the whole table.
    f.close();
    for (auto _ : state) {
        // A new chart for each pass keeps names from an earlier import from being taken already;
        // its construction and destruction are part of the measured time.
        TXYchart ch;
        ImportCsvFile(fn, ch, false);
        benchmark::DoNotOptimize(ch.CurveCount());
    }
    // Complexity() fits the times against this column count: a constant cost per column shows as
    // linear growth, a search through all earlier names as quadratic.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ImportCsvSameNamedColumns)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char **argv)
{
    // This must come before QApplication, which reads the variable as it starts; a platform chosen
    // by the caller is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
