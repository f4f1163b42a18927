#include "numeric/Vorntypes.h"

#include "numeric/Errors.h"
#include "numeric/FreqUnits.h"
#include "numeric/QuickDecimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

const TFormatSettings DotFormatSettings{'.'};

namespace {

TFormatSettings userFormat{'.'};

// The engineering suffixes for steps of 1000 from 1e-15 (index 0) to 1e12.
constexpr int kLowestStep = -5;
constexpr int kHighestStep = 4;

int stepIndex(int k)
{
    return k - kLowestStep;
}

// Scales |x| into [1, 1000) and counts the steps of 1000; x must be finite
// and non-zero.
int engineeringStep(double &x)
{
    int k = 0;
    while (x >= 1000) {
        x /= 1000;
        ++k;
    }
    while (x < 1) {
        x *= 1000;
        --k;
    }
    return k;
}

// Shared by the component-value texts: sign and non-finite values are kept
// apart so that the scaling only ever sees a positive finite magnitude.
std::string componentText(double x, const std::array<const char *, 10> &suffixes)
{
    if (x == 0 || std::isnan(x))
        return "0";
    if (std::isinf(x))
        return FloatToStr(x);
    const bool negative = x < 0;
    double m = std::fabs(x);
    const int k = engineeringStep(m);
    std::string text = FloatToStr(negative ? -m : m);
    if (k >= kLowestStep && k <= kHighestStep)
        text += suffixes[static_cast<std::size_t>(stepIndex(k))];
    return text;
}

} // namespace

const TFormatSettings &UserFormatSettings()
{
    return userFormat;
}

void SetUserFormatSettings(const TFormatSettings &fs)
{
    userFormat = fs;
}

void TVmarker::Assign(const TVmarker &Asource)
{
    Value = Asource.Value;
    Width = Asource.Width;
    color = Asource.color;
    ReadoutType = Asource.ReadoutType;
    EnableReadouts = Asource.EnableReadouts;
}

void TXYlimit::Addpoint(double x, double y, double z)
{
    values.push_back(TXYZpoint{x, y, z});
}

void TXYlimit::Assign(const TXYlimit &Asource)
{
    name = Asource.name;
    Gtype = Asource.Gtype;
    enabled = Asource.enabled;
    values = Asource.values;
    Hash = Asource.Hash;
}

std::unique_ptr<TXYlimit> TXYlimit::Clone() const
{
    auto c = std::make_unique<TXYlimit>();
    c->name = name;
    c->Gtype = Gtype;
    c->enabled = enabled;
    c->values = values;
    return c;
}

Tfpoint Fpoint(double x, double y)
{
    return Tfpoint{x, y};
}

TXYZpoint XYZpoint(double x, double y, double z)
{
    return TXYZpoint{x, y, z};
}

namespace {

// The 15 significant digits of a > 0, correctly rounded, as m in
// [1e14, 1e15) with e the power of ten of the first; false where one
// long-double product cannot decide them, and to_chars decides.
bool QuickDigits15(double a, std::int64_t &m, int &e)
{
    int binary = 0;
    std::frexp(a, &binary);
    e = int(std::floor((binary - 1) * 0.30102999566398120)); // log10(a), or one less
    long double y = 0;
    for (int round = 0; round < 2; ++round) {
        if (!ScaleByPowerOfTen(a, 14 - e, y))
            return false;
        if (y < 1e15L)
            break;
        ++e;
    }
    if (y < 1e14L - 1 || !RoundSettled(y, m))
        return false;
    if (m == 1'000'000'000'000'000) {
        m = 100'000'000'000'000;
        ++e;
    }
    return m >= 100'000'000'000'000;
}

// The same from the exact decimal conversion.
void ExactDigits15(double a, std::int64_t &m, int &e)
{
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    m = 0;
    const char *p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.')
            m = m * 10 + (*p - '0');
    ++p;
    if (p < res.ptr && *p == '+')
        ++p;
    std::from_chars(p, res.ptr, e);
}

} // namespace

void AppendFloatGeneral(std::string &out, double x, const TFormatSettings &fs)
{
    if (std::isnan(x)) {
        out += "NAN";
        return;
    }
    if (std::isinf(x)) {
        out += x > 0 ? "INF" : "-INF";
        return;
    }
    if (x == 0) {
        out += '0';
        return;
    }
    // Rounded to 15 significant digits: d.dddddddddddddde±XX.
    std::int64_t m = 0;
    int exponent = 0;
    if (!QuickDigits15(std::fabs(x), m, exponent))
        ExactDigits15(std::fabs(x), m, exponent);
    // The top of the double range rounds up past the largest double, a text
    // no reader takes back: such numbers are written rounded toward zero.
    constexpr std::int64_t largest15 = 179'769'313'486'231; // 1.79769313486231E308
    if (exponent == 308 && m > largest15)
        m = largest15;
    char digits[16];
    std::size_t count = 15;
    for (std::size_t k = count; k-- > 0; m /= 10)
        digits[k] = char('0' + m % 10);
    while (count > 1 && digits[count - 1] == '0')
        --count;

    // Composed in place, then appended at once: a project writes millions.
    char text[48];
    char *t = text;
    if (x < 0)
        *t++ = '-';
    const int n = exponent + 1; // x = 0.d1d2... * 10^n
    if (n > 15 || n < -3) {
        *t++ = digits[0];
        if (count > 1) {
            *t++ = fs.DecimalSeparator;
            t = std::copy(digits + 1, digits + count, t);
        }
        *t++ = 'E';
        t = std::to_chars(t, text + sizeof text, exponent).ptr;
    } else if (n <= 0) {
        *t++ = '0';
        *t++ = fs.DecimalSeparator;
        t = std::fill_n(t, -n, '0');
        t = std::copy(digits, digits + count, t);
    } else {
        const auto whole = static_cast<std::size_t>(n);
        if (count <= whole) {
            t = std::copy(digits, digits + count, t);
            t = std::fill_n(t, whole - count, '0');
        } else {
            t = std::copy(digits, digits + whole, t);
            *t++ = fs.DecimalSeparator;
            t = std::copy(digits + whole, digits + count, t);
        }
    }
    out.append(text, t);
}

std::string FloatToStrGeneral(double x, const TFormatSettings &fs)
{
    std::string out;
    AppendFloatGeneral(out, x, fs);
    return out;
}

std::string FloatToStr(double x)
{
    return FloatToStrGeneral(x, userFormat);
}

std::string FloatToStrDot(double x)
{
    return FloatToStrGeneral(x, DotFormatSettings);
}

void AppendFloatDot(std::string &out, double x)
{
    AppendFloatGeneral(out, x, DotFormatSettings);
}

namespace {

// from_chars leaves a value it cannot represent untouched; give what the
// hardware would: an infinity for too large a magnitude, a zero for too small.
// The text is a valid number with "." as separator.
double outOfRangeValue(const char *first, const char *last)
{
    const bool negative = *first == '-';
    if (negative)
        ++first;
    long long decade = 0; // power of ten of the leading significant digit
    bool seenPoint = false;
    bool seenDigit = false;
    long long leadingZeros = 0;
    long long wholeDigits = 0;
    const char *p = first;
    for (; p != last && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            seenPoint = true;
        } else if (!seenPoint) {
            if (seenDigit || *p != '0') {
                seenDigit = true;
                ++wholeDigits;
            }
        } else if (!seenDigit) {
            if (*p == '0')
                ++leadingZeros;
            else
                seenDigit = true;
        }
    }
    decade = wholeDigits > 0 ? wholeDigits - 1 : -(leadingZeros + 1);
    if (p != last) {
        long long exponent = 0;
        const char *e = p + 1;
        if (e != last && *e == '+')
            ++e;
        // Any exponent beyond 2^40 decides alone; held there, the sum cannot overflow.
        constexpr long long bound = 1LL << 40;
        if (std::from_chars(e, last, exponent).ec == std::errc::result_out_of_range)
            exponent = *e == '-' ? -bound : bound;
        decade += std::clamp(exponent, -bound, bound);
    }
    const double magnitude = decade > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

} // namespace

double StrToFloatFmt(const std::string &text, const TFormatSettings &fs)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    std::string s = text.substr(b, e - b);
    if (fs.DecimalSeparator != '.') {
        // A point is no separator in this format; only the format's own is.
        if (s.find('.') != std::string::npos)
            s.clear();
        for (char &c : s)
            if (c == fs.DecimalSeparator)
                c = '.';
    }
    std::size_t start = 0;
    if (!s.empty() && s[0] == '+' && (s.size() < 2 || s[1] != '-'))
        start = 1;
    double value = 0;
    const char *first = s.data() + start;
    const char *last = s.data() + s.size();
    const auto res = std::from_chars(first, last, value);
    if (first == last || res.ec == std::errc::invalid_argument || res.ptr != last)
        throw EConvertError("'" + text + "' is not a valid floating point value");
    if (res.ec == std::errc::result_out_of_range)
        return outOfRangeValue(first, last);
    return value;
}

double StrToFloat(const std::string &text)
{
    return StrToFloatFmt(text, userFormat);
}

double StrToFloatDot(const std::string &text)
{
    return StrToFloatFmt(text, DotFormatSettings);
}

namespace {

double roundToDecimals(int n, double x)
{
    if (n < -20 || n > 20)
        throw ERangeError("Decimal count " + std::to_string(n) + " is out of range (-20 to 20)");
    const double scale = std::pow(10.0, n);
    // Beyond this the value has no fraction digits left to round.
    if (!std::isfinite(x * scale))
        return x;
    return std::nearbyint(x * scale) / scale;
}

} // namespace

std::string FloatToStrRound(int n, double x)
{
    if (std::fabs(x) >= 1)
        return FloatToStr(roundToDecimals(n, x));
    const std::string text = FloatToStr(x);
    const std::size_t ePos = text.find('E');
    if (ePos == std::string::npos)
        return FloatToStr(roundToDecimals(n, x));
    const double mantissa = StrToFloat(text.substr(0, ePos));
    return FloatToStr(roundToDecimals(n, mantissa)) + text.substr(ePos);
}

int ParseInt(const std::string &text)
{
    auto fail = [&text]() { throw ETrellinError("\"" + text + "\" is not  valid integer value."); };
    std::size_t p = 0;
    const std::size_t n = text.size();
    while (p < n && text[p] == ' ')
        ++p;
    if (p == n)
        return 0;
    bool hex = false;
    bool negative = false;
    if (text[p] == '$' || text[p] == 'x' || text[p] == 'X') {
        hex = true;
        ++p;
    } else if (text[p] == '0' && p + 1 < n && (text[p + 1] == 'x' || text[p + 1] == 'X')) {
        hex = true;
        p += 2;
    } else if (text[p] == '-') {
        negative = true;
        ++p;
    } else if (text[p] == '+') {
        ++p;
    }
    // Replies end in a line end; trailing white space is no part of the number.
    std::size_t end = n;
    while (end > p && (text[end - 1] == ' ' || text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == '\t'))
        --end;
    std::int64_t value = 0;
    for (; p < end; ++p) {
        const char c = text[p];
        if (hex) {
            if (value > 0x7FFFFFF)
                fail();
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else
                fail();
            value = value * 16 + digit;
        } else {
            // A non-digit would silently shift the value; it is refused.
            if (value > 214748364 || c < '0' || c > '9')
                fail();
            value = value * 10 + (c - '0');
            if (value > std::int64_t{2147483647} + (negative ? 1 : 0))
                fail();
        }
    }
    return static_cast<int>(negative ? -value : value);
}

std::string FreqToStr(double x)
{
    // An infinity could never be reduced below 1000; NaN has no unit either.
    if (!std::isfinite(x))
        return FloatToStr(x);
    static const std::array<const char *, 5> units{"Hz", "KHz", "MHz", "GHz", "THz"};
    std::size_t k = 0;
    while (x >= 1000) {
        x /= 1000;
        ++k;
    }
    std::string text = FloatToStr(x);
    if (k < units.size())
        text += units[k];
    return text;
}

std::string ResToStr(double x)
{
    return componentText(x, {"f\u03A9", "p\u03A9", "n\u03A9", "u\u03A9", "m\u03A9", "Ohm\u03A9", "K\u03A9",
                              "M\u03A9", "G\u03A9", "T\u03A9"});
}

std::string CapToStr(double x)
{
    return componentText(x, {"fF", "pF", "nF", "uF", "mF", "F", "KF", "MF", "GF", "TF"});
}

std::string IndToStr(double x)
{
    return componentText(x, {"fH", "pH", "nH", "uH", "mH", "H", "KH", "MH", "GH", "TH"});
}

void SIPrefix(double &x, std::string &prefix)
{
    static const std::array<const char *, 10> prefixes{"f", "p", "n", "u", "m", "", "K", "M", "G", "T"};
    prefix.clear();
    if (x == 0 || std::isnan(x))
        return;
    if (std::isinf(x)) {
        // No finite factor brings an infinity into range: leave it unscaled.
        x = 1;
        return;
    }
    double m = std::fabs(x);
    const int k = engineeringStep(m);
    // The factor is 1000^-k, computed directly so that it carries no
    // accumulated rounding from the repeated scaling.
    x = std::pow(1000.0, -k);
    if (k >= kLowestStep && k <= kHighestStep)
        prefix = prefixes[static_cast<std::size_t>(stepIndex(k))];
}

double FreqMultiplier(const std::string &unitword)
{
    const TFreqUnit *u = FindFreqUnit(unitword);
    return u ? u->Hertz : 1;
}

double LinInterp(double x1, double x2, double x, double y1, double y2)
{
    if (x2 == x1)
        return y2;
    return y1 + (y2 - y1) * (x - x1) / (x2 - x1);
}

double InterpolatePoints(const Tfpointarray &pts, double x)
{
    if (pts.empty())
        return 0;
    // "Not above" so that a NaN lands here instead of reaching for a point
    // before the first.
    if (!(x > pts[0].x))
        return pts[0].y;
    const std::size_t last = pts.size() - 1;
    std::size_t k = 0;
    while (x >= pts[k].x && k < last)
        ++k;
    if (k == last && x >= pts[k].x)
        return pts[k].y;
    return LinInterp(pts[k - 1].x, pts[k].x, x, pts[k - 1].y, pts[k].y);
}

void ResizeArray(int n, Tdoublearray &a)
{
    a.resize(static_cast<std::size_t>(n < 0 ? 0 : n), 0.0);
}

double ArrayMean(const Tdoublearray &a)
{
    if (a.empty())
        return std::numeric_limits<double>::quiet_NaN();
    return ArraySum(a) / static_cast<double>(a.size());
}

double ArraySum(const Tdoublearray &a)
{
    double s = 0;
    for (double v : a)
        s += v;
    return s;
}

double ArrayMin(const Tdoublearray &a)
{
    if (a.empty())
        return 0;
    double m = a[0];
    for (double v : a)
        if (v < m)
            m = v;
    return m;
}

double ArrayMax(const Tdoublearray &a)
{
    if (a.empty())
        return 0;
    double m = a[0];
    for (double v : a)
        if (v > m)
            m = v;
    return m;
}

void DBToPowerArray(const Tdoublearray &a, Tdoublearray &b)
{
    Tdoublearray out(a.size());
    for (std::size_t k = 0; k < a.size(); ++k)
        out[k] = std::pow(10.0, a[k] / 10);
    b = std::move(out);
}

void AppendValue(Tdoublearray &a, double x)
{
    a.push_back(x);
}

int BracketingSample(const Tdoublearray &xs, int n, double x, bool &exact)
{
    int k = 0;
    for (int j = 0; j < n; ++j)
        if (x >= xs[static_cast<std::size_t>(j)])
            k = j;
    exact = x == xs[static_cast<std::size_t>(k)];
    if (!exact && k == n - 1)
        k = n - 2;
    return k;
}

double InterpolateSegment(const Tdoublearray &xs, const Tdoublearray &ys, int k, double x)
{
    const auto i = static_cast<std::size_t>(k);
    return ((xs[i + 1] - x) * ys[i] + (x - xs[i]) * ys[i + 1]) / (xs[i + 1] - xs[i]);
}

double InterpolateArray(const Tdoublearray &xs, const Tdoublearray &ys, double x)
{
    const int n = static_cast<int>(xs.size());
    if (n == 0)
        return 0;
    if (n == 1)
        return ys[0];
    bool exact = false;
    const int k = BracketingSample(xs, n, x, exact);
    if (exact)
        return ys[static_cast<std::size_t>(k)];
    return InterpolateSegment(xs, ys, k, x);
}
