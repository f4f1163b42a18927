#include "simulator/elements/Lumped.h"

#include "numeric/Errors.h"
#include "numeric/JoinKernels.h"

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

double QualityFactor(const Tcircuit &c)
{
    if (!c.Properties || !c.Properties->find(QStringLiteral("Q")))
        return 0;
    const double q = c.GetPropertyDouble(QStringLiteral("Q"));
    // Not a quality factor: it would make the part a negative resistance.
    if (!(q >= 0) || !std::isfinite(q))
        throw ERangeError((c.Name() + ": a quality factor Q of " + QString::number(q) +
                           " is not 0 (lossless) or above")
                              .toStdString());
    return q;
}

Tcomplex LossyUnit(double Q)
{
    return {Q > 0 ? 1 / Q : 0.0, 1};
}

} // namespace elements

using namespace elements;

namespace {

// S11 = S22 = z / (z + 2), S12 = S21 = 2 / (z + 2).
struct TtwoPort {
    Tcomplex s11, s21;
};

TtwoPort SeriesExact(const Tcomplex &z)
{
    const Tcomplex d = Reciprocal(z + 2.0);
    return {z * d, CMul(d, 2)};
}

void SetSymmetric(Tcircuit &c, const TtwoPort &s)
{
    c.MatrixS(0, 0) = s.s11;
    c.MatrixS(1, 1) = s.s11;
    c.MatrixS(0, 1) = s.s21;
    c.MatrixS(1, 0) = s.s21;
}

// Lane f of a symmetric two-port's S in the lanes layout of CalcSPLanes.
void PutSymmetric(Tcomplex *S, int lanes, int f, const TtwoPort &s)
{
    SetLaneEntry(S, lanes, 0, f, s.s11);
    SetLaneEntry(S, lanes, 1, f, s.s21);
    SetLaneEntry(S, lanes, 2, f, s.s21);
    SetLaneEntry(S, lanes, 3, f, s.s11);
}

void SetSeriesExact(Tcircuit &c, const Tcomplex &z)
{
    SetSymmetric(c, SeriesExact(z));
}

// A capacitance across a two-port's pins seen as a series element: S11 =
// 1 / (1 + 2y), S21 = 2y / (1 + 2y) for y = j w C Z0, or w C Z0 (1 / Q + j)
// with its loss.
TtwoPort SeriesCapacitor(double frequency, double C, double Q)
{
    const Tcomplex y = Q > 0 ? CMul(LossyUnit(Q), Omega(frequency) * C * Z0) : Tcomplex(0, Omega(frequency) * C * Z0);
    const Tcomplex d = Reciprocal(1.0 + 2.0 * y);
    return {d, CMul(y, 2) * d};
}

// -j / (w C Z0): the normalised impedance of a capacitance.
Tcomplex CapacitiveZ(double w, double C)
{
    return {0, -1 / NonZero(w * C * Z0)};
}

} // namespace

Tground::Tground() : Tground(TMatrixAllocator()) {}

Tground::Tground(const TMatrixAllocator &storage) : Tcircuit(1, storage)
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

Tcircuit::TlanesSP Tresistor::LanesSP() const
{
    if (typeid(*this) != typeid(Tresistor))
        return {};
    const auto calc = [](double R, const double *, int lanes, Tcomplex *S) {
        const TtwoPort s = SeriesExact(R / Z0);
        for (int f = 0; f < lanes; ++f)
            PutSymmetric(S, lanes, f, s);
    };
    return {calc, Res};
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
    if (Res == 0 || Mna().MatrixV.GetLength() < 2)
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
    Q = QualityFactor(*this);
}

void Tcapacitor::CalcSP(double frequency)
{
    SetSymmetric(*this, SeriesCapacitor(frequency, cap, Q));
}

namespace {
// The lanes of the series forms in plain arithmetic that vectorises: each
// lane's operations are those of the Tcomplex operators above, in their
// order, the products by zero included (they decide the signs of zeros).
// Their denominators are 1 or 4 and more: never zero. Each is built again
// for AVX2, picked when the processor has it (the same operations, so the
// same bits). Clang cannot clone a function template yet: its builds (the
// sanitizer and fuzz builds) keep the base set only.
#if defined(__clang__)
#define LANES_FOR_EACH_SET
#else
#define LANES_FOR_EACH_SET [[gnu::target_clones("default", "avx2")]]
#endif
template <int L>
LANES_FOR_EACH_SET void SeriesCapacitorLanes(const double *frequencies, int lanes, double C, double *s)
{
    const int n = L ? L : lanes;
    double *s11r = s, *s11i = s + n, *s21r = s + 2 * n, *s21i = s + 3 * n;
    for (int f = 0; f < n; ++f) {
        const double y = kTwoPi * frequencies[f] * C * Z0; // Omega, inlined
        // 1 + 2 y, y = (0, y)
        const double ar = 1.0 + (2.0 * 0.0 - 0.0 * y), ai = 0.0 + (2.0 * y + 0.0 * 0.0);
        const double k = 1 / (ar * ar + ai * ai);
        const double dr = ar * k, di = -ai * k;
        // 2 y d
        const double tr = 0.0 * 2, ti = y * 2;
        s11r[f] = dr;
        s11i[f] = di;
        s21r[f] = tr * dr - ti * di;
        s21i[f] = tr * di + ti * dr;
    }
    for (int e = 2; e < 4; ++e)
        for (int f = 0; f < 2 * n; ++f)
            s[2 * e * n + f] = s[2 * (3 - e) * n + f];
}

template <int L>
LANES_FOR_EACH_SET void SeriesInductorLanes(const double *frequencies, int lanes, double ind, double *s)
{
    const int n = L ? L : lanes;
    double *s11r = s, *s11i = s + n, *s21r = s + 2 * n, *s21i = s + 3 * n;
    for (int f = 0; f < n; ++f) {
        const double z = kTwoPi * frequencies[f] * ind / Z0; // Omega, inlined
        // z + 2, z = (0, z)
        const double ar = 0.0 + 2.0, ai = z + 0.0;
        const double k = 1 / (ar * ar + ai * ai);
        const double dr = ar * k, di = -ai * k;
        s11r[f] = 0.0 * dr - z * di;
        s11i[f] = 0.0 * di + z * dr;
        s21r[f] = dr * 2;
        s21i[f] = di * 2;
    }
    for (int e = 2; e < 4; ++e)
        for (int f = 0; f < 2 * n; ++f)
            s[2 * e * n + f] = s[2 * (3 - e) * n + f];
}

} // namespace

Tcircuit::TlanesSP Tcapacitor::LanesSP() const
{
    // The lanes carry one value: a lossy capacitor computes its S itself.
    if (typeid(*this) != typeid(Tcapacitor) || Q > 0)
        return {};
    const auto calc = [](double C, const double *frequencies, int lanes, Tcomplex *S) {
        double *s = reinterpret_cast<double *>(S);
        if (lanes == kJoinLanes)
            SeriesCapacitorLanes<kJoinLanes>(frequencies, lanes, C, s);
        else if (lanes == kJoinLanesFew)
            SeriesCapacitorLanes<kJoinLanesFew>(frequencies, lanes, C, s);
        else
            SeriesCapacitorLanes<0>(frequencies, lanes, C, s);
    };
    return {calc, cap};
}

void Tcapacitor::InitDC()
{
    cap = GetPropertyDouble(QStringLiteral("C"));
    Q = QualityFactor(*this);
    AllocMatrixMNA();
    lastV = 0;
    Time = 0;
    dv = 0;
    dt = 0;
}

void Tcapacitor::CalcAC(double frequency)
{
    const Tcomplex y = CMul(LossyUnit(Q), Omega(frequency) * cap);
    setY(1, 1, y);
    setY(2, 2, y);
    setY(1, 2, -y);
    setY(2, 1, -y);
    lastfreq = frequency;
}

Tcomplex Tcapacitor::CalcACI(int node)
{
    if (Mna().MatrixV.GetLength() < 2)
        return {};
    const Tcomplex i = CMul(LossyUnit(Q), Omega(lastfreq) * cap) * (getV(1) - getV(2));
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
    Q = QualityFactor(*this);
}

void Tinductor::CalcSP(double frequency)
{
    const double x = Omega(frequency) * ind / Z0;
    SetSeriesExact(*this, Q > 0 ? CMul(LossyUnit(Q), x) : Tcomplex(0, x));
}

Tcircuit::TlanesSP Tinductor::LanesSP() const
{
    // The lanes carry one value: a lossy inductor computes its S itself.
    if (typeid(*this) != typeid(Tinductor) || Q > 0)
        return {};
    const auto calc = [](double L, const double *frequencies, int lanes, Tcomplex *S) {
        double *s = reinterpret_cast<double *>(S);
        if (lanes == kJoinLanes)
            SeriesInductorLanes<kJoinLanes>(frequencies, lanes, L, s);
        else if (lanes == kJoinLanesFew)
            SeriesInductorLanes<kJoinLanesFew>(frequencies, lanes, L, s);
        else
            SeriesInductorLanes<0>(frequencies, lanes, L, s);
    };
    return {calc, ind};
}

void Tinductor::InitDC()
{
    VSources = 1;
    AllocMatrixMNA();
    xvoltageSource(1, 1, 2);
}

void Tinductor::CalcAC(double frequency)
{
    const double x = Omega(frequency) * GetPropertyDouble(QStringLiteral("L"));
    const double q = QualityFactor(*this);
    const Tcomplex y = q > 0 ? Reciprocal(CMul(LossyUnit(q), x)) : Tcomplex(0, -1 / NonZero(x));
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
