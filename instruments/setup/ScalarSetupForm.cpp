/*
 * Edits one scalar analyser's settings in a dialog, with the controls as a working copy. execute
 * stores the analyser, FormActivate loads the controls and the two VISA values from it, and
 * ApplyButtonClick writes them back. SettingsClick hands those VISA values to the connection
 * dialog of the transport chosen here, so they belong to the same working copy as the visible
 * controls. Radio button ids serve as the stored transport and transfer values, which makes the
 * order of the items significant. FActivating keeps the loading step from being taken for an edit.
 */
#include "instruments/setup/ScalarSetupForm.h"

#include "instruments/drivers/Scalar.h"
#include "instruments/setup/ConnectionSettings.h"
#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A position is cast to and from Trcmode, so the order must match that enum's first five values.
const char *const TransportItems[] = {"GPIB", "RS232", "LAN", "USB", "Visa"};
const char *const HelpTopic = "html\\ScalarSetup.htm";

// Gives the buttons ids 0, 1, 2 and so on in list order, so checkedId is the item's position, or
// -1 while none is checked. The box receives its layout here; the group object belongs to owner.
QButtonGroup *Radios(QObject *owner, QGroupBox *box, std::initializer_list<const char *> items)
{
    auto *group = new QButtonGroup(owner);
    auto *layout = new QVBoxLayout(box);
    int id = 0;
    for (const char *item : items) {
        auto *b = new QRadioButton(QString::fromLatin1(item));
        group->addButton(b, id++);
        layout->addWidget(b);
    }
    return group;
}

} // namespace

TScalarSetupForm::TScalarSetupForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Scalar Properties"));
    SCmodel = new QComboBox;
    SCmodel->addItems(TScalar::ModelNames());
    SCaddress = new QSpinBox;
    SCaddress->setRange(1, 31);
    ScSrcAdr = new QSpinBox;
    ScSrcAdr->setRange(1, 31);
    ScSrcAdr->setValue(19);
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Model"), SCmodel);
    top->addRow(QStringLiteral("GPIB Address"), SCaddress);
    top->addRow(QStringLiteral("Source Address"), ScSrcAdr);

    auto *transfer = new QGroupBox(QStringLiteral("Transfer Mode"));
    TrMode = Radios(this, transfer, {"ASCII", "Binary"});
    auto *remote = new QGroupBox(QStringLiteral("Remote Control"));
    RCType = Radios(this, remote, {TransportItems[0], TransportItems[1], TransportItems[2], TransportItems[3],
                                   TransportItems[4]});
    VNARS232 = new QPushButton(QStringLiteral("Settings"));
    // Works only after Radios, which gave the box its layout; the button lands below the transport
    // items.
    remote->layout()->addWidget(VNARS232);

    auto *buttons = new QDialogButtonBox;
    OKbutton = buttons->addButton(QDialogButtonBox::Ok);
    ApplyButton = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::ApplyRole);
    CancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    ApplyButton->setEnabled(false);

    auto *left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(transfer);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(remote);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    const auto changed = [this] { Changed(); };
    connect(SCmodel, &QComboBox::currentIndexChanged, this, changed);
    for (QSpinBox *s : {SCaddress, ScSrcAdr})
        connect(s, &QSpinBox::valueChanged, this, changed);
    // idClicked reports a user's click but not a setChecked from code, so SetTransportItem has to
    // refresh the Settings button itself.
    connect(TrMode, &QButtonGroup::idClicked, this, changed);
    connect(RCType, &QButtonGroup::idClicked, this, changed);
    connect(VNARS232, &QPushButton::clicked, this, [this] { SettingsClick(); });
    connect(OKbutton, &QPushButton::clicked, this, [this] { OKbuttonClick(); });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShellServices().ShowHelp(QString::fromLatin1(HelpTopic)); });
}

int TScalarSetupForm::execute(TScalar *Ascalar)
{
    Scalar = Ascalar;
    // Without an analyser the title stays and FormActivate returns at once, leaving the controls
    // as they are.
    if (Ascalar)
        setWindowTitle(Ascalar->Name + " - Scalar Properties");
    FormActivate();
    return ExecModal(*this);
}

int TScalarSetupForm::TransportItem() const { return RCType->checkedId(); }

void TScalarSetupForm::SetTransportItem(int item)
{
    // An item outside the list is clamped to its ends: 7 selects 4, and -1 selects 0.
    if (QAbstractButton *b = RCType->button(qBound(0, item, int(std::size(TransportItems)) - 1)))
        b->setChecked(true);
    UpdateConnectionSettingsButton(*VNARS232, Trcmode(TransportItem()), TGpibSettings::None);
}

int TScalarSetupForm::TransferItem() const { return TrMode->checkedId(); }

void TScalarSetupForm::FormActivate()
{
    if (!Scalar)
        return;
    // The model box and the address boxes emit change signals when set from code; the flag lets
    // Changed refresh the Settings button without enabling Apply.
    FActivating = true;
    SCmodel->setCurrentIndex(int(Scalar->Model()));
    SCaddress->setValue(Scalar->Address());
    ScSrcAdr->setValue(Scalar->SrcAddress());
    // Transports beyond the five items (IVI, DCOM) select the last, "Visa".
    SetTransportItem(int(Scalar->RCtype()));
    if (QAbstractButton *b = TrMode->button(Scalar->TransferMode ? 1 : 0))
        b->setChecked(true);
    // Copies for SettingsClick to hand on; the analyser gets them back in ApplyButtonClick.
    VisaDescripter = Scalar->Descriptor;
    VisaTimeOut = Scalar->VisaTimeOut;
    ApplyButton->setEnabled(false);
    FActivating = false;
}

void TScalarSetupForm::Changed()
{
    UpdateConnectionSettingsButton(*VNARS232, Trcmode(qMax(0, TransportItem())), TGpibSettings::None);
    if (!FActivating)
        ApplyButton->setEnabled(true);
}

void TScalarSetupForm::ApplyButtonClick()
{
    // Scalar is a QPointer, so it is also null once the analyser has been destroyed while the
    // dialog was open.
    if (!Scalar)
        return;
    // The model first: the HP 8757 derives its pass-through address from the GPIB address.
    if (SCmodel->currentIndex() >= 0)
        Scalar->SetModel(SCmodel->currentIndex());
    Scalar->SetAddress(SCaddress->value());
    Scalar->SetSrcAddress(ScSrcAdr->value());
    // No checked transport leaves the analyser's own in place, whereas no checked transfer mode is
    // stored as 0, ASCII.
    if (TransportItem() >= 0)
        Scalar->SetRCtype(Trcmode(TransportItem()));
    Scalar->TransferMode = qMax(0, TransferItem());
    Scalar->Descriptor = VisaDescripter;
    Scalar->VisaTimeOut = VisaTimeOut;
    ApplyButton->setEnabled(false);
}

void TScalarSetupForm::OKbuttonClick()
{
    ApplyButtonClick();
    accept();
}

void TScalarSetupForm::SettingsClick()
{
    if (!Scalar || TransportItem() < 0)
        return;
    // Uses the transport checked in the dialog, which may not be applied yet. A true result counts
    // as an edit even though no control here changed.
    if (OpenConnectionSettings(this, Trcmode(TransportItem()), TGpibSettings::None,
                               {*Scalar, VisaDescripter, VisaTimeOut}))
        ApplyButton->setEnabled(true);
}

void TScalarSetupForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        ShellServices().ShowHelp(QString::fromLatin1(HelpTopic));
    QDialog::keyReleaseEvent(e);
}
