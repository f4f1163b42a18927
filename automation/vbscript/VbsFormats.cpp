/*
 * Turns a double into the text of a number, a percentage or an amount of money. The three public
 * functions differ only in the scale and the affixes they hand to Formatted, which checks the
 * input, has Rounded make the digits as text, then adds commas, affixes and the sign. Rounding is
 * done on decimal digits, so binary noise past the 15th digit can't tip a half.
 */
#include "automation/vbscript/VbsFormats.h"

#include "automation/vbscript/VbsValue.h"

#include <cmath>
#include <string>

namespace {

// The digits of |value| rounded half away from zero to `decimals` places,
// from its 15 significant digits (what a script sees of the number).
void Rounded(double value, int decimals, std::string &whole, std::string &fraction)
{
    std::string digits;
    const int exponent = SignificantDigits(value, digits);
    // Digits placed on a fixed point: `point` digits before it.
    int point = exponent + 1;
    // A value below 0.1 gets its zeros spelled out: 0.005 has point -2, so "5" becomes "005" and,
    // at two decimals, rounds up to "01".
    if (point < 0) {
        digits.insert(0, std::size_t(-point), '0');
        point = 0;
    }
    if (int(digits.size()) < point + decimals)
        digits.append(std::size_t(point + decimals - int(digits.size())), '0');
    const bool up = int(digits.size()) > point + decimals && digits[std::size_t(point + decimals)] >= '5';
    digits.resize(std::size_t(point + decimals));
    // The carry runs left through the nines. 999.995 at two decimals is "99999" with a 5 cut off,
    // turns to "00000", gains a leading 1 and moves the point, giving "1000" and "00".
    if (up) {
        int i = int(digits.size()) - 1;
        for (; i >= 0 && digits[std::size_t(i)] == '9'; --i)
            digits[std::size_t(i)] = '0';
        if (i >= 0)
            ++digits[std::size_t(i)];
        else {
            digits.insert(0, "1");
            ++point;
        }
    }
    whole = digits.substr(0, std::size_t(point));
    fraction = digits.substr(std::size_t(point));
    while (whole.size() > 1 && whole[0] == '0')
        whole.erase(0, 1);
}

QString Formatted(double value, const TVbsNumberFormat &f, const QString &prefix, const QString &suffix)
{
    if (!std::isfinite(value))
        VbsRaise(vbeOverflow);
    const int decimals = f.Decimals < 0 ? 2 : f.Decimals;
    if (decimals > 255)
        VbsRaise(vbeInvalidCall);
    std::string whole, fraction;
    Rounded(value, decimals, whole, fraction);
    // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567 and
    // then 1,234,567.
    if (f.Group)
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(std::size_t(i), ",");
    // The zero before the point is dropped only when decimals follow it, so the text can't end up
    // empty.
    if (whole.empty() || (whole == "0" && !f.LeadingDigit && !fraction.empty()))
        whole = f.LeadingDigit || fraction.empty() ? "0" : "";
    QString text = QString::fromLatin1(whole);
    if (!fraction.empty())
        text += u'.' + QString::fromLatin1(fraction);
    text = prefix + text + suffix;
    // A value that rounds to zero shows no sign.
    const bool negative = value < 0 && (fraction.find_first_not_of('0') != std::string::npos ||
                                        whole.find_first_not_of("0,") != std::string::npos);
    if (!negative)
        return text;
    // The sign goes outside the affixes: -$1.00 or ($1.00).
    return f.Parens ? u'(' + text + u')' : u'-' + text;
}

} // namespace

QString VbsFormatNumber(double value, const TVbsNumberFormat &format)
{
    return Formatted(value, format, QString(), QString());
}

QString VbsFormatPercent(double value, const TVbsNumberFormat &format)
{
    // Scaling comes before rounding, so 0.125 at no decimals is 12.5 and gives 13%; a product too
    // large for a double raises the overflow error.
    return Formatted(value * 100, format, QString(), QStringLiteral("%"));
}

QString VbsFormatCurrency(double value, const TVbsNumberFormat &format)
{
    return Formatted(value, format, QStringLiteral("$"), QString());
}
