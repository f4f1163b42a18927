#pragma once
// Mixed-mode S-parameters of a network with an even number of single-ended
// ports. A port map pairs the single-ended ports into differential ports;
// the transformation M turns single-ended waves into differential and
// common ones, and Smm = M S M^-1 holds the blocks [[Sdd, Sdc], [Scd, Scc]],
// each dports x dports. The dialog that draws the terms lives above.

#include "numeric/Cmatrix.h"
#include "numeric/Complex.h"
#include "numeric/Errors.h"

#include <array>
#include <string>
#include <vector>

// One differential port: its positive and negative single-ended ports, from 1.
struct TDiffPort {
    int plus = 0;
    int minus = 0;
};

// A port-map cell that cannot be used: its row (from 0, the differential
// port) and column (0 positive, 1 negative) and the reason.
class EPortMapError : public ETrellinError {
public:
    EPortMapError(const std::string &message, int Arow, int Acol) : ETrellinError(message), row(Arow), col(Acol) {}
    int row;
    int col;
};

// Reads the map's cells (per row: the positive and the negative port) column
// by column, positive ports first. A cell that is no integer raises "Invalid
// numeric in port mapping", a port outside 1 .. ports "Port number out of
// range in port mapping", a port met before "Duplicate value in port mapping".
std::vector<TDiffPort> ReadPortMap(const std::vector<std::array<std::string, 2>> &cells, int ports);
// The default map: differential port r pairs ports 2r - 1 (+) and 2r (-).
std::vector<TDiffPort> DefaultPortMap(int ports);

// M (ports x ports): row d the differential and row dports + d the common
// wave of differential port d, each 1/sqrt(2) times the sum or difference.
TCmatrix MixedModeTransform(int ports, const std::vector<TDiffPort> &map);

// One single-ended network: frequencies in hertz and one S-matrix per
// frequency referred to matrixZ at every port; impedance is the reference
// the data came with (the conversion's default reference).
struct TMixedModeSource {
    std::string name;
    int ports = 0;
    double impedance = 50;
    double matrixZ = 50;
    std::string units = "GHZ";
    std::vector<double> frequencies;
    TCmatrixList matrices; // one per frequency
};

// Smm at every frequency of the source, the single-ended matrices first
// referred to refImp.
std::vector<TCmatrix> MixedModeMatrices(const TMixedModeSource &source, const std::vector<TDiffPort> &map,
                                        double refImp);

// A term of Smm: its block and its differential row and column port, from 1.
enum class TModeBlock { dd, dc, cd, cc };
struct TMixedTerm {
    TModeBlock block = TModeBlock::dd;
    int i = 1;
    int j = 1;
};
// "Sdd[2,1]" and the like.
std::string MixedTermName(const TMixedTerm &term);
// False for a name that is no term.
bool ParseMixedTerm(const std::string &name, TMixedTerm &term);
// Every term for dports differential ports in the dialog's order: by row,
// then column, then Scc, Sdc, Scd, Sdd.
std::vector<TMixedTerm> MixedModeTerms(int dports);
Tcomplex MixedTermValue(const TCmatrix &Smm, int dports, const TMixedTerm &term);
