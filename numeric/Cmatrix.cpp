/*
 * Builds, reshapes and combines complex matrices held as one row-by-row array. Operators allocate
 * their result and leave the operands alone, while members such as inverse, DeleteCol and eye
 * build a new matrix and assign it over the old one. Inversion and both divisions go through
 * gauss_jordan::Solve, which gets the system and the right-hand side and leaves the solution in
 * the latter. Code that fills a result relies on the sizing constructors starting from zeros.
 */
#include "numeric/Cmatrix.h"

#include "numeric/Errors.h"
#include "numeric/GaussJordan.h"

#include <algorithm>

TCmatrix::TCmatrix(int Asize) : TCmatrix(Asize, Asize)
{
}

// A sweep makes thousands of these: the allocator is copied once (each copy
// counts its block's owners, an atomic step), where an assign, or the sized
// constructor, copies it again for a moment.
TCmatrix::TCmatrix(int Asize, const TMatrixAllocator &storage) : Fvalues(storage)
{
    // A size of 0 or less leaves the matrix 0 x 0 with no elements.
    if (Asize > 0) {
        Frows = Fcols = Asize;
        Fvalues.resize(static_cast<std::size_t>(Asize) * static_cast<std::size_t>(Asize));
    }
}

// The elements are copied as a range so that they land in storage; copying the vector itself would
// not name that allocator.
TCmatrix::TCmatrix(const TCmatrix &m, const TMatrixAllocator &storage)
    : Frows(m.Frows), Fcols(m.Fcols), Fvalues(m.Fvalues.begin(), m.Fvalues.end(), storage)
{
}

TCmatrix::TCmatrix(int Arows, int Acols)
{
    // Columns are recorded only when there are rows: (3, 0) stays 3 x 0, but (0, 3) becomes 0 x 0.
    if (Arows > 0) {
        Frows = Arows;
        Fcols = Acols > 0 ? Acols : 0;
        Fvalues.assign(static_cast<std::size_t>(Frows) * static_cast<std::size_t>(Fcols), Tcomplex{});
    }
}

TCmatrix::TCmatrix(const TRmatrix &m) : TCmatrix(m.GetRows(), m.GetCols())
{
    // One running index serves both matrices, which requires TRmatrix to keep its elements row by
    // row as well.
    const double *src = m.data();
    for (std::size_t k = 0; k < Fvalues.size(); ++k)
        Fvalues[k] = Tcomplex{src[k], 0};
}

void TCmatrix::Clear()
{
    Frows = 0;
    Fcols = 0;
    Fvalues.clear();
}

void TCmatrix::Zero()
{
    std::fill(Fvalues.begin(), Fvalues.end(), Tcomplex{});
}

void TCmatrix::SetSize(int n)
{
    if (n == Frows && n == Fcols)
        return;
    // Row offsets depend on the column count, so the elements must move to new places. Growing 2 x
    // 2 to 3 x 3 copies two elements into each of the first two rows and leaves the rest zero.
    TCmatrix grown(n);
    const int rows = std::min(n, Frows);
    const int cols = std::min(n, Fcols);
    for (int r = 0; r < rows; ++r)
        std::copy_n((*this)[r], cols, grown[r]);
    *this = std::move(grown);
}

void TCmatrix::Exchangerows(int a, int b)
{
    // swap_ranges requires ranges that do not overlap, so a row is not swapped with itself.
    if (a == b)
        return;
    std::swap_ranges((*this)[a], (*this)[a] + Fcols, (*this)[b]);
}

void TCmatrix::ExchangeCols(int c1, int c2)
{
    for (int r = 0; r < Frows; ++r)
        std::swap((*this)(r, c1), (*this)(r, c2));
}

void TCmatrix::DeleteCol(int Acol)
{
    // Acol must lie in 0 to Fcols - 1. With four columns and Acol = 1, column 0 is copied first,
    // then columns 2 and 3 land in 1 and 2; for the last column the second copy is empty.
    TCmatrix out(Frows, Fcols - 1);
    for (int r = 0; r < Frows; ++r) {
        std::copy_n((*this)[r], Acol, out[r]);
        std::copy((*this)[r] + Acol + 1, (*this)[r] + Fcols, out[r] + Acol);
    }
    *this = std::move(out);
}

void TCmatrix::eye(int n)
{
    *this = TCmatrix(n);
    for (int k = 0; k < n; ++k)
        (*this)(k, k) = Tcomplex{1, 0};
}

TCmatrix TCmatrix::inverse()
{
    const int n = Fcols;
    TRELLIN_ASSERT(Frows == n);
    TCmatrix r;
    r.eye(n);
    gauss_jordan::Solve(Fvalues.data(), n, r.Fvalues.data(), n);
    *this = r;
    return r;
}

void TCmatrix::Transpose()
{
    *this = MatTransposed(*this);
}

void TCmatrix::Write(TstringArray &f) const
{
    // Output goes column by column: rows (1, 2) and (3, 4) give "[0]", "1,3", "[1]", "2,4".
    for (int k = 0; k < Fcols; ++k) {
        f.push_back("[" + std::to_string(k) + "]");
        std::string line;
        for (int r = 0; r < Frows; ++r) {
            if (r > 0)
                line += ',';
            line += CToStr((*this)(r, k));
        }
        f.push_back(line);
    }
}

namespace {

template <typename Op>
TCmatrix elementWise(const TCmatrix &A, const TCmatrix &B, Op op)
{
    // Both dimensions are compared because the loop sees only a flat count: 2 x 3 and 3 x 2 have
    // six elements each but do not match.
    TRELLIN_ASSERT(A.GetRows() == B.GetRows() && A.GetCols() == B.GetCols());
    TCmatrix out(A.GetRows(), A.GetCols());
    const Tcomplex *a = A.data();
    const Tcomplex *b = B.data();
    Tcomplex *o = out.data();
    const std::size_t count = static_cast<std::size_t>(A.GetRows()) * static_cast<std::size_t>(A.GetCols());
    for (std::size_t k = 0; k < count; ++k)
        o[k] = op(a[k], b[k]);
    return out;
}

template <typename Op>
TCmatrix each(const TCmatrix &A, Op op)
{
    TCmatrix out(A.GetRows(), A.GetCols());
    const Tcomplex *a = A.data();
    Tcomplex *o = out.data();
    const std::size_t count = static_cast<std::size_t>(A.GetRows()) * static_cast<std::size_t>(A.GetCols());
    for (std::size_t k = 0; k < count; ++k)
        o[k] = op(a[k]);
    return out;
}

} // namespace

TCmatrix operator+(const TCmatrix &A, const TCmatrix &B)
{
    return elementWise(A, B, [](const Tcomplex &a, const Tcomplex &b) { return a + b; });
}

TCmatrix operator-(const TCmatrix &A, const TCmatrix &B)
{
    return elementWise(A, B, [](const Tcomplex &a, const Tcomplex &b) { return a - b; });
}

TCmatrix operator*(const TCmatrix &A, const TCmatrix &B)
{
    TRELLIN_ASSERT(A.GetCols() == B.GetRows());
    const int n = A.GetCols();
    const int cols = B.GetCols();
    TCmatrix out(A.GetRows(), cols);
    // With k outside c, the inner loop runs along a row of B and a row of out, which are
    // contiguous. Each pass adds one term to the sums, so out has to start at zero.
    for (int r = 0; r < A.GetRows(); ++r) {
        Tcomplex *o = out[r];
        const Tcomplex *a = A[r];
        for (int k = 0; k < n; ++k) {
            const Tcomplex ak = a[k];
            const Tcomplex *b = B[k];
            for (int c = 0; c < cols; ++c)
                o[c] += ak * b[c];
        }
    }
    return out;
}

// The left operand is the divisor: for 1 x 1 matrices 2 / 6 gives 3. Use MatRightDivide to divide
// by the right-hand matrix.
TCmatrix operator/(const TCmatrix &A, const TCmatrix &B)
{
    return MatLeftDivide(A, B);
}

TCmatrix operator-(const TCmatrix &A)
{
    return each(A, [](const Tcomplex &a) { return -a; });
}

// The scalar goes to every element, not just the diagonal: rows (1, 2) and (3, 4) plus 1 give (2,
// 3) and (4, 5).
TCmatrix operator+(const TCmatrix &A, const Tcomplex &z)
{
    return each(A, [&z](const Tcomplex &a) { return a + z; });
}

TCmatrix operator-(const TCmatrix &A, const Tcomplex &z)
{
    return each(A, [&z](const Tcomplex &a) { return a - z; });
}

TCmatrix operator*(const TCmatrix &A, const Tcomplex &z)
{
    return each(A, [&z](const Tcomplex &a) { return a * z; });
}

TCmatrix operator/(const TCmatrix &A, const Tcomplex &z)
{
    return each(A, [&z](const Tcomplex &a) { return a / z; });
}

TCmatrix operator+(const Tcomplex &z, const TCmatrix &A)
{
    return each(A, [&z](const Tcomplex &a) { return z + a; });
}

// Keeps z on the left, since z - a and a - z differ in sign.
TCmatrix operator-(const Tcomplex &z, const TCmatrix &A)
{
    return each(A, [&z](const Tcomplex &a) { return z - a; });
}

TCmatrix operator*(const Tcomplex &z, const TCmatrix &A)
{
    return each(A, [&z](const Tcomplex &a) { return z * a; });
}

TCmatrix MatEye(int n)
{
    TCmatrix m;
    m.eye(n);
    return m;
}

TCmatrix MatDiag(const TCvector &v)
{
    TCmatrix m(v.GetLength());
    for (int k = 0; k < v.GetLength(); ++k)
        m(k, k) = v[k];
    return m;
}

TCmatrix MatConj(const TCmatrix &A)
{
    return each(A, [](const Tcomplex &a) { return CConj(a); });
}

TCmatrix MatTransposed(const TCmatrix &A)
{
    TCmatrix t(A.GetCols(), A.GetRows());
    for (int r = 0; r < A.GetRows(); ++r)
        for (int c = 0; c < A.GetCols(); ++c)
            t(c, r) = A(r, c);
    return t;
}

// Conjugates while transposing, which saves the intermediate matrix that MatConj and MatTransposed
// together would need.
TCmatrix MatAdjoint(const TCmatrix &A)
{
    TCmatrix t(A.GetCols(), A.GetRows());
    for (int r = 0; r < A.GetRows(); ++r)
        for (int c = 0; c < A.GetCols(); ++c)
            t(c, r) = CConj(A(r, c));
    return t;
}

TCmatrix MatInverse(const TCmatrix &A)
{
    // inverse() overwrites its object, so it runs on a copy and A stays as it was.
    TCmatrix m = A;
    return m.inverse();
}

double CelsiusToKelvin(double x)
{
    return x + 273.15;
}

TCmatrix MatLeftDivide(const TCmatrix &A, const TCmatrix &B)
{
    const int n = A.GetRows();
    TRELLIN_ASSERT(A.GetCols() == n && B.GetRows() == n);
    // Solve takes writable arrays, so A and B are copied first. B may have any number of columns,
    // each a separate right-hand side.
    TCmatrix work = A;
    TCmatrix x = B;
    gauss_jordan::Solve(work.data(), n, x.data(), x.GetCols());
    return x;
}

// The divisor comes second here but first in MatLeftDivide. The price of sharing that solver is
// three transposed copies.
TCmatrix MatRightDivide(const TCmatrix &B, const TCmatrix &A)
{
    // X A = B  <=>  A^T X^T = B^T.
    return MatTransposed(MatLeftDivide(MatTransposed(A), MatTransposed(B)));
}
