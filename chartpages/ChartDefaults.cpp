/*
 * Holds the default look of chart pages and moves a page's look to and from style files. The
 * defaults travel between the settings file and one shared object, and ApplyStyle copies them onto
 * a chart control. A style file is made from the live chart instead: the saver collects
 * "key=value" lines and writes them at the end, and the loader reads the keys one at a time and
 * sets each on whichever chart the page has. Smith and XY charts keep the same settings in
 * different places, a font's colour above all, hence the parallel branches throughout.
 */
#include "chartpages/ChartDefaults.h"

#include "chartpages/ChartFrame.h"
#include "charts/ChartText.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/TextFile.h"
#include "numeric/Errors.h"
#include "platform/IniFile.h"

#include <QDateTime>
#include <QLocale>

namespace {

const QString kSection = QStringLiteral("ChartSettings");

// Each current value is handed over as the fallback, so an entry absent from the settings file
// leaves that part of the font alone. The prefix selects the font: "Title" reads DefTitleFontsize,
// DefTitleFontColor and DefTitleFontName. The style (bold, italic and so on) is not stored here
// and keeps its present value.
void ReadFont(const TIniFile &ini, const QString &prefix, TFont &f)
{
    f.Size = ini.ReadInteger(kSection, "Def" + prefix + "Fontsize", f.Size);
    f.Color = static_cast<TColor>(ini.ReadInteger(kSection, "Def" + prefix + "FontColor", static_cast<int>(f.Color)));
    f.Name = ini.ReadString(kSection, "Def" + prefix + "FontName", f.Name);
}

void WriteFont(TIniFile &ini, const QString &prefix, const TFont &f)
{
    ini.WriteInteger(kSection, "Def" + prefix + "Fontsize", f.Size);
    ini.WriteInteger(kSection, "Def" + prefix + "FontColor", static_cast<int>(f.Color));
    ini.WriteString(kSection, "Def" + prefix + "FontName", f.Name);
}

TChartFont ToChartFont(const TFont &f)
{
    return TChartFont{FontToQFont(f), ColorToQColor(f.Color), 0};
}

// Packs Qt's separate font attributes into the style bits of a TFont; a bold italic font gives
// fsBold | fsItalic. Qt reports a point size of -1 for a font that was set in pixels, and such a
// font is taken as 8 points.
TFont FromQFont(const QFont &q, TColor colour)
{
    int style = 0;
    if (q.bold())
        style |= fsBold;
    if (q.italic())
        style |= fsItalic;
    if (q.underline())
        style |= fsUnderline;
    if (q.strikeOut())
        style |= fsStrikeOut;
    return TFont{q.family(), colour, q.pointSize() > 0 ? q.pointSize() : 8, style};
}

TFont FromChartFont(const TChartFont &f) { return FromQFont(f.Font, QColorToColor(f.Color)); }

// True is written as -1, not 1; the style file's switches all go through here.
QString BoolText(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }

// For the scale limits in a style file, which must read back the same under a locale with a
// decimal comma; the loader's counterpart is StrToFloatDot.
QString Dot(double v) { return QString::fromStdString(FloatToStrDot(v)); }

} // namespace

// The object is made on the first call and lives until the program ends, so callers may keep the
// reference. A change made through it is seen by all later callers.
TChartDefaults &ChartDefaults()
{
    static TChartDefaults defaults;
    return defaults;
}

// Works on top of the present values: each field is its own fallback, so on a fresh object the
// initialisers in the struct apply wherever the settings file has no entry. A new field needs a
// line here and one in Write, or it will not last beyond the session.
void TChartDefaults::Read(const TIniFile &ini)
{
    TraceWidth = ini.ReadInteger(kSection, "DefTraceWidth", TraceWidth);
    GridStyle = ini.ReadInteger(kSection, "GridStyle", GridStyle);
    // Colours are kept as plain integers in the settings file and cast back to TColor.
    BorderColour = static_cast<TColor>(ini.ReadInteger(kSection, "DefBorderColour", static_cast<int>(BorderColour)));
    BackgroundColour =
        static_cast<TColor>(ini.ReadInteger(kSection, "DefBackgroundColour", static_cast<int>(BackgroundColour)));
    GraphColour = static_cast<TColor>(ini.ReadInteger(kSection, "DefGraphColour", static_cast<int>(GraphColour)));
    ReadFont(ini, "Title", TitleFont);
    ReadFont(ini, "Marker", MarkerFont);
    ReadFont(ini, "Sub", SubFont);
    ReadFont(ini, "Ann", AnnFont);
    BWmarkers = ini.ReadBool(kSection, "DefBWmarkers", BWmarkers);
    ShowLegend = ini.ReadBool(kSection, "DefShowLegend", ShowLegend);
    ShowTitle = ini.ReadBool(kSection, "DefShowTitle", ShowTitle);
    ShowStartStop = ini.ReadBool(kSection, "DefShowStartStop", ShowStartStop);
    ShowMarkers = ini.ReadBool(kSection, "DefShowMarkers", ShowMarkers);
    ShowSegNames = ini.ReadBool(kSection, "DefShowSegNames", ShowSegNames);
    VectorView = ini.ReadInteger(kSection, "DefVectorView", VectorView);
}

void TChartDefaults::Write(TIniFile &ini) const
{
    ini.WriteInteger(kSection, "DefTraceWidth", TraceWidth);
    ini.WriteInteger(kSection, "Gridstyle", GridStyle);
    ini.WriteInteger(kSection, "DefBorderColour", static_cast<int>(BorderColour));
    ini.WriteInteger(kSection, "DefBackgroundColour", static_cast<int>(BackgroundColour));
    ini.WriteInteger(kSection, "DefGraphColour", static_cast<int>(GraphColour));
    WriteFont(ini, "Title", TitleFont);
    WriteFont(ini, "Marker", MarkerFont);
    WriteFont(ini, "Sub", SubFont);
    WriteFont(ini, "Ann", AnnFont);
    ini.WriteBool(kSection, "DefBWmarkers", BWmarkers);
    ini.WriteBool(kSection, "DefShowLegend", ShowLegend);
    ini.WriteBool(kSection, "DefShowTitle", ShowTitle);
    ini.WriteBool(kSection, "DefShowStartStop", ShowStartStop);
    ini.WriteBool(kSection, "DefShowMarkers", ShowMarkers);
    ini.WriteBool(kSection, "DefShowSegNames", ShowSegNames);
    ini.WriteInteger(kSection, "DefVectorView", VectorView);
}

// Copies the defaults one way; later changes to the defaults do not reach a chart already styled.
// A Smith chart keeps font and font colour apart, so each font takes two assignments. SubFont
// serves both axis titles. VectorView is not applied here, as the view belongs to the page and not
// to the chart control.
void TChartDefaults::ApplyStyle(TSmithChart &chart) const
{
    chart.SetAnnotationFont(FontToQFont(AnnFont));
    chart.AnnotationFontColor = AnnFont.Color;
    chart.SetMarkerFont(FontToQFont(MarkerFont));
    chart.MarkerFontColor = MarkerFont.Color;
    chart.SetTitleFont(FontToQFont(TitleFont));
    chart.TitleFontColor = TitleFont.Color;
    chart.SetXTitleFont(FontToQFont(SubFont));
    chart.XTitleFontColor = SubFont.Color;
    chart.SetYTitleFont(FontToQFont(SubFont));
    chart.YTitleFontColor = SubFont.Color;
    chart.BackgroundColor = BackgroundColour;
    chart.BorderColor = BorderColour;
    chart.GraphColor = GraphColour;
    chart.LineWidth = TraceWidth;
    chart.GridType = GridStyle;
    chart.SetShowmarkers(ShowMarkers);
    chart.ShowLegend = ShowLegend;
    chart.ShowTitle = ShowTitle;
    chart.ShowFreqs = ShowStartStop;
    chart.SetBWmarkers(BWmarkers);
}

// Here the colour travels inside TChartFont, so one call per font is enough. SubFont again serves
// both axis titles.
void TChartDefaults::ApplyStyle(TXYchart &chart) const
{
    chart.SetAnnotationFont(ToChartFont(AnnFont));
    chart.SetMarkerFont(ToChartFont(MarkerFont));
    chart.SetTitleFont(ToChartFont(TitleFont));
    chart.SetXTitleFont(ToChartFont(SubFont));
    chart.SetYTitleFont(ToChartFont(SubFont));
    chart.BackgroundColor = BackgroundColour;
    chart.BorderColor = BorderColour;
    chart.GraphColor = GraphColour;
    chart.LineWidth = TraceWidth;
    chart.GridType = GridStyle;
    // The options are fetched, changed and set back as a whole, so flags not named here, such as
    // the one for the right axis, stay as the chart has them.
    TShowoptions o = chart.ShowOptions();
    o.set(SOlegend, ShowLegend);
    o.set(SOtitle, ShowTitle);
    o.set(SOMarkers, ShowMarkers);
    chart.SetShowOptions(o);
    chart.SetBWmarkers(BWmarkers);
}

// Builds all lines in memory and writes them in one go at the end, reading the chart without
// changing it. The reader handles records in file order, so the order here matters: the view comes
// before titles and scales, because switching the view can replace titles and limits. A record
// added here needs a matching branch in ReadChartStyle, where keys are compared in capitals.
void SaveChartStyle(const TChartFrame &page, const QString &fileName, bool scales, bool titles)
{
    const QLocale loc;
    const QDateTime now = QDateTime::currentDateTime();
    QStringList out;
    out << QStringLiteral("! Trellin style file");
    out << "! Date: " + loc.toString(now.date(), QLocale::ShortFormat) + " Time: " +
               loc.toString(now.time(), QLocale::LongFormat);
    out << QStringLiteral("Ver=1");
    // Font names are quoted so that names with blanks read back whole.
    auto font = [&](const QString &prefix, TFont f) {
        // The font is taken by value, so quoting the name changes this copy alone.
        f.Name = QuoteString(f.Name);
        out << FontToStr(prefix, f);
    };
    // A Smith chart's fonts and colours are joined into one TFont for each record; the XY branch
    // below gets both from the TChartFont. Records that one kind has and the other lacks, such as
    // ShowStartStop, VectorView and Detail here or LogScale there, are passed over when the file
    // is loaded on the other kind.
    if (const TSmithChart *s = page.Smith()) {
        font("Title", FromQFont(s->TitleFont(), s->TitleFontColor));
        font("Mark", FromQFont(s->MarkerFont(), s->MarkerFontColor));
        font("Xtitle", FromQFont(s->XTitleFont(), s->XTitleFontColor));
        font("Ytitle", FromQFont(s->YTitleFont(), s->YTitleFontColor));
        font("Ann", FromQFont(s->AnnotationFont(), s->AnnotationFontColor));
        out << "Gridstyle=" + QString::number(s->GridType) << "BorderColour=" + QString::number(s->BorderColor)
            << "BackgroundColour=" + QString::number(s->BackgroundColor)
            << "GraphColour=" + QString::number(s->GraphColor) << "TraceWidth=" + QString::number(s->LineWidth);
        out << "BWmarkers=" + BoolText(s->BWmarkers()) << "ShowLegend=" + BoolText(s->ShowLegend)
            << "ShowTitle=" + BoolText(s->ShowTitle) << "ShowStartStop=" + BoolText(s->ShowFreqs)
            << "ShowMarkers=" + BoolText(s->Showmarkers()) << "VectorView=" + QString::number(page.view())
            << "Detail=" + QString::number(s->Detail());
        // Left out on request, so that a style can be put on another page without renaming its
        // title and axes.
        if (titles)
            out << "Title=" + s->Title() << "XTitle=" + s->XTitle() << "LTitle=" + s->LeftTitle()
                << "RTitle=" + s->RightTitle() << "Xunits=" + s->XUnits << "Lunits=" + s->LeftUnits
                << "Runits=" + s->RightUnits;
        // Limits go through Dot, while the two intervals are whole numbers and need no decimal
        // point.
        if (scales)
            out << "Xmin=" + Dot(s->Xmin()) << "Lmin=" + Dot(s->StoredYmin()) << "Rmin=" + Dot(s->RYmin())
                << "Xmax=" + Dot(s->Xmax()) << "Lmax=" + Dot(s->StoredYmax()) << "Rmax=" + Dot(s->RYmax())
                << "Yinterval=" + QString::number(s->Yinterval) << "Xinterval=" + QString::number(s->Xinterval);
    } else if (const TXYchart *x = page.XY()) {
        font("Title", FromChartFont(x->TitleFont()));
        font("Mark", FromChartFont(x->MarkerFont()));
        font("Xtitle", FromChartFont(x->XTitleFont()));
        font("Ytitle", FromChartFont(x->YTitleFont()));
        font("Ann", FromChartFont(x->AnnotationFont()));
        out << "Gridstyle=" + QString::number(x->GridType) << "BorderColour=" + QString::number(x->BorderColor)
            << "BackgroundColour=" + QString::number(x->BackgroundColor)
            << "GraphColour=" + QString::number(x->GraphColor) << "TraceWidth=" + QString::number(x->LineWidth);
        const TShowoptions o = x->ShowOptions();
        out << "BWmarkers=" + BoolText(x->BWmarkers()) << "ShowLegend=" + BoolText(o.contains(SOlegend))
            << "ShowTitle=" + BoolText(o.contains(SOtitle)) << "ShowMarkers=" + BoolText(o.contains(SOMarkers))
            << "ShowSegNames=" + BoolText(o.contains(SOSegnames)) << "LogScale=" + BoolText(x->XLogScale());
        if (titles)
            out << "Title=" + x->Title() << "XTitle=" + x->XTitle << "LTitle=" + x->LeftTitle
                << "RTitle=" + x->RightTitle << "Xunits=" + x->XUnits << "Lunits=" + x->LeftUnits
                << "Runits=" + x->RightUnits;
        if (scales)
            out << "Xmin=" + Dot(x->Xmin()) << "Lmin=" + Dot(x->LYmin()) << "Rmin=" + Dot(x->RYmin())
                << "Xmax=" + Dot(x->Xmax()) << "Lmax=" + Dot(x->LYmax()) << "Rmax=" + Dot(x->RYmax())
                << "Yinterval=" + QString::number(x->Yinterval) << "Xinterval=" + QString::number(x->Xinterval);
    }
    // The reader stops at this key, so nothing placed after it would be read.
    out << QStringLiteral("End");
    WriteTextLines(fileName, out);
}

// Reads a key at a time; r.Line then holds the rest of the record, which the branches parse as a
// number, a switch, a font or plain text. Settings take effect as they are read, so with a
// repeated key the last one counts. A key that matches no branch is skipped without a message,
// which lets files with other records load.
static void ReadChartStyle(TChartFrame &page, const QString &fileName)
{
    // The parser is given a size limit for settings files and a description of the kind of file
    // expected.
    TFileParser r(fileName, MaxSettingsFileSize, QStringLiteral("a chart style file"));
    TSmithChart *s = page.Smith();
    TXYchart *x = page.XY();
    for (;;) {
        // An empty key ends the loop as well as END, so a file without its End line still
        // finishes.
        const QString key = r.GetLine();
        if (key.isEmpty() || key == u"END")
            break;
        // Both helpers parse r.Line at the moment they are called, so they must run before the
        // next GetLine replaces it.
        auto font = [&] {
            TFont f;
            StrToFont(r.Line, f);
            return f;
        };
        auto real = [&] { return StrToFloatDot(r.Line.trimmed().toStdString()); };
        if (key == u"TITLEFONT" || key == u"MARKFONT" || key == u"ANNFONT" || key == u"XTITLEFONT" ||
            key == u"YTITLEFONT" || key == u"SUBFONT") {
            const TFont f = font();
            // SUBFONT is a short form for both axis titles at once; the saver writes XTITLEFONT
            // and YTITLEFONT separately. Hence two independent tests below instead of further else
            // branches.
            const bool xt = key == u"XTITLEFONT" || key == u"SUBFONT";
            const bool yt = key == u"YTITLEFONT" || key == u"SUBFONT";
            if (s) {
                if (key == u"TITLEFONT") {
                    s->SetTitleFont(FontToQFont(f));
                    // The Smith chart's font setter takes no colour, so the colour has to follow
                    // separately.
                    s->TitleFontColor = f.Color;
                } else if (key == u"MARKFONT") {
                    s->SetMarkerFont(FontToQFont(f));
                    s->MarkerFontColor = f.Color;
                } else if (key == u"ANNFONT") {
                    s->SetAnnotationFont(FontToQFont(f));
                    s->AnnotationFontColor = f.Color;
                }
                if (xt) {
                    s->SetXTitleFont(FontToQFont(f));
                    s->XTitleFontColor = f.Color;
                }
                if (yt) {
                    s->SetYTitleFont(FontToQFont(f));
                    s->YTitleFontColor = f.Color;
                }
            } else if (x) {
                if (key == u"TITLEFONT")
                    x->SetTitleFont(ToChartFont(f));
                else if (key == u"MARKFONT")
                    x->SetMarkerFont(ToChartFont(f));
                else if (key == u"ANNFONT")
                    x->SetAnnotationFont(ToChartFont(f));
                if (xt)
                    x->SetXTitleFont(ToChartFont(f));
                if (yt)
                    x->SetYTitleFont(ToChartFont(f));
            }
        } else if (key == u"GRIDSTYLE") {
            (s ? s->GridType : x->GridType) = r.GetInt();
        } else if (key == u"BORDERCOLOUR") {
            (s ? s->BorderColor : x->BorderColor) = static_cast<TColor>(r.GetInt());
        } else if (key == u"BACKGROUNDCOLOUR") {
            (s ? s->BackgroundColor : x->BackgroundColor) = static_cast<TColor>(r.GetInt());
        } else if (key == u"GRAPHCOLOUR") {
            (s ? s->GraphColor : x->GraphColor) = static_cast<TColor>(r.GetInt());
        } else if (key == u"TRACEWIDTH") {
            (s ? s->LineWidth : x->LineWidth) = r.GetInt();
        } else if (key == u"BWMARKERS") {
            // Just one arm of the conditional is evaluated, so the value is read once although
            // GetBool appears twice. The scale limits further down rely on the same rule.
            s ? s->SetBWmarkers(r.GetBool()) : x->SetBWmarkers(r.GetBool());
        } else if (key == u"SHOWLEGEND" || key == u"SHOWTITLE" || key == u"SHOWMARKERS" || key == u"SHOWSEGNAMES") {
            // Read ahead of the split by chart kind, so the value is parsed even where the switch
            // has no use, as SHOWSEGNAMES on a Smith chart.
            const bool on = r.GetBool();
            if (s) {
                if (key == u"SHOWLEGEND")
                    s->ShowLegend = on;
                else if (key == u"SHOWTITLE")
                    s->ShowTitle = on;
                else if (key == u"SHOWMARKERS")
                    s->SetShowmarkers(on);
            } else {
                // Changes the one flag named by the key and puts the others back unchanged.
                TShowoptions o = x->ShowOptions();
                o.set(key == u"SHOWLEGEND"    ? SOlegend
                      : key == u"SHOWTITLE"   ? SOtitle
                      : key == u"SHOWMARKERS" ? SOMarkers
                                              : SOSegnames,
                      on);
                x->SetShowOptions(o);
            }
        } else if (key == u"SHOWSTARTSTOP" && s) {
            // The test for a Smith chart is part of the condition, so on an XY page this key falls
            // through the remaining branches and is skipped. VECTORVIEW and DETAIL work alike, and
            // LOGSCALE the other way round.
            s->ShowFreqs = r.GetBool();
        } else if (key == u"VECTORVIEW" && s) {
            // Goes through the page, since a view also decides which widgets are visible. View 3,
            // for example, sets the axis title "|S|" with units "dB"; the titles and limits that
            // come later in the file then replace what the view chose.
            page.Setview(r.GetInt());
        } else if (key == u"DETAIL" && s) {
            s->SetDetail(r.GetInt());
        } else if (key == u"LOGSCALE" && x) {
            x->SetXLogScale(r.GetBool());
        } else if (key == u"TITLE") {
            // The rest of the line is taken as it stands, so a title may contain blanks.
            s ? s->SetTitle(r.Line) : x->SetTitle(r.Line);
        } else if (key == u"XTITLE") {
            // The XY chart has a plain field where the Smith chart has a setter. The cast to void
            // gives both arms of the conditional the same type, without which it would not
            // compile.
            s ? s->SetXTitle(r.Line) : void(x->XTitle = r.Line);
        } else if (key == u"LTITLE") {
            s ? s->SetLeftTitle(r.Line) : void(x->LeftTitle = r.Line);
        } else if (key == u"RTITLE") {
            s ? s->SetRightTitle(r.Line) : void(x->RightTitle = r.Line);
        } else if (key == u"XINTERVAL") {
            (s ? s->Xinterval : x->Xinterval) = r.GetInt();
        } else if (key == u"YINTERVAL") {
            (s ? s->Yinterval : x->Yinterval) = r.GetInt();
        } else if (key == u"XMIN") {
            // Each limit is set by itself as its record arrives, so between XMIN and XMAX the
            // chart briefly holds a new lower and an old upper limit.
            s ? s->SetXmin(real()) : x->SetXmin(real());
        } else if (key == u"XMAX") {
            s ? s->SetXmax(real()) : x->SetXmax(real());
        } else if (key == u"LMIN") {
            s ? s->SetLYmin(real()) : x->SetLYmin(real());
        } else if (key == u"LMAX") {
            s ? s->SetLYmax(real()) : x->SetLYmax(real());
        } else if (key == u"RMIN") {
            s ? s->SetRYmin(real()) : x->SetRYmin(real());
        } else if (key == u"RMAX") {
            s ? s->SetRYmax(real()) : x->SetRYmax(real());
        }
    }
}

// The reading runs inside NameReadErrors together with the file's name, so errors raised while
// parsing pass through it on their way to the caller.
void LoadChartStyle(TChartFrame &page, const QString &fileName)
{
    NameReadErrors(fileName, [&] { ReadChartStyle(page, fileName); });
}
