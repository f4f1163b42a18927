#pragma once
// The noise parameters a chart page keeps for the Touchstone or MDIF data it
// shows, in rising frequency.

#include "numeric/Complex.h"

#include <vector>

struct TnoiseData {
    double Freq = 0; // in the page's frequency unit
    double Fmin = 1; // minimum noise factor as a linear ratio
    double Rn = 0;   // equivalent noise resistance in ohms
    Tcomplex Gopt;   // optimum source reflection coefficient
};

using TnoiseDataList = std::vector<TnoiseData>;

// The noise row at a frequency: rows a and b around it interpolated
// linearly in frequency (Gopt by magnitude and angle, across 180 degrees the
// short way), the first row below the table and the last at or above its
// end. A table of one row gives that row; no rows give a row of zeros; rows
// of equal frequency give the first of them.
TnoiseData InterpNoiseData(const TnoiseDataList &rows, double freq);
