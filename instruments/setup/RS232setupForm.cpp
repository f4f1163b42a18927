/*
 * Fills a dialog from a serial port's settings and writes the edited values back to the same port.
 * execute stores the port's address, FormActivate loads the controls from it, and ApplyClick
 * carries them back through the port's setters. The enabled state of Apply doubles as the record
 * of unsaved edits: an edit enables it, loading and a successful apply disable it, and OK reads it
 * to decide whether to write. Several settings travel as plain list positions, so the order of the
 * items in the constructor matters.
 */
#include "instruments/setup/RS232setupForm.h"

#include "instruments/bus/ComPort.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString HelpTopic = QStringLiteral("html\\Rs232setup.htm");

// The end-of-response texts by terminator item.
const QByteArray Terminators[] = {"\r\n", "\r", "\n"};

} // namespace

TRS232setupForm::TRS232setupForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("RS232 setup"));
    auto *form = new QFormLayout;
    const auto combo = [&](const char *name, const QString &label, const QStringList &items) {
        auto *c = new QComboBox;
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        form->addRow(label, c);
        return c;
    };
    PortNo = combo("PortNo", QStringLiteral("Port"), {});
    BaudRate = combo("BaudRate", QStringLiteral("Baud rate"),
                     {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000",
                      "57600", "115200", "128000", "256000"});
    // Editable, so a rate outside the list can be shown and typed; ApplyClick therefore has to
    // check the text as a number.
    BaudRate->setEditable(true);
    Flowtype = combo("Flowtype", QStringLiteral("Handshake"), {"None", "Xon/Xoff", "RTS/CTS", "DTR/DSR"});
    ParityBits = combo("ParityBits", QStringLiteral("Parity"), {"None", "Odd", "Even"});
    // Position 0 is 8 bits and position 1 is 7, which is why loading and applying both subtract
    // from 8.
    Bits = combo("Bits", QStringLiteral("Data bits"), {"8", "7"});
    StopBits = combo("StopBits", QStringLiteral("Stop bits"), {"1", "1.5", "2"});
    Terminator = combo("Terminator", QStringLiteral("EOL Terminator"), {"CR+LF", "CR", "LF"});
    Timeout = new QSpinBox;
    Timeout->setObjectName(QStringLiteral("Timeout"));
    Timeout->setRange(0, 100);
    Timeout->setValue(10);
    Timeout->setSuffix(QStringLiteral(" s"));
    form->addRow(QStringLiteral("Timeout"), Timeout);
    SetEOLonWrite = new QCheckBox(QStringLiteral("Send EOL on write"));
    SetEOLonWrite->setObjectName(QStringLiteral("SetEOLonWrite"));
    form->addRow(QString(), SetEOLonWrite);

    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ApplyButton = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::ApplyRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    // Turns an exception from ApplyClick into a message and a false result, so that it does not
    // travel out through Qt's event handling and OK can tell that the apply failed.
    const auto apply = [this] {
        try {
            ApplyClick();
            return true;
        } catch (const std::exception &e) {
            UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
            return false;
        }
    };
    // With nothing edited OK closes without touching the port; after a failed apply the dialog
    // stays open with the typed values.
    connect(ok, &QPushButton::clicked, this, [this, apply] {
        if (!ApplyButton->isEnabled() || apply())
            accept();
    });
    connect(ApplyButton, &QPushButton::clicked, this, apply);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShellServices().ShowHelp(HelpTopic); });

    const auto changed = [this] {
        if (!FActivating)
            ApplyButton->setEnabled(true);
    };
    for (QComboBox *c : {PortNo, BaudRate, Flowtype, ParityBits, Bits, StopBits, Terminator})
        connect(c, &QComboBox::currentTextChanged, this, changed);
    connect(Timeout, &QSpinBox::valueChanged, this, changed);
    connect(SetEOLonWrite, &QCheckBox::toggled, this, changed);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    ApplyButton->setEnabled(false);
}

int TRS232setupForm::execute(TcomPort &port)
{
    Fcomport = &port;
    FormActivate();
    return ExecModal(*this);
}

void TRS232setupForm::FormActivate()
{
    if (!Fcomport)
        return;
    // Setting the controls below emits the same signals as an edit; the flag keeps them from
    // enabling Apply.
    FActivating = true;
    PortNo->clear();
    PortNo->addItems(TcomPort::SerialPortDevices());
    // A port configured on another machine is shown as it is, not swapped for ours.
    if (!Fcomport->Device().isEmpty() && PortNo->findText(Fcomport->Device()) < 0)
        PortNo->addItem(Fcomport->Device());
    // findText gives -1 for a name that is not listed, which at this point can only be an empty
    // one, and the box then shows no port.
    PortNo->setCurrentIndex(PortNo->findText(Fcomport->Device()));
    BaudRate->setCurrentText(QString::number(Fcomport->Baud()));
    Flowtype->setCurrentIndex(Fcomport->HandShake());
    ParityBits->setCurrentIndex(Fcomport->Parity());
    Bits->setCurrentIndex(8 - Fcomport->BitsPerByte());
    StopBits->setCurrentIndex(Fcomport->StopBits());
    // An end of response that matches none of the three texts leaves the box at the item it had.
    for (int i = 0; i < int(std::size(Terminators)); ++i)
        if (Fcomport->EndOfResponse() == Terminators[i])
            Terminator->setCurrentIndex(i);
    // The port counts in thousandths of the dialog's seconds: 10000 is shown as 10, and ApplyClick
    // multiplies it back.
    Timeout->setValue(Fcomport->Timeout() / 1000);
    SetEOLonWrite->setChecked(Fcomport->SendEOL);
    ApplyButton->setEnabled(false);
    FActivating = false;
}

void TRS232setupForm::ApplyClick()
{
    if (!Fcomport)
        return;
    bool ok = false;
    // Parsed before the first setter runs, so a bad rate leaves the port wholly as it was. ' 9600
    // ' gives 9600, while '9k6', '0' and '-5' are refused.
    const int baud = BaudRate->currentText().trimmed().toInt(&ok);
    if (!ok || baud <= 0)
        throw ETrellinError(("'" + BaudRate->currentText() + "' is not a valid integer value").toStdString());
    if (PortNo->count() > 0 && !PortNo->currentText().isEmpty() && PortNo->currentText() != Fcomport->Device())
        Fcomport->SetDevice(PortNo->currentText());
    Fcomport->SetBaud(baud);
    Fcomport->SetHandShake(Flowtype->currentIndex());
    Fcomport->SetParity(ParityBits->currentIndex());
    Fcomport->SetBitsPerByte(8 - Bits->currentIndex());
    Fcomport->SetStopBits(StopBits->currentIndex());
    // With no item selected the index is -1, and the clamp to 0 picks CR+LF instead of reading
    // before the array.
    Fcomport->SetEndOfResponse(Terminators[std::max(0, Terminator->currentIndex())]);
    Fcomport->SetTimeout(Timeout->value() * 1000);
    Fcomport->SendEOL = SetEOLonWrite->isChecked();
    // Reached only when no setter threw; otherwise Apply stays enabled and the edits still count
    // as unsaved.
    ApplyButton->setEnabled(false);
}

void TRS232setupForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        ShellServices().ShowHelp(HelpTopic);
    QDialog::keyReleaseEvent(e);
}
