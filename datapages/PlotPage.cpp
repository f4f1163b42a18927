/*
 * Puts prepared curves on an XY chart. PlotOnNewPage creates the page, sets titles and units, has
 * AddPlotCurves add the curves, then rescales and paints. AddPlotCurves also works on a chart that
 * already holds curves, and returns the index of its first new one.
 */
#include "datapages/PlotPage.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/CommandPage.h"
#include "chartpages/FileOpen.h"
#include "charts/XYchart.h"

int AddPlotCurves(TXYchart &chart, const std::vector<TPlotCurve> &curves)
{
    const int base = chart.CurveCount();
    chart.BeginCompound();
    for (const TPlotCurve &c : curves)
        chart.Addcurve(c.Name, LeftScale);
    chart.EndCompound();
    // The old flag is put back at the end, so a caller already loading stays in that state.
    const bool loading = chart.Loading;
    chart.Loading = true;
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const TPlotCurve &c = curves[k];
        const int curve = base + static_cast<int>(k);
        // A lone unnamed segment goes straight into the curve; otherwise each segment gets its own
        // Tsegment, even one without points.
        const bool plain = c.Segments.size() == 1 && c.Segments[0].Name.isEmpty();
        for (const TPlotSegment &s : c.Segments) {
            if (plain) {
                for (const Tfpoint &p : s.Points)
                    chart.Addpoint(curve, p.x, p.y);
                continue;
            }
            chart.Getcurve(curve)->Segments.push_back(Tsegment{s.Name, {}});
            const int seg = chart.Getcurve(curve)->SegmentCount() - 1;
            for (const Tfpoint &p : s.Points)
                chart.Addpoint(curve, seg, p.x, p.y);
        }
    }
    chart.Loading = loading;
    return base;
}

TChartFrame *PlotOnNewPage(const TPlotPage &plot)
{
    TChartFrame *page = AddChart(plot.PageName, gtXY);
    TXYchart &chart = *page->XY();
    chart.SetTitle(plot.Title);
    chart.XTitle = plot.XTitle;
    chart.XUnits = plot.XUnits;
    chart.LeftTitle = plot.LeftTitle;
    chart.LeftUnits = plot.LeftUnits;
    AddPlotCurves(chart, plot.Curves);
    // Follows AddPlotCurves because the X range depends on the points.
    chart.RescaleX();
    ShowCommandPage(*page, {}, TPresetRange::Fills);
    page->PaintChart();
    return page;
}
