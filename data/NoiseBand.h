#pragma once
// Noise data is measured over a band of its own, often narrower than the
// S-parameters': at a frequency outside it (by more than rounding) there is
// none to interpolate. A data set's noise correlation matrix there is
// NoNoiseData(), a 2 x 2 matrix of not-a-number that the noise kinds leave
// out and name; a chart page draws no noise circle there.

#include "data/NoiseData.h"
#include "numeric/Cmatrix.h"
#include "numeric/Vorntypes.h"

bool OutsideNoiseBand(const Tdoublearray &noiseFrequencies, double frequency);
// The same for a chart page's noise rows (in rising frequency, in the page's unit).
bool OutsideNoiseBand(const TnoiseDataList &rows, double frequency);
TCmatrix NoNoiseData();
