/*
 * Exercises TLayout through what painting leaves behind. The tests place items on the bench's
 * layout, call PaintCanvas and read the strokes collected in Picture, so most need no window or
 * pixels. Painting also settles state: it can change GridSize, marks ports as Resolved and ties a
 * track to its connection, which is why those checks come after it. The bench's canvas is 200 by
 * 100 pixels with a view 100 units wide, so one unit is two pixels.
 */
#include "tests/layout/LayoutBench.h"

#include "layout/BasicShape.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/PortedItem.h"
#include "layout/Track.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using TLayoutFixture = TLayoutBench;

} // namespace

// The origin is the middle of the view, not a corner: with a view of 100 by 50 around (10, 20),
// the left edge is 10 - 50 = -40 and the bottom 20 - 25 = -5.
TEST(LayoutControl, OriginCentresTheView)
{
    TLayout l;
    l.SetCanvas(200, 100);
    ASSERT_DOUBLE_EQ(l.ViewWidth(), 100);
    ASSERT_DOUBLE_EQ(l.ViewHeight(), 50);
    l.SetOrigin({10, 20});
    EXPECT_DOUBLE_EQ(l.ViewLeft(), -40);
    EXPECT_DOUBLE_EQ(l.ViewBottom(), -5);
}

TEST(LayoutControl, WorldAndPixelsMapBothWays)
{
    TLayout l;
    l.SetCanvas(200, 100, 10, 10, 5, 5);
    const QPoint p = l.WorldToPixel({0, 0});
    EXPECT_EQ(p, QPoint(100, 50));
    // The last four arguments of SetCanvas are margins, so the view's lower left corner is at
    // pixel (10, 100 - 5), not at (0, 100). World y grows upwards while pixel y grows downwards.
    const Tvertex w = l.PixelToWorld(QPoint(10, 95));
    EXPECT_NEAR(w.x, l.ViewLeft(), 1e-9);
    EXPECT_NEAR(w.y, l.ViewBottom(), 1e-9);
    l.Zoom(0.5);
    EXPECT_DOUBLE_EQ(l.ViewWidth(), 50);
    EXPECT_EQ(l.WorldToPixel({0, 0}), QPoint(100, 50)) << "zoom keeps the centre";
}

TEST(LayoutControl, GridCoarsensOrRefinesWhenPainted)
{
    // Each row ends with 100 to 200 steps across the view. A grid of 2 gives 50 steps and is
    // refined to 1; a grid of 1 in a view of 1000 gives 1000 steps and is coarsened to 10; 200
    // steps at 0.5 are left alone.
    struct Row {
        double viewWidth, grid, painted;
    } rows[] = {{100, 2, 1}, {100, 1, 1}, {1000, 1, 10}, {3, 1, 0.03}, {100, 0.5, 0.5}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.viewWidth);
        SCOPED_TRACE(r.grid);
        TLayoutFixture f;
        f.layout.ShowGrid = true;
        f.layout.GridSize = r.grid;
        f.layout.SetViewWidth(r.viewWidth);
        f.layout.PaintCanvas(drw_gdi);
        EXPECT_NEAR(f.layout.GridSize, r.painted, 1e-12);
    }
    TLayoutFixture f;
    f.layout.ShowGrid = true;
    f.layout.PaintCanvas(drw_gdi);
    const auto dots = f.layout.Picture.OfKind(TLayoutStroke::Points);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0]->Pts.size(), 100 * 50) << "a grid of 1 shows 100 steps across";
}

TEST(LayoutControl, NothingIsPaintedWithoutALayerStack)
{
    TLayout l;
    l.PaintCanvas(drw_gdi);
    EXPECT_TRUE(l.Picture.Strokes.empty());
}

TEST(LayoutControl, ItemsWithoutALayerPaintOncePerVisibleLayer)
{
    TLayoutFixture f;
    struct TLayerless : TlayoutItem {
        void Paint(const Tvertex &, TDrawMethod, const Tlayer *layer) override { Layers.push_back(layer); }
        std::vector<const Tlayer *> Layers;
    };
    // The layout owns the item from here on; the pointer stays good because the item is not
    // removed before the fixture goes.
    auto *item = static_cast<TLayerless *>(f.layout.AddItem(std::make_unique<TLayerless>()));
    f.stack.FindLayerEx("Info")->visible = false;
    f.layout.PaintCanvas(drw_gdi);
    ASSERT_EQ(int(item->Layers.size()), f.stack.Count() - 1);
    EXPECT_EQ(item->Layers.front(), f.stack.GetlayerF(f.stack.Count() - 2)) << "the last visible layer first";
}

TEST(LayoutControl, LayersPaintFromTheLastToTheFirstInTheirColours)
{
    TLayoutFixture f;
    f.Rect(0, 0, 4, 2, "TopCopper");
    f.Rect(0, 0, 8, 4, "Board");
    f.layout.PaintCanvas(drw_gdi);
    const auto polys = f.layout.Picture.OfKind(TLayoutStroke::Polygon);
    ASSERT_EQ(polys.size(), 2u);
    const int top = f.stack.IndexOf(f.stack.FindLayerEx("TopCopper"));
    const int board = f.stack.IndexOf(f.stack.FindLayerEx("Board"));
    // The expected colour follows the stack's own order: the layer with the higher index must give
    // the first polygon.
    const QColor first = LayoutColor((top > board ? f.stack.FindLayerEx("TopCopper") : f.stack.FindLayerEx("Board"))->color());
    EXPECT_EQ(polys[0]->Brush.rgb(), first.rgb());
}

TEST(LayoutControl, RatsnestJoinsUnroutedPortsAndMarksThemUnresolved)
{
    TLayoutFixture f;
    TportedItem *a = f.Pad(-20, 0);
    TportedItem *b = f.Pad(20, 10);
    TportedItem *c = f.Pad(0, -10);
    TportedItem *d = f.Pad(0, -10);
    // Ports 40 units apart with no track between them leave one dotted line; the pair below shares
    // a place and adds none.
    f.layout.AddConnection(a, 0, b, 0);
    f.layout.AddConnection(c, 0, d, 0); // coinciding ports: joined already
    f.layout.PaintCanvas(drw_gdi);
    const auto lines = f.layout.Picture.OfKind(TLayoutStroke::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->PenStyle, Qt::DotLine);
    EXPECT_EQ(lines[0]->Pts[0], f.layout.WorldToPixel({-20, 0}));
    EXPECT_FALSE(a->Port(0)->Resolved);
    EXPECT_FALSE(b->Port(0)->Resolved);
    EXPECT_TRUE(c->Port(0)->Resolved);
    EXPECT_TRUE(d->Port(0)->Resolved);
}

TEST(LayoutControl, ATrackRealisesItsConnection)
{
    TLayoutFixture f;
    TportedItem *a = f.Pad(-20, 0);
    TportedItem *b = f.Pad(20, 0);
    TLOconnection *c = f.layout.AddConnection(a, 0, b, 0);
    auto track = std::make_unique<Ttrack>();
    track->Layer = f.stack.FindLayerEx("TopCopper");
    track->Trackwidth = 1;
    // The track is given no connection. Its two ends lie on the pads' ports, and painting finds
    // the match and sets the link in both directions.
    track->Points.AddVertex(-20, 0);
    track->Points.AddVertex(20, 0);
    Ttrack *t = static_cast<Ttrack *>(f.layout.AddItem(std::move(track)));
    f.layout.PaintCanvas(drw_gdi);
    EXPECT_EQ(c->Track, t);
    EXPECT_EQ(t->Connection(), c);
    EXPECT_TRUE(a->Port(0)->Resolved);
    EXPECT_TRUE(f.layout.Picture.OfKind(TLayoutStroke::Line).empty()) << "no ratsnest for a routed connection";
}

TEST(LayoutControl, FitViewShowsEveryItem)
{
    TLayoutFixture f;
    f.Rect(100, 50, 20, 10, "TopCopper");
    f.Rect(140, 60, 20, 10, "TopCopper");
    f.layout.FitView();
    // The rectangles span 90 to 150 across and 45 to 65 up, so the middle is (120, 55).
    EXPECT_NEAR(f.layout.Hcenter(), 120, 1e-9);
    EXPECT_NEAR(f.layout.Vcenter(), 55, 1e-9);
    EXPECT_LE(f.layout.ViewLeft(), 90);
    EXPECT_GE(f.layout.ViewLeft() + f.layout.ViewWidth(), 150);
}

TEST(LayoutControl, OverItemPrefersTheSmallest)
{
    TLayoutFixture f;
    f.Rect(0, 0, 40, 20, "Board");
    TbasicShape *small = f.Rect(0, 0, 4, 2, "TopCopper");
    f.layout.PaintCanvas(drw_gdi);
    const QPoint centre = f.layout.WorldToPixel({0, 0});
    EXPECT_EQ(f.layout.OverItem(centre.x(), centre.y()), small);
    // Pixel (1, 1) is near world (-49.5, 24.5), outside the board's -20 to 20.
    EXPECT_EQ(f.layout.OverItem(1, 1), nullptr);
}

TEST(LayoutControl, PictureStrokesIntoAnImage)
{
    TLayoutFixture f;
    f.Rect(0, 0, 40, 20, "TopCopper");
    f.layout.PaintCanvas(drw_gr32);
    QImage image(200, 100, QImage::Format_RGB32);
    // Black beforehand, so a white corner shows that the picture paints its own background.
    image.fill(Qt::black);
    QPainter p(&image);
    PaintLayoutPicture(p, f.layout.Picture);
    p.end();
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(Qt::white)) << "background";
    EXPECT_NE(QColor(image.pixel(100, 50)), QColor(Qt::white)) << "the rectangle's fill";
}

TEST(LayoutControl, AForeignCanvasKeepsTheViewWidthAndCentre)
{
    TLayoutFixture f;
    f.Rect(0, 0, 10, 10, "TopCopper");
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::black);
    QPainter p(&page);
    f.layout.Getcanvas(p, 400, 300, 40, 60, 20, 80);
    p.end();
    // Drawing area 300 x 200 from (40, 20): its centre (190, 120) shows the rectangle.
    EXPECT_NE(QColor(page.pixel(190, 120)), QColor(Qt::white));
    // At 3 pixels a unit the rectangle covers 175 to 205 across, so (60, 40) is inside the drawing
    // area but clear of it.
    EXPECT_EQ(QColor(page.pixel(60, 40)), QColor(Qt::white));
    EXPECT_DOUBLE_EQ(f.layout.ViewWidth(), 100);
    EXPECT_EQ(f.layout.Cwidth, 200) << "the window's canvas comes back";
    EXPECT_DOUBLE_EQ(f.layout.ViewHeight(), 50);
}
