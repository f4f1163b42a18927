/*
 * Feeds MDIF texts to the parser and checks the content it returns or the error it raises. Texts
 * in the code cover files with an option line, whose unit, parameter, number format and reference
 * decide how rows are converted; fixture files cover the form with typed columns and no option
 * line. Frequencies come out in hertz, and Y and Z data as S-parameters for 50 ohms. A negative
 * frequency is put to the user, so that test needs a scripted prompt in scope before it reads.
 */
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

// A text that parses gives "no error", which matches none of the expected messages and so fails
// the comparison. Exceptions of types other than ETrellinError pass through and fail the test by
// themselves.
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

// The third block uses another unit, number format and option line form than the first, so
// settings carried over from block to block would show. There is no line break after the last END.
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
    // The blanks around the variable's name are kept, while the values are trimmed; users of
    // VarName have to trim it themselves.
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
    // NFMIN is given in dB and stored as a factor: 1.0 dB becomes 10^0.1, about 1.259. RN is
    // relative to the reference, so 0.2 becomes 0.2 * 50 = 10 ohms.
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
    // Without column names after "%", a row is taken in the usual two-port order. The text leaves
    // its block open, so that the cases below can end it with the text or with END.
    const QString head = "VAR x = a\nVAR x = b\nBEGIN ACDATA\n# HZ S RI R 75\n%\n";
    const TmdifContent c = Read(head + "1 0 0 0 0 0 0 0 0\n2 1 0 0 0 0 0 0 0");
    ASSERT_EQ(c.Blocks.size(), 1u);
    EXPECT_EQ(c.Blocks[0].Frequencies.size(), 2u);
    // Two VAR lines: the block takes the second value, both are listed.
    EXPECT_EQ(c.Blocks[0].name, "b");
    EXPECT_EQ(c.Varitems, QStringList({"a", "b"}));
    EXPECT_DOUBLE_EQ(c.impedance, 75);
    // What follows END holds only a comment and must not start another, empty block.
    const TmdifContent d = Read(head + "1 0 0 0 0 0 0 0 0\nEND\n! only a comment after");
    EXPECT_EQ(d.Blocks.size(), 1u);
}

TEST(MdifGrammar, ConvertsHYZToSFiftyOhm)
{
    // A series 100-ohm resistor written as normalised Y with R 25.
    const double R = 25;
    // A series resistor of 100 ohms has Y11 = Y22 = 0.01 and Y12 = Y21 = -0.01 siemens. Multiplied
    // by R 25, the row holds 0.25 and -0.25, so a reader that forgets to undo the normalisation
    // gets a different S matrix.
    TCmatrix ySeries(2);
    ySeries(0, 0) = ySeries(1, 1) = Cmplx(1.0 / 100);
    ySeries(0, 1) = ySeries(1, 0) = Cmplx(-1.0 / 100);
    const TCmatrix sExpected = YtoS(ySeries, Cmplx(50));
    const TCmatrix yn = ySeries * Cmplx(R);
    // Seventeen digits bring a double back exactly, so the comparison measures the conversion and
    // not the rounding of the text. The elements go in as 11, 21, 12, 22.
    const QString row = QString("1 %1 0 %2 0 %3 0 %4 0")
                            .arg(yn(0, 0).r, 0, 'g', 17)
                            .arg(yn(1, 0).r, 0, 'g', 17)
                            .arg(yn(0, 1).r, 0, 'g', 17)
                            .arg(yn(1, 1).r, 0, 'g', 17);
    const TmdifContent c = Read("BEGIN ACDATA\n# GHZ Y RI R 25\n%\n" + row + "\nEND");
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 2; ++k)
            ExpectNear(c.Blocks[0].Values[0](r, k), sExpected(r, k), 1e-12);
    // The reference reported is that of the converted values, not the 25 ohms of the option line.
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
    // Each message is looked for as a part of the error, so some rows leave out the file name and
    // line. The two range cases overflow only when converted to hertz: 1e308 GHZ would be 1e317
    // and 1e300 GHZ would be 1e309, both past the largest double, although the numbers themselves
    // can be read. A unit suffix has one error in a data column and another in the frequency
    // column.
    const Row rows[] = {
        {"unknown parameter letter", "BEGIN ACDATA\n# GHZ q MA R 50\n%\n", "t.mdf, line 2: The option line's parameter \"q\" is none of S, Y, Z and H."},
        {"unknown column", "BEGIN ACDATA\n# GHZ S MA R 50\n% F n11x n11y n21x n21y n12x n12y n22x gain\n",
         "t.mdf, line 3: The columns of the \"%\" line cannot be mapped: \"gain\" is no column the program knows."},
        {"column given twice", "BEGIN ACDATA\n# GHZ S MA R 50\n% F n11x n11y n21x n21y n12x n12y n21x n21y\n",
         "The columns of the \"%\" line cannot be mapped: S21 is missing or given twice"},
        {"noise column missing", "BEGIN NDATA\n# GHZ S MA R 50\n% F nfmin n11x n11y\n",
         "a noise block needs NFMIN, N11X, N11Y and RN once each"},
        {"typed column of text", "BEGIN X\n% freq(real) S[1,1](complex) note(string)\n",
         "the type of \"note(string)\" is no number"},
        {"typed row too long", "BEGIN X\n% freq(real) S[1,1](complex)\n1 0.5 0 7\n",
         "t.mdf, line 3: The row has more values than its columns."},
        {"nothing after the format", "BEGIN ACDATA\n# GHZ S MA\n%\n",
         "t.mdf, line 2: A name is expected here."},
        {"no option line", "BEGIN ACDATA\n% F\n1 0 0 0 0 0 0 0 0", "t.mdf, line 2: \"#\" is expected here, not \"%\"."},
        {"no column line", "BEGIN ACDATA\n# GHZ S MA R 50\n1 0 0 0 0 0 0 0 0", "t.mdf, line 3: The column line (\"% F n11x n11y ...\") is expected here."},
        {"unit suffix GHz in a data column", "BEGIN ACDATA\n# GHZ S MA R 50\n%\n1 1.5GHz 0 0 0 0 0 0 0",
         "t.mdf, line 4: A number ends in a unit letter MDIF does not know: f, p, n, u, m, k, M, G or T is expected."},
        {"unit in the frequency column", "BEGIN ACDATA\n# GHZ S MA R 50\n%\n1.5GHz 0 0 0 0 0 0 0 0",
         "'1.5GHz' is not a valid floating point value"},
        {"short row", "BEGIN ACDATA\n# GHZ S MA R 50\n%\n1 0 0 0", "t.mdf, line 4: The line ends where a number is expected."},
        {"unknown block type", "BEGIN XDATA\n# GHZ S MA R 50\n%\n", "t.mdf, line 2: A block of type ACDATA or NDATA is expected here, not \"XDATA\"."},
        {"zero reference", "BEGIN ACDATA\n# GHZ S MA R 0\n%\n", "t.mdf, line 2: The option line's reference impedance is not \"R\" and a positive number of ohms."},
        {"text after VAR", "VAR x = 1\n", "t.mdf, line 2: A name is expected here."},
        {"no identifier", "123\n", "t.mdf, line 1: A name is expected here."},
        {"frequency past the range", "BEGIN ACDATA\n# GHZ S MA R 50\n%\n1e308 0 0 0 0 0 0 0 0",
         "t.mdf, line 4: The frequency 1e308 GHZ lies beyond the largest number the program holds in hertz (about 1.8e308)."},
        {"noise frequency past the range", "BEGIN NDATA\n# GHZ S MA R 50\n% F nfmin n11x n11y rn\n1e300 1 0.5 0 0.2",
         "t.mdf, line 4: The frequency 1e300 GHZ lies beyond the largest number the program holds in hertz (about 1.8e308)."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NE(ErrorOf(row.text).find(row.message), std::string::npos) << ErrorOf(row.text);
    }
}

TEST(MdifGrammar, NegativeFrequencyAsksIgnoreOrCancel)
{
    // The row with -2 is the fifth line, which is the number the question must show.
    const QString text = "BEGIN ACDATA\n# GHZ S RI R 50\n%\n1 0 0 0 0 0 0 0 0\n-2 0 0 0 0 0 0 0 0\n3 0 0 0 0 0 0 0 0";
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    prompt.answers = {pbIgnore};
    const TmdifContent c = Read(text);
    ASSERT_EQ(prompt.asked.size(), 1);
    EXPECT_EQ(prompt.asked[0], "Illegal non-numeric data in line 5\nPress Ignore to remove line.\nPress Cancel to abort.");
    // Ignore drops just the one row; the rows before and after it stay, at 1 and 3 GHz.
    EXPECT_EQ(c.Blocks[0].Frequencies, Tdoublearray({1e9, 3e9}));
    prompt.answers = {pbCancel};
    // Cancel ends the whole read with an exception, so the caller gets no partly filled content.
    EXPECT_THROW(Read(text), EReadCancelled);
}

TEST(MdifGrammar, KeywordsInAnyCaseAndColumnsInTheirOwnOrder)
{
    // S12 listed before S21: the column line decides, not the two-port habit.
    const TmdifContent c = Read("var Vds = 1\nBegin acdata\n#ac( ghz s ri r 50 )\n"
                                "% F n11x n11y n12x n12y n21x n21y n22x n22y\n"
                                "1 0.11 0 0.12 0 0.21 0 0.22 0\nEnd");
    ASSERT_EQ(c.Blocks.size(), 1u);
    EXPECT_EQ(c.Blocks[0].name, "1");
    // The row gives 0.12 as its second pair. It belongs at row 0, column 1 because the column line
    // names n12 there; by position alone it would land in S21.
    EXPECT_DOUBLE_EQ(c.Blocks[0].Values[0](0, 1).r, 0.12);
    EXPECT_DOUBLE_EQ(c.Blocks[0].Values[0](1, 0).r, 0.21);
    // Noise columns in their own order too.
    const TmdifContent n = Read("BEGIN NDATA\n# GHZ S MA R 50\n% F rn n11x n11y nfmin\n2 0.4 0.5 90 1\nEND");
    ASSERT_EQ(n.Blocks[0].Noisedata.size(), 1u);
    // The row reads F 2, RN 0.4, magnitude 0.5, angle 90 and NFMIN 1. RN becomes 0.4 * 50 = 20
    // ohms, and 0.5 at 90 degrees is 0 + 0.5i.
    EXPECT_DOUBLE_EQ(n.Blocks[0].Noisedata[0].Rn, 20);
    EXPECT_NEAR(n.Blocks[0].Noisedata[0].Fmin, std::pow(10.0, 0.1), 1e-12);
    ExpectNear(n.Blocks[0].Noisedata[0].Gopt, Cmplx(0, 0.5));
}

TEST(MdifGrammar, GeneralizedFilesOfCircuitSimulatorsRead)
{
    // No option line, typed columns over several "%" lines, rows over several
    // lines: hertz, real and imaginary parts, the S columns picked from the
    // Y, Z and port impedance columns.
    struct Row {
        const char *file;
        int ports, blocks, rows;
        // Counted from 1 as in S[i,j], so 1 is taken off each for the zero-based matrix below.
        int i, j;          // an element of the first row, from 1
        double re, im;     // as the file writes it
    };
    const Row rows[] = {
        {"test_1p_gmdif.mdf", 1, 4, 9, 1, 1, 0.999999951, -0.000312274302},
        {"test_2p_gmdif.mdf", 2, 4, 9, 1, 2, 9.7515235e-08, 0.000312274279},
        {"test_4p_gmdif.mdf", 4, 3, 51, 2, 1, 0.0345225362, 0.0653201934},
    };
    const QDir dir(QString(TRELLIN_FIXTURES "/corpus") + "/mdif");
    for (const Row &r : rows) {
        SCOPED_TRACE(r.file);
        // Given a path instead of a list of lines, the parser reads the file itself.
        mdif::TFileParser p(dir.filePath(r.file));
        const TmdifContent c = ReadMdifText(p);
        EXPECT_EQ(c.Ports, r.ports);
        // Has to stop the test on a mismatch, since blocks 0 and 1 are indexed right after it.
        ASSERT_EQ(static_cast<int>(c.Blocks.size()), r.blocks);
        EXPECT_EQ(c.Blocks[0].Vars.front().first, "Cm");
        EXPECT_EQ(c.Blocks[1].name, "8e-16");
        const Tdatablock &b = c.Blocks[0];
        EXPECT_EQ(static_cast<int>(b.Frequencies.size()), r.rows);
        // Character 5 of the file name is the digit after "test_", the number of ports: the
        // four-port file starts at 720 MHz, the other two at 710 MHz.
        EXPECT_DOUBLE_EQ(b.Frequencies[0], r.file[5] == '4' ? 720e6 : 710e6);
        // The tolerance is absolute. At 1e-15 even the small real part 9.7515235e-08 of the
        // two-port element is checked to about eight digits.
        ExpectNear(b.Values[0](r.i - 1, r.j - 1), Cmplx(r.re, r.im), 1e-15);
        for (const Tdatablock &other : c.Blocks)
            EXPECT_EQ(other.Frequencies.size(), b.Frequencies.size());
    }
}
