/*
 * Imports swept load-pull files in two layouts, a sweep plan and focus blocks, and checks the
 * tables they are turned into. Each frequency holds its points in one flat order in which the
 * power step runs fastest within each load, and slices pick points from it by a start and a
 * stride. Measured columns and load values share that point index. A last test sends both layouts
 * through a project block and back.
 */
#include <gtest/gtest.h>

#include "data/Dataset.h"
#include "data/SplFile.h"
#include "numeric/Complex.h"
#include "numeric/Errors.h"
#include "tests/data/LoadPullFixtures.h"

#include <QLocale>

#include <clocale>

namespace
{

// Reads under a user locale whose decimal separator is a comma.
class CommaLocale
{
public:
    // Called with a null pointer, setlocale only returns the current setting. It is copied into a
    // string because a later setlocale call may overwrite the returned buffer.
    CommaLocale() : FSaved(std::setlocale(LC_ALL, nullptr))
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Where this locale is not installed, the call changes nothing, and the comma then comes
        // from Qt's default locale alone.
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    ~CommaLocale()
    {
        std::setlocale(LC_ALL, FSaved.c_str());
        QLocale::setDefault(QLocale::c());
    }

private:
    std::string FSaved;
};

} // namespace

TEST(SplFile, SweepPlanReadsEveryFrequency)
{
    CommaLocale comma;
    Tsplfile d;
    d.ImportFile(LoadPullFixture("amp.spl"));
    EXPECT_FALSE(d.Islpc);
    EXPECT_EQ(d.Name, "amp");
    EXPECT_EQ(d.Z0, 50);
    EXPECT_EQ(d.FreqCount, 2);
    EXPECT_EQ(d.Varcount, 2);
    EXPECT_EQ(d.HarmCount, 1);
    EXPECT_EQ(d.VarNames, (QStringList{"GAMMA", "PIN"}));
    EXPECT_EQ(d.FreqNames, (QStringList{"1.8 GHz", "2.0 GHz"}));
    ASSERT_EQ(d.Frequencies.size(), 2u);

    const TsplItem &f = d.Frequencies[0];
    // Kept in the gigahertz of the file, not converted to hertz.
    EXPECT_EQ(f.Frequency, 1.8);
    // Three loads with two power steps each, which makes the 6 points below. Point 2 is therefore
    // the second load at its first power step.
    EXPECT_EQ(f.Vpoints, (std::vector<int>{3, 2}));
    EXPECT_EQ(f.Ptot, 6);
    EXPECT_EQ(f.SrcCount, 1);
    EXPECT_EQ(f.LoadCount, 1);
    EXPECT_EQ(f.MeasNames, (QStringList{"Pout", "Gt", "Idd", "Vdd", "Eff", "Compression"}));
    EXPECT_EQ(f.Units, (QStringList{"dBm", "", "mA", "V", "%", "dB"}));
    EXPECT_EQ(f.ColCount, 6);
    // The fixed source column is dropped; the load column stays.
    EXPECT_EQ(f.GammaCount, 1);
    EXPECT_EQ(f.GammaNames, QStringList{"Gl1"});
    const Tcomplex z = GammaToZ(Cmplx(0.3, 0.2));
    EXPECT_NEAR(f.Gammas(2, 0).r, z.r, 1e-12);
    EXPECT_NEAR(f.Gammas(2, 0).i, z.i, 1e-12);
    // Gain compression against the first power step of each load.
    EXPECT_EQ(f.Aff[1], (parray{15, 14, 14, 0, 13, 12}));
    // The second load has gain 14 at its first step and a flagged point after it. The flagged
    // point stays at 0 instead of showing 0 - 14 = -14.
    EXPECT_EQ(f.Aff[5], (parray{0, -1, 0, 0, 0, -1}));
    // The point flagged 0 keeps zeros everywhere.
    for (const parray &col : f.Aff)
        EXPECT_EQ(col[3], 0);
    EXPECT_EQ(f.Gammas(3, 0), Cmplx(0));

    // At the second frequency the source moves too, so both columns stay.
    EXPECT_EQ(d.Frequencies[1].GammaCount, 2);
    EXPECT_EQ(d.Frequencies[1].GammaNames, (QStringList{"Gs1", "Gl1"}));
}

TEST(SplFile, SlicesFollowTheSweepOrder)
{
    Tsplfile d;
    d.ImportFile(LoadPullFixture("amp.spl"));
    const TsplItem &f = d.Frequencies[0];
    // Neighbouring loads lie two points apart, one for each power step. With stride 2 and start 1,
    // a slice takes points 1, 3 and 5; the middle one is the flagged point, hence its 0.
    EXPECT_EQ(f.Getmult(0), 2);
    EXPECT_EQ(f.Getmult(1), 2);
    EXPECT_EQ(f.Getmult(2), 1);
    // Power step 1 at each of the three loads: points 1, 3, 5.
    EXPECT_EQ(f.Getaff(0, f.Getmult(0), 1), (parray{22, 0, 20}));
    const parray x = f.Getafx(0, f.Getmult(0), 0);
    ASSERT_EQ(x.size(), 3u);
    EXPECT_NEAR(x[0], 1, 1e-12);
    EXPECT_NEAR(x[1], f.Gammas(2, 0).r, 1e-12);
    EXPECT_NEAR(f.Getafy(0, 2, 0)[2], f.Gammas(4, 0).i, 1e-12);
    // The start must be below the stride: 2 would already be the next load's first step.
    EXPECT_THROW(f.Getaff(0, 2, 2), ERangeError);
    // Only one load column is left at this frequency, so column 1 is out of range.
    EXPECT_THROW(f.Getafx(1, 2, 0), ERangeError);
}

TEST(SplFile, FocusBlocksArePaddedToTheLongest)
{
    Tsplfile d;
    d.ImportFile(LoadPullFixture("amp.lpc"));
    EXPECT_TRUE(d.Islpc);
    EXPECT_EQ(d.Z0, 50);
    EXPECT_EQ(d.FreqCount, 1);
    EXPECT_EQ(d.VarNames, (QStringList{"Gamma", "Pin"}));
    EXPECT_EQ(d.FreqNames, QStringList{"1.8GHz"});
    ASSERT_EQ(d.Frequencies.size(), 1u);
    const TsplItem &f = d.Frequencies[0];
    // Three loads times the longest block of five steps gives 15 points. The second step of each
    // load is then at points 1, 6 and 11.
    EXPECT_EQ(f.Vpoints, (std::vector<int>{3, 5}));
    EXPECT_EQ(f.Ptot, 15);
    EXPECT_EQ(f.MeasNames, (QStringList{"Pin", "Pout", "Gain", "Compression"}));
    EXPECT_EQ(f.Units, (QStringList{"dBm", "dBm", "dB", "dB"}));
    EXPECT_EQ(f.GammaNames, QStringList{"Gamma1"});
    EXPECT_EQ(f.Gammas(5, 0), Cmplx(0.5, 0.2));
    // Point 14 is one of the padded rows, so the padding fills the load column as well as the
    // measured ones.
    EXPECT_EQ(f.Gammas(14, 0), Cmplx(2, -0.4));
    // The short last block repeats its third row.
    EXPECT_EQ(f.Aff[1], (parray{2, 4, 6, 7.5, 9, 1.5, 3.5, 5.5, 7, 8, 1, 3, 4.5, 4.5, 4.5}));
    EXPECT_EQ(f.Aff[3], (parray{0, 0, 0, -0.5, -1, 0, 0, 0, -0.5, -1.5, 0, 0, -0.5, -0.5, -0.5}));
    // The second power step at each load.
    EXPECT_EQ(f.Getaff(1, f.Getmult(0), 1), (parray{4, 3.5, 3}));
}

TEST(SplFile, ProjectBlockRereadsTheLayoutOfItsFile)
{
    for (const char *file : {"amp.spl", "amp.lpc"}) {
        SCOPED_TRACE(file);
        Tsplfile d;
        d.ImportFile(LoadPullFixture(file));
        QStringList block;
        d.AddText(block, "");
        // Both layouts get the same head, so it cannot tell the reader which one follows; Islpc
        // must still come back right.
        EXPECT_EQ(block[0], "Datafile=\"amp\",SPL");
        auto back = ThroughProject(d);
        auto *s = dynamic_cast<Tsplfile *>(back.get());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Islpc, d.Islpc);
        ASSERT_EQ(s->Frequencies.size(), d.Frequencies.size());
        EXPECT_EQ(s->Frequencies[0].Aff, d.Frequencies[0].Aff);
    }
}
