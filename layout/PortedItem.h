#pragma once
// An item with numbered ports, the base of footprints: the ports' positions
// and orientations are relative to the item's and turn with it (a port's
// position is kept in the item's unturned frame; TlayoutPort::Abspos turns
// it). The outline Poly (and Poly2 of a two-outline kind) is kept turned.

#include "layout/LayoutPort.h"
#include "schematic/LayoutLink.h"

// A schematic symbol's footprint hears of its selection and disabling.
class TportedItem : public TlayoutItem, public TLayoutLink {
public:
    // With n ports numbered 0 ... n - 1, at the item's position.
    explicit TportedItem(TLayout *owner = nullptr, int n = 0);
    // Tracks attached to the ports let go of this item.
    ~TportedItem() override;

    // A new port at index Count(), held by this item.
    TlayoutPort *AddPort(const Tvertex &p, double orientation);
    int Count() const { return int(Ports.size()); }
    TlayoutPort *Port(int i) const;
    // The absolute position of port n (TlayoutPort::Abspos).
    virtual Tvertex GetPortPos(int n) const;
    // Index of that port object, -1 when it is not one of these.
    int NodeIndex(const TlayoutPort *p) const;
    // The first port within 5 pixels in x and y of the pixel, edges included.
    TlayoutPort *OverPort(int X, int Y) const;
    // Moves the item so that port node - 1 (node counts from 1) lands on p.
    virtual void SetPosByNode(int node, const Tvertex &p);
    // Poly (n = 0) or Poly2 (other n) moved by the position.
    Tpolygon GetAbsPoly(int n) const;
    // The ports become these, held by this item; the tracks on each old
    // port pass to the new port of the same index, and tracks on ports the
    // new list lacks let go of this item.
    void ReplacePorts(std::vector<std::unique_ptr<TlayoutPort>> ports);

    void SetSelected(bool v) override { Setselected(v); }
    void SetDisabled(bool v) override { TlayoutItem::SetDisabled(v); }
    // The type, position and orientation, for an item standing for a symbol.
    TFootprintPlace Place() const override
    {
        return Symbol ? TFootprintPlace{TypeName, pos, Orientation(), true} : TFootprintPlace{};
    }
    void Withdraw() override;
    void Restore() override;
    void HolderGone() override;
    void Assign(const TlayoutItem &a) override;
    std::unique_ptr<TlayoutItem> Clone() const override;
    bool OverVertex(int X, int Y, Tvertex &actual) const override;
    TPextents GetExtents() const override;
    // Everything the item draws: GetExtents with the second outline of a
    // gap or coupled lines and the box of a via.
    TPextents Covered() const;
    int Garea() const override;
    TpolyArray GetPolygons(const QString &exportLayer) const override;
    TCopyList GetCopylist() const override;
    // Mirrors the ports' y and rebuilds.
    void SetYFlipped(bool v) override;
    // The lower-left corner of the extents onto the grid.
    void Snaptogrid() override;
    // Rebuilds first (without force, so only changed properties cost),
    // then paints Poly and Poly2; a two-outline item takes its pixel box
    // from Bounds.
    void Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer) override;
    void Paint3D(TLayoutScene3D &scene) const override;
    void WriteDXF(QStringList &f) const override;

    std::vector<std::unique_ptr<TlayoutPort>> Ports;
    Tpolygon Poly2;  // second outline of a gap or coupled lines; relative to pos
    Tpolygon Bounds; // pixel box of a two-outline kind or a via; relative to pos
    QString TypeName; // the element keyword or the cell name

protected:
    // Paints those of polys that lie on layer (every one for the outline
    // method), each polygon's pixel outline kept in gpoints. clear: outlines
    // only, in the layer's colour.
    void PaintPolygons(const TpolyArray &polys, std::vector<QPolygon> &gpoints, const Tvertex &offset,
                       TDrawMethod method, const Tlayer *layer, bool clear);
};
