#pragma once
// In-phase power dividers of 2, 4 and 8 branches: the common pin 1 and the
// branch pins 2 .. N + 1, every pin seeing the impedance "Z". A wave into pin
// 1 splits evenly with the excess loss "L" (a power ratio): each branch gets
// the amplitude 1 / sqrt(N L). The branches are isolated from each other.
// The branch pins absorb what they do not pass, so the divider is lossy: its
// noise is that of its own S at its temperature.

#include "simulator/Circuit.h"

class TPowerDivider : public TpassiveCircuit {
public:
    TPowerDivider(int branches, TcompType type);
    TPowerDivider(const TPowerDivider &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    void InitSP() override;
};

class TPdiv2 : public TPowerDivider {
public:
    TPdiv2() : TPowerDivider(2, CIR_PDIV2) {}
    TPdiv2(const TPdiv2 &C, TDupTag) : TPowerDivider(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
};

class TPdiv4 : public TPowerDivider {
public:
    TPdiv4() : TPowerDivider(4, CIR_PDIV4) {}
    TPdiv4(const TPdiv4 &C, TDupTag) : TPowerDivider(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
};

class TPdiv8 : public TPowerDivider {
public:
    TPdiv8() : TPowerDivider(8, CIR_PDIV8) {}
    TPdiv8(const TPdiv8 &C, TDupTag) : TPowerDivider(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
};
