#pragma once
// The records every editor keeps of its item lists: an item added, an item
// deleted, the drawing order changed. One template each; an editor names a
// kind of item and says how a record takes it out of the model and puts it
// back:
//
//   struct TCurveKind {
//       using Model = TChartModel;
//       using Item = TChartCurve;
//       static std::unique_ptr<Item> Take(Model &, Item *);  // out; null when not in the model
//       static void Put(Model &, std::unique_ptr<Item>);     // back in, at the end
//   };
//
// and, only where its kind needs them:
//   using State = ...;                                     what the record keeps beside the
//                                                          item while it is out (a track's
//                                                          attached ends, a place in a list);
//                                                          each of the calls may then take a
//                                                          State & after its item, which Take
//                                                          and Retake fill and Put and
//                                                          Restore read
//   static void Restore(Model &, std::unique_ptr<Item> &);   a deleted item back in its place
//                                                          (default Put); on failure it may
//                                                          leave the item with the record
//   static std::unique_ptr<Item> Retake(Model &, Item *);    a deleted item out again (default Take)
//   static bool Refers(const Item *, const void *);          what else the record points at
//                                                          (default: the item itself)
//   static void Freed(Model &, Item *);                      the record is about to free the item
//                                                          it holds
//
// Ownership: a record owns its item exactly while the item is out of the
// model (Fowned holds it then, Fitem always points at it); it takes the item
// over when its Undo/Redo takes the item out, and gives it up when the item
// goes back in. Records apply no view calls; the buffer repaints after a
// replay.
//
// The order record needs only the list: static std::vector<std::unique_ptr<Item>> &List(Model &).

#include "ui/Undo.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace list_undo {

// The state of a kind that keeps none.
struct TNoState {};

template <class Kind> struct StateOf {
    using type = TNoState;
};
template <class Kind>
    requires requires { typename Kind::State; }
struct StateOf<Kind> {
    using type = typename Kind::State;
};
template <class Kind> using State = typename StateOf<Kind>::type;

template <class Kind>
std::unique_ptr<typename Kind::Item> Take(typename Kind::Model &M, typename Kind::Item *item, State<Kind> &s)
{
    if constexpr (requires { Kind::Take(M, item, s); })
        return Kind::Take(M, item, s);
    else
        return Kind::Take(M, item);
}

template <class Kind>
void Put(typename Kind::Model &M, std::unique_ptr<typename Kind::Item> owned, const State<Kind> &s)
{
    if constexpr (requires { Kind::Put(M, std::move(owned), s); })
        Kind::Put(M, std::move(owned), s);
    else
        Kind::Put(M, std::move(owned));
}

template <class Kind>
void Restore(typename Kind::Model &M, std::unique_ptr<typename Kind::Item> &owned, State<Kind> &s)
{
    if constexpr (requires { Kind::Restore(M, owned, s); })
        Kind::Restore(M, owned, s);
    else if constexpr (requires { Kind::Restore(M, owned); })
        Kind::Restore(M, owned);
    else
        Put<Kind>(M, std::move(owned), s);
}

template <class Kind>
std::unique_ptr<typename Kind::Item> Retake(typename Kind::Model &M, typename Kind::Item *item, State<Kind> &s)
{
    if constexpr (requires { Kind::Retake(M, item, s); })
        return Kind::Retake(M, item, s);
    else if constexpr (requires { Kind::Retake(M, item); })
        return Kind::Retake(M, item);
    else
        return Take<Kind>(M, item, s);
}

template <class Kind> bool Refers(const typename Kind::Item *item, const State<Kind> &s, const void *Item)
{
    if constexpr (requires { Kind::Refers(item, s, Item); })
        return Kind::Refers(item, s, Item);
    else if constexpr (requires { Kind::Refers(item, Item); })
        return Kind::Refers(item, Item);
    else
        return Item == item;
}

template <class Kind> void Freed(typename Kind::Model &M, typename Kind::Item *item)
{
    if constexpr (requires { Kind::Freed(M, item); })
        Kind::Freed(M, item);
}

} // namespace list_undo

// What an add and a delete record share: the item, and the item while the
// record holds it.
template <class Kind> class TListUndo : public TUndo {
public:
    using Model = typename Kind::Model;
    using ItemType = typename Kind::Item;

    ~TListUndo() override
    {
        if (Fowned)
            list_undo::Freed<Kind>(Fmodel, Fitem);
    }
    bool RefersTo(const void *Item) const override { return list_undo::Refers<Kind>(Fitem, Fstate, Item); }
    // True while the record holds the item (it is out of the model).
    bool Frelease() const { return Fowned != nullptr; }

protected:
    // AOwned by reference: AItem may be read from it in the same call.
    TListUndo(Model &M, ItemType *AItem, std::unique_ptr<ItemType> &&AOwned, list_undo::State<Kind> &&AState)
        : Fmodel(M), Fitem(AItem), Fowned(std::move(AOwned)), Fstate(std::move(AState))
    {
    }

    Model &Fmodel;
    ItemType *Fitem;
    std::unique_ptr<ItemType> Fowned;
    [[no_unique_address]] list_undo::State<Kind> Fstate;
};

// An item was added to the model.
template <class Kind> class TAddUndo final : public TListUndo<Kind> {
public:
    TAddUndo(typename Kind::Model &M, typename Kind::Item *AItem, list_undo::State<Kind> AState = {})
        : TListUndo<Kind>(M, AItem, nullptr, std::move(AState))
    {
    }
    void Undo() override
    {
        if (!this->Fowned)
            this->Fowned = list_undo::Take<Kind>(this->Fmodel, this->Fitem, this->Fstate);
    }
    void Redo() override
    {
        if (this->Fowned)
            list_undo::Put<Kind>(this->Fmodel, std::move(this->Fowned), this->Fstate);
    }
};

// An item was taken out of the model; the record holds it.
template <class Kind> class TDeleteUndo final : public TListUndo<Kind> {
public:
    // AState: what the deletion left beside the item (its kind's State).
    TDeleteUndo(typename Kind::Model &M, std::unique_ptr<typename Kind::Item> AItem,
                list_undo::State<Kind> AState = {})
        : TListUndo<Kind>(M, AItem.get(), std::move(AItem), std::move(AState))
    {
    }
    void Undo() override
    {
        if (this->Fowned)
            list_undo::Restore<Kind>(this->Fmodel, this->Fowned, this->Fstate);
    }
    void Redo() override
    {
        if (!this->Fowned)
            this->Fowned = list_undo::Retake<Kind>(this->Fmodel, this->Fitem, this->Fstate);
    }
};

// The drawing order of the model's list changed: the order before and after,
// items named by address only (the list holds them whenever the record
// runs). An item the order does not name (added since) keeps its place after
// them.
template <class Kind> class TOrderUndo final : public TUndo {
public:
    using Model = typename Kind::Model;
    using ItemType = typename Kind::Item;

    // The list's order now is the state after.
    TOrderUndo(Model &M, std::vector<const ItemType *> before)
        : Fmodel(M), Fbefore(std::move(before)), Fafter(OrderOf(Kind::List(M)))
    {
    }
    void Undo() override { Arrange(Fbefore); }
    void Redo() override { Arrange(Fafter); }
    bool RefersTo(const void *Item) const override
    {
        return Item == &Fmodel || std::ranges::find(Fbefore, Item) != Fbefore.end();
    }

    // The list's items by address, in drawing order.
    static std::vector<const ItemType *> OrderOf(const std::vector<std::unique_ptr<ItemType>> &list)
    {
        std::vector<const ItemType *> order;
        for (const auto &item : list)
            order.push_back(item.get());
        return order;
    }

private:
    void Arrange(const std::vector<const ItemType *> &order)
    {
        const auto rank = [&order](const std::unique_ptr<ItemType> &item) {
            return std::ranges::find(order, item.get()) - order.begin();
        };
        std::ranges::stable_sort(Kind::List(Fmodel), {}, rank);
    }

    Model &Fmodel;
    std::vector<const ItemType *> Fbefore, Fafter;
};
