#pragma once
// The base of everything placed in a planar layout: a position, a size, an
// orientation, flips, a layer, an outline relative to the position, and the
// pixel outline of the last painting for hit tests. The layout editor
// paints, hit-tests, moves, turns, copies and extrudes any item through the
// virtual operations here without knowing its kind. World y grows upwards;
// angles are degrees, counter-clockwise.

#include "numeric/PolyUtils.h"
#include "numeric/Vorntypes.h"

#include <QColor>

#include <QPolygon>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TLayout;
class TLayoutScene3D;
class Tlayer;
class TlayoutItem;

// A list of items handed around by the editor (copies, pastes, undo).
using TCopyList = std::vector<std::unique_ptr<TlayoutItem>>;

struct TssDrillHole {
    Tvertex pos;
    double Diameter = 0;
};
using Tdrillarray = std::vector<TssDrillHole>;

// drw_gr32: anti-aliased, into the window's image; drw_outline: a dashed
// inverting outline over the window (placing); drw_gdi: plain drawing on a
// foreign canvas (printing, pictures).
enum TDrawMethod { drw_gr32, drw_outline, drw_gdi };

// v turned about c by angle degrees, counter-clockwise.
Tvertex RotateAbout(const Tvertex &v, double angle, const Tvertex &c);
// The shoelace area of a pixel polygon, in whole pixels (halved, rounded down).
int PixelArea(const QPolygon &pts);
// Pixel bounds of pts: bot the smallest pixel y, top the largest.
TGextents PixelExtents(const QPolygon &pts);

class TlayoutItem {
public:
    explicit TlayoutItem(TLayout *owner = nullptr);
    virtual ~TlayoutItem();
    TlayoutItem(const TlayoutItem &) = delete;
    TlayoutItem &operator=(const TlayoutItem &) = delete;

    virtual double Height() const { return FHeight; }
    virtual double Width() const { return FWidth; }
    virtual void SetHeight(double v) { FHeight = v; }
    // Moves the item by the difference between the new and the old value.
    virtual void SetLeft(double v);
    virtual void SetBottom(double v);
    virtual void SetWidth(double v) { FWidth = v; }
    virtual void Setselected(bool v) { FSelected = v; }
    virtual void SetXpos(double v) { pos.x = v; }
    virtual void SetYpos(double v) { pos.y = v; }
    // Kept in 0 ... 360 (360 stays 360); an unchanged value does nothing.
    virtual void SetOrientation(double v);
    virtual double Bottom() const { return pos.y - Height() / 2; }
    virtual double Left() const { return pos.x; }
    virtual Tvertex LeftBot() const { return pos; }
    virtual void SetLeftBot(const Tvertex &v) { pos = v; }
    virtual void SetYFlipped(bool v) { FYflipped = v; }
    virtual void SetXflipped(bool v) { FXflipped = v; }
    // Index of the grip under the pixel; -1 for none.
    virtual int OverGrip(int X, int Y) const;
    // A vertex of the item under the pixel, in world units.
    virtual bool OverVertex(int X, int Y, Tvertex &actual) const;
    virtual void SetDisabled(bool v) { Fdisabled = v; }
    virtual void Setpos(const Tvertex &v) { pos = v; }
    virtual std::unique_ptr<TlayoutItem> Clone() const;
    virtual TCopyList GetCopylist() const;
    virtual QStringList Usedlayers() const;
    // Area in pixels of the last painting, to choose between overlapping items.
    virtual int Garea() const { return 0; }
    // Copies the placement and the flags; not the layer.
    virtual void Assign(const TlayoutItem &a);
    // Rebuilds the outline.
    virtual void Invalidate(bool force);
    virtual bool OverItem(int X, int Y) const;
    virtual int Polylength() const { return 0; }
    virtual Tvertex Getpoint(int i) const;
    virtual void Setpoint(int i, const Tvertex &v);
    // The polygons for an export layer name, in world coordinates.
    virtual TpolyArray GetPolygons(const QString &exportLayer) const;
    virtual Tdrillarray GetDrillHoles() const { return {}; }
    virtual void Snaptogrid() {}
    virtual Tvertex Center() const { return pos; }
    virtual TPextents GetExtents() const;
    // Turns the item about c: its orientation and its position.
    virtual void DoRotate(double angle, const Tvertex &c);
    // Paints for one layer (nothing: every layer) into the editor's picture.
    virtual void Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer);
    // The item as prisms of the 3-D view.
    virtual void Paint3D(TLayoutScene3D &scene) const;
    // Appends the item's DXF entity records (DxfRecords.h): the base writes
    // the outline whatever the layer's visibility.
    virtual void WriteDXF(QStringList &f) const;
    // The layer name DXF records carry: an item without a layer writes on "0".
    QString DxfLayerName() const;

    bool selected() const { return FSelected; }
    double Orientation() const { return Forientation; }
    bool YFlipped() const { return FYflipped; }
    bool Xflipped() const { return FXflipped; }
    bool Disabled() const { return Fdisabled; }
    double Xpos() const { return pos.x; }
    double Ypos() const { return pos.y; }
    // The outline moved by the position.
    Tpolygon GetAbsPoly() const;
    // The editor the item belongs to (not owned).
    TLayout *parent = nullptr;

    TGextents Gextents; // pixel box of the last painting
    QPolygon pl; // pixel outline of the last painting
    Tpolygon Poly; // outline, relative to pos
    Tvertex pos;
    int Polycount = 0;
    void *Symbol = nullptr; // what the item stands for; a track: its connection
    Tlayer *Layer = nullptr; // not owned
    bool snapped = false;
    bool Locked = false;
    std::function<double(TlayoutItem *, const QString &)> OnGetParam;

protected:
    // The pen of a painted outline: the select colour, blue when locked,
    // black on a filled layer, else the layer's colour.
    QColor OutlineColour(bool filled) const;
    // Selected, and painted where the selection shows: a sheet of paper
    // shows the drawing, not the editor's state.
    bool ShownSelected() const;
    // Appends a pixel outline as a polygon for the method, filled or not.
    void StrokeOutline(const QPolygon &pts, TDrawMethod method, bool filled);
    bool LayerVisible() const;

    double FWidth = 0;
    double FHeight = 0;
    double Forientation = 0;
    bool FSelected = false;
    bool Fdisabled = false;
    bool FYflipped = false;
    bool FXflipped = false;
};
