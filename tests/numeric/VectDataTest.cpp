/*
 * Checks interpolation over frequency, first for the complex points of a TVectData and then for
 * the matrices of a TCMatrixVector. The expected values follow from taking each number as
 * magnitude and phase, interpolating both, and letting the phase go the shorter way round the
 * circle. The two differ outside the samples: a TVectData turns the phase towards zero at 0 Hz and
 * holds its last point above the range, while MatInterpolateItem carries the line of the
 * magnitudes on.
 */
#include <gtest/gtest.h>

#include "numeric/CMatrixVector.h"
#include "numeric/VectData.h"

#include <cmath>

namespace {

Tcomplex polarDeg(double mag, double deg)
{
    return CPolar(mag, deg * kDegToRad);
}

TCmatrix oneByOne(const Tcomplex &z)
{
    TCmatrix m(1);
    m(0, 0) = z;
    return m;
}

} // namespace

TEST(VectData, ListEditing)
{
    TVectData v;
    EXPECT_EQ(v.MinFreq(), 0);
    EXPECT_EQ(v.MaxFreq(), 0);
    const TVLpoint none = v.Value(1e9);
    EXPECT_EQ(none.frequency, 0);
    EXPECT_EQ(none.data, Tcomplex());
    v.Add(1, 1, 0);
    v.Add(3, Tcomplex{3, 0});
    // Index 1 puts frequency 2 between 1 and 3, so the list stays in rising order: 1, 2, 3, 4.
    v.insert(1, TVLpoint{2, {2, 5}});
    v.Add(TVLpoint{4, {4, 0}});
    EXPECT_EQ(v.GetCount(), 4);
    EXPECT_EQ(v.GetPoint(1).frequency, 2);
    // An index past either end gives a zero point, not an error.
    EXPECT_EQ(v.GetPoint(9).frequency, 0);
    EXPECT_EQ(v.GetPoint(-1).data, Tcomplex());
    v.Setreal(1, 7);
    EXPECT_EQ(v.GetData(1), Tcomplex(7, 5));
    v.SetData(0, {0, 1});
    EXPECT_EQ(v.GetData(0), Tcomplex(0, 1));
    v.Delete(0);
    EXPECT_EQ(v.MinFreq(), 2);
    EXPECT_EQ(v.MaxFreq(), 4);
    TVectData copy;
    // This point must vanish: Assign replaces the old content, so three points remain and not
    // four.
    copy.Add(9, 9, 9);
    copy.Assign(v);
    EXPECT_EQ(copy.GetCount(), 3);
    v.Clear();
    EXPECT_EQ(v.GetCount(), 0);
    EXPECT_EQ(copy.GetCount(), 3);
}

TEST(VectData, InterpolationAcrossThePhaseWrap)
{
    TVectData up;
    up.Add(1e9, polarDeg(1, -170));
    up.Add(2e9, polarDeg(1, 170));
    // The plain difference from -170 to 170 degrees is 340, the shorter one is -20, so halfway
    // lies -180. Averaging the two angles as numbers would give 0.
    const TVLpoint mid = up.Value(1.5e9);
    EXPECT_EQ(mid.frequency, 1.5e9);
    // 180 and -180 degrees are the same direction and rounding may give either, hence the absolute
    // value.
    EXPECT_NEAR(std::fabs(CAngle(mid.data)), 180, 1e-9);
    EXPECT_NEAR(CMag(mid.data), 1, 1e-12);

    // The other direction too takes the shorter way, through 180 degrees.
    TVectData down;
    down.Add(1e9, polarDeg(1, 170));
    down.Add(2e9, polarDeg(1, -170));
    EXPECT_NEAR(std::fabs(CAngle(down.Value(1.5e9).data)), 180, 1e-9);
}

TEST(VectData, OutsideTheSampledRange)
{
    TVectData one;
    one.Add(1e9, Tcomplex{-0.5, 0});
    // Below the first point the value runs towards |first| at 0 Hz.
    const TVLpoint below = one.Value(0.5e9);
    EXPECT_EQ(below.frequency, 0.5e9);
    // The point -0.5 has magnitude 0.5 and phase 180 degrees. Half its frequency gives half the
    // phase, 90 degrees, and the same magnitude: 0.5i.
    EXPECT_NEAR(below.data.r, 0, 1e-12);
    EXPECT_NEAR(below.data.i, 0.5, 1e-12);
    // Above the last point the last point itself comes back.
    const TVLpoint above = one.Value(3e9);
    EXPECT_EQ(above.frequency, 1e9);
    EXPECT_EQ(above.data, Tcomplex(-0.5, 0));

    TVectData dc;
    dc.Add(0, Tcomplex{0.2, 0.3});
    dc.Add(1, Tcomplex{1, 0});
    EXPECT_EQ(dc.Value(0).data, Tcomplex(0.2, 0.3));
    const TVLpoint inner = dc.Value(0.5);
    EXPECT_EQ(inner.frequency, 0.5);

    // A NaN frequency reads no point before the first.
    for (const TVectData *list : {&one, &dc}) {
        const TVLpoint p = list->Value(std::nan(""));
        EXPECT_TRUE(std::isnan(p.frequency));
    }
}

TEST(CMatrixVector, RuleBInterpolation)
{
    // The magnitudes rise by 1 for each step of 1, so 2 + (3 - 2) = 3 above the list and 1 - (1 -
    // 0.5) = 0.5 below it.
    const TCmatrixList two{oneByOne({1, 0}), oneByOne({2, 0})};
    const Tdoublearray f2{1, 2};
    // Linear extrapolation in magnitude beyond both ends.
    EXPECT_NEAR(MatInterpolateItem(two, f2, 0, 0, 3).r, 3, 1e-12);
    EXPECT_NEAR(MatInterpolateItem(two, f2, 0, 0, 0.5).r, 0.5, 1e-12);

    const TCmatrixList three{oneByOne({1, 0}), oneByOne(polarDeg(2, 170)), oneByOne(polarDeg(4, -170))};
    const Tdoublearray f3{1, 2, 3};
    EXPECT_EQ(MatInterpolateItem(three, f3, 0, 0, 2), polarDeg(2, 170));
    const Tcomplex between = MatInterpolateItem(three, f3, 0, 0, 2.5);
    EXPECT_NEAR(CMag(between), 3, 1e-12);
    EXPECT_NEAR(std::fabs(CAngle(between)), 180, 1e-9) << "170 to -170 degrees the short way, through 180";
    EXPECT_EQ(MatInterpolateItem({}, {}, 0, 0, 1), Tcomplex());
    EXPECT_EQ(MatInterpolateItem({oneByOne({5, 5})}, {1}, 0, 0, 7), Tcomplex(5, 5));

    TCMatrixVector list;
    EXPECT_EQ(list.MinFreq(), 0);
    EXPECT_EQ(list.MaxFreq(), 0);
    EXPECT_EQ(list.GetValue(1).GetSize(), 0);
    TCmatrix a(2), b(2);
    a(0, 1) = polarDeg(1, -170);
    b(0, 1) = polarDeg(1, 170);
    a(1, 0) = {1, 0};
    b(1, 0) = {3, 0};
    // Matrices and frequencies belong together by index: a is at 1e9 and b at 2e9.
    list.Fvalues = {a, b};
    list.Frequencies = {1e9, 2e9};
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.MinFreq(), 1e9);
    EXPECT_EQ(list.MaxFreq(), 2e9);
    const TCmatrix m = list.GetValue(1.5e9);
    ASSERT_EQ(m.GetSize(), 2);
    EXPECT_NEAR(std::fabs(CAngle(m(0, 1))), 180, 1e-9);
    // Each entry is interpolated on its own: halfway from 1 to 3 is 2, whatever the phase of entry
    // (0, 1) does.
    EXPECT_NEAR(m(1, 0).r, 2, 1e-12);
    EXPECT_EQ(m(0, 0), Tcomplex());
    EXPECT_EQ(list.GetValue(2e9)(1, 0), Tcomplex(3, 0));
}
