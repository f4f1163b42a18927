// Hit tests on a diagram's items, selection, painting order, deletion and
// turning.
#include "schematic/DiagramModel.h"

#include "numeric/DrawingOrder.h"
#include "schematic/DiagramUndo.h"
#include "schematic/SchemChart.h"

#include <QRect>

#include <algorithm>
#include <cstdlib>

using schem::Tsymbol;

namespace {
// The test handed to the four DrawingOrder calls below, telling them which entries of FItems to
// move.
bool Selected(const std::unique_ptr<TCommonItem> &item)
{
    return item->selected();
}
} // namespace

// ---------------------------------------------------------------- hit tests

bool TDiagramModel::OverText(const Tsymbol &a, int x, int y) const
{
    // The box is in pixels and all four edges count as inside.
    return x >= a.PRlpL && x <= a.PRlpR && y >= a.PRlpT && y <= a.PRlpB;
}

int TDiagramModel::OverItemsText(int X, int Y) const
{
    // The lowest index wins where the text boxes of several symbols overlap.
    for (int i = 0; i < ItemCount(); ++i)
        if (const auto *s = dynamic_cast<const Tsymbol *>(FItems[std::size_t(i)].get()); s && OverText(*s, X, Y))
            return i;
    return -1;
}

// Finds the symbol whose text is under the pixel and the line hit within it. On a miss it returns
// null and leaves item as the caller set it.
Tsymbol *TDiagramModel::OverProperty(int X, int Y, int &item) const
{
    for (const auto &it : FItems) {
        auto *s = dynamic_cast<Tsymbol *>(it.get());
        if (!s || !OverText(*s, X, Y))
            continue;
        const int lineHeight = std::max(1, (s->PRlpB - s->PRlpT) / (int(s->PropStrings.size()) + 1));
        item = (Y - s->PRlpT) / lineHeight;
        return s;
    }
    return nullptr;
}

int TDiagramModel::OverItem(int X, int Y) const
{
    for (int i = 0; i < ItemCount(); ++i) {
        const TCommonItem *item = FItems[std::size_t(i)].get();
        const auto *s = dynamic_cast<const Tsymbol *>(item);
        // A symbol is hit through its text as well as its body, so a caller that needs to tell
        // them apart must ask OverText again, as ClickSelect does.
        if ((s && OverText(*s, X, Y)) || item->OverItem(X, Y))
            return i;
    }
    return -1;
}

TCommonItem *TDiagramModel::OverObject(int x, int Y) const { return GetItem(OverItem(x, Y)); }

// Returns the grip under the point: corners are 0 top left, 1 top right, 2 bottom left, 3 bottom
// right, and -1 means none. Any point of a drawing item's pl also gives 0, so 0 alone does not
// prove the top left corner. Only a selected item has grips, and the distance must be under 3
// pixels on both axes.
int TDiagramModel::OverGrip(const TCommonItem *a, double x, double y) const
{
    if (!a || !a->selected())
        return -1;
    if (const auto *d = dynamic_cast<const TDrawItem *>(a); d && d->Shape() != dTSchNode) {
        for (const QPoint &p : d->pl)
            if (std::abs(p.x() - x) < 3 && std::abs(p.y() - y) < 3)
                return 0;
    }
    const double cx[4] = {double(a->Lpl), double(a->Lpr), double(a->Lpl), double(a->Lpr)};
    const double cy[4] = {double(a->Lpt), double(a->Lpt), double(a->Lpb), double(a->Lpb)};
    int found = -1;
    // The loop does not stop at the first match, so on a tiny box whose corners all lie within
    // reach the bottom right one, 3, is returned.
    for (int i = 0; i < 4; ++i)
        if (std::abs(x - cx[i]) < 3 && std::abs(y - cy[i]) < 3)
            found = i;
    return found;
}

// ---------------------------------------------------------------- selecting

bool TDiagramModel::ClickSelect(int X, int Y, bool Shift)
{
    bool hit = false;
    const int t = OverItemsText(X, Y);
    if (t >= 0) {
        auto *s = static_cast<Tsymbol *>(FItems[std::size_t(t)].get());
        s->PRSelected = !s->PRSelected;
        hit = true;
    }
    // Items are tried before junctions and junctions before wires, so a wire running under a
    // symbol cannot be picked at that point.
    if (TCommonItem *item = OverObject(X, Y)) {
        // The item toggles from the state it had before the rest was
        // deselected, so that a second click on it deselects it.
        const bool was = item->selected();
        if (!Shift)
            Selectall(false);
        if (auto *s = dynamic_cast<Tsymbol *>(item)) {
            if (OverText(*s, X, Y)) {
                s->PRSelected = !s->PRSelected;
            } else {
                // A click on the body drops the text marks of all symbols, even with Shift held.
                DeselectProps();
                s->SetSelected(!was);
            }
        } else {
            item->SetSelected(!was);
        }
        hit = true;
    } else if (TSchNode *j = OverFloatingNode(X, Y)) {
        if (!Shift)
            Selectall(false);
        // Junctions and wires are only ever switched on here, unlike items, so a Shift click on
        // one already selected leaves it selected.
        j->SetSelected(true);
        hit = true;
    } else if (Tconnection *w = OverConnection(X, Y)) {
        if (!Shift)
            Selectall(false);
        w->selected = true;
        hit = true;
    } else if (!hit) {
        // A click on nothing clears the selection whether or not Shift is held. Selectall calls
        // OnStateChange itself, so the block below is left to hits.
        Selectall(false);
    }
    if (hit) {
        Repaint();
        if (OnStateChange)
            OnStateChange(this);
    }
    return hit;
}

// Replaces the selection with whatever lies wholly inside the rectangle; objects outside it are
// deselected, not kept.
void TDiagramModel::SelectInRect(const QPoint &from, const QPoint &to)
{
    // Normalizing lets the user drag from any corner to any other.
    const QRect r = QRect(from, to).normalized();
    const Tvertex a = PixelToWorld(r.left(), r.top());
    const Tvertex b = PixelToWorld(r.right(), r.bottom());
    auto inWorld = [&](double l, double t, double w, double h) {
        return l >= a.x && t >= a.y && l + w <= b.x && t + h <= b.y;
    };
    DeselectProps();
    for (const auto &item : FItems) {
        // Symbols are judged by their pixel box, the other items by their world extents. Both
        // corners must be inside, so a symbol that is merely crossed is not taken.
        if (const auto *s = dynamic_cast<const Tsymbol *>(item.get()))
            item->SetSelected(r.contains(QPoint(s->Lpl, s->Lpt)) && r.contains(QPoint(s->Lpr, s->Lpb)));
        else
            item->SetSelected(inWorld(item->Left(), item->Top(), item->Width(), item->Height()));
    }
    for (const auto &j : Fnodes)
        j->SetSelected(inWorld(j->Left(), j->Top(), j->Width(), j->Height()));
    for (const auto &w : Fconnections) {
        // Both end nodes and each point between must be inside. A missing end is passed over and
        // does not rule the wire out.
        bool inside = true;
        for (const TSchNode *n : {w->FStartNode, w->FEndNode})
            if (n)
                inside = inside && r.contains(NodePixelPos(*n));
        for (int i = 0; i < w->Points.Fsize && inside; ++i)
            inside = r.contains(WorldToPixel(w->Points.GetVertex(i)));
        w->selected = inside;
    }
    if (OnStateChange)
        OnStateChange(this);
}

void TDiagramModel::Selectall(bool value)
{
    for (const auto &item : FItems) {
        item->SetSelected(value);
        // The text marks are cleared for either value, so selecting everything still leaves no
        // property text selected.
        if (auto *s = dynamic_cast<Tsymbol *>(item.get()))
            s->PRSelected = false;
    }
    for (const auto &j : Fnodes)
        j->SetSelected(value);
    for (const auto &w : Fconnections)
        w->selected = value;
    if (AutoUpdate)
        Repaint();
    if (OnStateChange)
        OnStateChange(this);
}

void TDiagramModel::DeselectProps()
{
    for (const auto &item : FItems)
        if (auto *s = dynamic_cast<Tsymbol *>(item.get()))
            s->PRSelected = false;
}

// Counts items only: selected junctions, wires and property texts are not included.
int TDiagramModel::Selcount() const
{
    return int(std::count_if(FItems.begin(), FItems.end(), [](const auto &i) { return i->selected(); }));
}

int TDiagramModel::ConSelcount() const
{
    return int(std::count_if(Fconnections.begin(), Fconnections.end(), [](const auto &w) { return w->selected; }));
}

int TDiagramModel::SelFirst()
{
    FselNo = -1;
    return SelNext();
}

// Continues from the index kept in FselNo, so SelFirst must start each walk. With items 1 and 3 of
// 5 selected, the calls give 1, 3 and -1; FselNo is then 5, and further calls keep giving -1.
// Adding, removing or reordering items during a walk shifts what the index refers to.
int TDiagramModel::SelNext()
{
    for (int i = FselNo + 1; i < ItemCount(); ++i)
        if (FItems[std::size_t(i)]->selected())
            return FselNo = i;
    FselNo = ItemCount();
    return -1;
}

TCommonItem *TDiagramModel::SelFirstEx() { return GetItem(SelFirst()); }
TCommonItem *TDiagramModel::SelNextEx() { return GetItem(SelNext()); }

void TDiagramModel::Snapselected()
{
    const TGeometryEdit edit(*this);
    for (const auto &item : FItems) {
        if (!item->selected())
            continue;
        const Tvertex tl = SnapPair(item->Left(), item->Top());
        // Both corners are worked out before any setter runs, because this one depends on the old
        // position. As each corner snaps by itself, the size can change too: edges 12 and 27
        // snapped to 10 and 30 turn a width of 15 into 20.
        const Tvertex br = SnapPair(item->Left() + item->Width(), item->Top() + item->Height());
        item->SetLeft(tl.x);
        item->SetTop(tl.y);
        item->SetWidth(br.x - tl.x);
        item->SetHeight(br.y - tl.y);
    }
    Repaint();
}

// ---------------------------------------------------------------- painting order

void TDiagramModel::BringFront()
{
    DrawingOrder::BringFront(FItems, Selected);
    Repaint();
    SetDataChanged();
}

void TDiagramModel::SendBack()
{
    DrawingOrder::SendBack(FItems, Selected);
    Repaint();
    SetDataChanged();
}

void TDiagramModel::Bringforwards()
{
    // With nothing selected the order cannot change, so the diagram is not marked as changed.
    if (Selcount() == 0)
        return;
    DrawingOrder::Bringforwards(FItems, Selected);
    Repaint();
    SetDataChanged();
}

void TDiagramModel::Sendbackwards()
{
    if (Selcount() == 0)
        return;
    DrawingOrder::Sendbackwards(FItems, Selected);
    Repaint();
    SetDataChanged();
}

// ---------------------------------------------------------------- deleting

std::unique_ptr<TCommonItem> TDiagramModel::DeleteItem(int index)
{
    const TGeometryEdit edit(*this);
    TCommonItem *item = GetItem(index);
    if (!item)
        return nullptr;
    if (auto *s = dynamic_cast<Tsymbol *>(item)) {
        // The handler runs while the symbol is still in FItems and before its library item is
        // released.
        if (OnDeleteSymbol)
            OnDeleteSymbol(s);
        s->ReleaseLibItem();
    }
    std::unique_ptr<TCommonItem> taken = TakeItem(item);
    SetDataChanged();
    // Ownership of the removed item goes one of two ways. During an undo the caller receives it;
    // otherwise the undo record keeps it and the caller gets null. A null result therefore does
    // not mean that the deletion failed.
    if (FUndoBuffer.InUndo())
        return taken;
    FUndoBuffer.Record<TDeleteItemUndo>(*this, std::move(taken));
    return nullptr;
}

namespace {

// The first wire with an end on one of the symbol's pins.
Tconnection *WireAtPins(const TDiagramModel &D, const TCommonItem *item)
{
    const auto *s = dynamic_cast<const Tsymbol *>(item);
    if (!s)
        return nullptr;
    for (const auto &pin : s->Nodes)
        if (pin)
            if (Tconnection *w = D.FindConnection(pin.get()))
                return w;
    return nullptr;
}

} // namespace

// Deletes the selected items, then wires, then junctions, inside one compound edit. Each deletion
// can change the lists, so nothing found earlier is relied on: indexes are checked again and
// searches start afresh.
void TDiagramModel::DeleteMultiItems()
{
    const TGeometryEdit edit(*this);
    bool any = false;
    BeginCompoundEdit();
    for (int i = ItemCount() - 1; i >= 0; --i) {
        // Removing an item's wires may shorten the list by more than one entry, hence the second
        // check of the index.
        if (i >= ItemCount() || !FItems[std::size_t(i)]->selected())
            continue;
        TCommonItem *item = FItems[std::size_t(i)].get();
        // The wires go before the symbol that owns their pins, so that none is left ending on a
        // pin that is gone. The loop ends only because each deletion takes the found wire out of
        // the next search.
        while (Tconnection *w = WireAtPins(*this, item))
            DeleteConnectionEx(w);
        // The index is looked up again because deleting the wires may have moved the item.
        DeleteItem(IndexOfItem(item));
        any = true;
    }
    auto firstSelectedWire = [this]() -> Tconnection * {
        for (const auto &w : Fconnections)
            if (w->selected)
                return w.get();
        return nullptr;
    };
    while (Tconnection *w = firstSelectedWire()) {
        DeleteConnectionEx(w);
        any = true;
    }
    for (int i = NodeCount() - 1; i >= 0; --i) {
        if (i >= NodeCount() || !Fnodes[std::size_t(i)]->selected())
            continue;
        TSchNode *j = Fnodes[std::size_t(i)].get();
        // The junction's wires are removed first, whether selected or not, since they end on it.
        while (Tconnection *w = FindConnection(j))
            DeleteConnection(w);
        RemoveJunction(j);
        any = true;
    }
    EndCompoundEdit();
    if (any) {
        SetDataChanged();
        Repaint();
    }
}

// ---------------------------------------------------------------- turning

void TDiagramModel::TurnSymbol(Tsymbol &s, const std::function<void()> &turn)
{
    const TGeometryEdit edit(*this);
    // Its wires follow its pins: each is recorded before, then routed again.
    std::vector<Tconnection *> wires;
    // A wire with both ends on this symbol turns up under two pins; the search in the list keeps
    // it to one undo record and one new routing.
    for (const auto &pin : s.Nodes) {
        const auto at = pin ? FWiresAt.find(pin.get()) : FWiresAt.end();
        if (at != FWiresAt.end())
            for (Tconnection *w : at->second)
                if (std::find(wires.begin(), wires.end(), w) == wires.end())
                    wires.push_back(w);
    }
    BeginCompoundEdit();
    // The records must be made before turn() runs, while the symbol and its wires still have the
    // state to return to. The compound edit groups them together.
    FUndoBuffer.Record<TMoveItemUndo>(*this, &s);
    for (Tconnection *w : wires)
        FUndoBuffer.Record<TMoveConnectionUndo>(*this, w);
    turn();
    // Routing comes after the turn because the wires have to meet the pins at their new places.
    for (Tconnection *w : wires)
        OptimizeConnection(w);
    EndCompoundEdit();
    SetDataChanged();
}

void TDiagramModel::RotateSelected()
{
    if (Selcount() != 1)
        return;
    TCommonItem *item = SelFirstEx();
    if (auto *s = dynamic_cast<Tsymbol *>(item)) {
        // Orientation counts quarter turns from 0 to 3, and the remainder takes 3 back to 0.
        TurnSymbol(*s, [s] { s->Orientation = (s->Orientation + 1) % 4; });
    } else if (auto *d = dynamic_cast<TDrawItem *>(item)) {
        // A drawing item has no wires to route again, so a single record made before the turn is
        // enough.
        FUndoBuffer.Record<TMoveItemUndo>(*this, d);
        d->DoRotate(90);
        SetDataChanged();
    }
    Repaint();
}

void TDiagramModel::ReflectSelected()
{
    if (Selcount() != 1)
        return;
    auto *s = dynamic_cast<Tsymbol *>(SelFirstEx());
    // Only symbols can be mirrored; with a drawing item selected nothing happens.
    if (!s)
        return;
    TurnSymbol(*s, [s] { s->Flipped = !s->Flipped; });
    Repaint();
}
