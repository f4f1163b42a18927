#pragma once
// What the simulator needs of the floors above it: the schematics (a netlist
// and its solved matrices), the project's network analysers that elements
// stand on and the measurements that read a sweep (data sets by name and
// help are the shell seam's, ui/ShellServices.h). The simulator declares
// these interfaces; the schematic editor, the instruments and the shell
// implement and install them. Until then a default answers with no sources
// and does nothing, and tests install their own for a scope.

#include "numeric/Cmatrix.h"
#include "numeric/Cvector.h"
#include "numeric/Vpoints.h"
#include "platform/Seam.h"

#include <QString>

#include <memory>
#include <vector>

class Tnet;
class TSweep;
// What stands for an element or a netlist on a schematic page: the
// schematic editor's placed symbols are of this kind. Elements and netlists
// keep a reference to theirs and never look inside.
class TelementSymbol {
protected:
    TelementSymbol() = default;
    ~TelementSymbol() = default;
};

// A schematic of the project as the simulator and the measurements see it:
// its netlist, its solve and results, its variables.
class TSchematicSource {
public:
    virtual ~TSchematicSource() = default;
    // The schematic's name in the project.
    virtual QString Caption() const = 0;
    // The netlist, whose equations hold its variables; null when there is none.
    virtual Tnet *Netlist() = 0;
    // The port count of the netlist; 0 without one.
    virtual int SourcePorts();
    // Solves the schematic over the sweep (with noise when asked) and keeps
    // the results; raises when it cannot be solved. The S-matrices (noise:
    // the noise correlation matrices) at the sweep's frequencies, in order:
    // the kept results themselves, not a copy, each port referred to its own
    // impedance (PortImpedances). They stay as they are for as long as the
    // caller holds them, whatever is solved or changed meanwhile.
    virtual std::shared_ptr<const TCmatrixList> Solve(const TSweep &sweep, bool noise) = 0;
    // The reference impedance of each port of the solved results (ohms,
    // index = port number - 1); empty when every port is at 50 ohm or
    // nothing is solved.
    virtual TCvector PortImpedances() const { return {}; }
    // The solved port S-matrix and noise matrix at freq (hertz), between
    // solved frequencies as Tspsolver::Getvalue interpolates, referred to
    // 50 ohm at every port, as an element that stands for the schematic
    // takes them; PortCount x PortCount of the netlist.
    virtual TCmatrix GetSPresults(double freq) = 0;
    virtual TCmatrix GetSPNresults(double freq) = 0;
    // A variable of the schematic; raises for a name it does not have.
    virtual double Getvariable(const QString &name) = 0;
    virtual void Setvariable(const QString &name, double value) = 0;
    // True when the schematic holds a sub-circuit standing for that name
    // (a schematic's caption or a data set's name), itself or inside one of
    // the schematics it holds as blocks.
    virtual bool UsesSubcircuit(const QString &name) const = 0;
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
    // The project's network analyser of that name (any case), or null when
    // there is none or the instrument of that name is no network analyser.
    virtual TAnalyserSource *FindAnalyser(const QString &) { return nullptr; }
    // Every measurement whose X sweep has this sweep's name, or whose sweep
    // is this sweep, forgets its results so that it is computed again.
    virtual void SweepChanged(const TSweep &sweep) = 0;
};

template <>
TSimulatorServices &TSeam<TSimulatorServices>::Default();
inline TSimulatorServices &SimulatorServices() { return TSeam<TSimulatorServices>::Get(); }
// Installs the services (not owned); nullptr restores the default.
inline void SetSimulatorServices(TSimulatorServices *services) { TSeam<TSimulatorServices>::Set(services); }
// Installs services for the lifetime of a scope and restores the previous ones.
using TSimulatorServicesScope = TSeamScope<TSimulatorServices>;

// The schematic page of that name (any case), or null.
TSchematicSource *FindSchematic(const QString &name);
// The project source of that name (any case): a schematic page, else a data set.
TsubnetSource FindSubnetSource(const QString &name);
// The source's S-matrix at freq (hertz): a schematic page's interpolated
// results, a Touchstone data set's interpolated matrix; an empty matrix for
// any other source.
TCmatrix SubnetSparams(const TsubnetSource &source, double freq);
