#pragma once
// "RS232 setup": the serial line of one instrument: the port (the system's
// serial devices), baud rate, handshake, parity, data and stop bits, the end
// of a response, the time-out in seconds and whether a write ends with it.
// Apply stores them in the port at once; OK applies what changed; Cancel
// leaves the port as it was.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class TcomPort;

class TRS232setupForm : public QDialog {
    Q_OBJECT
public:
    explicit TRS232setupForm(QWidget *parent = nullptr);

    // Edits the port; the modal result.
    int execute(TcomPort &port);

    void FormActivate();
    // Raises the conversion error for a baud rate that is no number; what
    // was applied before stays.
    void ApplyClick();

    QComboBox *PortNo = nullptr;
    QComboBox *BaudRate = nullptr;
    QComboBox *Flowtype = nullptr;
    QComboBox *ParityBits = nullptr;
    QComboBox *Bits = nullptr;
    QComboBox *StopBits = nullptr;
    QComboBox *Terminator = nullptr;
    QSpinBox *Timeout = nullptr;
    QCheckBox *SetEOLonWrite = nullptr;
    QPushButton *ApplyButton = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    TcomPort *Fcomport = nullptr;
    bool FActivating = false;
};
