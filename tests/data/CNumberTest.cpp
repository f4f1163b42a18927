#include <gtest/gtest.h>

#include "data/CNumber.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The number to `decimals` places from its exact decimal expansion, halves
// away from zero: what a data file's fixed-point columns must hold.
std::string ExactFixed(double x, int decimals)
{
    if (x == 0 || std::isnan(x))
        x = std::abs(x);
    static char buf[1600];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 1100);
    std::string t(buf, r.ptr);
    const std::size_t point = t.find('.');
    const bool up = t[point + 1 + std::size_t(decimals)] >= '5';
    t.resize(point + 1 + std::size_t(decimals));
    if (decimals == 0)
        t.pop_back();
    if (up) {
        std::size_t i = t.size();
        bool carry = true;
        while (carry && i > 0) {
            char &c = t[--i];
            if (c == '.' || c == '-')
                continue;
            carry = c == '9';
            c = carry ? '0' : char(c + 1);
        }
        if (carry)
            t.insert(t[0] == '-' ? 1 : 0, 1, '1');
    }
    return t;
}

} // namespace

TEST(CNumber, FixedTextIsTheExactExpansionRoundedHalfAway)
{
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.0625, 1e-12, -1e-12,
                                  999999.9999999995, 0.1, 0.3, 123456.789, 9.9999999995, 1e14, 9.99e14, 1e15};
    std::mt19937_64 rng(18);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(unit(rng));
        values.push_back(std::ldexp(unit(rng), int(rng() % 80) - 40));
        // True halves at some number of places, and their neighbours.
        const double half = (double(rng() % 2000001) + 0.5) / std::pow(10.0, int(rng() % 7));
        for (double x : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)})
            values.push_back(x);
    }
    int wrong = 0;
    for (double x : values)
        for (int decimals : {0, 1, 3, 6, 9, 12}) {
            std::string got;
            AppendFixed(got, x, decimals);
            const std::string want = ExactFixed(x, decimals);
            if (got != want && ++wrong < 10)
                ADD_FAILURE() << got << " for " << want << " (" << decimals << " places)";
        }
    EXPECT_EQ(wrong, 0);

    std::string special;
    AppendFixed(special, std::nan(""), 3);
    special += ' ';
    AppendFixed(special, -HUGE_VAL, 3);
    EXPECT_EQ(special, "nan -inf");
}
