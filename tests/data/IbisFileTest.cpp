/*
 * Imports small IBIS files and compares the parsed header, package values and buffer models with
 * known numbers. Most quantities are triples of typical, minimum and maximum, which ExpectTriple
 * checks in that order. The later tests parse the same data again, through Compile, Reload or a
 * project block, to show that a second pass starts from a clean state and does not add to the
 * models of the first.
 */
#include <gtest/gtest.h>

#include "data/Dataset.h"
#include "data/IbisFile.h"
#include "tests/data/LoadPullFixtures.h"

namespace
{

void ExpectTriple(const Tibisarray &t, double typ, double min, double max)
{
    EXPECT_DOUBLE_EQ(t.ibtyp, typ);
    EXPECT_DOUBLE_EQ(t.ibmin, min);
    EXPECT_DOUBLE_EQ(t.ibmax, max);
}

} // namespace

TEST(IbisFile, NumbersTakeScaleLetters)
{
    // Case decides between M, 1e6, and m, 1e-3, but a capital K is still 1e3. The letter applies
    // after the exponent: 2E3m is 2000 times 1e-3, so 2. Further letters are units and ignored, as
    // in 5nH, and an e without digits after it changes nothing. Text without a number gives false.
    const struct {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"1.5M", true, 1.5e6}, {"1.5m", true, 1.5e-3}, {"2.0p", true, 2e-12}, {"5nH", true, 5e-9},
        {"3G", true, 3e9},     {"2K", true, 2e3},      {"4u", true, 4e-6},    {"7f", true, 7e-15},
        {"0.8V", true, 0.8},   {"-3.3", true, -3.3},   {"1e-9", true, 1e-9},  {"2E3m", true, 2},
        {"1.5e", true, 1.5},   {".5", true, 0.5},      {"abc", false, 0},     {"", false, 0},
        {"-", false, 0},       {"NA", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        double v = -1;
        EXPECT_EQ(IbisNumber(QString::fromLatin1(c.text), v), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
}

TEST(IbisFile, ReadsHeaderPackageAndModels)
{
    TIbisFile d;
    d.ImportFile(LoadPullFixture("buf.ibs"));
    EXPECT_EQ(d.Name, "buf");
    EXPECT_EQ(d.IBISver, 3.2);
    EXPECT_EQ(d.IBISfilename, "buf.ibs");
    EXPECT_EQ(d.FileRev, "1.0");
    EXPECT_EQ(d.FileDate, "March 2024");
    EXPECT_EQ(d.Man, "Acme");
    ExpectTriple(d.R_pkg, 0.2, 0.1, 0.3);
    ExpectTriple(d.L_pkg, 5e-9, 4e-9, 6e-9);
    ExpectTriple(d.C_pkg, 1e-12, 0, 0);
    // This has to stop the test on failure, since the lines below index into Models.
    ASSERT_EQ(d.Models.size(), 2u);

    const Tibismodel &m = d.Models[0];
    EXPECT_EQ(m.Name, "buf1");
    EXPECT_EQ(m.ModelType, "I/O");
    EXPECT_EQ(m.Polarity, "Non-Inverting");
    EXPECT_EQ(m.Enable, "Active-High");
    EXPECT_EQ(m.Vinl, 0.8);
    EXPECT_EQ(m.Vinh, 2.0);
    ExpectTriple(m.C_comp, 2e-12, 1.8e-12, 0);
    // Minimum and maximum are columns, not sorted values: here the minimum column holds 100, above
    // the typical 25.
    ExpectTriple(m.T_range, 25, 100, 0);
    ExpectTriple(m.V_Range, 3.3, 3.0, 3.6);

    ASSERT_EQ(m.Pulldown.size(), 3u);
    EXPECT_EQ(m.Pulldown[0].Voltage, -3.3);
    ExpectTriple(m.Pulldown[0].Current, -0.1, -0.08, -0.12);
    ASSERT_EQ(m.Pullup.size(), 2u);
    ExpectTriple(m.Pullup[1].Current, -0.05, 0, 0);
    EXPECT_EQ(m.GNDclamp.size(), 2u); // written "[GND Clamp]"
    EXPECT_TRUE(m.PowClamp.empty());

    EXPECT_DOUBLE_EQ(m.Ramp_R[0].dv, 1.57);
    EXPECT_DOUBLE_EQ(m.Ramp_R[2].dt, 0.225e-9);
    EXPECT_DOUBLE_EQ(m.Ramp_f[0].dt, 0.285e-9);
    EXPECT_EQ(m.Ramp_f[1].dv, 0);
    EXPECT_EQ(m.RampLoad, 50);

    ASSERT_EQ(m.RisingWaveforms.size(), 1u);
    const TVTwaveform &w = m.RisingWaveforms[0];
    EXPECT_EQ(w.R_fixture, 50);
    ASSERT_EQ(w.data.size(), 3u); // the C_fixture line is no row
    EXPECT_DOUBLE_EQ(w.data[1].Time, 1e-9);
    ExpectTriple(w.data[2].Voltage, 3.3, 0, 0);
    ASSERT_EQ(m.FallingWaveforms.size(), 1u);
    ExpectTriple(m.FallingWaveforms[0].Vfixture, 3.3, 3.0, 3.6);

    EXPECT_TRUE(m.Hasthreshold);
    ExpectTriple(m.Vth, 1.5, 1.4, 1.6);
    EXPECT_EQ(m.Reference_supply, TibisReference::Pullup);

    EXPECT_EQ(d.Models[1].Name, "in1");
    EXPECT_FALSE(d.Models[1].Hasthreshold);
}

TEST(IbisFile, CommentCharSwitchesFromTheNextLine)
{
    TIbisFile d;
    d.ImportFile(LoadPullFixture("hash.ibs"));
    ASSERT_EQ(d.Models.size(), 1u);
    EXPECT_EQ(d.Models[0].Name, "seen");
    EXPECT_EQ(d.Models[0].ModelType, "Output");
    // After the import the reader still holds "#", the state that a second parse must not inherit.
    EXPECT_EQ(d.Comment, u'#');
    // A second parse starts again from "|" and reads the same.
    d.Compile();
    ASSERT_EQ(d.Models.size(), 1u);
    EXPECT_EQ(d.Models[0].Name, "seen");
}

TEST(IbisFile, ReloadAndProjectListEachModelOnce)
{
    TIbisFile d;
    d.ImportFile(LoadPullFixture("buf.ibs"));
    d.Reload();
    // Reloading rebuilds the list; appending to it would give four models.
    EXPECT_EQ(d.Models.size(), 2u);

    QStringList block;
    d.AddText(block, "");
    EXPECT_EQ(block[0], "Datafile=\"buf\",IBS");
    auto back = ThroughProject(d);
    // The cast shows that the block's kind word, IBS, led back to the same type. The pointer
    // refers into the object owned by back, which must outlive it.
    auto *b = dynamic_cast<TIbisFile *>(back.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Models.size(), 2u);
    EXPECT_EQ(b->Models[0].Pulldown.size(), 3u);
}
