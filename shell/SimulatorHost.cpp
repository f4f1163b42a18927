#include "shell/SimulatorHost.h"

#include "measurements/SimulationRun.h"
#include "shell/HelpTopics.h"

std::vector<TSchematicSource *> TSimulatorHost::Schematics()
{
    // The project holds no schematic pages yet.
    return {};
}

void TSimulatorHost::SweepChanged(const TSweep &sweep)
{
    Checkdependency(&sweep);
}

void TSimulatorHost::ShowHelpTopic(const QString &topic)
{
    ::ShowHelpTopic(topic);
}
