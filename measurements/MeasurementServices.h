#pragma once
// What the measurements need of the floors above them: the project's chart
// pages, sweeps, sources and schematic pages by name, the measurements of
// each chart page in tree order, the Errors list and the time-domain options.
// The measurements declare these interfaces; the shell implements them and
// installs them for the main window's lifetime, the schematic pages implement
// TMeasuredSchematic, and tests install fakes for a scope. Until then a
// default answers with an empty project.

#include "analysis/TimeDomain.h"
#include "numeric/Cmatrix.h"

#include <QString>

#include <variant>
#include <vector>

class TChartFrame;
class Tdataset;
class Tmeasurement;
class TopEquation;
class TSweep;

// A schematic page as the measurements see it.
class TMeasuredSchematic {
public:
    virtual ~TMeasuredSchematic() = default;
    // The schematic's name in the project.
    virtual QString Caption() const = 0;
    // Solves the schematic over the sweep (with noise when asked) and keeps
    // the results; raises when it cannot be solved.
    virtual void Solve(const TSweep &sweep, bool noise) = 0;
    // The solved S-matrix and noise correlation matrix at f hertz.
    virtual TCmatrix GetSPresults(double f) = 0;
    virtual TCmatrix GetSPNresults(double f) = 0;
    // A variable of the schematic; raises for a name it does not have.
    virtual double Getvariable(const QString &name) = 0;
    virtual void Setvariable(const QString &name, double value) = 0;
    // True when the schematic holds a sub-circuit standing for that name
    // (a schematic's caption or a data set's name).
    virtual bool UsesSubcircuit(const QString &name) const = 0;
    // The schematic's port count; a page that is also the simulator's
    // schematic source answers from its netlist, anything else 0.
    virtual int SourcePorts();
};

// What a measurement draws from: nothing, a data set (Touchstone, MDIF or
// load-pull), a schematic page or an output equation. Never owned.
using TMeasureSource = std::variant<std::monostate, Tdataset *, TMeasuredSchematic *, TopEquation *>;

// A chart page and its measurements, in the project tree's order.
struct TChartMeasurements {
    TChartFrame *Chart = nullptr;
    std::vector<Tmeasurement *> Measurements;
};

class TMeasurementServices {
public:
    virtual ~TMeasurementServices() = default;
    // Chart pages, sweeps and sources by name, compared without regard to
    // case; null (or no source) when there is none.
    virtual TChartFrame *FindChart(const QString &caption) = 0;
    virtual TSweep *FindSweep(const QString &name) = 0;
    // The project sweep "Project Frequencies".
    virtual TSweep *ProjectSweep() = 0;
    // A schematic page, a data set or an output equation of that name.
    virtual TMeasureSource FindSource(const QString &name) = 0;
    virtual TMeasuredSchematic *FindSchematic(const QString &name) = 0;
    // Every chart page that has measurements, with them, in tree order.
    virtual std::vector<TChartMeasurements> Measurements() = 0;
    // A line for the Errors list of the message pane.
    virtual void AddErrorLine(const QString &line) = 0;
    // The time-domain settings of the options dialog.
    virtual TTimeDomainOptions TimeOptions() = 0;
    // True while a project is being loaded.
    virtual bool Loading() = 0;

    // What the measurement dialog offers, each in the project tree's order.
    virtual std::vector<TSweep *> Sweeps() { return {}; }
    virtual std::vector<Tdataset *> DataFiles() { return {}; }
    virtual std::vector<TMeasuredSchematic *> Schematics() { return {}; }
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

TMeasurementServices &MeasurementServices();
// Installs the services (not owned); nullptr restores the default.
void SetMeasurementServices(TMeasurementServices *services);

// Installs services for the lifetime of a scope and restores the previous ones.
class TMeasurementServicesScope {
public:
    explicit TMeasurementServicesScope(TMeasurementServices *services);
    ~TMeasurementServicesScope();
    TMeasurementServicesScope(const TMeasurementServicesScope &) = delete;
    TMeasurementServicesScope &operator=(const TMeasurementServicesScope &) = delete;

private:
    TMeasurementServices *FPrevious;
};
