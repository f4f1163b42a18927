#pragma once
// The element dialog ("Element Properties: "): an element's reference
// designator, each property's value, display unit and visibility, the
// statistics columns (minimum, maximum, tolerance, optimise, yield, percent)
// and the symbol drawn for it. OK checks every row before it changes
// anything, then applies all of them as one undo step.

#include <QDialog>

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

    TSchemFrame *Schem = nullptr;
    schem::Tsymbol *Symbol = nullptr;
    TLibItem *LibItem = nullptr;
    bool symbolchanged = false;
};
