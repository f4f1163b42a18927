/*
 * Pins down the edge cases of the integer pixel geometry: points on borders, degenerate polygons,
 * and coordinates near the 32-bit limit.
 */
#include "layout/PixelHits.h"

#include <gtest/gtest.h>

TEST(PixelHits, PointInPolygon)
{
    const QPolygon square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // The explicit QList is needed because two braced points could also form a QRect.
    const QPolygon flat(QList<QPoint>{{0, 5}, {8, 5}});
    // A square with a notch cut down to 5,5. At y = 2 the notch spans x from 2 to 8, so 5,2 is
    // outside.
    const QPolygon vee({{0, 0}, {5, 5}, {10, 0}, {10, 10}, {0, 10}});
    struct Case {
        const char *name;
        QPolygon pts;
        QPoint p;
        bool inside;
    } cases[] = {
        {"inside", square, {5, 5}, true},
        {"outside the bounds", square, {11, 5}, false},
        {"no points", QPolygon(), {0, 0}, false},
        {"flat: within the x range", flat, {8, 5}, true},
        {"flat: beyond it", flat, {9, 5}, false},
        {"the ray through a vertex of the notch", vee, {1, 5}, true},
        {"inside the notch", vee, {5, 2}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PointInPolygon(c.pts, c.p), c.inside);
    }
}

TEST(PixelHits, SidesBoundsAndCrossings)
{
    EXPECT_EQ(PointSide({0, 0}, {10, 0}, {5, 5}), 1);
    EXPECT_EQ(PointSide({0, 0}, {10, 0}, {5, -5}), -1);
    EXPECT_EQ(PointSide({0, 0}, {10, 0}, {20, 0}), -1) << "on the line: the negative side";
    // The x difference is 4e9, beyond 32 bits, and the cross product about 8e18, just within a
    // signed 64-bit integer.
    EXPECT_EQ(PointSide({-2000000000, 0}, {2000000000, 1}, {0, 2000000000}), 1) << "no overflow";
    EXPECT_TRUE(SegmentsCross({0, 0}, {10, 10}, {0, 10}, {10, 0}));
    EXPECT_FALSE(SegmentsCross({0, 0}, {10, 0}, {0, 5}, {10, 5}));

    QRect r;
    EXPECT_TRUE(PointInBounds(QPolygon(QList<QPoint>{{3, 4}, {-1, 9}}), {3, 9}, r)) << "edges count";
    EXPECT_EQ(r, QRect(QPoint(-1, 4), QPoint(3, 9)));
    // An empty polygon gives a one-pixel rectangle at the origin, not a null QRect.
    EXPECT_EQ(PointArrayBounds(QPolygon()), QRect(QPoint(0, 0), QPoint(0, 0)));
}
