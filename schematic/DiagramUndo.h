#pragma once
// The diagram's undo record kinds, on the program's shared undo buffer
// (charts/Undo.h). Each record keeps what it needs to take one change back
// and to do it again.
//
// Ownership: an add or delete record owns its object exactly while the
// object is out of the diagram (Fowned holds it then, Fitem always points at
// it), and frees it when the record goes while it still holds it. A move
// record owns its clones and never the live object. Records apply no view
// calls; the buffer repaints the diagram after a replay.

#include "charts/Undo.h"
#include "schematic/DiagramItems.h"

#include <functional>
#include <memory>

class TDiagramModel;
class TDrawItem;

class TDiagramUndo : public TUndo {
public:
    explicit TDiagramUndo(TDiagramModel &Adiagram) : Fdiagram(Adiagram) {}

protected:
    TDiagramModel &Fdiagram;
};

// An item was added to the item list.
class TAddItemUndo final : public TDiagramUndo {
public:
    TAddItemUndo(TDiagramModel &D, TCommonItem *AItem) : TDiagramUndo(D), Fitem(AItem) {}
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override;
    bool Frelease() const { return Fowned != nullptr; }

private:
    TCommonItem *Fitem;
    std::unique_ptr<TCommonItem> Fowned;
};

// An item was taken out of the item list; the record holds it.
class TDeleteItemUndo final : public TDiagramUndo {
public:
    TDeleteItemUndo(TDiagramModel &D, std::unique_ptr<TCommonItem> AItem)
        : TDiagramUndo(D), Fitem(AItem.get()), Fowned(std::move(AItem))
    {
    }
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override;
    bool Frelease() const { return Fowned != nullptr; }

private:
    TCommonItem *Fitem;
    std::unique_ptr<TCommonItem> Fowned;
};

// A wire was added.
class TAddConnectionUndo final : public TDiagramUndo {
public:
    TAddConnectionUndo(TDiagramModel &D, Tconnection *AItem) : TDiagramUndo(D), Fitem(AItem) {}
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override;
    bool Frelease() const { return Fowned != nullptr; }

private:
    Tconnection *Fitem;
    std::unique_ptr<Tconnection> Fowned;
};

// A wire was taken out; the record holds it.
class TDeleteConnectionUndo final : public TDiagramUndo {
public:
    TDeleteConnectionUndo(TDiagramModel &D, std::unique_ptr<Tconnection> AItem)
        : TDiagramUndo(D), Fitem(AItem.get()), Fowned(std::move(AItem))
    {
    }
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override;
    bool Frelease() const { return Fowned != nullptr; }

private:
    Tconnection *Fitem;
    std::unique_ptr<Tconnection> Fowned;
};

// An item is about to move or change: a clone keeps its state before. A
// symbol's mirror is kept beside the clone, since assigning a symbol leaves
// its mirror alone.
class TMoveItemUndo final : public TDiagramUndo {
public:
    TMoveItemUndo(TDiagramModel &D, TCommonItem *AItem);
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override;

private:
    void Restore(const TCommonItem &state, bool flipped);

    std::unique_ptr<TCommonItem> FitemOrig;
    std::unique_ptr<TCommonItem> FItemRedo;
    TCommonItem *Fitem;
    bool FflipOrig = false;
    bool FflipRedo = false;
};

// A copy of an element's properties, of the element's own kind: the
// schematic page makes and applies them.
class TPropertyCopy {
public:
    virtual ~TPropertyCopy() = default;
};
using TonGetProps = std::function<std::unique_ptr<TPropertyCopy>(TCommonItem *Item)>;
using TonSetProps = std::function<void(TCommonItem *Item, const TPropertyCopy &Props)>;

// An element's properties are about to change.
class TPropChangedUndo final : public TDiagramUndo {
public:
    TPropChangedUndo(TDiagramModel &D, TCommonItem *AItem, TonGetProps AGet, TonSetProps ASet);
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override { return Item == Fitem; }

private:
    TCommonItem *Fitem;
    std::unique_ptr<TPropertyCopy> FpropOrig;
    std::unique_ptr<TPropertyCopy> FpropRedo;
    TonGetProps ongetProps;
    TonSetProps onSetProps;
};

// A symbol's property text is about to move.
class TMoveItemTextUndo final : public TDiagramUndo {
public:
    TMoveItemTextUndo(TDiagramModel &D, schem::Tsymbol *AItem);
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override;

private:
    schem::Tsymbol *Fitem;
    float UX, UY;
    float RX = 0;
    float RY = 0;
};

// A free junction was added.
class TAddNodeUndo final : public TDiagramUndo {
public:
    TAddNodeUndo(TDiagramModel &D, TSchNode *AItem) : TDiagramUndo(D), Fitem(AItem) {}
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override { return Item == Fitem; }
    bool Frelease() const { return Fowned != nullptr; }

private:
    TSchNode *Fitem;
    std::unique_ptr<TSchNode> Fowned;
};

// A free junction was taken out; the record holds it, so that the wires of
// the same step that end on it find it again when they are put back.
class TDeleteNodeUndo final : public TDiagramUndo {
public:
    TDeleteNodeUndo(TDiagramModel &D, std::unique_ptr<TSchNode> AItem)
        : TDiagramUndo(D), Fitem(AItem.get()), Fowned(std::move(AItem))
    {
    }
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override { return Item == Fitem; }
    bool Frelease() const { return Fowned != nullptr; }

private:
    TSchNode *Fitem;
    std::unique_ptr<TSchNode> Fowned;
};

// A free junction or node item is about to move: its position in single precision.
class TMoveNodeUndo final : public TDiagramUndo {
public:
    TMoveNodeUndo(TDiagramModel &D, TSchNode *AItem);
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override { return Item == Fitem; }

private:
    TSchNode *Fitem;
    float UX, UY;
    float RX = 0;
    float RY = 0;
};

// A wire is about to be rerouted or given other ends: a copy keeps its end
// nodes and route before.
class TMoveConnectionUndo final : public TDiagramUndo {
public:
    TMoveConnectionUndo(TDiagramModel &D, Tconnection *AItem);
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override;

private:
    Tconnection *Fitem;
    std::unique_ptr<Tconnection> FitemOrig;
    std::unique_ptr<Tconnection> FitemRedo;
};
