/*
 * Applies one arithmetic action to a real value, and reads or replaces one real quantity of a
 * reflection coefficient. Reading and writing use the same conversions, so a quantity written by
 * WithGammaQuantity is the one GammaQuantity reads.
 */
#include "analysis/TraceMath.h"

#include <cmath>

namespace {
// A NaN fails the comparison as well and gives -200.
double Db10(double v) { return v > 0 ? 10 * std::log10(v) : -200.0; }
} // namespace

double ApplyMathAction(TMathAction action, double v, double w)
{
    // The power conversions ignore w. 30 dBm becomes 1 W or 1000 mW, and 1 W goes back through
    // 1000 mW to 30 dBm.
    switch (action) {
    case maAdd:
        return v + w;
    case maSubtract:
        return v - w;
    case maMultiply:
        return v * w;
    case maDivide:
        return v / w;
    case maDbmToWatts:
        return std::pow(10.0, v / 10) / 1000;
    case maDbmToMws:
        return std::pow(10.0, v / 10);
    case maWattsToDbm:
        return Db10(v * 1000);
    case maMwsToDbm:
        return Db10(v);
    }
    return v;
}

double GammaQuantity(TGammaQuantity q, const Tcomplex &gamma)
{
    switch (q) {
    case TGammaQuantity::dB:
        return RItoDB(gamma).r;
    case TGammaQuantity::Re:
        return gamma.r;
    case TGammaQuantity::Im:
        return gamma.i;
    case TGammaQuantity::ReZ:
        return GammaToZ(gamma).r;
    case TGammaQuantity::ImZ:
        return GammaToZ(gamma).i;
    case TGammaQuantity::Angle:
        return RItoMA(gamma).i;
    case TGammaQuantity::Mag:
        return RItoMA(gamma).r;
    }
    return 0;
}

Tcomplex WithGammaQuantity(TGammaQuantity q, const Tcomplex &gamma, double v)
{
    // Gamma is converted to the form that holds q, one part is replaced, and the result is
    // converted back. For Gamma = 0.5, z is 3; setting ReZ to 1 gives z = 1 and so Gamma = 0.
    switch (q) {
    case TGammaQuantity::dB:
        return DBtoRI(Tcomplex(v, RItoDB(gamma).i));
    case TGammaQuantity::Re:
        return Tcomplex(v, gamma.i);
    case TGammaQuantity::Im:
        return Tcomplex(gamma.r, v);
    case TGammaQuantity::ReZ:
    case TGammaQuantity::ImZ: {
        Tcomplex z = GammaToZ(gamma);
        (q == TGammaQuantity::ReZ ? z.r : z.i) = v;
        return ZtoGamma(z);
    }
    case TGammaQuantity::Angle:
        return MAtoRI(Tcomplex(RItoMA(gamma).r, v));
    case TGammaQuantity::Mag:
        return MAtoRI(Tcomplex(v, RItoMA(gamma).i));
    }
    return gamma;
}
