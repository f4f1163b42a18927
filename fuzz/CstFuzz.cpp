// A chart style file applied to a Smith and to an XY chart page holding a
// curve, each painted afterwards.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "chartpages/ChartDefaults.h"
#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "numeric/Errors.h"

// Both pages get a curve before the style is loaded, so that the painting afterwards runs over
// curve data as well as the bare chart.
int FuzzCst(const std::uint8_t *data, std::size_t size)
{
    const QString fn = fuzz::InputFile(data, size, QStringLiteral(".cst"));
    TChartFrame smith(nullptr, QStringLiteral("fuzz"), gtSmith);
    const int c = smith.Smith()->Addcurve(QStringLiteral("S[1,1]"), QStringLiteral("GHz"));
    smith.Smith()->Addpoint(c, 1e9, 0.5, 0.5);
    smith.Smith()->Addpoint(c, 2e9, -0.5, 0.25);
    TChartFrame xy(nullptr, QStringLiteral("fuzz"), gtXY);
    const int k = xy.XY()->Addcurve(QStringLiteral("Gain"));
    xy.XY()->Addpoint(k, 1, 2);
    xy.XY()->Addpoint(k, 2, 3);
    // Each page has its own try block, so a refusal on the Smith page still leaves the XY page to
    // be tried.
    for (TChartFrame *page : {&smith, &xy}) {
        try {
            LoadChartStyle(*page, fn);
        } catch (const ETrellinError &) {
        }
    }
    // Reached after a refusal too, with whatever style the pages then have.
    fuzz::PaintAll(*smith.Smith());
    fuzz::PaintAll(*xy.XY());
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzCst)
