#include "simulator/elements/Lumped.h"

#include "numeric/Errors.h"

#include <cmath>

namespace elements {

double Omega(double f)
{
    return kTwoPi * f;
}

void RaiseDivisionByZero()
{
    throw EMathError("Floating point division by zero");
}

double Sqrt(double x)
{
    if (x < 0)
        throw EMathError("Invalid floating point operation");
    return std::sqrt(x);
}

double Reflection(double Z)
{
    return (Z - Z0) / NonZero(Z + Z0);
}

void SetSeries(Tcircuit &c, const Tcomplex &z)
{
    const Tcomplex s11 = z / NonZero(z + 2.0);
    c.MatrixS(0, 0) = s11;
    c.MatrixS(1, 1) = s11;
    c.MatrixS(0, 1) = 1.0 - s11;
    c.MatrixS(1, 0) = 1.0 - s11;
}

} // namespace elements

using namespace elements;

namespace {

// S11 = S22 = z / (z + 2), S12 = S21 = 2 / (z + 2).
void SetSeriesExact(Tcircuit &c, const Tcomplex &z)
{
    const Tcomplex d = Reciprocal(z + 2.0);
    c.MatrixS(0, 0) = z * d;
    c.MatrixS(1, 1) = z * d;
    c.MatrixS(0, 1) = CMul(d, 2);
    c.MatrixS(1, 0) = CMul(d, 2);
}

// -j / (w C Z0): the normalised impedance of a capacitance.
Tcomplex CapacitiveZ(double w, double C)
{
    return {0, -1 / NonZero(w * C * Z0)};
}

} // namespace

Tground::Tground() : Tcircuit(1)
{
    MatrixS(0, 0) = -1;
}

// ---------------------------------------------------------------- resistors

Tresistor::Tresistor() : TpassiveCircuit(2)
{
    Ftype = CIR_RES;
}

void Tresistor::InitSP()
{
    Res = GetPropertyDouble(QStringLiteral("R"));
}

void Tresistor::CalcSP(double)
{
    SetSeriesExact(*this, Res / Z0);
}

void Tresistor::CalcNoiseSP(double)
{
    const double R = GetPropertyDouble(QStringLiteral("R"));
    const double n = GetTemperature() / T0Noise * 4 * R * Z0 / ((R + 2 * Z0) * (R + 2 * Z0));
    MatrixN(0, 0) = n;
    MatrixN(1, 1) = n;
    MatrixN(0, 1) = -n;
    MatrixN(1, 0) = -n;
}

void Tresistor::InitDC()
{
    Res = GetPropertyDouble(QStringLiteral("R"));
    // A 0-ohm resistor is a zero-volt source between its pins.
    VSources = Res == 0 ? 1 : 0;
    finternal = Res == 0;
    AllocMatrixMNA();
    if (Res == 0)
        xvoltageSource(1, 1, 2);
}

void Tresistor::CalcDC()
{
    if (Res == 0)
        return;
    const double g = 1 / Res;
    setG(1, 1, g);
    setG(2, 2, g);
    setG(1, 2, -g);
    setG(2, 1, -g);
}

double Tresistor::CalcDCI(int node)
{
    if (Res == 0 || MatrixV.GetLength() < 2)
        return 0;
    const double i = (getV(1).r - getV(2).r) / Res;
    return node == 2 ? -i : i;
}

TChipResistor::TChipResistor()
{
    Ftype = CIR_SMRES;
}

void TChipResistor::CalcSP(double frequency)
{
    const double w = Omega(frequency);
    const Tcomplex zRL(GetPropertyDouble(QStringLiteral("R")) / Z0, w * GetPropertyDouble(QStringLiteral("L")) / Z0);
    const Tcomplex zC = CapacitiveZ(w, GetPropertyDouble(QStringLiteral("C")));
    SetSeries(*this, zRL * zC / NonZero(zRL + zC));
}

void TChipResistor::CalcNoiseSP(double frequency)
{
    TpassiveCircuit::CalcNoiseSP(frequency);
}

// ---------------------------------------------------------------- capacitors

Tcapacitor::Tcapacitor() : TpassiveCircuit(2)
{
    Ftype = CIR_CAP;
    IsISource = true;
}

void Tcapacitor::InitSP()
{
    cap = GetPropertyDouble(QStringLiteral("C"));
}

void Tcapacitor::CalcSP(double frequency)
{
    const Tcomplex y(0, Omega(frequency) * cap * Z0);
    const Tcomplex d = Reciprocal(1.0 + 2.0 * y);
    MatrixS(0, 0) = d;
    MatrixS(1, 1) = d;
    MatrixS(0, 1) = CMul(y, 2) * d;
    MatrixS(1, 0) = CMul(y, 2) * d;
}

void Tcapacitor::InitDC()
{
    cap = GetPropertyDouble(QStringLiteral("C"));
    AllocMatrixMNA();
    lastV = 0;
    Time = 0;
    dv = 0;
    dt = 0;
}

void Tcapacitor::CalcAC(double frequency)
{
    const Tcomplex y(0, Omega(frequency) * cap);
    setY(1, 1, y);
    setY(2, 2, y);
    setY(1, 2, -y);
    setY(2, 1, -y);
    lastfreq = frequency;
}

Tcomplex Tcapacitor::CalcACI(int node)
{
    if (MatrixV.GetLength() < 2)
        return {};
    const Tcomplex i = Tcomplex(0, Omega(lastfreq) * cap) * (getV(1) - getV(2));
    return node == 2 ? -i : i;
}

TChipcapacitor::TChipcapacitor()
{
    Ftype = CIR_SMCAP;
}

void TChipcapacitor::CalcSP(double frequency)
{
    const double w = Omega(frequency);
    const Tcomplex zC = CapacitiveZ(w, GetPropertyDouble(QStringLiteral("C")));
    const Tcomplex z(GetPropertyDouble(QStringLiteral("ESR")) / Z0,
                     w * GetPropertyDouble(QStringLiteral("L")) / Z0 + zC.i);
    SetSeries(*this, z);
}

TSLC::TSLC()
{
    Ftype = CIR_SLC;
}

void TSLC::CalcSP(double frequency)
{
    const double w = Omega(frequency);
    const Tcomplex zC = CapacitiveZ(w, GetPropertyDouble(QStringLiteral("C")));
    SetSeries(*this, Tcomplex(0, w * GetPropertyDouble(QStringLiteral("L")) / Z0 + zC.i));
}

// ---------------------------------------------------------------- inductors

Tinductor::Tinductor() : TpassiveCircuit(2)
{
    Ftype = CIR_IND;
    IsISource = true;
}

void Tinductor::InitSP()
{
    ind = GetPropertyDouble(QStringLiteral("L"));
}

void Tinductor::CalcSP(double frequency)
{
    SetSeriesExact(*this, Tcomplex(0, Omega(frequency) * ind / Z0));
}

void Tinductor::InitDC()
{
    VSources = 1;
    AllocMatrixMNA();
    xvoltageSource(1, 1, 2);
}

void Tinductor::CalcAC(double frequency)
{
    const Tcomplex y(0, -1 / NonZero(Omega(frequency) * GetPropertyDouble(QStringLiteral("L"))));
    setY(1, 1, y);
    setY(2, 2, y);
    setY(1, 2, -y);
    setY(2, 1, -y);
    LastFreq = frequency;
}

TPLC::TPLC() : TpassiveCircuit(2)
{
    Ftype = CIR_PLC;
}

void TPLC::CalcSP(double frequency)
{
    const double w = Omega(frequency);
    const Tcomplex zL(0, w * GetPropertyDouble(QStringLiteral("L")) / Z0);
    const Tcomplex zC = CapacitiveZ(w, GetPropertyDouble(QStringLiteral("C")));
    SetSeries(*this, zL * zC / NonZero(zL + zC));
}
