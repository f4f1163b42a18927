// Timed measurements against the simulated analyser and multimeter on
// loopback: the ticks and the stop condition, pages per chart and their
// automatic saving into a temporary folder, and a folder that cannot be
// written. Ticks are driven by hand where the test is about what a tick
// does; one test lets the timer run.
#include "CaptureTestHost.h"
#include "InstrumentTestSupport.h"
#include "MeterBench.h"
#include "SaBench.h"
#include "SimDmm.h"
#include "SimSpecAna.h"
#include "charts/Curve.h"
#include "charts/XYchart.h"
#include "instruments/capture/TimedForm.h"
#include "instruments/capture/TimedTest.h"
#include "instruments/capture/TraceCapture.h"
#include "instruments/drivers/Dmm.h"
#include "ui/ModalDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using enum TSAtype;

namespace {

struct TTimedBench {
    TSaBench bench{HPESA};
    TSimSpecAna analyser{bench.sim, TSimSaDialect::Esa};
    TTestHost host;
    TCaptureHostScope scope{&host};
    TTimedTest test;
    QDateTime now{QDate(2026, 12, 13), QTime(16, 52, 1)};

    TTimedBench()
    {
        bench.sa.Name = "SpecAna1";
        host.list = {&bench.sa};
        analyser.SetSweep(1e6, 3e9, 201);
        test.Now = [this] { return now; };
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    ~TTimedBench() { QLocale::setDefault(QLocale::system()); }
};

QStringList Legends(const TChartFrame &page)
{
    QStringList list;
    for (int i = 0; i < page.Curvecount(); ++i)
        list << page.Model().CurveAt(i)->Legend;
    return list;
}

} // namespace

TEST(TimedTest, TheStampNamesTheMomentWithoutTheProgramsFormats)
{
    const QDateTime when(QDate(2026, 12, 13), QTime(16, 52, 1));
    EXPECT_EQ(TimeStampSuffix(when, QLocale(QLocale::English, QLocale::UnitedKingdom)), "_13$12$2026_16$52$01");
    EXPECT_EQ(TimeStampSuffix(when, QLocale(QLocale::German, QLocale::Germany)), "_13.12.26_16$52$01");
    EXPECT_EQ(TimedIntervalMs(2, TTimedUnit::Secs), 2000);
    EXPECT_EQ(TimedIntervalMs(1.5, TTimedUnit::Mins), 90000);
    EXPECT_EQ(TimedIntervalMs(1, TTimedUnit::Hrs), 3600000);
}

TEST(TimedTest, EveryTwoSecondsAfterThreeCapturesMakesThreeTicks)
{
    TTimedBench b;
    TTimedSettings s;
    s.every = 2;
    s.stopAfter = true;
    s.stopTime = 3;
    s.stopUnits = TTimedUnit::Captures;
    QList<bool> states;
    QObject::connect(&b.test, &TTimedTest::RunningChanged, [&](bool on) { states << on; });
    b.test.Start(b.bench.sa, s);
    EXPECT_EQ(b.test.Interval(), 2000);
    EXPECT_EQ(b.test.Count(), 1); // started at once
    ASSERT_NE(b.test.Page(), nullptr);
    TChartFrame *page = b.test.Page();
    EXPECT_EQ(page->Caption, "Captured(running)");
    b.now = b.now.addSecs(2);
    b.test.Tick();
    EXPECT_TRUE(b.test.Running());
    b.now = b.now.addSecs(2);
    b.test.Tick();
    EXPECT_FALSE(b.test.Running());
    EXPECT_EQ(b.test.Count(), 3);
    b.test.Tick(); // the timer is off: nothing more
    EXPECT_EQ(b.test.Count(), 3);
    EXPECT_EQ(states, (QList<bool>{true, false}));
    EXPECT_TRUE(b.test.Error().isEmpty());
    EXPECT_EQ(page->Caption, "Captured");
    EXPECT_EQ(Legends(*page),
              (QStringList{"TM__13$12$2026_16$52$01", "TM__13$12$2026_16$52$03", "TM__13$12$2026_16$52$05"}));
    EXPECT_EQ(page->XUnits(), "GHz");
    EXPECT_GE(b.analyser.Sweeps(), 3);
}

TEST(TimedTest, AFullPageIsSavedAndTheNextTickOpensANewOne)
{
    TTimedBench b;
    QTemporaryDir dir;
    TTimedSettings s;
    s.every = 1;
    s.startNow = false;
    s.folder = dir.path();
    b.test.Start(b.bench.sa, s);
    EXPECT_EQ(b.test.Count(), 0);
    for (int i = 0; i < 5; ++i)
        b.test.Tick();
    EXPECT_EQ(b.test.Page(), nullptr);
    ASSERT_EQ(b.host.pages.size(), 1u);
    TChartFrame &first = *b.host.pages[0];
    EXPECT_EQ(first.Caption, "Captured");
    EXPECT_EQ(first.Curvecount(), 5);
    EXPECT_FALSE(first.IsModified());
    const QString name = QDir(dir.path()).filePath("TM__13$12$2026_16$52$01.pmy");
    EXPECT_EQ(b.test.Saved(), QStringList{name});
    EXPECT_GT(QFileInfo(name).size(), 0);

    // Five more within the same second: the second page does not overwrite the first.
    for (int i = 0; i < 5; ++i)
        b.test.Tick();
    ASSERT_EQ(b.host.pages.size(), 2u);
    EXPECT_EQ(b.host.pages[1]->Caption, "Captured1");
    EXPECT_EQ(b.test.Saved().value(1), QDir(dir.path()).filePath("TM__13$12$2026_16$52$01_1.pmy"));
    b.test.Tick();
    EXPECT_EQ(b.host.pages.size(), 3u);
    EXPECT_EQ(b.host.pages[2]->Caption, "Captured2(running)");
    b.test.Stop();
    EXPECT_EQ(b.host.pages[2]->Caption, "Captured2");
    EXPECT_EQ(b.host.pages[2]->Curvecount(), 1);
}

TEST(TimedTest, AFolderThatCannotBeWrittenIsReportedAndCaptureGoesOn)
{
    TTimedBench b;
    QTemporaryDir dir;
    TTimedSettings s;
    s.every = 1;
    s.capPerChart = 2;
    s.folder = QDir(dir.path()).filePath("missing/deeper");
    b.test.Start(b.bench.sa, s);
    b.test.Tick();
    EXPECT_TRUE(b.test.Saved().isEmpty());
    ASSERT_EQ(b.host.Lines[int(TMessageList::Errors)].size(), 1);
    EXPECT_TRUE(b.host.Lines[int(TMessageList::Errors)][0].startsWith(
        "Timed measurement: the page \"Captured\" was not saved: "));
    // The page keeps its captures for a save by hand; the test goes on.
    EXPECT_EQ(b.host.pages[0]->Curvecount(), 2);
    EXPECT_TRUE(b.test.Running());
    b.test.Tick();
    EXPECT_EQ(b.host.pages.size(), 2u);
    b.test.Stop();
}

TEST(TimedTest, MultimeterReadingsStandAtTheirTimesAndStopEndsAtTheNextTick)
{
    TMeterBench<Tdmm> bench;
    TSimDmm dmm(bench.sim, TSimDmmDialect::Scpi);
    dmm.SetReading(1, 2.5);
    bench.meter.Name = "DMM1";
    TTestHost host;
    host.list = {&bench.meter};
    TCaptureHostScope scope(&host);
    EXPECT_EQ(TimedFunctions(&bench.meter).value(0), "DC Volts");
    TTimedTest test;
    TTimedSettings s;
    s.every = 10;
    test.Start(bench.meter, s);
    test.Tick();
    test.Tick();
    ASSERT_NE(test.Page(), nullptr);
    const Tcurve &c = *test.Page()->XY()->Getcurve(0);
    ASSERT_EQ(c.Points.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.Points.get(i).x, 10 * i);
        EXPECT_EQ(c.Points.get(i).y, 2.5);
    }
    EXPECT_EQ(test.Page()->XY()->LeftTitle, "DC Volts");
    EXPECT_EQ(test.Page()->XY()->Xmax(), 50);

    // The main window's Stop: the next tick ends the test without a capture.
    host.Abort = true;
    test.Tick();
    EXPECT_FALSE(test.Running());
    EXPECT_EQ(test.Count(), 3);
}

TEST(TimedTest, TheTimerRunsTheTestWhileTheWindowGoesOn)
{
    TTimedBench b;
    TTimedSettings s;
    s.every = 0.1;
    s.stopAfter = true;
    s.stopTime = 4;
    s.stopUnits = TTimedUnit::Captures;
    b.test.Start(b.bench.sa, s);
    QElapsedTimer clock;
    clock.start();
    int turns = 0;
    while (b.test.Running() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ++turns;
    }
    EXPECT_FALSE(b.test.Running());
    EXPECT_EQ(b.test.Count(), 4);
    // The event loop turned between the ticks, not once after a blocking run.
    EXPECT_GT(turns, 4);
}

TEST(TimedForm, StartsTheTestFromItsControlsAndShowsTheLamp)
{
    TTimedBench b;
    TInstrument generic;
    generic.Name = "Box";
    b.host.list = {&generic, &b.bench.sa};
    QTemporaryDir dir;
    TTimedForm form(b.test);
    TModalHookScope hook([&](QDialog &) {
        // Only what it can measure is offered.
        EXPECT_EQ(form.InstList->count(), 1);
        EXPECT_EQ(form.InstList->currentText(), "SpecAna1");
        EXPECT_EQ(form.MeasDrpDwn->itemText(0), CaptureTraceNames(&b.bench.sa).value(0));
        EXPECT_EQ(form.LED1->text(), "Idle!");
        EXPECT_FALSE(form.StopButton->isEnabled());
        EXPECT_FALSE(form.StopTime->isEnabled());
        form.StopCond->setCurrentIndex(1);
        EXPECT_TRUE(form.StopTime->isEnabled());
        form.Folder->setText(dir.path());
        form.CapPerChart->setValue(3);
        form.OKbutton->click();
    });
    EXPECT_EQ(ExecModal(form), QDialog::Accepted);
    EXPECT_TRUE(b.test.Running());
    EXPECT_EQ(b.test.Interval(), 30000);
    EXPECT_EQ(b.test.Count(), 1);
    EXPECT_EQ(form.LED1->text(), "Running!");
    EXPECT_TRUE(form.StopButton->isEnabled());
    form.StopButton->click();
    EXPECT_FALSE(b.test.Running());
    EXPECT_EQ(form.LED1->text(), "Idle!");
}
