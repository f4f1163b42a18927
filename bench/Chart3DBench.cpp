// One frame of each chart's 3-D view: four curves of n points, the scene
// built (ribbons, grid, labels) and drawn into an 800 x 600 picture, as the
// screen, a picture or a printed page draws it.

#include "charts/SmithChart.h"
#include "charts/XYchart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {

// Building the curves, rescaling and switching to 3-D happen before the timed loop, so a measured
// pass holds just the painter's set-up, RenderToCanvas and the painter's end.
void BM_XYchart3DFrame(benchmark::State &state)
{
    TXYchart ch;
    ch.SetShowOptions({SOtitle, SOlegend, SOlaxis, SOhlines, SOvlines, SOcoltraces});
    ch.SetTitle(QStringLiteral("Bench"));
    const int points = int(state.range(0));
    for (int c = 0; c < 4; ++c) {
        const int k = ch.Addcurve(QStringLiteral("S%1").arg(c), LeftScale);
        for (int i = 0; i < points; ++i) {
            // Dividing by points - 1 makes f run from 1 to exactly 6: with 201 points the step is
            // 0.025 and i = 200 gives 6. A size of 1 would divide by zero, so each Arg must be at
            // least 2.
            const double f = 1 + 5.0 * i / (points - 1);
            ch.Addpoint(k, f, 10 * std::sin(f * (c + 1)) - c);
        }
    }
    ch.RescaleAll();
    ch.SetShow3D(true);
    QImage img(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The painter lives for one pass, as a QImage takes one active painter at a time.
        QPainter p(&img);
        ch.RenderToCanvas(p, 800, 600, 0, 0, 0, 0);
    }
    state.SetItemsProcessed(state.iterations() * 4 * points);
}
BENCHMARK(BM_XYchart3DFrame)->Arg(201)->Arg(2001)->Unit(benchmark::kMillisecond);

void BM_SmithChart3DFrame(benchmark::State &state)
{
    TSmithChart ch;
    ch.ShowLegend = true;
    const int points = int(state.range(0));
    for (int c = 0; c < 4; ++c) {
        const int k = ch.Addcurve(QStringLiteral("S%1").arg(c), QString());
        for (int i = 0; i < points; ++i) {
            // The angle goes from 0 to 6 radians, just short of a full turn (about 6.283), at
            // radii 0.3, 0.4, 0.5 and 0.6 for the four curves.
            const double a = 6.0 * i / (points - 1);
            ch.Addpoint(k, 1e9 + 1e6 * i, (0.3 + 0.1 * c) * std::cos(a), (0.3 + 0.1 * c) * std::sin(a));
        }
    }
    ch.SetShow3D(true);
    QImage img(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        ch.RenderToCanvas(p, 800, 600, 0, 0, 0, 0);
    }
    state.SetItemsProcessed(state.iterations() * 4 * points);
}
BENCHMARK(BM_SmithChart3DFrame)->Arg(201)->Arg(2001)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable must be set
    // before that; a value already in the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
