/*
 * Stores a curve's complex samples by frequency and interpolates between them. Samples live in the
 * main list, points, or in named segments that hold their own lists; in most calls that take a
 * segment number, a negative one means the main list. The sample methods go through SampleList,
 * which picks one of the two stores. Value and the frequency limits read lists as sorted by rising
 * frequency, and nothing here sorts them, so callers must add points in order.
 */
#include "charts/VectCurve.h"

#include <algorithm>

Tvectorpoint MakeVectorPoint(double Freq, const Tcomplex &Data, double Radius)
{
    return {Freq, Data, Radius};
}

TVectCurve::TVectCurve(TChartModel *Aparent, const QString &AName, const QString &units, TColor AColor)
    : TChartCurve(Aparent, AName, AColor)
{
    Units = units;
}

TVectCurve::~TVectCurve() = default;

std::unique_ptr<TVectCurve> TVectCurve::Clone() const
{
    // The null parent is only a start: Assign then copies Fparent, so the clone ends up with the
    // source's parent.
    auto c = std::make_unique<TVectCurve>(nullptr, Legend, Units, Color);
    c->Assign(*this);
    return c;
}

void TVectCurve::Assign(const TChartCurve &source)
{
    // A source of another curve type, or the curve itself, leaves everything as it was.
    const auto *s = dynamic_cast<const TVectCurve *>(&source);
    if (!s || s == this)
        return;
    points = s->points;
    Units = s->Units;
    IsCircle = s->IsCircle;
    Title = s->Title;
    RealValued = s->RealValued;
    ValueUnits = s->ValueUnits;
    Coefficient = s->Coefficient;
    Legend = s->Legend;
    Fparent = s->Fparent;
    Enabled = s->Enabled;
    Color = s->Color;
    Yshift = s->Yshift;
    Xshift = s->Xshift;
    Style = s->Style;
    FSegments = s->FSegments;
    // Cloned rather than shared, so that each curve has a spline of its own.
    if (s->Spline)
        Spline = s->Spline->Clone();
}

void TVectCurve::Clear()
{
    // Segments are kept, so SampleList turns to the first segment afterwards if that one holds
    // points.
    points.clear();
}

void TVectCurve::AddPoint(double freq, double re, double im, double radius)
{
    points.push_back({freq, Tcomplex(re, im), radius});
}

void TVectCurve::AddPoint(double freq, const Tcomplex &data, double radius)
{
    points.push_back({freq, data, radius});
}

void TVectCurve::Addcircle(double Freq, const Tcomplex &Cent, double Rad)
{
    // A circle is an ordinary point whose Data is the centre and whose radius is stored beside it.
    points.push_back({Freq, Cent, Rad});
}

Tvectorpoint TVectCurve::GetPoint(int Aindex) const
{
    if (Aindex < 0 || Aindex >= int(points.size()))
        return {};
    return points[std::size_t(Aindex)];
}

void TVectCurve::ChangePoint(int Aindex, double Freq, double re, double im)
{
    if (Aindex < 0 || Aindex >= int(points.size()))
        return;
    // The whole point is replaced, so a radius it had becomes 0.
    points[std::size_t(Aindex)] = {Freq, Tcomplex(re, im), 0};
}

void TVectCurve::InsertPoint(int Aindex, double Freq, double re, double im)
{
    // An index equal to the size is allowed here and appends.
    if (Aindex < 0 || Aindex > int(points.size()))
        return;
    points.insert(points.begin() + Aindex, Tvectorpoint{Freq, Tcomplex(re, im), 0});
}

void TVectCurve::DeletePoint(int Aindex)
{
    if (Aindex < 0 || Aindex >= int(points.size()))
        return;
    points.erase(points.begin() + Aindex);
}

int TVectCurve::PointCount(int Aseg) const
{
    // Only -1 selects the main list; other negative numbers count as a missing segment and give 0.
    return Aseg == -1 ? int(points.size()) : SegPointCount(Aseg);
}

int TVectCurve::SegPointCount(int segment) const
{
    if (segment < 0 || segment >= SegmentCount())
        return 0;
    return int(FSegments[std::size_t(segment)].Values.size());
}

void TVectCurve::NewSegment()
{
    FSegments.push_back({});
}

int TVectCurve::AddSegment(int value, const QString &Name)
{
    FSegments.push_back({value, Name, {}});
    return SegmentCount() - 1;
}

int TVectCurve::AddSegment(const QString &name)
{
    // The segment starts at the next point to be added: with 5 points present its value is 5, the
    // index that point will get.
    return AddSegment(int(points.size()), name);
}

void TVectCurve::AddSegmentPoint(int Aseg, const Tvectorpoint &Avalue)
{
    if (Aseg < 0 || Aseg >= SegmentCount())
        return;
    FSegments[std::size_t(Aseg)].Values.push_back(Avalue);
}

Tvectorpoint TVectCurve::GetSegmentPoint(int Aseg, int Aoffs) const
{
    const TvectorpointArray *L = Aseg < 0 ? &points : Aseg < SegmentCount() ? &FSegments[std::size_t(Aseg)].Values : nullptr;
    if (!L || Aoffs < 0 || Aoffs >= int(L->size()))
        return {};
    return (*L)[std::size_t(Aoffs)];
}

void TVectCurve::SetSegmentPoint(int Aseg, int Aoffs, const Tvectorpoint &Avalue)
{
    if (Aseg < 0 || Aseg >= SegmentCount() || Aoffs < 0 || Aoffs >= SegPointCount(Aseg))
        return;
    FSegments[std::size_t(Aseg)].Values[std::size_t(Aoffs)] = Avalue;
}

int TVectCurve::Findsegment(int v) const
{
    int found = -1;
    for (int i = 0; i < SegmentCount(); ++i) {
        // Stopping here relies on segments being stored by rising value. With starts 0, 10 and 20,
        // v = 12 finds segment 1; a v below the first start gives -1, and of equal starts the last
        // wins.
        if (FSegments[std::size_t(i)].value > v)
            break;
        found = i;
    }
    return found;
}

bool TVectCurve::IsSegmentPoint(int v) const
{
    return std::any_of(FSegments.begin(), FSegments.end(), [v](const TVsegment &s) { return s.value == v; });
}

QString TVectCurve::GetsegName(int v) const
{
    const int s = Findsegment(v);
    return s < 0 ? QString() : FSegments[std::size_t(s)].Name;
}

QString TVectCurve::GetsegNameEx(int v) const
{
    if (FSegments.empty())
        return {};
    // Here v is a segment number, clamped to the nearest existing one, whereas GetsegName takes a
    // point index.
    return FSegments[std::size_t(std::clamp(v, 0, SegmentCount() - 1))].Name;
}

const TvectorpointArray &TVectCurve::SampleList() const
{
    return points.empty() && !FSegments.empty() && !FSegments.front().Values.empty() ? FSegments.front().Values
                                                                                   : points;
}

TvectorpointArray &TVectCurve::SampleList()
{
    // Must choose the same list as the const overload, or an index checked through one would
    // address other data through the other. With both stores empty it gives points, so a first
    // AppendSample lands there.
    return points.empty() && !FSegments.empty() && !FSegments.front().Values.empty() ? FSegments.front().Values
                                                                                   : points;
}

TChartCurve::TSample TVectCurve::Sample(int index) const
{
    const TvectorpointArray &L = SampleList();
    if (index < 0 || index >= int(L.size()))
        return {};
    const Tvectorpoint &p = L[std::size_t(index)];
    return {p.Frequency, p.Data.r, p.Data.i};
}

void TVectCurve::SetSample(int index, const TSample &s)
{
    TvectorpointArray &L = SampleList();
    if (index >= 0 && index < int(L.size()))
        L[std::size_t(index)] = {s.x, Tcomplex(s.re, s.im), 0};
}

void TVectCurve::AppendSample(const TSample &s)
{
    SampleList().push_back({s.x, Tcomplex(s.re, s.im), 0});
}

void TVectCurve::DeleteSample(int index)
{
    TvectorpointArray &L = SampleList();
    if (index >= 0 && index < int(L.size()))
        L.erase(L.begin() + index);
}

bool TVectCurve::Hasdata() const
{
    return !points.empty() ||
           std::any_of(FSegments.begin(), FSegments.end(), [](const TVsegment &s) { return !s.Values.empty(); });
}

double TVectCurve::Minfreq() const
{
    // Once a segment exists the main list is ignored, and if all segments are empty the result is
    // 0.
    if (FSegments.empty())
        return points.empty() ? 0 : points.front().Frequency;
    bool any = false;
    double r = 0;
    for (const TVsegment &s : FSegments) {
        if (s.Values.empty())
            continue;
        // The flag makes the first non-empty segment set r; otherwise the initial 0 would win
        // against any positive frequency.
        r = any ? std::min(r, s.Values.front().Frequency) : s.Values.front().Frequency;
        any = true;
    }
    return r;
}

double TVectCurve::Maxfreq() const
{
    if (FSegments.empty())
        return points.empty() ? 0 : points.back().Frequency;
    bool any = false;
    double r = 0;
    for (const TVsegment &s : FSegments) {
        if (s.Values.empty())
            continue;
        r = any ? std::max(r, s.Values.back().Frequency) : s.Values.back().Frequency;
        any = true;
    }
    return r;
}

bool TVectCurve::DataSpan(int Aseg, double &first, double &last) const
{
    // When this returns false, first and last are left untouched, so the caller must test the
    // result before using them.
    if (Aseg >= SegmentCount())
        return false;
    const TvectorpointArray &L = Aseg < 0 ? points : FSegments[std::size_t(Aseg)].Values;
    if (L.empty())
        return false;
    first = L.front().Frequency;
    last = L.back().Frequency;
    return true;
}

Tvectorpoint TVectCurve::Value(double Freq, int Aseg) const
{
    // A fresh lookup makes the search start at the first point; callers with rising frequencies
    // save time by keeping their own.
    TLookup at;
    return Value(Freq, Aseg, at);
}

Tvectorpoint TVectCurve::Value(double Freq, int Aseg, TLookup &at) const
{
    if (!Hasdata())
        return {};
    if (Aseg >= SegmentCount())
        return {};
    const TvectorpointArray &L = Aseg < 0 ? points : FSegments[std::size_t(Aseg)].Values;
    const int n = int(L.size());
    if (n == 0)
        return {};
    // A single point is returned whatever Freq is, and keeps its own frequency.
    if (n == 1)
        return L[0];
    // The first point above Freq: the points before `from` lie at or below
    // the last frequency looked up, hence at or below Freq when it is not lower.
    std::size_t i = at.list == &L && Freq >= at.freq ? std::min(at.from, L.size()) : 0;
    while (i < L.size() && !(Freq < L[i].Frequency))
        ++i;
    // Remembers where the scan stopped. The list is recognised by address only, so a lookup must
    // not be reused after its points have changed.
    at = {&L, Freq, i};
    // Picks the pair to interpolate. With frequencies 1, 2, 3: 2.5 gives i = 2 and k = 1, the pair
    // 2 and 3; 0.5 gives k = -1, moved to the first pair; 4 gives k = 2, moved back to the last
    // pair so that k + 1 stays in the list. An exact hit, such as 3, returns the stored point with
    // its radius.
    int k = i < L.size() ? int(i) - 1 : n - 1;
    if (k == -1)
        k = 0;
    else if (Freq == L[std::size_t(k)].Frequency)
        return L[std::size_t(k)];
    else if (k == n - 1)
        k = n - 2;
    const Tvectorpoint &p1 = L[std::size_t(k)];
    const Tvectorpoint &p2 = L[std::size_t(k + 1)];
    // Magnitude and angle, the angle the short way round across 180 degrees
    // in either direction.
    Tvectorpoint r;
    r.Frequency = Freq;
    r.Data = CInterpolatePolar(p1.Data, p2.Data, Freq, p1.Frequency, p2.Frequency);
    return r;
}
