// The chart tool bar and the Edit menu follow the page in front: with no
// page open nothing that would do nothing is offered, the toggles show what
// the page shows, and the project tree points at the page shown.
#include <gtest/gtest.h>

#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"
#include "shell/OpenFiles.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace {

QString Example(const char *name) { return QString(TRELLIN_EXAMPLES) + "/" + name; }

TChartFrame *Active() { return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data()); }

// The ten buttons a user found enabled and idle with no page open.
const char *const ChartButtons[] = {"Coloured traces",  "Trace markers on/off", "Auto rescale Left axis",
                                    "Auto rescale right axis", "Auto Rescale X axis", "Log Y scales",
                                    "Clear all markers", "Edit comments", "3D view", "3D surface"};

QAction *Button(TMainForm &form, const char *hint)
{
    QAction *a = form.Action(QStringLiteral("ChartToolBar/") + QString::fromLatin1(hint));
    EXPECT_NE(a, nullptr) << hint;
    return a;
}

QString TreeCurrent(TMainForm &form)
{
    const QTreeWidgetItem *item = form.Project().Tree()->currentItem();
    return item ? item->text(0) : QString();
}

} // namespace

TEST(NoDeadButtons, CloseAllLeavesNoChartButtonOrSelectAllEnabled)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("amp.s2p"));
    ASSERT_NE(Active(), nullptr);
    for (const char *hint : ChartButtons) {
        // Log Y scales acts on XY pages only and says so.
        if (QLatin1String(hint) == QLatin1String("Log Y scales")) {
            EXPECT_FALSE(Button(form, hint)->isEnabled());
            EXPECT_TRUE(Button(form, hint)->toolTip().contains("XY chart page"));
        } else if (QLatin1String(hint) == QLatin1String("Auto rescale right axis")) {
            // A Smith page shows no right axis until asked to.
            EXPECT_FALSE(Button(form, hint)->isEnabled());
            EXPECT_TRUE(Button(form, hint)->toolTip().contains("right axis shown"));
        } else {
            EXPECT_TRUE(Button(form, hint)->isEnabled()) << hint;
        }
    }
    form.Edit1Click();
    EXPECT_TRUE(form.Action("Edit/Select All")->isEnabled());
    // The 3-D view switched on for this page.
    Button(form, "3D view")->trigger();
    ASSERT_TRUE(Active()->Smith()->Show3D());

    prompt.answers = {pbYes};
    form.Action("File/Close all")->trigger();
    ASSERT_EQ(form.Pages()->count(), 0);
    for (const char *hint : ChartButtons) {
        QAction *a = Button(form, hint);
        EXPECT_FALSE(a->isEnabled()) << hint;
        EXPECT_FALSE(a->isChecked()) << hint;
        EXPECT_TRUE(a->toolTip().contains("needs a chart page")) << hint;
        // Pressed all the same (a shortcut, a script), it changes nothing and raises nothing.
        a->trigger();
        EXPECT_FALSE(a->isChecked()) << hint;
    }
    emit form.findChild<QMenu *>("Edit")->aboutToShow();
    EXPECT_FALSE(form.Action("Edit/Select All")->isEnabled());
    // Nothing to print either.
    for (const char *name : {"File/Print", "SystemToolBar/Print Chart", "File/Page Setup"})
        EXPECT_FALSE(form.Action(name)->isEnabled()) << name;
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("|").toStdString();
}

TEST(NoDeadButtons, The3DButtonAndTheTreeFollowThePageTab)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *amp = Active();
    ASSERT_NE(amp, nullptr);
    Button(form, "3D view")->trigger();
    ASSERT_TRUE(amp->Smith()->Show3D());
    EXPECT_TRUE(Button(form, "3D view")->isChecked());
    EXPECT_EQ(TreeCurrent(form), "amp");

    // A page shown in 2-D: the button stands up, Log Y scales is offered.
    TChartFrame *flat = AddChart("flat", gtXY);
    ASSERT_EQ(Active(), flat);
    EXPECT_FALSE(Button(form, "3D view")->isChecked());
    EXPECT_TRUE(Button(form, "Log Y scales")->isEnabled());
    EXPECT_EQ(TreeCurrent(form), "flat");

    // Back on the first page by its tab.
    form.Pages()->setCurrentIndex(0);
    ASSERT_EQ(Active(), amp);
    EXPECT_TRUE(Button(form, "3D view")->isChecked());
    EXPECT_FALSE(Button(form, "Log Y scales")->isEnabled());
    EXPECT_EQ(TreeCurrent(form), "amp");
    form.Pages()->setCurrentIndex(1);
    EXPECT_EQ(TreeCurrent(form), "flat");
    EXPECT_FALSE(Button(form, "3D view")->isChecked());
}
