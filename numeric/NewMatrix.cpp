/*
 * Builds, combines and inverts dense complex matrices held row by row in one vector. Sum and
 * difference copy the left operand and run the in-place Addto or SubFrom on the copy, while
 * division goes through Inverse and the matrix product. Inverse leaves the elimination to
 * gauss_jordan::Solve. Mismatched sizes throw ETrellinError from the in-place methods but fail an
 * assertion in the operators.
 */
#include "numeric/NewMatrix.h"

#include "numeric/Errors.h"
#include "numeric/GaussJordan.h"

#include <utility>

Tmatrix::Tmatrix(int s) : Tmatrix(s, s)
{
}

// A zero or negative count gives empty storage, though rows and cols keep the values passed.
// Widening before the product keeps large counts from overflowing int.
Tmatrix::Tmatrix(int r, int c)
    : cols(c), rows(r), data(r > 0 && c > 0 ? static_cast<std::size_t>(r) * static_cast<std::size_t>(c) : 0)
{
}

void Tmatrix::exchangeRows(int r1, int r2)
{
    if (r1 < 1 || r1 > rows || r2 < 1 || r2 > rows)
        throw ETrellinError("Xrows: Row,Col");
    if (r1 == r2)
        return;
    for (int c = 1; c <= cols; ++c)
        std::swap((*this)(r1, c), (*this)(r2, c));
}

void Tmatrix::exchangeCols(int c1, int c2)
{
    if (c1 < 1 || c1 > cols || c2 < 1 || c2 > cols)
        throw ETrellinError("Xcols: Row,Col");
    for (int r = 1; r <= rows; ++r)
        std::swap((*this)(r, c1), (*this)(r, c2));
}

Tmatrix &Tmatrix::Addto(const Tmatrix &a)
{
    if (a.rows != rows || a.cols != cols)
        throw ETrellinError("Matrix add: different sizes");
    for (std::size_t k = 0; k < data.size(); ++k)
        data[k] += a.data[k];
    return *this;
}

Tmatrix &Tmatrix::SubFrom(const Tmatrix &a)
{
    if (a.rows != rows || a.cols != cols)
        throw ETrellinError("Matrix -=: different sizes");
    for (std::size_t k = 0; k < data.size(); ++k)
        data[k] -= a.data[k];
    return *this;
}

Tmatrix Tmatrix::Inverse() const
{
    const int n = cols;
    TRELLIN_ASSERT(rows == n);
    // Solve gets writable pointers, so it works on a copy; r goes in as the identity and comes out
    // as the inverse.
    Tmatrix work = *this;
    Tmatrix r(n);
    for (int k = 1; k <= n; ++k)
        r(k, k) = Tcomplex{1, 0};
    gauss_jordan::Solve(work.data.data(), n, r.data.data(), n);
    return r;
}

Tmatrix operator+(const Tmatrix &A, const Tmatrix &B)
{
    TRELLIN_ASSERT(A.rows == B.rows && A.cols == B.cols);
    Tmatrix out = A;
    return out.Addto(B);
}

Tmatrix operator-(const Tmatrix &A, const Tmatrix &B)
{
    TRELLIN_ASSERT(A.rows == B.rows && A.cols == B.cols);
    Tmatrix out = A;
    return out.SubFrom(B);
}

Tmatrix operator*(const Tmatrix &A, const Tmatrix &B)
{
    TRELLIN_ASSERT(A.cols == B.rows);
    Tmatrix out(A.rows, B.cols);
    // With k in the middle the inner loop runs along contiguous rows of B and out; the sums rely
    // on out starting at zero.
    for (int r = 1; r <= A.rows; ++r)
        for (int k = 1; k <= A.cols; ++k) {
            const Tcomplex a = A(r, k);
            for (int c = 1; c <= B.cols; ++c)
                out(r, c) += a * B(k, c);
        }
    return out;
}

Tmatrix operator*(const Tmatrix &A, const Tcomplex &z)
{
    Tmatrix out = A;
    for (int r = 1; r <= A.rows; ++r)
        for (int c = 1; c <= A.cols; ++c)
            out(r, c) = A(r, c) * z;
    return out;
}

// A must be square with as many rows as B, which may have any width.
Tmatrix operator/(const Tmatrix &A, const Tmatrix &B)
{
    return A.Inverse() * B;
}

Tmatrix operator-(const Tmatrix &A)
{
    Tmatrix out = A;
    for (int r = 1; r <= A.rows; ++r)
        for (int c = 1; c <= A.cols; ++c)
            out(r, c) = -A(r, c);
    return out;
}
