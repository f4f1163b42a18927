/*
 * Tells whether a frequency lies beyond the ends of a noise table, and builds the matrix that
 * stands for noise data that is not there.
 */
#include "data/NoiseBand.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool Outside(double lo, double hi, double frequency)
{
    // Relative to the larger end: a band from 1e9 to 6e9 gets a slack of 6, so rounding at either
    // end does not put a frequency outside.
    const double slack = 1e-9 * std::max(std::fabs(lo), std::fabs(hi));
    return frequency < lo - slack || frequency > hi + slack;
}

} // namespace

bool OutsideNoiseBand(const Tdoublearray &noiseFrequencies, double frequency)
{
    if (noiseFrequencies.empty())
        return false;
    const auto [lo, hi] = std::minmax_element(noiseFrequencies.begin(), noiseFrequencies.end());
    return Outside(*lo, *hi, frequency);
}

bool OutsideNoiseBand(const TnoiseDataList &rows, double frequency)
{
    return !rows.empty() && Outside(rows.front().Freq, rows.back().Freq, frequency);
}

TCmatrix NoNoiseData()
{
    TCmatrix m(2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            m(r, c) = Tcomplex(nan, nan);
    return m;
}
