#pragma once
// The component dialog: edits a user-defined component's name, designator,
// port count, icon and symbol ("Information"), its default properties
// ("Properties") and its code ("Code"). It works on its own copy of the
// properties; OK checks the grid and writes everything back, Cancel leaves
// the component as it was.

#include "schematic/UserDefComp.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class TDiagram;
class TDiagramModel;
class TLibItem;

class TUserDefCompForm : public QDialog {
    Q_OBJECT
public:
    explicit TUserDefCompForm(QWidget *parent = nullptr);
    ~TUserDefCompForm() override;

    // Shows the component modally; the dialog's result.
    int Execute(TUserDefComp *component);
    // Tests fill and accept the shown dialog through this in place of the event loop.
    static std::function<void(TUserDefCompForm &)> ExecHook;

    // The symbols of the library with as many pins as "Ports" shows.
    void FillSymbolList();
    // Shows the symbol chosen in the list.
    void ShowSymbol();
    // The property grid's commands; new rows take the kind of the type combo.
    void AddProperty();
    void DeleteProperty();
    void MoveProperty(int by);
    // The code editor's bookmarks 0 to 9: the line of the cursor.
    void SetBookmark(int n);
    void GotoBookmark(int n);
    // Writes the controls into the component and accepts; false (dialog left
    // open, the reason shown) when the grid holds a property that cannot be.
    bool OkClick();

    TUserDefComp *Component = nullptr;
    Tplist Properties; // the dialog's copy
    TLibItem *Chosen = nullptr;

    QTabWidget *Pages;
    QComboBox *IconCombo;
    QSpinBox *PortsEdit;
    QLineEdit *DesigEdit;
    QLineEdit *NameEdit;
    QListWidget *SymbolList;
    TDiagram *SymbolView;
    QLineEdit *CurrentEdit;
    QTableWidget *PropGrid;
    QComboBox *TypeCombo;
    QPushButton *AddBtn;
    QPushButton *DeleteBtn;
    QPushButton *UpBtn;
    QPushButton *DownBtn;
    QPlainTextEdit *CodeEdit;
    QPushButton *OkBtn;
    QPushButton *HelpBtn;
    QPushButton *CancelBtn;

    // The code a new component starts with.
    static QStringList InitialCode();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void FillGrid();
    void SetRow(int row, const TdefaultProp &p);
    // The grid's rows as default properties, unchecked.
    Tplist RowsAsTyped() const;
    // The same, raising with the reason when a row cannot be a property.
    Tplist GridProperties() const;
    void CodeMenu(const QPoint &at);
    std::array<int, 10> FBookmarks{};
    // The symbol drawn in SymbolView; it outlives the view.
    std::unique_ptr<TDiagramModel> FSymbolDiagram;
};
