/*
 * Resolves a host name to IPv4 and decides whether that host is up. PingHost sends one ICMP echo
 * and turns to a TCP connection attempt only when the echo socket cannot be created. Both wait
 * through BusWaitFor, whose EBusStopped ends in PingHost as a plain false.
 */
#include "instruments/bus/Ping.h"

#include "instruments/bus/BusWait.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool Resolve(const QString &host, sockaddr_in &addr)
{
    addrinfo hints{};
    // Limiting the lookup to IPv4 is what makes the copy of ai_addr into a sockaddr_in valid.
    hints.ai_family = AF_INET;
    addrinfo *found = nullptr;
    if (host.isEmpty() || ::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found)
        return false;
    std::memcpy(&addr, found->ai_addr, sizeof addr);
    ::freeaddrinfo(found);
    return true;
}

struct TFd {
    int fd;
    ~TFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool Readable(int fd, short events, int slice)
{
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, slice) > 0;
}

// -1: ICMP sockets are not allowed here; 0: no answer; 1: answered.
int IcmpEcho(const sockaddr_in &addr, int timeoutMs)
{
    TFd s{::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP)};
    if (s.fd < 0)
        return -1;
    icmphdr req{};
    req.type = ICMP_ECHO;
    req.un.echo.sequence = htons(1);
    // The kernel sets the identifier and the checksum of a datagram echo.
    if (::sendto(s.fd, &req, sizeof req, 0, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) < 0)
        return 0;
    const int fd = s.fd;
    return BusWaitFor(timeoutMs, [fd](int slice) {
               if (!Readable(fd, POLLIN, slice))
                   return false;
               unsigned char reply[128];
               const ssize_t n = ::recv(fd, reply, sizeof reply, 0);
               // A packet of another type or a failed recv keeps the wait going. The cast keeps
               // the comparison signed; otherwise the -1 of a failure would turn into a huge
               // unsigned value and pass.
               return n >= ssize_t(sizeof(icmphdr)) && reply[0] == ICMP_ECHOREPLY;
           })
               ? 1
               : 0;
}

bool TcpProbe(sockaddr_in addr, int port, int timeoutMs)
{
    TFd s{::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
    if (s.fd < 0)
        return false;
    addr.sin_port = htons(quint16(port));
    if (::connect(s.fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0)
        return true;
    if (errno == ECONNREFUSED)
        return true;
    if (errno != EINPROGRESS)
        return false;
    const int fd = s.fd;
    if (!BusWaitFor(timeoutMs, [fd](int slice) { return Readable(fd, POLLOUT, slice); }))
        return false;
    // A socket becomes writable when the attempt fails too, so SO_ERROR tells the outcome; a
    // refusal counts as up because something answered at that address.
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    return err == 0 || err == ECONNREFUSED;
}

} // namespace

bool ResolveHostAddress(const QString &host, QString &address)
{
    sockaddr_in addr{};
    // Set before the lookup, so a failure leaves this text rather than the caller's old one.
    address = QStringLiteral("0.0.0.0");
    if (!Resolve(host, addr))
        return false;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
    address = QString::fromLatin1(text);
    return true;
}

bool PingHost(const QString &host, int timeoutMs, int probePort)
{
    try {
        sockaddr_in addr{};
        if (!Resolve(host, addr))
            return false;
        const int echo = IcmpEcho(addr, timeoutMs);
        // Only -1 goes on to TCP: an unanswered echo (0) is final, so the time-out is not spent
        // twice.
        if (echo >= 0)
            return echo == 1;
        return TcpProbe(addr, probePort, timeoutMs);
    } catch (const EBusStopped &) {
        return false;
    }
}
