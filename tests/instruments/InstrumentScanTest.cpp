// The instrument scan: identities to class and driver, the LAN range, a LAN
// search that finds a simulated analyser on loopback, Stop, and Add handing
// the ticked rows over.
#include "SimIdentity.h"
#include "SimInstrument.h"
#include "SimServer.h"
#include "instruments/bus/Gpib.h"
#include "instruments/bus/SiControl.h"
#include "instruments/bus/Visa.h"
#include "instruments/scan/AutoscanForm.h"
#include "instruments/scan/InstrumentIdentity.h"
#include "instruments/scan/InstrumentScan.h"
#include "platform/UserPrompt.h"
#include "ui/IPEdit.h"
#include "ui/ModalDialog.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

TEST(InstrumentIdentity, AnswersToClassAndDriver)
{
    struct Row {
        const char *idn, *maker, *model, *cls, *driver;
    };
    const Row rows[] = {
        {"HEWLETT-PACKARD,8753D,0,1.0", "KEYSIGHT", "8753D", "VNA", "HP8752/3"},
        {"Agilent Technologies,E5071C,MY123,A.09", "KEYSIGHT", "E5071C", "VNA", "AGL-ENA"},
        {"KEYSIGHT TECHNOLOGIES,N9020A,1,2", "KEYSIGHT TECHNOLOGIES", "N9020A", "", ""},
        {"Agilent Technologies,E4440A,US1,A.11", "KEYSIGHT", "E4440A", "Spec Ana", "AGL-PSA"},
        {"ANRITSU,MS2668C,1,1", "ANRITSU", "MS2668C", "Sig Gen", "AN-68xxx"}, // the last match wins
        {"Rohde&Schwarz,ZVH8,1,1", "RS", "ZVH8", "VNA", "RS-ZVH"},
        {"ROHDE&SCHWARZ,NRX,1,1", "RS", "NRX", "Power Meter", ""},            // a driver left as it was
        {"Marconi Instruments,6200A,1,1", "IFR", "6200A", "Scalar", "IFR6200"},
        {"Marconi Instruments,6204,1,1", "IFR", "6204", "Sig Gen", "MI-2030/40/50"}, // "204" comes later
        {"\"TEKTRONIX,TDS 420,0,1", "TEKTRONIX", "TDS 420", "Scope", "TEK-TDS400"},
        {",8753D,0,1", "", "8753D", "", ""},
        {"HP8566B", "???", "???", "", ""}, // no comma: nothing to go on
        {"HEWLETT-PACKARD,8757D", "KEYSIGHT", "???", "", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.idn);
        const TScanRow row = ParseIdentity(QString::fromLatin1(r.idn), "GPIB:16");
        EXPECT_EQ(row.Manufacturer, r.maker);
        EXPECT_EQ(row.Model, r.model);
        EXPECT_EQ(row.Class, r.cls);
        EXPECT_EQ(row.Driver, r.driver);
        EXPECT_EQ(row.Address, "GPIB:16");
    }
}

TEST(InstrumentScan, LanRangeIsOneSubnetForwards)
{
    EXPECT_EQ(LanRange("192.168.1.10", "192.168.1.10"), QStringList{"192.168.1.10"});
    EXPECT_EQ(LanRange("10.0.0.1", "10.0.0.3"), (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    for (auto [from, to] : {std::pair{"192.168.1.10", "192.168.1.9"}, {"192.168.1.10", "192.168.2.10"}}) {
        SCOPED_TRACE(to);
        try {
            LanRange(from, to);
            ADD_FAILURE() << "no error";
        } catch (const ETrellinError &e) {
            EXPECT_STREQ(e.what(), "IP address fields too wide");
        }
    }
    EXPECT_TRUE(LanRange("192.168.1", "192.168.1.5").isEmpty());
}

TEST(InstrumentScan, LanSearchFindsTheSimulatedAnalyserAndAddHandsItOver)
{
    TSimInstrument analyser(Ieee4882Rules("Agilent Technologies,E4440A,US41421234,A.11.04"));
    TSimTcpServer server{analyser};
    TAutoscan2Form form(nullptr);
    form.LanPort = server.Port();
    form.SearchGPIB->setChecked(false);
    form.SearchLAN->setChecked(true);
    form.IPaddress1->SetText("127.0.0.1");
    form.IPaddress2->SetText("127.0.0.1");
    std::vector<TScanRow> handed;
    form.OnaddBtn = [&](const std::vector<TScanRow> &rows) { handed = rows; };
    form.StartButtonClick();

    const std::vector<TScanRow> rows = form.Rows();
    ASSERT_EQ(rows.size(), 1u) << form.Memo1->toPlainText().toStdString();
    EXPECT_EQ(rows[0].Class, "Spec Ana");
    EXPECT_EQ(rows[0].Manufacturer, "KEYSIGHT");
    EXPECT_EQ(rows[0].Model, "E4440A");
    EXPECT_EQ(rows[0].Address, "LAN:127.0.0.1");
    EXPECT_EQ(rows[0].Driver, "AGL-PSA");
    const QString log = form.Memo1->toPlainText();
    EXPECT_TRUE(log.startsWith("Scanning LAN\nPing response from 127.0.0.1\n")) << log.toStdString();
    EXPECT_TRUE(log.endsWith("Scan completed")) << log.toStdString();
    EXPECT_FALSE(form.AddBtn->isHidden());
    EXPECT_TRUE(form.StartButton->isEnabled());

    form.AddBtnClick();
    EXPECT_TRUE(handed.empty()); // nothing ticked
    form.SetAllMarks(true);
    form.AddBtnClick();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].Driver, "AGL-PSA");
}

TEST(InstrumentScan, StopEndsTheScanAndAWrongRangeIsShown)
{
    TAutoscan2Form form(nullptr);
    form.SearchGPIB->setChecked(false);
    form.SearchLAN->setChecked(true);
    // Addresses nobody answers on; the first wait lets Stop in.
    form.IPaddress1->SetText("127.0.0.2");
    form.IPaddress2->SetText("127.0.0.40");
    form.LanPort = 9; // discard: nothing listens
    QMetaObject::invokeMethod(&form, [&form] { form.StopBtnClick(); }, Qt::QueuedConnection);
    form.StartButtonClick();
    EXPECT_TRUE(form.Memo1->toPlainText().endsWith("Scan aborted by user,")) << form.Memo1->toPlainText().toStdString();
    EXPECT_TRUE(form.AddBtn->isHidden());
    EXPECT_TRUE(form.StopBtn->isHidden());

    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.IPaddress2->SetText("127.0.0.1");
    form.StartButtonClick();
    EXPECT_EQ(prompt.shown, QStringList{"IP address fields too wide"});
}

TEST(InstrumentScan, UsbSmartInstrumentsThroughTheirLibrary)
{
    TSiControlLibrary &lib = TSiControlLibrary::Instance();
    lib.Unload();
    lib.SetLocation(STUB_SICONTROL);
    TInstrumentScan scan;
    QStringList log;
    std::vector<TScanRow> rows;
    scan.Log = [&](const QString &line) { log << line; };
    scan.Found = [&](const TScanRow &row) { rows.push_back(row); };
    TScanOptions options;
    options.Gpib = false;
    options.Usb = true;
    scan.Run(options);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Manufacturer, "RS");
    EXPECT_EQ(rows[0].Model, "FS300");
    EXPECT_EQ(rows[0].Address, "USB:100500");
    EXPECT_EQ(rows[0].Driver, "RS-FS300");
    EXPECT_EQ(rows[1].Model, "???"); // a product the table does not know
    EXPECT_EQ(rows[1].Class, "");
    EXPECT_EQ(rows[1].Driver, "");
    EXPECT_EQ(scan.FoundCount, 2);
    EXPECT_TRUE(log.contains("Device 0: VID 00000aad, PID 00000006, SN 1000, Model SN 100500"));
    EXPECT_TRUE(log.contains("Device 2 gave error"));

    // A library without one of its entries is refused and let go; none at all is no search.
    lib.Unload();
    lib.SetLocation(STUB_SICONTROL_NOENTRY);
    try {
        lib.Load();
        ADD_FAILURE() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "Failed to load function \"SiFindNext\" from rssism library");
    }
    EXPECT_FALSE(lib.Loaded());
    lib.SetLocation("/nonexistent/libsicontrol.so");
    rows.clear();
    scan.Run(options);
    EXPECT_TRUE(rows.empty());
    lib.SetLocation("libsicontrol.so");
}

TEST(InstrumentScan, AControllerThatCannotStartIsNamedAndTheOtherSearchesGoOn)
{
    TSimInstrument analyser(Ieee4882Rules("Agilent Technologies,E4440A,US41421234,A.11.04"));
    TSimTcpServer server{analyser};
    TGPIB gpib;
    gpib.SetLibType(LtPrologixLAN);
    gpib.LanIP = "127.0.0.1";
    gpib.LanPort = 9; // nothing listens: the adapter cannot be reached
    TInstrumentScan scan;
    scan.Gpib = &gpib;
    QStringList log;
    int rows = 0;
    scan.Log = [&](const QString &line) { log << line; };
    scan.Found = [&](const TScanRow &) { ++rows; };
    TScanOptions options;
    options.Lan = true;
    options.From = options.To = "127.0.0.1";
    options.LanPort = server.Port();
    scan.Run(options);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log[0].startsWith("No LAN adapter driver found")) << log.join('\n').toStdString();
    EXPECT_EQ(rows, 1);
}

// The simulators run as programs answer identities the scan's table turns
// into the class and model of their own driver, so that a scan of them can
// be added; those the table does not know are listed as unknown.
TEST(InstrumentScan, TheSimulatorsIdentitiesAreModelsTheScanKnows)
{
    struct Row {
        const char *dialect, *cls, *driver;
    };
    const Row rows[] = {
        {"pna", "VNA", "AGL-PNA"},         {"hp8753", "VNA", "HP8752/3"},       {"ena", "VNA", "AGL-ENA"},
        {"zvb", "VNA", "RS-ZVA/B/T"},      {"n99xx", "VNA", "AGL-FFNA"},        {"esa", "Spec Ana", "AGL-ESA"},
        {"psa", "Spec Ana", "AGL-PSA"},    {"fsp", "Spec Ana", "RS-FSP"},       {"tds220", "Scope", "TEK-TDS220"},
        {"tds400", "Scope", "TEK-TDS400"}, {"hp546", "Scope", "HP546xx"},       {"hp545", "Scope", "HP545xx"},
        {"ifr6200", "Scalar", "IFR6200"},  {"34401", "DMM", "AGL3440x"},        {"epm", "Power Meter", "AGL-EPM"},
        {"nrp", "Power Meter", "RS-NRP"},  {"ml24xx", "Power Meter", "ML24xx"},
        // Not in the table: listed, not added.
        {"ffsa", "", ""}, {"lecroy", "", ""}, {"hp8972", "", ""}, {"fluke", "", ""}, {"hp437", "", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.dialect);
        const std::string identity = SimIdentity(r.dialect);
        ASSERT_FALSE(identity.empty());
        const TScanRow row = ParseIdentity(QString::fromStdString(identity), "LAN:127.0.0.1");
        EXPECT_EQ(row.Class, r.cls);
        EXPECT_EQ(row.Driver, r.driver);
    }
    // Those the table would take for another kind answer as the bare simulator.
    for (const char *dialect : {"ifr6800", "zvh", "nrpz", "nsg"})
        EXPECT_TRUE(SimIdentity(dialect).empty()) << dialect;
}

// "Search USB" (and "Search VISA") with no library installed passed over in
// silence, as though the bus held no instrument; the log now says that no
// library was found, as it does for the GPIB library.
TEST(InstrumentScan, AUsbOrVisaSearchWithoutItsLibrarySaysSo)
{
    TSiControlLibrary &smart = TSiControlLibrary::Instance();
    TVisaLibrary &visa = TVisaLibrary::Instance();
    smart.Unload();
    visa.Unload();
    const QString visaLocation = visa.Location();
    smart.SetLocation(QStringLiteral("/nonexistent/libsicontrol.so"));
    visa.SetLocation(QStringLiteral("/nonexistent/libvisa.so"));
    TAutoscan2Form form(nullptr);
    form.SearchGPIB->setChecked(false);
    form.SearchUSB->setChecked(true);
    form.SearchVISA->setChecked(true);
    form.StartButtonClick();
    const QString log = form.Memo1->toPlainText();
    EXPECT_TRUE(log.contains("No USB library found: the smart-instrument library (/nonexistent/libsicontrol.so) is "
                             "not installed."))
        << log.toStdString();
    EXPECT_TRUE(log.contains("No VISA library found: no VISA implementation is installed.")) << log.toStdString();
    smart.SetLocation(QStringLiteral("libsicontrol.so"));
    visa.SetLocation(visaLocation);
}
