/*
 * Tests the load-pull data set from text to solved map, and at the end the choice of data set type
 * by file name. Both table layouts, ftype 0 and 1, end up in the same members: impedances
 * normalised to Z0 in Gammas, with one column per harmonic, and the measured columns in aff. Solve
 * then fits a surface over the first impedance plane for one chosen column and samples it on a
 * square grid in Oarray. The map belongs to that column and data, so another column or a new
 * Compile replaces or drops it.
 */
#include <gtest/gtest.h>

#include "data/Dataset.h"
#include "data/FileKinds.h"
#include "data/LoadPullFile.h"
#include "numeric/Complex.h"
#include "numeric/Errors.h"
#include "tests/data/LoadPullFixtures.h"

namespace
{

void ExpectZ(const Tcomplex &z, double r, double x)
{
    EXPECT_NEAR(z.r, r, 1e-12);
    EXPECT_NEAR(z.i, x, 1e-12);
}

} // namespace

TEST(LoadPullFile, ImpedanceTableNormalisesToTheLoadReference)
{
    Tloadpullfile d;
    d.ImportFile(LoadPullFixture("amp.lpd"));
    EXPECT_EQ(d.Name, "amp");
    EXPECT_EQ(d.ftype, 0);
    EXPECT_EQ(d.Z0, 50);
    EXPECT_EQ(d.rowcount, 4);
    EXPECT_EQ(d.colcount, 3);
    EXPECT_EQ(d.measurements, (QStringList{"Pout", "Gain", "Eff"}));
    EXPECT_EQ(d.Units, (QStringList{"dBm", "dB", ""}));
    EXPECT_EQ(d.GammaCount, 1);
    EXPECT_EQ(d.GammaNames, QStringList{"Gamma1"});
    ExpectZ(d.Gammas(0, 0), 1, 0);
    // Gammas holds normalised impedances in spite of its name: 25 and 10 ohms over a Z0 of 50 give
    // 0.5 and 0.2.
    ExpectZ(d.Gammas(1, 0), 0.5, 0.2); // the row written "# 2 25 10"
    ExpectZ(d.Gammas(2, 0), 2, -0.4);
    // afx and afy are the real and imaginary parts of the first impedance column, row by row. aff
    // is indexed by measurement first, so aff[1] is Gain for the four points.
    EXPECT_EQ(d.afx, (parray{1, 0.5, 2, 0.8}));
    EXPECT_EQ(d.afy, (parray{0, 0.2, -0.4, 0.4}));
    EXPECT_EQ(d.aff[1], (parray{12, 11.5, 12.5, 11.8}));
}

TEST(LoadPullFile, LoadReferenceComment)
{
    // The comment must both speak of impedances and name a load. The one point, 100 + j50, becomes
    // 2 + j1 for 50 and 4 + j2 for 25, and stays as it is when Z0 is 1.
    const struct {
        const char *comment;
        double Z0;
    } cases[] = {
        {"! IMPEDANCES NORMALIZED TO LOAD: 50", 50},
        {"! impedances normalized to load:25", 25}, // no blank after the colon
        {"! measured impedances", 1},               // no reference named: ohms as they stand
        {"! LOAD: 50 without the word", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.comment);
        Tloadpullfile d;
        d.SetText({QString::fromLatin1(c.comment), "Point R jX Pout[dBm]", "1 100 50 30"});
        d.Translate(false);
        EXPECT_EQ(d.Z0, c.Z0);
        ExpectZ(d.Gammas(0, 0), 100 / c.Z0, 50 / c.Z0);
    }
}

TEST(LoadPullFile, PositionsTableWithHarmonics)
{
    Tloadpullfile d;
    d.ImportFile(LoadPullFixture("amp.lp"));
    EXPECT_EQ(d.ftype, 1);
    EXPECT_EQ(d.Z0, 50);
    EXPECT_EQ(d.rowcount, 4);
    EXPECT_EQ(d.GammaCount, 2);
    EXPECT_EQ(d.GammaNames, (QStringList{"Gamma1", "Gamma2"}));
    EXPECT_EQ(d.measurements, (QStringList{"Pout", "Id-mA", "Eff"}));
    EXPECT_EQ(d.Units, (QStringList{"dBm", "avg", ""}));
    ExpectZ(d.Gammas(0, 0), 1, 0);
    // The expected impedance is derived from a reflection coefficient: (1 + G) / (1 - G) with G =
    // 0.5 - j0.5 is 1 - j2.
    const Tcomplex z = GammaToZ(Cmplx(0.5, -0.5));
    ExpectZ(d.Gammas(2, 1), z.r, z.i);
    EXPECT_EQ(d.Getafx(1).size(), 4u);
    EXPECT_EQ(d.aff[1], (parray{120, 125, 110, 118}));
    // An index past the last harmonic gives an empty array and raises nothing.
    EXPECT_TRUE(d.Getafx(2).empty());
}

TEST(LoadPullFile, ProjectBlockKeepsTheLayout)
{
    for (const char *file : {"amp.lpd", "amp.lp"}) {
        SCOPED_TRACE(file);
        Tloadpullfile d;
        d.ImportFile(LoadPullFixture(file));
        QStringList block;
        d.AddText(block, "");
        // The last field is the table layout. Reading the block back has to restore it, as the two
        // layouts store their points differently.
        EXPECT_EQ(block[0], "Datafile=\"amp\",LPF," + QString::number(d.ftype));
        auto back = ThroughProject(d);
        auto *l = dynamic_cast<Tloadpullfile *>(back.get());
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->ftype, d.ftype);
        EXPECT_EQ(l->measurements, d.measurements);
        EXPECT_EQ(l->aff, d.aff);
        // Compiling again rebuilds the columns instead of adding to them.
        l->Compile();
        EXPECT_EQ(l->measurements, d.measurements);
    }
}

TEST(LoadPullFile, SolveMapsTheChosenColumn)
{
    // Values on a plane over the impedances: the spline reproduces it.
    QStringList t{"Point R jX A B"};
    const double pts[][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.5, 0.3}, {0.2, 0.8}};
    // The header is already in t, so t.size() numbers the points from 1. Column A is 1 + 2x + 4y
    // and column B is -x, with the four corners of the unit square among the points.
    for (const auto &p : pts)
        t << QString("%1 %2 %3 %4 %5")
                 .arg(t.size())
                 .arg(p[0])
                 .arg(p[1])
                 .arg(1 + 2 * p[0] + 4 * p[1])
                 .arg(-p[0]);
    Tloadpullfile d;
    d.SetText(t);
    d.Translate(false);
    d.Solve(0);
    ASSERT_EQ(d.Oarray.GetRows(), 200);
    // The grid runs from 0 to 1 in 199 steps each way, the first index along the real part. The
    // far corner is therefore 1 + 2 + 4 = 7.
    EXPECT_NEAR(d.Oarray(0, 0), 1, 1e-9);
    EXPECT_NEAR(d.Oarray(199, 199), 7, 1e-9);
    EXPECT_NEAR(d.Oarray(100, 50), 1 + 2 * (100 / 199.0) + 4 * (50 / 199.0), 1e-9);
    // Another column is solved afresh, not answered from the first map.
    d.Solve(1);
    EXPECT_EQ(d.SolvedMeasure(), 1);
    EXPECT_NEAR(d.Oarray(199, 0), -1, 1e-9);
    // The table has two measured columns, 0 and 1, so 2 is out of range.
    EXPECT_THROW(d.Solve(2), ERangeError);
    // New data drop the map.
    d.Compile();
    EXPECT_FALSE(d.Oarray.HasData());
}

TEST(LoadPullFile, SolveWithoutASurfaceLeavesNoMap)
{
    // Every impedance has the same real part: nothing to fit, nothing raised.
    Tloadpullfile d;
    d.SetText({"Point R jX A", "1 50 0 1", "2 50 10 2", "3 50 20 3", "4 50 -5 4"});
    d.Translate(false);
    d.Solve(0);
    // Points on one line span no area to lay a surface over. Solve reports this only through the
    // empty map, so callers must ask HasData before they read it.
    EXPECT_FALSE(d.Oarray.HasData());
}

TEST(LoadPullFile, KindsChosenByName)
{
    // Suffixes match in any case. A name without one is taken as SNP, while an unknown suffix such
    // as .txt gives a null pointer.
    const struct {
        const char *name;
        const char *kind; // empty: no data set
    } cases[] = {
        {"a.s2p", "SNP"}, {"noext", "SNP"}, {"a.spl", "SPL"}, {"a.LPC", "SPL"},
        {"a.lpd", "LPF"}, {"a.lp", "LPF"},  {"a.LP3", "LPF"}, {"a.sp", "LPF"},
        {"a.mdf", "MDF"}, {"a.IBS", "IBS"}, {"a.txt", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = CreateDatasetForFile(QString::fromLatin1(c.name));
        EXPECT_EQ(d ? d->KindWord() : QString(), QString::fromLatin1(c.kind));
        if (d) {
            // The kind word has to create the same type again, since the Datafile line of a
            // project block carries that word.
            EXPECT_EQ(CreateDataset(d->KindWord())->KindWord(), d->KindWord());
        }
    }
    EXPECT_TRUE(IsIbisFile("x.ibs"));
    EXPECT_FALSE(IsIbisFile("x.ibis"));
}
