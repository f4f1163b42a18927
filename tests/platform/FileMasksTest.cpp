/*
 * Checks the two parts of a file search: the name mask, with its wildcards and exclusions, and the
 * folder walk that gathers files. The walk lists a folder before its sub-folders, passes over
 * links and notes in Truncated why it stopped early, so a cut-off result can be told from a
 * complete one.
 */
#include <gtest/gtest.h>

#include "platform/FileMasks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(FileMasks, MaskWithExclusions)
{
    struct Row {
        const char *mask;
        const char *name;
        bool accepted;
    };
    // A part that begins with a dash excludes names, and a name is accepted if it fits the mask
    // and none of the exclusions. So a1.pmy fits *.pmy but is refused by -a*.
    const Row rows[] = {
        {"*.pmy -a*", "b1.pmy", true},
        {"*.pmy -a*", "a1.pmy", false},
        {"*.pmy -a*", "A1.PMY", false}, // case does not count
        {"*.pmy -old* -tmp*", "tmp3.pmy", false},
        {"*.pmy -old* -tmp*", "new.pmy", true},
        {"", "anything.wqd", true},
        {"- b*", "b2.pmy", false},     // exclusions alone: every other name
        {"- b*", "c2.pmy", true},
        {"amp?.s2p", "amp1.s2p", true},
        {"amp?.s2p", "amp12.s2p", false},
        {"[ab]*.pmy", "b.pmy", true},
        {"[ab]*.pmy", "c.pmy", false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.mask) + " / " + r.name);
        EXPECT_EQ(TNameMask(QString::fromLatin1(r.mask)).Accepts(QString::fromLatin1(r.name)), r.accepted);
    }
    // A Touchstone mask is taken whole: a dash is part of the name.
    EXPECT_TRUE(TNameMask("amp-*.s2p", false).Accepts("amp-2.s2p"));
    EXPECT_FALSE(TNameMask("amp-*.s2p").Accepts("amp-2.s2p"));
}

TEST(FileMasks, WalkTakesSubFoldersOnlyWhenAskedFollowsNoLinksAndStopsAtItsLimits)
{
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath("one/two");
    for (const char *f : {"top.pmy", "one/mid.pmy", "one/two/deep.pmy"}) {
        QFile file(root.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A link back up would make the walk endless if it were followed.
    ASSERT_TRUE(QFile::link(dir.path(), root.filePath("one/loop")));
    // A link to a file is passed over as well, so linked.pmy must be missing from the list below.
    ASSERT_TRUE(QFile::link(root.filePath("top.pmy"), root.filePath("one/linked.pmy")));

    const TFolderWalk top = TFolderWalk::Run(dir.path(), false);
    ASSERT_EQ(top.Folders.size(), 1u);
    EXPECT_EQ(top.Folders[0].Files, QStringList{root.filePath("top.pmy")});

    const TFolderWalk all = TFolderWalk::Run(dir.path(), true);
    QStringList files;
    for (const auto &f : all.Folders)
        files << f.Files;
    EXPECT_EQ(files, (QStringList{root.filePath("top.pmy"), root.filePath("one/mid.pmy"),
                                  root.filePath("one/two/deep.pmy")}));
    EXPECT_TRUE(all.Truncated.isEmpty());

    const TFolderWalk shallow = TFolderWalk::Run(dir.path(), true, {1, 1000});
    // Depth 1 allows the start folder and "one", but not "one/two".
    EXPECT_EQ(shallow.Folders.size(), 2u);
    EXPECT_EQ(shallow.Truncated, "the search stopped at a folder depth of 1");
    // Three files exist, so a limit of 2 ends the walk before the last.
    const TFolderWalk few = TFolderWalk::Run(dir.path(), true, {32, 2});
    EXPECT_EQ(few.Truncated, "the search stopped after 2 files");

    // A missing start folder gives an empty result, not an exception.
    EXPECT_TRUE(TFolderWalk::Run(root.filePath("missing"), true).Folders.empty());
}
