#pragma once
// What the measurements need of the project above them: sweeps and sources
// by name, the measurements of each chart page in tree order and the
// time-domain options (the schematics are the simulator's to list and find,
// simulator/SimulatorServices.h; chart pages by name and the Errors list are
// the shell seam's, ui/ShellServices.h). The shell implements it and installs it
// for the main window's lifetime, and tests install fakes for a scope. Until
// then a default answers with an empty project.

#include "analysis/TimeDomain.h"
#include "platform/Seam.h"
#include "simulator/SimulatorServices.h"

#include <QString>

#include <variant>
#include <vector>

class TChartFrame;
class Tdataset;
class Tmeasurement;
class TopEquation;
class TSweep;

// What a measurement draws from: nothing, a data set (Touchstone, MDIF or
// load-pull), a schematic page or an output equation. Never owned.
using TMeasureSource = std::variant<std::monostate, Tdataset *, TSchematicSource *, TopEquation *>;

// A chart page and its measurements, in the project tree's order.
struct TChartMeasurements {
    TChartFrame *Chart = nullptr;
    std::vector<Tmeasurement *> Measurements;
};

class TMeasurementServices {
public:
    virtual ~TMeasurementServices() = default;
    // Sweeps and sources by name, compared without regard to case; null (or
    // no source) when there is none.
    virtual TSweep *FindSweep(const QString &name) = 0;
    // The project sweep "Project Frequencies".
    virtual TSweep *ProjectSweep() = 0;
    // A schematic page, a data set or an output equation of that name.
    virtual TMeasureSource FindSource(const QString &name) = 0;
    // Every chart page that has measurements, with them, in tree order.
    virtual std::vector<TChartMeasurements> Measurements() = 0;
    // The time-domain settings of the options dialog.
    virtual TTimeDomainOptions TimeOptions() = 0;
    // True while a project is being loaded.
    virtual bool Loading() = 0;

    // What the measurement dialog offers, each in the project tree's order.
    virtual std::vector<TSweep *> Sweeps() { return {}; }
    virtual std::vector<Tdataset *> DataFiles() { return {}; }
    virtual std::vector<TopEquation *> Equations() { return {}; }
    // Imports a Touchstone or MDIF file as a data file of the project, with
    // its frequency sweep; raises when the file cannot be read. nullptr
    // where the project takes no data files.
    virtual Tdataset *ImportDataFile(const QString &fn)
    {
        (void)fn;
        return nullptr;
    }
};

template <>
TMeasurementServices &TSeam<TMeasurementServices>::Default();
inline TMeasurementServices &MeasurementServices() { return TSeam<TMeasurementServices>::Get(); }
// Installs the services (not owned); nullptr restores the default.
inline void SetMeasurementServices(TMeasurementServices *services) { TSeam<TMeasurementServices>::Set(services); }
// Installs services for the lifetime of a scope and restores the previous ones.
using TMeasurementServicesScope = TSeamScope<TMeasurementServices>;
