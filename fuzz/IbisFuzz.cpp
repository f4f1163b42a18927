// An IBIS file as its data set's dialog shows it: imported, stored and
// parsed again as the project does, its properties and each model's read
// out, and "Plot IV" and "Plot VT" of the first models drawn on an XY chart
// page and painted.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "chartpages/ChartFrame.h"
#include "charts/XYchart.h"
#include "data/IbisFile.h"
#include "datapages/PlotPage.h"
#include "numeric/Errors.h"

#include <algorithm>

namespace {

void Draw(const TPlotPage &plot)
{
    TChartFrame page(nullptr, QStringLiteral("fuzz"), gtXY);
    AddPlotCurves(*page.XY(), plot.Curves);
    page.XY()->RescaleX();
    page.XY()->Rescale(LeftScale);
    fuzz::PaintAll(*page.XY());
}

} // namespace

int FuzzIbis(const std::uint8_t *data, std::size_t size)
{
    const QString fn = fuzz::InputFile(data, size, QStringLiteral(".ibs"));
    try {
        TIbisFile d;
        d.ImportFile(fn);
        QStringList stored;
        d.AddText(stored, QString());
        TIbisFile again;
        again.SetText(d.text);
        again.Compile();
        const TIbisProps props = IbisProps(again);
        fuzz::Require(props.Models.size() == qsizetype(again.Models.size()), "the dialog lists every model");
        const int models = std::min<int>(int(again.Models.size()), 3);
        for (int m = 0; m < models; ++m) {
            IbisModelProps(again, m);
            Draw(IbisIVPlot(again, m));
            Draw(IbisVTPlot(again, m));
        }
    } catch (const ETrellinError &) {
    }
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzIbis)
