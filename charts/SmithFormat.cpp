/*
 * Turns doubles into label text with the decimal separator of the default locale. GeneralText gets
 * rounded digits and an exponent from DecimalDigits and lays them out as scientific or plain text.
 * FormatScaleLabel then cuts that finished text, finding the separator and the exponent by
 * searching it.
 */
#include "charts/SmithFormat.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <string>

namespace {

QString DecimalSeparator() { return QLocale().decimalPoint(); }

QString NonFiniteText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Significant digits (trailing zeros dropped) and the decimal exponent of v
// rounded to `precision` digits: v = 0.d1d2... x 10^n.
void DecimalDigits(double v, int precision, std::string &digits, int &n)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                                   precision - 1);
    const std::string s(buf, res.ptr);
    const auto e = s.find('e');
    digits.clear();
    for (std::size_t k = 0; k < e; ++k)
        if (s[k] != '.')
            digits += s[k];
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // The exponent of d.ddd is one less than that of 0.dddd: 1234.5 prints as 1.2345e+03 and gives
    // n = 4.
    n = std::stoi(s.substr(e + 1)) + 1;
}

} // namespace

QString GeneralText(double v, int precision)
{
    if (!std::isfinite(v))
        return NonFiniteText(v);
    if (v == 0)
        return QStringLiteral("0");
    std::string d;
    int n = 0;
    DecimalDigits(v, precision, d, n);
    QString text = v < 0 ? QStringLiteral("-") : QString();
    const QString sep = DecimalSeparator();
    // n is one above the printed exponent: at precision 15, 1e15 has n = 16 and becomes 1E15,
    // while 0.00015 has n = -3 and stays plain.
    if (n > precision || n < -3) {
        text += QChar::fromLatin1(d[0]);
        if (d.size() > 1)
            text += sep + QString::fromLatin1(d.substr(1));
        text += QLatin1Char('E') + QString::number(n - 1);
        return text;
    }
    if (n <= 0) {
        text += QLatin1Char('0') + sep + QString(-n, QLatin1Char('0'))
                + QString::fromLatin1(d);
        return text;
    }
    // The digits lost their trailing zeros, so 1200 arrives as "12" with n = 4 and gets two zeros
    // back.
    if (int(d.size()) <= n)
        return text + QString::fromLatin1(d) + QString(n - int(d.size()), QLatin1Char('0'));
    return text + QString::fromLatin1(d.substr(0, n)) + sep + QString::fromLatin1(d.substr(n));
}

QString FormatScaleLabel(double v, int digits)
{
    if (digits < 0)
        digits = 0;
    QString text = GeneralText(v, 15);
    const int point = text.indexOf(DecimalSeparator());
    if (point < 0)
        return text;
    const int e = text.indexOf(QLatin1Char('E'));
    if (e >= 0) {
        // Only decimals before the exponent are removed, so 1.23456E-7 cut to two decimals gives
        // 1.23E-7.
        if (e - point - 1 > digits)
            text.remove(point + 1 + digits, e - point - 1 - digits);
    } else if (text.size() - point - 1 > digits) {
        text.truncate(point + 1 + digits);
    }
    return text;
}
