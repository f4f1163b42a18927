/*
 * Computes stability, gain and noise circles from S-parameters or noise data by closed formulas.
 * The formulas run first and let a zero divisor turn into an infinity or NaN; Finite then catches
 * that, and the result is replaced by centre 0 and radius 0.
 */
#include "numeric/CircleMath.h"

#include <cmath>

namespace {

bool Finite(const Tcomplex &c, double radius)
{
    return std::isfinite(c.r) && std::isfinite(c.i) && std::isfinite(radius);
}

} // namespace

double RollettK(const Tcomplex &S11, const Tcomplex &S12, const Tcomplex &S21, const Tcomplex &S22)
{
    const Tcomplex delta = S11 * S22 - S12 * S21;
    double den = 2 * CMag(S12 * S21);
    // The tiny divisor keeps K finite when S12 or S21 is 0, so that 2 * K * loop * g in GainCircle
    // is 0 there; an infinite K would make it NaN.
    if (den == 0)
        den = 1e-99;
    return (1 - CMagSqr(S11) - CMagSqr(S22) + CMagSqr(delta)) / den;
}

void GainCircle(const Tcomplex &S11, const Tcomplex &S12, const Tcomplex &S21, double G, const Tcomplex &S22,
                Tcomplex &centre, double &radius)
{
    const double K = RollettK(S11, S12, S21, S22);
    const Tcomplex delta = S11 * S22 - S12 * S21;
    const Tcomplex C2 = S22 - delta * CConj(S11);
    const double g = G / CMagSqr(S21);
    const double D = 1 + g * (CMagSqr(S22) - CMagSqr(delta));
    const double loop = CMag(S12 * S21);
    const double R = 1 - 2 * K * loop * g + loop * loop * g * g;

    centre = CMul(g, CConj(C2)) / Tcomplex(D);
    radius = R < 0 ? 0 : std::sqrt(R) / std::fabs(D);
    // A zero |S21| or D makes the circle infinite or NaN: draw nothing.
    if (!Finite(centre, radius)) {
        centre = {};
        radius = 0;
    }
}

void NoiseCircle(const Tcomplex &Gopt, Tcomplex &centre, double &radius, double F, double Fmin, double Rn)
{
    if (F < Fmin)
        F = Fmin;
    // The factor 12.5 below is 50 / 4. With Gopt = 0, Rn = 12.5 and an excess of 0.5, N is 0.5 and
    // the radius sqrt(0.75) / 1.5, about 0.577.
    const double excess = F - Fmin;
    // At F = Fmin the circle is the point Gopt whatever Rn is (0·∞ would be NaN).
    const double N = excess == 0 ? 0 : excess * (12.5 / Rn) * CMagSqr(1 + Gopt);
    if (std::isinf(N) && N > 0) {
        // Rn = 0: the limit of the formulas as N grows without bound.
        centre = {};
        radius = 1;
        return;
    }
    radius = std::sqrt(N * (1 - CMagSqr(Gopt)) + N * N) / (1 + N);
    centre = CDiv(Gopt, 1 + N);
    if (!Finite(centre, radius)) {
        centre = {};
        radius = 0;
    }
}

void StabilityCircle(const Tcomplex &near, const Tcomplex &far, const Tcomplex &S12, const Tcomplex &S21,
                     Tcomplex &centre, double &radius)
{
    const Tcomplex delta = near * far - S12 * S21;
    // Negative when |delta| exceeds |near|: the centre needs that sign, the radius only the size.
    // For near = 0.8, far = 0.5 and S12 * S21 = 0.2, delta is 0.2, den 0.6, the centre about 1.167
    // and the radius about 0.333.
    const double den = CMag(near) * CMag(near) - CMag(delta) * CMag(delta);
    centre = CDiv(CConj(near - delta * CConj(far)), den);
    radius = CMag(S12 * S21) / std::fabs(den);
    if (den == 0 || !Finite(centre, radius)) {
        centre = {};
        radius = 0;
    }
}
