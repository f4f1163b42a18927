#pragma once
// Number texts of the Smith chart's scales and grids, in the user's number
// format.

#include <QString>

// General text rounded to the given significant digits: trailing zeros
// dropped, scientific ("1E15", "1.5E-5") when the decimal exponent lies
// above the precision or below -3.
QString FloatToStrGeneral(double v, int precision);
// Fixed-point text with `digits` decimals after rounding to `precision`
// significant digits; general text when the integer part has more digits
// than the precision.
QString FloatToStrFixed(double v, int precision, int digits);
// A rectangular scale label: the general text cut (not rounded) to `digits`
// decimals; with 0 digits the decimal separator stays.
QString FormatScaleLabel(double v, int digits);
