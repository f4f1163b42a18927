#pragma once
// Four-ports that split a wave between two pins: a pair of coupled lines, the
// directional coupler and the quadrature hybrid. Pins 1-4 and 2-3 are
// isolated (the coupled lines only at their quarter-wave frequencies and
// then only when matched); the through wave and the coupled wave take the
// other pairs. All are passive: their noise is that of their own S at their
// temperature.

#include "simulator/Circuit.h"

namespace elements {
// The coupler form: from the power coupling P at electrical angle theta,
// C = j P tan(theta) / (sqrt(1 - P^2) + j tan(theta)); the through wave
// sqrt(1 - |C|) m exp(j(arg C - pi)) goes on the pairs 1-2 and 3-4 (or 1-3
// and 2-4 when coupledOn12), the coupled wave sqrt|C| m exp(j(arg C - pi/2))
// on the other two; every reflection is refl; 1-4 and 2-3 are isolated.
void SetCouplerForm(Tcircuit &c, double P, double theta, double m, double refl, bool coupledOn12);
} // namespace elements

// Coupled lines of odd- and even-mode impedances "Zo" and "Ze" and electrical
// length "EL" (degrees) at "F0", the even/odd-mode TEM model: one line from
// pin 1 to pin 3, the other from pin 2 to pin 4, coupled wave on 1-2 and 3-4.
class TClin : public TpassiveCircuit {
public:
    TClin();
    TClin(const TClin &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override;
    void CalcSP(double frequency) override;

    double F0 = 0;
    double El = 0;
    double Zo = 0;
    double Ze = 0;
};

// A quarter-wave coupler at the centre frequency "F" with coupling factor
// "CF" and loss "L" (power ratios), its ports at impedance "Z": through wave
// on 1-2 and 3-4, coupled wave on 1-3 and 2-4.
class TCoupler : public TpassiveCircuit {
public:
    TCoupler();
    TCoupler(const TCoupler &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override;
    void CalcSP(double frequency) override;

    double F0 = 0;
    double K = 0;
    double Loss = 0;
    double Z = 0;
    double r = 0;
};

// The quadrature hybrid: the coupler with its coupled wave on 1-2 and 3-4
// and its through wave on 1-3 and 2-4.
class THybrid : public TpassiveCircuit {
public:
    THybrid();
    THybrid(const THybrid &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override;
    void CalcSP(double frequency) override;

    double kmax = 0;
    double f = 0;
    double z = 0;
    double Loss = 0;
};
