/*
 * Checks the unit tables and the conversions between a listed unit and the base unit of its
 * quantity, along with choosing a prefix letter and recognising number text. A unit is addressed
 * by its quantity and its position in that table, so the order of the entries matters as much as
 * their names. UnitIndex turns a name into that position, and UnitFactor, ToSI and FromSI work
 * from it.
 */
#include <gtest/gtest.h>

#include "numeric/Quantities.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

TEST(Quantities, TablesInOrder)
{
    EXPECT_EQ(UnitCount(UTnone), 0);
    EXPECT_EQ(UnitCount(UTFreq), 11);
    EXPECT_EQ(UnitCount(UTadm), 11);
    EXPECT_EQ(UnitCount(UTLength), 12);
    EXPECT_EQ(UnitCount(UTpower), 14);
    EXPECT_EQ(UnitCount(UTangle), 2);
    EXPECT_EQ(UnitCount(UTtemp), 3);
    EXPECT_EQ(UnitCount(UTgain), 2);

    // ListUnits has to replace what the list holds, not append to it, hence the old entry.
    std::vector<std::string> words{"stale"};
    ListUnits(UTRes, words);
    EXPECT_EQ(words, (std::vector<std::string>{"f", "p", "n", "u", "m", "ohm", "k", "M", "G", "T", "P"}));
    ListUnits(UTpower, words);
    EXPECT_EQ(words.back(), "dBW");
    EXPECT_EQ(words[5], "W");
    ListUnits(UTnone, words);
    EXPECT_TRUE(words.empty());

    EXPECT_EQ(UnitName(UTLength, lu_feet), "Feet");
    EXPECT_EQ(UnitName(UTtemp, 1), "°C");
    // Indices out of range are treated unequally: a negative one gives the first name, one past
    // the end gives an empty string.
    EXPECT_EQ(UnitName(UTRes, -3), "f");
    EXPECT_EQ(UnitName(UTRes, 11), "");
    EXPECT_EQ(UnitName(UTgain, 0), "");
}

TEST(Quantities, UnitIndexIgnoresCaseFirstMatchWins)
{
    EXPECT_EQ(UnitIndex("ghz", UTFreq), 8);
    EXPECT_EQ(UnitFactor(UTFreq, 8), 1e9);
    EXPECT_EQ(UnitIndex("MHZ", UTFreq), 4); // mHz comes first
    EXPECT_EQ(UnitIndex("MS", UTtime), 4);
    // Times run from femto- to whole seconds; admittances keep every prefix.
    EXPECT_EQ(UnitCount(UTtime), 6);
    EXPECT_EQ(UnitName(UTtime, 5), "S");
    EXPECT_EQ(UnitCount(UTadm), 11);
    // An unknown name also yields 0, so the result alone cannot tell it from a match on the first
    // entry.
    EXPECT_EQ(UnitIndex("furlong", UTLength), 0);
    EXPECT_EQ(UnitIndex("", UTgain), 0);
    EXPECT_EQ(UnitIndex("dB", UTgain), 1);
    EXPECT_EQ(UnitIndex("mile", UTLength), lu_mile);
}

TEST(Quantities, FactorsOutsideTheTableAreOne)
{
    EXPECT_EQ(UnitFactor(UTRes, 11), 1);
    EXPECT_EQ(UnitFactor(UTRes, -1), 1);
    EXPECT_EQ(UnitFactor(UTnone, 0), 1);
    // dBm is logarithmic and has no constant factor. NaN makes a plain multiplication by it show
    // up, while ToSI and FromSI convert such units by formula.
    EXPECT_TRUE(std::isnan(UnitFactor(UTpower, 12)));
    EXPECT_EQ(UnitFactor(UTLength, lu_mil), 2.54e-5);
}

TEST(Quantities, Conversions)
{
    struct Case {
        const char *name;
        TUnitType q;
        int index;
        double value, si;
    };
    // For example, 30 dBW is 10^(30/10) = 1000 W, and 20 dB of gain is 10^(20/10) = 100, a power
    // ratio. Angles have degrees as their base, so pi rad becomes 180.
    const Case cases[] = {
        {"0 dBm is 1 mW", UTpower, 12, 0, 0.001},
        {"0 dBu is 1 uW", UTpower, 11, 0, 1e-6},
        {"30 dBW", UTpower, 13, 30, 1000},
        {"mW", UTpower, 4, 5, 0.005},
        {"25 °C", UTtemp, 1, 25, 298.15},
        {"32 °F", UTtemp, 2, 32, 273.15},
        {"kelvin", UTtemp, 0, 10, 10},
        {"pi rad", UTangle, 1, std::numbers::pi, 180},
        {"20 dB gain", UTgain, 1, 20, 100},
        {"10 mil", UTLength, lu_mil, 10, 0.000254},
        {"1 inch", UTLength, lu_Inch, 1, 0.0254},
        {"2 GHz", UTFreq, 8, 2, 2e9},
        {"3 pF", UTCap, 1, 3, 3e-12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ToSI(c.q, c.index, c.value), c.si, 1e-12 * std::fabs(c.si));
        // The floor of 1 keeps the tolerance above zero for rows whose value is 0, such as 0 dBm.
        EXPECT_NEAR(FromSI(c.q, c.index, c.si), c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
        // Round trip through the base unit.
        EXPECT_NEAR(FromSI(c.q, c.index, ToSI(c.q, c.index, c.value)), c.value,
                    1e-12 * std::max(1.0, std::fabs(c.value)));
    }
    EXPECT_EQ(FromSI(UTpower, 12, 0.001), 0);
    EXPECT_EQ(FromSI(UTLength, lu_Inch, 0.0254), 1);
    EXPECT_EQ(ToSI(UTnone, 0, 5), 5); // no table: factor 1
    // No power at all is minus infinity on a logarithmic scale, not an error.
    EXPECT_EQ(FromSI(UTpower, 13, 0), -INFINITY);
}

TEST(Quantities, PrefixLetter)
{
    // Powers of ten sit on the limits: 1e-3 still gets m, while 0.002 gets no letter. Zero and
    // negative numbers fall to the smallest prefix, NaN and infinity to the largest. Kilo is a
    // capital K here, unlike the k in the unit tables.
    const std::pair<double, const char *> cases[] = {
        {1e-10, "n"}, {1e-3, "m"}, {1, ""},     {1e9, "G"},       {0, "f"},   {-5, "f"},
        {1e3, "K"},   {1e6, "M"},  {1e12, "T"}, {5e-7, "u"},      {1e-13, "p"},
        {500, ""},    {0.002, ""}, {NAN, "T"},  {INFINITY, "T"},
    };
    for (const auto &[x, want] : cases) {
        SCOPED_TRACE(x);
        std::string letter = "stale";
        PrefixLetter(x, letter);
        EXPECT_EQ(letter, want);
    }
}

TEST(Quantities, IsValidNumber)
{
    for (const char *good : {"1", "-1.5", "+2", "1e3", "1.5E-3", ".5", "5.", "-0"})
        EXPECT_TRUE(IsValidNumber(good)) << good;
    // The whole text must be a number: a digit is needed in the mantissa and after an e, and
    // blanks, trailing letters and the words inf and nan are refused.
    for (const char *bad : {"", "-", ".", "1,5", "1e", "abc", "1.5x", " 1", "inf", "nan", "1e+", "--1"})
        EXPECT_FALSE(IsValidNumber(bad)) << bad;
}
