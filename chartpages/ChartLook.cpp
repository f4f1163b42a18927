/*
 * Carries a chart's settings between the chart and a plain TChartLook value, in both directions
 * and for both chart kinds. Reading fills the fields the two kinds share through one template,
 * then those each kind keeps in its own way, then one row per curve. Applying goes the other way:
 * settings first, then the rows' curves, then the curve order, then a repaint. The undo record is
 * built on that pair and holds one look from before the change and one from after. Rows point at
 * the chart's own curves, so a look belongs to the chart it was read from.
 */
#include "chartpages/ChartLook.h"

#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "ui/ChartColors.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The fields every curve has, whatever its chart.
TcurveInfo CommonRow(const TChartCurve &c)
{
    TcurveInfo r;
    // The row needs a writable pointer because ApplyChartLook later changes the curve through it;
    // reading writes nothing.
    r.Curve = const_cast<TChartCurve *>(&c);
    r.Legend = c.Legend;
    r.Units = c.Units;
    r.info = c.Info;
    r.enabled = c.Enabled;
    r.Color = c.Color;
    r.MarkerStyle = int(c.MarkerType);
    return r;
}

// Style is copied as a plain number, since an XY curve uses the same 0 to 3 as Linestyle.
TcurveInfo CurveRow(const Tcurve &c)
{
    TcurveInfo r = CommonRow(c);
    r.Yunits = c.Yunits;
    r.scale = c.YScale == RightScale ? 1 : 0;
    r.Linestyle = c.Style;
    return r;
}

// Just csPoints is told apart: it gives 1, any other style 0. Yunits stays empty for a Smith
// curve.
TcurveInfo CurveRow(const TVectCurve &c)
{
    TcurveInfo r = CommonRow(c);
    r.scale = c.Scale == RightScale ? 1 : 0;
    r.Linestyle = c.Style == csPoints ? 1 : 0;
    return r;
}

// Keeps a row's number inside the enum: -1 becomes shape 0, and anything above Pline becomes
// Pline.
Tshape ShapeOf(int k) { return Tshape(std::clamp(k, 0, int(Pline))); }

// Writes back what CommonRow read. Scale, line style and Yunits are left to the callers, because
// the two curve classes store them differently.
void ApplyCommon(TChartCurve &c, const TcurveInfo &r)
{
    c.Legend = r.Legend;
    c.Units = r.Units;
    c.Info = r.info;
    c.Color = r.Color;
    c.Enabled = r.enabled;
    c.MarkerType = ShapeOf(r.MarkerStyle);
}

} // namespace

// Works out the full target order first and moves curves only if it differs. With curves A, B, C
// and rows C, A the target is C, A, B.
void SetCurveOrder(TChartModel &chart, const std::vector<TcurveInfo> &rows)
{
    std::vector<TChartCurve *> wanted;
    for (const TcurveInfo &r : rows)
        if (chart.IndexOfCurve(r.Curve) >= 0)
            wanted.push_back(r.Curve);
    // wanted must cover the whole chart: otherwise the comparison below would index past its end,
    // and a reorder would leave the unnamed curves in front.
    for (int k = 0; k < chart.CurveCount(); ++k)
        if (std::find(wanted.begin(), wanted.end(), chart.CurveAt(k)) == wanted.end())
            wanted.push_back(chart.CurveAt(k));
    bool same = true;
    for (int k = 0; k < chart.CurveCount(); ++k)
        same = same && chart.CurveAt(k) == wanted[std::size_t(k)];
    if (same)
        return;
    // These pointers own the curves while they are off the chart. All are taken before the first
    // is appended, so the append order alone decides the result.
    std::vector<std::unique_ptr<TChartCurve>> taken;
    for (TChartCurve *c : wanted)
        taken.push_back(chart.TakeCurve(c));
    for (auto &c : taken)
        chart.AppendCurve(std::move(c));
}

namespace {

// A Smith chart keeps font and colour apart and the colour as a TColor; the look joins them, with
// a QColor.
TChartFont SmithFont(const QFont &f, TColor colour)
{
    TChartFont r;
    r.Font = f;
    r.Color = ToQColor(colour);
    return r;
}

// What both charts keep under the same names.
template <class Chart> TChartLook ReadCommon(const Chart &chart)
{
    TChartLook l;
    l.GridType = chart.GridType;
    l.LineWidth = chart.LineWidth;
    l.BorderColor = chart.BorderColor;
    l.BackgroundColor = chart.BackgroundColor;
    l.GraphColor = chart.GraphColor;
    l.BWmarkers = chart.BWmarkers();
    l.Title = chart.Title();
    l.LeftUnits = chart.LeftUnits;
    l.RightUnits = chart.RightUnits;
    l.XUnits = chart.XUnits;
    l.LYmin = chart.LYmin();
    l.LYmax = chart.LYmax();
    l.RYmin = chart.RYmin();
    l.RYmax = chart.RYmax();
    l.Xmin = chart.Xmin();
    l.Xmax = chart.Xmax();
    l.Yinterval = chart.Yinterval;
    l.Xinterval = chart.Xinterval;
    l.MarkerDigits = chart.markerDigits;
    return l;
}

// Leaves out the line width, limits and intervals that ReadCommon also reads: each ApplyChartLook
// sets those itself, at its own place in the sequence.
template <class Chart> void ApplyCommonSettings(Chart &chart, const TChartLook &look)
{
    chart.GridType = look.GridType;
    chart.BorderColor = look.BorderColor;
    chart.BackgroundColor = look.BackgroundColor;
    chart.GraphColor = look.GraphColor;
    chart.markerDigits = look.MarkerDigits;
    chart.LeftUnits = look.LeftUnits;
    chart.RightUnits = look.RightUnits;
    chart.XUnits = look.XUnits;
    chart.SetTitle(look.Title);
    chart.SetBWmarkers(look.BWmarkers);
}

} // namespace

// The show flags come out of one option set here, where a Smith chart has separate members.
// NormalisedMarkers and PolarScale keep their defaults.
TChartLook ReadChartLook(const TXYchart &chart)
{
    TChartLook l = ReadCommon(chart);
    const TShowoptions o = chart.ShowOptions();
    l.ShowLegend = o.contains(SOlegend);
    l.ShowTitle = o.contains(SOtitle);
    l.ShowStartStop = o.contains(SOxmode);
    l.ShowMarkers = o.contains(SOMarkers);
    l.ShowSegNames = o.contains(SOSegnames);
    l.ShowLeftAxis = o.contains(SOlaxis);
    l.ShowRightAxis = o.contains(SOraxis);
    l.LeftTitle = chart.LeftTitle;
    l.RightTitle = chart.RightTitle;
    l.XTitle = chart.XTitle;
    l.TitleFont = chart.TitleFont();
    l.XTitleFont = chart.XTitleFont();
    l.YTitleFont = chart.YTitleFont();
    l.MarkerFont = chart.MarkerFont();
    l.AnnotFont = chart.AnnotationFont();
    l.LogY = chart.YLogScale();
    l.LogX = chart.XLogScale();
    for (int k = 0; k < chart.CurveCount(); ++k)
        l.Curves.push_back(CurveRow(*chart.Getcurve(k)));
    return l;
}

// LogX and LogY stay false, as nothing on a Smith chart fills them.
TChartLook ReadChartLook(const TSmithChart &chart)
{
    TChartLook l = ReadCommon(chart);
    l.ShowLegend = chart.ShowLegend;
    l.ShowTitle = chart.ShowTitle;
    l.ShowStartStop = chart.ShowFreqs;
    l.ShowMarkers = chart.Showmarkers();
    l.ShowSegNames = chart.ShowSegNames;
    l.ShowLeftAxis = chart.ShowLeftAxis();
    l.ShowRightAxis = chart.ShowRightAxis();
    l.LeftTitle = chart.LeftTitle();
    l.RightTitle = chart.RightTitle();
    l.XTitle = chart.XTitle();
    l.TitleFont = SmithFont(chart.TitleFont(), chart.TitleFontColor);
    l.XTitleFont = SmithFont(chart.XTitleFont(), chart.XTitleFontColor);
    l.YTitleFont = SmithFont(chart.YTitleFont(), chart.YTitleFontColor);
    l.MarkerFont = SmithFont(chart.MarkerFont(), chart.MarkerFontColor);
    l.AnnotFont = SmithFont(chart.AnnotationFont(), chart.AnnotationFontColor);
    l.NormalisedMarkers = chart.NormalisedMarkers();
    l.PolarScale = chart.Polarscale();
    for (int k = 0; k < chart.CurveCount(); ++k)
        l.Curves.push_back(CurveRow(*chart.GetCurve(k)));
    return l;
}

void ApplyChartLook(TXYchart &chart, const TChartLook &look)
{
    // Held off while the settings go on one by one, and put back before the final repaint.
    const bool autoUpdate = chart.AutoUpdate;
    chart.AutoUpdate = false;
    ApplyCommonSettings(chart, look);
    // A working copy: the curve loop may still add an axis to it, so it is handed to the chart
    // after that loop.
    TShowoptions o = chart.ShowOptions();
    o.set(SOlegend, look.ShowLegend);
    o.set(SOtitle, look.ShowTitle);
    o.set(SOMarkers, look.ShowMarkers);
    o.set(SOSegnames, look.ShowSegNames);
    o.set(SOlaxis, look.ShowLeftAxis);
    o.set(SOraxis, look.ShowRightAxis);
    chart.LeftTitle = look.LeftTitle;
    chart.RightTitle = look.RightTitle;
    chart.XTitle = look.XTitle;
    chart.SetTitleFont(look.TitleFont);
    chart.SetXTitleFont(look.XTitleFont);
    chart.SetYTitleFont(look.YTitleFont);
    chart.SetMarkerFont(look.MarkerFont);
    chart.SetAnnotationFont(look.AnnotFont);
    chart.SetLYmax(look.LYmax);
    chart.SetLYmin(look.LYmin);
    chart.SetRYmax(look.RYmax);
    chart.SetRYmin(look.RYmin);
    chart.SetXmin(look.Xmin);
    chart.SetXmax(look.Xmax);
    chart.SetYLogScale(look.LogY);
    chart.SetXLogScale(look.LogX);
    chart.Yinterval = look.Yinterval;
    chart.Xinterval = look.Xinterval;
    chart.LineWidth = look.LineWidth;
    for (const TcurveInfo &r : look.Curves) {
        auto *c = dynamic_cast<Tcurve *>(r.Curve);
        if (!c || chart.CurveIndex(c) < 0)
            continue;
        ApplyCommon(*c, r);
        c->Yunits = r.Yunits;
        c->Style = std::clamp(r.Linestyle, 0, 3);
        const TYscale scale = r.scale == 1 ? RightScale : LeftScale;
        // Only a real move switches the axis on. A curve that was on the right already leaves a
        // hidden right axis hidden, while one moved there shows it even if the look says
        // ShowRightAxis is false.
        if (c->YScale != scale) {
            c->YScale = scale;
            o.include(scale == RightScale ? SOraxis : SOlaxis);
        }
    }
    chart.SetShowOptions(o);
    SetCurveOrder(chart, look.Curves);
    chart.AutoUpdate = autoUpdate;
    chart.SetDataChanged();
    chart.Repaint();
}

void ApplyChartLook(TSmithChart &chart, const TChartLook &look)
{
    ApplyCommonSettings(chart, look);
    chart.ShowLegend = look.ShowLegend;
    chart.ShowTitle = look.ShowTitle;
    chart.ShowFreqs = look.ShowStartStop;
    chart.SetShowmarkers(look.ShowMarkers);
    chart.SetNormalisedMarkers(look.NormalisedMarkers);
    chart.SetLeftTitle(look.LeftTitle);
    chart.SetRightTitle(look.RightTitle);
    chart.SetXTitle(look.XTitle);
    chart.SetYTitleFont(look.YTitleFont.Font);
    chart.YTitleFontColor = ToTColor(look.YTitleFont.Color);
    chart.SetTitleFont(look.TitleFont.Font);
    chart.TitleFontColor = ToTColor(look.TitleFont.Color);
    chart.SetXTitleFont(look.XTitleFont.Font);
    chart.XTitleFontColor = ToTColor(look.XTitleFont.Color);
    chart.SetMarkerFont(look.MarkerFont.Font);
    chart.MarkerFontColor = ToTColor(look.MarkerFont.Color);
    chart.SetAnnotationFont(look.AnnotFont.Font);
    chart.AnnotationFontColor = ToTColor(look.AnnotFont.Color);
    chart.SetPolarscale(look.PolarScale);
    const bool autoUpdate = chart.AutoUpdate;
    // Covers every limit setter but SetLYmin, which runs after the flag is restored and so meets
    // the chart's own AutoUpdate with the other limits in place. Keep it last.
    chart.AutoUpdate = false;
    chart.SetLYmax(look.LYmax);
    chart.SetRYmax(look.RYmax);
    chart.SetRYmin(look.RYmin);
    chart.SetXmin(look.Xmin);
    chart.SetXmax(look.Xmax);
    chart.Xinterval = look.Xinterval;
    chart.Yinterval = look.Yinterval;
    chart.AutoUpdate = autoUpdate;
    chart.SetLYmin(look.LYmin);
    chart.LineWidth = look.LineWidth;
    // Local copies, because a curve that changes scale below can turn its new axis on; the chart
    // gets the result after the loop.
    bool left = look.ShowLeftAxis, right = look.ShowRightAxis;
    for (const TcurveInfo &r : look.Curves) {
        auto *c = dynamic_cast<TVectCurve *>(r.Curve);
        if (!c || chart.GetCurveIndex(c) < 0)
            continue;
        ApplyCommon(*c, r);
        // Anything but 1 becomes lines, so the histogram styles 2 and 3 have no effect here.
        c->Style = r.Linestyle == 1 ? csPoints : csLines;
        const Tscale scale = r.scale == 1 ? RightScale : LeftScale;
        if (c->Scale != scale) {
            c->Scale = scale;
            (scale == RightScale ? right : left) = true;
        }
    }
    chart.SetShowLeftAxis(left);
    chart.SetShowRightAxis(right);
    chart.ShowSegNames = look.ShowSegNames;
    SetCurveOrder(chart, look.Curves);
    chart.Initgraph();
    chart.SetDataChanged();
    chart.Repaint();
}

// The lambdas hold the chart by reference, so the chart must outlive the record. FBefore is filled
// by calling FRead, which works because the class declares FRead ahead of it. Create the record
// before changing the chart.
TChartLookUndo::TChartLookUndo(TXYchart &chart)
    : FRead([&chart] { return ReadChartLook(chart); }),
      FApply([&chart](const TChartLook &look) { ApplyChartLook(chart, look); }), FBefore(FRead())
{
}

TChartLookUndo::TChartLookUndo(TSmithChart &chart)
    : FRead([&chart] { return ReadChartLook(chart); }),
      FApply([&chart](const TChartLook &look) { ApplyChartLook(chart, look); }), FBefore(FRead())
{
}

// The record is made before the change, so the look after it can first be read here, just before
// it is replaced. Later calls keep that first FAfter.
void TChartLookUndo::Undo()
{
    if (!FHasAfter) {
        FAfter = FRead();
        FHasAfter = true;
    }
    FApply(FBefore);
}

void TChartLookUndo::Redo()
{
    // Until an Undo has run there is no later look to put back, and nothing happens.
    if (FHasAfter)
        FApply(FAfter);
}

// Compares addresses and never follows them. FAfter counts only once Undo has filled it.
bool TChartLookUndo::RefersTo(const void *Item) const
{
    auto in = [Item](const TChartLook &l) {
        return std::any_of(l.Curves.begin(), l.Curves.end(), [Item](const TcurveInfo &r) { return r.Curve == Item; });
    };
    return in(FBefore) || (FHasAfter && in(FAfter));
}

// For "S21" the ports are 2 and 1, so Trans gives 1, Isol 0 and Reflect 0; "S11" gives 1 for
// Reflect alone. "S211" fits neither form, as the short one refuses a third digit, and gives -1.
int PortRuleState(const QString &legend, TPortRule rule)
{
    if (!legend.startsWith(QLatin1Char('S'), Qt::CaseInsensitive))
        return -1;
    // "S21" (one digit per port) or "S[2,1]" (any number of digits).
    static const QRegularExpression shortForm(QStringLiteral("^[Ss](\\d)(\\d)(?!\\d)"));
    // Not tied to the start, so the brackets may stand anywhere in a legend beginning with S, with
    // spaces inside: "S[10, 2]" gives 10 and 2.
    static const QRegularExpression bracketForm(QStringLiteral("\\[\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\]"));
    QRegularExpressionMatch m = shortForm.match(legend);
    if (!m.hasMatch())
        m = bracketForm.match(legend);
    if (!m.hasMatch())
        return -1;
    const int first = m.captured(1).toInt(), second = m.captured(2).toInt();
    switch (rule) {
    case TPortRule::Trans: return second < first ? 1 : 0;
    case TPortRule::Isol: return first < second ? 1 : 0;
    case TPortRule::Reflect: return first == second ? 1 : 0;
    }
    return -1;
}
