#pragma once
// Number texts of the XY chart's axis labels and readouts, in the user's
// number format (QLocale).

#include <QString>

// Fixed-point text with at most `precision` significant digits and `digits`
// decimals (0 to 18); a value with more integer digits than `precision` is
// written in scientific form ("1E20"). Non-finite values give "NAN", "INF", "-INF".
QString FormatFixedText(double value, int precision, int digits);

// Axis label: fixed-point text with 15 significant digits and `digits`
// decimals, trailing zeros (and a decimal point left last) removed.
QString FormatAxisValue(int digits, double value);

// Marker readout: the same text as FormatAxisValue; "undefined" for NaN,
// the value of a quantity that has none at that point.
QString FormatReadout(int digits, double value);

// A unit word as the screen shows it: frequency and time units in their SI
// spelling ("GHZ" and "GHz" as "GHz", "KHZ" as "kHz", "pS" as "ps"); any
// other word as it stands. Files keep the word they were read or written with.
QString ScreenUnits(const QString &units);
