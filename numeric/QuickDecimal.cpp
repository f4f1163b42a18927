/*
 * Scales a double by a power of ten in long double and rounds such a value to a whole number, each
 * step answering false when it cannot vouch for the result.
 */
#include "numeric/QuickDecimal.h"

#include <cmath>

bool ScaleByPowerOfTen(double a, int k, long double &y)
{
    static constexpr long double powers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                             1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                             1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
    constexpr int exactPowers = 27; // 10^27 < 2^64: exact in the 64-bit mantissa
    if (k > exactPowers || k < -exactPowers)
        return false;
    // Dividing by the exact 10^-k keeps to one rounding; a negative power of ten is itself inexact
    // in binary.
    y = k >= 0 ? static_cast<long double>(a) * powers[k] : static_cast<long double>(a) / powers[-k];
    return true;
}

bool RoundSettled(long double y, std::int64_t &m)
{
    if (!(y >= 0 && y < 1e15L))
        return false; // also infinities and NaN
    const long double whole = std::floor(y);
    const long double fraction = y - whole;
    // 2.4996 is refused, while 2.498 gives 2 and 2.7 gives 3.
    if (std::fabs(fraction - 0.5L) < 1e-3L)
        return false;
    m = static_cast<std::int64_t>(whole) + (fraction > 0.5L ? 1 : 0);
    return true;
}
