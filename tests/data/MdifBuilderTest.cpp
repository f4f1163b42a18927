/*
 * Builds small two-port Touchstone sources in a temporary directory, joins them into one MDIF text
 * and checks what comes out. Control runs from the source paths through the builder's rows, where
 * the variable name and the value cells are set, to the built text or the exported file. An export
 * takes its target from the user prompt, so a scripted prompt has to be in scope, with a name
 * queued, before the call. Good results are read back with the MDIF reader and compared with the
 * sources; refusals are checked by their message.
 */
#include <gtest/gtest.h>

#include "data/MdifBuilder.h"
#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"

#include <QFile>
#include <QFileDevice>
#include <QLocale>
#include <QTemporaryDir>

namespace
{

// The blank third line is there on purpose: the join test checks that no empty line gets into the
// block made from this source.
const char *const kBias1 = "! amplifier at Vds = 1\n"
                           "# GHz S MA R 50\n"
                           "\n"
                           "1.0 0.5 -30 2.0 120 0.05 60 0.4 -40\n"
                           "2.0 0.45 -60 1.8 100 0.06 50 0.38 -70\n";

// With noise rows after the S rows (the frequency starts again), and an
// option line that leaves the reference to its default.
const char *const kBias2 = "! amplifier at Vds = 2\n"
                           "# GHz S RI\n"
                           "1.0 0.4 0.1 2.5 0.3 0.01 0.02 0.3 -0.1\n"
                           "2.0 0.35 0.15 2.2 0.5 0.02 0.02 0.28 -0.12\n"
                           "1.0 1.2 0.3 0.2 0.25\n"
                           "2.0 1.5 0.35 0.25 0.3\n";

// Returns the full path, so a call can stand directly in the list given to AddFiles. WriteOnly
// truncates an existing file of that name, and without the Text flag the bytes go out unchanged,
// which keeps the "\r\n" of the CR LF source. The QFile closes on return, so the contents are on
// disk before the caller uses the path.
QString Write(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString fn = dir.filePath(name);
    QFile f(fn);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return fn;
}

// Opened without the Text flag, so carriage returns stay visible to the comparison. A file that
// cannot be opened gives the same empty array as an empty one.
QByteArray ReadAll(const QString &fn)
{
    QFile f(fn);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The sizes must agree before the loop, which indexes both lists. A failed ASSERT leaves only this
// helper; the calling test goes on. Only two-port matrices are covered, as both indices stop at 1.
void ExpectSameMatrices(const TCmatrixList &a, const TCmatrixList &b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k)
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                EXPECT_NEAR(a[k](r, c).r, b[k](r, c).r, 1e-12);
                EXPECT_NEAR(a[k](r, c).i, b[k](r, c).i, 1e-12);
            }
}

} // namespace

TEST(MdifBuilder, JoinedFileReadsBackBlockByBlock)
{
    // A German default locale writes 1.5 as "1,5". Numbers that went through the default locale
    // during build or export would show up here as commas.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir dir;
    TMdifBuilder b;
    b.AddFiles({Write(dir, "bias1.s2p", kBias1), Write(dir, "bias2.s2p", kBias2)});
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(b.FileCell(1), "bias2.s2p");
    // A new row gets its zero-based position as its value, so the second file starts with "1"
    // until the cell is overwritten.
    EXPECT_EQ(b.files[1].value, "1");
    b.files[0].value = "1.0";
    b.files[1].value = "2.0";
    b.Varname = "Vds";

    const QStringList text = b.BuildText();
    EXPECT_TRUE(text.contains("VAR Vds = 1.0"));
    EXPECT_TRUE(text.contains("VAR Vds = 2.0"));
    EXPECT_TRUE(text.contains("#AC( GHz S MA R 50 )"));
    // The second source names no reference, so the builder has to write out the default of 50 ohms
    // rather than leave it off.
    EXPECT_TRUE(text.contains("#AC( GHz S RI R 50 )"));
    EXPECT_TRUE(text.contains("! amplifier at Vds = 2")); // comments are kept
    // The blank line of the first source is not copied.
    for (qsizetype k = text.indexOf("BEGIN ACDATA"); k < text.indexOf("END"); ++k)
        EXPECT_FALSE(text[k].isEmpty());

    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    const QString out = dir.filePath("amp");
    // The queued name has no extension; Export adds ".mdf" and returns the name it really wrote.
    prompt.fileNames.push_back(out);
    EXPECT_EQ(b.Export(), out + ".mdf");
    QLocale::setDefault(QLocale::c());

    TmdifFile m;
    m.ImportFile(out + ".mdf");
    // Two sources give three blocks: the noise rows of the second one, found where the frequency
    // falls from 2.0 back to 1.0, become a block of their own after its S block.
    ASSERT_EQ(m.BlockCount(), 3);
    EXPECT_EQ(m.VarName.trimmed(), "Vds");
    EXPECT_EQ(m.Blocks[0].name, "1.0");
    EXPECT_EQ(m.Blocks[1].name, "2.0");
    EXPECT_TRUE(m.Blocks[2].IsNoise);
    EXPECT_EQ(m.Blocks[2].Noisedata.size(), 2u);

    // The Touchstone reader gives the reference values. The first source holds magnitude and angle
    // and the second real and imaginary parts, so the comparison covers both number formats.
    TtouchstoneFile t1, t2;
    t1.ImportFile(dir.filePath("bias1.s2p"));
    t2.ImportFile(dir.filePath("bias2.s2p"));
    EXPECT_EQ(m.Blocks[0].Frequencies, t1.Frequencies);
    ExpectSameMatrices(m.Blocks[0].Values, t1.values);
    EXPECT_EQ(m.Blocks[1].Frequencies, t2.Frequencies);
    ExpectSameMatrices(m.Blocks[1].Values, t2.values);
}

TEST(MdifBuilder, RefusesWhatCannotBeJoined)
{
    QTemporaryDir dir;
    const QString noOption = Write(dir, "noopt.s2p", "! no option line\n1.0 0.5 0 2 0 0 0 0.4 0\n");
    const QString onePort = Write(dir, "one.s1p", "# GHz S MA R 50\n1.0 0.5 -30\n");
    const QString badFreq = Write(dir, "bad.s2p", "# GHz S MA R 50\n1,0 0.5 -30 2 0 0 0 0.4 0\n");
    const QString badOption = Write(dir, "opt.s2p", "# GHz S MA R fifty\n1.0 0.5 -30 2 0 0 0 0.4 0\n");
    const QString empty = Write(dir, "empty.s2p", "");
    const QString blank = Write(dir, "blank.s2p", "\n  \r\n\t\n");
    const QString noRows = Write(dir, "norows.s2p", "! header only\n# GHz S MA R 50\n");
    const QString badCell = Write(dir, "cell.s2p", "# GHz S MA R 50\n1.0 0.5 -30 2 x 0 0 0.4 0\n");
    const QString negative = Write(dir, "neg.s2p", "# GHz S MA R 50\n-1.0 0.5 -30 2 0 0 0 0.4 0\n");
    // An empty message means that any ETrellinError will do. Two cases have two faults and so fix
    // the order of the checks: a blank VAR name is reported before the one-port row, and "V=ds"
    // before the lack of data rows. Line numbers in the messages count from 1 and include comment
    // lines.
    const struct {
        QString file;
        QString var;
        QString message;
    } cases[] = {
        {QString(), "Vds", "Nothing to export!"},
        {onePort, " ", "VAR name must be specified"},
        {noOption, "Vds", "noopt.s2p, line 2: The option line (\"# GHz S MA R 50\") is expected here."},
        {onePort, "Vds", "one.s1p, line 2: A two-port data row holds 9 numbers."},
        {badFreq, "Vds", "bad.s2p, line 2: '1,0' is not a valid frequency."},
        {badOption, "Vds",
         "opt.s2p, line 1: 'fifty' is no option of a two-port Touchstone file."},
        {dir.filePath("missing.s2p"), "Vds", QString()},
        {empty, "Vds", "empty.s2p: The file is empty."},
        {blank, "Vds", "blank.s2p: The file is empty."},
        {noRows, "Vds", "norows.s2p: The file holds no two-port data rows."},
        {badCell, "Vds", "cell.s2p, line 2: 'x' is not a number."},
        {negative, "Vds", "neg.s2p, line 2: The frequency -1.0 is negative."},
        {noRows, "V=ds", "The VAR name \"V=ds\" must not hold \"=\" or \"!\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        TMdifBuilder b;
        // The case without a file leaves the builder with no rows at all, which is what "Nothing
        // to export!" is about.
        if (!c.file.isEmpty())
            b.AddFiles({c.file});
        b.Varname = c.var;
        TScriptedPrompt prompt;
        TPromptScope scope(&prompt);
        // This name must still be queued afterwards: if Export asked for a target before finding
        // the error, the list would shrink from 1 to 0.
        prompt.fileNames.push_back(dir.filePath("out.mdf"));
        try {
            b.Export();
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            if (!c.message.isEmpty()) {
                EXPECT_EQ(std::string(e.what()), c.message.toStdString());
            }
        }
        // Nothing is asked and nothing written before the text is whole.
        EXPECT_EQ(prompt.fileNames.size(), 1u);
        EXPECT_FALSE(QFile::exists(dir.filePath("out.mdf")));
    }
}

// Value cells the reader would take differently are refused before anything is read.
TEST(MdifBuilder, RefusesValuesThatWouldReadBackAsAnother)
{
    QTemporaryDir dir;
    const QString fn = Write(dir, "bias1.s2p", kBias1);
    // A cell of blanks counts as empty, while a blank inside the value is an error of its own.
    // Blanks only around a value are accepted, as the next test shows with " 0.5 ".
    const struct {
        const char *value;
        const char *message;
    } cases[] = {
        {"", "Row 1 has no value"},
        {"  ", "Row 1 has no value"},
        {"1 V", "The value \"1 V\" of row 1 must be one word, without blanks, commas or \"!\""},
        {"1,5", "The value \"1,5\" of row 1 must be one word, without blanks, commas or \"!\""},
        {"1!", "The value \"1!\" of row 1 must be one word, without blanks, commas or \"!\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        TMdifBuilder b;
        b.AddFiles({fn});
        // Replaces the default "0". The messages call this row 1, although its index in the list
        // is 0.
        b.files[0].value = QString::fromUtf8(c.value);
        b.Varname = "Vds";
        try {
            b.BuildText();
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            EXPECT_EQ(std::string(e.what()), std::string(c.message));
        }
    }
}

// Whatever the builder writes, its own reader reads: sources that are odd but
// whole (blanks around values, tabs, trailing comments, line ends of another
// system, a value cell with blanks around it) come back one block per file.
TEST(MdifBuilder, WhatItWritesItsReaderReads)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray text;
    } sources[] = {
        {"crlf.s2p", "! crlf\r\n# GHz S MA R 50\r\n1.0 0.5 -30 2.0 120 0.05 60 0.4 -40\r\n"},
        {"tabs.s2p", "#\tMHz\tS\tRI\n\t100\t0.5\t0\t2\t0\t0\t0\t0.4\t0 ! trailing comment\n"},
        {"bare.s2p", "#\n1 0.5 -30 2 120 0.05 60 0.4 -40\n2 0.4 -40 1.9 110 0.05 55 0.4 -45\n"},
        {"noise.s2p", kBias2},
    };
    TMdifBuilder b;
    for (const auto &s : sources)
        b.AddFiles({Write(dir, s.name, s.text)});
    // Only the first cell is set; the blanks around it must be gone when the block name is read
    // back. The other rows keep their defaults 1, 2 and 3.
    b.files[0].value = " 0.5 ";
    b.Varname = " Vgs ";
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    const QString out = dir.filePath("joined.mdf");
    prompt.fileNames.push_back(out);
    ASSERT_EQ(b.Export(), out);

    TmdifFile m;
    ASSERT_NO_THROW(m.ImportFile(out));
    EXPECT_EQ(m.VarName.trimmed(), "Vgs");
    const QStringList names{"0.5", "1", "2", "3"};
    QStringList read;
    for (const Tdatablock &block : m.Blocks)
        if (!block.IsNoise)
            read << block.name;
    EXPECT_EQ(read, names);
    // Block 1 comes from tabs.s2p, since the source before it has no noise rows to add a block.
    // Its 100 MHz must arrive as 1e8 Hz.
    EXPECT_EQ(m.Blocks[1].Frequencies, (std::vector<double>{1e8}));
}

TEST(MdifBuilder, AsksBeforeReplacingAFile)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("amp.mdf");
    for (TPromptButton answer : {pbNo, pbYes}) {
        // Written anew in each round, so that the Yes round also starts from an existing file with
        // the old contents.
        Write(dir, "amp.mdf", "old contents\n");
        TScriptedPrompt prompt;
        TPromptScope scope(&prompt);
        prompt.answers.push_back(answer);
        EXPECT_EQ(WriteMdifFile(out, {"! new", "END"}), answer == pbYes);
        ASSERT_EQ(prompt.asked.size(), 1);
        EXPECT_EQ(prompt.asked[0], out + " already exists.\nDo you want to replace it?");
        // Each list entry becomes one line ended by CR LF, the last one included.
        EXPECT_EQ(ReadAll(out),
                  answer == pbYes ? QByteArray("! new\r\nEND\r\n") : QByteArray("old contents\n"));
    }
    // A name that cannot be written raises and leaves the old file whole.
    Write(dir, "amp.mdf", "old contents\n");
    // Only the directory loses its write permission; amp.mdf itself stays writable. The export
    // therefore fails because no new file can be created beside it, and the old contents survive.
    // The probe below tells whether the permission has any effect for this user.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    prompt.answers.push_back(pbYes);
    if (!QFile(dir.filePath("probe")).open(QIODevice::WriteOnly)) { // not when run as root
        EXPECT_THROW(WriteMdifFile(out, {"! new"}), ETrellinError);
    }
    // Must come before the end of the test, because QTemporaryDir cannot remove its contents from
    // a directory without write permission.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ReadAll(out), QByteArray("old contents\n"));
}

// Moves return the row where the file now stands, so a caller can keep it selected; at either end
// the row stays put. The paths name no real files, since adding and moving rows does not read
// them.
TEST(MdifBuilder, RowsMoveAndGo)
{
    TMdifBuilder b;
    b.AddFiles({"/d/a.s2p", "/d/b.s2p", "/d/c.s2p"});
    EXPECT_EQ(b.MoveUp(0), 0);
    EXPECT_EQ(b.MoveDown(2), 2);
    EXPECT_EQ(b.MoveDown(0), 1);
    EXPECT_EQ(b.FileCell(0), "b.s2p");
    EXPECT_EQ(b.files[1].value, "0"); // the value travels with its file
    // The order goes from b, a, c to b, c, a. Deleting row 0 then leaves c in front.
    EXPECT_EQ(b.MoveUp(2), 1);
    EXPECT_EQ(b.FileCell(1), "c.s2p");
    b.Delete(0);
    EXPECT_EQ(b.Count(), 2);
    EXPECT_EQ(b.FileCell(0), "c.s2p");
    b.Clear();
    EXPECT_EQ(b.Count(), 0);
}
