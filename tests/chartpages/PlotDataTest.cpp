/*
 * Checks how network data from Touchstone and MDIF files becomes chart curves. A test loads or
 * builds a data set, hands it to one of the plot functions, and reads names, units, points and
 * segments back from the chart. Smith and XY charts are both tried, because they differ in how
 * points are held and curves are named.
 */
#include <gtest/gtest.h>

#include "chartpages/PlotData.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"

namespace {

QString Example(const char *name) { return QString(TRELLIN_EXAMPLES) + "/" + name; }

// Gives the legends in curve order, so one comparison covers the names, their number and their
// order.
QStringList Names(const TChartModel &c)
{
    QStringList r;
    for (int k = 0; k < c.CurveCount(); ++k)
        r << c.CurveAt(k)->Legend;
    return r;
}

} // namespace

TEST(PlotData, TouchstoneDataSetOnSmithAndXYCharts)
{
    TtouchstoneFile amp;
    amp.ImportFile(Example("amp.s2p"));
    TSmithChart smith;
    PlotTouchstoneFile(amp, smith);
    EXPECT_EQ(Names(smith), QStringList({"S[1,1]", "S[1,2]", "S[2,1]", "S[2,2]"}));
    EXPECT_EQ(smith.XUnits, "GHz");
    EXPECT_EQ(smith.GetCurve(2)->Units, "GHz");
    EXPECT_DOUBLE_EQ(smith.GetCurve(2)->points[0].Frequency, 1);
    // Curves go row by row, so curve 2 of a two-port is S[2,1], element (1, 0) of the zero-based
    // matrix.
    EXPECT_EQ(smith.GetCurve(2)->points[0].Data, amp.values[0](1, 0));
    EXPECT_FALSE(smith.Loading);
    // One undo step takes all four curves away.
    smith.undo();
    EXPECT_EQ(smith.CurveCount(), 0);

    TXYchart xy;
    PlotTouchstoneFile(amp, xy);
    EXPECT_EQ(Names(xy), QStringList({"S[1,1]", "S[1,2]", "S[2,1]", "S[2,2]"}));
    double x = 0, y = 0;
    xy.GetPoint(2, 0, x, y);
    EXPECT_DOUBLE_EQ(x, 1);
    EXPECT_NEAR(y, CdB(amp.values[0](1, 0)), 1e-12);

    // A second data set on a page in GHz keeps the page's unit.
    PlotDataBlock({2e9}, {amp.values[1]}, smith);
    // PlotDataBlock takes hertz, so 2e9 is stored as 2.
    EXPECT_DOUBLE_EQ(smith.GetCurve(smith.CurveCount() - 1)->points[0].Frequency, 2);
}

TEST(PlotData, UnitFollowsTheHighestFrequency)
{
    struct Row {
        double f;
        const char *units;
    };
    // Exactly 1e9 still gives MHz; the step to GHz lies above it.
    const Row rows[] = {{500, "Hz"}, {10e3, "KHz"}, {1e9, "MHz"}, {2e9, "GHz"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.units);
        TSmithChart c;
        PlotDataBlock({row.f}, {TCmatrix(1)}, c);
        EXPECT_EQ(c.XUnits, row.units);
        EXPECT_EQ(Names(c), QStringList{"S[1,1]"});
    }
}

TEST(PlotData, MdifBlocksBecomeSegments)
{
    TmdifFile amp;
    amp.ImportFile(Example("amp.mdf"));
    TSmithChart smith;
    // A curve already on the page stays, so the file's four bring the count to five.
    smith.Addcurve("mine", "GHz");
    smith.XUnits = "GHz";
    PlotMdifFile(amp, smith);
    ASSERT_EQ(smith.CurveCount(), 5);
    const TVectCurve *s21 = smith.GetCurve(smith.Findcurve("amp_S[2,1]"));
    ASSERT_NE(s21, nullptr);
    // One segment per S block; the noise blocks add none.
    EXPECT_EQ(s21->SegmentCount(), 3);
    EXPECT_EQ(s21->FSegments[0].Name, "10e-3");
    EXPECT_EQ(s21->SegPointCount(0), 18);

    TXYchart xy;
    PlotMdifFile(amp, xy);
    EXPECT_EQ(xy.Getcurve(1)->SegmentCount(), 3);
    EXPECT_EQ(xy.Getcurve(1)->Segments[1].Name, "20e-3");
    EXPECT_EQ(xy.Getcurve(1)->SegPointCount(1), 18);
}

TEST(PlotData, MixedModeCurveNamesOnSmithCharts)
{
    TtouchstoneFile d;
    QStringList t{"[Version] 2.0", "# GHz S RI R 50", "[Number of Ports] 6", "[Number of Frequencies] 1",
                  "[Mixed-Mode Order] D1,2 D3,4 C1,2 C3,4 S5 S6", "[Network Data]", "1"};
    for (int i = 0; i < 6; ++i)
        t << " 0.1 0 0.2 0 0.3 0 0.4 0 0.5 0 0.6 0";
    t << "[End]";
    d.SetText(t);
    d.Translate(false);
    ASSERT_EQ(d.Ports, 6);
    TSmithChart smith;
    PlotTouchstoneFile(d, smith);
    const QStringList names = Names(smith);
    ASSERT_EQ(names.size(), 36);
    // Zero-based row and column in the row by row list: at(4, 0) is entry 24.
    const auto at = [&names](int i, int j) { return names[i * 6 + j]; };
    // The pairs are numbered 1 and 2 within D and within C, and the single ports follow as 3 and
    // 4. So row 4, port S5, against column 0, pair D1,2, reads S3d1.
    EXPECT_EQ(at(0, 1), "Sdd12");
    EXPECT_EQ(at(0, 2), "Sdc11");
    EXPECT_EQ(at(2, 1), "Scd12");
    EXPECT_EQ(at(4, 0), "S3d1");
    EXPECT_EQ(at(0, 4), "Sd13");
    EXPECT_EQ(at(4, 5), "S[3,4]");
    // On an XY chart the names are the plain matrix positions.
    TXYchart xy;
    PlotTouchstoneFile(d, xy);
    EXPECT_EQ(Names(xy)[1], "S[1,2]");
}
