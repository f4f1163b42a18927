// The noise-figure meter driver against the simulated meters: each model's
// words and frequency units, the HP 8970B's point-by-point trace, the
// HP 8972's one-reply sweep, and replies that end in a clear error.
#include "CaptureTestHost.h"
#include "InstrumentTestSupport.h"
#include "SimFault.h"
#include "SimNfMeter.h"
#include "SimServer.h"
#include "charts/XYchart.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/capture/TraceCapture.h"
#include "instruments/drivers/NFmeter.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using enum TNFMtype;
using Lines = std::vector<std::string>;

namespace {

struct TNfBench {
    TSimInstrument sim;
    TSimFault fault{sim};
    TSimTcpServer server{fault};
    TNFmeter nf;

    explicit TNfBench(TNFMtype model, int timeoutMs = 2000)
    {
        nf.SetRCtype(rc_lan);
        nf.Socket().SetAddress("127.0.0.1");
        nf.Socket().SetPort(server.Port());
        nf.Socket().SetTimeOut(timeoutMs);
        nf.SetModel(int(model));
    }
    Lines Sent()
    {
        nf.Query(QStringLiteral("*OPC?"));
        Lines lines = sim.Lines();
        lines.pop_back();
        sim.ClearRecord();
        return lines;
    }
};

} // namespace

TEST(NFmeter, EachModelsWordsAndFrequencyUnits)
{
    struct TCase {
        const char *name;
        TNFMtype model;
        std::function<void(TNFmeter &)> act;
        Lines sent;
    };
    const std::vector<TCase> cases = {
        {"HP8972 in megahertz above 1 MHz, in hertz below", HP8972,
         [](TNFmeter &m) {
             m.SetFrequency(1.5e9);
             m.SetFrequency(500000);
             m.SetSpan(2e6);
             m.SetAverage(4);
             m.SetVertRes(1);
             m.SetNoiseType(nmtnfig);
             m.Calibrate();
         },
         {"FREQ:CENT 1500MHZ", "FREQ:CENT 500000HZ", ":FREQ:SPAN 2MHZ", ":AVER:COUNT 4",
          ":DISP:TRACE:Y:PDIV NFIG,1", "CORR:COLL STAN"}},
        {"HP8970 in whole megahertz", HP8970,
         [](TNFmeter &m) {
             m.SetStart(10.4e6);
             m.SetStop(1510e6);
             m.SetSpan(1e6);
             m.SetPoints(11);
             m.SetNoiseType(nmttemp);
             m.SetNoiseSourceOn(true);
             m.Calibrate();
             EXPECT_EQ(m.ReadInfo(), "HP8970B");
             EXPECT_EQ(m.GetPoints(), 11);
         },
         {"FA10MZ", "FB1510MZ", "N4", "N6", "H2", "T1", "RM 2 EN", "RS", "CA"}},
        {"PSA scale without separator, no calibration", PSA,
         [](TNFmeter &m) {
             m.SetVertRes(2);
             m.SetPoints(101);
             m.SetNoiseSourceOn(false);
             m.Calibrate();
             m.Reset();
         },
         {":DISP:MON:WIND:TRACE:Y:PDIV2", ":SWEEP:POINTS 101", "OUTP: OFF", "*RST"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TNfBench b(c.model);
        c.act(b.nf);
        EXPECT_EQ(b.Sent(), c.sent);
    }
}

// Each model's trace read, one row per model: the HP 8970B measures point
// by point, the HP 8972 answers the whole sweep in one reply.
TEST(NFmeter, EachModelsTrace)
{
    struct TCase {
        const char *name;
        TNFMtype model;
        TSimNfDialect dialect;
        std::function<void(TNfBench &, TSimNfMeter &)> check;
    };
    const std::vector<TCase> cases = {
        {"HP8970 measures point by point", HP8970, TSimNfDialect::Hp8970,
         [](TNfBench &b, TSimNfMeter &meter) {
             meter.SetSweep(10e6, 1510e6, 20e6, 0);
             b.nf.Getscreen(2);
             ASSERT_EQ(b.nf.Screen->count(), 76);
             EXPECT_EQ(b.nf.GetPoints(), 76);
             EXPECT_EQ(meter.Measurements(), 76);
             for (int i = 0; i < 76; ++i) {
                 const double f = 10e6 + 20e6 * i;
                 EXPECT_EQ(b.nf.Screen->get(i).x, f);
                 EXPECT_NEAR(b.nf.Screen->get(i).y, TSimNfMeter::NoiseFigure(f), 1e-6);
             }
             // Trace 1 takes the gain; the requests name the measurement.
             b.sim.ClearRecord();
             b.nf.Getscreen(1);
             EXPECT_NEAR(b.nf.Screen->get(10).y, TSimNfMeter::Gain(210e6), 1e-6);
             const Lines sent = b.sim.Lines();
             ASSERT_GE(sent.size(), 5u);
             const Lines head(sent.begin(), sent.begin() + 5);
             EXPECT_EQ(head, (Lines{"H1SSEN", "T1", "W0", "N0", "M2"}));
         }},
        {"HP8972 reads the sweep in one reply", HP8972, TSimNfDialect::Hp8972,
         [](TNfBench &b, TSimNfMeter &meter) {
             meter.SetSweep(1e9, 2e9, 0, 11);
             b.nf.Getscreen(1);
             ASSERT_EQ(b.nf.Screen->count(), 11);
             for (int i = 0; i < 11; ++i) {
                 const double f = 1e9 + 1e8 * i;
                 EXPECT_NEAR(b.nf.Screen->get(i).x, f, 1e-3);
                 EXPECT_EQ(b.nf.Screen->get(i).y, double(float(TSimNfMeter::Gain(f))));
             }
             // Fewer values than points, and values that are no numbers, are errors.
             b.sim.AddRule({":FETCH:CORR:NFIG?", SimText("1.5,1.6")});
             EXPECT_EQ(ErrorOf([&] { b.nf.Getscreen(2); }), "Trace read error: the meter sent 2 of 11 values");
             b.sim.AddRule({":FETCH:CORR:NFIG?", SimText("1.5,abc,1.7")});
             EXPECT_FALSE(ErrorOf([&] { b.nf.Getscreen(2); }).isEmpty());
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TNfBench b(c.model);
        TSimNfMeter meter(b.sim, c.dialect);
        c.check(b, meter);
    }
}

TEST(NFmeter, SilenceAShortReplyAndGarbageEndInAClearErrorWithinTheTimeout)
{
    constexpr int timeoutMs = 300;
    for (TNFMtype m : {HP8970, HP8972})
        for (TSimFaultMode mode : {TSimFaultMode::Silence, TSimFaultMode::Short, TSimFaultMode::Garbage}) {
            // A reply line cut short is a whole line to the HP 8970B's
            // point-by-point reads (nothing says how long it is).
            if (m == HP8970 && mode == TSimFaultMode::Short)
                continue;
            SCOPED_TRACE(std::to_string(int(m)) + " fault " + std::to_string(int(mode)));
            TNfBench b(m, timeoutMs);
            TSimNfMeter meter(b.sim, m == HP8970 ? TSimNfDialect::Hp8970 : TSimNfDialect::Hp8972);
            meter.SetSweep(10e6, 1510e6, 20e6, 11);
            b.fault.Arm(mode, m == HP8970 ? "T2" : ":FETCH:CORR:GAIN?");
            QElapsedTimer clock;
            clock.start();
            const QString error = ErrorOf([&] { b.nf.Getscreen(1); });
            EXPECT_FALSE(error.isEmpty());
            EXPECT_LT(clock.elapsed(), 4 * timeoutMs + 2000);
            EXPECT_TRUE(b.fault.Struck());
            EXPECT_EQ(b.nf.Query("*IDN?"), "Vorn,SIM4882,0,1.0");
        }
}

// Single Shot on the HP 8970B: its trigger's measurement was never read, so
// each answer after it was taken for the next question ("the sweep gives 0
// points", and a second try read the first's leftovers). Both models now
// capture the simulator's noise figure, shot after shot; after a reply of
// two lines where one was due, the next shot starts clean.
TEST(NFmeter, SingleShotCapturesTheNoiseFigureAndStartsCleanAfterABadReply)
{
    for (TNFMtype m : {HP8970, HP8972}) {
        SCOPED_TRACE(int(m));
        TNfBench b(m, 5000);
        TSimNfMeter meter(b.sim, m == HP8970 ? TSimNfDialect::Hp8970 : TSimNfDialect::Hp8972);
        meter.SetSweep(10e6, 1510e6, 150e6, 11);
        b.nf.Name = "NF1";
        TTestHost host;
        host.list = {&b.nf};
        host.boxName = "NF1";
        TCaptureHostScope scope(&host);
        const auto expectNoiseFigure = [&](const TChartFrame &page, int curve) {
            const Tcurve &c = *page.XY()->Getcurve(curve);
            ASSERT_EQ(c.Points.count(), 11);
            for (int i = 0; i < 11; ++i) {
                const double f = 10e6 + 150e6 * i;
                EXPECT_NEAR(c.Points.get(i).x, f / 1e9, 1e-9) << i;
                EXPECT_NEAR(c.Points.get(i).y, TSimNfMeter::NoiseFigure(f), 1e-6) << i;
            }
        };
        TChartFrame *page = nullptr;
        ASSERT_TRUE(ErrorOf([&] { page = CaptureSingleShot(2); }).isEmpty());
        ASSERT_NE(page, nullptr);
        expectNoiseFigure(*page, 0);
        EXPECT_EQ(page->XY()->LeftUnits, "dB");
        EXPECT_EQ(CaptureSingleShot(2), page);
        expectNoiseFigure(*page, 1);

        b.fault.Arm(TSimFaultMode::StrayLine, m == HP8970 ? "T2" : ":FETCH:CORR:NFIG?");
        EXPECT_FALSE(ErrorOf([&] { CaptureSingleShot(2); }).isEmpty());
        EXPECT_TRUE(b.fault.Struck());
        ASSERT_TRUE(ErrorOf([&] { CaptureSingleShot(2); }).isEmpty());
        expectNoiseFigure(*page, 2);
        EXPECT_EQ(b.nf.Query("*IDN?"), "Vorn,SIM4882,0,1.0");
    }
}
