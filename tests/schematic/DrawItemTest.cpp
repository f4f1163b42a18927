/*
 * Checks single drawing items without a diagram: tool names read and written, quarter turns,
 * copying, and the grips found under a pointer. Items are filled in by hand, including the pixel
 * positions used for grips, so no painting is needed. Turning takes two paths: text swaps its box
 * and steps its angle, while shapes with vertices have their points moved.
 */
#include <gtest/gtest.h>

#include "schematic/DrawItem.h"

TEST(DrawItem, ToolNamesAsTheFilesWriteThem)
{
    struct Case {
        const char *text;
        TDrawingTool tool;
    };
    // Case does not matter, but a trailing blank does.
    const Case cases[] = {
        {"rect", dtRectangle}, {"RoundRect", dtRoundRect}, {"SEMICIRC", dtsemicirc}, {"Node", dTSchNode},
        {"connect", dtconnection}, {"Bezier", dtBezier}, {"Chart", dtnone}, {"", dtnone}, {"Rect ", dtnone},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ToolFromName(c.text), c.tool) << c.text;
    // dtchart must lie outside this range: its name reads back as dtnone, which would break the
    // round trip.
    for (int t = dtnone; t <= dtconnection; ++t)
        EXPECT_EQ(ToolFromName(ToolName(TDrawingTool(t))), t) << t;
    EXPECT_EQ(ToolName(dtchart), "Chart");
}

TEST(DrawItem, TextTurnsItsLinesAQuarterAtATime)
{
    TDrawItem t;
    t.SetShape(dttext);
    t.SetPos({10, 20});
    t.SetSize({6, 2});
    // Escapement counts tenths of a degree and wraps at 3600: 2700 + 900 gives 0, and 0 - 900
    // gives 2700.
    t.Escapement = 2700;
    t.DoRotate(90);
    EXPECT_EQ(t.Escapement, 0);
    t.DoRotate(90);
    EXPECT_EQ(t.Escapement, 900);
    t.DoRotate(-90);
    t.DoRotate(-90);
    EXPECT_EQ(t.Escapement, 2700);
    // Width and height swap about the same centre.
    EXPECT_DOUBLE_EQ(t.Left(), 10);
    EXPECT_DOUBLE_EQ(t.Top(), 20);
    t.DoRotate(90);
    EXPECT_DOUBLE_EQ(t.Width(), 2);
    EXPECT_DOUBLE_EQ(t.Height(), 6);
    // The centre stays at (10 + 3, 20 + 1), so the turned box of 2 by 6 starts at (12, 18).
    EXPECT_DOUBLE_EQ(t.Left() + t.Width() / 2, 13);
    EXPECT_DOUBLE_EQ(t.Top() + t.Height() / 2, 21);
}

TEST(DrawItem, ShapesWithVerticesTurnAboutTheirCentre)
{
    TDrawItem line;
    line.SetShape(dtLine);
    line.AddPolyLine({0, 0});
    line.AddPolyLine({4, 0});
    line.CalcSize();
    // Cleared so that the flag checked at the end can only have been set by DoRotate.
    line.DataChanged = false;
    line.DoRotate(90);
    // Turned exactly about (2, 0): y grows downward, so a quarter turn is clockwise.
    EXPECT_EQ(line.Points.GetVertex(0).x, 2);
    EXPECT_EQ(line.Points.GetVertex(0).y, -2);
    EXPECT_EQ(line.Points.GetVertex(1).x, 2);
    EXPECT_EQ(line.Points.GetVertex(1).y, 2);
    EXPECT_DOUBLE_EQ(line.Width(), 0);
    EXPECT_DOUBLE_EQ(line.Height(), 4);
    EXPECT_TRUE(line.DataChanged);

    // These shapes keep their box of 6 by 2 through a quarter turn.
    for (TDrawingTool kept : {dtEllipse, dtRoundRect, dtsemicirc, dtArc, dTSchNode}) {
        TDrawItem e;
        e.SetShape(kept);
        e.SetPos({1, 2});
        e.SetSize({6, 2});
        e.DoRotate(90);
        EXPECT_EQ(e.GetSize(), Tvertex(6, 2)) << kept;
    }
}

TEST(DrawItem, AssignCopiesTheDrawingButNotTheOwner)
{
    // A made-up address will do because only the pointer itself matters; nothing here may follow
    // it.
    TLibItem *owner = reinterpret_cast<TLibItem *>(0x1);
    TDrawItem a(owner);
    a.SetShape(dttext);
    a.Text() << "hello";
    a.Font.Size = 12;
    a.Escapement = 900;
    a.Fpen = {0xFF, 1, 2};
    a.Name = "kept apart";
    a.SetDisabled(true);
    a.SetSelected(true);
    auto c = a.Copy();
    EXPECT_EQ(c->Fowner, nullptr);
    EXPECT_EQ(c->Shape(), dttext);
    ASSERT_TRUE(c->HasText());
    EXPECT_EQ(*c->TextLines(), QStringList{"hello"});
    EXPECT_EQ(c->Font.Size, 12);
    EXPECT_EQ(c->Escapement, 900);
    EXPECT_EQ(c->Fpen.Width, 2);
    EXPECT_TRUE(c->selected());
    EXPECT_FALSE(c->Disabled());
    EXPECT_TRUE(c->Name.isEmpty());
    EXPECT_TRUE(c->DataChanged);

    // A source without vertices leaves the target's.
    TDrawItem b;
    b.AddPolyLine({1, 1});
    TDrawItem empty;
    b.Assign(empty);
    EXPECT_EQ(b.Polylength(), 1);
    EXPECT_FALSE(b.HasText());
}

TEST(DrawItem, GripsOfVerticesComeBeforeCorners)
{
    TDrawItem p;
    p.SetShape(dtpolyline);
    p.pl = {{10, 10}, {20, 10}, {21, 11}};
    p.Lpl = 10;
    p.Lpt = 10;
    p.Lpr = 30;
    p.Lpb = 30;
    EXPECT_EQ(p.Overgrip(20, 10), -1) << "not selected";
    p.SetSelected(true);
    // Corners are grips 0 to 3 and vertex i is grip 4 + i. Vertex 2 lies exactly here, but vertex
    // 1 at (20, 10) is near enough and comes first, hence 5.
    EXPECT_EQ(p.Overgrip(21, 11), 5) << "the first vertex within 3 pixels wins";
    EXPECT_EQ(p.Overgrip(10, 12), 4);
    EXPECT_EQ(p.Overgrip(29, 29), 3);
    EXPECT_EQ(p.Overgrip(30, 13), -1) << "3 pixels away is not near";
    EXPECT_EQ(p.Overgrip(15, 20), -1);
    p.SetShape(dtLine);
    EXPECT_EQ(p.Overgrip(29, 29), -1) << "a line has no corner grips";
    // A node has no grips at all, though a vertex and a corner both lie at (10, 10).
    p.SetShape(dTSchNode);
    EXPECT_EQ(p.Overgrip(10, 10), -1);
}
