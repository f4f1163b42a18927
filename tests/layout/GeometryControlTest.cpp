/*
 * Drives the layout editor with synthetic mouse and key events and checks the model, the drawing
 * mode and the signals that result; the last two tests look at a rendered picture and at the 3D
 * scene built from a bare model. Positions are given in world units, which the Editor helper turns
 * into pixels of a control of fixed size. The control has to be painted before a click can hit an
 * item, so the helper repaints after a drag or a click, and tests that go on to hit items added
 * directly call grab() themselves.
 */
#include "layout/GeometryControl.h"
#include "layout/GeometryScene.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A 400 by 400 control over the default 20-unit view centred on (10, 10):
// 20 pixels a unit, world (0, 0) at pixel (200, 200).
struct Editor {
    Editor()
    {
        ctl.resize(400, 400);
        ctl.grab(); // painted once, so that hit tests have pixels
    }
    QPoint At(double x, double y) const { return ctl.WorldToPixel({x, y}); }
    // The pointer moved there (QTest's own move needs a window on the screen).
    void Move(Tvertex a, Qt::MouseButtons held = {})
    {
        // Rounded to whole pixels. At 20 pixels a unit, multiples of 0.05 fall on a pixel, so 1.25
        // arrives as exactly 1.25.
        const QPointF p = At(a.x, a.y);
        QMouseEvent ev(QEvent::MouseMove, p, ctl.mapToGlobal(p), Qt::NoButton, held, {});
        QApplication::sendEvent(&ctl, &ev);
    }
    void Drag(Tvertex a, Tvertex b)
    {
        QTest::mousePress(&ctl, Qt::LeftButton, {}, At(a.x, a.y));
        // The left button is passed as held, as in a real drag; without it the move would be a
        // plain hover.
        Move(b, Qt::LeftButton);
        QTest::mouseRelease(&ctl, Qt::LeftButton, {}, At(b.x, b.y));
        ctl.grab();
    }
    void Click(Tvertex a, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(&ctl, Qt::LeftButton, mods, At(a.x, a.y));
        QTest::mouseRelease(&ctl, Qt::LeftButton, mods, At(a.x, a.y));
        ctl.grab();
    }
    TgeomLayer &Active() { return *ctl.Model.ActiveLayer(); }
    TgeometryEdit ctl;
};

TPolyItem *AddRect(TGeometryModel &m, double left, double top, double w, double h)
{
    return m.AddDrawItem(BoxItem(left, top, w, h));
}

} // namespace

TEST(GeometryControl, APressIsSnappedToTheGridHalvesToEven)
{
    Editor e;
    QSignalSpy moved(&e.ctl, &TgeometryEdit::MouseMoved);
    // 1.3 is 2.6 grid steps and goes to 3 steps, 1.5. The next point, 1.25, is 2.5 steps, a tie,
    // and goes to the even 2 steps, 1.0.
    e.Move({1.3, 1.3});
    e.Move({1.25, 1.25});
    ASSERT_EQ(moved.size(), 2);
    EXPECT_DOUBLE_EQ(moved[0][0].toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(moved[0][1].toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(moved[1][0].toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(moved[1][1].toDouble(), 1.0);
}

TEST(GeometryControl, ARectangleDrawnFromAnyCornerIsNormalised)
{
    Editor e;
    QSignalSpy changed(&e.ctl, &TgeometryEdit::DataChanged);
    e.ctl.NewShape(gtRectangle);
    // Left becomes the smaller x and Top the larger y. The points are relative to that corner, so
    // their y runs from 0 down to minus the height.
    e.Drag({3, 1}, {1, 4});
    ASSERT_EQ(e.Active().count(), 1);
    const TPolyItem &r = *e.Active().Getitem(0);
    EXPECT_EQ(r.Shape, gtpoly);
    EXPECT_EQ(r.Left, 1);
    EXPECT_EQ(r.Top, 4);
    EXPECT_EQ(r.Width(), 2);
    EXPECT_EQ(r.Height(), 3);
    ASSERT_EQ(r.PointCount(), 4);
    const Tvertex expect[4] = {{0, 0}, {2, 0}, {2, -3}, {0, -3}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(r.Points().GetVertex(k).x, expect[k].x);
        EXPECT_EQ(r.Points().GetVertex(k).y, expect[k].y);
    }
    EXPECT_TRUE(r.selected);
    EXPECT_EQ(e.ctl.DrawMode(), TgeometryEdit::dmnone);
    EXPECT_EQ(e.ctl.Tool(), gtnone);
    EXPECT_EQ(changed.size(), 1);
}

TEST(GeometryControl, APortDroppedAtTheCornerTakesTheBottomWall)
{
    Editor e;
    // The item's left edge runs along x = 0 from y = -1 to 2, through the corner.
    TPolyItem *it = AddRect(e.ctl.Model, 0, 2, 2, 3);
    // Its upper edge, segment 0, lies on the top wall y = 10 from x = 4 to 6.
    AddRect(e.ctl.Model, 4, 10, 2, 1);
    e.ctl.grab();
    const struct {
        Tvertex at;
        TEMedge wall;
        int segment;
    } rows[] = {{{0, 0}, em_bot, 3}, {{0, 1}, em_left, 3}, {{5, 10}, em_top, 0}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.wall);
        // Placing a port ends the mode, so it is entered anew for each row. The release alone
        // drops the port; no press is sent.
        e.ctl.PlacePort();
        e.Move(r.at);
        QTest::mouseRelease(&e.ctl, Qt::LeftButton, {}, e.At(r.at.x, r.at.y));
        // r refers into rows, so the difference is the row's index: row 0 expects one port.
        ASSERT_EQ(e.ctl.Model.PortCount(), int(&r - rows) + 1);
        const TEMport &p = *e.ctl.Model.GetPort(e.ctl.Model.PortCount() - 1);
        EXPECT_EQ(p.edge, r.wall);
        EXPECT_EQ(p.Segment, r.segment);
        EXPECT_EQ(p.Number, e.ctl.Model.PortCount());
        EXPECT_EQ(p.Layer, 1);
        EXPECT_EQ(e.ctl.DrawMode(), TgeometryEdit::dmnone);
    }
    EXPECT_EQ(e.ctl.Model.GetPort(0)->Polygon, it);

    // Away from the walls no edge is taken and no port placed.
    e.ctl.PlacePort();
    // This point is on the right edge of the first item but on no wall. The mode stays on, so
    // another spot can be tried.
    e.Move({2, 1});
    QTest::mouseRelease(&e.ctl, Qt::LeftButton, {}, e.At(2, 1));
    EXPECT_EQ(e.ctl.Model.PortCount(), 3);
    EXPECT_EQ(e.ctl.DrawMode(), TgeometryEdit::dmplacePort);
}

TEST(GeometryControl, APolygonNeedsThreePointsAndAClickOnTheFirst)
{
    Editor e;
    e.ctl.NewShape(gtpoly);
    // The second (1, 1) is both the first and the last point so far and must not close the
    // outline; the final one closes it with three points.
    for (const Tvertex &v : {Tvertex(1, 1), Tvertex(1, 1), Tvertex(4, 1), Tvertex(4, 3), Tvertex(1, 1)})
        e.Click(v);
    ASSERT_EQ(e.Active().count(), 1);
    const TPolyItem &p = *e.Active().Getitem(0);
    EXPECT_EQ(p.PointCount(), 3) << "a click on the last point is passed over";
    EXPECT_EQ(p.Left, 1);
    EXPECT_EQ(p.Top, 3);
    EXPECT_EQ(p.Width(), 3);
    EXPECT_EQ(p.Height(), 2);

    // Two points and Enter drop the drawing.
    e.ctl.NewShape(gtpoly);
    e.Click({6, 6});
    e.Click({8, 6});
    QTest::keyClick(&e.ctl, Qt::Key_Return);
    EXPECT_EQ(e.Active().count(), 1);
    EXPECT_EQ(e.ctl.DrawnPoints().Fsize, 0);
}

TEST(GeometryControl, SelectingMovingAndDeleting)
{
    Editor e;
    TPolyItem *big = AddRect(e.ctl.Model, 1, 9, 8, 8);
    TPolyItem *small = AddRect(e.ctl.Model, 2, 4, 1, 1);
    e.ctl.grab();
    // The smaller of two stacked items is taken.
    e.Click({2.5, 3.5});
    EXPECT_TRUE(small->selected);
    EXPECT_FALSE(big->selected);

    // A drag on the selection moves it by whole grid steps.
    e.Move({2.5, 3.5});
    // The offset is 1.5 both ways, so Left goes from 2 to 3.5 and Top from 4 to 5.5.
    e.Drag({2.5, 3.5}, {4, 5});
    EXPECT_EQ(small->Left, 3.5);
    EXPECT_EQ(small->Top, 5.5);

    // A band round the small item alone selects it and not the big one.
    e.Move({9.5, 9.5});
    e.Click({9.5, 9.5});
    EXPECT_EQ(e.ctl.Model.Selcount(), 0);
    // The band spans x = 0.5 to 5 and y = 4 to 6. The small item, now at 3.5 to 4.5 by 4.5 to 5.5,
    // lies wholly inside, while the big one is merely crossed. The drag starts left of the big
    // item, on empty ground.
    e.Drag({0.5, 6}, {5, 4});
    EXPECT_TRUE(small->selected);
    EXPECT_FALSE(big->selected);

    QTest::keyClick(&e.ctl, Qt::Key_Delete);
    EXPECT_EQ(e.Active().count(), 1);
    EXPECT_EQ(e.Active().Getitem(0), big);
}

TEST(GeometryControl, KeysPanAndZoom)
{
    Editor e;
    // The keys zoom by a factor of 4: the width goes from 20 to 5 and back.
    QTest::keyClick(&e.ctl, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(e.ctl.Model.ViewWidth, 5);
    QTest::keyClick(&e.ctl, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(e.ctl.Model.ViewWidth, 20);
    QTest::keyClick(&e.ctl, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(e.ctl.Model.Hcenter, 10.5);
    // Centres the 10 by 10 box and leaves a quarter unit to spare on either side.
    e.ctl.FitView();
    EXPECT_DOUBLE_EQ(e.ctl.Model.ViewWidth, 10.5);
    EXPECT_DOUBLE_EQ(e.ctl.Model.Hcenter, 5);
    EXPECT_DOUBLE_EQ(e.ctl.Model.Vcenter, 5);
}

TEST(GeometryControl, TheActiveLayerIsDrawnOnTopAndDeembeddingShows)
{
    Editor e;
    TGeometryModel &m = e.ctl.Model;
    m.SetActivelayer(0);
    AddRect(m, 2, 8, 6, 6); // red, below
    m.SetActivelayer(1);
    TPolyItem *blue = AddRect(m, 0, 6, 4, 2);
    auto port = std::make_unique<TEMport>();
    port->Polygon = blue;
    port->Layer = 1;
    port->Segment = 3;
    port->edge = em_left;
    m.AddPort(std::move(port));
    m.DeembedPlanes[em_left] = 1.5;
    m.ShowGrid = true;
    // The picture has the size of the control, so At() gives its pixels too. (3, 5) lies in both
    // rectangles, (6, 3) in the red one alone.
    const QImage img = e.ctl.GetBitmap({400, 400});
    EXPECT_EQ(img.pixelColor(e.At(3, 5)), QColor(0, 0, 255)) << "the active layer lies over the other";
    // The other layer shows at half strength over the white box.
    const QColor under = img.pixelColor(e.At(6, 3));
    EXPECT_EQ(under.red(), 255);
    EXPECT_NEAR(under.green(), 128, 2);
    // The de-embedding bar runs 1.5 units into the box; the picture has no grid.
    EXPECT_EQ(img.pixelColor(e.At(1.3, 5)), QColor(Qt::black));
    // A grid point inside the box and clear of both items, where a drawn grid would show.
    EXPECT_EQ(img.pixelColor(e.At(8.5, 8.5)), QColor(Qt::white));
    EXPECT_EQ(m.GetPort(0)->LabelBox.center().x(), e.At(0, 5).x());
}

TEST(GeometryScene, LayersStackFromTheLastAndPortsSitOnTheirLayer)
{
    TGeometryModel m;
    TGeometryScene empty = BuildGeometryScene(m);
    EXPECT_EQ(empty.totalDepth, 3.5);
    // Listed from the bottom up: the last layer fills 0 to 0.5 and layer 0 lies over it up to 3.5.
    EXPECT_EQ(empty.layerTops, (std::vector<double>{0.5, 3.5}));
    EXPECT_EQ(empty.reference.z, 1.75);
    EXPECT_TRUE(empty.faces.empty());
    // Four rectangles of the box and one outline per layer.
    EXPECT_EQ(empty.lines.size(), 4u * 6);

    m.SetActivelayer(0);
    TPolyItem *metal = AddRect(m, 0, 6, 4, 2);
    auto via = std::make_unique<TPolyItem>(*metal);
    via->Shape = gtvia;
    m.AddDrawItem(std::move(via));
    auto port = std::make_unique<TEMport>();
    port->Polygon = metal;
    port->Layer = 0;
    port->Segment = 3;
    port->edge = em_left;
    port->Number = 7;
    m.AddPort(std::move(port));
    const TGeometryScene s = BuildGeometryScene(m);
    // The flat item gives one face, the via with the same outline four walls, one for each edge.
    ASSERT_EQ(s.faces.size(), 1u + 4);
    EXPECT_FALSE(s.faces[0].wall);
    // The low byte of a colour is red, so this is the red of layer 0.
    EXPECT_EQ(s.faces[0].color, 0x0000FFu);
    EXPECT_EQ(s.faces[0].points[0].z, 3.5);
    EXPECT_TRUE(s.faces[1].wall);
    EXPECT_EQ(s.faces[1].points[2].z, 0.5) << "a via wall runs down through its layer";
    ASSERT_EQ(s.labels.size(), 1u);
    // The label shows the port's Number, not its index in the model.
    EXPECT_EQ(s.labels[0].number, 7);
    EXPECT_EQ(s.labels[0].at.z, 3.5);
    EXPECT_LT(s.labels[0].at.x, 0) << "outside the left wall";
    EXPECT_EQ(s.labels[0].at.y, 5);
}
