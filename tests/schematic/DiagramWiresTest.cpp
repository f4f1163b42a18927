/*
 * Exercises the wires of an edited diagram: how they are routed, deleted, split, hit by the
 * pointer, numbered as nets and drawn with the mouse. Each test builds a fresh TWireSheet on which
 * a pixel equals a world unit, so the same numbers serve as pointer positions and as vertices.
 * Edits go through the diagram or its mouse tools, and the tests then compare vertices, end nodes
 * and counts, for some edits again after undo and Redo. The last test makes random edits and holds
 * the indexed hit tests against plain scans of the same diagram.
 */
#include <gtest/gtest.h>

#include "SchematicFixtures.h"

namespace {

// 200 by 100 pixels, a pixel a world unit.
struct TWireSheet : TEditedDiagram {
    // The only pin sits at offset (0, 0), which is why Pin can pass its x and y to PlaceSymbol
    // unchanged.
    std::unique_ptr<TLibItem> pinLib = MakeLibItem("PIN", 2, 2, {{0, 0}});
    std::unique_ptr<TLibItem> res = MakeResistor();
    TWireSheet() { ShowAsPixels(*this, 200, 100); }
    // A one-pin symbol whose pin lies at (x, y).
    TSchNode *Pin(const QString &desig, double x, double y)
    {
        return PlaceSymbol(*this, *pinLib, desig, x, y)->Nodes[0].get();
    }
    std::vector<Tvertex> Vertices(const Tconnection &w) const
    {
        // Fsize bounds the vertices in use, so anything FVertices holds beyond that count stays
        // out of the comparisons.
        return {w.Points.FVertices.begin(), w.Points.FVertices.begin() + w.Points.Fsize};
    }
};

} // namespace

TEST(DiagramWires, RoutingBendsOnceAndDropsCornersInLine)
{
    TWireSheet D;
    TSchNode *j = AddJunction(D, 0, 0);
    TSchNode *p = D.Pin("P1", 10, 5);
    // A new wire has just its two end vertices, so the corner at (10, 0) can only come from
    // OptimizeConnection.
    Tconnection *w = D.Newconnection(j, p);
    D.OptimizeConnection(w);
    EXPECT_EQ(D.Vertices(*w), (std::vector<Tvertex>{{0, 0}, {10, 0}, {10, 5}})) << "leaves the junction across";

    // From a pin the wire leaves downward unless that would run over its symbol.
    TSchNode *a = D.Pin("P2", 40, 40);
    TSchNode *b = D.Pin("P3", 60, 50);
    Tconnection *v = D.Newconnection(a, b);
    D.OptimizeConnection(v);
    // The mirror of the junction's case: x is kept first and y changes, giving the corner (40, 50)
    // and not (60, 40).
    EXPECT_EQ(D.Vertices(*v), (std::vector<Tvertex>{{40, 40}, {40, 50}, {60, 50}}));

    // Already orthogonal: unchanged; a corner in line with both neighbours goes.
    TSchNode *c = D.Pin("P4", 100, 20);
    TSchNode *d = D.Pin("P5", 140, 20);
    Tconnection *u = D.Newconnection(c, d);
    D.OptimizeConnection(u);
    EXPECT_EQ(D.Vertices(*u), (std::vector<Tvertex>{{100, 20}, {140, 20}}));
    // Both points go in at index 1, so the second lands before the first: 100, 110, 120, 140 along
    // the row. Two neighbouring corners in line must both go in a single call.
    u->InsertPoint(1, {120, 20});
    u->InsertPoint(1, {110, 20});
    D.OptimizeConnection(u);
    EXPECT_EQ(D.Vertices(*u), (std::vector<Tvertex>{{100, 20}, {140, 20}}));

    // More vertices: each step that leaves both row and column gets a corner.
    TSchNode *e = D.Pin("P6", 100, 60);
    TSchNode *f = D.Pin("P7", 160, 90);
    Tconnection *t = D.Newconnection(e, f);
    // The wire is now (100, 60), (130, 70), (160, 90). The first step gains the corner (130, 60)
    // and the second (130, 90). That leaves (130, 70) in line between them, so it is dropped and
    // four vertices remain.
    t->InsertPoint(1, {130, 70});
    D.OptimizeConnection(t);
    EXPECT_EQ(D.Vertices(*t), (std::vector<Tvertex>{{100, 60}, {130, 60}, {130, 90}, {160, 90}}));
}

TEST(DiagramWires, DeletingAWireTidiesItsJunction)
{
    struct Case {
        const char *name;
        int wires;      // at the junction before
        int remaining;  // wires left in the diagram after deleting the first
        bool merged;
    };
    const Case cases[] = {{"two: both go", 2, 0, false}, {"three: the other two merge", 3, 1, true},
                          {"four: the junction stays", 4, 3, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TWireSheet D;
        TSchNode *J = AddJunction(D, 50, 50);
        // As y grows downward, these lie below, left, right and above the junction. The wire
        // deleted is the one going down, so with three wires the two left over run straight
        // through (50, 50).
        const Tvertex ends[] = {{50, 90}, {10, 50}, {90, 50}, {50, 10}};
        std::vector<Tconnection *> w;
        std::vector<TSchNode *> pins;
        for (int i = 0; i < c.wires; ++i) {
            pins.push_back(D.Pin(QString("P%1").arg(i), ends[i].x, ends[i].y));
            w.push_back(D.Newconnection(J, pins.back()));
        }
        // Empties the history left by building the sheet, so that undo and Redo below act on the
        // deletion alone.
        D.UndoBuffer().Clear();
        // The result tells whether two wires were merged, not whether anything was deleted: with
        // two wires both go and the answer is still false.
        EXPECT_EQ(D.DeleteConnectionEx(w[0]), c.merged);
        EXPECT_EQ(D.ConnectionCount(), c.remaining);
        // NodeCount covers free junctions and not the pins of symbols, which are still on the
        // sheet when it is 0.
        EXPECT_EQ(D.NodeCount(), c.wires == 4 ? 1 : 0);
        EXPECT_TRUE(WiresAreSound(D));
        if (c.merged) {
            // The first wire left takes the far end of the second.
            EXPECT_EQ(D.GetConnection(0), w[1]);
            // w[1] ran from J to P1 at (10, 50). Its end at J moves on to P2 at (90, 50), its
            // other end stays, and w[2] is the wire that disappears.
            EXPECT_EQ(w[1]->StartNode(), pins[2]);
            EXPECT_EQ(w[1]->EndNode(), pins[1]);
        }
        // One undo brings back the wires and the junction they end on.
        D.undo();
        EXPECT_EQ(D.ConnectionCount(), c.wires);
        EXPECT_EQ(D.NodeCount(), 1);
        // The junction must come back at its old address, since the restored wires and the
        // pointers held here refer to it.
        EXPECT_EQ(D.GetNode(0), J);
        EXPECT_TRUE(WiresAreSound(D));
        D.Redo();
        EXPECT_EQ(D.ConnectionCount(), c.remaining);
        EXPECT_TRUE(WiresAreSound(D));
        // Going back a second time shows that undo and Redo can be repeated, and leaves the
        // restored wires in place for the painting below.
        D.undo();
        EXPECT_TRUE(WiresAreSound(D));
        // Painting walks every wire's nodes: under the sanitizer a dangling one shows.
        TFixedMeasure m;
        TDiagramPainter p(D, m);
        p.PaintCanvas();
    }
    TWireSheet D;
    // A null wire is answered with false.
    EXPECT_FALSE(D.DeleteConnectionEx(nullptr));
}

TEST(DiagramWires, SplittingKeepsEveryVertexAndPutsTheNodeInBoth)
{
    TWireSheet D;
    TSchNode *a = D.Pin("A", 0, 0);
    TSchNode *b = D.Pin("B", 100, 80);
    Tconnection *w = D.Newconnection(a, b);
    // Each point goes in just before the end vertex, so the path reads (0, 0), (50, 0), (50, 40),
    // (100, 40), (100, 80).
    w->InsertPoint(1, {50, 0});
    w->InsertPoint(2, {50, 40});
    w->InsertPoint(3, {100, 40});
    ASSERT_EQ(w->Points.Fsize, 5);
    // Copied now because SplitConnection shortens w in place.
    const std::vector<Tvertex> before = D.Vertices(*w);
    auto j = std::make_unique<TSchNode>(&D);
    // (50, 20) lies on segment 1, from vertex 1 at (50, 0) to vertex 2 at (50, 40); that index is
    // what SplitConnection is given.
    j->SetPos({50, 20});
    // AddNode takes over the junction, so j is empty from here on and only the returned pointer
    // may be used.
    TSchNode *node = D.AddNode(std::move(j));
    D.SplitConnection(w, node, 1);
    ASSERT_EQ(D.ConnectionCount(), 2);
    const Tconnection *w2 = D.GetConnection(1);
    // The old wire keeps the start and the new one, filed after it, takes the rest. The split
    // point is stored in both, so five vertices become 3 + 4.
    EXPECT_EQ(D.Vertices(*w), (std::vector<Tvertex>{before[0], before[1], {50, 20}}));
    EXPECT_EQ(D.Vertices(*w2), (std::vector<Tvertex>{{50, 20}, before[2], before[3], before[4]}));
    EXPECT_EQ(w->EndNode(), node);
    EXPECT_EQ(w2->StartNode(), node);
    EXPECT_EQ(w2->EndNode(), b);
}

TEST(DiagramWires, HitTestsOnNodesAndSegments)
{
    TWireSheet D;
    TSchNode *a = D.Pin("A", 20, 20);
    TSchNode *b = D.Pin("B", 80, 60);
    Tconnection *w = D.Newconnection(a, b);
    D.OptimizeConnection(w); // (20, 20) (20, 60) (80, 60)
    struct Case {
        QPoint at;
        // The index of the segment hit, counted from the start of the wire, or -1 for a miss.
        int segment;
    };
    // The cases pin down the reach of a segment: 2 pixels beside it still hits, as (22, 40) does,
    // while 3 pixels misses, as at (23, 40) and (50, 57).
    const Case cases[] = {{{20, 40}, 0}, {{22, 40}, 0}, {{23, 40}, -1}, {{50, 60}, 1}, {{50, 57}, -1}, {{5, 5}, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(D.OverConnection(*w, c.at.x(), c.at.y()), c.segment) << c.at.x() << "," << c.at.y();

    Tsymbol *item = nullptr;
    TSchNode *node = nullptr;
    // The point is 4 pixels off in x and 4 in y, about 5.7 in a straight line. It still hits, so
    // the limit of 5 holds for each axis by itself.
    EXPECT_TRUE(D.Overnodes(24, 16, item, node, false)) << "within 5 pixels";
    EXPECT_EQ(node, a);
    // The node argument is read as well as written: on the way in it names a pin to leave out of
    // the search.
    node = a;
    EXPECT_FALSE(D.Overnodes(24, 16, item, node, false)) << "the node passed is not found again";
    TSchNode *found = nullptr;
    // Six pixels right of the pin of A, one more than the reach.
    EXPECT_FALSE(D.Overnodes(26, 20, found));
    TSchNode *j = AddJunction(D, 150, 50);
    EXPECT_TRUE(D.Overnodes(153, 47, found));
    EXPECT_EQ(found, j);
}

TEST(DiagramWires, NumberingFloodsANetWithOneNumberAndName)
{
    TWireSheet D;
    TSchNode *J = AddJunction(D, 50, 50);
    TSchNode *p1 = D.Pin("A", 10, 50);
    TSchNode *p2 = D.Pin("B", 90, 50);
    TSchNode *p3 = D.Pin("C", 50, 90);
    // The junction is the end of two of these wires and the start of the third, so the flood has
    // to pass through it whichever way a wire was drawn.
    D.Newconnection(p1, J);
    D.Newconnection(J, p2);
    D.Newconnection(p3, J);
    TSchNode *q = D.Pin("D", 150, 50); // another net
    D.Newconnection(q, D.Pin("E", 190, 50));
    // Must come before any numbering: it sets the wires to -1, the mark of a net without a number,
    // and AssignNodeNumber leaves a net alone once it has one.
    D.InitNodeNumbers();
    EXPECT_EQ(D.AssignNodeNumber(p1, 7, ""), 7);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(D.GetConnection(i)->NodeNo(), 7);
        // With an empty name the net is called n_ and its number; a name that is given, such as
        // OUT below, is used as it stands.
        EXPECT_EQ(D.GetConnection(i)->Name, "n_7");
    }
    EXPECT_EQ(D.GetConnection(3)->NodeNo(), -1);
    EXPECT_EQ(p3->NodeNum, 7);
    // A net already numbered answers its own number.
    EXPECT_EQ(D.AssignNodeNumber(p2, 9, "OUT"), 7);
    EXPECT_EQ(D.AssignNodeNumber(q, 8, "OUT"), 8);
    EXPECT_EQ(D.GetConnection(3)->Name, "OUT");

    // A pin that touches another without a wire takes its net.
    TSchNode *r = D.Pin("F", 90, 50);
    QString name;
    int number = 0;
    D.NodetoNet(r, name, number);
    EXPECT_EQ(number, 7);
    // Still n_7: the name OUT offered through p2 was ignored along with the number 9.
    EXPECT_EQ(name, "n_7");
}

TEST(DiagramWires, DrawingAWireFromPinToPin)
{
    TWireSheet D;
    Tsymbol *r1 = PlaceSymbol(D, *D.res, "R1", 20, 20);
    Tsymbol *r2 = PlaceSymbol(D, *D.res, "R2", 120, 60);
    auto probe = MakeLibItem("CPROBE", 2, 2, {{0, 0}});
    Tsymbol *pr = PlaceSymbol(D, *probe, "X1", 100, 90);
    // This flag is what sets the symbol apart: the click on its pin at (100, 90) below must not
    // finish the wire.
    pr->Isprobe = true;
    const QPoint from = D.NodePixelPos(*r1->Nodes[1]);
    const QPoint to = D.NodePixelPos(*r2->Nodes[0]);
    // The pointer has to hover first, since the cursor is chosen by a move without a button, and
    // the press then follows at the same place.
    D.Tools().MouseMove(Qt::NoButton, Qt::NoModifier, from.x(), from.y());
    ASSERT_EQ(D.Tools().DiagramCursor(), dcWire) << "a pin under the pointer";
    D.Tools().MouseDown(Qt::LeftButton, Qt::NoModifier, from.x(), from.y());
    // Press and release at one point make a click, after which the wire follows the pointer with
    // no button held until a second click ends it.
    D.Tools().MouseUp(Qt::LeftButton, Qt::NoModifier, from.x(), from.y());
    EXPECT_EQ(D.Tools().Fdrawmode, TDiagramTools::dmconnecting) << "releasing on the start pin goes on";
    D.Tools().MouseMove(Qt::NoButton, Qt::NoModifier, 100, 90);
    D.Tools().MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 90);
    D.Tools().MouseUp(Qt::LeftButton, Qt::NoModifier, 100, 90);
    EXPECT_EQ(D.Tools().Fdrawmode, TDiagramTools::dmconnecting) << "a probe's pin does not end a wire";
    // No wire is filed while drawing is still going on; it enters the diagram only with the click
    // on an accepted pin.
    EXPECT_EQ(D.ConnectionCount(), 0);
    D.Tools().MouseMove(Qt::NoButton, Qt::NoModifier, to.x(), to.y());
    D.Tools().MouseDown(Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
    D.Tools().MouseUp(Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
    EXPECT_EQ(D.Tools().Fdrawmode, TDiagramTools::dmnone);
    ASSERT_EQ(D.ConnectionCount(), 1);
    const Tconnection *w = D.GetConnection(0);
    EXPECT_EQ(w->StartNode(), r1->Nodes[1].get());
    EXPECT_EQ(w->EndNode(), r2->Nodes[0].get());
    for (int i = 1; i < w->Points.Fsize; ++i) {
        const Tvertex a = w->Points.GetVertex(i - 1);
        const Tvertex b = w->Points.GetVertex(i);
        EXPECT_TRUE(a.x == b.x || a.y == b.y) << "segment " << i << " runs across or down";
    }

    // A wire released on another wire ends on a new junction that splits it.
    D.Tools().MouseMove(Qt::NoButton, Qt::NoModifier, 20, 22);
    ASSERT_EQ(D.Tools().DiagramCursor(), dcWire);
    D.Tools().MouseDown(Qt::LeftButton, Qt::NoModifier, 20, 22);
    D.Tools().MouseUp(Qt::LeftButton, Qt::NoModifier, 20, 22);
    // The parts stand 40 apart in y, so a wire of level and upright segments needs a corner and
    // vertex 2 exists. The target is the middle of the segment from vertex 1 to vertex 2.
    const Tvertex mid = w->Points.GetVertex(1);
    const QPoint onWire = D.WorldToPixel(mid + (w->Points.GetVertex(2) - mid) / Tvertex(2));
    D.Tools().MouseMove(Qt::NoButton, Qt::NoModifier, onWire.x(), onWire.y());
    D.Tools().MouseDown(Qt::LeftButton, Qt::NoModifier, onWire.x(), onWire.y());
    D.Tools().MouseUp(Qt::LeftButton, Qt::NoModifier, onWire.x(), onWire.y());
    // Splitting turns the one wire into two, and the wire just drawn is the third.
    EXPECT_EQ(D.ConnectionCount(), 3);
    EXPECT_EQ(D.NodeCount(), 1);
    EXPECT_TRUE(WiresAreSound(D));
    D.undo();
    EXPECT_EQ(D.ConnectionCount(), 1) << "the junction, its wire and the split go in one step";
    EXPECT_EQ(D.NodeCount(), 0);
    // The first wire is the same object through split and undo, and its far end is the pin of R2
    // again.
    EXPECT_EQ(D.GetConnection(0), w);
    EXPECT_EQ(w->EndNode(), r2->Nodes[0].get());
}

// The grid behind PinAt and OverConnections answers as a scan of every symbol
// and wire does, whatever moved them since they were filed: parts placed by
// hand (wired to touching pins, splitting wires), wires drawn and routed,
// parts dragged, turned, mirrored, deleted, copied and pasted, steps undone
// and redone. Parts cross the grid's cells and land on each other's pins.
TEST(DiagramWires, HitTestsAgreeWithAScanAfterEveryEdit)
{
    TWireSheet D;
    // The reference for PinAt: the first symbol in the order of Items wins, and probes are passed
    // over. Where two pins coincide, the grid has to pick the same one.
    const auto scanPin = [&D](const QPoint &p) -> TSchNode * {
        for (const auto &item : D.Items())
            if (auto *s = dynamic_cast<Tsymbol *>(item.get()); s && !s->Isprobe)
                if (TSchNode *n = D.Overnode(*s, p.x(), p.y()))
                    return n;
        return nullptr;
    };
    // The reference for OverConnections: the lowest wire index wins, and segment is left at -1
    // when no wire is near.
    const auto scanWire = [&D](const QPoint &p, int &segment) -> Tconnection * {
        for (int i = 0; i < D.ConnectionCount(); ++i)
            if ((segment = D.OverConnection(*D.GetConnection(i), p.x(), p.y())) >= 0)
                return D.GetConnection(i);
        return nullptr;
    };
    // Collected afresh at each call, because deleting, pasting and undoing change which symbols
    // exist and older pointers may be stale.
    const auto symbols = [&D] {
        std::vector<Tsymbol *> list;
        for (const auto &item : D.Items())
            if (auto *s = dynamic_cast<Tsymbol *>(item.get()))
                list.push_back(s);
        return list;
    };
    // Probes sit on both sides of the hit limits, where an index is most likely to differ from a
    // scan. For pins, 5 pixels is the last hit and 6 the first miss. For wires, 2 pixels hits and
    // 3 misses, unless something else lies there.
    const auto check = [&] {
        std::vector<QPoint> probes;
        for (Tsymbol *s : symbols())
            for (const auto &pin : s->Nodes)
                for (const int dx : {-6, -5, 0, 5})
                    for (const int dy : {-5, 0, 6})
                        probes.push_back(D.NodePixelPos(*pin) + QPoint(dx, dy));
        for (int i = 0; i < D.ConnectionCount(); ++i) {
            const Tconnection &w = *D.GetConnection(i);
            for (int k = 0; k < w.Points.Fsize; ++k) {
                const QPoint v = D.WorldToPixel(w.Points.GetVertex(k));
                probes.insert(probes.end(), {v, v + QPoint(2, 0), v + QPoint(0, -3)});
                if (k > 0)
                    probes.push_back((v + D.WorldToPixel(w.Points.GetVertex(k - 1))) / 2 + QPoint(1, 2));
            }
        }
        for (const QPoint &p : probes) {
            SCOPED_TRACE(testing::Message() << "at " << p.x() << "," << p.y());
            EXPECT_EQ(D.PinAt(p, nullptr, true), scanPin(p));
            Tconnection *w = nullptr;
            int segment = -1, scanned = -1;
            const Tconnection *expected = scanWire(p, scanned);
            // w counts only when the call reports a hit, so a miss is compared as null.
            EXPECT_EQ(D.OverConnections(p.x(), p.y(), w, segment) ? w : nullptr, expected);
            if (expected) {
                // The segment is compared on a hit only; after a miss its value is left open.
                EXPECT_EQ(segment, scanned);
            }
        }
    };
    const auto selectOnly = [&D](Tsymbol *s) {
        D.Selectall(false);
        s->SetSelected(true);
    };
    // A fixed seed repeats the same edits on each run with the same library, so a failing step
    // number can be reproduced.
    std::srand(4711);
    for (int step = 0; step < 160; ++step) {
        SCOPED_TRACE(step);
        const std::vector<Tsymbol *> list = symbols();
        Tsymbol *some = list.empty() ? nullptr : list[std::size_t(std::rand()) % list.size()];
        const auto at = [] { return Tvertex(2.0 * (std::rand() % 85), 2.0 * (std::rand() % 45)); };
        // With no symbol on the sheet the kind is forced to 0, placing one, so the branches for
        // the other kinds can use some without a null check.
        const int kind = some ? std::rand() % 9 : 0;
        if (kind <= 1) {
            // Often on another part's pin or on a wire.
            Tvertex p = at();
            // Half the time the new part aims at an existing pin. The 2 taken off y matches a
            // resistor at (20, 20) in the drawing test above, which answers at (20, 22).
            if (some && std::rand() % 2)
                p = TDiagramModel::NodeWorldPos(*some->Nodes[std::size_t(std::rand() % 2)]) - Tvertex(0, 2);
            PlaceSymbol(D, *D.res, "R" + QString::number(step), p.x, p.y, std::rand() % 4);
        } else if (kind == 2) {
            Tsymbol *other = list[std::size_t(std::rand()) % list.size()];
            // other may be the same part as some, and Newconnection may return null, in which case
            // there is nothing to route.
            if (Tconnection *w = D.Newconnection(some->Nodes[0].get(), other->Nodes[1].get()))
                D.OptimizeConnection(w);
        } else if (kind == 3) {
            TFixedMeasure m;
            // Painting comes first because the pixel box Lpl to Lpb is read next, and the press
            // has to land on the part where it stands now.
            TDiagramPainter(D, m).PaintCanvas();
            D.Selectall(false);
            const QPoint c((some->Lpl + some->Lpr) / 2, (some->Lpt + some->Lpb) / 2);
            D.Tools().MouseMove(Qt::NoButton, Qt::NoModifier, c.x(), c.y());
            D.Tools().MouseDown(Qt::LeftButton, Qt::NoModifier, c.x(), c.y());
            const QPoint to = c + QPoint(std::rand() % 81 - 40, std::rand() % 41 - 20);
            D.Tools().MouseMove(Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
            D.Tools().MouseUp(Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
            D.Selectall(false);
        } else if (kind == 4) {
            selectOnly(some);
            if (std::rand() % 2)
                D.RotateSelected();
            else
                D.ReflectSelected();
        } else if (kind == 5) {
            selectOnly(some);
            D.DeleteMultiItems();
        } else if (kind == 6) {
            selectOnly(some);
            D.CopyItems();
            D.Selectall(false);
            D.PasteAll(at());
        } else if (D.UndoBuffer().CanUndo() && std::rand() % 3) {
            // Kinds 7 and 8 undo two times in three while there is a step to take back, and
            // otherwise call Redo, even with nothing to redo.
            D.undo();
        } else {
            D.Redo();
        }
        // Checking after every step ties a stale grid entry to the edit that caused it.
        check();
    }
    EXPECT_TRUE(WiresAreSound(D));
}
