#include <gtest/gtest.h>

#include "data/MdifGrammar.h"
#include "data/ReadCancelled.h"
#include "numeric/NetworkParams.h"
#include "platform/UserPrompt.h"

#include <QDir>

#include <cmath>

namespace {

TmdifContent Read(const QString &text)
{
    mdif::TFileParser p(text.split(u'\n'));
    p.Filename = "t.mdf";
    return ReadMdifText(p);
}

std::string ErrorOf(const QString &text)
{
    try {
        Read(text);
    } catch (const ETrellinError &e) {
        return e.what();
    }
    return "no error";
}

void ExpectNear(const Tcomplex &a, const Tcomplex &b, double tol = 1e-12)
{
    EXPECT_NEAR(a.r, b.r, tol);
    EXPECT_NEAR(a.i, b.i, tol);
}

const char *const kTwoBlocks = "! two blocks and a noise block\n"
                               "VAR Vds = 1.0\n"
                               "BEGIN ACDATA\n"
                               "# GHZ S MA R 50\n"
                               "% F n11x n11y n21x n21y n12x n12y n22x n22y\n"
                               "1 0.5 -90 2 45 0.1 10 0.4 180\n"
                               "2 0.4 -100 1.5 40 0.1 12 0.3 170\n"
                               "END\n"
                               "BEGIN NDATA\n"
                               "# GHZ S MA R 50\n"
                               "% F NFMIN N11X N11Y RN\n"
                               "1 1.0 0.3 45 0.2\n"
                               "END\n"
                               "\n"
                               "VAR Vds = 2.0\n"
                               "BEGIN ACDATA\n"
                               "#AC( MHZ S RI R 50 )\n"
                               "% F n11x n11y n21x n21y n12x n12y n22x n22y\n"
                               "100 0.1 0.2 3 0 0 0 0.2 0.1\n"
                               "END";

} // namespace

TEST(MdifGrammar, BlocksVariablesAndNoise)
{
    const TmdifContent c = Read(kTwoBlocks);
    EXPECT_EQ(c.VarName, " Vds ");
    EXPECT_EQ(c.Varitems, QStringList({"1.0", "2.0"}));
    ASSERT_EQ(c.Blocks.size(), 3u);
    const Tdatablock &b0 = c.Blocks[0];
    EXPECT_EQ(b0.name, "1.0");
    EXPECT_EQ(b0.UnitWord, "GHZ");
    ASSERT_EQ(b0.Frequencies.size(), 2u);
    EXPECT_DOUBLE_EQ(b0.Frequencies[1], 2e9);
    // Rows are 11, 21, 12, 22.
    ExpectNear(b0.Values[0](0, 0), MAtoRI(Cmplx(0.5, -90)));
    ExpectNear(b0.Values[0](1, 0), MAtoRI(Cmplx(2, 45)));
    ExpectNear(b0.Values[0](0, 1), MAtoRI(Cmplx(0.1, 10)));
    ExpectNear(b0.Values[0](1, 1), MAtoRI(Cmplx(0.4, 180)));
    // The noise block after it is a block of its own without a name.
    const Tdatablock &n = c.Blocks[1];
    EXPECT_TRUE(n.IsNoise);
    EXPECT_EQ(n.name, "");
    ASSERT_EQ(n.Noisedata.size(), 1u);
    EXPECT_NEAR(n.Noisedata[0].Fmin, std::pow(10.0, 0.1), 1e-12);
    EXPECT_DOUBLE_EQ(n.Noisedata[0].Rn, 10);
    ExpectNear(n.Noisedata[0].Gopt, MAtoRI(Cmplx(0.3, 45)));
    EXPECT_EQ(n.Nfreq.size(), 1u);
    // The builder's option line form reads like the plain one.
    const Tdatablock &b2 = c.Blocks[2];
    EXPECT_EQ(b2.name, "2.0");
    EXPECT_DOUBLE_EQ(b2.Frequencies[0], 100e6);
    ExpectNear(b2.Values[0](0, 0), Cmplx(0.1, 0.2));
    EXPECT_DOUBLE_EQ(c.impedance, 50);
}

TEST(MdifGrammar, EndOfTextEndsABlockAndTheLastRowCounts)
{
    const QString head = "VAR x = a\nVAR x = b\nBEGIN ACDATA\n# HZ S RI R 75\n% cols\n";
    const TmdifContent c = Read(head + "1 0 0 0 0 0 0 0 0\n2 1 0 0 0 0 0 0 0");
    ASSERT_EQ(c.Blocks.size(), 1u);
    EXPECT_EQ(c.Blocks[0].Frequencies.size(), 2u);
    // Two VAR lines: the block takes the second value, both are listed.
    EXPECT_EQ(c.Blocks[0].name, "b");
    EXPECT_EQ(c.Varitems, QStringList({"a", "b"}));
    EXPECT_DOUBLE_EQ(c.impedance, 75);
    const TmdifContent d = Read(head + "1 0 0 0 0 0 0 0 0\nEND\n! only a comment after");
    EXPECT_EQ(d.Blocks.size(), 1u);
}

TEST(MdifGrammar, ConvertsHYZToSFiftyOhm)
{
    // A series 100-ohm resistor written as normalised Y with R 25.
    const double R = 25;
    TCmatrix ySeries(2);
    ySeries(0, 0) = ySeries(1, 1) = Cmplx(1.0 / 100);
    ySeries(0, 1) = ySeries(1, 0) = Cmplx(-1.0 / 100);
    const TCmatrix sExpected = YtoS(ySeries, Cmplx(50));
    const TCmatrix yn = ySeries * Cmplx(R);
    const QString row = QString("1 %1 0 %2 0 %3 0 %4 0")
                            .arg(yn(0, 0).r, 0, 'g', 17)
                            .arg(yn(1, 0).r, 0, 'g', 17)
                            .arg(yn(0, 1).r, 0, 'g', 17)
                            .arg(yn(1, 1).r, 0, 'g', 17);
    const TmdifContent c = Read("BEGIN ACDATA\n# GHZ Y RI R 25\n%\n" + row + "\nEND");
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 2; ++k)
            ExpectNear(c.Blocks[0].Values[0](r, k), sExpected(r, k), 1e-12);
    EXPECT_DOUBLE_EQ(c.impedance, 50);

    const QString zrow = "1 4 0 0 0 0 0 0 0";
    const TmdifContent d = Read("BEGIN ACDATA\n# GHZ Z RI R 25\n%\n" + zrow);
    // z11 = 4 normalised to 25 ohms is 100 ohms at port 1: S11 = (100-50)/(100+50).
    ExpectNear(d.Blocks[0].Values[0](0, 0), Cmplx(50.0 / 150), 1e-12);
}

TEST(MdifGrammar, MalformedTextsGiveClearErrors)
{
    struct Row {
        const char *name;
        const char *text;
        const char *message;
    };
    const Row rows[] = {
        {"lower-case begin", "begin acdata\n# GHZ S MA R 50\n%\n", "Parse error reading file \"t.mdf\"at line 1\n"},
        {"lower-case parameter letter", "BEGIN ACDATA\n# ghz s ma r 50\n%\n", "Unsupported file type: s"},
        {"nothing after the format", "BEGIN ACDATA\n# GHZ S MA\n%\n",
         "Parse error reading file \"t.mdf\"at line 2\nIdentifier expected"},
        {"no option line", "BEGIN ACDATA\n% F\n1 0 0 0 0 0 0 0 0", "at line 2\n# expected"},
        {"no column line", "BEGIN ACDATA\n# GHZ S MA R 50\n1 0 0 0 0 0 0 0 0", "at line 3\n% expected"},
        {"unit suffix GHz in a data column", "BEGIN ACDATA\n# GHZ S MA R 50\n%\n1 1.5GHz 0 0 0 0 0 0 0",
         "Error: Invalid floating point units."},
        {"unit in the frequency column", "BEGIN ACDATA\n# GHZ S MA R 50\n%\n1.5GHz 0 0 0 0 0 0 0 0",
         "'1.5GHz' is not a valid floating point value"},
        {"short row", "BEGIN ACDATA\n# GHZ S MA R 50\n%\n1 0 0 0", "at line 4\nExpected float value, got "},
        {"unknown block type", "BEGIN XDATA\n# GHZ S MA R 50\n%\n", "Block type \"XDATA\""},
        {"zero reference", "BEGIN ACDATA\n# GHZ S MA R 0\n%\n", "Error in Impedance Specifier"},
        {"text after VAR", "VAR x = 1\n", "Identifier expected"},
        {"no identifier", "123\n", "at line 1\nIdentifier expected"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NE(ErrorOf(row.text).find(row.message), std::string::npos) << ErrorOf(row.text);
    }
}

TEST(MdifGrammar, NegativeFrequencyAsksIgnoreOrCancel)
{
    const QString text = "BEGIN ACDATA\n# GHZ S RI R 50\n%\n1 0 0 0 0 0 0 0 0\n-2 0 0 0 0 0 0 0 0\n3 0 0 0 0 0 0 0 0";
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    prompt.answers = {pbIgnore};
    const TmdifContent c = Read(text);
    ASSERT_EQ(prompt.asked.size(), 1);
    EXPECT_EQ(prompt.asked[0], "Illegal non-numeric data in line 5\nPress Ignore to remove line.\nPress Cancel to abort.");
    EXPECT_EQ(c.Blocks[0].Frequencies, Tdoublearray({1e9, 3e9}));
    prompt.answers = {pbCancel};
    EXPECT_THROW(Read(text), EReadCancelled);
}

TEST(MdifGrammar, SharedTestDataIsReadOrRefusedClearly)
{
    // Generalized MDIF from a circuit simulator: no option line, columns on "%" lines.
    const QDir dir(QString(TRELLIN_TESTDATA) + "/mdif");
    const QStringList files = dir.entryList({"*.mdf", "*.mdif"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &f : files) {
        SCOPED_TRACE(f.toStdString());
        mdif::TFileParser p(dir.filePath(f));
        try {
            const TmdifContent c = ReadMdifText(p);
            EXPECT_FALSE(c.Blocks.empty());
        } catch (const ETrellinError &e) {
            const std::string m = e.what();
            EXPECT_EQ(m.rfind("Parse error reading file \"" + f.toStdString() + "\"at line ", 0), 0u) << m;
        }
    }
}
