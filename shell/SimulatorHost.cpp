/*
 * Answers the simulator from the shell's globals: the main window's project, the instrument lookup
 * and the dependency check.
 */
#include "shell/SimulatorHost.h"

#include "instruments/InstrumentServices.h"
#include "instruments/drivers/VNA.h"
#include "measurements/SimulationRun.h"
#include "schematic/SchemFrame.h"
#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"

std::vector<TSchematicSource *> TSimulatorHost::Schematics()
{
    std::vector<TSchematicSource *> r;
    // Before the main window exists the list is empty.
    if (!MainForm)
        return r;
    for (QWidget *w : MainForm->Project().Schematics())
        if (auto *page = qobject_cast<TSchemFrame *>(w))
            r.push_back(&page->Doc());
    return r;
}

TAnalyserSource *TSimulatorHost::FindAnalyser(const QString &name)
{
    // Null also when the instrument found is of another kind.
    return dynamic_cast<TVNA *>(FindInstrument(name));
}

void TSimulatorHost::SweepChanged(const TSweep &sweep)
{
    Checkdependency(&sweep);
}
