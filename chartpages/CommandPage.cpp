#include "chartpages/CommandPage.h"

#include "chartpages/ChartFrame.h"
#include "charts/XYchart.h"

#include <algorithm>
#include <cmath>

namespace {

// A curve nearer the frame than this share of the range runs along it, out of sight.
constexpr double Clearance = 0.02;
// A fitted scale leaves this share of the curves' span free either side.
constexpr double Margin = 0.05;

void Take(QString &field, const QString &value)
{
    if (!value.isEmpty())
        field = value;
}

} // namespace

bool AxisShowsCurves(const TChartControl &chart, TChartAxis axis, TPresetRange preset)
{
    double mn = 0, mx = 0;
    if (!chart.AxisDataRange(axis, mn, mx))
        return true;
    const double a = chart.AxisMin(axis), b = chart.AxisMax(axis);
    const double lo = std::min(a, b), hi = std::max(a, b);
    // The X axis holds its curves from end to end; a value axis holds them
    // clear of the frame.
    if (axis == TChartAxis::X || chart.AxisLogScale(axis))
        return lo <= mn && mx <= hi;
    if (!(hi > lo))
        return false;
    const double clear = Clearance * (hi - lo);
    if (mn < lo + clear || mx > hi - clear)
        return false;
    return preset == TPresetRange::Holds || mx - mn >= (hi - lo) / 2;
}

void FitAxisToCurves(TChartControl &chart, TChartAxis axis)
{
    chart.RescaleAxis(axis, axis == TChartAxis::X ? 0 : Margin);
}

void FitToCurves(TChartControl &chart, TPresetRange preset, TXRange x)
{
    if (x == TXRange::Fitted && !AxisShowsCurves(chart, TChartAxis::X, preset))
        FitAxisToCurves(chart, TChartAxis::X);
    for (TChartAxis axis : {TChartAxis::Left, TChartAxis::Right})
        if (!AxisShowsCurves(chart, axis, preset))
            FitAxisToCurves(chart, axis);
}

void ShowCommandPage(TChartFrame &page, const TPageAxes &axes, TPresetRange preset, TXRange x)
{
    TXYchart &xy = *page.XY();
    xy.AutoUpdate = false;
    // A title given comes with its units, none where none are given.
    if (!axes.X.isEmpty()) {
        xy.XTitle = axes.X;
        xy.XUnits = axes.XUnits;
    }
    if (!axes.Left.isEmpty()) {
        xy.LeftTitle = axes.Left;
        xy.LeftUnits = axes.LeftUnits;
    }
    Take(xy.RightTitle, axes.Right);
    Take(xy.RightUnits, axes.RightUnits);
    FitToCurves(xy, preset, x);
    xy.AutoUpdate = true;
    page.CheckAxis();
    xy.show();
    xy.Repaint();
    xy.DataChanged = false;
    page.DataChanged = false;
}
