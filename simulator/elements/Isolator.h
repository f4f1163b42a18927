#pragma once
// The isolator: pin 1 to pin 2 passes, pin 2 to pin 1 is absorbed; the ports
// see the impedances "Z1" and "Z2". Its noise is that of any passive part at
// its temperature: N = (T / T0) (I - S S^H).

#include "simulator/Circuit.h"

class Tisolator : public TpassiveCircuit {
public:
    Tisolator();
    Tisolator(const Tisolator &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override;
};
