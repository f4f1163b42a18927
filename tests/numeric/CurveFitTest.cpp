/*
 * Fits polynomials to points with known answers and solves a small linear system, checking the
 * coefficients, the inverse left behind and the messages for refused input. PolyFit takes the x
 * values, the y values and the number of terms, one more than the degree, and returns the
 * coefficients from the constant term upwards.
 */
#include <gtest/gtest.h>

#include "numeric/CurveFit.h"
#include "numeric/Errors.h"

#include <numeric>

TEST(CurveFit, StraightLineThroughThreePoints)
{
    // The points lie on y = 1 + 2x, so two terms must give the constant 1 and the slope 2.
    const std::vector<double> c = PolyFit({0, 1, 2}, {1, 3, 5}, 2);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_NEAR(c[0], 1, 1e-12);
    EXPECT_NEAR(c[1], 2, 1e-12);
}

TEST(CurveFit, OneTermIsTheMeanAndAQuadraticIsRecovered)
{
    const std::vector<double> y{2, 7, 3, 4};
    const std::vector<double> mean = PolyFit({0, 1, 2, 3}, y, 1);
    ASSERT_EQ(mean.size(), 1u);
    EXPECT_NEAR(mean[0], std::accumulate(y.begin(), y.end(), 0.0) / 4, 1e-12);

    // y = 1.5 + 2x - 0.25x^2, sampled at unevenly spaced points.
    std::vector<double> x{-3, -1, 0.5, 2, 7}, yq;
    for (double v : x)
        yq.push_back(1.5 + 2 * v - 0.25 * v * v);
    const std::vector<double> q = PolyFit(x, yq, 3);
    EXPECT_NEAR(q[0], 1.5, 1e-9);
    EXPECT_NEAR(q[1], 2, 1e-9);
    EXPECT_NEAR(q[2], -0.25, 1e-9);
}

TEST(CurveFit, RefusesWhatCannotBeFitted)
{
    struct Case {
        const char *name;
        std::vector<double> x, y;
        int terms;
        const char *message;
    };
    const Case cases[] = {
        {"no term", {0, 1}, {0, 1}, 0, "PolyFit called with less than one term"},
        {"one point", {1}, {2}, 2, "PolyFit called with less than two points"},
        // Two terms through points of one X: the normal equations are singular.
        {"one x", {2, 2, 2}, {1, 2, 3}, 2, "Error in GaussJordan2: matrix is singular"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            PolyFit(c.x, c.y, c.terms);
            // ADD_FAILURE records the miss without leaving the test, so the remaining cases still
            // run.
            ADD_FAILURE() << "no error";
        } catch (const EMathError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(CurveFit, GaussJordanSolvesAndLeavesTheInverse)
{
    const matrix original{{2, 1, 0}, {1, 3, 1}, {0, 1, 4}};
    matrix A = original;
    bool singular = true;
    // The rows sum to the right-hand side (2 + 1 = 3, 1 + 3 + 1 = 5, 1 + 4 = 5), so the solution
    // is all ones. The flag starts true to show that the solver clears it.
    const std::vector<double> x = GaussJordan(A, {3, 5, 5}, singular, 3);
    EXPECT_FALSE(singular);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(x[i], 1, 1e-12);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            double s = 0;
            for (std::size_t k = 0; k < 3; ++k)
                s += original[i][k] * A[k][j];
            // A now holds the inverse, so the product needs the copy kept in original.
            EXPECT_NEAR(s, i == j ? 1 : 0, 1e-12);
        }
}
