/*
 * Builds S from the two port mismatches; the constructor zeroes the blocked direction and InitSP
 * leaves it alone.
 */
#include "simulator/elements/Isolator.h"

#include "simulator/elements/Lumped.h"

#include <cmath>

using namespace elements;

Tisolator::Tisolator() : TpassiveCircuit(2)
{
    Ftype = CIR_ISOL;
    VSources = 2;
    MatrixS(0, 1) = 0;
}

void Tisolator::InitSP()
{
    const double Z1 = GetPropertyDouble(QStringLiteral("Z1"));
    const double Z2 = GetPropertyDouble(QStringLiteral("Z2"));
    const double g1 = (Z1 - Z0) / NonZero(Z1 + Z0);
    const double g2 = (Z2 - Z0) / NonZero(Z2 + Z0);
    MatrixS(0, 0) = g1;
    MatrixS(1, 1) = g2;
    // For g1 = 0.6 and g2 = 0 this is 0.8 * 1 = 0.8.
    MatrixS(1, 0) = std::sqrt(1 - g1 * g1) * std::sqrt(1 - g2 * g2);
}
