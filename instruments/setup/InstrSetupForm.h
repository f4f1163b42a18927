#pragma once
// "Instrument Set-up": the model, GPIB address, transport, delays and
// transfer mode of an instrument that has no dialog of its own (today the
// spectrum analysers). Every change enables Apply; OK applies only when
// something changed. "Settings" opens the connection dialog of the chosen
// transport; "Test" asks the instrument who it is with its present settings.

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QComboBox;
class QPushButton;
class QSpinBox;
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

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void Changed();
    void UpdateSettingsButton();
    bool FActivating = false;
};
