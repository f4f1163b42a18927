// A chart kind is its control and one row of the page kinds table: a kind
// the program does not ship, made here of a small control and its row, is
// offered by File > New and the Charts root's menu, made by the shell's page
// table, shown and stored by the project tree, and comes back from a saved
// project, with no line of the program written for it.
#include <gtest/gtest.h>

#include "chartfiles/XYchartFile.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/ChartLook.h"
#include "chartpages/ChartMenus.h"
#include "chartpages/ChartPageBlock.h"
#include "chartpages/ChartPageKind.h"
#include "chartpages/PlotData.h"
#include "chartpages/SpreadsheetExport.h"
#include "charts/XYchart.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/TreeEvents.h"
#include "ui/DraggedItem.h"
#include "ui/ShellServices.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace {

// The control of the third kind: a chart of its own class.
class TStripChart : public TXYchart {
    Q_OBJECT
public:
    using TXYchart::TXYchart;
};

constexpr int StripCode = 7;
constexpr int StripTreeImage = 60;

class TStripPageKind : public TChartPageKind {
public:
    TStripPageKind()
        : TChartPageKind({TgraphType(StripCode), TpageType(ptlayout + 1), QStringLiteral("Strip Chart"),
                          QStringLiteral("St"), StripTreeImage, {}, false, false, QString(), QString()})
    {
    }
    TChartControl *MakeControl(TChartFrame &page) const override { return new TStripChart(&page); }
    void InstallReadouts(TChartFrame &) const override {}
    void OpenFile(TChartFrame &, const QString &fn, TFileKind) const override
    {
        throw ETrellinError(("No file opens on a strip chart: " + fn).toStdString());
    }
    QString SaveCsv(TChartFrame &, const QString &) const override { return {}; }
    QString SaveChartFile(TChartFrame &, const QString &) const override { return {}; }
    // The strip chart has no file of its own to save to.
    bool Save(TChartFrame &) const override { return false; }
    bool SaveAs(TChartFrame &, const QString &) const override { return false; }
    QString MergeFilter() const override { return {}; }
    void MergeFile(TChartFrame &, const QString &, TFileKind) const override
    {
        throw ETrellinError("Incompatible file merge");
    }
    void PlotDataSet(TChartFrame &page, const TDraggedItem &item) const override
    {
        if (item.TouchstoneData)
            PlotTouchstoneFile(*item.TouchstoneData, *page.XY());
    }
    std::vector<TSheetCell> SpreadsheetCells(const TChartFrame &page, const TFilingOptions &options) const override
    {
        return ::SpreadsheetCells(*page.XY(), options);
    }
    void BuildCurveMenu(TChartMenus &menus) const override { menus.BuildXYCurveMenu(); }
    void ToggleColouredTraces(TChartFrame &page) const override { Toggle(*page.XY(), SOcoltraces); }
    void ToggleTraceMarkers(TChartFrame &page) const override { Toggle(*page.XY(), SOMarkers); }
    bool TakesXMarker(const TChartFrame &) const override { return true; }
    TChartLook ReadLook(const TChartFrame &page) const override { return ReadChartLook(*page.XY()); }
    void ApplyLook(TChartFrame &page, const TChartLook &look) const override { ApplyChartLook(*page.XY(), look); }

private:
    static void Toggle(TXYchart &chart, TSoptions option)
    {
        TShowoptions o = chart.ShowOptions();
        o.set(option, !o.contains(option));
        chart.SetShowOptions(o);
    }
    void WriteBlock(const TChartFrame &page, QStringList &F) const override
    {
        WriteChartBlockHeader(F, page.Caption, Row.Code, page.WindowPlace(), page.Filename);
        WriteChartBody(F, *page.XY(), false);
    }
    void ReadBlock(TChartFrame &page, TFileParser &F) const override
    {
        TPageWindow window;
        ReadChartBlockHeader(F, window, page.Filename, page.LoadedFromDisk);
        ReadChartBody(F, *page.XY(), QString());
        F.Want("EndChart");
        page.SetWindowPlace(window);
    }
    void FileLoaded(TChartFrame &, const QString &) const override {}
};

TChartFrame *Active() { return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data()); }

int TreeImage(TMainForm &form, const QString &name)
{
    const QTreeWidgetItem *node = form.Project().FindItem(form.Project().Roots().Charts, name);
    return node ? node->data(0, TProjectTree::ImageRole).toInt() : -1;
}

} // namespace

TEST(ChartKindTable, AKindMadeOfAControlAndOneRowIsOfferedMadeShownAndStored)
{
    const TStripPageKind strip;
    const TChartPageKindScope row(strip);
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope prompts(&prompt);

    // File > New offers it after the kinds the program ships, and makes it.
    QAction *made = form.Action(QStringLiteral("New/Strip Chart"));
    ASSERT_NE(made, nullptr);
    made->trigger();
    TChartFrame *page = Active();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(dynamic_cast<TStripChart *>(&page->Control()), nullptr);
    EXPECT_EQ(&page->Kind(), &strip);
    EXPECT_EQ(int(page->GraphType()), StripCode);
    EXPECT_TRUE(page->IsChart());
    EXPECT_EQ(TreeImage(form, page->Caption), StripTreeImage);
    EXPECT_EQ(ShellServices().FindChart(page->Caption), page);

    // The Charts root's menu offers it after the shipped kinds, and makes it.
    std::unique_ptr<QMenu> menu(TreeMenu(form, form.Project().Roots().Charts));
    QStringList entries;
    for (QAction *a : menu->actions())
        if (!a->isSeparator() && a->isVisible())
            entries << a->text();
    EXPECT_EQ(entries, (QStringList{"New Grid Chart", "New Vector Chart", "New Strip Chart", "Close all"}));
    const QString curve = QStringLiteral("Trace");
    page->AddCurve(curve, QString());
    page->AddPoint(0, 1, 2, 0);
    page->AddPoint(0, 2, 3, 0);
    const QString name = page->Caption;

    // Saved and read back, the project makes a page of the kind again.
    const QString fn = dir.filePath(QStringLiteral("strip.cfg"));
    form.ProjectFile().SaveConfig(fn);
    form.ProjectFile().ClearProject();
    ASSERT_TRUE(form.Project().Charts().isEmpty());
    form.ProjectFile().LoadConfig(fn);
    auto *back = qobject_cast<TChartFrame *>(form.Project().FindChart(name));
    ASSERT_NE(back, nullptr);
    EXPECT_NE(dynamic_cast<TStripChart *>(&back->Control()), nullptr);
    EXPECT_EQ(int(back->GraphType()), StripCode);
    EXPECT_EQ(TreeImage(form, name), StripTreeImage);
    ASSERT_EQ(back->Curvecount(), 1);
    EXPECT_EQ(back->Findcurve(curve), 0);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("|").toStdString();
}

#include "ChartKindTableTest.moc"
