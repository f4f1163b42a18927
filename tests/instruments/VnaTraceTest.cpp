// Trace transfer of the network analyser driver, family by family, against
// simulated analysers that measure a known device: every binary and ASCII
// form, the byte order asked for, blocks read whole with their terminator,
// and the replies the driver must refuse.
#include "InstrumentTestSupport.h"
#include "SimVna.h"
#include "VnaBench.h"
#include "instruments/TraceBlocks.h"

#include <gtest/gtest.h>

using enum TVNAtype;

namespace {

struct TTraceCase {
    const char *name;
    TVNAtype model;
    TSimVnaDialect dialect;
    bool ascii;
    int points;
};

// The bytes of every block read ("<<" transfers), from the log.
int BytesRead(const QStringList &log)
{
    // A transfer line that starts with "<<" counts only when the next log line starts with
    // "RECEIVED: ". The second space-separated word of that line is the byte count, so "RECEIVED:
    // 28 ..." adds 28. The loop stops one short of the end because it looks at k + 1.
    int total = 0;
    for (int k = 0; k + 1 < log.size(); ++k)
        if (log.at(k).startsWith("<<") && log.at(k + 1).startsWith("RECEIVED: "))
            total += log.at(k + 1).section(u' ', 1, 1).toInt();
    return total;
}

// An analyser bench whose device under test is the simulator's low-pass.
struct TTraceBench : TVnaBench {
    TSimVna analyser;
    TTraceBench(TVNAtype model, TSimVnaDialect dialect, int points, double start = 1e9, double stop = 3e9)
        : TVnaBench(model), analyser(sim, dialect)
    {
        // The sweep is set on the simulator only, not on the driver. The simulator can take sim in
        // the initializer list because the TVnaBench base is constructed before the members.
        analyser.SetSweep(start, stop, points);
    }
};

} // namespace

// Each row reads S21 through the driver and compares it with what the simulator computes for the
// same device, so a wrong byte order, a shifted block or a swapped real and imaginary part shows
// up as a wrong value.
TEST(VnaTrace, EveryFamilyReadsTheDevicesTraceAndLeavesTheStreamClean)
{
    // The 5001-point row stretches the two-byte FORM2 count: 5001 points of two 4-byte floats are
    // 40008 bytes, which is above 32767 and comes out right only if the count is read as unsigned.
    const std::vector<TTraceCase> cases = {
        {"PNA blocks with stimulus", PNA, TSimVnaDialect::Pna, false, 11},
        {"HP8753 FORM2", HP8753, TSimVnaDialect::Hp8753, false, 3},
        {"HP8753 FORM2 of 5001 points", HP8753, TSimVnaDialect::Hp8753, false, 5001},
        {"HP8753 FORM4 lines", HP8753, TSimVnaDialect::Hp8753, true, 4},
        {"HP4395 big-endian block", HP4395, TSimVnaDialect::Hp4395, false, 7},
        {"ENA block", ENA, TSimVnaDialect::Ena, false, 9},
        {"ENA ASCII", ENA, TSimVnaDialect::Ena, true, 9},
        {"ZVB block", ZVB, TSimVnaDialect::Zvb, false, 6},
        {"ZVB ASCII", ZVB, TSimVnaDialect::Zvb, true, 6},
        {"ZVR body without header", ZVR, TSimVnaDialect::Zvr, false, 5},
        {"N99xx big-endian", N99xx, TSimVnaDialect::N99xx, false, 8},
        {"W360 Anritsu block", W360, TSimVnaDialect::W360, false, 5},
        {"MS462x Anritsu block", MS462x, TSimVnaDialect::Ms462x, false, 5},
        {"R3751 ASCII", R3751, TSimVnaDialect::R3751, false, 11},
        {"CM804 over SCPI", CM804, TSimVnaDialect::Cm804, false, 4},
    };
    for (const TTraceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new bench for each row keeps the settings and unread bytes of one family away from the
        // next.
        TTraceBench bench(c.model, c.dialect, c.points);
        bench.vna.AsciiMode = c.ascii;
        bench.vna.SetMeasure(2, 1);
        bench.vna.GetVectorScreen(0);
        const std::vector<Tcomplex> expected = bench.analyser.Trace(2, 1);
        const std::vector<double> x = bench.analyser.Stimulus();
        // This must stop the test on a mismatch, because the loop below indexes the screen up to
        // c.points.
        ASSERT_EQ(bench.vna.Screen.count(), c.points);
        for (int i = 0; i < c.points; ++i) {
            // Outside the PNA the frequency follows from an even grid: 11 points from 1 to 3 GHz
            // are 2e8 apart, so point 3 lies at 1.6e9. The rows have at least 3 points, so the
            // divisor points - 1 is not zero.
            const Tvpoint &p = bench.vna.Screen.GetPoint(i);
            // The PNA places samples at its own stimulus list.
            const double f = c.model == PNA ? double(x[std::size_t(i)]) : 1e9 + i * 2e9 / (c.points - 1);
            EXPECT_NEAR(p.Frequency, f, 1e-3) << i;
            EXPECT_NEAR(p.Data.r, expected[std::size_t(i)].r, 1e-7) << i;
            EXPECT_NEAR(p.Data.i, expected[std::size_t(i)].i, 1e-7) << i;
        }
        // Nothing of the trace is left in the stream: the next answer is whole.
        EXPECT_EQ(bench.vna.Query("*IDN?"), "Vorn,SIMVNA,0,1.0");
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(bench.analyser.Unknown().empty()) << bench.analyser.Unknown().front();
    }
}

// A FORM2 reply for 3 points is 2 bytes of "#A", 2 bytes of count and 3 * 2 * 4 = 24 bytes of
// floats, 28 in all. Reading fewer would leave bytes for the next query, and reading more would
// wait for bytes that do not come.
TEST(VnaTrace, Hp8753BinaryReadConsumesExactlyItsBytes)
{
    // The log scope opens before the bench so that the transfers of the read are in it.
    TLogScope log;
    TTraceBench bench(HP8753, TSimVnaDialect::Hp8753, 3);
    bench.vna.SetPoints(3);
    bench.vna.SetStart(1e9);
    bench.vna.SetStop(3e9);
    bench.vna.SetChannel(1);
    bench.vna.Getscreen(0);
    EXPECT_EQ(BytesRead(log.Lines()), 28);
    ASSERT_EQ(bench.vna.Screen.count(), 3);
    // Exact comparison works here because 1e9, 2e9 and 3e9 are whole numbers that a double holds
    // without rounding.
    EXPECT_EQ(bench.vna.Screen.GetPoint(0).Frequency, 1e9);
    EXPECT_EQ(bench.vna.Screen.GetPoint(1).Frequency, 2e9);
    EXPECT_EQ(bench.vna.Screen.GetPoint(2).Frequency, 3e9);
    EXPECT_EQ(bench.vna.Query("*IDN?"), "Vorn,SIMVNA,0,1.0");
}

TEST(VnaTrace, FormattedReadsBecomeReflectionsAndGrid)
{
    // The ENA's Smith format gives impedances in ohms.
    TTraceBench ena(ENA, TSimVnaDialect::Ena, 5);
    // The expected values are reflections referred to 50 ohm, so an impedance of 100 ohm has to
    // arrive as (100 - 50) / (100 + 50) = 0.333. The tolerance is wider than for raw traces
    // because the values pass through this conversion.
    ena.vna.SetFormatted(true);
    ena.vna.SetMeasure(1, 1);
    ena.vna.Getscreen(0);
    const std::vector<Tcomplex> s11 = ena.analyser.Trace(1, 1);
    ASSERT_EQ(ena.vna.Screen.count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(ena.vna.Screen.GetPoint(i).Data.r, s11[std::size_t(i)].r, 1e-5);
        EXPECT_NEAR(ena.vna.Screen.GetPoint(i).Data.i, s11[std::size_t(i)].i, 1e-5);
    }

    // A grid read is formatted, in dB and degrees, and leaves Formatted as it was.
    TVnaBench hp(HP8753);
    for (auto [command, reply] : {std::pair{"OUTPCHAN; ", "1"}, {"SMIC?", "1"}, {"POLA?", "0"}})
        hp.Answer(command, reply);
    // Two points of "real, imag": the first is 0 + 1i, with magnitude 1 and angle 90 degrees, the
    // second 1 + 0i, with magnitude 1 and angle 0. A magnitude of 1 is 0 dB, so the grid read must
    // give (0, 90) and (0, 0).
    hp.sim.AddRule({"OUTPFORM; ", SimText("0, 1\n1, 0")});
    hp.vna.AsciiMode = true;
    hp.vna.SetPoints(2);
    hp.vna.SetStart(1e9);
    hp.vna.SetStop(2e9);
    hp.vna.GetGridScreen(0);
    EXPECT_FALSE(hp.vna.GetFormatted());
    ASSERT_EQ(hp.vna.Screen.count(), 2);
    EXPECT_NEAR(hp.vna.Screen.GetPoint(0).Data.r, 0, 1e-12);
    EXPECT_NEAR(hp.vna.Screen.GetPoint(0).Data.i, 90, 1e-12);
    EXPECT_NEAR(hp.vna.Screen.GetPoint(1).Data.i, 0, 1e-12);
}

TEST(VnaTrace, AsciiListsFollowTheirRule)
{
    struct TRow {
        const char *text;
        int count;
        std::vector<double> values;
    };
    // The count is the number of values wanted, and short lists are filled up to it. An empty text
    // is the exception: it gives an empty vector, not three zeros. The comparison covers the whole
    // vector, so a wrong length fails too.
    const std::vector<TRow> rows = {
        {"1,2", 3, {1, 2, 2}},         // the last value repeats
        {"1,x,3", 3, {1, 0, 3}},       // no number counts as 0
        {",5", 3, {0, 0, 0}},          // a leading comma repeats the value before
        {"", 3, {}},                   // nothing
        {"1.5E-3,+2, -4", 3, {1.5e-3, 2, -4}},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(AsciiListValues(QString::fromLatin1(r.text), r.count), r.values);
    }
    // Not all text counts as 0: "x" does in the table above, while "end" raises an error that
    // names the field.
    EXPECT_EQ(ErrorOf([] { AsciiListValues(QStringLiteral("1,end"), 3); }), "'end' is not a valid floating point value");
}

TEST(VnaTrace, BrokenRepliesAreRefusedAndSayWhy)
{
    // Builds a FORM2 reply with the count, high byte first, set apart from the number of floats
    // that follow. form2(16, 4) gives "#A", the bytes 0 and 16, then 16 zero bytes: consistent in
    // itself, but 2 points where the driver expects 3.
    const auto form2 = [](int count, int floats) {
        std::string s = "#A";
        s += char(count >> 8);
        s += char(count & 0xFF);
        return s + std::string(std::size_t(floats) * 4, '\0');
    };
    struct TRow {
        const char *name;
        TVNAtype model;
        int points;
        std::string request;
        TSimAnswer reply;
        QString error;
    };
    // Each reply breaks one rule and keeps the rest, so the message can be tied to its cause. The
    // "#B" reply has the full 28 bytes of a 3-point FORM2 answer, and the block ending in "X" has
    // the right 8 bytes for its single point. The silent row shows that the point count alone is
    // refused, since no trace data ever arrives.
    const std::vector<TRow> rows = {
        {"FORM2 count differs", HP8753, 3, "OUTPDATA; ", SimRaw(form2(16, 4)),
         "Trace read error: the analyser announced 16 bytes where 24 were expected"},
        {"FORM2 header", HP8753, 3, "OUTPDATA; ", SimRaw("#B" + std::string(26, '\0')),
         "SCPI block read error: Missing \"#A\""},
        {"block count differs", ZVB, 3, "CALC1:DATA? SDATA", SimBlock(std::string(16, '\0')),
         "Trace read error: the analyser announced 16 bytes where 24 were expected"},
        {"block without #", ZVB, 3, "CALC1:DATA? SDATA", SimText("1,2,3"), "SCPI block read error: Missing \"#\""},
        {"block without its line feed", ZVB, 1, "CALC1:DATA? SDATA", SimRaw(SimBlockBytes(std::string(8, '\0')) + "X"),
         "SCPI block read error: the block does not end with a line feed"},
        {"absurd point count", N99xx, 2000000, "CALC:DATA? SDATA", SimSilent(),
         "Trace read error: the analyser reports 2000000 sweep points"},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.name);
        TVnaBench bench(r.model);
        // One set of answers serves the three models, whose drivers ask for channel and point
        // count in different words. Both point queries get the count of the row.
        bench.Answer("INST:NSEL? ", "1");
        bench.Answer("OUTPCHAN; ", "1");
        bench.Answer(":SENSE:SWE:POIN? ", std::to_string(r.points));
        bench.Answer("POIN?; ", std::to_string(r.points));
        bench.sim.AddRule({r.request, r.reply});
        bench.vna.SetStart(1e9);
        bench.vna.SetStop(2e9);
        EXPECT_EQ(ErrorOf([&] { bench.vna.Getscreen(0); }), r.error);
    }
}

// A block followed by something other than its line feed leaves the rest of
// that line in the stream: the next query must not take it for its answer.
TEST(VnaTrace, WhatFollowsABlockInsteadOfItsLineFeedIsClearedAway)
{
    TVnaBench bench(ZVB);
    bench.Answer("INST:NSEL? ", "1");
    bench.Answer(":SENSE:SWE:POIN? ", "1");
    bench.Answer("*IDN?", "Vorn,SIMVNA,0,1.0");
    // The reply holds a correct 8-byte block for one point, then "X,left over" and a line feed.
    // Unlike the matching row in the table above, the stray line has an end, so the driver can
    // discard up to it.
    bench.sim.AddRule({"CALC1:DATA? SDATA", SimRaw(SimBlockBytes(std::string(8, '\0')) + "X,left over\n")});
    bench.vna.SetStart(1e9);
    bench.vna.SetStop(2e9);
    EXPECT_EQ(ErrorOf([&] { bench.vna.Getscreen(0); }), "SCPI block read error: the block does not end with a line feed");
    // Without the clearing, this query would return the rest of the stray line in place of the
    // identity.
    EXPECT_EQ(bench.vna.Query(QStringLiteral("*IDN?")).trimmed(), "Vorn,SIMVNA,0,1.0");
}
