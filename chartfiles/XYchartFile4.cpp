/*
 * Reads, merges and writes the XY chart's text format up to version 4: settings lines, then a
 * comma-separated table. Reading has two stages. A parser turns the lines into a TContent without
 * touching the chart, and an apply step then carries that content over, so a file that fails to
 * parse leaves the chart as it was. Chart settings travel as stored functions that run in file
 * order, before the curves, markers and texts are added. Writing goes the other way, with
 * StoreLayout choosing between one shared x column and an x,y pair for each curve. An empty file
 * name makes the entry points ask the user, and an empty result means that no data file was
 * loaded, merged or written.
 */
#include "chartfiles/XYchartFile4.h"
#include "data/CNumber.h"

#include "charts/ChartPicture.h"
#include "charts/ChartText.h"
#include "charts/JpegWriter.h"
#include "charts/XYchart.h"
#include "chartfiles/ChartFileText.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "platform/WholeFile.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTime>

#include <functional>
#include <optional>
#include <vector>

namespace XYchartFile4 {
namespace {

using TFields = TChartFileFields;

// ---------------------------------------------------------------- parsed content

struct TCurveRec {
    // Style, Shape and Units stay unset for a curve that comes from a table header; AddCurve then
    // leaves whatever Addcurve gave the new curve.
    QString Name;
    TColor Color = clRed;
    // A curve named in the table header: its colour continues the cycle from
    // the chart's last curve (red when there is none).
    bool CycleColour = false;
    TYscale Scale = LeftScale;
    std::optional<int> Style;
    std::optional<Tshape> Shape;
    std::optional<QString> Units;
    Tfpointarray Points;
};

// Holds the curve as an index, because the curves may not have been read yet when the marker's
// record is met. Line is kept so that an index out of range can still be reported at the right
// place after the whole file is read.
struct TMarkerRec {
    int Line = 0; // where the file gives it
    int Curve = 0;
    int Index = 0;
    double xpos = 0;
    double ypos = 0;
    bool IsDelta = false;
};

struct TTextRec {
    double Left = 0;
    double Top = 0;
    std::optional<QFont> Font;
    QStringList Lines;
};

// Everything a file says, gathered before the chart is changed. ParseLoad fills all of it;
// ParseMerge leaves Settings, Markers and Texts empty.
struct TContent {
    int Version = 0;
    // 0 means that a table row is one x followed by a y for each curve; any other value means that
    // each curve has its own x,y pair in the row.
    int Store = 0;
    QString ScaleList;
    // Run by ApplyLoad in the order of the file, so a later record overrides an earlier one that
    // sets the same property.
    std::vector<std::function<void(TXYchart &)>> Settings;
    QStringList Comments;
    std::vector<TCurveRec> Curves;
    std::vector<TMarkerRec> Markers;
    std::vector<TTextRec> Texts;
    // XSet and LeftSet stop ApplyLoad from deriving those limits from the table. The right axis
    // has no such flag because its limits are never derived.
    bool XSet = false;    // the file sets the X limits
    bool LeftSet = false; // the file sets the left limits
    bool HasX = false;
    double MinX = 0;
    // The x read most recently, whichever curve it belongs to; ApplyLoad uses it as the upper X
    // limit when the file sets none.
    double LastX = 0;
    bool HasY = false;
    double MinY = 0;
    double MaxY = 0;
};

// ---------------------------------------------------------------- lines

// The line without its leading blanks and backspaces.
QString Stripped(const QString &raw)
{
    qsizetype b = 0;
    while (b < raw.size() && (raw[b] == u' ' || raw[b] == u'\t' || raw[b] == QChar(8)))
        ++b;
    return raw.mid(b);
}

// Also true for keyword lines, which start with the same characters, so code that tells the two
// apart has to test IsKeyword as well.
bool IsComment(const QString &s) { return !s.isEmpty() && (s[0] == u'\'' || s[0] == u'!'); }

// The size test keeps a line holding only the comment character from being indexed past its end.
bool IsKeyword(const QString &s) { return IsComment(s) && s.size() > 1 && s[1] == u'$'; }

// The line reader of the loader: empty lines skipped, comments collected,
// keyword lines without their first character, table lines as they are; an
// empty text at the end.
class TLines {
public:
    // Both lists are held by reference and must outlive the reader. Comments go straight into the
    // caller's list while lines are being taken.
    TLines(const QStringList &lines, QStringList &comments) : FLines(lines), FComments(comments) {}

    QString Next()
    {
        // Blank lines are passed over and a keyword line keeps at least its "$", so an empty
        // result can only mean the end of the text. The parsing loops rely on this.
        while (FNext < FLines.size()) {
            const QString s = Stripped(FLines[FNext++]);
            if (s.trimmed().isEmpty())
                continue;
            if (IsKeyword(s))
                return s.mid(1);
            if (IsComment(s)) {
                FComments << s.mid(1);
                continue;
            }
            return s;
        }
        return {};
    }

    // Counts raw lines, blank ones and comments included, so it is an upper bound on what Next can
    // still return.
    qsizetype Remaining() const { return FLines.size() - FNext; }
    // The number of the line taken last, the first being 1.
    int LineNo() const { return int(FNext); }

private:
    const QStringList &FLines;
    QStringList &FComments;
    qsizetype FNext = 0;
};

// A file of a version this reader does not know: refused as a whole, at no line.
class ELaterVersion : public ETrellinError {
public:
    using ETrellinError::ETrellinError;
};

// Runs one step of the reading; a failure names the line it read.
template <class F> void AtLine(int line, F &&step)
{
    // ELaterVersion derives from ETrellinError, so its handler has to come first; otherwise the
    // refusal of the whole file would be given a line number. Callers pass the line number before
    // the step runs, so a failure inside a text block is reported at its TEXT line, even if the
    // step has read further.
    try {
        step();
    } catch (const ELaterVersion &) {
        throw;
    } catch (const ETrellinError &e) {
        RaiseReadError(line, QString::fromUtf8(e.what()));
    }
}

// ---------------------------------------------------------------- fonts

QString FontFields(const QFont &f, const QColor &colour)
{
    // Qt returns -1 from pointSize() for a font that was sized in pixels; the pixel size is then
    // converted to points first. The family name goes last because ReadFontFields takes the whole
    // rest of the line as the name, commas included.
    const int points = f.pointSize() > 0 ? f.pointSize() : FontPointsFromHeight(f.pixelSize());
    return QString::number(std::int32_t(ToTColor(colour))) + "," + QString::number(FontHeightFromPoints(points)) +
           "," + QString::number(FontStyleBits(f)) + "," + f.family();
}

// Colour, height and style bits, then the name as the rest of the text.
TChartFont ReadFontFields(TFields &f)
{
    // Each Int() call uses up one field, so these three statements must keep the order colour,
    // height, style. A height that gives no positive point size falls back to 8 points.
    const TColor colour = TColor(f.Int());
    const int points = FontPointsFromHeight(f.Int());
    const int style = f.Int();
    TChartFont font = MakeChartFont(f.Rest.trimmed(), points > 0 ? points : 8, ToQColor(colour));
    SetFontStyleBits(font.Font, style);
    return font;
}

enum TFontSlot { fsAnnotation, fsTitle, fsXTitle, fsYTitle, fsMarker };

TFontSlot SlotOf(QChar letter)
{
    // Letters other than A, T, X and Y all select the marker font; the writer uses M for it.
    switch (letter.unicode()) {
    case u'A': return fsAnnotation;
    case u'T': return fsTitle;
    case u'X': return fsXTitle;
    case u'Y': return fsYTitle;
    default: return fsMarker;
    }
}

TChartFont FontOf(const TXYchart &ch, TFontSlot slot)
{
    switch (slot) {
    case fsAnnotation: return ch.AnnotationFont();
    case fsTitle: return ch.TitleFont();
    case fsXTitle: return ch.XTitleFont();
    // A font record has no field for the rotation, so it is set to 0 in this copy. The chart's own
    // font is not altered by the call.
    case fsYTitle: {
        TChartFont f = ch.YTitleFont();
        f.Escapement = 0;
        return f;
    }
    default: return ch.MarkerFont();
    }
}

void SetFontOf(TXYchart &ch, TFontSlot slot, const TChartFont &f)
{
    switch (slot) {
    case fsAnnotation: ch.SetAnnotationFont(f); break;
    case fsTitle: ch.SetTitleFont(f); break;
    case fsXTitle: ch.SetXTitleFont(f); break;
    case fsYTitle: ch.SetYTitleFont(f); break;
    default: ch.SetMarkerFont(f); break;
    }
}

// "FONT", a letter and SIZE, COLOR, STYLE or NAME: one property of a font.
void OldFont(TContent &c, const QString &key, const QString &value)
{
    // A key must have a fifth character before key[4] can be read. For "FONTTSIZE" that character
    // is T, the title font, and the remaining part is "SIZE".
    if (key.size() < 5)
        return;
    const TFontSlot slot = SlotOf(key[4]);
    const QString part = key.mid(5);
    std::function<void(TChartFont &)> change;
    if (part == u"NAME") {
        const QString name = value.trimmed();
        change = [name](TChartFont &f) { f.Font.setFamily(name); };
    } else if (part == u"SIZE" || part == u"COLOR" || part == u"STYLE") {
        // The number is converted while parsing and not inside the stored function, so a bad value
        // is reported with its line and before the chart is changed.
        TFields fields(value);
        const int v = fields.Int();
        if (part == u"SIZE")
            change = [v](TChartFont &f) {
                // A size of zero or less leaves the font's present size alone.
                if (v > 0)
                    f.Font.setPointSize(v);
            };
        else if (part == u"COLOR")
            change = [v](TChartFont &f) { f.Color = ToQColor(TColor(v)); };
        else
            change = [v](TChartFont &f) { SetFontStyleBits(f.Font, v); };
    } else {
        return;
    }
    // The font is fetched from the chart when the setting runs, not now. Several records for one
    // font therefore add up: a NAME record followed by a SIZE record changes both properties
    // instead of the second undoing the first.
    c.Settings.push_back([slot, change](TXYchart &ch) {
        TChartFont f = FontOf(ch, slot);
        change(f);
        SetFontOf(ch, slot, f);
    });
}

// ---------------------------------------------------------------- keywords

TCurveRec ReadCurve(TFields &f)
{
    // Fields are taken in the order in which FileLines writes them: name, colour, scale, style,
    // point symbol, units. Changing one side means changing the other.
    TCurveRec r;
    r.Name = f.Take();
    r.Color = TColor(f.Int());
    const int scale = f.Int();
    const int style = f.Int();
    const int shape = f.Int();
    // Scale and symbol are checked as plain integers before they are cast, so no value outside the
    // enumerations gets into a record. A scale of 2 is refused here.
    if (scale < 0 || scale > 1)
        throw EConvertError(("'" + QString::number(scale) + "' is not a valid scale").toStdString());
    if (shape < 0 || shape > Pline)
        throw EConvertError(("'" + QString::number(shape) + "' is not a valid point symbol").toStdString());
    r.Scale = TYscale(scale);
    r.Style = style;
    r.Shape = Tshape(shape);
    r.Units = f.Take();
    return r;
}

void CheckCount(int n, qsizetype available)
{
    // The count comes from the file, so it is checked before it controls a loop. With 3 lines
    // left, a count of 5 is an error, as is a negative one.
    if (n < 0 || n > available)
        throw ETrellinError(
            ("The text's line count " + QString::number(n) + " exceeds the lines that follow").toStdString());
}

void ReadText(TContent &c, TLines &L, TFields &f)
{
    TTextRec t;
    t.Left = f.Float();
    t.Top = f.Float();
    const int n = f.Rounded();
    // The font line is taken before the count is checked, so that Remaining() covers only what
    // follows it. Next has already removed the comment character, and mid(6) drops "$FONT " to
    // leave the fields.
    const QString fontLine = L.Next();
    if (fontLine.contains(u"$FONT")) {
        TFields ff(fontLine.mid(6));
        t.Font = ReadFontFields(ff).Font;
    }
    CheckCount(n, L.Remaining());
    // Text lines are stored with "'$" in front: Next removes the first character and mid(1) the
    // second. An empty text line is thus not blank in the file and is not skipped on reading.
    for (int k = 0; k < n; ++k)
        t.Lines << L.Next().mid(1);
    c.Texts.push_back(std::move(t));
}

// The function runs after parsing has ended, so it must capture its values by copy; a reference to
// a local of Keyword would be dangling by then.
template <class F> void Setting(TContent &c, F f) { c.Settings.push_back(std::function<void(TXYchart &)>(f)); }

void Keyword(TContent &c, TLines &L, const QString &line)
{
    // The line starts with "$", and the key runs from there to the first blank. In "$DIVS 5,4" the
    // blank is at position 5, so the key is the 4 characters "DIVS" and the value is "5,4". A key
    // that matches no branch below is ignored.
    const qsizetype blank = line.indexOf(u' ');
    const QString key = blank < 0 ? line.mid(1) : line.mid(1, blank - 1);
    const QString value = blank < 0 ? QString() : line.mid(blank + 1);
    TFields f(value);
    if (key == u"VER") {
        // Has to come before the font records: until it is read the version counts as 0, and fonts
        // are then taken in the layout of versions below 2.
        c.Version = f.Rounded();
        if (c.Version > 4)
            throw ELaterVersion("Unable to load:- The file was stored with a later version!");
    } else if (key == u"STORE") {
        c.Store = f.Int();
    } else if (key == u"LINEWIDTH") {
        const int v = f.Int();
        Setting(c, [v](TXYchart &ch) { ch.LineWidth = v; });
    } else if (key == u"UNITS") {
        // Declarators in one statement are evaluated from left to right, so the fields are taken
        // in file order. As arguments of a single call their order would not be guaranteed.
        const QString x = f.Take(), l = f.Take(), r = f.Take();
        Setting(c, [x, l, r](TXYchart &ch) {
            ch.XUnits = x;
            ch.LeftUnits = l;
            ch.RightUnits = r;
        });
    } else if (key == u"DIVS") {
        const int x = f.Int(), y = f.Int();
        Setting(c, [x, y](TXYchart &ch) {
            ch.Xinterval = x;
            ch.Yinterval = y;
        });
    } else if (key == u"SCALE") {
        // Kept as raw text, since the curves it applies to are not known until HeaderNames reads
        // the table header.
        c.ScaleList = value;
    } else if (key == u"ASCALES") {
        // Six values in a fixed order: X minimum and maximum, then the same for the left and the
        // right axis. All are read before the setting is stored, so a short or faulty record
        // stores nothing.
        double v[6];
        for (double &x : v)
            x = f.Float();
        c.XSet = c.LeftSet = true;
        Setting(c, [a = v[0], b = v[1], l1 = v[2], l2 = v[3], r1 = v[4], r2 = v[5]](TXYchart &ch) {
            ch.SetXmin(a);
            ch.SetXmax(b);
            ch.SetLYmin(l1);
            ch.SetLYmax(l2);
            ch.SetRYmin(r1);
            ch.SetRYmax(r2);
        });
    } else if (key == u"LEFTSCALE" || key == u"RIGHTSCALE" || key == u"XSCALE") {
        const double lo = f.Float(), hi = f.Float();
        if (key == u"LEFTSCALE") {
            c.LeftSet = true;
            Setting(c, [lo, hi](TXYchart &ch) {
                ch.SetLYmin(lo);
                ch.SetLYmax(hi);
            });
        } else if (key == u"RIGHTSCALE") {
            Setting(c, [lo, hi](TXYchart &ch) {
                ch.SetRYmin(lo);
                ch.SetRYmax(hi);
            });
        } else {
            c.XSet = true;
            Setting(c, [lo, hi](TXYchart &ch) {
                ch.SetXmin(lo);
                ch.SetXmax(hi);
            });
        }
    } else if (key == u"TITLE") {
        Setting(c, [value](TXYchart &ch) { ch.SetTitle(value); });
    } else if (key == u"LTITLE") {
        Setting(c, [value](TXYchart &ch) { ch.LeftTitle = value; });
    } else if (key == u"RTITLE") {
        Setting(c, [value](TXYchart &ch) { ch.RightTitle = value; });
    } else if (key == u"XTITLE") {
        Setting(c, [value](TXYchart &ch) { ch.XTitle = value; });
    } else if (key == u"GRID") {
        const int v = f.Int();
        Setting(c, [v](TXYchart &ch) { ch.GridType = v; });
    } else if (key == u"SHOWRAXIS") {
        Setting(c, [](TXYchart &ch) {
            TShowoptions o = ch.ShowOptions();
            o.include(SOraxis);
            ch.SetShowOptions(o);
        });
    } else if (key == u"GCOLOR") {
        const TColor bg = TColor(f.Rounded()), border = TColor(f.Rounded()), graph = TColor(f.Rounded());
        Setting(c, [=](TXYchart &ch) {
            ch.BackgroundColor = bg;
            ch.BorderColor = border;
            ch.GraphColor = graph;
        });
    } else if (key.contains(u"FONT")) {
        // The two layouts place the font's letter differently: "FONTTSIZE" sets one property in
        // old files, "TFONT" carries a complete font in later ones. The "$FONT" line of a text is
        // used up by ReadText and does not arrive here.
        if (c.Version < 2) {
            OldFont(c, key, value);
        } else {
            const TFontSlot slot = SlotOf(key[0]);
            const TChartFont font = ReadFontFields(f);
            Setting(c, [slot, font](TXYchart &ch) { SetFontOf(ch, slot, font); });
        }
    } else if (key == u"MARKER") {
        TMarkerRec m;
        m.Line = L.LineNo();
        m.Curve = f.Int();
        m.Index = f.Rounded();
        m.xpos = f.Float();
        m.ypos = f.Float();
        // The fifth field is optional; without it the marker is not a delta marker.
        if (!f.Empty())
            m.IsDelta = f.Rounded() != 0;
        c.Markers.push_back(m);
    } else if (key == u"TEXT") {
        ReadText(c, L, f);
    } else if (key == u"CURVE") {
        c.Curves.push_back(ReadCurve(f));
    }
}

// ---------------------------------------------------------------- table

// The curve names of a table header (versions below 4), after its X title.
void HeaderNames(TContent &c, TFields &f)
{
    // With a scale list "L,R" and the header "T,A,T,B" in the paired layout, the caller has
    // already taken the first T. The loop then takes A for the left scale, drops the next T, which
    // is the x title of the following curve, and takes B for the right scale. The first empty name
    // ends the list. Without a scale list all these curves stay on the left scale.
    TFields scales(c.ScaleList);
    for (;;) {
        const QString name = f.Take();
        if (name.isEmpty())
            break;
        TCurveRec r;
        r.Name = name;
        r.CycleColour = true;
        if (!c.ScaleList.isEmpty() && scales.Take() != u"L")
            r.Scale = RightScale;
        c.Curves.push_back(std::move(r));
        if (c.Store != 0)
            f.Take();
    }
}

void AddY(TContent &c, double y)
{
    // The first value replaces the initial 0 instead of being compared with it; otherwise data
    // from 5 to 8 would give a minimum of 0.
    c.MinY = c.HasY ? std::min(c.MinY, y) : y;
    c.MaxY = c.HasY ? std::max(c.MaxY, y) : y;
    c.HasY = true;
}

void AddX(TContent &c, double x)
{
    c.MinX = c.HasX ? std::min(c.MinX, x) : x;
    c.LastX = x;
    c.HasX = true;
}

// One table row: points of the file's curves, in curve order.
void Row(TContent &c, const QString &line)
{
    if (c.Curves.empty())
        return;
    TFields f(line);
    // An empty cell means that this curve has no point in the row, but the x still counts for the
    // limits. The row "1,2,,4" gives (1,2) to the first curve, nothing to the second and (1,4) to
    // the third.
    if (c.Store == 0) {
        const double x = f.Float();
        AddX(c, x);
        for (TCurveRec &curve : c.Curves) {
            const QString y = f.Take();
            if (y.isEmpty())
                continue;
            const double v = StrToFloatDot(y.toStdString());
            curve.Points.push_back(Fpoint(x, v));
            AddY(c, v);
        }
        return;
    }
    for (TCurveRec &curve : c.Curves) {
        // A curve without a point takes up one empty cell, not two, so y must not be read after an
        // empty x. In "1,10,,3,30" the first curve gets (1,10), the second nothing and the third
        // (3,30); reading a y for the second would shift the third.
        const QString xs = f.Take();
        if (xs.isEmpty())
            continue;
        const double x = StrToFloatDot(xs.toStdString());
        const double v = f.Float();
        AddX(c, x);
        curve.Points.push_back(Fpoint(x, v));
        AddY(c, v);
    }
}

// ---------------------------------------------------------------- parsing

TContent ParseLoad(const QStringList &lines)
{
    TContent c;
    TLines L(lines, c.Comments);
    QString line = L.Next();
    // The settings block ends at the first line that is not a keyword. That line stays in "line"
    // and is the first line of the table part.
    while (line.startsWith(u'$')) {
        AtLine(L.LineNo(), [&] { Keyword(c, L, line); });
        line = L.Next();
    }
    if (line.isEmpty())
        return c;
    // From version 4 on, the curves come from CURVE records, so the header line already held is
    // dropped and the rows start with the next line. Below 4 the header names the curves. Below 2
    // two more lines stand before it: the chart title, then the left and right titles.
    if (c.Version < 4) {
        if (c.Version < 2) {
            const QString title = line;
            Setting(c, [title](TXYchart &ch) { ch.SetTitle(title); });
            const QString titles = L.Next();
            AtLine(L.LineNo(), [&] {
                TFields t(titles);
                const QString lt = t.Take(), rt = t.Take();
                Setting(c, [lt, rt](TXYchart &ch) {
                    ch.LeftTitle = lt;
                    ch.RightTitle = rt;
                });
            });
            line = L.Next();
        }
        AtLine(L.LineNo(), [&] {
            TFields f(line);
            const QString xt = f.Take();
            Setting(c, [xt](TXYchart &ch) { ch.XTitle = xt; });
            HeaderNames(c, f);
        });
    }
    for (line = L.Next(); !line.isEmpty(); line = L.Next())
        AtLine(L.LineNo(), [&] { Row(c, line); });
    // Done after the table because a marker may stand before the curves it refers to, and older
    // files name their curves only in the header.
    for (const TMarkerRec &m : c.Markers)
        if (m.Curve < 0 || m.Curve >= int(c.Curves.size()))
            RaiseReadError(m.Line, "The marker's curve " + QString::number(m.Curve) + " is not in the file.");
    return c;
}

// Merging reads only the layout, the version, the scale list and the curves
// of the settings block.
TContent ParseMerge(const QStringList &lines)
{
    TContent c;
    // Table lines are set aside and read after all the keywords, because their meaning depends on
    // the version, the layout and the scale list, wherever in the file those stand. tableLines
    // runs parallel to the table, so errors can still name the original line.
    QStringList table;
    std::vector<int> tableLines; // the file's line of each
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString s = Stripped(lines[i]);
        if (s.trimmed().isEmpty())
            continue;
        if (!IsComment(s)) {
            table << s;
            tableLines.push_back(int(i + 1));
            continue;
        }
        // Returns the text behind the key. Searching with the "$" included matters: "$ASCALES"
        // does not contain "$SCALE", so the axis limits are not mistaken for the scale list.
        const auto after = [&s](const char16_t *key) {
            return s.mid(s.indexOf(QStringView(key)) + QStringView(key).size());
        };
        AtLine(int(i + 1), [&] {
            if (s.contains(u"$STORE")) {
                c.Store = TFields(after(u"$STORE")).Rounded();
            } else if (s.contains(u"$VER")) {
                c.Version = TFields(after(u"$VER")).Rounded();
            } else if (s.contains(u"$SCALE")) {
                c.ScaleList = after(u"$SCALE").trimmed();
            } else if (s.contains(u"$CURVE")) {
                TFields f(after(u"$CURVE"));
                c.Curves.push_back(ReadCurve(f));
            } else if (!IsKeyword(s)) {
                c.Comments << s.mid(1);
            }
        });
    }
    qsizetype next = 0;
    // Gives an empty text once the table is used up, so a file that is too short for its title
    // lines does not read past the end. lineNo refers to the line taken last and must therefore be
    // called after take.
    const auto take = [&]() { return next < table.size() ? table[next++] : QString(); };
    const auto lineNo = [&]() { return next > 0 ? tableLines[std::size_t(next - 1)] : 1; };
    // The titles of a merged file are kept as comments; the chart's own titles are not replaced.
    if (c.Version < 2) {
        c.Comments << "Title: " + take();
        c.Comments << "Left-Title: " + take();
    }
    if (next >= table.size())
        return c;
    TFields header(take());
    AtLine(lineNo(), [&] {
        c.Comments << "X-Title: " + header.Take();
        if (c.Version < 4)
            HeaderNames(c, header);
    });
    while (next < table.size()) {
        const QString row = take();
        AtLine(lineNo(), [&] { Row(c, row); });
    }
    return c;
}

// ---------------------------------------------------------------- applying

int AddCurve(TXYchart &ch, TCurveRec &r)
{
    // The colour is worked out now because it depends on the curves already in the chart. Each
    // added curve becomes the last one, so a series of header curves steps through the cycle; the
    // first one in an empty chart is red.
    TColor colour = r.Color;
    if (r.CycleColour)
        colour = ch.CurveCount() > 0 ? TXYchartModel::GetnextColor(ch.Getcurve(ch.CurveCount() - 1)->Color) : clRed;
    const int idx = ch.Addcurve(r.Name, colour, r.Scale);
    Tcurve &c = *ch.Getcurve(idx);
    if (r.Style)
        c.Style = *r.Style;
    if (r.Shape)
        c.MarkerType = *r.Shape;
    if (r.Units)
        c.Units = *r.Units;
    for (const Tfpoint &p : r.Points)
        ch.Addpoint(idx, p.x, p.y);
    return idx;
}

void Finish(TXYchart &ch, bool changed)
{
    // The last step of both apply functions, which switch AutoUpdate off and Loading on at their
    // start. The changed flag is set here, after all additions, so it does not depend on what
    // those did to it: false after a load, true after a merge.
    ch.AutoUpdate = true;
    ch.Loading = false;
    ch.DataChanged = changed;
    ch.Initgraph();
    ch.Repaint();
}

void ApplyLoad(TXYchart &ch, TContent &c)
{
    ch.Loading = true;
    TShowoptions o = ch.ShowOptions();
    o.include(SOcoltraces);
    ch.SetShowOptions(o);
    ch.AutoUpdate = false;
    ch.Comments << c.Comments;
    // Settings come before the curves and the derived limits, so the tests below fill in only what
    // the file left open.
    for (const auto &s : c.Settings)
        s(ch);
    for (TCurveRec &r : c.Curves)
        AddCurve(ch, r);
    if (!c.XSet && c.HasX) {
        ch.SetXmin(c.MinX);
        ch.SetXmax(c.LastX);
    }
    if (!c.LeftSet && c.HasY) {
        ch.SetLYmin(c.MinY);
        ch.SetLYmax(c.MaxY);
    }
    // Markers need the curves in place, since the index is turned into a pointer here. The file's
    // index is used directly as the chart's index, which relies on LoadFromFile having cleared the
    // chart first; after a merge the two would differ.
    for (const TMarkerRec &r : c.Markers) {
        auto m = std::make_unique<XYchart::Tmarker>();
        m->FcurveNo = r.Curve;
        m->Curve = ch.Getcurve(r.Curve);
        m->Findex = r.Index;
        m->xpos = r.xpos;
        m->ypos = r.ypos;
        m->IsDelta = r.IsDelta;
        m->Parentchart = &ch;
        ch.AppendMarker(std::move(m));
    }
    for (TTextRec &r : c.Texts) {
        auto t = std::make_unique<TArbtext>();
        t->Left = r.Left;
        t->Top = r.Top;
        if (r.Font)
            t->Font = *r.Font;
        t->Text = r.Lines;
        ch.AppendText(std::move(t));
    }
    Finish(ch, false);
}

void ApplyMerge(TXYchart &ch, TContent &c, const QString &Filename)
{
    ch.Loading = true;
    ch.AutoUpdate = false;
    ch.Comments << "Merged info from file:-" + Filename;
    ch.Comments << c.Comments;
    for (TCurveRec &r : c.Curves)
        AddCurve(ch, r);
    // These tests only move limits outward. With left limits 0 to 10 and merged values from -2 to
    // 8, the minimum becomes -2 and the maximum stays 10. HasX and HasY are needed because the
    // stored extremes are 0 while no point has been read.
    if (c.HasX && c.MinX < ch.Xmin())
        ch.SetXmin(c.MinX);
    if (c.HasY && c.MinY < ch.LYmin())
        ch.SetLYmin(c.MinY);
    if (c.HasY && c.MaxY > ch.LYmax())
        ch.SetLYmax(c.MaxY);
    Finish(ch, true);
}

// ---------------------------------------------------------------- files

// The file's lines; nothing (after a beep and a message) when it cannot be opened.
std::optional<QStringList> OpenLines(const QString &Filename)
{
    // A named pipe would hold the open until something writes into it.
    CheckRegularFile(Filename);
    QFile f(Filename);
    // The user has been told by the time this returns nothing, so callers end quietly with an
    // empty file name.
    if (!f.open(QIODevice::ReadOnly)) {
        QApplication::beep();
        UserPrompt().Show(TPromptKind::Error, QFileInfo::exists(Filename) ? QStringLiteral("File Open Error!")
                                                                          : QStringLiteral("File Not Found!"));
        return std::nullopt;
    }
    return TFileParser::LinesFromBytes(ReadWholeDevice(f, MaxDataFileSize, Filename, QStringLiteral("an XY chart file")));
}

QString Num(double x) { return FloatToStrC(x); }

// Table values keep their four decimals where those hold the value exactly,
// and get the digits that do otherwise.
QString Fixed(double x) { return FixedOrExact(x, 4); }

QStringList FileLines(const TXYchart &ch, bool settings)
{
    QStringList F;
    for (const QString &c : ch.Comments)
        F << "'" + c;
    const int store = StoreLayout(ch);
    if (settings) {
        // A loaded file brings its banner back as a comment. Testing for it keeps repeated loading
        // and saving from piling up banner and date lines.
        if (!ch.Comments.contains(Banner())) {
            const QLocale loc;
            F << "'" + Banner();
            F << "' Date: " + loc.toString(QDate::currentDate(), QLocale::ShortFormat) +
                     " Time: " + loc.toString(QTime::currentTime(), QLocale::LongFormat);
        }
        // Must precede the font records below, because the reader picks their layout by the
        // version read so far.
        F << "'$VER 4";
        F << "'$STORE " + QString::number(store);
        F << "'$UNITS " + ch.XUnits + "," + ch.LeftUnits + "," + ch.RightUnits;
        F << "'$GRID " + QString::number(ch.GridType);
        F << "'$LINEWIDTH " + QString::number(ch.LineWidth);
        F << "'$ASCALES " + Num(ch.Xmin()) + "," + Num(ch.Xmax()) + "," + Num(ch.LYmin()) + "," + Num(ch.LYmax()) +
                 "," + Num(ch.RYmin()) + "," + Num(ch.RYmax());
        F << "'$DIVS " + QString::number(ch.Xinterval) + "," + QString::number(ch.Yinterval);
        F << "'$GCOLOR " + QString::number(std::int32_t(ch.BackgroundColor)) + "," +
                 QString::number(std::int32_t(ch.BorderColor)) + "," + QString::number(std::int32_t(ch.GraphColor));
        // The letter is the first character of the key, which is what SlotOf looks at when the
        // record is read back.
        const struct {
            const char *letter;
            TFontSlot slot;
        } fonts[] = {{"Y", fsYTitle}, {"X", fsXTitle}, {"T", fsTitle}, {"A", fsAnnotation}, {"M", fsMarker}};
        for (const auto &f : fonts) {
            const TChartFont font = FontOf(ch, f.slot);
            F << "'$" + QString::fromLatin1(f.letter) + "FONT " + FontFields(font.Font, font.Color);
        }
        if (ch.ShowOptions().contains(SOraxis))
            F << "'$SHOWRAXIS";
        for (int i = 0; i < ch.MarkerCount(); ++i) {
            const XYchart::Tmarker &m = *ch.GetMarker(i);
            F << "'$MARKER " + QString::number(ch.IndexOfCurve(m.Curve)) + "," + QString::number(m.Findex) + "," +
                     Num(m.xpos) + "," + Num(m.ypos) + "," + (m.IsDelta ? "1" : "0");
        }
        for (int i = 0; i < ch.TextCount(); ++i) {
            const TArbtext &t = *ch.GetText(i);
            F << "'$TEXT " + Num(t.Left) + "," + Num(t.Top) + "," + QString::number(t.Text.size());
            // The colour field is required by the record's layout, so the annotation colour fills
            // it; ReadText keeps only the font itself.
            F << "'$FONT " + FontFields(t.Font, ch.AnnotationFont().Color);
            for (const QString &l : t.Text)
                F << "'$" + l;
        }
    }
    // Empty titles are left out rather than written as a key without a value.
    const auto title = [&F](const char *key, const QString &v) {
        if (!v.isEmpty())
            F << "'$" + QString::fromLatin1(key) + " " + v;
    };
    title("TITLE", ch.Title());
    title("LTITLE", ch.LeftTitle);
    title("RTITLE", ch.RightTitle);
    title("XTITLE", ch.XTitle);
    int rows = 0;
    int longest = 0;
    for (int i = 0; i < ch.CurveCount(); ++i) {
        const Tcurve &c = *ch.Getcurve(i);
        // The legend is quoted so that a comma inside it does not split the record.
        F << "'$CURVE " + QuoteString(c.Legend) + "," + QString::number(std::int32_t(c.Color)) + "," +
                 QString::number(int(c.YScale)) + "," + QString::number(c.Style) + "," +
                 QString::number(int(c.MarkerType)) + "," + c.Units;
        // The strict comparison keeps the first of equally long curves: with 3, 5 and 5 points,
        // rows is 5 and longest is 1.
        if (c.PointCount() > rows) {
            rows = c.PointCount();
            longest = i;
        }
    }
    F << QString();
    QStringList head;
    for (int i = 0; i < ch.CurveCount(); ++i)
        head << (store == 0 ? ch.Getcurve(i)->Legend : ch.XTitle + "," + ch.Getcurve(i)->Legend);
    F << (store == 0 ? QStringList{ch.XTitle} + head : head).join(", ");
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        // In this layout the curves have equal x values, or there is only one curve, so a single
        // curve can supply the shared column. A row exists only if some curve has points, so
        // longest is then a valid index.
        if (store == 0)
            cells << Num(ch.Getcurve(longest)->GetPoint(r).x);
        for (int i = 0; i < ch.CurveCount(); ++i) {
            const Tcurve &c = *ch.Getcurve(i);
            // Curves may differ in length in the paired layout. One that has ended adds a single
            // empty cell for its whole pair, which is what Row expects.
            const bool has = r < c.PointCount();
            const Tfpoint p = has ? c.GetPoint(r) : Tfpoint{};
            if (store == 0)
                cells << (has ? Fixed(p.y) : QStringLiteral(" "));
            else
                cells << (has ? Fixed(p.x) + "," + Fixed(p.y) : QString());
        }
        F << cells.join(", ");
    }
    return F;
}

QString AskSaveName(const QString &suggested)
{
    QString fn = UserPrompt().AskSaveFileName(
        QStringLiteral("Save As"),
        QStringLiteral("Pellamy files (*.pmy)|*.pmy|data files (*.csv)|*.csv|Jpeg files (*.jpg)|*.jpg|All files (*.*)|*.*"),
        suggested);
    if (fn.isEmpty())
        return {};
    // The ending is added before the test for an existing file, so that the question concerns the
    // name that will really be written: "run1" is checked as "run1.pmy".
    if (QFileInfo(fn).suffix().isEmpty())
        fn += ".pmy";
    if (QFileInfo::exists(fn) &&
        UserPrompt().Ask(TPromptKind::Confirmation, fn + " already exists !\n Ok to overwrite file ?",
                         pbOk | pbCancel) != pbOk)
        return {};
    return fn;
}

} // namespace

// FileLines looks for exactly this text among the comments, so after a change of wording, files
// saved earlier would gain a second banner when saved again.
QString Banner() { return QStringLiteral("XY chart file written by Trellin3"); }

int StoreLayout(const TXYchart &chart)
{
    // With fewer than two curves there is nothing to compare, and the shared column is enough.
    if (chart.CurveCount() < 2)
        return 0;
    const Tcurve &first = *chart.Getcurve(0);
    for (int i = 1; i < chart.CurveCount(); ++i) {
        const Tcurve &c = *chart.Getcurve(i);
        // The x values are compared exactly, and one difference in count or value selects the
        // paired layout. Curves with x at 0, 1, 2 and 0, 1, 2.5 give 1, because a shared column
        // would move the last point of one of them.
        if (c.PointCount() != first.PointCount())
            return 1;
        for (int k = 0; k < c.PointCount(); ++k)
            if (c.GetPoint(k).x != first.GetPoint(k).x)
                return 1;
    }
    return 0;
}

QString SaveToFile(TXYchart &chart, const QString &Filename)
{
    // The question about overwriting belongs to AskSaveName, so a name passed in by the caller is
    // written without asking.
    const QString fn = Filename.isEmpty() ? AskSaveName(QString()) : Filename;
    if (fn.isEmpty())
        return {};
    const QString ext = QFileInfo(fn).suffix().toUpper();
    // A picture does not hold the chart's data, so the changed flag stays as it was and the empty
    // result tells the caller that no data file was saved.
    if (ext == u"JPG") {
        SaveJpeg(ChartPicture(chart), fn);
        return {};
    }
    QByteArray bytes;
    // Only the "pmy" ending gets the settings block; other endings get the comments, titles, curve
    // records and table.
    for (const QString &l : FileLines(chart, ext == u"PMY"))
        bytes += l.toUtf8() + "\r\n";
    WriteWholeFile(fn, bytes);
    // Cleared only after the write has returned, so an exception from it leaves the chart marked
    // as changed.
    chart.DataChanged = false;
    return fn;
}

QString LoadFromFile(TXYchart &chart, const QString &Filename)
{
    const QString fn = Filename.isEmpty()
                           ? UserPrompt().AskOpenFileName(QStringLiteral("Load data from file"),
                                                          QStringLiteral("Pellamy files (*.pmy)|*.pmy|Result files "
                                                                         "(*.csv)|*.csv|Data files (*.dat)|*.dat|All "
                                                                         "files (*.*)|*.*"))
                           : Filename;
    if (fn.isEmpty())
        return {};
    const std::optional<QStringList> lines = OpenLines(fn);
    if (!lines)
        return {};
    // Parsing comes before ClearGraph on purpose: a file with an error raises while the old chart
    // is still whole. If ClearGraph returns false, the parsed content is dropped and the chart is
    // not loaded.
    TContent c = ParseLoad(*lines);
    if (!chart.ClearGraph())
        return {};
    ApplyLoad(chart, c);
    return fn;
}

QString MergeFile(TXYchart &chart, const QString &Filename)
{
    const QString fn =
        Filename.isEmpty()
            ? UserPrompt().AskOpenFileName(
                  QStringLiteral("Merge File"),
                  QStringLiteral("Pellamy files (*.pmy)|*.pmy|CSV files (*.csv)|*.csv|All files (*.*)|*.*"))
            : Filename;
    if (fn.isEmpty())
        return {};
    const std::optional<QStringList> lines = OpenLines(fn);
    if (!lines)
        return {};
    // The chart is not cleared here; the new curves go behind the existing ones. As with loading,
    // an error in the file is raised before the chart is changed.
    TContent c = ParseMerge(*lines);
    ApplyMerge(chart, c, fn);
    return fn;
}

void InstallSaveHandler(TXYchart &chart)
{
    // The handler reports true only when a data file was written; a cancelled dialog and a JPEG
    // export both count as not saved.
    chart.SaveToFileHandler = [](TXYchart &c, const QString &fn) { return !SaveToFile(c, fn).isEmpty(); };
}

} // namespace XYchartFile4
