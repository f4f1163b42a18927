#pragma once
// The layout editor's undo records, on the program's undo design
// (ui/Undo.h): an item added or deleted, an item changed in place (moved,
// turned, mirrored, resized, reshaped), a free port deleted or dragged, the
// drawing order changed.
// A record owns its item exactly while the item is out of the layout.

#include "layout/LayoutItem.h"
#include "ui/Undo.h"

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

class TLayoutUndo : public TUndo {
public:
    explicit TLayoutUndo(TLayout &layout) : Fdiagram(layout) {}

protected:
    TLayout &Fdiagram;
};

// An item was appended to the item list.
class TAddItemUndo final : public TLayoutUndo {
public:
    TAddItemUndo(TLayout &layout, TlayoutItem *item) : TLayoutUndo(layout), Fitem(item) {}
    ~TAddItemUndo() override;
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override;
    bool Frelease() const { return Fowned != nullptr; }

private:
    TlayoutItem *Fitem;
    std::unique_ptr<TlayoutItem> Fowned;
    TTrackEnds Fends;
};

// An item left the item list by deletion; the record holds it.
class TDeleteItemUndo final : public TLayoutUndo {
public:
    TDeleteItemUndo(TLayout &layout, std::unique_ptr<TlayoutItem> item, const TTrackEnds &ends);
    ~TDeleteItemUndo() override;
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override;
    bool Frelease() const { return Fowned != nullptr; }

private:
    TlayoutItem *Fitem;
    std::unique_ptr<TlayoutItem> Fowned;
    TTrackEnds Fends;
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

// A free port left the free-port list; the record holds it.
class TDeleteNodeUndo final : public TLayoutUndo {
public:
    TDeleteNodeUndo(TLayout &layout, std::unique_ptr<TlayoutPort> port);
    ~TDeleteNodeUndo() override;
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override;

private:
    TlayoutPort *Fitem;
    std::unique_ptr<TlayoutPort> Fowned;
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

// The drawing order of the items changed: the order before and after. An
// item the order does not name (added since) keeps its place after them.
class TOrderUndo final : public TLayoutUndo {
public:
    TOrderUndo(TLayout &layout, std::vector<const TlayoutItem *> before);
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override;

private:
    std::vector<const TlayoutItem *> Fbefore, Fafter;
};

} // namespace layoutundo
