#pragma once
// The negated two-port: the network whose admittance matrix is the negative
// of its source's, so that joined in parallel with the source it cancels it.
// Property "NET" names the source; the schematic page finds it (solving it
// first when it is a schematic) and sets src and OnGetSparams before the
// solve. Without a source it is a through.

#include "simulator/Circuit.h"

#include <functional>

class Tneg2 : public Tcircuit {
public:
    // The source's S-matrix at Freq (hertz).
    using TonGetSparams = std::function<TCmatrix(const TsubnetSource &subnet, double Freq)>;

    Tneg2();
    Tneg2(const Tneg2 &C, TDupTag);
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }

    void InitSP() override;
    void CalcSP(double frequency) override;
    // A zero voltage source between the pins.
    void InitDC() override;

    TonGetSparams OnGetSparams;
    TsubnetSource src;
};
