#pragma once
// Editing a layout by mouse and keyboard: the editing modes as a table of
// rows (the cursor a mode shows, what a press, a move and a release do in
// it), the working state of a gesture, and the drawing aids a widget paints
// over the layout (rubber band, rubber shape, track being drawn, outline
// being placed, measure label). Every change goes through the layout's undo.

#include "layout/CellLibrary.h"
#include "numeric/Vorntypes.h"

#include <QPoint>
#include <QPolygon>
#include <QStringList>

#include <functional>
#include <memory>

class QPainter;
class TLayout;
class TlayoutItem;
class TlayoutPort;
class Tlayer;


// What the control shows and what a press then means. The numbered ones
// are the host's images: over an unconnected port, zoom box armed,
// measuring, rectangle tool, ellipse tool; the standard ones stay below
// them, so that no two share a value.
enum class TLayoutCursor {
    Arrow = -5,
    Cross,
    Grip,
    Drag,
    Move,
    Port = 2,
    Zoom = 5,
    Measure = 7,
    RectTool = 9,
    EllipseTool = 10
};

enum class TMouseButton { Left, Right, Middle };

class TLayoutMouse {
public:
    // The editing modes (the schematic editor has its own of that name).
    enum Tdrawmode {
        dmnone,
        dmdragging,
        dmdrawing,
        dmCPdragging,
        dmPlacing,
        dmMeasure,
        dmgripping,
        dmselecting,
        DmplacingText,
        dmpasting,
        dmPlacingPort,
        dmPlacingHole,
        dmconnecting,
        dmselectzoom
    };

    explicit TLayoutMouse(TLayout &layout);
    ~TLayoutMouse();
    TLayoutMouse(const TLayoutMouse &) = delete;
    TLayoutMouse &operator=(const TLayoutMouse &) = delete;

    // ---- entering and leaving modes
    void NewShape(TcellShape t);
    void SetTool(TcellShape t);
    // A footprint of the cell follows the mouse; each click drops a copy.
    void PlaceItem(Tcell *L);
    // p (or a new free port, or drill hole) follows the mouse; a click drops it.
    void PlacePort();
    void PlacePort(std::unique_ptr<TlayoutPort> p);
    void PlaceHole();
    void PlaceHole(std::unique_ptr<TlayoutItem> p);
    void PlaceText();
    void PlaceText(std::unique_ptr<TlayoutItem> T);
    // Drops T at once with that left and bottom, as one undo step.
    void PlaceText(std::unique_ptr<TlayoutItem> T, double Left, double Bottom);
    void PlacePortFinish(std::unique_ptr<TlayoutPort> p, const Tvertex &Apos);
    // The paste list follows the mouse; a click drops it (one undo step).
    void PasteItems();
    void Measuremode();
    void Selectzoom();
    // Back to no mode; the outline item stays.
    void CancelDrawMode();
    // Back to no mode without the outline (its cell is going away).
    void FreeOutline();

    // ---- input, in the widget's pixels
    void MouseDown(TMouseButton button, bool shift, int X, int Y);
    void MouseMove(bool shift, bool leftHeld, int X, int Y);
    void MouseUp(TMouseButton button, bool shift, int X, int Y);
    // Selects the one item under the pixel; over stacked items each double-
    // click selects the next of them in list order after the one selected.
    void DblClick(int X, int Y);
    // True when the mode used the wheel (turning what is being placed).
    bool Wheel(bool down);
    // Qt key codes; true when the key was handled.
    bool KeyDown(int key, bool ctrl, bool keypad);

    // ---- state
    Tdrawmode Drawmode() const { return Fdrawmode; }
    TcellShape Tool() const { return FTool; }
    TLayoutCursor Cursor() const { return FCursor; }
    TlayoutItem *OutLine() const { return FOutLine.get(); }
    const Tpolygon &Points() const { return Fpoints; }
    // The measure label's lines; empty when not measuring a segment.
    QStringList MeasureLabel() const;
    // Paints the drawing aids of the present gesture over the layout.
    void PaintOverlay(QPainter &p) const;
    // Adds the outline being placed to the layout's picture.
    void PaintOutline();
    // Asked to show the layout again.
    std::function<void()> OnRepaint;
    // The right button in no mode: the menu of the selection (over a
    // selected item) or of empty space, at the pixel.
    std::function<void(bool overSelection, const QPoint &at)> OnPopup;

private:
    struct TModeRow;
    static const TModeRow &Row(Tdrawmode m);
    void SetMode(Tdrawmode m);
    // item follows the mouse in mode m.
    void StartPlacing(std::unique_ptr<TlayoutItem> item, Tdrawmode m);
    // The outline joins the layout where it was shown last, on layer.
    void DropOutline(Tlayer *layer);
    void Repaint();
    bool ClickSelect(bool shift, int X, int Y);
    void SelectInRect();
    void ZoomArea();
    void Hover(int X, int Y);
    // Turns the paste list by angle degrees about c.
    void TurnPaste(double angle, const Tvertex &c);
    void FinishPolyShape();
    void AddShape(std::unique_ptr<TlayoutItem> s);
    QString Display(double v) const;
    Tvertex Snapped(int X, int Y) const;

    // per mode (rows of the table)
    void PressMeasure(int X, int Y);
    void PressDragging(int X, int Y);
    void MoveDrawing(int X, int Y);
    void MoveRubber(int X, int Y);
    void MoveConnecting(int X, int Y);
    void MoveMeasure(int X, int Y);
    void MovePlacing(int X, int Y);
    void MoveGripping(int X, int Y);
    void MoveDragging(int X, int Y);
    void ReleaseDragging(int X, int Y);
    void ReleaseDone(int X, int Y);
    void ReleaseText(int X, int Y);
    void ReleasePort(int X, int Y);
    void ReleaseHole(int X, int Y);
    void ReleasePlacing(int X, int Y);
    void ReleaseConnecting(int X, int Y);
    void ReleaseDrawing(int X, int Y);
    void ReleaseGripping(int X, int Y);
    void ReleasePasting(int X, int Y);
    void ReleaseKeep(int, int) {}
    void ReleaseRubber(int X, int Y);

    TLayout &FLayout;
    Tdrawmode Fdrawmode = dmnone;
    TcellShape FTool = ctnone;
    TLayoutCursor FCursor = TLayoutCursor::Arrow;
    bool FLeftHeld = false;
    QPoint OrgPt, MovePt;
    Tvertex WMxy, MDxy, MMxy, Measxy, Mstart, Oprev;
    bool FMeasuring = false; // a start point is marked
    bool FOutlineStart = false;
    Tpolygon Fpoints;
    std::unique_ptr<TlayoutItem> FOutLine;
    TlayoutItem *FdragItem = nullptr;
    int Fdragpoint = -1;
    TlayoutPort *FstartPort = nullptr;
    TlayoutPort *FendPort = nullptr;
    bool FVertexHit = false;
    TlayoutItem *HintItem = nullptr;
    // The only selected item before the last press (what a double-click
    // over stacked items moves on from).
    TlayoutItem *FPrevSingle = nullptr;
};
