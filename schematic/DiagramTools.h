#pragma once
// Editing a diagram with the mouse and the keyboard, apart from its window:
// a state machine over the editing state (Fdrawmode), the model's tool and
// its cursor. The hover sets the cursor, and the cursor decides what the
// next press starts. It holds what a gesture carries between events (the
// press point, the rubber band, the shape or wire being drawn, what follows
// the pointer while placing or pasting, the probed pin) and acts on the
// model it belongs to; TDiagram forwards its window's events here, and tests
// drive it on a bare model.

#include "schematic/DrawItem.h"

#include <QPoint>
#include <QString>

#include <memory>

class TDiagramModel;

class TDiagramTools {
public:
    explicit TDiagramTools(TDiagramModel &Diagram);
    ~TDiagramTools();
    TDiagramTools(const TDiagramTools &) = delete;
    TDiagramTools &operator=(const TDiagramTools &) = delete;

    // ---- Events, in pixel points
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y);
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // The second press of a double click, at the last release point.
    void DblClick();
    // Key codes are Qt's; the numeric-pad keys carry the keypad modifier.
    void KeyDown(int Key, Qt::KeyboardModifiers Shift);
    // Control characters: 1 select all, 3 copy, 22 paste, 24 cut, 25 redo,
    // 26 undo, 9 delete the selected items.
    void KeyPress(int Key);
    // Turns what follows the pointer while placing or pasting; true when it did.
    bool MouseWheel(int Delta);

    // ---- Modes
    void StartTune();
    bool ProbeMode() const { return Fdrawmode == dmprobing; }
    void SetProbeMode(bool Value);
    // Starts a drawing tool: deselects everything and shows the cross.
    void NewShape(TDrawingTool T);
    void Placechart();
    // The next drag on the sheet chooses the view.
    void Selectzoom();
    // Ends a polyline or Bezier curve being drawn.
    void FinishPolyShape();
    // The text beside the probed pin, and where (pixels); empty when none.
    const QString &ProbeText() const { return FProbeText; }
    QPoint ProbeTextPos() const { return FProbePos; }
    // Back to no gesture: the drawn points go, the mode returns to dmnone.
    void Reset();

    // ---- The state a gesture carries; the painter draws the feedback from it
    Tdrawmode Fdrawmode = dmnone;
    TDiagramObjects PasteList;               // what follows the pointer while pasting
    std::unique_ptr<schem::Tsymbol> OutLine; // the symbol that follows the pointer while placing
    std::unique_ptr<TtextBlock> OutlineText; // the text block that follows the pointer
    bool FOutlineStart = false;              // nothing has followed the pointer yet
    TCommonItem *FTuneItem = nullptr;        // what tune mode would tune
    TCommonItem *FdragItem = nullptr;        // item whose grip (or pin) is under the pointer
    int FdragPoint = -1;
    int FCPItem = -1;                        // wire and corner being dragged
    int FCPPoint = -1;
    TSchNode *FStartNodeX = nullptr;         // start of the wire being drawn; the probed pin
    TSchNode *FDragNode = nullptr;           // the pin last found under the pointer
    schem::Tsymbol *Oitem = nullptr;         // the probed symbol
    QPoint OrgPt;                            // the press and the pointer: the rubber band
    QPoint MovePt;
    int Mx = 0;                              // the last release
    int My = 0;
    Tvertex WMxy;                            // world point of the press, then of the last step
    Tvertex WMDxy;                           // world point of the press
    Tvertex MMxy;                            // world point of the pointer
    Tvertex Oxy;                             // where the outline follows the pointer
    Tpolygon Fpoints;                        // world points of the shape or wire being drawn
    bool FdblClick = false;

private:
    void Hover(int X, int Y);
    void MoveSelection(const Tvertex &R, const Tvertex &M, const Tvertex &D);
    void EndDrag(const Tvertex &P);
    void MoveGrip(const Tvertex &M, const Tvertex &D);
    void ProbeAt(int X, int Y);
    void TuneHover(int X, int Y);
    void ConnectRelease(int X, int Y);
    void DrawRelease(int X, int Y, Qt::KeyboardModifiers Shift);
    void MakeShape(const Tvertex &P, const Tvertex &Q);
    TDrawItem *NewDrawItem(TDrawingTool shape);

    TDiagramModel &FD;
    QString FProbeText;
    QPoint FProbePos;
    bool FGripRecorded = false;
};
