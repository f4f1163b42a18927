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
                                                    double stop, double bandwidth, double windowStop)
{
    // The FFT is radix-2: any other count would be transformed as garbage.
    if (points < 2 || points > MaxInverseTimePoints || !std::has_single_bit(static_cast<unsigned>(points)))
        throw ERangeError("The inverse transform takes a power of two points from 2 to " +
                          std::to_string(MaxInverseTimePoints) + " (128, 256, 512, ...), not " +
                          std::to_string(points));
    if (!(stop > 0) || !std::isfinite(stop))
        throw ERangeError("The inverse transform needs a stop distance above 0");
    Tfft fft;
    fft.SetNoPoints(points);
    Tcomplex previous{0, 0};
    for (int k = 0; k < points; ++k) {
        const double zk = z(k * stop / (points - 1));
        // An open (infinite impedance) reflects fully.
        const Tcomplex c = std::isfinite(zk) ? CDiv(Tcomplex{zk - 50, 0}, Tcomplex{zk + 50, 0}) : Tcomplex{1, 0};
        fft.put(k, c - previous);
        previous = c;
    }
    fft.SetInverse(false);
    fft.Execute();
    std::vector<TInverseTimePoint> out;
    const int half = points / 2;
    for (int k = 0; k <= half; ++k) {
        const double f = k * bandwidth / half;
        const double w = windowStop > 0 ? TdrWindow(f, windowStop) : 1;
        out.push_back({f, w > 0 ? CDiv(fft.get(k), w) : fft.get(k)});
    }
    return out;
}
