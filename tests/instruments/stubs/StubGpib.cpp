// A GPIB card library with the NI-488.2 calls, for the tests: each device
// (by primary address) is a TCP connection to a simulator, a read ends at a
// line feed the way EOI ends it on a bus, a device clear drops what the
// device still had to send (its connection is made anew), and the status
// words are kept per thread as well as in the exported variables. A test can make the next
// transfer fail with an error code of its choice, and give an address a
// simulator of its own (an analyser and the source behind its pass-through).
// Compiled once more without WaitSRQ, to test a library that lacks a call.

#include "StubNet.h"

#include <map>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

constexpr int ERR = 0x8000;
constexpr int TIMO = 0x4000;
constexpr int END = 0x2000;
constexpr int CMPL = 0x100;
constexpr int EDVR = 0;
constexpr int EABO = 6;

std::mutex Lock;
int Port = 0;
int FailNext = -1;
// The read time-out of an address whose device set none.
int Timeout = 300;
std::map<int, int> Timeouts;    // primary address -> read time-out in ms, as ibconfig(IbcTMO) set it
std::map<int, int> Devices;     // descriptor -> primary address
std::map<int, int> Connections; // primary address -> socket
std::map<int, int> AddressPorts; // primary address -> simulator port of its own
int NextUd = 100;
stub::TCallLog Calls;

thread_local int Sta = 0, Err = 0, Cnt = 0;

} // namespace

extern "C" {
int ibsta = 0;
int iberr = 0;
int ibcnt = 0;
}

namespace {

int SetStatus(int sta, int err, int cnt)
{
    Sta = ibsta = sta;
    Err = iberr = err;
    Cnt = ibcnt = cnt;
    return sta;
}

int ConnectionOf(int pad)
{
    auto it = Connections.find(pad);
    if (it != Connections.end())
        return it->second;
    const auto own = AddressPorts.find(pad);
    const int fd = stub::Connect(own != AddressPorts.end() ? own->second : Port);
    if (fd >= 0)
        Connections[pad] = fd;
    return fd;
}

// A failure the test asked for, or -1.
int TakeFailure()
{
    const int f = FailNext;
    FailNext = -1;
    return f;
}

int Write(int pad, const void *buf, long cnt)
{
    const int fail = TakeFailure();
    if (fail >= 0)
        return SetStatus(ERR, fail, 0);
    const int fd = ConnectionOf(pad);
    if (fd < 0)
        return SetStatus(ERR, EDVR, 0);
    stub::SendAll(fd, buf, std::size_t(cnt));
    return SetStatus(CMPL, 0, int(cnt));
}

int Read(int pad, void *buf, long cnt)
{
    const int fail = TakeFailure();
    if (fail >= 0)
        return SetStatus(ERR, fail, 0);
    const int fd = ConnectionOf(pad);
    if (fd < 0)
        return SetStatus(ERR, EDVR, 0);
    char *p = static_cast<char *>(buf);
    long got = 0;
    while (got < cnt) {
        char c = 0;
        const auto t = Timeouts.find(pad);
        const int r = stub::ReadByte(fd, c, t == Timeouts.end() ? Timeout : t->second);
        if (r <= 0)
            return SetStatus(ERR | TIMO, EABO, int(got));
        p[got++] = c;
        if (c == '\n')
            return SetStatus(CMPL | END, 0, int(got));
    }
    return SetStatus(CMPL, 0, int(got));
}

} // namespace

extern "C" {

int ThreadIbsta() { return Sta; }
int ThreadIberr() { return Err; }
int ThreadIbcnt() { return Cnt; }

int ibfind(const char *name)
{
    std::lock_guard<std::mutex> lock(Lock);
    Calls.Add(std::string("ibfind(") + name + ")");
    SetStatus(CMPL, 0, 0);
    return 0;
}

int ibdev(int board, int pad, int sad, int tmo, int eot, int eos)
{
    std::lock_guard<std::mutex> lock(Lock);
    Calls.Add("ibdev(" + std::to_string(board) + "," + std::to_string(pad) + "," + std::to_string(sad) + "," +
              std::to_string(tmo) + "," + std::to_string(eot) + "," + std::to_string(eos) + ")");
    const int ud = NextUd++;
    Devices[ud] = pad;
    SetStatus(CMPL, 0, 0);
    return ud;
}

int ibconfig(int ud, int option, int value)
{
    std::lock_guard<std::mutex> lock(Lock);
    Calls.Add("ibconfig(" + std::to_string(ud) + "," + std::to_string(option) + "," + std::to_string(value) + ")");
    // IbcTMO: the NI-488.2 time-out codes T1ms (5) to T1000s (17) are 1, 3, 10, 30 ... ms.
    constexpr int IbcTMO = 3;
    if (option == IbcTMO && value >= 5 && value <= 17 && Devices.count(ud)) {
        static const int ms[] = {1, 3, 10, 30, 100, 300, 1000, 3000, 10000, 30000, 100000, 300000, 1000000};
        Timeouts[Devices[ud]] = ms[value - 5];
    }
    return SetStatus(CMPL, 0, 0);
}

int ibclr(int ud)
{
    std::lock_guard<std::mutex> lock(Lock);
    Calls.Add("ibclr(" + std::to_string(ud) + ")");
    auto it = Devices.find(ud);
    if (it != Devices.end()) {
        auto c = Connections.find(it->second);
        if (c != Connections.end()) {
            ::close(c->second);
            Connections.erase(c);
        }
    }
    return SetStatus(CMPL, 0, 0);
}

int ibwrt(int ud, const void *buf, long cnt)
{
    std::lock_guard<std::mutex> lock(Lock);
    auto it = Devices.find(ud);
    if (it == Devices.end())
        return SetStatus(ERR, EDVR, 0);
    return Write(it->second, buf, cnt);
}

int ibrd(int ud, void *buf, long cnt)
{
    std::lock_guard<std::mutex> lock(Lock);
    auto it = Devices.find(ud);
    if (it == Devices.end())
        return SetStatus(ERR, EDVR, 0);
    return Read(it->second, buf, cnt);
}

void SendIFC(int board)
{
    std::lock_guard<std::mutex> lock(Lock);
    Calls.Add("SendIFC(" + std::to_string(board) + ")");
    SetStatus(CMPL, 0, 0);
}

void Send(int, unsigned short address, const void *buf, long cnt, int eot)
{
    std::lock_guard<std::mutex> lock(Lock);
    Calls.Add("Send(" + std::to_string(address) + "," + std::to_string(eot) + ")");
    Write(address, buf, cnt);
}

void Receive(int, unsigned short address, void *buf, long cnt, int termination)
{
    std::lock_guard<std::mutex> lock(Lock);
    Calls.Add("Receive(" + std::to_string(address) + "," + std::to_string(termination) + ")");
    Read(address, buf, cnt);
}

void EnableLocal(int, const unsigned short *list)
{
    std::lock_guard<std::mutex> lock(Lock);
    std::string call = "EnableLocal(";
    for (; *list != 0xFFFF; ++list)
        call += std::to_string(*list) + ",";
    Calls.Add(call + ")");
    SetStatus(CMPL, 0, 0);
}

void ReadStatusByte(int, unsigned short address, short *result)
{
    std::lock_guard<std::mutex> lock(Lock);
    Calls.Add("ReadStatusByte(" + std::to_string(address) + ")");
    *result = 0x40;
    SetStatus(CMPL, 0, 0);
}

void TestSRQ(int, short *result)
{
    *result = 0;
    SetStatus(CMPL, 0, 0);
}

#ifndef STUB_NO_WAITSRQ
void WaitSRQ(int, short *result)
{
    *result = 1;
    SetStatus(CMPL, 0, 0);
}
#endif

// ---- For the tests

void stubgpib_set_port(int port)
{
    std::lock_guard<std::mutex> lock(Lock);
    Port = port;
    AddressPorts.clear();
    for (auto &c : Connections)
        ::close(c.second);
    Connections.clear();
}

void stubgpib_set_address_port(int pad, int port)
{
    std::lock_guard<std::mutex> lock(Lock);
    AddressPorts[pad] = port;
    auto c = Connections.find(pad);
    if (c != Connections.end()) {
        ::close(c->second);
        Connections.erase(c);
    }
}

void stubgpib_fail_next(int err)
{
    std::lock_guard<std::mutex> lock(Lock);
    FailNext = err;
}

const char *stubgpib_calls()
{
    std::lock_guard<std::mutex> lock(Lock);
    return Calls.Text();
}

void stubgpib_reset()
{
    std::lock_guard<std::mutex> lock(Lock);
    Timeouts.clear();
    Calls.Clear();
    FailNext = -1;
}

} // extern "C"
