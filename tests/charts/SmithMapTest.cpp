#include "charts/SmithMap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

TSmithMap CircularMap(Tcharttype t)
{
    TSmithMap m;
    m.ChartType = t;
    m.GraphLeftPos = 0;
    m.GraphTopPos = 0;
    m.GraphRightPos = 420;
    m.GraphBottomPos = 440;
    // "00" 20 pixels wide, "0" 10 high: w = min(400, 420) / 2.
    m.SetCircularGeometry(20, 10, 100, 1, 0, 0);
    return m;
}

TEST(SmithMap, CircularGeometryPerType)
{
    const struct {
        Tcharttype type;
        double zoom, polarscale, xpan, ypan;
        int cx, cy, w;
    } rows[] = {
        {Zsmith, 100, 1, 0, 0, 210, 220, 200},
        {Ysmith, 100, 1, 0, 0, 210, 220, -200},
        {Polar, 100, 1, 0, 0, 210, 220, 200},
        {Polar, 100, 1.6, 0, 0, 210, 220, 125},
        {Zsmith, 50, 1, 0, 0, 210, 220, 100},
        {Zsmith, 100, 1, 0.25, -0.5, 260, 120, 200},
        // The pan follows the sign of w on the admittance chart.
        {Ysmith, 100, 1, 0.25, 0, 160, 220, -200},
        {Zsmith, 100.25, 1, 0, 0, 210, 220, 200},  // 200.5 rounds to even
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.type << " zoom " << r.zoom);
        TSmithMap m;
        m.ChartType = r.type;
        m.GraphRightPos = 420;
        m.GraphBottomPos = 440;
        m.SetCircularGeometry(20, 10, r.zoom, r.polarscale, r.xpan, r.ypan);
        EXPECT_EQ(m.cx, r.cx);
        EXPECT_EQ(m.cy, r.cy);
        EXPECT_EQ(m.w, r.w);
    }
}

TEST(SmithMap, CircularTypesPlaceReflectionsUnmirrored)
{
    for (Tcharttype t : {Zsmith, Ysmith, Polar}) {
        SCOPED_TRACE(t);
        const TSmithMap m = CircularMap(t);
        const struct {
            double re, im;
            int x, y;
        } pts[] = {{0, 0, 210, 220}, {1, 0, 410, 220}, {0, 1, 210, 20}, {-0.5, -0.25, 110, 270}};
        for (const auto &p : pts) {
            int X = 0;
            int Y = 0;
            // Circular types take the real part as x and the imaginary part as y.
            m.ValueToPixel(true, p.re, p.im, X, Y);
            EXPECT_EQ(X, p.x);
            EXPECT_EQ(Y, p.y);
            double re = 0;
            double im = 0;
            m.PixelToValue(false, X, Y, re, im);
            EXPECT_DOUBLE_EQ(re, p.re);
            EXPECT_DOUBLE_EQ(im, p.im);
        }
        // Far reflections keep their direction instead of wrapping round,
        // and stop where a symbol or a marker box drawn about them still
        // fits an int (a point at 34,803,391 with a marker overflowed).
        int X = 0;
        int Y = 0;
        // They lie half the range out from the centre, on the line towards them.
        m.ReflectionToPixel(1e300, -1e300, X, Y);
        EXPECT_EQ(X, 210 + PixelLimit / 2);
        EXPECT_EQ(Y, 220 + PixelLimit / 2);
        m.ReflectionToPixel(-1e300, 1e300, X, Y);
        EXPECT_EQ(X, 210 - PixelLimit / 2);
        EXPECT_EQ(Y, 220 - PixelLimit / 2);
        m.ReflectionToPixel(1e10, 1e9, X, Y);
        EXPECT_EQ(X, 210 + PixelLimit / 2);
        EXPECT_EQ(220 - Y, std::lround(PixelLimit / 20.0));
        m.ReflectionToPixel(1e308, std::numeric_limits<double>::infinity(), X, Y);
        EXPECT_EQ(X, 210);
        EXPECT_EQ(Y, 220 - PixelLimit / 2);
        m.ReflectionToPixel(34803391, 0, X, Y);
        EXPECT_LT(X + 1000000000LL, INT_MAX);
    }
}

TEST(SmithMap, RectangularRanges)
{
    TSmithMap m;
    m.ChartType = Logmag;
    m.SetXRange(1e9, 3e9, 100, 2e9);
    EXPECT_DOUBLE_EQ(m.XXmin, 1e9);
    EXPECT_DOUBLE_EQ(m.XXmax, 3e9);
    // Equal limits still give a usable range.
    m.SetXRange(5, 5, 100, 5);
    EXPECT_DOUBLE_EQ(m.Xrange, 1);
    // Panned below zero: the axis starts at 0 with the full range.
    m.SetXRange(0, 10, 100, 2);
    EXPECT_DOUBLE_EQ(m.XXmin, 0);
    EXPECT_DOUBLE_EQ(m.XXmax, 10);
    m.SetYRanges(-40, 10, 50, -15, -180, 180, 100, 0);
    EXPECT_DOUBLE_EQ(m.Yrange, 25);
    EXPECT_DOUBLE_EQ(m.Ymin, -27.5);
    EXPECT_DOUBLE_EQ(m.Ymax, -2.5);
    EXPECT_DOUBLE_EQ(m.YRmin, -180);
    EXPECT_DOUBLE_EQ(m.YRmax, 180);
    m.SetYRanges(3, 3, 100, 3, 0, 0, 100, 0);
    EXPECT_DOUBLE_EQ(m.Yrange, 1e-12);
    EXPECT_DOUBLE_EQ(m.YRrange, 1e-12);
}

TEST(SmithMap, RectangularMappingBothScales)
{
    TSmithMap m;
    m.ChartType = ct_phase;
    m.GraphLeftPos = 50;
    m.GraphRightPos = 550;
    m.GraphTopPos = 20;
    m.GraphBottomPos = 420;
    m.GraphWidth = 500;
    m.GraphHeight = 400;
    m.SetXRange(0, 10, 100, 5);
    m.SetYRanges(-40, 10, 100, -15, -180, 180, 100, 0);
    int X = 0;
    int Y = 0;
    m.ValueToPixel(false, 5, -15, X, Y);
    EXPECT_EQ(X, 300);
    EXPECT_EQ(Y, 220);
    m.ValueToPixel(true, 10, 90, X, Y);
    EXPECT_EQ(X, 550);
    EXPECT_EQ(Y, 120);
    double f = 0;
    double v = 0;
    m.PixelToValue(true, 550, 120, f, v);
    EXPECT_DOUBLE_EQ(f, 10);
    EXPECT_DOUBLE_EQ(v, 90);
    m.PixelToValue(false, 300, 220, f, v);
    EXPECT_DOUBLE_EQ(v, -15);
    // Far values are limited rather than wrapped.
    m.ValueToPixel(false, 0, 1e300, X, Y);
    EXPECT_EQ(Y, 420 - PixelLimit);
    // Far below the right scale stays below the plot, far above stays above.
    m.ValueToPixel(true, 0, -1e300, X, Y);
    EXPECT_EQ(Y, PixelLimit);
    m.ValueToPixel(true, 0, 1e300, X, Y);
    EXPECT_EQ(Y, 420 - PixelLimit);
    m.ValueToPixel(false, 1e300, 0, X, Y);
    EXPECT_EQ(X, PixelLimit);
    // With equal left limits every left value lands on one height.
    m.SetYRanges(3, 3, 100, 3, -180, 180, 100, 0);
    int y1 = 0;
    int y2 = 0;
    m.ValueToPixel(false, 0, 3, X, y1);
    m.ValueToPixel(false, 0, 3, X, y2);
    EXPECT_EQ(y1, y2);
}

} // namespace
