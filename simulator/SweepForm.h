#pragma once
// The sweep editor: a modal dialog that edits one sweep's kind, unit, style,
// linear range or list of values, and for a parameter sweep the schematic and
// variable it sweeps. OK writes the sweep and has the measurements that read
// it computed again; a range or value that cannot be used is refused with a
// message and the dialog stays open with nothing lost.

#include <QDialog>

#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TSweep;

class TSweepform : public QDialog {
    Q_OBJECT
public:
    explicit TSweepform(QWidget *parent = nullptr);
    ~TSweepform() override;

    // Edits Asweep itself; the dialog's result.
    int Execute(TSweep *Asweep);
    // Edits a copy and assigns it back only on OK.
    int Modify(TSweep *p);

    // Tests fill and accept the shown dialog through this in place of the event loop.
    static std::function<void(TSweepform &)> ExecHook;

    // Loads the sweep into the controls (the dialog's activation).
    void Activate();
    // The buttons' and combos' actions.
    void KindChange();
    void StyleChange();
    void UnitChange();
    void SourceChange();
    void AddRange();
    void ReplaceRange();
    void AddSinglePoint();
    void DeleteSelected();
    // Writes the controls into the sweep and accepts; false (dialog left open) when refused.
    bool OkClick();
    void HelpClick();
    // The list's entries as numbers, sorted ascending without repeats.
    void SortList();

    TSweep *Sweep = nullptr;
    double localmult = 1;
    bool Changed = false;

    QListWidget *SweepList;
    QPushButton *DeleteBtn;
    QLineEdit *SinglePoint;
    QPushButton *AddSingle;
    QTabWidget *Tabs;
    QComboBox *SweepKind;
    QComboBox *UnitsList;
    QButtonGroup *SweepStyle;
    QComboBox *Sources;
    QListWidget *Variables;
    QDoubleSpinBox *Start;
    QDoubleSpinBox *Stop;
    QDoubleSpinBox *Step;
    QSpinBox *Points;
    QLabel *StepLabel;
    QPushButton *AddRangeBtn;
    QPushButton *ReplaceBtn;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void FillSources();
    void Fail(const QString &message);
    std::vector<double> ListValues() const;
    void SetListValues(const std::vector<double> &values);

    std::unique_ptr<TSweep> FOwnSweep; // edited when none is given
};
