#pragma once
// The layout editor's undo records, on the program's undo design
// (ui/Undo.h): an item added or deleted and a free port deleted (the list
// records of ui/ListUndo.h over the layout's kinds), the drawing order
// changed (its order record), an item changed in place (moved, turned,
// mirrored, resized, reshaped), a free port dragged.

#include "layout/LayoutItem.h"
#include "ui/ListUndo.h"

#include <memory>
#include <vector>

class TLayout;
class TlayoutPort;
class TportedItem;
class Ttrack;

// Where a track's two ends were attached, so that a track taken out of the
// layout and put back finds its ports and its connection again.
struct TTrackEnds {
    TportedItem *StartItem = nullptr;
    TportedItem *EndItem = nullptr;
    int StartNum = 0;
    int EndNum = 0;
    bool Any() const { return StartItem || EndItem; }
};

// The diagram has record kinds of the same names: the layout's live in a
// namespace of their own.
namespace layoutundo {

// The layout's items, for the list records (ui/ListUndo.h). A track out of
// the layout keeps where its ends were attached, to find its ports and its
// connection again when it comes back; a footprint out of the layout holds
// no reference on its cell, so that cell counts go on counting the
// footprints in the layout.
struct TItemKind {
    using Model = TLayout;
    using Item = TlayoutItem;
    using State = TTrackEnds;
    // Out of the list with the deletion's steps done to it; null when not there.
    static std::unique_ptr<TlayoutItem> Take(TLayout &layout, TlayoutItem *item, TTrackEnds &ends);
    // An added item back at the end of the list; a track ties itself again.
    static void Put(TLayout &layout, std::unique_ptr<TlayoutItem> item, const TTrackEnds &ends);
    // A deleted item back at the end of the list, on top in painting order.
    static void Restore(TLayout &layout, std::unique_ptr<TlayoutItem> &item, TTrackEnds &ends);
    // The item, the ends it was tied to, and a footprint's cell (a deleted
    // footprint needs its cell to come back).
    static bool Refers(const TlayoutItem *item, const TTrackEnds &ends, const void *Item);
    // An item being freed: connections let go of it.
    static void Freed(TLayout &layout, TlayoutItem *item);
};
// An item was appended to the item list.
using TAddItemUndo = TAddUndo<TItemKind>;
// An item left the item list by deletion; the record holds it.
using TDeleteItemUndo = TDeleteUndo<TItemKind>;

// The free ports.
struct TPortKind {
    using Model = TLayout;
    using Item = TlayoutPort;
    static std::unique_ptr<TlayoutPort> Take(TLayout &layout, TlayoutPort *port);
    static void Put(TLayout &layout, std::unique_ptr<TlayoutPort> port);
};
// A free port left the free-port list; the record holds it.
using TDeleteNodeUndo = TDeleteUndo<TPortKind>;

// The item list's drawing order.
struct TOrderKind {
    using Model = TLayout;
    using Item = TlayoutItem;
    static std::vector<std::unique_ptr<TlayoutItem>> &List(TLayout &layout);
};
using TOrderUndo = ::TOrderUndo<TOrderKind>;

class TLayoutUndo : public TUndo {
public:
    explicit TLayoutUndo(TLayout &layout) : Fdiagram(layout) {}

protected:
    TLayout &Fdiagram;
};

// An item about to change in place: its state before, and after the first
// undo its state to redo. A kept footprint state holds no reference on its
// cell, so that cell counts go on counting the footprints in the layout.
class TMoveItemUndo final : public TLayoutUndo {
public:
    TMoveItemUndo(TLayout &layout, TlayoutItem *item);
    void Undo() override;
    void Redo() override;
    // The item, and the cells its kept states draw.
    bool RefersTo(const void *Item) const override;

private:
    std::unique_ptr<TlayoutItem> FitemOrig;
    std::unique_ptr<TlayoutItem> FItemRedo;
    TlayoutItem *Fitem;
};

// A free port about to be dragged. The coordinates pass through single
// precision, as the stored layout keeps them.
class TMoveNodeUndo final : public TLayoutUndo {
public:
    TMoveNodeUndo(TLayout &layout, TlayoutPort *port);
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override;

private:
    TlayoutPort *Fitem;
    float UX, UY, RX = 0, RY = 0;
};

} // namespace layoutundo
