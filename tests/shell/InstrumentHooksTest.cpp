// The project's instruments in the main window: blocks loaded into the tree
// with their connection targets, a broken block reported and kept, the
// project saved with both, the remote-control log window, and the commands
// that would free an instrument while its capture waits for it.
#include "SimFault.h"
#include "SimServer.h"
#include "SimSpecAna.h"
#include "automation/AutoTypes.h"
#include "automation/InstrumentObjects.h"
#include "automation/InstrumentsObject.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "charts/XYchart.h"
#include "data/FileParser.h"
#include "instruments/capture/TimedForm.h"
#include "platform/UserPrompt.h"
#include "shell/TreeEvents.h"
#include "ui/DialogPrompt.h"
#include "ui/ModalDialog.h"
#include "instruments/Instrument.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/capture/LogForm.h"
#include "shell/InstrumentHooks.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

TEST(InstrumentHooks, ProjectInstrumentsLoadShowTheirTargetAndSaveWhole)
{
    TMainForm form;
    QTemporaryDir dir;
    const QString fn = dir.filePath("bench.cfg");
    const QStringList broken = {"Instrument=VNA,\"Analyser\"", "  Address=16", "  Model=3", "EndInst"};
    const QStringList good = {"Instrument=,\"Meter\"", "  RemoteControl=2", "  Socket=10.0.0.5,5025,5000,1",
                              "EndInst"};
    {
        QFile f(fn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((QStringList{"Ver=1"} + broken + good + QStringList{"End"}).join("\r\n").toUtf8());
    }
    form.ProjectFile().LoadConfig(fn);

    ASSERT_EQ(InstrumentsNode->childCount(), 2);
    EXPECT_EQ(InstrumentsNode->child(0)->text(0), "Analyser (not read)");
    EXPECT_EQ(InstrumentsNode->child(1)->text(0), "Meter");
    EXPECT_TRUE(InstrumentsNode->child(1)->toolTip(0).contains("LAN:10.0.0.5 5025"));
    EXPECT_TRUE(InstrumentsNode->child(1)->toolTip(0).contains("not connected until you confirm"));
    TInstrument *meter = ProjectInstruments()->Find("meter");
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->Gpib(), ProgramGpib());
    EXPECT_FALSE(meter->TargetConfirmed());
    ASSERT_EQ(form.MessageLines(1).size(), 1);
    EXPECT_TRUE(form.MessageLines(1).first().startsWith("Line 2: the instrument \"Analyser\""));

    const QString saved = dir.filePath("saved.cfg");
    form.ProjectFile().SaveConfig(saved);
    const QStringList lines = TFileParser(saved);
    const QString text = lines.join('\n');
    EXPECT_TRUE(text.contains(broken.join('\n')));
    EXPECT_TRUE(text.contains("Instrument=,\"Meter\"\n  Address=1\n  RemoteControl=2"));
    EXPECT_TRUE(text.contains("  Socket=10.0.0.5,5025,5000,1"));

    form.ProjectFile().ClearProject();
    EXPECT_EQ(InstrumentsNode->childCount(), 0);
    EXPECT_TRUE(ProjectInstruments()->Instruments().empty());

    QAction *log = form.Action("Options/Remote log");
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isEnabled());
    log->trigger();
    auto *window = form.findChild<TLogForm *>("LogForm");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->DefaultFolder, DataFolder);
}

namespace {

// A project with one spectrum analyser, SpecAna1, on the simulator's socket
// (time-out 1 s) behind a fault that leaves its trace request unanswered:
// the analyser frozen in the middle of a capture.
QString WriteFrozenProject(const QTemporaryDir &dir, int port)
{
    const QString fn = dir.filePath("frozen.cfg");
    QFile f(fn);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    const QStringList lines = {"Ver=1", "Instrument=SPECANA,\"SpecAna1\"", "  RemoteControl=2",
                               "  Socket=127.0.0.1," + QString::number(port) + ",1000,1", "  Model=0", "EndInst",
                               "End"};
    f.write(lines.join("\r\n").toUtf8());
    return fn;
}

// The entry of a tree node's menu with that caption, searched in its submenus too.
QAction *MenuEntry(QMenu &menu, const QString &caption)
{
    for (QAction *a : menu.actions()) {
        if (a->text() == caption)
            return a;
        if (a->menu())
            if (QAction *inner = MenuEntry(*a->menu(), caption))
                return inner;
    }
    return nullptr;
}

void TreeEntry(TMainForm &form, QTreeWidgetItem *node, const QString &caption)
{
    const std::unique_ptr<QMenu> menu(TreeMenu(form, node));
    ASSERT_NE(menu, nullptr);
    QAction *a = MenuEntry(*menu, caption);
    ASSERT_NE(a, nullptr) << caption.toStdString();
    a->trigger();
}

} // namespace

// Deleting the analyser while its Single Shot waited for the trace freed it
// under the capture, and the program crashed with its unsaved pages. Every
// command that frees an instrument, changes how it is reached, or clears or
// reads the project is refused with its reason while a capture waits; a
// timed test's tick that comes then runs once the wait is over; a script's
// calls on the project's instruments are refused. Afterwards the program
// runs on with its instrument and pages, and the delete works.
TEST(InstrumentHooks, CommandsThatWouldFreeAnInstrumentWaitForItsCapture)
{
    struct TCase {
        const char *name;
        // Run once the analyser has gone silent, inside the capture's wait.
        std::function<void(TMainForm &, QStringList &refusals)> act;
        // What the user is told (empty: nothing is refused).
        QString refusal;
    };
    QTemporaryDir dir;
    const QString other = dir.filePath("other.cfg");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Ver=1\r\nEnd\r\n");
    }
    const auto script = [](const QString &member, TAutoArgs args, bool onItem) {
        return [member, args, onItem](TMainForm &, QStringList &refusals) {
            auto instruments = std::make_shared<TInstrumentsObject>();
            try {
                if (onItem)
                    instruments->Item(0)->Invoke(member, TMemberKind::Method, args);
                else
                    instruments->Invoke(member, TMemberKind::Method, args);
            } catch (const EAutoError &e) {
                refusals << e.Description;
            }
        };
    };
    const TCase cases[] = {
        {"Delete", [](TMainForm &form, QStringList &) { TreeEntry(form, InstrumentsNode->child(0), "Delete"); },
         "Can't delete \"SpecAna1\" while a capture waits for an instrument's answer"},
        {"Delete All", [](TMainForm &form, QStringList &) { TreeEntry(form, InstrumentsNode, "Delete All"); },
         "Can't delete all items of \"Instruments\" while a capture waits"},
        {"Properties", [](TMainForm &form, QStringList &) { TreeEntry(form, InstrumentsNode->child(0), "Properties"); },
         "Can't change the set-up of \"SpecAna1\" while a capture waits"},
        {"Close all", [](TMainForm &form, QStringList &) { form.Action("File/Close all")->trigger(); },
         "Can't close the project while a capture waits"},
        {"Open", [&other](TMainForm &form, QStringList &) { form.OpenFile(other); },
         "Can't open \"" + other + "\" while a capture waits"},
        {"Exit", [](TMainForm &form, QStringList &) { form.close(); }, "Can't close Trellin3 while a capture waits"},
        {"Script Instruments.Clear", script("Clear", {}, false),
         "Can't delete the instruments while a capture waits"},
        {"Script Write", script("Write", {TAutoVariant("*RST")}, true),
         "Can't use the instrument \"SpecAna1\" while a capture waits"},
        {"Timed test",
         [](TMainForm &form, QStringList &) {
             // Started inside the wait, it ticks half a second later, still inside.
             TModalHookScope timed([](QDialog &dialog) {
                 auto *t = qobject_cast<TTimedForm *>(&dialog);
                 ASSERT_NE(t, nullptr);
                 t->StartNow->setChecked(false);
                 t->Time->setValue(0.5);
                 t->Units->setCurrentText("Secs");
                 t->Autosave->setChecked(false);
                 t->OKbutton->click();
             });
             form.Action("Capture/Timed Measurements")->trigger();
         },
         {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TSimInstrument sim;
        TSimSpecAna analyser(sim, TSimSaDialect::Esa);
        analyser.SetSweep(10e6, 3e9, 101);
        TSimFault fault(sim);
        TSimTcpServer server(fault);
        TMainForm form;
        form.ProjectFile().LoadConfig(WriteFrozenProject(dir, server.Port()));
        AddChart("Unsaved", gtXY);
        ASSERT_NE(form.Project().FindChart("Unsaved"), nullptr);

        TScriptedPrompt prompt;
        prompt.answers = {pbYes, pbYes, pbYes, pbYes};
        TPromptScope promptScope(&prompt);
        // A dialog the command should not have opened is closed at once.
        TModalHookScope unexpected([](QDialog &dialog) { dialog.reject(); });
        QStringList refusals;
        fault.Arm(TSimFaultMode::Silence, "TRAC");
        bool acted = false;
        QTimer frozen;
        QObject::connect(&frozen, &QTimer::timeout, [&] {
            if (acted || !fault.Struck())
                return;
            acted = true;
            c.act(form, refusals);
        });
        frozen.start(20);
        form.Action("CaptureToolBar/Single Shot")->trigger();
        frozen.stop();
        ASSERT_TRUE(acted);

        // The capture ended with the analyser's silence, nothing else.
        const QString shown = prompt.shown.join('\n');
        EXPECT_TRUE(shown.contains("did not answer")) << shown.toStdString();
        refusals << prompt.shown;
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(refusals.join('\n').contains(c.refusal)) << refusals.join('\n').toStdString();
        }
        EXPECT_FALSE(shown.contains("busy")) << shown.toStdString();
        // The program goes on with its instrument and pages.
        ASSERT_EQ(InstrumentsNode->childCount(), 1);
        EXPECT_EQ(InstrumentsNode->child(0)->text(0), "SpecAna1");
        EXPECT_NE(ProjectInstruments()->Find("SpecAna1"), nullptr);
        EXPECT_NE(form.Project().FindChart("Unsaved"), nullptr);

        if (QString(c.name) == "Timed test") {
            // The tick that came inside the wait measured once it was over.
            QElapsedTimer clock;
            clock.start();
            TChartFrame *page = nullptr;
            while (clock.elapsed() < 5000 && !(page && page->Curvecount() > 0)) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                for (TChartFrame *p : form.findChildren<TChartFrame *>())
                    if (p->Caption.startsWith("Captured"))
                        page = p;
            }
            ASSERT_NE(page, nullptr);
            EXPECT_GE(page->Curvecount(), 1);
            form.Action("CaptureToolBar/Stop live trace")->trigger();
            EXPECT_FALSE(prompt.shown.join('\n').contains("busy")) << prompt.shown.join('\n').toStdString();
        }
        if (QString(c.name) == "Delete") {
            // With the capture over, the same command deletes it.
            prompt.answers = {pbYes};
            TreeEntry(form, InstrumentsNode->child(0), "Delete");
            EXPECT_EQ(InstrumentsNode->childCount(), 0);
            EXPECT_EQ(ProjectInstruments()->Find("SpecAna1"), nullptr);
        }
    }
}

// A refusal box left open held the capture's time-out: the analyser gone
// silent was reported only after the box's OK, long past the time-out the
// box itself promises. Every command refused while a capture waits leaves
// its box up (shown by the real prompt, as the program shows it) and the
// capture ends with its time-out underneath.
TEST(InstrumentHooks, ARefusalBoxLeftOpenDoesNotHoldTheCapturesTimeOut)
{
    struct TCase {
        const char *name;
        std::function<void(TMainForm &)> act;
        QString refusal;
    };
    QTemporaryDir dir;
    const QString other = dir.filePath("other.cfg");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Ver=1\r\nEnd\r\n");
    }
    const TCase cases[] = {
        {"Delete", [](TMainForm &form) { TreeEntry(form, InstrumentsNode->child(0), "Delete"); },
         "Can't delete \"SpecAna1\" while a capture waits"},
        {"Delete All", [](TMainForm &form) { TreeEntry(form, InstrumentsNode, "Delete All"); },
         "Can't delete all items of \"Instruments\" while a capture waits"},
        {"Properties", [](TMainForm &form) { TreeEntry(form, InstrumentsNode->child(0), "Properties"); },
         "Can't change the set-up of \"SpecAna1\" while a capture waits"},
        {"Close all", [](TMainForm &form) { form.Action("File/Close all")->trigger(); },
         "Can't close the project while a capture waits"},
        {"Open", [&other](TMainForm &form) { form.OpenFile(other); }, "Can't open \"" + other + "\" while a capture waits"},
        {"Exit", [](TMainForm &form) { form.close(); }, "Can't close Trellin3 while a capture waits"},
    };
    const auto openBox = [](const QString &text) -> QMessageBox * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && box->text().contains(text))
                return box;
        return nullptr;
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TSimInstrument sim;
        TSimSpecAna analyser(sim, TSimSaDialect::Esa);
        analyser.SetSweep(10e6, 3e9, 101);
        TSimFault fault(sim);
        TSimTcpServer server(fault);
        TMainForm form;
        form.ProjectFile().LoadConfig(WriteFrozenProject(dir, server.Port()));
        TDialogPrompt prompt(&form);
        TPromptScope promptScope(&prompt);

        // The person connects to the analyser the project names, reads the
        // refusal and leaves it open; the box of the capture's time-out is
        // what they answer.
        QStringList answered;
        bool refusalOpenAtTimeOut = false;
        TModalHookScope person([&](QDialog &dialog) {
            auto *box = qobject_cast<QMessageBox *>(&dialog);
            ASSERT_NE(box, nullptr);
            if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
                yes->click();
                return;
            }
            if (box->text().contains(c.refusal)) {
                // Held under this box, the capture could end only once it closed.
                QElapsedTimer left;
                left.start();
                while (left.elapsed() < 8000 && box->isVisible())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            } else {
                refusalOpenAtTimeOut = openBox(c.refusal) != nullptr;
            }
            answered << box->text();
            dialog.accept();
        });
        fault.Arm(TSimFaultMode::Silence, "TRAC");
        bool acted = false;
        QTimer frozen;
        QObject::connect(&frozen, &QTimer::timeout, [&] {
            if (acted || !fault.Struck())
                return;
            acted = true;
            c.act(form);
        });
        frozen.start(20);
        form.Action("CaptureToolBar/Single Shot")->trigger();
        frozen.stop();
        ASSERT_TRUE(acted);

        ASSERT_FALSE(answered.isEmpty());
        EXPECT_TRUE(answered.last().contains("did not answer")) << answered.join('\n').toStdString();
        EXPECT_TRUE(refusalOpenAtTimeOut) << answered.join('\n').toStdString();
        // The refusal is still up, telling what it told, until the person closes it.
        QMessageBox *refusal = openBox(c.refusal);
        ASSERT_NE(refusal, nullptr);
        refusal->accept();
        QCoreApplication::processEvents();
        EXPECT_EQ(openBox(c.refusal), nullptr);
        ASSERT_EQ(InstrumentsNode->childCount(), 1);
        EXPECT_NE(ProjectInstruments()->Find("SpecAna1"), nullptr);
    }
}
