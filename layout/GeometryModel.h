#pragma once
// The data of the geometry (EM structure) editor: a box (the "world") from
// (0, 0) to its width and height, a stack of dielectric layers, polygon items
// on each layer, EM ports on item edges that touch the walls of the box, and a
// de-embedding length per wall. No widget here: the control (GeometryControl.h)
// maps it to pixels and the painter (GeometryPaint.h) draws it.
//
// World coordinates have y growing upward; an item's reference point is its
// top-left corner (Left, Top), Top being its largest y, and its outline points
// are relative to that corner (x >= 0, y <= 0 once normalised).

#include "data/FileParser.h"
#include "numeric/PolygonTypes.h"
#include "numeric/Vorntypes.h"

#include <QPolygon>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class Tlayer;
class TgeomLayer;
class TUndoBuffer;

// The shape kind of an item; drawing leaves rectangles and ellipses as
// four-corner gtpoly items, the other kinds come from files or hosts.
enum TgeometryTool { gtnone, gtRectangle, gtpoly, gtEllipse, gtport, gtvia, gtselect, gtPath, gtArc };

// The walls of the box, in their file ordinals.
enum TEMedge { em_left, em_bot, em_right, em_top };

class TPolyItem {
public:
    std::unique_ptr<TPolyItem> Clone() const { return std::make_unique<TPolyItem>(*this); }

    double Left = 0;
    double Top = 0;
    double Width() const { return FWidth; }
    double Height() const { return FHeight; }
    // Resizing scales the outline points in proportion.
    void SetWidth(double w);
    void SetHeight(double h);
    // Stores a width and height as they are, the points untouched (a reader's).
    void SetExtent(double w, double h)
    {
        FWidth = w;
        FHeight = h;
    }
    // Stores the outline and takes its width and height.
    void SetPoints(const Tpolygon &p);
    const Tpolygon &Points() const { return FPoints; }
    void AddPolyLine(double x, double y) { FPoints.AddVertex(x, y); }
    int PointCount() const { return FPoints.Fsize; }

    // The centre; setting it moves the reference corner.
    Tvertex pos() const { return {Left + FWidth / 2, Top - FHeight / 2}; }
    void Setpos(const Tvertex &p);
    // The outline moved by the reference corner (world coordinates).
    Tpolygon AbsPoly() const;
    Tvertex GetAbspoint(int i) const;
    TPextents Getextents() const;
    // Moves the points so that their (least x, largest y) corner is (0, 0),
    // and the reference corner the other way.
    void CalcSize();
    // Rebuilds Poly, the working outline, from the shape kind.
    void Invalidate();
    // Turns the points by Ang degrees about their centre and the item's centre about Org.
    void DoRotate(double Ang, const Tvertex &Org);

    // Pixel tests on what the last painting placed.
    double Garea() const;
    bool OverItem(int X, int Y) const;
    // -1 when not selected; 4 + i over outline point i of a gtpoly item; 0..3
    // over the top-left, top-right, bottom-left, bottom-right pixel corner.
    int Overgrip(int X, int Y) const;
    bool Oververtex(int X, int Y, Tvertex &Act) const;

    TgeometryTool Shape = gtnone;
    TgeomLayer *Layer = nullptr; // not owned
    TPen Pen;
    TFont Font;
    QStringList Text;
    QString Name;
    bool Visible = true;
    bool Locked = false;
    bool selected = false;
    bool Flipped = false;
    double orientation = 0; // degrees, for rectangles and ellipses
    double Size = 0;        // line width of a path, band width of an arc
    double Start = 0;       // arc start, degrees
    double Delta = 0;       // arc sweep, degrees
    Tpolygon Poly;          // working outline (world), made by Invalidate
    // Pixel outline and box of the last painting, for hit tests.
    QPolygon pl;
    QRect PixelBox;

private:
    double FWidth = 0;
    double FHeight = 0;
    Tpolygon FPoints;
};

// The outline of a w by h box from its top-left corner: (0, 0), (w, 0), (w, -h), (0, -h).
Tpolygon CornerBox(double w, double h);
// The ellipse in the w by h box about centre: 36 points, one every 10
// degrees, running clockwise as CornerBox does.
Tpolygon EllipseOutline(const Tvertex &centre, double w, double h);
// A gtpoly item of that outline with its top-left corner at (left, top).
std::unique_ptr<TPolyItem> BoxItem(double left, double top, double w, double h);
// A gtpoly item of a world outline, its corner at the outline's (least x, largest y).
std::unique_ptr<TPolyItem> OutlineItem(const Tpolygon &world);

class TgeomLayer {
public:
    TgeomLayer(const QString &name, TColor c, double depth) : color(c), Depth(depth), Name(name) {}

    int count() const { return int(Items.size()); }
    TPolyItem *Getitem(int index) const;
    int IndexOf(const TPolyItem *item) const;
    TPolyItem *AddItem(std::unique_ptr<TPolyItem> a);
    // Takes the item out without freeing it.
    std::unique_ptr<TPolyItem> Extract(TPolyItem *a);
    // The name written as "map=": the mapped layout layer's, or the one read.
    QString MapName() const;

    TColor color = 0;
    std::vector<std::unique_ptr<TPolyItem>> Items; // drawing order, first drawn first
    double Depth = 1;
    double Er = 1;
    double Tand = 0;
    double Cond = 0;
    Tlayer *Mapping = nullptr; // the layout layer the items go to; not owned
    QString MappingName;       // kept when no layout layer of the name is known
    bool visible = true;
    QString Name;
};

class TEMport {
public:
    // The reference plane: Pos moved into the box by the wall's de-embedding length.
    Tvertex AbsPos(const std::array<double, 4> &deembed) const;
    // Degrees: 180 left, 270 bottom, 0 right, 90 top.
    double Orientation() const;

    int Number = 1;
    double Impedance = 50;
    int Layer = 0; // index of the layer of the port's item
    TEMedge edge = em_left;
    TPolyItem *Polygon = nullptr; // not owned; nothing while detached
    int Segment = 0;              // from vertex Segment to the next (wrapping)
    bool selected = false;
    Tvertex Pos;       // the edge's midpoint, refreshed by UpdatePortPlaces
    double length = 0; // the edge's extent along the wall
    QRect LabelBox;    // pixels, from the last painting
};

class TGeometryModel {
public:
    // Two layers, "Layer1" (red, depth 3) and "Layer2" (blue, depth 0.5, active); a 10 by 10 box.
    TGeometryModel();
    TGeometryModel(const TGeometryModel &) = delete;
    TGeometryModel &operator=(const TGeometryModel &) = delete;
    TGeometryModel(TGeometryModel &&) = default;
    TGeometryModel &operator=(TGeometryModel &&) = default;

    // ---- Layers
    // Appends a layer and makes it active.
    TgeomLayer *AddLayer(const QString &name, TColor color, double depth);
    // An empty layer at index A; ports at or above it move up with their layers.
    void InsertLayer(int A, const QString &name = QString());
    // Frees layer A with its items and its ports; the ports above move down.
    // The active layer becomes the one below (or the new first) when it goes.
    void DeleteLayer(int A);
    TgeomLayer *GetLayer(int index) const;
    int LayerCount() const { return int(Layers.size()); }
    int LayerIndex(const TgeomLayer *l) const;
    TgeomLayer *ActiveLayer() const { return GetLayer(FActive); }
    int Activelayer() const { return FActive; }
    void SetActivelayer(int index);
    // The layers become order's, in that order: the model's own and those
    // it made with NewLayer or let go before; the ports follow their layers.
    // A layer left out must hold no items and no ports: it is let go, kept
    // for the undo history until the geometry is cleared or taken over. The
    // active layer stays active while listed, else the first becomes active.
    void ArrangeLayers(const std::vector<TgeomLayer *> &order);
    // A new layer that the model keeps but does not list until ArrangeLayers takes it in.
    TgeomLayer *NewLayer(const QString &name, TColor color, double depth);
    // The names of the layers in order, for a layer chooser.
    QStringList LayerNames() const;
    // The last layer of exactly that name, or nothing.
    TgeomLayer *FindLayer(const QString &name) const;
    // The last layer mapped to a layout layer of that name, else the first.
    TgeomLayer *FindMapLayer(const QString &name) const;

    // ---- Items (on the active layer)
    // Recorded for undo; the item's own layer when it is one of this model's.
    TPolyItem *AddDrawItem(std::unique_ptr<TPolyItem> item);
    void DeleteItem(int index);
    // Ports on the item are deleted (AndPorts) or detached.
    void DeletePoly(TPolyItem *item, bool AndPorts);
    // The selected ports, then the selected items with their ports.
    void DeleteMultiItems();
    TPolyItem *FindItemX(const QString &s) const;
    int PolyCount() const;
    int Polyindex(int layer, const TPolyItem *item) const;
    int Selcount() const;
    int Selectcount() const;
    void Selectall(bool value);
    // Frees all layers and ports; no layer is active.
    void clear();

    // ---- Ports (changes recorded for undo)
    TEMport *AddPort(std::unique_ptr<TEMport> port);
    void DeletePort(TEMport *port);
    // The port list replaced by copies of these (undo and redo).
    void SetPorts(const std::vector<TEMport> &ports);
    TEMport *GetPort(int index) const;
    int PortCount() const { return int(Ports.size()); }
    // Detached ports take the last edge of their layer whose midpoint is
    // their position, or are deleted.
    void CheckPorts();
    // Every port on the item takes the edge its position lies on.
    int checkport(TPolyItem *item);
    // Pos and length of every attached port from its edge.
    void UpdatePortPlaces();
    // The port's edge lies along its wall of the box (a detached port: true).
    bool OnItsWall(const TEMport &port) const;

    // ---- Extents and export
    // The box less the de-embedding lengths.
    TPextents GetAllExtents() const;
    Tpolygon ClipRect() const;
    TPextents GetSelectedExtents(const TPextents &unchanged) const;
    // Every item clipped to ClipRect, its polygon's Layer the item layer's
    // Mapping, the whole set centred on the origin; e gets the set's extents
    // before centring.
    TpolyArray GetPolyArray(TPextents &e) const;

    // ---- Grid
    // To the nearest grid point (halves to even) when GridSnap is set.
    Tvertex Snap(const Tvertex &p) const;

    // Sets DataChanged and, unless loading, tells OnDataChanged.
    void DataChange();

    // ---- Undo: the editor's buffer, when it keeps one (not owned). Layers
    // inserted or deleted and a geometry taken over clear it, since its
    // records name items and layers by place.
    TUndoBuffer *UndoBuffer = nullptr;
    // A buffer is set, the model is not loading and no undo or redo runs.
    bool Recording() const;
    // Brackets of one undo step, only while recording.
    void BeginCompound();
    void EndCompound();
    // An item taken out of its layer: the buffer keeps it when recording, else it is freed.
    void Discard(std::unique_ptr<TPolyItem> item);
    // Takes over the geometry of another model (layers, ports, box, grid,
    // view, de-embedding, active layer); its settings and handlers stay.
    void TakeGeometry(TGeometryModel &&from);

    std::vector<std::unique_ptr<TgeomLayer>> Layers;
    std::vector<std::unique_ptr<TEMport>> Ports;
    double Worldwidth = 10;
    double WorldHeight = 10;
    double XGridSize = 0.5;
    double YGridSize = 0.5;
    bool GridSnap = true;
    bool ShowGrid = false;
    bool ShowOrigin = false;
    // The view: its width and centre; its height follows the drawing's aspect.
    double ViewWidth = 20;
    double ViewHeight = 20;
    double Hcenter = 10;
    double Vcenter = 10;
    std::array<double, 4> DeembedPlanes{};
    TPen Pen;       // given to new items
    TBrush Brush;   // the fill written with every item
    bool Loading = false;
    bool DataChanged = false;
    std::function<void()> OnDataChanged;

private:
    void RemovePortsOf(const TPolyItem *item, bool AndPorts);
    void ForgetHistory();
    int FActive = -1;
    std::vector<std::unique_ptr<TgeomLayer>> FKept; // layers let go by ArrangeLayers
};

