#pragma once
// A placed cell: the footprint of a schematic element drawn from a layout
// cell. It holds a counted reference to the cell for as long as it lives,
// makes one port per cell port, and keeps the cell's polygons at its own
// orientation and magnification.

#include "layout/PortedItem.h"

class Tcell;

class TFootprint : public TportedItem {
public:
    // With a cell: its ports, size and shape count, magnification (1, 1).
    explicit TFootprint(TLayout *owner = nullptr, Tcell *cell = nullptr);
    // Gives back the reference on the cell.
    ~TFootprint() override;

    // Takes a reference on the cell (the old one is not given back) and
    // makes one port per cell port, at the index of its number.
    void AssignCell(Tcell *cell);
    // The ports again from the cell's (after the cell changed); tracks stay
    // on the port of the same index.
    void PortsFromCell();
    Tcell *Cell() const { return FCell; }
    // Deleting gives the reference back at once, so that the cell counts as
    // unused; undoing the deletion takes it again and rebuilds, since the
    // cell may have been updated meanwhile. Each acts once.
    void LetGoOfCell();
    void TakeCellAgain();
    int NodeCount() const { return Count(); }

    // The cell's polygons at the orientation, times Mag; always rebuilds.
    void Invalidate(bool force) override;
    void Assign(const TlayoutItem &a) override;
    std::unique_ptr<TlayoutItem> Clone() const override;
    TPextents GetExtents() const override;
    int Garea() const override;
    int OverGrip(int, int) const override { return -1; }
    bool OverItem(int X, int Y) const override;
    bool OverVertex(int X, int Y, Tvertex &actual) const override;
    QStringList Usedlayers() const override;
    TpolyArray GetPolygons(const QString &exportLayer) const override;
    Tdrillarray GetDrillHoles() const override;
    TCopyList GetCopylist() const override;
    void Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer) override;
    void Paint3D(TLayoutScene3D &scene) const override;
    // A block insertion on "Info", whatever the layer's visibility.
    void WriteDXF(QStringList &f) const override;

    QString Name;
    TpolyArray Polygons;           // relative to pos; each carries its layer and shape
    std::vector<QPolygon> Gpoints; // pixel outline of each polygon, last painting
    Tvertex Mag{1, 1};

private:
    Tcell *FCell = nullptr; // counted while FHolds, not owned
    bool FHolds = false;
};

// The polygons' pixel outlines: inside any of them (even-odd), and the area of their common box.
bool InsideAnyOutline(const std::vector<QPolygon> &outlines, int X, int Y);
int OutlinesBoxArea(const std::vector<QPolygon> &outlines);
// The extents of polygons relative to pos, moved by it; cleared extents for none.
TPextents PolygonsExtents(const TpolyArray &polys, const Tvertex &pos);
// The first vertex of a polygon on a visible layer whose painted pixel lies
// strictly within tolerance pixels in x and y, moved by pos.
bool OverPolygonsVertex(const TpolyArray &polys, const std::vector<QPolygon> &gpoints, const Tvertex &pos, int X,
                        int Y, int tolerance, Tvertex &actual);
// Copies of polygons as basic polygon shapes on the polygons' layers, each centred on its position.
TCopyList PolygonsAsShapes(TLayout *owner, const TpolyArray &polys, const Tvertex &offset);
