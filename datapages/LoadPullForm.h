#pragma once
// The load-pull dialog: shows a load-pull or swept load-pull data set (its
// measurements, impedance sets, frequencies and swept variables) and plots
// contours of one measurement, the measured impedances, contours where a
// second measurement reaches a target, the surface along a circle of
// constant VSWR, or one measurement against another, on a new Smith or XY
// chart page or on the active one. What it lists and draws comes from
// analysis/LoadPullPlot.h.

#include "analysis/LoadPullPlot.h"
#include "data/StoredText.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TChartFrame;
class Tdataset;
class TFloatSpinEdit;
class Trange;

class TLoadPullForm : public QDialog {
    Q_OBJECT
public:
    explicit TLoadPullForm(QWidget *parent = nullptr);

    // Sets the dialog up for the data set (unless it shows it already) and
    // shows it modally.
    int Execute(Tdataset &Adata);
    // Fills the lists for the data set without showing the dialog.
    void Setup(Tdataset &Adata);
    // The measurement range of the chosen measurement into Range1.
    void MeasureChange();
    void Measure2Change();
    void PlotTypeClick();
    // Draws the chosen plot; raises the reason when nothing can be drawn.
    // False when the user cancelled a long fit (nothing drawn).
    bool OKbuttonClick();
    TLoadPullChoice Choice() const;
    // The data set shown; Forget lets go of it (it left the project).
    Tdataset *Data() const { return FData; }
    void Forget() { FData = nullptr; }

    enum { ctNewSmith, ctNewGrid, ctActive };

    QComboBox *Measure, *Measure2, *SwpCombo, *GammaSet, *VarCombo;
    QLabel *SwpLabel;
    QGroupBox *VarBox, *Meas2Range;
    QSpinBox *VarPoint;
    TFloatSpinEdit *Z0, *VSWR, *TargetVal;
    QLineEdit *Meas2Min, *Meas2Max;
    QLabel *MinUnitLbl, *MaxUnitLbl;
    Trange *Range1;
    QButtonGroup *ChartType, *PlotType;
    QPushButton *OKbutton, *CancelButton, *HelpButton;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void FillMeasurements();
    void SetRange(const TLevelRange &r);
    // The range of the "Contour @ Meas2" values into Range1.
    void TargetRange();
    // The page the plot goes to: a new one of the chosen kind, or the active
    // page when it can take the plot.
    TChartFrame *TargetPage(const QString &title, const QString &units, const TLevelRange &range);
    bool PlotContours(const TLoadPullPoints &points, const QString &curveName);
    void PlotGammaPoints(const TLoadPullPoints &points);
    bool PlotConstantVswr(const TLoadPullPoints &points);
    void PlotMeasVsMeas();
    Tdataset *FData = nullptr;
    // What the lists were made from: a data set at the address of one freed
    // since (a project replaced) or edited since is set up afresh.
    QString FName;
    TStoredText FText;
    bool FFilling = false;
};
