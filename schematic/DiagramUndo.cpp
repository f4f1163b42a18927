#include "schematic/DiagramUndo.h"

#include "schematic/DiagramModel.h"

using schem::Tsymbol;

namespace {

// The record refers to the item itself, or to the definition a symbol draws
// with, which must outlive the record.
bool ItemRefers(const TCommonItem *item, const void *Item)
{
    if (!item)
        return false;
    if (Item == item)
        return true;
    const auto *s = dynamic_cast<const Tsymbol *>(item);
    return s && Item == s->FLibItem;
}

bool WireRefers(const Tconnection *w, const void *Item)
{
    return w && (Item == w || Item == w->FStartNode || Item == w->FEndNode);
}

} // namespace

// ---------------------------------------------------------------- items

void TAddItemUndo::Undo()
{
    if (Fowned)
        return;
    Fowned = Fdiagram.TakeItem(Fitem);
    if (auto *s = dynamic_cast<Tsymbol *>(Fitem); s && Fowned && Fdiagram.OnDeleteSymbol)
        Fdiagram.OnDeleteSymbol(s);
}

void TAddItemUndo::Redo()
{
    if (Fowned)
        Fdiagram.AddItem(std::move(Fowned));
}

bool TAddItemUndo::RefersTo(const void *Item) const { return ItemRefers(Fitem, Item); }

void TDeleteItemUndo::Undo()
{
    if (!Fowned)
        return;
    if (auto *s = dynamic_cast<Tsymbol *>(Fowned.get())) {
        std::unique_ptr<Tsymbol> sym(static_cast<Tsymbol *>(Fowned.release()));
        try {
            Fdiagram.AddSymbol(std::move(sym), s->Xorg, s->Yorg);
        } catch (...) {
            // The host refused it: the record keeps it.
            Fowned = std::move(sym);
            throw;
        }
        return;
    }
    Fdiagram.AddItem(std::move(Fowned));
}

void TDeleteItemUndo::Redo()
{
    if (Fowned)
        return;
    const int index = Fdiagram.IndexOfItem(Fitem);
    if (index >= 0)
        Fowned = Fdiagram.DeleteItem(index);
}

bool TDeleteItemUndo::RefersTo(const void *Item) const { return ItemRefers(Fitem, Item); }

TMoveItemUndo::TMoveItemUndo(TDiagramModel &D, TCommonItem *AItem)
    : TDiagramUndo(D), FitemOrig(AItem->Clone()), Fitem(AItem)
{
    if (const auto *s = dynamic_cast<const Tsymbol *>(AItem))
        FflipOrig = s->Flipped;
}

void TMoveItemUndo::Restore(const TCommonItem &state, bool flipped)
{
    Fitem->Assign(state);
    if (auto *s = dynamic_cast<Tsymbol *>(Fitem))
        s->Flipped = flipped;
}

void TMoveItemUndo::Undo()
{
    if (!FItemRedo) {
        FItemRedo = Fitem->Clone();
        if (const auto *s = dynamic_cast<const Tsymbol *>(Fitem))
            FflipRedo = s->Flipped;
    }
    Restore(*FitemOrig, FflipOrig);
}

void TMoveItemUndo::Redo()
{
    if (FItemRedo)
        Restore(*FItemRedo, FflipRedo);
}

bool TMoveItemUndo::RefersTo(const void *Item) const
{
    return ItemRefers(Fitem, Item) || ItemRefers(FitemOrig.get(), Item) || ItemRefers(FItemRedo.get(), Item);
}

TPropChangedUndo::TPropChangedUndo(TDiagramModel &D, TCommonItem *AItem, TonGetProps AGet, TonSetProps ASet)
    : TDiagramUndo(D), Fitem(AItem), ongetProps(std::move(AGet)), onSetProps(std::move(ASet))
{
    if (ongetProps)
        FpropOrig = ongetProps(Fitem);
}

void TPropChangedUndo::Undo()
{
    if (!FpropRedo && ongetProps)
        FpropRedo = ongetProps(Fitem);
    if (FpropOrig && onSetProps)
        onSetProps(Fitem, *FpropOrig);
}

void TPropChangedUndo::Redo()
{
    if (FpropRedo && onSetProps)
        onSetProps(Fitem, *FpropRedo);
}

TMoveItemTextUndo::TMoveItemTextUndo(TDiagramModel &D, Tsymbol *AItem)
    : TDiagramUndo(D), Fitem(AItem), UX(AItem->PRLeft), UY(AItem->PRTop)
{
}

void TMoveItemTextUndo::Undo()
{
    RX = Fitem->PRLeft;
    RY = Fitem->PRTop;
    Fitem->PRLeft = UX;
    Fitem->PRTop = UY;
}

void TMoveItemTextUndo::Redo()
{
    Fitem->PRLeft = RX;
    Fitem->PRTop = RY;
}

bool TMoveItemTextUndo::RefersTo(const void *Item) const { return Item == Fitem; }

// ---------------------------------------------------------------- wires

void TAddConnectionUndo::Undo()
{
    if (!Fowned)
        Fowned = Fdiagram.TakeConnection(Fitem);
}

void TAddConnectionUndo::Redo()
{
    if (Fowned)
        Fdiagram.Addconnection(std::move(Fowned));
}

bool TAddConnectionUndo::RefersTo(const void *Item) const { return WireRefers(Fitem, Item); }

void TDeleteConnectionUndo::Undo()
{
    if (Fowned)
        Fdiagram.AppendConnection(std::move(Fowned));
}

void TDeleteConnectionUndo::Redo()
{
    if (!Fowned)
        Fowned = Fdiagram.TakeConnection(Fitem);
}

bool TDeleteConnectionUndo::RefersTo(const void *Item) const { return WireRefers(Fitem, Item); }

TMoveConnectionUndo::TMoveConnectionUndo(TDiagramModel &D, Tconnection *AItem)
    : TDiagramUndo(D), Fitem(AItem), FitemOrig(AItem->Copy())
{
}

void TMoveConnectionUndo::Undo()
{
    if (!FitemRedo)
        FitemRedo = Fitem->Copy();
    Fitem->AssignFrom(*FitemOrig);
    Fdiagram.WireEndsChanged(Fitem);
}

void TMoveConnectionUndo::Redo()
{
    if (!FitemRedo)
        return;
    Fitem->AssignFrom(*FitemRedo);
    Fdiagram.WireEndsChanged(Fitem);
}

bool TMoveConnectionUndo::RefersTo(const void *Item) const
{
    return WireRefers(Fitem, Item) || WireRefers(FitemOrig.get(), Item) || WireRefers(FitemRedo.get(), Item);
}

// ---------------------------------------------------------------- junctions

void TAddNodeUndo::Undo()
{
    if (!Fowned)
        Fowned = Fdiagram.TakeNode(Fitem);
}

void TAddNodeUndo::Redo()
{
    if (Fowned)
        Fdiagram.AppendNode(std::move(Fowned));
}

void TDeleteNodeUndo::Undo()
{
    if (Fowned)
        Fdiagram.AppendNode(std::move(Fowned));
}

void TDeleteNodeUndo::Redo()
{
    if (!Fowned)
        Fowned = Fdiagram.TakeNode(Fitem);
}

TMoveNodeUndo::TMoveNodeUndo(TDiagramModel &D, TSchNode *AItem)
    : TDiagramUndo(D), Fitem(AItem), UX(float(AItem->Left())), UY(float(AItem->Top()))
{
}

void TMoveNodeUndo::Undo()
{
    RX = float(Fitem->Left());
    RY = float(Fitem->Top());
    Fitem->SetPos({UX, UY});
}

void TMoveNodeUndo::Redo() { Fitem->SetPos({RX, RY}); }
