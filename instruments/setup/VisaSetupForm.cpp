/*
 * Lets the user type a VISA resource descriptor or pick one from a scan, together with a time-out.
 * execute fills the controls from the caller's variables, runs the dialog and writes back only
 * when it was accepted. ScanBtnClick fills the list, and a click on an entry copies its text into
 * the descriptor field, which is the one that execute reads.
 */
#include "instruments/setup/VisaSetupForm.h"

#include "instruments/bus/Visa.h"
#include "numeric/Errors.h"
#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
const QString HelpTopic = QStringLiteral("html\\VisaSetup.htm");
}

TVisaSetupForm::TVisaSetupForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Visa control properties"));
    ListBox1 = new QListWidget;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Descripter is created only after this, which is fine: the lambda reads the member when an
    // item is clicked, not when it is connected.
    connect(ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { Descripter->setText(item->text()); });
    Descripter = new QLineEdit;
    Descripter->setObjectName(QStringLiteral("Descripter"));
    Timeout = new QSpinBox;
    Timeout->setObjectName(QStringLiteral("Timeout"));
    // In milliseconds, so up to one hour; a time-out outside the range is clamped when execute
    // sets it.
    Timeout->setRange(0, 3600000);
    Timeout->setValue(5000);
    Timeout->setSuffix(QStringLiteral(" mS"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Descriptor"), Descripter);
    form->addRow(QStringLiteral("Timeout"), Timeout);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QDialogButtonBox::Ok);
    ScanBtn = buttons->addButton(QStringLiteral("Scan"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ScanBtn, &QPushButton::clicked, this, [this] { ScanBtnClick(); });
    connect(help, &QPushButton::clicked, this, [] { ShellServices().ShowHelp(HelpTopic); });
    StatusBar1 = new QStatusBar;
    StatusBar1->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Instrument found")));
    layout->addWidget(ListBox1, 1);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->addWidget(StatusBar1);
}

int TVisaSetupForm::execute(QByteArray &descriptor, int &timeout)
{
    if (!TVisaLibrary::Instance().Load())
        throw ETrellinError("There is no VISA implementation installed!");
    Descripter->setText(QString::fromLatin1(descriptor));
    Timeout->setValue(timeout);
    // A form shown again starts with Scan enabled and no old message, but the list still holds
    // what an earlier scan found.
    ScanBtn->setEnabled(true);
    StatusBar1->clearMessage();
    const int result = ExecModal(*this);
    if (result == QDialog::Accepted) {
        // Blanks around a typed or pasted descriptor are dropped, so " GPIB0::5::INSTR " is
        // returned as "GPIB0::5::INSTR".
        descriptor = Descripter->text().trimmed().toLatin1();
        timeout = Timeout->value();
    }
    return result;
}

void TVisaSetupForm::ScanBtnClick()
{
    TVisaLibrary &visa = TVisaLibrary::Instance();
    // Without the library the click does nothing, and the list keeps its entries.
    if (!visa.Load())
        return;
    ListBox1->clear();
    StatusBar1->showMessage(QStringLiteral("Scanning"));
    // Stays off until both searches are done, since events are processed between them.
    ScanBtn->setEnabled(false);
    int count = 0;
    // One count runs over both searches: three instruments and one socket end as "Scan complete-4
    // Instruments found".
    for (const char *expression : {"?*INSTR", "?*SOCKET"}) {
        const QStringList found = visa.FindResources(expression);
        ListBox1->addItems(found);
        count += int(found.size());
        // Lets the list and status bar repaint between searches. User input is held back, so no
        // click can close the dialog or start something else in the middle of the scan.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // A search that finds nothing ends as one that finds something: the
    // dialog is never left waiting with Scan disabled.
    StatusBar1->showMessage("Scan complete-" + QString::number(count) + " Instruments found");
    ScanBtn->setEnabled(true);
}

void TVisaSetupForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        ShellServices().ShowHelp(HelpTopic);
    QDialog::keyReleaseEvent(e);
}
