// The XY chart's drawing pass: four curves of n points each (line style,
// symbols on), a limit line and a vertical-marker band, drawn into an
// 800 x 600 picture; and the scale engine's axis marks alone.

#include "charts/XYchart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {

void Fill(TXYchart &ch, int points)
{
    ch.SetShowOptions({SOtitle, SOlegend, SOlaxis, SOraxis, SOhlines, SOvlines, SOcoltraces, SOMarkers});
    ch.SetTitle(QStringLiteral("Bench"));
    for (int c = 0; c < 4; ++c) {
        // Curves 0 and 2 go to the left scale, 1 and 3 to the right, so both scales have data.
        const int k = ch.Addcurve(QStringLiteral("S%1").arg(c), c % 2 ? RightScale : LeftScale);
        for (int i = 0; i < points; ++i) {
            // x runs from 1 to 6 inclusive for every count: 201 points give a step of 0.025. At
            // least two points are needed, as one would divide zero by zero.
            const double f = 1 + 5.0 * i / (points - 1);
            ch.Addpoint(k, f, 10 * std::sin(f * (c + 1)) - c);
        }
    }
    auto lim = std::make_unique<TXYlimit>();
    lim->name = "mask";
    lim->Gtype = 1;
    lim->Hash = 10;
    lim->enabled = true;
    lim->Addpoint(2, 5, 0);
    lim->Addpoint(5, 5, 0);
    // The chart takes the limit over here, so it must be filled in before this call; lim is null
    // afterwards.
    ch.Addlimit(ch.Getcurve(0), std::move(lim));
    ch.AddVmarker(3.5, 0.5, clBlue, 1, true);
    ch.RescaleAll();
}

void BM_DrawXYchart(benchmark::State &state)
{
    TXYchart ch;
    // Filled once, outside the loop, so that building the curves is not timed.
    Fill(ch, int(state.range(0)));
    QImage img(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        ch.GetCanvas(p, 800, 600, 0, 0, 0, 0, false);
    }
    // The 4 is the number of curves Fill adds; the two must change together.
    state.SetItemsProcessed(state.iterations() * 4 * state.range(0));
}
BENCHMARK(BM_DrawXYchart)->Arg(201)->Arg(2001)->Arg(20001)->Unit(benchmark::kMillisecond);

void BM_AxisMarks(benchmark::State &state)
{
    TXYscaleEngine s;
    // The plot box is set by hand, so its size must agree with its edges: 760 - 60 = 700 and 540 -
    // 20 = 520.
    s.GraphLeftPos = 60;
    s.GraphRightPos = 760;
    s.GraphTopPos = 20;
    s.GraphBottomPos = 540;
    s.GraphWidth = 700;
    s.GraphHeight = 520;
    // The benchmark's argument picks linear (0) or logarithmic (1) axes; the limits below are all
    // positive, as a logarithm needs.
    s.XLogScale = s.YLogScale = state.range(0) != 0;
    s.Xmin = 1e3;
    s.Xmax = 1e9;
    s.LYmin = 1e-3;
    s.LYmax = 1e3;
    s.Initgraph();
    s.ComputeXranges();
    s.ComputeYranges();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.XaxisMarks(true, 3, 10));
        benchmark::DoNotOptimize(s.YaxisMarks(true, true, true, 3, 10));
    }
}
BENCHMARK(BM_AxisMarks)->Arg(0)->Arg(1);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which loads the platform plugin as it is constructed. A
    // platform already set in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
