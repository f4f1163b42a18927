/*
 * Routes the mouse events of a chart to one tool from a table indexed by FMode. A press notes the
 * start point, holds the view and either sets a mode or goes on to the plot tool; moves and the
 * release then go to the tool of that mode. A marker box in hand is told by Mkmv, its marker's
 * index, while FMode stays cmNone. A cancel lets the tool drop its work and puts the held view
 * back. The 3D view is dealt with before the tools are asked.
 */
#include "charts/ChartTools.h"

#include "charts/ChartCurve.h"
#include "charts/ChartModel.h"
#include "charts/ChartText.h"
#include "charts/PointerRules.h"
#include "ui/AppCursors.h"
#include "ui/ChartColors.h"

#include <climits>

// ---- How the control picks a tool

void TChartControl::InstallTools()
{
    // The mouse handlers index this table by FMode without a test, so a mode that can become
    // current needs a tool here.
    FTools.Put(cmNone, std::make_unique<TPlotTool>(*this));
    // No gesture pastes by mouse: its slot holds a tool that does nothing.
    FTools.Put(cmPasting, std::make_unique<TPointerTool>());
    FTools.Put(cmTextDrag, std::make_unique<TTextDragTool>(*this));
    FTools.Put(cmPlaceText, std::make_unique<TPlaceTextTool>(*this));
    FTools.Put(cmMarkerDrag, std::make_unique<TMarkerDragTool>(*this));
    FTools.Put(cmVmarkerDrag, std::make_unique<TVmarkerDragTool>(*this));
    FTools.Put(cmZoomBox, std::make_unique<TZoomBoxTool>(*this));
}

TChartCursor TChartControl::DragZone(const TPointerEvent &e) const
{
    // While a button is held the zone of the press stays in force, so a drag begun on an axis
    // keeps its meaning when the pointer crosses into the plot.
    return e.Buttons == Qt::NoButton ? CursorZone(e.X(), e.Y()) : FPressZone;
}

void TChartControl::ReportCurveFound(const QString &none)
{
    TChartModel &m = ChartModel();
    if (m.CPCurve == m.LastCurve)
        return;
    // Noted before the callbacks run, so further moves over the same curve do not report it again.
    m.LastCurve = m.CPCurve;
    if (!m.CPMatch) {
        if (m.OnCurveChanged)
            m.OnCurveChanged(&m, m.CPCurve, none, clSilver);
        return;
    }
    const TChartCurve *c = m.CurveAt(m.CPCurve);
    if (m.OnCurveChanged)
        m.OnCurveChanged(&m, m.CPCurve, c->Legend, c->Color);
    m.LastIndex = INT_MAX;
}

int TChartControl::DblClickItem(int X, int Y, int plotTop, int legendTop) const
{
    // The order of the tests sets the precedence, and Y grows downwards. With plotTop 40 and
    // legendTop 300, Y 20 gives 1 in whatever zone, while Y 320 gives 2 in an axis zone and 3
    // elsewhere.
    const TChartCursor zone = CursorZone(X, Y);
    if (Y < plotTop)
        return 1;
    if (zone == TChartCursor::VResize || zone == TChartCursor::HResize)
        return 2;
    if (Y > legendTop)
        return 3;
    return zone == TChartCursor::Arrow ? 1 : 0;
}

void TChartControl::StartPlacingText()
{
    // Set without a press: the text follows the bare pointer until a button is released.
    FMode = cmPlaceText;
    SetCursorShape(TChartCursor::Cross);
}

void TChartControl::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    setFocus();
    BeginGesture(X, Y);
    HoldView();
    const TPointerEvent e{{X, Y}, Button, Button, Shift};
    const bool freezeKeys = (Shift & FreezeKeys()) == FreezeKeys();
    if (FShow3D) {
        if (freezeKeys && Button == Qt::LeftButton && Shows3D())
            ReapplyRotation3D();
        return;
    }
    TChartModel &model = ChartModel();
    FPressZone = CursorZone(X, Y);
    if (model.Cursor != crDraw && FMode == cmNone)
        SetCursorShape(FPressZone);
    // With the zoom cursor on, a press of whichever button starts the box, ahead of texts, markers
    // and points. MovePt starts equal to OrgPt, so the box has no extent until the pointer moves.
    if (model.Cursor == crDraw) {
        FMode = cmZoomBox;
        MovePt = OrgPt;
        return;
    }
    if (Button == Qt::LeftButton) {
        const int v = VmarkerAt(X);
        switch (PressOnTextOrVmarker(model, X, Y, v, width(), height())) {
        case 1:
            FMode = cmTextDrag;
            return;
        case 2:
            // The cast relies on InstallTools having put a TVmarkerDragTool in this slot. Its Move
            // learns from Marker alone which marker to shift, so this comes before the first move.
            static_cast<TVmarkerDragTool &>(FTools[cmVmarkerDrag]).Marker = v;
            FMode = cmVmarkerDrag;
            return;
        default:
            break;
        }
    }
    if (freezeKeys)
        PressFreeze(Button, X, Y);
    else if ((Shift & Qt::AltModifier) && Button != Qt::MiddleButton)
        PressOwn(e);
    // Shift belongs to the drag that follows: it pans or zooms the whole picture.
    else if (!e.Shift())
        FTools[cmNone].Press(e);
}

void TChartControl::MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (IgnoreAfterCancel(Buttons))
        return;
    if (FShow3D) {
        Move3D(Buttons, Shift, X, Y);
        return;
    }
    const TPointerEvent e{{X, Y}, Qt::NoButton, Buttons, Shift};
    // Tested before the crDraw check below: a box started from the zoom cursor still has that
    // cursor set, and its moves would be dropped there.
    if (FMode == cmZoomBox) {
        FTools[cmZoomBox].Move(e);
        return;
    }
    // The zoom cursor waits for the press that starts its box.
    if (ChartModel().Cursor == crDraw)
        return;
    if (FMode == cmNone || FMode == cmPlaceText)
        SetCursorShape(FMode == cmPlaceText ? TChartCursor::Cross : DragZone(e));
    switch (FMode) {
    case cmPlaceText:
    case cmTextDrag:
    case cmVmarkerDrag:
        FTools[FMode].Move(e);
        return;
    default:
        break;
    }
    // The chart kind's own tool goes first, then a marker box in hand, and failing both the plot
    // tool.
    if (TPointerTool *own = OwnMoveTool(e))
        own->Move(e);
    else
        FTools[Mkmv >= 0 ? cmMarkerDrag : cmNone].Move(e);
}

void TChartControl::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    FPressed = false;
    // The button of a cancelled gesture still comes up later. That release is swallowed here, and
    // clearing the flag lets the next gesture count.
    if (FCancelled || FShow3D) {
        FCancelled = false;
        return;
    }
    const TPointerEvent e{{X, Y}, Button, Qt::NoButton, Shift};
    // A set FMode wins over Mkmv, which selects the marker tool only when no mode is set.
    const TChartMode mode = FMode != cmNone ? FMode : Mkmv >= 0 ? cmMarkerDrag : cmNone;
    // Reset before the tool's Release runs, so code called from there already finds no gesture
    // under way.
    FMode = cmNone;
    FTools[mode].Release(e);
    if (mode == cmZoomBox)
        return;
    Mkmv = -1;
    ReleasedOwn(e);
    DeselectOnRelease(ChartModel(), Shift);
}

void TChartControl::CancelGesture()
{
    FTools[FMode].Key(Qt::Key_Escape, Qt::NoModifier);
    // Called on a line of its own, because inside the || chain below it would be skipped whenever
    // an earlier term is true.
    const bool own = CancelOwn();
    if (FViewDragged)
        RestoreHeldView();
    // Worked out before FMode is reset, which would hide that a gesture was under way.
    const bool active = FMode != cmNone || Mkmv >= 0 || FViewDragged || own;
    FMode = cmNone;
    CancelGestureStep(ChartModel(), active);
}

// ---- The tools

void TChartControl::TChartTool::Release(const TPointerEvent &) { C.EndItemGesture(Model(), false); }

void TChartControl::TPlotTool::Press(const TPointerEvent &e)
{
    TChartModel &model = Model();
    const bool ctrl = e.Modifiers & Qt::ControlModifier;
    if (e.Button == Qt::LeftButton) {
        if (C.PressOnMarkerBox(model, e.X(), e.Y()))
            return;
        // Searched afresh at the press, since CPMatch and CPCurve may still describe an earlier
        // pointer position.
        C.FindClosestPoint(e.X(), e.Y());
        if (model.CPMatch)
            C.ClickOnPoint(model, model.CPCurve, ctrl, C.MarkerOnFoundPoint(), [this] { C.AddMarkerOnFoundPoint(); });
        else if (!ctrl && C.FPressZone == TChartCursor::Cross)
            SayNoMarkerPlaced();
    } else if (e.Button == Qt::RightButton &&
               (C.RightPressBesideValueAxes() || C.FCursor != TChartCursor::VResize)) {
        // No search is made in this branch, so CPMatch is what an earlier one left. A true result
        // asks for a zoom box, which the following moves then draw out.
        if (C.RightPress(model, e.X(), e.Y(), C.VmarkerAt(e.X()), model.CPMatch))
            C.FMode = cmZoomBox;
    }
}

void TChartControl::TPlotTool::Move(const TPointerEvent &e)
{
    const TChartCursor zone = C.DragZone(e);
    const bool resize = zone == TChartCursor::VResize || zone == TChartCursor::HResize;
    // A plain drag inside the plot is no view drag and goes on looking for the closest point.
    if ((e.Shift() || resize) && (e.Buttons & (Qt::LeftButton | Qt::RightButton)))
        FViewDrag.Move(e);
    else if (zone != TChartCursor::Drag)
        C.FindClosestPoint(e.X(), e.Y());
    // Stored after the view drag has run, because its zoom compares the new offsets with those of
    // the previous move.
    C.LastDx = e.X() - C.MouseX;
    C.LastDy = e.Y() - C.MouseY;
}

void TChartControl::TViewDragTool::Move(const TPointerEvent &e)
{
    // MouseX and MouseY are not advanced here, so the offsets count from the press: from 100,
    // moves to 110 and then 130 give 10 and then 30, not 20.
    const int dx = e.X() - C.MouseX, dy = e.Y() - C.MouseY;
    const TChartCursor zone = C.DragZone(e);
    // The zone of the press decides which scale moves.
    const bool leftOfPlot = C.MouseX < C.PlotLeft();
    if (e.LeftHeld()) {
        if (e.Shift())
            C.PanXY(dx, dy);
        else if (zone == TChartCursor::VResize)
            leftOfPlot ? C.PanXY(0, dy) : C.PanY(RightScale, dy);
        else
            C.PanXY(dx, 0);
    } else if (e.Shift()) {
        // A move event with unchanged offsets would give the same zoom again, so it is skipped.
        if (dx != C.LastDx || dy != C.LastDy)
            C.ZoomXY(dx, dy);
    } else if (zone == TChartCursor::VResize) {
        C.ZoomY(leftOfPlot ? LeftScale : RightScale, dy);
    } else {
        C.ZoomXY(dx, 0);
    }
    // Tells CancelGesture that the held view has to be restored.
    C.FViewDragged = true;
    TChartModel &model = Model();
    if (model.OnCurveChanged)
        model.OnCurveChanged(&model, model.CPCurve, QStringLiteral(" "), clSilver);
}

void TChartControl::TZoomBoxTool::Move(const TPointerEvent &e)
{
    C.MovePt = e.Pixel;
    C.UpdateOverlay();
}

void TChartControl::TZoomBoxTool::Release(const TPointerEvent &e)
{
    // False means there is no box to zoom to; the model's cursor then stays as it is.
    if (!C.ReleaseZoomBox(e.Button, e.X(), e.Y()))
        return;
    Model().Cursor = 0;
    C.SetCursorShape(TChartCursor::Arrow);
    C.ZoomToBox();
}

bool TChartControl::TZoomBoxTool::Key(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Escape)
        return false;
    Model().Cursor = 0;
    C.SetCursorShape(TChartCursor::Arrow);
    return true;
}

void TChartControl::TMarkerDragTool::Move(const TPointerEvent &e)
{
    TChartModel &model = Model();
    // The marker may have gone since the press. The lower bound needs no test, as MouseMove comes
    // here only with Mkmv at 0 or above.
    if (C.Mkmv >= model.MarkerCount())
        return;
    // The box moves from where it is drawn: a box the painter placed away
    // from its offsets' place (clear of a point or of another box) takes
    // that place as its own first.
    TChartMarker &marker = *model.MarkerItem(C.Mkmv);
    // With WishedLeft 100 and a box drawn at 112, a pointer step of 5 moves the box by 17 from its
    // wished place. A Width of 0 means there is no drawn place to take over.
    const int placedDx = marker.Width > 0 ? marker.BoxLeft - marker.WishedLeft : 0;
    const int placedDy = marker.Width > 0 ? marker.BoxTop - marker.WishedTop : 0;
    C.DragMarkerBox(marker, e.X() - C.MkXpos + placedDx, e.Y() - C.MkYpos + placedDy);
    // Makes the placed difference 0 for the next move; otherwise the 12 pixels of that example
    // would be added again.
    marker.WishedLeft = marker.BoxLeft;
    marker.WishedTop = marker.BoxTop;
    C.MkXpos = e.X();
    C.MkYpos = e.Y();
    C.FGestureMoved = true;
    model.Repaint();
}

void TChartControl::TVmarkerDragTool::Move(const TPointerEvent &e)
{
    TChartModel &model = Model();
    if (Marker >= model.MarkerVcount())
        return;
    double x = 0, y = 0;
    C.PixelToAxisValues(e.X(), e.Y(), x, y);
    // Edited as a copy and written back, so the marker's other fields stay as they are. The y
    // value is not used.
    TVmarker v = model.GetVmarker(Marker);
    v.Value = x;
    model.setVmarker(Marker, v);
    C.FGestureMoved = true;
    C.VmarkerMoved(Marker);
    model.Repaint();
}

void TChartControl::TTextDragTool::Move(const TPointerEvent &e)
{
    if (!C.MoveItem)
        return;
    C.DragText(*C.MoveItem, e.X(), e.Y(), e.X() - C.MouseX, e.Y() - C.MouseY);
    // Unlike the view drag, a text moves step by step, so the next offset has to count from here.
    C.MouseX = e.X();
    C.MouseY = e.Y();
    C.FGestureMoved = true;
    Model().Repaint();
}

void TChartControl::TPlaceTextTool::Move(const TPointerEvent &e) { C.FollowPlacedText(e.X(), e.Y()); }

void TChartControl::TPlaceTextTool::Release(const TPointerEvent &e)
{
    TChartModel &model = Model();
    // Noted first, because moving PlacingText into AddText leaves it null. The position is also
    // set before that, while the pointer still owns the text.
    const bool placed = model.PlacingText != nullptr;
    if (placed) {
        C.PlaceTextAt(*model.PlacingText, e.X(), e.Y());
        model.AddText(std::move(model.PlacingText));
        model.Repaint();
    }
    C.EndItemGesture(model, placed);
}

bool TChartControl::TPlaceTextTool::Key(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Escape)
        return false;
    // The text has not joined the chart yet, so freeing it is all there is to take back.
    Model().PlacingText.reset();
    return true;
}
