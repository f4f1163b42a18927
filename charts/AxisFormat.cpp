/*
 * Turns doubles into label and readout texts, and unit words into their screen spelling.
 * FormatFixedText does the number work for both FormatAxisValue and FormatReadout: the value
 * becomes a string of significant digits with a decimal exponent, and the rounding to decimals,
 * the carry and the placing of the decimal point are then done on characters. No state is kept;
 * the decimal point is read from the default QLocale at each call.
 */
#include "charts/AxisFormat.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// Decimal digits of |value| rounded to `precision` significant digits:
// |value| = 0.digits x 10^(exponent + 1).
struct TDecimal {
    std::string digits;
    int exponent = 0;
};

// With precision 3, 1234.5 is written as 1.23e+03 and gives digits 123 and exponent 3. The value
// must be finite, since the parsing relies on an 'e' in the text.
TDecimal ToDecimal(double value, int precision)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                   precision - 1);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    TDecimal d;
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9')
            d.digits += c;
    d.exponent = std::stoi(text.substr(e + 1));
    return d;
}

QString ScientificText(const TDecimal &d, bool negative, const QString &point)
{
    std::string mantissa = d.digits;
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();
    QString text = negative ? QStringLiteral("-") : QString();
    text += QChar(mantissa[0]);
    if (mantissa.size() > 1)
        text += point + QString::fromStdString(mantissa.substr(1));
    return text + QStringLiteral("E") + QString::number(d.exponent);
}

} // namespace

QString FormatFixedText(double value, int precision, int digits)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    precision = std::clamp(precision, 1, 17);
    digits = std::clamp(digits, 0, 18);
    const QString point = QLocale().decimalPoint();
    const bool negative = std::signbit(value);
    TDecimal d = value == 0 ? TDecimal{std::string(size_t(precision), '0'), 0} : ToDecimal(value, precision);
    // With precision 15, 1E14 has 15 integer digits and stays fixed, while 1E15 needs 16 and goes
    // out in scientific form, where `digits` plays no part.
    if (d.exponent + 1 > precision)
        return ScientificText(d, negative, point);

    // Round the digit string to `digits` decimals, halves away from zero.
    const int keep = d.exponent + 1 + digits;
    std::string kept;
    // A negative keep means that even the first digit lies beyond the rounding place: 0.0004 with
    // 2 decimals has keep -1, leaves kept empty and reads 0.00.
    if (keep >= 0) {
        kept = d.digits.substr(0, size_t(std::min<int>(keep, int(d.digits.size()))));
        kept.resize(size_t(keep), '0');
        if (keep < int(d.digits.size()) && d.digits[size_t(keep)] >= '5') {
            int i = keep - 1;
            while (i >= 0 && kept[size_t(i)] == '9')
                kept[size_t(i--)] = '0';
            if (i >= 0) {
                ++kept[size_t(i)];
            } else {
                // The carry ran off the front: 9.996 with 2 decimals has kept 999, which turns to
                // 000 and then 1000, and the raised exponent makes it 10.00.
                kept.insert(kept.begin(), '1');
                ++d.exponent;
            }
        }
    }
    // kept holds the digits from 10^exponent down to 10^-digits.
    const int intDigits = d.exponent + 1;
    std::string intPart, fracPart;
    if (intDigits > 0) {
        intPart = kept.substr(0, size_t(intDigits));
        fracPart = kept.substr(size_t(intDigits));
    } else {
        intPart = "0";
        fracPart = std::string(size_t(std::min(-intDigits, digits)), '0') + kept;
        fracPart.resize(size_t(digits), '0');
    }
    // A value rounded away loses its sign, so -0.004 with 2 decimals reads 0.00, not -0.00; an
    // empty kept counts as zero too.
    const bool zero = std::all_of(kept.begin(), kept.end(), [](char c) { return c == '0'; });
    QString text = negative && !zero ? QStringLiteral("-") : QString();
    text += QString::fromStdString(intPart);
    if (digits > 0)
        text += point + QString::fromStdString(fracPart);
    return text;
}

QString FormatAxisValue(int digits, double value)
{
    QString text = FormatFixedText(value, 15, digits);
    const QString point = QLocale().decimalPoint();
    // Zeros are cut only behind a decimal point: 100 keeps its own, as does the exponent in
    // 1.5E20.
    if (text.contains(point) && !text.contains(QLatin1Char('E'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

QString FormatReadout(int digits, double value)
{
    // A quantity without a value there (a gain where the device may oscillate).
    if (std::isnan(value))
        return QStringLiteral("undefined");
    // Unlike an axis label, a readout keeps its zeros: readouts stand side
    // by side, each at the resolution chosen, so that -46.70 does not read
    // -46.7 beside -66.41.
    return FormatFixedText(value, 15, digits);
}

QString ScreenUnits(const QString &units)
{
    // "mS" and "S" stay: on an admittance they are siemens.
    static const struct {
        const char *word;
        const char *shown;
    } table[] = {{"HZ", "Hz"},  {"KHZ", "kHz"}, {"MHZ", "MHz"}, {"GHZ", "GHz"}, {"THZ", "THz"},
                 {"PHZ", "PHz"}, {"FS", "fs"},   {"PS", "ps"},   {"NS", "ns"},   {"US", "us"}};
    const QString word = units.trimmed();
    // The replacement swaps the trimmed word inside the original text, so blanks around it stay.
    for (const auto &t : table)
        if (word.compare(QLatin1String(t.word), Qt::CaseInsensitive) == 0)
            return QString(units).replace(word, QLatin1String(t.shown));
    return units;
}
