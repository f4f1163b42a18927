#pragma once
// Transmission lines: one given by its electrical length at a frequency, one
// by its physical length and permittivity, and a four-pin line whose return
// conductor floats. All are passive: their noise is that of their own S at
// their temperature.

#include "simulator/Circuit.h"

namespace elements {
// The speed of light in vacuum, metres per second.
inline constexpr double C0 = 299792458.0;
// A line section of reflection rho = (Z - Z0) / (Z + Z0) and one-way
// transmission E = exp(-gamma l) between pins 1 and 2:
// S11 = S22 = rho (1 - E^2) / (1 - rho^2 E^2), S21 = S12 = (1 - rho^2) E / (1 - rho^2 E^2).
struct TlineWaves {
    Tcomplex s11, s21;
};
TlineWaves LineForm(double rho, const Tcomplex &E);
void SetLineForm(Tcircuit &c, double rho, const Tcomplex &E);
} // namespace elements

// Impedance "Z", electrical length "EL" (degrees) at "F0", loss "A" (dB) at
// "F0" growing with the square root of frequency; a line with F0 <= 0 keeps
// its loss unscaled.
class Ttline : public TpassiveCircuit {
public:
    Ttline();
    Ttline(const Ttline &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void InitSP() override;
    void CalcSP(double frequency) override;

    double z = 0;
    double EL = 0;
    double F0 = 0;
    double a = 0; // nepers at F0
};

// Impedance "Z", physical length "L" (metres), relative permittivity "Er"
// and loss "A" (dB per metre) at "F0", growing with the square root of frequency.
class Ttlinep : public TpassiveCircuit {
public:
    Ttlinep();
    Ttlinep(const Ttlinep &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void CalcSP(double frequency) override;
};

// A lossless line of impedance "Z" and electrical length "EL" (degrees) at
// "F0": signal conductor from pin 1 to pin 2, return conductor from pin 3 (at
// the pin-1 end) to pin 4.
class Ttlin4 : public TpassiveCircuit {
public:
    Ttlin4();
    Ttlin4(const Ttlin4 &C, TDupTag) : TpassiveCircuit(C, TDupTag{}) {}
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }
    void CalcSP(double frequency) override;
};
