// Trace capture as a user meets it against the simulated spectrum analyser
// on loopback: the units a page gets from the trace's span, snapshots side
// by side, a zero span over point numbers, and live capture running from
// its timer until Stop, or until the analyser stops answering.
#include "CaptureTestHost.h"
#include "InstrumentTestSupport.h"
#include "SaBench.h"
#include "SimSpecAna.h"
#include "charts/Curve.h"
#include "charts/XYchart.h"
#include "instruments/capture/LiveCapture.h"
#include "instruments/capture/TraceCapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using enum TSAtype;

namespace {

// Runs the event loop until done() or the time is up; done()'s last answer.
bool RunUntil(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The analyser on loopback (LAN, no GPIB controller at all), chosen in the capture box.
struct TCaptureBench {
    TSaBench bench;
    TSimSpecAna analyser{bench.sim, TSimSaDialect::Esa};
    TTestHost host;
    TCaptureHostScope scope{&host};

    explicit TCaptureBench(int timeoutMs = 2000) : bench(HPESA, timeoutMs)
    {
        bench.sa.Name = "SpecAna1";
        host.list = {&bench.sa};
        host.boxName = "SpecAna1";
    }
};

// The curve's points against the simulator's trace 1 over the same frequencies.
void ExpectSimulatorsTrace(const TChartFrame &page, int curve, TSimSpecAna &analyser, double divisor)
{
    const Tcurve &c = *page.XY()->Getcurve(curve);
    const std::vector<float> trace = analyser.Trace(1);
    ASSERT_EQ(c.Points.count(), int(trace.size()));
    const double step = (analyser.Stop() - analyser.Start()) / (analyser.Points() - 1);
    for (int i = 0; i < c.Points.count(); i += 50) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(c.Points.get(i).x, (analyser.Start() + i * step) / divisor, 1e-9);
        EXPECT_NEAR(c.Points.get(i).y, trace[i], 0.01);
    }
}

} // namespace

TEST(TraceCapture, TheXUnitFollowsTheSpan)
{
    struct TRow {
        const char *name;
        double first, last;
        const char *base;
        double divisor;
        const char *units;
    };
    const TRow rows[] = {
        {"analyser 10 MHz to 3 GHz", 10e6, 3e9, "Hz", 1e9, "GHz"},
        {"analyser 100 kHz to 900 kHz", 100e3, 900e3, "Hz", 1e3, "KHz"},
        {"analyser ending at exactly 1 GHz", 1e6, 1e9, "Hz", 1e6, "MHz"},
        {"zero span over 401 point numbers", 0, 400, "Hz", 1, "Hz"},
        {"scope 0 to 2 us", 0, 2e-6, "S", 1e-6, "uS"},
        {"scope 0 to 500 ps", 0, 500e-12, "S", 1e-12, "pS"},
        {"scope 0 to 0.5 s", 0, 0.5, "S", 1e-3, "mS"},
        {"scope 0 to 5 s", 0, 5, "S", 1, "S"},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.name);
        const auto [divisor, units] = CaptureXScale(r.first, r.last, r.base);
        EXPECT_EQ(divisor, r.divisor);
        EXPECT_EQ(units, r.units);
    }
}

TEST(TraceCapture, SingleShotsAndSnapshotsDrawTheSimulatorsTraceInItsUnits)
{
    TCaptureBench b;
    b.analyser.SetSweep(10e6, 3e9, 401);
    TChartFrame *page = CaptureSingleShot(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Caption, "Trace Capture");
    EXPECT_EQ(page->XUnits(), "GHz");
    EXPECT_EQ(page->XY()->XTitle, "Freq ");
    ExpectSimulatorsTrace(*page, 0, b.analyser, 1e9);

    // Two snapshots more: side by side on the same page.
    EXPECT_EQ(CaptureSnapshot(nullptr, 1), page);
    EXPECT_EQ(CaptureSnapshot(nullptr, 1), page);
    ASSERT_EQ(page->Curvecount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(page->Model().CurveAt(i)->Legend, "Trace" + QString::number(i));

    // A narrow span on a new page: kHz.
    b.host.active = nullptr;
    b.analyser.SetSweep(100e3, 900e3, 201);
    TChartFrame *narrow = CaptureSingleShot(1);
    ASSERT_NE(narrow, page);
    EXPECT_EQ(narrow->XUnits(), "KHz");
    ExpectSimulatorsTrace(*narrow, 0, b.analyser, 1e3);
}

TEST(TraceCapture, AZeroSpanIsDrawnOverItsPointNumbers)
{
    TCaptureBench b;
    b.analyser.SetSweep(1e9, 1e9, 401);
    TChartFrame *page = CaptureSingleShot(1);
    ASSERT_NE(page, nullptr);
    const Tcurve &c = *page->XY()->Getcurve(0);
    EXPECT_EQ(c.Legend, "Zspan0");
    ASSERT_EQ(c.Points.count(), 401);
    EXPECT_EQ(c.Points.get(0).x, 0);
    EXPECT_EQ(c.Points.get(400).x, 400);
    EXPECT_EQ(page->XY()->Xmin(), 0);
    EXPECT_EQ(page->XY()->Xmax(), 400);

    // Every live update too.
    TLiveCapture live;
    ASSERT_TRUE(live.Start(1));
    ASSERT_TRUE(RunUntil([&] { return live.Sweeps() >= 2; }));
    live.Stop();
    const Tcurve &l = *page->XY()->Getcurve(page->Findcurve("Live"));
    ASSERT_EQ(l.Points.count(), 401);
    EXPECT_EQ(l.Points.get(400).x, 400);
}

TEST(LiveCapture, RunsFromItsTimerUntilStopAndKeepsThePage)
{
    TCaptureBench b;
    b.analyser.SetSweep(10e6, 3e9, 401);
    // A snapshot first: the live curve joins it on the same page.
    TChartFrame *page = CaptureSingleShot(1);
    ASSERT_NE(page, nullptr);
    TLiveCapture live;
    QStringList ends;
    QObject::connect(&live, &TLiveCapture::Finished, [&](const QString &e) { ends << e; });
    ASSERT_TRUE(live.Start(1));
    EXPECT_EQ(live.Page(), page);
    EXPECT_TRUE(live.Running());
    EXPECT_TRUE(b.host.stopEnabled);
    // Start returned with one sweep drawn; the rest come from the event loop.
    EXPECT_EQ(live.Sweeps(), 1);
    const int sweepsBefore = b.analyser.Sweeps();
    ASSERT_TRUE(RunUntil([&] { return live.Sweeps() >= 4; }));
    EXPECT_GE(b.analyser.Sweeps() - sweepsBefore, 3);

    live.Stop();
    EXPECT_FALSE(live.Running());
    EXPECT_FALSE(b.host.stopEnabled);
    EXPECT_EQ(ends, QStringList{QString()});
    const int sweeps = live.Sweeps();
    RunUntil([] { return false; }, 3 * TLiveCapture::PauseMs);
    EXPECT_EQ(live.Sweeps(), sweeps);
    EXPECT_EQ(page->Caption, "Trace Capture (Stopped)");
    ASSERT_EQ(page->Curvecount(), 2);
    EXPECT_EQ(page->Model().CurveAt(0)->Legend, "Trace0");
    EXPECT_EQ(page->Model().CurveAt(1)->Legend, "Live");
    ExpectSimulatorsTrace(*page, 1, b.analyser, 1e9);

    // Again: the suffix goes while it runs and comes back once.
    ASSERT_TRUE(live.Start(1));
    EXPECT_EQ(page->Caption, "Trace Capture");
    live.Stop();
    live.Stop();
    EXPECT_EQ(page->Caption, "Trace Capture (Stopped)");
    EXPECT_EQ(page->Curvecount(), 2);
    EXPECT_EQ(b.host.pages.size(), 1u);

    // The shell's stop flag ends it at the next sweep too.
    b.host.Abort = true;
    ASSERT_TRUE(live.Start(1));
    ASSERT_TRUE(RunUntil([&] { return !live.Running(); }));
    EXPECT_TRUE(live.Error().isEmpty());
}

TEST(LiveCapture, AnAnalyserThatStopsAnsweringEndsTheRunWithItsErrorAndThePageStays)
{
    TCaptureBench b(300);
    b.analyser.SetSweep(10e6, 3e9, 401);
    TLiveCapture live;
    ASSERT_TRUE(live.Start(1));
    TChartFrame *page = live.Page();
    b.bench.fault.Arm(TSimFaultMode::Silence, "TRAC");
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(RunUntil([&] { return !live.Running(); }));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_FALSE(live.Error().isEmpty());
    EXPECT_FALSE(b.host.stopEnabled);
    ASSERT_EQ(b.host.pages.size(), 1u);
    EXPECT_EQ(page->Caption, "Trace Capture (Stopped)");
    ASSERT_EQ(page->Curvecount(), 1);
    EXPECT_EQ(page->XY()->Getcurve(0)->Points.count(), 401);
}

TEST(LiveCapture, RefusedWithoutATraceOrAGpibControllerThatStarts)
{
    TTestHost host;
    TCaptureHostScope scope(&host);
    TLiveCapture live;
    EXPECT_FALSE(live.Start(1)); // no instrument chosen

    TInstrument generic;
    generic.Name = "Box";
    host.list = {&generic};
    host.boxName = "Box";
    EXPECT_EQ(ErrorOf([&] { live.Start(1); }), "Live trace not supported for this instrument");

    // On GPIB the controller must start; here no adapter is plugged in.
    QTemporaryDir noDevices;
    TSpecAna sa;
    sa.Name = "OnGpib";
    TGPIB gpib;
    gpib.SetLibType(LtPrologix);
    gpib.UsbDeviceFolder = noDevices.path();
    sa.SetGpib(&gpib);
    host.list = {&sa};
    host.boxName = "OnGpib";
    EXPECT_EQ(ErrorOf([&] { live.Start(1); }), "No prologix interfaces found");
    EXPECT_FALSE(live.Running());
    EXPECT_TRUE(host.pages.empty());
}
