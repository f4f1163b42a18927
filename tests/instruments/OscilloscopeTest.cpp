// The oscilloscope driver against the simulated scopes: each family's words,
// the TDS header-off command and its record read in chunks, the HP forms,
// LeCroy's inspection values and its LAN block framing, and faults that end
// in a clear error within the time-out.
#include "CaptureTestHost.h"
#include "InstrumentTestSupport.h"
#include "SimFault.h"
#include "SimScope.h"
#include "SimServer.h"
#include "data/FileParser.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/bus/Gpib.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/bus/Ni4882.h"
#include "instruments/capture/TraceCapture.h"
#include "charts/XYchart.h"
#include "instruments/drivers/Oscilloscope.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using enum TOStype;
using Lines = std::vector<std::string>;

namespace {

// A scope on loopback, through a fault that strikes only when armed (and,
// for LeCroy, through its LAN framing).
struct TOsBench {
    // The order matters: the fault wraps the instrument, the framing wraps the fault, and the
    // server is given one of the two. Destruction runs backwards, so the oscilloscope goes before
    // the server and the server before what it serves.
    TSimInstrument sim;
    TSimFault fault{sim};
    TSimVicp vicp{fault};
    std::unique_ptr<TSimTcpServer> server;
    TOscilloscope os;

    explicit TOsBench(TOStype model, int timeoutMs = 2000)
    {
        // A LeCroy's traffic passes the framing, then the fault, then the instrument; the other
        // models go straight to the fault. The server must exist before the socket is set up,
        // since its port is asked for below.
        server = model == LCWR ? std::make_unique<TSimTcpServer>(vicp) : std::make_unique<TSimTcpServer>(fault);
        os.SetRCtype(rc_lan);
        os.Socket().SetAddress("127.0.0.1");
        os.Socket().SetPort(server->Port());
        os.Socket().SetTimeOut(timeoutMs);
        os.SetModel(int(model));
    }
    // What the scope received so far, once an "*IDN?" of the bench's own has been answered.
    Lines Sent()
    {
        // Setting commands get no reply, so they may still be under way when they return. An
        // answered query on the same connection proves that the instrument has received what was
        // sent before it.
        os.Query(QStringLiteral("*IDN?"));
        Lines lines = sim.Lines();
        // Drops the query just made, which is the last line recorded. The record is then cleared,
        // so a second call returns only what came in between.
        lines.pop_back();
        sim.ClearRecord();
        return lines;
    }
};

void ExpectWaveform(const TOscilloscope &os, const std::vector<std::pair<double, double>> &expected)
{
    // A failed ASSERT leaves only this helper, not the calling test, and here it keeps the loop
    // from reading points that do not exist.
    ASSERT_EQ(os.Screen->count(), int(expected.size()));
    for (int i = 0; i < int(expected.size()); ++i) {
        const Tfpoint p = os.Screen->get(i);
        EXPECT_DOUBLE_EQ(p.x, expected[std::size_t(i)].first) << i;
        EXPECT_DOUBLE_EQ(p.y, expected[std::size_t(i)].second) << i;
    }
}

} // namespace

TEST(Oscilloscope, EachFamilysWords)
{
    struct TCase {
        const char *name;
        TOStype model;
        std::function<void(TOscilloscope &)> act;
        Lines sent;
    };
    // Each case gets a bench of its own, so its list starts with a fresh connection and includes
    // any header command sent ahead of the first setting. The whole list is compared: a call that
    // should send nothing, such as RefExt on the HP545xx, is proved by the absence of a line.
    const std::vector<TCase> cases = {
        {"TDS220 sends its header-off command once", TDS220,
         [](TOscilloscope &s) {
             // The vertical scale is written plainly as 0.2 but the time base with an exponent and
             // two decimals, 1.00E-03. FittoscrOff adds no line for this model, whereas the TDS600
             // case does send it.
             s.SetVertScale(0.2);
             s.SetHorizScale(0.001);
             s.CoupleAC();
             s.FittoscrOff();
         },
         {"HEADER OFF", "CH1:SCALE 0.2", "HORIZONTAL:MAIN:SCALE 1.00E-03", "CH1:COUPLING AC"}},
        {"TDS220 reset ends with header off", TDS220, [](TOscilloscope &s) { s.Reset(); },
         {"HEADER OFF", "*RST", "HEADER OFF"}},
        {"TDS600 on channel 2", TDS600,
         [](TOscilloscope &s) {
             s.SetChannel(2);
             s.Impedance50();
             s.Bandwidth20();
             s.SetTriggerPos(10);
             s.TakeSweep();
             s.FittoscrOff();
             // No query stands in the expected list, so the 2500 points are known without asking
             // the scope.
             EXPECT_EQ(s.GetPoints(), 2500);
         },
         {"CH2:IMPEDANCE FIFTY", "CH2:BANDWIDTH TWENTY", "HORIZONTAL:TRIGGER:POSITION 10",
          ":ACQUIRE:STOPAFTER SEQUENCE", ":HEADER OFF", ":ACQUIRE:STATE ON", "HORIZONTAL:FITTOSCREEN OFF"}},
        {"HP545xx range over eight divisions", HP545xx,
         [](TOscilloscope &s) {
             // This family takes the full range and not the scale per division: 0.5 * 8 = 4.
             s.SetVertScale(0.5);
             s.SingleSweep();
             s.RefExt();
         },
         {"CHAN1:RANGE 4", "TIM:MODE SING"}},
        {"HP546xx points and time base", HP54621,
         [](TOscilloscope &s) {
             s.SetPoints(1000);
             s.SetHorizScale(2e-6);
             s.AutoTrig();
         },
         {"WAV:POIN 1000", "TIM:SCALE 2.00E-06", "TRG:SWE AUTO"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TOsBench b(c.model);
        c.act(b.os);
        EXPECT_EQ(b.Sent(), c.sent);
    }
}

TEST(Oscilloscope, ScaleReadingsAreCachedAndConvertedPerFamily)
{
    TOsBench hp(HP545xx);
    hp.sim.AddRule({"CHAN1:RANGE?", SimText("+4.0E+00")});
    // The reverse conversion: a range of 4.0 over eight divisions is 0.5 per division. The second
    // reading must come from memory, as the record below holds a single query.
    EXPECT_EQ(hp.os.GetVertScale(), 0.5);
    EXPECT_EQ(hp.os.GetVertScale(), 0.5);
    EXPECT_EQ(hp.Sent(), Lines{"CHAN1:RANGE?"});

    // LeCroy answers with units after the number; an answer without one is refused.
    TOsBench lc(LCWR);
    TSimScope scope(lc.sim, TSimOsDialect::Lecroy);
    EXPECT_EQ(lc.os.GetVertScale(), 0.5);
    // Only the unit is left in this answer, so there is nothing to convert, and the error has to
    // quote both the answer and the question.
    lc.sim.AddRule({"TDIV?", SimText("S")});
    EXPECT_EQ(ErrorOf([&] { lc.os.GetHorizScale(); }), "The scope's answer \"S\" to \"TDIV?\" holds no number");
}

TEST(Oscilloscope, LecroyFramesEveryCommandOnLanAndPrefixesItElsewhere)
{
    TOsBench b(LCWR);
    b.os.SetVertScale(0.1);
    b.os.SetVertPos(0.25);
    EXPECT_EQ(b.Sent(), (Lines{"CHDR OFF", "C1:VDIV 0.1", "TA:VPOS 0.25"}));
    // Taken after Sent, whose own query is the fourth framed message beside the three commands.
    const std::vector<std::string> headers = b.vicp.Headers();
    ASSERT_EQ(headers.size(), 4u);
    // The length 8 is given because the header contains zero bytes, at which a plain C string
    // would end. Its last byte is the size of "CHDR OFF" plus one: 8 + 1 = 9. By the same count
    // "C1:VDIV 0.1" gives 11 + 1 = 12.
    EXPECT_EQ(headers[0], std::string("\x81\x01\x00\x00\x00\x00\x00\x09", 8));
    EXPECT_EQ(headers[1], SimVicpHeader(std::string("C1:VDIV 0.1").size() + 1));

    // On GPIB (the stub card library) every command follows "CHDR OFF".
    TSimInstrument sim;
    TSimTcpServer server(sim);
    // Both library choices are pointed at the stub, so neither can load a real card library while
    // this test runs.
    for (bool agilent : {false, true})
        TGpibLibrary::Instance().SetLocation(agilent, STUB_GPIB);
    StubFunction<void (*)(int)>(STUB_GPIB, "stubgpib_set_port")(server.Port());
    TGPIB gpib;
    gpib.SetLibType(LtNi488);
    TOscilloscope os;
    os.SetGpib(&gpib);
    os.SetModel(int(LCWR));
    os.SingleSweep();
    os.AutoTrig();
    EXPECT_EQ(os.Query("*IDN?"), "Vorn,SIM4882,0,1.0");
    EXPECT_EQ(sim.Lines(), (Lines{"CHDR OFF", "TRMD SINGLE", "CHDR OFF", "TRMD AUTO", "CHDR OFF", "*IDN?"}));
    // The library object is shared by the whole process, so the stub is unloaded and the usual
    // locations are put back for the tests that follow.
    TGpibLibrary::Instance().Unload();
    for (bool agilent : {false, true})
        TGpibLibrary::Instance().SetLocation(agilent, "libgpib.so.0");
}

// Each family's waveform read, one row per family and form: the TDS record
// in chunks of 500 points, the HP forms as number lists and as words, and
// LeCroy's whole waveform in one LAN block, far longer than each read asks.
TEST(Oscilloscope, EachFamilysWaveform)
{
    const auto tdsInChunks = [](TOsBench &b, TSimScope &scope) {
        b.os.Getscreen(1);
        ExpectWaveform(b.os, scope.Waveform());
        Lines starts;
        // Keeps only the lines that begin with the chunk request. With 2500 points in chunks of
        // 500 there must be five, each starting one past the previous stop.
        for (const std::string &line : b.sim.Lines())
            if (line.rfind(":DATA:START", 0) == 0)
                starts.push_back(line);
        EXPECT_EQ(starts, (Lines{":DATA:START 1;STOP 500", ":DATA:START 501;STOP 1000", ":DATA:START 1001;STOP 1500",
                                 ":DATA:START 1501;STOP 2000", ":DATA:START 2001;STOP 2500"}));
        EXPECT_EQ(b.os.HorizUnits(), "\"s\"");
    };
    const auto hpForm = [](bool ascii) {
        // Copies the flag, since the returned check runs after hpForm has ended. The expected
        // waveform is asked for in the same form as the transfer.
        return [ascii](TOsBench &b, TSimScope &scope) {
            scope.SetRecordLength(1000);
            b.os.AsciiMode = ascii;
            b.os.Getscreen(1);
            ExpectWaveform(b.os, scope.Waveform(ascii));
        };
    };
    struct TCase {
        const char *name;
        TOStype model;
        TSimOsDialect dialect;
        std::function<void(TOsBench &, TSimScope &)> check;
    };
    const std::vector<TCase> cases = {
        {"TDS220 record in chunks of five hundred", TDS220, TSimOsDialect::Tds220, tdsInChunks},
        {"TDS400 record in chunks of five hundred", TDS400, TSimOsDialect::Tds400, tdsInChunks},
        {"HP546xx ASCII list", HP54621, TSimOsDialect::Hp546, hpForm(true)},
        {"HP545xx ASCII list", HP545xx, TSimOsDialect::Hp545, hpForm(true)},
        {"HP546xx words", HP54621, TSimOsDialect::Hp546, hpForm(false)},
        {"HP545xx words", HP545xx, TSimOsDialect::Hp545, hpForm(false)},
        {"LeCroy waveform as one framed block", LCWR, TSimOsDialect::Lecroy,
         [](TOsBench &b, TSimScope &scope) {
             scope.SetRecordLength(5000);
             b.os.Getscreen(1);
             ExpectWaveform(b.os, scope.Waveform());
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TOsBench b(c.model);
        TSimScope scope(b.sim, c.dialect);
        c.check(b, scope);
        // Bytes left unread from the waveform would be taken for this answer, so a correct reply
        // shows that the transfer was consumed to its end.
        EXPECT_EQ(b.os.Query("*IDN?"), "Vorn,SIM4882,0,1.0");
    }
}

// A TDS block announcing more than its chunk could hold (the chunk was a
// 512-byte buffer read by the announced count) is refused before it is read.
TEST(Oscilloscope, BlocksLongerThanTheyMayBeAreRefused)
{
    TOsBench tds(TDS400);
    TSimScope scope(tds.sim, TSimOsDialect::Tds400);
    tds.sim.AddRule({":CURVE?; ", SimBlock(std::string(4000, 'x'))});
    EXPECT_EQ(ErrorOf([&] { tds.os.Getscreen(1); }),
              "Trace read error: the scope announced 4000 bytes, more than the 500 asked for");
    EXPECT_EQ(tds.os.Query("*IDN?"), "Vorn,SIM4882,0,1.0");

    TOsBench lc(LCWR);
    TSimScope lecroy(lc.sim, TSimOsDialect::Lecroy);
    // Apart from the X where the # belongs, the block is well formed: nine length digits saying
    // 10, then ten characters. The error is thus due to the marker alone.
    lc.sim.AddRule({"C1:WF? DAT1", SimText("DAT1,X9000000010abcdefghij")});
    EXPECT_EQ(ErrorOf([&] { lc.os.Getscreen(1); }), "Header # error - X");
    // Here the marker is right, but the first 9 says that nine length digits follow, and they
    // announce nearly a thousand million bytes that never come. The refusal must rest on the
    // announced length, not on waiting for data.
    lc.sim.AddRule({"C1:WF? DAT1", SimText("DAT1,#9999999999")});
    EXPECT_TRUE(ErrorOf([&] { lc.os.Getscreen(1); }).startsWith("Trace read error: the scope announced a block"));
    EXPECT_EQ(lc.os.Query("*IDN?"), "Vorn,SIM4882,0,1.0");

    TOsBench off(TDS220);
    off.sim.AddRule({"SEL:CH2?", SimText("0")});
    EXPECT_EQ(ErrorOf([&] { off.os.Getscreen(2); }), "Trace disabled!");
}

TEST(Oscilloscope, SilenceAShortBlockAndGarbageEndInAClearErrorWithinTheTimeout)
{
    constexpr int timeoutMs = 300;
    struct TCase {
        TOStype model;
        TSimOsDialect dialect;
        const char *trigger;
    };
    // Three models times three faults make nine runs. The trigger is a piece of the waveform
    // request, such as "WF? DAT1" within "C1:WF? DAT1", so the requests before it are still
    // answered normally.
    for (const TCase &c : {TCase{TDS400, TSimOsDialect::Tds400, ":CURVE?"},
                           TCase{HP545xx, TSimOsDialect::Hp545, ":WAV:DATA?"},
                           TCase{LCWR, TSimOsDialect::Lecroy, "WF? DAT1"}})
        for (TSimFaultMode mode : {TSimFaultMode::Silence, TSimFaultMode::Short, TSimFaultMode::Garbage}) {
            SCOPED_TRACE(std::to_string(int(c.model)) + " fault " + std::to_string(int(mode)));
            TOsBench b(c.model, timeoutMs);
            TSimScope scope(b.sim, c.dialect);
            scope.SetRecordLength(1000);
            b.fault.Arm(mode, c.trigger);
            QElapsedTimer clock;
            clock.start();
            EXPECT_FALSE(ErrorOf([&] { b.os.Getscreen(1); }).isEmpty());
            // Allows several waits in one transfer plus slack for a slow machine: 4 * 300 + 2000 =
            // 3200 ms.
            EXPECT_LT(clock.elapsed(), 4 * timeoutMs + 2000);
            // Makes sure the error came from the armed fault and not from something that went
            // wrong before it.
            EXPECT_TRUE(b.fault.Struck());
            EXPECT_EQ(b.os.Query("*IDN?"), "Vorn,SIM4882,0,1.0");
        }
}

TEST(Oscilloscope, TheIviModelOffTheIviTransportSaysSoAndTheBlockReadsBack)
{
    TOscilloscope os;
    os.SetModel(int(IVISC));
    EXPECT_EQ(ErrorOf([&] { os.SingleSweep(); }), "Scope: the IVI oscilloscope is reached only through the IVI transport");
    os.SetModel(int(HP545xx));
    os.Name = "Bench scope";
    QStringList lines;
    os.AddText(lines, QString());
    // The class has to be known by name before ReadBlock can create an object from the text.
    RegisterOscilloscopeClass();
    TProjectInstruments list;
    TFileParser parser(lines);
    // Takes the block's first line, after which ReadBlock carries on from the parser's position.
    ASSERT_FALSE(parser.GetLine().isEmpty());
    QStringList errors;
    auto *back = qobject_cast<TOscilloscope *>(list.ReadBlock(parser, [&](const QString &e) { errors << e; }));
    ASSERT_NE(back, nullptr) << errors.join(u'\n').toStdString();
    EXPECT_EQ(back->Model(), HP545xx);
    EXPECT_EQ(back->Name, "Bench scope");
    // The test sets no address, so this is the one an oscilloscope starts with.
    EXPECT_EQ(back->Address(), 8);
}

// The trace capture draws a waveform over time, scaled to its own values,
// and offers the scope's channels as its traces.
TEST(Oscilloscope, ACaptureDrawsTheWaveformOverTime)
{
    TOsBench b(TDS400);
    TSimScope scope(b.sim, TSimOsDialect::Tds400);
    b.os.Name = "Scope1";
    TTestHost host;
    // The host finds the instrument by name, so boxName has to match the name given to the bench's
    // oscilloscope.
    host.list = {&b.os};
    host.boxName = "Scope1";
    TCaptureHostScope hostScope(&host);
    EXPECT_TRUE(DeliversTrace(&b.os));
    EXPECT_EQ(CaptureTraceNames(&b.os), (QStringList{"Channel1", "Channel2"}));

    TChartFrame *page = CaptureSingleShot(2);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->XY(), nullptr);
    EXPECT_EQ(page->XY()->XTitle, "Time ");
    EXPECT_EQ(page->XUnits(), "mS");
    const std::vector<std::pair<double, double>> w = scope.Waveform();
    // The waveform's times are in seconds and the axis is in milliseconds, hence the division; the
    // axis ends exactly at the last point.
    EXPECT_DOUBLE_EQ(page->XY()->Xmax(), w.back().first / 1e-3);
    // The sine's peaks (-2.1 V and 1.9 V) stand inside the scale, a tenth of the swing to spare.
    EXPECT_NEAR(page->XY()->LYmax(), 1.9 + 0.4, 1e-9);
    // The swing is 1.9 + 2.1 = 4.0, a tenth of it is 0.4, and the scale runs from -2.5 to 2.3.
    EXPECT_NEAR(page->XY()->LYmin(), -2.1 - 0.4, 1e-9);
    ASSERT_EQ(page->Curvecount(), 1);
    const Lines sent = b.sim.Lines();
    // Only the presence of the two commands is checked, because a capture sends many others around
    // them. CH2 shows that the trace number 2 passed to the capture reached the scope.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "DATA:SOURCE CH2"), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "ACQUIRE:REPET OFF"), sent.end());
}
