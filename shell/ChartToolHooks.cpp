/*
 * Connects the main window's chart-tool actions to their commands and gathers from the project
 * what the eye diagram and mixed-mode dialogs can work on. Commands find the active page when
 * triggered, so one connection serves whichever page is in front. The source lists are built
 * afresh on each call: mixed-mode sources carry copies of their matrices, while eye sources keep
 * pointers into the project and compute a matrix on demand.
 */
#include "shell/ChartToolHooks.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/ChartStatistics.h"
#include "chartpages/EyeDiagramForm.h"
#include "chartpages/MixedModeForm.h"
#include "chartpages/NormaliseForm.h"
#include "chartpages/QuickCharts.h"
#include "chartpages/SearchForm.h"
#include "chartpages/SpreadsheetExport.h"
#include "chartpages/TDRForm.h"
#include "chartpages/WindowPlotForm.h"
#include "charts/SmithChart.h"
#include "data/FileKinds.h"
#include "data/TouchstoneFile.h"
#include "numeric/NetworkParams.h"
#include "measurements/Measurement.h"
#include "measurements/MeasurementServices.h"
#include "platform/UserPrompt.h"
#include "schematic/SchemFrame.h"
#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "simulator/Sweep.h"
#include "ui/MessagePane.h"
#include "ui/ModalDialog.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>

namespace {

// Null when no page is active, when it is not a chart, or when the chart is not a Smith chart.
TChartFrame *ActiveSmithPage()
{
    auto *page = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
    return page && page->Smith() ? page : nullptr;
}

// A command on the active Smith page; its failure is shown and listed.
std::function<void()> OnSmithPage(const std::function<void(TChartFrame &)> &command)
{
    // The command is captured by value, because the returned function outlives this call.
    return [command] {
        TChartFrame *page = ActiveSmithPage();
        if (!page)
            return;
        try {
            command(*page);
        } catch (const std::exception &e) {
            const QString why = QString::fromUtf8(e.what());
            AddErrorLine(why);
            UserPrompt().Show(TPromptKind::Error, why);
        }
    };
}

// A name the form has no action for is skipped. Each call adds a connection, so binding the same
// action twice would run its command twice per click; the form as context ends the connection when
// it is destroyed.
void Bind(TMainForm &form, const QString &name, const std::function<void()> &command)
{
    if (QAction *a = form.Action(name)) {
        QObject::connect(a, &QAction::triggered, &form, command);
        a->setEnabled(true);
        a->setProperty("trellinCommand", true);
    }
}

} // namespace

// Data sets come first, then schematics, and a source that does not qualify is passed over without
// a message.
std::vector<TMixedModeSource> ProjectMixedModeSources(const TMainForm &form)
{
    std::vector<TMixedModeSource> out;
    for (Tdataset *d : form.Project().DataFiles()) {
        auto *t = dynamic_cast<TtouchstoneFile *>(d);
        // Balanced pairs need an even port count: 4 or 6 ports pass, while 2 and 5 do not. A data
        // set without matrices is skipped too.
        if (!t || t->MMmode != gmm_se || t->Ports < 4 || t->Ports % 2 != 0 || t->values.empty())
            continue;
        TMixedModeSource s;
        s.name = t->Name.toStdString();
        s.ports = t->Ports;
        s.impedance = t->impedance;
        // The reader keeps every data set's matrices at 50 ohms.
        s.matrixZ = 50;
        s.units = t->Funits.toStdString();
        s.frequencies = t->Frequencies;
        s.matrices = t->values;
        out.push_back(std::move(s));
    }
    for (QWidget *w : form.Project().Schematics()) {
        auto *frame = qobject_cast<TSchemFrame *>(w);
        const TSchematicDoc *schematic = frame ? &frame->Doc() : nullptr;
        if (!schematic || schematic->PortCount() < 4 || schematic->PortCount() % 2 != 0)
            continue;
        TCMatrixVector results;
        schematic->GetresultsVector(results);
        // A schematic with no results yet has nothing to convert.
        if (results.Fvalues.empty())
            continue;
        TMixedModeSource s;
        s.name = schematic->Caption().toStdString();
        s.ports = schematic->PortCount();
        // The matrices come at 50 ohms; the page's own reference, where all
        // its ports share one, is the conversion's default.
        const TCvector ports = schematic->PortImpedances();
        // With ports at 50, 50, 75 and 75 ohms the third comparison clears the flag, and the
        // source keeps its default impedance. No ports at all also counts as not shared, which
        // keeps ports[0] from being read on an empty vector.
        bool shared = ports.GetLength() > 0;
        for (int k = 0; k < ports.GetLength(); ++k)
            shared = shared && ports[k] == ports[0];
        // Only the real part of the shared impedance is passed on.
        if (shared)
            s.impedance = ports[0].r;
        s.units = "Hz";
        // The results are local to this pass of the loop, so their vectors can be moved out
        // instead of copied.
        s.frequencies = std::move(results.Frequencies);
        s.matrices = std::move(results.Fvalues);
        out.push_back(std::move(s));
    }
    return out;
}

void InstallChartTools(TMainForm &form)
{
    // Each string is part of the action's lookup name as it stands, including the space that ends
    // "R-X grid ". Two entries share RXgridChart.
    const std::pair<const char *, void (*)(TChartFrame &)> charts[] = {
        {"Stability", StabilityChart},     {"Power Gain", PowerGainChart},
        {"VSWR", VSWRChart},               {"TDR", TDRChart},
        {"Group Delay", GroupDelayChart},  {"U-V grid", UVgridChart},
        {"R-X grid ", RXgridChart},        {"R-X grid (De-norm)", RXgridChart},
        {"Log Mag", LogMagChart},          {"Phase", PhaseChart},
        {"Phase (Unwrap)", PhaseUnwrapChart}};
    for (const auto &[item, chart] : charts)
        Bind(form, QStringLiteral("Functions/") + QString::fromLatin1(item), OnSmithPage(chart));

    // Each switch inverts the state held by the page itself, so the menu item and the toolbar
    // button bound to the same command cannot get out of step.
    const auto stab = OnSmithPage([](TChartFrame &p) { p.SetStabCircles(!p.StabCircles()); });
    const auto gain = OnSmithPage([](TChartFrame &p) { p.SetGainCircles(!p.GainCircles()); });
    const auto noise = OnSmithPage([](TChartFrame &p) { p.SetNoiseCircles(!p.NoiseCircles()); });
    Bind(form, QStringLiteral("Tools/Stab Circles"), stab);
    Bind(form, QStringLiteral("Tools/Gain Circles"), gain);
    Bind(form, QStringLiteral("Tools/Noise Circles"), noise);
    Bind(form, QStringLiteral("ToolsToolBar/Stability Circles"), stab);
    Bind(form, QStringLiteral("ToolsToolBar/Gain Circles"), gain);
    Bind(form, QStringLiteral("ToolsToolBar/Noise circles"), noise);

    Bind(form, QStringLiteral("Signal Integrity/TDR Analyser"), OnSmithPage([&form](TChartFrame &p) {
        TTDRform dialog(&form);
        dialog.Execute(p);
    }));
    // Made once, as the mixed-mode dialog: each keeps what the user chose
    // (source, ports, chart type) from one showing to the next.
    Bind(form, QStringLiteral("Signal Integrity/Eye Diagrams"), [&form] {
        // The form owns the dialog. The QPointer turns null when the dialog is destroyed, so the
        // next use makes a new one instead of following a dangling pointer.
        static QPointer<TEyeDiagramForm> dialog;
        if (!dialog)
            dialog = new TEyeDiagramForm(&form);
        dialog->Execute();
    });
    Bind(form, QStringLiteral("Tools/Window Plot"), [&form] {
        TWindowPlotForm dialog(&form);
        ExecModal(dialog);
    });
    Bind(form, QStringLiteral("File/Open Search"), [&form] {
        TSearchForm dialog(&form);
        dialog.Execute();
    });
    // Works on any chart page, not just a Smith page, so it cannot use OnSmithPage and does its
    // own lookup and error display.
    const auto spreadsheet = [] {
        auto *page = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
        if (!page)
            return;
        try {
            ExportToSpreadsheet(*page);
        } catch (const std::exception &e) {
            const QString why = QString::fromUtf8(e.what());
            AddErrorLine(why);
            UserPrompt().Show(TPromptKind::Error, why);
        }
    };
    Bind(form, QStringLiteral("Tools/Excel Output"), spreadsheet);
    Bind(form, QStringLiteral("ToolsToolBar/Excel output"), spreadsheet);
    const auto normalise = OnSmithPage([&form](TChartFrame &p) {
        TNormalise dialog(&form);
        // OnSmithPage has made sure that Smith() is not null. The dialog gets the page's noise
        // data by address, and the repaint afterwards shows whatever it changed.
        dialog.Execute(p.Smith(), &p.NoiseData);
        p.PaintChart();
    });
    Bind(form, QStringLiteral("Tools/Re-Normalise"), normalise);
    Bind(form, QStringLiteral("ToolsToolBar/Normalize"), normalise);

    const auto mixed = [&form] {
        static QPointer<TMixedModeForm> dialog;
        if (!dialog)
            dialog = new TMixedModeForm(&form);
        dialog->Execute();
    };
    Bind(form, QStringLiteral("Signal Integrity/Mixed Mode"), mixed);
    Bind(form, QStringLiteral("ToolsToolBar/Mixed mode S-parameters"), mixed);

    // The Tools action must carry a menu, since its pointer is used without a test.
    if (QAction *tools = form.Action(QStringLiteral("Tools"))) {
        QMenu *menu = tools->menu()->addMenu(QStringLiteral("Statistics"));
        menu->setObjectName(QStringLiteral("Statistics"));
        FillStatisticsMenu(*menu);
        // Statistics work on XY pages only.
        // The TDR analyser reads the reflections of a Smith page.
        QAction *tdr = form.Action(QStringLiteral("Signal Integrity/TDR Analyser"));
        // The states are worked out each time the Tools menu is about to open, so nothing has to
        // track page changes. The TDR action may be missing, hence its test.
        QObject::connect(tools->menu(), &QMenu::aboutToShow, menu, [menu, tdr] {
            auto *page = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
            menu->setEnabled(page && page->XY());
            menu->menuAction()->setStatusTip(page && page->XY() ? QString()
                                                                : QStringLiteral("Statistics needs an XY chart page in front"));
            if (tdr) {
                tdr->setEnabled(page && page->Smith());
                tdr->setStatusTip(page && page->Smith()
                                      ? QString()
                                      : QStringLiteral("TDR Analyser needs a Smith chart page in front"));
            }
        });
    }
}

namespace {

// Whether the page in front shows the named source: it is its schematic, it
// holds the source's file, or a measurement of it draws from it.
bool InFront(TMainForm &form, const QString &name, const QString &fileName)
{
    const QWidget *page = TPageFrame::ActiveFrame.data();
    if (!page)
        return false;
    // For a schematic in front the caption alone decides, ignoring case; the file name plays no
    // part.
    if (const auto *schematic = qobject_cast<const TSchemFrame *>(page))
        return schematic->Doc().Caption().compare(name, Qt::CaseInsensitive) == 0;
    const auto *chart = qobject_cast<const TChartFrame *>(page);
    if (!chart)
        return false;
    // Comparing QFileInfo objects matches the file location, so two spellings of one path count as
    // the same file. Empty names are ruled out first, as two sources without a file are not the
    // same source.
    if (!fileName.isEmpty() && !chart->Filename.isEmpty() && QFileInfo(chart->Filename) == QFileInfo(fileName))
        return true;
    for (const Tmeasurement *m : form.Project().Measurements(chart))
        if (m->SourceName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// Each Matrix function holds raw pointers to its schematic and sweep, or to its data set, so those
// must outlive the returned sources.
std::vector<TEyeSource> ProjectEyeSources(TMainForm &form)
{
    std::vector<TEyeSource> sources;
    TSweep *sweep = form.Project().ProjectSweep();
    for (QWidget *page : form.Project().Schematics()) {
        auto *frame = qobject_cast<TSchemFrame *>(page);
        TSchematicDoc *s = frame ? &frame->Doc() : nullptr;
        // Without a project sweep no schematic is offered, as there would be no frequencies to
        // solve over. A channel needs at least two source ports, one to enter and one to leave.
        if (!s || !sweep || s->SourcePorts() < 2)
            continue;
        TEyeSource source{s->Caption(), s->SourcePorts(), {}, {}, InFront(form, s->Caption(), {})};
        for (int i = 0; i < sweep->count(); ++i)
            source.Frequencies.push_back(sweep->getAbs(i));
        // The flag is shared because copying a std::function copies its captures: with a plain
        // bool each copy of the source would solve again. A new list starts with new flags, so its
        // schematics are solved anew.
        auto solved = std::make_shared<bool>(false);
        source.Matrix = [s, sweep, solved](double f) {
            if (!*solved) {
                // The flag is set after Solve returns, so a solve that throws is tried again at
                // the next frequency asked for.
                s->Solve(*sweep, false);
                *solved = true;
            }
            // The channel between the page's own port impedances, as its S curves show it.
            return StoSPortZ(s->GetSPresults(f), s->PortImpedances());
        };
        sources.push_back(std::move(source));
    }
    for (Tdataset *d : form.Project().DataFiles()) {
        auto *ts = dynamic_cast<TtouchstoneFile *>(d);
        if (!ts)
            continue;
        try {
            // A file that fails to compile is listed as an error and left out, and the remaining
            // files are still offered.
            ts->Compile();
        } catch (const std::exception &e) {
            AddErrorLine(QString::fromUtf8(e.what()));
            continue;
        }
        sources.push_back({ts->Name, ts->Ports, {ts->Frequencies.begin(), ts->Frequencies.end()},
                           [ts](double f) { return ts->GetValue(f); }, InFront(form, ts->Name, ts->filename)});
    }
    return sources;
}

QStringList MixedModeImportableFiles(TMainForm &form)
{
    QStringList files;
    for (QWidget *w : form.Project().Charts()) {
        auto *page = qobject_cast<TChartFrame *>(w);
        // The contains test keeps a file shown on two pages from being listed twice.
        if (!page || page->Filename.isEmpty() || !IsTouchstoneFile(page->Filename) || files.contains(page->Filename))
            continue;
        const QString suffix = QFileInfo(page->Filename).suffix().toLower();
        bool ok = false;
        // Takes the digits between the first and last letters of the suffix: "s4p" gives mid(1, 1)
        // = "4" and "s12p" gives mid(1, 2) = "12". A suffix without a number there leaves ok false
        // and the file is skipped.
        const int ports = suffix.mid(1, suffix.size() - 2).toInt(&ok);
        if (!ok || ports < 4 || ports % 2 != 0)
            continue;
        bool held = false;
        // Compares file locations rather than text, so a file already in the project under another
        // spelling of its path is not offered again.
        for (const Tdataset *d : form.Project().DataFiles())
            held = held || QFileInfo(d->filename) == QFileInfo(page->Filename);
        if (!held)
            files << page->Filename;
    }
    return files;
}

void ImportMixedModeFiles(const QStringList &files)
{
    for (const QString &f : files) {
        // The try sits inside the loop, so one bad file does not stop the import of the rest.
        try {
            MeasurementServices().ImportDataFile(f);
        } catch (const std::exception &e) {
            UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        }
    }
}
