#pragma once
// "Visa control properties": a VISA resource descriptor and time-out, with
// the resources the VISA library finds (instruments and raw sockets) to pick
// from. OK writes the descriptor and time-out back; Cancel leaves them.

#include <QDialog>

class QListWidget;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;

class TVisaSetupForm : public QDialog {
    Q_OBJECT
public:
    explicit TVisaSetupForm(QWidget *parent = nullptr);

    // Raises "There is no VISA implementation installed!" before showing
    // anything when the library cannot be loaded.
    int execute(QByteArray &descriptor, int &timeout);
    // Lists the "?*INSTR" and "?*SOCKET" resources; the status bar says how many.
    void ScanBtnClick();

    QListWidget *ListBox1 = nullptr;
    QLineEdit *Descripter = nullptr;
    QSpinBox *Timeout = nullptr;
    QPushButton *ScanBtn = nullptr;
    QStatusBar *StatusBar1 = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;
};
