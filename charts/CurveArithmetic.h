#pragma once
// In-place arithmetic and unit conversions of an XY chart curve's values,
// and the building of named segments. Scale 0 works on the Y values, any
// other value on the X values. A segmented curve's operations work on all
// of its segments and leave the main list alone. Each operation is one undo
// step (the curve's BeginUpdate).

#include <QString>

class Tcurve;

void Addvalue(Tcurve &curve, double Avalue, int scale);
void Subtractvalue(Tcurve &curve, double Avalue, int Scale);
void Multvalue(Tcurve &curve, double Avalue, int Scale);
// Raises EMathError "Floating point division by zero" for Avalue 0, before
// anything is recorded or changed.
void DivideValue(Tcurve &curve, double Avalue, int Scale);
// 10 log10(v) (of v mW, or of v W in mW); values at or below 0 become -200.
void MilliWattsTodBm(Tcurve &curve, int Scale);
void WattsTodBm(Tcurve &curve, int Scale);
// dBm to mW and to W.
void ToMilliWatts(Tcurve &curve, int Scale);
void ToWatts(Tcurve &curve, int Scale);
// Into (-180, 180].
void PhaseWrap(Tcurve &curve, int Scale);
// Each value within 180 of the previous one, per list.
void PhaseUnwrap(Tcurve &curve, int Scale);

// Appends an empty segment; returns its index.
int Addsegment(Tcurve &curve, const QString &Name);
// Appends (X, Y) to the segment; an index past the last segment is ignored.
void AddSegPoint(Tcurve &curve, int segment, double X, double Y);
// The last segment named Name (case-sensitive), -1 when none.
int Findsegment(const Tcurve &curve, const QString &Name);
