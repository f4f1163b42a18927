#include "simulator/elements/PowerDividers.h"

#include "simulator/elements/Lumped.h"

using namespace elements;

TPowerDivider::TPowerDivider(int branches, TcompType type) : TpassiveCircuit(branches + 1)
{
    Ftype = type;
}

void TPowerDivider::InitSP()
{
    const double rho = Reflection(GetPropertyDouble(QStringLiteral("Z")));
    const double L = GetPropertyDouble(QStringLiteral("L"));
    const int n = Size() - 1;
    // An even split of the power, less the excess loss: never a gain.
    const double t = 1 / Sqrt(NonZero(n * L));
    for (int r = 0; r < Size(); ++r)
        for (int c = 0; c < Size(); ++c)
            MatrixS(r, c) = r == c ? rho : (r == 0 || c == 0) ? t : 1e-20;
}
