#pragma once
// One schematic of the project apart from its window: the netlist kept in
// step with the symbols placed on its diagram (each symbol with an element of
// the simulator), the flattened netlist built from it for a solve, the solver
// with its results, and the variables of its parameters and equations. The
// page (TSchemFrame) shows and edits the diagram over it; the simulator and
// the measurements reach it as a TSchematicSource; blocks on other
// schematics flatten it into theirs.
//
// Its work is spread over files by subject: SchematicDoc.cpp (placing and
// removing elements), SchemNetlist.cpp (nets and flattening), SchemSolve.cpp
// (solving and results), SchemVariables.cpp (parameters, equations, tuning).

#include "schematic/DiagramModel.h"
#include "simulator/SimulatorServices.h"

#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class TCommonItem;
namespace schem {
class Tsymbol;
}
struct TFilingOptions;
class TmdifFile;
class Tcircuit;
class Tproperty;
class Tspsolver;
struct Tvariable;
class TCMatrixVector;

// At most this many port elements on one schematic.
inline constexpr int MaxSchematicPorts = 32;

class TSchematicDoc : public TSchematicSource {
public:
    // An empty schematic named name, with an empty diagram.
    explicit TSchematicDoc(const QString &name);
    ~TSchematicDoc() override;
    TSchematicDoc(const TSchematicDoc &) = delete;
    TSchematicDoc &operator=(const TSchematicDoc &) = delete;

    // The diagram: the placed symbols, wires and texts the elements stand for.
    TDiagramModel &Diagram() { return FDiagram; }
    const TDiagramModel &Diagram() const { return FDiagram; }

    // ---- identity
    QString Caption() const override { return FCaption; }
    // The schematic and its netlist take a new name.
    void SetCaption(const QString &name);

    // The netlist, kept in step with the placed symbols.
    Tnet *Netlist() override { return FNetlist.get(); }
    const Tnet *Netlist() const { return FNetlist.get(); }
    std::unique_ptr<Tnet> Expanded;
    // The solver and its results. A list Solve hands out shares the solver's
    // ownership: a solve or a clear while a caller holds one goes to a new
    // solver, and the old one stays, unchanged, with the callers that hold it.
    std::shared_ptr<Tspsolver> SPsolver;
    // Schematics whose blocks use this one: their results go with this one's.
    std::vector<TSchematicDoc *> SchemReferences;
    bool Cref = false;
    int RefCount = 0;

    // The block being placed: a sub-circuit on SubName with SubPorts pins
    // (PlacingSubckt), or a live analyser named SubName.
    bool PlacingSubckt = false;
    QString SubName;
    int SubPorts = 0;

    // ---- elements in step with the diagram (SchematicDoc.cpp)
    // The diagram's events: a symbol or text block placed, a symbol taken off.
    void NewSymbolplaced(TCommonItem *Item);
    void DeleteSymbol(schem::Tsymbol *Symbol);
    // Everything goes: no element, no flattened netlist, no solver (a read starts again).
    void Reset();

    // ---- netlist building and flattening (SchemNetlist.cpp)
    void InitNetList();
    std::unique_ptr<Tnet> GetExpanded();
    Tnet *GetExpandedEx();
    void ResolveSubCircuits();
    bool UsesSubcircuit(const QString &name) const override;
    int PortCount() const;
    Tproperty *FindProperty(const QString &Text) const;

    // ---- solving and results (SchemSolve.cpp)
    std::shared_ptr<const TCmatrixList> Solve(const TSweep &sweep, bool noise) override;
    TCmatrix GetSPresults(double freq) override;
    TCmatrix GetSPNresults(double freq) override;
    TCvector PortImpedances() const override;
    // The solved frequencies and S-matrices, referred to 50 ohms at every port.
    void GetresultsVector(TCMatrixVector &v) const;
    int Pointcount() const;
    void Clearresults();
    void ClearNets();
    // ClearNets, an empty solver, and the same for every schematic that uses this one.
    void DiscardSolution();

    // ---- results export (ResultsExport.cpp)
    // The solved port parameters in the export options given: a Touchstone
    // 1.x text, or a CSV table when csv. Raises ETrellinError "No results data
    // to export!" before a solve, and refuses H parameters. A page whose
    // results a variable's change put aside (a parameter sweep sets its
    // variables back when it ends) is solved again first, at the values its
    // variables have, over the frequencies it was last solved at.
    QStringList ResultsText(const TFilingOptions &options, bool csv);
    // The solved S-matrices referred to 50 ohms at every port.
    TCmatrixList ResultsAtFifty() const;

    // ---- variables (SchemVariables.cpp)
    Tvariable *Findvariable(const QString &name) const;
    double Getvariable(const QString &name) override;
    void Setvariable(const QString &name, double value) override;
    void ResolveVariables();
    void Setparameters(const QStringList &lines);
    void SetEquationText(const QStringList &lines);
    void UpdateValues();
    void SetPropVar(const QString &Desig, const QString &PropName, double value);
    // Whether the diagram marks the item's PropNum-th visible property for
    // tuning; PropNum 0 (the symbol or its label) asks for the element as a whole.
    bool OnHighlight(TCommonItem *Item, int PropNum) const;

private:
    void PlaceBlock(schem::Tsymbol &Sym);
    void PlaceElement(schem::Tsymbol &Sym);
    // The element Sym stands for joins the netlist (or the substrates).
    void JoinNetlist(schem::Tsymbol &Sym, int PortNumber);
    // The smallest n from 1 with Prefix + n no other symbol's designator.
    int FreeDesignatorNumber(const QString &Prefix, const schem::Tsymbol *Self) const;
    // Sym's own number when it comes with the designator Prefix + n that no
    // other symbol has (a pasted copy), the smallest free number otherwise.
    int KeptDesignatorNumber(const QString &Prefix, const schem::Tsymbol &Sym) const;
    void ShowProperties(schem::Tsymbol &Sym, Tcircuit &C) const;
    void BindValueList(Tproperty &p, const TmdifFile &mdif);
    // Each negated two-port of net answers from the source its "NET" names;
    // a schematic source is solved first over the same sweep.
    void BindNegatedTwoPorts(Tnet &net, const TSweep &sweep, bool noise);
    void EmptySolver();
    // The solver, new (with the old one's netlist and threads) when there
    // was none or a caller still holds lists of the one there.
    Tspsolver &UnsharedSolver();
    // The solver's results (noise: the noise matrices) as a list the caller may keep.
    std::shared_ptr<const TCmatrixList> SharedResults(bool noise) const;
    // Runs what on every schematic in SchemReferences, once even where they use each other.
    void ForEachUser(void (TSchematicDoc::*what)());

    // First in, last out: the diagram's symbols and undo records point at the
    // elements below, and the window lets go of it before the document goes.
    TDiagramModel FDiagram;
    QString FCaption;
    std::unique_ptr<Tnet> FNetlist;
    // Elements of symbols taken off the diagram (held by undo records):
    // they come back with their symbols.
    std::vector<std::unique_ptr<Tcircuit>> FParked;
    std::map<QString, QStringList> FValueLists; // block selectors' choices, by data set
    // The net names "n_k" by k (0 is "GND"), kept from one numbering to the
    // next: the wires, nodes and pins then get back the very name they hold,
    // where a fresh name would make each of them let go of its old one, a
    // visit to memory the page has long left.
    std::vector<QString> FNetNames;
    bool FClearing = false;
    bool FSolving = false;
    // The frequencies of the last solve, for solving again at the nominal values.
    std::unique_ptr<TSweep> FLastSweep;
};

// The source a block names: "NET" of a sub-circuit, "ANA" of an analyser.
QString BlockSource(const Tcircuit &c);

// The project's schematic of that name (any case), or null.
TSchematicDoc *FindSchematicDoc(const QString &name);
