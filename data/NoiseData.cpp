#include "data/NoiseData.h"

#include <cmath>
#include <numbers>

namespace {

TnoiseData InterpolateNoisePair(const TnoiseData &a, const TnoiseData &b, double freq)
{
    const double t = (freq - a.Freq) / (b.Freq - a.Freq);
    TnoiseData r;
    r.Freq = freq;
    r.Fmin = a.Fmin + t * (b.Fmin - a.Fmin);
    r.Rn = a.Rn + t * (b.Rn - a.Rn);
    const double ma = CMag(a.Gopt), mb = CMag(b.Gopt);
    double pa = std::atan2(a.Gopt.i, a.Gopt.r);
    const double pb = std::atan2(b.Gopt.i, b.Gopt.r);
    if (pa < 0 && pb > 0 && std::fabs(pb - pa) >= std::numbers::pi)
        pa += 2 * std::numbers::pi;
    const double m = ma + t * (mb - ma);
    const double p = pa + t * (pb - pa);
    r.Gopt = Tcomplex{m * std::cos(p), m * std::sin(p)};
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
    while (b + 1 < rows.size() && rows[b].Freq <= freq)
        ++b;
    const TnoiseData &lo = rows[b - 1], &hi = rows[b];
    if (hi.Freq == lo.Freq)
        return lo;
    return InterpolateNoisePair(lo, hi, freq);
}
