// The main window as a desktop user works it: panes, new pages, failed opens,
// shortcuts and mnemonics, closing pages, the Edit commands, the title and
// the help window, each driven by the window's own commands and keys.
#include <gtest/gtest.h>

#include "automation/CallsInside.h"
#include "automation/ClassFactory.h"
#include "data/FileParser.h"
#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "numeric/Errors.h"
#include "platform/ReadProgress.h"
#include "platform/SingleInstance.h"
#include "platform/UserPrompt.h"
#include "chartpages/FileOpen.h"
#include "data/Dataset.h"
#include "schematic/SchemFrame.h"
#include "schematic/SymbolLibrary.h"
#include "simulator/ElementDefinitions.h"
#include "ui/HelpTopics.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "shell/OpenFiles.h"
#include "shell/RecentFiles.h"
#include "ui/TabbedHeader.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Example(const char *name) { return QString(TRELLIN_EXAMPLES "/") + name; }

TChartFrame *Active() { return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data()); }

QString Write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

QWidget *Pane(const TMainForm &form, const char *name) { return form.findChild<QWidget *>(name); }

} // namespace

TEST(MainWindow, ViewCommandsShowAndHideThePanes)
{
    TMainForm form;
    form.show();
    for (const char *pane : {"MessagePane", "ProjectPane"}) {
        SCOPED_TRACE(pane);
        QAction *a = form.Action(QString("View/") + (pane[0] == 'M' ? "Message Pane" : "Project Pane"));
        ASSERT_TRUE(a->isEnabled());
        const bool before = Pane(form, pane)->isVisible();
        a->trigger();
        EXPECT_NE(Pane(form, pane)->isVisible(), before);
        EXPECT_EQ(a->isChecked(), !before);
        a->trigger();
        EXPECT_EQ(Pane(form, pane)->isVisible(), before);
    }
}

TEST(MainWindow, NewGridAndVectorChartsMakePages)
{
    TMainForm form;
    for (const char *name : {"New/Grid Chart", "New/Vector Chart"})
        ASSERT_TRUE(form.Action(name)->isEnabled()) << name;
    form.Action("New/Grid Chart")->trigger();
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->GraphType(), gtXY);
    EXPECT_EQ(Active()->Caption, "NewChart");
    form.Action("New/Vector Chart")->trigger();
    EXPECT_EQ(Active()->GraphType(), gtSmith);
    EXPECT_EQ(Active()->Caption, "NewChart1");
    EXPECT_EQ(form.Pages()->count(), 2);
}

TEST(MainWindow, AFileThatCannotBeReadChangesNeitherPagesNorProject)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("load.s1p"));
    QFile amp(Example("amp.s2p"));
    ASSERT_TRUE(amp.open(QIODevice::ReadOnly));
    const QByteArray whole = amp.readAll();
    struct Row {
        const char *name;
        QByteArray bytes;
    };
    const Row rows[] = {
        {"truncated.s2p", whole.left(whole.indexOf("\n5 ") + 20)},
        {"binary.s2p", QByteArray("\x7f\x45\x4c\x46\x02\x01\x01\x00\xff\xfe\x00\x00\x11#\x03", 15)},
        {"option.s2p", "# GHZ S MA 50\n1 0.5 10 2 20 0.1 30 0.4 40\n"},
        {"shortrow.s2p", "# GHZ S MA R 50\n1 0.5 10 2 20 0.1 30 0.4\n2 0.5 10 2 20 0.1 30 0.4 40\n"},
    };
    form.SetMessagePaneVisible(false);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const int pages = form.Pages()->count();
        // The project's text apart from its date line, whose minute may turn meanwhile.
        const auto projectText = [&form] {
            QStringList lines = form.ProjectFile().ProjectLines();
            lines.removeIf([](const QString &l) { return l.startsWith("! Date: "); });
            return lines;
        };
        const QStringList project = projectText();
        prompt.shown.clear();
        const QString fn = Write(dir, row.name, row.bytes);
        form.OpenFile(fn);
        EXPECT_EQ(form.Pages()->count(), pages);
        EXPECT_EQ(form.Project().Charts().size(), pages);
        EXPECT_EQ(projectText(), project);
        // Seen twice: in a message box and on the Errors list, brought forward.
        ASSERT_EQ(prompt.shown.size(), 1);
        EXPECT_TRUE(prompt.shown[0].startsWith("\"" + fn + "\" could not be opened.\n"));
        EXPECT_TRUE(form.MessageLines(1).back().startsWith(QFileInfo(fn).fileName()))
            << form.MessageLines(1).back().toStdString();
        EXPECT_TRUE(form.MessagePaneVisible());
        EXPECT_EQ(form.MessageHeader()->TabIndex(), 1);
        EXPECT_EQ(Active()->Caption, "load");
    }
}

// A member that pumps events (a search, a capture, a script between its
// statements) must not have the project pulled from under it: opening a
// project, Delete All and closing the window wait until it has ended.
TEST(MainWindow, TheProjectStaysWhileAnAutomationCallIsInside)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("load.s1p"));
    const QString saved = dir.filePath("one.cfg");
    form.ProjectFile().SaveConfig(saved);
    OpenDataFile(Example("amp.s2p"));
    const int pages = form.Pages()->count();
    {
        const TAutomationCallScope call;
        for (const int own : {0, 1}) {
            SCOPED_TRACE(own);
            const TAutomationCallScope nested;
            try {
                OpenProjectFile(saved, own);
                ADD_FAILURE() << "the project was replaced under the call";
            } catch (const ETrellinError &e) {
                EXPECT_EQ(QString::fromUtf8(e.what()), CallsInsideMessage());
            }
            EXPECT_EQ(form.Pages()->count(), pages);
        }
        prompt.shown.clear();
        EXPECT_FALSE(form.Project().DeleteAllMenuClick(form.Project().Roots().Charts));
        EXPECT_EQ(form.Pages()->count(), pages);
        EXPECT_FALSE(form.close());
        EXPECT_EQ(prompt.shown, QStringList({CallsInsideMessage(), CallsInsideMessage()}));
        // The member that opens the project is the only call inside: it may
        // (the pages open now let go unsaved).
        prompt.answers.push_back(pbNo);
        OpenProjectFile(saved, 1);
        EXPECT_EQ(form.Pages()->count(), 1);
    }
    EXPECT_EQ(AutomationCallsInside(), 0);
}

// File > Close all clears the project after the user confirms; "No" keeps
// everything; afterwards the window goes on as new.
TEST(MainWindow, CloseAllClearsTheProjectOnlyWhenConfirmed)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("load.s1p"));
    OpenDataFile(Example("amp.s2p"));
    QAction *closeAll = form.Action(QStringLiteral("File/Close all"));
    ASSERT_NE(closeAll, nullptr);
    ASSERT_TRUE(closeAll->isEnabled());

    prompt.answers.push_back(pbNo);
    closeAll->trigger();
    EXPECT_EQ(form.Project().Charts().size(), 2);
    {
        const TAutomationCallScope call;
        prompt.shown.clear();
        closeAll->trigger();
        EXPECT_EQ(prompt.shown, QStringList{CallsInsideMessage()});
        EXPECT_EQ(form.Project().Charts().size(), 2);
    }
    prompt.answers.push_back(pbYes);
    closeAll->trigger();
    EXPECT_TRUE(form.Project().Charts().isEmpty());
    EXPECT_EQ(form.Pages()->count(), 0);
    EXPECT_EQ(form.Project().Roots().Charts->childCount(), 0);
    EXPECT_EQ(form.Project().Sweeps().size(), 1) << "the project's own sweep comes back";

    OpenDataFile(Example("amp.s2p"));
    EXPECT_EQ(form.Project().Charts().size(), 1);
    EXPECT_EQ(Active()->Caption, "amp");
}

// A long read shows its progress and can be stopped: a stopped read adds no
// page, changes nothing of the project and says nothing; let run, the same
// file opens on its page.
TEST(MainWindow, ACancelledReadLeavesPagesAndProjectAsTheyWere)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("load.s1p"));
    // A 4-port of a few thousand lines: the read reports as it goes.
    QByteArray text = "! four ports\n# GHZ S RI R 50\n";
    for (int k = 0; k < 1000; ++k) {
        text += QByteArray::number(1 + 0.01 * k);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j)
                text += " " + QByteArray::number(0.1 * (i + 1) / (j + 2)) + " " + QByteArray::number(0.01 * k);
            text += "\n";
        }
    }
    const QString fn = Write(dir, "long.s4p", text);
    const auto projectText = [&form] {
        QStringList lines = form.ProjectFile().ProjectLines();
        lines.removeIf([](const QString &l) { return l.startsWith("! Date: "); });
        return lines;
    };
    const QStringList project = projectText();
    const int pages = form.Pages()->count();
    TScriptedReadProgress progress;
    TReadProgressScope progressScope(&progress);
    progress.CancelAt = 3;
    form.OpenFile(fn);
    EXPECT_EQ(progress.Begun, QStringList{"long.s4p"});
    EXPECT_EQ(progress.Open, 0);
    EXPECT_EQ(progress.Reports, 3);
    EXPECT_EQ(form.Pages()->count(), pages);
    EXPECT_EQ(form.Project().Charts().size(), pages);
    EXPECT_EQ(projectText(), project);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("\n").toStdString();
    EXPECT_EQ(Active()->Caption, "load");

    progress.CancelAt = 0;
    progress.Reports = 0;
    form.OpenFile(fn);
    EXPECT_GT(progress.Reports, 3);
    EXPECT_EQ(progress.LastDone, progress.LastTotal); // the curves are built after the last line
    EXPECT_EQ(form.Pages()->count(), pages + 1);
    EXPECT_EQ(Active()->Caption, "long");
    EXPECT_EQ(Active()->Curvecount(), 16);
}

// A later start may hand its file over while the command line's file is
// still being read (the progress turns the event loop): it waits for that
// file, so the two open in the order they came and a project handed over
// meets the pages it would replace.
TEST(MainWindow, AHandOffDuringTheCommandLinesReadWaitsForIt)
{
    QTemporaryDir dir;
    QByteArray text = "! four ports\n# GHZ S RI R 50\n";
    for (int k = 0; k < 1000; ++k) {
        text += QByteArray::number(1 + 0.01 * k);
        for (int i = 0; i < 16; ++i)
            text += " 0.1 " + QByteArray::number(0.01 * k);
        text += "\n";
    }
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    struct THandOffWhileReading : TScriptedReadProgress {
        TMainForm *form = nullptr;
        QString other;
        bool Report(qint64 done, qint64 total) override
        {
            if (Reports == 1)
                form->QueueHandOff(other);
            QCoreApplication::processEvents();
            return TScriptedReadProgress::Report(done, total);
        }
    } progress;
    progress.form = &form;
    progress.other = Example("load.s1p");
    TReadProgressScope progressScope(&progress);
    form.SetCommandLine(Write(dir, "long.s4p", text));
    form.FormActivate();
    ASSERT_GT(progress.Reports, 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(form.Pages()->count(), 2);
    EXPECT_EQ(form.Pages()->tabText(0), "long");
    EXPECT_EQ(form.Pages()->tabText(1), "load");

    // Later, while the user's own long read runs, likewise.
    progress.Reports = 0;
    progress.other = Example("amp.s2p");
    form.OpenFile(Write(dir, "later.s4p", text));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Pages()->count() == 4; }, 30000));
    ASSERT_EQ(form.Pages()->count(), 4);
    EXPECT_EQ(form.Pages()->tabText(2), "later");
    EXPECT_EQ(form.Pages()->tabText(3), "amp");
}

TEST(MainWindow, EveryFailureOfAnOpenReachesTheUser)
{
    // Any failure, not only the program's own: here the page cannot be made.
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.PageMakers[ptsmith] = [](QWidget *, const QString &) -> TPageFrame * { throw std::bad_alloc(); };
    form.OpenFile(Example("amp.s2p"));
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown[0].endsWith("There is not enough memory to read it."));
    EXPECT_EQ(form.Pages()->count(), 0);
    EXPECT_EQ(form.Project().Charts().size(), 0);
}

TEST(MainWindow, ShortcutsMnemonicsAndClosingPages)
{
    TMainForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const std::pair<const char *, QKeySequence> keys[] = {
        {"File/Open", QKeySequence::Open},
        {"File/Save", QKeySequence::Save},
        {"File/Close", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"File/Exit", QKeySequence::Quit},
        {"Window/Next Page", QKeySequence::NextChild},
        {"Window/Previous Page", QKeySequence::PreviousChild},
        {"Edit/Copy", QKeySequence::Copy},
        {"Help/Contents", QKeySequence::HelpContents}};
    for (const auto &[name, key] : keys) {
        SCOPED_TRACE(name);
        ASSERT_NE(form.Action(name), nullptr);
        EXPECT_EQ(form.Action(name)->shortcut(), key);
    }
    // Every menu of the bar has its own Alt letter.
    QSet<QChar> letters;
    for (QAction *menu : form.menuBar()->actions()) {
        const QString text = menu->text();
        const qsizetype amp = text.indexOf(u'&');
        ASSERT_GE(amp, 0) << text.toStdString();
        EXPECT_FALSE(letters.contains(text[amp + 1].toLower())) << text.toStdString();
        letters.insert(text[amp + 1].toLower());
    }

    for (const char *name : {"load.s1p", "amp.s2p", "coupler.s4p"})
        form.OpenFile(Example(name));
    QTabWidget *tabs = form.Pages();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_TRUE(tabs->tabsClosable());
    // Ctrl+Tab and Ctrl+Shift+Tab go round the pages.
    EXPECT_EQ(tabs->currentIndex(), 2);
    QTest::keyClick(&form, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);
    QTest::keyClick(&form, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs->currentIndex(), 2);
    // A click on a chart of the project tree shows its page.
    QTreeWidget *tree = form.TreeView1();
    QTreeWidgetItem *amp = form.Project().FindchartItem(form.Project().FindChart("amp"));
    ASSERT_NE(amp, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(amp).center());
    EXPECT_EQ(Active()->Caption, "amp");
    // Ctrl+W, the tab's close button and Window > Close each close a page.
    QTest::keyClick(&form, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(form.Project().FindChart("amp"), nullptr);
    emit tabs->tabBar()->tabCloseRequested(0);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(Active()->Caption, "coupler");
    form.Action("Window/Close")->trigger();
    EXPECT_EQ(tabs->count(), 0);
    EXPECT_EQ(form.Project().Charts().size(), 0);
}

TEST(MainWindow, EditCommandsFollowTheSelectionAndTheTitleThePage)
{
    TMainForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Trellin3");
    form.OpenFile(Example("amp.s2p"));
    EXPECT_EQ(form.windowTitle(), QString("amp \u2014 Trellin3"));
    // Looking at other views changes nothing.
    for (int view : {3, 7, 5, 0})
        Active()->GraphTabs->SetTabIndex(view);
    EXPECT_EQ(form.windowTitle(), QString("amp \u2014 Trellin3"));
    // Nothing selected yet: nothing to cut; the menu has not been opened at all.
    EXPECT_FALSE(form.Action("Edit/Cut")->isEnabled());
    EXPECT_FALSE(form.Action("Edit/Undo")->isEnabled());
    form.SelectAll1Click();
    EXPECT_TRUE(form.Action("Edit/Cut")->isEnabled());
    EXPECT_FALSE(form.Action("Edit/Paste")->isEnabled());
    form.Copy1Click();
    EXPECT_TRUE(form.Action("Edit/Paste")->isEnabled());
    // The Delete key on the chart removes the selected curves: Undo becomes
    // possible and the page is changed.
    QWidget *chart = Active()->chart();
    chart->setFocus();
    QTest::keyClick(chart, Qt::Key_Delete);
    EXPECT_EQ(Active()->Curvecount(), 0);
    EXPECT_TRUE(form.Action("Edit/Undo")->isEnabled());
    EXPECT_FALSE(form.Action("Edit/Cut")->isEnabled());
    EXPECT_EQ(form.windowTitle(), QString("amp* \u2014 Trellin3"));
    // Another page: its own state.
    form.OpenFile(Example("load.s1p"));
    EXPECT_EQ(form.windowTitle(), QString("load \u2014 Trellin3"));
    EXPECT_FALSE(form.Action("Edit/Undo")->isEnabled());
}

TEST(MainWindow, ReopenedFilesAreToldApartFromOtherFiles)
{
    QTemporaryDir dir;
    TMainForm form;
    const QString ex10 = dir.filePath("ex_10.ts");
    ASSERT_TRUE(QFile::copy(QString(TRELLIN_FIXTURES "/corpus/touchstone2/ex_10.ts"), ex10));
    for (const char *want : {"ex_10", "ex_10 (2)", "ex_10 (3)"}) {
        form.OpenFile(ex10);
        EXPECT_EQ(Active()->Caption, want);
    }
}

TEST(MainWindow, HelpLeavesWithTheWindowServesDialogsAndOffersOnlyPagesItHas)
{
    EXPECT_TRUE(HelpTopicExists(QStringLiteral("index.htm")));
    {
        TMainForm form;
        form.show();
        EXPECT_TRUE(form.Action("Help/Contents")->isEnabled());
        // The scripting references are not installed: their items are disabled.
        EXPECT_FALSE(form.Action("Help/VBscript reference")->isEnabled());
        EXPECT_FALSE(form.Action("Help/Jscript reference")->isEnabled());

        // Help asked from a modal dialog belongs to it: in front and not blocked.
        QDialog dialog(&form);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        ShowHelpContents();
        ASSERT_NE(HelpWindow(), nullptr);
        EXPECT_EQ(HelpWindow()->parentWidget(), &dialog);
        EXPECT_TRUE(HelpWindow()->isVisible());
        dialog.close();

        // Exit with the help open: the help goes too and keeps nothing running.
        ShowHelpContents();
        QWidget *help = HelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->parentWidget(), nullptr);
        EXPECT_FALSE(help->testAttribute(Qt::WA_QuitOnClose));
        form.Action("File/Exit")->trigger();
        EXPECT_FALSE(form.isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(HelpWindow(), nullptr);
    }
}

namespace {

// What the window holds after an open: its pages' tabs and the project's data sets.
QString Holding(TMainForm &form)
{
    QStringList what;
    for (int i = 0; i < form.Pages()->count(); ++i)
        what << form.Pages()->tabText(i);
    for (const Tdataset *d : form.Project().DataFiles())
        what << "data set " + d->Name;
    if (form.ProjectFile().ProjectLines().contains(QStringLiteral("Layout=Filter")))
        what << QStringLiteral("the layout of Filter");
    return what.join(QStringLiteral(", "));
}

// Drops the file on the main window from the desktop, as a file manager does.
void Drop(TMainForm &form, const QString &fn)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(fn)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
}

} // namespace

// A file given on the command line, handed over by a second start, dropped
// on the window or chosen from the recent list opens as File > Open opens
// it: schematics, geometries and projects (with their layouts) as much as
// data files; what File > Open cannot read none of them opens.
TEST(MainWindow, EveryWayOfOpeningAFileOpensWhatFileOpenOpens)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    QTemporaryDir dir;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    QStringList files = {Example("amp.s2p"), QStringLiteral(TRELLIN_FIXTURES "/layout/two-layers.geo")};
    {
        // A schematic saved from its page, and a project holding it.
        TMainForm maker;
        auto *sheet = qobject_cast<TSchemFrame *>(maker.Project().AddSchematic("Filter"));
        ASSERT_NE(sheet, nullptr);
        sheet->Addcomponent("RES", 0, 20, 0);
        sheet->SetActive();
        prompt.fileNames = {dir.filePath("filter.sch")};
        maker.Action("File/Save As")->trigger();
        // Its layout, with the example library: kept with the project.
        maker.Action("SchematicToolbar/Layout")->trigger();
        ASSERT_NE(TPageFrame::ActiveFrame.data(), sheet);
        prompt.fileNames = {Example("Chip0805.lib")};
        for (QAction *a : TPageFrame::ActiveFrame->findChildren<QAction *>())
            if (a->text() == QLatin1String("Cell Library"))
                a->trigger();
        maker.ProjectFile().SaveConfig(dir.filePath("filter.cfg"));
        ASSERT_TRUE(maker.ProjectFile().ProjectLines().contains(QStringLiteral("Layout=Filter")));
        files << dir.filePath("filter.sch") << dir.filePath("filter.cfg");
    }
    files << Write(dir, "notes.doc", "not a kind the program reads\n");
    for (const QString &fn : files)
        ASSERT_TRUE(QFileInfo(fn).isFile()) << fn.toStdString();

    // After the first activation, as a running program meets the file.
    const auto started = [](TMainForm &form) {
        form.show();
        form.FormActivate();
    };
    // A file handed over is opened from the event loop: until something opened or was said.
    const auto settled = [](TMainForm &form, const QString &before, qsizetype errors) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Holding(form) != before || form.MessageLines(1).size() > errors; }, 10000))
            << "nothing opened and nothing said";
    };
    struct TRoute {
        const char *name;
        std::function<void(TMainForm &, const QString &)> open;
    };
    const TRoute routes[] = {
        {"command line",
         [](TMainForm &form, const QString &fn) {
             form.show();
             form.SetCommandLine(fn);
             form.FormActivate();
         }},
        {"second start",
         [&](TMainForm &form, const QString &fn) {
             started(form);
             const QString before = Holding(form);
             const qsizetype errors = form.MessageLines(1).size();
             // The channel a second start hands its command line over, wired as the program wires it.
             QTemporaryDir channel;
             TSingleInstance running(channel.path() + "/");
             running.Listen();
             running.SetOnHandOff([&form](const QString &a) { form.QueueHandOff(a); });
             EXPECT_TRUE(TSingleInstance(channel.path() + "/").SendToRunning(fn, 5000));
             settled(form, before, errors);
         }},
        {"drop",
         [&](TMainForm &form, const QString &fn) {
             started(form);
             const QString before = Holding(form);
             const qsizetype errors = form.MessageLines(1).size();
             Drop(form, fn);
             settled(form, before, errors);
         }},
        {"recent list",
         [&](TMainForm &form, const QString &fn) {
             started(form);
             form.FileHistory = {fn};
             RebuildHistoryMenus(form);
             auto *file = form.findChild<QMenu *>(QStringLiteral("File"));
             ASSERT_NE(file, nullptr);
             for (QAction *a : file->actions())
                 if (a->text() == fn)
                     return a->trigger();
             FAIL() << "not in the File menu's recent list";
         }},
    };
    for (const QString &fn : files) {
        SCOPED_TRACE(QFileInfo(fn).fileName().toStdString());
        QString expected;
        {
            TMainForm form;
            started(form);
            const QString before = Holding(form);
            prompt.fileNames = {fn};
            form.Action("File/Open")->trigger();
            expected = Holding(form);
            EXPECT_EQ(expected != before, !fn.endsWith(QLatin1String(".doc"))) << expected.toStdString();
        }
        for (const TRoute &route : routes) {
            SCOPED_TRACE(route.name);
            TMainForm form;
            route.open(form, fn);
            EXPECT_EQ(Holding(form), expected);
        }
    }
}

// A named pipe called fifo1.s2p, chosen in File > Open or given to the
// automation's Open: refused at once, naming it, with nothing changed and
// nothing waiting for a writer. A name holding a NUL character is refused
// whole, where the system would have opened the part before it. Before,
// the pipe froze the window until something wrote into it (a helper here
// writes after five seconds), and the NUL name opened "amp.s2p".
TEST(MainWindow, APipeOrANameWithANulIsRefusedAtOnce)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("load.s1p"));
    const QString fifo = dir.filePath("fifo1.s2p");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString amp = dir.filePath("amp.s2p");
    ASSERT_TRUE(QFile::copy(Example("amp.s2p"), amp));
    const QString nul = amp + QChar(0) + QStringLiteral("junk");
    // Frees a reader stuck on the pipe, so that a failure ends rather than hangs.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int ms = 0; ms < 5000 && !done; ms += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!done)
            ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));
    });
    const auto joined = qScopeGuard([&] {
        done = true;
        writer.join();
    });
    const struct {
        const char *route;
        std::function<void(const QString &)> open;
    } routes[] = {
        {"File > Open",
         [&](const QString &fn) {
             prompt.fileNames = {fn};
             form.Action("File/Open")->trigger();
         }},
        {"Trellin.Open",
         [&](const QString &fn) {
             try {
                 CreateObject(QStringLiteral("Trellin3.COMTrellin"))
                     ->Invoke(QStringLiteral("Open"), TMemberKind::Method, {fn});
                 ADD_FAILURE() << "opened";
             } catch (const std::exception &e) {
                 prompt.shown << QString::fromUtf8(e.what());
             }
         }},
    };
    const struct {
        QString file;
        QString said;
    } files[] = {{fifo, QFileInfo(fifo).fileName() + ": This is a named pipe, not a file: Trellin3 reads regular files only."},
                 {nul, "The file name \"" + amp + "\\0junk\" holds a NUL character, which no file name can hold; "
                                                  "nothing is opened."}};
    for (const auto &route : routes)
        for (const auto &f : files) {
            SCOPED_TRACE(route.route);
            SCOPED_TRACE(f.said.toStdString());
            const int pages = form.Pages()->count();
            prompt.shown.clear();
            QElapsedTimer clock;
            clock.start();
            route.open(f.file);
            EXPECT_LT(clock.elapsed(), 4000) << "waited for the pipe";
            EXPECT_EQ(form.Pages()->count(), pages);
            ASSERT_EQ(prompt.shown.size(), 1);
            EXPECT_TRUE(prompt.shown[0].contains(f.said)) << prompt.shown[0].toStdString();
        }
    EXPECT_EQ(Active()->Caption, "load");
}

// A project file opened over pages asks what Exit would: save the current
// project first, go without it, or stay. Cancel changes nothing; Save asks
// for the file and writes it before the new project comes; Discard lets the
// pages go. A file that is no project is refused before anything is asked or
// goes. Before, a Yes/No question let the pages go unsaved on Yes.
TEST(MainWindow, OpeningAProjectAsksToSaveTheOneItReplaces)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("load.s1p"));
    const QString other = dir.filePath("other.cfg");
    form.ProjectFile().SaveConfig(other);
    OpenDataFile(Example("amp.s2p"));
    const QString question = "Opening \"" + other + "\" replaces the current project.\nSave the current project first?";

    prompt.answers = {pbCancel};
    OpenDataFile(other);
    EXPECT_EQ(prompt.asked, QStringList{question});
    EXPECT_EQ(form.Project().Charts().size(), 2);

    // Save: the dialog's file holds both pages; then the other project is open.
    prompt.asked.clear();
    prompt.answers = {pbYes};
    const QString kept = dir.filePath("kept.cfg");
    prompt.fileNames = {kept};
    OpenDataFile(other);
    EXPECT_EQ(prompt.asked, QStringList({question, "Save Project"}));
    EXPECT_EQ(form.Project().Charts().size(), 1);
    ASSERT_TRUE(QFileInfo(kept).isFile());
    {
        TFileParser saved(kept);
        EXPECT_EQ(saved.filter(QRegularExpression("^Chart=")).size(), 2) << saved.join('\n').toStdString();
    }
    // Save, the dialog cancelled: nothing changes.
    OpenDataFile(Example("amp.s2p"));
    prompt.asked.clear();
    prompt.answers = {pbYes};
    prompt.fileNames.clear();
    OpenDataFile(other);
    EXPECT_EQ(form.Project().Charts().size(), 2);
    // Discard.
    prompt.answers = {pbNo};
    OpenDataFile(other);
    EXPECT_EQ(form.Project().Charts().size(), 1);

    // A file cut short is refused before the question, and the pages stay.
    OpenDataFile(Example("amp.s2p"));
    QFile whole(other);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const QString cut = Write(dir, "cut.cfg", bytes.left(bytes.lastIndexOf("End")));
    prompt.asked.clear();
    prompt.shown.clear();
    form.OpenFile(cut);
    EXPECT_EQ(prompt.asked, QStringList());
    EXPECT_EQ(form.Project().Charts().size(), 2);
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown[0].startsWith("\"" + cut + "\" could not be opened.")) << prompt.shown[0].toStdString();
}

// A file of a kind the program opens no page of, given on the command line
// or dropped on the window: nothing opens, and the user is told why in a
// box naming the file (a cell library says where it is read). Before, the
// command line's went to the Errors list alone, out of sight.
TEST(MainWindow, AFileOfNoKindItOpensSaysWhyWhereverItComesFrom)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    const QString lib = Example("Chip0805.lib");
    const QString said =
        "\"" + lib + "\" is not opened: a cell library is read by a layout page's Cell Library command.";
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped" : "command line");
        prompt.shown.clear();
        TMainForm form;
        form.show();
        if (dropped) {
            form.FormActivate();
            Drop(form, lib);
        } else {
            form.SetCommandLine(lib);
            form.FormActivate();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !prompt.shown.isEmpty(); }, 5000));
        EXPECT_EQ(prompt.shown, QStringList{said});
        EXPECT_EQ(form.Pages()->count(), 0);
        EXPECT_TRUE(form.MessageLines(1).contains(said));
    }
}
