// Contour tracing on small grids given by hand, and contours of a fitted
// load-pull surface read back as impedances.
#include "analysis/ContourMapper.h"
#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TRmatrix Grid(int nx, int ny, double (*z)(int, int))
{
    TRmatrix g(nx, ny);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            g(i, j) = z(i, j);
    return g;
}

// Without a fitted spline the crossings keep grid coordinates.
Tcomplex GridPosition(const TContourPoint &p)
{
    return GammaToZ(p.gamma);
}

struct Traced {
    TLoadPullPoints none;
    TContourMapper mapper{none};
    TContourSegments segs;

    Traced(const TRmatrix &grid, double level)
    {
        mapper.curve = &segs;
        segs.AddSegment("level");
        mapper.Contour(grid, level);
    }
};

} // namespace

TEST(ContourMapper, ClosedLineInsideTheGridIsTracedOnce)
{
    // A peak of 10 with a ring of 5 around it.
    const Traced t(Grid(7, 7,
                        [](int i, int j) {
                            const int d = std::max(std::abs(i - 3), std::abs(j - 3));
                            return d == 0 ? 10.0 : d == 1 ? 5.0 : 0.0;
                        }),
                   3);
    ASSERT_EQ(t.segs.segments.size(), 2u) << "the named segment and one closed line";
    const auto &line = t.segs.segments[1].points;
    ASSERT_GE(line.size(), 8u);
    EXPECT_TRUE(t.segs.segments[0].points.empty());
    // Every crossing lies where the level falls between the ring (5) and the
    // plain (0), 0.4 of a step outside the ring; the line ends where it began.
    for (const TContourPoint &p : line) {
        const Tcomplex z = GridPosition(p);
        const double d = std::max(std::fabs(z.r - 3), std::fabs(z.i - 3));
        EXPECT_LE(d, 1.4 + 1e-9);
        EXPECT_GE(d, 0.7) << z.r << "," << z.i;
        EXPECT_EQ(p.level, 3);
    }
    EXPECT_NEAR(CMag(GridPosition(line.front()) - GridPosition(line.back())), 0, 1e-9);
}

TEST(ContourMapper, LinesFromTheFirstEdgeShareTheLevelsSegment)
{
    // Two raised columns, each crossed by the level on both sides.
    const Traced t(Grid(6, 4, [](int i, int) { return i == 1 || i == 4 ? 1.0 : 0.0; }), 0.5);
    ASSERT_EQ(t.segs.segments.size(), 3u);
    // The named segment holds the left sides of both columns, each a
    // straight line from the first edge to the last.
    int left1 = 0, left4 = 0;
    for (const TContourPoint &p : t.segs.segments[0].points) {
        const double x = GridPosition(p).r;
        left1 += std::fabs(x - 0.5) < 1e-9;
        left4 += std::fabs(x - 3.5) < 1e-9;
    }
    EXPECT_GT(left1, 0);
    EXPECT_GT(left4, 0);
    EXPECT_EQ(left1 + left4, int(t.segs.segments[0].points.size()));
}

TEST(ContourMapper, LevelsThatNoValueExceedsAddNothing)
{
    // Above every value, and exactly at the highest value (equal is not above).
    for (double level : {2.0, 1.0}) {
        const Traced t(Grid(3, 3, [](int i, int j) { return i == 1 && j == 1 ? 1.0 : 0.0; }), level);
        ASSERT_EQ(t.segs.segments.size(), 1u);
        EXPECT_EQ(t.segs.PointCount(), 0);
    }
}

TEST(ContourMapper, ContoursOfAFittedSurfaceLieOnTheirLevels)
{
    // A surface rising with resistance: its contours are lines of constant R.
    TLoadPullPoints data;
    data.quantities.resize(2);
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b) {
            data.x.push_back(0.2 + 0.45 * a);
            data.y.push_back(-1 + 0.5 * b);
            data.quantities[0].push_back(0);
            data.quantities[1].push_back(0.2 + 0.45 * a);
        }
    TContourMapper mapper(data);
    TContourSegments segs;
    mapper.ContourChart(segs, 1, {0.5, 1.25, 5});
    EXPECT_EQ(mapper.Oarray.GetRows(), 200);
    ASSERT_EQ(segs.segments.size(), 3u);
    const double levels[] = {0.5, 1.25, 5};
    // A mapper given the fitted surface draws the same lines.
    const TLoadPullPoints unused;
    TContourMapper adopted(unused);
    adopted.Adopt(*mapper.Tps, mapper.Oarray, 1);
    TContourSegments again;
    adopted.ContourChart(again, 1, {0.5, 1.25, 5});
    ASSERT_EQ(again.segments.size(), 3u);
    EXPECT_EQ(again.PointCount(), segs.PointCount());
    EXPECT_EQ(again.segments[1].points.back().gamma, segs.segments[1].points.back().gamma);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(levels[k]);
        const TContourSegment &s = segs.segments[k];
        EXPECT_EQ(s.name, FloatToStr(levels[k]));
        double ymin = 1e9, ymax = -1e9;
        for (const TContourPoint &p : s.points) {
            const Tcomplex z = GammaToZ(p.gamma);
            EXPECT_NEAR(z.r, levels[k], 1e-6);
            ymin = std::min(ymin, z.i);
            ymax = std::max(ymax, z.i);
        }
        if (k < 2) {
            EXPECT_NEAR(ymin, -1, 1e-9);
            EXPECT_NEAR(ymax, 1, 1e-9);
        } else {
            EXPECT_TRUE(s.points.empty());
        }
    }
}

TEST(ContourMapper, DataWithoutPointsOrQuantity)
{
    TLoadPullPoints empty;
    empty.quantities.resize(1);
    TContourMapper mapper(empty);
    TContourSegments segs;
    mapper.ContourChart(segs, 0, {1, 2});
    ASSERT_EQ(segs.segments.size(), 2u);
    EXPECT_EQ(segs.PointCount(), 0);
    EXPECT_THROW(mapper.ContourChart(segs, 3, {1}), ERangeError);
}
