/*
 * Tests the chart page as a whole: its views, file loading, save prompt, curve operations,
 * clipboard, stored defaults and style files. Most tests build a page without a parent and open
 * amp.s2p, which gives five curves: four S-parameters of 18 points each and the noise curve Gopt.
 * The checks then compare the page's state with that of the chart inside it. The curve clipboard
 * is shared by all pages, so the test that uses it empties it before and after.
 */
#include <gtest/gtest.h>

#include "chartpages/ChartDefaults.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/NumTable.h"
#include "charts/SmithChart.h"
#include "charts/SmithTypes.h"
#include "charts/XYchart.h"
#include "numeric/Errors.h"
#include "platform/IniFile.h"
#include "platform/UserPrompt.h"
#include "chartpages/FileOpen.h"
#include "shell/MainForm.h"
#include "shell/ShellGlobals.h"
#include "ui/TabbedHeader.h"

#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

QString Example(const char *name) { return QString(TRELLIN_EXAMPLES) + "/" + name; }

} // namespace

TEST(ChartFrame, XYPageHasNoViewsAndTakesTheDefaults)
{
    TChartFrame page(nullptr, "grid", gtXY);
    // An XY page has no tab header, so the pointer is null and the request for view 3 leaves the
    // view at 0.
    EXPECT_EQ(page.GraphTabs, nullptr);
    page.Setview(3);
    EXPECT_EQ(page.view(), 0);
    const TXYchart &c = *page.XY();
    EXPECT_EQ(c.LineWidth, 1);
    EXPECT_EQ(c.GridType, 2);
    EXPECT_EQ(c.BorderColor, 0xFFFFFFu);
    EXPECT_EQ(c.BackgroundColor, 0xFFFFF4u);
    EXPECT_EQ(c.GraphColor, 0x808080u);
    EXPECT_TRUE(c.BWmarkers());
    EXPECT_TRUE(c.ShowOptions().contains(SOlegend));
    EXPECT_TRUE(c.ShowOptions().contains(SOtitle));
    EXPECT_TRUE(c.ShowOptions().contains(SOMarkers));
    EXPECT_EQ(c.TitleFont().Font.pointSize(), 10);
    EXPECT_EQ(c.MarkerFont().Font.pointSize(), 8);
    EXPECT_FALSE(page.DataChanged);
}

TEST(ChartFrame, SmithViewsSwitchTheChartType)
{
    TChartFrame page(nullptr, "amp", gtSmith);
    ASSERT_NE(page.GraphTabs, nullptr);
    EXPECT_EQ(page.GraphTabs->Tabs().size(), 10);
    EXPECT_EQ(page.GraphTabs->Tabs()[3], "Log Mag");
    TSmithChart &c = *page.Smith();
    EXPECT_TRUE(c.ShowFreqs);
    EXPECT_TRUE(c.Showmarkers());
    EXPECT_EQ(page.view(), 0);
    page.OpenFile(Example("amp.s2p"));
    struct Row {
        int view;
        Tcharttype type;
        const char *left;
        const char *units;
    };
    // Views 5 and 9 are missing because they hide the chart; they are checked after the loop. A
    // null left title marks the round charts, for which no axis titles are compared. View 0 comes
    // last so that returning to it is tested too.
    const Row rows[] = {{1, Ysmith, nullptr, nullptr}, {2, Polar, nullptr, nullptr}, {3, Logmag, "|S|", "dB"},
                        {4, LinMag, "|S|", ""},        {6, ct_phase, "Phase", "deg"}, {7, GridR, "R/Z0", ""},
                        {8, GridX, "X/Z0", ""},      {0, Zsmith, nullptr, nullptr}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.view);
        page.GraphTabs->SetTabIndex(row.view);
        EXPECT_EQ(page.view(), row.view);
        EXPECT_EQ(c.ChartType(), row.type);
        if (row.left) {
            EXPECT_EQ(c.LeftTitle(), row.left);
            EXPECT_EQ(c.LeftUnits, row.units);
            EXPECT_EQ(c.RightTitle(), row.left);
        }
        EXPECT_FALSE(c.isHidden());
    }
    // The table holds curves of one length: the noise curve (Gopt, at its
    // own frequencies) goes first. Frequency, then two columns per curve.
    page.Deletecurve("Gopt");
    page.Setview(5);
    EXPECT_TRUE(c.isHidden());
    EXPECT_FALSE(page.NumGrid->isHidden());
    // The rows are the file's 18 frequencies. Without Gopt four curves remain, so there are 1 + 2
    // * 4 = 9 columns.
    EXPECT_EQ(page.NumTable->rowCount(), 18);
    EXPECT_EQ(page.NumTable->columnCount(), 9);
    page.Setview(9);
    EXPECT_TRUE(c.isHidden());
    EXPECT_TRUE(page.NumGrid->isHidden());
}

TEST(ChartFrame, EveryViewShowsAllOfTheCurvesAndKeepsTheUsersLimits)
{
    // The amplifier's |S21| of 4.95 lies outside the default Lin Mag and Log Mag limits.
    TChartFrame page(nullptr, "amp", gtSmith);
    // The file is opened with Log Mag already showing, so the first pass of the loop checks limits
    // on a view that was not switched to after loading.
    page.GraphTabs->SetTabIndex(3);
    page.OpenFile(Example("amp.s2p"));
    TSmithChart &c = *page.Smith();
    for (int view : {3, 4, 6, 7, 8, 2}) {
        SCOPED_TRACE(view);
        page.GraphTabs->SetTabIndex(view);
        // The extremes start reversed and far out, so the first value replaces both.
        double lo = 1e300;
        double hi = -1e300;
        for (int k = 0; k < c.CurveCount(); ++k)
            for (const Tvectorpoint &p : c.GetCurve(k)->points) {
                const double v = ChartTypeValue(c.ChartType(), p.Data);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                EXPECT_GE(p.Frequency, c.Xmin());
                EXPECT_LE(p.Frequency, c.Xmax());
            }
        // A polar chart is bounded by one radius instead of a lower and an upper limit, so only
        // the largest magnitude counts.
        if (view == 2) {
            EXPECT_GE(c.Polarscale(), hi); // the outer ring holds every point
            continue;
        }
        // The tiny relative margin forgives rounding when a limit falls exactly on a data value.
        EXPECT_LE(c.LYmin(), lo + 1e-12 * std::abs(lo));
        EXPECT_GE(c.LYmax(), hi - 1e-12 * std::abs(hi));
        // Curves that span 20 units, for example, must get an axis shorter than 30.
        EXPECT_LT(c.LYmax() - c.LYmin(), 1.5 * (hi - lo)); // fitted, not merely wide
    }
    EXPECT_FALSE(page.IsModified()); // fitting a view changes no data

    // A user's own limits stay when the view is left and shown again.
    page.GraphTabs->SetTabIndex(4);
    // The peak of 4.95 lies outside 0.5 to 2, so a new fit on returning to this view would change
    // the limits and fail the test.
    c.SetLYmin(0.5);
    c.SetLYmax(2);
    page.GraphTabs->SetTabIndex(3);
    page.GraphTabs->SetTabIndex(4);
    EXPECT_DOUBLE_EQ(c.LYmin(), 0.5);
    EXPECT_DOUBLE_EQ(c.LYmax(), 2);
}

TEST(ChartFrame, OpenFileSetsTitlePortsAndFileState)
{
    TChartFrame page(nullptr, "amp", gtSmith);
    page.OpenFile(Example("amp.s2p"));
    EXPECT_EQ(page.Titler(), "amp.s2p");
    EXPECT_EQ(page.NoPorts, 2);
    EXPECT_EQ(page.Filename, Example("amp.s2p"));
    EXPECT_TRUE(page.LoadedFromDisk);
    EXPECT_FALSE(page.DataChanged);
    EXPECT_EQ(page.NoiseData.size(), 9u);
    TChartFrame one(nullptr, "load", gtSmith);
    one.OpenFile(Example("load.s1p"));
    EXPECT_EQ(one.NoPorts, 1);
    TChartFrame four(nullptr, "coupler", gtSmith);
    four.OpenFile(Example("coupler.s4p"));
    EXPECT_EQ(four.NoPorts, 4);
    // A file no reader takes changes nothing.
    EXPECT_THROW(one.OpenFile("/x/notes.txt"), ETrellinError);
    EXPECT_EQ(one.Curvecount(), 1);
}

TEST(ChartFrame, SavePromptOnlyForChangedCharts)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TChartFrame page(nullptr, "amp", gtSmith);
    page.OpenFile(Example("amp.s2p"));
    EXPECT_FALSE(page.CheckChanged());
    EXPECT_TRUE(prompt.asked.isEmpty());
    page.Deletecurve("S[2,2]");
    EXPECT_TRUE(page.DataChanged);
    // Answers are used in order. CheckChanged returns true when the page has to stay: Cancel gives
    // true, No gives false, and Yes depends on whether the save request reports success. No does
    // not clear the changed state, so the next call asks again.
    prompt.answers = {pbCancel, pbNo, pbYes};
    EXPECT_TRUE(page.CheckChanged());
    EXPECT_EQ(prompt.asked.back(), "Save Changes to amp ?");
    EXPECT_FALSE(page.CheckChanged());
    bool saved = false;
    // The assignment is also the return value, so the handler records the call and reports a
    // successful save at once.
    page.OnSaveRequest = [&](TChartFrame *) { return saved = true; };
    EXPECT_FALSE(page.CheckChanged());
    EXPECT_TRUE(saved);
    // Yes with a save that did not happen (cancelled, failed) keeps the page.
    prompt.answers = {pbYes};
    page.OnSaveRequest = [](TChartFrame *) { return false; };
    EXPECT_TRUE(page.CheckChanged());
}

TEST(ChartFrame, CurveOperationsIgnoreUnknownNames)
{
    TChartFrame page(nullptr, "c", gtSmith);
    page.OpenFile(Example("amp.s2p"));
    // The search ignores case. S[2,1] is the second curve, hence index 1.
    EXPECT_EQ(page.Findcurve("s[2,1]"), 1);
    EXPECT_EQ(page.Findcurve("nope"), -1);
    page.Deletecurve("nope");
    page.ChangeLegend("nope", "x");
    page.Clearcurve(99);
    page.AddPoint(99, 1, 2, 3);
    EXPECT_EQ(page.Curvecount(), 5);
    // Unlike Findcurve, GetCurve creates a curve for a name it does not know; with five present
    // the new one gets index 5.
    EXPECT_EQ(page.GetCurve("extra"), 5);
    page.AddPoint(5, 1, 0.5, 0.25);
    EXPECT_EQ(page.Smith()->GetCurve(5)->points.size(), 1u);
    page.ChangeLegend("extra", "renamed");
    EXPECT_EQ(page.Findcurve("renamed"), 5);
}

TEST(ChartFrame, CurveClipboardBetweenPageKinds)
{
    TChartFrame smith(nullptr, "s", gtSmith);
    smith.OpenFile(Example("amp.s2p"));
    TChartFrame xy(nullptr, "x", gtXY);
    CurveClipboard().clear();
    EXPECT_FALSE(smith.CanPaste());
    xy.Paste();
    EXPECT_EQ(xy.Curvecount(), 0);

    // Two selected curves and an unselected current one: three clones, the current last.
    smith.Smith()->GetCurve(0)->Selected = true;
    smith.Smith()->GetCurve(2)->Selected = true;
    // The current curve is copied although it is not selected. Curves 0 and 2 come first and curve
    // 1 follows, so S[2,1] ends up at clipboard index 2.
    smith.Smith()->CPCurve = 1;
    smith.CopySelected();
    ASSERT_EQ(CurveClipboard().size(), 3u);
    EXPECT_EQ(CurveClipboard()[2]->Legend, "S[2,1]");
    EXPECT_TRUE(smith.CanPaste());
    EXPECT_FALSE(xy.CanPaste());

    // Smith curves on an XY page become dB magnitudes.
    xy.Paste();
    ASSERT_EQ(xy.Curvecount(), 3);
    double x = 0, y = 0;
    // Pasted curve 2 is the current one from the Smith page, so its first y must equal the dB
    // value of that page's curve 1 at the same point.
    xy.XY()->GetPoint(2, 0, x, y);
    EXPECT_DOUBLE_EQ(x, 1);
    EXPECT_NEAR(y, CdB(smith.Smith()->GetCurve(1)->points[0].Data), 1e-12);

    // Pasting into a Smith page is one undo step.
    TChartFrame other(nullptr, "o", gtSmith);
    // The earlier paste did not use up the clipboard, so the same three curves can go into another
    // page.
    other.Paste();
    EXPECT_EQ(other.Curvecount(), 3);
    ASSERT_TRUE(other.CanUndo());
    other.Undo();
    EXPECT_EQ(other.Curvecount(), 0);
    CurveClipboard().clear();
}

TEST(ChartDefaults, SettingsKeepTheirValuesAcrossARestart)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath("settings.ini");
    {
        // The directory is new and holds no settings yet, so Read has to give the built-in values.
        // The inner block ends the first TIniFile, and the second one has to find the values in
        // the file.
        TIniFile ini(fn);
        TChartDefaults d;
        d.Read(ini);
        EXPECT_EQ(d.GridStyle, 2);
        EXPECT_EQ(d.AnnFont.Size, 8);
        d.AnnFont = TFont{"DejaVu Sans", 0x0000FF, 12, fsBold};
        d.ShowMarkers = false;
        d.VectorView = 3;
        d.Write(ini);
    }
    TIniFile ini(fn);
    TChartDefaults d;
    d.Read(ini);
    EXPECT_EQ(d.AnnFont.Name, "DejaVu Sans");
    EXPECT_EQ(d.AnnFont.Size, 12);
    EXPECT_EQ(d.AnnFont.Color, 0x0000FFu);
    EXPECT_FALSE(d.ShowMarkers);
    EXPECT_EQ(d.VectorView, 3);
    // The grid style was never changed, yet it must be in the file: the fallback of -1 would show
    // that Write had left it out.
    EXPECT_EQ(ini.ReadInteger("ChartSettings", "gridstyle", -1), 2);
}

TEST(ChartStyle, RoundTripBetweenPagesWithAndWithoutTitles)
{
    QTemporaryDir dir;
    TChartFrame a(nullptr, "a", gtSmith);
    a.OpenFile(Example("amp.s2p"));
    TSmithChart &s = *a.Smith();
    s.SetTitleFont(FontToQFont(TFont{"DejaVu Sans", 0, 14, fsItalic}));
    s.GridType = 1;
    s.ShowLegend = false;
    s.SetTitle("Amplifier");
    a.Setview(3);
    const QString full = dir.filePath("full.cst");
    // The same page is saved twice, once with titles and axis limits and once without, so that the
    // two files can be compared and loaded in turn.
    SaveChartStyle(a, full, true, true);
    const QString bare = dir.filePath("bare.cst");
    SaveChartStyle(a, bare, false, false);
    QFile f(bare);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith("! Trellin style file"));
    // The leading line break ties the match to the start of a line, so a longer key that merely
    // ends in Title= does not count.
    EXPECT_FALSE(text.contains("\nTitle="));
    EXPECT_FALSE(text.contains("\nXmin="));
    EXPECT_TRUE(text.contains("VectorView=3"));

    TChartFrame b(nullptr, "b", gtSmith);
    // This title must survive the bare style, which carries none, and then give way to the one in
    // the full style.
    b.Smith()->SetTitle("Keep");
    LoadChartStyle(b, bare);
    EXPECT_EQ(b.Smith()->Title(), "Keep");
    EXPECT_EQ(b.Smith()->GridType, 1);
    EXPECT_FALSE(b.Smith()->ShowLegend);
    EXPECT_EQ(b.view(), 3);
    // A font name with a blank reads back whole.
    EXPECT_EQ(b.Smith()->TitleFont().pointSize(), 14);
    EXPECT_TRUE(b.Smith()->TitleFont().italic());
    LoadChartStyle(b, full);
    EXPECT_EQ(b.Smith()->Title(), "Amplifier");
    EXPECT_DOUBLE_EQ(b.Smith()->Xmax(), a.Smith()->Xmax());

    // A Smith style on an XY page applies what an XY chart knows.
    TChartFrame x(nullptr, "x", gtXY);
    LoadChartStyle(x, full);
    EXPECT_EQ(x.XY()->GridType, 1);
    // The Smith chart's ShowLegend flag arrives here as a member of the XY chart's option set, so
    // false means that SOlegend is absent.
    EXPECT_FALSE(x.XY()->ShowOptions().contains(SOlegend));
    EXPECT_EQ(x.XY()->Title(), "Amplifier");

    const QString seg = dir.filePath("seg.cst");
    QFile g(seg);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("Ver=1\nShowSegNames=-1\n");
    // Closing flushes the text to disk before LoadChartStyle opens the file by name.
    g.close();
    TChartFrame y(nullptr, "y", gtXY);
    TShowoptions o = y.XY()->ShowOptions();
    // The option is taken out first, so that finding it set afterwards proves that the stored -1
    // was read as true. The change is made on a copy and needs SetShowOptions to reach the chart.
    o.exclude(SOSegnames);
    y.XY()->SetShowOptions(o);
    LoadChartStyle(y, seg);
    EXPECT_TRUE(y.XY()->ShowOptions().contains(SOSegnames));
}
