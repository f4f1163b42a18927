#pragma once
// The copper of a layout by net, to find what would short on a board: each
// pad of a footprint (a polygon of it on a layer that conducts, with the
// nets of the ports lying on it) and each track (its outline, with the nets
// of its ends). Nets are what the layout's connections join (they follow
// the schematic's nets); a port no connection reaches is a net of its own.
// Two pieces short when they lie on one layer, touch, and share no net.

#include "numeric/PolygonTypes.h"

#include <unordered_map>
#include <vector>

class TLayout;
class Tlayer;
class TlayoutItem;
class TlayoutPort;
class TportedItem;
class Ttrack;

// A layer whose shapes conduct: any but the stack's Error, Drill and Info.
bool ConductingLayer(const Tlayer *layer);
// A layer a board house takes copper from: a conducting one but the board's
// substrate ("Board").
bool IsCopperLayer(const Tlayer *layer);

struct TCopperPiece {
    const TlayoutItem *Item = nullptr;
    Tpolygon Outline; // world
    TPextents Box;
    const Tlayer *Layer = nullptr;
    std::vector<const TlayoutPort *> Nets; // each net's root port
};

class TLayoutCopper {
public:
    explicit TLayoutCopper(const TLayout &layout);

    // The net of the port: the root of the ports the connections join.
    const TlayoutPort *Net(const TlayoutPort *port) const;
    // The pads of a footprint or a transmission line where it stands; none
    // for other items (a sub-circuit block's box is no copper).
    std::vector<TCopperPiece> PadsOf(const TportedItem &item) const;
    // The track's copper with that outline (world); no nets while an end is loose.
    TCopperPiece TrackPiece(const Ttrack &track, const Tpolygon &outline) const;
    TCopperPiece TrackPiece(const Ttrack &track) const;
    // Every pad and track of the enabled items on conducting layers.
    std::vector<TCopperPiece> Pieces() const;

    static bool ShareNet(const TCopperPiece &a, const TCopperPiece &b);
    // On one layer, nearer than gap (touching for 0), no net in common;
    // pieces of no net short nothing.
    static bool Shorts(const TCopperPiece &a, const TCopperPiece &b, double gap = 0);

private:
    const TLayout &FLayout;
    std::unordered_map<const TlayoutPort *, const TlayoutPort *> FUp;
};
