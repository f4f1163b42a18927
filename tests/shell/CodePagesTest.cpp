// Code pages in the main window: quitting while a program runs, the
// question before unsaved edits go, File > Save, and module files that are
// too large to read.
#include <gtest/gtest.h>

#include "common/QtPrint.h"

#include "automation/CodeFrame.h"
#include "platform/QuitSignals.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <csignal>

namespace {

const char *const SpinText = "Proc spin\n"
                             "  n := 0;\n"
                             "  while 1 < 2 do\n"
                             "    n := n + 1\n"
                             "  endwhile\n"
                             "EndProc";

QString ReadAll(const QString &fn)
{
    QFile f(fn);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Quitting while a code page runs an endless loop: by File > Exit (what
// Ctrl+Q does), or by SIGTERM as a session's end or "kill" sends it, which
// the program turns into a close of its window. The run stops, the window
// closes and the program's event loop ends, as the process then does. A
// module with unsaved edits asks first, even while its program runs.
// Before, the window hid and the loop ran on, keeping the process alive.
TEST(CodePages, QuittingDuringARunStopsTheRunAndTheProgramEnds)
{
    struct Case {
        const char *name;
        bool bySignal;
        bool edited;
    };
    const Case cases[] = {
        {"File > Exit", false, false},
        {"SIGTERM", true, false},
        {"File > Exit with unsaved edits, answered No", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedPrompt prompt;
        TPromptScope scope(&prompt);
        TMainForm form;
        form.show();
        TQuitSignals quitSignals([&form] { form.close(); });
        auto *page = static_cast<TCodeFrame *>(form.CreatePage(QStringLiteral("Spin"), ptcode));
        page->Editor()->setPlainText(QString::fromLatin1(SpinText));
        page->SetModified(c.edited);
        prompt.answers = {pbNo};
        page->CommandLine()->setText(QStringLiteral("spin"));

        bool ranWhenQuit = false;
        bool hung = false;
        QTimer::singleShot(0, page, [page] { QTest::keyClick(page->CommandLine(), Qt::Key_Return); });
        QTimer::singleShot(300, &form, [&] {
            ranWhenQuit = page->IsRunning();
            if (c.bySignal)
                ::raise(SIGTERM);
            else // what Ctrl+Q does on a desktop (the offscreen platform binds no key to Quit)
                form.Action(QStringLiteral("File/Exit"))->trigger();
        });
        // A program that does not end is ended here, and the test fails.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            hung = true;
            page->Compiler().StopRun();
            QCoreApplication::exit(2);
        });
        watchdog.start(10000);
        const int code = QApplication::exec();
        watchdog.stop();
        EXPECT_TRUE(ranWhenQuit);
        EXPECT_FALSE(hung);
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(page->IsRunning());
        EXPECT_EQ(page->Messages().last(), QStringLiteral("Stopped"));
        EXPECT_EQ(prompt.asked, c.edited ? QStringList{QStringLiteral("Save changes to the module \"Spin\"?")}
                                         : QStringList{});
    }
}

// File > Close on the page of a running program is refused with a word:
// the run's loop is under the command and the page must outlive it. After
// a Stop the page closes.
TEST(CodePages, ThePageOfARunningProgramStaysUntilItsRunStops)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TMainForm form;
    form.show();
    auto *page = static_cast<TCodeFrame *>(form.CreatePage(QStringLiteral("Spin"), ptcode));
    page->SetActive();
    page->Editor()->setPlainText(QString::fromLatin1(SpinText));
    page->SetModified(false);
    page->CommandLine()->setText(QStringLiteral("spin"));
    bool keptWhileRunning = false;
    QTimer::singleShot(200, &form, [&] {
        form.Action(QStringLiteral("File/Close"))->trigger();
        keptWhileRunning = form.PageFrames().contains(page) && page->IsRunning();
        for (QAction *a : page->ToolBar()->actions())
            if (a->text() == QStringLiteral("Stop"))
                a->trigger();
    });
    // A program that does not end is ended here, and the test fails.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [page] { page->Compiler().StopRun(); });
    watchdog.start(10000);
    QTest::keyClick(page->CommandLine(), Qt::Key_Return);
    EXPECT_TRUE(watchdog.isActive());
    watchdog.stop();
    EXPECT_TRUE(keptWhileRunning);
    ASSERT_FALSE(prompt.shown.isEmpty());
    EXPECT_TRUE(prompt.shown.last().endsWith(
        QStringLiteral("The program of \"Spin\" is running. Stop it before closing its page.")))
        << prompt.shown.last().toStdString();
    EXPECT_EQ(page->Messages().last(), QStringLiteral("Stopped"));
    form.Action(QStringLiteral("File/Close"))->trigger();
    EXPECT_FALSE(form.PageFrames().contains(page));
}

// A module with unsaved edits asks before its page closes and before the
// program closes; Cancel keeps both, Yes saves, and the page goes.
TEST(CodePages, UnsavedEditsAskBeforeThePageOrTheProgramCloses)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("filter.cmf"));
    {
        QFile f(fn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Proc p\r\nEndProc\r\n");
    }
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TMainForm form;
    form.show();
    form.OpenFile(fn);
    auto *page = qobject_cast<TCodeFrame *>(TPageFrame::ActiveFrame.data());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsModified());
    QTextCursor cursor(page->Editor()->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\n\\\\ edited"));
    EXPECT_TRUE(page->IsModified());
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("filter*")));

    const QString question = QStringLiteral("Save changes to the module \"filter\"?");
    prompt.answers = {pbCancel};
    form.Action(QStringLiteral("File/Close"))->trigger();
    EXPECT_EQ(prompt.asked.last(), question);
    EXPECT_TRUE(form.PageFrames().contains(page));

    prompt.answers = {pbCancel};
    EXPECT_FALSE(form.close());
    EXPECT_EQ(prompt.asked.last(), question);
    EXPECT_TRUE(form.isVisible());

    prompt.answers = {pbYes};
    form.Action(QStringLiteral("File/Close"))->trigger();
    EXPECT_FALSE(form.PageFrames().contains(page));
    EXPECT_EQ(ReadAll(fn), QStringLiteral("Proc p\r\nEndProc\r\n\\\\ edited\r\n"));

    // Nothing unsaved: the program closes without a question.
    const int questions = prompt.asked.size();
    EXPECT_TRUE(form.close());
    EXPECT_EQ(prompt.asked.size(), questions);
}

// File > Save writes the active code page's module; on a new page it asks
// for the name first, and the page takes it.
TEST(CodePages, FileSaveWritesTheModule)
{
    QTemporaryDir dir;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TMainForm form;
    form.show();
    auto *page = static_cast<TCodeFrame *>(form.CreatePage(QStringLiteral("Code1"), ptcode));
    page->SetActive();
    page->Editor()->setPlainText(QStringLiteral("Func twice(n: Int): Int\n  result := 2 * n\nEndProc"));
    prompt.fileNames = {dir.filePath(QStringLiteral("twice"))};
    form.Action(QStringLiteral("File/Save"))->trigger();
    const QString fn = dir.filePath(QStringLiteral("twice.cmf"));
    EXPECT_EQ(page->Filename, fn);
    EXPECT_EQ(page->Mname, QStringLiteral("twice"));
    EXPECT_FALSE(page->IsModified());
    EXPECT_EQ(ReadAll(fn), QStringLiteral("Func twice(n: Int): Int\r\n  result := 2 * n\r\nEndProc\r\n"));

    page->Editor()->moveCursor(QTextCursor::End);
    page->Editor()->insertPlainText(QStringLiteral("\n"));
    form.Action(QStringLiteral("File/Save"))->trigger();
    EXPECT_TRUE(prompt.fileNames.empty());
    EXPECT_EQ(ReadAll(fn), QStringLiteral("Func twice(n: Int): Int\r\n  result := 2 * n\r\nEndProc\r\n\r\n"));
}

// A module file is bounded as the data files are: a 2 GB ".cmf" is refused
// at once with the message a 2 GB ".s2p" gets, and leaves no page.
TEST(CodePages, AHugeModuleIsRefusedAsAHugeDataFileIs)
{
    QTemporaryDir dir;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TMainForm form;
    const int pages = form.PageFrames().size();
    for (const char *name : {"big.cmf", "big.s2p"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(2) << 30)); // sparse: it takes no room
    }
    form.OpenFile(dir.filePath(QStringLiteral("big.cmf")));
    form.OpenFile(dir.filePath(QStringLiteral("big.s2p")));
    ASSERT_EQ(prompt.shown.size(), 2);
    EXPECT_TRUE(prompt.shown[0].endsWith("The file \"" + dir.filePath(QStringLiteral("big.cmf")) +
                                         "\" is larger than 16 MB, the most a code module may hold; it is not read."))
        << prompt.shown[0].toStdString();
    EXPECT_TRUE(prompt.shown[1].endsWith("The file \"" + dir.filePath(QStringLiteral("big.s2p")) +
                                         "\" is larger than 256 MB, the most a Touchstone file may hold; it is not read."))
        << prompt.shown[1].toStdString();
    EXPECT_EQ(form.PageFrames().size(), pages);
}

} // namespace
