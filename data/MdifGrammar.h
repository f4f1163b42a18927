#pragma once
// The MDIF grammar: blocks of S-parameter data ("ACDATA") and noise data
// ("NDATA"), each opened by BEGIN and preceded by the VAR lines that name the
// swept variable's value, and the generalized blocks of circuit simulators
// (no option line, typed columns such as "S[2,1](complex)" or
// "Z[2,1](complex)"). The column line
// ("%") decides which number is which. Keywords are compared without regard
// to case. Read by the MDIF data set and by the chart-page reader, each of
// which takes what it needs from the blocks.

#include "data/FileParser2.h"
#include "numeric/Cmatrix.h"
#include "numeric/Complex.h"
#include "numeric/Cvector.h"
#include "numeric/Vorntypes.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// One noise row: frequency in Hz, minimum noise factor as a ratio, noise
// resistance in ohms, optimum source reflection coefficient.
struct TnoiseItem {
    double Freq = 0;
    double Fmin = 1;
    double Rn = 0;
    Tcomplex Gopt;
};

using TNoiseDataList = std::vector<TnoiseItem>;

struct Tdatablock {
    QString name; // value of the last VAR line before BEGIN; empty when the block has none of its own
    Tdoublearray Frequencies; // Hz, in file order
    TCmatrixList Values;      // n x n S-matrices
    TNoiseDataList Noisedata;
    // The noise rows by column, for the noise lookup.
    Tdoublearray Nfreq;
    TCvector Sopt;
    TCvector Fmin;
    TCvector Rn;

    // What the chart reader needs besides: the VAR lines read since the
    // previous block (name, value), whether this is a noise block, and the
    // frequency unit word of its option line.
    std::vector<std::pair<QString, QString>> Vars;
    bool IsNoise = false;
    QString UnitWord;
};

struct TmdifContent {
    QString VarName;      // name of the swept variable, from the first VAR line
    QStringList Varitems; // value of every VAR line, in file order
    std::vector<Tdatablock> Blocks;
    double impedance = 50; // reference of the S data: R for S data, 50 for converted H, Y, Z data
    int Ports = 2;         // of the S-data blocks (all blocks have the same count)
};

// Reads the whole text. Raises the token reader's parse error (with file
// name and line; also for a column line that cannot be mapped), "Unsupported
// file type: " + letter for an unknown parameter kind, and EReadCancelled
// when the user cancels at a negative frequency. Numbers are read in the C
// locale. Generalized blocks hold real and imaginary parts in hertz and are
// referred to 50 ohms at every port; their network is taken from S columns,
// else from Z (ohms) or Y (siemens) columns converted to S.
TmdifContent ReadMdifText(mdif::TFileParser &p);
