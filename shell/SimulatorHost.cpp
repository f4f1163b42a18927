#include "shell/SimulatorHost.h"

#include "instruments/ProjectInstruments.h"
#include "instruments/drivers/VNA.h"
#include "measurements/SimulationRun.h"
#include "schematic/SchemFrame.h"
#include "shell/InstrumentHooks.h"
#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"

std::vector<TSchematicSource *> TSimulatorHost::Schematics()
{
    std::vector<TSchematicSource *> r;
    if (!MainForm)
        return r;
    for (QWidget *w : MainForm->Project().Schematics())
        if (auto *page = qobject_cast<TSchemFrame *>(w))
            r.push_back(&page->Doc());
    return r;
}

TAnalyserSource *TSimulatorHost::FindAnalyser(const QString &name)
{
    TProjectInstruments *instruments = ProjectInstruments();
    return instruments ? dynamic_cast<TVNA *>(instruments->Find(name)) : nullptr;
}

void TSimulatorHost::SweepChanged(const TSweep &sweep)
{
    Checkdependency(&sweep);
}
