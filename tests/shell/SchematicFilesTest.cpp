// A schematic page's files as the main window's File menu reaches them:
// Save As writes a ".sch" file or exports the solved results, and Open of a
// ".sch" file (any case) makes a page of it.
#include <gtest/gtest.h>

#include "platform/UserPrompt.h"
#include "schematic/SchemFrame.h"
#include "schematic/SchemPropsForm.h"
#include "schematic/SymbolLibrary.h"
#include "shell/MainForm.h"
#include "shell/OpenFiles.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/NetList.h"
#include "simulator/Sweep.h"
#include "ui/ModalDialog.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// P1 - R1 - P2.
void DrawResistor(TSchemFrame &page)
{
    auto pin = [](schem::Tsymbol *s, int k) { return s->Nodes[std::size_t(k)].get(); };
    schem::Tsymbol *p1 = page.Addcomponent("PORT", 0, 0, 0);
    schem::Tsymbol *r = page.Addcomponent("RES", 0, 20, 0);
    schem::Tsymbol *p2 = page.Addcomponent("PORT", 0, 50, 0);
    page.Diagram().Newconnection(pin(p1, 0), pin(r, 0));
    page.Diagram().Newconnection(pin(r, 1), pin(p2, 0));
}

} // namespace

TEST(SchematicFiles, SaveAsAndOpenReachTheSchematicFiles)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    QTemporaryDir dir;
    TMainForm form;
    TProjectTree &project = form.Project();
    auto *page = qobject_cast<TSchemFrame *>(project.AddSchematic("Amp"));
    ASSERT_NE(page, nullptr);
    DrawResistor(*page);
    page->SetActive();

    TScriptedPrompt prompt;
    const TPromptScope scope(&prompt);
    // A name without extension is a ".sch" file.
    prompt.fileNames = {dir.filePath("saved")};
    form.Action("File/Save As")->trigger();
    ASSERT_TRUE(QFileInfo::exists(dir.filePath("saved.sch")));
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("\n").toStdString();

    // Results before a solve: said, and no file.
    prompt.fileNames = {dir.filePath("amp.s2p")};
    form.Action("File/Save As")->trigger();
    EXPECT_EQ(prompt.shown, QStringList{"No results data to export!"});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("amp.s2p")));
    TSweep sweep("f");
    sweep.start = 1;
    sweep.stop = 2;
    sweep.step = 1;
    page->Doc().Solve(sweep, false);
    prompt.fileNames = {dir.filePath("amp.s2p")};
    form.Action("File/Save As")->trigger();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("amp.s2p")));

    // Open, in capitals too: a page named after the file, shown.
    ASSERT_TRUE(QFile::copy(dir.filePath("saved.sch"), dir.filePath("COPY.SCH")));
    OpenDataFile(dir.filePath("COPY.SCH"));
    auto *copy = qobject_cast<TSchemFrame *>(project.FindSchematic("COPY"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(TPageFrame::ActiveFrame.data(), copy);
    EXPECT_EQ(copy->Doc().Netlist()->Count(), 3);
    EXPECT_EQ(copy->Caption(), "COPY") << "the project's name, not the one the file was saved under";

    // A file that is no schematic leaves no page behind.
    QFile bad(dir.filePath("bad.sch"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("Foo=1\n");
    bad.close();
    const int before = int(project.Schematics().size());
    EXPECT_ANY_THROW(OpenDataFile(dir.filePath("bad.sch")));
    EXPECT_EQ(int(project.Schematics().size()), before);

    // Nor does one the reader refuses part-way (cut before its "EndSchem"),
    // opened with File > Open: said, no page; the mended file then opens.
    QFile whole(dir.filePath("saved.sch"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray text = whole.readAll();
    const auto writeCut = [&](const QByteArray &bytes) {
        QFile cut(dir.filePath("cut.sch"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write(bytes);
    };
    writeCut(text.left(text.indexOf("EndSchem")));
    prompt.shown.clear();
    prompt.fileNames = {dir.filePath("cut.sch")};
    form.Action("File/Open")->trigger();
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown[0].contains("could not be opened")) << prompt.shown[0].toStdString();
    // The file's last line is named: the blanks that stood before "EndSchem".
    const QByteArray cut = text.left(text.indexOf("EndSchem"));
    const int lines = int(cut.count('\n')) + (cut.endsWith('\n') ? 0 : 1);
    EXPECT_TRUE(prompt.shown[0].endsWith("\ncut.sch, line " + QString::number(lines) +
                                         ": The schematic ends before its \"EndSchem\" line."))
        << prompt.shown[0].toStdString();
    // The Errors list names the file once too.
    EXPECT_EQ(form.MessageLines(1).value(form.MessageLines(1).size() - 1),
              "cut.sch, line " + QString::number(lines) + ": The schematic ends before its \"EndSchem\" line.");
    EXPECT_EQ(int(project.Schematics().size()), before);
    EXPECT_EQ(project.FindSchematic("cut"), nullptr);
    writeCut(text);
    prompt.shown.clear();
    prompt.fileNames = {dir.filePath("cut.sch")};
    form.Action("File/Open")->trigger();
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("\n").toStdString();
    auto *mended = qobject_cast<TSchemFrame *>(project.FindSchematic("cut"));
    ASSERT_NE(mended, nullptr);
    EXPECT_EQ(mended->Doc().Netlist()->Count(), 3);
}

TEST(SchematicFiles, TheTreesPropertiesOpenTheSchematicSettings)
{
    TMainForm form;
    auto *page = qobject_cast<TSchemFrame *>(form.Project().AddSchematic("Amp"));
    ASSERT_NE(page, nullptr);
    form.TreeView1()->setCurrentItem(form.Project().FindItem(SchematicsNode, "Amp"));
    QString caption;
    const TModalHookScope hook([&caption](QDialog &d) {
        caption = dynamic_cast<TSchemPropsForm &>(d).windowTitle();
        d.reject();
    });
    form.Properties1Click();
    EXPECT_EQ(caption, "Schematic Properties - Amp");
}
