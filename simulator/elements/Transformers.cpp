/*
 * Fills the S-matrices of three coupled-winding elements in closed form from their properties. The
 * matrix of Titrafo does not depend on frequency and is set once in InitSP, while Tstrafo and
 * Tmutual compute theirs in CalcSP. Tmutual also has a separate DC form, in which InitDC replaces
 * the windings with voltage sources and InitAC takes those sources out again.
 */
#include "simulator/elements/Transformers.h"

#include "simulator/elements/Lumped.h"

#include <cmath>

using namespace elements;

Titrafo::Titrafo() : TpassiveCircuit(4)
{
    Ftype = CIR_ITRAFO;
}

void Titrafo::InitSP()
{
    // N = 2 gives D = 5, a = 0.8, b = 0.2 and c = 0.4; before the small loss the squares of each
    // row sum to 1, as a lossless part needs.
    const double n = GetPropertyDouble(QStringLiteral("N"));
    const double D = n * n + 1;
    const double a = n * n / D, b = 1 / D, c = n / D;
    const double S[4][4] = {{a, b, c, -c}, {b, a, -c, c}, {c, -c, b, a}, {-c, c, a, b}};
    // The small loss keeps the joins of ideal parts away from a zero determinant.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            MatrixS(r, k) = S[r][k] - 1e-12;
}

Tstrafo::Tstrafo() : TpassiveCircuit(6)
{
    Ftype = CIR_STRAFO;
    VSources = 2;
}

void Tstrafo::CalcSP(double)
{
    const double T1 = GetPropertyDouble(QStringLiteral("T1"));
    const double T2 = GetPropertyDouble(QStringLiteral("T2"));
    // D is 0 only when both ratios are 0, hence the guard on the divisor. With T1 = T2 = 1, D is 3
    // and A to G are all 1/3.
    const double D = NonZero(T1 * T1 + T2 * T2 + T1 * T1 * T2 * T2);
    const double A = T2 * T2 / D, B = T1 * T1 / D, C = T1 * T1 * T2 * T2 / D;
    const double E = T1 * T2 * T2 / D, F = T1 * T1 * T2 / D, G = T1 * T2 / D;
    const double S[6][6] = {{A, E, -E, -G, G, 1 - A},      {E, C, 1 - C, -F, F, -E},
                            {-E, 1 - C, C, F, -F, E},      {-G, -F, F, B, 1 - B, G},
                            {G, F, -F, 1 - B, B, -G},      {1 - A, -E, E, G, -G, A}};
    for (int r = 0; r < 6; ++r)
        for (int k = 0; k < 6; ++k)
            MatrixS(r, k) = S[r][k];
}

Tmutual::Tmutual() : TpassiveCircuit(4)
{
    Ftype = CIR_MUT2;
    VSources = 1;
}

void Tmutual::CalcSP(double frequency)
{
    const double w = Omega(frequency);
    const double L1 = GetPropertyDouble(QStringLiteral("L1"));
    const double L2 = GetPropertyDouble(QStringLiteral("L2"));
    const double k = GetPropertyDouble(QStringLiteral("k"));
    // At w = 0 delta is 2 * Z0, so t1 = t2 = 1 and t3 = 0: pins 1-4 and 2-3 become plain through
    // connections, matching the shorts of InitDC.
    const Tcomplex delta = NonZero(Tcomplex(2 * Z0 + L1 * L2 * w * w * (k * k - 1) / (2 * Z0), w * (L1 + L2)));
    const Tcomplex t1 = Tcomplex(2 * Z0, w * L2) / delta;
    const Tcomplex t2 = Tcomplex(2 * Z0, w * L1) / delta;
    const Tcomplex t3 = Tcomplex(0, w * k * std::sqrt(L1 * L2)) / delta;
    MatrixS(0, 3) = MatrixS(3, 0) = t1;
    MatrixS(0, 0) = MatrixS(3, 3) = 1.0 - t1;
    MatrixS(1, 2) = MatrixS(2, 1) = t2;
    MatrixS(1, 1) = MatrixS(2, 2) = 1.0 - t2;
    MatrixS(0, 1) = MatrixS(1, 0) = MatrixS(2, 3) = MatrixS(3, 2) = t3;
    MatrixS(0, 2) = MatrixS(2, 0) = MatrixS(1, 3) = MatrixS(3, 1) = -t3;
}

void Tmutual::InitDC()
{
    // Both windings are shorts at DC: a zero-volt source across each.
    VSources = 2;
    AllocMatrixMNA();
    xvoltageSource(1, 1, 4);
    xvoltageSource(2, 2, 3);
}

void Tmutual::InitAC()
{
    // Takes back the two sources InitDC counted.
    VSources = 0;
    AllocMatrixMNA();
}
