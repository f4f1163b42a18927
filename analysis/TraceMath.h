#pragma once
// The arithmetic of trace math: the eight actions on one value, and the
// real quantity of a reflection coefficient that a Smith chart's view shows,
// read and written back with the other quantity kept. Which curves and
// points an operation takes is decided by the chart tool above.

#include "numeric/Complex.h"

// In the order of the dialog's list.
enum TMathAction { maAdd, maSubtract, maMultiply, maDivide, maDbmToWatts, maDbmToMws, maWattsToDbm, maMwsToDbm };

// The power conversions: they take no operand and apply to real data only.
constexpr bool IsPowerConversion(TMathAction a) { return a >= maDbmToWatts; }

// v changed by the action with operand w. A logarithm of a value at or
// below 0 gives -200 dBm, as the curve conversions do.
double ApplyMathAction(TMathAction action, double v, double w);

// The quantity of Gamma a view shows: dB, the parts of Gamma or of the
// normalised impedance z = (1 + G)/(1 - G), the angle in degrees, or |G|.
enum class TGammaQuantity { dB, Re, Im, ReZ, ImZ, Angle, Mag };
double GammaQuantity(TGammaQuantity q, const Tcomplex &gamma);
// Gamma with its quantity q set to v: the angle kept for dB and |G|, the
// magnitude for the angle, the other part of Gamma or of z for a part.
Tcomplex WithGammaQuantity(TGammaQuantity q, const Tcomplex &gamma, double v);
