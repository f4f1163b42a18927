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
#include "ui/DialogPrompt.h"
#include "data/FileParser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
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

// What the routes hold while an instrument uses one: the card, the
// simulator's socket or pseudo-terminal. The stub libraries stand in for
// the GPIB and VISA libraries while it lives.
struct TRouteBench {
    TGPIB gpib;
    std::unique_ptr<TSimTcpServer> server;
    std::unique_ptr<TSimPty> pty;

    TRouteBench()
    {
        for (bool agilent : {false, true})
            TGpibLibrary::Instance().SetLocation(agilent, STUB_GPIB);
        TVisaLibrary::Instance().SetLocation(STUB_VISA);
    }
    ~TRouteBench()
    {
        server.reset();
        pty.reset();
        TGpibLibrary::Instance().Unload();
        for (bool agilent : {false, true})
            TGpibLibrary::Instance().SetLocation(agilent, "libgpib.so.0");
        TVisaLibrary::Instance().Unload();
        TVisaLibrary::Instance().SetLocation("libvisa.so");
    }
    TRouteBench(const TRouteBench &) = delete;
    TRouteBench &operator=(const TRouteBench &) = delete;

    // The instrument's end of the route is dropped.
    void Close(TInstrument &inst)
    {
        inst.Invalidate();
        server.reset();
        pty.reset();
    }

    std::vector<TRoute> Routes()
    {
        const auto stubCalls = [](const char *library, const char *function) {
            return QString::fromLatin1(StubFunction<const char *(*)()>(library, function)());
        };
        return {
            {"LAN",
             [this](TInstrument &i, TSimInstrument &sim) {
                 server = std::make_unique<TSimTcpServer>(sim);
                 i.SetRCtype(rc_lan);
                 i.Socket().SetAddress("127.0.0.1");
                 i.Socket().SetPort(server->Port());
                 i.Socket().SetTimeOut(TimeoutMs);
             },
             {}, {}},
            {"GPIB card",
             [this](TInstrument &i, TSimInstrument &sim) {
                 server = std::make_unique<TSimTcpServer>(sim);
                 StubFunction<void (*)(int)>(STUB_GPIB, "stubgpib_set_port")(server->Port());
                 StubFunction<void (*)()>(STUB_GPIB, "stubgpib_reset")();
                 i.SetRCtype(rc_gpib);
                 i.SetGpib(&gpib);
                 i.SetAddress(5);
                 i.SetTimeout(T300ms); // the instrument's own, which the card waits
             },
             [stubCalls] { return stubCalls(STUB_GPIB, "stubgpib_calls"); }, "ibclr("},
            {"VISA",
             [this](TInstrument &i, TSimInstrument &sim) {
                 server = std::make_unique<TSimTcpServer>(sim);
                 StubFunction<void (*)()>(STUB_VISA, "stubvisa_reset")();
                 i.SetRCtype(rc_visa);
                 i.VisaTimeOut = TimeoutMs;
                 i.Descriptor = "TCPIP::127.0.0.1::" + QByteArray::number(server->Port()) + "::SOCKET";
             },
             [stubCalls] { return stubCalls(STUB_VISA, "stubvisa_calls"); }, "viClear("},
            {"serial port",
             [this](TInstrument &i, TSimInstrument &sim) {
                 sim.SetReplyTerminator("\r\n");
                 pty = std::make_unique<TSimPty>(sim);
                 i.SetRCtype(rc_rs232);
                 i.Comport().SetDevice(QString::fromStdString(pty->SlavePath()));
                 i.Comport().SetTimeout(TimeoutMs);
             },
             {}, {}},
        };
    }
};

} // namespace

TEST(TransportFaults, SilenceAShortBlockAndGarbageEndCleanOnEveryRoute)
{
    TRouteBench bench;
    const std::vector<TRoute> routes = bench.Routes();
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
            bench.Close(inst);
        }
}

// A box that only tells, opened by a command that runs inside a wait for an
// instrument's answer (a refusal, an error), stayed modal on top of the
// wait: the time-out came only once the box was closed. On every route the
// wait now ends at its time-out with the box still up.
TEST(TransportFaults, ABoxOpenedInsideAWaitLeavesItsTimeOutOnEveryRoute)
{
    TRouteBench bench;
    QWidget window;
    TDialogPrompt prompt(&window);
    const auto shownBox = []() -> QMessageBox * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                return b;
        return nullptr;
    };
    for (const TRoute &route : bench.Routes()) {
        SCOPED_TRACE(route.name);
        TSimInstrument sim;
        TInstrument inst;
        inst.Name = "Silent";
        route.setUp(inst, sim);
        ASSERT_EQ(inst.Query("*IDN?"), Identity);

        QPointer<QMessageBox> box;
        QTimer during;
        during.setSingleShot(true);
        QObject::connect(&during, &QTimer::timeout, [&] {
            // Held on top, the box returns only once closed: who closes it
            // long after the time-out stands for the person.
            QTimer::singleShot(20 * TimeoutMs, &window, [shownBox] {
                if (QMessageBox *b = shownBox())
                    b->reject();
            });
            prompt.Show(TPromptKind::Error, QStringLiteral("Refused while the instrument is asked"));
            box = shownBox();
        });
        during.start(TimeoutMs / 3);
        EXPECT_FALSE(ErrorOf([&] { inst.Query("SILENT?"); }).isEmpty());
        ASSERT_TRUE(box) << "the box is up when the wait ends";
        box->accept();
        QCoreApplication::processEvents();
        EXPECT_TRUE(box.isNull()) << "a closed box goes";
        EXPECT_EQ(inst.Query("*IDN?"), Identity);
        bench.Close(inst);
    }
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
