// Chart curves: point storage at its edges, segments, interpolation of a
// complex curve, copies, and the point symbols.
#include "charts/Curve.h"
#include "charts/PointShape.h"
#include "charts/VectCurve.h"
#include "ui/ChartColors.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

// The two GetPoint forms disagree past the end: the one with output arguments falls back to the
// last point, (3, 30) here, and the one that returns a point gives (0, 0). A caller can't swap one
// for the other without checking the index.
TEST(Tcurve, GetPointAtTheEdges)
{
    Tcurve c(nullptr, "c");
    // Starting at 1 shows that the call on an empty curve writes zeros rather than leaving its
    // outputs alone.
    double x = 1, y = 1;
    c.GetPoint(5, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    c.AddPoint(1, 10);
    c.AddPoint(2, 20);
    c.AddPoint(3, 30);
    c.GetPoint(5, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 30);
    EXPECT_EQ(c.GetPoint(5).x, 0); // the other form gives (0, 0) past the end
    c.InsertPoint(-1, 9, 9);
    EXPECT_EQ(c.PointCount(), 3);
}

// Once a curve has segments, they replace its main points in the count and the extent: the main
// point at 0 would otherwise raise the maximum from -2 to 0.
TEST(Tcurve, SegmentsDecidePointCountAndExtent)
{
    Tcurve c(nullptr, "c");
    c.AddPoint(0, 0);
    c.Segments.push_back({"a", Tfpointarray(4, Tfpoint{-5, 1})});
    c.Segments.push_back({"b", Tfpointarray(9, Tfpoint{-2, 1})});
    // The segments now span -5 to -4 and -2 to -2, so -1 must look across both: the minimum comes
    // from the first and the maximum from the second.
    c.Segments[0].data.back().x = -4;
    EXPECT_EQ(c.PointCount(), 4);
    EXPECT_EQ(c.MaxFreq(-1), -2);
    EXPECT_EQ(c.MinFreq(-1), -5);
    EXPECT_EQ(c.MaxFreq(7), -2); // clamped to the last segment
    c.Clear();
    EXPECT_EQ(c.SegmentCount(), 0);
}

TEST(Tcurve, AssignKeepsTargetsInfoSelectionAndDropsLimit)
{
    // Declared before the curves so that it outlives them; they hold only a plain pointer to it.
    TXYlimit lim;
    Tcurve src(nullptr, "src", clBlue, RightScale);
    src.AddPoint(1, 2);
    src.Info = "source";
    src.Limit = &lim;
    Tcurve dst(nullptr, "dst");
    dst.Info = "mine";
    dst.Selected = true;
    dst.Limit = &lim;
    dst.Assign(src);
    EXPECT_EQ(dst.Info, "mine");
    EXPECT_TRUE(dst.Selected);
    EXPECT_EQ(dst.Limit, nullptr);
    EXPECT_EQ(dst.Legend, "src");
    EXPECT_EQ(dst.YScale, RightScale);
    EXPECT_EQ(dst.Points.count(), 1);
    EXPECT_EQ(src.Clone()->YScale, RightScale);
}

TEST(TVectCurve, DeleteAndInsertOutsideTheListChangeNothing)
{
    TVectCurve c(nullptr, "c", "", clRed);
    c.DeletePoint(0); // empty curve
    for (int i = 0; i < 10; ++i)
        c.AddPoint(i, i, 0, 0);
    c.DeletePoint(99);
    c.DeletePoint(-1);
    c.InsertPoint(-1, 0, 0, 0);
    // With ten points, 11 is one past the append position 10, so the list must not grow.
    c.InsertPoint(11, 0, 0, 0);
    ASSERT_EQ(c.PointCount(-1), 10);
    EXPECT_EQ(c.GetPoint(9).Frequency, 9);
    c.DeletePoint(9);
    EXPECT_EQ(c.PointCount(-1), 9);
}

// A segment here is a start index into the main points. The first covers 0 to 11, and the second,
// added without an index, starts at the current count, 12, before any point exists there.
TEST(TVectCurve, SegmentRangesOfMainPoints)
{
    TVectCurve c(nullptr, "c", "", clRed);
    for (int i = 0; i < 12; ++i)
        c.AddPoint(i, 0, 0, 0);
    c.AddSegment(0, "first");
    const int s = c.AddSegment("second");
    EXPECT_EQ(c.FSegments[std::size_t(s)].value, 12);
    EXPECT_EQ(c.Findsegment(11), 0);
    EXPECT_EQ(c.Findsegment(12), 1);
    EXPECT_TRUE(c.IsSegmentPoint(12));
    EXPECT_EQ(c.GetsegName(12), "second");
    // Point 7 lies inside the first segment, yet this form answers with the second one's name,
    // unlike a look-up by containing range.
    EXPECT_EQ(c.GetsegNameEx(7), "second");
    // Clearing drops the points but keeps the segments, the opposite of Tcurve::Clear.
    c.Clear();
    EXPECT_EQ(c.SegmentCount(), 2);
}

TEST(TVectCurve, ValueInterpolatesMagnitudeAndPhase)
{
    TVectCurve c(nullptr, "c", "", clRed);
    EXPECT_EQ(c.Value(1, -1).Frequency, 0);
    const double d = std::numbers::pi / 180;
    c.AddPoint(1, CPolar(1, -170 * d), 0.5);
    EXPECT_EQ(c.Value(7, -1).Radius, 0.5); // one point: returned whole
    c.AddPoint(3, CPolar(1, 170 * d), 0);
    // Halfway from -170 to 170 degrees the phase takes the short way through 180. Interpolating
    // real and imaginary parts instead would give a magnitude of cos 10°, about 0.985, not 1. The
    // sign of the phase is left open, as both pi and -pi name this direction.
    const Tvectorpoint mid = c.Value(2, -1);
    EXPECT_NEAR(CMag(mid.Data), 1, 1e-12);
    EXPECT_NEAR(std::abs(CArg(mid.Data)), std::numbers::pi, 1e-12);
    EXPECT_EQ(c.Value(1, -1).Radius, 0.5); // exact frequency: the stored point
    // The other way across 180 degrees as well: 170 to -170 passes 180, not 0.
    TVectCurve back(nullptr, "b", "", clRed);
    back.AddPoint(1, CPolar(1, 170 * d), 0);
    back.AddPoint(3, CPolar(1, -170 * d), 0);
    EXPECT_NEAR(std::abs(CArg(back.Value(2, -1).Data)), std::numbers::pi, 1e-12);
    // 1.5 is a quarter of the way from 1 to 3, so the phase is 170 + 20 / 4 = 175 degrees.
    EXPECT_NEAR(CArg(back.Value(1.5, -1).Data), 175 * d, 1e-12);

    TVectCurve lin(nullptr, "l", "", clRed);
    lin.AddPoint(1, 1, 0, 0);
    lin.AddPoint(2, 2, 0, 0);
    EXPECT_NEAR(lin.Value(0, -1).Data.r, 0, 1e-12); // extrapolated below
    EXPECT_NEAR(lin.Value(4, -1).Data.r, 4, 1e-12); // and above
}

// A look-up that goes on from the last one gives exactly what a fresh one
// gives, whatever the order of the frequencies asked for and of the points.
TEST(TVectCurve, LookupsThatGoOnGiveTheSameValues)
{
    struct Case {
        const char *name;
        std::vector<double> stored;
        std::vector<double> asked;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"rising", {1, 2, 3, 5, 8}, {0, 1, 1.5, 2, 2, 4, 8, 9}},
        {"asked falling and rising", {1, 2, 3, 5, 8}, {7, 3, 1, 6, 2.5, 9, 0}},
        {"repeated frequencies", {1, 2, 2, 2, 3}, {1, 2, 2, 2.5, 3, 2}},
        {"unsorted points", {3, 1, 4, 1, 5, 9, 2, 6}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"not a number", {1, nan, 3, 4}, {0.5, 2, nan, 3.5, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TVectCurve curve(nullptr, "c", "", clRed);
        // Magnitude and phase differ from point to point, so picking another neighbour, even among
        // equal frequencies, shows in the result.
        for (std::size_t k = 0; k < c.stored.size(); ++k)
            curve.AddPoint(c.stored[k], CPolar(0.5 + 0.1 * double(k), 0.3 * double(k) - 1), 0);
        curve.AddSegment(0, "seg");
        curve.AddSegmentPoint(0, MakeVectorPoint(2, Tcomplex{0.1, 0.2}, 0));
        curve.AddSegmentPoint(0, MakeVectorPoint(4, Tcomplex{0.3, -0.2}, 0));
        // One look-up state serves all the passes and is deliberately not reset: going from the
        // main points to the two-point segment and back must not reuse a position that belongs to
        // the other list.
        TVectCurve::TLookup at;
        for (int seg : {-1, 0, -1}) {
            for (double f : c.asked) {
                const Tvectorpoint fresh = curve.Value(f, seg);
                const Tvectorpoint goneOn = curve.Value(f, seg, at);
                // Equal, or both not a number.
                const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
                EXPECT_TRUE(same(fresh.Frequency, goneOn.Frequency)) << f;
                EXPECT_TRUE(same(fresh.Data.r, goneOn.Data.r)) << "at " << f << " in " << seg;
                EXPECT_TRUE(same(fresh.Data.i, goneOn.Data.i)) << "at " << f << " in " << seg;
            }
        }
    }
}

// Clone resets the scale to the left one, where Tcurve::Clone keeps it. A spline is copied into an
// object of its own, so the clone stays valid when the source goes.
TEST(TVectCurve, CloneIsIndependentAndOnTheLeftScale)
{
    TVectCurve c(nullptr, "c", "dB", clBlue);
    c.Scale = RightScale;
    c.AddPoint(1, 1, 1, 0);
    auto k = c.Clone();
    c.ChangePoint(0, 5, 5, 5);
    EXPECT_EQ(k->Scale, LeftScale);
    EXPECT_EQ(k->GetPoint(0).Frequency, 1);
    EXPECT_EQ(k->Units, "dB");
    EXPECT_EQ(k->Spline, nullptr);

    c.Spline = std::make_unique<TThinPlateSpline>(3, parray{0, 1, 0}, parray{0, 0, 1}, parray{1, 2, 3}, 0);
    auto withSpline = c.Clone();
    ASSERT_NE(withSpline->Spline, nullptr);
    EXPECT_NE(withSpline->Spline.get(), c.Spline.get());
    EXPECT_NEAR(withSpline->Spline->Coperator(1, 0), c.Spline->Coperator(1, 0), 1e-12);
    TVectCurve keeps(nullptr, "k", "", clRed);
    keeps.Spline = std::make_unique<TThinPlateSpline>();
    // The address tells a kept spline from one replaced by an equal copy.
    TThinPlateSpline *own = keeps.Spline.get();
    keeps.Assign(*k); // a source without a spline leaves the target's
    EXPECT_EQ(keeps.Spline.get(), own);
}

// Each chart kind has its own cycle: after Pcircle the XY chart wraps round to Ptriangle, while
// the vector chart goes on to pcross.
TEST(PointShape, NextMarkerTypeCycles)
{
    EXPECT_EQ(XYchart::NextMarkerType(Pcircle), Ptriangle);
    EXPECT_EQ(XYchart::NextMarkerType(Pline), Ptriangle);
    EXPECT_EQ(XYchart::NextMarkerType(Ptriangle), Psquare);
    EXPECT_EQ(Vectorchart::NextMarkerType(Pcircle), pcross);
    EXPECT_EQ(Vectorchart::NextMarkerType(pline), Ptriangle);
}

TEST(PointShape, SymbolSizeFollowsTheSurfaceWidth)
{
    // The drawn symbol spans 2d + 1 pixels: d = 5 at 1000 pixels, 2 at 200.
    for (auto [width, d] : {std::pair{1000, 5}, std::pair{200, 2}}) {
        SCOPED_TRACE(width);
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        DrawShape(p, Psquare, 20, 20, width);
        EXPECT_EQ(p.pen().width(), 1);
        p.end();
        // Both limits start outside the image, so a symbol that draws nothing fails the checks.
        // For width 1000 the dark columns of row 20 run from 15 to 25.
        int left = 40, right = -1;
        for (int x = 0; x < 40; ++x)
            if (img.pixel(x, 20) != qRgb(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        EXPECT_EQ(left, 20 - d);
        EXPECT_EQ(right, 20 + d);
    }
}

TEST(CurveSegments, NumbersOutsideTheListsReadEmptyAndChangeNothing)
{
    Tcurve c(nullptr, "c");
    c.Segments.push_back({"a", {{0, 1}, {1, 2}}});
    TVectCurve v(nullptr, "v", "", clRed);
    v.AddSegment(0, "a");
    v.AddSegmentPoint(0, MakeVectorPoint(1, Tcomplex(1, 0), 0));
    // -1 is missing because it is a valid number that selects the main points. 2 is out of range
    // both as a segment and as a point index.
    for (int bad : {-2, 2, 5}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(c.SegPointCount(bad), 0);
        EXPECT_EQ(c.GetSegPoint(bad, 0).y, 0);
        EXPECT_EQ(c.GetSegPoint(bad, 0.5), 0);
        EXPECT_EQ(c.GetSegValue(bad, 0.5), 0);
        c.SetSegPoint(bad, 0.5, 9);
        c.SetSegPoint(0, bad, 9, 9);
        // For -2 the segment is valid and only the point index is wrong, so that check is
        // exercised by itself.
        EXPECT_EQ(v.GetSegmentPoint(bad == -2 ? 0 : bad, bad).Frequency, 0);
        v.SetSegmentPoint(bad, 0, {});
        v.SetSegmentPoint(0, bad, {});
        EXPECT_EQ(v.Value(1, bad).Frequency, 0);
    }
    // The stored values survive: none of the writes above was redirected to a neighbouring segment
    // or point.
    EXPECT_EQ(c.GetSegPoint(0, 1).y, 2);
    EXPECT_EQ(v.GetSegmentPoint(0, 0).Frequency, 1);
}
