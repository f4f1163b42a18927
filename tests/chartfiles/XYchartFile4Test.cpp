/*
 * Checks that charts written to disk and read back, merged or exported keep their curves and
 * settings, and that refused or broken input leaves the chart as it was. Many tests build a
 * TXYchart in memory, save it into a QTemporaryDir, then compare the raw text lines or a second
 * chart loaded from the same file. Others read prepared files through Fixture for older, later and
 * damaged input. Questions and dialogs are answered by a TScriptedPrompt, installed through a
 * TPromptScope before the call that may ask. The picture test decodes its output with libjpeg and
 * samples pixels.
 */
#include "charts/XYchart.h"
#include "chartfiles/XYchartFile4.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

using ::testing::HasSubstr;
using namespace XYchartFile4;

// TRELLIN_FIXTURES has to be a quoted string literal, since it is joined to "/charts/" at compile
// time.
QString Fixture(const char *name) { return QStringLiteral(TRELLIN_FIXTURES "/charts/") + QString::fromLatin1(name); }

// Splits on CRLF alone, so a file written with bare LF would come back as one long line. A failed
// open is recorded but does not stop the caller, which then gets an empty list.
QStringList ReadLines(const QString &fn)
{
    QFile f(fn);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
    // Text ending in CRLF splits into one extra empty string: "a\r\nb\r\n" gives "a", "b", "".
    // Just that one is dropped, so earlier blank lines still count.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Puts the curve on the left scale and returns its index, which Addpoint and Getcurve take.
int AddCurve(TXYchart &ch, const QString &name, const std::vector<std::pair<double, double>> &pts, TColor colour = clRed)
{
    const int c = ch.Addcurve(name, colour, LeftScale);
    for (const auto &[x, y] : pts)
        ch.Addpoint(c, x, y);
    return c;
}

using TPts = std::vector<std::pair<double, double>>;

// Copies the points into plain pairs so that whole curves can be compared with ==, which is exact:
// a value that loses a digit in the file fails the test.
TPts Points(const TXYchart &ch, int c)
{
    TPts r;
    for (const Tfpoint &p : ch.Getcurve(c)->Points.Points())
        r.emplace_back(p.x, p.y);
    return r;
}

TEST(XYchartFile4, SharedXColumnOnlyWhenEveryCurveHasTheSameX)
{
    const struct {
        const char *name;
        TPts a, b;
        // The number expected after $STORE: 0 when one x column serves all curves, 1 when each
        // curve has its own. A single differing x (2 against 2.5) or a missing point is enough to
        // give 1.
        int store;
    } cases[] = {
        {"same x", {{1, 2}, {2, 3}}, {{1, 5}, {2, 6}}, 0},
        {"other x", {{1, 2}, {2, 3}}, {{1, 5}, {2.5, 6}}, 1},
        {"other count", {{1, 2}, {2, 3}, {3, 4}}, {{1, 5}, {2, 6}}, 1},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TXYchart ch;
        ch.XTitle = "Freq";
        AddCurve(ch, "A", c.a);
        AddCurve(ch, "B", c.b, clBlue);
        EXPECT_EQ(StoreLayout(ch), c.store);
        const QString fn = dir.filePath("s.pmy");
        EXPECT_EQ(SaveToFile(ch, fn), fn);
        const QStringList lines = ReadLines(fn);
        EXPECT_TRUE(lines.contains("'$STORE " + QString::number(c.store)));
        // The header row follows the first empty line, which ends the settings. Without an empty
        // line indexOf returns -1 and head becomes 0, so the assertion stops the test before the
        // lookup.
        const qsizetype head = lines.indexOf(QString()) + 1;
        ASSERT_GT(head, 0);
        EXPECT_EQ(lines[head], c.store == 0 ? "Freq, A, B" : "Freq,A, Freq,B");

        // Read back, each curve keeps its own points.
        TXYchart back;
        EXPECT_EQ(LoadFromFile(back, fn), fn);
        ASSERT_EQ(back.CurveCount(), 2);
        EXPECT_EQ(Points(back, 0), c.a);
        EXPECT_EQ(Points(back, 1), c.b);
    }
}

TEST(XYchartFile4, ShortCurvesLeaveBlankOrNoFields)
{
    QTemporaryDir dir;
    TXYchart ch;
    AddCurve(ch, "Long", {{1, 1}, {2, 2}, {3, 3}});
    AddCurve(ch, "Short", {{1, 5}});
    ch.XTitle = "Freq";
    const QString fn = dir.filePath("short.pmy");
    SaveToFile(ch, fn);
    QStringList lines = ReadLines(fn);
    // The curves have three points and one, so each has its own x column. Once Short has run out,
    // its x and y are left off and the row ends after the separator: "2.0000,2.0000, ".
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{"1.0000,1.0000, 1.0000,5.0000", "2.0000,2.0000, ", "3.0000,3.0000, "}));

    TXYchart back;
    LoadFromFile(back, fn);
    // The short rows must not be read as extra points, so Short still has just (1, 5).
    EXPECT_EQ(Points(back, 1), Points(ch, 1));

    // In the shared layout a blank field adds no point to its curve.
    QFile f(dir.filePath("blank.pmy"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Row 2 is blank for A and row 3 for B. A therefore keeps x 1 and 3 while B keeps 1 and 2,
    // although both read the same x column.
    f.write("'$VER 4\r\n'$STORE 0\r\n'$CURVE \"A\",255,0,0,0,\r\n'$CURVE \"B\",255,0,0,0,\r\n\r\n"
            "Freq, A, B\r\n1, 1.0, 2.0\r\n2,  , 4.0\r\n3, 5.0,  \r\n");
    f.close();
    TXYchart blank;
    LoadFromFile(blank, f.fileName());
    EXPECT_EQ(Points(blank, 0), (TPts{{1, 1}, {3, 5}}));
    EXPECT_EQ(Points(blank, 1), (TPts{{1, 2}, {2, 4}}));
}

TEST(XYchartFile4, ValuesKeepTheirDigits)
{
    QTemporaryDir dir;
    TXYchart ch;
    // The x values need ten digits to stay distinct: 2000000001 would merge with 2000000000 if
    // fewer were written. The y values range from 0.000012 to one with eight decimals, so a fixed
    // number of decimals would not do.
    AddCurve(ch, "Tiny", {{1e9, 0.000012}, {2.000000001e9, -1.5}, {3e9, 123456.78901234}});
    const QString fn = dir.filePath("tiny.pmy");
    SaveToFile(ch, fn);
    const QStringList lines = ReadLines(fn);
    EXPECT_TRUE(lines.contains("1000000000, 0.000012"));
    // Four decimals are the least written for y, hence -1.5000, while 0.000012 above gets the six
    // it needs.
    EXPECT_TRUE(lines.contains("2000000001, -1.5000"));
    TXYchart back;
    LoadFromFile(back, fn);
    EXPECT_EQ(Points(back, 0), Points(ch, 0));
}

// A chart with every setting the file keeps.
void FillChart(TXYchart &ch)
{
    ch.SetTitle("Amplifier");
    ch.LeftTitle = "Gain";
    ch.RightTitle = "Phase";
    ch.XTitle = "Frequency";
    ch.XUnits = "GHz";
    ch.LeftUnits = "dB";
    ch.RightUnits = "deg";
    ch.GridType = 2;
    ch.LineWidth = 3;
    ch.Xinterval = 8;
    ch.Yinterval = 6;
    ch.BackgroundColor = 0x112233;
    ch.BorderColor = 0x445566;
    ch.GraphColor = 0x778899;
    ch.Comments = QStringList{"bench 3"};
    TShowoptions o = ch.ShowOptions();
    o.include(SOraxis);
    ch.SetShowOptions(o);
    TChartFont title = MakeChartFont("Courier New", 14, QColor(0, 0, 255));
    title.Font.setItalic(true);
    ch.SetTitleFont(title);
    ch.SetYTitleFont(MakeChartFont("Arial", 9, QColor(0, 128, 0)));
    AddCurve(ch, "Gain", {{1, 10}, {2, 12}, {3, 11}});
    // Phase goes on the right scale with the same x values as Gain, so the file uses one shared x
    // column.
    const int p = ch.Addcurve("Phase", clBlue, RightScale);
    ch.Addpoint(p, 1, -20);
    ch.Addpoint(p, 2, -40);
    ch.Addpoint(p, 3, -60);
    ch.Getcurve(p)->Style = 1;
    ch.Getcurve(p)->MarkerType = Pcircle;
    ch.Getcurve(p)->Units = "deg";
    ch.SetXmin(0.5);
    ch.SetXmax(3.5);
    ch.SetLYmin(0);
    ch.SetLYmax(15);
    ch.SetRYmin(-90);
    ch.SetRYmax(0);
    // The marker sits on curve 1 at point index 2, the values the round trip later finds in
    // FcurveNo and Findex. The curve and its points must exist first.
    XYchart::Tmarker *m = ch.AddMarker(1, 2, -1, true);
    m->xpos = 0.125;
    m->ypos = -0.25;
    auto t = std::make_unique<TArbtext>();
    t->Left = 0.2;
    t->Top = 0.7;
    // The empty middle line checks that a blank inside an annotation is neither dropped nor taken
    // for the blank line that ends the settings.
    t->Text = QStringList{"first", "", "third line"};
    t->Font = QFont("Times New Roman", 12);
    t->Font.setBold(true);
    // The chart takes over the annotation here; t is null afterwards, so it has to be filled in
    // before this call.
    ch.AddText(std::move(t));
}

TEST(XYchartFile4, SavedAndLoadedBackKeepsTheChart)
{
    QTemporaryDir dir;
    TXYchart src;
    FillChart(src);
    src.DataChanged = true;
    const QString fn = dir.filePath("amp.pmy");
    ASSERT_EQ(SaveToFile(src, fn), fn);
    // A successful save in the chart's own format clears the unsaved-data flag.
    EXPECT_FALSE(src.DataChanged);
    const QStringList lines = ReadLines(fn);
    // The file opens with the chart's comments, then the banner, the date and the version, each
    // behind an apostrophe.
    EXPECT_EQ(lines[0], "'bench 3");
    EXPECT_EQ(lines[1], "'" + Banner());
    EXPECT_TRUE(lines[2].startsWith("' Date: "));
    EXPECT_EQ(lines[3], "'$VER 4");

    TXYchart ch;
    ASSERT_EQ(LoadFromFile(ch, fn), fn);
    EXPECT_FALSE(ch.DataChanged);
    // Loading has to be reset and AutoUpdate back on once the load ends, or the chart would be
    // left in its loading state.
    EXPECT_FALSE(ch.Loading);
    EXPECT_TRUE(ch.AutoUpdate);
    EXPECT_EQ(ch.Title(), "Amplifier");
    EXPECT_EQ(ch.LeftTitle, "Gain");
    EXPECT_EQ(ch.RightTitle, "Phase");
    EXPECT_EQ(ch.XTitle, "Frequency");
    EXPECT_EQ(ch.XUnits, "GHz");
    EXPECT_EQ(ch.LeftUnits, "dB");
    EXPECT_EQ(ch.RightUnits, "deg");
    EXPECT_EQ(ch.GridType, 2);
    EXPECT_EQ(ch.LineWidth, 3);
    EXPECT_EQ(ch.Xinterval, 8);
    EXPECT_EQ(ch.Yinterval, 6);
    EXPECT_EQ(ch.BackgroundColor, TColor(0x112233));
    EXPECT_EQ(ch.BorderColor, TColor(0x445566));
    EXPECT_EQ(ch.GraphColor, TColor(0x778899));
    EXPECT_TRUE(ch.ShowOptions().contains(SOraxis));
    EXPECT_TRUE(ch.ShowOptions().contains(SOcoltraces));
    EXPECT_EQ(ch.Xmin(), 0.5);
    EXPECT_EQ(ch.Xmax(), 3.5);
    EXPECT_EQ(ch.LYmin(), 0);
    EXPECT_EQ(ch.LYmax(), 15);
    EXPECT_EQ(ch.RYmin(), -90);
    EXPECT_EQ(ch.RYmax(), 0);
    EXPECT_EQ(ch.TitleFont().Font.family(), "Courier New");
    EXPECT_EQ(ch.TitleFont().Font.pointSize(), 14);
    EXPECT_TRUE(ch.TitleFont().Font.italic());
    EXPECT_EQ(ch.TitleFont().Color, QColor(0, 0, 255));
    EXPECT_EQ(ch.YTitleFont().Font.pointSize(), 9);
    EXPECT_EQ(ch.YTitleFont().Color, QColor(0, 128, 0));
    EXPECT_EQ(ch.YTitleFont().Escapement, src.YTitleFont().Escapement);
    // The comments come back with the banner and date lines.
    EXPECT_EQ(ch.Comments.mid(0, 2), (QStringList{"bench 3", Banner()}));

    ASSERT_EQ(ch.CurveCount(), 2);
    const Tcurve &p = *ch.Getcurve(1);
    EXPECT_EQ(p.Legend, "Phase");
    EXPECT_EQ(p.Color, clBlue);
    EXPECT_EQ(p.YScale, RightScale);
    EXPECT_EQ(p.Style, 1);
    EXPECT_EQ(p.MarkerType, Pcircle);
    EXPECT_EQ(p.Units, "deg");
    EXPECT_EQ(Points(ch, 1), Points(src, 1));
    EXPECT_EQ(Points(ch, 0), Points(src, 0));

    ASSERT_EQ(ch.MarkerCount(), 1);
    const XYchart::Tmarker &m = *ch.GetMarker(0);
    // The marker must point at the curve in the loaded chart, not merely carry the right number.
    EXPECT_EQ(m.Curve, ch.Getcurve(1));
    EXPECT_EQ(m.FcurveNo, 1);
    EXPECT_EQ(m.Findex, 2);
    EXPECT_EQ(m.xpos, 0.125);
    EXPECT_EQ(m.ypos, -0.25);
    EXPECT_TRUE(m.IsDelta);
    EXPECT_EQ(m.Parentchart, &ch);

    ASSERT_EQ(ch.TextCount(), 1);
    const TArbtext &t = *ch.GetText(0);
    EXPECT_EQ(t.Text, (QStringList{"first", "", "third line"}));
    // 0.2 and 0.7 have no exact binary form, so these equalities hold only if enough digits are
    // written to get the same double back.
    EXPECT_EQ(t.Left, 0.2);
    EXPECT_EQ(t.Top, 0.7);
    EXPECT_EQ(t.Font.family(), "Times New Roman");
    EXPECT_EQ(t.Font.pointSize(), 12);
    EXPECT_TRUE(t.Font.bold());

    // Saved again: the banner is not repeated.
    SaveToFile(ch, fn);
    // The loaded comments already hold the banner, so a save that added it blindly would give two.
    EXPECT_EQ(ReadLines(fn).count("'" + Banner()), 1);
}

TEST(XYchartFile4, CsvHasTheTableButNoSettings)
{
    QTemporaryDir dir;
    TXYchart ch;
    FillChart(ch);
    const QString fn = dir.filePath("amp.csv");
    ASSERT_EQ(SaveToFile(ch, fn), fn);
    const QStringList lines = ReadLines(fn);
    // The whole file is compared, so an extra line such as the banner, date, $VER, $STORE or a
    // font would fail. Colours are decimal with red in the low byte: clRed is 255 and clBlue
    // 16711680, or 0xFF0000. Phase's two 1s are its right scale and its style, and 5 is its
    // marker. Gain ends in a comma because its units are empty.
    EXPECT_EQ(lines,
              (QStringList{"'bench 3", "'$TITLE Amplifier", "'$LTITLE Gain", "'$RTITLE Phase", "'$XTITLE Frequency",
                           "'$CURVE \"Gain\",255,0,0," + QString::number(int(ch.Getcurve(0)->MarkerType)) + ",",
                           "'$CURVE \"Phase\",16711680,1,1,5,deg", "",
                           "Frequency, Gain, Phase", "1, 10.0000, -20.0000", "2, 12.0000, -40.0000",
                           "3, 11.0000, -60.0000"}));
}

TEST(XYchartFile4, NumbersUseAPointWhateverTheLocale)
{
    const QLocale before;
    // This changes the default for the whole process, so the old locale is kept in before and put
    // back at the end; otherwise later tests would run with a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir dir;
    TXYchart ch;
    AddCurve(ch, "A", {{1.5, 2.25}});
    const QString fn = dir.filePath("de.pmy");
    SaveToFile(ch, fn);
    // A comma also separates the fields, so "1,5, 2,2500" could not be read back as two numbers.
    EXPECT_EQ(ReadLines(fn).back(), "1.5, 2.2500");
    TXYchart back;
    LoadFromFile(back, fn);
    EXPECT_EQ(Points(back, 0), Points(ch, 0));
    // Saving and loading must not get their decimal point by leaving the default locale changed.
    EXPECT_EQ(QLocale().decimalPoint(), ",");
    QLocale::setDefault(before);
}

// The chart the refusal and failure tests start from.
void StartChart(TXYchart &ch)
{
    ch.SetTitle("Mine");
    ch.Comments << "my note";
    AddCurve(ch, "Gain", {{1, 2}});
    // Cleared last, after the edits above; a test that needs unsaved data sets the flag itself.
    ch.DataChanged = false;
}

// DataChanged is not checked, because one caller sets it on purpose. The fatal count check returns
// from this helper alone, which keeps Getcurve(0) from running on an empty chart while the caller
// carries on.
void ExpectStartChart(const TXYchart &ch)
{
    EXPECT_EQ(ch.Title(), "Mine");
    EXPECT_EQ(ch.Comments, QStringList{"my note"});
    ASSERT_EQ(ch.CurveCount(), 1);
    EXPECT_EQ(ch.Getcurve(0)->Legend, "Gain");
    EXPECT_EQ(ch.Getcurve(0)->Points.count(), 1);
    EXPECT_EQ(ch.MarkerCount(), 0);
    EXPECT_EQ(ch.TextCount(), 0);
    EXPECT_FALSE(ch.Loading);
}

TEST(XYchartFile4, LaterVersionRefusedByLoadBeforeClearingAndMerged)
{
    TScriptedPrompt prompt;
    // prompt is declared first so that it outlives scope, which is given its address.
    TPromptScope scope(&prompt);
    TXYchart ch;
    StartChart(ch);
    ch.DataChanged = true;
    try {
        LoadFromFile(ch, Fixture("xy_v5.pmy"));
        ADD_FAILURE() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Unable to load:- The file was stored with a later version!");
    }
    // Refused before the chart would be cleared: no question to save it.
    EXPECT_TRUE(prompt.asked.isEmpty());
    ExpectStartChart(ch);

    // The same file that loading refuses can be merged: its curve is added, and the title stays
    // that of the chart.
    EXPECT_EQ(MergeFile(ch, Fixture("xy_v5.pmy")), Fixture("xy_v5.pmy"));
    ASSERT_EQ(ch.CurveCount(), 2);
    EXPECT_EQ(ch.Getcurve(1)->Legend, "Later");
    EXPECT_EQ(Points(ch, 1), (TPts{{1, 2.5}, {2, 3.5}}));
    EXPECT_TRUE(ch.DataChanged);
    EXPECT_EQ(ch.Title(), "Mine");
}

TEST(XYchartFile4, MergedCurveWithATakenNameGetsASuffix)
{
    TXYchart ch;
    StartChart(ch);
    ch.Getcurve(0)->Color = clGreen;
    EXPECT_EQ(MergeFile(ch, Fixture("xy_v2.pmy")), Fixture("xy_v2.pmy"));
    ASSERT_EQ(ch.CurveCount(), 3);
    EXPECT_EQ(ch.Getcurve(1)->Legend, "Gain(1)");
    EXPECT_EQ(ch.Getcurve(2)->Legend, "Loss");
    // New colours form a chain from the last curve already there: green leads to the colour of
    // Gain(1), and that one to the colour of Loss.
    EXPECT_EQ(ch.Getcurve(1)->Color, TXYchartModel::GetnextColor(clGreen));
    EXPECT_EQ(ch.Getcurve(2)->Color, TXYchartModel::GetnextColor(ch.Getcurve(1)->Color));
    EXPECT_EQ(Points(ch, 1), (TPts{{1, 5}, {2, 6}}));
    EXPECT_EQ(Points(ch, 2), (TPts{{1.5, -1}}));
    EXPECT_EQ(ch.Comments,
              (QStringList{"my note", "Merged info from file:-" + Fixture("xy_v2.pmy"), "X-Title: Freq"}));
    // The left axis grows to take in the merged points; its highest y goes from 2 to 6.
    EXPECT_EQ(ch.LYmax(), 6);
    EXPECT_EQ(ch.Title(), "Mine");
}

TEST(XYchartFile4, Version1FileHasTitleLinesAndAScaleList)
{
    TXYchart ch;
    ASSERT_EQ(LoadFromFile(ch, Fixture("xy_v1.pmy")), Fixture("xy_v1.pmy"));
    // The leading space shows that the text after the comment mark is kept as it stands.
    EXPECT_EQ(ch.Comments, QStringList{" old bench file"});
    EXPECT_EQ(ch.Title(), "Old title");
    EXPECT_EQ(ch.LeftTitle, "Left side");
    EXPECT_EQ(ch.RightTitle, "Right side");
    EXPECT_EQ(ch.XTitle, "Frequency");
    EXPECT_EQ(ch.TitleFont().Font.pointSize(), 14);
    EXPECT_EQ(ch.TitleFont().Font.family(), "Courier New");
    ASSERT_EQ(ch.CurveCount(), 2);
    EXPECT_EQ(ch.Getcurve(0)->Legend, "Gain");
    EXPECT_EQ(ch.Getcurve(0)->Color, clRed);
    EXPECT_EQ(ch.Getcurve(0)->YScale, LeftScale);
    EXPECT_EQ(ch.Getcurve(1)->YScale, RightScale);
    EXPECT_EQ(ch.Getcurve(1)->Color, TXYchartModel::GetnextColor(clRed));
    EXPECT_EQ(Points(ch, 1), (TPts{{1, -20}, {2, -25}}));
    EXPECT_EQ(ch.Xmin(), 1);
    EXPECT_EQ(ch.Xmax(), 2);
    // -25 is the lowest y of curve 1, which is on the right scale, yet the left minimum takes it
    // in.
    EXPECT_EQ(ch.LYmin(), -25);
    EXPECT_EQ(ch.LYmax(), 11.5);
}

TEST(XYchartFile4, FileEndingInsideTheSettingsLoadsThemAndNoCurves)
{
    TXYchart ch;
    StartChart(ch);
    ASSERT_EQ(LoadFromFile(ch, Fixture("xy_keywords_only.pmy")), Fixture("xy_keywords_only.pmy"));
    // The curve from StartChart is gone, so a file with settings alone still replaces the whole
    // chart.
    EXPECT_EQ(ch.CurveCount(), 0);
    EXPECT_EQ(ch.GridType, 2);
    EXPECT_EQ(ch.LineWidth, 3);
    EXPECT_EQ(ch.Title(), "Settings only");
}

// The exact messages matter here, line number included. Every case gets a fresh chart for loading,
// and the quote and number cases get another for merging, so six runs in all must end with the
// chart unchanged.
TEST(XYchartFile4, BrokenFilesLeaveTheChartAndSayWhy)
{
    const struct {
        const char *file;
        const char *message;
    } cases[] = {
        {"bad_quote.pmy", "Line 3: The text \"Gain,255,0,0,0,dB has no closing double quote."},
        {"bad_number.pmy", "Line 7: 'two' is not a valid floating point value."},
        {"bad_text_count.pmy", "Line 3: The text's line count 5000 exceeds the lines that follow."},
        {"bad_marker_curve.pmy", "Line 3: The marker's curve 4 is not in the file."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        for (bool merge : {false, true}) {
            if (merge && QByteArray(c.file).contains("text"))
                continue; // merging reads no annotations
            if (merge && QByteArray(c.file).contains("marker"))
                continue; // nor markers
            TXYchart ch;
            StartChart(ch);
            try {
                // Either call must throw; reaching the next statement is itself the failure.
                merge ? MergeFile(ch, Fixture(c.file)) : LoadFromFile(ch, Fixture(c.file));
                ADD_FAILURE() << "no error";
            } catch (const ETrellinError &e) {
                EXPECT_STREQ(e.what(), c.message);
            }
            ExpectStartChart(ch);
        }
    }
}

TEST(XYchartFile4, OpenFailuresGiveAMessageAndNoResult)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TXYchart ch;
    StartChart(ch);
    // A missing file is reported through the prompt and an empty result, not by an exception as
    // broken content is.
    EXPECT_TRUE(LoadFromFile(ch, Fixture("no_such.pmy")).isEmpty());
    EXPECT_TRUE(MergeFile(ch, Fixture("no_such.pmy")).isEmpty());
    EXPECT_EQ(prompt.shown, (QStringList{"File Not Found!", "File Not Found!"}));
    ExpectStartChart(ch);
    // No name and the dialog cancelled: nothing happens.
    EXPECT_TRUE(LoadFromFile(ch, QString()).isEmpty());
    EXPECT_TRUE(SaveToFile(ch, QString()).isEmpty());
}

TEST(XYchartFile4, SaveAsksBeforeOverwritingAChosenFile)
{
    QTemporaryDir dir;
    TXYchart ch;
    StartChart(ch);
    // The name is given without an extension. Saving adds .pmy, and the question must name the
    // completed file, the one that would be lost.
    const QString fn = dir.filePath("chosen");
    for (TPromptButton answer : {pbCancel, pbOk}) {
        QFile f(fn + ".pmy");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written anew on each pass, so the pbOk pass also starts from an existing file with known
        // content.
        f.write("old");
        f.close();
        TScriptedPrompt prompt;
        prompt.fileNames.push_back(fn);
        prompt.answers.push_back(answer);
        TPromptScope scope(&prompt);
        const QString got = SaveToFile(ch, QString());
        ASSERT_FALSE(prompt.asked.isEmpty());
        EXPECT_EQ(prompt.asked.back(), fn + ".pmy already exists !\n Ok to overwrite file ?");
        EXPECT_EQ(got, answer == pbOk ? fn + ".pmy" : QString());
        // The first line is still "old" exactly when the answer was pbCancel. value(0) gives an
        // empty string rather than failing if the file has no lines.
        EXPECT_EQ(ReadLines(fn + ".pmy").value(0) == "old", answer == pbCancel);
    }
}

TEST(XYchartFile4, LoadingOverUnsavedDataSavesItFirstWhenAsked)
{
    QTemporaryDir dir;
    TXYchart ch;
    // Sets up the saving that the question leads to; it has to come before the load.
    InstallSaveHandler(ch);
    StartChart(ch);
    ch.DataChanged = true;
    TScriptedPrompt prompt;
    // The answers are queued ahead of the load: yes to saving, then the file name for it.
    prompt.answers.push_back(pbYes);
    prompt.fileNames.push_back(dir.filePath("rescued.pmy"));
    TPromptScope scope(&prompt);
    ASSERT_EQ(LoadFromFile(ch, Fixture("xy_v2.pmy")), Fixture("xy_v2.pmy"));
    EXPECT_EQ(prompt.asked.value(0), "Save Data in chart ?");
    // Loading replaces the curves, so Gain keeps its plain name and there are two; merging the
    // same file gives Gain(1) and three.
    EXPECT_EQ(ch.Getcurve(0)->Legend, "Gain");
    EXPECT_EQ(ch.CurveCount(), 2);
    TXYchart rescued;
    ASSERT_EQ(LoadFromFile(rescued, dir.filePath("rescued.pmy")), dir.filePath("rescued.pmy"));
    // The rescued file must hold the chart as it was before the load cleared it.
    EXPECT_EQ(rescued.Title(), "Mine");
    EXPECT_EQ(Points(rescued, 0), (TPts{{1, 2}}));
}

// Decodes a JPEG file with libjpeg into RGB rows.
struct TDecoded {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    // Rows are packed without padding, three bytes to a pixel. With a width of 320, pixel (2, 2)
    // starts at (2 * 320 + 2) * 3 = 1926. There is no range check, so x and y must lie inside the
    // picture.
    QColor Pixel(int x, int y) const
    {
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
        return QColor(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
};

struct TDecodeError {
    // Must stay the first member: DecodeErrorExit gets a pointer to mgr and casts it to the whole
    // struct to reach jump.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires this handler not to return, and its default one ends the process. Jumping back
// into DecodeInto turns a decoding error into an ordinary false.
extern "C" void DecodeErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<TDecodeError *>(cinfo->err)->jump, 1);
}

bool DecodeInto(const QByteArray &bytes, TDecoded &out)
{
    jpeg_decompress_struct cinfo;
    TDecodeError err;
    // jpeg_std_error fills in all the handlers, so error_exit can be replaced only after it.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = DecodeErrorExit;
    // setjmp returns 0 at first and 1 when DecodeErrorExit jumps here. It must run before the
    // first libjpeg call that can fail. The jump skips destructors, so keep locals that need one
    // out of this function.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // libjpeg reads straight from this memory without copying it, so bytes must stay alive and
    // unchanged until decoding ends.
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.constData()), (unsigned long)bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    // Has to come between reading the header, which sets a default, and starting the
    // decompression. RGB gives the three bytes per pixel that the buffer size relies on.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    out.rgb.resize(std::size_t(out.width) * std::size_t(out.height) * 3);
    // jpeg_read_scanlines advances output_scanline, which ends the loop and picks the next row's
    // place in the buffer. All rows must be read before jpeg_finish_decompress.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rgb.data() + std::size_t(cinfo.output_scanline) * std::size_t(out.width) * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// JPEG is lossy, so each channel may be off by up to 23. Red and yellow still differ by 255 in
// green and cannot be confused.
bool Near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

TEST(XYchartFile4, JpegPictureDecodesToTheChart)
{
    QTemporaryDir dir;
    TXYchart ch;
    ch.resize(320, 240);
    ch.BorderColor = clRed;
    ch.BackgroundColor = clYellow;
    TShowoptions o = ch.ShowOptions();
    o.include(SOcoltraces);
    ch.SetShowOptions(o);
    AddCurve(ch, "A", {{0, 0}, {10, 1}});
    ch.DataChanged = true;
    const QString fn = dir.filePath("chart.jpg");
    // An exported picture does not count as saving the chart: no file name is returned and the
    // data stays marked as unsaved.
    EXPECT_TRUE(SaveToFile(ch, fn).isEmpty());
    EXPECT_TRUE(ch.DataChanged);
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_GT(bytes.size(), 2);
    // FF D8 is the start-of-image marker that opens a JPEG stream; the size check above makes both
    // reads valid.
    EXPECT_EQ(quint8(bytes[0]), 0xFF);
    EXPECT_EQ(quint8(bytes[1]), 0xD8);
    TDecoded img;
    ASSERT_TRUE(DecodeInto(bytes, img));
    EXPECT_EQ(img.width, 320);
    EXPECT_EQ(img.height, 240);
    // The border around the plot and the plot's own background.
    EXPECT_TRUE(Near(img.Pixel(2, 2), QColor(255, 0, 0))) << img.Pixel(2, 2).name().toStdString();
    EXPECT_TRUE(Near(img.Pixel(317, 237), QColor(255, 0, 0))) << img.Pixel(317, 237).name().toStdString();
    // Between two grid lines (with the Liberation fonts' metrics, which place the plot).
    EXPECT_TRUE(Near(img.Pixel(164, 122), QColor(255, 255, 0))) << img.Pixel(164, 122).name().toStdString();
}

} // namespace
