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

// Appends x with `decimals` decimals (0 or more) and a point, exactly as
// QString::number(x, 'f', decimals) writes it (halves away from zero, zero
// without a minus), for writers of large files that build bytes directly.
void AppendFixed(std::string &out, double x, int decimals);
