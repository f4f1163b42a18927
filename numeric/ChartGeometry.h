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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // Held before it is rounded, which gives the same pixel: the limit is a
    // whole number. A dense curve maps every point through here, and
    // nearbyint is a library call: the processor's conversion rounds as it
    // does, to nearest with halves to even.
    const double held = std::clamp(v, double(-PixelLimit), double(PixelLimit));
#if defined(__SSE2__)
    pixel = _mm_cvtsd_si32(_mm_set_sd(held));
#else
    pixel = int(RoundHalfEven(held));
#endif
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
