// The XY chart's mouse editing: the shared gestures (ChartTools.h) in its
// geometry (cursor zones, pans and zooms, how a text, a marker's box and a
// text being placed move), its own tool (Alt drags a point's value), the
// point under the pointer with its readout events, the wheel and double
// clicks. The view arithmetic is XYview's; this file turns events into it.
// Rubber bands and the point highlight are drawn over the kept picture of
// the last drawing pass.
#include "charts/XYchart.h"

#include "charts/ChartTools.h"
#include "charts/ChartUndo.h"
#include "charts/PointerRules.h"
#include "charts/XYviewEdit.h"
#include "numeric/ChartGeometry.h"
#include "ui/AppCursors.h"

#include <QDate>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QTime>

#include <algorithm>
#include <climits>
#include <cmath>

// ---- Events

void TXYchart::KeyDown(int Key)
{
    if (Key == Qt::Key_Escape)
        CancelGesture();
    else if (Key == Qt::Key_Delete)
        DeleteSelectedMarker(*this);
}

void TXYchart::ApplyCursor()
{
    SetCursorShape(Cursor == crDraw ? TChartCursor::Zoom : TChartCursor::Arrow);
}

// ---- Hit tests

TChartCursor TXYchart::CursorZone(int X, int Y) const
{
    // The order of the tests decides where areas overlap: title strips first, then the axes, then
    // the items, and the plain plot last.
    const TXYscaleEngine &s = FScales;
    if ((X < FLayout.LTitlePos || X > FLayout.Rtitlepos) && Y < s.GraphBottomPos)
        return TChartCursor::Arrow;
    // The area right of the plot acts as an axis only while the right axis is shown; the left one
    // needs no such test.
    const bool beside = X < s.GraphLeftPos || (X > s.GraphRightPos && FShowOptions.contains(SOraxis));
    if (beside && Y > s.GraphTopPos && Y < s.GraphBottomPos)
        return TChartCursor::VResize;
    if (Y > s.GraphBottomPos && Y <= FLayout.XtitlePos)
        return TChartCursor::HResize;
    if (MarkerAt(X, Y) >= 0 || TextAt(X, Y) >= 0)
        return TChartCursor::Drag;
    // VmarkerAt looks at X alone, so this must come before the test for the area above the plot: a
    // vertical marker can be gripped there as well.
    if (VmarkerAt(X) >= 0)
        return TChartCursor::HResize;
    if (Y < s.GraphTopPos || Y > FLayout.XtitlePos)
        return TChartCursor::Arrow;
    return TChartCursor::Cross;
}

int TXYchart::VmarkerAt(int X) const
{
    for (int i = 0; i < MarkerVcount(); ++i) {
        const double v = FVmarkers[std::size_t(i)].Value;
        if (v < FScales.XXmin || v > FScales.XXmax)
            continue;
        int px = 0;
        // A hit is at most 3 pixels away on either side. The difference is taken in long long so
        // that extreme pixel values can't overflow. Where markers overlap, the first in the list
        // wins.
        if (FScales.XToPixel(v, px) && std::abs(static_cast<long long>(px) - X) < 4)
            return i;
    }
    return -1;
}

// ---- The point under the pointer

void TXYchart::FindClosestPoint(int X, int Y)
{
    const TXYscaleEngine &s = FScales;
    // The earlier state is kept because losing a match also needs a new overlay, to take the old
    // highlight away.
    const bool hadMatch = CPMatch;
    CPMatch = false;
    // Pixels on the border count as outside. Leaving here skips the readout events and keeps
    // CPCurve and CPIndex as they were.
    if (!(X > s.GraphLeftPos && X < s.GraphRightPos && Y > s.GraphTopPos && Y < s.GraphBottomPos)) {
        if (hadMatch)
            UpdateOverlay();
        return;
    }
    TClosestPoint pick;
    // Offers one point, as a pixel distance from the pointer, to pick. The CP fields are
    // overwritten at each accepted offer, so after the loops they describe the last one accepted.
    // A point that has no pixel position is passed over.
    auto offer = [&](int curve, int seg, int index, const Tfpoint &v, TYscale scale) {
        int px = 0, py = 0;
        if (!ValueToPixel(v.x, v.y, scale, px, py))
            return;
        if (pick.Offer(static_cast<long long>(X) - px, static_cast<long long>(Y) - py)) {
            CPx = v.x;
            CPy = v.y;
            CPCurve = curve;
            CPIndex = index;
            CPsegment = seg;
        }
    };
    for (int i = 0; i < CurveCount(); ++i) {
        const Tcurve *c = Getcurve(i);
        // What is not drawn is neither read out nor marked.
        if (!c->Enabled || !ScaleShown(c->YScale))
            continue;
        // A curve with segments is searched in its segments only. Segment -1 stands for the main
        // point list, here and in the markers.
        if (c->SegmentCount() > 0) {
            for (int sg = 0; sg < c->SegmentCount(); ++sg) {
                const Tfpointarray &pts = c->Segments[std::size_t(sg)].data;
                for (std::size_t k = 0; k < pts.size(); ++k)
                    offer(i, sg, int(k), pts[k], c->YScale);
            }
        } else {
            const Tfpointarray &pts = c->Points.Points();
            for (std::size_t k = 0; k < pts.size(); ++k)
                offer(i, -1, int(k), pts[k], c->YScale);
        }
    }
    CPMatch = pick.Found();
    if (CPMatch) {
        int px = 0, py = 0;
        ValueToPixel(CPx, CPy, Getcurve(CPCurve)->YScale, px, py);
        // QRect includes both corners, so the highlight is 8 pixels wide and high, from 3 before
        // the point to 4 after it.
        CPRect = QRect(QPoint(px - 3, py - 3), QPoint(px + 4, py + 4));
    } else {
        // INT_MAX is no valid curve index, so SelectedCurve finds nothing after a miss.
        CPCurve = INT_MAX;
    }
    if (CPMatch || hadMatch)
        UpdateOverlay();

    ReportCurveFound(QStringLiteral(" "));
    // While a point is frozen, readouts are differences from it. With the frozen point at (10, 5),
    // a point at (12, 9) is reported as 2 and 4.
    const double dx = Freeze ? FrX : 0, dy = Freeze ? FrY : 0;
    if (CPMatch) {
        if (CPIndex == LastIndex && CPsegment == LastSegment)
            return;
        LastIndex = CPIndex;
        LastSegment = CPsegment;
        const Tcurve *c = Getcurve(CPCurve);
        const QString yunits = CurveUnits(*c);
        const QString xunits = c->XScale == TopScale ? XTopUnits : XUnits;
        const QString seg = CPsegment >= 0 ? c->Segments[std::size_t(CPsegment)].Name : QString();
        if (OnPointChanged)
            OnPointChanged(this, CPx - dx, CPy - dy, yunits, xunits, seg);
        if (Freeze && OnDeltaChanged)
            OnDeltaChanged(this, CPx - dx, CPy - dy);
    } else if (FtargetMode) {
        // In target mode the pointer's own position is reported when no point is near. No curve
        // supplies a scale then, so the left one is used.
        double x = 0, y = 0;
        PixelToValue(X, Y, LeftScale, x, y);
        if (OnPointChanged)
            OnPointChanged(this, x - dx, y - dy, LeftUnits, XUnits, QString());
        if (Freeze && OnDeltaChanged)
            OnDeltaChanged(this, x - dx, y - dy);
    }
}

// ---- View changes

void TXYchart::HoldView() { XYview::HoldView(FScales); }

void TXYchart::RestoreHeldView()
{
    // Puts back both the pans and the zooms saved in the Hold fields, for the left and the right
    // scale alike.
    FScales.LXpan = FScales.HoldLXPan;
    FScales.LYpan = FScales.HoldLYPan;
    FScales.LYRpan = FScales.HoldLYRPan;
    FScales.Zoom = FScales.HoldZoom;
    FScales.FYZoom = FScales.HoldYzoom;
    FScales.FYRZoom = FScales.HoldYRzoom;
}

void TXYchart::PanXY(int dx, int dy)
{
    XYview::PanXY(FScales, dx, dy);
    Repaint();
}

void TXYchart::PanY(TYscale scale, int dy)
{
    XYview::PanY(FScales, scale, dy);
    Repaint();
}

void TXYchart::ZoomXY(int dx, int dy)
{
    XYview::ZoomXY(FScales, dx, dy);
    Repaint();
}

void TXYchart::ZoomY(TYscale scale, int dy)
{
    XYview::ZoomY(FScales, scale, dy);
    Repaint();
}

void TXYchart::ZoomToBox()
{
    XYview::ZoomToBox(FScales, OrgPt.x(), OrgPt.y(), MovePt.x(), MovePt.y());
    Repaint();
}

// ---- Items dragged and placed

void TXYchart::VmarkerMoved(int index)
{
    if (OnMarkerMove)
        OnMarkerMove(FVmarkers[std::size_t(index)]);
}

// Moves the text's pixel position and derives the fractions of the plot from it, so that the place
// survives a resize. With the plot's left edge at 50 and a width of 400, a text moved to pixel 150
// gets Left = 0.25. The lower bound of 1 prevents a division by zero in a plot without size.
void TXYchart::DragText(TArbtext &text, int, int, int dx, int dy)
{
    const TXYscaleEngine &s = FScales;
    text.Lpl += dx;
    text.Lpt += dy;
    text.Left = double(text.Lpl - s.GraphLeftPos) / std::max(s.GraphWidth, 1);
    text.Top = double(text.Lpt - s.GraphTopPos) / std::max(s.GraphHeight, 1);
}

void TXYchart::DragMarkerBox(TChartMarker &marker, int dx, int dy)
{
    marker.xpos += double(dx) / std::max(FScales.GraphWidth, 1);
    // ypos counts upwards while pixels count downwards, hence the minus: dragging 30 pixels up in
    // a plot 300 high adds 0.1.
    marker.ypos -= double(dy) / std::max(FScales.GraphHeight, 1);
}

void TXYchart::FollowPlacedText(int X, int Y)
{
    if (!PlacingText)
        return;
    // The fractions are not clamped: a pointer left of or above the plot gives negative ones.
    PlacingText->Left = double(X - FScales.GraphLeftPos) / std::max(FScales.GraphWidth, 1);
    PlacingText->Top = double(Y - FScales.GraphTopPos) / std::max(FScales.GraphHeight, 1);
    UpdateOverlay();
}

void TXYchart::PlaceText(std::unique_ptr<TArbtext> T)
{
    // The model takes over the text first; only then does the placing gesture start.
    TChartModel::PlaceText(std::move(T));
    StartPlacingText();
}

void TXYchart::AddDateTime()
{
    auto t = std::make_unique<TArbtext>();
    const QLocale locale;
    t->Text << locale.toString(QDate::currentDate(), QLocale::ShortFormat)
            << locale.toString(QTime::currentTime(), QLocale::LongFormat);
    t->Lpl = FScales.GraphLeftPos;
    t->Lpt = FScales.GraphTopPos;
    // The size passed is at least 1 by 1, even if the chart has no size yet.
    t->Fromgraphic(std::max(Fwidth, 1), std::max(Fheight, 1));
    TextList.push_back(std::move(t));
}

// ---- Editing a point's value

class TXYchart::TPointEditTool : public TChartTool {
public:
    explicit TPointEditTool(TXYchart &chart) : TChartTool(chart), XY(chart) {}
    void Move(const TPointerEvent &e) override;

private:
    TXYchart &XY;
};

// The tool is stored under the same mode that PressOwn sets and OwnMoveTool looks up, so it must
// be installed before a point can be dragged.
void TXYchart::InstallPointEditTool() { FTools.Put(cmEditPoint, std::make_unique<TPointEditTool>(*this)); }

// Alt with the left or the right button on a point of an editable chart
// takes it up; the left button's drag then changes its value.
void TXYchart::PressOwn(const TPointerEvent &e)
{
    if ((e.Button != Qt::LeftButton && e.Button != Qt::RightButton) || !Editable)
        return;
    // The search is repeated at the press position, so the point taken up does not depend on an
    // earlier mouse move.
    FindClosestPoint(e.X(), e.Y());
    if (!CPMatch)
        return;
    Freeze = false;
    if (e.Button == Qt::LeftButton) {
        FMode = cmEditPoint;
        // The step is recorded before the first move, while the curve still has its old values.
        if (CanRecordUndo())
            FGestureStep = UndoBuffer()->Record<TMoveCurveUndo>(*this, Getcurve(CPCurve));
    }
    // The drag works on copies, because a later FindClosestPoint rewrites the CP fields and could
    // otherwise switch the point being edited. The right button sets them too but does not enter
    // the edit mode.
    FMcurve = CPCurve;
    FMindex = CPIndex;
    FMseg = CPsegment;
}

TPointerTool *TXYchart::OwnMoveTool(const TPointerEvent &)
{
    return FMode == cmEditPoint ? &FTools[cmEditPoint] : nullptr;
}

void TXYchart::TPointEditTool::Move(const TPointerEvent &e)
{
    // Releasing Alt in mid-drag only pauses the editing: the mode stays, and pressing Alt again
    // resumes it.
    if (!(e.Modifiers & Qt::AltModifier) || !e.LeftHeld())
        return;
    Tcurve *c = XY.Getcurve(XY.FMcurve);
    if (!c)
        return;
    double x = 0, y = 0;
    // The pointer is read in the curve's own scale. The x result is not used: the point keeps
    // old.x and moves only vertically.
    XY.PixelToValue(e.X(), e.Y(), c->YScale, x, y);
    const Tfpoint old = XY.FMseg >= 0 ? c->GetSegPoint(XY.FMseg, XY.FMindex) : c->Points.get(XY.FMindex);
    // The matched point itself changes, in its segment when it has one.
    if (XY.FMseg >= 0)
        c->SetSegPoint(XY.FMseg, XY.FMindex, old.x, y);
    else
        XY.ChangePoint(XY.FMcurve, XY.FMindex, old.x, y);
    XY.SetDataChanged();
    XY.FGestureMoved = true;
    XY.CPMatch = false; // the point has left the highlight of the press
    XY.Repaint();
    if (XY.OnPointChanged)
        XY.OnPointChanged(&XY, old.x, y, XY.LeftUnits, XY.XUnits, QString());
}

void TXYchart::DblClick()
{
    FMode = cmNone;
    if (FShow3D) {
        Reset3DView();
        return;
    }
    if (OnDblclick) {
        // A marker is tried first, then a text, then the other items, so the topmost match decides
        // the code passed on: 4 for a marker, 5 for a text. SelectedMarker holds the text's index
        // in the second case, and stays negative when neither was hit.
        SelectedMarker = MarkerAt(MouseX, MouseY);
        if (SelectedMarker >= 0) {
            SelMarkertype = 0;
            OnDblclick(this, 4);
        } else if ((SelectedMarker = TextAt(MouseX, MouseY)) >= 0) {
            OnDblclick(this, 5);
        } else if (const int item = DblClickItem(MouseX, MouseY, FScales.GraphTopPos, FLayout.LegendPos)) {
            OnDblclick(this, item);
        }
    }
    Initgraph();
    Repaint();
}

void TXYchart::DoMouseWheel(Qt::KeyboardModifiers Shift, Qt::MouseButtons Buttons, int WheelDelta, QPoint MousePos)
{
    const TXYscaleEngine &s = FScales;
    const int X = MousePos.x(), Y = MousePos.y();
    const TChartCursor zone = CursorZone(X, Y);
    const bool shift = Shift & Qt::ShiftModifier;
    const bool leftOfPlot = X < s.GraphLeftPos, rightOfPlot = X > s.GraphRightPos;
    if (shift || zone == TChartCursor::VResize || zone == TChartCursor::HResize) {
        // A usual notch of 120 gives 6 pixels. The division drops the remainder, so a delta below
        // 20 moves nothing.
        const int d = WheelDelta / 20;
        // Holding the right button turns the wheel from panning into zooming. Shift acts on both
        // axes and goes before the zone.
        if (Buttons & Qt::RightButton) {
            if (shift)
                XYview::ZoomXY(FScales, d, d);
            else if (zone == TChartCursor::VResize)
                XYview::ZoomY(FScales, leftOfPlot ? LeftScale : RightScale, d);
            else
                XYview::ZoomXY(FScales, d, 0);
        } else if (shift) {
            // Each notch pans on from where the last one left the view.
            XYview::HoldView(FScales);
            XYview::PanXY(FScales, d, d);
        } else if (zone == TChartCursor::VResize && leftOfPlot) {
            XYview::WheelPanY(FScales, LeftScale, d);
        } else if (zone == TChartCursor::VResize && rightOfPlot) {
            XYview::WheelPanY(FScales, RightScale, d);
        } else {
            // What is left is the HResize zone: the strip below the plot, or a vertical marker
            // under the pointer.
            XYview::WheelPanX(FScales, d);
        }
        if (OnCurveChanged)
            OnCurveChanged(this, CPCurve, QStringLiteral(" "), clSilver);
    } else {
        // A notch of 120 counts as one step, and smaller deltas give 0. Over a marker box or a
        // text the wheel neither zooms nor searches for a point.
        if (zone == TChartCursor::Cross)
            XYview::ZoomAbout(FScales, X, Y, WheelDelta / 120);
        if (zone != TChartCursor::Drag)
            FindClosestPoint(X, Y);
    }
    Repaint();
}

// ---- What the screen shows over the picture

void TXYchart::PaintOverlay(QPainter &canvas)
{
    QPoint frozen;
    const Tcurve *fc = Getcurve(Frcurve);
    // The conversion writes straight into frozen through rx() and ry(). The test of fc comes
    // before it, since the frozen curve may be gone from the list.
    const bool showFrozen = Freeze && fc && ValueToPixel(FrX, FrY, fc->YScale, frozen.rx(), frozen.ry());
    PaintFeedback(canvas, *this, CPMatch, showFrozen ? &frozen : nullptr, FMode == cmZoomBox);
    // The last argument asks for the dotted outline only, without the text itself.
    if (FMode == cmPlaceText && PlacingText)
        PaintTextBlock(canvas, Fwidth, Fheight, *PlacingText, true);
}
