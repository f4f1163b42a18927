#pragma once
// The shell's side of the measurements' services: the project tree's sweeps,
// data sets, equations and measurements, the schematics (through the
// simulator's services) and the options dialog's time-domain settings. The main window installs it for its
// lifetime.

#include "measurements/MeasurementServices.h"

class TMainForm;

class TMeasurementHost : public TMeasurementServices {
public:
    explicit TMeasurementHost(TMainForm &form) : FForm(form) {}

    TSweep *FindSweep(const QString &name) override;
    TSweep *ProjectSweep() override;
    TMeasureSource FindSource(const QString &name) override;
    std::vector<TChartMeasurements> Measurements() override;
    TTimeDomainOptions TimeOptions() override;
    bool Loading() override;
    std::vector<TSweep *> Sweeps() override;
    std::vector<Tdataset *> DataFiles() override;
    std::vector<TopEquation *> Equations() override;
    Tdataset *ImportDataFile(const QString &fn) override;

private:
    TMainForm &FForm;
};
