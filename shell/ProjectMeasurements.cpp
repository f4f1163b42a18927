// The project tree's measurements (children of their chart page's node) and
// output equations (children of "Equations").
#include "shell/ProjectTree.h"

#include <QTreeWidget>

#include <algorithm>

namespace {

// Names match without regard to case, so equation variables, measurements and equations are all
// found by "Gain" and "gain" alike.
bool Same(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

// Takes ownership even when it fails: with no node for chartPage, m is destroyed on return and the
// caller gets null.
Tmeasurement *TProjectTree::AddMeasurement(QWidget *chartPage, std::unique_ptr<Tmeasurement> m)
{
    QTreeWidgetItem *chartNode = FindchartItem(chartPage);
    if (!chartNode || !m)
        return nullptr;
    // The raw pointer is read before the move and stays valid after it, since the object itself
    // does not move when FMeasurements grows.
    Tmeasurement *p = m.get();
    FMeasurements.push_back(std::move(m));
    AddNode(chartNode, QString::fromStdString(p->Text), p, p->enabled ? imgMeasurement : imgMeasurementOff);
    // An equation that names it (its deletion undone) has it back.
    BindEquations(p, true);
    if (PageMeasurementsChanged)
        PageMeasurementsChanged(chartPage, nullptr);
    return p;
}

// AddMeasurement does all the work of adding; this only moves the finished node. An index read
// with MeasurementIndex before TakeMeasurement puts a measurement back in its old place.
Tmeasurement *TProjectTree::InsertMeasurement(QWidget *chartPage, std::unique_ptr<Tmeasurement> m, int index)
{
    QTreeWidgetItem *chartNode = FindchartItem(chartPage);
    Tmeasurement *p = AddMeasurement(chartPage, std::move(m));
    if (!p)
        return nullptr;
    // AddNode appends, so the new node is the last child. With three measurements already there
    // last is 3: index 1 moves the node to 1, index -1 to 0, and index 9 is clamped to 3 and
    // leaves it where it is.
    const int last = chartNode->childCount() - 1;
    const int at = std::clamp(index, 0, last);
    if (at != last) {
        QTreeWidgetItem *node = chartNode->takeChild(last);
        chartNode->insertChild(at, node);
        // takeChild removed the node from the tree, so the selection AddNode gave it has to be set
        // again.
        FTree->setCurrentItem(node);
    }
    return p;
}

// The position is counted within the measurement's own chart, not over the whole project; -1 means
// no chart lists it.
int TProjectTree::MeasurementIndex(const Tmeasurement *m) const
{
    for (QWidget *page : Charts()) {
        const qsizetype i = Measurements(page).indexOf(m);
        if (i >= 0)
            return int(i);
    }
    return -1;
}

// Hands the measurement to the caller alive, where DeleteMeasurement destroys it. Null comes back
// for a null or unowned m, and then nothing has changed.
std::unique_ptr<Tmeasurement> TProjectTree::TakeMeasurement(const Tmeasurement *m)
{
    const auto owned = std::find_if(FMeasurements.begin(), FMeasurements.end(),
                                    [m](const auto &p) { return p.get() == m; });
    if (!m || owned == FMeasurements.end())
        return nullptr;
    QWidget *page = nullptr;
    for (int c = 0; c < FRoots.Charts->childCount(); ++c) {
        QTreeWidgetItem *chart = FRoots.Charts->child(c);
        for (int i = chart->childCount() - 1; i >= 0; --i)
            if (NodeData(chart->child(i)) == m) {
                page = static_cast<QWidget *>(NodeData(chart));
                delete chart->child(i);
            }
    }
    // Ownership leaves the list before the empty slot is erased; erasing first would destroy the
    // measurement.
    std::unique_ptr<Tmeasurement> taken = std::move(*owned);
    FMeasurements.erase(owned);
    UnbindEquations(m, true);
    if (page && PageMeasurementsChanged)
        PageMeasurementsChanged(page, taken.get());
    return taken;
}

// The order is that of the nodes, so it follows what InsertMeasurement arranged, not the order in
// FMeasurements. An unknown page gives an empty list.
QList<Tmeasurement *> TProjectTree::Measurements(const QWidget *chartPage) const
{
    QList<Tmeasurement *> list;
    const QTreeWidgetItem *chartNode = FindchartItem(chartPage);
    for (int i = 0; chartNode && i < chartNode->childCount(); ++i)
        list.append(static_cast<Tmeasurement *>(NodeData(chartNode->child(i))));
    return list;
}

QList<Tmeasurement *> TProjectTree::AllMeasurements() const
{
    QList<Tmeasurement *> list;
    for (QWidget *page : Charts())
        list.append(Measurements(page));
    return list;
}

// Where several charts hold the same text, the first in tree order wins.
Tmeasurement *TProjectTree::FindMeasurement(const QString &text) const
{
    for (Tmeasurement *m : AllMeasurements())
        if (Same(QString::fromStdString(m->Text), text))
            return m;
    return nullptr;
}

// Only a node two levels below the Charts root is accepted; anything else is ignored.
void TProjectTree::DeleteMeasurement(QTreeWidgetItem *A)
{
    if (!A || !A->parent() || A->parent()->parent() != FRoots.Charts)
        return;
    const auto *m = static_cast<const Tmeasurement *>(NodeData(A));
    auto *page = static_cast<QWidget *>(NodeData(A->parent()));
    // The callbacks run while the measurement still exists, and DeleteCurve needs the node's text,
    // so both the node and the object have to outlive these calls.
    if (MeasurementFreed)
        MeasurementFreed(page, m);
    if (DeleteCurve)
        DeleteCurve(page, A->text(0));
    delete A;
    if (PageMeasurementsChanged)
        PageMeasurementsChanged(page, m);
    std::erase_if(FMeasurements, [m](const auto &p) { return p.get() == m; });
    // The measurement is gone by now; m serves only as an address to compare with the equations'
    // sources.
    UnbindEquations(m, true);
}

namespace {

// Source is a variant. Its pointer alternatives are compared by address, and an alternative that
// is not a pointer matches nothing.
bool UsesSource(const Tmeasurement &m, const void *source)
{
    return std::visit(
        [source](const auto &p) {
            if constexpr (std::is_pointer_v<std::decay_t<decltype(p)>>)
                return static_cast<const void *>(p) == source;
            else
                return false;
        },
        m.Source);
}

} // namespace

// Each chart's measurements from the last to the first, so deleting one
// leaves the ones still to visit where they were.
template <typename Uses>
int TProjectTree::MeasurementsThat(Uses uses, bool Adelete)
{
    // Counts each matching measurement once and deletes it only if Adelete is set. Callers pass
    // false first to learn the number for their question, then true to act.
    int n = 0;
    for (int c = 0; c < FRoots.Charts->childCount(); ++c) {
        QTreeWidgetItem *chart = FRoots.Charts->child(c);
        for (int i = chart->childCount() - 1; i >= 0; --i) {
            const auto *m = static_cast<const Tmeasurement *>(NodeData(chart->child(i)));
            if (!m || !uses(*m))
                continue;
            ++n;
            if (Adelete)
                DeleteMeasurement(chart->child(i));
        }
    }
    return n;
}

// A measurement counts if the sweep is its Xsweep or its Sweep; one that uses it as both still
// counts once.
int TProjectTree::MeasUsesSweep(const TSweep *Swp, bool Adelete)
{
    return MeasurementsThat([Swp](const Tmeasurement &m) { return m.Xsweep == Swp || m.Sweep == Swp; }, Adelete);
}

int TProjectTree::MeasUsesSource(const void *ASource, bool Adelete)
{
    return MeasurementsThat([ASource](const Tmeasurement &m) { return UsesSource(m, ASource); }, Adelete);
}

// Used when the whole chart goes, so there are no calls to DeleteCurve or PageMeasurementsChanged.
// With tell false the equations lose their sources without EquationSourcesChanged.
void TProjectTree::FreeMeasurementsOf(QTreeWidgetItem *chartNode, bool tell)
{
    auto *page = static_cast<QWidget *>(NodeData(chartNode));
    for (int i = chartNode->childCount() - 1; i >= 0; --i) {
        const auto *m = static_cast<const Tmeasurement *>(NodeData(chartNode->child(i)));
        if (MeasurementFreed)
            MeasurementFreed(page, m);
        delete chartNode->child(i);
        std::erase_if(FMeasurements, [m](const auto &p) { return p.get() == m; });
        UnbindEquations(m, tell);
    }
}

// Clears only the pointer and leaves SourceName, by which BindEquations can later find the
// variable again. An equation with several variables on m gets one notice, after all of them are
// cleared.
void TProjectTree::UnbindEquations(const Tmeasurement *m, bool tell)
{
    for (const auto &eq : FEquations) {
        bool lost = false;
        for (TeqVar &v : eq->Vars)
            if (v.Source == m) {
                v.Source = nullptr;
                lost = true;
            }
        if (lost && tell && EquationSourcesChanged)
            EquationSourcesChanged(eq.get());
    }
}

// Fills only variables that have no source, so one already bound to another measurement of the
// same name keeps it.
void TProjectTree::BindEquations(Tmeasurement *m, bool tell)
{
    const QString text = QString::fromStdString(m->Text);
    for (const auto &eq : FEquations) {
        bool found = false;
        for (TeqVar &v : eq->Vars)
            if (!v.Source && Same(QString::fromStdString(v.SourceName), text)) {
                v.Source = m;
                found = true;
            }
        if (found && tell && EquationSourcesChanged)
            EquationSourcesChanged(eq.get());
    }
}

// Drops remaining pointers to an item about to be freed, without deleting a measurement or an
// equation. The item is known only by address, so sweeps, data files, pages and equations can all
// be passed.
void TProjectTree::ForgetInMeasurements(const void *item)
{
    for (const auto &m : FMeasurements) {
        if (m->Xsweep == item)
            m->Xsweep = nullptr;
        if (m->Sweep == item)
            m->Sweep = nullptr;
        if (UsesSource(*m, item))
            m->Source = {};
    }
    for (const auto &eq : FEquations)
        for (TeqVar &v : eq->Vars)
            if (v.Source == item)
                v.Source = nullptr;
}

// No check for an equal name is made here; FindEquation returns the earliest added of several.
TopEquation *TProjectTree::AddEquation(const QString &name)
{
    FEquations.push_back(std::make_unique<TopEquation>(name.toStdString()));
    TopEquation *p = FEquations.back().get();
    AddNode(FRoots.Equations, name, p, imgEquation);
    return p;
}

TopEquation *TProjectTree::FindEquation(const QString &name) const
{
    for (const auto &eq : FEquations)
        if (Same(QString::fromStdString(eq->Name), name))
            return eq.get();
    return nullptr;
}

QList<TopEquation *> TProjectTree::Equations() const
{
    QList<TopEquation *> list;
    for (int i = 0; FRoots.Equations && i < FRoots.Equations->childCount(); ++i)
        list.append(static_cast<TopEquation *>(NodeData(FRoots.Equations->child(i))));
    return list;
}

void TProjectTree::DeleteAllEquations()
{
    // Nodes go first, then the pointers to each equation, and the objects last, so that neither a
    // node nor a measurement is left with the address of a destroyed equation.
    while (FRoots.Equations && FRoots.Equations->childCount() > 0)
        delete FRoots.Equations->child(0);
    for (const auto &eq : FEquations)
        ForgetInMeasurements(eq.get());
    FEquations.clear();
}

QStringList TProjectTree::ResolveEquations()
{
    QStringList errors;
    for (const auto &eq : FEquations) {
        // Unlike BindEquations this looks up every variable afresh, replacing a source already
        // set, and leaves null where no measurement has the name.
        for (TeqVar &v : eq->Vars)
            v.Source = FindMeasurement(QString::fromStdString(v.SourceName));
        // One equation that fails to compile adds its message to the result and the rest are still
        // compiled. An empty list means none threw.
        try {
            CompileEquation(*eq);
        } catch (const std::exception &e) {
            errors.append(QString::fromUtf8(e.what()));
        }
    }
    return errors;
}
