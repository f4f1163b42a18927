#include "platform/SingleInstance.h"

#include "numeric/Errors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

#include <unistd.h>

namespace {

// A hand-off is a 4-byte big-endian length and that many bytes of UTF-8.
constexpr quint32 MaxMessage = 64 * 1024;
constexpr char Ack = 'K';

} // namespace

TSingleInstance::TSingleInstance(const QString &key, QObject *parent) : QObject(parent)
{
    const QByteArray id = (QString::number(::getuid()) + QLatin1Char(':') + key).toUtf8();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex().left(16));
    // The runtime folder belongs to the user alone, so no other user can reach the socket.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    FName = (runtime.isEmpty() ? QDir::tempPath() : runtime) + QStringLiteral("/Trellin3-") + hash;
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::SendToRunning(const QString &argument, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(FName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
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
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(FName)) {
        // A socket left by an instance that crashed: nobody answered on it, so it may go.
        if (FServer->serverError() == QAbstractSocket::AddressInUseError) {
            QLocalServer::removeServer(FName);
            if (FServer->listen(FName))
                return;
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
