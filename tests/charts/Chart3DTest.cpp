// The 3-D views of the two charts: the scenes' geometry read back in model
// space (the scene seen through the identity), and the view's mouse rules.
#include "charts/Scene3D.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

void Include(TXYchart &chart, TSoptions option)
{
    TShowoptions o = chart.ShowOptions();
    o.include(option);
    chart.SetShowOptions(o);
}

using TPrims = std::vector<TScene3D::TPrimitive>;

TPrims Of(const TPrims &all, TScene3D::TKind kind)
{
    TPrims v;
    std::copy_if(all.begin(), all.end(), std::back_inserter(v), [kind](const auto &p) { return p.kind == kind; });
    return v;
}

// n curves of `points` points from 0 to 10, each a line from -9 + n to -1.
void FillXY(TXYchart &chart, int curves, int points, bool colour = true)
{
    if (colour)
        Include(chart, SOcoltraces);
    const TColor colours[] = {clRed, clBlue, clGreen, clBlack};
    for (int k = 0; k < curves; ++k) {
        const int c = chart.Addcurve(QStringLiteral("C%1").arg(k), colours[k % 4], LeftScale);
        for (int i = 0; i < points; ++i)
            chart.Addpoint(c, 10.0 * i / (points - 1), -9 + k + (8.0 - k) * i / (points - 1));
    }
    chart.SetXmin(0);
    chart.SetXmax(10);
    chart.SetLYmin(-10);
    chart.SetLYmax(0);
    chart.Initgraph();
}

TPrims Scene(const TXYchart &chart)
{
    TScene3D scene;
    chart.DrawScene3D(scene, TMat4());
    return scene.Primitives();
}

TPrims Scene(TSmithChart &chart)
{
    TScene3D scene;
    chart.DrawScene3D(scene, TMat4());
    return scene.Primitives();
}

int Differing(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

double ZExtent(const TScene3D::TPrimitive &p)
{
    const auto [lo, hi] = std::minmax_element(p.points.begin(), p.points.end(),
                                              [](const TVec3 &a, const TVec3 &b) { return a.z < b.z; });
    return hi->z - lo->z;
}

} // namespace

TEST(XYchart3D, CurvesAreRibbonsInTheirDepthSlots)
{
    TXYchart chart;
    FillXY(chart, 3, 11);
    const double size = chart.Size3D(), half = size / 2;
    ASSERT_DOUBLE_EQ(size, 2.4);
    const TPrims quads = Of(Scene(chart), TScene3D::pkQuad);
    ASSERT_EQ(quads.size(), 30u);
    for (std::size_t q = 0; q < quads.size(); ++q) {
        SCOPED_TRACE(q);
        const int slot = int(q / 10);
        const auto &pts = quads[q].points;
        EXPECT_NEAR(pts[0].z, size * slot / 3 - half, 1e-12);
        EXPECT_NEAR(pts[1].z, size * slot / 3 - half, 1e-12);
        EXPECT_NEAR(pts[2].z, size * (slot + 1) / 3 - half, 1e-12);
        // Without a surface the far edge repeats the curve's own points.
        EXPECT_DOUBLE_EQ(pts[2].y, pts[1].y);
        EXPECT_DOUBLE_EQ(pts[3].x, pts[0].x);
        EXPECT_EQ(quads[q].colour.rgb(), GLColor(slot == 0 ? clRed : slot == 1 ? clBlue : clGreen).rgb());
    }
    // Values map onto the box: x 0 .. 10 across it, y -10 .. 0 up it.
    EXPECT_NEAR(quads[0].points[0].x, -half, 1e-12);
    EXPECT_NEAR(quads[9].points[1].x, half, 1e-12);
    EXPECT_NEAR(quads[0].points[0].y, size * 0.1 - half, 1e-12);

    // As a surface each ribbon reaches the next curve; the last keeps its own.
    chart.SetShow3Dsurf(true);
    const TPrims surf = Of(Scene(chart), TScene3D::pkQuad);
    EXPECT_DOUBLE_EQ(surf[0].points[3].y, quads[10].points[0].y);
    EXPECT_DOUBLE_EQ(surf[20].points[3].y, surf[20].points[0].y);
}

TEST(XYchart3D, FillColourModeAndTheBoxRanges)
{
    TXYchart chart;
    FillXY(chart, 1, 5, false);
    chart.Fill = false;
    const TPrims all = Scene(chart);
    EXPECT_TRUE(Of(all, TScene3D::pkQuad).empty());
    const TPrims loops = Of(all, TScene3D::pkLoop);
    ASSERT_EQ(loops.size(), 4u);
    EXPECT_EQ(loops[0].colour.rgb(), qRgb(254, 254, 0)); // black and white: yellow ribbons, 255/256 of full

    // A segment with one corner inside the box is drawn whole; one wholly
    // outside is not drawn.
    TXYchart out;
    const int c = out.Addcurve(QStringLiteral("A"), clRed, LeftScale);
    out.Addpoint(c, 5, -5);
    out.Addpoint(c, 20, -5);
    out.Addpoint(c, 30, -50);
    out.SetXmin(0);
    out.SetXmax(10);
    out.SetLYmin(-10);
    out.SetLYmax(0);
    const TPrims q = Of(Scene(out), TScene3D::pkQuad);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_NEAR(q[0].points[1].x, 2.4 * 2 - 1.2, 1e-12);
}

TEST(XYchart3D, ZoomGrowsTheBoxAndItsLabels)
{
    TXYchart chart;
    FillXY(chart, 2, 3);
    chart.SetZoom(200);
    EXPECT_DOUBLE_EQ(chart.Size3D(), 4.8);
    const TPrims all = Scene(chart);
    // The first edge runs along X from the origin corner.
    const TPrims lines = Of(all, TScene3D::pkLine);
    const auto &edge = lines.front().points;
    EXPECT_NEAR(edge[1].x - edge[0].x, 4.8, 1e-12);
    // Label scale 0.3: the upright "0" of the left axis is 0.3 digit heights tall.
    const TPrims texts = Of(all, TScene3D::pkText);
    ASSERT_FALSE(texts.empty());
    double best = 1e9;
    for (const auto &t : texts) {
        const auto [lo, hi] = std::minmax_element(t.points.begin(), t.points.end(),
                                                  [](const TVec3 &a, const TVec3 &b) { return a.y < b.y; });
        if (ZExtent(t) < 1e-9) // upright on the back wall
            best = std::min(best, std::fabs(hi->y - lo->y - 0.3 * TScene3D::DigitHeight()));
    }
    EXPECT_LT(best, 0.02);
}

TEST(XYchart3D, FortyLegendsFitAlongTheDepth)
{
    TXYchart chart;
    FillXY(chart, 40, 2);
    Include(chart, SOlegend);
    const double slot = chart.Size3D() / 40;
    int legends = 0;
    for (const auto &t : Of(Scene(chart), TScene3D::pkText)) {
        const auto [lo, hi] = std::minmax_element(t.points.begin(), t.points.end(),
                                                  [](const TVec3 &a, const TVec3 &b) { return a.x < b.x; });
        if (lo->x > chart.Size3D() / 2) { // beyond the box's X end: a legend
            ++legends;
            EXPECT_LT(ZExtent(t), slot * 0.8);
        }
    }
    EXPECT_EQ(legends, 40);
}

TEST(XYchart3D, MouseTurnsZoomsAndDoubleClickResetsButKeepsTheAngles)
{
    TXYchart chart;
    chart.resize(400, 300);
    FillXY(chart, 2, 11);
    chart.SetShow3D(true);
    chart.MouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
    chart.MouseMove(Qt::LeftButton, Qt::NoModifier, 150, 120);
    EXPECT_DOUBLE_EQ(chart.View3D().FYrot, 5);
    EXPECT_DOUBLE_EQ(chart.View3D().Fxrot, 2);
    chart.MouseUp(Qt::LeftButton, Qt::NoModifier, 150, 120);
    chart.MouseDown(Qt::LeftButton, Qt::ShiftModifier, 100, 100);
    chart.MouseMove(Qt::LeftButton, Qt::ShiftModifier, 100, 50);
    EXPECT_DOUBLE_EQ(chart.Zoom(), 150);
    chart.MouseUp(Qt::LeftButton, Qt::ShiftModifier, 100, 50);

    chart.DblClick();
    EXPECT_DOUBLE_EQ(chart.Zoom(), 100);
    EXPECT_DOUBLE_EQ(chart.View3D().FYrot, 5);
    // The screen shows the base view again; a print still turns by the angles.
    chart.show();
    const QImage screen = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage print(400, 300, QImage::Format_RGB32);
    QPainter p(&print);
    chart.RenderToCanvas(p, 400, 300, 0, 0, 0, 0);
    p.end();
    QImage base(400, 300, QImage::Format_RGB32);
    TXYchart plain;
    plain.resize(400, 300);
    FillXY(plain, 2, 11);
    QPainter q(&base);
    plain.RenderToCanvas(q, 400, 300, 0, 0, 0, 0);
    q.end();
    EXPECT_LT(Differing(screen, base), 400 * 300 / 100);
    EXPECT_GT(Differing(print, base), 400 * 300 / 50);
}

TEST(SmithChart3D, ThreeCurvesStandInLayersOfASixthOfTheSize)
{
    TSmithChart chart;
    for (int k = 0; k < 3; ++k) {
        const int c = chart.Addcurve(QStringLiteral("S%1").arg(k), QString());
        for (int i = 0; i < 5; ++i)
            chart.Addpoint(c, 1e9 * (i + 1), 0.1 * i, 0.2 * k - 0.2);
    }
    const TPrims all = Scene(chart);
    const double size = chart.Size3D(), half = size / 2;
    EXPECT_DOUBLE_EQ(chart.Zsize, size / 6);
    const TPrims quads = Of(all, TScene3D::pkQuad);
    ASSERT_EQ(quads.size(), 12u);
    for (std::size_t q = 0; q < quads.size(); ++q) {
        SCOPED_TRACE(q);
        const int layer = int(q / 4);
        EXPECT_NEAR(quads[q].points[0].z, layer * size / 6 - half, 1e-12);
        EXPECT_NEAR(quads[q].points[3].z, (layer + 1) * size / 6 - half, 1e-12);
        EXPECT_NEAR(quads[q].points[1].x, 0.1 * (q % 4 + 1) * size - half, 1e-12);
    }
    // The grid: six circles at depth 0 and the rim at every layer, 90 chords each,
    // with the arcs and axes besides; the circles' labels.
    EXPECT_GT(Of(all, TScene3D::pkLine).size(), 9u * 90);
    EXPECT_FALSE(Of(all, TScene3D::pkText).empty());

    chart.SetShow3Dsurf(true);
    const TPrims surf = Of(Scene(chart), TScene3D::pkQuad);
    EXPECT_NEAR(surf[0].points[3].y, quads[4].points[0].y, 1e-12);
}

TEST(SmithChart3D, NoRibbonAcrossTheStartOfASegment)
{
    TSmithChart chart;
    const int c = chart.Addcurve(QStringLiteral("A"), QString());
    for (int i = 0; i < 3; ++i)
        chart.Addpoint(c, 1e9 * (i + 1), 0.1 * i, 0);
    chart.GetCurve(c)->AddSegment(QStringLiteral("second"));
    for (int i = 3; i < 6; ++i)
        chart.Addpoint(c, 1e9 * (i + 1), 0.1 * i, 0);
    // Points 0-1, 1-2 | 3-4, 4-5: none from 2 to 3.
    EXPECT_EQ(Of(Scene(chart), TScene3D::pkQuad).size(), 4u);
}

TEST(SmithChart3D, ShiftWaitsForTheFirstThreeDPaint)
{
    TSmithChart chart;
    chart.resize(300, 300);
    chart.Shift3D(1, 0, 0);
    EXPECT_DOUBLE_EQ(chart.View3D().User.m[0][3], 0);
    chart.SetShow3D(true);
    chart.grab();
    chart.SetShow3D(false);
    chart.Shift3D(1, 0, 0);
    EXPECT_DOUBLE_EQ(chart.View3D().User.m[0][3], 1);
    // The magnitude types stay flat: the mouse turns nothing there either.
    chart.SetChartType(Logmag);
    EXPECT_FALSE(chart.Shows3D());
}
