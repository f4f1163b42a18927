#pragma once
// Whether a number in a written file is the shortest text that reads back
// to its value: it reads whole as a double, and it has no more significant
// digits than the shortest round trip std::to_chars gives for that double.

#include <QString>

#include <gtest/gtest.h>

#include <charconv>
#include <string>

// The significant digits of a number's text: its mantissa's digits without
// leading zeros, nor trailing zeros after the point.
inline int SignificantDigits(std::string text)
{
    if (const auto e = text.find_first_of("eE"); e != std::string::npos)
        text.resize(e);
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    if (text.find('.') != std::string::npos)
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? 0 : int(digits.size() - first);
}

inline ::testing::AssertionResult ShortestText(const QString &number)
{
    const std::string text = number.trimmed().toStdString();
    double value = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    if (read.ec != std::errc() || read.ptr != text.data() + text.size())
        return ::testing::AssertionFailure() << "\"" << text << "\" is no number";
    char buf[64];
    const std::string shortest(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
    if (SignificantDigits(text) > SignificantDigits(shortest))
        return ::testing::AssertionFailure() << "\"" << text << "\" where \"" << shortest << "\" reads back";
    return ::testing::AssertionSuccess();
}
