// The GPIB controller's "System setup" and an instrument's "RS232 setup":
// what they show, Apply/OK writing the controls, Cancel leaving everything
// as it was (a Test of the LAN adapter included); the VISA and USB
// connection dialogs with what their libraries find.
#include "InstrumentTestSupport.h"
#include "SimPrologix.h"
#include "SimServer.h"
#include "instruments/Instrument.h"
#include "instruments/bus/BusSettings.h"
#include "instruments/bus/ComPort.h"
#include "instruments/bus/Gpib.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/bus/SiControl.h"
#include "instruments/drivers/LbApi.h"
#include "instruments/setup/InstrSetupForm.h"
#include "instruments/setup/RS232setupForm.h"
#include "instruments/setup/SktSetupForm.h"
#include "instruments/setup/SystemForm.h"
#include "instruments/setup/USBsetupForm.h"
#include "instruments/setup/VisaSetupForm.h"
#include "instruments/bus/Visa.h"
#include "platform/IniFile.h"
#include "platform/UserPrompt.h"
#include "ui/ModalDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(SystemForm, DefaultsItemsApplyAndCancel)
{
    QTemporaryDir dir;
    TGPIB gpib;
    ReadSystemSettings(TIniFile(dir.filePath("empty.ini")), gpib);
    TSystemForm form(gpib);
    EXPECT_EQ(form.CardDriver(), 1); // NI-488.2
    EXPECT_EQ(form.BoardNo->value(), 0);
    EXPECT_EQ(form.BoardName->text(), "hpib7");
    EXPECT_TRUE(form.AssertREN->isChecked());
    EXPECT_EQ(form.HostEdit->text(), "192.168.1.128");
    EXPECT_FALSE(form.ApplyButton->isEnabled());
    // Only the chosen driver's settings are open to edits.
    EXPECT_TRUE(form.BoardNo->isEnabled());
    EXPECT_FALSE(form.BoardName->isEnabled());
    EXPECT_FALSE(form.TestBtn->isEnabled());

    // "None" is no card, and shows again as "None".
    form.SetCardDriver(4);
    EXPECT_TRUE(form.ApplyButton->isEnabled());
    form.ApplyButtonClick();
    EXPECT_EQ(gpib.LibType(), LtNone);
    EXPECT_FALSE(form.ApplyButton->isEnabled());
    form.FormActivate();
    EXPECT_EQ(form.CardDriver(), 4);

    // Cancel after edits keeps what was applied before.
    TModalHookScope hook([&](QDialog &) {
        form.SetCardDriver(3);
        form.HostEdit->setText("10.0.0.7");
        form.reject();
    });
    EXPECT_EQ(form.Execute(), QDialog::Rejected);
    EXPECT_EQ(gpib.LibType(), LtNone);
    EXPECT_EQ(gpib.LanIP, "192.168.1.128");

    // A "None" written by the old dialog as the fifth item reads as no card.
    TIniFile ini(dir.filePath("old.ini"));
    ini.WriteInteger("System", "CardDriver", 4);
    TGPIB old;
    ReadSystemSettings(ini, old);
    EXPECT_EQ(old.LibType(), LtNone);
}

TEST(SystemForm, TestAsksTheAdapterWithoutTouchingTheController)
{
    TSimPrologix adapter;
    adapter.SetVersion("Prologix GPIB-ETHERNET Controller version 01.06.06.00");
    TSimTcpServer server{adapter};
    TGPIB gpib;
    gpib.LanPort = server.Port();
    TSystemForm form(gpib);
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TModalHookScope hook([&](QDialog &) {
        form.SetCardDriver(3);
        form.HostEdit->setText("127.0.0.1");
        form.TestBtnClick();
        form.reject();
    });
    form.Execute();
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(prompt.shown[0], "Adapter response -\"Prologix GPIB-ETHERNET Controller version 01.06.06.00\"");
    EXPECT_EQ(gpib.LibType(), LtNi488); // cancelled: the controller is as it was
    EXPECT_EQ(gpib.LanIP, "192.168.1.128");
}

// An address no adapter can have is refused in its field: OK and Apply say
// why and keep the dialog open with the address selected, and Test pings
// nothing; the controller keeps its address. A host name is taken.
TEST(SystemForm, AnImpossibleLanAddressIsRefusedInItsField)
{
    QTemporaryDir dir;
    TGPIB gpib;
    ReadSystemSettings(TIniFile(dir.filePath("empty.ini")), gpib);
    TSystemForm form(gpib);
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    struct Row {
        const char *typed;
        const char *said; // the start of the refusal; null: taken
    };
    const Row rows[] = {
        {"999.1.2.3", "\"999.1.2.3\" is no IP address: each of its four numbers is 0 to 255, and \"999\" is not."},
        {"10.0.0", "\"10.0.0\" is no IP address: an address is four numbers of 0 to 255 joined by points."},
        {"10.0..7", "\"10.0..7\" is no IP address: each of its four numbers is 0 to 255, and one is missing."},
        {"prologix_1", "\"prologix_1\" is neither an IP address"},
        {"", "Enter the IP address"},
        {"10.0.0.7", nullptr},
        {"prologix-1.lab", nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        prompt.shown.clear();
        bool closed = false;
        TModalHookScope hook([&](QDialog &) {
            form.SetCardDriver(3); // Prologix LAN
            form.HostEdit->setFocus();
            form.HostEdit->selectAll();
            QTest::keyClicks(form.HostEdit, QString::fromLatin1(row.typed));
            if (!*row.typed)
                QTest::keyClick(form.HostEdit, Qt::Key_Delete);
            for (QPushButton *b : form.findChildren<QPushButton *>())
                if (b->text().remove(u'&') == "OK")
                    b->click();
            closed = !form.isVisible();
            if (!closed) {
                EXPECT_EQ(form.HostEdit->selectedText(), QString::fromLatin1(row.typed));
                form.TestBtnClick();
                form.reject();
            }
        });
        form.Execute();
        if (row.said) {
            EXPECT_FALSE(closed);
            ASSERT_EQ(prompt.shown.size(), 2) << "OK and Test each say it";
            EXPECT_TRUE(prompt.shown[0].startsWith(QString::fromUtf8(row.said))) << prompt.shown[0].toStdString();
            EXPECT_EQ(prompt.shown[1], prompt.shown[0]);
            EXPECT_EQ(gpib.LanIP, "192.168.1.128");
        } else {
            EXPECT_TRUE(closed);
            EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("\n").toStdString();
            EXPECT_EQ(gpib.LanIP, QString::fromLatin1(row.typed));
            gpib.LanIP = "192.168.1.128";
        }
    }
}

// The socket of a LAN instrument refuses an impossible host the same way.
TEST(SktSetupForm, AnImpossibleHostIsRefusedInItsField)
{
    TLANSocket socket;
    socket.SetAddress("10.0.0.7");
    TSktSetupForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TModalHookScope hook([&](QDialog &) {
        form.HostEdit->selectAll();
        QTest::keyClicks(form.HostEdit, QStringLiteral("300.2.2.2"));
        form.OKbutton->click();
        EXPECT_TRUE(form.isVisible());
        form.PingClick();
        form.reject();
    });
    EXPECT_EQ(form.execute(socket), QDialog::Rejected);
    ASSERT_EQ(prompt.shown.size(), 2);
    EXPECT_TRUE(prompt.shown[0].startsWith("\"300.2.2.2\" is no IP address")) << prompt.shown[0].toStdString();
    EXPECT_EQ(socket.Address(), "10.0.0.7");
}

TEST(RS232setupForm, ShowsThePortAppliesAndRefusesABaudRateThatIsNoNumber)
{
    TcomPort port;
    port.SetDevice("/dev/ttyTEST9");
    port.SetBaud(19200);
    port.SetBitsPerByte(7);
    port.SetParity(2);
    port.SetEndOfResponse("\n");
    port.SetTimeout(2500);
    port.SendEOL = false;
    TRS232setupForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TModalHookScope hook([&](QDialog &) {
        EXPECT_EQ(form.PortNo->currentText(), "/dev/ttyTEST9"); // kept, though this machine has no such port
        EXPECT_EQ(form.BaudRate->currentText(), "19200");
        EXPECT_EQ(form.Bits->currentIndex(), 1);
        EXPECT_EQ(form.ParityBits->currentText(), "Even");
        EXPECT_EQ(form.Terminator->currentText(), "LF");
        EXPECT_EQ(form.Timeout->value(), 2);
        EXPECT_FALSE(form.SetEOLonWrite->isChecked());
        EXPECT_FALSE(form.ApplyButton->isEnabled());

        form.BaudRate->setCurrentText("fast");
        EXPECT_THROW(form.ApplyClick(), ETrellinError);
        EXPECT_EQ(port.Baud(), 19200);
        form.BaudRate->setCurrentText("115200");
        form.Terminator->setCurrentText("CR+LF");
        form.ApplyClick();
        form.accept();
    });
    EXPECT_EQ(form.execute(port), QDialog::Accepted);
    EXPECT_EQ(port.Baud(), 115200);
    EXPECT_EQ(port.EndOfResponse(), "\r\n");
    EXPECT_EQ(port.Timeout(), 2000); // whole seconds
    EXPECT_EQ(port.BitsPerByte(), 7);
    EXPECT_EQ(port.Device(), "/dev/ttyTEST9");

    // Cancel leaves the port as it was.
    TModalHookScope cancel([&](QDialog &) {
        form.BaudRate->setCurrentText("300");
        form.reject();
    });
    EXPECT_EQ(form.execute(port), QDialog::Rejected);
    EXPECT_EQ(port.Baud(), 115200);
}

TEST(VisaSetupForm, ScanListsInstrumentsAndSocketsAndOkWritesBack)
{
    TVisaLibrary &visa = TVisaLibrary::Instance();
    visa.Unload();
    visa.SetLocation(STUB_VISA);
    StubFunction<void (*)()>(STUB_VISA, "stubvisa_reset")();
    StubFunction<void (*)(const char *)>(STUB_VISA, "stubvisa_set_resources")(
        "GPIB0::5::INSTR;TCPIP0::10.0.0.2::inst0::INSTR;TCPIP0::10.0.0.3::5025::SOCKET");
    TVisaSetupForm form;
    QByteArray descriptor = "GPIB0::9::INSTR";
    int timeout = 3000;
    TModalHookScope hook([&](QDialog &) {
        EXPECT_EQ(form.Descripter->text(), "GPIB0::9::INSTR");
        EXPECT_EQ(form.Timeout->value(), 3000);
        form.ScanBtnClick();
        EXPECT_EQ(form.StatusBar1->currentMessage(), "Scan complete-3 Instruments found");
        ASSERT_EQ(form.ListBox1->count(), 3);
        EXPECT_EQ(form.ListBox1->item(2)->text(), "TCPIP0::10.0.0.3::5025::SOCKET");
        emit form.ListBox1->itemClicked(form.ListBox1->item(1));
        form.Timeout->setValue(8000);
        form.accept();
    });
    EXPECT_EQ(form.execute(descriptor, timeout), QDialog::Accepted);
    EXPECT_EQ(descriptor, "TCPIP0::10.0.0.2::inst0::INSTR");
    EXPECT_EQ(timeout, 8000);

    // Cancel leaves both; no library says so before anything is shown.
    TModalHookScope cancel([&](QDialog &) {
        form.Descripter->setText("changed");
        form.reject();
    });
    EXPECT_EQ(form.execute(descriptor, timeout), QDialog::Rejected);
    EXPECT_EQ(descriptor, "TCPIP0::10.0.0.2::inst0::INSTR");
    visa.Unload();
    visa.SetLocation("/nonexistent/libvisa.so");
    try {
        form.execute(descriptor, timeout);
        ADD_FAILURE() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "There is no VISA implementation installed!");
    }
    visa.SetLocation("libvisa.so");
}

// The USB dialog lists what the power-sensor and smart-instrument libraries
// find; a chosen entry becomes the instrument's descriptor at OK, through
// the instrument set-up dialog too, and Cancel leaves it.
TEST(USBsetupForm, ScanListsSensorsAndSmartInstrumentsAndOkWritesTheDescriptor)
{
    TLbApiLibrary &sensors = TLbApiLibrary::Instance();
    TSiControlLibrary &smart = TSiControlLibrary::Instance();
    sensors.Unload();
    smart.Unload();
    sensors.SetLocation(STUB_LBAPI);
    smart.SetLocation(STUB_SICONTROL);
    // Through the binding first: it undoes what the library's start-up does to the rounding.
    ASSERT_TRUE(sensors.Load());
    const auto setModel = StubFunction<void (*)(int)>(STUB_LBAPI, "StubLb_SetModelCode");
    const auto setSerial = StubFunction<void (*)(const char *)>(STUB_LBAPI, "StubLb_SetSerial");
    ASSERT_TRUE(setModel && setSerial);
    setModel(1);
    setSerial("123456789");

    TInstrument inst;
    inst.Descriptor = "USB::old";
    const QStringList expected = {"LB478A:SN123456:Addr:11", "LB478A:SN123456:Addr:12",
                                  "USB::0x0AAD::0x0006::100500"}; // the unknown product and the failed device are left out
    QStringList listed;
    {
        TModalHookScope hook([&](QDialog &d) {
            auto &usb = dynamic_cast<TUSBsetupform &>(d);
            EXPECT_EQ(usb.windowTitle(), "USB setup");
            EXPECT_EQ(usb.Descripter->text(), "USB::old");
            usb.ScanBtnClick();
            EXPECT_TRUE(usb.ScanBtn->isEnabled());
            for (int i = 0; i < usb.ListBox1->count(); ++i)
                listed << usb.ListBox1->item(i)->text();
            usb.reject();
        });
        TUSBsetupform usb;
        EXPECT_EQ(usb.execute(&inst), int(QDialog::Rejected));
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(inst.Descriptor, "USB::old");

    // Through the instrument's own dialog: Settings on USB, an entry chosen, OK, then OK.
    TInstrSetupForm setup;
    TModalHookScope hook([&](QDialog &d) {
        if (auto *usb = qobject_cast<TUSBsetupform *>(&d)) {
            usb->ScanBtnClick();
            const QList<QListWidgetItem *> found = usb->ListBox1->findItems("USB::0x0AAD", Qt::MatchStartsWith);
            ASSERT_EQ(found.size(), 1);
            emit usb->ListBox1->itemClicked(found.front());
            EXPECT_EQ(usb->Descripter->text(), "USB::0x0AAD::0x0006::100500");
            usb->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            return;
        }
        auto &form = dynamic_cast<TInstrSetupForm &>(d);
        form.SetTransportItem(int(rc_usb));
        EXPECT_TRUE(form.SettingsBtn->isEnabled());
        form.SettingsBtnClick();
        EXPECT_TRUE(form.ApplyButton->isEnabled());
        form.OKbuttonClick();
    });
    EXPECT_EQ(setup.Execute(&inst), int(QDialog::Accepted));
    EXPECT_EQ(inst.RCtype(), rc_usb);
    EXPECT_EQ(inst.Descriptor, "USB::0x0AAD::0x0006::100500");

    sensors.Unload();
    smart.Unload();
    sensors.SetLocation(QStringLiteral("libLB_API2.so"));
    smart.SetLocation(QStringLiteral("libsicontrol.so"));
}

// A library that reports more devices than a computer can hold (a count of
// garbage) is refused with a message naming the count, at once, instead of
// being asked for each of two billion devices; the other library is still
// searched.
TEST(USBsetupForm, ScanRefusesADeviceCountNoComputerHolds)
{
    TLbApiLibrary &sensors = TLbApiLibrary::Instance();
    TSiControlLibrary &smart = TSiControlLibrary::Instance();
    sensors.Unload();
    smart.Unload();
    sensors.SetLocation(STUB_LBAPI);
    smart.SetLocation(STUB_SICONTROL);
    const auto sensorCount = StubFunction<void (*)(int)>(STUB_LBAPI, "StubLb_SetSensorCount");
    const auto deviceCount = StubFunction<void (*)(int)>(STUB_SICONTROL, "StubSi_SetDeviceCount");
    ASSERT_TRUE(sensorCount && deviceCount);
    TScriptedPrompt prompt;
    TPromptScope prompting(&prompt);
    struct TCase {
        const char *name;
        int sensors, devices;
        QStringList shown;
        int listed;
    };
    const TCase cases[] = {
        {"sensors", 2147483647, 3, {"The power-sensor library reports 2147483647 sensors"}, 1},
        {"smart instruments", 2, 1000000, {"The USB smart-instrument library reports 1000000 devices"}, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        sensorCount(c.sensors);
        deviceCount(c.devices);
        prompt.shown.clear();
        TUSBsetupform usb;
        QElapsedTimer clock;
        clock.start();
        usb.ScanBtn->click();
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(prompt.shown, c.shown);
        EXPECT_EQ(usb.ListBox1->count(), c.listed);
        EXPECT_TRUE(usb.ScanBtn->isEnabled());
    }
    sensorCount(2);
    deviceCount(3);
    sensors.Unload();
    smart.Unload();
    sensors.SetLocation(QStringLiteral("libLB_API2.so"));
    smart.SetLocation(QStringLiteral("libsicontrol.so"));
}

// With neither USB library installed the scan ended with an empty list and
// no word, as though no instrument were connected; it now says that no
// library was found, naming both, as the IO-library scan does.
TEST(USBsetupForm, ScanWithNoLibrarySaysSo)
{
    TLbApiLibrary &sensors = TLbApiLibrary::Instance();
    TSiControlLibrary &smart = TSiControlLibrary::Instance();
    sensors.Unload();
    smart.Unload();
    sensors.SetLocation(QStringLiteral("/nonexistent/libLB_API2.so"));
    smart.SetLocation(QStringLiteral("/nonexistent/libsicontrol.so"));
    TScriptedPrompt prompt;
    TPromptScope prompting(&prompt);
    TUSBsetupform usb;
    usb.ScanBtn->click();
    EXPECT_EQ(prompt.shown, QStringList{"No USB library was found: neither the power-sensor library "
                                        "(/nonexistent/libLB_API2.so) nor the smart-instrument library "
                                        "(/nonexistent/libsicontrol.so) is installed."});
    EXPECT_EQ(usb.ListBox1->count(), 0);
    EXPECT_TRUE(usb.ScanBtn->isEnabled());
    sensors.SetLocation(QStringLiteral("libLB_API2.so"));
    smart.SetLocation(QStringLiteral("libsicontrol.so"));
}
