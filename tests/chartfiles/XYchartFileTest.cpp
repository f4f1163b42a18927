// The XY chart file: the body round trip, older versions, merging, a future
// version's question, and broken files.
#include "chartfiles/XYchartFile.h"

#include "charts/XYchart.h"
#include "chartfiles/XYchartFile4.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The file is opened without the Text flag, so the "\n" line ends in the test strings reach the
// disk unchanged. QFile closes when f goes out of scope, which flushes the text before the caller
// uses the path. The path is good only while dir lives, because QTemporaryDir deletes its folder
// on destruction.
QString WriteText(const QTemporaryDir &dir, const QString &name, const QString &text)
{
    const QString fn = dir.filePath(name);
    QFile f(fn);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return fn;
}

// Gives the chart as the lines the writer makes, so that two charts can be compared by comparing
// two string lists. The program name and date lines that SaveChartFile adds are not among them.
QStringList Body(TXYchart &chart)
{
    QStringList F;
    WriteChartBody(F, chart, false);
    return F;
}

// A chart holding every kind of record, with texts that blanks, commas and
// apostrophes would break if they were not quoted.
void Fill(TXYchart &chart)
{
    chart.Comments << "first, comment" << "second";
    chart.SetTitle("Gain of amp 2");
    chart.LeftTitle = "Gain";
    chart.XUnits = "G Hz";
    chart.LeftUnits = "dB, rel";
    TChartFont f = chart.TitleFont();
    f.Font.setFamily("Times New Roman");
    f.Font.setBold(true);
    chart.SetTitleFont(f);
    chart.SetXmin(1);
    chart.SetXmax(3.5);

    auto limit = std::make_unique<TXYlimit>();
    limit->name = "Bob's mask";
    limit->Gtype = 2;
    limit->Hash = 20;
    limit->enabled = true;
    limit->Addpoint(1, -1, 1);
    limit->Addpoint(3, -2, 2);

    // The double quotes in this legend do not come back as they were: the round trip gives S21,
    // 'fwd' with apostrophes, which the tests below expect.
    const int a = chart.Addcurve("S21, \"fwd\"", 255, LeftScale);
    chart.Addpoint(a, 1, 0.5);
    chart.Addpoint(a, 2, 0.25);
    chart.Getcurve(a)->Units = "G Hz";
    chart.Getcurve(a)->Yunits = "d B";
    chart.Getcurve(a)->Info = "from bench, run 2";
    chart.Addlimit(chart.Getcurve(a), std::move(limit));

    const int b = chart.Addcurve("swept", 0xFF0000, RightScale);
    Tcurve *s = chart.Getcurve(b);
    // Segments of 3 points and 1 point need a layout that stores the length of each segment. The
    // older layout in OlderVersionsRead, one row per x with a column per segment, has no way to
    // say this.
    s->Segments.push_back(Tsegment{"Vd=1 V", {{1, 1}, {2, 2}, {3, 3}}});
    s->Segments.push_back(Tsegment{"Vd=2 V", {{1, 4}}});
    s->Enabled = false;
    s->Style = 1;
    s->Linewidth = 3;

    auto t = std::make_unique<TArbtext>();
    t->Left = 0.25;
    t->Top = 0.5;
    // Comment lines in the file begin with "!", so a text line that begins the same way, an empty
    // line and a line with commas each have to survive as text.
    t->Text << "! not a comment" << "" << "Vd = 2, Id = 10 mA";
    chart.AppendText(std::move(t));

    chart.AddMarker(0, 1, -1, false);
    chart.AddMarker(1, 0, 1, true);
    chart.AddVmarker(2.5, 0.5, 0xFF, 2, true);
}

} // namespace

TEST(XYchartFile, BodyRoundTripsEveryRecord)
{
    TXYchart chart;
    Fill(chart);
    const QStringList first = Body(chart);
    EXPECT_EQ(first.first(), "'$VER 12");
    EXPECT_EQ(first.last(), "EndChart");
    EXPECT_FALSE(chart.DataChanged);

    TXYchart back;
    // Equal bodies show that nothing is lost between two writings, but a record the writer leaves
    // out would be missing from both lists. The checks on single fields of back cover that case
    // for many of the values Fill sets.
    TFileParser F(first);
    ReadChartBody(F, back, QString());
    EXPECT_EQ(Body(back), first);

    EXPECT_EQ(back.Comments, chart.Comments);
    EXPECT_EQ(back.Title(), "Gain of amp 2");
    EXPECT_EQ(back.XUnits, "G Hz");
    EXPECT_EQ(back.LeftUnits, "dB, rel");
    EXPECT_EQ(back.TitleFont().Font.family(), "Times New Roman");
    EXPECT_TRUE(back.TitleFont().Font.bold());
    ASSERT_EQ(back.CurveCount(), 2);
    const Tcurve *a = back.Getcurve(0);
    EXPECT_EQ(a->Legend, "S21, 'fwd'");
    EXPECT_EQ(a->Units, "G Hz");
    EXPECT_EQ(a->Yunits, "d B");
    EXPECT_EQ(a->Info, "from bench, run 2");
    ASSERT_NE(a->Limit, nullptr);
    EXPECT_EQ(a->Limit->name, "Bob's mask");
    EXPECT_EQ(a->Limit->Hash, 20);
    const Tcurve *s = back.Getcurve(1);
    EXPECT_FALSE(s->Enabled);
    EXPECT_EQ(s->YScale, RightScale);
    ASSERT_EQ(s->SegmentCount(), 2);
    EXPECT_EQ(s->Segments[0].Name, "Vd=1 V");
    EXPECT_EQ(s->Segments[0].data.size(), 3u);
    EXPECT_EQ(s->Segments[1].data.size(), 1u);
    EXPECT_EQ(back.GetText(0)->Text, chart.GetText(0)->Text);
    ASSERT_EQ(back.MarkerCount(), 2);
    EXPECT_EQ(back.GetMarker(1)->Curve, s);
    EXPECT_TRUE(back.GetMarker(1)->IsDelta);
    EXPECT_EQ(back.GetVmarker(0).ReadoutType, 2);
    EXPECT_FALSE(back.Loading);
    EXPECT_FALSE(back.DataChanged);
}

TEST(XYchartFile, EmptyTitlesWriteNoRecord)
{
    TXYchart chart;
    // Only XTitle is cleared by hand; the test counts on a new chart having its other three titles
    // empty already.
    chart.XTitle.clear();
    const QStringList F = Body(chart);
    for (const char *key : {"TITLE=", "LTITLE=", "RTITLE=", "XTITLE="})
        for (const QString &l : F)
            EXPECT_FALSE(l.trimmed().startsWith(key)) << l.toStdString();
}

TEST(XYchartFile, SaveAndOpenAFile)
{
    QTemporaryDir dir;
    TXYchart chart;
    Fill(chart);
    const QString fn = dir.filePath("amp.pmy");
    SaveChartFile(fn, "Trellin", chart);
    TFileParser lines(fn);
    EXPECT_EQ(lines.value(0), "'$VER 12");
    EXPECT_EQ(lines.value(1), "! Trellin");
    EXPECT_TRUE(lines.value(2).startsWith("! Date: "));

    TXYchart back;
    QString loaded;
    OpenChartFile(fn, back, loaded);
    EXPECT_EQ(loaded, fn);
    QStringList a = Body(back);
    QStringList b = Body(chart);
    EXPECT_EQ(a, b);
}

TEST(XYchartFile, MergeAddsSuffixedCurvesAndKeepsTheChartsSettings)
{
    QTemporaryDir dir;
    TXYchart source;
    Fill(source);
    // The second dot in the name matters: the suffix given to merged curves is _amp, so the name
    // is cut at its first dot and not at the last, which would give _amp.v2.
    const QString fn = dir.filePath("amp.v2.pmy");
    SaveChartFile(fn, "Trellin", source);

    TXYchart chart;
    chart.SetTitle("mine");
    // The chart already owns one curve when the file is opened, and the same OpenChartFile call
    // now adds to it and keeps its title. File curves 0 and 1 become chart curves 1 and 2, and the
    // markers have to shift with them.
    chart.Addpoint(chart.Addcurve("own"), 1, 1);
    QString loaded;
    OpenChartFile(fn, chart, loaded);
    EXPECT_EQ(chart.Title(), "mine");
    ASSERT_EQ(chart.CurveCount(), 3);
    EXPECT_EQ(chart.Getcurve(1)->Legend, "S21, 'fwd'_amp");
    EXPECT_EQ(chart.Getcurve(2)->Legend, "swept_amp");
    ASSERT_EQ(chart.MarkerCount(), 2);
    EXPECT_EQ(chart.GetMarker(0)->Curve, chart.Getcurve(1));
    EXPECT_EQ(chart.GetMarker(1)->Curve, chart.Getcurve(2));
}

TEST(XYchartFile, OlderVersionsRead)
{
    QTemporaryDir dir;
    // Version 8: segments one line per point, vertical markers without
    // readout kind and enabled flag, the right axis shown whatever the value,
    // unquoted units and a limit line whose hatching is 0.
    const QString fn = WriteText(dir, "old.pmy",
                                 "'$VER 8\n"
                                 "! old\n"
                                 "  UNITS=GHz,dB,deg\n"
                                 "  SHOWRAXIS=0\n"
                                 "  SHOWLAXIS=0\n"
                                 "  Limit=\"mask\",0,-1,2,0\n"
                                 "    1,2,0\n"
                                 "    3,4,0\n"
                                 "  End\n"
                                 "  CURVE=\"c\",255,0,0,0,GHz,2,3,\"mask\",0,0,dB,\"\"\n"
                                 "  \"a\",\"b\"\n"
                                 "  1,10,20\n"
                                 "  2,11,21\n"
                                 "  3,12,22\n"
                                 "  MARKER=7,1,0,0.1,0.2,0\n"
                                 "  VMARKER=2,0,255\n"
                                 "EndChart\n");
    TXYchart chart;
    QString loaded;
    OpenChartFile(fn, chart, loaded);
    EXPECT_EQ(chart.XUnits, "GHz");
    EXPECT_TRUE(chart.ShowOptions().contains(SOraxis));
    EXPECT_FALSE(chart.ShowOptions().contains(SOlaxis));
    ASSERT_EQ(chart.Limits.size(), 1u);
    EXPECT_EQ(chart.Limits[0]->Hash, 5);
    const Tcurve *c = chart.Getcurve(0);
    // The CURVE record announces 2 segments of 3 points. The next line names them, and each row
    // after it holds x and one y per segment, so the row 3,12,22 gives point (3, 12) to segment a
    // and (3, 22) to segment b.
    ASSERT_EQ(c->SegmentCount(), 2);
    EXPECT_EQ(c->Segments[1].data[2].x, 3);
    EXPECT_EQ(c->Segments[1].data[2].y, 22);
    EXPECT_EQ(c->Linewidth, 1);
    EXPECT_EQ(c->Limit, chart.Limits[0].get());
    EXPECT_EQ(chart.GetMarker(0)->Curve, c); // index beyond the file's curves
    EXPECT_EQ(chart.GetVmarker(0).ReadoutType, 0);
    EXPECT_TRUE(chart.GetVmarker(0).EnableReadouts);
}

TEST(XYchartFile, FutureVersionAsksFirst)
{
    QTemporaryDir dir;
    // Version 13 is one above the 12 that the writer puts out, so this number has to rise whenever
    // the writer's does.
    const QString fn = WriteText(dir, "new.pmy", "'$VER 13\n  TITLE=\"later\"\nEndChart\n");
    for (const TPromptButton answer : {pbCancel, pbOk}) {
        SCOPED_TRACE(int(answer));
        TScriptedPrompt prompt;
        prompt.answers.push_back(answer);
        TPromptScope scope(&prompt);
        TXYchart chart;
        QString loaded = "before";
        OpenChartFile(fn, chart, loaded);
        ASSERT_EQ(prompt.asked.size(), 1);
        EXPECT_EQ(prompt.asked[0], "The file was saved with a future version !\nContinue attempt to load?");
        EXPECT_EQ(loaded, answer == pbOk ? fn : QString("before"));
        EXPECT_EQ(chart.Title(), answer == pbOk ? QString("later") : QString());
    }
}

TEST(XYchartFile, LimitWithoutEndRaisesAndClearsTheFlags)
{
    TXYchart chart;
    TFileParser F(QStringList{"  CURVE=\"keep\",255,0,0,0,,0,1,\"\",1,0,,\"\"", "  1,2", "  Limit=\"m\",0,-1,1,5",
                              "    1,2,0", "  TEXT=0,0,0"});
    EXPECT_THROW(
        {
            try {
                ReadChartBody(F, chart, QString());
            } catch (const ETrellinError &e) {
                EXPECT_STREQ(e.what(), "Line 5: \"End\" is expected here, not \"TEXT\".");
                // The message is checked here and the exception passed on, because EXPECT_THROW
                // fails unless the error leaves its block.
                throw;
            }
        },
        ETrellinError);
    EXPECT_EQ(chart.CurveCount(), 1);
    EXPECT_FALSE(chart.Loading);
    EXPECT_FALSE(chart.DataChanged);
}

TEST(XYchartFile, FontStyleBitsOnlyAdd)
{
    TChartFont font;
    font.Font.setBold(true);
    TFileParser F(QStringList{"AFONT=255,-13,2,\"Courier New\""});
    // ReadFontLine works on the parser's current line, so GetLine has to fetch it first. Style 2
    // adds italic and leaves the bold set above alone.
    F.GetLine();
    ReadFontLine(F, font);
    EXPECT_TRUE(font.Font.bold());
    EXPECT_TRUE(font.Font.italic());
    EXPECT_EQ(font.Font.family(), "Courier New");
    EXPECT_EQ(font.Font.pointSize(), 10);
}

TEST(XYchartFile, SingleCurveReadsThePointLayout)
{
    TXYchart chart;
    TFileParser F(QStringList{"CURVE=\"c\",255,1,0,0,GHz,2,2,\"\",2,-1,dB,\"i\"", "\"a\",\"b\"", "1,10,20",
                              "2,11,21"});
    // GetLine makes the CURVE record current; ReadChartCurve then takes the names and point rows
    // from the parser itself. Without a version line it reads one row per x, so 2,11,21 gives the
    // second segment its y of 21.
    F.GetLine();
    Tcurve *c = ReadChartCurve(F, chart);
    EXPECT_EQ(c->YScale, RightScale);
    EXPECT_FALSE(c->Enabled);
    ASSERT_EQ(c->SegmentCount(), 2);
    EXPECT_EQ(c->Segments[1].data[1].y, 21);
}

TEST(XYchartFile, VersionFourGoesToTheChartsOwnReader)
{
    QTemporaryDir dir;
    TXYchart source;
    source.Addpoint(source.Addcurve("old"), 1, 2);
    const QString fn = dir.filePath("four.pmy");
    // This writer returns the name it wrote to. OpenChartFile is then called as for the other
    // versions and has to pick the reader from the file itself, since the name carries the usual
    // pmy ending.
    ASSERT_EQ(XYchartFile4::SaveToFile(source, fn), fn);
    TXYchart chart;
    QString loaded;
    OpenChartFile(fn, chart, loaded);
    EXPECT_EQ(loaded, fn);
    ASSERT_EQ(chart.CurveCount(), 1);
    EXPECT_EQ(chart.Getcurve(0)->Legend, "old");
}

// A file cut inside a curve's points is refused, naming the curve, for the
// plain and the older segment layouts; the whole file reads as before.
TEST(XYchartFile, AFileCutInsideACurvesPointsIsRefused)
{
    const QString plain = "  CURVE=\"gain\",255,0,0,0,,0,3,\"\",1,0,,\"\"";
    const QString segmented = "  CURVE=\"swept\",255,0,0,0,,2,3,\"\",1,0,,\"\"";
    const struct {
        const char *name;
        QStringList lines;
        const char *message; // empty: reads
    } rows[] = {
        {"plain, whole", {plain, "  1,2", "  2,3", "  3,4"}, ""},
        {"plain, cut", {plain, "  1,2", "  2,3"},
         "Line 3: The file ends inside the curve \"gain\": 2 of its 3 points are there."},
        {"segments by point, whole", {"'$VER 10", segmented, "  \"a\",\"b\"", "  1,2,5", "  2,3,6", "  3,4,7"}, ""},
        {"segments by point, cut", {"'$VER 10", segmented, "  \"a\",\"b\"", "  1,2,5"},
         "Line 4: The file ends inside the curve \"swept\": 1 of its 3 points are there."},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        TXYchart chart;
        TFileParser F(r.lines);
        // Both ways out are checked: a cut file that reads without error fails on the comparison
        // with the empty message, and a whole file that throws fails in the catch because its
        // expected message is empty.
        try {
            ReadChartBody(F, chart, QString());
            EXPECT_STREQ(r.message, "");
            ASSERT_EQ(chart.CurveCount(), 1);
            const Tcurve *c = chart.Getcurve(0);
            EXPECT_EQ(c->SegmentCount() > 0 ? int(c->Segments[1].data.size()) : c->Points.count(), 3);
        } catch (const ETrellinError &e) {
            EXPECT_STREQ(e.what(), r.message);
        }
    }
}
