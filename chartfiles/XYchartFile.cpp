/*
 * Saves an XY chart as lines of KEYWORD=fields text and reads such text back onto a chart, whether
 * empty or already holding curves. SaveChartFile puts a header before the lines of WriteChartBody;
 * OpenChartFile goes through ReadChartFile, which sends files of version 4 or lower to
 * XYchartFile4 and others to ReadChartBody. The file's version decides how segment data is laid
 * out and which fields a record has. Order matters: chart-wide records count only while the chart
 * has no curve, limits must precede the curves that name them, and markers are tied to their
 * curves after all records are read.
 */
#include "chartfiles/XYchartFile.h"
#include "data/CNumber.h"

#include "chartfiles/XYchartFile4.h"
#include "charts/ChartText.h"
#include "charts/XYchart.h"
#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "data/TextFile.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/ChartColors.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Points one curve of a file may bring, segments times points.
constexpr qint64 MaxCurvePoints = qint64(1) << 24;

QString Num(double x) { return FloatToStrC(x); }
QString Bool(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }
QString Int(long long v) { return QString::number(v); }
// Colours are written as signed 32-bit decimals, so that GetInt followed by a cast to TColor
// brings them back.
QString Col(TColor c) { return QString::number(static_cast<std::int32_t>(c)); }

const QString Indent = QStringLiteral("  ");

// Writes the curve's record, then its data in the version 11 layout: one x,y line per point for a
// plain curve, or a line of segment names followed by one line per segment. ReadCurveRecord takes
// the first three fields and ReadCurveTail the rest, so a change of field order must be made in
// all of them, and in ReadChartCurve.
void WriteCurve(QStringList &F, const Tcurve &c)
{
    const int segs = c.SegmentCount();
    // With segments, this is the size of the first one only. Segments may differ in length, since
    // ReadSegmentsByLine goes by what each line holds and not by this count.
    const int points = segs > 0 ? int(c.Segments[0].data.size()) : c.Points.count();
    // The limit is stored by name and looked up again on reading; a curve without one writes an
    // empty name.
    const QString limit = c.Limit ? QString::fromStdString(c.Limit->name) : QString();
    // The flag after the line width says that the curve is disabled, the reverse of Enabled;
    // ReadCurveTail inverts it back.
    F.append(Indent + "CURVE=" + QuoteString(c.Legend) + "," + Col(c.Color) + "," + Int(c.YScale) + "," +
             Int(c.Style) + "," + Int(c.MarkerType) + "," + QuoteString(c.Units) + "," + Int(segs) + "," +
             Int(points) + "," + QuoteString(limit) + "," + Int(c.Linewidth) + "," + Bool(!c.Enabled) + "," +
             QuoteString(c.Yunits) + "," + QuoteString(c.Info));
    if (segs == 0) {
        for (const Tfpoint &p : c.Points.Flist)
            F.append(Indent + Num(p.x) + "," + Num(p.y));
        return;
    }
    QStringList names;
    for (const Tsegment &s : c.Segments)
        names.append(QuoteString(s.Name));
    F.append(Indent + names.join(u','));
    // x and y alternate on one line, two values per point: the points (1,5) and (2,6) become
    // 1,5,2,6.
    for (const Tsegment &s : c.Segments) {
        QStringList values;
        values.reserve(qsizetype(s.data.size()) * 2);
        for (const Tfpoint &p : s.data) {
            values.append(Num(p.x));
            values.append(Num(p.y));
        }
        F.append(Indent + values.join(u','));
    }
}

// Chart-level records; false for a keyword that is none of them.
bool ReadChartRecord(TFileParser &F, TXYchart &chart, int &version)
{
    // A reference to the parser's current keyword, not a copy, so it is valid only as long as no
    // branch reads another line.
    const QString &k = F.nm;
    if (k == "VER") {
        version = F.GetInt();
    } else if (k == "LINEWIDTH") {
        chart.LineWidth = F.GetInt();
    } else if (k == "UNITS") {
        chart.XUnits = F.GetString();
        chart.LeftUnits = F.GetString();
        chart.RightUnits = F.GetString();
    } else if (k == "DIVS") {
        chart.Xinterval = F.GetInt();
        chart.Yinterval = F.GetInt();
    } else if (k == "SCALES") {
        // Six values in the order WriteChartBody puts them: X, left Y, right Y, each minimum
        // before maximum.
        chart.SetXmin(F.GetFloat());
        chart.SetXmax(F.GetFloat());
        chart.SetLYmin(F.GetFloat());
        chart.SetLYmax(F.GetFloat());
        chart.SetRYmin(F.GetFloat());
        chart.SetRYmax(F.GetFloat());
    } else if (k == "SCALEFIXED") {
        const bool left = F.GetBool();
        chart.SetScaleFixed(LeftScale, left);
        chart.SetScaleFixed(RightScale, F.GetBool());
    } else if (k == "COM") {
        chart.Comments.append(F.GetString());
    } else if (k == "TITLE") {
        chart.SetTitle(F.GetString());
    } else if (k == "LTITLE") {
        chart.LeftTitle = F.GetString();
    } else if (k == "RTITLE") {
        chart.RightTitle = F.GetString();
    } else if (k == "XTITLE") {
        chart.XTitle = F.GetString();
    } else if (k == "GRID") {
        chart.GridType = F.GetInt();
    } else if (k == "XLOGSCALE") {
        chart.SetXLogScale(F.GetBool());
    } else if (k == "YLOGSCALE") {
        chart.SetYLogScale(F.GetBool());
    } else if (k == "GCOLOR") {
        chart.BackgroundColor = static_cast<TColor>(F.GetInt());
        chart.BorderColor = static_cast<TColor>(F.GetInt());
        chart.GraphColor = static_cast<TColor>(F.GetInt());
    } else if (k.contains("FONT")) {
        // Starts from the chart's present font, because ReadFontLine leaves the size or family
        // alone when the line gives height 0 or an empty name. The first letter of the keyword
        // picks the font, and both switches must agree on it; M, for the marker font, falls under
        // default.
        TChartFont font;
        switch (k[0].unicode()) {
        case u'A': font = chart.AnnotationFont(); break;
        case u'T': font = chart.TitleFont(); break;
        case u'X': font = chart.XTitleFont(); break;
        case u'Y': font = chart.YTitleFont(); break;
        default: font = chart.MarkerFont(); break;
        }
        ReadFontLine(F, font);
        switch (k[0].unicode()) {
        case u'A': chart.SetAnnotationFont(font); break;
        case u'T': chart.SetTitleFont(font); break;
        case u'X': chart.SetXTitleFont(font); break;
        case u'Y': chart.SetYTitleFont(font); break;
        default: chart.SetMarkerFont(font); break;
        }
    } else {
        struct Show {
            const char *key;
            TSoptions option;
            int alwaysBelow; // below this version the option is shown whatever the value
        };
        static const Show shows[] = {{"SHOWLEGEND", SOlegend, 0},     {"SHOWTITLE", SOtitle, 0},
                                     {"SHOWMARKERS", SOMarkers, 0},   {"SHOWCOLTRACES", SOcoltraces, 0},
                                     {"SHOWSEGNAMES", SOSegnames, 0}, {"SHOWRAXIS", SOraxis, 9},
                                     {"SHOWLAXIS", SOlaxis, 7}};
        for (const Show &s : shows) {
            if (k != QLatin1String(s.key))
                continue;
            // The value is read before the version is looked at, so the field is consumed either
            // way. SHOWRAXIS=0 in a version 8 file still shows the axis, as 8 is below 9; in a
            // version 9 file it hides it.
            const bool on = F.GetBool() || version < s.alwaysBelow;
            TShowoptions o = chart.ShowOptions();
            o.set(s.option, on);
            chart.SetShowOptions(o);
            return true;
        }
        return false;
    }
    return true;
}

// Reads the limit's header, then n lines of x,y,z up to the closing End. The count comes from the
// file, so the loop also stops at the end of the text.
void ReadLimitRecord(TFileParser &F, TXYchart &chart)
{
    auto limit = std::make_unique<TXYlimit>();
    limit->name = F.GetString().toStdString();
    limit->Gtype = F.GetInt();
    limit->enabled = F.GetBool();
    const int n = F.GetInt();
    limit->Hash = F.GetInt();
    // A stored 0 is replaced by 5, so a limit read here never has a Hash of 0.
    if (limit->Hash == 0)
        limit->Hash = 5;
    // The chart owns the limit after the move, which empties the unique_ptr; the plain pointer is
    // kept to add the points.
    TXYlimit *l = limit.get();
    chart.Limits.push_back(std::move(limit));
    for (int i = 0; i < n && !F.Eot; ++i) {
        F.GetLineX();
        const double x = F.GetFloat();
        const double y = F.GetFloat();
        const double z = F.GetFloat();
        l->Addpoint(x, y, z);
    }
    F.Expect("End");
}

// Reads position and line count, an optional FONT line, then the text lines themselves. The text
// joins the chart only once it is complete.
void ReadTextRecord(TFileParser &F, TXYchart &chart)
{
    auto t = std::make_unique<TArbtext>();
    t->Left = F.GetFloat();
    t->Top = F.GetFloat();
    const int n = F.GetInt();
    F.GetLine();
    if (F.nm == "FONT") {
        // ReadFontLine works on a TChartFont, so the text's font is wrapped in one and only the
        // QFont is taken back; the colour on the line is dropped.
        TChartFont font{t->Font, Qt::black, 0};
        ReadFontLine(F, font);
        t->Font = font.Font;
    } else {
        // No font line: what was read is already the first line of the text, so it is handed back
        // to be read again below.
        F.backup();
    }
    for (int i = 0; i < n && !F.checkend(); ++i)
        t->Text.append(F.GetLineAll());
    chart.AppendText(std::move(t));
}

// The fields after the curve's scale, and its data lines.
struct TCurveFields {
    int segments = 0;
    int points = 0;
};

// Reads the fields that ReadCurveRecord and ReadChartCurve have in common; the two differ in how
// they take the name and scale before it. The segment and point counts go back in f, since they
// decide how the caller reads the data lines.
void ReadCurveTail(TFileParser &F, TXYchart &chart, Tcurve &c, TCurveFields &f)
{
    c.Style = F.GetInt();
    // Clamped before the cast, so a number outside the known shapes cannot become an invalid
    // Tshape: -3 gives 0, and a number above Pline gives Pline.
    c.MarkerType = static_cast<Tshape>(std::clamp(F.GetInt(), 0, int(Pline)));
    c.Units = F.GetString();
    // Negative counts become 0, which means a plain curve for the segments and no data lines for
    // the points.
    f.segments = std::max(0, F.GetInt());
    f.points = std::max(0, F.GetInt());
    // Finds only limits already on the chart, which is why WriteChartBody writes the limits before
    // the curves.
    c.Limit = chart.FindLimit(F.GetString());
    c.Linewidth = std::max(1, F.GetInt());
    c.Enabled = !F.GetBool();
    c.Yunits = F.GetString();
    c.Info = F.GetString();
}

// One line per segment holding all its x,y pairs; each segment keeps as many
// points as its own line holds.
void ReadSegmentsByLine(TFileParser &F, Tcurve &c)
{
    for (Tsegment &s : c.Segments) {
        // When the lines run out early, the remaining segments stay without points.
        if (F.GetLineX().isEmpty())
            return;
        s.data.clear();
        // Each GetFloat takes its field off F.Line, so the loop ends when the line is used up:
        // 1,5,2,6 gives the two points (1,5) and (2,6).
        while (!F.Line.isEmpty()) {
            // x and y go through locals to fix the reading order; here and in the other readers,
            // two reads as arguments of one call could run in either order.
            const double x = F.GetFloat();
            const double y = F.GetFloat();
            s.data.push_back(Tfpoint{x, y});
        }
    }
}

// The text ended before a curve had all the points its record counts: the
// file was cut (a copy that stopped, a disk that filled), and a chart of
// fewer points would pass for the whole one.
[[noreturn]] void RaiseCutInside(const TFileParser &F, const Tcurve &c, int read, int points)
{
    RaiseReadError(F.ln, "The file ends inside the curve \"" + c.Legend + "\": " + QString::number(read) + " of its " +
                             QString::number(points) + " points are there.");
}

// One line per point: x, then one y per segment. Missing values read as 0,
// so the counts alone would decide how much is kept: their product is held
// to what a chart can hold.
void ReadSegmentsByPoint(TFileParser &F, Tcurve &c, int points)
{
    // Multiplied in 64 bits, as 65536 segments of 65536 points would overflow an int. The bound is
    // 16777216: 4096 segments of 4096 points just pass. The check comes before any point is
    // stored.
    if (qint64(points) * qint64(c.Segments.size()) > MaxCurvePoints)
        RaiseReadError(F.ln, QString::number(c.Segments.size()) + " segments of " + QString::number(points) +
                                 " points are more than a chart holds.");
    for (int i = 0; i < points; ++i) {
        if (F.GetLineX().isEmpty())
            RaiseCutInside(F, c, i, points);
        // The x is shared by all segments of the line: with two segments, 10,1,2 adds (10,1) to
        // the first and (10,2) to the second.
        const double x = F.GetFloat();
        for (Tsegment &s : c.Segments)
            s.data.push_back(Tfpoint{x, F.GetFloat()});
    }
}

// The names line holds one quoted name per segment: a count beyond the
// names there is a damaged record, not a request for that many segments.
void ReadSegmentNames(TFileParser &F, Tcurve &c, int segments)
{
    F.GetLineX();
    for (int i = 0; i < segments; ++i) {
        // Tested before each name is taken, so i is the number of names found: a count of 3 over a
        // line of two names fails with i at 2.
        if (TrimLine(F.Line).isEmpty())
            RaiseReadError(F.ln, "The curve has " + QString::number(segments) + " segments, but its names line holds " +
                                     QString::number(i) + " names.");
        c.Segments.push_back(Tsegment{F.GetString(), {}});
    }
}

// Reads one x,y line per point and raises an error if the text ends before the count is reached.
void ReadPlainPoints(TFileParser &F, Tcurve &c, int points)
{
    for (int i = 0; i < points; ++i) {
        if (F.GetLine().isEmpty())
            RaiseCutInside(F, c, i, points);
        // A LIMIT line between the record and its first point is skipped without counting as a
        // point: i drops to -1 and the loop's increment brings it back to 0.
        if (i == 0 && F.nm == "LIMIT") {
            --i;
            continue;
        }
        // GetLine has looked for a keyword, which the LIMIT test needs; the whole line is put back
        // so that both numbers are read from its start.
        F.Line = F.GetLastLine().trimmed();
        const double x = F.GetFloat();
        const double y = F.GetFloat();
        c.Points.Add(x, y);
    }
}

// Adds the curve to the chart first and then fills it in place. The suffix keeps a merged file's
// curve names apart from those on the chart. Scale 0 or below is the left axis, anything above it
// the right.
void ReadCurveRecord(TFileParser &F, TXYchart &chart, const QString &suffix, int version)
{
    const QString name = F.GetString() + suffix;
    const auto colour = static_cast<TColor>(F.GetInt());
    const int scale = std::max(0, F.GetInt());
    Tcurve *c = chart.Getcurve(chart.Addcurve(name, colour, scale == 0 ? LeftScale : RightScale));
    TCurveFields f;
    ReadCurveTail(F, chart, *c, f);
    if (f.segments == 0) {
        ReadPlainPoints(F, *c, f.points);
        return;
    }
    ReadSegmentNames(F, *c, f.segments);
    // From version 11 a line holds a whole segment; before that, a line holds one x with a y for
    // each segment. Reading one layout as the other would mix up x and y values.
    if (version >= 11)
        ReadSegmentsByLine(F, *c);
    else
        ReadSegmentsByPoint(F, *c, f.points);
}

// The curve number is the file's own, counted from its first curve. It is kept in FcurveNo until
// ReadChartBody turns it into the chart's curve, so the Curve set here is provisional.
void ReadMarkerRecord(TFileParser &F, TXYchart &chart)
{
    const int curve = F.GetInt();
    const int index = F.GetInt();
    const int segment = F.GetInt();
    auto *m = chart.AddMarker(curve, index, segment, false);
    m->FcurveNo = curve;
    m->xpos = F.GetFloat();
    m->ypos = F.GetFloat();
    m->IsDelta = F.GetBool();
    // The last field is used only for index -1, although WriteChartBody writes it for every
    // marker.
    if (index == -1)
        m->Freq = F.GetFloat();
}

// The readout type is read from version 9 on and the enabled flag from version 10 on; older
// records get 0 and true in their place.
void ReadVmarkerRecord(TFileParser &F, TXYchart &chart, int version)
{
    const double value = F.GetFloat();
    const double width = F.GetFloat();
    const auto colour = static_cast<TColor>(F.GetInt());
    const int readout = version >= 9 ? F.GetInt() : 0;
    const bool enabled = version >= 10 ? F.GetBool() : true;
    chart.AddVmarker(value, width, colour, readout, enabled);
}

} // namespace

// Gives a font size as a negative pixel height at 96 dots per inch: 10 points is 13.33 pixels,
// stored as -13. The result is never 0, which ReadFontLine takes to mean that no size is given.
int FontFileHeight(const QFont &font)
{
    if (font.pointSizeF() > 0)
        return -int(std::lround(font.pointSizeF() * 96.0 / 72.0));
    // Qt reports a point size of -1 for a font that was set in pixels; its pixel size is then used
    // directly.
    return -std::max(1, font.pixelSize());
}

// Reverses FontFileHeight, ignoring the sign: -13 gives 9.75, rounded to 10. Rounding to whole
// pixels shifts a size by at most 0.375 points, so whole point sizes survive a save and reload.
int FontPointsFromFileHeight(int height)
{
    const int pixels = height < 0 ? -height : height;
    return std::max(1, int(std::lround(pixels * 72.0 / 96.0)));
}

// The prefix letter tells the chart's fonts apart; an empty one gives the plain FONT line that
// ReadTextRecord expects after a TEXT record.
void WriteFontLine(const QString &Prefix, const TChartFont &font, QStringList &F)
{
    int style = 0;
    if (font.Font.bold())
        style |= fsBold;
    if (font.Font.italic())
        style |= fsItalic;
    if (font.Font.underline())
        style |= fsUnderline;
    if (font.Font.strikeOut())
        style |= fsStrikeOut;
    F.append(Indent + Prefix + "FONT=" + Col(ToTColor(font.Color)) + "," + Int(FontFileHeight(font.Font)) + "," +
             Int(style) + "," + QuoteString(font.Font.family()));
}

// Changes the font passed in, so what the caller put there serves as the default for a height of 0
// or an empty family name.
void ReadFontLine(TFileParser &F, TChartFont &font)
{
    font.Color = ToQColor(static_cast<TColor>(F.GetInt()));
    const int height = F.GetInt();
    const int style = F.GetInt();
    const QString name = F.GetString();
    if (height != 0)
        font.Font.setPointSize(FontPointsFromFileHeight(height));
    if (style & fsBold)
        font.Font.setBold(true);
    if (style & fsItalic)
        font.Font.setItalic(true);
    if (style & fsUnderline)
        font.Font.setUnderline(true);
    if (style & fsStrikeOut)
        font.Font.setStrikeOut(true);
    if (!name.isEmpty())
        font.Font.setFamily(name);
}

// Appends the chart's records to F, ending with EndChart. Chart-wide records must stay ahead of
// the curves, because ReadChartBody ignores them once the chart has a curve. NoVersion is for a
// caller that has written the version line itself, as SaveChartFile does.
void WriteChartBody(QStringList &F, TXYchart &chart, bool NoVersion)
{
    if (!NoVersion)
        F.append("'$VER " + Int(XYchartFileVersion));
    for (const QString &c : chart.Comments)
        F.append("COM=" + QuoteString(c));
    const std::pair<const char *, QString> titles[] = {{"TITLE=", chart.Title()},
                                                       {"LTITLE=", chart.LeftTitle},
                                                       {"RTITLE=", chart.RightTitle},
                                                       {"XTITLE=", chart.XTitle}};
    for (const auto &[key, text] : titles)
        if (!text.isEmpty())
            F.append(Indent + key + QuoteString(text));
    F.append(Indent + "UNITS=" + QuoteString(chart.XUnits) + "," + QuoteString(chart.LeftUnits) + "," +
             QuoteString(chart.RightUnits));
    F.append(Indent + "GRID=" + Int(chart.GridType));
    F.append(Indent + "LINEWIDTH=" + Int(chart.LineWidth));
    F.append(Indent + "SCALES=" + Num(chart.Xmin()) + "," + Num(chart.Xmax()) + "," + Num(chart.LYmin()) + "," +
             Num(chart.LYmax()) + "," + Num(chart.RYmin()) + "," + Num(chart.RYmax()));
    // The user's own Y limits stay through curves added after a reload; a
    // chart whose scales follow its curves writes nothing.
    if (chart.ScaleFixed(LeftScale) || chart.ScaleFixed(RightScale))
        F.append(Indent + "SCALEFIXED=" + Bool(chart.ScaleFixed(LeftScale)) + "," + Bool(chart.ScaleFixed(RightScale)));
    F.append(Indent + "DIVS=" + Int(chart.Xinterval) + "," + Int(chart.Yinterval));
    F.append(Indent + "GCOLOR=" + Col(chart.BackgroundColor) + "," + Col(chart.BorderColor) + "," +
             Col(chart.GraphColor));
    WriteFontLine("Y", chart.YTitleFont(), F);
    WriteFontLine("X", chart.XTitleFont(), F);
    WriteFontLine("T", chart.TitleFont(), F);
    WriteFontLine("A", chart.AnnotationFont(), F);
    WriteFontLine("M", chart.MarkerFont(), F);
    const TShowoptions o = chart.ShowOptions();
    const std::pair<const char *, TSoptions> shows[] = {
        {"SHOWLEGEND=", SOlegend}, {"SHOWTITLE=", SOtitle},       {"SHOWMARKERS=", SOMarkers},
        {"SHOWRAXIS=", SOraxis},   {"SHOWLAXIS=", SOlaxis},       {"SHOWCOLTRACES=", SOcoltraces},
        {"SHOWSEGNAMES=", SOSegnames}};
    for (const auto &[key, option] : shows)
        F.append(Indent + key + Bool(o.contains(option)));
    if (chart.XLogScale())
        F.append(Indent + "XLOGSCALE=1");
    if (chart.YLogScale())
        F.append(Indent + "YLOGSCALE=1");
    for (const auto &l : chart.Limits) {
        F.append(Indent + "Limit=" + QuoteString(QString::fromStdString(l->name)) + "," + Int(l->Gtype) + "," +
                 Bool(l->enabled) + "," + Int(qsizetype(l->values.size())) + "," + Int(l->Hash));
        for (const TXYZpoint &p : l->values)
            F.append("    " + Num(p.x) + "," + Num(p.y) + "," + Num(p.z));
        F.append(Indent + "End");
    }
    for (int i = 0; i < chart.TextCount(); ++i) {
        const TArbtext *t = chart.GetText(i);
        // The line count lets ReadTextRecord know where the text stops, as the lines are written
        // bare, without quotes or keyword. The font line that follows is not counted.
        F.append(Indent + "TEXT=" + Num(t->Left) + "," + Num(t->Top) + "," + Int(t->Text.size()));
        WriteFontLine(QString(), TChartFont{t->Font, Qt::black, 0}, F);
        F.append(t->Text);
    }
    for (int i = 0; i < chart.CurveCount(); ++i)
        WriteCurve(F, *chart.Getcurve(i));
    for (int i = 0; i < chart.MarkerCount(); ++i) {
        const auto *m = chart.GetMarker(i);
        // Markers refer to curves by position, which works because the curves were written above
        // in that same order.
        F.append(Indent + "MARKER=" + Int(chart.IndexOfCurve(m->Curve)) + "," + Int(m->Findex) + "," +
                 Int(m->Segment) + "," + Num(m->xpos) + "," + Num(m->ypos) + "," + (m->IsDelta ? "1" : "0") + "," +
                 Num(m->Freq));
    }
    for (int i = 0; i < chart.MarkerVcount(); ++i) {
        const TVmarker v = chart.GetVmarker(i);
        F.append(Indent + "VMARKER=" + Num(v.Value) + "," + Num(v.Width) + "," + Col(v.color) + "," +
                 Int(v.ReadoutType) + "," + Bool(v.EnableReadouts));
    }
    F.append("EndChart");
    chart.DataChanged = false;
}

void SaveChartFile(const QString &FileName, const QString &ProgramName, TXYchart &chart)
{
    if (FileName.isEmpty())
        return;
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    QStringList F;
    F.append("'$VER " + Int(XYchartFileVersion));
    F.append("! " + ProgramName);
    F.append("! Date: " + locale.toString(now.date(), QLocale::ShortFormat) +
             " Time: " + locale.toString(now.time(), QLocale::ShortFormat));
    WriteChartBody(F, chart, true);
    WriteTextLines(FileName, F);
}

// Reads records up to EndChart or the end of the text; text after EndChart is left for the caller,
// and unknown keywords are passed over. On an error the Loading flag is cleared and the exception
// goes on, but what was already added stays on the chart.
void ReadChartBody(TFileParser &F, TXYchart &chart, const QString &NameSuffix)
{
    chart.Loading = true;
    // Counts taken before reading, so that the file's curves and markers can be told from those
    // the chart already had.
    const int first = chart.CurveCount();
    const int markersBefore = chart.MarkerCount();
    int version = XYchartFileVersion;
    try {
        TCurveNamingBatch naming(chart);
        while (!F.GetLine().isEmpty()) {
            // A copy, because the record readers fetch further lines and so change F.nm.
            const QString k = F.nm;
            if (k == "ENDCHART")
                break;
            if (k.contains("$VER")) {
                version = F.GetInt();
                continue;
            }
            // On a merge the chart keeps its own titles, scales and fonts, since the file's are
            // not taken. Limits, texts, curves and markers are read either way.
            if (chart.CurveCount() == 0 && ReadChartRecord(F, chart, version))
                continue;
            if (k == "MARKER")
                ReadMarkerRecord(F, chart);
            else if (k == "VMARKER")
                ReadVmarkerRecord(F, chart, version);
            else if (k == "LIMIT")
                ReadLimitRecord(F, chart);
            else if (k == "TEXT")
                ReadTextRecord(F, chart);
            else if (k == "CURVE")
                ReadCurveRecord(F, chart, NameSuffix, version);
        }
    } catch (...) {
        chart.Loading = false;
        chart.DataChanged = false;
        throw;
    }
    const int fileCurves = chart.CurveCount() - first;
    for (int i = markersBefore; i < chart.MarkerCount(); ++i) {
        auto *m = chart.GetMarker(i);
        const int n = m->FcurveNo;
        // Shifts the file's curve number past the curves that were there before: with 3 curves
        // already on the chart, number 1 in the file is chart curve 4. A number outside the file's
        // curves ties the marker to chart curve 0.
        m->Curve = (n >= 0 && n < fileCurves) ? chart.Getcurve(first + n) : chart.Getcurve(0);
        m->FcurveNo = chart.IndexOfCurve(m->Curve);
    }
    chart.Loading = false;
    chart.DataChanged = false;
}

// Reads a single curve whose fields start at the parser's current position, and returns the curve
// held by the chart. It differs from ReadCurveRecord in that only scale 1 means the right axis, no
// suffix is added, and segments are read in the one-line-per-point layout whatever the version.
Tcurve *ReadChartCurve(TFileParser &F, TXYchart &chart)
{
    const QString name = F.GetString();
    const auto colour = static_cast<TColor>(F.GetInt());
    const int scale = F.GetInt();
    Tcurve *c = chart.Getcurve(chart.Addcurve(name, colour, scale == 1 ? RightScale : LeftScale));
    TCurveFields f;
    ReadCurveTail(F, chart, *c, f);
    if (f.segments == 0) {
        ReadPlainPoints(F, *c, f.points);
    } else {
        ReadSegmentNames(F, *c, f.segments);
        ReadSegmentsByPoint(F, *c, f.points);
    }
    return c;
}

// Reads the file onto the chart, or merges it; a refusal names the file.
static void ReadChartFile(const QString &FileName, TXYchart &chart, QString &LoadedName)
{
    TFileParser F(FileName);
    const int version = F.GetVersion();
    // Worked out before anything is read, as the file's own curves would make an empty chart look
    // like a merge.
    const QString suffix = chart.CurveCount() > 0 ? "_" + ExtractBaseName(FileName) : QString();
    if (version <= 4) {
        const QString read = chart.CurveCount() == 0 ? XYchartFile4::LoadFromFile(chart, FileName)
                                                     : XYchartFile4::MergeFile(chart, FileName);
        // An empty result leaves LoadedName as it was.
        if (!read.isEmpty())
            LoadedName = read;
        return;
    }
    // Any answer but OK returns before the chart or LoadedName has been changed.
    if (version > XYchartFileVersion &&
        UserPrompt().Ask(TPromptKind::Warning,
                         "The file was saved with a future version !\nContinue attempt to load?",
                         pbOk | pbCancel) != pbOk)
        return;
    ReadChartBody(F, chart, suffix);
    // Reached only when the whole body was read; an exception leaves the caller's name untouched.
    LoadedName = FileName;
}

void OpenChartFile(const QString &FileName, TXYchart &chart, QString &LoadedName)
{
    NameReadErrors(FileName, [&] { ReadChartFile(FileName, chart, LoadedName); });
}
