/*
 * Takes diagram edits back and makes them again. Add and delete records move whole objects in and
 * out of the model through the static functions of the undo kinds, while the move, text and
 * property records keep a raw pointer to the live object and overwrite its state in place. Those
 * records read the state before the edit in their constructor, so they must be made before the
 * change. The state after it is read in Undo, so Redo relies on an earlier Undo. RefersTo tells
 * whether a record still points at a given object, its stored copies included.
 */
#include "schematic/DiagramUndo.h"

#include "schematic/DiagramModel.h"

#include <algorithm>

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
    // The end nodes count too, because a wire holds them by plain pointer.
    return w && (Item == w || Item == w->FStartNode || Item == w->FEndNode);
}

} // namespace

// ---------------------------------------------------------------- items

std::unique_ptr<TCommonItem> TItemUndoKind::Take(TDiagramModel &M, TCommonItem *I)
{
    std::unique_ptr<TCommonItem> taken = M.TakeItem(I);
    // The page is told after the symbol has left the model but while taken still owns it, so s is
    // valid during the call.
    if (auto *s = dynamic_cast<Tsymbol *>(I); s && taken && M.OnDeleteSymbol)
        M.OnDeleteSymbol(s);
    return taken;
}

void TItemUndoKind::Put(TDiagramModel &M, std::unique_ptr<TCommonItem> I) { M.AddItem(std::move(I)); }

void TItemUndoKind::Restore(TDiagramModel &M, std::unique_ptr<TCommonItem> &I)
{
    if (auto *s = dynamic_cast<Tsymbol *>(I.get())) {
        std::unique_ptr<Tsymbol> sym(static_cast<Tsymbol *>(I.release()));
        try {
            // s was read before the release, so the origin can be fetched whatever order the
            // arguments are evaluated in.
            M.AddSymbol(std::move(sym), s->Xorg, s->Yorg);
        } catch (...) {
            // The host refused it: the record keeps it.
            I = std::move(sym);
            throw;
        }
        return;
    }
    M.AddItem(std::move(I));
}

std::unique_ptr<TCommonItem> TItemUndoKind::Retake(TDiagramModel &M, TCommonItem *I)
{
    // DeleteItem works by position, so the index is looked up afresh; an item that is not in the
    // model gives nullptr.
    const int index = M.IndexOfItem(I);
    return index >= 0 ? M.DeleteItem(index) : nullptr;
}

bool TItemUndoKind::Refers(const TCommonItem *I, const void *P) { return ItemRefers(I, P); }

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
    // The state after the edit is cloned at the first undo only; later undos reuse that clone.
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
    // The clones are asked as well, since a stored symbol can name another definition than the
    // live one does now.
    return ItemRefers(Fitem, Item) || ItemRefers(FitemOrig.get(), Item) || ItemRefers(FItemRedo.get(), Item);
}

TPropChangedUndo::TPropChangedUndo(TDiagramModel &D, TCommonItem *AItem, TonGetProps AGet, TonSetProps ASet)
    : TDiagramUndo(D), Fitem(AItem), ongetProps(std::move(AGet)), onSetProps(std::move(ASet))
{
    // Without a getter FpropOrig stays null, and Undo then leaves the element alone.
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
    // The position to redo is read again at each undo, just before the old one overwrites it.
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

std::unique_ptr<Tconnection> TConnectionUndoKind::Take(TDiagramModel &M, Tconnection *I)
{
    return M.TakeConnection(I);
}

void TConnectionUndoKind::Put(TDiagramModel &M, std::unique_ptr<Tconnection> I) { M.Addconnection(std::move(I)); }

void TConnectionUndoKind::Restore(TDiagramModel &M, std::unique_ptr<Tconnection> &I)
{
    M.AppendConnection(std::move(I));
}

bool TConnectionUndoKind::Refers(const Tconnection *I, const void *P) { return WireRefers(I, P); }

TMoveConnectionUndo::TMoveConnectionUndo(TDiagramModel &D, Tconnection *AItem)
    : TDiagramUndo(D), Fitem(AItem), FitemOrig(AItem->Copy())
{
}

void TMoveConnectionUndo::Undo()
{
    if (!FitemRedo)
        FitemRedo = Fitem->Copy();
    Fitem->AssignFrom(*FitemOrig);
    // The assignment can give the wire other end nodes, so the model must file it again or its
    // lookup by node would go stale.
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
    // The copies may hold nodes the live wire no longer ends on, and a later replay would hand
    // those pointers back to it.
    return WireRefers(Fitem, Item) || WireRefers(FitemOrig.get(), Item) || WireRefers(FitemRedo.get(), Item);
}

// ---------------------------------------------------------------- junctions

std::unique_ptr<TSchNode> TNodeUndoKind::Take(TDiagramModel &M, TSchNode *I) { return M.TakeNode(I); }

void TNodeUndoKind::Put(TDiagramModel &M, std::unique_ptr<TSchNode> I) { M.AppendNode(std::move(I)); }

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

bool TToggleUndo::RefersTo(const void *Item) const
{
    // Only addresses are compared; the objects are not dereferenced here.
    return std::find(FRefs.begin(), FRefs.end(), Item) != FRefs.end();
}
