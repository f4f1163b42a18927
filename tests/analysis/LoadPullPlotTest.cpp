#include <gtest/gtest.h>

#include "analysis/LoadPullPlot.h"
#include "data/LoadPullFile.h"
#include "data/SplFile.h"
#include "numeric/Complex.h"
#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{

QString Fixture(const char *name) { return QStringLiteral(TRELLIN_FIXTURES "/data/loadpull/") + name; }

std::string ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

} // namespace

TEST(LoadPullPlot, ListsOfAPlainAndASweptFile)
{
    Tloadpullfile lp;
    lp.ImportFile(Fixture("amp.lp"));
    TLoadPullLists l = LoadPullLists(lp);
    EXPECT_FALSE(l.Swept);
    EXPECT_EQ(l.Z0, 50);
    EXPECT_EQ(l.Measures, (QStringList{"Pout", "Id-mA", "Eff"}));
    EXPECT_EQ(l.Units, (QStringList{"dBm", "avg", ""}));
    EXPECT_EQ(l.GammaNames, (QStringList{"Gamma1", "Gamma2"}));
    EXPECT_TRUE(l.FreqNames.isEmpty());
    EXPECT_TRUE(l.VarNames.isEmpty());

    Tsplfile spl;
    spl.ImportFile(Fixture("amp.spl"));
    l = LoadPullLists(spl, 1);
    EXPECT_TRUE(l.Swept);
    EXPECT_EQ(l.FreqNames, (QStringList{"1.8 GHz", "2.0 GHz"}));
    EXPECT_EQ(l.GammaNames, (QStringList{"Gs1", "Gl1"})); // the second frequency's sets
    EXPECT_EQ(l.Measures.first(), "Pout");
    EXPECT_EQ(l.Measures.last(), "Compression");
    EXPECT_EQ(l.VarNames, QStringList{"PIN"}); // the load position is not offered
    EXPECT_EQ(l.VarPoints, 2);
}

TEST(LoadPullPlot, PointsOfAChoiceAndTheReferenceTheyAreDrawnAgainst)
{
    Tloadpullfile lp;
    lp.ImportFile(Fixture("amp.lpd"));
    TLoadPullChoice c;
    c.Measure = 1;
    c.Z0 = 50; // the file's own reference: the stored impedances as they are
    TLoadPullPoints p = LoadPullPoints(lp, c);
    EXPECT_EQ(p.x, (parray{1, 0.5, 2, 0.8}));
    EXPECT_EQ(p.y, (parray{0, 0.2, -0.4, 0.4}));
    ASSERT_EQ(p.quantities.size(), 1u);
    EXPECT_EQ(p.quantities[0], (parray{12, 11.5, 12.5, 11.8}));
    // Against 25 ohm the normalised impedances double.
    c.Z0 = 25;
    p = LoadPullPoints(lp, c);
    EXPECT_EQ(p.x, (parray{2, 1, 4, 1.6}));
    const std::vector<Tcomplex> g = LoadPullGammas(p);
    ASSERT_EQ(g.size(), 4u);
    EXPECT_NEAR(g[0].r, 1.0 / 3, 1e-12); // (2 - 1) / (2 + 1)
    EXPECT_NEAR(g[0].i, 0, 1e-12);

    c.Measure = 3;
    EXPECT_THROW(LoadPullPoints(lp, c), ERangeError);

    // A swept file: the load positions at the chosen point of the further variable.
    Tsplfile spl;
    spl.ImportFile(Fixture("amp.spl"));
    TLoadPullChoice s;
    s.Z0 = 50;
    s.VarPoint = 2;
    p = LoadPullPoints(spl, s);
    // The second load position was not measured at this power (its row is
    // flagged 0): it is no point at all, not a load at Gamma = -1 of 0 dBm.
    EXPECT_EQ(p.quantities[0], (parray{22, 20}));
    EXPECT_EQ(p.x, (parray{1, GammaToZ(Tcomplex{-0.3, 0.1}).r}));
    EXPECT_EQ(MeasurementRange(p).Start, 20);
    s.Freq = 5;
    EXPECT_THROW(LoadPullPoints(spl, s), ERangeError);
}

TEST(LoadPullPlot, RangeAndLevels)
{
    TLoadPullPoints p;
    p.x = {1, 2, 3};
    p.y = {0, 1, 0};
    p.quantities = {{29.0004, 31.2, 30}};
    const TLevelRange r = MeasurementRange(p);
    EXPECT_DOUBLE_EQ(r.Start, 29);
    EXPECT_DOUBLE_EQ(r.Stop, 31.2);
    EXPECT_DOUBLE_EQ(r.Step, 0.22); // a tenth of the span, in steps of 0.001
    const std::vector<double> levels = ContourLevels({29, 31, 0.5});
    ASSERT_EQ(levels.size(), 5u);
    EXPECT_DOUBLE_EQ(levels.back(), 31);

    EXPECT_EQ(ErrorOf([] { ContourLevels({29, 31, 0}); }), "Data sweep range is zero");
    // A step far too fine for the span is refused, not traced for minutes.
    EXPECT_NE(ErrorOf([] { ContourLevels({0, 100, 1e-6}); }).find("more than 1000 contour levels"),
              std::string::npos);
}

TEST(LoadPullPlot, ContoursAreNamedByLevelAndUnits)
{
    // A plane rising along x: every level is one straight line.
    TLoadPullPoints p;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            p.x.push_back(0.5 + 0.25 * i);
            p.y.push_back(-0.5 + 0.25 * j);
        }
    p.quantities = {{}};
    for (double x : p.x)
        p.quantities[0].push_back(10 * x);
    const TContourSegments s = LoadPullContours(p, {8, 12}, "dBm");
    ASSERT_GE(s.segments.size(), 2u);
    EXPECT_EQ(s.segments[0].name, "8 dBm");
    ASSERT_FALSE(s.segments[0].points.empty());
    for (const TContourPoint &c : s.segments[0].points) {
        // Every crossing lies on z = 0.8 + jy.
        const Tcomplex z = (Cmplx(1) + c.gamma) / (Cmplx(1) - c.gamma);
        EXPECT_NEAR(z.r, 0.8, 1e-3);
        EXPECT_EQ(c.level, 8);
    }
    bool twelve = false;
    for (const TContourSegment &seg : s.segments)
        twelve = twelve || seg.name == "12 dBm";
    EXPECT_TRUE(twelve);

    // Points on one vertical line span no surface: nothing to draw.
    TLoadPullPoints line;
    line.x = {1, 1, 1};
    line.y = {0, 1, 2};
    line.quantities = {{1, 2, 3}};
    EXPECT_TRUE(LoadPullContours(line, {2}, "").segments.empty());
}

// Thousands of points are contoured in bounded time (gathered before the
// fit), and the lines still follow the measured surface: a bowl over the
// Smith chart whose levels are ellipses. The fit reports its progress and a
// report that raises (the dialog's Cancel) stops it with nothing drawn.
TEST(LoadPullPlot, ManyPointsAreContouredInBoundedTime)
{
    auto surface = [](double x, double y) { return 30 - 20 * (x - 0.6) * (x - 0.6) - 10 * y * y; };
    TLoadPullPoints p;
    p.quantities = {{}};
    for (int k = 0; k < 4000; ++k) {
        // Loads spread over |gamma| < 0.8, as a tuner sweeps them.
        const double r = 0.8 * std::sqrt((k + 0.5) / 4000), a = 2.399963 * k;
        const Tcomplex z = (Cmplx(1) + Tcomplex{r * std::cos(a), r * std::sin(a)}) /
                           (Cmplx(1) - Tcomplex{r * std::cos(a), r * std::sin(a)});
        p.x.push_back(z.r);
        p.y.push_back(z.i);
        p.quantities[0].push_back(surface(z.r, z.i));
    }
    std::vector<double> seen;
    TContourMapper mapper(p);
    mapper.Progress = [&](double done) { seen.push_back(done); };
    TContourSegments s;
    mapper.ContourChart(s, 0, {29, 28, 25});
    ASSERT_TRUE(mapper.Tps);
    EXPECT_LE(mapper.Tps->m_iQuantity, MaxExactFitPoints);
    ASSERT_GT(s.PointCount(), 100);
    for (const TContourSegment &seg : s.segments)
        for (const TContourPoint &c : seg.points) {
            const Tcomplex z = (Cmplx(1) + c.gamma) / (Cmplx(1) - c.gamma);
            // Inside the measured disc the line lies on the level, to a tenth
            // of a dB (the gathered groups are the mean of their points).
            if (std::hypot(c.gamma.r, c.gamma.i) < 0.7) {
                EXPECT_NEAR(surface(z.r, z.i), c.level, 0.1) << z.r << " " << z.i;
            }
        }
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.back(), 0.9);

    struct TCancel {};
    TContourMapper cancelled(p);
    cancelled.Progress = [](double done) {
        if (done > 0.6)
            throw TCancel();
    };
    TContourSegments none;
    EXPECT_THROW(cancelled.ContourChart(none, 0, {29}), TCancel);
    EXPECT_FALSE(cancelled.Tps);
    EXPECT_FALSE(cancelled.Oarray.HasData());
}

TEST(LoadPullPlot, EachLabelStandsOnItsOwnContourApartFromTheOthers)
{
    // Output power peaking at one load: closed contours around the peak.
    Tloadpullfile lp;
    lp.ImportFile(Fixture("peak.lpd"));
    TLoadPullChoice c;
    c.Z0 = 50;
    const TLoadPullPoints points = LoadPullPoints(lp, c);
    const std::vector<double> levels{22, 24, 26, 28, 30, 32};
    const TContourSegments s = LoadPullContours(points, levels, "dBm");
    ASSERT_TRUE(s.Surface) << "the surface goes with its contours, for the readout";
    std::vector<Tcomplex> labels;
    for (const TContourSegment &seg : s.segments) {
        if (seg.name.empty())
            continue;
        SCOPED_TRACE(seg.name);
        // A label is drawn at its segment's first point: a point of its level.
        ASSERT_FALSE(seg.points.empty());
        const TContourPoint &at = seg.points.front();
        EXPECT_EQ(seg.name, FloatToStr(at.level) + " dBm");
        const Tcomplex z = GammaToZ(at.gamma);
        EXPECT_NEAR(s.Surface->Coperator(z.r, z.i), at.level, 0.05);
        labels.push_back(at.gamma);
    }
    ASSERT_EQ(labels.size(), levels.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_GT(CMag(labels[i] - labels[j]), 0.05) << levels[i] << " and " << levels[j];
    // Cutting a line where its label stands loses no crossing.
    TContourMapper plain(points);
    TContourSegments traced;
    plain.curve = &traced;
    plain.Solve(0);
    for (double level : levels) {
        traced.AddSegment(FloatToStr(level));
        plain.Contour(plain.Oarray, level);
    }
    const int cuts = static_cast<int>(s.segments.size()) - static_cast<int>(traced.segments.size());
    EXPECT_EQ(s.PointCount(), traced.PointCount() + cuts);
}

TEST(LoadPullPlot, ConstantVswrFollowsTheSurfaceAroundTheCircle)
{
    // A plane rising with the resistance: the spline gives it back exactly.
    TLoadPullPoints p;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            p.x.push_back(0.25 + 0.75 * i);
            p.y.push_back(-1 + 0.6 * j);
        }
    p.quantities = {{}};
    for (double x : p.x)
        p.quantities[0].push_back(10 * x);
    const TPlotCurve c = ConstantVswrCurve(p, 2);
    ASSERT_EQ(c.Segments.size(), 1u);
    const Tfpointarray &pts = c.Segments[0].Points;
    ASSERT_EQ(pts.size(), 361u);
    EXPECT_EQ(pts.front().x, -180);
    EXPECT_EQ(pts[180].x, 0);
    EXPECT_NEAR(pts[180].y, 20, 1e-6); // z = VSWR at angle 0
    EXPECT_NEAR(pts.front().y, 5, 1e-6); // z = 1 / VSWR at 180 degrees
    EXPECT_NEAR(pts.back().y, 5, 1e-6);

    TLoadPullPoints none;
    EXPECT_EQ(ErrorOf([&] { ConstantVswrCurve(none, 2); }), "The data set holds no measured points for this choice");
}

TEST(LoadPullPlot, SweptPlotsAlongTheFurtherVariable)
{
    Tsplfile spl;
    spl.ImportFile(Fixture("amp.spl"));
    TLoadPullChoice c;
    c.Z0 = 50;
    c.Measure = 0;  // Pout
    c.Measure2 = 2; // Idd
    // Meas1 V Meas2: one segment per load position, one point per input power.
    const TPlotCurve m = MeasVsMeas(spl, c);
    ASSERT_EQ(m.Segments.size(), 3u);
    EXPECT_EQ(m.Segments[0].Name, "1j0"); // reflection 0: z = 1
    ASSERT_EQ(m.Segments[0].Points.size(), 2u);
    EXPECT_EQ(m.Segments[0].Points[0].x, 20);
    EXPECT_EQ(m.Segments[0].Points[0].y, 100);
    EXPECT_EQ(m.Segments[0].Points[1].x, 22);
    EXPECT_EQ(m.Segments[0].Points[1].y, 110);
    // The second position was measured at the first input power only.
    ASSERT_EQ(m.Segments[1].Points.size(), 1u);
    EXPECT_EQ(m.Segments[1].Points[0].x, 19);

    // Contour @ Meas2: Pout where the gain Gt reaches 14.5, between the two
    // input powers of the first load position (Gt 15 -> 14, Pout 20 -> 22).
    c.Measure2 = 1;
    c.Target = 14.5;
    const TLoadPullPoints t = TargetPoints(spl, c);
    ASSERT_EQ(t.Count(), 3);
    EXPECT_NEAR(t.quantities[0][0], 21, 1e-12);
    double lo = 0, hi = 0;
    ASSERT_TRUE(Meas2Range(spl, c, lo, hi));
    EXPECT_EQ(lo, 12) << "the gain of a point not measured is no gain of 0";
    EXPECT_EQ(hi, 15);

    // A plain load-pull file has no further variable.
    Tloadpullfile lp;
    lp.ImportFile(Fixture("amp.lpd"));
    EXPECT_EQ(ErrorOf([&] { MeasVsMeas(lp, c); }), "\"Meas1 V Meas2\" needs a swept load-pull file");
    EXPECT_EQ(ErrorOf([&] { TargetPoints(lp, c); }), "\"Contour @ Meas2\" needs a swept load-pull file");
}
