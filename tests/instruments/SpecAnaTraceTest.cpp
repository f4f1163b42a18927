// Trace transfer of the spectrum analyser driver against the simulated
// analyser (tones over a noise floor): binary blocks in the byte order asked
// for, ASCII lists, one value per line, noise-figure traces, blocks read
// whole with their terminator, and replies the driver must refuse: each
// fault ends in a clear error within the time-out and leaves the next
// command clean.
#include "InstrumentTestSupport.h"
#include "SaBench.h"
#include "SimSpecAna.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using enum TSAtype;

namespace {

struct TSaTraceBench : TSaBench {
    TSimSpecAna analyser;
    TSaTraceBench(TSAtype model, TSimSaDialect dialect, int points, int timeoutMs = 2000)
        : TSaBench(model, timeoutMs), analyser(sim, dialect)
    {
        analyser.SetSweep(1e9, 2e9, points);
    }
};

// Screen holds the simulator's trace at its own frequencies, exactly.
void ExpectTrace(TSpecAna &sa, const TSimSpecAna &analyser, int trace)
{
    const std::vector<float> expected = analyser.Trace(trace);
    const int n = analyser.Points();
    ASSERT_EQ(sa.Screen->count(), n);
    for (int i = 0; i < n; ++i) {
        const Tfpoint p = sa.Screen->get(i);
        EXPECT_NEAR(p.x, 1e9 + i * 1e9 / (n - 1), 1e-3) << i;
        EXPECT_EQ(p.y, double(expected[std::size_t(i)])) << i;
    }
}

} // namespace

TEST(SpecAnaTrace, EveryFormReadsTheSimulatorsTraceAndLeavesTheStreamClean)
{
    struct TCase {
        const char *name;
        TSAtype model;
        TSimSaDialect dialect;
        bool ascii;
        int points;
        int trace;
    };
    const std::vector<TCase> cases = {
        {"ESA binary, least significant byte first", HPESA, TSimSaDialect::Esa, false, 401, 1},
        {"ESA ASCII", HPESA, TSimSaDialect::Esa, true, 401, 1},
        {"PSA second trace", HPPSA, TSimSaDialect::Psa, false, 601, 2},
        {"FSP binary", FSP, TSimSaDialect::Fsp, false, 501, 1},
        {"FFSA big-endian block", FFSA, TSimSaDialect::Ffsa, false, 201, 1},
        {"FFSA ASCII", FFSA, TSimSaDialect::Ffsa, true, 201, 1},
        {"HP8566 one value per line", HP8566, TSimSaDialect::Hp8566, false, 1001, 1},
        {"HP8560 comma list", HP8560, TSimSaDialect::Hp8560, false, 601, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TSaTraceBench bench(c.model, c.dialect, c.points);
        bench.sa.AsciiMode = c.ascii;
        bench.sa.Getscreen(c.trace);
        ExpectTrace(bench.sa, bench.analyser, c.trace);
        // Nothing of the trace is left in the stream: the next answer is whole.
        EXPECT_EQ(bench.sa.Query("*IDN?"), c.dialect == TSimSaDialect::Hp8566 ? "HP8566B" : "Vorn,SIMSA,0,1.0");
        EXPECT_TRUE(bench.analyser.Unknown().empty()) << bench.analyser.Unknown().front();
    }
}

TEST(SpecAnaTrace, TheTonesStandAboveTheNoiseFloor)
{
    TSaTraceBench bench(HPESA, TSimSaDialect::Esa, 401);
    bench.sa.Getscreen(1);
    const auto at = [&](double f) { return bench.sa.Screen->Value(f); };
    EXPECT_NEAR(at(1.2e9), -20, 0.5);
    EXPECT_NEAR(at(1.5e9), -35, 0.5);
    EXPECT_NEAR(at(1.8e9), -50, 1);
    EXPECT_LT(at(1.35e9), -80);
    // The peak search finds the strongest tone.
    bench.sa.PeakFind();
    EXPECT_NEAR(bench.sa.GetMrkFreq(), 1.2e9, 2.5e6);
}

TEST(SpecAnaTrace, NoiseFigureTracesOnlyInNoiseFigureMode)
{
    // Outside noise-figure mode the gain and noise-figure traces are refused.
    TSaTraceBench plain(HPESA, TSimSaDialect::Esa, 11);
    EXPECT_EQ(ErrorOf([&] { plain.sa.Getscreen(4); }), "Intrument not in Noise figure mode");
    // In it, the configured measurement decides which one is read.
    TSaTraceBench nf(HPPSA, TSimSaDialect::Psa, 11);
    nf.analyser.SetNoiseFigureMode(true);
    nf.sa.Getscreen(4);
    ExpectTrace(nf.sa, nf.analyser, 5);
    // Beyond the offered traces: a clear refusal, nothing sent for it.
    TSaTraceBench fsp(FSP, TSimSaDialect::Fsp, 11);
    EXPECT_EQ(ErrorOf([&] { fsp.sa.Getscreen(4); }), "Trace read error: this analyser offers no trace 4");
}

// A block announcing more than a trace can hold is refused before anything
// is read or allocated; the next command starts clean.
TEST(SpecAnaTrace, ABlockIsReadByItsAnnouncedCountWithinItsBound)
{
    TSaTraceBench bench(FFSA, TSimSaDialect::Ffsa, 201);
    bench.sim.AddRule({"TRAC1:DATA?", SimRaw("#9900000000" + std::string(64, 'x'))});
    EXPECT_EQ(ErrorOf([&] { bench.sa.Getscreen(1); }),
              "Trace read error: the analyser announced 900000000 bytes, more than 1000000 values");
    EXPECT_EQ(bench.sa.Query("*IDN?"), "Vorn,SIMSA,0,1.0");

    // A block of its own count, whatever the points say, is read exactly.
    TSaTraceBench other(FFSA, TSimSaDialect::Ffsa, 201);
    other.sim.AddRule({"TRAC2:DATA?", SimBlock(std::string(12, '\0'))});
    other.sa.Getscreen(2);
    EXPECT_EQ(other.sa.Screen->count(), 3);
    EXPECT_EQ(other.sa.Query("*IDN?"), "Vorn,SIMSA,0,1.0");
}

TEST(SpecAnaTrace, SilentShortAndGarbledRepliesEndInAnErrorWithinTheTimeout)
{
    constexpr int TimeoutMs = 300;
    struct TFault {
        const char *name;
        TSimFaultMode mode;
        QString error;
    };
    const std::vector<TFault> faults = {
        {"silence", TSimFaultMode::Silence, "Instrument \"Specana\" did not answer \"TRAC? TRACE1\" within 300 ms"},
        {"half a block", TSimFaultMode::Short, "Instrument \"Specana\" did not answer \"TRAC? TRACE1\" within 300 ms"},
        {"garbage", TSimFaultMode::Garbage, "SCPI block read error: Missing \"#\""},
    };
    for (const TFault &f : faults) {
        SCOPED_TRACE(f.name);
        TSaTraceBench bench(HPESA, TSimSaDialect::Esa, 401, TimeoutMs);
        bench.sa.GetStart();
        bench.sa.GetStop();
        bench.fault.Arm(f.mode, "TRAC? TRACE1");
        QElapsedTimer clock;
        clock.start();
        const QString error = ErrorOf([&] { bench.sa.Getscreen(1); });
        // An analyser that misbehaves holds the program no longer than its time-out.
        EXPECT_LT(clock.elapsed(), 2 * TimeoutMs);
        EXPECT_TRUE(bench.fault.Struck());
        EXPECT_EQ(error, f.error);
        // The next trace is whole.
        bench.sa.Getscreen(1);
        ExpectTrace(bench.sa, bench.analyser, 1);
    }
}

// The families' own reply forms, answered inline: what each reader makes of
// them, and the replies it refuses with their message.
TEST(SpecAnaTrace, FamilyRepliesReadOrRefused)
{
    const auto floats = [](std::initializer_list<float> values) {
        std::string bytes;
        for (float v : values)
            bytes.append(reinterpret_cast<const char *>(&v), 4);
        return bytes;
    };
    struct TRow {
        const char *name;
        TSAtype model;
        std::vector<std::pair<std::string, TSimAnswer>> replies;
        int trace;
        std::vector<Tfpoint> points;
        QString error;
    };
    const std::vector<TRow> rows = {
        {"HP4396 FORM5 block",
         HP4396,
         {{"POIN?", SimText("3")}, {"STAR?", SimText("1E6")}, {"STOP?", SimText("3E6")},
          {"OUTPDTRC?", SimBlock(floats({-10, -20, -30}))}},
         1,
         {{1e6, -10}, {2e6, -20}, {3e6, -30}},
         {}},
        {"HP4396 without a block", HP4396,
         {{"POIN?", SimText("3")}, {"STAR?", SimText("1E6")}, {"STOP?", SimText("3E6")}, {"OUTPDTRC?", SimText("1,2,3")}},
         1, {}, "Error in array data:- # missing"},
        {"MSA2602 in hundredths of a dB", MSA2602,
         {{"FA?", SimText("0")}, {"FB?", SimText("500")}, {"XMA? 0,501", SimText("-1000,-2050")}},
         1,
         {{0, -10}, {1, -20.5}},
         {}},
        {"HP8560 list with a word in it", HP8560,
         {{"FA?", SimText("0")}, {"FB?", SimText("600")}, {"TDF P;TRA?", SimText("1,x,3")}}, 1, {},
         "'x' is not a valid floating point value"},
        {"IFR2399 list in brackets", IFR2399,
         {{"FA?", SimText("1E9")}, {"FB?", SimText("2E9")}, {"TDF DEC;TRBALL?;", SimText("TRB[-50;-60;")}}, 2,
         {{1e9, -50}, {2e9, -60}}, {}},
        {"IFR2399 without its bracket", IFR2399,
         {{"FA?", SimText("1E9")}, {"FB?", SimText("2E9")}, {"TDF DEC;TRAALL?;", SimText("-50;-60")}}, 1, {},
         "Trace read error: the analyser's answer holds no \"[\""},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.name);
        TSaBench bench(r.model);
        for (const auto &[command, answer] : r.replies)
            bench.sim.AddRule({command, answer});
        EXPECT_EQ(ErrorOf([&] { bench.sa.Getscreen(r.trace); }), r.error);
        if (!r.error.isEmpty())
            continue;
        ASSERT_EQ(bench.sa.Screen->count(), int(r.points.size()));
        for (int i = 0; i < bench.sa.Screen->count(); ++i) {
            EXPECT_DOUBLE_EQ(bench.sa.Screen->get(i).x, r.points[std::size_t(i)].x);
            EXPECT_DOUBLE_EQ(bench.sa.Screen->get(i).y, r.points[std::size_t(i)].y);
        }
        EXPECT_EQ(bench.sa.Query("*IDN?"), "Vorn,SIM4882,0,1.0");
    }
}
