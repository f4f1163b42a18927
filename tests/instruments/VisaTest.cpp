// The VISA binding through the stub VISA library in front of the simulator.
#include "InstrumentTestSupport.h"
#include "SimServer.h"
#include "instruments/bus/Visa.h"

#include <gtest/gtest.h>

// Drives the VISA binding end to end without a real driver: the stub library named by STUB_VISA is
// loaded in its place, and a session reaches the simulated instrument through a TCP socket on
// loopback. The binding is a single object shared by the whole process, so each test starts with
// it unloaded and pointed at the stub, and ends with the default library name restored.
// OpenSession loads the library and sets up a session, through which tests compare replies, error
// texts and the stub's count of reads.
class VisaTest : public ::testing::Test {
protected:
    TSimInstrument sim;
    TSimTcpServer server{sim};
    TVisaLibrary &visa = TVisaLibrary::Instance();

    void SetUp() override
    {
        visa.Unload();
        visa.SetLocation(STUB_VISA);
        StubFunction<void (*)()>(STUB_VISA, "stubvisa_reset")();
        sim.AddRule({"A250?", SimText(std::string(249, 'a'))});
        sim.AddRule({"A300?", SimText(std::string(299, 'b'))});
    }
    void TearDown() override
    {
        visa.Unload();
        visa.SetLocation("libvisa.so");
    }
    QByteArray Descriptor() const { return "TCPIP::127.0.0.1::" + QByteArray::number(server.Port()) + "::SOCKET"; }
    int ReadCalls() const { return StubFunction<int (*)()>(STUB_VISA, "stubvisa_read_calls")(); }
    ViSession OpenSession()
    {
        EXPECT_TRUE(visa.Load());
        const ViSession s = visa.Open(Descriptor());
        EXPECT_NE(s, 0u);
        visa.SetAttribute(s, VI_ATTR_TMO_VALUE, 300);
        // A raw socket marks no end of message, so a line feed (10) is enabled as the character
        // that ends a read.
        visa.SetAttribute(s, VI_ATTR_TERMCHAR, 10);
        visa.SetAttribute(s, VI_ATTR_TERMCHAR_EN, 1);
        return s;
    }
};

TEST_F(VisaTest, AnswersComeInHundredByteReadsUntilTheLibrarySaysTheyEnd)
{
    const ViSession s = OpenSession();
    struct TRow {
        const char *query;
        int length, reads;
    };
    // With its line end A250? is 250 bytes: reads of 100, 100 and 50. A300? fills three reads
    // exactly, so a fourth would show that the end was judged by a short read.
    for (const TRow &r : {TRow{"A250?", 249, 3}, {"A300?", 299, 3}, {"*IDN?", 18, 1}}) {
        SCOPED_TRACE(r.query);
        const int before = ReadCalls();
        visa.Write(s, r.query);
        EXPECT_EQ(visa.Read(s).size(), r.length);
        EXPECT_EQ(ReadCalls() - before, r.reads);
    }
    EXPECT_EQ(sim.Lines(), (std::vector<std::string>{"A250?", "A300?", "*IDN?"}));
    visa.Close(s);
}

TEST_F(VisaTest, ErrorsCarryTheOperationAndTheLibrarysText)
{
    const ViSession s = OpenSession();
    visa.Write(s, "SILENT?");
    EXPECT_EQ(ErrorOf([&] { visa.Read(s); }), "Visa Read error:-Timeout expired before function completed.");
    // Warnings and codes outside the table pass.
    EXPECT_EQ(ErrorOf([] { VisaCheck("Visa Write", 0x3FFF0005); }), "");
    EXPECT_EQ(ErrorOf([] { VisaCheck("Visa Write", ViStatus(0xBFFF0001)); }), "");
    EXPECT_EQ(ErrorOf([] { VisaCheck("Visa Write", ViStatus(0xBFFF00A6)); }),
              "Visa Write error:-The I/O connection for the given session has been lost.");
    visa.Close(s);
    // Session 0 is no session; closing it must not throw.
    visa.Close(0);
}

TEST_F(VisaTest, AMissingFunctionOrLibraryLeavesTheBindingUnloaded)
{
    visa.SetLocation(STUB_VISA_NOFINDNEXT);
    // The second attempt shows that a failed load leaves nothing behind that a retry would take
    // for a loaded library.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(ErrorOf([&] { visa.Load(); }), "Failed to load function \"viFindNext\" from VISA library");
        EXPECT_FALSE(visa.Loaded());
    }
    visa.SetLocation("/nonexistent/libvisa.so");
    EXPECT_FALSE(visa.Load());
    EXPECT_FALSE(visa.LoadError().isEmpty());
    visa.SetLocation(STUB_VISA);
    EXPECT_TRUE(visa.Load());
    // Loading again while loaded succeeds as well.
    EXPECT_TRUE(visa.Load());
}

TEST_F(VisaTest, ResourcesAreFound)
{
    StubFunction<void (*)(const char *)>(STUB_VISA, "stubvisa_set_resources")(
        "GPIB0::5::INSTR;TCPIP0::10.0.0.2::inst0::INSTR");
    EXPECT_EQ(visa.FindResources("?*INSTR"), (QStringList{"GPIB0::5::INSTR", "TCPIP0::10.0.0.2::inst0::INSTR"}));
    StubFunction<void (*)(const char *)>(STUB_VISA, "stubvisa_set_resources")("");
    EXPECT_TRUE(visa.FindResources("?*SOCKET").isEmpty());
}
