#pragma once
// Numbers in the program's own files and in data files are always written
// with a point, whatever the user's locale: these helpers read them with
// std::from_chars, so no process-wide locale is ever consulted or changed.

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

// Reads a whole item as a number: optional sign, digits, fraction, exponent.
// Leading "+" is accepted; infinities and NaN are not. False on anything else.
bool TryStrToFloatC(QStringView s, double &value);
// The same for an item of a file's bytes, read where it stands.
bool TryStrToFloatC(std::string_view s, double &value);

// Reads a whole item as a decimal integer (optional sign). False on anything else.
bool TryStrToIntC(QStringView s, int &value);

// Shortest text that reads back to exactly the same double, point as separator.
QString FloatToStrC(double x);
void AppendFloatC(std::string &out, double x);

// The shortest text that reads back to x or to a double next to it (one
// unit in its last place), laid out as FloatToStrC lays it out: a value that
// carries the last rounding of the arithmetic that made it is written as the
// decimal it stands for (-28.52 for the -28.519999999999996 of an angle
// through real and imaginary parts and back, 0.3 for a sweep's 0.1 + 2 x
// 0.1), any other with all the digits it needs. For tables of values a
// person reads and a program takes back.
QString TableFloatToStrC(double x);

// The text of x, a frequency held in multiples of `held` hertz (1 for one
// held in hertz), written in multiples of `written`: the shortest decimal t
// that, read and brought to the held unit as every reader brings a
// frequency (ScaleFrequency, numeric/FreqUnits.h), is x again, laid out
// without an exponent where it is short. A frequency so keeps
// its digits through a change of unit (218 MHz in GHz is 0.218, never the
// 0.21800000000000003 of a product by 1e-9) and two frequencies stay two,
// whatever the unit. Where no text reads back (a unit too far from the
// value's), the shortest text of the nearest value.
QString ScaledToStrC(double x, double held, double written);
void AppendScaledC(std::string &out, double x, double held, double written);

// Appends x with `decimals` decimals (0 or more) and a point, exactly as
// QString::number(x, 'f', decimals) writes it (halves away from zero, zero
// without a minus), for writers of large files that build bytes directly.
void AppendFixed(std::string &out, double x, int decimals);
