// The time-domain transform: responses of flat spectra, the filter, and the
// sizes and steps it refuses.
#include "analysis/TimeDomain.h"
#include "numeric/Errors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A flat spectrum of value v from 0 Hz to a little beyond the highest bin
// of a 512-point transform at 10 ps.
void Flat(TTdomain &td, const Tcomplex &v)
{
    td.TimeStep = 10e-12;
    td.Options.UseFilter = false;
    td.Options.FFTpointIndex = 2;
    for (int k = 0; k <= 12; ++k)
        td.FinData.Add(k * 0.1 / 2 / td.TimeStep, v);
}

} // namespace

TEST(TimeDomain, FlatSpectraGiveAnImpulseAStepAndAConstantImpedance)
{
    struct Case {
        TTDtype type;
        Tcomplex level;
        double atZero, after;
    };
    const Case cases[] = {
        {TDimpulse, 1, 1, 0},
        {TDstep, 1, 1, 1},
        {TDimpulse, 0.2, 0.2, 0},
        {TDreflect, 0.2, 75, 75}, // a 50-ohm line that reflects 0.2 ends in 75 ohms
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        TTdomain td;
        Flat(td, c.level);
        td.TransformType = c.type;
        td.Execute();
        ASSERT_EQ(td.Npt, 512);
        ASSERT_EQ(td.FoutData.count(), 512);
        EXPECT_NEAR(td.FoutData.get(0).y, c.atZero, 1e-9);
        for (int k = 1; k < 512; ++k) {
            ASSERT_NEAR(td.FoutData.get(k).x, k * 10e-12, 1e-20);
            ASSERT_NEAR(td.FoutData.get(k).y, c.after, 1e-9) << k;
        }
    }
}

TEST(TimeDomain, PointCountChoiceAndFilter)
{
    TTdomain td;
    Flat(td, 1);
    td.Options.FFTpointIndex = 4;
    td.Execute();
    EXPECT_EQ(td.FoutData.count(), 2048);

    // The filter is 3 dB down at the given fraction of the samples.
    TTdomain f;
    for (int i = 0; i < 10; ++i)
        f.FinData.Add(i * 1e9, 1, 0);
    f.GuassianFilter(0.5);
    EXPECT_DOUBLE_EQ(f.FinData.GetData(0).r, 1);
    EXPECT_NEAR(f.FinData.GetData(5).r, 1 / std::sqrt(2.0), 1e-15);

    // Without input every bin is zero.
    TTdomain empty;
    empty.TimeStep = 1e-11;
    empty.Execute();
    for (int k = 0; k < empty.FoutData.count(); ++k)
        ASSERT_EQ(empty.FoutData.get(k).y, 0);
}

TEST(TimeDomain, RefusesAZeroStepAndSizesTheFftCannotTake)
{
    TTdomain td;
    Flat(td, 1);
    td.TimeStep = 0;
    try {
        td.Execute();
        FAIL() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Time domain error -zero time step.");
    }
    // A choice outside the list keeps the size, which must then be a power of two.
    td.TimeStep = 1e-11;
    td.Options.FFTpointIndex = 7;
    EXPECT_THROW(td.Execute(), ERangeError);
    td.Npt = 1000;
    EXPECT_THROW(td.Execute(), ERangeError);
    td.Npt = 4096;
    td.Execute();
    EXPECT_EQ(td.FoutData.count(), 4096);
}
