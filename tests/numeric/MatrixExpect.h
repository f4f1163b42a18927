/*
 * Builds small complex matrices from nested braces, compares matrices element by element, and runs
 * callables that must throw, telling a failed assertion from a routine's own error by exception
 * type and text.
 */
#pragma once
// Matrix literals and the checks the matrix and network-parameter tests share.

#include <gtest/gtest.h>

#include "numeric/Cmatrix.h"
#include "numeric/Errors.h"

#include <initializer_list>
#include <string>

// The column count comes from the first row, so there must be at least one row and the others must
// have the same length.
inline TCmatrix cmat(std::initializer_list<std::initializer_list<Tcomplex>> rows)
{
    TCmatrix m(static_cast<int>(rows.size()), static_cast<int>(rows.begin()->size()));
    int r = 0;
    for (const auto &row : rows) {
        int c = 0;
        for (const Tcomplex &z : row)
            m.SetItem(r, c++, z);
        ++r;
    }
    return m;
}

inline void expectMatNear(const TCmatrix &got, const TCmatrix &want, double tol = 1e-12)
{
    // The sizes are checked first because the loops index both matrices by the size of got. A
    // failed ASSERT leaves only this function, not the calling test.
    ASSERT_EQ(got.GetRows(), want.GetRows());
    ASSERT_EQ(got.GetCols(), want.GetCols());
    for (int r = 0; r < got.GetRows(); ++r)
        for (int c = 0; c < got.GetCols(); ++c) {
            SCOPED_TRACE("element [" + std::to_string(r) + "][" + std::to_string(c) + "]");
            EXPECT_NEAR(got[r][c].r, want[r][c].r, tol);
            EXPECT_NEAR(got[r][c].i, want[r][c].i, tol);
        }
}

template <typename F>
void expectAssertion(F f)
{
    try {
        f();
        FAIL() << "no exception";
    } catch (const EAssertionFailed &e) {
        EXPECT_EQ(std::string(e.what()).rfind("Assertion failure", 0), 0u) << e.what();
    }
}

// The routine's own message, not an assertion failure on the way.
template <typename F>
void expectMessage(F f, const std::string &message)
{
    try {
        f();
        FAIL() << "no exception";
    } catch (const EAssertionFailed &e) {
        // Handlers are tried in order, so an assertion failure is caught here even if it would
        // also match the more general handler below.
        FAIL() << "assertion instead of the routine's message: " << e.what();
    } catch (const ETrellinError &e) {
        EXPECT_EQ(e.what(), message);
    }
}
