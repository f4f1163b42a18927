/*
 * Draws S-parameter matrices on a Smith or an XY chart, one curve per matrix element. A plot
 * settles the frequency unit, adds its curves, fills in the points while Loading is set, and
 * leaves Finish to clear that flag and rescale. Curve order ties names to values: element (i, j),
 * counted from 0, goes to curve base + i * n + j. The Smith chart takes the complex value, the XY
 * chart its dB magnitude.
 */
#include "chartpages/PlotData.h"

#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"
#include "numeric/FreqUnits.h"

#include <algorithm>

namespace {

// The divisor and unit text of the frequencies: the chart's own when it
// already shows curves in a unit, else chosen from the highest frequency.
template <typename Chart>
double ChooseUnit(Chart &chart, double highest)
{
    // Has to be asked before the new curves are added, since those would count as curves already
    // shown. A chart in a 1e9 Hz unit gets 2.5e9 Hz as 2.5, on the same axis as its present
    // curves.
    if (chart.CurveCount() > 0 && !chart.XUnits.isEmpty())
        return FreqMultiplier(chart.XUnits.toStdString());
    const TFreqUnit &unit = FreqUnitFor(highest);
    chart.XUnits = QLatin1String(unit.Text);
    return unit.Hertz;
}

int NewCurve(TSmithChart &chart, const QString &name, const QString &units)
{
    return chart.Addcurve(name, units);
}

int NewCurve(TXYchart &chart, const QString &name, const QString &)
{
    return chart.Addcurve(name, LeftScale);
}

void AddValue(TSmithChart &chart, int curve, double f, const Tcomplex &v) { chart.Addpoint(curve, f, v); }

void AddValue(TXYchart &chart, int curve, double f, const Tcomplex &v) { chart.Addpoint(curve, f, CdB(v)); }

// Adds the curves as one undo step; returns the index of the first.
template <typename Chart>
int AddCurves(Chart &chart, const QStringList &names, const QString &units)
{
    // The count before adding is the first new index; the plots rely on the curves then taking
    // consecutive indexes from it in the order of names.
    const int base = chart.CurveCount();
    chart.BeginCompound();
    for (const QString &n : names)
        NewCurve(chart, n, units);
    chart.EndCompound();
    return base;
}

template <typename Chart>
void Finish(Chart &chart)
{
    chart.Loading = false;
    chart.RescaleX();
    chart.Rescale(LeftScale);
}

QStringList PlainNames(int n, const QString &prefix = {})
{
    QStringList names;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            names << prefix + QString("S[%1,%2]").arg(i).arg(j);
    return names;
}

template <typename Chart>
void PlotBlock(const Tdoublearray &F, const TCmatrixList &V, Chart &chart, const QStringList &names)
{
    if (V.empty())
        return;
    const int n = V[0].GetRows();
    // The last frequency is taken as the highest, so F has to rise. names must have n * n entries,
    // n being the first matrix's row count.
    const double div = ChooseUnit(chart, F.empty() ? 0 : F.back());
    const int base = AddCurves(chart, names, chart.XUnits);
    chart.Loading = true;
    // With unequal lists the shorter one ends the plot. For base = 4 and n = 2, element (1, 0)
    // lands on curve 4 + 2 + 0 = 6.
    for (std::size_t k = 0; k < F.size() && k < V.size(); ++k)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                AddValue(chart, base + i * n + j, F[k] / div, V[k](i, j));
    Finish(chart);
}

// Mixed-mode names: "S[i,j]" for single-ended pairs, else "S" with the
// lower-case mode letters and the mixed-mode port numbers.
QString MixedName(const TportOrder &a, const TportOrder &b)
{
    const QString i = QString::number(a.GMMport);
    const QString j = QString::number(b.GMMport);
    const QString la = QString(a.Alpha).toLower();
    const QString lb = QString(b.Alpha).toLower();
    if (a.Alpha == u'S' && b.Alpha == u'S')
        return "S[" + i + "," + j + "]";
    // Modes D and C on ports 1 and 2 give "Sdc12"; a single-ended port 3 with D port 1 gives
    // "S3d1", and the reverse pair gives "Sd13".
    if (a.Alpha != u'S' && b.Alpha != u'S')
        return "S" + la + lb + i + j;
    if (a.Alpha == u'S')
        return "S" + i + lb + j;
    return "S" + la + i + j;
}

double HighestMdifFrequency(const TmdifFile &data)
{
    double f = 0;
    // Frequencies must rise within a block, as only its last is looked at; noise blocks count too,
    // and with no frequencies the result is 0.
    for (const Tdatablock &b : data.Blocks)
        if (!b.Frequencies.empty())
            f = std::max(f, b.Frequencies.back());
    return f;
}

} // namespace

void PlotDataBlock(const Tdoublearray &Frequencies, const TCmatrixList &Values, TSmithChart &chart)
{
    PlotBlock(Frequencies, Values, chart, PlainNames(Values.empty() ? 0 : Values[0].GetRows()));
}

void PlotDataBlock(const Tdoublearray &Frequencies, const TCmatrixList &Values, TXYchart &chart)
{
    PlotBlock(Frequencies, Values, chart, PlainNames(Values.empty() ? 0 : Values[0].GetRows()));
}

void PlotTouchstoneFile(const TtouchstoneFile &data, TSmithChart &chart)
{
    const int n = data.Ports;
    QStringList names;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Mode names need one PortRef entry per port; with any other count the ports are
            // simply numbered from 1.
            if (static_cast<int>(data.PortRef.size()) == n)
                names << MixedName(data.PortRef[static_cast<std::size_t>(i)], data.PortRef[static_cast<std::size_t>(j)]);
            else
                names << QString("S[%1,%2]").arg(i + 1).arg(j + 1);
        }
    PlotBlock(data.Frequencies, data.values, chart, names);
}

void PlotTouchstoneFile(const TtouchstoneFile &data, TXYchart &chart)
{
    PlotBlock(data.Frequencies, data.values, chart, PlainNames(data.Ports));
}

void PlotMdifFile(const TmdifFile &data, TSmithChart &chart)
{
    const int n = data.Ports;
    // Read before AddCurves, or the file's own curves would count. The prefix tells the new names
    // from those already on the chart.
    const QString prefix = chart.CurveCount() > 0 ? data.Name + "_" : QString();
    const double div = ChooseUnit(chart, HighestMdifFrequency(data));
    const int base = AddCurves(chart, PlainNames(n, prefix), chart.XUnits);
    chart.Loading = true;
    for (const Tdatablock &b : data.Blocks) {
        // Noise blocks hold no S data: no empty segment for them.
        if (b.IsNoise)
            continue;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const int curve = base + i * n + j;
                const int seg = chart.GetCurve(curve)->AddSegment(b.name);
                // Values must be at least as long as Frequencies, whose length alone bounds the
                // loop.
                for (std::size_t k = 0; k < b.Frequencies.size(); ++k)
                    chart.AddSegPoint(curve, seg, b.Frequencies[k] / div, b.Values[k](i, j));
            }
    }
    Finish(chart);
}

void PlotMdifFile(const TmdifFile &data, TXYchart &chart)
{
    const int n = data.Ports;
    const QString prefix = chart.CurveCount() > 0 ? data.Name + "_" : QString();
    const double div = ChooseUnit(chart, HighestMdifFrequency(data));
    const int base = AddCurves(chart, PlainNames(n, prefix), chart.XUnits);
    chart.Loading = true;
    for (const Tdatablock &b : data.Blocks) {
        if (b.IsNoise)
            continue;
        // Each curve gets its empty segment first, so that SegmentCount() - 1 below is the index
        // of this block's segment.
        for (int c = 0; c < n * n; ++c)
            chart.Getcurve(base + c)->Segments.push_back(Tsegment{b.name, {}});
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const int curve = base + i * n + j;
                const int seg = chart.Getcurve(curve)->SegmentCount() - 1;
                for (std::size_t k = 0; k < b.Frequencies.size(); ++k)
                    chart.Addpoint(curve, seg, b.Frequencies[k] / div, CdB(b.Values[k](i, j)));
            }
    }
    Finish(chart);
}
