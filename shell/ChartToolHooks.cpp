#include "shell/ChartToolHooks.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/ChartStatistics.h"
#include "chartpages/MixedModeForm.h"
#include "chartpages/NormaliseForm.h"
#include "chartpages/QuickCharts.h"
#include "charts/SmithChart.h"
#include "data/TouchstoneFile.h"
#include "schematic/SchemFrame.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "ui/MessagePane.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QMenu>

#include <functional>

namespace {

TChartFrame *ActiveSmithPage()
{
    auto *page = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
    return page && page->Smith() ? page : nullptr;
}

// A command on the active Smith page; its failure is shown and listed.
std::function<void()> OnSmithPage(const std::function<void(TChartFrame &)> &command)
{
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

void Bind(TMainForm &form, const QString &name, const std::function<void()> &command)
{
    if (QAction *a = form.Action(name)) {
        QObject::connect(a, &QAction::triggered, &form, command);
        a->setEnabled(true);
        a->setProperty("trellinCommand", true);
    }
}

// The networks the mixed-mode dialog converts: single-ended Touchstone data
// sets, then simulated schematics, each of an even port count of four or more.
std::vector<TMixedModeSource> MixedModeSourceList(const TMainForm &form)
{
    std::vector<TMixedModeSource> out;
    for (Tdataset *d : form.Project().DataFiles()) {
        auto *t = dynamic_cast<TtouchstoneFile *>(d);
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
        auto *schematic = qobject_cast<TSchemFrame *>(w);
        if (!schematic || schematic->PortCount() < 4 || schematic->PortCount() % 2 != 0)
            continue;
        TCMatrixVector results;
        schematic->GetresultsVector(results);
        if (results.Fvalues.empty())
            continue;
        TMixedModeSource s;
        s.name = schematic->Caption().toStdString();
        s.ports = schematic->PortCount();
        s.units = "Hz";
        s.frequencies = results.Frequencies;
        s.matrices = results.Fvalues;
        out.push_back(std::move(s));
    }
    return out;
}

} // namespace

void InstallChartTools(TMainForm &form)
{
    const std::pair<const char *, void (*)(TChartFrame &)> charts[] = {
        {"Stability", StabilityChart},     {"Power Gain", PowerGainChart},
        {"VSWR", VSWRChart},               {"TDR", TDRChart},
        {"Group Delay", GroupDelayChart},  {"U-V grid", UVgridChart},
        {"R-X grid ", RXgridChart},        {"R-X grid (De-norm)", RXgridChart},
        {"Log Mag", LogMagChart},          {"Phase", PhaseChart},
        {"Phase (Unwrap)", PhaseUnwrapChart}};
    for (const auto &[item, chart] : charts)
        Bind(form, QStringLiteral("Functions/") + QString::fromLatin1(item), OnSmithPage(chart));

    const auto stab = OnSmithPage([](TChartFrame &p) { p.SetStabCircles(!p.StabCircles()); });
    const auto gain = OnSmithPage([](TChartFrame &p) { p.SetGainCircles(!p.GainCircles()); });
    const auto noise = OnSmithPage([](TChartFrame &p) { p.SetNoiseCircles(!p.NoiseCircles()); });
    Bind(form, QStringLiteral("Tools/Stab Circles"), stab);
    Bind(form, QStringLiteral("Tools/Gain Circles"), gain);
    Bind(form, QStringLiteral("Tools/Noise Circles"), noise);
    Bind(form, QStringLiteral("ToolsToolBar/Stability Circles"), stab);
    Bind(form, QStringLiteral("ToolsToolBar/Gain Circles"), gain);
    Bind(form, QStringLiteral("ToolsToolBar/Noise circles"), noise);

    const auto normalise = OnSmithPage([&form](TChartFrame &p) {
        TNormalise dialog(&form);
        dialog.Execute(p.Smith());
        p.PaintChart();
    });
    Bind(form, QStringLiteral("Tools/Re-Normalise"), normalise);
    Bind(form, QStringLiteral("ToolsToolBar/Normalize"), normalise);

    MixedModeSources() = [&form] { return MixedModeSourceList(form); };
    const auto mixed = [&form] {
        TMixedModeForm dialog(&form);
        dialog.Execute();
    };
    Bind(form, QStringLiteral("Signal Integrity/Mixed Mode"), mixed);
    Bind(form, QStringLiteral("ToolsToolBar/Mixed mode S-parameters"), mixed);

    if (QAction *tools = form.Action(QStringLiteral("Tools"))) {
        QMenu *menu = tools->menu()->addMenu(QStringLiteral("Statistics"));
        menu->setObjectName(QStringLiteral("Statistics"));
        FillStatisticsMenu(*menu);
        // Statistics work on XY pages only.
        QObject::connect(tools->menu(), &QMenu::aboutToShow, menu, [menu] {
            auto *page = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
            menu->setEnabled(page && page->XY());
        });
    }
}
