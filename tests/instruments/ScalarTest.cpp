// The scalar analyser driver against the simulated analysers: each model's
// words, the HP 8757's source behind its GPIB pass-through (through the stub
// GPIB card library, the analyser and the source each a simulator of their
// own), the IFR completion poll, traces of every form, and faults that end in
// a clear error within the time-out instead of a made-up point.
#include "InstrumentTestSupport.h"
#include "SimFault.h"
#include "SimScalar.h"
#include "SimServer.h"
#include "data/FileParser.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/bus/Gpib.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/bus/Ni4882.h"
#include "instruments/drivers/NFmeter.h"
#include "instruments/drivers/Scalar.h"
#include "instruments/setup/ScalarSetupForm.h"
#include "ui/ModalDialog.h"

#include <QPushButton>
#include <QSpinBox>

#include <QElapsedTimer>
#include <gtest/gtest.h>

using enum TSCtype;
using Lines = std::vector<std::string>;

namespace {

// A scalar analyser on loopback (through a fault that strikes only when armed).
struct TScLanBench {
    TSimInstrument sim;
    TSimFault fault{sim};
    TSimTcpServer server{fault};
    TScalar sc;

    explicit TScLanBench(TSCtype model, int timeoutMs = 2000)
    {
        sc.SetRCtype(rc_lan);
        sc.Socket().SetAddress("127.0.0.1");
        sc.Socket().SetPort(server.Port());
        sc.Socket().SetTimeOut(timeoutMs);
        sc.SetModel(int(model));
    }
    void Answer(const std::string &command, const std::string &reply) { sim.AddRule({command, SimText(reply)}); }
    // What the analyser received so far; a "*OPC?" of the bench's own marks the end.
    Lines Sent()
    {
        sc.Query(QStringLiteral("*OPC?"));
        Lines lines = sim.Lines();
        lines.pop_back();
        sim.ClearRecord();
        return lines;
    }
};

const char *const StubCalls = "stubgpib_calls";

// The HP 8757 at address 16 on the stub GPIB card, its source behind the
// pass-through at 17: two simulators, each reached at its own address.
struct TScGpibBench {
    TSimInstrument analyser;
    TSimInstrument source;
    TSimTcpServer analyserServer{analyser};
    TSimTcpServer sourceServer{source};
    TSimScalar model{analyser, TSimScDialect::Hp8757, &source};
    TGPIB gpib;
    TScalar sc;

    TScGpibBench()
    {
        for (bool agilent : {false, true})
            TGpibLibrary::Instance().SetLocation(agilent, STUB_GPIB);
        StubFunction<void (*)(int)>(STUB_GPIB, "stubgpib_set_port")(analyserServer.Port());
        StubFunction<void (*)(int, int)>(STUB_GPIB, "stubgpib_set_address_port")(17, sourceServer.Port());
        StubFunction<void (*)()>(STUB_GPIB, "stubgpib_reset")();
        gpib.SetLibType(LtNi488);
        sc.SetGpib(&gpib);
        sc.SetModel(int(SC8757));
        sc.SetAddress(16);
    }
    ~TScGpibBench()
    {
        TGpibLibrary::Instance().Unload();
        for (bool agilent : {false, true})
            TGpibLibrary::Instance().SetLocation(agilent, "libgpib.so.0");
    }
    QString Calls() const { return QString::fromLatin1(StubFunction<const char *(*)()>(STUB_GPIB, StubCalls)()); }
    // What a simulator received, once count lines have come.
    static Lines Received(TSimInstrument &sim, std::size_t count)
    {
        Eventually([&] { return sim.Lines().size() >= count; });
        Lines lines = sim.Lines();
        sim.ClearRecord();
        return lines;
    }
};

// Screen holds the simulator's trace at the sweep's frequencies.
void ExpectTrace(const TScalar &sc, const std::vector<float> &expected, double start, double stop, double tolerance)
{
    const int n = int(expected.size());
    ASSERT_EQ(sc.Screen->count(), n);
    for (int i = 0; i < n; ++i) {
        const Tfpoint p = sc.Screen->get(i);
        EXPECT_NEAR(p.x, start + i * (stop - start) / (n - 1), 1e-3) << i;
        EXPECT_NEAR(p.y, double(expected[std::size_t(i)]), tolerance) << i;
    }
}

} // namespace

TEST(Scalar, TheHp8757SourceIsReachedThroughThePassThrough)
{
    TScGpibBench b;
    TLogScope log;
    EXPECT_EQ(b.sc.PassThroughAddress(), 17);
    b.sc.SetFrequency(2.5e9);
    EXPECT_TRUE(Eventually([&] { return !b.source.Lines().empty(); }));
    // The analyser's line comes over a connection of its own: it may arrive after the source's.
    EXPECT_TRUE(Eventually([&] { return !b.analyser.Lines().empty(); }));
    EXPECT_EQ(b.analyser.Lines(), Lines{"PT19;"});
    EXPECT_EQ(b.source.Lines(), Lines{"CF2500000KZ"});
    EXPECT_TRUE(log.Lines().contains(">GPIB:17"));
    EXPECT_TRUE(log.Lines().contains("SENT: 11 bytes"));
    b.analyser.ClearRecord();
    b.source.ClearRecord();
    b.sc.SetFrequency(500);
    EXPECT_TRUE(Eventually([&] { return !b.source.Lines().empty(); }));
    EXPECT_EQ(b.source.Lines(), Lines{"CF500HZ"});

    // Source readings are answered by the source, once until Reset.
    b.model.SetSweep(2e9, 4e9, 401);
    b.sc.Invalidate();
    b.source.ClearRecord();
    EXPECT_EQ(b.sc.GetStart(), 2e9);
    EXPECT_EQ(b.sc.GetStart(), 2e9);
    EXPECT_EQ(b.sc.GetStop(), 4e9);
    EXPECT_EQ(b.source.Lines(), (Lines{"OPFA", "OPFB"}));
    EXPECT_TRUE(log.Lines().contains("<GPIB:17"));
}

// The source address set in "Scalar Properties" is the one the analyser
// tells its pass-through (it was always 19: no dialog set it).
TEST(Scalar, TheSourceAddressSetInScalarPropertiesReachesThePassThrough)
{
    TScGpibBench b;
    TScalarSetupForm form;
    TModalHookScope hook([&](QDialog &) {
        EXPECT_EQ(form.ScSrcAdr->value(), 19);
        form.ScSrcAdr->setValue(21);
        form.OKbutton->click();
    });
    ASSERT_EQ(form.execute(&b.sc), QDialog::Accepted);
    EXPECT_EQ(b.sc.PassThroughAddress(), 17);
    b.sc.SetFrequency(2.5e9);
    EXPECT_EQ(TScGpibBench::Received(b.analyser, 1), Lines{"PT21;"});
    EXPECT_EQ(TScGpibBench::Received(b.source, 1), Lines{"CF2500000KZ"});
}

TEST(Scalar, TheHp8757PassThroughAddressFollowsTheAddressOnlyForItsModel)
{
    TScalar sc;
    sc.SetModel(int(SC6200));
    sc.SetAddress(20);
    EXPECT_EQ(sc.PassThroughAddress(), 17);
    sc.SetModel(int(SC8757));
    sc.SetAddress(16);
    EXPECT_EQ(sc.PassThroughAddress(), 17);
    sc.SetAddress(20);
    EXPECT_EQ(sc.PassThroughAddress(), 21);

    // A project block sets the address before the model: the pass-through stays.
    sc.SetSrcAddress(18);
    sc.TransferMode = 1;
    QStringList lines;
    sc.AddText(lines, QString());
    EXPECT_EQ(lines.mid(lines.size() - 4),
              (QStringList{"  Model=2", "  SrcAddress=18", "  TransferMode=1", "EndInst"}));
    RegisterScalarClass();
    TProjectInstruments list;
    TFileParser parser(lines);
    ASSERT_FALSE(parser.GetLine().isEmpty());
    QStringList errors;
    auto *back = qobject_cast<TScalar *>(list.ReadBlock(parser, [&](const QString &e) { errors << e; }));
    ASSERT_NE(back, nullptr) << errors.join(u'\n').toStdString();
    EXPECT_EQ(back->Model(), SC8757);
    EXPECT_EQ(back->Address(), 20);
    EXPECT_EQ(back->PassThroughAddress(), 17);
    EXPECT_EQ(back->SrcAddress(), 18);
    EXPECT_EQ(back->TransferMode, 1);
}

TEST(Scalar, RefusedInputsAndPointCountsSendNothing)
{
    TScGpibBench b;
    const QString inputError = "Scalar Input Error ! \\nInput No must be 1-3";
    EXPECT_EQ(ErrorOf([&] { b.sc.SetInput(0); }), inputError);
    EXPECT_EQ(ErrorOf([&] { b.sc.SetInput(4); }), inputError);
    EXPECT_EQ(ErrorOf([&] { b.sc.SetPoints(300); }),
              "Scalar Command Error ! \\nTrace points value not supported by HP8757");
    EXPECT_EQ(b.sc.GetInput(), 0);
    b.sc.SetPoints(401);
    b.sc.SetInput(2);
    EXPECT_EQ(TScGpibBench::Received(b.analyser, 2), (Lines{"SP401", "IB"}));
    EXPECT_EQ(b.sc.GetPoints(), 401);
}

TEST(Scalar, EachModelsWords)
{
    struct TCase {
        const char *name;
        TSCtype model;
        std::function<void(TScalar &)> act;
        Lines sent;
    };
    const std::vector<TCase> cases = {
        {"IFR frequency ends with a blank", SC6200, [](TScalar &s) { s.SetFrequency(1.5e9); },
         {":SOURCE:FREQ:CENT 1500000000 "}},
        {"IFR6800 display words", SC6800,
         [](TScalar &s) {
             s.SetRefLevel(-10);
             s.SetVertRes(5);
             s.SetAverage(8);
             s.SetAverage(0);
             s.SetInput(3);
             s.SetDCdetect(true);
         },
         {":DISP:SCAL:RLEV -10 ", ":DISP:SCAL:DIV 5 ", ":MEAS:AVER:NUMB 8", ":MEAS:AVER:STAT OFF",
          "MEAS:MEAS:POW C", "SCAL:INP:ACD OFF"}},
        {"IFR6800 has no zeroing", SC6800, [](TScalar &s) { s.ZeroDetectors(); }, {}},
        {"HP8757 autoscale, channel, averaging, detection", SC8757,
         [](TScalar &s) {
             s.SetVertRes(0);
             s.SetVertRes(2);
             s.SetChannel(2);
             s.SetChannel(5);
             s.SetAverage(16);
             s.SetDCdetect(false);
             s.PeakFind();
             s.SingleSweep();
         },
         {"AS", "SD2DB", "C2", "AF16;", "DM1", "CX", "SW2"}},
        {"MI6501 in megahertz on its channel", SC6501,
         [](TScalar &s) {
             s.SetChannel(2);
             s.SetFrequency(2.5e9);
             s.SetInput(1);
             s.SetAverage(0);
             s.SetMrkFreq(1e9);
             s.SetRFon(true);
         },
         {"CH 2;ON", "SWPS;CF 2500", "SWP 2,B", "SWP 2;AVG OFF", "CUR 2;FREQ 1000 ", "SWPF;LEVEL on"}},
        {"MI6501 sends no sweep control", SC6501,
         [](TScalar &s) {
             s.SingleSweep();
             s.TakeSweep();
             s.Cont();
             EXPECT_EQ(s.GetPoints(), 512);
         },
         {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TScLanBench b(c.model);
        c.act(b.sc);
        EXPECT_EQ(b.Sent(), c.sent);
    }
}

TEST(Scalar, ReadingsAreCachedUntilReset)
{
    TScLanBench b(SC6200);
    b.Answer(":SOURCE:FREQ:CENT?", "+2.0E9");
    b.Answer(":SCAL:SCAL:RLEV?", " - 12.5");
    EXPECT_EQ(b.sc.GetFrequency(), 2e9);
    EXPECT_EQ(b.sc.GetFrequency(), 2e9);
    EXPECT_EQ(b.sc.GetRefLevel(), -12.5);
    b.sc.Reset();
    EXPECT_EQ(b.sc.GetFrequency(), 2e9);
    EXPECT_EQ(b.Sent(), (Lines{":SOURCE:FREQ:CENT?", ":SCAL:SCAL:RLEV?", "*RST", ":SOURCE:FREQ:CENT?"}));
}

TEST(Scalar, TheIfrCompletionPollEndsAtTheSweepsEndOrAfterTwentyReplies)
{
    TScLanBench b(SC6200);
    TSimScalar model(b.sim, TSimScDialect::Ifr6200);
    model.SetPollsUntilDone(3);
    b.sc.TakeSweep();
    EXPECT_EQ(model.Polls(), 4);
    model.SetPollsUntilDone(-1);
    EXPECT_EQ(ErrorOf([&] { b.sc.TakeSweep(); }), "");
    EXPECT_EQ(model.Polls(), 20);
    // A reply that is no number is an error, not a finished sweep.
    b.Answer(":STAT:OPER:COND?", "busy");
    EXPECT_FALSE(ErrorOf([&] { b.sc.TakeSweep(); }).isEmpty());
}

TEST(Scalar, TracesOfEveryFormEqualTheSimulators)
{
    for (TSCtype m : {SC6200, SC6800}) {
        SCOPED_TRACE(int(m));
        TScLanBench b(m);
        TSimScalar model(b.sim, m == SC6200 ? TSimScDialect::Ifr6200 : TSimScDialect::Ifr6800);
        model.SetSweep(1e9, 2e9, 201);
        b.sc.Getscreen(2);
        ExpectTrace(b.sc, model.Trace(m == SC6200 ? 2 : 1), 1e9, 2e9, 0);
        EXPECT_EQ(b.sc.Query("*IDN?"), "Vorn,SIM4882,0,1.0");
    }
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        TScGpibBench b;
        b.model.SetSweep(1e9, 3e9, 401);
        b.sc.TransferMode = mode;
        b.sc.Getscreen(3);
        // Words come in steps of 0.002747 dB.
        ExpectTrace(b.sc, b.model.Trace(3), 1e9, 3e9, mode ? 0.0015 : 1e-5);
    }
}

// Local went to the GPIB controller whatever the transport; the scalar
// analyser and the noise-figure meter touch it only on GPIB.
TEST(Scalar, LocalTouchesTheGpibControllerOnlyOnGpib)
{
    {
        TScGpibBench b;
        b.sc.Local();
        EXPECT_TRUE(b.Calls().contains("EnableLocal(16,)"));
    }
    TScGpibBench gpibBench; // the stub library is loaded and records its calls
    TScLanBench b(SC6200);
    b.sc.SetGpib(&gpibBench.gpib);
    b.sc.Local();
    EXPECT_EQ(b.Sent(), Lines{":SYST:TRIG AUTO"});

    TSimInstrument sim;
    TSimTcpServer server(sim);
    TNFmeter nf;
    nf.SetRCtype(rc_lan);
    nf.Socket().SetAddress("127.0.0.1");
    nf.Socket().SetPort(server.Port());
    nf.SetModel(int(TNFMtype::HP8972));
    nf.SetGpib(&gpibBench.gpib);
    nf.Local();
    EXPECT_EQ(nf.Query("*IDN?"), "Vorn,SIM4882,0,1.0");
    EXPECT_EQ(sim.Lines(), (Lines{":INIT:CONT ON", "*IDN?"}));
    EXPECT_FALSE(gpibBench.Calls().contains("EnableLocal"));
}

// The IFR trace ended every fault with one made-up point; now each ends in an
// error within the time-out, Screen stays empty, and the next command is clean.
TEST(Scalar, TraceFaultsEndInAClearErrorWithinTheTimeout)
{
    constexpr int timeoutMs = 300;
    for (TSimFaultMode mode : {TSimFaultMode::Silence, TSimFaultMode::Short, TSimFaultMode::Garbage}) {
        SCOPED_TRACE(int(mode));
        TScLanBench b(SC6200, timeoutMs);
        TSimScalar model(b.sim, TSimScDialect::Ifr6200);
        model.SetSweep(1e9, 2e9, 101);
        b.fault.Arm(mode, "SCAL:DATA:BIN?");
        QElapsedTimer clock;
        clock.start();
        const QString error = ErrorOf([&] { b.sc.Getscreen(1); });
        EXPECT_FALSE(error.isEmpty());
        EXPECT_LT(clock.elapsed(), 4 * timeoutMs + 2000);
        EXPECT_EQ(b.sc.Screen->count(), 0);
        EXPECT_EQ(b.sc.Query("*IDN?"), "Vorn,SIM4882,0,1.0");
    }
    // Garbage where a number belongs, and a point count no trace can hold.
    TScLanBench b(SC6200, timeoutMs);
    b.Answer(":SOURCE:FREQ:STAR?", "1e9");
    b.Answer(":SOURCE:FREQ:STOP?", "2e9");
    b.Answer(":SOUR:SWE:POIN?*", "4000000000");
    EXPECT_TRUE(ErrorOf([&] { b.sc.Getscreen(1); }).contains("out of range"));
}
