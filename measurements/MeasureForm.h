#pragma once
// The measurement dialog ("Measurements"): defines or changes a measurement:
// its source, group, kind, ports, X sweep, parameter sweep, component,
// value, complex-value modifier and dB flag. The lists come from the kind
// table and the project. Apply checks everything first and only then
// changes the measurement, so a refused Apply leaves it as it was.

#include "analysis/MeasureKinds.h"
#include "measurements/MeasurementServices.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTreeWidgetItem;
class Tmeasurement;

class TMeasureForm : public QDialog {
    Q_OBJECT
public:
    explicit TMeasureForm(QWidget *parent = nullptr);

    // Shows the dialog modally for the measurement (not owned), which is an
    // existing one when Amodify is set; cn is its tree node or none. The
    // dialog's result (Accepted after a successful OK).
    int Execute(Tmeasurement *AMeas, bool Amodify, QTreeWidgetItem *cn);
    // While a new measurement is made: Apply adds the measurement as it
    // stands at once and the dialog goes on with the one returned (OK then
    // adds that one, unless nothing was changed since the Apply). Unset,
    // Apply only changes the measurement being made.
    std::function<Tmeasurement *(Tmeasurement &applied)> OnApplyNew;
    // What Execute does before it shows the dialog: stores the three and
    // fills the controls from the measurement and the project.
    void Prepare(Tmeasurement *AMeas, bool Amodify, QTreeWidgetItem *cn);

    // The kind the two lists select: the group's first kind + the kind row.
    TSubmeasure GetMeas() const;
    // The schematic pages whose netlist has at least n ports, then the data
    // files with at least n ports, each in tree order.
    void Fillsources(int n);
    // The sweeps of that type (every sweep for st_any).
    void FillSweeps(TsweepType st);
    // A schematic's or a Touchstone data set's port count; 0 for any other source.
    static int sourceports(const TMeasureSource &S);

    // Event handlers.
    void GroupListClick();
    void SubListClick();
    void SourcesChange();
    void ComponentChange();
    void FromNodeChange();
    // Checks the controls and then changes the measurement; raises with the
    // reason (and changes nothing) when they do not make a measurement.
    void ApplyButtonClick();
    // Apply; on success closes with OK, else shows why and stays open.
    void OKbuttonClick();
    void HelpButtonClick();
    void MeasHelpBtnClick();
    // Imports the page's own Touchstone or MDIF file as a data file and
    // takes it as the source; a file that cannot be read is shown and
    // changes nothing.
    void ImportButtonClick();

    // The controls, for the main window and tests.
    QComboBox *Sources = nullptr;
    QListWidget *GroupList = nullptr;
    QListWidget *SubList = nullptr;
    QLabel *FromLabel = nullptr;
    QLabel *ToLabel = nullptr;
    QSpinBox *FromNode = nullptr;
    QSpinBox *ToNode = nullptr;
    QLabel *Complbl = nullptr;
    QComboBox *Component = nullptr;
    QDoubleSpinBox *Valedit = nullptr;
    QComboBox *Xsweeps = nullptr;
    QLabel *ParamSweepLbl = nullptr;
    QComboBox *ParamSweeps = nullptr;
    QGroupBox *Modifier = nullptr;
    QButtonGroup *ModifierItems = nullptr;
    QCheckBox *DbCheckBox = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QPushButton *OKbutton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *ApplyButton = nullptr;
    QPushButton *HelpButton = nullptr;
    QPushButton *MeasHelpBtn = nullptr;
    // Why the source list is empty and how to fill it; hidden while it is not.
    QLabel *SourceNote = nullptr;
    // "Import <file> as data file": shown while the page's own file is not
    // yet a data file of the project.
    QPushButton *ImportButton = nullptr;

    bool Changed = false;
    QString MeasText;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    // Apply's button: shows a refusal instead of passing it on.
    bool ApplyReporting();
    bool OnSmithChart() const;
    // What the chosen kind draws on this page from this source: whether the
    // modifier picks a part of complex values, and whether the dB box
    // applies (the box's tick aside). The box and the modifier are enabled
    // so; the name says only what applies.
    struct TFinish {
        bool modifier = false;
        bool dB = false;
    };
    TFinish Finish() const;
    void UpdateFinishControls();
    int ModifierIndex() const;
    void SetModifierIndex(int i);
    void SelectText(QComboBox *box, const QString &text);
    // Fills Sources with names, keeping the previous selection when present,
    // else the data file of the page's own file, else the first.
    void SetSources(const QStringList &names);
    // The Touchstone or MDIF file the chart page was read from; empty for
    // any other page.
    QString PageFile() const;
    // The data file imported from the page's file, or nullptr.
    Tdataset *PageDataFile() const;
    // A new measurement starts from the source's own sweep and, for a
    // two-port, ports 2 and 1 (S21, the forward gain).
    void SourceDefaults(const TMeasureSource &S);
    // The note and the import button for the source list as it stands; OK
    // and Apply need a source.
    void UpdateSourceNote();

    TChartFrame *CurrentChart = nullptr;
    bool modify = false;
    Tmeasurement *Measurement = nullptr;
    QTreeWidgetItem *Treenode = nullptr;
    TmeasureGroup group = MG_Port;
    std::array<int, MeasureGroupCount> MeasIndex{};
    bool FFilling = false; // controls are being filled: their change events stay quiet
    bool FAppliedNew = false; // a new measurement was added by Apply in this run
};
