/*
 * Converts between the text of chart files and values in memory: rounded numbers, decimal text,
 * font sizes and styles, and fields cut from the front of a line. The field readers all go through
 * Take, which shortens Rest, so fields must be read in file order, and one that fails to convert
 * is already used up.
 */
#include "chartfiles/ChartFileText.h"

#include "data/CNumber.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"

#include <charconv>
#include <climits>
#include <cmath>

int RoundedInt(double x)
{
    // Checked before the cast, because converting a double outside int's range is undefined.
    if (!std::isfinite(x) || x > double(INT_MAX) || x < double(INT_MIN))
        throw EConvertError("Invalid floating point operation");
    double r = std::floor(x + 0.5);
    // The floor sends halves up, so an odd result steps back to the even neighbour: 2.5 gives 3,
    // then 2, while 3.5 stays 4.
    if (r - x == 0.5 && std::fmod(r, 2.0) != 0)
        r -= 1;
    return int(r);
}

QString FixedOrExact(double x, int decimals)
{
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
    if (res.ec == std::errc()) {
        const QString fixed = QString::fromLatin1(buf, res.ptr - buf);
        double back = 0;
        // With two decimals 0.5 stays "0.50", but 0.125 does not survive the rounding and takes
        // the shortest form.
        if (TryStrToFloatC(fixed, back) && back == x)
            return fixed;
    }
    return FloatToStrC(x);
}

int FontHeightFromPoints(int points) { return -RoundedInt(points * 96.0 / 72.0); }

int FontPointsFromHeight(int height) { return RoundedInt(std::abs(height) * 72.0 / 96.0); }

int FontStyleBits(const QFont &font)
{
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
           (font.strikeOut() ? 8 : 0);
}

void AddFontStyleBits(QFont &font, int bits)
{
    if (bits & 1)
        font.setBold(true);
    if (bits & 2)
        font.setItalic(true);
    if (bits & 4)
        font.setUnderline(true);
    if (bits & 8)
        font.setStrikeOut(true);
}

void SetFontStyleBits(QFont &font, int bits)
{
    font.setBold(bits & 1);
    font.setItalic(bits & 2);
    font.setUnderline(bits & 4);
    font.setStrikeOut(bits & 8);
}

QString TChartFileFields::Take()
{
    Rest = Rest.trimmed();
    if (Rest.startsWith(u'"')) {
        const qsizetype q = Rest.indexOf(u'"', 1);
        if (q < 0)
            throw ETrellinError(("The text " + Rest + " has no closing double quote.").toStdString());
        const QString f = Rest.mid(1, q - 1);
        // Skips the closing quote and the character after it, whatever that is: in "Arial",8 the
        // quote is at 6, so Rest becomes 8.
        Rest = Rest.mid(q + 2);
        return f;
    }
    const qsizetype c = Rest.indexOf(u',');
    QString f;
    if (c < 0) {
        f = Rest;
        Rest.clear();
    } else {
        f = Rest.left(c);
        Rest = Rest.mid(c + 1);
    }
    return f.trimmed();
}

double TChartFileFields::Float() { return StrToFloatDot(Take().toStdString()); }

int TChartFileFields::Int() { return StrToIntStrict(Take()); }

int TChartFileFields::Rounded() { return RoundedInt(Float()); }

bool TChartFileFields::Empty() const { return Rest.trimmed().isEmpty(); }
