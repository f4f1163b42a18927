/*
 * Turns an impedance profile over distance into reflection coefficients over frequency by a direct
 * Fourier sum. The input is checked first; then samples become reflections against 50 ohms,
 * successive differences give an impulse, and that impulse is summed at each frequency asked for.
 * ProfileBandwidth sets both the time step between impulse entries and the frequency where the
 * results end.
 */
#include "analysis/InverseTime.h"

#include "analysis/QuickAnalysis.h"
#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"

#include <cmath>
#include <numbers>
#include <string>

double InverseTimeBandwidth(int points, double stop, double eeff)
{
    // For example, 200 points over 100 mm give 200 * 150 / 200 = 150 GHz at eeff 1, and 75 GHz at
    // eeff 4.
    return points * 150.0 / (2 * stop * std::sqrt(eeff));
}

double ProfileBandwidth(const TInverseTimeProfile &profile)
{
    return InverseTimeBandwidth(profile.Count, profile.Last, profile.Eeff);
}

std::vector<TInverseTimePoint> InverseTimeTransform(const TInverseTimeProfile &profile, int points, double stop,
                                                    double bandwidth)
{
    if (points < 2 || points > MaxInverseTimePoints)
        throw ERangeError("The inverse transform gives from 2 to " + std::to_string(MaxInverseTimePoints) +
                          " points, not " + std::to_string(points));
    // Written as a negated comparison so that a NaN, which fails any comparison, is refused too.
    if (!(stop > 0) || !std::isfinite(stop))
        throw ERangeError("The inverse transform needs a stop distance above 0");
    if (profile.Count < 2 || !(profile.Last > 0) || !std::isfinite(profile.Last) || !profile.Z)
        throw ERangeError("The inverse transform needs a profile of two samples or more");
    const double carried = ProfileBandwidth(profile);
    if (!(bandwidth > 0) || !std::isfinite(bandwidth))
        throw ERangeError("The inverse transform needs a bandwidth above 0");
    if (bandwidth > carried * (1 + 1e-9))
        throw ERangeError("The profile carries frequencies below " + FloatToStrDot(carried) +
                          " GHz: a bandwidth of " + FloatToStrDot(bandwidth) + " GHz cannot be computed from it");

    // An open (infinite impedance) reflects fully.
    auto reflection = [](double zk) {
        return std::isfinite(zk) ? CDiv(Tcomplex{zk - 50, 0}, Tcomplex{zk + 50, 0}) : Tcomplex{1, 0};
    };
    // The impulse at the profile's own samples: sample j at time j dt, the
    // earlier ones (with Before) at negative times.
    const double dx = profile.Last / (profile.Count - 1);
    // The step follows from the carried band, not from the bandwidth asked for, so a narrower
    // request changes the frequencies but not the times.
    const double dt = 1 / (2 * carried); // ns
    const int first = profile.Before ? -profile.Count : 0;
    std::vector<Tcomplex> impulse;
    Tcomplex previous{0, 0};
    // The small margin keeps a sample that stands at stop itself when j * dx rounds slightly above
    // it.
    for (int j = first; j < profile.Count && j * dx <= stop * (1 + 1e-12); ++j) {
        const Tcomplex c = reflection(j < 0 ? profile.Before(-j * dx) : profile.Z(j * dx));
        // The differences telescope: at f = 0 their sum is the last reflection read. A profile
        // ending at 100 ohms gives 50 / 150 = 1/3 there, before the window is divided out.
        impulse.push_back(c - previous);
        previous = c;
    }

    std::vector<TInverseTimePoint> out;
    // Kept as a fraction for odd counts: 5 points give half = 2.5 and k = 0 .. 2, so the last
    // frequency is 0.8 of the bandwidth.
    const double half = points / 2.0;
    for (int k = 0; k <= points / 2; ++k) {
        const double f = k * bandwidth / half;
        // The top of the profile's band holds a real part only.
        if (f >= carried * (1 - 1e-9))
            break;
        Tcomplex v{0, 0};
        for (std::size_t i = 0; i < impulse.size(); ++i) {
            const double angle = -2 * std::numbers::pi * f * (first + int(i)) * dt;
            v += impulse[i] * Tcomplex{std::cos(angle), std::sin(angle)};
        }
        // A WindowStop of 0 means that no window is divided out. Where the window has fallen to 0
        // the sum is kept as it is, since dividing would give no finite value.
        const double w = profile.WindowStop > 0 ? TdrWindow(f, profile.WindowStop) : 1;
        out.push_back({f, w > 0 ? CDiv(v, w) : v});
    }
    return out;
}
