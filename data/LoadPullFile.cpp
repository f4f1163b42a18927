/*
 * Parses load-pull tables of two layouts into one content record, commits it to the data set and
 * fits a surface over the impedances on request. Parse fills a TContent through the reader ftype
 * selects, and a refused line raises out of it, so only a finished record reaches Commit. Commit
 * replaces the data and drops the old spline and map. Both readers work on the data set's ln and
 * line, the latter holding the unread rest of the current line. Solve uses the committed columns
 * and does nothing while there are no rows.
 */
#include "data/LoadPullFile.h"

#include "data/CNumber.h"
#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "numeric/Complex.h"
#include "numeric/Errors.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace loadpull
{

// Returns false with Z0 untouched unless the line holds both words; the upper-case copy serves the
// search only.
bool ReadLoadReference(const QString &commentLine, int lineNo, double &Z0)
{
    const QString up = commentLine.toUpper();
    if (!up.contains(u"IMPEDANCES"))
        return false;
    const qsizetype p = up.indexOf(u"LOAD:");
    if (p < 0)
        return false;
    // "LOAD: 50" and "LOAD:50" both name 50 ohms.
    QString rest = TrimLine(commentLine.mid(p + 5));
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != u' ' && rest[end] != u'\t' && rest[end] != u',')
        ++end;
    const QString item = rest.left(end);
    double v = 0;
    // Written as !(v > 0) so that a NaN is refused along with zero and negative values.
    if (!TryStrToFloatC(item, v) || !(v > 0))
        RaiseReadError(lineNo, "The load reference '" + item + "' is not a positive number of ohms.");
    Z0 = v;
    return true;
}

void SplitBracketTitle(const QString &title, QString &name, QString &unit)
{
    const qsizetype open = title.indexOf(u'[');
    const qsizetype close = open < 0 ? -1 : title.indexOf(u']', open);
    if (open < 0 || close < 0) {
        name = title;
        unit.clear();
        return;
    }
    // For "Pout[dBm]" open is 4 and close is 8, so the unit is the 3 characters from position 5;
    // text after the bracket is dropped.
    name = title.left(open);
    unit = title.mid(open + 1, close - open - 1);
}

void ReadImpedanceTitles(Tdataset &d, QStringList &names, QStringList &units)
{
    d.Expect(QStringLiteral("Point"));
    d.Expect(QStringLiteral("R"));
    d.Expect(QStringLiteral("jX"));
    names.clear();
    units.clear();
    // The rest of the line decides the end, not the item: an empty item between separators is
    // skipped and later titles are still read.
    while (!TrimLine(d.line).isEmpty()) {
        const QString title = d.GetItem();
        if (title.isEmpty())
            continue;
        QString name, unit;
        SplitBracketTitle(title, name, unit);
        names << name;
        units << unit;
    }
}

double RowFloat(Tdataset &d, int lineNo)
{
    const QString item = d.GetItem();
    if (item.isEmpty())
        RaiseReadError(lineNo, QStringLiteral("The line ends where a number is expected."));
    double v = 0;
    if (!TryStrToFloatC(item, v))
        RaiseReadError(lineNo, "'" + item + "' is not a valid floating point value.");
    return v;
}

// Only counts and consumes nothing, so it must run before the row's first RowFloat. Surplus values
// pass.
void NeedValues(const Tdataset &d, int lineNo, const QStringList &columns)
{
    static const QRegularExpression separators(QStringLiteral("[ ,\t]"));
    // Skipping empty parts makes "1, 2" two values although a comma and a blank separate them.
    const qsizetype have = TrimLine(d.line).split(separators, Qt::SkipEmptyParts).size();
    if (have >= columns.size())
        return;
    const QString values = have == 1 ? QStringLiteral(" value") : QStringLiteral(" values");
    RaiseReadError(lineNo, "The row holds " + QString::number(have) + values + " where " +
                               QString::number(columns.size()) + " are expected: " + columns.join(", ") + ".");
}

QStringList GammaValueNames(const QStringList &gammaNames)
{
    QStringList r;
    for (const QString &g : gammaNames)
        r << "Re " + g << "Im " + g;
    return r;
}

} // namespace loadpull

using namespace loadpull;

// Everything a parse fills, built apart from the data set so that a failure
// leaves the data set as it was.
struct Tloadpullfile::TContent {
    double Z0 = 1;
    QStringList measurements, Units;
    std::vector<std::vector<Tcomplex>> rows; // impedances per row, one per harmonic
    // One inner array per measured column, each growing by one value per entry of rows.
    zarray aff;
    // The impedance table leaves this at 1, matching the single impedance it stores per row.
    int GammaCount = 1;
};

namespace
{

[[noreturn]] void EndsEarly(int lineNo, const QString &what)
{
    RaiseReadError(lineNo, "The file ends " + what + ".");
}

void ReadImpedanceRows(Tdataset &d, Tloadpullfile::TContent &c)
{
    const int colcount = static_cast<int>(c.measurements.size());
    c.aff.assign(static_cast<std::size_t>(colcount), parray());
    for (QString l = d.Getline(); !l.isEmpty(); l = d.Getline()) {
        if (l.startsWith(u'!')) {
            ReadLoadReference(l, d.ln, c.Z0);
            continue;
        }
        const int lineNo = d.ln;
        // The point number is dropped: "7 25 10" and "#7 25 10" lose one item, "# 7 25 10" loses
        // two, and R is next in each case.
        if (d.GetItem() == u"#")
            d.GetItem(); // the point number follows a lone "#"
        NeedValues(d, lineNo, QStringList{"R", "jX"} + c.measurements);
        const double R = RowFloat(d, lineNo);
        const double X = RowFloat(d, lineNo);
        // Stored relative to the reference: with "LOAD: 50", R 25 and jX 10 become 0.5 + 0.2i.
        c.rows.push_back({CDiv(Cmplx(R, X), c.Z0)});
        for (int k = 0; k < colcount; ++k)
            c.aff[static_cast<std::size_t>(k)].push_back(RowFloat(d, lineNo));
    }
}

void ReadImpedanceTable(Tdataset &d, Tloadpullfile::TContent &c)
{
    // Without a reference line the divisor stays 1 and the impedances keep their values in ohms.
    c.Z0 = 1;
    QString l = d.Getline();
    for (; !l.isEmpty() && l.startsWith(u'!'); l = d.Getline())
        ReadLoadReference(l, d.ln, c.Z0);
    if (l.isEmpty())
        EndsEarly(d.ln, "before its title line (Point R jX ...)");
    ReadImpedanceTitles(d, c.measurements, c.Units);
    // Kept because reading the rows moves ln on, while the message about missing rows should point
    // at the title.
    const int titleLine = d.ln;
    ReadImpedanceRows(d, c);
    if (c.rows.empty())
        EndsEarly(titleLine, "after its title line, without any data row");
}

// "Id_mA_avg": the first "_" becomes "-", the title is cut at the next "_"
// (or, without one, at the first "-"): name Id-mA, unit avg.
void SplitUnderscoreTitle(QString title, QString &name, QString &unit)
{
    const qsizetype first = title.indexOf(u'_');
    if (first < 0) {
        name = title;
        unit.clear();
        return;
    }
    title[first] = u'-';
    qsizetype cut = title.indexOf(u'_');
    // The replacement above guarantees a "-", so cut is valid here: "Pout_dBm" becomes "Pout-dBm"
    // and splits into Pout and dBm.
    if (cut < 0)
        cut = title.indexOf(u'-');
    name = title.left(cut);
    unit = title.mid(cut + 1);
}

// The integer that follows position p of the line; false when none does.
bool IntAfter(Tdataset &d, const QString &l, qsizetype p, int &value)
{
    // Overwrites the unread rest of the line, so the caller must search its own copy l, not
    // d.line.
    d.line = l.mid(p);
    return TryStrToIntC(d.GetItem(), value);
}

void ReadPositionsTable(Tdataset &d, Tloadpullfile::TContent &c)
{
    // This layout reads no reference from its comment lines, so 50 stands for every file.
    c.Z0 = 50;
    QString l = d.Getline();
    while (!l.isEmpty() && l.startsWith(u'!'))
        l = d.Getline();
    int rowcount = 0;
    int positionsLine = 0;
    int gammaCount = 1;
    // After the leading comments, header lines run up to the next line starting with "!". That one
    // is the title line, and l still holds it when the loop ends.
    for (; !l.isEmpty() && !l.startsWith(u'!'); l = d.Getline()) {
        const QString up = l.toUpper();
        if (up.contains(u"FREQUENCY")) {
            // Skips ten characters from the start of the line, the word and its colon: "Frequency:
            // 2.0" leaves " 2.0".
            d.line = l.mid(10);
            RowFloat(d, d.ln); // checked, not kept
        }
        if (const qsizetype p = up.indexOf(u"POSITIONS"); p >= 0) {
            positionsLine = d.ln;
            // Counted from where the word was found: ten characters on from "Positions: 91" stands
            // 91. An unreadable count becomes 0 and is refused after the loop.
            if (!IntAfter(d, l, p + 10, rowcount))
                rowcount = 0;
        }
        if (up.contains(u"HARMONICS")) {
            // Without a colon indexOf gives -1 and reading starts at position 0, so "Harmonics 3"
            // is refused because its first item is no integer.
            if (!IntAfter(d, l, up.indexOf(u':') + 1, gammaCount) || gammaCount < 1)
                RaiseReadError(d.ln, QStringLiteral("The number of harmonics must be a whole number of at least 1."));
        }
    }
    if (rowcount <= 0)
        RaiseReadError(l.isEmpty() ? int(d.text.Count()) : d.ln,
                       QStringLiteral("The header gives no number of positions: a line \"Positions: n\" is "
                                      "expected before the title line."));
    if (l.isEmpty())
        EndsEarly(d.ln, "before its title line");
    // Every position is a line of its own: a count beyond the lines left is
    // refused before anything is sized by it.
    const int linesLeft = static_cast<int>(d.text.Count()) - d.ln;
    if (rowcount > linesLeft)
        RaiseReadError(positionsLine, "The file announces " + QString::number(rowcount) + " positions but holds only " +
                                          QString::number(std::max(linesLeft, 0)) +
                                          (linesLeft == 1 ? " more line." : " more lines."));

    // Removes the "!" that marks the title line, so that it does not stick to the first title.
    d.line = l.mid(1);
    QString title = d.GetItem();
    // Only leading gamma titles are passed over, since the harmonics count, not the titles, fixes
    // how many values precede the measurements.
    while (!title.isEmpty() && title.contains(u"gamma", Qt::CaseInsensitive))
        title = d.GetItem();
    // An empty item ends the loop only when nothing is left on the line either.
    for (; !title.isEmpty() || !TrimLine(d.line).isEmpty(); title = d.GetItem()) {
        if (title.isEmpty())
            continue;
        QString name, unit;
        SplitUnderscoreTitle(title, name, unit);
        c.measurements << name;
        c.Units << unit;
    }

    const int colcount = static_cast<int>(c.measurements.size());
    c.GammaCount = gammaCount;
    QStringList gammas;
    for (int h = 1; h <= gammaCount; ++h)
        gammas << "Gamma" + QString::number(h);
    const QStringList gammaValues = GammaValueNames(gammas);
    c.aff.assign(static_cast<std::size_t>(colcount), parray());
    for (int i = 0; i < rowcount; ++i) {
        l = d.Getline();
        if (l.isEmpty())
            EndsEarly(d.ln, "after " + QString::number(i) + " of its " + QString::number(rowcount) + " positions");
        const int lineNo = d.ln;
        const qsizetype colon = l.indexOf(u':');
        // Text up to the first colon is the row's label; without a colon the whole line is values.
        if (colon >= 0)
            d.line = l.mid(colon + 1);
        // Each harmonic takes two values: 2 harmonics and 3 measurements need 2 * 2 + 3 = 7.
        NeedValues(d, lineNo, gammaValues + c.measurements);
        std::vector<Tcomplex> z;
        for (int h = 0; h < gammaCount; ++h) {
            const double gr = RowFloat(d, lineNo);
            const double gi = RowFloat(d, lineNo);
            z.push_back(GammaToZ(Cmplx(gr, gi)));
        }
        c.rows.push_back(std::move(z));
        for (int k = 0; k < colcount; ++k)
            c.aff[static_cast<std::size_t>(k)].push_back(RowFloat(d, lineNo));
    }
}

} // namespace

int Tloadpullfile::LayoutOf(const QString &fn)
{
    // The comparison ignores case, and a name with any other extension, or none, counts as a
    // positions table.
    const QString e = ExtractFileExtAny(fn).toUpper();
    return e == u".LPD" || e == u".LPC" ? 0 : 1;
}

Tloadpullfile::TContent Tloadpullfile::Parse()
{
    TContent c;
    // Rewinds to the top of the stored text, so that a repeated parse does not go on from where
    // the last one stopped.
    ln = 0;
    line.clear();
    if (ftype == 0)
        ReadImpedanceTable(*this, c);
    else
        ReadPositionsTable(*this, c);
    return c;
}

void Tloadpullfile::Commit(TContent &&c)
{
    Z0 = c.Z0;
    measurements = c.measurements;
    Units = c.Units;
    rowcount = static_cast<int>(c.rows.size());
    colcount = static_cast<int>(c.measurements.size());
    GammaCount = c.GammaCount;
    GammaNames.clear();
    for (int h = 1; h <= GammaCount; ++h)
        GammaNames << "Gamma" + QString::number(h);
    // Every row must hold GammaCount impedances, which both readers ensure by pushing whole rows.
    Gammas = TCmatrix(rowcount, GammaCount);
    for (int i = 0; i < rowcount; ++i)
        for (int h = 0; h < GammaCount; ++h)
            Gammas(i, h) = c.rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(h)];
    aff = std::move(c.aff);
    // Getafx and Getafy read rowcount, GammaCount and Gammas, so those must be set first.
    afx = Getafx(0);
    afy = Getafy(0);
    // New data: any map made from the old is stale.
    T.reset();
    Oarray.Clear();
    FSolved = -1;
    changed = false;
}

void Tloadpullfile::Translate(bool)
{
    // Parse returns before Commit starts, so an error leaves the measured data alone; only the
    // reading position has moved.
    Commit(NameReadErrors(FileShown(), [&] { return Parse(); }));
}

void Tloadpullfile::ImportFile(const QString &fn)
{
    // Reading and parsing happen in a separate object; this one is first assigned after both have
    // succeeded.
    Tloadpullfile probe;
    probe.text = ReadDataFileStoredText(fn);
    probe.ftype = LayoutOf(fn);
    probe.filename = fn;
    TContent c = NameReadErrors(fn, [&] { return probe.Parse(); });
    text = std::move(probe.text);
    ftype = probe.ftype;
    filename = fn;
    Name = ExtractBaseName(fn);
    Commit(std::move(c));
}

void Tloadpullfile::Reload()
{
    // A data set without a file name keeps its data.
    if (!filename.isEmpty())
        ImportFile(filename);
}

void Tloadpullfile::AddText(QStringList &r, const QString &indent) const
{
    r.append(indent + "Datafile=" + QuoteString(Name) + ",LPF," + QString::number(ftype));
    Tdataset::AddText(r, indent);
}

void Tloadpullfile::Load(TFileParser &r)
{
    // Any nonzero layout number becomes 1. It is read before the base class, as it stands on the
    // kind line ahead of the stored block.
    ftype = r.GetInt() == 0 ? 0 : 1;
    Tdataset::Load(r);
}

// The member pointer picks the real or imaginary part, so both getters share one range check; an
// index out of range gives an empty array.
parray Tloadpullfile::GammaPart(int Index, double Tcomplex::*part) const
{
    parray a;
    if (Index < 0 || Index >= GammaCount)
        return a;
    for (int i = 0; i < rowcount; ++i)
        a.push_back(Gammas(i, Index).*part);
    return a;
}

parray Tloadpullfile::Getafx(int Index) const
{
    return GammaPart(Index, &Tcomplex::r);
}

parray Tloadpullfile::Getafy(int Index) const
{
    return GammaPart(Index, &Tcomplex::i);
}

void Tloadpullfile::Solve(int Measure)
{
    if (rowcount == 0)
        return;
    if (Measure < 0 || Measure >= colcount)
        throw ERangeError(
            ("Load-pull data \"" + Name + "\" has no measurement " + QString::number(Measure) + ".")
                .toStdString());
    // Testing T as well makes a column whose spline could not be built be tried again, since
    // FSolved is set before the fit.
    if (T && FSolved == Measure)
        return;
    T.reset();
    Oarray.Clear();
    FSolved = Measure;
    try {
        // Copies, because the fit points are gathered in place while afx, afy and aff must keep
        // one entry per row.
        parray x = afx, y = afy, f = aff[static_cast<std::size_t>(Measure)];
        GatherFitPoints(x, y, f);
        T = std::make_unique<TThinPlateSpline>(static_cast<int>(x.size()), x, y, f, 0.0);
    } catch (const EAssertionFailed &) {
        // Every impedance has the same real part: no surface to fit, as
        // when all imaginary parts agree.
        return;
    }
    // T stays set but the map stays empty, so users of Oarray must allow for a solved column
    // without a map.
    if (!T->IsInitialized())
        return;
    constexpr int n = 200;
    const auto [xmin, xmax] = std::minmax_element(afx.begin(), afx.end());
    const auto [ymin, ymax] = std::minmax_element(afy.begin(), afy.end());
    // 200 points span 199 steps, so index 0 falls on the minimum and 199 on the maximum; a range
    // of 1.99 gives steps of 0.01.
    const double dx = (*xmax - *xmin) / (n - 1);
    const double dy = (*ymax - *ymin) / (n - 1);
    Oarray = TRmatrix(n, n);
    // Rows of the map run along the real part and columns along the imaginary part.
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col)
            Oarray(row, col) = T->Coperator(*xmin + row * dx, *ymin + col * dy);
}
