#pragma once
// The shell's side of the simulator's services: help pages, the project's
// data sets and network analysers, and the project's schematic pages and the
// measurements that read a sweep as those subsystems arrive. The main window
// installs it for its lifetime.

#include "simulator/SimulatorServices.h"

class TSimulatorHost : public TSimulatorServices {
public:
    std::vector<TSchematicSource *> Schematics() override;
    Tdataset *FindDataset(const QString &name) override;
    TAnalyserSource *FindAnalyser(const QString &name) override;
    void SweepChanged(const TSweep &sweep) override;
    void ShowHelpTopic(const QString &topic) override;
};
