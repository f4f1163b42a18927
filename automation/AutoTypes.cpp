/*
 * Converts automation values between the kinds a variant can hold: nothing, boolean, 32-bit
 * integer, double, text and object. The switches use the position of each kind in the variant, 0
 * to 5 in that order, so reordering the alternatives would break them all. As chooses the
 * conversion for a declared type, and a value that cannot be converted raises an EAutoError that
 * quotes it through Describe. Numbers read from text and numbers written as text each go through
 * one shared routine.
 */
#include "automation/AutoTypes.h"

#include "automation/AutoObject.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <limits>

void RaiseObjectGone()
{
    throw EAutoError(hrUnexpected, QStringLiteral("object no longer exists"));
}

namespace {

[[noreturn]] void Mismatch(const TAutoVariant &v, const char *type)
{
    throw EAutoError(hrTypeMismatch, QStringLiteral("Type mismatch: %1 is not a %2").arg(v.Describe(),
                                                                                       QLatin1String(type)));
}

std::int32_t LongOf(double d, const TAutoVariant &v)
{
    // Infinity and NaN are a type mismatch, not an overflow, and must be gone before the cast
    // below.
    if (!std::isfinite(d))
        Mismatch(v, "number");
    // Rounded to even as the platform rounds.
    const double r = std::nearbyint(d);
    // The range is tested after rounding: 2147483647.4 becomes 2147483647 and fits, 2147483647.5
    // becomes 2147483648 and overflows. Casting a double outside the range would be undefined.
    if (r < double(std::numeric_limits<std::int32_t>::min()) || r > double(std::numeric_limits<std::int32_t>::max()))
        throw EAutoError(hrOverflow, QStringLiteral("Overflow: %1 does not fit a long").arg(d, 0, 'g', 17));
    return std::int32_t(r);
}

bool NumberOfText(const QString &s, double &d)
{
    bool ok = false;
    // The whole text must be a number: surrounding blanks are allowed, but "12abc" and an empty
    // text fail. The decimal sign is a point in every locale.
    d = s.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

// Splits a number into 15 significant digits and a power of ten, without the sign: 1234.5 gives
// "123450000000000" and 3. The value must be finite, because the scan looks for the exponent's
// "e".
int SignificantDigits(double d, std::string &digits)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(d));
    digits.clear();
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    return std::atoi(p + 1);
}

QString VariantNumberText(double d)
{
    // Minus zero also ends here and loses its sign.
    if (d == 0)
        return QStringLiteral("0");
    if (!std::isfinite(d))
        return std::isnan(d) ? QStringLiteral("NaN") : d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    std::string digits;
    const int exponent = SignificantDigits(d, digits);
    // Trailing zeros carry no value once the exponent is known; one digit is always left.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int n = int(digits.size());
    std::string out = d < 0 ? "-" : "";
    // Plain notation is kept up to 15 digits before the point or 15 decimals. So 1E+15 takes the
    // exponent form and 1e14 is written out; 1e-15 needs 15 decimals and is written out, while
    // 1.5e-15 would need 16 and becomes 1.5E-15.
    if (exponent >= 15 || (exponent < 0 && n - 1 - exponent > 15)) {
        out += digits[0];
        if (n > 1)
            out += "." + digits.substr(1);
        char e[8];
        std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += e;
    } else if (exponent < 0) {
        // An exponent of -2 puts one zero after the point: 0.05.
        out += "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else {
        // The exponent tells how many digits stand before the point. For 1200 the digits "12" are
        // filled up to four; for 12.5 the digits "125" are split after two.
        const std::size_t whole = std::size_t(exponent) + 1;
        if (digits.size() <= whole)
            out += digits + std::string(whole - digits.size(), '0');
        else
            out += digits.substr(0, whole) + "." + digits.substr(whole);
    }
    return QString::fromLatin1(out);
}

std::int32_t TAutoVariant::ToLong() const
{
    switch (FValue.index()) {
    case 0:
        return 0;
    case 1:
        // True is -1, all bits set, as automation represents it.
        return std::get<bool>(FValue) ? -1 : 0;
    case 2:
        return std::get<std::int32_t>(FValue);
    case 3:
        return LongOf(std::get<double>(FValue), *this);
    case 4: {
        double d = 0;
        if (!NumberOfText(std::get<QString>(FValue), d))
            Mismatch(*this, "number");
        // Text is rounded and range-checked like a double, so "2.5" gives 2.
        return LongOf(d, *this);
    }
    default:
        Mismatch(*this, "number");
    }
}

double TAutoVariant::ToDouble() const
{
    switch (FValue.index()) {
    case 0:
        return 0;
    case 1:
        return std::get<bool>(FValue) ? -1 : 0;
    case 2:
        return std::get<std::int32_t>(FValue);
    case 3:
        return std::get<double>(FValue);
    case 4: {
        double d = 0;
        if (!NumberOfText(std::get<QString>(FValue), d))
            Mismatch(*this, "number");
        // No check for finite values is made here, unlike in ToLong.
        return d;
    }
    default:
        Mismatch(*this, "number");
    }
}

QString TAutoVariant::ToText() const
{
    switch (FValue.index()) {
    case 0:
        return {};
    case 1:
        return std::get<bool>(FValue) ? QStringLiteral("True") : QStringLiteral("False");
    case 2:
        return QString::number(std::get<std::int32_t>(FValue));
    case 3:
        return VariantNumberText(std::get<double>(FValue));
    case 4:
        return std::get<QString>(FValue);
    default:
        Mismatch(*this, "text");
    }
}

bool TAutoVariant::ToBool() const
{
    switch (FValue.index()) {
    case 0:
        return false;
    case 1:
        return std::get<bool>(FValue);
    case 2:
        return std::get<std::int32_t>(FValue) != 0;
    case 3:
        return std::get<double>(FValue) != 0;
    case 4: {
        const QString s = std::get<QString>(FValue).trimmed();
        // The words are tried before numbers, in any case. Other text counts by its value, so "0"
        // is false and "-1" true; an empty text is a mismatch, although an empty variant is false.
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        double d = 0;
        if (!NumberOfText(s, d))
            Mismatch(*this, "boolean");
        return d != 0;
    }
    default:
        Mismatch(*this, "boolean");
    }
}

TAutoRef TAutoVariant::ToObject() const
{
    // An empty variant is refused, but a held null reference passes; ArgObject reports that one as
    // a missing argument.
    if (FValue.index() != 5)
        Mismatch(*this, "object");
    return std::get<TAutoRef>(FValue);
}

TAutoVariant TAutoVariant::As(TAutoType type) const
{
    switch (type) {
    case TAutoType::Long:
        return ToLong();
    case TAutoType::Double:
        return ToDouble();
    case TAutoType::Text:
        return ToText();
    case TAutoType::Bool:
        return ToBool();
    case TAutoType::Object:
        return ToObject();
    case TAutoType::None:
        // A parameter type of None drops the value and yields an empty variant.
        break;
    }
    return {};
}

// Mismatch calls this to build its message, so ToText is used only for kinds it converts without a
// mismatch; otherwise the two would call each other without end.
QString TAutoVariant::Describe() const
{
    switch (FValue.index()) {
    case 0:
        return QStringLiteral("empty");
    case 1:
        return QStringLiteral("boolean ") + ToText();
    case 2:
        return QStringLiteral("long ") + ToText();
    case 3:
        return QStringLiteral("double ") + ToText();
    case 4:
        // Cut to 40 characters so that a long text does not swamp the error message.
        return QStringLiteral("text \"%1\"").arg(std::get<QString>(FValue).left(40));
    default: {
        const TAutoRef &o = std::get<TAutoRef>(FValue);
        return o ? QStringLiteral("object ") + QLatin1String(o->Interface().Name) : QStringLiteral("nothing");
    }
    }
}
