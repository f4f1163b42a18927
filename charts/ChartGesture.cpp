/*
 * Turns Qt mouse, wheel and leave events into the virtual gesture calls of a chart control and
 * carries out the steps both chart kinds share. BeginGesture clears the per-gesture state at a
 * press; the press helpers then record an undo step before the item moves and keep it in
 * FGestureStep. A release goes through EndItemGesture and Escape through CancelGestureStep, and
 * both clear that pointer. Frames and the zoom box are painted apart from the chart picture, which
 * KeepPicture lets the paint code reuse.
 */
#include "charts/ChartGesture.h"

#include "charts/ChartModel.h"
#include "charts/ChartUndo.h"
#include "charts/PointerRules.h"
#include "ui/AppCursors.h"
#include "ui/ShellServices.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

QCursor ChartCursorShape(TChartCursor c)
{
    switch (c) {
    case TChartCursor::Cross:
        return QCursor(Qt::CrossCursor);
    case TChartCursor::Drag:
        return QCursor(Qt::SizeAllCursor);
    case TChartCursor::VResize:
        return QCursor(Qt::SizeVerCursor);
    case TChartCursor::HResize:
        return QCursor(Qt::SizeHorCursor);
    case TChartCursor::Zoom:
        return AppCursor(crDraw);
    case TChartCursor::Arrow:
        break;
    }
    return QCursor(Qt::ArrowCursor);
}

// The match is replaced only when both distances shrink, so the order of the offers matters. After
// a first point at (5, 5), one at (1, 6) is refused because 6 is not below 5, while (4, 4) takes
// over.
bool TClosestPoint::Offer(long long dx, long long dy)
{
    dx = std::llabs(dx);
    dy = std::llabs(dy);
    if (!FFound) {
        if (dx > Reach || dy > Reach)
            return false;
        FFound = true;
    } else if (!(dx < Fdx && dy < Fdy)) {
        return false;
    }
    Fdx = dx;
    Fdy = dy;
    return true;
}

// With powers of 1.25, equal notches in and out cancel: one notch in gives 0.8, one out gives
// 1.25, and their product is 1.
double WheelZoomFactor(int notches)
{
    // One notch shows a fifth less (or more) of the range.
    return std::pow(1.25, -notches);
}

// ---- TChartPointer

bool TChartPointer::DeliverPointerEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        const QPoint p = e->position().toPoint();
        if (event->type() == QEvent::MouseButtonPress)
            MouseDown(e->button(), e->modifiers(), p.x(), p.y());
        else if (event->type() == QEvent::MouseMove)
            MouseMove(e->buttons(), e->modifiers(), p.x(), p.y());
        else
            MouseUp(e->button(), e->modifiers(), p.x(), p.y());
        return true;
    }
    case QEvent::MouseButtonDblClick:
        DblClick();
        return true;
    case QEvent::Wheel: {
        auto *e = static_cast<QWheelEvent *>(event);
        DoMouseWheel(e->modifiers(), e->buttons(), e->angleDelta().y(), e->position().toPoint());
        // The wheel is reported as not handled: a page may scroll with it too.
        e->ignore();
        return true;
    }
    case QEvent::Leave:
        PointerLeft();
        return false;
    default:
        return false;
    }
}

void TChartPointer::SetCursorShape(TChartCursor c)
{
    // The early return keeps a stream of moves within one zone from setting the widget's cursor
    // again and again.
    if (c == FCursor)
        return;
    FCursor = c;
    ShowCursorShape(c);
}

void TChartPointer::BeginGesture(int X, int Y)
{
    FPressed = true;
    // Cleared here too, so a new press works even if no move without buttons came after an Escape.
    FCancelled = false;
    FGestureStep = nullptr;
    FGestureMoved = false;
    FViewDragged = false;
    FRightBox = false;
    OrgPt = QPoint(X, Y);
    MouseX = X;
    MouseY = Y;
}

int TChartPointer::PressOnTextOrVmarker(TChartModel &chart, int X, int Y, int vmarker, int width, int height)
{
    // A left press selects what it lands on, and nothing else: Delete then
    // removes only what the user just picked.
    SelectedMarker = -1;
    // A text takes precedence over a vertical marker and leaves SelectedMarker at -1, so Delete
    // finds no marker to remove after a press on a text.
    if (const int t = chart.TextAt(X, Y); t >= 0) {
        MoveItem = chart.GetText(t);
        if (chart.CanRecordUndo())
            FGestureStep = chart.UndoBuffer()->Record<TmoveTextUndo>(chart, MoveItem);
        // The press point is kept as a fraction of the given size: X = 200 in a width of 800 gives
        // 0.25. The lower bound of 1 prevents a division by zero.
        ox = double(X) / std::max(width, 1);
        oy = double(Y) / std::max(height, 1);
        return 1;
    }
    if (vmarker >= 0) {
        SelectedMarker = vmarker;
        SelMarkertype = 1;
        if (chart.CanRecordUndo())
            FGestureStep = chart.UndoBuffer()->Record<TmoveVMarkerUndo>(chart, vmarker);
        return 2;
    }
    return 0;
}

bool TChartPointer::PressOnMarkerBox(TChartModel &chart, int X, int Y)
{
    // A miss leaves Mkmv at -1, so no box counts as dragged.
    Mkmv = chart.MarkerAt(X, Y);
    if (Mkmv < 0)
        return false;
    SelectedMarker = Mkmv;
    SelMarkertype = 0;
    MkXpos = X;
    MkYpos = Y;
    if (chart.CanRecordUndo())
        FGestureStep = chart.UndoBuffer()->Record<TmoveMarkerUndo>(chart, chart.MarkerItem(Mkmv));
    UpdateOverlay();
    return true;
}

bool TChartPointer::RightPress(TChartModel &chart, int X, int Y, int vmarker, bool pointMatched)
{
    // The tests run in order of precedence, and the cursor's zone counts only when no item or
    // point was hit. With a drag or resize cursor and no hit, no menu appears.
    if (const int m = chart.MarkerAt(X, Y); m >= 0) {
        SelectedMarker = m;
        SelMarkertype = 0;
        ShowPopup(MarkerMenu, X, Y);
    } else if (const int t = chart.TextAt(X, Y); t >= 0) {
        SelectedMarker = t;
        ShowPopup(TextMenu, X, Y);
    } else if (vmarker >= 0) {
        SelectedMarker = vmarker;
        SelMarkertype = 1;
        ShowPopup(MarkerMenu, X, Y);
    } else if (pointMatched) {
        ShowPopup(PopupMenu, X, Y);
    } else if (FCursor == TChartCursor::Cross) {
        FRightBox = true;
        // With both corners at the press point the box is empty, and PaintFeedback draws none
        // until they differ.
        MovePt = OrgPt;
        return true;
    } else if (FCursor == TChartCursor::Arrow) {
        ShowPopup(ChartMenu, X, Y);
    }
    return false;
}

void TChartPointer::ClickOnPoint(TChartModel &chart, int curve, bool ctrl, int marker,
                                 const std::function<void()> &addMarker)
{
    if (ctrl) {
        if (TChartCurve *c = chart.CurveAt(curve))
            c->Selected = !c->Selected;
    } else if (marker >= 0) {
        chart.DeleteMarker(marker);
        SelectedMarker = -1;
    } else {
        addMarker();
        // Relies on addMarker appending to the end of the chart's list, as AppendNewMarker does.
        SelectedMarker = chart.MarkerCount() - 1;
        SelMarkertype = 0;
    }
    chart.Repaint();
}

void SayNoMarkerPlaced()
{
    // The curve's panel, which keeps it until the pointer comes to a curve.
    ShellServices().SetStatus(2, QStringLiteral("No marker: no point here"));
}

bool TChartPointer::ReleaseZoomBox(Qt::MouseButton Button, int X, int Y)
{
    const bool right = FRightBox;
    FRightBox = false;
    UpdateOverlay();
    // A box without width or height cannot be zoomed to: a press at (100, 50) released at (140,
    // 50) returns false.
    if (X != OrgPt.x() && Y != OrgPt.y()) {
        MovePt = QPoint(X, Y);
        return true;
    }
    if (right && Button == Qt::RightButton)
        ShowPopup(ChartMenu, X, Y);
    return false;
}

void TChartPointer::EndItemGesture(TChartModel &chart, bool keepStep)
{
    if (FGestureStep && !FGestureMoved && !keepStep)
        chart.ForgetStep(FGestureStep);
    else
        chart.SetDataChanged();
    // ForgetStep may have deleted the record, so the pointer must not outlive the gesture.
    FGestureStep = nullptr;
}

void TChartPointer::DeselectOnRelease(TChartModel &chart, Qt::KeyboardModifiers Shift)
{
    if ((FCursor == TChartCursor::Arrow || FCursor == TChartCursor::Cross) && !(Shift & Qt::ControlModifier) &&
        chart.Selcount() > 0)
        chart.Selectall(false);
}

void TChartPointer::CancelGestureStep(TChartModel &chart, bool active)
{
    if (FGestureStep)
        chart.CancelStep(FGestureStep);
    FGestureStep = nullptr;
    FViewDragged = false;
    FRightBox = false;
    Mkmv = -1;
    if (active) {
        // Later moves are ignored only if a press is on record; IgnoreAfterCancel lifts this at
        // its first call with no button down.
        FCancelled = FPressed;
        chart.Repaint();
    }
}

bool TChartPointer::IgnoreAfterCancel(Qt::MouseButtons Buttons)
{
    if (FCancelled && Buttons == Qt::NoButton)
        FCancelled = false;
    return FCancelled;
}

bool TChartPointer::DeleteSelectedMarker(TChartModel &chart)
{
    if (SelectedMarker < 0)
        return false;
    if (SelMarkertype == 0)
        chart.DeleteMarker(SelectedMarker);
    else
        chart.DeleteVMarker(SelectedMarker);
    // Later markers move down one index, so a kept number would make the next Delete remove a
    // neighbour.
    SelectedMarker = -1;
    chart.Repaint();
    return true;
}

void TChartPointer::PaintFeedback(QPainter &c, const TChartModel &chart, bool cpMatch, const QPoint *frozen,
                                  bool zoomBox) const
{
    c.save();
    c.setRenderHint(QPainter::Antialiasing, false);
    c.setBrush(Qt::NoBrush);
    c.setPen(QPen(Qt::black, 1));
    if (frozen)
        c.drawRect(QRect(*frozen - QPoint(3, 3), *frozen + QPoint(3, 3)));
    if (cpMatch) {
        if (frozen) {
            const QPoint q = CPRect.topLeft() + QPoint(3, 3);
            c.setBrush(Qt::black);
            c.drawPolygon(QPolygon({q + QPoint(-3, 3), q + QPoint(3, 3), q + QPoint(0, -3)}));
            c.setBrush(Qt::NoBrush);
        } else {
            // drawRect with a one-pixel pen reaches one pixel past the rectangle's size, so
            // shrinking it by one keeps the frame inside CPRect.
            c.drawRect(CPRect.adjusted(0, 0, -1, -1));
        }
    }
    // The index is checked against the present count because the chart can lose markers by other
    // routes, and MarkerItem throws on a bad index.
    if (SelectedMarker >= 0 && SelMarkertype == 0 && SelectedMarker < chart.MarkerCount()) {
        const TChartMarker *m = chart.MarkerItem(SelectedMarker);
        if (m->Width > 0) {
            c.setPen(QPen(Qt::black, 1, Qt::DotLine));
            c.drawRect(QRect(m->BoxLeft - 2, m->BoxTop - 2, m->Width + 3, m->Height + 3));
        }
    }
    if (zoomBox && MovePt != OrgPt) {
        c.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        c.drawRect(QRect(OrgPt, MovePt).normalized());
    }
    c.restore();
}

bool TChartPointer::KeepPicture(bool sameSize)
{
    // The overlay request is used up by this call, so call it once per paint. On false the caller
    // must draw the whole picture, which is marked valid here already.
    const bool keep = FOverlayOnly && FPictureValid && sameSize;
    FOverlayOnly = false;
    FPictureValid = true;
    return keep;
}
