#pragma once
// A frequency-ordered list of complex matrices (one S-parameter set per
// frequency) read at any frequency, and the routines that interpolate such
// lists element by element. Outside the sampled range the two nearest
// samples extrapolate linearly in magnitude and phase.

#include "numeric/Cmatrix.h"
#include "numeric/Complex.h"
#include "numeric/Vorntypes.h"

class TCMatrixVector {
public:
    TCmatrixList Fvalues;
    Tdoublearray Frequencies;

    int GetCount() const { return static_cast<int>(Fvalues.size()); }
    // First / last frequency; 0 when there is no matrix.
    double MinFreq() const;
    double MaxFreq() const;
    TCmatrix GetValue(double Freq) const;
};

// Element (row, col) at x; 0 for an empty list.
Tcomplex MatInterpolateItem(const TCmatrixList &Mats, const Tdoublearray &Freqs, int row, int col, double x);
// The matrix at x; an empty matrix for an empty list. The one interpolation
// of matrix lists: data sets and the solver's results both read through it.
TCmatrix MatInterpolate(const TCmatrixList &Mats, const Tdoublearray &Freqs, double x);
