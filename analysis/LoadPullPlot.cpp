/*
 * Reads plain and swept load-pull data sets into lists, points, contour levels and curves for
 * plotting. LoadPullPoints or TargetPoints produces a point set, which MeasurementRange and
 * ContourLevels turn into levels and LoadPullContours, LoadPullGammas or ConstantVswrCurve turn
 * into something to draw. The functions that compare two measured quantities accept swept files
 * only and share one way of finding their slice of the file. Entries of a swept file that were not
 * measured are skipped throughout, because their stored values are no data.
 */
#include "analysis/LoadPullPlot.h"

#include "data/LoadPullFile.h"
#include "data/SplFile.h"
#include "data/XYdata.h"
#include "numeric/Errors.h"

#include <algorithm>
#include <cmath>

namespace
{

const TsplItem &ItemOf(const Tsplfile &f, int freq)
{
    // Frequencies count from 0 in the code and from 1 in the message.
    if (freq < 0 || freq >= static_cast<int>(f.Frequencies.size()))
        throw ERangeError("The swept load-pull file has no frequency " + std::to_string(freq + 1));
    return f.Frequencies[static_cast<std::size_t>(freq)];
}

// The variable v + 1 of the item's list (v counts the further variables from 0).
int VarPointsOf(const TsplItem &item, int v)
{
    // Entry 0 of Vpoints belongs to the load position, so further variable 0 is entry 1. A
    // negative choice counts as 0, and a variable missing from the list counts as having one
    // point.
    const std::size_t k = static_cast<std::size_t>(std::max(v, 0)) + 1;
    return k < item.Vpoints.size() ? item.Vpoints[k] : 1;
}

// Rounds to three decimals, so 12.34567 becomes 12.346.
double Round3(double x) { return std::round(x * 1000) / 1000; }

const Tsplfile &SweptFile(const Tdataset &d, const char *plot)
{
    // The result refers to the data set passed in, not to a copy, and lives as long as it does.
    const auto *spl = dynamic_cast<const Tsplfile *>(&d);
    if (!spl)
        throw ETrellinError(std::string("\"") + plot + "\" needs a swept load-pull file");
    return *spl;
}

// The slice of a swept file the choice names: its item, the stride of the
// load positions and the points of the chosen further variable; false when
// the chosen variable has no points.
struct TSlice {
    // Points into the file given to SliceOf, so a slice must not outlive that file. It stays null
    // when ItemOf raises.
    const TsplItem *item = nullptr;
    // Entries of neighbouring load positions at the same point lie this far apart: with a stride
    // of 5, position 2 at point 3 is entry 3 + 5 * 2 = 13.
    int stride = 1;
    int varPoints = 1;

    // Whether load position i at point j of the chosen variable was measured.
    bool Measured(std::size_t i, int j) const { return item->IsMeasured(j + stride * static_cast<int>(i)); }
};

bool SliceOf(const Tsplfile &f, const TLoadPullChoice &c, TSlice &s)
{
    s.item = &ItemOf(f, c.Freq);
    const int v = std::max(c.Var, 0);
    if (static_cast<std::size_t>(v) >= s.item->Vpoints.size() || s.item->Vpoints[static_cast<std::size_t>(v)] == 0)
        return false;
    s.stride = s.item->Getmult(v);
    // A file whose one variable is the load position has a single point per position.
    s.varPoints = f.Varcount > 1 ? VarPointsOf(*s.item, v) : 1;
    return true;
}

} // namespace

bool IsLoadPullDataset(const Tdataset *d)
{
    // A null pointer gives false, as both casts then yield null.
    return dynamic_cast<const Tloadpullfile *>(d) || dynamic_cast<const Tsplfile *>(d);
}

// Any other kind of data set gives the default lists and raises nothing. A swept file without
// frequencies still reports its reference and its frequency names.
TLoadPullLists LoadPullLists(const Tdataset &d, int freq, int var)
{
    TLoadPullLists l;
    if (const auto *lp = dynamic_cast<const Tloadpullfile *>(&d)) {
        l.Z0 = lp->Z0;
        l.Measures = lp->measurements;
        l.Units = lp->Units;
        l.GammaNames = lp->GammaNames.mid(0, lp->GammaCount);
        return l;
    }
    const auto *spl = dynamic_cast<const Tsplfile *>(&d);
    if (!spl)
        return l;
    l.Swept = true;
    l.Z0 = spl->Z0;
    l.FreqNames = spl->FreqNames;
    if (spl->Frequencies.empty())
        return l;
    // The frequency is clamped here, so an index left over from a larger file lists the nearest
    // frequency instead of raising. The bounds are valid because an empty list has returned above.
    const TsplItem &item = ItemOf(*spl, std::clamp(freq, 0, static_cast<int>(spl->Frequencies.size()) - 1));
    l.Measures = item.MeasNames;
    l.Units = item.Units;
    l.GammaNames = item.GammaNames.mid(0, item.GammaCount);
    if (spl->Varcount > 1) {
        l.VarNames = spl->VarNames.mid(1);
        l.VarPoints = VarPointsOf(item, var);
    }
    return l;
}

TLoadPullPoints LoadPullPoints(const Tdataset &d, const TLoadPullChoice &c)
{
    TLoadPullPoints p;
    double fileZ0 = 1;
    if (const auto *lp = dynamic_cast<const Tloadpullfile *>(&d)) {
        fileZ0 = lp->Z0;
        // Both indices are checked before the columns are read, since aff is indexed directly
        // below.
        if (c.GammaSet < 0 || c.GammaSet >= lp->GammaCount || c.Measure < 0 || c.Measure >= lp->colcount)
            throw ERangeError("The load-pull data set has no such measurement or gamma set");
        p.x = lp->Getafx(c.GammaSet);
        p.y = lp->Getafy(c.GammaSet);
        const auto &col = lp->aff[static_cast<std::size_t>(c.Measure)];
        // Copies no more values than there are impedances, so a longer column cannot outrun the
        // points.
        p.quantities.emplace_back(col.begin(), col.begin() + std::min<std::size_t>(col.size(), p.x.size()));
    } else if (const auto *spl = dynamic_cast<const Tsplfile *>(&d)) {
        fileZ0 = spl->Z0;
        const TsplItem &item = ItemOf(*spl, c.Freq);
        const int v = std::max(c.Var, 0);
        // Here the result has no quantities entry at all, while a slice without measured points
        // has an empty one. Callers must check for both, as MeasurementRange does.
        if (static_cast<std::size_t>(v) >= item.Vpoints.size() || item.Vpoints[static_cast<std::size_t>(v)] == 0)
            return p;
        const int stride = item.Getmult(v);
        // VarPoint counts from 1: with VarPoint 3 and a stride of 5 the entries read are 2, 7, 12
        // and so on. Values below 1 read the first point.
        const int offset = spl->Varcount > 1 ? std::max(c.VarPoint - 1, 0) : 0;
        const parray x = item.Getafx(c.GammaSet, stride, offset);
        const parray y = item.Getafy(c.GammaSet, stride, offset);
        const parray f = item.Getaff(c.Measure, stride, offset);
        // Only measured points: an unmeasured one holds zeros, a load at
        // Gamma = -1 and a level that no measurement gave.
        p.quantities.emplace_back();
        for (std::size_t i = 0; i < x.size(); ++i)
            if (item.IsMeasured(offset + stride * static_cast<int>(i))) {
                p.x.push_back(x[i]);
                p.y.push_back(y[i]);
                p.quantities[0].push_back(f[i]);
            }
    } else {
        throw ETrellinError("\"" + d.Name.toStdString() + "\" is no load-pull data set");
    }
    // Impedances are normalised to the file's reference, so changing the reference scales them by
    // the ratio: 0.5 on 50 ohms is 25 ohms, which is 1.0 on 25. A choice with Z0 of 0 or less
    // leaves them unscaled.
    if (c.Z0 > 0 && c.Z0 != fileZ0) {
        const double k = fileZ0 / c.Z0;
        for (double &x : p.x)
            x *= k;
        for (double &y : p.y)
            y *= k;
    }
    return p;
}

TLevelRange MeasurementRange(const TLoadPullPoints &points)
{
    if (points.quantities.empty() || points.quantities[0].empty())
        return {};
    const auto [lo, hi] = std::minmax_element(points.quantities[0].begin(), points.quantities[0].end());
    // Multiplying by 100 and dividing by 1000 takes a tenth of the span, rounded to 0.001: a span
    // of 2.34 gives a step of 0.234. A span below 0.005 rounds to a step of 0, which ContourLevels
    // refuses.
    return {Round3(*lo), Round3(*hi), std::round((*hi - *lo) * 100) / 1000};
}

std::vector<double> ContourLevels(const TLevelRange &r)
{
    if (r.Step == 0)
        throw ETrellinError("Data sweep range is zero");
    // This is the number of intervals, one less than the number of levels, hence the limit with
    // >=. From 10 to 12.34 by 0.234 it is 10, giving 11 levels. Rounding to the nearest count
    // means the last level can miss Stop by up to half a step. A step pointing away from Stop
    // makes the count negative and the list empty.
    const double n = std::round((r.Stop - r.Start) / r.Step);
    if (!std::isfinite(n) || n >= MaxContourLevels)
        throw ETrellinError("The range gives more than " + std::to_string(MaxContourLevels) +
                            " contour levels: choose a larger step");
    std::vector<double> levels;
    for (int k = 0; k <= static_cast<int>(n); ++k)
        levels.push_back(r.Start + k * r.Step);
    return levels;
}

TContourSegments LoadPullContours(const TLoadPullPoints &points, const std::vector<double> &levels,
                                  const QString &units, const TFitProgress &progress)
{
    TContourSegments segments;
    TContourMapper mapper(points);
    // Must be set before ContourChart, which does the fitting.
    mapper.Progress = progress;
    mapper.ContourChart(segments, 0, levels);
    // Without a fitted surface there is nothing to label, and the caller gets an empty result
    // instead of an error.
    if (!mapper.Tps)
        return {};
    PlaceLevelLabels(segments.segments);
    // Units go to named segments alone; a level's further lines have no name and must stay that
    // way.
    if (!units.isEmpty())
        for (TContourSegment &s : segments.segments)
            if (!s.name.empty())
                s.name += " " + units.toStdString();
    return segments;
}

std::vector<Tcomplex> LoadPullGammas(const TLoadPullPoints &points)
{
    std::vector<Tcomplex> g;
    // The shorter list decides, so an incomplete set loses its unpaired values.
    const std::size_t n = std::min(points.x.size(), points.y.size());
    for (std::size_t i = 0; i < n; ++i)
        g.push_back(ZtoGamma(Tcomplex{points.x[i], points.y[i]}));
    return g;
}

// Fits the surface over normalised impedances, then walks the circle in reflection coefficient and
// converts each position back to an impedance to read the surface there.
TPlotCurve ConstantVswrCurve(const TLoadPullPoints &points, double vswr, const TFitProgress &progress)
{
    const int n = points.Count();
    if (n == 0 || points.quantities.empty() || static_cast<int>(points.quantities[0].size()) < n ||
        static_cast<int>(points.y.size()) < n)
        throw ETrellinError("The data set holds no measured points for this choice");
    const auto [xmin, xmax] = std::minmax_element(points.x.begin(), points.x.end());
    // Points sharing one x lie on a line and span no surface. The negated form also refuses NaN
    // extremes.
    if (!(*xmax > *xmin))
        throw ETrellinError("No surface can be fitted through these points");
    // Working copies, because GatherFitPoints may shrink the lists while the caller's points are
    // const.
    parray x(points.x.begin(), points.x.begin() + n), y(points.y.begin(), points.y.begin() + n),
        f(points.quantities[0].begin(), points.quantities[0].begin() + n);
    GatherFitPoints(x, y, f);
    if (x.size() < 3 && n >= 3) // many points at one or two positions
        throw ETrellinError("No surface can be fitted through these points");
    const TThinPlateSpline tps(static_cast<int>(x.size()), x, y, f, 0.0, progress);
    if (!tps.IsInitialized())
        throw ETrellinError("No surface can be fitted through these points");
    // The radius of the circle: a VSWR of 2 gives 1/3, which is an impedance of 2 at 0 degrees and
    // 0.5 at 180. A VSWR of 1 gives radius 0, so the whole curve has one value.
    const double m = (vswr - 1) / (vswr + 1);
    TPlotCurve c{{}, {TPlotSegment{}}};
    // Both ends are included although they are the same position, so the curve has 361 points and
    // spans the full axis.
    for (int deg = -180; deg <= 180; ++deg) {
        const Tcomplex z = GammaToZ(MAtoRI(Tcomplex{m, static_cast<double>(deg)}));
        c.Segments[0].Points.push_back(Fpoint(deg, tps.Coperator(z.r, z.i)));
    }
    return c;
}

// On false, min and max keep what the caller had in them, so they may be used only after true.
bool Meas2Range(const Tdataset &d, const TLoadPullChoice &c, double &min, double &max)
{
    const Tsplfile &f = SweptFile(d, "Contour @ Meas2");
    TSlice s;
    if (!SliceOf(f, c, s))
        return false;
    bool any = false;
    for (int j = 0; j < s.varPoints; ++j) {
        const parray m2 = s.item->Getaff(c.Measure2, s.stride, j);
        for (std::size_t i = 0; i < m2.size(); ++i) {
            if (!s.Measured(i, j))
                continue;
            // The first measured value replaces the caller's contents; later ones widen the range.
            min = any ? std::min(min, m2[i]) : m2[i];
            max = any ? std::max(max, m2[i]) : m2[i];
            any = true;
        }
    }
    return any;
}

TLoadPullPoints TargetPoints(const Tdataset &d, const TLoadPullChoice &c)
{
    const Tsplfile &f = SweptFile(d, "Contour @ Meas2");
    TSlice s;
    if (!SliceOf(f, c, s))
        return {};
    // Indexed by point of the chosen variable first and load position second, so [j][i] is
    // position i at point j.
    std::vector<parray> m1, m2, x, y;
    for (int j = 0; j < s.varPoints; ++j) {
        m1.push_back(s.item->Getaff(c.Measure, s.stride, j));
        m2.push_back(s.item->Getaff(c.Measure2, s.stride, j));
        x.push_back(s.item->Getafx(c.GammaSet, s.stride, j));
        y.push_back(s.item->Getafy(c.GammaSet, s.stride, j));
    }
    // Each load position along its measured points of the chosen variable;
    // a position measured at none of them is left out.
    TLoadPullPoints p;
    p.quantities.emplace_back();
    const std::size_t positions = m1.empty() ? 0 : m1[0].size();
    const double k = c.Z0 > 0 ? f.Z0 / c.Z0 : 1;
    for (std::size_t i = 0; i < positions; ++i) {
        TXYdata a, b;
        int first = -1;
        for (int j = 0; j < s.varPoints; ++j) {
            if (!s.Measured(i, j))
                continue;
            if (first < 0)
                first = j;
            // Both curves run over the point index j. XValue finds the index where Measure2 meets
            // the target and Value reads Measure at that index. With Measure2 at 10 and 12 and
            // Measure at 40 and 44 on points 0 and 1, a target of 11 falls halfway, at index 0.5,
            // and linear interpolation gives 42.
            a.Add(j, m1[static_cast<std::size_t>(j)][i]);
            b.Add(j, m2[static_cast<std::size_t>(j)][i]);
        }
        if (first < 0)
            continue;
        // The impedance may differ slightly between points of the sweep; the first measured one
        // stands for the position.
        p.x.push_back(x[static_cast<std::size_t>(first)][i] * k);
        p.y.push_back(y[static_cast<std::size_t>(first)][i] * k);
        p.quantities[0].push_back(a.Value(b.XValue(c.Target)));
    }
    return p;
}

TPlotCurve MeasVsMeas(const Tdataset &d, const TLoadPullChoice &c)
{
    const Tsplfile &f = SweptFile(d, "Meas1 V Meas2");
    TSlice s;
    TPlotCurve curve;
    if (!SliceOf(f, c, s))
        return curve;
    std::vector<parray> x, y;
    // Runs over the whole stride, not over varPoints, so a segment takes in each entry between one
    // load position and the next: with a stride of 5, position k covers entries 5k to 5k + 4.
    // VarPoint has no influence here.
    for (int i = 0; i < s.stride; ++i) {
        x.push_back(s.item->Getafx(c.GammaSet, s.stride, i));
        y.push_back(s.item->Getafy(c.GammaSet, s.stride, i));
    }
    const std::size_t positions = x.empty() ? 0 : x[0].size();
    // A segment per load position measured anywhere, named after its
    // impedance, with its measured points only.
    for (std::size_t k = 0; k < positions; ++k) {
        TPlotSegment segment;
        for (int i = 0; i < s.stride; ++i) {
            if (!s.Measured(k, i))
                continue;
            // Points is still empty at the first measured entry, so that entry names the segment,
            // with the impedance as the file holds it.
            if (segment.Points.empty()) {
                const double zr = x[static_cast<std::size_t>(i)][k], zi = y[static_cast<std::size_t>(i)][k];
                segment.Name = QString::fromStdString(FloatToStr(Round3(zr)) + "j" + FloatToStr(Round3(zi)));
            }
            const parray a = s.item->Getaff(c.Measure, s.stride, i);
            const parray b = s.item->Getaff(c.Measure2, s.stride, i);
            segment.Points.push_back(Fpoint(a[k], b[k]));
        }
        if (!segment.Points.empty())
            curve.Segments.push_back(std::move(segment));
    }
    return curve;
}
