#pragma once
// The shell's side of the simulator's services: the project's network
// analysers and schematic pages, and the measurements that read a sweep. The main window installs it for its lifetime.

#include "simulator/SimulatorServices.h"

class TSimulatorHost : public TSimulatorServices {
public:
    std::vector<TSchematicSource *> Schematics() override;
    TAnalyserSource *FindAnalyser(const QString &name) override;
    void SweepChanged(const TSweep &sweep) override;
};
