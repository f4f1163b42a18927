#include "platform/SingleInstance.h"

#include "numeric/Errors.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A hand-off is a 4-byte big-endian length and that many bytes of UTF-8.
constexpr quint32 MaxMessage = 64 * 1024;
constexpr char Ack = 'K';

// The user at the other end of a connected local socket; -1 when unknown.
long long PeerUid(qintptr descriptor)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return -1;
    return cred.uid;
}

bool SameUser(const QLocalSocket &socket) { return PeerUid(socket.socketDescriptor()) == ::getuid(); }

} // namespace

TSingleInstance::TSingleInstance(const QString &folder, QObject *parent) : QObject(parent)
{
    FFolder = QDir::cleanPath(folder);
    FName = FFolder + QStringLiteral("/Trellin3.instance");
}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::ChannelProblem() const
{
    struct stat st {};
    if (::stat(QFile::encodeName(FFolder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return QStringLiteral("the folder ") + FFolder + QStringLiteral(" does not exist");
    // Only a folder that no one else may write into keeps others from
    // placing a channel of their own under this name.
    if (st.st_uid != ::getuid() || (st.st_mode & (S_IWGRP | S_IWOTH)))
        return QStringLiteral("the folder ") + FFolder + QStringLiteral(" is not the user's own");
    if (QFile::encodeName(FName).size() >= qsizetype(sizeof(sockaddr_un{}.sun_path)))
        return QStringLiteral("its path ") + FName + QStringLiteral(" is too long for a local socket");
    return {};
}

bool TSingleInstance::SendToRunning(const QString &argument, int timeoutMs)
{
    if (!ChannelProblem().isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(FName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // A listener of another user never hears what this user opens.
    if (!SameUser(socket)) {
        socket.abort();
        return false;
    }
    const QByteArray text = argument.toUtf8();
    QByteArray message(4, '\0');
    qToBigEndian<quint32>(quint32(text.size()), message.data());
    message += text;
    socket.write(message);
    socket.waitForBytesWritten(timeoutMs);
    // A running instance answered the connection: it owns the start even if
    // its acknowledgement is late, so this start ends either way.
    socket.waitForReadyRead(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

void TSingleInstance::Listen()
{
    const QString problem = ChannelProblem();
    if (!problem.isEmpty())
        throw ETrellinError("Unable to open the single-instance channel: " + problem.toStdString());
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(FName)) {
        // A socket left by an instance that crashed: nobody answered on it, so it may go.
        if (FServer->serverError() == QAbstractSocket::AddressInUseError) {
            QLocalServer::removeServer(FName);
            if (FServer->listen(FName)) {
                connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
                return;
            }
        }
        throw ETrellinError("Unable to open the single-instance channel " + FName.toStdString() + ": "
                            + FServer->errorString().toStdString());
    }
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
}

void TSingleInstance::Accept()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!SameUser(*socket)) {
            socket->abort();
            continue;
        }
        auto receive = [this, socket] {
            if (socket->bytesAvailable() < 4)
                return;
            char head[4];
            socket->peek(head, 4);
            const quint32 size = qFromBigEndian<quint32>(head);
            if (size > MaxMessage) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < qint64(4 + size))
                return;
            socket->read(4);
            const QString argument = QString::fromUtf8(socket->read(size));
            socket->write(&Ack, 1);
            socket->flush();
            if (OnHandOff)
                OnHandOff(argument);
        };
        connect(socket, &QLocalSocket::readyRead, this, receive);
        receive();
    }
}
