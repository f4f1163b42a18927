/*
 * Talks to the adapter through a serial port object that exists from Open to Close. All output
 * passes through WriteRaw, which returns once the port's queue is empty; input is taken line by
 * line, in blocks, or thrown away by Discard. Transfers on a closed port raise, while Discard just
 * returns.
 */
#include "instruments/bus/PrologixUsb.h"

#include "instruments/bus/BusWait.h"
#include "instruments/bus/LANSocket.h"
#include "numeric/Errors.h"
#include "platform/SerialPorts.h"

#include <QDir>
#include <QIODevice>

#include <cstring>

TPrologixUsb::TPrologixUsb() = default;

TPrologixUsb::~TPrologixUsb() { Close(); }

QStringList TPrologixUsb::Devices() const
{
    QStringList found;
    const QDir dir(FFolder);
    // QDir::System is needed because links to device nodes are not listed as ordinary files.
    for (const QString &name : dir.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        if (name.contains(QLatin1String("prologix"), Qt::CaseInsensitive))
            found.append(dir.filePath(name));
    return found;
}

void TPrologixUsb::Open(const QString &device)
{
    Close();
    TSerialSettings settings;
    settings.Baud = 115200;
    settings.ReadBuffer = 65536;
    FPort = OpenSerialPort(device, settings);
    if (!FPort)
        throw ETrellinError("Open_USB_Device - Device Not Found.");
}

void TPrologixUsb::Close() { FPort.reset(); }

bool TPrologixUsb::IsOpen() const { return FPort && FPort->isOpen(); }

void TPrologixUsb::SetTimeouts(int readMs, int writeMs)
{
    FReadTimeout = qMax(0, readMs);
    FWriteTimeout = qMax(0, writeMs);
}

void TPrologixUsb::WriteRaw(const QByteArray &bytes)
{
    if (!IsOpen() || FPort->write(bytes) != bytes.size())
        throw ETrellinError("USB write error ");
    // A write time-out of 0 means no limit of its own: the read time-out bounds it.
    const int limit = FWriteTimeout > 0 ? FWriteTimeout : qMax(FReadTimeout, 1000);
    // With no write time-out, a read time-out of 200 gives a limit of 1000 ms and one of 10000
    // gives 10000. A wait may end with only part written, so the queue must be empty as well.
    if (!BusWaitFor(limit, [this](int slice) {
            return FPort->bytesToWrite() == 0 || (FPort->waitForBytesWritten(slice) && FPort->bytesToWrite() == 0);
        }))
        throw ETrellinError("USB write error ");
}

void TPrologixUsb::WriteLine(const QByteArray &text) { WriteRaw(text.endsWith('\n') ? text : text + "\r\n"); }

void TPrologixUsb::WriteBytes(const QByteArray &bytes, int count) { WriteRaw(bytes.left(count)); }

bool TPrologixUsb::WaitByte(int ms)
{
    // Buffered bytes are checked first, since waitForReadyRead waits for new ones.
    return BusWaitFor(ms, [this](int slice) { return FPort->bytesAvailable() > 0 || FPort->waitForReadyRead(slice); });
}

// The time-out restarts at every byte, so a slow line may take longer in all. A pause returns the
// text so far; an empty result means an empty line or silence.
QByteArray TPrologixUsb::ReadLine()
{
    if (!IsOpen())
        throw ETrellinError("USB read error ");
    QByteArray line;
    while (WaitByte(FReadTimeout)) {
        char c = 0;
        if (FPort->read(&c, 1) != 1)
            throw ETrellinError("USB read error ");
        if (c == '\n' || c == 0)
            break;
        if (c != '\r')
            line.append(c);
        if (line.size() > TLANSocket::MaxLineBytes)
            throw ETrellinError("USB read error ");
    }
    return line;
}

// One time-out covers the whole block, and a short count is returned, not raised.
int TPrologixUsb::ReadBytes(char *buffer, int count)
{
    if (!IsOpen())
        throw ETrellinError("FT-USB read error ");
    int got = 0;
    BusWaitFor(FReadTimeout, [&](int slice) {
        if (FPort->bytesAvailable() == 0)
            FPort->waitForReadyRead(slice);
        const qint64 n = FPort->read(buffer + got, count - got);
        if (n < 0)
            throw ETrellinError("FT-USB read error ");
        got += int(n);
        return got >= count;
    });
    return got;
}

void TPrologixUsb::Discard()
{
    if (!IsOpen())
        return;
    BusDrain(BusQuietMs, FReadTimeout, [this](int slice) {
        // Noted before readAll empties the buffer, as it tells BusDrain whether the line is still
        // busy.
        const bool got = FPort->bytesAvailable() > 0 || FPort->waitForReadyRead(slice);
        FPort->readAll();
        return got;
    });
}
