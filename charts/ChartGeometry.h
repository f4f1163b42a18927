#pragma once
// Pixel arithmetic shared by the chart controls: real pixel values are rounded
// to the nearest integer with halves to even, and a value that does not fit a
// pixel coordinate is reported instead of being converted (converting a
// non-finite or out-of-range double to int is undefined).

#include <cmath>
#include <limits>

// Nearest integer, halves to even (the default rounding mode of the FPU).
inline double RoundHalfEven(double v) { return std::nearbyint(v); }

// Nearest integer as a pixel coordinate; false for NaN and infinities. Finite
// values beyond the int range are clamped to it.
inline bool ToPixel(double v, int &pixel)
{
    if (!std::isfinite(v))
        return false;
    const double r = RoundHalfEven(v);
    constexpr double hi = std::numeric_limits<int>::max();
    constexpr double lo = std::numeric_limits<int>::min();
    pixel = r >= hi ? std::numeric_limits<int>::max() : r <= lo ? std::numeric_limits<int>::min() : int(r);
    return true;
}

// Nearest integer for geometry that is finite by construction (sizes, fractions of the plot).
inline int NearestInt(double v)
{
    int p = 0;
    ToPixel(v, p);
    return p;
}

// base + d as a pixel coordinate, clamped to the int range: offsets of far
// points can take the sum beyond it, where int arithmetic would overflow.
inline int OffsetPixel(int base, long long d)
{
    const long long r = static_cast<long long>(base) + d;
    return r > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
           : r < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                 : int(r);
}
