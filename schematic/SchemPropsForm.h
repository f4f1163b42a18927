#pragma once
// "Schematic Properties": the settings of one schematic page (input
// parameters, names and property texts shown, colours, grid, fonts,
// property-text digits, temperature, the symbol that stands for the page on
// other pages). Every control edits a copy (TSchemSettings); "&Apply" and OK
// give the page the copy as one undo step, Cancel leaves the page as it was.

#include "schematic/SchemSettings.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class TDiagram;
class TDiagramModel;

class TSchemPropsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSchemPropsForm(QWidget *parent = nullptr);
    ~TSchemPropsForm() override;

    QTabWidget *Pages = nullptr;
    QTableWidget *ParamList = nullptr; // Name, Value
    QPushButton *DeleteButton = nullptr;
    QPushButton *InsertButton = nullptr;
    QCheckBox *ShowNames = nullptr;
    QCheckBox *ShowProps = nullptr;
    // The colour boxes: Background, Grid, General, Wire Color.
    QPushButton *Colours[4] = {};
    QComboBox *GridSize = nullptr; // "x0.5" ... "x10"
    QCheckBox *ShowGrid = nullptr;
    QCheckBox *SnapToGrid = nullptr;
    // "Text Block", "Ref Desigs", "Param text".
    QPushButton *FontButtons[3] = {};
    QSpinBox *PropDigits = nullptr;
    QDoubleSpinBox *TempEdit = nullptr; // degrees Celsius
    QCheckBox *GlobalTemp = nullptr;    // "Use global temp"
    QListWidget *Symbollist = nullptr;
    // A read-only drawing of the symbol chosen (or shown at loading), fitted to the view.
    TDiagram *Preview = nullptr;
    QLineEdit *Current = nullptr;
    QPushButton *ApplyButton = nullptr;

    // Fills the dialog from the page and runs it; the dialog's result.
    int showprops(TSchemFrame &page);
    // What showing the dialog does: every control from the page.
    void Load(TSchemFrame &page);
    // "&Apply": the page takes what the controls say, then "&Apply" is disabled.
    void Apply();
    // The settings as the controls have them.
    TSchemSettings Edited() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void ShowSymbol(const QString &name);
    void Changed();
    void PickColour(int which);
    void PickFont(int which);
    void DeleteRow();
    void InsertRow();

    TSchemFrame *Schem = nullptr;
    TSchemSettings FEdit;      // colours and fonts chosen, and what the page had
    double FLoadedCelsius = 0; // the temperature shown at loading
    bool FSymbolChosen = false;
    bool FLoading = false;
    // The symbol drawn in Preview; it outlives the view.
    std::unique_ptr<TDiagramModel> FPreviewDiagram;
};
