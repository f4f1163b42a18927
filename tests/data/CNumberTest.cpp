#include <gtest/gtest.h>

#include "data/CNumber.h"
#include "numeric/FreqUnits.h"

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

// A frequency written in another unit than it is held in is the shortest
// decimal that the readers' conversion (its text brought from the written
// unit to the held one) takes back to the same value: the digits a user
// typed or a file held, never the noise of a product by 1e-9, and two
// neighbouring frequencies never one.
TEST(CNumber, ScaledTextReadsBackToTheValueItWasHeldAs)
{
    struct Case {
        double x, held, written;
        const char *text;
    };
    const Case cases[] = {
        {218e6, 1, 1e9, "0.218"},          // hertz in GHz: not 0.21800000000000003
        {1.000002e9, 1, 1e9, "1.000002"},  // 2 kHz above 1 GHz stays apart from it
        {1e9, 1, 1e9, "1"},
        {50e3, 1, 1e6, "0.05"},
        {1e6, 1, 1, "1000000"},            // no exponent where a plain number is short
        {0.218, 1e9, 1e6, "218"},          // a chart's GHz written in MHz
        {1.5, 1e6, 1e9, "0.0015"},         // and MHz in GHz
        {3e-9, 1, 1e-12, "3000"},
        {-0.25, 1, 1, "-0.25"},
        {0, 1, 1e9, "0"},
        {1e25, 1, 1, "1e+25"},
        {1.25e-12, 1, 1, "1.25e-12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScaledToStrC(c.x, c.held, c.written).toStdString(), c.text);
    }

    // Every point of fine sweeps around 1 GHz, held in hertz or in GHz and
    // written in each unit: each reads back exactly and no two texts meet.
    for (double step : {1.0, 2e3, 12.5e3, 0.1e6}) {
        for (double held : {1.0, 1e9}) {
            for (double written : {1.0, 1e3, 1e6, 1e9, 1e12}) {
                std::vector<std::string> texts;
                for (int k = 0; k < 2000; ++k) {
                    const double hz = 1e9 + k * step;
                    const double x = hz / held;
                    std::string t;
                    AppendScaledC(t, x, held, written);
                    double back = 0;
                    ASSERT_EQ(std::from_chars(t.data(), t.data() + t.size(), back).ec, std::errc()) << t;
                    if (ScaleFrequency(back, written, held) != x)
                        ADD_FAILURE() << t << " for " << x << " held in " << held << ", written in " << written;
                    texts.push_back(t);
                }
                for (std::size_t k = 1; k < texts.size(); ++k)
                    EXPECT_NE(texts[k], texts[k - 1]);
            }
        }
    }
    // A sweep whose frequencies need all 17 digits: each stays apart, at
    // most a unit of the last place from its value.
    std::string last;
    for (int k = 0; k < 2000; ++k) {
        const double hz = 1e9 + k * (1e6 / 3);
        const QString t = ScaledToStrC(hz, 1, 1e3);
        EXPECT_NEAR(ScaleFrequency(t.toDouble(), 1e3, 1), hz, hz * 2.3e-16);
        EXPECT_NE(t.toStdString(), last);
        last = t.toStdString();
    }
}
