/*
 * Searches curves for peaks and minima and edits curves in bulk on the XY and Smith charts. Both
 * searches go through one template that takes the value and the range test as callables, so the
 * chart types differ just in how a point is read; the find commands turn the resulting index into
 * a marker. Exploding a curve and adding points run between BeginCompound and EndCompound, so that
 * one undo takes back the whole change.
 */
#include "chartpages/ChartCommands.h"

#include "charts/SmithChart.h"
#include "charts/XYchart.h"

#include <algorithm>

namespace {

// The first of the values in range that beats all before it; 0 when none is
// in range, -1 for no values.
template <typename Value, typename InRange>
int Extreme(int n, bool peak, Value value, InRange inRange)
{
    if (n <= 0)
        return -1;
    // best stays -1 until a point in range turns up, so bestValue is not compared before it holds
    // a real value. Values 3, 7, 7 with peak set give index 1, as the later 7 does not beat the
    // first.
    int best = -1;
    double bestValue = 0;
    for (int i = 0; i < n; ++i) {
        if (!inRange(i))
            continue;
        const double v = value(i);
        if (best < 0 || (peak ? v > bestValue : v < bestValue)) {
            best = i;
            bestValue = v;
        }
    }
    return std::max(best, 0);
}

// Takes the limits in either order and includes both ends, so a reversed X scale works too.
bool Within(double x, double a, double b) { return x >= std::min(a, b) && x <= std::max(a, b); }

} // namespace

int XYExtremeIndex(const TXYchart &chart, int curve, bool peak)
{
    const Tcurve *c = chart.Getcurve(curve);
    if (!c)
        return -1;
    const Tfpointarray &pts = c->Points.Points();
    return Extreme(
        int(pts.size()), peak, [&](int i) { return pts[std::size_t(i)].y; },
        [&](int i) { return Within(pts[std::size_t(i)].x, chart.Xmin(), chart.Xmax()); });
}

int SmithExtremeIndex(const TSmithChart &chart, int curve, int seg, bool peak)
{
    const TVectCurve *c = chart.GetCurve(curve);
    if (!c)
        return -1;
    return Extreme(
        c->PointCount(seg), peak, [&](int i) { return chart.CurveValue(*c, c->GetSegmentPoint(seg, i).Data); },
        [&](int i) { return Within(c->GetSegmentPoint(seg, i).Frequency, chart.Xmin(), chart.Xmax()); });
}

void XYPeakFind(TXYchart &chart, int curve, bool peak)
{
    const int i = XYExtremeIndex(chart, curve, peak);
    if (i < 0)
        return;
    chart.AddMarker(curve, i, -1, false);
    chart.Repaint();
}

void SmithPeakFind(TSmithChart &chart, int curve, int seg, bool peak)
{
    const int i = SmithExtremeIndex(chart, curve, seg, peak);
    if (i < 0)
        return;
    chart.AddMarker(curve, seg, i, false);
    chart.Repaint();
}

void ThickenLine(TChartCurve &curve) { ++curve.Linewidth; }

void ThinLine(TChartCurve &curve) { curve.Linewidth = std::max(1, curve.Linewidth - 1); }

void ExplodeCurve(TXYchart &chart, int curve)
{
    Tcurve *c = chart.Getcurve(curve);
    if (!c || c->SegmentCount() == 0)
        return;
    const bool autoUpdate = chart.AutoUpdate;
    chart.AutoUpdate = false;
    chart.BeginCompound();
    // The loop runs over a copy, so curves added to the chart cannot disturb the list being
    // walked.
    const std::vector<Tsegment> segments = c->Segments;
    const TYscale scale = c->YScale;
    for (const Tsegment &s : segments) {
        const int k = chart.Addcurve(s.Name, scale);
        for (const Tfpoint &p : s.data)
            chart.Addpoint(k, p.x, p.y);
    }
    chart.DeleteCurve(c);
    chart.EndCompound();
    chart.AutoUpdate = autoUpdate;
    chart.Repaint();
}

void AddNewPoint(TSmithChart &chart)
{
    const TVectCurve *first = chart.GetCurve(0);
    if (!first || first->points.empty())
        return;
    // Taken before the loop, because the first pass lengthens curve 0 itself. With n = 5, a curve
    // of 8 points gets a copy of its index 4 placed after index 7.
    const std::size_t n = first->points.size();
    chart.BeginCompound();
    for (int k = 0; k < chart.CurveCount(); ++k) {
        TVectCurve *c = chart.GetCurve(k);
        // A curve shorter than the first has no point n - 1 to copy.
        if (c->points.size() < n)
            continue;
        c->BeginUpdate();
        c->points.push_back(c->points[n - 1]);
    }
    chart.EndCompound();
    chart.SetDataChanged();
}

void ToggleCurves(TChartModel &chart)
{
    // A current curve that is also selected is left to the loop below; switched in both places it
    // would end up as it began.
    if (TChartCurve *current = chart.SelectedCurveBase(); current && !current->Selected)
        chart.EnableCurve(chart.IndexOfCurve(current), !current->Enabled);
    for (int k = 0; k < chart.CurveCount(); ++k)
        if (chart.CurveAt(k)->Selected)
            chart.EnableCurve(k, !chart.CurveAt(k)->Enabled);
    chart.Repaint();
}
