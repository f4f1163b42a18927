#include "simulator/elements/Circulator.h"

#include "simulator/elements/Lumped.h"

using namespace elements;

Tcirculator::Tcirculator() : TpassiveCircuit(3)
{
    Ftype = CIR_CIRC;
    VSources = 3;
}

void Tcirculator::InitSP()
{
    const double Z[3] = {GetPropertyDouble(QStringLiteral("Z1")), GetPropertyDouble(QStringLiteral("Z2")),
                         GetPropertyDouble(QStringLiteral("Z3"))};
    double g[3];
    for (int k = 0; k < 3; ++k)
        g[k] = -Reflection(Z[k]);
    const double D = NonZero(1 - g[0] * g[1] * g[2]);
    // Port k passes forward to port k + 1 and leaks back to port k - 1
    // through the mismatch of the third port.
    for (int k = 0; k < 3; ++k) {
        const int next = (k + 1) % 3, prev = (k + 2) % 3;
        MatrixS(k, k) = (g[next] * g[prev] - g[k]) / D;
        MatrixS(next, k) = (1 - g[next] * g[next]) * ((Z[next] + Z0) * Sqrt(Z[k] / Z[next]) / (Z[k] + Z0)) / D;
        MatrixS(k, next) = g[prev] * (Sqrt(Z[next] / Z[k]) * (Z[k] + Z0) / (Z[next] + Z0)) * (1 - g[k] * g[k]) / D;
    }
}
