/*
 * Drives the drawing tools with made-up mouse and key events, without a window, and checks the
 * items, cursors and undo steps that result. A pixel is a world unit here, so event coordinates
 * compare directly with item positions. A test picks a tool, sends its gestures through Tools()
 * and then reads the newest item from the end of the model's list. Grips are found by hovering
 * first: the cursor shows what a press at that spot would take hold of.
 */
#include <gtest/gtest.h>

#include "SchematicFixtures.h"

namespace {

// 200 by 100 pixels, a pixel a world unit, driven by the model's own gestures.
struct TToolSheet : TEditedDiagram {
    TToolSheet() { ShowAsPixels(*this, 200, 100); }
    // The move without a button comes first, as with a real mouse, so that the tool knows the
    // pointer's place before the press.
    void Click(int x, int y)
    {
        Tools().MouseMove(Qt::NoButton, Qt::NoModifier, x, y);
        Tools().MouseDown(Qt::LeftButton, Qt::NoModifier, x, y);
        Tools().MouseUp(Qt::LeftButton, Qt::NoModifier, x, y);
    }
    // The end point arrives with the button held, before the release, so the tool sees a true drag
    // and not two unrelated positions.
    void Drag(int x0, int y0, int x1, int y1)
    {
        Tools().MouseMove(Qt::NoButton, Qt::NoModifier, x0, y0);
        Tools().MouseDown(Qt::LeftButton, Qt::NoModifier, x0, y0);
        Tools().MouseMove(Qt::LeftButton, Qt::NoModifier, x1, y1);
        Tools().MouseUp(Qt::LeftButton, Qt::NoModifier, x1, y1);
    }
    // New items join at the end of the list; the result is null if the last one is not a
    // TDrawItem.
    TDrawItem *Last() const { return dynamic_cast<TDrawItem *>(GetItem(ItemCount() - 1)); }
    void Paint()
    {
        TFixedMeasure m;
        TDiagramPainter p(*this, m);
        p.PaintCanvas();
    }
};

} // namespace

TEST(DiagramTools, ShapesFromPressAndRelease)
{
    TToolSheet D;
    D.Tools().NewShape(dtRectangle);
    EXPECT_EQ(D.Tools().DiagramCursor(), dcCross);
    // Dragged from bottom right to top left on purpose: the corners must be sorted, giving
    // position (20, 30) and size 60 - 20 = 40 by 50 - 30 = 20.
    D.Drag(60, 50, 20, 30);
    ASSERT_EQ(D.ItemCount(), 1);
    TDrawItem *r = D.Last();
    EXPECT_EQ(r->Shape(), dtRectangle);
    EXPECT_EQ(r->GetPos(), Tvertex(20, 30));
    EXPECT_EQ(r->GetSize(), Tvertex(40, 20));
    EXPECT_TRUE(r->selected());
    EXPECT_EQ(D.Tools().Tool(), dtnone) << "one shape a tool";

    D.Tools().NewShape(dtLine);
    D.Drag(100, 10, 150, 40);
    ASSERT_EQ(D.Last()->Polylength(), 2);
    EXPECT_EQ(D.Last()->Points.GetVertex(1), Tvertex(150, 40));
    // Takes back the line alone; the rectangle drawn before it stays.
    D.undo();
    EXPECT_EQ(D.ItemCount(), 1) << "a drawn shape is one undo step";

    // A text item lives only when the host gives it text.
    D.Tools().NewShape(dttext);
    // OnEditText is not set yet, so the item gets no text and is dropped, leaving the count at 1.
    D.Drag(120, 60, 160, 70);
    EXPECT_EQ(D.ItemCount(), 1);
    D.OnEditText = [](TDiagramModel *, TDrawItem *F) { F->Text() << "Gain stage"; };
    D.Tools().NewShape(dttext);
    D.Drag(120, 60, 160, 70);
    ASSERT_EQ(D.ItemCount(), 2);
    EXPECT_EQ(D.Last()->Text(), QStringList{"Gain stage"});
    EXPECT_GT(D.Last()->Width(), 0);
}

TEST(DiagramTools, ShapesOfManyPoints)
{
    struct Case {
        const char *name;
        TDrawingTool tool;
        std::vector<QPoint> clicks;
        bool enter;
        bool made;
    };
    // A polygon ends with a click on its first point and needs three different points; the others
    // end with Enter. A Bezier curve needs three points as well, while two are enough for a
    // polyline, as the Delete case below shows.
    const Case cases[] = {
        {"polygon closed on its first point", dtpoly, {{10, 10}, {50, 10}, {50, 40}, {10, 10}}, false, true},
        {"polygon closed after two points", dtpoly, {{10, 10}, {50, 10}, {10, 10}}, false, false},
        {"polyline ended by Enter", dtpolyline, {{10, 10}, {50, 10}, {50, 40}}, true, true},
        {"Bezier curve of three points", dtBezier, {{10, 10}, {50, 10}, {50, 40}}, true, true},
        {"Bezier curve of two points", dtBezier, {{10, 10}, {50, 10}}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TToolSheet D;
        D.Tools().NewShape(c.tool);
        for (const QPoint &p : c.clicks)
            D.Click(p.x(), p.y());
        if (c.enter)
            D.Tools().KeyDown(Qt::Key_Return, Qt::NoModifier);
        EXPECT_EQ(D.ItemCount(), c.made ? 1 : 0);
        // Holds for refused shapes too: leftover points would run into the next drawing.
        EXPECT_EQ(D.Tools().Fpoints.Fsize, 0);
        EXPECT_EQ(D.Tools().Fdrawmode, TDiagramTools::dmnone);
        if (c.made) {
            EXPECT_EQ(D.Last()->Shape(), c.tool);
            EXPECT_EQ(D.Last()->GetPos(), Tvertex(10, 10));
            // The points span x from 10 to 50 and y from 10 to 40, so 40 by 30; two clicks along y
            // = 10 would give no height.
            EXPECT_EQ(D.Last()->GetSize(), Tvertex(40, c.clicks.size() > 2 ? 30 : 0));
        }
    }

    // Delete drops the last point while drawing.
    TToolSheet D;
    D.Tools().NewShape(dtpolyline);
    D.Click(10, 10);
    D.Click(50, 10);
    D.Click(50, 40);
    // Drops (50, 40) and leaves two points, which Enter still turns into a polyline.
    D.Tools().KeyDown(Qt::Key_Delete, Qt::NoModifier);
    D.Tools().KeyDown(Qt::Key_Return, Qt::NoModifier);
    ASSERT_EQ(D.ItemCount(), 1);
    EXPECT_EQ(D.Last()->Polylength(), 2);
}

TEST(DiagramTools, NodeItemsTakeTheFirstFreeNumber)
{
    TToolSheet D;
    // The gap at 3 tells the rule apart from counting on: one past the count would be 4, already
    // taken, and one past the highest would be 5.
    for (int n : {1, 2, 4}) {
        auto node = std::make_unique<TSchNode>();
        node->NodeNum = n;
        node->Shownum = true;
        node->SetPos({10.0 * n, 10});
        D.AddItem(std::move(node));
    }
    D.Tools().NewShape(dTSchNode);
    EXPECT_EQ(D.Tools().DiagramCursor(), dcNodeTool);
    D.Click(100, 50);
    ASSERT_EQ(D.ItemCount(), 4);
    const auto *n = dynamic_cast<const TSchNode *>(D.GetItem(3));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->NodeNum, 3);
    EXPECT_TRUE(n->selected());
    EXPECT_EQ(n->GetPos(), Tvertex(100, 50));
}

TEST(DiagramTools, GripsResizeShapesAndMoveWireCorners)
{
    TToolSheet D;
    auto rect = std::make_unique<TDrawItem>();
    rect->SetShape(dtRectangle);
    rect->SetPos({20, 20});
    rect->SetSize({40, 20});
    rect->SetSelected(true);
    TDrawItem *r = D.AddDrawItem(std::move(rect));
    // Painted before hovering so that the rectangle has a pixel box for the pointer to meet.
    D.Paint();
    // The bottom-right corner grip follows the pointer; the top-left stays.
    D.Tools().MouseMove(Qt::NoButton, Qt::NoModifier, 61, 41);
    ASSERT_EQ(D.Tools().DiagramCursor(), dcSizeDiag);
    D.Tools().MouseDown(Qt::LeftButton, Qt::NoModifier, 61, 41);
    EXPECT_EQ(D.Tools().Fdrawmode, TDiagramTools::dmgripping);
    D.Tools().MouseMove(Qt::LeftButton, Qt::NoModifier, 80, 60);
    D.Tools().MouseUp(Qt::LeftButton, Qt::NoModifier, 80, 60);
    EXPECT_EQ(r->GetPos(), Tvertex(20, 20));
    // The size runs from the fixed corner to the pointer: 80 - 20 = 60 and 60 - 20 = 40. The
    // one-pixel miss at the press is not carried along, which would have given 59 by 39.
    EXPECT_EQ(r->GetSize(), Tvertex(60, 40));
    EXPECT_EQ(D.Tools().Fdrawmode, TDiagramTools::dmnone);
    D.undo();
    EXPECT_EQ(r->GetSize(), Tvertex(40, 20));

    // A corner of a selected wire follows the pointer and the wire is routed again.
    auto pin = MakeLibItem("PIN", 2, 2, {{0, 0}});
    TSchNode *a = PlaceSymbol(D, *pin, "A", 100, 20)->Nodes[0].get();
    TSchNode *b = PlaceSymbol(D, *pin, "B", 160, 80)->Nodes[0].get();
    Tconnection *w = D.Newconnection(a, b);
    D.OptimizeConnection(w); // (100, 20) (100, 80) (160, 80)
    w->selected = true;
    D.Tools().MouseMove(Qt::NoButton, Qt::NoModifier, 101, 79);
    ASSERT_EQ(D.Tools().DiagramCursor(), dcSizeDiag);
    D.Tools().MouseDown(Qt::LeftButton, Qt::NoModifier, 101, 79);
    EXPECT_EQ(D.Tools().Fdrawmode, TDiagramTools::dmCPdragging);
    D.Tools().MouseMove(Qt::LeftButton, Qt::NoModifier, 130, 50);
    // While the button is held the corner simply sits under the pointer, so the segments may
    // slant; only after the release are they checked for being level or upright.
    EXPECT_EQ(w->Points.GetVertex(1), Tvertex(130, 50));
    D.Tools().MouseUp(Qt::LeftButton, Qt::NoModifier, 130, 50);
    for (int i = 1; i < w->Points.Fsize; ++i) {
        const Tvertex p = w->Points.GetVertex(i - 1);
        const Tvertex q = w->Points.GetVertex(i);
        EXPECT_TRUE(p.x == q.x || p.y == q.y) << "segment " << i;
    }
    // A route with a single bend has three points, so more than three shows that the drag was not
    // just routed back to where it began.
    EXPECT_GT(w->Points.Fsize, 3);
    // One undo covers both the moved corner and the new routing.
    D.undo();
    EXPECT_EQ(w->Points.Fsize, 3);
    EXPECT_EQ(w->Points.GetVertex(1), Tvertex(100, 80));
}
