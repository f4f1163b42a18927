#pragma once
// Decimal digits of a double from one long-double product by a power of ten.
// Writers put millions of numbers into text; the exact decimal conversion is
// needed only where this product cannot settle the rounding.

#include <cstdint>

// a times 10^k with one rounding (relative error 2^-64); false where 10^k is
// not exact in a long double (|k| > 27).
bool ScaleByPowerOfTen(double a, int k, long double &y);

// y >= 0 rounded to a whole number: false where y (off by at most 6e-5
// below 1e15) lies within a hair of a half, true halves among them, so that
// the caller's exact conversion decides.
bool RoundSettled(long double y, std::int64_t &m);
