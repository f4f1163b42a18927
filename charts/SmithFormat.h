#pragma once
// Number texts of the Smith chart's scales and grids, in the user's number
// format.

#include <QString>

// General text rounded to the given significant digits: trailing zeros
// dropped, scientific ("1E15", "1.5E-5") when the decimal exponent lies
// above the precision or below -3.
QString GeneralText(double v, int precision);
// A rectangular scale label: the general text cut (not rounded) to `digits`
// decimals; with 0 digits the decimal separator stays.
QString FormatScaleLabel(double v, int digits);
