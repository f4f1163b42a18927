// Where marker readout boxes go: a pure function of the plot, the marked
// points and the boxes' sizes and wished places.
#include "charts/MarkerLayout.h"
#include "common/MarkerBoxChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TMarkerLayoutInput Plot(int ring = 5, int gap = 3)
{
    TMarkerLayoutInput in;
    in.Plot = QRect(60, 20, 600, 400);
    in.Ring = ring;
    in.Gap = gap;
    return in;
}

// A box of 3 lines of 13 pixels, wished where the default offsets put it:
// a tenth of the plot up and a twentieth left of the point.
TMarkerBoxWish At(int x, int y, QSize size = QSize(70, 43), QPoint offset = QPoint(-30, -60))
{
    return {QPoint(x, y), size, QPoint(x, y) + offset};
}

} // namespace

TEST(MarkerLayout, LeaderRunsToTheNearerEdgeOfTheBox)
{
    const QRect box(100, 100, 40, 20); // right 139, bottom 119
    EXPECT_EQ(MarkerLeader({120, 80}, box), QLine(QPoint(120, 80), QPoint(120, 100)));
    EXPECT_EQ(MarkerLeader({110, 150}, box), QLine(QPoint(110, 150), QPoint(120, 119)));
    EXPECT_EQ(MarkerLeader({170, 110}, box), QLine(QPoint(170, 110), QPoint(139, 110)));
    EXPECT_EQ(MarkerLeader({60, 105}, box), QLine(QPoint(60, 105), QPoint(100, 110)));
    EXPECT_TRUE(MarkerLeader({110, 110}, box).isNull());
}

TEST(MarkerLayout, EveryBoxWholeInsideApartAndClearOfThePoints)
{
    const struct Case {
        const char *name;
        std::vector<TMarkerBoxWish> markers;
        int ring, gap;
        std::vector<bool> moved; // empty: not asserted
    } cases[] = {
        {"a box clear where it is wished stays there", {At(300, 300)}, 5, 3, {false}},
        // Its left edge at the point: the ring covered the minus sign of "-4.47dB".
        {"a box wished over its own point moves off it", {At(300, 300, QSize(70, 43), QPoint(0, -20))}, 5, 3,
         {true}},
        // Near the top of a Phase view: the frequency line went above the frame.
        {"a box wished above the plot comes down inside", {At(300, 40)}, 5, 3, {true}},
        {"a box wished left of the plot comes right inside", {At(70, 300)}, 5, 3, {true}},
        {"a box wished below the plot comes up inside", {At(300, 410, QSize(70, 43), QPoint(10, 20))}, 5, 3,
         {true}},
        // S11 and S21 at one frequency, 20 pixels apart: the boxes crossed.
        {"two markers at one frequency", {At(300, 200), At(300, 220)}, 5, 3, {}},
        {"the lower one first", {At(300, 220), At(300, 200)}, 5, 3, {}},
        // S21 and S12 of a reciprocal network lie on one point.
        {"two markers on one point", {At(300, 200), At(300, 200)}, 5, 3, {}},
        // Gtumax and Gmsg a few pixels apart on the Power Gain page.
        {"two curves close together", {At(400, 150), At(403, 158)}, 5, 3, {}},
        {"six markers at one frequency",
         {At(300, 100), At(300, 130), At(300, 160), At(300, 190), At(300, 220), At(300, 250)},
         5,
         3,
         {}},
        {"markers along a curve", {At(100, 300), At(140, 290), At(180, 280), At(220, 270)}, 5, 3, {}},
        // A printed sheet: boxes, rings and gaps four times the screen's.
        {"on paper",
         {At(1200, 800, QSize(280, 172), QPoint(-120, -240)), At(1200, 880, QSize(280, 172), QPoint(-120, -240))},
         20,
         12,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMarkerLayoutInput in = Plot(c.ring, c.gap);
        if (std::string(c.name) == "on paper")
            in.Plot = QRect(240, 80, 2400, 1600);
        in.Markers = c.markers;
        const std::vector<TMarkerBoxPlace> placed = PlaceMarkerBoxes(in);
        ExpectReadableBoxes(in, placed);
        for (std::size_t k = 0; k < c.moved.size(); ++k)
            EXPECT_EQ(placed[k].Moved, c.moved[k]) << k;
    }
}

TEST(MarkerLayout, AMovedBoxStaysNearItsWish)
{
    TMarkerLayoutInput in = Plot();
    in.Markers = {At(300, 300, QSize(70, 43), QPoint(0, -20))};
    const TMarkerBoxPlace p = PlaceMarkerBoxes(in)[0];
    // Just clear of the point's ring and gap, not across the plot.
    EXPECT_LE((p.Box.topLeft() - in.Markers[0].Wished).manhattanLength(), 40);
}

TEST(MarkerLayout, ABoxLargerThanThePlotStartsAtItsCorner)
{
    TMarkerLayoutInput in = Plot();
    in.Plot = QRect(10, 10, 50, 30);
    in.Markers = {At(30, 20, QSize(80, 43))};
    const TMarkerBoxPlace p = PlaceMarkerBoxes(in)[0];
    EXPECT_EQ(p.Box.topLeft(), QPoint(10, 10));
    EXPECT_EQ(p.Box.size(), QSize(80, 43));
}

TEST(MarkerLayout, TheSameInputGivesTheSamePlaces)
{
    TMarkerLayoutInput in = Plot();
    in.Markers = {At(300, 200), At(300, 220), At(300, 200)};
    EXPECT_EQ(PlaceMarkerBoxes(in), PlaceMarkerBoxes(in));
}

// With the curves drawn on the plot: a box wished over the curve it marks
// moves off it, and over another curve moves to where the plot is empty;
// where the plot is full of other curves it lies over them rather than
// its own.
TEST(MarkerLayout, BoxesKeepOffTheirCurveAndPreferEmptyPlot)
{
    // A falling line through its marked point (300, 228) and through the
    // place its box is wished at, right of and below the point.
    const TMarkerTrace own{0, {QPoint(60, 100), QPoint(660, 420)}};
    const TMarkerBoxWish on = At(300, 228, QSize(70, 43), QPoint(60, 10));
    // A second curve level across the plot at y = 250, through that place too.
    const TMarkerTrace level{1, {QPoint(60, 250), QPoint(660, 250)}};
    const struct Case {
        const char *name;
        std::vector<TMarkerTrace> traces;
        bool offOthers;
    } cases[] = {
        {"its own curve", {own}, true},
        {"its own curve and another", {own, level}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMarkerLayoutInput in = Plot();
        TMarkerBoxWish m = on;
        m.Curve = 0;
        in.Markers = {m};
        // Without the curves it stays where it is wished.
        ASSERT_FALSE(PlaceMarkerBoxes(in)[0].Moved);
        in.Traces = c.traces;
        const std::vector<TMarkerBoxPlace> placed = PlaceMarkerBoxes(in);
        ExpectReadableBoxes(in, placed);
        ExpectBoxesOffTheCurves(in, placed, c.offOthers);
        EXPECT_TRUE(placed[0].Moved);
    }

    // Other curves all over the plot: the box lies over them, near its
    // wish, and never over its own.
    TMarkerLayoutInput full = Plot();
    TMarkerBoxWish m = on;
    m.Curve = 0;
    full.Markers = {m};
    full.Traces = {own};
    for (int y = 20; y < 420; y += 6)
        full.Traces.push_back({1, {QPoint(60, y), QPoint(660, y)}});
    const std::vector<TMarkerBoxPlace> placed = PlaceMarkerBoxes(full);
    ExpectReadableBoxes(full, placed);
    ExpectBoxesOffTheCurves(full, placed, false);
    EXPECT_LE((placed[0].Box.topLeft() - m.Wished).manhattanLength(), 120) << "near, as no place is empty";
}
