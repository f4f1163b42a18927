/*
 * Turns a Smith chart and the page state around it into lines of text and back. The writer puts
 * down header, settings, texts, curves, markers and page values in a fixed order, up to EndChart.
 * The reader goes by keyword: ReadSmithPageBlock passes each line to ReadSmithLine, which sets a
 * value or calls a helper, and a helper for a group reads on to the group's own end. Fields within
 * a line have no names, so both sides must keep the same order. Markers hold only a curve number
 * while reading and get their curves after the last line.
 */
#include "chartpages/SmithPageBlock.h"
#include "data/CNumber.h"

#include "charts/SmithChart.h"
#include "chartfiles/ChartFileText.h"
#include "data/FileParser.h"
#include "chartfiles/SmithChartRecords.h"

namespace {

QString Num(double x) { return FloatToStrC(x); }
QString Bool(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }
QString Pair(double a, double b) { return Num(a) + "," + Num(b); }
// Written as a signed 32-bit number, so a colour with the highest bit set comes out negative:
// 0x80000001 becomes -2147483647. The readers cast GetInt straight back to TColor.
QString Col(TColor c) { return QString::number(static_cast<std::int32_t>(c)); }
QString Spl(double a, double b, double c)
{
    return FixedOrExact(a, 5) + "," + FixedOrExact(b, 5) + "," + FixedOrExact(c, 5);
}

// A QFont carries no colour, so the caller passes it. pointSize() is -1 for a font sized in
// pixels; such a font is written as 8 points, as ChartFontOf would ignore a size that is not above
// 0.
TFont FileFont(const QFont &f, TColor colour)
{
    TFont t;
    t.Name = f.family();
    t.Color = colour;
    t.Size = f.pointSize() > 0 ? f.pointSize() : 8;
    t.Style = FontStyleBits(f);
    return t;
}

// Starts from the base font and lays the file's font over it: an empty name or a size of 0 keeps
// the base's family or size, while the style bits are applied in every case. The colour is dropped
// here, so a caller that needs it takes it from the TFont.
QFont ChartFontOf(const TFont &t, const QFont &base)
{
    QFont f = base;
    if (!t.Name.isEmpty())
        f.setFamily(t.Name);
    if (t.Size > 0)
        f.setPointSize(t.Size);
    SetFontStyleBits(f, t.Style);
    return f;
}

// The points' lines, "f,re,im" after the indent, each made in one reused
// buffer: a page holds millions of them.
void AppendPointLines(QStringList &F, const char *indent, const TvectorpointArray &points)
{
    std::string line;
    for (const Tvectorpoint &p : points) {
        line = indent;
        AppendFloatC(line, p.Frequency);
        line += ',';
        AppendFloatC(line, p.Data.r);
        line += ',';
        AppendFloatC(line, p.Data.i);
        F.append(QString::fromLatin1(line.data(), qsizetype(line.size())));
    }
}

// Writes the curve from its "Curve=" line to "EndCurve". The numbers after Segment=, Data= and
// Points= say how many bare number lines follow. Those lines carry no keyword, so each count must
// match the lines written under it.
void WriteCurve(QStringList &F, const TVectCurve &c)
{
    F.append("  Curve=" + QuoteString(c.Legend) + "," + QuoteString(c.Units) + "," + Col(c.Color) + "," +
             Bool(c.Enabled) + "," + QString::number(int(c.Style)) + "," + QString::number(int(c.MarkerType)) + "," +
             Bool(c.IsCircle));
    F.append("   Scale=" + QString::number(int(c.Scale)));
    F.append("   LineWidth=" + QString::number(c.Linewidth));
    if (!c.Info.isEmpty())
        F.append("   Info=" + QuoteString(c.Info));
    for (const TVsegment &s : c.FSegments) {
        F.append("   Segment=" + QuoteString(s.Name) + "," + QString::number(s.Values.size()));
        AppendPointLines(F, "     ", s.Values);
    }
    if (const TThinPlateSpline *s = c.Spline.get()) {
        // The smallest of the stated quantity and the three array sizes, so the loop below stays
        // inside each array. With a quantity of 12 but only 10 values in m_afA, "Data=10" and ten
        // lines are written.
        const int q = std::min({s->m_iQuantity, int(s->m_afX.size()), int(s->m_afY.size()), int(s->m_afA.size())});
        F.append("  Spline=");
        F.append("    FX=" + Spl(s->m_fXMin, s->m_fXMax, s->m_fXInvRange));
        F.append("    FY=" + Spl(s->m_fYMin, s->m_fYMax, s->m_fYInvRange));
        F.append("    FB=" + Spl(s->m_afB[0], s->m_afB[1], s->m_afB[2]));
        F.append("    Data=" + QString::number(q));
        for (int k = 0; k < q; ++k)
            F.append("      " + Spl(s->m_afX[std::size_t(k)], s->m_afY[std::size_t(k)], s->m_afA[std::size_t(k)]));
    }
    if (!c.points.empty()) {
        F.append("  Points=" + QString::number(c.points.size()));
        AppendPointLines(F, "    ", c.points);
    }
    F.append("  EndCurve");
}

// The first three fields of the "Curve=" line are needed to create the curve; the rest is filled
// in afterwards, until ENDCURVE or until GetLine returns nothing. Keywords are compared in
// capitals although WriteCurve writes them mixed, as in "EndCurve". One with no branch is passed
// over, so additional lines do not stop the read.
void ReadCurve(TFileParser &F, TSmithChart &chart)
{
    const QString legend = F.GetString();
    const QString units = F.GetString();
    const auto colour = static_cast<TColor>(F.GetInt());
    TVectCurve &c = *chart.GetCurve(chart.Addcurve(legend, units, colour));
    c.Enabled = F.GetBool();
    c.Style = F.GetInt() == 1 ? csPoints : csLines;
    // Clamped before the cast, so the enum holds a value from 0 to Pline: -3 becomes 0, and a
    // number past Pline becomes Pline.
    c.MarkerType = static_cast<Tshape>(std::clamp(F.GetInt(), 0, int(Pline)));
    while (!F.GetLine().isEmpty()) {
        const QString k = F.nm;
        if (k == "ENDCURVE")
            return;
        if (k == "INFO") {
            c.Info = F.GetString();
        } else if (k == "LINEWIDTH") {
            c.Linewidth = F.GetInt();
        } else if (k == "SCALE") {
            c.Scale = F.GetInt() == 1 ? RightScale : LeftScale;
        } else if (k == "SEGMENT") {
            const int seg = c.AddSegment(F.GetString());
            TvectorpointArray values;
            ReadPointLines(F, F.GetInt(), values);
            for (const Tvectorpoint &p : values)
                c.AddSegmentPoint(seg, p);
        } else if (k == "SPLINE") {
            c.Spline = ReadSpline(F);
        } else if (k == "POINTS") {
            ReadPointLines(F, F.GetInt(), c.points);
        }
    }
}

// Separate statements keep the file's order. "LogMagScale=-40,0,-60,10" gives Smin -40, Smax 0,
// Rmin -60 and Rmax 10.
void ReadScale(TFileParser &F, TSmithChart &chart, Tcharttype t)
{
    Tscaleval &s = chart.Scales[std::size_t(t)];
    s.Smin = F.GetFloat();
    s.Smax = F.GetFloat();
    s.Rmin = F.GetFloat();
    s.Rmax = F.GetFloat();
}

// Reads one "MarkerEx=" group up to ENDMARKER. The marker is added at once with -1 for its three
// numbers, and each line then fills in one or two fields; what the group leaves out stays as
// AddMarker set it.
void ReadMarkerGroup(TFileParser &F, TSmithChart &chart)
{
    const int curve = F.GetInt();
    auto *m = chart.AddMarker(-1, -1, -1, false);
    // Only the number is kept here. ReadSmithPageBlock turns it into the Curve pointer after the
    // last line, so a marker may stand before its curve in the block.
    m->FcurveNo = curve;
    while (!F.GetLine().isEmpty()) {
        const QString k = F.nm;
        if (k == "ENDMARKER")
            return;
        if (k == "INDEX") {
            m->Findex = F.GetInt();
        } else if (k == "SEGMENT") {
            m->Segment = F.GetInt();
        } else if (k == "FREQ") {
            m->Freq = F.GetFloat();
        } else if (k == "POS") {
            m->xpos = F.GetFloat();
            m->ypos = F.GetFloat();
        } else if (k == "LPOS") {
            m->lxpos = F.GetFloat();
            m->lypos = F.GetFloat();
        } else if (k == "ISDELTA") {
            m->IsDelta = F.GetBool();
        } else if (k == "CHARTTYPE") {
            m->charttype = Tcharttype(std::clamp(F.GetInt(), 0, int(ct_phase)));
        } else if (k == "SHOWCRV") {
            m->ShowCurve = F.GetBool();
        } else if (k == "SHOWSEG") {
            m->ShowSeg = F.GetBool();
        }
    }
}

// The one-line form "Marker=", all fields in a fixed order; WriteSmithPageBlock writes the
// MarkerEx group instead. It has no segment, frequency or show flags, so these stay as AddMarker
// set them. Its curve number is resolved at the same late point.
void ReadOldMarker(TFileParser &F, TSmithChart &chart)
{
    const int curve = F.GetInt();
    auto *m = chart.AddMarker(-1, -1, -1, false);
    m->FcurveNo = curve;
    m->Findex = F.GetInt();
    m->xpos = F.GetFloat();
    m->ypos = F.GetFloat();
    m->lxpos = F.GetFloat();
    m->lypos = F.GetFloat();
    m->IsDelta = F.GetBool();
    m->charttype = Tcharttype(std::clamp(F.GetInt(), 0, int(ct_phase)));
}

// Unlike a point marker, a vertical one is gathered in a local and added whole at the end, so the
// loop leaves with break and not return. A missing line leaves TVmarker's own default in place.
void ReadVmarkerGroup(TFileParser &F, TSmithChart &chart)
{
    TVmarker v;
    v.Value = F.GetFloat();
    while (!F.GetLine().isEmpty()) {
        const QString k = F.nm;
        if (k == "ENDMARKER")
            break;
        if (k == "WIDTH")
            v.Width = F.GetFloat();
        else if (k == "COLOR")
            v.color = static_cast<TColor>(F.GetInt());
        else if (k == "READOUT")
            v.ReadoutType = F.GetInt();
    }
    chart.AddVmarker(v.Value, v.Width, v.color, v.ReadoutType);
}

// The "Text=" line gives the position and the number of text lines; an optional font line and the
// text itself follow. Text lines are taken raw and by count, so one that reads "EndChart" is still
// text.
void ReadText(TFileParser &F, TSmithChart &chart)
{
    auto t = std::make_unique<TArbtext>();
    t->Left = F.GetFloat();
    t->Top = F.GetFloat();
    t->Left1 = F.GetFloat();
    t->Top1 = F.GetFloat();
    const int n = F.GetInt();
    // The writer puts the annotation font ahead of the texts, so in its blocks this is already the
    // font read from the file.
    t->Font = chart.AnnotationFont();
    F.GetLine();
    if (F.nm.contains("FONT")) {
        TFont font;
        F.GetFont(font);
        t->Font = ChartFontOf(font, t->Font);
    } else {
        // The line looked at was the first text line, so it is given back for the loop below.
        F.backup();
    }
    // Stops at the end of the input too: a count larger than the lines left gives a shorter text.
    for (int i = 0; i < n && !F.checkend(); ++i)
        t->Text.append(F.GetLineAll());
    chart.AppendText(std::move(t));
}

// The keyword's first letter, the one WriteSmithPageBlock passes to FontToStr, picks the font to
// set. The chart's present font is the base, so a missing name or size keeps what it has; the
// colour goes to a field of its own. A font line with another letter is read and dropped. The
// caller has found FONT in the keyword, so the first character exists.
void ReadFont(TFileParser &F, TSmithChart &chart)
{
    TFont font;
    F.GetFont(font);
    switch (F.nm[0].unicode()) {
    case u'A':
        chart.SetAnnotationFont(ChartFontOf(font, chart.AnnotationFont()));
        chart.AnnotationFontColor = font.Color;
        break;
    case u'M':
        chart.SetMarkerFont(ChartFontOf(font, chart.MarkerFont()));
        chart.MarkerFontColor = font.Color;
        break;
    case u'T':
        chart.SetTitleFont(ChartFontOf(font, chart.TitleFont()));
        chart.TitleFontColor = font.Color;
        break;
    case u'X':
        chart.SetXTitleFont(ChartFontOf(font, chart.XTitleFont()));
        chart.XTitleFontColor = font.Color;
        break;
    case u'Y':
        chart.SetYTitleFont(ChartFontOf(font, chart.YTitleFont()));
        chart.YTitleFontColor = font.Color;
        break;
    default: break;
    }
}

// One line of the block; false at "EndChart".
bool ReadSmithLine(TFileParser &F, TSmithChart &chart, TSmithPageState &page)
{
    const QString k = F.nm;
    static const std::pair<const char *, Tcharttype> scales[] = {{"LOGMAGSCALE", Logmag},
                                                                 {"LINMAGSCALE", LinMag},
                                                                 {"PHASESCALE", ct_phase},
                                                                 {"GRIDRSCALE", GridR},
                                                                 {"GRIDXSCALE", GridX}};
    for (const auto &[key, type] : scales)
        if (k == QLatin1String(key)) {
            ReadScale(F, chart, type);
            return true;
        }
    if (k == "ENDCHART")
        return false;
    if (k == "VIEW") {
        // Every view comes back, the Gate view (9) too.
        page.View = std::clamp(F.GetInt(), 0, 9);
    } else if (k == "GATEVMARKER" || k == "GATEMARKER") {
        const QString which = F.GetString();
        if (which != u"I" && which != u"G")
            RaiseReadError(F.ln, "A Gate view's marker names its chart \"I\" (impulse) or \"G\" (gated), not \"" +
                                     which + "\".");
        TChartMarks &marks = which == u"I" ? page.Gate.Impulse : page.Gate.Gated;
        page.Gate.Kept = true;
        if (k == "GATEVMARKER") {
            TVmarker v;
            v.Value = F.GetFloat();
            v.Width = F.GetFloat();
            v.color = static_cast<TColor>(F.GetInt());
            v.ReadoutType = F.GetInt();
            marks.Vertical.push_back(v);
        } else {
            TPointMark m;
            m.Curve = F.GetInt();
            m.Index = F.GetInt();
            m.Freq = F.GetFloat();
            m.X = F.GetFloat();
            m.Y = F.GetFloat();
            m.Delta = F.GetBool();
            m.ShowCurve = F.GetBool();
            marks.Points.push_back(m);
        }
    } else if (k == "FITTED") {
        // Set by the line itself, even by an empty "Fitted=", which means that no view is fitted
        // yet. The list is cleared and then filled from the numbers: "0,3,12" marks views 0 and 3,
        // and 12 is passed over because the array has 10 places.
        page.FittedRead = true;
        page.Fitted.fill(false);
        for (QString v; !(v = F.GetString()).isEmpty();) {
            bool ok = false;
            const int view = v.toInt(&ok);
            if (ok && view >= 0 && view < int(page.Fitted.size()))
                page.Fitted[std::size_t(view)] = true;
        }
    } else if (k == "GATESPLIT") {
        const double split = F.GetFloat();
        // A share of 0 or 1 would leave one of the two charts no height; such a value is ignored
        // and the present split stays.
        if (split > 0 && split < 1)
            page.GateSplit = split;
    } else if (k == "NOISE") {
        TnoiseData row;
        row.Freq = F.GetFloat();
        row.Fmin = F.GetFloat();
        row.Rn = F.GetFloat();
        row.Gopt.r = F.GetFloat();
        row.Gopt.i = F.GetFloat();
        page.Noise.push_back(row);
    } else if (k == "UNITS") {
        chart.XUnits = F.GetString();
    } else if (k == "GRIDTYPE") {
        chart.GridType = F.GetInt();
    } else if (k == "LINEWIDTH") {
        // The chart's own width. A curve's LineWidth line has the same keyword but does not get
        // here, as ReadCurve takes the lines up to ENDCURVE itself.
        chart.LineWidth = F.GetInt();
    } else if (k == "LEFTSCALE") {
        chart.SetLYmin(F.GetFloat());
        chart.SetLYmax(F.GetFloat());
    } else if (k == "RIGHTSCALE") {
        chart.SetRYmin(F.GetFloat());
        chart.SetRYmax(F.GetFloat());
    } else if (k == "XSCALE") {
        chart.SetXmin(F.GetFloat());
        chart.SetXmax(F.GetFloat());
    } else if (k == "Z0") {
        chart.Impedance = F.GetFloat();
    } else if (k == "GCOLOR") {
        chart.BackgroundColor = static_cast<TColor>(F.GetInt());
        chart.BorderColor = static_cast<TColor>(F.GetInt());
        chart.GraphColor = static_cast<TColor>(F.GetInt());
    } else if (k == "DIGITS") {
        chart.Digits = F.GetInt();
        chart.markerDigits = F.GetInt();
    } else if (k == "SHOWLAXIS") {
        chart.SetShowLeftAxis(F.GetBool());
    } else if (k == "SHOWRAXIS") {
        chart.SetShowRightAxis(F.GetBool());
    } else if (k == "ISLOADPULL") {
        page.IsLoadPull = F.GetBool();
    } else if (k == "BWMARKERS") {
        chart.SetBWmarkers(F.GetBool());
    } else if (k == "SHOWSEGNAMES") {
        chart.ShowSegNames = F.GetBool();
    } else if (k == "SHOWLEGEND") {
        chart.ShowLegend = F.GetBool();
    } else if (k == "SHOWTITLE") {
        chart.ShowTitle = F.GetBool();
    } else if (k == "SHOWFREQS") {
        chart.ShowFreqs = F.GetBool();
    } else if (k == "SHOWMARKERS") {
        chart.SetShowmarkers(F.GetBool());
    } else if (k == "COLTRACES") {
        chart.SetColouredTraces(F.GetBool());
    } else if (k == "NORMMARKERS") {
        chart.SetNormalisedMarkers(F.GetBool());
    } else if (k == "POLARSCALE") {
        const double scale = F.GetFloat();
        if (scale >= 1 && scale <= 1000)
            chart.SetPolarscale(scale);
    } else if (k == "DIVS") {
        chart.Xinterval = F.GetInt();
        chart.Yinterval = F.GetInt();
    } else if (k.contains("FONT")) {
        ReadFont(F, chart);
    } else if (k == "TITLE") {
        chart.SetTitle(F.GetString());
    } else if (k == "LTITLE") {
        chart.SetLeftTitle(F.GetString());
    } else if (k == "RTITLE") {
        chart.SetRightTitle(F.GetString());
    } else if (k == "XTITLE") {
        chart.SetXTitle(F.GetString());
    } else if (k == "LUNITS") {
        chart.LeftUnits = F.GetString();
    } else if (k == "RUNITS") {
        chart.RightUnits = F.GetString();
    } else if (k == "VMARKER") {
        // Read into locals first because C++ does not fix the order in which a call's arguments
        // are evaluated. With several reads inside the call, value and width could change places;
        // one read there, the last, is harmless.
        const double value = F.GetFloat();
        const double width = F.GetFloat();
        const auto colour = static_cast<TColor>(F.GetInt());
        chart.AddVmarker(value, width, colour, F.GetInt());
    } else if (k == "VMARKEREX") {
        ReadVmarkerGroup(F, chart);
    } else if (k == "MARKER") {
        ReadOldMarker(F, chart);
    } else if (k == "MARKEREX") {
        ReadMarkerGroup(F, chart);
    } else if (k == "TEXT") {
        ReadText(F, chart);
    } else if (k == "CURVE") {
        ReadCurve(F, chart);
    }
    return true;
}

} // namespace

void WriteSmithPageBlock(QStringList &F, const QString &Caption, const TPageWindow &window, const QString &Filename,
                         TSmithChart &chart, const TSmithPageState &page)
{
    WriteChartBlockHeader(F, Caption, 0, window, Filename);
    // These must come directly after the header: the reader collects "!" lines only up to the
    // first line of another kind.
    for (const QString &c : chart.Comments)
        F.append("!" + c);
    F.append("  UNITS=" + chart.XUnits);
    F.append("  GRIDTYPE=" + QString::number(chart.GridType));
    F.append("  LINEWIDTH=" + QString::number(chart.LineWidth));
    F.append("  LEFTSCALE=" + Pair(chart.LYmin(), chart.LYmax()));
    F.append("  RIGHTSCALE=" + Pair(chart.RYmin(), chart.RYmax()));
    F.append("  Z0=" + Num(chart.Impedance));
    F.append("  XSCALE=" + Pair(chart.Xmin(), chart.Xmax()));
    F.append("  GCOLOR=" + Col(chart.BackgroundColor) + "," + Col(chart.BorderColor) + "," + Col(chart.GraphColor));
    F.append("  DIGITS=" + QString::number(chart.Digits) + "," + QString::number(chart.markerDigits));
    F.append("  ShowLaxis=" + Bool(chart.ShowLeftAxis()));
    F.append("  ShowRaxis=" + Bool(chart.ShowRightAxis()));
    F.append("  IsLoadPull=" + Bool(page.IsLoadPull));
    F.append("  Divs=" + QString::number(chart.Xinterval) + "," + QString::number(chart.Yinterval));
    F.append(FontToStr("  Y", FileFont(chart.YTitleFont(), chart.YTitleFontColor)));
    F.append(FontToStr("  X", FileFont(chart.XTitleFont(), chart.XTitleFontColor)));
    F.append(FontToStr("  T", FileFont(chart.TitleFont(), chart.TitleFontColor)));
    F.append(FontToStr("  A", FileFont(chart.AnnotationFont(), chart.AnnotationFontColor)));
    F.append(FontToStr("  M", FileFont(chart.MarkerFont(), chart.MarkerFontColor)));
    const std::pair<const char *, QString> texts[] = {
        {"  TITLE=", chart.Title()},  {"  Ltitle=", chart.LeftTitle()}, {"  Rtitle=", chart.RightTitle()},
        {"  Xtitle=", chart.XTitle()}, {"  Lunits=", chart.LeftUnits},  {"  Runits=", chart.RightUnits},
        {"  Xunits=", chart.XUnits}};
    for (const auto &[key, text] : texts)
        if (!text.isEmpty())
            F.append(key + QuoteString(text));
    F.append("  BWmarkers=" + Bool(chart.BWmarkers()));
    // What the page shows, as the user or the tool that made it left it (a
    // load-pull page labels its contours whatever the default says).
    F.append("  ShowSegNames=" + Bool(chart.ShowSegNames));
    F.append("  ShowLegend=" + Bool(chart.ShowLegend));
    F.append("  ShowTitle=" + Bool(chart.ShowTitle));
    F.append("  ShowFreqs=" + Bool(chart.ShowFreqs));
    F.append("  ShowMarkers=" + Bool(chart.Showmarkers()));
    F.append("  ColTraces=" + Bool(chart.ColouredTraces()));
    // The chart settings' marker readout and polar scale, when not as a new chart has them.
    if (!chart.NormalisedMarkers())
        F.append("  NormMarkers=" + Bool(false));
    if (chart.Polarscale() != 1)
        F.append("  PolarScale=" + Num(chart.Polarscale()));
    const std::pair<const char *, Tcharttype> scales[] = {{"  LogMagScale=", Logmag},
                                                          {"  LinMagScale=", LinMag},
                                                          {"  PhaseScale=", ct_phase},
                                                          {"  GridRScale=", GridR},
                                                          {"  GridXScale=", GridX}};
    for (const auto &[key, type] : scales) {
        const Tscaleval &s = chart.Scales[std::size_t(type)];
        F.append(key + Num(s.Smin) + "," + Num(s.Smax) + "," + Num(s.Rmin) + "," + Num(s.Rmax));
    }
    for (int i = 0; i < chart.TextCount(); ++i) {
        const TArbtext *t = chart.GetText(i);
        // The last field counts text lines, not characters, and leaves the font line out: a
        // two-line text is written as this line ending in 2, one font line and then the two lines.
        F.append("  Text=" + Num(t->Left) + "," + Num(t->Top) + "," + Num(t->Left1) + "," + Num(t->Top1) + "," +
                 QString::number(t->Text.size()));
        F.append(FontToStr(QString(), FileFont(t->Font, chart.AnnotationFontColor)));
        F.append(t->Text);
    }
    // The order here gives the curves the numbers by which the markers below name them. Read into
    // an empty chart, the first curve written is number 0 again.
    for (int i = 0; i < chart.CurveCount(); ++i)
        WriteCurve(F, *chart.GetCurve(i));
    for (int i = 0; i < chart.MarkerCount(); ++i) {
        const auto *m = chart.GetMarker(i);
        F.append("MarkerEx=" + QString::number(chart.IndexOfCurve(m->Curve)));
        F.append("  Index=" + QString::number(m->Findex));
        F.append("  Segment=" + QString::number(m->Segment));
        F.append("  Freq=" + Num(m->Freq));
        F.append("  Pos=" + Pair(m->xpos, m->ypos));
        F.append("  Lpos=" + Pair(m->lxpos, m->lypos));
        F.append("  Isdelta=" + Bool(m->IsDelta));
        F.append("  ChartType=" + QString::number(int(m->charttype)));
        F.append("  ShowCrv=" + Bool(m->ShowCurve));
        F.append("  ShowSeg=" + Bool(m->ShowSeg));
        F.append("EndMarker");
    }
    for (int i = 0; i < chart.MarkerVcount(); ++i) {
        const TVmarker v = chart.GetVmarker(i);
        F.append("VMarkerEx=" + Num(v.Value));
        F.append("  width=" + Num(v.Width));
        F.append("  Color=" + Col(v.color));
        F.append("  Readout=" + QString::number(v.ReadoutType));
        F.append("EndMarker");
    }
    for (const TnoiseData &n : page.Noise)
        F.append("  Noise=" + Num(n.Freq) + "," + Num(n.Fmin) + "," + Num(n.Rn) + "," + Pair(n.Gopt.r, n.Gopt.i));
    F.append("  View=" + QString::number(page.View));
    QStringList fitted;
    for (std::size_t v = 0; v < page.Fitted.size(); ++v)
        if (page.Fitted[v])
            fitted << QString::number(v);
    // Written even with no number in it, because the reader tells by the line's presence that the
    // block knows about fitted views. Views 0 and 3 give "Fitted=0,3".
    F.append("  Fitted=" + fitted.join(u','));
    if (page.GateSplit != 0.5)
        F.append("  GateSplit=" + Num(page.GateSplit));
    // The two letters are the ones ReadSmithLine accepts. Each marker line carries its chart's
    // letter, so it can be read without regard to the lines around it.
    const std::pair<const char *, const TChartMarks *> gateCharts[] = {{"I", &page.Gate.Impulse},
                                                                       {"G", &page.Gate.Gated}};
    for (const auto &[which, marks] : gateCharts) {
        for (const TVmarker &v : marks->Vertical)
            F.append(QStringLiteral("  GateVmarker=") + QLatin1String(which) + "," + Num(v.Value) + "," +
                     Num(v.Width) + "," + Col(v.color) + "," + QString::number(v.ReadoutType));
        for (const TPointMark &m : marks->Points)
            F.append(QStringLiteral("  GateMarker=") + QLatin1String(which) + "," + QString::number(m.Curve) + "," +
                     QString::number(m.Index) + "," + Num(m.Freq) + "," + Pair(m.X, m.Y) + "," + Bool(m.Delta) +
                     "," + Bool(m.ShowCurve));
    }
    F.append("EndChart");
}

// Reads the header and the comments, then line after line until ReadSmithLine returns false or the
// input ends. Titles and units are cleared beforehand, and the new markers are tied to their
// curves afterwards, in one pass.
void ReadSmithPageBlock(TFileParser &F, TPageWindow &window, QString &Filename, bool &LoadedFromDisk,
                        TSmithChart &chart, TSmithPageState &page)
{
    ReadChartBlockHeader(F, window, Filename, LoadedFromDisk);
    // The chart's comments stand as "!" lines right after the header; the
    // keyword reader would skip them as comments of the file.
    while (F.ln < F.size() && F.at(F.ln).trimmed().startsWith(u'!'))
        chart.Comments.append(F.at(F.ln++).trimmed().mid(1));
    // The block names the chart's titles and units only where they are not
    // empty: one it leaves out was empty, whatever the new page's first
    // view put there ("dB" under a Lin Mag view saved without units).
    chart.SetTitle(QString());
    chart.SetLeftTitle(QString());
    chart.SetRightTitle(QString());
    chart.SetXTitle(QString());
    chart.LeftUnits.clear();
    chart.RightUnits.clear();
    chart.XUnits.clear();
    // Stays set over all the lines and until the markers have their curves again. Both ways out,
    // the normal one and the catch below, must clear it.
    chart.Loading = true;
    const int markersBefore = chart.MarkerCount();
    try {
        while (!F.GetLine().isEmpty())
            if (!ReadSmithLine(F, chart, page))
                break;
    } catch (...) {
        chart.Loading = false;
        chart.DataChanged = false;
        throw;
    }
    // All curves of the block are there now, so the stored numbers can be looked up. Starting at
    // markersBefore leaves markers the chart already had with the curves they had.
    for (int i = markersBefore; i < chart.MarkerCount(); ++i) {
        auto *m = chart.GetMarker(i);
        m->Curve = chart.GetCurve(m->FcurveNo);
    }
    // Comes after the loop above, so the markers it works from already have their curves.
    chart.RestoreStabMarkers(markersBefore);
    chart.Loading = false;
    chart.DataChanged = false;
    // Reached after EndChart and also when the lines ran out before it. The flags are cleared
    // first, so they are right even if this call throws.
    F.Want("EndChart");
}
