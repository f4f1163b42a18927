// Wires of a diagram: placing, deleting with junction tidying, splitting,
// routing, the hit tests for nodes and wires, and net numbering.
#include "schematic/DiagramModel.h"

#include "schematic/DiagramUndo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using schem::Tsymbol;

namespace {

// Within k pixels: both distances at most k.
bool Within(const QPoint &a, const QPoint &b, int k)
{
    // The area is a square, not a circle: with k = 5, a point 5 pixels off in both x and y still
    // passes.
    return std::abs(a.x() - b.x()) <= k && std::abs(a.y() - b.y()) <= k;
}

// Strictly inside the segment's box widened by 3 pixels on every side.
bool InSegmentBox(const QPoint &a, const QPoint &b, int x, int y)
{
    // A horizontal segment at y = 10 takes y from 8 to 12. For a slanted segment the whole
    // rectangle between its ends counts, not just the line.
    return x > std::min(a.x(), b.x()) - 3 && x < std::max(a.x(), b.x()) + 3 && y > std::min(a.y(), b.y()) - 3 &&
           y < std::max(a.y(), b.y()) + 3;
}

bool AtEnd(const Tconnection &w, const TSchNode *n) { return w.FStartNode == n || w.FEndNode == n; }

// Quick rejects before the exact pixel tests, which turn every pin and map
// every vertex: a point that is farther than slack (world units) from the
// square that holds every pin of s, or from the box of w, cannot pass them.
// A pin turns and mirrors about the symbol's origin, so its coordinates stay
// within the largest of its own from the origin.
double PinReach(const Tsymbol &s)
{
    double r = 0;
    // Pins at (-20, 0) and (10, 5) give 20, so the square reaches 20 units each way from the
    // origin and holds them in each quarter turn and mirroring. Without pins the reach is 0.
    for (const auto &pin : s.Nodes)
        if (pin)
            r = std::max({r, std::abs(pin->Left()), std::abs(pin->Top())});
    return r;
}

bool FarFromPins(const Tsymbol &s, const Tvertex &q, const Tvertex &slack)
{
    const double r = PinReach(s);
    return std::abs(q.x - s.Xorg) > r + slack.x || std::abs(q.y - s.Yorg) > r + slack.y;
}

// The box of w's vertices and end nodes; false when it has neither.
bool WireBox(const Tconnection &w, TPextents &e)
{
    bool any = false;
    const auto take = [&](const Tvertex &v) {
        if (!any) {
            e.Left = e.Right = v.x;
            e.top = e.bot = v.y;
            any = true;
            return;
        }
        e.Left = std::min(e.Left, v.x);
        e.Right = std::max(e.Right, v.x);
        e.top = std::min(e.top, v.y);
        e.bot = std::max(e.bot, v.y);
    };
    for (int i = 0; i < w.Points.Fsize; ++i)
        take(w.Points.GetVertex(i));
    // The nodes are taken besides the stored vertices because OverConnection draws the end
    // segments to the nodes, which may have moved away from the first and last vertex.
    for (const TSchNode *n : {w.FStartNode, w.FEndNode})
        if (n)
            take(TDiagramModel::NodeWorldPos(*n));
    return any;
}

bool FarFromWire(const Tconnection &w, const Tvertex &q, const Tvertex &slack)
{
    TPextents e;
    // Without a box there is nothing to reject on, so the exact test decides; it turns down wires
    // with fewer than two vertices.
    if (!WireBox(w, e))
        return false;
    return q.x < e.Left - slack.x || q.x > e.Right + slack.x || q.y < e.top - slack.y || q.y > e.bot + slack.y;
}

} // namespace

// Pulls the first and last stored vertex onto the end nodes and leaves the inner ones alone. A
// route with a single vertex follows the start node only.
void TDiagramModel::FollowNodes(Tconnection &w)
{
    if (w.Points.Fsize == 0)
        return;
    if (w.FStartNode)
        w.Points.SetVertex(0, NodeWorldPos(*w.FStartNode));
    if (w.FEndNode && w.Points.Fsize > 1)
        w.Points.SetVertex(w.Points.Fsize - 1, NodeWorldPos(*w.FEndNode));
}

// ---------------------------------------------------------------- the wires by end node

void TDiagramModel::FileWire(Tconnection *w)
{
    FNetEndsCurrent = false;
    // The ends are remembered as filed, so that UnfileWire finds the right lists even after the
    // wire's own fields have changed.
    FWireEnds[w] = {w->FStartNode, w->FEndNode};
    if (w->FStartNode)
        FWiresAt[w->FStartNode].push_back(w);
    // A wire with both ends on one node is listed there once.
    if (w->FEndNode && w->FEndNode != w->FStartNode)
        FWiresAt[w->FEndNode].push_back(w);
}

// Works from the ends stored by FileWire, not from the wire's present ones. A null end has no list
// and is skipped, and emptied lists are removed so that no node stays as a key without wires.
void TDiagramModel::UnfileWire(const Tconnection *w)
{
    FNetEndsCurrent = false;
    const auto filed = FWireEnds.find(w);
    if (filed == FWireEnds.end())
        return;
    for (const TSchNode *n : {filed->second.first, filed->second.second}) {
        const auto at = FWiresAt.find(n);
        if (at == FWiresAt.end())
            continue;
        std::erase(at->second, w);
        if (at->second.empty())
            FWiresAt.erase(at);
    }
    FWireEnds.erase(filed);
}

void TDiagramModel::WireEndsChanged(Tconnection *w)
{
    // A wire that is not filed is left alone, so the call does not bring it into the index.
    if (!FWireEnds.count(w))
        return;
    UnfileWire(w);
    FileWire(w);
    // An invalid grid needs no update, as EnsureHitGrid builds it anew before the next lookup.
    if (FHitGridValid)
        FileWireBox(w);
}

void TDiagramModel::IndexNetEnds(bool unnumber)
{
    // With unnumber set, each wire visited goes back to -1, the mark by which AssignNodeNumber
    // knows a wire it has not reached yet.
    FNetEnds.Build(Fconnections, [unnumber](Tconnection &w) {
        if (unnumber)
            w.SetNodeNo(-1);
    });
    FNetEndsCurrent = true;
}

// ---------------------------------------------------------------- adding and removing

Tconnection *TDiagramModel::Placeconnection(std::unique_ptr<Tconnection> W, const Tvertex &Wxy)
{
    const TGeometryEdit edit(*this);
    return PlaceWire(std::move(W), Wxy, {});
}

TSchNode *TDiagramModel::NodeAt(const QPoint &p, const std::vector<TSchNode *> &preferred, TSchNode *passed) const
{
    // Preferred nodes win in the order given, before other pins and junctions are looked at. The
    // passed node is left out here.
    for (TSchNode *n : preferred)
        if (n != passed && Within(NodePixelPos(*n), p, 5))
            return n;
    // n goes in as the node to pass over and comes out as the hit. Overnodes skips only a passed
    // pin; a passed junction can come back, and PlaceWire then refuses the wire as a loop.
    TSchNode *n = passed;
    return Overnodes(p.x(), p.y(), n) ? n : nullptr;
}

Tconnection *TDiagramModel::PlaceWire(std::unique_ptr<Tconnection> W, const Tvertex &Wxy,
                                      const std::vector<TSchNode *> &preferred)
{
    const TGeometryEdit edit(*this);
    // W is owned here, so a wire that is refused is destroyed on return.
    if (W->Points.Fsize < 2)
        return nullptr;
    // The route must be in world position before its ends are tested against the nodes.
    W->Points.Translate(Wxy);
    // An end is overwritten only on a hit, so a node the caller has already set stays when nothing
    // is found.
    if (TSchNode *start = NodeAt(WorldToPixel(W->Points.First()), preferred, nullptr))
        W->FStartNode = start;
    if (TSchNode *end = NodeAt(WorldToPixel(W->Points.Last()), preferred, W->FStartNode))
        W->FEndNode = end;
    if (W->FStartNode && W->FStartNode == W->FEndNode)
        return nullptr; // both ends on one node: no loop
    // A wire always runs between two nodes: an end that found none gets a
    // junction of its own, which painting and netlisting can rely on.
    auto junction = [this](const Tvertex &at) {
        auto j = std::make_unique<TSchNode>(this);
        j->SetPos(at);
        return AddNode(std::move(j));
    };
    if (!W->FStartNode)
        W->FStartNode = junction(W->Points.First());
    if (!W->FEndNode)
        W->FEndNode = junction(W->Points.Last());
    return Addconnection(std::move(W));
}

std::unique_ptr<Tconnection> TDiagramModel::DeleteConnection(Tconnection *w)
{
    // Whether nullptr means failure depends on the moment: outside a replay it is also the normal
    // result, because the undo record then owns the wire. During a replay the wire goes to the
    // caller.
    std::unique_ptr<Tconnection> taken = TakeConnection(w);
    if (!taken)
        return nullptr;
    // The wire is already out of the list but still alive, held by taken.
    if (onDeleteconnection)
        onDeleteconnection(w);
    if (FUndoBuffer.InUndo())
        return taken;
    FUndoBuffer.Record<TDeleteConnectionUndo>(*this, std::move(taken));
    return nullptr;
}

void TDiagramModel::RemoveJunction(TSchNode *j)
{
    if (std::unique_ptr<TSchNode> n = TakeNode(j)) {
        // The junction goes to its own record of the same step, so that the
        // wires put back by undo find it alive.
        if (!FUndoBuffer.InUndo())
            FUndoBuffer.Record<TDeleteNodeUndo>(*this, std::move(n));
        return;
    }
    // Not a free junction, so it may be a node that lies in the item list.
    const int index = IndexOfItem(j);
    if (index >= 0)
        DeleteItem(index);
}

// Deletes w and tidies one parentless node at its ends, the start node being looked at first. With
// no wire or one left there, the node goes, and that wire too; with two, they become one wire;
// with three or more nothing else changes. The result is true only when two wires were merged.
bool TDiagramModel::DeleteConnectionEx(Tconnection *w)
{
    const TGeometryEdit edit(*this);
    if (!w)
        return false;
    TSchNode *J = nullptr;
    // The junction is picked before the delete, because w may no longer exist afterwards.
    if (w->FStartNode && !w->FStartNode->HasParent())
        J = w->FStartNode;
    else if (w->FEndNode && !w->FEndNode->HasParent())
        J = w->FEndNode;
    BeginCompoundEdit();
    DeleteConnection(w);
    SetDataChanged();
    bool merged = false;
    if (J) {
        int k = 0;
        Tconnection *W1 = nullptr;
        Tconnection *W2 = nullptr;
        // W1 becomes the first wire on J in list order and W2 the last. With one wire both are the
        // same; with two they differ.
        for (const auto &c : Fconnections)
            if (AtEnd(*c, J)) {
                ++k;
                if (!W1)
                    W1 = c.get();
                W2 = c.get();
            }
        if (k < 2) {
            // A junction never stays with a single wire.
            RemoveJunction(J);
            if (k == 1)
                DeleteConnection(W2);
        } else if (k == 2) {
            // The record copies W1 when it is made, so it has to come before the new end and the
            // rerouting below.
            FUndoBuffer.Record<TMoveConnectionUndo>(*this, W1);
            // The far end of W2 takes J's place: W1 from A to J and W2 from J to B become W1 from
            // A to B. The corners of W2 are not carried over.
            TSchNode *other = W2->FStartNode == J ? W2->FEndNode : W2->FStartNode;
            if (W1->FStartNode == J)
                W1->FStartNode = other;
            else
                W1->FEndNode = other;
            // W1 must be filed under its new node, since the index still lists it at J.
            WireEndsChanged(W1);
            RemoveJunction(J);
            DeleteConnection(W2);
            // This moves the end vertex of W1 from J's place to the new node and squares the route
            // again. The record made above covers this as well.
            OptimizeConnection(W1);
            merged = true;
        }
    }
    EndCompoundEdit();
    return merged;
}

void TDiagramModel::SplitConnection(Tconnection *w, TSchNode *node, int segment)
{
    // Segment i joins vertices i and i + 1, so the last valid one is Fsize - 2; a wire with fewer
    // than two vertices has none.
    if (!w || !node || segment < 0 || segment > w->Points.Fsize - 2)
        return;
    // The count and the copy are taken before w is shortened. With 4 vertices and segment 1, w
    // keeps 0 and 1 and ends on the node, while the copy starts on the node and keeps 2 and 3.
    const int n = w->Points.Fsize;
    const Tvertex at = NodeWorldPos(*node);
    std::unique_ptr<Tconnection> w2 = w->Copy();
    // w keeps vertices 0 .. segment + 1, the last one on the node.
    w->Points = w->Points.Slice(0, segment + 2);
    w->Points.SetVertex(segment + 1, at);
    w->FEndNode = node;
    WireEndsChanged(w);
    // The copy keeps segment .. the last one, the first on the node.
    w2->Points = w2->Points.Slice(segment, n - segment);
    w2->Points.SetVertex(0, at);
    // The copy still has the old end node of w, so only its start changes.
    w2->FStartNode = node;
    Addconnection(std::move(w2));
}

// ---------------------------------------------------------------- routing

void TDiagramModel::OptimizeConnection(Tconnection *w)
{
    // Makes the route run in horizontal and vertical steps by adding corners, then drops the
    // needless ones. Alignment is judged in pixels, so vertices that differ in world units but
    // share a pixel column or row count as aligned.
    const TGeometryEdit edit(*this);
    if (!w || w->Points.Fsize < 2 || !w->FStartNode || !w->FEndNode)
        return;
    // The end vertices must lie on the nodes first, since the corners are worked out from the node
    // positions.
    FollowNodes(*w);
    const QPoint S = NodePixelPos(*w->FStartNode);
    const QPoint E = NodePixelPos(*w->FEndNode);
    auto corner = [this](int x, int y) {
        const Tvertex c = PixelToWorld(x, y);
        return SnapPair(c.x, c.y);
    };
    if (w->Points.Fsize == 2) {
        if (S.x() != E.x() && S.y() != E.y()) {
            // Leave the start horizontally, unless that runs over the start symbol.
            const Tsymbol *s = w->FStartNode->Iparent;
            // The point tested is the corner of the vertical-first route. With S at (10, 10) and E
            // at (50, 40), a start without a symbol, or (10, 40) lying over the symbol, gives the
            // corner (50, 10); otherwise the wire leaves vertically through (10, 40).
            if (!s || s->OverItem(S.x(), E.y()))
                w->InsertPoint(1, corner(E.x(), S.y()));
            else
                w->InsertPoint(1, corner(S.x(), E.y()));
        }
    } else {
        QPoint p = S;
        QPoint v = S;
        int i = 1;
        for (; i < w->Points.Fsize - 1; ++i) {
            v = WorldToPixel(w->Points.GetVertex(i));
            if (p.x() != v.x() && p.y() != v.y()) {
                // From p at (0, 0) to a vertex at (30, 20) the corner (30, 0) goes in at i, which
                // pushes the vertex to i + 1. The next pass meets it there.
                w->InsertPoint(i, corner(v.x(), p.y()));
                // The corner is kept as a pixel before snapping, so the vertex shares its x in the
                // next pass and gets no second corner.
                v = QPoint(v.x(), p.y());
            }
            p = v;
        }
        // i is now the index of the last vertex, so the corner lands just before it. A last inner
        // vertex at (30, 20) and E at (50, 60) give (30, 60).
        if (E.x() != v.x() && E.y() != v.y())
            w->InsertPoint(i, corner(v.x(), E.y()));
    }
    // Corners in line with both neighbours go.
    for (int j = w->Points.Fsize - 2; j >= 1; --j) {
        const QPoint a = WorldToPixel(w->Points.GetVertex(j - 1));
        const QPoint c = WorldToPixel(w->Points.GetVertex(j));
        const QPoint b = WorldToPixel(w->Points.GetVertex(j + 1));
        if ((a.x() == c.x() && c.x() == b.x()) || (a.y() == c.y() && c.y() == b.y()))
            w->DeletePoint(j);
    }
}

void TDiagramModel::OptimizeConnections(const TSchNode *n)
{
    const TGeometryEdit edit(*this);
    // Rerouting changes vertices but adds and removes no wires, so the list can be walked
    // meanwhile.
    for (const auto &w : Fconnections)
        if (AtEnd(*w, n))
            OptimizeConnection(w.get());
}

// ---------------------------------------------------------------- hit tests

TSchNode *TDiagramModel::Overnode(const Tsymbol &a, int x, int y) const
{
    // The first pin in the symbol's own order wins when several are in reach; empty pin slots are
    // skipped.
    for (const auto &pin : a.Nodes)
        if (pin && Within(NodePixelPos(*pin), QPoint(x, y), 5))
            return pin.get();
    return nullptr;
}

bool TDiagramModel::Overnodes(int x, int y, Tsymbol *&Item, TSchNode *&Node, bool noprobes) const
{
    const TSchNode *passed = Node;
    for (const auto &item : FItems) {
        auto *s = dynamic_cast<Tsymbol *>(item.get());
        if (!s || (noprobes && s->Isprobe))
            continue;
        // Both outputs are written for each symbol tried, so after a false result they do not
        // describe a hit.
        Item = s;
        Node = Overnode(*s, x, y);
        if (Node && Node != passed)
            return true;
    }
    return false;
}

bool TDiagramModel::Overnodes(int x, int y, TSchNode *&Node) const
{
    Tsymbol *item = nullptr;
    // Works on a copy, so that Node keeps the caller's value when nothing is hit.
    TSchNode *n = Node;
    if (Overnodes(x, y, item, n, false)) {
        Node = n;
        return true;
    }
    // Junctions come after the pins, so a pin on the same spot wins. The node passed in is not
    // left out here.
    for (const auto &j : Fnodes)
        if (Within(WorldToPixel(j->GetPos()), QPoint(x, y), 5)) {
            Node = j.get();
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- the hit grids

void TDiagramModel::FileSymbolPins(Tsymbol *s) const
{
    // This is the same square that FarFromPins uses, so the grid offers each symbol that test
    // would let through.
    const double r = PinReach(*s);
    FPinGrid.File(s, s->Xorg - r, s->Yorg - r, s->Xorg + r, s->Yorg + r);
}

void TDiagramModel::FileWireBox(Tconnection *w) const
{
    TPextents e;
    if (WireBox(*w, e))
        FWireGrid.File(w, e.Left, e.top, e.Right, e.bot);
    else
        FWireGrid.Unfile(w); // no vertex, no node: nothing to hit
}

// Builds both grids on first use and does nothing while they are valid. They are emptied first, so
// no pointer to an object that has left the lists survives the rebuild.
void TDiagramModel::EnsureHitGrid() const
{
    if (FHitGridValid)
        return;
    FPinGrid.Clear();
    FWireGrid.Clear();
    for (const auto &item : FItems)
        if (auto *s = dynamic_cast<Tsymbol *>(item.get()))
            FileSymbolPins(s);
    for (const auto &w : Fconnections)
        FileWireBox(w.get());
    FHitGridValid = true;
}

namespace {

// Of the objects that passed a hit test, the first in list order, as a scan
// of the list finds it; nullptr when none passed.
template <typename T, typename U> T *FirstInList(const std::vector<std::unique_ptr<U>> &list, const std::vector<T *> &hits)
{
    // With one hit or none the order cannot matter, so the walk through the list is saved.
    if (hits.size() <= 1)
        return hits.empty() ? nullptr : hits.front();
    for (const auto &x : list)
        for (T *h : hits)
            if (h == x.get())
                return h;
    return nullptr;
}

} // namespace

TSchNode *TDiagramModel::PinAt(const QPoint &p, const Tsymbol *skip, bool noprobes) const
{
    // Within 5 pixels after rounding: less than 6 before it.
    const Tvertex q = PixelToWorld(p.x(), p.y());
    const Tvertex slack = PixelSizeToWorld(6, 6);
    const auto pinOf = [&](const Tsymbol *s) -> TSchNode * {
        // A null symbol is accepted because FirstInList gives one when nothing was hit.
        if (!s || s == skip || (noprobes && s->Isprobe) || FarFromPins(*s, q, slack))
            return nullptr;
        return Overnode(*s, p.x(), p.y());
    };
    EnsureHitGrid();
    const double sx = std::abs(slack.x), sy = std::abs(slack.y);
    std::vector<Tsymbol *> hits;
    // When Visit returns true its hits are final, even if there are none. False means that the
    // grid did not answer, and the scan below finds the same pin in list order.
    if (FPinGrid.Visit(q.x - sx, q.y - sy, q.x + sx, q.y + sy, [&](Tsymbol *s) {
            if (pinOf(s))
                hits.push_back(s);
        }))
        return pinOf(FirstInList(FItems, hits));
    // Zoomed out too far for the grid to help: every symbol.
    for (const auto &item : FItems) {
        const auto *s = dynamic_cast<const Tsymbol *>(item.get());
        if (!s || s == skip || (noprobes && s->Isprobe) || FarFromPins(*s, q, slack))
            continue;
        if (TSchNode *n = Overnode(*s, p.x(), p.y()))
            return n;
    }
    return nullptr;
}

TSchNode *TDiagramModel::OverFloatingNode(int x, int y) const
{
    // Each junction judges by its own OverItem here, not by the 5 pixel square used for placing
    // wires.
    for (const auto &j : Fnodes)
        if (j->OverItem(x, y))
            return j.get();
    return nullptr;
}

// Gives the index of the first segment hit, or -1. With 4 vertices the loop tests segments 0 and 1
// and the last line tests 2; with 2 vertices only the last line runs. Where boxes overlap near a
// corner, the lower index wins.
int TDiagramModel::OverConnection(const Tconnection &W, int x, int y) const
{
    const int n = W.Points.Fsize;
    if (n < 2)
        return -1;
    // The ends are taken from the nodes where there are any, so the test follows a node that has
    // moved even if the stored vertex has not.
    QPoint prev = W.FStartNode ? NodePixelPos(*W.FStartNode) : WorldToPixel(W.Points.First());
    for (int i = 1; i < n - 1; ++i) {
        const QPoint v = WorldToPixel(W.Points.GetVertex(i));
        if (InSegmentBox(prev, v, x, y))
            return i - 1;
        prev = v;
    }
    const QPoint e = W.FEndNode ? NodePixelPos(*W.FEndNode) : WorldToPixel(W.Points.Last());
    return InSegmentBox(prev, e, x, y) ? n - 2 : -1;
}

bool TDiagramModel::OverConnections(int x, int y, Tconnection *&w, int &segment) const
{
    // Within 3 pixels of a segment's box after rounding: less than 4 before it.
    const Tvertex q = PixelToWorld(x, y);
    const Tvertex slack = PixelSizeToWorld(4, 4);
    EnsureHitGrid();
    const double sx = std::abs(slack.x), sy = std::abs(slack.y);
    std::vector<Tconnection *> hits;
    if (FWireGrid.Visit(q.x - sx, q.y - sy, q.x + sx, q.y + sy, [&](Tconnection *c) {
            if (!FarFromWire(*c, q, slack) && OverConnection(*c, x, y) >= 0)
                hits.push_back(c);
        })) {
        // w becomes nullptr on a miss here, while the scan below leaves it as it was, so callers
        // must go by the return value.
        w = FirstInList(Fconnections, hits);
        if (!w)
            return false;
        // The hits hold wires only, so the segment is worked out once more for the chosen one.
        segment = OverConnection(*w, x, y);
        return true;
    }
    for (const auto &c : Fconnections) {
        if (FarFromWire(*c, q, slack))
            continue;
        const int s = OverConnection(*c, x, y);
        if (s >= 0) {
            w = c.get();
            segment = s;
            return true;
        }
    }
    return false;
}

Tconnection *TDiagramModel::OverConnection(int x, int y) const
{
    Tconnection *w = nullptr;
    int segment = -1;
    return OverConnections(x, y, w, segment) ? w : nullptr;
}

bool TDiagramModel::OverConnectionControlPoint(int x, int y, int &Item, int &node) const
{
    bool found = false;
    for (int i = 0; i < ConnectionCount(); ++i) {
        const Tconnection &w = *Fconnections[std::size_t(i)];
        if (!w.selected)
            continue;
        // Only inner vertices can be grabbed; the ends belong to the nodes.
        for (int k = 1; k < w.Points.Fsize - 1; ++k) {
            const QPoint v = WorldToPixel(w.Points.GetVertex(k));
            // At most 2 pixels off in each direction. The search goes on after a match, so the
            // last vertex found wins, unlike in the other hit tests.
            if (std::abs(v.x() - x) < 3 && std::abs(v.y() - y) < 3) {
                Item = i;
                node = k;
                found = true;
            }
        }
    }
    return found;
}

bool TDiagramModel::OverConnText(int X, int Y, int &Connection) const
{
    for (int i = 0; i < ConnectionCount(); ++i) {
        const Tconnection &w = *Fconnections[std::size_t(i)];
        // The edges of the text box count as inside, and a wire without a name has no text to hit.
        if (!w.Name.isEmpty() && X >= w.TxtlpL && X <= w.TxtlpR && Y >= w.TxtlpT && Y <= w.TxtlpB) {
            Connection = i;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- net numbering

void TDiagramModel::InitNodeNumbers()
{
    // Filed in list order, the order in which the numbering meets them.
    IndexNetEnds(true);
}

// Spreads a number and a name over a whole net by going from node to wire to far node. With value
// 3 and no name, the first wire becomes "n_3", and the recursion passes 3 and "n_3" on. The result
// differs from value when the last wire met already had another number. A node without wires keeps
// its name and number, and value comes back.
int TDiagramModel::AssignNodeNumber(TSchNode *node, int value, const QString &DefName)
{
    // The index is rebuilt without clearing the numbers, as a numbering may be under way.
    if (!FNetEndsCurrent)
        IndexNetEnds(false);
    int result = value;
    for (int e = FNetEnds.First(node); e >= 0; e = FNetEnds.Next(e)) {
        Tconnection *w = FNetEnds.Wire(e);
        if (!AtEnd(*w, node))
            continue;
        if (w->NodeNo() == -1) {
            // The wire is numbered before the recursion, so a ring of wires stops when it comes
            // back to it.
            w->SetNodeNo(value);
            w->Name = DefName.isEmpty() ? "n_" + QString::number(value) : DefName;
            node->Name = w->Name;
            node->NodeNum = w->NodeNo();
            TSchNode *other = w->FStartNode == node ? w->FEndNode : w->FStartNode;
            if (other)
                AssignNodeNumber(other, w->NodeNo(), w->Name);
            result = value;
        } else {
            // A wire numbered earlier hands its net to the node and is not followed again.
            node->Name = w->Name;
            node->NodeNum = w->NodeNo();
            result = w->NodeNo();
        }
    }
    return result;
}

// Finds the net at a node by position, reading what the last numbering left on the nodes. Without
// a hit N stays empty and NodeNo stays -1.
void TDiagramModel::NodetoNet(TSchNode *Node, QString &N, int &NodeNo) const
{
    N.clear();
    NodeNo = -1;
    const QPoint p = NodePixelPos(*Node);
    TSchNode *found = Node;
    // Node is passed in so that it does not find itself. A hit with the same parent is not used,
    // and the search goes on with the wires.
    if (Overnodes(p.x(), p.y(), found) && found && found->Iparent != Node->Iparent) {
        N = found->Name;
        NodeNo = found->NodeNum;
        return;
    }
    if (const Tconnection *w = OverConnection(p.x(), p.y()); w && w->FStartNode) {
        // Numbering gives both ends of a wire the same net, so the start node speaks for the wire.
        N = w->FStartNode->Name;
        NodeNo = w->FStartNode->NodeNum;
    }
}
