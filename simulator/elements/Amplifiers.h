#pragma once
// The unilateral amplifier and the operational amplifier. Both take their
// gain "G" in decibels.

#include "simulator/Circuit.h"

// Input pin 1 and output pin 2 seeing the impedances "Z1" and "Z2"; the
// power gain 10^(G/10) between matched ports, nothing back. Its noise is
// that of a noise figure "NF" (a power ratio): an output wave of
// (NF - 1) times the amplified noise of a matched source at T0 = 290 K.
class Tamplifier : public Tcircuit {
public:
    Tamplifier();
    Tamplifier(const Tamplifier &C, TDupTag) : Tcircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override;
    void CalcNoiseSP(double frequency) override;

    double g = 0;
    double z1 = 0;
    double z2 = 0;
};

// Open inputs (non-inverting pin 1, inverting pin 2) and an ideal voltage
// source at the output pin 3 of the open-loop voltage gain 10^(G/20) times
// the input difference. Noiseless.
class Topamp : public Tcircuit {
public:
    Topamp();
    Topamp(const Topamp &C, TDupTag) : Tcircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override;

    double gv = 0;
    double g = 0;
    double Vmax = 0;
};
