#include "measurements/MeasurementServices.h"

#include "simulator/NetList.h"
#include "simulator/SimulatorServices.h"

namespace {

class TNoServices : public TMeasurementServices {
public:
    TChartFrame *FindChart(const QString &) override { return nullptr; }
    TSweep *FindSweep(const QString &) override { return nullptr; }
    TSweep *ProjectSweep() override { return nullptr; }
    TMeasureSource FindSource(const QString &) override { return {}; }
    TMeasuredSchematic *FindSchematic(const QString &) override { return nullptr; }
    std::vector<TChartMeasurements> Measurements() override { return {}; }
    void AddErrorLine(const QString &) override {}
    TTimeDomainOptions TimeOptions() override { return {}; }
    bool Loading() override { return false; }
};

TNoServices noServices;
TMeasurementServices *installed = nullptr;

} // namespace

int TMeasuredSchematic::SourcePorts()
{
    auto *source = dynamic_cast<TSchematicSource *>(this);
    Tnet *net = source ? source->Netlist() : nullptr;
    return net ? net->PortCount() : 0;
}

TMeasurementServices &MeasurementServices()
{
    return installed ? *installed : noServices;
}

void SetMeasurementServices(TMeasurementServices *services)
{
    installed = services;
}

TMeasurementServicesScope::TMeasurementServicesScope(TMeasurementServices *services) : FPrevious(installed)
{
    installed = services;
}

TMeasurementServicesScope::~TMeasurementServicesScope()
{
    installed = FPrevious;
}
