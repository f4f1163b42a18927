/*
 * Splits numbers out of source text, converts them, and maps byte positions to character
 * positions. ScanNumber only marks off the text and reports bad syntax through the returned kind;
 * its item can then go to ConvertInt or ConvertFloat, which throw EConvertError instead. No state
 * is kept between calls.
 */
#include "analysis/SourceScan.h"

#include "numeric/Errors.h"

#include <algorithm>
#include <charconv>

std::string UpperAscii(std::string s)
{
    // Bytes outside a to z pass unchanged, so UTF-8 sequences survive.
    for (char &c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

int CharacterPosition(const std::string &utf8, int bytePosition)
{
    int characters = 1;
    // Only bytes before the position are counted: for "Ω=" and byte 3, two bytes make one
    // character, giving 2. Positions past the end add one per byte.
    const std::size_t end = std::min<std::size_t>(bytePosition > 1 ? std::size_t(bytePosition - 1) : 0, utf8.size());
    for (std::size_t k = 0; k < end; ++k)
        // Continuation bytes (10xxxxxx) belong to the character before them.
        if ((static_cast<unsigned char>(utf8[k]) & 0xC0) != 0x80)
            ++characters;
    return characters + static_cast<int>(bytePosition > 1 ? std::size_t(bytePosition - 1) - end : 0);
}

TNumberToken ScanNumber(const std::string &text, std::size_t at, std::size_t &next, std::string &item)
{
    // The '\0' at the end of the text matches no test below, so none needs its own bounds check.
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
        // Takes the sign or first digit; "1E+" therefore passes as real, and ConvertFloat rejects
        // it.
        ++at;
        digits();
        kind = TNumberToken::real;
    }
    // Cut before the "i" is consumed: "2.5i" gives item "2.5" with next after the "i".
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
    // Requiring ptr at the end refuses trailing characters, as in "12x".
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
