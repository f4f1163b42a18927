#pragma once
// The three-port circulator (1 -> 2 -> 3 -> 1) whose ports see the
// impedances "Z1", "Z2" and "Z3": an ideal circulator renormalised to them.
// Lossless, its noise is that of its own S: zero but for rounding.

#include "simulator/Circuit.h"

class Tcirculator : public TpassiveCircuit {
public:
    Tcirculator();
    Tcirculator(const Tcirculator &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override;
};
