#pragma once
// A sub-circuit whose S-matrix comes from elsewhere in the project: a data
// set (a Touchstone or MDIF file) or another schematic's solved results.
// Property "NET" names the source (the first property); for a schematic the
// further properties, in order, are the values given to its parameters; for
// an MDIF data set the second property's integer value chooses the block.
//
// Data-set values are interpolated in magnitude and phase between the file's
// frequencies and extrapolated from its two outermost points beyond them;
// the first frequency of a solve outside the file's range says so once, as a
// warning of the netlist.

#include "simulator/Circuit.h"

class Tsubckt : public Tcircuit {
public:
    // No pins yet: the size is set when it is placed or duplicated.
    Tsubckt();
    explicit Tsubckt(int n);
    Tsubckt(const Tsubckt &C, TDupTag);
    std::unique_ptr<Tcircuit> clone() const override { return CloneAs(*this); }

    // Finds the source anew: "Unable to find subnet " + name when there is
    // none; a source whose port count differs from the pin count is refused.
    void InitSP() override;
    void CalcSP(double frequency) override;
    // A noiseless source (a file without noise data) leaves the noise matrix as it is.
    void CalcNoiseSP(double frequency) override;

    int index = 0; // block of an MDIF source
    TsubnetSource src;

private:
    // The frequency range of a data-set source; none for a schematic.
    double FdataMin = 0;
    double FdataMax = 0;
    bool FhasRange = false;
    bool Fwarned = false;
    void CheckRange(double frequency);
};
