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

bool ShowsCurves(const TXYchart &xy, TYscale scale, TPresetRange preset)
{
    double mn = 0, mx = 0;
    if (!xy.CurveValueRange(scale, mn, mx))
        return true;
    const double a = scale == RightScale ? xy.RYmin() : xy.LYmin();
    const double b = scale == RightScale ? xy.RYmax() : xy.LYmax();
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (!(hi > lo))
        return false;
    if (xy.YLogScale())
        return lo <= mn && mx <= hi;
    const double clear = Clearance * (hi - lo);
    if (mn < lo + clear || mx > hi - clear)
        return false;
    return preset == TPresetRange::Holds || mx - mn >= (hi - lo) / 2;
}

bool XHoldsCurves(const TXYchart &xy)
{
    double mn = 0, mx = 0;
    xy.GetMinMaxXvalues(mn, mx);
    return xy.CurveCount() == 0 || (std::min(xy.Xmin(), xy.Xmax()) <= mn && mx <= std::max(xy.Xmin(), xy.Xmax()));
}

void Take(QString &field, const QString &value)
{
    if (!value.isEmpty())
        field = value;
}

} // namespace

void FitToCurves(TXYchart &xy, TPresetRange preset)
{
    if (!XHoldsCurves(xy))
        xy.RescaleX();
    for (TYscale scale : {LeftScale, RightScale})
        if (!ShowsCurves(xy, scale, preset))
            xy.Rescale(scale, Margin);
}

void ShowCommandPage(TChartFrame &page, const TPageAxes &axes, TPresetRange preset)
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
    FitToCurves(xy, preset);
    xy.AutoUpdate = true;
    page.CheckAxis();
    xy.show();
    xy.Repaint();
    xy.DataChanged = false;
    page.DataChanged = false;
}
