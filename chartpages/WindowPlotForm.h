#pragma once
// The window plotter: the FFT window functions in time or as a spectrum,
// and a sine, a square wave and an impulse pair through the DFT and back,
// each drawn on a new XY page.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class TChartFrame;

class TWindowPlotForm : public QDialog {
    Q_OBJECT
public:
    explicit TWindowPlotForm(QWidget *parent = nullptr);

    // Each command makes its page ("WindowPlot", "WindowPlotSquare",
    // "Impulse") and returns it; null with the reason shown when it cannot.
    TChartFrame *OKbuttonClick();
    TChartFrame *SinbtnClick();
    TChartFrame *SquareClick();
    TChartFrame *ImpulseBtnClick();

    QComboBox *WindowSelect = nullptr;
    QRadioButton *Time = nullptr, *Frequency = nullptr;
    QSpinBox *Points = nullptr;
    QCheckBox *Norm = nullptr; // "Log mag": the spectrum in dB, else as magnitudes

    TChartFrame *Chartform = nullptr; // the page the last command made
};
