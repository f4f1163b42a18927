// The chart menu's Capture items in the main window: enabled by the
// instrument chosen in the capture toolbar, S21 of the simulated analyser on
// loopback drawn into an empty Smith page, "ScreenSnap" refused there.
#include "AnalyserProject.h"
#include "SimServer.h"
#include "SimVna.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/ChartMenus.h"
#include "chartpages/FileOpen.h"
#include "instruments/capture/CatalogForm.h"
#include "charts/SmithChart.h"
#include "instruments/InstrumentTestSupport.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "ui/ModalDialog.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QAction *CaptureItem(TChartFrame &page, const QString &item)
{
    QMenu *menu = page.findChild<QMenu *>(QStringLiteral("ChartPopup"));
    emit menu->aboutToShow();
    return menu->findChild<QAction *>(QStringLiteral("Capture/") + item);
}

} // namespace

TEST(PageCaptureMenu, S21OfTheSimulatedAnalyserIntoAnEmptySmithPage)
{
    TSimInstrument sim;
    TSimVna analyser(sim, TSimVnaDialect::Pna);
    analyser.SetSweep(10e6, 3e9, 21);
    TSimTcpServer server(sim);
    TScriptedPrompt prompt;
    prompt.answers = {pbYes};
    TPromptScope promptScope(&prompt);

    TMainForm form;
    TChartFrame *page = AddChart(QStringLiteral("Match"), gtSmith);
    page->SetActive();
    ASSERT_NE(CaptureItem(*page, "S21"), nullptr);
    EXPECT_FALSE(CaptureItem(*page, "S21")->isEnabled()) << "no analyser yet";
    QAction *screenSnap = CaptureItem(*page, "ScreenSnap");
    ASSERT_TRUE(screenSnap->isEnabled());
    screenSnap->trigger();
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Instrument capture requires grid chart")});

    QTemporaryDir dir;
    const QString fn = WriteAnalyserProject(dir, server.Port());
    form.ProjectFile().LoadConfig(fn);
    QAction *s21 = CaptureItem(*page, "S21");

    ASSERT_TRUE(s21->isEnabled());
    EXPECT_TRUE(CaptureItem(*page, "Catalog")->isEnabled()) << "a PNA keeps a trace catalogue";
    s21->trigger();
    TSmithChart &smith = *page->Smith();
    ASSERT_EQ(smith.CurveCount(), 1);
    EXPECT_EQ(smith.CurveAt(0)->Legend, "S[2,1]");
    EXPECT_EQ(page->XUnits(), "GHz");
    const std::vector<Tcomplex> trace = analyser.Trace(2, 1);
    ASSERT_EQ(smith.Pointcount(0, -1), 21);
    EXPECT_EQ(smith.GetPoint(0, 20).Frequency, double(analyser.Stimulus()[20]) / 1e9);
    EXPECT_EQ(smith.GetPoint(0, 7).Data.r, trace[7].r);
    EXPECT_EQ(smith.GetPoint(0, 7).Data.i, trace[7].i);
    EXPECT_TRUE(Eventually([&] { return analyser.ContinuousOn() >= 1; })) << "sweeping on its own again";

    // The catalogue lists the analyser's one trace; Capture adds it under its
    // measurement's name, in the page's GHz. (The simulator serves the trace
    // it was last set to measure, S21, whichever trace is selected.)
    QStringList rows;
    TModalHookScope hook([&](QDialog &dialog) {
        auto &catalog = dynamic_cast<TCatalogForm &>(dialog);
        for (int r = 0; r < catalog.Traces->rowCount(); ++r)
            for (int c = 0; c < 3; ++c)
                rows << (catalog.Traces->item(r, c) ? catalog.Traces->item(r, c)->text() : QString());
        catalog.Capture->click();
    });
    CaptureItem(*page, "Catalog")->trigger();
    EXPECT_EQ(rows, (QStringList{"1", "CH1_S11_1", "S11"}));
    ASSERT_EQ(smith.CurveCount(), 2);
    EXPECT_EQ(smith.CurveAt(1)->Legend, "S11");
    ASSERT_EQ(smith.Pointcount(1, -1), 21);
    EXPECT_EQ(smith.GetPoint(1, 20).Frequency, double(analyser.Stimulus()[20]) / 1e9);
    EXPECT_EQ(smith.GetPoint(1, 7).Data.r, trace[7].r);
}
