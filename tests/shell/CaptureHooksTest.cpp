// The analyser captures in the main window: a project's "VNA" block becomes a
// network analyser in the tree and the capture toolbar's instrument box, and
// the Capture menu's multiport capture draws its S-parameters on a
// "Captured" page, against a simulated analyser on loopback.
#include "SimServer.h"
#include "SimSpecAna.h"
#include "SimVna.h"
#include "chartpages/FileOpen.h"
#include "instruments/capture/CommunicateForm.h"
#include "instruments/capture/TimedForm.h"
#include "instruments/capture/TimedTest.h"
#include "shell/TreeEvents.h"
#include "charts/SmithChart.h"
#include "data/Dataset.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/capture/AquireForm.h"
#include "instruments/capture/TraceCapture.h"
#include "instruments/drivers/Oscilloscope.h"
#include "instruments/drivers/VNA.h"
#include "platform/UserPrompt.h"
#include "shell/InstrumentHooks.h"
#include "shell/MainForm.h"
#include "ui/ModalDialog.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

namespace {

// The main window's project read from a file of these instrument blocks.
void LoadInstruments(TMainForm &form, const QTemporaryDir &dir, const QStringList &blocks)
{
    const QString fn = dir.filePath("bench.cfg");
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((QStringList{"Ver=1"} + blocks + QStringList{"End"}).join("\r\n").toUtf8());
    f.close();
    form.ProjectFile().LoadConfig(fn);
}

// The main window with a project's spectrum analyser "SpecAna1" on the
// simulated one, whose connection the user confirms when it is made.
struct TSpecAnaWindow {
    TSimInstrument sim;
    TSimSpecAna analyser{sim, TSimSaDialect::Esa};
    TSimTcpServer server{sim};
    TMainForm form;
    QTemporaryDir dir;
    TScriptedPrompt prompt;
    TPromptScope promptScope{&prompt};

    explicit TSpecAnaWindow(int points)
    {
        analyser.SetSweep(10e6, 3e9, points);
        prompt.answers = {pbYes};
        LoadInstruments(form, dir,
                        {"Instrument=SPECANA,\"SpecAna1\"", "  RemoteControl=2",
                         "  Socket=127.0.0.1," + QString::number(server.Port()) + ",2000,1", "  Model=0", "EndInst"});
    }
};

} // namespace

TEST(CaptureHooks, AProjectsAnalyserCapturesOntoACapturedPage)
{
    TSimInstrument sim;
    TSimVna analyser(sim, TSimVnaDialect::Pna);
    analyser.SetSweep(1e9, 2e9, 5);
    TSimTcpServer server(sim);

    TMainForm form;
    QTemporaryDir dir;
    LoadInstruments(form, dir,
                    {"Instrument=VNA,\"VNA1\"", "  RemoteControl=2",
                     "  Socket=127.0.0.1," + QString::number(server.Port()) + ",2000,1", "  Ports=2", "  Model=5",
                     "  Formatted=0", "  traceSweeps=1", "  ASCIImode=0", "EndInst"});
    auto *vna = qobject_cast<TVNA *>(ProjectInstruments()->Find("VNA1"));
    ASSERT_NE(vna, nullptr);
    EXPECT_EQ(vna->GetModel(), TVNAtype::PNA);
    ASSERT_EQ(InstrumentsNode->childCount(), 1);
    EXPECT_EQ(InstrumentsNode->child(0)->text(0), "VNA1");
    auto *box = form.findChild<QComboBox *>("InstrumentBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "VNA1");

    TModalHookScope hook([](QDialog &dialog) {
        auto *capture = qobject_cast<TAquireForm *>(&dialog);
        ASSERT_NE(capture, nullptr);
        capture->FormActivate();
        capture->OKbuttonClick();
    });
    QAction *multiport = form.Action("Capture/Multiport S-parameters");
    ASSERT_NE(multiport, nullptr);
    EXPECT_TRUE(multiport->isEnabled());
    {
        // A connection the user does not confirm is not made, and asked once.
        TScriptedPrompt refusing;
        refusing.answers = {pbNo};
        TPromptScope refusal(&refusing);
        multiport->trigger();
        EXPECT_EQ(refusing.asked.size(), 1);
        ASSERT_EQ(refusing.shown.size(), 1);
        EXPECT_TRUE(refusing.shown.first().contains("was not confirmed"));
        EXPECT_TRUE(sim.Lines().empty());
    }

    // The user confirms the connection the file names, then the analyser ports.
    TScriptedPrompt prompt;
    prompt.answers = {pbYes, pbOk};
    TPromptScope promptScope(&prompt);
    multiport->trigger();

    ASSERT_EQ(prompt.asked.size(), 2);
    EXPECT_EQ(prompt.asked.at(1), "Connect VNA port 1 to DUT port 1\nConnect VNA port 2 to DUT port 2\n");
    auto *page = qobject_cast<TChartFrame *>(form.Project().FindChart("Captured"));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->Smith(), nullptr);
    EXPECT_EQ(page->Curvecount(), 4);
    EXPECT_EQ(page->Smith()->GetCurve(3)->Legend, "S[2,2]");
    EXPECT_EQ(page->Smith()->GetPoint(3, 4).Data.i, analyser.Trace(2, 2)[4].i);

    // Data-set captures land in Data Files, a second beside the first.
    TScriptedPrompt connecting;
    connecting.answers = {pbOk, pbOk};
    TPromptScope connectScope(&connecting);
    TModalHookScope toDataFile([](QDialog &dialog) {
        auto *capture = qobject_cast<TAquireForm *>(&dialog);
        ASSERT_NE(capture, nullptr);
        capture->FormActivate();
        capture->DatafileCapture->setChecked(true);
        capture->OKbuttonClick();
    });
    multiport->trigger();
    multiport->trigger();
    ASSERT_NE(form.Project().FindDataFile("Captured"), nullptr);
    ASSERT_NE(form.Project().FindDataFile("Captured_1"), nullptr);
    EXPECT_EQ(form.Project().FindDataFile("Captured_1")->Ports, 2);
}

TEST(CaptureHooks, GoAndStopRunALiveCaptureAndTheCommunicatorTalksToTheAnalyser)
{
    TSpecAnaWindow window(401);
    TMainForm &form = window.form;
    TSimSpecAna &analyser = window.analyser;
    const TScriptedPrompt &prompt = window.prompt;
    ASSERT_EQ(form.findChild<QComboBox *>("InstrumentBox")->currentText(), "SpecAna1");

    QAction *go = form.Action("CaptureToolBar/Start repetitive live trace capture");
    QAction *stop = form.Action("CaptureToolBar/Stop live trace");
    QAction *single = form.Action("CaptureToolBar/Single Shot");
    EXPECT_TRUE(go->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    go->trigger();
    EXPECT_TRUE(prompt.shown.isEmpty());
    auto *page = qobject_cast<TChartFrame *>(form.Project().FindChart("Trace Capture"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_FALSE(go->isEnabled());
    EXPECT_FALSE(single->isEnabled());
    // Another page made active sets the toolbar afresh; the run keeps its Stop.
    AddChart("Other", gtXY)->SetActive();
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_FALSE(go->isEnabled());
    const int sweeps = analyser.Sweeps();
    QElapsedTimer clock;
    clock.start();
    while (analyser.Sweeps() < sweeps + 3 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(analyser.Sweeps(), sweeps + 3);

    stop->trigger();
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(go->isEnabled());
    EXPECT_TRUE(single->isEnabled());
    EXPECT_FALSE(AbortRequested);
    EXPECT_EQ(page->Caption, "Trace Capture (Stopped)");
    EXPECT_NE(page->Findcurve("Live"), -1);

    EXPECT_TRUE(form.Action("Capture/Timed Measurements")->isEnabled());
    // The timed dialog is made when first opened and keeps what was entered.
    EXPECT_TRUE(form.findChildren<TTimedForm *>().isEmpty());
    QList<int> perChart;
    {
        TModalHookScope timedHook([&](QDialog &dialog) {
            auto *timedForm = qobject_cast<TTimedForm *>(&dialog);
            ASSERT_NE(timedForm, nullptr);
            perChart << timedForm->CapPerChart->value();
            timedForm->CapPerChart->setValue(timedForm->CapPerChart->value() + 1);
            dialog.reject();
        });
        form.Action("Capture/Timed Measurements")->trigger();
        form.Action("Capture/Timed Measurements")->trigger();
    }
    ASSERT_EQ(perChart.size(), 2);
    EXPECT_EQ(perChart[1], perChart[0] + 1);
    EXPECT_EQ(form.findChildren<TTimedForm *>().size(), 1);

    // The instrument's Communicate entry: the communicator on its bus.
    QString reply;
    TModalHookScope hook([&](QDialog &dialog) {
        auto *talk = qobject_cast<TCommunicateForm *>(&dialog);
        ASSERT_NE(talk, nullptr);
        talk->QueryButton->click();
        reply = talk->Memo1->toPlainText();
        talk->ExitButton->click();
    });
    std::unique_ptr<QMenu> menu(TreeMenu(form, InstrumentsNode->child(0)));
    for (QAction *a : menu->actions())
        if (a->text() == "Communicate")
            a->trigger();
    EXPECT_EQ(reply, "Vorn,SIMSA,0,1.0");
}

namespace {

// The entries the trace selector's menu offers, read off the menu as it pops up.
QStringList TraceSelectorEntries(TMainForm &form)
{
    QStringList entries;
    QTimer::singleShot(0, [&entries] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions())
                entries << a->text();
            menu->close();
        }
    });
    form.Action("CaptureToolBar/Trace selector")->trigger();
    return entries;
}

} // namespace

// Without an instrument in the box the capture buttons had nothing to do
// and stayed enabled, and the trace selector offered a deleted analyser's
// traces; now they wait for an instrument, and the selector lists the
// entries of the instrument's kind.
TEST(CaptureHooks, TheCaptureButtonsWaitForAnInstrumentAndTheSelectorListsItsKind)
{
    TMainForm form;
    const QStringList buttons = {"CaptureToolBar/Start repetitive live trace capture", "CaptureToolBar/Single Shot",
                                 "CaptureToolBar/Capture selected measurement", "CaptureToolBar/Trace selector"};
    const auto enabled = [&] {
        QList<bool> states;
        for (const QString &b : buttons)
            states << form.Action(b)->isEnabled();
        return states;
    };
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false, false}));

    auto analyser = std::make_unique<TVNA>();
    analyser->Name = "VNA1";
    TInstrument *vna = AddInstrument(std::move(analyser));
    EXPECT_EQ(enabled(), (QList<bool>{true, true, true, true}));
    EXPECT_EQ(TraceSelectorEntries(form).value(0), "S11");

    auto scope = std::make_unique<TOscilloscope>();
    scope->Name = "Scope1";
    TInstrument *os = AddInstrument(std::move(scope));
    SetActiveInstr(os);
    EXPECT_EQ(TraceSelectorEntries(form), CaptureTraceNames(os));
    EXPECT_FALSE(TraceSelectorEntries(form).contains("S11"));

    // The instruments deleted, the buttons wait again.
    TScriptedPrompt prompt;
    prompt.answers = {pbYes, pbYes};
    TPromptScope promptScope(&prompt);
    DeleteInstrument(os->Name);
    SetActiveInstr(vna);
    DeleteInstrument("VNA1");
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false, false}));
    // A page change, which sets the toolbar afresh, does not bring them back.
    AddChart("Other", gtXY)->SetActive();
    EXPECT_EQ(enabled(), (QList<bool>{false, false, false, false}));
}

// A timed test's page is named "Captured(running)" while it fills and
// "Captured" after; the window's title kept the first name.
TEST(CaptureHooks, TheWindowTitleFollowsTheActivePagesNewName)
{
    TMainForm form;
    TChartFrame *page = AddChart("Captured", gtXY);
    page->SetActive();
    page->SetCaption("Captured(running)");
    EXPECT_TRUE(form.windowTitle().startsWith("Captured(running)")) << form.windowTitle().toStdString();
    page->SetCaption("Captured");
    EXPECT_TRUE(form.windowTitle().startsWith("Captured \u2014") || form.windowTitle().startsWith("Captured* \u2014"))
        << form.windowTitle().toStdString();
}

// A timed test from the Capture menu with "Close chart on save" (ticked)
// left every page it saved open, a page a tick here: each leaves the window
// and the project once saved.
TEST(CaptureHooks, ATimedTestClosesThePagesItSaved)
{
    TSpecAnaWindow window(101);
    TMainForm &form = window.form;
    const int tabs = form.Pages()->count();
    const QString saved = window.dir.filePath("saved");
    QDir(window.dir.path()).mkpath("saved");
    {
        TModalHookScope hook([&](QDialog &dialog) {
            auto *timed = qobject_cast<TTimedForm *>(&dialog);
            ASSERT_NE(timed, nullptr);
            EXPECT_TRUE(timed->CloseChart->isChecked());
            timed->Time->setValue(0.1);
            timed->StopCond->setCurrentIndex(1);
            timed->StopTime->setValue(3);
            timed->StopUnits->setCurrentText("Captures");
            timed->CapPerChart->setValue(1);
            timed->Folder->setText(saved);
            timed->OKbutton->click();
        });
        form.Action("Capture/Timed Measurements")->trigger();
    }
    auto *test = form.findChild<TTimedTest *>();
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !test->Running(); }, 20000));
    EXPECT_TRUE(test->Error().isEmpty()) << test->Error().toStdString();
    EXPECT_EQ(test->Saved().size(), 3);
    EXPECT_EQ(QDir(saved).entryList({"TM_*.pmy"}).size(), 3);
    EXPECT_EQ(form.Project().FindChart("Captured"), nullptr);
    EXPECT_EQ(form.Pages()->count(), tabs);
    EXPECT_TRUE(window.prompt.shown.isEmpty()) << window.prompt.shown.join('\n').toStdString();
}
