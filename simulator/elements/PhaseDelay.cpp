/*
 * Both parts pass SetLineForm a reflection and a unit-magnitude transmission; the phase shifter
 * does so once in InitSP, while the delay reads its properties there and rebuilds S at each
 * frequency.
 */
#include "simulator/elements/PhaseDelay.h"

#include "simulator/elements/Lines.h"
#include "simulator/elements/Lumped.h"

using namespace elements;

Tphaseshifter::Tphaseshifter() : TpassiveCircuit(2)
{
    Ftype = CIR_PSHIFT;
    VSources = 1;
}

void Tphaseshifter::InitSP()
{
    const double phi = GetPropertyDouble(QStringLiteral("Phi")) * kDegToRad;
    // A line section of impedance Zref whose transmission advances by phi.
    SetLineForm(*this, Reflection(GetPropertyDouble(QStringLiteral("Zref"))), CPolar(1, phi));
}

Ttimedelay::Ttimedelay() : TpassiveCircuit(2)
{
    Ftype = CIR_DELAY;
    VSources = 1;
}

void Ttimedelay::InitSP()
{
    Dly = GetPropertyDouble(QStringLiteral("Delay"));
    Z = GetPropertyDouble(QStringLiteral("Zref"));
    Cj = getPropertyInt(QStringLiteral("Conj"));
    r = Reflection(Z);
}

void Ttimedelay::CalcSP(double frequency)
{
    // With Zref equal to Z0, 1 ns at 250 MHz gives -90 degrees, so S21 is -j.
    SetLineForm(*this, r, CPolar(1, -Omega(frequency) * Dly));
    if (Cj > 0)
        MatrixS(0, 1) = CConj(MatrixS(1, 0));
}
