/*
 * Edits how one instrument is reached and driven, and for a spectrum analyser also its sweep.
 * FormActivate copies the instrument into the controls, Shown gathers the controls into one value,
 * and Apply writes that value back. Test, Read and Send borrow the same value for a single
 * exchange without applying it. The enabled state of the Apply button doubles as the record of
 * unapplied changes, which OK consults. The sweep fields go their own way: each carries a mark
 * saying whether the user typed in it, and the marks decide what Send transmits.
 */
#include "instruments/setup/InstrSetupForm.h"

#include "instruments/bus/BusWait.h"
#include "instruments/drivers/SpecAna.h"
#include "instruments/setup/ConnectionSettings.h"
#include "platform/UserPrompt.h"
#include "ui/FloatEdit.h"
#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The position of each name is cast to and from Trcmode, so the order must match that enum's
// values.
const char *const TransportItems[] = {"GPIB", "RS232", "LAN", "USB", "Visa", "IVI"};
const char *const HelpTopic = "html\\InstProperties.htm";

// Name of the dynamic property on each sweep edit that holds its typed mark.
const char *const TypedProperty = "trellinTyped";

// The model names of the instrument's kind, as its driver lists them.
QStringList KindModels(const TInstrument &inst) { return inst.ModelStrings; }

// Each button's id is its position in items, so checkedId gives the item number directly, or -1
// when none is checked.
QButtonGroup *RadioGroup(QObject *owner, QGroupBox *box, const QStringList &items)
{
    auto *group = new QButtonGroup(owner);
    auto *layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i));
        group->addButton(b, i);
        layout->addWidget(b);
    }
    return group;
}

} // namespace

TInstrSetupForm::TInstrSetupForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Instrument Set-up"));
    Model = new QComboBox;
    GPIBaddress = new QSpinBox;
    GPIBaddress->setRange(1, 31);
    GPIBaddress->setValue(9);
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Model"), Model);
    top->addRow(QStringLiteral("GPIB Address"), GPIBaddress);

    auto *remote = new QGroupBox(QStringLiteral("Remote Control"));
    QStringList transports;
    for (const char *t : TransportItems)
        transports << QString::fromLatin1(t);
    RCtype = RadioGroup(this, remote, transports);
    SettingsBtn = new QPushButton(QStringLiteral("Settings"));
    // Uses the layout that RadioGroup gave the box, so it must come after that call; the button
    // lands below the radio buttons.
    remote->layout()->addWidget(SettingsBtn);

    auto *delays = new QGroupBox(QStringLiteral("Delays"));
    auto *delayLayout = new QFormLayout(delays);
    ResetDelay = new QSpinBox;
    ResetDelay->setRange(0, 10000);
    ResetDelay->setSuffix(QStringLiteral(" mS"));
    SettingDelay = new QSpinBox;
    SettingDelay->setRange(0, 1000000);
    SettingDelay->setSuffix(QStringLiteral(" mS"));
    delayLayout->addRow(QStringLiteral("After Reset"), ResetDelay);
    delayLayout->addRow(QStringLiteral("After Setting"), SettingDelay);

    auto *transfer = new QGroupBox(QStringLiteral("Transfer Mode"));
    TransferMode = RadioGroup(this, transfer, {QStringLiteral("Binary"), QStringLiteral("ASCII")});

    SweepGroup = new QGroupBox(QStringLiteral("Sweep"));
    auto *sweepLayout = new QFormLayout(SweepGroup);
    const auto edit = [&](const char *caption, int digits) {
        auto *e = new TFloatEdit;
        e->SetDigits(digits);
        sweepLayout->addRow(QString::fromLatin1(caption), e);
        return e;
    };
    StartEdit = edit("Start (MHz)", 6);
    StopEdit = edit("Stop (MHz)", 6);
    RbwEdit = edit("Res BW (kHz, 0 auto)", 3);
    VbwEdit = edit("Video BW (kHz, 0 auto)", 3);
    LevelEdit = edit("Ref Level (dBm)", 2);
    AttenEdit = edit("Atten (dB, 999 auto)", 0);
    auto *sweepButtons = new QHBoxLayout;
    ReadBtn = new QPushButton(QStringLiteral("Read"));
    SendBtn = new QPushButton(QStringLiteral("Send"));
    SendBtn->setToolTip(QStringLiteral("Sends the fields you typed in; the others stay as the analyser has them"));
    // SetTyped enables it once an edit holds typed text.
    SendBtn->setEnabled(false);
    sweepButtons->addWidget(ReadBtn);
    sweepButtons->addWidget(SendBtn);
    sweepLayout->addRow(sweepButtons);
    SweepNote = new QLabel;
    SweepNote->setWordWrap(true);
    sweepLayout->addRow(SweepNote);
    for (TFloatEdit *e : SweepEdits()) {
        // Empty is "as the analyser has it", not 0.
        e->EmptyAllowed = true;
        // textEdited fires for the user's typing but not for text set by code, so filling the
        // fields from the analyser does not mark them.
        connect(e, &QLineEdit::textEdited, this, [this, e] { SetTyped(*e, true); });
    }

    auto *buttons = new QDialogButtonBox;
    TestBtn = buttons->addButton(QStringLiteral("Test"), QDialogButtonBox::ActionRole);
    OKbutton = buttons->addButton(QDialogButtonBox::Ok);
    ApplyButton = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::ApplyRole);
    CancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    ApplyButton->setEnabled(false);

    auto *left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(delays);
    left->addWidget(transfer);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(remote);
    columns->addWidget(SweepGroup);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    // The combo box and spin boxes signal changes made by code too, which is why FormActivate
    // raises FActivating; idClicked comes only from the user's clicks.
    const auto changed = [this] { Changed(); };
    connect(Model, &QComboBox::currentIndexChanged, this, changed);
    for (QSpinBox *s : {GPIBaddress, ResetDelay, SettingDelay})
        connect(s, &QSpinBox::valueChanged, this, changed);
    connect(RCtype, &QButtonGroup::idClicked, this, changed);
    connect(TransferMode, &QButtonGroup::idClicked, this, changed);
    connect(SettingsBtn, &QPushButton::clicked, this, [this] { SettingsBtnClick(); });
    connect(TestBtn, &QPushButton::clicked, this, [this] { TestBtnClick(); });
    connect(ReadBtn, &QPushButton::clicked, this, [this] { ReadSweepClick(); });
    connect(SendBtn, &QPushButton::clicked, this, [this] { SendSweepClick(); });
    // OK goes through OKbuttonClick rather than straight to accept, so that pending changes are
    // applied before the dialog closes.
    connect(OKbutton, &QPushButton::clicked, this, [this] { OKbuttonClick(); });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShellServices().ShowHelp(QString::fromLatin1(HelpTopic)); });
}

// FormActivate has to run before the sweep is read: it fills the controls from which the read
// takes its connection, and it resets the note that the branches below replace. With a null Item
// the dialog still opens, with nothing loaded.
int TInstrSetupForm::Execute(TInstrument *Item)
{
    Instrument = Item;
    if (Item)
        setWindowTitle(Item->Name + " - Instrument Set-up");
    FormActivate();
    // The analyser's own values, read before the dialog shows so that
    // nothing in it can change the connection under the read. Not from a
    // target the user has still to confirm, nor inside another capture's wait.
    if (qobject_cast<TSpecAna *>(Instrument.data())) {
        if (!Instrument->TargetConfirmed())
            SweepNote->setText(QStringLiteral("Not read: the connection from the project file is not confirmed yet. "
                                              "Press Read to ask the analyser."));
        else if (BusWaitsUnderWay() > 0)
            SweepNote->setText(QStringLiteral("Not read: a capture is waiting for an instrument. "
                                              "Press Read to ask the analyser."));
        else {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            // ReadSweep catches standard exceptions itself, so a failed read still comes back to
            // restore the cursor; false keeps an error message from popping up before the dialog
            // shows.
            ReadSweep(false);
            QGuiApplication::restoreOverrideCursor();
        }
    }
    return ExecModal(*this);
}

int TInstrSetupForm::TransportItem() const { return RCtype->checkedId(); }

void TInstrSetupForm::SetTransportItem(int item)
{
    // Out-of-range items are clamped to the list: -1 selects item 0, and 9 selects item 5.
    if (QAbstractButton *b = RCtype->button(qBound(0, item, int(std::size(TransportItems)) - 1)))
        b->setChecked(true);
    // Needed here because checking a button from code emits no idClicked, so Changed would not
    // run.
    UpdateSettingsButton();
}

int TInstrSetupForm::TransferItem() const { return TransferMode->checkedId(); }

void TInstrSetupForm::SetTransferItem(int item)
{
    // An item without a button leaves the selection as it was.
    if (QAbstractButton *b = TransferMode->button(item))
        b->setChecked(true);
}

void TInstrSetupForm::FormActivate()
{
    if (!Instrument)
        return;
    // While this is set, the signals raised by filling the controls do not enable Apply.
    FActivating = true;
    Model->clear();
    Model->addItems(KindModels(*Instrument));
    // The list row is the low seven bits of the index: 0x83 selects row 3. Shown puts the upper
    // bits back when the row is unchanged.
    Model->setCurrentIndex(Instrument->ModelIndex() & 0x7F);
    GPIBaddress->setValue(Instrument->Address());
    SetTransportItem(int(Instrument->RCtype()));
    // Without a screen the mode cannot be changed, but the stored one is still selected below, so
    // Apply writes it back unaltered.
    for (QAbstractButton *b : TransferMode->buttons())
        b->setEnabled(Instrument->HasScreen);
    SetTransferItem(Instrument->AsciiMode ? 1 : 0);
    ResetDelay->setValue(Instrument->DelayAfterReset());
    SettingDelay->setValue(Instrument->DelayAfterSet());
    VisaDescripter = Instrument->Descriptor;
    VisaTimeout = Instrument->VisaTimeOut;
    SweepGroup->setVisible(qobject_cast<TSpecAna *>(Instrument.data()) != nullptr);
    // Nothing shown that the analyser did not say.
    for (TFloatEdit *e : SweepEdits()) {
        e->clear();
        SetTyped(*e, false);
    }
    SweepNote->setText(QStringLiteral("Not read from the analyser."));
    ApplyButton->setEnabled(false);
    FActivating = false;
}

void TInstrSetupForm::Changed()
{
    // Runs during activation as well, since the Settings button must follow the transport even
    // when only Apply is held back.
    UpdateSettingsButton();
    if (!FActivating)
        ApplyButton->setEnabled(true);
}

void TInstrSetupForm::UpdateSettingsButton()
{
    // With no transport checked the id is -1, which is raised to 0 so that the cast gets the first
    // transport.
    UpdateConnectionSettingsButton(*SettingsBtn, Trcmode(qMax(0, TransportItem())), TGpibSettings::Visa);
}

// Needs a live Instrument, which callers check first.
TInstrumentReach TInstrSetupForm::Shown() const
{
    const TInstrumentReach stored = TInstrumentReach::Of(*Instrument);
    // The list shows the model's index without its upper bits.
    const int model = Model->currentIndex();
    // An unchanged or missing row keeps the stored index whole: with 0x83 stored, row 3 gives
    // 0x83, while row 5 gives plain 5. Likewise, no checked transport keeps the stored one.
    return {model < 0 || model == (stored.Model & 0x7F) ? stored.Model : model,
            Model->currentText(),
            VisaDescripter,
            VisaTimeout,
            GPIBaddress->value(),
            TransportItem() >= 0 ? Trcmode(TransportItem()) : stored.Transport,
            ResetDelay->value(),
            SettingDelay->value(),
            TransferItem() == 1};
}

void TInstrSetupForm::ApplyButtonClick()
{
    if (!Instrument)
        return;
    Shown().To(*Instrument);
    // A model or transport changed under the driver: what it knew is stale.
    Instrument->Invalidate();
    // Marks the changes as applied, so a following OK does not write them and invalidate the
    // driver again.
    ApplyButton->setEnabled(false);
}

// Test, Read and Send talk to the instrument as the dialog shows it.
void TInstrSetupForm::WithShownConnection(const std::function<void()> &exchange)
{
    // The Apply button is left alone, so changes tried out this way still count as unapplied.
    OverReach(*Instrument, Shown(), exchange);
}

void TInstrSetupForm::OKbuttonClick()
{
    if (ApplyButton->isEnabled())
        ApplyButtonClick();
    accept();
}

void TInstrSetupForm::SettingsBtnClick()
{
    // No checked transport gives -1, which must not be cast to a Trcmode.
    if (!Instrument || TransportItem() < 0)
        return;
    // An enabled Apply stays enabled.
    if (OpenConnectionSettings(this, Trcmode(TransportItem()), TGpibSettings::Visa,
                               {*Instrument, VisaDescripter, VisaTimeout}))
        ApplyButton->setEnabled(true);
}

void TInstrSetupForm::TestBtnClick()
{
    if (!Instrument)
        return;
    try {
        QString info;
        // Only the query runs over the shown connection; the message comes after the stored
        // settings are back, so they are not held off while the user reads it.
        WithShownConnection([&] { info = Instrument->ReadInfo(); });
        UserPrompt().Show(TPromptKind::Information, "Instrument returned info string - " + info);
    } catch (const std::exception &e) {
        ReportInstrumentError(Instrument->Name, QString::fromUtf8(e.what()));
    }
}

void TInstrSetupForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        ShellServices().ShowHelp(QString::fromLatin1(HelpTopic));
    QDialog::keyReleaseEvent(e);
}

// ReadSweep and SendSweepClick pair their values and setters with these edits by position, so a
// change of order or number must be made in all three places.
QList<TFloatEdit *> TInstrSetupForm::SweepEdits() const
{
    return {StartEdit, StopEdit, RbwEdit, VbwEdit, LevelEdit, AttenEdit};
}

// An edit that was never marked has no such property, which reads as false.
bool TInstrSetupForm::Typed(const TFloatEdit &edit) { return edit.property(TypedProperty).toBool(); }

void TInstrSetupForm::SetTyped(TFloatEdit &edit, bool typed)
{
    edit.setProperty(TypedProperty, typed);
    bool any = false;
    // Looks at all the edits, not just the one changed, because Send stays enabled as long as one
    // typed, non-blank field remains.
    for (const TFloatEdit *e : SweepEdits())
        any = any || (Typed(*e) && !e->text().trimmed().isEmpty());
    SendBtn->setEnabled(any);
}

void TInstrSetupForm::ReadSweepClick() { ReadSweep(true); }

void TInstrSetupForm::ReadSweep(bool report)
{
    auto *sa = qobject_cast<TSpecAna *>(Instrument.data());
    if (!sa)
        return;
    try {
        // What the analyser holds now, not what the driver last sent; all
        // read before any is shown, so that a failure leaves the fields as they were.
        double values[6];
        WithShownConnection([&] {
            // Done inside the exchange because OverReach does not invalidate the driver when the
            // shown settings equal the stored ones.
            sa->Invalidate();
            // Scales to the units of the captions: a start of 100e6 becomes 100 MHz, and a
            // bandwidth of 30e3 becomes 30 kHz.
            const double read[] = {sa->GetStart() / 1e6, sa->GetStop() / 1e6, sa->GetRbw() / 1e3,
                                   sa->GetVbw() / 1e3,   sa->GetLevel(),      sa->GetAttenuator()};
            std::copy(std::begin(read), std::end(read), values);
        });
        const QList<TFloatEdit *> edits = SweepEdits();
        for (int i = 0; i < edits.size(); ++i) {
            // The driver's marks of a value its family cannot ask (far below
            // any value, or negative for a bandwidth or attenuator) stay empty.
            const bool known = std::isfinite(values[i]) && values[i] > -1e90 && (i < 3 || i == 4 || values[i] >= 0);
            if (known)
                edits[i]->SetValue(values[i]);
            else
                edits[i]->clear();
            // Filled or cleared, the field no longer holds the user's own entry, so Send must skip
            // it.
            SetTyped(*edits[i], false);
        }
        SweepNote->setText(QStringLiteral("Read from the analyser."));
    } catch (const std::exception &e) {
        const QString why = QString::fromUtf8(e.what());
        SweepNote->setText("Not read: " + why);
        // The instrument may have gone during the exchange, so its name is fetched only if it is
        // still there.
        if (report)
            ReportInstrumentError(Instrument ? Instrument->Name : QString(), why);
    }
}

void TInstrSetupForm::SendSweepClick()
{
    auto *sa = qobject_cast<TSpecAna *>(Instrument.data());
    if (!sa)
        return;
    // Only what the user typed: the others keep what the analyser has.
    using TSetter = void (TSpecAna::*)(double);
    // Each setter stands with the factor that undoes the display unit, in the order of SweepEdits:
    // 30 typed as a kHz bandwidth is sent as 30000. Level and attenuation go unscaled, so 999
    // arrives as 999.
    const std::pair<TSetter, double> setters[] = {{&TSpecAna::SetStart, 1e6}, {&TSpecAna::SetStop, 1e6},
                                                  {&TSpecAna::SetRbw, 1e3},   {&TSpecAna::SetVbw, 1e3},
                                                  {&TSpecAna::SetLevel, 1},   {&TSpecAna::SetAttenuator, 1}};
    const QList<TFloatEdit *> edits = SweepEdits();
    try {
        WithShownConnection([&] {
            for (int i = 0; i < edits.size(); ++i) {
                TFloatEdit &e = *edits[i];
                // A field the user typed in and then emptied is skipped too, so blank text is not
                // sent as a number.
                if (!Typed(e) || e.text().trimmed().isEmpty())
                    continue;
                (sa->*setters[i].first)(double(e.Value()) * setters[i].second);
                // Unmarked one by one as each setter returns: if the third of four throws, the
                // first two are done and the next Send begins with the third.
                SetTyped(e, false);
            }
        });
    } catch (const std::exception &e) {
        ReportInstrumentError(Instrument ? Instrument->Name : QString(), QString::fromUtf8(e.what()));
    }
}
