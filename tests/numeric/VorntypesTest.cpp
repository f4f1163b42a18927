/*
 * Pins down the conversions between numbers and text, and the interpolation, array and record
 * helpers beside them. Several tests run a table of cases through one function, with SCOPED_TRACE
 * naming the row that failed. Writing and reading are tied together: the text of FloatToStrDot is
 * held against the standard library's digits and must read back through StrToFloatDot. The Dot
 * functions ignore the user's decimal separator, while FloatToStr and StrToFloat follow the
 * settings given to SetUserFormatSettings, so a test that changes them has to put them back.
 * Malformed text raises an exception, but a number beyond the range of a double becomes infinity
 * or 0.
 */
#include <gtest/gtest.h>

#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Keeps the settings found at its creation and puts them back when the scope ends, also when a
// failed assertion or an exception leaves the test early. It must therefore be created before the
// settings are changed.
struct UserFormatGuard {
    TFormatSettings saved = UserFormatSettings();
    ~UserFormatGuard() { SetUserFormatSettings(saved); }
};

} // namespace

TEST(Vorntypes, GeneralNumberText)
{
    struct Case {
        double x;
        const char *text;
    };
    // The rows mark where the layout changes: plain digits up to 15 places before the point, an
    // exponent from 1E15 on, and on the small side 0.0001 still plain but 1E-5 not. Fifteen digits
    // also hide binary noise, so 0.1 + 0.2, which is slightly above 0.3, reads 0.3. Negative zero
    // loses its sign.
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {1e14, "100000000000000"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1.5e300, "1.5E300"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-1.25e-7, "-1.25E-7"},
        {1234.5, "1234.5"},
        {0.1 + 0.2, "0.3"},
        {9.9999999999999999e14, "1E15"},
        {kInf, "INF"},
        {-kInf, "-INF"},
        {kNaN, "NAN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStrDot(c.x), c.text);
    }
}

// The general text holds the 15 significant digits of the exact binary
// value, rounded to nearest (ties to even), as the standard library's exact
// conversion gives them: near halves, at powers of ten, at the ends of the
// range and for random values of every size.
TEST(Vorntypes, GeneralNumberTextRoundsExactly)
{
    const auto exact = [](double x) {
        char buf[40];
        // One digit before the point and 14 after it make the 15 significant digits. Reading them
        // back gives a double, so the comparison does not depend on how the text is laid out.
        const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
        double v = 0;
        std::from_chars(buf, r.ptr, v);
        return v;
    };
    const auto written = [](double x) {
        const std::string t = FloatToStrDot(x);
        double v = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        // The whole text must be consumed. A stray character at the end would otherwise go
        // unnoticed, because from_chars stops there and still reports the number before it.
        EXPECT_EQ(r.ptr, t.data() + t.size()) << t;
        return v;
    };
    std::vector<double> values = {1000000000000005.0, 1000000000000015.0, 999999999999999.5, 99999999999999.95,
                                  123456789012345.5,  2.5e-5,             1e-300,            1e300,
                                  5e-324,             2.2250738585072014e-308, 1.7976931348623157e308};
    for (int k = -40; k <= 40; ++k) {
        // Around a power of ten the number of digits before the point changes, so the neighbour
        // just below may have to round up into the next decade.
        const double p = std::pow(10.0, k);
        for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, kInf)})
            values.push_back(x);
        // Halves of the 15th digit and their neighbours.
        for (int j = 0; j < 20; ++j) {
            // Fifteen digits end at the units of 1e14 + 7919 * j, so the added 0.5 lies halfway
            // between two texts. With k = 14 and j = 0 this is exactly 100000000000000.5, a tie
            // that goes to the even 100000000000000. For other k the scaling rounds, which leaves
            // values at or very near a half.
            const double half = (1e14 + 7919.0 * j + 0.5) * std::pow(10.0, k - 14);
            for (double x : {half, std::nextafter(half, 0.0), std::nextafter(half, kInf)})
                values.push_back(x);
        }
    }
    // The fixed seed gives the generator the same sequence in each run, so a failure can be
    // repeated.
    std::mt19937_64 rng(18);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(unit(rng));
        // The power of two runs from -1000 to 999, which spreads the values over nearly the whole
        // range of sizes.
        values.push_back(std::ldexp(unit(rng), int(rng() % 2000) - 1000));
        // Random bits taken as a double reach both signs and the very small subnormal numbers too.
        // Infinities and NaN also come up this way and are left out, since they have no digits to
        // compare.
        std::uint64_t bits = rng();
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any))
            values.push_back(any);
    }
    // The counter goes up only for a value that differs, as the last condition tested. The first
    // nine are reported one by one; later ones are just counted, so that a broken conversion does
    // not flood the output.
    int wrong = 0;
    for (double x : values)
        if (x != 0 && std::fabs(x) < 1.797693134862315e308 && written(x) != exact(x) && ++wrong < 10)
            ADD_FAILURE() << FloatToStrDot(x) << " for " << x;
    EXPECT_EQ(wrong, 0);

    // Past the last 15-digit number below the largest double the correctly
    // rounded text would read back as an overflow: it is rounded toward zero.
    for (double x : {1.7976931348623157e308, 1.797693134862315e308, std::nextafter(1.797693134862315e308, 0.0)}) {
        // The largest double, 1.7976931348623157E308, would round to 1.79769313486232E308, which
        // is larger than itself and reads back as infinity. Cutting the digits off instead keeps
        // the text readable as a finite number.
        EXPECT_EQ(FloatToStrDot(x), "1.79769313486231E308") << x;
        EXPECT_EQ(FloatToStrDot(-x), "-1.79769313486231E308") << x;
        EXPECT_NEAR(StrToFloatDot(FloatToStrDot(x)), x, x * 1e-14);
    }
}

TEST(Vorntypes, DotFormatIgnoresUserLocale)
{
    UserFormatGuard guard;
    // With a comma as the separator both pairs can be told apart: the Dot pair still uses the
    // point, the other pair writes and reads the comma and refuses the point.
    SetUserFormatSettings({','});
    EXPECT_EQ(FloatToStrDot(0.5), "0.5");
    EXPECT_EQ(StrToFloatDot("0.5"), 0.5);
    EXPECT_EQ(FloatToStr(0.5), "0,5");
    EXPECT_EQ(StrToFloat("0,5"), 0.5);
    EXPECT_THROW(StrToFloat("0.5"), EConvertError);
}

TEST(Vorntypes, StrToFloatDot)
{
    EXPECT_EQ(StrToFloatDot(" 1.5E3 "), 1500);
    EXPECT_EQ(StrToFloatDot("-2"), -2);
    EXPECT_EQ(StrToFloatDot("+.25"), 0.25);
    // Numbers out of range are no error here: too small gives 0, too large gives infinity with the
    // sign of the text.
    EXPECT_EQ(StrToFloatDot("1e-400"), 0);
    EXPECT_EQ(StrToFloatDot("1e400"), kInf);
    EXPECT_EQ(StrToFloatDot("-1.5e400"), -kInf);
    EXPECT_EQ(StrToFloatDot("0.001e-330"), 0);
    // Here the size comes from the count of digits alone, without an exponent.
    EXPECT_EQ(StrToFloatDot("1" + std::string(400, '0')), kInf);
    EXPECT_EQ(StrToFloatDot("0." + std::string(400, '0') + "1"), 0);
    EXPECT_EQ(StrToFloatDot("1e99999999999999999999"), kInf);
    // Exponents near the ends of a 64-bit integer are read, not overflowed.
    EXPECT_EQ(StrToFloatDot("10e9223372036854775807"), kInf);
    EXPECT_EQ(StrToFloatDot("-10e9223372036854775807"), -kInf);
    EXPECT_EQ(StrToFloatDot("0.01e-9223372036854775808"), 0);
    EXPECT_EQ(StrToFloatDot("0001366459e0000000000000000000000000000000009223372036854775807"), kInf);
    for (const char *bad : {"", "  ", "abc", "1.5x", "1,5", "--1", "+-1", "1 2"}) {
        SCOPED_TRACE(bad);
        try {
            StrToFloatDot(bad);
            // Reached only when no exception came; FAIL ends the test function at once.
            FAIL() << "no exception";
        } catch (const EConvertError &e) {
            // The message quotes the text as it was passed in, blanks included.
            EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' is not a valid floating point value");
        }
    }
    // Round trip of the general text at full precision.
    for (double x : {0.1, 1.0 / 3, -6.02214076e23, 299792458.0, 1e-300})
        EXPECT_NEAR(StrToFloatDot(FloatToStrDot(x)), x, std::fabs(x) * 1e-14);
}

TEST(Vorntypes, FloatToStrRound)
{
    EXPECT_EQ(FloatToStrRound(2, 3.14159), "3.14");
    // 0.125 and 2.5 are exact in binary, so both are true ties and go to the even digit: 0.12 and
    // 2.
    EXPECT_EQ(FloatToStrRound(2, 0.125), "0.12");
    EXPECT_EQ(FloatToStrRound(0, 2.5), "2");
    // For a number written with an exponent the places count in the mantissa; counted in plain
    // notation nothing but zeros would be left.
    EXPECT_EQ(FloatToStrRound(2, 1.23456e-5), "1.23E-5");
    // Negative places round to the left of the point, here to hundreds. The count may go up to 20;
    // 21 and -21 are refused.
    EXPECT_EQ(FloatToStrRound(-2, 1234), "1200");
    EXPECT_EQ(FloatToStrRound(20, 1e300), "1E300");
    EXPECT_THROW(FloatToStrRound(21, 1), ERangeError);
    EXPECT_THROW(FloatToStrRound(-21, 1), ERangeError);
}

TEST(Vorntypes, ParseInt)
{
    struct Case {
        const char *text;
        int value;
    };
    // Hexadecimal is marked by $, x or 0x, and blanks or line ends around the number are dropped.
    // Empty or blank text counts as 0 and does not throw. The smallest int is written as a
    // difference because 2147483648 by itself does not fit an int.
    const Case cases[] = {
        {"  42", 42},  {"-17", -17},   {"$1F", 31},         {"x1f", 31},
        {"0x1F", 31},  {"05", 5},      {"", 0},             {"   ", 0},
        {"+8", 8},     {"12\r\n", 12}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"$7FFFFFFF", 2147483647},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseInt(c.text), c.value);
    }
    // Besides wrong characters these cover values just past and far past the range of an int, and
    // a blank between sign and digit.
    for (const char *bad : {"$1G", "12a", "2147483648", "99999999999", "$FFFFFFFFF", "- 1"}) {
        SCOPED_TRACE(bad);
        try {
            ParseInt(bad);
            FAIL() << "no exception";
        } catch (const ETrellinError &e) {
            // The two blanks before "valid" belong to the message, which is compared to the
            // letter.
            EXPECT_EQ(std::string(e.what()), "\"" + std::string(bad) + "\" is not  valid integer value.");
        }
    }
}

TEST(Vorntypes, FrequencyText)
{
    struct Case {
        double x;
        const char *text;
    };
    const Case cases[] = {
        {1500, "1.5KHz"}, {999, "999Hz"}, {2.4e9, "2.4GHz"}, {1e15, "1"},  {1e12, "1THz"},
        {50e6, "50MHz"},  {0, "0Hz"},     {-1500, "-1500Hz"}, {kInf, "INF"}, {-kInf, "-INF"},
        {kNaN, "NAN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FreqToStr(c.x), c.text);
    }
    // Unit names count in any case, and an empty one means plain Hz, a factor of 1.
    EXPECT_EQ(FreqMultiplier("ghz"), 1e9);
    EXPECT_EQ(FreqMultiplier("KHz"), 1e3);
    EXPECT_EQ(FreqMultiplier("MHZ"), 1e6);
    EXPECT_EQ(FreqMultiplier("THz"), 1e12);
    EXPECT_EQ(FreqMultiplier("PHz"), 1e15);
    EXPECT_EQ(FreqMultiplier("Hz"), 1);
    EXPECT_EQ(FreqMultiplier(""), 1);
}

TEST(Vorntypes, ComponentValueText)
{
    struct Case {
        std::string got;
        const char *want;
    };
    const Case cases[] = {
        {ResToStr(50), "50Ohm\u03A9"},
        {ResToStr(0.05), "50m\u03A9"},
        {ResToStr(4700), "4.7K\u03A9"},
        {CapToStr(1e-12), "1pF"},
        {CapToStr(2.2e-6), "2.2uF"},
        {IndToStr(0), "0"},
        {IndToStr(3.3e-9), "3.3nH"},
        {CapToStr(1e-18), "1"},
        {ResToStr(1e16), "10"},
        // Negative, infinite and NaN values end and keep their sign.
        {ResToStr(-4700), "-4.7K\u03A9"},
        {CapToStr(-1e-12), "-1pF"},
        {IndToStr(kInf), "INF"},
        {ResToStr(-kInf), "-INF"},
        {CapToStr(kNaN), "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(Vorntypes, SIPrefix)
{
    struct Case {
        double x;
        double factor;
        const char *prefix;
    };
    // The number goes in as a value and comes back as the factor that brings it to the prefix:
    // 4700 returns 1e-3 and K, since 4700 * 1e-3 = 4.7. Zero returns 0 as its factor.
    const Case cases[] = {
        {2.5e-9, 1e9, "n"}, {0, 0, ""},          {4700, 1e-3, "K"}, {5, 1, ""},
        {-4700, 1e-3, "K"}, {-2.5e-9, 1e9, "n"}, {1e-18, 1e18, ""}, {kInf, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        double x = c.x;
        // Starts with text so that rows without a prefix prove it is cleared, not just left alone.
        std::string prefix = "stale";
        SIPrefix(x, prefix);
        EXPECT_DOUBLE_EQ(x, c.factor);
        EXPECT_EQ(prefix, c.prefix);
    }
    // NaN stands apart from the table because it equals nothing, itself included.
    double x = kNaN;
    std::string prefix;
    SIPrefix(x, prefix);
    EXPECT_TRUE(std::isnan(x));
    EXPECT_EQ(prefix, "");
}

TEST(Vorntypes, Interpolation)
{
    // Both x values are equal, so the slope would divide by zero; the second y comes back instead.
    EXPECT_EQ(LinInterp(1, 1, 5, 10, 20), 20);
    EXPECT_EQ(LinInterp(0, 10, 5, 10, 20), 15);
    const Tfpointarray pts{Fpoint(0, 0), Fpoint(10, 100)};
    // InterpolatePoints holds the end values outside the points, whereas InterpolateArray below
    // carries the line on: at 15 the same data give 100 here and 150 there.
    EXPECT_EQ(InterpolatePoints(pts, 15), 100);
    EXPECT_EQ(InterpolatePoints(pts, -5), 0);
    EXPECT_EQ(InterpolatePoints(pts, 2.5), 25);
    const Tfpointarray three{Fpoint(0, 0), Fpoint(10, 100), Fpoint(20, 0)};
    EXPECT_EQ(InterpolatePoints(three, 10), 100);
    EXPECT_EQ(InterpolatePoints(three, 15), 50);
    EXPECT_EQ(InterpolatePoints(three, std::nan("")), 0);
    const Tdoublearray xs{0, 10};
    const Tdoublearray ys{0, 100};
    EXPECT_EQ(InterpolateArray(xs, ys, 15), 150);
    EXPECT_EQ(InterpolateArray(xs, ys, -5), -50);
    EXPECT_EQ(InterpolateArray(xs, ys, 10), 100);
    // Two tenths down from 100 to 0 in the second segment gives 80.
    EXPECT_EQ(InterpolateArray({0, 10, 20}, {0, 100, 0}, 12), 80);
    EXPECT_EQ(InterpolateArray({}, {}, 1), 0);
    EXPECT_EQ(InterpolateArray({3}, {7}, 1), 7);
}

TEST(Vorntypes, ArrayRoutines)
{
    Tdoublearray a;
    // The mean of nothing is 0 / 0, hence NaN; sum, minimum and maximum of an empty array are 0.
    EXPECT_TRUE(std::isnan(ArrayMean(a)));
    EXPECT_EQ(ArraySum(a), 0);
    EXPECT_EQ(ArrayMin(a), 0);
    EXPECT_EQ(ArrayMax(a), 0);
    AppendValue(a, 3);
    AppendValue(a, -1);
    AppendValue(a, 10);
    EXPECT_EQ(ArrayMean(a), 4);
    EXPECT_EQ(ArraySum(a), 12);
    EXPECT_EQ(ArrayMin(a), -1);
    EXPECT_EQ(ArrayMax(a), 10);
    ResizeArray(5, a);
    ASSERT_EQ(a.size(), 5u);
    // Growing from 3 to 5 values fills the new places with zero.
    EXPECT_EQ(a[4], 0);
    // The old value must go: the result takes the length of the input. Decibels become power by
    // 10^(dB / 10), so -20 gives 0.01.
    Tdoublearray b{99};
    DBToPowerArray({0, 10, -20}, b);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_DOUBLE_EQ(b[1], 10);
    EXPECT_DOUBLE_EQ(b[2], 0.01);
}

TEST(Vorntypes, RecordsCopy)
{
    TVmarker source{1.5, 2, 0xFF0000, 3, 7, true};
    TVmarker target;
    // Set before Assign and still 2 after it, while the value, the colour and the readout flag
    // come from the source.
    target.Fno = 2;
    target.Assign(source);
    EXPECT_EQ(target.Fno, 2);
    EXPECT_EQ(target.Value, 1.5);
    EXPECT_EQ(target.color, 0xFF0000u);
    EXPECT_TRUE(target.EnableReadouts);

    TXYlimit limit;
    EXPECT_EQ(limit.name, "");
    EXPECT_FALSE(limit.enabled);
    limit.name = "mask";
    limit.Gtype = 2;
    limit.Hash = 9;
    limit.enabled = true;
    limit.Addpoint(1, 2, 3);
    TXYlimit copy;
    copy.Assign(limit);
    // Changing the source afterwards shows that the copy holds points of its own.
    limit.values[0].x = 100;
    limit.Addpoint(4, 5, 6);
    ASSERT_EQ(copy.values.size(), 1u);
    EXPECT_EQ(copy.values[0].x, 1);
    EXPECT_EQ(copy.Hash, 9);
    const auto clone = limit.Clone();
    // Clone resets Hash to 0, unlike Assign, which carried the 9 over. It is made after the second
    // point was added, so it has two.
    EXPECT_EQ(clone->Hash, 0);
    EXPECT_EQ(clone->name, "mask");
    EXPECT_EQ(clone->values.size(), 2u);
    EXPECT_EQ(static_cast<int>(IT_amp), 10);
}
