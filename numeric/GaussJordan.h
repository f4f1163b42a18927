#pragma once
// Gauss-Jordan elimination with partial pivoting shared by the matrix
// inversions and the conversions that need A^-1 x B. Works on contiguous
// row-major storage.

#include "numeric/Complex.h"
#include "numeric/Errors.h"

#include <cmath>
#include <utility>

namespace gauss_jordan {

inline double magnitudeKey(double x)
{
    return std::fabs(x);
}

// Squared magnitude orders pivots as the magnitude does and is zero exactly
// when the magnitude is.
inline double magnitudeKey(const Tcomplex &z)
{
    return z.r * z.r + z.i * z.i;
}

inline double reciprocal(double x)
{
    return 1 / x;
}

inline Tcomplex reciprocal(const Tcomplex &z)
{
    return Tcomplex{1, 0} / z;
}

// Reduces the n x n matrix work (destroyed) to the identity while applying
// the same row operations to rhs (n x m). On return rhs holds work^-1 x rhs.
// The pivot of each column is the first row of largest magnitude. A pivot
// whose magnitudeKey is floor or less stops it: false, work and rhs half
// reduced.
template <typename T>
bool TrySolve(T *work, int n, T *rhs, int m, double floor = 0)
{
    for (int i = 0; i < n; ++i) {
        int pivot = i;
        double best = 0;
        for (int k = i; k < n; ++k) {
            const double key = magnitudeKey(work[k * n + i]);
            if (key > best) {
                best = key;
                pivot = k;
            }
        }
        if (best <= floor)
            return false;
        if (pivot != i) {
            for (int l = i; l < n; ++l)
                std::swap(work[i * n + l], work[pivot * n + l]);
            for (int l = 0; l < m; ++l)
                std::swap(rhs[i * m + l], rhs[pivot * m + l]);
        }
        T *wi = work + i * n;
        T *ri = rhs + i * m;
        const T inv = reciprocal(wi[i]);
        // Columns left of i are never read again, so only the rest is kept.
        wi[i] = T(1);
        for (int l = i + 1; l < n; ++l)
            wi[l] = wi[l] * inv;
        for (int l = 0; l < m; ++l)
            ri[l] = ri[l] * inv;
        for (int k = 0; k < n; ++k) {
            if (k == i)
                continue;
            T *wk = work + k * n;
            const T f = wk[i];
            if (f == T(0))
                continue;
            wk[i] = T(0);
            for (int l = i + 1; l < n; ++l)
                wk[l] -= f * wi[l];
            T *rk = rhs + k * m;
            for (int l = 0; l < m; ++l)
                rk[l] -= f * ri[l];
        }
    }
    return true;
}

// TrySolve where a column without a non-zero candidate means the matrix is
// singular, a fault of the caller.
template <typename T>
void Solve(T *work, int n, T *rhs, int m)
{
    const bool solved = TrySolve(work, n, rhs, m);
    TRELLIN_ASSERT(solved);
}

} // namespace gauss_jordan
