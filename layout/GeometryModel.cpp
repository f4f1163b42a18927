/*
 * Holds a layout as a stack of layers that own their drawn items, plus ports attached to item
 * edges, and carries out the edits on it. An item stores its outline relative to its upper left
 * corner (Left, Top) with y pointing up; Invalidate turns that into the filled world outline Poly.
 * Ports name their layer by number and their item by raw pointer, so an edit that removes or
 * reorders either has to renumber, detach or delete ports too. Added and deleted items go to the
 * undo buffer while Recording() holds; inserting or deleting a layer clears the history instead.
 * UpdatePortPlaces derives a port's position and length from its edge and has to follow a change
 * of outline.
 */
#include "layout/GeometryModel.h"

#include "layout/GeometryUndo.h"
#include "layout/LayerStack.h"
#include "layout/PixelHits.h"
#include "numeric/PolyUtils.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- TPolyItem

void TPolyItem::SetWidth(double w)
{
    if (FWidth != 0 && w != FWidth)
        FPoints.Scale({w / FWidth, 1});
    FWidth = w;
}

void TPolyItem::SetHeight(double h)
{
    if (FHeight != 0 && h != FHeight)
        FPoints.Scale({1, h / FHeight});
    FHeight = h;
}

// Takes a copy, so later edits to p do not reach the item. Left and Top are not touched: p has to
// be relative to them already.
void TPolyItem::SetPoints(const Tpolygon &p)
{
    FPoints = p.Copy();
    FWidth = FPoints.Getwidth();
    FHeight = FPoints.Getheight();
}

// Places the item by its centre. A 4 by 2 item centred on (10, 5) gets Left 8 and Top 6, since Top
// is the upper edge and y points up.
void TPolyItem::Setpos(const Tvertex &p)
{
    Left = p.x - FWidth / 2;
    Top = p.y + FHeight / 2;
}

Tpolygon TPolyItem::AbsPoly() const
{
    Tpolygon p = FPoints.Copy();
    p.Translate({Left, Top});
    return p;
}

Tvertex TPolyItem::GetAbspoint(int i) const
{
    return FPoints.GetVertex(i) + Tvertex(Left, Top);
}

TPextents TPolyItem::Getextents() const
{
    return AbsPoly().Getextents();
}

// Makes the points relative to their own upper left corner again and moves Left and Top by the
// same amount, so the item stays put in the world. With x from -1 to 3 and Left 10, the points
// become 0 to 4 and Left 9: the world span is 9 to 13 before and after.
void TPolyItem::CalcSize()
{
    if (FPoints.Fsize == 0)
        return;
    const TPextents e = FPoints.Getextents();
    FPoints.Translate({-e.Left, -e.top});
    Left += e.Left;
    Top += e.top;
    FWidth = e.Right - e.Left;
    FHeight = e.top - e.bot;
}

// Rebuilds Poly from the item's fields; it has to run again after a change to size, position or
// points. Rectangle, ellipse and arc are generated from the size and then moved to the centre
// pos(), whereas path and plain polygon come from FPoints and are moved by Left and Top.
void TPolyItem::Invalidate()
{
    switch (Shape) {
    case gtRectangle:
        Poly.Rect(FWidth, FHeight);
        Poly.Rotate(orientation);
        Poly.Translate(pos());
        break;
    case gtEllipse:
        Poly.Ellipse(FWidth, FHeight, 10);
        Poly.Rotate(orientation);
        Poly.Translate(pos());
        break;
    case gtPath:
        Poly.Clear();
        PathToPolygon(FPoints, Pet_flush, pjt_none, Poly, Size);
        Poly.Translate({Left, Top});
        break;
    case gtArc:
        Poly.Arc(FWidth, FHeight, Start, Delta, Size);
        Poly.Translate(pos());
        break;
    default:
        Poly = AbsPoly();
    }
}

// Turns the points about their own middle and, separately, the item's centre about Org.
void TPolyItem::DoRotate(double Ang, const Tvertex &Org)
{
    Tvertex c = pos();
    Tpolygon p = FPoints.Copy();
    const Tvertex mid = p.GetCenter();
    p.Translate(-mid);
    p.Rotate(Ang);
    p.Translate(mid);
    FPoints = p;
    c = RotateVertex(c - Org, Ang) + Org;
    // The size has to be renewed before Setpos, which works from FWidth and FHeight: a quarter
    // turn makes a 4 by 2 item 2 by 4. Setpos then overrides the Left and Top that CalcSize
    // shifted.
    CalcSize();
    Setpos(c);
    Invalidate();
}

// Shoelace formula over the pixel outline, in square pixels; fabs makes the direction of travel
// irrelevant. The corners (0,0), (10,0), (10,10), (0,10) sum to 200 and give 100. Fewer than three
// points give 0. The products are formed as doubles so that large pixel coordinates cannot
// overflow an int.
double TPolyItem::Garea() const
{
    double a = 0;
    for (int k = 0; k < pl.size(); ++k) {
        const QPoint &p = pl[k];
        const QPoint &q = pl[(k + 1) % pl.size()];
        a += double(p.x()) * q.y() - double(q.x()) * p.y();
    }
    return std::fabs(a) / 2;
}

bool TPolyItem::OverItem(int X, int Y) const
{
    if (!pl.isEmpty())
        return PointInPolygon(pl, {X, Y});
    // Without a pixel outline the bounding box decides. A box only one pixel wide or high is
    // widened by a pixel on both sides so that it can still be hit: left and right both 7 accept X
    // from 6 to 8.
    const QRect &b = PixelBox;
    const int tx = b.left() == b.right() ? 1 : 0;
    const int ty = b.top() == b.bottom() ? 1 : 0;
    return X >= b.left() - tx && X <= b.right() + tx && Y >= b.top() - ty && Y <= b.bottom() + ty;
}

// Returns -1 for no grip, 0 to 3 for a box corner in the order of the corners array, and 4 + i for
// vertex i of a polygon. A grip is hit when both distances are at most 2 pixels. Vertices are
// tested first, so they win where a vertex and a corner coincide.
int TPolyItem::Overgrip(int X, int Y) const
{
    if (!selected)
        return -1;
    const auto near = [X, Y](const QPoint &p) { return std::abs(p.x() - X) < 3 && std::abs(p.y() - Y) < 3; };
    if (Shape == gtpoly)
        for (int i = 0; i < pl.size(); ++i)
            if (near(pl[i]))
                return 4 + i;
    int hit = -1;
    const QRect &b = PixelBox;
    const QPoint corners[4] = {b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()};
    // No early exit: on a box so small that several corners are in reach, the last one wins, which
    // is the bottom right if it is among them.
    for (int k = 0; k < 4; ++k)
        if (near(corners[k]))
            hit = k;
    return hit;
}

// Finds the first vertex within 4 pixels in both directions and puts its world position in Act,
// which is left alone when nothing is hit. Pixel point i is taken to belong to stored point i,
// hence the loop stops at the shorter of the two lists.
bool TPolyItem::Oververtex(int X, int Y, Tvertex &Act) const
{
    for (int i = 0; i < pl.size() && i < FPoints.Fsize; ++i)
        if (std::abs(pl[i].x() - X) < 5 && std::abs(pl[i].y() - Y) < 5) {
            Act = GetAbspoint(i);
            return true;
        }
    return false;
}

// Starts at the upper left corner and runs downwards with negative y, the form SetPoints expects
// for an item placed by Left and Top.
Tpolygon CornerBox(double w, double h)
{
    Tpolygon p;
    p.AddVertex(0, 0);
    p.AddVertex(w, 0);
    p.AddVertex(w, -h);
    p.AddVertex(0, -h);
    return p;
}

Tpolygon EllipseOutline(const Tvertex &centre, double w, double h)
{
    Tpolygon round;
    CirclePolygon(centre, 10, round, w / 2, h / 2);
    Tpolygon p;
    // Copies the points in reverse while keeping the same starting point: of four points the order
    // becomes 0, 3, 2, 1. The modulo turns the first k, equal to Fsize, into index 0.
    for (int k = round.Fsize; k > 0; --k)
        p.AddVertex(round.GetVertex(k % round.Fsize));
    return p;
}

std::unique_ptr<TPolyItem> BoxItem(double left, double top, double w, double h)
{
    auto it = std::make_unique<TPolyItem>();
    it->Shape = gtpoly;
    it->SetPoints(CornerBox(w, h));
    it->Left = left;
    it->Top = top;
    return it;
}

// Splits a world outline into relative points and a corner, so that AbsPoly gives the same outline
// back. An outline with x from 5 to 9 is stored as 0 to 4 with Left 5.
std::unique_ptr<TPolyItem> OutlineItem(const Tpolygon &world)
{
    const TPextents e = world.Getextents();
    Tpolygon rel = world.Copy();
    rel.Translate({-e.Left, -e.top});
    auto it = std::make_unique<TPolyItem>();
    it->Shape = gtpoly;
    it->SetPoints(rel);
    it->Left = e.Left;
    it->Top = e.top;
    return it;
}

// ---------------------------------------------------------------- TgeomLayer

TPolyItem *TgeomLayer::Getitem(int index) const
{
    return index >= 0 && index < count() ? Items[std::size_t(index)].get() : nullptr;
}

int TgeomLayer::IndexOf(const TPolyItem *item) const
{
    for (int k = 0; k < count(); ++k)
        if (Items[std::size_t(k)].get() == item)
            return k;
    return -1;
}

// The layer takes ownership. The returned pointer stays valid when Items grows, because the vector
// moves only the owning pointers and not the items.
TPolyItem *TgeomLayer::AddItem(std::unique_ptr<TPolyItem> a)
{
    a->Layer = this;
    Items.push_back(std::move(a));
    return Items.back().get();
}

// Takes the item out without destroying it and passes ownership to the caller; null if the item is
// not on this layer. The item's Layer field keeps its value.
std::unique_ptr<TPolyItem> TgeomLayer::Extract(TPolyItem *a)
{
    const int k = IndexOf(a);
    if (k < 0)
        return nullptr;
    std::unique_ptr<TPolyItem> out = std::move(Items[std::size_t(k)]);
    Items.erase(Items.begin() + k);
    return out;
}

QString TgeomLayer::MapName() const
{
    return Mapping ? Mapping->Name : MappingName;
}

// ---------------------------------------------------------------- TEMport

Tvertex TEMport::AbsPos(const std::array<double, 4> &deembed) const
{
    const double l = deembed[std::size_t(edge)];
    switch (edge) {
    case em_left:
        return Pos + Tvertex(l, 0);
    case em_bot:
        return Pos + Tvertex(0, l);
    case em_right:
        return Pos - Tvertex(l, 0);
    case em_top:
        return Pos - Tvertex(0, l);
    }
    return Pos;
}

double TEMport::Orientation() const
{
    // Indexed by the value of edge, so the order of the angles has to follow the enum.
    static constexpr double angles[4] = {180, 270, 0, 90};
    return angles[edge];
}

// ---------------------------------------------------------------- TGeometryModel

TGeometryModel::TGeometryModel()
{
    AddLayer(QStringLiteral("Layer1"), 0x0000FF, 3);
    AddLayer(QStringLiteral("Layer2"), 0xFF0000, 0.5);
}

TgeomLayer *TGeometryModel::AddLayer(const QString &name, TColor color, double depth)
{
    Layers.push_back(std::make_unique<TgeomLayer>(name, color, depth));
    FActive = LayerCount() - 1;
    return Layers.back().get();
}

// Ports are renumbered because they hold layer numbers: inserting at 1 moves a port from layer 1
// to 2 and leaves one on layer 0. The active layer is remembered as an object and so stays active;
// the new layer becomes active only if there was none.
void TGeometryModel::InsertLayer(int A, const QString &name)
{
    A = std::clamp(A, 0, LayerCount());
    TgeomLayer *active = ActiveLayer();
    ForgetHistory();
    Layers.insert(Layers.begin() + A, std::make_unique<TgeomLayer>(name, 0x0000FF, 1));
    for (auto &p : Ports)
        if (p->Layer >= A)
            ++p->Layer;
    FActive = active ? LayerIndex(active) : A;
    DataChange();
}

void TGeometryModel::DeleteLayer(int A)
{
    TgeomLayer *gone = GetLayer(A);
    if (!gone)
        return;
    ForgetHistory();
    // Its ports would point at a freed layer and freed items: they go with it.
    std::erase_if(Ports, [A](const std::unique_ptr<TEMport> &p) { return p->Layer == A; });
    // Renumbering has to come after the removal above; otherwise a port on A + 1 would become A
    // and be deleted as well.
    for (auto &p : Ports)
        if (p->Layer > A)
            --p->Layer;
    // Read before the erase, while FActive still fits the list. Afterwards gone is only compared,
    // never dereferenced. If the active layer was the deleted one, the layer below takes over, or
    // the new first layer when A was 0.
    TgeomLayer *active = ActiveLayer();
    Layers.erase(Layers.begin() + A);
    if (active == gone)
        FActive = LayerCount() == 0 ? -1 : std::max(0, A - 1);
    else
        FActive = LayerIndex(active);
    DataChange();
}

TgeomLayer *TGeometryModel::GetLayer(int index) const
{
    return index >= 0 && index < LayerCount() ? Layers[std::size_t(index)].get() : nullptr;
}

int TGeometryModel::LayerIndex(const TgeomLayer *l) const
{
    for (int k = 0; k < LayerCount(); ++k)
        if (Layers[std::size_t(k)].get() == l)
            return k;
    return -1;
}

// The new layer waits in FKept, outside the visible stack, until ArrangeLayers is given its
// pointer.
TgeomLayer *TGeometryModel::NewLayer(const QString &name, TColor color, double depth)
{
    FKept.push_back(std::make_unique<TgeomLayer>(name, color, depth));
    return FKept.back().get();
}

// Rebuilds the stack from the present and the kept layers in the given order. Layers not listed
// move to FKept instead of being destroyed, so pointers to them stay valid. With A, B, C and the
// order C, A, a port on C goes from 2 to 0, and one on B, now kept, falls back to 0 too.
void TGeometryModel::ArrangeLayers(const std::vector<TgeomLayer *> &order)
{
    TgeomLayer *active = ActiveLayer();
    // The ports' layers by object, to be numbered again in the new order.
    std::vector<TgeomLayer *> portLayers;
    for (const auto &p : Ports)
        portLayers.push_back(GetLayer(p->Layer));
    std::vector<std::unique_ptr<TgeomLayer>> all = std::move(Layers);
    for (auto &l : FKept)
        all.push_back(std::move(l));
    Layers.clear();
    FKept.clear();
    for (TgeomLayer *want : order)
        for (auto &l : all)
            if (l.get() == want) {
                // Moving leaves an empty pointer behind, so a layer listed twice is placed only
                // once, and the loop below can tell what is left over.
                Layers.push_back(std::move(l));
                break;
            }
    for (auto &l : all)
        if (l)
            FKept.push_back(std::move(l));
    for (std::size_t k = 0; k < Ports.size(); ++k)
        Ports[k]->Layer = std::max(0, LayerIndex(portLayers[k]));
    FActive = LayerIndex(active);
    if (FActive < 0)
        FActive = LayerCount() > 0 ? 0 : -1;
}

QStringList TGeometryModel::LayerNames() const
{
    QStringList out;
    for (const auto &l : Layers)
        out << l->Name;
    return out;
}

void TGeometryModel::SetActivelayer(int index)
{
    if (GetLayer(index))
        FActive = index;
}

// The match is case-sensitive, and of several layers with the same name the last in the stack
// wins.
TgeomLayer *TGeometryModel::FindLayer(const QString &name) const
{
    TgeomLayer *found = nullptr;
    for (const auto &l : Layers)
        if (l->Name == name)
            found = l.get();
    return found;
}

// Falls back to the first layer if no mapping has that name, so the result is null only for a
// model without layers.
TgeomLayer *TGeometryModel::FindMapLayer(const QString &name) const
{
    TgeomLayer *found = nullptr;
    for (const auto &l : Layers)
        if (l->Mapping && l->Mapping->Name == name)
            found = l.get();
    return found ? found : GetLayer(0);
}

// Uses the item's own layer if that is in the stack, otherwise the active one. With neither, the
// item is destroyed and null returned. DataChange is not called here.
TPolyItem *TGeometryModel::AddDrawItem(std::unique_ptr<TPolyItem> item)
{
    TgeomLayer *l = LayerIndex(item->Layer) >= 0 ? item->Layer : ActiveLayer();
    if (!l)
        return nullptr;
    TPolyItem *added = l->AddItem(std::move(item));
    if (Recording())
        UndoBuffer->Record<TGeomAddUndo>(*this, added);
    return added;
}

// The index counts within the active layer. Ports on the item survive without a polygon;
// CheckPorts later attaches them to another edge or drops them.
void TGeometryModel::DeleteItem(int index)
{
    TgeomLayer *l = ActiveLayer();
    if (!l || !l->Getitem(index))
        return;
    DeletePoly(l->Getitem(index), false);
}

void TGeometryModel::RemovePortsOf(const TPolyItem *item, bool AndPorts)
{
    if (AndPorts)
        std::erase_if(Ports, [item](const std::unique_ptr<TEMport> &p) { return p->Polygon == item; });
    else
        for (auto &p : Ports)
            if (p->Polygon == item)
                p->Polygon = nullptr;
}

void TGeometryModel::DeletePoly(TPolyItem *item, bool AndPorts)
{
    {
        // The inner block ends both steps before DataChange, so listeners run after the undo step
        // is closed. The port step is declared second and therefore ends first, within the
        // compound one.
        const TCompoundStep step(*this);
        const TPortStep ports(*this);
        RemovePortsOf(item, AndPorts);
        if (item->Layer)
            Discard(item->Layer->Extract(item));
    }
    DataChange();
}

void TGeometryModel::DeleteMultiItems()
{
    {
        const TCompoundStep step(*this);
        const TPortStep ports(*this);
        std::erase_if(Ports, [](const std::unique_ptr<TEMport> &p) { return p->selected; });
        TgeomLayer *l = ActiveLayer();
        // Runs backwards because Extract closes the gap: going upwards would skip the item after
        // each deleted one. Only the active layer's items are considered, whereas selected ports
        // go whatever their layer.
        if (l)
            for (int k = l->count() - 1; k >= 0; --k)
                if (TPolyItem *it = l->Getitem(k); it->selected) {
                    RemovePortsOf(it, true);
                    Discard(l->Extract(it));
                }
    }
    DataChange();
}

// Final stop for an item taken off its layer: either the undo buffer takes ownership, or the item
// is destroyed on return. In the second case the buffer is told first, while the pointer is still
// valid.
void TGeometryModel::Discard(std::unique_ptr<TPolyItem> item)
{
    if (!item)
        return;
    if (Recording())
        UndoBuffer->Record<TGeomDeleteUndo>(*this, std::move(item));
    else if (UndoBuffer)
        UndoBuffer->ItemFreed(item.get());
}

// Nothing is recorded while loading, nor during an undo, whose own changes would otherwise enter
// the history as new steps.
bool TGeometryModel::Recording() const
{
    return UndoBuffer && !Loading && !UndoBuffer->InUndo();
}

void TGeometryModel::BeginCompound()
{
    if (Recording())
        UndoBuffer->BeginCompound();
}

// Tests the same condition as BeginCompound, so Loading and the undo state must not change between
// the two calls, or the buffer would get one without the other.
void TGeometryModel::EndCompound()
{
    if (Recording())
        UndoBuffer->EndCompound();
}

void TGeometryModel::ForgetHistory()
{
    if (UndoBuffer)
        UndoBuffer->Clear();
}

TPolyItem *TGeometryModel::FindItemX(const QString &s) const
{
    TPolyItem *found = nullptr;
    if (const TgeomLayer *l = ActiveLayer())
        for (const auto &it : l->Items)
            if (it->Name.compare(s, Qt::CaseInsensitive) == 0)
                found = it.get();
    return found;
}

int TGeometryModel::PolyCount() const
{
    int n = 0;
    for (const auto &l : Layers)
        n += l->count();
    return n;
}

// Running number, counted from 1, over the layers up to and including the given one. With 3 items
// on layer 0 and 2 on layer 1, the second item of layer 1 is number 5. An item not found there
// gets the next free number, here 6.
int TGeometryModel::Polyindex(int layer, const TPolyItem *item) const
{
    if (layer < 0)
        return 1;
    int n = 0;
    for (int k = 0; k <= layer && k < LayerCount(); ++k) {
        const TgeomLayer *l = GetLayer(k);
        for (int i = 0; i < l->count(); ++i) {
            ++n;
            if (l->Getitem(i) == item)
                return n;
        }
    }
    return n + 1;
}

int TGeometryModel::Selcount() const
{
    int n = 0;
    if (const TgeomLayer *l = ActiveLayer())
        for (const auto &it : l->Items)
            n += it->selected ? 1 : 0;
    return n;
}

// Items count only on the active layer, ports on all layers; Selectall works on the same set.
int TGeometryModel::Selectcount() const
{
    int n = Selcount();
    for (const auto &p : Ports)
        n += p->selected ? 1 : 0;
    return n;
}

void TGeometryModel::Selectall(bool value)
{
    if (TgeomLayer *l = ActiveLayer())
        for (auto &it : l->Items)
            it->selected = value;
    for (auto &p : Ports)
        p->selected = value;
}

// The history goes first, while the items still exist, and the ports go before the items they
// point at. World size, grid and de-embedding keep their values.
void TGeometryModel::clear()
{
    ForgetHistory();
    Ports.clear();
    Layers.clear();
    FKept.clear();
    FActive = -1;
}

TEMport *TGeometryModel::AddPort(std::unique_ptr<TEMport> port)
{
    TEMport *added = port.get();
    {
        // The port gets its place inside the step, before the step closes.
        const TPortStep step(*this);
        Ports.push_back(std::move(port));
        UpdatePortPlaces();
    }
    DataChange();
    return added;
}

void TGeometryModel::DeletePort(TEMport *port)
{
    {
        const TPortStep step(*this);
        std::erase_if(Ports, [port](const std::unique_ptr<TEMport> &p) { return p.get() == port; });
    }
    DataChange();
}

// Replaces the ports by new objects, so pointers to the former ones are invalid afterwards. It
// neither records an undo step nor calls DataChange.
void TGeometryModel::SetPorts(const std::vector<TEMport> &ports)
{
    Ports.clear();
    for (const TEMport &p : ports)
        Ports.push_back(std::make_unique<TEMport>(p));
    UpdatePortPlaces();
}

TEMport *TGeometryModel::GetPort(int index) const
{
    return index >= 0 && index < PortCount() ? Ports[std::size_t(index)].get() : nullptr;
}

namespace {

// The last segment runs from the last point back to the first. The item must have at least one
// point, or the modulo divides by zero.
Tvertex EdgeMidpoint(const TPolyItem &item, int segment)
{
    const int n = item.PointCount();
    const Tvertex a = item.GetAbspoint(segment);
    const Tvertex b = item.GetAbspoint((segment + 1) % n);
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// p lies on the edge: a vertical edge at p's x with p's y strictly between
// its ends, or a horizontal one at p's y with p's x strictly between.
bool OnEdge(const Tvertex &a, const Tvertex &b, const Tvertex &p)
{
    if (a.x == b.x && p.x == a.x)
        return p.y > std::min(a.y, b.y) && p.y < std::max(a.y, b.y);
    if (a.y == b.y && p.y == a.y)
        return p.x > std::min(a.x, b.x) && p.x < std::max(a.x, b.x);
    return false;
}

} // namespace

// Ports without a polygon look for an edge on their layer whose midpoint is at their position
// within 1e-6; the last match wins, and ports that find none are deleted. The loop runs backwards
// so that erasing does not shift ports still to be visited.
void TGeometryModel::CheckPorts()
{
    for (int k = PortCount() - 1; k >= 0; --k) {
        TEMport *p = GetPort(k);
        if (p->Polygon)
            continue;
        if (const TgeomLayer *l = GetLayer(p->Layer))
            for (const auto &it : l->Items)
                for (int s = 0; s < it->PointCount(); ++s) {
                    const Tvertex m = EdgeMidpoint(*it, s);
                    if (std::fabs(m.x - p->Pos.x) <= 1e-6 && std::fabs(m.y - p->Pos.y) <= 1e-6) {
                        p->Polygon = it.get();
                        p->Segment = s;
                    }
                }
        if (!p->Polygon)
            Ports.erase(Ports.begin() + k);
    }
    UpdatePortPlaces();
}

int TGeometryModel::checkport(TPolyItem *item)
{
    const int n = item->PointCount();
    for (auto &p : Ports) {
        if (p->Polygon != item)
            continue;
        // Edge numbers shift when points are added or removed, so the edge is found again from the
        // port's old position. If no edge contains it, the old number stays. UpdatePortPlaces must
        // wait until after this search, since it overwrites that position.
        for (int s = 0; s < n; ++s)
            if (OnEdge(item->GetAbspoint(s), item->GetAbspoint((s + 1) % n), p->Pos))
                p->Segment = s;
    }
    UpdatePortPlaces();
    return -1;
}

void TGeometryModel::UpdatePortPlaces()
{
    for (auto &p : Ports) {
        const TPolyItem *it = p->Polygon;
        if (!it || it->PointCount() == 0)
            continue;
        // The outline may have lost points since the number was set; clamping keeps it on an
        // existing edge.
        p->Segment = std::clamp(p->Segment, 0, it->PointCount() - 1);
        const Tvertex a = it->GetAbspoint(p->Segment);
        const Tvertex b = it->GetAbspoint((p->Segment + 1) % it->PointCount());
        p->Pos = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        // The length is measured along the port's wall: the edge (0,0) to (0,4) on the left wall
        // gives 4 and position (0,2).
        p->length = (p->edge == em_bot || p->edge == em_top) ? std::fabs(b.x - a.x) : std::fabs(b.y - a.y);
    }
}

// Both ends of the port's edge must lie on its wall, within 1e-9; the world runs from 0 to
// Worldwidth and WorldHeight. A port without a polygon, or whose polygon has no points, counts as
// being on it.
bool TGeometryModel::OnItsWall(const TEMport &port) const
{
    const TPolyItem *it = port.Polygon;
    if (!it || it->PointCount() == 0)
        return true;
    const Tvertex a = it->GetAbspoint(std::clamp(port.Segment, 0, it->PointCount() - 1));
    const Tvertex b = it->GetAbspoint((port.Segment + 1) % it->PointCount());
    const auto at = [](double u, double v, double wall) {
        return std::fabs(u - wall) <= 1e-9 && std::fabs(v - wall) <= 1e-9;
    };
    switch (port.edge) {
    case em_left: return at(a.x, b.x, 0);
    case em_bot: return at(a.y, b.y, 0);
    case em_right: return at(a.x, b.x, Worldwidth);
    case em_top: return at(a.y, b.y, WorldHeight);
    }
    return true;
}

// The area left between the de-embedding planes: a world 20 wide with 2 on the left and 3 on the
// right spans x from 2 to 17.
TPextents TGeometryModel::GetAllExtents() const
{
    TPextents e;
    e.Left = DeembedPlanes[em_left];
    e.bot = DeembedPlanes[em_bot];
    e.Right = Worldwidth - DeembedPlanes[em_right];
    e.top = WorldHeight - DeembedPlanes[em_top];
    return e;
}

Tpolygon TGeometryModel::ClipRect() const
{
    const TPextents e = GetAllExtents();
    Tpolygon p;
    p.AddVertex(e.Left, e.top);
    p.AddVertex(e.Right, e.top);
    p.AddVertex(e.Right, e.bot);
    p.AddVertex(e.Left, e.bot);
    return p;
}

TPextents TGeometryModel::GetSelectedExtents(const TPextents &unchanged) const
{
    TPextents e = unchanged;
    bool first = true;
    if (const TgeomLayer *l = ActiveLayer())
        for (const auto &it : l->Items) {
            if (!it->selected)
                continue;
            // The first selected item replaces the passed extents instead of merging, so these
            // come back only when nothing is selected.
            if (first)
                e = it->Getextents();
            else
                e.Merge(it->Getextents());
            first = false;
        }
    return e;
}

// Clips the items to the area between the planes and returns the pieces centred on the origin. An
// item may yield several pieces or none. The extents in e are those before centring: x from 2 to
// 10 there means pieces from -4 to 4. If nothing remains, e is left as passed in.
TpolyArray TGeometryModel::GetPolyArray(TPextents &e) const
{
    TpolyArray result;
    const Tpolygon clip = ClipRect();
    for (const auto &l : Layers)
        for (const auto &it : l->Items) {
            // A path or an arc hands over its filled outline, not its centre line.
            TPolyItem shape = *it;
            shape.Invalidate();
            TpolyArray pieces;
            PolygonBoolean(shape.Poly, clip, GPC_INT, pieces);
            for (Tpolygon &p : pieces) {
                p.Layer = l->Mapping;
                result.push_back(std::move(p));
            }
        }
    for (std::size_t k = 0; k < result.size(); ++k) {
        const TPextents pe = result[k].Getextents();
        if (k == 0)
            e = pe;
        else
            e.Merge(pe);
    }
    const Tvertex centre((e.Left + e.Right) / 2, (e.top + e.bot) / 2);
    for (Tpolygon &p : result)
        p.Translate(-centre);
    return result;
}

Tvertex TGeometryModel::Snap(const Tvertex &p) const
{
    if (!GridSnap)
        return p;
    // nearbyint rounds halves to even, so 1.25 on a 0.5 grid goes to 1.0.
    return {std::nearbyint(p.x / XGridSize) * XGridSize, std::nearbyint(p.y / YGridSize) * YGridSize};
}

// The flag is set even while loading; only the notification is held back.
void TGeometryModel::DataChange()
{
    DataChanged = true;
    if (!Loading && OnDataChanged)
        OnDataChanged();
}

// Moves the layers and ports over as objects, so the ports' pointers to their items remain valid.
// The old history and kept layers are dropped because they belong to the replaced geometry. The
// undo buffer and the GridSnap switch stay this model's own, and DataChange is left to the caller.
void TGeometryModel::TakeGeometry(TGeometryModel &&from)
{
    ForgetHistory();
    FKept.clear();
    Layers = std::move(from.Layers);
    Ports = std::move(from.Ports);
    FActive = from.FActive;
    Worldwidth = from.Worldwidth;
    WorldHeight = from.WorldHeight;
    XGridSize = from.XGridSize;
    YGridSize = from.YGridSize;
    ViewWidth = from.ViewWidth;
    ViewHeight = from.ViewHeight;
    Hcenter = from.Hcenter;
    Vcenter = from.Vcenter;
    DeembedPlanes = from.DeembedPlanes;
    // Only after its fields have been read, since clear() resets FActive to -1.
    from.clear();
    UpdatePortPlaces();
}
