#pragma once
// One schematic of the project: the page that holds a diagram control, the
// netlist kept in step with the placed symbols (each symbol with an element
// of the simulator), the flattened netlist built from it for a solve, and the
// solver with its results. Measurements ask the page for S-matrices through
// TSchematicSource; blocks on other pages flatten it into theirs.
//
// The page's work is spread over files by subject: SchemFrame.cpp (the
// page, menus, placing, drops), SchemNetlist.cpp (netlist building and
// flattening), SchemSolve.cpp (solving and results), SchemText.cpp (the
// "Schematic=" block and ".sch" files), SchemVariables.cpp (parameters,
// equations and tuning).

#include "schematic/Diagram.h"
#include "schematic/SchematicHost.h"
#include "measurements/MeasurementServices.h"
#include "ui/PageFrame.h"
#include "simulator/SimulatorServices.h"

#include <map>
#include <memory>
#include <vector>

class QMenu;
class QScrollBar;
class QAction;
class TFileParser;
class TLibItem;
class TParamForm;
class TSweep;
class TmdifFile;
class Tcircuit;
class Tnet;
class Tproperty;
class TpropertyList;
class Tspsolver;
struct Tvariable;
class TCMatrixVector;

// At most this many port elements on one schematic.
inline constexpr int MaxSchematicPorts = 32;

class TSchemFrame : public TPageFrame, public TSchematicSource, public TMeasuredSchematic {
    Q_OBJECT
public:
    // CreateEx: an empty schematic named Name.
    TSchemFrame(QWidget *AOwner, const QString &Name);
    ~TSchemFrame() override;

    TDiagram *Diagram1 = nullptr;
    QScrollBar *ScrollBar1 = nullptr; // horizontal
    QScrollBar *ScrollBar2 = nullptr; // vertical
    QMenu *PopupMenu1 = nullptr;      // the item menu
    QMenu *SchemPopup = nullptr;      // the sheet menu

    bool PlacingSubckt = false;
    QString SubName;
    int SubPorts = 0;
    // The schematic's name in the project.
    QString Caption() const override { return FCaption; }
    // Pages whose blocks use this page: their results go with this page's.
    std::vector<TSchemFrame *> SchemReferences;
    // The netlist, kept in step with the placed symbols.
    Tnet *Netlist() override { return FNetlist.get(); }
    const Tnet *Netlist() const { return FNetlist.get(); }
    std::unique_ptr<Tnet> Expanded;
    std::unique_ptr<Tspsolver> SPsolver;
    bool Cref = false;
    int RefCount = 0;
    // The symbol that stands for this page as a block elsewhere; null for "SUBCKT" + ports.
    TLibItem *SchemSymbol = nullptr;
    // Symbol-editing mode: the definition being edited (not owned) and its
    // name; null outside the mode.
    TLibItem *Libitem = nullptr;
    QString LibName;
    // Enters symbol-editing mode: the definition's drawing and pins become
    // editable items at the origin. Freeing the page groups everything on
    // it back into the definition, which keeps its name.
    void SetlibItem(TLibItem *L);

    // ---- identity and activation
    void SetName(const QString &Name);
    void setcaption(const QString &Name);
    void SetActive() override;
    // ---- the Edit menu of the main window
    bool CanUndo() const override;
    bool CanRedo() const override;
    bool CanCut() const override;
    bool CanPaste() const override;
    void Undo() override;
    void Redo() override;
    void CutSelected() override;
    void CopySelected() override;
    void Paste() override;
    void DeleteSelected() override;
    void SelectAll() override;
    void CopyToClipboard() override;
    bool CanCopyToClipboard() const override { return true; }
    bool IsModified() const override { return FModified; }
    void SetModified(bool m) override { FModified = m; }

    // ---- viewing and commands
    void ZoomIn();
    void ZoomOut();
    void ViewAll();
    // The properties command: the element dialog, the parameters or
    // equations editor, or the text dialog, by what is selected.
    void Properties1Click();
    void ToggleEnable();
    // The help topic of the first selected element; empty when it has none.
    QString ElementHelpTopic() const;

    // ---- placing (the shell's palette and drops)
    void PlaceItem(const QString &ElementName, TLibItem *L);
    void PlaceSubCkt(const QString &SymbolName, const QString &Source, int Ports);
    schem::Tsymbol *Addcomponent(const QString &ElementName, int Orientation, int x, int y);
    // A drop of what the project tree holds; false when it is refused.
    bool DropSource(const TDraggedSource &src);

    // ---- netlist building and flattening (SchemNetlist.cpp)
    void InitNetList();
    std::unique_ptr<Tnet> GetExpanded();
    Tnet *GetExpandedEx();
    void ResolveSubCircuits();
    bool UsesSubcircuit(const QString &name) const override;
    int PortCount() const;
    Tproperty *FindProperty(const QString &Text) const;

    // ---- solving and results (SchemSolve.cpp)
    void Solve(const TSweep &sweep, bool noise) override;
    TCmatrix GetSPresults(double freq) override;
    TCmatrix GetSPNresults(double freq) override;
    void GetresultsVector(TCMatrixVector &v) const;
    int Pointcount() const;
    void Clearresults();
    void ClearNets();
    // ClearNets, an empty solver, and the same for every page that uses this one.
    void DiscardSolution();
    // The diagram's data changed: the flattened netlist and the solver go,
    // and the measurements that use the page are computed again.
    void Diagram1DataChanged();

    // ---- variables and tuning (SchemVariables.cpp)
    Tvariable *Findvariable(const QString &name) const;
    double Getvariable(const QString &name) override;
    void Setvariable(const QString &name, double value) override;
    void ResolveVariables();
    void Setparameters(const QStringList &lines);
    void SetEquationText(const QStringList &lines);
    void UpdateValues();
    void SetPropVar(const QString &Desig, const QString &PropName, double value);
    bool OnHighlight(TCommonItem *Item, int PropNum) const;
    void OnTune(TCommonItem *Item);

    // ---- the schematic block (SchemText.cpp)
    void Write(QStringList &F, const QString &Indent) const;
    // Reads after the "Schematic=" line up to "EndSchem". An error ends
    // reading with "Error reading schematic at line" on the Errors list.
    void Read(TFileParser &F);
    void SaveToFile(const QString &FileName) const;
    void LoadfromFile(const QString &FileName);

    // ---- TSchematicSource
    QString SchematicName() const override { return FCaption; }

    // The element dialog, made on first use.
    TParamForm &ParamForm();
    // What the element dialog's undo record keeps of a symbol.
    void SetElementProperties(schem::Tsymbol *Symbol, const TpropertyList &Props);

private:
    void BuildMenus();
    void WireDiagram();
    void NewSymbolplaced(TCommonItem *Item);
    void DeleteSymbol(schem::Tsymbol *Symbol);
    void PlaceBlock(schem::Tsymbol &Sym);
    void PlaceElement(schem::Tsymbol &Sym);
    // The element Sym stands for joins the netlist (or the substrates).
    void JoinNetlist(schem::Tsymbol &Sym, int PortNumber);
    // The smallest n from 1 with Prefix + n no other symbol's designator.
    int FreeDesignatorNumber(const QString &Prefix, const schem::Tsymbol *Self) const;
    void ShowProperties(schem::Tsymbol &Sym, Tcircuit &C) const;
    bool DragOver(QDropEvent *Event);
    void BindValueList(Tproperty &p, const TmdifFile &mdif);
    // Each negated two-port of net answers from the source its "NET" names;
    // a schematic source is solved first over the same sweep.
    void BindNegatedTwoPorts(Tnet &net, const TSweep &sweep, bool noise);
    void EmptySolver();
    // Runs what on every page in SchemReferences, once even where pages use each other.
    void ForEachUser(void (TSchemFrame::*what)());

    // Elements of symbols taken off the diagram (held by undo records):
    // they come back with their symbols.
    QString FCaption;
    std::unique_ptr<Tnet> FNetlist;
    std::vector<std::unique_ptr<Tcircuit>> FParked;
    std::unique_ptr<TParamForm> FParamForm;
    std::map<QString, QStringList> FValueLists; // block selectors' choices, by data set
    bool FModified = false;
    bool FClearing = false;
    bool FSolving = false;
};

// The help topic of an element keyword: "elements\" + keyword + ".htm"; empty
// for a name that is no element keyword (it comes from a file).
QString ElementHelpTopic(const QString &ItemName);

// The schematic page of that name (any case) in the project, or null.
TSchemFrame *FindSchematicPage(const QString &name);
