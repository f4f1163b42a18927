#include "shell/SimulatorHost.h"

#include "instruments/ProjectInstruments.h"
#include "instruments/drivers/VNA.h"
#include "shell/HelpTopics.h"
#include "shell/InstrumentHooks.h"
#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"

std::vector<TSchematicSource *> TSimulatorHost::Schematics()
{
    // The project holds no schematic pages yet.
    return {};
}

Tdataset *TSimulatorHost::FindDataset(const QString &name)
{
    return MainForm ? MainForm->Project().FindDataFile(name) : nullptr;
}

TAnalyserSource *TSimulatorHost::FindAnalyser(const QString &name)
{
    TProjectInstruments *instruments = ProjectInstruments();
    return instruments ? dynamic_cast<TVNA *>(instruments->Find(name)) : nullptr;
}

void TSimulatorHost::SweepChanged(const TSweep &)
{
    // No measurement reads a sweep yet.
}

void TSimulatorHost::ShowHelpTopic(const QString &topic)
{
    ::ShowHelpTopic(topic);
}
