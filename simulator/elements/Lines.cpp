#include "simulator/elements/Lines.h"

#include "simulator/elements/Lumped.h"

#include <algorithm>
#include <cmath>

namespace elements {

TlineWaves LineForm(double rho, const Tcomplex &E)
{
    const Tcomplex E2 = E * E;
    const double rho2 = rho * rho;
    const Tcomplex d = NonZero(1.0 - rho2 * E2);
    return {rho * (1.0 - E2) / d, (1 - rho2) * E / d};
}

void SetLineForm(Tcircuit &c, double rho, const Tcomplex &E)
{
    const TlineWaves w = LineForm(rho, E);
    c.MatrixS(0, 0) = w.s11;
    c.MatrixS(1, 1) = w.s11;
    c.MatrixS(0, 1) = w.s21;
    c.MatrixS(1, 0) = w.s21;
}

} // namespace elements

using namespace elements;

namespace {

// Decibels to nepers as the lines have always converted them.
constexpr double kDbPerNeper = 8.68588;

// exp(-(alpha + j theta)).
Tcomplex Propagation(double alpha, double theta)
{
    return CPolar(std::exp(-alpha), -theta);
}

} // namespace

Ttline::Ttline() : TpassiveCircuit(2)
{
    Ftype = CIR_TLIN;
}

void Ttline::InitSP()
{
    z = GetPropertyDouble(QStringLiteral("Z"));
    EL = GetPropertyDouble(QStringLiteral("EL"));
    F0 = GetPropertyDouble(QStringLiteral("F0"));
    a = GetPropertyDouble(QStringLiteral("A")) / kDbPerNeper;
}

void Ttline::CalcSP(double frequency)
{
    const double alpha = F0 > 0 ? a * Sqrt(frequency / F0) : a;
    const double theta = frequency * EL / NonZero(F0) * kDegToRad;
    SetLineForm(*this, Reflection(z), Propagation(alpha, theta));
}

Ttlinep::Ttlinep() : TpassiveCircuit(2)
{
    Ftype = CIR_TLINP;
}

void Ttlinep::CalcSP(double frequency)
{
    const double Z = GetPropertyDouble(QStringLiteral("Z"));
    const double L = GetPropertyDouble(QStringLiteral("L"));
    const double F0 = GetPropertyDouble(QStringLiteral("F0"));
    const double A = GetPropertyDouble(QStringLiteral("A"));
    const double Er = GetPropertyDouble(QStringLiteral("Er"));
    const double beta = Omega(frequency) / (C0 / Sqrt(Er));
    const double alpha = Sqrt(frequency / NonZero(F0)) * A / kDbPerNeper;
    SetLineForm(*this, Reflection(Z), Propagation(L * alpha, L * beta));
}

Ttlin4::Ttlin4() : TpassiveCircuit(4)
{
    Ftype = CIR_TLIN4;
    VSources = 2;
}

void Ttlin4::CalcSP(double frequency)
{
    const double EL = GetPropertyDouble(QStringLiteral("EL"));
    const double Z = GetPropertyDouble(QStringLiteral("Z"));
    const double F0 = GetPropertyDouble(QStringLiteral("F0"));
    const double theta = Omega(frequency) * EL / NonZero(F0 * 360);
    // The line's two-port admittances, their imaginary parts held below 1e10
    // near zero length: Y11 = 1 / (Z tanh(j theta)), Y12 = -1 / (Z sinh(j theta)).
    const auto capped = [](Tcomplex y) { return Tcomplex(y.r, std::min(y.i, 1e10)); };
    const Tcomplex y11 = capped(Tcomplex(1, 0) / NonZero(Z * CTanh(Tcomplex(0, theta))));
    const Tcomplex y12 = capped(Tcomplex(-1, 0) / NonZero(Z * CSinh(Tcomplex(0, theta))));
    // The four-pin admittance matrix is [[1, -1], [-1, 1]] (conductors) times
    // [[y11, y12], [y12, y11]] (ends). Its modes: a common current on both
    // conductors sees an open; the difference sees the line at twice the
    // admittance, split into the ends' even and odd modes.
    const auto mode = [](const Tcomplex &y) { return (1.0 - 2 * Z0 * y) / NonZero(1.0 + 2 * Z0 * y); };
    const Tcomplex se = mode(y11 + y12);
    const Tcomplex so = mode(y11 - y12);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const double sameConductor = (r / 2 == c / 2) ? 1 : -1;
            const double sameEnd = (r % 2 == c % 2) ? 1 : -1;
            MatrixS(r, c) = 0.25 * (1 + sameEnd + sameConductor * se + sameConductor * sameEnd * so);
        }
}
