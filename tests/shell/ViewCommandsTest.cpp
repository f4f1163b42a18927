// The Curves menu's curves by kind, the logarithmic X axis and the
// stability circle snapshot button.
#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "shell/MainForm.h"
#include "platform/UserPrompt.h"
#include "shell/ViewCommands.h"
#include "ui/PageFrame.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>

#include <gtest/gtest.h>

TEST(ViewCommands, CurvePortsByName)
{
    struct Row {
        const char *name;
        std::optional<std::pair<int, int>> ports;
    };
    // The pair keeps the order of the name, so "S21" gives 2, 1 and "s12" gives 1, 2, in either
    // case of the letter. Brackets allow numbers of several digits and a space after the comma.
    // Letters for ports, a single digit or a missing closing bracket give no ports.
    const Row rows[] = {
        {"S21", std::pair{2, 1}}, {"s12", std::pair{1, 2}},  {"S[10,2]", std::pair{10, 2}},
        {"S[1, 3]", std::pair{1, 3}}, {"Sxy", std::nullopt}, {"S1", std::nullopt},
        {"Gain", std::nullopt},   {"S[2,x]", std::nullopt},  {"S[2", std::nullopt},
    };
    for (const Row &r : rows)
        EXPECT_EQ(CurvePorts(QString::fromLatin1(r.name)), r.ports) << r.name;
}

TEST(ViewCommands, CurvesByKindSwitchOnlySParameters)
{
    TMainForm form;
    TChartFrame *page = AddChart(QStringLiteral("Amp"), gtXY);
    page->SetActive();
    // The position in this list is the curve's index, which makes Sxy curve 5 below.
    const QStringList names = {"S11", "S21", "S12", "S22", "S[10,2]", "Sxy"};
    for (const QString &n : names) {
        const int c = page->AddCurve(n, QString());
        page->AddPoint(c, 1, 0, 0);
    }
    TChartModel &chart = page->Model();
    chart.EnableCurve(5, false); // Sxy is never changed
    // Collects the legends of the curves now switched on, in curve order.
    const auto enabled = [&] {
        QStringList on;
        for (int k = 0; k < chart.CurveCount(); ++k)
            if (chart.CurveEnabled(k))
                on << chart.CurveAt(k)->Legend;
        return on;
    };
    // The port numbers decide the kind: first above second is a transmission (2,1 and 10,2), first
    // below second an isolation (1,2), equal a reflection (1,1 and 2,2). Each command also
    // switches off the S-parameters of other kinds, so the choices do not add up.
    form.Action(QStringLiteral("Curves/Transmissions"))->trigger();
    EXPECT_EQ(enabled(), (QStringList{"S21", "S[10,2]"}));
    form.Action(QStringLiteral("Curves/Isolations"))->trigger();
    EXPECT_EQ(enabled(), QStringList{"S12"});
    form.Action(QStringLiteral("Curves/Reflections"))->trigger();
    EXPECT_EQ(enabled(), (QStringList{"S11", "S22"}));
}

TEST(ViewCommands, LogScalesSwitchesTheXAxisOfAnXYPageOnly)
{
    TMainForm form;
    TChartFrame *xy = AddChart(QStringLiteral("Gain"), gtXY);
    xy->SetActive();
    QAction *log = form.Action(QStringLiteral("ChartToolBar/Log Scales"));
    ASSERT_TRUE(log->isEnabled());
    // The action is a toggle: the first trigger sets the logarithmic axis and the second takes it
    // back.
    log->trigger();
    EXPECT_TRUE(xy->XY()->XLogScale());
    EXPECT_TRUE(log->isChecked());
    log->trigger();
    EXPECT_FALSE(xy->XY()->XLogScale());
    TChartFrame *smith = AddChart(QStringLiteral("Match"), gtSmith);
    smith->SetActive();
    // The same action follows the active page and is greyed as soon as a Smith chart is in front.
    EXPECT_FALSE(log->isEnabled());
}

TEST(ViewCommands, TheSnapshotButtonMarksTheStabilityPointWhileTheCirclesAreOn)
{
    TMainForm form;
    // Catches whatever the program would tell the user; the last check requires that nothing was
    // shown.
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.OpenFile(QString(TRELLIN_EXAMPLES) + QStringLiteral("/amp.s2p"));
    // Opening the file leaves its new page as the active frame, which is how the test gets hold of
    // it.
    auto *page = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
    ASSERT_TRUE(page && page->Smith());
    QAction *snapshot = form.Action(QStringLiteral("ToolsToolBar/Stab circle snapshot"));
    EXPECT_FALSE(snapshot->isEnabled());
    form.Action(QStringLiteral("Tools/Stab Circles"))->trigger();
    ASSERT_TRUE(page->StabCircles());
    EXPECT_TRUE(snapshot->isEnabled());
    EXPECT_TRUE(form.Action(QStringLiteral("ToolsToolBar/Stability Circles"))->isChecked());
    page->ScrollBar1->setValue(3);
    // Markers are counted before and after, so the check holds whatever number the page starts
    // with.
    const int before = page->Smith()->MarkerCount();
    snapshot->trigger();
    EXPECT_EQ(page->Smith()->MarkerCount(), before + 1);
    form.Action(QStringLiteral("ToolsToolBar/Stability Circles"))->trigger();
    EXPECT_FALSE(page->StabCircles());
    EXPECT_FALSE(snapshot->isEnabled());
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(" ").toStdString();
}

TEST(ViewCommands, CreateNewFileOffersTheNewItems)
{
    TMainForm form;
    QAction *create = form.Action(QStringLiteral("SystemToolBar/Create new file"));
    ASSERT_TRUE(create->isEnabled());
    create->trigger();
    // The button opens the very menu that belongs to the New action, so its visibility is read
    // there; it is closed again before the form goes.
    QMenu *items = form.Action(QStringLiteral("New"))->menu();
    EXPECT_TRUE(items->isVisible());
    items->close();
}
