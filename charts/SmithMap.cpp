/*
 * Fits the plot rectangle, zoom and pan into a value-to-pixel map and converts points both ways.
 * The rectangle and ChartType must be set first, as the setters and conversions read them.
 * Circular types use centre cx, cy and scale w; rectangular types use the ranges from SetXRange
 * and SetYRanges. Pixel y grows downwards, so every conversion flips the vertical direction.
 */
#include "charts/SmithMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void TSmithMap::SetCircularGeometry(int width00, int height0, double Zoom, double Polarscale,
                                    double FXpan, double FYpan)
{
    const int pw = GraphRightPos - GraphLeftPos;
    const int ph = GraphBottomPos - GraphTopPos;
    cx0 = pw / 2 + GraphLeftPos;
    cy0 = ph / 2 + GraphTopPos;
    // Leaves room for labels around the circle: a 400 by 300 plot with width00 20 and height0 15
    // gives min(380, 270) / 2 = 135.
    w0 = std::min(pw - width00, ph - 2 * height0) / 2;
    if (ChartType == Ysmith)
        w0 = -w0;
    SetCircularView(Zoom, Polarscale, FXpan, FYpan);
}

void TSmithMap::SetCircularView(double Zoom, double Polarscale, double FXpan, double FYpan)
{
    // In a polar chart a magnitude equal to Polarscale lands on the zoomed radius, so w shrinks as
    // the scale grows.
    if (ChartType == Polar)
        w = NearestInt(w0 * Zoom / 100 / Polarscale);
    else
        w = NearestInt(w0 * Zoom / 100);
    // Pan counts in units of w, so zooming keeps the same point of the plane in the middle of the
    // plot.
    cx = OffsetPixel(cx0, NearestInt(w * FXpan));
    cy = OffsetPixel(cy0, NearestInt(w * FYpan));
}

void TSmithMap::SetXRange(double Xmin, double Xmax, double Zoom, double LXpan)
{
    Xrange = (Xmax - Xmin) * Zoom / 100;
    if (Xrange == 0)
        Xrange = 1;
    // Near zero the window slides instead of shrinking: a range of 5 about LXpan 1 would start at
    // -1.5 and becomes 0 to 5.
    XXmin = LXpan - Xrange / 2 > 0 ? LXpan - Xrange / 2 : 0;
    XXmax = XXmin + Xrange;
}

void TSmithMap::SetYRanges(double Fymin, double Fymax, double FYZoom, double LYpan, double RYmin,
                           double RYmax, double FYRZoom, double LYRpan)
{
    Yrange = (Fymax - Fymin) * FYZoom / 100;
    // ValueToPixel divides by the range, so a zero span is replaced before the limits are derived
    // from it.
    if (Yrange == 0)
        Yrange = 1e-12;
    Ymin = LYpan - Yrange / 2;
    Ymax = Ymin + Yrange;
    YRrange = (RYmax - RYmin) * FYRZoom / 100;
    if (YRrange == 0)
        YRrange = 1e-12;
    YRmin = LYRpan - YRrange / 2;
    YRmax = YRmin + YRrange;
}

void TSmithMap::ReflectionToPixel(double re, double im, int &X, int &Y) const
{
    ReflectionPixel(cx, cy, std::abs(w), re, im, X, Y);
}

void ReflectionPixel(int cx, int cy, int s, double re, double im, int &X, int &Y)
{
    const double x = std::isnan(re) ? 0 : s * re;
    const double y = std::isnan(im) ? 0 : s * im;
    // An infinite product, or the NaN from infinity times a zero s, fails this test and takes the
    // direction path below.
    if (std::fabs(x) < PixelLimit && std::fabs(y) < PixelLimit) {
        X = OffsetPixel(cx, NearestInt(x));
        Y = OffsetPixel(cy, -static_cast<long long>(NearestInt(y)));
        return;
    }
    // The direction from the data, whose product with s may have overflowed;
    // an infinite part alone sets it.
    double u = std::isnan(re) ? 0 : re;
    double v = std::isnan(im) ? 0 : im;
    if (std::isinf(u) || std::isinf(v)) {
        u = std::isinf(u) ? std::copysign(1.0, u) : 0;
        v = std::isinf(v) ? std::copysign(1.0, v) : 0;
    }
    // Half the range from the centre, so that the sum with it stays within the range.
    const double k = PixelLimit / 2 / std::max(std::fabs(u), std::fabs(v));
    X = OffsetPixel(cx, static_cast<long long>(std::llround(u * k)));
    Y = OffsetPixel(cy, -static_cast<long long>(std::llround(v * k)));
}

void TSmithMap::ValueToPixel(bool rightScale, double x, double y, int &X, int &Y) const
{
    if (IsCircularType(ChartType)) {
        ReflectionToPixel(x, y, X, Y);
        return;
    }
    X = NearestInt((x - XXmin) / Xrange * GraphWidth + GraphLeftPos);
    if (rightScale) {
        const double g = std::min((y - YRmin) / YRrange * GraphHeight, 2147483647.0);
        Y = OffsetPixel(GraphBottomPos, -static_cast<long long>(NearestInt(g)));
        return;
    }
    if (Yrange == 0) {
        Y = 0;
        return;
    }
    // Capped at half the int range so that the subtraction from GraphBottomPos cannot overflow.
    const double g = std::clamp((y - Ymin) / Yrange * GraphHeight, -1073741823.0, 1073741823.0);
    Y = GraphBottomPos - NearestInt(g);
}

void TSmithMap::PixelToValue(bool rightScale, int X, int Y, double &x, double &y) const
{
    if (IsCircularType(ChartType)) {
        const int s = std::abs(w);
        x = double(X - cx) / s;
        y = double(cy - Y) / s;
        return;
    }
    x = double(X - GraphLeftPos) * Xrange / GraphWidth + XXmin;
    // Counts down from the top edge while ValueToPixel counts up from the bottom; the two agree
    // only while GraphHeight equals bottom minus top.
    if (rightScale)
        y = YRmax - double(Y - GraphTopPos) * YRrange / GraphHeight;
    else
        y = Ymax - double(Y - GraphTopPos) * Yrange / GraphHeight;
}
