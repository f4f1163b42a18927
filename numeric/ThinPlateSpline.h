#pragma once
// Smoothing thin-plate spline over scattered points of the plane: an affine
// part plus radial kernels t²·ln(t²) centred at the data points, fitted on
// coordinates scaled to the unit square. Load-pull surfaces over the
// reflection plane are fitted with it and contoured on the Smith chart.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using parray = std::vector<double>;
// A matrix stored by rows.
using zarray = std::vector<parray>;

// Told the share of a long fit done so far (0 to 1). It may raise to stop the
// fit (the user's Cancel); the fit then leaves nothing behind.
using TFitProgress = std::function<void(double done)>;

// Up to this many points a surface is interpolated exactly. The fit costs the
// cube of its points, so more are gathered first (GatherFitPoints).
inline constexpr int MaxExactFitPoints = 500;

// Leaves up to limit points as they are. More are split into limit groups of
// neighbours (each group halved at the median of its wider coordinate, both
// scaled to the box of all points, until each is one of the groups) and each
// group stands as one point at its mean position with its mean value. Dense
// regions so keep more detail than sparse ones; groups that come to stand at
// one position become one point.
void GatherFitPoints(parray &x, parray &y, parray &f, int limit = MaxExactFitPoints);

class TThinPlateSpline {
public:
    // Receives "Input Error" when a fit is given unusable input. Numeric code
    // opens no windows: the shell installs a handler that shows the message;
    // without one the fit fails silently (IsInitialized stays false).
    static std::function<void(const std::string &message)> OnInputError;

    // An empty, uninitialised spline, filled from stored coefficients by the
    // chart-file readers (it evaluates although IsInitialized stays false).
    TThinPlateSpline() = default;
    // Fits the iQuantity points (afX[k], afY[k]) with values afF[k]; fSmooth = 0
    // interpolates, larger values smooth. Raises EAssertionFailed when all x
    // are equal; otherwise a failed fit leaves the spline uninitialised.
    TThinPlateSpline(int iQuantity, const parray &afX, const parray &afY, const parray &afF,
                     double fSmooth, const TFitProgress &progress = {});

    std::unique_ptr<TThinPlateSpline> Clone() const;
    bool IsInitialized() const { return m_bInitialized; }

    // The surface at (fX, fY); points outside the data range extrapolate.
    double Coperator(double fX, double fY) const;

    static double Kernel(double fT);
    // Gauss-Jordan inversion with full pivoting, in place; false when singular.
    static bool Inverse(int iSize, zarray &aafA, const TFitProgress &progress = {});

    // Public so that the chart files can store and restore a fitted spline.
    int m_iQuantity = 0;
    parray m_afX, m_afY; // data coordinates scaled to [0, 1]
    parray m_afA;        // kernel weights
    std::array<double, 3> m_afB{}; // affine coefficients b0, b1, b2
    double m_fXMin = 0, m_fXMax = 0, m_fXInvRange = 0;
    double m_fYMin = 0, m_fYMax = 0, m_fYInvRange = 0;

private:
    void Fit(const parray &afX, const parray &afY, const parray &afF, double fSmooth, const TFitProgress &progress);

    bool m_bInitialized = false;
};
