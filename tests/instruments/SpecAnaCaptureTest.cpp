// The spectrum analyser as a user meets it: the "Instrument Set-up" dialog
// pointing an analyser at the simulated one on loopback, and the trace
// capture drawing its tones on a "Trace Capture" XY page with the options'
// annotations, a scope's trace going to a page of its own.
#include "CaptureTestHost.h"
#include "InstrumentTestSupport.h"
#include "SaBench.h"
#include "SimNfMeter.h"
#include "SimScalar.h"
#include "SimScope.h"
#include "SimServer.h"
#include "SimSpecAna.h"
#include "charts/ArbText.h"
#include "charts/XYchart.h"
#include "instruments/bus/LANSocket.h"
#include "charts/Curve.h"
#include "instruments/capture/PageCapture.h"
#include "instruments/capture/TraceCapture.h"
#include "instruments/drivers/NFmeter.h"
#include "instruments/drivers/Scalar.h"
#include "instruments/drivers/Oscilloscope.h"
#include "instruments/setup/InstrSetupForm.h"
#include "instruments/setup/SktSetupForm.h"
#include "platform/UserPrompt.h"
#include "ui/FloatEdit.h"
#include "ui/ModalDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using enum TSAtype;

TEST(InstrSetupForm, ShowsTheAnalyserAndAppliesOnlyWhatChanged)
{
    TSpecAna sa;
    sa.Name = "SpecAna1";
    sa.SetModel(int(HP8566));
    sa.SetAddress(18);
    sa.SetDelayAfterSet(20);
    TInstrSetupForm form;
    // OK without a change applies nothing.
    TModalHookScope look([&](QDialog &) {
        EXPECT_EQ(form.windowTitle(), "SpecAna1 - Instrument Set-up");
        EXPECT_EQ(form.Model->count(), 28);
        EXPECT_EQ(form.Model->currentText(), "HP8566/7/8B");
        EXPECT_EQ(form.GPIBaddress->value(), 18);
        EXPECT_EQ(form.TransportItem(), int(rc_gpib));
        EXPECT_EQ(form.TransferItem(), 0);
        EXPECT_EQ(form.SettingDelay->value(), 20);
        EXPECT_FALSE(form.ApplyButton->isEnabled());
        // GPIB's Settings open the VISA dialog (a GPIB instrument may be a VISA resource).
        EXPECT_TRUE(form.SettingsBtn->isEnabled());
        sa.SetAddress(3); // changed behind the dialog: OK must not write 18 back
        form.OKbuttonClick();
    });
    EXPECT_EQ(form.Execute(&sa), QDialog::Accepted);
    EXPECT_EQ(sa.Address(), 3);

    // Changes reach the analyser at OK.
    TModalHookScope change([&](QDialog &) {
        form.Model->setCurrentIndex(int(FSU));
        form.RCtype->button(int(rc_lan))->click();
        EXPECT_TRUE(form.SettingsBtn->isEnabled());
        form.TransferMode->button(1)->click();
        form.ResetDelay->setValue(500);
        EXPECT_TRUE(form.ApplyButton->isEnabled());
        form.OKbuttonClick();
    });
    EXPECT_EQ(form.Execute(&sa), QDialog::Accepted);
    EXPECT_EQ(sa.Smodel(), FSU);
    EXPECT_EQ(sa.RCtype(), rc_lan);
    EXPECT_TRUE(sa.AsciiMode);
    EXPECT_EQ(sa.DelayAfterReset(), 500);

    // Cancel leaves it as it was.
    TModalHookScope cancel([&](QDialog &) {
        form.Model->setCurrentIndex(int(HPESA));
        form.GPIBaddress->setValue(30);
        form.CancelButton->click();
    });
    EXPECT_EQ(form.Execute(&sa), QDialog::Rejected);
    EXPECT_EQ(sa.Smodel(), FSU);
    EXPECT_EQ(sa.Address(), 3);
}

namespace {

// Replaces an edit's text by typing, as the user does.
void TypeInto(QLineEdit &edit, const QString &text)
{
    edit.selectAll();
    QTest::keyClicks(&edit, text);
}

} // namespace

TEST(InstrSetupForm, TheSocketDialogPointsTheAnalyserAtTheSimulatorAndTestAsksWhoItIs)
{
    TSimInstrument sim;
    TSimSpecAna analyser(sim, TSimSaDialect::Esa);
    TSimTcpServer server(sim);
    TSpecAna sa;
    sa.Name = "SpecAna1";
    TInstrSetupForm form;
    TScriptedPrompt prompt;
    TPromptScope promptScope(&prompt);
    TModalHookScope hook([&](QDialog &dialog) {
        if (auto *socket = qobject_cast<TSktSetupForm *>(&dialog)) {
            socket->HostEdit->setText("127.0.0.1");
            emit socket->HostEdit->textEdited("127.0.0.1");
            socket->PortNo->setValue(server.Port());
            socket->Timeout->setValue(2000);
            socket->OkbuttonClick();
            return;
        }
        form.RCtype->button(int(rc_lan))->click();
        form.ApplyButtonClick();
        form.SettingsBtn->click();
        EXPECT_TRUE(form.ApplyButton->isEnabled());
        form.TestBtn->click();
        // The sweep group sends start and stop, automatic bandwidths, the
        // level and a fixed attenuator, and reads them back.
        EXPECT_TRUE(form.SweepGroup->isVisibleTo(&form));
        TypeInto(*form.StartEdit, "1100");
        TypeInto(*form.StopEdit, "1900");
        TypeInto(*form.RbwEdit, "0");
        TypeInto(*form.VbwEdit, "0");
        TypeInto(*form.LevelEdit, "-10");
        TypeInto(*form.AttenEdit, "20");
        form.SendBtn->click();
        form.StartEdit->SetValue(0);
        form.ReadBtn->click();
        EXPECT_EQ(form.StartEdit->Value(), 1100);
        EXPECT_EQ(form.StopEdit->Value(), 1900);
        EXPECT_EQ(form.LevelEdit->Value(), -10);
        EXPECT_EQ(form.AttenEdit->Value(), 20);
        form.OKbuttonClick();
    });
    form.Execute(&sa);
    EXPECT_EQ(sa.Socket().Port(), server.Port());
    EXPECT_EQ(prompt.shown, QStringList{"Instrument returned info string - Vorn,SIMSA,0,1.0"});
    EXPECT_EQ(analyser.Start(), 1.1e9);
    EXPECT_EQ(analyser.Stop(), 1.9e9);
    const std::vector<std::string> lines = sim.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "BAND AUTO ON"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "POW:ATT 20"), lines.end());
}

// Test, Read and Send talk to the analyser as the dialog shows it: LAN
// chosen and pointed at the simulator, not yet applied, while the stored
// connection is GPIB (no GPIB library here). Cancel leaves it on GPIB.
// Before, they used the stored connection: Read failed with "Unable to
// find libgpib.so.0".
TEST(InstrSetupForm, TestReadAndSendUseTheConnectionShown)
{
    TSimInstrument sim;
    TSimSpecAna analyser(sim, TSimSaDialect::Esa);
    analyser.SetSweep(1.2e9, 1.8e9, 401);
    TSimTcpServer server(sim);
    TSpecAna sa;
    sa.Name = "SpecAna1";
    ASSERT_EQ(sa.RCtype(), rc_gpib);
    TInstrSetupForm form;
    TScriptedPrompt prompt;
    TPromptScope promptScope(&prompt);
    QString note;
    TModalHookScope hook([&](QDialog &dialog) {
        if (auto *socket = qobject_cast<TSktSetupForm *>(&dialog)) {
            socket->HostEdit->setText("127.0.0.1");
            emit socket->HostEdit->textEdited("127.0.0.1");
            socket->PortNo->setValue(server.Port());
            socket->OkbuttonClick();
            return;
        }
        form.RCtype->button(int(rc_lan))->click();
        form.SettingsBtn->click();
        EXPECT_TRUE(form.ApplyButton->isEnabled()) << "LAN not applied";
        form.TestBtn->click();
        form.ReadBtn->click();
        note = form.SweepNote->text();
        EXPECT_EQ(form.StartEdit->Value(), 1200);
        EXPECT_EQ(form.StopEdit->Value(), 1800);
        TypeInto(*form.StartEdit, "1100");
        form.SendBtn->click();
        form.CancelButton->click();
    });
    EXPECT_EQ(form.Execute(&sa), QDialog::Rejected);
    EXPECT_EQ(prompt.shown, QStringList{"Instrument returned info string - Vorn,SIMSA,0,1.0"});
    EXPECT_EQ(note, "Read from the analyser.");
    EXPECT_EQ(analyser.Start(), 1.1e9);
    EXPECT_EQ(sa.RCtype(), rc_gpib) << "the stored connection stays";
}

TEST(TraceCapture, SnapshotsDrawTheTonesOnATraceCapturePage)
{
    TSaBench bench(HPESA);
    TSimSpecAna analyser(bench.sim, TSimSaDialect::Esa);
    analyser.SetSweep(1e9, 2e9, 401);
    bench.sa.Name = "SpecAna1";
    TTestHost host;
    host.list = {&bench.sa};
    host.boxName = "SpecAna1";
    TCaptureHostScope scope(&host);

    bench.sa.SetStart(1.1e9);
    bench.sa.SetStop(1.9e9);
    bench.Lines();
    EXPECT_EQ(analyser.Start(), 1.1e9);
    EXPECT_EQ(analyser.Stop(), 1.9e9);
    TChartFrame *page = CaptureSingleShot(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Caption, "Trace Capture");
    ASSERT_NE(page->XY(), nullptr);
    EXPECT_EQ(page->XUnits(), "GHz");
    EXPECT_DOUBLE_EQ(page->XY()->Xmin(), 1.1);
    EXPECT_DOUBLE_EQ(page->XY()->Xmax(), 1.9);
    EXPECT_EQ(page->XY()->LYmax(), 0); // the simulator's reference level
    EXPECT_EQ(page->XY()->LYmin(), -100);
    ASSERT_EQ(page->Curvecount(), 1);
    EXPECT_EQ(page->Model().CurveAt(0)->Legend, "Trace0");
    EXPECT_GE(analyser.Sweeps(), 1);
    // The trace drawn is the simulator's: its strongest tone at 1.2 GHz.
    EXPECT_NEAR(bench.sa.Screen->Value(1.2e9), -20, 0.5);

    // A second snapshot onto the same page: the next curve.
    EXPECT_EQ(CaptureSnapshot(nullptr, 1), page);
    ASSERT_EQ(page->Curvecount(), 2);
    EXPECT_EQ(page->Model().CurveAt(1)->Legend, "Trace1");
    EXPECT_EQ(host.pages.size(), 1u);
}

TEST(TraceCapture, NothingWithoutAnAnalyserAndAFailureLeavesNoPage)
{
    TTestHost host;
    TCaptureHostScope scope(&host);
    EXPECT_EQ(CaptureSnapshot(nullptr, 1), nullptr);

    TSaBench bench(FSP, 300);
    bench.sa.Name = "Silent";
    host.list = {&bench.sa};
    host.boxName = "Silent";
    EXPECT_FALSE(ErrorOf([&] { CaptureSingleShot(1); }).isEmpty());
    EXPECT_TRUE(host.pages.empty());
}

// A scope's Single Shot while a spectrum capture page is active: its time
// trace went onto that page as "Trace1" against "Freq (GHz)"; now it gets a
// "Trace Capture" page of its own, over time.
TEST(TraceCapture, ATraceOfAnotherQuantityThanTheActivePagesGoesToANewPage)
{
    TSaBench bench(HPESA);
    TSimSpecAna analyser(bench.sim, TSimSaDialect::Esa);
    analyser.SetSweep(1e9, 2e9, 401);
    bench.sa.Name = "SpecAna1";
    TSimInstrument scopeSim;
    TSimScope simulatedScope(scopeSim, TSimOsDialect::Tds400);
    TSimTcpServer scopeServer(scopeSim);
    TOscilloscope scope;
    scope.Name = "Scope1";
    scope.SetModel(int(TOStype::TDS400));
    scope.SetRCtype(rc_lan);
    scope.Socket().SetAddress("127.0.0.1");
    scope.Socket().SetPort(scopeServer.Port());
    TTestHost host;
    host.list = {&bench.sa, &scope};
    TCaptureHostScope hostScope(&host);

    host.boxName = "SpecAna1";
    TChartFrame *spectrum = CaptureSingleShot(1);
    ASSERT_NE(spectrum, nullptr);
    ASSERT_EQ(host.active, spectrum);
    host.boxName = "Scope1";
    TChartFrame *time = CaptureSingleShot(1);
    ASSERT_NE(time, nullptr);
    EXPECT_NE(time, spectrum);
    EXPECT_EQ(time->Caption, "Trace Capture1");
    EXPECT_EQ(time->XY()->XTitle, "Time ");
    EXPECT_EQ(time->Model().CurveAt(0)->Legend, "Trace0");
    EXPECT_EQ(spectrum->Curvecount(), 1);
    // Another scope trace joins its own page while that one is active.
    EXPECT_EQ(CaptureSingleShot(1), time);
    EXPECT_EQ(time->Curvecount(), 2);
    EXPECT_EQ(host.pages.size(), 2u);
}

// The options' "Date/Time", "Video BW", "Res BW" and "Atten" boxes were kept
// but never drawn: a new capture page now carries them as a text box.
TEST(TraceCapture, TheOptionsAnnotationsAreDrawnOnANewCapturePage)
{
    TTestHost host;
    TCaptureHostScope hostScope(&host);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    TCapturedTrace t;
    t.vbw = 3e3;
    t.rbw = 1.5e6;
    t.atten = 20;
    const QDateTime when(QDate(2026, 12, 13), QTime(16, 52, 1));
    EXPECT_TRUE(CaptureAnnotation(t, when).isEmpty()); // no box checked
    host.Figures.CapDateTime = host.Figures.CapVbw = host.Figures.CapRbw = host.Figures.CapAtten = true;
    EXPECT_EQ(CaptureAnnotation(t, when),
              (QStringList{"Date: 13/12/2026 Time: 16:52:01", "Vbw: 3KHz", "Rbw: 1.5MHz", "Atten: 20dB"}));
    t.vbw = 300;
    t.rbw = 1e6; // not above 1 MHz
    host.Figures.CapDateTime = host.Figures.CapAtten = false;
    EXPECT_EQ(CaptureAnnotation(t, when), (QStringList{"Vbw: 300Hz", "Rbw: 1000KHz"}));
    QLocale::setDefault(QLocale::system());

    // Drawn on the page a spectrum analyser's capture makes, with what the analyser holds.
    TSaBench bench(HPESA);
    TSimSpecAna analyser(bench.sim, TSimSaDialect::Esa);
    analyser.SetSweep(1e9, 2e9, 401);
    bench.sa.Name = "SpecAna1";
    host.list = {&bench.sa};
    host.boxName = "SpecAna1";
    host.Figures.CapDateTime = host.Figures.CapVbw = host.Figures.CapRbw = host.Figures.CapAtten = true;
    TChartFrame *page = CaptureSingleShot(1);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Model().TextCount(), 1);
    const QStringList lines = page->Model().GetText(0)->Text;
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("Date: ")) << lines[0].toStdString();
    EXPECT_EQ(lines.mid(1), (QStringList{"Vbw: 1000KHz", "Rbw: 1000KHz", "Atten: 10dB"}));
    // A second capture onto the page adds no second box.
    CaptureSnapshot(nullptr, 1);
    EXPECT_EQ(page->Model().TextCount(), 1);
}

// Typing only Start and Stop and pressing Send also sent the attenuator at
// 0 dB, the reference level at 0 dBm and both bandwidths to automatic, none
// of which the user had set: on a real analyser with a strong input 0 dB of
// attenuation can harm its front end. The fields now open with the
// analyser's own values (empty when it does not answer) and Send sends
// only the fields typed in.
TEST(InstrSetupForm, TheSweepFieldsOpenWithTheAnalysersValuesAndSendSendsOnlyWhatWasTyped)
{
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "the analyser answers" : "the analyser is silent");
        TSaBench bench(HPESA, 300);
        TSimSpecAna analyser(bench.sim, TSimSaDialect::Esa);
        analyser.SetSweep(1e9, 2e9, 101);
        bench.sa.Name = "SpecAna1";
        if (!answers)
            bench.fault.Arm(TSimFaultMode::Silence, "FREQ:STAR?");
        TScriptedPrompt prompt;
        TPromptScope promptScope(&prompt);
        TInstrSetupForm form;
        std::vector<std::string> sent;
        TModalHookScope hook([&](QDialog &) {
            if (answers) {
                EXPECT_EQ(form.StartEdit->text(), form.StartEdit->FormatValue(1000));
                EXPECT_EQ(form.StopEdit->text(), form.StopEdit->FormatValue(2000));
                EXPECT_EQ(form.AttenEdit->text(), "10");
                EXPECT_EQ(form.SweepNote->text(), "Read from the analyser.");
            } else {
                for (TFloatEdit *e : form.SweepEdits())
                    EXPECT_EQ(e->text(), "");
                EXPECT_TRUE(form.SweepNote->text().startsWith("Not read: ")) << form.SweepNote->text().toStdString();
                EXPECT_TRUE(form.SweepNote->text().contains("did not answer"));
            }
            // Nothing typed, nothing to send.
            EXPECT_FALSE(form.SendBtn->isEnabled());
            // A field the focus only passes through stays as it was.
            for (TFloatEdit *e : {form.LevelEdit, form.AttenEdit}) {
                QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason), out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(e, &in);
                QApplication::sendEvent(e, &out);
            }
            bench.Lines();
            TypeInto(*form.StartEdit, "1100");
            TypeInto(*form.StopEdit, "1900");
            EXPECT_TRUE(form.SendBtn->isEnabled());
            form.SendBtn->click();
            EXPECT_FALSE(form.SendBtn->isEnabled());
            sent = bench.Lines();
            // The attenuator the analyser had is still there.
            form.ReadBtn->click();
            EXPECT_EQ(form.AttenEdit->text(), "10");
            form.CancelButton->click();
        });
        form.Execute(&bench.sa);
        EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
        EXPECT_EQ(analyser.Start(), 1.1e9);
        EXPECT_EQ(analyser.Stop(), 1.9e9);
        QStringList lines;
        for (const std::string &l : sent)
            lines << QString::fromStdString(l);
        EXPECT_EQ(lines.filter("FREQ:STAR ").size(), 1) << lines.join(" | ").toStdString();
        EXPECT_EQ(lines.filter("FREQ:STOP ").size(), 1) << lines.join(" | ").toStdString();
        for (const char *other : {"ATT", "RLEV", "BAND"})
            EXPECT_TRUE(lines.filter(other).isEmpty()) << lines.join(" | ").toStdString();
    }
}

namespace {

// An instrument pointed at a simulator of its own on loopback.
struct TLanSim {
    TSimInstrument sim;
    TSimTcpServer server{sim};
    void Connect(TInstrument &inst, const char *name)
    {
        inst.Name = QString::fromLatin1(name);
        inst.SetRCtype(rc_lan);
        inst.Socket().SetAddress("127.0.0.1");
        inst.Socket().SetPort(server.Port());
        inst.Socket().SetTimeOut(2000);
    }
};

// Every point of every curve of the page lies on its left scale.
void ExpectEveryPointShown(const TChartFrame &page)
{
    const TXYchart &chart = *page.XY();
    for (int k = 0; k < page.Curvecount(); ++k) {
        const Tcurve &c = *chart.Getcurve(k);
        for (int i = 0; i < c.Points.count(); ++i) {
            EXPECT_GE(c.Points.get(i).y, chart.LYmin()) << page.Caption.toStdString() << " curve " << k << " point " << i;
            EXPECT_LE(c.Points.get(i).y, chart.LYmax()) << page.Caption.toStdString() << " curve " << k << " point " << i;
        }
    }
}

} // namespace

// A scalar trace captured while a noise-figure page was active joined it
// with the page's 0.9 to 2.1 dB scale left as it was: the whole trace lay
// below the plot. A spectrum in dBm joined a scalar page's dB axis. Now a
// page that takes a trace widens its scale to hold it and carries its unit;
// a trace of another unit gets a page of its own, or, onto a page chosen
// for it, is refused with the reason.
TEST(TraceCapture, ACapturedTraceIsNeverOutsideItsPagesScaleNorOnAnotherUnitsAxis)
{
    TLanSim nfSim, scSim, saSim;
    TSimNfMeter nfModel(nfSim.sim, TSimNfDialect::Hp8972);
    nfModel.SetSweep(1e9, 2e9, 0, 11);
    TNFmeter nf;
    nfSim.Connect(nf, "NF1");
    nf.SetModel(int(TNFMtype::HP8972));
    TSimScalar scModel(scSim.sim, TSimScDialect::Ifr6200);
    scModel.SetSweep(1e9, 2e9, 201);
    TScalar sc;
    scSim.Connect(sc, "Scalar1");
    sc.SetModel(int(TSCtype::SC6200));
    TSimSpecAna saModel(saSim.sim, TSimSaDialect::Esa);
    saModel.SetSweep(1e9, 2e9, 401);
    TSpecAna sa;
    saSim.Connect(sa, "SpecAna1");
    sa.SetModel(int(HPESA));
    TTestHost host;
    host.list = {&nf, &sc, &sa};
    TCaptureHostScope scope(&host);

    host.boxName = "NF1";
    TChartFrame *decibels = CaptureSingleShot(2);
    ASSERT_NE(decibels, nullptr);
    EXPECT_EQ(decibels->XY()->LeftUnits, "dB");
    EXPECT_LT(decibels->XY()->LYmax(), 3);

    host.boxName = "Scalar1";
    EXPECT_EQ(CaptureSingleShot(1), decibels);
    ASSERT_EQ(decibels->Curvecount(), 2);
    ExpectEveryPointShown(*decibels);

    host.boxName = "SpecAna1";
    TChartFrame *levels = CaptureSingleShot(1);
    ASSERT_NE(levels, nullptr);
    EXPECT_NE(levels, decibels);
    EXPECT_EQ(levels->XY()->LeftUnits, "dBm");
    EXPECT_EQ(decibels->Curvecount(), 2);
    ExpectEveryPointShown(*levels);

    // "Screen Snap" onto the dB page chosen for it: refused, and why.
    EXPECT_EQ(ErrorOf([&] { CaptureScreenSnap(*decibels, 1); }),
              "The trace is in dBm and the page \"Trace Capture\" in dB: capture it onto a page of its own "
              "(Single Shot)");
    EXPECT_EQ(decibels->Curvecount(), 2);
    EXPECT_EQ(host.pages.size(), 2u);
}
