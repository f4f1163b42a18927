// The XY chart control: defaults, point operations, rescaling, smoothing,
// clearing with the save question, limit lines and goals.
#include "charts/XYchart.h"

#include "platform/UserPrompt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <vector>

namespace {

// A chart with one left-scale curve holding the given y values at x = 1, 2, ...
int AddCurveWith(TXYchart &chart, const QString &name, const std::vector<double> &ys, TYscale scale = LeftScale)
{
    // The returned index is the curve's position in the chart, counted from 0, and the tests use
    // it for every later call on the curve.
    const int c = chart.Addcurve(name, scale);
    // x starts at 1 while point indexes start at 0, so point index 2 sits at x = 3. Keep the two
    // apart when adding expectations.
    for (std::size_t i = 0; i < ys.size(); ++i)
        chart.Addpoint(c, double(i + 1), ys[i]);
    return c;
}

std::vector<double> Ys(const TXYchart &chart, int c)
{
    // Collects the y values of the main points only; data held in a curve's Segments does not show
    // up here.
    std::vector<double> ys;
    for (const Tfpoint &p : chart.Getcurve(c)->Points.Points())
        ys.push_back(p.y);
    return ys;
}

} // namespace

TEST(XYchart, NewChartHasTheDefaults)
{
    TXYchart chart;
    EXPECT_EQ(chart.LYmin(), -5);
    EXPECT_EQ(chart.LYmax(), 5);
    EXPECT_EQ(chart.RYmin(), -5);
    EXPECT_EQ(chart.RYmax(), 5);
    EXPECT_EQ(chart.Xmin(), 0);
    EXPECT_EQ(chart.Xmax(), 10);
    EXPECT_EQ(chart.XTmin(), 0);
    EXPECT_EQ(chart.XTmax(), 0);
    EXPECT_EQ(chart.Digits, 3);
    EXPECT_EQ(chart.markerDigits, 3);
    EXPECT_FALSE(chart.AutoUpdate);
    EXPECT_FALSE(chart.Autoscale);
    EXPECT_FALSE(chart.ShowOptions().contains(SOMarkers));
    EXPECT_EQ(chart.ShowOptions(),
              TShowoptions({SOtitle, SOlegend, SOlaxis, SOhlines, SOvlines, SOSegnames, SOColSegNames}));
    EXPECT_EQ(chart.XTitle, QStringLiteral("Freq"));
    EXPECT_TRUE(chart.Title().isEmpty());
    EXPECT_EQ(chart.Zoom(), 100);
    EXPECT_EQ(chart.Yinterval, 10);
    EXPECT_EQ(chart.Xinterval, 10);
    EXPECT_EQ(chart.MarkerSize, 4);
    EXPECT_EQ(chart.BackgroundColor, clWhite);
    EXPECT_EQ(chart.BorderColor, clWhite);
    EXPECT_EQ(chart.GraphColor, clBlack);
    EXPECT_EQ(chart.Fwidth, 200);
    EXPECT_EQ(chart.Fheight, 150);
    // The pans are the centres of the default ranges: (0 + 10) / 2 = 5 for X and (-5 + 5) / 2 = 0
    // for the left scale.
    EXPECT_EQ(chart.Scales().LXpan, 5);
    EXPECT_EQ(chart.Scales().LYpan, 0);
    EXPECT_EQ(chart.Scales().FYZoom, 100);
    EXPECT_EQ(chart.IndexMode(), -1);
    EXPECT_EQ(chart.SegmentIndex(), 0);
    EXPECT_EQ(chart.TitleFont().Font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(chart.TitleFont().Font.pointSize(), 10);
    EXPECT_EQ(chart.MarkerFont().Font.pointSize(), 8);
    EXPECT_EQ(chart.MarkerFont().Color, QColor(Qt::red));
    EXPECT_EQ(chart.YTitleFont().Escapement, 900);
    // Building a chart must not count as a change, because ClearGraph asks about saving when this
    // flag is set.
    EXPECT_FALSE(chart.DataChanged);
}

TEST(XYchart, SettersOfLimitsAndLogScales)
{
    TXYchart chart;
    // A negative limit is accepted on a linear axis. It has no logarithm, so switching to the log
    // scale has to replace it with 1e-10.
    chart.SetXmin(-3);
    chart.SetXLogScale(true);
    EXPECT_EQ(chart.Xmin(), 1e-10);
    // The same floor applies when the log scale is already on, so neither order of the calls can
    // leave a limit at or below zero.
    chart.SetXmin(-1);
    EXPECT_EQ(chart.Xmin(), 1e-10);
    // One switch serves both Y scales: the left and the right minimum each go from -5 to 1e-10.
    chart.SetYLogScale(true);
    EXPECT_EQ(chart.LYmin(), 1e-10);
    EXPECT_EQ(chart.RYmin(), 1e-10);
    EXPECT_TRUE(chart.DataChanged);

    TXYchart lin;
    lin.Scales().Zoom = 40;
    lin.SetLYmax(8);
    EXPECT_EQ(lin.Scales().Zoom, 100); // a new limit re-initialises the view
    // The pan is recentred on the new range: (-5 + 8) / 2 = 1.5.
    EXPECT_EQ(lin.Scales().LYpan, 1.5);

    // A resolution of 2 over the ten default intervals spans 20, laid around the current pan of
    // 1.5. That gives -8.5 to 11.5, so the former limits of -5 and 8 are lost.
    lin.SetLeftVerticalRes(2);
    EXPECT_EQ(lin.LYmax(), 1.5 + 10);
    EXPECT_EQ(lin.LYmin(), 1.5 - 10);

    lin.SetSpan(3);
    EXPECT_TRUE(lin.ShowOptions().contains(SOxmode));
}

TEST(XYchart, MarginSetsThePixelMargins)
{
    TXYchart chart;
    // The margin is a percentage of the width: 10 % of 200 is 20. The bottom margin uses the width
    // too; 10 % of the height of 150 would be 15.
    chart.SetMargin(10);
    EXPECT_EQ(chart.LeftMargin, 20);
    EXPECT_EQ(chart.BottomMargin, 20);
    chart.Fwidth = 300;
    // The refused 50 leaves 10 % in force, and 10 % of the new width of 300 is 30.
    chart.SetMargin(50); // refused, but the margins follow the new width
    EXPECT_EQ(chart.Margin(), 10);
    EXPECT_EQ(chart.RightMargin, 30);
    chart.SetMargin(-1);
    EXPECT_EQ(chart.Margin(), 10);
}

TEST(XYchart, AutoscaleWidensWhileAdding)
{
    TXYchart chart;
    // Both limits at 0 give an empty range, so the limits seen later come from the points alone.
    // Autoscale is switched on only after this, before the first point.
    chart.SetLYmin(0);
    chart.SetLYmax(0);
    chart.Autoscale = true;
    const int c = chart.Addcurve(QStringLiteral("A"));
    chart.Addpoint(c, 1, 0);
    chart.Addpoint(c, 2, 0);
    // Points that are all 0 have no span to show, so the range is opened to -1 and 1.
    EXPECT_EQ(chart.LYmin(), -1);
    EXPECT_EQ(chart.LYmax(), 1);
    // Only the end that is exceeded moves: the top goes to 7, the bottom stays at -1, and the pan
    // becomes (-1 + 7) / 2 = 3.
    chart.Addpoint(c, 3, 7);
    EXPECT_EQ(chart.LYmax(), 7);
    EXPECT_EQ(chart.Scales().LYpan, 3);
    chart.Addpoint(99, 1, 100); // no such curve
    EXPECT_EQ(chart.LYmax(), 7);
}

TEST(XYchart, RescaleFitsTheYscale)
{
    // lo and hi are the limits expected after the rescale. Data without a span is widened around
    // its value: 5 becomes 4.5 to 5.5, -5 becomes -5.5 to -4.5, and zeros, which offer no size to
    // go by, become -1 to 1.
    struct Row {
        const char *name;
        std::vector<double> ys;
        double lo, hi;
    } rows[] = {
        {"fractions", {0.123, 0.5, 0.987}, 0.1, 1.0},
        // Round ticks around the data, not the data's ends.
        {"whole", {3, 50, 97}, 0, 100},
        {"gain in dB", {8.88, 11.2, 13.89}, 8, 14},
        {"undefined values are gaps", {std::nan(""), -17.3, -2.1}, -18, -2},
        // An open's resistance (R of Gamma = 1) is drawn off the top, not fitted.
        {"an open", {3, std::numeric_limits<double>::max(), 97}, 0, 100},
        {"single", {5}, 4.5, 5.5},
        {"zeros", {0, 0, 0}, -1, 1},
        {"negative single", {-5, -5}, -5.5, -4.5},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TXYchart chart;
        AddCurveWith(chart, QStringLiteral("A"), r.ys);
        // Ignored: a disabled curve and one of the right scale.
        const int off = AddCurveWith(chart, QStringLiteral("B"), {1000, -1000});
        // If this curve still counted, its values of 1000 and -1000 would swamp the limits of
        // every row. The 2000 on the right scale does the same job for the scale filter.
        chart.EnableCurve(off, false);
        AddCurveWith(chart, QStringLiteral("C"), {2000}, RightScale);
        chart.Rescale(LeftScale);
        EXPECT_DOUBLE_EQ(chart.LYmin(), r.lo);
        EXPECT_DOUBLE_EQ(chart.LYmax(), r.hi);
    }
    // With no curve on the left scale there is nothing to fit, so the left limits keep their
    // defaults, while the right scale fits its own data of 1 and 2.
    TXYchart empty;
    AddCurveWith(empty, QStringLiteral("R"), {1, 2}, RightScale);
    empty.Rescale(LeftScale);
    EXPECT_EQ(empty.LYmin(), -5);
    EXPECT_EQ(empty.LYmax(), 5);
    empty.Rescale(RightScale);
    EXPECT_EQ(empty.RYmin(), 1);
    EXPECT_EQ(empty.RYmax(), 2);
}

TEST(XYchart, RescaleXTakesCurvesAndVerticalMarkers)
{
    // No curve exists here, so the X range can only come from the markers' positions.
    TXYchart markers;
    markers.AddVmarker(2.0);
    markers.AddVmarker(7.0);
    markers.RescaleX();
    EXPECT_EQ(markers.Xmin(), 2);
    EXPECT_EQ(markers.Xmax(), 7);

    TXYchart log;
    // The point at x = 0 cannot be placed on a log axis. The lower limit therefore ends at 1e-10
    // instead of 0, while the upper one still reaches the largest x, 1000.
    const int c = log.Addcurve(QStringLiteral("A"));
    for (double x : {0.0, 10.0, 1000.0})
        log.Addpoint(c, x, 1);
    log.SetXLogScale(true);
    log.RescaleX();
    EXPECT_EQ(log.Xmin(), 1e-10);
    EXPECT_EQ(log.Xmax(), 1000);

    // Without curves or markers the default range stays.
    TXYchart nothing;
    nothing.RescaleX();
    EXPECT_EQ(nothing.Xmax(), 10);
}

TEST(XYchart, CopycurveCopiesTheMainPoints)
{
    TXYchart chart;
    // Takes index 0, so that the source is 1 and the copy 2; a mix-up of source and first curve
    // would show in the point count.
    AddCurveWith(chart, QStringLiteral("A"), {1, 2, 3});
    const int src = AddCurveWith(chart, QStringLiteral("B"), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const int n = chart.Copycurve(src);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(chart.Pointcount(n), 10);
    EXPECT_EQ(chart.Getcurve(n)->Legend, QStringLiteral("B(1)"));
    // The copy takes the colour that follows the source's, which keeps the two apart although
    // their points coincide.
    EXPECT_EQ(chart.Getcurve(n)->Color, TXYchart::GetnextColor(chart.Getcurve(src)->Color));
    EXPECT_EQ(Ys(chart, n), Ys(chart, src));
}

TEST(XYchart, SmoothCurveIsAMovingAverageThatUndoes)
{
    TXYchart chart;
    const int c = AddCurveWith(chart, QStringLiteral("A"), {0, 0, 9, 0, 0});
    chart.SmoothCurve(c, 2);
    // The window reaches 2 points to each side but shrinks evenly near the ends. Index 1 averages
    // three points, (0 + 0 + 9) / 3 = 3; index 2 averages five, 9 / 5 = 1.8; the end points have
    // no neighbour on one side and stay as they are.
    const std::vector<double> want{0, 3, 1.8, 3, 0};
    const std::vector<double> got = Ys(chart, c);
    // Must stop the test on a mismatch, since the loop below indexes both vectors.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_DOUBLE_EQ(got[i], want[i]);
    // Smoothing changes y only; the third point keeps its x.
    EXPECT_EQ(chart.Getcurve(c)->Points.get(2).x, 3);
    chart.undo();
    EXPECT_EQ(Ys(chart, c), (std::vector<double>{0, 0, 9, 0, 0}));
}

TEST(XYchart, ClearGraphAsksToSaveAndCancelsOnACancelledSave)
{
    // Each row pairs the user's answer with what the save handler returns: 1 reports success, 0 a
    // cancelled save. cleared is both the expected result of ClearGraph and the choice of checks
    // below.
    struct Row {
        const char *name;
        std::vector<TPromptButton> answers;
        int saveResult; // -1: no save handler
        bool cleared;
    } rows[] = {
        {"cancel", {pbCancel}, 1, false},
        {"yes, save cancelled", {pbYes}, 0, false},
        {"yes, no way to save", {pbYes}, -1, false},
        {"yes, saved", {pbYes}, 1, true},
        {"no", {pbNo}, 1, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TXYchart chart;
        AddCurveWith(chart, QStringLiteral("A"), {1, 2});
        chart.SetTitle(QStringLiteral("T"));
        chart.XUnits = QStringLiteral("GHz");
        chart.LeftTitle = QStringLiteral("Gain");
        chart.AddVmarker(1.0);
        chart.AddMarker(0, 1, -1, false);
        int saves = 0;
        // With -1 the handler stays unset. Answering yes then cannot save anything, and the chart
        // must keep its data just as after a cancelled save.
        if (r.saveResult >= 0)
            chart.SaveToFileHandler = [&](TXYchart &, const QString &name) {
                EXPECT_TRUE(name.isEmpty());
                ++saves;
                return r.saveResult == 1;
            };
        TScriptedPrompt prompt;
        prompt.answers.assign(r.answers.begin(), r.answers.end());
        // Declared after the prompt it points to, so it is destroyed first and never outlives it.
        TPromptScope scope(&prompt);
        EXPECT_EQ(chart.ClearGraph(), r.cleared);
        // The question is put exactly once in every row, whatever the answer.
        EXPECT_EQ(prompt.asked, QStringList{QStringLiteral("Save Data in chart ?")});
        if (r.cleared) {
            EXPECT_EQ(chart.CurveCount(), 0);
            EXPECT_EQ(chart.MarkerCount(), 0);
            EXPECT_EQ(chart.MarkerVcount(), 0);
            EXPECT_TRUE(chart.Title().isEmpty());
            EXPECT_TRUE(chart.LeftTitle.isEmpty());
            EXPECT_TRUE(chart.XTitle.isEmpty());
            // Clearing empties the titles but leaves the X units alone.
            EXPECT_EQ(chart.XUnits, QStringLiteral("GHz"));
            EXPECT_FALSE(chart.DataChanged);
        } else {
            EXPECT_EQ(chart.CurveCount(), 1);
            EXPECT_EQ(chart.Pointcount(0), 2);
            EXPECT_EQ(chart.MarkerCount(), 1);
            EXPECT_EQ(chart.Title(), QStringLiteral("T"));
            // A refused clear must leave the chart marked as changed, or the next attempt would
            // drop the data without asking.
            EXPECT_TRUE(chart.DataChanged);
        }
    }

    // Nothing unsaved: no question.
    TXYchart saved;
    AddCurveWith(saved, QStringLiteral("A"), {1});
    // Adding the curve marked the chart as changed; resetting the flag puts it in the state of a
    // chart with nothing left to save.
    saved.DataChanged = false;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    EXPECT_TRUE(saved.ClearGraph());
    EXPECT_TRUE(prompt.asked.isEmpty());
    EXPECT_EQ(saved.CurveCount(), 0);
}

TEST(XYchart, PointAccessWithSegments)
{
    TXYchart chart;
    const int c = chart.Addcurve(QStringLiteral("S"));
    Tcurve *curve = chart.Getcurve(c);
    curve->Segments.push_back({QStringLiteral("a"), {{1, 10}, {2, 20}}});
    curve->Segments.push_back({QStringLiteral("b"), {{1, 11}, {2, 21}, {3, 31}}});
    // The second argument picks the segment, so this appends a fourth point to segment 1, next to
    // the three pushed above.
    chart.Addpoint(c, 1, 4, 41);
    EXPECT_EQ(curve->SegPointCount(1), 4);
    chart.Addpoint(c, 5, 4, 41); // no such segment
    double x = 0, y = 0;
    // Both indexes are clamped to the last valid one: segment 9 becomes 1 and point 7 becomes 3,
    // the point added above.
    chart.GetPoint(c, 9, 7, x, y); // past the last segment and point
    EXPECT_EQ(y, 41);
    chart.GetPoint(c, 0, -1, x, y); // -1: segment 0
    EXPECT_EQ(y, 10);
    // Both segments have x = 2 at index 1, which makes it common.
    EXPECT_EQ(chart.GetCommonXdata(1), 2);
    double lo = 0, hi = 0;
    // The range covers all segments; the 4 occurs only in the second one.
    chart.GetMinMaxXvalues(lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 4);
    EXPECT_EQ(chart.GetYValue(7, 1), 0);
}

TEST(XYchart, LimitsAreSharedByNameAndFreedWithTheirLastCurve)
{
    TXYchart chart;
    AddCurveWith(chart, QStringLiteral("A"), {1});
    AddCurveWith(chart, QStringLiteral("B"), {1});
    Tcurve *a = chart.Getcurve(0);
    Tcurve *b = chart.Getcurve(1);
    auto lim = std::make_unique<TXYlimit>();
    lim->name = "Mask";
    lim->Addpoint(0, 1, 0);
    // The chart takes over the limit and lim is empty from here on, so the test goes through the
    // curve's Limit pointer.
    chart.Addlimit(a, std::move(lim));
    ASSERT_EQ(chart.Limits.size(), 1u);
    // Names are matched without regard to case, which is also why MASK below meets the existing
    // Mask.
    EXPECT_EQ(chart.FindLimit(QStringLiteral("mASK")), a->Limit);
    EXPECT_EQ(chart.FindLimit(QStringLiteral("other")), nullptr);

    auto again = std::make_unique<TXYlimit>();
    again->name = "MASK";
    again->Addpoint(0, 2, 0);
    again->Addpoint(1, 2, 0);
    chart.Addlimit(b, std::move(again));
    ASSERT_EQ(chart.Limits.size(), 1u);
    EXPECT_EQ(b->Limit, a->Limit); // one object serves both curves
    // The second definition replaces the values; appending them to the first would give 3.
    EXPECT_EQ(a->Limit->values.size(), 2u);

    // Detaching one curve must not free the limit while the other still points to it. Only the
    // removal from b, its last user, empties the list.
    chart.RemoveLimit(a);
    EXPECT_EQ(a->Limit, nullptr);
    EXPECT_EQ(chart.Limits.size(), 1u);
    chart.RemoveLimit(b);
    EXPECT_TRUE(chart.Limits.empty());
    chart.RemoveLimit(b); // nothing attached: nothing happens
}

TEST(XYchart, GoalsByName)
{
    TXYchart chart;
    AddCurveWith(chart, QStringLiteral("A"), {1});
    AddCurveWith(chart, QStringLiteral("B"), {1});
    chart.Addgoal(QStringLiteral("B"), QStringLiteral("g"), 0, 1, 2, 5);
    // The same name again on the same curve: Findgoal then gives the newer goal, whose Start is 1
    // and not 0.
    chart.Addgoal(QStringLiteral("B"), QStringLiteral("g"), 1, 3, 4, 6);
    chart.Addgoal(QStringLiteral("B"), QStringLiteral("h"), 1, 3, 4, 6);
    // No curve has this legend, so the goal has nowhere to go.
    chart.Addgoal(QStringLiteral("nobody"), QStringLiteral("x"), 1, 3, 4, 6);
    ASSERT_NE(chart.Findgoal(QStringLiteral("g")), nullptr);
    EXPECT_EQ(chart.Findgoal(QStringLiteral("g"))->Start, 1);
    EXPECT_TRUE(chart.Findgoal(QStringLiteral("g"))->enabled);
    // Unlike limits, goals are looked up with case taken into account.
    EXPECT_EQ(chart.Findgoal(QStringLiteral("G")), nullptr);
    chart.Enablegoal(QStringLiteral("g"), false);
    EXPECT_FALSE(chart.Findgoal(QStringLiteral("g"))->enabled);
    chart.Enablegoal(QStringLiteral("zz"), false);
    chart.Deletegoal(QStringLiteral("g"));
    ASSERT_EQ(chart.Getcurve(1)->Goals.size(), 1u);
    EXPECT_EQ(chart.Getcurve(1)->Goals[0].name, QStringLiteral("h"));
}

TEST(XYchart, GroupSelectedAndCommonData)
{
    TXYchart chart;
    AddCurveWith(chart, QStringLiteral("A"), {1, 2});
    AddCurveWith(chart, QStringLiteral("B"), {3, 4});
    EXPECT_TRUE(chart.HasCommonData());
    // Moves the second point of B from x = 2 to 2.5 and keeps its y, so the two curves no longer
    // share their x values.
    chart.Getcurve(1)->ChangePoint(1, 2.5, 4);
    EXPECT_FALSE(chart.HasCommonData());
    chart.Getcurve(0)->Selected = true;
    chart.Getcurve(1)->Selected = true;
    // The selected curves become the segments of one new curve, in their former order, each named
    // after its old legend. The curve is fetched again afterwards because the indexes have
    // changed.
    chart.GroupSelected();
    ASSERT_EQ(chart.CurveCount(), 1);
    const Tcurve *g = chart.Getcurve(0);
    EXPECT_EQ(g->Legend, QStringLiteral("Curve1"));
    ASSERT_EQ(g->SegmentCount(), 2);
    EXPECT_EQ(g->Segments[0].Name, QStringLiteral("A"));
    EXPECT_EQ(g->Segments[1].data[1].x, 2.5);
    TXYchart none;
    // With no curves there is nothing that could differ.
    EXPECT_TRUE(none.HasCommonData());
}

// Two markers on a phase curve read with the same decimals, the resolution
// the chart's marker digits give, zeros kept.
TEST(XYchart, MarkerReadoutsShowTheSameDecimals)
{
    TXYchart c;
    c.LeftUnits = QStringLiteral("deg");
    c.XUnits = QStringLiteral("GHz");
    // Differs from the default of 3, so the readouts prove that this setting is used.
    c.markerDigits = 2;
    const int k = c.Addcurve(QStringLiteral("S21"));
    c.Addpoint(k, 1, -46.7);
    c.Addpoint(k, 2, -66.41);
    // This pointer is used after the second marker is added, so AddMarker must not move the
    // markers that already exist.
    auto *a = c.AddMarker(k, 0, -1, false);
    auto *b = c.AddMarker(k, 1, -1, false);
    EXPECT_EQ(c.MarkerReadout(*a), (QStringList{"1.00GHz", "-46.70deg"}));
    EXPECT_EQ(c.MarkerReadout(*b), (QStringList{"2.00GHz", "-66.41deg"}));
}
