/*
 * Loads Touchstone and MDIF text into a Smith chart and writes a chart's S curves back as a
 * Touchstone file. Both loaders parse the text completely before they touch the chart, so a parse
 * error or a Cancel leaves the old chart standing. After that the order is fixed: curves are
 * added, points filled in, the x range taken from the first curve, and units scaled from that
 * range. The saver looks up its curves, evaluates them at a list of frequencies, converts from S
 * and builds the text before writing it.
 */
#include "chartpages/TouchstoneChart.h"

#include "charts/ChartColors.h"
#include "charts/SmithChart.h"
#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "data/MdifGrammar.h"
#include "data/ReadCancelled.h"
#include "data/TextFile.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"
#include "numeric/NetworkParams.h"
#include "numeric/Vorntypes.h"
#include "platform/UserPrompt.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

[[noreturn]] void Fail(const QString &message) { throw ETrellinError(message.toStdString()); }

double Multiplier(const QString &unit) { return FreqMultiplier(unit.toStdString()); }

// A number item; text that is no number reads as -1 and sets ok false.
double ItemValue(const QString &item, bool &ok)
{
    // from_chars ignores the locale, so the decimal sign is a dot, but it accepts no leading plus,
    // which is therefore skipped by hand. The whole item must be used up: "1.5GHz" stops at the G
    // and counts as no number, and "inf" parses but fails the finite test.
    const std::string s = item.toStdString();
    const std::size_t start = !s.empty() && s[0] == '+' ? 1 : 0;
    double v = 0;
    const auto res = std::from_chars(s.data() + start, s.data() + s.size(), v);
    ok = res.ec == std::errc() && res.ptr == s.data() + s.size() && std::isfinite(v);
    return ok ? v : -1;
}

// formatUpper has to be in upper case, as ReadOptionLine stores it. Whatever is neither DB nor MA
// is taken as real and imaginary parts.
Tcomplex PairToRI(const QString &formatUpper, double a, double b)
{
    if (formatUpper == u"DB")
        return DBtoRI(Cmplx(a, b));
    if (formatUpper == u"MA")
        return MAtoRI(Cmplx(a, b));
    return Cmplx(a, b);
}

// Asks whether the record on that line is dropped; Cancel ends the read.
void AskIgnore(int lineNo)
{
    const QString text = "Illegal non-numeric data in line " + QString::number(lineNo) +
                         "\nPress Ignore to remove line.\nPress Cancel to abort.";
    if (UserPrompt().Ask(TPromptKind::Warning, text, pbCancel | pbIgnore) != pbIgnore)
        throw EReadCancelled();
}

// The items of the data lines as one stream: blanks, tabs and commas
// separate them, an item beginning with "!" ends its line, and comment
// lines go to Comments.
class TItemStream {
public:
    TItemStream(const QStringList &lines, QStringList &comments) : FLines(lines), FComments(comments) {}

    // Takes the next line that holds items; false at the end of the text.
    bool NextLine()
    {
        while (FNext < FLines.size()) {
            const QString s = FLines[FNext].trimmed();
            // FNext moves past the line here, so LineNo is the 1-based number for messages and
            // LineText has to look one index back.
            LineNo = static_cast<int>(++FNext);
            if (s.isEmpty())
                continue;
            if (s.startsWith(u'!')) {
                FComments.append(s.mid(1));
                continue;
            }
            FItems.clear();
            FPos = 0;
            QString item;
            auto flush = [&] {
                if (!item.isEmpty())
                    FItems.append(item);
                item.clear();
            };
            for (const QChar c : s) {
                if (c == u' ' || c == u'\t' || c == u',')
                    flush();
                else
                    item += c;
            }
            flush();
            // A comment behind data is cut off and, unlike a whole comment line, not kept. The
            // mark must begin an item: "0.5!x" stays one item.
            for (qsizetype k = 0; k < FItems.size(); ++k)
                if (FItems[k].startsWith(u'!')) {
                    FItems = FItems.mid(0, k);
                    break;
                }
            if (!FItems.isEmpty())
                return true;
        }
        return false;
    }
    // The next item, from the next line when this one is used up.
    bool Take(QString &item)
    {
        // Crossing line ends here lets one record spread over several lines, with blank and
        // comment lines skipped in between.
        if (FPos >= FItems.size() && !NextLine())
            return false;
        item = FItems[FPos++];
        return true;
    }
    // Drops what is left of the line: the next record starts on a new line.
    void EndRecord() { FPos = FItems.size(); }
    // The items of the current line not yet taken; the line is then used up.
    QStringList RestOfLine()
    {
        const QStringList r = FItems.mid(FPos);
        EndRecord();
        return r;
    }
    QString LineText() const { return FLines.value(FNext - 1).trimmed(); }

    int LineNo = 0;

private:
    const QStringList &FLines;
    QStringList &FComments;
    QStringList FItems;
    qsizetype FPos = 0;
    qsizetype FNext = 0;
};

struct TNoiseRow {
    double f = 0;
    double nfdB = 0;
    Tcomplex gopt;
    double rn = 0;
};

// Everything a Touchstone file gives a chart, in the file's own unit and kind.
struct TTouchstoneText {
    QStringList comments;
    QString unit;
    QChar kind;
    QString format;
    double R = 50;
    // freqs and mats run in parallel: entry k of one belongs to entry k of the other, so a record
    // is added to both or to neither.
    Tdoublearray freqs;
    TCmatrixList mats; // as written, pairs turned into complex values
    std::vector<TNoiseRow> noise;
};

QStringList ReadLines(const QString &FileName)
{
    return ReadTextLines(FileName, MaxDataFileSize, QStringLiteral("a Touchstone file"));
}

// The option line is read by position after the "#": "# GHz S MA R 50" gives unit, kind, format,
// the letter R and the resistance. A missing word shifts the rest and fails a later check, since
// value() returns an empty string past the end.
void ReadOptionLine(TItemStream &s, int n, TTouchstoneText &t)
{
    if (!s.NextLine() || !s.LineText().startsWith(u'#'))
        Fail(QStringLiteral("Descriptor Line Missing"));
    QStringList items = s.RestOfLine();
    // "#" alone or written against the unit word.
    if (!items.isEmpty() && items[0] == u"#")
        items.removeFirst();
    else if (!items.isEmpty())
        items[0] = items[0].mid(1);
    if (items.size() < 1 || items[0].isEmpty())
        Fail(QStringLiteral("Unsupported file type"));
    t.unit = items[0];
    const QString kind = items.value(1).toUpper();
    if (kind.size() != 1 || !QStringLiteral("HSYZ").contains(kind[0]))
        Fail(QStringLiteral("Unsupported file type"));
    t.kind = kind[0];
    // H parameters are defined for two-ports only; Y and Z are converted for any count.
    if (t.kind == u'H' && n != 2)
        Fail(QString(t.kind) + " Parameters only supported for S2P files");
    t.format = items.value(2).toUpper();
    if (items.value(3).toUpper() != u"R")
        Fail(QStringLiteral("Error in Impedance Specifier"));
    bool ok = false;
    t.R = ItemValue(items.value(4), ok);
    // Zero and negative values are refused because ToS divides by R.
    if (!ok || !(t.R > 0))
        Fail(QStringLiteral("Error in Impedance Specifier"));
}

// Reads count value pairs; false (after the user chose Ignore) when one is no number.
bool ReadPairs(TItemStream &s, const QString &format, int count, std::vector<Tcomplex> &out)
{
    // After a bad pair the loop still takes the remaining ones, so the stream ends up behind the
    // whole record and the user is asked once. Running out of data in the middle of a record is an
    // error that cannot be ignored.
    out.clear();
    bool good = true;
    int badLine = 0;
    for (int k = 0; k < count; ++k) {
        QString a, b;
        if (!s.Take(a) || !s.Take(b))
            Fail("Unexpected end of data after line " + QString::number(s.LineNo));
        bool oka = false, okb = false;
        const double x = ItemValue(a, oka);
        const double y = ItemValue(b, okb);
        if ((!oka || !okb) && good) {
            good = false;
            badLine = s.LineNo;
        }
        out.push_back(PairToRI(format, x, y));
    }
    if (!good)
        AskIgnore(badLine);
    return good;
}

// Each pass reads one record, starting on a fresh line. Its first item is the frequency, and what
// follows is either n * n value pairs or, in the noise part of a one- or two-port file, four
// numbers.
TTouchstoneText ParseTouchstone(const QStringList &lines, int n)
{
    TTouchstoneText t;
    TItemStream s(lines, t.comments);
    ReadOptionLine(s, n, t);
    double last = 0;
    bool noise = false;
    std::vector<Tcomplex> pairs;
    QString item;
    for (;;) {
        s.EndRecord();
        if (!s.Take(item))
            break;
        bool ok = false;
        const double f = ItemValue(item, ok);
        // ItemValue returns -1 for text, so this one test catches both non-numbers and negative
        // frequencies.
        if (f < 0) {
            AskIgnore(s.LineNo);
            continue;
        }
        // A frequency lower than the one before marks the start of the noise data: after 1, 2, 3 a
        // row at 1 is noise. From then on the flag holds, as noise frequencies rise again; an
        // equal frequency does not switch.
        if (n <= 2 && (noise || f < last)) {
            noise = true;
            TNoiseRow r;
            r.f = f;
            QString v[4];
            bool good = true;
            for (QString &x : v) {
                if (!s.Take(x))
                    Fail("Unexpected end of data after line " + QString::number(s.LineNo));
                bool okx = false;
                ItemValue(x, okx);
                good = good && okx;
            }
            if (!good) {
                AskIgnore(s.LineNo);
                continue;
            }
            bool dummy = false;
            r.nfdB = ItemValue(v[0], dummy);
            // Gamma opt is always magnitude and angle.
            r.gopt = MAtoRI(Cmplx(ItemValue(v[1], dummy), ItemValue(v[2], dummy)));
            r.rn = ItemValue(v[3], dummy);
            t.noise.push_back(r);
            continue;
        }
        last = f;
        if (!ReadPairs(s, t.format, n * n, pairs))
            continue;
        TCmatrix m(n);
        if (n == 2) {
            // Two-port order: 11, 21, 12, 22.
            m(0, 0) = pairs[0];
            m(1, 0) = pairs[1];
            m(0, 1) = pairs[2];
            m(1, 1) = pairs[3];
        } else {
            // Other counts are written row by row: with n = 3, pair 5 is row 1, column 2, that is
            // S[2,3].
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    m(i, j) = pairs[static_cast<std::size_t>(i * n + j)];
        }
        t.freqs.push_back(f);
        t.mats.push_back(m);
    }
    return t;
}

// The file's values as S for the reference Zt. H, Y and Z values are
// normalised to R; S values are referred to R.
TCmatrix ToS(QChar kind, const TCmatrix &m, double R, double Zt)
{
    // A normalised z stands for z * R ohms, and relative to Zt that is z / (Zt / R), so the ratio
    // can serve as the reference impedance of the conversion. With R = 50 and Zt = 25 the ratio is
    // 0.5: z = 2 means 100 ohms, which is 4 times Zt, and 2 / 0.5 gives 4.
    const Tcomplex ratio = Cmplx(Zt / R);
    switch (kind.unicode()) {
    case 'H': return HtoS(m, ratio);
    case 'Y': return YtoS(m, ratio);
    case 'Z': return ZtoS(m, ratio);
    default: return R == Zt ? m : StoS(m, Cmplx(R), Cmplx(Zt));
    }
}

Tcomplex ReferGamma(const Tcomplex &g, double R, double Zt)
{
    if (R == Zt)
        return g;
    TCmatrix m(1);
    m(0, 0) = g;
    return StoS(m, Cmplx(R), Cmplx(Zt))(0, 0);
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

// Hertz-based units are raised to the largest prefix the data reach.
void ScaleUnits(TSmithChart &chart, TnoiseDataList &noise)
{
    // div stays 1 when there is nothing to raise. The tests run upward and the last one that holds
    // wins: 6e9 Hz passes all three and ends as GHz with div 1e9. A maximum of exactly 1000 Hz
    // stays in Hz.
    double div = 1;
    QString units;
    const QString u = chart.XUnits.toUpper();
    const double xmax = chart.Xmax();
    if (u == u"HZ") {
        if (xmax > 1e3) { div = 1e3; units = "KHz"; }
        if (xmax > 1e6) { div = 1e6; units = "MHz"; }
        if (xmax > 1e9) { div = 1e9; units = "GHz"; }
    } else if (u == u"KHZ") {
        if (xmax > 1e3) { div = 1e3; units = "MHz"; }
        if (xmax > 1e6) { div = 1e6; units = "GHz"; }
    }
    if (div == 1)
        return;
    chart.XUnits = units;
    for (int k = 0; k < chart.CurveCount(); ++k) {
        TVectCurve *c = chart.GetCurve(k);
        for (Tvectorpoint &p : c->points)
            p.Frequency /= div;
        for (TVsegment &s : c->FSegments)
            for (Tvectorpoint &p : s.Values)
                p.Frequency /= div;
        if (c->Hasdata())
            c->Units = units;
    }
    // The noise list holds its own frequencies, apart from those of the Gopt curve.
    for (TnoiseData &d : noise)
        d.Freq /= div;
    const double xmin = chart.Xmin();
    chart.SetXmax(xmax / div);
    chart.SetXmin(xmin / div);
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
    // Row m and column m are enough per step, since smaller indices were tested in earlier passes.
    // With S[1,1], S[2,1], S[1,2], S[2,2] and S[3,3] but no S[3,1] the result is 2; without S[1,1]
    // it is 0.
    int n = 0;
    for (;;) {
        const int m = n + 1;
        for (int k = 1; k <= m; ++k)
            if (chart.FindScurve(m, k) < 0 || chart.FindScurve(k, m) < 0)
                return n;
        n = m;
    }
}

QString FormatNumber(double v, int digits) { return QString::number(v, 'f', digits); }

} // namespace

QString LoadTouchstoneChart(const QString &FileName, TSmithChart &chart, TnoiseDataList &NoiseData, bool Merge)
{
    const int n = TtouchstoneFile::Checkextension(FileName);
    if (n < 1)
        Fail(QStringLiteral("Invalid File Type"));
    const TTouchstoneText t = ParseTouchstone(ReadLines(FileName), n);

    // The file is read; from here on the chart changes.
    TLoadingScope loading(chart);
    // d divides a file frequency to give the chart's unit. Merging a GHz file into an MHz chart
    // gives d = 1e6 / 1e9 = 0.001, and 2.4 becomes 2400. Without Merge the chart takes the file's
    // unit and d stays 1.
    double d = 1;
    double Zt = 0;
    QString affix;
    if (Merge) {
        d = Multiplier(chart.XUnits) / Multiplier(t.unit);
        Zt = chart.Impedance;
        affix = "_" + ExtractBaseName(FileName);
        chart.Comments.append("*** Merged info from " + FileName);
    } else {
        chart.ClearGraph();
        chart.Comments.clear();
        chart.XUnits = t.unit;
        Zt = t.kind == u'S' ? t.R : 50;
        chart.Impedance = Zt;
    }
    chart.Comments.append(t.comments);
    chart.SetXTitle(QStringLiteral("Freq "));

    // The order of this list has to match the Addpoint calls below: 11, 21, 12, 22 for two ports,
    // otherwise row by row with index i * n + j.
    std::vector<int> curves;
    if (n == 1) {
        curves.push_back(chart.Addcurve("S[1,1]" + affix, chart.XUnits, clRed));
        chart.GetCurve(curves[0])->Title = QStringLiteral("Freq ");
    } else if (n == 2) {
        static const char *const names[4] = {"S[1,1]", "S[2,1]", "S[1,2]", "S[2,2]"};
        static constexpr TColor colours[4] = {clRed, clLime, clFuchsia, clBlue};
        for (int k = 0; k < 4; ++k) {
            curves.push_back(chart.Addcurve(names[k] + affix, chart.XUnits, colours[k]));
            chart.GetCurve(curves.back())->Title = k == 0 ? QStringLiteral("Freq") : QStringLiteral("Freq ");
        }
    } else {
        TColor colour = clRed;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                const int idx = chart.Addcurve(QString("S[%1,%2]").arg(i).arg(j) + affix, t.unit, colour);
                chart.GetCurve(idx)->Title = QStringLiteral("Freq ");
                curves.push_back(idx);
                colour = TSmithChartModel::GetNextColor(colour);
                if (idx > 20)
                    chart.ShowLegend = false;
            }
    }
    for (std::size_t r = 0; r < t.freqs.size(); ++r) {
        const TCmatrix s = ToS(t.kind, t.mats[r], t.R, Zt);
        const double f = t.freqs[r] / d;
        if (n == 2) {
            chart.Addpoint(curves[0], f, s(0, 0));
            chart.Addpoint(curves[1], f, s(1, 0));
            chart.Addpoint(curves[2], f, s(0, 1));
            chart.Addpoint(curves[3], f, s(1, 1));
        } else {
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    chart.Addpoint(curves[static_cast<std::size_t>(i * n + j)], f, s(i, j));
        }
    }
    if (!t.noise.empty()) {
        NoiseData.clear();
        const TColor last = chart.GetCurve(chart.CurveCount() - 1)->Color;
        const int g = chart.Addcurve("Gopt" + affix, t.unit, TSmithChartModel::GetNextColor(last));
        for (const TNoiseRow &r : t.noise) {
            // The list takes the noise figure as a linear factor and the resistance in ohms: 3 dB
            // becomes 10^0.3, about 2, and rn = 0.4 with R = 50 becomes 20.
            const double f = r.f / d;
            // The noise resistance is normalised to the file's reference.
            NoiseData.push_back({f, std::pow(10.0, r.nfdB / 10), r.rn * t.R, r.gopt});
            chart.Addpoint(g, f, ReferGamma(r.gopt, t.R, Zt));
        }
    }
    // The range must be set before ScaleUnits, which picks the prefix from Xmax. A merge skips the
    // scaling because its frequencies are already in the chart's unit.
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
    static const char *const names[4] = {"S[1,1]", "S[2,1]", "S[1,2]", "S[2,2]"};
    static constexpr TColor colours[4] = {clRed, clLime, clFuchsia, clBlue};
    int curves[4];
    for (int k = 0; k < 4; ++k) {
        curves[k] = chart.Addcurve(names[k], chart.XUnits, colours[k]);
        chart.GetCurve(curves[k])->Title = QStringLiteral("Freq ");
    }
    chart.SetXTitle(QStringLiteral("Freq "));
    // The first block's unit is the chart's; every value is in hertz here.
    double div = 1;
    if (!c.Blocks.empty()) {
        chart.XUnits = c.Blocks[0].UnitWord;
        // Dividing by the unit's multiplier turns hertz into it: 2.4e9 with GHz gives 2.4. The
        // curves were created with the old unit and get the new one here.
        div = Multiplier(chart.XUnits);
        for (int k = 0; k < 4; ++k)
            chart.GetCurve(curves[k])->Units = chart.XUnits;
    }
    chart.Impedance = c.impedance;
    int gopt = -1;
    // Each variable opens a segment on all four curves, which keeps their segment counts equal, so
    // an index taken from the first curve fits the others. A block with A = 1 and B = 2 makes
    // segments A(1) and B(2), and its data go to B(2).
    for (const Tdatablock &b : c.Blocks) {
        for (const auto &[name, value] : b.Vars)
            for (int k = 0; k < 4; ++k)
                chart.GetCurve(curves[k])->AddSegment(name + "(" + value + ")");
        if (b.IsNoise) {
            // The Gopt curve is made by the first noise block and reused by later ones, which add
            // one segment each.
            if (gopt < 0) {
                const TColor last = chart.GetCurve(chart.CurveCount() - 1)->Color;
                gopt = chart.Addcurve("Gopt", b.UnitWord, TSmithChartModel::GetNextColor(last));
            }
            TVectCurve *g = chart.GetCurve(gopt);
            const int seg = g->AddSegment(b.name);
            for (const TnoiseItem &r : b.Noisedata) {
                NoiseData.push_back({r.Freq / div, r.Fmin, r.Rn, r.Gopt});
                chart.AddSegPoint(gopt, seg, r.Freq / div, r.Gopt);
            }
            continue;
        }
        // Data go to the segment made last; a block before any VAR line has none.
        const int seg = chart.GetCurve(curves[0])->SegmentCount() - 1;
        if (seg < 0)
            continue;
        for (std::size_t r = 0; r < b.Frequencies.size(); ++r) {
            const double f = b.Frequencies[r] / div;
            const TCmatrix &s = b.Values[r];
            chart.AddSegPoint(curves[0], seg, f, s(0, 0));
            chart.AddSegPoint(curves[1], seg, f, s(1, 0));
            chart.AddSegPoint(curves[2], seg, f, s(0, 1));
            chart.AddSegPoint(curves[3], seg, f, s(1, 1));
        }
    }
    SetXRangeFromFirstCurve(chart);
    ScaleUnits(chart, NoiseData);
    FinishRead(chart);
    chart.Repaint();
    return FileName;
}

QString TouchstoneFileName(const QString &FileName, int Ports)
{
    // Port counts up to 9 give suffixes like "s2p", larger ones like "S12". The last dot ends the
    // base name, so "amp.v2.txt" with 2 ports becomes "amp.v2.s2p"; a dot in first place stays
    // part of the name.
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
                         const QString &FreqUnits, int ParamType, int Points, int Ports, int DataFormat)
{
    static const QString creator = QStringLiteral("Created by Trellin3");
    // ParamType 0 to 3 means S, Y, Z, H and DataFormat 0 to 2 means MA, DB, RI, in the order of
    // the tables below. Ports of 0 or less takes the count from the chart; a smaller count than
    // the chart holds saves the upper left part of the matrix.
    const int n = Ports > 0 ? Ports : CountPorts(Chart);
    if (ParamType == 3 && n != 2)
        Fail("H Parameters only supported for S2P files");
    if (!(Z0 > 0))
        Fail(QStringLiteral("Error in Impedance Specifier"));
    // This also catches a count of 0 from CountPorts, for which the loop below would find nothing
    // to refuse.
    if (Chart.FindScurve(1, 1) < 0)
        Fail(QStringLiteral("Unable to find S[1,1] data"));
    std::vector<const TVectCurve *> curves;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const int idx = Chart.FindScurve(i, j);
            if (idx < 0)
                Fail(QStringLiteral("Invalid Data set"));
            curves.push_back(Chart.GetCurve(idx));
        }

    QStringList out;
    if (!Chart.Comments.join(u'\n').contains(creator)) {
        const QLocale loc;
        const QDateTime now = QDateTime::currentDateTime();
        out << "!" + creator;
        out << "! Date: " + loc.toString(now.date(), QLocale::ShortFormat) + " Time: " +
                   loc.toString(now.time(), QLocale::LongFormat);
    }
    for (const QString &c : Chart.Comments)
        out << "! " + c;
    static const char *const kinds[4] = {"S ", "Y ", "Z ", "H "};
    static const char *const formats[3] = {"MA R ", "DB R ", "RI R "};
    out << "# " + FreqUnits + " " + kinds[std::clamp(ParamType, 0, 3)] + formats[std::clamp(DataFormat, 0, 2)] +
               QString::fromStdString(FloatToStrDot(Z0));

    // The frequencies: the first curve's own, or Points equal steps. A count
    // equal to the stored one keeps the stored frequencies, so unevenly
    // spaced data are not interpolated by a save that changes nothing.
    const TVectCurve *first = Chart.GetCurve(0);
    Tdoublearray freqs;
    if (Points <= 0 || Points == static_cast<int>(first->points.size())) {
        for (const Tvectorpoint &p : first->points)
            freqs.push_back(p.Frequency);
    } else if (!first->points.empty()) {
        const double f0 = first->points.front().Frequency;
        const double f1 = first->points.back().Frequency;
        // Both ends are included: 1 to 3 with 5 points gives 1, 1.5, 2, 2.5, 3. A single point is
        // handled apart because Points - 1 would be a zero divisor.
        for (int k = 0; k < Points; ++k)
            freqs.push_back(Points == 1 ? f0 : f0 + (f1 - f0) * k / (Points - 1));
    }
    // u turns the chart's unit into the file's: MHz to GHz is 0.001, so 2400 is written as 2.4. It
    // is applied to the printed text alone, as the curves are looked up in the chart's unit.
    const double u = Chart.XUnits.isEmpty() ? 1 : Multiplier(Chart.XUnits) / Multiplier(FreqUnits);
    const Tcomplex zc = Cmplx(Chart.Impedance);
    const Tcomplex z0 = Cmplx(Z0);

    auto pairText = [&](const Tcomplex &v) {
        Tcomplex p = v;
        if (DataFormat == 0)
            p = RItoMA(v);
        else if (DataFormat == 1)
            p = RItoDB(v);
        return FormatNumber(p.r, Digits) + " " + FormatNumber(p.i, Digits) + " ";
    };
    for (double f : freqs) {
        TCmatrix s(n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                s(i, j) = curves[static_cast<std::size_t>(i * n + j)]->Value(f, -1).Data;
        // Values for the reference Z0: S renormalised, Y/Z/H normalised to it.
        TCmatrix w;
        // Produces the normalised form that ToS expects on reading: y = Y * Z0 and z = Z / Z0, so
        // 0.02 siemens and 100 ohms at Z0 = 50 become 1 and 2. In H the first diagonal element is
        // an impedance and the second an admittance; the other two have no unit and stay as they
        // are.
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
        const QString ftext = FormatNumber(f * u, Digits);
        const QString pad(ftext.size() + 1, u' ');
        if (n == 1) {
            out << ftext + " " + pairText(w(0, 0)).trimmed();
        } else if (n == 2) {
            out << ftext + " " + pairText(w(0, 0)) + pairText(w(1, 0)) + pairText(w(0, 1)) + pairText(w(1, 1));
        } else if (n == 3) {
            for (int i = 0; i < 3; ++i)
                out << (i == 0 ? ftext + " " : pad) + pairText(w(i, 0)) + pairText(w(i, 1)) + pairText(w(i, 2));
        } else {
            // From four ports on, a line holds at most four pairs and each matrix row starts a new
            // line: with n = 6 a row takes two lines, of 4 and 2 pairs.
            bool firstLine = true;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; j += 4) {
                    QString line = firstLine ? ftext + " " : pad;
                    firstLine = false;
                    for (int k = j; k < std::min(n, j + 4); ++k)
                        line += pairText(w(i, k));
                    out << line;
                }
            // This blank line separates records; the reader trims it to nothing and skips it.
            out << pad;
        }
    }

    // The text is complete before the file is touched, so a failure above leaves an existing file
    // as it was.
    WriteTextLines(FileName, out);
}
