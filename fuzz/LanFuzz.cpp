// The raw LAN byte handling: an instrument on loopback sends the bytes
// after byte 1 and closes the connection. Byte 0 picks the terminator (its
// low two bits) and how the answer is read: lines (bit 2 clear) or blocks
// of (byte 0 >> 3) + 1 bytes; byte 1 whether a command is written after the
// instrument has gone. Every read ends in the bytes sent or with "connection
// closed by the instrument", and what is read is what was sent.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "instruments/bus/LANSocket.h"
#include "numeric/Errors.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// The instrument's listening socket on an ephemeral loopback port, made once.
int Listener(int &port)
{
    static int fd = -1;
    static int bound = 0;
    if (fd < 0) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        fuzz::Require(::bind(fd, reinterpret_cast<sockaddr *>(&a), len) == 0 && ::listen(fd, 4) == 0 &&
                          ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0,
                      "a loopback port to listen on");
        bound = ntohs(a.sin_port);
    }
    port = bound;
    return fd;
}

} // namespace

int FuzzLan(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    int port = 0;
    const int listener = Listener(port);
    const QByteArray sent(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    TLANSocket lan;
    lan.SetTimeOut(100);
    lan.SetTerminator(data[0] & 3);
    QByteArray read;
    try {
        lan.Open(QStringLiteral("127.0.0.1"), port);
        const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        fuzz::Require(peer >= 0, "the instrument takes the connection");
        for (qsizetype at = 0; at < sent.size();) {
            const ssize_t n = ::send(peer, sent.constData() + at, std::size_t(sent.size() - at), MSG_NOSIGNAL);
            fuzz::Require(n > 0, "the instrument sends its bytes");
            at += n;
        }
        ::close(peer);
        if (data[1] & 1)
            lan.Write("*IDN?");
        if (data[0] & 4) {
            std::vector<char> block(std::size_t(data[0] >> 3) + 1);
            for (;;) {
                lan.ReadBytes(block.data(), int(block.size()));
                read.append(block.data(), qsizetype(block.size()));
            }
        }
        for (;;)
            read += lan.Read() + '\n';
    } catch (const ETrellinError &) {
    }
    // A line drops its carriage returns and may lack its last line feed.
    QByteArray expected = sent;
    if (!(data[0] & 4)) {
        expected.replace('\r', QByteArray());
        read.replace('\r', QByteArray());
    }
    fuzz::Require(expected.startsWith(read), "what is read is what was sent");
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzLan)
