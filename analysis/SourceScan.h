#pragma once
// Character classes and the number token shared by the lexers of the
// equation language and the script language: ASCII letters and digits only,
// and numbers written digits[.digits][(E|e)[sign]digits][i], without a sign.

#include <cstdint>
#include <string>

inline bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string UpperAscii(std::string s);

// The 1-based character position in UTF-8 text of a 1-based byte position
// (as the lexers count them): a character of several bytes, an Ω or a °,
// counts once.
int CharacterPosition(const std::string &utf8, int bytePosition);

enum class TNumberToken { integer, real, imaginary, malformed };

// Scans the number that begins at the 0-based position at of text (a
// digit). next becomes the position after it, item its text without the
// trailing "i" of an imaginary literal. A point not followed by a digit, or
// an exponent letter not followed by a sign or a digit, is malformed, with
// next after the point or the exponent letter.
TNumberToken ScanNumber(const std::string &text, std::size_t at, std::size_t &next, std::string &item);

// The decimal integer or the real number of a scanned token (a point as the
// decimal separator); EConvertError for text out of range or not a number.
std::int32_t ConvertInt(const std::string &text);
double ConvertFloat(const std::string &text);
