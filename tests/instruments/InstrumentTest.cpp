// The instrument base class over every transport, against the simulators:
// the log it writes, its queries and block readers, its project block and
// the confirmation a project's connection target needs.
#include "InstrumentTestSupport.h"
#include "SimPrologix.h"
#include "SimServer.h"
#include "data/FileParser.h"
#include "instruments/Instrument.h"
#include "instruments/bus/BusWait.h"
#include "instruments/bus/ComPort.h"
#include "instruments/bus/Gpib.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/bus/Visa.h"
#include "platform/UserPrompt.h"
#include "ui/ShellServices.h"

#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The simulator's default answer to *IDN?. It has 18 characters, which is the count the transport
// test expects in the log, so the reply terminator is not counted there.
const char *const Identity = "Vorn,SIM4882,0,1.0";

// A LAN instrument in front of a simulator.
struct TLanBench {
    // The order of these members matters: the server takes a reference to the simulator when it is
    // built, and destruction runs backwards, so the instrument goes first, then the server, then
    // the simulator.
    TSimInstrument sim;
    TSimTcpServer server{sim};
    TInstrument inst;
    TLanBench()
    {
        inst.Name = "Bench";
        inst.SetRCtype(rc_lan);
        inst.Socket().SetAddress("127.0.0.1");
        inst.Socket().SetPort(server.Port());
        // Milliseconds. A test whose simulator answers slowly has to raise this first, as the one
        // on waits does.
        inst.Socket().SetTimeOut(300);
    }
};

} // namespace

TEST(RemoteLog, DumpsEightBytesToALineAndAtMost256)
{
    // Each line holds up to eight bytes in hex and then as text. A byte that cannot be printed,
    // such as the carriage return in the next check, shows as a dot.
    EXPECT_EQ(HexDumpLines("ABCDEFGH"), QStringList{"41 42 43 44 45 46 47 48 ABCDEFGH"});
    EXPECT_EQ(HexDumpLines("0\r"), QStringList{"30 0D 0."});
    EXPECT_EQ(HexDumpLines(QByteArray(9, 'x')).size(), 2);
    // The dump is cut at 256 bytes, so 300 bytes give 256 / 8 = 32 lines, not 38.
    EXPECT_EQ(HexDumpLines(QByteArray(300, 'x')).size(), 32);
    EXPECT_TRUE(HexDumpLines({}).isEmpty());

    TLogScope log;
    // TLogScope has just switched the log on, so it must be switched off here. Add then drops its
    // line, while AddNotice still writes.
    RemoteLog().SetEnabled(false);
    RemoteLog().Add("hidden");
    RemoteLog().AddNotice("notice");
    EXPECT_EQ(log.Lines(), QStringList{"notice"});
}

TEST(Instrument, SimulationAnswersZeroAndLogsIt)
{
    TLogScope log;
    TInstrument inst;
    inst.SetRCtype(rc_sim);
    inst.Write("*RST");
    EXPECT_EQ(inst.Read(), "0");
    // Each transfer logs a heading, a byte count and its dump, so one write and one read make six
    // lines. The address and port are those of a socket nobody has set up.
    EXPECT_EQ(log.Lines(), (QStringList{">LAN:0.0.0.0 5025", "SENT: 4 bytes", "2A 52 53 54 *RST", "<LAN:0.0.0.0 5025",
                                       "RECEIVED: 1 bytes", "30 0"}));
    char buf[4];
    EXPECT_EQ(inst.ReadBytes(buf, 4), 0);
    // Skips the six lines checked above. A read of raw bytes is marked "<<", and with nothing
    // received there is no dump line after the count.
    EXPECT_EQ(log.Lines().mid(6), (QStringList{"<<LAN:0.0.0.0 5025", "RECEIVED: 0 bytes"}));
    // Simulation supplies no bytes to ReadBytes, so the block header has no "#" to start with and
    // the reader raises an error instead of returning a length of zero.
    EXPECT_EQ(ErrorOf([&] { inst.ReadSCPIheader(); }), "SCPI block read error: Missing \"#\"");
}

TEST(Instrument, EveryTransportCarriesTextAndNamesItsBusInTheLog)
{
    TSimPrologix adapter;
    TSimTcpServer adapterServer(adapter);
    TGPIB gpib;
    gpib.SetLibType(LtPrologixLAN);
    gpib.LanIP = "127.0.0.1";
    gpib.LanPort = adapterServer.Port();
    TSimInstrument lanSim, visaSim, comSim;
    TSimTcpServer lanServer(lanSim), visaServer(visaSim);
    TSimPty pty(comSim);
    // Matches the end of response a serial port has by default, which the project block test shows
    // as #13#10.
    comSim.SetReplyTerminator("\r\n");
    TVisaLibrary::Instance().SetLocation(STUB_VISA);
    const QByteArray visaDescriptor = "TCPIP::127.0.0.1::" + QByteArray::number(visaServer.Port()) + "::SOCKET";

    // One transport: its mode, the heading its log must start with, and the step that points an
    // instrument at its simulator. The set-up functions capture the servers by reference, so the
    // rows must not outlive them.
    struct TRow {
        Trcmode rc;
        QString head;
        std::function<void(TInstrument &)> setUp;
    };
    const std::vector<TRow> rows = {
        {rc_gpib, ">GPIB:16", [&](TInstrument &i) { i.SetAddress(16), i.SetGpib(&gpib); }},
        {rc_lan, ">LAN:127.0.0.1 " + QString::number(lanServer.Port()),
         [&](TInstrument &i) { i.Socket().SetAddress("127.0.0.1"), i.Socket().SetPort(lanServer.Port()); }},
        {rc_rs232, ">COM:" + QString::fromStdString(pty.SlavePath()),
         [&](TInstrument &i) { i.Comport().SetDevice(QString::fromStdString(pty.SlavePath())); }},
        {rc_visa, ">Visa:" + QString::fromLatin1(visaDescriptor), [&](TInstrument &i) { i.Descriptor = visaDescriptor; }},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.head.toStdString());
        TLogScope log;
        TInstrument inst;
        inst.Name = "Probe";
        inst.SetRCtype(r.rc);
        r.setUp(inst);
        EXPECT_EQ(inst.Query("*IDN?"), Identity);
        EXPECT_EQ(log.Lines().mid(0, 3), (QStringList{r.head, "SENT: 5 bytes", "2A 49 44 4E 3F *IDN?"}));
        // The reply repeats the heading with "<" in place of ">", so mid(1) drops the first
        // character of the expected text.
        EXPECT_EQ(log.Lines().mid(3, 2), (QStringList{"<" + r.head.mid(1), "RECEIVED: 18 bytes"}));
        // Three lines for the query, then a heading, a count and three dump lines for the reply:
        // 18 bytes at eight to a line need three.
        EXPECT_EQ(log.Lines().size(), 8);
    }
    // The instrument behind the adapter sees the bare query, so neither the adapter's own commands
    // nor a line ending reaches it as text.
    EXPECT_EQ(adapter.Instrument(16).Lines(), std::vector<std::string>{"*IDN?"});
    for (const TSimInstrument *sim : {&lanSim, &visaSim, &comSim})
        EXPECT_EQ(sim->Lines(), std::vector<std::string>{"*IDN?"});
    // The VISA binding is one object shared by the whole test program, so the stub is unloaded and
    // the usual name put back for the tests that follow.
    TVisaLibrary::Instance().Unload();
    TVisaLibrary::Instance().SetLocation("libvisa.so");
}

TEST(Instrument, TransportsWithoutATextChannelOrLibraryRefuse)
{
    TLogScope log;
    TInstrument inst;
    inst.Name = "Meter";
    for (Trcmode rc : {rc_usb, rc_IVI}) {
        inst.SetRCtype(rc);
        // With the target confirmed, the error below comes from the transport itself and not from
        // a connection still waiting for consent.
        inst.ConfirmTarget();
        EXPECT_EQ(ErrorOf([&] { inst.Write("*IDN?"); }), "Driver does not support through communication");
        EXPECT_EQ(ErrorOf([&] { inst.Read(); }), "Driver does not support through communication");
    }
    EXPECT_TRUE(log.Lines().contains("WRITE_ERROR: Driver does not support through communication"));
    EXPECT_TRUE(log.Lines().contains("READ_ERROR: Driver does not support through communication"));

    inst.SetRCtype(rc_visa);
    TVisaLibrary::Instance().SetLocation("/nonexistent/libvisa.so");
    EXPECT_EQ(ErrorOf([&] { inst.Write("*IDN?"); }), "VISA library not available");
    EXPECT_EQ(ErrorOf([&] { inst.Read(); }), "VISA library not available");
    // The library now loads but the session cannot be opened, which gives a different message from
    // a missing library, and one that names the instrument.
    TVisaLibrary::Instance().SetLocation(STUB_VISA);
    inst.Descriptor = "TCPIP::127.0.0.1::1::SOCKET";
    EXPECT_EQ(ErrorOf([&] { inst.Write("*IDN?"); }), "Unable to open VISA session to Meter");
    TVisaLibrary::Instance().Unload();
    TVisaLibrary::Instance().SetLocation("libvisa.so");

    inst.SetRCtype(rc_gpib);
    EXPECT_EQ(ErrorOf([&] { inst.Write("*IDN?"); }), "No GPIB controller for instrument \"Meter\"");
}

TEST(Instrument, AVisaSessionIsKeptUntilLocal)
{
    TSimInstrument sim;
    TSimTcpServer server(sim);
    TVisaLibrary::Instance().SetLocation(STUB_VISA);
    // Empties the stub's record of calls. The binding loads the same file and so shares this
    // state, and calls left from an earlier test would upset the count of viOpen below.
    StubFunction<void (*)()>(STUB_VISA, "stubvisa_reset")();
    TInstrument inst;
    inst.SetRCtype(rc_visa);
    inst.Descriptor = "TCPIP::127.0.0.1::" + QByteArray::number(server.Port()) + "::SOCKET";
    inst.Write("*RST");
    inst.Write("*CLS");
    inst.Local();
    EXPECT_EQ(inst.sesn(), 0u);
    inst.Write("*RST");
    const QString calls = QString::fromLatin1(StubFunction<const char *(*)()>(STUB_VISA, "stubvisa_calls")());
    // The first two writes share one session. Local closes it and sets sesn to 0, so the third
    // write has to open a second.
    EXPECT_EQ(calls.count("viOpen(TCPIP"), 2);
    EXPECT_TRUE(calls.contains("viSetAttribute(3FFF001A,5000)"));
    EXPECT_TRUE(calls.contains("viSetAttribute(3FFF0018,10)"));
    // The last write opened a session again, so it is dropped while the library is still loaded.
    inst.Invalidate();
    TVisaLibrary::Instance().Unload();
    TVisaLibrary::Instance().SetLocation("libvisa.so");
}

TEST(Instrument, QueriesReadNumbersAndSwitches)
{
    TLanBench b;
    // The reply begins with an empty line, which QueryVal must pass over to reach 7.25.
    b.sim.AddRule({"EMPTYFIRST?", SimRaw("\n7.25\n")});
    struct TVal {
        const char *answer;
        double value;
    };
    // A space between sign and digits is accepted, as are spaces around the number: "+ 1.5E3"
    // reads as 1500.
    for (const TVal &v : {TVal{"+ 1.5E3", 1500}, {"- 2", -2}, {" 12.5 ", 12.5}, {"-0.25", -0.25}}) {
        SCOPED_TRACE(v.answer);
        b.sim.AddRule({"VAL?", SimText(v.answer)});
        EXPECT_DOUBLE_EQ(b.inst.QueryVal("VAL?"), v.value);
    }
    EXPECT_DOUBLE_EQ(b.inst.QueryVal("EMPTYFIRST?"), 7.25);
    b.sim.AddRule({"VAL?", SimText("2.5")});
    EXPECT_EQ(b.inst.QueryInt("VAL?"), 2);
    b.sim.AddRule({"VAL?", SimText("abc")});
    // Text that is no number raises an error, so a caller never mistakes it for a reading of zero.
    EXPECT_FALSE(ErrorOf([&] { b.inst.QueryVal("VAL?"); }).isEmpty());

    struct TBool {
        const char *answer;
        bool value;
    };
    // Only "on" in either case and "1" count as true here. The word "TRUE" reads as false.
    for (const TBool &t : {TBool{"on", true}, {"ON", true}, {"1", true}, {"TRUE", false}, {"OFF", false}, {"0", false}}) {
        SCOPED_TRACE(t.answer);
        b.sim.AddRule({"STAT?", SimText(t.answer)});
        EXPECT_EQ(b.inst.QueryBool("STAT?"), t.value);
    }
}

TEST(Instrument, BlockHeadersAndNumberLists)
{
    TLanBench b;
    const std::string data(200, 'd');
    b.sim.AddRule({"DATA?", SimBlock(data)});
    b.sim.AddRule({"LIST?", SimText("100,250,-50")});
    // The header reads as "2", the number of length digits, then "11", the length of
    // "100,250,-50". ReadASCIIarray must strip it and give the same list as the plain answer
    // above.
    b.sim.AddRule({"HLIST?", SimText("#211100,250,-50")});
    b.sim.AddRule({"BAD?", SimRaw("#x")});
    b.inst.Write("DATA?");
    EXPECT_EQ(b.inst.ReadSCPIheader(), 200);
    QByteArray rest(200, '\0');
    EXPECT_EQ(b.inst.ReadBytes(rest.data(), 200), 200);
    EXPECT_EQ(rest.toStdString(), data);
    // Once the 200 data bytes are taken, only the terminator is left. Reading it off keeps it from
    // being taken for the start of the next reply.
    EXPECT_EQ(b.inst.Read(), "");

    // The values as the instrument sent them, unscaled (a waveform in volts stays in volts).
    EXPECT_EQ(b.inst.ReadASCIIarray("LIST?"), (Darray{100, 250, -50}));
    EXPECT_EQ(b.inst.ReadASCIIarray("HLIST?"), (Darray{100, 250, -50}));
    b.inst.Write("BAD?");
    EXPECT_FALSE(ErrorOf([&] { b.inst.ReadSCPIheader(); }).isEmpty());
}

TEST(Instrument, TimeoutChangesAreLoggedAndApplied)
{
    TLogScope log;
    TInstrument inst;
    inst.SetRCtype(rc_lan);
    // This first call leaves the log empty, while the change to T1s is written in milliseconds and
    // passed on to the transport in use.
    inst.SetTimeout(T10s);
    EXPECT_TRUE(log.Lines().isEmpty());
    inst.SetTimeout(T1s);
    EXPECT_EQ(log.Lines(), (QStringList{">LAN:0.0.0.0 5025", "Set_Timeout: 1000"}));
    EXPECT_EQ(inst.Socket().TimeOut(), 1000);
    inst.SetRCtype(rc_rs232);
    inst.SetTimeout(T3s);
    EXPECT_EQ(inst.Comport().Timeout(), 3000);
}

TEST(Instrument, ModelsAreFoundByPartOfTheirName)
{
    TInstrument inst;
    inst.SetModelStrings({"HP8752/3", "HP8510A/B", "HP8510C"});
    inst.SetModelIndex(1);
    // "8510" is part of both the second and third names, and the first of them wins. A match also
    // moves the model index, while a failed search, here through letter case, returns -1 and
    // leaves the index at 2.
    EXPECT_EQ(inst.FindModel("8510"), 1);
    EXPECT_EQ(inst.FindModel("8510C"), 2);
    EXPECT_EQ(inst.ModelIndex(), 2);
    EXPECT_EQ(inst.FindModel("hp8510"), -1);
    EXPECT_EQ(inst.ModelIndex(), 2);
    EXPECT_EQ(inst.GetChannelNames(0), "Chan1");
}

TEST(Instrument, ProjectBlockRoundTrips)
{
    TInstrument a;
    a.Name = "Generic \"one\"";
    a.SetAddress(16);
    a.SetRCtype(rc_lan);
    a.SetDelayAfterReset(250);
    a.SetDelayAfterSet(20);
    a.SetEosbyte(13);
    a.IVImodel = "A100X";
    a.SetTimeout(T3s);
    a.VisaTimeOut = 2500;
    a.DCOMAddress = "lab-pc";
    a.SetPorts(4);
    a.Comport().SetDevice("/dev/ttyUSB0");
    a.Comport().SetBaud(19200);
    a.Comport().SetHandShake(2);
    a.Comport().SetBitsPerByte(7);
    a.Comport().SetParity(1);
    a.Comport().SetStopBits(2);
    a.Comport().SetTimeout(2500);
    a.Comport().SendEOL = false;
    a.Socket().SetAddress("10.0.0.5");
    a.Socket().SetPort(5025);
    a.Socket().SetTimeOut(3000);
    a.Socket().SetTerminator(3);
    a.Descriptor = "TCPIP0::10.0.0.5::inst0::INSTR";
    QStringList f;
    a.AddText(f, "");
    // Double quotes in the name become single ones, since the name itself stands between double
    // quotes. Timeout=12 is the code of T3s, not a time, whereas the VISA, serial and socket
    // time-outs are in milliseconds.
    EXPECT_EQ(f, (QStringList{"Instrument=,\"Generic 'one'\"", "  Address=16", "  RemoteControl=2", "  Resetdelay=250",
                              "  Setdelay=20", "  Eosbyte=13", "  IVImodel=\"A100X\"", "  Timeout=12",
                              "  VisaTimeout=2500", "  DCOMaddress=\"lab-pc\"", "  Ports=4",
                              "  Comport=/dev/ttyUSB0,19200,2,7,1,2,#13#10,2500,0", "  Socket=10.0.0.5,5025,3000,3",
                              "  Descriptor=TCPIP0::10.0.0.5::inst0::INSTR", "EndInst"}));

    TFileParser p(f);
    // Takes the "Instrument=" line, because Load starts with the keys below it. Load therefore
    // never sees the name, which is set by hand before the second writing.
    p.GetLine();
    TInstrument b;
    b.Load(p);
    // Load leaves the key that ended it for the caller to read, in capitals.
    EXPECT_EQ(p.GetLine(), "ENDINST");
    QStringList g;
    b.Name = "Generic 'one'";
    b.AddText(g, "");
    EXPECT_EQ(g, f);
}

TEST(Instrument, LoadTakesOldPortNumbersAndStopsAtTheFirstUnknownKey)
{
    // The serial port is given as the number 2 instead of a device name, the empty field is the
    // end of response, and -1 counts as true for SendEOL. Model is a key Load does not know, so
    // Address=9 after it is not read and the address stays 1.
    const QStringList text = {"  Descriptor=GPIB0::5::INSTR", "  Comport=2,9600,0,8,0,0,,5000,-1",
                              "  Ports=2",                    "  Model=3",
                              "  Address=9"};
    TFileParser p(text);
    TInstrument inst;
    inst.Load(p);
    EXPECT_EQ(inst.Descriptor, "GPIB0::5::INSTR");
    EXPECT_EQ(inst.Comport().EndOfResponse(), QByteArray());
    EXPECT_TRUE(inst.Comport().SendEOL);
    EXPECT_EQ(inst.Comport().Port(), 2);
    EXPECT_EQ(inst.Ports(), 2);
    EXPECT_EQ(inst.Address(), 1);
    EXPECT_EQ(p.GetLine(), "MODEL");
    // An empty descriptor writes no line.
    QStringList f;
    TInstrument().AddText(f, "    ");
    EXPECT_FALSE(f.join('\n').contains("Descriptor"));
    EXPECT_EQ(f.first(), "    Instrument=,\"\"");
    EXPECT_EQ(f.at(1), "      Address=1");
    EXPECT_EQ(EolFromText(EolToText("\r\n")), "\r\n");
}

TEST(Instrument, AProjectsTargetIsConnectedOnlyWhenTheUserConfirms)
{
    TLogScope log;
    TLanBench b;
    const QStringList block = {"  RemoteControl=2", "  Socket=127.0.0.1," + QString::number(b.server.Port()) + ",300,1"};
    TFileParser p(block);
    TInstrument inst;
    inst.Name = "Loaded";
    inst.Load(p);
    const QString target = "LAN:127.0.0.1 " + QString::number(b.server.Port());
    EXPECT_EQ(inst.TargetText(), target);
    EXPECT_FALSE(inst.TargetConfirmed());
    EXPECT_TRUE(log.Lines().contains("Loaded instrument \"Loaded\": connection " + target +
                                     " (not connected until confirmed)"));
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // Answers are used in order: the write gets No, the first query Yes. A refusal is not
    // remembered, so the query asks again, but a Yes is, so the second query leaves the count at
    // two.
    prompt.answers = {pbNo, pbYes};
    EXPECT_EQ(ErrorOf([&] { inst.Write("*IDN?"); }),
              "Instrument \"Loaded\" is not connected: its connection to " + target +
                  " from the project file was not confirmed");
    // The refusal comes before any connection is opened, so the server has seen none.
    EXPECT_EQ(b.server.Connections(), 0);
    EXPECT_TRUE(prompt.asked.first().contains(target));
    EXPECT_EQ(inst.Query("*IDN?"), Identity);
    EXPECT_EQ(prompt.asked.size(), 2);
    EXPECT_EQ(inst.Query("*IDN?"), Identity);
    EXPECT_EQ(prompt.asked.size(), 2);
}

namespace {

// A driver with one cached setting, as the analyser drivers keep them.
class TCachingDriver : public TInstrument {
public:
    // Marks a setting whose value in the instrument is not known. It must lie outside the values a
    // real setting can take.
    static constexpr double NotRead = -1e9;
    double FStart = NotRead;
    void SetStart(double v)
    {
        // The field takes the new value only after the send succeeds. If the send raises an error,
        // the field falls back to NotRead and the error goes on to the caller.
        StoreAfterSend(FStart, v, NotRead, [&] { Writefunc("STAR", v); });
    }
};

} // namespace

TEST(Instrument, ACachedSettingIsKeptOnlyOnceSent)
{
    TCachingDriver d;
    d.SetRCtype(rc_sim);
    d.SetStart(1e9);
    EXPECT_EQ(d.FStart, 1e9);
    d.SetRCtype(rc_usb);
    EXPECT_FALSE(ErrorOf([&] { d.SetStart(2e9); }).isEmpty());
    // Neither the old 1e9 nor the unsent 2e9 may remain, since after a failed send the
    // instrument's real setting is unknown.
    EXPECT_EQ(d.FStart, TCachingDriver::NotRead);
}

TEST(Instrument, WaitsKeepTheWindowWorkingOneTransferAtATimeAndStopOnRequest)
{
    TLanBench b;
    // A slow answer, well within the time-out.
    b.inst.Socket().SetTimeOut(2000);
    // The sleep runs on the simulator's side and holds the answer back for 300 ms, leaving time
    // for the timer below to fire at 50 ms during the wait.
    b.sim.AddRule({"SLOW?", [](const std::string &) {
                       QThread::msleep(300);
                       return std::optional<TSimReply>({"4.5", true});
                   }});
    QString nested;
    // This fires only if the waiting query keeps handling events. The write it tries must be
    // refused, or its bytes would mix with the transfer under way.
    QTimer::singleShot(50, [&] { nested = ErrorOf([&] { b.inst.Write("*RST"); }); });
    EXPECT_EQ(b.inst.Query("SLOW?"), "4.5");
    EXPECT_EQ(nested, "Instrument \"Bench\" is busy with another transfer");

    {
        TRecordingShell shell; // its Stop flag
        const TShellScope shellScope(&shell);
        // Nothing answers "SILENT?", so the query would otherwise wait out its 2000 ms. The Stop
        // flag ends it early with a message of its own.
        QTimer::singleShot(50, [&] { shell.Abort = true; });
        EXPECT_EQ(ErrorOf([&] { b.inst.Query("SILENT?"); }), "Stopped by the user");
    }
    // A stopped query must not leave the instrument marked busy or out of step with its replies.
    // The shell with the raised flag is gone by now.
    EXPECT_TRUE(b.inst.Query("*IDN?").startsWith("Vorn"));
}
