#pragma once
// The value line of a point marker's readout box on the Smith chart control.

#include "charts/SmithTypes.h"

#include <QString>

struct Tcomplex;

// P is the marked sample and R the reference sample of a delta marker. Polar: magnitude and angle; Zsmith and Ysmith: impedance or
// admittance, normalised or in ohms and siemens; rectangular types: the
// chart type's quantity followed by the left units.
QString MarkerValueText(Tcharttype type, const Tcomplex &P, const Tcomplex &R, bool delta,
                        bool normalised, double impedance, int digits, const QString &leftUnits);

// The status-bar value of a sample in the quantity the chart type shows:
// impedance or admittance (normalised, or scaled by the reference impedance),
// the reflection coefficient, dB or linear magnitude (dbDigits), its parts,
// R or X (normalised, or in ohms), or the angle; real numbers fixed-point
// with `digits` decimals.
QString StatusValueText(Tcharttype type, const Tcomplex &gamma, bool normalised, double impedance, int digits,
                        int dbDigits);
// The status-bar value of a height on a rectangular chart type's left axis,
// in that type's quantity (empty for the circular types).
QString AxisValueText(Tcharttype type, double y, int digits, int dbDigits);
