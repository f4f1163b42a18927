#pragma once
// The element dialog ("Element Properties: "): an element's reference
// designator, each property's value, display unit and visibility, the
// statistics columns (minimum, maximum, tolerance, optimise, yield, percent)
// and the symbol drawn for it. OK checks every row before it changes
// anything, then applies all of them as one undo step.

#include <QDialog>

#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;
class QTabWidget;
class TLibItem;
class TSchemFrame;
class TpropertyList;
struct Telement;
namespace schem {
class Tsymbol;
}

class TParamForm : public QDialog {
    Q_OBJECT
public:
    explicit TParamForm(QWidget *parent = nullptr);
    ~TParamForm() override;

    QTabWidget *Pages = nullptr;
    QLineEdit *Desig = nullptr;
    QTableWidget *Props = nullptr; // Name, Value, Units, Visible, Description
    QTableWidget *Stats = nullptr; // Name, Min, Max, Tol, Opt, Yield, PC, Description
    QListWidget *Symbollist = nullptr;
    QLineEdit *Current = nullptr;
    // The drop-down list over a "Value" cell of a choice (a list, or the
    // sources a "NET" may name) or over a "Units" cell; hidden otherwise.
    QComboBox *ComboBox1 = nullptr;

    // 0 without a symbol; otherwise the dialog's result.
    int execute(TSchemFrame &page, schem::Tsymbol *symbol);
    // Fills the controls from the page's symbol (what showing the dialog does).
    void Load(TSchemFrame &page, schem::Tsymbol &symbol);
    // OK: raises ETrellinError with the first row's fault and changes nothing,
    // or applies every row as one undo step.
    void Apply();
    // The list entry chosen as the symbol's new drawing; nullptr for none.
    TLibItem *ChosenSymbol() const { return LibItem; }

private:
    void OkClick();
    void ElementHelpClick();
    // A cell of Props became current: the drop-down list goes over it when it has choices.
    void PropsCellSelected(int row, int col);
    // An entry of the drop-down list was picked.
    void ComboPicked(int index);
    // The choices of a "NET" property: data sets, then other schematic
    // pages, with as many ports as the symbol has pins.
    QStringList NetChoices() const;

    TSchemFrame *Schem = nullptr;
    schem::Tsymbol *Symbol = nullptr;
    TLibItem *LibItem = nullptr;
    bool symbolchanged = false;
    int Ecol = -1, Erow = -1;   // the cell the drop-down list edits
    std::vector<int> FScaleIndex; // each row's display unit, applied at OK
};
