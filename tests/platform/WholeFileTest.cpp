// Whole-file writes on a failing disk (the write-fault shim), the access of
// the files they create, and reads refused past a kind's size.
#include "common/WriteFaults.h"

#include "numeric/Errors.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// The mask drops the file type and keeps the permission bits, so that results compare directly
// with octal values such as 0644. Starting from a zeroed struct gives a defined value to compare
// even when stat finds no file.
mode_t Mode(const QString &fn)
{
    struct stat st {};
    ::stat(QFile::encodeName(fn).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace

TEST(WholeFile, AFailingDiskLeavesThePreviousFileAndSaysWhy)
{
    struct TCase {
        TWriteFault fault;
        const char *reason;
    };
    // Each reason is the system's text for the error, so the test checks that the cause of the
    // failed call reaches the user and is not lost in cleaning up.
    const TCase cases[] = {{TWriteFault::Fail, "No space left on device"},
                           {TWriteFault::Full, "No space left on device"},
                           {TWriteFault::Sync, "Input/output error"}};
    // Small files (what a buffered writer keeps until it closes) and large ones.
    for (const qsizetype size : {qsizetype(200), qsizetype(100000)}) {
        for (const TCase &c : cases) {
            SCOPED_TRACE(std::string(WriteFaultName(c.fault)) + " " + std::to_string(size));
            // A new directory for each case keeps the listing at the end free of what an earlier
            // case might have left.
            QTemporaryDir dir;
            const QString fn = dir.filePath("chart.s2p");
            ASSERT_TRUE(PutFile(fn, "the user's file\n"));
            // Armed after PutFile, so the user's file is written undisturbed and the fault meets
            // the replacement.
            TWriteFaultScope fault(dir.path(), 1, c.fault);
            ASSERT_TRUE(fault.Armed()) << "the write-fault shim is not preloaded";
            try {
                WriteWholeFile(fn, QByteArray(size, 'x'));
                FAIL() << "no error";
            } catch (const ETrellinError &e) {
                EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find("chart.s2p"), std::string::npos) << e.what();
            }
            // Shows that the save really passed through the shim; otherwise an error from
            // elsewhere could satisfy the checks above.
            EXPECT_GE(fault.Counted(), 1);
            EXPECT_EQ(FileBytes(fn), "the user's file\n");
            // Hidden files are listed too, because the temporary's name starts with a dot. A
            // single name means that the failed save has removed its temporary.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"chart.s2p"});
        }
    }
}

// A save killed before its new content took the file's name leaves a hidden
// temporary beside the file; the next save there removes it once it is a
// few seconds old, but not one a save in progress holds, nor other
// programs' files that look alike.
TEST(WholeFile, TheNextSaveRemovesWhatAKilledSaveLeft)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath("amp.s2p");
    ASSERT_TRUE(PutFile(fn, "old"));
    const QByteArray big(3 << 20, 'x');
    // The statement runs in a child process, so the signal ends the child and the test goes on to
    // inspect the directory. The callback fires when the new content is complete but has not yet
    // taken the file's name: the leftover below has all 3145728 bytes.
    EXPECT_EXIT(WriteWholeFile(fn, big, TFileAccess::Shared, [] { std::raise(SIGKILL); }),
                ::testing::KilledBySignal(SIGKILL), "");
    const auto hidden = [&] {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        names.removeAll(QStringLiteral("amp.s2p"));
        return names;
    };
    const QStringList left = hidden();
    ASSERT_EQ(left.size(), 1) << left.join(", ").toStdString();
    EXPECT_EQ(QFileInfo(dir.filePath(left[0])).size(), big.size());

    // Near misses of the temporary's name: another program's suffixes, the right marker with
    // something appended, and a temporary that belongs to gain.s2p rather than amp.s2p.
    const QStringList others{".amp.s2p.swp", ".amp.s2p.~trellin3-copy.bak", ".amp.s2p~", ".gain.s2p.~trellin3-q1"};
    for (const QString &name : others)
        ASSERT_TRUE(PutFile(dir.filePath(name), "another program's"));
    const QString busy = dir.filePath(".amp.s2p.~trellin3-zz9");
    ASSERT_TRUE(PutFile(busy, "a save in progress"));
    // A flock lock belongs to the open file, not to the process, so a second open of this name
    // conflicts with it even from within this test. The descriptor must stay open until the save
    // is over, as closing it gives up the lock.
    const int held = ::open(QFile::encodeName(busy).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // A minute later.
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
        // The two entries are the access and modification times. All files are aged alike, the
        // locked one included, so that one survives because of its lock and not because it is
        // young.
        const struct timeval then[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(dir.filePath(name)).constData(), then), 0);
    }

    WriteWholeFile(fn, "new");
    EXPECT_EQ(FileBytes(fn), "new");
    // The list is sorted because the directory listing it is compared with comes back in name
    // order.
    QStringList kept = others + QStringList{QFileInfo(busy).fileName()};
    kept.sort();
    EXPECT_EQ(hidden(), kept) << hidden().join(", ").toStdString();
    ::close(held);
}

TEST(WholeFile, ShortWritesAreContinued)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath("a.wqd");
    const QByteArray bytes(70000, 'y');
    TWriteFaultScope fault(dir.path(), 1, TWriteFault::Half);
    ASSERT_TRUE(fault.Armed());
    WriteWholeFile(fn, bytes);
    // The first write takes a part of the 70000 bytes and a second one takes the rest; the
    // comparison below shows that nothing is repeated or skipped at the seam.
    EXPECT_EQ(fault.Counted(), 2);
    EXPECT_EQ(FileBytes(fn), bytes);
}

TEST(WholeFile, ACancelledReplacementLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath("Trellin.cfg");
    ASSERT_TRUE(PutFile(fn, "old"));
    // The callback is the last chance to stop a save: what it throws reaches the caller, the old
    // content stays and the temporary goes.
    EXPECT_THROW(WriteWholeFile(fn, "new", TFileAccess::Private, [] { throw ETrellinError("no backup"); }),
                 ETrellinError);
    EXPECT_EQ(FileBytes(fn), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Trellin.cfg"});
}

TEST(WholeFile, AccessOfWhatIsWritten)
{
    QTemporaryDir dir;
    // The mask belongs to the whole process, so it is set to a known value here and put back at
    // the end. With 022 a new file gets 0666 less 022, which is 0644.
    const mode_t oldMask = ::umask(022);
    const QString shared = dir.filePath("new.s1p");
    WriteWholeFile(shared, "a");
    EXPECT_EQ(Mode(shared), 0644u);
    // A replaced file keeps the access its owner gave it ...
    ::chmod(QFile::encodeName(shared).constData(), 0640);
    WriteWholeFile(shared, "b");
    // The mask alone would give 0644 again, so 0640 can only come from the file that was replaced.
    EXPECT_EQ(Mode(shared), 0640u);
    // ... except a private one, which is the owner's alone whatever it was.
    const QString own = dir.filePath("Trellin.cfg");
    ASSERT_TRUE(PutFile(own, "old"));
    ::chmod(QFile::encodeName(own).constData(), 0644);
    WriteWholeFile(own, "new", TFileAccess::Private);
    EXPECT_EQ(Mode(own), 0600u);
    ::umask(oldMask);
}

TEST(WholeFile, ASymbolicLinkStaysALink)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("real.csv");
    const QString link = dir.filePath("link.csv");
    ASSERT_TRUE(PutFile(target, "old"));
    ASSERT_TRUE(QFile::link(target, link));
    // Renaming a temporary onto the link's own path would put a plain file in place of the link
    // and leave the target old, so the save has to follow the link first.
    WriteWholeFile(link, "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(FileBytes(target), "new");
}

TEST(WholeFile, ReadsStopAtTheSizeOfTheirKind)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath("big.cst");
    ASSERT_TRUE(PutFile(fn, QByteArray(3000, '!')));
    // The limit is inclusive: 3000 bytes pass a limit of 3000, and the same file is refused at
    // 2999.
    EXPECT_EQ(ReadWholeFile(fn, 3000, "a chart style file").size(), 3000);
    try {
        ReadWholeFile(fn, 2999, "a chart style file");
        FAIL() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_NE(std::string(e.what()).find("is larger than 2999 bytes, the most a chart style file may hold"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_THROW(ReadWholeFile(dir.filePath("none.cst"), 10, "a chart style file"), ETrellinError);
}

// A file of several huge-page blocks, not a multiple of any page, and an
// empty one come back byte for byte.
TEST(WholeFile, AReadGivesEveryByte)
{
    QTemporaryDir dir;
    // 5 MiB and 4097 bytes, 5246977 in all, so the end falls one byte past a 4096-byte page.
    QByteArray bytes(5 * (1 << 20) + 4097, Qt::Uninitialized);
    // The first term repeats after 256 bytes, so by itself it would make all 4096-byte pages
    // alike. Adding the page number tells neighbours apart: byte 0 is 0 and byte 4096 is 1, so a
    // swapped or repeated page shows up.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 + i / 4096) & 0xff);
    for (const QByteArray &content : {bytes, QByteArray()}) {
        SCOPED_TRACE(content.size());
        const QString fn = dir.filePath("data.s2p");
        ASSERT_TRUE(PutFile(fn, content));
        EXPECT_EQ(ReadWholeFile(fn, MaxDataFileSize, "a Touchstone file"), content);
    }
}

TEST(WholeFile, SettingsThatCannotBeSavedSayItAndStayAsTheyWere)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath("Trellin.ini");
    {
        // The inner block ends this object before the bytes are read for comparison.
        TIniFile ini(fn);
        ini.WriteString("Main", "Width", "800");
    }
    const QByteArray before = FileBytes(fn);
    EXPECT_EQ(Mode(fn), 0600u);
    TIniFile ini(fn);
    for (TWriteFault f : {TWriteFault::Fail, TWriteFault::Full, TWriteFault::Sync}) {
        SCOPED_TRACE(WriteFaultName(f));
        TWriteFaultScope fault(dir.path(), 1, f);
        ASSERT_TRUE(fault.Armed());
        try {
            // The error comes out of WriteString itself, so a changed value goes to the disk
            // during the call. The same object is used for all three faults and has to remain
            // usable after a failed save.
            ini.WriteString("Main", "Width", "1024");
            FAIL() << "no error";
        } catch (const ETrellinError &e) {
            EXPECT_NE(std::string(e.what()).find("Cannot write file"), std::string::npos);
            EXPECT_NE(std::string(e.what()).find("Trellin.ini"), std::string::npos);
        }
        EXPECT_EQ(FileBytes(fn), before);
    }
}
