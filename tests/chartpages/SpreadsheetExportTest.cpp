// Tools > Excel Output: the worksheet of a chart page, written as a workbook
// and read back cell by cell.
#include <gtest/gtest.h>

#include "XlsxCells.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/ChartPageHost.h"
#include "chartpages/SpreadsheetExport.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/FilingOptions.h"
#include "data/XlsxBook.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"

#include <QTemporaryDir>

namespace {

QMap<QString, QString> Written(const std::vector<TSheetCell> &cells)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    WriteXlsxWorkbook(path, cells);
    return xlsxcells::Read(path);
}

} // namespace

TEST(SpreadsheetExport, SmithPageHeaderRowBlankRowAndFullPrecisionNumbers)
{
    TSmithChart chart;
    chart.XUnits = "GHz";
    chart.Comments = QStringList{"one", "two", "three"};
    for (const char *name : {"S11", "S21"}) {
        const int c = chart.Addcurve(name, "GHz");
        // Real and imaginary parts of 0.6 and 0.8 give magnitude 1 and angle atan2(0.8, 0.6),
        // about 53.13 degrees, which B6 and C6 check.
        chart.GetCurve(c)->AddPoint(1.0, 0.6, 0.8, 0);
        // With a zero imaginary part the magnitude is the real part itself, so D7 shows whether
        // any digits were lost.
        chart.GetCurve(c)->AddPoint(2.0, 0.123456789, 0, 0);
    }
    TFilingOptions o;
    o.ExDataFormat = 1; // Mag/Angle
    // Held const so that indexing an absent cell returns an empty string without inserting it; the
    // contains() checks rely on that.
    const auto cells = Written(SpreadsheetCells(chart, o));
    EXPECT_EQ(cells["A1"], "one");
    EXPECT_EQ(cells["A3"], "three");
    EXPECT_EQ(cells["A4"], "Freq (GHz)");
    EXPECT_EQ(cells["B4"], "S11(Mag)");
    EXPECT_EQ(cells["C4"], "S11(Ang)");
    EXPECT_EQ(cells["D4"], "S21(Mag)");
    EXPECT_EQ(cells["E4"], "S21(Ang)");
    // The three comments take rows 1 to 3 and the headers row 4, which leaves row 5 empty and puts
    // the first point in row 6.
    EXPECT_FALSE(cells.contains("A5"));
    EXPECT_FALSE(cells.contains("B5"));
    EXPECT_DOUBLE_EQ(cells["A6"].toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(cells["B6"].toDouble(), 1.0);
    EXPECT_NEAR(cells["C6"].toDouble(), 53.13010235415598, 1e-12);
    EXPECT_DOUBLE_EQ(cells["D7"].toDouble(), 0.123456789); // no rounding on a Smith page

    o.ExDataFormat = 2;
    EXPECT_EQ(Written(SpreadsheetCells(chart, o))["B4"], "S11(dB)");
}

TEST(SpreadsheetExport, XYLayouts)
{
    TXYchart chart;
    chart.XTitle = "Freq";
    chart.XUnits = "MHz";
    chart.LeftTitle = "Gain";
    chart.LeftUnits = "dB";
    // Both curves get the X values 0, 10 and 20, the condition for sharing one X column.
    const int a = chart.Addcurve("A");
    const int b = chart.Addcurve("B");
    for (int i = 0; i < 3; ++i) {
        chart.Addpoint(a, 10.0 * i, 1.23456 + i);
        chart.Addpoint(b, 10.0 * i, 2.0 * i);
    }
    TFilingOptions o;
    o.ExDigits = 2;
    {
        SCOPED_TRACE("shared X");
        auto cells = Written(SpreadsheetCells(chart, o));
        EXPECT_EQ(cells["A2"], "Freq (MHz)");
        EXPECT_EQ(cells["B1"], "A");
        EXPECT_EQ(cells["B2"], "Gain (dB)");
        EXPECT_EQ(cells["C1"], "B");
        // Legends are in row 1 and titles in row 2, so the third point, X = 20, is in row 5.
        EXPECT_DOUBLE_EQ(cells["A5"].toDouble(), 20);
        EXPECT_DOUBLE_EQ(cells["B3"].toDouble(), 1.23); // two decimals
        EXPECT_DOUBLE_EQ(cells["C5"].toDouble(), 4);
    }
    // Curve B moves off curve A's X values.
    chart.ChangePoint(b, 2, 25, 4);
    {
        SCOPED_TRACE("x,y pairs");
        auto cells = Written(SpreadsheetCells(chart, o));
        EXPECT_EQ(cells["A1"], "A");
        EXPECT_EQ(cells["A2"], "Freq (MHz)");
        EXPECT_EQ(cells["B2"], "Gain (dB)");
        EXPECT_EQ(cells["C1"], "B");
        // Each curve now has its own two columns, A and B for the first, C and D for the second.
        EXPECT_DOUBLE_EQ(cells["C5"].toDouble(), 25);
        EXPECT_DOUBLE_EQ(cells["D5"].toDouble(), 4);
    }
    {
        // Units as every table spells them: the X title's blank and the
        // chart's "GHZ" make "Freq (GHz)", a delay in "pS" reads "ps", a
        // ratio takes no brackets.
        SCOPED_TRACE("units");
        TXYchart delays;
        delays.XTitle = "Freq ";
        delays.XUnits = "GHZ";
        delays.LeftTitle = "Group delay";
        delays.LeftUnits = "pS";
        const int gd = delays.Addcurve("GD");
        const int k = delays.Addcurve("K");
        // With its own units this curve must not take the chart's "pS", so C2 is the bare title.
        delays.Getcurve(k)->OwnUnits = true;
        for (int i = 0; i < 2; ++i) {
            delays.Addpoint(gd, i, 25);
            delays.Addpoint(k, i, 1.5);
        }
        auto cells = Written(SpreadsheetCells(delays, TFilingOptions()));
        EXPECT_EQ(cells["A2"], "Freq (GHz)");
        EXPECT_EQ(cells["B2"], "Group delay (ps)");
        EXPECT_EQ(cells["C2"], "Group delay");
    }
    {
        SCOPED_TRACE("min/max interpolation");
        o.ExDataWriteMeth = 2;
        // Fifty rows starting at row 3 end at row 52. They run from the smallest X of both curves,
        // 0, to the largest, 25.
        o.ExInterpPointCount = 50;
        auto cells = Written(SpreadsheetCells(chart, o));
        EXPECT_DOUBLE_EQ(cells["A3"].toDouble(), 0);
        EXPECT_DOUBLE_EQ(cells["A52"].toDouble(), 25);
        EXPECT_FALSE(cells.contains("A53"));
        // This map is not const, and indexing a missing key would insert it, so B52 and A53 are
        // tested only with contains().
        EXPECT_FALSE(cells.contains("B52")); // 25 lies past curve A's last X
        EXPECT_DOUBLE_EQ(cells["C52"].toDouble(), 4);
    }
}

TEST(SpreadsheetExport, PageGoesToTheOpenerAndAFailedWriteSaysWhy)
{
    // The slash in the caption can't stand in a file name; the export turns it into an underscore.
    TChartFrame page(nullptr, "Gain/Loss", gtXY);
    page.XY()->Addpoint(page.XY()->Addcurve("A"), 1, 2);
    // Records the path it is handed and reports success, so no spreadsheet program is started.
    struct TOpener : TChartPageHost {
        QString opened;
        bool OpenWorkbook(const QString &f) override
        {
            opened = f;
            return true;
        }
    } host;
    // Declared after the host, so it is destroyed first and never outlives the object it points
    // to.
    const TChartPageHostScope hostScope(&host);
    const QString written = ExportToSpreadsheet(page);
    EXPECT_EQ(host.opened, written);
    EXPECT_TRUE(written.endsWith("/Gain_Loss.xlsx") || written.contains("/Gain_Loss ("));
    EXPECT_EQ(xlsxcells::Read(written)["B1"], "A");
    // In the user's own folder, which no one else may enter, and readable by the user alone.
    EXPECT_EQ(QFileInfo(written).absolutePath(), SpreadsheetFolder());
    // In Qt's permission flags 0x0070 covers the group and 0x0007 everyone else, so zero means
    // neither has any access.
    const auto others = [](const QString &f) { return int(QFileInfo(f).permissions() & 0x0077); };
    EXPECT_EQ(others(SpreadsheetFolder()), 0);
    EXPECT_EQ(others(written), 0);
    EXPECT_TRUE(QFileInfo(SpreadsheetFolder()).permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                        QFileDevice::ExeOwner));
    // The export went to the user's folder, not a temporary one, so the test has to delete its
    // file itself.
    QFile::remove(written);

    QTemporaryDir dir;
    // The parent folders don't exist, so the file can't be created, whatever the cells; an empty
    // list is enough.
    EXPECT_THROW(WriteXlsxWorkbook(dir.filePath("no/such/folder/x.xlsx"), {}), ETrellinError);
}
