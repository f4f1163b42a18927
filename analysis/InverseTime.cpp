#include "analysis/InverseTime.h"

#include "analysis/QuickAnalysis.h"
#include "numeric/Errors.h"
#include "numeric/Fft.h"

#include <bit>
#include <cmath>
#include <string>

double InverseTimeBandwidth(int points, double stop, double eeff)
{
    return points * 150.0 / (2 * stop * std::sqrt(eeff));
}

std::vector<TInverseTimePoint> InverseTimeTransform(const std::function<double(double x)> &z, int points,
                                                    double stop, double bandwidth, double windowStop,
                                                    const std::function<double(double x)> &before)
{
    // The FFT is radix-2: any other count would be transformed as garbage.
    if (points < 2 || points > MaxInverseTimePoints || !std::has_single_bit(static_cast<unsigned>(points)))
        throw ERangeError("The inverse transform takes a power of two points from 2 to " +
                          std::to_string(MaxInverseTimePoints) + " (128, 256, 512, ...), not " +
                          std::to_string(points));
    if (!(stop > 0) || !std::isfinite(stop))
        throw ERangeError("The inverse transform needs a stop distance above 0");
    const double dx = stop / (points - 1);
    // An open (infinite impedance) reflects fully.
    auto reflection = [](double zk) {
        return std::isfinite(zk) ? CDiv(Tcomplex{zk - 50, 0}, Tcomplex{zk + 50, 0}) : Tcomplex{1, 0};
    };
    // Sample k stands at time k; with the earlier times, sample -j at j
    // from the end, where the periodic transform has it.
    const int first = before ? -points : 0;
    const int n = before ? 2 * points : points;
    Tfft fft;
    fft.SetNoPoints(n);
    Tcomplex previous{0, 0};
    for (int k = first; k < points; ++k) {
        const Tcomplex c = reflection(k < 0 ? before(-k * dx) : z(k * dx));
        fft.put(k < 0 ? n + k : k, c - previous);
        previous = c;
    }
    fft.SetInverse(false);
    fft.Execute();
    std::vector<TInverseTimePoint> out;
    const int half = points / 2;
    const int stride = n / points;
    for (int k = 0; k <= half; ++k) {
        const double f = k * bandwidth / half;
        const double w = windowStop > 0 ? TdrWindow(f, windowStop) : 1;
        const Tcomplex v = fft.get(k * stride);
        out.push_back({f, w > 0 ? CDiv(v, w) : v});
    }
    return out;
}
