#pragma once
// Chart types of the Smith chart control and the scale limits it remembers
// for each of them.

#include <array>
#include <cstddef>

// In this order: the first three are drawn around a centre, the others
// against frequency. Files store the ordinal.
enum Tcharttype { Zsmith, Ysmith, Polar, Logmag, LinMag, GridU, GridV, GridR, GridX, ct_phase };

inline constexpr std::size_t ChartTypeCount = 10;

inline constexpr bool IsCircularType(Tcharttype t) { return t <= Polar; }
inline constexpr bool IsRectangularType(Tcharttype t) { return t >= Logmag; }

// Left scale top and bottom, right scale top and bottom.
struct Tscaleval {
    double Smax = 0;
    double Smin = 0;
    double Rmax = 0;
    double Rmin = 0;
};

using Tscales = std::array<Tscaleval, ChartTypeCount>;

// The limits a new chart starts with for each type.
inline Tscales DefaultScales()
{
    Tscales s;
    for (auto &v : s)
        v = {1, 0, 1, 0};
    s[Logmag] = {10, -40, 0, -40};
    s[GridR] = {1, -1, 1, -1};
    s[GridX] = {1, -1, 1, -1};
    s[ct_phase] = {180, -180, 180, -180};
    return s;
}

struct Tcomplex;

// The real quantity a chart type shows for a sample: dB, magnitude, parts of
// the sample or of its normalised impedance, or its angle in degrees. A
// result that is no finite number counts as a failure and gives 0.
double ChartTypeValue(Tcharttype type, const Tcomplex &Data);

// The sample with its chart-type quantity set to v and its other quantity
// kept: the dB value or the magnitude with the angle kept, a part of the
// sample or of its normalised impedance with the other part kept. The phase
// type leaves the sample as it is, and so does a v that gives no finite sample.
Tcomplex WithChartTypeValue(Tcharttype type, const Tcomplex &Data, double v);
