/*
 * Serves measured traces as a two-port's S-matrix. InitSP looks up the analyser and fetches one
 * trace per S-parameter; CalcSP then only reads those traces at the requested frequency, so InitSP
 * has to come first. A copy takes over the traces and points to the same analyser.
 */
#include "simulator/elements/Vna2.h"

#include "numeric/Errors.h"

Tvna2::Tvna2() : Tcircuit(2)
{
    Ftype = CIR_VNA2;
    // Its traces are measured on an instrument once per solve.
    ConcurrentSP = false;
}

Tvna2::Tvna2(const Tvna2 &C, TDupTag)
    : Tcircuit(C, TDupTag{}), z(C.z), vna(C.vna), s11(C.s11), s12(C.s12), s21(C.s21), s22(C.s22)
{
    ConcurrentSP = false;
}

void Tvna2::InitSP()
{
    const QString name = getPropertyString(QStringLiteral("ANA"));
    vna = SimulatorServices().FindAnalyser(name);
    if (!vna)
        throw ETrellinError(("Source instrument error-" + name).toStdString());
    s11 = vna->GetS(1, 1);
    s12 = vna->GetS(1, 2);
    s21 = vna->GetS(2, 1);
    s22 = vna->GetS(2, 2);
}

void Tvna2::CalcSP(double frequency)
{
    MatrixS(0, 0) = s11.value(frequency).Data;
    MatrixS(0, 1) = s12.value(frequency).Data;
    MatrixS(1, 0) = s21.value(frequency).Data;
    MatrixS(1, 1) = s22.value(frequency).Data;
}
