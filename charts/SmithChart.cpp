/*
 * Keeps the state of a chart of vector curves: its type, scale limits, zoom and pan, titles, fonts
 * and points. Many setters store a value and then mark the data changed, ask for a repaint, or
 * both; a good part of the repaints depend on AutoUpdate. A new scale limit goes through
 * LimitChanged, which with AutoUpdate also resets zoom and pan. Rectangular chart types have their
 * own Y limits in Scales, saved and reloaded by SetChartType. Rescale and RescaleX work from the
 * data instead, turning the range of the enabled curves into limits. Conversion between values and
 * pixels is left to Map.
 */
#include "charts/SmithChart.h"

#include "charts/CurveQuantity.h"
#include "charts/XYscaleEngine.h"

#include "charts/ChartText.h"
#include "ui/AppCursors.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <limits>

TSmithChart::TSmithChart(QWidget *AOwner)
    : TChartControl(AOwner, Qt::ClickFocus)
{
    AutoUpdate = true;
    InstallAltTool();
    FTitleFont = ChartFont(QStringLiteral("Arial"), 12);
    FTitleFont.setBold(true);
    FAnnotFont = ChartFont(QStringLiteral("Arial"), 10);
    FMarkerFont = ChartFont(QStringLiteral("Arial"), 8);
    FXTitleFont = ChartFont(QStringLiteral("Arial"), 10);
    FYTitleFont = ChartFont(QStringLiteral("Arial"), 10);
}

TSmithChart::~TSmithChart() = default;

void TSmithChart::RepaintIfAuto()
{
    if (AutoUpdate)
        Repaint();
}

void TSmithChart::LimitChanged()
{
    // Initgraph centres the pans on the limits, so with AutoUpdate on, a new limit also drops the
    // user's zoom and pan. With it off the view keeps them until Initgraph is called.
    SetDataChanged();
    if (AutoUpdate)
        Initgraph();
}

// ---- Chart type and scale limits

void TSmithChart::SetChartType(Tcharttype Value)
{
    // Must come before FChartType changes, since that is the key of the entry. The left limits are
    // saved as viewed, with zoom and pan worked in, the right ones as they were set.
    if (IsRectangularType(FChartType))
        Scales[FChartType] = {LYmax(), LYmin(), FYRmax, FYRmin};
    // Set before the limits are reloaded: the setters below write to the Scales entry of
    // FChartType and would otherwise overwrite the limits of the type being left.
    FChartType = Value;
    Map.ChartType = Value;
    if (IsRectangularType(Value)) {
        const Tscaleval s = Scales[Value];
        SetLYmax(s.Smax);
        SetLYmin(s.Smin);
        SetRYmin(s.Rmin);
        SetRYmax(s.Rmax);
    }
    Freeze = false;
    // The selected marker stays in the type it was placed in: Delete in
    // another type takes off nothing unseen.
    SelectedMarker = -1;
    // Called whatever AutoUpdate says, so a change of type starts with zoom and pan reset.
    Initgraph();
}

// Writes the limit to the field behind the view and to the current type's entry in Scales, so that
// the two agree. The other three Y setters do the same.
void TSmithChart::SetLYmin(double Value)
{
    Fymin = Value;
    Scales[FChartType].Smin = Value;
    LimitChanged();
}

void TSmithChart::SetLYmax(double Value)
{
    Fymax = Value;
    Scales[FChartType].Smax = Value;
    LimitChanged();
}

void TSmithChart::SetRYmin(double Value)
{
    FYRmin = Value;
    Scales[FChartType].Rmin = Value;
    LimitChanged();
}

void TSmithChart::SetRYmax(double Value)
{
    FYRmax = Value;
    Scales[FChartType].Rmax = Value;
    LimitChanged();
}

// The frequency limits are held once and not per chart type, so SetChartType leaves them as they
// are.
void TSmithChart::SetXmin(double Value)
{
    FXmin = Value;
    LimitChanged();
}

void TSmithChart::SetXmax(double Value)
{
    FXmax = Value;
    LimitChanged();
}

void TSmithChart::SetPolarscale(double Value)
{
    FPolarscale = Value;
    SetDataChanged();
}

void TSmithChart::UpdateScales()
{
    Scales[FChartType] = {LYmax(), LYmin(), FYRmax, FYRmin};
}

// A temporary map applies zoom and pan to the limits, so the result is the lower end of the left
// scale as viewed, which can differ from Fymin. Map itself is not touched. LYmax does the same for
// the upper end.
double TSmithChart::LYmin() const
{
    TSmithMap view;
    view.SetYRanges(Fymin, Fymax, FYZoom, LYpan, FYRmin, FYRmax, FYRZoom, LYRpan);
    return view.Ymin;
}

double TSmithChart::LYmax() const
{
    TSmithMap view;
    view.SetYRanges(Fymin, Fymax, FYZoom, LYpan, FYRmin, FYRmax, FYRZoom, LYRpan);
    return view.Ymax;
}

void TSmithChart::Initgraph()
{
    FXpan = 0;
    FYpan = 0;
    // The pans hold the middle of the limits: Fymin -40 and Fymax 10 give LYpan -15. They go stale
    // when a limit changes, so this has to run after the limits are in place.
    LXpan = (FXmax + FXmin) / 2;
    LYpan = (Fymax + Fymin) / 2;
    LYRpan = (FYRmax + FYRmin) / 2;
    FZoom = 100;
    HoldXPan = 0;
    HoldYPan = 0;
    HoldZoom = 100;
    FYZoom = 100;
    FYRZoom = 100;
}

// ---- Settings with effects

void TSmithChart::SetTitle(const QString &Value)
{
    FTitle = Value;
    SetDataChanged();
}

void TSmithChart::SetLeftTitle(const QString &Value)
{
    FLeftTitle = Value;
    SetDataChanged();
}

void TSmithChart::SetRightTitle(const QString &Value)
{
    FRightTitle = Value;
    SetDataChanged();
}

void TSmithChart::SetXTitle(const QString &Value)
{
    FXTitle = Value;
    SetDataChanged();
}

void TSmithChart::SetTitleFont(const QFont &Value)
{
    FTitleFont = Value;
    SetDataChanged();
    RepaintIfAuto();
}

void TSmithChart::SetAnnotationFont(const QFont &Value)
{
    FAnnotFont = Value;
    SetDataChanged();
    RepaintIfAuto();
}

void TSmithChart::SetMarkerFont(const QFont &Value)
{
    FMarkerFont = Value;
    SetDataChanged();
    RepaintIfAuto();
}

void TSmithChart::SetXTitleFont(const QFont &Value)
{
    FXTitleFont = Value;
    RepaintIfAuto();
}

void TSmithChart::SetYTitleFont(const QFont &Value)
{
    FYTitleFont = Value;
    RepaintIfAuto();
}

void TSmithChart::SetZoom(double Value)
{
    FZoom = Value;
    RepaintIfAuto();
}

void TSmithChart::SetDetail(int Value)
{
    // A value out of range is held to the nearest end, not refused.
    FDetail = std::clamp(Value, 0, MaxDetail);
    Repaint();
}

void TSmithChart::SetMargin(double Value)
{
    // The margin is a percentage of the width and is used on all four sides: 5 on a chart 800
    // pixels wide gives 40 pixels. A value outside 0 .. 50, or 50 itself, keeps the old
    // percentage, but the pixel margins are still worked out again for the present width.
    if (Value >= 0 && Value < 50)
        FMargin = Value;
    const int m = NearestInt(width() * FMargin / 100);
    LeftMargin = m;
    RightMargin = m;
    TopMargin = m;
    BottomMargin = m;
    RepaintIfAuto();
}

void TSmithChart::SetShowmarkers(bool Value)
{
    FShowmarkers = Value;
    SetDataChanged();
    RepaintIfAuto();
}

void TSmithChart::SetShowLeftAxis(bool Value)
{
    FShowLeftAxis = Value;
    RepaintIfAuto();
}

void TSmithChart::SetShowRightAxis(bool Value)
{
    FShowRightAxis = Value;
    RepaintIfAuto();
}

void TSmithChart::SetColouredTraces(bool Value)
{
    FColouredTraces = Value;
    RepaintIfAuto();
}

void TSmithChart::SetNormalisedMarkers(bool Value)
{
    FNormalisedMarkers = Value;
    RepaintIfAuto();
}

void TSmithChart::SetBWmarkers(bool Value)
{
    FBWmarkers = Value;
    RepaintIfAuto();
}

void TSmithChart::SetOrigin(const Tcomplex &Value)
{
    FOrigin = Value;
    Repaint();
}

// ---- Points

void TSmithChart::Addpoint(int Aindex, double Freq, double re, double im)
{
    TVectCurve *c = GetCurve(Aindex);
    if (!c)
        return;
    c->AddPoint(Freq, re, im, 0);
    SetDataChanged();
}

void TSmithChart::Addpoint(int Aindex, const Tvectorpoint &S)
{
    Addpoint(Aindex, S.Frequency, S.Data.r, S.Data.i);
}

void TSmithChart::Addpoint(int Aindex, double Freq, const Tcomplex &S)
{
    Addpoint(Aindex, Freq, S.r, S.i);
}

void TSmithChart::AddSegPoint(int Acrv, int Aseg, double Freq, const Tcomplex &S)
{
    if (TVectCurve *c = GetCurve(Acrv))
        c->AddSegmentPoint(Aseg, MakeVectorPoint(Freq, S, 0));
}

Tvectorpoint TSmithChart::GetPoint(int AIndex, int APosition) const
{
    const TVectCurve *c = GetCurve(AIndex);
    // An unknown curve gives a default point, not an error, so a caller cannot tell the two apart
    // from the result alone.
    return c ? c->GetPoint(APosition) : Tvectorpoint();
}

Tvectorpoint TSmithChart::GetPoint(int ACrv, int Aseg, int APosition) const
{
    const TVectCurve *c = GetCurve(ACrv);
    // Any negative segment number is counted as -1. A position outside the count gives a default
    // point.
    if (!c || APosition < 0 || APosition >= c->PointCount(Aseg < 0 ? -1 : Aseg))
        return Tvectorpoint();
    return c->GetSegmentPoint(Aseg, APosition);
}

Tcomplex TSmithChart::GetPointData(int AIndex, int APosition) const
{
    return GetPoint(AIndex, APosition).Data;
}

void TSmithChart::ChangePoint(int AIndex, int APosition, double Freq, double re, double im)
{
    TVectCurve *c = GetCurve(AIndex);
    if (!c)
        return;
    c->ChangePoint(APosition, Freq, re, im);
    SetDataChanged();
}

void TSmithChart::ChangePoint(int AIndex, int APosition, double Freq, const Tcomplex &s)
{
    ChangePoint(AIndex, APosition, Freq, s.r, s.i);
}

void TSmithChart::InsertPoint(int, int Aindex)
{
    // The point goes into each curve that has one at Aindex, whatever curve the first argument
    // names.
    for (int k = 0; k < CurveCount(); ++k) {
        TVectCurve *c = GetCurve(k);
        // A curve without a point at Aindex has nothing to interpolate from.
        if (Aindex < 0 || Aindex >= c->PointCount(-1))
            continue;
        // The new point lies midway between its neighbours: between 10 and 20 it gets 15. Before
        // the first point 0 serves as the lower neighbour, so a first point at 10 gives 5. The
        // value is read from the curve before the insertion changes it.
        const double f1 = Aindex == 0 ? 0 : c->GetPoint(Aindex - 1).Frequency;
        const double f2 = c->GetPoint(Aindex).Frequency;
        const Tvectorpoint p = c->Value(f2 + (f1 - f2) / 2, -1);
        c->InsertPoint(Aindex, p.Frequency, p.Data.r, p.Data.i);
    }
    SetDataChanged();
}

void TSmithChart::DeletePoint(int Acurve, int Aindex)
{
    if (TVectCurve *c = GetCurve(Acurve))
        c->DeletePoint(Aindex);
    SetDataChanged();
}

// ---- Curves

int TSmithChart::FindScurve(int r, int c) const
{
    // For ports 2 and 1 the legend must be exactly "S21" or contain "[2,1]" somewhere. The first
    // match in curve order wins; -1 means none.
    const QString plain = QStringLiteral("S%1%2").arg(r).arg(c);
    const QString bracket = QStringLiteral("[%1,%2]").arg(r).arg(c);
    for (int k = 0; k < CurveCount(); ++k) {
        const TVectCurve &curve = *GetCurve(k);
        // A quantity of the same ports measured on the page ("amp.GD[2,1]") is no S-parameter.
        if ((curve.Legend == plain || curve.Legend.contains(bracket)) && TakesCurve(curve, TCurveNeed::Coefficient))
            return k;
    }
    return -1;
}

bool TSmithChart::ClearGraph()
{
    ClearRefPlane();
    // With no curves the titles, units and polar scale stay; the reference plane has been cleared
    // by then.
    if (CurveCount() == 0)
        return true;
    Freeze = false;
    ShowStabCircles = false;
    // Markers go first: they point at the curves.
    Clearmarkerlist();
    // The undo buffer is told of each curve by its address, so this must be done before the list
    // lets the curves go.
    for (auto &c : FCurveList)
        UndoBuffer()->ItemFreed(c.get());
    FCurveList.clear();
    FTitle.clear();
    Comments.clear();
    FLeftTitle.clear();
    FRightTitle.clear();
    FXTitle.clear();
    LeftUnits.clear();
    RightUnits.clear();
    FPolarscale = 1;
    return true;
}

void TSmithChart::SetCurveShift(int Index, double X, double Y)
{
    if (TVectCurve *c = GetCurve(Index)) {
        c->Xshift = X;
        c->Yshift = Y;
    }
}

// Finds the smallest and largest value drawn against one scale, over the enabled curves. When it
// returns false, lo and hi are as the caller left them.
bool TSmithChart::ValueRange(Tscale scale, double &lo, double &hi) const
{
    bool any = false;
    auto take = [&](const TVectCurve &c, const Tvectorpoint &p) {
        // An open's resistance (the largest finite value) is drawn off the
        // scale's top, not fitted.
        const double v = CurveValue(c, p.Data);
        // The negated test skips NaN as well as infinities and the largest finite value.
        if (!(std::fabs(v) < std::numeric_limits<double>::max()))
            return;
        // The first value taken sets both ends, so what lo and hi held before has no influence.
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    };
    for (int k = 0; k < CurveCount(); ++k) {
        const TVectCurve *c = GetCurve(k);
        if (!c->Enabled || c->Scale != scale)
            continue;
        // A curve with segments is read from them alone; its points list counts when it has none.
        if (c->SegmentCount() == 0) {
            for (const Tvectorpoint &p : c->points)
                take(*c, p);
        } else {
            for (const TVsegment &s : c->FSegments)
                for (const Tvectorpoint &p : s.Values)
                    take(*c, p);
        }
    }
    return any;
}

bool TSmithChart::FrequencyRange(double &lo, double &hi) const
{
    bool any = false;
    auto take = [&](const TvectorpointArray &points) {
        if (points.empty())
            return;
        // Looks at the two end points and not at those between, so it relies on the frequencies
        // running one way. Rising and falling sweeps both work.
        for (const double f : {points.front().Frequency, points.back().Frequency}) {
            lo = any ? std::min(lo, f) : f;
            hi = any ? std::max(hi, f) : f;
            any = true;
        }
    };
    for (int k = 0; k < CurveCount(); ++k) {
        const TVectCurve *c = GetCurve(k);
        if (!c->Enabled)
            continue;
        if (c->SegmentCount() == 0) {
            take(c->points);
        } else {
            for (const TVsegment &s : c->FSegments)
                take(s.Values);
        }
    }
    return any;
}

namespace {

// What the quantity a rectangular view shows can be: a magnitude no less
// than 0, a phase within a turn.
TValueBounds ChartTypeBounds(Tcharttype type)
{
    switch (type) {
    case LinMag: return {0, HUGE_VAL};
    case ct_phase: return {-180, 180};
    default: return {};
    }
}

} // namespace

// Fits one scale to its data in steps: take the range, widen it by the margin, hold it to what the
// quantity can be, then store it. Without data the stored limits stay, but zoom and pan are still
// reset and the chart repainted. The Smith types return at once.
void TSmithChart::Rescale(Tscale scale, double margin)
{
    if (FChartType == Zsmith || FChartType == Ysmith)
        return;
    double lo = 0;
    double hi = 0;
    if (ValueRange(scale, lo, hi)) {
        // The data's own range is kept before the widening, because HoldToBounds is given both.
        const double mn = lo, mx = hi;
        // The outer ring holds the curve whichever of its points lies farthest out.
        if (FChartType == Polar && scale == LeftScale && hi > FPolarscale)
            FPolarscale = hi;
        if (margin > 0 && hi > lo) {
            // Data from -30 to -10 with a margin of 0.1 has a span of 20 and widens to -32 .. -8,
            // which is then rounded to a step.
            const double span = hi - lo;
            lo -= margin * span;
            hi += margin * span;
            RoundLimitsToStep(lo, hi, Yinterval);
        } else if (margin > 0) {
            // A tenth of the value either side (one about 0), by its magnitude.
            const double d = hi == 0 ? 1 : std::fabs(hi) / 10;
            // A flat curve at -20 gets -22 .. -18, one at 0 gets -1 .. 1, so the scale has a
            // height.
            lo -= d;
            hi += d;
        }
        // A real quantity on the scale has no reflection's bounds.
        bool real = false;
        for (int k = 0; k < CurveCount(); ++k)
            real = real || (GetCurve(k)->RealValued && GetCurve(k)->Scale == scale);
        HoldToBounds(mn, mx, real ? TValueBounds{} : ChartTypeBounds(FChartType), lo, hi);
        if (scale == LeftScale) {
            // Written to the fields directly, since the setters would run LimitChanged for each
            // end; one Initgraph and one Repaint follow below.
            Fymin = lo;
            Fymax = hi;
        } else {
            FYRmin = lo;
            FYRmax = hi;
        }
    }
    UpdateScales();
    SetDataChanged();
    Initgraph();
    Repaint();
}

void TSmithChart::RescaleX()
{
    double lo = 0;
    double hi = 0;
    // With no enabled curve holding points the X limits stay as they are.
    if (FrequencyRange(lo, hi)) {
        SetXmin(lo);
        SetXmax(hi);
    }
    Repaint();
}

void TSmithChart::LabelRealScale()
{
    for (int k = 0; k < CurveCount(); ++k) {
        const TVectCurve *c = GetCurve(k);
        // The first real-valued curve on the right scale names it and gives its units; later ones
        // are ignored. Without such a curve the axis is left alone.
        if (c->RealValued && c->Scale == RightScale) {
            SetRightTitle(c->Legend + " ");
            RightUnits = c->ValueUnits;
            SetShowRightAxis(true);
            return;
        }
    }
}

void TSmithChart::RescaleAll()
{
    Rescale(LeftScale);
    Rescale(RightScale);
    RescaleX();
}

void TSmithChart::UpdateXLimits()
{
    if (CurveCount() == 0)
        return;
    // Starting from curve 0 is why an empty chart returns above. Unlike RescaleX, this counts
    // disabled curves too and does not call Repaint itself.
    double lo = GetCurve(0)->Minfreq();
    double hi = GetCurve(0)->Maxfreq();
    for (int k = 1; k < CurveCount(); ++k) {
        lo = std::min(lo, GetCurve(k)->Minfreq());
        hi = std::max(hi, GetCurve(k)->Maxfreq());
    }
    SetXmin(lo);
    SetXmax(hi);
}

bool TSmithChart::VisibleRanges(double &XXmin, double &XXmax, double &Ymin, double &Ymax) const
{
    XXmin = Map.XXmin;
    XXmax = Map.XXmax;
    Ymin = Map.Ymin;
    Ymax = Map.Ymax;
    // The four outputs are written in either case; false means Map's X range is 0, so check the
    // result before using them.
    return Map.Xrange != 0;
}

// ---- Mapping

void TSmithChart::ValueToPixel(Tscale scale, double value, double frequency, int &X, int &Y) const
{
    // Map takes the frequency before the value, the reverse of this method's own order.
    Map.ValueToPixel(scale == RightScale, frequency, value, X, Y);
}

void TSmithChart::PointToPixel(const Tfpoint &point, Tscale scale, int &X, int &Y) const
{
    Map.ValueToPixel(scale == RightScale, point.x, point.y, X, Y);
}

void TSmithChart::PixelToValue(Tscale scale, int X, int Y, double &x, double &y) const
{
    Map.PixelToValue(scale == RightScale, X, Y, x, y);
}

// ---- Keys and cursor

void TSmithChart::ApplyCursor()
{
    // Any cursor other than crDraw shows as the arrow.
    SetCursorShape(Cursor == crDraw ? TChartCursor::Zoom : TChartCursor::Arrow);
}


