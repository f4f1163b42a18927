#include "shell/SimulatorHost.h"

#include "schematic/SchemFrame.h"
#include "shell/HelpTopics.h"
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
            r.push_back(page);
    return r;
}

void TSimulatorHost::SweepChanged(const TSweep &)
{
    // No measurement reads a sweep yet.
}

void TSimulatorHost::ShowHelpTopic(const QString &topic)
{
    ::ShowHelpTopic(topic);
}
