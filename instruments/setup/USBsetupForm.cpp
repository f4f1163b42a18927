/*
 * Finds USB instruments through two libraries and lets the user pick or type the descriptor stored
 * in an instrument. ScanBtnClick runs ScanSensors and then ScanSmartInstruments, and both add one
 * text line per accepted device to the list. Clicking a line copies its text into the edit field,
 * and OK stores that field in the instrument, so the list text itself is the descriptor format.
 * The scan runs inside the button's click handler; stopscan carries a Cancel click into the
 * smart-instrument loop, which lets events through between devices.
 */
#include "instruments/setup/USBsetupForm.h"

#include "instruments/Instrument.h"
#include "instruments/bus/SiControl.h"
#include "instruments/drivers/LbApi.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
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
#include <QVBoxLayout>

namespace {

const QString HelpTopic = QStringLiteral("html\\RSsmartUSBSetup.htm");

// The smart instruments the drivers know: AM300, FS300, SM300, UP300, FS315.
bool KnownSmartProduct(unsigned productId)
{
    // Decimal product ids; 28 appears as 0x001C in a descriptor.
    for (unsigned known : {5u, 6u, 7u, 8u, 28u})
        if (productId == known)
            return true;
    return false;
}

// More devices than one computer's USB buses can address (127 each) are a
// library's garbage, not devices: asking for each of them would hang the scan.
constexpr int MaxUsbDevices = 1024;

// A count of 1024 still passes and 1025 throws. Zero or a negative count passes too, and the
// callers' loops then do not run.
void RequireDeviceCount(int count, const char *library, const char *what)
{
    if (count > MaxUsbDevices)
        throw ETrellinError(std::string("The ") + library + " library reports " + std::to_string(count) + " " + what);
}

// At least four upper-case hexadecimal digits.
QString Hex4(unsigned value) { return QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0')); }

} // namespace

TUSBsetupform::TUSBsetupform(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("USB setup"));
    ListBox1 = new QListWidget;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    connect(ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { Descripter->setText(item->text()); });
    Descripter = new QLineEdit;
    Descripter->setObjectName(QStringLiteral("Descripter"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Descriptor"), Descripter);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QDialogButtonBox::Ok);
    ScanBtn = buttons->addButton(QStringLiteral("Scan"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    // The text is trimmed and stored as Latin-1. Without an instrument OK only closes the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Finst)
            Finst->Descriptor = Descripter->text().trimmed().toLatin1();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        // Cancel can arrive from processEvents in the middle of a scan; closing the dialog alone
        // would not end that loop.
        stopscan = true;
        reject();
    });
    connect(ScanBtn, &QPushButton::clicked, this, [this] { ScanBtnClick(); });
    connect(help, &QPushButton::clicked, this, [] { ShellServices().ShowHelp(HelpTopic); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Instrument found")));
    layout->addWidget(ListBox1, 1);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Keeps the bare pointer, so the instrument must live until the dialog has closed.
int TUSBsetupform::execute(TInstrument *AInst)
{
    Finst = AInst;
    Descripter->setText(AInst ? QString::fromLatin1(AInst->Descriptor) : QString());
    return ExecModal(*this);
}

void TUSBsetupform::ScanBtnClick()
{
    ListBox1->clear();
    // The scan lets events through, so an enabled button could start a second scan inside the
    // first.
    ScanBtn->setEnabled(false);
    stopscan = false;
    // Scan is offered again however the scan ends, also by a library's error.
    struct TScanOver {
        TUSBsetupform &form;
        ~TScanOver()
        {
            form.ScanBtn->setEnabled(true);
            form.stopscan = false;
        }
    } over{*this};
    // A library that fails says why; the other is still searched.
    for (void (TUSBsetupform::*scan)() : {&TUSBsetupform::ScanSensors, &TUSBsetupform::ScanSmartInstruments}) {
        try {
            (this->*scan)();
        } catch (const std::exception &e) {
            UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        }
    }
    // An empty list must not pass for "no instrument connected" when nothing could be searched.
    if (!TLbApiLibrary::Instance().Loaded() && !TSiControlLibrary::Instance().Loaded())
        UserPrompt().Show(TPromptKind::Information,
                          "No USB library was found: neither the power-sensor library (" +
                              TLbApiLibrary::Instance().Location() + ") nor the smart-instrument library (" +
                              TSiControlLibrary::Instance().Location() + ") is installed.");
}

void TUSBsetupform::ScanSensors()
{
    TLbApiLibrary &lib = TLbApiLibrary::Instance();
    // A library that does not load adds nothing to the list and is passed over here; ScanBtnClick
    // speaks up when neither library is loaded.
    if (!lib.Load())
        return;
    const int count = lib.LB_SensorCnt();
    RequireDeviceCount(count, "power-sensor", "sensors");
    // Sensor indexes run from 1 to count, unlike the devices of the other library, which start at
    // 0.
    for (int k = 1; k <= count; ++k) {
        const int address = lib.LB_GetAddress_Idx(k);
        // Serial numbers are cut to six characters: model M, serial 12345678 and address 3 give
        // 'M:SN123456:Addr:3'.
        ListBox1->addItem(lib.SensorModelName(address) + ":SN" + lib.SensorSerial(address).left(6) + ":Addr:" +
                          QString::number(address));
    }
}

void TUSBsetupform::ScanSmartInstruments()
{
    TSiControlLibrary &lib = TSiControlLibrary::Instance();
    if (!lib.Load())
        return;
    const int count = lib.DeviceCount();
    RequireDeviceCount(count, "USB smart-instrument", "devices");
    for (int i = 0; i < count; ++i) {
        // Looked at before the next device is asked, as processEvents at the end of an earlier
        // round may have handled Cancel.
        if (stopscan)
            return;
        TSiDeviceInfo info;
        if (!lib.DeviceInfo(i, info) || !KnownSmartProduct(info.ProductId))
            continue;
        // Vendor 2748, product 6 and serial 100123 give 'USB::0x0ABC::0x0006::100123'.
        ListBox1->addItem("USB::0x" + Hex4(info.VendorId) + "::0x" + Hex4(info.ProductId) +
                          "::" + QString::number(info.ModelSerialNo));
        // Cancel is seen between devices.
        QCoreApplication::processEvents();
    }
}

void TUSBsetupform::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        ShellServices().ShowHelp(HelpTopic);
    QDialog::keyReleaseEvent(e);
}
