// Timed measurements against the simulated analyser, multimeter and power
// meter on loopback: the ticks and the stop condition, pages per chart, their
// automatic saving into a temporary folder and closing, and a folder that
// cannot be written. Ticks are driven by hand where the test is about what a tick
// does; one test lets the timer run.
#include "CaptureTestHost.h"
#include "InstrumentTestSupport.h"
#include "MeterBench.h"
#include "SaBench.h"
#include "SimDmm.h"
#include "SimPowerMeter.h"
#include "SimSpecAna.h"
#include "SimScope.h"
#include "SimServer.h"
#include "SimVna.h"
#include "VnaBench.h"
#include "charts/SmithChart.h"
#include "charts/Curve.h"
#include "charts/XYchart.h"
#include "common/FolderPick.h"
#include "instruments/capture/TimedForm.h"
#include "instruments/capture/TimedTest.h"
#include "instruments/capture/TraceCapture.h"
#include "instruments/drivers/Dmm.h"
#include "instruments/drivers/Oscilloscope.h"
#include "instruments/drivers/PowerMeter.h"
#include "chartpages/FileOpen.h"
#include "platform/AppFolders.h"
#include "platform/UserPrompt.h"
#include "ui/LED.h"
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
#include <QRadioButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using enum TSAtype;

namespace {

// The window's status lamp: lit, of that colour, with that caption.
void ExpectLamp(const TLEDLabel &lamp, TLEDColor color, const QString &caption)
{
    EXPECT_TRUE(lamp.Lit());
    EXPECT_EQ(lamp.Color(), color);
    EXPECT_EQ(lamp.Caption(), caption);
}

// A host with the instrument, a timed test on a clock the test moves, and a
// day-month-year locale for the stamps.
struct TTimedHost {
    TTestHost host;
    TCaptureHostScope scope{&host};
    TTimedTest test;
    QDateTime now{QDate(2026, 12, 13), QTime(16, 52, 1)};

    explicit TTimedHost(TInstrument &inst)
    {
        host.list = {&inst};
        test.Now = [this] { return now; };
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    ~TTimedHost() { QLocale::setDefault(QLocale::system()); }
};

struct TTimedBench {
    TSaBench bench{HPESA};
    TSimSpecAna analyser{bench.sim, TSimSaDialect::Esa};
    TTimedHost timed{bench.sa};
    TTestHost &host = timed.host;
    TTimedTest &test = timed.test;
    QDateTime &now = timed.now;

    TTimedBench()
    {
        bench.sa.Name = "SpecAna1";
        analyser.SetSweep(1e6, 3e9, 201);
    }
};

// The same with the simulated network analyser measuring its DUT.
struct TAnalyserTimedBench {
    TVnaBench bench{TVNAtype::PNA};
    TSimVna analyser{bench.sim, TSimVnaDialect::Pna};
    TTimedHost timed{bench.vna};
    TTestHost &host = timed.host;
    TTimedTest &test = timed.test;
    QDateTime &now = timed.now;

    TAnalyserTimedBench()
    {
        bench.vna.Name = "VNA1";
        analyser.SetSweep(10e6, 3e9, 11);
    }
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

// Without "Close chart on save" a saved page stays, unchanged.
TEST(TimedTest, AFullPageIsSavedAndTheNextTickOpensANewOne)
{
    TTimedBench b;
    QTemporaryDir dir;
    TTimedSettings s;
    s.every = 1;
    s.startNow = false;
    s.closeChart = false;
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
    // Named by the stamp, without the "$" and blanks a shell would trip on.
    const QString name = QDir(dir.path()).filePath("TM__13-12-2026_16-52-01.pmy");
    EXPECT_EQ(b.test.Saved(), QStringList{name});
    EXPECT_GT(QFileInfo(name).size(), 0);

    // Five more within the same second: the second page does not overwrite the first.
    for (int i = 0; i < 5; ++i)
        b.test.Tick();
    ASSERT_EQ(b.host.pages.size(), 2u);
    EXPECT_EQ(b.host.pages[1]->Caption, "Captured1");
    EXPECT_EQ(b.test.Saved().value(1), QDir(dir.path()).filePath("TM__13-12-2026_16-52-01_1.pmy"));
    b.test.Tick();
    EXPECT_EQ(b.host.pages.size(), 3u);
    EXPECT_EQ(b.host.pages[2]->Caption, "Captured2(running)");
    b.test.Stop();
    EXPECT_EQ(b.host.pages[2]->Caption, "Captured2");
    EXPECT_EQ(b.host.pages[2]->Curvecount(), 1);
}

// "Close chart on save" left every saved page open (24 pages after two
// minutes at 1 s, each holding its curves): a page the run saved is closed
// now, its captures in its file; without the box, or when the save failed,
// the page stays.
TEST(TimedTest, PagesSavedWithCloseChartOnSaveAreClosed)
{
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "closed on save" : "kept");
        TTimedBench b;
        QTemporaryDir dir;
        TTimedSettings s;
        s.every = 1;
        s.capPerChart = 2;
        s.closeChart = close;
        s.folder = dir.path();
        b.test.Start(b.bench.sa, s);
        for (int k = 1; k < 6; ++k) {
            b.now = b.now.addSecs(1);
            b.test.Tick();
        }
        b.test.Stop();
        ASSERT_EQ(b.test.Saved().size(), 3);
        EXPECT_EQ(b.host.pages.size(), close ? 0u : 3u);
        EXPECT_EQ(b.host.Closed.size(), close ? 3 : 0);
        // What the closed pages held is in their files: each opens again with its two captures.
        for (const QString &file : b.test.Saved()) {
            SCOPED_TRACE(file.toStdString());
            TChartFrame *reopened = OpenOnNewPage(QStringLiteral("reopened"), gtXY, file);
            ASSERT_NE(reopened, nullptr);
            EXPECT_EQ(reopened->Curvecount(), 2);
            EXPECT_EQ(reopened->XY()->Getcurve(1)->Points.count(), b.analyser.Points());
        }
    }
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

// A meter's page is full with its captures per chart in readings: each page
// is saved, spans its own seconds and its left scale holds its readings
// (1.1 to 1.3 V read flat on the old fixed -70 to 30).
TEST(TimedTest, EightMultimeterReadingsAtTwoPerPageSaveFourPagesScaledToTheirReadings)
{
    TMeterBench<Tdmm> bench;
    TSimDmm dmm(bench.sim, TSimDmmDialect::Scpi);
    bench.meter.Name = "DMM1";
    TTimedHost timed(bench.meter);
    QTemporaryDir dir;
    TTimedSettings s;
    s.every = 1;
    s.capPerChart = 2;
    s.startNow = false;
    s.stopAfter = true;
    s.stopTime = 8;
    s.stopUnits = TTimedUnit::Captures;
    s.closeChart = false;
    s.folder = dir.path();
    timed.test.Start(bench.meter, s);
    const double readings[] = {1.1, 1.3, 1.2, 1.25, 1.15, 1.1, 1.3, 1.2};
    for (double v : readings) {
        dmm.SetReading(1, v);
        timed.now = timed.now.addSecs(1);
        timed.test.Tick();
    }
    EXPECT_FALSE(timed.test.Running());
    ASSERT_EQ(timed.test.Saved().size(), 4);
    for (const QString &file : timed.test.Saved()) {
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_FALSE(QFileInfo(file).fileName().contains(u'$') || QFileInfo(file).fileName().contains(u' '));
    }
    ASSERT_EQ(timed.host.pages.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const TChartFrame &page = *timed.host.pages[std::size_t(k)];
        const TXYchart &chart = *page.XY();
        EXPECT_EQ(page.Caption.contains("running"), false);
        const double low = std::min(readings[2 * k], readings[2 * k + 1]);
        const double high = std::max(readings[2 * k], readings[2 * k + 1]);
        EXPECT_LT(chart.LYmin(), low);
        EXPECT_GT(chart.LYmin(), low - (high - low));
        EXPECT_GT(chart.LYmax(), high);
        EXPECT_LT(chart.LYmax(), high + (high - low));
        // The page's seconds: its two readings and one interval more.
        EXPECT_EQ(chart.Xmin(), 2 * k);
        EXPECT_EQ(chart.Xmax(), 2 * k + 2);
        const Tcurve &c = *chart.Getcurve(0);
        ASSERT_EQ(c.Points.count(), 2);
        EXPECT_EQ(c.Points.get(0).x, 2 * k);
        EXPECT_EQ(c.Points.get(1).y, readings[2 * k + 1]);
    }
}

// A power meter's tick is its averaged reading: single readings repeated
// until two agree within 0.2 dB, their mean. The simulated HP 437B's single
// readings jump by more than that before they settle; one "TR2" a tick took
// the first of them.
TEST(TimedTest, APowerMetersTickIsItsAveragedReading)
{
    TMeterBench<TPowerMeter> bench;
    TSimPowerMeter pm(bench.sim, TSimPmDialect::Hp437);
    bench.meter.SetModel(PM_HP437B);
    bench.meter.Name = "PM1";
    TTimedHost timed(bench.meter);
    EXPECT_EQ(TimedFunctions(&bench.meter), QStringList{"Power"});
    pm.SetReadings({"-10.00", "-10.50", "-10.45", "-9.00", "-9.10"});
    TTimedSettings s;
    s.every = 10;
    s.autosave = false;
    timed.test.Start(bench.meter, s);
    timed.now = timed.now.addSecs(10);
    timed.test.Tick();
    ASSERT_NE(timed.test.Page(), nullptr) << timed.test.Error().toStdString();
    const TXYchart &chart = *timed.test.Page()->XY();
    EXPECT_EQ(chart.LeftTitle, "Power");
    EXPECT_EQ(chart.LeftUnits, "dBm");
    const Tcurve &c = *chart.Getcurve(0);
    ASSERT_EQ(c.Points.count(), 2);
    EXPECT_EQ(c.Points.get(0).x, 0);
    EXPECT_DOUBLE_EQ(c.Points.get(0).y, (-10.50 + -10.45) / 2);
    EXPECT_EQ(c.Points.get(1).x, 10);
    EXPECT_DOUBLE_EQ(c.Points.get(1).y, (-9.00 + -9.10) / 2);
    // A trigger for each reading, no frequency: three for the first tick, two for the second.
    EXPECT_EQ(bench.Lines(), std::vector<std::string>(5, "TR2"));
    EXPECT_EQ(pm.ReadingsTaken(), 5);
    timed.test.Stop();
    EXPECT_TRUE(timed.test.Error().isEmpty());
}

// "After 7 Secs", every 2 s: readings at 0, 2, 4 and 6 s, and none at 8 s
// (one was taken there, past the stop time).
TEST(TimedTest, AStopTimeTakesNoReadingAfterIt)
{
    TMeterBench<Tdmm> bench;
    TSimDmm dmm(bench.sim, TSimDmmDialect::Scpi);
    dmm.SetReading(1, 1.5);
    bench.meter.Name = "DMM1";
    TTimedHost timed(bench.meter);
    TTimedSettings s;
    s.every = 2;
    s.stopAfter = true;
    s.stopTime = 7;
    s.autosave = false;
    timed.test.Start(bench.meter, s);
    for (int k = 1; k <= 3; ++k) {
        timed.now = timed.now.addSecs(2);
        timed.test.Tick();
        EXPECT_TRUE(timed.test.Running()) << k;
    }
    timed.now = timed.now.addSecs(2);
    timed.test.Tick();
    EXPECT_FALSE(timed.test.Running());
    EXPECT_EQ(timed.test.Count(), 4);
    ASSERT_EQ(timed.host.pages.size(), 1u);
    const Tcurve &c = *timed.host.pages[0]->XY()->Getcurve(0);
    ASSERT_EQ(c.Points.count(), 4);
    EXPECT_EQ(c.Points.get(3).x, 6);
    EXPECT_TRUE(timed.test.Error().isEmpty());
}

// On its own timer the test ends at its stop time: "After 0.5 Secs" every
// 0.2 s reads at most at 0, 0.2 and 0.4 s, and ends no sooner than 0.5 s.
TEST(TimedTest, TheTimerEndsTheTestAtItsStopTime)
{
    TMeterBench<Tdmm> bench;
    TSimDmm dmm(bench.sim, TSimDmmDialect::Scpi);
    bench.meter.Name = "DMM1";
    TTimedHost timed(bench.meter);
    timed.test.Now = [] { return QDateTime::currentDateTime(); };
    TTimedSettings s;
    s.every = 0.2;
    s.stopAfter = true;
    s.stopTime = 0.5;
    s.autosave = false;
    QElapsedTimer clock;
    clock.start();
    timed.test.Start(bench.meter, s);
    qint64 ended = -1;
    QObject::connect(&timed.test, &TTimedTest::RunningChanged, [&](bool on) {
        if (!on)
            ended = clock.elapsed();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !timed.test.Running(); }, 20000));
    EXPECT_GE(ended, 500);
    EXPECT_GE(timed.test.Count(), 1);
    EXPECT_LE(timed.test.Count(), 3);
    ASSERT_EQ(timed.host.pages.size(), 1u);
    const Tcurve &c = *timed.host.pages[0]->XY()->Getcurve(0);
    for (int k = 0; k < c.Points.count(); ++k)
        EXPECT_LE(c.Points.get(k).x, 0.5) << k;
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
    while (b.test.Running() && clock.elapsed() < 60000) {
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
        ExpectLamp(*form.LED1, lcGreen, "Idle!");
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
    ExpectLamp(*form.LED1, lcRed, "Running!");
    EXPECT_TRUE(form.StopButton->isEnabled());
    form.StopButton->click();
    EXPECT_FALSE(b.test.Running());
    ExpectLamp(*form.LED1, lcGreen, "Idle!");
}

// "Directory" asks through the program's folder dialog, whose columns fit
// their texts; the folder chosen is where the pages are saved.
TEST(TimedForm, TheDirectoryButtonAsksThroughTheProgramsFolderDialog)
{
    TTimedBench b;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("captures");
    TTimedForm form(b.test);
    form.Folder->setText(dir.path());
    const TFolderPick pick = PickFolder(*form.SetDirButton, dir.filePath("captures"));
    EXPECT_TRUE(pick.Shown);
    EXPECT_EQ(pick.Title, "Select Folder");
    EXPECT_EQ(pick.UnfittedColumns, 0);
    EXPECT_EQ(form.Folder->text(), QDir::cleanPath(dir.filePath("captures")));
}

// The Every box allows up to 100000 of its unit; the interval was held in
// int milliseconds, so "Every 2386.1 Hrs" ticked after 25.8 s and "Every
// 600 Hrs" was refused as no interval at all. Each interval the box allows
// now starts a test whose next tick is that far away.
TEST(TimedForm, EveryIntervalTheBoxAllowsIsWaitedInFull)
{
    struct TCase {
        double every;
        const char *unit;
        double seconds;
    };
    const TCase cases[] = {{0.1, "Secs", 0.1},           {100000, "Secs", 1e5},        {100000, "Mins", 6e6},
                           {596.5, "Hrs", 596.5 * 3600}, {600, "Hrs", 600 * 3600.0},   {2386.1, "Hrs", 2386.1 * 3600},
                           {100000, "Hrs", 3.6e8}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.every) + " " + c.unit);
        TTimedBench b;
        TTimedForm form(b.test);
        TModalHookScope hook([&](QDialog &) {
            form.StartNow->setChecked(false);
            form.Time->setValue(c.every);
            form.Units->setCurrentText(QString::fromLatin1(c.unit));
            EXPECT_EQ(form.Time->value(), c.every);
            form.OKbutton->click();
        });
        TScriptedPrompt prompt;
        TPromptScope scope(&prompt);
        EXPECT_EQ(ExecModal(form), QDialog::Accepted);
        EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
        EXPECT_TRUE(b.test.Running());
        ExpectLamp(*form.LED1, lcRed, "Running!");
        const auto ms = qint64(std::llround(c.seconds * 1000));
        EXPECT_EQ(b.test.Interval(), ms);
        EXPECT_GT(b.test.NextTickInMs(), ms - 1000);
        EXPECT_LE(b.test.NextTickInMs(), ms);
        // No tick comes early: the timers due now fire (an interval misread
        // as none would tick here), nothing is read and the tick stays as far away.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (c.seconds >= 1) {
            EXPECT_EQ(b.test.Count(), 0);
            EXPECT_GT(b.test.NextTickInMs(), ms - 1000);
        }
        form.StopButton->click();
        EXPECT_FALSE(b.test.Running());
    }
}

TEST(TimedTest, AnAnalysersTracesFillASmithPageSavedWhenFull)
{
    TAnalyserTimedBench b;
    QTemporaryDir dir;
    TTimedSettings s;
    s.function = 2; // S21
    s.every = 2;
    s.capPerChart = 2;
    s.closeChart = false;
    s.folder = dir.path();
    EXPECT_EQ(TimedFunctions(&b.bench.vna), (QStringList{"S11", "S12", "S21", "S22"}));
    b.test.Start(b.bench.vna, s);
    ASSERT_NE(b.test.Page(), nullptr);
    TChartFrame &page = *b.test.Page();
    ASSERT_NE(page.Smith(), nullptr);
    EXPECT_EQ(page.Caption, "Captured(running)");
    EXPECT_EQ(page.XUnits(), "GHz");
    TSmithChart &smith = *page.Smith();
    ASSERT_EQ(smith.CurveCount(), 1);
    EXPECT_EQ(smith.CurveAt(0)->Legend, "S21_13$12$2026_16$52$01");
    const std::vector<double> x = b.analyser.Stimulus();
    const std::vector<Tcomplex> s21 = b.analyser.Trace(2, 1);
    ASSERT_EQ(smith.Pointcount(0, -1), 11);
    for (int k = 0; k < 11; ++k) {
        SCOPED_TRACE(k);
        const Tvectorpoint p = smith.GetPoint(0, k);
        EXPECT_DOUBLE_EQ(p.Frequency, double(x[std::size_t(k)]) / 1e9);
        EXPECT_EQ(p.Data.r, s21[std::size_t(k)].r);
        EXPECT_EQ(p.Data.i, s21[std::size_t(k)].i);
    }
    // Each tick hands the analyser back sweeping on its own.
    EXPECT_EQ(b.bench.Lines().back(), "INIT:CONT ON");
    EXPECT_EQ(b.analyser.ContinuousOn(), 1);

    b.now = b.now.addSecs(2);
    b.test.Tick();
    EXPECT_EQ(b.test.Page(), nullptr);
    // A Smith page saved to a file takes the file's name.
    EXPECT_EQ(page.Caption, "TM__13-12-2026_16-52-03");
    EXPECT_FALSE(page.IsModified());
    const QString name = QDir(dir.path()).filePath("TM__13-12-2026_16-52-03.wqd");
    EXPECT_EQ(b.test.Saved(), QStringList{name});
    EXPECT_GT(QFileInfo(name).size(), 0);
    b.bench.Lines();
    EXPECT_EQ(b.analyser.ContinuousOn(), 2);
    b.test.Tick();
    ASSERT_EQ(b.host.pages.size(), 2u);
    EXPECT_EQ(b.host.pages[1]->Caption, "Captured(running)");
    b.test.Stop();
    EXPECT_TRUE(b.test.Error().isEmpty());
    EXPECT_TRUE(b.analyser.Unknown().empty());
}

TEST(TimedTest, AnAnalyserHeldBetweenTicksSweepsAgainWhenTheTestEnds)
{
    TAnalyserTimedBench b;
    TTimedSettings s;
    s.contSweeps = false;
    s.autosave = false;
    b.test.Start(b.bench.vna, s);
    b.test.Tick();
    EXPECT_EQ(b.test.Count(), 2);
    b.bench.Lines();
    EXPECT_EQ(b.analyser.ContinuousOn(), 0);
    b.test.Stop();
    EXPECT_EQ(b.bench.Lines().back(), "INIT:CONT ON");
    EXPECT_EQ(b.analyser.ContinuousOn(), 1);
}

TEST(TimedTest, AnAnalysersSignalVTimeGrowsOneCurveByAPointEachTick)
{
    TAnalyserTimedBench b;
    QTemporaryDir dir;
    TTimedSettings s;
    s.function = 0; // S11
    s.plot = TTimedPlot::SignalVTime;
    s.every = 2;
    s.capPerChart = 3;
    s.closeChart = false;
    s.folder = dir.path();
    b.test.Start(b.bench.vna, s);
    ASSERT_NE(b.test.Page(), nullptr) << b.test.Error().toStdString();
    TChartFrame &page = *b.test.Page();
    b.now = b.now.addSecs(2);
    b.test.Tick();
    ASSERT_NE(page.Smith(), nullptr);
    TSmithChart &smith = *page.Smith();
    ASSERT_EQ(smith.CurveCount(), 1);
    EXPECT_EQ(smith.CurveAt(0)->Legend, "_13$12$2026_16$52$01");
    EXPECT_EQ(page.XUnits(), "S");
    // The page is full by points, not by curves: the third tick saves it.
    b.now = b.now.addSecs(3);
    b.test.Tick();
    EXPECT_EQ(b.test.Page(), nullptr);
    ASSERT_EQ(smith.CurveCount(), 1);
    ASSERT_EQ(smith.Pointcount(0, -1), 3);
    const Tcomplex peak = b.analyser.Peak(1, 1);
    const double seconds[] = {0, 2, 5};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Tvectorpoint p = smith.GetPoint(0, k);
        EXPECT_EQ(p.Frequency, seconds[k]);
        EXPECT_NEAR(p.Data.r, peak.r, 1e-6);
        EXPECT_NEAR(p.Data.i, peak.i, 1e-6);
    }
    EXPECT_EQ(b.test.Saved(), QStringList{QDir(dir.path()).filePath("TM__13-12-2026_16-52-06.wqd")});
    // The next page starts a curve of its own.
    b.now = b.now.addSecs(2);
    b.test.Tick();
    ASSERT_EQ(b.host.pages.size(), 2u);
    ASSERT_EQ(b.host.pages[1]->Smith()->CurveCount(), 1);
    EXPECT_EQ(b.host.pages[1]->Smith()->GetPoint(0, 0).Frequency, 7);
    b.test.Stop();
    EXPECT_TRUE(b.test.Error().isEmpty());
}

TEST(TimedTest, TheLeftScaleIsTheAnalysersScreenTenDivisionsDown)
{
    TTimedBench b;
    b.bench.sa.SetLevel(-20);
    b.bench.sa.SetVertRes(5);
    TTimedSettings s;
    b.test.Start(b.bench.sa, s);
    ASSERT_NE(b.test.Page(), nullptr);
    const TXYchart &chart = *b.test.Page()->XY();
    EXPECT_EQ(chart.LYmax(), -20);
    EXPECT_EQ(chart.LYmin(), -70);
    // The single shot keeps its 100 dB below the reference.
    const TCapturedTrace t = ReadCaptureTrace(b.bench.sa, 1, {});
    EXPECT_EQ(t.top, -20);
    EXPECT_EQ(t.bottom, -120);
    b.test.Stop();
}

TEST(TimedTest, AScopesLeftScaleIsItsEightDivisionsAboutItsPosition)
{
    TSimInstrument sim;
    TSimScope sine(sim, TSimOsDialect::Tds220);
    TSimTcpServer server(sim);
    TOscilloscope os;
    os.SetRCtype(rc_lan);
    os.Socket().SetAddress("127.0.0.1");
    os.Socket().SetPort(server.Port());
    os.Socket().SetTimeOut(2000);
    os.SetModel(int(TOStype::TDS220));
    os.Name = "Scope1";
    TTestHost host;
    host.list = {&os};
    TCaptureHostScope scope(&host);
    os.SetVertScale(0.5);
    os.SetVertPos(1);
    TTimedTest test;
    test.Start(os, TTimedSettings{});
    ASSERT_NE(test.Page(), nullptr) << test.Error().toStdString();
    EXPECT_EQ(test.Page()->XY()->LYmax(), 1.5);
    EXPECT_EQ(test.Page()->XY()->LYmin(), -2.5);
    test.Stop();
}

TEST(TimedTest, TheDefaultFolderIsMadeOnItsFirstSave)
{
    TTimedBench b;
    QTemporaryDir dir;
    const QString saved = DataFolder;
    DataFolder = dir.path() + "/";
    TTimedSettings s;
    s.capPerChart = 1;
    s.folder = DefaultTimedFolder();
    EXPECT_FALSE(QFileInfo::exists(s.folder));
    b.test.Start(b.bench.sa, s);
    DataFolder = saved;
    EXPECT_TRUE(b.host.Lines[int(TMessageList::Errors)].isEmpty());
    EXPECT_EQ(b.test.Saved(), QStringList{QDir(dir.filePath("data")).filePath("TM__13-12-2026_16-52-01.pmy")});
    EXPECT_GT(QFileInfo(b.test.Saved().value(0)).size(), 0);
    b.test.Stop();
}

// Reopened after a run on the same analyser, the dialog showed S11 where
// S21 had been chosen: it keeps the user's choice.
TEST(TimedForm, ReopenedItKeepsTheFunctionChosen)
{
    TAnalyserTimedBench b;
    QTemporaryDir dir;
    TTimedForm form(b.test);
    {
        TModalHookScope hook([&](QDialog &) {
            form.MeasDrpDwn->setCurrentText(QStringLiteral("S21"));
            form.StartNow->setChecked(false);
            form.Folder->setText(dir.path());
            form.OKbutton->click();
        });
        EXPECT_EQ(ExecModal(form), QDialog::Accepted);
    }
    ASSERT_TRUE(b.test.Running());
    form.StopButton->click();
    QString shown;
    {
        TModalHookScope hook([&](QDialog &dialog) {
            shown = form.MeasDrpDwn->currentText();
            dialog.reject();
        });
        ExecModal(form);
    }
    EXPECT_EQ(shown, "S21");
    EXPECT_EQ(form.Settings().function, 2);
}

TEST(TimedForm, OffersAnalysersWithTheirParametersAndPlots)
{
    TAnalyserTimedBench b;
    TSaBench sa{HPESA};
    sa.sa.Name = "SpecAna1";
    b.host.list = {&b.bench.vna, &sa.sa};
    QTemporaryDir dir;
    TTimedForm form(b.test);
    TModalHookScope hook([&](QDialog &) {
        ASSERT_EQ(form.InstList->count(), 2);
        EXPECT_EQ(form.InstList->currentText(), "VNA1");
        ASSERT_EQ(form.MeasDrpDwn->count(), 4);
        EXPECT_EQ(form.MeasDrpDwn->itemText(3), "S22");
        EXPECT_TRUE(form.PlotType->isEnabled());
        EXPECT_TRUE(form.PlotTrace->isChecked());
        // No script is ever chosen: the box cannot be ticked.
        EXPECT_FALSE(form.RunScript->isEnabled());
        form.InstList->setCurrentIndex(1);
        EXPECT_FALSE(form.PlotType->isEnabled());
        form.InstList->setCurrentIndex(0);
        form.MeasDrpDwn->setCurrentIndex(2);
        form.PlotSignal->setChecked(true);
        form.Folder->setText(dir.path());
        form.OKbutton->click();
    });
    EXPECT_EQ(ExecModal(form), QDialog::Accepted);
    ASSERT_TRUE(b.test.Running());
    ASSERT_NE(b.test.Page(), nullptr);
    const TSmithChart &smith = *b.test.Page()->Smith();
    ASSERT_EQ(smith.CurveCount(), 1);
    EXPECT_EQ(smith.Pointcount(0, -1), 1);
    EXPECT_NEAR(smith.GetPoint(0, 0).Data.r, b.analyser.Peak(2, 1).r, 1e-6);
    form.StopButton->click();
    EXPECT_FALSE(b.test.Running());
}
