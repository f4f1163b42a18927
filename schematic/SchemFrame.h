#pragma once
// One schematic of the project as a page: the diagram control over the
// schematic's document (TSchematicDoc: netlist, solver, variables), its
// menus, placing and drops, and the schematic's text. The simulator and the
// measurements reach the document, never the page.
//
// SchemFrame.cpp holds the page, menus, placing and drops; SchemText.cpp the
// "Schematic=" block and ".sch" files.

#include "schematic/Diagram.h"
#include "schematic/SchematicDoc.h"
#include "schematic/SchematicHost.h"
#include "ui/PageFrame.h"

#include <map>
#include <memory>
#include <vector>

class QMenu;
class QScrollBar;
class QAction;
class TFileParser;
class TLibItem;
class TParamForm;
class TpropertyList;

class TSchemFrame : public TPageFrame {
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

    // The schematic shown: its netlist, solver and variables.
    TSchematicDoc &Doc() { return *FDoc; }
    const TSchematicDoc &Doc() const { return *FDoc; }
    // The schematic's diagram (the document's; Diagram1 is its window).
    TDiagramModel &Diagram() const { return FDoc->Diagram(); }
    // Editing it with the mouse and the keyboard (Diagram1's tools).
    TDiagramTools &Tools() const { return Diagram1->Tools(); }
    // The schematic's name in the project.
    QString Caption() const { return FDoc->Caption(); }
    // The ".sch" file the schematic was opened from or last written to; it
    // stays the project's schematic, named as the project names it.
    QString Filename;
    QString OwnFile() const override { return Filename; }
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
    void SetModified(bool m) override
    {
        FModified = m;
        emit EditStateChanged();
    }

    // ---- viewing and commands
    void ZoomIn();
    void ZoomOut();
    void ViewAll();
    // The properties command: the element dialog, the parameters or
    // equations editor, or the text dialog, by what is selected.
    void Properties1Click();
    // "Schematic Properties" (SchemPropsForm.cpp) and the parameters or
    // equations editor (EqEditForm.cpp): each the dialog's result.
    int EditSettings();
    int EditEquations(bool Parameters);
    void ToggleEnable();
    // The help topic of the first selected element; empty when it has none.
    QString ElementHelpTopic() const;

    // ---- placing (the shell's palette and drops)
    void PlaceItem(const QString &ElementName, TLibItem *L);
    void PlaceSubCkt(const QString &SymbolName, const QString &Source, int Ports);
    schem::Tsymbol *Addcomponent(const QString &ElementName, int Orientation, int x, int y);
    // A drop of what the project tree holds; false when it is refused.
    bool DropSource(const TDraggedItem &src);
    // Whether a schematic takes that kind of dragged item: data sets,
    // analysers and schematics become blocks; measurements do not.
    static bool Takes(TDraggedItem::TKind kind);

    // The diagram's data changed: the flattened netlist and the solver go,
    // and the measurements that use the schematic are computed again.
    void Diagram1DataChanged();
    // The tuning window over the item's variables.
    void OnTune(TCommonItem *Item);
    // What the status bar says while the sheet is in tune mode, and where.
    static constexpr int TuneHintPanel = 6;
    static inline const QString TuneHint =
        QStringLiteral("Tune: click a part or its value to tune it; Esc or the right button ends");

    // ---- the schematic block (SchemText.cpp)
    void Write(QStringList &F, const QString &Indent) const;
    // Reads after the "Schematic=" line up to "EndSchem". An error ends
    // reading with "<file>, line <N>: <what is wrong>" on the Errors list
    // (the project's other blocks are read on); with wholeFile (a ".sch"
    // file of its own) the error passes on, the file refused.
    void Read(TFileParser &F, bool wholeFile = false);
    // A ".sch" name (any case) writes the schematic; any other exports the
    // solved results (ResultsExport.cpp): ".csv" a CSV table, else Touchstone.
    void SaveToFile(const QString &FileName) const;
    // A ".sch" file: its first keyword must be "Schematic", whose value names
    // the page. Raises "<file>, line <N>: <what is wrong>" when the file is
    // refused; the page is then not one to keep.
    void LoadfromFile(const QString &FileName);

    // The element dialog, made on first use.
    TParamForm &ParamForm();
    // What the element dialog's undo record keeps of a symbol.
    void SetElementProperties(schem::Tsymbol *Symbol, const TpropertyList &Props);
    // An undo record of the symbol's designator and element properties, or
    // of the equations' text for the "Equations" block, before they change.
    void RecordElementProperties(TCommonItem *Item);
    // The text box dialog fills a text item drawn with "Add Text".
    void EditTextItem(TDrawItem &Item);

private:
    void BuildMenus();
    void WireDiagram();
    bool DragOver(QDropEvent *Event);

    std::unique_ptr<TSchematicDoc> FDoc;
    std::unique_ptr<TParamForm> FParamForm;
    bool FModified = false;
    bool FTuneHint = false; // the status bar shows TuneHint
    void ShowTuneHint();
};

// The help topic of an element keyword: "elements\" + keyword + ".htm"; empty
// for a name that is no element keyword (it comes from a file).
QString ElementHelpTopic(const QString &ItemName);

