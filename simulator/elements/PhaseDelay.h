#pragma once
// The phase shifter and the time delay: lossless two-ports whose ports see
// the impedance "Zref". Their noise is that of their own S: zero but for
// rounding.

#include "simulator/Circuit.h"

// A phase advance of "Phi" degrees at every frequency.
class Tphaseshifter : public TpassiveCircuit {
public:
    Tphaseshifter();
    Tphaseshifter(const Tphaseshifter &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override;
};

// A delay of "Delay" seconds. With "Conj" above 0 the reverse path advances
// by the delay instead of lagging (S12 is the conjugate of S21).
class Ttimedelay : public TpassiveCircuit {
public:
    Ttimedelay();
    Ttimedelay(const Ttimedelay &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override;
    void CalcSP(double frequency) override;

    double Dly = 0;
    double Z = 0;
    double r = 0;
    int Cj = 0;
};
