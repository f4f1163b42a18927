#pragma once
// Re-normalising the S-parameter curves of a Smith chart to a new reference
// impedance, in place: a one-port's reflection curve point by point, an
// n-port's set of curves "S[i,j]" as a whole matrix per frequency. The
// chart's impedance becomes the new one.

#include <QDialog>

class TFloatSpinEdit;
class TSmithChart;

extern const char *const InvalidDataSetMessage;

// Raises ETrellinError InvalidDataSetMessage (the chart unchanged) for a
// chart that is neither a one-port reflection curve nor a complete n-port set.
void RenormaliseChart(TSmithChart &chart, double Z1);

class TNormalise : public QDialog {
    Q_OBJECT
public:
    explicit TNormalise(QWidget *parent = nullptr);

    int Execute(TSmithChart *Achart);
    // Re-normalises and shows the impedance on the status bar; false (the
    // dialog stays, the error shown) when the chart holds no usable set.
    bool StartButtonClick();

    TFloatSpinEdit *NewImp = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    TSmithChart *chart = nullptr;
};
