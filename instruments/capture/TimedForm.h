#pragma once
// The "Timed Measurements" dialog: chooses the instrument, what to measure,
// the interval, the stop condition and where full pages are saved; OK starts
// the test, which goes on after the dialog closes, and Stop ends it. The
// lamp shows whether a test runs.

#include "instruments/capture/TimedTest.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class TLEDLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TTimedForm : public QDialog {
    Q_OBJECT
public:
    // test (not owned) outlives the dialog.
    explicit TTimedForm(TTimedTest &test, QWidget *parent = nullptr);

    // Shows a help topic; the shell installs it.
    std::function<void(const QString &topic)> ShowHelp;

    QComboBox *InstList = nullptr;
    QComboBox *MeasDrpDwn = nullptr;
    // "Plot": enabled for a network analyser only.
    QGroupBox *PlotType = nullptr;
    QRadioButton *PlotTrace = nullptr;
    QRadioButton *PlotSignal = nullptr;
    QDoubleSpinBox *Time = nullptr;
    QComboBox *Units = nullptr;
    QCheckBox *StartNow = nullptr;
    QComboBox *StopCond = nullptr;
    QDoubleSpinBox *StopTime = nullptr;
    QComboBox *StopUnits = nullptr;
    QCheckBox *ContSweeps = nullptr;
    QCheckBox *RunScript = nullptr;
    QSpinBox *CapPerChart = nullptr;
    QCheckBox *Autosave = nullptr;
    QLineEdit *Folder = nullptr;
    QPushButton *SetDirButton = nullptr;
    QCheckBox *CloseChart = nullptr;
    QPushButton *OKbutton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *HelpButton = nullptr;
    QPushButton *StopButton = nullptr;
    // The status lamp: red "Running!", green "Idle!".
    TLEDLabel *LED1 = nullptr;

    // Fills the instrument list from the project's instruments.
    void Populatelist();
    void InstListChange();
    void StopCondChange();
    TTimedSettings Settings() const;
    // Starts the test and closes the dialog; an error is shown and the dialog stays.
    void OKbuttonClick();
    void StopButtonClick();
    void ShowState();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TTimedTest &FTest;
};
