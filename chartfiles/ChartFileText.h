#pragma once
// Small text forms shared by the chart-file readers and writers (the Smith
// chart file of every version and the XY chart file): rounding as the files
// expect it, numbers that read back exactly, and the font fields
// "colour, height, style bits, name" of the older layouts.

#include "numeric/Vorntypes.h"

#include <QFont>
#include <QString>

// Nearest whole number, halves to the even neighbour; raises EConvertError
// for a value no int can hold.
int RoundedInt(double x);

// x in fixed notation with `decimals` decimals when that text reads back to
// the same double, else the shortest text that does (possibly with an
// exponent). Either way a point is the decimal separator.
QString FixedOrExact(double x, int decimals);

// Font height in pixels as the files store it (negative: the character
// height at 96 dots per inch), and the point size it stands for.
int FontHeightFromPoints(int points);
int FontPointsFromHeight(int height);

// Style bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
int FontStyleBits(const QFont &font);
// Adds the styles of the bits; never removes one.
void AddFontStyleBits(QFont &font, int bits);
// Sets exactly the styles of the bits.
void SetFontStyleBits(QFont &font, int bits);

// Fields taken from the front of a line's remaining text, as the "$"-keyword
// layouts store them: each field trimmed; a field that begins with a double
// quote runs to the next double quote (else an error that shows the text
// the quote opens), which is dropped with the character after it; any other field runs
// to the next comma, which is dropped. Taking from an empty text gives an
// empty field.
class TChartFileFields {
public:
    explicit TChartFileFields(const QString &text) : Rest(text) {}

    QString Take();
    // Numbers with a point; EConvertError on text that is no number.
    double Float();
    int Int();
    int Rounded();
    bool Empty() const;

    QString Rest;
};
