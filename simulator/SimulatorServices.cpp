#include "simulator/SimulatorServices.h"

namespace {

class TNoServices : public TSimulatorServices {
public:
    std::vector<TSchematicSource *> Schematics() override { return {}; }
    void SweepChanged(const TSweep &) override {}
    void ShowHelpTopic(const QString &) override {}
};

TNoServices noServices;
TSimulatorServices *installed = nullptr;

} // namespace

TSimulatorServices &SimulatorServices()
{
    return installed ? *installed : noServices;
}

void SetSimulatorServices(TSimulatorServices *services)
{
    installed = services;
}

TSchematicSource *FindSchematic(const QString &name)
{
    for (TSchematicSource *s : SimulatorServices().Schematics())
        if (s && s->SchematicName().compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

TSimulatorServicesScope::TSimulatorServicesScope(TSimulatorServices *services) : FPrevious(installed)
{
    installed = services;
}

TSimulatorServicesScope::~TSimulatorServicesScope()
{
    installed = FPrevious;
}
