#include "chartfiles/TouchstoneChart.h"

#include "charts/SmithChart.h"
#include "data/CNumber.h"
#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "data/MdifGrammar.h"
#include "data/ReadCancelled.h"
#include "data/TextFile.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"
#include "numeric/FreqUnits.h"
#include "numeric/NetworkParams.h"
#include "numeric/Vorntypes.h"
#include "platform/ParallelFor.h"
#include "platform/ReadProgress.h"
#include "platform/UserPrompt.h"
#include "platform/WholeFile.h"
#include "ui/ChartColors.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>

namespace {

[[noreturn]] void Fail(const QString &message) { throw ETrellinError(message.toStdString()); }

double Multiplier(const QString &unit) { return FreqMultiplier(unit.toStdString()); }

// A reflection coefficient against the reference `from` referred to `to`.
Tcomplex ReferGamma(const Tcomplex &g, double from, double to)
{
    if (from == to)
        return g;
    const double r = (to - from) / (to + from);
    return (g - Cmplx(r)) / (Cmplx(1) - Cmplx(r) * g);
}

bool Finite(const Tcomplex &v) { return std::isfinite(v.r) && std::isfinite(v.i); }

// One curve as the read adds it.
struct TCurvePlan {
    QString name;
    QString units;
    TColor colour = clRed;
    QString title = QStringLiteral("Freq ");
    int row = 0; // the S-matrix element shown, from 0
    int col = 0;
    TvectorpointArray points; // frequency in the chart's unit, value
};

// The S curves of an n-port in the order the chart lists them: for two
// ports 11, 21, 12, 22 in red, lime, fuchsia and blue, otherwise row by row
// from red on in the chart's colour sequence.
std::vector<TCurvePlan> SCurvePlan(int n)
{
    std::vector<TCurvePlan> plan;
    if (n == 2) {
        static constexpr TColor colours[4] = {clRed, clLime, clFuchsia, clBlue};
        for (int k = 0; k < 4; ++k) {
            TCurvePlan c;
            c.row = k % 2;
            c.col = k / 2;
            c.colour = colours[k];
            plan.push_back(c);
        }
        return plan;
    }
    TColor colour = clRed;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            TCurvePlan c;
            c.row = i;
            c.col = j;
            c.colour = colour;
            plan.push_back(c);
            colour = TSmithChartModel::GetNextColor(colour);
        }
    return plan;
}

// The name of the curve of ports (i, j), from 1: "S[i,j]", or for mixed-mode
// ports the mode letters and mixed-mode numbers ("Sdd[1,1]").
QString CurveName(const TtouchstoneFile &d, int i, int j)
{
    const TportOrder &a = d.PortRef[static_cast<std::size_t>(i)];
    const TportOrder &b = d.PortRef[static_cast<std::size_t>(j)];
    if (d.MMmode == gmm_se || (a.PortType == mmpt_S && b.PortType == mmpt_S))
        return QString("S[%1,%2]").arg(i + 1).arg(j + 1);
    return "S" + QString(a.Alpha).toLower() + QString(b.Alpha).toLower() +
           QString("[%1,%2]").arg(a.GMMport).arg(b.GMMport);
}

// Sets Loading for the life of a read and clears it in every outcome.
class TLoadingScope {
public:
    explicit TLoadingScope(TSmithChart &c) : FChart(c) { FChart.Loading = true; }
    ~TLoadingScope() { FChart.Loading = false; }
    TLoadingScope(const TLoadingScope &) = delete;
    TLoadingScope &operator=(const TLoadingScope &) = delete;

private:
    TSmithChart &FChart;
};

// Hertz and kilohertz are raised to the largest prefix the data reach.
void ScaleUnits(TSmithChart &chart, TnoiseDataList &noise)
{
    const TFreqUnit *from = FindFreqUnit(chart.XUnits.toStdString());
    if (!from || from->Hertz > 1e3)
        return;
    const double xmax = chart.Xmax();
    const TFreqUnit &to = FreqUnitFor(xmax, from->Hertz);
    if (to.Hertz <= from->Hertz)
        return;
    const double div = to.Hertz / from->Hertz;
    const QString units = QLatin1String(to.Text);
    chart.XUnits = units;
    // Each frequency is the decimal it was, its point moved; the curves
    // share their frequencies, which are worked out once.
    std::vector<std::pair<double, double>> known;
    if (chart.CurveCount() > 0)
        for (const Tvectorpoint &p : chart.GetCurve(0)->points)
            known.push_back({p.Frequency, ScaleFrequency(p.Frequency, 1, div)});
    const auto scaled = [&](double f, std::size_t i) {
        return i < known.size() && known[i].first == f ? known[i].second : ScaleFrequency(f, 1, div);
    };
    for (int k = 0; k < chart.CurveCount(); ++k) {
        TVectCurve *c = chart.GetCurve(k);
        for (std::size_t i = 0; i < c->points.size(); ++i)
            c->points[i].Frequency = scaled(c->points[i].Frequency, i);
        for (TVsegment &s : c->FSegments)
            for (Tvectorpoint &p : s.Values)
                p.Frequency = ScaleFrequency(p.Frequency, 1, div);
        if (c->Hasdata())
            c->Units = units;
    }
    for (TnoiseData &d : noise)
        d.Freq = ScaleFrequency(d.Freq, 1, div);
    const double xmin = chart.Xmin();
    chart.SetXmax(ScaleFrequency(xmax, 1, div));
    chart.SetXmin(ScaleFrequency(xmin, 1, div));
}

void FinishRead(TSmithChart &chart)
{
    if (chart.CurveCount() > 64)
        chart.ShowLegend = false;
    chart.DataChanged = false;
}

void SetXRangeFromFirstCurve(TSmithChart &chart)
{
    if (const TVectCurve *c = chart.GetCurve(0)) {
        chart.SetXmin(c->Minfreq());
        chart.SetXmax(c->Maxfreq());
    }
}

// The largest n for which every S[i,j] with i, j up to n exists.
int CountPorts(const TSmithChart &chart)
{
    int n = 0;
    for (;;) {
        const int m = n + 1;
        for (int k = 1; k <= m; ++k)
            if (chart.FindScurve(m, k) < 0 || chart.FindScurve(k, m) < 0)
                return n;
        n = m;
    }
}

// A chart whose one curve is a reflection of any port (an S[2,2] alone, as
// the inverse transform gives it) holds a one-port: that curve, or -1.
int LoneReflection(const TSmithChart &chart)
{
    if (chart.CurveCount() != 1)
        return -1;
    for (int k = 1; k <= 99; ++k)
        if (chart.FindScurve(k, k) == 0)
            return 0;
    return -1;
}

} // namespace

QString LoadTouchstoneChart(const QString &FileName, TSmithChart &chart, TnoiseDataList &NoiseData, bool Merge)
{
    // The data set's reader parses the file; the chart takes its S-matrices.
    TtouchstoneFile d;
    QStringList comments;
    d.ReadValues(FileName, comments);
    const int n = d.Ports;
    if (d.Pointcount() == 0 && d.Nfreq.empty())
        Fail("No network data in " + ExtractFileNameAny(FileName));
    const bool mixed = d.MMmode != gmm_se;
    bool oneReference = true;
    for (const TportOrder &p : d.PortRef)
        oneReference = oneReference && p.Impedance == d.impedance;
    // The chart's reference: S data keep the file's own, converted data are
    // S for 50 ohms; a merge refers everything to the chart's reference.
    // Mixed-mode data are shown as read.
    double Zt = 50;
    if (Merge)
        Zt = chart.Impedance;
    else if (mixed || (d.ParamType == u"S" && oneReference))
        Zt = d.impedance;
    const QString units = Merge ? chart.XUnits : d.Funits;
    const double div = Merge ? Multiplier(chart.XUnits) : d.Factor;
    const QString affix = Merge ? "_" + ExtractBaseName(FileName) : QString();

    // Every curve with its points first: a failure leaves the chart as it was.
    std::vector<TCurvePlan> plan = SCurvePlan(n);
    // The points of a large file's curves share one block: the curves keep
    // it, and its first touch costs a few page faults where a buffer per
    // curve costs one every page.
    const std::size_t pointBytes = plan.size() * d.values.size() * sizeof(Tvectorpoint);
    const TBlockAllocator<Tvectorpoint> storage(pointBytes >= (std::size_t(1) << 20) ? TMemoryBlock::Make(pointBytes)
                                                                                     : nullptr);
    for (TCurvePlan &c : plan) {
        c.name = CurveName(d, c.row, c.col) + affix;
        // One- and two-port curves take the chart's unit, larger ones the file's word.
        c.units = n <= 2 ? units : d.Funits;
        c.points = TvectorpointArray(storage);
        c.points.reserve(d.values.size());
    }
    if (n == 2)
        plan[0].title = QStringLiteral("Freq");
    const auto noForm = [&](std::size_t r) {
        Fail("The data at " + QString::fromStdString(FloatToStrDot(d.Frequencies[r])) +
             " Hz have no S-parameters for a reference of " + QString::fromStdString(FloatToStrDot(Zt)) +
             " ohms (the conversion is singular)");
    };
    // The records' matrices referred to Zt where they have to be.
    TCmatrixList referred;
    if (!mixed && Zt != 50) {
        referred.reserve(d.values.size());
        for (std::size_t r = 0; r < d.values.size(); ++r) {
            try {
                referred.push_back(StoS(d.values[r], Cmplx(50), Cmplx(Zt)));
            } catch (const ETrellinError &) {
                noForm(r);
            }
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    if (!Finite(referred.back()(i, j)))
                        noForm(r);
        }
    }
    const TCmatrixList &matrices = referred.empty() ? d.values : referred;
    // The frequencies in the chart's unit, each the decimal the file wrote.
    std::vector<double> freqs(d.Frequencies.size());
    for (std::size_t r = 0; r < freqs.size(); ++r)
        freqs[r] = ScaleFrequency(d.Frequencies[r], 1, div);
    // The curves take their points on the pool's threads, a share of the
    // curves each; the first record with a value that is not finite fails.
    const int tasks = std::min(WorkThreads(), int(plan.size()));
    std::atomic<std::size_t> firstBad{d.values.size()};
    std::atomic<bool> stop{false};
    // The read's progress stays where the reader left it; Cancel still stops it.
    const auto poll = [&](int) {
        if (!ReadProgress().Report(1, 1)) {
            stop = true;
            throw EReadCancelled();
        }
    };
    ParallelFor(tasks, [&](int t) {
        for (std::size_t k = std::size_t(t); k < plan.size() && !stop; k += std::size_t(tasks)) {
            TCurvePlan &c = plan[k];
            for (std::size_t r = 0; r < matrices.size(); ++r) {
                const Tcomplex v = matrices[r](c.row, c.col);
                if (!Finite(v)) {
                    for (std::size_t seen = firstBad; r < seen && !firstBad.compare_exchange_weak(seen, r);)
                        ;
                    break;
                }
                c.points.push_back({freqs[r], v, 0});
            }
        }
    }, poll);
    if (firstBad < d.values.size())
        noForm(firstBad);
    TnoiseDataList noise;
    TCurvePlan gopt;
    for (std::size_t r = 0; r < d.Nfreq.size(); ++r) {
        const double f = ScaleFrequency(d.Nfreq[r], 1, div);
        // Gamma opt against the chart's reference, as the curve shows it.
        const Tcomplex g = ReferGamma(d.Sopt[static_cast<int>(r)], 50, Zt);
        if (!Finite(g))
            Fail(QStringLiteral("The noise data have no form for the chart's reference"));
        noise.push_back({f, d.Fmin[r], d.Rn[r], g});
        gopt.points.push_back({f, g, 0});
    }

    // The file is read; from here on the chart changes.
    TLoadingScope loading(chart);
    if (Merge) {
        chart.Comments.append("*** Merged info from " + FileName);
    } else {
        chart.ClearGraph();
        chart.Comments.clear();
        NoiseData.clear();
        chart.XUnits = d.Funits;
        chart.Impedance = Zt;
    }
    chart.Comments.append(comments);
    chart.SetXTitle(QStringLiteral("Freq "));
    for (TCurvePlan &c : plan) {
        const int idx = chart.Addcurve(c.name, n <= 2 ? chart.XUnits : c.units, c.colour);
        chart.GetCurve(idx)->Title = c.title;
        if (n > 2 && idx > 20)
            chart.ShowLegend = false;
        // A new curve is empty: it takes the points without a copy.
        chart.GetCurve(idx)->points = std::move(c.points);
    }
    if (!noise.empty()) {
        NoiseData = std::move(noise);
        const TColor last = chart.GetCurve(chart.CurveCount() - 1)->Color;
        const int g = chart.Addcurve("Gopt" + affix, d.Funits, TSmithChartModel::GetNextColor(last));
        chart.GetCurve(g)->points = std::move(gopt.points);
    }
    chart.SetDataChanged();
    SetXRangeFromFirstCurve(chart);
    if (!Merge)
        ScaleUnits(chart, NoiseData);
    FinishRead(chart);
    chart.Repaint();
    return FileName;
}

QString LoadMdifChart(const QString &FileName, TSmithChart &chart, TnoiseDataList &NoiseData)
{
    mdif::TFileParser p(FileName);
    const TmdifContent c = ReadMdifText(p);

    TLoadingScope loading(chart);
    NoiseData.clear();
    chart.ClearGraph();
    chart.Comments.clear();
    const std::vector<TCurvePlan> plan = SCurvePlan(c.Ports);
    std::vector<int> curves;
    for (const TCurvePlan &s : plan) {
        const int idx = chart.Addcurve(QString("S[%1,%2]").arg(s.row + 1).arg(s.col + 1), chart.XUnits, s.colour);
        chart.GetCurve(idx)->Title = QStringLiteral("Freq ");
        curves.push_back(idx);
    }
    chart.SetXTitle(QStringLiteral("Freq "));
    // The first block's unit is the chart's; every value is in hertz here.
    double div = 1;
    if (!c.Blocks.empty()) {
        chart.XUnits = c.Blocks[0].UnitWord;
        div = Multiplier(chart.XUnits);
        for (int k : curves)
            chart.GetCurve(k)->Units = chart.XUnits;
    }
    chart.Impedance = c.impedance;
    int gopt = -1;
    for (const Tdatablock &b : c.Blocks) {
        for (const auto &[name, value] : b.Vars)
            for (int k : curves)
                chart.GetCurve(k)->AddSegment(name + "(" + value + ")");
        if (b.IsNoise) {
            if (gopt < 0) {
                const TColor last = chart.GetCurve(chart.CurveCount() - 1)->Color;
                gopt = chart.Addcurve("Gopt", b.UnitWord, TSmithChartModel::GetNextColor(last));
            }
            TVectCurve *g = chart.GetCurve(gopt);
            // Named after the block of S data it belongs to (its VAR value),
            // so that the block's noise can be found again.
            const TVectCurve *s11 = chart.GetCurve(curves[0]);
            const int seg = g->AddSegment(b.name.isEmpty() && s11->SegmentCount() > 0 ? s11->FSegments.back().Name
                                                                                      : b.name);
            for (const TnoiseItem &r : b.Noisedata) {
                NoiseData.push_back({r.Freq / div, r.Fmin, r.Rn, r.Gopt});
                chart.AddSegPoint(gopt, seg, r.Freq / div, r.Gopt);
            }
            continue;
        }
        // Data go to the segment made last; before any VAR line (a file
        // without a swept variable) they are the curves' own points.
        const int seg = chart.GetCurve(curves[0])->SegmentCount() - 1;
        for (std::size_t r = 0; r < b.Frequencies.size(); ++r) {
            const double f = b.Frequencies[r] / div;
            const TCmatrix &s = b.Values[r];
            for (std::size_t k = 0; k < plan.size(); ++k) {
                const Tcomplex v = s(plan[k].row, plan[k].col);
                if (seg < 0)
                    chart.Addpoint(curves[k], f, v);
                else
                    chart.AddSegPoint(curves[k], seg, f, v);
            }
        }
    }
    if (c.Ports > 4)
        chart.ShowLegend = false;
    SetXRangeFromFirstCurve(chart);
    ScaleUnits(chart, NoiseData);
    FinishRead(chart);
    chart.Repaint();
    return FileName;
}

int ShownBlock(const TSmithChart &Chart)
{
    const TVectCurve *first = Chart.GetCurve(0);
    return first ? Chart.ShownSegment(*first) : -1;
}

namespace {

// The noise rows of one block of an MDIF page: the page keeps every block's
// rows in one list, in the order of the "Gopt" curve's segments, each named
// after its block.
TnoiseDataList BlockNoise(const TSmithChart &Chart, const TnoiseDataList &Noise, const QString &block)
{
    const int g = Chart.Findcurve(QStringLiteral("Gopt"));
    const TVectCurve *gopt = g >= 0 ? Chart.GetCurve(g) : nullptr;
    std::size_t from = 0;
    for (int k = 0; gopt && k < gopt->SegmentCount(); ++k) {
        const auto n = std::size_t(gopt->SegPointCount(k));
        if (gopt->FSegments[std::size_t(k)].Name == block && from + n <= Noise.size())
            return TnoiseDataList(Noise.begin() + std::ptrdiff_t(from), Noise.begin() + std::ptrdiff_t(from + n));
        from += n;
    }
    return {};
}

} // namespace

QString TouchstoneNameRefusal(const QString &FileName, int Ports)
{
    const QString name = ExtractFileNameAny(FileName);
    const int named = TtouchstoneFile::Checkextension(FileName);
    if (named < 0)
        return "Not written: " + name +
               " is no Touchstone version 1 name (.s1p, .s2p ... .s99), and a page is written in that version";
    if (named != Ports)
        return QStringLiteral("Not written: %1 names %2 ports where the page holds %3").arg(name).arg(named).arg(Ports);
    return {};
}

QString TouchstoneFileName(const QString &FileName, int Ports)
{
    const QFileInfo info(FileName);
    const QString suffix = Ports > 9 ? "S" + QString::number(Ports) : "s" + QString::number(Ports) + "p";
    QString base = info.fileName();
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot > 0)
        base = base.left(dot);
    const QString dir = FileName.left(FileName.size() - info.fileName().size());
    return dir + base + "." + suffix;
}

void SaveTouchstoneChart(const QString &FileName, const TSmithChart &Chart, int Digits, double Z0,
                         const QString &FreqUnits, int ParamType, int Points, int Ports, int DataFormat,
                         const TnoiseDataList *Noise)
{
    static const QString creator = QStringLiteral("Created by Trellin3");
    const int lone = Ports <= 1 && Chart.FindScurve(1, 1) < 0 ? LoneReflection(Chart) : -1;
    const int n = lone >= 0 ? 1 : Ports > 0 ? Ports : CountPorts(Chart);
    if (ParamType == 3 && n != 2)
        Fail("H Parameters only supported for S2P files");
    if (!(Z0 > 0))
        Fail(QStringLiteral("Error in Impedance Specifier"));
    if (Chart.FindScurve(1, 1) < 0 && lone < 0)
        Fail(QStringLiteral("Unable to find S[1,1] data"));
    std::vector<const TVectCurve *> curves;
    if (lone >= 0)
        curves.push_back(Chart.GetCurve(lone));
    for (int i = 1; lone < 0 && i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const int idx = Chart.FindScurve(i, j);
            if (idx < 0)
                Fail(QStringLiteral("Invalid Data set"));
            curves.push_back(Chart.GetCurve(idx));
        }
    // An MDIF page's curves hold their data in one segment per block: a
    // Touchstone file holds one of them, with that block's noise.
    const int block = ShownBlock(Chart);
    for (const TVectCurve *c : curves)
        if (block >= 0 && c->SegPointCount(block) == 0)
            Fail(QStringLiteral("Invalid Data set"));
    const QString blockName = block >= 0 ? Chart.GetCurve(0)->FSegments[std::size_t(block)].Name : QString();
    TnoiseDataList blockNoise;
    if (block >= 0 && Noise) {
        blockNoise = BlockNoise(Chart, *Noise, blockName);
        Noise = &blockNoise;
    }

    // The text is built as bytes, lines ending in CR LF: a large file is
    // written in one pass without a string per number or per line.
    std::string out;
    const auto line = [&out](const QString &text) {
        out += text.toStdString();
        out += "\r\n";
    };
    if (!Chart.Comments.join(u'\n').contains(creator)) {
        const QLocale loc;
        const QDateTime now = QDateTime::currentDateTime();
        line("!" + creator);
        line("! Date: " + loc.toString(now.date(), QLocale::ShortFormat) + " Time: " +
             loc.toString(now.time(), QLocale::LongFormat));
    }
    for (const QString &c : Chart.Comments)
        line("! " + c);
    if (block >= 0)
        line("! Block " + blockName);
    static const char *const kinds[4] = {"S ", "Y ", "Z ", "H "};
    static const char *const formats[3] = {"MA R ", "DB R ", "RI R "};
    line("# " + FreqUnits + " " + kinds[std::clamp(ParamType, 0, 3)] + formats[std::clamp(DataFormat, 0, 2)] +
         FloatToStrC(Z0));

    // The frequencies: the first curve's own, or Points equal steps. A count
    // equal to the stored one keeps the stored frequencies, so unevenly
    // spaced data are not interpolated by a save that changes nothing.
    const TvectorpointArray &first = block >= 0 ? curves[0]->FSegments[std::size_t(block)].Values : curves[0]->points;
    Tdoublearray freqs;
    if (Points <= 0 || Points == static_cast<int>(first.size())) {
        for (const Tvectorpoint &p : first)
            freqs.push_back(p.Frequency);
    } else if (!first.empty()) {
        const double f0 = first.front().Frequency;
        const double f1 = first.back().Frequency;
        for (int k = 0; k < Points; ++k)
            freqs.push_back(Points == 1 ? f0 : f0 + (f1 - f0) * k / (Points - 1));
    }
    // Frequencies are held in the chart's unit and written in FreqUnits with
    // every digit they need: Digits is the values' precision, and two
    // points never become one.
    const double written = Multiplier(FreqUnits);
    const double held = Chart.XUnits.isEmpty() ? written : Multiplier(Chart.XUnits);
    const Tcomplex zc = Cmplx(Chart.Impedance);
    const Tcomplex z0 = Cmplx(Z0);
    // About the length of a record, so the text grows without copies.
    out.reserve(out.size() + freqs.size() * (std::size_t(2 * n * n + 1) * std::size_t(Digits + 6) + 4 * n + 8));

    const auto number = [&](double v) { AppendFixed(out, v, Digits); };
    const auto pair = [&](const Tcomplex &v) {
        Tcomplex p = v;
        if (DataFormat == 0)
            p = RItoMA(v);
        else if (DataFormat == 1)
            p = RItoDB(v);
        number(p.r);
        out += ' ';
        number(p.i);
        out += ' ';
    };
    std::vector<TVectCurve::TLookup> at(curves.size());
    std::string pad;
    for (double f : freqs) {
        TCmatrix s(n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const auto k = static_cast<std::size_t>(i * n + j);
                s(i, j) = curves[k]->Value(f, block, at[k]).Data;
            }
        // Values for the reference Z0: S renormalised, Y/Z/H normalised to it.
        TCmatrix w;
        switch (ParamType) {
        case 1: w = StoY(s, zc) * z0; break;
        case 2: w = StoZ(s, zc) / z0; break;
        case 3:
            w = StoH(s, zc);
            w(0, 0) = w(0, 0) / z0;
            w(1, 1) = w(1, 1) * z0;
            break;
        default: w = Chart.Impedance == Z0 ? s : StoS(s, zc, z0); break;
        }
        const std::size_t lineStart = out.size();
        AppendScaledC(out, f, held, written);
        out += ' ';
        pad.assign(out.size() - lineStart, ' ');
        if (n == 1) {
            pair(w(0, 0));
            out.pop_back(); // a one-port line ends with its last number
        } else if (n == 2) {
            pair(w(0, 0));
            pair(w(1, 0));
            pair(w(0, 1));
            pair(w(1, 1));
        } else if (n == 3) {
            for (int i = 0; i < 3; ++i) {
                if (i > 0)
                    out += pad;
                pair(w(i, 0));
                pair(w(i, 1));
                pair(w(i, 2));
                if (i < 2)
                    out += "\r\n";
            }
        } else {
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; j += 4) {
                    if (i > 0 || j > 0) {
                        out += "\r\n";
                        out += pad;
                    }
                    for (int k = j; k < std::min(n, j + 4); ++k)
                        pair(w(i, k));
                }
            out += "\r\n";
            out += pad;
        }
        out += "\r\n";
    }
    // The noise block of a two-port; a reader finds it by its first frequency
    // falling below the last record's.
    if (Noise && !Noise->empty() && n == 2) {
        if (freqs.empty() || !(Noise->front().Freq < freqs.back()))
            Fail(QStringLiteral("The noise data cannot be written: they must begin below the last frequency of "
                                "the S-parameters"));
        line(QStringLiteral("! Noise parameters"));
        for (const TnoiseData &d : *Noise) {
            const Tcomplex g = RItoMA(ReferGamma(d.Gopt, Chart.Impedance, Z0));
            AppendScaledC(out, d.Freq, held, written);
            for (double v : {10 * std::log10(d.Fmin), g.r, g.i, d.Rn / Z0}) {
                out += ' ';
                number(v);
            }
            out += "\r\n";
        }
    }

    WriteWholeFile(FileName, QByteArray::fromRawData(out.data(), static_cast<qsizetype>(out.size())));
}
