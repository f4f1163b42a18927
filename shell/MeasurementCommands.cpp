// The main window's measurement commands: Add Measurement on a chart page
// (from its tree node or its chart menu), the measurement dialog on a
// measurement's node, and the project tree's generic Properties, Toggle
// Enable and Help commands with the tree menus that offer them.
#include "shell/MeasurementCommands.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/ChartMenus.h"
#include "chartpages/ChartSettings.h"
#include "chartpages/LimitForm.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "measurements/MeasureForm.h"
#include "measurements/SimulationRun.h"
#include "charts/ChartModel.h"
#include "shell/MeasurementUndo.h"
#include "platform/UserPrompt.h"
#include "schematic/SchemFrame.h"
#include "ui/HelpTopics.h"
#include "shell/MainForm.h"
#include "ui/MessagePane.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "simulator/SweepForm.h"

#include <QCursor>
#include <QMenu>
#include <QTreeWidget>

#include <utility>

namespace {

// A command of a tree menu: its failure is shown, as the application shows
// any command's failure.
void Reporting(const std::function<void()> &command)
{
    try {
        command();
    } catch (const std::exception &e) {
        const QString why = QString::fromUtf8(e.what());
        AddErrorLine(why);
        UserPrompt().Show(TPromptKind::Error, why);
    }
}

// The chart page's axes for its first measurement: time kinds against
// "Time" in the time unit that matches the sweep's frequency unit, all
// others against "Freq" in the sweep's unit (each title with the blank
// before its units that every page's titles have); on a grid chart the
// value axis says what the measurement shows.
void SetAxesFor(TChartFrame &page, const Tmeasurement &m)
{
    QString title = QStringLiteral("Freq ");
    QString units = m.Xsweep ? m.Xsweep->Units : page.XUnits();
    if (IsTimeKind(m.Submeasure)) {
        title = QStringLiteral("Time ");
        static const std::pair<const char *, const char *> times[] = {
            {"THz", "pS"}, {"GHz", "nS"}, {"MHz", "uS"}, {"KHz", "mS"}};
        const QString from = units;
        units = page.XUnits();
        for (const auto &[f, t] : times)
            if (from.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
                units = QString::fromLatin1(t);
    }
    page.Control().SetAxisTitle(TChartAxis::X, title);
    page.SetXUnits(units);
    if (page.XY()) {
        const TMeasurementAxis y = MeasurementAxis(m);
        page.Control().SetAxisTitle(TChartAxis::Left, y.Title);
        page.Control().SetAxisUnits(TChartAxis::Left, y.Units);
    }
}

// The left axis of an XY page says what its first measurement draws, as
// SetAxesFor set it: when the measurement whose words it shows goes, it
// takes those of the first one left, or none; the only one back on an
// empty page (its addition redone) brings its words to an empty axis. A
// title of the user's own stays.
void LeftAxisFollows(TChartFrame &page, const QList<Tmeasurement *> &left, const Tmeasurement *gone)
{
    if (!page.XY())
        return;
    TChartAxes &axes = page.Control();
    const QString title = axes.AxisTitle(TChartAxis::Left), units = axes.AxisUnits(TChartAxis::Left);
    TMeasurementAxis now;
    if (gone) {
        const TMeasurementAxis was = MeasurementAxis(*gone);
        if (title != was.Title || units != was.Units)
            return;
        if (!left.isEmpty())
            now = MeasurementAxis(*left.front());
    } else {
        if (left.size() != 1 || page.Curvecount() != 1 || !title.isEmpty())
            return;
        now = MeasurementAxis(*left.front());
    }
    axes.SetAxisTitle(TChartAxis::Left, now.Title);
    axes.SetAxisUnits(TChartAxis::Left, now.Units);
    page.PaintChart();
}

// The measurement of a node below a chart page's node, or nullptr.
Tmeasurement *MeasurementOf(const QTreeWidgetItem *node)
{
    if (!node || !node->parent() || node->parent()->parent() != ChartsNode)
        return nullptr;
    return static_cast<Tmeasurement *>(TProjectTree::NodeData(node));
}

} // namespace

TMeasureForm &TMainForm::MeasureForm()
{
    if (!FMeasureForm)
        FMeasureForm = new TMeasureForm(this);
    return *FMeasureForm;
}

Tmeasurement *TMainForm::AddMeasureClick(QWidget *chartPage)
{
    auto *page = qobject_cast<TChartFrame *>(chartPage);
    QTreeWidgetItem *chartNode = page ? FProject->FindchartItem(page) : nullptr;
    if (!chartNode)
        return nullptr;
    const auto add = [this, page](std::unique_ptr<Tmeasurement> m) {
        if (page->Curvecount() == 0)
            SetAxesFor(*page, *m);
        // The curve and the measurement come and go as one undo step.
        TChartModel &chart = page->Model();
        chart.BeginCompound();
        page->AddCurve(QString::fromStdString(m->Text), QString());
        Tmeasurement *added = FProject->AddMeasurement(page, std::move(m));
        if (chart.CanRecordUndo())
            chart.UndoBuffer()->Record<TAddMeasurementUndo>(*FProject, added, TMeasurementKind::State{page});
        chart.EndCompound();
        DoSimulate(false);
        return added;
    };
    const auto fresh = [page] {
        auto m = std::make_unique<Tmeasurement>();
        m->Chart = page;
        return m;
    };
    std::unique_ptr<Tmeasurement> m = fresh();
    Tmeasurement *last = nullptr;
    // Apply adds what the dialog shows and starts the next one: K, Apply,
    // GMSG, Apply, FMIN, OK gives three measurements.
    TMeasureForm &form = MeasureForm();
    form.OnApplyNew = [&](Tmeasurement &) {
        std::unique_ptr<Tmeasurement> applied = std::exchange(m, fresh());
        last = add(std::move(applied));
        return m.get();
    };
    const int result = form.Execute(m.get(), false, nullptr);
    form.OnApplyNew = nullptr;
    if (result != QDialog::Accepted || m->Text.empty())
        return last;
    return add(std::move(m));
}

void TMainForm::EditMeasurement(Tmeasurement &m, QTreeWidgetItem *node)
{
    if (MeasureForm().Execute(&m, true, node) == QDialog::Accepted)
        DoSimulate(true);
}

void TMainForm::Properties1Click()
{
    QTreeWidgetItem *node = FTree->currentItem();
    void *item = node ? TProjectTree::NodeData(node) : nullptr;
    if (!item || !node->parent())
        return;
    QTreeWidgetItem *root = node->parent();
    if (Tmeasurement *m = MeasurementOf(node)) {
        EditMeasurement(*m, node);
    } else if (root == ChartsNode) {
        if (auto *page = qobject_cast<TChartFrame *>(static_cast<QWidget *>(item))) {
            ShowPage(page);
            page->setFocus();
            TChartForm dialog(page);
            dialog.execute(page, TChartForm::tabColours, 0);
        }
    } else if (root == SweepsNode) {
        auto *sweep = static_cast<TSweep *>(item);
        TSweepform dialog(this);
        if (dialog.Execute(sweep) == QDialog::Accepted)
            Checkdependency(sweep);
    } else if (root == LimitsNode) {
        auto *limit = static_cast<TLimit *>(item);
        TLimitForm dialog(this);
        const QPoint p = QCursor::pos();
        dialog.Execute(limit, p.x() + 5, p.y());
        const int image = LimitImage(limit->Gtype);
        node->setData(0, TProjectTree::ImageRole, image);
    } else if (root == EquationsNode) {
        EditEquation(*static_cast<TopEquation *>(item));
    } else if (root == SchematicsNode) {
        ShowPage(static_cast<QWidget *>(item));
        if (auto *page = qobject_cast<TSchemFrame *>(static_cast<QWidget *>(item)))
            page->EditSettings();
    }
}

void TMainForm::ToggleEnable1Click()
{
    QTreeWidgetItem *node = FTree->currentItem();
    if (!node || !node->parent())
        return;
    if (node->parent() == LimitsNode) {
        auto *limit = static_cast<TLimit *>(TProjectTree::NodeData(node));
        if (!limit)
            return;
        const bool was = limit->enabled;
        limit->enabled = !was;
        const int image = node->data(0, TProjectTree::ImageRole).toInt();
        node->setData(0, TProjectTree::ImageRole, image + (was ? 1 : -1));
        // The charts that show the limit line take the change.
        TLimitForm dialog(this);
        dialog.Lim = limit;
        dialog.UpdateInstancesClick();
        return;
    }
    Tmeasurement *m = MeasurementOf(node);
    if (!m)
        return;
    m->enabled = !m->enabled;
    if (m->Chart)
        m->Chart->EnableCurve(QString::fromStdString(m->Text), m->enabled);
    node->setData(0, TProjectTree::ImageRole, m->enabled ? imgMeasurement : imgMeasurementOff);
    if (m->enabled) {
        m->SaidFault.clear();
        DoSimulate(false);
    }
}

void TMainForm::Help2Click()
{
    QTreeWidgetItem *node = FTree->currentItem();
    const std::pair<QTreeWidgetItem *, const char *> topics[] = {
        {DataFilesNode, "html\\Data_files.htm"},   {SweepsNode, "html\\Sweeps.htm"},
        {LimitsNode, "html\\Limits.htm"},          {SchematicsNode, "html\\Schematics_overview.htm"},
        {ScriptsNode, "html\\Scriptingov.htm"},    {EquationsNode, "html\\EQplotter.htm"},
        {ChartsNode, "html\\chartnav.htm"},        {InstrumentsNode, "html\\InstProperties.htm"},
        {IOLibrariesNode, "html\\VisaSetup.htm"}};
    // The components' root is made by the project tree itself.
    if (node && node->parent() == nullptr && node->text(0) == QLatin1String("Components")) {
        ShowHelpTopic(QStringLiteral("html\\UserComponents.htm"));
        return;
    }
    for (const auto &[root, topic] : topics)
        if (node && node == root)
            ShowHelpTopic(QString::fromLatin1(topic));
}

void InstallMeasurementCommands(TMainForm &form)
{
    QTreeWidget *tree = form.TreeView1();
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, &form, [&form](QTreeWidgetItem *item) {
        if (Tmeasurement *m = MeasurementOf(item))
            Reporting([&form, m, item] { form.EditMeasurement(*m, item); });
    });
    // A measurement freed outside the undo history ends the history of its page.
    form.Project().MeasurementFreed = [](QWidget *w, const Tmeasurement *m) {
        if (auto *page = qobject_cast<TChartFrame *>(w))
            page->Model().UndoBuffer()->ItemFreed(m);
    };
    form.Project().PageMeasurementsChanged = [&form](QWidget *w, const Tmeasurement *gone) {
        // A project being read keeps the titles it stored.
        if (auto *page = qobject_cast<TChartFrame *>(w); page && !form.Loading)
            LeftAxisFollows(*page, form.Project().Measurements(page), gone);
    };
    // An equation that lost a measurement says so at once, its curve emptied;
    // one that has it back is drawn again. A project being read is
    // simulated once it is whole.
    form.Project().EquationSourcesChanged = [&form](TopEquation *eq) {
        if (!form.Loading)
            Checkdependency(eq);
    };
}
