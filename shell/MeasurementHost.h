#pragma once
// The shell's side of the measurements' services: the project tree's chart
// pages, sweeps, data sets, equations and measurements, the schematic pages
// (through the simulator's services), the Errors list and the options
// dialog's time-domain settings. The main window installs it for its
// lifetime.

#include "measurements/MeasurementServices.h"

class TMainForm;

class TMeasurementHost : public TMeasurementServices {
public:
    explicit TMeasurementHost(TMainForm &form) : FForm(form) {}

    TChartFrame *FindChart(const QString &caption) override;
    TSweep *FindSweep(const QString &name) override;
    TSweep *ProjectSweep() override;
    TMeasureSource FindSource(const QString &name) override;
    TMeasuredSchematic *FindSchematic(const QString &name) override;
    std::vector<TChartMeasurements> Measurements() override;
    void AddErrorLine(const QString &line) override;
    TTimeDomainOptions TimeOptions() override;
    bool Loading() override;
    std::vector<TSweep *> Sweeps() override;
    std::vector<Tdataset *> DataFiles() override;
    std::vector<TMeasuredSchematic *> Schematics() override;
    std::vector<TopEquation *> Equations() override;
    Tdataset *ImportDataFile(const QString &fn) override;

private:
    TMainForm &FForm;
};
