/*
 * Implements complex functions, conversions between impedance and reflection coefficient, polar
 * interpolation and number texts. Powers, roots and inverse functions are built from CLn, CExp and
 * CPolar, so they take their branch from CArg, which lies between -pi and pi. Formulas that square
 * their input have separate paths for values whose squares overflow or whose denominator vanishes.
 */
#include "numeric/Complex.h"

#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// log10(e), which turns the natural logarithm's imaginary part, an angle in radians, into that of
// the base-10 logarithm.
constexpr double kLog10e = 0.4342944819032518277;

// Joins real and imaginary texts: "1.5+2i", "-2i", "3", "0".
template <typename ToText>
std::string complexText(double r, double i, ToText toText)
{
    std::string text;
    if (r != 0)
        text = toText(r);
    // A negative imaginary part brings its own minus sign, so only a positive one after a real
    // part needs a joining sign.
    if (i > 0 && r != 0)
        text += '+';
    if (i != 0)
        text += toText(i) + "i";
    if (text.empty())
        text = "0";
    return text;
}

} // namespace

std::string Tcomplex::str() const
{
    // Tiny residues are zeroed before the text is made, so complexText drops that part altogether.
    const double re = std::fabs(r) < 1e-12 ? 0.0 : r;
    const double im = std::fabs(i) < 1e-12 ? 0.0 : i;
    return complexText(re, im, TrimFloatStr);
}

double CdB(const Tcomplex &z)
{
    if (z.r == 0 && z.i == 0)
        return -1000;
    return 20 * std::log10(CMag(z));
}

Tcomplex CDiv(const Tcomplex &z, const Tcomplex &w)
{
    const double a = z.r, b = z.i, c = w.r, d = w.i;
    // Dividing by the larger part keeps the ratio e within 1 and avoids squaring w. For (1 + 2i) /
    // (3 + 4i) the second branch has e = 0.75 and den = 6.25, giving 0.44 + 0.08i.
    if (std::fabs(c) > std::fabs(d)) {
        const double e = d / c;
        const double den = c + d * e;
        return {(a + b * e) / den, (b - a * e) / den};
    }
    const double e = c / d;
    const double den = d + c * e;
    return {(a * e + b) / den, (b * e - a) / den};
}

Tcomplex CExp(const Tcomplex &z)
{
    const double m = std::exp(z.r);
    return {m * std::cos(z.i), m * std::sin(z.i)};
}

Tcomplex CLn(const Tcomplex &z)
{
    // The square can underflow: 1e-200 gives s = 0 and raises just as a true zero does.
    const double s = z.r * z.r + z.i * z.i;
    if (s == 0)
        throw EMathError("Evaluting Can't Complete Because Descriminant of " + CToStr(z) + " Equal Zero");
    return {0.5 * std::log(s), CArg(z)};
}

Tcomplex CLog10(const Tcomplex &z)
{
    // The logarithm of zero is an error here as it is for CLn, not an infinity on a chart.
    if (z.r * z.r + z.i * z.i == 0)
        throw EMathError("Evaluting Can't Complete Because Descriminant of " + CToStr(z) + " Equal Zero");
    return {std::log10(CMag(z)), CArg(z) * kLog10e};
}

// Halving an angle within +-pi selects the root whose real part is not negative; -4 gives 2i, up
// to rounding.
Tcomplex CSqrt(const Tcomplex &z)
{
    return CPolar(std::sqrt(CMag(z)), CArg(z) / 2);
}

Tcomplex CPower(const Tcomplex &z, double x)
{
    return CPolar(std::pow(CMag(z), x), x * CArg(z));
}

// The base has to be positive, as the real logarithm of a negative x is NaN.
Tcomplex CPower(double x, const Tcomplex &z)
{
    return CExp(std::log(x) * z);
}

// Goes through CLn and so raises for a zero base, where the overload with a real exponent does
// not.
Tcomplex CPower(const Tcomplex &z, const Tcomplex &w)
{
    return CExp(w * CLn(z));
}

Tcomplex CSin(const Tcomplex &z)
{
    return {std::sin(z.r) * std::cosh(z.i), std::cos(z.r) * std::sinh(z.i)};
}

Tcomplex CCos(const Tcomplex &z)
{
    return {std::cos(z.r) * std::cosh(z.i), -std::sin(z.r) * std::sinh(z.i)};
}

Tcomplex CTan(const Tcomplex &z)
{
    return CSin(z) / CCos(z);
}

Tcomplex CSinh(const Tcomplex &z)
{
    return {std::sinh(z.r) * std::cos(z.i), std::cosh(z.r) * std::sin(z.i)};
}

Tcomplex CCosh(const Tcomplex &z)
{
    return {std::cosh(z.r) * std::cos(z.i), std::sinh(z.r) * std::sin(z.i)};
}

Tcomplex CTanh(const Tcomplex &z)
{
    return CSinh(z) / CCosh(z);
}

namespace {

constexpr Tcomplex kI{0, 1};

} // namespace

// The inverse hyperbolic sine; CASin rotates its argument by -i and the result by i to get the
// arcsine.
Tcomplex CASinCore(const Tcomplex &w)
{
    return CLn(w + CSqrt(w * w + 1.0));
}

// Yields -i times the arccosine, which CACos undoes by multiplying by i: z = 0 gives -i pi/2 here
// and pi/2 there.
Tcomplex CACosCore(const Tcomplex &z)
{
    return -CLn(z + kI * CSqrt(1.0 - z * z));
}

Tcomplex CATanh(const Tcomplex &w)
{
    return 0.5 * CLn((1.0 + w) / (1.0 - w));
}

Tcomplex CASin(const Tcomplex &z)
{
    return kI * CASinCore(-kI * z);
}

Tcomplex CACos(const Tcomplex &z)
{
    return kI * CACosCore(z);
}

Tcomplex CATan(const Tcomplex &z)
{
    return kI * CATanh(-kI * z);
}

Tcomplex ZtoGamma(const Tcomplex &z)
{
    const double s = z.r * z.r + z.i * z.i;
    // An overflowing s with finite parts marks a huge z. CDiv forms 1/z without squaring it, which
    // operator/ would do again.
    if (!std::isfinite(s) && std::isfinite(z.r) && std::isfinite(z.i)) {
        // Past the square's range (an open's impedance): (1 - 1/z) / (1 + 1/z).
        const Tcomplex y = CDiv(Tcomplex{1, 0}, z);
        return CDiv(Tcomplex{1 - y.r, -y.i}, Tcomplex{1 + y.r, y.i});
    }
    // An infinite resistance would give infinity over infinity below; the limit is 1 or -1 by its
    // sign.
    if (std::isinf(z.r) && std::isfinite(z.i))
        return {z.r > 0 ? 1.0 : -1.0, 0};
    // This is |z + 1|^2, from multiplying through by the conjugate of z + 1. For z = 1 + i, s = 2
    // and den = 5, giving 0.2 + 0.4i.
    const double den = s + 2 * z.r + 1;
    return {(s - 1) / den, 2 * z.i / den};
}

Tcomplex ZtoGammaMA(const Tcomplex &z)
{
    return RItoMA(ZtoGamma(z));
}

void GammaToZ(double u, double v, double &r, double &x)
{
    // |1 - Gamma|^2 and 1 - |Gamma|^2 from 1 - u, which is exact near the
    // open: u*u + v*v - 2u + 1 would cancel away the digits that count there.
    const double a = 1 - u;
    const double den = a * a + v * v;
    if (den <= 1e-300) {
        // Gamma = 1, an open: the largest finite resistance, as the values
        // beside it tend to (the formula's 0 / 0 would read as a short).
        r = std::numeric_limits<double>::max();
        x = 0;
        return;
    }
    if (!std::isfinite(den) && std::isfinite(u) && std::isfinite(v)) {
        // Far outside the chart the squares overflow: numerator and
        // denominator of (1 + Gamma) / (1 - Gamma) divided by |Gamma|'s scale first.
        const double k = std::max(std::fabs(u), std::fabs(v));
        const Tcomplex z = Tcomplex{1 / k + u / k, v / k} / Tcomplex{1 / k - u / k, -v / k};
        r = z.r;
        x = z.i;
        return;
    }
    // Gamma = 0.2 + 0.4i has a = 0.8 and den = 0.8, so r = (0.96 - 0.16) / 0.8 = 1 and x = 1, the
    // inverse of ZtoGamma.
    r = (a * (1 + u) - v * v) / den;
    x = 2 * v / den;
}

Tcomplex GammaToZ(const Tcomplex &gamma)
{
    Tcomplex z;
    GammaToZ(gamma.r, gamma.i, z.r, z.i);
    return z;
}

Tcomplex RItoMA(const Tcomplex &z)
{
    return {CMag(z), CAngle(z)};
}

Tcomplex RItoDB(const Tcomplex &z)
{
    const double m = CMag(z);
    // The -200 stands for zero only; a nonzero magnitude can fall below it, as 1e-12 gives -240.
    return {m == 0 ? -200.0 : 20 * std::log10(m), CAngle(z)};
}

Tcomplex MAtoRI(const Tcomplex &p)
{
    const double a = p.i * kDegToRad;
    return {p.r * std::cos(a), p.r * std::sin(a)};
}

Tcomplex DBtoRI(const Tcomplex &p)
{
    // The -200 dB that RItoDB writes for zero comes back as 1e-10, not 0.
    return MAtoRI({std::pow(10.0, p.r / 20), p.i});
}

Tcomplex CInterpolatePolar(const Tcomplex &c1, const Tcomplex &c2, double x, double f1, double f2)
{
    const double span = f2 - f1;
    if (span == 0)
        return c1;
    // The weights add up to span; outside f1 to f2 one of them is negative, which extrapolates the
    // line.
    const double m = ((f2 - x) * CMag(c1) + (x - f1) * CMag(c2)) / span;
    // From 170 to -170 degrees the difference is -340, so the second phase becomes 190 and the
    // midpoint 180 instead of 0.
    const double p1 = CArg(c1);
    double p2 = CArg(c2);
    // The shorter way round: a phase through 180 degrees must not swing back through 0.
    if (p2 - p1 > std::numbers::pi)
        p2 -= kTwoPi;
    else if (p2 - p1 < -std::numbers::pi)
        p2 += kTwoPi;
    return CPolar(m, ((f2 - x) * p1 + (x - f1) * p2) / span);
}

std::string CToStr(const Tcomplex &z)
{
    return complexText(z.r, z.i, [](double v) { return FloatToStr(v); });
}

std::string TrimFloatStr(double x)
{
    std::string text = FloatToStr(x);
    const std::size_t sep = text.find(UserFormatSettings().DecimalSeparator);
    if (sep == std::string::npos)
        return text;
    std::size_t ePos = text.find('E');
    if (ePos == std::string::npos)
        ePos = text.size();
    // Only decimals beyond the fourth go, and an exponent is kept: with a point as separator,
    // "1.23456789E-7" becomes "1.2345E-7".
    if (ePos - sep - 1 > 4)
        text.erase(sep + 5, ePos - sep - 5);
    return text;
}
