// Every transport faulted the same ways: an instrument that stays silent,
// sends half a block, or sends garbage. Each fault ends in an error within
// the time-out, and the next command starts clean: the transport is cleared
// first, so nothing the fault left in the stream is read as a later answer.
#include "InstrumentTestSupport.h"
#include "SimServer.h"
#include "instruments/Instrument.h"
#include "instruments/bus/ComPort.h"
#include "instruments/bus/Gpib.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/bus/Ni4882.h"
#include "instruments/bus/Visa.h"
#include "data/FileParser.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

const char *const Identity = "Vorn,SIM4882,0,1.0";
constexpr int TimeoutMs = 300;

// The bytes of a reply that is no reply: no line end, no block header.
std::string Garbage()
{
    std::string s;
    for (int k = 0; k < 200; ++k)
        s += char(k % 2 ? 0xA5 : 'Z');
    return s;
}

// Reads a definite-length block the way the drivers do; the error, if any.
QString ReadBlock(TInstrument &inst, const QString &query)
{
    return ErrorOf([&] {
        inst.Write(query);
        const int count = inst.ReadSCPIheader();
        QByteArray data(count, '\0');
        for (int got = 0; got < count;) {
            const int n = inst.ReadBytes(data.data() + got, count - got);
            if (n <= 0)
                throw ETrellinError("the block ended early");
            got += n;
        }
    });
}

struct TRoute {
    const char *name;
    // The instrument reaches sim through this route; the calls the route's
    // library recorded (empty when it has none).
    std::function<void(TInstrument &, TSimInstrument &)> setUp;
    std::function<QString()> calls;
    QString clearCall;
};

} // namespace

TEST(TransportFaults, SilenceAShortBlockAndGarbageEndCleanOnEveryRoute)
{
    TGPIB gpib;
    std::unique_ptr<TSimTcpServer> server;
    std::unique_ptr<TSimPty> pty;
    for (bool agilent : {false, true})
        TGpibLibrary::Instance().SetLocation(agilent, STUB_GPIB);
    TVisaLibrary::Instance().SetLocation(STUB_VISA);
    const auto stubCalls = [](const char *library, const char *function) {
        return QString::fromLatin1(StubFunction<const char *(*)()>(library, function)());
    };

    const std::vector<TRoute> routes = {
        {"LAN",
         [&](TInstrument &i, TSimInstrument &sim) {
             server = std::make_unique<TSimTcpServer>(sim);
             i.SetRCtype(rc_lan);
             i.Socket().SetAddress("127.0.0.1");
             i.Socket().SetPort(server->Port());
             i.Socket().SetTimeOut(TimeoutMs);
         },
         {}, {}},
        {"GPIB card",
         [&](TInstrument &i, TSimInstrument &sim) {
             server = std::make_unique<TSimTcpServer>(sim);
             StubFunction<void (*)(int)>(STUB_GPIB, "stubgpib_set_port")(server->Port());
             StubFunction<void (*)()>(STUB_GPIB, "stubgpib_reset")();
             i.SetRCtype(rc_gpib);
             i.SetGpib(&gpib);
             i.SetAddress(5);
             i.SetTimeout(T300ms); // the instrument's own, which the card waits
         },
         [&] { return stubCalls(STUB_GPIB, "stubgpib_calls"); }, "ibclr("},
        {"VISA",
         [&](TInstrument &i, TSimInstrument &sim) {
             server = std::make_unique<TSimTcpServer>(sim);
             StubFunction<void (*)()>(STUB_VISA, "stubvisa_reset")();
             i.SetRCtype(rc_visa);
             i.VisaTimeOut = TimeoutMs;
             i.Descriptor = "TCPIP::127.0.0.1::" + QByteArray::number(server->Port()) + "::SOCKET";
         },
         [&] { return stubCalls(STUB_VISA, "stubvisa_calls"); }, "viClear("},
        {"serial port",
         [&](TInstrument &i, TSimInstrument &sim) {
             sim.SetReplyTerminator("\r\n");
             pty = std::make_unique<TSimPty>(sim);
             i.SetRCtype(rc_rs232);
             i.Comport().SetDevice(QString::fromStdString(pty->SlavePath()));
             i.Comport().SetTimeout(TimeoutMs);
         },
         {}, {}},
    };
    struct TFault {
        const char *name;
        const char *query;
    };
    const std::vector<TFault> faults = {{"silence", "SILENT?"}, {"a short block", "SHORT?"}, {"garbage", "GARBAGE?"}};

    for (const TRoute &route : routes)
        for (const TFault &fault : faults) {
            SCOPED_TRACE(std::string(route.name) + ", " + fault.name);
            TSimInstrument sim;
            sim.AddRule({"SHORT?", SimRaw("#3200" + std::string(100, 's'))});
            sim.AddRule({"GARBAGE?", SimRaw(Garbage())});
            TInstrument inst;
            inst.Name = "Faulty";
            route.setUp(inst, sim);
            ASSERT_EQ(inst.Query("*IDN?"), Identity);

            QElapsedTimer clock;
            clock.start();
            EXPECT_FALSE(ReadBlock(inst, fault.query).isEmpty());
            // An instrument that misbehaves does not hold the program much
            // longer than its time-out.
            EXPECT_LT(clock.elapsed(), 10 * TimeoutMs);

            for (int again = 0; again < 2; ++again)
                EXPECT_EQ(inst.Query("*IDN?"), Identity);
            if (route.calls) {
                EXPECT_TRUE(route.calls().contains(route.clearCall));
            }
            inst.Invalidate();
            server.reset();
            pty.reset();
        }
    TGpibLibrary::Instance().Unload();
    for (bool agilent : {false, true})
        TGpibLibrary::Instance().SetLocation(agilent, "libgpib.so.0");
    TVisaLibrary::Instance().Unload();
    TVisaLibrary::Instance().SetLocation("libvisa.so");
}

// A GPIB instrument's time-out read with the project, before the program
// attaches the card, is the one the card waits and the message names.
TEST(TransportFaults, AGpibInstrumentsTimeOutFromTheProjectReachesTheCard)
{
    TGPIB gpib;
    for (bool agilent : {false, true})
        TGpibLibrary::Instance().SetLocation(agilent, STUB_GPIB);
    {
        TSimInstrument sim;
        TSimTcpServer server(sim);
        StubFunction<void (*)(int)>(STUB_GPIB, "stubgpib_set_port")(server.Port());
        StubFunction<void (*)()>(STUB_GPIB, "stubgpib_reset")();
        TInstrument inst;
        inst.Name = "Slow";
        TFileParser f(QStringList{"  Address=5", "  RemoteControl=0", "  Timeout=10"});
        inst.Load(f);
        inst.SetGpib(&gpib); // as the program does once the project is read
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(ErrorOf([&] { inst.Query("SILENT?"); }),
                  "Instrument \"Slow\" did not answer \"SILENT?\" within 300 ms");
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_EQ(gpib.GetTimeout(5), 300);
        // Another address takes the instrument's time-out along.
        inst.SetAddress(7);
        EXPECT_EQ(gpib.GetTimeout(7), 300);
    }
    TGpibLibrary::Instance().Unload();
    for (bool agilent : {false, true})
        TGpibLibrary::Instance().SetLocation(agilent, "libgpib.so.0");
}
