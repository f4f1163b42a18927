/*
 * Checks how unit words are looked up and which unit a frequency is shown in. FindFreqUnit returns
 * a pointer into the table that FreqUnitTable gives out, or null for an unknown word.
 */
#include <gtest/gtest.h>

#include "numeric/FreqUnits.h"

TEST(FreqUnits, WordsAreFoundInAnyCaseButNotTrimmed)
{
    EXPECT_EQ(FindFreqUnit("ghz")->Hertz, 1e9);
    // "mHz" is the files' megahertz: they know no millihertz.
    EXPECT_EQ(FindFreqUnit("mHz")->Hertz, 1e6);
    EXPECT_EQ(FindFreqUnit(" GHZ"), nullptr);
    EXPECT_EQ(FindFreqUnit("S"), nullptr);
    EXPECT_EQ(FindFreqUnit(""), nullptr);
}

TEST(FreqUnits, EveryWordAndItsTextFindTheSameUnit)
{
    // The loop variable must be a reference: the checks compare addresses, and a copy would have
    // its own.
    for (const TFreqUnit &u : FreqUnitTable()) {
        SCOPED_TRACE(u.Word);
        EXPECT_EQ(FindFreqUnit(u.Word), &u);
        EXPECT_EQ(FindFreqUnit(u.Text), &u);
    }
    EXPECT_EQ(FreqUnitTable().size(), 6u);
    EXPECT_STREQ(FindFreqUnit("ghz")->Period, "nS");
}

TEST(FreqUnits, FrequenciesAreShownInTheLargestUnitTheyExceed)
{
    struct Row {
        const char *name;
        double highest, unitHertz;
        const char *unit;
    };
    // The value compared is highest times unitHertz, and it must exceed a unit's size strictly. So
    // 1000.5 counted in kilohertz is 1,000,500 Hz and gives MHZ, while 1e3 kilohertz is exactly
    // 1e6 Hz and stays at KHZ.
    const Row rows[] = {
        {"hertz below a kilohertz", 999, 1, "HZ"},
        {"exactly a kilohertz stays", 1e3, 1, "HZ"},
        {"just above a kilohertz", 1000.5, 1, "KHZ"},
        {"megahertz", 2.4e8, 1, "MHZ"},
        {"gigahertz", 2.4e9, 1, "GHZ"},
        {"terahertz stop at gigahertz", 5e12, 1, "GHZ"},
        {"kilohertz values, counted in kilohertz", 1000.5, 1e3, "MHZ"},
        {"kilohertz values up to a megahertz", 1e3, 1e3, "KHZ"},
        {"kilohertz values above a gigahertz", 2e6, 1e3, "GHZ"},
        {"nothing", 0, 1, "HZ"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_STREQ(FreqUnitFor(r.highest, r.unitHertz).Word, r.unit);
    }
    // Touchstone files go up to THz.
    EXPECT_STREQ(FreqUnitFor(5e12, 1, 1e12).Word, "THZ");
    // The third argument raises the largest unit allowed from the default GHZ to THZ; still larger
    // values stay at that limit.
    EXPECT_STREQ(FreqUnitFor(5e15, 1, 1e12).Word, "THZ");
    EXPECT_STREQ(FreqUnitFor(5e9, 1, 1e12).Word, "GHZ");
}
