#include "data/CNumber.h"

#include "numeric/FreqUnits.h"
#include "numeric/QuickDecimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// Copies a Latin-1 item into a small buffer; false when it is too long or
// holds a character no number can contain.
bool ToAscii(QStringView s, char *buf, qsizetype cap, qsizetype &len)
{
    if (s.size() >= cap)
        return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c > 0x7f)
            return false;
        buf[i] = static_cast<char>(c);
    }
    len = s.size();
    return true;
}

// Whether x lies exactly halfway between two texts of `decimals` decimals: a
// double is an odd multiple of 2^-k, whose decimal fraction has exactly k
// digits, the last a 5.
bool IsHalfway(double x, int decimals)
{
    if (x == 0 || !std::isfinite(x))
        return false;
    int e = 0;
    auto mant = static_cast<std::uint64_t>(std::ldexp(std::frexp(std::abs(x), &e), 53));
    int exp2 = e - 53;
    while ((mant & 1) == 0) {
        mant >>= 1;
        ++exp2;
    }
    return -exp2 == decimals + 1;
}

// Whether a number too far from 1 for a double lies below it (its first
// digit stands after the point by the exponent) rather than above it.
bool IsUnderflow(const char *first, const char *last)
{
    if (first != last && (*first == '-' || *first == '+'))
        ++first;
    long long place = 0; // decimal place of the first digit that is not zero
    bool seen = false;
    bool point = false;
    const char *p = first;
    for (; p != last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            point = true;
        } else if (!seen && *p == '0') {
            if (point)
                --place;
        } else if (!seen) {
            seen = true;
            if (!point)
                place = 1;
        } else if (!point) {
            ++place;
        }
    }
    long long exponent = 0;
    if (p != last) {
        ++p;
        const bool minus = p != last && *p == '-';
        if (p != last && (*p == '-' || *p == '+'))
            ++p;
        for (; p != last && *p >= '0' && *p <= '9' && exponent < 1'000'000; ++p)
            exponent = exponent * 10 + (*p - '0');
        if (minus)
            exponent = -exponent;
    }
    return place + exponent <= 0;
}

} // namespace

bool TryStrToFloatC(QStringView s, double &value)
{
    char buf[128];
    qsizetype len = 0;
    if (!ToAscii(s, buf, sizeof buf, len))
        return false;
    return TryStrToFloatC(std::string_view(buf, std::size_t(len)), value);
}

bool TryStrToFloatC(std::string_view s, double &value)
{
    // Longer than any number is written, as the buffer of the text version.
    if (s.empty() || s.size() >= 128)
        return false;
    const char *first = s.data();
    const char *last = first + s.size();
    if (*first == '+') {
        ++first;
        if (first != last && (*first == '-' || *first == '+'))
            return false;
    }
    double v = 0;
    const auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is no usable value. from_chars
        // leaves the value alone in both cases, so the text tells them apart.
        if (!IsUnderflow(first, r.ptr))
            return false;
        v = 0;
    } else if (r.ec != std::errc() || !std::isfinite(v)) {
        return false; // from_chars reads "inf" and "nan"; a data file means neither
    }
    if (r.ptr != last)
        return false;
    value = v;
    return true;
}

bool TryStrToIntC(QStringView s, int &value)
{
    char buf[32];
    qsizetype len = 0;
    if (s.isEmpty() || !ToAscii(s, buf, sizeof buf, len))
        return false;
    const char *first = buf;
    const char *last = buf + len;
    if (*first == '+' && len > 1 && first[1] != '-')
        ++first;
    int v = 0;
    const auto r = std::from_chars(first, last, v, 10);
    if (r.ec != std::errc() || r.ptr != last)
        return false;
    value = v;
    return true;
}

namespace {

// The text of `digits` (significant, no trailing zero) times 10^exponent
// without an exponent: the point moved, zeros filled in.
void AppendPlain(std::string &out, bool minus, std::string_view digits, int exponent)
{
    if (minus)
        out += '-';
    const int n = static_cast<int>(digits.size());
    if (exponent < 0) {
        out += "0.";
        out.append(std::size_t(-exponent - 1), '0');
        out += digits;
    } else if (n <= exponent + 1) {
        out += digits;
        out.append(std::size_t(exponent + 1 - n), '0');
    } else {
        out += digits.substr(0, std::size_t(exponent + 1));
        out += '.';
        out += digits.substr(std::size_t(exponent + 1));
    }
}

// A number of a scientific text ("-2.180e+08"), laid out as the files write
// it: without an exponent from 1e-5 up to 1e16 ("218000000", "0.0001"),
// which reads as plainly as it was typed, else with one ("1.5e-07").
void AppendLaidOut(std::string &out, std::string_view scientific)
{
    const std::size_t e = scientific.find('e');
    int exponent = 0;
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+' ? 1 : 0),
                    scientific.data() + scientific.size(), exponent);
    const bool minus = scientific.front() == '-';
    char digits[32];
    std::size_t n = 0;
    for (char c : scientific.substr(minus ? 1 : 0, e - (minus ? 1 : 0)))
        if (c != '.' && n < sizeof digits)
            digits[n++] = c;
    while (n > 1 && digits[n - 1] == '0')
        --n;
    if (exponent >= -5 && exponent <= 15) {
        AppendPlain(out, minus, std::string_view(digits, n), exponent);
        return;
    }
    AppendPlain(out, minus, std::string_view(digits, n), 0);
    char tail[8];
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    const int a = exponent < 0 ? -exponent : exponent;
    if (a < 10)
        out += '0';
    out.append(tail, std::to_chars(tail, tail + sizeof tail, a).ptr);
}

} // namespace

QString FloatToStrC(double x)
{
    std::string out;
    AppendFloatC(out, x);
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

void AppendFloatC(std::string &out, double x)
{
    char buf[64];
    if (x == 0) {
        out += '0';
        return;
    }
    if (!std::isfinite(x)) {
        out += std::isnan(x) ? "NAN" : x > 0 ? "INF" : "-INF"; // as the program's files always wrote them
        return;
    }
    // The shortest digits that read back to x, as a scientific text.
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    AppendLaidOut(out, std::string_view(buf, std::size_t(r.ptr - buf)));
}

QString TableFloatToStrC(double x)
{
    if (x == 0 || !std::isfinite(x))
        return FloatToStrC(x);
    // The value or a double next to it: a unit in its last place either side.
    const double reach = std::nextafter(std::fabs(x), HUGE_VAL) - std::fabs(x);
    char buf[64];
    for (int precision = 0; precision < 17; ++precision) {
        const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, precision);
        double t = 0;
        if (std::from_chars(buf, r.ptr, t).ec != std::errc() || !(std::fabs(t - x) <= reach))
            continue;
        std::string out;
        AppendLaidOut(out, std::string_view(buf, std::size_t(r.ptr - buf)));
        return QString::fromLatin1(out.data(), qsizetype(out.size()));
    }
    return FloatToStrC(x);
}

void AppendScaledC(std::string &out, double x, double held, double written)
{
    if (x == 0 || !std::isfinite(x) || !(held > 0) || !(written > 0)) {
        AppendFloatC(out, x);
        return;
    }
    // Read back as the readers read a frequency: text, then its unit.
    const auto readBack = [&](double t) { return ScaleFrequency(t, written, held); };
    const double v = ScaleFrequency(x, held, written);
    char buf[64];
    for (int precision = 0; precision < 17; ++precision) {
        // d.ddde±x with precision + 1 significant digits.
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision);
        double t = 0;
        if (std::from_chars(buf, r.ptr, t).ec != std::errc() || readBack(t) != x)
            continue;
        AppendLaidOut(out, std::string_view(buf, std::size_t(r.ptr - buf)));
        return;
    }
    AppendFloatC(out, v);
}

QString ScaledToStrC(double x, double held, double written)
{
    std::string out;
    AppendScaledC(out, x, held, written);
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

void AppendFixed(std::string &out, double x, int decimals)
{
    if (x == 0 || std::isnan(x))
        x = std::abs(x); // no minus on zero or NaN
    // Data files write millions of these: the digits of the common case come
    // from one product, as the exact conversion would give them.
    std::int64_t m = 0;
    if (long double y = 0;
        decimals >= 0 && ScaleByPowerOfTen(std::fabs(x), decimals, y) && RoundSettled(y, m)) {
        char digits[32];
        int count = 0;
        for (; m > 0 || count <= decimals; m /= 10)
            digits[count++] = char('0' + m % 10); // at least one digit before the point
        if (x < 0)
            out += '-';
        for (int k = count; k-- > 0;) {
            out += digits[k];
            if (k == decimals && k > 0)
                out += '.';
        }
        return;
    }
    char buf[400];
    const bool halfway = IsHalfway(x, decimals);
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals + (halfway ? 1 : 0));
    if (res.ec != std::errc()) {
        out += QString::number(x, 'f', decimals).toStdString(); // a text longer than any data file holds
        return;
    }
    const std::size_t start = out.size();
    out.append(buf, res.ptr);
    if (!halfway)
        return;
    // The exact text ends in the 5 that makes it a half: drop it (and the
    // point with no decimal left) and round the rest away from zero.
    out.pop_back();
    if (decimals == 0)
        out.pop_back();
    std::size_t i = out.size();
    while (i > start) {
        char &c = out[--i];
        if (c == '.')
            continue;
        if (c == '-')
            break;
        if (c != '9') {
            ++c;
            return;
        }
        c = '0';
    }
    out.insert(out[start] == '-' ? start + 1 : start, 1, '1');
}
