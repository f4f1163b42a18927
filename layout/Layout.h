#pragma once
// The layout editor's model of one layout: its items, free ports and
// connections on the layers of a layer stack, the world window that is
// shown, and the painting of it all (layers, grid, origin, ratsnest and
// unresolved-port marks) into a TLayoutPicture. A widget (LayoutWidget.h)
// shows the picture; printing and pictures paint the same way on their own
// canvas size and margins.

#include "layout/LayoutCopper.h"
#include "layout/LayoutItem.h"
#include "layout/LayoutPicture.h"
#include "layout/LayoutUndo.h"
#include "numeric/UnitTypes.h"
#include "numeric/Vorntypes.h"
#include "ui/Undo.h"

#include <QFont>
#include <QMargins>
#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

class TLayerStack;
class TLayoutMouse;
class TLOconnection;
class TFootprint;
class TpropertyList;
class TsubPort;
class Tcell;
class Tlayer;
class TlayoutPort;
class TportedItem;
class Ttrack;
class QPainter;
class TbasicShape;
class TcellLibrary;

enum Tdrawstyle { dsfilled, dsclear, dsmixed };
enum TLOalign { loleft, loright, loCenter, loTop, lobottom, loMiddle };

class TLayout : private TUndoOwner {
public:
    TLayout();
    ~TLayout();
    TLayout(const TLayout &) = delete;
    TLayout &operator=(const TLayout &) = delete;

    // ---- the view: Origin is the world point at the centre
    double ViewLeft() const { return FViewLeft; }
    double ViewBottom() const { return FViewBottom; }
    double ViewWidth() const { return FViewWidth; }
    double ViewHeight() const { return FViewHeight; }
    void SetViewLeft(double v);
    void SetViewBottom(double v);
    // The other side follows the drawing area's aspect, about the origin.
    void SetViewWidth(double v);
    void SetViewHeight(double v);
    Tvertex Origin() const { return Forigin; }
    void SetOrigin(const Tvertex &o);
    double Hcenter() const { return Forigin.x; }
    double Vcenter() const { return Forigin.y; }
    void Zoom(double factor);
    // Shows every enabled item with a twentieth to spare.
    void FitView();
    // What FitView shows: the union of the extents of the enabled items on
    // visible layers or none, and of the footprints; false when none.
    bool ShownExtents(TPextents &box) const;
    // The canvas size in pixels and its margins; the view height follows.
    void SetCanvas(int width, int height, int lm = 0, int rm = 0, int tm = 0, int bm = 0);

    QPoint WorldToPixel(const Tvertex &v) const;
    Tvertex PixelToWorld(const QPoint &p) const;
    QPolygon PolyToPixels(const Tvertex &offset, const Tpolygon &poly) const;
    // Rounded to the grid when GridSnap is on.
    Tvertex GridSnapPoint(const Tvertex &p) const;
    Tvertex GridRoundPoint(const Tvertex &p) const;

    // ---- painting
    // Paints everything for the method into Picture (cleared first). Needs Layers.
    void PaintCanvas(TDrawMethod method);
    // Paints on a foreign canvas (a printer page, a picture) of that size with
    // margins: the view keeps its width and centre, its height follows the
    // canvas; the window's canvas size comes back afterwards.
    void Getcanvas(QPainter &p, int width, int height, int lm, int rm, int tm, int bm);
    // The drawing alone on a sheet of paper (a printed page, a print preview
    // frame) of that size in paper units: its items, texts, ports and tracks
    // fitted inside the margins, without what is the editor's (selection,
    // anchors, grid, origin, ratsnest, open-port marks). The view and the
    // window's canvas come back afterwards (LayoutSheet.cpp).
    void PaintSheet(QPainter &p, int width, int height, const QMargins &margins);
    // Set while a sheet is painted.
    bool OnPaper = false;
    // The grid size a view of that width gets when painted with the given grid.
    static double AutoGridSize(double viewWidth, double gridSize);
    // The step the grid is painted with at the present view: a chosen one
    // (GridChosen) while 2 to 200 of its steps span the view, else
    // AutoGridSize's.
    double ShownGridSize() const;
    void DrawGrid();
    void DrawOrigin();
    void PaintConnections();
    void DrawNodes();
    // Each piece of copper marked (CopperMarks) framed in red dashes.
    void DrawCopperMarks();
    // Each item's designator (DesignatorOf) above its top left corner.
    void DrawDesignators();
    QFont DesignatorFont() const;
    TLayoutPicture Picture;

    // ---- contents
    // Takes the item; its editor becomes this one. Recorded for undo unless
    // the layout is loading or noundo; OnNewSymbolplaced hears of it.
    TlayoutItem *AddItem(std::unique_ptr<TlayoutItem> item, bool noundo = false);
    // Appends only: no parent, record, event or repaint (drawing aids).
    TlayoutItem *AddDrawItem(std::unique_ptr<TlayoutItem> item);
    TlayoutPort *AddPort(std::unique_ptr<TlayoutPort> port);
    // A wanted connection between port a of item s and port b of item e.
    TLOconnection *AddConnection(TportedItem *s, int a, TportedItem *e, int b);
    // The connection between the two ports, either way round; nothing when none.
    TLOconnection *FindConnection(const TlayoutPort *p1, const TlayoutPort *p2) const;
    // The first port that a ported item reports under the pixel.
    TlayoutPort *PortAtPixel(int X, int Y) const;
    // A connection of the port waits for a track: its ratsnest line is
    // shown (no track, the two ports apart, nothing disabled). A resolved
    // port where two pads meet may still wait for a third.
    bool PortWaits(const TlayoutPort *p) const;
    int Count() const { return int(FItems.size()); }
    TlayoutItem *Item(int i) const { return FItems[std::size_t(i)].get(); }
    int PortCount() const { return int(FPorts.size()); }
    TlayoutPort *Port(int i) const { return FPorts[std::size_t(i)].get(); }
    int ConnectionCount() const { return int(Connections.size()); }
    TLOconnection *Connection(int i) const { return Connections[std::size_t(i)].get(); }
    // The topmost-smallest item under the pixel, else the first free port there.
    TlayoutItem *OverItem(int X, int Y) const;
    // The first selected item under the pixel, else the first selected free port.
    TlayoutItem *OverSelectedItem(int X, int Y) const;
    // Nothing outside the list.
    TlayoutItem *GetItem(int Aindex) const;
    int ItemCount() const { return Count(); }
    int IndexOf(const TlayoutItem *item) const;
    int PortIndexOf(const TlayoutPort *port) const;

    // ---- editing the lists (LayoutList.cpp)
    // Deletes the item at that index: a ported item's tracks go first, a
    // track lets go of its connection and ports; the undo buffer keeps the
    // item (while it replays, the item just leaves the list).
    void DeleteItem(int Aindex);
    void DeleteItem(TlayoutItem *Aitem);
    // b takes a's place in the list; a is deleted.
    void ReplaceItem(TlayoutItem *a, std::unique_ptr<TlayoutItem> b);
    // Out of the list without being freed (a track also out of its ports);
    // nothing when it is not there.
    std::unique_ptr<TlayoutItem> ExtractItem(TlayoutItem *item);
    // An extracted item back, at the end of the list.
    void InsertItem(std::unique_ptr<TlayoutItem> item);
    // Deletes the selected items that stand for nothing in a schematic, the
    // selected tracks and the selected free ports, as one undo step.
    void DeleteSelected();
    // Frees every item; connections and free ports stay.
    void clear();
    // Records the item's state before a host changes it, for undo.
    void UpdateItem(TlayoutItem *Aitem);
    // Records a free port's place before it is dragged.
    void UpdateNode(TlayoutPort *Port);
    // An item is being freed: connections let go of it.
    void ItemGone(const TlayoutItem *item);
    TlayoutPort *GetPort(int Aindex) const { return FPorts.at(std::size_t(Aindex)).get(); }
    void DeletePort(TlayoutPort *Port);
    std::unique_ptr<TlayoutPort> ExtractPort(TlayoutPort *Port);
    void DeleteConnection(TLOconnection *c);
    // The connection out of the list, and its track out of the item list.
    struct TExtractedConnection {
        std::unique_ptr<TLOconnection> Connection;
        std::unique_ptr<TlayoutItem> Track;
    };
    TExtractedConnection ExtractConnection(TLOconnection *c);
    void InsertConnection(TExtractedConnection c);
    // A track's ends: where it was attached, then detached from its ports
    // and its connection; attached again (its connection found again) by
    // AttachTrack.
    static TTrackEnds DetachTrack(Ttrack *t);
    void AttachTrack(Ttrack *t, const TTrackEnds &ends);

    // A schematic symbol or wire left its sheet: its item or connection
    // leaves the layout, kept here (with its tracks) until it returns. A
    // track comes back when both its pads are in the layout again.
    void Withhold(TlayoutItem *item);
    void Return(TlayoutItem *item);
    // Without withTrack the track stays in the layout, realising the
    // connection again when it returns.
    void WithholdConnection(TLOconnection *c, bool withTrack = true);
    void ReturnConnection(TLOconnection *c);
    // A withheld connection's track into the layout (in), realising nothing
    // while its connection waits, or out of it with the connection.
    void PlaceWithheldTrack(TLOconnection *c, bool in);
    // The connections kept out of the layout, for a schematic that joins
    // their ports again; the last withheld first, so that an Undo brings
    // back what its edit took before what older edits took.
    std::vector<TLOconnection *> WithheldConnections() const;
    // The tracks that join two pads of schematic parts on different nets
    // (the connections follow the nets; every ground is one net): a track
    // the schematic does not want, which would short two nets on the board.
    std::vector<const Ttrack *> StrayTracks() const;
    // The copper check over every layer (LayoutCopper.h): each piece of
    // copper (a track, a pad, a line's metal, a shape or text drawn on
    // copper) that touches copper of another net, or joins two nets, and
    // each stray track; in list order. Painted in red dashes, named on the
    // page's status line and in the item's hint, and written to DXF on the
    // Error layer instead of as copper.
    std::vector<TCopperMark> CopperMarks() const;
    // The tracks marked for touching copper of another net (not stray).
    std::vector<const Ttrack *> ShortingTracks() const;
    // The tracks among CopperMarks, in list order.
    std::vector<const Ttrack *> MarkedTracks() const;
    // What makes no copper in a DXF: tracks on a layer that is not copper
    // (IsCopperLayer), transmission lines (not vias) on one that does not
    // conduct (ConductingLayer: Board, where lines are made, does), and the
    // names of those layers.
    struct TOffCopper {
        int Tracks = 0;
        int Lines = 0;
        QStringList Layers;
    };
    TOffCopper OffCopper() const;

    // ---- the selection
    int Selcount() const;
    // Indexes of the selected items in list order; -1 at the end.
    int SelFirst();
    int SelNext();
    // The same as items, then the selected free ports.
    TlayoutItem *SelFirstX();
    TlayoutItem *SelNextX();
    // The selected items in list order, then (withPorts) the selected free ports.
    std::vector<TlayoutItem *> SelectedItems(bool withPorts) const;
    // Items on no layer or a visible one, and every free port.
    void Selectall(bool Value);
    // The union of the selected items' extents; e unchanged when none.
    void GetSelectedExtents(TPextents &e) const;
    // The union of the enabled items' extents; e unchanged when none.
    void GetAllExtents(TPextents &e) const;

    // ---- undo and change notice
    void BeginUpdate();
    void EndUpdate();
    void Undo();
    void Redo();
    bool CanUndo() const { return FUndo.CanUndo(); }
    bool CanRedo() const { return FUndo.CanRedo(); }
    TUndoBuffer &UndoBuffer() { return FUndo; }
    // A whole compound group per undo; cleared, one record per undo.
    bool GroupUndo() const { return FUndo.GroupUndo; }
    void SetGroupUndo(bool v) { FUndo.GroupUndo = v; }
    void DoDataChanged();
    bool DataChanged = false;
    std::function<void()> OnDataChanged;
    std::function<void(TlayoutItem *)> OnNewSymbolplaced;
    std::function<void()> OnStateChange;
    // Asked to show the layout again (after undo, redo, select all).
    std::function<void()> OnRepaint;
    bool AutoUpdate = true;

    // ---- settings
    TLayerStack *Layers = nullptr; // not owned; nothing is painted without it
    double GridSize = 2;
    // The user chose GridSize (typed it, or it was kept with the layout):
    // painting keeps it while the grid can show it.
    bool GridChosen = false;
    // Painting changed the grid step to suit the view; chosen: it gave up
    // the step the user chose, which this view cannot show.
    std::function<void(double before, bool chosen)> OnGridStepChanged;
    bool GridSnap = true;
    bool ShowGrid = false;
    bool ShowOrigin = false;
    Tdrawstyle Drawstyle = dsfilled;
    TColor BackGroundColor = 0xFFFFFF;
    TColor SelectColor = 0xFF00FF;
    TColor GridColor = 0;
    TColor ActiveColor = 0xFFFFFF;
    bool Active = false;
    TlenUnits BaseUnits = lu_mm;
    TlenUnits Units = lu_mm;
    double DefHolesize = 1;
    double DefFontHeight = 1;
    int AlphaValue = 127;
    bool Show3D = false;
    bool Loading = false;
    // Mouse editing is off; the keys still act.
    bool Readonly = false;
    // While hovering, when the topmost item under the pixel changes (null: none).
    std::function<void(int X, int Y, TlayoutItem *item)> OnOverItem;
    QFont PRfont{QStringLiteral("Arial")};
    // The name an item stands for on a schematic ("C1"), shown beside it;
    // set by the schematic a layout follows. Empty: no name shown.
    std::function<QString(const TlayoutItem &)> DesignatorOf;
    std::function<void()> OnViewChanged;

    // ---- what painting leaves for the items
    TColor currentcolor = 0; // colour of the layer being painted
    // Sizes port numbers: pixels per world unit with the canvas's resolution.
    double Xscale = 1;
    double PixelsPerInch = 96;
    int Cwidth = 100, Cheight = 50;
    int Dwidth = 100, Dheight = 50;
    int Lmargin = 0, Rmargin = 0, Tmargin = 0, Bmargin = 0;
    // Length factor from the layer stack's units (Units) to world units.
    double DisplayToWorld() const;

    // ---- footprints, sub-circuit ports and the layout's own cells
    // The item for an element's footprint name (any case): a transmission-
    // line kind over the element's properties, a sub-circuit port (added to
    // SubPorts), a sub-circuit block of ports ports, else a footprint of the
    // layout cell of that name (one more reference on it); null for none.
    // Not yet added to the items.
    TlayoutItem *NewFootPrint(const QString &CellName, const TpropertyList *Props, int ports);
    // The footprint takes the layout's copy of its cell, stands at Apos and
    // joins the items.
    TFootprint *AddFootPrint(std::unique_ptr<TFootprint> L, const Tvertex &Apos);
    TsubPort *AddSubPort(void *Symbol, const TpropertyList *Props);
    // The number of footprints of the cell of that name (any case).
    int GetItemCount(const QString &s) const;
    // The port numbered Nd of the first of the items whose type is the name (any case).
    TlayoutPort *FindNode(const std::vector<TportedItem *> &L, const QString &name, int Nd) const;
    // Places one item by its port so that the other's port lands on it:
    // Item2 moves when Item1 is snapped, else Item1; nothing when both are.
    // Nodes count from 1.
    void SnapTogether(TportedItem *Item1, TportedItem *Item2, int node1, int node2);
    // Turns and moves footprints so that the ports of every connection
    // without a track meet, facing each other; only the connections that
    // `joins` takes, when given. Each group of joined footprints snaps to
    // its locked ones, else to its first connection's start item. Where a
    // net joins more than two, the chain meets pad to pad and the others
    // stand beside that port, facing it: no footprint lands on another.
    // Tracks on moved footprints go along, or are drawn again between
    // their ports. One undo step (LayoutSnap.cpp).
    void SnapTogether(const std::function<bool(const TLOconnection &)> &joins = {});

    // The union of the extents of the enabled items; empty extents for none.
    TPextents GetAllExtents() const;
    // Every polygon of the enabled items, on its layer, centred on the
    // origin; box (when given) gets their extents before centring.
    TpolyArray GetPolyArray(TPextents *box = nullptr) const;
    TpolyArray GetPolygons(const QString &FL) const;
    Tdrillarray GetDrillHoles() const;
    QStringList Usedlayers() const;
    // The stack's first layer of exactly that name; null for none.
    Tlayer *FindLayer(const QString &LayerName) const;

    // ---- the layer to draw on
    // What the drawing tools put their items on: the stack's active layer,
    // else its default ("Board" in a new stack); null without a stack.
    Tlayer *ActiveLayer() const;
    // The stack's layer of that name (any case) becomes the one to draw on;
    // false, and no change, for a name the stack does not have.
    bool SetActiveLayer(const QString &name);
    // Whoever changes the stack's layers (adds, renames, removes, colours)
    // says so here: the page's layer chooser follows and the layout repaints.
    void LayersChanged();
    std::function<void()> OnLayersChanged;
    // The selected shapes, tracks, texts and holes go onto layer, as one
    // undo step (footprints and ports keep theirs: their cells and holders
    // say where they lie).
    void SetLayerOfSelected(Tlayer *layer);
    // The items' DXF entity records, in list order.
    void WriteDXF(QStringList &f) const;
    // The whole DXF file: the entities and a block per cell they insert.
    QByteArray DxfFile() const;
    // Writes DxfFile whole or not at all: a failure (a full disk) leaves the
    // old file as it was and raises ETrellinError naming the file and the reason.
    void ExportDXF(const QString &fileName) const;

    // The first layout cell of that name (any case); null for none.
    Tcell *FindCell(const QString &s) const;
    Tcell *GetLibItem(int Aindex) const { return Cells.at(std::size_t(Aindex)).get(); }
    int CellCount() const { return int(Cells.size()); }
    // The layout's copy of a library cell, with a reference for the caller;
    // the reference the caller held on Item is given back. Cells it places
    // by name come along.
    Tcell *AddLibItem(Tcell *Item);
    // Frees the cells no footprint uses any more.
    void CheckLibitems();
    // The layout's cell of L's name takes L's content and every footprint
    // of it follows (ports, size, outline); nothing when there is no such cell.
    void UpdateSymbol(const Tcell *L);
    // The footprint s draws the layout's cell of L's name from now on (a copy
    // of L when the layout has none), as one undo step.
    void ChangeSymbol(TFootprint *s, Tcell *L);
    // The cell blocks of the cells in use, each line prefixed by id.
    void WriteCells(QStringList &f, const QString &id) const;
    // Cells placed by name point at the layout's cell of that name (after reading).
    void ResolveCells();

    std::vector<std::unique_ptr<Tcell>> Cells;
    std::vector<std::unique_ptr<TsubPort>> SubPorts;
    // A footprint is being deleted (a host lets go of its symbol).
    std::function<void(TlayoutItem *)> OnDeleteSymbol;

    // ---- commands on the selection (LayoutCommands.cpp); each is one undo
    // step, locked items stay where they are
    void MoveItems(const Tvertex &offset);
    void AlignItems(TLOalign Almode);
    // 45 degrees clockwise (left: counter-clockwise) about the selection's centre.
    void RotateSelected();
    void RotateSelectedLeft();
    void ToggleAnchorSelected();
    // Mirror top to bottom; Flip: Axis true top to bottom, false left to
    // right. Both raise "Operation cannot be applied to items connected to
    // ports." when a selected item has ports, and then change nothing.
    void MirrorSelected();
    void FlipSelected(bool Axis);
    // Operation 0 grows, any other shrinks; Avalue a length when Abs, else a percentage.
    void MagnifySelected(double Avalue, int Operation, bool Abs);
    void SimplifyShapes(double Tol, bool Opt, bool Trunc);
    void Snapselected();
    void Snaptogrid();
    // Drawing order: later items are drawn on top.
    void BringFront();
    void SendBack();
    void Bringforwards();
    void Sendbackwards();
    // Reorders the item list by one of the drawing-order rules, then repaints.
    void Reorder(void (*order)(std::vector<std::unique_ptr<TlayoutItem>> &,
                               bool (*)(const std::unique_ptr<TlayoutItem> &)));
    // Combines the selected shapes of each layer in one pass: the union or
    // the exclusive or of them all, the intersection of the first with the
    // others (op GPC_INT). Paths that meet end to end are joined first.
    // Each outline of the result (holes cut in) goes to the first shape
    // lying in it, the others are deleted; a shape whose outline comes back
    // alone and whole stays as it was; an outline no shape lies in becomes
    // a shape of its own. Shapes on different layers, and a layer whose
    // result is empty, stay as they are. One undo step.
    void MergeSelected();
    void IntersectSelected();
    void XorSelected();
    void PolyclipOp(Tgpc_op op);
    // The first of two selected shapes minus the second (else the second
    // minus the first); raises "Operation requires selected object count = 2."
    // with more than two selected.
    void SubtractSelected();
    // Joins two paths that meet end to end into a; false when they do not meet.
    bool JoinPaths(TbasicShape *a, TbasicShape *b);

    // ---- cells made of the layout and the layout made of a cell (LayoutCells.cpp)
    // A new cell of every item, sized to the enabled items.
    std::unique_ptr<Tcell> Group() const;
    // Fills Cell from every item, sized to the selection and with the
    // selection's centre (snapped) as its origin; text layers from Lib.
    void MakeCell(TcellLibrary *Lib, Tcell *Cell) const;
    // The cell's shapes and ports as loose items of this layout.
    void ExplodeCell(const Tcell *L);
    // The items that stand for no schematic element and are no track
    // (shapes, holes, texts, ports, footprints of cells) as a cell, in list
    // order, where they stand: ExplodeCell gives them back.
    std::unique_ptr<Tcell> LooseItems() const;
    // The selected items as a new layout cell ("Group1", ...), put back as one
    // footprint of it at their centre; one undo step. Only items a cell can
    // hold: shapes, holes, texts, free ports and footprints of cells, none
    // standing for a schematic element.
    bool CanGroupSelected() const;
    TFootprint *GroupSelected();
    // Each selected footprint gives way to its cell's items, turned and placed
    // as it stood; one undo step. Only footprints of cells, none standing for
    // a schematic element, unmagnified and unflipped.
    bool CanExplodeSelected() const;
    void ExplodeSelected();

    // ---- copying through the program's copy list (LayoutCopy.cpp)
    void CopyItems();
    // One copy of each selected item, so the anchor is their mean position.
    void CopyItemsEx();
    void CutItems();
    // Builds the paste list for this layout, which then follows the mouse
    // until it is dropped (Pasting) or the mode is cancelled.
    void PasteItems();
    // Drops the paste list at A (snapped), as one undo step.
    void DropPaste(const Tvertex &A);
    bool Pasting() const;
    // The copied items (SVG and PNG) and the whole layout as clipboard pictures.
    void CopySelectedToClipBoard();
    void CopyToClipBoard();
    // ---- editing by mouse and keyboard (LayoutMouse.h): the modes, tools
    // and gesture state, made on first use.
    TLayoutMouse &Mouse();
    std::unique_ptr<TLayoutMouse> FMouse;

private:
    void DoViewChanged();
    double Aspect() const;
    void Repaint() override;
    // The item out of its list with the deletion's steps done to it.
    std::unique_ptr<TlayoutItem> Unlink(int Aindex, TTrackEnds &ends);
    // Deletes the tracks on the item's ports, when it has ports.
    void DeleteTracksOf(TlayoutItem *item);
    // A withheld track into the list, tied to its ports again; back to
    // waiting while a pad of it is not in the layout.
    void PutTrackBack(std::unique_ptr<TlayoutItem> track);
    // Joins the paths among cand that meet end to end; the paths joined into
    // another leave cand.
    void JoinSelectedPaths(std::vector<TbasicShape *> &cand);
    // PolyclipOp on the shapes of one layer, in selection order.
    void CombineShapes(const std::vector<TbasicShape *> &shapes, Tgpc_op op);
    friend struct layoutundo::TItemKind;
    friend struct layoutundo::TOrderKind;

    std::vector<std::unique_ptr<TlayoutItem>> FItems;
    std::vector<std::unique_ptr<TlayoutPort>> FPorts;
    std::vector<std::unique_ptr<TLOconnection>> Connections;
    double FViewWidth = 100;
    double FViewHeight = 50;
    double FViewLeft = -50;
    double FViewBottom = -50;
    Tvertex Forigin;
    int FselNo = -1;
    bool FselPorts = false; // SelNextX walks the free ports
    std::vector<std::unique_ptr<TlayoutItem>> FWithheld;
    std::vector<TExtractedConnection> FWithheldConnections;
    // Tracks out with a pad they join, waiting for both pads.
    std::vector<std::unique_ptr<TlayoutItem>> FWithheldTracks;
    // Items deleted while records replay (no record takes them).
    std::vector<std::unique_ptr<TlayoutItem>> FParked;
    TUndoBuffer FUndo{this};
};

// The colour as Qt wants it.
QColor LayoutColor(TColor c);

struct TCopiedItem;
// The common box of the layout items among the copies; false when none.
bool CopiedExtents(const std::vector<TCopiedItem> &items, TPextents &box);
