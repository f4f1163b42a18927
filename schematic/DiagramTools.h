#pragma once
// Editing a diagram with the mouse and the keyboard: the editor that the
// window showing a diagram owns (TDiagram), apart from the diagram itself.
// Each gesture is a pointer tool of its own (DiagramTools.cpp; the modes and
// the events are in DiagramEvents.cpp), one a mode in a tool set: no
// gesture (the hover), the rubber band that selects or zooms (the editors'
// common one), moving the selection, dragging a grip, dragging a wire's
// corner, drawing a shape, drawing a wire, placing a symbol or a text block,
// dropping the paste list, probing and tuning. The mode under way
// (Fdrawmode) says whose turn it is; the hover sets the cursor, and the
// cursor decides what the next press starts. This class holds what a
// gesture carries between events (the press point, the shape or wire being
// drawn, what follows the pointer while placing or pasting, the probed pin,
// the drawing tool and the cursor), hands each event to the tool of the
// mode, and acts on the model through its public operations; tests drive it
// on a bare model.

#include "schematic/DiagramModel.h"
#include "ui/PointerTool.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

class QPainter;
class TRubberBandTool;

class TDiagramTools : private TDiagramEditor {
public:
    // The editing modes, each with its tool (the layout and geometry editors
    // have modes of their own by that name).
    enum Tdrawmode {
        dmnone,
        dmstartdragging,
        dmdragging,
        dmconnecting,
        dmdrawing,
        dmCPdragging,
        dmPlacing,
        dmgripping,
        dmselecting,
        DmplacingText,
        dmpasting,
        dmprobing,
        dmselectzoom,
        dmtuning,
    };

    // The editor of Diagram, which outlives it.
    explicit TDiagramTools(TDiagramModel &Diagram);
    ~TDiagramTools() override;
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
    // The feedback of the gesture under way, drawn over the sheet.
    void PaintOverlay(QPainter &p) const;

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
    // Places copies of definition L named Nm under the pointer, one a click.
    void PlaceItem(const QString &Nm, TLibItem *L);
    // T follows the pointer until a click adds it.
    void PlaceTextBlock(std::unique_ptr<TtextBlock> T);
    // The copy buffer follows the pointer until a click adds it.
    void PasteItems();
    // The text beside the probed pin, and where (pixels); empty when none.
    const QString &ProbeText() const { return FProbeText; }
    QPoint ProbeTextPos() const { return FProbePos; }
    // Back to no gesture: the drawn points go, the mode returns to dmnone.
    void Reset();

    // ---- The drawing tool and the cursor. The cursor also carries the
    // editing state: the hover sets it, and the next press acts on it.
    TDrawingTool Tool() const override { return Ftool; }
    // dtnone shows the arrow, any other tool the cross.
    void SetTool(TDrawingTool t);
    TDiagramCursor DiagramCursor() const { return FCursor; }
    void SetDiagramCursor(TDiagramCursor c);
    // The window shows the cursor kind anew.
    std::function<void()> OnCursorChanged;

    // ---- The state a gesture carries; the tools draw the feedback from it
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
    QPoint OrgPt;                            // the press and the pointer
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
    class TTool;
    class TIdleTool;
    class TDragTool;
    class TGripTool;
    class TCornerTool;
    class TPointsTool;
    class TDrawTool;
    class TWireTool;
    class TPlaceTool;
    class TPlaceSymbolTool;
    class TPlaceTextTool;
    class TPasteTool;
    class TProbeTool;
    class TTuneTool;
    // One tool per mode; the two bands are the editors' common rubber band.
    void MakeTools();
    TToolSet FTools{dmtuning + 1};
    TRubberBandTool *FSelectBand = nullptr;
    TRubberBandTool *FZoomBand = nullptr;

    // ---- What the model asks of its editor
    void EndGesture() override;
    void Cleared() override;
    bool UsesLibItem(const TLibItem *L) const override { return PasteList.UsesLibItem(L); }

    // The tool whose turn the mode under way makes it.
    TPointerTool &Current() const { return FTools[Fdrawmode]; }
    // What a press starts, from the cursor the hover set and the mode.
    void Start(const TPointerEvent &e);
    // The right button ends a gesture or shows a menu; true when it did.
    bool RightPress(int X, int Y);
    // The band of mode m (dmselecting or dmselectzoom) from the press.
    void StartBand(Tdrawmode m);
    void Hover(int X, int Y);
    // Toggles what lies under an unmoved press; true when something was hit.
    bool ClickSelect(int X, int Y, bool Shift);
    // Drops the paste list at P as one undo step.
    void DropPaste(const Tvertex &P);
    // A drawing item of the shape through the drawn points, selected.
    TDrawItem *NewDrawItem(TDrawingTool shape);

    TDiagramModel &FD;
    TDrawingTool Ftool = dtnone;
    TDiagramCursor FCursor = dcArrow;
    QString FProbeText;
    QPoint FProbePos;
    bool FGripRecorded = false;
};
