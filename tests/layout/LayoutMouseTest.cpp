// Editing a layout with the mouse and keys on an offscreen widget: tracks
// between ports, placing footprints, rubber-band selection, measuring,
// drawing shapes and dragging with undo, pasting, double-clicks, the zoom
// box, the hint and read-only.

#include "layout/BasicShape.h"
#include "layout/CellFootprint.h"
#include "layout/CellLibrary.h"
#include "layout/CopyList.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LayoutMouse.h"
#include "layout/LayoutWidget.h"
#include "layout/PortedItem.h"
#include "layout/Track.h"
#include "tests/layout/LayoutBench.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TMouseFixture : TLayoutBench {
    TMouseFixture()
    {
        layout.GridSize = 1;
        w.resize(400, 200);
        w.grab(); // paints once: items know their pixels
    }
    QPoint At(double x, double y) const { return layout.WorldToPixel(Tvertex(x, y)); }
    // QTest's moves need a shown window; the widget stays offscreen.
    void Move(const QPoint &p, Qt::MouseButtons held = {})
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::NoButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &e);
    }
    void Drag(const QPoint &from, const QPoint &to, Qt::KeyboardModifiers mods = {})
    {
        Move(from);
        QTest::mousePress(&w, Qt::LeftButton, mods, from);
        Move((from + to) / 2, Qt::LeftButton);
        Move(to, Qt::LeftButton);
        QTest::mouseRelease(&w, Qt::LeftButton, mods, to);
        w.grab();
    }
    // What Qt sends for a double-click: a click, then the second press as a
    // double-click, then its release.
    void DoubleClick(const QPoint &p)
    {
        QTest::mouseClick(&w, Qt::LeftButton, {}, p);
        QTest::mouseDClick(&w, Qt::LeftButton, {}, p);
        QTest::mouseRelease(&w, Qt::LeftButton, {}, p);
    }
    void Wheel(bool down)
    {
        QWheelEvent e(QPointF(At(0, 0)), QPointF(At(0, 0)), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&w, &e);
    }
    // The pixel box of the outline strokes painted over the layout.
    QRect OutlineBox()
    {
        w.grab();
        return ::OutlineBox(layout.Picture);
    }
    TLayoutWidget w{layout};
};

} // namespace

TEST(LayoutMouse, ATrackDrawnBetweenTwoPortsRealisesTheirConnection)
{
    TMouseFixture f;
    TportedItem *a = f.Pad(-10, 0);
    TportedItem *b = f.Pad(10, 6);
    TLOconnection *c = f.layout.AddConnection(a, 0, b, 0);
    f.w.grab();

    f.Move(f.At(-10, 0));
    EXPECT_EQ(f.layout.Mouse().Cursor(), TLayoutCursor::Port) << "an unconnected port under the mouse";
    QTest::mousePress(&f.w, Qt::LeftButton, {}, f.At(-10, 0));
    EXPECT_EQ(f.layout.Mouse().Drawmode(), TLayoutMouse::dmconnecting);
    // Released on its own start port: nothing, still drawing.
    QTest::mouseRelease(&f.w, Qt::LeftButton, {}, f.At(-10, 0));
    EXPECT_EQ(f.layout.Mouse().Drawmode(), TLayoutMouse::dmconnecting);
    f.Move(f.At(0, 3));
    f.Move(f.At(10, 6));
    QTest::mouseRelease(&f.w, Qt::LeftButton, {}, f.At(10, 6));

    EXPECT_EQ(f.layout.Mouse().Drawmode(), TLayoutMouse::dmnone);
    ASSERT_EQ(f.layout.Count(), 3);
    auto *t = dynamic_cast<Ttrack *>(f.layout.Item(2));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->StartItem, a);
    EXPECT_EQ(t->EndItem, b);
    EXPECT_EQ(t->Connection(), c);
    EXPECT_EQ(c->Track, t);
    // Two axis-parallel legs from port to port.
    ASSERT_GE(t->Points.Fsize, 3);
    for (int i = 1; i < t->Points.Fsize; ++i) {
        const Tvertex d = t->Points.GetVertex(i) - t->Points.GetVertex(i - 1);
        EXPECT_TRUE(d.x == 0 || d.y == 0) << "leg " << i;
    }
    EXPECT_EQ(t->Points.First().x, -10);
    EXPECT_EQ(t->Points.Last().x, 10);
    EXPECT_EQ(t->Points.Last().y, 6);

    QTest::keyClick(&f.w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.layout.Count(), 2);
    EXPECT_EQ(c->Track, nullptr);
}

TEST(LayoutMouse, SpaceAndTheWheelTurnTheFootprintBeingPlaced)
{
    TcellLibrary lib; // outlives the outline that refers to its cell
    TMouseFixture f;
    Tcell *cell = TwoPortCell(lib, QStringLiteral("R0805"));

    f.layout.Mouse().PlaceItem(cell);
    f.Move(f.At(5, 5));
    QTest::keyClick(&f.w, Qt::Key_Space);
    EXPECT_EQ(f.layout.Mouse().OutLine()->Orientation(), 45);
    QTest::keyClick(&f.w, Qt::Key_Space);
    EXPECT_EQ(f.layout.Mouse().OutLine()->Orientation(), 90);
    f.w.grab(); // the outline is painted where the mouse is

    // Each click drops a copy, turned as the outline; placing goes on.
    QTest::mouseClick(&f.w, Qt::LeftButton, {}, f.At(5, 5));
    QTest::mouseClick(&f.w, Qt::LeftButton, {}, f.At(-5, 5));
    EXPECT_EQ(f.layout.Mouse().Drawmode(), TLayoutMouse::dmPlacing);
    ASSERT_EQ(f.layout.Count(), 2);
    auto *fp = dynamic_cast<TFootprint *>(f.layout.Item(0));
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(fp->Orientation(), 90);
    EXPECT_NEAR(fp->Xpos(), 5, 1e-9);
    // Turned a right angle, port 2 stands above the centre.
    EXPECT_NEAR(fp->Port(1)->Abspos().x, 5, 1e-9);
    EXPECT_NEAR(fp->Port(1)->Abspos().y, 6, 1e-9);

    QWheelEvent down(QPointF(f.At(0, 0)), QPointF(f.At(0, 0)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    const double width = f.layout.ViewWidth();
    QCoreApplication::sendEvent(&f.w, &down);
    EXPECT_EQ(f.layout.Mouse().OutLine()->Orientation(), 105);
    EXPECT_EQ(f.layout.ViewWidth(), width) << "the wheel turns instead of zooming";

    // The right button ends placing.
    QTest::mouseClick(&f.w, Qt::RightButton, {}, f.At(0, 0));
    EXPECT_EQ(f.layout.Mouse().Drawmode(), TLayoutMouse::dmnone);
    EXPECT_EQ(f.layout.Count(), 2);
}

TEST(LayoutMouse, ClickShiftClickAndRubberBandSelect)
{
    TMouseFixture f;
    TbasicShape *a = f.Rect(-20, 0, 4, 4);
    TbasicShape *b = f.Rect(0, 0, 4, 4);
    TbasicShape *c = f.Rect(20, 0, 4, 4);
    f.w.grab();

    QTest::mouseClick(&f.w, Qt::LeftButton, {}, f.At(-20, 0));
    EXPECT_TRUE(a->selected());
    QTest::mouseClick(&f.w, Qt::LeftButton, Qt::ShiftModifier, f.At(20, 0));
    EXPECT_TRUE(a->selected() && c->selected());
    EXPECT_FALSE(b->selected());

    // A band from empty space round a and b; c sticks out of it.
    f.Drag(f.At(-23, 5), f.At(3, -5));
    EXPECT_EQ(f.layout.Mouse().Drawmode(), TLayoutMouse::dmnone);
    EXPECT_TRUE(a->selected());
    EXPECT_TRUE(b->selected());
    EXPECT_FALSE(c->selected());
    f.Drag(f.At(-23, 5), f.At(21, -5));
    EXPECT_FALSE(c->selected()) << "only partly inside";

    // A click on empty space deselects everything.
    QTest::mouseClick(&f.w, Qt::LeftButton, {}, f.At(0, 20));
    EXPECT_EQ(f.layout.Selcount(), 0);
}

TEST(LayoutMouse, ADragMovesTheSelectionAsOneUndoStep)
{
    TMouseFixture f;
    TbasicShape *a = f.Rect(0, 0, 4, 4);
    TbasicShape *b = f.Rect(10, 0, 4, 4);
    TbasicShape *locked = f.Rect(20, 0, 4, 4);
    locked->Locked = true;
    f.layout.Selectall(true);
    f.w.grab();
    const int records = f.layout.UndoBuffer().Count();

    // A press and release in one place leaves no step.
    f.Move(f.At(0, 0));
    EXPECT_EQ(f.layout.Mouse().Cursor(), TLayoutCursor::Move);
    QTest::mousePress(&f.w, Qt::LeftButton, {}, f.At(0, 0));
    QTest::mouseRelease(&f.w, Qt::LeftButton, {}, f.At(0, 0));
    EXPECT_EQ(f.layout.UndoBuffer().Count(), records);

    f.Move(f.At(10, 0));
    f.Drag(f.At(10, 0), f.At(13, 5));
    EXPECT_EQ(a->pos, Tvertex(3, 5));
    EXPECT_EQ(b->pos, Tvertex(13, 5));
    EXPECT_EQ(locked->pos, Tvertex(20, 0)) << "a locked item stays";

    // Ctrl+arrow nudges by the grid, as one more step.
    QTest::keyClick(&f.w, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(a->pos, Tvertex(4, 5));
    QTest::keyClick(&f.w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(a->pos, Tvertex(3, 5));
    QTest::keyClick(&f.w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(a->pos, Tvertex(0, 0));
    EXPECT_EQ(b->pos, Tvertex(10, 0));
    EXPECT_EQ(f.layout.UndoBuffer().Count() > records, true);

    // Delete takes the selection away; undo brings it back.
    QTest::keyClick(&f.w, Qt::Key_Delete);
    EXPECT_EQ(f.layout.Count(), 0);
    QTest::keyClick(&f.w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.layout.Count(), 3);
}

// A footprint dragged by its body takes the track on its port along, every
// leg square: squaring the moved end once left a diagonal across the track,
// or a leg doubling back on the one before, whose outline ran 1e15 away.
TEST(LayoutMouse, AFootprintDraggedTakesItsTrackAlongSquare)
{
    const struct {
        const char *name;
        Tvertex by;
    } drags[] = {
        {"far to the side: the last leg lies flat", {30, 8}},
        {"back past the corner: the last leg turns back", {-8, 10}},
        {"across the start", {-30, 2}},
    };
    for (const auto &drag : drags) {
        SCOPED_TRACE(drag.name);
        TMouseFixture f;
        TcellLibrary lib;
        Tcell *cell = TwoPortCell(lib, QStringLiteral("R0805"));
        TFootprint *a = f.layout.AddFootPrint(std::make_unique<TFootprint>(&f.layout, cell), {-20, 0});
        TFootprint *b = f.layout.AddFootPrint(std::make_unique<TFootprint>(&f.layout, cell), {0, -10});
        f.layout.AddConnection(a, 1, b, 0);
        f.w.grab();
        // From a's right port right, then down onto b's left port.
        f.Move(f.At(-19, 0));
        ASSERT_EQ(f.layout.Mouse().Cursor(), TLayoutCursor::Port);
        QTest::mousePress(&f.w, Qt::LeftButton, {}, f.At(-19, 0));
        f.Move(f.At(-1, 0), Qt::LeftButton);
        f.Move(f.At(-1, -10), Qt::LeftButton);
        QTest::mouseRelease(&f.w, Qt::LeftButton, {}, f.At(-1, -10));
        auto *t = dynamic_cast<Ttrack *>(f.layout.Item(f.layout.Count() - 1));
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->EndItem, b);
        ASSERT_GE(t->Points.Fsize, 3);
        f.layout.Selectall(false);
        f.w.grab();

        f.Drag(f.At(0, -10), f.At(drag.by.x, drag.by.y - 10));
        ASSERT_EQ(b->pos, Tvertex(drag.by.x, drag.by.y - 10));
        EXPECT_TRUE(OnItsPorts(*t));
    }
}

TEST(LayoutMouse, MeasuresInDisplayUnits)
{
    TMouseFixture f;
    f.layout.BaseUnits = lu_mm;
    f.layout.Units = lu_um;
    f.layout.Mouse().Measuremode();
    EXPECT_EQ(f.layout.Mouse().Cursor(), TLayoutCursor::Measure);
    f.Move(f.At(0, 0));
    QTest::mouseClick(&f.w, Qt::LeftButton, {}, f.At(0, 0));
    f.Move(f.At(1, 0));
    EXPECT_EQ(f.layout.Mouse().MeasureLabel(),
              QStringList({"dx=1000", "dy=0", "d =1000", "Tot=1000"}));
    // A second segment adds to the total.
    QTest::mouseClick(&f.w, Qt::LeftButton, {}, f.At(1, 0));
    f.Move(f.At(1, 2));
    EXPECT_EQ(f.layout.Mouse().MeasureLabel(),
              QStringList({"dx=0", "dy=2000", "d =2000", "Tot=3000"}));
    EXPECT_EQ(f.layout.Mouse().Drawmode(), TLayoutMouse::dmMeasure);
    QTest::keyClick(&f.w, Qt::Key_Escape);
    EXPECT_EQ(f.layout.Mouse().Drawmode(), TLayoutMouse::dmnone);
    EXPECT_TRUE(f.layout.Mouse().MeasureLabel().isEmpty());
}

TEST(LayoutMouse, ShapesAreDrawnWithTheirTools)
{
    TMouseFixture f;
    struct TRow {
        const char *Name;
        TcellShape Tool;
        Tvertex From, To, Pos;
        double Width, Height;
    };
    const TRow rows[] = {
        {"arc from its centre", ctarc, {0, 0}, {3, 2}, {0, 0}, 6, 4},
        {"arc dragged downwards, where its preview was", ctarc, {0, 0}, {3, -2}, {0, 0}, 6, 4},
        {"rectangle corner to corner", ctRectangle, {-4, -2}, {6, 4}, {1, 1}, 10, 6},
        {"ellipse in its box", ctEllipse, {0, 0}, {4, -2}, {2, -1}, 4, 2},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.Name);
        f.layout.Mouse().NewShape(r.Tool);
        const int n = f.layout.Count();
        f.Drag(f.At(r.From.x, r.From.y), f.At(r.To.x, r.To.y));
        ASSERT_EQ(f.layout.Count(), n + 1);
        auto *s = dynamic_cast<TbasicShape *>(f.layout.Item(n));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Shape(), r.Tool);
        EXPECT_EQ(s->pos, r.Pos);
        EXPECT_DOUBLE_EQ(s->Width(), r.Width);
        EXPECT_DOUBLE_EQ(s->Height(), r.Height);
        if (r.Tool == ctarc) {
            EXPECT_EQ(s->Start(), 0);
            EXPECT_EQ(s->Delta(), 90);
        }
        EXPECT_EQ(f.layout.Mouse().Drawmode(), TLayoutMouse::dmnone);
    }

    // A polygon by clicks, closed on its first point; Escape drops one half drawn.
    f.layout.Mouse().NewShape(ctPoly);
    const int n = f.layout.Count();
    for (const Tvertex &v : {Tvertex(0, 0), Tvertex(4, 0), Tvertex(4, 4), Tvertex(0, 0)})
        QTest::mouseClick(&f.w, Qt::LeftButton, {}, f.At(v.x, v.y));
    ASSERT_EQ(f.layout.Count(), n + 1);
    auto *poly = dynamic_cast<TbasicShape *>(f.layout.Item(n));
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->Points.Fsize, 3);
    EXPECT_EQ(poly->pos, Tvertex(2, 2));

    f.layout.Mouse().NewShape(ctPoly);
    QTest::mouseClick(&f.w, Qt::LeftButton, {}, f.At(0, 0));
    QTest::mouseClick(&f.w, Qt::LeftButton, {}, f.At(5, 0));
    QTest::keyClick(&f.w, Qt::Key_Escape);
    EXPECT_EQ(f.layout.Mouse().Drawmode(), TLayoutMouse::dmnone);
    EXPECT_EQ(f.layout.Count(), n + 1);
}

TEST(LayoutMouse, ThePasteFollowsThePointerTurnsAndDropsAsOneStep)
{
    TMouseFixture f;
    TbasicShape *r = f.Rect(0, 0, 4, 4);
    r->SetHeight(2);
    r->Invalidate(true);
    r->Setselected(true);
    QTest::keyClick(&f.w, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&f.w, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(f.layout.Pasting());
    EXPECT_EQ(f.layout.Mouse().Cursor(), TLayoutCursor::Cross);
    EXPECT_TRUE(f.OutlineBox().isNull()) << "nothing shown before the pointer moves";

    // The outline, 4 x 2, stands centred on the pointer wherever it goes.
    const double px = f.layout.WorldToPixel({1, 0}).x() - f.At(0, 0).x(); // pixels per unit
    for (const Tvertex at : {Tvertex(20, 10), Tvertex(-15, -5)}) {
        f.Move(f.At(at.x, at.y));
        const QRect box = f.OutlineBox();
        EXPECT_NEAR(box.center().x(), f.At(at.x, at.y).x(), 2);
        EXPECT_NEAR(box.center().y(), f.At(at.x, at.y).y(), 2);
        EXPECT_NEAR(box.width(), 4 * px, 2);
        EXPECT_NEAR(box.height(), 2 * px, 2);
    }
    // Space turns it a right angle about its middle; the wheel by 15
    // degrees either way.
    QTest::keyClick(&f.w, Qt::Key_Space);
    QRect box = f.OutlineBox();
    EXPECT_NEAR(box.width(), 2 * px, 2);
    EXPECT_NEAR(box.height(), 4 * px, 2);
    const double width = f.layout.ViewWidth();
    f.Wheel(true);
    EXPECT_EQ(PasteList()[0].Item->Orientation(), 105);
    f.Wheel(false);
    EXPECT_EQ(PasteList()[0].Item->Orientation(), 90);
    EXPECT_EQ(f.layout.ViewWidth(), width) << "the wheel turns instead of zooming";

    QTest::mouseClick(&f.w, Qt::LeftButton, {}, f.At(-15, -5));
    EXPECT_FALSE(f.layout.Pasting());
    ASSERT_EQ(f.layout.Count(), 2);
    const TPextents e = f.layout.Item(1)->GetExtents();
    EXPECT_NEAR(e.Left, -16, 1e-9);
    EXPECT_NEAR(e.Right, -14, 1e-9);
    EXPECT_NEAR(e.bot, -7, 1e-9);
    EXPECT_NEAR(e.top, -3, 1e-9);
    EXPECT_TRUE(f.OutlineBox().isNull());
    QTest::keyClick(&f.w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.layout.Count(), 1);

    // Escape, or the right button, gives a pending paste up.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "right button");
        QTest::keyClick(&f.w, Qt::Key_V, Qt::ControlModifier);
        f.Move(f.At(5, 5));
        if (escape)
            QTest::keyClick(&f.w, Qt::Key_Escape);
        else
            QTest::mouseClick(&f.w, Qt::RightButton, {}, f.At(5, 5));
        EXPECT_FALSE(f.layout.Pasting());
        QTest::mouseClick(&f.w, Qt::LeftButton, {}, f.At(5, 5));
        EXPECT_EQ(f.layout.Count(), 1);
    }
}

TEST(LayoutMouse, DoubleClicksCycleThroughStackedItems)
{
    TMouseFixture f;
    TbasicShape *big = f.Rect(0, 0, 6, 6);
    TbasicShape *small = f.Rect(0, 0, 2, 2);
    TbasicShape *apart = f.Rect(20, 0, 2, 2);
    f.w.grab();
    const auto only = [&f](TlayoutItem *item) { return f.layout.Selcount() == 1 && item->selected(); };

    // Each double-click moves on to the next of the stack, round again.
    for (TbasicShape *expected : {big, small, big, small}) {
        f.DoubleClick(f.At(0, 0));
        EXPECT_TRUE(only(expected)) << (expected == big ? "big" : "small");
    }
    f.DoubleClick(f.At(20, 0));
    EXPECT_TRUE(only(apart));
    // On empty space it fits the view round the items.
    const double width = f.layout.ViewWidth();
    f.DoubleClick(f.At(0, 20));
    EXPECT_LT(f.layout.ViewWidth(), width);
}

TEST(LayoutMouse, TheZoomBoxShowsTheRectangleDrawn)
{
    TMouseFixture f;
    f.layout.Mouse().Selectzoom();
    EXPECT_EQ(f.layout.Mouse().Cursor(), TLayoutCursor::Zoom);
    f.Drag(f.At(2, 6), f.At(22, -4));
    EXPECT_EQ(f.layout.Mouse().Drawmode(), TLayoutMouse::dmnone);
    EXPECT_NEAR(f.layout.ViewWidth(), 20, 1e-9);
    EXPECT_NEAR(f.layout.Hcenter(), 12, 1e-9);
    EXPECT_NEAR(f.layout.Vcenter(), 1, 1e-9);
    // A tall box sets the height instead.
    f.layout.Mouse().Selectzoom();
    f.Drag(f.At(10, 3), f.At(12, -1));
    EXPECT_NEAR(f.layout.ViewHeight(), 4, 1e-9);
    // Unarmed, the same drag is a rubber band and the view stays.
    const double width = f.layout.ViewWidth();
    f.Drag(f.At(10, 1), f.At(11, 0));
    EXPECT_EQ(f.layout.ViewWidth(), width);
}

TEST(LayoutMouse, HoveringReportsTheItemUnderThePointerOnceEach)
{
    TMouseFixture f;
    TbasicShape *r = f.Rect(0, 0, 4, 4);
    f.w.grab();
    std::vector<TlayoutItem *> heard;
    f.layout.OnOverItem = [&heard](int, int, TlayoutItem *item) { heard.push_back(item); };
    f.Move(f.At(0, 0));
    f.Move(f.At(1, 1));
    f.Move(f.At(0, 20));
    EXPECT_EQ(heard, (std::vector<TlayoutItem *>{r, nullptr}));
}

TEST(LayoutMouse, ReadOnlyIgnoresTheMouseButTheKeysAct)
{
    TMouseFixture f;
    TbasicShape *a = f.Rect(0, 0, 4, 4);
    TbasicShape *b = f.Rect(20, 0, 4, 4);
    a->Setselected(true);
    f.w.grab();
    f.layout.Readonly = true;
    const int records = f.layout.UndoBuffer().Count();

    f.Drag(f.At(0, 0), f.At(5, 5));
    EXPECT_EQ(a->pos, Tvertex(0, 0));
    QTest::mouseClick(&f.w, Qt::LeftButton, {}, f.At(20, 0));
    f.DoubleClick(f.At(20, 0));
    EXPECT_FALSE(b->selected());
    EXPECT_TRUE(a->selected());
    f.layout.Mouse().NewShape(ctRectangle);
    f.Drag(f.At(-20, -5), f.At(-10, 5));
    EXPECT_EQ(f.layout.Count(), 2);
    EXPECT_EQ(f.layout.UndoBuffer().Count(), records);

    // R turns the selection 45 degrees clockwise; the arrows pan; Delete deletes.
    f.layout.Mouse().CancelDrawMode();
    QTest::keyClick(&f.w, Qt::Key_R);
    EXPECT_EQ(a->Orientation(), 315);
    const double x = f.layout.Hcenter();
    QTest::keyClick(&f.w, Qt::Key_Right);
    EXPECT_GT(f.layout.Hcenter(), x);
    QTest::keyClick(&f.w, Qt::Key_Delete);
    EXPECT_EQ(f.layout.Count(), 1);
    QTest::keyClick(&f.w, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&f.w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.layout.Count(), 2);
    EXPECT_EQ(a->Orientation(), 0);
}
