// The layout's lists as the editor changes them: items, free ports and
// connections, the selection, and the undo steps the changes leave.

#include "layout/CellFootprint.h"
#include "layout/Layout.h"

#include "layout/LayerStack.h"
#include "layout/PortedItem.h"
#include "layout/Track.h"

#include <algorithm>

using namespace layoutundo;

namespace {

// Compares addresses without looking into p, which lets DeleteSelected ask for tracks that are
// already gone. -1 means not in the list.
template <class T> int IndexIn(const std::vector<std::unique_ptr<T>> &list, const void *p)
{
    // From the end: what is deleted or changed is most often what came last,
    // and many deleted from the end backwards are each found at once.
    for (std::size_t i = list.size(); i-- > 0;)
        if (list[i].get() == p)
            return int(i);
    return -1;
}

} // namespace

TlayoutItem *TLayout::AddItem(std::unique_ptr<TlayoutItem> item, bool noundo)
{
    if (!item)
        return nullptr;
    item->parent = this;
    FItems.push_back(std::move(item));
    TlayoutItem *added = FItems.back().get();
    // The record can keep this address while the list grows: the vector moves its unique_ptrs, not
    // the items.
    if (!Loading && !noundo)
        FUndo.Record<TAddItemUndo>(*this, added);
    if (OnNewSymbolplaced)
        OnNewSymbolplaced(added);
    if (!Loading)
        Repaint();
    return added;
}

TlayoutItem *TLayout::AddDrawItem(std::unique_ptr<TlayoutItem> item)
{
    // A bare append: no parent is set, no undo step is left, and neither the placed event nor a
    // repaint follows.
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

TlayoutItem *TLayout::GetItem(int Aindex) const
{
    return Aindex >= 0 && Aindex < Count() ? FItems[std::size_t(Aindex)].get() : nullptr;
}

int TLayout::IndexOf(const TlayoutItem *item) const
{
    return IndexIn(FItems, item);
}

int TLayout::PortIndexOf(const TlayoutPort *port) const
{
    return IndexIn(FPorts, port);
}

// ---------------------------------------------------------------- tracks

TTrackEnds TLayout::DetachTrack(Ttrack *t)
{
    // Saved before anything is cleared; AttachTrack takes the same record to tie the track again.
    TTrackEnds ends{t->StartItem, t->EndItem, t->StartNum, t->EndNum};
    // The connection may meanwhile point at another track, which must keep its link.
    if (TLOconnection *c = t->Connection(); c && c->Track == t)
        c->Track = nullptr;
    t->Symbol = nullptr;
    for (TlayoutPort *p : {t->StartPort(), t->Endport()})
        if (p)
            std::erase(p->Tracks, t);
    t->StartItem = nullptr;
    t->EndItem = nullptr;
    return ends;
}

void TLayout::AttachTrack(Ttrack *t, const TTrackEnds &ends)
{
    t->Symbol = nullptr;
    // An end item that is no longer in the layout leaves that end free.
    const bool both = ends.StartItem && ends.EndItem && IndexOf(ends.StartItem) >= 0 && IndexOf(ends.EndItem) >= 0;
    // One missing end leaves both unset: the track is tied at both ends or at neither.
    if (!both)
        return;
    t->StartItem = ends.StartItem;
    t->StartNum = ends.StartNum;
    t->EndItem = ends.EndItem;
    t->EndNum = ends.EndNum;
    TlayoutPort *s = t->StartPort(), *e = t->Endport();
    // The search keeps a track from being listed twice, for instance when both its ends are the
    // same port.
    for (TlayoutPort *p : {s, e})
        if (p && std::find(p->Tracks.begin(), p->Tracks.end(), t) == p->Tracks.end())
            p->Tracks.push_back(t);
    // Without a connection between the two ports the track still lies on them, but its Symbol
    // stays null.
    if (TLOconnection *c = s && e ? FindConnection(s, e) : nullptr) {
        LinkTrack(t, c);
        s->Resolved = true;
        e->Resolved = true;
    }
}

// ---------------------------------------------------------------- deleting

void TLayout::DeleteTracksOf(TlayoutItem *item)
{
    auto *pi = dynamic_cast<TportedItem *>(item);
    if (!pi)
        return;
    // The list is read anew on each pass because deleting changes it. Both branches reach
    // DetachTrack, DeleteItem by way of Unlink, and that takes the track out of the lists of the
    // ports it ends on, which lets the loop end.
    for (const auto &port : pi->Ports)
        while (!port->Tracks.empty()) {
            Ttrack *t = port->Tracks.back();
            const int k = IndexOf(t);
            if (k >= 0)
                DeleteItem(k);
            else
                DetachTrack(t); // not in this layout's list: only let go of it
        }
}

std::unique_ptr<TlayoutItem> TLayout::Unlink(int Aindex, TTrackEnds &ends)
{
    // Aindex must be valid here; DeleteItem has checked it. ends is filled for a track only and
    // otherwise stays as the caller passed it.
    auto it = FItems.begin() + Aindex;
    if (auto *t = dynamic_cast<Ttrack *>(it->get()))
        ends = DetachTrack(t);
    // Moved out before the erase, which would otherwise free the item.
    std::unique_ptr<TlayoutItem> owned = std::move(*it);
    FItems.erase(it);
    return owned;
}

void TLayout::DeleteItem(int Aindex)
{
    TlayoutItem *item = GetItem(Aindex);
    if (!item)
        return;
    // Tracks go first, so their undo records precede the item's. Taken backwards, the item returns
    // before its tracks, and AttachTrack ties a track only when both its items are in the layout.
    DeleteTracksOf(item);
    if (auto *f = dynamic_cast<TFootprint *>(item)) {
        // Told while the footprint still has its cell.
        if (OnDeleteSymbol)
            OnDeleteSymbol(f);
        f->LetGoOfCell();
    }
    TTrackEnds ends;
    // The index is looked up again because deleting tracks shifts the list: an item at 5 with one
    // track at 2 is now at 4.
    auto owned = Unlink(IndexOf(item), ends);
    // While records replay none is kept; records may still point at the
    // item, so it waits for the layout's end instead of being freed.
    if (FUndo.InUndo())
        FParked.push_back(std::move(owned));
    else
        FUndo.Record<TDeleteItemUndo>(*this, std::move(owned), ends);
    DoDataChanged();
}

void TLayout::DeleteItem(TlayoutItem *Aitem)
{
    // An item not in the list gives -1, for which GetItem returns null, so nothing happens.
    DeleteItem(IndexOf(Aitem));
}

void TLayout::ReplaceItem(TlayoutItem *a, std::unique_ptr<TlayoutItem> b)
{
    if (!a || !b || IndexOf(a) < 0)
        return;
    // The tracks are deleted before k is read, so that k is still the slot of a when DeleteItem
    // removes it. With a at 5 and its tracks at 1 and 7, k becomes 4 and b is inserted at 4.
    DeleteTracksOf(a);
    const int k = IndexOf(a);
    DeleteItem(k);
    b->parent = this;
    TlayoutItem *added = FItems.insert(FItems.begin() + k, std::move(b))->get();
    if (!Loading)
        FUndo.Record<TAddItemUndo>(*this, added);
    if (OnNewSymbolplaced)
        OnNewSymbolplaced(added);
}

std::unique_ptr<TlayoutItem> TLayout::ExtractItem(TlayoutItem *item)
{
    const int k = IndexOf(item);
    if (k < 0)
        return nullptr;
    // Ownership passes to the caller. Unlike DeleteItem this leaves no undo step, keeps the cell
    // and does not touch the tracks on the item's ports.
    std::unique_ptr<TlayoutItem> owned = std::move(FItems[std::size_t(k)]);
    FItems.erase(FItems.begin() + k);
    return owned;
}

void TLayout::InsertItem(std::unique_ptr<TlayoutItem> item)
{
    if (!item)
        return;
    item->parent = this;
    // Goes to the end of the list, so an item taken out and put back has a new index.
    FItems.push_back(std::move(item));
}

void TLayout::DeleteSelected()
{
    // The deletions between here and EndUpdate form one compound undo step.
    BeginUpdate();
    // Footprints that stand for schematic symbols go with their symbols.
    std::vector<TlayoutItem *> doomed;
    // Collected before deleting, since DeleteItem also removes tracks and would shift the indexes
    // under this loop.
    for (int i = Count() - 1; i >= 0; --i) {
        TlayoutItem *item = Item(i);
        // A track's Symbol is its connection, so a track may go even when it is set.
        if (item->selected() && (!item->Symbol || dynamic_cast<Ttrack *>(item)))
            doomed.push_back(item);
    }
    for (TlayoutItem *item : doomed)
        DeleteItem(item); // a track already gone with its item is no longer found
    // Backwards, so that erasing a port leaves the indexes still to come unchanged.
    for (int i = PortCount() - 1; i >= 0; --i)
        if (Port(i)->selected())
            DeletePort(Port(i));
    EndUpdate();
}

void TLayout::clear()
{
    // The records point at items about to be freed, so they go first.
    FUndo.Clear();
    while (!FItems.empty()) {
        // Connections and withheld tracks drop their pointers to the item while it still exists.
        ItemGone(FItems.back().get());
        FItems.pop_back();
    }
    FselNo = -1;
}

void TLayout::ItemGone(const TlayoutItem *item)
{
    // Generic because connections and tracks both have StartItem and EndItem.
    const auto letGo = [item](auto &ends) {
        if (ends.StartItem == item)
            ends.StartItem = nullptr;
        if (ends.EndItem == item)
            ends.EndItem = nullptr;
    };
    for (const auto &c : Connections)
        letGo(*c);
    // What is withheld never comes back to a freed item.
    for (const TExtractedConnection &w : FWithheldConnections) {
        letGo(*w.Connection);
        // The cast holds because only a connection's own track is ever stored here.
        if (w.Track)
            letGo(static_cast<Ttrack &>(*w.Track));
    }
    // With an end cleared, PutTrackBack finds no index for it and leaves the track waiting.
    for (const auto &t : FWithheldTracks)
        letGo(static_cast<Ttrack &>(*t));
}

void TLayout::UpdateItem(TlayoutItem *Aitem)
{
    // Call it before the change, as ChangeSymbol does, so that the step is recorded from the old
    // state.
    if (Aitem && !Loading)
        FUndo.Record<TMoveItemUndo>(*this, Aitem);
}

void TLayout::UpdateNode(TlayoutPort *Port)
{
    if (Port && !Loading)
        FUndo.Record<TMoveNodeUndo>(*this, Port);
}

// ---------------------------------------------------------------- free ports and connections

std::unique_ptr<TlayoutPort> TLayout::ExtractPort(TlayoutPort *Port)
{
    const int k = PortIndexOf(Port);
    if (k < 0)
        return nullptr;
    std::unique_ptr<TlayoutPort> owned = std::move(FPorts[std::size_t(k)]);
    FPorts.erase(FPorts.begin() + k);
    return owned;
}

void TLayout::DeletePort(TlayoutPort *Port)
{
    auto owned = ExtractPort(Port);
    if (!owned)
        return;
    if (FUndo.InUndo())
        FParked.push_back(std::move(owned));
    else
        FUndo.Record<TDeleteNodeUndo>(*this, std::move(owned));
    DoDataChanged();
}

void TLayout::DeleteConnection(TLOconnection *c)
{
    // The connection is freed at once and leaves no undo step; c must not be used afterwards.
    const int k = IndexIn(Connections, c);
    if (k >= 0)
        Connections.erase(Connections.begin() + k);
}

namespace {

// A track out of the layout leaves its ports' lists, so that a port it
// joined shows as open, and keeps its ends for its return.
void Unhook(Ttrack *t)
{
    for (TlayoutPort *p : {t->StartPort(), t->Endport()})
        if (p)
            std::erase(p->Tracks, t);
}

void Hook(Ttrack *t)
{
    for (TlayoutPort *p : {t->StartPort(), t->Endport()})
        if (p && std::find(p->Tracks.begin(), p->Tracks.end(), t) == p->Tracks.end())
            p->Tracks.push_back(t);
}

} // namespace

TLayout::TExtractedConnection TLayout::ExtractConnection(TLOconnection *c)
{
    TExtractedConnection out;
    const int k = IndexIn(Connections, c);
    if (k < 0)
        return out;
    out.Connection = std::move(Connections[std::size_t(k)]);
    Connections.erase(Connections.begin() + k);
    // c is still valid: out.Connection owns it now.
    if (c->Track) {
        out.Track = ExtractItem(c->Track);
        // The track is not found when it already waits in FWithheldTracks; it was unhooked on its
        // way there.
        if (out.Track)
            Unhook(c->Track);
    }
    return out;
}

void TLayout::InsertConnection(TExtractedConnection c)
{
    if (!c.Connection)
        return;
    Connections.push_back(std::move(c.Connection));
    // The track may end up waiting instead of in the layout, if one of its pads is withheld.
    if (c.Track)
        PutTrackBack(std::move(c.Track));
}

void TLayout::PutTrackBack(std::unique_ptr<TlayoutItem> track)
{
    // The caller must pass a Ttrack, never null; t stays usable until track is moved on.
    auto *t = static_cast<Ttrack *>(track.get());
    // A track whose pad is not in the layout waits for it.
    if (IndexOf(t->StartItem) < 0 || IndexOf(t->EndItem) < 0) {
        FWithheldTracks.push_back(std::move(track));
        return;
    }
    Hook(t);
    InsertItem(std::move(track));
}

void TLayout::Withhold(TlayoutItem *item)
{
    auto owned = ExtractItem(item);
    if (!owned)
        return;
    // The item lives on in FWithheld, so item can still be used below.
    FWithheld.push_back(std::move(owned));
    // The tracks on its pads go with it: no track stays tied to a pad that
    // is not there.
    if (auto *pi = dynamic_cast<TportedItem *>(item))
        for (const auto &port : pi->Ports)
            for (Ttrack *t : std::vector<Ttrack *>(port->Tracks))
                if (auto track = ExtractItem(t)) {
                    // Erases from port->Tracks, which is why the loop runs over a copy of that
                    // list.
                    Unhook(t);
                    FWithheldTracks.push_back(std::move(track));
                }
}

void TLayout::Return(TlayoutItem *item)
{
    const int k = IndexIn(FWithheld, item);
    if (k < 0)
        return;
    // The item must be in the layout before the tracks are tried, as PutTrackBack looks for both
    // pads there.
    InsertItem(std::move(FWithheld[std::size_t(k)]));
    FWithheld.erase(FWithheld.begin() + k);
    // The tracks that went with it, or with another pad, come back once
    // both their pads are here.
    std::vector<std::unique_ptr<TlayoutItem>> waiting;
    // Emptied first because PutTrackBack appends to FWithheldTracks again. If A returns while B is
    // still withheld, a track from A to B goes straight back to waiting.
    waiting.swap(FWithheldTracks);
    for (auto &track : waiting)
        PutTrackBack(std::move(track));
}

void TLayout::WithholdConnection(TLOconnection *c, bool withTrack)
{
    TExtractedConnection out;
    if (withTrack) {
        // With the track, both leave together. Otherwise the track stays in the layout and the
        // entry's Track is empty until PlaceWithheldTrack takes it out.
        out = ExtractConnection(c);
    } else if (const int k = IndexIn(Connections, c); k >= 0) {
        out.Connection = std::move(Connections[std::size_t(k)]);
        Connections.erase(Connections.begin() + k);
    }
    if (out.Connection)
        FWithheldConnections.push_back(std::move(out));
}

void TLayout::PlaceWithheldTrack(TLOconnection *c, bool in)
{
    for (TExtractedConnection &w : FWithheldConnections) {
        if (w.Connection.get() != c)
            continue;
        // The connection itself stays withheld; only its track moves. An empty w.Track means the
        // track is not held here, so asking twice for the same state changes nothing.
        if (in && w.Track) {
            PutTrackBack(std::move(w.Track));
        } else if (!in && !w.Track && c->Track) {
            w.Track = ExtractItem(c->Track);
            if (w.Track)
                Unhook(c->Track);
        }
        return;
    }
}

std::vector<TLOconnection *> TLayout::WithheldConnections() const
{
    std::vector<TLOconnection *> r;
    // The last one withheld comes first. The result is a separate list, so a caller can return
    // connections while going through it.
    for (auto w = FWithheldConnections.rbegin(); w != FWithheldConnections.rend(); ++w)
        r.push_back(w->Connection.get());
    return r;
}

void TLayout::ReturnConnection(TLOconnection *c)
{
    for (auto it = FWithheldConnections.begin(); it != FWithheldConnections.end(); ++it)
        if (it->Connection.get() == c) {
            // Leaves an empty entry behind, which is erased next; the loop has to stop there
            // because the erase invalidates the iterator.
            InsertConnection(std::move(*it));
            FWithheldConnections.erase(it);
            return;
        }
}

// ---------------------------------------------------------------- selection

int TLayout::Selcount() const
{
    int n = 0;
    for (const auto &item : FItems)
        n += item->selected();
    for (const auto &port : FPorts)
        n += port->selected();
    return n;
}

int TLayout::SelFirst()
{
    // The walk's place is kept in FselNo, shared with SelFirstX and SelNextX, so two walks cannot
    // be interleaved. With items 1 and 3 of five selected, the calls give 1, 3 and then -1.
    FselNo = -1;
    return SelNext();
}

int TLayout::SelNext()
{
    for (int i = FselNo + 1; i < Count(); ++i)
        if (Item(i)->selected())
            return FselNo = i;
    // Set past the end, so further calls keep returning -1 until a new SelFirst.
    FselNo = Count();
    return -1;
}

TlayoutItem *TLayout::SelFirstX()
{
    FselNo = -1;
    return SelNextX();
}

TlayoutItem *TLayout::SelNextX()
{
    // Items first, then the free ports, counted on from the items.
    for (int i = FselNo + 1; i < Count() + PortCount(); ++i) {
        // With four items, i = 5 means Port(1).
        TlayoutItem *x = i < Count() ? Item(i) : Port(i - Count());
        if (x->selected()) {
            FselNo = i;
            return x;
        }
    }
    FselNo = Count() + PortCount();
    return nullptr;
}

std::vector<TlayoutItem *> TLayout::SelectedItems(bool withPorts) const
{
    // A snapshot that leaves FselNo alone, so the list may be changed while the result is gone
    // through.
    std::vector<TlayoutItem *> out;
    for (const auto &item : FItems)
        if (item->selected())
            out.push_back(item.get());
    if (withPorts)
        for (const auto &port : FPorts)
            if (port->selected())
                out.push_back(port.get());
    return out;
}

void TLayout::Selectall(bool Value)
{
    // Items on a hidden layer keep their state, whether selecting or deselecting.
    for (const auto &item : FItems)
        if (!item->Layer || item->Layer->visible)
            item->Setselected(Value);
    for (const auto &port : FPorts)
        port->Setselected(Value);
    if (AutoUpdate)
        Repaint();
    if (OnStateChange)
        OnStateChange();
}

namespace {

void Widen(TPextents &e, bool &first, const TPextents &x)
{
    // The first box replaces e instead of merging, or the caller's starting values would count:
    // zeros would stretch the result to the origin.
    if (first)
        e = x;
    else
        e.Merge(x);
    first = false;
}

} // namespace

void TLayout::GetSelectedExtents(TPextents &e) const
{
    // With nothing selected e keeps the caller's values.
    bool first = true;
    for (TlayoutItem *item : SelectedItems(false))
        Widen(e, first, item->GetExtents());
}

void TLayout::GetAllExtents(TPextents &e) const
{
    bool first = true;
    // Disabled items do not count here, though they do among the selected ones.
    for (const auto &item : FItems)
        if (!item->Disabled())
            Widen(e, first, item->GetExtents());
}

TlayoutItem *TLayout::OverSelectedItem(int X, int Y) const
{
    // The first hit in list order wins, items before free ports.
    for (const auto &item : FItems)
        if (item->selected() && item->OverItem(X, Y))
            return item.get();
    for (const auto &port : FPorts)
        if (port->selected() && port->OverItem(X, Y))
            return port.get();
    return nullptr;
}

// ---------------------------------------------------------------- undo

void TLayout::BeginUpdate()
{
    // Loading must be the same here and in EndUpdate, or the compound would be opened without
    // being closed.
    if (!Loading)
        FUndo.BeginCompound();
}

void TLayout::EndUpdate()
{
    if (!Loading)
        FUndo.EndCompound();
}

void TLayout::Undo()
{
    // Keeps the replayed changes from recording steps of their own through AddItem, UpdateItem and
    // the like. It is reset on an exception too, since otherwise later edits would leave no undo
    // steps.
    Loading = true;
    try {
        FUndo.Undo();
    } catch (...) {
        Loading = false;
        throw;
    }
    Loading = false;
    // Only after Loading is off again, so a handler of the change sees the layout in its normal
    // state.
    DoDataChanged();
}

void TLayout::Redo()
{
    Loading = true;
    try {
        FUndo.Redo();
    } catch (...) {
        Loading = false;
        throw;
    }
    Loading = false;
    DoDataChanged();
}

void TLayout::DoDataChanged()
{
    // A track goes along with the ports it ends on as soon as an edit moved
    // or turned them, not at the next painting: what the page says of it
    // (the status line, the copper check, an export) is where it lies.
    for (const auto &item : FItems)
        if (auto *t = dynamic_cast<Ttrack *>(item.get()); t && t->OffItsPorts())
            t->Invalidate(true);
    // Called after the tracks are rebuilt, so the handler reads their new course.
    if (OnDataChanged)
        OnDataChanged();
    // Set after the handler has run, so the flag ends up true even if the handler clears it.
    DataChanged = true;
}

void TLayout::Repaint()
{
    if (OnRepaint)
        OnRepaint();
}
