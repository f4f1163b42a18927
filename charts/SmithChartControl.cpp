// The Smith chart's part of the common control: its axes, and the curve
// operations a chart page asks of either kind of chart.
#include "charts/SmithChart.h"

namespace {

// Anything but Right gives LeftScale, X included, so a caller must deal with X before it asks;
// AxisDataRange and RescaleAxis both do.
Tscale ScaleOf(TChartAxis axis) { return axis == TChartAxis::Right ? RightScale : LeftScale; }

} // namespace

double TSmithChart::AxisMin(TChartAxis axis) const
{
    switch (axis) {
    case TChartAxis::X: return Xmin();
    case TChartAxis::Left: return LYmin();
    // Right leaves the switch for the return below it, which also gives every path a result;
    // AxisMax, AxisTitle and AxisShown are built the same way.
    case TChartAxis::Right: break;
    }
    return RYmin();
}

double TSmithChart::AxisMax(TChartAxis axis) const
{
    switch (axis) {
    case TChartAxis::X: return Xmax();
    case TChartAxis::Left: return LYmax();
    case TChartAxis::Right: break;
    }
    return RYmax();
}

void TSmithChart::SetAxisMin(TChartAxis axis, double value)
{
    switch (axis) {
    case TChartAxis::X: SetXmin(value); break;
    case TChartAxis::Left: SetLYmin(value); break;
    case TChartAxis::Right: SetRYmin(value); break;
    }
}

void TSmithChart::SetAxisMax(TChartAxis axis, double value)
{
    switch (axis) {
    case TChartAxis::X: SetXmax(value); break;
    case TChartAxis::Left: SetLYmax(value); break;
    case TChartAxis::Right: SetRYmax(value); break;
    }
}

QString TSmithChart::AxisTitle(TChartAxis axis) const
{
    switch (axis) {
    case TChartAxis::X: return XTitle();
    case TChartAxis::Left: return LeftTitle();
    case TChartAxis::Right: break;
    }
    return RightTitle();
}

void TSmithChart::SetAxisTitle(TChartAxis axis, const QString &title)
{
    switch (axis) {
    case TChartAxis::X: SetXTitle(title); break;
    case TChartAxis::Left: SetLeftTitle(title); break;
    case TChartAxis::Right: SetRightTitle(title); break;
    }
}

// Units are kept for X alone: the vertical axes read as an empty string, and SetAxisUnits drops
// what it is given for them.
QString TSmithChart::AxisUnits(TChartAxis axis) const { return axis == TChartAxis::X ? XUnits : QString(); }

void TSmithChart::SetAxisUnits(TChartAxis axis, const QString &units)
{
    if (axis == TChartAxis::X)
        XUnits = units;
}

bool TSmithChart::AxisShown(TChartAxis axis) const
{
    switch (axis) {
    case TChartAxis::X: return true;
    case TChartAxis::Left: return ShowLeftAxis();
    case TChartAxis::Right: break;
    }
    return ShowRightAxis();
}

// A request for X is ignored, in keeping with AxisShown, which reports X as shown whatever was
// asked.
void TSmithChart::SetAxisShown(TChartAxis axis, bool shown)
{
    if (axis == TChartAxis::Left)
        SetShowLeftAxis(shown);
    else if (axis == TChartAxis::Right)
        SetShowRightAxis(shown);
}

bool TSmithChart::AxisDataRange(TChartAxis axis, double &mn, double &mx) const
{
    if (axis == TChartAxis::X)
        return FrequencyRange(mn, mx);
    // On a circular type ValueRange is not called, so mn and mx keep what the caller put in them;
    // test the result before using them. X is answered above for every chart type.
    return !IsCircularType(FChartType) && ValueRange(ScaleOf(axis), mn, mx);
}

void TSmithChart::RescaleAxis(TChartAxis axis, double margin)
{
    // The margin counts for the vertical scales only; X is rescaled without it.
    if (axis == TChartAxis::X)
        RescaleX();
    else
        Rescale(ScaleOf(axis), margin);
}

// ---- Curves a page adds

void TSmithChart::SetCurveUnits(int Acurve, const QString &Units)
{
    if (TVectCurve *c = GetCurve(Acurve))
        c->Units = Units;
}

bool TSmithChart::OwnCurveKind(const TChartCurve &curve) const
{
    return dynamic_cast<const TVectCurve *>(&curve) != nullptr;
}

void TSmithChart::PasteCurves(const std::vector<std::unique_ptr<TChartCurve>> &curves)
{
    // The compound brackets the whole paste, so its curves count as one operation. Addcurve copies
    // each curve and makes its name unique, leaving the source list its owner; entries of another
    // kind, or null, are passed over.
    BeginCompound();
    for (const auto &c : curves)
        if (const auto *v = dynamic_cast<const TVectCurve *>(c.get()))
            Addcurve(*v);
    EndCompound();
}
