// Layout of the XY chart for a surface size: font scale, titles, legend rows
// and the plot rectangle, computed from the fonts' metrics.
#include "charts/ChartText.h"
#include "charts/XYframePainter.h"
#include "charts/XYlayout.h"
#include "charts/XYscaleEngine.h"
#include "numeric/ChartGeometry.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A plain layout request that the tests then vary: one font for all texts, a left axis but no
// right one, and no legend entries.
TXYlayoutInput Input(int width, int height)
{
    TXYlayoutInput in;
    in.Width = width;
    in.Height = height;
    in.TitleFont = in.AnnotationFont = in.XTitleFont = in.YTitleFont = ChartFont(QStringLiteral("Arial"), 10);
    in.ShowOptions = {SOtitle, SOlegend, SOlaxis, SOhlines, SOvlines};
    in.XTitle = QStringLiteral("Freq");
    return in;
}

// Expected positions are computed from the font's own metrics, so they hold for whichever font the
// machine substitutes.
int H(const QFont &f) { return QFontMetrics(f).height(); }
int W(const QFont &f, const QString &s) { return QFontMetrics(f).horizontalAdvance(s); }

} // namespace

TEST(ChartText, MapsWindowsFamiliesAndScalesHeights)
{
    const QFont arial = ChartFont(QStringLiteral("Arial"), 10);
    EXPECT_EQ(arial.family(), QStringLiteral("Arial")); // the stored name stays
    EXPECT_EQ(FontPixelHeight(arial), 13);
    const QFont drawn = ScaledChartFont(arial, 0.5);
    EXPECT_EQ(drawn.pixelSize(), 6); // 6.5 rounds to even
    EXPECT_EQ(InstalledFontFamily(QStringLiteral("arial")), InstalledFontFamily(QStringLiteral("Arial")));
    // 13 * 0.01 would round to 0, which is no valid pixel size for a QFont, so the height stops at
    // 1.
    EXPECT_EQ(ScaledChartFont(arial, 0.01).pixelSize(), 1);
    // The font used for drawing must name an installed family, even where the stored name is not
    // installed.
    EXPECT_TRUE(QFontDatabase::families().contains(drawn.family()));
}

TEST(XYlayout, FontScaleFollowsTheSurface)
{
    // On screen the scale is the width over 700, capped at 1: 350 gives 0.5 and 1400 still gives
    // 1. For a bitmap it is the width over 800 without that cap, so 1600 gives 2 and 400 gives
    // 0.5.
    struct Row {
        int width;
        bool bmp;
        double scale;
    } rows[] = {{700, false, 1}, {1400, false, 1}, {350, false, 0.5}, {1600, true, 2}, {400, true, 0.5}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.width);
        TXYscaleEngine s;
        s.Initgraph();
        TXYlayoutInput in = Input(r.width, 400);
        in.Dobmp = r.bmp;
        const TXYlayout L = LayoutXYchart(in, s);
        EXPECT_DOUBLE_EQ(L.Fontscale, r.scale);
        EXPECT_EQ(L.AnnotationFont.pixelSize(), NearestInt(13 * r.scale));
    }
}

TEST(XYlayout, PlotRectangleFromTitlesAndMargins)
{
    TXYscaleEngine s;
    // The engine is initialised before the layout, which reads its limits and writes the plot
    // rectangle back into it; texts and fonts come back in L.
    s.Initgraph();
    TXYlayoutInput in = Input(700, 500);
    // Four different margins, so that a swapped pair shows up in the positions. The width of 700
    // keeps the font scale at 1.
    in.Lm = 10;
    in.Rm = 20;
    in.Tm = 5;
    in.Bm = 15;
    in.Title = QStringLiteral("Gain");
    in.LeftTitle = QStringLiteral("S21");
    in.LeftUnits = QStringLiteral("dB");
    in.XUnits = QStringLiteral("GHz");
    in.ShowOptions.include(SOZ0);
    in.Impedance = 50;
    const TXYlayout L = LayoutXYchart(in, s);
    const QFont &f = L.AnnotationFont;
    const int h0 = H(f);
    EXPECT_EQ(s.GraphTopPos, 5 + H(L.TitleFont) + h0 / 2 + 1);
    EXPECT_EQ(L.LegendPos, 500 - 15); // no curves, no legend
    // Working up from the bottom margin at 485, the X title takes one and a half lines, and the
    // axis labels take as much again above it.
    EXPECT_EQ(L.XtitlePos, 485 - H(L.XTitleFont) * 3 / 2);
    EXPECT_EQ(s.GraphBottomPos, L.XtitlePos - h0 * 3 / 2);
    EXPECT_EQ(s.GraphHeight, s.GraphBottomPos - s.GraphTopPos);
    EXPECT_EQ(L.LTitlePos, 10 + H(L.YTitleFont) + 2);
    // Room is kept for a label as wide as this one, although the limits are only -5 and 5.
    EXPECT_EQ(s.GraphLeftPos, L.LTitlePos + W(f, QStringLiteral("-10000.000")));
    // No right scale: half the last X label's width stays free.
    EXPECT_EQ(s.GraphRightPos, 680 - W(f, QStringLiteral("10.000")) / 2 - 1);
    EXPECT_EQ(s.GraphWidth, s.GraphRightPos - s.GraphLeftPos);

    EXPECT_TRUE(L.LeftTitle.Shown);
    EXPECT_EQ(L.LeftTitle.Text, QStringLiteral("S21(dB)"));
    EXPECT_EQ(L.LeftTitle.X, 12);
    // The title is centred over the plot, not over the surface; the two differ because the left
    // scale takes room.
    EXPECT_EQ(L.Title.X, s.GraphWidth / 2 + s.GraphLeftPos - W(L.TitleFont, QStringLiteral("Gain")) / 2);
    EXPECT_EQ(L.Title.Y, 6);
    EXPECT_EQ(L.XTitleText.Text, QStringLiteral("Freq(GHz)"));
    EXPECT_EQ(L.XTitleText.Y, s.GraphBottomPos + H(L.XTitleFont) * 3 / 2);
    EXPECT_FALSE(L.RightTitle.Shown);
    EXPECT_TRUE(L.Z0.Shown);
    EXPECT_EQ(L.Z0.Text, QStringLiteral("Z0=50"));
    EXPECT_EQ(L.Z0.X, s.GraphRightPos - W(L.XTitleFont, QStringLiteral("Z0=50")) - 1);
    EXPECT_EQ(L.Z0.Y, L.XTitleText.Y);
    // The visible ranges are those of the stored limits.
    EXPECT_EQ(s.XXmax, 10);
    EXPECT_EQ(s.Ymin, -5);
}

TEST(XYlayout, NoYscalesKeepHalfXLabels)
{
    TXYscaleEngine s;
    // Set before Initgraph, which takes the visible range from the stored limits.
    s.Xmin = 100;
    s.Xmax = 2000;
    s.Initgraph();
    TXYlayoutInput in = Input(600, 400);
    in.ShowOptions = {};
    in.XTitle.clear();
    const TXYlayout L = LayoutXYchart(in, s);
    const QFont &f = L.AnnotationFont;
    // The X labels are centred on their ticks, so the first and the last stick out by half their
    // width. With no Y scale beside the plot, that half is what sets each edge.
    EXPECT_EQ(s.GraphLeftPos, W(f, QStringLiteral("100.000")) / 2 + 1);
    EXPECT_EQ(s.GraphRightPos, 600 - W(f, QStringLiteral("2000.000")) / 2 - 1);
    EXPECT_FALSE(L.XTitleText.Shown);
    EXPECT_EQ(L.XtitlePos, 400); // no X title: no room taken
}

TEST(XYlayout, LegendWrapsIntoRowsStackedUpwards)
{
    TXYscaleEngine s;
    s.Initgraph();
    // Narrow enough that six entries cannot fit in one row; the check on rows below guards that.
    TXYlayoutInput in = Input(300, 400);
    in.ShowOptions.include(SOMarkers);
    in.MarkerSize = 4;
    for (int i = 0; i < 6; ++i)
        in.Legend.push_back({i, QStringLiteral("Curve number %1").arg(i), QColor(Qt::red), Tshape(0)});
    const TXYlayout L = LayoutXYchart(in, s);
    const QFont &f = L.AnnotationFont;
    const int h0 = H(f);
    // Integer arithmetic: 4 * 300 / 640 is 1.875 and becomes 1.
    const int e = 4 * 300 / 640;
    EXPECT_EQ(L.LegendSymbolSize, e);
    ASSERT_EQ(L.LegendEntries.size(), 6u);
    const int x0 = e + 2 * W(f, QStringLiteral("0"));
    EXPECT_EQ(L.LegendEntries[0].X, x0);
    // The bottom row's symbols and the 2-pixel pen of its lines clear the edge.
    EXPECT_EQ(L.LegendEntries[0].Y, 400 - std::max(h0 / 2, e) - 2);
    EXPECT_LT(L.LegendEntries[0].Y + e + 1, 400);
    // A change of Y marks a new row. The first entries fill the bottom row, and each further row
    // sits one line height plus 2 higher, starting again at x0.
    int rows = 1;
    for (size_t i = 1; i < L.LegendEntries.size(); ++i) {
        const auto &a = L.LegendEntries[i - 1];
        const auto &b = L.LegendEntries[i];
        if (b.Y != a.Y) {
            ++rows;
            EXPECT_EQ(b.Y, a.Y - (h0 + 2));
            EXPECT_EQ(b.X, x0);
        } else {
            EXPECT_GT(b.X, a.X);
        }
        // Every entry's text ends inside the surface.
        EXPECT_LE(b.TextX + W(f, b.Text), 300);
    }
    EXPECT_GT(rows, 1);
    // The legend's upper edge, where the layout above it has to end. Each row counts as the taller
    // of text and symbol.
    EXPECT_EQ(L.LegendPos, 400 - rows * std::max(h0, 2 * e) - 2);
}

TEST(XYlayout, FramePaintsPlotRectangleAndGrid)
{
    TXYscaleEngine s;
    s.Initgraph();
    TXYlayoutInput in = Input(500, 300);
    in.ShowOptions.include(SOcoltraces);
    const TXYlayout L = LayoutXYchart(in, s);
    QImage img(500, 300, QImage::Format_ARGB32);
    // A colour that none of the checks expects, so a pixel the painter missed cannot pass.
    img.fill(Qt::magenta);
    {
        // The inner block ends the painter before the image is read.
        QPainter p(&img);
        TXYframeStyle style;
        style.BorderColor = QColor(200, 200, 255);
        style.BackgroundColor = QColor(255, 255, 200);
        style.GridType = 2;
        PaintXYframe(p, XYframe(in, L, s, style));
    }
    // The middle is where y = 0 and its grid line fall, so the checks sample 3 pixels below it to
    // hit the frame or nothing.
    const int midY = (s.GraphTopPos + s.GraphBottomPos) / 2;
    EXPECT_EQ(img.pixelColor(2, 2), QColor(200, 200, 255));                      // surround
    EXPECT_EQ(img.pixelColor(s.GraphLeftPos, midY + 3), QColor(Qt::black));       // frame
    EXPECT_EQ(img.pixelColor(s.GraphRightPos - 1, midY + 3), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(s.GraphLeftPos + 3, s.GraphTopPos + 3), QColor(255, 255, 200)); // plot
    // Solid grid lines at the linear divisions.
    int px = 0, py = 0;
    // 5 and 0 are the centres of the default ranges and lie on grid divisions. Without a
    // successful conversion px and py could not be relied on, so the test stops here.
    ASSERT_TRUE(s.ValueToPixel(5, 0, false, px, py));
    // Sampled 5 pixels inside the plot, so the black found is the grid line's and not the frame's.
    EXPECT_EQ(img.pixelColor(px, s.GraphTopPos + 5), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(s.GraphLeftPos + 5, py), QColor(Qt::black));
}
