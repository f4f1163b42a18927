/*
 * Writes each S once, in the constructor, as these classes override no InitSP.
 */
#include "simulator/elements/BiasElements.h"

Tbiastee::Tbiastee() : Tcircuit(3)
{
    Ftype = CIR_BIAST;
    VSources = 1;
    MatrixS(0, 1) = MatrixS(1, 0) = 1;
    // Reflection 1 is an open pin.
    MatrixS(2, 2) = 1;
}

Tdcblock::Tdcblock() : Tcircuit(2)
{
    Ftype = CIR_DCBLOCK;
    MatrixS(0, 1) = MatrixS(1, 0) = 1;
}

Tdcfeed::Tdcfeed() : Tcircuit(2)
{
    Ftype = CIR_DCFEED;
    VSources = 1;
    MatrixS(0, 0) = MatrixS(1, 1) = 1;
}
