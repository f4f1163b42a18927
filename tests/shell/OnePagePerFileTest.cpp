// A file that a page stands for (a code module, a script, a schematic, a
// geometry) has one page: opening it again, whichever way, shows that page
// rather than making a second one that would save over the first. Chart
// pages hold copies of a data file and make another, "amp (2)"; a page of
// another file of the same name is told apart the same way.
#include <gtest/gtest.h>

#include "common/DialogKeys.h"
#include "shell/RunningProgram.h"
#include "platform/SingleInstance.h"
#include "platform/UserPrompt.h"
#include "schematic/SchemFrame.h"
#include "schematic/SymbolLibrary.h"
#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "shell/RecentFiles.h"
#include "simulator/ElementDefinitions.h"
#include "ui/DialogPrompt.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>

namespace {

QString Example(const char *name) { return QStringLiteral(TRELLIN_EXAMPLES "/") + QLatin1String(name); }

QString Copy(const QString &from, const QTemporaryDir &dir, const QString &name)
{
    const QString to = QDir(dir.path()).absoluteFilePath(name);
    EXPECT_TRUE(QFile::copy(from, to)) << to.toStdString();
    return to;
}

QString Write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return QFileInfo(f).absoluteFilePath();
}

QString FrontTab(const TMainForm &form) { return form.Pages()->tabText(form.Pages()->currentIndex()); }

// The ways a file reaches a running program.
struct TRoute {
    const char *name;
    std::function<void(TRunning &, const QString &)> open;
};

const TRoute Routes[] = {
    {"File > Open", [](TRunning &r, const QString &fn) { r.OpenByKeys(fn); }},
    {"recent list",
     [](TRunning &r, const QString &fn) {
         auto *file = r.form.menuBar()->findChild<QMenu *>(QStringLiteral("File"));
         ASSERT_NE(file, nullptr);
         file->popup(r.form.mapToGlobal(QPoint(0, 0)));
         ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
         for (QAction *a : file->actions())
             if (a->text() == fn)
                 return QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(a).center());
         file->hide();
         FAIL() << "not in the File menu's recent list";
     }},
    {"second start",
     [](TRunning &r, const QString &fn) {
         QTemporaryDir channel;
         TSingleInstance running(channel.path() + "/");
         running.Listen();
         bool handed = false;
         running.SetOnHandOff([&r, &handed](const QString &a) {
             handed = true;
             r.form.QueueHandOff(a);
         });
         // The acknowledgement needs this thread's loop: the start ends without it.
         EXPECT_TRUE(TSingleInstance(channel.path() + "/").SendToRunning(fn, 300));
         EXPECT_TRUE(QTest::qWaitFor([&handed] { return handed; }, 5000));
     }},
    {"drop",
     [](TRunning &r, const QString &fn) {
         QMimeData mime;
         mime.setUrls({QUrl::fromLocalFile(fn)});
         QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&r.form, &enter);
         QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&r.form, &drop);
     }},
};

struct TPageFiles : ::testing::Test {
    static void SetUpTestSuite()
    {
        ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
        LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    }
    QTemporaryDir a, b;
    // A ".sch" file of a schematic "Filter" with a resistor, in dir.
    QString Schematic(const QTemporaryDir &dir)
    {
        TScriptedPrompt scripted;
        TPromptScope scope(&scripted);
        TMainForm maker;
        auto *sheet = qobject_cast<TSchemFrame *>(maker.Project().AddSchematic("Filter"));
        sheet->Addcomponent("RES", 0, 20, 0);
        sheet->SetActive();
        const QString fn = QDir(dir.path()).absoluteFilePath("Filter.sch");
        scripted.fileNames = {fn};
        maker.Action("File/Save As")->trigger();
        EXPECT_TRUE(QFileInfo(fn).isFile());
        return fn;
    }
};

} // namespace

// Each kind of page, opened from its file and then opened again every way a
// file reaches the program while another page is in front: a page that
// stands for its file comes to the front, no page is added; a chart page
// makes another. A file of the same name elsewhere gets a page of its own,
// told apart. Before, a module, a script or a geometry opened twice made
// two pages of one name that saved over each other's work, and marker25.js
// beside marker25.vbs made "marker251".
TEST_F(TPageFiles, OpeningAFileAPageStandsForShowsThatPage)
{
    const QString module = Write(a, "Module1.cmf", "Sub Main\n  Print 1\nEnd Sub\n");
    const struct {
        const char *kind;
        QString file;
        QString sameName; // another file of the same name
        const char *page, *again, *second;
    } kinds[] = {
        {"code module", module, Write(b, "Module1.cmf", "Sub Main\nEnd Sub\n"), "Module1", "Module1", "Module1 (2)"},
        {"script", Copy(Example("marker.vbs"), a, "marker25.vbs"), Copy(Example("marker.js"), a, "marker25.js"),
         "marker25", "marker25", "marker25 (2)"},
        {"schematic", Schematic(a), Schematic(b), "Filter", "Filter", "Filter_1"},
        {"geometry", Copy(TRELLIN_FIXTURES "/layout/two-layers.geo", a, "g1.geo"),
         Copy(TRELLIN_FIXTURES "/layout/two-layers.geo", b, "g1.geo"), "g1", "g1", "g1 (2)"},
        {"chart", Copy(Example("amp.s2p"), a, "amp.s2p"), Copy(Example("amp.s2p"), b, "amp.s2p"), "amp", "amp (2)",
         "amp (3)"},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind);
        for (const TRoute &route : Routes) {
            SCOPED_TRACE(route.name);
            TRunning r;
            r.OpenByKeys(k.file);
            TPageFrame *page = TPageFrame::ActiveFrame;
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(FrontTab(r.form), k.page);
            r.OpenByKeys(Example("load.s1p")); // another page in front
            ASSERT_NE(TPageFrame::ActiveFrame.data(), page);
            const int pages = r.form.Pages()->count();

            route.open(r, k.file);
            EXPECT_TRUE(QTest::qWaitFor([&] { return FrontTab(r.form) != "load"; }, 5000)) << "nothing came up";
            EXPECT_EQ(FrontTab(r.form), k.again);
            const bool ownPage = QLatin1String(k.page) == QLatin1String(k.again);
            EXPECT_EQ(r.form.Pages()->count(), ownPage ? pages : pages + 1);
            if (ownPage) {
                EXPECT_EQ(TPageFrame::ActiveFrame.data(), page);
            }
            if (&route != &Routes[0])
                continue;
            r.OpenByKeys(k.sameName);
            EXPECT_EQ(FrontTab(r.form), k.second);
            EXPECT_NE(TPageFrame::ActiveFrame.data(), page);
        }
    }
}

// A page saved under a file takes that file's name and stands for it:
// opening the file then shows the page. Before, a geometry page kept the
// name "Geometry" after Save As g1.geo, and opening g1.geo made a second
// page "g1" of the same file, each saving over the other.
TEST_F(TPageFiles, APageSavedUnderAFileIsThatFilesPage)
{
    const QString module = Write(a, "Module1.cmf", "Sub Main\nEnd Sub\n");
    // Each made as a user makes it; a new page's name box is answered.
    const struct {
        const char *kind;
        std::function<void(TRunning &)> make;
        const char *typed, *named;
    } kinds[] = {
        {"geometry", [](TRunning &r) { r.form.Action("New/Geometry")->trigger(); }, "g1.geo", "g1"},
        {"script",
         [](TRunning &r) {
             TDialogKeys user;
             user.Answers = {QStringLiteral("Script1")};
             r.form.Action("New/Script")->trigger();
         },
         "s1.vbs", "s1"},
        {"code module", [&](TRunning &r) { r.OpenByKeys(module); }, "m1.cmf", "m1"},
        {"schematic",
         [](TRunning &r) {
             TDialogKeys user;
             user.Answers = {QStringLiteral("J")};
             r.form.Action("New/Schematic")->trigger();
         },
         "J.sch", "J"},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind);
        TRunning r;
        k.make(r);
        TPageFrame *page = TPageFrame::ActiveFrame;
        ASSERT_NE(page, nullptr);
        const QString saved = QDir(b.path()).absoluteFilePath(QLatin1String(k.typed));
        {
            TDialogKeys user;
            user.Answers = {saved};
            QTest::keyClick(&r.form, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            ASSERT_EQ(user.Seen.size(), 1u);
        }
        ASSERT_TRUE(QFileInfo(saved).isFile());
        EXPECT_EQ(FrontTab(r.form), k.named);
        EXPECT_EQ(page->OwnFile(), saved);
        r.OpenByKeys(Example("load.s1p"));
        const int pages = r.form.Pages()->count();
        r.OpenByKeys(saved);
        EXPECT_EQ(TPageFrame::ActiveFrame.data(), page);
        EXPECT_EQ(r.form.Pages()->count(), pages);
        QFile::remove(saved);
    }
}

// The recent list holds a file once, however it was reached: by its name,
// through a link, with "x/../" in its path. Before, each spelling took an
// entry of its own and pushed other files off the list's eight.
TEST_F(TPageFiles, TheRecentListHoldsAFileOnceHoweverItIsNamed)
{
    const QString amp = Copy(Example("amp.s2p"), a, "amp.s2p");
    const QString link = QDir(a.path()).absoluteFilePath("link.s2p");
    ASSERT_TRUE(QFile::link(amp, link));
    ASSERT_TRUE(QDir(a.path()).mkdir("x"));
    const QString dotted = a.path() + "/x/../amp.s2p";
    TRunning r;
    r.form.FileHistory.clear(); // what earlier tests left
    RebuildHistoryMenus(r.form);
    r.OpenByKeys(Example("load.s1p"));
    for (const QString &fn : {amp, link, dotted})
        r.OpenByKeys(fn);
    // The recent entries as the File menu offers them after Exit.
    auto *file = r.form.menuBar()->findChild<QMenu *>(QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    QStringList entries;
    const QList<QAction *> actions = file->actions();
    for (qsizetype k = actions.indexOf(r.form.Action("File/Exit")) + 1; k < actions.size(); ++k)
        if (!actions[k]->isSeparator())
            entries << actions[k]->text();
    ASSERT_EQ(entries.size(), 2) << entries.join(", ").toStdString();
    EXPECT_EQ(QFileInfo(entries[0]).canonicalFilePath(), QFileInfo(amp).canonicalFilePath());
    EXPECT_EQ(QFileInfo(entries[1]).fileName(), "load.s1p");
}
