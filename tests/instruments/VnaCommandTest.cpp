// The network analyser driver's command tables, family by family, against the
// simulator's transcripts: what each setting sends, what each reading asks,
// the cache, the model table and the project block.
#include "InstrumentTestSupport.h"
#include "VnaBench.h"
#include "data/FileParser.h"
#include "instruments/ProjectInstruments.h"

#include <gtest/gtest.h>

using enum TVNAtype;
using Lines = std::vector<std::string>;

namespace {

// Fifteen significant digits keep frequencies free of an exponent: 5e8 becomes "500000000", where
// the default of six digits would give "5e+08".
QString Num(double v) { return QString::number(v, 'g', 15); }

QString Z(const Tcomplex &z) { return Num(z.r) + "," + Num(z.i); }

// One row of a table: the simulator's replies, the operation run on the driver, and the two things
// it must produce, a transcript and a result text.
struct TCommandCase {
    const char *name;
    TVNAtype model;
    std::vector<std::pair<std::string, std::string>> replies;
    // The operation; its result as text (empty when there is none to compare).
    std::function<QString(TVNA &)> act;
    // Compared as a whole and character by character, so order, repeats and trailing blanks such
    // as the one in "STAR? " all count.
    Lines sent;
    // For an operation that throws this is "error: " followed by the exception's message.
    QString result;
};

// Each row gets its own bench, so no cached setting or simulator rule passes from one row to the
// next. Replies are installed first, then the operation runs, then its transcript and result are
// compared. To add a case, add a row; nothing here depends on the order of the rows.
void RunCases(const std::vector<TCommandCase> &cases)
{
    for (const TCommandCase &c : cases) {
        SCOPED_TRACE(c.name);
        TVnaBench bench(c.model);
        for (const auto &[command, reply] : c.replies)
            bench.Answer(command, reply);
        QString result;
        // An exception is turned into the result text and does not leave the loop, so the lines
        // sent before a refusal are still checked and the remaining rows still run.
        try {
            result = c.act(bench.vna);
        } catch (const std::exception &e) {
            result = "error: " + QString::fromStdString(e.what());
        }
        // Lines sends a query of its own and waits for the reply, so commands that expect no
        // answer have arrived before the comparison.
        EXPECT_EQ(bench.Lines(), c.sent);
        EXPECT_EQ(result, c.result);
        // A query without a matching rule would show up here even if the driver got over the
        // missing answer.
        EXPECT_TRUE(bench.sim.Unanswered().empty());
    }
}

} // namespace

// The rows fix units and spelling, and also which readings come from the cache. A getter whose
// query is absent from the transcript was answered from a stored value; one whose query appears
// after a setter really asked the analyser.
TEST(VnaCommands, SweepAndSourceSpeakEachFamilysDialect)
{
    RunCases({
        {"W360 start in GHz", W360, {}, [](TVNA &v) { v.SetStart(1.5e9); return QString(); }, {"SRT 1.5GHZ"}, {}},
        {"HP8753 start in Hz", HP8753, {}, [](TVNA &v) { v.SetStart(1.5e9); return QString(); },
         {"STAR 1500000000HZ"}, {}},
        {"PNA start in power sweep", PNA, {},
         [](TVNA &v) {
             // The sweep type has to be set first: it makes the same SetStart a source level in
             // place of a frequency, so -10 goes out under SOUR:POW without a unit.
             v.SetPowerSweep(true);
             v.SetStart(-10);
             return QString();
         },
         {"SENSE:SWEEP:TYPE POW", ":SOUR:POW:STAR -10"}, {}},
        {"HP8753 power sweep keeps frequencies", HP8753, {{"POWS?", "1"}},
         [](TVNA &v) {
             // Here the start stays a frequency in spite of the power sweep. The closing POWS?
             // shows that this family asks for the sweep type even just after setting it.
             v.SetPowerSweep(true);
             v.SetStart(1e9);
             return QString::number(v.GetPowerSweep());
         },
         {"POWS", "STAR 1000000000HZ", "POWS?"}, "1"},
        {"start read once", HP8753, {{"STAR? ", "2E9"}},
         [](TVNA &v) {
             // The first call asks and fills the cache; the second must find the value there,
             // hence a single query in the transcript.
             v.GetStart();
             return Num(v.GetStart());
         },
         {"STAR? "}, "2000000000"},
        {"start written is not asked", ZVR, {},
         [](TVNA &v) {
             // A written value counts as read. No reply is installed, so a query here would go
             // unanswered.
             v.SetStart(3e6);
             return Num(v.GetStart());
         },
         {":SENSE:FREQ:STAR 3000000HZ"}, "3000000"},
        {"ZVB start in CW sweep", ZVB, {{"SENSE:SWEEP:TYPE?", "CW"}, {":SENSE:FREQ:CW?", "5E8"}},
         [](TVNA &v) { return Num(v.GetStart()); }, {"SENSE:SWEEP:TYPE?", ":SENSE:FREQ:CW?"}, "500000000"},
        {"R3860 stop", R3860, {}, [](TVNA &v) { v.SetStop(5); return QString(); }, {"FREQ:STOP 5HZ"},
         {}},
        {"R3751 points menu 250", R3751, {},
         [](TVNA &v) {
             // The analyser offers fixed point counts only, and the nearest is taken: 250 is 49
             // away from 201 and 51 away from 301. The getter returns the count in force, not the
             // one requested.
             v.SetPoints(250);
             return QString::number(v.GetPoints());
         },
         {"M201P "}, "201"},
        {"R3751 points 700 and 1001", R3751, {},
         [](TVNA &v) {
             // The same choice further up the menu: 700 is 99 above 601 but 501 below 1201, while
             // 1001 is 200 below 1201 and 400 above 601. The first result is kept in a variable
             // because the second setting replaces it.
             v.SetPoints(700);
             const int a = v.GetPoints();
             v.SetPoints(1001);
             return QString::number(a) + " " + QString::number(v.GetPoints());
         },
         {"M601P ", "M1201P "}, "601 1201"},
        {"W360 point choices", W360, {},
         [](TVNA &v) {
             // Two settings produce a single line, yet 400 is read back without a query: the
             // driver keeps the requested count even where it has no command for it.
             v.SetPoints(401);
             v.SetPoints(400);
             return QString::number(v.GetPoints());
         },
         {"FME"}, "400"},
        {"R3761 points read from the menus", R3761, {{"M1201P? ", "0"}, {"M601P? ", "0"}, {"M301P? ", "0"}, {"M201P? ", "0"}, {"M101P? ", "0"}, {"M51P? ", "1"}},
         [](TVNA &v) { return QString::number(v.GetPoints()); },
         {"M1201P? ", "M601P? ", "M301P? ", "M201P? ", "M101P? ", "M51P? "}, "51"},
        {"MS462x sweep time", MS462x, {},
         [](TVNA &v) {
             // Zero is not sent as a time; it selects the separate command without a value. Only
             // the 0.2 that follows goes out as seconds.
             v.SetSweeptime(0);
             v.SetSweeptime(0.2);
             return QString();
         },
         {"SWPTA ", "SWPT 0.2S"}, {}},
        {"CM804 sweep time per point", CM804, {{"SENS1:SWE:POIN?", "201"}},
         [](TVNA &v) {
             // This family takes the time for one point, so the driver asks for the point count
             // first and divides: 1 s over 201 points is about 0.004975 s. The expected text uses
             // FloatToStrDot to have the same digits and a decimal point.
             v.SetSweeptime(1);
             return QString();
         },
         {"SENS1:SWE:POIN?", "SENS1:SWE:POIN:TIME " + FloatToStrDot(1.0 / 201)}, {}},
        {"PNA channel is 1", PNA, {}, [](TVNA &v) { return QString::number(v.GetChannel()); }, {}, "1"},
        {"ZVB channel 0 is 2", ZVB, {{"INST:NSEL? ", "0"}}, [](TVNA &v) { return QString::number(v.GetChannel()); },
         {"INST:NSEL? "}, "2"},
        {"HP8753 channel", HP8753, {}, [](TVNA &v) { v.SetChannel(2); return QString::number(v.GetChannel()); },
         {"CHAN2;"}, "2"},
        {"HP8712 CW keeps the span", HP8712, {{"SENSE:FREQ:SPAN?", "1E8"}},
         [](TVNA &v) {
             // CW is a span of zero here. The span must be read before it is overwritten, since
             // switching CW off sends that value back: 1E8 is read, 0 is sent, then 100000000.
             v.SetCW(true);
             v.SetCW(false);
             return QString::number(v.GetCW());
         },
         {"SENSE:FREQ:SPAN?", "SENSE:FREQ:SPAN 0", "SENSE:FREQ:SPAN 100000000"}, "0"},
        {"ENA CW frequency sends nothing", ENA, {},
         [](TVNA &v) {
             // Nothing is sent and nothing is stored either, as the getter still gives 0 and not
             // 1e9.
             v.SetFrequency(1e9);
             return Num(v.GetFrequency());
         },
         {}, "0"},
        {"ZVH power is the generator's attenuation", ZVH, {{"SOUR:TG:ATT?", "10"}},
         [](TVNA &v) {
             // Power and attenuation have opposite signs, so -20 is sent as 20. The getter asks
             // again and does not use the stored value: the reply 10 comes back as -10.
             v.SetPower(-20);
             return Num(v.GetPower());
         },
         {"SOUR:TG:ATT 20", "SOUR:TG:ATT?"}, "-10"},
        {"R3751 source level", R3751, {}, [](TVNA &v) { v.SetPower(-5.5); return QString(); }, {"OUTLEV -5.5DM"},
         {}},
        {"ZVR power sweep asks with the function", ZVR, {{"SENSE:FUN? \"XPOW:POW\"", "\"XPOW:POW\""}},
         [](TVNA &v) { return QString::number(v.GetPowerSweep()); }, {"SENSE:FUN? \"XPOW:POW\""}, "1"},
        {"HP8753 source on", HP8753, {}, [](TVNA &v) { v.SetPoweron(true); return QString::number(v.GetPoweron()); },
         {"SOUP ON"}, "1"},
    });
}

// Besides the command texts these rows cover conversions between the driver's values and the
// analyser's, and replies of one, two or three fields. A marker reply with one number gives an
// imaginary part of zero; one that is no number at all ends in an error that quotes it.
TEST(VnaCommands, ResponseScaleAndMarkers)
{
    RunCases({
        {"R3761 averaging factors", R3761, {},
         [](TVNA &v) {
             // Factors are powers of two and the nearest is used: 10 becomes 8, 101 becomes 128
             // (27 away, against 37 for 64). A factor of 1 switches averaging off and is read back
             // as 1. No query appears, so all three readings come from the stored choice.
             v.SetAverage(10);
             const int a = v.GetAverage();
             v.SetAverage(16);
             v.SetAverage(1);
             const int b = v.GetAverage();
             v.SetAverage(101);
             return QString("%1 %2 %3").arg(a).arg(b).arg(v.GetAverage());
         },
         {"AVR8", "AVR16", "AVERAGE OFF", "AVR128"}, "8 1 128"},
        {"ZVH averaging off", ZVH, {}, [](TVNA &v) { v.SetAverage(1); return QString(); },
         {"SWEEP:COUNT 1", "DISP:TRAC:MODE WRITE"}, {}},
        {"W360 averaging", W360, {}, [](TVNA &v) { v.SetAverage(4); v.SetAverage(0); return QString(); },
         {"AVG 4XX1", "AOF"}, {}},
        {"average read once after reset", PNA, {{":SENSE:AVER:COUNT?", "16"}},
         [](TVNA &v) {
             // Reset sends its command and empties the cache, so the first reading asks. The
             // second is answered from the value just read.
             v.Reset();
             v.GetAverage();
             return QString::number(v.GetAverage());
         },
         {"*RST", ":SENSE:AVER:COUNT?"}, "16"},
        {"R3751 average searched", R3751, {{"AVERAGE? ", "1"}, {"AVR128? ", "0"}, {"AVR64? ", "0"}, {"AVR32? ", "1"}},
         [](TVNA &v) { return QString::number(v.GetAverage()); }, {"AVERAGE? ", "AVR128? ", "AVR64? ", "AVR32? "},
         "32"},
        {"ZVH scale is ten divisions", ZVH, {{"DISP:WIND:TRACE:Y:SCAL?", "50"}},
         [](TVNA &v) {
             // The analyser wants the full scale and the driver works per division: 5 times ten
             // divisions is sent as 50. Without Invalidate the getter would return the stored 5
             // and the division on the way back would go untested.
             v.SetVertRes(5);
             v.Invalidate();
             return Num(v.GetVertRes());
         },
         {"DISP:WIND:TRACE:Y:SCAL 50", "DISP:WIND:TRACE:Y:SCAL?"}, "5"},
        {"PNA reference level on the channel", PNA, {}, [](TVNA &v) { v.SetLevel(-3); return Num(v.GetLevel()); },
         {"DISP:WIND1:TRAC:Y:RLEV -3"}, "-3"},
        {"Anritsu reference position", AN37000, {}, [](TVNA &v) { v.SetRefPos(5); return QString(); },
         {"REF 5 XX1"}, {}},
        {"HP8753 attenuator for every port", HP8753, {},
         [](TVNA &v) {
             // Set on port 2, read on port 1: this family shares one stored attenuation among its
             // ports, so the answer is 20 with no query.
             v.SetAtten(2, 20);
             return QString::number(v.GetAtten(1));
         },
         {"ATTP2 20dB"}, "20"},
        {"CM804 attenuator unset", CM804, {}, [](TVNA &v) { return QString::number(v.GetAtten(1)); }, {}, "-1"},
        {"PNA marker in CW mode", PNA, {},
         [](TVNA &v) {
             // In CW mode the marker is switched on but no position is sent for it; the row after
             // this one shows the position line in an ordinary sweep.
             v.SetCW(true);
             v.SetMrkFreq(1e9);
             return QString();
         },
         {"SENSE:SWEEP:TYPE CW", "CALC:MARK ON"}, {}},
        {"PNA marker and peak", PNA, {},
         [](TVNA &v) {
             // Both calls switch the marker on for themselves, in slightly different spellings, so
             // a peak search does not depend on a marker frequency having been set.
             v.SetMrkFreq(2e9);
             v.PeakFind();
             return QString();
         },
         {"CALC:MARK ON", "CALC1:MARK1:X 2000000000", "CALC:MARK1 ON", "CALC1:MARK1:FUNC:EXEC MAX"}, {}},
        {"HP8753 marker pair", HP8753, {{"OUTPMARK; ", "0.5,-0.25"}}, [](TVNA &v) { return Z(v.GetMrkData()); },
         {"OUTPMARK; "}, "0.5,-0.25"},
        {"marker single value read whole", HP8753, {{"OUTPMARK; ", "1.2E-3"}},
         [](TVNA &v) { return Z(v.GetMrkData()); }, {"OUTPMARK; "}, "0.0012,0"},
        {"R3751 marker skips the first field", R3751, {{"MKR1A?", "1E9,0.5,-0.25"}},
         [](TVNA &v) { return Z(v.GetMrkData()); }, {"MKR1A?"}, "0.5,-0.25"},
        {"marker reply no number", ZVB, {{"INST:NSEL? ", "1"}, {"CALC1:MARK1:Y?", "ERR"}},
         [](TVNA &v) { return Z(v.GetMrkData()); }, {"INST:NSEL? ", "CALC1:MARK1:Y?"},
         "error: 'ERR' is not a valid floating point value"},
        {"HP8753 marker reading after a peak search", HP8753, {{"OUTPMARK; ", "-3,45"}},
         [](TVNA &v) { return Z(v.Readval()); }, {"SING;HOLD; ", "MARKMAXI; ", "OUTPMARK; "}, "-3,45"},
        {"N99xx markers off", N99xx, {}, [](TVNA &v) { v.Markersoff(); return QString(); }, {"CALC:MARK:AOFF"}, {}},
    });
}

// Chart types are checked in both directions, as commands sent and as replies decoded. The last
// rows cover sweep control, where some families need a query such as *OPC? so that the call
// returns only when the analyser has answered.
TEST(VnaCommands, DisplayFormatsAndSweepControl)
{
    // Reads the display format through the getter and gives its enum value as a number, to be
    // compared with the same enum in the rows.
    const auto chart = [](TVNA &v) { return QString::number(int(v.GetChartType())); };
    RunCases({
        {"HP8753 lin mag stored only", HP8753, {{"OUTPCHAN; ", "1"}},
         [&](TVNA &v) {
             // Linear magnitude sends no format command to this model. It is only stored, and the
             // getter returns it from there; the one query is for the channel.
             v.SetChartType(vctmlin);
             return chart(v);
         },
         {"OUTPCHAN; "}, QString::number(vctmlin)},
        {"HP8510C inverted Smith", HP8510C, {{"OUTPCHAN; ", "1"}},
         [](TVNA &v) { v.SetChartType(vctysmith); return QString(); }, {"OUTPCHAN; ", "INVS"}, {}},
        {"HP8753 has no inverted Smith", HP8753, {{"OUTPCHAN; ", "1"}},
         [](TVNA &v) { v.SetChartType(vctysmith); return QString(); }, {"OUTPCHAN; "},
         "error: Hardware Does Not support Inverted Smith Chart"},
        {"PNA log magnitude read", PNA, {{"CALC1:FORM?", "MLOG"}}, chart, {"CALC1:FORM?"},
         QString::number(vctlogmag)},
        {"PNA admittance Smith read", PNA, {{"CALC1:FORM?", "SADM"}}, chart, {"CALC1:FORM?"},
         QString::number(vctysmith)},
        {"AN37000 unknown format asks again", AN37000, {{"GRF?", "3"}},
         [&](TVNA &v) {
             // Code 3 stands for no known format and gives vctnone. That result is not cached, so
             // the second call asks again, unlike a format that was recognised.
             v.GetChartType();
             return chart(v);
         },
         {"GRF?", "GRF?"}, QString::number(vctnone)},
        {"PNA format on channel", PNA, {}, [](TVNA &v) { v.SetChartType(vctpolar); return QString(); },
         {"CALC1:FORM POL"}, {}},
        {"PNA vector test selects the first trace once", PNA,
         {{"CALC1:PAR:CAT?", "\"CH1_S11_1,S11\""}, {"CALC2:PAR:CAT?", "\"NO CATALOG\""},
          {"CALC3:PAR:CAT?", "\"NO CATALOG\""}, {"CALC4:PAR:CAT?", "\"NO CATALOG\""}, {"CALC1:FORM?", "SMIT"}},
         [](TVNA &v) {
             // The first call lists channels 1 to 4 and selects the first trace found; the second
             // goes straight to the format query. The second call runs only if the first was true,
             // so "1" means that both were.
             const bool a = v.IsvectorChart();
             return QString::number(a && v.IsvectorChart());
         },
         {"CALC1:PAR:CAT?", "CALC2:PAR:CAT?", "CALC3:PAR:CAT?", "CALC4:PAR:CAT?", "CALC1:PAR:SEL 'CH1_S11_1'",
          "CALC1:FORM?", "CALC1:FORM?"},
         "1"},
        {"HP8510 vector test asks no format", HP8510, {{"OUTPCHAN; ", "1"}},
         [](TVNA &v) { return QString::number(v.IsvectorChart()); }, {"OUTPCHAN; "}, "0"},
        {"HP8753 vector test asks both", HP8753, {{"OUTPCHAN; ", "1"}, {"SMIC?", "0"}, {"POLA?", "1"}},
         [](TVNA &v) { return QString::number(v.IsvectorChart()); }, {"OUTPCHAN; ", "SMIC?", "POLA?"}, "1"},
        {"ZVB sweep waits for its end", ZVB, {{"INIT:IMM;*WAI;*OPC?", "1"}},
         [](TVNA &v) { v.TakeSweep(); return QString(); }, {"INIT:IMM;*WAI;*OPC?"}, {}},
        {"ENA hold after reset on channel 1", ENA, {},
         [](TVNA &v) {
             // After a reset the channel is taken as 1 without asking, which is why INIT1 appears
             // with no query before it.
             v.Reset();
             v.SingleSweep();
             return QString();
         },
         {"*RST", "INIT1:CONT OFF"}, {}},
        {"N99xx continuous sweep asked", N99xx, {{"INIT:CONT 1;*OPC?", "1"}},
         [](TVNA &v) { v.Cont(); return QString(); }, {"INIT:CONT 1;*OPC?"}, {}},
        {"W360 sweep control", W360, {},
         [](TVNA &v) {
             // Three separate commands: one holds the sweep, one takes a sweep and one returns to
             // continuous sweeping. None of them asks for a reply in this family.
             v.SingleSweep();
             v.TakeSweep();
             v.Cont();
             return QString();
         },
         {"HLD", "TRS:WFS", "CTN"}, {}},
    });
}

// Choosing an S-parameter needs a trace to act on. PNA and ZVB therefore read the catalog first,
// then either use what they find there or define a trace of their own. A port above the count, two
// by default, is refused before anything is sent.
TEST(VnaCommands, MeasurementSelectionAndCatalog)
{
    const auto measure = [](TVNA &v) { return MeasureName(v.GetMeasure()); };
    RunCases({
        {"port beyond the count", PNA, {}, [](TVNA &v) { v.SetMeasure(3, 1); return QString(); }, {},
         "error: VNA-VNARequested port is greater than Port count"},
        {"PNA S21 after the first measurement", PNA, {{"CALC1:PAR:CAT?", "\"CH1_S21_1,S21\""}},
         [](TVNA &v) {
             // The first name in the catalog is selected and then changed to S21, so no second
             // trace is created. The first argument of SetMeasure is the one MeasuredFrom returns,
             // which gives "21".
             v.SetMeasure(2, 1);
             return QString("%1%2").arg(v.MeasuredFrom()).arg(v.MeasuredTo());
         },
         {"CALC1:PAR:CAT?", "CALC:PAR:SEL 'CH1_S21_1'", "CALC1:PAR:MOD S21"}, "21"},
        {"PNA without a catalog defines S11", PNA, {{"CALC1:PAR:CAT?", "\"NO CATALOG\""}},
         [](TVNA &v) { v.InitMeasure(); return QString(); },
         {"CALC1:PAR:CAT?", "CALC1:PAR:DEF 'CH1_S11_1',S11", "CALC:PAR:SEL 'CH1_S11_1'"}, {}},
        {"ZVB with its trace defines nothing", ZVB, {{"CALC:PAR:CAT?", "'Vorn1','S11'"}},
         [](TVNA &v) { v.InitMeasure(); return QString(); }, {"CALC:PAR:CAT?"}, {}},
        {"ZVB without its trace", ZVB, {{"CALC:PAR:CAT?", "'Trc1','S11'"}, {"INST:NSEL? ", "1"}},
         [](TVNA &v) { v.InitMeasure(); return QString(); },
         {"CALC:PAR:CAT?", "INST:NSEL? ", "CALC1:PAR:SDEF 'Vorn1','S11'", "DISP:WIND1:STAT on",
          "DISP:WIND1:TRAC99:FEED 'Vorn1'", "CALC:PAR:SEL 'Vorn1'"},
         {}},
        {"ZVB measure on channel 2", ZVB, {{"CALC:PAR:CAT?", "'Vorn1','S11'"}},
         [](TVNA &v) {
             // The channel set here is remembered: it goes into the CALC2 prefix without an
             // INST:NSEL? query. The catalog is still read, to see that the driver's own trace
             // exists.
             v.SetChannel(2);
             v.SetMeasureValue(TVNAmeasure::S21);
             return QString();
         },
         {"INST:NSEL 2", "CALC:PAR:CAT?", "CALC2:PAR:MEAS 'Vorn1','S21'"}, {}},
        {"stored measure asks nothing", PNA, {{"CALC1:PAR:CAT?", "\"CH1_S12_1,S12\""}},
         [&](TVNA &v) {
             // The getter returns the measurement just set. The transcript ends with the MOD line,
             // so it added no query.
             v.SetMeasureValue(TVNAmeasure::S12);
             return measure(v);
         },
         {"CALC1:PAR:CAT?", "CALC:PAR:SEL 'CH1_S12_1'", "CALC1:PAR:MOD S12"}, "S12"},
        {"HP8753 measure read stops at S12", HP8753, {{"S11?", "0"}, {"S12?", "1"}}, measure, {"S11?", "S12?"},
         "S12"},
        {"HP8753 measure read S11", HP8753, {{"S11?", "1"}}, measure, {"S11?"}, "S11"},
        {"HP8712 measure definition", HP8712, {}, [](TVNA &v) { v.SetMeasure(2, 1); return QString(); },
         {"SENS:FUNC 'XFR:S 2,1'"}, {}},
        {"R3764 measure definition", R3764, {{":DISP:ACT?", "1"}},
         [](TVNA &v) { v.SetMeasure(1, 2); return QString(); },
         {"OLDC OFF", ":DISP:ACT?", "SENSE:FUNC1 \"POW:S12\""}, {}},
        {"empty measure name", N99xx, {{"INST:SEL \"NA\";*OPC?", "1"}},
         [](TVNA &v) { v.SetMeasureValue(TVNAmeasure::S00); return QString(); },
         {"INST:SEL \"NA\";*OPC?", "CALC:PAR1:DEF "}, {}},
        {"PNA catalog", PNA,
         {{"CALC1:PAR:CAT?", "\"CH1_S11_1,S11,CH1_S21_2,S21\""}, {"CALC2:PAR:CAT?", "\"NO CATALOG\""},
          {"CALC3:PAR:CAT?", "\"NO CATALOG\""}, {"CALC4:PAR:CAT?", "\"NO CATALOG\""}},
         [](TVNA &v) { return v.catalog().join(u'|'); },
         {"CALC1:PAR:CAT?", "CALC2:PAR:CAT?", "CALC3:PAR:CAT?", "CALC4:PAR:CAT?"}, "1CH1_S11_1=S11|1CH1_S21_2=S21"},
        {"ENA catalog of two channels", ENA,
         {{"DISP:SPL?", "D12"}, {"CALC1:PAR:Count?", "1"}, {"CALC2:PAR:Count?", "1"}, {"CALC1:PAR1:DEF?", "S11"}, {"CALC2:PAR1:DEF?", "S21"}},
         [](TVNA &v) { return v.catalog().join(u'|'); },
         {"DISP:SPL?", "CALC1:PAR:Count?", "CALC1:PAR1:DEF?", "CALC2:PAR:Count?", "CALC2:PAR1:DEF?"},
         "11=S11|21=S21"},
        {"N99xx catalog counts from 1", N99xx, {{"CALC:PAR:COUNT?", "2"}, {"CALC:PAR1:DEFine?", "S11"},
                                               {"CALC:PAR2:DEFine?", "S21"}},
         [](TVNA &v) { return v.catalog().join(u'|'); },
         {"CALC:PAR:COUNT?", "CALC:PAR1:DEFine?", "CALC:PAR2:DEFine?"}, "1=S11|2=S21"},
        {"ENA trace selection", ENA, {}, [](TVNA &v) { v.CurveSelect("2", 0); return QString(); },
         {"CALC1:PAR2:SEL "}, {}},
    });
}

// Identity strings come from the analyser or, for HP8510, from the model name alone. The reset
// rows show what a reset sends and which values the driver assumes afterwards without asking.
TEST(VnaCommands, ResetIdentityAndTheCache)
{
    RunCases({
        {"HP8510 identity without traffic", HP8510, {}, [](TVNA &v) { return v.ReadInfo(); }, {}, "HP8510"},
        {"W360 identity", W360, {{"OID", "360B"}}, [](TVNA &v) { return v.ReadInfo(); }, {"OID"}, "360B"},
        {"R3764 identity", R3764, {{"OLDC OFF; *IDN?", "R3765"}}, [](TVNA &v) { return v.ReadInfo(); },
         {"OLDC OFF; *IDN?"}, "R3765"},
        {"N99xx reset selects the analyser mode", N99xx, {{"INST:SEL \"NA\";*OPC?", "1"}},
         [](TVNA &v) {
             // Reset also puts this family back into its network analyser mode, waiting for *OPC?,
             // and GetNsel then gives 0 with no further query.
             v.Reset();
             return QString::number(v.GetNsel());
         },
         {"*RST", "INST:SEL \"NA\";*OPC?"}, "0"},
        {"R3761 reset", R3761, {}, [](TVNA &v) { v.Reset(); return QString(); }, {"OLDC OFF", "*RST"}, {}},
        {"HP4395 reset selects the analyser", HP4395, {},
         [](TVNA &v) {
             // The same reading on another family gives 2, again without a query: the value after
             // a reset depends on the model.
             v.Reset();
             return QString::number(v.GetNsel());
         },
         {"PRES", "NA"}, "2"},
        {"reset forgets the cache", HP8753, {{"POIN?; ", "201"}},
         [](TVNA &v) {
             // The 401 just written would normally be served from the cache. Reset discards it, so
             // the getter asks and returns the analyser's 201.
             v.SetPoints(401);
             v.Reset();
             return QString::number(v.GetPoints());
         },
         {"POIN 401;", "PRES; ", "POIN?; "}, "201"},
        {"CM804 over its SCPI socket", CM804, {{"*IDN?", "Vorn,CM804,1,1"}, {"SENS1:FREQ:STAR?", "3E5"}},
         [](TVNA &v) {
             // The two calls are made in separate statements because the order of operands in one
             // expression is not fixed, and the transcript expects the identity query first.
             const QString identity = v.ReadInfo();
             return identity + " " + Num(v.GetStart());
         },
         {"*IDN?", "SENS1:FREQ:STAR?"},
         "Vorn,CM804,1,1 300000"},
    });
}

// Counts, channels and codes the analyser answers out of range (1e10, inf,
// NaN) are refused with the query named, never cast to an integer; the
// setting stays unread, so the next reading asks again.
TEST(VnaCommands, WholeNumbersOutOfRangeAreRefusedNamingTheQuery)
{
    // Only the error text is compared here, not the transcript, so a row may install replies for
    // several getters and check just the last one.
    struct TRow {
        const char *name;
        TVNAtype model;
        std::vector<std::pair<std::string, std::string>> replies;
        std::function<void(TVNA &)> act;
        QString error;
    };
    // The limits of a 32-bit int, used where the quantity has no narrower range. Rows for channels
    // and catalog counts spell out their own.
    const QString range = " is out of range (-2147483648 to 2147483647)";
    const std::vector<TRow> rows = {
        // The points of a trace read (the float-cast reproducer of the block read).
        {"PNA points 1e10", PNA, {{":SENSE:SWE:POIN? ", "1e10"}}, [](TVNA &v) { v.ReadSCPIblock(0); },
         "The instrument's answer 10000000000 to \":SENSE:SWE:POIN?\"" + range},
        // The getters one after the other, the display format last.
        {"AN37000 format code 1e10", AN37000,
         {{"SRT? ", "1e9"}, {"STP? ", "1e9"}, {"ONP", "5"}, {"PWR?", "0"}, {"AVG;OPA", "1"}, {"GRF?", "1e10"}},
         [](TVNA &v) {
             // The getters before the last have ordinary answers and must pass. If one of them
             // were refused, the error would name its query in place of GRF?.
             v.GetStart();
             v.GetStop();
             v.GetPoints();
             v.GetPower();
             v.GetAverage();
             v.GetChartType();
         },
         "The instrument's answer 10000000000 to \"GRF?\"" + range},
        // Channels and catalog counts become trace numbers and loop counts:
        // they are held to what an analyser has (an R3860 channel of 1e9
        // overflowed (channel - 1) * 1024 in its trace read).
        {"HP8753 channel inf", HP8753, {{"OUTPCHAN; ", "inf"}}, [](TVNA &v) { v.GetChannel(); },
         "The instrument's answer INF to \"OUTPCHAN;\" is out of range (0 to 256)"},
        {"R3860 channel 1e9", R3860, {{":DISP:ACT?", "1e9"}}, [](TVNA &v) { v.GetChannel(); },
         "The instrument's answer 1000000000 to \":DISP:ACT?\" is out of range (0 to 256)"},
        {"R3860 channel 0", R3860, {{":DISP:ACT?", "0"}}, [](TVNA &v) { v.GetChannel(); },
         "The instrument's answer 0 to \":DISP:ACT?\" is out of range (1 to 256)"},
        {"ZVB average NaN", ZVB, {{":SENSE:AVER:COUNT?", "nan"}}, [](TVNA &v) { v.GetAverage(); },
         "The instrument's answer NAN to \":SENSE:AVER:COUNT?\"" + range},
        {"PNA attenuator just beyond", PNA, {{"SOUR1:POW:ATT?", "2147483647.5"}}, [](TVNA &v) { v.GetAtten(1); },
         "The instrument's answer 2147483647.5 to \"SOUR1:POW:ATT?\"" + range},
        {"N99xx catalog count", N99xx, {{"CALC:PAR:COUNT?", "-1E300"}}, [](TVNA &v) { v.catalog(); },
         "The instrument's answer -1E300 to \"CALC:PAR:COUNT?\" is out of range (0 to 256)"},
        {"N99xx catalog of a million traces", N99xx, {{"CALC:PAR:COUNT?", "1e6"}}, [](TVNA &v) { v.catalog(); },
         "The instrument's answer 1000000 to \"CALC:PAR:COUNT?\" is out of range (0 to 256)"},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.name);
        TVnaBench bench(r.model);
        for (const auto &[command, reply] : r.replies)
            bench.Answer(command, reply);
        // The whole message is compared. It names the query without trailing blanks: "OUTPCHAN; "
        // is sent, "OUTPCHAN;" is quoted.
        EXPECT_EQ(ErrorOf([&] { r.act(bench.vna); }), r.error);
    }

    // The edges themselves are taken.
    TVnaBench bench(HP8753);
    // The value is rounded before the check, so 2147483647.4 becomes the largest int and is taken.
    // The attenuator row above, 2147483647.5, would round to one more and is refused.
    bench.Answer("AVERFACT?", "2147483647.4");
    bench.Answer("POIN?; ", "1e10");
    EXPECT_EQ(bench.vna.GetAverage(), 2147483647);
    // A refused count is asked again once the analyser answers sense.
    EXPECT_FALSE(ErrorOf([&] { bench.vna.GetPoints(); }).isEmpty());
    // A later rule for the same command takes the place of the earlier one. Getting 201 also
    // proves that the refusal left nothing in the cache.
    bench.Answer("POIN?; ", "201");
    EXPECT_EQ(bench.vna.GetPoints(), 201);
}

// A setter that throws must not leave the cache claiming a value the analyser never took, nor the
// value from before, since after a failure neither is certain.
TEST(VnaCommands, AFailedSendLeavesTheSettingUnread)
{
    TVnaBench bench(HP8753);
    bench.Answer("STAR? ", "1E9");
    bench.Answer("POIN?; ", "11");
    // These two succeed and fill the cache with 5e8 and 101, so that stale values exist which the
    // failed settings below have to drop.
    bench.vna.SetStart(5e8);
    bench.vna.SetPoints(101);
    // Reading the transcript also clears it, so the comparison at the end sees only what follows
    // the failure.
    EXPECT_EQ(bench.Lines(), (Lines{"STAR 500000000HZ", "POIN 101;"}));
    // The instrument goes away: the next settings never reach it.
    bench.vna.Socket().SetPort(1);
    EXPECT_FALSE(ErrorOf([&] { bench.vna.SetStart(2e9); }).isEmpty());
    EXPECT_FALSE(ErrorOf([&] { bench.vna.SetPoints(3); }).isEmpty());
    bench.vna.Socket().SetPort(bench.server.Port());
    // Three answers are possible and only one is right: 5e8 would be the old cache, 2e9 the
    // setting that failed, and 1e9 is what the analyser itself reports.
    EXPECT_EQ(bench.vna.GetStart(), 1e9);
    EXPECT_EQ(bench.vna.GetPoints(), 11);
    // Just the two queries arrived. The failed settings are not sent later when the connection
    // returns.
    EXPECT_EQ(bench.Lines(), (Lines{"STAR? ", "POIN?; "}));
}

// With rc_dcom the driver connects on demand and logs its traffic, so the log is the evidence for
// how often it connected.
TEST(VnaCommands, ServerFamiliesConnectOnceOverDcom)
{
    // Opened before the bench so that it is in place for the whole life of the driver.
    TLogScope log;
    TVnaBench bench(CM804, rc_dcom);
    bench.Answer("SENS1:SWE:POIN?", "201");
    EXPECT_EQ(bench.vna.GetPoints(), 201);
    bench.vna.SetPoints(401);
    EXPECT_TRUE(bench.vna.ServerConnected());
    // A reading and a setting have both run by now; one pair of connection lines means that the
    // second used the connection of the first.
    EXPECT_EQ(log.Lines().count("DCOM: connecting"), 1);
    EXPECT_EQ(log.Lines().count("DCOM: connected"), 1);
    EXPECT_TRUE(log.Lines().contains("DCOM:< Points=201"));
    bench.vna.SetRCtype(rc_lan);
    // An operation follows the change of transport before the check, so the driver has worked over
    // the socket once by the time the server must be gone.
    bench.vna.Markersoff();
    EXPECT_FALSE(bench.vna.ServerConnected());
}

TEST(VnaModel, ModelIsSevenBitsAndNamesFollowTheTable)
{
    TVNA vna;
    // 146 is 128 + 18. With the eighth bit dropped 18 remains, the number of CM804.
    vna.SetModel(146);
    EXPECT_EQ(vna.GetModel(), CM804);
    EXPECT_EQ(vna.ModelStrings.size(), 20);
    EXPECT_EQ(vna.ModelStrings.at(int(PNA)), "AGL-PNA");
    // The search does two things: it returns the model's number and makes it the current model, as
    // the next line checks. The name RS-ZVA leads to the ZVB family.
    EXPECT_EQ(vna.FindModel("RS-ZVA"), int(ZVB));
    EXPECT_EQ(vna.GetModel(), ZVB);
    EXPECT_EQ(vna.Ports(), 2);
    EXPECT_EQ(vna.InstType, IT_vna);
    EXPECT_TRUE(vna.HasScreen && vna.Tracesweeps && !vna.AsciiMode);
}

TEST(VnaModel, ProjectBlockRoundTrip)
{
    TVNA fresh;
    QStringList block;
    // An untouched driver shows the defaults. The driver's own keys come last in the block and in
    // a fixed order, which the reader relies on.
    fresh.AddText(block, QString());
    EXPECT_EQ(block.mid(block.size() - 6), (QStringList{"  Ports=2", "  Model=0", "  Formatted=0", "  traceSweeps=1",
                                                        "  ASCIImode=0", "EndInst"}));

    TVNA vna;
    // Each value set here differs from its default, so a key that is lost in writing or reading
    // cannot pass by chance.
    vna.Name = "Bench";
    vna.SetModel(int(ZVB));
    vna.SetFormatted(true);
    vna.Tracesweeps = false;
    vna.AsciiMode = true;
    vna.SetPorts(4);
    QStringList lines;
    vna.AddText(lines, QString());
    // The class has to be registered before the block is read, so that the reader can create a
    // driver from it.
    RegisterVNAClass();
    TFileParser f(lines);
    // Moves to the block's first line; ReadBlock expects the parser to stand there already.
    f.GetLine();
    TProjectInstruments list;
    TInstrument *read = list.ReadBlock(f, [](const QString &e) { ADD_FAILURE() << e.toStdString(); });
    auto *back = qobject_cast<TVNA *>(read);
    // The cast gives null for a failed read and for an instrument of another class. The test has
    // to stop here, as the lines below use the pointer.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name, "Bench");
    EXPECT_EQ(back->GetModel(), ZVB);
    EXPECT_TRUE(back->GetFormatted());
    EXPECT_FALSE(back->Tracesweeps);
    EXPECT_TRUE(back->AsciiMode);
    EXPECT_EQ(back->Ports(), 4);
    QStringList again;
    back->AddText(again, QString());
    // Writing the driver just read must give the same lines again, which also covers keys that
    // have no check of their own above.
    EXPECT_EQ(again, lines);

    // A block that lacks a driver key is kept, not lost.
    QStringList broken = lines;
    // Keys are read in order, so with Formatted gone the reader meets traceSweeps in its place and
    // reports both names with the line number.
    broken.removeAt(lines.indexOf("  Formatted=1"));
    TFileParser g(broken);
    g.GetLine();
    QString error;
    // The failure comes back as a null pointer and a message through the callback, not as an
    // exception.
    EXPECT_EQ(list.ReadBlock(g, [&](const QString &e) { error = e; }), nullptr);
    EXPECT_TRUE(error.contains("Line 16: \"Formatted\" is expected here, not \"traceSweeps\".")) << error.toStdString();
}
