#pragma once
// The two ported items of hierarchy: a port of a sub-circuit layout (the
// schematic's numbered port element) and a block that shows another layout
// as one item, its sub-circuit ports as the block's ports.

#include "layout/PortedItem.h"

class Tproperty;
class TpropertyList;

class TsubPort : public TportedItem {
public:
    // One port; P1 is the element's first property, the port number.
    TsubPort(TLayout *owner, const TpropertyList *props);

    int PortNum() const;
    void Setpos(const Tvertex &v) override;
    void Invalidate(bool) override {}

    bool hinged = false; // placed once by Setpos
    const Tproperty *P1 = nullptr; // not owned
    TlayoutPort *LOport = nullptr; // the layout port that realises it; not owned
};

class TLsubckt : public TportedItem {
public:
    // Shows source (not owned; may be null: no ports, nothing drawn).
    TLsubckt(TLayout *owner, TLayout *source);

    void AssignLayout(TLayout *source);
    TLayout *SourceLayout() const { return FSource; }
    // Ports and polygons again from the source: its polygons centred on
    // the middle of its extents, turned by the block's orientation.
    void Invalidate(bool force) override;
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
    // The source's own records, moved and turned as the block shows them.
    void WriteDXF(QStringList &f) const override;

    QString Name;
    TpolyArray Polygons;           // relative to pos, each carrying its layer
    std::vector<QPolygon> Gpoints; // pixel outlines of the last painting

private:
    // The centre of the source's extents, which the block's position stands for.
    Tvertex SourceCentre() const;

    TLayout *FSource = nullptr;
};
