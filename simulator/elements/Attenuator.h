#pragma once
// The attenuator: a loss "L" (a power ratio, 1 or more) between two pins
// whose ports see the impedance "Z". Its noise is that of any passive part
// at its temperature: N = (T / T0) (I - S S^H).

#include "simulator/Circuit.h"

class Tattenuator : public TpassiveCircuit {
public:
    Tattenuator();
    Tattenuator(const Tattenuator &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override;
};
