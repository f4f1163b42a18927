// The project tree as the user drives it: each root's and item's menu, the
// Delete and F2 keys, hints, and the instruments added, renamed and deleted
// from the tree with the capture toolbar's instrument box in step.
#include <gtest/gtest.h>

#include "automation/AutoTypes.h"
#include "automation/InstrumentsObject.h"
#include "automation/ScriptFrame.h"
#include "chartpages/ChartFrame.h"
#include "instruments/InstrumentServices.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/drivers/Dmm.h"
#include "instruments/drivers/PowerMeter.h"
#include "instruments/drivers/VNA.h"
#include "instruments/setup/InstrSetupForm.h"
#include "instruments/setup/VNAsetupForm.h"
#include "measurements/Measurement.h"
#include "platform/UserPrompt.h"
#include "schematic/SchemFrame.h"
#include "schematic/SymbolLibrary.h"
#include "schematic/UserDefComp.h"
#include "schematic/UserDefCompForm.h"
#include "simulator/ElementDefinitions.h"
#include "simulator/NetList.h"
#include "shell/InstrumentHooks.h"
#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "shell/ScriptPages.h"
#include "shell/ShellGlobals.h"
#include "shell/TreeEvents.h"
#include "ui/ImgComboBox.h"
#include "ui/ModalDialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Lists entries in menu order, greyed ones included, so a match shows what the user sees but not
// what can be chosen; isEnabled is checked apart. A submenu counts as its title alone, so the
// instrument kinds do not appear here.
QStringList Shown(const QMenu &menu)
{
    QStringList r;
    for (const QAction *a : menu.actions())
        if (a->isVisible() && !a->isSeparator())
            r << a->text();
    return r;
}

// Searches depth first and returns the first action whose text matches exactly, or nullptr. An
// action's own text is tried before its submenu, so a title wins over an entry inside it. Hidden
// and disabled actions are found too, which lets the tests check that an entry is greyed.
QAction *Find(const QMenu &menu, const QString &text)
{
    for (QAction *a : menu.actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction *inner = Find(*a->menu(), text))
                return inner;
    }
    return nullptr;
}

// Takes the first column of the direct children in tree order, so comparing the list also checks
// how the tree sorts them.
QStringList Children(const QTreeWidgetItem *root)
{
    QStringList r;
    for (int i = 0; i < root->childCount(); ++i)
        r << root->child(i)->text(0);
    return r;
}

// The name box answers with these names in turn (nullopt: Cancel).
void AnswerNames(TMainForm &form, std::shared_ptr<QStringList> names)
{
    // The lambda holds the list by shared pointer, so the names outlive the call that set them and
    // are used up across questions. Once the list is empty the box answers as if cancelled, which
    // ends any loop that asks again after a refused name.
    form.Project().InputQuery = [names](const QString &, const QString &, QString &value) {
        if (names->isEmpty())
            return false;
        value = names->takeFirst();
        return true;
    };
}

// Adds an analyser from the Instruments root's menu; its set-up dialog is
// cancelled.
TInstrument *AddVnaFromMenu(TMainForm &form)
{
    // The hook answers the dialog in place of a user, who would otherwise be waited for. It lasts
    // until this function returns, so a test that opens the set-up later must install its own.
    TModalHookScope cancel([](QDialog &dialog) { dialog.reject(); });
    std::unique_ptr<QMenu> menu(TreeMenu(form, InstrumentsNode));
    QAction *vna = Find(*menu, "VNA");
    EXPECT_NE(vna, nullptr);
    // The count is taken before the click, since cancelling the set-up could also mean that
    // nothing was added. If the list grew, the new instrument is its last entry; if not, the
    // caller gets nullptr. The pointer is only borrowed from the project.
    const int before = int(ProjectInstruments()->Instruments().size());
    vna->trigger();
    const auto all = ProjectInstruments()->Instruments();
    return int(all.size()) > before ? all.back() : nullptr;
}

} // namespace

// Walks a table of roots and expected entries. The lists are compared whole, so an entry that is
// added, dropped or moved fails the test for that root.
TEST(TreeEvents, EachRootShowsItsMenu)
{
    TMainForm form;
    const TProjectRoots &r = form.Project().Roots();
    struct TCase {
        QTreeWidgetItem *root;
        QStringList entries;
    };
    const TCase cases[] = {
        {r.DataFiles, {"Delete All", "Import", "Help"}},
        {r.Sweeps, {"New Sweep", "Delete All", "Help"}},
        {r.Limits, {"New Limit", "Delete All", "Help"}},
        {r.Schematics, {"New Schematic", "Delete All", "Import", "Help"}},
        {r.Charts, {"New Grid Chart", "New Vector Chart", "Close all"}},
        {r.Scripts, {"New Script", "New JavaScript", "Delete All", "Import", "Help"}},
        {r.IOLibraries, {"Scan for installed IO Libraries"}},
        {r.Instruments, {"Add Instrument", "Scan for Instruments", "Delete All", "Help"}},
        {r.Equations, {"New Equation", "Delete All", "Help"}},
        {r.Components, {"New Component", "Help"}},
    };
    for (const TCase &c : cases) {
        // Names the root in the failure text, since the checks in this loop are the same lines for
        // each of them.
        SCOPED_TRACE(c.root->text(0).toStdString());
        // The caller owns the menu that TreeMenu builds, here and in the other tests, so it is
        // held in a unique_ptr for as long as its actions are used.
        std::unique_ptr<QMenu> menu(TreeMenu(form, c.root));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Shown(*menu), c.entries);
    }
    // What does nothing yet is not offered.
    std::unique_ptr<QMenu> scripts(TreeMenu(form, r.Scripts));
    // The table above compares texts only, so whether an entry can be chosen is checked here. In a
    // new project without scripts, Import is open while Delete All is greyed.
    EXPECT_TRUE(Find(*scripts, "New Script")->isEnabled());
    EXPECT_TRUE(Find(*scripts, "Import")->isEnabled());
    EXPECT_FALSE(Find(*scripts, "Delete All")->isEnabled()); // none to delete
    std::unique_ptr<QMenu> instruments(TreeMenu(form, r.Instruments));
    // The kinds are not among the root's visible entries, so Find reaches them through the
    // submenu.
    EXPECT_TRUE(Find(*instruments, "VNA")->isEnabled());
    EXPECT_TRUE(Find(*instruments, "Spectrum Analyser")->isEnabled());
    for (const char *kind : {"Scalar Analyser", "Oscilloscope", "Noise Figure Meter"})
        EXPECT_TRUE(Find(*instruments, kind)->isEnabled()) << kind;
    EXPECT_TRUE(Find(*instruments, "Scan for Instruments")->isEnabled());
    EXPECT_TRUE(Find(*instruments, "DMM")->isEnabled());
    std::unique_ptr<QMenu> charts(TreeMenu(form, r.Charts));
    EXPECT_TRUE(Find(*charts, "New Grid Chart")->isEnabled());
}

// Follows numbering, sorting and the active instrument through two additions and a rename, in the
// tree and in the toolbar box.
TEST(TreeEvents, TwoAnalysersAreNumberedSortedAndTheFirstIsActive)
{
    TMainForm form;
    TInstrument *first = AddVnaFromMenu(form);
    TInstrument *second = AddVnaFromMenu(form);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Name, "VNA1");
    EXPECT_EQ(second->Name, "VNA2");
    EXPECT_EQ(Children(InstrumentsNode), (QStringList{"VNA1", "VNA2"}));
    // An added instrument becomes the tree's current item, but this does not make it active: the
    // first one added still is, as checked below.
    EXPECT_EQ(form.TreeView1()->currentItem()->text(0), "VNA2");
    auto *box = form.findChild<TImgComboBox *>("InstrumentBox");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->ImageIndex(1), 0); // the analysers' picture
    ASSERT_FALSE(box->Images().isEmpty());
    EXPECT_EQ(box->Images().front().size(), QSize(14, 14));
    EXPECT_EQ(ActiveInstrument(), first);

    // Renamed "Analyser", VNA2 sorts first.
    AnswerNames(form, std::make_shared<QStringList>(QStringList{"Analyser"}));
    // Child 1 is VNA2. Its new name sorts before VNA1, so the node moves to the top of the tree.
    RenameTreeItem(form, InstrumentsNode->child(1));
    EXPECT_EQ(Children(InstrumentsNode), (QStringList{"Analyser", "VNA1"}));
    // The box does not follow the tree's order. The renamed instrument keeps entry 1 there
    // although it is now child 0 in the tree, so an index from one must not be used in the other.
    EXPECT_EQ(box->itemText(1), "Analyser");
}

TEST(TreeEvents, RenamingAnInstrumentRenamesOnlyItsOwnMeasurements)
{
    TMainForm form;
    TInstrument *vna = AddVnaFromMenu(form);
    ASSERT_NE(vna, nullptr);
    QWidget *page = form.Project().AddChart("Chart", 1);
    // Only the first text has exactly the old name before its dot. "VNA10.S11" merely begins with
    // VNA1 and "xVNA1.S11" merely contains "VNA1.", so a plain search and replace would spoil one
    // or both.
    for (const char *text : {"VNA1.S11", "VNA10.S11", "xVNA1.S11"}) {
        auto m = std::make_unique<Tmeasurement>();
        m->Text = text;
        form.Project().AddMeasurement(page, std::move(m));
    }
    AnswerNames(form, std::make_shared<QStringList>(QStringList{"PNA"}));
    // Takes the instrument by its old name and gets the new one from the name box, which
    // AnswerNames has just filled.
    RenameInstrument("VNA1");
    EXPECT_EQ(vna->Name, "PNA");
    EXPECT_EQ(Children(form.Project().FindchartItem(page)), (QStringList{"PNA.S11", "VNA10.S11", "xVNA1.S11"}));
    auto *box = form.findChild<TImgComboBox *>("InstrumentBox");
    EXPECT_EQ(box->currentText(), "PNA");
    // The rename changes the object in place: the pointer taken before it is still the active
    // instrument, and the box stays on its entry.
    EXPECT_EQ(ActiveInstrument(), vna);
}

// A script's Put Name renames the instrument as the tree's Rename does, at
// once everywhere: the tree, the capture box, its measurements and Find; a
// name the project holds already, or none, is refused and changes nothing.
TEST(TreeEvents, PutNameRenamesTheInstrumentEverywhereAtOnce)
{
    TMainForm form;
    TInstrument *vna = AddVnaFromMenu(form);
    // The second analyser is there to hold the name VNA2, which the refusals below try to take.
    ASSERT_NE(AddVnaFromMenu(form), nullptr);
    ASSERT_NE(vna, nullptr);
    QWidget *page = form.Project().AddChart("Chart", 1);
    auto m = std::make_unique<Tmeasurement>();
    m->Text = "VNA1.S11";
    form.Project().AddMeasurement(page, std::move(m));
    auto *box = form.findChild<TImgComboBox *>("InstrumentBox");
    ASSERT_NE(box, nullptr);

    const auto instruments = std::make_shared<TInstrumentsObject>();
    // Calls Find as a script would, by member name through Invoke, and turns the answer into an
    // object reference that is null when no instrument has the name.
    const auto find = [&](const char *name) {
        return instruments->Invoke(QStringLiteral("Find"), TMemberKind::Method, {QString::fromLatin1(name)}).ToObject();
    };
    const TAutoRef item = find("VNA1");
    ASSERT_NE(item, nullptr);
    item->Invoke(QStringLiteral("Name"), TMemberKind::Put, {QStringLiteral("Bench")});
    EXPECT_EQ(vna->Name, "Bench");
    EXPECT_EQ(Children(InstrumentsNode), (QStringList{"Bench", "VNA2"}));
    EXPECT_GE(box->findText("Bench"), 0);
    EXPECT_LT(box->findText("VNA1"), 0);
    // Looking up the new name gives the very object that was found under the old one, so a
    // script's reference survives the rename.
    EXPECT_EQ(find("Bench"), item);
    EXPECT_EQ(find("VNA1"), nullptr);
    EXPECT_EQ(FindInstrument("Bench"), vna);
    EXPECT_EQ(Children(form.Project().FindchartItem(page)), (QStringList{"Bench.S11"}));

    // Three ways to be refused: the name of another instrument, the name of a chart, since names
    // are shared by all kinds of item in this check, and an empty name.
    for (const QString &refused : {QStringLiteral("VNA2"), QStringLiteral("Chart"), QString()}) {
        SCOPED_TRACE(refused.toStdString());
        try {
            item->Invoke(QStringLiteral("Name"), TMemberKind::Put, {refused});
            // Reached only when the Put did not throw, so a name that is accepted fails the test.
            ADD_FAILURE() << "taken";
        } catch (const EAutoError &e) {
            EXPECT_FALSE(e.Description.isEmpty());
        }
        // A refusal must come before anything is changed, so the name and the tree are read again
        // after each attempt.
        EXPECT_EQ(vna->Name, "Bench");
        EXPECT_EQ(Children(InstrumentsNode), (QStringList{"Bench", "VNA2"}));
    }
}

TEST(TreeEvents, DeleteKeyAsksFirstAndAnInstrumentLeavesTheBox)
{
    TMainForm form;
    AddVnaFromMenu(form);
    // The sweep is not touched by the instrument's deletion; it is there for the F2 part at the
    // end.
    form.Project().Addsweep("Band");
    // Both keys act on the tree's current item, so it is set before each key is sent.
    form.TreeView1()->setCurrentItem(InstrumentsNode->child(0));
    {
        // The inner block ends this prompt's scope before the next one is installed, so the "no"
        // cannot answer the second question.
        TScriptedPrompt no;
        no.answers = {pbNo};
        TPromptScope scope(&no);
        QTest::keyClick(form.TreeView1(), Qt::Key_Delete);
        // The asked list is compared whole: one key press puts one question, and it names the
        // item.
        EXPECT_EQ(no.asked, (QStringList{"Delete \"VNA1\" ?"}));
        EXPECT_EQ(InstrumentsNode->childCount(), 1);
    }
    TScriptedPrompt yes;
    yes.answers = {pbYes, pbYes};
    TPromptScope scope(&yes);
    QTest::keyClick(form.TreeView1(), Qt::Key_Delete);
    EXPECT_EQ(InstrumentsNode->childCount(), 0);
    // A confirmed delete has to reach four places: the tree, the project's list, the toolbar box
    // and the active instrument, which becomes null as no other is left to take over.
    EXPECT_TRUE(ProjectInstruments()->Instruments().empty());
    EXPECT_EQ(form.findChild<TImgComboBox *>("InstrumentBox")->count(), 0);
    EXPECT_EQ(ActiveInstrument(), nullptr);

    // F2 on a sweep: the name box, with the rule that names stay unique.
    QTreeWidgetItem *sweep = form.Project().FindItem(form.Project().Roots().Sweeps, "Band");
    form.TreeView1()->setCurrentItem(sweep);
    // The first answer is refused, so the box asks again and takes "Wide". Were the refused name
    // accepted, the sweep would end up with it and the check on its text would fail.
    AnswerNames(form, std::make_shared<QStringList>(QStringList{"Project Frequencies", "Wide"}));
    QTest::keyClick(form.TreeView1(), Qt::Key_F2);
    EXPECT_EQ(sweep->text(0), "Wide");
    // The tree's text and the sweep's own name are separate values; both must follow the rename.
    EXPECT_EQ(form.Project().FindSweep("Wide")->name, "Wide");
}

TEST(TreeEvents, DeleteAllAsksBeforeItEmptiesARoot)
{
    TMainForm form;
    AddVnaFromMenu(form);
    AddVnaFromMenu(form);
    std::unique_ptr<QMenu> menu(TreeMenu(form, InstrumentsNode));
    // The same action is triggered twice below, so the menu has to live through both answers.
    QAction *all = Find(*menu, "Delete All");
    ASSERT_NE(all, nullptr);
    {
        TScriptedPrompt no;
        no.answers = {pbNo};
        TPromptScope scope(&no);
        all->trigger();
        // One question covers the whole root, however many items it has: with two analysers only
        // one text is recorded.
        EXPECT_EQ(no.asked, (QStringList{"Delete all items of \"Instruments\" ?"}));
    }
    EXPECT_EQ(InstrumentsNode->childCount(), 2);
    TScriptedPrompt yes;
    // A single yes is enough to remove both instruments, as the items are not asked about one by
    // one.
    yes.answers = {pbYes};
    TPromptScope scope(&yes);
    all->trigger();
    EXPECT_EQ(InstrumentsNode->childCount(), 0);
    EXPECT_EQ(form.findChild<TImgComboBox *>("InstrumentBox")->count(), 0);
}

TEST(TreeEvents, ItemMenusAndHints)
{
    TMainForm form;
    TInstrument *vna = AddVnaFromMenu(form);
    ASSERT_NE(vna, nullptr);
    // The connection is set to LAN so that the hint checked at the end has a transport and an
    // address to show.
    vna->SetRCtype(rc_lan);
    vna->Socket().SetAddress("127.0.0.1");
    TSweep *band = form.Project().Addsweep("Band");
    // Start and stop are plain numbers here and come back in the sweep's hint as "2..6GHz".
    band->start = 2;
    band->stop = 6;
    QWidget *page = form.Project().AddChart("Chart", 1);
    auto m = std::make_unique<Tmeasurement>();
    m->Text = "amp.DB.S[2,1]";
    form.Project().AddMeasurement(page, std::move(m));

    QTreeWidgetItem *inst = InstrumentsNode->child(0);
    std::unique_ptr<QMenu> instMenu(TreeMenu(form, inst));
    EXPECT_EQ(Shown(*instMenu), (QStringList{"Properties", "Rename", "Delete", "Communicate"}));
    EXPECT_TRUE(Find(*instMenu, "Properties")->isEnabled());
    EXPECT_TRUE(Find(*instMenu, "Communicate")->isEnabled());
    QTreeWidgetItem *chart = form.Project().FindchartItem(page);
    // Measurements hang under their chart's node, so child 0 is the one just added. Its menu has
    // no Rename, unlike the chart's.
    std::unique_ptr<QMenu> measMenu(TreeMenu(form, chart->child(0)));
    EXPECT_EQ(Shown(*measMenu), (QStringList{"Properties", "Delete", "Toggle Enable"}));
    std::unique_ptr<QMenu> chartMenu(TreeMenu(form, chart));
    EXPECT_EQ(Shown(*chartMenu), (QStringList{"Rename Chart", "Add Measurement", "Delete Chart", "Properties"}));

    // A component's Properties is its dialog.
    TUserDefComp *comp = form.Project().AddComponent(std::make_unique<TUserDefComp>("Comp1", 2));
    QTreeWidgetItem *compNode = form.Project().Roots().Components->child(0);
    std::unique_ptr<QMenu> compMenu(TreeMenu(form, compNode));
    EXPECT_EQ(Shown(*compMenu), (QStringList{"Properties"}));
    bool shown = false;
    // The hook stands in for the user in the component's dialog: it notes that the dialog came up
    // and closes it unchanged.
    TUserDefCompForm::ExecHook = [&shown](TUserDefCompForm &dialog) {
        shown = true;
        dialog.reject();
    };
    Find(*compMenu, "Properties")->trigger();
    // The hook is static and refers to a local variable of this test, so it must be cleared before
    // the test ends; a later dialog would otherwise write through a dead reference.
    TUserDefCompForm::ExecHook = nullptr;
    EXPECT_TRUE(shown);
    EXPECT_NE(comp, nullptr);

    EXPECT_EQ(TreeHint(form, form.Project().FindItem(form.Project().Roots().Sweeps, "Band")), "2..6GHz");
    EXPECT_EQ(TreeHint(form, chart->child(0)), "amp.DB.S[2,1]");
    // The hint puts the model first, then the transport, then the address.
    EXPECT_EQ(InstrumentHint(*vna).toStdString(), "HP8752/3 on LAN 127.0.0.1");
    // A root stands for no single item, so its hint is empty.
    EXPECT_EQ(TreeHint(form, InstrumentsNode), "");
}

TEST(TreeEvents, DoubleClickOpensTheAnalysersSetupAndOkMakesItActive)
{
    TMainForm form;
    AddVnaFromMenu(form);
    TInstrument *second = AddVnaFromMenu(form);
    ASSERT_NE(second, nullptr);
    // Checked first so that the last check on the active instrument proves that OK changed it.
    EXPECT_NE(ActiveInstrument(), second);
    QString caption;
    // Installed after both analysers were added, as AddVnaFromMenu brings its own hook. A failed
    // ASSERT leaves only the lambda; the test itself goes on and then fails on the empty caption.
    TModalHookScope hook([&caption](QDialog &dialog) {
        auto *setup = qobject_cast<TVNAsetupForm *>(&dialog);
        ASSERT_NE(setup, nullptr);
        caption = setup->windowTitle();
        // Entry 2 of the transport list is LAN, as the check on RCtype confirms. The choice is
        // applied by OK on the next line.
        setup->SetTransportItem(2);
        setup->OKbuttonClick();
    });
    QTreeWidgetItem *node = InstrumentsNode->child(1);
    // The signal is emitted directly, so the form need not be shown and no mouse position is
    // needed.
    emit form.TreeView1()->itemDoubleClicked(node, 0);
    EXPECT_EQ(caption, "VNA2 - Remote control properties");
    EXPECT_EQ(second->RCtype(), rc_lan);
    EXPECT_EQ(ActiveInstrument(), second);
    // The node's tool tip is renewed when the dialog closes; it names the transport chosen in it.
    EXPECT_TRUE(node->toolTip(0).startsWith("HP8752/3 on LAN")) << node->toolTip(0).toStdString();
}

TEST(TreeEvents, ASpectrumAnalyserIsAddedThroughItsSetupDialog)
{
    TMainForm form;
    QString caption;
    TModalHookScope hook([&caption](QDialog &dialog) {
        auto *setup = qobject_cast<TInstrSetupForm *>(&dialog);
        ASSERT_NE(setup, nullptr);
        caption = setup->windowTitle();
        // The transport is picked by its enum value here, which works because the entries of this
        // list stand at the same numbers.
        setup->SetTransportItem(int(rc_lan));
        setup->ApplyButtonClick();
        setup->OKbuttonClick();
    });
    std::unique_ptr<QMenu> menu(TreeMenu(form, InstrumentsNode));
    Find(*menu, "Spectrum Analyser")->trigger();
    // An ASSERT, because front() on an empty list on the next line would be undefined.
    ASSERT_EQ(ProjectInstruments()->Instruments().size(), 1u);
    TInstrument *sa = ProjectInstruments()->Instruments().front();
    // The name's stem and the class word differ: "SpecAna1" is what the user sees, "SPECANA" is
    // the instrument's class.
    EXPECT_EQ(sa->Name, "SpecAna1");
    EXPECT_EQ(sa->InstClass, "SPECANA");
    EXPECT_EQ(caption, "SpecAna1 - Instrument Set-up");
    EXPECT_EQ(sa->RCtype(), rc_lan);
    EXPECT_EQ(ActiveInstrument(), sa);
    auto *box = form.findChild<TImgComboBox *>("InstrumentBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->ImageIndex(0), 1); // the spectrum analysers' picture
    EXPECT_TRUE(InstrumentsNode->child(0)->toolTip(0).startsWith("AGL-ESA on LAN"))
        << InstrumentsNode->child(0)->toolTip(0).toStdString();
}

TEST(TreeEvents, ASchematicDroppedOnItsRootIsCopied)
{
    // Both libraries are loaded before the page is made, since its PORT and CAP come from them. An
    // empty string from LoadSymbolLibrary means success.
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    TMainForm form;
    auto *page = qobject_cast<TSchemFrame *>(form.Project().AddSchematic("Match"));
    ASSERT_NE(page, nullptr);
    schem::Tsymbol *port = page->Addcomponent("PORT", 0, 0, 0);
    schem::Tsymbol *cap = page->Addcomponent("CAP", 1, 30, 20);
    // A wire joins the two parts, so the page that is copied holds a connection besides its
    // symbols.
    page->Diagram().Newconnection(port->Nodes[0].get(), cap->Nodes[0].get());
    // Calls the function behind the drop with the page's node, in place of a real drag.
    DuplicateSchematic(form, form.Project().FindItem(SchematicsNode, "Match"));
    // The copy's name is the original's with "_1" added, so the two stay distinct in the tree and
    // each can be looked up.
    EXPECT_EQ(Children(SchematicsNode), (QStringList{"Match", "Match_1"}));
    auto *copy = qobject_cast<TSchemFrame *>(form.Project().FindSchematic("Match_1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Caption(), "Match_1");
    EXPECT_EQ(copy->Doc().Netlist()->Count(), page->Doc().Netlist()->Count());
    // The form's Loading flag must be down again after the copy.
    EXPECT_FALSE(form.Loading);
}

// "Run" chosen from a script's menu runs the script from inside the menu's
// click; the script lets events through while it runs, and the menu must
// outlive the run.
TEST(TreeEvents, AScriptRunFromItsMenuDoesNotFreeTheMenuUnderIt)
{
    TMainForm form;
    // The form is shown because the test works with real positions: the item's rectangle in the
    // tree and the entry's rectangle in the popup menu.
    form.show();
    TScriptFrame *page = AddScriptPage(QStringLiteral("Loop"), 0);
    // The loop of 200 passes gives the run some length, so that events are let through while it is
    // still going.
    page->SetLines({"Sub Main", "  Dim i, x", "  For i = 1 To 200", "    x = x + i", "  Next", "End Sub"});
    QTreeWidget *tree = form.TreeView1();
    QTreeWidgetItem *node = form.Project().Roots().Scripts->child(0);
    ASSERT_NE(node, nullptr);
    // An item below a collapsed parent has no visible rectangle, so the root is opened and the
    // item scrolled into view; processEvents then lets the layout settle.
    node->parent()->setExpanded(true);
    tree->scrollToItem(node);
    QCoreApplication::processEvents();
    // Makes sure that the point used for the menu really hits the script, so a layout problem
    // shows here and not as a menu that never offers "Run".
    ASSERT_EQ(tree->itemAt(tree->visualItemRect(node).center()), node);
    bool chosen = false;
    bool freedWhileRunning = false;
    // Waits for the menu to show, then clicks "Run" in it as a person would.
    QTimer clicker;
    clicker.setInterval(20);
    QObject::connect(&clicker, &QTimer::timeout, tree, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before the click, because the script started by it lets events through and the
        // timer would otherwise fire again in the middle of the run.
        clicker.stop();
        // Notes whether the menu is destroyed while the script still runs. The "or" keeps a true
        // once seen, so nothing later can wipe it out.
        QObject::connect(menu, &QObject::destroyed, [&] { freedWhileRunning = freedWhileRunning || page->IsRunning(); });
        QAction *run = Find(*menu, QStringLiteral("Run"));
        ASSERT_NE(run, nullptr);
        chosen = true;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(run).center());
    });
    // The timer has to be running before the menu is asked for, so that it can fire should the
    // handler wait inside the menu.
    clicker.start();
    emit tree->customContextMenuRequested(tree->visualItemRect(node).center());
    // Waits up to 30 seconds for the closing message while events go on being handled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.MessageLines(0).contains(QStringLiteral("Script Ran to completion")); }, 30000));
    EXPECT_TRUE(chosen);
    // The whole list is compared, so a second run or an added error message would fail the test.
    EXPECT_EQ(form.MessageLines(0), QStringList{"Script Ran to completion"});
    EXPECT_FALSE(freedWhileRunning);
}

// Every kind the program drives is added from the Instruments root's menu
// and set up in the instrument set-up dialog, which lists its driver's models.
TEST(TreeEvents, AMultimeterAndAPowerMeterAreAddedAndSetUp)
{
    // One row for each kind: its menu entry, the name the first one gets, its class word and the
    // models its driver lists.
    const struct {
        const char *caption, *name, *classWord;
        QStringList models;
    } rows[] = {
        {"DMM", "DMM1", "DMM", Tdmm::ModelNames()},
        {"Power Meter", "PowerMeter1", "POWERMETER", TPowerMeter::PMModelNames()},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.caption);
        // A new form for each row, so numbering starts at 1 again and the project holds just one
        // instrument.
        TMainForm form;
        QStringList models;
        QString caption;
        // Serves both openings of the dialog, from the menu and from Properties, so it clears the
        // model list before filling it; otherwise the second opening would double it.
        TModalHookScope hook([&](QDialog &dialog) {
            auto *setup = qobject_cast<TInstrSetupForm *>(&dialog);
            ASSERT_NE(setup, nullptr);
            caption = setup->windowTitle();
            models.clear();
            for (int i = 0; i < setup->Model->count(); ++i)
                models << setup->Model->itemText(i);
            // Index 2, the third model, is chosen so that the later check cannot be met by a
            // choice left at the first entry.
            setup->Model->setCurrentIndex(2);
            setup->OKbuttonClick();
        });
        std::unique_ptr<QMenu> menu(TreeMenu(form, InstrumentsNode));
        QAction *add = Find(*menu, r.caption);
        ASSERT_NE(add, nullptr);
        EXPECT_TRUE(add->isEnabled());
        add->trigger();
        ASSERT_EQ(ProjectInstruments()->Instruments().size(), 1u);
        TInstrument *inst = ProjectInstruments()->Instruments().front();
        EXPECT_EQ(inst->Name, r.name);
        EXPECT_EQ(inst->InstClass, r.classWord);
        EXPECT_EQ(caption, QString(r.name) + " - Instrument Set-up");
        EXPECT_EQ(models, r.models);
        EXPECT_EQ(inst->ModelIndex(), 2);

        // Its Properties open the same dialog again.
        caption.clear();
        std::unique_ptr<QMenu> item(TreeMenu(form, InstrumentsNode->child(0)));
        QAction *properties = Find(*item, "Properties");
        ASSERT_NE(properties, nullptr);
        EXPECT_TRUE(properties->isEnabled());
        properties->trigger();
        EXPECT_EQ(caption, QString(r.name) + " - Instrument Set-up");
    }
}

// A double click on a limit line of the tree opens its properties, as the
// right button's Properties does (what the Limits help page tells).
TEST(TreeEvents, DoubleClickOnALimitLineOpensItsProperties)
{
    TMainForm form;
    // The test sends real mouse events, so the form gets a size and is shown, and the limit's node
    // is made visible before its rectangle is read.
    form.resize(900, 700);
    form.show();
    ASSERT_NE(form.Project().AddLimit(QStringLiteral("Mask")), nullptr);
    QTreeWidgetItem *node = form.Project().FindItem(form.Project().Roots().Limits, "Mask");
    ASSERT_NE(node, nullptr);
    QTreeWidget *tree = form.TreeView1();
    tree->expandAll();
    tree->scrollToItem(node);
    QStringList captions;
    // Records each dialog's title and cancels it. The list therefore counts the dialogs too, so
    // one double click that opened two would be noticed.
    TModalHookScope hook([&captions](QDialog &d) {
        captions << d.windowTitle();
        d.reject();
    });
    const QPoint at = tree->visualItemRect(node).center();
    // A real double click begins with a plain click, so both are sent, to the viewport, whose
    // coordinates visualItemRect uses. One caption afterwards shows that the two together open a
    // single dialog.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(captions, QStringList{"Limit Line-Mask"});

    // The right button's Properties opens the same.
    tree->setCurrentItem(node);
    std::unique_ptr<QMenu> menu(TreeMenu(form, node));
    Find(*menu, "Properties")->trigger();
    EXPECT_EQ(captions, (QStringList{"Limit Line-Mask", "Limit Line-Mask"}));
}
