// The project's instruments in the main window: blocks loaded into the tree
// with their connection targets, a broken block reported and kept, the
// project saved with both, and the remote-control log window.
#include "data/FileParser.h"
#include "instruments/Instrument.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/capture/LogForm.h"
#include "shell/InstrumentHooks.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QFile>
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
