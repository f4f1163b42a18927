#include "simulator/SimulatorServices.h"

#include "data/TouchstoneFile.h"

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

TsubnetSource FindSubnetSource(const QString &name)
{
    TsubnetSource s;
    s.Schematic = FindSchematic(name);
    if (!s.Schematic)
        s.Dataset = SimulatorServices().FindDataset(name);
    return s;
}

TCmatrix SubnetSparams(const TsubnetSource &source, double freq)
{
    if (source.Schematic)
        return source.Schematic->GetSPresults(freq);
    if (auto *t = dynamic_cast<TtouchstoneFile *>(source.Dataset))
        return t->GetValue(freq);
    return {};
}

TSimulatorServicesScope::TSimulatorServicesScope(TSimulatorServices *services) : FPrevious(installed)
{
    installed = services;
}

TSimulatorServicesScope::~TSimulatorServicesScope()
{
    installed = FPrevious;
}
