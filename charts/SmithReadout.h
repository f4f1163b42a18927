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
