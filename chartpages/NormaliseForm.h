#pragma once
// Re-normalising the S-parameter curves of a Smith chart to a new reference
// impedance, in place: a one-port's reflection curve point by point, an
// n-port's set of curves "S[i,j]" as a whole matrix per frequency. The
// chart's impedance becomes the new one.

#include "data/NoiseData.h"

#include <QDialog>

class TFloatSpinEdit;
class TSmithChart;

extern const char *const InvalidDataSetMessage;

// Raises ETrellinError InvalidDataSetMessage (the chart unchanged) for a
// chart that is neither a one-port reflection curve nor a complete n-port set.
// Beside an n-port set, the other reflection curves (a two-port's "Gopt")
// and the page's noise rows (their Gopt) move to the new reference too.
void RenormaliseChart(TSmithChart &chart, double Z1, TnoiseDataList *noise = nullptr);

class TNormalise : public QDialog {
    Q_OBJECT
public:
    explicit TNormalise(QWidget *parent = nullptr);

    // The page's noise rows, when it has any, move with the chart.
    int Execute(TSmithChart *Achart, TnoiseDataList *noise = nullptr);
    // Re-normalises and shows the impedance on the status bar; false (the
    // dialog stays, the error shown) when the chart holds no usable set.
    bool StartButtonClick();

    TFloatSpinEdit *NewImp = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    TSmithChart *chart = nullptr;
    TnoiseDataList *FNoise = nullptr;
};
