// The layout's commands on the selected items: moving, aligning, turning,
// mirroring, growing, snapping, drawing order and combining shapes. Each
// change records the item's state first and the whole command is one undo
// step.

#include "layout/Layout.h"

#include "layout/BasicShape.h"
#include "layout/LayoutPort.h"
#include "layout/PathJoin.h"
#include "layout/PortedItem.h"
#include "numeric/DrawingOrder.h"
#include "numeric/Errors.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace {

// One undo step for the lifetime of the guard, whatever leaves the scope.
class TUpdateStep {
public:
    explicit TUpdateStep(TLayout &l) : Fl(l) { Fl.BeginUpdate(); }
    ~TUpdateStep() { Fl.EndUpdate(); }
    TUpdateStep(const TUpdateStep &) = delete;
    TUpdateStep &operator=(const TUpdateStep &) = delete;

private:
    TLayout &Fl;
};

// Drops the anchored items and keeps the order of the rest; the list is passed by value, so the
// caller's own is untouched.
std::vector<TlayoutItem *> Unlocked(std::vector<TlayoutItem *> items)
{
    std::erase_if(items, [](const TlayoutItem *i) { return i->Locked; });
    return items;
}

Tvertex BoxCentre(const TPextents &e)
{
    return {(e.Left + e.Right) / 2, (e.top + e.bot) / 2};
}

// Raises an error if an item has at least one port. FlipSelected calls it before opening its undo
// step, so a refused command has changed nothing.
void PortGuard(const std::vector<TlayoutItem *> &items)
{
    for (const TlayoutItem *i : items)
        if (auto *p = dynamic_cast<const TportedItem *>(i); p && p->Count() > 0)
            throw ETrellinError("Operation cannot be applied to items connected to ports.");
}

// The shape becomes a polygon of the world outline, positioned at its centre.
void MakePolygon(TbasicShape &s, const Tpolygon &outline)
{
    s.SetShape(ctPoly);
    // Unturned first: turning back afterwards would turn the new outline.
    s.SetOrientation(0);
    s.Points = outline.Copy();
    // The outline arrives in world coordinates; its centre becomes the position and the points are
    // then relative to it.
    s.pos = s.Points.Centralize();
    s.CalcSize();
    s.Invalidate(true);
}

} // namespace

// Anchored items stay where they are. If nothing else is selected, no undo step is opened and no
// change is reported.
void TLayout::MoveItems(const Tvertex &offset)
{
    const auto items = Unlocked(SelectedItems(false));
    if (items.empty())
        return;
    {
        const TUpdateStep step(*this);
        for (TlayoutItem *i : items) {
            // The state is recorded before the move; recorded afterwards, undo would have the new
            // position to go back to.
            UpdateItem(i);
            i->Setpos(i->pos + offset);
        }
    }
    // The inner scope has closed the undo step by now, so listeners are told of a finished change.
    DoDataChanged();
}

// Aligns to the first anchored item of the selection, or to the box around the whole selection
// when none is anchored. Anchored items serve as reference but are not moved themselves.
void TLayout::AlignItems(TLOalign Almode)
{
    const auto sel = SelectedItems(false);
    if (sel.empty())
        return;
    TPextents ref;
    const auto anchor = std::ranges::find_if(sel, [](const TlayoutItem *i) { return i->Locked; });
    if (anchor != sel.end())
        ref = (*anchor)->GetExtents();
    else
        GetSelectedExtents(ref);
    const Tvertex c = BoxCentre(ref);
    {
        const TUpdateStep step(*this);
        for (TlayoutItem *i : Unlocked(sel)) {
            UpdateItem(i);
            const TPextents e = i->GetExtents();
            Tvertex p = i->pos;
            // Edges are aligned by shifting the position by the gap between the boxes: with the
            // reference's left at 10, an item whose left is 14 and position 20 moves to 16. The
            // two centre modes set the position itself to the reference's centre.
            switch (Almode) {
            case loleft: p.x += ref.Left - e.Left; break;
            case loright: p.x += ref.Right - e.Right; break;
            case loCenter: p.x = c.x; break;
            case loTop: p.y += ref.top - e.top; break;
            case lobottom: p.y += ref.bot - e.bot; break;
            case loMiddle: p.y = c.y; break;
            }
            i->Setpos(p);
            i->Invalidate(false);
        }
    }
    Repaint();
    DoDataChanged();
}

namespace {

// Turns the unanchored items as a group about the centre of the selection's box; anchored items
// still count towards that box.
void RotateAll(TLayout &l, double angle)
{
    const auto sel = l.SelectedItems(false);
    if (sel.empty())
        return;
    TPextents box;
    l.GetSelectedExtents(box);
    // The centre is fixed before the first turn. Taken again inside the loop, it would shift as
    // the boxes change and pull the group apart.
    const Tvertex c = BoxCentre(box);
    {
        const TUpdateStep step(l);
        for (TlayoutItem *i : Unlocked(sel)) {
            l.UpdateItem(i);
            // An item flipped in Y gets the opposite angle: -45 for the command becomes 45 for
            // that item.
            i->DoRotate(i->YFlipped() ? -angle : angle, c);
            i->Invalidate(true);
        }
    }
    l.DoDataChanged();
}

} // namespace

void TLayout::RotateSelected()
{
    // Negative angles turn to the right, in steps of 45 degrees, so two commands make a quarter
    // turn.
    RotateAll(*this, -45);
    Repaint();
}

void TLayout::RotateSelectedLeft()
{
    RotateAll(*this, 45);
    Repaint();
}

// Passes over items already on the layer, ported items and ports. If none is left, no undo step is
// made. Anchoring does not matter here, as nothing moves.
void TLayout::SetLayerOfSelected(Tlayer *layer)
{
    std::vector<TlayoutItem *> items;
    for (TlayoutItem *i : SelectedItems(false))
        if (i->Layer != layer && !dynamic_cast<TportedItem *>(i) && !dynamic_cast<TlayoutPort *>(i))
            items.push_back(i);
    if (items.empty())
        return;
    {
        const TUpdateStep step(*this);
        for (TlayoutItem *i : items) {
            UpdateItem(i);
            i->Layer = layer;
            i->Invalidate(true);
        }
    }
    Repaint();
    DoDataChanged();
}

// Each item's state is inverted on its own, so in a mixed selection the anchored and free items
// change places. Anchored items are left out by commands that filter with Unlocked, and AlignItems
// uses the first one as its reference.
void TLayout::ToggleAnchorSelected()
{
    for (TlayoutItem *i : SelectedItems(false))
        i->Locked = !i->Locked;
    Repaint();
}

void TLayout::MirrorSelected()
{
    FlipSelected(true);
}

// With Axis true the items flip top to bottom, otherwise left to right, about the middle of the
// selection's box. Ported items with ports stop the whole command with an error.
void TLayout::FlipSelected(bool Axis)
{
    const auto sel = SelectedItems(false);
    if (sel.empty())
        return;
    PortGuard(sel);
    TPextents box;
    GetSelectedExtents(box);
    const Tvertex c = BoxCentre(box);
    // A single item flips in place; several also swap sides, so that the group is mirrored as a
    // whole.
    const bool several = sel.size() > 1;
    {
        const TUpdateStep step(*this);
        for (TlayoutItem *i : Unlocked(sel)) {
            UpdateItem(i);
            Tvertex p = i->pos;
            if (Axis) {
                i->SetYFlipped(!i->YFlipped());
                // In a box from 0 to 10, a position at 3 goes to 0 + 10 - 3 = 7. The horizontal
                // case does the same from the centre: 3 + 2 * (5 - 3) = 7.
                p.y = box.top + box.bot - p.y;
            } else {
                i->SetXflipped(!i->Xflipped());
                p.x += 2 * (c.x - p.x);
            }
            if (several)
                i->Setpos(p);
            i->Invalidate(true);
        }
    }
    Repaint();
    DoDataChanged();
}

// Grows the selected unanchored shapes when Operation is 0 and shrinks them otherwise. Avalue is a
// length when Abs is set and a percentage when not: 10 makes a rectangle's width of 50 into 55, or
// 45 when shrinking. Other kinds of item are ignored.
void TLayout::MagnifySelected(double Avalue, int Operation, bool Abs)
{
    std::vector<TbasicShape *> shapes;
    for (TlayoutItem *i : Unlocked(SelectedItems(false)))
        if (auto *s = dynamic_cast<TbasicShape *>(i))
            shapes.push_back(s);
    if (shapes.empty())
        return;
    const bool grow = Operation == 0;
    const double sign = grow ? 1 : -1;
    const double A = Avalue, p = Avalue / 100;
    // A factor when growing, its reciprocal when shrinking.
    const auto by = [grow](double f) { return grow ? f : 1 / f; };
    {
        const TUpdateStep step(*this);
        for (TbasicShape *s : shapes) {
            UpdateItem(s);
            const double w = s->Width(), h = s->Height();
            switch (s->Shape()) {
            case ctRectangle:
            case ctEllipse:
                s->SetWidth(Abs ? w + sign * A : w + sign * w * p);
                s->SetHeight(Abs ? h + sign * A : h + sign * h * p);
                break;
            case ctPoly: {
                if (Abs) {
                    // The length is added to the longer side and both sides scale alike: 40 by 20
                    // with 4 added uses the factor 1.1 and becomes 44 by 22. An outline without
                    // extent is left alone, as the division would fail.
                    const double m = std::max(s->Points.Getwidth(), s->Points.Getheight());
                    if (m > 0)
                        s->Points.Magnify(by(A / m + 1));
                } else {
                    s->Points.Magnify(Tvertex(by(1 + p), by(1 + p)));
                }
                s->CalcSize();
                break;
            }
            case ctpath: {
                // A path scales on each axis separately, so both spans gain the length: 40 by 20
                // with 4 added takes the factors 1.1 and 1.2 and becomes 44 by 24. A straight
                // horizontal path has no height and keeps the factor 1 there. The path's own size
                // changes as well.
                const double pw = s->Points.Getwidth(), ph = s->Points.Getheight();
                if (Abs) {
                    s->SetSize(s->Size() + sign * A);
                    s->Points.Magnify(Tvertex(pw > 0 ? by(A / pw + 1) : 1, ph > 0 ? by(A / ph + 1) : 1));
                } else {
                    s->SetSize(s->Size() + sign * p * s->Size());
                    s->Points.Magnify(Tvertex(by(1 + p), by(1 + p)));
                }
                s->CalcSize();
                break;
            }
            case ctarc:
                s->SetSize(Abs ? s->Size() + sign * A : s->Size() + sign * p * s->Size());
                s->SetWidth(Abs ? w + sign * A : w + sign * w * p);
                s->SetHeight(Abs ? h + sign * A : h + sign * h * p);
                break;
            default:
                break;
            }
            s->Invalidate(true);
        }
    }
    Repaint();
    DoDataChanged();
}

// The points are simplified relative to the shape's position, which stays as it is. Selected items
// that are not basic shapes are passed over.
void TLayout::SimplifyShapes(double Tol, bool Opt, bool Trunc)
{
    {
        const TUpdateStep step(*this);
        for (TlayoutItem *i : SelectedItems(false))
            if (auto *s = dynamic_cast<TbasicShape *>(i)) {
                UpdateItem(s);
                s->Points.Simplify(Tol, Opt, Trunc);
                s->Invalidate(true);
            }
    }
    DoDataChanged();
}

// Lets each selected item snap itself, whatever its kind; Snaptogrid below instead handles shapes
// alone and also snaps their sizes and vertices.
void TLayout::Snapselected()
{
    {
        const TUpdateStep step(*this);
        for (TlayoutItem *i : SelectedItems(false)) {
            UpdateItem(i);
            i->Snaptogrid();
        }
    }
    Repaint();
    DoDataChanged();
}

void TLayout::Snaptogrid()
{
    {
        const TUpdateStep step(*this);
        for (TlayoutItem *i : SelectedItems(false)) {
            auto *s = dynamic_cast<TbasicShape *>(i);
            if (!s)
                continue;
            UpdateItem(s);
            switch (s->Shape()) {
            case ctRectangle:
            case ctEllipse:
                // The sides of a turned shape do not run along the grid, so its size is kept and
                // its corner alone is snapped. For an unturned one the size goes first, because
                // the corner is read from the shape with its new size: on a grid of 1, 4.3 by 1.8
                // becomes 4 by 2.
                if (s->Orientation() == 0) {
                    const Tvertex wh = GridSnapPoint(Tvertex(s->Width(), s->Height()));
                    s->SetWidth(wh.x);
                    s->SetHeight(wh.y);
                    s->Invalidate(true);
                }
                s->SetLeftBot(GridSnapPoint(s->LeftBot()));
                break;
            case ctPoly:
            case ctpath: {
                Tpolygon world = s->Points.Copy();
                // Vertices are snapped in world coordinates, since the position itself may lie off
                // the grid: on a grid of 1, a vertex at 1.9 of a shape at 0.3 lies at 2.2 and goes
                // to 2. The new centre may still be off the grid: corners at 0 and 3 give 1.5.
                for (int k = 0; k < world.Fsize; ++k)
                    world.SetVertex(k, GridSnapPoint(s->pos + world.GetVertex(k)));
                s->pos = world.Centralize();
                s->Points = world;
                s->CalcSize();
                break;
            }
            default:
                break;
            }
            s->Invalidate(true);
        }
    }
    Repaint();
    DoDataChanged();
}

namespace {

// A plain function, because Reorder takes a function pointer and the DrawingOrder templates are
// instantiated for that pointer's type.
bool ItemSelected(const std::unique_ptr<TlayoutItem> &i)
{
    return i->selected();
}

} // namespace

void TLayout::BringFront()
{
    Reorder(DrawingOrder::BringFront<std::unique_ptr<TlayoutItem>, decltype(&ItemSelected)>);
}

void TLayout::SendBack()
{
    Reorder(DrawingOrder::SendBack<std::unique_ptr<TlayoutItem>, decltype(&ItemSelected)>);
}

void TLayout::Bringforwards()
{
    if (Selcount() > 0)
        Reorder(DrawingOrder::Bringforwards<std::unique_ptr<TlayoutItem>, decltype(&ItemSelected)>);
}

void TLayout::Sendbackwards()
{
    if (Selcount() > 0)
        Reorder(DrawingOrder::Sendbackwards<std::unique_ptr<TlayoutItem>, decltype(&ItemSelected)>);
}

// Applies an order function to the item list. The function may move the owning pointers about but
// must not drop any, since the undo record refers to items by plain pointer.
void TLayout::Reorder(void (*order)(std::vector<std::unique_ptr<TlayoutItem>> &, bool (*)(const std::unique_ptr<TlayoutItem> &)))
{
    std::vector<const TlayoutItem *> before = layoutundo::TOrderUndo::OrderOf(FItems);
    order(FItems, ItemSelected);
    // Compares the items by address, place by place, so bringing forward what is already in front
    // leaves no empty undo step.
    if (std::ranges::equal(before, FItems, {}, {}, [](const auto &item) { return item.get(); }))
        return; // nothing moved: no step
    // Unlike UpdateItem, this record is made after the change, as the earlier order was saved
    // above.
    if (!Loading)
        FUndo.Record<layoutundo::TOrderUndo>(*this, std::move(before));
    Repaint();
    DoDataChanged();
}

void TLayout::MergeSelected()
{
    PolyclipOp(GPC_UNION);
}

void TLayout::IntersectSelected()
{
    PolyclipOp(GPC_INT);
}

void TLayout::XorSelected()
{
    PolyclipOp(GPC_XOR);
}

// Joins path b onto path a. On false both are untouched; on true b has been deleted, so the caller
// must not use its pointer again.
bool TLayout::JoinPaths(TbasicShape *a, TbasicShape *b)
{
    if (!a || !b || a->Shape() != ctpath || b->Shape() != ctpath)
        return false;
    // Each path's points are relative to its own position, so both are brought into world
    // coordinates before their ends are compared.
    Tpolygon wa = a->Points.Copy(), wb = b->Points.Copy();
    wa.Translate(a->pos);
    wb.Translate(b->pos);
    const std::optional<Tpolygon> joined = JoinPathPoints(wa, wb);
    if (!joined)
        return false;
    // Called through PolyclipOp, this step opens inside one already open, so BeginUpdate and
    // EndUpdate must nest.
    const TUpdateStep step(*this);
    DeleteItem(b);
    UpdateItem(a);
    const TPextents e = joined->Getextents();
    // The joined path gets a new position and points about it: from (0, 0) to (10, 4) the position
    // is (5, 2) and the ends are (-5, -2) and (5, 2).
    a->pos = BoxCentre(e);
    a->Points = joined->Copy();
    a->Points.Translate(Tvertex(-a->pos.x, -a->pos.y));
    a->CalcSize();
    a->Invalidate(true);
    return true;
}

namespace {

// A new polygon shape of the outline on the layer, selected as the shapes it came from.
std::unique_ptr<TbasicShape> OutlineShape(TLayout *owner, const Tpolygon &outline, Tlayer *layer, bool selected)
{
    auto s = std::make_unique<TbasicShape>(owner, ctPoly);
    s->Layer = layer;
    MakePolygon(*s, outline);
    s->Setselected(selected);
    return s;
}

} // namespace

// Gathers the selected shapes that have an outline, joins paths that meet at their ends, sorts
// what remains by layer and hands each layer with two or more shapes to CombineShapes. The whole
// runs as one undo step.
void TLayout::PolyclipOp(Tgpc_op op)
{
    if (Selcount() < 2)
        return;
    std::vector<TbasicShape *> cand;
    for (TlayoutItem *i : SelectedItems(false))
        if (auto *s = dynamic_cast<TbasicShape *>(i)) {
            // Invalidate comes before Poly is read, and a shape whose Poly is then empty takes no
            // part.
            s->Invalidate(false);
            if (s->Poly.Fsize > 0)
                cand.push_back(s);
        }
    // The count is tested again because the selection may hold texts or holes: one shape and one
    // text pass the first test but not this one.
    if (cand.size() < 2)
        return;
    {
        const TUpdateStep step(*this);
        // Two paths that meet and are merged become one path here. Their layer then has a single
        // shape left, so they stay a path and are not made into a polygon.
        if (op != GPC_DIFF)
            JoinSelectedPaths(cand);
        // Shapes on different layers are never combined: one pass per layer,
        // the layers in the order their first shape is selected.
        std::vector<std::pair<Tlayer *, std::vector<TbasicShape *>>> layers;
        for (TbasicShape *s : cand) {
            auto at = std::ranges::find(layers, s->Layer, &std::pair<Tlayer *, std::vector<TbasicShape *>>::first);
            if (at == layers.end())
                layers.push_back({s->Layer, {s}});
            else
                at->second.push_back(s);
        }
        for (const auto &[layer, shapes] : layers)
            if (shapes.size() >= 2)
                CombineShapes(shapes, op);
    }
    Repaint();
    DoDataChanged();
}

// Joins paths of the same layer whose ends meet and takes the absorbed ones out of cand. The
// earlier path in the selection survives and grows.
void TLayout::JoinSelectedPaths(std::vector<TbasicShape *> &cand)
{
    const auto ends = [](const TbasicShape *s) {
        Tpolygon w = s->Points.Copy();
        w.Translate(s->pos);
        return std::pair{w.First(), w.Last()};
    };
    // Ends count as meeting when they differ by at most 1e-6 on each axis, which absorbs rounding
    // from adding the positions.
    const auto meet = [](const Tvertex &a, const Tvertex &b) {
        return std::fabs(a.x - b.x) <= 1e-6 && std::fabs(a.y - b.y) <= 1e-6;
    };
    std::vector<std::size_t> paths;
    for (std::size_t k = 0; k < cand.size(); ++k)
        if (cand[k]->Shape() == ctpath && cand[k]->Points.Fsize > 0)
            paths.push_back(k);
    // Marks the shapes JoinPaths has deleted. Their pointers stay in cand until the end and must
    // not be followed, so this is tested before a shape is read.
    std::vector<bool> gone(cand.size(), false);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        TbasicShape *a = cand[paths[i]];
        if (gone[paths[i]])
            continue;
        // After a join a's ends have moved: its partners are looked for again.
        for (bool joined = true; joined;) {
            joined = false;
            const auto [af, al] = ends(a);
            // Counts down from the last path to i + 1; the test comes before the decrement, so the
            // unsigned index cannot wrap. With four paths and i at 0, j is 3, 2, 1.
            for (std::size_t j = paths.size(); j-- > i + 1;) {
                TbasicShape *b = cand[paths[j]];
                if (gone[paths[j]] || b->Layer != a->Layer)
                    continue;
                const auto [bf, bl] = ends(b);
                if (!(meet(af, bf) || meet(af, bl) || meet(al, bf) || meet(al, bl)))
                    continue;
                if (JoinPaths(a, b)) {
                    gone[paths[j]] = true;
                    joined = true;
                    break;
                }
            }
        }
    }
    std::vector<TbasicShape *> kept;
    for (std::size_t k = 0; k < cand.size(); ++k)
        if (!gone[k])
            kept.push_back(cand[k]);
    cand = std::move(kept);
}

void TLayout::CombineShapes(const std::vector<TbasicShape *> &shapes, Tgpc_op op)
{
    // One call for the whole layer: a union or an exclusive or of every
    // shape, an intersection or a difference of the first with the others.
    TpolyArray outlines;
    outlines.reserve(shapes.size());
    // Outlines keep the order of the shapes, because the owners returned below are matched to
    // shapes by index.
    for (TbasicShape *s : shapes)
        outlines.push_back(s->GetAbsPoly());
    TpolyArray result;
    std::vector<int> owners;
    if (op == GPC_UNION || op == GPC_XOR) {
        OutlinesBoolean(outlines, {}, op, result, &owners);
    } else {
        const TpolyArray first{outlines.front()};
        const TpolyArray others(outlines.begin() + 1, outlines.end());
        std::vector<int> firstOwner;
        OutlinesBoolean(first, others, op, result, &firstOwner);
        // For an intersection or difference the first shape alone can take an outline of the
        // result; the others stay at -1 and are used up.
        owners.assign(shapes.size(), -1);
        owners.front() = firstOwner.front();
    }
    // A combination whose result is empty leaves the shapes.
    if (result.empty())
        return;
    // Each outline of the result goes to the first shape lying in it; a
    // shape alone in an outline of its own area (a pad that touches no
    // other) stays as it was. Shapes no outline went to are used up, and an
    // outline no shape lies in becomes a shape of its own.
    std::vector<int> taker(result.size(), -1);
    std::vector<int> takers(result.size(), 0);
    // With three pads of which the first two overlap, the owners are 0, 0, 1. Outline 0 then goes
    // to shape 0 with two takers and outline 1 to shape 2 with one, and shape 1 is left over.
    for (std::size_t k = 0; k < shapes.size(); ++k)
        if (const int r = owners[k]; r >= 0) {
            ++takers[std::size_t(r)];
            if (taker[std::size_t(r)] < 0)
                taker[std::size_t(r)] = int(k);
        }
    Tlayer *layer = shapes.front()->Layer;
    std::vector<bool> kept(shapes.size(), false);
    for (std::size_t r = 0; r < result.size(); ++r) {
        const int k = taker[r];
        if (k < 0) {
            AddItem(OutlineShape(this, result[r], layer, true));
            continue;
        }
        kept[std::size_t(k)] = true;
        // Area may carry the sign of the winding, so magnitudes are compared. The tolerance is
        // relative: an area of 200 may differ by 2e-7 and still count as unchanged.
        const double was = std::fabs(outlines[std::size_t(k)].Area()), now = std::fabs(result[r].Area());
        if (takers[r] == 1 && std::fabs(was - now) <= 1e-9 * std::max(was, now))
            continue;
        TbasicShape *a = shapes[std::size_t(k)];
        // The shape is recorded and then reshaped in place, so it keeps its layer and its place in
        // the drawing order.
        UpdateItem(a);
        MakePolygon(*a, result[r]);
    }
    // The used-up shapes go from the end of the item list backwards: each is
    // then found and taken out where the list ends, not searched for from
    // its start.
    std::vector<std::pair<int, TbasicShape *>> doomed;
    for (std::size_t k = 0; k < shapes.size(); ++k)
        if (!kept[k])
            doomed.push_back({-1, shapes[k]});
    if (!doomed.empty()) {
        // The indices are collected after the additions above, which alter the list, and in one
        // pass. They replace the -1 put in as a placeholder.
        std::unordered_map<const TlayoutItem *, int> at;
        for (int i = 0; i < Count(); ++i)
            at[Item(i)] = i;
        for (auto &[index, s] : doomed)
            index = at[s];
        std::ranges::sort(doomed, std::greater<>{}, &std::pair<int, TbasicShape *>::first);
        for (const auto &[index, s] : doomed)
            DeleteItem(s);
    }
}

// Cuts the second selected shape out of the first. Fewer than two items, items that are not
// shapes, or shapes on different layers do nothing; more than two items raise an error before
// anything changes.
void TLayout::SubtractSelected()
{
    const auto sel = SelectedItems(false);
    if (sel.size() < 2)
        return;
    if (sel.size() > 2)
        throw ETrellinError("Operation requires selected object count = 2.");
    auto *a = dynamic_cast<TbasicShape *>(sel[0]);
    auto *b = dynamic_cast<TbasicShape *>(sel[1]);
    if (!a || !b || a->Layer != b->Layer)
        return;
    a->Invalidate(false);
    b->Invalidate(false);
    {
        const TUpdateStep step(*this);
        TpolyArray result;
        PolygonBoolean(a->GetAbsPoly(), b->GetAbsPoly(), GPC_DIFF, result);
        // Nothing is left when the first shape lies wholly inside the second, so the cut is made
        // the other way round: a 4 by 4 square selected before the 10 by 10 one around it leaves
        // an area of 84.
        if (result.empty())
            PolygonBoolean(b->GetAbsPoly(), a->GetAbsPoly(), GPC_DIFF, result);
        // Two equal outlines give an empty result both ways, and both shapes then stay.
        if (!result.empty()) {
            // The layer is read before the shapes are deleted, since the new ones need it.
            Tlayer *layer = a->Layer;
            DeleteItem(a);
            DeleteItem(b);
            // A cut may split a shape into pieces; each outline becomes a selected shape of its
            // own.
            for (const Tpolygon &outline : result)
                AddItem(OutlineShape(this, outline, layer, true));
        }
    }
    Repaint();
    DoDataChanged();
}
