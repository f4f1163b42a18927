/*
 * Checks the settings file: names of sections and keys match in any case, the order of the file is
 * kept, and values that cannot be read give the caller's default. A write goes to disk at once,
 * except under Update, which collects the changes and saves them when its function ends. Many
 * checks therefore open a second TIniFile on the same name, to see what is on disk and not what
 * the first object holds in memory.
 */
#include <gtest/gtest.h>

#include "numeric/Errors.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QString WriteText(const QTemporaryDir &dir, const char *text)
{
    const QString name = dir.filePath("Trellin.ini");
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    // The file is closed, and its text written out, when f goes out of scope here, so the caller
    // can open it at once.
    return name;
}

} // namespace

TEST(IniFile, KeysAndSectionsInAnyCase)
{
    QTemporaryDir dir;
    TIniFile ini(WriteText(dir, "[main]\nviewstyle=1\nWIDTH = 800\n"));
    EXPECT_TRUE(ini.ReadBool("Main", "ViewStyle", false));
    EXPECT_EQ(ini.ReadInteger("MAIN", "Width", 0), 800);
    EXPECT_TRUE(ini.ValueExists("Main", "width"));
    ini.WriteBool("Main", "Viewstyle", false);
    // Writing as "Viewstyle" changed the existing entry and kept the spelling of the file; no
    // second key was added.
    EXPECT_EQ(ini.ReadSection("Main"), (QStringList{"viewstyle", "WIDTH"}));
    // The default is true, so false can only come from the file.
    EXPECT_FALSE(TIniFile(ini.FileName()).ReadBool("Main", "VIEWSTYLE", true));
}

TEST(IniFile, SectionValuesKeepFileOrder)
{
    QTemporaryDir dir;
    TIniFile ini(WriteText(dir, "[recent]\nF2=/c.s2p\nF0=/a.s2p\nF1=/b b.s1p\n[Options]\nFreqRes=4\n"));
    // F2, F0, F1 is the order in the file; sorting would put F0 first.
    EXPECT_EQ(ini.ReadSectionValues("Recent"), (QStringList{"F2=/c.s2p", "F0=/a.s2p", "F1=/b b.s1p"}));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"recent", "Options"}));
    // Once erased, the section is created anew by the next write and so moves behind Options.
    ini.EraseSection("RECENT");
    ini.WriteString("recent", "F0", "/d.s2p");
    EXPECT_EQ(TIniFile(ini.FileName()).ReadSections(), (QStringList{"Options", "recent"}));
}

TEST(IniFile, TypedValuesRoundTripAndBadValuesGiveDefaults)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("Trellin.ini");
    {
        // The block ends this object before the file is read again, so the values below come from
        // disk.
        TIniFile ini(name);
        ini.WriteInteger("Main", "Height", -3);
        ini.WriteFloat("ChartSettings", "Zo", 0.1);
        ini.WriteBool("Main", "ViewPrjPane", true);
        ini.WriteString("Main", "Bad", "abc");
    }
    TIniFile ini(name);
    EXPECT_EQ(ini.ReadInteger("Main", "Height", 0), -3);
    // Compared exactly: the text written must hold enough digits to give back the same double.
    EXPECT_EQ(ini.ReadFloat("ChartSettings", "Zo", 0), 0.1);
    EXPECT_TRUE(ini.ReadBool("Main", "ViewPrjPane", false));
    EXPECT_EQ(ini.ReadInteger("Main", "Bad", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Main", "Bad", true));
    EXPECT_EQ(ini.ReadFloat("Main", "Bad", 2.5), 2.5);
    EXPECT_EQ(ini.ReadString("Nowhere", "Key", "def"), QStringLiteral("def"));
    // The new file is readable by its owner only.
    EXPECT_EQ(QFile::permissions(name) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST(IniFile, UnwritableFileFailsLoudly)
{
    // Folders cannot be created under /proc, not even by root, so the write is bound to fail.
    TIniFile ini("/proc/no-such-folder/Trellin.ini");
    EXPECT_THROW(ini.WriteInteger("Main", "Width", 1), ETrellinError);
}

TEST(IniFile, WritesUnderUpdateAreSavedOnceAtItsEndAndUnchangedValuesNotAtAll)
{
    QTemporaryDir dir;
    TIniFile ini(WriteText(dir, "[Main]\nWidth=800\n"));
    ini.Update([&] {
        ini.WriteInteger("Main", "Width", 1024);
        ini.WriteBool("Options", "Normalised", true);
        // Nothing reaches the file before the end.
        EXPECT_EQ(TIniFile(ini.FileName()).ReadInteger("Main", "Width", 0), 800);
        EXPECT_FALSE(TIniFile(ini.FileName()).SectionExists("Options"));
    });
    EXPECT_EQ(TIniFile(ini.FileName()).ReadInteger("Main", "Width", 0), 1024);
    EXPECT_TRUE(TIniFile(ini.FileName()).ReadBool("Options", "Normalised", false));

    // Writing what the file already holds does not write it.
    ASSERT_TRUE(QFile::remove(ini.FileName()));
    ini.Update([&] { ini.WriteInteger("Main", "Width", 1024); });
    ini.WriteBool("Options", "Normalised", true);
    EXPECT_FALSE(QFile::exists(ini.FileName()));

    // A failure under Update still saves what was changed before it.
    EXPECT_THROW(ini.Update([&] {
        ini.WriteInteger("Main", "Height", 600);
        throw ETrellinError("stopped");
    }),
                 ETrellinError);
    // The exception reached the caller, yet the height is on disk: the save happens on the way
    // out, before the exception passes on.
    EXPECT_EQ(TIniFile(ini.FileName()).ReadInteger("Main", "Height", 0), 600);
}
