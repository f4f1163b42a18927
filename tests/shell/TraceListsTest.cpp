/*
 * Feeds small start-up texts, written to a temporary folder, and then the shipped file through
 * ReadTraceLists, checking the rows each instrument family gets and which inputs throw.
 */
#include <gtest/gtest.h>

#include "common/QtPrint.h"

#include "numeric/Errors.h"
#include "shell/TraceLists.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Every call reuses one name and truncates it, so a test must parse one text before writing the
// next. The QFile destructor flushes and closes before the caller reads.
QString Write(const QTemporaryDir &dir, const char *text)
{
    const QString name = dir.filePath("Itraces.txt");
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return name;
}

} // namespace

TEST(TraceLists, SectionsInAnyCaseWithQuotedNames)
{
    QTemporaryDir dir;
    // The header takes a space or "=" before its count; names split at a comma or tab, while
    // quotes keep the space in "Channel 1".
    const TTraceLists t = ReadTraceLists(Write(dir, "! comment\n\nSCOPE 2\nCh1, Ch2\n\"Channel 1\"\t\"Math A\"\n"
                                                    "specana=1\n\"Trace A\",\"Trace B\"\n"));
    ASSERT_EQ(t.Scope.size(), 2u);
    EXPECT_EQ(t.Scope[0], (QStringList{"Ch1", "Ch2"}));
    EXPECT_EQ(t.Scope[1], (QStringList{"Channel 1", "Math A"}));
    ASSERT_EQ(t.Specana.size(), 1u);
    EXPECT_EQ(t.Specana[0], (QStringList{"Trace A", "Trace B"}));
    EXPECT_TRUE(t.Scalar.empty());
    EXPECT_TRUE(t.NFmeter.empty());
}

TEST(TraceLists, CountPastTheEndAndBadCount)
{
    QTemporaryDir dir;
    // A count of 1000000 with one line left yields one row, not an error.
    const TTraceLists t = ReadTraceLists(Write(dir, "NFmeter=1000000\nNF Gain\n"));
    EXPECT_EQ(t.NFmeter.size(), 1u);
    EXPECT_THROW(ReadTraceLists(Write(dir, "Scalar=many\n")), ETrellinError);
    EXPECT_THROW(ReadTraceLists(dir.filePath("missing.txt")), ETrellinError);
}

TEST(TraceLists, ShippedFileHasEveryFamily)
{
    const TTraceLists t = ReadTraceLists(TRELLIN_PROGRAM_DIR "/Itraces.txt");
    EXPECT_FALSE(t.Specana.empty());
    EXPECT_FALSE(t.Scalar.empty());
    EXPECT_FALSE(t.Scope.empty());
    EXPECT_FALSE(t.NFmeter.empty());
}
