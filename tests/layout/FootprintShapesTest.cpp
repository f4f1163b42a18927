// The transmission-line footprints' outlines and ports, kind by kind.
#include <gtest/gtest.h>

#include "layout/FootprintShapes.h"

#include <cmath>

namespace {

// The size of an outline without its place, so a size check holds wherever the outline lies.
struct TBox {
    double w, h;
};

TBox Size(const Tpolygon &p)
{
    const TPextents e = p.Getextents();
    return {e.Right - e.Left, std::abs(e.top - e.bot)};
}

// Compares the ports in order, with their places and directions. The count comes first because the
// loop indexes s.Ports by the expected list. A failed ASSERT leaves this helper but not the test
// that called it.
void ExpectPorts(const TFootprintShape &s, std::initializer_list<TFootprintPort> expected)
{
    ASSERT_EQ(s.Ports.size(), expected.size());
    std::size_t i = 0;
    for (const TFootprintPort &e : expected) {
        SCOPED_TRACE(i + 1);
        EXPECT_NEAR(s.Ports[i].Pos.x, e.Pos.x, 1e-9);
        EXPECT_NEAR(s.Ports[i].Pos.y, e.Pos.y, 1e-9);
        EXPECT_NEAR(s.Ports[i].Orientation, e.Orientation, 1e-9);
        ++i;
    }
}

} // namespace

TEST(FootprintShapes, PortsAndOutlinesOfTheStraightKinds)
{
    // A line 0.5 wide and 10 long, then turned by 90 degrees.
    TFootprintShape s = FootprintShape(TFootprintKind::Line, {0.5, 10}, 0);
    // The line is centred on the origin, so its length 10 puts the ports at x = -5 and 5, each
    // facing away from the line.
    ExpectPorts(s, {{{-5, 0}, 180}, {{5, 0}, 0}});
    EXPECT_NEAR(Size(s.Poly).w, 10, 1e-12);
    EXPECT_NEAR(Size(s.Poly).h, 0.5, 1e-12);
    s = FootprintShape(TFootprintKind::Line, {0.5, 10}, 90);
    // The quarter turn takes (-5, 0) to (0, -5) and its direction from 180 to 270.
    ExpectPorts(s, {{{0, -5}, 270}, {{0, 5}, 90}});
    EXPECT_NEAR(Size(s.Poly).w, 0.5, 1e-12);
    // Port directions stay within a turn.
    ExpectPorts(FootprintShape(TFootprintKind::Line, {0.5, 10}, 270), {{{0, 5}, 90}, {{0, -5}, 270}});

    // A tee of widths 1, 1, 2: a 2 x 1 outline of six vertices, port 3 facing down.
    s = FootprintShape(TFootprintKind::Tee, {1, 1, 2}, 0);
    EXPECT_EQ(s.Poly.Fsize, 6);
    EXPECT_NEAR(Size(s.Poly).w, 2, 1e-12);
    EXPECT_NEAR(Size(s.Poly).h, 1, 1e-12);
    ExpectPorts(s, {{{-1, 0}, 180}, {{1, 0}, 0}, {{0, -0.5}, 270}});

    // A cross of widths 1, 2, 1, 3: a 3 x 1 junction.
    s = FootprintShape(TFootprintKind::Cross, {1, 2, 1, 3}, 0);
    EXPECT_NEAR(Size(s.Poly).w, 3, 1e-12);
    EXPECT_NEAR(Size(s.Poly).h, 1, 1e-12);
    // The ports run clockwise from the left, at half the junction's width (1.5) and half its
    // height (0.5).
    ExpectPorts(s, {{{-1.5, 0}, 180}, {{0, 0.5}, 90}, {{1.5, 0}, 0}, {{0, -0.5}, 270}});

    // The gap's bounds span the whole gap; coupled lines lie W/2 + S/2 off the axis.
    s = FootprintShape(TFootprintKind::Gap, {1, 2, 0.4}, 0);
    EXPECT_NEAR(Size(s.Bounds).w, 0.4, 1e-12);
    EXPECT_NEAR(Size(s.Bounds).h, 2, 1e-12);
    // The second outline starts half the gap, 0.4 / 2, right of the origin.
    EXPECT_NEAR(s.Poly2.Getextents().Left, 0.2, 1e-12);
    s = FootprintShape(TFootprintKind::CoupledLines, {1, 8, 0.5}, 0);
    // The offset is 1/2 + 0.5/2 = 0.75. The ports run counterclockwise from the upper left.
    ExpectPorts(s, {{{-4, 0.75}, 180}, {{-4, -0.75}, 180}, {{4, -0.75}, 0}, {{4, 0.75}, 0}});
    // Two widths and the spacing: 1 + 0.5 + 1.
    EXPECT_NEAR(Size(s.Bounds).h, 2.5, 1e-12);

    // A via keeps its place whatever the item's turn.
    s = FootprintShape(TFootprintKind::Via, {0.3}, 45);
    EXPECT_NEAR(Size(s.Poly).w, 0.3, 1e-9);
    // A turn that was applied would show here as directions 225 and 45.
    ExpectPorts(s, {{{0, 0}, 180}, {{0, 0}, 0}});
    EXPECT_TRUE(FootprintKindRow(TFootprintKind::Via).OnDrillLayer);
}

TEST(FootprintShapes, TheCurvesBandRunsThroughItsPorts)
{
    const double w = 0.2, r = 5;
    for (const double turn : {0.0, 30.0}) {
        SCOPED_TRACE(turn);
        const TFootprintShape s = FootprintShape(TFootprintKind::Curve, {w, r, 90}, turn);
        const double t = turn * M_PI / 180;
        // The origin is the centre of the arc. Unturned, the ports lie at (5, 0) facing 270 and at
        // (0, 5) facing 180; the turn moves both about that centre.
        ExpectPorts(s, {{{r * std::cos(t), r * std::sin(t)}, 270 + turn},
                        {{-r * std::sin(t), r * std::cos(t)}, 180 + turn}});
        ASSERT_GT(s.Poly.Fsize, 0);
        double inner = 1e9, outer = 0;
        for (int i = 0; i < s.Poly.Fsize; ++i) {
            const Tvertex v = s.Poly.GetVertex(i);
            inner = std::min(inner, std::hypot(v.x, v.y));
            outer = std::max(outer, std::hypot(v.x, v.y));
        }
        // Half the width lies on either side of the radius, so the vertices reach from 4.9 to 5.1.
        EXPECT_NEAR(inner, r - w / 2, 1e-6);
        EXPECT_NEAR(outer, r + w / 2, 1e-6);
    }
    // Mirrored in y, the ports follow the band.
    const TFootprintShape m = FootprintShape(TFootprintKind::Curve, {w, r, 90}, 0, false, true);
    // Mirroring turns (0, 5) into (0, -5) and direction 270 into 90, while 180 stays as it is.
    ExpectPorts(m, {{{r, 0}, 90}, {{0, -r}, 180}});
    EXPECT_LT(m.Poly.Getextents().bot, -r + w);
}

TEST(FootprintShapes, KindsByTheirTags)
{
    const struct {
        const char *tag;
        TFootprintKind kind;
        int ports;
    } rows[] = {{"LLINE", TFootprintKind::Line, 2}, {"llef", TFootprintKind::OpenEnd, 1},
                {"LCORN", TFootprintKind::Corner, 2}, {"LCROSS", TFootprintKind::Cross, 4}};
    for (const auto &r : rows) {
        // The lower-case "llef" must find its row too, so the lookup ignores case.
        const TFootprintKindRow *row = FootprintKindByTag(QLatin1String(r.tag));
        ASSERT_NE(row, nullptr) << r.tag;
        EXPECT_EQ(row->Kind, r.kind);
        EXPECT_EQ(row->Ports, r.ports);
        // Four dimensions are enough for the cross, and the kinds that need fewer accept the same
        // list.
        EXPECT_EQ(int(FootprintShape(r.kind, {1, 1, 1, 1}, 0).Ports.size()), r.ports);
    }
    EXPECT_EQ(FootprintKindByTag(QStringLiteral("LWIRE")), nullptr);
}
