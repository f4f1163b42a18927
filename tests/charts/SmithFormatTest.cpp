/*
 * Checks two number formatters against tables of value, digit count and exact expected text,
 * tracing each row by its text so that a failure names its case.
 */
#include "charts/SmithFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(SmithFormat, GeneralText)
{
    const struct {
        double v;
        // Significant digits, not decimals: 12346 needs five, so at 4 it rounds to 1.235E4. Small
        // values switch between 1e-4, still plain, and 1e-5.
        int precision;
        const char *text;
    } rows[] = {
        {0, 15, "0"},         {1, 15, "1"},         {0.2, 15, "0.2"},      {-40, 15, "-40"},
        {1e15, 15, "1E15"},   {1e14, 15, "100000000000000"},               {1e-5, 15, "1E-5"},
        {1e-4, 15, "0.0001"}, {1.5e-5, 15, "1.5E-5"}, {22.5, 4, "22.5"},   {67.5, 4, "67.5"},
        {157.5, 5, "157.5"},  {-112.5, 5, "-112.5"},  {1.0 / 3, 4, "0.3333"}, {12346, 4, "1.235E4"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(GeneralText(r.v, r.precision), QString::fromLatin1(r.text));
    }
}

TEST(SmithFormat, ScaleLabelsCutToDigits)
{
    const struct {
        double v;
        // Most decimals kept, cut rather than rounded: 0.129 at 2 gives 0.12. At 0 the point
        // stays, and an exponent survives the cut.
        int digits;
        const char *text;
    } rows[] = {
        {0.123456, 2, "0.12"}, {0.129, 2, "0.12"},   {-0.129, 1, "-0.1"}, {12.5, 0, "12."},
        {-40, 2, "-40"},       {1.5e-5, 2, "1.5E-5"}, {1.23456e-5, 2, "1.23E-5"},
        {1.23456e-5, 0, "1.E-5"}, {180, 3, "180"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(FormatScaleLabel(r.v, r.digits), QString::fromLatin1(r.text));
    }
}

} // namespace
