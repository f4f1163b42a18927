// The XY chart's part of the common control: its axes, and the curve
// operations a chart page asks of either kind of chart.
#include "charts/XYchart.h"

#include "charts/VectCurve.h"

namespace {

// Everything but Right, X included, maps to LeftScale, so callers must deal with X before they
// ask.
TYscale ScaleOf(TChartAxis axis) { return axis == TChartAxis::Right ? RightScale : LeftScale; }

} // namespace

// Right breaks out of the switch to the final return, which also serves as the fallback, so every
// path returns a value.
double TXYchart::AxisMin(TChartAxis axis) const
{
    switch (axis) {
    case TChartAxis::X: return Xmin();
    case TChartAxis::Left: return LYmin();
    case TChartAxis::Right: break;
    }
    return RYmin();
}

double TXYchart::AxisMax(TChartAxis axis) const
{
    switch (axis) {
    case TChartAxis::X: return Xmax();
    case TChartAxis::Left: return LYmax();
    case TChartAxis::Right: break;
    }
    return RYmax();
}

// With no fallback after the switch, a value outside the three enumerators sets nothing.
void TXYchart::SetAxisMin(TChartAxis axis, double value)
{
    switch (axis) {
    case TChartAxis::X: SetXmin(value); break;
    case TChartAxis::Left: SetLYmin(value); break;
    case TChartAxis::Right: SetRYmin(value); break;
    }
}

void TXYchart::SetAxisMax(TChartAxis axis, double value)
{
    switch (axis) {
    case TChartAxis::X: SetXmax(value); break;
    case TChartAxis::Left: SetLYmax(value); break;
    case TChartAxis::Right: SetRYmax(value); break;
    }
}

QString TXYchart::AxisTitle(TChartAxis axis) const
{
    switch (axis) {
    case TChartAxis::X: return XTitle;
    case TChartAxis::Left: return LeftTitle;
    case TChartAxis::Right: break;
    }
    return RightTitle;
}

// The nested conditional yields the chosen title member itself, not a copy, so the assignment
// changes the chart; anything but X or Left lands in the right title.
void TXYchart::SetAxisTitle(TChartAxis axis, const QString &title)
{
    (axis == TChartAxis::X ? XTitle : axis == TChartAxis::Left ? LeftTitle : RightTitle) = title;
}

QString TXYchart::AxisUnits(TChartAxis axis) const
{
    switch (axis) {
    case TChartAxis::X: return XUnits;
    case TChartAxis::Left: return LeftUnits;
    case TChartAxis::Right: break;
    }
    return RightUnits;
}

void TXYchart::SetAxisUnits(TChartAxis axis, const QString &units)
{
    (axis == TChartAxis::X ? XUnits : axis == TChartAxis::Left ? LeftUnits : RightUnits) = units;
}

bool TXYchart::AxisShown(TChartAxis axis) const { return axis == TChartAxis::X || ScaleShown(ScaleOf(axis)); }

void TXYchart::SetAxisShown(TChartAxis axis, bool shown)
{
    // X counts as shown whatever the options say, so a request to hide it is ignored.
    if (axis == TChartAxis::X)
        return;
    // Edits a copy of the whole set and hands it back through SetShowOptions, so the other options
    // keep their state.
    TShowoptions o = ShowOptions();
    const TSoptions option = axis == TChartAxis::Right ? SOraxis : SOlaxis;
    if (shown)
        o.include(option);
    else
        o.exclude(option);
    SetShowOptions(o);
}

// The margin applies to the left and right scales only; for X it is ignored.
void TXYchart::RescaleAxis(TChartAxis axis, double margin)
{
    if (axis == TChartAxis::X)
        RescaleX();
    else
        Rescale(ScaleOf(axis), margin);
}

bool TXYchart::AxisFixed(TChartAxis axis) const { return axis != TChartAxis::X && ScaleFixed(ScaleOf(axis)); }

bool TXYchart::AxisDataRange(TChartAxis axis, double &mn, double &mx) const
{
    if (axis != TChartAxis::X)
        return CurveValueRange(ScaleOf(axis), mn, mx);
    // Without curves mn and mx stay untouched, so callers must test the result before using them.
    if (CurveCount() == 0)
        return false;
    GetMinMaxXvalues(mn, mx);
    return true;
}

// Left and right share one logarithmic setting, so both give the same answer.
bool TXYchart::AxisLogScale(TChartAxis axis) const { return axis == TChartAxis::X ? XLogScale() : YLogScale(); }

// ---- Curves a page adds

int TXYchart::AddPageCurve(const QString &Name, const QString &Units, std::optional<TColor> Color)
{
    const int k = Color ? Addcurve(Name, *Color, LeftScale) : Addcurve(Name, LeftScale);
    Getcurve(k)->Units = Units;
    return k;
}

void TXYchart::SetCurveUnits(int Acurve, const QString &Units)
{
    // An index for which Getcurve gives null is ignored.
    if (Tcurve *c = Getcurve(Acurve))
        c->Yunits = Units;
}

bool TXYchart::OwnCurveKind(const TChartCurve &curve) const { return dynamic_cast<const Tcurve *>(&curve) != nullptr; }

// The curves are only read and stay owned by the caller's vector; null entries and other kinds
// fail both casts and are skipped.
void TXYchart::PasteCurves(const std::vector<std::unique_ptr<TChartCurve>> &curves)
{
    // Kept so that a caller who had updates switched off finds them still off afterwards.
    const bool autoUpdate = AutoUpdate;
    AutoUpdate = false;
    BeginCompound();
    for (const auto &c : curves) {
        if (const auto *x = dynamic_cast<const Tcurve *>(c.get())) {
            Addcurve(*x);
        } else if (const auto *v = dynamic_cast<const TVectCurve *>(c.get())) {
            // A Smith curve arrives as its dB magnitude against frequency.
            const int k = Addcurve(v->Legend, LeftScale);
            // Only the legend and the points carry over from this kind; its frequency becomes x.
            for (const Tvectorpoint &p : v->points)
                Addpoint(k, p.Frequency, CdB(p.Data));
        }
    }
    // The compound closes while AutoUpdate is still off; the caller's setting returns last.
    EndCompound();
    AutoUpdate = autoUpdate;
}
