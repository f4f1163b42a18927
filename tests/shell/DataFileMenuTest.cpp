// Data files in the main window: Import with its ".Freq" sweeps, the tree's
// menus on data files, Show Text, Export, Place on Schematic, rename and
// delete with their schematic and measurement dependants, and drags of tree
// items onto chart pages.
#include <gtest/gtest.h>

#include "chartpages/ChartDrops.h"
#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/MdifFile.h"
#include "data/TouchstoneFile.h"
#include "platform/UserPrompt.h"
#include "schematic/SchemFrame.h"
#include "schematic/SymbolLibrary.h"
#include "shell/DataFileImport.h"
#include "shell/DataFileMenu.h"
#include "shell/EditForm.h"
#include "chartpages/FileOpen.h"
#include "shell/MainForm.h"
#include "ui/ModalDialog.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "simulator/Circuit.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/NetList.h"
#include "simulator/Property.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

QString Example(const char *name) { return QString(TRELLIN_EXAMPLES) + "/" + name; }

// The names come in the project's own order, where a file just added is last.
QStringList DataFileNames(const TMainForm &form)
{
    QStringList names;
    for (const Tdataset *d : form.Project().DataFiles())
        names << d->Name;
    return names;
}

// The entries a menu shows, in order.
QStringList Shown(const QMenu &menu)
{
    // A menu may hold entries that are hidden for this kind of file; only those a user would see
    // are compared.
    QStringList r;
    for (const QAction *a : menu.actions())
        if (a->isVisible())
            r << a->text();
    return r;
}

// Searches below the data files' root only, so that an item of the same name in another branch is
// not taken. Call it again after a rename, since it goes by the text.
QTreeWidgetItem *DataNode(TMainForm &form, const QString &name)
{
    return form.Project().FindItem(form.Project().Roots().DataFiles, name);
}

// The caller owns the menu, and it must outlive trigger(), as its actions are its children.
// findChild() goes by object name, not by the text shown. A failed ASSERT returns from this
// function only, and the calling test goes on.
void Trigger(TMainForm &form, QTreeWidgetItem *node, const QString &entry)
{
    std::unique_ptr<QMenu> menu(DataFilePopup(form, node));
    ASSERT_NE(menu, nullptr);
    QAction *a = menu->findChild<QAction *>(entry);
    ASSERT_NE(a, nullptr) << entry.toStdString();
    a->trigger();
}

} // namespace

TEST(DataFileMenu, ImportTwiceGivesUniqueNamesEachWithItsFrequencySweep)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // Answers the import's question for files. It is set anew before each click, and the same file
    // is given twice to force a clash of names.
    prompt.fileNames = {Example("amp.s2p")};
    AddDataFileClick();
    prompt.fileNames = {Example("amp.s2p")};
    AddDataFileClick();
    EXPECT_EQ(DataFileNames(form), QStringList({"amp", "amp_1"}));
    // The sweep is named after the file's final name, so the second one carries "amp_1" and does
    // not collide with the first.
    TSweep *first = form.Project().FindSweep("amp.Freq");
    TSweep *second = form.Project().FindSweep("amp_1.Freq");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The cast to a reference throws if the file is of another kind, which fails the test at this
    // point.
    const auto &amp = dynamic_cast<const TtouchstoneFile &>(*form.Project().FindDataFile("amp"));
    EXPECT_EQ(first->SweepStyle, ss_list);
    EXPECT_EQ(first->sweeptype, st_freq);
    EXPECT_EQ(first->Units, "GHz");
    ASSERT_EQ(first->count(), int(amp.Frequencies.size()));
    // Compared through getAbs(), as the sweep has a unit of its own, GHz, and its listed values
    // need not equal the file's frequencies.
    for (int i = 0; i < first->count(); ++i)
        EXPECT_DOUBLE_EQ(first->getAbs(i), amp.Frequencies[std::size_t(i)]);
    EXPECT_EQ(second->Values, first->Values);

    // A file of no known kind and a broken one are reported; the others stay.
    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.s2p");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The row has 4 numbers where a two-port needs 9: the frequency and 2 x 4 for the magnitudes
    // and angles.
    f.write("# GHz S MA R 50\n1 0.5 0 0.5\n");
    f.close();
    prompt.fileNames = {broken};
    AddDataFileClick();
    // Exactly one message in all, so the two good imports were silent.
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown[0].startsWith("\"" + broken + "\" could not be imported.\n")) << prompt.shown[0].toStdString();
    EXPECT_EQ(DataFileNames(form), QStringList({"amp", "amp_1"}));

    // A project being read brings its own sweeps.
    form.Loading = true;
    // The name is set to one already in use. Loading holds back the sweep but not the renaming:
    // "amp" and "amp_1" are taken, so this file becomes "amp_2".
    auto d = std::make_unique<TtouchstoneFile>();
    d->ImportFile(Example("amp.s2p"));
    d->Name = "amp";
    AddDataFile(std::move(d));
    form.Loading = false;
    EXPECT_EQ(DataFileNames(form).last(), "amp_2");
    EXPECT_EQ(form.Project().FindSweep("amp_2.Freq"), nullptr);
}

TEST(DataFileMenu, MenusOfTheRootAndOfEachKind)
{
    TMainForm form;
    ImportDataFile(Example("amp.s2p"));
    // Both files are called amp, so the name the project gave the second is taken from the
    // returned object, not assumed.
    const QString mdifName = ImportDataFile(Example("amp.mdf"))->Name;
    std::unique_ptr<QMenu> root(DataFilePopup(form, form.Project().Roots().DataFiles));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Shown(*root), QStringList({"Delete All", "Import", "Help"}));
    std::unique_ptr<QMenu> snp(DataFilePopup(form, DataNode(form, "amp")));
    EXPECT_EQ(Shown(*snp), QStringList({"Properties", "Show Text", "Rename", "Delete", "Export", "Reload"}));
    // No schematic page is active: no Place on Schematic; MDIF has no Export.
    std::unique_ptr<QMenu> mdif(DataFilePopup(form, DataNode(form, mdifName)));
    EXPECT_EQ(Shown(*mdif), QStringList({"Properties", "Show Text", "Rename", "Delete", "Reload"}));
    // For a node outside the data files there is no menu at all, and callers must expect null.
    EXPECT_EQ(DataFilePopup(form, form.Project().Roots().Sweeps), nullptr);
}

TEST(DataFileMenu, ShowTextKeepsTextAndValuesTogether)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    auto *d = dynamic_cast<TtouchstoneFile *>(ImportDataFile(Example("amp.s2p")));
    ASSERT_NE(d, nullptr);
    // The text and one value are copied before any edit, so that a refused edit can be shown to
    // have touched neither.
    const QStringList text = d->text.Lines();
    const Tcomplex s11 = d->values[0](0, 0);
    // Captured by reference: the hook is installed once, and each round sets typed before it opens
    // the editor. The editor must show the original text both times, which also proves that the
    // refused edit left nothing behind.
    QString typed;
    TModalHookScope hook([&](QDialog &dialog) {
        auto *edit = dynamic_cast<TEditForm *>(&dialog);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->Memo1->toPlainText(), text.join('\n'));
        edit->Memo1->setPlainText(typed);
    });

    // A row with a word for a number is refused with the reader's message;
    // nothing changes.
    QStringList broken = text;
    for (QString &line : broken)
        if (line.startsWith("1 ")) {
            line.replace("-14.497", "oops");
            break;
        }
    // replace() changes nothing when the number is not found. Without this check the "broken" text
    // could be a good one.
    ASSERT_NE(broken, text);
    typed = broken.join('\n');
    Trigger(form, DataNode(form, "amp"), "Show Text");
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(d->text.Lines(), text);
    EXPECT_EQ(d->values[0](0, 0), s11);

    // A good edit: the first row's |S11| halves.
    QStringList edited = text;
    // Picks the first line that begins with a digit, which passes over comments and the option
    // line. There items[0] is the frequency and items[1] the magnitude of S11.
    for (QString &line : edited)
        if (!line.trimmed().isEmpty() && line.trimmed()[0].isDigit()) {
            QStringList items = line.split(' ', Qt::SkipEmptyParts);
            // 17 significant digits carry a double through text without loss, which the tolerance
            // of 1e-12 below relies on.
            items[1] = QString::number(items[1].toDouble() / 2, 'g', 17);
            line = items.join(' ');
            break;
        }
    typed = edited.join('\n');
    Trigger(form, DataNode(form, "amp"), "Show Text");
    // Still the one message from the refused edit, so the good edit was accepted without a word.
    EXPECT_EQ(prompt.shown.size(), 1);
    EXPECT_NEAR(CMag(d->values[0](0, 0)), CMag(s11) / 2, 1e-12);
}

TEST(DataFileMenu, ExportWritesTouchstoneOneOrTwoByTheNameChosen)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    QTemporaryDir dir;
    auto *d = dynamic_cast<TtouchstoneFile *>(ImportDataFile(Example("amp.s2p")));
    ASSERT_NE(d, nullptr);
    for (const char *name : {"out", "out.ts"}) {
        SCOPED_TRACE(name);
        prompt.fileNames = {dir.filePath(name)};
        Trigger(form, DataNode(form, "amp"), "Export");
        // A name without an extension gets ".s2p" for the two ports and is written as version 1.
        // "out.ts" is kept as it is and gives version 2.
        const QString written = QString(name) == "out" ? dir.filePath("out.s2p") : dir.filePath(name);
        ASSERT_TRUE(QFile::exists(written));
        TtouchstoneFile back;
        back.ImportFile(written);
        EXPECT_EQ(back.Version, QString(name).endsWith(".ts") ? 2 : 1);
        ASSERT_EQ(back.values.size(), d->values.size());
        // S21 at the fourth frequency. The tolerance allows for the rounding of numbers written as
        // text.
        EXPECT_NEAR(CMag(back.values[3](1, 0) - d->values[3](1, 0)), 0, 1e-4);
    }
}

TEST(DataFileMenu, PlacedOnASchematicItFollowsRenamesAndRefusesDeletion)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    ImportDataFile(Example("amp.s2p"));
    // Never read from a file: a name and a port count are enough to test the limit, 16 being more
    // than 12.
    auto big = std::make_unique<TtouchstoneFile>();
    big->Name = "big";
    big->Ports = 16;
    AddDataFile(std::move(big));
    EXPECT_FALSE(PlaceOnSchematic("amp")) << "no schematic page is active";

    auto *page = qobject_cast<TSchemFrame *>(form.Project().AddSchematic("Board"));
    ASSERT_NE(page, nullptr);
    // Placing works on the active page, so the new schematic has to be made active before the menu
    // is built.
    page->SetActive();
    std::unique_ptr<QMenu> menu(DataFilePopup(form, DataNode(form, "amp")));
    EXPECT_TRUE(Shown(*menu).contains("Place on Schematic"));
    EXPECT_FALSE(PlaceOnSchematic("big")) << "more than 12 ports";
    ASSERT_TRUE(PlaceOnSchematic("amp"));
    // Placing only makes the page ready with the file's name. The element enters the netlist with
    // the mouse click below.
    EXPECT_EQ(page->Doc().SubName, "amp");
    form.show();
    QTest::mouseClick(page->Diagram1, Qt::LeftButton, {}, QPoint(200, 150));
    // Looks through the netlist anew at each call, so it sees the effect of a rename. It gives the
    // NET value of the first subcircuit, or an empty string when none has been placed.
    const auto net = [page]() -> QString {
        for (int i = 0; i < page->Doc().Netlist()->Count(); ++i)
            if (page->Doc().Netlist()->Circuits(i)->Ctype() == CIR_SUBCKT)
                return page->Doc().Netlist()->Circuits(i)->Properties->find("NET")->ValueString;
        return {};
    };
    ASSERT_EQ(net(), "amp");

    prompt.answers = {};
    // Stands in for the box that asks for the new name; returning true is the same as pressing OK.
    form.Project().InputQuery = [](const QString &, const QString &, QString &value) {
        value = "lna";
        return true;
    };
    form.Project().RenameDatafile("amp");
    EXPECT_EQ(net(), "lna");
    EXPECT_EQ(DataFileNames(form), QStringList({"lna", "big"}));

    // The question is answered with Yes, so it is the subcircuit on the schematic that stops the
    // deletion, not the answer.
    prompt.answers = {pbYes};
    Trigger(form, DataNode(form, "lna"), "Delete");
    EXPECT_EQ(prompt.shown.last(), "Can't delete! lna has 1 subcircuit references.");
    EXPECT_NE(form.Project().FindDataFile("lna"), nullptr);
}

TEST(DataFileMenu, TreeItemsDroppedOnChartPages)
{
    TMainForm form;
    ImportDataFile(Example("amp.s2p"));
    QTreeWidget *tree = form.TreeView1();
    TChartFrame *xy = AddChart("Gain", gtXY);
    TChartFrame *smith = AddChart("Match", gtSmith);
    // The project takes the measurement over by the move below, so m must not be used after that.
    // Its text is what the tree is searched for later.
    auto m = std::make_unique<Tmeasurement>(xy, form.Project().FindDataFile("amp"));
    m->Text = "amp.DB.S[2,1]";
    m->Xsweep = form.Project().FindSweep("amp.Freq");
    form.Project().AddMeasurement(xy, std::move(m));

    // Only a drag out of the tree carries its selected node.
    tree->setCurrentItem(DataNode(form, "amp"));
    EXPECT_EQ(ChartPageHost().DraggedItem(xy).Kind, TDraggedItem::None);
    const TDraggedItem data = ChartPageHost().DraggedItem(tree);
    ASSERT_EQ(data.Kind, TDraggedItem::Touchstone);
    ASSERT_TRUE(DropOnChart(*smith, data));
    // Dropping the whole file adds a curve for each S-parameter, 2 x 2 = 4, and the page takes the
    // file's frequency unit.
    EXPECT_EQ(smith->Curvecount(), 4);
    EXPECT_EQ(smith->XUnits(), "GHz");

    tree->setCurrentItem(form.Project().FindItem("amp.DB.S[2,1]"));
    const TDraggedItem meas = ChartPageHost().DraggedItem(tree);
    ASSERT_EQ(meas.Kind, TDraggedItem::Measurement);
    EXPECT_EQ(meas.Units, "GHz");
    ASSERT_TRUE(DropOnChart(*smith, meas));
    ASSERT_EQ(smith->Curvecount(), 5);
    // The four curves of the file have indices 0 to 3, so the measurement's curve is number 4.
    EXPECT_EQ(smith->Smith()->GetCurve(4)->Legend, "amp.DB.S[2,1]");
    EXPECT_EQ(smith->Smith()->GetCurve(4)->Units, "GHz");
    // The drop adds the curve by name and unit only; it brings no values with it.
    EXPECT_TRUE(smith->Smith()->GetCurve(4)->points.empty());

    // A sweep, a root or nothing is refused.
    for (QTreeWidgetItem *node : {form.Project().FindItem("amp.Freq"), form.Project().Roots().Charts,
                                  static_cast<QTreeWidgetItem *>(nullptr)}) {
        // Passing null clears the current item, which gives the case of a drag with nothing
        // selected.
        tree->setCurrentItem(node);
        EXPECT_FALSE(DropOnChart(*smith, ChartPageHost().DraggedItem(tree)));
    }
    EXPECT_EQ(smith->Curvecount(), 5);
}
