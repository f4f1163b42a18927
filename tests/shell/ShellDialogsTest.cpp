/*
 * Drives the shell's dialogs and forms without a user and checks what each hands back. Code that
 * opens a modal dialog is answered by a hook set up beforehand, which reads the dialog, fills it
 * in and closes it so that the blocked call can return. Links and drops are fed through Qt's own
 * URL handlers and events instead. The program folder is shared global state that the help test
 * both reads and sets.
 */
#include <gtest/gtest.h>

#include "common/QtPrint.h"

#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "shell/AboutForm.h"
#include "ui/BrowseForFolder.h"
#include "ui/DragFromShell.h"
#include "ui/HelpTopics.h"
#include "ui/InputQueryEx.h"
#include "ui/ModalDialog.h"
#include "shell/ShellGlobals.h"
#include "shell/SplashForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>

TEST(InputQueryEx, OpensPlacedWithTextSelected)
{
    QString value = "Chart1";
    QPoint where;
    QString selected;
    {
        // The hook must exist before the call below, which returns only once the dialog is closed.
        // It records position and selection first, because setText drops the selection.
        TModalHookScope hook([&](QDialog &d) {
            where = d.pos();
            auto *edit = d.findChild<QLineEdit *>("Edit");
            selected = edit->selectedText();
            edit->setText("Renamed");
            // The first button found accepts and the last one cancels, so these tests depend on
            // the order in which the dialog creates its buttons.
            d.findChildren<QPushButton *>().front()->click();
        });
        EXPECT_TRUE(InputQueryEx("Rename", "New name", value, 120, 80));
    }
    EXPECT_EQ(where, QPoint(120, 80));
    EXPECT_EQ(selected, QStringLiteral("Chart1"));
    EXPECT_EQ(value, QStringLiteral("Renamed"));

    TModalHookScope cancel([](QDialog &d) {
        d.findChild<QLineEdit *>("Edit")->setText("ignored");
        d.findChildren<QPushButton *>().back()->click();
    });
    EXPECT_FALSE(InputQueryEx("Rename", "New name", value, 0, 0));
    // Cancelling must leave the caller's string alone: it still holds "Renamed" from the first
    // dialog, not "ignored".
    EXPECT_EQ(value, QStringLiteral("Renamed"));
}

namespace {

// QDesktopServices calls the handler by slot name, so this class needs Q_OBJECT and the moc
// include at the end.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void Open(const QUrl &url) { urls << url; }
};

} // namespace

TEST(AboutForm, LinksGoThroughTheDesktop)
{
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    QDesktopServices::setUrlHandler("mailto", &catcher, "Open");
    TAboutform about(nullptr);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Trellin"));
    about.URLClick();
    about.EMAILClick();
    // The handlers are removed before the assertions, since a failing ASSERT leaves the test at
    // once and catcher dies with it.
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("mailto");
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0].scheme(), QStringLiteral("https"));
    EXPECT_EQ(catcher.urls[1].scheme(), QStringLiteral("mailto"));
    EXPECT_FALSE(catcher.urls[1].path().isEmpty());
}

TEST(DragFromShell, ReportsEachDroppedFileInOrder)
{
    QWidget target;
    target.resize(100, 100);
    target.show();
    QStringList got;
    TDragFromShell drops(&target);
    drops.OnShellDragDrop = [&](QObject *, const QString &f) { got << f; };
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/d/a.s2p"), QUrl::fromLocalFile("/d/b.s1p"), QUrl::fromLocalFile("/d/c.wqd")});
    // A drop follows an accepted enter event, as in a real drag; both carry the same mime data.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    EXPECT_EQ(got, (QStringList{"/d/a.s2p", "/d/b.s1p", "/d/c.wqd"}));
    EXPECT_TRUE(target.acceptDrops());
    EXPECT_THROW(TDragFromShell(nullptr), ETrellinError);
}

TEST(BrowseForFolder, StartsAtFolderNameAndReturnsTheChoice)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("sub/deeper");
    TBrowseForFolder browse(nullptr);
    browse.FolderName = dir.filePath("sub");
    QString start;
    TModalHookScope hook([&](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        start = fd.directory().absolutePath();
        fd.selectFile(dir.filePath("sub/deeper"));
        // QFileDialog::accept is protected, so the call goes through the public QDialog::accept,
        // which still dispatches virtually to the file dialog's version.
        static_cast<QDialog &>(fd).accept();
    });
    EXPECT_TRUE(browse.Execute());
    // With FolderName at "sub", the dialog opens in the folder that contains it.
    EXPECT_EQ(start, QDir(dir.path()).absolutePath());
    EXPECT_EQ(browse.FolderName, QDir::cleanPath(dir.filePath("sub/deeper")));
    EXPECT_EQ(browse.DisplayName(), QStringLiteral("deeper"));
}

TEST(HelpTopics, TopicsMapToPagesAndMissingPagesSaySo)
{
    EXPECT_EQ(HelpTopicPath("Trellin3.chm", "html\\Comments.htm"), ProgramFolder + "help/html/Comments.htm");
    // The second book gets its own folder under help, while the first maps straight to help.
    // Backslashes become slashes, and a leading one adds no empty path part.
    EXPECT_EQ(HelpTopicPath("script56.chm", "\\html\\vbscripttoc.htm"), ProgramFolder + "help/script56/html/vbscripttoc.htm");
    ProgramFolder = QStringLiteral(TRELLIN_PROGRAM_DIR "/");
    ShowHelpTopic("html\\optionsdlg.htm");
    auto *browser = qApp->findChild<QTextBrowser *>("HelpBrowser");
    // A window without a parent is not a child of the application object, so the top-level widgets
    // are searched as well.
    if (!browser)
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((browser = w->findChild<QTextBrowser *>("HelpBrowser")))
                break;
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains("Cancel"));
    ShowHelpTopic("html\\NoSuchTopic.htm");
    // The same browser is read again, so the second topic has to replace the first in the window
    // already open.
    EXPECT_TRUE(browser->toPlainText().contains("NoSuchTopic.htm"));
    EXPECT_TRUE(browser->toPlainText().contains("missing"));
    browser->window()->close();
}

TEST(SplashForm, FixedSizeAndVersion)
{
    TSplashForm splash;
    EXPECT_EQ(splash.size(), QSize(593, 332));
    EXPECT_EQ(splash.Version(), QStringLiteral("Version...3.53"));
    EXPECT_FALSE(splash.grab().isNull());
}

#include "ShellDialogsTest.moc"
