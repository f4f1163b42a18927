#pragma once
// The options dialog "Trellin Options": readout digits, marker format,
// smoothing, statistics, time-domain and capture settings. Its controls are
// the settings: other parts of the program read them directly. They are
// read from [Options] when the dialog is made (when first needed, not with
// the window: the start shows none of it) and written back at the end.

#include <QDialog>
#include <QVariant>

#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TFloatSpinEdit;
class TIniFile;

class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    TOptionsForm(TIniFile &ini, QWidget *parent);
    ~TOptionsForm() override;

    // Shows the dialog modally; OK applies, Cancel puts every control back as
    // it was when shown or last applied.
    int Execute();
    // Writes every stored option to the settings file (at the program's
    // end); raises ETrellinError when the file cannot be written.
    void WriteOptions();
    void ApplyButtonClick();

    QComboBox *LiveTDR, *DataFormat, *FFTpointCount, *WindowSelector;
    QCheckBox *Normalised, *ShowNorm, *Learnstrings, *Norm, *CapDT, *CapVBW, *CapRBW, *CapAtten, *UseFirstCurve,
        *ClearHistory, *Autoscale, *Usefilter;
    QSpinBox *FreqRes, *Mdigits, *dBRes, *OtherRes, *SmoothFactor, *NoBins, *StatsPoints, *FiltBW, *DFTresFactor;
    TFloatSpinEdit *VRange, *Eeff;
    QPushButton *ApplyButton, *OKButton, *CancelButton, *HelpButton;
    QTabWidget *Tabs;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void FormActivate();
    void ApplyClick();
    QList<QVariant> Snapshot() const;
    void Restore(const QList<QVariant> &values);

    // One setting: its control, the key the settings file keeps it under
    // (none: not kept) and its value when the file has none.
    struct TSetting {
        QWidget *Control;
        const char *Key;
        QVariant Default;
        bool Written = true; // false: read, never written
    };
    std::vector<TSetting> FSettings;
    // The controls' values when shown or last applied: what Cancel puts back.
    QList<QVariant> FApplied;
    TIniFile &FIni;
};

// The program's one options dialog once made, or nullptr.
extern TOptionsForm *OptionsForm;

// The options dialog, made with the main window as its parent when first
// asked for; nullptr without a main window and its settings file.
TOptionsForm *TheOptionsForm();

// What the main window shows from the options (readout digits, normalised
// values) read from [Options] of the settings file, as the dialog applies them.
void ApplyStoredOptions(TIniFile &ini);
