/*
 * Edits one analyser's remote-control settings through a working copy in the dialog's controls.
 * execute stores the analyser and has FormActivate load the controls from it; later edits only
 * enable Apply, until ApplyButtonClick writes the copy back, directly or by way of OK. The VISA
 * descriptor and time-out have no controls here, so they wait in two fields that are handed to the
 * connection dialog. Test reads the instrument with the values on show, without going through
 * Apply.
 */
#include "instruments/setup/VNAsetupForm.h"

#include "instruments/drivers/VNA.h"
#include "instruments/setup/ConnectionSettings.h"
#include "platform/UserPrompt.h"
#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"

#include <QButtonGroup>
#include <QCheckBox>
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

// The position in this list is both the radio button's id and, below DcomItem, the Trcmode value
// it is cast to: item 4, "Visa", becomes Trcmode(4). The order must therefore follow the
// enumeration, and DcomItem must stay the index of "DCOM".
const char *const TransportItems[] = {"GPIB", "RS232", "LAN", "RS smart USB", "Visa", "DCOM"};
constexpr int DcomItem = 5;

// The transport of a transport item ("RS smart USB" is the USB transport).
Trcmode ItemTransport(int item) { return item == DcomItem ? rc_dcom : Trcmode(item); }

const char *const HelpTopic = "html\\VNASetup.htm";

} // namespace

TVNAsetupForm::TVNAsetupForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("VNA properties"));
    VNAmodel = new QComboBox;
    VNAmodel->addItems(TVNA::ModelNames());
    VNAaddress = new QSpinBox;
    VNAaddress->setRange(1, 31);
    portCount = new QSpinBox;
    // QSpinBox clamps what it is given to its range: a stored count of 20 would show as 16, and
    // the next Apply would store 16.
    portCount->setRange(1, 16);
    portCount->setValue(2);
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Model"), VNAmodel);
    top->addRow(QStringLiteral("GPIB Address"), VNAaddress);
    top->addRow(QStringLiteral("Ports"), portCount);

    auto *remote = new QGroupBox(QStringLiteral("Remote Control"));
    auto *remoteLayout = new QVBoxLayout(remote);
    VnaRCType = new QButtonGroup(this);
    for (int i = 0; i < int(std::size(TransportItems)); ++i) {
        auto *b = new QRadioButton(QString::fromLatin1(TransportItems[i]));
        VnaRCType->addButton(b, i);
        remoteLayout->addWidget(b);
    }
    // A project may still name it (and keeps it); it cannot be chosen here.
    VnaRCType->button(DcomItem)->setEnabled(false);
    VnaRCType->button(DcomItem)->setToolTip(DcomUnavailableReason());
    VNARS232 = new QPushButton(QStringLiteral("Settings"));
    remoteLayout->addWidget(VNARS232);

    auto *transfer = new QGroupBox(QStringLiteral("Data transfer options"));
    auto *transferLayout = new QVBoxLayout(transfer);
    FormatData = new QCheckBox(QStringLiteral("Formatted data"));
    Tracesweeps = new QCheckBox(QStringLiteral("Inter-trace sweeps"));
    Tracesweeps->setChecked(true);
    VNAasciimode = new QCheckBox(QStringLiteral("Use ASCII transfers"));
    for (QCheckBox *c : {FormatData, Tracesweeps, VNAasciimode})
        transferLayout->addWidget(c);

    auto *delays = new QGroupBox(QStringLiteral("Delays (mS)"));
    auto *delayLayout = new QFormLayout(delays);
    ResetDelay = new QSpinBox;
    ResetDelay->setRange(0, 10000);
    SettingDelay = new QSpinBox;
    SettingDelay->setRange(0, 1000000);
    delayLayout->addRow(QStringLiteral("After Reset"), ResetDelay);
    delayLayout->addRow(QStringLiteral("After Setting"), SettingDelay);

    auto *buttons = new QDialogButtonBox;
    TestBtn = buttons->addButton(QStringLiteral("Test"), QDialogButtonBox::ActionRole);
    OKbutton = buttons->addButton(QDialogButtonBox::Ok);
    ApplyButton = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::ApplyRole);
    CancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    ApplyButton->setEnabled(false);

    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(transfer);
    left->addWidget(delays);
    columns->addLayout(left);
    columns->addWidget(remote);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    // Connected last, so the defaults set above do not count as changes. The combo box and spin
    // boxes also signal when code sets them, which is why Changed looks at FActivating; clicked
    // and idClicked come from the user alone, not from setChecked.
    const auto changed = [this] { Changed(); };
    connect(VNAmodel, &QComboBox::currentIndexChanged, this, changed);
    for (QSpinBox *s : {VNAaddress, portCount, ResetDelay, SettingDelay})
        connect(s, &QSpinBox::valueChanged, this, changed);
    connect(VnaRCType, &QButtonGroup::idClicked, this, changed);
    for (QCheckBox *c : {FormatData, Tracesweeps, VNAasciimode})
        connect(c, &QCheckBox::clicked, this, changed);
    connect(VNARS232, &QPushButton::clicked, this, [this] { VNARS232Click(); });
    connect(TestBtn, &QPushButton::clicked, this, [this] { TestBtnClick(); });
    connect(OKbutton, &QPushButton::clicked, this, [this] { OKbuttonClick(); });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    // Cancel only closes the dialog; it does not take back what Apply has already written.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShellServices().ShowHelp(QString::fromLatin1(HelpTopic)); });
}

int TVNAsetupForm::execute(TVNA *Avna)
{
    // Must be set before FormActivate, which reads it. With a null analyser the dialog still
    // opens, but keeps its present title and control values, and Apply, Settings and Test do
    // nothing.
    VNA = Avna;
    if (Avna)
        setWindowTitle(Avna->Name + " - Remote control properties");
    FormActivate();
    return ExecModal(*this);
}

// QButtonGroup gives -1 while no button is checked, so callers must test for that before they
// convert the item to a transport.
int TVNAsetupForm::TransportItem() const { return VnaRCType->checkedId(); }

void TVNAsetupForm::SetTransportItem(int item)
{
    // An id without a button leaves the selection as it was. Checking from code emits no
    // idClicked, so the Settings button has to be brought up to date here.
    if (QAbstractButton *b = VnaRCType->button(item))
        b->setChecked(true);
    UpdateSettingsButton();
}

void TVNAsetupForm::FormActivate()
{
    if (!VNA)
        return;
    // Loading the controls fires their change signals. The flag keeps Changed from taking these
    // for edits and enabling Apply; it must be cleared again at the end, or no later edit would
    // enable it.
    FActivating = true;
    VNAmodel->setCurrentIndex(int(VNA->GetModel()));
    VNAaddress->setValue(VNA->Address());
    portCount->setValue(VNA->Ports());
    ResetDelay->setValue(VNA->DelayAfterReset());
    SettingDelay->setValue(VNA->DelayAfterSet());
    const int rc = int(VNA->RCtype());
    // Values up to 4 are item ids as they stand, so 4 checks "Visa"; a higher value checks the
    // DCOM item, whose button can be checked from code although it is disabled for the user.
    SetTransportItem(rc <= 4 ? rc : DcomItem);
    VNAasciimode->setChecked(VNA->AsciiMode);
    FormatData->setChecked(VNA->GetFormatted());
    Tracesweeps->setChecked(VNA->Tracesweeps);
    // Copied rather than edited in place, so that the analyser keeps its own descriptor and
    // time-out until Apply.
    VisaDescripter = VNA->Descriptor;
    VisaTimeOut = VNA->VisaTimeOut;
    ApplyButton->setEnabled(false);
    FActivating = false;
}

void TVNAsetupForm::Changed()
{
    UpdateSettingsButton();
    if (!FActivating)
        ApplyButton->setEnabled(true);
}

void TVNAsetupForm::UpdateSettingsButton()
{
    // With nothing checked, qMax turns -1 into 0 and the button is set up as for GPIB. The
    // TGpibSettings value must be the same as in VNARS232Click, so that the button and the dialog
    // it opens agree.
    UpdateConnectionSettingsButton(*VNARS232, ItemTransport(qMax(0, TransportItem())), TGpibSettings::None);
}

void TVNAsetupForm::ApplyButtonClick()
{
    if (!VNA)
        return;
    VNA->SetModel(VNAmodel->currentIndex());
    VNA->SetAddress(VNAaddress->value());
    // Without a checked button the analyser keeps the transport it has.
    if (TransportItem() >= 0)
        VNA->SetRCtype(ItemTransport(TransportItem()));
    VNA->SetFormatted(FormatData->isChecked());
    VNA->Tracesweeps = Tracesweeps->isChecked();
    VNA->AsciiMode = VNAasciimode->isChecked();
    VNA->SetPorts(portCount->value());
    VNA->SetDelayAfterReset(ResetDelay->value());
    VNA->SetDelayAfterSet(SettingDelay->value());
    VNA->Descriptor = VisaDescripter;
    VNA->VisaTimeOut = VisaTimeOut;
    ApplyButton->setEnabled(false);
}

void TVNAsetupForm::OKbuttonClick()
{
    ApplyButtonClick();
    accept();
}

void TVNAsetupForm::VNARS232Click()
{
    if (!VNA || TransportItem() < 0)
        return;
    // An enabled Apply stays enabled.
    if (OpenConnectionSettings(this, ItemTransport(TransportItem()), TGpibSettings::None,
                               {*VNA, VisaDescripter, VisaTimeOut}))
        ApplyButton->setEnabled(true);
}

void TVNAsetupForm::TestBtnClick()
{
    if (!VNA)
        return;
    try {
        QString info;
        // As the dialog shows it, applied or not.
        const TInstrumentReach stored = TInstrumentReach::Of(*VNA);
        // Filled by position, so the order must match the fields of TInstrumentReach; two swapped
        // integers would still compile. An index of -1 in the model list or the transport group
        // falls back to the stored value, and IviModel is always the stored one because the dialog
        // has no control for it.
        const TInstrumentReach shown{VNAmodel->currentIndex() >= 0 ? VNAmodel->currentIndex() : stored.Model,
                                     stored.IviModel,
                                     VisaDescripter,
                                     VisaTimeOut,
                                     VNAaddress->value(),
                                     TransportItem() >= 0 ? ItemTransport(TransportItem()) : stored.Transport,
                                     ResetDelay->value(),
                                     SettingDelay->value(),
                                     VNAasciimode->isChecked()};
        // The reply leaves through info, so the message box opens only after OverReach has
        // returned and not while the shown settings are in use.
        OverReach(*VNA, shown, [&] { info = VNA->ReadInfo(); });
        UserPrompt().Show(TPromptKind::Information, "Instrument returned info string - " + info);
    } catch (const std::exception &e) {
        // A failed read is reported here, so that no standard exception escapes from the slot into
        // Qt's event loop.
        ReportInstrumentError(VNA->Name, QString::fromUtf8(e.what()));
    }
}

void TVNAsetupForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        ShellServices().ShowHelp(QString::fromLatin1(HelpTopic));
    QDialog::keyReleaseEvent(e);
}
