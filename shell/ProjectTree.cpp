/*
 * Keeps the project's tree widget and the objects its nodes stand for in step. Adding stores the
 * object with its owner and then hangs a node holding its address under the matching root; lookups
 * go from a name to a node and from there to the object. Because nodes own nothing, deletion has
 * to remove dependent measurements, the node, leftover pointers and the object in a careful order.
 * Pages, prompts and notices to the rest of the program go through callbacks, and adding a chart
 * or schematic throws until its page maker is set. The constructor must find the roots before
 * anything else can work.
 */
#include "shell/ProjectTree.h"

#include "automation/CallsInside.h"
#include "chartpages/ChartPageKind.h"
#include "instruments/InstrumentServices.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "schematic/SchematicHost.h"
#include "simulator/DatasetSweep.h"
#include "ui/PageFrame.h"

#include <QAbstractItemModel>
#include <QInputDialog>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

namespace {

// The data role under which a node holds its object's address; SetNodeData writes it and NodeData
// reads it.
constexpr int ItemRole = Qt::UserRole + 1;
// Addsweep gives back the existing project sweep for this name instead of making a second one.
const QString ProjectSweepName = QStringLiteral("Project Frequencies");

bool Same(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Captions are compared exactly, case included, unlike the other lookups here, and only at the top
// level.
QTreeWidgetItem *FindRoot(QTreeWidget *tree, const QString &caption)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == caption)
            return tree->topLevelItem(i);
    return nullptr;
}

// Depth-first, in display order.
QTreeWidgetItem *FindBelow(QTreeWidgetItem *node, const QString &s)
{
    // The starting node is tested too, so root captions count as names in use: MakeUniqueName
    // turns an unforced "Charts" into "Charts_1".
    if (Same(node->text(0), s))
        return node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QTreeWidgetItem *f = FindBelow(node->child(i), s))
            return f;
    return nullptr;
}

// Only the image's number is stored, under ImageRole; no icon is set on the node here.
void SetImage(QTreeWidgetItem *node, int image) { node->setData(0, TProjectTree::ImageRole, image); }

// The node image of a data file by its kind.
int DataFileImage(const Tdataset &d)
{
    // The kind word must match exactly, case included; any other word gets the general data file
    // image.
    const QString kind = d.KindWord();
    if (kind == u"SNP")
        return 82;
    if (kind == u"MDF")
        return 154;
    if (kind == u"LPF" || kind == u"SPL")
        return 76;
    if (kind == u"IBS")
        return 175;
    return imgDataFile;
}

} // namespace

// Any value but 1 and 2, zero and negatives included, gives 119.
int LimitImage(int Gtype)
{
    switch (Gtype) {
    case 1: return 121;
    case 2: return 113;
    default: return 119;
    }
}

TProjectTree::TProjectTree(QTreeWidget *tree) : FTree(tree)
{
    FRoots.DataFiles = FindRoot(tree, "Data Files");
    FRoots.Sweeps = FindRoot(tree, "Sweeps");
    FRoots.Limits = FindRoot(tree, "Limits");
    FRoots.Schematics = FindRoot(tree, "Schematics");
    FRoots.Charts = FindRoot(tree, "Charts");
    FRoots.Scripts = FindRoot(tree, "Scripts");
    FRoots.IOLibraries = FindRoot(tree, "IO Libraries");
    FRoots.Instruments = FindRoot(tree, "Instruments");
    FRoots.Equations = FindRoot(tree, "Equations");
    // Checked before any signal is connected, so a throw here leaves no lambda behind that refers
    // to this object. The root pointers are used without null checks in most methods, which relies
    // on this test.
    for (QTreeWidgetItem *r : {FRoots.DataFiles, FRoots.Sweeps, FRoots.Limits, FRoots.Schematics, FRoots.Charts,
                               FRoots.Scripts, FRoots.IOLibraries, FRoots.Instruments, FRoots.Equations})
        if (!r)
            throw ETrellinError("The project tree lacks one of its nine roots");
    FRoots.Components = FindRoot(tree, "Components");
    const QAbstractItemModel *m = tree->model();
    // Any insertion, removal, move or data change in the tree sets FChanged. The watch already
    // runs while the lines below add nodes, so those count as changes too.
    const auto mark = [this] { FChanged = true; };
    FWatch = {QObject::connect(m, &QAbstractItemModel::rowsInserted, tree, mark),
              QObject::connect(m, &QAbstractItemModel::rowsRemoved, tree, mark),
              QObject::connect(m, &QAbstractItemModel::rowsMoved, tree, mark),
              QObject::connect(m, &QAbstractItemModel::dataChanged, tree, mark),
              QObject::connect(m, &QAbstractItemModel::layoutChanged, tree, mark)};
    // Components is the one root made on demand rather than required.
    if (!FRoots.Components)
        FRoots.Components = new QTreeWidgetItem(tree, QStringList{QStringLiteral("Components")});
    // A default that can be replaced. The caller's value is overwritten only on OK, so a cancelled
    // dialog leaves it as it was.
    InputQuery = [](const QString &caption, const QString &prompt, QString &value) {
        bool ok = false;
        const QString v = QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Normal, value, &ok);
        if (ok)
            value = v;
        return ok;
    };
    FreePage = [](QWidget *page) { delete page; };
    // Needs FRoots.Sweeps, under which the node is hung, and so has to come after the lookup of
    // the roots.
    FProjectSweep = Addsweep(ProjectSweepName);
}

TProjectTree::~TProjectTree()
{
    // The lambdas refer to this object while the connections belong to the tree widget, which can
    // live longer. Disconnecting first also keeps the deletions below from setting FChanged.
    for (const QMetaObject::Connection &c : FWatch)
        QObject::disconnect(c);
    DeleteAllCharts();
    // The limits live in ProjectLimits(), not in a member, so they would not go with this object
    // by themselves.
    ProjectLimits().Clear();
}

// Stores the address as an integer and takes no ownership. What is stored carries no type, so a
// reader must cast back to the pointer type that was passed in.
void TProjectTree::SetNodeData(QTreeWidgetItem *node, const void *item)
{
    node->setData(0, ItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
}

// A null node and a node without an object both give null, which lets the Find methods pass the
// result of FindItem straight in. The caller must know the object's type from the node's place in
// the tree.
void *TProjectTree::NodeData(const QTreeWidgetItem *node)
{
    return node ? reinterpret_cast<void *>(node->data(0, ItemRole).value<quintptr>()) : nullptr;
}

TDraggedItem TProjectTree::DraggedItem(const QTreeWidgetItem *node) const
{
    // A root has no parent and gives an empty item, as does a null node.
    if (!node || !node->parent())
        return {};
    void *data = NodeData(node);
    if (node->parent() == FRoots.DataFiles)
        return DraggedItemOf(node->text(0), static_cast<const Tdataset *>(data));
    if (node->parent() == FRoots.Schematics)
        return DraggedItemOf(node->text(0), static_cast<QWidget *>(data));
    if (node->parent() == FRoots.Instruments)
        return DraggedItemOf(node->text(0), static_cast<QObject *>(data));
    TDraggedItem item;
    // Measurements sit one level deeper than other items, hence the test of the grandparent.
    // Sweeps, limits and other nodes not handled above fall through with an empty item.
    if (node->parent()->parent() == FRoots.Charts && data) {
        const auto *m = static_cast<const Tmeasurement *>(data);
        item.Kind = TDraggedItem::Measurement;
        item.Name = node->text(0);
        item.Units = m->Xsweep ? m->Xsweep->Units : QString();
    }
    return item;
}

// The page of a chart or schematic node.
static TPageFrame *PageOf(const QTreeWidgetItem *node)
{
    // Null if the node is null, holds no page, or holds a widget that is not a TPageFrame; callers
    // test for it.
    return qobject_cast<TPageFrame *>(static_cast<QWidget *>(TProjectTree::NodeData(node)));
}

// ---------------------------------------------------------------- lookup

QTreeWidgetItem *TProjectTree::FindItem(const QString &s) const
{
    // Searches every root and all levels, so it answers whether a name is used anywhere in the
    // project.
    for (int i = 0; i < FTree->topLevelItemCount(); ++i)
        if (QTreeWidgetItem *f = FindBelow(FTree->topLevelItem(i), s))
            return f;
    return nullptr;
}

// Looks only at direct children: with the Charts root it finds charts but not their measurements.
QTreeWidgetItem *TProjectTree::FindItem(const QTreeWidgetItem *subsection, const QString &s) const
{
    if (!subsection)
        return nullptr;
    for (int i = 0; i < subsection->childCount(); ++i)
        if (Same(subsection->child(i)->text(0), s))
            return subsection->child(i);
    return nullptr;
}

QWidget *TProjectTree::FindChart(const QString &AName) const
{
    return static_cast<QWidget *>(NodeData(FindItem(FRoots.Charts, AName)));
}

QTreeWidgetItem *TProjectTree::FindchartItem(const QWidget *Aitem) const
{
    for (int i = 0; i < FRoots.Charts->childCount(); ++i)
        if (NodeData(FRoots.Charts->child(i)) == Aitem)
            return FRoots.Charts->child(i);
    return nullptr;
}

// A chart that does not exist gives 0, just as an empty one does.
int TProjectTree::ChartMeasCount(const QString &AName) const
{
    const QTreeWidgetItem *n = FindItem(FRoots.Charts, AName);
    return n ? n->childCount() : 0;
}

TSweep *TProjectTree::FindSweep(const QString &Aname) const
{
    return static_cast<TSweep *>(NodeData(FindItem(FRoots.Sweeps, Aname)));
}

Tdataset *TProjectTree::FindDataFile(const QString &s) const
{
    return static_cast<Tdataset *>(NodeData(FindItem(FRoots.DataFiles, s)));
}

// Kinds are kept beside the tree in FChartKinds, filled by AddChart. An unknown page gives 0.
int TProjectTree::ChartKind(const QWidget *page) const
{
    for (const auto &[p, kind] : FChartKinds)
        if (p == page)
            return kind;
    return 0;
}

// The list follows the order of the nodes, which AllMeasurements and so FindMeasurement inherit.
QList<QWidget *> TProjectTree::Charts() const
{
    QList<QWidget *> r;
    for (int i = 0; i < FRoots.Charts->childCount(); ++i)
        r.append(static_cast<QWidget *>(NodeData(FRoots.Charts->child(i))));
    return r;
}

QList<QWidget *> TProjectTree::Schematics() const
{
    QList<QWidget *> r;
    for (int i = 0; i < FRoots.Schematics->childCount(); ++i)
        r.append(static_cast<QWidget *>(NodeData(FRoots.Schematics->child(i))));
    return r;
}

QWidget *TProjectTree::FindSchematic(const QString &AName) const
{
    return static_cast<QWidget *>(NodeData(FindItem(FRoots.Schematics, AName)));
}

QList<TSweep *> TProjectTree::Sweeps() const
{
    QList<TSweep *> r;
    for (int i = 0; i < FRoots.Sweeps->childCount(); ++i)
        r.append(static_cast<TSweep *>(NodeData(FRoots.Sweeps->child(i))));
    return r;
}

QList<Tdataset *> TProjectTree::DataFiles() const
{
    QList<Tdataset *> r;
    for (int i = 0; i < FRoots.DataFiles->childCount(); ++i)
        r.append(static_cast<Tdataset *>(NodeData(FRoots.DataFiles->child(i))));
    return r;
}

// Does nothing if the page has no node or its node is already current.
void TProjectTree::SelectPage(const QWidget *page)
{
    if (QTreeWidgetItem *node = FindPageNode(page); node && FTree->currentItem() != node)
        FTree->setCurrentItem(node);
}

QTreeWidgetItem *TProjectTree::FindPageNode(const QWidget *page) const
{
    // NodeData gives null for nodes without an object, so a null page would match the first of
    // those.
    if (!page)
        return nullptr;
    for (QTreeWidgetItemIterator it(FTree); *it; ++it)
        if (NodeData(*it) == page)
            return *it;
    return nullptr;
}

// ---------------------------------------------------------------- adding

QTreeWidgetItem *TProjectTree::AddNode(QTreeWidgetItem *root, const QString &name, const void *item, int image)
{
    // The new node becomes the last child of root, which InsertMeasurement relies on.
    auto *node = new QTreeWidgetItem(root, QStringList{name});
    // The address is set before the node becomes current, so a handler of the selection change can
    // already read it.
    SetNodeData(node, item);
    SetImage(node, image);
    FTree->setCurrentItem(node);
    return node;
}

// Keeps a free name as it is, otherwise appends the first free number with no separator: with
// "Graph" and "Graph1" taken, "Graph" gives "Graph2". The loop ends only when taken returns false.
QString TProjectTree::Numbered(const QString &name, const std::function<bool(const QString &)> &taken)
{
    if (!taken(name))
        return name;
    for (int n = 1;; ++n)
        if (!taken(name + QString::number(n)))
            return name + QString::number(n);
}

// Always adds a number, even if the bare word is free: the first "Sweep" becomes "Sweep1".
QString TProjectTree::DefaultName(const QString &kindWord, const std::function<bool(const QString &)> &taken) const
{
    for (int n = 1;; ++n)
        if (!taken(kindWord + QString::number(n)))
            return kindWord + QString::number(n);
}

// Unique over the whole tree, not just one root. A free "Amp" is returned unchanged and a taken
// one gives "Amp_1"; forced gives "Amp1" even if "Amp" is free.
QString TProjectTree::MakeUniqueName(const QString &base, bool forced) const
{
    if (!forced && !FindItem(base))
        return base;
    const QString stem = forced ? base : base + "_";
    for (int n = 1;; ++n)
        if (!FindItem(stem + QString::number(n)))
            return stem + QString::number(n);
}

// Counts from 2, as the existing item is the first: "Gain" gives "Gain (2)", then "Gain (3)".
QString TProjectTree::NumberedCopy(const QString &name, const std::function<bool(const QString &)> &taken)
{
    if (!taken(name))
        return name;
    for (int n = 2;; ++n)
        if (!taken(name + " (" + QString::number(n) + ")"))
            return name + " (" + QString::number(n) + ")";
}

QWidget *TProjectTree::AddChart(const QString &AName, int Ctype, bool fileName)
{
    if (!MakeChartPage)
        throw ETrellinError("Chart pages cannot be made yet");
    // Only other charts count, so a chart may share its name with an item under another root.
    const auto taken = [this](const QString &n) { return FindChart(n) != nullptr; };
    const QString name = fileName ? NumberedCopy(AName, taken) : Numbered(AName, taken);
    QWidget *page = MakeChartPage(name, Ctype);
    // Recorded before AddNode selects the node, so that ChartKind already knows the page when a
    // selection handler asks.
    FChartKinds.emplace_back(page, Ctype);
    AddNode(FRoots.Charts, name, page, ChartPageKind(TgraphType(Ctype)).Row.TreeImage);
    return page;
}

QWidget *TProjectTree::AddSchematic(const QString &AName)
{
    if (!MakeSchematicPage)
        throw ETrellinError("Schematic pages cannot be made yet");
    // Stricter than AddChart: the name must be free in the whole tree.
    const QString name = Numbered(AName, [this](const QString &n) { return FindItem(n) != nullptr; });
    QWidget *page = MakeSchematicPage(name);
    AddNode(FRoots.Schematics, name, page, imgSchematic);
    return page;
}

TSweep *TProjectTree::Addsweep(const QString &AName)
{
    // The project sweep is unique. Any other name gets a new sweep without a check for an equal
    // one, so callers that need a unique name pass it through Numbered first.
    if (FProjectSweep && Same(AName, ProjectSweepName))
        return FProjectSweep;
    return AddSweep(std::make_unique<TSweep>(AName));
}

// Takes ownership; s must not be null, since its name is read for the node.
TSweep *TProjectTree::AddSweep(std::unique_ptr<TSweep> s)
{
    TSweep *p = s.get();
    FSweeps.push_back(std::move(s));
    AddNode(FRoots.Sweeps, p->name, p, imgSweep);
    return p;
}

// Asking for an existing name returns that limit and adds no second node.
TLimit *TProjectTree::AddLimit(const QString &AName)
{
    if (TLimit *l = ProjectLimits().find(AName))
        return l;
    std::unique_ptr<TLimit> l = std::make_unique<TLimit>(AName);
    TLimit *p = l.get();
    // The return value can be ignored: find has just shown the name to be free, so the limit is
    // taken over.
    AddLimit(l);
    return p;
}

// Null means success, with Limit moved into ProjectLimits(). On a name clash the limit already
// there is returned and Limit stays with the caller.
TLimit *TProjectTree::AddLimit(std::unique_ptr<TLimit> &Limit)
{
    if (TLimit *l = ProjectLimits().find(Limit->Name()))
        return l;
    TLimit *p = ProjectLimits().Add(std::move(Limit));
    AddNode(FRoots.Limits, p->Name(), p, LimitImage(p->Gtype));
    return nullptr;
}

// The image is chosen once, from the kind the data has now, so d should be filled before it is
// added.
Tdataset *TProjectTree::AddDataFile(std::unique_ptr<Tdataset> d)
{
    Tdataset *p = d.get();
    FDatafiles.Add(std::move(d));
    AddNode(FRoots.DataFiles, p->Name, p, DataFileImage(*p));
    return p;
}

// ---------------------------------------------------------------- naming

bool TProjectTree::ConfirmDelete(const QString &name) const
{
    return UserPrompt().Ask(TPromptKind::Confirmation, "Delete \"" + name + "\" ?", pbYes | pbNo) == pbYes;
}

bool TProjectTree::ConfirmDependants(const QString &kind, const QString &name, int count, const QString &what) const
{
    // Only OK counts as consent; the methods that call this treat anything else as a refusal.
    return UserPrompt().Ask(TPromptKind::Warning,
                            kind + " \"" + name + "\" is referenced by " + QString::number(count) +
                                " measurements.\n Press OK to delete " + what + " and measurements.",
                            pbOk | pbCancel) == pbOk;
}

// Changes name only when it returns true. The search covers the whole tree, including the node
// being renamed, so accepting the old name unchanged asks again.
bool TProjectTree::AskNewName(const QString &kindWord, QString &name)
{
    QString prompt = QStringLiteral("Enter new name or press cancel");
    QString value = name;
    for (;;) {
        // A refused entry stays in value, so the next round offers it for editing.
        if (!InputQuery("Rename " + kindWord, prompt, value))
            return false;
        if (!FindItem(value)) {
            name = value;
            return true;
        }
        prompt = "An object with name \"" + value + "\" already exists. Enter new name";
    }
}

TSweep *TProjectTree::NewSweepAction()
{
    const auto taken = [this](const QString &n) { return FindSweep(n) != nullptr; };
    QString name = DefaultName("Sweep", taken);
    if (!InputQuery("New Sweep", "Enter Sweep name", name))
        return nullptr;
    // The user may type a name in use, so it is numbered once more: typing a taken "Sweep1" gives
    // "Sweep11" if that is free.
    return Addsweep(Numbered(name, taken));
}

TLimit *TProjectTree::NewLimitAction()
{
    const auto taken = [](const QString &n) { return ProjectLimits().find(n) != nullptr; };
    QString name = DefaultName("Limit", taken);
    if (!InputQuery("New Limit", "Enter Limit name", name))
        return nullptr;
    // After Numbered the name is free among the limits, so AddLimit makes a new one instead of
    // returning an existing one.
    return AddLimit(Numbered(name, taken));
}

// ---------------------------------------------------------------- renaming

void TProjectTree::RenameChart(const QString &Aname)
{
    QTreeWidgetItem *node = FindItem(FRoots.Charts, Aname);
    if (!node)
        return;
    QString name = node->text(0);
    if (!AskNewName("Chart", name))
        return;
    // The caption and the node's text hold the name separately, so both have to be set.
    if (TPageFrame *page = PageOf(node))
        page->SetCaption(name);
    node->setText(0, name);
}

void TProjectTree::RenameSweep(const QString &Aname)
{
    QTreeWidgetItem *node = FindItem(FRoots.Sweeps, Aname);
    if (!node)
        return;
    auto *s = static_cast<TSweep *>(NodeData(node));
    // The project sweep is recognised by its address, and the refusal comes before the user is
    // asked for a name.
    if (s == FProjectSweep)
        throw ETrellinError("Can't rename Project Frequencies!");
    QString name = node->text(0);
    if (!AskNewName("Sweep", name))
        return;
    // Measurements refer to a sweep by pointer, so only the node and the sweep itself carry the
    // name to change.
    node->setText(0, name);
    s->name = name;
}

void TProjectTree::RenameLimit(const QString &Aname)
{
    QTreeWidgetItem *node = FindItem(FRoots.Limits, Aname);
    if (!node)
        return;
    QString name = node->text(0);
    if (!AskNewName("Limit", name))
        return;
    node->setText(0, name);
    static_cast<TLimit *>(NodeData(node))->SetName(name);
}

void TProjectTree::RenameMeasurementsOf(const QString &oldName, const QString &newName)
{
    // The dot keeps other sources apart: renaming "amp" touches "amp.S21" but not "amp2.S21".
    const QString prefix = oldName + ".";
    for (int c = 0; c < FRoots.Charts->childCount(); ++c) {
        QTreeWidgetItem *chart = FRoots.Charts->child(c);
        for (int m = 0; m < chart->childCount(); ++m) {
            QTreeWidgetItem *meas = chart->child(m);
            const QString text = meas->text(0);
            if (!text.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            // Cuts off the old name without its dot: "amp.S21" with "lna" as the new name becomes
            // "lna" plus ".S21".
            const QString renamed = newName + text.mid(oldName.size());
            if (TPageFrame *page = PageOf(chart))
                page->ChangeLegend(text, renamed);
            // The node's text and the measurement's Text must stay equal: DeleteCurve is given the
            // first, FindMeasurement compares the second.
            meas->setText(0, renamed);
            if (auto *measurement = static_cast<Tmeasurement *>(NodeData(meas)))
                measurement->Text = renamed.toStdString();
        }
    }
}

bool TProjectTree::RenameSource(QTreeWidgetItem *node, const QString &kindWord,
                                const std::function<void(const QString &old, const QString &name)> &rename)
{
    // False for a missing node as well as for a cancelled prompt; in both cases rename is not
    // called.
    if (!node)
        return false;
    QString name = node->text(0);
    if (!AskNewName(kindWord, name))
        return false;
    RenameSourceTo(node, name, rename);
    return true;
}

// Asks and checks nothing, so the caller must bring a name that is free.
void TProjectTree::RenameSourceTo(QTreeWidgetItem *node, const QString &name,
                                  const std::function<void(const QString &old, const QString &name)> &rename)
{
    // Copied first, because subcircuits, the callback and the measurements are all matched by the
    // old name after this.
    const QString old = node->text(0);
    if (RenameSubcircuits)
        RenameSubcircuits(old, name);
    rename(old, name);
    RenameMeasurementsOf(old, name);
    node->setText(0, name);
}

void TProjectTree::RenameDatafile(const QString &Aname)
{
    QTreeWidgetItem *node = FindItem(FRoots.DataFiles, Aname);
    // The lambda uses node unchecked, which holds because RenameSource returns before calling it
    // if the node is null.
    RenameSource(node, QString(), [this, node](const QString &old, const QString &name) {
        static_cast<Tdataset *>(NodeData(node))->Name = name;
        // Sweeps refer to their data file by name, not by pointer, so they have to be updated one
        // by one. The comparison is exact in case.
        for (TSweep *s : Sweeps())
            if (s->Source == old)
                s->Source = name;
    });
}

void TProjectTree::RenameSchematic(const QString &Aname)
{
    QTreeWidgetItem *node = FindItem(FRoots.Schematics, Aname);
    RenameSource(node, QString(), [node](const QString &, const QString &name) {
        if (TPageFrame *page = PageOf(node))
            page->SetCaption(name);
    });
}

void TProjectTree::RenameFunction(const QString &Aname)
{
    QTreeWidgetItem *node = FindItem(FRoots.Equations, Aname);
    if (!node)
        return;
    QString name = node->text(0);
    if (!AskNewName(QStringLiteral("Equation"), name))
        return;
    // FindEquation reads the object's Name and FindItem the node's text, so both change together.
    static_cast<TopEquation *>(NodeData(node))->Name = name.toStdString();
    node->setText(0, name);
}

// ---------------------------------------------------------------- deleting

void TProjectTree::FreeChartNode(QTreeWidgetItem *node, bool tell)
{
    // The page is read while the node still exists. Measurements go first, as their callback
    // receives the page, and the page itself is freed last, when no node holds its address any
    // more.
    auto *page = static_cast<QWidget *>(NodeData(node));
    FreeMeasurementsOf(node, tell);
    std::erase_if(FChartKinds, [page](const auto &e) { return e.first == page; });
    delete node;
    if (page && FreePage)
        FreePage(page);
}

void TProjectTree::DeleteChart(const QString &AName)
{
    QTreeWidgetItem *node = FindItem(FRoots.Charts, AName);
    if (!node)
        return;
    // A true answer from CheckChanged keeps the chart. No other question is asked here.
    if (TPageFrame *page = PageOf(node); page && page->CheckChanged())
        return;
    FreeChartNode(node, true);
}

void TProjectTree::DeleteAllCharts()
{
    // Goes straight to freeing, without CheckChanged, and equations lose their sources without a
    // notice.
    while (FRoots.Charts->childCount() > 0)
        FreeChartNode(FRoots.Charts->child(FRoots.Charts->childCount() - 1), false);
}

void TProjectTree::DeleteAllSchematics()
{
    while (FRoots.Schematics->childCount() > 0) {
        QTreeWidgetItem *node = FRoots.Schematics->child(FRoots.Schematics->childCount() - 1);
        auto *page = static_cast<QWidget *>(NodeData(node));
        delete node;
        if (page && FreePage)
            FreePage(page);
    }
}

void TProjectTree::DeleteSchematic(const QString &AName, bool Force)
{
    QTreeWidgetItem *node = FindItem(FRoots.Schematics, AName);
    // Force skips the question but not the check for subcircuit references below.
    if (!node || (!Force && !ConfirmDelete(node->text(0))))
        return;
    const QString name = node->text(0);
    // Throws before anything is deleted. Without the callback the count is taken as 0.
    if (const int refs = SubcircuitReferences ? SubcircuitReferences(name) : 0; refs > 0)
        throw ETrellinError(("Can't delete! " + name + " has " + QString::number(refs) + " subcircuit references.")
                                .toStdString());
    auto *page = static_cast<QWidget *>(NodeData(node));
    // Measurements of this schematic go with it and no further question is asked. This has to
    // happen while the page exists, since their callbacks may run.
    MeasUsesSource(page, true);
    ForgetInMeasurements(page);
    delete node;
    if (page && FreePage)
        FreePage(page);
}

void TProjectTree::DeleteFunction(const QString &AName)
{
    QTreeWidgetItem *node = FindItem(FRoots.Equations, AName);
    if (!node)
        return;
    const void *eq = NodeData(node);
    delete node;
    // Measurements that read this equation are kept and have their Source reset, before the
    // equation itself is destroyed.
    ForgetInMeasurements(eq);
    std::erase_if(FEquations, [eq](const auto &p) { return p.get() == eq; });
}

// False means nothing was deleted, because the node was null or the user refused. The project
// sweep throws even with Force.
bool TProjectTree::DeleteSweep(QTreeWidgetItem *a, bool Force)
{
    if (!a)
        return false;
    auto *s = static_cast<TSweep *>(NodeData(a));
    if (s == FProjectSweep)
        throw ETrellinError("Can't erase project frequencies");
    if (!Force && !ConfirmDelete(a->text(0)))
        return false;
    // Force does not cover this question: if measurements use the sweep the user is still asked.
    // Passing false only counts them.
    if (const int n = MeasUsesSweep(s, false); n > 0 && !ConfirmDependants("Sweep", a->text(0), n, "sweep"))
        return false;
    FreeSweepNode(a);
    return true;
}

// Deletes without asking. The sweep is destroyed last, after its measurements, its node and the
// remaining pointers to it.
void TProjectTree::FreeSweepNode(QTreeWidgetItem *a)
{
    auto *s = static_cast<TSweep *>(NodeData(a));
    MeasUsesSweep(s, true);
    delete a;
    ForgetInMeasurements(s);
    std::erase_if(FSweeps, [s](const auto &p) { return p.get() == s; });
}

void TProjectTree::DeleteAllSweeps()
{
    while (FRoots.Sweeps->childCount() > 0)
        delete FRoots.Sweeps->child(0);
    // Measurements that used a sweep survive with null pointers here, whereas FreeSweepNode
    // deletes them.
    for (const auto &sweep : FSweeps)
        ForgetInMeasurements(sweep.get());
    FSweeps.clear();
    // Without this, Addsweep would find the old pointer set and return the sweep just destroyed.
    FProjectSweep = nullptr;
    FProjectSweep = Addsweep(ProjectSweepName);
    FProjectSweep->Units = QStringLiteral("GHz");
}

void TProjectTree::DeleteLimit(const QString &AName)
{
    QTreeWidgetItem *node = FindItem(FRoots.Limits, AName);
    if (!node || !ConfirmDelete(AName))
        return;
    // The limit is read from the node before the node is deleted, as the node is the only place
    // here that holds its address.
    auto *l = static_cast<TLimit *>(NodeData(node));
    delete node;
    ProjectLimits().Remove(l->Name());
}

void TProjectTree::DeleteAllLimits()
{
    ProjectLimits().Clear();
    while (FRoots.Limits->childCount() > 0)
        delete FRoots.Limits->child(0);
}

void TProjectTree::DeleteDataFile(QTreeWidgetItem *a)
{
    // Accepts only a direct child of Data Files, so the cast of its object below holds.
    if (!a || a->parent() != FRoots.DataFiles || !ConfirmDelete(a->text(0)))
        return;
    const QString name = a->text(0);
    if (const int refs = SubcircuitReferences ? SubcircuitReferences(name) : 0; refs > 0)
        throw ETrellinError(("Can't delete! " + name + " has " + QString::number(refs) + " subcircuit references.")
                                .toStdString());
    auto *d = static_cast<Tdataset *>(NodeData(a));
    // Every question comes before anything is deleted, so a Cancel leaves
    // the project as it was. Only the data file's own sweep goes with it:
    // "amp.Freq", not "amp_1.Freq" or "preamp.Freq".
    QTreeWidgetItem *sweep = FindItem(FRoots.Sweeps, DatasetSweepName(name));
    // The project sweep must survive even if its name matches the data file's.
    if (sweep && NodeData(sweep) == FProjectSweep)
        sweep = nullptr;
    if (sweep) {
        const int n = MeasUsesSweep(static_cast<TSweep *>(NodeData(sweep)), false);
        // Cancel here keeps the sweep and the measurements that use it.
        if (n > 0 && !ConfirmDependants("Sweep", sweep->text(0), n, "sweep"))
            sweep = nullptr;
    }
    // Counted apart from the sweep's users, so a measurement that uses both the file and its sweep
    // figures in both questions. Cancel here ends the whole deletion.
    if (const int n = MeasUsesSource(d, false); n > 0 && !ConfirmDependants("Datafile", name, n, "file"))
        return;
    MeasUsesSource(d, true);
    if (sweep)
        FreeSweepNode(sweep);
    // Called while the data file still exists, so the receiver can let go of it.
    if (DataFileDeleted)
        DataFileDeleted(d);
    delete a;
    ForgetInMeasurements(d);
    // FDatafiles is addressed by index, so the file has to be searched for; the loop stops at once
    // because Delete shifts the later ones.
    for (int i = 0; i < FDatafiles.Count(); ++i)
        if (FDatafiles.GetItems(i) == d) {
            FDatafiles.Delete(i);
            break;
        }
}

void TProjectTree::DeleteAllDatafiles()
{
    while (FRoots.DataFiles->childCount() > 0)
        delete FRoots.DataFiles->child(0);
    // Measurements stay but lose their Source, and this has to run before Clear frees the data
    // files whose addresses are compared.
    for (int i = 0; i < FDatafiles.Count(); ++i)
        ForgetInMeasurements(FDatafiles.GetItems(i));
    FDatafiles.Clear();
}

bool TProjectTree::DeleteAllMenuClick(QTreeWidgetItem *root)
{
    // Both refusals come before the question, so the user is not asked to confirm something that
    // cannot be done. A null root skips them and is turned away below.
    if (root && AutomationCallsInside() > 0) {
        UserPrompt().Show(TPromptKind::Warning, CallsInsideMessage());
        return false;
    }
    // A capture under way holds its instrument and the page it fills.
    if (const QString why = root ? CaptureWaitRefusal("delete all items of \"" + root->text(0) + "\"") : QString();
        !why.isEmpty()) {
        // A non-empty answer is both the refusal and the text to show.
        UserPrompt().Show(TPromptKind::Warning, why);
        return false;
    }
    if (!root || UserPrompt().Ask(TPromptKind::Confirmation, "Delete all items of \"" + root->text(0) + "\" ?",
                                  pbYes | pbNo) != pbYes)
        return false;
    // The root is recognised by its address, not its caption. Instruments and scripts are deleted
    // through callbacks, and only if those are set.
    if (root == FRoots.DataFiles)
        DeleteAllDatafiles();
    else if (root == FRoots.Charts)
        DeleteAllCharts();
    else if (root == FRoots.Sweeps)
        DeleteAllSweeps();
    else if (root == FRoots.Limits)
        DeleteAllLimits();
    else if (root == FRoots.Equations)
        DeleteAllEquations();
    else if (root == FRoots.Schematics)
        DeleteAllSchematics();
    else if (root == FRoots.Instruments && DeleteAllInstruments)
        DeleteAllInstruments();
    else if (root == FRoots.Scripts && DeleteAllScripts)
        DeleteAllScripts();
    // True says that the user agreed, not that something was deleted: an empty root gives true as
    // well.
    return true;
}
