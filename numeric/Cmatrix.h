#pragma once
// A 0-based complex matrix with value-like operators, the workhorse of the
// S-parameter code. Elements are stored contiguously, row by row; m[row]
// gives the row and m[row][col] the element.

#include "numeric/Complex.h"
#include "numeric/Cvector.h"
#include "numeric/MemoryBlock.h"
#include "numeric/Rmatrix.h"
#include "numeric/Vorntypes.h"

#include <vector>

// Where a matrix's elements live: the heap, or a block shared with the
// other matrices of a file read at once (MemoryBlock.h).
using TMatrixAllocator = TBlockAllocator<Tcomplex>;

class TCmatrix {
public:
    TCmatrix() = default;
    // Asize x Asize zeros.
    explicit TCmatrix(int Asize);
    // Arows x Acols zeros.
    TCmatrix(int Arows, int Acols);
    // Asize x Asize zeros whose elements storage holds; copies of it go to the heap.
    TCmatrix(int Asize, const TMatrixAllocator &storage);
    // A copy of m whose elements storage holds.
    TCmatrix(const TCmatrix &m, const TMatrixAllocator &storage);
    // Same shape; imaginary parts zero.
    TCmatrix(const TRmatrix &m);

    TCmatrix Clone() const { return *this; }
    // Empties the matrix (0 x 0).
    void Clear();
    // Every element becomes zero; the size stays.
    void Zero();
    int GetRows() const { return Frows; }
    int GetCols() const { return Fcols; }
    // The port count of a square network matrix.
    int GetSize() const { return Frows; }
    // Makes the matrix n x n, keeping the overlapping elements.
    void SetSize(int n);
    const Tcomplex &GetItem(int row, int col) const { return Fvalues[index(row, col)]; }
    void SetItem(int row, int col, const Tcomplex &z) { Fvalues[index(row, col)] = z; }
    Tcomplex &operator()(int row, int col) { return Fvalues[index(row, col)]; }
    const Tcomplex &operator()(int row, int col) const { return Fvalues[index(row, col)]; }
    Tcomplex *operator[](int row) { return Fvalues.data() + index(row, 0); }
    const Tcomplex *operator[](int row) const { return Fvalues.data() + index(row, 0); }
    Tcomplex *data() { return Fvalues.data(); }
    const Tcomplex *data() const { return Fvalues.data(); }

    void Exchangerows(int a, int b);
    void ExchangeCols(int c1, int c2);
    // Removes column Acol; later columns move one place left.
    void DeleteCol(int Acol);
    // The matrix becomes the n x n identity.
    void eye(int n);
    // Replaces the matrix by its inverse and returns it. Raises an assertion
    // failure for a singular matrix.
    TCmatrix inverse();
    // The matrix becomes its transpose.
    void Transpose();
    // For each column k: a line "[k]" and a line of the column's elements
    // separated by ",".
    void Write(TstringArray &f) const;

private:
    std::size_t index(int row, int col) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(Fcols) + static_cast<std::size_t>(col);
    }

    int Frows = 0;
    int Fcols = 0;
    std::vector<Tcomplex, TMatrixAllocator> Fvalues;
};

// One matrix per frequency. A list may keep its matrices in a memory block
// (MemoryBlock.h), their headers as their elements: a sweep's thousands of
// small matrices then take a few fresh pages, where heap headers take a
// fresh page every 85 matrices. A copy of a list goes to the heap, as a
// copy of a matrix does.
using TCmatrixList = std::vector<TCmatrix, TBlockAllocator<TCmatrix>>;

// Element-wise; rows and columns must agree (assertion failure otherwise).
TCmatrix operator+(const TCmatrix &A, const TCmatrix &B);
TCmatrix operator-(const TCmatrix &A, const TCmatrix &B);
// Matrix product; the inner dimensions must agree.
TCmatrix operator*(const TCmatrix &A, const TCmatrix &B);
// A^-1 x B: the inverse of the left operand times the right operand.
TCmatrix operator/(const TCmatrix &A, const TCmatrix &B);
TCmatrix operator-(const TCmatrix &A);

TCmatrix operator+(const TCmatrix &A, const Tcomplex &z);
TCmatrix operator-(const TCmatrix &A, const Tcomplex &z);
TCmatrix operator*(const TCmatrix &A, const Tcomplex &z);
TCmatrix operator/(const TCmatrix &A, const Tcomplex &z);
TCmatrix operator+(const Tcomplex &z, const TCmatrix &A);
TCmatrix operator-(const Tcomplex &z, const TCmatrix &A);
TCmatrix operator*(const Tcomplex &z, const TCmatrix &A);

TCmatrix MatEye(int n);
TCmatrix MatDiag(const TCvector &v);
TCmatrix MatConj(const TCmatrix &A);
TCmatrix MatTransposed(const TCmatrix &A);
// Conjugate transpose.
TCmatrix MatAdjoint(const TCmatrix &A);
TCmatrix MatInverse(const TCmatrix &A);
double CelsiusToKelvin(double x);

// A^-1 x B and B x A^-1 without forming the inverse; A must be square and
// non-singular (assertion failure otherwise).
TCmatrix MatLeftDivide(const TCmatrix &A, const TCmatrix &B);
TCmatrix MatRightDivide(const TCmatrix &B, const TCmatrix &A);
