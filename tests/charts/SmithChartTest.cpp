/*
 * Checks the state of TSmithChart through its getters and public fields, with next to no pixels
 * involved: defaults, the value limits remembered for each chart type, rescaling, curve lookup,
 * point editing, clearing and marker text. Each test builds its own chart, so nothing carries over
 * between them; within a test, though, the steps build on one another and their order matters.
 * Most data are real reflection values, which can be worked out by hand for whichever chart type
 * is set. Expected limits depend on the current type, so a test that needs a rectangular view sets
 * it before rescaling or reading.
 */
#include "charts/SmithChart.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SmithChart, NewChartDefaults)
{
    TSmithChart ch;
    EXPECT_EQ(ch.ChartType(), Zsmith);
    EXPECT_TRUE(ch.AutoUpdate);
    EXPECT_FALSE(ch.Autoscale);
    EXPECT_EQ(ch.Impedance, 50);
    EXPECT_EQ(ch.StoredYmin(), -50);
    EXPECT_EQ(ch.StoredYmax(), 0);
    // In view: the stored limits, unzoomed.
    EXPECT_EQ(ch.LYmin(), -50);
    EXPECT_EQ(ch.LYmax(), 0);
    EXPECT_EQ(ch.RYmin(), -180);
    EXPECT_EQ(ch.RYmax(), 180);
    EXPECT_EQ(ch.Xmin(), 0);
    EXPECT_EQ(ch.Xmax(), 10);
    EXPECT_EQ(ch.Polarscale(), 1);
    EXPECT_EQ(ch.Zoom(), 100);
    EXPECT_EQ(ch.Detail(), 2);
    EXPECT_EQ(ch.Digits, 2);
    EXPECT_EQ(ch.markerDigits, 2);
    EXPECT_TRUE(ch.NormalisedMarkers());
    EXPECT_TRUE(ch.ShowLeftAxis());
    EXPECT_FALSE(ch.ShowRightAxis());
    EXPECT_TRUE(ch.ColouredTraces());
    EXPECT_EQ(ch.LeftTitle(), QStringLiteral("|S|"));
    EXPECT_EQ(ch.RightTitle(), QStringLiteral("Phase"));
    EXPECT_EQ(ch.XTitle(), QStringLiteral("Freq "));
    EXPECT_EQ(ch.LeftUnits, QStringLiteral("dB"));
    EXPECT_EQ(ch.RightUnits, QStringLiteral("Deg"));
    // The pans start at the middle of the ranges in view: (0 + 10) / 2 = 5 for X and (-50 + 0) / 2
    // = -25 for the left scale.
    EXPECT_EQ(ch.LXpan, 5);
    EXPECT_EQ(ch.LYpan, -25);
    EXPECT_EQ(ch.BackgroundColor, clWhite);
    EXPECT_TRUE(ch.TitleFont().bold());
    const Tscales d = DefaultScales();
    for (std::size_t t = 0; t < ChartTypeCount; ++t) {
        EXPECT_EQ(ch.Scales[t].Smax, d[t].Smax);
        EXPECT_EQ(ch.Scales[t].Rmin, d[t].Rmin);
    }
    // The loop above only compares the chart with DefaultScales(), so it would still pass if that
    // table changed. These literals pin a few of its entries.
    EXPECT_EQ(ch.Scales[Logmag].Smax, 10);
    EXPECT_EQ(ch.Scales[Logmag].Smin, -40);
    EXPECT_EQ(ch.Scales[ct_phase].Rmin, -180);
    EXPECT_EQ(ch.Scales[GridX].Smin, -1);
}

void Render(TSmithChart &ch, QImage &img)
{
    // A QImage of a given size starts with undefined pixels, so it is filled before painting. The
    // painter ends with this function, which leaves the image free for the caller.
    img.fill(Qt::black);
    QPainter p(&img);
    ch.GetCanvas(p, img.width(), img.height(), 0, 0, 0, 0, true);
}

TEST(SmithChart, SwitchingTypesRestoresTheLimitsEachTypeHadInView)
{
    TSmithChart ch;
    ch.SetChartType(Logmag);
    EXPECT_EQ(ch.StoredYmin(), -40);
    EXPECT_EQ(ch.StoredYmax(), 10);
    EXPECT_EQ(ch.RYmin(), -40);
    EXPECT_EQ(ch.RYmax(), 0);
    // Zoom and pan the left scale, draw, and move on.
    ch.SetRYmin(-60);
    // A zoom of 50 halves the span and the pan gives its centre. The stored -40..10 spans 50, so
    // 25 remains around -5, which gives -17.5..7.5.
    ch.FYZoom = 50;
    ch.LYpan = -5;
    QImage img(700, 500, QImage::Format_RGB32);
    Render(ch, img);
    EXPECT_DOUBLE_EQ(ch.LYmin(), -17.5);
    EXPECT_DOUBLE_EQ(ch.LYmax(), 7.5);
    EXPECT_DOUBLE_EQ(ch.Map.Ymin, -17.5);
    // Two circular types in a row: the second switch leaves from a type without limits of its own
    // to remember, and must not overwrite the Log Mag entry.
    ch.SetChartType(Zsmith);
    ch.SetChartType(Polar);
    EXPECT_EQ(ch.Scales[Logmag].Smin, -17.5);
    EXPECT_EQ(ch.Scales[Logmag].Smax, 7.5);
    ch.SetChartType(ct_phase);
    EXPECT_EQ(ch.StoredYmin(), -180);
    EXPECT_EQ(ch.StoredYmax(), 180);
    EXPECT_EQ(ch.RYmin(), -180);
    ch.SetChartType(Logmag);
    // What was in view has become the stored range, so at zoom 100 the same limits show again. The
    // pan of -5 is now the centre of -17.5..7.5. Were the zoom kept as well, the range would
    // shrink with every return.
    EXPECT_EQ(ch.StoredYmin(), -17.5);
    EXPECT_EQ(ch.StoredYmax(), 7.5);
    EXPECT_EQ(ch.RYmin(), -60);
    EXPECT_EQ(ch.RYmax(), 0);
    // Zoom and pan are reset with the switch.
    EXPECT_EQ(ch.FYZoom, 100);
    EXPECT_EQ(ch.LYpan, -5);
    EXPECT_DOUBLE_EQ(ch.LYmin(), -17.5);
}

TEST(SmithChart, SwitchingWithoutDrawingKeepsTheLimits)
{
    TSmithChart ch;
    ch.SetChartType(LinMag);
    // No paint happens in this test, so the limit must be remembered by the switch itself and not
    // by drawing.
    ch.SetLYmax(2);
    ch.SetChartType(Ysmith);
    ch.SetChartType(LinMag);
    EXPECT_EQ(ch.StoredYmin(), 0);
    EXPECT_EQ(ch.StoredYmax(), 2);
}

TEST(SmithChart, CircularTypesLeaveTheScaleMemoryAlone)
{
    TSmithChart ch;
    // A copy, not a reference, so that later changes to the chart's scales would show up in the
    // comparison.
    const Tscales before = ch.Scales;
    ch.SetChartType(Ysmith);
    ch.SetChartType(Polar);
    ch.SetChartType(Zsmith);
    for (std::size_t t = 0; t < ChartTypeCount; ++t) {
        EXPECT_EQ(ch.Scales[t].Smax, before[t].Smax);
        EXPECT_EQ(ch.Scales[t].Smin, before[t].Smin);
    }
}

// Curves of samples with magnitudes mags at 1, 2, ... GHz, at angle 0.
int MagCurve(TSmithChart &ch, const char *name, std::initializer_list<double> mags, double f0 = 1e9)
{
    const int c = ch.Addcurve(QString::fromLatin1(name), QString());
    double f = f0;
    for (double m : mags) {
        // The magnitude goes in as the real part with a zero imaginary part, so m is the
        // reflection coefficient itself.
        ch.Addpoint(c, f, m, 0);
        f += 1e9;
    }
    return c;
}

TEST(SmithChart, RescaleFitsTheScaleWithoutRounding)
{
    TSmithChart ch;
    MagCurve(ch, "a", {0.1, 0.5, 1});
    MagCurve(ch, "b", {0.01, 0.2, 0.5});
    ch.Rescale(LeftScale);
    EXPECT_EQ(ch.StoredYmin(), -50); // nothing on a Smith chart
    EXPECT_EQ(ch.StoredYmax(), 0);
    ch.SetChartType(Logmag);
    ch.Rescale(LeftScale);
    // The smallest sample of both curves is 0.01, or 20 log10(0.01) = -40 dB, and the largest is
    // 1, or 0 dB. The tolerance only covers the rounding of the logarithm.
    EXPECT_NEAR(ch.StoredYmin(), -40, 1e-12);
    EXPECT_NEAR(ch.StoredYmax(), 0, 1e-12);
    // The right scale has no curves: it keeps its limits.
    ch.Rescale(RightScale);
    EXPECT_EQ(ch.RYmin(), -40);
    EXPECT_EQ(ch.RYmax(), 0);
    // A disabled curve is left out.
    ch.EnableCurve(1, false);
    ch.Rescale(LeftScale);
    // Without curve b the smallest sample is 0.1 of curve a, which is -20 dB.
    EXPECT_NEAR(ch.StoredYmin(), -20, 1e-12);
}

// An open (|S| = 1 at angle 0) has the largest finite resistance: the R
// view draws it off the top and fits the others, where before it read 0.
TEST(SmithChart, AnOpenOnTheRViewIsNotFitted)
{
    TSmithChart ch;
    MagCurve(ch, "a", {1, 0.5, 1.0 / 3});
    ch.SetChartType(GridR);
    ch.Rescale(LeftScale, 0);
    // The resistance is (1 + g) / (1 - g), normalised: 1/3 gives 2 and 0.5 gives 3. For the sample
    // at 1 the divisor is zero, so it has to stay out of the fit or it would swamp the other two.
    EXPECT_DOUBLE_EQ(ch.StoredYmin(), 2);
    EXPECT_DOUBLE_EQ(ch.StoredYmax(), 3);
}

TEST(SmithChart, RescaleOnPolarRaisesTheOuterRing)
{
    {
        TSmithChart ch;
        ch.SetChartType(Polar);
        MagCurve(ch, "a", {0.2, 1.6, 0.9});
        ch.Rescale(LeftScale);
        EXPECT_DOUBLE_EQ(ch.Polarscale(), 1.6);
    }
    {
        TSmithChart ch;
        ch.SetChartType(Polar);
        MagCurve(ch, "a", {0.2, 0.6, 0.9});
        ch.Rescale(LeftScale);
        // The ring stays at 1 when all points lie inside it; the fit does not shrink it to 0.9.
        EXPECT_DOUBLE_EQ(ch.Polarscale(), 1);
    }
    {
        // The farthest point first still widens the ring.
        TSmithChart ch;
        ch.SetChartType(Polar);
        MagCurve(ch, "a", {1.6, 0.6});
        ch.Rescale(LeftScale);
        EXPECT_DOUBLE_EQ(ch.Polarscale(), 1.6);
    }
}

TEST(SmithChart, RescaleXSpansTheEnabledCurves)
{
    TSmithChart ch;
    // With no curves there is nothing to span, and the default limits stay.
    ch.RescaleX();
    EXPECT_EQ(ch.Xmin(), 0);
    EXPECT_EQ(ch.Xmax(), 10);
    MagCurve(ch, "a", {0.1, 0.2, 0.3}, 1e9);
    const int b = ch.Addcurve(QStringLiteral("b"), QString());
    ch.GetCurve(b)->AddSegment(QStringLiteral("s0"));
    // The points of b live in a segment and not in the curve itself, so the 6 GHz limit below is
    // found only if segments are searched too.
    ch.AddSegPoint(b, 0, 2e9, Tcomplex(0.1, 0.0));
    ch.AddSegPoint(b, 0, 6e9, Tcomplex(0.1, 0.0));
    ch.RescaleX();
    EXPECT_EQ(ch.Xmin(), 1e9);
    EXPECT_EQ(ch.Xmax(), 6e9);
    ch.EnableCurve(0, false);
    ch.EnableCurve(1, false);
    // A value no curve could give: if it survives the rescale, the limits were left alone and not
    // worked out again.
    ch.SetXmin(5);
    ch.RescaleX();
    EXPECT_EQ(ch.Xmin(), 5);
    EXPECT_EQ(ch.Xmax(), 6e9);
}

TEST(SmithChart, FindScurveByBothNamings)
{
    TSmithChart ch;
    ch.Addcurve(QStringLiteral("S12"), QString());
    ch.Addcurve(QStringLiteral("S[2,1] (dB)"), QString());
    ch.Addcurve(QStringLiteral("S21"), QString());
    // Curves 1 and 2 both name S21, and the first match wins. The bracketed form is found despite
    // the text after it.
    EXPECT_EQ(ch.FindScurve(2, 1), 1);
    EXPECT_EQ(ch.FindScurve(1, 2), 0);
    EXPECT_EQ(ch.FindScurve(2, 2), -1);
    TSmithChart ch2;
    ch2.Addcurve(QStringLiteral("S211"), QString());
    ch2.Addcurve(QStringLiteral("S21"), QString());
    // The plain form must not match on its beginning alone, or S211 would be taken for S21.
    EXPECT_EQ(ch2.FindScurve(2, 1), 1);
}

TEST(SmithChart, GetDataValueFollowsTheChartType)
{
    TSmithChart ch;
    const Tcomplex j(0.0, 1.0);
    EXPECT_EQ(ch.GetDataValue(j), 1);
    ch.SetChartType(Logmag);
    // Zero has no logarithm, so a floor of -1000 dB stands in for minus infinity.
    EXPECT_EQ(ch.GetDataValue(Tcomplex()), -1000);
    ch.SetChartType(ct_phase);
    EXPECT_DOUBLE_EQ(ch.GetDataValue(j), 90);
    ch.SetChartType(GridX);
    // (1 + j) / (1 - j) = j, so the normalised reactance is 1.
    EXPECT_DOUBLE_EQ(ch.GetDataValue(j), 1);
}

TEST(SmithChart, InsertPointGoesIntoEveryCurve)
{
    TSmithChart ch;
    for (const char *name : {"a", "b"}) {
        const int c = ch.Addcurve(QString::fromLatin1(name), QString());
        ch.Addpoint(c, 2e9, 0.5, 0);
        ch.Addpoint(c, 3e9, 0.4, 0);
    }
    // Curve 0 is named, yet both curves gain a point. The new frequency continues the first
    // interval backwards: 2 GHz - (3 - 2) GHz = 1 GHz.
    ch.InsertPoint(0, 0);
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(ch.Pointcount(c, -1), 3);
        const Tvectorpoint p = ch.GetPoint(c, 0);
        EXPECT_DOUBLE_EQ(p.Frequency, 1e9);
        // Extrapolated from the first interval: magnitude 0.6.
        EXPECT_NEAR(p.Data.r, 0.6, 1e-12);
    }
    // A position past a curve's points inserts nothing there.
    ch.InsertPoint(0, 7);
    EXPECT_EQ(ch.Pointcount(0, -1), 3);
    // Unlike inserting, deleting touches only the curve it is given.
    ch.DeletePoint(1, 0);
    EXPECT_EQ(ch.Pointcount(1, -1), 2);
    EXPECT_EQ(ch.Pointcount(0, -1), 3);
}

TEST(SmithChart, PointOperationsIgnoreBadCurves)
{
    TSmithChart ch;
    ch.Addpoint(3, 1e9, 0.5, 0.5);
    EXPECT_EQ(ch.GetPoint(0, 0).Frequency, 0);
    const int c = ch.Addcurve(QStringLiteral("a"), QString());
    ch.Addpoint(c, Tvectorpoint{1e9, Tcomplex(0.1, 0.2), 7});
    // The radius of 7 passed in is not kept; the point reads back with 0.
    EXPECT_EQ(ch.GetPoint(c, 0).Radius, 0);
    ch.ChangePoint(c, 0, 2e9, Tcomplex(0.3, 0.4));
    EXPECT_EQ(ch.GetPointData(c, 0).i, 0.4);
    EXPECT_EQ(ch.GetPoint(c, 0).Frequency, 2e9);
    ch.ChangePoint(5, 0, 2e9, 0, 0);
    // Segment -1 addresses the curve's own points, so this is the same point as GetPoint(c, 0). It
    // still holds 2 GHz after the change aimed at the absent curve 5.
    EXPECT_EQ(ch.GetPoint(c, -1, 0).Frequency, 2e9);
}

TEST(SmithChart, ClearGraphKeepsTheVerticalMarkers)
{
    TSmithChart ch;
    MagCurve(ch, "a", {0.1, 0.2});
    ch.AddMarker(0, -1, 1, false);
    ch.AddVmarker(1.5e9);
    ch.AddVmarker(2e9);
    ch.SetTitle(QStringLiteral("t"));
    ch.Comments << QStringLiteral("note");
    ch.SetPolarscale(3);
    EXPECT_TRUE(ch.ClearGraph());
    EXPECT_EQ(ch.CurveCount(), 0);
    EXPECT_EQ(ch.MarkerCount(), 0);
    EXPECT_EQ(ch.MarkerVcount(), 2);
    EXPECT_TRUE(ch.Title().isEmpty());
    EXPECT_TRUE(ch.LeftTitle().isEmpty());
    EXPECT_TRUE(ch.LeftUnits.isEmpty());
    EXPECT_TRUE(ch.Comments.isEmpty());
    EXPECT_EQ(ch.Polarscale(), 1);
    // Undo after clearing finds nothing freed in its records.
    ch.undo();
    // Clearing a chart that has no curves left still reports success.
    EXPECT_TRUE(ch.ClearGraph());
}

TEST(SmithChart, MarkerReadoutOnImpedanceAndAdmittanceCharts)
{
    TSmithChart ch;
    const int c = ch.Addcurve(QStringLiteral("S11"), QStringLiteral("GHz"));
    ch.Addpoint(c, 1, 0, 0);
    ch.Addpoint(c, 2, 0, 1);
    struct Row {
        Tcharttype type;
        bool normalised;
        int point;
        const char *value;
    };
    // A reflection of 0 is z = 1, hence 50 ohms or 1/50 = 0.02 siemens. A reflection of j is z =
    // j, hence +J50 ohms, and y = 1/j = -j, hence -J0.02.
    const Row rows[] = {
        {Zsmith, true, 0, "1.00 +J0.00"},    {Zsmith, false, 0, "50.00 +J0.00"},
        {Ysmith, true, 0, "1.00 +J0.00"},    {Ysmith, false, 0, "0.02 +J0.00"},
        {Zsmith, false, 1, "0.00 +J50.00"},  {Ysmith, false, 1, "0.00 -J0.02"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.value);
        ch.SetChartType(r.type);
        ch.SetNormalisedMarkers(r.normalised);
        // The marker takes the chart type in force when it is added, so the type has to be set
        // first.
        auto *m = ch.AddMarker(c, -1, r.point, false);
        EXPECT_EQ(m->charttype, r.type);
        const QStringList lines = ch.MarkerReadout(*m);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], r.point == 0 ? QStringLiteral("1.00GHz") : QStringLiteral("2.00GHz"));
        EXPECT_EQ(lines[1], QString::fromLatin1(r.value));
        // Removed so that the next row's marker is again the only one, at index 0.
        ch.DeleteMarker(0);
    }
    // A delta marker alone reads absolute values and loses its flag.
    ch.SetChartType(Zsmith);
    // The last row left normalised markers off, which is why the readouts from here on are in
    // ohms.
    auto *d = ch.AddMarker(c, -1, 1, true);
    d->ShowCurve = true;
    EXPECT_EQ(ch.MarkerReadout(*d), (QStringList{QStringLiteral("S11"), QStringLiteral("2.00GHz"),
                                                 QStringLiteral("0.00 +J50.00")}));
    EXPECT_FALSE(d->IsDelta);
    // With a first marker as reference it reads the differences.
    ch.DeleteMarker(0);
    // The reference has to be added before the delta marker, since the first marker serves as
    // reference. The differences are 2 - 1 = 1 GHz and J50 - 50 = -50 +J50.
    ch.AddMarker(c, -1, 0, false);
    auto *d2 = ch.AddMarker(c, -1, 1, true);
    EXPECT_EQ(ch.MarkerReadout(*d2), (QStringList{QStringLiteral("1.00GHz"), QStringLiteral("-50.00 +J50.00")}));
}

} // namespace
