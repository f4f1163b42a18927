// The GPIB controller through the Prologix LAN adapter simulator, the stub
// GPIB card library and the Prologix USB adapter on a pseudo-terminal.
#include "InstrumentTestSupport.h"
#include "SimPrologix.h"
#include "SimServer.h"
#include "instruments/bus/BusSettings.h"
#include "instruments/bus/Gpib.h"
#include "instruments/bus/Ni4882.h"
#include "instruments/bus/Sicl.h"
#include "instruments/bus/Visa.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TLines = std::vector<std::string>;

// Puts the GPIB controller through its ways to the bus, namely a LAN adapter, a card library and a
// USB adapter, and compares the answers with the exact traffic on the other side. The fixtures
// build new simulators and a new controller for each test. The card, SICL and VISA libraries are
// shared by the whole process, so tests that move them put the usual location back. Last, the bus
// settings are written to an ini file and read again.
TLines Tail(const TLines &all, std::size_t from) { return TLines(all.begin() + long(from), all.end()); }

} // namespace

class PrologixLanTest : public ::testing::Test {
protected:
    // Declared before the server, which refers to it: it has to be built first and destroyed last.
    TSimPrologix adapter;
    TSimTcpServer server{adapter};
    TGPIB gpib;
    void SetUp() override
    {
        gpib.SetLibType(LtPrologixLAN);
        gpib.LanIP = "127.0.0.1";
        // The server's port is known only once it runs, so it is handed over here and not fixed in
        // advance.
        gpib.LanPort = server.Port();
    }
};

TEST_F(PrologixLanTest, InitSetsTheAdapterUpOnce)
{
    EXPECT_TRUE(gpib.Init());
    const TLines init = {"++ver", "++mode 1", "++eoi 1", "++eos 3", "++auto 0"};
    // The adapter takes lines on its own thread, so the last of them may arrive after Init has
    // returned.
    EXPECT_TRUE(Eventually([&] { return adapter.Lines().size() == init.size(); }));
    EXPECT_EQ(adapter.Lines(), init);
    // A second Init neither repeats the five lines nor opens another connection.
    EXPECT_TRUE(gpib.Init());
    EXPECT_EQ(adapter.Lines(), init);
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_EQ(gpib.GetPXid(), "Prologix GPIB-ETHERNET Controller version 01.06.06.00");
}

TEST_F(PrologixLanTest, TransfersChooseTheAddressOnlyWhenItChanges)
{
    gpib.Write(5, "*RST");
    gpib.Write(5, "*IDN?");
    EXPECT_EQ(gpib.Read(5), "Vorn,SIM4882,0,1.0");
    gpib.Write(7, "VOLT +1.5");
    // Five setup lines and six from the transfers. The second write to address 5 and the read add
    // no ++addr, as that address is still chosen.
    EXPECT_TRUE(Eventually([&] { return adapter.Lines().size() == 11; }));
    EXPECT_EQ(Tail(adapter.Lines(), 5),
              (TLines{"++addr 5", "*RST", "*IDN?", "++read eoi", "++addr 7", "VOLT +1.5"}));
    // Data bytes the adapter would take for its own travel escaped, and arrive whole.
    EXPECT_EQ(adapter.Instrument(7).Lines(), TLines{"VOLT +1.5"});

    // A timeout is raised to the next step the bus knows: 4000 becomes 10000, while 3000 is a step
    // itself. Address 6 was never set and shows the default.
    gpib.SetTimeout(5, 4000);
    EXPECT_EQ(gpib.GetTimeout(5), 10000);
    gpib.SetTimeout(5, 3000);
    EXPECT_EQ(gpib.GetTimeout(5), 3000);
    EXPECT_EQ(gpib.GetTimeout(6), 10000);
}

TEST_F(PrologixLanTest, WaitForSRQTakesAnAnswerInTheLastRound)
{
    // Up to a hundred polls are made per wait, so the pause between them is cut down to keep the
    // test quick.
    gpib.SrqPollInterval = 1;
    // The request appears at the hundredth poll, the last one made before the wait gives up, and
    // still has to count.
    adapter.SetSrqAfter(100);
    EXPECT_TRUE(gpib.WaitForSRQ());
    adapter.SetSrqAfter(0);
    EXPECT_FALSE(gpib.WaitForSRQ());
    EXPECT_EQ(adapter.SrqPolls(), 100);
}

TEST_F(PrologixLanTest, ASilentAdapterIsReportedAndTriedAgain)
{
    adapter.SetVersion("");
    EXPECT_EQ(ErrorOf([&] { gpib.Init(); }), "No adapter response at LAN address - 127.0.0.1");
    adapter.SetVersion("Prologix");
    // The failed Init must not leave the controller marked as ready, or this call would return
    // without asking the adapter again.
    EXPECT_TRUE(gpib.Init());
}

TEST(Gpib, NoCardAndMissingLibrariesAreReported)
{
    TGPIB gpib;
    gpib.SetLibType(LtNone);
    EXPECT_EQ(ErrorOf([&] { gpib.Write(5, "*IDN?"); }), "No GPIB card specified.");
    TGpibLibrary::Instance().SetLocation(false, "/nonexistent/libgpib.so.0");
    gpib.SetLibType(LtNi488);
    EXPECT_EQ(ErrorOf([&] { gpib.Init(); }), "Unable to find /nonexistent/libgpib.so.0");
    TGpibLibrary::Instance().SetLocation(false, STUB_GPIB_NOWAITSRQ);
    // Tried twice because a library that lacks a function must not count as loaded after the first
    // failure; the second attempt has to give the same error.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(ErrorOf([&] { gpib.Init(); }), "Failed to load function \"WaitSRQ\" from GPIB library");
    EXPECT_FALSE(TGpibLibrary::Instance().Loaded());
    // The library still cannot be loaded at this point, yet the error is about the address: that
    // is checked first.
    EXPECT_EQ(ErrorOf([&] { gpib.Read(40); }), "Invalid GPIB address 40");
    TGpibLibrary::Instance().SetLocation(false, "libgpib.so.0");
    TSiclLibrary::Instance().SetLocation("/nonexistent/libsicl.so");
    gpib.SetLibType(LtSicl);
    EXPECT_EQ(ErrorOf([&] { gpib.Init(); }), "Unable to find /nonexistent/libsicl.so");
    // A library without the SICL calls is refused by the first call it lacks.
    TSiclLibrary::Instance().SetLocation(STUB_VISA);
    EXPECT_EQ(ErrorOf([&] { gpib.Init(); }), QString("Invalid function \"iopen\" in ") + STUB_VISA);
    TSiclLibrary::Instance().SetLocation("libsicl.so");
}

class GpibCardTest : public ::testing::Test {
protected:
    TSimInstrument sim;
    TSimTcpServer server{sim};
    TGPIB gpib;
    void SetUp() override
    {
        // The two card types keep separate library locations, so both are pointed at the stub.
        for (bool agilent : {false, true})
            TGpibLibrary::Instance().SetLocation(agilent, STUB_GPIB);
        // The stub passes its traffic on to the simulator, and the port changes with each server.
        StubFunction<void (*)(int)>(STUB_GPIB, "stubgpib_set_port")(server.Port());
        StubFunction<void (*)()>(STUB_GPIB, "stubgpib_reset")();
    }
    void TearDown() override
    {
        // Unloaded after each test so that the next one loads the library from the location it
        // sets.
        TGpibLibrary::Instance().Unload();
        for (bool agilent : {false, true})
            TGpibLibrary::Instance().SetLocation(agilent, "libgpib.so.0");
    }
    QString Calls() const { return QString::fromLatin1(StubFunction<const char *(*)()>(STUB_GPIB, "stubgpib_calls")()); }
    void FailNext(int err) const { StubFunction<void (*)(int)>(STUB_GPIB, "stubgpib_fail_next")(err); }
};

TEST_F(GpibCardTest, DevicesAreOpenedOncePerAddressWithTheirTimeout)
{
    for (TlibType type : {LtNi488, LtAgt488}) {
        SCOPED_TRACE(int(type));
        gpib.SetLibType(type);
        gpib.Write(5, "*IDN?");
        EXPECT_EQ(gpib.Read(5), "Vorn,SIM4882,0,1.0");
        // One ibdev for a write and a read: the device handle is kept per address and used again.
        EXPECT_EQ(Calls().count("ibdev(0,5,0,13,1,4106)"), 1);
        // Empties the stub's log, so the count for the second card type starts from zero.
        StubFunction<void (*)()>(STUB_GPIB, "stubgpib_reset")();
    }
    gpib.SetTimeout(5, 4000);
    EXPECT_EQ(gpib.GetTimeout(5), 10000);
    // The rounded timeout reaches the open device as 13, the same value ibdev was given for the
    // default of 10000.
    EXPECT_TRUE(Calls().contains(",3,13)"));
    EXPECT_EQ(sim.Lines(), (std::vector<std::string>{"*IDN?", "*IDN?"}));
}

TEST_F(GpibCardTest, LineFeedReadsAndWritesWithoutEoiRestoreTheDeviceSettings)
{
    gpib.WriteX(5, "*IDN?");
    EXPECT_EQ(gpib.ReadX(5), "Vorn,SIM4882,0,1.0");
    // Keeps the ibconfig calls and cuts off the device handle, the first argument, leaving the
    // setting and its value.
    const auto configCalls = [this] {
        QStringList config;
        for (const QString &call : Calls().split('\n'))
            if (call.startsWith("ibconfig"))
                config.append(call.section(',', 1));
        return config;
    };
    // Two pairs, each a change and its undoing: WriteX takes setting 4 to 0 and back to 1, ReadX
    // takes 37 to 5130 and back to 4106, the value the device was opened with.
    EXPECT_EQ(configCalls(), (QStringList{"4,0)", "4,1)", "37,5130)", "37,4106)"}));
    // A failed read leaves the end-of-string setting restored too.
    FailNext(6);
    EXPECT_FALSE(ErrorOf([&] { gpib.ReadX(5); }).isEmpty());
    // Skips the four calls already checked; the failed read has to add the same pair again.
    EXPECT_EQ(configCalls().mid(4), (QStringList{"37,5130)", "37,4106)"}));
}

TEST_F(GpibCardTest, ErrorsNameTheAddressAndTheLibrarysReason)
{
    FailNext(25);
    EXPECT_EQ(ErrorOf([&] { gpib.Read(5); }), "GPIB error reading from address 5\nReported error:- Unknown error");
    EXPECT_EQ(gpib.LastError(), 9);
    FailNext(2);
    EXPECT_EQ(ErrorOf([&] { gpib.Write(5, "*RST"); }),
              "GPIB error writing to address 5\nReported error:- No listeners at address");
    // Only the first line is compared, since the reason below it is not what this check is about.
    EXPECT_EQ(ErrorOf([&] { gpib.Read(5); }).section('\n', 0, 0), "GPIB error reading from address 5");
}

TEST_F(GpibCardTest, The4882ModeAddressesTheBoard)
{
    gpib.Use4882 = true;
    gpib.Write(9, "*IDN?");
    EXPECT_EQ(gpib.Read(9), "Vorn,SIM4882,0,1.0");
    gpib.Local(9);
    EXPECT_EQ(gpib.SerialPoll(9), 0x40);
    EXPECT_TRUE(gpib.WaitForSRQ());
    const QString calls = Calls();
    // In this mode transfers name the address in each call, so no device is opened.
    EXPECT_FALSE(calls.contains("ibdev"));
    for (const char *c : {"SendIFC(0)", "Send(9,2)", "Receive(9,256)", "EnableLocal(9,)", "ReadStatusByte(9)"})
        EXPECT_TRUE(calls.contains(c)) << c;
}

TEST(PrologixUsb, TheAdapterIsFoundByItsDeviceName)
{
    TSimPrologix adapter;
    TSimPty pty(adapter);
    QTemporaryDir folder;
    TGPIB gpib;
    gpib.UsbDeviceFolder = folder.path();
    gpib.SetLibType(LtPrologix);
    // The folder is still empty here, so the search has to end in an error.
    EXPECT_EQ(ErrorOf([&] { gpib.Init(); }), "No prologix interfaces found");
    // The link carries the name by which the adapter is recognised and leads to the
    // pseudo-terminal, so no real device folder is searched.
    ASSERT_TRUE(QFile::link(QString::fromStdString(pty.SlavePath()),
                            folder.filePath("usb-Prologix_Prologix_GPIB-USB_Controller_PX9-if00-port0")));
    gpib.Write(9, "*IDN?");
    EXPECT_EQ(gpib.Read(9), "Vorn,SIM4882,0,1.0");
    EXPECT_EQ(adapter.Lines(), (TLines{"++ver", "++mode 1", "++eoi 1", "++eos 3", "++auto 0", "++addr 9", "*IDN?",
                                       "++read eoi"}));
    gpib.Write(9, "SILENT?");
    // Shortened before the read, which has to wait the timeout out because no answer comes.
    gpib.SetTimeout(9, 200);
    EXPECT_EQ(ErrorOf([&] { gpib.Read(9); }), "GPIB timeout reading from address 9");
}

TEST(BusSettings, SystemSectionRoundTripsWithItsDefaults)
{
    QTemporaryDir dir;
    TIniFile ini(dir.filePath("Trellin.ini"));
    TGPIB gpib;
    // Nothing has been written to the file yet, so what follows are the defaults.
    ReadSystemSettings(ini, gpib);
    EXPECT_EQ(gpib.LibType(), LtNi488);
    EXPECT_EQ(gpib.NIBoardNo(), 0);
    EXPECT_EQ(gpib.Libname, "hpib7");
    EXPECT_TRUE(gpib.AssertREN);
    EXPECT_EQ(gpib.LanIP, "192.168.1.128");
    EXPECT_EQ(TVisaLibrary::Instance().Location(), "libvisa.so");

    gpib.SetLibType(LtPrologixLAN);
    gpib.SetNIBoardNo(2);
    gpib.LanIP = "10.1.1.9";
    gpib.Use4882 = true;
    TVisaLibrary::Instance().SetLocation("/opt/visa/lib/libvisa.so");
    WriteSystemSettings(ini, gpib);
    // The VISA location belongs to the shared library object, not to the controller. Without
    // putting it back, the check after reading would pass even if the file held nothing.
    TVisaLibrary::Instance().SetLocation("libvisa.so");
    // A new controller, so that its values can only come from the file.
    TGPIB again;
    ReadSystemSettings(TIniFile(dir.filePath("Trellin.ini")), again);
    EXPECT_EQ(again.LibType(), LtPrologixLAN);
    EXPECT_EQ(again.NIBoardNo(), 2);
    EXPECT_EQ(again.LanIP, "10.1.1.9");
    EXPECT_TRUE(again.Use4882);
    EXPECT_EQ(TVisaLibrary::Instance().Location(), "/opt/visa/lib/libvisa.so");
    TVisaLibrary::Instance().SetLocation("libvisa.so");
}
