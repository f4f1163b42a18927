/*
 * Drives ImportCsvFile and SaveCsvFile through real files in a temporary folder and checks what
 * they do to XY charts, Smith charts and the shared filing options. Both functions take their
 * units, format and delimiter from the object FilingOptions() returns, so a test sets those fields
 * just before the call; a Smith import also writes the units and impedance of an option line back
 * to it. Failures are checked by turning the raised ETrellinError into text and comparing a
 * prepared chart with its starting state. Exports are compared as text or imported again and
 * compared as numbers. The last test imports in a child process whose address space is limited.
 */
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "chartfiles/CsvFile.h"
#include "data/FilingOptions.h"
#include "numeric/Complex.h"
#include "numeric/Errors.h"
#include "numeric/Vorntypes.h"

#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Every test starts from the same filing options and leaves them as they were.
class CsvFile : public ::testing::Test {
protected:
    // FilingOptions() returns a reference to one shared object, so the copy must be taken before
    // the assignments below change it. Fields not set here, such as CSVFileStyle, keep whatever
    // value the process already had.
    void SetUp() override
    {
        saved = FilingOptions();
        TFilingOptions &o = FilingOptions();
        o.CSVFileUnits = 3; // GHZ: x values stay as written unless a test says otherwise
        o.CSVChartUnits = 3;
        o.CSVdelimtype = 0;
        o.CSVformat = 2; // Real/Imag
        o.CSVz0 = 50;
    }
    // gtest runs this also after a failed ASSERT has ended the test body, so units or an impedance
    // that an import took from an option line do not reach the next test.
    void TearDown() override { FilingOptions() = saved; }

    // The file is opened without text mode, so the line ends on disk are exactly the ones given.
    // Opening for writing truncates, which lets loops reuse one name for case after case. The
    // QFile is closed and flushed by its destructor on return, so the caller can import the path
    // at once.
    QString WriteBytes(const QString &name, const QByteArray &bytes)
    {
        const QString fn = dir.filePath(name);
        QFile f(fn);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return fn;
    }
    // Gives UTF-8 without a byte order mark; a test that needs other bytes calls WriteBytes.
    QString Write(const QString &name, const QString &text) { return WriteBytes(name, text.toUtf8()); }

    // Reads without text mode, so "\r\n" stays visible in the comparisons with exported text.
    std::string Read(const QString &fn)
    {
        QFile f(fn);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll().toStdString();
    }

    TFilingOptions saved;
    // gtest builds a new fixture for each test, so each has a folder of its own, which is removed
    // with its files when the fixture is destroyed.
    QTemporaryDir dir;
};

// The message of the ETrellinError that call raises; empty when it raises none.
template <typename Call>
std::string ErrorOf(Call call)
{
    // Other exception types are not caught here and reach gtest, which fails the test. The text is
    // copied into the returned string while the exception object still exists.
    try {
        call();
    } catch (const ETrellinError &e) {
        return e.what();
    }
    return {};
}

using Points = std::vector<Tfpoint>;

// Coordinates are compared exactly, so expected values must be the very doubles the reader should
// arrive at. A failed ASSERT leaves this helper only; the calling test carries on.
void ExpectPoints(const Tcurve &c, const Points &expected)
{
    const Points &got = c.Points.Points();
    // The sizes must match before the loop, which indexes both vectors with one counter.
    ASSERT_EQ(got.size(), expected.size()) << c.Legend.toStdString();
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].x, expected[i].x) << c.Legend.toStdString() << " point " << i;
        EXPECT_EQ(got[i].y, expected[i].y) << c.Legend.toStdString() << " point " << i;
    }
}

// ---------------------------------------------------------------- XY import

struct XYcase {
    const char *name;
    QString text;
    // Goes to CSVdelimtype: 0 in the cases with commas, 1 in those with tabs.
    int delimtype;
    QString xtitle; // "Freq" is the chart's own title: no header replaced it
    QStringList curves;
    // One list per entry of curves and in the same order, since the test uses one index for both.
    // A curve without data still needs its empty list.
    std::vector<Points> points;
    QStringList comments;
};

TEST_F(CsvFile, XYlayouts)
{
    // A header's first field becomes the x title and the rest name the curves. A short row still
    // adds a point to each curve: with the header "x,a,b", the row "1,,3" gives a=(1,0) and
    // b=(1,3), and the row "2" gives (2,0) to both.
    const std::vector<XYcase> cases = {
        {"numeric first line gives Trace curves and is data",
         "1, 2, 3\r\n4, 5, 6\r\n",
         0,
         "Freq",
         {"Trace1", "Trace2"},
         {{{1, 2}, {4, 5}}, {{1, 3}, {4, 6}}},
         {}},
        {"header line names the x axis and the curves",
         "Freq, Gain, Phase\n1.5, -2.25, 30\n2.5, -3, 40\n",
         0,
         "Freq",
         {"Gain", "Phase"},
         {{{1.5, -2.25}, {2.5, -3}}, {{1.5, 30}, {2.5, 40}}},
         {}},
        {"comments before and among the data, blank lines skipped",
         "'made by hand\n\n  Hz,Out  \n1,10\n\n'midway\n   \n2,20\n",
         0,
         "Hz",
         {"Out"},
         {{{1, 10}, {2, 20}}},
         {"'made by hand", "'midway"}},
        {"empty and missing fields read as 0",
         "x,a,b\n1,,3\n2\n",
         0,
         "x",
         {"a", "b"},
         {{{1, 0}, {2, 0}}, {{1, 3}, {2, 0}}},
         {}},
        {"tab delimiter keeps an empty field in place",
         "F\tA\tB\n1\t\t3\n",
         1,
         "F",
         {"A", "B"},
         {{{1, 0}}, {{1, 3}}},
         {}},
        {"one data line is header and data", "7, 8\n", 0, "Freq", {"Trace1"}, {{{7, 8}}}, {}},
        {"one header line gives empty curves", "Freq, Gain\n", 0, "Freq", {"Gain"}, {{}}, {}},
        {"lines end in CR only", "T,A\r1,2\r3,4", 0, "T", {"A"}, {{{1, 2}, {3, 4}}}, {}},
        {"only comments", "'one\n'two\n", 0, "Freq", {}, {}, {"'one", "'two"}},
        {"quoted names keep their commas and quotes",
         "\"f, GHz\", \"S[2,1]\",\"say \"\"hi\"\"\"\n1,2,3\n",
         0,
         "f, GHz",
         {"S[2,1]", "say \"hi\""},
         {{{1, 2}}, {{1, 3}}},
         {}},
    };
    for (const XYcase &k : cases) {
        SCOPED_TRACE(k.name);
        // Set inside the loop because the import takes the delimiter from the shared options, not
        // from an argument.
        FilingOptions().CSVdelimtype = k.delimtype;
        const QString fn = Write("case.csv", k.text);
        TXYchart ch;
        ImportCsvFile(fn, ch, false);
        EXPECT_EQ(ch.XTitle, k.xtitle);
        EXPECT_EQ(ch.Comments, k.comments);
        // Stops here on a wrong count, because the loop below uses the chart's curve index on the
        // expected lists.
        ASSERT_EQ(ch.CurveCount(), k.curves.size());
        for (int c = 0; c < ch.CurveCount(); ++c) {
            EXPECT_EQ(ch.Getcurve(c)->Legend, k.curves[c]);
            EXPECT_EQ(ch.Getcurve(c)->YScale, LeftScale);
            ExpectPoints(*ch.Getcurve(c), k.points[std::size_t(c)]);
        }
        EXPECT_FALSE(ch.Loading);
    }
}

TEST_F(CsvFile, XYunitsScalesAndRange)
{
    TFilingOptions &o = FilingOptions();
    // The file's x values are in MHz and the chart's in GHz, so 2500 in the file becomes 2.5 on
    // the chart. The y values are not converted.
    o.CSVFileUnits = 2; // MHZ
    o.CSVChartUnits = 3; // GHZ
    const QString fn = Write("mhz.txt", "Freq,G\n2500,-1\n1500,4\n2000,2\n");
    TXYchart ch;
    // A unit that differs from the result, so the check for "GHZ" below shows that an import
    // without merge replaces it.
    ch.XUnits = "Hz";
    ImportCsvFile(fn, ch, false);
    ASSERT_EQ(ch.CurveCount(), 1);
    ExpectPoints(*ch.Getcurve(0), {{2.5, -1}, {1.5, 4}, {2, 2}});
    // The range spans the smallest and largest x, not the first and last.
    EXPECT_EQ(ch.Xmin(), 1.5);
    EXPECT_EQ(ch.Xmax(), 2.5);
    EXPECT_EQ(ch.XUnits, "GHZ");
    EXPECT_TRUE(ch.AutoUpdate);
    // The y axis has to contain the data, -1 to 4, and stay reasonably close to it. The exact
    // limits are left open so that the choice of axis steps can change without failing this test.
    EXPECT_LE(ch.LYmin(), -1);
    EXPECT_GE(ch.LYmax(), 4);
    EXPECT_LT(ch.LYmax() - ch.LYmin(), 20);
}

// Two curves of the page's own, with settings that a merge must keep.
void StartXY(TXYchart &ch)
{
    ch.XTitle = "Mine";
    ch.LeftTitle = "dB";
    ch.XUnits = "MHz";
    ch.Comments = QStringList{"my note"};
    for (const char *name : {"A", "B"}) {
        const int k = ch.Addcurve(name, LeftScale);
        ch.Addpoint(k, 1, 10);
        ch.Addpoint(k, 2, 20);
    }
    // The limits 0.5 and 9 lie outside the x values 1 and 2, so a rescale during an import would
    // show as a changed range.
    ch.SetXmin(0.5);
    ch.SetXmax(9);
    // Starts as true so that a test can tell the two outcomes apart: a successful merge turns it
    // off, a failed one leaves it on.
    ch.AutoUpdate = true;
}

// Used after successful and failed merges alike, so it looks at the first two curves and accepts
// more behind them. Comments and AutoUpdate are left to the caller, because a successful merge
// changes both.
void ExpectStartXY(const TXYchart &ch)
{
    EXPECT_EQ(ch.XTitle, "Mine");
    EXPECT_EQ(ch.LeftTitle, "dB");
    EXPECT_EQ(ch.XUnits, "MHz");
    EXPECT_EQ(ch.Xmin(), 0.5);
    EXPECT_EQ(ch.Xmax(), 9);
    ASSERT_GE(ch.CurveCount(), 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(ch.Getcurve(k)->Legend, k == 0 ? "A" : "B");
        ExpectPoints(*ch.Getcurve(k), {{1, 10}, {2, 20}});
    }
}

TEST_F(CsvFile, XYmergeAddsOnlyNewCurvesAndKeepsTheSettings)
{
    // The file has its own comment, x title and curve names, so each can be told from what the
    // chart already holds. Its x value 3 stays 3, since file and chart units are both GHz here.
    const QString fn = Write("more.csv", "'theirs\nF,C,D\n3,30,300\n");
    TXYchart ch;
    StartXY(ch);
    ImportCsvFile(fn, ch, true);
    ASSERT_EQ(ch.CurveCount(), 4);
    // The order matters: the chart's own comments first, then the line naming the merged file with
    // its full path, then the file's comments.
    EXPECT_EQ(ch.Comments, (QStringList{"my note", "Merged Data from file \"" + fn + "\"", "'theirs"}));
    ExpectPoints(*ch.Getcurve(2), {{3, 30}});
    ExpectPoints(*ch.Getcurve(3), {{3, 300}});
    EXPECT_EQ(ch.Getcurve(3)->Legend, "D");
    // The page repaints and rescales once after a merge; the import leaves it to it.
    EXPECT_FALSE(ch.AutoUpdate);
    // The file's header still names the x axis.
    EXPECT_EQ(ch.XTitle, "F");
    // The title is the one StartXY setting this merge replaces; putting it back lets ExpectStartXY
    // check the rest.
    ch.XTitle = "Mine";
    ExpectStartXY(ch);
    EXPECT_FALSE(ch.Loading);
}

TEST_F(CsvFile, PrnLayout)
{
    // In a .prn file the first quoted line names the curve and the second gives the x and left
    // titles. The "Swept" line ends up in neither the titles nor the comments, while a quoted line
    // between data rows is kept as a comment and does not split the curve.
    const QString fn = Write("sweep.prn", "'from the analyser\n"
                                          "\"Gain curve\"\n"
                                          "\"Frequency\",\"Gain\"\n"
                                          "Swept 1 to 2\n"
                                          "1,10\n"
                                          "\"mid-sweep title\"\n"
                                          "\n"
                                          "2,20\n");
    TXYchart ch;
    ImportCsvFile(fn, ch, false);
    ASSERT_EQ(ch.CurveCount(), 1);
    EXPECT_EQ(ch.Getcurve(0)->Legend, "Gain curve");
    EXPECT_EQ(ch.XTitle, "Frequency");
    EXPECT_EQ(ch.LeftTitle, "Gain");
    EXPECT_EQ(ch.Comments, (QStringList{"'from the analyser", "\"mid-sweep title\""}));
    ExpectPoints(*ch.Getcurve(0), {{1, 10}, {2, 20}});

    // Without title lines the curve is Trace1; the same rows as a CSV make the
    // first row a header.
    const QString plain = Write("plain.PRN", "5,50\n6,60\n");
    TXYchart bare;
    ImportCsvFile(plain, bare, false);
    ASSERT_EQ(bare.CurveCount(), 1);
    EXPECT_EQ(bare.Getcurve(0)->Legend, "Trace1");
    ExpectPoints(*bare.Getcurve(0), {{5, 50}, {6, 60}});
}

// A printed table's columns separated by blanks are read as the same table
// with commas; a file with no row of numbers is refused with the line and the
// reason, where it opened as an empty page.
TEST_F(CsvFile, PrnColumnsSeparatedByBlanks)
{
    // The rows mix leading blanks, runs of blanks, a tab and trailing blanks, while CSVdelimtype
    // still asks for commas. Each has to give two fields, so the trailing blanks of the last row
    // must not count as a third.
    const QString fn = Write("blanks.prn", "\"Gain curve\"\n"
                                           "\"Frequency\"  \"Gain\"\n"
                                           "  1.0    10.5\n"
                                           "2\t20\n"
                                           "3  30  \n");
    TXYchart ch;
    ImportCsvFile(fn, ch, false);
    ASSERT_EQ(ch.CurveCount(), 1);
    EXPECT_EQ(ch.Getcurve(0)->Legend, "Gain curve");
    EXPECT_EQ(ch.XTitle, "Frequency");
    EXPECT_EQ(ch.LeftTitle, "Gain");
    ExpectPoints(*ch.Getcurve(0), {{1, 10.5}, {2, 20}, {3, 30}});

    const QString words = Write("words.prn", "\"Gain curve\"\nfrequency gain\nlow high\n");
    TXYchart empty;
    const std::string msg = ErrorOf([&] { ImportCsvFile(words, empty, false); });
    EXPECT_THAT(msg, StartsWith("words.prn, line 3: No line of the file is a row of numbers"));
    EXPECT_THAT(msg, HasSubstr(", line 3: "));
    EXPECT_EQ(empty.CurveCount(), 0);
    // A row with a word among its numbers names its line.
    const QString bad = Write("bad.prn", "1 10\n2 twenty\n");
    // The same chart can be used again because the refusal above left it without curves; here too
    // the import raises before anything is looked at.
    EXPECT_THAT(ErrorOf([&] { ImportCsvFile(bad, empty, false); }), HasSubstr(", line 2: "));
}

TEST_F(CsvFile, XYfailuresLeaveTheMergedChartAsItWas)
{
    struct Case {
        const char *name;
        const char *file;
        int delimtype;
        QByteArray text;
        // The message also holds text not listed, so each piece is searched for separately; the
        // file name and line at its start are checked for all cases together.
        std::vector<const char *> message; // pieces the message holds
    };
    const std::vector<Case> cases = {
        {"bad number in data", "bad.csv", 0, "F,G\n1,2\n\n1,x2\n", {"'x2' is not a valid", ", line 4: "}},
        {"bad x value", "bad.csv", 0, "F,G\n'c\nabc,2\n", {"'abc' is not a valid floating", ", line 3: "}},
        {"comma decimal", "de.csv", 1, "F\tG\n1,5\t2\n", {"'1,5' is not", ", line 2: "}},
        {"bad number in PRN", "bad.prn", 0, "\"c\"\n1,2\n3,4y\n", {"'4y' is not", ", line 3: "}},
        {"too many columns",
         "wide.csv",
         0,
         "F" + QByteArray(",c").repeated(5000) + "\n1\n",
         {"Too many columns", ", line 1: "}},
        {"short lines asking for too many points",
         "many.csv",
         0,
         "F" + QByteArray(",c").repeated(4096) + "\n" + QByteArray("1\n").repeated(4200),
         {"More than 16777216 points", ", line 2: "}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        FilingOptions().CSVdelimtype = k.delimtype;
        const QString fn = WriteBytes(k.file, k.text);
        TXYchart ch;
        StartXY(ch);
        // Set beforehand as a caller might have it, so that the check below proves the failing
        // import cleared it.
        ch.Loading = true;
        const std::string msg = ErrorOf([&] { ImportCsvFile(fn, ch, true); });
        // The message starts with the bare file name, without the temporary folder's path.
        EXPECT_THAT(msg, StartsWith(std::string(k.file) + ", line "));
        for (const char *piece : k.message)
            EXPECT_THAT(msg, HasSubstr(piece));
        EXPECT_EQ(ch.CurveCount(), 2);
        // The line about merged data must not appear either: a failed merge adds nothing to the
        // comments.
        EXPECT_EQ(ch.Comments, QStringList{"my note"});
        // Still as StartXY set it; turning it off belongs to a merge that succeeded.
        EXPECT_TRUE(ch.AutoUpdate);
        EXPECT_FALSE(ch.Loading);
        ExpectStartXY(ch);
    }
}

TEST_F(CsvFile, UnreadableFileRaisesAndClearsLoading)
{
    // A file that is not there, and a folder (refused before it is opened).
    const std::pair<QString, const char *> cases[] = {{dir.filePath("none.csv"), "none.csv: The file cannot be opened: No such file or directory."},
                                                      {dir.path(), ": This is a folder, not a file: open one of the files in it."}};
    for (const auto &c : cases) {
        const QString &fn = c.first;
        SCOPED_TRACE(fn.toStdString());
        TXYchart ch;
        ch.Loading = true;
        EXPECT_THAT(ErrorOf([&] { ImportCsvFile(fn, ch, false); }), HasSubstr(c.second));
        EXPECT_FALSE(ch.Loading);
        EXPECT_EQ(ch.CurveCount(), 0);
    }
}

// ---------------------------------------------------------------- Smith import

TEST_F(CsvFile, SmithHeaderPairsAndFormats)
{
    struct Case {
        const char *name;
        int format;
        double a, b;
        Tcomplex expected;
    };
    // Worked values: magnitude 2 at 90 degrees is 0+2i; 20 dB is 10^(20/20) = 10, which at 180
    // degrees is -10; the third format takes the two numbers as they are.
    const std::vector<Case> cases = {
        {"Magnitude/Angle", 0, 2, 90, Tcomplex(0, 2)},
        {"Log magnitude/Angle", 1, 20, 180, Tcomplex(-10, 0)},
        {"Real/Imag", 2, 0.3, -0.4, Tcomplex(0.3, -0.4)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        FilingOptions().CSVformat = k.format;
        // Four value columns make two curves. The second pair is a filler whose values go
        // unchecked, as 0 means something else in dB than in the other formats.
        const QString row = QString("1.5, %1, %2, 0, 0\n").arg(k.a).arg(k.b);
        const QString fn = Write("pairs.csv", "Freq, S11(mag), S11(ang), S21(mag), S21(ang)\n" + row);
        TSmithChart ch;
        ImportCsvFile(fn, ch, false);
        EXPECT_EQ(ch.XTitle(), "Freq");
        ASSERT_EQ(ch.CurveCount(), 2);
        // A pair's curve takes the header of its first column, suffix included.
        EXPECT_EQ(ch.GetCurve(0)->Legend, "S11(mag)");
        EXPECT_EQ(ch.GetCurve(1)->Legend, "S21(mag)");
        EXPECT_EQ(ch.GetCurve(0)->Units, "GHZ");
        ASSERT_EQ(ch.GetCurve(0)->points.size(), 1u);
        const Tvectorpoint p = ch.GetCurve(0)->points[0];
        EXPECT_EQ(p.Frequency, 1.5);
        // A tolerance is needed because the sine and cosine of an angle such as 180 degrees, taken
        // in radians, do not come out exactly 0 in doubles.
        EXPECT_NEAR(p.Data.r, k.expected.r, 1e-12);
        EXPECT_NEAR(p.Data.i, k.expected.i, 1e-12);
        EXPECT_EQ(ch.XUnits, "GHZ");
        EXPECT_FALSE(ch.Loading);
    }
}

TEST_F(CsvFile, SmithOptionLineSetsFileUnitsAndImpedance)
{
    FilingOptions().CSVFileUnits = 0; // HZ, until the file says otherwise
    // The option line may follow a blank line and stand before comments and the header. Its MHZ
    // replaces the HZ set above, so with chart units of GHz the x value 1500 becomes 1.5.
    const QString fn = Write("opt.csv", "\n# MHZ S R, 75\n'note\nF,A,B\n1500,1,0\n\n2500,0,1\n");
    TSmithChart ch;
    ImportCsvFile(fn, ch, false);
    // The import writes the unit and impedance of the option line into the shared options, where
    // they stay for later imports.
    EXPECT_EQ(FilingOptions().CSVFileUnits, 2);
    EXPECT_EQ(FilingOptions().CSVz0, 75);
    EXPECT_EQ(ch.Comments, QStringList{"'note"});
    EXPECT_EQ(ch.XTitle(), "F");
    ASSERT_EQ(ch.CurveCount(), 1);
    ASSERT_EQ(ch.GetCurve(0)->points.size(), 2u);
    EXPECT_EQ(ch.GetCurve(0)->points[0].Frequency, 1.5);
    EXPECT_EQ(ch.GetCurve(0)->points[1].Frequency, 2.5);
    EXPECT_EQ(ch.Xmin(), 1.5);
    EXPECT_EQ(ch.Xmax(), 2.5);

    // The impedance is kept within what the options take.
    const QString low = Write("low.csv", "# GHZ S R, 0.25\nF,A,B\n");
    // A header without data rows is enough: the option line takes effect, and its 0.25 ohms is
    // raised to 1.
    ImportCsvFile(low, ch, true);
    EXPECT_EQ(FilingOptions().CSVz0, 1);
    EXPECT_EQ(FilingOptions().CSVFileUnits, 3);

    // The standard Touchstone option line, words between blanks, and with
    // the format of its pairs, which the file's numbers follow whatever the
    // options say.
    FilingOptions().CSVformat = 0; // magnitude and angle
    const QString standard = Write("std.csv", "# MHZ S R 50\nF,A,B\n1500,0.5,90\n");
    TSmithChart plain;
    ImportCsvFile(standard, plain, false);
    EXPECT_EQ(FilingOptions().CSVFileUnits, 2);
    EXPECT_EQ(FilingOptions().CSVz0, 50);
    ASSERT_EQ(plain.GetCurve(0)->points.size(), 1u);
    EXPECT_EQ(plain.GetCurve(0)->points[0].Frequency, 1.5);
    // This option line names no format, so the pair follows CSVformat 0, set above: magnitude 0.5
    // at 90 degrees has the imaginary part 0.5.
    EXPECT_NEAR(plain.GetCurve(0)->points[0].Data.i, 0.5, 1e-15);
    const QString db = Write("db.csv", "# GHZ S DB R 50\nF,A,B\n2,-20,0\n");
    TSmithChart dbChart;
    ImportCsvFile(db, dbChart, false);
    // The DB in the option line wins over magnitude and angle in the options: -20 dB is
    // 10^(-20/20) = 0.1, where a plain magnitude would give -20.
    EXPECT_NEAR(dbChart.GetCurve(0)->points[0].Data.r, 0.1, 1e-15);
    EXPECT_EQ(FilingOptions().CSVformat, 0) << "the file's format is its own, not the options'";
}

// A table written "With touchstone Header" starts with the standard option
// line of its unit, format and reference, and reads back as written, whatever
// units and format the options hold when it is read.
TEST_F(CsvFile, SmithExportWithATouchstoneHeaderReadsBack)
{
    TSmithChart ch;
    ch.XUnits = "GHz";
    // Differs from the 50 of SetUp, so finding 75 in CSVz0 at the end proves it travelled through
    // the file.
    ch.Impedance = 75;
    const int k = ch.Addcurve("S[1,1]", "GHz");
    ch.Addpoint(k, 1.25, 0.3, -0.4);
    ch.Addpoint(k, 2.5, -0.1, 0.2);
    // Asks for the option line at the top of the table. SetUp does not set this field, but
    // TearDown restores it.
    FilingOptions().CSVFileStyle = 2;
    FilingOptions().CSVformat = 1; // dB and angle
    QString written;
    const QString fn = dir.filePath("header.csv");
    SaveCsvFile(fn, ch, written);
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.contains("# GHZ S DB R 75")) << lines.join('|').toStdString();
    // From here the options disagree with the file in unit and format, so the values can come back
    // right only if the file's option line is followed.
    FilingOptions().CSVFileUnits = 0; // HZ
    FilingOptions().CSVformat = 2;    // real and imaginary
    TSmithChart back;
    ImportCsvFile(fn, back, false);
    ASSERT_EQ(back.CurveCount(), 1);
    ASSERT_EQ(back.GetCurve(0)->points.size(), 2u);
    for (std::size_t p = 0; p < 2; ++p) {
        // Frequencies are compared exactly, as 1.25 and 2.5 have exact doubles and the unit is GHz
        // on both sides. The data went through dB and angle, so it gets a tolerance.
        EXPECT_EQ(back.GetCurve(0)->points[p].Frequency, ch.GetCurve(0)->points[p].Frequency);
        EXPECT_NEAR(back.GetCurve(0)->points[p].Data.r, ch.GetCurve(0)->points[p].Data.r, 1e-12);
        EXPECT_NEAR(back.GetCurve(0)->points[p].Data.i, ch.GetCurve(0)->points[p].Data.i, 1e-12);
    }
    EXPECT_EQ(FilingOptions().CSVz0, 75);
}

// One curve of the page's own, with settings that a failed read must keep.
void StartSmith(TSmithChart &ch)
{
    ch.SetXTitle("Mine");
    ch.XUnits = "MHz";
    ch.Comments = QStringList{"my note"};
    ch.GetCurve(ch.Addcurve("Keep", "MHz"))->AddPoint(100, 0.1, 0.2, 0);
    // The limits leave room around the one point at 100, so a rescale would be noticed.
    ch.SetXmin(50);
    ch.SetXmax(150);
}

// Stricter than ExpectStartXY: exactly one curve and unchanged comments. It therefore fits a
// failed read but not a successful merge, which adds to both.
void ExpectStartSmith(const TSmithChart &ch)
{
    EXPECT_EQ(ch.XTitle(), "Mine");
    EXPECT_EQ(ch.XUnits, "MHz");
    EXPECT_EQ(ch.Comments, QStringList{"my note"});
    EXPECT_EQ(ch.Xmin(), 50);
    EXPECT_EQ(ch.Xmax(), 150);
    ASSERT_EQ(ch.CurveCount(), 1);
    EXPECT_EQ(ch.GetCurve(0)->Legend, "Keep");
    EXPECT_EQ(ch.GetCurve(0)->points.size(), 1u);
    EXPECT_FALSE(ch.Loading);
}

TEST_F(CsvFile, SmithFailuresLeaveTheChartAndTheOptionsAsTheyWere)
{
    struct Case {
        const char *name;
        int format;
        QString text;
        // Compared for equality, so a change to the reader's wording has to be made here as well.
        std::string exact; // the whole message
    };
    // The line named is where the fault is met: an odd column count at the header, a format unfit
    // for pairs at the first data row, a bad option line at that line itself, counting a comment
    // before it.
    const std::vector<Case> cases = {
        {"three columns after the first", 2, "'c\nFreq, S11(mag), S11(ang), S21(mag)\n1,2,3,4\n",
         "bad.csv, line 2: The table holds an odd number of value columns: curves of vector pairs take two each."},
        {"bad number", 2, "F,A,B\n1,2,3\n2,2,three\n", "bad.csv, line 3: 'three' is not a valid floating point value."},
        {"Real cannot be read as pairs", 3, "F,A,B\n1,2,3\n",
         "bad.csv, line 2: The CSV format of the options is none of RI, MA and DB."},
        {"bad impedance", 2, "# MHZ S R, fifty\nF,A,B\n",
         "bad.csv, line 1: The option line's \"R\" is followed by \"fifty\", where the reference impedance in ohms "
         "belongs."},
        {"not S parameters", 2, "# MHZ Z R, 50\nF,A,B\n1,2,3\n",
         "bad.csv, line 1: The option line names Z-parameters: a table's curves are read as S-parameters only."},
        {"no R before the impedance", 2, "'c\n# GHZ S, 50\nF,A,B\n",
         "bad.csv, line 2: The option line holds \"50\", which is no frequency unit, parameter, format or \"R\" and "
         "reference impedance."},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        FilingOptions().CSVformat = k.format;
        // Taken after the format is set, so it holds exactly what the import starts from.
        const TFilingOptions before = FilingOptions();
        const QString fn = Write("bad.csv", k.text);
        // Without merge a successful import would replace the chart's contents, so a failed one
        // must not have cleared them before the fault is found.
        for (bool merge : {false, true}) {
            SCOPED_TRACE(merge ? "merge" : "open");
            TSmithChart ch;
            StartSmith(ch);
            ch.Loading = true;
            const std::string msg = ErrorOf([&] { ImportCsvFile(fn, ch, merge); });
            EXPECT_EQ(msg, k.exact);
            ExpectStartSmith(ch);
            // In the case with "fifty" the option line already gave a valid MHZ before its bad
            // impedance, yet the unit must still be the one from before: an option line counts as
            // a whole or not at all.
            EXPECT_EQ(FilingOptions().CSVFileUnits, before.CSVFileUnits);
            EXPECT_EQ(FilingOptions().CSVz0, before.CSVz0);
        }
    }
}

TEST_F(CsvFile, SmithMergeKeepsTheChartsSettings)
{
    const QString fn = Write("more.csv", "F,New(re),New(im)\n2,0.5,0.5\n");
    TSmithChart ch;
    StartSmith(ch);
    ImportCsvFile(fn, ch, true);
    ASSERT_EQ(ch.CurveCount(), 2);
    EXPECT_EQ(ch.GetCurve(1)->Legend, "New(re)");
    EXPECT_EQ(ch.GetCurve(1)->points.size(), 1u);
    EXPECT_EQ(ch.XUnits, "MHz");
    // The merged point lies at 2, outside 50 to 150, and still does not move the limits.
    EXPECT_EQ(ch.Xmin(), 50);
    EXPECT_EQ(ch.Xmax(), 150);
    EXPECT_EQ(ch.Comments, (QStringList{"my note", "Merged Data from file \"" + fn + "\""}));
    EXPECT_EQ(ch.GetCurve(0)->points.size(), 1u);
}

// ---------------------------------------------------------------- export

void FillSmith(TSmithChart &ch)
{
    // The comment is given without an apostrophe; the export puts one before it and before the
    // title, the mark by which the reader knows a comment line.
    ch.Comments = QStringList{"note"};
    ch.SetTitle("Amp");
    ch.SetXTitle("Freq");
    ch.Digits = 3;
    const int a = ch.Addcurve("S11", "GHz");
    const int b = ch.Addcurve("S21", "GHz");
    // Both curves get the same two frequencies, which the Smith export needs for its single
    // frequency column. The tests of failed exports break this on purpose.
    ch.Addpoint(a, 1.5, Tcomplex(0.5, 0.5));
    ch.Addpoint(b, 1.5, Tcomplex(-2, 0));
    ch.Addpoint(a, 2.25, Tcomplex(0, -0.25));
    ch.Addpoint(b, 2.25, Tcomplex(0.001, 0.002));
    // Set so that tests can see a successful save clear it and a failed one leave it.
    ch.DataChanged = true;
}

TEST_F(CsvFile, SmithExportText)
{
    struct Case {
        int format;
        std::string text;
    };
    // For the first point, 0.5+0.5i, the magnitude is the square root of 0.5, which three decimals
    // cannot hold, and the angle is 45, which they can: hence "0.7071067811865476" beside
    // "45.000". In dB the magnitude is 20*log10(0.7071) = -3.0103. The point -2 has magnitude 2 at
    // 180 degrees.
    const std::vector<Case> cases = {
        // The chart's decimals where they hold a value, else the shortest
        // text that reads back to it or to the double next to it.
        {0, "'note\r\n'Amp\r\nFreq,S11(mag),S11(ang), S21(mag),S21(ang)\r\n"
            "1.5, 0.7071067811865476,45.000,  2.000,180.000\r\n"
            "2.25,  0.250,-90.000, 0.00223606797749979,63.434948822922\r\n"},
        {1, "'note\r\n'Amp\r\nFreq,S11(dB),S11(ang), S21(dB),S21(ang)\r\n"
            "1.5, -3.010299956639812,45.000, 6.020599913279624,180.000\r\n"
            "2.25, -12.04119982655925,-90.000, -53.01029995663981,63.434948822922\r\n"},
        {2, "'note\r\n'Amp\r\nFreq,S11(re),S11(im), S21(re),S21(im)\r\n"
            "1.5,  0.500, 0.500, -2.000, 0.000\r\n2.25,  0.000,-0.250,  0.001, 0.002\r\n"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.format);
        FilingOptions().CSVformat = k.format;
        TSmithChart ch;
        FillSmith(ch);
        QString written;
        const QString fn = dir.filePath("out.csv");
        SaveCsvFile(fn, ch, written);
        EXPECT_EQ(written, fn);
        EXPECT_FALSE(ch.DataChanged);
        EXPECT_EQ(Read(fn), k.text);
    }
    // Names holding the delimiter go in quotes and read back whole.
    TSmithChart ch;
    // The options still hold format 2 from the last case above, so these columns end in (re) and
    // (im).
    FillSmith(ch);
    ch.GetCurve(1)->Legend = "S[2,1]";
    QString written;
    const QString fn = dir.filePath("named.csv");
    SaveCsvFile(fn, ch, written);
    EXPECT_THAT(Read(fn), HasSubstr("\"S[2,1](re)\",\"S[2,1](im)\""));
    TSmithChart back;
    ImportCsvFile(fn, back, false);
    ASSERT_EQ(back.CurveCount(), 2);
    // The suffix the export added stays part of the legend when the file is read.
    EXPECT_EQ(back.GetCurve(1)->Legend, "S[2,1](re)");
}

TEST_F(CsvFile, SmithRealImagRoundTrip)
{
    TSmithChart src;
    src.Digits = 5;
    const int a = src.Addcurve("S11", "GHZ");
    const int b = src.Addcurve("S21", "GHZ");
    for (int i = 0; i < 5; ++i) {
        // Steps of 0.125 are exact in binary and in short decimals, so the frequencies can be
        // compared for equality after the trip through text.
        const double f = 1 + 0.125 * i;
        src.Addpoint(a, f, Tcomplex(0.1 * i - 0.2, 1.0 / (i + 3)));
        src.Addpoint(b, f, Tcomplex(-3.3 * i, 0.123456789));
    }
    QString written;
    const QString fn = dir.filePath("trip.csv");
    SaveCsvFile(fn, src, written);

    TSmithChart dst;
    ImportCsvFile(fn, dst, false);
    ASSERT_EQ(dst.CurveCount(), 2);
    EXPECT_EQ(dst.GetCurve(0)->Legend, "S11(re)");
    EXPECT_EQ(dst.GetCurve(1)->Legend, "S21(re)");
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < 5; ++i) {
            // Curve and point in one number: 13 stands for curve 1, point 3.
            SCOPED_TRACE(c * 10 + int(i));
            const Tvectorpoint &s = src.GetCurve(c)->points[i];
            const Tvectorpoint &d = dst.GetCurve(c)->points[i];
            EXPECT_EQ(d.Frequency, s.Frequency);
            // Half a unit of the fifth decimal, matching Digits: this test asks only for the
            // precision of the chart's decimals, though values such as 1/3 need more.
            EXPECT_NEAR(d.Data.r, s.Data.r, 0.5e-5);
            EXPECT_NEAR(d.Data.i, s.Data.i, 0.5e-5);
        }
}

TEST_F(CsvFile, SmithExportReadsBackTheSameValuesAndNamesTheUnit)
{
    FilingOptions().CSVformat = 0; // magnitude and angle: the text is not the chart's own numbers
    TSmithChart src;
    src.SetXTitle("Freq ");
    src.XUnits = "GHz";
    // Two decimals hold few of these values, so the close comparison at the end shows that Digits
    // does not cut a value short.
    src.Digits = 2;
    const int a = src.Addcurve("S[2,1]", "GHz");
    const int g = src.Addcurve("Gopt", "GHz");
    for (int i = 0; i < 4; ++i)
        src.Addpoint(a, 1 + 0.3 * i, Tcomplex(4.95 - 0.7 * i, 0.123456789 * i));
    // Gopt has one point at 2, while the other curve runs 1, 1.3, 1.6, 1.9; the two cannot share a
    // frequency column.
    src.Addpoint(g, 2, Tcomplex(0.3, 0.2)); // noise data on frequencies of their own
    QString written;
    const QString fn = dir.filePath("noisy.csv");
    // Without a list to report into, the save refuses such a chart. With one, as below, it writes
    // the curves that fit together and names the others in the list.
    EXPECT_EQ(ErrorOf([&] { SaveCsvFile(fn, src, written); }), "Chart contains disparate data");
    QStringList leftOut;
    SaveCsvFile(fn, src, written, &leftOut);
    EXPECT_EQ(leftOut, QStringList{"Gopt"});
    EXPECT_THAT(Read(fn), HasSubstr("Freq (GHz),\"S[2,1](mag)\",\"S[2,1](ang)\"\r\n"));
    TSmithChart back;
    FilingOptions().CSVFileUnits = FilingOptions().CSVChartUnits = 3;
    ImportCsvFile(fn, back, false);
    ASSERT_EQ(back.CurveCount(), 1);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Tcomplex want = src.GetCurve(a)->points[i].Data;
        EXPECT_NEAR(back.GetCurve(0)->points[i].Data.r, want.r, 1e-13);
        EXPECT_NEAR(back.GetCurve(0)->points[i].Data.i, want.i, 1e-13);
    }
}

TEST_F(CsvFile, ExportFailuresWriteNothing)
{
    // The first two cases aim at this existing file, so a chart has to be checked before its
    // target is opened for writing, which would empty it.
    const QString fn = WriteBytes("keep.csv", "earlier file\r\n");
    struct Case {
        const char *name;
        // Alters the chart from FillSmith before the save; cases that fail through their file name
        // leave it alone.
        std::function<void(TSmithChart &)> spoil;
        QString file;
        std::string message;
    };
    // The first case moves one point of curve 1 to 2.5 where curve 0 has 2.25; the second gives
    // curve 0 a third point that curve 1 lacks.
    const std::vector<Case> cases = {
        {"different frequency", [](TSmithChart &ch) { ch.GetCurve(1)->points[1].Frequency = 2.5; }, fn,
         "Chart contains disparate data"},
        {"different point count", [](TSmithChart &ch) { ch.Addpoint(0, 3, Tcomplex(1, 1)); }, fn,
         "Chart contains disparate data"},
        {"empty name", [](TSmithChart &) {}, QString(), "Invalid filename"},
        {"missing folder", [](TSmithChart &) {}, dir.filePath("no/such/folder.csv"), "Cannot create file"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TSmithChart ch;
        FillSmith(ch);
        k.spoil(ch);
        // Holds text beforehand to show that a failed save empties it, so a caller cannot mistake
        // an earlier name for a written file.
        QString written = "stale";
        EXPECT_THAT(ErrorOf([&] { SaveCsvFile(k.file, ch, written); }), StartsWith(k.message));
        EXPECT_TRUE(written.isEmpty());
        EXPECT_TRUE(ch.DataChanged);
        EXPECT_EQ(Read(fn), "earlier file\r\n");
    }

    TXYchart xy;
    QString written = "stale";
    // The chart is empty, and the name is still what gets refused.
    EXPECT_EQ(ErrorOf([&] { SaveCsvFile(QString(), xy, written); }), "Invalid filename");
    EXPECT_THAT(ErrorOf([&] { SaveCsvFile(dir.filePath("no/such.csv"), xy, written); }),
                StartsWith("Cannot create file"));
    EXPECT_TRUE(written.isEmpty());
}

// Numbers go with a point even when the user's format has a comma, and the
// user's format is still a comma afterwards.
class CommaLocale {
public:
    // Both members are initialized before this body runs, so they already hold the earlier locale
    // and format when the body replaces them.
    CommaLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        SetUserFormatSettings(TFormatSettings{','});
    }
    // Restores on leaving the scope, also when a failed ASSERT ends the test early.
    ~CommaLocale()
    {
        QLocale::setDefault(FLocale);
        SetUserFormatSettings(FFormat);
    }

private:
    QLocale FLocale;
    // Initialized here rather than in the constructor's body, where the comma would already be in
    // force.
    TFormatSettings FFormat = UserFormatSettings();
};

TEST_F(CsvFile, XYexportLayoutsUseAPoint)
{
    // Lives to the end of the test, so the import and the last two checks also run under the comma
    // settings.
    CommaLocale comma;
    // Curves on the same x values share one x column.
    TXYchart shared;
    shared.Comments = QStringList{"run 1"};
    shared.XTitle = "Freq";
    shared.Digits = 2;
    for (const char *name : {"Gain", "Loss"}) {
        const int k = shared.Addcurve(name, LeftScale);
        // With two decimals, 11 becomes "11.00" and -0.5 becomes "-0.50", while 10.125 and
        // -1234.5678 need more and are written in full.
        shared.Addpoint(k, 1.5, k == 0 ? 10.125 : -0.5);
        shared.Addpoint(k, 2, k == 0 ? 11 : -1234.5678);
    }
    QString written;
    const QString one = dir.filePath("shared.csv");
    SaveCsvFile(one, shared, written);
    EXPECT_EQ(Read(one), "'run 1\r\n\r\nFreq, Gain, Loss\r\n1.5, 10.125,  -0.50\r\n2,  11.00, -1234.5678\r\n");

    // Otherwise each curve writes its own x, y pairs.
    TXYchart pairs;
    pairs.XTitle = "F";
    pairs.XUnits = "GHz";
    pairs.LeftTitle = "Gain";
    pairs.LeftUnits = "dB";
    pairs.RightTitle = "Phase";
    pairs.RightUnits = "deg";
    pairs.Digits = 3;
    const int a = pairs.Addcurve("A", LeftScale);
    const int b = pairs.Addcurve("B", RightScale);
    // The curve's own unit goes before that of its axis: the header says "Phase (rad)", not
    // "(deg)".
    pairs.Getcurve(b)->Yunits = "rad";
    pairs.Addpoint(a, 1.23456, 0.0000123456);
    pairs.Addpoint(a, 2, -7.5);
    // One point, at an x value curve A does not have, which forces the layout with pairs. In the
    // row after B's last point its two fields are left blank.
    pairs.Addpoint(b, 1, 3.14159);
    const QString two = dir.filePath("pairs.csv");
    SaveCsvFile(two, pairs, written);
    // This layout writes the shortest text and does not pad to Digits: -7.5 stays "-7.5" although
    // the chart asks for three decimals. Small values go without an exponent.
    EXPECT_EQ(Read(two), "\r\nA, ,B\r\nF (GHz),Gain (dB), F (GHz),Phase (rad)\r\n"
                         "1.23456,0.0000123456, 1,3.14159\r\n2,-7.5, ,\r\n");

    // And a point is what the reader takes back.
    TXYchart back;
    ImportCsvFile(one, back, false);
    ASSERT_EQ(back.CurveCount(), 2);
    ExpectPoints(*back.Getcurve(1), {{1.5, -0.5}, {2, -1234.5678}});
    // Save and import have both run by now, so this shows that neither left the user's separator
    // changed.
    EXPECT_EQ(UserFormatSettings().DecimalSeparator, ',');
    EXPECT_EQ(QLocale().decimalPoint(), ",");
}

// Tables write the decimal a value stands for where it carries only the
// rounding of the arithmetic that made it (an angle through real and
// imaginary parts and back, a sum of steps), every digit where it has them,
// and each reads back to the value: -28.52, not -28.519999999999996.
TEST_F(CsvFile, TablesWriteTheDecimalsTheValuesStandFor)
{
    const double angle = CAngle(MAtoRI(Tcomplex(0.986037, -28.52)));
    // Guards the premise: if the arithmetic gave exactly -28.52, the test would pass without
    // showing anything. The same goes for 0.1 + 0.2, which is 0.30000000000000004 as a double.
    ASSERT_NE(angle, -28.52) << "the rounding a table must not show";
    const double step = 0.1 + 0.2;
    ASSERT_NE(step, 0.3);
    TXYchart xy;
    xy.XTitle = "Freq ";
    xy.XUnits = "GHZ";
    xy.Digits = 3;
    const int k = xy.Addcurve("Phase", LeftScale);
    xy.Addpoint(k, step, angle);
    xy.Addpoint(k, 0.5, std::sqrt(0.5));
    xy.Addpoint(k, 1.25, 2.0 / 3);
    QString written;
    const QString fn = dir.filePath("phase.csv");
    SaveCsvFile(fn, xy, written);
    // The sum comes out as 0.3 and the angle as -28.52 padded to three decimals, while the square
    // root of 0.5 and 2/3 keep their digits because no short decimal stands for them.
    EXPECT_EQ(Read(fn), "\r\nFreq (GHz), Phase\r\n0.3, -28.520\r\n0.5, 0.7071067811865476\r\n"
                        "1.25, 0.6666666666666666\r\n");
    TXYchart back;
    ImportCsvFile(fn, back, false);
    ASSERT_EQ(back.CurveCount(), 1);
    const Points &got = back.Getcurve(0)->Points.Points();
    const Points &held = xy.Getcurve(0)->Points.Points();
    ASSERT_EQ(got.size(), held.size());
    // The factor 2.3e-16 is just above 2^-52, about 2.22e-16, the largest relative gap between
    // neighbouring doubles, so a difference of one step passes.
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The value or the double next to it.
        EXPECT_NEAR(got[i].x, held[i].x, 2.3e-16 * std::fabs(held[i].x)) << i;
        EXPECT_NEAR(got[i].y, held[i].y, 2.3e-16 * std::fabs(held[i].y)) << i;
    }

    // A Smith page of a file's magnitudes and angles writes them as the file
    // did, and they read back as the same reflection.
    FilingOptions().CSVformat = 0;
    TSmithChart smith;
    smith.XUnits = "GHz";
    smith.Digits = 3;
    const int s11 = smith.Addcurve("S11", "GHz");
    smith.Addpoint(s11, 2, MAtoRI(Tcomplex(0.986037, -28.52)));
    const QString ma = dir.filePath("ma.csv");
    SaveCsvFile(ma, smith, written);
    EXPECT_THAT(Read(ma), HasSubstr("\r\n2, 0.986037,-28.520\r\n"));
    TSmithChart smithBack;
    ImportCsvFile(ma, smithBack, false);
    ASSERT_EQ(smithBack.CurveCount(), 1);
    // Compared exactly: the file holds 0.986037 and -28.52, the very pair that was converted for
    // this point.
    EXPECT_EQ(smithBack.GetCurve(0)->points[0].Data, smith.GetCurve(0)->points[0].Data);
}

// Every table spells a unit one way, as the screen does: "Freq (GHz)"
// whatever the chart holds ("GHZ", a title with its blank), picoseconds
// "ps"; both XY layouts and the Smith layout alike.
TEST_F(CsvFile, TablesSpellTheirUnitsAsTheScreenDoes)
{
    TXYchart xy;
    xy.XTitle = "Freq ";
    xy.XUnits = "GHZ";
    xy.LeftTitle = "Group delay";
    xy.LeftUnits = "pS";
    xy.Digits = 2;
    // The name holds a comma, so the export must quote the whole header field, including the unit
    // added after the name.
    const int gd = xy.Addcurve("amp.GD[2,1]", LeftScale);
    xy.Addpoint(gd, 1, 27.5);
    xy.Addpoint(gd, 2, 25.25);
    QString written;
    const QString shared = dir.filePath("shared.csv");
    SaveCsvFile(shared, xy, written);
    EXPECT_THAT(Read(shared), HasSubstr("\r\nFreq (GHz), \"amp.GD[2,1] (ps)\"\r\n"));
    const int k = xy.Addcurve("K", LeftScale);
    // Makes the curve use its own unit, which is left unset, so its column is headed "Group delay"
    // without "(ps)". Its point at 1.5 is on no other curve, which moves the chart to the layout
    // with pairs.
    xy.Getcurve(k)->OwnUnits = true;
    xy.Addpoint(k, 1.5, 1.2);
    const QString pairs = dir.filePath("pairs.csv");
    SaveCsvFile(pairs, xy, written);
    EXPECT_THAT(Read(pairs), HasSubstr("\r\nFreq (GHz),Group delay (ps), Freq (GHz),Group delay\r\n"));
    TXYchart back;
    ImportCsvFile(shared, back, false);
    // The reader splits the unit off the header: "Freq (GHz)" gives back the title with its blank,
    // and the "(ps)" after the curve's name becomes the left axis unit.
    EXPECT_EQ(back.XTitle, "Freq ");
    EXPECT_EQ(back.LeftUnits, "ps");

    TSmithChart smith;
    smith.SetXTitle("Freq ");
    smith.XUnits = "GHZ";
    smith.Addpoint(smith.Addcurve("S11", "GHZ"), 1, Tcomplex(0.5, 0));
    const QString vector = dir.filePath("vector.csv");
    SaveCsvFile(vector, smith, written);
    EXPECT_THAT(Read(vector), HasSubstr("Freq (GHz),S11(re),S11(im)\r\n"));
}

// A table that begins with a Touchstone option line, "# MHZ S RI R 50", read
// onto a grid chart: the option line gives the unit of its frequencies, the
// header its columns; it is neither the X title nor a header.
TEST_F(CsvFile, AnOptionLineOnAGridChartGivesTheFrequencyUnit)
{
    // A format that a Smith import refuses. It does no harm here, since on a grid chart each value
    // column becomes a curve of its own and no pairs are formed.
    FilingOptions().CSVformat = 3; // Real
    FilingOptions().CSVFileUnits = 0; // HZ, which the option line overrides
    const struct {
        const char *name;
        QString text;
        QStringList curves;
    } cases[] = {
        {"with a header", "# MHZ S RI R 50\r\nFreq,S11(re),S11(im)\r\n1500,0.5,-0.25\r\n2500,0.25,0\r\n",
         {"S11(re)", "S11(im)"}},
        {"raw data", "# MHZ S RI R 50\r\n1500,0.5,-0.25\r\n2500,0.25,0\r\n", {"Trace1", "Trace2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TXYchart xy;
        ImportCsvFile(Write("ts.csv", c.text), xy, false);
        ASSERT_EQ(xy.CurveCount(), 2);
        EXPECT_EQ(xy.Getcurve(0)->Legend, c.curves[0]);
        EXPECT_EQ(xy.Getcurve(1)->Legend, c.curves[1]);
        EXPECT_FALSE(xy.XTitle.contains('#')) << xy.XTitle.toStdString();
        // 1500 read as MHz is 1.5 GHz. Had the HZ of the options been used, it would be 0.0000015.
        ExpectPoints(*xy.Getcurve(0), {{1.5, 0.5}, {2.5, 0.25}});
        ExpectPoints(*xy.Getcurve(1), {{1.5, -0.25}, {2.5, 0}});
        EXPECT_EQ(xy.XUnits, "GHZ");
    }
}

// ---------------------------------------------------------------- other writers' files

TEST_F(CsvFile, EncodingsOfOtherWriters)
{
    // The literal is split after the byte order mark because a hex escape takes in all hex digits
    // that follow: "\xBFF" would be read as one escape.
    const QByteArray utf8Bom = "\xEF\xBB\xBF"
                               "Fr\xC3\xA9q,G\r\n1,2\r\n";
    // The byte E9 followed by "q" is not valid UTF-8, which lets a reader tell this text from the
    // UTF-8 sample.
    const QByteArray cp1252 = "Fr\xE9q,G\r\n1,2\r\n";
    // The bytes FF FE mark little-endian UTF-16, so the loop below appends the low byte of each
    // character first.
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : QStringLiteral("Fr\u00e9q,G\r\n1,2\r\n")) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    for (const QByteArray &bytes : {utf8Bom, cp1252, utf16}) {
        // Names the failing sample by its first six bytes, which differ among the three.
        SCOPED_TRACE(bytes.toHex().left(12).toStdString());
        TXYchart ch;
        ImportCsvFile(WriteBytes("enc.csv", bytes), ch, false);
        EXPECT_EQ(ch.XTitle, QStringLiteral("Fr\u00e9q"));
        ASSERT_EQ(ch.CurveCount(), 1);
        ExpectPoints(*ch.Getcurve(0), {{1, 2}});
    }
}

// Files of other kinds opened as CSV by mistake: each is read or refused with
// the reader's message, and a refusal leaves the chart as it was.
TEST_F(CsvFile, OtherFilesAreTakenOrRefusedCleanly)
{
    QStringList files;
    QDirIterator it(QStringLiteral(TRELLIN_FIXTURES "/corpus"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    files << WriteBytes("binary.csv", QByteArray("\x00\x01\xFF\xFE\x80,\x00\n\x7F", 9));
    files << WriteBytes("empty.csv", QByteArray());
    // Fails when the corpus folder is missing or nearly empty; otherwise the loop would pass on
    // the two files written here.
    ASSERT_GT(files.size(), 10);
    // Accepts success as well as a refusal, but a refusal has to be one sentence on one line,
    // starting with a capital or a quote and ending in a point. The file name part must hold
    // neither comma nor colon.
    const auto clean = [](const std::string &msg) {
        // "<file>, line N: <sentence>." or "<file>: <sentence>."
        static const QRegularExpression said(QStringLiteral("^[^,:\\n]+(, line [1-9][0-9]*)?: [A-Z'\"].*\\.$"));
        return msg.empty() || said.match(QString::fromStdString(msg)).hasMatch();
    };
    for (const QString &fn : files) {
        SCOPED_TRACE(fn.toStdString());
        TXYchart xy;
        StartXY(xy);
        // Merging is what makes the check possible: the chart has contents of its own that a
        // refusal must leave in place.
        const std::string xyMsg = ErrorOf([&] { ImportCsvFile(fn, xy, true); });
        EXPECT_TRUE(clean(xyMsg)) << xyMsg;
        if (!xyMsg.empty()) {
            EXPECT_EQ(xy.CurveCount(), 2);
        }
        TSmithChart smith;
        StartSmith(smith);
        const std::string smithMsg = ErrorOf([&] { ImportCsvFile(fn, smith, true); });
        EXPECT_TRUE(clean(smithMsg)) << smithMsg;
        if (!smithMsg.empty()) {
            ExpectStartSmith(smith);
        }
    }
}

} // namespace

namespace {

// Imports the table with the process held to its present size and 128 MB
// more, and ends the process: 0 when the table was read whole.
[[noreturn]] void ImportUnderAMemoryLimit(const QString &fn)
{
    // On Linux this file has a line such as "VmSize:   12345 kB". The first 7 characters, the
    // label, are cut off and the first word of the rest is the size in kB.
    QFile status("/proc/self/status");
    long long kb = 0;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmSize:"))
                kb = line.mid(7).trimmed().split(' ').value(0).toLongLong();
    // The sum is in kB and is turned into bytes for setrlimit. For a present size of 100000 kB it
    // is (100000 + 131072) * 1024.
    const rlim_t limit = rlim_t(kb + 128 * 1024) * 1024;
    const rlimit r{limit, limit};
    // Limits the address space, so memory that is merely reserved counts too. It must come before
    // the import and cannot be taken back by an ordinary process, as the hard limit is lowered as
    // well; hence the child process.
    setrlimit(RLIMIT_AS, &r);
    TXYchart chart;
    ImportCsvFile(fn, chart, false);
    // Ends at once, without destructors or exit handlers running under the limit. The exit code is
    // how the result reaches the parent process.
    std::_Exit(chart.CurveCount() == 1 && chart.Pointcount(0) == 2 ? 0 : 1);
}

} // namespace

// A small table costs little memory: the reader once set aside 256 MB for
// every file before reading it, and a 12-byte file ended the program under a
// memory limit.
TEST(CsvMemory, ASmallFileTakesLittleMemory)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath("small.csv");
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x,a\n1,2\n3,4\n");
    // Closed by hand because f stays in scope, and its buffered bytes must be on disk before the
    // import opens the file.
    f.close();
    // In this style the child starts the test program afresh and runs this test again up to the
    // statement below, rather than going on from a copy of the parent, which may have threads. The
    // code above therefore runs in the child too, and makes a folder and file of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ImportUnderAMemoryLimit(fn), ::testing::ExitedWithCode(0), "");
}
