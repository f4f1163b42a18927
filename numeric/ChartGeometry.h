#pragma once
// Pixel arithmetic shared by the chart controls: real pixel values are rounded
// to the nearest integer with halves to even, and a value that does not fit a
// pixel coordinate is reported instead of being converted (converting a
// non-finite or out-of-range double to int is undefined).
//
// Pixel coordinates are held to +-PixelLimit: far beyond any surface, yet
// small enough that the sizes and offsets the painters add to a point
// (symbols, marker boxes, labels) cannot overflow an int.

#include <algorithm>
#include <cmath>
#include <limits>

inline constexpr int PixelLimit = 1 << 28;

// A pixel coordinate held to +-PixelLimit.
inline int ClampPixel(long long v) { return int(std::clamp<long long>(v, -PixelLimit, PixelLimit)); }

// Nearest integer, halves to even (the default rounding mode of the FPU).
inline double RoundHalfEven(double v) { return std::nearbyint(v); }

// Nearest integer as a pixel coordinate; false for NaN and infinities. Finite
// values are held to +-PixelLimit.
inline bool ToPixel(double v, int &pixel)
{
    if (!std::isfinite(v))
        return false;
    pixel = int(std::clamp(RoundHalfEven(v), double(-PixelLimit), double(PixelLimit)));
    return true;
}

// Nearest integer for geometry that is finite by construction (sizes, fractions of the plot).
inline int NearestInt(double v)
{
    int p = 0;
    ToPixel(v, p);
    return p;
}

// base + d as a pixel coordinate held to +-PixelLimit: offsets of far points
// can take the sum beyond the int range, where int arithmetic would overflow.
inline int OffsetPixel(int base, long long d) { return ClampPixel(static_cast<long long>(base) + d); }
