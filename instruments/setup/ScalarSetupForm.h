#pragma once
// "Scalar Properties": the model, GPIB address, the swept source's address,
// transport and transfer mode of one scalar analyser. Every change enables
// Apply; OK always applies the controls (also when Apply is disabled), the
// model first, so that the HP 8757's pass-through address follows the GPIB
// address it is given. The source address is the one the HP 8757 tells its
// pass-through ("PT19;" for the default 19). "Settings" opens the connection
// dialog of the chosen transport (ConnectionSettings.h).

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QComboBox;
class QPushButton;
class QSpinBox;
class TScalar;

class TScalarSetupForm : public QDialog {
    Q_OBJECT
public:
    explicit TScalarSetupForm(QWidget *parent = nullptr);

    // Captions the dialog "<name> - Scalar Properties" and shows it for the
    // analyser; the modal result.
    int execute(TScalar *Ascalar);

    void FormActivate();
    void ApplyButtonClick();
    void OKbuttonClick();
    // The connection dialog of the chosen transport; its OK enables Apply.
    void SettingsClick();

    // The transport items "GPIB", "RS232", "LAN", "USB", "Visa" at the positions of their transports.
    int TransportItem() const;
    void SetTransportItem(int item);
    // The transfer mode items "ASCII" 0 and "Binary" 1.
    int TransferItem() const;

    QPointer<TScalar> Scalar;
    QByteArray VisaDescripter;
    int VisaTimeOut = 5000;

    QComboBox *SCmodel = nullptr;
    QSpinBox *SCaddress = nullptr;
    QSpinBox *ScSrcAdr = nullptr;
    QButtonGroup *TrMode = nullptr;
    QButtonGroup *RCType = nullptr;
    QPushButton *VNARS232 = nullptr;
    QPushButton *OKbutton = nullptr;
    QPushButton *ApplyButton = nullptr;
    QPushButton *CancelButton = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void Changed();
    bool FActivating = false;
};
