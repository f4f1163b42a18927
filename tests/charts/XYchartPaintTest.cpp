// The XY chart's drawing pass into a QImage: positions come from the layout
// the pass leaves in the chart, never from a stored picture.
#include "charts/XYchart.h"
#include "numeric/ChartGeometry.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

QImage Render(TXYchart &chart, int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::magenta);
    QPainter p(&img);
    chart.GetCanvas(p, w, h, 0, 0, 0, 0, false);
    return img;
}

QPoint Pixel(const TXYchart &chart, double x, double y, TYscale scale = LeftScale)
{
    int px = 0, py = 0;
    EXPECT_TRUE(chart.ValueToPixel(x, y, scale, px, py));
    return QPoint(px, py);
}

int CountColour(const QImage &img, const QRect &area, const QColor &c)
{
    int n = 0;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

const QColor Red(255, 0, 0), Blue(0, 0, 255), Green(0, 128, 0);

// Two curves (red on 0 .. 10 at y 3, blue falling from 4 to -4), a kind-1
// limit on the blue curve at y -2 with a 10 % band below, a vertical marker
// and a text.
void Fill(TXYchart &chart)
{
    chart.SetShowOptions({SOtitle, SOlegend, SOlaxis, SOhlines, SOvlines, SOcoltraces});
    chart.SetTitle(QStringLiteral("Amplifier"));
    chart.LeftTitle = QStringLiteral("Gain");
    chart.LeftUnits = QStringLiteral("dB");
    chart.XUnits = QStringLiteral("GHz");
    chart.GridType = 2;
    const int a = chart.Addcurve(QStringLiteral("S21"), clRed, LeftScale);
    const int b = chart.Addcurve(QStringLiteral("S11"), clBlue, LeftScale);
    for (int i = 0; i <= 10; ++i) {
        chart.Addpoint(a, i, 3);
        chart.Addpoint(b, i, 4 - 0.8 * i);
    }
    auto lim = std::make_unique<TXYlimit>();
    lim->name = "floor";
    lim->Gtype = 1;
    lim->Hash = 10;
    lim->enabled = true;
    lim->Addpoint(1, -2, 0);
    lim->Addpoint(4, -2, 0);
    chart.Addlimit(chart.Getcurve(b), std::move(lim));
    chart.AddVmarker(7.5, 0, clGreen, 0, true);
    auto t = std::make_unique<TArbtext>();
    t->Text << QStringLiteral("Bias 5 V");
    t->Left = 0.05;
    t->Top = 0.05;
    chart.AddText(std::move(t));
    chart.RescaleAll();
}

} // namespace

TEST(XYchartPaint, TwoCurvesLimitMarkerAndText)
{
    TXYchart chart;
    Fill(chart);
    const QImage img = Render(chart, 640, 480);
    const TXYscaleEngine &s = chart.Scales();
    const TXYlayout &L = chart.Layout();
    EXPECT_EQ(chart.Xmin(), 0);
    EXPECT_EQ(chart.Xmax(), 10);
    EXPECT_EQ(chart.LYmin(), -4);
    EXPECT_EQ(chart.LYmax(), 4);

    // Plot rectangle: frame in the graph colour, inside the surface.
    ASSERT_GT(s.GraphWidth, 400);
    ASSERT_GT(s.GraphHeight, 300);
    const int midY = s.GraphTopPos + s.GraphHeight / 4;
    EXPECT_EQ(img.pixelColor(s.GraphLeftPos, midY), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(s.GraphRightPos - 1, midY), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(s.GraphLeftPos + 3, s.GraphTopPos), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(s.GraphLeftPos + 3, s.GraphBottomPos - 1), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(s.GraphLeftPos - 2, midY), QColor(Qt::white)); // surround

    // Legend: one row below the plot, the entries' lines in the curve colours.
    ASSERT_EQ(L.LegendEntries.size(), 2u);
    for (const TLegendPlacement &e : L.LegendEntries) {
        SCOPED_TRACE(e.Text.toStdString());
        EXPECT_GT(e.Y, L.XtitlePos);
        const QColor c = e.Index == 0 ? Red : Blue;
        EXPECT_EQ(img.pixelColor(e.X - L.LegendLineHalf + 1, e.Y), c);
        EXPECT_EQ(img.pixelColor(e.X, e.Y), c);
    }
    EXPECT_EQ(L.LegendEntries[0].Y, L.LegendEntries[1].Y);

    // Curve pixels in the curve colours at the computed positions.
    EXPECT_EQ(img.pixelColor(Pixel(chart, 5, 3)), Red);
    EXPECT_EQ(img.pixelColor(Pixel(chart, 2.5, 2)), Blue);
    EXPECT_EQ(img.pixelColor(Pixel(chart, 5, 0)), Blue);

    // The limit: its line at y = -2 from x = 1 to 4, a hatched band of 10 %
    // of the plot height below it in the curve's colour, nothing under the band.
    const QPoint l1 = Pixel(chart, 1, -2), l2 = Pixel(chart, 4, -2);
    const int depth = s.GraphHeight * 10 / 100;
    EXPECT_EQ(img.pixelColor((l1.x() + l2.x()) / 2, l1.y()), Blue);
    const int inBand = CountColour(img, QRect(QPoint(l1.x() + 2, l1.y() + 2), QPoint(l2.x() - 2, l1.y() + depth - 2)), Blue);
    const int bandArea = (l2.x() - l1.x() - 3) * (depth - 3);
    EXPECT_GT(inBand, bandArea / 12);
    EXPECT_LT(inBand, bandArea / 2);
    EXPECT_EQ(CountColour(img, QRect(QPoint(l1.x() + 2, l1.y() + depth + 3), QPoint(l2.x() - 2, l1.y() + depth + 12)), Blue), 0);
    EXPECT_EQ(CountColour(img, QRect(QPoint(l1.x() + 2, l1.y() - 12), QPoint(l2.x() - 2, l1.y() - 3)), Blue), 0);

    // The vertical marker: a line across the plot, triangles at both edges.
    const int vx = Pixel(chart, 7.5, 0).x();
    EXPECT_EQ(img.pixelColor(vx, s.GraphTopPos + s.GraphHeight / 3), Green);
    const int tri = std::max(s.GraphHeight / 180, 4);
    EXPECT_EQ(img.pixelColor(vx, s.GraphTopPos - tri), Green);    // the triangles' outer edges
    EXPECT_EQ(img.pixelColor(vx, s.GraphBottomPos + tri), Green);
    // Its readouts sit on the curves at the marker.
    EXPECT_EQ(img.pixelColor(Pixel(chart, 7.5, 3)), Red);

    // The text: a box at its fractional position, black outline.
    const TArbtext *t = chart.GetText(0);
    EXPECT_EQ(t->Lpl, s.GraphLeftPos + NearestInt(s.GraphWidth * 0.05));
    EXPECT_EQ(t->Lpt, s.GraphTopPos + NearestInt(s.GraphHeight * 0.05));
    EXPECT_GT(t->Lpr, t->Lpl + 20);
    EXPECT_EQ(img.pixelColor(t->Lpl, (t->Lpt + t->Lpb) / 2), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(t->Lpl + 1, t->Lpt + 1), QColor(Qt::white));

    // Titles: the title above the plot, the X title below the axis labels.
    EXPECT_TRUE(L.Title.Shown);
    EXPECT_LT(L.Title.Y, s.GraphTopPos);
    EXPECT_EQ(L.XTitleText.Text, QStringLiteral("Freq(GHz)"));
    EXPECT_GT(L.XTitleText.Y, s.GraphBottomPos);
    EXPECT_EQ(L.LeftTitle.Text, QStringLiteral("Gain(dB)"));
}

TEST(XYchartPaint, LayoutFollowsEverySurface)
{
    TXYchart chart;
    Fill(chart);
    for (const QSize size : {QSize(320, 240), QSize(640, 480), QSize(1600, 1200)}) {
        SCOPED_TRACE(size.width());
        const QImage img = Render(chart, size.width(), size.height());
        const TXYscaleEngine &s = chart.Scales();
        EXPECT_LT(s.GraphRightPos, size.width());
        EXPECT_LT(s.GraphBottomPos, size.height());
        EXPECT_DOUBLE_EQ(chart.Fontscale(), std::min(size.width() / 700.0, 1.0));
        EXPECT_EQ(img.pixelColor(Pixel(chart, 5, 3)), Red);
    }
}

TEST(XYchartPaint, WithoutColourModeEverythingIsBlackOnWhite)
{
    TXYchart chart;
    Fill(chart);
    TShowoptions so = chart.ShowOptions();
    so.exclude(SOcoltraces);
    chart.SetShowOptions(so);
    const QImage img = Render(chart, 640, 480);
    EXPECT_EQ(img.pixelColor(Pixel(chart, 5, 3)), QColor(Qt::black));
}

TEST(XYchartPaint, StemsAndPointsStyles)
{
    TXYchart chart;
    chart.SetShowOptions({SOlaxis, SOcoltraces, SOMarkers});
    chart.SetXmax(10);
    const int c = chart.Addcurve(QStringLiteral("A"), clRed, LeftScale);
    chart.Addpoint(c, 5, 2);
    chart.Getcurve(c)->Style = 2;
    QImage img = Render(chart, 640, 480);
    const QPoint p = Pixel(chart, 5, 2);
    const TXYscaleEngine &s = chart.Scales();
    EXPECT_EQ(img.pixelColor(p.x(), (p.y() + s.GraphBottomPos) / 2), Red); // stem to the bottom

    chart.Getcurve(c)->Style = 3;
    img = Render(chart, 640, 480);
    const QPoint zero = Pixel(chart, 5, 0);
    EXPECT_EQ(img.pixelColor(p.x(), (p.y() + zero.y()) / 2), Red);      // stem to the zero line
    EXPECT_NE(img.pixelColor(p.x(), (zero.y() + s.GraphBottomPos) / 2), Red);

    chart.Getcurve(c)->Style = 1;
    img = Render(chart, 640, 480);
    EXPECT_EQ(img.pixelColor(p), Red); // the symbol
    EXPECT_NE(img.pixelColor(p.x(), (p.y() + s.GraphBottomPos) / 2), Red);
}

TEST(XYchartPaint, MarkerBoxWithLeader)
{
    TXYchart chart;
    chart.SetShowOptions({SOlaxis, SOcoltraces});
    chart.SetXmax(10);
    const int c = chart.Addcurve(QStringLiteral("A"), clRed, LeftScale);
    for (int i = 0; i <= 10; ++i)
        chart.Addpoint(c, i, -3);
    Render(chart, 640, 480); // lays the chart out for the marker's box offsets
    TXYchart::Tmarker *m = chart.AddMarker(c, 5, -1, false);
    ASSERT_NE(m, nullptr);
    m->xpos = 0;
    m->ypos = 0.3; // the box well above its point
    const QImage img = Render(chart, 640, 480);
    const QPoint p = Pixel(chart, 5, -3);
    const TXYscaleEngine &s = chart.Scales();
    const int top = p.y() - NearestInt(s.GraphHeight * 0.3);
    EXPECT_GT(m->Width, 10);
    EXPECT_GT(m->Height, 10);
    // Box outline in the graph colour, leader from the point up to the middle of its bottom edge.
    EXPECT_EQ(img.pixelColor(p.x(), top), QColor(Qt::black));
    const QPoint bottomMiddle(p.x() + m->Width / 2, top + m->Height);
    const QPoint half = (p + bottomMiddle) / 2;
    EXPECT_EQ(CountColour(img, QRect(half - QPoint(1, 1), half + QPoint(1, 1)), QColor(Qt::black)) > 0, true);

    // A delta marker with no other marker shows absolute values and loses its flag.
    m->IsDelta = true;
    Render(chart, 640, 480);
    EXPECT_FALSE(m->IsDelta);
}

TEST(XYchartPaint, LogarithmicAxesDrawTheirDecades)
{
    TXYchart chart;
    chart.SetShowOptions({SOlaxis, SOcoltraces});
    chart.SetXLogScale(true);
    chart.SetXmin(1e6);
    chart.SetXmax(1e9);
    const int c = chart.Addcurve(QStringLiteral("A"), clRed, LeftScale);
    chart.Addpoint(c, 1e6, 1);
    chart.Addpoint(c, 1e9, 1);
    const QImage img = Render(chart, 640, 480);
    const QPoint mid = Pixel(chart, std::sqrt(1e6 * 1e9), 1);
    EXPECT_EQ(img.pixelColor(mid), Red);
    EXPECT_EQ(Pixel(chart, 1e6, 1).x(), chart.Scales().GraphLeftPos);
    // A decade grid line (gray in colour mode) at 1e7.
    const int gx = Pixel(chart, 1e7, 0).x();
    EXPECT_EQ(img.pixelColor(gx, chart.Scales().GraphTopPos + 40), QColor(Qt::gray));
}

TEST(XYchart, ScreenPaintGoesThroughTheOffscreenImage)
{
    TXYchart chart;
    Fill(chart);
    chart.resize(500, 320);
    chart.show();
    const QImage shot = chart.grab().toImage();
    EXPECT_EQ(chart.Fwidth, 500);
    EXPECT_EQ(chart.Fheight, 320);
    EXPECT_EQ(chart.DrawBmp().size(), QSize(500, 320));
    EXPECT_EQ(chart.DrawBmp().depth(), 32);
    EXPECT_EQ(shot.pixelColor(Pixel(chart, 5, 3)), Red);
}

namespace {

// Runs of `c` along one pixel row: the number of separate marks there.
int RunsInRow(const QImage &img, int y, int x0, int x1, const QColor &c)
{
    int runs = 0;
    bool in = false;
    for (int x = x0; x <= x1; ++x) {
        const bool hit = img.pixelColor(x, y) == c;
        runs += hit && !in;
        in = hit;
    }
    return runs;
}

// A chart 0 .. 10 by -5 .. 5 in colour mode.
void Plain(TXYchart &chart, TShowoptions so = {SOlaxis, SOcoltraces})
{
    so.include(SOcoltraces);
    chart.SetShowOptions(so);
    chart.SetXmax(10);
}

} // namespace

TEST(XYchartPaint, SymbolsOnLinesAtMostOnePerDivision)
{
    TXYchart chart;
    Plain(chart, {SOlaxis, SOMarkers});
    const int c = chart.Addcurve(QStringLiteral("A"), clRed, LeftScale);
    chart.Getcurve(c)->MarkerType = Psquare;
    for (int i = 0; i <= 10000; ++i)
        chart.Addpoint(c, i / 1000.0, 0);
    const QImage img = Render(chart, 640, 480);
    const TXYscaleEngine &s = chart.Scales();
    const int row = Pixel(chart, 0, 0).y() - 3; // above the line, through the symbols
    const int symbols = RunsInRow(img, row, s.GraphLeftPos, s.GraphRightPos, Red);
    EXPECT_GE(symbols, 9);
    EXPECT_LE(symbols, 11);
}

TEST(XYchartPaint, SelectedCurveIsDottedAndThin)
{
    TXYchart chart;
    Plain(chart);
    const int c = chart.Addcurve(QStringLiteral("A"), clRed, LeftScale);
    chart.Addpoint(c, 0, 1);
    chart.Addpoint(c, 10, 1);
    chart.Getcurve(c)->Linewidth = 3;
    QImage img = Render(chart, 640, 480);
    const int y = Pixel(chart, 0, 1).y();
    const TXYscaleEngine &s = chart.Scales();
    EXPECT_EQ(img.pixelColor(s.GraphLeftPos + 100, y + 1), Red); // three pixels wide
    EXPECT_EQ(RunsInRow(img, y, s.GraphLeftPos + 10, s.GraphRightPos - 10, Red), 1);
    chart.Getcurve(c)->Selected = true;
    img = Render(chart, 640, 480);
    EXPECT_NE(img.pixelColor(s.GraphLeftPos + 100, y + 1), Red);
    EXPECT_NE(img.pixelColor(s.GraphLeftPos + 100, y - 1), Red);
    EXPECT_GT(RunsInRow(img, y, s.GraphLeftPos + 10, s.GraphRightPos - 10, Red), 50); // dots
}

TEST(XYchartPaint, GoalIsALineWithATwentyPixelHatch)
{
    TXYchart chart;
    Plain(chart);
    chart.SetLYmax(10);
    chart.SetLYmin(0);
    const int c = chart.Addcurve(QStringLiteral("A"), clBlue, LeftScale);
    chart.Addpoint(c, 0, 0.5);
    chart.Addpoint(c, 10, 0.5);
    chart.Addgoal(QStringLiteral("A"), QStringLiteral("g"), 0, 1, 2, 5);
    const QImage img = Render(chart, 640, 480);
    const QPoint a = Pixel(chart, 1, 5), b = Pixel(chart, 2, 5);
    EXPECT_EQ(img.pixelColor((a.x() + b.x()) / 2, a.y()), Blue);
    const QRect above(QPoint(a.x() + 1, a.y() - 19), QPoint(b.x() - 1, a.y() - 1));
    const int hatch = CountColour(img, above, Blue);
    EXPECT_GT(hatch, above.width() * above.height() / 12);
    EXPECT_LT(hatch, above.width() * above.height() / 2);
    EXPECT_EQ(CountColour(img, QRect(QPoint(a.x() + 1, a.y() - 30), QPoint(b.x() - 1, a.y() - 22)), Blue), 0);
    EXPECT_EQ(CountColour(img, QRect(QPoint(a.x() + 1, a.y() + 2), QPoint(b.x() - 1, a.y() + 20)), Blue), 0);

    chart.Enablegoal(QStringLiteral("g"), false);
    const QImage off = Render(chart, 640, 480);
    EXPECT_EQ(CountColour(off, above, Blue), 0);
}

TEST(XYchartPaint, VerticalMarkerBandAndItsReadouts)
{
    TXYchart chart;
    Plain(chart);
    const int c = chart.Addcurve(QStringLiteral("A"), clRed, LeftScale);
    for (int i = 0; i <= 10; ++i)
        chart.Addpoint(c, i, -10);
    chart.AddVmarker(5.0, 1.0, clBlue, 3, true);
    const QImage img = Render(chart, 640, 480);
    const TXYscaleEngine &s = chart.Scales();
    const int x1 = Pixel(chart, 4.5, 0).x(), x2 = Pixel(chart, 5.5, 0).x();
    // A faint blue band inside, the plain plot outside.
    const QColor inside = img.pixelColor((x1 + x2) / 2, s.GraphTopPos + 30);
    EXPECT_GT(inside.blue(), inside.red());
    EXPECT_LT(inside.red(), 255);
    EXPECT_GT(inside.red(), 200);
    EXPECT_EQ(img.pixelColor(x2 + 5, s.GraphTopPos + 30), QColor(Qt::white));
    // Band power of -10 dB over n columns.
    const int n = x2 - x1 + 1;
    TVmarker m = chart.GetVmarker(0);
    EXPECT_NEAR(chart.BandValue(m, *chart.Getcurve(c), -1, x1, x2), 10 * std::log10(0.1 / n), 1e-9);
    m.ReadoutType = 1;
    EXPECT_NEAR(chart.BandValue(m, *chart.Getcurve(c), -1, x1, x2), -10, 1e-9);
    m.ReadoutType = 2;
    EXPECT_NEAR(chart.BandValue(m, *chart.Getcurve(c), -1, x1, x2), -10, 1e-9);
    // Outside the visible range nothing is drawn.
    chart.setVmarker(0, TVmarker{50, 0, clBlue, 0, 0, true});
    const QImage none = Render(chart, 640, 480);
    EXPECT_EQ(CountColour(none, QRect(0, 0, 640, s.GraphTopPos), Blue), 0);
}

TEST(XYchartPaint, SegmentsWithNamesAndIndexModes)
{
    TXYchart chart;
    Plain(chart, {SOlaxis, SOSegnames, SOColSegNames});
    const int c = chart.Addcurve(QStringLiteral("A"), clRed, LeftScale);
    Tcurve *curve = chart.Getcurve(c);
    curve->Style = 1; // points only, but segments are drawn as lines
    curve->Segments.push_back({QStringLiteral("lo"), {{1, -2}, {9, -2}}});
    curve->Segments.push_back({QStringLiteral("hi"), {{1, 2}, {9, 2}}});
    QImage img = Render(chart, 640, 480);
    EXPECT_EQ(img.pixelColor(Pixel(chart, 5, -2)), Red);
    EXPECT_EQ(img.pixelColor(Pixel(chart, 5, 2)), Red);
    // The segment names end at the segment's last point.
    const QPoint end = Pixel(chart, 9, 2);
    int reddish = 0;
    for (int yy = end.y() - 16; yy < end.y(); ++yy)
        for (int xx = end.x() - 30; xx < end.x(); ++xx) {
            const QColor p = img.pixelColor(xx, yy);
            reddish += p.red() > 150 && p.green() < 120 && p.blue() < 120;
        }
    EXPECT_GT(reddish, 3);

    chart.SetIndexMode(1);
    chart.SetSegmentIndex(1);
    img = Render(chart, 640, 480);
    EXPECT_NE(img.pixelColor(Pixel(chart, 5, -2)), Red);
    EXPECT_EQ(img.pixelColor(Pixel(chart, 5, 2)), Red);
}

TEST(XYchart, KeysUndoAndRedo)
{
    TXYchart chart;
    chart.Addcurve(QStringLiteral("A"));
    QChar other;
    chart.OnKeypress = [&](TChartModel *, QChar k) { other = k; };
    QTest::keyClick(&chart, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(chart.CurveCount(), 0);
    QTest::keyClick(&chart, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(chart.CurveCount(), 1);
    QTest::keyClick(&chart, Qt::Key_A);
    EXPECT_EQ(other, QChar('a'));
}

TEST(XYchartPaint, BadValuesAndTinySurfacesDrawWithoutHarm)
{
    TXYchart chart;
    Plain(chart, {SOtitle, SOlegend, SOlaxis, SOraxis, SOhlines, SOvlines, SOZ0});
    const int bad = chart.Addcurve(QStringLiteral("bad"), clBlue, LeftScale);
    for (double y : {std::nan(""), 1.0, double(INFINITY), -double(INFINITY), 1e308, 2.0})
        chart.Addpoint(bad, 3, y);
    chart.Addpoint(bad, std::nan(""), 1);
    const int good = chart.Addcurve(QStringLiteral("good"), clRed, LeftScale);
    chart.Addpoint(good, 0, 1);
    chart.Addpoint(good, 10, 1);
    QImage img = Render(chart, 640, 480);
    EXPECT_EQ(img.pixelColor(Pixel(chart, 5, 1)), Red);

    for (const QSize size : {QSize(1, 1), QSize(12, 9), QSize(60, 40)})
        Render(chart, size.width(), size.height());

    TXYchart wild;
    Plain(wild);
    wild.SetXmax(double(INFINITY));
    wild.SetLYmax(std::nan(""));
    Render(wild, 300, 200);
    wild.SetXLogScale(true);
    wild.SetYLogScale(true);
    Render(wild, 300, 200);
}

TEST(XYchartPaint, PaintCurveDrawsOntoTheLastScreenImage)
{
    TXYchart chart;
    Plain(chart);
    chart.resize(400, 300);
    chart.show();
    const int c = chart.Addcurve(QStringLiteral("late"), clBlue, LeftScale);
    chart.grab(); // a screen paint, before the curve has points
    chart.Addpoint(c, 0, 2); // AutoUpdate is off: nothing is repainted
    chart.Addpoint(c, 10, 2);
    const QPoint p = Pixel(chart, 5, 2);
    EXPECT_NE(chart.DrawBmp().pixelColor(p), Blue);
    chart.PaintCurve(c, -1);
    EXPECT_EQ(chart.DrawBmp().pixelColor(p), Blue);
}

namespace {

// The screen's picture of a shown chart after a change equals that of a
// chart which had the change before its first paint: the frame (surround,
// legend, titles, axes, labels and grid) kept from one repaint to the next
// is drawn again whenever what it shows changes.
struct TFrameChange {
    const char *name;
    std::function<void(TXYchart &)> change;
    // The fresh chart is shown once before the change too: a marker's box
    // is placed from the ranges of the last paint.
    bool afterPaint = false;
};

void Show(TXYchart &chart)
{
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    chart.repaint();
}

} // namespace

TEST(XYchartPaint, KeptFrameFollowsEveryChange)
{
    const auto showing = [](TShowoptions add, TShowoptions drop = {}) {
        return [add, drop](TXYchart &c) {
            c.SetShowOptions(TShowoptions::FromBits((c.ShowOptions().Bits() | add.Bits()) & ~drop.Bits()));
        };
    };
    const auto font = [](TChartFont f, int size) {
        f.Font.setPointSize(size);
        return f;
    };
    const TFrameChange changes[] = {
        {"x range", [](TXYchart &c) { c.SetXmax(20); }},
        {"left scale", [](TXYchart &c) { c.SetLYmin(-20); }},
        {"logarithmic x", [](TXYchart &c) { c.SetXmin(0.1); c.SetXLogScale(true); }},
        {"logarithmic y", [](TXYchart &c) { c.SetLYmin(0.01); c.SetLYmax(100); c.SetYLogScale(true); }},
        {"zoom", [](TXYchart &c) { c.SetZoom(200); }},
        {"right scale shown",
         [showing](TXYchart &c) {
             const int k = c.Addcurve(QStringLiteral("phase"), clGreen, RightScale);
             c.Addpoint(k, 0, 90);
             c.Addpoint(k, 10, -90);
             showing({SOraxis})(c);
         }},
        {"grid dotted", [](TXYchart &c) { c.GridType = 0; }},
        {"no horizontal lines", showing({}, {SOhlines})},
        {"no vertical lines", showing({}, {SOvlines})},
        {"black on white", showing({}, {SOcoltraces})},
        {"plot colour", [](TXYchart &c) { c.BackgroundColor = clYellow; }},
        {"surround colour", [](TXYchart &c) { c.BorderColor = clSilver; }},
        {"grid colour", [](TXYchart &c) { c.GraphColor = clBlue; }},
        {"label colour", [](TXYchart &c) { TChartFont f = c.AnnotationFont(); f.Color = Qt::red; c.SetAnnotationFont(f); }},
        {"label font", [font](TXYchart &c) { c.SetAnnotationFont(font(c.AnnotationFont(), 13)); }},
        {"digits", [](TXYchart &c) { c.Digits = 1; }},
        {"divisions", [](TXYchart &c) { c.Xinterval = 4; }},
        {"title text", [](TXYchart &c) { c.SetTitle(QStringLiteral("Mixer")); }},
        {"title hidden", showing({}, {SOtitle})},
        {"title font", [font](TXYchart &c) { c.SetTitleFont(font(c.TitleFont(), 18)); }},
        {"title colour", [](TXYchart &c) { TChartFont f = c.TitleFont(); f.Color = Qt::blue; c.SetTitleFont(f); }},
        {"x title", [](TXYchart &c) { c.XTitle = QStringLiteral("Frequency"); }},
        {"left title", [](TXYchart &c) { c.LeftTitle = QStringLiteral("Loss"); }},
        {"reference impedance", [showing](TXYchart &c) { c.Impedance = 75; showing({SOZ0})(c); }},
        {"legend hidden", showing({}, {SOlegend})},
        {"legend text", [](TXYchart &c) { c.Getcurve(1)->Legend = QStringLiteral("renamed"); }},
        {"curve colour", [](TXYchart &c) { c.Getcurve(0)->Color = clTeal; }},
        {"curve hidden", [](TXYchart &c) { c.Getcurve(1)->Enabled = false; }},
        {"legend symbols", showing({SOMarkers})},
        {"symbol kind", [showing](TXYchart &c) { showing({SOMarkers})(c); c.Getcurve(0)->MarkerType = Psquare; }},
        {"point marker", [](TXYchart &c) { c.AddPointMarker(1, 3, false); }, true},
        {"marker moved", [](TXYchart &c) { c.GetMarker(0)->Findex = 6; }, true},
        {"size", [](TXYchart &c) { c.resize(420, 300); }},
    };
    const auto build = [](TXYchart &c) {
        Fill(c);
        c.AddPointMarker(0, 2, false);
        c.resize(520, 340);
    };
    for (const TFrameChange &k : changes) {
        SCOPED_TRACE(k.name);
        // Painted on the screen twice (the frame kept), then changed and painted again.
        TXYchart shown;
        build(shown);
        Show(shown);
        shown.Repaint();
        shown.repaint();
        const QImage before = shown.DrawBmp().copy();
        k.change(shown);
        shown.Repaint();
        shown.repaint();
        // Changed before its first paint (or with its frame drawn straight).
        TXYchart fresh;
        build(fresh);
        if (k.afterPaint)
            Show(fresh);
        k.change(fresh);
        fresh.Repaint();
        Show(fresh);
        EXPECT_NE(shown.DrawBmp(), before) << "the change shows";
        EXPECT_EQ(shown.DrawBmp(), fresh.DrawBmp());
        EXPECT_EQ(shown.Scales().GraphLeftPos, fresh.Scales().GraphLeftPos);
        EXPECT_EQ(shown.Scales().GraphBottomPos, fresh.Scales().GraphBottomPos);
        // And kept again: the picture of the change copied.
        const QImage changed = shown.DrawBmp().copy();
        for (int again = 0; again < 2; ++again) {
            shown.Repaint();
            shown.repaint();
        }
        EXPECT_EQ(shown.DrawBmp(), changed);
    }
}

// The kept frame gives the pixels of a frame drawn straight: a painter with
// a clip of its own takes no copy, and draws the same picture.
TEST(XYchartPaint, KeptFrameIsTheFrameDrawnStraight)
{
    TXYchart chart;
    Fill(chart);
    chart.SetShowOptions(TShowoptions::FromBits(chart.ShowOptions().Bits() | TShowoptions{SOMarkers, SOZ0}.Bits()));
    const QImage first = Render(chart, 520, 340);
    const QImage keeping = Render(chart, 520, 340);
    const QImage kept = Render(chart, 520, 340);
    QImage straight(520, 340, QImage::Format_ARGB32_Premultiplied);
    straight.fill(Qt::black);
    {
        QPainter p(&straight);
        p.setClipRect(straight.rect());
        chart.GetCanvas(p, 520, 340, 0, 0, 0, 0, false);
    }
    EXPECT_EQ(first, straight);
    EXPECT_EQ(keeping, straight);
    EXPECT_EQ(kept, straight);
}
