/*
 * Computes both the reflection and the transmission in InitSP, from L and Z alone, with no
 * frequency term.
 */
#include "simulator/elements/Attenuator.h"

#include "simulator/elements/Lumped.h"

#include <cmath>

using namespace elements;

Tattenuator::Tattenuator() : TpassiveCircuit(2)
{
    Ftype = CIR_ATTEN;
    VSources = 2;
}

void Tattenuator::InitSP()
{
    const double L = GetPropertyDouble(QStringLiteral("L"));
    const double Z = GetPropertyDouble(QStringLiteral("Z"));
    const double rho = (Z - Z0) / NonZero(Z + Z0);
    const double d = NonZero(L - rho * rho);
    MatrixS(0, 0) = MatrixS(1, 1) = (1 - L) * rho / d;
    // With Z = Z0 and L = 4, rho is 0 and this gives 2 / 4 = 0.5.
    MatrixS(0, 1) = MatrixS(1, 0) = std::sqrt(L) * (1 - rho * rho) / d;
}
