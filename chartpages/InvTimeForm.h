#pragma once
// The inverse time transform: the first impedance profile of a TDR page
// turned back into a reflection coefficient over frequency, drawn on a new
// Smith page "Inverse Time transform". Opened from the TDR page's chart menu.

#include <QDialog>
#include <QPointer>

class QSpinBox;
class TChartFrame;
class TFloatSpinEdit;

class TInvTimeForm : public QDialog {
    Q_OBJECT
public:
    explicit TInvTimeForm(QWidget *parent = nullptr);

    // Fills the dialog from the TDR page and shows it modally; the new Smith
    // page after Start, null after Cancel.
    TChartFrame *Execute(TChartFrame &tdrPage);
    // Points: the profile's point count; Start and Stop its first and last
    // distances; Bandwidth what they reach.
    void FormActivate(TChartFrame &tdrPage);
    // The bandwidth for the present points and stop distance, no more than
    // the profile's samples carry.
    void StopChange();
    // Makes the Smith page, its points at the frequencies they are drawn at
    // whatever Bandwidth the user typed; null (with the reason shown) for a
    // page without a profile, or a point count or bandwidth the transform
    // cannot take.
    TChartFrame *StartButtonClick();

    TFloatSpinEdit *Bandwidth = nullptr; // GHz: the result runs 0 .. Bandwidth
    QSpinBox *Points = nullptr;          // twice the result's frequency steps
    TFloatSpinEdit *Start = nullptr; // shown only
    TFloatSpinEdit *Stop = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    QPointer<TChartFrame> FSource;
    TChartFrame *FResult = nullptr;
};

// Shows the dialog for the page when it is a TDR page; the new Smith page or null.
TChartFrame *ShowInverseTimeTransform(TChartFrame &tdrPage);
