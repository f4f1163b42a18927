/*
 * Finds the X value a point marker stands at, puts markers back on the nearest point after a
 * curve's data change, and copies the markers of both chart kinds. ListOf maps a marker's curve
 * and segment to one point list, which MarkerFrequency reads and MoveMarkerTo searches.
 * TKeptMarkers joins the two: its constructor notes the values before the points change, and
 * Restore applies them afterwards.
 */
#include "charts/ChartMarker.h"

#include "charts/ChartModel.h"
#include "charts/Curve.h"
#include "charts/VectCurve.h"
#include "ui/MessagePane.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

void TChartMarker::AssignCommon(const TChartMarker &Amarker)
{
    Curve = Amarker.Curve;
    Segment = Amarker.Segment;
    Findex = Amarker.Findex;
    xpos = Amarker.xpos;
    ypos = Amarker.ypos;
    Height = Amarker.Height;
    Width = Amarker.Width;
    BoxLeft = Amarker.BoxLeft;
    BoxTop = Amarker.BoxTop;
    WishedLeft = Amarker.WishedLeft;
    WishedTop = Amarker.WishedTop;
    IsDelta = Amarker.IsDelta;
    ShowCurve = Amarker.ShowCurve;
    Freq = Amarker.Freq;
    Parentchart = Amarker.Parentchart;
}

namespace {

// The list a point marker's index counts in, as each chart reads it: an XY
// curve's segment (held to the segments there are) or its main points, a
// Smith curve's segment or its main points.
struct TMarkerList {
    const Tfpointarray *xy = nullptr;
    const TVectCurve *smith = nullptr;
    int seg = -1;
    int Count() const { return xy ? int(xy->size()) : smith ? smith->PointCount(seg) : 0; }
    double X(int i) const
    {
        return xy ? (*xy)[std::size_t(i)].x : smith->GetSegmentPoint(seg, i).Frequency;
    }
};

// An XY segment is clamped, so segment 5 of 3 reads segment 2. A Smith segment past the last one,
// or a marker without a curve, gives an empty list whose Count() is 0.
TMarkerList ListOf(const TChartMarker &marker)
{
    TMarkerList list;
    if (const auto *c = dynamic_cast<const Tcurve *>(marker.Curve)) {
        if (c->SegmentCount() == 0)
            list.xy = &c->Points.Points();
        else
            list.xy = c->SegData(std::clamp(marker.Segment, 0, c->SegmentCount() - 1));
    } else if (const auto *v = dynamic_cast<const TVectCurve *>(marker.Curve)) {
        list.seg = marker.Segment < 0 ? -1 : marker.Segment;
        if (list.seg < v->SegmentCount())
            list.smith = v;
    }
    return list;
}

} // namespace

double MarkerFrequency(const TChartMarker &marker)
{
    if (marker.Findex == -1)
        return marker.Freq;
    const TMarkerList list = ListOf(marker);
    return marker.Findex >= 0 && marker.Findex < list.Count() ? list.X(marker.Findex) : 0;
}

bool MoveMarkerTo(TChartMarker &marker, double x)
{
    if (marker.Findex == -1)
        return true;
    const TMarkerList list = ListOf(marker);
    const int n = list.Count();
    if (n == 0)
        return false;
    double lo = list.X(0), hi = lo;
    int nearest = 0;
    // The whole list is scanned, so the X values need not be sorted. A tie keeps the earlier
    // index: with 1, 2, 4 and x = 3 the point at 2 wins.
    for (int i = 0; i < n; ++i) {
        const double xi = list.X(i);
        lo = std::min(lo, xi);
        hi = std::max(hi, xi);
        if (std::fabs(xi - x) < std::fabs(list.X(nearest) - x))
            nearest = i;
    }
    const double slack = 1e-6 * (hi - lo);
    // The negated form also refuses a NaN x. For values from 1 to 3 the slack is 2e-6.
    if (!(x >= lo - slack && x <= hi + slack))
        return false;
    marker.Findex = nearest;
    return true;
}

TKeptMarkers::TKeptMarkers(TChartModel &chart, const TChartCurve *curve) : FChart(chart), FCurve(curve)
{
    for (int i = 0; curve && i < chart.MarkerCount(); ++i) {
        TChartMarker *m = chart.MarkerItem(i);
        if (m->Curve == curve && m->Findex >= 0)
            FKept.emplace_back(m, MarkerFrequency(*m));
    }
}

void TKeptMarkers::Restore(const QString &xunits)
{
    // IndexOfCurve compares addresses only, so it has to come before Hasdata, which needs a curve
    // that still exists. This return leaves FKept filled, so a later Restore can still use it.
    if (FKept.empty() || FChart.IndexOfCurve(FCurve) < 0 || !FCurve->Hasdata())
        return;
    for (const auto &[marker, freq] : FKept) {
        if (MoveMarkerTo(*marker, freq))
            continue;
        for (int i = 0; i < FChart.MarkerCount(); ++i)
            if (FChart.MarkerItem(i) == marker) {
                // No undo step is recorded. The marker pointer dangles from here on, so the
                // message is built from the saved frequency.
                FChart.FreeMarker(i);
                break;
            }
        const QString at = QLocale().toString(freq, 'g', 6) + " " + xunits;
        AddMessageLine("The marker at " + at + " on " + FCurve->Legend +
                       " is removed: the curve no longer reaches " + at);
    }
    FKept.clear();
}

namespace XYchart {
void Tmarker::Assign(const TChartMarker &Amarker)
{
    if (dynamic_cast<const Tmarker *>(&Amarker))
        AssignCommon(Amarker);
}

std::unique_ptr<Tmarker> Tmarker::clone() const
{
    auto m = std::make_unique<Tmarker>();
    // The copy points at the same curve; fields that AssignCommon skips keep their defaults.
    m->Assign(*this);
    return m;
}

Tcurve *Tmarker::XYCurve() const
{
    // The cast is unchecked: Curve must be null or a Tcurve.
    return static_cast<Tcurve *>(Curve);
}
} // namespace XYchart

namespace Vectorchart {
Tmarker::Tmarker(TChartModel *Aparent)
{
    Parentchart = Aparent;
    Segment = -1;
}

void Tmarker::Assign(const TChartMarker &Amarker)
{
    const auto *s = dynamic_cast<const Tmarker *>(&Amarker);
    if (!s)
        return;
    AssignCommon(*s);
    Number = s->Number;
    angle = s->angle;
    Ri = s->Ri;
    Ro = s->Ro;
    Ci = s->Ci;
    Co = s->Co;
    lxpos = s->lxpos;
    lypos = s->lypos;
    charttype = s->charttype;
}

std::unique_ptr<Tmarker> Tmarker::Clone() const
{
    auto m = std::make_unique<Tmarker>(Parentchart);
    m->Assign(*this);
    return m;
}

TVectCurve *Tmarker::VectCurve() const
{
    // Unchecked as well: a Curve that is set must be a TVectCurve.
    return static_cast<TVectCurve *>(Curve);
}
} // namespace Vectorchart
