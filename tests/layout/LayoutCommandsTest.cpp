// The layout's commands on the selection: aligning, turning, mirroring,
// growing, drawing order and boolean combinations, each one undo step.

#include "layout/BasicShape.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/PortedItem.h"
#include "numeric/Errors.h"

#include <gtest/gtest.h>

namespace {

struct TCmdFixture {
    TCmdFixture()
    {
        stack.ClearEx();
        layout.Layers = &stack;
        layout.SetCanvas(400, 200);
        layout.GridSize = 0.5;
    }
    TbasicShape *Rect(double x, double y, double w, double h, const char *layer = "TopCopper", bool sel = true)
    {
        auto r = std::make_unique<TbasicShape>(nullptr, ctRectangle);
        r->SetWidth(w);
        r->SetHeight(h);
        r->pos = {x, y};
        r->Layer = stack.FindLayerEx(QString::fromLatin1(layer));
        r->Invalidate(true);
        r->Setselected(sel);
        return static_cast<TbasicShape *>(layout.AddItem(std::move(r)));
    }
    TbasicShape *Path(std::initializer_list<Tvertex> pts)
    {
        auto p = std::make_unique<TbasicShape>(nullptr, ctpath);
        for (const Tvertex &v : pts)
            p->Points.AddVertex(v);
        p->SetSize(0.2);
        p->Layer = stack.FindLayerEx(QStringLiteral("TopCopper"));
        p->Invalidate(true);
        p->Setselected(true);
        return static_cast<TbasicShape *>(layout.AddItem(std::move(p)));
    }
    double Area(const TlayoutItem *i) const { return std::abs(i->GetAbsPoly().Area()); }
    TLayerStack stack;
    TLayout layout;
};

} // namespace

TEST(LayoutCommands, AlignToALockedItemLeavesItInPlace)
{
    TCmdFixture f;
    TbasicShape *anchor = f.Rect(0, 0, 4, 2);
    anchor->Locked = true;
    TbasicShape *a = f.Rect(10, 5, 2, 2);
    TbasicShape *b = f.Rect(-7, 3, 6, 1);
    f.layout.AlignItems(loleft);
    EXPECT_DOUBLE_EQ(anchor->GetExtents().Left, -2);
    EXPECT_DOUBLE_EQ(a->GetExtents().Left, -2);
    EXPECT_DOUBLE_EQ(b->GetExtents().Left, -2);
    f.layout.Undo();
    EXPECT_DOUBLE_EQ(a->GetExtents().Left, 9);
    EXPECT_DOUBLE_EQ(b->GetExtents().Left, -10);

    anchor->Locked = false;
    f.layout.AlignItems(loTop); // the common box: top 5.5
    EXPECT_DOUBLE_EQ(anchor->GetExtents().top, 6);
    EXPECT_DOUBLE_EQ(b->GetExtents().top, 6);
}

TEST(LayoutCommands, RotateTurnsAboutTheCentreAndSkipsLockedItems)
{
    TCmdFixture f;
    TbasicShape *r = f.Rect(3, 1, 4, 2);
    f.layout.RotateSelected();
    EXPECT_DOUBLE_EQ(r->Orientation(), 315);
    f.layout.RotateSelected();
    EXPECT_DOUBLE_EQ(r->Orientation(), 270);
    EXPECT_NEAR(r->pos.x, 3, 1e-9);
    EXPECT_NEAR(r->pos.y, 1, 1e-9);
    EXPECT_NEAR(r->GetExtents().Right - r->GetExtents().Left, 2, 1e-9);

    TbasicShape *locked = f.Rect(10, 0, 1, 1);
    locked->Locked = true;
    f.layout.RotateSelectedLeft();
    EXPECT_DOUBLE_EQ(r->Orientation(), 315);
    EXPECT_DOUBLE_EQ(locked->Orientation(), 0);
}

TEST(LayoutCommands, MirrorRefusesItemsWithPortsAndMirrorsAboutTheMiddle)
{
    TCmdFixture f;
    TbasicShape *a = f.Rect(0, 0, 2, 2);
    TbasicShape *b = f.Rect(0, 10, 2, 4);
    auto pad = std::make_unique<TportedItem>();
    pad->AddPort({0, 0}, 0);
    pad->Setselected(true);
    TlayoutItem *p = f.layout.AddItem(std::move(pad));
    try {
        f.layout.MirrorSelected();
        FAIL() << "no exception";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Operation cannot be applied to items connected to ports.");
    }
    EXPECT_DOUBLE_EQ(a->pos.y, 0);
    EXPECT_FALSE(a->YFlipped());

    p->Setselected(false);
    f.layout.MirrorSelected(); // box -1 ... 12: the middle line is 5.5
    EXPECT_DOUBLE_EQ(a->pos.y, 11);
    EXPECT_DOUBLE_EQ(b->pos.y, 1);
    EXPECT_TRUE(a->YFlipped());
    f.layout.Undo();
    EXPECT_DOUBLE_EQ(a->pos.y, 0);
    EXPECT_DOUBLE_EQ(b->pos.y, 10);
}

TEST(LayoutCommands, MagnifyGrowsAndShrinksByKind)
{
    TCmdFixture f;
    TbasicShape *r = f.Rect(0, 0, 10, 4);
    f.layout.MagnifySelected(10, 0, false);
    EXPECT_NEAR(r->Width(), 11, 1e-9);
    EXPECT_NEAR(r->Height(), 4.4, 1e-9);
    f.layout.MagnifySelected(1, 1, true);
    EXPECT_NEAR(r->Width(), 10, 1e-9);
    EXPECT_NEAR(r->Height(), 3.4, 1e-9);
    r->Locked = true;
    f.layout.MagnifySelected(50, 0, false);
    EXPECT_NEAR(r->Width(), 10, 1e-9);
    r->Locked = false;
    r->Setselected(false);

    TbasicShape *p = f.Path({{0, 0}, {4, 0}, {4, 2}});
    f.layout.MagnifySelected(50, 0, false);
    EXPECT_NEAR(p->Size(), 0.3, 1e-9);
    EXPECT_NEAR(p->Points.Getwidth(), 6, 1e-9);
    f.layout.MagnifySelected(50, 1, false);
    EXPECT_NEAR(p->Points.Getwidth(), 4, 1e-9);
}

TEST(LayoutCommands, DrawingOrder)
{
    TCmdFixture f;
    TbasicShape *a = f.Rect(0, 0, 1, 1, "TopCopper", false);
    TbasicShape *b = f.Rect(0, 0, 1, 1);
    TbasicShape *c = f.Rect(0, 0, 1, 1, "TopCopper", false);
    TbasicShape *d = f.Rect(0, 0, 1, 1);
    const auto order = [&f] {
        std::vector<TlayoutItem *> v;
        for (int i = 0; i < f.layout.Count(); ++i)
            v.push_back(f.layout.Item(i));
        return v;
    };
    f.layout.SendBack();
    EXPECT_EQ(order(), (std::vector<TlayoutItem *>{d, b, a, c}));
    f.layout.BringFront();
    EXPECT_EQ(order(), (std::vector<TlayoutItem *>{a, c, d, b}));
    f.layout.Sendbackwards();
    EXPECT_EQ(order(), (std::vector<TlayoutItem *>{a, d, b, c}));
    f.layout.Bringforwards();
    EXPECT_EQ(order(), (std::vector<TlayoutItem *>{a, c, d, b}));

    // Each command is a step of its own, undone and redone exactly.
    const std::vector<std::vector<TlayoutItem *>> back = {{a, d, b, c}, {a, c, d, b}, {d, b, a, c}, {a, b, c, d}};
    for (const auto &expected : back) {
        f.layout.Undo();
        EXPECT_EQ(order(), expected);
    }
    f.layout.Redo();
    EXPECT_EQ(order(), (std::vector<TlayoutItem *>{d, b, a, c}));
    f.layout.Redo();
    EXPECT_EQ(order(), (std::vector<TlayoutItem *>{a, c, d, b}));
    // A command that moves nothing records nothing: the redo stays.
    f.layout.BringFront();
    EXPECT_TRUE(f.layout.CanRedo());
}

TEST(LayoutCommands, MergeTwoSquaresIsOneUndoStep)
{
    TCmdFixture f;
    TbasicShape *a = f.Rect(0, 0, 2, 2);
    f.Rect(1, 1, 2, 2);
    f.layout.MergeSelected();
    ASSERT_EQ(f.layout.Count(), 1);
    EXPECT_EQ(f.layout.Item(0), a);
    EXPECT_EQ(a->Shape(), ctPoly);
    EXPECT_NEAR(f.Area(a), 7, 1e-9);

    f.layout.Undo();
    ASSERT_EQ(f.layout.Count(), 2);
    EXPECT_EQ(a->Shape(), ctRectangle);
    EXPECT_NEAR(f.Area(f.layout.Item(0)) + f.Area(f.layout.Item(1)), 8, 1e-9);
    f.layout.Redo();
    EXPECT_EQ(f.layout.Count(), 1);
}

TEST(LayoutCommands, AUnionOfATurnedShapeStaysWhereTheShapesWere)
{
    TCmdFixture f;
    TbasicShape *a = f.Rect(0, 0, 4, 2);
    a->DoRotate(90, a->pos); // now 2 wide and 4 high
    f.Rect(1, 0, 2, 2);
    f.layout.MergeSelected();
    ASSERT_EQ(f.layout.Count(), 1);
    EXPECT_NEAR(f.Area(a), 10, 1e-9);
    const TPextents e = a->GetExtents();
    EXPECT_NEAR(e.Left, -1, 1e-9);
    EXPECT_NEAR(e.Right, 2, 1e-9);
    EXPECT_NEAR(e.bot, -2, 1e-9);
    EXPECT_NEAR(e.top, 2, 1e-9);
    EXPECT_EQ(a->Orientation(), 0);
}

TEST(LayoutCommands, CombinationsKeepEveryOutlineAndLeaveOtherLayers)
{
    TCmdFixture f;
    struct Row {
        const char *name;
        Tgpc_op op;
        double bx, by;
        const char *blayer;
        int count;
        double area;
    };
    const Row rows[] = {
        {"other layer", GPC_UNION, 1, 1, "BottomCopper", 2, 8},
        {"apart", GPC_UNION, 10, 0, "TopCopper", 2, 8},
        {"intersection", GPC_INT, 1, 1, "TopCopper", 1, 1},
        {"xor in two pieces", GPC_XOR, 1, 1, "TopCopper", 2, 6},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        f.layout.clear();
        f.Rect(0, 0, 2, 2);
        f.Rect(row.bx, row.by, 2, 2, row.blayer);
        f.layout.PolyclipOp(row.op);
        ASSERT_EQ(f.layout.Count(), row.count);
        double area = 0;
        for (int i = 0; i < f.layout.Count(); ++i)
            area += f.Area(f.layout.Item(i));
        EXPECT_NEAR(area, row.area, 1e-9);
    }
}

TEST(LayoutCommands, AUnionAroundAHoleIsOneShapeWithTheHoleCutIn)
{
    TCmdFixture f;
    // A U of three bars and a lid: the union encloses a 2 x 2 hole.
    f.Rect(-2, 0, 2, 6);
    f.Rect(2, 0, 2, 6);
    f.Rect(0, -2, 2, 2);
    f.Rect(0, 2, 2, 2);
    f.layout.MergeSelected();
    ASSERT_EQ(f.layout.Count(), 1);
    EXPECT_NEAR(f.Area(f.layout.Item(0)), 36 - 4, 1e-9);
}

TEST(LayoutCommands, PathsMeetingEndToEndAreJoined)
{
    TCmdFixture f;
    TbasicShape *a = f.Path({{0, 0}, {4, 0}});
    f.Path({{4, 0}, {4, 3}});
    f.layout.MergeSelected();
    ASSERT_EQ(f.layout.Count(), 1);
    EXPECT_EQ(a->Shape(), ctpath);
    ASSERT_EQ(a->Points.Fsize, 3);
    EXPECT_NEAR((a->pos + a->Points.GetVertex(2)).y, 3, 1e-9);
}

TEST(LayoutCommands, SubtractNeedsTwoAndIsOneStep)
{
    TCmdFixture f;
    f.Rect(0, 0, 4, 4);
    f.Rect(0, 0, 2, 2);
    TbasicShape *third = f.Rect(10, 0, 1, 1);
    try {
        f.layout.SubtractSelected();
        FAIL() << "no exception";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Operation requires selected object count = 2.");
    }
    EXPECT_EQ(f.layout.Count(), 3);

    third->Setselected(false);
    f.layout.SubtractSelected();
    ASSERT_EQ(f.layout.Count(), 2);
    EXPECT_NEAR(f.Area(f.layout.Item(1)), 12, 1e-9);
    f.layout.Undo();
    ASSERT_EQ(f.layout.Count(), 3);
    EXPECT_NEAR(f.Area(f.layout.Item(0)) + f.Area(f.layout.Item(1)) + f.Area(f.layout.Item(2)), 21, 1e-9);

    // The small one first: the larger minus it instead.
    f.layout.clear();
    f.Rect(0, 0, 2, 2);
    f.Rect(0, 0, 4, 4);
    f.layout.SubtractSelected();
    ASSERT_EQ(f.layout.Count(), 1);
    EXPECT_NEAR(f.Area(f.layout.Item(0)), 12, 1e-9);
}

TEST(LayoutCommands, SnapToGridRoundsSizesAndCorners)
{
    TCmdFixture f;
    TbasicShape *r = f.Rect(0.1, 0.2, 2.2, 1.1);
    f.layout.Snaptogrid();
    EXPECT_NEAR(r->Width(), 2, 1e-9);
    EXPECT_NEAR(r->Height(), 1, 1e-9);
    EXPECT_NEAR(r->LeftBot().x, -1, 1e-9);
    EXPECT_NEAR(r->LeftBot().y, -0.5, 1e-9);
}
