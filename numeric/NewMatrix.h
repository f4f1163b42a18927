#pragma once
// A complex matrix with 1-based indexing and explicit row and column counts,
// read by the circuit elements. Element (r, c) is stored at offset
// (r - 1) * cols + (c - 1).

#include "numeric/Complex.h"

#include <vector>

class Tmatrix {
public:
    Tmatrix() = default;
    // s x s zeros.
    explicit Tmatrix(int s);
    // r rows, c columns, zero.
    Tmatrix(int r, int c);

    int cols = 0;
    int rows = 0;

    void Assign(const Tmatrix &m) { *this = m; }
    Tmatrix Clone() const { return *this; }
    const Tcomplex &getItem(int r, int c) const { return data[index(r, c)]; }
    void setItem(int r, int c, const Tcomplex &z) { data[index(r, c)] = z; }
    Tcomplex &operator()(int r, int c) { return data[index(r, c)]; }
    const Tcomplex &operator()(int r, int c) const { return data[index(r, c)]; }

    // Raise "Xrows: Row,Col" / "Xcols: Row,Col" for an index outside the matrix.
    void exchangeRows(int r1, int r2);
    void exchangeCols(int c1, int c2);
    // Adds (subtracts) a element by element and returns the result; raises
    // "Matrix add: different sizes" ("Matrix -=: different sizes").
    Tmatrix &Addto(const Tmatrix &a);
    Tmatrix &SubFrom(const Tmatrix &a);
    // The inverse; the matrix is unchanged. Raises an assertion failure for a
    // singular matrix.
    Tmatrix Inverse() const;

private:
    std::size_t index(int r, int c) const
    {
        return static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c - 1);
    }

    std::vector<Tcomplex> data;
};

// Element-wise; equal sizes required (assertion failure otherwise).
Tmatrix operator+(const Tmatrix &A, const Tmatrix &B);
Tmatrix operator-(const Tmatrix &A, const Tmatrix &B);
// Matrix product; the inner dimensions must agree.
Tmatrix operator*(const Tmatrix &A, const Tmatrix &B);
Tmatrix operator*(const Tmatrix &A, const Tcomplex &z);
// A^-1 x B.
Tmatrix operator/(const Tmatrix &A, const Tmatrix &B);
Tmatrix operator-(const Tmatrix &A);
