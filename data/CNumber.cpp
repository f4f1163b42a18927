#include "data/CNumber.h"

#include <charconv>
#include <cmath>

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

} // namespace

bool TryStrToFloatC(QStringView s, double &value)
{
    char buf[128];
    qsizetype len = 0;
    if (s.isEmpty() || !ToAscii(s, buf, sizeof buf, len))
        return false;
    const char *first = buf;
    const char *last = buf + len;
    if (*first == '+') {
        ++first;
        if (first != last && (*first == '-' || *first == '+'))
            return false;
    }
    // from_chars reads "inf" and "nan"; a data file means neither.
    for (const char *p = first; p != last; ++p)
        if (*p == 'i' || *p == 'I' || *p == 'n' || *p == 'N')
            return false;
    double v = 0;
    const auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is no usable value.
        if (std::abs(v) < 1)
            v = 0;
        else
            return false;
    } else if (r.ec != std::errc()) {
        return false;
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

QString FloatToStrC(double x)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    return QString::fromLatin1(buf, r.ptr - buf);
}
