// The recording simulator itself: its rules, its record and its device under
// test, which later analyser tests rely on.
#include "SimInstrument.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>

#include <QProcess>

TEST(Simulator, AnswersByRuleAndRecordsEverything)
{
    TSimInstrument sim;
    sim.AddRule({"CALC:DATA*", SimBlock("xyz")});
    sim.AddRule({"RAW?", SimRaw("\x01\x02")});
    EXPECT_EQ(sim.Feed("*idn?\r\n*RST\nCALC:DATA? SDATA\nRAW?\nFREQ?\npart"), "Vorn,SIM4882,0,1.0\n#13xyz\n\x01\x02");
    EXPECT_EQ(sim.Lines(), (std::vector<std::string>{"*idn?", "*RST", "CALC:DATA? SDATA", "RAW?", "FREQ?"}));
    EXPECT_EQ(sim.Unanswered(), std::vector<std::string>{"FREQ?"});
    EXPECT_EQ(sim.Feed("ial?\n"), "");
    EXPECT_EQ(sim.Unanswered().back(), "partial?");
    EXPECT_EQ(sim.Received(), "*idn?\r\n*RST\nCALC:DATA? SDATA\nRAW?\nFREQ?\npartial?\n");
    EXPECT_EQ(SimBlockBytes(std::string(1200, 'a')).substr(0, 6), "#41200");
}

TEST(Simulator, TheDeviceUnderTestIsAPassiveReciprocalTwoPort)
{
    TSimDut dut;
    // At DC only the series resistance of 5 ohm is left: S21 = 100 / 105.
    EXPECT_NEAR(dut.S(0).GetItem(1, 0).r, 100.0 / 105.0, 1e-12);
    for (double f : TSimDut::LinearSweep(1e6, 6e9, 7)) {
        SCOPED_TRACE(f);
        const TCmatrix s = dut.S(f);
        const Tcomplex s12 = s.GetItem(0, 1), s21 = s.GetItem(1, 0);
        EXPECT_NEAR(s12.r, s21.r, 1e-12);
        EXPECT_NEAR(s12.i, s21.i, 1e-12);
        for (int col = 0; col < 2; ++col) {
            double power = 0;
            for (int row = 0; row < 2; ++row)
                power += std::norm(std::complex<double>(s.GetItem(row, col).r, s.GetItem(row, col).i));
            EXPECT_LE(power, 1.0 + 1e-12);
        }
    }
    // The section is a low-pass: transmission falls with frequency.
    const auto mag21 = [&](double f) { return std::hypot(dut.S(f).GetItem(1, 0).r, dut.S(f).GetItem(1, 0).i); };
    EXPECT_GT(mag21(1e8), mag21(5e9));
    const std::string text = dut.TraceText(2, 1, {0.0, 1e9});
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 3);
    EXPECT_EQ(text.substr(0, 15), "9.523809524e-01");
}

// The simulator programs answer --help with their usage and end; an option
// they do not know, or one without its value, ends them with 2 and the
// usage. Before, "--help" alone was passed over and the simulator served
// for ten minutes.
TEST(Simulator, TheProgramsAnswerHelpAndRefuseWhatTheyDoNotKnow)
{
    for (const char *program : {SIM_VNA, SIM_SA, SIM_TRACE, SIM_METER}) {
        const QString path = QString::fromUtf8(program);
        const QString usage = "Usage: " + path.section(u'/', -1) + " [--dialect ";
        SCOPED_TRACE(program);
        for (const QStringList &args :
             {QStringList{"--help"}, QStringList{"-h"}, QStringList{"--port", "0", "--help"}}) {
            QProcess p;
            p.start(path, args);
            ASSERT_TRUE(p.waitForFinished(60000)) << "still serving";
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 0);
            EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).startsWith(usage));
        }
        const struct {
            QStringList args;
            QString first;
        } refused[] = {{{"--colour", "red"}, "unknown option --colour"}, {{"--port"}, "no value for --port"}};
        for (const auto &r : refused) {
            QProcess p;
            p.start(path, r.args);
            ASSERT_TRUE(p.waitForFinished(60000)) << "still serving";
            EXPECT_EQ(p.exitCode(), 2);
            const QStringList err = QString::fromUtf8(p.readAllStandardError()).split(u'\n');
            EXPECT_EQ(err.value(0), r.first);
            EXPECT_TRUE(err.value(2).startsWith(usage));
            EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
        }
    }
}
