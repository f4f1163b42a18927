// The analysers' set-up dialogs and the socket dialog: what they show, Apply
// and OK writing the controls to the analyser, Cancel leaving it alone, each
// transport's Settings opening its connection dialog, the socket dialog
// pointing the analyser at the simulated one, and Test asking it who it is.
#include "InstrumentTestSupport.h"
#include "SimVna.h"
#include "VnaBench.h"
#include "instruments/bus/ComPort.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/bus/Visa.h"
#include "instruments/drivers/Scalar.h"
#include "instruments/setup/RS232setupForm.h"
#include "instruments/setup/ScalarSetupForm.h"
#include "instruments/setup/SktSetupForm.h"
#include "instruments/setup/USBsetupForm.h"
#include "instruments/setup/VNAsetupForm.h"
#include "instruments/setup/VisaSetupForm.h"
#include "platform/UserPrompt.h"
#include "ui/ModalDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

TEST(VNAsetupForm, ShowsTheAnalyserAndOkWritesTheControls)
{
    TVNA vna;
    vna.Name = "VNA1";
    vna.SetModel(int(TVNAtype::ZVB));
    // DCOM can be stored although its button is greyed on this system; the dialog has to show it
    // and hand it back unchanged.
    vna.SetRCtype(rc_dcom);
    vna.SetAddress(12);
    vna.SetPorts(4);
    vna.Tracesweeps = false;
    TVNAsetupForm form;
    // execute does not return until the dialog closes, so the hook plays the user and has to close
    // it on each path.
    TModalHookScope hook([&](QDialog &) {
        EXPECT_EQ(form.windowTitle(), "VNA1 - Remote control properties");
        EXPECT_EQ(form.VNAmodel->currentIndex(), int(TVNAtype::ZVB));
        EXPECT_EQ(form.TransportItem(), 5); // "DCOM"
        EXPECT_EQ(form.VNAaddress->value(), 12);
        EXPECT_EQ(form.portCount->value(), 4);
        EXPECT_FALSE(form.Tracesweeps->isChecked());
        // Filling the controls from the analyser must not count as an edit, so Apply starts
        // greyed.
        EXPECT_FALSE(form.ApplyButton->isEnabled());
        form.OKbuttonClick(); // no change: OK still writes, and keeps DCOM
    });
    EXPECT_EQ(form.execute(&vna), QDialog::Accepted);
    EXPECT_EQ(vna.RCtype(), rc_dcom);
    EXPECT_EQ(vna.GetModel(), TVNAtype::ZVB);

    struct TCase {
        const char *name;
        int item;
        Trcmode expected;
    };
    // The item is the id of the radio button in its group, and it equals the number of the
    // transport: LAN is button 2 and rc_lan.
    for (const TCase &c : {TCase{"RS smart USB", 3, rc_usb}, TCase{"Visa", 4, rc_visa}, TCase{"LAN", 2, rc_lan}}) {
        SCOPED_TRACE(c.name);
        // This hook takes over from the one above while it is in scope. The same form is executed
        // again and again, so each run must load the analyser afresh.
        TModalHookScope choose([&](QDialog &) {
            form.VnaRCType->button(c.item)->click();
            EXPECT_TRUE(form.ApplyButton->isEnabled());
            form.VNAaddress->setValue(7);
            form.ApplyButtonClick();
            EXPECT_FALSE(form.ApplyButton->isEnabled());
            // The dialog is closed without pressing OK, so the transport and address checked below
            // were written by Apply.
            form.accept();
        });
        form.execute(&vna);
        EXPECT_EQ(vna.RCtype(), c.expected);
        EXPECT_EQ(vna.Address(), 7);
        // USB, VISA and LAN have their connection dialogs.
        EXPECT_TRUE(form.VNARS232->isEnabled());
    }
}

TEST(VNAsetupForm, CancelLeavesTheAnalyserAsItWas)
{
    TVNA vna;
    vna.SetModel(int(TVNAtype::PNA));
    vna.SetRCtype(rc_gpib);
    // The port count is taken from the analyser, not written as a number, so the test holds
    // whatever the count for this model is.
    const int ports = vna.Ports();
    TVNAsetupForm form;
    TModalHookScope hook([&](QDialog &) {
        // Three controls are changed but never applied, so the dialog must hold the edits itself
        // until Apply or OK.
        form.VNAmodel->setCurrentIndex(int(TVNAtype::HP8510));
        form.VnaRCType->button(2)->click();
        form.portCount->setValue(8);
        form.reject();
    });
    EXPECT_EQ(form.execute(&vna), QDialog::Rejected);
    EXPECT_EQ(vna.GetModel(), TVNAtype::PNA);
    EXPECT_EQ(vna.RCtype(), rc_gpib);
    EXPECT_EQ(vna.Ports(), ports);
}

TEST(VNAsetupForm, TheSocketDialogPointsTheAnalyserAtTheSimulatorAndTestAsksWhoItIs)
{
    TSimInstrument sim;
    TSimVna analyser(sim, TSimVnaDialect::Pna);
    // The server is declared after the simulator it serves, so it is destroyed first and never
    // outlives it.
    TSimTcpServer server(sim);
    TVNA vna;
    vna.Name = "VNA1";
    vna.SetModel(int(TVNAtype::PNA));
    TVNAsetupForm form;
    TScriptedPrompt prompt;
    // Messages go to the scripted prompt while this scope lives; they are collected in its shown
    // list and do not wait for a user.
    TPromptScope promptScope(&prompt);
    // The hook runs for both dialogs: pressing Settings inside it opens the socket dialog, which
    // calls the hook again. The cast tells the two apart, and the early return leads back to the
    // steps after that press.
    TModalHookScope hook([&](QDialog &dialog) {
        if (auto *socket = qobject_cast<TSktSetupForm *>(&dialog)) {
            EXPECT_EQ(socket->windowTitle(), "TCP/IP Set Up");
            EXPECT_EQ(socket->Terminator->currentText(), "LF");
            socket->HostEdit->setText("127.0.0.1");
            // In Qt, setText emits textChanged but not textEdited, which stands for typing by the
            // user, so the signal is sent by hand.
            emit socket->HostEdit->textEdited("127.0.0.1");
            socket->PortNo->setValue(server.Port());
            socket->Timeout->setValue(2000);
            socket->OkbuttonClick();
            return;
        }
        form.VnaRCType->button(2)->click();
        form.ApplyButtonClick();
        form.VNARS232->click();
        // Apply was greyed by ApplyButtonClick above; a confirmed change in the connection dialog
        // makes it available again.
        EXPECT_TRUE(form.ApplyButton->isEnabled());
        form.TestBtn->click();
        form.OKbuttonClick();
    });
    form.execute(&vna);
    EXPECT_EQ(vna.Socket().Address(), "127.0.0.1");
    EXPECT_EQ(vna.Socket().Port(), server.Port());
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown.first().startsWith("Instrument returned info string - ")) << prompt.shown.first().toStdString();
    // The text must be longer than its fixed beginning, which shows that the analyser really
    // answered with something.
    EXPECT_GT(prompt.shown.first().size(), int(strlen("Instrument returned info string - ")));
}

// Test asks the analyser over the connection the dialog shows, LAN not yet
// applied, and Cancel leaves the stored GPIB. Before, Test used the stored
// connection (the instrument set-up dialog's Test, Read and Send likewise).
TEST(VNAsetupForm, TestUsesTheConnectionShown)
{
    TSimInstrument sim;
    TSimVna analyser(sim, TSimVnaDialect::Pna);
    TSimTcpServer server(sim);
    TVNA vna;
    vna.Name = "VNA1";
    vna.SetModel(int(TVNAtype::PNA));
    // The last check proves something only if the analyser starts on GPIB, so the test stops here
    // if it does not.
    ASSERT_EQ(vna.RCtype(), rc_gpib);
    TVNAsetupForm form;
    TScriptedPrompt prompt;
    TPromptScope promptScope(&prompt);
    TModalHookScope hook([&](QDialog &dialog) {
        if (auto *socket = qobject_cast<TSktSetupForm *>(&dialog)) {
            socket->HostEdit->setText("127.0.0.1");
            emit socket->HostEdit->textEdited("127.0.0.1");
            socket->PortNo->setValue(server.Port());
            socket->OkbuttonClick();
            return;
        }
        // LAN is chosen without Apply, so at the moment of the Test the analyser still has GPIB
        // stored and only the dialog knows of LAN.
        form.VnaRCType->button(2)->click();
        form.VNARS232->click();
        form.TestBtn->click();
        form.reject();
    });
    form.execute(&vna);
    // Exactly one message: the reply to Test. An error on the way would add another or take its
    // place.
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown.first().startsWith("Instrument returned info string - ")) << prompt.shown.first().toStdString();
    EXPECT_EQ(vna.RCtype(), rc_gpib) << "the stored connection stays";
}

TEST(SktSetupForm, OkWithoutAnEditLeavesTheSocketConnected)
{
    TVnaBench bench(TVNAtype::PNA);
    // A query opens the connection; without it the later check that OK leaves the socket connected
    // would have nothing to keep.
    bench.vna.Query("*IDN?");
    ASSERT_TRUE(bench.vna.Socket().Connected());
    TSktSetupForm form;
    TModalHookScope hook([&](QDialog &) {
        EXPECT_EQ(form.PortNo->value(), bench.server.Port());
        // Loading the port and the other values into the controls must not set this flag, or OK
        // would close the connection for nothing.
        EXPECT_FALSE(form.changed);
        form.OkbuttonClick();
    });
    form.execute(bench.vna.Socket());
    EXPECT_TRUE(bench.vna.Socket().Connected());

    TModalHookScope edit([&](QDialog &) {
        form.Timeout->setValue(3000);
        form.OkbuttonClick();
    });
    form.execute(bench.vna.Socket());
    // A real edit does drop the connection, since the open one was made with the old settings; the
    // new time-out is already stored.
    EXPECT_FALSE(bench.vna.Socket().Connected());
    EXPECT_EQ(bench.vna.Socket().TimeOut(), 3000);
}

namespace {

// The dialog's button of that role, pressed as a user would.
void Press(QDialog &dialog, QDialogButtonBox::StandardButton which)
{
    // A dialog may have more than one button box, and button() gives null for a box without that
    // role. The search ends at the first match, because the click may already have closed the
    // dialog.
    for (QDialogButtonBox *box : dialog.findChildren<QDialogButtonBox *>())
        if (QPushButton *b = box->button(which)) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no such button in " << dialog.windowTitle().toStdString();
}

// One transport of an analyser dialog: its radio item, the dialog its
// Settings opens (none: the button is greyed), what is entered there, and
// what the analyser holds after the analyser dialog's OK.
struct TSettingsRow {
    const char *transport;
    // Used twice: as the id of the radio button to press and, cast to Trcmode, as the transport
    // expected afterwards.
    int item;
    // Also the window title by which the opened dialog is recognised; null says that Settings must
    // open nothing.
    const char *dialog;
    std::function<void(QDialog &)> fill;
    // Empty for a transport without a dialog, so it has to be tested before the call: calling an
    // empty std::function throws.
    std::function<void(TInstrument &)> check;
};

std::vector<TSettingsRow> SettingsRows()
{
    return {
        {"RS232", 1, "RS232 setup",
         [](QDialog &d) { qobject_cast<TRS232setupForm *>(&d)->BaudRate->setCurrentText("57600"); },
         [](TInstrument &i) { EXPECT_EQ(i.Comport().Baud(), 57600); }},
        {"LAN", 2, "TCP/IP Set Up",
         [](QDialog &d) {
             auto *s = qobject_cast<TSktSetupForm *>(&d);
             s->HostEdit->setText("127.0.0.1");
             emit s->HostEdit->textEdited("127.0.0.1");
             s->PortNo->setValue(5026);
         },
         [](TInstrument &i) { EXPECT_EQ(i.Socket().Port(), 5026); }},
        {"USB", 3, "USB setup",
         [](QDialog &d) { qobject_cast<TUSBsetupform *>(&d)->Descripter->setText("USB::0x0AAD::0x0005::101"); },
         [](TInstrument &i) { EXPECT_EQ(i.Descriptor, "USB::0x0AAD::0x0005::101"); }},
        {"Visa", 4, "Visa control properties",
         [](QDialog &d) {
             auto *v = qobject_cast<TVisaSetupForm *>(&d);
             v->Descripter->setText("TCPIP0::10.0.0.7::inst0::INSTR");
             v->Timeout->setValue(7000);
         },
         [](TInstrument &i) {
             // USB and VISA share this one field, so the VISA row overwrites what the USB row
             // left. Each row is therefore checked straight after its own OK, before the next one
             // runs.
             EXPECT_EQ(i.Descriptor, "TCPIP0::10.0.0.7::inst0::INSTR");
             EXPECT_EQ(i.VisaTimeOut, 7000);
         }},
        // The GPIB card is the program's: its settings are under Options.
        {"GPIB", 0, nullptr, {}, {}},
    };
}

// Drives one analyser dialog through every row: chooses the transport,
// presses Settings, fills and confirms what opens, then OK.
void EachTransportsSettings(QDialog &form, QButtonGroup *transports, QPushButton *settings,
                            const std::function<int()> &open, TInstrument &inst)
{
    // The library object is shared by the whole program. It is unloaded before its location
    // changes, so that the stub is what gets loaded next.
    TVisaLibrary &visa = TVisaLibrary::Instance();
    visa.Unload();
    visa.SetLocation(STUB_VISA);
    for (const TSettingsRow &row : SettingsRows()) {
        SCOPED_TRACE(row.transport);
        QStringList opened;
        TModalHookScope hook([&](QDialog &dialog) {
            // Whatever opens besides the analyser dialog came from Settings. It is filled and
            // confirmed here, and control then returns to the line after the click on Settings.
            if (&dialog != &form) {
                opened << dialog.windowTitle();
                row.fill(dialog);
                Press(dialog, QDialogButtonBox::Ok);
                return;
            }
            transports->button(row.item)->click();
            EXPECT_EQ(settings->isEnabled(), row.dialog != nullptr);
            // A greyed button must say why in its tool tip, and a working one has none, so both
            // checks turn on the same condition.
            EXPECT_EQ(settings->toolTip().isEmpty(), row.dialog != nullptr);
            // In Qt a click on a disabled button does nothing, so the GPIB row can go through the
            // same steps and opens no dialog.
            settings->click();
            Press(form, QDialogButtonBox::Ok);
        });
        // Opening is left to the caller because each analyser dialog's execute takes its own type
        // of analyser.
        EXPECT_EQ(open(), QDialog::Accepted);
        // The list also catches a dialog that opens twice or under the wrong title.
        EXPECT_EQ(opened, row.dialog ? QStringList{row.dialog} : QStringList{});
        EXPECT_EQ(inst.RCtype(), Trcmode(row.item));
        if (row.check)
            row.check(inst);
    }
    visa.Unload();
    // The usual library name is put back, or later tests in the same process would go on using the
    // stub.
    visa.SetLocation("libvisa.so");
}

} // namespace

TEST(VNAsetupForm, EachTransportsSettingsOpensItsDialogAndDcomIsGreyedWithItsReason)
{
    TVNA vna;
    vna.Name = "VNA1";
    TVNAsetupForm form;
    EachTransportsSettings(form, form.VnaRCType, form.VNARS232, [&] { return form.execute(&vna); }, vna);
    // Button 5 has no row in the table above: a greyed transport cannot be chosen, so only its
    // state and its reason are checked.
    QAbstractButton *dcom = form.VnaRCType->button(5);
    EXPECT_EQ(dcom->text(), "DCOM");
    EXPECT_FALSE(dcom->isEnabled());
    EXPECT_TRUE(dcom->toolTip().contains("does not run on this system")) << dcom->toolTip().toStdString();
}

TEST(ScalarSetupForm, EachTransportsSettingsOpensItsDialog)
{
    TScalar scalar;
    scalar.Name = "Scalar1";
    TScalarSetupForm form;
    // The same rows serve this dialog because its transport buttons use the same ids, 0 for GPIB
    // up to 4 for VISA.
    EachTransportsSettings(form, form.RCType, form.VNARS232, [&] { return form.execute(&scalar); }, scalar);
    EXPECT_EQ(form.windowTitle(), "Scalar1 - Scalar Properties");
}

// OK writes every control, the model before the address (the HP 8757's
// pass-through follows the address); Cancel leaves the analyser alone.
TEST(ScalarSetupForm, ShowsTheAnalyserAndOkWritesTheModelAddressesTransportAndMode)
{
    TScalar scalar;
    scalar.Name = "Scalar1";
    scalar.SetAddress(12);
    scalar.SetRCtype(rc_IVI); // beyond the five items: "Visa" is chosen
    TScalarSetupForm form;
    TModalHookScope hook([&](QDialog &) {
        EXPECT_EQ(form.SCmodel->currentText(), "IFR6200");
        EXPECT_EQ(form.SCaddress->value(), 12);
        EXPECT_EQ(form.ScSrcAdr->value(), 19);
        EXPECT_EQ(form.TransportItem(), 4);
        EXPECT_EQ(form.TransferItem(), 0);
        EXPECT_FALSE(form.ApplyButton->isEnabled());
        // The controls are set in the order model, address, source address, but nothing reaches
        // the analyser until OK, so the order of writing is the dialog's own.
        form.SCmodel->setCurrentText("HP8757");
        form.SCaddress->setValue(16);
        form.ScSrcAdr->setValue(21);
        form.TrMode->button(1)->click();
        form.RCType->button(0)->click();
        EXPECT_TRUE(form.ApplyButton->isEnabled());
        form.OKbutton->click();
    });
    EXPECT_EQ(form.execute(&scalar), QDialog::Accepted);
    EXPECT_EQ(scalar.Model(), TSCtype::SC8757);
    EXPECT_EQ(scalar.Address(), 16);
    // The pass-through has no control here: for the HP 8757 it is the analyser's address plus one,
    // 16 + 1 = 17.
    EXPECT_EQ(scalar.PassThroughAddress(), 17);
    EXPECT_EQ(scalar.SrcAddress(), 21);
    EXPECT_EQ(scalar.TransferMode, 1);
    EXPECT_EQ(scalar.RCtype(), rc_gpib);

    TModalHookScope cancel([&](QDialog &) {
        // The form is used a second time and now shows 21; the unconfirmed 5 must be lost with
        // Cancel.
        form.ScSrcAdr->setValue(5);
        form.CancelButton->click();
    });
    EXPECT_EQ(form.execute(&scalar), QDialog::Rejected);
    EXPECT_EQ(scalar.SrcAddress(), 21);
}
