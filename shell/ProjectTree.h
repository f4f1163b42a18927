#pragma once
// The project as the project tree holds it: every item (chart page,
// measurement, sweep, limit line, data file, ...) is one child node of its
// root, and the tree is the project's only registry of items. This class
// finds, adds, names, renames and deletes them on the tree. Item names are
// compared without regard to case; each kind keeps its names unique, and a
// rename refuses any name a node of the tree already has.
//
// Pages are made and freed by the main window; the chart-page operations the
// tree needs come in as the hooks below, so the tree works with any page.

#include "analysis/OutputEquation.h"
#include "chartpages/Limits.h"
#include "data/Dataset.h"
#include "measurements/Measurement.h"
#include "schematic/UserDefComp.h"
#include "simulator/Sweep.h"
#include "ui/DraggedItem.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TProjectFile;

// The nine roots, in the tree's order, and "Components" (made by the tree
// itself when the window has not).
struct TProjectRoots {
    QTreeWidgetItem *DataFiles = nullptr;
    QTreeWidgetItem *Sweeps = nullptr;
    QTreeWidgetItem *Limits = nullptr;
    QTreeWidgetItem *Schematics = nullptr;
    QTreeWidgetItem *Charts = nullptr;
    QTreeWidgetItem *Scripts = nullptr;
    QTreeWidgetItem *IOLibraries = nullptr;
    QTreeWidgetItem *Instruments = nullptr;
    QTreeWidgetItem *Equations = nullptr;
    QTreeWidgetItem *Components = nullptr;
};

// Image indices of the item nodes.
enum : int {
    imgMeasurement = 45,
    imgMeasurementOff = 152,
    imgSweep = 102,
    imgDataFile = 126,
    imgEquation = 140,
    imgSchematic = 38,
    imgComponent = 36
};
int LimitImage(int Gtype);

class TProjectTree {
public:
    // Finds the nine roots of the tree by their captions.
    explicit TProjectTree(QTreeWidget *tree);
    ~TProjectTree();
    TProjectTree(const TProjectTree &) = delete;
    TProjectTree &operator=(const TProjectTree &) = delete;

    QTreeWidget *Tree() const { return FTree; }

    // ---- Changes since the default project was last loaded or saved
    // Every item added, removed or renamed in the tree marks the project;
    // the main window marks it at every input of the user (edits inside a
    // page or a dialog), so a close that finds it unmarked need not build
    // the project's text at all. Marked until the first load or save.
    bool Changed() const { return FChanged; }
    void MarkChanged() { FChanged = true; }
    void MarkSaved() { FChanged = false; }
    const TProjectRoots &Roots() const { return FRoots; }
    // The project sweep "Project Frequencies" in GHz; always there.
    TSweep *ProjectSweep() const { return FProjectSweep; }

    // ---- Hooks to the pages (installed by the main window)
    // kind: the chart page kind's stored code (chartpages/ChartPageKind.h).
    std::function<QWidget *(const QString &name, int kind)> MakeChartPage;
    std::function<QWidget *(const QString &name)> MakeSchematicPage;
    std::function<void(QWidget *page)> FreePage;
    // The name box: caption, prompt, value in and out; false on Cancel.
    std::function<bool(const QString &caption, const QString &prompt, QString &value)> InputQuery;
    // Deletes a curve of a chart page.
    std::function<void(QWidget *page, const QString &name)> DeleteCurve;
    // Runs just before a measurement of the chart page is freed, so that no
    // undo step of the page keeps pointing at it.
    std::function<void(QWidget *page, const Tmeasurement *m)> MeasurementFreed;
    // A measurement came onto a chart page's list (gone null), or went off
    // it (gone, not yet freed), not with the page itself.
    std::function<void(QWidget *page, const Tmeasurement *gone)> PageMeasurementsChanged;
    // Sub-circuit elements of all schematics whose "Net" names the item:
    // how many there are, and giving them a new name.
    std::function<int(const QString &name)> SubcircuitReferences;
    std::function<void(const QString &oldName, const QString &newName)> RenameSubcircuits;
    // Runs just before a data set is freed.
    std::function<void(const Tdataset *d)> DataFileDeleted;
    // An output equation lost a measurement it uses (deleted) or found it
    // again (its deletion undone): what draws the equation runs again.
    std::function<void(TopEquation *eq)> EquationSourcesChanged;

    // ---- The project file's blocks of the items the tree holds: data
    // files, sweeps, limit lines, output equations, user-defined components,
    // chart pages and their measurements.
    void AddBlockKinds(TProjectFile &file);

    // ---- Node data
    static void SetNodeData(QTreeWidgetItem *node, const void *item);
    static void *NodeData(const QTreeWidgetItem *node);
    // What the node carries when dragged onto a page: a data set, an
    // analyser, a schematic or a chart's measurement; None for a root and
    // anything else.
    TDraggedItem DraggedItem(const QTreeWidgetItem *node) const;
    // Makes the node of a page (chart, schematic, script ...) the tree's
    // current one, so the tree shows which page is in front; nothing for a
    // page the tree does not hold.
    void SelectPage(const QWidget *page);
    // The node of a page the tree holds (chart, schematic, script ...); null for another.
    QTreeWidgetItem *FindPageNode(const QWidget *page) const;
    // Where a node keeps its image index.
    static constexpr int ImageRole = Qt::UserRole + 2;

    // ---- Lookup
    QTreeWidgetItem *FindItem(const QString &s) const;
    QTreeWidgetItem *FindItem(const QTreeWidgetItem *subsection, const QString &s) const;
    QWidget *FindChart(const QString &AName) const;
    QTreeWidgetItem *FindchartItem(const QWidget *Aitem) const;
    int ChartMeasCount(const QString &AName) const;
    TSweep *FindSweep(const QString &Aname) const;
    Tdataset *FindDataFile(const QString &s) const;
    int ChartKind(const QWidget *page) const;
    QList<QWidget *> Charts() const;
    QList<QWidget *> Schematics() const;
    QWidget *FindSchematic(const QString &AName) const;
    QList<TSweep *> Sweeps() const;
    QList<Tdataset *> DataFiles() const;

    // ---- Adding
    // A chart named after a file (fileName) that is open already is told
    // apart as a copy: "ex_10 (2)", never "ex_101", which could be a file.
    QWidget *AddChart(const QString &AName, int Ctype, bool fileName = false);
    // "Project Frequencies" gives the project sweep; otherwise a new sweep.
    TSweep *Addsweep(const QString &AName);
    TSweep *AddSweep(std::unique_ptr<TSweep> s);
    // The limit of that name when there is one, else a new one.
    TLimit *AddLimit(const QString &AName);
    // Adds Limit unless its name is taken: then the existing limit comes back
    // and Limit is handed back untouched (nullptr result means it was added).
    TLimit *AddLimit(std::unique_ptr<TLimit> &Limit);
    // Adds the data set under its own name (the caller keeps it free).
    Tdataset *AddDataFile(std::unique_ptr<Tdataset> d);
    // A schematic page named AName, or AName followed by the first free number.
    QWidget *AddSchematic(const QString &AName);

    // ---- Measurements (children of their chart page's node) and output equations
    // Adds the measurement under the chart page's node, named by its Text.
    Tmeasurement *AddMeasurement(QWidget *chartPage, std::unique_ptr<Tmeasurement> m);
    // The same at a place among the page's measurements (clamped to them).
    Tmeasurement *InsertMeasurement(QWidget *chartPage, std::unique_ptr<Tmeasurement> m, int index);
    // Takes the measurement and its node out of the tree, leaving its curve
    // (the undo of its addition keeps it meanwhile); nullptr when it is not
    // in the tree.
    std::unique_ptr<Tmeasurement> TakeMeasurement(const Tmeasurement *m);
    // Its place among its chart page's measurements; -1 when not in the tree.
    int MeasurementIndex(const Tmeasurement *m) const;
    // A chart page's measurements in tree order.
    QList<Tmeasurement *> Measurements(const QWidget *chartPage) const;
    QList<Tmeasurement *> AllMeasurements() const;
    Tmeasurement *FindMeasurement(const QString &text) const;
    // The measurements whose X sweep or parameter sweep is the sweep, or whose
    // source is the item: how many; with Adelete each is deleted with its curve.
    int MeasUsesSweep(const TSweep *Swp, bool Adelete);
    int MeasUsesSource(const void *ASource, bool Adelete);
    // Deletes the measurement of the node, with its curve, without a question.
    void DeleteMeasurement(QTreeWidgetItem *A);
    TopEquation *AddEquation(const QString &name);
    TopEquation *FindEquation(const QString &name) const;
    QList<TopEquation *> Equations() const;
    void DeleteAllEquations();
    // After a project is read: each equation's letters find their
    // measurements by name and the equation is compiled; the errors of
    // equations that do not compile come back.
    QStringList ResolveEquations();

    // ---- User-defined components (children of "Components")
    // Adds the component under its own name, which the caller keeps free.
    TUserDefComp *AddComponent(std::unique_ptr<TUserDefComp> c);
    TUserDefComp *FindComponent(const QString &name) const;
    QList<TUserDefComp *> Components() const;
    void DeleteAllComponents();
    // "New Component": asks a name (default "Comp" + number), makes it free
    // and adds a two-port component; nullptr on Cancel.
    TUserDefComp *NewComponentAction();
    // The node shows the component's name again after it was edited; a name
    // another item of the tree has already is refused and the old one kept.
    void ComponentRenamed(TUserDefComp *c);

    // ---- Naming
    // The kind word followed by the first number 1, 2, ... free in the scope.
    QString DefaultName(const QString &kindWord, const std::function<bool(const QString &)> &taken) const;
    // A name, or it followed by the first number 1, 2, ... that is free.
    static QString Numbered(const QString &name, const std::function<bool(const QString &)> &taken);
    // A name, or it followed by " (2)", " (3)", ... : the first that is free.
    static QString NumberedCopy(const QString &name, const std::function<bool(const QString &)> &taken);
    QString MakeUniqueName(const QString &base, bool forced) const;
    bool AskNewName(const QString &kindWord, QString &name);
    bool ConfirmDelete(const QString &name) const;
    // "<kind> "<name>" is referenced by <count> measurements." with OK and Cancel; true on OK.
    bool ConfirmDependants(const QString &kind, const QString &name, int count, const QString &what) const;
    // The New commands: ask a name (default kind word + number), make it free, create.
    TSweep *NewSweepAction();
    TLimit *NewLimitAction();

    // ---- Renaming
    void RenameChart(const QString &Aname);
    void RenameSweep(const QString &Aname);
    void RenameLimit(const QString &Aname);
    // A source of measurements and sub-circuit blocks (data file, schematic,
    // instrument) renamed: the name box, then the blocks whose "Net" names
    // it, the item itself (rename), the measurements named after it and the
    // node. False when the user cancelled.
    bool RenameSource(QTreeWidgetItem *node, const QString &kindWord,
                      const std::function<void(const QString &old, const QString &name)> &rename);
    // The same with the new name given (free in the project, not asked).
    void RenameSourceTo(QTreeWidgetItem *node, const QString &name,
                        const std::function<void(const QString &old, const QString &name)> &rename);
    void RenameDatafile(const QString &Aname);
    void RenameSchematic(const QString &Aname);
    void RenameFunction(const QString &Aname);
    // Measurement nodes named after the old item ("<old>." as their prefix)
    // take the new name, with their curves.
    void RenameMeasurementsOf(const QString &oldName, const QString &newName);

    // ---- Deleting
    void DeleteChart(const QString &AName);
    void DeleteAllCharts();
    void DeleteAllSchematics();
    // Asks first unless forced; refused while schematics use it as a
    // sub-circuit; the measurements drawn from it go with it.
    void DeleteSchematic(const QString &AName, bool Force = false);
    // The output equation, without a question.
    void DeleteFunction(const QString &AName);
    // Measurements and equations forget an item freed elsewhere (an instrument).
    void ForgetSource(const void *item) { ForgetInMeasurements(item); }
    // Frees every instrument; installed by the window's instrument commands.
    std::function<void()> DeleteAllInstruments;
    // Frees every script page; installed by the window's script commands.
    std::function<void()> DeleteAllScripts;
    // Unless forced, asks "Delete ...?" first; measurements that use the
    // sweep are counted and, after a warning, deleted with it. False when
    // the sweep stays.
    bool DeleteSweep(QTreeWidgetItem *a, bool Force);
    void DeleteAllSweeps();
    void DeleteLimit(const QString &AName);
    void DeleteAllLimits();
    // Asks first, refuses while schematics use it as a sub-circuit, and asks
    // about the measurements that use it (and its ".Freq" sweep) before
    // anything is deleted.
    void DeleteDataFile(QTreeWidgetItem *a);
    void DeleteAllDatafiles();
    // "Delete All" of a root's menu: asks first; false when declined.
    bool DeleteAllMenuClick(QTreeWidgetItem *root);

private:
    bool FChanged = true;
    std::vector<QMetaObject::Connection> FWatch; // the tree's changes
    QTreeWidgetItem *AddNode(QTreeWidgetItem *root, const QString &name, const void *item, int image);
    // Frees the sweep of the node with the measurements that use it.
    void FreeSweepNode(QTreeWidgetItem *a);
    void FreeChartNode(QTreeWidgetItem *node, bool tell);
    // Measurements forget a sweep, data set or equation that is deleted.
    void ForgetInMeasurements(const void *item);
    // The letters of the equations that name the measurement lose it (m
    // going) or take it (m come, by its name); with tell, each equation
    // changed is passed to EquationSourcesChanged.
    void UnbindEquations(const Tmeasurement *m, bool tell);
    void BindEquations(Tmeasurement *m, bool tell);
    void FreeMeasurementsOf(QTreeWidgetItem *chartNode, bool tell);
    template <typename Uses>
    int MeasurementsThat(Uses uses, bool Adelete);

    QTreeWidget *FTree;
    TProjectRoots FRoots;
    TSweep *FProjectSweep = nullptr;
    std::vector<std::unique_ptr<TSweep>> FSweeps;
    Tdatafiles FDatafiles;
    std::vector<std::pair<QWidget *, int>> FChartKinds;
    std::vector<std::unique_ptr<Tmeasurement>> FMeasurements;
    std::vector<std::unique_ptr<TopEquation>> FEquations;
    std::vector<std::unique_ptr<TUserDefComp>> FComponents;
};
