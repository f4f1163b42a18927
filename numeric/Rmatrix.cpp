/*
 * Builds, transposes and inverts real matrices and supplies their arithmetic. The operators leave
 * their operands alone and return a new matrix. They run through two shared loops, commonPart for
 * a pair of matrices and each for a matrix with a number, except the matrix product, which has
 * loops of its own.
 */
#include "numeric/Rmatrix.h"

#include "numeric/Errors.h"
#include "numeric/GaussJordan.h"

#include <algorithm>

TRmatrix::TRmatrix(int Asize) : TRmatrix(Asize, Asize)
{
}

// Without a positive row count the matrix stays 0 x 0, whatever Acols says.
TRmatrix::TRmatrix(int Arows, int Acols)
{
    if (Arows > 0 && Acols > 0) {
        Frows = Arows;
        Fcols = Acols;
        Fvalues.assign(static_cast<std::size_t>(Arows) * static_cast<std::size_t>(Acols), 0.0);
    } else if (Arows > 0) {
        // Rows without columns: the row count is still the matrix's.
        Frows = Arows;
    }
}

void TRmatrix::Clear()
{
    Frows = 0;
    Fcols = 0;
    Fvalues.clear();
}

void TRmatrix::Exchangerows(int a, int b)
{
    // std::swap_ranges needs ranges that do not overlap, so a row must not be swapped with itself.
    if (a == b)
        return;
    std::swap_ranges((*this)[a], (*this)[a] + Fcols, (*this)[b]);
}

void TRmatrix::ExchangeCols(int c1, int c2)
{
    for (int r = 0; r < Frows; ++r)
        std::swap((*this)(r, c1), (*this)(r, c2));
}

void TRmatrix::eye(int n)
{
    *this = TRmatrix(n);
    for (int k = 0; k < n; ++k)
        (*this)(k, k) = 1;
}

TRmatrix TRmatrix::inverse() const
{
    const int n = Fcols;
    TRmatrix work = *this;
    TRmatrix r;
    r.eye(n);
    TRELLIN_ASSERT(Frows == n);
    // Solve gets writable storage, hence the copy in work. r goes in as the identity and comes
    // back as the inverse.
    gauss_jordan::Solve(work.Fvalues.data(), n, r.Fvalues.data(), n);
    return r;
}

void TRmatrix::Transpose()
{
    // The shape changes as well, so the result is built apart; writing in place would overwrite
    // elements not yet read.
    TRmatrix t(Fcols, Frows);
    for (int r = 0; r < Frows; ++r)
        for (int c = 0; c < Fcols; ++c)
            t(c, r) = (*this)(r, c);
    *this = std::move(t);
}

namespace {

// A 3 x 2 and a 2 x 4 operand give a 2 x 2 result. operator+ asserts equal sizes first, so only -
// and / can crop.
template <typename Op>
TRmatrix commonPart(const TRmatrix &A, const TRmatrix &B, Op op)
{
    const int rows = std::min(A.GetRows(), B.GetRows());
    const int cols = std::min(A.GetCols(), B.GetCols());
    TRmatrix out(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            out(r, c) = op(A(r, c), B(r, c));
    return out;
}

template <typename Op>
TRmatrix each(const TRmatrix &A, Op op)
{
    TRmatrix out(A.GetRows(), A.GetCols());
    for (int r = 0; r < A.GetRows(); ++r)
        for (int c = 0; c < A.GetCols(); ++c)
            out(r, c) = op(A(r, c));
    return out;
}

} // namespace

TRmatrix operator+(const TRmatrix &A, const TRmatrix &B)
{
    TRELLIN_ASSERT(A.GetRows() == B.GetRows() && A.GetCols() == B.GetCols());
    return commonPart(A, B, [](double a, double b) { return a + b; });
}

TRmatrix operator-(const TRmatrix &A, const TRmatrix &B)
{
    return commonPart(A, B, [](double a, double b) { return a - b; });
}

TRmatrix operator/(const TRmatrix &A, const TRmatrix &B)
{
    return commonPart(A, B, [](double a, double b) { return a / b; });
}

TRmatrix operator*(const TRmatrix &A, const TRmatrix &B)
{
    TRELLIN_ASSERT(A.GetCols() == B.GetRows());
    const int n = A.GetCols();
    TRmatrix out(A.GetRows(), B.GetCols());
    // out starts at zero and gathers the products. With c innermost, B and out are walked along
    // their rows, which are contiguous in memory. A zero in A is not skipped, so an infinity or
    // NaN in B still reaches the result.
    for (int r = 0; r < A.GetRows(); ++r)
        for (int k = 0; k < n; ++k) {
            const double a = A(r, k);
            for (int c = 0; c < B.GetCols(); ++c)
                out(r, c) += a * B(k, c);
        }
    return out;
}

// Adds x to each element, not just to the diagonal.
TRmatrix operator+(const TRmatrix &A, double x)
{
    return each(A, [x](double a) { return a + x; });
}

TRmatrix operator+(double x, const TRmatrix &A)
{
    return each(A, [x](double a) { return x + a; });
}

TRmatrix operator-(const TRmatrix &A, double x)
{
    return each(A, [x](double a) { return a - x; });
}

TRmatrix operator-(double x, const TRmatrix &A)
{
    return each(A, [x](double a) { return x - a; });
}

TRmatrix operator*(const TRmatrix &A, double x)
{
    return each(A, [x](double a) { return a * x; });
}

TRmatrix operator*(double x, const TRmatrix &A)
{
    return each(A, [x](double a) { return x * a; });
}

TRmatrix operator/(const TRmatrix &A, double x)
{
    return each(A, [x](double a) { return a / x; });
}

// Divides x by each element; this is not x times the inverse matrix.
TRmatrix operator/(double x, const TRmatrix &A)
{
    return each(A, [x](double a) { return x / a; });
}
