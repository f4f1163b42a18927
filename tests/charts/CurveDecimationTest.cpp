// Dense curves are drawn at the resolution of the surface: the picture is
// that of the full polyline, every point lies on the drawn curve, zoomed in
// or not, and symbols stand at their points where they can be told apart.
#include "charts/PointShape.h"
#include "charts/SmithChart.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

constexpr int Points = 10001;

// A measured-like dense curve: a spiral of six turns in to the centre.
Tcomplex Spiral(int i)
{
    const double t = double(i) / (Points - 1);
    return CPolar(0.9 * (1 - 0.8 * t), 38 * t);
}

// A straight dense curve across the centre, 10^-4 apart.
Tcomplex Line(int i)
{
    const double t = double(i) / (Points - 1) - 0.5;
    return {t, 0.3 * t};
}

using TCurveShape = Tcomplex (*)(int);

double Freq(int i) { return 1e9 + 1e5 * i; }

void FillSpiral(TSmithChart &ch, Tcharttype type, TCurveShape shape = Spiral)
{
    const int k = ch.Addcurve(QStringLiteral("S[1,1]"), QString());
    for (int i = 0; i < Points; ++i)
        ch.Addpoint(k, Freq(i), shape(i));
    ch.SetXmin(Freq(0));
    ch.SetXmax(Freq(Points - 1));
    ch.SetChartType(type);
    if (type == LinMag) {
        ch.SetLYmin(0);
        ch.SetLYmax(1);
    }
}

QImage Render(TSmithChart &ch)
{
    QImage img(700, 520, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    ch.GetCanvas(p, img.width(), img.height(), 0, 0, 0, 0, false);
    return img;
}

// The pixel the chart maps point i of the spiral to.
QPoint Pixel(const TSmithChart &ch, int i, TCurveShape shape = Spiral)
{
    int X = 0;
    int Y = 0;
    const Tcomplex z = shape(i);
    if (IsCircularType(ch.ChartType()))
        ch.ValueToPixel(LeftScale, z.i, z.r, X, Y);
    else
        ch.ValueToPixel(LeftScale, ch.GetDataValue(z), Freq(i), X, Y);
    return {X, Y};
}

// The plot's clip, as the chart's pass sets it for its curves.
QRect PlotClip(const TSmithChart &ch)
{
    const TSmithMap &m = ch.Map;
    if (IsCircularType(ch.ChartType()))
        return {m.GraphLeftPos + 1, m.GraphTopPos + 1, m.GraphRightPos - m.GraphLeftPos - 2,
                m.GraphBottomPos - m.GraphTopPos - 2};
    return {m.GraphLeftPos + 1, m.GraphTopPos, m.GraphWidth - 1, m.GraphHeight};
}

int CountDifferent(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

int CountColour(const QImage &a, const QColor &c)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixelColor(x, y) == c;
    return n;
}

} // namespace

TEST(CurveDecimation, DenseCurveKeepsThePictureOfTheFullPolyline)
{
    for (const Tcharttype type : {Zsmith, Polar, Logmag, LinMag, ct_phase}) {
        SCOPED_TRACE(type);
        TSmithChart ch;
        FillSpiral(ch, type);
        const QImage drawn = Render(ch);
        const QColor colour = ToQColor(ch.GetCurve(0)->Color);
        // The frame alone, then every point joined by the painter itself.
        ch.GetCurve(0)->Enabled = false;
        QImage full = Render(ch);
        {
            QPainter p(&full);
            p.setClipRect(PlotClip(ch));
            p.setPen(QPen(colour, 1));
            QPolygon line;
            for (int i = 0; i < Points; ++i)
                if (const QPoint q = Pixel(ch, i); line.isEmpty() || q != line.back())
                    line << q;
            p.drawPolyline(line);
        }
        const int curve = CountColour(full, colour);
        ASSERT_GT(curve, 500);
        EXPECT_LE(CountDifferent(drawn, full), curve / 100) << "of " << curve << " curve pixels";
    }
}

TEST(CurveDecimation, EveryPointLiesOnTheDrawnCurveZoomedOrNot)
{
    struct Row {
        const char *name;
        Tcharttype type;
        TCurveShape shape;
        double zoom;
    };
    // Zoomed in 50 times, the line's points stand a pixel or more apart.
    const Row rows[] = {
        {"spiral", Zsmith, Spiral, 100}, {"spiral", Logmag, Spiral, 100},
        {"line", Zsmith, Line, 100},     {"line zoomed in", Zsmith, Line, 5000},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SCOPED_TRACE(r.type);
        TSmithChart ch;
        FillSpiral(ch, r.type, r.shape);
        ch.SetZoom(r.zoom);
        const QImage img = Render(ch);
        const QColor colour = ToQColor(ch.GetCurve(0)->Color);
        const QRect inside = PlotClip(ch).adjusted(1, 1, -1, -1);
        int seen = 0;
        int apart = 0;
        QPoint last(-1, -1);
        for (int i = 0; i < Points; ++i) {
            const QPoint q = Pixel(ch, i, r.shape);
            if (!inside.contains(q))
                continue;
            ++seen;
            apart += q != last;
            last = q;
            ASSERT_EQ(img.pixelColor(q), colour) << "point " << i << " at " << q.x() << "," << q.y();
        }
        EXPECT_GT(seen, 300);
        if (r.zoom > 100) {
            EXPECT_EQ(apart, seen);
        }
    }
}

TEST(CurveDecimation, SymbolsStandAtTheirPointsAndApart)
{
    const int width = 1000;
    const int d = ShapeHalfSize(width);
    const QRect area(50, 40, 400, 300);
    TShapeCells cells(area, width);
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> x(0, 500), y(0, 400);
    std::vector<QPoint> taken, left;
    for (int k = 0; k < 5000; ++k) {
        const QPoint q(x(rng), y(rng));
        (cells.Take(q.x(), q.y()) ? taken : left).push_back(q);
    }
    const QRect reach = area.adjusted(-d, -d, d, d);
    ASSERT_GT(taken.size(), 100u);
    for (std::size_t a = 0; a < taken.size(); ++a) {
        ASSERT_TRUE(reach.contains(taken[a]));
        for (std::size_t b = a + 1; b < taken.size(); ++b)
            ASSERT_GT(std::max(std::abs(taken[a].x() - taken[b].x()), std::abs(taken[a].y() - taken[b].y())), d)
                << "two symbols overlap by more than half";
    }
    // A point left without its symbol has one close by, unless it is off the area.
    for (const QPoint &q : left) {
        if (!reach.contains(q))
            continue;
        bool near = false;
        for (const QPoint &t : taken)
            near = near || std::max(std::abs(t.x() - q.x()), std::abs(t.y() - q.y())) < 3 * d;
        ASSERT_TRUE(near) << q.x() << "," << q.y();
    }

    // A plot squeezed to nothing (its rectangle inverted) has no cells to take.
    TShapeCells none(QRect(QPoint(300, 300), QPoint(100, 100)), width);
    EXPECT_FALSE(none.Take(200, 200));

    // On the chart: points far apart each get their symbol, centred on the point.
    TSmithChart ch;
    ch.SetShowmarkers(true);
    const int k = ch.Addcurve(QStringLiteral("S[1,1]"), QString());
    ch.GetCurve(k)->MarkerType = Psquare;
    const Tcomplex at[] = {{0, 0}, {0.5, 0.5}, {-0.5, 0.4}, {0.6, -0.5}, {-0.4, -0.6}};
    for (int i = 0; i < 5; ++i)
        ch.Addpoint(k, 1e9 * (i + 1), at[i]);
    ch.SetXmin(1e9);
    ch.SetXmax(5e9);
    const QImage img = Render(ch);
    const int h = ShapeHalfSize(img.width());
    const QColor colour = ToQColor(ch.GetCurve(k)->Color);
    for (const Tcomplex &z : at) {
        int X = 0, Y = 0;
        ch.ValueToPixel(LeftScale, z.i, z.r, X, Y);
        for (const QPoint corner : {QPoint(X - h, Y - h), QPoint(X + h, Y - h), QPoint(X - h, Y + h), QPoint(X + h, Y + h)})
            EXPECT_EQ(img.pixelColor(corner), colour) << "symbol of " << X << "," << Y;
    }
}
