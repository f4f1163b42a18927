#include "shell/SimulatorHost.h"

#include "shell/HelpTopics.h"

std::vector<TSchematicSource *> TSimulatorHost::Schematics()
{
    // The project holds no schematic pages yet.
    return {};
}

void TSimulatorHost::SweepChanged(const TSweep &)
{
    // No measurement reads a sweep yet.
}

void TSimulatorHost::ShowHelpTopic(const QString &topic)
{
    ::ShowHelpTopic(topic);
}
