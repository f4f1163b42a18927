// The Smith chart's mouse editing: the shared gestures (ChartTools.h) in the
// reflection plane and on the rectangular types, with its own keys and tool:
// Ctrl+Shift freezes a point, Alt drags a point's value in the chart type's
// quantity, Alt with the right button shifts a whole curve and asks on
// release whether to keep it. Also its zones, the point under the pointer,
// the wheel and double clicks. Rubber bands and the point highlight are
// drawn over the kept picture of the last drawing pass.
#include "charts/SmithChart.h"

#include "charts/ChartText.h"
#include "charts/ChartTools.h"
#include "charts/ChartUndo.h"
#include "charts/PointerRules.h"
#include "numeric/ChartGeometry.h"
#include "platform/UserPrompt.h"
#include "ui/AppCursors.h"

#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

bool Drawable(double lo, double hi)
{
    return std::isfinite(lo) && std::isfinite(hi) && hi > lo &&
           hi - lo > 1e-12 * std::max(std::fabs(lo), std::fabs(hi));
}

// A radius beyond this many pixels shows no part of the plane any more.
constexpr double MaxRadius = 1e7;

} // namespace

// ---- Events

void TSmithChart::Froze()
{
    Frseg = CPseg;
    // The next readout is of the point anew, as a difference from it.
    LastIndex = INT_MAX;
}

void TSmithChart::KeyDown(int Key)
{
    if (Key == Qt::Key_Escape)
        CancelGesture();
    else if (!(Key == Qt::Key_Delete && DeleteSelectedMarker(*this)))
        TSmithChartModel::KeyDown(Key);
}

// ---- Hit tests

TChartCursor TSmithChart::CursorZone(int X, int Y) const
{
    const bool item = MarkerAt(X, Y) >= 0 || TextAt(X, Y) >= 0;
    if (IsCircularType(FChartType)) {
        if (item)
            return TChartCursor::Drag;
        if (Y < Map.GraphTopPos || Y > LegendPos)
            return TChartCursor::Arrow;
        return TChartCursor::Cross;
    }
    if ((X < LTitlePos || X > Rtitlepos) && Y < Map.GraphBottomPos)
        return TChartCursor::Arrow;
    if (X < Map.GraphLeftPos || (X > Map.GraphRightPos && FShowRightAxis))
        return TChartCursor::VResize;
    if (Y <= Map.GraphBottomPos || Y > XtitlePos) {
        if (item)
            return TChartCursor::Drag;
        if (VmarkerAt(X) >= 0)
            return TChartCursor::HResize;
        if (Y < Map.GraphTopPos || Y > XtitlePos)
            return TChartCursor::Arrow;
        return TChartCursor::Cross;
    }
    return TChartCursor::HResize;
}

int TSmithChart::VmarkerAt(int X) const
{
    if (IsCircularType(FChartType))
        return -1;
    for (int k = 0; k < MarkerVcount(); ++k) {
        const double v = FVmarkers[std::size_t(k)].Value;
        if (v < Map.XXmin || v > Map.XXmax)
            continue;
        int px = 0;
        int py = 0;
        Map.ValueToPixel(false, v, 0, px, py);
        if (std::abs(static_cast<long long>(px) - X) < 4)
            return k;
    }
    return -1;
}

void TSmithChart::PixelToText(int width, int height, int X, int Y, double &x, double &y)
{
    x = double(X) / std::max(width, 1);
    y = double(Y) / std::max(height, 1);
}

void TSmithChart::TextToPixel(int width, int height, double x, double y, int &X, int &Y)
{
    X = NearestInt(width * x);
    Y = NearestInt(height * y);
}

QPoint TSmithChart::PositionPixel(double x, double y, Tscale scale) const
{
    int X = 0;
    int Y = 0;
    Map.ValueToPixel(scale == RightScale, x, y, X, Y);
    return {X, Y};
}

// The marker on that point among those the chart type in view draws (a
// marker belongs to the type it was placed in): the one a click there takes
// off; the markers of other types stay, unseen here.
static int ShownMarkerAt(const TSmithChart &chart, int curve, int seg, int index)
{
    const TChartCurve *c = chart.CurveAt(curve);
    for (int i = 0; c && i < chart.MarkerCount(); ++i) {
        const Vectorchart::Tmarker *m = chart.GetMarker(i);
        if (m->Curve == c && m->Segment == seg && m->Findex == index && MarkerDrawn(chart, *m))
            return i;
    }
    return -1;
}

// ---- The point under the pointer

void TSmithChart::FindClosestPoint(int X, int Y)
{
    const bool circular = IsCircularType(FChartType);
    const bool hadMatch = CPMatch;
    CPMatch = false;
    const bool laidOut = circular ? Map.w != 0 : Map.GraphWidth > 0 && Map.GraphHeight > 0;
    const bool inside = X > Map.GraphLeftPos && X < Map.GraphRightPos && Y > Map.GraphTopPos && Y < Map.GraphBottomPos;
    if (!laidOut || !inside) {
        CPCurve = INT_MAX;
        if (hadMatch)
            UpdateOverlay();
        if (!inside && OnCurveChanged)
            OnCurveChanged(this, CPCurve, QStringLiteral(" "), clSilver);
        return;
    }
    double px = 0;
    double py = 0;
    PixelToValue(LeftScale, X, Y, px, py);
    if (OnTargetChanged)
        OnTargetChanged(this, 0, px, py);

    TClosestPoint pick;
    for (int k = 0; k < CurveCount(); ++k) {
        const TVectCurve *c = GetCurve(k);
        // What is not drawn is neither read out nor marked.
        if (!CurveDrawn(*this, *c))
            continue;
        auto offer = [&](int seg, int index, const Tvectorpoint &p) {
            if (circular && ShowFreqs && (p.Frequency < FXmin || p.Frequency > FXmax))
                return;
            const double x = circular ? p.Data.r : p.Frequency;
            const double y = circular ? p.Data.i : CurveValue(*c, p.Data);
            const QPoint q = PositionPixel(x, y, c->Scale);
            if (pick.Offer(static_cast<long long>(X) - q.x(), static_cast<long long>(Y) - q.y())) {
                CPx = x;
                CPy = y;
                CPCurve = k;
                CPseg = seg;
                CPIndex = index;
                CPRect = QRect(q - QPoint(3, 3), q + QPoint(4, 4));
            }
        };
        if (c->SegmentCount() > 0) {
            for (int s = 0; s < c->SegmentCount(); ++s)
                for (std::size_t i = 0; i < c->FSegments[std::size_t(s)].Values.size(); ++i)
                    offer(s, int(i), c->FSegments[std::size_t(s)].Values[i]);
        } else {
            for (std::size_t i = 0; i < c->points.size(); ++i)
                offer(-1, int(i), c->points[i]);
        }
    }
    CPMatch = pick.Found();
    if (!CPMatch)
        CPCurve = INT_MAX;
    if (CPMatch || hadMatch)
        UpdateOverlay();

    ReportCurveFound(QString());
    if (!OnPointChanged)
        return;
    const Tvectorpoint frozen = GetPoint(Frcurve, Frseg, Frindex);
    const TVectCurve *fc = GetCurve(Frcurve);
    const bool frozenOk = Freeze && fc;
    if (CPMatch) {
        if (CPIndex == LastIndex && CPseg == LastSeg)
            return;
        LastIndex = CPIndex;
        LastSeg = CPseg;
        const TVectCurve *c = GetCurve(CPCurve);
        Tvectorpoint S = GetPoint(CPCurve, CPseg, CPIndex);
        const TVectCurve *named = frozenOk ? fc : c;
        const int segOf = frozenOk ? Frseg : CPseg;
        const int indexOf = frozenOk ? Frindex : CPIndex;
        if (frozenOk) {
            S.Data = S.Data - frozen.Data;
            S.Frequency -= frozen.Frequency;
        }
        const QString seg = segOf >= 0 ? named->GetsegNameEx(segOf) : named->GetsegName(indexOf);
        OnPointChanged(this, S, named->Title, named->Units, seg);
    } else {
        Tvectorpoint S;
        S.Frequency = circular ? 0 : px;
        S.Data = frozenOk ? Tcomplex(px - FrX, py - FrY) : Tcomplex(px, py);
        OnPointChanged(this, S, QString(), QString(), QString());
    }
}

// ---- View changes

void TSmithChart::HoldView()
{
    HoldZoom = FZoom;
    HoldYzoom = FYZoom;
    HoldYrzoom = FYRZoom;
    HoldXPan = FXpan;
    HoldYPan = FYpan;
    HoldLXPan = LXpan;
    HoldLYPan = LYpan;
    HoldLYRPan = LYRpan;
}

void TSmithChart::RestoreHeldView()
{
    FXpan = HoldXPan;
    FYpan = HoldYPan;
    LXpan = HoldLXPan;
    LYpan = HoldLYPan;
    LYRpan = HoldLYRPan;
    FZoom = HoldZoom;
    FYZoom = HoldYzoom;
    FYRZoom = HoldYrzoom;
}

bool TSmithChart::ViewDrawable() const
{
    if (!std::isfinite(FZoom) || FZoom <= 0)
        return false;
    if (IsCircularType(FChartType)) {
        const double w = std::fabs(Map.w0 * FZoom / 100 / (FChartType == Polar ? FPolarscale : 1));
        return std::isfinite(FXpan) && std::isfinite(FYpan) && w <= MaxRadius &&
               std::fabs(w * FXpan) <= INT_MAX / 2 && std::fabs(w * FYpan) <= INT_MAX / 2;
    }
    TSmithMap view = Map;
    view.SetXRange(FXmin, FXmax, FZoom, LXpan);
    view.SetYRanges(Fymin, Fymax, FYZoom, LYpan, FYRmin, FYRmax, FYRZoom, LYRpan);
    return Drawable(view.XXmin, view.XXmax) && Drawable(view.Ymin, view.Ymax) && Drawable(view.YRmin, view.YRmax);
}

template <typename Change> void TSmithChart::ChangeView(Change change)
{
    const double keep[] = {FXpan, FYpan, LXpan, LYpan, LYRpan, FZoom, FYZoom, FYRZoom};
    const bool before = ViewDrawable();
    change();
    if (before && !ViewDrawable()) {
        FXpan = keep[0];
        FYpan = keep[1];
        LXpan = keep[2];
        LYpan = keep[3];
        LYRpan = keep[4];
        FZoom = keep[5];
        FYZoom = keep[6];
        FYRZoom = keep[7];
    }
    // The mapping follows at once, so that the pointer reads the new view before the next picture.
    if (IsCircularType(FChartType)) {
        Map.SetCircularView(FZoom, FPolarscale, FXpan, FYpan);
    } else {
        Map.SetXRange(FXmin, FXmax, FZoom, LXpan);
        Map.SetYRanges(Fymin, Fymax, FYZoom, LYpan, FYRmin, FYRmax, FYRZoom, LYRpan);
    }
    Repaint();
}

void TSmithChart::PanXY(int dx, int dy)
{
    ChangeView([&] {
        if (IsCircularType(FChartType)) {
            // With the signed radius the picture follows the pointer on both Smith types.
            if (Map.w == 0)
                return;
            if (dx != 0)
                FXpan = double(dx) / Map.w + HoldXPan;
            if (dy != 0)
                FYpan = double(dy) / Map.w + HoldYPan;
            return;
        }
        LXpan = HoldLXPan - (FXmax - FXmin) * FZoom * dx / (double(Map.GraphWidth) * 100);
        LYpan = (Fymax - Fymin) * FYZoom * dy / (double(Map.GraphHeight) * 100) + HoldLYPan;
    });
}

void TSmithChart::PanY(Tscale scale, int dy)
{
    if (dy == 0)
        return;
    ChangeView([&] {
        if (scale == RightScale)
            LYRpan = HoldLYRPan + dy * (FYRmax - FYRmin) * FYRZoom / (double(Map.GraphHeight) * 100);
        else
            LYpan = HoldLYPan + (Fymax - Fymin) * FYZoom * dy / (double(Map.GraphHeight) * 100);
    });
}

void TSmithChart::ZoomXY(int dx, int dy)
{
    ChangeView([&] {
        if (dx != 0)
            FZoom = std::max((100 - dx) * HoldZoom / 100, 10.0);
        if (dy != 0)
            FYZoom = std::max((100 - dy) * HoldYzoom / 100, 10.0);
    });
}

void TSmithChart::ZoomY(Tscale scale, int dy)
{
    if (dy == 0)
        return;
    ChangeView([&] {
        double &zoom = scale == RightScale ? FYRZoom : FYZoom;
        zoom = std::max((100 - dy) * (scale == RightScale ? HoldYrzoom : HoldYzoom) / 100, 10.0);
    });
}

void TSmithChart::ZoomToBox()
{
    const int left = std::min(OrgPt.x(), MovePt.x()), right = std::max(OrgPt.x(), MovePt.x());
    const int top = std::min(OrgPt.y(), MovePt.y()), bottom = std::max(OrgPt.y(), MovePt.y());
    if (left == right || top == bottom)
        return;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    PixelToValue(LeftScale, left, top, x1, y1);
    PixelToValue(LeftScale, right, bottom, x2, y2);
    FOrigin = Tcomplex((x1 + x2) / 2, (y1 + y2) / 2);
    const double g = std::fabs(y2 - y1);
    const double h = std::fabs(x2 - x1);
    ChangeView([&] {
        if (IsCircularType(FChartType)) {
            const double aspect = double(std::max(width(), 1)) / std::max(height(), 1);
            // The diameter (2 units, or 2 Polarscale on the polar chart) fills
            // the plot at 100 %; the box's larger side takes its place.
            const double outer = FChartType == Polar ? FPolarscale : 1;
            FZoom = 200 * outer / (h / g >= aspect ? h : g);
            // The pan is in units of the signed radius: on the admittance
            // chart, whose radius is negative, the same centre needs the
            // opposite sign.
            const double sign = Map.w0 < 0 ? -1 : 1;
            FXpan = -FOrigin.r * sign;
            FYpan = FOrigin.i * sign;
            return;
        }
        // The box's share of the present view, on each scale.
        double r1 = 0, r2 = 0, unused = 0;
        PixelToValue(RightScale, left, top, unused, r1);
        PixelToValue(RightScale, right, bottom, unused, r2);
        LXpan = FOrigin.r;
        LYpan = FOrigin.i;
        LYRpan = (r1 + r2) / 2;
        FZoom = std::max(FZoom * h / Map.Xrange, 10.0);
        FYZoom = std::max(FYZoom * g / Map.Yrange, 10.0);
        FYRZoom = std::max(FYRZoom * std::fabs(r2 - r1) / Map.YRrange, 10.0);
    });
}

// ---- Items dragged and placed

void TSmithChart::PlaceText(std::unique_ptr<TArbtext> T)
{
    TChartModel::PlaceText(std::move(T));
    StartPlacingText();
}

void TSmithChart::DragText(TArbtext &text, int X, int Y, int dx, int dy)
{
    if (IsCircularType(FChartType)) {
        const int s = std::max(std::abs(Map.w), 1);
        text.Left += double(dx) / s;
        text.Top -= double(dy) / s;
        return;
    }
    double wx = 0, wy = 0;
    PixelToText(width(), height(), X, Y, wx, wy);
    text.Left1 += wx - ox;
    text.Top1 += wy - oy;
    ox = wx;
    oy = wy;
}

void TSmithChart::DragMarkerBox(TChartMarker &marker, int dx, int dy)
{
    auto &m = static_cast<Tmarker &>(marker);
    if (IsCircularType(FChartType)) {
        const int s = std::max(std::abs(Map.w), 1);
        m.xpos += double(dx) / s;
        m.ypos -= double(dy) / s;
    } else {
        m.lxpos += double(dx) / std::max(Map.GraphWidth, 1);
        m.lypos -= double(dy) / std::max(Map.GraphHeight, 1);
    }
}

void TSmithChart::FollowPlacedText(int X, int Y)
{
    MovePt = QPoint(X, Y); // the outline follows the pointer
    UpdateOverlay();
}

void TSmithChart::PlaceTextAt(TArbtext &t, int X, int Y)
{
    if (IsCircularType(FChartType)) {
        PixelToValue(LeftScale, X, Y, t.Left, t.Top);
        t.Left1 = FXmin;
        t.Top1 = Map.Ymax;
    } else {
        t.Left = 0;
        t.Top = 0;
        PixelToText(width(), height(), X, Y, t.Left1, t.Top1);
    }
}

int TSmithChart::MarkerOnFoundPoint() const { return ShownMarkerAt(*this, CPCurve, CPseg, CPIndex); }

// ---- Alt: a point's value dragged, a whole curve shifted

class TSmithChart::TAltTool : public TChartTool {
public:
    explicit TAltTool(TSmithChart &chart) : TChartTool(chart), S(chart) {}
    void Move(const TPointerEvent &e) override;

private:
    void EditPoint(TVectCurve &edited, const TPointerEvent &e);
    void ShiftCurve(TVectCurve &edited, const TPointerEvent &e);
    TSmithChart &S;
};

void TSmithChart::InstallAltTool() { FTools.Put(cmEditPoint, std::make_unique<TAltTool>(*this)); }

void TSmithChart::PressOwn(const TPointerEvent &e)
{
    if (e.Button != Qt::LeftButton && e.Button != Qt::RightButton)
        return;
    FindClosestPoint(e.X(), e.Y());
    if (!CPMatch)
        return;
    Freeze = false;
    Fmcurve = CPCurve;
    Fmseg = CPseg;
    Fmindex = CPIndex;
    if (e.Button == Qt::RightButton) {
        Fshift = true;
        FShiftOrig = GetCurve(CPCurve)->CloneCurve();
    } else {
        FMode = cmEditPoint;
        if (CanRecordUndo())
            FGestureStep = UndoBuffer()->Record<TMoveCurveUndo>(*this, GetCurve(CPCurve));
    }
}

// While Alt is held the pointer only edits and reads out the point taken up.
TPointerTool *TSmithChart::OwnMoveTool(const TPointerEvent &e)
{
    return e.Modifiers & Qt::AltModifier ? &FTools[cmEditPoint] : nullptr;
}

void TSmithChart::TAltTool::Move(const TPointerEvent &e)
{
    TVectCurve *edited = S.GetCurve(S.Fmcurve);
    if (S.FMode == cmEditPoint && e.LeftHeld() && edited && S.Fmindex < edited->PointCount(S.Fmseg))
        EditPoint(*edited, e);
    else if (S.Fshift && (e.Buttons & Qt::RightButton) && edited)
        ShiftCurve(*edited, e);
    if (S.OnPointChanged && edited && S.Fmindex >= 0 && S.Fmindex < edited->PointCount(S.Fmseg)) {
        const QString seg = S.Fmseg >= 0 ? edited->GetsegNameEx(S.Fmseg) : edited->GetsegName(S.Fmindex);
        S.OnPointChanged(&S, edited->GetSegmentPoint(S.Fmseg, S.Fmindex), edited->Title, edited->Units, seg);
    }
}

// The point takes the pointer's value in the quantity of the chart type;
// its other quantity and its frequency stay.
void TSmithChart::TAltTool::EditPoint(TVectCurve &edited, const TPointerEvent &e)
{
    Tvectorpoint p = edited.GetSegmentPoint(S.Fmseg, S.Fmindex);
    double x = 0, y = 0;
    S.PixelToValue(edited.Scale, e.X(), e.Y(), x, y);
    p.Data = IsCircularType(S.FChartType) ? Tcomplex(x, y) : WithChartTypeValue(S.FChartType, p.Data, y);
    if (S.Fmseg >= 0)
        edited.SetSegmentPoint(S.Fmseg, S.Fmindex, p);
    else
        edited.ChangePoint(S.Fmindex, p.Frequency, p.Data.r, p.Data.i);
    S.FGestureMoved = true;
    S.CPMatch = false; // the point has left the highlight of the press
    S.SetDataChanged();
    S.Repaint();
}

void TSmithChart::TAltTool::ShiftCurve(TVectCurve &edited, const TPointerEvent &e)
{
    const int dx = e.X() - S.MouseX, dy = e.Y() - S.MouseY;
    S.CPMatch = false;
    if (IsCircularType(S.FChartType)) {
        const int s = std::max(std::abs(S.Map.w), 1);
        S.SetCurveShift(S.Fmcurve, double(dx) / s, double(dy) / s);
    } else {
        const double range = edited.Scale == RightScale ? S.Map.YRrange : S.Map.Yrange;
        edited.Xshift = 0;
        edited.Yshift = dy * range / std::max(S.Map.GraphHeight, 1);
    }
    S.Repaint();
}

void TSmithChart::AcceptCurveShift(TVectCurve &curve)
{
    const bool circular = IsCircularType(FChartType);
    auto move = [&](Tvectorpoint &p) {
        if (circular) {
            p.Data.r += curve.Xshift;
            p.Data.i -= curve.Yshift;
        } else {
            p.Data = WithChartTypeValue(FChartType, p.Data, GetDataValue(p.Data) - curve.Yshift);
        }
    };
    // The segments are drawn shifted as well, so they move with the main list.
    for (Tvectorpoint &p : curve.points)
        move(p);
    for (TVsegment &seg : curve.FSegments)
        for (Tvectorpoint &p : seg.Values)
            move(p);
    curve.Xshift = 0;
    curve.Yshift = 0;
}

void TSmithChart::ReleasedOwn(const TPointerEvent &e)
{
    if (e.Button != Qt::RightButton)
        return;
    if (Fshift) {
        TVectCurve *c = GetCurve(Fmcurve);
        if (c && (c->Xshift != 0 || c->Yshift != 0)) {
            if (UserPrompt().Ask(TPromptKind::Confirmation, QStringLiteral("Accept Changes ?"), pbYes | pbNo) ==
                pbYes) {
                // The curve as it was before the shift is the undo step.
                const double xs = c->Xshift, ys = c->Yshift;
                c->Xshift = c->Yshift = 0;
                c->BeginUpdate();
                c->Xshift = xs;
                c->Yshift = ys;
                AcceptCurveShift(*c);
                SetDataChanged();
            } else if (FShiftOrig) {
                c->Restore(*FShiftOrig);
            }
        }
        Repaint();
    }
    Fshift = false;
    FShiftOrig.reset();
}

bool TSmithChart::CancelOwn()
{
    if (Fshift && FShiftOrig) {
        if (TVectCurve *c = GetCurve(Fmcurve))
            c->Restore(*FShiftOrig);
    }
    const bool shifting = Fshift;
    Fshift = false;
    FShiftOrig.reset();
    return shifting;
}

void TSmithChart::DblClick()
{
    FMode = cmNone;
    // The 3-D view has no chart items to name: it is reset.
    if (Shows3D()) {
        Initgraph();
        Reset3DView();
        return;
    }
    if (OnDblclick) {
        if (const int item = DblClickItem(MouseX, MouseY, Map.GraphTopPos, LegendPos))
            OnDblclick(this, item);
    }
    Initgraph();
    Repaint();
}

void TSmithChart::DoMouseWheel(Qt::KeyboardModifiers Shift, Qt::MouseButtons Buttons, int WheelDelta, QPoint MousePos)
{
    const int X = MousePos.x();
    const int Y = MousePos.y();
    const TChartCursor zone = CursorZone(X, Y);
    const bool shift = Shift & Qt::ShiftModifier;
    const int d = WheelDelta / 20;
    if (shift || zone == TChartCursor::VResize || zone == TChartCursor::HResize) {
        // Each notch goes on from where the last one left the view.
        HoldView();
        const bool leftOfPlot = X < Map.GraphLeftPos;
        if (Buttons & Qt::RightButton) {
            if (shift)
                ZoomXY(d, d);
            else if (zone == TChartCursor::VResize)
                ZoomY(leftOfPlot ? LeftScale : RightScale, d);
            else
                ZoomXY(d, 0);
        } else if (shift) {
            PanXY(d, d);
        } else if (zone == TChartCursor::VResize) {
            leftOfPlot ? PanXY(0, d) : PanY(RightScale, d);
        } else {
            PanXY(d, 0);
        }
        return;
    }
    if (zone != TChartCursor::Cross)
        return;
    // The wheel over the plot zooms about the pointer: what lies under it stays there.
    const double f = WheelZoomFactor(WheelDelta / 120);
    if (IsCircularType(FChartType)) {
        if (Map.w == 0)
            return;
        double re = 0, im = 0;
        PixelToValue(LeftScale, X, Y, re, im);
        ChangeView([&] {
            FZoom = std::max(FZoom / f, 10.0);
            const double w = std::round(Map.w0 * FZoom / 100 / (FChartType == Polar ? FPolarscale : 1));
            if (w == 0)
                return;
            FXpan = (X - std::fabs(w) * re - Map.cx0) / w;
            FYpan = (Y + std::fabs(w) * im - Map.cy0) / w;
        });
    } else {
        const double sx = double(X - Map.GraphLeftPos) / std::max(Map.GraphWidth, 1);
        const double sy = double(Map.GraphBottomPos - Y) / std::max(Map.GraphHeight, 1);
        ChangeView([&] {
            const double x = Map.XXmin + sx * Map.Xrange;
            const double y = Map.Ymin + sy * Map.Yrange;
            const double r = Map.YRmin + sy * Map.YRrange;
            FZoom = std::max(FZoom * f, 10.0);
            FYZoom = std::max(FYZoom * f, 10.0);
            FYRZoom = std::max(FYRZoom * f, 10.0);
            const double xr = (FXmax - FXmin) * FZoom / 100;
            const double yr = (Fymax - Fymin) * FYZoom / 100;
            const double rr = (FYRmax - FYRmin) * FYRZoom / 100;
            LXpan = x - sx * xr + xr / 2;
            LYpan = y - sy * yr + yr / 2;
            LYRpan = r - sy * rr + rr / 2;
        });
    }
    FindClosestPoint(X, Y);
}

// ---- What the screen shows over the picture

void TSmithChart::PaintOverlay(QPainter &c)
{
    // The frozen point: a data point on the circular types, on the left scale on the others.
    const QPoint frozen = PositionPixel(FrX, FrY, LeftScale);
    PaintFeedback(c, *this, CPMatch, Freeze && GetCurve(Frcurve) ? &frozen : nullptr, FMode == cmZoomBox);
    if (FMode == cmPlaceText && PlacingText && !PlacingText->Text.isEmpty()) {
        // The outline of the text at the pointer, as large as its lines.
        c.save();
        c.setFont(PlacingText->Font);
        int widest = 0;
        int total = 0;
        for (const QString &l : PlacingText->Text) {
            widest = std::max(widest, TextWidth(c, l));
            total += TextHeight(c, l);
        }
        c.setPen(QPen(Qt::black, 1, Qt::DotLine));
        c.setBrush(Qt::NoBrush);
        c.drawRect(QRect(MovePt.x() - 2, MovePt.y() - 2, widest + 4, total + 4));
        c.restore();
    }
}
