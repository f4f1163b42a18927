// The transports under the instruments: time-out tables, library loading,
// the TCP client against the simulator, the serial port over a
// pseudo-terminal pair, and the ping.
#include "InstrumentTestSupport.h"
#include "SimServer.h"
#include "instruments/bus/BusTimeout.h"
#include "instruments/bus/ComPort.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/bus/Ping.h"
#include "platform/SharedLibrary.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

TEST(BusTimeout, TablesBothWays)
{
    struct TRow {
        int code, ms;
    };
    for (const TRow &r : {TRow{TNONE, 0}, {T10us, 1}, {T1ms, 1}, {T3ms, 3}, {T300ms, 300}, {T10s, 10000},
                          {T1000s, 1000000}, {18, 0}, {T10s | 0x80, 10000}}) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(TimeoutToMs(r.code), r.ms);
    }
    struct TStep {
        int ms;
        TTimeout code;
        int rounded;
    };
    // A time between two steps goes up to the next one, so a wait is not cut short: 3000 stays at
    // T3s, but 3001 becomes 10000. Zero means no time-out, while a negative time gets the shortest
    // step listed here, 1 ms.
    for (const TStep &s : {TStep{0, TNONE, 0}, {-5, T1ms, 1}, {1, T1ms, 1}, {2, T3ms, 3}, {4, T10ms, 10},
                           {3000, T3s, 3000}, {3001, T10s, 10000}, {4000, T10s, 10000}, {300001, T1000s, 1000000}}) {
        SCOPED_TRACE(s.ms);
        EXPECT_EQ(MsToTimeoutCode(s.ms), s.code);
        EXPECT_EQ(RoundTimeoutMs(s.ms), s.rounded);
    }
}

TEST(SharedLibrary, LoadsOnlyFromSystemFoldersOrAbsolutePaths)
{
    struct TRow {
        const char *list;
        bool safe;
    };
    // One relative entry spoils the whole list. So does an empty one, from a doubled or trailing
    // colon, because the dynamic linker reads it as the working folder.
    for (const TRow &r : {TRow{"", true}, {"/usr/lib:/opt/visa/lib", true}, {"/usr/lib::/opt", false},
                          {".", false}, {"lib:/usr/lib", false}, {"/usr/lib:", false}}) {
        SCOPED_TRACE(r.list);
        EXPECT_EQ(LinkerSearchIsSafe(QString::fromLatin1(r.list)), r.safe);
    }
    // Here the relative and empty entries are dropped and the absolute one is kept, ahead of the
    // other folders.
    EXPECT_EQ(SystemLibraryFolders("/opt/a:lib:").first(), "/opt/a");
    EXPECT_FALSE(SystemLibraryFolders("/opt/a:lib:").contains("lib"));

    TSharedLibrary lib;
    EXPECT_FALSE(lib.Load("stubs/libtrellin_stub_visa.so"));
    EXPECT_EQ(lib.Error(), "The library path \"stubs/libtrellin_stub_visa.so\" is not absolute");
    // A library lying in the working folder is not found by its bare name.
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(STUB_VISA, dir.filePath("libtrellin_cwd_probe.so")));
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EXPECT_FALSE(lib.Load("libtrellin_cwd_probe.so"));
    // The working folder belongs to the whole process, so it is put back before the next ASSERT
    // can end the test.
    QDir::setCurrent(old);
    ASSERT_TRUE(lib.Load(STUB_VISA));
    EXPECT_NE(lib.Symbol("viOpen"), nullptr);
    EXPECT_EQ(lib.Symbol("viNoSuchFunction"), nullptr);
}

// The server holds on to the simulator and the socket connects to the server, so they are declared
// in that order and destroyed in reverse.
class LanSocketTest : public ::testing::Test {
protected:
    TSimInstrument sim{Ieee4882Rules("Vorn,LAN,1,2")};
    TSimTcpServer server{sim};
    TLANSocket socket;
    void SetUp() override
    {
        sim.AddRule({"VOLT?", SimRaw("1.25\r\n")});
        sim.AddRule({"EMPTY?", SimRaw("\n")});
        // A block header: one digit follows, and it gives a length of 5. Only three bytes come
        // after it, and no line end.
        sim.AddRule({"BLOCK?", SimRaw("#15abc")});
        socket.SetTimeOut(300);
        socket.Open("127.0.0.1", server.Port());
    }
};

TEST_F(LanSocketTest, CommandsCarryTheTerminatorAndAnswersLoseTheirs)
{
    socket.Write("*IDN?");
    EXPECT_EQ(socket.Read(), "Vorn,LAN,1,2");
    EXPECT_EQ(sim.Received(), "*IDN?\n");
    socket.Write("VOLT?");
    EXPECT_EQ(socket.Read(), "1.25");
    socket.Write("EMPTY?");
    EXPECT_EQ(socket.Read(), "");

    sim.ClearRecord();
    socket.SetTerminator(0);
    socket.Write("*RST");
    socket.SetTerminator(3);
    socket.Write("*CLS");
    // Write can return before the simulator has the bytes, so the test waits for all ten: four for
    // each command, none after the first, and CR LF after the second.
    EXPECT_TRUE(Eventually([&] { return sim.Received().size() == 10; }));
    EXPECT_EQ(sim.Received(), "*RST*CLS\r\n");
}

// It waited the time-out and two seconds more, so that a capture reported a
// silent analyser only seconds after its time-out; now the time-out is all.
TEST_F(LanSocketTest, ASilentPeerFailsAfterTheTimeOut)
{
    socket.Write("SILENT?");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ErrorOf([&] { socket.Read(); }), "127.0.0.1- TimeOut waiting for data");
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 1000);
    // The command did arrive, so the error came from the missing answer and not from a lost
    // connection.
    EXPECT_EQ(sim.Unanswered(), std::vector<std::string>{"SILENT?"});
}

TEST_F(LanSocketTest, BlocksReadExactlyOrFail)
{
    socket.Write("BLOCK?");
    char head[2];
    EXPECT_EQ(socket.ReadBytes(head, 2), 2);
    EXPECT_EQ(std::string(head, 2), "#1");
    char rest[10];
    // Four of the six bytes sent are left, so a request for ten has to time out instead of
    // returning a short count.
    EXPECT_EQ(ErrorOf([&] { socket.ReadBytes(rest, 10); }), "LAN socket read timeout");
}

TEST(LanSocket, AnUnreachablePortIsReported)
{
    TSimInstrument sim;
    int port = 0;
    {
        // The server lives only in this inner block. Once it is gone, its port number is one where
        // nothing listens.
        TSimTcpServer server(sim);
        port = server.Port();
    }
    TLANSocket socket;
    socket.SetTimeOut(300);
    EXPECT_TRUE(ErrorOf([&] { socket.Open("127.0.0.1", port); }).startsWith("Unable to connect to 127.0.0.1 port"));
    EXPECT_FALSE(socket.Connected());
    EXPECT_EQ(ErrorOf([&] { socket.Open("0.0.0.0", 5025); }), "Unable to connect to 0.0.0.0 port 5025: no host is set");
    EXPECT_TRUE(ErrorOf([&] { socket.Open("no-such-host.invalid", 5025); }).startsWith("Unable to connect to no-such"));
}

// A socket or serial line given no time at all would fail every transfer, one
// given days would look hung: both setters hold the same range.
TEST(BusTimeouts, SocketAndSerialSettersHoldTheTimeoutRange)
{
    // Requests are held to 100 to 1000000 ms: 99 is raised to 100, and the largest int is lowered
    // to 1000000.
    const struct {
        int asked;
        int held;
    } rows[] = {{0, 100}, {-5, 100}, {99, 100}, {300, 300}, {1000000, 1000000}, {2147483647, 1000000}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.asked);
        TLANSocket socket;
        socket.SetTimeOut(r.asked);
        EXPECT_EQ(socket.TimeOut(), r.held);
        TcomPort port;
        port.SetTimeout(r.asked);
        EXPECT_EQ(port.Timeout(), r.held);
    }
}

// SetUp names the device but does not open it: Write opens the port when needed, whereas a byte
// Read raises an error until Open is called.
class ComPortTest : public ::testing::Test {
protected:
    TSimInstrument sim;
    TSimPty pty{sim};
    TcomPort port;
    void SetUp() override
    {
        sim.SetReplyTerminator("\r\n");
        port.SetDevice(QString::fromStdString(pty.SlavePath()));
        port.SetTimeout(300);
    }
};

TEST_F(ComPortTest, ReadStrKeepsWhatFollowsUntilTheNextRead)
{
    ASSERT_TRUE(port.Write("*IDN?"));
    EXPECT_EQ(port.ReadStr(), "Vorn,SIM4882,0,1.0");
    EXPECT_EQ(sim.Received(), "*IDN?\r\n");

    pty.Send("1.25\r\n7.5\r\n");
    // Both lines wait at the port before the read takes them.
    const int tty = ::open(pty.SlavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(tty, 0);
    // A second descriptor counts the waiting bytes without taking them. The two lines make 6 + 5 =
    // 11 bytes with their CR LF; reading earlier might find only the first, and the test would not
    // show the second being dropped.
    EXPECT_TRUE(Eventually([tty] {
        int held = 0;
        return ::ioctl(tty, FIONREAD, &held) == 0 && held >= 11;
    }));
    ::close(tty);
    EXPECT_EQ(port.ReadStr(), "1.25");
    // The buffered 7.5 is dropped: the next ReadStr waits for new text.
    EXPECT_EQ(ErrorOf([&] { port.ReadStr(); }), "COM port Timeout: waiting for EOL");

    pty.Send("1,2\r\n");
    // Unlike ReadStr, ReadDelim keeps what follows the delimiter for the next call. The last field
    // has no comma after it and comes back without its line end.
    EXPECT_EQ(port.ReadDelim(","), "1");
    EXPECT_EQ(port.ReadDelim(","), "2");
}

TEST_F(ComPortTest, ByteReadsCountWhatCame)
{
    char buf[10];
    EXPECT_EQ(ErrorOf([&] { port.Read(buf, 10); }), "Error reading COM port, port not open");
    ASSERT_TRUE(port.Open());
    pty.Send("abcdef");
    // The first read takes three of the six bytes, and the other three must still be there for the
    // second.
    port.Read(buf, 3);
    port.Read(buf + 3, 3);
    EXPECT_EQ(std::string(buf, 6), "abcdef");
    pty.Send("xyz");
    EXPECT_EQ(ErrorOf([&] { port.Read(buf, 10); }), "COM port Timeout: Read 3 of 10 bytes");
    // A read that fails still releases the port, so it is not left marked as in use.
    EXPECT_FALSE(port.InUse());
}

TEST(ComPort, AMissingDeviceIsReportedOrRefused)
{
    TcomPort port;
    port.SetDevice("/nonexistent/ttyS99");
    EXPECT_EQ(ErrorOf([&] { port.Open(); }), "Error Opening COM port /nonexistent/ttyS99");
    // With error display off, the same failure is returned as false instead of being thrown.
    port.SetShowErrors(false);
    EXPECT_FALSE(port.Open());
    EXPECT_FALSE(port.Write("*IDN?"));
    // Old project files name ports by number: the n-th port of this system.
    const QStringList ports = {"/dev/ttyS0", "/dev/ttyUSB0"};
    // Port numbers count from 1, so 2 is the second entry; 3 is past the end and gives an empty
    // name.
    EXPECT_EQ(TcomPort::DeviceOfPortNumber(2, ports), "/dev/ttyUSB0");
    EXPECT_EQ(TcomPort::DeviceOfPortNumber(3, ports), "");
}

TEST(Ping, AnswersForLoopbackAndNotForUnknownNames)
{
    EXPECT_TRUE(PingHost("127.0.0.1"));
    EXPECT_FALSE(PingHost("no-such-host.invalid"));
    QString address;
    EXPECT_TRUE(ResolveHostAddress("localhost", address));
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_FALSE(ResolveHostAddress("no-such-host.invalid", address));
    EXPECT_EQ(address, "0.0.0.0");
}
