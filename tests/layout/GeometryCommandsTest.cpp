/*
 * Runs the editing commands on selected items (drawing order, merge, subtract, mirror, turn, snap,
 * anchor, delete) and checks the result, its undo and its redo. A test puts named items on the
 * active layer, clears the undo buffer because adding is itself recorded, runs a command through
 * the control and reads the layer back as a string of names, a total area or item places.
 * CanUndo() after one undo then tells whether the command was a single step. World y points up, so
 * an item spans from Top - h to Top.
 */
#include "layout/GeometryCommands.h"
#include "layout/GeometryControl.h"
#include "numeric/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A control's model (its undo buffer set) with named items on the active layer.
struct Geometry {
    TPolyItem *Add(const char *name, double left, double top, double w, double h, bool selected = false)
    {
        TPolyItem *it = m.AddDrawItem(BoxItem(left, top, w, h));
        it->Name = QString::fromLatin1(name);
        it->selected = selected;
        return it;
    }
    // Joins the names from the bottom of the drawing order to the top. An item made by a merge has
    // no name and adds nothing, so Count() is checked beside it.
    QString Order() const
    {
        QString s;
        for (const auto &it : m.ActiveLayer()->Items)
            s += it->Name;
        return s;
    }
    // Sums item by item, so an overlap counts twice: two 2 by 2 squares sharing a unit square give
    // 8, their union 7. The absolute value keeps a negative area from cancelling a positive one.
    double Area() const
    {
        double a = 0;
        for (const auto &it : m.ActiveLayer()->Items)
            a += std::fabs(it->AbsPoly().Area());
        return a;
    }
    int Count() const { return m.ActiveLayer()->count(); }
    TgeometryEdit ctl;
    TGeometryModel &m = ctl.Model;
};

} // namespace

TEST(GeometryCommands, DrawingOrderMovesTheSelectedItemsInOneUndoStep)
{
    // Names run from bottom to top. Two selected items move one after the other, the lower first:
    // sending B and D back in ABCD gives BACD, then DBAC.
    const struct {
        const char *name;
        void (*command)(TGeometryModel &);
        const char *items, *selected, *expected;
    } rows[] = {
        {"send back", SendBack, "ABCD", "BD", "DBAC"},
        {"bring front", BringFront, "ABCD", "AC", "BDAC"},
        {"forwards", Bringforwards, "ABC", "A", "BAC"},
        {"forwards, last", Bringforwards, "ABC", "C", "ABC"},
        {"forwards, none", Bringforwards, "ABC", "", "ABC"},
        {"backwards", Sendbackwards, "ABC", "C", "ACB"},
        {"backwards, two", Sendbackwards, "ABCD", "BD", "BADC"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        Geometry g;
        for (const char *c = r.items; *c; ++c) {
            const char name[2] = {*c, 0};
            g.Add(name, 0, 1, 1, 1, std::strchr(r.selected, *c) != nullptr);
        }
        // The adds above are on the buffer too and would make CanUndo() true in the rows without a
        // change.
        g.ctl.UndoBuffer().Clear();
        g.m.DataChanged = false;
        g.ctl.RunCommand(r.command);
        EXPECT_EQ(g.Order(), QString::fromLatin1(r.expected));
        // A change of order is one step; no change is none.
        const bool changed = std::strcmp(r.items, r.expected) != 0;
        EXPECT_EQ(g.ctl.CanUndo(), changed);
        EXPECT_EQ(g.m.DataChanged, changed);
        // In the rows without a change, undo and redo have nothing to do and must leave the order
        // as it is.
        g.ctl.undo();
        EXPECT_EQ(g.Order(), QString::fromLatin1(r.items));
        EXPECT_FALSE(g.ctl.CanUndo());
        g.ctl.Redo();
        EXPECT_EQ(g.Order(), QString::fromLatin1(r.expected));
        EXPECT_FALSE(g.ctl.CanRedo());
    }
}

TEST(GeometryCommands, OrderStepsUndoInTurnAmongOtherSteps)
{
    // A B C D; D sent back, A deleted, C sent backwards. Undone, A comes back on
    // top (a restored item goes to the end) until the first step's undo puts
    // the whole order back.
    Geometry g;
    for (const char *name : {"A", "B", "C", "D"})
        g.Add(name, 0, 1, 1, 1);
    g.ctl.UndoBuffer().Clear();
    const auto only = [&g](int index) {
        g.m.Selectall(false);
        g.m.ActiveLayer()->Getitem(index)->selected = true;
    };
    only(3);
    g.ctl.RunCommand(SendBack);
    EXPECT_EQ(g.Order(), QStringLiteral("DABC"));
    only(1);
    g.ctl.DeleteMultiItems();
    EXPECT_EQ(g.Order(), QStringLiteral("DBC"));
    only(2);
    g.ctl.RunCommand(Sendbackwards);
    EXPECT_EQ(g.Order(), QStringLiteral("DCB"));
    // The last of these undos has to restore a saved order: merely moving D to the end of DBCA
    // would give BCAD.
    const char *back[] = {"DBC", "DBCA", "ABCD"};
    for (const char *order : back) {
        g.ctl.undo();
        EXPECT_EQ(g.Order(), QString::fromLatin1(order));
    }
    EXPECT_FALSE(g.ctl.CanUndo());
    const char *forth[] = {"DABC", "DBC", "DCB"};
    for (const char *order : forth) {
        g.ctl.Redo();
        EXPECT_EQ(g.Order(), QString::fromLatin1(order));
    }
}

TEST(GeometryCommands, MergingTwoOverlappingSquaresIsOneUndoStep)
{
    Geometry g;
    g.Add("A", 0, 2, 2, 2, true);
    g.Add("B", 1, 3, 2, 2, true);
    g.Add("C", 5, 5, 1, 1);
    g.ctl.UndoBuffer().Clear();
    // A covers 0 to 2 both ways and B 1 to 3, so the union is 4 + 4 - 1 = 7, and C adds 1. The
    // merged item goes after C, at index 1.
    g.ctl.RunCommand(MergeSelected);
    ASSERT_EQ(g.Count(), 2);
    EXPECT_EQ(g.Order(), QStringLiteral("C"));
    EXPECT_NEAR(g.Area(), 7 + 1, 1e-9);
    EXPECT_TRUE(g.m.ActiveLayer()->Getitem(1)->selected);

    g.ctl.undo();
    EXPECT_EQ(g.Order(), QStringLiteral("CBA")) << "put back at the end, drawn on top";
    EXPECT_NEAR(g.Area(), 4 + 4 + 1, 1e-9);
    EXPECT_FALSE(g.ctl.CanUndo());
    g.ctl.Redo();
    EXPECT_EQ(g.Count(), 2);
    EXPECT_NEAR(g.Area(), 8, 1e-9);
}

TEST(GeometryCommands, ABooleanKeepsEveryOutlineWithItsHolesCutIn)
{
    // The subtraction takes B from A. The hole leaves 16 - 4 = 12 in a single item; the cut takes
    // the middle unit out of a 5 by 1 strip and leaves two pieces of area 2.
    const struct {
        const char *name;
        void (*command)(TGeometryModel &);
        double a[4], b[4];
        int items;
        double area;
    } rows[] = {
        {"union of two apart", MergeSelected, {0, 1, 1, 1}, {3, 1, 1, 1}, 2, 2},
        {"a hole subtracted", SubtractSelected, {0, 4, 4, 4}, {1, 3, 2, 2}, 1, 12},
        {"cut in two", SubtractSelected, {0, 1, 5, 1}, {2, 2, 1, 3}, 2, 4},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        Geometry g;
        g.Add("A", r.a[0], r.a[1], r.a[2], r.a[3], true);
        g.Add("B", r.b[0], r.b[1], r.b[2], r.b[3], true);
        g.ctl.UndoBuffer().Clear();
        g.m.DataChanged = false;
        g.ctl.RunCommand(r.command);
        EXPECT_EQ(g.Count(), r.items);
        EXPECT_NEAR(g.Area(), r.area, 1e-9);
        for (const auto &it : g.m.ActiveLayer()->Items)
            EXPECT_EQ(it->Shape, gtpoly);
        g.ctl.undo();
        EXPECT_EQ(g.Order(), QStringLiteral("BA"));
        EXPECT_FALSE(g.ctl.CanUndo()) << "one step";
    }
}

TEST(GeometryCommands, ABooleanNeedsTwoSelectedItems)
{
    Geometry g;
    g.Add("A", 0, 2, 2, 2, true);
    g.Add("B", 1, 3, 2, 2);
    g.ctl.UndoBuffer().Clear();
    // With one item selected, both commands must return without a change and without leaving an
    // empty step on the buffer.
    g.ctl.RunCommand(MergeSelected);
    g.ctl.RunCommand(SubtractSelected);
    EXPECT_EQ(g.Order(), QStringLiteral("AB"));
    EXPECT_FALSE(g.ctl.CanUndo());
}

TEST(GeometryCommands, APortOnAMergedItemMovesToTheNewEdgeAndBackOnUndo)
{
    Geometry g;
    TPolyItem *a = g.Add("A", 0, 2, 2, 2, true); // left edge on the left wall
    g.Add("B", 1, 3, 2, 2, true);
    auto port = std::make_unique<TEMport>();
    port->Polygon = a;
    // Edge 3 runs from the last corner back to the first, here along x = 0 from y = 0 to 2, with
    // its middle at (0, 1).
    port->Segment = 3;
    port->Layer = g.m.Activelayer();
    g.m.AddPort(std::move(port));
    g.m.UpdatePortPlaces();
    g.ctl.UndoBuffer().Clear();

    // The guard keeps mirroring and turning away from items with ports.
    for (auto *command : {Mirrorselected, RotateSelected}) {
        try {
            g.ctl.RunCommand(command);
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            EXPECT_STREQ(e.what(), "Operation cannot be applied to items connected to ports.");
        }
        EXPECT_EQ(a->Left, 0);
        EXPECT_EQ(a->Top, 2);
        EXPECT_FALSE(g.ctl.CanUndo());
    }

    g.ctl.RunCommand(MergeSelected);
    ASSERT_EQ(g.m.PortCount(), 1);
    TPolyItem *merged = g.m.ActiveLayer()->Getitem(0);
    // The port is hung on the new outline, whose left edge still runs from (0, 0) to (0, 2), so
    // its place stays (0, 1).
    EXPECT_EQ(g.m.GetPort(0)->Polygon, merged);
    EXPECT_EQ(g.m.GetPort(0)->Pos.x, 0);
    EXPECT_EQ(g.m.GetPort(0)->Pos.y, 1);
    g.ctl.undo();
    ASSERT_EQ(g.m.PortCount(), 1);
    EXPECT_EQ(g.m.GetPort(0)->Polygon, a);
    EXPECT_EQ(g.m.GetPort(0)->Segment, 3);
    g.ctl.Redo();
    // Undo and redo bring back the same objects, not copies, so pointers taken earlier can be
    // compared.
    EXPECT_EQ(g.m.GetPort(0)->Polygon, merged);
}

TEST(GeometryCommands, TurningPassesOverLockedItems)
{
    Geometry g;
    TPolyItem *locked = g.Add("A", 0, 2, 2, 2, true);
    TPolyItem *free = g.Add("B", 4, 2, 2, 2, true);
    locked->Locked = true;
    g.ctl.UndoBuffer().Clear();
    // The locked item still counts for the centre, as the selection spans x = 0 to 6. The middle
    // of the free square goes clockwise from (5, 1), and its bounding box widens from 2 to 2 *
    // sqrt(2).
    g.ctl.RunCommand(RotateSelected);
    EXPECT_EQ(locked->Left, 0);
    EXPECT_EQ(locked->Width(), 2);
    // The square turned by 45 degrees about the centre (3, 1) of the selection.
    EXPECT_NEAR(free->Width(), 2 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(free->pos().x, 3 + std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(free->pos().y, 1 - std::sqrt(2.0), 1e-9);
    g.ctl.undo();
    EXPECT_EQ(free->Left, 4);
    EXPECT_EQ(free->Width(), 2);
    EXPECT_FALSE(g.ctl.CanUndo());
}

TEST(GeometryCommands, MirrorSnapAndAnchorAreUndoneInOneStep)
{
    Geometry g;
    TPolyItem *a = g.Add("A", 0, 1, 1, 1, true);
    TPolyItem *b = g.Add("B", 2, 4, 1, 1, true);
    g.ctl.UndoBuffer().Clear();

    // The selection spans y = 0 to 4, so A goes from 0..1 to 3..4 and B the other way.
    g.ctl.RunCommand(Mirrorselected); // about y = 2
    EXPECT_EQ(a->Top, 4);
    EXPECT_EQ(b->Top, 1);
    g.ctl.undo();
    EXPECT_EQ(a->Top, 1);
    EXPECT_EQ(b->Top, 4);

    g.ctl.RunCommand(ToggleAnchorSelected);
    EXPECT_TRUE(a->Locked && b->Locked);
    g.ctl.undo();
    EXPECT_FALSE(a->Locked || b->Locked);

    a->Left = 0.3;
    a->Top = 1.2;
    a->SetWidth(0.6);
    b->Left = 2.1;
    b->SetWidth(0.1); // would snap to nothing: one grid step
    g.ctl.UndoBuffer().Clear();
    // On the half-unit grid 0.3 goes to 0.5, 1.2 to 1 and the width 0.6 to 0.5.
    g.ctl.RunCommand(Snapselected);
    EXPECT_EQ(a->Left, 0.5);
    EXPECT_EQ(a->Top, 1);
    EXPECT_EQ(a->Width(), 0.5);
    EXPECT_EQ(a->Height(), 1);
    EXPECT_EQ(b->Left, 2);
    EXPECT_EQ(b->Width(), 0.5);
    g.ctl.undo();
    // Snapping loses the old values, so undo can bring 0.3 back exactly only from a stored state.
    EXPECT_EQ(a->Left, 0.3);
    EXPECT_EQ(a->Width(), 0.6);
    EXPECT_EQ(b->Width(), 0.1);
    EXPECT_FALSE(g.ctl.CanUndo());
}

TEST(GeometryCommands, ADeletedItemComesBackOnTopAndAnAddedOneGoesAgain)
{
    Geometry g;
    g.Add("A", 0, 1, 1, 1, true);
    g.Add("B", 2, 1, 1, 1);
    g.ctl.UndoBuffer().Clear();
    g.ctl.DeleteMultiItems();
    EXPECT_EQ(g.Order(), QStringLiteral("B"));
    g.ctl.undo();
    EXPECT_EQ(g.Order(), QStringLiteral("BA"));
    g.ctl.Redo();
    EXPECT_EQ(g.Order(), QStringLiteral("B"));

    // Adding is recorded too.
    const int before = g.ctl.UndoBuffer().Count();
    g.m.AddDrawItem(BoxItem(5, 5, 1, 1));
    EXPECT_EQ(g.ctl.UndoBuffer().Count(), before + 1);
    g.ctl.undo();
    EXPECT_EQ(g.Order(), QStringLiteral("B"));
}
