#pragma once
// The geometry editor control: shows a TGeometryModel and lets the user draw
// on its active layer with the mouse (rectangles, polygons, ellipses, vias),
// select, move and reshape items, place ports on item edges that lie on the
// walls of the box, zoom and pan. The world-to-pixel mapping is
// TGeometryView's; painting is PaintGeometry's.

#include "layout/GeometryModel.h"
#include "layout/GeometryPaint.h"
#include "ui/PointerTool.h"
#include "ui/Undo.h"

#include <QImage>
#include <QWidget>

class QPainter;
class TPasteDropTool;
class TRubberBandTool;

class TgeometryEdit : public QWidget, public TUndoOwner {
    Q_OBJECT
public:
    // The interaction state: which pointer gesture runs (GeometryTools.cpp);
    // the schematic and layout editors have modes of their own by that name.
    enum Tdrawmode {
        dmnone,
        dmdragging,   // moving the selection
        dmdrawing,    // drawing with a tool
        dmgripping,   // dragging a grip of an item
        dmselecting,  // rubber-band selection
        dmpasting,
        dmplacePort,  // placing a port
        dmMeasure,
        dmembedding,  // a drag started on a port label
        dmselectzoom, // rubber band for zooming
    };

    explicit TgeometryEdit(QWidget *parent = nullptr);
    ~TgeometryEdit() override;

    TGeometryModel Model;
    // The view is fitted to the box once the control first has a size (a new drawing).
    bool FitPending = false;

    TGeometryView View() const;
    QPoint WorldToPixel(const Tvertex &v) const { return View().WorldToPixel(v); }
    Tvertex PixelToWorld(const QPoint &p) const { return View().PixelToWorld(p); }

    // ---- The view
    void SetViewWidth(double w);
    void SetViewHeight(double h);
    void SetHcenter(double x);
    void SetVcenter(double y);
    void FitView();
    // The view onto a rectangle of world points, kept in the control's aspect.
    void Zoomarea(const Tvertex &a, const Tvertex &b);

    // ---- Tools and modes
    void NewShape(TgeometryTool T);
    void PlacePort();
    void PlaceVia();
    void Selectzoom();
    // Measuring: a press sets the start (caught on an item's vertex within 5
    // pixels), the pointer the end (caught likewise); the distance shows
    // beside the end until the mode is cancelled.
    void Measuremode();
    // The lines the measuring box shows: "dX=", "dY=" and "d =", empty before a press.
    QStringList MeasureLines() const;
    // The zoom box waits for its press.
    bool ZoomArmed() const { return FZoomArmed; }
    void CancelDrawMode();
    void SetTool(TgeometryTool t);
    TgeometryTool Tool() const { return Ftool; }
    Tdrawmode DrawMode() const { return Fdrawmode; }
    // The polygon being drawn ends as an item (Enter).
    void FinishPolyShape();
    const Tpolygon &DrawnPoints() const { return Fpoints; }

    // ---- Selection
    void Selectall(bool value);
    // Of the active layer's items under the pixel, the smallest.
    TPolyItem *OverItem(int X, int Y) const;
    TEMport *OverPort(const QPoint &p) const;
    void DeleteMultiItems();

    // The whole picture, white around the box, without grid or grips.
    QImage GetBitmap(QSize size);
    // The geometry on a sheet of that size in paper units (a printed page,
    // a print preview frame), as vectors: the whole drawing fitted inside
    // the margins on a white ground, without grid, origin, grips or the
    // marks of selected and anchored items.
    void Print(QPainter &p, QSize size, const QMargins &m);

    // ---- Commands and undo
    // Runs a command of GeometryCommands.h on the model and shows the
    // result; its errors pass to the caller.
    void RunCommand(void (*command)(TGeometryModel &));
    void undo();
    void Redo();
    bool CanUndo() const { return FUndo.CanUndo(); }
    bool CanRedo() const { return FUndo.CanRedo(); }
    TUndoBuffer &UndoBuffer() { return FUndo; }
    void Repaint() override;

    // ---- Copy and paste through the program's copy list (CopyList.h)
    // Copies the selected items of the active layer, placed as offsets from
    // their mean corner on the grid, and puts their picture on the clipboard.
    void CopyItems();
    void CutItems();
    // Paste mode: the copied items follow the pointer, the wheel turns them,
    // a click drops them (one undo step); they can be dropped again.
    void PasteItems();
    // The copied items as a picture (SVG and PNG) of the control's size.
    void CopySelectedToClipBoard();
    // The whole drawing as a picture of the control's size.
    void CopyToClipBoard();
    // The control's picture as it stands on screen, stretched over the whole of bitmap.
    void CopyToBitMap(QImage &bitmap);
    // Where the paste list is shown: the snapped pointer.
    Tvertex PastePosition() const;

signals:
    void DataChanged();
    void StateChanged();
    // The snapped world position of the pointer.
    void MouseMoved(double x, double y);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    enum THover { hvNone, hvMove, hvGrip, hvPort };
    // The pointer gestures, one class each (GeometryTools.cpp).
    class TTool;
    class TIdleTool;
    class TDragTool;
    class TGripTool;
    class TDrawTool;
    class TPortTool;
    class TPasteTool;
    class TMeasureTool;
    class TEmbedTool;
    void MakeTools();
    // The gesture of the present mode.
    TPointerTool &Gesture() const;
    TToolSet FTools{dmselectzoom + 1};
    TRubberBandTool *FSelectBand = nullptr, *FZoomBand = nullptr;
    TPasteDropTool *FPaste = nullptr;
    // The rubber band from the press in mode m (select or zoom).
    void StartBand(Tdrawmode m);
    // Selects the active layer's items wholly inside the box of a and b.
    void SelectInside(const Tvertex &a, const Tvertex &b);

    void SignalDataChange();
    void SeekGrips(const QPoint &px);
    // The states of the items a drag or grip may change, taken at the press,
    // and the move records made of them at the release when one changed.
    void KeepStates(const std::vector<TPolyItem *> &items);
    void RecordMoves();
    // A drag or grip that took a ported edge off its wall is refused: the
    // items and ports go back as they were at the press, the refusal is
    // said (as a turn's is), and true is answered.
    bool RefusePortsOffTheirWalls();
    void DropPaste(const Tvertex &at);

    TgeometryTool Ftool = gtnone;
    Tdrawmode Fdrawmode = dmnone;
    bool FZoomArmed = false;
    bool Isvia = false;
    THover FHover = hvNone;
    TPolyItem *FdragItem = nullptr; // the item whose grip is under the pointer
    int FdragPoint = -1;
    TEMport *FdragPort = nullptr; // the selected port whose label is under the pointer
    TPolyItem *Fpoly = nullptr; // the edge found while placing a port
    int Fsegment = -1;
    Tpolygon Fpoints; // the polygon being drawn
    QPoint OrgPt, MovePt, FLastPx;
    Tvertex WMxy; // snapped world point of the last press or drag step
    Tvertex MMxy; // snapped pointer
    // Measuring: the start and end as caught, and whether a press gave the start.
    Tvertex Mstart, Mend;
    bool FMeasuring = false;
    bool FdblClick = false;
    std::vector<std::pair<TPolyItem *, std::unique_ptr<TPolyItem>>> FstartStates;
    std::vector<std::pair<TEMport *, int>> FstartSegments; // the ports' edges at the press
    bool FstartChanged = false;
    // After the model, so that its records go before the items they point at.
    TUndoBuffer FUndo{this};
};
