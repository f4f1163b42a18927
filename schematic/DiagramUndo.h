#pragma once
// The diagram's undo record kinds, on the program's shared undo buffer
// (ui/Undo.h). Each record keeps what it needs to take one change back
// and to do it again.
//
// The add and delete records of items, wires and junctions are the editing
// kit's templates (ui/ListUndo.h), which say who owns the object when. A move
// record owns its clones and never the live object. Records apply no view
// calls; the buffer repaints the diagram after a replay.

#include "schematic/DiagramItems.h"
#include "ui/ListUndo.h"
#include "ui/Undo.h"

#include <functional>
#include <memory>
#include <vector>

class TDiagramModel;
class TDrawItem;

class TDiagramUndo : public TUndo {
public:
    explicit TDiagramUndo(TDiagramModel &Adiagram) : Fdiagram(Adiagram) {}

protected:
    TDiagramModel &Fdiagram;
};

// The kinds of object the diagram's add and delete records hold (ui/ListUndo.h).
struct TItemUndoKind {
    using Model = TDiagramModel;
    using Item = TCommonItem;
    // An added symbol taken out again tells the page (OnDeleteSymbol).
    static std::unique_ptr<Item> Take(Model &M, Item *I);
    static void Put(Model &M, std::unique_ptr<Item> I);
    // A symbol goes back through the host, which may refuse it: the record keeps it then.
    static void Restore(Model &M, std::unique_ptr<Item> &I);
    // Deleted again as the page deletes it.
    static std::unique_ptr<Item> Retake(Model &M, Item *I);
    // The item, or the definition a symbol draws with, which must outlive the record.
    static bool Refers(const Item *I, const void *P);
};

struct TConnectionUndoKind {
    using Model = TDiagramModel;
    using Item = Tconnection;
    static std::unique_ptr<Item> Take(Model &M, Item *I);
    static void Put(Model &M, std::unique_ptr<Item> I);
    static void Restore(Model &M, std::unique_ptr<Item> &I);
    // The wire, or a node at either end.
    static bool Refers(const Item *I, const void *P);
};

// A free junction.
struct TNodeUndoKind {
    using Model = TDiagramModel;
    using Item = TSchNode;
    static std::unique_ptr<Item> Take(Model &M, Item *I);
    static void Put(Model &M, std::unique_ptr<Item> I);
};

using TAddItemUndo = TAddUndo<TItemUndoKind>;
using TDeleteItemUndo = TDeleteUndo<TItemUndoKind>;
using TAddConnectionUndo = TAddUndo<TConnectionUndoKind>;
using TDeleteConnectionUndo = TDeleteUndo<TConnectionUndoKind>;
// A deleted junction is held, so that the wires of the same step that end on
// it find it again when they are put back.
using TAddNodeUndo = TAddUndo<TNodeUndoKind>;
using TDeleteNodeUndo = TDeleteUndo<TNodeUndoKind>;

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

// A change that is its own inverse is about to be made (toggling the enabled
// state of some items and wires): undo and redo make it again. Refs are the
// objects it touches.
class TToggleUndo final : public TDiagramUndo {
public:
    TToggleUndo(TDiagramModel &D, std::vector<const void *> Refs, std::function<void()> Toggle)
        : TDiagramUndo(D), FRefs(std::move(Refs)), FToggle(std::move(Toggle))
    {
    }
    void Undo() override { FToggle(); }
    void Redo() override { FToggle(); }
    bool RefersTo(const void *Item) const override;

private:
    std::vector<const void *> FRefs;
    std::function<void()> FToggle;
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
