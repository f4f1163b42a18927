// Page tabs dragged to another place: the pages take the new order, and the
// project (its tree, and so the saved file) keeps it.
#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"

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
