#pragma once
// "System setup": the GPIB hardware of the program's one controller: the
// card driver (SICL, linux-gpib/NI-488.2, Prologix USB, Prologix LAN or
// none), the SICL interface name, the NI board and its flags, and the
// Prologix LAN adapter's host. Apply changes the controller at once; OK
// applies and closes; Cancel leaves the controller as it was, whatever was
// typed or tested meanwhile. The settings file keeps the choice between runs
// (instruments/bus/BusSettings.h).

#include "instruments/bus/Gpib.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TSystemForm : public QDialog {
    Q_OBJECT
public:
    TSystemForm(TGPIB &gpib, QWidget *parent = nullptr);

    // The card-driver items in their order, each with its library type.
    static const QStringList &CardDriverItems();
    static TlibType LibTypeOfItem(int item);
    static int ItemOfLibType(TlibType type);

    int Execute();
    // Shows the controller's present values; Apply disabled.
    void FormActivate();
    void CardDriverChange();
    // Keeps the dialog's values; false (with the word said and the field
    // selected) when the Prologix LAN address is no address.
    bool ApplyButtonClick();
    // Asks the adapter at the typed host who it is, on a controller of its
    // own: the program's controller is not touched.
    void TestBtnClick();
    int CardDriver() const;
    // Whether the typed LAN host can be an address (always, for another card).
    bool HostAccepted();
    void SetCardDriver(int item);

    // Run after Apply (the main window rebuilds its trace list).
    std::function<void()> OnApplied;

    QButtonGroup *CardDriverGroup = nullptr;
    QLineEdit *BoardName = nullptr;
    QSpinBox *BoardNo = nullptr;
    QCheckBox *AssertIFC = nullptr;
    QCheckBox *AssertREN = nullptr;
    QCheckBox *Use4882 = nullptr;
    QLineEdit *HostEdit = nullptr;
    QPushButton *TestBtn = nullptr;
    QPushButton *ApplyButton = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void Changed();
    TGPIB &FGpib;
    bool FActivating = false;
};
