// The analyser's set-up dialog and the socket dialog: what they show, Apply
// and OK writing the controls to the analyser, Cancel leaving it alone, the
// socket dialog pointing the analyser at the simulated one, and Test asking
// it who it is.
#include "InstrumentTestSupport.h"
#include "SimVna.h"
#include "VnaBench.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/setup/SktSetupForm.h"
#include "instruments/setup/VNAsetupForm.h"
#include "platform/UserPrompt.h"
#include "ui/ModalDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

TEST(VNAsetupForm, ShowsTheAnalyserAndOkWritesTheControls)
{
    TVNA vna;
    vna.Name = "VNA1";
    vna.SetModel(int(TVNAtype::ZVB));
    vna.SetRCtype(rc_dcom);
    vna.SetAddress(12);
    vna.SetPorts(4);
    vna.Tracesweeps = false;
    TVNAsetupForm form;
    TModalHookScope hook([&](QDialog &) {
        EXPECT_EQ(form.windowTitle(), "VNA1 - Remote control properties");
        EXPECT_EQ(form.VNAmodel->currentIndex(), int(TVNAtype::ZVB));
        EXPECT_EQ(form.TransportItem(), 5); // "DCOM"
        EXPECT_EQ(form.VNAaddress->value(), 12);
        EXPECT_EQ(form.portCount->value(), 4);
        EXPECT_FALSE(form.Tracesweeps->isChecked());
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
    for (const TCase &c : {TCase{"RS smart USB", 3, rc_usb}, TCase{"Visa", 4, rc_visa}, TCase{"LAN", 2, rc_lan}}) {
        SCOPED_TRACE(c.name);
        TModalHookScope choose([&](QDialog &) {
            form.VnaRCType->button(c.item)->click();
            EXPECT_TRUE(form.ApplyButton->isEnabled());
            form.VNAaddress->setValue(7);
            form.ApplyButtonClick();
            EXPECT_FALSE(form.ApplyButton->isEnabled());
            form.accept();
        });
        form.execute(&vna);
        EXPECT_EQ(vna.RCtype(), c.expected);
        EXPECT_EQ(vna.Address(), 7);
        // Only the LAN transport has its connection dialog here.
        EXPECT_EQ(form.VNARS232->isEnabled(), c.expected == rc_lan);
    }
}

TEST(VNAsetupForm, CancelLeavesTheAnalyserAsItWas)
{
    TVNA vna;
    vna.SetModel(int(TVNAtype::PNA));
    vna.SetRCtype(rc_gpib);
    const int ports = vna.Ports();
    TVNAsetupForm form;
    TModalHookScope hook([&](QDialog &) {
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
    TSimTcpServer server(sim);
    TVNA vna;
    vna.Name = "VNA1";
    vna.SetModel(int(TVNAtype::PNA));
    TVNAsetupForm form;
    TScriptedPrompt prompt;
    TPromptScope promptScope(&prompt);
    TModalHookScope hook([&](QDialog &dialog) {
        if (auto *socket = qobject_cast<TSktSetupForm *>(&dialog)) {
            EXPECT_EQ(socket->windowTitle(), "TCP/IP Set Up");
            EXPECT_EQ(socket->Terminator->currentText(), "LF");
            socket->HostEdit->setText("127.0.0.1");
            emit socket->HostEdit->textEdited("127.0.0.1");
            socket->PortNo->setValue(server.Port());
            socket->Timeout->setValue(2000);
            socket->OkbuttonClick();
            return;
        }
        form.VnaRCType->button(2)->click();
        form.ApplyButtonClick();
        form.VNARS232->click();
        EXPECT_TRUE(form.ApplyButton->isEnabled());
        form.TestBtn->click();
        form.OKbuttonClick();
    });
    form.execute(&vna);
    EXPECT_EQ(vna.Socket().Address(), "127.0.0.1");
    EXPECT_EQ(vna.Socket().Port(), server.Port());
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown.first().startsWith("Instrument returned info string - ")) << prompt.shown.first().toStdString();
    EXPECT_GT(prompt.shown.first().size(), int(strlen("Instrument returned info string - ")));
}

TEST(SktSetupForm, OkWithoutAnEditLeavesTheSocketConnected)
{
    TVnaBench bench(TVNAtype::PNA);
    bench.vna.Query("*IDN?");
    ASSERT_TRUE(bench.vna.Socket().Connected());
    TSktSetupForm form;
    TModalHookScope hook([&](QDialog &) {
        EXPECT_EQ(form.PortNo->value(), bench.server.Port());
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
    EXPECT_FALSE(bench.vna.Socket().Connected());
    EXPECT_EQ(bench.vna.Socket().TimeOut(), 3000);
}
