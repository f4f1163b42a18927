/*
 * Fits a smooth surface to scattered points and evaluates it anywhere. The constructor checks the
 * input and calls Fit, which scales the coordinates to 0..1, inverts the kernel matrix and derives
 * a plane plus one kernel weight for each point. Coperator must apply the same scaling before it
 * sums plane and kernels. GatherFitPoints can thin large data beforehand, since the fit stores an
 * n x n matrix and its inversion takes time growing with the cube of n.
 */
#include "numeric/ThinPlateSpline.h"

#include "numeric/Errors.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// Shared by all splines; while it is empty, bad input is passed over silently.
std::function<void(const std::string &message)> TThinPlateSpline::OnInputError;

TThinPlateSpline::TThinPlateSpline(int iQuantity, const parray &afX, const parray &afY, const parray &afF,
                                   double fSmooth, const TFitProgress &progress)
{
    // Arrays shorter than the stated count would be read past their end, so
    // they count as bad input like an empty array.
    const auto n = static_cast<std::size_t>(std::max(iQuantity, 0));
    // The plane has three coefficients, so fewer than three points cannot fix it.
    if (iQuantity < 3 || afX.size() < n || afY.size() < n || afF.size() < n || fSmooth < 0) {
        if (OnInputError)
            OnInputError("Input Error");
        return;
    }
    m_iQuantity = iQuantity;
    Fit(afX, afY, afF, fSmooth, progress);
}

// Solves A·a + P·b = f with Pᵀ·a = 0, a being the kernel weights and b the plane. Eliminating a
// gives b = (Pᵀ·A⁻¹·P)⁻¹·Pᵀ·A⁻¹·f, then a = A⁻¹·(f - P·b).
void TThinPlateSpline::Fit(const parray &afX, const parray &afY, const parray &afF, double fSmooth,
                           const TFitProgress &progress)
{
    const auto n = static_cast<std::size_t>(m_iQuantity);
    m_afX.assign(n, 0.0);
    m_afY.assign(n, 0.0);
    m_afA.assign(n, 0.0);

    // Only the first m_iQuantity entries count, as the arrays may be longer. With x from 10 to 30,
    // 15 is stored as 0.25.
    const auto [xmin, xmax] = std::minmax_element(afX.begin(), afX.begin() + m_iQuantity);
    m_fXMin = *xmin;
    m_fXMax = *xmax;
    TRELLIN_ASSERT(m_fXMax > m_fXMin);
    m_fXInvRange = 1.0 / (m_fXMax - m_fXMin);
    for (std::size_t k = 0; k < n; ++k)
        m_afX[k] = (afX[k] - m_fXMin) * m_fXInvRange;

    const auto [ymin, ymax] = std::minmax_element(afY.begin(), afY.begin() + m_iQuantity);
    m_fYMin = *ymin;
    m_fYMax = *ymax;
    // Points with one common y lie on a line and leave the plane undetermined, so the fit ends
    // without setting m_bInitialized.
    if (!(m_fYMax > m_fYMin))
        return;
    m_fYInvRange = 1.0 / (m_fYMax - m_fYMin);
    for (std::size_t k = 0; k < n; ++k)
        m_afY[k] = (afY[k] - m_fYMin) * m_fYInvRange;

    // The kernel is 0 at distance 0, so the diagonal holds fSmooth alone. With 0 the surface goes
    // through the points; a larger value lets it pass them by for a smoother shape.
    zarray A(n, parray(n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            A[i][j] = i == j ? fSmooth : Kernel(std::hypot(m_afX[i] - m_afX[j], m_afY[i] - m_afY[j]));
    // From here on A holds its own inverse. This is the long part of the fit and the only one that
    // reports progress.
    if (!Inverse(m_iQuantity, A, progress))
        return;

    // B = Pᵀ·A⁻¹ with P the n × 3 matrix of rows (1, x_k, y_k).
    zarray B(3, parray(n));
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t k = 0; k < n; ++k) {
            B[0][j] += A[k][j];
            B[1][j] += m_afX[k] * A[k][j];
            B[2][j] += m_afY[k] * A[k][j];
        }
    // Q = B·P is 3 x 3 and is also inverted in place; it is singular when the points lie on one
    // line.
    zarray Q(3, parray(3));
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t k = 0; k < n; ++k) {
            Q[r][0] += B[r][k];
            Q[r][1] += B[r][k] * m_afX[k];
            Q[r][2] += B[r][k] * m_afY[k];
        }
    if (!Inverse(3, Q))
        return;

    std::array<double, 3> c{};
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t k = 0; k < n; ++k)
            c[r] += B[r][k] * afF[k];
    for (std::size_t r = 0; r < 3; ++r)
        m_afB[r] = Q[r][0] * c[0] + Q[r][1] * c[1] + Q[r][2] * c[2];

    // What the plane leaves over is carried by the kernel weights, A⁻¹ times this residual.
    parray residual(n);
    for (std::size_t k = 0; k < n; ++k)
        residual[k] = afF[k] - (m_afB[0] + m_afB[1] * m_afX[k] + m_afB[2] * m_afY[k]);
    for (std::size_t i = 0; i < n; ++i) {
        double sum = 0;
        for (std::size_t k = 0; k < n; ++k)
            sum += A[i][k] * residual[k];
        m_afA[i] = sum;
    }
    // Set last, so that an early return does not mark a half-made fit as ready.
    m_bInitialized = true;
}

std::unique_ptr<TThinPlateSpline> TThinPlateSpline::Clone() const
{
    return std::make_unique<TThinPlateSpline>(*this);
}

double TThinPlateSpline::Coperator(double fX, double fY) const
{
    // Takes fX and fY in the units of the input data; distances to the stored points make sense
    // only in scaled coordinates.
    const double x = (fX - m_fXMin) * m_fXInvRange;
    const double y = (fY - m_fYMin) * m_fYInvRange;
    double result = m_afB[0] + m_afB[1] * x + m_afB[2] * y;
    // A restored spline may carry fewer stored triples than its count says.
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(m_iQuantity, 0)), m_afX.size(),
                                    m_afY.size(), m_afA.size()});
    for (std::size_t k = 0; k < n; ++k)
        result += m_afA[k] * Kernel(std::hypot(x - m_afX[k], y - m_afY[k]));
    return result;
}

// t²·ln(t²) is twice the usual t²·ln(t), a factor the weights absorb. At 0 the limit value 0 is
// returned, as the logarithm has none there. For 0.5 the result is 0.25·ln(0.25), about -0.347.
double TThinPlateSpline::Kernel(double fT)
{
    if (fT > 0) {
        const double t2 = fT * fT;
        return t2 * std::log(t2);
    }
    return 0;
}

// Gauss-Jordan elimination in place with full pivoting. On false the matrix is left partly reduced
// and must not be used.
bool TThinPlateSpline::Inverse(int iSize, zarray &aafA, const TFitProgress &progress)
{
    const auto n = static_cast<std::size_t>(std::max(iSize, 0));
    std::vector<bool> pivoted(n, false);
    std::vector<std::size_t> pivotRow(n), pivotCol(n);

    for (std::size_t step = 0; step < n; ++step) {
        // Reports the share of steps done before this one: 0, 0.4 and 0.8 for n = 40.
        if (progress && step % 16 == 0)
            progress(double(step) / double(n));
        double largest = 0;
        std::size_t row = 0, col = 0;
        // Takes the largest remaining element as pivot to keep rounding errors small; rows and
        // columns already used are left out.
        for (std::size_t r = 0; r < n; ++r) {
            if (pivoted[r])
                continue;
            for (std::size_t c = 0; c < n; ++c) {
                if (pivoted[c])
                    continue;
                if (std::fabs(aafA[r][c]) > largest) {
                    largest = std::fabs(aafA[r][c]);
                    row = r;
                    col = c;
                }
            }
        }
        if (largest == 0)
            return false;

        pivoted[col] = true;
        // Brings the pivot onto the diagonal. The reference prow below must be taken after this
        // swap.
        if (row != col)
            std::swap(aafA[row], aafA[col]);
        pivotRow[step] = row;
        pivotCol[step] = col;

        parray &prow = aafA[col];
        const double inv = 1.0 / prow[col];
        // The pivot's slot is reused for the inverse: set to 1 before the scaling, it ends as 1 /
        // pivot. The 0 stored in the other rows serves the same end.
        prow[col] = 1.0;
        for (double &v : prow)
            v *= inv;

        for (std::size_t r = 0; r < n; ++r) {
            if (r == col)
                continue;
            const double save = aafA[r][col];
            aafA[r][col] = 0;
            for (std::size_t c = 0; c < n; ++c)
                aafA[r][c] -= prow[c] * save;
        }
    }

    // Row swaps of the matrix come back as column swaps of its inverse, undone last to first.
    for (std::size_t step = n; step-- > 0;) {
        if (pivotRow[step] == pivotCol[step])
            continue;
        for (parray &r : aafA)
            std::swap(r[pivotRow[step]], r[pivotCol[step]]);
    }
    return true;
}

namespace {

struct TFitPoint {
    double x, y, f;
    double count = 1; // the points a group stands for
};

// Appends the mean of each of groups groups of pts[b, e) (e - b >= groups).
void Gather(std::vector<TFitPoint> &pts, std::size_t b, std::size_t e, std::size_t groups, double xScale,
            double yScale, std::vector<TFitPoint> &out)
{
    // A plain mean is enough here, because each input point still has count 1.
    if (groups == 1) {
        TFitPoint m{0, 0, 0, 0};
        for (std::size_t k = b; k < e; ++k) {
            m.x += pts[k].x;
            m.y += pts[k].y;
            m.f += pts[k].f;
        }
        const double n = double(e - b);
        out.push_back({m.x / n, m.y / n, m.f / n, n});
        return;
    }
    double xlo = pts[b].x, xhi = xlo, ylo = pts[b].y, yhi = ylo;
    for (std::size_t k = b; k < e; ++k) {
        xlo = std::min(xlo, pts[k].x);
        xhi = std::max(xhi, pts[k].x);
        ylo = std::min(ylo, pts[k].y);
        yhi = std::max(yhi, pts[k].y);
    }
    // Splits across the longer side, compared in scaled lengths so that the units of x and y do
    // not decide.
    const bool alongX = (xhi - xlo) * xScale >= (yhi - ylo) * yScale;
    const std::size_t left = groups / 2;
    // Shares the points in proportion to the groups: 12 points for 5 groups split into 4 for 2 and
    // 8 for 3. Both halves keep at least one point per group, so no mean divides by zero.
    const std::size_t cut = b + (e - b) * left / groups;
    // Puts the smaller coordinates before cut without the cost of a full sort.
    std::nth_element(pts.begin() + std::ptrdiff_t(b), pts.begin() + std::ptrdiff_t(cut), pts.begin() + std::ptrdiff_t(e),
                     [alongX](const TFitPoint &p, const TFitPoint &q) { return alongX ? p.x < q.x : p.y < q.y; });
    Gather(pts, b, cut, left, xScale, yScale, out);
    Gather(pts, cut, e, groups - left, xScale, yScale, out);
}

} // namespace

// Replaces the arrays by at most limit averaged points; data already within the limit stays as it
// is.
void GatherFitPoints(parray &x, parray &y, parray &f, int limit)
{
    const std::size_t n = std::min({x.size(), y.size(), f.size()});
    if (limit < 1 || n <= std::size_t(limit))
        return;
    std::vector<TFitPoint> pts(n);
    for (std::size_t k = 0; k < n; ++k)
        pts[k] = {x[k], y[k], f[k], 1};
    const auto [xlo, xhi] = std::minmax_element(x.begin(), x.begin() + std::ptrdiff_t(n));
    const auto [ylo, yhi] = std::minmax_element(y.begin(), y.begin() + std::ptrdiff_t(n));
    // A coordinate that does not vary gets scale 1 to avoid dividing by zero.
    const double xScale = *xhi > *xlo ? 1 / (*xhi - *xlo) : 1, yScale = *yhi > *ylo ? 1 / (*yhi - *ylo) : 1;
    std::vector<TFitPoint> groups;
    groups.reserve(std::size_t(limit));
    Gather(pts, 0, n, std::size_t(limit), xScale, yScale, groups);
    // Groups at one position would make the fit singular: they become one.
    std::sort(groups.begin(), groups.end(),
              [](const TFitPoint &p, const TFitPoint &q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
    x.clear();
    y.clear();
    f.clear();
    for (std::size_t k = 0; k < groups.size();) {
        std::size_t j = k;
        // Equal positions are neighbours after the sort. Their values are weighted by group size:
        // f = 2 for 3 points and f = 6 for 1 point give 12 / 4 = 3.
        double sum = 0, count = 0;
        for (; j < groups.size() && groups[j].x == groups[k].x && groups[j].y == groups[k].y; ++j) {
            sum += groups[j].f * groups[j].count;
            count += groups[j].count;
        }
        x.push_back(groups[k].x);
        y.push_back(groups[k].y);
        f.push_back(sum / count);
        k = j;
    }
}
