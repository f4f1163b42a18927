#pragma once
// Decoding of instrument replies, shared by the drivers: 32-bit and 64-bit IEEE floats
// in the byte order the instrument was asked for, comma-separated ASCII value
// lists, and whole numbers. Numbers from instruments always carry a point as the
// decimal separator, whatever the user's locale.

#include <QByteArray>
#include <QString>

#include <climits>
#include <vector>

// Raises "Trace read error: " and what.
[[noreturn]] void TraceReadError(const QString &what);

// The floats of bytes (a multiple of four), big-endian or little-endian.
std::vector<float> DecodeFloat32(const QByteArray &bytes, bool bigEndian);
// The doubles of bytes (a multiple of eight): stimulus lists are asked for
// in 64-bit form, as single precision cannot hold a frequency such as
// 542.5 MHz.
std::vector<double> DecodeFloat64(const QByteArray &bytes, bool bigEndian);

// At most count values of a comma-separated reply: a field that is no number
// counts as 0; an empty field at the start of what is left repeats the value
// before it (0 for the first) and stays; the last field, with no comma after
// it, stays too and repeats for the values still wanted, and raises the
// conversion error when it is no number. Ends early when the text runs out.
std::vector<double> AsciiListValues(QString text, int count);

// The numbers of a reply separated by separator, at most count of them (all
// when count is negative); a field that is no number raises the conversion
// error, an empty text gives none; separators at the end are dropped.
std::vector<double> NumberList(const QString &text, QChar separator, int count = -1);

// A number of an instrument reply (blanks, control characters and a "+"
// trimmed, a "-" closed up); a field that is no number raises the
// conversion error.
double ReplyNumber(const QString &field);
// A number of an instrument reply, or fallback when the field is no number.
double ReplyNumberOr(const QString &field, double fallback);

// The most points an oscilloscope's record may hold, on any transport:
// records and blocks beyond it are refused before they are read.
inline constexpr int MaxRecordPoints = 16000000;

// The answer to query rounded to a whole number (halves to the even
// neighbour). Every count, index or code an instrument gives goes through
// here: an answer that is no finite number or lies outside [lowest, highest]
// is refused with a message naming the query, never cast.
int ReplyInt(double answer, const QString &query, int lowest = INT_MIN, int highest = INT_MAX);
