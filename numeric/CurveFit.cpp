/*
 * Solves the least-squares problem by reducing it to a square linear system. PolyFit tabulates the
 * powers of the X values, forms the symmetric normal matrix and its right-hand side, and passes
 * both to GaussJordan. That function copies the right-hand side into a one-column matrix, lets
 * GaussJordan2 eliminate in place, and then puts the columns of the inverse back in order.
 * Failures travel upwards as EMathError.
 */
#include "numeric/CurveFit.h"

#include "numeric/Errors.h"

#include <cmath>
#include <utility>

void GaussJordan2(matrix &A, matrix &B, int n, std::vector<int> &indxr, std::vector<int> &indxc,
                  std::vector<int> &ipiv)
{
    // ipiv counts how often a column has supplied a pivot. Each step searches only rows and
    // columns still at zero, so every column is used once. The three index vectors are reset here,
    // so callers may pass them empty.
    const auto N = std::size_t(n);
    const std::size_t m = B.empty() ? 0 : B[0].size();
    indxr.assign(N, 0);
    indxc.assign(N, 0);
    ipiv.assign(N, 0);
    for (std::size_t step = 0; step < N; ++step) {
        double big = 0;
        std::size_t irow = 0, icol = 0;
        bool found = false;
        for (std::size_t j = 0; j < N; ++j) {
            if (ipiv[j] == 1)
                continue;
            for (std::size_t k = 0; k < N; ++k) {
                if (ipiv[k] == 0) {
                    // Because big starts at 0, the >= also accepts a zero element, so found alone
                    // does not prove a usable pivot; the test on big after the search is needed
                    // too.
                    if (std::abs(A[j][k]) >= big) {
                        big = std::abs(A[j][k]);
                        irow = j;
                        icol = k;
                        found = true;
                    }
                } else if (ipiv[k] > 1) {
                    throw EMathError("Error in GaussJordan2: matrix is singular");
                }
            }
        }
        // No free element left, or only zeros: nothing can serve as a pivot.
        if (!found || big == 0)
            throw EMathError("Error in GaussJordan2: matrix is singular");
        ++ipiv[icol];
        // Swapping whole rows brings the pivot onto the diagonal. B follows, which keeps each
        // equation intact and leaves the solution in the natural order of the unknowns.
        if (irow != icol) {
            std::swap(A[irow], A[icol]);
            std::swap(B[irow], B[icol]);
        }
        indxr[step] = int(irow);
        indxc[step] = int(icol);
        const double pivinv = 1.0 / A[icol][icol];
        // The inverse is built in the space of the matrix: the pivot's place is set to 1 before
        // scaling and so ends as 1/pivot. For n = 1, A = 4 and B = 8 become 0.25 and 2.
        A[icol][icol] = 1.0;
        for (double &v : A[icol])
            v *= pivinv;
        for (double &v : B[icol])
            v *= pivinv;
        for (std::size_t ll = 0; ll < N; ++ll) {
            if (ll == icol)
                continue;
            const double dum = A[ll][icol];
            A[ll][icol] = 0;
            for (std::size_t l = 0; l < N; ++l)
                A[ll][l] -= A[icol][l] * dum;
            for (std::size_t l = 0; l < m; ++l)
                B[ll][l] -= B[icol][l] * dum;
        }
    }
}

std::vector<double> GaussJordan(matrix &A, const std::vector<double> &b, bool &singular, int n)
{
    singular = false;
    matrix B(std::size_t(n), std::vector<double>(1, 0.0));
    for (std::size_t i = 0; i < std::size_t(n); ++i)
        B[i][0] = b[i];
    std::vector<int> indxr, indxc, ipiv;
    try {
        GaussJordan2(A, B, n, indxr, indxc, ipiv);
    } catch (const EMathError &) {
        // The flag is set before rethrowing, so a caller that catches the error can still read it.
        // A may be partly reduced by then.
        singular = true;
        throw;
    }
    // Column swaps are undone last to first. For A = [0 2; 4 0] and b = (2, 8), step 0 takes 4
    // from row 1, column 0, leaving [0.25 0; 0 0.5]; swapping columns 1 and 0 gives the inverse [0
    // 0.25; 0.5 0]. x is already (2, 1).
    for (int l = n - 1; l >= 0; --l) {
        const auto r = std::size_t(indxr[std::size_t(l)]), c = std::size_t(indxc[std::size_t(l)]);
        if (r != c)
            for (auto &row : A)
                std::swap(row[r], row[c]);
    }
    for (int p : ipiv)
        if (p != 1) {
            singular = true;
            throw EMathError("Error in GaussJordan: matrix is singular");
        }
    std::vector<double> x(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < std::size_t(n); ++i)
        x[i] = B[i][0];
    return x;
}

std::vector<double> PolyFit(const std::vector<double> &X, const std::vector<double> &Y, int terms)
{
    if (terms < 1)
        throw EMathError("PolyFit called with less than one term");
    // Surplus entries of the longer vector are ignored.
    const std::size_t points = std::min(X.size(), Y.size());
    if (points < 2)
        throw EMathError("PolyFit called with less than two points");
    const auto m = std::size_t(terms);
    // Row i holds 1, x, x^2 and so on by running product: x = 2 with three terms gives 1, 2, 4.
    matrix M(points, std::vector<double>(m, 1.0));
    for (std::size_t i = 0; i < points; ++i)
        for (std::size_t j = 1; j < m; ++j)
            M[i][j] = X[i] * M[i][j - 1];
    matrix A(m, std::vector<double>(m, 0.0));
    std::vector<double> b(m, 0.0);
    // The points (0, 1) and (1, 3) with two terms give A = [2 1; 1 1] and b = (4, 3), hence y = 1
    // + 2x. A is symmetric, so only the lower triangle is summed and then mirrored.
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            double s = 0;
            for (std::size_t k = 0; k < points; ++k)
                s += M[k][i] * M[k][j];
            A[i][j] = A[j][i] = s;
        }
        for (std::size_t k = 0; k < points; ++k)
            b[i] += Y[k] * M[k][i];
    }
    bool singular = false;
    return GaussJordan(A, b, singular, terms);
}
