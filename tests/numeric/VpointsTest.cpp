/*
 * Checks TVpoints, a list of complex samples over frequency that also carry a radius, and above
 * all what its value function returns between, at and beyond the samples. Magnitude and phase are
 * interpolated, not the real and imaginary parts, and the radius follows linearly. The helpers
 * build short traces in the order given, so the tests list their samples by rising frequency.
 */
#include <gtest/gtest.h>

#include "numeric/Vpoints.h"

#include <cmath>
#include <numbers>

namespace {

TVpoints Trace(std::initializer_list<Tvpoint> pts)
{
    TVpoints t;
    for (const Tvpoint &p : pts)
        t.Add(p);
    return t;
}

Tvpoint PolarPoint(double f, double deg, double radius = 0)
{
    Tvpoint p;
    p.Frequency = f;
    p.Data = CPolar(1, deg * std::numbers::pi / 180);
    p.Radius = radius;
    return p;
}

} // namespace

TEST(TVpoints, ListOperations)
{
    TVpoints t;
    EXPECT_EQ(t.count(), 0);
    t.Add(Vpoint(1e9, 1, 2));
    t.Add(Vpoint(2e9, 3, 4));
    EXPECT_EQ(t.count(), 2);
    EXPECT_EQ(t.MinFreq(), 1e9);
    EXPECT_EQ(t.MaxFreq(), 2e9);
    t.SetData(0, {5, 6});
    t.setreal(1, 7);
    EXPECT_EQ(t.GetPoint(0).Data, Tcomplex(5, 6));
    EXPECT_EQ(t.GetPoint(1).Data, Tcomplex(7, 4));
    t.SetPoint(1, Vpoint(3e9, 0, 1));
    // SetPoint replaces the frequency along with the data, so the upper end of the range moves
    // too.
    EXPECT_EQ(t.MaxFreq(), 3e9);
    t.Clear();
    EXPECT_EQ(t.count(), 0);
}

TEST(TVpoints, ValueInterpolatesAndClamps)
{
    Tvpoint a = Vpoint(1e9, 1, 0), b = Vpoint(2e9, 0, 1);
    a.Radius = 2;
    b.Radius = 4;
    const TVpoints t = Trace({a, b});

    const Tvpoint mid = t.value(1.5e9);
    EXPECT_EQ(mid.Frequency, 1.5e9);
    // Halfway from 0 to 90 degrees at magnitude 1 is 45 degrees, still at magnitude 1. Averaging
    // real and imaginary parts would give 0.5 and 0.5, which is shorter.
    EXPECT_NEAR(mid.Data.r, 0.7071067811865476, 1e-15);
    EXPECT_NEAR(mid.Data.i, 0.7071067811865476, 1e-15);
    EXPECT_DOUBLE_EQ(mid.Radius, 3);

    const Tvpoint above = t.value(3e9);
    // The last sample comes back with its own frequency, not the 3e9 asked for.
    EXPECT_EQ(above.Frequency, 2e9);
    EXPECT_EQ(above.Data, b.Data);

    // Below the first sample: its magnitude, phase from 0 at 0 Hz.
    const Tvpoint below = t.value(0.5e9);
    EXPECT_NEAR(below.Data.r, 1, 1e-15);
    EXPECT_NEAR(below.Data.i, 0, 1e-15);
    EXPECT_EQ(below.Radius, 2);
    const Tvpoint rotated = Trace({Vpoint(1e9, 0, 2)}).value(0.5e9);
    EXPECT_NEAR(CMag(rotated.Data), 2, 1e-15);
    // 2i has a phase of 90 degrees at 1e9, so half that frequency gives 45 degrees, while the
    // magnitude stays 2.
    EXPECT_NEAR(CAngle(rotated.Data), 45, 1e-12);

    // At a sample the stored number must come back exactly, without the rounding of a trip through
    // magnitude and phase.
    EXPECT_EQ(t.value(1e9).Data, a.Data);
    EXPECT_EQ(t.value(2e9).Data, b.Data);
}

TEST(TVpoints, PhaseTakesTheShorterWayRound)
{
    const Tvpoint up = Trace({PolarPoint(1, -170), PolarPoint(2, 170)}).value(1.5);
    EXPECT_NEAR(std::fabs(CAngle(up.Data)), 180, 1e-9);
    const Tvpoint down = Trace({PolarPoint(1, 170), PolarPoint(2, -170)}).value(1.5);
    EXPECT_NEAR(std::fabs(CAngle(down.Data)), 180, 1e-9);
}

TEST(TVpoints, EdgeFrequencies)
{
    const Tvpoint none = TVpoints().value(5);
    EXPECT_EQ(none.Frequency, 0);
    EXPECT_EQ(none.Data, Tcomplex(0, 0));

    // A trace that starts at 0 Hz gives its first sample there, not NaN.
    const TVpoints dc = Trace({Vpoint(0, 0.5, 0.5), Vpoint(1e6, 1, 0)});
    EXPECT_EQ(dc.value(0).Data, Tcomplex(0.5, 0.5));

    // A NaN frequency reads no sample before the first.
    for (const TVpoints &t : {Trace({Vpoint(1e6, 1, 0), Vpoint(2e6, 0, 1)}), Trace({Vpoint(1e6, 1, 0)})}) {
        const Tvpoint p = t.value(std::nan(""));
        EXPECT_TRUE(std::isnan(p.Data.r));
    }
}
