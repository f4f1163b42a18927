#include "analysis/SourceScan.h"

#include "numeric/Errors.h"

#include <charconv>

std::string UpperAscii(std::string s)
{
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

TNumberToken ScanNumber(const std::string &text, std::size_t at, std::size_t &next, std::string &item)
{
    const auto peek = [&]() { return at < text.size() ? text[at] : '\0'; };
    const auto digits = [&]() {
        while (IsAsciiDigit(peek()))
            ++at;
    };
    const std::size_t first = at;
    TNumberToken kind = TNumberToken::integer;
    digits();
    if (peek() == '.') {
        ++at;
        if (!IsAsciiDigit(peek())) {
            next = at;
            item = text.substr(first, at - first);
            return TNumberToken::malformed;
        }
        digits();
        kind = TNumberToken::real;
    }
    if (peek() == 'E' || peek() == 'e') {
        ++at;
        if (peek() != '+' && peek() != '-' && !IsAsciiDigit(peek())) {
            next = at;
            item = text.substr(first, at - first);
            return TNumberToken::malformed;
        }
        ++at;
        digits();
        kind = TNumberToken::real;
    }
    item = text.substr(first, at - first);
    if (peek() == 'i') {
        ++at;
        kind = TNumberToken::imaginary;
    }
    next = at;
    return kind;
}

std::int32_t ConvertInt(const std::string &text)
{
    std::int32_t v = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || text.empty())
        throw EConvertError("'" + text + "' is not a valid integer value");
    return v;
}

double ConvertFloat(const std::string &text)
{
    double v = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || text.empty())
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return v;
}
