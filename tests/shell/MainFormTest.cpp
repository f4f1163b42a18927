/*
 * Runs a real TMainForm through its own commands, hand-built Qt events and the settings file, and
 * checks what a user would then see: tabs, windows, menus, message lists and status panels. Each
 * test builds its own form, and the shell's globals (SettingsIni, the tree root nodes,
 * TPageFrame::ActiveFrame, AbortRequested) are read against the form alive at that moment. Pages
 * come from makers held in form.PageMakers, so a test that creates pages calls InstallTestPages
 * first. Settings on disk and AbortRequested outlast a form, so tests that switch to the forms
 * view or set that flag put it back before they end.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QMouseEvent>

#include "common/QtPrint.h"

#include "platform/IniFile.h"
#include "platform/UserPrompt.h"
#include "shell/ChildForm.h"
#include "shell/MainForm.h"
#include "shell/ShellGlobals.h"
#include "ui/TabbedHeader.h"
#include "shell/TestPage.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QSet>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// Takes column 0 of the top-level items in tree order, so comparing the result checks the order of
// the roots as well as their names; an empty tree gives an empty list.
QStringList RootTexts(QTreeWidget *tree)
{
    QStringList r;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        r << tree->topLevelItem(i)->text(0);
    return r;
}

} // namespace

// Runs in two halves: the first form is shaped by hand and closed inside a block, so that it is
// fully destroyed before the settings file is read; a second form then has to come up with the
// same width, pane, history and toolbar row.
TEST(MainForm, FirstStartMakesFoldersAndCloseKeepsLayout)
{
    // Removing the folder makes this a true first start. A Trellin.ini left by an earlier run
    // would fail the check below that no file exists yet.
    QDir(SettingsFolder).removeRecursively();
    {
        TMainForm form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Trellin3"));
        for (const QString &f : {SettingsFolder, DataFolder, ScriptsFolder})
            EXPECT_TRUE(QDir(f).exists()) << qPrintable(f);
        EXPECT_EQ(SettingsIni->FileName(), SettingsFolder + "Trellin.ini");
        // The settings file is written once, at the close.
        EXPECT_FALSE(QFileInfo::exists(SettingsFolder + "Trellin.ini"));
        EXPECT_TRUE(form.ProjectPaneVisible());
        // The message pane shows from the start: errors are seen.
        EXPECT_TRUE(form.MessagePaneVisible());
        form.show();
        form.resize(900, 650);
        form.SetMessagePaneVisible(true);
        // The chart toolbar moved to a row of its own.
        form.removeToolBar(form.ChartToolBar);
        // The break has to come before the toolbar is added: it opens a new row, and the toolbar
        // added next lands on that row.
        form.addToolBarBreak();
        form.addToolBar(form.ChartToolBar);
        // removeToolBar also hides the toolbar and addToolBar does not show it again, so without
        // this call the layout would be saved with the toolbar hidden.
        form.ChartToolBar->show();
        form.FileHistory = QStringList{"/data/b.s2p", "/data/a.s1p"};
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_TRUE(form.close());
    }
    // The global is null once the form is gone, so the test opens the file through a TIniFile of
    // its own.
    EXPECT_EQ(SettingsIni, nullptr);
    TIniFile ini(SettingsFolder + "Trellin.ini");
    EXPECT_EQ(ini.ReadInteger("Main", "Width", 0), 900);
    EXPECT_TRUE(ini.ReadBool("Main", "ViewMessPane", false));
    // The history is stored in list order under numbered keys: entry 0 becomes F0 and entry 1
    // becomes F1, so the order survives the restart.
    EXPECT_EQ(ini.ReadSectionValues("recent"), (QStringList{"F0=/data/b.s2p", "F1=/data/a.s1p"}));
    // The instrument libraries are there to be edited.
    EXPECT_EQ(ini.ReadString("System", "VisaLibrary", ""), "libvisa.so");

    TMainForm again;
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.width(), 900);
    EXPECT_TRUE(again.MessagePaneVisible());
    EXPECT_EQ(again.FileHistory, (QStringList{"/data/b.s2p", "/data/a.s1p"}));
    // A larger y means a lower row, which shows that the break between the toolbars was restored
    // and not only their visibility.
    EXPECT_GT(again.ChartToolBar->y(), again.SystemToolBar->y());
}

TEST(MainForm, TreeRootsMessageTabsAndStatusBar)
{
    TMainForm form;
    EXPECT_EQ(RootTexts(form.TreeView1()), (QStringList{"Data Files", "Sweeps", "Limits", "Schematics", "Charts",
                                                        "Scripts", "IO Libraries", "Instruments", "Equations",
                                                        "Components"}));
    // The root nodes are also reachable as globals; these must point at the roots of the live
    // form's tree.
    EXPECT_EQ(ChartsNode->text(0), QStringLiteral("Charts"));
    EXPECT_EQ(IOLibrariesNode->text(0), QStringLiteral("IO Libraries"));
    EXPECT_EQ(form.MessageHeader()->Tabs(), (QStringList{"Command", "Errors", "Output"}));
    form.Status(3, "1.2 GHz");
    EXPECT_EQ(form.StatusText(3), QStringLiteral("1.2 GHz"));
    form.Status(6, "kept");
    form.SetColpanel(Qt::red);
    // ClearStatus empties panel 3 and resets the colour panel but leaves panel 6 alone. A change
    // of page goes further and clears panels 2 to 6, as the last test here checks.
    form.ClearStatus();
    EXPECT_TRUE(form.StatusText(3).isEmpty());
    EXPECT_EQ(form.StatusText(6), QStringLiteral("kept"));
    EXPECT_NE(form.Colpanel(), QColor(Qt::red));
}

TEST(MainForm, MessageListsKeepAtMost101Lines)
{
    TMainForm form;
    for (int i = 1; i <= 100; ++i)
        form.AddErrorLine(QString("line %1").arg(i));
    form.AddErrorLine("line 101");
    QStringList lines = form.MessageLines(1);
    ASSERT_EQ(lines.size(), 101);
    EXPECT_EQ(lines.front(), QStringLiteral("line 1"));
    form.AddErrorLine("line 102");
    lines = form.MessageLines(1);
    ASSERT_EQ(lines.size(), 101);
    EXPECT_EQ(lines.front(), QStringLiteral("line 2"));
    EXPECT_EQ(lines.back(), QStringLiteral("line 102"));
    // The caption counts the lines held, not the lines added: 102 were added and it shows 101. A
    // list that received nothing keeps its plain caption.
    EXPECT_EQ(form.MessageHeader()->Tabs()[1], QStringLiteral(" Errors(101) "));
    EXPECT_EQ(form.MessageHeader()->Tabs()[0], QStringLiteral("Command"));

    form.AddOutputLine("result");
    form.ClearOutputPane();
    EXPECT_TRUE(form.MessageLines(2).isEmpty());
    // ClearOutputPane empties the list without touching the caption, so the count of 1 stays on
    // the tab.
    EXPECT_EQ(form.MessageHeader()->Tabs()[2], QStringLiteral(" Output(1) "));
    form.ClearMessagePane();
    EXPECT_TRUE(form.MessageLines(1).isEmpty());
    // ClearMessagePane resets the captions as well, to padded texts that differ from the ones at
    // start: the first tab reads " Messages " instead of "Command".
    EXPECT_EQ(form.MessageHeader()->Tabs(), (QStringList{" Messages ", " Errors ", " Output "}));
}

TEST(MainForm, MessageHeaderSwitchesListsAndHidesPane)
{
    TMainForm form;
    // isVisible is true only when all parents are shown too, so the form and its message pane must
    // be visible before the lists inside are compared.
    form.show();
    form.SetMessagePaneVisible(true);
    form.MessageHeader()->SetTabIndex(2);
    EXPECT_TRUE(form.findChild<QWidget *>("OutputWin")->isVisible());
    EXPECT_FALSE(form.findChild<QWidget *>("MessWin")->isVisible());
    form.MessageHeaderBorderIconClick(0);
    EXPECT_FALSE(form.MessagePaneVisible());
    EXPECT_FALSE(form.findChild<QWidget *>("MessagePane")->isVisible());
}

TEST(MainForm, UniqueCaptionsIgnoreCase)
{
    TMainForm form;
    // The tree node given as parent owns the new item, so the test does not delete it.
    new QTreeWidgetItem(ChartsNode, {"chart"});
    EXPECT_EQ(form.GetUniqueCaption("Chart"), QStringLiteral("Chart(1)"));
    // Placed under another root on purpose: the search for a free caption is not limited to
    // charts, so "Chart(1)" among the limits moves the next answer on to "Chart(2)".
    new QTreeWidgetItem(LimitsNode, {"Chart(1)"});
    EXPECT_EQ(form.GetUniqueCaption("Chart"), QStringLiteral("Chart(2)"));
    // A caption that nobody uses comes back as it is, without a number.
    EXPECT_EQ(form.GetUniqueCaption("Load Pull"), QStringLiteral("Load Pull"));
}

// Follows one Smith page, a script page and a grid page through creation, switching and closing,
// and checks that menus and Edit commands answer to the page in front.
TEST(MainForm, PagesByKindAndEditRouting)
{
    TMainForm form;
    // The chart pages install their makers; without one a kind cannot be made.
    form.PageMakers = {};
    EXPECT_THROW(form.CreatePage("S1", ptsmith), std::exception);
    // A failed CreatePage must not leave an empty tab behind.
    EXPECT_EQ(form.Pages()->count(), 0);
    InstallTestPages(form.PageMakers);
    // The cast holds because InstallTestPages has just supplied the makers; the test needs the
    // concrete type to set the page's flags and read its call log.
    auto *smith = static_cast<TTestPage *>(form.CreatePage("amp", ptsmith));
    EXPECT_EQ(form.Pages()->tabText(0), QStringLiteral("amp"));
    EXPECT_EQ(TPageFrame::ActiveFrame, smith);
    EXPECT_TRUE(form.Action("Functions")->isEnabled());
    auto *script = form.CreatePage("Script1", ptscript);
    // A script page takes a place among the tabs, here index 1, but its tab stays hidden. Code
    // that counts pages and code that counts visible tabs therefore get different numbers.
    EXPECT_FALSE(form.Pages()->isTabVisible(1));
    EXPECT_EQ(script->Kind(), ptscript);
    EXPECT_EQ(form.Action("Functions")->statusTip(), QString());
    form.CreatePage("grid", ptxy);
    EXPECT_FALSE(form.Action("Functions")->isEnabled());
    // Greyed, the menu says why, as a greyed command does.
    EXPECT_TRUE(form.Action("Functions")->statusTip().startsWith("Functions needs a Smith chart page"))
        << form.Action("Functions")->statusTip().toStdString();
    EXPECT_EQ(form.Action("Functions")->toolTip(), form.Action("Functions")->statusTip());
    {
        // The pointer over the greyed menu on the bar shows the reason on the status line.
        form.show();
        QMenuBar *bar = form.menuBar();
        const QPoint over = bar->actionGeometry(form.Action("Functions")).center();
        // The event is built by hand and sent straight to the menu bar, so the result does not
        // depend on where the real pointer is.
        QMouseEvent move(QEvent::MouseMove, QPointF(over), QPointF(bar->mapToGlobal(over)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &move);
        EXPECT_EQ(form.statusBar()->currentMessage(), form.Action("Functions")->statusTip());
    }
    EXPECT_TRUE(form.Action("Tools")->isEnabled());

    form.Pages()->setCurrentIndex(0);
    EXPECT_EQ(TPageFrame::ActiveFrame, smith);
    smith->undo = true;
    smith->clipboard = true;
    // Edit1Click brings the menu's enabled states up to date from the page. Only undo and
    // clipboard are set on it, and clipboard concerns the picture, so Cut and Paste stay disabled.
    form.Edit1Click();
    EXPECT_TRUE(form.Action("Edit/Undo")->isEnabled());
    EXPECT_FALSE(form.Action("Edit/Cut")->isEnabled());
    EXPECT_FALSE(form.Action("Edit/Paste")->isEnabled());
    // Drops whatever was logged so far, so that the list compared below holds just the eight
    // commands that follow.
    smith->calls.clear();
    form.Undo1Click();
    form.Redo1Click();
    form.Cut1Click();
    form.Copy1Click();
    form.Paste1Click();
    form.Delete1Click();
    form.SelectAll1Click();
    // The seven calls before this run the handlers directly, whatever the menu state. trigger() is
    // ignored on a disabled action, so this one works only because clipboard was set on the page.
    form.Action("Edit/Copy to Clipboard")->trigger();
    EXPECT_EQ(smith->calls, (QStringList{"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "SelectAll", "CopyToClipboard"}));

    form.CloseOtherPagesClick();
    EXPECT_EQ(form.PageFrames(), QList<TPageFrame *>{smith});
    form.ClosePageMenuClick();
    EXPECT_EQ(form.Pages()->count(), 0);
    EXPECT_EQ(TPageFrame::ActiveFrame, nullptr);
    // With no active page there is nothing to pass the command to; getting past this call without
    // a crash is the check.
    form.Undo1Click();
}

TEST(MainForm, FirstPageTakesItsPlaceBeforeItIsPainted)
{
    // The page area is laid out when the page replaces the "No pages open"
    // note, not at the next turn of the event loop: a big chart painted at
    // the note's place would be painted again, for seconds, once it moved.
    TMainForm form;
    InstallTestPages(form.PageMakers);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QWidget *area = form.Pages()->parentWidget();
    form.CreatePage("amp", ptsmith);
    // Recorded before the event loop turns. Were the layout left to a posted event, the geometry
    // would change during the two turns below and the comparison would fail.
    const QRect placed = form.Pages()->geometry();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(form.Pages()->geometry(), placed);
    EXPECT_EQ(placed, area->rect());
}

TEST(MainForm, TileSixteenKeepsEveryWindowInsideAndEachHasItsIcon)
{
    TMainForm form;
    InstallTestPages(form.PageMakers);
    form.resize(1000, 800);
    form.show();
    form.SetViewAsForms(true);
    // Odd numbers make grid pages and even ones Smith pages, so a window given the wrong kind's
    // icon can show up in the comparison.
    for (int i = 0; i < 16; ++i)
        form.CreatePage(QStringLiteral("page%1").arg(i), i % 2 ? ptxy : ptsmith);
    const QList<QMdiSubWindow *> children = form.MdiArea()->subWindowList();
    ASSERT_EQ(children.size(), 16);
    form.Action("Window/Tile")->trigger();
    // Child window geometries are relative to the viewport, so its rectangle is the one they have
    // to fit in.
    const QRect area = form.MdiArea()->viewport()->rect();
    QSet<int> columns;
    for (QMdiSubWindow *w : children) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        EXPECT_TRUE(area.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y() << " "
                                                  << w->width() << "x" << w->height();
        // Gathers the distinct left edges; sixteen windows in a grid share four of them, which
        // gives the column count checked after the loop.
        columns.insert(w->x());
        // A Smith page's window shows the page's own icon, as its tab does.
        int tab = 0;
        // Looks the tab up by title, so the test does not rely on windows and tabs being in the
        // same order.
        while (tab < form.Pages()->count() && form.Pages()->tabText(tab) != w->windowTitle())
            ++tab;
        // If no title matched, tab equals the count; stopping here avoids asking for the icon of a
        // tab that does not exist.
        ASSERT_LT(tab, form.Pages()->count());
        // QIcon has no equality operator, so both icons are drawn at 16 pixels and the images
        // compared.
        EXPECT_EQ(w->windowIcon().pixmap(16).toImage(), form.Pages()->tabIcon(tab).pixmap(16).toImage());
    }
    EXPECT_EQ(columns.size(), 4);
    // The next start shows tabs again.
    form.SetViewAsForms(false);
}

// The page windows' area follows the program losing and regaining the
// desktop's focus (its window in front loses and regains its active look),
// whether the pages were windows from the start or became windows later.
TEST(MainForm, PageWindowsFollowTheProgramLeavingAndComingBack)
{
    for (const bool formsFirst : {true, false}) {
        SCOPED_TRACE(formsFirst ? "forms before the pages" : "pages before forms");
        TMainForm form;
        InstallTestPages(form.PageMakers);
        form.resize(1000, 800);
        form.show();
        if (formsFirst)
            form.SetViewAsForms(true);
        form.CreatePage("one", ptsmith);
        form.CreatePage("two", ptxy);
        if (!formsFirst)
            form.SetViewAsForms(true);
        QMdiArea *area = form.MdiArea();
        ASSERT_EQ(area->subWindowList().size(), 2);
        QMdiSubWindow *front = area->subWindowList().last();
        area->setActiveSubWindow(front);
        ASSERT_EQ(area->activeSubWindow(), front);
        // Sent to the application object directly, because a real loss of focus depends on the
        // desktop the test runs on.
        QEvent away(QEvent::ApplicationDeactivate);
        QCoreApplication::sendEvent(qApp, &away);
        EXPECT_EQ(area->activeSubWindow(), nullptr);
        QEvent back(QEvent::ApplicationActivate);
        QCoreApplication::sendEvent(qApp, &back);
        // The same window must come back as the active one, not just any window.
        EXPECT_EQ(area->activeSubWindow(), front);
        // The view is remembered for the next form, and the second pass needs to start on tabs.
        form.SetViewAsForms(false);
    }
}

TEST(MainForm, ViewAsFormsAndTileThree)
{
    TMainForm form;
    InstallTestPages(form.PageMakers);
    form.resize(1000, 800);
    form.show();
    form.CreatePage("one", ptsmith);
    QAction *asForms = form.Action("View/View as forms"), *asTabs = form.Action("View/View as tabs");
    EXPECT_TRUE(asTabs->isChecked());
    form.SetViewAsForms(true);
    EXPECT_TRUE(form.MdiArea()->isVisible());
    EXPECT_FALSE(form.Pages()->isVisible());
    EXPECT_TRUE(asForms->isChecked());
    EXPECT_FALSE(asTabs->isChecked());
    form.CreatePage("two", ptxy);
    form.CreatePage("three", ptschem);
    const QList<QMdiSubWindow *> children = form.MdiArea()->subWindowList();
    ASSERT_EQ(children.size(), 3);
    EXPECT_EQ(children[1]->windowTitle(), QStringLiteral("two"));
    EXPECT_FALSE(children[1]->windowIcon().isNull());
    // Three windows tile as one across the top and two side by side below it, which the positions
    // that follow spell out.
    form.Tile1Click();
    EXPECT_EQ(children[0]->y(), 0);
    // Whole-number form of "more than one and a half times as wide": with a lower window 400 wide,
    // the upper one must exceed 600.
    EXPECT_GT(children[0]->width(), children[1]->width() + children[1]->width() / 2);
    EXPECT_EQ(children[1]->y(), children[0]->height());
    EXPECT_EQ(children[2]->y(), children[0]->height());
    EXPECT_GT(children[2]->x(), children[1]->x());

    // Cascaded, each window steps down and right and stays big enough to use.
    form.Cascade1Click();
    const QSize area = form.MdiArea()->viewport()->size();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(children[i]->width(), area.width() / 2);
        EXPECT_GE(children[i]->height(), area.height() / 2);
        if (i > 0) {
            EXPECT_GT(children[i]->x(), children[i - 1]->x());
            EXPECT_GT(children[i]->y(), children[i - 1]->y());
        }
    }

    asTabs->trigger();
    // The child windows may go only as the event loop runs, so this waits for the area to empty
    // instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.MdiArea()->subWindowList().isEmpty(); }, 10000));
    EXPECT_TRUE(asTabs->isChecked());
    EXPECT_FALSE(asForms->isChecked());
    EXPECT_TRUE(form.MdiArea()->subWindowList().isEmpty());
    // Going back to tabs must put each frame on the tab widget page with its own index in
    // PageFrames, so the order is kept.
    for (TPageFrame *f : form.PageFrames())
        EXPECT_EQ(f->parentWidget(), form.Pages()->widget(form.PageFrames().indexOf(f)));
}

// Covers the three ways a close can meet a running test: the user cancels, the test ends when
// asked, and the test ignores the request.
TEST(MainForm, CloseWaitsForTimedTestAndKeepsWindowWhileItRuns)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TMainForm form;
    form.show();
    form.AbortWaitRounds = 3;

    form.Testing = true;
    prompt.answers = {pbCancel};
    EXPECT_FALSE(form.close());

    // A test that ends when asked to: the close goes on.
    AbortRequested = false;
    prompt.answers = {pbOk};
    QTimer stopper;
    // Plays the part of the running test: it looks at AbortRequested every 10 ms and ends once the
    // close has set it. This can only work if close() lets the event loop turn while it waits.
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (AbortRequested)
            form.Testing = false;
    });
    stopper.start(10);
    EXPECT_TRUE(form.close());
    EXPECT_EQ(prompt.asked.back(), QStringLiteral("Test running !! Abort ?"));
    stopper.stop();

    // A test that does not end: the window stays and says why.
    form.show();
    // The stopper is off by now, so nothing will clear Testing and the close has to give up
    // waiting by itself.
    form.Testing = true;
    prompt.answers = {pbOk};
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    // Stops here when nothing was said, since back() on an empty list is undefined.
    ASSERT_FALSE(prompt.shown.isEmpty());
    EXPECT_TRUE(prompt.shown.back().contains("still running"));
    form.Testing = false;
    // A global that outlives this form; left set, it would look to a later test like a request to
    // stop.
    AbortRequested = false;
}

// The process may end without taking the window apart only while nothing
// in it could be lost that way: each thing that holds work makes it say no,
// and it says yes again once that is gone.
TEST(MainForm, HoldsNothingOnlyWhileNothingIsOpen)
{
    TMainForm form;
    InstallTestPages(form.PageMakers);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.HoldsNothing()) << "a fresh window";

    // Pairs the step that makes the window hold something with the step that undoes it. Since each
    // case ends empty, a refusal in the next one can only come from its own step.
    struct TCase {
        const char *name;
        std::function<void()> open, close;
    };
    // Has no parent, so showing it opens a separate top-level window beside the form.
    QWidget other;
    std::unique_ptr<QTreeWidgetItem> instrument;
    const TCase cases[] = {
        {"a page", [&] { form.CreatePage("amp", ptsmith); }, [&] { form.ClosePageMenuClick(); }},
        {"a timed test", [&] { form.Testing = true; }, [&] { form.Testing = false; }},
        {"an instrument",
         [&] {
             instrument = std::make_unique<QTreeWidgetItem>(QStringList{"VNA1"});
             // The node owns the item only while it is attached. removeChild in the closing step
             // hands it back without deleting it, so the unique_ptr is again its one owner.
             InstrumentsNode->addChild(instrument.get());
         },
         [&] { InstrumentsNode->removeChild(instrument.get()); }},
        {"another window", [&] { other.show(); }, [&] { other.hide(); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        EXPECT_FALSE(form.HoldsNothing());
        c.close();
        EXPECT_TRUE(form.HoldsNothing());
    }
}

// Opens nothing successfully on purpose: it separates files that are refused by kind, files that
// fail in the reader, and arguments that should be passed over silently.
TEST(MainForm, HandOffOpensOnlyExistingFilesOfKnownKinds)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("amp.s2p");
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A directory with a known extension, to show that the name alone is not enough.
    QDir(dir.path()).mkdir("folder.s2p");
    QFile other(dir.filePath("notes.doc"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    EXPECT_TRUE(TMainForm::IsOpenableFile(data));
    EXPECT_FALSE(TMainForm::IsOpenableFile(dir.filePath("folder.s2p")));
    EXPECT_FALSE(TMainForm::IsOpenableFile(dir.filePath("missing.s2p")));
    EXPECT_FALSE(TMainForm::IsOpenableFile(dir.filePath("notes.doc")));

    TMainForm form;
    form.HandOff(data); // empty: refused by the reader
    ASSERT_GE(form.MessageLines(1).size(), 1);
    // A failure in the reader is reported under the bare file name, while a refused kind, as
    // below, is reported with the full path in quotes.
    EXPECT_TRUE(form.MessageLines(1).back().startsWith(QFileInfo(data).fileName() + ": "));
    form.HandOff(dir.filePath("notes.doc"));
    EXPECT_EQ(form.MessageLines(1).back(),
              "\"" + dir.filePath("notes.doc") + "\" is not opened: Trellin3 opens no file of the kind \".doc\".");
    // Taken as the baseline: an empty argument and "/I" must both leave the count as it is.
    const auto lines = form.MessageLines(1).size();
    form.HandOff(QString());
    EXPECT_EQ(form.MessageLines(1).size(), lines);
    // A later start with "/I" sets up and ends: no error here for its switch.
    form.HandOff(QStringLiteral("/I"));
    EXPECT_EQ(form.MessageLines(1).size(), lines);
}

TEST(MainForm, FirstActivationTakesTheCommandLine)
{
    TMainForm form;
    form.SetCommandLine("/i");
    form.FormActivate();
    EXPECT_TRUE(form.FirstRun);
    // "/i" is not the switch: it is a file name, and no such file exists.
    EXPECT_EQ(form.MessageLines(1).back(), "\"/i\" is not opened: there is no such file.");
}

TEST(MainForm, DroppedFilesGoToTheOpenRoutine)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("drop.s1p");
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    TMainForm form;
    form.show();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(data), QUrl::fromLocalFile(dir.filePath("gone.s2p"))});
    // The enter event goes first, as in a real drag, because Qt passes the drop on to the widget
    // that accepted the enter.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    // The files are opened once the drop has returned (and the start is done).
    EXPECT_TRUE(form.MessageLines(1).isEmpty());
    // Two messages are expected, one for each file: the empty one fails in the reader and the
    // other does not exist.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.MessageLines(1).size() >= 2; }, 5000));
    const QStringList errors = form.MessageLines(1);
    ASSERT_GE(errors.size(), 2);
    // The errors stand in the order of the dropped list, so the empty file is second to last and
    // the missing one last.
    EXPECT_TRUE(errors[errors.size() - 2].startsWith(QFileInfo(data).fileName() + ": "));
    EXPECT_EQ(errors.back(), "\"" + dir.filePath("gone.s2p") + "\" is not opened: there is no such file.");
}

TEST(MainForm, CommandsThatDoNothingYetAreOfferedDisabled)
{
    TMainForm form;
    InstallTestPages(form.PageMakers);
    auto *chart = static_cast<TTestPage *>(form.CreatePage("amp", ptsmith));
    form.RefreshPageState();
    // A page kind that copies no picture offers neither; one that does enables both.
    EXPECT_FALSE(form.Action("Edit/Copy to Clipboard")->isEnabled());
    EXPECT_FALSE(form.Action("SystemToolBar/Copy view to clipboard")->isEnabled());
    // Changing the flag does nothing to the actions until RefreshPageState reads it again, so the
    // call below is needed.
    chart->clipboard = true;
    form.RefreshPageState();
    EXPECT_TRUE(form.Action("Edit/Copy to Clipboard")->isEnabled());
    EXPECT_TRUE(form.Action("SystemToolBar/Copy view to clipboard")->isEnabled());

    // Ref Plane has its dialog: offered on a Smith page.
    EXPECT_TRUE(form.Action("Tools")->isEnabled());
    EXPECT_TRUE(form.Action("Tools/Ref Plane")->isEnabled());
    EXPECT_TRUE(form.Action("ToolsToolBar/Ref Plane")->isEnabled());

    // Tile, Cascade and Arrange only place child windows; on tabs their
    // status tips say how to get windows.
    const QStringList window{"Window/Tile", "Window/Cascade", "Window/Arrange"};
    // Kept as a lambda because the same state must hold twice: before the forms view is used and
    // after it is left.
    const auto onTabs = [&] {
        for (const QString &name : window) {
            EXPECT_FALSE(form.Action(name)->isEnabled()) << qPrintable(name);
            EXPECT_TRUE(form.Action(name)->statusTip().contains("View > View as forms")) << qPrintable(name);
        }
    };
    onTabs();
    form.SetViewAsForms(true);
    for (const QString &name : window) {
        EXPECT_TRUE(form.Action(name)->isEnabled()) << qPrintable(name);
        // Once windows exist the reason is out of date, so the tip must no longer mention tabs.
        EXPECT_FALSE(form.Action(name)->statusTip().contains("tabs")) << qPrintable(name);
    }
    form.SetViewAsForms(false);
    onTabs();
    // Pointing at the disabled entry shows the reason in the status bar.
    QMenu *windowMenu = form.menuBar()->findChild<QMenu *>("Window");
    ASSERT_NE(windowMenu, nullptr);
    windowMenu->popup(form.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windowMenu));
    // Needs the popup to be on screen already, since the position is taken from the laid-out
    // entry.
    QTest::mouseMove(windowMenu, windowMenu->actionGeometry(form.Action("Window/Tile")).center());
    EXPECT_EQ(form.statusBar()->currentMessage(), form.Action("Window/Tile")->statusTip());
    windowMenu->hide();

    EXPECT_EQ(form.Action("File/Save As")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
}

// Switches between two pages to show that what one page wrote on the status line is not taken for
// the other's.
TEST(MainForm, ReadoutsOfOnePageAreClearedWhenAnotherIsShown)
{
    TMainForm form;
    InstallTestPages(form.PageMakers);
    form.CreatePage("amp", ptsmith);
    form.CreatePage("gain", ptxy);
    form.Pages()->setCurrentIndex(0);
    for (int panel = 2; panel <= 6; ++panel)
        form.Status(panel, QString("readout %1").arg(panel));
    form.SetColpanel(Qt::red);
    // The same page again keeps them.
    form.RefreshPageState();
    EXPECT_EQ(form.StatusText(4), "readout 4");
    // The change of the current tab does the clearing: panels 2 to 6 are emptied and the colour
    // panel loses its red.
    form.Pages()->setCurrentIndex(1);
    for (int panel = 2; panel <= 6; ++panel)
        EXPECT_TRUE(form.StatusText(panel).isEmpty()) << panel;
    EXPECT_NE(form.Colpanel(), QColor(Qt::red));
}
