#pragma once
// What the simulator needs of the floors above it: the schematic pages (a
// netlist and its solved matrices), the project's data sets and network
// analysers that elements stand on, the measurements that read a sweep, and
// help. The simulator declares these interfaces; the schematic editor, the
// instruments and the shell implement and install them. Until then a
// default answers with no sources and does nothing, and tests install their
// own for a scope.

#include "numeric/Cmatrix.h"
#include "numeric/Vpoints.h"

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
};

class Tdataset;

// A network analyser of the project as the live-analyser element sees it.
class TAnalyserSource {
public:
    virtual ~TAnalyserSource() = default;
    // One complex trace of S(From, To) over frequency in hertz: sets the
    // measured parameter, takes one sweep and reads the trace. The driver's
    // failures propagate.
    virtual TVpoints GetS(int From, int To) = 0;
};

// A source a sub-circuit or a negated two-port stands on: a schematic page
// or a data set of the project (not owned; at most one is set).
struct TsubnetSource {
    TSchematicSource *Schematic = nullptr;
    Tdataset *Dataset = nullptr;
    explicit operator bool() const { return Schematic || Dataset; }
};

class TSimulatorServices {
public:
    virtual ~TSimulatorServices() = default;
    // The project's schematic pages, in project order.
    virtual std::vector<TSchematicSource *> Schematics() = 0;
    // The project's data set of that name (any case), or null.
    virtual Tdataset *FindDataset(const QString &) { return nullptr; }
    // The project's network analyser of that name (any case), or null when
    // there is none or the instrument of that name is no network analyser.
    virtual TAnalyserSource *FindAnalyser(const QString &) { return nullptr; }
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
// The project source of that name (any case): a schematic page, else a data set.
TsubnetSource FindSubnetSource(const QString &name);
// The source's S-matrix at freq (hertz): a schematic page's interpolated
// results, a Touchstone data set's interpolated matrix; an empty matrix for
// any other source.
TCmatrix SubnetSparams(const TsubnetSource &source, double freq);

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
