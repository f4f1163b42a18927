#pragma once
// The time domain analyser: the reflection curves of a Smith page turned
// into impedance profiles over distance on a new TDR page ("TDR1", "TDR2",
// ...), with the band, the range and the effective permittivity chosen
// here. The page then follows its own sliders like any TDR page.

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QListWidget;
class QPushButton;
class TChartFrame;
class TFloatSpinEdit;

// "TDR" followed by the smallest number from 1 that names no chart page.
QString NextTdrPageName();

class TTDRform : public QDialog {
    Q_OBJECT
public:
    explicit TTDRform(QWidget *parent = nullptr);

    // Fills the dialog from the Smith page and shows it modally; the new TDR
    // page after Start, null after Cancel.
    TChartFrame *Execute(TChartFrame &source);
    // Offers the page's reflection curves ("S[1,1]", "S22", ...) with the first selected;
    // the bandwidth is the first curve's highest frequency in GHz, and the
    // range follows it.
    void FormActivate(TChartFrame &source);
    // The bandwidth that the range reaches (when the range is above 0).
    void VRangeChange();
    // Makes the TDR page of the selected curves; null after "No curves
    // selected" or an error shown to the user.
    TChartFrame *StartButtonClick();

    QListWidget *CurveList = nullptr;
    TFloatSpinEdit *Bandwidth = nullptr; // GHz, at most 100
    TFloatSpinEdit *VRange = nullptr;    // mm
    TFloatSpinEdit *Eeff = nullptr;
    QCheckBox *Autoscale = nullptr;
    QPushButton *StartButton = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    QPointer<TChartFrame> ParentForm;
    TChartFrame *ThisForm = nullptr;
};
