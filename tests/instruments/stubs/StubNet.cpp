/*
 * Carries bytes between the stub libraries and a simulator over loopback TCP, and keeps the text
 * log of their calls. The log has no lock of its own, so its users hold theirs around it.
 */
#include "StubNet.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace stub {

int Connect(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

void SendAll(int fd, const void *data, std::size_t n)
{
    const char *p = static_cast<const char *>(data);
    while (n > 0) {
        const ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k <= 0)
            return;
        p += k;
        n -= std::size_t(k);
    }
}

int ReadByte(int fd, char &c, int ms)
{
    pollfd p{fd, POLLIN, 0};
    // A poll that fails counts as a time-out too. A hang-up makes poll return, so a closed peer
    // shows up as recv giving no byte.
    if (::poll(&p, 1, ms) <= 0)
        return 0;
    const ssize_t n = ::recv(fd, &c, 1, 0);
    return n == 1 ? 1 : -1;
}

void TCallLog::Add(const std::string &call)
{
    FText += call;
    FText += '\n';
}

const char *TCallLog::Text()
{
    // The copy keeps the returned pointer good while Add goes on; the next Text call replaces it.
    FCopy = FText;
    return FCopy.c_str();
}

void TCallLog::Clear() { FText.clear(); }

} // namespace stub
