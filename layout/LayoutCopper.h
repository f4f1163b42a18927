#pragma once
// The copper of a layout by net, to find what would short on a board, as a
// board designer's rule check does after every edit: each pad of a
// footprint (a polygon of it on a copper layer, with the nets of the ports
// lying on it), the metal of each transmission line (with the nets of its
// ports), each track (with the nets of its ends), and the shapes and texts
// drawn on copper (no net of their own: they carry what they touch). Nets
// are what the layout's connections join (they follow the schematic's
// nets) and what the schematic joins without a connection (every ground is
// one net: TlayoutPort::CommonNet); a port nothing reaches is a net of its
// own. Two pieces of nets short when they lie on one layer, touch, and
// share no net; copper of no net shorts when what it touches (through
// other such copper) holds two pieces that share no net.

#include "numeric/PolygonTypes.h"

#include <unordered_map>
#include <vector>

class TLayerStack;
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
// Where the metal of a transmission line on layer lies: on that layer when
// it is copper; on the stack's top copper for one on the substrate (Board,
// where lines are made: a microstrip line is metal on top of its board);
// else on the layer itself.
const Tlayer *LineMetalLayer(const TLayerStack *stack, const Tlayer *layer);

struct TCopperPiece {
    const TlayoutItem *Item = nullptr;
    // Which of the item's outlines: the footprint's polygon, the line's
    // first or second outline, the text's glyph; 0 for a track or a shape.
    int Index = 0;
    Tpolygon Outline; // world
    TPextents Box;
    const Tlayer *Layer = nullptr; // the copper it lies on
    std::vector<const TlayoutPort *> Nets; // each net's root port
};

// What is wrong with a marked piece of copper.
enum class TCopperFault {
    Stray,    // a track joining pads the schematic does not join
    Touching, // touching copper of another net
    Joining,  // copper of no net of its own joining copper of two nets
};

struct TCopperMark {
    const TlayoutItem *Item = nullptr;
    int Index = 0; // TCopperPiece::Index
    Tpolygon Outline; // world
    TCopperFault Fault = TCopperFault::Touching;
};

class TLayoutCopper {
public:
    explicit TLayoutCopper(const TLayout &layout);

    // The net of the port: the root of the ports the connections and the
    // common nets join.
    const TlayoutPort *Net(const TlayoutPort *port) const;
    // The pads of a footprint or the metal of a transmission line where it
    // stands; none for other items (a sub-circuit block's box is no copper).
    std::vector<TCopperPiece> PadsOf(const TportedItem &item) const;
    // The track's copper with that outline (world); no nets while an end is loose.
    TCopperPiece TrackPiece(const Ttrack &track, const Tpolygon &outline) const;
    TCopperPiece TrackPiece(const Ttrack &track) const;
    // Every pad, line, track, shape and text of the enabled items on copper.
    std::vector<TCopperPiece> Pieces() const;
    // The tracks that join two pads of schematic parts on different nets.
    std::vector<const Ttrack *> StrayTracks() const;
    // The check: every piece of copper marked, in item order, piece order
    // within an item. Of two pieces of nets that short, the one that joins
    // is marked: a shape or a track before a pad or a line, both when they
    // are of one kind; copper of no net that joins two nets is marked
    // whole (every piece of it that touches the rest).
    std::vector<TCopperMark> Marks() const;

    static bool ShareNet(const TCopperPiece &a, const TCopperPiece &b);
    // On one layer, nearer than gap (touching for 0).
    static bool Touch(const TCopperPiece &a, const TCopperPiece &b, double gap = 0);
    // Touch, and no net in common; pieces of no net short nothing.
    static bool Shorts(const TCopperPiece &a, const TCopperPiece &b, double gap = 0);

private:
    void Join(const TlayoutPort *a, const TlayoutPort *b);

    const TLayout &FLayout;
    std::unordered_map<const TlayoutPort *, const TlayoutPort *> FUp;
};
