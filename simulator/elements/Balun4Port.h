#pragma once
// The four-port balun: a constant real orthogonal S-matrix. Lossless, its
// noise is that of its own S: zero but for rounding.

#include "simulator/Circuit.h"

class Tbal4port : public TpassiveCircuit {
public:
    Tbal4port();
    Tbal4port(const Tbal4port &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override;
};
