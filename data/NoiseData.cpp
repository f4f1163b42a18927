/*
 * Looks up a noise row by finding the two rows around the frequency and blending them.
 */
#include "data/NoiseData.h"

namespace {

TnoiseData InterpolateNoisePair(const TnoiseData &a, const TnoiseData &b, double freq)
{
    // Rows at 2 and 4 with freq 2.5 give t = 0.25. The caller rules out equal frequencies, which
    // would divide by zero.
    const double t = (freq - a.Freq) / (b.Freq - a.Freq);
    TnoiseData r;
    r.Freq = freq;
    r.Fmin = a.Fmin + t * (b.Fmin - a.Fmin);
    r.Rn = a.Rn + t * (b.Rn - a.Rn);
    // The angle the short way round across 180 degrees, in either direction.
    r.Gopt = CInterpolatePolar(a.Gopt, b.Gopt, freq, a.Freq, b.Freq);
    return r;
}

} // namespace

TnoiseData InterpNoiseData(const TnoiseDataList &rows, double freq)
{
    if (rows.empty())
        return TnoiseData{0, 0, 0, Tcomplex{0, 0}};
    if (rows.size() == 1 || freq < rows.front().Freq)
        return rows.front();
    if (freq >= rows.back().Freq)
        return rows.back();
    std::size_t b = 1;
    // Stops at the first row above freq, so a frequency that equals a row's gets t = 0.
    while (b + 1 < rows.size() && rows[b].Freq <= freq)
        ++b;
    const TnoiseData &lo = rows[b - 1], &hi = rows[b];
    if (hi.Freq == lo.Freq)
        return lo;
    return InterpolateNoisePair(lo, hi, freq);
}
