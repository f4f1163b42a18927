/*
 * Carries instrument traffic over one non-blocking TCP connection, with poll-based waits bounded
 * by a time-out. Transfers open the connection themselves when there is none, so a changed host or
 * port or a lost link takes effect at the next one. Incoming bytes are gathered in Fin, from which
 * both line reads and counted reads are served, so what one read leaves over goes to the next.
 * Failures surface as exceptions, with separate types for a time-out and for a link the instrument
 * closed.
 */
#include "instruments/bus/LANSocket.h"

#include "instruments/bus/BusTimeout.h"
#include "instruments/bus/BusWait.h"
#include "numeric/Errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

[[noreturn]] void Raise(const QString &message) { throw ETrellinError(message.toStdString()); }

QString ErrnoText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// True on any event, including an error or hang-up that was not asked for, so the caller's next
// socket call must find out which. A time-out and a failed or interrupted poll both give false.
bool PollFd(int fd, short events, int ms)
{
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, ms);
    return r > 0;
}

} // namespace

TLANSocket::TLANSocket() = default;

TLANSocket::~TLANSocket() { close(); }

QByteArray TLANSocket::TerminatorText(int index)
{
    switch (index) {
    case 1:
        return "\n";
    case 2:
        return "\r";
    case 3:
        return "\r\n";
    default:
        return {};
    }
}

void TLANSocket::Open(const QString &host, int port)
{
    SetAddress(host);
    SetPort(port);
    Connect();
}

// Unread input and the closed mark go with the descriptor, so nothing from the old link can show
// up on the next one. Calling it again does no harm.
void TLANSocket::close()
{
    if (Ffd >= 0)
        ::close(Ffd);
    Ffd = -1;
    FpeerClosed = false;
    Fin.clear();
}

// Setting the same host again keeps the connection and its unread input; only a different one
// drops it.
void TLANSocket::SetAddress(const QString &host)
{
    if (host != Faddress)
        close();
    Faddress = host;
}

void TLANSocket::SetPort(int port)
{
    if (port != Fport)
        close();
    Fport = port;
}

void TLANSocket::SetTimeOut(int ms) { Ftimeout = BoundTimeoutMs(ms); }

// An index outside 0 to 3 counts as 0, which appends nothing to a written text.
void TLANSocket::SetTerminator(int index)
{
    FtermI = (index >= 0 && index <= 3) ? index : 0;
    Fterminator = TerminatorText(FtermI);
}

void TLANSocket::SetConnect(bool on)
{
    if (on)
        Connect();
    else
        close();
}

void TLANSocket::Fail(const QString &message)
{
    close();
    Raise(message);
}

// The message can still name the host because close() leaves Faddress alone.
void TLANSocket::FailClosed()
{
    close();
    throw EBusLinkLost((Faddress + "- connection closed by the instrument").toStdString());
}

// Looks without waiting and without consuming input: the peek leaves a waiting byte in place, and
// a result of 0 means end of stream.
bool TLANSocket::PeerGone()
{
    if (FpeerClosed)
        return true;
    pollfd p{Ffd, POLLIN | POLLRDHUP, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLRDHUP | POLLHUP | POLLERR))
        return true;
    char c;
    return ::recv(Ffd, &c, 1, MSG_PEEK) == 0;
}

// Does nothing while a descriptor is open. Otherwise it tries the resolved addresses in turn, each
// with its own time-out, and keeps the first that answers; if none does, the error gives the
// reason of the last attempt.
void TLANSocket::Connect()
{
    if (Ffd >= 0)
        return;
    const QString where = Faddress + " port " + QString::number(Fport);
    if (Fport <= 0 || Fport > 65535)
        Raise("Unable to connect to " + where + ": no such port");
    // "0.0.0.0" is the unset host; the system would take it for this computer.
    if (Faddress.trimmed().isEmpty() || Faddress == QLatin1String("0.0.0.0"))
        Raise("Unable to connect to " + where + ": no host is set");
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const int rc = ::getaddrinfo(Faddress.toUtf8().constData(), QByteArray::number(Fport).constData(), &hints, &found);
    if (rc != 0)
        Raise("Unable to connect to " + where + ": " + QString::fromLocal8Bit(gai_strerror(rc)));
    QString reason = QStringLiteral("no address");
    for (addrinfo *a = found; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            reason = ErrnoText(errno);
            continue;
        }
        int err = 0;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            err = errno;
            if (err == EINPROGRESS) {
                // A non-blocking connect becomes writable when it has finished, whether it
                // succeeded or failed; SO_ERROR then tells which, 0 meaning connected.
                const bool done = BusWaitFor(Ftimeout, [fd](int slice) { return PollFd(fd, POLLOUT, slice); });
                socklen_t len = sizeof err;
                err = done ? (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 ? err : errno) : ETIMEDOUT;
            }
        }
        if (err == 0) {
            // Without TCP_NODELAY a short command could be held back until earlier data is
            // acknowledged.
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            Ffd = fd;
            FpeerClosed = false;
            Fin.clear();
            break;
        }
        reason = ErrnoText(err);
        ::close(fd);
    }
    ::freeaddrinfo(found);
    if (Ffd < 0)
        Raise("Unable to connect to " + where + ": " + reason);
}

void TLANSocket::Write(const QByteArray &value) { WriteBytes((value + Fterminator).constData(), int(value.size() + Fterminator.size())); }

void TLANSocket::WriteBytes(const char *buffer, int length)
{
    // A connection the instrument closed since the last transfer is opened
    // anew rather than written into.
    if (Ffd >= 0 && PeerGone())
        close();
    Connect();
    int sent = 0;
    while (sent < length) {
        // send may take only part of the buffer, hence the loop. MSG_NOSIGNAL turns a broken
        // connection into an error code instead of a SIGPIPE that would end the program.
        const ssize_t n = ::send(Ffd, buffer + sent, size_t(length - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += int(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            Fail("LAN socket write error to " + Faddress + ": " + ErrnoText(errno));
        const int fd = Ffd;
        if (!BusWaitFor(Ftimeout, [fd](int slice) { return PollFd(fd, POLLOUT, slice); })) {
            // Part of the message may already be out; closing keeps the next command from being
            // joined to that fragment.
            close();
            throw EBusTimeout("LAN socket write timeout");
        }
    }
}

// True when Fin holds input, whether old or just received. On false, FpeerClosed tells a closed or
// failed link from a mere time-out, which is why callers test it next.
bool TLANSocket::WaitData(int ms)
{
    if (!Fin.isEmpty())
        return true;
    if (Ffd < 0 || FpeerClosed)
        return false;
    BusWaitFor(ms, [this](int slice) {
        if (!PollFd(Ffd, POLLIN, slice))
            return false;
        char chunk[65536];
        const ssize_t n = ::recv(Ffd, chunk, sizeof chunk, 0);
        if (n > 0) {
            Fin.append(chunk, qsizetype(n));
            FlastReceived.start();
            return true;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            FpeerClosed = true;
        return FpeerClosed;
    });
    return !Fin.isEmpty();
}

// Takes one line without its line feed and drops every carriage return. With "1.5\r\nOK\n" in Fin
// it returns "1.5" and leaves "OK\n" for the next read.
QByteArray TLANSocket::Read()
{
    Connect();
    if (!WaitData(Ftimeout)) {
        if (FpeerClosed)
            FailClosed();
        throw EBusTimeout((Faddress + "- TimeOut waiting for data").toStdString());
    }
    QByteArray line;
    for (;;) {
        if (Fin.isEmpty() && !WaitData(Ftimeout)) {
            if (FpeerClosed)
                FailClosed();
            // Once something has arrived, a time-out ends the answer instead of raising, so an
            // instrument that sends no line feed can still be read, at the cost of one full
            // time-out.
            break;
        }
        const qsizetype lf = Fin.indexOf('\n');
        const QByteArray part = lf < 0 ? Fin : Fin.left(lf);
        Fin.remove(0, lf < 0 ? Fin.size() : lf + 1);
        for (char c : part)
            if (c != '\r')
                line.append(c);
        if (line.size() > MaxLineBytes)
            Fail(Faddress + "- answer longer than " + QString::number(MaxLineBytes) + " bytes");
        if (lf >= 0)
            break;
    }
    return line;
}

// Returns only when the full length is there; the time-out applies to each wait, not to the whole
// transfer. For length 10 with 4 and then 8 bytes arriving, it copies 4, then 6, and leaves 2 in
// Fin.
int TLANSocket::ReadBytes(char *buffer, int length)
{
    Connect();
    int got = 0;
    while (got < length) {
        if (!WaitData(Ftimeout)) {
            if (FpeerClosed)
                FailClosed();
            throw EBusTimeout("LAN socket read timeout");
        }
        const int n = int(qMin<qsizetype>(Fin.size(), length - got));
        std::memcpy(buffer + got, Fin.constData(), size_t(n));
        Fin.remove(0, n);
        got += n;
    }
    return length;
}

void TLANSocket::Discard()
{
    Fin.clear();
    if (Ffd < 0)
        return;
    // A line that has been quiet for longer than the quiet time (a reply
    // that ended in a pause of the time-out) needs no waiting for.
    if (FlastReceived.isValid() && FlastReceived.elapsed() >= BusQuietMs && !FpeerClosed && !WaitData(0))
        return;
    // Each arriving piece is thrown away at once, so Fin does not grow while an instrument keeps
    // sending.
    const bool quiet = BusDrain(BusQuietMs, Ftimeout, [this](int slice) {
        const bool got = WaitData(slice);
        Fin.clear();
        return got;
    });
    // If the line never went quiet, late bytes could pass for the answer to the next command;
    // closing cuts them off, and the next transfer connects anew.
    if (!quiet || FpeerClosed)
        close();
}
