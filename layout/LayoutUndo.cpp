/*
 * Carries out undo and redo on a layout in two ways. Added or removed items and ports change hands
 * whole: ownership moves out of the layout to the caller and back in, with a track's ends carried
 * beside it. Edits in place leave the object where it is and copy a kept state over it, so those
 * records hold a plain pointer to an object that must still exist when they run. The Refers and
 * RefersTo checks tell whether a record depends on a given object.
 */
#include "layout/LayoutUndo.h"

#include "layout/BasicShape.h"
#include "layout/CellFootprint.h"
#include "layout/Layout.h"
#include "layout/LayoutPort.h"
#include "layout/LayoutText.h"
#include "layout/Track.h"

#include <algorithm>

namespace layoutundo {

// ---------------------------------------------------------------- the list kinds

std::unique_ptr<TlayoutItem> TItemKind::Take(TLayout &layout, TlayoutItem *item, TTrackEnds &ends)
{
    const int k = layout.IndexOf(item);
    // An item not in the layout yields null and leaves ends untouched.
    if (k < 0)
        return nullptr;
    std::unique_ptr<TlayoutItem> owned = layout.Unlink(k, ends);
    if (auto *f = dynamic_cast<TFootprint *>(owned.get()))
        f->LetGoOfCell();
    return owned;
}

void TItemKind::Put(TLayout &layout, std::unique_ptr<TlayoutItem> item, const TTrackEnds &ends)
{
    // The raw pointer is taken first because item is empty once moved into the layout; the track
    // must be in the layout before it is tied.
    auto *t = dynamic_cast<Ttrack *>(item.get());
    layout.AddItem(std::move(item));
    if (t && ends.Any())
        layout.AttachTrack(t, ends);
}

void TItemKind::Restore(TLayout &layout, std::unique_ptr<TlayoutItem> &item, TTrackEnds &ends)
{
    // A track finds its ends and its connection again: the record kept
    // where it was tied.
    if (auto *f = dynamic_cast<TFootprint *>(item.get()))
        f->TakeCellAgain();
    auto *t = dynamic_cast<Ttrack *>(item.get());
    layout.AddItem(std::move(item));
    if (t)
        layout.AttachTrack(t, ends);
}

bool TItemKind::Refers(const TlayoutItem *item, const TTrackEnds &ends, const void *Item)
{
    const auto *f = dynamic_cast<const TFootprint *>(item);
    return Item == item || Item == ends.StartItem || Item == ends.EndItem || (f && Item == f->Cell());
}

void TItemKind::Freed(TLayout &layout, TlayoutItem *item)
{
    layout.ItemGone(item);
}

std::unique_ptr<TlayoutPort> TPortKind::Take(TLayout &layout, TlayoutPort *port)
{
    return layout.ExtractPort(port);
}

void TPortKind::Put(TLayout &layout, std::unique_ptr<TlayoutPort> port)
{
    layout.AddPort(std::move(port));
}

std::vector<std::unique_ptr<TlayoutItem>> &TOrderKind::List(TLayout &layout)
{
    return layout.FItems;
}

// ---------------------------------------------------------------- changed in place

namespace {

std::unique_ptr<TlayoutItem> KeptState(const TlayoutItem &item)
{
    // The copy of a footprint lets go of its cell, just as a removed footprint does in Take.
    auto c = item.Clone();
    if (auto *f = dynamic_cast<TFootprint *>(c.get()))
        f->LetGoOfCell();
    return c;
}

const void *CellOf(const std::unique_ptr<TlayoutItem> &state)
{
    const auto *f = dynamic_cast<const TFootprint *>(state.get());
    return f ? f->Cell() : nullptr;
}

} // namespace

TMoveItemUndo::TMoveItemUndo(TLayout &layout, TlayoutItem *item)
    : TLayoutUndo(layout), FitemOrig(KeptState(*item)), Fitem(item)
{
}

bool TMoveItemUndo::RefersTo(const void *Item) const
{
    // CellOf gives null for anything but a footprint, so without the first test a null Item would
    // match nearly every record.
    return Item && (Item == Fitem || Item == CellOf(FitemOrig) || Item == CellOf(FItemRedo));
}

void TMoveItemUndo::Undo()
{
    // The edited state is captured on the first undo only; later undo and redo rounds reuse it.
    if (!FItemRedo)
        FItemRedo = KeptState(*Fitem);
    if (auto *t = dynamic_cast<Ttrack *>(Fitem)) {
        // The track keeps its restored points and ties itself again to the
        // ports under its ends when it is next painted.
        TLayout::DetachTrack(t);
        t->Assign(*FitemOrig);
        t->StartItem = nullptr;
        t->EndItem = nullptr;
        return;
    }
    Fitem->Assign(*FitemOrig);
    if (dynamic_cast<TbasicShape *>(Fitem) || dynamic_cast<TlayoutPort *>(Fitem) ||
        dynamic_cast<Tlayouttext *>(Fitem))
        return;
    Fitem->Invalidate(true);
}

void TMoveItemUndo::Redo()
{
    if (!FItemRedo)
        return;
    if (auto *t = dynamic_cast<Ttrack *>(Fitem)) {
        auto *moved = static_cast<const Ttrack *>(FItemRedo.get());
        TLayout::DetachTrack(t);
        // Assign comes after the detach, which needs the track's present ends. Both ends are then
        // cleared, so that AttachTrack alone sets them from the kept copy.
        t->Assign(*moved);
        t->StartItem = nullptr;
        t->EndItem = nullptr;
        Fdiagram.AttachTrack(t, {moved->StartItem, moved->EndItem, moved->StartNum, moved->EndNum});
    } else {
        Fitem->Assign(*FItemRedo);
    }
    Fitem->Invalidate(true);
}

// ---------------------------------------------------------------- free ports

TMoveNodeUndo::TMoveNodeUndo(TLayout &layout, TlayoutPort *port)
    : TLayoutUndo(layout), Fitem(port), UX(float(port->Left())), UY(float(port->Bottom()))
{
}

void TMoveNodeUndo::Undo()
{
    // Redo depends on these values: for a port moved from left 10 to 15, Undo stores 15 and sets
    // 10, then Redo sets 15.
    RX = float(Fitem->Left());
    RY = float(Fitem->Bottom());
    Fitem->SetLeft(UX);
    Fitem->SetBottom(UY);
}

void TMoveNodeUndo::Redo()
{
    Fitem->SetLeft(RX);
    Fitem->SetBottom(RY);
}

bool TMoveNodeUndo::RefersTo(const void *Item) const
{
    return Item == Fitem;
}

} // namespace layoutundo
