// In-place arithmetic, power units and phase operations of XY chart curves.
#include "charts/CurveArithmetic.h"
#include "charts/XYchart.h"
#include "numeric/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Runs one operation on a new chart with a single curve, using the index as X, and returns the Y
// values. A new chart for each case keeps results from leaking into the next.
std::vector<double> Apply(const std::vector<double> &ys, const std::function<void(Tcurve &)> &op)
{
    TXYchart chart;
    const int c = chart.Addcurve(QStringLiteral("A"));
    for (std::size_t i = 0; i < ys.size(); ++i)
        chart.Addpoint(c, double(i), ys[i]);
    op(*chart.Getcurve(c));
    std::vector<double> out;
    for (const Tfpoint &p : chart.Getcurve(c)->Points.Points())
        out.push_back(p.y);
    return out;
}

} // namespace

TEST(CurveArithmetic, ValuesAndUnits)
{
    // Powers of zero or less have no logarithm and give -200. Wrapped phases lie above -180 and up
    // to 180, so -180 becomes 180 and 190 becomes -170. In "unwrap far", 1e6 / 360 rounds to 2778
    // turns, so 1000010 becomes -70, within half a turn of the 0 before it.
    struct Row {
        const char *name;
        std::function<void(Tcurve &)> op;
        std::vector<double> in, out;
    } rows[] = {
        {"add", [](Tcurve &c) { Addvalue(c, 5, 0); }, {1, -2}, {6, 3}},
        {"subtract", [](Tcurve &c) { Subtractvalue(c, 5, 0); }, {1}, {-4}},
        {"multiply", [](Tcurve &c) { Multvalue(c, -2, 0); }, {1.5}, {-3}},
        {"divide", [](Tcurve &c) { DivideValue(c, 4, 0); }, {2}, {0.5}},
        {"W to dBm", [](Tcurve &c) { WattsTodBm(c, 0); }, {0.001, 1, 0, -1}, {0, 30, -200, -200}},
        {"mW to dBm", [](Tcurve &c) { MilliWattsTodBm(c, 0); }, {1, 0}, {0, -200}},
        {"dBm to mW", [](Tcurve &c) { ToMilliWatts(c, 0); }, {10}, {10}},
        {"dBm to W", [](Tcurve &c) { ToWatts(c, 0); }, {30}, {1}},
        {"wrap", [](Tcurve &c) { PhaseWrap(c, 0); }, {180, -180, 540, 190, 3600 * 100 + 190}, {180, 180, 180, -170, -170}},
        {"unwrap", [](Tcurve &c) { PhaseUnwrap(c, 0); }, {170, -170, -150}, {170, 190, 210}},
        {"unwrap far", [](Tcurve &c) { PhaseUnwrap(c, 0); }, {0, 1e6 + 10}, {0, 1e6 + 10 - 360 * std::round(1e6 / 360)}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const std::vector<double> got = Apply(r.in, r.op);
        // Stops the case on a wrong length, as the loop below indexes both lists together.
        ASSERT_EQ(got.size(), r.out.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], r.out[i], 1e-9) << i;
    }
}

TEST(CurveArithmetic, DivideByZeroIsReportedAndChangesNothing)
{
    TXYchart chart;
    const int c = chart.Addcurve(QStringLiteral("A"));
    chart.Addpoint(c, 1, 2);
    Tcurve &curve = *chart.Getcurve(c);
    const int records = chart.UndoBuffer()->Count();
    EXPECT_THROW(DivideValue(curve, 0, 0), EMathError);
    // Negative zero compares equal to zero, so it must be refused too. The last argument picks the
    // coordinate: 0 for Y, 1 for X.
    EXPECT_THROW(DivideValue(curve, -0.0, 1), EMathError);
    EXPECT_EQ(curve.Points.get(0).y, 2);
    EXPECT_EQ(curve.Points.get(0).x, 1);
    // The check has to come before the undo record is made, or a failed division would leave an
    // empty step.
    EXPECT_EQ(chart.UndoBuffer()->Count(), records);
}

TEST(CurveArithmetic, SegmentsAndUndo)
{
    TXYchart chart;
    const int c = chart.Addcurve(QStringLiteral("A"));
    chart.Addpoint(c, 1, 1);
    Tcurve &curve = *chart.Getcurve(c);
    const int s0 = Addsegment(curve, QStringLiteral("x"));
    const int s1 = Addsegment(curve, QStringLiteral("x"));
    AddSegPoint(curve, s0, 1, 10);
    AddSegPoint(curve, s1, 2, 20);
    // There is no segment 7; the call must return without throwing.
    AddSegPoint(curve, 7, 3, 30);
    // Both segments are named "x" and the later one is found. Case counts, so "X" finds none.
    EXPECT_EQ(Findsegment(curve, QStringLiteral("x")), 1);
    EXPECT_EQ(Findsegment(curve, QStringLiteral("X")), -1);
    // On a curve with segments the operation works on each of them: 10 + 5 = 15 and 20 + 5 = 25.
    Addvalue(curve, 5, 0);
    EXPECT_EQ(curve.Segments[0].data[0].y, 15);
    EXPECT_EQ(curve.Segments[1].data[0].y, 25);
    EXPECT_EQ(curve.Points.get(0).y, 1); // the main list stays
    Multvalue(curve, 2, 1);
    EXPECT_EQ(curve.Segments[1].data[0].x, 4);
    // The first undo returns X from 4 to 2, the second Y from 25 to 20, so the records must hold
    // the segments too.
    chart.undo();
    chart.undo();
    EXPECT_EQ(chart.Getcurve(c)->Segments[1].data[0].y, 20);
    EXPECT_EQ(chart.Getcurve(c)->Segments[1].data[0].x, 2);
}
