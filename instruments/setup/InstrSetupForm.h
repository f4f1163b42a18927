#pragma once
// "Instrument Set-up": the model, GPIB address, transport, delays and
// transfer mode of an instrument that has no dialog of its own (every kind
// but the network analysers). Every change enables Apply; OK applies only when
// something changed. "Settings" opens the connection dialog of the chosen
// transport; "Test" asks the instrument who it is with its present settings.
// Test, Read and Send use the connection the dialog shows, applied or not.
// For a spectrum analyser the "Sweep" group sets its start, stop,
// bandwidths, reference level and attenuator ("Send") and reads them back
// ("Read"), apart from Apply, which edits only how it is reached. Its
// fields open with the analyser's own values, read from it once the dialog
// shows (empty when it does not answer, or when its connection is still to
// be confirmed), and Send sends only the fields the user typed in: a value
// nobody chose, such as 0 dB of attenuation, never reaches the analyser.

#include "instruments/setup/ConnectionSettings.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TFloatEdit;
class TInstrument;

class TInstrSetupForm : public QDialog {
    Q_OBJECT
public:
    explicit TInstrSetupForm(QWidget *parent = nullptr);

    // Shows the dialog for Item; the modal result (OK only when the user
    // confirmed, every confirmed change then reached Item).
    int Execute(TInstrument *Item);

    void FormActivate();
    void ApplyButtonClick();
    void OKbuttonClick();
    void SettingsBtnClick();
    void TestBtnClick();
    // The analyser's sweep into the "Sweep" edits, and the edits the user
    // typed in to the analyser.
    void ReadSweepClick();
    void SendSweepClick();
    // The Sweep edits in the order Send sends them: start, stop, bandwidths,
    // level, attenuator.
    QList<TFloatEdit *> SweepEdits() const;
    // True when the user typed in the edit since it was filled.
    static bool Typed(const TFloatEdit &edit);

    // The transport items "GPIB", "RS232", "LAN", "USB", "Visa", "IVI" at
    // the positions of their transports.
    int TransportItem() const;
    void SetTransportItem(int item);
    // The "Transfer Mode" items: "Binary" 0, "ASCII" 1.
    int TransferItem() const;
    void SetTransferItem(int item);

    QPointer<TInstrument> Instrument;
    QByteArray VisaDescripter;
    int VisaTimeout = 5000;

    QComboBox *Model = nullptr;
    QSpinBox *GPIBaddress = nullptr;
    QButtonGroup *RCtype = nullptr;
    QButtonGroup *TransferMode = nullptr;
    QSpinBox *ResetDelay = nullptr;
    QSpinBox *SettingDelay = nullptr;
    QPushButton *SettingsBtn = nullptr;
    QPushButton *TestBtn = nullptr;
    QPushButton *OKbutton = nullptr;
    QPushButton *ApplyButton = nullptr;
    QPushButton *CancelButton = nullptr;
    // Start and stop in MHz, bandwidths in kHz (0: automatic), level in dBm,
    // attenuation in dB (999: automatic).
    QGroupBox *SweepGroup = nullptr;
    TFloatEdit *StartEdit = nullptr;
    TFloatEdit *StopEdit = nullptr;
    TFloatEdit *RbwEdit = nullptr;
    TFloatEdit *VbwEdit = nullptr;
    TFloatEdit *LevelEdit = nullptr;
    TFloatEdit *AttenEdit = nullptr;
    QPushButton *ReadBtn = nullptr;
    QPushButton *SendBtn = nullptr;
    // Where the Sweep values came from, or why they are empty.
    QLabel *SweepNote = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    TInstrumentReach Shown() const;
    void WithShownConnection(const std::function<void()> &exchange);
    void Changed();
    // Reads the analyser's sweep; a failure is reported when report, else
    // only noted beside the fields, which stay empty.
    void ReadSweep(bool report);
    void SetTyped(TFloatEdit &edit, bool typed);
    void UpdateSettingsButton();
    bool FActivating = false;
};
