/*
 * Keeps a schematic sheet in memory: items, symbol definitions, wires and free junctions, each
 * list owning its objects while raw pointers tie them together. AddItem and Addconnection also
 * update the lookup indexes and, unless Loading is set, write an undo record; undo and Redo replay
 * records with Loading set, so that replaying records nothing. The Take and Append methods move
 * ownership between the lists and those records and keep the same indexes in step. World and pixel
 * coordinates are tied by the view rectangle and the canvas margins, so SetCanvas has to come
 * before pixel positions mean much. The hit grids are added to only while valid, and a
 * TGeometryEdit marks them stale both before and after a larger change.
 */
#include "schematic/DiagramModel.h"

#include "numeric/ChartGeometry.h"
#include "numeric/Errors.h"
#include "schematic/DiagramPainter.h"
#include "schematic/DiagramUndo.h"
#include "schematic/SymbolLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using schem::Tsymbol;

namespace {

// Being noreturn, it lets At go straight on to the list access after its check.
[[noreturn]] void RaiseListIndex(int index)
{
    throw ERangeError("List index out of bounds (" + std::to_string(index) + ")");
}

template <typename T> T *At(const std::vector<std::unique_ptr<T>> &list, int i)
{
    // Negative values have to be caught here: cast to size_t, -1 would become a huge index.
    if (i < 0 || i >= int(list.size()))
        RaiseListIndex(i);
    return list[std::size_t(i)].get();
}

// From the end: what undo takes out is mostly what was added last.
template <typename T> int IndexIn(const std::vector<std::unique_ptr<T>> &list, const T *x)
{
    // The test comes before the decrement, so the unsigned i runs from size - 1 down to 0 and an
    // empty list never enters the loop.
    for (std::size_t i = list.size(); i-- > 0;)
        if (list[i].get() == x)
            return int(i);
    return -1;
}

// Moves ownership of x from the list to the caller and closes the gap, so the other entries keep
// their order. An x that is not listed gives nullptr and leaves the list as it was.
template <typename T> std::unique_ptr<T> TakeFrom(std::vector<std::unique_ptr<T>> &list, const T *x)
{
    const int i = IndexIn(list, x);
    if (i < 0)
        return nullptr;
    // The pointer is moved out before the erase; erasing the slot first would destroy the object.
    std::unique_ptr<T> taken = std::move(list[std::size_t(i)]);
    list.erase(list.begin() + i);
    return taken;
}

} // namespace

// The buffer is made on the first call and lives until the program ends, so it can outlast the
// diagram its objects were copied from; the diagram's destructor deals with that.
TDiagramObjects &CopyBuffer()
{
    static TDiagramObjects buffer;
    return buffer;
}

TDiagramModel::TDiagramModel() : FUndoBuffer(this)
{
    RDfont.Color = 0xFF0000;
    TextFont.Color = 0xFF0000;
}

TDiagramModel::~TDiagramModel()
{
    // Records may refer to items; they go first. Symbols give their
    // references back before the definitions go.
    FUndoBuffer.Clear();
    // What the editor carries may draw with these definitions, so it has to let go while they
    // still exist.
    if (FEditor)
        FEditor->Cleared();
    // Copied symbols that draw with this diagram's definitions would outlive them.
    for (const auto &L : FLibItems)
        if (CopyBuffer().UsesLibItem(L.get())) {
            CopyBuffer().Clear();
            break;
        }
    // Wires and both wire indexes hold plain pointers to nodes, so they go before the symbols that
    // own the pins and before the free junctions. The definitions go last, after every symbol.
    Fconnections.clear();
    FWiresAt.clear();
    FWireEnds.clear();
    FDesignators.Clear();
    FItems.clear();
    Fnodes.clear();
    FLibItems.clear();
}

// ---------------------------------------------------------------- lists

TCommonItem *TDiagramModel::GetItem(int i) const
{
    return i >= 0 && i < ItemCount() ? FItems[std::size_t(i)].get() : nullptr;
}

TLibItem *TDiagramModel::GetLibItem(int i) const { return At(FLibItems, i); }
TSchNode *TDiagramModel::GetNode(int i) const { return At(Fnodes, i); }
Tconnection *TDiagramModel::GetConnection(int i) const { return At(Fconnections, i); }

// The returned pointer stays good while the list grows, since only the unique_ptrs move. Duplicate
// names are not checked here; AddSymbol looks with FindLibItem first.
TLibItem *TDiagramModel::AddLibItem(std::unique_ptr<TLibItem> item)
{
    FLibItems.push_back(std::move(item));
    return FLibItems.back().get();
}

int TDiagramModel::IndexOfItem(const TCommonItem *item) const { return IndexIn(FItems, item); }
int TDiagramModel::IndexOfConnection(const Tconnection *w) const { return IndexIn(Fconnections, w); }
int TDiagramModel::IndexOfNode(const TSchNode *n) const { return IndexIn(Fnodes, n); }

void TDiagramModel::CheckLibitems()
{
    // Backwards, because erasing at i shifts only entries that were already looked at.
    for (int i = LibItemCount() - 1; i >= 0; --i) {
        const TLibItem *L = FLibItems[std::size_t(i)].get();
        // Symbols that undo may bring back, and copies waiting to be pasted,
        // still draw with it.
        bool kept = CopyBuffer().UsesLibItem(L) || (FEditor && FEditor->UsesLibItem(L));
        // The walk through the undo records stops at the first one that refers to the definition,
        // and is skipped when the copy buffer or the editor already keeps it.
        for (int r = 0; r < FUndoBuffer.Count() && !kept; ++r)
            kept = FUndoBuffer.Item(r)->RefersTo(L);
        if (L->RefCount == 0 && !kept)
            FLibItems.erase(FLibItems.begin() + i);
    }
}

TLibItem *TDiagramModel::FindLibItem(const QString &s) const
{
    for (const auto &L : FLibItems)
        if (L->Name() == s)
            return L.get();
    return nullptr;
}

Tsymbol *TDiagramModel::FindItem(const QString &s) const
{
    // The designator index answers the usual case of no match or one match; only shared
    // designators need a walk through the item list.
    const std::vector<Tsymbol *> named = FDesignators.Symbols(s);
    if (named.size() <= 1)
        return named.empty() ? nullptr : named.front();
    // Several symbols share the designator: the last in the item list.
    for (std::size_t i = FItems.size(); i-- > 0;)
        if (std::find(named.begin(), named.end(), FItems[i].get()) != named.end())
            return static_cast<Tsymbol *>(FItems[i].get());
    return nullptr;
}

Tsymbol *TDiagramModel::FindItem(const QString &s, const Tsymbol *Sym) const
{
    std::vector<Tsymbol *> named = FDesignators.Symbols(s);
    // Sym is dropped before counting, so a symbol looking for another with its own designator
    // cannot find itself. Of several left, the first in painting order wins, whereas the other
    // FindItem takes the last.
    std::erase(named, Sym);
    if (named.size() <= 1)
        return named.empty() ? nullptr : named.front();
    for (const auto &item : FItems)
        if (std::find(named.begin(), named.end(), item.get()) != named.end())
            return static_cast<Tsymbol *>(item.get());
    return nullptr;
}

int TDiagramModel::FreeDesignatorNumber(const QString &Prefix, const Tsymbol *Self) const
{
    return FDesignators.FreeNumber(Prefix, Self);
}

void TDiagramModel::DesignatorChanged(Tsymbol *s)
{
    // Only a symbol already in the index is filed again. One that is not on the sheet is filed by
    // AddItem, with whatever designator it has by then.
    if (FDesignators.Filed(s))
        FDesignators.Add(s);
}

TCommonItem *TDiagramModel::FindItemX(const QString &s) const
{
    // The loop runs on past a match, so a later item replaces an earlier one and the topmost wins.
    TCommonItem *found = nullptr;
    for (const auto &item : FItems)
        if (item->Name.compare(s, Qt::CaseInsensitive) == 0)
            found = item.get();
    return found;
}

int TDiagramModel::GetItemCount(const QString &s) const
{
    int n = 0;
    for (const auto &item : FItems)
        if (auto *sym = dynamic_cast<Tsymbol *>(item.get()))
            if (sym->FLibItem && sym->FLibItem->Name().compare(s, Qt::CaseInsensitive) == 0)
                ++n;
    return n;
}

// Pins are matched by designator and position, not by address, since the two lists hold different
// objects. The first symbol with the designator settles the result: if it has no pin at that index
// the answer is nullptr, even when a later symbol shares the designator.
TSchNode *TDiagramModel::FindNode(const std::vector<std::unique_ptr<TCommonItem>> &L, const TSchNode *Nd)
{
    if (!Nd || !Nd->Iparent)
        return nullptr;
    // The pin's place among its symbol's pins: its number field may hold a
    // net number by now.
    const int index = Nd->ParentPortNo();
    for (const auto &item : L)
        if (auto *sym = dynamic_cast<Tsymbol *>(item.get()))
            if (sym->RefDesig().compare(Nd->Iparent->RefDesig(), Qt::CaseInsensitive) == 0)
                return index >= 0 && index < sym->NodeCount() ? sym->Nodes[std::size_t(index)].get() : nullptr;
    return nullptr;
}

void TDiagramModel::clear()
{
    const TGeometryEdit edit(*this);
    FUndoBuffer.Clear();
    if (FEditor)
        FEditor->Cleared();
    Fconnections.clear();
    FWiresAt.clear();
    FWireEnds.clear();
    // The numbering's index still points at the wires just freed, so it must not be used again
    // before it is rebuilt.
    FNetEndsCurrent = false;
    FDesignators.Clear();
    FPinGrid.Clear();
    FWireGrid.Clear();
    FItems.clear();
    Fnodes.clear();
    FLibItems.clear();
    // Comes last, so that whoever hears OnStateChange finds the diagram already empty.
    CancelDrawMode();
}

// The parameter is an rvalue reference and is moved from only after the announcement, so when
// OnNewSymbolplaced raises, the caller still owns the item. AddSymbol depends on this to give the
// symbol back.
TCommonItem *TDiagramModel::AddItem(std::unique_ptr<TCommonItem> &&item)
{
    const bool announced = dynamic_cast<Tsymbol *>(item.get()) || dynamic_cast<TtextBlock *>(item.get());
    if (announced && OnNewSymbolplaced)
        OnNewSymbolplaced(item.get()); // may raise: then nothing is added
    if (auto *sym = dynamic_cast<Tsymbol *>(item.get()))
        sym->SetParent(this);
    else
        item->Fdiagram = this;
    TCommonItem *added = item.get();
    if (dynamic_cast<TtextBlock *>(added)) {
        // A read goes on after the blocks it read, so that their order stays the file's.
        auto at = FItems.begin();
        // With blocks T1, T2 and a symbol S in the list, a new T3 gives T1, T2, T3, S while
        // Loading, but T3, T1, T2, S otherwise.
        while (Loading && at != FItems.end() && dynamic_cast<TtextBlock *>(at->get()))
            ++at;
        FItems.insert(at, std::move(item));
    } else {
        FItems.push_back(std::move(item));
    }
    if (auto *sym = dynamic_cast<Tsymbol *>(added)) {
        FDesignators.Add(sym);
        // A stale grid is left alone: the next hit test files the whole sheet anew and picks this
        // symbol up then.
        if (FHitGridValid)
            FileSymbolPins(sym);
        if (sym->Footprint) // back from a deletion or an undone addition
            sym->Footprint->Restore();
    }
    if (!Loading)
        FUndoBuffer.Record<TAddItemUndo>(*this, added);
    return added;
}

// Takes L over on success. The symbol is first tied to this diagram's own definition and sized
// from it, then added, then wired inside one compound step, and only after that step is the change
// announced.
Tsymbol *TDiagramModel::AddSymbol(std::unique_ptr<Tsymbol> &&L, double Xpos, double Ypos)
{
    if (!L->FLibItem)
        throw ETrellinError("A symbol without a definition cannot be placed");
    if (TLibItem *own = FindLibItem(L->FLibItem->Name())) {
        L->TakeLibItem(own);
    } else {
        auto copy = L->FLibItem->Clone();
        // The count starts at 0 whatever the source definition had, because CheckLibitems frees
        // definitions by this diagram's own count.
        copy->RefCount = 0;
        L->TakeLibItem(AddLibItem(std::move(copy)));
    }
    L->Xorg = Xpos;
    L->Yorg = Ypos;
    L->SetParent(this);
    L->SetWidth(L->FLibItem->Width());
    L->SetHeight(L->FLibItem->Height());
    // IsGround goes by the symbol's own Name but IsRail by the name of its definition, both
    // ignoring case.
    L->IsGround = L->Name.compare(QLatin1String("GND"), Qt::CaseInsensitive) == 0;
    L->IsRail = L->FLibItem->Name().compare(QLatin1String("Rail"), Qt::CaseInsensitive) == 0;
    // Wiring needs a view to find pins in; a diagram never painted has none.
    const bool wire = !Loading && !L->Isprobe && !FPasting && Dwidth > 0 && Dheight > 0;
    if (wire)
        BeginCompoundEdit();
    Tsymbol *added = nullptr;
    {
        // AddItem takes a TCommonItem pointer, so ownership changes type here and L stays empty
        // during the call. The catch block turns it back.
        std::unique_ptr<TCommonItem> item(L.release());
        try {
            added = static_cast<Tsymbol *>(AddItem(std::move(item)));
        } catch (...) {
            // Refused: the caller keeps the symbol, without the reference.
            L.reset(static_cast<Tsymbol *>(item.release()));
            // L is null when AddItem had already moved the item into the list before the
            // exception; then there is nothing to give back to the caller.
            if (L)
                L->ReleaseLibItem();
            if (wire)
                DiscardCompoundEdit();
            throw;
        }
    }
    if (wire) {
        std::vector<Tconnection *> split;
        // A pin is joined to another symbol's pin first, and only failing that does it split a
        // wire. The continue keeps a pin that met another pin from also splitting the wire ending
        // there.
        for (const auto &pin : added->Nodes) {
            if (!pin)
                continue;
            const QPoint p = NodePixelPos(*pin);
            if (TSchNode *other = PinAt(p, added, true)) {
                Newconnection(other, pin.get());
                // A ground put on a part's pin may stand on its text.
                if (added->IsGround && other->Iparent)
                    other->Iparent->PRRecheck = true;
                continue;
            }
            Tconnection *w = nullptr;
            int segment = -1;
            if (OverConnections(p.x(), p.y(), w, segment)) {
                // Recorded before the split, while w still has the ends and points that undo must
                // restore.
                FUndoBuffer.Record<TMoveConnectionUndo>(*this, w);
                SplitConnection(w, pin.get(), segment);
                split.push_back(w);
                // SplitConnection adds the second half at the end of the list, so back() is that
                // half. Both halves are checked below.
                split.push_back(Fconnections.back().get());
            }
        }
        // A part dropped along a wire goes in series with it: a piece of the
        // split wire left running from one of its pins to another would short it.
        auto pinAt = [this, added](const TSchNode *n) {
            // Gives the index of the added symbol's pin that n is, or lies within 5 pixels of on
            // both axes; -1 for a null node or no such pin.
            for (int i = 0; i < added->NodeCount(); ++i) {
                const TSchNode *pin = added->Nodes[std::size_t(i)].get();
                if (!pin || !n)
                    continue;
                const QPoint d = NodePixelPos(*n) - NodePixelPos(*pin);
                if (pin == n || (std::abs(d.x()) <= 5 && std::abs(d.y()) <= 5))
                    return i;
            }
            return -1;
        };
        // Take a two-pin part dropped on a wire from A to B. Pin 0 splits it into A-p0 and p0-B,
        // pin 1 splits p0-B into p0-p1 and p1-B, and here only p0-p1 is deleted, as both its ends
        // meet different pins of the part.
        for (Tconnection *w : split) {
            // A wire split twice stands in the list twice and may be gone by its second turn. The
            // lookup only compares addresses, so it does not touch a wire that was taken out.
            if (IndexOfConnection(w) < 0)
                continue;
            const int a = pinAt(w->FStartNode);
            const int b = pinAt(w->FEndNode);
            if (a >= 0 && b >= 0 && a != b)
                DeleteConnection(w);
        }
        EndCompoundEdit();
    }
    // Called after the compound step has closed, since SetDataChanged holds its event back inside
    // one.
    SetDataChanged();
    return added;
}

TDrawItem *TDiagramModel::AddDrawItem(std::unique_ptr<TDrawItem> item)
{
    return static_cast<TDrawItem *>(AddItem(std::move(item)));
}

TSchNode *TDiagramModel::AddNode(std::unique_ptr<TSchNode> node)
{
    node->Fdiagram = this;
    // Without a parent symbol NodeWorldPos takes the node's position as a world position, which is
    // what a free junction needs.
    node->Iparent = nullptr;
    node->OwnerLib = nullptr;
    Fnodes.push_back(std::move(node));
    TSchNode *added = Fnodes.back().get();
    if (!Loading)
        FUndoBuffer.Record<TAddNodeUndo>(*this, added);
    return added;
}

Tconnection *TDiagramModel::Addconnection(std::unique_ptr<Tconnection> W)
{
    W->Fdiagram = this;
    Fconnections.push_back(std::move(W));
    Tconnection *added = Fconnections.back().get();
    FileWire(added);
    if (FHitGridValid)
        FileWireBox(added);
    if (added->LayoutConnection)
        added->LayoutConnection->Restore();
    if (onAddconnection)
        onAddconnection(added);
    if (!Loading)
        FUndoBuffer.Record<TAddConnectionUndo>(*this, added);
    SetDataChanged();
    return added;
}

std::unique_ptr<TCommonItem> TDiagramModel::TakeItem(TCommonItem *item)
{
    std::unique_ptr<TCommonItem> taken = TakeFrom(FItems, item);
    if (auto *sym = dynamic_cast<const Tsymbol *>(taken.get())) {
        FDesignators.Remove(sym);
        // Unfiled whether or not the grid is valid, so that no entry is left for a symbol that may
        // be freed.
        FPinGrid.Unfile(sym);
        // Its footprint leaves the layout with it, kept for its return.
        if (sym->Footprint)
            sym->Footprint->Withdraw();
    }
    return taken;
}

std::unique_ptr<Tconnection> TDiagramModel::TakeConnection(Tconnection *w)
{
    // Gives nullptr for a wire that is not listed, and then leaves the indexes and the layout
    // alone.
    std::unique_ptr<Tconnection> taken = TakeFrom(Fconnections, w);
    if (taken) {
        UnfileWire(taken.get());
        FWireGrid.Unfile(taken.get());
        if (taken->LayoutConnection)
            taken->LayoutConnection->Withdraw();
    }
    return taken;
}

// Puts a wire back at the end of the list, not at its former place, and files it as Addconnection
// does.
void TDiagramModel::AppendConnection(std::unique_ptr<Tconnection> w)
{
    w->Fdiagram = this;
    Fconnections.push_back(std::move(w));
    FileWire(Fconnections.back().get());
    if (FHitGridValid)
        FileWireBox(Fconnections.back().get());
    if (TLayoutLink *link = Fconnections.back()->LayoutConnection)
        link->Restore();
}

std::unique_ptr<TSchNode> TDiagramModel::TakeNode(TSchNode *n) { return TakeFrom(Fnodes, n); }

void TDiagramModel::AppendNode(std::unique_ptr<TSchNode> n)
{
    n->Fdiagram = this;
    Fnodes.push_back(std::move(n));
}

Tconnection *TDiagramModel::Newconnection(TSchNode *StartNode, TSchNode *Endnode)
{
    if (!StartNode || !Endnode || StartNode == Endnode)
        return nullptr;
    // Looks only at the wires filed under StartNode. That is enough for both directions, because a
    // wire between the two nodes has StartNode at one end.
    if (const auto at = FWiresAt.find(StartNode); at != FWiresAt.end())
        for (const Tconnection *w : at->second)
            if ((w->FStartNode == StartNode && w->FEndNode == Endnode) ||
                (w->FStartNode == Endnode && w->FEndNode == StartNode))
                return nullptr;
    auto W = std::make_unique<Tconnection>(this);
    W->FStartNode = StartNode;
    W->FEndNode = Endnode;
    W->AddPoint(NodeWorldPos(*StartNode));
    W->AddPoint(NodeWorldPos(*Endnode));
    return Addconnection(std::move(W));
}

Tconnection *TDiagramModel::FindConnection(const TSchNode *node) const
{
    for (const auto &w : Fconnections)
        if (w->FStartNode == node || w->FEndNode == node)
            return w.get();
    return nullptr;
}

// ---------------------------------------------------------------- grouping

namespace {

void MoveDrawing(TDrawItem &item, const Tvertex &d)
{
    // Only the position moves: a file-made box keeps its exact size.
    item.SetPos(item.GetPos() + d);
    // The points are kept in the same coordinates as the position, so both have to shift by the
    // same amount.
    item.Points.Translate(d);
}

} // namespace

// Runs in two passes: the first measures the selected drawing items, the second moves them and
// every node item, selected or not, out of the sheet into the new definition.
std::unique_ptr<TLibItem> TDiagramModel::Group()
{
    const TGeometryEdit edit(*this);
    // Only drawing items go into a definition: a symbol inside a definition
    // could end up drawing itself.
    double minLeft = std::numeric_limits<double>::max();
    // The limits start reversed, so the first selected item sets all four of them.
    double minTop = minLeft;
    double maxRight = std::numeric_limits<double>::lowest();
    double maxBottom = maxRight;
    for (const auto &item : FItems)
        if (auto *d = dynamic_cast<TDrawItem *>(item.get()); d && d->selected()) {
            minLeft = std::min(minLeft, d->Left());
            minTop = std::min(minTop, d->Top());
            maxRight = std::max(maxRight, d->Left() + d->Width());
            maxBottom = std::max(maxBottom, d->Top() + d->Height());
        }
    // Still reversed means no drawing item was selected; the definition then gets size 0 and its
    // pins are not shifted.
    if (minLeft > maxRight) {
        minLeft = minTop = 0;
        maxRight = maxBottom = 0;
    }
    auto L = std::make_unique<TLibItem>();
    L->Fwidth = float(maxRight - minLeft);
    L->Fheight = float(maxBottom - minTop);
    // Bounds from (30, 20) to (50, 60) give a size of 20 by 40 and a shift of (-30, -20), so a pin
    // at (35, 25) ends up at (5, 5).
    const Tvertex shift(-minLeft, -minTop);
    std::vector<std::unique_ptr<TDrawItem>> drawing;
    // From the end, so that erasing an entry does not disturb the indexes still to come.
    for (int i = ItemCount() - 1; i >= 0; --i) {
        TCommonItem *item = FItems[std::size_t(i)].get();
        if (auto *n = dynamic_cast<TSchNode *>(item)) {
            // What leaves the sheet can no longer be undone.
            FUndoBuffer.ItemFreed(item);
            // Ownership leaves the list entry before it is erased. The object itself stays where
            // it is, so n remains usable below.
            std::unique_ptr<TSchNode> pin(static_cast<TSchNode *>(FItems[std::size_t(i)].release()));
            FItems.erase(FItems.begin() + i);
            pin->SetPos(n->GetPos() + shift);
            pin->Shownum = false;
            pin->SetSelected(false);
            L->Addnode(std::move(pin));
        } else if (auto *d = dynamic_cast<TDrawItem *>(item); d && d->selected()) {
            FUndoBuffer.ItemFreed(item);
            std::unique_ptr<TDrawItem> own(static_cast<TDrawItem *>(FItems[std::size_t(i)].release()));
            FItems.erase(FItems.begin() + i);
            own->SetSelected(false);
            MoveDrawing(*own, shift);
            own->Fdiagram = nullptr;
            own->Fowner = L.get();
            if (own->DataChanged)
                L->DataChanged = true;
            // The sheet is walked from top to bottom, so inserting at the front brings back the
            // painting order.
            drawing.insert(drawing.begin(), std::move(own));
        }
    }
    for (auto &d : drawing)
        L->Fitems.push_back(std::move(d));
    return L;
}

void TDiagramModel::Ungroup(const TLibItem &L, double x, double y)
{
    const TGeometryEdit edit(*this);
    const Tvertex d(x, y);
    // Works on copies, so the definition L and the symbols drawn with it are unaffected.
    for (const auto &item : L.Fitems) {
        auto c = item->Copy();
        MoveDrawing(*c, d);
        c->SetSelected(true);
        c->Fdiagram = this;
        FItems.push_back(std::move(c));
    }
    for (const auto &pin : L.Nodes) {
        if (!pin)
            continue;
        auto n = pin->Copy();
        // Cut loose from the definition, the copy's position counts as a world position, so the
        // offset d is added to it directly.
        n->Iparent = nullptr;
        n->OwnerLib = nullptr;
        n->SetPos(n->GetPos() + d);
        n->Shownum = true;
        AddItem(std::move(n));
    }
    Repaint();
}

void TDiagramModel::Calcsize(TDrawItem &D)
{
    Calcsize(D, TDeviceTextMeasure());
}

void TDiagramModel::Calcsize(TDrawItem &D, const TDiagramTextMeasure &M)
{
    if (D.Shape() != dttext)
        return;
    // The font at the present scale, as painting would draw it.
    DeriveView();
    TDiagramPainter painter(*this, M);
    const QFont font = painter.ScaledFont(D.Font);
    // The widest line sets the width; no lines at all leave it at 0.
    int W = 0;
    const QStringList lines = D.TextLines() ? *D.TextLines() : QStringList();
    for (const QString &line : lines)
        W = std::max(W, M.TextExtent(font, line).width());
    // Each line counts the height of a "0", so blank lines take up room too: three lines at 12
    // pixels make 36.
    const int H = M.TextExtent(font, QStringLiteral("0")).height() * int(lines.size());
    const Tvertex s = PixelSizeToWorld(W, H);
    D.SetWidth(s.x);
    D.SetHeight(s.y);
}

// ---------------------------------------------------------------- coordinates

void TDiagramModel::SetCanvas(int Width, int Height, int lm, int rm, int tm, int bm)
{
    Cwidth = Width;
    Cheight = Height;
    Lmargin = lm;
    Rmargin = rm;
    Tmargin = tm;
    Bmargin = bm;
    // Margins wider than the canvas make this zero or negative. Span and the tests for > 0 in the
    // view code allow for that.
    Dwidth = Cwidth - Lmargin - Rmargin;
    Dheight = Cheight - Tmargin - Bmargin;
}

namespace {
// A drawing area of no size maps as one pixel, so that nothing divides by zero.
double Span(int d) { return d > 0 ? d : 1; }
} // namespace

QPoint TDiagramModel::WorldToPixel(double x, double y) const
{
    // With the view starting at -50 and 100 wide, a drawing area of 800 pixels and a left margin
    // of 20, x = 0 gives 50 / 100 * 800 + 20 = 420. World y grows downwards like pixel y.
    return {NearestInt((x - FViewLeft) / FViewWidth * Span(Dwidth)) + Lmargin,
            NearestInt((y - FViewTop) / FViewHeight * Span(Dheight)) + Tmargin};
}

Tvertex TDiagramModel::PixelToWorld(double px, double py) const
{
    // The reverse of WorldToPixel: in the example there, pixel 420 gives 400 * 100 / 800 - 50 = 0.
    // Since WorldToPixel rounds, a round trip can be off by a fraction of a pixel.
    return {(px - Lmargin) * FViewWidth / Span(Dwidth) + FViewLeft,
            (py - Tmargin) * FViewHeight / Span(Dheight) + FViewTop};
}

Tvertex TDiagramModel::PixelSizeToWorld(double w, double h) const
{
    // A size only scales; adding the margin or the view's corner would be wrong for it.
    return {w * FViewWidth / Span(Dwidth), h * FViewHeight / Span(Dheight)};
}

std::vector<QPoint> TDiagramModel::PolygonToPixels(const Tpolygon &P) const
{
    return PolygonToPixelsAt(P, Tvertex());
}

std::vector<QPoint> TDiagramModel::PolygonToPixelsAt(const Tpolygon &P, const Tvertex &offset) const
{
    std::vector<QPoint> r;
    // A negative Fsize cast to size_t would ask for an enormous reservation.
    r.reserve(std::size_t(std::max(P.Fsize, 0)));
    for (int i = 0; i < P.Fsize; ++i)
        r.push_back(WorldToPixel(P.GetVertex(i) + offset));
    return r;
}

Tvertex TDiagramModel::SnapPoint(const Tvertex &p) const
{
    // Written as a negation so that a grid size that is not a number also leaves the point
    // unchanged, along with zero and negative ones.
    if (!(FgridSize > 0))
        return p;
    // With a grid of 2, 5 becomes 2.5, rounds to 2 and gives 4, while 7 becomes 3.5, rounds to 4
    // and gives 8.
    return {RoundHalfEven(p.x / FgridSize) * FgridSize, RoundHalfEven(p.y / FgridSize) * FgridSize};
}

Tvertex TDiagramModel::SnapPair(double x, double y) const
{
    return GridSnap ? SnapPoint(Tvertex(x, y)) : Tvertex(x, y);
}

Tvertex TDiagramModel::NodeWorldPos(const TSchNode &n)
{
    const Tsymbol *s = n.Iparent;
    if (!s)
        return n.GetPos();
    // A pin's position is relative to its symbol before mirroring and turning. The order matters:
    // mirror first, then turn, then move to the symbol's origin. SymbolWorldBox does the same, so
    // pins and drawing stay together.
    Tvertex p = n.GetPos();
    if (s->Flipped)
        p.x = -p.x;
    return TurnQuarter(p, s->Orientation) + Tvertex(s->Xorg, s->Yorg);
}

TPextents TDiagramModel::SymbolWorldBox(const Tsymbol &s)
{
    TPextents e;
    bool first = true;
    auto take = [&](const Tvertex &v) {
        // The first point sets the box outright; merging it into a default box would stretch the
        // result to that box's own values.
        if (first) {
            e.Left = e.Right = v.x;
            e.bot = e.top = v.y;
            first = false;
            return;
        }
        e.Left = std::min(e.Left, v.x);
        e.Right = std::max(e.Right, v.x);
        e.bot = std::min(e.bot, v.y);
        e.top = std::max(e.top, v.y);
    };
    auto place = [&s](Tvertex v) {
        if (s.Flipped)
            v.x = -v.x;
        return TurnQuarter(v, s.Orientation) + Tvertex(s.Xorg, s.Yorg);
    };
    if (s.FLibItem)
        for (const auto &item : s.FLibItem->Fitems) {
            // Two opposite corners are enough, because mirroring and quarter turns keep a box's
            // sides parallel to the axes.
            take(place(item->GetPos()));
            take(place(item->GetPos() + item->GetSize()));
        }
    // A symbol with no definition, or one without drawing items, shrinks to a single point at its
    // origin.
    if (first)
        take(Tvertex(s.Xorg, s.Yorg));
    return e;
}

// ---------------------------------------------------------------- view

void TDiagramModel::SetViewWidth(double w)
{
    FViewWidth = w;
    FViewLeft = FHcenter - w / 2;
    const int dw = Cwidth - Lmargin - Rmargin;
    const int dh = Cheight - Tmargin - Bmargin;
    // Keeps one scale on both axes: w = 100 on an 800 by 600 drawing area gives a height of 75.
    // Without a usable area the view is taken as square. FViewTop is not adjusted here.
    FViewHeight = dw > 0 && dh > 0 ? w * dh / dw : w;
}

void TDiagramModel::SetViewHeight(double h)
{
    FViewHeight = h;
    // Only the top follows the new height; FViewLeft stays as it was although the width changes
    // below. FitView therefore sets both corners again at the end.
    FViewTop = Fvcenter - h / 2;
    const int dw = Cwidth - Lmargin - Rmargin;
    const int dh = Cheight - Tmargin - Bmargin;
    FViewWidth = dw > 0 && dh > 0 ? h * dw / dh : h;
}

void TDiagramModel::SetViewLeft(double v)
{
    FViewLeft = v;
    if (AutoUpdate)
        Repaint();
}

void TDiagramModel::SetViewTop(double v)
{
    FViewTop = v;
    if (AutoUpdate)
        Repaint();
}

void TDiagramModel::SetHcenter(double v)
{
    FHcenter = v;
    FViewLeft = v - FViewWidth / 2;
    if (AutoUpdate)
        Repaint();
}

void TDiagramModel::SetVcenter(double v)
{
    Fvcenter = v;
    FViewTop = v - FViewHeight / 2;
    if (AutoUpdate)
        Repaint();
}

void TDiagramModel::SetOrigin(const Tvertex &v)
{
    SetHcenter(v.x);
    SetVcenter(v.y);
}

// Width and centre are what count here; height and corner are worked out from them, so a corner
// set by hand through SetViewLeft or SetViewTop is lost. An empty drawing area keeps the former
// height.
void TDiagramModel::DeriveView()
{
    if (Dwidth > 0 && Dheight > 0)
        FViewHeight = FViewWidth * Dheight / Dwidth;
    FViewTop = Fvcenter - FViewHeight / 2;
    FViewLeft = FHcenter - FViewWidth / 2;
}

void TDiagramModel::Zoom(double Aval)
{
    // A factor below 1 magnifies: 0.5 turns a view 100 wide about centre 0 into one 50 wide that
    // starts at -25.
    FViewWidth *= Aval;
    FViewHeight *= Aval;
    FViewLeft = FHcenter - FViewWidth / 2;
    FViewTop = Fvcenter - FViewHeight / 2;
    Repaint();
}

void TDiagramModel::Zoomarea(const QPoint &o, const QPoint &m)
{
    const Tvertex a = PixelToWorld(std::min(o.x(), m.x()), std::min(o.y(), m.y()));
    const Tvertex b = PixelToWorld(std::max(o.x(), m.x()), std::max(o.y(), m.y()));
    const double w = b.x - a.x;
    const double h = b.y - a.y;
    // A box without width or height, such as a plain click, leaves the view alone and keeps w / h
    // from dividing by zero.
    if (!(w > 0) || !(h > 0))
        return;
    FHcenter = (a.x + b.x) / 2;
    Fvcenter = (a.y + b.y) / 2;
    const double r = Cheight > 0 ? double(Cwidth) / Cheight : 1;
    // The side that is tighter for the canvas decides, so the whole box stays visible. On an 800
    // by 400 canvas without margins r is 2; a box of 30 by 10 has ratio 3, so the width is set to
    // 30 and the height becomes 15.
    if (w / h >= r)
        SetViewWidth(w);
    else
        SetViewHeight(h);
}

TPextents TDiagramModel::ItemExtents(const TCommonItem &item) const
{
    if (const auto *s = dynamic_cast<const Tsymbol *>(&item)) {
        TPextents e = SymbolWorldBox(*s);
        // The property text widens the box only when it has a size. Its offset counts from the
        // symbol's origin plus the symbol's own Left and Top.
        if (s->PRwidth != 0 || s->Prheight != 0) {
            TPextents t;
            t.Left = s->Xorg + s->Left() + s->PRLeft;
            t.bot = s->Yorg + s->Top() + s->PRTop;
            t.Right = t.Left + s->PRwidth;
            t.top = t.bot + s->Prheight;
            e.Merge(t);
        }
        return e;
    }
    TPextents e;
    e.Left = item.Left();
    e.bot = item.Top();
    e.Right = item.Left() + item.Width();
    e.top = item.Top() + item.Height();
    return e;
}

void TDiagramModel::FitView()
{
    if (FItems.empty())
        return;
    // TPextents keeps y as bot (least) and top (largest).
    TPextents e = ItemExtents(*FItems.front());
    for (const auto &item : FItems)
        e.Merge(ItemExtents(*item));
    for (const auto &w : Fconnections)
        if (w->Points.Fsize > 0)
            e.Merge(w->GetExtents());
    double width = e.Right - e.Left;
    double height = e.top - e.bot;
    if (width == 0 || height == 0)
        return;
    width *= 1.05;
    height *= 1.05;
    const double r = Cheight > 0 ? double(Cwidth) / Cheight : 1;
    // Widens a box too tall for the canvas. With r = 2, bounds of 40 by 30 grow to 42 by 31.5, and
    // 42 / 2 is less than 31.5, so the width becomes 63.
    if (width / r < height)
        width = r * height;
    SetViewWidth(width);
    SetViewHeight(height);
    // Setting the height may have narrowed the view again. Bounds of 100 by 10 on the same canvas
    // become 105 by 10.5, and the height call cuts the width to 21, so the width is set once more
    // and the height ends at 52.5.
    if (FViewWidth < width)
        SetViewWidth(width);
    FHcenter = (e.Left + e.Right) / 2;
    Fvcenter = (e.bot + e.top) / 2;
    // The calls above worked with the old centre, so both corners are worked out again from the
    // new one.
    FViewLeft = FHcenter - FViewWidth / 2;
    FViewTop = Fvcenter - FViewHeight / 2;
    Repaint();
}

// ---------------------------------------------------------------- state

void TDiagramModel::SetDataChanged()
{
    // The flag is set in every case, but the event is held back while loading or inside a compound
    // step. Ending the step does not send it, so a caller that wants it calls this again
    // afterwards, as AddSymbol does.
    DataChanged = true;
    if (!Loading && !Incompound && OnDataChanged)
        OnDataChanged(this);
}

void TDiagramModel::undo()
{
    const TGeometryEdit edit(*this);
    // Stops the methods the records call from recording anew or sending data events. It has to be
    // reset on an exception too, or later edits would go unrecorded. One event follows for the
    // whole step.
    Loading = true;
    try {
        FUndoBuffer.Undo();
    } catch (...) {
        Loading = false;
        throw;
    }
    Loading = false;
    SetDataChanged();
}

void TDiagramModel::Redo()
{
    const TGeometryEdit edit(*this);
    // The same bracket as in undo, for the same reasons.
    Loading = true;
    try {
        FUndoBuffer.Redo();
    } catch (...) {
        Loading = false;
        throw;
    }
    Loading = false;
    SetDataChanged();
}

void TDiagramModel::BeginCompoundEdit()
{
    if (Loading)
        return;
    // Only the step from depth 0 to 1 opens a compound in the buffer. While Loading nothing is
    // counted, so Loading must not change between a Begin and its End.
    if (FCompoundDepth++ == 0) {
        Incompound = true;
        FUndoBuffer.BeginCompound();
    }
}

void TDiagramModel::EndCompoundEdit()
{
    if (Loading || FCompoundDepth == 0)
        return;
    if (--FCompoundDepth == 0) {
        // Out of the step before its end is recorded: whoever hears of the
        // end marker sees the step whole (a layout follows whole steps only).
        Incompound = false;
        FUndoBuffer.EndCompound();
    }
}

void TDiagramModel::DiscardCompoundEdit()
{
    if (Loading || FCompoundDepth == 0)
        return;
    // An inner level only lowers the count; the records are thrown away when the outermost level
    // is the one discarded.
    if (--FCompoundDepth == 0) {
        FUndoBuffer.DeleteCompound();
        Incompound = false;
    }
}

void TDiagramModel::Setactive(bool a)
{
    if (a == Active)
        return;
    Active = a;
    Repaint();
}

void TDiagramModel::CancelDrawMode()
{
    if (FEditor)
        FEditor->EndGesture();
    // Sent even without an editor, and whether or not a gesture was under way.
    if (OnStateChange)
        OnStateChange(this);
}

void TDiagramModel::SetGridSize(double v)
{
    FgridSize = v;
    Repaint();
}

void TDiagramModel::SetShowGrid(bool v)
{
    Fshowgrid = v;
    Repaint();
}

void TDiagramModel::SetShowOrigin(bool v)
{
    FshowOrg = v;
    Repaint();
}

void TDiagramModel::SetShowNames(bool v)
{
    FShowNames = v;
    if (AutoUpdate)
        Repaint();
}

void TDiagramModel::SetBackGroundColor(TColor c)
{
    FbackgroundColor = c;
    Repaint();
}
