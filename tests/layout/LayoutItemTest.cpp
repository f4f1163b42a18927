/*
 * Checks layout items one at a time: how they turn, flip, copy, take their extents, link to each
 * other and give polygons for export. Simple items stand alone, while ports, tracks and painting
 * use a layout with a fixed canvas. Sizes and points are set first and Invalidate(true) then
 * rebuilds the outlines, so outlines are read after it. Tracks added to a layout find the items at
 * their ends during PaintCanvas, which therefore comes before the checks on those links. AddItem
 * takes ownership, and the pointers kept from it are borrowed.
 */
#include "layout/BasicShape.h"
#include "layout/DrillHole.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LayoutText.h"
#include "layout/PortedItem.h"
#include "layout/Track.h"

#include <gtest/gtest.h>

namespace {

// Counts the calls to Invalidate instead of rebuilding: the base version is not called, so a test
// sees exactly when a setter asks for a rebuild.
class TCountingItem : public TlayoutItem {
public:
    using TlayoutItem::TlayoutItem;
    void Invalidate(bool) override { ++Invalidations; }
    int Invalidations = 0;
};

// The tolerance absorbs the rounding of sines and cosines, as a turn by 90 degrees does not give
// an exact zero.
void ExpectNear(const Tvertex &v, double x, double y)
{
    EXPECT_NEAR(v.x, x, 1e-9);
    EXPECT_NEAR(v.y, y, 1e-9);
}

// A layout on a canvas of 1000 x 500 pixels showing x from -50 to 50.
struct TLayoutFixture {
    TLayoutFixture()
    {
        stack.ClearEx();
        layout.Layers = &stack;
        layout.SetCanvas(1000, 500);
    }
    // Declared before the layout, which points to it, and so destroyed after it.
    TLayerStack stack;
    TLayout layout;
};

} // namespace

TEST(LayoutItem, OrientationIsKeptWithinOneTurn)
{
    struct Row {
        // Whole turns are added or taken away: -90 + 360 = 270 and 725 - 720 = 5. Both ends of the
        // range occur, as 360 is kept and -360 becomes 0.
        double written, stored;
    } rows[] = {{-90, 270}, {450, 90}, {360, 360}, {-360, 0}, {725, 5}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.written);
        TCountingItem item;
        item.SetOrientation(r.written);
        EXPECT_DOUBLE_EQ(item.Orientation(), r.stored);
        EXPECT_EQ(item.Invalidations, 1);
        // Writing the value just read back must be noticed as no change, so the count stays at 1.
        item.SetOrientation(item.Orientation());
        EXPECT_EQ(item.Invalidations, 1) << "an unchanged orientation rebuilds nothing";
    }
}

TEST(LayoutItem, TurningMovesAboutTheCentreAndAddsTheAngle)
{
    TlayoutItem item;
    item.pos = {10, 0};
    // A positive angle turns counterclockwise with y upwards, so (10, 0) goes to (0, 10) about the
    // origin.
    item.DoRotate(90, {0, 0});
    ExpectNear(item.pos, 0, 10);
    EXPECT_DOUBLE_EQ(item.Orientation(), 90);
}

TEST(LayoutItem, LeftAndBottomMoveThePosition)
{
    TlayoutItem item;
    item.SetHeight(4);
    item.pos = {3, 5};
    EXPECT_DOUBLE_EQ(item.Left(), 3);
    // The position is the middle of the height: 5 - 4 / 2 = 3. Setting the bottom to 0 then puts y
    // at 2 and leaves x alone.
    EXPECT_DOUBLE_EQ(item.Bottom(), 3);
    item.SetBottom(0);
    ExpectNear(item.pos, 3, 2);
}

TEST(LayoutItem, AssignLeavesTheTargetsLayer)
{
    TLayerStack stack;
    stack.ClearEx();
    TlayoutItem a, b;
    a.Layer = stack.FindLayerEx("TopCopper");
    b.Layer = stack.FindLayerEx("Board");
    a.pos = {1, 2};
    a.SetOrientation(30);
    b.Assign(a);
    // The one property checked here that Assign does not carry over: b stays on its own layer
    // while position and angle come from a.
    EXPECT_EQ(b.Layer, stack.FindLayerEx("Board"));
    ExpectNear(b.pos, 1, 2);
    EXPECT_DOUBLE_EQ(b.Orientation(), 30);
}

TEST(DrillHole, AnswersOneRecordAndACircleOfItsDiameter)
{
    TDrillHole hole;
    hole.Diameter = 2;
    hole.Invalidate(true);
    const Tdrillarray holes = hole.GetDrillHoles();
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_DOUBLE_EQ(holes[0].Diameter, 2);
    ExpectNear(holes[0].pos, 0, 0);
    // A diameter of 2 gives a circle from -1 to 1; a radius mistaken for a diameter would give
    // twice that or half.
    const TPextents e = hole.Poly.Getextents();
    EXPECT_NEAR(e.Left, -1, 1e-9);
    EXPECT_NEAR(e.Right, 1, 1e-9);
    auto copy = hole.Clone();
    ASSERT_EQ(copy->GetDrillHoles().size(), 1u);
    EXPECT_DOUBLE_EQ(copy->GetDrillHoles()[0].Diameter, 2);
}

TEST(LayoutPort, GlyphAndGripBoxAtOrientationZero)
{
    TlayoutPort port;
    // The glyph must have points before its third vertex is read.
    ASSERT_GT(port.Poly.Fsize, 0);
    // The arrow's tip is the glyph's third vertex.
    ExpectNear(port.Poly.GetVertex(2), 1, 0);
    const TPextents g = port.Grips.Getextents();
    EXPECT_NEAR(g.Left, 0, 1e-9);
    EXPECT_NEAR(g.Right, 1, 1e-9);
    EXPECT_NEAR(g.bot, -1, 1e-9);
    EXPECT_NEAR(g.top, 1, 1e-9);
}

TEST(LayoutPort, FlipsMirrorTheOrientation)
{
    TlayoutPort y, x;
    y.SetOrientation(30);
    x.SetOrientation(30);
    y.SetYFlipped(true);
    x.SetXflipped(true);
    // Flipping y takes the angle from a full turn, 360 - 30 = 330; flipping x takes it from half a
    // turn, 180 - 30 = 150.
    EXPECT_DOUBLE_EQ(y.Orientation(), 330);
    EXPECT_DOUBLE_EQ(x.Orientation(), 150);
}

// The absolute position of a held port turns with its item; tracks and
// snapping land on that same point.
TEST(LayoutPort, AbsolutePositionTurnsWithItsItem)
{
    TLayoutFixture f;
    auto *item = static_cast<TportedItem *>(f.layout.AddItem(std::make_unique<TportedItem>()));
    item->pos = {10, 10};
    item->SetOrientation(90);
    TlayoutPort *port = item->AddPort({1, 0}, 180);
    // The port's offset (1, 0) turns with the item to (0, 1) and is added to (10, 10). Its angle
    // adds up the same way, 180 + 90 = 270.
    ExpectNear(port->Abspos(), 10, 11);
    EXPECT_DOUBLE_EQ(port->AbsOrientation(), 270);
    ExpectNear(item->GetPortPos(0), 10, 11);

    auto *other = static_cast<TportedItem *>(f.layout.AddItem(std::make_unique<TportedItem>()));
    // At the same height as the turned port, so the track between them is one straight run.
    other->pos = {-10, 11};
    other->AddPort({0, 0}, 0);
    auto track = std::make_unique<Ttrack>();
    track->Layer = f.stack.FindLayerEx("TopCopper");
    track->Trackwidth = 0.5;
    track->SetOrientation(1); // keep the points as they are
    track->Points.AddVertex(-10, 11);
    track->Points.AddVertex(10, 11);
    Ttrack *t = static_cast<Ttrack *>(f.layout.AddItem(std::move(track)));
    // The track is not linked by hand: painting finds the port at its end and sets EndItem.
    f.layout.PaintCanvas(drw_gdi);
    EXPECT_EQ(t->EndItem, item);
    // The points are relative to the track's position, so the two are added to get a place on the
    // layout.
    ExpectNear(t->pos + t->Points.Last(), 10, 11);

    Tvertex snapped;
    const QPoint pixel = f.layout.WorldToPixel({10, 11});
    // The pixel only needs to be near the port; what comes back in snapped is the port's exact
    // position.
    ASSERT_TRUE(item->OverVertex(pixel.x(), pixel.y(), snapped));
    ExpectNear(snapped, 10, 11);
}

TEST(Track, SquaresItsPointsOnlyAtOrientationZero)
{
    TLayoutFixture f;
    auto *a = static_cast<TportedItem *>(f.layout.AddItem(std::make_unique<TportedItem>()));
    a->AddPort({0, 0}, 0);
    auto *b = static_cast<TportedItem *>(f.layout.AddItem(std::make_unique<TportedItem>()));
    b->pos = {10, 5};
    b->AddPort({0, 0}, 0);
    // Orientation 1 serves here as a switch that keeps the points as drawn, and 0 lets the track
    // square them.
    for (double orientation : {0.0, 1.0}) {
        SCOPED_TRACE(orientation);
        Ttrack t(&f.layout);
        t.SetOrientation(orientation);
        t.Points.AddVertex(0, 0);
        // Neither segment through (6, 1) is horizontal or vertical, so squaring has something to
        // change.
        t.Points.AddVertex(6, 1);
        t.Points.AddVertex(10, 5);
        t.StartItem = a;
        t.EndItem = b;
        t.Trackwidth = 1;
        t.Invalidate(true);
        bool square = true;
        for (int i = 0; i + 1 < t.Points.Fsize; ++i) {
            const Tvertex p = t.Points.GetVertex(i), q = t.Points.GetVertex(i + 1);
            // A segment counts as square when its ends share x or y; a single slanted one makes
            // the whole result false.
            square = square && (std::abs(p.x - q.x) < 1e-9 || std::abs(p.y - q.y) < 1e-9);
        }
        EXPECT_EQ(square, orientation == 0);
        // Squared or not, the track must still end on the port of b.
        ExpectNear(t.Points.Last(), 10, 5);
        if (orientation != 0)
            ExpectNear(t.Points.GetVertex(1), 6, 1);
        EXPECT_GT(t.Poly.Fsize, 0);
    }
}

TEST(Track, EndingOnNoPortIsNotPaintedAndStaysFree)
{
    TLayoutFixture f;
    auto *a = static_cast<TportedItem *>(f.layout.AddItem(std::make_unique<TportedItem>()));
    a->AddPort({0, 0}, 0);
    auto track = std::make_unique<Ttrack>();
    track->Layer = f.stack.FindLayerEx("TopCopper");
    track->Points.AddVertex(0, 0);
    // The first end meets the port of a, but there is no item at (20, 0).
    track->Points.AddVertex(20, 0);
    Ttrack *t = static_cast<Ttrack *>(f.layout.AddItem(std::move(track)));
    f.layout.PaintCanvas(drw_gdi);
    EXPECT_EQ(t->EndItem, nullptr);
    EXPECT_TRUE(t->pl.isEmpty());
}

TEST(Track, FreeingTheTrackOrItsConnectionUnlinksTheOther)
{
    TLOconnection c;
    {
        // The track dies first here and must clear the pointer the connection holds to it. The
        // second block has them die in the other order.
        Ttrack t;
        t.Symbol = &c;
        c.Track = &t;
    }
    EXPECT_EQ(c.Track, nullptr);
    Ttrack t;
    {
        TLOconnection d;
        d.Track = &t;
        t.Symbol = &d;
    }
    EXPECT_EQ(t.Symbol, nullptr);
}

TEST(LayoutText, OutlinesAreAsHighAsTheTextAndCentred)
{
    // No Invalidate follows, so the setters themselves have to bring the outlines up to date.
    Tlayouttext text(nullptr, "AB");
    text.SetHeight(2);
    ASSERT_FALSE(text.Polygons.empty());
    const TPextents e = PolyArrayExtents(text.Polygons);
    EXPECT_NEAR(e.top - e.bot, 2, 1e-9);
    EXPECT_NEAR((e.top + e.bot) / 2, 0, 1e-9);
    EXPECT_NEAR((e.Left + e.Right) / 2, 0, 1e-9);
    // Taken before the turn, because the width of the lying text becomes the height of the upright
    // one.
    const double wide = text.Frect.Getwidth();
    EXPECT_GT(wide, text.Frect.Getheight());
    text.SetOrientation(90);
    EXPECT_NEAR(text.Frect.Getheight(), wide, 1e-9) << "turned, the box stands upright";
}

TEST(LayoutText, AnEmptyTextPaintsNothingAndKeepsItsBox)
{
    TLayoutFixture f;
    auto *t = static_cast<Tlayouttext *>(f.layout.AddItem(std::make_unique<Tlayouttext>(nullptr, "X")));
    t->Layer = f.stack.FindLayerEx("TopCopper");
    f.layout.PaintCanvas(drw_gdi);
    const QPolygon before = t->Grect;
    ASSERT_FALSE(before.isEmpty());
    t->SetText("");
    // Moving the origin would shift a box worked out afresh, so an unchanged Grect proves that
    // painting the empty text left it alone.
    f.layout.SetOrigin({5, 5});
    // Counted after the origin has moved, so only strokes from the Paint call below could make a
    // difference.
    const auto strokes = f.layout.Picture.Strokes.size();
    t->Paint({0, 0}, drw_gdi, t->Layer);
    EXPECT_EQ(f.layout.Picture.Strokes.size(), strokes);
    EXPECT_EQ(t->Grect, before);
}

TEST(BasicShape, RectangleExtentsAndSetLeft)
{
    TbasicShape r(nullptr, ctRectangle);
    r.SetWidth(4);
    r.SetHeight(2);
    r.pos = {10, 10};
    r.Invalidate(true);
    const TPextents e = r.GetExtents();
    EXPECT_NEAR(e.Left, 8, 1e-9);
    EXPECT_NEAR(e.bot, 9, 1e-9);
    EXPECT_NEAR(e.Right, 12, 1e-9);
    EXPECT_NEAR(e.top, 11, 1e-9);
    // The left edge is half the width from the position, so x becomes 0 + 4 / 2 = 2.
    r.SetLeft(0);
    EXPECT_NEAR(r.pos.x, 2, 1e-9);
}

TEST(BasicShape, YFlipNegatesATurnedRectanglesOrientationOnce)
{
    TbasicShape r(nullptr, ctRectangle);
    r.SetWidth(4);
    r.SetHeight(2);
    r.SetOrientation(30);
    r.SetYFlipped(true);
    // The angle is kept as -30, whereas a flipped port reads 330. Setting the flag again when it
    // is already set must not negate it back.
    EXPECT_DOUBLE_EQ(r.Orientation(), -30);
    r.SetYFlipped(true);
    EXPECT_DOUBLE_EQ(r.Orientation(), -30);
}

TEST(BasicShape, GareaOfAPixelSquare)
{
    TbasicShape s;
    // Written straight into the pixel polygon, so the area is in square pixels and needs no layout
    // or scale.
    s.pl = QPolygon({QPoint(0, 0), QPoint(10, 0), QPoint(10, 10), QPoint(0, 10)});
    EXPECT_EQ(s.Garea(), 100);
}

TEST(BasicShape, CopiesOfArcsAndPathsKeepTheirAnglesAndStyles)
{
    TLayerStack stack;
    stack.ClearEx();
    TbasicShape arc(nullptr, ctarc);
    arc.Layer = stack.FindLayerEx("TopCopper");
    arc.SetWidth(10);
    arc.SetHeight(10);
    arc.SetSize(1);
    arc.SetStart(30);
    arc.SetDelta(120);
    arc.EndType = Pet_round;
    arc.JointType = pjt_miter;
    arc.Invalidate(true);
    // Both ways of copying pass the same checks. The item from the copy list is moved out of it,
    // since the copies are held by owning pointers.
    for (const auto &copy : {arc.Clone(), std::move(arc.GetCopylist().front())}) {
        auto *c = dynamic_cast<TbasicShape *>(copy.get());
        ASSERT_NE(c, nullptr);
        EXPECT_DOUBLE_EQ(c->Start(), 30);
        EXPECT_DOUBLE_EQ(c->Delta(), 120);
        EXPECT_EQ(c->EndType, Pet_round);
        EXPECT_EQ(c->JointType, pjt_miter);
        EXPECT_EQ(c->Poly.Fsize, arc.Poly.Fsize);
        EXPECT_EQ(c->Layer, arc.Layer);
    }
}

TEST(BasicShape, ExportsOnlyUnderItsLayersExportName)
{
    TLayerStack stack;
    stack.ClearEx();
    Tlayer *layer = stack.FindLayerEx("TopCopper");
    layer->ExportLayer.clear();
    TbasicShape path(nullptr, ctpath);
    path.Layer = layer;
    path.SetSize(1);
    path.Points.AddVertex(0, 0);
    path.Points.AddVertex(10, 0);
    path.Invalidate(true);
    EXPECT_EQ(path.GetPolygons("").size(), 1u);
    EXPECT_TRUE(path.GetPolygons("Metal1").empty());
    layer->ExportLayer = "metal1";
    // The names differ only in case, so the match ignores it.
    EXPECT_EQ(path.GetPolygons("METAL1").size(), 1u);
    // Switching off writing wins over a matching name.
    layer->ExportWrite = false;
    EXPECT_TRUE(path.GetPolygons("METAL1").empty());
}

TEST(BasicShape, DraggingAnArcsEndGripSetsTheSweep)
{
    TbasicShape arc(nullptr, ctarc);
    arc.SetWidth(10);
    arc.SetHeight(10);
    arc.SetStart(20);
    arc.SetDelta(90);
    arc.DragArcGrip(2, {0, 0}, {0, -5});
    // The grip is pulled to straight below the centre, at -90 degrees. Delta is measured from the
    // start at 20, so it becomes -110.
    EXPECT_DOUBLE_EQ(arc.Delta(), -90 - 20);
    arc.DragArcGrip(1, {0, 0}, {5, 0});
    EXPECT_DOUBLE_EQ(arc.Start(), 0);
    // The start moves from 20 to 0 while the end stays at -90, so the sweep has to shrink from
    // -110 to -90.
    EXPECT_DOUBLE_EQ(arc.Start() + arc.Delta(), -90) << "the start grip keeps the end angle";
}
