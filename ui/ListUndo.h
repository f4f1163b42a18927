#pragma once
// The two records every editor keeps of its item lists: an item added, an
// item deleted. One template each; an editor names a kind of item and says
// how a record takes it out of the model and puts it back:
//
//   struct TCurveKind {
//       using Model = TChartModel;
//       using Item = TChartCurve;
//       static std::unique_ptr<Item> Take(Model &, Item *);  // out; null when not in the model
//       static void Put(Model &, std::unique_ptr<Item>);     // back in, at the end
//   };
//
// and, only where its kind needs them:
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

#include "ui/Undo.h"

#include <memory>
#include <utility>

namespace list_undo {

template <class Kind>
void Restore(typename Kind::Model &M, std::unique_ptr<typename Kind::Item> &owned)
{
    if constexpr (requires { Kind::Restore(M, owned); })
        Kind::Restore(M, owned);
    else
        Kind::Put(M, std::move(owned));
}

template <class Kind>
std::unique_ptr<typename Kind::Item> Retake(typename Kind::Model &M, typename Kind::Item *item)
{
    if constexpr (requires { Kind::Retake(M, item); })
        return Kind::Retake(M, item);
    else
        return Kind::Take(M, item);
}

template <class Kind> bool Refers(const typename Kind::Item *item, const void *Item)
{
    if constexpr (requires { Kind::Refers(item, Item); })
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
    bool RefersTo(const void *Item) const override { return list_undo::Refers<Kind>(Fitem, Item); }
    // True while the record holds the item (it is out of the model).
    bool Frelease() const { return Fowned != nullptr; }

protected:
    // AOwned by reference: AItem may be read from it in the same call.
    TListUndo(Model &M, ItemType *AItem, std::unique_ptr<ItemType> &&AOwned)
        : Fmodel(M), Fitem(AItem), Fowned(std::move(AOwned))
    {
    }

    Model &Fmodel;
    ItemType *Fitem;
    std::unique_ptr<ItemType> Fowned;
};

// An item was added to the model.
template <class Kind> class TAddUndo final : public TListUndo<Kind> {
public:
    TAddUndo(typename Kind::Model &M, typename Kind::Item *AItem) : TListUndo<Kind>(M, AItem, nullptr) {}
    void Undo() override
    {
        if (!this->Fowned)
            this->Fowned = Kind::Take(this->Fmodel, this->Fitem);
    }
    void Redo() override
    {
        if (this->Fowned)
            Kind::Put(this->Fmodel, std::move(this->Fowned));
    }
};

// An item was taken out of the model; the record holds it.
template <class Kind> class TDeleteUndo final : public TListUndo<Kind> {
public:
    TDeleteUndo(typename Kind::Model &M, std::unique_ptr<typename Kind::Item> AItem)
        : TListUndo<Kind>(M, AItem.get(), std::move(AItem))
    {
    }
    void Undo() override
    {
        if (this->Fowned)
            list_undo::Restore<Kind>(this->Fmodel, this->Fowned);
    }
    void Redo() override
    {
        if (!this->Fowned)
            this->Fowned = list_undo::Retake<Kind>(this->Fmodel, this->Fitem);
    }
};
