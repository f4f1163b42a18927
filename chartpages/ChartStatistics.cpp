#include "chartpages/ChartStatistics.h"

#include "analysis/Statistics.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/CommandPage.h"
#include "charts/XYchart.h"
#include "data/CNumber.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "chartpages/FileOpen.h"
#include "ui/ShellServices.h"

#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <functional>

TStatSettings StatSettings()
{
    const TShellSettings figures = ShellServices().Settings();
    TStatSettings s;
    s.Points = figures.StatsPoints;
    s.SameAsFirst = figures.StatsSameAsFirst;
    s.Bins = figures.StatsBins;
    s.Normalise = figures.StatsNormalise;
    return s;
}

bool IsStatisticsCurve(const Tcurve &c)
{
    return c.Info.startsWith(QLatin1String("Statistics: "));
}

std::vector<double> CollectValuesAt(const TXYchart &chart, double x)
{
    std::vector<double> values;
    for (int k = 0; k < chart.CurveCount(); ++k) {
        const Tcurve *c = chart.Getcurve(k);
        if (!c->Enabled || IsStatisticsCurve(*c))
            continue;
        if (c->SegmentCount() == 0) {
            if (c->Points.count() > 0 && x >= c->MinFreq(-1) && x <= c->MaxFreq(-1))
                values.push_back(c->GetValue(x));
            continue;
        }
        // Every segment (each value of a parameter sweep) is a curve of its own.
        for (int s = 0; s < c->SegmentCount(); ++s) {
            const Tfpointarray *d = c->SegData(s);
            if (d && !d->empty() && x >= c->MinFreq(s) && x <= c->MaxFreq(s))
                values.push_back(c->GetSegValue(s, x));
        }
    }
    return values;
}

double MeanAt(const TXYchart &chart, double x) { return MeanOf(CollectValuesAt(chart, x)); }

namespace {

// The points of the curves the statistics are taken over: the enabled
// ones that are not statistics, each segment on its own.
template <class F>
void ForEachDataList(const TXYchart &xy, F &&take)
{
    for (int k = 0; k < xy.CurveCount(); ++k) {
        const Tcurve *c = xy.Getcurve(k);
        if (!c->Enabled || IsStatisticsCurve(*c))
            continue;
        if (c->SegmentCount() == 0)
            take(c->Points.Points());
        for (const Tsegment &seg : c->Segments)
            take(seg.data);
    }
}

// The positions of a statistics command, on the data's own X: the first
// data curve's X values ("Same as first Curve"), or N positions from the
// data's first X to its last. The chart's X scale, fitted to the data
// first, ends on round figures beyond the data: positions on it would miss
// the data's frequencies and leave its first ones out.
std::vector<double> Positions(TXYchart &xy, const TStatSettings &s)
{
    xy.RescaleX();
    std::vector<double> first;
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    ForEachDataList(xy, [&](const Tfpointarray &points) {
        for (const Tfpoint &p : points) {
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x);
        }
        if (first.empty())
            for (const Tfpoint &p : points)
                first.push_back(p.x);
    });
    if (s.SameAsFirst)
        return first;
    if (lo > hi)
        return {};
    return StatPositions(lo, hi, s.Points);
}

// Statistics curves reach beyond the left scale (N sigma of a wide spread
// does): the scale is fitted to take them, unless the user fixed it, which
// is then said.
void ShowStatCurves(TXYchart &xy, const QStringList &names)
{
    if (xy.ScaleHoldsCurves(LeftScale))
        return;
    if (!xy.ScaleFixed(LeftScale)) {
        xy.Rescale(LeftScale);
        return;
    }
    const QString text = "Statistics: " + names.join(QStringLiteral(" and ")) +
                         " reach beyond the left scale set in the chart's properties; fit it to see them";
    ShellServices().SetStatus(6, text);
    ShellServices().AddLine(TMessageList::Messages, text);
}

// New curves filled from the values at each position: `point` gives one Y
// per curve; the curves are drawn 3 pixels wide and shown once filled.
void AddStatCurves(TChartFrame &page, const TStatSettings &s, const QStringList &names, bool oneStep,
                   const std::function<std::vector<double>(const std::vector<double> &)> &point)
{
    TXYchart *xy = page.XY();
    if (!xy || xy->CurveCount() == 0)
        return;
    const std::vector<double> xs = Positions(*xy, s);
    if (xs.empty())
        return;
    if (oneStep)
        xy->BeginCompound();
    std::vector<int> added;
    for (const QString &name : names) {
        const int k = xy->Addcurve(name, LeftScale);
        xy->Getcurve(k)->Enabled = false;
        xy->Getcurve(k)->Linewidth = 3;
        // Said in its Info (kept with the chart): a statistics curve is not
        // one of the data the next statistics are taken over.
        xy->Getcurve(k)->Info = "Statistics: " + name + " of the data curves";
        added.push_back(k);
    }
    for (double x : xs) {
        const std::vector<double> values = CollectValuesAt(*xy, x);
        if (values.empty())
            continue;
        const std::vector<double> ys = point(values);
        for (std::size_t c = 0; c < added.size(); ++c)
            xy->Addpoint(added[c], x, ys[c]);
    }
    for (int k : added)
        xy->Getcurve(k)->Enabled = true;
    if (oneStep)
        xy->EndCompound();
    ShowStatCurves(*xy, names);
    xy->Repaint();
}

} // namespace

void StatMinMax(TChartFrame &page, const TStatSettings &s)
{
    AddStatCurves(page, s, {QStringLiteral("Min"), QStringLiteral("Max")}, true, [](const std::vector<double> &v) {
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        return std::vector<double>{*lo, *hi};
    });
}

void StatMean(TChartFrame &page, const TStatSettings &s)
{
    AddStatCurves(page, s, {QStringLiteral("Mean")}, false,
                  [](const std::vector<double> &v) { return std::vector<double>{MeanOf(v)}; });
}

namespace {

void SigmaCurves(TChartFrame &page, const TStatSettings &s, const QString &prefix, int n)
{
    AddStatCurves(page, s, {prefix + "Sigma+", prefix + "Sigma-"}, true, [n](const std::vector<double> &v) {
        const double m = MeanOf(v);
        const double sd = SigmaOf(v, m);
        return std::vector<double>{m + n * sd, m - n * sd};
    });
}

} // namespace

void StatSigma(TChartFrame &page, const TStatSettings &s) { SigmaCurves(page, s, QString(), 1); }

void StatNSigma(TChartFrame &page, const TStatSettings &s, const QString &answer)
{
    const QString text = answer.trimmed();
    int n = 0;
    if (!TryStrToIntC(text, n))
        throw EConvertError(("'" + text + "' is not a valid integer value").toStdString());
    if (n == 0)
        throw ETrellinError("Error - zero N value!");
    SigmaCurves(page, s, text, n);
}

void StatDistribution(TChartFrame &page, const TStatSettings &s)
{
    TXYchart *xy = page.XY();
    if (!xy || xy->CurveCount() == 0)
        return;
    if (s.Bins <= 0)
        throw ERangeError("The number of bins must be at least 1");
    const std::vector<double> xs = Positions(*xy, s);
    if (xs.empty())
        return;
    TChartFrame *dist = AddChart(page.Caption + "_Dist", gtXY);
    if (!dist || !dist->XY())
        throw ETrellinError("The chart page could not be made");
    TXYchart &out = *dist->XY();
    out.AutoUpdate = false;
    for (double x : xs) {
        const std::vector<double> values = CollectValuesAt(*xy, x);
        TBins bins;
        if (!Histogram(values, s.Bins, bins))
            continue;
        const double shift = s.Normalise ? MeanOf(values) : 0;
        const int k = out.Addcurve(FloatToStrC(x), LeftScale);
        for (std::size_t i = 0; i < bins.Counts.size(); ++i)
            out.Addpoint(k, bins.Low + double(i) * bins.Width - shift, bins.Counts[i]);
    }
    out.RescaleX();
    // X is the source's quantity (about its mean when normalised), Y how often it falls in each bin.
    ShowCommandPage(*dist,
                    {.X = xy->LeftTitle.isEmpty() ? QStringLiteral("Value") : xy->LeftTitle,
                     .XUnits = xy->LeftUnits,
                     .Left = QStringLiteral("Count")},
                    TPresetRange::Fills);
}

void FillStatisticsMenu(QMenu &menu, TChartFrame *target)
{
    const QPointer<TChartFrame> fixed(target);
    const auto run = [fixed, target](const std::function<void(TChartFrame &)> &command) {
        return [command, fixed, target] {
            auto *page = target ? fixed.data() : qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
            if (!page || !page->XY())
                return;
            try {
                command(*page);
            } catch (const std::exception &e) {
                UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
            }
        };
    };
    menu.addAction(QStringLiteral("Min-max"), run([](TChartFrame &p) { StatMinMax(p, StatSettings()); }));
    menu.addAction(QStringLiteral("Mean"), run([](TChartFrame &p) { StatMean(p, StatSettings()); }));
    menu.addAction(QStringLiteral("Standard deviation"), run([](TChartFrame &p) { StatSigma(p, StatSettings()); }));
    menu.addAction(QStringLiteral("N sigma"), run([](TChartFrame &p) {
                       bool ok = false;
                       const QString answer = UserPrompt().AskText(
                           QStringLiteral("N sigma"), QStringLiteral("Enter integer value for N"), QStringLiteral("2"), &ok);
                       if (ok)
                           StatNSigma(p, StatSettings(), answer);
                   }));
    menu.addAction(QStringLiteral("Distribution"),
                   run([](TChartFrame &p) { StatDistribution(p, StatSettings()); }));
}
