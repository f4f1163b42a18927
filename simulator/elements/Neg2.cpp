/*
 * Negates a network by converting its S to admittances, flipping their sign and converting back,
 * with a plain through as the starting matrix.
 */
#include "simulator/elements/Neg2.h"

#include "numeric/NetworkParams.h"

Tneg2::Tneg2() : Tcircuit(2)
{
    Ftype = CIR_NEG2;
    // Its source is a page or a data set of the project.
    ConcurrentSP = false;
}

Tneg2::Tneg2(const Tneg2 &C, TDupTag) : Tcircuit(C, TDupTag{}), OnGetSparams(C.OnGetSparams), src(C.src)
{
    ConcurrentSP = false;
}

void Tneg2::InitSP()
{
    // CalcSP returns early without a source or callback, and this through is then the result.
    MatrixS = TCmatrix(2);
    MatrixS(0, 1) = Tcomplex(1, 0);
    MatrixS(1, 0) = Tcomplex(1, 0);
}

void Tneg2::CalcSP(double frequency)
{
    if (!src || !OnGetSparams)
        return;
    const TCmatrix Y = StoY(OnGetSparams(src, frequency), Tcomplex(Z0, 0));
    MatrixS = YtoS(Y * Tcomplex(-1, 0));
}

void Tneg2::InitDC()
{
    VSources = 1;
    finternal = true;
    AllocMatrixMNA();
    xvoltageSource(1, 1, 2);
    clearY();
}
