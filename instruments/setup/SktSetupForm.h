#pragma once
// "TCP/IP Set Up": the host, port, time-out and line terminator of one
// instrument's socket. OK after an edit closes the socket and stores the new
// values (the connection opens again on the next transfer); OK without an
// edit leaves the socket connected and unchanged.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TLANSocket;

class TSktSetupForm : public QDialog {
    Q_OBJECT
public:
    explicit TSktSetupForm(QWidget *parent = nullptr);

    // Edits the socket; the modal result.
    int execute(TLANSocket &socket);

    void FormActivate();
    void OkbuttonClick();
    // Pings the typed host and says whether it answered.
    void PingClick();
    // Whether the typed host can be an address; if not it is said, and the field selected.
    bool HostAccepted();

    QLineEdit *HostEdit = nullptr;
    QSpinBox *PortNo = nullptr;
    QSpinBox *Timeout = nullptr;
    QComboBox *Terminator = nullptr;
    QPushButton *OKbutton = nullptr;
    QPushButton *PingButton = nullptr;
    bool changed = false;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    TLANSocket *FSocket = nullptr;
};
