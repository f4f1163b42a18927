/*
 * Holds the data of one curve in two stores: the list Points and the separate Segments. Reads by
 * index switch to segment 0 as soon as a segment exists, while adding, inserting, changing and
 * deleting points work on Points alone. The segment methods go through SegData, whose null for a
 * bad number they turn into zeros or no action. Copying for undo is split in two: Assign takes
 * over the data but drops the limit, and Restore wraps it to keep the limit.
 */
#include "charts/Curve.h"

#include "ui/ChartColors.h"

#include <algorithm>

Tcurve::Tcurve(TChartModel *Aparent, const QString &AName, TColor AColor, TYscale Ascale)
    : TChartCurve(Aparent, AName, AColor), YScale(Ascale)
{
}

Tcurve::Tcurve(TChartModel *Aparent, const QString &Aname) : Tcurve(Aparent, Aname, clRed, LeftScale) {}

Tcurve::~Tcurve()
{
    Clear();
}

std::unique_ptr<Tcurve> Tcurve::Clone() const
{
    auto c = std::make_unique<Tcurve>(Fparent, Legend);
    c->Assign(*this);
    return c;
}

void Tcurve::Assign(const TChartCurve &source)
{
    // A curve of another kind casts to null and leaves this one unchanged, as does assigning a
    // curve to itself.
    const auto *s = dynamic_cast<const Tcurve *>(&source);
    if (!s || s == this)
        return;
    Segments = s->Segments;
    Goals = s->Goals;
    Style = s->Style;
    MarkerType = s->MarkerType;
    Units = s->Units;
    Yunits = s->Yunits;
    OwnUnits = s->OwnUnits;
    Bounds = s->Bounds;
    Points.Assign(&s->Points);
    Fparent = s->Fparent;
    Linewidth = s->Linewidth;
    Legend = s->Legend;
    Enabled = s->Enabled;
    Color = s->Color;
    YScale = s->YScale;
    XScale = s->XScale;
    FitLow = s->FitLow;
    FitHigh = s->FitHigh;
    // The limit belongs to the curve it was set on, so a copy starts without one.
    Limit = nullptr;
}

void Tcurve::Restore(const TChartCurve &state)
{
    // Undo writes an old state into the same live curve, whose limit must survive the reset in
    // Assign.
    TXYlimit *keep = Limit;
    Assign(state);
    Limit = keep;
}

void Tcurve::Clear()
{
    Points.Clear();
    Segments.clear();
}

int Tcurve::PointCount() const
{
    // Counts segment 0 alone: segments of 5 and 3 points give 5.
    return Segments.empty() ? Points.count() : int(Segments[0].data.size());
}

void Tcurve::AddPoint(double X, double Y)
{
    Points.Add(X, Y);
}

void Tcurve::InsertPoint(int Aindex, double X, double Y)
{
    if (Aindex < 0)
        return;
    Points.insert(Aindex, X, Y);
}

void Tcurve::DeletePoint(int Aindex)
{
    Points.Delete(Aindex);
}

void Tcurve::ChangePoint(int Aindex, double X, double Y)
{
    Points.ChangePoint(Aindex, X, Y);
}

void Tcurve::GetPoint(int Aindex, double &X, double &Y) const
{
    // Reads Points even when there are segments, unlike the overload that returns a point.
    if (Points.count() == 0) {
        X = 0;
        Y = 0;
        return;
    }
    const Tfpoint p = Points.get(Aindex);
    X = p.x;
    Y = p.y;
}

Tfpoint Tcurve::GetPoint(int Aindex) const
{
    const Tfpointarray &list = Segments.empty() ? Points.Flist : Segments[0].data;
    // An index outside the list gives a point of zeros, not the nearest one.
    if (Aindex < 0 || Aindex >= int(list.size()))
        return {};
    return list[std::size_t(Aindex)];
}

const Tfpointarray *Tcurve::SegData(int Segment) const
{
    if (Segment < 0 || Segment >= SegmentCount())
        return nullptr;
    return &Segments[std::size_t(Segment)].data;
}

int Tcurve::SegPointCount(int segment) const
{
    if (!SegData(segment))
        return 0;
    return int(Segments[std::size_t(segment)].data.size());
}

Tfpoint Tcurve::GetSegPoint(int Segment, int Index) const
{
    const Tfpointarray *d = SegData(Segment);
    if (!d || d->empty())
        return {};
    // Clamped to the ends: in a segment of 5 points, Index 7 gives the point at 4 and -1 the one
    // at 0.
    return (*d)[std::size_t(std::clamp(Index, 0, int(d->size()) - 1))];
}

double Tcurve::GetSegPoint(int Segment, double Xval) const
{
    const Tfpointarray *d = SegData(Segment);
    if (!d)
        return 0;
    for (const Tfpoint &p : *d)
        if (p.x <= Xval)
            return p.y;
    return 0;
}

void Tcurve::SetSegPoint(int Segment, double Xval, double Yval)
{
    if (!SegData(Segment))
        return;
    for (Tfpoint &p : Segments[std::size_t(Segment)].data) {
        if (p.x <= Xval) {
            p.y = Yval;
            return;
        }
    }
}

void Tcurve::SetSegPoint(int Segment, int index, double Xval, double Yval)
{
    const Tfpointarray *d = SegData(Segment);
    // Writing does not clamp as reading does, so a stray index cannot overwrite an end point.
    if (!d || index < 0 || index >= int(d->size()))
        return;
    Segments[std::size_t(Segment)].data[std::size_t(index)] = {Xval, Yval};
}

double Tcurve::GetSegValue(int Segment, double Xval) const
{
    const Tfpointarray *d = SegData(Segment);
    if (!d || d->empty())
        return 0;
    // Gives a value between the stored points, where GetSegPoint returns a stored one.
    return InterpolatePoints(*d, Xval);
}

bool Tcurve::Hasdata() const
{
    return Points.count() > 0 || std::any_of(Segments.begin(), Segments.end(),
                                             [](const Tsegment &s) { return !s.data.empty(); });
}

TChartCurve::TSample Tcurve::Sample(int index) const
{
    // Follows GetPoint, so samples come from segment 0 once segments exist. An XY point has no
    // third value, hence the 0.
    const Tfpoint p = GetPoint(index);
    return {p.x, p.y, 0};
}

double Tcurve::GetValue(double x) const
{
    return Points.Value(x);
}

bool Tcurve::DataSpan(int Segment, double &first, double &last) const
{
    // A negative Segment selects Points. The results are the x of the first and last point in list
    // order, and they stay untouched when false is returned.
    const Tfpointarray *d = Segment < 0 ? &Points.Points() : SegData(Segment);
    if (!d || d->empty())
        return false;
    first = d->front().x;
    last = d->back().x;
    return true;
}

double Tcurve::MinFreq(int Seg) const
{
    if (Segments.empty())
        return Points.MinXvalue();
    if (Seg >= 0) {
        // A number past the end means the last segment: with 3 segments, Seg 9 reads segment 2.
        // Taking the front as the lowest x relies on points stored by rising x.
        const Tfpointarray &d = Segments[std::size_t(std::min(Seg, SegmentCount() - 1))].data;
        return d.empty() ? 0 : d.front().x;
    }
    double r = Segments[0].data.empty() ? 0 : Segments[0].data.front().x;
    for (const Tsegment &s : Segments)
        if (!s.data.empty())
            r = std::min(r, s.data.front().x);
    return r;
}

double Tcurve::MaxFreq(int Seg) const
{
    if (Segments.empty())
        return Points.MaxXvalue();
    if (Seg >= 0) {
        // The same clamping as in MinFreq, with the last point taken as the highest x.
        const Tfpointarray &d = Segments[std::size_t(std::min(Seg, SegmentCount() - 1))].data;
        return d.empty() ? 0 : d.back().x;
    }
    // A negative Seg spans the segments: ends at 20, 50 and 40 give 50. Empty ones are passed over
    // in the loop, as they have no last point to read.
    double r = Segments[0].data.empty() ? 0 : Segments[0].data.back().x;
    for (const Tsegment &s : Segments)
        if (!s.data.empty())
            r = std::max(r, s.data.back().x);
    return r;
}
