#pragma once
// FormatNumber, FormatPercent and FormatCurrency: a number rounded half away
// from zero to a count of decimals, with a comma between thousands and the
// point as decimal separator (the same in every locale, as scripts print
// numbers), "$" as the currency sign.

#include <QString>

struct TVbsNumberFormat {
    int Decimals = 2;       // -1 is the default, 2
    bool LeadingDigit = true; // "0.5" rather than ".5"
    bool Parens = false;    // "(1.00)" rather than "-1.00"
    bool Group = true;      // "1,234" rather than "1234"
};

QString VbsFormatNumber(double value, const TVbsNumberFormat &format);
QString VbsFormatPercent(double value, const TVbsNumberFormat &format);
QString VbsFormatCurrency(double value, const TVbsNumberFormat &format);
