#include "analysis/ContourMapper.h"

#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

// Steps by the position of the reference point seen from the sub point,
// k = 3 * (yRef - ySub) + (xRef - xSub) + 4; k = 4 cannot occur. SIDE is 1
// for neighbours along a grid line, 0 for diagonal neighbours.
constexpr int DX[9] = {0, 1, 1, 0, 9, 0, -1, -1, 0};
constexpr int DY[9] = {-1, 0, 0, -1, 9, 1, 0, 0, 1};
constexpr int SIDE[9] = {0, 1, 0, 1, 0, 1, 0, 1, 0};

int StepIndex(int xRef, int yRef, int xSub, int ySub)
{
    return 3 * (yRef - ySub) + (xRef - xSub) + 4;
}

} // namespace

void TContourSegments::AddPoint(const Tcomplex &gamma, double level)
{
    if (segments.empty())
        NewSegment();
    segments.back().points.push_back({gamma, level});
}

int TContourSegments::PointCount() const
{
    int n = 0;
    for (const auto &s : segments)
        n += static_cast<int>(s.points.size());
    return n;
}

TContourMapper::TContourMapper(const TLoadPullPoints &Adata) : Data(Adata) {}

void TContourMapper::Solve(int Measindex)
{
    if (Measindex == Lastindex)
        return;
    if (Measindex < 0 || Measindex >= static_cast<int>(Data.quantities.size()))
        throw ERangeError("Contour map: the data set has no measured quantity " + std::to_string(Measindex));
    Tps.reset();
    Oarray.Clear();
    const int n = Data.Count();
    const std::vector<double> &values = Data.quantities[static_cast<std::size_t>(Measindex)];
    if (n == 0 || static_cast<int>(Data.y.size()) < n || static_cast<int>(values.size()) < n)
        return;

    const auto [xmin, xmax] = std::minmax_element(Data.x.begin(), Data.x.begin() + n);
    const auto [ymin, ymax] = std::minmax_element(Data.y.begin(), Data.y.begin() + n);
    // Points on one vertical line span no surface: the spline cannot be fitted.
    if (!(*xmax > *xmin))
        return;
    Cnt = 200;
    parray x(Data.x.begin(), Data.x.begin() + n), y(Data.y.begin(), Data.y.begin() + n),
        f(values.begin(), values.begin() + n);
    GatherFitPoints(x, y, f);
    // Many points at one or two positions span no surface (and the fit may
    // run on a worker, where it must not report).
    if (x.size() < 3 && n >= 3)
        return;
    // The fit and the sampling of the grid take about equal shares.
    constexpr double fitShare = 0.5;
    auto spline = std::make_unique<TThinPlateSpline>(
        static_cast<int>(x.size()), x, y, f, 0.0,
        Progress ? TFitProgress([this](double done) { Progress(fitShare * done); }) : TFitProgress());
    if (!spline->IsInitialized())
        return;
    const double dx = (*xmax - *xmin) / (Cnt - 1);
    const double dy = (*ymax - *ymin) / (Cnt - 1);
    TRmatrix grid(Cnt);
    for (int i = 0; i < Cnt; ++i) {
        if (Progress)
            Progress(fitShare + (1 - fitShare) * i / Cnt);
        for (int j = 0; j < Cnt; ++j)
            grid(i, j) = spline->Coperator(*xmin + i * dx, *ymin + j * dy);
    }
    Tps = std::move(spline);
    Oarray = std::move(grid);
    FXMin = *xmin;
    FXInvRange = 1.0 / (*xmax - *xmin);
    FYMin = *ymin;
    FYInvRange = 1.0 / (*ymax - *ymin);
}

void TContourMapper::Adopt(const TThinPlateSpline &spline, const TRmatrix &grid, int Measindex)
{
    Tps = spline.Clone();
    Oarray = grid;
    Lastindex = Measindex;
    // The data set's map spans its points' box; a spline through every point
    // (no gathering) spans the same box.
    const int n = std::min<int>(Data.Count(), static_cast<int>(Data.y.size()));
    if (n > 0) {
        const auto [xmin, xmax] = std::minmax_element(Data.x.begin(), Data.x.begin() + n);
        const auto [ymin, ymax] = std::minmax_element(Data.y.begin(), Data.y.begin() + n);
        if (*xmax > *xmin && *ymax > *ymin) {
            FXMin = *xmin;
            FXInvRange = 1.0 / (*xmax - *xmin);
            FYMin = *ymin;
            FYInvRange = 1.0 / (*ymax - *ymin);
            return;
        }
    }
    FXMin = spline.m_fXMin;
    FXInvRange = spline.m_fXInvRange;
    FYMin = spline.m_fYMin;
    FYInvRange = spline.m_fYInvRange;
}

void TContourMapper::ContourChart(TContourSegments &Acurve, int MeasIndex, const std::vector<double> &levels)
{
    curve = &Acurve;
    Solve(MeasIndex);
    for (const double level : levels) {
        Acurve.AddSegment(FloatToStr(level));
        Contour(Oarray, level);
    }
    if (Tps)
        Acurve.Surface = Tps->Clone();
}

void PlaceLevelLabels(std::vector<TContourSegment> &segments)
{
    std::vector<Tcomplex> placed;
    const auto clearance = [&placed](const Tcomplex &g) {
        double d = 1e300;
        for (const Tcomplex &p : placed)
            d = std::min(d, std::hypot(g.r - p.r, g.i - p.i));
        return d;
    };
    const auto length = [](const std::vector<TContourPoint> &pts) {
        double l = 0;
        for (std::size_t k = 1; k < pts.size(); ++k)
            l += std::hypot(pts[k].gamma.r - pts[k - 1].gamma.r, pts[k].gamma.i - pts[k - 1].gamma.i);
        return l;
    };
    std::vector<TContourSegment> out;
    out.reserve(segments.size() + segments.size() / 2);
    for (std::size_t a = 0; a < segments.size();) {
        std::size_t end = a + 1;
        while (end < segments.size() && segments[end].name.empty())
            ++end;
        if (segments[a].name.empty()) { // lines before any level: left as they are
            for (; a < end; ++a)
                out.push_back(std::move(segments[a]));
            continue;
        }
        // The level's longest line becomes its named segment.
        std::size_t best = a;
        for (std::size_t k = a; k < end; ++k)
            if (length(segments[k].points) > length(segments[best].points))
                best = k;
        if (best != a)
            std::swap(segments[a].points, segments[best].points);
        std::vector<TContourPoint> &pts = segments[a].points;
        std::vector<TContourPoint> rest; // the part of an open line before its label
        if (!pts.empty()) {
            // The label stands at a point of the line's middle half (open
            // lines end on the edge of the surface, where the lines of every
            // level crowd), the one most clear of the labels placed before.
            const std::size_t n = pts.size();
            const Tcomplex first = pts.front().gamma, last = pts.back().gamma;
            const bool closed = n > 2 && std::hypot(first.r - last.r, first.i - last.i) < 1e-9;
            std::size_t at = closed ? 0 : n / 2;
            if (!placed.empty())
                for (std::size_t k = closed ? 0 : n / 4; k < (closed ? n - 1 : n - n / 4); ++k)
                    if (clearance(pts[k].gamma) > clearance(pts[at].gamma))
                        at = k;
            if (closed) {
                std::vector<TContourPoint> turned(pts.begin() + static_cast<std::ptrdiff_t>(at), pts.end() - 1);
                turned.insert(turned.end(), pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(at) + 1);
                pts = std::move(turned);
            } else if (at > 0) {
                rest.assign(pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(at) + 1);
                pts.erase(pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(at));
            }
            placed.push_back(pts.front().gamma);
        }
        for (std::size_t k = a; k < end; ++k) {
            out.push_back(std::move(segments[k]));
            if (k == a && !rest.empty())
                out.push_back({std::string(), std::move(rest)});
        }
        a = end;
    }
    segments = std::move(out);
}

bool TContourMapper::SwitchSet(int i, int j)
{
    const auto k =
        static_cast<std::size_t>(i) * static_cast<std::size_t>(NumberOfY) + static_cast<std::size_t>(j);
    const bool was = BitArray[k];
    BitArray[k] = true;
    return was;
}

void TContourMapper::Contour(const TRmatrix &Zgrid, double TourValue)
{
    // The first index runs along x, the second along y.
    NumberOfX = Zgrid.GetRows();
    NumberOfY = Zgrid.GetCols();
    if (NumberOfX < 2 || NumberOfY < 2 || !curve)
        return;
    BitArray.assign(static_cast<std::size_t>(NumberOfX) * static_cast<std::size_t>(NumberOfY), false);
    ContourValue = TourValue;
    const auto &Z = Zgrid;
    auto start = [&](int xr, int yr, int xs, int ys, bool newSegment) {
        XReferencePoint = xr;
        YReferencePoint = yr;
        XSubPoint = xs;
        YSubPoint = ys;
        if (newSegment)
            curve->NewSegment();
        TraceContour(Zgrid);
    };

    // Lines that enter through the grid's edges, walking round it, then the
    // closed lines inside; lines from the first edge share the level's segment.
    for (int i = 1; i < NumberOfX; ++i)
        if (Above(Z(i, 0)) && !Above(Z(i - 1, 0)))
            start(i, 0, i - 1, 0, false);
    const int xl = NumberOfX - 1, yl = NumberOfY - 1;
    for (int j = 1; j < NumberOfY; ++j)
        if (Above(Z(xl, j)) && !Above(Z(xl, j - 1)))
            start(xl, j, xl, j - 1, true);
    for (int i = NumberOfX - 2; i >= 0; --i)
        if (Above(Z(i, yl)) && !Above(Z(i + 1, yl)))
            start(i, yl, i + 1, yl, true);
    for (int j = NumberOfY - 2; j >= 0; --j)
        if (Above(Z(0, j)) && !Above(Z(0, j + 1)))
            start(0, j, 0, j + 1, true);
    for (int j = 1; j < NumberOfY - 1; ++j)
        for (int i = 1; i < NumberOfX; ++i)
            if (Above(Z(i, j)) && !Above(Z(i - 1, j)) &&
                !BitArray[static_cast<std::size_t>(i) * static_cast<std::size_t>(NumberOfY) +
                          static_cast<std::size_t>(j)])
                start(i, j, i - 1, j, true);
    BitArray.clear();
}

void TContourMapper::TraceContour(const TRmatrix &Z)
{
    int xr = XReferencePoint, yr = YReferencePoint, xs = XSubPoint, ys = YSubPoint;
    auto inside = [this](int x, int y) { return x >= 0 && y >= 0 && x < NumberOfX && y < NumberOfY; };
    // A line crosses each grid edge at most once per direction; the bound
    // only guards against a trace that never closes.
    const long long limit = 4LL * NumberOfX * NumberOfY + 16;
    for (long long step = 0; step < limit; ++step) {
        Interpolate(xr, yr, Z(xr, yr), xs, ys, Z(xs, ys));
        const int k = StepIndex(xr, yr, xs, ys);
        if (k < 0 || k > 8 || k == 4)
            return;
        const int xn = xs + DX[k], yn = ys + DY[k];
        if (!inside(xn, yn))
            return;
        if (k == 5 && SwitchSet(xr, yr))
            return; // back at the line's marked start: it is closed
        if (SIDE[k] == 0) {
            if (Above(Z(xn, yn))) {
                xr = xn;
                yr = yn;
            } else {
                xs = xn;
                ys = yn;
            }
            continue;
        }
        // R, S and N are three corners of one cell; F is the fourth, C its centre.
        const int k2 = StepIndex(xr, yr, xn, yn);
        const int xf = xn + DX[k2], yf = yn + DY[k2];
        const double zr = Z(xr, yr), zs = Z(xs, ys), zn = Z(xn, yn), zf = Z(xf, yf);
        const double xc = (xr + xn) / 2.0, yc = (yr + yn) / 2.0;
        const double zc = (zr + zs + zn + zf) * 0.25;
        if (Above(zc)) {
            Interpolate(xc, yc, zc, xs, ys, zs);
            if (!Above(zn)) {
                Interpolate(xc, yc, zc, xn, yn, zn);
                if (Above(zf)) {
                    xs = xn, ys = yn;
                    xr = xf, yr = yf;
                } else {
                    Interpolate(xc, yc, zc, xf, yf, zf);
                    xs = xf, ys = yf;
                }
            } else {
                xr = xn, yr = yn;
            }
        } else {
            Interpolate(xr, yr, zr, xc, yc, zc);
            if (!Above(zf)) {
                xs = xf, ys = yf;
            } else {
                Interpolate(xf, yf, zf, xc, yc, zc);
                if (!Above(zn)) {
                    xr = xf, yr = yf;
                    xs = xn, ys = yn;
                } else {
                    Interpolate(xn, yn, zn, xc, yc, zc);
                    xr = xn, yr = yn;
                }
            }
        }
    }
}

void TContourMapper::Interpolate(double XRef, double YRef, double ZRef, double XSub, double YSub, double ZSub)
{
    const double d = ZRef - ZSub;
    const double t = std::min(d > 0 ? (ZRef - ContourValue) / d : 0.0, 1.0);
    const double gx = XRef - (XRef - XSub) * t;
    const double gy = YRef - (YRef - YSub) * t;
    // Grid position to data position through the box the grid spans; a grid
    // given without a fitted spline keeps its grid coordinates.
    double x = gx, y = gy;
    if (Tps) {
        x = FXMin + gx / (NumberOfX - 1) / FXInvRange;
        y = FYMin + gy / (NumberOfY - 1) / FYInvRange;
    }
    curve->AddPoint(ZtoGamma(Tcomplex{x, y}), ContourValue);
}
