#pragma once
// A netlist: the owning list of the elements of one schematic (or of its
// flattened copy) with the netlist's parameters, equations and temperature,
// and the bookkeeping the S-parameter solver needs while it joins elements
// and puts them back. Two pins are on one net exactly when their names are
// equal; the net "GND" is ground.

#include "simulator/Circuit.h"
#include "simulator/expressions/Equations.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TnodeList;

class Tnet {
public:
    using TonWarning = std::function<void(Tnet *Sender, const QString &Text)>;

    explicit Tnet(const QString &s = {});
    ~Tnet();
    Tnet(const Tnet &) = delete;
    Tnet &operator=(const Tnet &) = delete;

    const QString &Name() const { return FName; }
    void SetName(const QString &s) { FName = s; }
    TonWarning OnWarning;

    // Elements.
    // Where the netlist's builder makes them: `const TelementScope placed(net.ElementArena());`
    // around the making (Circuit.h).
    TelementArena &ElementArena() { return FArena; }
    int Count() const { return int(FItems.size()); }
    Tcircuit *Circuits(int i) const { return FItems.at(std::size_t(i)).get(); }
    // The pins of every element in the list.
    int PinCount() const;
    // Appends c (owned from now on) and sets its Subnet; counts ports and
    // numbers its voltage sources.
    Tcircuit *insertCircuit(std::unique_ptr<Tcircuit> c);
    // Takes c out of the list. An element not marked Original is freed; an
    // Original one is parked in the dropped list (dropping) or handed back.
    std::unique_ptr<Tcircuit> removeCircuit(Tcircuit *c, bool dropping = true);
    std::unique_ptr<Tcircuit> ExtractCircuit(Tcircuit *c);
    // removeCircuit (with dropping) of each element of cs, in that order, in
    // one pass over the list.
    void removeCircuits(const std::vector<Tcircuit *> &cs);
    // Frees every element the solver inserted (Inserted() >= 0), the rest
    // keeping its order; no list of them is made.
    void removeInserted();
    bool containsCircuit(const Tcircuit *Cand) const;
    // Puts the parked elements back at the end of the list, in the order they were parked.
    void getDroppedCircuits(TnodeList *nodes);
    // Frees every element not marked Original, from the last to the first.
    void deleteUnusedCircuits(TnodeList *nodes);
    int DroppedCount() const { return drop ? int(drop->size()) : 0; }
    // The LAST element of that name (exact case), or null.
    Tcircuit *FindCircuit(const QString &S) const;
    // The pins of all non-port elements.
    int NodeCount() const;
    int PortCount() const;
    bool IsNonLinear() const;
    bool HasDCSource() const;
    void Warning(const QString &s);

    // Connections, by exact name.
    Tnode *findConnectedNode(const Tnode *n) const;
    Tnode *findConnectedCircuitNode(const Tnode *n) const;
    void reducedCircuit(Tcircuit *c);
    void insertedCircuit(Tcircuit *c);
    void insertedNode(Tnode *n);

    // Parameters and equations.
    void SetEqText(const QStringList &t);
    void SetEquations(const QStringList *t);
    // Shares another netlist's equations (not owned).
    void SetEquations(TEquations *e);
    void SetParamText(const QStringList &t);
    // Reads "name = number" lines (a point number); other lines are skipped.
    void SetParameters(const QStringList &t);
    void SetParam(const QString &Name, double value);
    void SetParam(const QString &Name, const QString &value);
    // The first parameter of that name (any case), or null.
    Tvariable *findParam(const QString &Name) const;

    int Ports() const { return nPorts; }
    int VoltageSources() const { return nSources; }
    int Reduced() const { return Freduced; }
    void SetReduced(int n) { Freduced = n; }

    int nPorts = 0;
    int nSources = 0;
    int nCircuits = 0;
    int Freduced = 0;
    int inserted = 0;
    int insertedNodes = 0;
    std::vector<std::unique_ptr<Tcircuit>> Substrates;
    TEquations *Equations = nullptr;
    std::unique_ptr<QStringList> Eqtext;
    std::unique_ptr<QStringList> Paramtext;
    TVariableList Parameters;
    std::vector<std::unique_ptr<Tnet>> SubNets;
    TelementSymbol *Symbol = nullptr;
    bool HasDC = false;
    double SrcFActor = 0;
    // Kelvin; elements without a "Temp" of their own sit at it.
    double Temperature = DefaultTemperature;
    std::vector<std::unique_ptr<Tcircuit>> Probes;

private:
    // "prefix" + n, for insertedCircuit and insertedNode.
    QString NumberedName(QLatin1String prefix, int n);

    QString FName;
    bool FdupEq = false;
    // The buffer the names of the solver's parts are taken from, and its room left.
    QString FnamesBuffer;
    char16_t *FnamesNext = nullptr;
    char16_t *FnamesEnd = nullptr;
    std::unique_ptr<TEquations> FOwnEquations;
    TelementArena FArena;
    std::vector<std::unique_ptr<Tcircuit>> FItems;
    std::unique_ptr<std::vector<std::unique_ptr<Tcircuit>>> drop;
};

// One net of a node table: the pins on it.
class Tnodelist_t {
public:
    int n = 0;
    QString name;
    bool internal = false;
    Tcomplex Voltage;
    Tpowerarray powerArray;
    std::vector<Tnode *> Pins; // not owned

    int nNodes() const { return int(Pins.size()); }
    Tnode *Getnode(int i) const { return Pins.at(std::size_t(i)); }
    void AddFreq(double Freq, const Tcomplex &Volts, const Tcomplex &Zl) { AddPowerSample(powerArray, Freq, Volts, Zl); }
};

// A node table: the nets of a netlist with the pins on them. The netlist
// mirrors its removals and restorings into one when it is given one.
class TnodeList {
public:
    TnodeList() = default;
    // The table of a netlist: "GND" first, then each pin name of the enabled elements.
    explicit TnodeList(const Tnet &subnet);

    QString txt;
    bool sorting = false;
    std::vector<Tnodelist_t *> Narray;

    int length() const { return int(FNets.size()); }
    Tnodelist_t *get(int i) const { return FNets.at(std::size_t(i)).get(); }
    bool contains(const QString &s) const { return getNode(s) != nullptr; }
    // The net of that name (any case), or null.
    Tnodelist_t *getNode(const QString &name) const;
    Tnodelist_t *add(const QString &s, bool intern);
    // Adds each pin of c to its net, making nets as needed.
    void insert(Tcircuit *c);
    // Takes each pin of c off its net; a net left empty goes.
    void remove(Tcircuit *c);
    // "GND" gets 0, the other nets 1, 2, ... in table order.
    void assignNodes();
    // The names of the elements on net nr joined by ",".
    QString getNodeString(int nr) const;

private:
    std::vector<std::unique_ptr<Tnodelist_t>> FNets;
};
