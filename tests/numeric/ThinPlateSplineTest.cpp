/*
 * Checks the thin plate spline from its parts up to whole fits: the kernel, the matrix inverse,
 * then surfaces whose coefficients can be worked out by hand. A fit ends in one of three ways
 * besides success: invalid arguments go to the OnInputError hook, a singular system silently
 * leaves the spline uninitialized, and points sharing one x raise an assertion. The later tests
 * cover evaluation from restored fields, the gathering of large point sets, and progress reports
 * that can stop a fit.
 */
#include <gtest/gtest.h>

#include "numeric/Errors.h"
#include "numeric/ThinPlateSpline.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Records what the spline reports instead of showing a message box.
class ThinPlateSplineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook is static, so it outlives the fixture while capturing its this pointer.
        // TearDown must reset it, or a later report would write to a destroyed object.
        TThinPlateSpline::OnInputError = [this](const std::string &m) { messages.push_back(m); };
    }
    void TearDown() override { TThinPlateSpline::OnInputError = nullptr; }

    std::vector<std::string> messages;
};

// The corners run (0, 0), (1, 0), (0, 1), (1, 1), and the values passed to the fits below follow
// this order.
const parray kSquareX = {0, 1, 0, 1};
const parray kSquareY = {0, 0, 1, 1};

} // namespace

TEST_F(ThinPlateSplineTest, Kernel)
{
    EXPECT_EQ(TThinPlateSpline::Kernel(0), 0);
    EXPECT_EQ(TThinPlateSpline::Kernel(-1), 0);
    EXPECT_EQ(TThinPlateSpline::Kernel(1), 0);
    // The kernel is r² ln(r²): for r = 2 that is 4 ln 4 = 5.545. It is 0 at r = 1 because the
    // logarithm vanishes, and it is defined as 0 for r ≤ 0.
    EXPECT_DOUBLE_EQ(TThinPlateSpline::Kernel(2), 5.545177444479562);
}

TEST_F(ThinPlateSplineTest, InverseWithFullPivoting)
{
    // Zeros on the diagonal make elimination without row or column exchanges divide by zero. The
    // matrix is its own inverse, so exchanges that are not undone show up.
    zarray swap = {{0, 1}, {1, 0}};
    ASSERT_TRUE(TThinPlateSpline::Inverse(2, swap));
    EXPECT_EQ(swap, (zarray{{0, 1}, {1, 0}}));

    zarray diag = {{2, 0}, {0, 4}};
    ASSERT_TRUE(TThinPlateSpline::Inverse(2, diag));
    EXPECT_EQ(diag, (zarray{{0.5, 0}, {0, 0.25}}));

    // The second row is twice the first, so no inverse exists and only the return value is
    // checked.
    zarray singular = {{1, 2}, {2, 4}};
    EXPECT_FALSE(TThinPlateSpline::Inverse(2, singular));

    // A full 3 × 3 inverse multiplied back gives the identity.
    const zarray m = {{0, 2, 1}, {3, 1, -1}, {2, 0, 5}};
    // Inverse overwrites its argument, so the original is kept for the product.
    zarray inv = m;
    ASSERT_TRUE(TThinPlateSpline::Inverse(3, inv));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += m[r][k] * inv[k][c];
            EXPECT_NEAR(sum, r == c ? 1 : 0, 1e-14) << r << "," << c;
        }
}

TEST_F(ThinPlateSplineTest, PlaneIsFittedExactly)
{
    // The values lie on 1 + 2x + 4y. The affine part carries them alone, so the kernel weights
    // vanish, and (2, 2) gives 1 + 4 + 8 = 13.
    const TThinPlateSpline s(4, kSquareX, kSquareY, {1, 3, 5, 7}, 0);
    ASSERT_TRUE(s.IsInitialized());
    for (double a : s.m_afA)
        EXPECT_NEAR(a, 0, 1e-12);
    EXPECT_NEAR(s.Coperator(0.5, 0.5), 4, 1e-12);
    EXPECT_NEAR(s.Coperator(2, 2), 13, 1e-12); // extrapolation
}

TEST_F(ThinPlateSplineTest, CornerBumpHasKernelWeights)
{
    const TThinPlateSpline s(4, kSquareX, kSquareY, {0, 0, 0, 1}, 0);
    ASSERT_TRUE(s.IsInitialized());
    EXPECT_NEAR(s.m_afB[0], -0.25, 1e-12);
    EXPECT_NEAR(s.m_afB[1], 0.5, 1e-12);
    EXPECT_NEAR(s.m_afB[2], 0.5, 1e-12);
    // At (1, 1) the affine part gives 0.75, and the kernel has to add 0.25. The two corners at
    // distance 1 contribute nothing, and the opposite one at √2 contributes w · 2 ln 2, so w =
    // 0.25 / (2 ln 2).
    const double w = 0.18033688011112034;
    EXPECT_NEAR(s.m_afA[0], w, 1e-12);
    EXPECT_NEAR(s.m_afA[1], -w, 1e-12);
    EXPECT_NEAR(s.m_afA[2], -w, 1e-12);
    EXPECT_NEAR(s.m_afA[3], w, 1e-12);
    EXPECT_NEAR(s.Coperator(1, 1), 1, 1e-12);
    // All four corners are equally far from the centre and the weights sum to zero, so only the
    // affine part remains: -0.25 + 0.25 + 0.25.
    EXPECT_NEAR(s.Coperator(0.5, 0.5), 0.25, 1e-12);
}

TEST_F(ThinPlateSplineTest, ScaledCoordinatesAndSmoothing)
{
    // Data off the unit square is scaled into it; smoothing pulls the surface
    // away from the data but the fit still succeeds.
    const parray x = {10, 30, 10, 30, 20};
    const parray y = {-1, -1, 1, 1, 0};
    const parray f = {0, 0, 0, 0, 1};
    const TThinPlateSpline exact(5, x, y, f, 0);
    ASSERT_TRUE(exact.IsInitialized());
    // (20, 0) is the middle data point. Without smoothing the surface passes through its value of
    // 1; with smoothing 1 it must fall short of it.
    EXPECT_NEAR(exact.Coperator(20, 0), 1, 1e-12);
    EXPECT_NEAR(exact.Coperator(30, 1), 0, 1e-12);

    const TThinPlateSpline smooth(5, x, y, f, 1);
    ASSERT_TRUE(smooth.IsInitialized());
    EXPECT_LT(smooth.Coperator(20, 0), 0.99);
}

TEST_F(ThinPlateSplineTest, FailedFits)
{
    // Two of the three distances are 1, whose kernel is 0: a singular matrix.
    const TThinPlateSpline triangle(3, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, 0);
    EXPECT_FALSE(triangle.IsInitialized());

    const TThinPlateSpline sameY(3, {0, 1, 2}, {0, 0, 0}, {1, 2, 3}, 0);
    EXPECT_FALSE(sameY.IsInitialized());
    // Singular systems are not input errors, so the caller learns of them only through
    // IsInitialized.
    EXPECT_TRUE(messages.empty());

    try {
        // Equal x values leave no x range to scale by, and unlike equal y values this raises out
        // of the constructor.
        const TThinPlateSpline sameX(3, {1, 1, 1}, {0, 1, 2}, {1, 2, 3}, 0);
        FAIL() << "no exception";
    } catch (const EAssertionFailed &e) {
        EXPECT_EQ(std::string(e.what()).rfind("Assertion failure", 0), 0u);
    }
}

TEST_F(ThinPlateSplineTest, BadInputIsReported)
{
    struct Case {
        const char *name;
        int n;
        parray x, y, f;
        double smooth;
    };
    const std::vector<Case> cases = {
        {"two points", 2, {0, 1}, {0, 1}, {1, 2}, 0},
        {"empty values", 4, kSquareX, kSquareY, {}, 0},
        {"negative smoothing", 4, kSquareX, kSquareY, {1, 2, 3, 4}, -1},
        {"arrays shorter than the count", 5, kSquareX, kSquareY, {1, 2, 3, 4}, 0},
    };
    // Each bad input must give exactly one message and an uninitialized spline, without an
    // exception. The list is cleared per case because one fixture serves them all.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const TThinPlateSpline s(c.n, c.x, c.y, c.f, c.smooth);
        EXPECT_FALSE(s.IsInitialized());
        EXPECT_EQ(messages, std::vector<std::string>{"Input Error"});
    }
}

TEST_F(ThinPlateSplineTest, RestoredAndClonedSplinesEvaluate)
{
    const TThinPlateSpline fitted(4, kSquareX, kSquareY, {0, 0, 0, 1}, 0);

    TThinPlateSpline empty;
    EXPECT_FALSE(empty.IsInitialized());
    // Without any coefficients the evaluation returns 0 rather than reading empty arrays.
    EXPECT_EQ(empty.Coperator(3, 4), 0);

    // What a chart file stores: ranges, affine part and (x, y, a) triples.
    TThinPlateSpline restored;
    restored.m_iQuantity = fitted.m_iQuantity;
    restored.m_fXMin = fitted.m_fXMin;
    restored.m_fXMax = fitted.m_fXMax;
    restored.m_fXInvRange = fitted.m_fXInvRange;
    restored.m_fYMin = fitted.m_fYMin;
    restored.m_fYMax = fitted.m_fYMax;
    restored.m_fYInvRange = fitted.m_fYInvRange;
    restored.m_afB = fitted.m_afB;
    restored.m_afX = fitted.m_afX;
    restored.m_afY = fitted.m_afY;
    restored.m_afA = fitted.m_afA;
    // The flag records a successful fit, not whether the spline can be evaluated: with these
    // fields set, Coperator works although the flag is false.
    EXPECT_FALSE(restored.IsInitialized());
    // Exact equality is intended, since the same coefficients go through the same arithmetic.
    EXPECT_EQ(restored.Coperator(0.3, 0.7), fitted.Coperator(0.3, 0.7));

    const auto clone = fitted.Clone();
    EXPECT_TRUE(clone->IsInitialized());
    EXPECT_EQ(clone->Coperator(0.3, 0.7), fitted.Coperator(0.3, 0.7));
}

// Many points are gathered into at most the limit before a fit: neighbours
// into one group at their mean, points at one position into one point.
TEST_F(ThinPlateSplineTest, GatheringBoundsTheFitPoints)
{
    parray x, y, f;
    for (int k = 0; k < 5000; ++k) {
        // Steps of about the golden angle with a square-root radius spread the points evenly over
        // the unit disc.
        const double r = std::sqrt((k + 0.5) / 5000), a = 2.399963 * k;
        x.push_back(r * std::cos(a));
        y.push_back(r * std::sin(a));
        f.push_back(3 + 2 * x.back() - y.back()); // a plane: means stay on it
    }
    parray gx = x, gy = y, gf = f;
    GatherFitPoints(gx, gy, gf, 400);
    ASSERT_EQ(gx.size(), 400u);
    ASSERT_EQ(gy.size(), 400u);
    ASSERT_EQ(gf.size(), 400u);
    double sum = 0;
    for (std::size_t k = 0; k < gx.size(); ++k) {
        EXPECT_NEAR(gf[k], 3 + 2 * gx[k] - gy[k], 1e-12);
        // The disc is convex, so the mean of points inside it stays inside.
        EXPECT_LE(std::hypot(gx[k], gy[k]), 1.0);
        sum += gf[k];
    }
    // 5000 points in 400 groups average 12.5 each, so sizes cannot all be the same and the mean is
    // only nearly kept.
    EXPECT_NEAR(sum / 400, 3, 0.01) << "equal groups keep the mean";

    parray sx = x, sy = y, sf = f;
    GatherFitPoints(sx, sy, sf, 5000);
    EXPECT_EQ(sx, x) << "up to the limit the points stay as they are";

    // 600 measurements at three positions: three points, each the mean there.
    parray rx, ry, rf;
    // Each position gets 200 values, half of them raised by 1 for odd k, so the means are 0.5,
    // 10.5 and 20.5. The count of 600 exceeds the limit of 500, as otherwise nothing would be
    // gathered.
    for (int k = 0; k < 600; ++k) {
        rx.push_back(k % 3);
        ry.push_back(k % 3 == 1 ? 1 : 0);
        rf.push_back(k % 3 * 10 + (k % 2));
    }
    GatherFitPoints(rx, ry, rf, 500);
    ASSERT_EQ(rx.size(), 3u);
    EXPECT_EQ(rx, (parray{0, 1, 2}));
    EXPECT_EQ(ry, (parray{0, 1, 0}));
    EXPECT_EQ(rf, (parray{0.5, 10.5, 20.5}));
}

// A fit reports its progress, and a report that raises stops it.
TEST_F(ThinPlateSplineTest, FitReportsProgressAndStopsWhenTheReportRaises)
{
    parray x, y, f;
    for (int k = 0; k < 200; ++k) {
        x.push_back(std::cos(k * 0.7) * k / 200.0);
        y.push_back(std::sin(k * 0.7) * k / 200.0);
        f.push_back(x.back() * y.back());
    }
    std::vector<double> seen;
    const TThinPlateSpline s(200, x, y, f, 0, [&](double done) { seen.push_back(done); });
    EXPECT_TRUE(s.IsInitialized());
    ASSERT_GT(seen.size(), 5u);
    // Progress may repeat a value but never goes back, and it stays below 1 even in the last
    // report.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.front(), 0);
    EXPECT_LT(seen.back(), 1);
    struct TStop {};
    // The exception has to pass through the constructor unchanged, so the caller can catch its own
    // type and no half-fitted spline is left.
    EXPECT_THROW(TThinPlateSpline(200, x, y, f, 0,
                                  [](double done) {
                                      if (done > 0.5)
                                          throw TStop();
                                  }),
                 TStop);
}
