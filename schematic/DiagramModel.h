#pragma once
// The diagram's data apart from its window: the items of the sheet in
// painting order, the symbol definitions its symbols use, the wires and free
// junctions, the undo buffer, the view (which part of the world shows, at
// what scale) with its coordinate maps, and the events by which the host
// hears what happens. TDiagram (Diagram.h) is the window over it; tests and
// the simulator's previews can use the model alone.

#include "charts/Undo.h"
#include "schematic/DrawItem.h"
#include "schematic/DrawingTool.h"

#include <QPoint>

class TDiagramTextMeasure;

class TDiagramModel : public TUndoOwner {
public:
    TDiagramModel();
    ~TDiagramModel() override;
    TDiagramModel(const TDiagramModel &) = delete;
    TDiagramModel &operator=(const TDiagramModel &) = delete;

    // Shows the diagram again; the window repaints, the bare model does nothing.
    void Repaint() override {}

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

    TLibItem *AddLibItem(std::unique_ptr<TLibItem> item);
    // Frees, last first, every definition that no symbol uses any more.
    void CheckLibitems();
    // The diagram's definition of exactly that name, or nullptr.
    TLibItem *FindLibItem(const QString &s) const;
    // The last symbol whose designator equals s ignoring case, or nullptr.
    schem::Tsymbol *FindItem(const QString &s) const;
    // The first such symbol other than Sym.
    schem::Tsymbol *FindItem(const QString &s, const schem::Tsymbol *Sym) const;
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
    // hears of it first (and may refuse by raising). Text blocks go to the
    // bottom of the painting order, other items on top.
    TCommonItem *AddItem(std::unique_ptr<TCommonItem> item);
    // Adds a symbol at (Xpos, Ypos) on the diagram's own copy of its
    // definition (made when the diagram has none of that name).
    schem::Tsymbol *AddSymbol(std::unique_ptr<schem::Tsymbol> L, double Xpos, double Ypos);
    TDrawItem *AddDrawItem(std::unique_ptr<TDrawItem> item);
    TSchNode *AddNode(std::unique_ptr<TSchNode> node);
    Tconnection *Addconnection(std::unique_ptr<Tconnection> W);
    // A new wire between two nodes; nullptr for one node twice or when a wire
    // already joins them either way.
    Tconnection *Newconnection(TSchNode *StartNode, TSchNode *Endnode);
    // The first wire with the node at either end.
    Tconnection *FindConnection(const TSchNode *node) const;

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
    // The view becomes the pixel rectangle OrgPt..MovePt; the caller repaints.
    void Zoomarea();
    // Shows every item and wire with a twentieth to spare; nothing when the
    // diagram is empty or its bounds have no width or height.
    void FitView();
    // World bounds of an item as FitView takes them.
    TPextents ItemExtents(const TCommonItem &item) const;

    // ---- State
    void SetDataChanged();
    void undo();
    void Redo();
    void BeginCompoundEdit();
    void EndCompoundEdit();
    void Setactive(bool a);
    TUndoBuffer &UndoBuffer() { return FUndoBuffer; }
    TDrawingTool Tool() const { return Ftool; }
    virtual void SetTool(TDrawingTool t) { Ftool = t; }
    // Clears the drawn points, leaves every tool and state.
    virtual void CancelDrawMode();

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

    // ---- Editing state (driven by the window's mouse and keys)
    Tdrawmode Fdrawmode = dmnone;
    QPoint OrgPt;
    QPoint MovePt;
    int Mx = 0;
    int My = 0;
    Tvertex WMxy;
    Tvertex WMDxy;
    Tvertex MMxy;
    Tvertex Oxy;
    Tpolygon Fpoints; // world points of the shape or wire being drawn
    bool FdblClick = false;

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

protected:
    TUndoBuffer FUndoBuffer;
    std::vector<std::unique_ptr<TCommonItem>> FItems;     // painting order, bottom first
    std::vector<std::unique_ptr<TLibItem>> FLibItems;     // definitions the symbols use
    std::vector<std::unique_ptr<Tconnection>> Fconnections;
    std::vector<std::unique_ptr<TSchNode>> Fnodes;        // free junctions
    TDrawingTool Ftool = dtnone;

private:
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
