/*
 * Copies a fixed table into S, whatever the frequency.
 */
#include "simulator/elements/Balun4Port.h"

Tbal4port::Tbal4port() : TpassiveCircuit(4)
{
    Ftype = CIR_BAL4P;
}

void Tbal4port::InitSP()
{
    constexpr double t = 1.0 / 3, s = 2.0 / 3;
    // Each row carries unit power: 1/9 + 4/9 + 4/9 = 1.
    constexpr double S[4][4] = {{t, 0, s, -s}, {0, -t, s, s}, {s, s, 0, t}, {-s, s, t, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            MatrixS(r, c) = S[r][c];
}
