#pragma once
// A 0-based real matrix with value-like operators. Elements are stored
// contiguously, row by row.

#include <vector>

class TRmatrix {
public:
    TRmatrix() = default;
    // Asize x Asize zeros.
    explicit TRmatrix(int Asize);
    // Arows x Acols zeros.
    TRmatrix(int Arows, int Acols);

    TRmatrix clone() const { return *this; }
    // Empties the matrix (0 x 0).
    void Clear();
    bool IsEmpty() const { return Frows == 0; }
    bool HasData() const { return Frows > 0; }
    int GetRows() const { return Frows; }
    int GetCols() const { return Fcols; }
    double GetItem(int row, int col) const { return Fvalues[index(row, col)]; }
    void SetItem(int row, int col, double x) { Fvalues[index(row, col)] = x; }
    double &operator()(int row, int col) { return Fvalues[index(row, col)]; }
    double operator()(int row, int col) const { return Fvalues[index(row, col)]; }
    // Row access: m[row][col].
    double *operator[](int row) { return Fvalues.data() + index(row, 0); }
    const double *operator[](int row) const { return Fvalues.data() + index(row, 0); }
    const double *data() const { return Fvalues.data(); }

    void Exchangerows(int a, int b);
    void ExchangeCols(int c1, int c2);
    // The matrix becomes the n x n identity.
    void eye(int n);
    // The inverse; the matrix itself is unchanged. Raises an assertion
    // failure for a singular matrix.
    TRmatrix inverse() const;
    // The matrix becomes its transpose.
    void Transpose();

private:
    std::size_t index(int row, int col) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(Fcols) + static_cast<std::size_t>(col);
    }

    int Frows = 0;
    int Fcols = 0;
    std::vector<double> Fvalues;
};

// Element-wise; the sizes must be equal (assertion failure otherwise).
TRmatrix operator+(const TRmatrix &A, const TRmatrix &B);
// Element-wise over the common part, min(rows) x min(cols).
TRmatrix operator-(const TRmatrix &A, const TRmatrix &B);
TRmatrix operator/(const TRmatrix &A, const TRmatrix &B);
// Matrix product; the inner dimensions must agree.
TRmatrix operator*(const TRmatrix &A, const TRmatrix &B);

TRmatrix operator+(const TRmatrix &A, double x);
TRmatrix operator+(double x, const TRmatrix &A);
TRmatrix operator-(const TRmatrix &A, double x);
TRmatrix operator-(double x, const TRmatrix &A);
TRmatrix operator*(const TRmatrix &A, double x);
TRmatrix operator*(double x, const TRmatrix &A);
TRmatrix operator/(const TRmatrix &A, double x);
TRmatrix operator/(double x, const TRmatrix &A);
