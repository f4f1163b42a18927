/*
 * Shifts reference planes by turning phase at the line's velocity, and changes reference impedance
 * by way of the normalised impedance.
 */
#include "analysis/SparamShift.h"

#include <cmath>

namespace {
constexpr double SpeedOfLight = 299792458;
}

double LineVelocity(double dk) { return SpeedOfLight / std::sqrt(dk); }

double RefPlaneDelay(double distanceMm, double dk)
{
    // Millimetres over m/s times 1e9 is picoseconds: 100 mm at dk 1 gives 333.5641.
    return std::round(distanceMm * 1e9 / LineVelocity(dk) * 10000) / 10000;
}

Tcomplex TurnRefPlane(const Tcomplex &value, double freqHz, double shift, double dk, int times)
{
    const Tcomplex ma = RItoMA(value);
    const double lambda = LineVelocity(dk) / freqHz;
    const double turned = ma.i - times * shift * 360 / lambda;
    // Into -180 .. 180; an angle above 180 comes down to 180, not -180.
    double angle = std::remainder(turned, 360.0);
    // A tie goes to the even quotient: 540 leaves 540 - 720 = -180, which becomes 180.
    if (angle == -180 && turned > -180)
        angle = 180;
    return MAtoRI(Tcomplex(ma.r, angle));
}

Tcomplex RenormaliseGamma(const Tcomplex &gamma, double z0, double z1)
{
    const Tcomplex z = GammaToZ(gamma) * Tcomplex(z0 / z1, 0);
    return ZtoGamma(z);
}
