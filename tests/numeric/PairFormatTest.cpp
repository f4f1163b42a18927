// The one conversion of the two numbers a data file writes per complex value.
#include <gtest/gtest.h>

#include "numeric/PairFormat.h"

#include <cmath>

namespace {

void expectNear(const Tcomplex &got, const Tcomplex &want)
{
    EXPECT_NEAR(got.r, want.r, 1e-12) << "real part";
    EXPECT_NEAR(got.i, want.i, 1e-12) << "imaginary part";
}

} // namespace

// The one reader of "MA", "DB" and "RI" pairs in data files; the settings
// store the formats as 0, 1 and 2 in that order.
TEST(PairFormat, PairToRIReadsEachFormat)
{
    struct Case {
        TPairFormat format;
        double a, b;
        Tcomplex want;
    };
    const Case cases[] = {
        {TPairFormat::RI, 0.3, -0.7, {0.3, -0.7}},
        {TPairFormat::RI, -2, 0, {-2, 0}},
        {TPairFormat::MA, 2, 90, {0, 2}},
        {TPairFormat::MA, 1, -180, {-1, 0}},
        // 405 degrees is 45; a negative magnitude is taken as written.
        {TPairFormat::MA, 0.5, 405, {0.5 * std::sqrt(0.5), 0.5 * std::sqrt(0.5)}},
        {TPairFormat::MA, -1, 0, {-1, 0}},
        {TPairFormat::DB, 0, 0, {1, 0}},
        {TPairFormat::DB, -6.020599913279624, -90, {0, -0.5}},
        {TPairFormat::DB, 20, 180, {-10, 0}},
        {TPairFormat::DB, -200, 0, {1e-10, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.format) << ": " << c.a << ", " << c.b);
        expectNear(PairToRI(c.format, c.a, c.b), c.want);
    }
    EXPECT_EQ(int(TPairFormat::MA), 0);
    EXPECT_EQ(int(TPairFormat::DB), 1);
    EXPECT_EQ(int(TPairFormat::RI), 2);
    // Back and forth through the writers' conversions.
    const Tcomplex z{-0.3, 0.7};
    const Tcomplex ma = RItoMA(z), db = RItoDB(z);
    expectNear(PairToRI(TPairFormat::MA, ma.r, ma.i), z);
    expectNear(PairToRI(TPairFormat::DB, db.r, db.i), z);
}

TEST(PairFormat, OptionLineWords)
{
    EXPECT_EQ(PairFormatOf("MA"), TPairFormat::MA);
    EXPECT_EQ(PairFormatOf("DB"), TPairFormat::DB);
    EXPECT_EQ(PairFormatOf("RI"), TPairFormat::RI);
    // Callers upper-case the word; anything else reads as real and imaginary.
    for (const char *other : {"db", "", "R", "MAG"})
        EXPECT_EQ(PairFormatOf(other), TPairFormat::RI) << other;
}
