#pragma once
// What the mouse handling of the two chart controls shares: the cursor of
// each chart zone, the rule that picks the curve point under the pointer,
// and how a gesture's undo step is kept, dropped or taken back.

#include <QCursor>
#include <QPoint>
#include <QRect>

#include <functional>

// The cursor a chart shows over a zone: the plot (cross-hair), items that
// can be dragged, the axis zones (resize cursors) and the zoom-box cursor.
enum class TChartCursor { Arrow, Cross, Drag, VResize, HResize, Zoom };

QCursor ChartCursorShape(TChartCursor c);

// The curve point under the pointer: a point qualifies when it lies within
// Reach pixels of the pointer in both directions; the first one offered
// stays the match unless a later one is nearer in both directions.
class TClosestPoint {
public:
    static constexpr int Reach = 9;
    // Offers a point at pixel offset (dx, dy) from the pointer; true when
    // it becomes the match.
    bool Offer(long long dx, long long dy);
    bool Found() const { return FFound; }

private:
    bool FFound = false;
    long long Fdx = 0;
    long long Fdy = 0;
};

// The factor by which the wheel's zoom about the pointer changes a zoom
// percentage for a number of notches (positive, away from the user: in).
double WheelZoomFactor(int notches);

class QEvent;
class QMenu;
class QPainter;
class TArbtext;
class TChartModel;
class TUndo;

// What the two chart controls keep of a mouse gesture and do alike with it:
// the press, items taken up by a left press, the right button's menus and
// zoom box, a click on a curve point, the release, Escape, Delete, and the
// pointer feedback drawn over the kept picture. TChartControl derives from it
// beside its widget class, and its pointer tools (ChartTools.h) take these
// steps for both kinds.
class TChartPointer {
public:
    virtual ~TChartPointer() = default;

    // The gestures as the control's mouse events run them.
    virtual void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) = 0;
    virtual void MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y) = 0;
    virtual void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) = 0;
    virtual void DblClick() = 0;
    virtual void DoMouseWheel(Qt::KeyboardModifiers Shift, Qt::MouseButtons Buttons, int WheelDelta,
                              QPoint MousePos) = 0;

    // The item under the pointer at the last left press, right click or
    // double click: a point marker (type 0) or a vertical marker (type 1).
    int SelectedMarker = -1;
    int SelMarkertype = 0;
    // The press point, and the zoom box's other corner while one is drawn.
    QPoint OrgPt;
    QPoint MovePt;
    // Popup menus over a curve point, the chart, a marker and a text; not owned.
    QMenu *PopupMenu = nullptr;
    QMenu *ChartMenu = nullptr;
    QMenu *MarkerMenu = nullptr;
    QMenu *TextMenu = nullptr;
    TChartCursor ChartCursor() const { return FCursor; }

protected:
    // Hands the mouse events of the widget to the gestures; false for any other event.
    bool DeliverPointerEvent(QEvent *event);
    // Shows a menu at a pixel of the control; sets the cursor shape.
    virtual void ShowPopup(QMenu *menu, int X, int Y) = 0;
    virtual void ShowCursorShape(TChartCursor c) = 0;
    // Asks for the pointer feedback to be drawn again over the kept picture.
    virtual void UpdateOverlay() = 0;
    // The pointer has left the control: no point is highlighted any more.
    virtual void PointerLeft() = 0;

    void SetCursorShape(TChartCursor c);
    // The start of every gesture at a press: the press point, nothing recorded or moved yet.
    void BeginGesture(int X, int Y);
    // A left press on a text, else on a vertical marker (vmarker, -1 none):
    // takes it up with its undo step. 1 for a text, 2 for a vertical marker, 0 for neither.
    int PressOnTextOrVmarker(TChartModel &chart, int X, int Y, int vmarker, int width, int height);
    // A left press on a point marker's box: takes it up with its undo step; false when there is none.
    bool PressOnMarkerBox(TChartModel &chart, int X, int Y);
    // The right button: the menu of the item under the pointer, else of the
    // point found (pointMatched); over the plot (the cross-hair) a zoom box
    // begins instead (true), whose release in place shows the chart menu.
    bool RightPress(TChartModel &chart, int X, int Y, int vmarker, bool pointMatched);
    // A click on the point found (curve): Ctrl toggles the curve's selection;
    // without it the marker already on the point (marker, -1 none) goes, or
    // addMarker adds one, which becomes the selected one.
    void ClickOnPoint(TChartModel &chart, int curve, bool ctrl, int marker, const std::function<void()> &addMarker);
    // The release of a zoom box: true when the box has width and height (the
    // caller zooms to it); a right box released in place shows the chart menu.
    bool ReleaseZoomBox(Qt::MouseButton Button, int X, int Y);
    // The end of a gesture that took an item up: a step that changed nothing
    // is forgotten, else the chart reports the change.
    void EndItemGesture(TChartModel &chart, bool keepStep);
    // A release with the arrow or the cross-hair and no Ctrl deselects the curves.
    void DeselectOnRelease(TChartModel &chart, Qt::KeyboardModifiers Shift);
    // Escape: the step of the gesture is taken back. The caller puts back what
    // else the gesture changed; `active` says whether there was a gesture, and
    // then the moves and the release until the buttons are up do nothing.
    void CancelGestureStep(TChartModel &chart, bool active);
    // A move while a taken-back gesture's buttons are still down: true when it is to be ignored.
    bool IgnoreAfterCancel(Qt::MouseButtons Buttons);
    // Delete: removes the selected point or vertical marker; false when none is selected.
    bool DeleteSelectedMarker(TChartModel &chart);
    // The pointer feedback: the frozen point's frame (frozen, when set), the
    // point found (a frame, or a triangle while a point is frozen), the
    // selected marker's box and the zoom box.
    void PaintFeedback(QPainter &c, const TChartModel &chart, bool cpMatch, const QPoint *frozen,
                       bool zoomBox) const;
    // The picture to keep for the next paint: true when only the feedback is to be drawn again.
    bool KeepPicture(bool sameSize);

    TChartCursor FCursor = TChartCursor::Arrow;
    TChartCursor FPressZone = TChartCursor::Arrow;
    int MouseX = 0;
    int MouseY = 0;
    int LastDx = 0;
    int LastDy = 0;
    // The point marker whose box is dragged (-1 none) and the last pointer position.
    int Mkmv = -1;
    int MkXpos = 0;
    int MkYpos = 0;
    TArbtext *MoveItem = nullptr;
    double ox = 0;
    double oy = 0;
    // The highlight box of the point found.
    QRect CPRect;
    // The step the gesture recorded at the press, if any, and whether it changed anything since.
    TUndo *FGestureStep = nullptr;
    bool FGestureMoved = false;
    // Pan or zoom dragged since the press: Escape returns to the held view.
    bool FViewDragged = false;
    bool FCancelled = false;
    bool FPressed = false;
    bool FRightBox = false;
    // The kept picture shows the chart as it is; an overlay request alone
    // (FOverlayOnly) then draws only the pointer feedback again over it.
    bool FPictureValid = false;
    bool FOverlayOnly = false;
};
