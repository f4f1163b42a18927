// Chart pages in the running program: their blocks in the project file, the
// project file opened from File > Open, saving pages as chart files, merging
// files into pages, and closing or renaming pages through the project tree.
#include <gtest/gtest.h>

#include "chartpages/ChartFrame.h"
#include "chartfiles/XYchartFile.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/FileParser.h"
#include "data/FilingOptions.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "chartpages/FileOpen.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "shell/OpenFiles.h"
#include "ui/TabbedHeader.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

namespace {

QString Example(const char *name) { return QString(TRELLIN_EXAMPLES) + "/" + name; }

TChartFrame *Active() { return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data()); }

QStringList Dateless(QStringList lines)
{
    lines.removeAt(1);
    return lines;
}

// An XY page with two curves, one on the right scale.
TChartFrame *MakeXYPage(const QString &name)
{
    TChartFrame *page = AddChart(name, gtXY);
    TXYchart &xy = *page->XY();
    const int gain = xy.Addcurve("Gain", LeftScale);
    const int phase = xy.Addcurve("Phase", RightScale);
    for (int k = 0; k < 5; ++k) {
        xy.Addpoint(gain, k, 10 + k * 0.5);
        xy.Addpoint(phase, k, -20.0 * k);
    }
    xy.SetTitle("Amplifier");
    page->CheckAxis();
    return page;
}

std::vector<std::pair<double, double>> Points(const TXYchart &xy, int curve)
{
    std::vector<std::pair<double, double>> r;
    const Tcurve *c = xy.Getcurve(curve);
    for (int i = 0; c && i < c->Points.count(); ++i)
        r.emplace_back(c->Points.get(i).x, c->Points.get(i).y);
    return r;
}

} // namespace

TEST(ChartPageProject, PagesSaveLoadAndSaveAgainToTheSameText)
{
    QTemporaryDir dir;
    TMainForm form;
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *smith = Active();
    smith->GraphTabs->SetTabIndex(3);
    MakeXYPage("Response");
    const QString fn = dir.filePath("two.cfg");
    form.ProjectFile().SaveConfig(fn);
    const QStringList first = TFileParser(fn);
    ASSERT_TRUE(first.contains("Chart=\"amp\",0"));
    ASSERT_TRUE(first.contains("Chart=\"Response\",1"));
    ASSERT_TRUE(first.contains("  Filename=\"" + Example("amp.s2p") + "\""));

    form.ProjectFile().ClearProject();
    EXPECT_EQ(form.Pages()->count(), 0);
    EXPECT_EQ(ChartsNode->childCount(), 0);
    form.ProjectFile().LoadConfig(fn);
    ASSERT_EQ(form.Project().Charts().size(), 2);
    auto *amp = qobject_cast<TChartFrame *>(form.Project().FindChart("amp"));
    auto *response = qobject_cast<TChartFrame *>(form.Project().FindChart("Response"));
    ASSERT_NE(amp, nullptr);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(amp->Curvecount(), 5);
    EXPECT_EQ(amp->view(), 3);
    EXPECT_EQ(amp->Filename, Example("amp.s2p"));
    EXPECT_TRUE(amp->LoadedFromDisk);
    EXPECT_FALSE(amp->DataChanged);
    EXPECT_EQ(response->XY()->Title(), "Amplifier");
    ASSERT_EQ(Points(*response->XY(), 1).size(), 5u);
    EXPECT_EQ(Points(*response->XY(), 1)[4], std::make_pair(4.0, -80.0));
    EXPECT_EQ(response->XY()->Getcurve(1)->YScale, RightScale);
    EXPECT_TRUE(response->XY()->ShowOptions().contains(SOraxis));
    EXPECT_EQ(form.Pages()->count(), 2);

    const QString again = dir.filePath("again.cfg");
    form.ProjectFile().SaveConfig(again);
    const QStringList second = Dateless(TFileParser(again));
    const QStringList expected = Dateless(first);
    ASSERT_EQ(second.size(), expected.size());
    for (qsizetype i = 0; i < second.size(); ++i)
        EXPECT_EQ(second[i].toStdString(), expected[i].toStdString()) << "line " << i;
}

TEST(ChartPageProject, PageShownAsFormKeepsItsWindow)
{
    QTemporaryDir dir;
    TMainForm form;
    form.resize(1200, 900);
    MakeXYPage("Windowed");
    form.SetViewAsForms(true);
    QMdiSubWindow *child = form.MdiArea()->subWindowList().value(0);
    ASSERT_NE(child, nullptr);
    child->setGeometry(10, 20, 400, 300);
    const QString fn = dir.filePath("forms.cfg");
    form.ProjectFile().SaveConfig(fn);
    const QStringList lines = TFileParser(fn);
    EXPECT_TRUE(lines.contains("  Size=400,300"));
    EXPECT_TRUE(lines.contains("  Pos=10,20"));
    EXPECT_TRUE(lines.contains("  WindowState=0"));

    // Loaded while viewing as forms: the page's window takes the stored place.
    form.ProjectFile().ClearProject();
    form.ProjectFile().LoadConfig(fn);
    ASSERT_EQ(form.MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(form.MdiArea()->subWindowList().front()->geometry(), QRect(10, 20, 400, 300));

    // A block saved from a tab closes the window again: the page goes back to its tab.
    form.SetViewAsForms(false);
    form.ProjectFile().SaveConfig(fn);
    EXPECT_TRUE(TFileParser(fn).contains("  WindowState=-1"));
    form.ProjectFile().ClearProject();
    form.SetViewAsForms(true);
    form.ProjectFile().LoadConfig(fn);
    EXPECT_EQ(form.Project().Charts().size(), 1);
    for (QMdiSubWindow *w : form.MdiArea()->subWindowList())
        EXPECT_FALSE(w->isVisible());

    // A rename reaches the page's window and its tab alike.
    form.ProjectFile().ClearProject();
    TChartFrame *page = MakeXYPage("Shown");
    page->SetCaption("Renamed");
    EXPECT_EQ(form.Pages()->tabText(0), "Renamed");
    EXPECT_EQ(form.MdiArea()->subWindowList().back()->windowTitle(), "Renamed");
    form.SetViewAsForms(false);
}

TEST(ChartPageProject, OpeningAProjectFileAsksAndABrokenOneKeepsTheProject)
{
    QTemporaryDir dir;
    TMainForm form;
    form.FileHistory.clear();
    MakeXYPage("Saved");
    const QString saved = dir.filePath("saved.cfg");
    form.ProjectFile().SaveConfig(saved);
    form.Project().DeleteAllCharts();
    OpenDataFile(Example("amp.s2p"));
    form.FileHistory.clear();

    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // Cancel: the project stays.
    prompt.answers = {pbCancel};
    OpenDataFile(saved);
    EXPECT_EQ(prompt.asked.size(), 1);
    EXPECT_NE(form.Project().FindChart("amp"), nullptr);
    EXPECT_EQ(form.Project().FindChart("Saved"), nullptr);

    // No (not saved first): the file replaces the project and stays off the recent list.
    prompt.answers = {pbNo};
    OpenDataFile(saved);
    EXPECT_EQ(form.Project().FindChart("amp"), nullptr);
    ASSERT_NE(form.Project().FindChart("Saved"), nullptr);
    EXPECT_EQ(form.Pages()->count(), 1);
    EXPECT_TRUE(form.FileHistory.isEmpty());

    // A file that breaks half-way: the message, and the project as it was.
    QFile::copy(saved, dir.filePath("broken.cfg"));
    {
        QFile f(dir.filePath("broken.cfg"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray text = f.readAll();
        text.replace("Size=0,0", "Sise=0,0");
        f.resize(0);
        f.seek(0);
        f.write(text);
    }
    prompt.answers = {pbNo};
    EXPECT_THROW(OpenDataFile(dir.filePath("broken.cfg")), ETrellinError);
    auto *back = qobject_cast<TChartFrame *>(form.Project().FindChart("Saved"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Curvecount(), 2);
    EXPECT_EQ(form.Project().Charts().size(), 1);

    // An empty project is replaced without a question.
    form.ProjectFile().ClearProject();
    prompt.asked.clear();
    OpenDataFile(saved);
    EXPECT_TRUE(prompt.asked.isEmpty());
    EXPECT_NE(form.Project().FindChart("Saved"), nullptr);
}

TEST(ChartPageProject, XYPageSavesAsChartFileAndReopens)
{
    QTemporaryDir dir;
    TMainForm form;
    form.FileHistory.clear();
    TChartFrame *page = MakeXYPage("Response");
    page->DataChanged = true;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // A name without extension takes ".pmy".
    prompt.fileNames = {dir.filePath("resp")};
    Saveas1Click();
    const QString fn = dir.filePath("resp.pmy");
    ASSERT_TRUE(QFile::exists(fn));
    EXPECT_EQ(page->Filename, fn);
    EXPECT_EQ(page->Caption, "resp");
    EXPECT_TRUE(page->LoadedFromDisk);
    EXPECT_FALSE(page->DataChanged);
    EXPECT_EQ(form.FileHistory.front(), fn);
    EXPECT_FALSE(form.Action("File/Save")->isEnabled());

    // Save writes the same file again.
    page->XY()->Addpoint(0, 5, 12.5);
    QFile::remove(fn);
    SaveButtonClick();
    ASSERT_TRUE(QFile::exists(fn));

    OpenDataFile(fn);
    TChartFrame *back = Active();
    ASSERT_NE(back, page);
    EXPECT_EQ(back->GraphType(), gtXY);
    EXPECT_EQ(Points(*back->XY(), 0), Points(*page->XY(), 0));
    EXPECT_EQ(Points(*back->XY(), 1), Points(*page->XY(), 1));
    EXPECT_TRUE(back->XY()->ShowOptions().contains(SOraxis));
}

TEST(ChartPageProject, SmithPageSavesAsChartFileAndReopens)
{
    QTemporaryDir dir;
    TMainForm form;
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *page = Active();
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    prompt.fileNames = {dir.filePath("amp.wqd")};
    Saveas1Click();
    const QString fn = dir.filePath("amp.wqd");
    ASSERT_TRUE(QFile::exists(fn));
    EXPECT_EQ(page->Filename, fn);
    EXPECT_EQ(form.FileHistory.front(), fn);

    OpenDataFile(fn);
    TChartFrame *back = Active();
    ASSERT_EQ(back->Curvecount(), page->Curvecount());
    for (int k = 0; k < page->Curvecount(); ++k) {
        const TVectCurve *a = page->Smith()->GetCurve(k);
        const TVectCurve *b = back->Smith()->GetCurve(k);
        EXPECT_EQ(a->Legend, b->Legend);
        ASSERT_EQ(a->points.size(), b->points.size());
        for (std::size_t p = 0; p < a->points.size(); ++p) {
            // Fifteen significant digits in the file.
            EXPECT_NEAR(a->points[p].Frequency, b->points[p].Frequency, 1e-12);
            EXPECT_NEAR(a->points[p].Data.r, b->points[p].Data.r, 1e-14);
            EXPECT_NEAR(a->points[p].Data.i, b->points[p].Data.i, 1e-14);
        }
    }
}

// A project names the files its chart pages save to: Save offers that file
// in the save dialog and writes nothing until the user confirms it there;
// the page's hint names the file meanwhile. Both page kinds.
TEST(ChartPageProject, SaveAsksBeforeWritingAFileTheProjectNamed)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("amp.s2p"));
    MakeXYPage("Response");
    const QString fn = dir.filePath("hostile.cfg");
    form.ProjectFile().SaveConfig(fn);
    const struct {
        const char *page;
        QString target;
    } cases[] = {{"amp", dir.filePath("start.s2p")}, {"Response", dir.filePath("start.pmy")}};
    const auto contents = [](const QString &name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    {
        QFile f(fn);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        const QByteArray amp = "  Filename=\"" + Example("amp.s2p").toUtf8() + "\"";
        ASSERT_TRUE(text.contains(amp));
        text.replace(amp, "  Filename=\"" + cases[0].target.toUtf8() + "\"");
        // After the XY page's window lines.
        const qsizetype xy = text.indexOf("Chart=\"Response\",1\r\n");
        ASSERT_GE(xy, 0);
        const qsizetype state = text.indexOf("  WindowState=", xy);
        ASSERT_GT(state, xy);
        text.insert(text.indexOf("\r\n", state) + 2, "  Filename=\"" + cases[1].target.toUtf8() + "\"\r\n");
        f.close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    for (const auto &c : cases) {
        QFile f(c.target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious\n");
    }
    form.ProjectFile().ClearProject();
    form.ProjectFile().LoadConfig(fn);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        auto *page = qobject_cast<TChartFrame *>(form.Project().FindChart(c.page));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Filename, c.target);
        EXPECT_EQ(page->toolTip(), SavedFileText(c.target, false));
        page->SetActive();
        prompt.asked.clear();
        prompt.suggested.clear();
        SaveButtonClick(); // the user cancels the dialog
        EXPECT_EQ(prompt.asked, QStringList{"Save As"});
        EXPECT_EQ(prompt.suggested, QStringList{c.target});
        EXPECT_EQ(contents(c.target), QByteArray("precious\n"));
    }
}

TEST(ChartPageProject, MergingPicksTheReaderByKindAndRefusesOthers)
{
    QTemporaryDir dir;
    TMainForm form;
    TChartFrame *xy = MakeXYPage("Response");
    const QString pmy = dir.filePath("more.pmy");
    SaveChartFile(pmy, "Trellin", *xy->XY());
    xy->DataChanged = false;

    try {
        MergeFileIntoChart(Example("amp.s2p"), *xy);
        ADD_FAILURE() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Incompatible file merge");
    }
    EXPECT_EQ(xy->Curvecount(), 2);
    EXPECT_FALSE(xy->DataChanged);

    MergeFileIntoChart(pmy, *xy);
    ASSERT_EQ(xy->Curvecount(), 4);
    EXPECT_EQ(xy->XY()->Getcurve(2)->Legend, "Gain_more");
    EXPECT_TRUE(xy->DataChanged);

    OpenDataFile(Example("amp.s2p"));
    TChartFrame *smith = Active();
    const QString wqd = dir.filePath("amp.wqd");
    smith->SaveToFile(wqd);
    EXPECT_THROW(MergeFileIntoChart(pmy, *smith), ETrellinError);
    MergeFileIntoChart(wqd, *smith);
    EXPECT_EQ(smith->Curvecount(), 10);
    // The chart file's reader puts the affix in front of the name.
    EXPECT_GE(smith->Findcurve("_ampS[2,1]"), 0);
}

TEST(ChartPageProject, ClosingAndRenamingGoThroughTheProjectTree)
{
    QTemporaryDir dir;
    TMainForm form;
    MakeXYPage("One");
    TChartFrame *two = MakeXYPage("Two");
    // Closing the active page removes its project item with it.
    two->DataChanged = false;
    two->XY()->DataChanged = false;
    form.ClosePageMenuClick();
    EXPECT_EQ(form.Project().FindChart("Two"), nullptr);
    EXPECT_EQ(form.Pages()->count(), 1);
    form.ProjectFile().SaveConfig(dir.filePath("after.cfg"));
    EXPECT_FALSE(TFileParser(dir.filePath("after.cfg")).contains("Chart=\"Two\",1"));

    // A changed page asks first; Cancel keeps it.
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    auto *one = qobject_cast<TChartFrame *>(form.Project().FindChart("One"));
    ASSERT_NE(one, nullptr);
    one->DataChanged = true;
    prompt.answers = {pbCancel};
    form.ClosePageMenuClick();
    EXPECT_NE(form.Project().FindChart("One"), nullptr);
    EXPECT_EQ(prompt.asked.size(), 1);
    // Yes, then no file name for the Save As: the page stays too.
    prompt.answers = {pbYes};
    form.ClosePageMenuClick();
    EXPECT_NE(form.Project().FindChart("One"), nullptr);
    EXPECT_EQ(form.Pages()->count(), 1);

    // A rename names the page exactly, points included.
    form.Project().InputQuery = [](const QString &, const QString &, QString &value) {
        value = "Gain.v2";
        return true;
    };
    form.Project().RenameChart("One");
    EXPECT_EQ(one->Caption, "Gain.v2");
    EXPECT_EQ(form.Pages()->tabText(0), "Gain.v2");
    EXPECT_EQ(form.Project().FindChart("Gain.v2"), one);
}

TEST(ChartPageProject, CsvFilesOpenMergeAndSaveOnBothPageKinds)
{
    // Tables in the charts' own units.
    const TFilingOptions saved = FilingOptions();
    FilingOptions().CSVFileUnits = FilingOptions().CSVChartUnits;
    QTemporaryDir dir;
    TMainForm form;
    form.FileHistory.clear();
    TChartFrame *xy = MakeXYPage("Response");
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // Save As ".csv": the table is written and the page now belongs to it.
    prompt.fileNames = {dir.filePath("resp.csv")};
    Saveas1Click();
    ASSERT_TRUE(QFile::exists(dir.filePath("resp.csv")));
    EXPECT_EQ(xy->Filename, dir.filePath("resp.csv"));

    // Read back into a new XY page: the same two curves.
    TChartFrame *back = AddChart("Back", gtXY);
    back->OpenFile(dir.filePath("resp.csv"));
    ASSERT_EQ(back->Curvecount(), 2);
    EXPECT_EQ(back->XY()->Getcurve(1)->Legend, "Phase");
    EXPECT_EQ(Points(*back->XY(), 1), Points(*xy->XY(), 1));
    // Merged into the first page: its curves stay and two more join.
    MergeFileIntoChart(dir.filePath("resp.csv"), *xy);
    EXPECT_EQ(xy->Curvecount(), 4);
    EXPECT_TRUE(xy->DataChanged);

    // A Smith page exports a table but keeps its own file.
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *smith = Active();
    TSmithChart &chart = *smith->Smith();
    chart.DeleteCurve(chart.CurveCount() - 1); // "Gopt" has frequencies of its own
    prompt.fileNames = {dir.filePath("amp.csv")};
    Saveas1Click();
    ASSERT_TRUE(QFile::exists(dir.filePath("amp.csv")));
    EXPECT_EQ(smith->Filename, Example("amp.s2p"));
    // The names hold commas and come back whole.
    MergeFileIntoChart(dir.filePath("amp.csv"), *smith);
    ASSERT_EQ(smith->Curvecount(), 8);
    EXPECT_EQ(smith->Model().CurveAt(5)->Legend, "S[2,1](mag)");
    FilingOptions() = saved;
}

TEST(ChartPageProject, PagesComeBackWithTheDefaultProjectAfterARestart)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    {
        TMainForm form;
        form.FormActivate();
        form.ProjectFile().ClearProject();
        OpenDataFile(Example("amp.s2p"));
        MakeXYPage("Response");
        EXPECT_TRUE(form.close());
    }
    TMainForm form;
    form.FormActivate();
    EXPECT_EQ(form.Project().Charts().size(), 2);
    auto *amp = qobject_cast<TChartFrame *>(form.Project().FindChart("amp"));
    ASSERT_NE(amp, nullptr);
    EXPECT_EQ(amp->Curvecount(), 5);
    EXPECT_EQ(form.Pages()->count(), 2);
    // The next start begins empty again.
    form.ProjectFile().ClearProject();
    form.close();
}
