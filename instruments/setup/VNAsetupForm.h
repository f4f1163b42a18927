#pragma once
// "VNA properties": the model, GPIB address, ports, transport, transfer
// options and delays of one network analyser. Every change enables Apply;
// OK always applies the controls (also when Apply is disabled). "Settings"
// opens the connection dialog of the chosen transport (ConnectionSettings.h).
// DCOM is shown, greyed with its reason: an analyser a project keeps on it
// stays there.

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class TVNA;

class TVNAsetupForm : public QDialog {
    Q_OBJECT
public:
    explicit TVNAsetupForm(QWidget *parent = nullptr);

    // Captions the dialog "<name> - Remote control properties" and shows it
    // for the analyser; the modal result.
    int execute(TVNA *Avna);

    void FormActivate();
    void ApplyButtonClick();
    void OKbuttonClick();
    // The connection dialog of the chosen transport; its OK enables Apply.
    void VNARS232Click();
    // Asks the analyser who it is, with its present settings.
    void TestBtnClick();

    // The transport items: "GPIB", "RS232", "LAN", "RS smart USB", "Visa", "DCOM".
    int TransportItem() const;
    void SetTransportItem(int item);

    QPointer<TVNA> VNA;
    QByteArray VisaDescripter;
    int VisaTimeOut = 5000;

    QComboBox *VNAmodel = nullptr;
    QSpinBox *VNAaddress = nullptr;
    QSpinBox *portCount = nullptr;
    QButtonGroup *VnaRCType = nullptr;
    QCheckBox *FormatData = nullptr;
    QCheckBox *Tracesweeps = nullptr;
    QCheckBox *VNAasciimode = nullptr;
    QSpinBox *ResetDelay = nullptr;
    QSpinBox *SettingDelay = nullptr;
    QPushButton *VNARS232 = nullptr;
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
