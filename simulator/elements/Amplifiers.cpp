#include "simulator/elements/Amplifiers.h"

#include "simulator/elements/Lumped.h"

#include <cmath>

using namespace elements;

Tamplifier::Tamplifier() : Tcircuit(2)
{
    Ftype = CIR_AMPLIFIER;
}

void Tamplifier::InitSP()
{
    g = GetPropertyDouble(QStringLiteral("G"));
    z1 = GetPropertyDouble(QStringLiteral("Z1"));
    z2 = GetPropertyDouble(QStringLiteral("Z2"));
    const double Gp = std::pow(10.0, g / 10);
    MatrixS(0, 0) = Reflection(z1);
    MatrixS(1, 1) = Reflection(z2);
    MatrixS(0, 1) = 0;
    MatrixS(1, 0) = Sqrt(Sqrt(z1 * z2) * 4 * Z0 * Gp / NonZero((z1 + Z0) * (z2 + Z0)));
}

void Tamplifier::CalcNoiseSP(double)
{
    const double Gp = std::pow(10.0, GetPropertyDouble(QStringLiteral("G")) / 10);
    const double Z2 = GetPropertyDouble(QStringLiteral("Z2"));
    const double NF = GetPropertyDouble(QStringLiteral("NF"));
    MatrixN.Zero();
    // (1 - |Gamma2|^2) of the output: what of the wave leaves into a matched load.
    MatrixN(1, 1) = Gp * Z2 * 4 * Z0 * (NF - 1) / NonZero((Z2 + Z0) * (Z2 + Z0));
}

Topamp::Topamp() : Tcircuit(3)
{
    Ftype = CIR_OPAMP;
    VSources = 1;
}

void Topamp::InitSP()
{
    g = GetPropertyDouble(QStringLiteral("G"));
    gv = std::pow(10.0, g / 20);
    MatrixS.Zero();
    MatrixS(0, 0) = MatrixS(1, 1) = 1;
    MatrixS(2, 2) = -1;
    // An open input of the source voltage E sees 2 a sqrt(Z0); the shorting
    // source at the output sends out gv E / sqrt(Z0).
    MatrixS(2, 0) = 2 * gv;
    MatrixS(2, 1) = -2 * gv;
}
