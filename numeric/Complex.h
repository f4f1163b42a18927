#pragma once
// The complex value and its function library. Angles are radians in the
// arguments and in CArg, degrees in CAngle and in the (magnitude, angle) and
// (dB, angle) pairs; dB is 20*log10 of a magnitude. Floating-point
// exceptions are masked, so zero divisors give IEEE infinities or NaN; only
// CLn (and what is built on it) raises.

#include <cmath>
#include <string>
#include <type_traits>

struct Tcomplex {
    double r = 0;
    double i = 0;

    constexpr Tcomplex() = default;
    constexpr Tcomplex(double re, double im) : r(re), i(im) {}
    // Real and integer values convert implicitly to (value, 0).
    template <typename T>
        requires std::is_arithmetic_v<T>
    constexpr Tcomplex(T x) : r(static_cast<double>(x)), i(0)
    {
    }

    // Short text: parts below 1e-12 count as 0, at most four decimals.
    std::string str() const;
};

constexpr Tcomplex operator-(const Tcomplex &a)
{
    return {-a.r, -a.i};
}

constexpr Tcomplex operator+(const Tcomplex &a, const Tcomplex &b)
{
    return {a.r + b.r, a.i + b.i};
}

constexpr Tcomplex operator-(const Tcomplex &a, const Tcomplex &b)
{
    return {a.r - b.r, a.i - b.i};
}

constexpr Tcomplex operator*(const Tcomplex &a, const Tcomplex &b)
{
    return {a.r * b.r - a.i * b.i, a.r * b.i + a.i * b.r};
}

// The plain quotient formula; CDiv scales to avoid overflow.
constexpr Tcomplex operator/(const Tcomplex &a, const Tcomplex &b)
{
    const double den = b.r * b.r + b.i * b.i;
    return {(a.r * b.r + a.i * b.i) / den, (a.i * b.r - a.r * b.i) / den};
}

constexpr bool operator==(const Tcomplex &a, const Tcomplex &b)
{
    return a.r == b.r && a.i == b.i;
}

constexpr bool operator!=(const Tcomplex &a, const Tcomplex &b)
{
    return !(a == b);
}

constexpr Tcomplex &operator+=(Tcomplex &a, const Tcomplex &b)
{
    a.r += b.r;
    a.i += b.i;
    return a;
}

constexpr Tcomplex &operator-=(Tcomplex &a, const Tcomplex &b)
{
    a.r -= b.r;
    a.i -= b.i;
    return a;
}

constexpr Tcomplex &operator*=(Tcomplex &a, const Tcomplex &b)
{
    a = a * b;
    return a;
}

constexpr double kRadToDeg = 57.295779513082320877;
constexpr double kDegToRad = 0.017453292519943295769;
constexpr double kTwoPi = 6.283185307179586477;

constexpr Tcomplex Cmplx(double re, double im)
{
    return {re, im};
}

constexpr Tcomplex Cmplx(double x)
{
    return {x, 0};
}

constexpr double CReal(const Tcomplex &z)
{
    return z.r;
}

constexpr Tcomplex CConj(const Tcomplex &z)
{
    return {z.r, -z.i};
}

constexpr Tcomplex CNeg(const Tcomplex &z)
{
    return {-z.r, -z.i};
}

inline double CMagSqr(const Tcomplex &z)
{
    return z.r * z.r + z.i * z.i;
}

// Finite for every finite value: where the squares leave the double range
// (1e308 + 1e308j, 1e-200) the scaled form takes over.
inline double CMag(const Tcomplex &z)
{
    const double s = z.r * z.r + z.i * z.i;
    if (s >= 0x1p-960 && s <= 0x1p960)
        return std::sqrt(s);
    return std::hypot(z.r, z.i);
}

inline double CAbs(const Tcomplex &z)
{
    return CMag(z);
}

inline double CArg(const Tcomplex &z)
{
    return std::atan2(z.i, z.r);
}

inline double CAngle(const Tcomplex &z)
{
    return CArg(z) * kRadToDeg;
}

// 20*log10 |z|; exactly -1000 for (0, 0).
double CdB(const Tcomplex &z);

inline Tcomplex CPolar(double mag, double angle)
{
    return {mag * std::cos(angle), mag * std::sin(angle)};
}

constexpr Tcomplex CAdd(const Tcomplex &z, const Tcomplex &w)
{
    return {z.r + w.r, z.i + w.i};
}

constexpr Tcomplex CAdd(const Tcomplex &z, double x)
{
    return {z.r + x, z.i};
}

constexpr Tcomplex CSub(const Tcomplex &z, const Tcomplex &w)
{
    return {z.r - w.r, z.i - w.i};
}

constexpr Tcomplex CSub(double x, const Tcomplex &z)
{
    return {x - z.r, -z.i};
}

constexpr Tcomplex CSub(const Tcomplex &z, double x)
{
    return {z.r - x, z.i};
}

constexpr Tcomplex CMul(const Tcomplex &z, const Tcomplex &w)
{
    return z * w;
}

constexpr Tcomplex CMul(const Tcomplex &z, double x)
{
    return {z.r * x, z.i * x};
}

constexpr Tcomplex CMul(double x, const Tcomplex &z)
{
    return {z.r * x, z.i * x};
}

// z / w by the scaled method; a zero divisor gives NaN parts.
Tcomplex CDiv(const Tcomplex &z, const Tcomplex &w);

constexpr Tcomplex CDiv(const Tcomplex &z, double x)
{
    return {z.r / x, z.i / x};
}

constexpr Tcomplex CDiv(double x, const Tcomplex &z)
{
    const double s = z.r * z.r + z.i * z.i;
    return {x * z.r / s, -x * z.i / s};
}

Tcomplex CExp(const Tcomplex &z);
// Raises EMathError when |z|^2 is exactly 0.
Tcomplex CLn(const Tcomplex &z);
Tcomplex CLog10(const Tcomplex &z);
Tcomplex CSqrt(const Tcomplex &z);
Tcomplex CPower(const Tcomplex &z, double x);
Tcomplex CPower(double x, const Tcomplex &z);
Tcomplex CPower(const Tcomplex &z, const Tcomplex &w);

Tcomplex CSin(const Tcomplex &z);
Tcomplex CCos(const Tcomplex &z);
Tcomplex CTan(const Tcomplex &z);
Tcomplex CSinh(const Tcomplex &z);
Tcomplex CCosh(const Tcomplex &z);
Tcomplex CTanh(const Tcomplex &z);
Tcomplex CASin(const Tcomplex &z);
Tcomplex CACos(const Tcomplex &z);
Tcomplex CATan(const Tcomplex &z);
Tcomplex CASinCore(const Tcomplex &w);
Tcomplex CACosCore(const Tcomplex &z);
Tcomplex CATanh(const Tcomplex &w);

// Reflection coefficient (z - 1)/(z + 1) of a normalised impedance; no guard
// at z = -1. An impedance too large to square (GammaToZ's open) gives 1.
Tcomplex ZtoGamma(const Tcomplex &z);
// (|Gamma|, angle of Gamma in degrees).
Tcomplex ZtoGammaMA(const Tcomplex &z);
// Normalised impedance of Gamma = u + iv. Gamma = 1 (the denominator at or
// below 1e-300) is an open: the largest finite resistance, reactance 0.
void GammaToZ(double u, double v, double &r, double &x);
Tcomplex GammaToZ(const Tcomplex &gamma);

// Pairs held in a Tcomplex: (magnitude, degrees) and (dB, degrees).
Tcomplex RItoMA(const Tcomplex &z);
// A zero magnitude gives -200 dB.
Tcomplex RItoDB(const Tcomplex &z);
Tcomplex MAtoRI(const Tcomplex &p);
Tcomplex DBtoRI(const Tcomplex &p);

// Value at x between c1 at f1 and c2 at f2, linear in magnitude and phase,
// the phase going the shorter way round (through 180 degrees when that is
// shorter, in either direction); c1 when f1 equals f2.
Tcomplex CInterpolatePolar(const Tcomplex &c1, const Tcomplex &c2, double x, double f1, double f2);

// Full-precision text such as "1.5-2i", in the user's number format.
std::string CToStr(const Tcomplex &z);
// General text cut (not rounded) to four decimals.
std::string TrimFloatStr(double x);
