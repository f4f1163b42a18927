#include "simulator/elements/Couplers.h"

#include "simulator/elements/Lines.h"
#include "simulator/elements/Lumped.h"

#include <cmath>

namespace elements {

void SetCouplerForm(Tcircuit &c, double P, double theta, double m, double refl, bool coupledOn12)
{
    const double t = std::tan(theta);
    const Tcomplex C = Tcomplex(0, P * t) / NonZero(Tcomplex(Sqrt(1 - P * P), t));
    const double mag = CMag(C);
    const double phase = CArg(C);
    const Tcomplex through = CPolar(Sqrt(1 - mag) * m, phase - M_PI);
    const Tcomplex coupled = CPolar(std::sqrt(mag) * m, phase - M_PI / 2);
    const Tcomplex on12 = coupledOn12 ? coupled : through;
    const Tcomplex on13 = coupledOn12 ? through : coupled;
    TCmatrix &S = c.MatrixS;
    S.Zero();
    for (int k = 0; k < 4; ++k)
        S(k, k) = refl;
    S(0, 1) = S(1, 0) = S(2, 3) = S(3, 2) = on12;
    S(0, 2) = S(2, 0) = S(1, 3) = S(3, 1) = on13;
}

} // namespace elements

using namespace elements;

namespace {

// What the coupler and the hybrid read: the centre frequency "F", the
// coupling factor "CF" and the loss "L" as power ratios, the impedance "Z".
struct TcouplerValues {
    double F = 0;
    double K = 0;    // 1 / CF, the power coupling
    double Z = 0;
    double r = 0;    // the ports' reflection
    double Loss = 0; // the waves' amplitude factor
};

TcouplerValues ReadCoupler(const Tcircuit &c)
{
    TcouplerValues v;
    v.F = c.GetPropertyDouble(QStringLiteral("F"));
    v.K = 1 / NonZero(c.GetPropertyDouble(QStringLiteral("CF")));
    v.Z = c.GetPropertyDouble(QStringLiteral("Z"));
    v.r = Reflection(v.Z);
    const double L = c.GetPropertyDouble(QStringLiteral("L"));
    v.Loss = Sqrt(L) * (1 - v.r * v.r) / NonZero(L - v.r * v.r);
    return v;
}

// A quarter wave at the centre frequency.
double QuarterWave(double f, double centre)
{
    return f / NonZero(centre) * M_PI / 2;
}

} // namespace

TClin::TClin() : TpassiveCircuit(4)
{
    Ftype = CIR_CLIN;
}

void TClin::InitSP()
{
    F0 = GetPropertyDouble(QStringLiteral("F0"));
    El = GetPropertyDouble(QStringLiteral("EL"));
    Zo = GetPropertyDouble(QStringLiteral("Zo"));
    Ze = GetPropertyDouble(QStringLiteral("Ze"));
}

void TClin::CalcSP(double frequency)
{
    // A TEM pair: driven together (even mode) the two lines are each a line
    // of Ze, driven in opposition (odd mode) each a line of Zo, both of the
    // same electrical length. Line a runs from pin 1 to pin 3, line b from
    // pin 2 to pin 4; pins 1 and 2 stand at one end, 3 and 4 at the other.
    // A wave on one pin is half the even-mode and half the odd-mode wave:
    // S = (Se + So) / 2 between pins of one line, (Se - So) / 2 across.
    const double theta = frequency / NonZero(F0) * El * kDegToRad;
    const Tcomplex E = CPolar(1, -theta);
    const TlineWaves even = LineForm(Reflection(Ze), E);
    const TlineWaves odd = LineForm(Reflection(Zo), E);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const bool sameEnd = r / 2 == c / 2;
            const bool sameLine = r % 2 == c % 2;
            const Tcomplex &se = sameEnd ? even.s11 : even.s21;
            const Tcomplex &so = sameEnd ? odd.s11 : odd.s21;
            MatrixS(r, c) = 0.5 * (sameLine ? se + so : se - so);
        }
}

TCoupler::TCoupler() : TpassiveCircuit(4)
{
    Ftype = CIR_COUPLER;
    VSources = 2;
}

void TCoupler::InitSP()
{
    const TcouplerValues v = ReadCoupler(*this);
    F0 = v.F;
    Z = v.Z;
    r = v.r;
    Loss = v.Loss;
    K = v.K;
}

void TCoupler::CalcSP(double frequency)
{
    SetCouplerForm(*this, K, QuarterWave(frequency, F0), Loss, r, false);
}

THybrid::THybrid() : TpassiveCircuit(4)
{
    Ftype = CIR_HYBRID;
}

void THybrid::InitSP()
{
    TpassiveCircuit::InitSP();
    const TcouplerValues v = ReadCoupler(*this);
    f = v.F;
    kmax = v.K;
    z = v.Z;
    Loss = v.Loss;
}

void THybrid::CalcSP(double frequency)
{
    SetCouplerForm(*this, kmax, QuarterWave(frequency, f), Loss, Reflection(z), true);
}
