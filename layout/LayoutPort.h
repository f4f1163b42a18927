#pragma once
// A layout port: where a line of the layout connects to the outside or to
// another item. Held by a ported item (its connection points, numbered by
// their index there) or free in the layout (numbered ports of the whole
// layout). The glyph is a bar with an arrow that points along +x at
// orientation 0.

#include "layout/LayoutItem.h"

class TportedItem;
class Ttrack;

class TlayoutPort : public TlayoutItem {
public:
    explicit TlayoutPort(TLayout *owner = nullptr, int portNum = 0);
    ~TlayoutPort() override;

    // The position in the world: a held port's position turned by its
    // item's orientation and moved by the item's position. Tracks, the
    // ratsnest and snapping all go through here.
    Tvertex Abspos() const;
    // The own orientation plus the holding item's, brought under 360.
    double AbsOrientation() const;

    void SetYFlipped(bool v) override;
    void SetXflipped(bool v) override;
    void Invalidate(bool force) override;
    bool OverItem(int X, int Y) const override;
    bool OverVertex(int X, int Y, Tvertex &actual) const override;
    void Assign(const TlayoutItem &a) override;
    std::unique_ptr<TlayoutItem> Clone() const override;
    void Paint(const Tvertex &offset, TDrawMethod method, const Tlayer *layer) override;
    void Paint3D(TLayoutScene3D &) const override {}
    // A held port's 1 x 1 mark at its absolute position: fuchsia when on, lime when off.
    void Highlight(bool on);

    int PortNum = 0;
    bool Shownum = false;
    bool Resolved = false;
    // The net the schematic puts the held port on without a wire to another
    // footprint: "GND" for every pin wired to a ground, a rail's name for
    // one wired to a rail; empty for none. Ports of one common net are one
    // net (the board joins its grounds through its ground plane). Set by
    // the schematic the layout follows; a copy is on none.
    QString CommonNet;
    QPolygon Gpoints; // pixel corners of the grip box of the last painting
    Tpolygon Grips; // grip box, relative to pos
    std::vector<Ttrack *> Tracks; // attached tracks, not owned
    TportedItem *Holder = nullptr; // the item that holds the port; not owned
};

// The unit glyph: a bar along x with an arrow pointing along y.
const Tpolygon &PortGlyph();
