// The main window's chart view commands: the 3-D buttons, the logarithmic Y
// axis and the status bar's readout digits.
#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"

#include <QAction>

#include <gtest/gtest.h>

// Each test builds its own main window, fires toolbar or status bar actions by their path, and
// reads the result back from the form's digit counts or the chart. The chart tests add a page and
// make it active before pressing anything, since the buttons act on the active page.
TEST(ChartViewCommands, MinusDigitsThreeTimesStopsAtZero)
{
    TMainForm form;
    form.FreqRes = 4;
    form.DbRES = 2;
    form.OtherRes = 3;
    // Three presses take FreqRes from 4 to 1 and OtherRes from 3 to 0, while DbRES goes 2, 1, 0
    // and then holds at 0.
    for (int k = 0; k < 3; ++k)
        form.Action(QStringLiteral("StatusBar/- digits"))->trigger();
    EXPECT_EQ(form.FreqRes, 1);
    EXPECT_EQ(form.DbRES, 0);
    EXPECT_EQ(form.OtherRes, 0);
    // DbRES reads 1 after this press only if the third minus press stopped at 0; a count run down
    // to -1 would read 0 here.
    form.Action(QStringLiteral("StatusBar/+ digits"))->trigger();
    EXPECT_EQ(form.FreqRes, 2);
    EXPECT_EQ(form.DbRES, 1);
    EXPECT_EQ(form.OtherRes, 1);
}

TEST(ChartViewCommands, LogYOverANegativeRangeIsRefusedAndTheButtonReleased)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TChartFrame *page = AddChart(QStringLiteral("Gain"), gtXY);
    page->SetActive();
    page->XY()->SetLYmin(-20);
    page->XY()->SetLYmax(0);
    QAction *logY = form.Action(QStringLiteral("ChartToolBar/Log Y scales"));
    ASSERT_TRUE(logY->isCheckable());
    // Triggering a checkable action flips its check mark first, so a refusal has to clear the mark
    // again as well as leave the axis linear.
    logY->trigger();
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Log axis invalid on negative scale values !")});
    EXPECT_FALSE(logY->isChecked());
    EXPECT_FALSE(page->XY()->YLogScale());

    // With 1 to 100 the range is wholly positive, so the same button now switches the log axis on,
    // then off.
    page->XY()->SetLYmin(1);
    page->XY()->SetLYmax(100);
    logY->trigger();
    EXPECT_TRUE(page->XY()->YLogScale());
    logY->trigger();
    EXPECT_FALSE(page->XY()->YLogScale());
}

TEST(ChartViewCommands, ThreeDButtonsFollowTheirState)
{
    TMainForm form;
    TChartFrame *xy = AddChart(QStringLiteral("Gain"), gtXY);
    xy->SetActive();
    form.Action(QStringLiteral("ChartToolBar/3D view"))->trigger();
    form.Action(QStringLiteral("ChartToolBar/3D surface"))->trigger();
    EXPECT_TRUE(xy->XY()->Show3D());
    EXPECT_TRUE(xy->XY()->Show3Dsurf());
    // The first chart keeps both 3-D settings on, so a button state carried over from it would
    // show up on this page.
    TChartFrame *smith = AddChart(QStringLiteral("Match"), gtSmith);
    smith->SetActive();
    // The new page is shown in 2-D: the button stands up for it, and a press turns its 3-D view on.
    EXPECT_FALSE(form.Action(QStringLiteral("ChartToolBar/3D view"))->isChecked());
    form.Action(QStringLiteral("ChartToolBar/3D view"))->trigger();
    EXPECT_TRUE(smith->Smith()->Show3D());
    form.Action(QStringLiteral("ChartToolBar/3D view"))->trigger();
    EXPECT_FALSE(smith->Smith()->Show3D());
}
