// A VISA library for the tests: sessions on "TCPIP::127.0.0.1::<port>::SOCKET"
// resources talk to a simulator over TCP; reads honour the time-out, the
// termination character and the count the way a VISA library reports them;
// a clear drops what the device still had to send (the connection is made
// anew).
// Compiled once more without viFindNext, to test a library that lacks a function.

#include "StubNet.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

using ViStatus = std::int32_t;
using ViSession = std::uint32_t;

constexpr ViStatus VI_SUCCESS = 0;
constexpr ViStatus VI_SUCCESS_TERM_CHAR = 0x3FFF0005;
constexpr ViStatus VI_SUCCESS_MAX_CNT = 0x3FFF0006;
constexpr ViStatus VI_ERROR_TMO = ViStatus(0xBFFF0015);
constexpr ViStatus VI_ERROR_RSRC_NFOUND = ViStatus(0xBFFF0011);
constexpr ViStatus VI_ERROR_INV_OBJECT = ViStatus(0xBFFF000E);
constexpr ViStatus VI_ERROR_IO = ViStatus(0xBFFF003E);
constexpr ViStatus VI_ERROR_CONN_LOST = ViStatus(0xBFFF00A6);

struct TSession {
    int fd = -1;
    // Kept after the connection is made, because viClear connects to it again.
    int port = 0;
    int timeout = 2000;
    char termchar = '\n';
    bool termEnabled = false;
};

// Guards everything below; viRead lets go of it while it waits for bytes.
std::mutex Lock;
std::map<ViSession, TSession> Sessions;
ViSession NextSession = 100;
stub::TCallLog Calls;
int ReadCalls = 0;
std::string Resources; // ';'-separated
std::string Found;     // those the last search matched
std::size_t FindPos = 0;

// Cuts one entry out of Found and moves FindPos behind its separator: for "A;B" FindPos goes 0, 2,
// 4, and from there the result is empty. The caller holds Lock.
std::string NextResource()
{
    if (FindPos >= Found.size())
        return {};
    std::size_t end = Found.find(';', FindPos);
    if (end == std::string::npos)
        end = Found.size();
    std::string r = Found.substr(FindPos, end - FindPos);
    FindPos = end + 1;
    return r;
}

} // namespace

extern "C" {

ViStatus viOpenDefaultRM(ViSession *vi)
{
    std::lock_guard<std::mutex> lock(Lock);
    Calls.Add("viOpenDefaultRM");
    *vi = 1;
    return VI_SUCCESS;
}

ViStatus viFindRsrc(ViSession, const char *expr, std::uint32_t *list, std::uint32_t *count, char *desc)
{
    std::lock_guard<std::mutex> lock(Lock);
    Calls.Add(std::string("viFindRsrc(") + expr + ")");
    // "?*INSTR" finds the resources ending in INSTR, and so on.
    const std::string suffix = std::string(expr).rfind("?*", 0) == 0 ? std::string(expr).substr(2) : "";
    Found.clear();
    for (std::size_t at = 0; at < Resources.size();) {
        std::size_t end = Resources.find(';', at);
        if (end == std::string::npos)
            end = Resources.size();
        const std::string r = Resources.substr(at, end - at);
        // An expression that does not begin with "?*" leaves the suffix empty, and then each
        // resource matches.
        if (r.size() >= suffix.size() && r.compare(r.size() - suffix.size(), suffix.size(), suffix) == 0)
            Found += (Found.empty() ? "" : ";") + r;
        at = end + 1;
    }
    FindPos = 0;
    // Entries are separators plus one: "A;B;C" holds two semicolons and gives 3, while an empty
    // Found stays at 0.
    std::uint32_t n = 0;
    for (char c : Found)
        n += c == ';';
    n += Found.empty() ? 0 : 1;
    if (n == 0)
        return VI_ERROR_RSRC_NFOUND;
    *list = 2;
    *count = n;
    // The first match goes out here and moves FindPos, so viFindNext starts at the second. The
    // caller's buffer must have room for 256 characters, terminator included.
    std::snprintf(desc, 256, "%s", NextResource().c_str());
    return VI_SUCCESS;
}

#ifndef STUB_NO_FINDNEXT
// The list handle is ignored: there is one search state, and a new viFindRsrc replaces it.
ViStatus viFindNext(std::uint32_t, char *desc)
{
    std::lock_guard<std::mutex> lock(Lock);
    std::snprintf(desc, 256, "%s", NextResource().c_str());
    return VI_SUCCESS;
}
#endif

ViStatus viOpen(ViSession, const char *name, std::uint32_t, std::uint32_t, ViSession *vi)
{
    std::lock_guard<std::mutex> lock(Lock);
    Calls.Add(std::string("viOpen(") + name + ")");
    *vi = 0;
    int port = 0;
    if (std::sscanf(name, "TCPIP::127.0.0.1::%d::SOCKET", &port) != 1)
        return VI_ERROR_RSRC_NFOUND;
    TSession s;
    s.port = port;
    // Connecting comes before a handle is given out, so a failed open leaves no session behind and
    // *vi at 0.
    s.fd = stub::Connect(port);
    if (s.fd < 0)
        return VI_ERROR_RSRC_NFOUND;
    *vi = NextSession++;
    Sessions[*vi] = s;
    return VI_SUCCESS;
}

// Also takes the handles 1 and 2 that viOpenDefaultRM and viFindRsrc give out. Sessions count from
// 100, so those are not found, nothing is closed and the call succeeds.
ViStatus viClose(std::uint32_t vi)
{
    std::lock_guard<std::mutex> lock(Lock);
    Calls.Add("viClose(" + std::to_string(vi) + ")");
    auto it = Sessions.find(vi);
    if (it != Sessions.end()) {
        ::close(it->second.fd);
        Sessions.erase(it);
    }
    return VI_SUCCESS;
}

ViStatus viSetAttribute(std::uint32_t vi, std::uint32_t attr, std::uint64_t value)
{
    std::lock_guard<std::mutex> lock(Lock);
    char text[96];
    // Logged before the handle is looked up, the attribute as eight hex digits and the value in
    // decimal, as in "viSetAttribute(3FFF001A,2000)".
    std::snprintf(text, sizeof text, "viSetAttribute(%08X,%llu)", attr, static_cast<unsigned long long>(value));
    Calls.Add(text);
    auto it = Sessions.find(vi);
    if (it == Sessions.end())
        return VI_ERROR_INV_OBJECT;
    if (attr == 0x3FFF001A)
        it->second.timeout = int(value);
    else if (attr == 0x3FFF0018)
        it->second.termchar = char(value);
    else if (attr == 0x3FFF0038)
        it->second.termEnabled = value != 0;
    // An attribute not handled above changes nothing but still succeeds; the log shows that it was
    // set.
    return VI_SUCCESS;
}

// Closing the socket throws away what was not yet read. The handle, time-out and termination
// settings stay as they were; only the descriptor changes.
ViStatus viClear(ViSession vi)
{
    std::lock_guard<std::mutex> lock(Lock);
    Calls.Add("viClear(" + std::to_string(vi) + ")");
    auto it = Sessions.find(vi);
    if (it == Sessions.end())
        return VI_ERROR_INV_OBJECT;
    ::close(it->second.fd);
    it->second.fd = stub::Connect(it->second.port);
    return it->second.fd < 0 ? VI_ERROR_IO : VI_SUCCESS;
}

ViStatus viWrite(ViSession vi, const unsigned char *buf, std::uint32_t cnt, std::uint32_t *ret)
{
    std::lock_guard<std::mutex> lock(Lock);
    auto it = Sessions.find(vi);
    if (it == Sessions.end())
        return VI_ERROR_INV_OBJECT;
    stub::SendAll(it->second.fd, buf, cnt);
    if (ret)
        *ret = cnt;
    return VI_SUCCESS;
}

ViStatus viRead(ViSession vi, unsigned char *buf, std::uint32_t cnt, std::uint32_t *ret)
{
    // A copy taken under the lock, so that other threads can use the library during a long read. A
    // setting changed meanwhile counts from the next read on.
    TSession s;
    {
        std::lock_guard<std::mutex> lock(Lock);
        ++ReadCalls;
        auto it = Sessions.find(vi);
        if (it == Sessions.end())
            return VI_ERROR_INV_OBJECT;
        s = it->second;
    }
    *ret = 0;
    // One deadline covers the whole read, not each byte: with 2000 ms and a byte after 1500, the
    // next one has 500 left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(s.timeout);
    while (*ret < cnt) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        char c = 0;
        // Past the deadline the wait is 0, which still takes a byte that has already arrived; a
        // negative value would make poll wait without end.
        const int r = stub::ReadByte(s.fd, c, int(left.count() > 0 ? left.count() : 0));
        // The bytes read before the time-out stay in buf, and *ret tells how many.
        if (r == 0)
            return VI_ERROR_TMO;
        // A socket resource whose peer closed: the connection is lost.
        if (r < 0)
            return VI_ERROR_CONN_LOST;
        buf[(*ret)++] = static_cast<unsigned char>(c);
        // Tested after the byte is stored, so the terminator is part of the data: "OK\n" gives
        // *ret 3. It also wins over the full count when it is the last byte that fits.
        if (s.termEnabled && c == s.termchar)
            return VI_SUCCESS_TERM_CHAR;
    }
    return VI_SUCCESS_MAX_CNT;
}

// ---- For the tests

int stubvisa_read_calls()
{
    std::lock_guard<std::mutex> lock(Lock);
    return ReadCalls;
}

// The text stays valid after the lock is released, until the next call of this function.
const char *stubvisa_calls()
{
    std::lock_guard<std::mutex> lock(Lock);
    return Calls.Text();
}

// Open sessions, the resource list and the running search are left alone.
void stubvisa_reset()
{
    std::lock_guard<std::mutex> lock(Lock);
    ReadCalls = 0;
    Calls.Clear();
}

void stubvisa_set_resources(const char *list)
{
    std::lock_guard<std::mutex> lock(Lock);
    Resources = list;
}

} // extern "C"
