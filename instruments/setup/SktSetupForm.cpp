/*
 * Loads one socket's host, port, time-out and terminator into a dialog and stores them back when
 * OK finds an edit. execute keeps the socket's address and calls FormActivate, which fills the
 * controls and then clears the changed flag. The controls set that flag, and OkbuttonClick tests
 * it to choose between simply closing and first checking the host, closing the socket and writing
 * the values. PingClick works on the typed host alone and leaves the stored settings as they are.
 */
#include "instruments/setup/SktSetupForm.h"

#include "instruments/bus/LANSocket.h"
#include "instruments/bus/Ping.h"
#include "platform/UserPrompt.h"
#include "ui/IPEdit.h"
#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TSktSetupForm::TSktSetupForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("TCP/IP Set Up"));
    auto *form = new QFormLayout;
    HostEdit = new QLineEdit;
    HostEdit->setObjectName(QStringLiteral("HostEdit"));
    PortNo = new QSpinBox;
    PortNo->setRange(1, 65535);
    PortNo->setValue(5025);
    Timeout = new QSpinBox;
    Timeout->setRange(1, 600000);
    Timeout->setValue(5000);
    Timeout->setSuffix(QStringLiteral(" mS"));
    Terminator = new QComboBox;
    Terminator->addItems({"None", "LF", "CR", "CR+LF"});
    Terminator->setCurrentIndex(1);
    form->addRow(QStringLiteral("Host"), HostEdit);
    form->addRow(QStringLiteral("Port"), PortNo);
    form->addRow(QStringLiteral("Timeout"), Timeout);
    form->addRow(QStringLiteral("Terminator"), Terminator);

    auto *buttons = new QDialogButtonBox;
    OKbutton = buttons->addButton(QDialogButtonBox::Ok);
    PingButton = buttons->addButton(QStringLiteral("Ping"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    connect(OKbutton, &QPushButton::clicked, this, [this] { OkbuttonClick(); });
    connect(PingButton, &QPushButton::clicked, this, [this] { PingClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShellServices().ShowHelp(QStringLiteral("html\\lan_setup.htm")); });

    // The spin boxes and the list emit their signals for values set from code as well, so the flag
    // can become true without the user; FormActivate resets it last for that reason.
    const auto edited = [this] { changed = true; };
    connect(HostEdit, &QLineEdit::textEdited, this, edited);
    connect(PortNo, &QSpinBox::valueChanged, this, edited);
    connect(Timeout, &QSpinBox::valueChanged, this, edited);
    connect(Terminator, &QComboBox::currentIndexChanged, this, edited);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

int TSktSetupForm::execute(TLANSocket &socket)
{
    FSocket = &socket;
    FormActivate();
    return ExecModal(*this);
}

void TSktSetupForm::FormActivate()
{
    if (!FSocket)
        return;
    HostEdit->setText(FSocket->Address());
    PortNo->setValue(FSocket->Port());
    Timeout->setValue(FSocket->TimeOut());
    Terminator->setCurrentIndex(FSocket->Terminator());
    changed = false;
}

// A host no socket can reach is refused in its field, which keeps the focus.
bool TSktSetupForm::HostAccepted()
{
    return HostFieldAccepted(*HostEdit);
}

void TSktSetupForm::OkbuttonClick()
{
    // An untouched host is not checked, so OK can still close the dialog over a stored address
    // that the check would refuse.
    if (changed && !HostAccepted())
        return;
    if (FSocket && changed) {
        // Closed before the new values go in, so that no connection to the old host stays open
        // under the new address.
        FSocket->close();
        FSocket->SetAddress(HostEdit->text().trimmed());
        FSocket->SetPort(PortNo->value());
        FSocket->SetTimeOut(Timeout->value());
        // The list position is the stored code: None 0, LF 1, CR 2, CR+LF 3.
        FSocket->SetTerminator(Terminator->currentIndex());
    }
    accept();
}

void TSktSetupForm::PingClick()
{
    // Checked here even without an edit, since the text goes straight to PingHost.
    if (!HostAccepted())
        return;
    const bool answered = PingHost(HostEdit->text().trimmed());
    UserPrompt().Show(TPromptKind::Information,
                      answered ? QStringLiteral("Device responded OK") : QStringLiteral("No response from device"));
}

void TSktSetupForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        ShellServices().ShowHelp(QStringLiteral("html\\lan_setup.htm"));
    QDialog::keyReleaseEvent(e);
}
