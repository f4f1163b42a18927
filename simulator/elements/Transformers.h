#pragma once
// Elements that couple windings: the ideal transformer, the ideal transformer
// of three windings and a pair of coupled inductors. All are noiseless.

#include "simulator/Circuit.h"

// Windings between pins 1-2 and 3-4 with turns ratio "N".
class Titrafo : public Tcircuit {
public:
    Titrafo();
    Titrafo(const Titrafo &C, TDupTag) : Tcircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override;
};

// A common winding between pins 2 and 3, a winding of ratio "T1" between
// pins 1 and 6 and one of ratio "T2" between pins 4 and 5.
class Tstrafo : public Tcircuit {
public:
    Tstrafo();
    Tstrafo(const Tstrafo &C, TDupTag) : Tcircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void CalcSP(double frequency) override;
};

// Inductance "L1" between pins 1 and 4 and "L2" between pins 2 and 3, coupled by "k".
class Tmutual : public Tcircuit {
public:
    Tmutual();
    Tmutual(const Tmutual &C, TDupTag) : Tcircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void CalcSP(double frequency) override;
    void InitDC() override;
    void InitAC() override;
};
