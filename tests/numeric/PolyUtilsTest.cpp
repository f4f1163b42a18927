#include "numeric/PolyUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

Tpolygon Poly(const std::vector<Tvertex> &v)
{
    Tpolygon p;
    for (const Tvertex &x : v)
        p.AddVertex(x);
    return p;
}

Tpolygon Square(double left, double bottom, double side)
{
    return Poly({{left, bottom}, {left + side, bottom}, {left + side, bottom + side}, {left, bottom + side}});
}

void ExpectVertices(const Tpolygon &p, const std::vector<Tvertex> &want)
{
    ASSERT_EQ(p.Fsize, int(want.size()));
    for (int k = 0; k < p.Fsize; ++k) {
        SCOPED_TRACE("vertex " + std::to_string(k));
        EXPECT_NEAR(p.GetVertex(k).x, want[std::size_t(k)].x, 1e-9);
        EXPECT_NEAR(p.GetVertex(k).y, want[std::size_t(k)].y, 1e-9);
    }
}

Tvertex Heading(double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return {std::cos(a), std::sin(a)};
}

} // namespace

TEST(PolyUtils, SegmentTurnAngle)
{
    struct Case {
        const char *name;
        double from, to; // headings in degrees
        double turn;
    } cases[] = {
        {"straight on", 30, 30, 0},
        {"a left turn of 120", 0, 120, -120},
        {"east to north is a left turn", 0, 90, -90},
        {"east to south is a right turn", 0, -90, 90},
        {"west to south: 270 comes back as -90", 180, -90, -90},
        {"south to west: -270 comes back as 90", -90, 180, 90},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TLineSeg s1{{0, 0}, Heading(c.from)};
        const TLineSeg s2{Heading(c.from), Heading(c.from) + Heading(c.to)};
        EXPECT_NEAR(SegmentTurnAngle(s1, s2), c.turn, 1e-9);
    }
}

TEST(PolyUtils, TwoVertexPathEnds)
{
    const Tpolygon path = Poly({{0, 0}, {10, 0}});
    Tpolygon flush;
    PathToPolygon(path, Pet_flush, pjt_none, flush, 2);
    ExpectVertices(flush, {{0, 1}, {10, 1}, {10, -1}, {0, -1}});

    for (TpathEndType ends : {Pet_ext, PetCustom}) {
        Tpolygon ext;
        PathToPolygon(path, ends, pjt_none, ext, 2);
        ExpectVertices(ext, {{-1, 1}, {11, 1}, {11, -1}, {-1, -1}});
    }

    Tpolygon round;
    PathToPolygon(path, Pet_round, pjt_none, round, 2);
    const TPextents e = round.Getextents();
    EXPECT_NEAR(e.Left, -1, 1e-9);
    EXPECT_NEAR(e.Right, 11, 1e-9);
    EXPECT_NEAR(e.top, 1, 1e-9);
    EXPECT_NEAR(e.bot, -1, 1e-9);
    // The band and two caps, each a 24-gon of radius 1 whose halves lie
    // outside the band.
    const double cap = 12 * std::sin(std::numbers::pi / 12);
    EXPECT_NEAR(std::fabs(round.Area()), 20 + cap, 1e-9);

    // A single vertex is a path of length 0: with round ends a disc.
    Tpolygon dot;
    PathToPolygon(Poly({{5, 5}}), Pet_round, pjt_none, dot, 2);
    EXPECT_NEAR(std::fabs(dot.Area()), cap, 1e-9);
    EXPECT_NEAR(dot.Getwidth(), 2, 1e-9);

    // A repeated vertex (a corner falling on an end) changes nothing.
    for (const Tpolygon &repeated : {Poly({{0, 0}, {0, 0}, {10, 0}}), Poly({{0, 0}, {10, 0}, {10, 0}})}) {
        Tpolygon same;
        PathToPolygon(repeated, Pet_flush, pjt_none, same, 2);
        ExpectVertices(same, {{0, 1}, {10, 1}, {10, -1}, {0, -1}});
    }

    Tpolygon untouched = Poly({{1, 2}});
    PathToPolygon(Tpolygon(), Pet_flush, pjt_none, untouched, 2);
    EXPECT_EQ(untouched.Fsize, 1);
}

TEST(PolyUtils, JointsOfATurningPath)
{
    // A left turn under no joint type: 120 degrees is cut, 119 is mitred on both sides.
    for (double turn : {120.0, 119.0}) {
        SCOPED_TRACE(turn);
        const Tpolygon path = Poly({{0, 0}, {10, 0}, Tvertex(10, 0) + Heading(turn) * Tvertex(10)});
        Tpolygon poly;
        PathToPolygon(path, Pet_flush, pjt_none, poly, 2);
        const Tvertex inner = poly.GetVertex(1);
        EXPECT_NEAR(inner.y, 1, 1e-9) << "the inner corner lies on the first left edge";
        const Tvertex second = poly.GetVertex(2);
        EXPECT_NEAR(second.x, 10 + 10 * std::cos(turn * std::numbers::pi / 180) - std::sin(turn * std::numbers::pi / 180), 1e-9);
        if (turn == 120) {
            ASSERT_EQ(poly.Fsize, 7);
            EXPECT_NEAR(poly.GetVertex(5).x, 10, 1e-9) << "the outer corner is cut from the first right end";
            EXPECT_NEAR(poly.GetVertex(5).y, -1, 1e-9);
        } else {
            ASSERT_EQ(poly.Fsize, 6);
            const Tvertex outer = poly.GetVertex(4);
            EXPECT_NEAR(outer.y, -1, 1e-9) << "the mitre lies on the first right edge";
            EXPECT_GT(outer.x, 10);
        }
    }

    // A right turn of 90 degrees, width 2, with each joint type.
    const Tpolygon corner = Poly({{0, 0}, {10, 0}, {10, -10}});
    struct Case {
        const char *name;
        TpathJointType joint;
        TpathEndType ends;
        std::vector<Tvertex> want;
    } cases[] = {
        {"cut", pjt_trunc, Pet_flush, {{0, 1}, {10, 1}, {11, 0}, {11, -10}, {9, -10}, {9, -1}, {0, -1}}},
        {"mitre a width out", pjt_miter, Pet_flush, {{0, 1}, {9, 1}, {11, -1}, {11, -10}, {9, -10}, {9, -1}, {0, -1}}},
        {"none: both corners mitred", pjt_none, Pet_flush, {{0, 1}, {11, 1}, {11, -10}, {9, -10}, {9, -1}, {0, -1}}},
        // Only the path's two ends run on: the cut corner stays where it was.
        {"cut, extended ends", pjt_trunc, Pet_ext, {{-1, 1}, {10, 1}, {11, 0}, {11, -11}, {9, -11}, {9, -1}, {-1, -1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tpolygon poly;
        PathToPolygon(corner, c.ends, c.joint, poly, 2);
        ExpectVertices(poly, c.want);
    }
    Tpolygon viaName;
    PathToPolygonMiter(corner, Pet_flush, viaName, 2);
    ExpectVertices(viaName, cases[1].want);
}

// Legs in line or turning back on each other have offset lines parallel
// but for rounding; the outline stays beside the path under every joint
// type (a track doubling back once had a vertex 8e15 away).
TEST(PolyUtils, PathsInLineOrTurningBackStayBesideThePath)
{
    struct Case {
        const char *name;
        std::vector<Tvertex> path;
    } cases[] = {
        {"up, straight on", {{0, 0}, {0, 5}, {0, 10}}},
        {"up, then back down", {{0, 0}, {0, 10}, {0, 4}}},
        {"right, then back left", {{1.45, 0.3}, {7.3, 0.3}, {2.9, 0.3}}},
        {"left, then back right past the start", {{0, 8.2}, {-3, 8.2}, {5, 8.2}}},
        {"slanting, then back", {{0, 0}, {3, 4}, {1.5, 2}}},
    };
    for (const Case &c : cases)
        for (TpathJointType joint : {pjt_none, pjt_trunc, pjt_miter}) {
            SCOPED_TRACE(std::string(c.name) + ", joint " + std::to_string(int(joint)));
            const Tpolygon path = Poly(c.path);
            Tpolygon poly;
            PathToPolygon(path, Pet_flush, joint, poly, 0.5);
            ASSERT_GT(poly.Fsize, 0);
            const TPextents e = path.Getextents();
            for (int k = 0; k < poly.Fsize; ++k) {
                const Tvertex v = poly.GetVertex(k);
                // A mitre reaches a width and a half out.
                EXPECT_TRUE(v.x >= e.Left - 1 && v.x <= e.Right + 1 && v.y >= e.bot - 1 && v.y <= e.top + 1)
                    << "vertex " << k << " at " << v.x << ", " << v.y;
            }
        }
    // Lines parallel but for rounding meet nowhere: the first line's end.
    const Tvertex a{0, 0.25}, b{10, 0.25};
    const Tvertex back = RotateVertex({1, 0}, 180);
    const Tvertex x = LineIntersection(a, b, Tvertex(10, -0.25), Tvertex(10, -0.25) + back);
    EXPECT_EQ(x, b);
}

TEST(PolyUtils, ArcToPolygon)
{
    struct Case {
        const char *name;
        double start, sweep;
        int count;
    } cases[] = {
        {"a quarter", 0, 90, 182},
        {"a sweep rounding to -1 is empty", 10, -1.4, 0},
        {"a small negative sweep wraps round", 0, -2, 2 * 359},
        {"more than a turn draws one turn", 0, 1e300, 2 * 361},
        {"no number", 0, NAN, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tpolygon poly;
        ArcToPolygon(poly, 10, 4, c.start, c.sweep, 1);
        EXPECT_EQ(poly.Fsize, c.count);
    }
    Tpolygon quarter;
    ArcToPolygon(quarter, 10, 4, 0, 90, 1);
    EXPECT_NEAR(quarter.GetVertex(0).x, 5.5, 1e-12);
    EXPECT_NEAR(quarter.GetVertex(90).y, 2.5, 1e-12);
    EXPECT_NEAR(quarter.GetVertex(181).x, 4.5, 1e-12);
}

TEST(PolyUtils, CirclePolygon)
{
    Tpolygon c;
    CirclePolygon({1, 2}, 15, c, 3, 1);
    ASSERT_EQ(c.Fsize, 24);
    EXPECT_NEAR(c.GetVertex(0).x, 4, 1e-12);
    EXPECT_NEAR(c.GetVertex(6).y, 3, 1e-12);
    CirclePolygon({0, 0}, 0, c, 1, 1);
    EXPECT_EQ(c.Fsize, 0);
}

TEST(PolyUtils, BooleansOfSquares)
{
    struct Case {
        const char *name;
        Tgpc_op op;
        Tpolygon clip;
        int outlines;
        double area;
    } cases[] = {
        {"union of disjoint squares", GPC_UNION, Square(5, 5, 2), 2, 0},
        {"intersection of disjoint squares", GPC_INT, Square(5, 5, 2), 0, 0},
        {"union of overlapping squares", GPC_UNION, Square(1, 1, 2), 1, 7},
        {"intersection of overlapping squares", GPC_INT, Square(1, 1, 2), 1, 1},
        {"difference cuts the hole in", GPC_DIFF, Square(0.5, 0.5, 1), 1, 3},
        {"xor of a square inside", GPC_XOR, Square(0.5, 0.5, 1), 1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TpolyArray result;
        PolygonBoolean(Square(0, 0, 2), c.clip, c.op, result);
        ASSERT_EQ(int(result.size()), c.outlines);
        for (const Tpolygon &p : result)
            EXPECT_TRUE(p.IsClockwise());
        if (c.outlines == 1) {
            EXPECT_NEAR(std::fabs(result[0].Area()), c.area, 1e-9) << "a hole cut in takes its area off";
        }
    }

    // Nothing to give: the result is left as it was passed.
    TpolyArray passed(1, Square(9, 9, 1));
    PolygonBoolean(Square(0, 0, 1), Square(5, 5, 1), GPC_INT, passed);
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0].Fsize, 4);

    TpolyArray none;
    PolygonBoolean(Square(0, 0, 1), Poly({{NAN, 0}, {1, 1}, {0, 1}}), GPC_UNION, none);
    EXPECT_TRUE(none.empty()) << "a vertex that is no number gives nothing";
}

TEST(PolyUtils, EveryOutlineGetsItsOwnHoles)
{
    // Two frames, each a square with a square hole, joined: each outline
    // keeps its hole (none lands in the other outline or becomes an area).
    auto frame = [](double left) {
        TpolyArray f;
        PolygonBoolean(Square(left, 0, 4), Square(left + 1, 1, 2), GPC_DIFF, f);
        return f.at(0);
    };
    const Tpolygon a = frame(0), b = frame(10);
    EXPECT_EQ(a.Fsize, 4 + 4 + 3) << "outline, hole, the hole's first vertex again and the bridge twice";
    TpolyArray both;
    PolygonBoolean(a, b, GPC_UNION, both);
    ASSERT_EQ(both.size(), 2u);
    for (Tpolygon &p : both) {
        EXPECT_NEAR(std::fabs(p.Area()), 12, 1e-9);
        EXPECT_FALSE(p.PointInside(p.GetCenter())) << "the centre of each frame is its hole";
    }

    // An island inside a hole is an outline of its own.
    TpolyArray island;
    PolygonBoolean(a, Square(1.5, 1.5, 1), GPC_UNION, island);
    ASSERT_EQ(island.size(), 2u);
    EXPECT_NEAR(std::fabs(island[0].Area()) + std::fabs(island[1].Area()), 13, 1e-9);
}

// The gap between two outlines: apart, touching at an edge or a corner,
// crossing without a vertex inside the other, one inside the other, and a
// single point on an edge.
TEST(PolyUtils, PolygonGap)
{
    const Tpolygon unit = Square(0, 0, 1);
    const struct {
        const char *name;
        Tpolygon other;
        double gap;
    } rows[] = {
        {"beside", Square(3, 0, 1), 2},
        {"diagonally apart", Square(4, 5, 1), 5},
        {"edge to edge", Square(1, 0.5, 1), 0},
        {"corner to corner", Square(1, 1, 1), 0},
        {"overlapping", Square(0.5, 0.5, 1), 0},
        {"inside", Square(0.25, 0.25, 0.5), 0},
        {"around", Square(-1, -1, 3), 0},
        {"a cross, no vertex inside", Poly({{-1, 0.4}, {2, 0.4}, {2, 0.6}, {-1, 0.6}}), 0},
        {"a point on the edge", Poly({{1, 0.5}}), 0},
        {"a point off the edge", Poly({{1.25, 0.5}}), 0.25},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(PolygonGap(unit, r.other), r.gap, 1e-12);
        EXPECT_NEAR(PolygonGap(r.other, unit), r.gap, 1e-12);
    }
}
