#include "platform/SingleInstance.h"

#include "numeric/Errors.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A hand-off is a 4-byte big-endian length and that many bytes of UTF-8.
constexpr quint32 MaxMessage = 64 * 1024;
constexpr char Ack = 'K';

// The user at the other end of a connected local socket; -1 when unknown.
long long PeerUid(int descriptor)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    if (descriptor < 0 || ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return -1;
    return cred.uid;
}

bool SameUser(int descriptor) { return PeerUid(descriptor) == ::getuid(); }

sockaddr_un Address(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::min(std::size_t(name.size()), sizeof address.sun_path - 1));
    return address;
}

// A descriptor closed when it goes out of scope.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : FFd(fd) {}
    ~TDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TDescriptor(const TDescriptor &) = delete;
    TDescriptor &operator=(const TDescriptor &) = delete;
    int Get() const { return FFd; }
    int Release() { return std::exchange(FFd, -1); }

private:
    int FFd;
};

// Waits until fd is ready for events or the deadline passes.
bool WaitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, int(std::max<qint64>(0, deadline.remainingTime())));
        if (r > 0)
            return (p.revents & events) != 0;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

TSingleInstance::TSingleInstance(const QString &folder, QObject *parent) : QObject(parent)
{
    FFolder = QDir::cleanPath(folder);
    FName = FFolder + QStringLiteral("/Trellin3.instance");
}

TSingleInstance::~TSingleInstance() { Close(); }

QString TSingleInstance::ChannelProblem() const
{
    struct stat st {};
    if (::stat(QFile::encodeName(FFolder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return QStringLiteral("the folder ") + FFolder + QStringLiteral(" does not exist");
    // Only a folder that no one else may write into keeps others from
    // placing a channel of their own under this name.
    if (st.st_uid != ::getuid() || (st.st_mode & (S_IWGRP | S_IWOTH)))
        return QStringLiteral("the folder ") + FFolder + QStringLiteral(" is not the user's own");
    // The channel is bound as "<name>.new" first (see Listen).
    if (QFile::encodeName(FName).size() + 4 >= qsizetype(sizeof(sockaddr_un{}.sun_path)))
        return QStringLiteral("its path ") + FName + QStringLiteral(" is too long for a local socket");
    return {};
}

bool TSingleInstance::SendToRunning(const QString &argument, int timeoutMs)
{
    if (!ChannelProblem().isEmpty())
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    const sockaddr_un address = Address(FName);
    TDescriptor channel(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (channel.Get() < 0)
        return false;
    // A listener whose queue is full refuses for now (EAGAIN): try again until the time is up.
    while (::connect(channel.Get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno == EINPROGRESS) {
            int error = 0;
            socklen_t len = sizeof error;
            if (!WaitFor(channel.Get(), POLLOUT, deadline) ||
                ::getsockopt(channel.Get(), SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0)
                return false;
            break;
        }
        if ((errno != EAGAIN && errno != EINTR) || deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    // A listener of another user never hears what this user opens.
    if (!SameUser(channel.Get()))
        return false;
    const QByteArray text = argument.toUtf8();
    QByteArray message(4, '\0');
    qToBigEndian<quint32>(quint32(text.size()), message.data());
    message += text;
    for (qsizetype sent = 0; sent < message.size();) {
        const ssize_t n = ::send(channel.Get(), message.constData() + sent, std::size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
        else if (!WaitFor(channel.Get(), POLLOUT, deadline))
            break;
    }
    // A running instance answered the connection: it owns the start even if
    // its acknowledgement is late, so this start ends either way.
    if (WaitFor(channel.Get(), POLLIN, deadline)) {
        char ack = 0;
        [[maybe_unused]] const ssize_t n = ::read(channel.Get(), &ack, 1);
    }
    return true;
}

void TSingleInstance::Listen()
{
    const QString problem = ChannelProblem();
    if (!problem.isEmpty())
        throw ETrellinError("Unable to open the single-instance channel: " + problem.toStdString());
    Close();
    const QByteArray path = QFile::encodeName(FName);
    TDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // Bound under a name of its own and put in place only once it listens,
    // so a later start never finds a channel that refuses it.
    const QByteArray staging = path + ".new";
    const sockaddr_un stagingAddress = Address(QFile::decodeName(staging));
    ::unlink(staging.constData());
    bool ok = listener.Get() >= 0 &&
              ::bind(listener.Get(), reinterpret_cast<const sockaddr *>(&stagingAddress), sizeof stagingAddress) == 0;
    // Only the user may connect, whatever the folder allows.
    ok = ok && ::chmod(staging.constData(), S_IRUSR | S_IWUSR) == 0 && ::listen(listener.Get(), 16) == 0;
    // A socket left by an instance that crashed is replaced: nobody answered on it.
    ok = ok && ::rename(staging.constData(), path.constData()) == 0;
    if (!ok)
        ::unlink(staging.constData());
    if (!ok) {
        const int error = errno;
        throw ETrellinError("Unable to open the single-instance channel " + FName.toStdString() + ": " +
                            std::strerror(error));
    }
    FListener = listener.Release();
    FNotifier = std::make_unique<QSocketNotifier>(FListener, QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, &TSingleInstance::Accept);
}

void TSingleInstance::Accept()
{
    for (;;) {
        const int fd = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (!SameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto owned = std::make_unique<TPeer>();
        TPeer *peer = owned.get();
        peer->Fd = fd;
        peer->Notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(peer->Notifier.get(), &QSocketNotifier::activated, this, [this, peer] {
            if (Receive(*peer))
                Drop(peer);
        });
        FPeers.push_back(std::move(owned));
        if (Receive(*peer))
            Drop(peer);
    }
}

bool TSingleInstance::Receive(TPeer &peer)
{
    bool ended = false;
    char buffer[4096];
    while (peer.Received.size() <= qsizetype(4 + MaxMessage)) {
        const ssize_t n = ::read(peer.Fd, buffer, sizeof buffer);
        if (n > 0) {
            peer.Received.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    if (peer.Received.size() < 4)
        return ended;
    const quint32 size = qFromBigEndian<quint32>(peer.Received.constData());
    if (size > MaxMessage)
        return true;
    if (peer.Received.size() < qsizetype(4 + size))
        return ended;
    const QString argument = QString::fromUtf8(peer.Received.constData() + 4, qsizetype(size));
    [[maybe_unused]] const ssize_t n = ::send(peer.Fd, &Ack, 1, MSG_NOSIGNAL);
    if (FOnHandOff)
        FOnHandOff(argument);
    else
        FEarly << argument;
    return true;
}

void TSingleInstance::SetOnHandOff(std::function<void(const QString &argument)> handler)
{
    FOnHandOff = std::move(handler);
    if (FOnHandOff)
        for (const QString &argument : std::exchange(FEarly, {}))
            FOnHandOff(argument);
}

void TSingleInstance::Drop(TPeer *peer)
{
    // The notifier may be the one whose signal runs now: it goes later.
    peer->Notifier->setEnabled(false);
    peer->Notifier.release()->deleteLater();
    ::close(peer->Fd);
    std::erase_if(FPeers, [peer](const auto &p) { return p.get() == peer; });
}

void TSingleInstance::Close()
{
    for (const auto &peer : FPeers) {
        peer->Notifier.reset();
        ::close(peer->Fd);
    }
    FPeers.clear();
    if (FListener < 0)
        return;
    FNotifier.reset();
    ::close(FListener);
    FListener = -1;
    ::unlink(QFile::encodeName(FName).constData());
}
