// The handheld analysers' byte protocol against the simulated handheld
// behind a pseudo-terminal: the command bytes and their encodings, the
// acknowledgement, the status block, and trace blocks whose counts the
// instrument gives (bounded by the bytes it sent).
#include "InstrumentTestSupport.h"
#include "SimHandheld.h"
#include "SimServer.h"
#include "instruments/bus/ComPort.h"
#include "instruments/drivers/SpecAna.h"

#include <gtest/gtest.h>

using Bytes = std::vector<TSimBytes>;

namespace {

// Member order matters: the pseudo-terminal is built on the simulator, and the driver, declared
// last, is destroyed first, while the port it talks to still exists. The constructor selects the
// serial transport, points it at the slave end of the pseudo-terminal and sets a 500 ms time-out,
// which bounds the tests where the reply stays short. Commands() lets a test drop what an earlier
// step sent and compare just the next one.
struct THandheldBench {
    TSimHandheld sim;
    TSimPty pty{sim};
    TSpecAna sa;
    THandheldBench(TSAtype model, int smModel) : sim(smModel, model == TSAtype::S113B)
    {
        sa.SetRCtype(rc_rs232);
        sa.Comport().SetDevice(QString::fromStdString(pty.SlavePath()));
        sa.Comport().SetTimeout(500);
        sa.SetModel(int(model));
    }
    // The commands received since the last call.
    Bytes Commands()
    {
        Bytes c = sim.Commands();
        sim.ClearCommands();
        return c;
    }
};

// Builds a nine-byte command: the command byte, then both values most significant byte first.
// Be32(101, 250000, 10) gives 101, then 0 3 208 144 (250000 is 0x0003D090), then 0 0 0 10. The
// shift is signed so that the loop can end by stepping from 0 to -8.
TSimBytes Be32(std::uint8_t command, std::uint32_t a, std::uint32_t b)
{
    TSimBytes out{command};
    for (std::uint32_t v : {a, b})
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(std::uint8_t(v >> shift));
    return out;
}

} // namespace

TEST(SpecAnaHandheld, SettingsGoOutAsCommandBytesAndIndices)
{
    struct TRow {
        const char *name;
        std::function<void(TSpecAna &)> act;
        Bytes sent;
    };
    // Each inner brace is one command, so a row with several expects them all, in that order. The
    // bandwidth rows sit on either side of a step: 29999 Hz still gives index 0, 30000 Hz gives 1.
    const TRow rows[] = {
        {"RBW 29999 Hz", [](TSpecAna &a) { a.SetRbw(29999); }, {{106, 0}}},
        {"RBW 30000 Hz", [](TSpecAna &a) { a.SetRbw(30000); }, {{106, 1}}},
        {"RBW 2 MHz", [](TSpecAna &a) { a.SetRbw(2e6); }, {{106, 3}}},
        {"VBW 99 Hz", [](TSpecAna &a) { a.SetVbw(99); }, {{107, 0}}},
        {"attenuation 45 dB", [](TSpecAna &a) { a.SetAttenuator(45); }, {{111, 4}}},
        {"level -20 with no scale yet: scale 10", [](TSpecAna &a) { a.SetLevel(-20); },
         {Be32(101, 250000, 10)}},
        {"average 0 sends 1", [](TSpecAna &a) { a.SetAverage(0); }, {{118, 1}}},
        {"average 30 sends 25", [](TSpecAna &a) { a.SetAverage(30); }, {{118, 25}}},
        {"centre then span", [](TSpecAna &a) {
             // Command 100 carries centre and span together, so each setter sends both: the first
             // goes out with a span of 0, the second repeats the centre beside the new 1 MHz.
             a.SetFrequency(1.5e9);
             a.SetSpan(1e6);
         },
         {Be32(100, 1500000000, 0), Be32(100, 1500000000, 1000000)}},
        {"sweeps, peak, linear", [](TSpecAna &a) {
             a.SingleSweep();
             a.TakeSweep();
             a.PeakFind();
             a.SetLinear(true);
         },
         {{108, 0}, {48}, {109, 1}, {40, 0}}},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh bench for each row, because settings carry over between calls: the level row
        // relies on no scale having been set, and the centre row on a span of 0.
        THandheldBench bench(TSAtype::MS2711, 22);
        r.act(bench.sa);
        EXPECT_EQ(bench.Commands(), r.sent);
    }
}

TEST(SpecAnaHandheld, ANegativeAcknowledgementIsAnError)
{
    THandheldBench bench(TSAtype::S113B, 0);
    bench.sim.SetAck(254);
    EXPECT_EQ(ErrorOf([&] { bench.sa.SetRbw(1e5); }), "Invalid parameter");
    bench.sim.SetAck(253);
    // This text belongs to the acknowledgement value 253; the simulator did answer, so the port's
    // own time-out plays no part.
    EXPECT_EQ(ErrorOf([&] { bench.sa.TakeSweep(); }), "Time out error");
    bench.sim.SetAck(0);
    EXPECT_NO_THROW(bench.sa.TakeSweep());
    // The marker level is the reply's last four bytes.
    EXPECT_EQ(bench.sa.MrkLevel(), 123456);
}

TEST(SpecAnaHandheld, InitReadsTheIdentityAndTheStatusBlock)
{
    TLogScope log;
    THandheldBench bench(TSAtype::MS2711, 11);
    // Must come before Init, which is when the status block is fetched.
    bench.sim.PokeStatus(214, 9); // a video-bandwidth index outside the table
    bench.sa.Init();
    // Compared before any getter runs, so it covers what Init alone sent: two commands of one
    // byte, and nothing else.
    EXPECT_EQ(bench.Commands(), (Bytes{{69}, {20}}));
    EXPECT_EQ(bench.sa.GetPoints(), 11);
    EXPECT_EQ(bench.sa.GetStart(), 1e9);
    EXPECT_EQ(bench.sa.GetStop(), 2e9);
    EXPECT_EQ(bench.sa.GetLevel(), -10);
    EXPECT_EQ(bench.sa.GetRbw(), 100e3);
    EXPECT_EQ(bench.sa.GetVbw(), -1) << "an index outside the table leaves the value unread";
    EXPECT_EQ(bench.sa.GetAttenuator(), 10);
    EXPECT_TRUE(log.Lines().contains("Points=11"));
    EXPECT_EQ(bench.sa.ReadInfo(), "MS2711D");
}

TEST(SpecAnaHandheld, TracesAreReadWithinTheBlockTheyCameIn)
{
    {
        // Model code 22 (from the identify reply) reads its traces with 33.
        THandheldBench bench(TSAtype::MS2711, 22);
        bench.sa.Init();
        bench.Commands();
        bench.sa.Getscreen(1);
        // The trace number goes out counted from zero: trace 1 is sent as 0, and trace 2 below as
        // 1.
        EXPECT_EQ(bench.Commands(), (Bytes{{33, 0}}));
        ASSERT_EQ(bench.sa.Screen->count(), 11);
        EXPECT_EQ(bench.sa.Screen->Value(1e9), -20);
        EXPECT_NEAR(bench.sa.Screen->Value(2e9), -40, 1e-9);
        EXPECT_EQ(bench.sa.GetPoints(), 11);
    }
    {
        // S113B in VSWR mode: a reflection of 0.2 is a VSWR of 1.5.
        THandheldBench bench(TSAtype::S113B, 0);
        // Reflections are given in thousandths, so 200 is 0.2 and the VSWR is (1 + 0.2) / (1 -
        // 0.2) = 1.5.
        bench.sim.SetTrace(1e9, 1.1e9, {200, 200}, 1);
        bench.sa.Getscreen(2);
        EXPECT_EQ(bench.Commands(), (Bytes{{17, 1}}));
        ASSERT_EQ(bench.sa.Screen->count(), 2);
        EXPECT_DOUBLE_EQ(bench.sa.Screen->Value(1.1e9), 1.5);
    }
    struct TRow {
        const char *name;
        std::string reply;
        QString error;
    };
    // A trace reply opens with a two-byte length, high byte first: 0 and 100 announce 100 bytes.
    std::string counted(2, '\0');
    counted[1] = char(100); // 100 bytes follow ...
    std::string block(100, '\0');
    // The point count starts at byte 52 of the block, high byte first, so 0x7F followed by 0 reads
    // as 127 * 256 = 32512.
    block[52] = char(0x7F); // ... claiming 32 512 points
    // The explicit string lengths keep the zero bytes, at which a plain literal would end. The
    // last row's 30 bytes pass the 20-byte minimum but stop short of byte 52, so it reaches a
    // different check from the first row.
    const TRow rows[] = {
        {"a reply under 20 bytes", std::string("\0\x05", 2) + std::string(5, 'x'), "Error- no data returned"},
        {"more points than bytes", counted + block,
         "Trace read error: the analyser announced 32512 points in a block of 100 bytes"},
        {"a block too short for its header", std::string("\0\x1E", 2) + std::string(30, '\0'),
         "The analyser's trace block of 30 bytes is too short for the value at byte 52"},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.name);
        THandheldBench bench(TSAtype::MS2711, 22);
        bench.sim.SetTraceReply(r.reply);
        EXPECT_EQ(ErrorOf([&] { bench.sa.Getscreen(1); }), r.error);
    }
    {
        // A block that promises more bytes than come ends at the time-out.
        THandheldBench bench(TSAtype::MS2711, 22);
        // The length bytes 1 and 0 announce 256 bytes, but 40 follow. Any error text is accepted
        // here; what counts is that the read ends.
        bench.sim.SetTraceReply(std::string("\x01\x00", 2) + std::string(40, '\0'));
        EXPECT_FALSE(ErrorOf([&] { bench.sa.Getscreen(1); }).isEmpty());
    }
}
