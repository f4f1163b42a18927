#include <gtest/gtest.h>

#include "numeric/CircleMath.h"

#include <cmath>
#include <numbers>

namespace {

// Operating power gain of a two-port into the load ΓL, straight from the
// textbook definition, to check the circle routine independently.
double OperatingGain(const Tcomplex &S11, const Tcomplex &S12, const Tcomplex &S21, const Tcomplex &S22,
                     const Tcomplex &GL)
{
    const Tcomplex gin = S11 + S12 * S21 * GL / (1 - S22 * GL);
    return CMagSqr(S21) * (1 - CMagSqr(GL)) / (CMagSqr(1 - S22 * GL) * (1 - CMagSqr(gin)));
}

// Noise factor for the source Γs in a 50-ohm system.
double NoiseFactor(double Fmin, double Rn, const Tcomplex &Gopt, const Tcomplex &Gs)
{
    return Fmin + 4 * Rn / 50 * CMagSqr(Gs - Gopt) / ((1 - CMagSqr(Gs)) * CMagSqr(1 + Gopt));
}

} // namespace

TEST(CircleMath, RollettK)
{
    EXPECT_DOUBLE_EQ(RollettK(0, 0.1, 2, 0), 2.6);
    // Matched and unilateral: the floored denominator.
    EXPECT_EQ(RollettK(0, 0, 2, 0), 1e99);
    EXPECT_DOUBLE_EQ(RollettK(0.5, 0.1, 2, 0.5), 0.5025 / 0.4);
}

TEST(CircleMath, GainCircleWorkedByHand)
{
    Tcomplex c;
    double r = -1;
    GainCircle(0, 0, 2, 4, 0, c, r);
    EXPECT_EQ(c, Tcomplex(0, 0));
    EXPECT_DOUBLE_EQ(r, 1);

    // Δ = 0.05, K = 1.25625, C2 = 0.475; at G = |S21|² g = 1 and D = 1.2475.
    GainCircle(0.5, 0.1, 2, 4, 0.5, c, r);
    EXPECT_DOUBLE_EQ(c.r, 0.475 / 1.2475);
    EXPECT_EQ(c.i, 0);
    EXPECT_DOUBLE_EQ(r, std::sqrt(0.5375) / 1.2475);

    // Above the maximum gain: no circle, centre still given.
    GainCircle(0.5, 0.1, 2, 20, 0.5, c, r);
    EXPECT_EQ(r, 0);
    EXPECT_DOUBLE_EQ(c.r, 2.375 / 2.2375);
}

TEST(CircleMath, GainCirclePointsHaveTheGain)
{
    const Tcomplex S11(0.3, -0.4), S12(0.05, 0.08), S21(-1.2, 2.1), S22(0.2, -0.5);
    const double G = 6;
    Tcomplex c;
    double r = 0;
    GainCircle(S11, S12, S21, G, S22, c, r);
    ASSERT_GT(r, 0);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const Tcomplex GL = c + CPolar(r, k * std::numbers::pi / 4);
        if (CMag(GL) < 1) {
            EXPECT_NEAR(OperatingGain(S11, S12, S21, S22, GL), G, 1e-9);
        }
    }
}

TEST(CircleMath, DegenerateGainCirclesAreEmpty)
{
    struct Case {
        const char *name;
        Tcomplex S11, S12, S21, S22;
        double G;
    };
    const Case cases[] = {
        {"zero S21", 0.5, 0.1, 0, 0.5, 1},
        {"zero denominator D", 0, 1, 1, 0, 1},
        {"NaN gain", 0.5, 0.1, 2, 0.5, std::nan("")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Tcomplex c(9, 9);
        double r = 9;
        GainCircle(k.S11, k.S12, k.S21, k.G, k.S22, c, r);
        EXPECT_EQ(c, Tcomplex(0, 0));
        EXPECT_EQ(r, 0);
    }
}

TEST(CircleMath, NoiseCircle)
{
    Tcomplex c;
    double r = -1;
    NoiseCircle(0, c, r, 3, 2, 12.5);
    EXPECT_DOUBLE_EQ(r, 0.7071067811865476);
    EXPECT_EQ(c, Tcomplex(0, 0));

    // N = 0.5 · (12.5/25) · 1.5² = 0.5625: centre 0.5/1.5625, radius √(0.5625·0.75 + 0.5625²)/1.5625.
    NoiseCircle(0.5, c, r, 2, 1.5, 25);
    EXPECT_DOUBLE_EQ(c.r, 0.32);
    EXPECT_DOUBLE_EQ(r, std::sqrt(0.5625 * 0.75 + 0.5625 * 0.5625) / 1.5625);

    const Tcomplex Gopt(0.3, 0.4);
    NoiseCircle(Gopt, c, r, 2.2, 1.4, 18);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(NoiseFactor(1.4, 18, Gopt, c + CPolar(r, k * std::numbers::pi / 4)), 2.2, 1e-9);
    }

    for (double F : {1.4, 1.0}) {
        SCOPED_TRACE(F);
        NoiseCircle(Gopt, c, r, F, 1.4, 18);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(c, Gopt);
    }
}

TEST(CircleMath, DegenerateNoiseCirclesAreFinite)
{
    Tcomplex c;
    double r = 0;
    // Rn = 0: the limit circle, the rim of the chart.
    NoiseCircle(0.5, c, r, 2, 1.5, 0);
    EXPECT_EQ(c, Tcomplex(0, 0));
    EXPECT_EQ(r, 1);
    // Rn = 0 at F = Fmin is still the point Γopt.
    NoiseCircle(0.5, c, r, 1.5, 1.5, 0);
    EXPECT_EQ(c, Tcomplex(0.5, 0));
    EXPECT_EQ(r, 0);
    // Γopt = -1 with Rn = 0 has no defined circle.
    NoiseCircle(-1, c, r, 2, 1.5, 0);
    EXPECT_EQ(c, Tcomplex(0, 0));
    EXPECT_EQ(r, 0);
}

TEST(CircleMath, StabilityCirclesWorkedByHandAndOnTheirDefinition)
{
    // S11 = S22 = 0.5, S12 = 0.1, S21 = 2: delta = 0.05, |S11|^2 - |delta|^2 = 0.2475.
    const Tcomplex S11(0.5, 0), S12(0.1, 0), S21(2, 0), S22(0.5, 0);
    Tcomplex c;
    double r = 0;
    StabilityCircle(S11, S22, S12, S21, c, r);
    EXPECT_NEAR(c.r, 0.475 / 0.2475, 1e-12);
    EXPECT_NEAR(c.i, 0, 1e-12);
    EXPECT_NEAR(r, 0.2 / 0.2475, 1e-12);

    // On the input circle of a complex two-port the output reflection has magnitude 1.
    const Tcomplex A11(0.6, -0.4), A12(0.05, 0.08), A21(-1.9, 2.4), A22(0.3, -0.5);
    StabilityCircle(A11, A22, A12, A21, c, r);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const Tcomplex gs = c + CPolar(r, k * std::numbers::pi / 4);
        EXPECT_NEAR(CMag(A22 + A12 * A21 * gs / (1 - A11 * gs)), 1, 1e-9);
    }
    // A circle that is a line does not exist.
    StabilityCircle(Tcomplex(0.5, 0), Tcomplex(0, 0), Tcomplex(0.25, 0), Tcomplex(2, 0), c, r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(c, Tcomplex(0, 0));
}
