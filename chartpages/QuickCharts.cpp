/*
 * Turns the curves of a Smith page into a new XY page of one derived quantity. The page comes
 * first, from NewAnalysisPage by way of PerCurvePage or TwoPortPage, and a null page ends the
 * chart there. The curves follow: PerCurveChart maps each source point by itself,
 * ForEachTwoPortPoint combines four S-parameters at one index, and group delay and TDR run their
 * own loops over whole curves. Finish comes after the points, because it hands the filled page to
 * ShowCommandPage, which settles the scales. Data that can raise an error are checked before the
 * page is made.
 */
#include "chartpages/QuickCharts.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/CommandPage.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/FileKinds.h"
#include "numeric/Errors.h"
#include "numeric/Fft.h"
#include "platform/UserPrompt.h"
#include "chartpages/FileOpen.h"
#include "ui/FloatSpinEdit.h"
#include "ui/ShellServices.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

const QString NoData = QStringLiteral("No Data !");

// The page a quick chart is drawn on: named after the Smith chart's title
// and the kind, its X range that of the source's first curve. None (after
// "No Data !") when the Smith chart holds no curve.
TChartFrame *NewAnalysisPage(TChartFrame &source, const QString &kind)
{
    const TSmithChart *smith = source.Smith();
    // A missing chart and an empty one end alike. Callers rely on this: once they hold a page,
    // source.Smith() is not null and curve 0 exists, so they use both without a further test.
    if (!smith || smith->CurveCount() == 0) {
        UserPrompt().Show(TPromptKind::Information, NoData);
        return nullptr;
    }
    const QString base = PageNameOfFile(smith->Title());
    // With a base of "amp" and the kind "Phase" the page is named "amp_Phase"; with an empty base
    // it is just "Phase".
    const QString name = base.isEmpty() ? kind : base + "_" + kind;
    TChartFrame *page = AddChart(name, gtXY);
    // This throws instead of returning null, because callers take a null page to mean that the
    // user has already been told there is no data.
    if (!page || !page->XY())
        throw ETrellinError("The chart page could not be made");
    TXYchart &xy = *page->XY();
    xy.SetTitle(page->Caption);
    ShellServices().EnableButtons(true);
    const TVectCurve *first = smith->GetCurve(0);
    xy.SetXmin(first->Minfreq());
    xy.SetXmax(first->Maxfreq());
    // Set before any curve is added: the callers fill the page point by point and leave showing it
    // to Finish.
    xy.AutoUpdate = false;
    xy.DataChanged = false;
    return page;
}

// The chart's title must be set before this runs, since the last line is built from it: the prefix
// "Phase " and the title "amp_Phase" give "Phase amp_Phase". One reading of the clock serves both
// date and time, so the two cannot fall on different sides of midnight.
void AddComments(TXYchart &xy, const QString &prefix)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale loc;
    xy.Comments.append(QStringLiteral("Created by Trellin3"));
    xy.Comments.append("Date: " + loc.toString(now.date(), QLocale::ShortFormat) +
                       " Time: " + loc.toString(now.time(), QLocale::ShortFormat));
    xy.Comments.append(prefix + xy.Title());
}

// Every chart here opens through the rule of a command's page. Fills: the
// kind's preset is only a start, a scale whose curves would fill less than
// half of it is fitted to them.
void Finish(TChartFrame &page, const TPageAxes &axes, TPresetRange preset = TPresetRange::Holds,
            TXRange x = TXRange::Fitted)
{
    // A caller that names neither preset nor x keeps its own left range and has the X range
    // fitted. TDR passes TXRange::Preset instead, because it has already worked out where its
    // distance axis should end.
    ShowCommandPage(page, axes, preset, x);
}

// Works on a copy of the options and sets it back once, so options in neither list keep their
// state. Removal runs second: an option named in both lists ends up off.
void SetOptions(TXYchart &xy, std::initializer_list<TSoptions> add, std::initializer_list<TSoptions> remove)
{
    TShowoptions o = xy.ShowOptions();
    for (TSoptions a : add)
        o.include(a);
    for (TSoptions r : remove)
        o.exclude(r);
    xy.SetShowOptions(o);
}

// The show options of the two-port charts: no right axis, coloured traces
// and markers as the Smith chart has them.
void TwoPortOptions(TXYchart &xy, const TSmithChart &smith)
{
    TShowoptions o = xy.ShowOptions();
    o.exclude(SOraxis);
    if (smith.ColouredTraces())
        o.include(SOcoltraces);
    else
        o.exclude(SOcoltraces);
    if (smith.Showmarkers())
        o.include(SOMarkers);
    else
        o.exclude(SOMarkers);
    xy.SetShowOptions(o);
}

// Enables or disables a chart button that has a command.
void SetButton(const char *hint, bool enabled)
{
    // The hint is the lookup key and must match the action's name under ChartToolBar/ exactly. A
    // name that finds no action is passed over without a word.
    if (QAction *a = ShellServices().Action(QStringLiteral("ChartToolBar/") + QString::fromLatin1(hint)))
        if (a->property("trellinCommand").toBool())
            a->setEnabled(enabled);
}

// The two right-axis buttons go together, since both are of use only with a right axis. The
// unwrapped phase chart passes false for them, as it asks for no such axis.
void ScaleButtons(bool log, bool right)
{
    SetButton("Log Scales", log);
    SetButton("Show right axis", right);
    SetButton("Auto rescale right axis", right);
}

// A per-curve chart: each Smith curve (or each of its segments) mapped
// point by point to one value, or to two on the left and right scales.
struct TPerCurve {
    // Only rightSuffix decides whether a source curve gives one curve or a pair, so a map that
    // fills both values needs a right suffix for the second to be plotted.
    QString leftSuffix, rightSuffix; // both empty: one curve
    // Both outputs are 0 on entry. A map for a single curve may leave right alone: the 0 counts as
    // finite and does not cost the point its place. Writing a non-finite value to either output
    // drops the point.
    std::function<void(const Tcomplex &, double &left, double &right)> map;
    bool reflectionsOnly = false; // S-parameters of one port only
    // Acts on the left values only.
    bool unwrap = false;
    TValueBounds bounds{}; // what the values can be, for the fit of their scale
};

// The chart the command named `tool` makes, from the curves it takes.
void PerCurveChart(TChartFrame &page, const TSmithChart &smith, const TPerCurve &how, const QString &tool)
{
    TXYchart &xy = *page.XY();
    const bool pair = !how.rightSuffix.isEmpty();
    const int firstCount = smith.GetCurve(0)->PointCount(-1);
    // Decides which curves CurvesTaken hands over and how SayLeftOut words the rest, so the same
    // value has to go to both.
    const TCurveNeed need = how.reflectionsOnly ? TCurveNeed::Sparameter : TCurveNeed::Coefficient;
    QStringList leftOut;
    for (int k : CurvesTaken(smith, need, &leftOut)) {
        const TVectCurve *src = smith.GetCurve(k);
        if (how.reflectionsOnly) {
            // The port numbers are read from the legend: one read as ports 2 and 2 is kept, one
            // read as 2 and 1 is passed over, and so is a legend that cannot be read. Curves
            // dropped here do not enter leftOut and are not reported.
            int i = 0, j = 0;
            if (!ParsePortNumbers(src->Legend, i, j) || i != j)
                continue;
        }
        const int left = xy.Addcurve(src->Legend + how.leftSuffix, src->Color, LeftScale);
        // The -1 marks a chart without right curves; the segment loop below tests for it before
        // touching the curve.
        const int right = pair ? xy.Addcurve(src->Legend + how.rightSuffix, src->Color, RightScale) : -1;
        xy.Getcurve(left)->Bounds = how.bounds;
        if (pair)
            xy.Getcurve(right)->Bounds = how.bounds;
        // Adds one run of points, either a whole curve (seg below 0) or the segment with that
        // index. The values are all computed before the first is plotted, because unwrapping needs
        // the complete run. Each segment is a call of its own, so unwrapping starts afresh there.
        const auto addRun = [&](const TvectorpointArray &pts, std::size_t count, int seg) {
            std::vector<double> ys(count), zs(count);
            std::vector<bool> keep(count, true);
            for (std::size_t p = 0; p < count; ++p) {
                double a = 0, b = 0;
                how.map(pts[p].Data, a, b);
                // One flag serves both curves of a pair: if R is finite and X is not, neither is
                // plotted at that frequency, and the two curves keep the same X values.
                keep[p] = std::isfinite(a) && std::isfinite(b);
                ys[p] = a;
                zs[p] = b;
            }
            if (how.unwrap)
                UnwrapDegrees(ys);
            for (std::size_t p = 0; p < count; ++p) {
                if (!keep[p])
                    continue;
                const double f = pts[p].Frequency;
                if (seg < 0) {
                    xy.Addpoint(left, f, ys[p]);
                    if (pair)
                        xy.Addpoint(right, f, zs[p]);
                } else {
                    xy.Addpoint(left, seg, f, ys[p]);
                    if (pair)
                        xy.Addpoint(right, seg, f, zs[p]);
                }
            }
        };
        // A source curve with segments is read from them alone; its points array is used only when
        // it has none.
        if (src->SegmentCount() > 0) {
            for (int s = 0; s < src->SegmentCount(); ++s) {
                const TVsegment &seg = src->FSegments[std::size_t(s)];
                // The segment has to exist before addRun, which addresses it by index. One is
                // pushed to each new curve per pass, so the new curve's segment s matches the
                // source's segment s.
                for (int c : {left, right})
                    if (c >= 0)
                        xy.Getcurve(c)->Segments.push_back(Tsegment{seg.Name, {}});
                addRun(seg.Values, seg.Values.size(), s);
            }
        } else {
            // The first curve's count is an upper limit: if it is 201, a curve of 401 points gives
            // its first 201 and one of 101 gives all of them. A negative count is raised to 0
            // before the cast, which would otherwise turn it into a huge size.
            addRun(src->points, std::min<std::size_t>(src->points.size(), std::size_t(std::max(firstCount, 0))), -1);
        }
    }
    SayLeftOut(tool, leftOut, need);
}

// The start of each per-curve chart: page, options, titles, ranges, comments.
TChartFrame *PerCurvePage(TChartFrame &source, const QString &kind, const QString &comment, double lo, double hi,
                          double rlo, double rhi, bool rightAxis = true)
{
    TChartFrame *page = NewAnalysisPage(source, kind);
    if (!page)
        return nullptr;
    TXYchart &xy = *page->XY();
    if (rightAxis)
        SetOptions(xy, {SOMarkers, SOraxis, SOcoltraces}, {});
    else
        SetOptions(xy, {SOMarkers, SOcoltraces}, {});
    xy.XTitle = QStringLiteral("Freq ");
    xy.XUnits = source.Smith()->XUnits;
    xy.SetLYmin(lo);
    xy.SetLYmax(hi);
    xy.SetRYmin(rlo);
    xy.SetRYmax(rhi);
    AddComments(xy, comment);
    return page;
}

// The four S-parameter curves of a two-port, or the error of that chart.
std::array<const TVectCurve *, 4> TwoPortCurves(const TSmithChart &smith, const char *error)
{
    std::array<int, 4> index{};
    if (!smith.TwoPortCurves(index))
        throw ETrellinError(error);
    // The order in which the chart returns the indexes must be kept, because ForEachTwoPortPoint
    // puts positions 0 to 3 into TTwoPortRec in that order. The pointers are borrowed from the
    // Smith chart and are not to be freed.
    std::array<const TVectCurve *, 4> c{};
    for (std::size_t k = 0; k < 4; ++k)
        c[k] = smith.GetCurve(index[k]);
    return c;
}

// Runs `each` for every point index of the first curve that all four curves hold.
void ForEachTwoPortPoint(const TSmithChart &smith, const std::array<const TVectCurve *, 4> &c,
                         const std::function<void(double f, const TTwoPortRec &)> &each)
{
    const int n = smith.GetCurve(0)->PointCount(-1);
    for (int p = 0; p < n; ++p) {
        bool all = true;
        for (const TVectCurve *v : c)
            all = all && p < v->PointCount(-1);
        // Once one curve has run out, it has no later points either, so the loop can stop. Counts
        // of 201, 201, 150 and 201 give the indexes 0 to 149.
        if (!all)
            break;
        const auto at = [&](std::size_t k) { return c[k]->points[std::size_t(p)].Data; };
        // The four values are matched by index and the frequency is taken from the first of them,
        // so the curves must share one frequency grid.
        each(c[0]->points[std::size_t(p)].Frequency, TTwoPortRec{at(0), at(1), at(2), at(3)});
    }
}

// Makes and labels the page but does not look for a two-port. The stability and gain charts
// therefore check their data before calling it, while VSWR and group delay can use it for other
// curve sets.
TChartFrame *TwoPortPage(TChartFrame &source, const QString &kind, const QString &comment, double lo, double hi)
{
    TChartFrame *page = NewAnalysisPage(source, kind);
    if (!page)
        return nullptr;
    TXYchart &xy = *page->XY();
    const TSmithChart &smith = *source.Smith();
    TwoPortOptions(xy, smith);
    xy.XTitle = smith.XTitle();
    xy.XUnits = smith.XUnits;
    xy.SetLYmin(lo);
    xy.SetLYmax(hi);
    AddComments(xy, comment);
    return page;
}

} // namespace

void SayLeftOut(const QString &tool, const QStringList &leftOut, TCurveNeed need)
{
    const QString sentence = LeftOutSentence(tool, leftOut, need);
    // Returning here leaves the status text as it was, instead of overwriting it with an empty
    // one.
    if (sentence.isEmpty())
        return;
    ShellServices().SetStatus(6, sentence);
    ShellServices().AddLine(TMessageList::Messages, sentence);
}

void LogMagChart(TChartFrame &source)
{
    TChartFrame *page = PerCurvePage(source, QStringLiteral("Log Mag"), QStringLiteral("Log Mag "), -50, 0, -10, 0);
    if (!page)
        return;
    // A magnitude of 0 has no finite value in decibels. The -1000 lets such a point pass
    // PerCurveChart's finite test and puts it far below the preset of -50 to 0 dB.
    PerCurveChart(*page, *source.Smith(),
                  {{}, {}, [](const Tcomplex &g, double &a, double &) { a = CMag(g) == 0 ? -1000 : CdB(g); }},
                  QStringLiteral("Log Mag"));
    ScaleButtons(true, true);
    Finish(*page,
           {.Left = QStringLiteral("|S|"), .LeftUnits = QStringLiteral("dB"), .RightUnits = QStringLiteral("dB")});
}

void PhaseChart(TChartFrame &source)
{
    TChartFrame *page = PerCurvePage(source, QStringLiteral("Phase"), QStringLiteral("Phase "), -180, 180, -180, 180);
    if (!page)
        return;
    TPerCurve how{{}, {}, [](const Tcomplex &g, double &a, double &) { a = CAngle(g); }};
    // These limits hold only for an angle that has not been unwrapped; PhaseUnwrapChart sets none.
    how.bounds = {-180, 180};
    PerCurveChart(*page, *source.Smith(), how, QStringLiteral("Phase"));
    ScaleButtons(true, true);
    Finish(*page, {.Left = QStringLiteral("Angle"), .LeftUnits = QStringLiteral("Deg")});
}

void PhaseUnwrapChart(TChartFrame &source)
{
    TChartFrame *page =
        PerCurvePage(source, QStringLiteral("Phase"), QStringLiteral("Phase "), -180, 180, -180, 180, false);
    if (!page)
        return;
    TPerCurve how{{}, {}, [](const Tcomplex &g, double &a, double &) { a = CAngle(g); }};
    // An unwrapped angle may run far beyond -180 to 180, so bounds keeps its default here and the
    // preset range is passed as TPresetRange::Fills.
    how.unwrap = true;
    PerCurveChart(*page, *source.Smith(), how, QStringLiteral("Phase (Unwrap)"));
    ScaleButtons(true, false);
    Finish(*page, {.Left = QStringLiteral("Angle"), .LeftUnits = QStringLiteral("Deg")}, TPresetRange::Fills);
}

void RXgridChart(TChartFrame &source)
{
    TChartFrame *page = PerCurvePage(source, QStringLiteral("R-X"), QStringLiteral("R-X "), -1, 1, -1, 1);
    if (!page)
        return;
    // The values are relative to Z0, as the axis titles say. By the standard relation z = (1 + g)
    // / (1 - g), a matched point with g = 0 gives R = 1 and X = 0.
    PerCurveChart(*page, *source.Smith(),
                  {QStringLiteral("-R"), QStringLiteral("-X"), [](const Tcomplex &g, double &a, double &b) {
                       const Tcomplex z = GammaToZ(g);
                       a = z.r;
                       b = z.i;
                   }},
                  QStringLiteral("R-X grid"));
    ScaleButtons(true, true);
    Finish(*page, {.Left = QStringLiteral("R/Z0"), .Right = QStringLiteral("X/Z0")});
}

void UVgridChart(TChartFrame &source)
{
    TChartFrame *page = PerCurvePage(source, QStringLiteral("U-V"), QStringLiteral("U-V "), -1, 1, -1, 1);
    if (!page)
        return;
    // Real part on the left scale, imaginary part on the right. A passive reflection has a
    // magnitude of at most 1 and so lies within both presets.
    PerCurveChart(*page, *source.Smith(),
                  {QStringLiteral("-U"), QStringLiteral("-V"), [](const Tcomplex &g, double &a, double &b) {
                       a = g.r;
                       b = g.i;
                   }},
                  QStringLiteral("U-V grid"));
    ScaleButtons(true, true);
    Finish(*page, {.Left = QStringLiteral("U"), .Right = QStringLiteral("V")});
}

void VSWRChart(TChartFrame &source)
{
    TChartFrame *page = TwoPortPage(source, QStringLiteral("VSWR"), QStringLiteral("VSWR analysis- "), 0, 5);
    if (!page) {
        UserPrompt().Show(TPromptKind::Information, NoData);
        return;
    }
    // The infinity is only a signal: PerCurveChart's finite test drops the point. The right value
    // stays at 0 and plays no part.
    TPerCurve how{{}, {}, [](const Tcomplex &g, double &a, double &) {
                      // A total reflection has no finite ratio: its point is left out.
                      if (!QuickVswr(g, a))
                          a = std::numeric_limits<double>::infinity();
                  }};
    how.reflectionsOnly = true;
    // A standing wave ratio starts at 1, for a perfect match, and has no upper limit.
    how.bounds = {1, HUGE_VAL};
    PerCurveChart(*page, *source.Smith(), how, QStringLiteral("VSWR"));
    Finish(*page, {.Left = QStringLiteral("VSWR")}, TPresetRange::Fills);
}

void StabilityChart(TChartFrame &source)
{
    const TSmithChart *smith = source.Smith();
    // The data are checked first: a chart that cannot be drawn leaves no empty page.
    if (smith && smith->CurveCount() > 0)
        TwoPortCurves(*smith, "Invalid Data Set for Stability chart!");
    TChartFrame *page = TwoPortPage(source, QStringLiteral("Stability"), QStringLiteral("Stability analysis- "), 0, 5);
    if (!page)
        return;
    TXYchart &xy = *page->XY();
    // The check above threw its result away, so the curves are looked up again. A page was
    // returned, so smith is not null here.
    const auto c = TwoPortCurves(*smith, "Invalid Data Set for Stability chart!");
    const int K = xy.Addcurve(QStringLiteral("K"), clBlue, LeftScale);
    const int D = xy.Addcurve(QStringLiteral("Det"), clRed, LeftScale);
    const int B1 = xy.Addcurve(QStringLiteral("B1"), clGreen, LeftScale);
    const int B2 = xy.Addcurve(QStringLiteral("B2"), clMaroon, LeftScale);
    const int M1 = xy.Addcurve(QStringLiteral("Mu1"), clFuchsia, LeftScale);
    const int M2 = xy.Addcurve(QStringLiteral("Mu2"), clOlive, LeftScale);
    // The six factors of a frequency come from the same record, so the curves stay in step with
    // each other.
    ForEachTwoPortPoint(*smith, c, [&](double f, const TTwoPortRec &S) {
        const TStabilityFactors s = QuickStability(S);
        xy.Addpoint(K, f, s.K);
        xy.Addpoint(D, f, s.Det);
        xy.Addpoint(B1, f, s.B1);
        xy.Addpoint(B2, f, s.B2);
        xy.Addpoint(M1, f, s.Mu1);
        xy.Addpoint(M2, f, s.Mu2);
    });
    Finish(*page, {.Left = QStringLiteral("Stability factor")}, TPresetRange::Fills);
}

void PowerGainChart(TChartFrame &source)
{
    const TSmithChart *smith = source.Smith();
    // A missing or empty chart skips this check on purpose of the flow below: TwoPortPage then
    // reports "No Data !" and returns null, and no error is thrown.
    if (smith && smith->CurveCount() > 0)
        TwoPortCurves(*smith, "Invalid Data Set for Gain chart!");
    TChartFrame *page = TwoPortPage(source, QStringLiteral("Power Gain"), QStringLiteral("Gain analysis- "), 0, 30);
    if (!page)
        return;
    TXYchart &xy = *page->XY();
    const auto c = TwoPortCurves(*smith, "Invalid Data Set for Gain chart!");
    const int Gu = xy.Addcurve(QStringLiteral("Gtumax"), clBlue, LeftScale);
    const int Gt = xy.Addcurve(QStringLiteral("Gtm"), clRed, LeftScale);
    const int Gm = xy.Addcurve(QStringLiteral("Gmsg"), clGreen, LeftScale);
    const int Ga = xy.Addcurve(QStringLiteral("Gamax"), clMaroon, LeftScale);
    // A gain that has no value at a frequency (the maximum gain of a
    // potentially unstable two-port) is a gap in its curve, not a point at NoGain.
    const auto gain = [](double dB) { return dB == NoGain ? std::numeric_limits<double>::quiet_NaN() : dB; };
    // Each gain is tested by itself, so a missing Gamax leaves a gap in its own curve only and the
    // other three still get their value at that frequency.
    ForEachTwoPortPoint(*smith, c, [&](double f, const TTwoPortRec &S) {
        const TQuickGains g = QuickGains(S);
        xy.Addpoint(Gu, f, gain(g.Gtumax));
        xy.Addpoint(Gt, f, gain(g.Gtm));
        xy.Addpoint(Gm, f, gain(g.Gmsg));
        xy.Addpoint(Ga, f, gain(g.Gamax));
    });
    Finish(*page,
           {.Left = QStringLiteral("Gain"), .LeftUnits = QStringLiteral("dB"), .RightUnits = QStringLiteral("dB")},
           TPresetRange::Fills);
}

void GroupDelayChart(TChartFrame &source)
{
    TChartFrame *page =
        TwoPortPage(source, QStringLiteral("Group Delay"), QStringLiteral("Group Delay analysis- "), 0, 1);
    if (!page) {
        UserPrompt().Show(TPromptKind::Information, NoData);
        return;
    }
    const TSmithChart &smith = *source.Smith();
    TXYchart &xy = *page->XY();
    // The unit follows the frequency unit of the Smith chart's X axis, put in capitals so that its
    // spelling there does not matter for case.
    const TDelayUnit unit = GroupDelayUnit(smith.XUnits.toUpper().toStdString());
    // S-parameters only: a Gopt curve's slope of angle is no delay of a path.
    std::vector<const TVectCurve *> paths;
    QStringList leftOut;
    for (int k : CurvesTaken(smith, TCurveNeed::Sparameter, &leftOut))
        paths.push_back(smith.GetCurve(k));
    // Two passes are needed: one scale and one unit text serve every curve, and they depend on the
    // largest delay of them all. Plotting within this loop would scale the early curves without
    // knowing the later ones.
    std::vector<std::vector<double>> delays;
    double largest = 0;
    for (const TVectCurve *c : paths) {
        std::vector<double> f;
        std::vector<Tcomplex> v;
        for (const Tvectorpoint &p : c->points) {
            f.push_back(p.Frequency);
            v.push_back(p.Data);
        }
        delays.push_back(GroupDelays(f, v, unit.factor));
        // Non-finite delays are kept in the list, so that its indexes still match the points, but
        // they have no say in the scale.
        for (double d : delays.back())
            if (std::isfinite(d))
                largest = std::max(largest, std::fabs(d));
    }
    std::string text = unit.text;
    // The axis label is read from text only after this call, which receives it together with the
    // largest delay.
    const double g = GroupDelayScale(largest, text);
    // delays was filled in the order of paths, so k pairs a curve with its delays, and p pairs a
    // delay with the source point that supplies its frequency.
    for (std::size_t k = 0; k < paths.size(); ++k) {
        const TVectCurve *c = paths[k];
        const int n = xy.Addcurve(c->Legend, c->Color, LeftScale);
        const std::vector<double> &d = delays[k];
        for (std::size_t p = 0; p < d.size(); ++p)
            if (std::isfinite(d[p]))
                xy.Addpoint(n, c->points[p].Frequency, d[p] * g);
    }
    Finish(*page, {.Left = QStringLiteral("Group delay"), .LeftUnits = QString::fromStdString(text)},
           TPresetRange::Fills);
    SayLeftOut(QStringLiteral("Group Delay"), leftOut, TCurveNeed::Sparameter);
}

void SetTdrSliders(TChartFrame &page, int stopPerMille, int range, int rangeMax, int startPerMille)
{
    page.ShowSliders(true, true, true);
    // All three bars stay silent until the function returns; without the blockers, setting a range
    // or value would signal a move of the slider.
    const QSignalBlocker b1(page.ScrollBar1), b2(page.ScrollBar2), b3(page.ScrollBar3);
    page.ScrollBar1->setToolTip(QStringLiteral("TDR Stop Freq"));
    // The range goes before the value, because Qt holds a value within the range in force: a stop
    // of 1000 set first would be cut to the old maximum.
    page.ScrollBar1->setRange(0, 1000);
    page.ScrollBar1->setValue(stopPerMille);
    page.ScrollBar3->setToolTip(QStringLiteral("TDR Start Freq"));
    page.ScrollBar3->setRange(0, 1000);
    page.ScrollBar3->setValue(startPerMille);
    // The band edges are typed in GHz too (TdrEdgeTyped).
    page.Start->setReadOnly(false);
    page.Stop->setReadOnly(false);
    // A range of 0 mm has no bandwidth: the bar starts at 1 mm.
    page.ScrollBar2->setRange(1, std::max(rangeMax, 1));
    // With a range of 1000 and a rangeMax of 2000, as FillTdrPage passes them, the bar stands near
    // its middle. A range of 0 is held at 1 by Qt.
    page.ScrollBar2->setValue(range);
}

void FillTdrPage(TChartFrame &page, TChartFrame &source, const TTdrPageSpec &spec)
{
    // Neither chart is tested here: the caller must pass a source with a Smith chart and a page
    // with an XY chart. TDRChart has both assured by NewAnalysisPage.
    const TSmithChart &smith = *source.Smith();
    TXYchart &xy = *page.XY();
    xy.AutoUpdate = false;
    SetOptions(xy, {SOMarkers, SOcoltraces}, {SOraxis});
    xy.XTopUnits = QStringLiteral("GHz");
    // The distance axis starts at 0, which a logarithmic scale cannot show.
    xy.SetXLogScale(false);
    xy.SetXmin(0);
    xy.SetLYmin(0);
    xy.SetLYmax(100);
    xy.SetTitle(smith.Title().isEmpty() ? QStringLiteral("TDR") : smith.Title());
    AddComments(xy, QStringLiteral("Time Domain Analysis- "));

    // Rounded for the slider only, which takes whole millimetres. The profiles use spec.Range
    // itself: 1000.4 sets the bar to 1000, but the curves run to 1000.4.
    const int range = static_cast<int>(std::lround(spec.Range));
    const int stop = std::clamp(spec.StopPerMille, 0, 1000);
    SetTdrSliders(page, stop, range, 2 * range, 0);
    Tfft fft;
    TColor colour = clRed;
    std::vector<std::vector<double>> profiles;
    QStringList notes;
    for (const QString &name : spec.Curves) {
        const TVectCurve *c = smith.FindcurveX(name);
        if (!c)
            continue;
        // Data that give no profile are left out, with the reason.
        if (const QString why = TdrCurveRefusal(smith, *c, stop); !why.isEmpty()) {
            notes << why;
            continue;
        }
        double start = 0, stopGHz = 0;
        QString note;
        // Uses the same stop edge as the refusal test above, so the verdict there applies to this
        // very band. The values before time 0 are stored with the page under the curve's legend.
        const std::vector<double> z = SmithCurveTdr(smith, *c, spec.Range, spec.Eeff, 0, stop, fft, start, stopGHz,
                                                    &TdrBefore(page, c->Legend), &note);
        if (!note.isEmpty())
            notes << note;
        // The band edges depend on each curve's own highest frequency, so after the loop the
        // fields show those of the last curve drawn.
        page.Start->SetValue(start);
        page.Stop->SetValue(stopGHz);
        const int n = xy.Addcurve(c->Legend, spec.PageColours ? colour : c->Color, LeftScale);
        HoldTdrFit(*xy.Getcurve(n));
        // Reached only by curves that are drawn, so a refused one uses up no colour of the cycle.
        colour = TXYchart::GetnextColor(colour);
        // Dividing by TdrPoints - 1 puts the first point at 0 and the last exactly at spec.Range.
        // With 5 points over 1000 mm the step would be 250 mm.
        for (int p = 0; p < TdrPoints; ++p)
            xy.Addpoint(n, p * spec.Range / (TdrPoints - 1), z[std::size_t(p)]);
        profiles.push_back(z);
    }
    // What the profiles cannot tell is said where it stays.
    ShellServices().SetStatus(6, notes.join(QStringLiteral(". ")));
    for (const QString &note : notes)
        ShellServices().AddLine(TMessageList::Messages, "TDR " + page.Caption + ": " + note);
    // The first fifth of the range, unless the profiles change beyond it.
    xy.SetXmax(TdrOpeningXmax(profiles, spec.Range));
    // These settings stay with the page, and ParentChart leads back to the source whose curves the
    // profiles come from.
    page.TDRflag = true;
    page.TdrEeff = spec.Eeff;
    page.TdrRange = spec.Range;
    page.ParentChart = &source;
    // Replaces the 0 to 100 preset before Finish, which is told to hold the left range it finds.
    if (spec.Autoscale)
        xy.Rescale(LeftScale);
    Finish(page,
           {.X = QStringLiteral("Distance "),
            .XUnits = QStringLiteral("mm"),
            .Left = QStringLiteral("Z"),
            .LeftUnits = QStringLiteral("Ohm"),
            .RightUnits = QStringLiteral("Ohm")},
           TPresetRange::Holds, TXRange::Preset);
}

void TDRChart(TChartFrame &source)
{
    // The comparisons below are written as negations so that a NaN is refused too; it would slip
    // through VRange < 1 or Eeff <= 0.
    const TTdrOptions o = TdrOptions();
    // Checked before the page is made: a failed chart leaves no empty page.
    if (!(o.VRange >= 1) || !(o.Eeff > 0))
        throw ERangeError("The TDR range must be at least 1 mm and Eeff above 0");
    // StopPerMille and PageColours keep their defaults: the full band up to 1000 per mille, and
    // the colours of the source curves.
    TTdrPageSpec spec;
    spec.Range = o.VRange;
    spec.Eeff = o.Eeff;
    spec.Autoscale = o.Autoscale;
    QStringList leftOut;
    if (const TSmithChart *smith = source.Smith()) {
        // The reflections: a TDR profile is the impedance a port sees.
        for (int k : CurvesTaken(*smith, TCurveNeed::Sparameter, &leftOut)) {
            const QString &name = smith->GetCurve(k)->Legend;
            int i = 0, j = 0;
            if (ParsePortNumbers(name, i, j) && i == j)
                spec.Curves << name;
        }
        // Data that cannot carry a profile get none drawn, and no page.
        QStringList refusals;
        // Throws only when no curve can be drawn and there is a reason to give. If one of four
        // curves gives a profile, the page is made and FillTdrPage reports the other three.
        if (TdrDrawableCurves(*smith, spec.Curves, spec.StopPerMille, refusals).isEmpty() && !refusals.isEmpty())
            throw ETrellinError(refusals.join(QStringLiteral(". ")).toStdString());
    }
    TChartFrame *page = NewAnalysisPage(source, QStringLiteral("TDR"));
    if (!page)
        return;
    FillTdrPage(*page, source, spec);
    // Runs after FillTdrPage, so a sentence here takes the place of the TDR notes on status 6; the
    // message list keeps both.
    SayLeftOut(QStringLiteral("TDR"), leftOut, TCurveNeed::Sparameter);
}
