/*
 * Checks complex arithmetic, elementary functions, conversions between impedance, reflection and
 * magnitude/angle pairs, polar interpolation and number text. Results that come out exact are
 * compared with equality; rounded ones go through a helper that checks both parts against a
 * tolerance. Much of the weight is on edges: zero divisors, branch cuts, the open circuit, and
 * squares that overflow or underflow. The tests share no data except the user's number format,
 * which the text test changes and a guard object puts back.
 */
#include <gtest/gtest.h>

#include "numeric/Complex.h"
#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The tolerance is absolute, so a caller with very small or very large expected values must pass
// its own. Both checks are non-fatal, so a wrong real part does not hide a wrong imaginary part,
// and a NaN in either fails.
void expectNear(const Tcomplex &got, const Tcomplex &want, double tol = 1e-12)
{
    EXPECT_NEAR(got.r, want.r, tol) << "real part";
    EXPECT_NEAR(got.i, want.i, tol) << "imaginary part";
}

// Restores the user's number format after a test changes it.
struct UserFormatGuard {
    // The snapshot is taken when the guard is constructed, so the guard has to be declared before
    // the first change of format. The destructor then restores it on an early return too.
    TFormatSettings saved = UserFormatSettings();
    ~UserFormatGuard() { SetUserFormatSettings(saved); }
};

} // namespace

TEST(Complex, RecordOperators)
{
    const Tcomplex a{1, 2};
    const Tcomplex b{3, -4};
    EXPECT_EQ(a + b, Tcomplex(4, -2));
    EXPECT_EQ(a - b, Tcomplex(-2, 6));
    EXPECT_EQ(a * b, Tcomplex(11, 2));
    // (1+2i)(3+4i)/25 = (-5+10i)/25, which gives -0.2+0.4i; neither part is an exact double, hence
    // the tolerance.
    expectNear(a / b, {-0.2, 0.4});
    EXPECT_EQ(-a, Tcomplex(-1, -2));
    EXPECT_TRUE(a != b);
    EXPECT_EQ(Tcomplex(), Tcomplex(0, 0));
    // Implicit conversions from real and integer values.
    Tcomplex c = 2.5;
    EXPECT_EQ(c, Tcomplex(2.5, 0));
    c = 3;
    EXPECT_EQ(c, Tcomplex(3, 0));
    // 2^40 does not fit in 32 bits but is exact in a double, so a conversion that narrowed through
    // int would show up here.
    c = std::int64_t{1} << 40;
    EXPECT_EQ(c.r, 1099511627776.0);
    EXPECT_EQ(a + 1, Tcomplex(2, 2));
}

TEST(Complex, PartsMagnitudeAndAngles)
{
    // Zero magnitude gives a finite floor instead of minus infinity. The floor is -1000 here,
    // while RItoDB uses -200 for the same input.
    EXPECT_EQ(CdB({0, 0}), -1000);
    EXPECT_EQ(CdB({1, 0}), 0);
    EXPECT_NEAR(CdB({0.1, 0}), -20, 1e-12);
    EXPECT_EQ(CAngle({-1, 0}), 180);
    // The sign of a zero imaginary part picks the side of the branch cut: +0 gives 180 degrees, -0
    // gives -180.
    EXPECT_EQ(CAngle({-1, -0.0}), -180);
    EXPECT_DOUBLE_EQ(CArg({0, 1}), kPi / 2);
    EXPECT_EQ(CMag({3, 4}), 5);
    EXPECT_EQ(CAbs({3, 4}), 5);
    EXPECT_EQ(CMagSqr({3, 4}), 25);
    EXPECT_EQ(CReal({3, 4}), 3);
    EXPECT_EQ(CConj({3, 4}), Tcomplex(3, -4));
    EXPECT_EQ(CNeg({3, 4}), Tcomplex(-3, -4));
    expectNear(CPolar(2, kPi / 2), {0, 2});
    EXPECT_EQ(Cmplx(1, 2), Tcomplex(1, 2));
    EXPECT_EQ(Cmplx(5), Tcomplex(5, 0));
}

TEST(Complex, MixedArithmetic)
{
    const Tcomplex z{1, 2};
    EXPECT_EQ(CAdd(z, Tcomplex{1, 1}), Tcomplex(2, 3));
    EXPECT_EQ(CAdd(z, 2.0), Tcomplex(3, 2));
    EXPECT_EQ(CSub(z, Tcomplex{1, 1}), Tcomplex(0, 1));
    EXPECT_EQ(CSub(5.0, z), Tcomplex(4, -2));
    EXPECT_EQ(CSub(z, 5.0), Tcomplex(-4, 2));
    EXPECT_EQ(CMul(z, Tcomplex{0, 1}), Tcomplex(-2, 1));
    EXPECT_EQ(CMul(z, 2.0), Tcomplex(2, 4));
    EXPECT_EQ(CMul(2.0, z), Tcomplex(2, 4));
    expectNear(CDiv(z, Tcomplex{3, -4}), {-0.2, 0.4});
    // The divisor's squared magnitude would be 2e400, beyond a double, so the quotient must be
    // formed by scaling. The tolerance is 1e-212 because the default 1e-12 would accept a plain
    // zero.
    expectNear(CDiv(z, Tcomplex{1e200, 1e200}), {1.5e-200, 0.5e-200}, 1e-212);
    EXPECT_EQ(CDiv(z, 2.0), Tcomplex(0.5, 1));
    expectNear(CDiv(1.0, Tcomplex{0, 2}), {0, -0.5});
}

TEST(Complex, ZeroDivisorGivesNaNWithoutException)
{
    // CDiv and the operator are checked separately; both must give NaN in both parts, not
    // infinity.
    const Tcomplex scaled = CDiv(Tcomplex{1, 0}, Tcomplex{0, 0});
    const Tcomplex plain = Tcomplex{1, 0} / Tcomplex{0, 0};
    for (const Tcomplex &q : {scaled, plain}) {
        EXPECT_TRUE(std::isnan(q.r));
        EXPECT_TRUE(std::isnan(q.i));
    }
}

TEST(Complex, ElementaryFunctions)
{
    struct Case {
        const char *name;
        Tcomplex got;
        Tcomplex want;
    };
    // The initialisers call the functions, so an exception from one ends the test before any row
    // is compared. The complex asin and acos rows agree with each other: their real parts add up
    // to pi/2 and their imaginary parts cancel.
    const Case cases[] = {
        {"sqrt -4", CSqrt({-4, 0}), {0, 2}},
        {"sqrt 0", CSqrt({0, 0}), {0, 0}},
        {"log10 100", CLog10({100, 0}), {2, 0}},
        {"log10 i", CLog10({0, 1}), {0, 0.6821881769209206}},
        {"ln 1", CLn({1, 0}), {0, 0}},
        {"ln -1", CLn({-1, 0}), {0, kPi}},
        {"exp i pi", CExp({0, kPi}), {-1, 0}},
        {"i^2", CPower(Tcomplex{0, 1}, 2.0), {-1, 0}},
        {"2^0", CPower(2.0, Tcomplex{0, 0}), {1, 0}},
        {"2^2", CPower(Tcomplex{2, 0}, Tcomplex{2, 0}), {4, 0}},
        {"asin", CASin({0.5, 0}), {0.5235987755982988, 0}},
        {"acos", CACos({0.5, 0}), {1.0471975511965976, 0}},
        {"atan", CATan({1, 0}), {kPi / 4, 0}},
        {"sin", CSin({1, 1}), {1.2984575814159773, 0.6349639147847361}},
        {"cos", CCos({1, 1}), {0.8337300251311491, -0.9888977057628651}},
        {"tan", CTan({1, 1}), {0.2717525853195117, 1.0839233273386946}},
        {"sinh", CSinh({1, 1}), {0.6349639147847361, 1.2984575814159773}},
        {"cosh", CCosh({1, 1}), {0.8337300251311491, 0.9888977057628651}},
        {"tanh", CTanh({1, 1}), {1.0839233273386946, 0.2717525853195117}},
        {"asin complex", CASin({1, 2}), {0.4270785863924761, 1.5285709194809982}},
        {"acos complex", CACos({1, 2}), {1.1437177404024204, -1.5285709194809982}},
        {"atan complex", CATan({1, 2}), {1.3389725222944935, 0.4023594781085251}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(c.got, c.want);
    }
}

TEST(Complex, LogarithmOfZeroRaises)
{
    // A try block is used because the message is checked as well as the type. It is compared
    // character for character, so the library's wording and this string must change together.
    try {
        CLn({0, 0});
        FAIL() << "no exception";
    } catch (const EMathError &e) {
        EXPECT_STREQ(e.what(), "Evaluting Can't Complete Because Descriminant of 0 Equal Zero");
    }
    // A square that underflows counts as zero.
    EXPECT_THROW(CLn({1e-200, 0}), EMathError);
    EXPECT_THROW(CLog10({0, 0}), EMathError);
    // Even exponent 1 raises for a complex zero base, so a caller whose base may be zero has to
    // deal with that first.
    EXPECT_THROW(CPower(Tcomplex{0, 0}, Tcomplex{1, 0}), EMathError);
}

TEST(Complex, ImpedanceAndReflection)
{
    expectNear(ZtoGamma({1, 0}), {0, 0});
    expectNear(ZtoGamma({0, 0}), {-1, 0});
    // (z-1)/(z+1) with z = 2+i is (1+i)/(3+i) = (4+2i)/10.
    expectNear(ZtoGamma({2, 1}), {0.4, 0.2});
    expectNear(GammaToZ(Tcomplex{0, 0}), {1, 0});
    // The open is the largest finite resistance, never a short, and reads back as an open.
    const double open = std::numeric_limits<double>::max();
    EXPECT_EQ(GammaToZ(Tcomplex{1, 0}), Tcomplex(open, 0));
    // Equality can be exact: adding or subtracting 1 does not change the largest double, so the
    // ratio is exactly 1.
    EXPECT_EQ(ZtoGamma(GammaToZ(Tcomplex{1, 0})), Tcomplex(1, 0));
    expectNear(ZtoGamma({open, open}), {1, 0});
    EXPECT_EQ(ZtoGamma({std::numeric_limits<double>::infinity(), 0}), Tcomplex(1, 0));
    double r = 0, x = 0;
    GammaToZ(0.4, 0.2, r, x);
    EXPECT_NEAR(r, 2, 1e-12);
    EXPECT_NEAR(x, 1, 1e-12);
    // Close to the open circuit: large but finite.
    const Tcomplex nearOpen = GammaToZ(Tcomplex{1 - 1e-9, 0});
    EXPECT_TRUE(std::isfinite(nearOpen.r));
    EXPECT_GT(nearOpen.r, 1e8);
    // The result is a magnitude and an angle in degrees, held in r and i: z = i reflects as i,
    // which is 1 at 90 degrees.
    const Tcomplex ma = ZtoGammaMA({0, 1});
    EXPECT_NEAR(ma.r, 1, 1e-12);
    EXPECT_NEAR(ma.i, 90, 1e-12);
}

// Near the open and near the end of the double range the results are the
// formula's to the last digits: (1 + G)/(1 - G) from 1 - G, which is exact
// there (u*u + v*v - 2u + 1 cancels away its digits), and magnitudes whose
// squares overflow or underflow. The reference is the formula in 64-bit
// long double arithmetic, where neither happens.
TEST(Complex, NumbersNearTheEdges)
{
    const struct {
        const char *name;
        double u, v;
    } nearOpen[] = {
        {"0.999999", 0.999999, 0},
        {"one millionth below 1 beside the axis", 0.999999, 1e-7},
        {"1 - 1e-9", 1 - 1e-9, 0},
        {"on the unit circle near 1", std::cos(1e-4), std::sin(1e-4)},
        {"inside, far from the open", 0.4, -0.2},
    };
    for (const auto &g : nearOpen) {
        SCOPED_TRACE(g.name);
        using L = long double;
        // With a = 1-u, the resistance numerator 1-u²-v² becomes a(1+u)-v², and d is |1-G|². For
        // 0.4-0.2i: a = 0.6, d = 0.4, r = 0.8/0.4 = 2, x = -0.4/0.4 = -1.
        const L a = 1 - L(g.u), d = a * a + L(g.v) * L(g.v);
        const L r = (a * (1 + L(g.u)) - L(g.v) * L(g.v)) / d, x = 2 * L(g.v) / d;
        const Tcomplex z = GammaToZ(Tcomplex{g.u, g.v});
        // The relative term follows resistances of very different sizes; the small absolute term
        // keeps the bound above zero when the expected value is zero.
        EXPECT_NEAR(z.r, double(r), 1e-13 * std::fabs(double(r)) + 1e-15);
        EXPECT_NEAR(z.i, double(x), 1e-13 * std::fabs(double(x)) + 1e-15);
    }
    // python3: (1 + u) / (1 - u) in exact fractions of the double 0.999999.
    EXPECT_NEAR(GammaToZ(Tcomplex{0.999999, 0}).r, 1999998.9999424887, 1e-6);

    const double big = 1e308;
    // The true magnitude, about 1.414e308, still fits in a double although the squares of its
    // parts do not.
    const long double bigMag = std::sqrt(2.0L) * 1e308L;
    EXPECT_DOUBLE_EQ(CMag({big, big}), double(bigMag));
    EXPECT_DOUBLE_EQ(CMag({-big, 0}), big);
    EXPECT_DOUBLE_EQ(CMag({3e-200, 4e-200}), 5e-200);
    EXPECT_NEAR(CdB({big, big}), 20 * std::log10(double(bigMag)), 1e-9);
    EXPECT_DOUBLE_EQ(RItoMA({big, big}).r, double(bigMag));
    EXPECT_NEAR(RItoDB({big, -big}).r, 20 * std::log10(double(bigMag)), 1e-9);
    EXPECT_TRUE(std::isnan(CMag({std::nan(""), 1})));
    EXPECT_EQ(CMag({std::numeric_limits<double>::infinity(), 1}), std::numeric_limits<double>::infinity());
    // Far outside the chart an impedance is finite and tends to -1.
    const Tcomplex far = GammaToZ(Tcomplex{big, big});
    EXPECT_NEAR(far.r, -1, 1e-12);
    EXPECT_NEAR(far.i, 0, 1e-12);
}

TEST(Complex, PairConversions)
{
    EXPECT_EQ(RItoDB({0, 0}), Tcomplex(-200, 0));
    expectNear(RItoDB({-1, 0}), {0, 180});
    expectNear(DBtoRI({0, 90}), {6.123233995736766e-17, 1});
    expectNear(RItoMA({0, -2}), {2, -90});
    expectNear(MAtoRI({2, -90}), {0, -2});
    expectNear(DBtoRI(RItoDB({0.3, -0.7})), {0.3, -0.7});
    expectNear(MAtoRI(RItoMA({-0.3, 0.7})), {-0.3, 0.7});
}

TEST(Complex, InterpolatePolarTakesTheShorterWayRound)
{
    // Lower phase just below -pi... upper just above: the path passes through pi.
    expectNear(CInterpolatePolar({-1, -0.1}, {-1, 0.1}, 1.5, 1, 2), {-1.004987562112089, 0});
    // So does the reverse order, not the long way through 0.
    expectNear(CInterpolatePolar({-1, 0.1}, {-1, -0.1}, 1.5, 1, 2), {-1.004987562112089, 0});
    // 170 to -90 degrees is 100 degrees forward, not 260 back.
    EXPECT_NEAR(CAngle(CInterpolatePolar(CPolar(1, 170 * kDegToRad), CPolar(1, -90 * kDegToRad), 1.5, 1, 2)),
                -140, 1e-9);
    // Two samples at one frequency give the first.
    expectNear(CInterpolatePolar({1, 0}, {3, 0}, 1, 1, 1), {1, 0});
    // Plain case and extrapolation follow the same line.
    expectNear(CInterpolatePolar({1, 0}, {3, 0}, 1.5, 1, 2), {2, 0});
    // Magnitude and phase are interpolated separately: halfway between 1 at 0 degrees and 2 at 90
    // is 1.5 at 45. Interpolating the parts would give 0.5+1i instead.
    expectNear(CInterpolatePolar({1, 0}, {0, 2}, 1.5, 1, 2), CPolar(1.5, kPi / 4));
    expectNear(CInterpolatePolar({1, 0}, {3, 0}, 3, 1, 2), {5, 0});
}

TEST(Complex, Text)
{
    UserFormatGuard guard;
    struct Case {
        Tcomplex z;
        const char *full;
        // The short form cuts after four decimals without rounding, so 3.14159265 becomes 3.1415,
        // and it drops a negligible real part such as 1E-13.
        const char *shortText;
    };
    const Case cases[] = {
        {{1.5, 2}, "1.5+2i", "1.5+2i"},
        {{1.5, -2}, "1.5-2i", "1.5-2i"},
        {{0, 2}, "2i", "2i"},
        {{0, -2}, "-2i", "-2i"},
        {{0, 0}, "0", "0"},
        {{3, 0}, "3", "3"},
        {{3.14159265, 0}, "3.14159265", "3.1415"},
        {{1e-13, 5}, "1E-13+5i", "5i"},
        {{12345678, 0}, "12345678", "12345678"},
        {{1.234567e-7, 0}, "1.234567E-7", "1.2345E-7"},
    };
    // These rows expect a decimal point, so they run before the separator is changed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.full);
        EXPECT_EQ(CToStr(c.z), c.full);
        EXPECT_EQ(c.z.str(), c.shortText);
    }
    // From here both text functions must write a decimal comma; the digits are still cut, not
    // rounded, so 2.71828 gives 2,7182.
    SetUserFormatSettings({','});
    EXPECT_EQ(CToStr({1.5, -2.25}), "1,5-2,25i");
    EXPECT_EQ(TrimFloatStr(2.718281828), "2,7182");
}
