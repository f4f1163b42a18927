/*
 * Undo here rests on before and after states. The move record clones one item, the port record
 * copies the whole port list, and the step classes copy the state when built and compare it when
 * destroyed, recording only if the model is recording and something differs.
 */
#include "layout/GeometryUndo.h"

#include <algorithm>

std::unique_ptr<TPolyItem> TGeomItemKind::Take(TGeometryModel &, TPolyItem *item)
{
    return item->Layer ? item->Layer->Extract(item) : nullptr;
}

void TGeomItemKind::Put(TGeometryModel &m, std::unique_ptr<TPolyItem> item)
{
    // A negative index means the model does not list the item's layer, so the active layer takes
    // the item instead.
    TgeomLayer *l = m.LayerIndex(item->Layer) >= 0 ? item->Layer : m.ActiveLayer();
    if (l)
        l->AddItem(std::move(item));
}

TGeomMoveUndo::TGeomMoveUndo(TPolyItem *item, std::unique_ptr<TPolyItem> before)
    : Fitem(item), FitemOrig(before ? std::move(before) : item->Clone())
{
}

void TGeomMoveUndo::TakeState(const TPolyItem &from)
{
    TgeomLayer *layer = Fitem->Layer;
    const bool selected = Fitem->selected;
    *Fitem = from;
    Fitem->Layer = layer;
    Fitem->selected = selected;
    Fitem->Invalidate();
}

void TGeomMoveUndo::Undo()
{
    // Captured on the first undo only; later undos reuse it.
    if (!FItemRedo)
        FItemRedo = Fitem->Clone();
    TakeState(*FitemOrig);
}

void TGeomMoveUndo::Redo()
{
    if (FItemRedo)
        TakeState(*FItemRedo);
}

std::vector<const TPolyItem *> DrawingOrderOf(const TgeomLayer &l)
{
    return TGeomOrderUndo::OrderOf(l.Items);
}

TOrderStep::~TOrderStep()
{
    // By now the change is done, so the live order is the new one.
    if (Fmodel.Recording() && Changed())
        Fmodel.UndoBuffer->Record<TGeomOrderUndo>(Flayer, std::move(Fbefore));
}

std::vector<TEMport> PortList(const TGeometryModel &m)
{
    std::vector<TEMport> list;
    for (const auto &p : m.Ports)
        list.push_back(*p);
    return list;
}

TGeomPortsUndo::TGeomPortsUndo(TGeometryModel &m, std::vector<TEMport> before)
    : Fmodel(m), Fbefore(std::move(before)), Fafter(PortList(m))
{
}

void TGeomPortsUndo::Undo()
{
    Fmodel.SetPorts(Fbefore);
}

void TGeomPortsUndo::Redo()
{
    Fmodel.SetPorts(Fafter);
}

bool TGeomPortsUndo::RefersTo(const void *Item) const
{
    // Either list counts, since undo restores one and redo the other.
    const auto on = [Item](const TEMport &p) { return p.Polygon == Item; };
    return std::ranges::any_of(Fbefore, on) || std::ranges::any_of(Fafter, on);
}

namespace {

bool SamePorts(const std::vector<TEMport> &a, const std::vector<TEMport> &b)
{
    return std::ranges::equal(a, b, [](const TEMport &p, const TEMport &q) {
        return p.Number == q.Number && p.Impedance == q.Impedance && p.Layer == q.Layer && p.edge == q.edge &&
               p.Polygon == q.Polygon && p.Segment == q.Segment;
    });
}

} // namespace

TPortStep::~TPortStep()
{
    if (Fmodel.Recording() && !SamePorts(Fbefore, PortList(Fmodel)))
        Fmodel.UndoBuffer->Record<TGeomPortsUndo>(Fmodel, std::move(Fbefore));
}
