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
#include <QMenu>
#include <QTextCursor>
#include <QPointer>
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

// File > Exit (what Ctrl+Q does) or SIGTERM with the program's other windows
// open: a code page's Symbols window, a geometry page's 3-D view, the
// remote-control log and the help. Every window goes and the program's
// event loop ends at once, as the process then does. Before, the Symbols
// window stayed and kept the process alive, which then took later starts'
// hand-offs and showed nothing.
TEST(CodePages, ExitEndsTheProgramWhateverWindowsAreOpen)
{
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "File > Exit");
        TScriptedPrompt prompt;
        TPromptScope scope(&prompt);
        TMainForm form;
        form.show();
        TQuitSignals quitSignals([&form] { form.close(); });
        form.OpenFile(QStringLiteral(TRELLIN_EXAMPLES "/ampmarker.cmf"));
        auto *page = qobject_cast<TCodeFrame *>(TPageFrame::ActiveFrame.data());
        ASSERT_NE(page, nullptr);
        QToolBar *bar = page->ToolBar();
        for (QAction *a : bar->actions())
            if (a->text() == QStringLiteral("Symbols"))
                QTest::mouseClick(bar->widgetForAction(a), Qt::LeftButton);
        QPointer<QWidget> symbols = &page->Symbols();
        ASSERT_TRUE(symbols->isVisible());
        for (const char *command : {"New/Geometry", "Options/Remote log", "Help/Contents"})
            ASSERT_NE(form.Action(QLatin1String(command)), nullptr) << command;
        form.Action(QStringLiteral("New/Geometry"))->trigger();
        QWidget *geometry = TPageFrame::ActiveFrame.data();
        ASSERT_NE(geometry, nullptr);
        for (QToolBar *tools : geometry->findChildren<QToolBar *>())
            for (QAction *a : tools->actions())
                if (a->text() == QStringLiteral("3D"))
                    a->trigger();
        form.Action(QStringLiteral("Options/Remote log"))->trigger();
        form.Action(QStringLiteral("Help/Contents"))->trigger();
        QStringList open;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != &form)
                open << w->windowTitle();
        EXPECT_GE(open.size(), 4) << open.join(" | ").toStdString();

        bool hung = false;
        QTimer::singleShot(0, &form, [&] {
            if (bySignal)
                ::raise(SIGTERM);
            else
                form.Action(QStringLiteral("File/Exit"))->trigger();
        });
        // A program that does not end is ended here, and the test fails.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            hung = true;
            QCoreApplication::exit(2);
        });
        watchdog.start(5000);
        const int code = QApplication::exec();
        watchdog.stop();
        EXPECT_FALSE(hung);
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(form.isVisible());
        QStringList left;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                left << w->windowTitle();
        EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
        // The window belongs to its page: it goes with it.
        form.FreePage(page);
        EXPECT_TRUE(symbols.isNull());
    }
}

// A module file named as a page's first module ("Module1.cmf") opens with
// its text, without a question, runs, and File > Save writes it back as it
// was. Before, the program asked whether to overwrite a module no one had
// opened, and either answer left an empty editor that Save wrote over the file.
TEST(CodePages, AModuleNamedModule1OpensWithItsText)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("Module1.cmf"));
    const QString text = QStringLiteral("Func twice(n: Int): Int\r\n  result := 2 * n\r\nEndProc\r\n");
    {
        QFile f(fn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TMainForm form;
    form.show();
    form.OpenFile(fn);
    auto *page = qobject_cast<TCodeFrame *>(TPageFrame::ActiveFrame.data());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(prompt.asked.isEmpty()) << prompt.asked.join('\n').toStdString();
    EXPECT_EQ(page->Editor()->toPlainText(), QStringLiteral("Func twice(n: Int): Int\n  result := 2 * n\nEndProc"));
    EXPECT_EQ(page->Mname, QStringLiteral("Module1"));
    page->CommandLine()->setText(QStringLiteral("twice(21)"));
    QTest::keyClick(page->CommandLine(), Qt::Key_Return);
    EXPECT_EQ(page->Messages().last(), QStringLiteral("42"));
    form.Action(QStringLiteral("File/Save"))->trigger();
    EXPECT_EQ(ReadAll(fn), text);
}

// Edit > Delete on a code page deletes the editor's selection, and Undo
// brings it back. Before, the command was offered and did nothing.
TEST(CodePages, EditDeleteDeletesTheSelection)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TMainForm form;
    form.show();
    auto *page = static_cast<TCodeFrame *>(form.CreatePage(QStringLiteral("Code1"), ptcode));
    page->SetActive();
    page->Editor()->setPlainText(QStringLiteral("Proc p\n  Print(\"gone\")\nEndProc"));
    QTextCursor line(page->Editor()->document()->findBlockByNumber(1));
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    page->Editor()->setTextCursor(line);
    emit form.findChild<QMenu *>(QStringLiteral("Edit"))->aboutToShow();
    QAction *del = form.Action(QStringLiteral("Edit/Delete"));
    ASSERT_TRUE(del->isEnabled());
    del->trigger();
    EXPECT_EQ(page->Editor()->toPlainText(), QStringLiteral("Proc p\n\nEndProc"));
    form.Action(QStringLiteral("Edit/Undo"))->trigger();
    EXPECT_EQ(page->Editor()->toPlainText(), QStringLiteral("Proc p\n  Print(\"gone\")\nEndProc"));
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
