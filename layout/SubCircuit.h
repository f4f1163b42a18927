#pragma once
// The two ported items of hierarchy: a port of a sub-circuit layout (the
// schematic's numbered port element) and a block that shows another layout
// (its sub-circuit ports as the block's ports) or the structure of a
// geometry editor (its EM ports as the block's ports) as one item.

#include "layout/PortedItem.h"

class TGeometryModel;
class Tproperty;
class TpropertyList;

class TsubPort : public TportedItem {
public:
    // One port; P1 is the element's first property, the port number.
    TsubPort(TLayout *owner, const TpropertyList *props);

    int PortNum() const;
    void Setpos(const Tvertex &v) override;
    void Invalidate(bool) override {}
    // Kept apart from the layout: no place of its own to write.
    TFootprintPlace Place() const override { return {}; }

    bool hinged = false; // placed once by Setpos
    const Tproperty *P1 = nullptr; // not owned
    TlayoutPort *LOport = nullptr; // the layout port that realises it; not owned
};

class TLsubckt : public TportedItem {
public:
    // Shows source (not owned; may be null: no ports, nothing drawn).
    explicit TLsubckt(TLayout *owner, TLayout *source = nullptr);
    TLsubckt(TLayout *owner, const TGeometryModel &source);

    // A host calls these, or Invalidate, after the source changed; a null
    // layout leaves the block showing nothing.
    void AssignLayout(TLayout *source);
    void AssignLayout(const TGeometryModel &source);
    TLayout *SourceLayout() const { return FSource; }
    const TGeometryModel *SourceGeometry() const { return FGeometry; }
    // Ports and polygons again from the source: its polygons centred on
    // the middle of its extents, (a geometry mirrored in y first) turned by
    // the block's orientation.
    void Invalidate(bool force) override;
    // A polygon of the block's own, relative to its position.
    void AddPolygon(const Tpolygon &p, Tlayer *layer);
    // The hole mark of that diameter at p, on the owner's drill layer.
    void AddDrillHole(const Tvertex &p, double diameter);
    void Assign(const TlayoutItem &a) override;
    std::unique_ptr<TlayoutItem> Clone() const override;
    int OverGrip(int, int) const override { return -1; }
    void SetPosByNode(int, const Tvertex &) override {}
    TPextents GetExtents() const override;
    int Garea() const override;
    bool OverItem(int X, int Y) const override;
    bool OverVertex(int X, int Y, Tvertex &actual) const override;
    QStringList Usedlayers() const override;
    TpolyArray GetPolygons(const QString &exportLayer) const override;
    Tdrillarray GetDrillHoles() const override;
    TCopyList GetCopylist() const override;
    void Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer) override;
    void Paint3D(TLayoutScene3D &scene) const override;
    // A layout source's own records, a geometry's polygons on visible
    // layers: either way moved and turned as the block shows them.
    void WriteDXF(QStringList &f) const override;

    QString Name;
    TpolyArray Polygons;           // relative to pos, each carrying its layer
    std::vector<QPolygon> Gpoints; // pixel outlines of the last painting

private:
    // The centre of the source layout's extents, which the block's position stands for.
    Tvertex SourceCentre() const;
    void InvalidateLayout();
    void InvalidateEMblock();

    TLayout *FSource = nullptr;
    const TGeometryModel *FGeometry = nullptr;
};
