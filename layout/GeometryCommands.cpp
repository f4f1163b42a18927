#include "layout/GeometryCommands.h"

#include "layout/GeometryUndo.h"
#include "numeric/DrawingOrder.h"
#include "numeric/Errors.h"
#include "numeric/PolyUtils.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<TPolyItem *> Selected(const TGeometryModel &m)
{
    std::vector<TPolyItem *> sel;
    if (const TgeomLayer *l = m.ActiveLayer())
        for (const auto &it : l->Items)
            if (it->selected)
                sel.push_back(it.get());
    return sel;
}

void PortGuard(const TGeometryModel &m)
{
    for (const auto &p : m.Ports)
        if (p->Polygon && p->Polygon->selected && p->Polygon->Layer == m.ActiveLayer())
            throw ETrellinError("Operation cannot be applied to items connected to ports.");
}

// Changes the items in place, recorded as one undo step.
template <class F> void ChangeItems(TGeometryModel &m, const std::vector<TPolyItem *> &items, F change)
{
    if (items.empty())
        return;
    {
        const TCompoundStep step(m);
        for (TPolyItem *it : items) {
            if (m.Recording())
                m.UndoBuffer->Record<TGeomMoveUndo>(it);
            change(*it);
            it->Invalidate();
        }
    }
    m.DataChange();
}

bool ItemSelected(const std::unique_ptr<TPolyItem> &it)
{
    return it->selected;
}

// A new drawing order of the active layer, one undo step when it changed anything.
void Reorder(TGeometryModel &m, void (*order)(std::vector<std::unique_ptr<TPolyItem>> &, decltype(&ItemSelected)))
{
    TgeomLayer *l = m.ActiveLayer();
    if (!l)
        return;
    const TOrderStep step(m, *l);
    order(l->Items, ItemSelected);
    if (step.Changed())
        m.DataChange();
}

// The grid point of v, from the grid sizes even when snapping is off.
double SnapTo(double v, double grid)
{
    return grid > 0 ? std::nearbyint(v / grid) * grid : v;
}

// Replaces the selected items by the outlines of their union (all of
// them, as the layout editor merges), or of the first minus the second.
void Combine(TGeometryModel &m, Tgpc_op op)
{
    const std::vector<TPolyItem *> sel = Selected(m);
    if (sel.size() < 2)
        return;
    if (op != GPC_UNION && sel.size() > 2)
        throw ETrellinError("Operation requires selected object count = 2.");
    TpolyArray outlines;
    for (TPolyItem *it : sel) {
        it->Invalidate();
        outlines.push_back(it->Poly.Copy());
    }
    TpolyArray result;
    if (op == GPC_UNION)
        OutlinesBoolean(outlines, {}, GPC_UNION, result);
    else
        PolygonBoolean(outlines[0], outlines[1], op, result);
    {
        const TCompoundStep step(m);
        const TPortStep ports(m);
        for (TPolyItem *it : sel)
            m.DeletePoly(it, false);
        for (const Tpolygon &outline : result) {
            auto it = OutlineItem(outline);
            it->Pen = m.Pen;
            it->selected = true;
            it->Invalidate();
            m.AddDrawItem(std::move(it));
        }
        m.CheckPorts();
    }
    m.DataChange();
}

// The item's outline flipped top to bottom about the line y = middle.
void FlipAbout(TPolyItem &it, double middle)
{
    Tvertex c = it.pos();
    c.y = 2 * middle - c.y;
    switch (it.Shape) {
    case gtRectangle:
    case gtEllipse:
        it.orientation = -it.orientation;
        it.Setpos(c);
        return;
    case gtArc:
        it.Start = -(it.Start + it.Delta);
        it.Setpos(c);
        return;
    default:
        break;
    }
    const Tpolygon before = it.AbsPoly();
    Tpolygon world;
    // An outline keeps running the way it ran (a centre line its own way).
    const bool closed = it.Shape != gtPath;
    for (int k = 0; k < before.Fsize; ++k) {
        const Tvertex v = before.GetVertex(closed ? (before.Fsize - k) % before.Fsize : k);
        world.AddVertex(v.x, 2 * middle - v.y);
    }
    const TPextents e = world.Getextents();
    world.Translate({-e.Left, -e.top});
    it.SetPoints(world);
    it.Left = e.Left;
    it.Top = e.top;
}

// Refuses a change of the items that would take a ported edge off its
// wall, as a drag or grip is refused: the change is tried on the items in
// place, unrecorded, and everything is put back before the answer.
template <class F> void WallGuard(TGeometryModel &m, const std::vector<TPolyItem *> &items, F change)
{
    std::vector<std::pair<TPolyItem *, std::unique_ptr<TPolyItem>>> before;
    for (TPolyItem *it : items)
        before.emplace_back(it, it->Clone());
    std::vector<int> segments;
    for (const auto &p : m.Ports)
        segments.push_back(p->Segment);
    const bool loading = m.Loading;
    m.Loading = true; // nothing recorded
    for (TPolyItem *it : items) {
        change(*it);
        it->Invalidate();
    }
    const bool off = std::ranges::any_of(m.Ports, [&](const std::unique_ptr<TEMport> &p) {
        return std::ranges::find(items, p->Polygon) != items.end() && !m.OnItsWall(*p);
    });
    for (auto &[it, was] : before) {
        *it = *was;
        it->Invalidate();
    }
    for (std::size_t k = 0; k < segments.size(); ++k)
        m.Ports[k]->Segment = segments[k];
    m.UpdatePortPlaces();
    m.Loading = loading;
    if (off)
        throw ETrellinError("Operation cannot be applied to items connected to ports.");
}

// The item's box, or a polygon's every vertex, on the grid; its ports follow its edges.
void SnapItem(TGeometryModel &m, TPolyItem &it)
{
    const double gx = m.XGridSize, gy = m.YGridSize;
    const double l = SnapTo(it.Left, gx), t = SnapTo(it.Top, gy);
    // An item narrower than the grid keeps one grid step rather than collapsing.
    double w = SnapTo(it.Left + it.Width(), gx) - l;
    double h = t - SnapTo(it.Top - it.Height(), gy);
    if (w <= 0 && it.Width() > 0)
        w = gx;
    if (h <= 0 && it.Height() > 0)
        h = gy;
    it.Left = l;
    it.Top = t;
    it.SetWidth(w);
    it.SetHeight(h);
    if (it.Shape == gtpoly && m.GridSnap) {
        Tpolygon p = it.Points().Copy();
        for (int k = 0; k < p.Fsize; ++k)
            p.SetVertex(k, m.Snap(p.GetVertex(k)));
        p.Optimise(true);
        it.SetPoints(p);
        it.CalcSize();
    }
    const TPortStep ports(m);
    m.checkport(&it);
}

} // namespace

void BringFront(TGeometryModel &m)
{
    Reorder(m, DrawingOrder::BringFront<std::unique_ptr<TPolyItem>, decltype(&ItemSelected)>);
}

void SendBack(TGeometryModel &m)
{
    Reorder(m, DrawingOrder::SendBack<std::unique_ptr<TPolyItem>, decltype(&ItemSelected)>);
}

void Bringforwards(TGeometryModel &m)
{
    Reorder(m, DrawingOrder::Bringforwards<std::unique_ptr<TPolyItem>, decltype(&ItemSelected)>);
}

void Sendbackwards(TGeometryModel &m)
{
    Reorder(m, DrawingOrder::Sendbackwards<std::unique_ptr<TPolyItem>, decltype(&ItemSelected)>);
}

void Snapselected(TGeometryModel &m)
{
    const std::vector<TPolyItem *> sel = Selected(m);
    const auto snap = [&m](TPolyItem &it) { SnapItem(m, it); };
    WallGuard(m, sel, snap);
    ChangeItems(m, sel, snap);
}

void MergeSelected(TGeometryModel &m)
{
    Combine(m, GPC_UNION);
}

void SubtractSelected(TGeometryModel &m)
{
    Combine(m, GPC_DIFF);
}

void Mirrorselected(TGeometryModel &m)
{
    PortGuard(m);
    const std::vector<TPolyItem *> sel = Selected(m);
    if (sel.empty())
        return;
    const TPextents e = m.GetSelectedExtents({});
    const double middle = (e.top + e.bot) / 2;
    ChangeItems(m, sel, [middle](TPolyItem &it) { FlipAbout(it, middle); });
}

void RotateSelected(TGeometryModel &m)
{
    PortGuard(m);
    std::vector<TPolyItem *> sel = Selected(m);
    if (sel.empty())
        return;
    const TPextents e = m.GetSelectedExtents({});
    const Tvertex centre((e.Left + e.Right) / 2, (e.top + e.bot) / 2);
    std::erase_if(sel, [](const TPolyItem *it) { return it->Locked; });
    ChangeItems(m, sel, [&centre](TPolyItem &it) { it.DoRotate(-45, centre); });
}

void ToggleAnchorSelected(TGeometryModel &m)
{
    ChangeItems(m, Selected(m), [](TPolyItem &it) { it.Locked = !it.Locked; });
}

const TCommandRow<TGeometryModel> GeometryCommands[10] = {
    {"Bring to Front", BringFront, 1},
    {"Send to Back", SendBack, 1},
    {"Bring Forward", Bringforwards, 1},
    {"Send Backward", Sendbackwards, 1},
    {"Snap to Grid", Snapselected, 1},
    {"Merge", MergeSelected, 2},
    {"Subtract", SubtractSelected, 2},
    {"Mirror", Mirrorselected, 1},
    {"Rotate", RotateSelected, 1},
    {"Anchor", ToggleAnchorSelected, 1},
};
