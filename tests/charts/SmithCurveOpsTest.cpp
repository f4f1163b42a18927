// The Smith chart's circles and its operations on S-parameter curves: named
// circles, stability circles and markers, the reference plane, port counts,
// smoothing, and the quantity an edit in each chart type changes.
#include "charts/SmithChart.h"

#include "numeric/CircleMath.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

QImage Render(TSmithChart &ch, int w = 640, int h = 520)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    ch.GetCanvas(p, w, h, 0, 0, 0, 0, false);
    return img;
}

// A pixel of the colour within 1 pixel of (X, Y).
bool ColourNear(const QImage &img, int X, int Y, TColor colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (img.pixelColor(X + dx, Y + dy) == ToQColor(colour))
                return true;
    return false;
}

// One point at 1 GHz for each of S11, S12, S21, S22 (named by `names`).
void TwoPortAt1GHz(TSmithChart &ch, const QStringList &names, const std::array<Tcomplex, 4> &s)
{
    for (int k = 0; k < 4; ++k)
        ch.Addpoint(ch.Addcurve(names[k], QString()), 1, s[std::size_t(k)]);
}

double AngleOf(const TSmithChart &ch, int c) { return CAngle(ch.GetPoint(c, 0).Data); }

} // namespace

TEST(SmithCircles, NamedCirclesByNameWithoutCase)
{
    TSmithChart ch;
    ch.AddCircle(QStringLiteral("G1"), Tcomplex(0.1, 0), 0.2, clBlue);
    ch.SetCircle(QStringLiteral("g1"), QStringLiteral("12 dB"), Tcomplex(0.3, 0.1), 0.4);
    ASSERT_EQ(ch.CircleCount(), 1);
    EXPECT_EQ(ch.GetCircle(0)->Text, QStringLiteral("12 dB"));
    EXPECT_EQ(ch.GetCircle(0)->radius, 0.4);
    EXPECT_EQ(ch.GetCircle(0)->color, clBlue); // the colour-less form keeps it
    // A new name without a colour takes the one after the last circle's.
    EXPECT_EQ(ch.SetCircle(QStringLiteral("N1"), QString(), Tcomplex(), 0.5)->color, TSmithChart::GetNextColor(clBlue));
    ch.AddCircle(QStringLiteral("n1"), Tcomplex(), 0.7, clRed);
    EXPECT_EQ(ch.CircleCount(), 3);
    EXPECT_EQ(ch.FindCircle(QStringLiteral("N1"))->radius, 0.7); // the later one
    ch.DeleteCircle(QStringLiteral("none"));
    ch.DeleteCircle(QStringLiteral("N1"));
    EXPECT_EQ(ch.CircleCount(), 2);
    EXPECT_EQ(ch.FindCircle(QStringLiteral("n1"))->radius, 0.5);
}

TEST(SmithCircles, StabilityCirclesAreDrawnWhereTheNumericCorePutsThem)
{
    // S11 = 0.5, S12 = 0.1, S21 = 2, S22 = 0.3: delta = -0.05; the input circle has
    // centre 0.515 / 0.2475 and radius 0.2 / 0.2475, the output circle 0.325 / 0.0875 and 0.2 / 0.0875.
    TSmithChart ch;
    TwoPortAt1GHz(ch, {"S11", "S[1,2]", "S21", "S22"}, {Tcomplex(0.5, 0), Tcomplex(0.1, 0), Tcomplex(2, 0), Tcomplex(0.3, 0)});
    double Ro = 0, Ri = 0;
    Tcomplex Co, Ci;
    TSmithChart::StabilityCircles(0.5, 0.1, 2, 0.3, Ro, Ri, Co, Ci);
    EXPECT_NEAR(Ci.r, 0.515 / 0.2475, 1e-12);
    EXPECT_NEAR(Ri, 0.2 / 0.2475, 1e-12);
    EXPECT_NEAR(Co.r, 0.325 / 0.0875, 1e-12);
    EXPECT_NEAR(Ro, 0.2 / 0.0875, 1e-12);

    ch.ShowStabCircles = true;
    const QImage img = Render(ch, 1000, 520);
    // Each circle's leftmost point, in its colour, and nothing just inside it.
    const struct {
        double left;
        TColor colour;
    } sides[] = {{Ci.r - Ri, clRed}, {Co.r - Ro, clBlue}};
    for (const auto &side : sides) {
        SCOPED_TRACE(side.left);
        int X = 0, Y = 0;
        ch.ValueToPixel(LeftScale, 0, side.left, X, Y);
        EXPECT_TRUE(ColourNear(img, X, Y, side.colour));
        ch.ValueToPixel(LeftScale, 0, side.left + 0.05, X, Y);
        EXPECT_FALSE(ColourNear(img, X, Y, side.colour));
    }

    // The marker takes S[1,2] where S12 is missing.
    ch.AddStabMarker(0);
    ASSERT_EQ(ch.MarkerCount(), 1);
    const auto *m = ch.GetMarker(0);
    EXPECT_EQ(m->Curve, nullptr);
    EXPECT_EQ(m->Freq, 1);
    EXPECT_DOUBLE_EQ(m->Ri, Ri);
    EXPECT_EQ(m->Ci, Ci);
    ch.undo(); // one step like any other edit
    EXPECT_EQ(ch.MarkerCount(), 0);
    ch.StabPos = 3; // no such point: nothing
    ch.AddStabMarker(0);
    EXPECT_EQ(ch.MarkerCount(), 0);
}

TEST(SmithCircles, ACircleThatDoesNotExistIsNotDrawnAndSaysSo)
{
    TSmithChart ch;
    ch.ShowLegend = true;
    ch.AddCircle(QStringLiteral("G9"), Tcomplex(0.2, 0), 0, clRed);                       // gain beyond the maximum
    ch.AddCircle(QStringLiteral("NaN"), Tcomplex(std::nan(""), 0), 0.3, clRed);           // not computable
    ch.AddCircle(QStringLiteral("G3"), Tcomplex(0.2, 0), 0.3, clGreen);
    const QImage img = Render(ch);
    int X = 0, Y = 0;
    ch.ValueToPixel(LeftScale, 0, 0.5, X, Y); // where G3 passes
    EXPECT_TRUE(ColourNear(img, X, Y, clGreen));
    // The legend lists the missing circles as such; nothing red lies inside the chart.
    EXPECT_EQ(TSmithChart::CircleLegend(*ch.GetCircle(0)), QStringLiteral("G9 (no circle)"));
    EXPECT_EQ(TSmithChart::CircleLegend(*ch.GetCircle(1)), QStringLiteral("NaN (no circle)"));
    EXPECT_EQ(TSmithChart::CircleLegend(*ch.GetCircle(2)), QStringLiteral("G3"));
    for (int y = 0; y < ch.LegendPos; y += 2) {
        for (int x = 0; x < img.width(); x += 2) {
            ASSERT_NE(img.pixelColor(x, y), ToQColor(clRed)) << x << "," << y;
        }
    }
    // A stability marker whose circles degenerate into lines draws only its labels.
    TSmithChart st;
    TwoPortAt1GHz(st, {"S11", "S12", "S21", "S22"}, {Tcomplex(0.5, 0), Tcomplex(0.25, 0), Tcomplex(2, 0), Tcomplex(0, 0)});
    st.AddStabMarker(0);
    EXPECT_EQ(st.GetMarker(0)->Ri, 0);
    const QImage labels = Render(st);
    EXPECT_FALSE(labels.isNull());
}

// The pixels in which two pictures of the same size differ.
std::vector<QPoint> Differing(const QImage &a, const QImage &b)
{
    std::vector<QPoint> d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                d.emplace_back(x, y);
    return d;
}

QRect Bounds(const std::vector<QPoint> &points)
{
    QRect r;
    for (const QPoint &p : points)
        r |= QRect(p, QSize(1, 1));
    return r;
}

// A stability marker as a snapshot leaves it, with the circles given.
void AddStability(TSmithChart &ch, const Tcomplex &Ci, double Ri, const Tcomplex &Co, double Ro)
{
    auto m = std::make_unique<Vectorchart::Tmarker>(&ch);
    m->Curve = nullptr;
    m->Freq = 12;
    m->Ci = Ci;
    m->Ri = Ri;
    m->Co = Co;
    m->Ro = Ro;
    ch.AppendMarker(std::move(m));
}

// A circle's label stands apart from the grid's labels and from the other
// circles' labels: the level of a gain circle that reaches the rim beside
// the "∞", the source and load labels of a stability marker whose circles
// meet at the point nearest the centre. Before, the level was written over
// the "∞" and the load label's box hid the source label's.
TEST(SmithCircles, CircleLabelsStandApartFromTheGridsLabelsAndEachOther)
{
    const auto gain = [](const QString &text, TColor annotation) {
        TSmithChart ch;
        ch.AnnotationFontColor = annotation;
        ch.SetCircle(QStringLiteral("Gain"), text, Tcomplex(0.6, 0), 0.4, clGreen);
        return Render(ch);
    };
    // The grid's letters: what the colour of its annotations changes.
    const std::vector<QPoint> gridText = Differing(gain(QString(), clBlack), gain(QString(), clFuchsia));
    ASSERT_FALSE(gridText.empty());
    // The level's letters: what its text adds.
    const QRect level = Bounds(Differing(gain(QStringLiteral("12.50dB"), clBlack), gain(QString(), clBlack)));
    ASSERT_FALSE(level.isEmpty());
    for (const QPoint &p : gridText)
        ASSERT_FALSE(level.adjusted(-1, -1, 1, 1).contains(p)) << "a grid letter at " << p.x() << "," << p.y();

    // Circles that coincide: the source label (red) is read beside the load label (blue).
    TSmithChart st;
    AddStability(st, Tcomplex(0.5, 0), 0.3, Tcomplex(0.5, 0), 0.3);
    const QImage img = Render(st);
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 100 && c.blue() < 100;
        }
    EXPECT_GT(red, 40);
}

// The same as geometry, on every surface size: every circle label's box
// lies apart from the others, from the grid's label boxes and from the
// marker boxes, inside the plot.
TEST(SmithCircles, CircleLabelBoxesLieApart)
{
    for (const QSize size : {QSize(640, 520), QSize(300, 260), QSize(1400, 1000)}) {
        SCOPED_TRACE(size.width());
        TSmithChart ch;
        TwoPortAt1GHz(ch, {"S11", "S12", "S21", "S22"},
                      {Tcomplex(0.5, 0), Tcomplex(0.1, 0), Tcomplex(2, 0), Tcomplex(0.3, 0)});
        ch.AddMarker(0, -1, 0, false);
        ch.SetCircle(QStringLiteral("Gain"), QStringLiteral("12.50dB"), Tcomplex(0.6, 0), 0.4, clGreen);
        ch.SetCircle(QStringLiteral("NF"), QStringLiteral("1.20dB"), Tcomplex(0.6, 0.01), 0.39, clMaroon);
        AddStability(ch, Tcomplex(0.5, 0), 0.3, Tcomplex(0.5, 0), 0.3);
        AddStability(ch, Tcomplex(0.2, 0.1), 0, Tcomplex(0.2, 0.1), 0); // no circles: labels by the centre
        ch.ShowStabCircles = true;
        Render(ch, size.width(), size.height());
        QStringList texts;
        for (const auto &label : ch.CircleLabels)
            texts << label.Text;
        // The live circles' captions where their circles cross the plot.
        EXPECT_GE(texts.size(), 6) << texts.join(", ").toStdString();
        for (const char *text : {"12.50dB", "1.20dB"})
            EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text;
        EXPECT_EQ(texts.filter(QRegularExpression(QStringLiteral("^Source 12"))).size(), 2);
        EXPECT_EQ(texts.filter(QRegularExpression(QStringLiteral("^Load 12"))).size(), 2);
        ASSERT_FALSE(ch.GridLabels.empty());
        std::vector<QRect> others = ch.GridLabels;
        for (const TMarkerBoxPlace &p : ch.MarkerBoxesPlaced)
            others.push_back(p.Box);
        for (const auto &label : ch.CircleLabels) {
            SCOPED_TRACE(label.Text.toStdString());
            for (const QRect &r : others)
                EXPECT_FALSE(label.Box.intersects(r));
            for (const auto &other : ch.CircleLabels) {
                if (&other != &label) {
                    EXPECT_FALSE(label.Box.intersects(other.Box)) << other.Text.toStdString();
                }
            }
            EXPECT_TRUE(QRect(0, 0, size.width(), size.height()).contains(label.Box));
        }
    }
}

TEST(SmithCurveOps, ReferencePlaneTurnsThePortsCurves)
{
    TSmithChart ch;
    ch.XUnits = QStringLiteral("GHz");
    TwoPortAt1GHz(ch, {"S11", "S21", "S22", "Gain"}, {CPolar(0.5, 0.1), CPolar(2, 0.2), CPolar(0.4, 0.3), CPolar(1, 0.4)});
    const double a11 = AngleOf(ch, 0), a21 = AngleOf(ch, 1), a22 = AngleOf(ch, 2), again = AngleOf(ch, 3);
    ch.SetRefPlane(2, 10);
    EXPECT_NEAR(AngleOf(ch, 2) - a22, -24.016, 0.001); // twice 10 mm at a wavelength of 299.79 mm
    EXPECT_NEAR(AngleOf(ch, 1) - a21, -12.008, 0.001);
    EXPECT_DOUBLE_EQ(AngleOf(ch, 0), a11);
    EXPECT_DOUBLE_EQ(AngleOf(ch, 3), again);
    EXPECT_NEAR(CMag(ch.GetPoint(2, 0).Data), 0.4, 1e-12);
    ch.SetRefPlane(2, 10); // applied already: nothing changes
    EXPECT_NEAR(AngleOf(ch, 2) - a22, -24.016, 0.001);
    ch.SetRefPlane(2, 0);
    EXPECT_NEAR(AngleOf(ch, 2), a22, 1e-9);
    ch.undo(); // back to 10 mm in one step
    EXPECT_NEAR(AngleOf(ch, 2) - a22, -24.016, 0.001);
    ch.SetRefPlane(10, 5); // no such port
    ch.SetRefPlane(-1, 5);
    EXPECT_EQ(ch.refplane[2], 0.01);
    // Angles stay within -180 .. 180.
    ch.SetRefPlane(1, 300);
    for (int c = 0; c < 3; ++c)
        EXPECT_LE(std::fabs(AngleOf(ch, c)), 180);
}

TEST(SmithCurveOps, PortsMissingCurvesAndCommonFrequencies)
{
    TSmithChart bracketed;
    TwoPortAt1GHz(bracketed, {"S[1,1]", "S[1,2]", "S[2,1]", "S[2,2]"}, {});
    EXPECT_EQ(bracketed.CountPorts(), 2);
    EXPECT_FALSE(bracketed.CheckDataset(2));
    EXPECT_TRUE(bracketed.CheckDataset(3));
    EXPECT_FALSE(bracketed.CheckDataset(0));
    TSmithChart plain;
    TwoPortAt1GHz(plain, {"S11", "S12", "S21", "S22"}, {});
    EXPECT_EQ(plain.CountPorts(), 0);
    EXPECT_FALSE(plain.CheckDataset(2));
    EXPECT_TRUE(plain.HasCommonData());
    plain.Addpoint(3, 2, Tcomplex());
    EXPECT_FALSE(plain.HasCommonData());
}

TEST(SmithCurveOps, SmoothingAveragesMagnitudeAndPhaseAcrossTheSeam)
{
    TSmithChart ch;
    const int c = ch.Addcurve(QStringLiteral("S11"), QString());
    const double mags[] = {1, 1, 4, 1, 1, 1};
    const double angles[] = {179, -179, 179, -179, 179, 170};
    for (int i = 0; i < 6; ++i)
        ch.Addpoint(c, i, MAtoRI(Tcomplex(mags[i], angles[i])));
    ch.SmoothCurve(c, 2);
    auto ma = [&](int i) { return RItoMA(ch.GetPoint(c, i).Data); };
    EXPECT_NEAR(ma(0).r, 1, 1e-12); // the ends keep their values
    EXPECT_NEAR(ma(5).i, 170, 1e-9);
    EXPECT_NEAR(ma(1).r, 2, 1e-12); // three points
    EXPECT_NEAR(ma(2).r, 8.0 / 5, 1e-12); // five points
    // -179 counts as 2 degrees above 179: the mean stays by 180, not by 0.
    EXPECT_GT(std::fabs(ma(2).i), 179);
    ch.undo();
    EXPECT_NEAR(ma(2).r, 4, 1e-12);
}

TEST(SmithTypes, AnEditChangesOnlyTheChartTypesQuantity)
{
    const Tcomplex g = MAtoRI(Tcomplex(0.5, 40));
    struct Row {
        Tcharttype type;
        double v;
    } rows[] = {{Logmag, -3}, {LinMag, 0.8}, {GridU, 0.1}, {GridV, -0.2}, {GridR, 2}, {GridX, -1}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.type);
        const Tcomplex out = WithChartTypeValue(r.type, g, r.v);
        EXPECT_NEAR(ChartTypeValue(r.type, out), r.v, 1e-9);
        if (r.type == Logmag || r.type == LinMag) {
            EXPECT_NEAR(CAngle(out), 40, 1e-9);
        } else if (r.type == GridU) {
            EXPECT_EQ(out.i, g.i);
        } else if (r.type == GridR) {
            EXPECT_NEAR(GammaToZ(out).i, GammaToZ(g).i, 1e-9);
        }
    }
    EXPECT_EQ(WithChartTypeValue(ct_phase, g, 10), g);
    EXPECT_EQ(WithChartTypeValue(Logmag, g, std::nan("")), g);
}
