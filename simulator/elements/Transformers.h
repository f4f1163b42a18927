#pragma once
// Elements that couple windings: the ideal transformer, the ideal transformer
// of three windings and a pair of coupled inductors. Lossless, they get the
// passive noise of their own S, which is zero but for rounding.

#include "simulator/Circuit.h"

// Windings between pins 1-2 and 3-4 with turns ratio "N".
class Titrafo : public TpassiveCircuit {
public:
    Titrafo();
    Titrafo(const Titrafo &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override;
};

// A common winding between pins 2 and 3, a winding of ratio "T1" between
// pins 1 and 6 and one of ratio "T2" between pins 4 and 5.
class Tstrafo : public TpassiveCircuit {
public:
    Tstrafo();
    Tstrafo(const Tstrafo &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void CalcSP(double frequency) override;
};

// Inductance "L1" between pins 1 and 4 and "L2" between pins 2 and 3, coupled by "k".
class Tmutual : public TpassiveCircuit {
public:
    Tmutual();
    Tmutual(const Tmutual &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void CalcSP(double frequency) override;
    void InitDC() override;
    void InitAC() override;
};
