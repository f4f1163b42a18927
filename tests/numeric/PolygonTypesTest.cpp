/*
 * Checks the vertex, segment, extents and polygon types and the free geometry functions on small
 * shapes whose results can be worked out by hand. Poly builds an input in the listed order, an
 * operation runs on it, and ExpectVertices compares the count and then the coordinates index by
 * index, so the right outline with another starting vertex still fails. The shared unit square is
 * const, and tests that edit it work on a Copy. Comparisons through the == of Tvertex allow a
 * small tolerance, while EXPECT_EQ on a single field is exact.
 */
#include <gtest/gtest.h>

#include "numeric/Errors.h"
#include "numeric/PolygonTypes.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

Tpolygon Poly(const std::vector<Tvertex> &vs)
{
    Tpolygon p;
    for (const Tvertex &v : vs)
        p.AddVertex(v);
    return p;
}

void ExpectVertices(const Tpolygon &p, const std::vector<Tvertex> &want, double tol = 1e-12)
{
    // A wrong count must end the helper here, because the loop indexes want by the polygon's size.
    // ASSERT_EQ returns from this function only; the calling test carries on.
    ASSERT_EQ(p.Fsize, static_cast<int>(want.size()));
    for (int k = 0; k < p.Fsize; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(p.GetVertex(k).x, want[static_cast<std::size_t>(k)].x, tol);
        EXPECT_NEAR(p.GetVertex(k).y, want[static_cast<std::size_t>(k)].y, tol);
    }
}

// Counter-clockwise from the origin, which gives the area +1 and fixes the indices used below:
// vertex 1 is (1, 0) and vertex 2 is (1, 1).
const Tpolygon kUnitSquare = Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});

} // namespace

TEST(Tvertex, EqualityWithinTolerance)
{
    // The tolerance lies between the two offsets tried: 5e-7 still counts as equal, 2e-6 does not.
    // The != checks keep both operators in agreement.
    EXPECT_TRUE(Tvertex(1, 2) == Tvertex(1.0000005, 2));
    EXPECT_FALSE(Tvertex(1, 2) != Tvertex(1.0000005, 2));
    EXPECT_FALSE(Tvertex(1, 2) == Tvertex(1.000002, 2));
    EXPECT_TRUE(Tvertex(1, 2) != Tvertex(1.000002, 2));
    // A single number converts implicitly and fills both coordinates.
    const Tvertex v = 3.0;
    EXPECT_EQ(v.x, 3);
    EXPECT_EQ(v.y, 3);
    // Works per coordinate: (4, 6) doubled is (8, 12), divided by (4, 3) is (2, 4), less 1 is (1,
    // 3).
    const Tvertex w = (Tvertex(1, 2) + Tvertex(3, 4)) * 2.0 / Tvertex(4, 3) - 1.0;
    EXPECT_TRUE(w == Tvertex(1, 3));
    EXPECT_TRUE(-w == Tvertex(-1, -3));
    EXPECT_EQ(Tvertex(1.5, -2).AsString(), "1.5,-2");
}

TEST(TLineSeg, MeasuresAndExtend)
{
    TLineSeg s = LineSeg({0, 0}, {3, 4});
    EXPECT_EQ(s.Length(), 5);
    EXPECT_DOUBLE_EQ(s.Angle(), std::atan2(4.0, 3.0));
    // The segment has length 5, so extending by 5 moves an end by a whole (3, 4). Mode 3 moves
    // both ends, and mode 2 below moves P2 alone.
    s.Extend(5, 3);
    EXPECT_TRUE(s.P1 == Tvertex(-3, -4));
    EXPECT_TRUE(s.P2 == Tvertex(6, 8));
    s.Extend(5, 2);
    EXPECT_TRUE(s.P1 == Tvertex(-3, -4));
    EXPECT_TRUE(s.P2 == Tvertex(9, 12));
    EXPECT_TRUE(LineSeg({0, 0}, {2, 2}).Intersect(LineSeg({0, 2}, {2, 0})) == Tvertex(1, 1));
}

TEST(TPextents, ClearAndMerge)
{
    // The initializer order is Left, top, Right, bot. The y axis points up, so a merge keeps the
    // larger top and the smaller bot: 5 against 4, and 2 against -3.
    TPextents e{1, 5, 3, 2};
    e.Merge({-1, 4, 2, -3});
    EXPECT_EQ(e.Left, -1);
    EXPECT_EQ(e.top, 5);
    EXPECT_EQ(e.Right, 3);
    EXPECT_EQ(e.bot, -3);
    e.clear();
    EXPECT_EQ(e.Left, 0);
    EXPECT_EQ(e.top, 0);
}

TEST(Tpolygon, CapacityLeavesTenSpare)
{
    Tpolygon p(3);
    EXPECT_EQ(p.Fsize, 3);
    // Three vertices plus ten spare places. Ten additions use up the spare without a reallocation,
    // and the 14th vertex makes the capacity 14 + 10 = 24.
    EXPECT_EQ(p.Falloc, 13);
    for (int k = 0; k < 10; ++k)
        p.AddVertex(k, k);
    EXPECT_EQ(p.Fsize, 13);
    EXPECT_EQ(p.Falloc, 13);
    p.AddVertex(1, 1);
    EXPECT_EQ(p.Falloc, 24);
    p.Insert(0, {7, 7});
    EXPECT_EQ(p.Fsize, 15);
    EXPECT_TRUE(p.First() == Tvertex(7, 7));
    while (p.Fsize > 3)
        p.DeleteVertex(0);
    // Deleting has to give memory back as well: at most 20 unused places may remain, although the
    // polygon once held 15 vertices.
    EXPECT_LE(p.Falloc - p.Fsize, 20);
    p.Clear();
    EXPECT_EQ(p.Fsize, 0);
    EXPECT_EQ(p.Falloc, 0);
}

TEST(Tpolygon, EditingVertices)
{
    Tpolygon p = Poly({{0, 0}, {1, 0}, {2, 0}});
    p.Insert(1, {0.5, 0});
    p.DeleteVertex(3);
    ExpectVertices(p, {{0, 0}, {0.5, 0}, {1, 0}});
    // Opens two places at index 1, so the old vertex 1 moves to index 3 and the last one to index
    // 4. The contents of the new places are not checked.
    p.expand(1, 2);
    EXPECT_EQ(p.Fsize, 5);
    EXPECT_TRUE(p.GetVertex(3) == Tvertex(0.5, 0));
    EXPECT_TRUE(p.Last() == Tvertex(1, 0));

    Tpolygon q = kUnitSquare.Copy();
    q.SetVertex(0, {9, 9});
    EXPECT_TRUE(kUnitSquare.First() == Tvertex(0, 0)); // the copy has its own vertices
    // Yields vertices 1 and 2. Unlike a polygon built with a size, a slice has no spare capacity.
    const Tpolygon s = kUnitSquare.Slice(1, 2);
    ExpectVertices(s, {{1, 0}, {1, 1}});
    EXPECT_EQ(s.Falloc, 2);
    EXPECT_TRUE(kUnitSquare.GetSegment(1).P2 == Tvertex(1, 1));

    Tpolygon open = kUnitSquare.Copy();
    open.CloseEnd();
    EXPECT_EQ(open.Fsize, 5);
    // The outline already ends on its first vertex, so closing it again must not add a sixth.
    open.CloseEnd();
    EXPECT_EQ(open.Fsize, 5);
    EXPECT_TRUE(open.HasEndVertex({0, 0}));
    // (1, 1) is a vertex of the outline but neither its first nor its last, so it does not count
    // as an end.
    EXPECT_FALSE(open.HasEndVertex({1, 1}));
    EXPECT_FALSE(Tpolygon().HasEndVertex({0, 0}));

    Tpolygon joined = kUnitSquare.Copy();
    joined.Append(Poly({{5, 5}}));
    EXPECT_EQ(joined.Fsize, 5);
}

TEST(Tpolygon, RectAreaAndOrientation)
{
    Tpolygon r;
    r.Rect(4, 2);
    ExpectVertices(r, {{-2, -1}, {-2, 1}, {2, 1}, {2, -1}});
    // The area is signed: Rect runs clockwise from the lower left corner, so 4 × 2 comes out as
    // -8. IsClockwise agrees with that sign.
    EXPECT_EQ(r.Area(), -8);
    EXPECT_TRUE(r.IsClockwise());
    EXPECT_EQ(kUnitSquare.Area(), 1);
    EXPECT_FALSE(kUnitSquare.IsClockwise());
}

TEST(Tpolygon, ExtentsAndCentre)
{
    const Tpolygon p = Poly({{0, 0}, {4, 1}});
    EXPECT_EQ(p.Getheight(), 1);
    EXPECT_EQ(p.Getwidth(), 4);
    const TPextents none = Tpolygon().Getextents();
    EXPECT_EQ(none.Left, 0);
    EXPECT_EQ(none.top, 0);

    Tpolygon q = Poly({{1, 1}, {3, 1}, {3, 5}});
    // The centre is the middle of the extents, not the mean of the vertices: x from 1 to 3 and y
    // from 1 to 5 give (2, 3), while the mean would be (7/3, 7/3).
    const Tvertex c = q.Centralize();
    EXPECT_TRUE(c == Tvertex(2, 3));
    // FExtents still holds the extents from before the move; the right edge of the moved polygon
    // is at 1.
    EXPECT_EQ(q.FExtents.Right, 3);
    ExpectVertices(q, {{-1, -2}, {1, -2}, {1, 2}});

    TpolyArray polys = {p, q};
    // Joins p, spanning 0..4 by 0..1, with the centred q, spanning -1..1 by -2..2.
    const TPextents all = PolyArrayExtents(polys);
    EXPECT_EQ(all.Left, -1);
    EXPECT_EQ(all.Right, 4);
    EXPECT_EQ(all.bot, -2);
    EXPECT_EQ(all.top, 2);
    DeletePolygon(0, polys);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].Fsize, 3);
    EXPECT_EQ(PolyArrayExtents({}).Right, 0);
}

TEST(Tpolygon, Lowest)
{
    // Among vertices of equal lowest y the one with the smaller x wins, here index 2. For
    // identical vertices the first index is kept, and an empty polygon gives -1.
    EXPECT_EQ(Poly({{0, 0}, {1, -1}, {-1, -1}}).Lowest(), 2);
    EXPECT_EQ(Poly({{0, 0}, {1, -1}, {1, -1}}).Lowest(), 1);
    EXPECT_EQ(Tpolygon().Lowest(), -1);
    EXPECT_EQ(Tpolygon().LowestVal().x, -9.9e100);
}

TEST(Tpolygon, PointInsideAndEncloses)
{
    EXPECT_TRUE(kUnitSquare.PointInside({0.5, 0.5}));
    EXPECT_FALSE(kUnitSquare.PointInside({1.5, 0.5}));
    EXPECT_FALSE(kUnitSquare.PointInside({0.5, -0.5}));
    Tpolygon inner;
    inner.Rect(0.5, 0.5);
    // Shifts both axes, so the small square covers 0.25 to 0.75 and lies wholly within the unit
    // square.
    inner.Translate(0.5);
    EXPECT_TRUE(kUnitSquare.Encloses(inner));
    EXPECT_FALSE(inner.Encloses(kUnitSquare));
    // With no vertices to test, nothing can lie outside, so an empty polygon counts as enclosed.
    EXPECT_TRUE(inner.Encloses(Tpolygon()));
}

TEST(Tpolygon, Transforms)
{
    Tpolygon p = Poly({{1, 0}, {3, 2}});
    // Angles are in degrees and turn counter-clockwise: (3, 2) goes to (-2, 3).
    p.Rotate(90);
    ExpectVertices(p, {{0, 1}, {-2, 3}});
    p.FlipX();
    p.FlipY();
    ExpectVertices(p, {{0, -1}, {2, -3}});
    p.Mult(Tvertex(2, 3));
    ExpectVertices(p, {{0, -3}, {4, -9}});
    p.Magnify(0.5); // about the centre (2, -6)
    ExpectVertices(p, {{1, -4.5}, {3, -7.5}});
    // A scalar factor is applied even when it is this close to 1: y changes from -4.5 to
    // -4.50000045.
    p.Mult(1.0000001); // not exactly 1
    EXPECT_NE(p.First().y, -4.5);
    // A vertex factor is compared with (1, 1) by the tolerant == and then skipped. Had it been
    // applied, x would have become about 1.0000002.
    p.Mult(Tvertex(1.0000001, 1)); // equal to (1, 1) within the tolerance
    EXPECT_NEAR(p.First().x, 1.0000001, 1e-15);

    EXPECT_TRUE(RotateVertex({1, 0}, 90) == Tvertex(0, 1));
    // PolarVertex takes radians, whereas RotateVertex and CirclePoint take degrees.
    EXPECT_TRUE(PolarVertex(2, std::numbers::pi) == Tvertex(-2, 0));
    EXPECT_TRUE(CirclePoint({1, 1}, 2, 90) == Tvertex(1, 3));

    const Tpolygon sum = kUnitSquare + kUnitSquare;
    EXPECT_TRUE(sum.GetVertex(2) == Tvertex(2, 2));
    const Tpolygon diff = Tvertex(1, 1) - kUnitSquare;
    EXPECT_TRUE(diff.GetVertex(1) == Tvertex(0, 1));
    const Tpolygon scaled = kUnitSquare * 3.0;
    EXPECT_TRUE(scaled.GetVertex(2) == Tvertex(3, 3));
    // Vertex-by-vertex arithmetic needs equal counts; four against one raises an assertion instead
    // of reading past the shorter polygon.
    EXPECT_THROW(kUnitSquare * Poly({{1, 1}}), EAssertionFailed);
}

TEST(Tpolygon, Ellipse)
{
    Tpolygon e;
    // The sizes are full width and height, so 2 by 2 has radius 1, and a 90 degree step gives four
    // vertices starting at angle 0.
    e.Ellipse(2, 2, 90);
    ExpectVertices(e, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, 1e-6);
    // A step beyond the full turn gives no vertices, and the four from the call before are gone.
    e.Ellipse(2, 2, 400);
    EXPECT_EQ(e.Fsize, 0);
    // A zero or negative step gives no vertices instead of dividing by zero.
    e.Ellipse(2, 2, 0);
    EXPECT_EQ(e.Fsize, 0);
    e.Ellipse(2, 2, -90);
    EXPECT_EQ(e.Fsize, 0);
}

TEST(Tpolygon, Arc)
{
    Tpolygon a;
    a.Arc(10, 10, 0, 90, 2);
    // One vertex per degree, both ends included, makes 91 on the outer radius 5 + 1 = 6. Another
    // 91 on the inner radius 5 - 1 = 4 run back from 90 to 0 degrees, so the two arcs form one
    // closed outline.
    ASSERT_EQ(a.Fsize, 182);
    EXPECT_TRUE(a.GetVertex(0) == Tvertex(6, 0));
    EXPECT_TRUE(a.GetVertex(90) == Tvertex(0, 6));
    EXPECT_TRUE(a.GetVertex(91) == Tvertex(0, 4));
    EXPECT_TRUE(a.GetVertex(181) == Tvertex(4, 0));
    for (int k = 0; k < 91; ++k)
        EXPECT_NEAR(std::hypot(a.GetVertex(k).x, a.GetVertex(k).y), 6, 1e-12);
    // A negative width swaps the outer and inner radii.
    a.Arc(-10, 10, 0, 0, 2);
    ASSERT_EQ(a.Fsize, 2);
    EXPECT_TRUE(a.GetVertex(0) == Tvertex(-6, 0));
}

TEST(Tpolygon, ArcToPoly)
{
    Tpolygon p;
    p.ArcToPoly({0, 0}, 1, 0, 90, 30);
    ASSERT_EQ(p.Fsize, 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(p.GetVertex(k) == CirclePoint({0, 0}, 1, 30.0 * k)) << k;

    // Stop is below start, so the arc crosses zero and runs from -10 to 10. The 30 degree step
    // overshoots that span of 20, yet the stop angle still gets its own point.
    p.ArcToPoly({0, 0}, 1, 350, 10, 30);
    ASSERT_EQ(p.Fsize, 2);
    EXPECT_TRUE(p.First() == CirclePoint({0, 0}, 1, -10));
    EXPECT_TRUE(p.Last() == CirclePoint({0, 0}, 1, 10));

    // Steps that never reach Stop end at once without points.
    for (double prec : {0.0, -5.0, std::nan("")}) {
        SCOPED_TRACE(prec);
        p.ArcToPoly({0, 0}, 1, 0, 90, prec);
        EXPECT_EQ(p.Fsize, 0);
    }
    p.ArcToPoly({0, 0}, 1, 0, NAN, 10);
    EXPECT_EQ(p.Fsize, 0);
    // A step too small to move a large angle still ends.
    p.ArcToPoly({0, 0}, 1, 1e20, 2e20, 1);
    EXPECT_EQ(p.Fsize, 2);
}

TEST(Tpolygon, SimplifyOptimiseOrthagonol)
{
    Tpolygon s = Poly({{0, 0}, {1, 0.1}, {2, 0}, {2, 2}});
    // The first flag drops vertices close to the line through their neighbours: (1, 0.1) is only
    // 0.1 away, within the 0.5 allowed.
    s.Simplify(0.5, true, false);
    ExpectVertices(s, {{0, 0}, {2, 0}, {2, 2}});
    Tpolygon t = Poly({{0.26, 0.74}, {1.4, -0.25}});
    // The second flag snaps to multiples of 0.5. For -0.25 the quotient is -0.5, a tie that must
    // go to zero and not to -1.
    t.Simplify(0.5, false, true);
    ExpectVertices(t, {{0.5, 0.5}, {1.5, -0}});

    Tpolygon up = Poly({{0, 0}, {1, 5}, {2, 5}, {2, 0}});
    // The steep first edge is made vertical by moving vertex 1 from x = 1 to x = 0. The mirrored
    // shape below shows that a falling edge is treated alike.
    up.Optimise(false);
    EXPECT_TRUE(up.GetVertex(1) == Tvertex(0, 5));
    Tpolygon down = Poly({{0, 0}, {1, -5}, {2, -5}, {2, 0}});
    down.Optimise(false);
    EXPECT_TRUE(down.GetVertex(1) == Tvertex(0, -5));
    Tpolygon dup = Poly({{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}});
    dup.Optimise(true);
    ExpectVertices(dup, {{0, 0}, {2, 0}, {2, 2}});

    Tpolygon o = Poly({{0, 0}, {3, 0.5}, {3.2, 4}, {0.1, 4}});
    // Each vertex is aligned with the one before it as already adjusted: (3, 0.5) takes y = 0,
    // then (3.2, 4) takes x = 3. The closing edge is left alone, so 0.1 stays.
    o.Orthagonol();
    ExpectVertices(o, {{0, 0}, {3, 0}, {3, 4}, {0.1, 4}});
}

TEST(Tpolygon, MergeOpenOutlines)
{
    const Tpolygon base = Poly({{0, 0}, {1, 0}});
    Tpolygon a = base.Copy();
    // The shared end appears once in the result. Here the last vertex meets the other's first, so
    // the other is appended; the next two cases prepend it, and the one where both first vertices
    // meet reverses it as well.
    a.Merge(Poly({{1, 0}, {2, 0}}));
    ExpectVertices(a, {{0, 0}, {1, 0}, {2, 0}});
    Tpolygon b = base.Copy();
    b.Merge(Poly({{2, 0}, {0, 0}}));
    ExpectVertices(b, {{2, 0}, {0, 0}, {1, 0}});
    Tpolygon c = base.Copy();
    c.Merge(Poly({{0, 0}, {3, 0}, {4, 0}}));
    ExpectVertices(c, {{4, 0}, {3, 0}, {0, 0}, {1, 0}});
    Tpolygon d = base.Copy();
    d.Merge(Poly({{5, 0}, {1, 0}})); // only the last vertices meet
    ExpectVertices(d, {{0, 0}, {1, 0}});
}

TEST(Tpolygon, MergeHole)
{
    const Tpolygon ccwHole = Poly({{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}});
    Tpolygon outline = Poly({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}});
    // A vertical bridge drops from the hole's lowest vertex (-0.5, -0.5) to the bottom edge at
    // (-0.5, -2). Both bridge ends occur twice, once going in and once coming back, so the four
    // hole vertices add seven to the outline.
    outline.MergeHole(ccwHole);
    ExpectVertices(outline, {{-2, -2},
                             {-0.5, -2},
                             {-0.5, -0.5},
                             {0.5, -0.5},
                             {0.5, 0.5},
                             {-0.5, 0.5},
                             {-0.5, -0.5},
                             {-0.5, -2},
                             {2, -2},
                             {2, 2},
                             {-2, 2}});

    // A clockwise hole is walked backwards; a bridge onto the closing edge is appended.
    const Tpolygon cwHole = Poly({{-0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5}, {0.5, -0.5}});
    Tpolygon closing = Poly({{2, -2}, {2, 2}, {-2, 2}, {-2, -2}});
    closing.MergeHole(cwHole);
    ExpectVertices(closing, {{2, -2},
                             {2, 2},
                             {-2, 2},
                             {-2, -2},
                             {-0.5, -2},
                             {-0.5, -0.5},
                             {0.5, -0.5},
                             {0.5, 0.5},
                             {-0.5, 0.5},
                             {-0.5, -0.5},
                             {-0.5, -2}});

    // No edge below the hole: nothing happens.
    Tpolygon aside = kUnitSquare.Copy();
    // The edges of the unit square end at x = 1, so none lies below a hole that starts at x = 10.
    Tpolygon far = Poly({{10, 10}, {11, 10}, {11, 11}});
    aside.MergeHole(far);
    EXPECT_EQ(aside.Fsize, 4);
    aside.MergeHole(Tpolygon());
    EXPECT_EQ(aside.Fsize, 4);
}

TEST(GeometryRoutines, LineIntersectionAndDistance)
{
    EXPECT_TRUE(LineIntersection({0, 0}, {1, 0}, {0, 1}, {1, 1}) == Tvertex(1, 0)); // parallel: B
    EXPECT_TRUE(LineIntersection({0, 0}, {4, 0}, {1, -1}, {1, 1}) == Tvertex(1, 0));
    EXPECT_DOUBLE_EQ(LineDistance({0, 0}, {1, 1}, {1, 0}), std::sqrt(0.5));
    // A vertical line has no finite slope, so this fails for a distance computed from y = mx + c.
    EXPECT_EQ(LineDistance({2, 0}, {2, 5}, {-1, 3}), 3);
}
