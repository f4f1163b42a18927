// Page tabs dragged to another place: the pages take the new order, and the
// project (its tree, and so the saved file) keeps it.
#include "common/QtPrint.h"
#include "automation/ScriptFrame.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "platform/UserPrompt.h"
#include "schematic/SchemFrame.h"
#include "shell/MainForm.h"
#include "shell/OpenFiles.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/ScriptPages.h"
#include "ui/PageFrame.h"

#include <QAction>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

QStringList TabTexts(const TMainForm &form)
{
    QStringList names;
    for (int i = 0; i < form.Pages()->count(); ++i)
        names << form.Pages()->tabText(i);
    return names;
}

// The captions of the tabs shown, in order.
QStringList ShownTabs(const TMainForm &form)
{
    QStringList names;
    for (int i = 0; i < form.Pages()->count(); ++i)
        if (form.Pages()->isTabVisible(i))
            names << form.Pages()->tabText(i);
    return names;
}

// The page on the tab of that caption, shown or not.
TPageFrame *PageOnTab(const TMainForm &form, const QString &caption)
{
    for (int i = 0; i < form.Pages()->count(); ++i)
        if (form.Pages()->tabText(i) == caption)
            return form.Pages()->widget(i)->property("frame").value<TPageFrame *>();
    return nullptr;
}

QStringList ChartNodes(const TMainForm &form)
{
    QStringList names;
    const QTreeWidgetItem *root = form.Project().Roots().Charts;
    for (int i = 0; i < root->childCount(); ++i)
        names << root->child(i)->text(0);
    return names;
}

} // namespace

TEST(PageTabOrder, DraggingTheThirdTabOntoTheFirstMakesItTheFirstPageAndIsSaved)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("order.cfg"));
    {
        TMainForm form;
        for (const char *name : {"Alpha", "Beta", "Gamma"})
            AddChart(QString::fromLatin1(name), gtXY);
        ASSERT_EQ(TabTexts(form), (QStringList{"Alpha", "Beta", "Gamma"}));
        form.Project().MarkSaved();
        // The user's drag, as the tab bar carries it out.
        QTabBar *bar = form.Pages()->tabBar();
        ASSERT_TRUE(bar->isMovable());
        bar->moveTab(2, 0);
        EXPECT_EQ(TabTexts(form), (QStringList{"Gamma", "Alpha", "Beta"}));
        EXPECT_EQ(ChartNodes(form), (QStringList{"Gamma", "Alpha", "Beta"}));
        EXPECT_TRUE(form.Project().Changed());
        ASSERT_TRUE(form.ProjectFile().SaveConfig(fn));
    }
    TMainForm form;
    form.ProjectFile().LoadConfig(fn);
    EXPECT_EQ(ChartNodes(form), (QStringList{"Gamma", "Alpha", "Beta"}));
    EXPECT_EQ(TabTexts(form), (QStringList{"Gamma", "Alpha", "Beta"}));
}

TEST(PageTabOrder, NodesOfOtherKindsKeepTheirPlaces)
{
    TMainForm form;
    for (const char *name : {"Alpha", "Beta"})
        AddChart(QString::fromLatin1(name), gtSmith);
    // A chart node whose page has no tab (closed) stays where it is.
    QTreeWidgetItem *root = form.Project().Roots().Charts;
    auto *loose = new QTreeWidgetItem(QStringList{QStringLiteral("Loose")});
    root->insertChild(0, loose);
    new QTreeWidgetItem(root->child(1), QStringList{QStringLiteral("S21")});
    root->child(1)->setExpanded(true);
    form.Pages()->tabBar()->moveTab(1, 0);
    EXPECT_EQ(ChartNodes(form), (QStringList{"Loose", "Beta", "Alpha"}));
    EXPECT_TRUE(root->child(2)->isExpanded()) << "Alpha keeps its unfolding";
}

// Save Project with a layout page in front, then File > Open of that
// project: a chart page came to the front, and the schematic's tab came
// first in the row. Each kind of page in front in turn, with tabs of every
// kind in an order the file's blocks do not follow, saved with Save Project
// and opened with File > Open in the real main window: the same page is in
// front, and the tabs stand in their order (a schematic or script not in
// front waits with its tab hidden, in its place).
TEST(PageTabOrder, EveryKindOfPageComesBackInFrontAndTheTabsKeepTheirOrder)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("pages.cfg"));
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.resize(1000, 700);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TProjectTree &project = form.Project();

    const auto layoutOf = [&form, &project] {
        // The schematic's Layout button, as the user opens it.
        form.ShowPage(project.FindSchematic(QStringLiteral("Filter")));
        form.Action(QStringLiteral("SchematicToolbar/Layout"))->trigger();
    };
    // The pages, shown on tabs in this order: Smith, schematic, XY, script, layout.
    OpenDataFile(QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"));
    auto *filter = qobject_cast<TSchemFrame *>(project.AddSchematic(QStringLiteral("Filter")));
    ASSERT_NE(filter, nullptr);
    filter->Addcomponent(QStringLiteral("CAP"), 1, 0, 0);
    AddChart(QStringLiteral("Grid"), gtXY);
    form.ShowPage(AddScriptPage(QStringLiteral("Macro"), 0));
    layoutOf();
    const QStringList order = {"amp", "Filter", "Grid", "Macro", "Filter Layout"};
    ASSERT_EQ(ShownTabs(form), order);

    for (const QString &front : order) {
        SCOPED_TRACE(front.toStdString());
        // Every page shown again, in its place, and the one to be in front.
        for (const QString &name : {QStringLiteral("Filter"), QStringLiteral("Macro")})
            if (TPageFrame *page = PageOnTab(form, name))
                form.ShowPage(page);
        if (!PageOnTab(form, QStringLiteral("Filter Layout")))
            layoutOf();
        ASSERT_EQ(ShownTabs(form), order);
        form.Pages()->setCurrentIndex(TabTexts(form).indexOf(front));
        ASSERT_EQ(form.Pages()->tabText(form.Pages()->currentIndex()), front);
        ASSERT_NE(PageOnTab(form, front), nullptr);
        const TpageType frontKind = PageOnTab(form, front)->Kind();

        prompt.fileNames = {fn};
        form.Action(QStringLiteral("File/Save Project"))->trigger();
        prompt.fileNames = {fn};
        prompt.answers = {pbNo}; // the project open now, saved just before, goes unsaved again
        form.Action(QStringLiteral("File/Open"))->trigger();

        ASSERT_NE(TPageFrame::ActiveFrame.data(), nullptr);
        EXPECT_EQ(TPageFrame::ActiveFrame->Kind(), frontKind);
        EXPECT_EQ(form.Pages()->tabText(form.Pages()->currentIndex()), front);
        // The pages that come back shown: the chart pages, the layout (opened
        // again with its schematic) and the one in front.
        QStringList expected;
        for (const QString &name : order)
            if (name == front || name == u"amp" || name == u"Grid" || name == u"Filter Layout")
                expected << name;
        EXPECT_EQ(ShownTabs(form), expected);
        // The others wait in their places: shown, they stand where they stood.
        QStringList places;
        for (const QString &name : TabTexts(form))
            if (order.contains(name))
                places << name;
        EXPECT_EQ(places, order);
        EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    }
    // Left empty for the later tests of this process.
    form.ProjectFile().ClearProject();
}
