#pragma once
// The geometry editor's undo records, on the shared undo design (ui/Undo.h):
// an item added to or deleted from its layer and a layer's drawing order
// (the list templates), an item
// moved or reshaped in place (before and after states), and the port list.
// Ports are kept as a whole: a merge or subtraction detaches ports from the
// items it deletes and re-attaches them to the new ones, and that must come
// back with the items.

#include "layout/GeometryModel.h"
#include "ui/ListUndo.h"

#include <memory>
#include <vector>

// Items go back to the end of their layer, so a restored item is drawn on top.
struct TGeomItemKind {
    using Model = TGeometryModel;
    using Item = TPolyItem;
    static std::unique_ptr<TPolyItem> Take(TGeometryModel &m, TPolyItem *item);
    static void Put(TGeometryModel &m, std::unique_ptr<TPolyItem> item);
};
using TGeomAddUndo = TAddUndo<TGeomItemKind>;
using TGeomDeleteUndo = TDeleteUndo<TGeomItemKind>;

// The live item takes its state of the record's creation on undo, and the
// state it had when undone on redo; its layer and selection stay.
class TGeomMoveUndo final : public TUndo {
public:
    // Before: the item's state before the change; none: its present state.
    explicit TGeomMoveUndo(TPolyItem *item, std::unique_ptr<TPolyItem> before = nullptr);
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override { return Item == Fitem; }

private:
    void TakeState(const TPolyItem &from);
    TPolyItem *Fitem;
    std::unique_ptr<TPolyItem> FitemOrig;
    std::unique_ptr<TPolyItem> FItemRedo;
};

// The port list before and after a change, by value.
class TGeomPortsUndo final : public TUndo {
public:
    // The list now is the state after; before was taken with PortList.
    TGeomPortsUndo(TGeometryModel &m, std::vector<TEMport> before);
    void Undo() override;
    void Redo() override;
    bool RefersTo(const void *Item) const override;

private:
    TGeometryModel &Fmodel;
    std::vector<TEMport> Fbefore, Fafter;
};

// A layer's drawing order, for the order record (ui/ListUndo.h).
struct TGeomOrderKind {
    using Model = TgeomLayer;
    using Item = TPolyItem;
    static std::vector<std::unique_ptr<TPolyItem>> &List(TgeomLayer &l) { return l.Items; }
};
using TGeomOrderUndo = TOrderUndo<TGeomOrderKind>;

// The layer's items by address, in drawing order.
std::vector<const TPolyItem *> DrawingOrderOf(const TgeomLayer &l);

// Records a change of the layer's drawing order over its life, when there is one.
class TOrderStep {
public:
    TOrderStep(TGeometryModel &m, TgeomLayer &l) : Fmodel(m), Flayer(l), Fbefore(DrawingOrderOf(l)) {}
    ~TOrderStep();
    TOrderStep(const TOrderStep &) = delete;
    TOrderStep &operator=(const TOrderStep &) = delete;
    bool Changed() const { return Fbefore != DrawingOrderOf(Flayer); }

private:
    TGeometryModel &Fmodel;
    TgeomLayer &Flayer;
    std::vector<const TPolyItem *> Fbefore;
};

// The model's ports by value.
std::vector<TEMport> PortList(const TGeometryModel &m);

// Records the port list's change over its life, when there is one.
class TPortStep {
public:
    explicit TPortStep(TGeometryModel &m) : Fmodel(m), Fbefore(PortList(m)) {}
    ~TPortStep();
    TPortStep(const TPortStep &) = delete;
    TPortStep &operator=(const TPortStep &) = delete;

private:
    TGeometryModel &Fmodel;
    std::vector<TEMport> Fbefore;
};

// One undo step for everything recorded over its life.
class TCompoundStep {
public:
    explicit TCompoundStep(TGeometryModel &m) : Fmodel(m) { Fmodel.BeginCompound(); }
    ~TCompoundStep() { Fmodel.EndCompound(); }
    TCompoundStep(const TCompoundStep &) = delete;
    TCompoundStep &operator=(const TCompoundStep &) = delete;

private:
    TGeometryModel &Fmodel;
};
