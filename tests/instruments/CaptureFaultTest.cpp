// A spectrum analyser capture faulted on every bus the program drives: the
// simulated analyser on LAN, on a serial pseudo-terminal, through the test
// VISA library and through the test GPIB card, each answering its trace with
// silence, half a block, garbage or a link that drops. Every fault ends the
// capture with one message, within the time-out plus a tenth, that names the
// instrument and what it was asked (one wording per fault whatever the bus);
// the next capture reads the whole trace.
#include "CaptureTestHost.h"
#include "InstrumentTestSupport.h"
#include "SimFault.h"
#include "SimServer.h"
#include "SimSpecAna.h"
#include "charts/XYchart.h"
#include "instruments/bus/ComPort.h"
#include "instruments/bus/Gpib.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/bus/Ni4882.h"
#include "instruments/bus/Visa.h"
#include "instruments/capture/TraceCapture.h"
#include "instruments/drivers/SpecAna.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// A step of the GPIB cards' time-out table, so that every bus waits as long,
// and long enough that its tenth is more than a loaded machine's jitter.
constexpr int TimeoutMs = 3000;

// How the analyser reaches the simulator's fault on one bus.
struct TBusBench {
    std::unique_ptr<TSimTcpServer> server;
    std::unique_ptr<TSimPty> pty;
    TGPIB gpib;

    TBusBench()
    {
        for (bool agilent : {false, true})
            TGpibLibrary::Instance().SetLocation(agilent, STUB_GPIB);
        TVisaLibrary::Instance().Unload();
        TVisaLibrary::Instance().SetLocation(STUB_VISA);
    }
    ~TBusBench()
    {
        server.reset();
        pty.reset();
        TGpibLibrary::Instance().Unload();
        for (bool agilent : {false, true})
            TGpibLibrary::Instance().SetLocation(agilent, "libgpib.so.0");
        TVisaLibrary::Instance().Unload();
        TVisaLibrary::Instance().SetLocation("libvisa.so");
    }

    void SetUp(const std::string &bus, TSpecAna &sa, ISimLineHandler &sim)
    {
        if (bus == "LAN") {
            server = std::make_unique<TSimTcpServer>(sim);
            sa.SetRCtype(rc_lan);
            sa.Socket().SetAddress("127.0.0.1");
            sa.Socket().SetPort(server->Port());
            sa.Socket().SetTimeOut(TimeoutMs);
        } else if (bus == "serial") {
            pty = std::make_unique<TSimPty>(sim);
            sa.SetRCtype(rc_rs232);
            sa.Comport().SetDevice(QString::fromStdString(pty->SlavePath()));
            sa.Comport().SetTimeout(TimeoutMs);
        } else if (bus == "VISA") {
            server = std::make_unique<TSimTcpServer>(sim);
            sa.SetRCtype(rc_visa);
            sa.VisaTimeOut = TimeoutMs;
            sa.Descriptor = "TCPIP::127.0.0.1::" + QByteArray::number(server->Port()) + "::SOCKET";
        } else {
            server = std::make_unique<TSimTcpServer>(sim);
            StubFunction<void (*)(int)>(STUB_GPIB, "stubgpib_set_port")(server->Port());
            StubFunction<void (*)()>(STUB_GPIB, "stubgpib_reset")();
            gpib.SetLibType(LtNi488);
            sa.SetRCtype(rc_gpib);
            sa.SetGpib(&gpib);
            sa.SetAddress(18);
            gpib.SetTimeout(18, TimeoutMs);
        }
    }
};

struct TFault {
    const char *name;
    TSimFaultMode mode;
};

class CaptureFaults : public testing::TestWithParam<std::string> {};

} // namespace

TEST_P(CaptureFaults, EachFaultEndsWithOneMessageWithinTheTimeOutAndTheNextCaptureWorks)
{
    const std::string bus = GetParam();
    const QString noAnswer = "Instrument \"SpecAna1\" did not answer \"TRAC? TRACE1\" within 3000 ms";
    // A link that drops is a lost connection where the bus can tell (LAN,
    // VISA); a serial line and a GPIB card only go silent.
    const QString dropped = bus == "LAN" || bus == "VISA"
                                ? "Instrument \"SpecAna1\" lost its connection while answering \"TRAC? TRACE1\""
                                : noAnswer;
    const std::vector<std::pair<TFault, QString>> faults = {
        {{"silence", TSimFaultMode::Silence}, noAnswer},
        {{"half a block", TSimFaultMode::Short}, noAnswer},
        {{"garbage", TSimFaultMode::Garbage}, "SCPI block read error: Missing \"#\""},
        {{"a dropped link", TSimFaultMode::Disconnect}, dropped},
    };
    for (const auto &[fault, message] : faults) {
        SCOPED_TRACE(fault.name);
        TSimInstrument sim;
        if (bus == "serial")
            sim.SetReplyTerminator("\r\n");
        TSimSpecAna analyser(sim, TSimSaDialect::Esa);
        analyser.SetSweep(1e9, 2e9, 401);
        TSimFault faulty(sim);
        TBusBench bench;
        TSpecAna sa;
        sa.Name = "SpecAna1";
        sa.SetModel(int(TSAtype::HPESA));
        bench.SetUp(bus, sa, faulty);
        TTestHost host;
        TCaptureHostScope scope(&host);
        host.list = {&sa};
        host.boxName = sa.Name;
        // A first capture sets the page up and the connection going.
        ASSERT_NE(CaptureSingleShot(1), nullptr);
        // What a good capture takes on this bus and machine, beside the wait.
        QElapsedTimer plain;
        plain.start();
        ASSERT_NE(CaptureSingleShot(1), nullptr);
        const qint64 work = plain.elapsed();

        faulty.Arm(fault.mode, "TRAC? TRACE1");
        QElapsedTimer clock;
        clock.start();
        const QString error = ErrorOf([] { CaptureSingleShot(1); });
        const qint64 took = clock.elapsed();
        EXPECT_TRUE(faulty.Struck());
        // The time-out and a tenth more, beyond the capture's own work.
        EXPECT_LE(took, TimeoutMs + TimeoutMs / 10 + work) << error.toStdString();
        EXPECT_EQ(error, message);

        // The next capture reads the whole trace.
        TChartFrame *page = CaptureSingleShot(1);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->XY()->Pointcount(page->Curvecount() - 1), 401);
        sa.Invalidate();
    }
}

// An analyser that answers nothing at all: Single Shot ends with one message
// after one time-out. Handing it back to its front panel afterwards asked
// its mode again on a new connection and waited a second time-out.
TEST_P(CaptureFaults, AMuteInstrumentCostsOneTimeOut)
{
    const std::string bus = GetParam();
    TSimInstrument mute; // knows no command: answers none
    TBusBench bench;
    TSpecAna sa;
    sa.Name = "SpecAna1";
    sa.SetModel(int(TSAtype::HPESA));
    bench.SetUp(bus, sa, mute);
    constexpr int Short = 300;
    sa.Socket().SetTimeOut(Short);
    sa.Comport().SetTimeout(Short);
    sa.VisaTimeOut = Short;
    bench.gpib.SetTimeout(18, Short);
    TTestHost host;
    TCaptureHostScope scope(&host);
    host.list = {&sa};
    host.boxName = sa.Name;
    EXPECT_EQ(ErrorOf([] { CaptureSingleShot(1); }),
              "Instrument \"SpecAna1\" did not answer \"INST:NSEL?\" within 300 ms");
    EXPECT_EQ(mute.Unanswered(), std::vector<std::string>{"INST:NSEL?"});
}

INSTANTIATE_TEST_SUITE_P(Buses, CaptureFaults, testing::Values("LAN", "serial", "VISA", "GPIB"),
                         [](const testing::TestParamInfo<std::string> &bus) { return bus.param; });
