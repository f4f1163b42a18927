/*
 * Both lists are function-local statics, and a paste rebuilds the second from the first without
 * consuming it, so one copy can be pasted repeatedly. The AddCopy overloads append to the copy
 * list and return a pointer the list still owns. BuildPasteList is chosen by the type of the
 * pasting editor and has to run before PasteList is read.
 */
#include "layout/CopyList.h"

#include "layout/BasicShape.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"

TCopiedItems &CopyList()
{
    static TCopiedItems list;
    return list;
}

TCopiedItems &PasteList()
{
    static TCopiedItems list;
    return list;
}

TPolyItem *AddCopy(const TPolyItem &item)
{
    TCopiedItem c;
    c.Poly = item.Clone();
    c.MapName = item.Layer ? item.Layer->MapName() : QString();
    c.Poly->Layer = nullptr;
    CopyList().push_back(std::move(c));
    // The pointer is to the heap object, not the vector element, so it survives later appends but
    // not the removal of its entry.
    return CopyList().back().Poly.get();
}

TlayoutItem *AddCopy(std::unique_ptr<TlayoutItem> item)
{
    TCopiedItem c;
    c.Item = std::move(item);
    CopyList().push_back(std::move(c));
    return CopyList().back().Item.get();
}

namespace {

std::unique_ptr<TPolyItem> ShapeToPoly(TbasicShape &shape, const TGeometryModel &owner)
{
    shape.Invalidate(false);
    auto p = std::make_unique<TPolyItem>();
    p->SetPoints(shape.GetAbsPoly());
    p->CalcSize();
    p->Layer = owner.FindMapLayer(shape.Layer ? shape.Layer->Name : QString());
    p->Shape = gtpoly;
    p->Invalidate();
    return p;
}

std::unique_ptr<TlayoutItem> PolyToShape(const TCopiedItem &c, TLayout &owner)
{
    auto s = std::make_unique<TbasicShape>(&owner, ctPoly);
    // The outline in place, so that the copies keep their offsets from each
    // other; the shape sits at its centre.
    TPolyItem outline = *c.Poly;
    outline.Invalidate();
    s->Points = outline.Poly.Copy();
    s->pos = s->Points.Centralize();
    if (TLayerStack *stack = owner.Layers) {
        // An empty name is not looked up; like a name the stack lacks, it leads to the active
        // layer, then to DefaultLayer.
        s->Layer = c.MapName.isEmpty() ? nullptr : stack->FindLayerEx(c.MapName);
        if (!s->Layer)
            s->Layer = stack->ActiveLayer() ? stack->ActiveLayer() : stack->DefaultLayer;
    }
    s->CalcSize();
    return s;
}

} // namespace

void BuildPasteList(const TGeometryModel &owner)
{
    TCopiedItems &paste = PasteList();
    paste.clear();
    for (const TCopiedItem &c : CopyList()) {
        TCopiedItem e;
        if (c.Poly)
            e.Poly = c.Poly->Clone();
        else if (auto *shape = dynamic_cast<TbasicShape *>(c.Item.get()))
            e.Poly = ShapeToPoly(*shape, owner);
        // Any other item has left Poly null, so the paste list can be shorter than the copy list.
        if (e.Poly)
            paste.push_back(std::move(e));
    }
}

void BuildPasteList(TLayout &owner)
{
    TCopiedItems &paste = PasteList();
    paste.clear();
    for (const TCopiedItem &c : CopyList()) {
        TCopiedItem e;
        e.Item = c.Poly ? PolyToShape(c, owner) : c.Item ? c.Item->Clone() : nullptr;
        if (!e.Item)
            continue;
        // A cloned drill hole, for one, starts with its source's parent, so the owner is set
        // before Invalidate runs.
        e.Item->parent = &owner;
        e.Item->Invalidate(false);
        paste.push_back(std::move(e));
    }
}
