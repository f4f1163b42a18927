/*
 * Checks the MDIF data set from import to interpolated S-parameters and noise correlation. The
 * data set keeps the source text and derives its blocks from it: an import does both at once,
 * while SetText only replaces the text and the blocks follow when it is compiled or a value is
 * asked for. Project blocks carry the text, so reading one back must lead to the same blocks.
 */
#include <gtest/gtest.h>

#include "data/Dataset.h"
#include "data/FileParser.h"
#include "data/MdifFile.h"
#include "numeric/Errors.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Gives block 0 with S-parameters, block 1 with noise and block 2 with a single frequency. S11 of
// block 0 has magnitude 0.5 at both points but turns from 0 to 90 degrees, which tells
// interpolation by magnitude and phase from interpolation by real and imaginary part.
const char *const kAmp = "! amplifier at two bias points\n"
                         "VAR Vds = 1.0\n"
                         "BEGIN ACDATA\n"
                         "# GHZ S RI R 50\n"
                         "% F n11x n11y n21x n21y n12x n12y n22x n22y\n"
                         "1 0.5 0 2 0 0.1 0 0.3 0\n"
                         "2 0 0.5 0 2 0 0.1 0 0.3\n"
                         "END\n"
                         "BEGIN NDATA\n"
                         "# GHZ S MA R 50\n"
                         "% F NFMIN N11X N11Y RN\n"
                         "1 1.0 0.3 45 0.2\n"
                         "2 2.0 0.4 60 0.3\n"
                         "END\n"
                         "VAR Vds = 2.0\n"
                         "BEGIN ACDATA\n"
                         "# GHZ S RI R 50\n"
                         "% F n11x n11y n21x n21y n12x n12y n22x n22y\n"
                         "1.5 0.1 0 3 0 0 0 0.2 0\n"
                         "END\n";

QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString fn = dir.filePath(name);
    QFile f(fn);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return fn;
}

} // namespace

TEST(MdifFile, ImportKeepsTextAndFindsBlocks)
{
    QTemporaryDir dir;
    // With two dots in the file name, the data set's name ends at the first one.
    const QString fn = WriteFile(dir, "amp.bias.mdf", kAmp);
    TmdifFile d;
    d.ImportFile(fn);
    EXPECT_EQ(d.Name, "amp");
    EXPECT_EQ(d.filename, fn);
    EXPECT_EQ(d.Ports, 2);
    EXPECT_FALSE(d.changed);
    EXPECT_EQ(d.BlockCount(), 3);
    // The index counts noise blocks too, so the second bias point is 2 and not 1.
    EXPECT_EQ(d.FindBlock("2.0"), 2);
    EXPECT_EQ(d.FindBlock("nope"), -1);
    EXPECT_EQ(d.VarName.trimmed(), "Vds");
    EXPECT_EQ(d.text.Count(), QString(kAmp).count(u'\n'));

    // The project block carries the text; reading it back gives the same blocks.
    QStringList block;
    d.AddText(block, "");
    EXPECT_EQ(block[0], "Datafile=\"amp\",MDF,2");
    TFileParser r(block);
    // ReadDatasetBlock expects the keyword to have been taken from the parser already.
    ASSERT_EQ(r.GetLine(), "DATAFILE");
    auto back = ReadDatasetBlock(r);
    ASSERT_NE(dynamic_cast<TmdifFile *>(back.get()), nullptr);
    auto *m = static_cast<TmdifFile *>(back.get());
    EXPECT_EQ(m->BlockCount(), 3);
    EXPECT_EQ(m->Blocks[2].Frequencies, d.Blocks[2].Frequencies);
}

TEST(MdifFile, FailedImportLeavesTheDataSetAsItWas)
{
    QTemporaryDir dir;
    TmdifFile d;
    d.ImportFile(WriteFile(dir, "good.mdf", kAmp));
    // The last row breaks off at "x", after the block has been opened, so the failure comes in the
    // middle of reading.
    const QString bad = WriteFile(dir, "bad.mdf", "BEGIN ACDATA\n# GHZ S RI R 50\n%\n1 0 0 x\n");
    EXPECT_THROW(d.ImportFile(bad), ETrellinError);
    EXPECT_THROW(d.ImportFile(dir.filePath("missing.mdf")), ETrellinError);
    EXPECT_EQ(d.Name, "good");
    EXPECT_EQ(d.BlockCount(), 3);

    // SetText accepts the faulty text without an error. The unknown parameter Q is only met when
    // GetValue compiles it, and the three old blocks must outlive that failure.
    d.SetText({"BEGIN ACDATA", "# GHZ Q RI R 50"});
    EXPECT_THROW(d.GetValue(0, 1e9), ETrellinError);
    EXPECT_EQ(d.BlockCount(), 3);
}

TEST(MdifFile, InterpolatesInMagnitudeAndPhase)
{
    TmdifFile d;
    // No Compile call is needed here, as the GetValue below compiles the new text first.
    d.SetText(QString(kAmp).split(u'\n'));
    // At a stored frequency: the stored value; between: magnitude and phase linear.
    const TCmatrix s1 = d.GetValue(0, 1e9);
    EXPECT_DOUBLE_EQ(s1(1, 0).r, 2);
    // Halfway between 0.5 at 0 degrees and 0.5 at 90 degrees lies 0.5 at 45 degrees. Averaging
    // real and imaginary parts would give 0.25 + 0.25i, with a magnitude of only about 0.354.
    const Tcomplex mid = d.Interpolate(0, 0, 0, 1.5e9);
    EXPECT_NEAR(CMag(mid), 0.5, 1e-12);
    EXPECT_NEAR(CAngle(mid), 45, 1e-9);
    // Beyond the last point: extrapolated from the last two.
    EXPECT_NEAR(CAngle(d.Interpolate(0, 0, 0, 2.5e9)), 135, 1e-9);
    // One frequency: that value everywhere; no frequencies or no block: zero.
    EXPECT_DOUBLE_EQ(d.Interpolate(2, 1, 0, 9e9).r, 3);
    // Block 1 holds noise and so has no S-parameter frequencies; index 7 lies past the last block.
    EXPECT_EQ(d.Interpolate(1, 0, 0, 1e9), Cmplx(0));
    EXPECT_EQ(d.Interpolate(7, 0, 0, 1e9), Cmplx(0));

    // -170 to +170 degrees passes through 180, and so does +170 to -170.
    TmdifFile w;
    w.SetText({"BEGIN ACDATA", "# HZ S MA R 50", "%", "1 1 -170 0 0 0 0 0 0", "2 1 170 0 0 0 0 0 0",
               "3 1 -170 0 0 0 0 0 0"});
    w.Compile();
    // The short way from -170 to 170 degrees is 20 degrees, with 180 in the middle; a plain mean
    // would give 0. The absolute value is taken because -180 and 180 are the same angle.
    EXPECT_NEAR(std::abs(CAngle(w.Interpolate(0, 0, 0, 1.5))), 180, 1e-9);
    EXPECT_NEAR(std::abs(CAngle(w.Interpolate(0, 0, 0, 2.5))), 180, 1e-9);
}

TEST(MdifFile, NoiseCorrelationFromTheFollowingNoiseBlock)
{
    TmdifFile d;
    d.SetText(QString(kAmp).split(u'\n'));
    d.Compile();
    const TCmatrix s = d.getInterpolMatrixS(0, 1e9);
    // The inputs are the 1 GHz noise row converted by hand: 1.0 dB is a factor of 10^0.1, and RN
    // 0.2 times 50 ohms is 10 ohms.
    const TCmatrix expected = TmdifFile::correlationMatrix(std::pow(10.0, 0.1), MAtoRI(Cmplx(0.3, 45)), 10, s);
    const TCmatrix c = d.calcMatrixCs(0, 1e9);
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(c(r, k).r, expected(r, k).r, 1e-12);
            EXPECT_NEAR(c(r, k).i, expected(r, k).i, 1e-12);
        }
    // The off-diagonal elements must be conjugates of each other, so their imaginary parts differ
    // in sign.
    EXPECT_NEAR(c(0, 1).i, -c(1, 0).i, 1e-15);
    // A block with no noise of its own and none following is noiseless.
    const TCmatrix none = d.calcMatrixCs(2, 1.5e9);
    // The noise block stands before block 2, and noise is looked for only further on.
    EXPECT_EQ(none(0, 0), Cmplx(0));
    EXPECT_EQ(none(1, 1), Cmplx(0));
}
