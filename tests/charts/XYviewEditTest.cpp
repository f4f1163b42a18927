// The XY chart's view changes on the scale engine alone: pans, zooms, the
// zoom box and the wheel's zoom, with the zoom floor and the rule that a
// change which would leave nothing drawable keeps the last valid view.
#include "charts/ChartGesture.h"
#include "charts/XYscaleEngine.h"
#include "charts/XYviewEdit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A 500 x 400 plot at (50, 20) showing X 0 .. 10 and both Y scales -5 .. 5.
TXYscaleEngine Engine(bool logX = false)
{
    TXYscaleEngine s;
    s.Xmin = logX ? 1 : 0;
    s.Xmax = logX ? 1000 : 10;
    s.XLogScale = logX;
    s.GraphLeftPos = 50;
    s.GraphRightPos = 550;
    s.GraphTopPos = 20;
    s.GraphBottomPos = 420;
    s.GraphWidth = 500;
    s.GraphHeight = 400;
    s.Initgraph();
    s.ComputeXranges();
    s.ComputeYranges();
    XYview::HoldView(s);
    return s;
}

double ValueX(const TXYscaleEngine &s, int px)
{
    double x = 0, y = 0;
    s.PixelToValue(px, s.GraphTopPos, false, x, y);
    return x;
}

double ValueY(const TXYscaleEngine &s, int py, bool right = false)
{
    double x = 0, y = 0;
    s.PixelToValue(s.GraphLeftPos, py, right, x, y);
    return y;
}

} // namespace

TEST(ClosestPoint, NineMiddlePixelsAndTheTieRule)
{
    struct Row {
        const char *name;
        std::vector<std::pair<int, int>> offers;
        int match; // index of the offer that ends as the match, -1 none
    } rows[] = {
        {"at nine pixels", {{9, -9}}, 0},
        {"ten pixels away", {{10, 0}}, -1},
        {"first within reach wins a tie", {{3, 3}, {3, 3}}, 0},
        {"nearer in one direction only", {{3, 3}, {1, 5}}, 0},
        {"nearer in both", {{3, 3}, {2, -2}}, 1},
        {"far-off pixel", {{std::numeric_limits<int>::max(), 0}}, -1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TClosestPoint pick;
        int match = -1;
        for (std::size_t i = 0; i < r.offers.size(); ++i)
            if (pick.Offer(r.offers[i].first, r.offers[i].second))
                match = int(i);
        EXPECT_EQ(match, r.match);
        EXPECT_EQ(pick.Found(), r.match >= 0);
    }
}

TEST(XYviewEdit, PansFollowThePointer)
{
    TXYscaleEngine s = Engine();
    // Ten pixels down in the left Y zone: the content follows the pointer,
    // so the view moves up by 10 / GraphHeight of the visible span.
    XYview::PanXY(s, 0, 10);
    EXPECT_DOUBLE_EQ(s.Ymin, -5 + 10.0 / 400 * 10);
    EXPECT_DOUBLE_EQ(s.Xrange, 10);
    XYview::PanXY(s, 50, 0); // from the held view; Y, not asked to move, stays
    EXPECT_DOUBLE_EQ(s.XXmin, -1);
    EXPECT_DOUBLE_EQ(s.Ymin, -4.75);
    XYview::PanY(s, RightScale, -40);
    EXPECT_DOUBLE_EQ(s.YRmin, -6);
    // The wheel's pans accumulate.
    XYview::WheelPanX(s, 6);
    XYview::WheelPanX(s, 6);
    EXPECT_NEAR(s.XXmin, -1 - 2 * 6 * 10.0 / 500, 1e-12);
}

TEST(XYviewEdit, ZoomsKeepTheFloor)
{
    TXYscaleEngine s = Engine();
    XYview::ZoomXY(s, -50, 0); // 50 pixels to the left: 150 % of the held zoom
    EXPECT_DOUBLE_EQ(s.Zoom, 150);
    XYview::ZoomXY(s, 95, 0); // 5 % would be below the floor
    EXPECT_DOUBLE_EQ(s.Zoom, 10);
    XYview::ZoomY(s, RightScale, 20);
    EXPECT_DOUBLE_EQ(s.FYRZoom, 80);
    EXPECT_DOUBLE_EQ(s.FYZoom, 100);
}

TEST(XYviewEdit, ZoomBoxShowsTheBoxInEitherDirection)
{
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        TXYscaleEngine s = Engine();
        // Pixels 100 .. 300 across are X 1 .. 5; rows 120 .. 320 are Y 2.5 .. -2.5.
        if (reversed)
            XYview::ZoomToBox(s, 300, 320, 100, 120);
        else
            XYview::ZoomToBox(s, 100, 120, 300, 320);
        EXPECT_NEAR(s.XXmin, 1, 1e-12);
        EXPECT_NEAR(s.XXmax, 5, 1e-12);
        EXPECT_NEAR(s.Ymin, -2.5, 1e-12);
        EXPECT_NEAR(s.Ymax, 2.5, 1e-12);
        EXPECT_NEAR(s.YRmax, 2.5, 1e-12);
        // A second box zooms to that box too, not by the first box's share again.
        XYview::ZoomToBox(s, 50, 20, 300, 220);
        EXPECT_NEAR(s.XXmin, 1, 1e-12);
        EXPECT_NEAR(s.XXmax, 3, 1e-12);
        EXPECT_NEAR(s.Ymax, 2.5, 1e-12);
        EXPECT_NEAR(s.Ymin, 0, 1e-12);
    }
    TXYscaleEngine s = Engine();
    XYview::ZoomToBox(s, 100, 120, 100, 320); // no width
    EXPECT_DOUBLE_EQ(s.Zoom, 100);
}

TEST(XYviewEdit, ZoomBoxOnALogarithmicAxisWorksInDecades)
{
    TXYscaleEngine s = Engine(true);
    // 1 .. 1000 over 500 pixels: pixels 50 + 500/3 and 50 + 1000/3 are 10 and 100.
    XYview::ZoomToBox(s, 50 + 167, 20, 50 + 333, 420);
    EXPECT_NEAR(std::log10(s.XXmin), 1, 0.01);
    EXPECT_NEAR(std::log10(s.XXmax), 2, 0.01);
}

TEST(XYviewEdit, WheelZoomKeepsTheValueUnderThePointer)
{
    for (bool logX : {false, true}) {
        SCOPED_TRACE(logX);
        TXYscaleEngine s = Engine(logX);
        const int px = 175, py = 100;
        const double x0 = ValueX(s, px), y0 = ValueY(s, py), r0 = ValueY(s, py, true);
        const double span = s.XXmax - s.XXmin;
        XYview::ZoomAbout(s, px, py, 1);
        EXPECT_NEAR(ValueX(s, px), x0, 1e-9 * std::fabs(x0) + 1e-12);
        EXPECT_NEAR(ValueY(s, py), y0, 1e-9);
        EXPECT_NEAR(ValueY(s, py, true), r0, 1e-9);
        EXPECT_LT(s.XXmax - s.XXmin, span);
        XYview::ZoomAbout(s, px, py, -1);
        EXPECT_NEAR(s.XXmax - s.XXmin, span, 1e-9 * span);
    }
    TXYscaleEngine s = Engine();
    for (int i = 0; i < 30; ++i)
        XYview::ZoomAbout(s, 300, 200, 1);
    EXPECT_DOUBLE_EQ(s.Zoom, XYview::ZoomFloor);
}

TEST(XYviewEdit, AChangeThatLeavesNothingDrawableKeepsTheLastView)
{
    struct Row {
        const char *name;
        bool logX;
        void (*change)(TXYscaleEngine &);
    } rows[] = {
        {"log X zoomed out past its decades", true, [](TXYscaleEngine &s) { XYview::ZoomXY(s, -2000, 0); }},
        {"pan to infinity", false,
         [](TXYscaleEngine &s) {
             s.HoldLXPan = std::numeric_limits<double>::max();
             XYview::PanXY(s, -100000, 0);
         }},
        {"pan beyond the doubles' resolution", false,
         [](TXYscaleEngine &s) {
             s.HoldLYPan = 1e300;
             XYview::PanXY(s, 0, 1);
         }},
        {"plot of no height", false,
         [](TXYscaleEngine &s) {
             s.GraphHeight = 0;
             XYview::PanY(s, LeftScale, 5);
         }},
        {"wheel zoom out without end", true,
         [](TXYscaleEngine &s) {
             for (int i = 0; i < 400; ++i)
                 XYview::ZoomAbout(s, 300, 200, -1);
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TXYscaleEngine s = Engine(r.logX);
        r.change(s);
        EXPECT_TRUE(XYview::XDrawable(s));
        EXPECT_TRUE(XYview::YDrawable(s, LeftScale));
        EXPECT_TRUE(std::isfinite(s.LXpan) && std::isfinite(s.LYpan) && std::isfinite(s.Zoom));
    }
}
