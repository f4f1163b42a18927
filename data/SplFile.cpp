/*
 * Reads swept load-pull data in two layouts: a sweep plan with one or more frequencies, and a
 * focus layout (".LPC") with a single one. ParseSpl picks the layout's reader, which fills a
 * TContent, and Commit moves that into the data set after the whole text has been read, so a read
 * error leaves the earlier values standing. Each frequency keeps its points in one flat run in
 * which the last variable changes fastest; Getmult gives the strides through that run, and the
 * Getaf methods use such a stride to cut out a sweep of the first variable.
 */
#include "data/SplFile.h"

#include "data/CNumber.h"
#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "data/LoadPullFile.h"
#include "numeric/Complex.h"
#include "numeric/Errors.h"

#include <algorithm>
#include <limits>

using namespace loadpull;

// The result of one parse, kept apart from the data set until it is complete. FreqNames runs
// parallel to Frequencies, and VarNames to the Vpoints of each item.
struct Tsplfile::TContent {
    int FreqCount = 0;
    int HarmCount = 0;
    int Varcount = 0;
    std::vector<TsplItem> Frequencies;
    QStringList VarNames, FreqNames;
    double Z0 = 50;
};

namespace
{

// The whole number after the first occurrence of ch; false when there is none.
bool IntAfterChar(Tdataset &d, const QString &l, QChar ch, int &value)
{
    const qsizetype p = l.indexOf(ch);
    if (p < 0)
        return false;
    // GetItem takes its items from d.line, so the line held there is overwritten; callers that
    // still need the line use their own copy.
    d.line = l.mid(p + 1);
    return TryStrToIntC(d.GetItem(), value);
}

// "FREQUENCIES=3" with "=" gives 3. Zero passes and a negative number fails, so a caller that
// needs at least one must test for it.
int CountAfter(Tdataset &d, const QString &l, QChar ch, int lineNo, const QString &what)
{
    int v = 0;
    if (!IntAfterChar(d, l, ch, v) || v < 0)
        RaiseReadError(lineNo, "The " + what + " is not a whole number.");
    return v;
}

// Called before the arrays are allocated, so that a short file cannot ask for huge ones. perPoint
// is the measured columns, Compression included, plus two numbers for each impedance.
void CheckSize(long long points, long long perPoint, int lineNo)
{
    if (points * perPoint > MaxSweptLoadPullValues)
        RaiseReadError(lineNo, "The file asks for " + QString::number(points) + " points of " +
             QString::number(perPoint) + " values; at most " + QString::number(MaxSweptLoadPullValues) +
             " values are read per frequency.");
}

// A measured column's name and unit: the text after the last "_" is the
// unit when it is one of the units a sweep plan writes.
void SplitPlanTitle(const QString &title, QString &name, QString &unit)
{
    static const QStringList known{"mA", "dB", "dBm", "%", "V", "A"};
    // "Pout_dBm" becomes "Pout" and "dBm", while "Gain_x" stays whole with no unit because "x" is
    // not in the list.
    const qsizetype p = title.lastIndexOf(u'_');
    if (p >= 0 && known.contains(title.mid(p + 1), Qt::CaseInsensitive)) {
        name = title.left(p);
        unit = title.mid(p + 1);
        return;
    }
    name = title;
    unit.clear();
}

// The next significant line; a file that ends here fails with what was awaited.
QString NeedLine(Tdataset &d, const QString &awaited)
{
    // An empty line from Getline is taken as the end of the text, here and in the loops below.
    const QString l = d.Getline();
    if (l.isEmpty())
        RaiseReadError(static_cast<int>(d.text.Count()), "The file ends before " + awaited + ".");
    return l;
}

// Removes every impedance column whose value is the same at every point read.
void DropFixedGammas(TsplItem &item, const std::vector<bool> &read)
{
    // The first point read is what the others are compared with; points passed over hold no
    // measured impedance and are skipped. When no point was read, first equals Ptot, the
    // comparison never runs and every column counts as fixed.
    int first = 0;
    while (first < item.Ptot && !read[static_cast<std::size_t>(first)])
        ++first;
    std::vector<int> keep;
    for (int h = 0; h < item.GammaCount; ++h) {
        bool fixed = true;
        for (int i = first + 1; i < item.Ptot && fixed; ++i)
            if (read[static_cast<std::size_t>(i)] && item.Gammas(i, h) != item.Gammas(first, h))
                fixed = false;
        if (!fixed)
            keep.push_back(h);
    }
    // With every column fixed (one point, or nothing swept) the load stays.
    if (keep.empty() && item.GammaCount > 0)
        keep.push_back(item.GammaCount - 1);
    if (static_cast<int>(keep.size()) == item.GammaCount)
        return;
    // Rows of points passed over are copied too, so that a point keeps its index in Gammas, Aff
    // and Measured alike.
    TCmatrix g(item.Ptot, static_cast<int>(keep.size()));
    QStringList names;
    for (std::size_t k = 0; k < keep.size(); ++k) {
        for (int i = 0; i < item.Ptot; ++i)
            g(i, static_cast<int>(k)) = item.Gammas(i, keep[k]);
        names << item.GammaNames[keep[k]];
    }
    item.Gammas = std::move(g);
    item.GammaNames = names;
    // SrcCount and LoadCount keep the file's numbers, so after a drop their sum is larger than
    // GammaCount. Index the columns by GammaCount and GammaNames.
    item.GammaCount = static_cast<int>(keep.size());
}

// The units belong to the names by position. There may be fewer of them, so read them with
// value(), which gives an empty text past the end.
struct TUserParams {
    QStringList names, units;
};

// "User params=P", then "!User names: ..." and "!User units: ...".
TUserParams ReadUserParams(Tdataset &d, const QString &paramsLine)
{
    TUserParams u;
    // Taken before NeedLine moves on, so that an error in this line is reported at this line.
    const int at = d.ln;
    // Skips "User" and the one character after it, so "User_params=3" and "User params=3" both
    // leave "params=3". The caller has already found "User" in the line.
    const QString rest = paramsLine.mid(paramsLine.indexOf(u"User", 0, Qt::CaseInsensitive) + 5);
    const qsizetype eq = rest.indexOf(u'=');
    if (eq < 0 || rest.left(eq).trimmed().compare(u"params", Qt::CaseInsensitive) != 0)
        RaiseReadError(at, QStringLiteral("A line \"User_params=n\" is expected here."));
    int count = 0;
    d.line = rest.mid(eq + 1);
    if (!TryStrToIntC(d.GetItem(), count) || count < 0)
        RaiseReadError(at, QStringLiteral("The number of user parameters is not a whole number."));
    // The two lines must come in this order, names first, each with or without its "!".
    for (const char *word : {"names", "units"}) {
        QString l = NeedLine(d, QStringLiteral("the user parameter ") + word);
        if (l.startsWith(u'!'))
            l = l.mid(1);
        d.line = l;
        const qsizetype colon = d.line.indexOf(u':');
        if (d.GetItem().compare(u"User", Qt::CaseInsensitive) != 0 || colon < 0)
            RaiseReadError(d.ln, QStringLiteral("A line \"!User %1: ...\" is expected here.").arg(word));
        // Searched again because GetItem has taken "User" off the front of d.line and the earlier
        // position no longer fits.
        const qsizetype c2 = d.line.indexOf(u':');
        if (d.line.left(c2).trimmed().compare(QLatin1String(word), Qt::CaseInsensitive) != 0)
            RaiseReadError(d.ln, QStringLiteral("A line \"!User %1: ...\" is expected here.").arg(word));
        d.line = d.line.mid(c2 + 1);
        // Every parameter needs its name; the units may stop early.
        const bool names = word[0] == 'n';
        // At most count items are taken, and further ones on the line are ignored.
        for (int k = 0; k < count && (names || !TrimLine(d.line).isEmpty()); ++k) {
            const QString item = d.GetItem();
            if (item.isEmpty() && names)
                RaiseReadError(d.ln, "The line names fewer than the " + QString::number(count) +
                                         " user parameters the file announces.");
            (names ? u.names : u.units) << item;
        }
    }
    return u;
}

// Reads one frequency's block in file order: FREQ line, column counts, titles, then Ptot rows.
// Needs Vpoints and Ptot already set from the header's frequency list, and adds one entry to
// freqNames for each call, which keeps the names in step with the items.
void ReadFrequencyBlock(Tdataset &d, TsplItem &item, const TUserParams &user, QStringList &freqNames)
{
    // FREQ line.
    QString l = NeedLine(d, QStringLiteral("a FREQ line"));
    d.line = l;
    if (const QString word = d.GetItem(); word.compare(u"FREQ", Qt::CaseInsensitive) != 0)
        RaiseReadError(d.ln, "A line \"FREQ = <frequency>\" is expected here, not \"" + word + "\".");
    const qsizetype eq = l.indexOf(u'=');
    // Kept as text for display only in the names list; the numeric Frequency came from the header.
    // Without "=" the name is whatever follows the word FREQ.
    freqNames << (eq >= 0 ? l.mid(eq + 1).trimmed() : TrimLine(d.line));
    item.MeasNames.clear();
    item.Units.clear();

    // Source and load column counts.
    l = NeedLine(d, QStringLiteral("the source and load counts"));
    const int countsLine = d.ln;
    item.SrcCount = CountAfter(d, l, u'=', countsLine, QStringLiteral("source count"));
    const qsizetype eq1 = l.indexOf(u'=');
    // Searches behind the first "=", which must exist or the source count would have failed:
    // "Source=1 Load=3" gives 1, then 3 from "1 Load=3".
    item.LoadCount = CountAfter(d, l.mid(eq1 + 1), u'=', countsLine, QStringLiteral("load count"));
    // Summed in 64 bits, since two large counts could overflow an int; the cast below follows the
    // range check.
    const long long gammas = static_cast<long long>(item.SrcCount) + item.LoadCount;
    if (gammas < 1 || gammas > std::numeric_limits<int>::max())
        RaiseReadError(countsLine, "A frequency needs at least one impedance column.");
    item.GammaCount = static_cast<int>(gammas);

    // Titles: a point field, the impedance columns, one field passed over, the measured columns.
    l = NeedLine(d, QStringLiteral("the column titles"));
    const int titleLine = d.ln;
    d.line = l;
    d.GetItem();
    for (int h = 0; h < item.GammaCount; ++h) {
        const QString g = d.GetItem();
        if (g.isEmpty())
            RaiseReadError(titleLine, "The titles name fewer than " +
                 QString::number(item.GammaCount) + " impedance columns.");
        item.GammaNames << g;
    }
    const QString skipped = d.GetItem();
    int gain = -1;
    while (!TrimLine(d.line).isEmpty()) {
        const QString title = d.GetItem();
        if (title.isEmpty())
            continue;
        QString name, unit;
        SplitPlanTitle(title, name, unit);
        // The user's unit replaces one found in the title, even when it is empty. The whole title
        // is compared, not the name with its unit cut off.
        for (qsizetype u = 0; u < user.names.size(); ++u)
            if (user.names[u].compare(title, Qt::CaseInsensitive) == 0)
                unit = user.units.value(u);
        // The first column titled "Gt" is the gain. Its index is the list's size before the name
        // is added.
        if (gain < 0 && title.compare(u"Gt", Qt::CaseInsensitive) == 0)
            gain = static_cast<int>(item.MeasNames.size());
        item.MeasNames << name;
        item.Units << unit;
    }
    // Not a column of the file: it is worked out below from the gain. It must stay last, since
    // comp and the list of row values both rely on that.
    item.MeasNames << QStringLiteral("Compression");
    item.Units << QStringLiteral("dB");
    item.ColCount = static_cast<int>(item.MeasNames.size());
    // With 2 impedances and 5 measured columns in the file, a point takes 6 + 2 * 2 = 10 values.
    CheckSize(item.Ptot, item.ColCount + 2LL * item.GammaCount, titleLine);

    // Ptot flagged rows.
    const QStringList rowValues =
        GammaValueNames(item.GammaNames) + QStringList{skipped} + item.MeasNames.mid(0, item.ColCount - 1);
    // The number of points of the fastest variable, thus the length of one sweep. With Vpoints {5,
    // 10} a new sweep starts at points 0, 10, 20, 30 and 40.
    const int last = item.Vpoints.back();
    const int comp = item.ColCount - 1;
    item.Gammas = TCmatrix(item.Ptot, item.GammaCount);
    item.Aff.assign(static_cast<std::size_t>(item.ColCount), parray(static_cast<std::size_t>(item.Ptot)));
    std::vector<bool> read(static_cast<std::size_t>(item.Ptot));
    double reference = 0;
    bool referenced = false;
    for (int i = 0; i < item.Ptot; ++i) {
        l = d.Getline();
        const int lineNo = l.isEmpty() ? static_cast<int>(d.text.Count()) : d.ln;
        if (l.isEmpty())
            RaiseReadError(lineNo, "The file ends after " + QString::number(i) + " of the " +
                 QString::number(item.Ptot) + " points of this frequency.");
        int flag = -1;
        const QString flagText = d.GetItem();
        if (!TryStrToIntC(flagText, flag) || (flag != 0 && flag != 1))
            RaiseReadError(lineNo, "A point's line begins with its flag, 0 to pass the point over or 1 to read it, not \"" +
                 flagText + "\".");
        // A row flagged 0 still takes up its point, which keeps the later points in place, but
        // nothing behind its flag is looked at.
        if (flag == 1) {
            read[static_cast<std::size_t>(i)] = true;
            NeedValues(d, lineNo, rowValues);
            for (int h = 0; h < item.GammaCount; ++h) {
                const double gr = RowFloat(d, lineNo);
                const double gi = RowFloat(d, lineNo);
                // Gammas holds impedances despite its name: the file's reflection coefficient is
                // converted as it is read.
                item.Gammas(i, h) = GammaToZ(Cmplx(gr, gi));
            }
            RowFloat(d, lineNo); // a column the plan writes and nothing reads
            for (int k = 0; k < comp; ++k)
                item.Aff[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] = RowFloat(d, lineNo);
        }
        // Without a "Gt" column no compression is computed, yet the Compression column remains and
        // is counted in ColCount.
        if (gain >= 0) {
            // Compression is referred to the first measured point of its
            // sweep: an unmeasured first point holds no gain to refer to.
            const double g = item.Aff[static_cast<std::size_t>(gain)][static_cast<std::size_t>(i)];
            if (i % last == 0)
                referenced = false;
            if (flag == 1 && !referenced) {
                reference = g;
                referenced = true;
            }
            // Gains of 12, 11.5 and 10 dB give 0, -0.5 and -2, so a falling gain shows as a
            // negative number.
            if (flag == 1)
                item.Aff[static_cast<std::size_t>(comp)][static_cast<std::size_t>(i)] = g - reference;
        }
    }
    // Has to come before the move in the next line, which takes the flags away from read.
    DropFixedGammas(item, read);
    item.Measured = std::move(read);
}

// Works in stages that each need the one before: the header's counts and variable names, one line
// per frequency with its points per variable, the optional user parameters, then a block for each
// frequency.
void ReadSweepPlan(Tdataset &d, Tsplfile::TContent &c)
{
    c.Z0 = 50;
    QString l = d.Getline();
    // Leading "!" lines are skipped; the next "!" line after the header's first entry ends the
    // header.
    while (!l.isEmpty() && l.startsWith(u'!'))
        l = d.Getline();
    int freqLine = 0, varLine = 0;
    for (; !l.isEmpty() && !l.startsWith(u'!'); l = d.Getline()) {
        const QString up = l.toUpper();
        if (up.contains(u"FREQUENCIES")) {
            freqLine = d.ln;
            c.FreqCount = CountAfter(d, up, u'=', d.ln, QStringLiteral("number of frequencies"));
        } else if (up.contains(u"VARIABLES")) {
            varLine = d.ln;
            c.Varcount = CountAfter(d, up, u'=', d.ln, QStringLiteral("number of variables"));
        } else if (up.contains(u"VAR=")) {
            const qsizetype a = up.indexOf(u'<');
            const qsizetype b = a < 0 ? -1 : up.indexOf(u'>', a);
            // Cut from the upper-case copy, so "VAR=<Pin>" gives "PIN". A line without brackets
            // adds an empty name, which keeps later names at their own variable.
            c.VarNames << (a >= 0 && b > a ? up.mid(a + 1, b - a - 1) : QString());
        } else if (up.contains(u"HARMONICS")) {
            c.HarmCount = CountAfter(d, up, u':', d.ln, QStringLiteral("number of harmonics"));
        }
    }
    if (l.isEmpty())
        RaiseReadError(static_cast<int>(d.text.Count()), "The file ends inside its header.");
    // A line number of 0 means the keyword was never met; the error then points to where the
    // header ended.
    if (c.FreqCount < 1)
        RaiseReadError(freqLine ? freqLine : d.ln, "The header names no frequencies (FREQUENCIES=n).");
    if (c.Varcount < 1)
        RaiseReadError(varLine ? varLine : d.ln, "The header names no swept variables (VARIABLES=n).");

    // Each frequency and each of its points is a line of its own, so every
    // count is held against the lines left before anything is sized by it.
    long long linesLeft = static_cast<long long>(d.text.Count()) - d.ln;
    if (c.FreqCount > linesLeft)
        RaiseReadError(freqLine, "The file announces " + QString::number(c.FreqCount) +
             " frequencies but holds only " + QString::number(linesLeft) +
                                     (linesLeft == 1 ? " more line." : " more lines."));
    for (int f = 0; f < c.FreqCount; ++f) {
        l = NeedLine(d, QStringLiteral("the end of its frequency list"));
        const int lineNo = d.ln;
        TsplItem item;
        item.Frequency = RowFloat(d, lineNo);
        // The product of the points of all variables: 10, 5 and 20 give 1000. Testing it after
        // every factor keeps it small enough that the next multiplication cannot overflow.
        long long ptot = 1;
        for (int v = 0; v < c.Varcount; ++v) {
            int n = 0;
            const QString field = d.GetItem();
            if (!TryStrToIntC(field, n) || n < 1)
                RaiseReadError(lineNo, "Each of the " + QString::number(c.Varcount) +
                     " variables needs a whole number of points of at least 1.");
            item.Vpoints.push_back(n);
            ptot *= n;
            if (ptot > linesLeft)
                RaiseReadError(lineNo, "The points of this frequency exceed the lines the file holds.");
        }
        item.Ptot = static_cast<int>(ptot);
        c.Frequencies.push_back(std::move(item));
    }
    // Every variable has a name once its points are read.
    while (c.VarNames.size() < c.Varcount)
        c.VarNames << "VAR" + QString::number(c.VarNames.size() + 1);

    // Optional user parameters, then back to the first FREQ line.
    TUserParams user;
    l = d.Getline();
    if (l.contains(u"User", Qt::CaseInsensitive)) {
        user = ReadUserParams(d, l);
        l = d.Getline();
    }
    // The line just read may be the first FREQ line, so the position goes back by one and
    // ReadFrequencyBlock reads it again. At the end of the text there is nothing to give back, and
    // the block reader reports the missing line.
    if (!l.isEmpty())
        --d.ln;
    // Blocks are matched to the frequency list by order alone; the FREQ text is not compared with
    // the listed frequency.
    for (TsplItem &item : c.Frequencies)
        ReadFrequencyBlock(d, item, user, c.FreqNames);
}

// The focus layout's pre-scan: the number of "#" block lines and the largest
// number of rows between two of them (rows after the last are not counted).
void ScanBlocks(const TStoredText &text, int &blocks, int &rows)
{
    blocks = 0;
    // Stays 1 when no rows lie between the "#" lines.
    rows = 1;
    // -1 until the first "#", so that the title line and anything else ahead of it is not counted
    // as a row.
    int run = -1;
    for (qsizetype i = 0; i < text.Count(); ++i) {
        const QString l = TrimLine(text.Line(i));
        if (l.startsWith(u'#')) {
            if (run >= 0)
                rows = std::max(rows, run);
            ++blocks;
            run = 0;
        } else if (run >= 0 && !l.isEmpty() && !l.startsWith(u'!')) {
            ++run;
        }
    }
}

// The layout states no counts, so ScanBlocks measures the text first. The result is one frequency
// with two variables, the load position and, changing faster, the power step.
void ReadFocus(Tdataset &d, Tsplfile::TContent &c)
{
    int blocks = 0, rows = 1;
    ScanBlocks(d.text, blocks, rows);
    // If Z0 is still 1 after the header, the division below leaves R and jX as written.
    c.Z0 = 1;
    c.FreqCount = 1;
    c.Varcount = 2;
    c.VarNames = QStringList{"Gamma", "Pin"};
    QString freqName;
    QString l = d.Getline();
    for (; !l.isEmpty() && l.startsWith(u'!'); l = d.Getline()) {
        ReadLoadReference(l, d.ln, c.Z0);
        const qsizetype eq = l.indexOf(u'=');
        if (l.toUpper().contains(u"FREQUENCY") && eq >= 0) {
            d.line = l.mid(eq + 1);
            freqName = d.GetItem();
        }
    }
    c.FreqNames << freqName;
    if (l.isEmpty())
        RaiseReadError(static_cast<int>(d.text.Count()), "The file ends before its title line (Point R jX ...).");
    TsplItem item;
    ReadImpedanceTitles(d, item.MeasNames, item.Units);
    const int titleLine = d.ln;
    // The first measured column serves as the gain when none is titled "Gain"; -1, with no
    // measured columns, turns the compression off. Settled before Compression is added, or the
    // list could not be found empty.
    int gain = 0;
    for (int k = 0; k < item.MeasNames.size(); ++k)
        if (item.MeasNames[k].compare(u"Gain", Qt::CaseInsensitive) == 0) {
            gain = k;
            break;
        }
    if (item.MeasNames.isEmpty())
        gain = -1;
    item.MeasNames << QStringLiteral("Compression");
    item.Units << QStringLiteral("dB");
    item.ColCount = static_cast<int>(item.MeasNames.size());
    if (blocks == 0)
        RaiseReadError(titleLine, "The file holds no \"#\" load position.");
    // With 20 positions of 15 steps, step 3 of position 2, both from 0, is point 2 * 15 + 3 = 33.
    item.Vpoints = {blocks, rows};
    // The product is formed and checked in 64 bits before Ptot takes it as an int.
    CheckSize(static_cast<long long>(blocks) * rows, item.ColCount + 2LL, titleLine);
    item.Ptot = blocks * rows;
    item.SrcCount = 0;
    item.LoadCount = 1;
    item.GammaCount = 1;
    item.GammaNames = QStringList{"Gamma1"};
    item.Gammas = TCmatrix(item.Ptot, 1);
    item.Aff.assign(static_cast<std::size_t>(item.ColCount), parray(static_cast<std::size_t>(item.Ptot)));

    // The columns that the file itself holds. As Compression comes right after them, the same
    // number is its index.
    const int values = item.ColCount - 1;
    const int comp = values;
    auto at = [&item](int k, int i) -> double & {
        return item.Aff[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
    };
    const QStringList valueNames = item.MeasNames.mid(0, values);
    auto readValues = [&](int i, int lineNo) {
        NeedValues(d, lineNo, valueNames);
        for (int k = 0; k < values; ++k)
            at(k, i) = RowFloat(d, lineNo);
    };
    l = d.Getline();
    // i is advanced in the body: each pass deals with one "#" line and all the points that belong
    // to it.
    for (int i = 0; i < item.Ptot;) {
        while (l.startsWith(u'!'))
            l = d.Getline();
        if (l.isEmpty())
            RaiseReadError(static_cast<int>(d.text.Count()), "The file ends before its last load position.");
        d.line = l;
        const int lineNo = d.ln;
        if (d.GetItem() != u"#")
            RaiseReadError(lineNo, "A load position's line \"# point R jX\" is expected here: the rows of a position "
                        "follow it.");
        d.GetItem(); // the point number
        NeedValues(d, lineNo, QStringList{"R", "jX"} + (rows == 1 ? valueNames : QStringList()));
        const double R = RowFloat(d, lineNo);
        const double X = RowFloat(d, lineNo);
        // Stored relative to Z0: 25 + j10 with a Z0 of 50 becomes 0.5 + j0.2.
        const Tcomplex z = CDiv(Cmplx(R, X), c.Z0);
        l = d.Getline();
        if (rows == 1) {
            item.Gammas(i, 0) = z;
            readValues(i, lineNo);
            ++i;
            continue;
        }
        double reference = 0;
        for (int p = 0; p < rows; ++p, ++i) {
            while (l.startsWith(u'!'))
                l = d.Getline();
            item.Gammas(i, 0) = z;
            // A "#" line is not used up here but stays in l for the next pass of the outer loop.
            // The end of the text is treated the same way, so the last position may be short as
            // well.
            if (!l.isEmpty() && !l.startsWith(u'#')) {
                d.line = l;
                readValues(i, d.ln);
                l = d.Getline();
            } else if (i > 0) {
                // A short block repeats its last power step.
                for (int k = 0; k < values; ++k)
                    at(k, i) = at(k, i - 1);
            }
            if (gain >= 0) {
                // Every position refers to its own first step, whose compression is therefore 0.
                if (p == 0)
                    reference = at(gain, i);
                at(comp, i) = at(gain, i) - reference;
            }
        }
    }
    c.Frequencies.push_back(std::move(item));
}

} // namespace

// The distance in points between neighbouring values of variable Vnum - 1, the product of the
// counts of all variables after it. Vpoints {4, 3, 5} gives 15 for 1, 5 for 2 and 1 for 3; 0 gives
// the same as 1.
int TsplItem::Getmult(int Vnum) const
{
    const int n = static_cast<int>(Vpoints.size());
    if (Vnum >= n)
        return 1;
    int m = 1;
    for (int k = std::max(Vnum, 1); k < n; ++k)
        m *= Vpoints[static_cast<std::size_t>(k)];
    return m;
}

namespace
{

// Vpoints[0] values, value i taken at point offs + Mult·i; raises when any
// such point lies outside the item.
template <typename Value> parray Slice(const TsplItem &item, int Mult, int offs, Value value)
{
    const int n = item.Vpoints.empty() ? 0 : item.Vpoints[0];
    // With offs and Mult not negative this is the highest index used, so one test covers the whole
    // slice. For Vpoints {4, 3}, Mult 3 and offs 1 take points 1, 4, 7 and 10 of 12. Worked out in
    // 64 bits so that a large Mult cannot wrap round and pass.
    const long long lastPoint = offs + static_cast<long long>(Mult) * (n - 1);
    if (n > 0 && (offs < 0 || Mult < 0 || lastPoint >= item.Ptot))
        throw ERangeError("Swept load-pull slice outside the data: point " + std::to_string(lastPoint) +
                          " of " + std::to_string(item.Ptot));
    parray a;
    for (int i = 0; i < n; ++i)
        a.push_back(value(offs + Mult * i));
    return a;
}

// Slice tests the points but not the column, so each getter calls this first.
void CheckColumn(int k, int count, const char *what)
{
    if (k < 0 || k >= count)
        throw ERangeError(std::string("No ") + what + " column " + std::to_string(k));
}

} // namespace

// Real parts along the first variable. harm numbers the columns left after the fixed ones were
// dropped; Getafy with the same arguments gives the imaginary parts of the same points.
parray TsplItem::Getafx(int harm, int Mult, int offs) const
{
    CheckColumn(harm, GammaCount, "impedance");
    return Slice(*this, Mult, offs, [&](int p) { return Gammas(p, harm).r; });
}

parray TsplItem::Getafy(int harm, int Mult, int offs) const
{
    CheckColumn(harm, GammaCount, "impedance");
    return Slice(*this, Mult, offs, [&](int p) { return Gammas(p, harm).i; });
}

// MeasNo may also name the computed Compression column, the last one below ColCount.
parray TsplItem::Getaff(int MeasNo, int Mult, int offs) const
{
    CheckColumn(MeasNo, ColCount, "measured");
    const parray &col = Aff[static_cast<std::size_t>(MeasNo)];
    return Slice(*this, Mult, offs, [&](int p) { return col[static_cast<std::size_t>(p)]; });
}

// Takes over a finished parse. Callers must have all reading behind them, because nothing here can
// restore the old values. The data then agree with the text, so changed is cleared.
void Tsplfile::Commit(TContent &&c)
{
    FreqCount = c.FreqCount;
    HarmCount = c.HarmCount;
    Varcount = c.Varcount;
    Frequencies = std::move(c.Frequencies);
    VarNames = c.VarNames;
    FreqNames = c.FreqNames;
    Z0 = c.Z0;
    changed = false;
}

namespace
{

// Starts at the top of the text whatever was read from d before, so the same data set can be
// parsed again.
Tsplfile::TContent ParseSpl(Tdataset &d, bool focus)
{
    Tsplfile::TContent c;
    d.ln = 0;
    d.line.clear();
    if (focus)
        ReadFocus(d, c);
    else
        ReadSweepPlan(d, c);
    return c;
}

// The extension alone decides the layout, in either case of letters; the text is not consulted.
bool IsFocusName(const QString &fn)
{
    return ExtractFileExtAny(fn).compare(u".LPC", Qt::CaseInsensitive) == 0;
}

} // namespace

// The argument is not used. The layout comes from Islpc, which must be set beforehand, as Compile
// does.
void Tsplfile::Translate(bool)
{
    Commit(NameReadErrors(FileShown(), [&] { return ParseSpl(*this, Islpc); }));
}

void Tsplfile::Compile()
{
    Islpc = IsFocusName(filename);
    Translate(false);
}

void Tsplfile::ImportFile(const QString &fn)
{
    // Loads and parses in a scratch data set, so that a file that cannot be read leaves this one
    // with its old text, name and values. The members are assigned after the parse has succeeded.
    Tsplfile probe;
    probe.text = ReadDataFileStoredText(fn);
    const bool focus = IsFocusName(fn);
    TContent c = NameReadErrors(fn, [&] { return ParseSpl(probe, focus); });
    text = std::move(probe.text);
    filename = fn;
    Name = ExtractBaseName(fn);
    Islpc = focus;
    Commit(std::move(c));
}

void Tsplfile::Reload()
{
    // A data set without a file name keeps what it has.
    if (!filename.isEmpty())
        ImportFile(filename);
}

void Tsplfile::AddText(QStringList &r, const QString &indent) const
{
    r.append(indent + "Datafile=" + QuoteString(Name) + ",SPL");
    Tdataset::AddText(r, indent);
}
