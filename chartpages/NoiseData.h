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
