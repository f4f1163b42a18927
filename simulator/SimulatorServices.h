#pragma once
// What the simulator needs of the floors above it: the schematic pages (a
// netlist and its solved matrices), the measurements that read a sweep, and
// help. The simulator declares these interfaces; the schematic editor and the
// shell implement and install them. Until then a default answers with no
// schematics and does nothing, and tests install their own for a scope.

#include "numeric/Cmatrix.h"

#include <QString>

#include <vector>

class Tnet;
class TSweep;
// A placed schematic symbol, defined by the schematic editor (in its own
// namespace: the equation language has a Tsymbol of its own). Elements and
// netlists keep a reference to theirs and never look inside.
namespace schem {
class Tsymbol;
}

// A schematic page as the simulator sees it.
class TSchematicSource {
public:
    virtual ~TSchematicSource() = default;
    virtual QString SchematicName() const = 0;
    // The page's netlist, whose equations hold its variables.
    virtual Tnet *Netlist() = 0;
    // The solved port S-matrix and noise matrix interpolated at freq (hertz),
    // PortCount x PortCount of the netlist.
    virtual TCmatrix GetSPresults(double freq) = 0;
    virtual TCmatrix GetSPNresults(double freq) = 0;
    // Makes sure results stand at the sweep's frequencies (with noise
    // results when asked); a failure of the netlist or the solver raises.
    virtual int Solve(const TSweep &sweep, bool noise) = 0;
    // The number of port elements of the page's netlist.
    virtual int PortCount() const = 0;
    // The number of solved frequencies; 0 before a solve.
    virtual int Pointcount() const = 0;
    // A variable of the page's equations, read and set by parameter sweeps.
    virtual double Getvariable(const QString &name) = 0;
    virtual void Setvariable(const QString &name, double value) = 0;
    // True when a block of the page uses the source of that name (any case).
    virtual bool UsesSubcircuit(const QString &name) const = 0;
};

class TSimulatorServices {
public:
    virtual ~TSimulatorServices() = default;
    // The project's schematic pages, in project order.
    virtual std::vector<TSchematicSource *> Schematics() = 0;
    // Every measurement whose X sweep has this sweep's name, or whose sweep
    // is this sweep, forgets its results so that it is computed again.
    virtual void SweepChanged(const TSweep &sweep) = 0;
    // Shows a help page, such as "html\Sweeps.htm".
    virtual void ShowHelpTopic(const QString &topic) = 0;
};

TSimulatorServices &SimulatorServices();
// Installs the services (not owned); nullptr restores the default.
void SetSimulatorServices(TSimulatorServices *services);

// The schematic page of that name (any case), or null.
TSchematicSource *FindSchematic(const QString &name);

// Installs services for the lifetime of a scope and restores the previous ones.
class TSimulatorServicesScope {
public:
    explicit TSimulatorServicesScope(TSimulatorServices *services);
    ~TSimulatorServicesScope();
    TSimulatorServicesScope(const TSimulatorServicesScope &) = delete;
    TSimulatorServicesScope &operator=(const TSimulatorServicesScope &) = delete;

private:
    TSimulatorServices *FPrevious;
};
