// The Curves menu's curves by kind, the logarithmic X axis and the
// stability circle snapshot button.
#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "charts/XYchart.h"
#include "shell/MainForm.h"
#include "shell/ViewCommands.h"

#include <QAction>

#include <gtest/gtest.h>

TEST(ViewCommands, CurvePortsByName)
{
    struct Row {
        const char *name;
        std::optional<std::pair<int, int>> ports;
    };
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
    const QStringList names = {"S11", "S21", "S12", "S22", "S[10,2]", "Sxy"};
    for (const QString &n : names) {
        const int c = page->AddCurve(n, QString());
        page->AddPoint(c, 1, 0, 0);
    }
    TChartModel &chart = page->Model();
    chart.EnableCurve(5, false); // Sxy is never changed
    const auto enabled = [&] {
        QStringList on;
        for (int k = 0; k < chart.CurveCount(); ++k)
            if (chart.CurveEnabled(k))
                on << chart.CurveAt(k)->Legend;
        return on;
    };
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
    log->trigger();
    EXPECT_TRUE(xy->XY()->XLogScale());
    EXPECT_TRUE(log->isChecked());
    log->trigger();
    EXPECT_FALSE(xy->XY()->XLogScale());
    TChartFrame *smith = AddChart(QStringLiteral("Match"), gtSmith);
    smith->SetActive();
    EXPECT_FALSE(log->isEnabled());
}

TEST(ViewCommands, TheSnapshotButtonNeedsStabilityCircles)
{
    TMainForm form;
    TChartFrame *smith = AddChart(QStringLiteral("Match"), gtSmith);
    smith->SetActive();
    EXPECT_FALSE(form.Action(QStringLiteral("ToolsToolBar/Stab circle snapshot"))->isEnabled());
}
