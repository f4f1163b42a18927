/*
 * Carries bytes between a client and an ISimLineHandler, over loopback TCP or a pseudo-terminal.
 * Each transport runs its own thread, which polls for at most 20 ms at a time so that it soon
 * notices the stop flag or its deadline. What it reads goes to Feed as raw chunks, and a non-empty
 * answer is written back through SendAll. Stop sets the flag, joins the thread and only then
 * closes the descriptors.
 */
#include "SimServer.h"

#include <chrono>
#include <cstdint>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Loops because a single call may take only part of the bytes. A full buffer or an interrupted
// call leads to another try, while any other error drops the rest silently.
void SendAll(int fd, const std::string &bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // A client that hangs up mid-reply must not end the test process by SIGPIPE;
        // the serial side is a terminal, where send() does not apply.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK)
            n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += std::size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // Waiting for room, up to 50 ms per round, avoids spinning while the reader is slow.
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 50);
        } else {
            return;
        }
    }
}

} // namespace

// ---- TCP

TSimTcpServer::TSimTcpServer(ISimLineHandler &handler, int lifetimeMs, int port) : FHandler(handler)
{
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(std::uint16_t(port));
    const int reuse = 1;
    // Lets a fixed port be bound again while connections of an earlier server still linger in the
    // system.
    if (FListen >= 0)
        ::setsockopt(FListen, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(FListen, 4) != 0)
        throw std::runtime_error("simulator: cannot listen on 127.0.0.1 port " + std::to_string(port));
    // With port 0 the number is known only after bind, so it is read back here for Port().
    socklen_t len = sizeof addr;
    ::getsockname(FListen, reinterpret_cast<sockaddr *>(&addr), &len);
    FPort = ntohs(addr.sin_port);
    // Started last, so Run finds the socket and the port ready.
    FThread = std::thread([this, lifetimeMs] { Run(lifetimeMs); });
}

TSimTcpServer::~TSimTcpServer() { Stop(); }

// May be called more than once, as the destructor does after an explicit call: joinable() and the
// -1 make the second pass do nothing.
void TSimTcpServer::Stop()
{
    FStop = true;
    if (FThread.joinable())
        FThread.join();
    if (FListen >= 0)
        ::close(FListen);
    FListen = -1;
}

void TSimTcpServer::Run(int lifetimeMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(lifetimeMs);
    int client = -1;
    while (!FStop && Clock::now() < deadline) {
        // The client entry is passed to poll only while a client is connected.
        pollfd fds[2] = {{FListen, POLLIN, 0}, {client, POLLIN, 0}};
        if (::poll(fds, client >= 0 ? 2 : 1, 20) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int c = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) {
                if (client >= 0)
                    ::close(client);
                client = c;
                ++FConnections;
                // The poll result in fds[1] belongs to the previous client, so poll again before
                // reading.
                continue;
            }
        }
        // Hang-ups and errors are also handled by reading: read then returns 0 or less and the
        // client is closed.
        if (client >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[65536];
            const ssize_t n = ::read(client, buf, sizeof buf);
            if (n <= 0) {
                ::close(client);
                client = -1;
                continue;
            }
            const std::string answer = FHandler.Feed(std::string(buf, std::size_t(n)));
            if (!answer.empty())
                SendAll(client, answer);
            // Checked after the answer has been sent, so a last reply still goes out before the
            // close.
            if (FHandler.TakeHangUp()) {
                ::close(client);
                client = -1;
            }
        }
    }
    if (client >= 0)
        ::close(client);
}

// ---- Pseudo-terminal

TSimPty::TSimPty(ISimLineHandler &handler, int lifetimeMs) : FHandler(handler)
{
    FMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (FMaster < 0 || ::grantpt(FMaster) != 0 || ::unlockpt(FMaster) != 0)
        throw std::runtime_error("simulator: no pseudo-terminal");
    char name[128] = {};
    if (::ptsname_r(FMaster, name, sizeof name) != 0)
        throw std::runtime_error("simulator: no pseudo-terminal name");
    FSlavePath = name;
    FSlave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Raw mode turns off echo, line buffering and CR/LF translation, which would otherwise alter
    // binary replies or hold back bytes until a line ends.
    termios t{};
    if (FSlave >= 0 && ::tcgetattr(FSlave, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(FSlave, TCSANOW, &t);
    }
    FThread = std::thread([this, lifetimeMs] { Run(lifetimeMs); });
}

TSimPty::~TSimPty() { Stop(); }

void TSimPty::Stop()
{
    FStop = true;
    if (FThread.joinable())
        FThread.join();
    if (FSlave >= 0)
        ::close(FSlave);
    if (FMaster >= 0)
        ::close(FMaster);
    FSlave = FMaster = -1;
}

// Runs on the caller's thread, so these bytes can fall between answers sent by Run. Call it before
// Stop, which resets FMaster to -1.
void TSimPty::Send(const std::string &bytes) { SendAll(FMaster, bytes); }

void TSimPty::Run(int lifetimeMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(lifetimeMs);
    while (!FStop && Clock::now() < deadline) {
        pollfd p{FMaster, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
            continue;
        char buf[4096];
        const ssize_t n = ::read(FMaster, buf, sizeof buf);
        // A failed read doesn't end the loop; only Stop or the deadline does.
        if (n <= 0)
            continue;
        const std::string answer = FHandler.Feed(std::string(buf, std::size_t(n)));
        if (!answer.empty())
            SendAll(FMaster, answer);
    }
}
