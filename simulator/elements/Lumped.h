#pragma once
// The lumped two-pin elements (resistors, capacitors, inductors, chip parts
// with their parasitics, series and parallel LC) and the ground termination.
// A two-pin element of normalised series impedance z = Z / Z0 has
// S11 = S22 = z / (z + 2) and S12 = S21 = 2 / (z + 2). All are passive: the
// reactive ones get the noise of their own S, zero but for rounding.

#include "simulator/Circuit.h"

#include <typeinfo>

// The element helpers shared by the element classes.
namespace elements {
// 2 pi f.
double Omega(double f);
[[noreturn]] void RaiseDivisionByZero();
// d itself; an exact zero raises the floating-point division fault.
inline double NonZero(double d)
{
    if (d == 0)
        RaiseDivisionByZero();
    return d;
}
inline Tcomplex NonZero(const Tcomplex &d)
{
    if (d.r == 0 && d.i == 0)
        RaiseDivisionByZero();
    return d;
}
// 1 / d; an exact zero raises the floating-point division fault.
inline Tcomplex Reciprocal(const Tcomplex &d)
{
    const double k = 1 / NonZero(d.r * d.r + d.i * d.i);
    return {d.r * k, -d.i * k};
}
// The square root of x; a negative x raises the invalid-operation fault.
double Sqrt(double x);
// (Z - Z0) / (Z + Z0); Z = -Z0 raises the floating-point division fault.
double Reflection(double Z);
// The series form of z between pins 1 and 2, S21 computed as 1 - S11.
void SetSeries(Tcircuit &c, const Tcomplex &z);
// The element's quality factor "Q", 0 (lossless) when it has none: an
// element made before the property existed reads as it did. A Q below 0
// (or not a number) raises ERangeError naming the element.
double QualityFactor(const Tcircuit &c);
// 1 / Q + j: the loss-to-reactance figure of a constant-Q reactance, (0, 1)
// for a lossless one.
Tcomplex LossyUnit(double Q);
} // namespace elements

// A one-pin short to the reference (S11 = -1); the solver puts one on every ground pin.
class Tground : public Tcircuit {
public:
    Tground();
    explicit Tground(const TMatrixAllocator &storage);
    Tground(const Tground &C, TDupTag) : Tcircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
};

// "R" ohms between the pins, with thermal noise at its temperature.
class Tresistor : public TpassiveCircuit {
public:
    Tresistor();
    Tresistor(const Tresistor &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    // The values are read once per solve.
    void InitSP() override;
    void CalcSP(double frequency) override;
    // None for a derived part: it computes an S of its own.
    TlanesSP LanesSP() const override;
    void CalcNoiseSP(double frequency) override;
    void InitDC() override;
    void CalcDC() override;
    double CalcDCI(int node) override;
    void InitAC() override { InitDC(); }
    void CalcAC(double) override { CalcDC(); }

    double Res = 0;
};

// A resistor "R" with series inductance "L", shunted by "C". Its noise is
// that of its whole S-matrix, parasitics included.
class TChipResistor : public Tresistor {
public:
    TChipResistor();
    TChipResistor(const TChipResistor &C, TDupTag) : Tresistor(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void CalcSP(double frequency) override;
    void CalcNoiseSP(double frequency) override;
};

// "C" farads in series between the pins: an open at f = 0. A quality
// factor "Q" above 0 puts the conductance w C / Q across it.
class Tcapacitor : public TpassiveCircuit {
public:
    Tcapacitor();
    Tcapacitor(const Tcapacitor &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override;
    void CalcSP(double frequency) override;
    // None for a derived part: it computes an S of its own.
    TlanesSP LanesSP() const override;
    void InitDC() override;
    void CalcAC(double frequency) override;
    Tcomplex CalcACI(int node) override;

    double cap = 0;
    double Q = 0; // "Q" of the solve; 0 for lossless
    double lastfreq = 0;
    double lastV = 0;
    double Time = 0;
    double dv = 0;
    double dt = 0;
};

// A capacitor "C" with series resistance "ESR" and inductance "L".
class TChipcapacitor : public Tcapacitor {
public:
    TChipcapacitor();
    TChipcapacitor(const TChipcapacitor &C, TDupTag) : Tcapacitor(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void CalcSP(double frequency) override;
};

// "L" and "C" in series between the pins.
class TSLC : public Tcapacitor {
public:
    TSLC();
    TSLC(const TSLC &C, TDupTag) : Tcapacitor(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void CalcSP(double frequency) override;
};

// "L" henries in series between the pins: a short at f = 0. A quality
// factor "Q" above 0 puts the resistance w L / Q in series with it.
class Tinductor : public TpassiveCircuit {
public:
    Tinductor();
    Tinductor(const Tinductor &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override;
    void CalcSP(double frequency) override;
    // None for a derived part: it computes an S of its own.
    TlanesSP LanesSP() const override;
    void InitDC() override;
    void CalcAC(double frequency) override;

    double LastFreq = 0;
    double ind = 0; // "L" of the solve
    double Q = 0;   // "Q" of the solve; 0 for lossless
};

// "L" and "C" in parallel, the tank in series between the pins.
class TPLC : public TpassiveCircuit {
public:
    TPLC();
    TPLC(const TPLC &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void CalcSP(double frequency) override;
};
