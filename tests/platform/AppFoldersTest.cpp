/*
 * Checks where the shared data folder is looked for, how folders are created and how a tree of
 * them is listed. The tests work in temporary folders, and a failure has to arrive as
 * ETrellinError.
 */
#include <gtest/gtest.h>

#include "numeric/Errors.h"
#include "platform/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(AppFolders, DataFolderFollowsXdgAndFailsLoudlyWhenUnknown)
{
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    EXPECT_EQ(GetCommonAppDataFolder(), dir.path() + "/");
    const QByteArray home = qgetenv("HOME");
    // A relative path is not accepted, and with HOME empty there is nothing left to fall back on.
    qputenv("XDG_DATA_HOME", "relative/path");
    qputenv("HOME", "");
    EXPECT_THROW(GetCommonAppDataFolder(), ETrellinError);
    // The environment belongs to the whole process, so later tests would see these values if they
    // stayed.
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", saved);
}

TEST(AppFolders, ForceFolderMakesOwnerOnlyParents)
{
    QTemporaryDir dir;
    const QString leaf = dir.filePath("Vorn/Trellin/Data");
    ForceFolder(leaf);
    // A second call on a folder that exists must pass quietly.
    ForceFolder(leaf);
    ASSERT_TRUE(QDir(leaf).exists());
    for (const QString &p : {dir.filePath("Vorn"), leaf})
        EXPECT_EQ(QFile::permissions(p) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther), 0)
            << qPrintable(p);
    QFile blocker(dir.filePath("file"));
    blocker.open(QIODevice::WriteOnly);
    // A plain file stands where a parent folder is needed.
    EXPECT_THROW(ForceFolder(dir.filePath("file/sub")), ETrellinError);
}

TEST(AppFolders, ListSubFoldersDepthFirstWithDottedNames)
{
    QTemporaryDir dir;
    for (const char *p : {"A/A1", "B", "v1.2/x"})
        QDir(dir.path()).mkpath(p);
    QFile f(dir.filePath("A/file.txt"));
    f.open(QIODevice::WriteOnly);
    // Shows that results are appended to the list, not put in its place.
    QStringList list{"kept"};
    ListSubFolders(dir.path(), list);
    const QString d = dir.path();
    EXPECT_EQ(list, (QStringList{"kept", d + "/A", d + "/A/A1", d + "/B", d + "/v1.2", d + "/v1.2/x"}));
    QStringList none;
    ListSubFolders(dir.filePath("missing"), none);
    EXPECT_TRUE(none.isEmpty());
}
