#include "layout/LayoutUndo.h"

#include "layout/BasicShape.h"
#include "layout/CellFootprint.h"
#include "layout/LayoutControl.h"
#include "layout/LayoutPort.h"
#include "layout/LayoutText.h"
#include "layout/Track.h"

#include <algorithm>

namespace layoutundo {

// ---------------------------------------------------------------- added

TAddItemUndo::~TAddItemUndo()
{
    if (Fowned)
        Fdiagram.ItemGone(Fowned.get());
}

void TAddItemUndo::Undo()
{
    const int k = Fdiagram.IndexOf(Fitem);
    if (k >= 0 && !Fowned) {
        Fowned = Fdiagram.Unlink(k, Fends);
        if (auto *f = dynamic_cast<TFootprint *>(Fowned.get()))
            f->LetGoOfCell();
    }
}

void TAddItemUndo::Redo()
{
    if (!Fowned)
        return;
    Fdiagram.AddItem(std::move(Fowned));
    if (auto *t = dynamic_cast<Ttrack *>(Fitem); t && Fends.Any())
        Fdiagram.AttachTrack(t, Fends);
}

bool TAddItemUndo::RefersTo(const void *Item) const
{
    // A deleted footprint needs its cell to come back.
    const auto *f = dynamic_cast<const TFootprint *>(Fitem);
    return Item == Fitem || Item == Fends.StartItem || Item == Fends.EndItem || (f && Item == f->Cell());
}

// ---------------------------------------------------------------- deleted

TDeleteItemUndo::TDeleteItemUndo(TLayout &layout, std::unique_ptr<TlayoutItem> item, const TTrackEnds &ends)
    : TLayoutUndo(layout), Fitem(item.get()), Fowned(std::move(item)), Fends(ends)
{
}

TDeleteItemUndo::~TDeleteItemUndo()
{
    if (Fowned)
        Fdiagram.ItemGone(Fowned.get());
}

void TDeleteItemUndo::Undo()
{
    if (!Fowned)
        return;
    // Back at the end of the list, on top in painting order. A track finds
    // its ends and its connection again: the record kept where it was tied.
    if (auto *f = dynamic_cast<TFootprint *>(Fowned.get()))
        f->TakeCellAgain();
    Fdiagram.AddItem(std::move(Fowned));
    if (auto *t = dynamic_cast<Ttrack *>(Fitem))
        Fdiagram.AttachTrack(t, Fends);
}

void TDeleteItemUndo::Redo()
{
    const int k = Fdiagram.IndexOf(Fitem);
    if (k >= 0 && !Fowned) {
        Fowned = Fdiagram.Unlink(k, Fends);
        if (auto *f = dynamic_cast<TFootprint *>(Fowned.get()))
            f->LetGoOfCell();
    }
}

bool TDeleteItemUndo::RefersTo(const void *Item) const
{
    // A deleted footprint needs its cell to come back.
    const auto *f = dynamic_cast<const TFootprint *>(Fitem);
    return Item == Fitem || Item == Fends.StartItem || Item == Fends.EndItem || (f && Item == f->Cell());
}

// ---------------------------------------------------------------- changed in place

namespace {

std::unique_ptr<TlayoutItem> KeptState(const TlayoutItem &item)
{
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
    return Item && (Item == Fitem || Item == CellOf(FitemOrig) || Item == CellOf(FItemRedo));
}

void TMoveItemUndo::Undo()
{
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

TDeleteNodeUndo::TDeleteNodeUndo(TLayout &layout, std::unique_ptr<TlayoutPort> port)
    : TLayoutUndo(layout), Fitem(port.get()), Fowned(std::move(port))
{
}

TDeleteNodeUndo::~TDeleteNodeUndo() = default;

void TDeleteNodeUndo::Undo()
{
    if (Fowned)
        Fdiagram.AddPort(std::move(Fowned));
}

void TDeleteNodeUndo::Redo()
{
    if (!Fowned)
        Fowned = Fdiagram.ExtractPort(Fitem);
}

bool TDeleteNodeUndo::RefersTo(const void *Item) const
{
    return Item == Fitem;
}

TMoveNodeUndo::TMoveNodeUndo(TLayout &layout, TlayoutPort *port)
    : TLayoutUndo(layout), Fitem(port), UX(float(port->Left())), UY(float(port->Bottom()))
{
}

void TMoveNodeUndo::Undo()
{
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

namespace {

std::vector<const TlayoutItem *> OrderOf(const std::vector<std::unique_ptr<TlayoutItem>> &items)
{
    std::vector<const TlayoutItem *> order;
    for (const auto &item : items)
        order.push_back(item.get());
    return order;
}

void Arrange(std::vector<std::unique_ptr<TlayoutItem>> &items, const std::vector<const TlayoutItem *> &order)
{
    const auto rank = [&order](const std::unique_ptr<TlayoutItem> &item) {
        return std::ranges::find(order, item.get()) - order.begin();
    };
    std::ranges::stable_sort(items, {}, rank);
}

} // namespace

TOrderUndo::TOrderUndo(TLayout &layout, std::vector<const TlayoutItem *> before)
    : TLayoutUndo(layout), Fbefore(std::move(before)), Fafter(OrderOf(layout.FItems))
{
}

void TOrderUndo::Undo()
{
    Arrange(Fdiagram.FItems, Fbefore);
}

void TOrderUndo::Redo()
{
    Arrange(Fdiagram.FItems, Fafter);
}

bool TOrderUndo::RefersTo(const void *Item) const
{
    return std::ranges::find(Fbefore, Item) != Fbefore.end();
}

} // namespace layoutundo
