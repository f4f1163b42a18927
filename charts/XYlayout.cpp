/*
 * Finds the place of each part of the chart by shrinking the plot rectangle from the margins
 * inwards. The vertical room goes first, to title, legend, X title and X labels; then the ranges
 * are computed, and only then is the horizontal room for Y titles and labels taken off. Results go
 * two ways: positions and scaled fonts are returned in the TXYlayout, while plot edges, sizes and
 * ranges are changed in the scale engine passed in. Code that maps values to pixels therefore
 * depends on this having run for the same surface.
 */
#include "charts/XYlayout.h"

#include "charts/AxisFormat.h"
#include "charts/ChartText.h"
#include "charts/XYscaleEngine.h"
#include "numeric/Vorntypes.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

struct TMetrics {
    QFontMetrics fm;
    int W(const QString &s) const { return fm.horizontalAdvance(s); }
    int H() const { return fm.height(); }
};

TMetrics Metrics(const QFont &font, QPaintDevice *device)
{
    return TMetrics{device ? QFontMetrics(font, device) : QFontMetrics(font)};
}

// The width of the pen a legend entry's line is drawn with: the bottom row
// keeps it free below its symbols, so that none runs over the picture's edge.
constexpr int LegendPen = 2;

// "Title(Units)", or the title alone without units.
QString TitleWithUnits(const QString &title, const QString &units)
{
    return units.isEmpty() ? title : title + QLatin1Char('(') + units + QLatin1Char(')');
}

} // namespace

TXYlayout LayoutXYchart(const TXYlayoutInput &in, TXYscaleEngine &s, QPaintDevice *device)
{
    TXYlayout L;
    const TShowoptions &so = in.ShowOptions;
    s.GraphTopPos = in.Tm;
    s.GraphLeftPos = in.Lm;
    s.GraphRightPos = in.Width - in.Rm;
    s.GraphBottomPos = in.Height - in.Bm;

    // With Dobmp the fonts follow the width both ways: 1600 gives 2.0. Otherwise they shrink below
    // a width of 700 but do not grow above it: 350 gives 0.5 and 1400 gives 1.0.
    L.Fontscale = in.Dobmp ? in.Width / 800.0 : std::min(in.Width / 700.0, 1.0);
    L.TitleFont = ScaledChartFont(in.TitleFont, L.Fontscale);
    L.AnnotationFont = ScaledChartFont(in.AnnotationFont, L.Fontscale);
    L.XTitleFont = ScaledChartFont(in.XTitleFont, L.Fontscale);
    L.YTitleFont = ScaledChartFont(in.YTitleFont, L.Fontscale);
    const TMetrics title = Metrics(L.TitleFont, device);
    const TMetrics annot = Metrics(L.AnnotationFont, device);
    const TMetrics xtitle = Metrics(L.XTitleFont, device);
    const TMetrics ytitle = Metrics(L.YTitleFont, device);
    const int h0 = annot.H();
    L.AnnotationH0 = h0;

    const bool showTitle = so.contains(SOtitle) && !in.Title.isEmpty();
    if (showTitle)
        s.GraphTopPos += title.H();
    // Y labels are centred on their marks, so one at the top edge reaches half its height above
    // the plot.
    s.GraphTopPos += h0 / 2 + 1;

    // Legend rows stack upwards from the bottom edge; each row lifts the plot
    // bottom. The bottom row's symbols and their pen stay above the edge.
    if ((in.HasCurves || !in.Legend.empty()) && so.contains(SOlegend)) {
        // MarkerSize refers to a surface 640 wide: 8 becomes 16 at a width of 1280.
        const int e = so.contains(SOMarkers) ? in.MarkerSize * in.Width / 640 : 0;
        const int d = annot.W(QStringLiteral("0"));
        const int rowHeight = std::max(h0, 2 * e);
        L.LegendSymbolSize = e;
        L.LegendLineHalf = d;
        int x = in.Lm + e + 2 * d;
        int y = in.Height - in.Bm - std::max(h0 / 2, e) - LegendPen;
        for (const auto &item : in.Legend) {
            const QString text = QLatin1Char(' ') + item.Text;
            // The right edge is still the margin's here, as the Y labels have not been taken off
            // yet. With the edge at 600, x at 540, e at 5 and a text 60 wide, 607 is needed and
            // the entry opens a new row.
            if (s.GraphRightPos < annot.W(text) + x + e + 2) {
                x = in.Lm + e + 2 * d;
                y -= h0 + 2;
                s.GraphBottomPos -= rowHeight;
            }
            L.LegendEntries.push_back({item.Index, x, y, x + e + 2, y - h0 / 2 - 1, text, item.Colour, item.Shape});
            // x is the centre of the symbol, so the step covers the text, the symbol's full width
            // and a space of two digits.
            x += annot.W(item.Text + QStringLiteral("00")) + 2 * e;
        }
        // Takes off the row that the loop has not counted, even when no entry is listed.
        s.GraphBottomPos -= rowHeight + LegendPen;
    }
    L.LegendPos = s.GraphBottomPos;

    if (!(in.XTitle + in.XUnits).isEmpty())
        s.GraphBottomPos -= xtitle.H() * 3 / 2;
    L.XtitlePos = s.GraphBottomPos;
    s.GraphBottomPos -= annot.H() * 3 / 2;
    // Top and bottom are final from here on, and the Y titles below are centred on this height.
    s.GraphHeight = s.GraphBottomPos - s.GraphTopPos;

    s.ComputeYranges();
    // XXmin and XXmax are read further down to make room for the X labels, so this call has to
    // stay ahead of them.
    s.ComputeXranges();

    // Axis titles run upwards, centred on the plot height.
    if (so.contains(SOlaxis) && !(in.LeftTitle + in.LeftUnits).isEmpty()) {
        const QString text = TitleWithUnits(in.LeftTitle, in.LeftUnits);
        // Text running upwards starts at its lower end, so half its length is added to the centre.
        // With height 300, top 50 and a text 100 long it starts at 250 and ends at 150, around the
        // centre at 200.
        L.LeftTitle = {text, s.GraphLeftPos + 2, s.GraphHeight / 2 + s.GraphTopPos + ytitle.W(text) / 2, true};
        s.GraphLeftPos += ytitle.H() + 2;
    }
    L.LTitlePos = s.GraphLeftPos;
    if (so.contains(SOraxis) && !(in.RightTitle + in.RightUnits).isEmpty()) {
        const QString text = TitleWithUnits(in.RightTitle, in.RightUnits);
        s.GraphRightPos -= ytitle.H() + 2;
        L.RightTitle = {text, s.GraphRightPos, s.GraphHeight / 2 + s.GraphTopPos + ytitle.W(text) / 2, true};
    }
    L.Rtitlepos = s.GraphRightPos;

    // Room for the Y labels, or for half an X label where no Y scale is shown.
    if (so.contains(SOraxis))
        s.GraphRightPos -= annot.W(QStringLiteral(" -10000.000"));
    else
        s.GraphRightPos -= annot.W(FormatFixedText(s.XXmax, 10, in.Digits)) / 2 + 1;
    // A fixed sample text is measured instead of the real labels, so the plot edge does not shift
    // as the values change.
    if (so.contains(SOlaxis))
        s.GraphLeftPos += annot.W(QStringLiteral("-10000.000"));
    else
        s.GraphLeftPos += annot.W(FormatFixedText(s.XXmin, 10, in.Digits)) / 2 + 1;
    // Taken after both edges have their final place; the chart title and X title are centred on
    // this width, not on the whole surface.
    s.GraphWidth = s.GraphRightPos - s.GraphLeftPos;

    if (showTitle)
        L.Title = {in.Title, s.GraphWidth / 2 + s.GraphLeftPos - title.W(in.Title) / 2, in.Tm + 1, true};

    const int xh0 = xtitle.H();
    const QString xtext = TitleWithUnits(in.XTitle, in.XUnits);
    L.XTitleText = {xtext, s.GraphWidth / 2 + s.GraphLeftPos - xtitle.W(xtext) / 2, s.GraphBottomPos + xh0 * 3 / 2,
                    !xtext.isEmpty()};
    if (so.contains(SOZ0)) {
        const QString z0 = QStringLiteral("Z0=") + QString::fromStdString(FloatToStrDot(in.Impedance));
        L.Z0 = {z0, s.GraphRightPos - xtitle.W(z0) - 1, s.GraphBottomPos + xh0 * 3 / 2, true};
    }
    return L;
}
