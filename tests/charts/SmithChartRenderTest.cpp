#include "charts/PenPos.h"
#include "charts/SmithChart.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A 2-port data set whose curves each pass through one known reflection:
// S11 through 0 at 1 GHz, S21 through 1 at 1.5 GHz, S12 through j at 2 GHz.
void FillTwoPort(TSmithChart &ch)
{
    const int s11 = ch.Addcurve(QStringLiteral("S[1,1]"), QString());
    const int s21 = ch.Addcurve(QStringLiteral("S[2,1]"), QString());
    const int s12 = ch.Addcurve(QStringLiteral("S[1,2]"), QString());
    const int s22 = ch.Addcurve(QStringLiteral("S[2,2]"), QString());
    ch.Addpoint(s11, 1e9, 0, 0);
    ch.Addpoint(s11, 2e9, -0.5, -0.5);
    ch.Addpoint(s21, 1.5e9, 1, 0);
    ch.Addpoint(s21, 2.5e9, 0.5, -0.5);
    ch.Addpoint(s12, 2e9, 0, 1);
    ch.Addpoint(s12, 3e9, -0.3, 0.6);
    ch.Addpoint(s22, 1e9, -0.6, 0.3);
    ch.Addpoint(s22, 3e9, -0.4, 0.1);
    ch.SetXmin(0.5e9);
    ch.SetXmax(3.5e9);
}

QImage Render(TSmithChart &ch, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    ch.GetCanvas(p, w, h, 0, 0, 0, 0, false);
    return img;
}

struct TKnownPoint {
    int curve;
    double freq;
    Tcomplex gamma;
};

const TKnownPoint Known[] = {
    {0, 1e9, Tcomplex(0.0, 0.0)},
    {1, 1.5e9, Tcomplex(1.0, 0.0)},
    {2, 2e9, Tcomplex(0.0, 1.0)},
};

TEST(SmithChartRender, CircularTypesPlaceKnownReflections)
{
    for (Tcharttype t : {Zsmith, Ysmith, Polar}) {
        SCOPED_TRACE(t);
        TSmithChart ch;
        FillTwoPort(ch);
        ch.SetChartType(t);
        const QImage img = Render(ch, 640, 520);
        // The plot is the whole picture; w from the smaller side.
        EXPECT_EQ(ch.Map.cx, 320);
        EXPECT_EQ(ch.Map.cy, 260);
        EXPECT_EQ(std::abs(ch.Map.w), ch.Map.w < 0 ? -ch.Map.w : ch.Map.w);
        EXPECT_EQ(ch.Map.w < 0, t == Ysmith);
        for (const TKnownPoint &k : Known) {
            int X = 0;
            int Y = 0;
            ch.ValueToPixel(LeftScale, k.gamma.i, k.gamma.r, X, Y);
            EXPECT_EQ(X, 320 + NearestInt(std::abs(ch.Map.w) * k.gamma.r));
            EXPECT_EQ(Y, 260 - NearestInt(std::abs(ch.Map.w) * k.gamma.i));
            EXPECT_EQ(img.pixelColor(X, Y), ToQColor(ch.GetCurve(k.curve)->Color))
                << "curve " << k.curve << " at " << X << "," << Y;
        }
        // The curves take the colour cycle of the chart.
        EXPECT_EQ(ch.GetCurve(0)->Color, clRed);
        EXPECT_EQ(ch.GetCurve(1)->Color, clLime);
        EXPECT_EQ(ch.GetCurve(2)->Color, clFuchsia);
        // The surround is the border colour, the disc the plot colour.
        EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::white));
    }
}

TEST(SmithChartRender, RectangularTypesPlaceKnownSamples)
{
    struct Row {
        Tcharttype type;
        double values[3];
    };
    // Log Mag cannot show the zero sample (-1000 dB); the others can.
    const Row rows[] = {
        {Logmag, {-1000, 0, 0}},
        {ct_phase, {0, 0, 90}},
        {LinMag, {0, 1, 1}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.type);
        TSmithChart ch;
        FillTwoPort(ch);
        ch.SetChartType(r.type);
        if (r.type == LinMag) {
            ch.SetLYmin(-0.5);
            ch.SetLYmax(1.5);
        }
        const QImage img = Render(ch, 700, 500);
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(ch.GetDataValue(Known[k].gamma), r.values[k]);
            int X = 0;
            int Y = 0;
            ch.ValueToPixel(LeftScale, r.values[k], Known[k].freq, X, Y);
            EXPECT_EQ(X, NearestInt((Known[k].freq - 0.5e9) / 3e9 * ch.Map.GraphWidth + ch.Map.GraphLeftPos));
            if (Y < ch.Map.GraphTopPos || Y > ch.Map.GraphBottomPos)
                continue;
            EXPECT_EQ(img.pixelColor(X, Y), ToQColor(ch.GetCurve(Known[k].curve)->Color))
                << "curve " << Known[k].curve << " at " << X << "," << Y;
        }
    }
}

TEST(SmithChartRender, LayoutFollowsTheSurface)
{
    TSmithChart ch;
    FillTwoPort(ch);
    ch.ShowLegend = true;
    ch.ShowTitle = true;
    ch.SetTitle(QStringLiteral("Amplifier"));
    for (const QSize size : {QSize(300, 200), QSize(1200, 900)}) {
        SCOPED_TRACE(size.width());
        Render(ch, size.width(), size.height());
        // The legend takes a row at the bottom, the title a row at the top.
        EXPECT_GT(ch.Map.GraphTopPos, 0);
        EXPECT_LT(ch.Map.GraphBottomPos, size.height());
        EXPECT_EQ(ch.LegendPos, ch.Map.GraphBottomPos);
        EXPECT_LE(ch.fontscale, 1.0);
        EXPECT_LE(2 * std::abs(ch.Map.w), ch.Map.GraphBottomPos - ch.Map.GraphTopPos);
    }
    ch.SetChartType(Logmag);
    ch.SetShowRightAxis(true);
    Render(ch, 700, 500);
    EXPECT_GT(ch.LTitlePos, 0);
    EXPECT_LT(ch.Rtitlepos, 700);
    EXPECT_EQ(ch.Map.GraphWidth, ch.Map.GraphRightPos - ch.Map.GraphLeftPos);
    EXPECT_LT(ch.XtitlePos, 500);
}

TEST(SmithChartRender, LegendRowsWrapAndRaiseThePlot)
{
    TSmithChart ch;
    ch.ShowLegend = true;
    QImage img(300, 300, QImage::Format_RGB32);
    QPainter p(&img);
    ch.Addcurve(QStringLiteral("a fairly long legend"), QString());
    ch.GetCanvas(p, 300, 300, 0, 0, 0, 0, false);
    const int oneRow = ch.Map.GraphBottomPos;
    // Long enough to wrap in any font the machine may have for the legend.
    ch.Addcurve(QStringLiteral("another long legend, longer still"), QString());
    ch.Addcurve(QStringLiteral("and a third long one, as long again"), QString());
    ch.GetCanvas(p, 300, 300, 0, 0, 0, 0, false);
    EXPECT_LT(ch.Map.GraphBottomPos, oneRow);
}

TEST(SmithChartRender, MarkersBelongToTheirChartType)
{
    TSmithChart ch;
    FillTwoPort(ch);
    ch.SetChartType(Logmag);
    QImage img(700, 500, QImage::Format_RGB32);
    QPainter p(&img);
    ch.GetCanvas(p, 700, 500, 0, 0, 0, 0, false);
    auto *m = ch.AddMarker(1, -1, 0, false);
    m->Width = 0;
    ch.SetChartType(Zsmith);
    ch.GetCanvas(p, 700, 500, 0, 0, 0, 0, false);
    EXPECT_EQ(m->Width, 0); // not drawn: placed on Log Mag
    ch.SetChartType(Logmag);
    ch.GetCanvas(p, 700, 500, 0, 0, 0, 0, false);
    EXPECT_GT(m->Width, 0);
    EXPECT_GT(m->Height, 0);
}

TEST(SmithChartRender, WidgetPaintsThroughItsPicture)
{
    TSmithChart ch;
    FillTwoPort(ch);
    ch.resize(400, 300);
    ch.show();
    const QImage shot = ch.grab().toImage();
    EXPECT_EQ(ch.DrawBmp().size(), QSize(400, 300));
    EXPECT_EQ(ch.DrawBmp().format(), QImage::Format_RGB32);
    int X = 0;
    int Y = 0;
    ch.ValueToPixel(LeftScale, 1, 0, X, Y);
    EXPECT_EQ(ch.DrawBmp().pixelColor(X, Y), ToQColor(clFuchsia));
    EXPECT_EQ(shot.size(), QSize(400, 300));
}

} // namespace

namespace {

TEST(SmithChartRender, RightScaleCurvesNeedTheLeftAxis)
{
    TSmithChart ch;
    FillTwoPort(ch);
    ch.GetCurve(1)->Scale = RightScale;
    ch.SetChartType(Logmag);
    ch.SetRYmin(-40);
    ch.SetRYmax(10);
    ch.SetShowRightAxis(true);
    QImage img = Render(ch, 700, 500);
    int X = 0;
    int Y = 0;
    ch.ValueToPixel(RightScale, 0, 1.5e9, X, Y);
    EXPECT_EQ(img.pixelColor(X, Y), ToQColor(clLime));
    ch.SetShowLeftAxis(false);
    img = Render(ch, 700, 500);
    ch.ValueToPixel(RightScale, 0, 1.5e9, X, Y);
    EXPECT_NE(img.pixelColor(X, Y), ToQColor(clLime));
}

TEST(SmithChartRender, ShowFreqsBreaksTheCurveBeyondXmax)
{
    TSmithChart ch;
    const int c = ch.Addcurve(QStringLiteral("S11"), QString());
    ch.Addpoint(c, 1e9, -0.5, 0);
    ch.Addpoint(c, 2e9, 0, 0);
    ch.Addpoint(c, 3e9, 0.5, 0.5);
    ch.SetXmin(1e9);
    ch.SetXmax(2.5e9);
    ch.ShowFreqs = true;
    const QImage img = Render(ch, 640, 520);
    int X = 0;
    int Y = 0;
    // Joined up to the point at 2 GHz, not on to the one beyond Xmax.
    ch.ValueToPixel(LeftScale, 0, -0.25, X, Y);
    EXPECT_EQ(img.pixelColor(X, Y), ToQColor(clRed));
    ch.ValueToPixel(LeftScale, 0.25, 0.25, X, Y);
    EXPECT_NE(img.pixelColor(X, Y), ToQColor(clRed));
    ch.ShowFreqs = false;
    const QImage joined = Render(ch, 640, 520);
    EXPECT_EQ(joined.pixelColor(X, Y), ToQColor(clRed));
}

TEST(SmithChartRender, KeysDeleteAndUndo)
{
    TSmithChart ch;
    FillTwoPort(ch);
    ch.GetCurve(3)->Selected = true;
    QTest::keyClick(&ch, Qt::Key_Delete);
    EXPECT_EQ(ch.CurveCount(), 3);
    QTest::keyClick(&ch, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ch.CurveCount(), 4);
    EXPECT_EQ(ch.GetCurve(3)->Legend, QStringLiteral("S[2,2]"));
}

} // namespace

namespace {

TEST(SmithChartRender, BlackOnWhiteWithoutColouredTraces)
{
    TSmithChart ch;
    FillTwoPort(ch);
    ch.BorderColor = clYellow;
    ch.SetColouredTraces(false);
    const QImage img = Render(ch, 640, 520);
    int X = 0;
    int Y = 0;
    ch.ValueToPixel(LeftScale, 1, 0, X, Y);
    EXPECT_EQ(img.pixelColor(X, Y), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::white));
}

TEST(SmithChartRender, TextsAndStabilityCirclesOnTheReflectionPlane)
{
    TSmithChart ch;
    FillTwoPort(ch);
    auto t = std::make_unique<TArbtext>();
    t->Text << QStringLiteral("load");
    t->Left = -0.5; // re
    t->Top = 0.5;   // im
    TArbtext *text = ch.AddText(std::move(t));
    // A marker without a curve shows stability circles.
    auto *m = ch.AddMarker(-1, -1, -1, false);
    m->Ci = Tcomplex(0.5, 0.0);
    m->Ri = 0.25;
    m->Co = Tcomplex(-0.5, 0.0);
    m->Ro = 0.25;
    m->Freq = 2;
    const QImage img = Render(ch, 640, 520);
    int X = 0;
    int Y = 0;
    ch.ValueToPixel(LeftScale, 0.5, -0.5, X, Y);
    EXPECT_EQ(text->Lpl, X - 2);
    EXPECT_EQ(text->Lpt, Y - 2);
    EXPECT_GT(text->Lpr, X);
    EXPECT_GT(text->Lpb, Y);
    // The input circle in red, the output circle in blue: their top points.
    ch.ValueToPixel(LeftScale, 0.25, 0.5, X, Y);
    EXPECT_EQ(img.pixelColor(X, Y), ToQColor(clRed));
    ch.ValueToPixel(LeftScale, 0.25, -0.5, X, Y);
    EXPECT_EQ(img.pixelColor(X, Y), ToQColor(clBlue));
    // Not on the polar chart.
    ch.SetChartType(Polar);
    const QImage polar = Render(ch, 640, 520);
    ch.ValueToPixel(LeftScale, 0.25, -0.5, X, Y);
    EXPECT_NE(polar.pixelColor(X, Y), ToQColor(clBlue));
}

TEST(SmithChartRender, IndexModeShowsOnePointPerSegment)
{
    TSmithChart ch;
    const int c = ch.Addcurve(QStringLiteral("swept"), QString());
    TVectCurve *crv = ch.GetCurve(c);
    for (int s = 0; s < 3; ++s) {
        crv->AddSegment(QStringLiteral("v%1").arg(s));
        ch.AddSegPoint(c, s, 1e9, Tcomplex(-0.5 + 0.5 * s, 0.4));
        ch.AddSegPoint(c, s, 2e9, Tcomplex(-0.5 + 0.5 * s, -0.4));
    }
    ch.SetIndexMode(2);
    ch.SetCurveIndex(1);
    const QImage img = Render(ch, 640, 520);
    int X = 0;
    int Y = 0;
    // Joined through the second point of every segment.
    ch.ValueToPixel(LeftScale, -0.4, 0.25, X, Y);
    EXPECT_EQ(img.pixelColor(X, Y), ToQColor(clRed));
    ch.ValueToPixel(LeftScale, 0, 0.5, X, Y);
    EXPECT_NE(img.pixelColor(X, Y), ToQColor(clRed));
    // Index mode 1: segment 1 alone.
    ch.SetIndexMode(1);
    const QImage one = Render(ch, 640, 520);
    ch.ValueToPixel(LeftScale, 0, 0, X, Y);
    EXPECT_EQ(one.pixelColor(X, Y), ToQColor(clRed));
    ch.ValueToPixel(LeftScale, 0, 0.5, X, Y);
    EXPECT_NE(one.pixelColor(X, Y), ToQColor(clRed));
}

} // namespace

namespace {

// The screen's picture of a shown chart after a change equals that of a
// chart which had the change before its first paint: the frame (border,
// legend, title, grid) kept from one repaint to the next is drawn again
// whenever what it shows changes.
struct TFrameChange {
    const char *name;
    std::function<void(TSmithChart &)> change;
};

TEST(SmithChartRender, KeptFrameFollowsEveryChange)
{
    const TFrameChange changes[] = {
        {"admittance chart", [](TSmithChart &c) { c.SetChartType(Ysmith); }},
        {"polar chart", [](TSmithChart &c) { c.SetChartType(Polar); }},
        {"polar scale", [](TSmithChart &c) { c.SetChartType(Polar); c.SetPolarscale(2); }},
        {"zoom", [](TSmithChart &c) { c.SetZoom(160); }},
        {"pan", [](TSmithChart &c) { c.FXpan = 0.2; c.FYpan = -0.1; }},
        {"detail", [](TSmithChart &c) { c.SetDetail(c.Detail() == 2 ? 1 : 2); }},
        {"grid type", [](TSmithChart &c) { c.GridType = 1; }},
        {"black on white", [](TSmithChart &c) { c.SetColouredTraces(false); }},
        {"plot colour", [](TSmithChart &c) { c.BackgroundColor = clYellow; }},
        {"border colour", [](TSmithChart &c) { c.BorderColor = clSilver; }},
        {"grid colour", [](TSmithChart &c) { c.GraphColor = clBlue; }},
        {"label colour", [](TSmithChart &c) { c.AnnotationFontColor = clRed; }},
        {"label font", [](TSmithChart &c) { c.SetAnnotationFont(QFont(c.AnnotationFont().family(), 12)); }},
        {"legend hidden", [](TSmithChart &c) { c.ShowLegend = false; }},
        {"legend text", [](TSmithChart &c) { c.GetCurve(1)->Legend = QStringLiteral("renamed"); }},
        {"legend colour", [](TSmithChart &c) { c.GetCurve(0)->Color = clTeal; }},
        {"curve hidden", [](TSmithChart &c) { c.GetCurve(2)->Enabled = false; }},
        {"legend symbols", [](TSmithChart &c) { c.SetShowmarkers(true); }},
        {"circle in the legend",
         [](TSmithChart &c) { c.AddCircle(QStringLiteral("VSWR 2"), Tcomplex(), 0.33, clBlue); }},
        {"title hidden", [](TSmithChart &c) { c.ShowTitle = false; }},
        {"title text", [](TSmithChart &c) { c.SetTitle(QStringLiteral("Mixer")); }},
        {"title colour", [](TSmithChart &c) { c.TitleFontColor = clGreen; }},
        {"title font", [](TSmithChart &c) { c.SetTitleFont(QFont(c.TitleFont().family(), 16)); }},
        {"size", [](TSmithChart &c) { c.resize(500, 480); }},
    };
    // A chart with its legend and title, as a data file's page shows it.
    const auto build = [](TSmithChart &c) {
        FillTwoPort(c);
        c.ShowLegend = true;
        c.ShowTitle = true;
        c.SetTitle(QStringLiteral("Amplifier"));
        c.resize(640, 520);
    };
    for (const TFrameChange &k : changes) {
        SCOPED_TRACE(k.name);
        // Painted on the screen, then changed and painted again.
        TSmithChart shown;
        build(shown);
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        shown.repaint();
        shown.Repaint(); // the frame seen again is kept
        shown.repaint();
        const QImage before = shown.DrawBmp().copy();
        k.change(shown);
        shown.Repaint();
        shown.repaint();
        // Changed before its first paint.
        TSmithChart fresh;
        build(fresh);
        k.change(fresh);
        fresh.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        fresh.repaint();
        EXPECT_NE(shown.DrawBmp(), before) << "the change shows";
        EXPECT_EQ(shown.DrawBmp(), fresh.DrawBmp());
        EXPECT_EQ(shown.Map.cx, fresh.Map.cx);
        EXPECT_EQ(shown.Map.w, fresh.Map.w);
        EXPECT_EQ(shown.LegendPos, fresh.LegendPos);
        // And kept again.
        const QImage changed = shown.DrawBmp().copy();
        shown.Repaint();
        shown.repaint();
        shown.Repaint();
        shown.repaint();
        EXPECT_EQ(shown.DrawBmp(), changed);
        EXPECT_EQ(shown.Map.cx, fresh.Map.cx);
        EXPECT_EQ(shown.Map.w, fresh.Map.w);
    }
}

// The kept frame gives the pixels of a frame drawn straight: a painter with
// a clip of its own takes no copy, and draws the same picture.
TEST(SmithChartRender, KeptFrameIsTheFrameDrawnStraight)
{
    TSmithChart ch;
    FillTwoPort(ch);
    ch.ShowLegend = true;
    ch.ShowTitle = true;
    ch.SetTitle(QStringLiteral("Amplifier"));
    for (Tcharttype t : {Zsmith, Polar}) {
        SCOPED_TRACE(t);
        ch.SetChartType(t);
        const QImage first = Render(ch, 640, 520);
        const QImage keeping = Render(ch, 640, 520);
        const QImage kept = Render(ch, 640, 520);
        QImage straight(640, 520, QImage::Format_RGB32);
        straight.fill(Qt::black);
        {
            QPainter p(&straight);
            p.setClipRect(straight.rect());
            ch.GetCanvas(p, 640, 520, 0, 0, 0, 0, false);
        }
        EXPECT_EQ(first, straight);
        EXPECT_EQ(keeping, straight);
        EXPECT_EQ(kept, straight);
    }
}

} // namespace

namespace {

// A curve's points as the chart is given them, and how it is shown.
struct TCurveCase {
    const char *name;
    std::vector<Tcomplex> points;
    double zoom = 100;
    bool cutRange = false; // Start/Stop shown, the first tenth beyond Xmin
};

std::vector<Tcomplex> Spiral(int n)
{
    std::vector<Tcomplex> v;
    for (int i = 0; i < n; ++i)
        v.push_back(CPolar(0.5 + 0.45 * std::sin(12.0 * i / n) * (1 - 0.5 * i / n), 0.002 * i));
    return v;
}

} // namespace

// A curve draws the pixels of its points joined one after the other by a
// pen, each point where the chart's map puts it: dense curves, whose points
// are mapped and joined a block at a time, as well as sparse ones.
TEST(SmithChartRender, CurvesAreTheirPointsJoinedInTurn)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::vector<Tcomplex> bad = Spiral(3000);
    for (std::size_t k = 0; k < bad.size(); k += 97)
        bad[k] = k % 3 == 0 ? Tcomplex(nan, 0.2) : k % 3 == 1 ? Tcomplex(1e300, -inf) : Tcomplex(-4e5, 3e5);
    const TCurveCase cases[] = {
        {"dense", Spiral(10001)},
        {"dense, zoomed in", Spiral(10001), 400},
        {"one pixel", std::vector<Tcomplex>(700, Tcomplex(0.3, 0.2))},
        {"bad and far points", bad},
        {"Start/Stop with part beyond the range", Spiral(4000), 100, true},
        {"sparse", Spiral(40)},
    };
    for (const TCurveCase &k : cases) {
        SCOPED_TRACE(k.name);
        TSmithChart ch;
        const int c = ch.Addcurve(QStringLiteral("S11"), QString());
        const int n = int(k.points.size());
        for (int i = 0; i < n; ++i)
            ch.Addpoint(c, 1e9 + 1e6 * i, k.points[std::size_t(i)].r, k.points[std::size_t(i)].i);
        ch.RescaleX();
        const double from = 1e9 + 1e6 * (n / 10);
        if (k.cutRange) {
            ch.ShowFreqs = true;
            ch.SetXmin(from);
        }
        ch.SetZoom(k.zoom);
        const QImage drawn = Render(ch, 640, 520);
        // The frame alone, then the points joined in turn over it.
        ch.GetCurve(c)->Enabled = false;
        QImage joined = Render(ch, 640, 520);
        {
            QPainter p(&joined);
            p.setClipRect(QRect(ch.Map.GraphLeftPos + 1, ch.Map.GraphTopPos + 1,
                                ch.Map.GraphRightPos - ch.Map.GraphLeftPos - 2,
                                ch.Map.GraphBottomPos - ch.Map.GraphTopPos - 2));
            p.setPen(QPen(ToQColor(ch.GetCurve(c)->Color), 1));
            TPenPos pen(p);
            for (int i = 0; i < n; ++i) {
                int X = 0, Y = 0;
                ch.Map.ReflectionToPixel(k.points[std::size_t(i)].r, k.points[std::size_t(i)].i, X, Y);
                if (i == 0)
                    pen.MoveTo(X, Y);
                if (k.cutRange && 1e9 + 1e6 * i < from)
                    pen.MoveTo(X, Y);
                else
                    pen.LineTo(X, Y);
            }
        }
        EXPECT_EQ(drawn, joined);
    }
}

// A finite value far outside the chart (1e308 + 1e308j, whose square
// overflows) is drawn off the chart in its own direction, not at the centre,
// and the rectangular views give its magnitude, not 0 dB.
TEST(SmithChartRender, FarValuesKeepTheirDirectionAndMagnitude)
{
    const double big = 1e308;
    for (Tcharttype t : {Zsmith, Polar}) {
        SCOPED_TRACE(t);
        TSmithChart ch;
        const int c = ch.Addcurve(QStringLiteral("S11"), QString());
        ch.Addpoint(c, 1e9, -0.5, 0);
        ch.Addpoint(c, 2e9, big, big);
        ch.SetChartType(t);
        const QImage img = Render(ch, 640, 520);
        const QColor curve = ToQColor(ch.GetCurve(c)->Color);
        int X = 0, Y = 0;
        ch.Map.ReflectionToPixel(big, big, X, Y);
        EXPECT_EQ(X - ch.Map.cx, ch.Map.cy - Y) << "on the diagonal towards the point";
        EXPECT_GT(X - ch.Map.cx, 100000);
        EXPECT_NE(img.pixelColor(ch.Map.cx, ch.Map.cy), curve) << "nothing drawn to the centre";
        // The line from -0.5 towards the far point passes through 0.5j.
        ch.Map.ReflectionToPixel(0, 0.5, X, Y);
        bool near = false;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                near = near || img.pixelColor(X + dx, Y + dy) == curve;
        EXPECT_TRUE(near) << X << "," << Y;
    }
    TSmithChart ch;
    ch.SetChartType(Logmag);
    EXPECT_NEAR(ch.GetDataValue(Tcomplex(big, big)), 20 * std::log10(std::sqrt(2.0) * big), 1e-9);
    ch.SetChartType(LinMag);
    EXPECT_DOUBLE_EQ(ch.GetDataValue(Tcomplex(big, -big)), std::sqrt(2.0) * big);
}
