/*
 * Turns a Smith chart and its page settings into lines of keyed text, and turns such text back
 * into a chart. Saving builds the complete list of lines in memory before handing it to the file
 * writer. Loading goes the other way in two stages: the text is first parsed into a
 * TSmithChartContent record, and only a completed record is then applied to the live chart. Curves
 * go in ahead of markers in both directions, because a marker names its curve by position.
 */
#include "chartfiles/SmithChartFile.h"
#include "data/CNumber.h"

#include "charts/ChartText.h"
#include "charts/SmithChart.h"
#include "chartfiles/ChartFileText.h"
#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "chartfiles/SmithChartRecords.h"
#include "data/TextFile.h"
#include "numeric/Errors.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QTime>

namespace {

QString Num(double x) { return FloatToStrC(x); }

// Colours go to the files as signed numbers (system colours negative).
QString Col(TColor c) { return QString::number(std::int32_t(c)); }

// True is written as -1. The load-pull flag does not go through here: it is written as 1 when set
// and left out otherwise.
QString Bool(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }

QString Pair(double a, double b) { return Num(a) + "," + Num(b); }

QString PointText(const Tvectorpoint &p) { return Num(p.Frequency) + "," + Num(p.Data.r) + "," + Num(p.Data.i); }

// QFont reports a point size of -1 when it was set in pixels, so the size is then worked out from
// the pixel height.
int PointsOf(const QFont &f)
{
    if (f.pointSize() > 0)
        return f.pointSize();
    return FontPointsFromHeight(f.pixelSize());
}

// A QFont carries no colour, so the caller passes the one the chart keeps beside it.
TFont FileFont(const QFont &f, TColor colour)
{
    TFont t;
    t.Name = f.family();
    t.Color = colour;
    t.Size = PointsOf(f);
    t.Style = FontStyleBits(f);
    return t;
}

QString ScaleLine(const QString &key, const Tscaleval &v)
{
    return key + "=" + Num(v.Smin) + "," + Num(v.Smax) + "," + Num(v.Rmin) + "," + Num(v.Rmax);
}

// Spline coefficients keep five decimals where those hold the value, and
// more digits where they would not.
QString SplineNum(double x) { return FixedOrExact(x, 5); }

// Lists are preceded by their length, so a reader knows how many lines to take. Info and the
// spline block appear only when the curve has them.
void WriteCurve(QStringList &F, const TVectCurve &c)
{
    // The two quoted strings and the colour are joined with no comma added here, unlike the
    // Segment line below, which adds one.
    F << "Curve=" + QuoteString(c.Legend) + QuoteString(c.Units) + Col(c.Color);
    F << "  Enabled=" + Bool(c.Enabled);
    F << "  Style=" + QString::number(int(c.Style));
    F << "  LineWidth=" + QString::number(c.Linewidth);
    F << "  MarkerType=" + QString::number(int(c.MarkerType));
    F << "  IsCircle=" + Bool(c.IsCircle);
    F << "  Scale=" + QString::number(int(c.Scale));
    if (!c.Info.isEmpty())
        F << "  Info=" + QuoteString(c.Info);
    for (const TVsegment &s : c.FSegments) {
        F << "  Segment=" + QuoteString(s.Name) + "," + QString::number(s.Values.size());
        for (const Tvectorpoint &p : s.Values)
            F << "     " + PointText(p);
    }
    if (const TThinPlateSpline *s = c.Spline.get()) {
        const auto three = [](double a, double b, double d) {
            return SplineNum(a) + "," + SplineNum(b) + "," + SplineNum(d);
        };
        F << "  Spline=";
        F << "    FX=" + three(s->m_fXMin, s->m_fXMax, s->m_fXInvRange);
        F << "    FY=" + three(s->m_fYMin, s->m_fYMax, s->m_fYInvRange);
        F << "    FB=" + three(s->m_afB[0], s->m_afB[1], s->m_afB[2]);
        // The smallest of the stated quantity and the three array lengths is used, so the loop
        // cannot index past the end of any of them. A quantity of 10 with arrays of 10, 10 and 8
        // writes Data=8 and eight rows; a negative quantity writes Data=0 and none.
        const int n = std::min({s->m_iQuantity, int(s->m_afX.size()), int(s->m_afY.size()), int(s->m_afA.size())});
        F << "    Data=" + QString::number(std::max(n, 0));
        for (std::size_t k = 0; k < std::size_t(std::max(n, 0)); ++k)
            F << "      " + three(s->m_afX[k], s->m_afY[k], s->m_afA[k]);
    }
    F << "  Points=" + QString::number(c.points.size());
    for (const Tvectorpoint &p : c.points)
        F << "    " + PointText(p);
    F << "  EndCurve";
}

// View and the load-pull flag come from the page, the rest from the chart.
QStringList ChartLines(const TSmithChart &ch, const TSmithChartPage &page)
{
    QStringList F;
    F << "'$VER 9";
    const QString notice = SmithChartFileNotice();
    // Once the notice is among the chart's own comments it goes out with them as a Rem line, so
    // the heading and date are not written again.
    if (!ch.Comments.contains(notice)) {
        const QLocale loc;
        F << "! " + notice;
        F << "! Date: " + loc.toString(QDate::currentDate(), QLocale::ShortFormat) +
                 " Time: " + loc.toString(QTime::currentTime(), QLocale::LongFormat);
    }
    for (const QString &c : ch.Comments)
        F << "Rem=" + QuoteString(c);
    F << "Z0=" + Num(ch.Impedance);
    F << "GridType=" + QString::number(ch.GridType);
    F << "LineWidth=" + QString::number(ch.LineWidth);
    F << "LeftScale=" + Pair(ch.LYmin(), ch.LYmax());
    F << "RightScale=" + Pair(ch.RYmin(), ch.RYmax());
    F << "Xscale=" + Pair(ch.Xmin(), ch.Xmax());
    F << ScaleLine("LogMagScale", ch.Scales[Logmag]);
    F << ScaleLine("LinMagScale", ch.Scales[LinMag]);
    F << ScaleLine("PhaseScale", ch.Scales[ct_phase]);
    F << ScaleLine("GridRScale", ch.Scales[GridR]);
    F << ScaleLine("GridXScale", ch.Scales[GridX]);
    F << "View=" + QString::number(page.view);
    F << "Gcolor=" + Col(ch.BackgroundColor) + "," + Col(ch.BorderColor) + "," + Col(ch.GraphColor);
    F << "Digits=" + QString::number(ch.Digits) + "," + QString::number(ch.markerDigits);
    F << "ShowLaxis=" + Bool(ch.ShowLeftAxis());
    F << "ShowRaxis=" + Bool(ch.ShowRightAxis());
    if (page.IsLoadPull)
        F << "IsLoadPull=1";
    F << "Divs=" + QString::number(ch.Xinterval) + "," + QString::number(ch.Yinterval);
    F << FontToStr("Y", FileFont(ch.YTitleFont(), ch.YTitleFontColor));
    F << FontToStr("X", FileFont(ch.XTitleFont(), ch.XTitleFontColor));
    F << FontToStr("T", FileFont(ch.TitleFont(), ch.TitleFontColor));
    F << FontToStr("A", FileFont(ch.AnnotationFont(), ch.AnnotationFontColor));
    F << FontToStr("M", FileFont(ch.MarkerFont(), ch.MarkerFontColor));
    // An empty title or unit leaves its line out altogether.
    const auto optional = [&F](const char *key, const QString &v) {
        if (!v.isEmpty())
            F << QString::fromLatin1(key) + "=" + QuoteString(v);
    };
    optional("Title", ch.Title());
    optional("Ltitle", ch.LeftTitle());
    optional("Rtitle", ch.RightTitle());
    optional("Xtitle", ch.XTitle());
    optional("Lunits", ch.LeftUnits);
    optional("Runits", ch.RightUnits);
    optional("Xunits", ch.XUnits);
    F << "BWmarkers=" + Bool(ch.BWmarkers());
    // The text lines go out raw, without quotes or a key, so the line count at the end of the TEXT
    // line is what marks where the block stops.
    for (int i = 0; i < ch.TextCount(); ++i) {
        const TArbtext &t = *ch.GetText(i);
        F << "TEXT=" + Num(t.Left) + "," + Num(t.Top) + "," + Num(t.Left1) + "," + Num(t.Top1) + "," +
                 QString::number(t.Text.size());
        F << FontToStr("", FileFont(t.Font, ch.AnnotationFontColor));
        F << t.Text;
    }
    for (int i = 0; i < ch.CurveCount(); ++i)
        WriteCurve(F, *ch.GetCurve(i));
    for (int i = 0; i < ch.MarkerCount(); ++i) {
        const Vectorchart::Tmarker &m = *ch.GetMarker(i);
        // The curve is saved as its position in the chart, which matches the order the curves were
        // written in just above.
        F << "Marker=" + QString::number(ch.IndexOfCurve(m.Curve));
        F << "  Index=" + QString::number(m.Findex);
        F << "  Segment=" + QString::number(m.Segment);
        F << "  Freq=" + Num(m.Freq);
        F << "  Pos=" + Pair(m.xpos, m.ypos);
        F << "  Lpos=" + Pair(m.lxpos, m.lypos);
        F << "  Isdelta=" + Bool(m.IsDelta);
        F << "  ChartType=" + QString::number(int(m.charttype));
        F << "  ShowCrv=" + Bool(m.ShowCurve);
        F << "  ShowSeg=" + Bool(m.ShowSeg);
        F << "EndMarker";
    }
    for (int i = 0; i < ch.MarkerVcount(); ++i) {
        const TVmarker v = ch.GetVmarker(i);
        F << "Vmarker=" + Num(v.Value) + "," + Num(v.Width) + "," + Col(v.color) + "," +
                 QString::number(v.ReadoutType);
    }
    F << "EndChart";
    return F;
}

QStringList ReadLines(const QString &FileName)
{
    return TFileParser::ReadLines(FileName, MaxDataFileSize, QStringLiteral("a Smith chart file"));
}

// The old layout's name line continues the colour cycle from the chart's
// last curve (red when there is none) and gives its curves the chart's X units.
void ApplyCurve(TSmithChart &ch, TSmithCurveRec &r)
{
    TColor colour = r.Color;
    if (r.CycleColour)
        colour = ch.CurveCount() > 0 ? TSmithChartModel::GetNextColor(ch.GetCurve(ch.CurveCount() - 1)->Color) : 255;
    // The curve is added first and then filled in place through this reference, so no other curve
    // should be added until this function is done.
    TVectCurve &c = *ch.GetCurve(ch.Addcurve(r.Legend, r.ChartUnits ? ch.XUnits : r.Units, colour));
    for (const auto &set : r.Set)
        set(c);
    for (TSmithSegmentRec &s : r.Segments) {
        const int seg = s.ByName ? c.AddSegment(s.Name) : c.AddSegment(s.value, s.Name);
        for (const Tvectorpoint &p : s.Values)
            c.AddSegmentPoint(seg, p);
    }
    // The spline is moved out of the record, so a record can be applied only once.
    if (r.Spline)
        c.Spline = std::move(r.Spline);
    c.points.insert(c.points.end(), r.Points.begin(), r.Points.end());
}

// Copies parsed content into the chart. Loading is held true and AutoUpdate false while the parts
// go in, and the display is rebuilt once at the end.
void Apply(TSmithChart &ch, TSmithChartPage &page, TSmithChartContent &content, bool Merge,
           const QString &FileName)
{
    ch.Loading = true;
    // Clearing comes before the settings run, so what the file sets is not wiped. A merge keeps
    // what the chart holds and notes the source file in its comments.
    if (!Merge) {
        ch.ClearGraph();
        ch.SetColouredTraces(true);
    } else {
        ch.Comments << "Merged info from " + FileName;
    }
    ch.AutoUpdate = false;
    // Curve numbers in the file count from its own first curve. With 3 curves already in the
    // chart, a merged marker on curve 1 belongs to chart curve 4. After a full load's clearing,
    // the offset is whatever count remains.
    const int first = ch.CurveCount();
    for (const auto &s : content.Settings)
        s(ch, page);
    ch.Comments << content.Comments;
    for (TSmithCurveRec &r : content.Curves)
        ApplyCurve(ch, r);
    // This follows the settings and so adjusts the range they left. The lower end only ever moves
    // down: with Xmin at 1, a MinFreq of 0.5 lowers it to 0.5, while a MinFreq of 2 leaves it at
    // 1. A merge skips this step.
    if (!Merge && content.HasFreqs) {
        if (content.MinFreq < ch.Xmin())
            ch.SetXmin(content.MinFreq);
        ch.SetXmax(content.LastFreq);
    }
    for (const TVmarker &v : content.Vmarkers)
        ch.AddVmarker(v.Value, v.Width, v.color, v.ReadoutType);
    // Taken before any marker is added, so RestoreStabMarkers is told where the new ones begin.
    const int firstMarker = ch.MarkerCount();
    for (const TSmithMarkerRec &r : content.Markers) {
        auto m = std::make_unique<Vectorchart::Tmarker>(&ch);
        // FcurveNo and Curve must describe the same curve; a negative number in the record means
        // no curve and gives -1 and null.
        m->FcurveNo = r.Curve < 0 ? -1 : first + r.Curve;
        m->Curve = r.Curve < 0 ? nullptr : ch.GetCurve(first + r.Curve);
        m->Findex = r.Index;
        m->Segment = r.Segment;
        m->Freq = r.Freq;
        m->xpos = r.xpos;
        m->ypos = r.ypos;
        m->lxpos = r.lxpos;
        m->lypos = r.lypos;
        m->IsDelta = r.IsDelta;
        m->charttype = Tcharttype(r.ChartType);
        m->ShowCurve = r.ShowCurve;
        m->ShowSeg = r.ShowSeg;
        ch.AppendMarker(std::move(m));
    }
    ch.RestoreStabMarkers(firstMarker);
    for (TSmithTextRec &r : content.Texts) {
        auto t = std::make_unique<TArbtext>();
        t->Left = r.Left;
        t->Top = r.Top;
        t->Left1 = r.Left1;
        t->Top1 = r.Top1;
        // Without a font in the record, the text keeps the one TArbtext starts with.
        if (r.Font)
            t->Font = *r.Font;
        t->Text = r.Lines;
        ch.AppendText(std::move(t));
    }
    // AutoUpdate ends up on whatever it was before. DataChanged is cleared only after all the
    // content is in, so that loading does not itself count as an edit.
    ch.AutoUpdate = true;
    ch.Loading = false;
    ch.DataChanged = false;
    ch.Initgraph();
    ch.Repaint();
}

} // namespace

// ChartLines looks for this exact text among the comments, so rewording it would give charts that
// hold the old wording a second notice.
QString SmithChartFileNotice() { return QStringLiteral("Smith chart file written by Trellin3"); }

// A size of zero or less falls back to 8 points.
QFont SmithFileFont(const QString &name, int points, int styleBits)
{
    QFont f = ChartFont(name, points > 0 ? points : 8);
    SetFontStyleBits(f, styleBits);
    return f;
}

// Written is emptied first and set only after the writer returns, so an error raised on the way
// leaves it empty. An empty name or a page without a chart returns quietly, also with Written
// empty.
void SaveSmithChartFile(const QString &FileName, const TSmithChartPage &Frame, QString &Written)
{
    Written.clear();
    if (FileName.isEmpty() || !Frame.chart)
        return;
    WriteTextLines(FileName, ChartLines(*Frame.chart, Frame));
    Written = FileName;
}

// Reading and parsing finish before the chart is touched, so an error raised there leaves it
// unchanged. ReadName is filled only after the content was applied; an empty one tells the caller
// that nothing was loaded.
void LoadSmithChartFile(const QString &FileName, TSmithChartPage &Frame, bool Merge, QString &ReadName)
{
    ReadName.clear();
    if (!Frame.chart)
        return;
    // Only a merge passes the parser a suffix, an underscore followed by the file's base name.
    const QString affix = Merge ? "_" + ExtractBaseName(FileName) : QString();
    TSmithChartContent content =
        NameReadErrors(FileName, [&] { return ParseSmithChartText(ReadLines(FileName), affix, Merge); });
    if (!content.Completed)
        return;
    Apply(*Frame.chart, Frame, content, Merge, FileName);
    ReadName = FileName;
}
