#pragma once
// Trace math: the points of chart curves changed in place by a number or
// by the selected curve, point by point, or converted between dBm and
// watts. On an XY chart it works on Y or X; on a Smith chart on the
// quantity the chart's view shows (or the frequency). Each operation is
// one undo step of the chart.

#include "analysis/TraceMath.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QRadioButton;
class TChartModel;
class TFloatSpinEdit;

struct TTraceMathRequest {
    TMathAction action = maAdd;
    bool allCurves = false;   // "All Curves"
    bool useSelected = false; // the operand is the selected curve (then on every other curve)
    bool xValues = false;     // "X Values": X, or a Smith curve's frequency
    double value = 1;
    int curve = 0; // the selected curve
};

// Runs the operation on an XY or Smith chart. Returns the one message to
// show when it cannot run (then nothing changed), else an empty text.
QString RunTraceMath(TChartModel &chart, const TTraceMathRequest &r);
// Whether every curve has as many points (in each list) as the selected one.
bool SamePointCounts(const TChartModel &chart, int curve);

extern const char *const DifferingPointsMessage;

class TMathForm : public QDialog {
    Q_OBJECT
public:
    explicit TMathForm(QWidget *parent = nullptr);

    int Execute(TChartModel *AChart, int ACurve);
    // Runs the chosen operation; false (dialog stays) when it could not run.
    bool OKbuttonClick();
    void UseSelectedClick();
    TTraceMathRequest Request() const;

    QComboBox *ActionBox = nullptr;
    QComboBox *What = nullptr;
    TFloatSpinEdit *Value = nullptr;
    QRadioButton *YValues = nullptr;
    QRadioButton *XValues = nullptr;
    QCheckBox *UseSelected = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    TChartModel *Chart = nullptr;
    int FCurve = 0;
};
