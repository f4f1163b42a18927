#pragma once
// The diagram's data apart from its window: the items of the sheet in
// painting order, the symbol definitions its symbols use, the wires and free
// junctions, the undo buffer, the view (which part of the world shows, at
// what scale) with its coordinate maps, and the events by which the host
// hears what happens. The window that shows it (TDiagram, Diagram.h) is its
// TDiagramView: the model asks it, and only through that interface, to show
// the sheet again and the like. The mouse and keyboard editing is the
// window's TDiagramTools (DiagramTools.h), which acts through the model's
// public operations; the model asks it, as its TDiagramEditor, only what a
// gesture holds. Tests and the simulator's previews use the model alone,
// without a view.

#include "schematic/DesignatorIndex.h"
#include "schematic/DrawItem.h"
#include "schematic/DrawingTool.h"
#include "schematic/HitGrid.h"
#include "schematic/WireEndIndex.h"
#include "ui/Undo.h"

#include <QPoint>
#include <QSize>

#include <unordered_map>

class TDiagramTextMeasure;

// The program-wide copy buffer: every diagram copies into it and pastes from
// it, so that objects copied on one schematic paste on another.
TDiagramObjects &CopyBuffer();

// What the model asks of the window that shows it.
class TDiagramView {
public:
    virtual ~TDiagramView() = default;
    // The whole sheet is painted again.
    virtual void ShowSheet() = 0;
    // Only the pointer feedback is drawn again over the sheet as it stands.
    virtual void ShowFeedback() = 0;
    // The window's size in pixels, which pictures of the sheet take.
    virtual QSize ViewSize() const = 0;
    // The item menu (sheet false) or the sheet menu at a pixel point; true
    // when one popped up.
    virtual bool ShowMenu(bool sheet, const QPoint &p) = 0;
    // The window takes the keyboard focus.
    virtual void Focus() = 0;
};

// What the model asks of the editor working on it: to end its gesture, its
// drawing tool, and of the paste list it carries, which draws with the
// diagram's definitions.
class TDiagramEditor {
public:
    virtual ~TDiagramEditor() = default;
    // The gesture under way ends (CancelDrawMode): no drawing tool, the arrow.
    virtual void EndGesture() = 0;
    // The drawing tool chosen (the sheet shows no grips while nodes are placed).
    virtual TDrawingTool Tool() const = 0;
    // The diagram is emptied: what the gestures carry goes before its definitions.
    virtual void Cleared() = 0;
    // Whether what a gesture carries draws with the definition.
    virtual bool UsesLibItem(const TLibItem *L) const = 0;
};

class TDiagramModel : public TUndoOwner {
public:
    TDiagramModel();
    ~TDiagramModel() override;
    TDiagramModel(const TDiagramModel &) = delete;
    TDiagramModel &operator=(const TDiagramModel &) = delete;

    // The window that shows the diagram (not owned); none for a bare model.
    void SetView(TDiagramView *view) { FView = view; }
    TDiagramView *View() const { return FView; }
    // The editor working on the diagram (not owned); none for a bare model.
    void SetEditor(TDiagramEditor *editor) { FEditor = editor; }

    // Shows the diagram again; the window repaints, the bare model does nothing.
    void Repaint() override
    {
        if (FView)
            FView->ShowSheet();
    }
    // Shows the pointer feedback again (outlines, rubber bands, the probe
    // label) over the sheet as last painted.
    void UpdateOverlay()
    {
        if (FView)
            FView->ShowFeedback();
    }

    // ---- Lists and lookups
    int ItemCount() const { return int(FItems.size()); }
    // The item at i; nullptr outside the list.
    TCommonItem *GetItem(int i) const;
    // These raise ERangeError "List index out of bounds (i)" outside their lists.
    TLibItem *GetLibItem(int i) const;
    TSchNode *GetNode(int i) const;
    Tconnection *GetConnection(int i) const;
    int LibItemCount() const { return int(FLibItems.size()); }
    int NodeCount() const { return int(Fnodes.size()); }
    int ConnectionCount() const { return int(Fconnections.size()); }
    const std::vector<std::unique_ptr<TCommonItem>> &Items() const { return FItems; }
    const std::vector<std::unique_ptr<Tconnection>> &Connections() const { return Fconnections; }
    const std::vector<std::unique_ptr<TSchNode>> &Nodes() const { return Fnodes; }
    int IndexOfItem(const TCommonItem *item) const;

    TLibItem *AddLibItem(std::unique_ptr<TLibItem> item);
    // Frees, last first, every definition that no symbol uses any more (nor a
    // symbol kept by an undo record, the copy buffer or the paste list).
    void CheckLibitems();
    // The diagram's definition of exactly that name, or nullptr.
    TLibItem *FindLibItem(const QString &s) const;
    // The last symbol whose designator equals s ignoring case, or nullptr.
    schem::Tsymbol *FindItem(const QString &s) const;
    // The first such symbol other than Sym.
    schem::Tsymbol *FindItem(const QString &s, const schem::Tsymbol *Sym) const;
    // The smallest n from 1 with Prefix + n no designator of a symbol other than Self.
    int FreeDesignatorNumber(const QString &Prefix, const schem::Tsymbol *Self) const;
    // A placed symbol's designator changed (Tsymbol::SetRefDesig tells).
    void DesignatorChanged(schem::Tsymbol *s);
    // The last item of any kind whose Name equals s ignoring case.
    TCommonItem *FindItemX(const QString &s) const;
    // The number of symbols whose definition is named s (any case).
    int GetItemCount(const QString &s) const;
    // In the item list L, the same pin as Nd on the first symbol whose
    // designator equals that of Nd's symbol: maps a pin of one diagram onto a
    // copy of it. nullptr when no symbol matches.
    static TSchNode *FindNode(const std::vector<std::unique_ptr<TCommonItem>> &L, const TSchNode *Nd);

    // Empties the items, definitions, wires, junctions and the undo history,
    // and ends any drawing mode.
    void clear();
    // The item joins the diagram: for a symbol or text block OnNewSymbolplaced
    // hears of it first (and may refuse by raising: then item still holds it
    // and nothing is added). Text blocks go to the bottom of the painting
    // order (while Loading, after the blocks there), other items on top.
    // Unless Loading, the addition is recorded.
    TCommonItem *AddItem(std::unique_ptr<TCommonItem> &&item);
    // Adds a symbol at (Xpos, Ypos) on the diagram's own copy of its
    // definition (made when the diagram has none of that name). Placed by
    // hand (not loading, pasting or a probe), it is wired in the same undo
    // step to every pin of another symbol its pins touch, and splits every
    // wire a pin of it lies on.
    schem::Tsymbol *AddSymbol(std::unique_ptr<schem::Tsymbol> &&L, double Xpos, double Ypos);
    // AddItem for a drawing item, recorded for undo.
    TDrawItem *AddDrawItem(std::unique_ptr<TDrawItem> item);
    // A free junction joins the diagram; recorded for undo unless Loading.
    TSchNode *AddNode(std::unique_ptr<TSchNode> node);
    // Appends a wire, raises onAddconnection, records it unless Loading.
    Tconnection *Addconnection(std::unique_ptr<Tconnection> W);
    // A new wire between two nodes; nullptr for one node twice or when a wire
    // already joins them either way.
    Tconnection *Newconnection(TSchNode *StartNode, TSchNode *Endnode);
    // The first wire with the node at either end.
    Tconnection *FindConnection(const TSchNode *node) const;

    // Positions, turns or pins changed otherwise than by adding or taking
    // out: the hit tests file the sheet again when next asked. Every edit
    // that moves things holds a TGeometryEdit while it runs.
    void InvalidateHitGrid() { FHitGridValid = false; }
    struct TGeometryEdit {
        explicit TGeometryEdit(TDiagramModel &D) : FD(D) { FD.InvalidateHitGrid(); }
        ~TGeometryEdit() { FD.InvalidateHitGrid(); }
        TGeometryEdit(const TGeometryEdit &) = delete;
        TGeometryEdit &operator=(const TGeometryEdit &) = delete;
        TDiagramModel &FD;
    };

    // ---- Taking objects out and putting them back, as undo records do:
    // no events, no records.
    std::unique_ptr<TCommonItem> TakeItem(TCommonItem *item);
    std::unique_ptr<Tconnection> TakeConnection(Tconnection *w);
    void AppendConnection(std::unique_ptr<Tconnection> w);
    std::unique_ptr<TSchNode> TakeNode(TSchNode *n);
    void AppendNode(std::unique_ptr<TSchNode> n);
    int IndexOfConnection(const Tconnection *w) const;
    int IndexOfNode(const TSchNode *n) const;

    // ---- Wires (DiagramWires.cpp)
    // Moves every vertex of W by Wxy, attaches each end to the node under
    // it and adds the wire. An end with no node under it keeps its node; a
    // wire that would still lack one gets a free junction there.
    Tconnection *Placeconnection(std::unique_ptr<Tconnection> W, const Tvertex &Wxy);
    // Takes the wire out and hands it to an undo record; while a step is
    // replayed the wire is handed back instead. onDeleteconnection follows.
    std::unique_ptr<Tconnection> DeleteConnection(Tconnection *w);
    // Deletes a wire and tidies the junction it leaves: a junction left with
    // one wire goes with that wire, one left with two merges them. True when
    // two wires were merged. One undo step, the junction in it.
    bool DeleteConnectionEx(Tconnection *w);
    // Splits w at node, which lies on segment `segment` of it: w ends at the
    // node and a copy of w (added) starts there.
    void SplitConnection(Tconnection *w, TSchNode *node, int segment);
    // A listed wire's end nodes were changed in place: it is filed again.
    void WireEndsChanged(Tconnection *w);
    // Routes w horizontally and vertically and drops corners in line with
    // both neighbours.
    void OptimizeConnection(Tconnection *w);
    void OptimizeConnections(const TSchNode *n);
    // First pin of a within 5 pixels of (x, y).
    TSchNode *Overnode(const schem::Tsymbol &a, int x, int y) const;
    // The first pin of a symbol (item order, probes skipped when noprobes)
    // within 5 pixels that is not the node passed in Node.
    bool Overnodes(int x, int y, schem::Tsymbol *&Item, TSchNode *&Node, bool noprobes) const;
    // The same over all symbols, then the free junctions (which may be Node).
    bool Overnodes(int x, int y, TSchNode *&Node) const;
    TSchNode *OverFloatingNode(int x, int y) const;
    // The segment of W under (x, y), -1 when none.
    int OverConnection(const Tconnection &W, int x, int y) const;
    bool OverConnections(int x, int y, Tconnection *&w, int &segment) const;
    // The pin of a symbol other than skip within 5 pixels of p: the first
    // such symbol in painting order.
    TSchNode *PinAt(const QPoint &p, const schem::Tsymbol *skip, bool noprobes) const;
    Tconnection *OverConnection(int x, int y) const;
    // A corner of a selected wire strictly within 3 pixels (the last wins).
    bool OverConnectionControlPoint(int x, int y, int &Item, int &node) const;
    bool OverConnText(int X, int Y, int &Connection) const;
    // Net numbering for the netlister: InitNodeNumbers starts a numbering of
    // the wires as they stand then.
    void InitNodeNumbers();
    int AssignNodeNumber(TSchNode *node, int value, const QString &DefName);
    void NodetoNet(TSchNode *Node, QString &N, int &NodeNo) const;

    // A symbol definition made from the selected drawing and every node item,
    // moved so that the drawing's bounds start at the origin; the caller owns it.
    std::unique_ptr<TLibItem> Group();
    // Copies of a definition's drawing (selected) and of its pins (as node
    // items) put into the diagram at (x, y).
    void Ungroup(const TLibItem &L, double x, double y);
    // A text item's size from its lines in the scaled font.
    void Calcsize(TDrawItem &D);
    void Calcsize(TDrawItem &D, const TDiagramTextMeasure &M);

    // ---- Coordinates
    // The canvas being painted and its margins; the drawing area is the rest.
    void SetCanvas(int Width, int Height, int lm = 0, int rm = 0, int tm = 0, int bm = 0);
    QPoint WorldToPixel(double x, double y) const;
    QPoint WorldToPixel(const Tvertex &v) const { return WorldToPixel(v.x, v.y); }
    Tvertex PixelToWorld(double px, double py) const;
    Tvertex PixelSizeToWorld(double w, double h) const;
    std::vector<QPoint> PolygonToPixels(const Tpolygon &P) const;
    std::vector<QPoint> PolygonToPixelsAt(const Tpolygon &P, const Tvertex &offset) const;
    // Each coordinate to the nearest multiple of the grid (halves to even).
    Tvertex SnapPoint(const Tvertex &p) const;
    // SnapPoint when GridSnap is on, else the point unchanged.
    Tvertex SnapPair(double x, double y) const;
    static Tvertex NodeWorldPos(const TSchNode &n);
    // Sets a wire's first and last vertex to where its end nodes are.
    static void FollowNodes(Tconnection &w);
    QPoint NodePixelPos(const TSchNode &n) const { return WorldToPixel(NodeWorldPos(n)); }
    // World bounds of a symbol's drawing (origin, turn and mirror applied).
    static TPextents SymbolWorldBox(const schem::Tsymbol &s);

    // ---- View
    double ViewWidth() const { return FViewWidth; }
    double ViewHeight() const { return FViewHeight; }
    double ViewLeft() const { return FViewLeft; }
    double ViewTop() const { return FViewTop; }
    double Hcenter() const { return FHcenter; }
    double Vcenter() const { return Fvcenter; }
    Tvertex Origin() const { return {FHcenter, Fvcenter}; }
    // The view's height follows the drawing area's shape; no repaint.
    void SetViewWidth(double w);
    void SetViewHeight(double h);
    // Kept until the next painting, which centres the view again.
    void SetViewLeft(double v);
    void SetViewTop(double v);
    void SetHcenter(double v);
    void SetVcenter(double v);
    void SetOrigin(const Tvertex &v);
    // The view's height and corner from its width and centre, as every painting does.
    void DeriveView();
    // Scales the view about its centre.
    void Zoom(double Aval);
    // The view becomes the pixel box from a to b; the caller repaints.
    void Zoomarea(const QPoint &a, const QPoint &b);
    // Shows every item and wire with a twentieth to spare; nothing when the
    // diagram is empty or its bounds have no width or height.
    void FitView();
    // World bounds of an item as FitView takes them.
    TPextents ItemExtents(const TCommonItem &item) const;

    // ---- State
    void SetDataChanged();
    void undo();
    void Redo();
    // Compound steps nest; the outermost one brackets the records.
    void BeginCompoundEdit();
    void EndCompoundEdit();
    // Closes the compound step and throws its records away.
    void DiscardCompoundEdit();
    void Setactive(bool a);
    TUndoBuffer &UndoBuffer() { return FUndoBuffer; }
    // The editor's gesture ends; back to dtnone with the arrow.
    void CancelDrawMode();
    // The editor's drawing tool; dtnone without an editor.
    TDrawingTool EditingTool() const { return FEditor ? FEditor->Tool() : dtnone; }


    // ---- Hit tests on items, selection, arrangement, deletion, turning
    // (DiagramSelection.cpp)
    bool OverText(const schem::Tsymbol &a, int x, int y) const;
    // Index of the first symbol whose property text is under the point, -1 when none.
    int OverItemsText(int X, int Y) const;
    // The first symbol whose property text is under the point, with the line under it (0 the label).
    schem::Tsymbol *OverProperty(int X, int Y, int &item) const;
    // Index of the first item with its box (or a symbol its property text) under the point.
    int OverItem(int X, int Y) const;
    TCommonItem *OverObject(int x, int Y) const;
    int OverGrip(const TCommonItem *a, double x, double y) const;
    // Toggles what lies under the press point; true when something was hit.
    bool ClickSelect(int X, int Y, bool Shift);
    // Selects what lies wholly inside the pixel box from a to b.
    void SelectInRect(const QPoint &a, const QPoint &b);
    void Selectall(bool value);
    void DeselectProps();
    int Selcount() const;
    int ConSelcount() const;
    int SelFirst();
    int SelNext();
    TCommonItem *SelFirstEx();
    TCommonItem *SelNextEx();
    void Snapselected();
    void BringFront();
    void SendBack();
    void Bringforwards();
    void Sendbackwards();
    // Takes the item out: a symbol tells OnDeleteSymbol and gives back its
    // definition. The item goes to an undo record; while a step is replayed
    // it is handed back instead.
    std::unique_ptr<TCommonItem> DeleteItem(int index);
    // Deletes the selection and the wires at it, one undo step.
    void DeleteMultiItems();
    // With exactly one item selected: a symbol turns a quarter, its wires
    // following its pins, a drawing item turns by 90 degrees. One undo step.
    void RotateSelected();
    // A selected symbol is mirrored, its wires following its pins.
    void ReflectSelected();

    // ---- Placing, the clipboard and symbol changes (DiagramClipboard.cpp)
    // T joins the diagram at once with its corner at (Left, Top).
    void PlaceTextBlock(std::unique_ptr<TtextBlock> T, double Left, double Top);
    void CopyItems();
    void CutItems();
    // Copies of the objects moved by P join the diagram, one undo step;
    // pasted symbols are not wired to what they touch.
    void PasteObjects(const TDiagramObjects &objects, const Tvertex &P);
    // The whole copy buffer at Org at once, one undo step.
    void PasteAll(const Tvertex &Org);
    // The whole sheet as a picture on the clipboard.
    void CopyToClipBoard();
    // The copied objects as a picture on the clipboard.
    void CopySelectedToClipBoard();
    // S takes the definition L (as the diagram's own copy), one undo step.
    // Raises ETrellinError, changing nothing, when L has another pin count.
    void ChangeSymbol(schem::Tsymbol *S, TLibItem *L);
    // The diagram's definition named like L becomes a copy of L. Raises
    // ETrellinError, changing nothing, when L has another pin count.
    void UpdateSymbol(const TLibItem &L);
    // Moves Item2 so that its pin node2 lies on Item1's pin node1 (pins from
    // 1) and wires the two.
    void SnapTogether(schem::Tsymbol *Item1, schem::Tsymbol *Item2, int node1, int node2);
    // The size of the control, which pictures of the sheet take; the
    // canvas's without a view.
    QSize ControlSize() const { return FView ? FView->ViewSize() : QSize(Cwidth, Cheight); }

    // ---- The sheet as keyword text (DiagramText.cpp)
    // Each definition that a symbol uses or that holds a reference, in list
    // order, as a "Symbol=" block; every line begins with id.
    void WriteSymbols(QStringList &F, const QString &id) const;
    // The view, the definitions (unless NoSymbols), the items, the free
    // junctions, the wires and "EndSchem", every line beginning with id.
    void WriteEx(QStringList &F, const QString &id, bool NoSymbols) const;
    // Two comment lines and WriteEx; raises ETrellinError when the file cannot be written.
    void SavetoFile(const QString &filename) const;
    void LoadFromFile(const QString &fn);
    // Empties the diagram and reads a sheet up to "EndSchem", recording
    // nothing for undo. A reading error (a missing "EndSchem" included)
    // propagates; what was read before it stays.
    void ReadSchem(TFileParser &F);
    // A definition in the positional layout: its name on the line read, then
    // "Object" lines (shape, position, size, pen and brush on one line) and
    // "Node" lines up to "End".
    static std::unique_ptr<TLibItem> ReadSymbol(TFileParser &F);

    // ---- Settings (see also the painting options below)
    double GridSize() const { return FgridSize; }
    void SetGridSize(double v);
    bool GridSnap = true;
    bool ShowGrid() const { return Fshowgrid; }
    void SetShowGrid(bool v);
    bool ShowOrigin() const { return FshowOrg; }
    void SetShowOrigin(bool v);
    bool ShowNames() const { return FShowNames; }
    void SetShowNames(bool v);
    TColor BackGroundColor() const { return FbackgroundColor; }
    void SetBackGroundColor(TColor c);
    TColor GridColor = 0x808080;
    TColor GenDrawColor = 0xFF0000;
    TColor WireColor = 0x0000FF;
    TColor ActiveColor = 0xFFFFFF;
    bool Readonly = false;
    bool GroupUndo = true;
    double Worldwidth = 1000;
    double WorldHeight = 1000;
    // Fill and line given to new drawing items.
    TBrush Fbrush;
    TPen Fpen;
    // Fonts of symbol labels, property lines and text blocks.
    TFont RDfont;
    TFont PRfont;
    TFont TextFont;
    int propPrec = 3; // digits of the property values symbols show

    // Painting options.
    bool ShowProps = true;
    bool ShowDesigs = true;
    bool ShowSymTxt = true;
    bool ShowNodes = true;
    bool FillBlocks = true;
    bool UseGenColor = false;
    bool AutoUpdate = true;
    bool DataChanged = false;
    bool PropChanged = false; // set by the host, not read here
    bool Loading = false;     // reading or replaying: no undo records, no data events
    bool Incompound = false;
    bool Active = false;

    // ---- The canvas of the present painting
    int Cwidth = 0;
    int Cheight = 0;
    int Dwidth = 0;
    int Dheight = 0;
    int Lmargin = 0;
    int Rmargin = 0;
    int Bmargin = 0;
    int Tmargin = 0;
    double Xscale = 1; // font scale of the present painting


    // ---- Events
    std::function<void(TDiagramModel *Sender)> OnStateChange;
    std::function<void(TDiagramModel *Sender)> OnDataChanged;
    std::function<void(TDiagramModel *Sender, double X, double Y)> OnMouseMove;
    std::function<void(TCommonItem *Symbol)> OnNewSymbolplaced;
    std::function<void(schem::Tsymbol *Symbol)> OnDeleteSymbol;
    std::function<void(TDiagramModel *Sender)> OnDblClick;
    std::function<double(TDiagramModel *Sender, const QString &Vname)> OnGetVariable;
    std::function<void(Tconnection *Connection)> onAddconnection;
    std::function<void(Tconnection *Connection)> onDeleteconnection;
    std::function<void(TDiagramModel *Sender)> OnActivate;
    std::function<void(TDiagramModel *Sender, TDrawItem *F)> OnEditText;
    // Tune mode: whether the symbol's property line PropNum (or an item, line
    // 0) can be tuned, and the press that tunes it.
    std::function<bool(TCommonItem *Item, int PropNum)> OnPropHighlight;
    std::function<void(TDiagramModel *Sender, TCommonItem *Symbol)> OnTune;
    // Probe mode: the text shown beside pin node (from 1, -1 for none) of sym.
    std::function<QString(TDiagramModel *Sender, schem::Tsymbol *sym, int node)> OnProbeAction;
    std::function<void(schem::Tsymbol *Probe)> OnVProbemoved;

    // What the window does for the editor: the item menu (Sheet false) or
    // the sheet menu at a pixel point, true when one popped up; the focus.
    bool PopupMenuAt(bool Sheet, const QPoint &p) { return FView && FView->ShowMenu(Sheet, p); }
    void TakeFocus()
    {
        if (FView)
            FView->Focus();
    }

protected:
    TDiagramView *FView = nullptr;
    TDiagramEditor *FEditor = nullptr;

    TUndoBuffer FUndoBuffer;
    std::vector<std::unique_ptr<TCommonItem>> FItems;     // painting order, bottom first
    std::vector<std::unique_ptr<TLibItem>> FLibItems;     // definitions the symbols use
    std::vector<std::unique_ptr<Tconnection>> Fconnections;
    std::vector<std::unique_ptr<TSchNode>> Fnodes;        // free junctions

private:
    // Editing helpers (DiagramSelection.cpp, DiagramClipboard.cpp).
    // Adds copies of the objects, moved by P; wires find the pasted nodes first.
    void AddObjects(const TDiagramObjects &objects, const Tvertex &P);
    // turn changes s's orientation or mirror; its wires are routed again to
    // its pins, one undo step.
    void TurnSymbol(schem::Tsymbol &s, const std::function<void()> &turn);
    Tconnection *PlaceWire(std::unique_ptr<Tconnection> W, const Tvertex &Wxy, const std::vector<TSchNode *> &preferred);
    // The node within 5 pixels of p other than passed: the preferred ones
    // first, then as the second Overnodes finds it.
    TSchNode *NodeAt(const QPoint &p, const std::vector<TSchNode *> &preferred, TSchNode *passed) const;
    // Makes sure j, a junction left without wires, is taken out (recorded).
    void RemoveJunction(TSchNode *j);
    // The wires of the list by end node, kept with the list (DiagramWires.cpp).
    void FileWire(Tconnection *w);
    void UnfileWire(const Tconnection *w);
    // Files the list anew in FNetEnds, each wire unnumbered on the way
    // when unnumber (the start of a numbering).
    void IndexNetEnds(bool unnumber);
    // The grids of the symbols' pin squares and the wires' boxes behind
    // PinAt and OverConnections, filed as objects come and go while valid,
    // filed anew on the first hit test after a TGeometryEdit.
    void EnsureHitGrid() const;
    void FileSymbolPins(schem::Tsymbol *s) const;
    void FileWireBox(Tconnection *w) const;

    TDesignatorIndex FDesignators;
    std::unordered_map<const TSchNode *, std::vector<Tconnection *>> FWiresAt;
    std::unordered_map<const Tconnection *, std::pair<const TSchNode *, const TSchNode *>> FWireEnds;
    // The numbering's own index of the wires by end node, filed at the start
    // of a numbering; any change to the wires makes it stale.
    TWireEndIndex FNetEnds;
    bool FNetEndsCurrent = false;
    mutable THitGrid<schem::Tsymbol> FPinGrid;
    mutable THitGrid<Tconnection> FWireGrid;
    mutable bool FHitGridValid = false;

    int FCompoundDepth = 0;
    int FselNo = -1;
    // Objects are being pasted: symbols are not wired to what they touch.
    bool FPasting = false;

    double FViewWidth = 100;
    double FViewHeight = 100;
    double FViewTop = -50;
    double FViewLeft = -50;
    double FHcenter = 0;
    double Fvcenter = 0;
    double FgridSize = 2;
    bool Fshowgrid = false;
    bool FshowOrg = false;
    bool FShowNames = true;
    TColor FbackgroundColor = 0xFFFFFF;
};
