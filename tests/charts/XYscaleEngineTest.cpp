// The XY chart's scale engine and axis number texts, without any widget.
#include "charts/AxisFormat.h"
#include "charts/XYscaleEngine.h"
#include "numeric/ChartGeometry.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// A 400 x 300 plot at (50, 20).
TXYscaleEngine PlotEngine()
{
    // The span fields are stored apart from the edges, so they must agree: 450 - 50 = 400 across
    // and 320 - 20 = 300 down. The data limits keep the engine's defaults, X 0 to 10 and both Y
    // scales -5 to 5.
    TXYscaleEngine e;
    e.GraphLeftPos = 50;
    e.GraphRightPos = 450;
    e.GraphTopPos = 20;
    e.GraphBottomPos = 320;
    e.GraphWidth = 400;
    e.GraphHeight = 300;
    // Initgraph goes first because it resets zoom and centres the pans, from which the two range
    // calls then derive the visible limits.
    e.Initgraph();
    e.ComputeXranges();
    e.ComputeYranges();
    return e;
}

// Gathers the label texts in order, so that a test can join them and compare a whole axis as one
// string.
QStringList Texts(const std::vector<TAxisLabel> &labels)
{
    QStringList t;
    for (const auto &l : labels)
        t << l.Text;
    return t;
}

} // namespace

TEST(AxisFormat, FormatAxisValueTable)
{
    // The formatters follow the process-wide default locale, so it is fixed here to get a point as
    // decimal separator whatever the machine's settings.
    QLocale::setDefault(QLocale::c());
    // An axis label drops trailing zeros; a readout keeps the decimals asked
    // for, so that readouts side by side show the same digits.
    struct Row {
        int digits;
        double value;
        // Rounding comes before trimming: 0.996 at 2 digits becomes 1.00, which the label cuts to
        // "1" and the readout keeps. A negative value that rounds to zero loses its sign, as
        // -0.0001 does at 3 digits. A half goes away from zero here (2.5 at 0 digits gives 3),
        // unlike the pixel rounding in ValueToPixel.
        const char *text, *readout;
    } rows[] = {
        {3, 2.5, "2.5", "2.500"},          {3, 100, "100", "100.000"},      {3, 0, "0", "0.000"},
        {3, 12.5, "12.5", "12.500"},       {0, 1500, "1500", "1500"},       {3, 1e20, "1E20", "1E20"},
        {3, -2.5, "-2.5", "-2.500"},       {3, 1.23456, "1.235", "1.235"},  {2, 0.996, "1", "1.00"},
        {3, -0.0001, "0", "0.000"},        {3, 1e-16, "0", "0.000"},        {2, 0.006, "0.01", "0.01"},
        {3, -1234.5, "-1234.5", "-1234.500"}, {0, 2.5, "3", "3"},           {3, 1.5e20, "1.5E20", "1.5E20"},
        {2, -46.7, "-46.7", "-46.70"},     {2, -66.41, "-66.41", "-66.41"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(FormatAxisValue(r.digits, r.value), QString::fromLatin1(r.text));
        EXPECT_EQ(FormatReadout(r.digits, r.value), QString::fromLatin1(r.readout));
    }
    // The second argument adds no padding: 12.5 with 10 still gives six characters. Trailing zeros
    // stay, and a NaN comes out as a word.
    EXPECT_EQ(FormatFixedText(12.5, 10, 3), QStringLiteral("12.500"));
    EXPECT_EQ(FormatFixedText(-10000, 10, 3), QStringLiteral("-10000.000"));
    EXPECT_EQ(FormatFixedText(std::nan(""), 15, 3), QStringLiteral("NAN"));
}

TEST(AxisFormat, UsesTheUsersDecimalSeparator)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatAxisValue(3, 12.5), QStringLiteral("12,5"));
    EXPECT_EQ(FormatAxisValue(3, 100), QStringLiteral("100"));
    // The default locale outlives the test, so it is put back. The checks above are EXPECT, not
    // ASSERT, so a failed one still reaches this line.
    QLocale::setDefault(QLocale::c());
}

TEST(XYscaleEngine, InitgraphCentresAndResetsZoom)
{
    TXYscaleEngine e;
    e.Zoom = 50;
    e.FYZoom = 30;
    e.FXpan = 7;
    e.Initgraph();
    EXPECT_EQ(e.Zoom, 100);
    EXPECT_EQ(e.FYZoom, 100);
    EXPECT_EQ(e.FXpan, 0);
    // With the default limits the pans are the centres of the data ranges: (0 + 10) / 2 = 5 for X
    // and (-5 + 5) / 2 = 0 for left Y.
    EXPECT_EQ(e.LXpan, 5);
    EXPECT_EQ(e.LYpan, 0);

    e.YLogScale = true;
    e.LYmin = 0;
    e.LYmax = 100;
    e.Initgraph();
    // Zero has no logarithm, so Initgraph raises the limit itself to a small positive value and
    // changes the caller's field.
    EXPECT_EQ(e.LYmin, 1e-10);
    EXPECT_EQ(e.RYmin, 1e-10); // -5 raised as well
    // On a logarithmic axis the pan counts decades: the centre between log10(1e-10) = -10 and
    // log10(100) = 2 is -4.
    EXPECT_DOUBLE_EQ(e.LYpan, (-10 + 2) / 2.0);

    e.XLogScale = true;
    e.Xmin = -3;
    e.Initgraph();
    EXPECT_EQ(e.Xmin, 1e-10);
}

TEST(XYscaleEngine, VisibleRangesFollowZoomAndPan)
{
    TXYscaleEngine e = PlotEngine();
    EXPECT_EQ(e.XXmin, 0);
    EXPECT_EQ(e.XXmax, 10);
    EXPECT_EQ(e.Ymin, -5);
    EXPECT_EQ(e.Ymax, 5);
    // Zoom is the percentage of the full span that a linear axis shows: 50 % of 10 is 5, centred
    // on the pan of 1, hence -1.5 to 3.5. Initgraph must not run again here, as it would reset
    // both fields.
    e.FYZoom = 50;
    e.LYpan = 1;
    e.ComputeYranges();
    EXPECT_DOUBLE_EQ(e.Ymin, -1.5);
    EXPECT_DOUBLE_EQ(e.Ymax, 3.5);

    // Logarithmic: one tenth of a decade more at 90 %.
    e.YLogScale = true;
    e.LYmin = 1;
    e.LYmax = 100;
    e.Initgraph();
    // Set after Initgraph, which puts the zoom back to 100. Below 100 % a logarithmic view widens
    // where a linear one narrows: 2 decades become 2.1, and half of that, 1.05, lies below the
    // centre at decade 1.
    e.FYZoom = 90;
    e.ComputeYranges();
    EXPECT_DOUBLE_EQ(e.YLrange, 2.1);
    EXPECT_NEAR(e.Ymin, std::pow(10.0, 1 - 1.05), 1e-12);
}

TEST(XYscaleEngine, ValueToPixelRoundsHalvesToEven)
{
    TXYscaleEngine e = PlotEngine();
    e.Xmax = 400 / 2.5 * 0.1; // 16 units over 400 pixels: 0.1 unit = 2.5 pixels
    e.Xmin = 0;
    // The new limits move the centre to 8, so the pan has to be set again before the visible range
    // is computed.
    e.Initgraph();
    e.ComputeXranges();
    int px = 0, py = 0;
    ASSERT_TRUE(e.ValueToPixel(0.1, 0, false, px, py));
    // Both halves are needed to tell the rule apart: rounding up would also give 58 for 57.5, but
    // 53 for 52.5.
    EXPECT_EQ(px, 52); // 52.5
    ASSERT_TRUE(e.ValueToPixel(0.3, 0, false, px, py));
    EXPECT_EQ(px, 58); // 57.5
    EXPECT_EQ(py, 170);

    // The value is far beyond what an int pixel can hold, yet the call succeeds and returns the
    // limit instead of overflowing.
    ASSERT_TRUE(e.ValueToPixel(1e300, 5, false, px, py));
    EXPECT_EQ(px, PixelLimit); // far right: skipped by the curve drawing
    EXPECT_EQ(py, 20);

    double x = 0, y = 0;
    // The way back: column 250 is 200 of 400 pixels in, so 8 of 16 units; row 95 is a quarter of
    // the height below the top, so 5 - 2.5.
    e.PixelToValue(250, 95, false, x, y);
    EXPECT_DOUBLE_EQ(x, 8);
    EXPECT_DOUBLE_EQ(y, 2.5);
}

TEST(XYscaleEngine, DegenerateRanges)
{
    TXYscaleEngine e = PlotEngine();
    e.LYmin = e.LYmax = 2;
    e.RYmin = e.RYmax = 2;
    e.Initgraph();
    e.ComputeYranges();
    // Row 7 is a marker, so that the 0 expected below proves the call wrote the row.
    int px = 0, py = 7;
    ASSERT_TRUE(e.ValueToPixel(1, 2, false, px, py));
    EXPECT_EQ(py, 0); // a left range of 0 maps to row 0
    EXPECT_FALSE(e.ValueToPixel(1, 2, true, px, py)); // 0 / 0 on the right scale

    e.Xmin = e.Xmax = 3;
    e.Initgraph();
    e.ComputeXranges();
    ASSERT_TRUE(e.ValueToPixel(3, 2, false, px, py));
    // An empty X range puts the value on the left edge, not at pixel 0 as the left Y scale does.
    EXPECT_EQ(px, 50);

    // Logarithmic axes map values at or below zero to 0.
    e.XLogScale = e.YLogScale = true;
    e.Xmin = 1;
    e.Xmax = 1000;
    e.LYmin = 1;
    e.LYmax = 10;
    e.Initgraph();
    e.ComputeXranges();
    e.ComputeYranges();
    ASSERT_TRUE(e.ValueToPixel(-1, -1, false, px, py));
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
    ASSERT_TRUE(e.ValueToPixel(10, std::sqrt(10.0), false, px, py));
    // log10(10) is 1 of the 3 decades, 133.3 pixels rounded to 133. The square root of 10 is half
    // of the single Y decade, hence the middle row 170.
    EXPECT_EQ(px, 50 + 133); // one third of 400
    EXPECT_EQ(py, 170);
    double x = 0, y = 0;
    e.PixelToValue(450, 20, false, x, y);
    EXPECT_NEAR(x, 1000, 1e-9);
    EXPECT_NEAR(y, 10, 1e-12);
}

TEST(XYscaleEngine, LinearAxisMarks)
{
    QLocale::setDefault(QLocale::c());
    TXYscaleEngine e = PlotEngine();
    TAxisMarks y = e.YaxisMarks(true, true, true, 3, 10);
    // ASSERT, because the checks below index up to Labels[10]. A span of 10 in 10 parts gives step
    // 1 and so 11 ticks, starting at the bottom row.
    ASSERT_EQ(y.Labels.size(), 11u);
    EXPECT_EQ(Texts(y.Labels).join(' '), QStringLiteral("-5 -4 -3 -2 -1 0 1 2 3 4 5"));
    EXPECT_EQ(y.Labels[0].Pos, 320);
    EXPECT_EQ(y.Labels[10].Pos, 20);
    EXPECT_EQ(y.RightLabels.size(), 11u);
    // c = 0 is the bottom edge and the top edge is not a grid line.
    EXPECT_EQ(y.Grid.size(), 9u);
    EXPECT_FALSE(y.LogGrid);

    // With these flags off, an interval count of 0 leaves the Y axis bare, whereas the X axis
    // falls back to its two ends.
    y = e.YaxisMarks(false, false, false, 3, 0);
    EXPECT_TRUE(y.Labels.empty());
    EXPECT_TRUE(y.Grid.empty());

    // Four parts of 2.5 are no round step: 5 is.
    TAxisMarks x = e.XaxisMarks(true, 3, 4);
    EXPECT_EQ(Texts(x.Labels).join(' '), QStringLiteral("0 5 10"));
    EXPECT_EQ(x.Labels[1].Pos, 250);
    EXPECT_EQ(x.Grid, (std::vector<int>{250}));
    // One division when the interval is below 1.
    x = e.XaxisMarks(false, 3, 0);
    EXPECT_EQ(Texts(x.Labels).join(' '), QStringLiteral("0 10"));
    EXPECT_TRUE(x.Grid.empty());
}

TEST(XYscaleEngine, LinearTicksAtRoundStepsInsideTheRange)
{
    // Ticks at whole multiples of 1, 2 or 5 times a power of ten, the data's
    // ends between them, never the ends themselves as labels.
    QLocale::setDefault(QLocale::c());
    struct Row {
        const char *name;
        double lo, hi;
        // The number of parts asked for is an upper bound: 8.88 to 13.89 in 10 parts is 0.501
        // each, which goes up to step 1 and leaves five ticks. Digits bound the decimals less
        // strictly: step 0.2 keeps one decimal even at 0 digits, or neighbouring labels would read
        // alike.
        int interval, digits;
        const char *labels;
    } rows[] = {
        {"gain in dB", 8.88, 13.89, 10, 3, "9 10 11 12 13"},
        {"S21 in dB", -35, 15, 10, 3, "-35 -30 -25 -20 -15 -10 -5 0 5 10 15"},
        {"frequency in GHz", 0.5, 18, 10, 3, "2 4 6 8 10 12 14 16 18"},
        {"small values", 0, 0.07, 10, 3, "0 0.01 0.02 0.03 0.04 0.05 0.06 0.07"},
        {"steps finer than the digits", 1, 1.6, 5, 0, "1 1.2 1.4 1.6"},
        {"about zero", -0.3, 0.3, 3, 3, "-0.2 0 0.2"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TXYscaleEngine e = PlotEngine();
        // Both axes get the same limits, since one expected text serves for X and Y.
        e.LYmin = e.Xmin = r.lo;
        e.LYmax = e.Xmax = r.hi;
        e.Initgraph();
        e.ComputeXranges();
        e.ComputeYranges();
        const TAxisMarks y = e.YaxisMarks(true, false, true, r.digits, r.interval);
        EXPECT_EQ(Texts(y.Labels).join(' '), QString::fromLatin1(r.labels));
        for (const TAxisLabel &l : y.Labels) {
            EXPECT_GE(l.Pos, e.GraphTopPos);
            EXPECT_LE(l.Pos, e.GraphBottomPos);
        }
        // Labels may sit on the plot's edge, but grid lines must lie strictly inside it.
        for (int py : y.Grid) {
            EXPECT_GT(py, e.GraphTopPos);
            EXPECT_LT(py, e.GraphBottomPos);
        }
        const TAxisMarks x = e.XaxisMarks(true, r.digits, r.interval);
        EXPECT_EQ(Texts(x.Labels).join(' '), QString::fromLatin1(r.labels));
    }
    // No range, no round step: the ends alone, and nothing for what is no number.
    TXYscaleEngine e = PlotEngine();
    // The visible range is set directly; ComputeYranges would overwrite it from the data limits.
    // The two ends coincide, so one label is expected, not two.
    e.Ymin = e.Ymax = 3;
    e.YLrange = 0;
    EXPECT_EQ(e.YaxisMarks(true, false, false, 3, 10).Labels.size(), 1u);
    e.Ymin = std::nan("");
    EXPECT_TRUE(e.YaxisMarks(true, false, true, 3, 10).Labels.empty());
}

TEST(XYscaleEngine, RoundLimitsToStep)
{
    struct Row {
        double lower, upper;
        int intervals;
        double roundedLower, roundedUpper;
    } rows[] = {
        {8.88, 13.89, 10, 8, 14},  {3, 97, 10, 0, 100},       {-34.2, 14.1, 10, -35, 15},
        {0.5, 18, 10, 0, 18},      {0.123, 0.987, 10, 0.1, 1}, {-0.0123, 0.0456, 10, -0.02, 0.05},
        {0.1, 10.1, 10, 0, 12},    {-5, 5, 10, -5, 5},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.upper);
        double lo = r.lower, hi = r.upper;
        // Rounding can enlarge the span enough to need a coarser step. For 0.1 to 10.1 step 1
        // gives 0 to 11, but 11 in 10 parts calls for step 2, so the upper end must go on to 12.
        RoundLimitsToStep(lo, hi, r.intervals);
        EXPECT_NEAR(lo, r.roundedLower, 1e-12);
        EXPECT_NEAR(hi, r.roundedUpper, 1e-12);
        // The ends are ticks of the step the rounded range is labelled with.
        const double step = RoundStep(hi - lo, r.intervals);
        // std::remainder measures to the nearest multiple, so an end a hair below a tick gives
        // nearly 0, where fmod would give nearly a whole step.
        EXPECT_NEAR(std::remainder(lo, step), 0, 1e-9);
        EXPECT_NEAR(std::remainder(hi, step), 0, 1e-9);
    }
    double lo = 2, hi = 2; // no span: left alone
    RoundLimitsToStep(lo, hi, 10);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 2);
}

TEST(XYscaleEngine, LogarithmicYaxisDecades)
{
    QLocale::setDefault(QLocale::c());
    TXYscaleEngine e = PlotEngine();
    e.YLogScale = true;
    e.LYmin = 0.05;
    e.LYmax = 95;
    e.Initgraph();
    e.ComputeYranges();
    const TAxisMarks m = e.YaxisMarks(false, false, false, 3, 10);
    EXPECT_TRUE(m.LogGrid);
    EXPECT_EQ(Texts(m.Labels).join(' '), QStringLiteral("0.1 1 10 100"));
    // Rows grow downwards, so a smaller position is higher up. Unlike the linear ticks, decade
    // labels can fall outside the plot.
    EXPECT_LT(m.Labels.back().Pos, e.GraphTopPos); // 100 lies above the plot
    // 0.06..0.09, 0.1..0.9, 1..9, 10..90, all strictly inside the plot.
    EXPECT_EQ(m.Grid.size(), 4u + 9u + 9u + 9u);
    for (int py : m.Grid) {
        EXPECT_GT(py, e.GraphTopPos);
        EXPECT_LT(py, e.GraphBottomPos);
    }

    e.LYmin = 1e-4;
    e.LYmax = 1e4;
    e.Initgraph();
    e.ComputeYranges();
    // Powers of ten switch to exponent form at 1e-3 and 1e3; 0.01 to 100 stay written out.
    EXPECT_EQ(Texts(e.YaxisMarks(true, true, true, 3, 10).Labels).join(' '),
              QStringLiteral("1e-4 1e-3 0.01 0.1 1 10 100 1e3 1e4"));
}

TEST(XYscaleEngine, LogarithmicXaxisDecades)
{
    QLocale::setDefault(QLocale::c());
    TXYscaleEngine e = PlotEngine();
    e.XLogScale = true;
    e.Xmin = 1e6;
    e.Xmax = 1e9;
    e.Initgraph();
    e.ComputeXranges();
    const TAxisMarks m = e.XaxisMarks(false, 3, 10);
    EXPECT_EQ(Texts(m.Labels).join(' '), QStringLiteral("1e6 1e7 1e8 1e9"));
    EXPECT_EQ(m.Labels.front().Pos, 50);
    EXPECT_EQ(m.Labels.back().Pos, 450);
    // Three decades give nine lines each, at 1 to 9 times their power. 1e9 would start a fourth
    // decade and lies on the right edge, so it adds none.
    EXPECT_EQ(m.Grid.size(), 3u * 9u - 1u); // 1e6 is the left edge
}

TEST(XYscaleEngine, RoundLimitsOutward)
{
    struct Row {
        double min, max, lower, upper;
    } rows[] = {
        {0.123, 0.987, 0.1, 1.0},
        {3, 97, 3, 97},
        {2.4, 96.6, 2, 97},
        {-0.0123, 0.0456, -0.02, 0.05},
        {5, 5, 5, 5}, // a zero span is left alone
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.max);
        // The results start as the inputs, so the row with no span holds when the limits are left
        // as they were.
        double lo = r.min, hi = r.max;
        // The rounding unit follows the span: tenths for 0.864, ones for 94.2, hundredths for
        // 0.0579. So 3 to 97 stays put here, while RoundLimitsToStep widens it to 0 to 100.
        RoundLimitsOutward(r.min, r.max, lo, hi);
        EXPECT_DOUBLE_EQ(lo, r.lower);
        EXPECT_DOUBLE_EQ(hi, r.upper);
    }
    double lo = -1e30, hi = 1e30; // far beyond any integer type: no overflow
    // The same variables serve as input and result, so rounding in place has to work too.
    RoundLimitsOutward(lo, hi, lo, hi);
    EXPECT_EQ(hi, 1e30);
}
