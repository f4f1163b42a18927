#pragma once
// The eye diagram dialog: a random NRZ pattern sent through one path of a
// data set (or any source the shell offers) and drawn on a new XY page
// "Eye Diagram", either as a scope trace beside the pattern or folded into
// an eye of two symbols per trace.

#include "chartpages/ChartPageHost.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TChartFrame;
class TFloatSpinEdit;

// What the dialog offers is asked of the chart-page host (ChartPageHost.h):
// the project's schematics and data files.

class TEyeDiagramForm : public QDialog {
    Q_OBJECT
public:
    explicit TEyeDiagramForm(QWidget *parent = nullptr);

    // Offers the sources of two or more ports (keeping the one chosen last)
    // and shows the dialog modally; the new page after Start, null after Cancel.
    TChartFrame *Execute();
    void FormActivate();
    // Shows the chosen source's size, range, sample rate and time step.
    void SourcesChange();
    // Draws the page; null with the reason shown when it cannot.
    TChartFrame *OKbuttonClick();

    QComboBox *Sources = nullptr;
    QLineEdit *NoPoints = nullptr, *NoPorts = nullptr, *MinFreq = nullptr, *MaxFreq = nullptr;
    QSpinBox *FromNode = nullptr, *ToNode = nullptr;
    QComboBox *ComboBox1 = nullptr; // signal type
    TFloatSpinEdit *SymRate = nullptr;
    QComboBox *SRUnits = nullptr;
    QSpinBox *PatLen = nullptr, *ResFactor = nullptr;
    QLineEdit *ActFreq = nullptr;
    QLineEdit *Risetime = nullptr; // the time step in display units
    QLabel *RTunitslbl = nullptr;
    QRadioButton *Scope = nullptr, *Eye = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    const TEyeSource *Chosen() const;
    std::vector<TEyeSource> FSources;
    QString FLastName;
    QString FLastFront; // the source on screen when the dialog last showed
    TChartFrame *FResult = nullptr;
};
