#include "chartfiles/CsvFile.h"

#include "charts/AxisFormat.h"
#include "charts/CurveQuantity.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/CNumber.h"
#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "data/FilingOptions.h"
#include "data/TextFile.h"
#include "numeric/Complex.h"
#include "numeric/Errors.h"
#include "numeric/FreqUnits.h"
#include "numeric/PairFormat.h"
#include "numeric/Vorntypes.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Curves one header line may ask for.
constexpr int MaxCurves = 4096;
// Missing fields of a short line read as 0, so a small file could ask for
// far more points than it holds: the points a file gives are counted and
// capped before any is kept.
constexpr qint64 MaxPoints = qint64(1) << 24;

// A failure while parsing; the import adds the line it happened on.
struct TCsvFail {
    QString what;
};

[[noreturn]] void Fail(const QString &what) { throw TCsvFail{what}; }


// ---------------------------------------------------------------- reading

// The file's lines, trimmed; line k of the file is entry k - 1.
QStringList ReadLines(const QString &FileName)
{
    QStringList lines = ReadTextLines(FileName, MaxDataFileSize, QStringLiteral("a CSV file"));
    for (QString &line : lines)
        line = TrimLine(line);
    return lines;
}

bool IsComment(const QString &line) { return line.startsWith(u'\''); }

// The fields of a line, taken one by one from its front: the blanks before a
// field are dropped, the field runs to the next delimiter, and the delimiter
// goes with it. A blank that is the delimiter (a tab) still separates fields.
class TFields {
public:
    TFields(QStringView text, QChar delim) : FRest(text), FDelim(delim) {}

    bool AtEnd()
    {
        SkipBlanks();
        return FRest.isEmpty();
    }

    QString Next()
    {
        SkipBlanks();
        if (std::optional<QString> quoted = NextQuoted())
            return *quoted;
        const qsizetype p = FRest.indexOf(FDelim);
        const QStringView field = p < 0 ? FRest : FRest.left(p);
        FRest = p < 0 ? QStringView() : FRest.mid(p + 1);
        return field.trimmed().toString();
    }

private:
    // A field in double quotes may hold the delimiter; "" inside stands for
    // one quote. Without its closing quote the field is read as plain text.
    std::optional<QString> NextQuoted()
    {
        if (FRest.isEmpty() || FRest.front() != u'"')
            return std::nullopt;
        QString field;
        for (qsizetype i = 1; i < FRest.size(); ++i) {
            if (FRest[i] != u'"') {
                field += FRest[i];
            } else if (i + 1 < FRest.size() && FRest[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else {
                FRest = FRest.mid(i + 1);
                const qsizetype p = FRest.indexOf(FDelim);
                FRest = p < 0 ? QStringView() : FRest.mid(p + 1);
                return field;
            }
        }
        return std::nullopt;
    }

    void SkipBlanks()
    {
        while (!FRest.isEmpty() && FRest.front() != FDelim && FRest.front().isSpace())
            FRest = FRest.mid(1);
    }

    QStringView FRest;
    QChar FDelim;
};

// Every field of a header line; more than maxFields is refused before they are kept.
QStringList HeaderFields(const QString &line, QChar delim, int maxFields)
{
    QStringList fields;
    TFields f(line, delim);
    while (!f.AtEnd()) {
        if (fields.size() >= maxFields)
            Fail("Too many columns: at most " + QString::number(maxFields) + " are read");
        fields << f.Next();
    }
    if (fields.isEmpty())
        fields << QString();
    return fields;
}

// An empty field reads as 0; anything else must be a number with a point.
double Num(const QString &field)
{
    if (field.isEmpty())
        return 0;
    return StrToFloatDot(field.toStdString());
}

bool IsNumber(const QString &field)
{
    if (field.isEmpty())
        return false;
    try {
        StrToFloatDot(field.toStdString());
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

// One leading and one trailing double quote removed.
QString Unquote(QString field)
{
    if (field.startsWith(u'"'))
        field.remove(0, 1);
    if (field.endsWith(u'"'))
        field.chop(1);
    return field;
}

// A column title's trailing unit in brackets, "Freq (GHz)": the title
// without it and the unit's text; no unit when the title ends otherwise.
struct TTitleUnit {
    QString Title;
    QString Unit;
};
TTitleUnit SplitTitleUnit(const QString &field)
{
    const QString t = field.trimmed();
    const qsizetype open = t.lastIndexOf(u'(');
    if (!t.endsWith(u')') || open < 0)
        return {t, {}};
    return {t.left(open).trimmed(), t.mid(open + 1, t.size() - open - 2).trimmed()};
}

// The frequency unit an X column's title names (an item of CsvUnitWords),
// -1 when it names none.
int TitleFreqUnit(const QString &field)
{
    return int(TFilingOptions::CsvUnitWords().indexOf(SplitTitleUnit(field).Unit.toUpper()));
}

// ---------------------------------------------------------------- parsed files

struct TXYcurveRec {
    QString Name;
    Tfpointarray Points;
};

struct TXYcontent {
    QStringList Comments;
    std::optional<QString> XTitle;
    std::optional<QString> LeftTitle;
    // The unit every curve's column names ("S[2,1] (ps)"), the values' unit.
    std::optional<QString> LeftUnits;
    std::vector<TXYcurveRec> Curves;
};

struct TSmithCurveRec {
    QString Name;
    TvectorpointArray Points;
};

struct TSmithContent {
    QStringList Comments;
    std::optional<QString> XTitle;
    std::vector<TSmithCurveRec> Curves;
    // What the option line sets in the filing options once the file is read.
    int FileUnits = 0;
    std::optional<double> Z0;
    // The number format the option line names for this file's pairs.
    std::optional<int> Format;
};

// The line the parser is on (0-based); the failure text names it.
struct TCursor {
    const QStringList &Lines;
    int At = 0;
    int Count() const { return int(Lines.size()); }
    const QString &Line() const { return Lines[At]; }
};

// Moves the cursor to the first line that is neither empty nor a comment (nor
// the skipped line), storing the comments on the way; false at the end.
bool FindHeader(TCursor &t, QStringList &Comments, int skip = -1)
{
    for (; t.At < t.Count(); ++t.At) {
        if (t.At == skip || t.Line().isEmpty())
            continue;
        if (IsComment(t.Line())) {
            Comments << t.Line();
            continue;
        }
        return true;
    }
    return false;
}

// The points the lines from the cursor on will give, perLine for each data
// line, checked against the cap before any is kept. With quoted, lines in
// double quotes are comments too (PRN).
void CheckPointCount(const TCursor &t, qint64 perLine, int skip = -1, bool quoted = false)
{
    qint64 lines = 0;
    for (int k = t.At; k < t.Count(); ++k) {
        const QString &line = t.Lines[k];
        if (k != skip && !line.isEmpty() && !IsComment(line) && !(quoted && line.startsWith(u'"')))
            ++lines;
    }
    if (lines * perLine > MaxPoints)
        Fail("More than " + QString::number(MaxPoints) + " points");
}

// The frequency unit of the numbers in the X column: the one its title
// names, else the options' file unit.
double UnitRatio(const QString &xTitle, TFilingOptions options)
{
    if (const int unit = TitleFreqUnit(xTitle); unit >= 0)
        options.CSVFileUnits = unit;
    return options.CsvUnitRatio();
}

// XY CSV layout. The header is the first line that is neither empty nor a
// comment, the last line included: a one-line file is header and data. An X
// title that names its frequency unit gives the X values' unit, and the
// chart's axis shows it as its own; curve titles that all name one unit
// ("S[2,1] (ps)", as the program writes them) give the values' unit.
TXYcontent ParseXYcsv(TCursor &t, const TFilingOptions &options)
{
    TXYcontent c;
    const QChar delim = options.CsvDelimiter();
    // A Touchstone option line ("# MHZ S RI R 50", as a table written with
    // its header has one) gives the unit of the frequencies; the columns,
    // whatever they hold, are read as they stand.
    TFilingOptions units = options;
    if (FindHeader(t, c.Comments) && t.Line().startsWith(u'#')) {
        const QString word = t.Line().mid(1).trimmed().section(QRegularExpression(QStringLiteral("[\\s,]+")), 0, 0);
        if (const qsizetype unit = TFilingOptions::CsvUnitWords().indexOf(word.toUpper()); unit >= 0)
            units.CSVFileUnits = int(unit);
        ++t.At;
    }
    double q = units.CsvUnitRatio();
    if (FindHeader(t, c.Comments)) {
        const QStringList fields = HeaderFields(t.Line(), delim, MaxCurves + 1);
        const bool numeric = IsNumber(fields.front());
        std::optional<QString> unit;
        for (int k = 1; k < fields.size() && !numeric; ++k) {
            const QString u = SplitTitleUnit(fields[k]).Unit;
            unit = k == 1 || (unit && *unit == u) ? std::optional(u) : std::nullopt;
            // A number in brackets closes a name ("... Rs(20)"): no unit.
            if (!unit || unit->isEmpty() || unit->front().isDigit()) {
                unit.reset();
                break;
            }
        }
        for (int k = 1; k < fields.size(); ++k)
            c.Curves.push_back({numeric ? "Trace" + QString::number(k)
                                : unit  ? SplitTitleUnit(fields[k]).Title
                                        : fields[k],
                                {}});
        if (!numeric) {
            c.XTitle = fields.front();
            // The axis shows the unit after its title's blank, as every page's does.
            if (TitleFreqUnit(fields.front()) >= 0)
                c.XTitle = SplitTitleUnit(fields.front()).Title + " ";
            q = UnitRatio(fields.front(), units);
            c.LeftUnits = unit;
            ++t.At;
        }
    }
    CheckPointCount(t, qint64(c.Curves.size()));
    for (; t.At < t.Count(); ++t.At) {
        const QString &line = t.Line();
        if (line.isEmpty())
            continue;
        if (IsComment(line)) {
            c.Comments << line;
            continue;
        }
        TFields f(line, delim);
        const double x = ScaleFrequency(Num(f.Next()), 1, q);
        for (TXYcurveRec &r : c.Curves)
            r.Points.push_back(Fpoint(x, Num(f.Next())));
    }
    return c;
}

// A PRN line as its fields are read: split at the delimiter, or at blanks in
// a line that holds no delimiter (the columns of a printed table).
std::pair<QString, QChar> PrnLine(const QString &line, QChar delim)
{
    if (line.contains(delim))
        return {line, delim};
    return {line.simplified(), QChar(u' ')};
}

// PRN layout: title lines in double quotes, then one curve of (x, y) rows.
TXYcontent ParsePrn(TCursor &t, QChar delim, double q)
{
    TXYcontent c;
    QString name = QStringLiteral("Trace1");
    bool named = false;
    bool rows = false;
    for (; t.At < t.Count(); ++t.At) {
        const QString &line = t.Line();
        if (line.isEmpty())
            continue;
        if (IsComment(line)) {
            c.Comments << line;
            continue;
        }
        const auto [text, d] = PrnLine(line, delim);
        TFields f(text, d);
        if (line.startsWith(u'"')) {
            const QString first = Unquote(f.Next());
            if (!named) {
                name = first;
                named = true;
            } else {
                c.XTitle = first;
                c.LeftTitle = Unquote(f.Next());
            }
            continue;
        }
        if (IsNumber(f.Next())) {
            rows = true;
            break;
        }
    }
    // A table whose every line was passed over would open as an empty page.
    if (!rows) {
        t.At = std::max(t.Count() - 1, 0);
        Fail("No line of the file is a row of numbers: a PRN file holds x and y on each line, separated by " +
             QString(delim == u'\t' ? "tabs" : "commas") + " or blanks, after its title lines in double quotes");
    }
    c.Curves.push_back({name, {}});
    TXYcurveRec &r = c.Curves.front();
    CheckPointCount(t, 1, -1, true);
    for (; t.At < t.Count(); ++t.At) {
        const QString &line = t.Line();
        if (line.isEmpty())
            continue;
        if (IsComment(line) || line.startsWith(u'"')) {
            c.Comments << line;
            continue;
        }
        const auto [text, d] = PrnLine(line, delim);
        TFields f(text, d);
        const double x = ScaleFrequency(Num(f.Next()), 1, q);
        r.Points.push_back(Fpoint(x, Num(f.Next())));
    }
    return c;
}

// The option line of a Touchstone file, "# MHZ S MA R 50": the file's
// frequency unit, its parameter (S only), the number format of its column
// pairs and its reference impedance, every word optional and separated by
// blanks or the delimiter ("# HZ S R, 50" as well).
void ReadOptionLine(const QString &line, QChar delim, TSmithContent &c)
{
    QString rest = line.mid(1);
    rest.replace(delim, u' ');
    const QStringList words = rest.split(u' ', Qt::SkipEmptyParts);
    static const QStringList formats{"MA", "DB", "RI"};
    for (qsizetype k = 0; k < words.size(); ++k) {
        const QString w = words[k].toUpper();
        if (const qsizetype unit = TFilingOptions::CsvUnitWords().indexOf(w); unit >= 0) {
            c.FileUnits = int(unit);
        } else if (w == u"S") {
        } else if (w == u"Y" || w == u"Z" || w == u"H" || w == u"G") {
            Fail("The option line names " + w + "-parameters: a table's curves are read as S-parameters only.");
        } else if (formats.contains(w)) {
            c.Format = int(formats.indexOf(w));
        } else if (w == u"R") {
            double z0 = 0;
            if (k + 1 == words.size() || !TryStrToFloatC(words[k + 1], z0) || !(z0 > 0))
                Fail("The option line's \"R\" is followed by " +
                     (k + 1 == words.size() ? QStringLiteral("nothing") : "\"" + words[k + 1] + "\"") +
                     ", where the reference impedance in ohms belongs");
            // As the options dialog takes it.
            c.Z0 = std::clamp(z0, 1.0, 1e6);
            ++k;
        } else {
            Fail("The option line holds \"" + words[k] +
                 "\", which is no frequency unit, parameter, format or \"R\" and reference impedance");
        }
    }
}

// Complex curves from column pairs, after an optional "#" option line.
TSmithContent ParseSmith(TCursor &t, const TFilingOptions &options)
{
    TSmithContent c;
    c.FileUnits = options.CSVFileUnits;
    int optionLine = -1;
    for (t.At = 0; t.At < t.Count(); ++t.At)
        if (t.Line().startsWith(u'#')) {
            optionLine = t.At;
            ReadOptionLine(t.Line(), options.CsvDelimiter(), c);
            break;
        }
    TFilingOptions units = options;
    units.CSVFileUnits = c.FileUnits;
    double q = units.CsvUnitRatio();
    const QChar delim = options.CsvDelimiter();

    t.At = 0;
    if (FindHeader(t, c.Comments, optionLine)) {
        const QStringList fields = HeaderFields(t.Line(), delim, 2 * MaxCurves + 1);
        if ((fields.size() - 1) % 2 != 0)
            Fail("The table holds an odd number of value columns: curves of vector pairs take two each.");
        for (int k = 1; k + 1 < fields.size(); k += 2)
            c.Curves.push_back({fields[k], {}});
        if (!IsNumber(fields.front())) {
            // An X title that names its unit gives it, unless an option line did.
            c.XTitle = fields.front();
            if (const int unit = TitleFreqUnit(fields.front()); unit >= 0) {
                c.XTitle = SplitTitleUnit(fields.front()).Title + " ";
                if (optionLine < 0) {
                    units.CSVFileUnits = unit;
                    q = units.CsvUnitRatio();
                }
            }
            ++t.At;
        }
    }
    CheckPointCount(t, qint64(c.Curves.size()), optionLine);
    for (; t.At < t.Count(); ++t.At) {
        const QString &line = t.Line();
        if (t.At == optionLine || line.isEmpty())
            continue;
        if (IsComment(line)) {
            c.Comments << line;
            continue;
        }
        TFields f(line, delim);
        const double freq = ScaleFrequency(Num(f.Next()), 1, q);
        const int format = c.Format.value_or(options.CSVformat);
        for (TSmithCurveRec &r : c.Curves) {
            const double a = Num(f.Next());
            const double b = Num(f.Next());
            if (format < 0 || format > 2)
                Fail("The CSV format of the options is none of RI, MA and DB.");
            r.Points.push_back(MakeVectorPoint(freq, PairToRI(TPairFormat(format), a, b), 0));
        }
    }
    return c;
}

// Runs a parser; its failures become the import's error naming the file and the line.
template <typename Parse>
auto Guarded(const QString &FileName, TCursor &t, Parse parse)
{
    try {
        return parse();
    } catch (const TCsvFail &e) {
        throw EReadError(FileName, t.At + 1, e.what);
    } catch (const EConvertError &e) {
        throw EReadError(FileName, t.At + 1, QString::fromStdString(e.what()));
    }
}

// Clears Loading however the import ends.
class TLoadingGuard {
public:
    explicit TLoadingGuard(TChartModel &chart) : FChart(chart) {}
    ~TLoadingGuard() { FChart.Loading = false; }
    TLoadingGuard(const TLoadingGuard &) = delete;
    TLoadingGuard &operator=(const TLoadingGuard &) = delete;

private:
    TChartModel &FChart;
};

QString MergeNote(const QString &FileName) { return "Merged Data from file \"" + FileName + "\""; }

// The smallest and largest x of the curve's points; false when it has none.
bool XRange(const Tcurve *curve, double &lo, double &hi)
{
    bool any = false;
    const auto take = [&](const Tfpoint &p) {
        lo = any ? std::min(lo, p.x) : p.x;
        hi = any ? std::max(hi, p.x) : p.x;
        any = true;
    };
    if (!curve)
        return false;
    for (const Tfpoint &p : curve->Points.Points())
        take(p);
    for (const Tsegment &s : curve->Segments)
        for (const Tfpoint &p : s.data)
            take(p);
    return any;
}

void Apply(TXYchart &ch, const TXYcontent &c, bool Merge, const QString &FileName, const QString &chartUnits)
{
    ch.Loading = true;
    ch.AutoUpdate = false;
    if (Merge)
        ch.Comments << MergeNote(FileName);
    ch.Comments << c.Comments;
    if (c.XTitle)
        ch.XTitle = *c.XTitle;
    if (c.LeftTitle)
        ch.LeftTitle = *c.LeftTitle;
    if (c.LeftUnits && !Merge)
        ch.LeftUnits = *c.LeftUnits;
    TCurveNamingBatch naming(ch);
    for (const TXYcurveRec &r : c.Curves) {
        const int k = ch.Addcurve(r.Name, LeftScale);
        for (const Tfpoint &p : r.Points)
            ch.Addpoint(k, p.x, p.y);
    }
    if (Merge)
        return; // the page keeps its scales and repaints once after the merge
    double lo = 0, hi = 0;
    if (XRange(ch.Getcurve(0), lo, hi)) {
        ch.SetXmax(hi);
        ch.SetXmin(lo);
    }
    ch.AutoUpdate = true;
    ch.XUnits = chartUnits;
    ch.Rescale(LeftScale);
}

void Apply(TSmithChart &ch, const TSmithContent &c, bool Merge, const QString &FileName,
           const QString &chartUnits)
{
    ch.Loading = true;
    if (Merge)
        ch.Comments << MergeNote(FileName);
    ch.Comments << c.Comments;
    if (c.XTitle)
        ch.SetXTitle(*c.XTitle);
    TCurveNamingBatch naming(ch);
    for (const TSmithCurveRec &r : c.Curves) {
        const int k = ch.Addcurve(r.Name, chartUnits);
        for (const Tvectorpoint &p : r.Points)
            ch.Addpoint(k, p);
    }
    if (!Merge) {
        if (const TVectCurve *first = ch.GetCurve(0); first && first->Hasdata()) {
            ch.SetXmax(first->Maxfreq());
            ch.SetXmin(first->Minfreq());
        }
        ch.XUnits = chartUnits;
    }
    ch.Repaint();
}

// ---------------------------------------------------------------- writing

int DecimalsOf(int Digits) { return std::clamp(Digits, 0, 17); }

// A number of a table: the shortest text that reads back to it, to the
// rounding of the arithmetic that made it (TableFloatToStrC): -28.52, not
// -28.519999999999996.
QString Dot(double x) { return TableFloatToStrC(x); }

// Text with a point, right-aligned in six characters: the chart's decimals
// when they hold the value (as Dot reads back), otherwise Dot's text, so
// that reading the table back gives the values the chart holds.
QString Fixed(double x, int decimals)
{
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
    const QString dot = Dot(x);
    double back = 0, shortest = 0;
    const bool held = res.ec == std::errc() && std::from_chars(buf, res.ptr, back).ec == std::errc() &&
                      TryStrToFloatC(QStringView(dot), shortest) && back == shortest;
    const QString s = held ? QString::fromLatin1(buf, res.ptr - buf) : dot;
    return s.rightJustified(6);
}

// "# GHZ S MA R 50": the option line of a Touchstone file for the table's
// frequencies (in the chart's unit, when it is one a file names), its pairs
// and the chart's reference impedance.
QString TouchstoneOptionLine(const TSmithChart &chart, int format)
{
    QString line = QStringLiteral("#");
    const QString unit = chart.XUnits.trimmed().toUpper();
    if (TFilingOptions::CsvUnitWords().contains(unit))
        line += " " + unit;
    line += format == 0 ? QStringLiteral(" S MA R ") : format == 1 ? QStringLiteral(" S DB R ") : QStringLiteral(" S RI R ");
    return line + FloatToStrC(chart.Impedance);
}

// Whether two curves have the same point count and frequencies.
bool SameFrequencies(const TVectCurve &a, const TVectCurve &b)
{
    if (a.points.size() != b.points.size())
        return false;
    for (std::size_t i = 0; i < a.points.size(); ++i)
        if (a.points[i].Frequency != b.points[i].Frequency)
            return false;
    return true;
}

// The x column's title with the unit of its numbers ("Freq (GHz)"), unless
// the title names one already.
QString XColumnTitle(const QString &title, const QString &unit)
{
    const QString t = title.trimmed();
    return t.endsWith(u')') ? t : TableColumnTitle(t, unit);
}

// A text field of a header: in double quotes when it holds the delimiter
// or a quote (curve names such as S[2,1] do), so the table reads back.
QString TextField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QStringList CommentLines(const QStringList &Comments)
{
    QStringList lines;
    for (const QString &c : Comments)
        lines << "'" + c;
    return lines;
}

// One column of values of an XY chart's table: a curve, or one segment of a
// curve swept over a variable (named after the curve and the segment).
struct TXYcolumn {
    QString Name, Units, ScaleTitle;
    const Tfpointarray *Points;
};

// Every curve's points, each segment of a segmented curve as a column of its own.
std::vector<TXYcolumn> XYcolumns(const TXYchart &ch)
{
    std::vector<TXYcolumn> columns;
    for (int k = 0; k < ch.CurveCount(); ++k) {
        const Tcurve &c = *ch.Getcurve(k);
        const QString units = ch.CurveUnits(c);
        const QString &title = c.YScale == RightScale ? ch.RightTitle : ch.LeftTitle;
        if (c.SegmentCount() == 0)
            columns.push_back({c.Legend, units, title, &c.Points.Points()});
        for (const Tsegment &seg : c.Segments)
            columns.push_back({c.Legend + " " + seg.Name, units, title, &seg.data});
    }
    return columns;
}

// Every column has the first one's point count and x values.
bool SharedX(const std::vector<TXYcolumn> &columns)
{
    for (const TXYcolumn &c : columns) {
        const Tfpointarray &a = *columns.front().Points, &b = *c.Points;
        if (b.size() != a.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (b[i].x != a[i].x)
                return false;
    }
    return true;
}

// One x column for columns that share their x values; each column's title
// names its unit ("Freq (GHz)", "S[2,1] (ps)"), so that the table reads
// back in the units it was written in.
void XYshared(const TXYchart &ch, const std::vector<TXYcolumn> &columns, QStringList &F)
{
    const int decimals = DecimalsOf(ch.Digits);
    QStringList header{TextField(XColumnTitle(ch.XTitle, ch.XUnits))};
    for (const TXYcolumn &c : columns)
        header << TextField(TableColumnTitle(c.Name, c.Units));
    F << header.join(", ");
    const std::size_t rows = columns.empty() ? 0 : columns.front().Points->size();
    for (std::size_t i = 0; i < rows; ++i) {
        QStringList row{Dot((*columns.front().Points)[i].x)};
        for (const TXYcolumn &c : columns)
            row << Fixed((*c.Points)[i].y, decimals);
        F << row.join(", ");
    }
}

// An x, y column pair per column; a column shorter than the longest leaves
// its pair empty. Every number as a table writes it, so none is rounded.
void XYpairs(const TXYchart &ch, const std::vector<TXYcolumn> &columns, QStringList &F)
{
    QStringList legends, titles;
    std::size_t rows = 0;
    for (const TXYcolumn &c : columns) {
        legends << TextField(c.Name);
        titles << TextField(XColumnTitle(ch.XTitle, ch.XUnits)) + "," + TextField(TableColumnTitle(c.ScaleTitle, c.Units));
        rows = std::max(rows, c.Points->size());
    }
    F << legends.join(", ,") << titles.join(", ");
    for (std::size_t i = 0; i < rows; ++i) {
        QStringList row;
        for (const TXYcolumn &c : columns) {
            if (i < c.Points->size()) {
                const Tfpoint &p = (*c.Points)[i];
                row << Dot(p.x) + "," + Dot(p.y);
            } else {
                row << QStringLiteral(",");
            }
        }
        F << row.join(", ");
    }
}

} // namespace

QString TableColumnTitle(const QString &title, const QString &unit)
{
    const QString t = title.trimmed();
    const QString u = ScreenUnits(unit.trimmed());
    if (u.isEmpty())
        return t;
    return t.isEmpty() ? "(" + u + ")" : t + " (" + u + ")";
}

TCsvHeader CsvHeaderOf(const QString &FileName)
{
    TCsvHeader h;
    try {
        const QChar delim = FilingOptions().CsvDelimiter();
        for (const QString &line : ReadLines(FileName)) {
            if (line.isEmpty() || IsComment(line))
                continue;
            if (line.startsWith(u'#')) {
                const QString word = line.mid(1).trimmed().section(u' ', 0, 0).toUpper();
                if (const qsizetype unit = TFilingOptions::CsvUnitWords().indexOf(word); unit >= 0)
                    h.Unit = int(unit);
                continue;
            }
            const QStringList fields = HeaderFields(line, delim, 2 * MaxCurves + 1);
            if (IsNumber(fields.front()))
                break;
            if (h.Unit < 0)
                h.Unit = TitleFreqUnit(fields.front());
            // Column pairs as the program writes a Smith page's curves.
            static const std::pair<const char *, const char *> pairs[] = {
                {"re", "im"}, {"mag", "ang"}, {"db", "ang"}};
            bool smith = fields.size() >= 3 && fields.size() % 2 == 1;
            for (int k = 1; smith && k + 1 < fields.size(); k += 2) {
                const QString a = SplitTitleUnit(fields[k]).Unit.toLower();
                const QString b = SplitTitleUnit(fields[k + 1]).Unit.toLower();
                smith = std::any_of(std::begin(pairs), std::end(pairs), [&](const auto &p) {
                    return a == QLatin1String(p.first) && b == QLatin1String(p.second);
                });
            }
            // Single columns under an X title with its unit: an XY page's table.
            h.ChartType = smith ? 1 : h.Unit >= 0 ? 0 : -1;
            break;
        }
    } catch (const std::exception &) {
        // The import itself says what is wrong with the file.
    } catch (const TCsvFail &) {
        // Likewise.
    }
    return h;
}

void ImportCsvFile(const QString &FileName, TXYchart &Chart, bool Merge)
{
    TLoadingGuard loading(Chart);
    const TFilingOptions &options = FilingOptions();
    const QStringList lines = ReadLines(FileName);
    TCursor t{lines};
    const bool prn = IsPrnFile(FileName);
    const TXYcontent content = Guarded(FileName, t, [&] {
        return prn ? ParsePrn(t, options.CsvDelimiter(), options.CsvUnitRatio()) : ParseXYcsv(t, options);
    });
    Apply(Chart, content, Merge, FileName, options.CsvChartUnitText());
}

void ImportCsvFile(const QString &FileName, TSmithChart &Chart, bool Merge)
{
    TLoadingGuard loading(Chart);
    TFilingOptions &options = FilingOptions();
    const QStringList lines = ReadLines(FileName);
    TCursor t{lines};
    const TSmithContent content = Guarded(FileName, t, [&] { return ParseSmith(t, options); });
    options.CSVFileUnits = content.FileUnits;
    if (content.Z0)
        options.CSVz0 = *content.Z0;
    Apply(Chart, content, Merge, FileName, options.CsvChartUnitText());
}

void SaveCsvFile(const QString &FileName, TSmithChart &Chart, QString &Written, QStringList *LeftOut)
{
    Written.clear();
    // The coefficients on the first one's frequencies; with LeftOut the
    // others (noise parameters beside S-parameters) are named there instead.
    // A quantity measured on the page that is no coefficient (a group delay)
    // has no column pair of a reflection: it is always left out, and named
    // with what it holds.
    std::vector<const TVectCurve *> curves;
    QStringList others, quantities;
    const QList<int> taken = CurvesTaken(Chart, TCurveNeed::Coefficient, &quantities);
    for (int k : taken) {
        const TVectCurve *c = Chart.GetCurve(k);
        if (SameFrequencies(*Chart.GetCurve(taken.front()), *c))
            curves.push_back(c);
        else
            others << c->Legend;
    }
    if (!others.isEmpty() && !LeftOut)
        throw ETrellinError("Chart contains disparate data");
    if (FileName.isEmpty())
        throw ETrellinError("Invalid filename");
    const int format = FilingOptions().CSVformat;
    const QString s1 = format == 0 ? "(mag)" : format == 1 ? "(dB)" : "(re)";
    const QString s2 = format == 0 || format == 1 ? "(ang)" : "(im)";
    const int decimals = DecimalsOf(Chart.Digits);

    QStringList F = CommentLines(Chart.Comments);
    if (!Chart.Title().isEmpty())
        F << "'" + Chart.Title();
    if (FilingOptions().CSVFileStyle == 2)
        F << TouchstoneOptionLine(Chart, format);
    QStringList names;
    for (const TVectCurve *c : curves)
        names << TextField(c->Legend + s1) + "," + TextField(c->Legend + s2);
    F << TextField(XColumnTitle(Chart.XTitle(), Chart.XUnits)) + "," + names.join(", ");
    const int rows = curves.empty() ? 0 : int(curves.front()->points.size());
    for (int i = 0; i < rows; ++i) {
        QStringList values;
        for (const TVectCurve *c : curves) {
            const Tcomplex d = c->points[std::size_t(i)].Data;
            const Tcomplex v = format == 0 ? RItoMA(d) : format == 1 ? RItoDB(d) : d;
            values << Fixed(v.r, decimals) + "," + Fixed(v.i, decimals);
        }
        F << Dot(curves.front()->points[std::size_t(i)].Frequency) + ", " + values.join(", ");
    }
    WriteTextLines(FileName, F);
    Written = FileName;
    if (LeftOut)
        *LeftOut = others + quantities;
    Chart.DataChanged = false;
}

void SaveCsvFile(const QString &FileName, TXYchart &Chart, QString &Written)
{
    Written.clear();
    if (FileName.isEmpty())
        throw ETrellinError("Invalid filename");
    QStringList F = CommentLines(Chart.Comments);
    F << QString();
    const std::vector<TXYcolumn> columns = XYcolumns(Chart);
    if (columns.empty() || SharedX(columns))
        XYshared(Chart, columns, F);
    else
        XYpairs(Chart, columns, F);
    WriteTextLines(FileName, F);
    Written = FileName;
    Chart.DataChanged = false;
}
