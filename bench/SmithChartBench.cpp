// The Smith chart's drawing pass: a 2-port data set of 2001 points per curve
// drawn into an 800 x 640 picture on each kind of chart type, and the grid
// geometry alone.

#include "charts/SmithChart.h"
#include "charts/SmithGrid.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {

// Needs at least two points, since the frequency step divides by points - 1.
void FillTwoPort(TSmithChart &ch, int points)
{
    for (const char *name : {"S[1,1]", "S[2,1]", "S[1,2]", "S[2,2]"}) {
        const int c = ch.Addcurve(QString::fromLatin1(name), QStringLiteral("GHz"));
        for (int k = 0; k < points; ++k) {
            // Runs from 1 to 6 with both ends included: 2001 points give steps of 0.0025.
            const double f = 1 + 5.0 * k / (points - 1);
            // The magnitude falls from 0.9 to just above 0.6, and subtracting c turns each curve
            // by its own amount.
            ch.Addpoint(c, f, CPolar(0.9 - 0.3 * k / points, -0.02 * k - c));
        }
    }
    ch.RescaleX();
}

void BM_DrawChart(benchmark::State &state)
{
    TSmithChart ch;
    FillTwoPort(ch, 2001);
    ch.ShowLegend = true;
    ch.SetChartType(Tcharttype(state.range(0)));
    QImage img(800, 640, QImage::Format_RGB32);
    for (auto _ : state) {
        // A QImage takes one active painter at a time, so this one ends with each pass before the
        // next begins; its setup is timed too.
        QPainter p(&img);
        ch.GetCanvas(p, 800, 640, 0, 0, 0, 0, false);
    }
}
BENCHMARK(BM_DrawChart)->Arg(Zsmith)->Arg(Polar)->Arg(Logmag)->Arg(ct_phase)->Unit(benchmark::kMillisecond);

// Sizes by arithmetic alone keep font lookups out of the grid's timing: a six-character label is
// 42 wide.
class TFixedMeasure : public TSmithTextMeasure {
public:
    int TextWidth(TGridFont, const QString &text) const override { return 7 * int(text.size()); }
    int TextHeight(TGridFont, const QString &) const override { return 13; }
};

void BM_SmithGrid(benchmark::State &state)
{
    TSmithMap m;
    m.GraphRightPos = 800;
    m.GraphBottomPos = 640;
    m.cx = 400;
    m.cy = 320;
    m.w = 300;
    const TFixedMeasure fm;
    for (auto _ : state)
        benchmark::DoNotOptimize(SmithGrid(m, int(state.range(0)), fm));
}
BENCHMARK(BM_SmithGrid)->Arg(2)->Arg(8);

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin when constructed; a value
    // already set wins.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
