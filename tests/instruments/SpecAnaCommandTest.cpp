// The spectrum analyser driver's command tables, family by family, against
// the simulator's transcripts: what each setting sends, what each reading
// asks, the cache, the model table and the project block.
#include "InstrumentTestSupport.h"
#include "SaBench.h"
#include "data/FileParser.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/bus/ComPort.h"

#include <gtest/gtest.h>

using enum TSAtype;
using Lines = std::vector<std::string>;

namespace {

// Fifteen significant digits in 'g' format keep frequencies in plain digits, so 2e9 gives
// "2000000000", while -1e99 gives "-1e+99". The expected results below are written in that form.
QString Num(double v) { return QString::number(v, 'g', 15); }

// One row of a command table: the model to drive, the replies the simulator is primed with, the
// operation, and the complete transcript and result it must give.
struct TCommandCase {
    const char *name;
    TSAtype model;
    std::vector<std::pair<std::string, std::string>> replies;
    // The operation; its result as text (empty when there is none to compare).
    std::function<QString(TSpecAna &)> act;
    // The whole transcript in order, blanks included: "FREQ:STOP? " ends in one. An empty list is
    // a check too: the operation must send nothing.
    Lines sent;
    QString result;
};

// Runs each row against a bench of its own, so cached values and a mode query already made in one
// row cannot shorten the transcript of the next.
void RunCases(const std::vector<TCommandCase> &cases)
{
    for (const TCommandCase &c : cases) {
        SCOPED_TRACE(c.name);
        TSaBench bench(c.model);
        for (const auto &[command, reply] : c.replies)
            bench.Answer(command, reply);
        QString result;
        // An exception becomes the row's result as "error: ..." text. Refusals can thus be
        // compared like values, the lines sent before the error are still checked, and the
        // remaining rows still run.
        try {
            result = c.act(bench.sa);
        } catch (const std::exception &e) {
            result = "error: " + QString::fromStdString(e.what());
        }
        EXPECT_EQ(bench.Lines(), c.sent);
        EXPECT_EQ(result, c.result);
        // A query without a primed reply fails the row even if its transcript matches. The message
        // after << is evaluated on failure alone, so front() is not called on an empty list.
        EXPECT_TRUE(bench.sim.Unanswered().empty()) << bench.sim.Unanswered().front();
    }
}

// The multi-mode SCPI analysers ask their mode once before anything else.
const std::pair<std::string, std::string> SaMode{"INST:NSEL?", "1"};

} // namespace

TEST(SpecAnaCommands, FrequenciesInEachFamilysWordsAndUnits)
{
    // The MI2383 row shows a start worked out through span and centre: 2 MHz of span around 5 MHz
    // puts the stop at 6 MHz, so a start of 1 MHz gives a span of 5 MHz (SP 5000KZ) and a centre
    // of 3.5 MHz (FR 3500KZ).
    RunCases({
        {"HPESA start 1 GHz in kHz, span from the stop", HPESA, {SaMode, {"FREQ:STOP? ", "3E9"}},
         [](TSpecAna &a) {
             // Setting the start also asks the stop, to bring the span up to date: 3E9 - 1E9 =
             // 2E9. GetSpan then answers without a query of its own.
             a.SetStart(1e9);
             return Num(a.GetSpan());
         },
         {"INST:NSEL?", "FREQ:STAR 1000000KHZ", "FREQ:STOP? "}, "2000000000"},
        {"HP8566 start 1 GHz in KZ", HP8566, {{"FB OA", "2E9"}}, [](TSpecAna &a) { a.SetStart(1e9); return QString(); },
         {"FA 1000000KZ", "FB OA"}, {}},
        {"HPESA 500 Hz stays in Hz", HPESA, {SaMode, {"FREQ:STOP? ", "1E9"}},
         [](TSpecAna &a) { a.SetStart(500); return QString(); }, {"INST:NSEL?", "FREQ:STAR 500HZ", "FREQ:STOP? "}, {}},
        {"reading start twice asks once, after Invalidate again", HPESA, {SaMode, {"FREQ:STAR? ", "1.5E9"}},
         [](TSpecAna &a) {
             // The first reading fills the cache and the second is served from it. Invalidate
             // drops the mode check along with the value, which is why INST:NSEL? appears twice in
             // the transcript.
             a.GetStart();
             const double first = a.GetStart();
             a.Invalidate();
             return Num(first) + " " + Num(a.GetStart());
         },
         {"INST:NSEL?", "FREQ:STAR? ", "INST:NSEL?", "FREQ:STAR? "}, "1500000000 1500000000"},
        {"stop keeps the cached span", FSP, {{"FREQ:SPAN?", "5E6"}},
         [](TSpecAna &a) {
             // The span has to be read first, so that there is a cached 5 MHz to keep. Moving the
             // stop then asks nothing further, and the last reading comes from the cache.
             a.GetSpan();
             a.SetStop(3e9);
             return Num(a.GetSpan());
         },
         {"FREQ:SPAN?", "FREQ:STOP 3000000KHZ"}, "5000000"},
        {"centre forgets start and stop", HP8560, {{"FA?", "1E6"}, {"FB?", "3E6"}},
         [](TSpecAna &a) {
             // The replies differ from what was set, so the result tells where it came from:
             // 1000000 is the answer to FA?, whereas a start wrongly kept would give 2000000.
             a.SetStart(2e6);
             a.SetFrequency(5e6);
             return Num(a.GetStart());
         },
         {"FA 2000KHZ", "FB?", "CF 5000KHZ", "FA?"}, "1000000"},
        {"IFR2390 span sent in tenths, read in 1e7", IFR2390, {{"FREQ:SPAN?", "0.1"}},
         [](TSpecAna &a) {
             // The two directions scale differently: 1e6 goes out as a tenth, 100KHZ, and the
             // reply 0.1 times 1e7 gives 1e6 again. Without Invalidate the reading would not
             // exercise the second factor.
             a.SetSpan(1e6);
             a.Invalidate();
             return Num(a.GetSpan());
         },
         {"FREQ:SPAN 100KHZ", "FREQ:SPAN?"}, "1000000"},
        {"MI2383 start moves span and centre", MI2383, {{"OPSP", "SP 2000000HZ"}, {"OPFR", "FR 5000000HZ"}},
         [](TSpecAna &a) { a.SetStart(1e6); return QString(); }, {"OPSP", "OPFR", "SP 5000KZ", "FR 3500KZ"}, {}},
        {"IFR6800 value and blank", IFR6800, {}, [](TSpecAna &a) { a.SetFrequency(1e9); return QString(); },
         {":SAN:RX:CENT 1000000000 "}, {}},
        {"E5052 sends nothing and keeps the value", E5052, {},
         [](TSpecAna &a) {
             // With nothing sent, the value read back can come from the driver's own copy alone.
             a.SetStart(1e6);
             return Num(a.GetStart());
         },
         {}, "1000000"},
        {"FFSA selects its analyser mode first", FFSA, {{"INST:SEL \"SA\";*OPC?", "1"}},
         [](TSpecAna &a) { a.SetSpan(1e5); return QString(); }, {"INST:SEL \"SA\";*OPC?", ":SENSE:FREQ:SPAN 100KHZ"},
         {}},
    });
}

TEST(SpecAnaCommands, BandwidthsLevelScaleAndAttenuation)
{
    // Zero depends on the family: the HPESA takes it as automatic, the IFR2309 is sent a literal
    // 0. In the row with mode reply 219 the driver stops after the mode query and GetLevel returns
    // -1e+99 in place of a reading.
    RunCases({
        {"HPESA Rbw 0 is automatic", HPESA, {SaMode}, [](TSpecAna &a) { a.SetRbw(0); return QString(); },
         {"INST:NSEL?", "BAND AUTO ON"}, {}},
        {"IFR2309 Rbw 0 is a value", IFR2309, {}, [](TSpecAna &a) { a.SetRbw(0); return QString(); },
         {":SPEC:NBAN 0"}, {}},
        {"HP8566 attenuator automatic and 10 dB", HP8566, {},
         [](TSpecAna &a) {
             // 999 stands for automatic and goes out as CA, not as a number of decibels. The 10
             // set after it is what GetAttenuator returns, without a query.
             a.SetAttenuator(999);
             a.SetAttenuator(10);
             return Num(a.GetAttenuator());
         },
         {"CA", "AT 10DB"}, "10"},
        {"R3267 attenuator sets its minimum first", R3267, {}, [](TSpecAna &a) { a.SetAttenuator(20); return QString(); },
         {"ATMIN 0DB", "AT 20DB"}, {}},
        {"HPESA attenuator read whole", HPESA, {SaMode, {"POW:ATT?", "10"}},
         [](TSpecAna &a) { return Num(a.GetAttenuator()); }, {"INST:NSEL?", "POW:ATT?"}, "10"},
        {"R3267 scale code 4 is 0.5", R3267, {{"DD?", "4"}}, [](TSpecAna &a) { return Num(a.GetVertRes()); }, {"DD?"},
         "0.5"},
        {"FSP scale over ten divisions", FSP, {{"DISP:WIND:TRACE:Y:SCAL?", "100"}},
         [](TSpecAna &a) {
             // The analyser holds the full height and the driver the value per division: 5 is sent
             // as 50, and the reply 100 reads as 10. The scale is asked again even just after
             // being set, so the result is 10 and not 5.
             a.SetVertRes(5);
             return Num(a.GetVertRes());
         },
         {"DISP:WIND:TRACE:Y:SCAL 50", "DISP:WIND:TRACE:Y:SCAL?"}, "10"},
        {"FSE level in dBm", FSE, {}, [](TSpecAna &a) { a.SetLevel(-10); return Num(a.GetLevel()); },
         {"DISP:TRACE:Y:RLEV -10DBM"}, "-10"},
        {"IFR2309 level twice", IFR2309, {}, [](TSpecAna &a) { a.SetLevel(-5); return QString(); },
         {":SPEC:DISP:TOP -5", ":POW:REF -5"}, {}},
        {"HPESA level not asked in noise-figure mode", HPESA, {{"INST:NSEL?", "219"}},
         [](TSpecAna &a) { return Num(a.GetLevel()); }, {"INST:NSEL?"}, "-1e+99"},
        {"IFR6800 video bandwidth and sweep coupling", IFR6800, {},
         [](TSpecAna &a) {
             // A value needs two commands, the bandwidth and then the coupling off; 0 sends the
             // coupling on and no bandwidth.
             a.SetVbw(1000);
             a.SetVbw(0);
             return QString();
         },
         {":SAN:VBAN:VAL 1000 ", ":san:swe:auto off", ":san:swe:auto on"}, {}},
    });
}

TEST(SpecAnaCommands, AveragingDetectorMarkersAndSweeps)
{
    // The R3267 answers TP? with a code, not a count: its reply 0 reads as 501 points.
    RunCases({
        {"HPESA averaging off below 2", HPESA, {SaMode}, [](TSpecAna &a) { a.SetAverage(1); return QString(); },
         {"INST:NSEL?", "SENSE:AVER:STAT OFF"}, {}},
        {"HP8560 averaging 1 still a count", HP8560, {}, [](TSpecAna &a) { a.SetAverage(1); return QString(); },
         {"VAVG 1;"}, {}},
        {"R3267 averaging on", R3267, {}, [](TSpecAna &a) { a.SetAverage(8); return QString(); },
         {"SWPCNT8", "AAVG ON"}, {}},
        {"ZVH averaging asks its mode once", ZVH, {{"INST?", "NA"}},
         [](TSpecAna &a) {
             // The reply NA is not the analyser mode, so INST SAN is sent before the first
             // setting; the second setting does not ask again. Turning averaging off sets the
             // count to 1 and the trace mode back to WRITE.
             a.SetAverage(4);
             a.SetAverage(0);
             return QString();
         },
         {"INST?", "INST SAN", "SWEEP:COUNT 4", "DISP:TRAC:MODE AVER", "SWEEP:COUNT 1", "DISP:TRAC:MODE WRITE"}, {}},
        {"detectors of the R&S words", FSP, {},
         [](TSpecAna &a) {
             // The unknown detector sends nothing on this model, yet it replaces the value the
             // driver holds, as the final reading shows.
             a.SetDetector(dtnormal);
             a.SetDetector(dtauto);
             a.SetDetector(dtunknown);
             return QString::number(a.GetDetector());
         },
         {"DET APE", "DET:AUTO ON"}, QString::number(dtunknown)},
        {"RSA3308 sends its detector even when unknown", RSA3308, {},
         [](TSpecAna &a) { a.SetDetector(dtunknown); return QString(); }, {":SPEC:DET:FUNC PNE"}, {}},
        {"HP8566 marker in Hz and its reading after a sweep", HP8566, {{"MKA?", "-23.5"}},
         [](TSpecAna &a) {
             // Readval's order matters: TS sweeps first, then the marker goes to the peak, then
             // its level is read, so the level belongs to the new trace.
             a.SetMrkFreq(1.5e9);
             return Num(a.Readval());
         },
         {"MKMP 1,1500000000HZ;", "TS", "MKPK HI", "MKA?"}, "-23.5"},
        {"MI2383 answers stripped of head and units", MI2383, {{"OA", "LV -31.5DBM"}},
         [](TSpecAna &a) { return Num(a.MrkLevel()); }, {"OA"}, "-31.5"},
        {"FFSA sweep waits for its end", FFSA, {{"INST:SEL \"SA\";*OPC?", "1"}, {"INIT;*OPC?", "1"}},
         [](TSpecAna &a) { a.TakeSweep(); return QString(); }, {"INST:SEL \"SA\";*OPC?", "INIT;*OPC?"}, {}},
        {"IFR2310 selects spectrum mode once", IFR2310, {},
         [](TSpecAna &a) {
             a.SingleSweep();
             a.Cont();
             return QString();
         },
         {":INST:SEL SPECTRUM", "INIT:CONT OFF", "INIT:CONT ON"}, {}},
        {"mode is an FSE command", HP8566, {}, [](TSpecAna &a) { a.Setmode(1); return QString(); }, {},
         "error: \"Mode command\" is an FSE only command"},
        {"points asked of the R3267", R3267, {{"TP?", "0"}}, [](TSpecAna &a) { return QString::number(a.GetPoints()); },
         {"TP?"}, "501"},
        {"PSA points set and kept", HPPSA, {SaMode},
         [](TSpecAna &a) {
             // The count set is kept, so GetPoints sends no query after it.
             a.SetPoints(601);
             return QString::number(a.GetPoints());
         },
         {"INST:NSEL?", "SENS:SWE:POIN 601"}, "601"},
    });
}

TEST(SpecAnaCommands, ResetIdentityAndRoutes)
{
    // The expected text of the USB row includes the system loader's own message, so the row holds
    // only on a machine where librssifs.so cannot be found.
    RunCases({
        {"HP8566 identity without traffic", HP8566, {}, [](TSpecAna &a) { return a.ReadInfo(); }, {}, "HP8566"},
        {"HP8560 identity", HP8560, {{"ID;", "HP8563E"}}, [](TSpecAna &a) { return a.ReadInfo(); }, {"ID;"},
         "HP8563E"},
        {"HP4395 reset presets and selects the analyser", HP4395, {}, [](TSpecAna &a) { a.Reset(); return QString(); },
         {"PRES", "SA"}, {}},
        {"USB analyser without its library", FS300, {}, [](TSpecAna &a) { a.SetStart(1e6); return QString(); }, {},
         "error: USB analyser library not available: librssifs.so: cannot open shared object file: No such file or "
         "directory"},
        {"model beyond the table identifies itself only", HPESA, {},
         [](TSpecAna &a) {
             // 40 lies past the 28 names of the model table. SetStart then sends nothing, and the
             // identity is the simulator's built-in answer to *IDN?, which needs no primed reply.
             a.SetModel(40);
             a.SetStart(1e6);
             return a.ReadInfo();
         },
         {"*IDN?"}, "Vorn,SIM4882,0,1.0"},
    });
}

// A setting whose send fails is not believed: the next reading asks the
// analyser instead of answering the value it never got.
TEST(SpecAnaCommands, AFailedSendLeavesTheSettingUnread)
{
    TSaBench bench(HP8560);
    // Each primed reply differs from the values set below, so a reading served from a stale cache
    // cannot pass for an answer.
    bench.Answer("FA?", "1E6");
    bench.Answer("RB?", "3000");
    bench.Answer("AT?", "10");
    // Not a setting under test: SetStart asks the stop, and that query needs a reply.
    bench.Answer("FB?", "2E9");
    // These settings succeed and fill the cache, so that the failing ones later have an older
    // value to displace.
    bench.sa.SetStart(5e6);
    bench.sa.SetRbw(1e4);
    bench.sa.SetAttenuator(20);
    EXPECT_EQ(bench.Lines(), (Lines{"FA 5000KHZ", "FB?", "RB 10KHZ", "AT 20DB"}));
    // The analyser goes away: the next settings never reach it.
    bench.sa.Socket().SetPort(1);
    // Each setting must report its failure to the caller, and neither the new value nor the
    // earlier one may remain as the cached reading.
    EXPECT_FALSE(ErrorOf([&] { bench.sa.SetStart(2e6); }).isEmpty());
    EXPECT_FALSE(ErrorOf([&] { bench.sa.SetRbw(3e5); }).isEmpty());
    EXPECT_FALSE(ErrorOf([&] { bench.sa.SetAttenuator(30); }).isEmpty());
    bench.sa.Socket().SetPort(bench.server.Port());
    // The analyser's 1 MHz, neither the 5 MHz that was sent nor the 2 MHz that failed.
    EXPECT_EQ(bench.sa.GetStart(), 1e6);
    EXPECT_EQ(bench.sa.GetRbw(), 3000);
    EXPECT_EQ(bench.sa.GetAttenuator(), 10);
    // Lines() gives what arrived since its previous call. One query per setting and nothing else:
    // the failed commands are not sent again once the connection is back.
    EXPECT_EQ(bench.Lines(), (Lines{"FA?", "RB?", "AT?"}));
}

TEST(SpecAnaCommands, R3267OnASerialLineWakesUpOnceAfterInvalidate)
{
    TSimInstrument sim;
    TSimPty pty(sim);
    TSpecAna sa;
    sa.SetRCtype(rc_rs232);
    sa.Comport().SetDevice(QString::fromStdString(pty.SlavePath()));
    sa.Comport().SetTimeout(2000);
    sa.SetModel(int(R3267));
    // The first command on the line carries the DL3; prefix and the second goes without it;
    // Invalidate makes the third carry it again.
    sa.SetSpan(1e6);
    sa.SetSpan(2e6);
    sa.Invalidate();
    sa.SetSpan(3e6);
    // SetSpan waits for no reply here, so the lines may reach the simulator after the calls
    // return. Waiting for the third keeps the comparison below from running on a partial record.
    ASSERT_TRUE(Eventually([&] { return sim.Lines().size() == 3; }));
    EXPECT_EQ(sim.Lines(), (Lines{"DL3;SP 1000KZ", "SP 2000KZ", "DL3;SP 3000KZ"}));
}

TEST(SpecAnaModel, TableDriverNamesAndProjectBlock)
{
    TSpecAna sa;
    EXPECT_EQ(sa.ModelStrings.size(), 28);
    // The position of a name in the list must equal its enum value, since models are chosen by
    // number; reordering one without the other would select a different analyser.
    EXPECT_EQ(sa.ModelStrings.indexOf("AGL-FFSA"), int(IVIsa));
    EXPECT_EQ(sa.InstClass, "SPECANA");
    EXPECT_EQ(sa.InstType, IT_specana);
    EXPECT_TRUE(sa.HasScreen);
    EXPECT_EQ(sa.SetDriver("psa"), HPPSA);
    // Pins the number itself: the project block stores the model as this integer, so renumbering
    // the enum would change what saved blocks mean.
    EXPECT_EQ(int(sa.Smodel()), 13);
    // An unknown name is reported through the return value, and the model chosen before stays in
    // force.
    EXPECT_EQ(sa.SetDriver("no such analyser"), SA_Unknown);
    EXPECT_EQ(sa.Smodel(), HPPSA);
    // The added 128 is dropped and the rest selects the model.
    sa.SetModel(128 + int(HP8566));
    EXPECT_EQ(sa.Smodel(), HP8566);

    // The block names the model and reads back into a new analyser.
    sa.SetModel(int(FSU));
    sa.Name = "Bench SA";
    QStringList lines;
    sa.AddText(lines, QString());
    EXPECT_TRUE(lines.contains("  Model=" + QString::number(int(FSU))));
    EXPECT_EQ(lines.last(), "EndInst");
    // The factory has to be registered before ReadBlock, which creates the analyser from the class
    // name; the key is the same word as InstClass.
    TProjectInstruments::RegisterClass(QStringLiteral("SPECANA"), [] { return std::make_unique<TSpecAna>(); });
    TProjectInstruments list;
    TFileParser parser(lines);
    // The parser must already stand on the block's first line when ReadBlock is called.
    ASSERT_FALSE(parser.GetLine().isEmpty());
    QStringList errors;
    TInstrument *read = list.ReadBlock(parser, [&](const QString &e) { errors << e; });
    ASSERT_NE(read, nullptr) << errors.join(u'\n').toStdString();
    auto *back = qobject_cast<TSpecAna *>(read);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Smodel(), FSU);
    EXPECT_EQ(back->Name, "Bench SA");
}
