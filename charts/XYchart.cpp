/*
 * Keeps the state of an XY chart in step: its fonts, limits and view, the points of its curves,
 * and the limit lines and goals attached to them. Many setters store a value and then go through
 * RepaintIfAuto, so bulk work can hold the screen still by turning AutoUpdate off. Changes to the
 * stored limits in FScales go through LimitsChanged, because the visible view is set up from those
 * limits by Initgraph. Fitting a Y scale starts from CurveValueRange, which collects the defined
 * values; Rescale then widens, rounds and bounds them and stores the result. Curves hold plain
 * pointers to limit lines that the chart owns, so RemoveLimit gives a limit up only after its last
 * curve has let go of it.
 */
#include "charts/XYchart.h"

#include "charts/CurveArithmetic.h"
#include "numeric/ChartGeometry.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

// Strong focus lets the control take the keyboard by Tab as well as by click, which its key
// handling needs.
TXYchart::TXYchart(QWidget *AOwner)
    : TChartControl(AOwner, Qt::StrongFocus), FTitleFont(MakeChartFont(QStringLiteral("Arial"), 10)),
      FAnnotationFont(MakeChartFont(QStringLiteral("Arial"), 10)),
      FXTitleFont(MakeChartFont(QStringLiteral("Arial"), 10)),
      FYTitleFont(MakeChartFont(QStringLiteral("Arial"), 10)),
      FMarkerFont(MakeChartFont(QStringLiteral("Arial"), 8, Qt::red)),
      FShowOptions{SOtitle, SOlegend, SOlaxis, SOhlines, SOvlines, SOSegnames, SOColSegNames}
{
    // The initialiser gives the Y title the same upright font as the X title; it has to be turned
    // here, since SetYTitleFont is not involved.
    FontRotate(FYTitleFont);
    InstallPointEditTool();
    // The view starts on the stored limits. (Left with an X zoom of 1 %, a
    // new chart would show 4.95 .. 5.05 until its first rescale.)
    FScales.Initgraph();
}

TXYchart::~TXYchart() = default;

void TXYchart::Repaint()
{
    // Marks the kept picture as stale before asking for a paint; with update() alone the next
    // paint could show the old picture again. Qt merges several update() calls into one paint
    // event.
    FPictureValid = false;
    update();
}

void TXYchart::RepaintIfAuto()
{
    // A caller that adds many points sets AutoUpdate to false first and repaints once at the end.
    if (AutoUpdate)
        Repaint();
}

// ---- Properties

void TXYchart::SetTitle(const QString &Value)
{
    FTitle = Value;
    // Unlike the font setters, this asks for no repaint; the caller does that.
    SetDataChanged();
}

// Escapement counts tenths of a degree, so 900 is a quarter turn. The angle is set, not added, so
// turning a font twice does no harm.
void TXYchart::FontRotate(TChartFont &Font) { Font.Escapement = 900; }

void TXYchart::SetTitleFont(const TChartFont &Value)
{
    FTitleFont = Value;
    SetDataChanged();
    RepaintIfAuto();
}

void TXYchart::SetAnnotationFont(const TChartFont &Value)
{
    FAnnotationFont = Value;
    SetDataChanged();
    RepaintIfAuto();
}

void TXYchart::SetXTitleFont(const TChartFont &Value)
{
    FXTitleFont = Value;
    SetDataChanged();
    RepaintIfAuto();
}

void TXYchart::SetMarkerFont(const TChartFont &Value)
{
    FMarkerFont = Value;
    SetDataChanged();
    RepaintIfAuto();
}

void TXYchart::SetYTitleFont(const TChartFont &Value)
{
    FYTitleFont = Value;
    // Turns the stored copy, whatever angle Value came with; the caller's font stays as it was.
    FontRotate(FYTitleFont);
    SetDataChanged();
    RepaintIfAuto();
}

// The common end of the limit setters. Initgraph starts the view again from the stored limits, so
// a zoomed or panned view is lost with each limit that is set.
void TXYchart::LimitsChanged()
{
    FScales.Initgraph();
    SetDataChanged();
    RepaintIfAuto();
}

void TXYchart::SetLYmin(double Value)
{
    FScales.LYmin = Value;
    LimitsChanged();
}

void TXYchart::SetLYmax(double Value)
{
    FScales.LYmax = Value;
    LimitsChanged();
}

void TXYchart::SetRYmin(double Value)
{
    FScales.RYmin = Value;
    LimitsChanged();
}

void TXYchart::SetRYmax(double Value)
{
    FScales.RYmax = Value;
    LimitsChanged();
}

void TXYchart::SetXmin(double Value)
{
    // A logarithmic axis cannot start at zero or below, so the lower limit is held at 1e-10 or
    // more: a Value of 0 is stored as 1e-10. On a linear axis it is stored as given.
    FScales.Xmin = FScales.XLogScale ? std::max(Value, 1e-10) : Value;
    LimitsChanged();
}

void TXYchart::SetXmax(double Value)
{
    FScales.Xmax = Value;
    LimitsChanged();
}

void TXYchart::SetXTmin(double Value)
{
    FScales.XTmin = FScales.XLogScale ? std::max(Value, 1e-10) : Value;
    LimitsChanged();
}

void TXYchart::SetXTmax(double Value)
{
    FScales.XTmax = Value;
    LimitsChanged();
}

void TXYchart::SetXLogScale(bool Value)
{
    FScales.XLogScale = Value;
    // Lifts a lower limit that was fine on the linear axis but has no logarithm. Going back to
    // linear does not restore the earlier limit.
    if (Value && FScales.Xmin < 1e-10)
        FScales.Xmin = 1e-10;
    LimitsChanged();
}

void TXYchart::SetYLogScale(bool Value)
{
    FScales.YLogScale = Value;
    // Both Y scales share the one logarithmic switch, so both lower limits are lifted, whichever
    // scale is shown.
    if (Value) {
        FScales.RYmin = std::max(FScales.RYmin, 1e-10);
        FScales.LYmin = std::max(FScales.LYmin, 1e-10);
    }
    LimitsChanged();
}

void TXYchart::SetShowOptions(TShowoptions Value)
{
    FShowOptions = Value;
    RepaintIfAuto();
}

void TXYchart::SetCenter(double Value)
{
    // Switches the X axis to centre and span mode but does not repaint, while SetSpan does.
    // Setting the centre first and the span second shows both with one repaint.
    FCenter = Value;
    FShowOptions.include(SOxmode);
}

void TXYchart::SetSpan(double Value)
{
    FSpan = Value;
    FShowOptions.include(SOxmode);
    Repaint();
}

void TXYchart::SetMargin(double Value)
{
    // A value outside 0 up to, but not including, 50 is ignored and the old margin stays; at 50
    // the two sides would use up the whole width.
    if (Value >= 0 && Value < 50)
        FMargin = Value;
    // The four margins are equal in pixels because each is taken from the width: 5 percent of a
    // width of 200 gives 10 pixels, at the top and bottom too. They are worked out again even when
    // Value was refused.
    const int m = NearestInt(Fwidth * FMargin / 100);
    LeftMargin = RightMargin = TopMargin = BottomMargin = m;
    RepaintIfAuto();
}

void TXYchart::SetZoom(double Value)
{
    FScales.Zoom = Value;
    RepaintIfAuto();
}

void TXYchart::SetBWmarkers(bool Value)
{
    FBWmarkers = Value;
    RepaintIfAuto();
}

void TXYchart::SetLeftVerticalRes(double Value)
{
    FLeftVerticalRes = Value;
    // Centre and half span are worked out before either limit is set, as SetLYmax changes the
    // value the centre comes from. With limits 0 and 10, Value 2 and a Yinterval of 10, the centre
    // is 5, the half span 10 and the new limits -5 and 15.
    const double c = (FScales.LYmax + FScales.LYmin) / 2;
    const double h = Value * Yinterval / 2;
    SetLYmax(c + h);
    SetLYmin(c - h);
}

// ---- Mapping

bool TXYchart::ValueToPixel(double x, double y, TYscale scale, int &px, int &py) const
{
    return FScales.ValueToPixel(x, y, scale == RightScale, px, py);
}

bool TXYchart::ValueToPixel(const Tfpoint &v, TYscale scale, TPoint &p) const
{
    // The locals start from p, so a coordinate the engine leaves unset keeps its old value.
    int px = p.x, py = p.y;
    const bool ok = ValueToPixel(v.x, v.y, scale, px, py);
    p.x = px;
    p.y = py;
    return ok;
}

void TXYchart::PixelToValue(int px, int py, TYscale scale, double &x, double &y) const
{
    FScales.PixelToValue(px, py, scale == RightScale, x, y);
}

bool TXYchart::VisibleRanges(TYscale Ascale, double &AXXmin, double &AXXmax, double &AYmin, double &AYmax) const
{
    // These are the limits of the present view, which zooming and panning move, not the stored
    // ones. X is common to both Y scales.
    AXXmin = FScales.XXmin;
    AXXmax = FScales.XXmax;
    AYmin = Ascale == RightScale ? FScales.YRmin : FScales.Ymin;
    AYmax = Ascale == RightScale ? FScales.YRmax : FScales.Ymax;
    return true;
}

bool TXYchart::ScaleShown(TYscale scale) const
{
    return FShowOptions.contains(scale == RightScale ? SOraxis : SOlaxis);
}

// ---- Curves and points

Tcurve *TXYchart::CheckedCurve(int Aindex) const
{
    // For methods that cannot go on without the curve. Others, such as Addpoint and GetYValue, use
    // Getcurve and quietly accept a bad index.
    Tcurve *curve = Getcurve(Aindex);
    if (!curve)
        throw ERangeError("List index out of bounds (" + std::to_string(Aindex) + ")");
    return curve;
}

int TXYchart::Copycurve(int Aindex)
{
    const Tcurve *source = CheckedCurve(Aindex);
    // The source was found, so the list is not empty and a last curve exists. The copy's colour
    // follows on from that curve's, not from the source's.
    const Tcurve *last = Getcurve(CurveCount() - 1);
    const int n = Addcurve(source->Legend, GetnextColor(last->Color), source->YScale);
    // Addpoint would ask for a repaint with each point, so AutoUpdate is off during the copy and
    // then gets its former value back, which may have been false.
    const bool oldUpdate = AutoUpdate;
    AutoUpdate = false;
    for (int i = 0; i < source->PointCount(); ++i) {
        double x = 0, y = 0;
        source->GetPoint(i, x, y);
        Addpoint(n, x, y);
    }
    AutoUpdate = oldUpdate;
    return CurveCount() - 1;
}

void TXYchart::Addgoal(const QString &curve, const QString &name, int Gtype, double Start, double stop,
                       double value)
{
    // A goal for a curve name that is not found is dropped without an error.
    if (Tcurve *c = Findcurve(curve))
        c->Goals.push_back(TXYgoal{name, Start, stop, value, Gtype, true});
}

void TXYchart::SmoothCurve(int CurveNo, int SmoothFactor)
{
    Tcurve *curve = CheckedCurve(CurveNo);
    if (CanRecordUndo())
        curve->BeginUpdate();
    const int n = Pointcount(CurveNo);
    // The averages read from this copy. Reading the curve itself would mix values already smoothed
    // into the later averages.
    std::vector<Tfpoint> before(std::size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        GetPoint(CurveNo, i, before[std::size_t(i)].x, before[std::size_t(i)].y);
    for (int i = 0; i < n; ++i) {
        // The window shrinks near the ends so that it stays centred on its point. With 5 points
        // and a SmoothFactor of 2, k runs 0, 1, 2, 1, 0, so the first and last points keep their
        // values. A negative factor gives k = 0 and changes nothing.
        const int k = std::max(0, std::min({SmoothFactor, i, n - 1 - i}));
        double sum = 0;
        for (int j = i - k; j <= i + k; ++j)
            sum += before[std::size_t(j)].y;
        ChangePoint(CurveNo, i, before[std::size_t(i)].x, sum / (2 * k + 1));
    }
    Repaint();
}

bool TXYchart::ClearGraph()
{
    // Without curves there is nothing to save: the method returns at once, without a question, and
    // leaves titles and comments as they are.
    if (CurveCount() == 0)
        return true;
    if (DataChanged) {
        QApplication::beep();
        const TPromptButton answer = UserPrompt().Ask(TPromptKind::Warning, QStringLiteral("Save Data in chart ?"),
                                                      pbYes | pbNo | pbCancel);
        if (answer == pbCancel)
            return false;
        // A save that did not happen (cancelled file dialog, failed write)
        // is a cancel: the chart keeps its data.
        if (answer == pbYes && !(SaveToFileHandler && SaveToFileHandler(*this, QString())))
            return false;
    }
    // The undo buffer hears of each curve while it still exists; clearing the list destroys the
    // curves, and records that point at them would be left dangling.
    for (auto &c : FCurveList)
        FUndoBuffer->ItemFreed(c.get());
    FCurveList.clear();
    Clearmarkerlist();
    FTitle.clear();
    Comments.clear();
    LeftTitle.clear();
    RightTitle.clear();
    XTitle.clear();
    LeftUnits.clear();
    RightUnits.clear();
    DataChanged = false;
    FVmarkers.clear();
    Freeze = false;
    return true;
}

void TXYchart::GroupSelected()
{
    if (Selcount() < 2)
        return;
    Tcurve *group = Getcurve(Addcurve(QStringLiteral("Curve1")));
    // Adds one segment to the group and fills it with copies of the points, so nothing in the
    // group depends on the source curves deleted below.
    const auto copy = [group](const QString &name, const Tfpointarray &points) {
        const int seg = Addsegment(*group, name);
        for (const Tfpoint &p : points)
            AddSegPoint(*group, seg, p.x, p.y);
    };
    // The sources are read through the selection, so DeleteSelected has to wait until this loop is
    // done. A curve "Gain" with a segment "Bias 1" arrives as the segment "Gain: Bias 1".
    for (Tcurve *c = Selfirst(); c; c = SelNext()) {
        if (c->SegmentCount() == 0) {
            copy(c->Legend, c->Points.Points());
            continue;
        }
        // A curve of segments (a swept measurement) brings each of them,
        // named after the curve and the segment.
        for (const Tsegment &s : c->Segments)
            copy(c->Legend + ": " + s.Name, s.data);
    }
    DeleteSelected();
    Repaint();
}

bool TXYchart::HasCommonData() const
{
    // Point counts are compared first, so the slower comparison of X values runs only for curves
    // of equal length.
    const int n = Pointcount(0);
    for (int c = 1; c < CurveCount(); ++c)
        if (Pointcount(c) != n)
            return false;
    for (int i = 0; i < n; ++i) {
        const double x0 = GetCommonXdata(i);
        for (int c = 1; c < CurveCount(); ++c) {
            const Tcurve *curve = Getcurve(c);
            if (curve->SegmentCount() == 0) {
                double x = 0, y = 0;
                curve->GetPoint(i, x, y);
                // The comparison is exact, with no tolerance: X values that differ just by
                // rounding count as different.
                if (x != x0)
                    return false;
            }
            for (int sg = 0; sg < curve->SegmentCount(); ++sg)
                if (curve->GetSegPoint(sg, i).x != x0)
                    return false;
        }
    }
    return true;
}

void TXYchart::Addpoint(int Aindex, double X, double Y)
{
    Tcurve *curve = Getcurve(Aindex);
    if (!curve)
        return;
    curve->AddPoint(X, Y);
    // Autoscale only widens the limits of the curve's own scale: with 0 and 10 stored, a Y of 12
    // gives 0 and 12 and moves the pan centre to 6. The references write straight into FScales.
    if (Autoscale) {
        const bool right = curve->YScale == RightScale;
        double &upper = right ? FScales.RYmax : FScales.LYmax;
        double &lower = right ? FScales.RYmin : FScales.LYmin;
        upper = std::max(upper, Y);
        lower = std::min(lower, Y);
        // Data that is zero so far would leave a scale of no height, so it opens to -1 and 1.
        if (upper == 0 && lower == 0) {
            upper = 1;
            lower = -1;
        }
        (right ? FScales.LYRpan : FScales.LYpan) = (upper + lower) / 2;
    }
    SetDataChanged();
    RepaintIfAuto();
}

void TXYchart::Addpoint(int Curve, int Seg, double X, double Y)
{
    Tcurve *curve = Getcurve(Curve);
    if (!curve)
        return;
    AddSegPoint(*curve, Seg, X, Y);
    if (Autoscale) {
        const bool right = curve->YScale == RightScale;
        double &upper = right ? FScales.RYmax : FScales.LYmax;
        double &lower = right ? FScales.RYmin : FScales.LYmin;
        upper = std::max(upper, Y);
        lower = std::min(lower, Y);
        (right ? FScales.LYRpan : FScales.LYpan) = (upper + lower) / 2;
    }
    SetDataChanged();
    RepaintIfAuto();
}

void TXYchart::GetPoint(int AIndex, int APosition, double &X, double &Y) const
{
    const Tcurve *curve = CheckedCurve(AIndex);
    curve->GetPoint(APosition, X, Y);
}

void TXYchart::GetPoint(int AIndex, int APosition, int Asegment, double &X, double &Y) const
{
    const Tcurve *curve = CheckedCurve(AIndex);
    if (curve->SegmentCount() == 0) {
        curve->GetPoint(APosition, X, Y);
        return;
    }
    // A segment number out of range is brought to the nearest segment: of three segments, 7 reads
    // the last and -1 the first. A curve without segments ignores the number and reads its main
    // points.
    int seg = Asegment;
    if (seg >= curve->SegmentCount())
        seg = curve->SegmentCount() - 1;
    if (seg < 0)
        seg = 0;
    const Tfpoint p = curve->GetSegPoint(seg, APosition);
    X = p.x;
    Y = p.y;
}

void TXYchart::ChangePoint(int AIndex, int APosition, double X, double Y)
{
    Tcurve *curve = CheckedCurve(AIndex);
    curve->ChangePoint(APosition, X, Y);
    // No repaint here: SmoothCurve changes a whole curve through this method and repaints once
    // afterwards.
    SetDataChanged();
}

double TXYchart::GetYValue(int AIndex, double X) const
{
    const Tcurve *curve = Getcurve(AIndex);
    // Reads the main points alone. The 0 for a missing curve cannot be told from a true value of
    // 0.
    return curve ? curve->Points.Value(X) : 0;
}

double TXYchart::GetCommonXdata(int Aindex) const
{
    // Curve 0 stands for all curves, which holds only where HasCommonData is true.
    const Tcurve *curve = Getcurve(0);
    if (!curve)
        return 0;
    if (curve->SegmentCount() > 0)
        return curve->GetSegPoint(0, Aindex).x;
    double x = 0, y = 0;
    curve->GetPoint(Aindex, x, y);
    return x;
}

void TXYchart::GetMinMaxXvalues(double &Amin, double &Amax) const
{
    Amin = 0;
    Amax = 0;
    for (int i = 0; i < CurveCount(); ++i) {
        const Tcurve *c = Getcurve(i);
        const double lo = c->MinFreq(-1), hi = c->MaxFreq(-1);
        // The first curve replaces the starting 0; otherwise data from 5 to 9 would be reported as
        // starting at 0. Without curves both results stay 0.
        Amin = i == 0 ? lo : std::min(Amin, lo);
        Amax = i == 0 ? hi : std::max(Amax, hi);
    }
}

// ---- Rescaling

bool TXYchart::CurveValueRange(TYscale scale, double &mn, double &mx) const
{
    // Tells the first value from later ones, so mn and mx need no starting value from the caller.
    // They are left untouched when the result is false.
    bool any = false;
    auto take = [&](double y) {
        if (!any) {
            mn = mx = y;
            any = true;
        } else {
            mn = std::min(mn, y);
            mx = std::max(mx, y);
        }
    };
    for (int i = 0; i < CurveCount(); ++i) {
        const Tcurve *c = Getcurve(i);
        if (!c->Enabled || c->YScale != scale)
            continue;
        // Undefined values (a gain where there is none) are gaps, not data;
        // values held at a bound are not what the curve measured, nor is an
        // open's resistance (the largest finite value), drawn off the top.
        const auto fitted = [c](double y) {
            // A NaN fails the first comparison and an infinity is not below the largest finite
            // value, so both are left out. The comparisons are strict: a value exactly at FitLow
            // or FitHigh is left out too.
            return std::fabs(y) < std::numeric_limits<double>::max() && y > c->FitLow && y < c->FitHigh;
        };
        for (const Tfpoint &p : c->Points.Points())
            if (fitted(p.y))
                take(p.y);
        for (const Tsegment &s : c->Segments)
            for (const Tfpoint &p : s.data)
                if (fitted(p.y))
                    take(p.y);
    }
    return any;
}

QString TXYchart::CurveUnits(const Tcurve &c) const
{
    // OwnUnits makes an empty unit count: such a curve has no unit, rather than taking that of its
    // scale.
    if (c.OwnUnits || !c.Yunits.isEmpty())
        return c.Yunits;
    return c.YScale == RightScale ? RightUnits : LeftUnits;
}

TValueBounds TXYchart::ScaleBounds(TYscale scale) const
{
    // The loosest of the curves': a scale shared by |S| and a VSWR opens at 0.
    TValueBounds b{HUGE_VAL, -HUGE_VAL};
    bool any = false;
    for (int i = 0; i < CurveCount(); ++i) {
        const Tcurve *c = Getcurve(i);
        if (!c->Enabled || c->YScale != scale)
            continue;
        b.Lower = std::min(b.Lower, c->Bounds.Lower);
        b.Upper = std::max(b.Upper, c->Bounds.Upper);
        any = true;
    }
    // With no curve on the scale, b still holds its inverted start values, a lower bound above the
    // upper one, which must not reach the caller.
    return any ? b : TValueBounds{};
}

bool TXYchart::ScaleHoldsCurves(TYscale scale) const
{
    double mn = 0, mx = 0;
    if (!CurveValueRange(scale, mn, mx))
        return true;
    const double lo = scale == RightScale ? FScales.RYmin : FScales.LYmin;
    const double hi = scale == RightScale ? FScales.RYmax : FScales.LYmax;
    // The stored limits may be upside down; 10 and 0 are treated as the range 0 to 10.
    return std::min(lo, hi) <= mn && mx <= std::max(lo, hi);
}

void TXYchart::Rescale(TYscale scale, double margin)
{
    double mn = 0, mx = 0;
    if (!CurveValueRange(scale, mn, mx))
        return;
    // Comes after the early return, so a scale without data to fit keeps its fixed mark.
    SetScaleFixed(scale, false);
    double upper = mx, lower = mn;
    // The margin applies to linear scales with a real span: data from 2 to 8 with a margin of 0.1
    // gives 1.4 and 8.6 before rounding.
    if (!FScales.YLogScale && mx > mn) {
        upper += margin * (mx - mn);
        lower -= margin * (mx - mn);
    }
    if (upper == 0 && lower == 0) {
        upper = 1;
        lower = -1;
    }
    // Equal limits would leave the scale without height. A flat curve at -5 gets -5.5 and -4.5.
    if (upper - lower == 0) {
        // A tenth of the value either side; by its magnitude, so that a
        // negative value does not turn the scale upside down.
        upper = mx + std::fabs(mx) / 10;
        lower = mx - std::fabs(mx) / 10;
    }
    // Linear scales end on round ticks around the data; logarithmic ones
    // keep the decade rounding of their limits.
    if (FScales.YLogScale)
        RoundLimitsOutward(mn, mx, lower, upper);
    else if (mx > mn)
        RoundLimitsToStep(lower, upper, Yinterval);
    // Held last, because the margin and the rounding can both push a limit past what the curves'
    // quantity can reach.
    HoldToBounds(mn, mx, ScaleBounds(scale), lower, upper);
    // Written straight into FScales rather than through the setters, so the view is started once,
    // with both limits in place, and the chart is not marked as changed.
    if (scale == RightScale) {
        FScales.RYmin = lower;
        FScales.RYmax = upper;
    } else {
        FScales.LYmin = lower;
        FScales.LYmax = upper;
    }
    FScales.Initgraph();
    Repaint();
}

void TXYchart::RescaleX()
{
    double mn = 1e99, mx = -1e99;
    auto take = [&](double x) {
        mn = std::min(mn, x);
        mx = std::max(mx, x);
    };
    for (int i = 0; i < CurveCount(); ++i) {
        const Tcurve *c = Getcurve(i);
        if (!c->Enabled)
            continue;
        if (c->SegmentCount() == 0) {
            // The main points are taken to lie in rising X order, so the two ends are enough.
            // Segments are searched point by point.
            if (const Tfpointarray &pts = c->Points.Points(); !pts.empty()) {
                take(pts.front().x);
                take(pts.back().x);
            }
        } else {
            for (const Tsegment &s : c->Segments)
                for (const Tfpoint &p : s.data)
                    take(p.x);
        }
    }
    // Vertical markers widen the range too, so fitting X does not push one out of view.
    for (const TVmarker &m : FVmarkers)
        take(m.Value);
    // Nothing was taken: no enabled curve has points and there are no vertical markers. The limits
    // stay, instead of being set to the start values of 1e99 and -1e99.
    if (mn > 1e98 && mx < -1e98)
        return;
    // A linear X scale ends on round ticks around the data.
    if (!FScales.XLogScale && mx > mn)
        RoundLimitsToStep(mn, mx, Xinterval);
    SetXmin(mn);
    SetXmax(mx);
    FScales.Initgraph();
    Repaint();
}

void TXYchart::RescaleAll()
{
    RescaleX();
    Rescale(LeftScale);
    Rescale(RightScale);
}

// ---- Limit lines and goals

TXYgoal *TXYchart::Findgoal(const QString &name)
{
    // Returns the first match in curve order. The pointer leads into that curve's own list, so do
    // not keep it across a change to the goals.
    for (int i = 0; i < CurveCount(); ++i)
        for (TXYgoal &g : Getcurve(i)->Goals)
            if (g.name == name)
                return &g;
    return nullptr;
}

void TXYchart::Enablegoal(const QString &name, bool value)
{
    if (TXYgoal *g = Findgoal(name))
        g->enabled = value;
}

void TXYchart::Deletegoal(const QString &name)
{
    for (int i = 0; i < CurveCount(); ++i) {
        // Removes the name from each curve, whereas Findgoal and Enablegoal reach just the first
        // goal that bears it.
        auto &goals = Getcurve(i)->Goals;
        goals.erase(std::remove_if(goals.begin(), goals.end(), [&](const TXYgoal &g) { return g.name == name; }),
                    goals.end());
    }
}

TXYlimit *TXYchart::FindLimit(const QString &Aname) const
{
    // Limit names match whatever their case, unlike goal names, so "Max" and "MAX" are one limit.
    for (const auto &l : Limits)
        if (QString::fromStdString(l->name).compare(Aname, Qt::CaseInsensitive) == 0)
            return l.get();
    return nullptr;
}

void TXYchart::Addlimit(Tcurve *ACurve, std::unique_ptr<TXYlimit> Alimit)
{
    if (!ACurve || !Alimit)
        return;
    // Taking over the values changes the limit for the other curves that already use it as well.
    if (TXYlimit *held = FindLimit(QString::fromStdString(Alimit->name))) {
        // One object per name: the held limit takes the new values and
        // serves this curve too; the passed copy is not needed any more.
        held->Assign(*Alimit);
        ACurve->Limit = held;
        return;
    }
    // The pointer is taken before ownership moves into the list. It stays good when the list
    // grows, since the list moves its owning pointers and not the limits themselves.
    ACurve->Limit = Alimit.get();
    Limits.push_back(std::move(Alimit));
}

void TXYchart::RemoveLimit(Tcurve *Acurve)
{
    if (!Acurve || !Acurve->Limit)
        return;
    TXYlimit *limit = Acurve->Limit;
    // Detached first, so that the search below finds other users and not this curve. While one
    // remains, the limit stays in Limits.
    Acurve->Limit = nullptr;
    for (int i = 0; i < CurveCount(); ++i)
        if (Getcurve(i)->Limit == limit)
            return Repaint();
    const auto it = std::find_if(Limits.begin(), Limits.end(), [&](const auto &l) { return l.get() == limit; });
    if (it != Limits.end()) {
        // Moved out before the erase, which would otherwise destroy the limit. It is then no
        // longer found by name, yet the address held in an undo record stays valid.
        FRetiredLimits.push_back(std::move(*it));
        Limits.erase(it);
    }
    Repaint();
}
