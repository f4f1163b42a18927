/*
 * Cuts two-ports out of larger matrices, converts S-parameters to other parameter sets, and
 * derives gains and noise parameters. The conversions divide through Quot, so a zero denominator
 * raises an error, whereas TwoPortGains reports such cases as infinity or NaN and carries on. The
 * matrix versions read only the upper left 2 x 2 elements; to convert another pair of ports, cut
 * it out with TwoPortSub first.
 */
#include "analysis/TwoPort.h"

#include "analysis/EqMath.h"
#include "numeric/CircleMath.h"
#include "numeric/Errors.h"

#include <cmath>
#include <limits>

namespace
{

// The quotient of the plain formula; a zero divisor is the run-time's fault.
Tcomplex Quot(const Tcomplex &a, const Tcomplex &b)
{
    // Only an exact zero is caught; a tiny divisor still gives a huge quotient.
    if (b.r == 0 && b.i == 0)
        RaiseFloatDivisionByZero();
    return a / b;
}

void RequireTwoPort(const TCmatrix &S)
{
    TRELLIN_ASSERT(S.GetRows() >= 2 && S.GetCols() >= 2);
}

TCmatrix Mat2(const Tcomplex &m11, const Tcomplex &m12, const Tcomplex &m21, const Tcomplex &m22)
{
    TCmatrix m(2);
    m(0, 0) = m11;
    m(0, 1) = m12;
    m(1, 0) = m21;
    m(1, 1) = m22;
    return m;
}

} // namespace

TCmatrix TwoPortSub(const TCmatrix &M, int a, int b)
{
    const TTwoPortRec r = TwoPortSubRec(M, a, b);
    return Mat2(r.p11, r.p12, r.p21, r.p22);
}

TTwoPortRec TwoPortSubRec(const TCmatrix &M, int a, int b)
{
    TRELLIN_ASSERT(a >= 0 && b >= 0 && a < M.GetRows() && b < M.GetRows() && a < M.GetCols() &&
                   b < M.GetCols());
    // For ports 0 and 2 of a three-port this takes M00, M02, M20 and M22. The other ports stay
    // terminated in their reference impedance, as S-parameters imply.
    return {M(a, a), M(a, b), M(b, a), M(b, b)};
}

Tcomplex TwoPortRecGet(const TTwoPortRec &rec, int row, int col)
{
    TRELLIN_ASSERT(row >= 0 && row < 2 && col >= 0 && col < 2);
    return row == 0 ? (col == 0 ? rec.p11 : rec.p12) : (col == 0 ? rec.p21 : rec.p22);
}

void TwoPortRecSet(TTwoPortRec &rec, int row, int col, const Tcomplex &value)
{
    TRELLIN_ASSERT(row >= 0 && row < 2 && col >= 0 && col < 2);
    (row == 0 ? (col == 0 ? rec.p11 : rec.p12) : (col == 0 ? rec.p21 : rec.p22)) = value;
}

TCmatrix TwoPortStoT(const TCmatrix &S)
{
    RequireTwoPort(S);
    const Tcomplex s11 = S(0, 0), s12 = S(0, 1), s21 = S(1, 0), s22 = S(1, 1);
    const Tcomplex delta = s11 * s22 - s12 * s21;
    // A matched through connection (S12 = S21 = 1, S11 = S22 = 0) has delta = -1 and gives the
    // identity matrix.
    return Mat2(Quot(1, s21), Quot(-s22, s21), Quot(s11, s21), Quot(-delta, s21));
}

TCmatrix TwoPortStoABCD(const TCmatrix &S)
{
    RequireTwoPort(S);
    const Tcomplex z01{50, 0}, z02{50, 0};
    const Tcomplex s11 = S(0, 0), s12 = S(0, 1), s21 = S(1, 0), s22 = S(1, 1);
    const Tcomplex one{1, 0};
    // With both references at 50 the root is 50, so q is 100 S21. A through connection then gives
    // A = (50 + 50) / 100 = 1, B = C = 0 and D = 1.
    const Tcomplex q = 2.0 * s21 * std::sqrt(std::abs(z01.r * z02.r));
    const Tcomplex in1 = CConj(z01) + s11 * z01; // Z01* + S11 Z01
    const Tcomplex in2 = CConj(z02) + s22 * z02; // Z02* + S22 Z02
    const Tcomplex s12s21 = s12 * s21;
    return Mat2(Quot(in1 * (one - s22) + s12s21 * z01, q), Quot(in1 * in2 - s12s21 * z01 * z02, q),
                Quot((one - s11) * (one - s22) - s12s21, q), Quot((one - s11) * in2 + s12s21 * z02, q));
}

TTwoPortRec TwoPortStoH(const TTwoPortRec &S, const Tcomplex &Z01, const Tcomplex &Z02)
{
    const Tcomplex one{1, 0};
    const Tcomplex s12s21 = S.p12 * S.p21;
    // The shared denominator is zero for S11 = 1 with S12 S21 = 0, for instance, and Quot then
    // raises. A through connection has dh = 2, which gives H12 = 1, H21 = -1 and zeros on the
    // diagonal.
    const Tcomplex dh = (one - S.p11) * (one + S.p22) + s12s21;
    return {Quot(Z01 * ((one + S.p11) * (one + S.p22) - s12s21), dh), Quot(2.0 * S.p12, dh),
            Quot(-2.0 * S.p21, dh), Quot((one - S.p11) * (one - S.p22) - s12s21, Z02 * dh)};
}

TTwoPortRec TwoPortStoG(const TTwoPortRec &S, const Tcomplex &Z01, const Tcomplex &Z02)
{
    const Tcomplex one{1, 0};
    const Tcomplex s12s21 = S.p12 * S.p21;
    // This is the H denominator with the signs of S11 and S22 reversed, so the two conversions
    // fail for different networks.
    const Tcomplex dg = (one + S.p11) * (one - S.p22) + s12s21;
    return {Quot((one - S.p11) * (one - S.p22) - s12s21, Z01 * dg), Quot(-2.0 * S.p12, dg),
            Quot(2.0 * S.p21, dg), Quot(Z02 * ((one + S.p11) * (one + S.p22) - s12s21), dg)};
}

TTwoPortGains TwoPortGains(const TTwoPortRec &S)
{
    const auto dB = [](double ratio) { return ratio > 0 ? 10 * std::log10(ratio) : -200.0; };
    // These are squared magnitudes, as is the local delta; only g.Delta holds the plain magnitude.
    const double s11 = CMagSqr(S.p11), s22 = CMagSqr(S.p22), s21 = CMagSqr(S.p21);
    const double delta = CMagSqr(S.p11 * S.p22 - S.p12 * S.p21);
    TTwoPortGains g;
    g.Delta = std::sqrt(delta);
    g.B1 = 1 + s11 - s22 - delta;
    g.B2 = 1 + s22 - s11 - delta;
    // A zero divisor leaves an infinite or undefined gain, which the kinds that
    // show it refuse; the other gains of the same two-port stay usable.
    constexpr double infinite = std::numeric_limits<double>::infinity();
    const double match = (1 - s11) * (1 - s22);
    g.GU = match == 0 ? infinite : dB(s21 / match);
    g.GTM = dB(s21);
    const bool unilateral = S.p12.r == 0 && S.p12.i == 0;
    g.GMSG = unilateral ? infinite : dB(CMag(S.p21 / S.p12));
    const double k = RollettK(S.p11, S.p12, S.p21, S.p22);
    // Without unconditional stability (K < 1) there is no maximum available
    // gain: undefined, not a number to draw. A unilateral two-port's is its
    // unilateral transducer gain, the limit of the formula as S12 goes to 0.
    constexpr double undefined = std::numeric_limits<double>::quiet_NaN();
    // Each port is tested by itself because match is also positive when both reflections exceed 1:
    // squares of 1.5 give the same 0.25 as squares of 0.5.
    if (unilateral)
        g.GMAX = s11 < 1 && s22 < 1 ? g.GU : undefined;
    else
        g.GMAX = k >= 1 && k <= 1e98 ? dB((k - std::sqrt(k * k - 1)) * CMag(S.p21 / S.p12)) : undefined;
    return g;
}

TNoiseParams NoiseParams(const TTwoPortRec &S, const TTwoPortRec &C)
{
    const Tcomplex one{1, 0};
    const double s21sq = CMagSqr(S.p21);
    // Twice the real part stands for the C12 term and its conjugate. C.p21 is never read, so C has
    // to be Hermitian.
    const Tcomplex p = C.p11 * s21sq - 2.0 * (C.p12 * S.p21 * CConj(S.p11)).r + C.p22 * CMagSqr(S.p11);
    const Tcomplex n = C.p22 + p;
    if (n.r == 0 && n.i == 0)
        throw EMathError("Noise parameters: the network is noiseless, so it has no optimum source");
    const Tcomplex eta = 2.0 * (C.p22 * S.p11 - C.p12 * S.p21) / n;
    const double d = 1 - CMagSqr(eta);
    TNoiseParams r;
    // The minus sign picks the root inside the unit circle: eta = 0.8 gives d = 0.36 and Gopt =
    // 0.4 / 0.8 = 0.5, where the other root would be 2. A negative d gives a complex root and a
    // Gopt of magnitude 1.
    r.Gopt = d >= 0 ? Quot(one - std::sqrt(d), eta) : Quot(one + CSqrt(Tcomplex{d, 0}), eta);
    const double g2 = CMagSqr(r.Gopt);
    // s21sq is a plain double, so dividing by it would give an infinity without an error; the test
    // makes it raise as Quot does.
    if (s21sq == 0)
        RaiseFloatDivisionByZero();
    r.Fmin = 1 + (C.p22 - p * g2).r / (s21sq * (1 + g2));
    const Tcomplex w = Quot(one + S.p11, S.p21);
    r.Rn = 12.5 * (C.p11 - 2.0 * (C.p12 * CConj(w)).r + C.p22 * CMagSqr(w)).r;
    return r;
}
