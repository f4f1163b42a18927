// What the program asks as it ends, by File > Exit or by a signal, against
// what closing a page's tab asks: every kind of page in one window, and a
// signal's close with no one to ask or a second signal while a question
// waits.
#include <gtest/gtest.h>

#include "common/QtPrint.h"
#include "shell/GeometryDrawing.h"

#include "automation/CallsInside.h"
#include "automation/CodeFrame.h"
#include "automation/ScriptFrame.h"
#include "chartpages/ChartFrame.h"
#include "layout/GeometryPage.h"
#include "layout/Layout.h"
#include "layout/LayoutPage.h"
#include "layout/LayoutWidget.h"
#include "platform/QuitSignals.h"
#include "platform/UserPrompt.h"
#include "schematic/Diagram.h"
#include "schematic/SchemFrame.h"
#include "schematic/SymbolLibrary.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/ScriptPages.h"
#include "shell/SignalClose.h"
#include "simulator/ElementDefinitions.h"
#include "ui/DialogPrompt.h"
#include "ui/ModalDialog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {

TPageFrame *Active() { return TPageFrame::ActiveFrame.data(); }

// The example module opened and typed into.
TCodeFrame *EditedModule(TMainForm &form)
{
    form.OpenFile(QStringLiteral(TRELLIN_EXAMPLES "/ampmarker.cmf"));
    auto *page = qobject_cast<TCodeFrame *>(Active());
    if (page)
        QTest::keyClicks(page->Editor(), QStringLiteral("! edited"));
    return page;
}

// Runs the program's loop until the window's close ends it (a hung close
// fails the test after ten seconds).
bool RunUntilClosed()
{
    bool hung = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        hung = true;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                box->reject();
        QCoreApplication::exit(2);
    });
    watchdog.start(10000);
    QApplication::exec();
    return !hung;
}

struct TExitQuestions : ::testing::Test {
    static void SetUpTestSuite()
    {
        ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
        LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    }
    // What the closes wrote leaves nothing for later tests of the process.
    void TearDown() override
    {
        const QString fn = form.ProjectFile().DefaultProjectName();
        QFile::remove(fn);
        QFile::remove(fn + QStringLiteral(".bak"));
    }

    TScriptedPrompt prompt;
    TPromptScope scope{&prompt};
    TMainForm form;
};

} // namespace

// Every kind of page, each changed by the user: a page the project does not
// keep (a code module, a geometry, a layout whose changes were not kept)
// asks at Exit what closing its tab asks, in tab order; Cancel keeps the
// program. Charts, schematics and scripts go into the project and ask
// nothing. A page closed with No is gone, and Exit then asks nothing.
TEST_F(TExitQuestions, EveryKindOfPageAsksAtExitWhatClosingItsTabAsks)
{
    form.show();
    TCodeFrame *module = EditedModule(form);
    ASSERT_NE(module, nullptr);
    TGeometryFrame *geometry = NewGeometryWithARectangle(form);
    ASSERT_NE(geometry, nullptr);
    ASSERT_TRUE(geometry->IsModified());

    auto *schematic = qobject_cast<TSchemFrame *>(form.Project().AddSchematic(QStringLiteral("Pad")));
    ASSERT_NE(schematic, nullptr);
    schem::Tsymbol *c1 = schematic->Addcomponent(QStringLiteral("CAP"), 0, 0, 0);
    schem::Tsymbol *c2 = schematic->Addcomponent(QStringLiteral("CAP"), 0, 60, 0);
    schematic->Diagram().Newconnection(c1->Nodes[1].get(), c2->Nodes[0].get());
    schematic->SetActive();
    form.Action(QStringLiteral("SchematicToolbar/Layout"))->trigger();
    auto *layout = qobject_cast<TLayoutFrame *>(Active());
    ASSERT_NE(layout, nullptr);
    // The example library gives the capacitors footprints, moved by the keys.
    prompt.fileNames = {QStringLiteral(TRELLIN_EXAMPLES "/Chip0805.lib")};
    for (QAction *a : layout->findChildren<QAction *>())
        if (a->text() == u"Cell Library")
            a->trigger();
    ASSERT_EQ(layout->Layout().Count(), 2);
    layout->View()->resize(700, 500);
    layout->Layout().SetCanvas(700, 500);
    layout->Layout().FitView();
    layout->Layout().Selectall(true);
    QTest::keyClick(layout->View(), Qt::Key_Right, Qt::ControlModifier);
    ASSERT_TRUE(layout->IsModified());

    form.Action(QStringLiteral("New/Grid Chart"))->trigger();
    auto *chart = qobject_cast<TChartFrame *>(Active());
    ASSERT_NE(chart, nullptr);
    const int curve = chart->AddCurve(QStringLiteral("S21"), QString());
    chart->AddPoint(curve, 1, -3, 0);
    {
        TModalHookScope name([](QDialog &d) { d.accept(); }); // the name offered
        form.Action(QStringLiteral("New/Script"))->trigger();
    }
    auto *script = qobject_cast<TScriptFrame *>(Active());
    ASSERT_NE(script, nullptr);
    QTest::keyClicks(script->Editor(), QStringLiteral("x = 1"));
    for (TPageFrame *page : {static_cast<TPageFrame *>(schematic), static_cast<TPageFrame *>(chart),
                             static_cast<TPageFrame *>(script)})
        EXPECT_TRUE(page->IsModified()) << page->metaObject()->className();

    const QString moduleQuestion = QStringLiteral("Save changes to the module \"ampmarker\"?");
    const QString geometryQuestion = "Save changes to the geometry \"" + geometry->Caption() + "\"?";
    const QString layoutQuestion = "Save changes to the layout \"" + layout->Caption() + "\"?";
    prompt.asked.clear();
    prompt.answers = {pbNo, pbNo, pbCancel};
    form.Action(QStringLiteral("File/Exit"))->trigger();
    EXPECT_EQ(prompt.asked, QStringList({moduleQuestion, geometryQuestion, layoutQuestion}));
    ASSERT_TRUE(form.isVisible()) << "Cancel keeps the program";

    // Closing each tab asks the same; Cancel keeps the page, No lets it go.
    const struct {
        TPageFrame *page;
        QString question;
    } asking[] = {{module, moduleQuestion}, {geometry, geometryQuestion}, {layout, layoutQuestion}};
    for (const auto &kind : asking) {
        SCOPED_TRACE(kind.question.toStdString());
        // The page's tab clicked, then File > Close.
        QTabBar *tabs = form.Pages()->tabBar();
        const int tab = form.Pages()->indexOf(kind.page->parentWidget());
        ASSERT_GE(tab, 0);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        ASSERT_EQ(form.Pages()->currentIndex(), tab);
        prompt.asked.clear();
        prompt.answers = {pbCancel};
        form.Action(QStringLiteral("File/Close"))->trigger();
        EXPECT_EQ(prompt.asked, QStringList{kind.question});
        EXPECT_TRUE(form.PageFrames().contains(kind.page));
        prompt.answers = {pbNo};
        form.Action(QStringLiteral("File/Close"))->trigger();
        EXPECT_EQ(prompt.asked, QStringList({kind.question, kind.question}));
        EXPECT_FALSE(form.PageFrames().contains(kind.page)) << "closed, not hidden";
    }

    prompt.asked.clear();
    form.Action(QStringLiteral("File/Exit"))->trigger();
    EXPECT_EQ(prompt.asked, QStringList());
    EXPECT_FALSE(form.isVisible());
}

// A signal ends the program as File > Exit does; with no screen to ask on,
// each question is answered No and standard error says so, where the
// program waited for a click no one could give.
TEST_F(TExitQuestions, ASignalWithNoOneToAskAnswersNoAndSaysSo)
{
    form.show();
    TGeometryFrame *geometry = NewGeometryWithARectangle(form);
    ASSERT_NE(geometry, nullptr);
    ASSERT_TRUE(geometry->IsModified());
    TSignalClose signalClose([] { return false; });
    TQuitSignals quitSignals([&] { signalClose.Close(form); });

    testing::internal::CaptureStderr();
    QTimer::singleShot(0, &form, [] { ::raise(SIGTERM); });
    const bool ended = RunUntilClosed();
    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(ended);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(prompt.asked, QStringList()) << "no window was shown";
    EXPECT_TRUE(said.contains("Trellin3 ends on a signal and no one can be asked: answered No to \"Save changes to "
                              "the geometry \"" +
                              geometry->Caption() + "\"?\""))
        << said.toStdString();
}

// Someone is at the screen: the signal's close asks as Exit does. A second
// signal while the question waits answers it No, and the next question too
// without showing it; standard error tells both answers.
TEST_F(TExitQuestions, ASecondSignalAnswersTheWaitingQuestionNo)
{
    form.show();
    TCodeFrame *module = EditedModule(form);
    ASSERT_NE(module, nullptr);
    TGeometryFrame *geometry = NewGeometryWithARectangle(form);
    ASSERT_NE(geometry, nullptr);
    // The program's own message boxes from here on.
    TDialogPrompt dialogs(&form);
    TPromptScope dialogScope(&dialogs);
    TSignalClose signalClose([] { return true; });
    TQuitSignals quitSignals([&] { signalClose.Close(form); });
    // A person who sees the question and answers nothing; the signal comes.
    QStringList shown;
    TModalHookScope person([&](QDialog &d) {
        if (auto *box = qobject_cast<QMessageBox *>(&d))
            shown << box->text();
        ::raise(SIGTERM);
        EXPECT_TRUE(QTest::qWaitFor([&d] { return !d.isVisible(); }, 5000)) << "the signal answered";
    });

    testing::internal::CaptureStderr();
    QTimer::singleShot(0, &form, [] { ::raise(SIGTERM); });
    const bool ended = RunUntilClosed();
    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(ended);
    EXPECT_FALSE(form.isVisible());
    const QString moduleQuestion = QStringLiteral("Save changes to the module \"ampmarker\"?");
    const QString geometryQuestion = "Save changes to the geometry \"" + geometry->Caption() + "\"?";
    EXPECT_EQ(shown, QStringList{moduleQuestion});
    for (const QString &q : {moduleQuestion, geometryQuestion})
        EXPECT_TRUE(said.contains("Trellin3 ends on a second signal: answered No to \"" + q + "\""))
            << said.toStdString();
}

// A signal while a script runs: the close is refused for the run, and the
// box says why. A second signal answers that box, stops the run, and once
// it has ended closes the window as Exit does, every question answered No:
// the default project, script and all, is saved and the program ends.
// Before, the second signal was only told on standard error, and the
// program and its script ran on (a logout would then kill it unsaved).
TEST_F(TExitQuestions, ASecondSignalStopsARunningScriptSavesAndEnds)
{
    form.show();
    TScriptFrame *script = AddScriptPage(QStringLiteral("Forever"), 0);
    ASSERT_NE(script, nullptr);
    script->SetLines({"Sub Main", "  Do", "    x = x + 1", "  Loop", "End Sub"});
    TDialogPrompt dialogs(&form);
    TPromptScope dialogScope(&dialogs);
    TSignalClose signalClose([] { return true; }, [this](bool stop) { return form.WorkUnderWay(stop); });
    TQuitSignals quitSignals([&] { signalClose.Close(form); });
    // A person who sees the box and answers nothing; the second signal comes.
    QStringList shown;
    TModalHookScope person([&](QDialog &d) {
        if (auto *box = qobject_cast<QMessageBox *>(&d))
            shown << box->text();
        ::raise(SIGTERM);
        EXPECT_TRUE(QTest::qWaitFor([&d] { return !d.isVisible(); }, 5000)) << "the signal answered";
    });
    bool runEnded = false;
    QTimer::singleShot(0, &form, [&] {
        // The first signal comes while the script runs.
        QTimer::singleShot(200, &form, [] { ::raise(SIGTERM); });
        RunScriptPage(*script);
        runEnded = true;
    });
    testing::internal::CaptureStderr();
    const bool ended = RunUntilClosed();
    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(ended) << said.toStdString();
    EXPECT_TRUE(runEnded);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(shown, QStringList{CallsInsideMessage()});
    EXPECT_TRUE(said.contains("Trellin3 ends on a second signal")) << said.toStdString();
    QFile saved(form.ProjectFile().DefaultProjectName());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "the default project was not saved";
    EXPECT_TRUE(saved.readAll().contains("Script=\"Forever\"")) << "the default project was not saved";
}
