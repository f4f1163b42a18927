#pragma once
// The copy list of the planar editors: one for the whole program, so that
// items copied in the layout editor or in the geometry editor can be pasted
// into either. A paste first converts the copied items for the editor that
// asks (BuildPasteList): geometry polygons become layout polygon shapes,
// layout shapes become geometry polygons. The copies keep their places as
// offsets from a common point chosen by the editor that copied them.

#include "layout/GeometryModel.h"
#include "layout/LayoutItem.h"

#include <memory>
#include <vector>

class TLayout;

// One copied item: a geometry polygon or a layout item, never both.
struct TCopiedItem {
    // A copied geometry polygon. Its Layer is cleared (the geometry layer
    // may be gone by the time it is pasted); what a layout needs of that
    // layer is kept in MapName.
    std::unique_ptr<TPolyItem> Poly;
    // The name of the layout layer the polygon's geometry layer maps to.
    QString MapName;
    // A copied layout item, or, in a layout's paste list, a converted polygon.
    std::unique_ptr<TlayoutItem> Item;
};
using TCopiedItems = std::vector<TCopiedItem>;

// What was copied last, from either editor.
TCopiedItems &CopyList();
// The copy list converted for the editor that pastes.
TCopiedItems &PasteList();

// Appends a copy of a geometry item, with the name of its layer's mapping.
TPolyItem *AddCopy(const TPolyItem &item);
// Appends a layout item (a clone the caller made).
TlayoutItem *AddCopy(std::unique_ptr<TlayoutItem> item);

// Empties the paste list and fills it from the copy list for a geometry
// editor: geometry polygons as clones, layout basic shapes as gtpoly items of
// their world outline on the layer that FindMapLayer gives for the shape's
// layer name; other layout items are left out.
void BuildPasteList(const TGeometryModel &owner);
// The same for a layout editor: geometry polygons become ctPoly basic shapes
// placed at their outline's centre on the owner's layer of the mapped name
// (else its active layer); other layout items are cloned. Every entry gets the
// owner as parent and is brought up to date.
void BuildPasteList(TLayout &owner);
