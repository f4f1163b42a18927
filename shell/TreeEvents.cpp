/*
 * Connects the project tree's mouse, key and drag events to the commands that act on its nodes. A
 * node's kind is worked out from its place under the root nodes, and the context menu, deletion,
 * renaming and hint each choose their action by that kind. Menu commands and handled keys run
 * through RunReporting. Dropping a schematic on its root writes the page to text and reads that
 * text into a new page. InstallTreeEvents makes the connections and needs the form's tree to exist
 * already.
 */
#include "shell/TreeEvents.h"

#include "analysis/OutputEquation.h"
#include "automation/ScriptFrame.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/ChartPageKind.h"
#include "chartpages/Limits.h"
#include "data/CNumber.h"
#include "data/Dataset.h"
#include "data/FileParser.h"
#include "datapages/DataFileDialog.h"
#include "instruments/Instrument.h"
#include "instruments/InstrumentServices.h"
#include "measurements/Measurement.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "schematic/SchemFrame.h"
#include "schematic/UserDefComp.h"
#include "shell/CaptureHooks.h"
#include "shell/DataFileMenu.h"
#include "shell/InstrumentHooks.h"
#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "shell/SchematicPages.h"
#include "shell/ScriptPages.h"
#include "shell/ShellGlobals.h"
#include "simulator/Sweep.h"

#include <QAction>
#include <QCursor>
#include <QDropEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>

#include <memory>

namespace {

// KeptInstrument is a node under the Instruments root that has no instrument object behind it.
// Code for that kind must work from the node's text alone.
enum class TNodeKind { None, Root, DataFile, Sweep, Limit, Schematic, Chart, Measurement, Instrument, Equation,
                       Component, IOLibrary, KeptInstrument, Script };

// Classifies a node by comparing its parent with the project's root nodes; the node's text plays
// no part. A node without a parent counts as Root, and one in an unlisted place gives None, so a
// new root needs a test here before its children get a menu, keys or hints.
TNodeKind KindOf(const TMainForm &form, const QTreeWidgetItem *node)
{
    if (!node)
        return TNodeKind::None;
    const QTreeWidgetItem *parent = node->parent();
    if (!parent)
        return TNodeKind::Root;
    const TProjectRoots &r = form.Project().Roots();
    if (parent == r.DataFiles)
        return TNodeKind::DataFile;
    if (parent == r.Sweeps)
        return TNodeKind::Sweep;
    if (parent == r.Limits)
        return TNodeKind::Limit;
    if (parent == r.Schematics)
        return TNodeKind::Schematic;
    if (parent == r.Charts)
        return TNodeKind::Chart;
    // Measurements are the one kind found two levels down: root, chart, measurement. When the
    // parent is itself a root, its own parent is null and matches no existing root.
    if (parent->parent() == r.Charts)
        return TNodeKind::Measurement;
    if (parent == r.Instruments)
        return TProjectTree::NodeData(node) ? TNodeKind::Instrument : TNodeKind::KeptInstrument;
    if (parent == r.Equations)
        return TNodeKind::Equation;
    if (parent == r.Components)
        return TNodeKind::Component;
    if (parent == r.IOLibraries)
        return TNodeKind::IOLibrary;
    if (parent == r.Scripts)
        return TNodeKind::Script;
    return TNodeKind::None;
}

// Adds an entry whose command runs through RunReporting. An empty command still adds the entry,
// but disabled, which is how callers show something a node cannot do. The menu is the context of
// the connection, so the command cannot fire once the menu is deleted. The caption also becomes
// the object name, by which an entry can be looked up.
QAction *Entry(QMenu *menu, const QString &caption, std::function<void()> command)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(caption);
    if (command)
        QObject::connect(a, &QAction::triggered, menu, [command = std::move(command)] { RunReporting(command); });
    else
        a->setEnabled(false);
    return a;
}

// An entry that runs a command of the window's menus, and is offered only
// while that command is.
QAction *MenuEntry(QMenu *menu, const QString &caption, TMainForm &form, const QString &action)
{
    QAction *target = form.Action(action);
    // A missing action gives an empty command and so a disabled entry. The enabled state is copied
    // once, while the menu is built, and does not follow later changes of the action.
    QAction *a = Entry(menu, caption, target ? std::function<void()>([target] { target->trigger(); }) : nullptr);
    a->setEnabled(target && target->isEnabled());
    return a;
}

void ImportSchematic()
{
    // An empty name means that no file was chosen, and then nothing is opened.
    const QString fn = UserPrompt().AskOpenFileName(QStringLiteral("Import Schematic"),
                                                    QStringLiteral("Schematic files (*.sch)|*.sch"));
    if (!fn.isEmpty())
        OpenSchematicFile(fn);
}

// Looks the page up by name when the entry is clicked, not when the menu is built; a name that no
// longer leads to a schematic page does nothing.
void ExportSchematic(const QString &name)
{
    if (auto *page = qobject_cast<TSchemFrame *>(MainForm->Project().FindSchematic(name)))
        ExportSchematicPage(*page);
}

// "New", "Delete All", "Import", "Help" of a root; a null command hides "New"
// or "Import", an empty caption hides "New".
QMenu *RootMenu(TMainForm &form, QTreeWidgetItem *root)
{
    TProjectTree &project = form.Project();
    const TProjectRoots &r = project.Roots();
    auto *menu = new QMenu(&form);
    if (root == r.Charts) {
        // Each page kind with a NewEntry text X gives the entry "New X", which triggers the
        // window's action "New/X". The two names must stay in step, or the entry appears disabled.
        for (const TChartPageKind *kind : ChartPageKinds())
            if (!kind->Row.NewEntry.isEmpty())
                MenuEntry(menu, "New " + kind->Row.NewEntry, form, "New/" + kind->Row.NewEntry);
        MenuEntry(menu, QStringLiteral("Close all"), form, QStringLiteral("File/Close all"));
        return menu;
    }
    if (root == r.Instruments) {
        FillInstrumentsMenu(*menu);
        Entry(menu, QStringLiteral("Help"), [&form] { form.Help2Click(); });
        return menu;
    }
    if (root == r.IOLibraries) {
        Entry(menu, QStringLiteral("Scan for installed IO Libraries"), [] { ScanForInterfaces(); });
        return menu;
    }
    // A component has no Delete of its own: the root offers only New and Help.
    if (root == r.Components) {
        MenuEntry(menu, QStringLiteral("New Component"), form, QStringLiteral("New/Component"));
        Entry(menu, QStringLiteral("Help"), [&form] { form.Help2Click(); });
        return menu;
    }
    if (root == r.Sweeps)
        Entry(menu, QStringLiteral("New Sweep"), [&project] { project.NewSweepAction(); });
    else if (root == r.Limits)
        Entry(menu, QStringLiteral("New Limit"), [&project] { project.NewLimitAction(); });
    else if (root == r.Equations)
        Entry(menu, QStringLiteral("New Equation"), [&form] { form.NewEquation(); });
    else if (root == r.Schematics)
        MenuEntry(menu, QStringLiteral("New Schematic"), form, QStringLiteral("New/Schematic"));
    else if (root == r.Scripts) {
        Entry(menu, QStringLiteral("New Script"), [] { NewScript(0); });
        Entry(menu, QStringLiteral("New JavaScript"), [] { NewScript(1); });
    }
    // Stays visible on an empty root, but disabled. Charts, Instruments, IOLibraries and
    // Components have returned above and so never get this entry.
    Entry(menu, QStringLiteral("Delete All"), [&project, root] { project.DeleteAllMenuClick(root); })
        ->setEnabled(root->childCount() > 0);
    if (root == r.DataFiles)
        Entry(menu, QStringLiteral("Import"), [] { AddDataFileClick(); });
    else if (root == r.Schematics)
        Entry(menu, QStringLiteral("Import"), [] { ImportSchematic(); });
    else if (root == r.Scripts)
        Entry(menu, QStringLiteral("Import"), [] { ImportScript(); });
    Entry(menu, QStringLiteral("Help"), [&form] { form.Help2Click(); });
    return menu;
}

// The entries of an item: "Properties", "Rename", "Delete", then "Export",
// "Communicate" and "Toggle Enable" where the kind has them.
QMenu *ItemMenu(TMainForm &form, QTreeWidgetItem *node, TNodeKind kind)
{
    auto *menu = new QMenu(&form);
    const QString name = node->text(0);
    TMainForm *f = &form;
    // Turns a function taking form and node, such as RenameTreeItem, into a command without
    // arguments. The node is held as a plain pointer, so it must still exist when the entry is
    // chosen.
    const auto onNode = [f, node](void (*command)(TMainForm &, QTreeWidgetItem *)) {
        return [f, node, command] { command(*f, node); };
    };
    if (kind == TNodeKind::Chart) {
        Entry(menu, QStringLiteral("Rename Chart"), onNode(&RenameTreeItem));
        Entry(menu, QStringLiteral("Add Measurement"), [f, node] {
            f->AddMeasureClick(static_cast<QWidget *>(TProjectTree::NodeData(node)));
        });
        Entry(menu, QStringLiteral("Delete Chart"), [f, name] { f->Project().DeleteChart(name); });
        Entry(menu, QStringLiteral("Properties"), [f] { f->Properties1Click(); });
        return menu;
    }
    if (kind == TNodeKind::Script) {
        TScriptFrame *page = ScriptOfNode(node);
        // A running script can be neither started again nor deleted from here; both states are
        // those at the moment the menu is built.
        Entry(menu, QStringLiteral("Run"), [page] { RunScriptPage(*page); })->setEnabled(!page->IsRunning());
        Entry(menu, QStringLiteral("Edit"), [page] { ShowScriptPage(*page); });
        Entry(menu, QStringLiteral("Rename"), onNode(&RenameTreeItem));
        Entry(menu, QStringLiteral("Delete"), onNode(&DeleteTreeItem))->setEnabled(!page->IsRunning());
        Entry(menu, QStringLiteral("Export"), [page] { page->Saveas(); });
        return menu;
    }
    if (kind == TNodeKind::Instrument) {
        Entry(menu, QStringLiteral("Properties"), [name] {
            // Searched again by name on the click, so an instrument that has gone in the meantime
            // is passed over instead of being reached through an old pointer.
            if (TInstrument *i = FindInstrument(name))
                EditInstrument(*i);
        });
    } else if (kind == TNodeKind::KeptInstrument) {
        // Without an instrument object there is nothing to edit, so this entry and "Rename" below
        // are shown disabled, while "Delete" stays available.
        Entry(menu, QStringLiteral("Properties"), nullptr);
    } else if (kind == TNodeKind::Component) {
        Entry(menu, QStringLiteral("Properties"), [f, node] {
            f->EditComponent(static_cast<TUserDefComp *>(TProjectTree::NodeData(node)));
        });
    } else {
        Entry(menu, QStringLiteral("Properties"), [f] { f->Properties1Click(); });
    }
    // Measurements and components get no "Rename" entry, in line with RenameTreeItem, which does
    // nothing for either kind.
    if (kind != TNodeKind::Measurement && kind != TNodeKind::Component)
        Entry(menu, QStringLiteral("Rename"),
              kind == TNodeKind::KeptInstrument ? std::function<void()>() : onNode(&RenameTreeItem));
    if (kind != TNodeKind::Component)
        Entry(menu, QStringLiteral("Delete"), onNode(&DeleteTreeItem));
    if (kind == TNodeKind::Schematic)
        Entry(menu, QStringLiteral("Export"), [name] { ExportSchematic(name); });
    if (kind == TNodeKind::Instrument)
        Entry(menu, QStringLiteral("Communicate"), [name] {
            if (TInstrument *i = FindInstrument(name))
                CommunicateWith(*i);
        });
    if (kind == TNodeKind::Limit || kind == TNodeKind::Measurement)
        Entry(menu, QStringLiteral("Toggle Enable"), [f] { f->ToggleEnable1Click(); });
    return menu;
}

QString SweepHint(const TSweep &s)
{
    return FloatToStrC(s.min()) + ".." + FloatToStrC(s.max()) + s.Units;
}

} // namespace

// Copies by a round trip through the project text: the page is written to lines, an empty page
// with a unique name is added, and the lines are read into it. A node whose data is not a
// schematic page is ignored. If reading fails, the half-filled copy is removed and the exception
// goes on to the caller.
void DuplicateSchematic(TMainForm &form, QTreeWidgetItem *node)
{
    auto *page = qobject_cast<TSchemFrame *>(static_cast<QWidget *>(TProjectTree::NodeData(node)));
    if (!page)
        return;
    QStringList text;
    page->Write(text, QString());
    TProjectTree &project = form.Project();
    // The earlier value is kept, not assumed false, so that a copy made during a load does not end
    // that load's state.
    const bool wasLoading = form.Loading;
    form.Loading = true;
    auto *copy = qobject_cast<TSchemFrame *>(project.AddSchematic(project.MakeUniqueName(page->Caption(), false)));
    try {
        if (copy) {
            TFileParser f(text);
            // The copy already has its own unique name, so the header line with the source's name
            // is consumed before Read sees the rest.
            f.GetLine(); // "Schematic=<name>"
            copy->Read(f);
        }
    } catch (...) {
        // Put back before the deletion, so that removing the copy runs in the same state as any
        // other deletion.
        form.Loading = wasLoading;
        if (copy)
            project.DeleteSchematic(copy->Caption(), true);
        throw;
    }
    form.Loading = wasLoading;
    // A page in a window of its own is shifted so that it does not hide the one it was copied
    // from; a page docked in the main window must not move, as that would move the main window.
    if (QWidget *window = copy ? copy->window() : nullptr; window && window != &form)
        window->move(window->pos() + QPoint(25, 25));
}

QMenu *TreeMenu(TMainForm &form, QTreeWidgetItem *node)
{
    switch (const TNodeKind kind = KindOf(form, node)) {
    case TNodeKind::None:
    case TNodeKind::IOLibrary:
        return nullptr;
    case TNodeKind::Root:
        return RootMenu(form, node);
    case TNodeKind::DataFile:
        return DataFilePopup(form, node);
    default:
        return ItemMenu(form, node, kind);
    }
}

// Passes the node itself or its text, whichever the deleting call takes. The text is copied first,
// because the node may be gone once the item is deleted. A null node, a root, a component or an
// I/O library falls to the default and nothing happens.
void DeleteTreeItem(TMainForm &form, QTreeWidgetItem *node)
{
    TProjectTree &project = form.Project();
    const QString name = node ? node->text(0) : QString();
    switch (KindOf(form, node)) {
    case TNodeKind::Instrument:
    case TNodeKind::KeptInstrument:
        DeleteInstrument(name);
        break;
    case TNodeKind::Chart:
        project.DeleteChart(name);
        break;
    case TNodeKind::Sweep:
        project.DeleteSweep(node, false);
        break;
    case TNodeKind::Limit:
        project.DeleteLimit(name);
        break;
    case TNodeKind::Equation:
        project.DeleteFunction(name);
        break;
    case TNodeKind::Schematic:
        project.DeleteSchematic(name);
        break;
    case TNodeKind::Measurement:
        project.DeleteMeasurement(node);
        break;
    case TNodeKind::DataFile:
        project.DeleteDataFile(node);
        break;
    case TNodeKind::Script:
        DeleteScript(node);
        break;
    default:
        break;
    }
}

// Works like DeleteTreeItem but covers fewer kinds: an instrument without an object, which can be
// deleted, is not renamed here.
void RenameTreeItem(TMainForm &form, QTreeWidgetItem *node)
{
    TProjectTree &project = form.Project();
    const QString name = node ? node->text(0) : QString();
    switch (KindOf(form, node)) {
    case TNodeKind::Instrument:
        RenameInstrument(name);
        break;
    case TNodeKind::DataFile:
        project.RenameDatafile(name);
        break;
    case TNodeKind::Chart:
        project.RenameChart(name);
        break;
    case TNodeKind::Sweep:
        project.RenameSweep(name);
        break;
    case TNodeKind::Limit:
        project.RenameLimit(name);
        break;
    case TNodeKind::Schematic:
        project.RenameSchematic(name);
        break;
    case TNodeKind::Equation:
        project.RenameFunction(name);
        break;
    case TNodeKind::Script:
        RenameScript(node);
        break;
    default:
        break;
    }
}

QString TreeHint(TMainForm &form, const QTreeWidgetItem *node)
{
    // The casts below rely on each kind storing its own type as node data, so the kind must be
    // known before the pointer is used. Nodes without data have no hint.
    void *item = TProjectTree::NodeData(node);
    if (!item)
        return {};
    switch (KindOf(form, node)) {
    case TNodeKind::Instrument:
        // An instrument's hint is already stored on its node, so it is returned as it stands; the
        // hover handler leaves those nodes alone for the same reason.
        return node->toolTip(0);
    case TNodeKind::Sweep:
        return SweepHint(*static_cast<TSweep *>(item));
    case TNodeKind::Chart:
        if (auto *page = qobject_cast<TChartFrame *>(static_cast<QWidget *>(item)))
            return page->Filename;
        return {};
    case TNodeKind::Equation:
        return QString::fromStdString(static_cast<TopEquation *>(item)->Line);
    case TNodeKind::DataFile:
        return static_cast<Tdataset *>(item)->filename;
    case TNodeKind::Measurement:
        return QString::fromStdString(static_cast<Tmeasurement *>(item)->Text);
    default:
        return {};
    }
}

namespace {

// A schematic dragged within the tree onto the Schematics root is copied:
// a new page "<name>_1" with the same drawing. The drag carries no data; the
// tree's selected node says what is dragged.
class TSchematicCopyDrop : public QObject {
public:
    TSchematicCopyDrop(TMainForm &form) : QObject(&form), FForm(form) {}
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::DragEnter && e->type() != QEvent::DragMove && e->type() != QEvent::Drop)
            return QObject::eventFilter(watched, e);
        // Qt's drag-enter and drag-move events derive from QDropEvent, so this one cast serves all
        // three types let through above.
        auto *drop = static_cast<QDropEvent *>(e);
        QTreeWidget *tree = FForm.TreeView1();
        if (drop->source() != tree)
            return QObject::eventFilter(watched, e);
        QTreeWidgetItem *dragged = tree->currentItem();
        // The target is not checked on DragEnter, because the pointer enters at an arbitrary spot
        // and Qt sends no further moves to a widget that refused the enter. Moves and the drop
        // itself must be over the Schematics root. The position is in viewport coordinates, as
        // itemAt expects, since the filter sits on the viewport.
        const bool ok = dragged && dragged->parent() == SchematicsNode &&
                        (e->type() == QEvent::DragEnter || tree->itemAt(drop->position().toPoint()) == SchematicsNode);
        if (!ok) {
            drop->ignore();
            // Returning true keeps the tree's own drop handling from rearranging nodes, for
            // refused and accepted drags alike.
            return true;
        }
        // A move action would let the source view remove the dragged node after the drop.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (e->type() == QEvent::Drop)
            RunReporting([this, dragged] { DuplicateSchematic(FForm, dragged); });
        return true;
    }

private:
    TMainForm &FForm;
};

// Delete and F2 on the tree's selected node.
class TTreeKeys : public QObject {
public:
    TTreeKeys(TMainForm &form) : QObject(&form), FForm(form) {}
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, e);
        const int key = static_cast<QKeyEvent *>(e)->key();
        QTreeWidgetItem *node = FForm.TreeView1()->currentItem();
        // Other keys, and both keys when nothing is selected, go on to the tree. Modifiers are not
        // looked at, so Shift+Delete acts like Delete.
        if (!node || (key != Qt::Key_Delete && key != Qt::Key_F2))
            return QObject::eventFilter(watched, e);
        TMainForm &form = FForm;
        RunReporting([&form, node, key] {
            if (key == Qt::Key_Delete)
                DeleteTreeItem(form, node);
            else
                RenameTreeItem(form, node);
        });
        // The key counts as handled even where the node's kind has no such command.
        return true;
    }

private:
    TMainForm &FForm;
};

} // namespace

// Meant to run once per form: another call would add second filters and connections, and each key
// or click would then act twice. The form owns both filters.
void InstallTreeEvents(TMainForm &form)
{
    QTreeWidget *tree = form.TreeView1();
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(tree, &QWidget::customContextMenuRequested, &form, [&form, tree](const QPoint &pos) {
        QTreeWidgetItem *node = tree->itemAt(pos);
        if (!node)
            return;
        // Entries such as "Properties" and "Toggle Enable" pass no node to their command, so the
        // selection is made to match the node under the mouse before the menu opens.
        tree->setCurrentItem(node);
        // Freed only once its command has returned: a command that runs on
        // (a script pumps events) must not have the menu deleted under it.
        const std::unique_ptr<QMenu> menu(TreeMenu(form, node));
        if (menu)
            menu->exec(tree->viewport()->mapToGlobal(pos) + QPoint(5, 0));
    });
    // Keys arrive at the tree widget itself, but drag events arrive at its viewport, hence the two
    // different objects filtered here.
    tree->installEventFilter(new TTreeKeys(form));
    tree->viewport()->setAcceptDrops(true);
    tree->viewport()->installEventFilter(new TSchematicCopyDrop(form));
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, &form, [](QTreeWidgetItem *item) {
        if (TScriptFrame *page = ScriptOfNode(item)) {
            ShowScriptPage(*page);
            return;
        }
        // Double clicks elsewhere keep the tree's normal behaviour; an instrument node without an
        // object passes this test but is stopped by the null check below.
        if (!item || !item->parent() || item->parent() != InstrumentsNode)
            return;
        if (auto *inst = static_cast<TInstrument *>(TProjectTree::NodeData(item)))
            RunReporting([inst] { EditInstrument(*inst); });
    });
    // Hints: set when the mouse reaches a node.
    tree->setMouseTracking(true);
    // Computed afresh on each entry, so a changed range, file name or text shows without anyone
    // updating the node. It depends on the mouse tracking switched on above.
    QObject::connect(tree, &QTreeWidget::itemEntered, &form, [&form](QTreeWidgetItem *item) {
        if (item && item->parent() != InstrumentsNode)
            item->setToolTip(0, TreeHint(form, item));
    });
}
