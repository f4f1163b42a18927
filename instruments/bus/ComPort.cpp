/*
 * Exchanges bytes with an instrument over a serial port. Received bytes move from the device into
 * Fbuff and leave it through ReadDelim or Read, so what follows one answer waits there for the
 * next call, unless ReadStr, Flush or Close drops it. Waits go through BusWaitFor or BusDrain,
 * which let the window work between slices and raise when the user stops. Writing opens a closed
 * port by itself; Read does not.
 */
#include "instruments/bus/ComPort.h"

#include "instruments/bus/BusWait.h"
#include "platform/SerialPorts.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

QStringList TcomPort::SerialPortDevices()
{
    QStringList devices = SerialPortLocations();
    std::sort(devices.begin(), devices.end());
    return devices;
}

QString TcomPort::DeviceOfPortNumber(int n, const QStringList &devices)
{
    return (n >= 1 && n <= devices.size()) ? devices.at(n - 1) : QString();
}

TcomPort::TcomPort() = default;

TcomPort::~TcomPort() { Close(); }

bool TcomPort::Opened() const { return FPort && FPort->isOpen(); }

int TcomPort::InCount() const { return Opened() ? int(FPort->bytesAvailable()) : 0; }

QString TcomPort::PortText() const { return FDevice.isEmpty() ? QString::number(nPort) : FDevice; }

void TcomPort::SetPort(int n)
{
    const QString device = DeviceOfPortNumber(n, SerialPortDevices());
    const bool changed = n != nPort || device != FDevice;
    nPort = n;
    FDevice = device;
    if (changed && Opened()) {
        Close();
        Open();
    }
}

void TcomPort::SetDevice(const QString &path)
{
    const bool changed = path != FDevice;
    FDevice = path;
    // indexOf gives -1 for a path that is not listed, so such a device gets port number 0.
    nPort = int(SerialPortDevices().indexOf(path)) + 1;
    if (changed && Opened()) {
        Close();
        Open();
    }
}

void TcomPort::SetBaud(int baud)
{
    const bool changed = baud != FBaud;
    FBaud = baud;
    if (changed && Opened()) {
        Close();
        Open();
    }
}

bool TcomPort::Open()
{
    // Every opening starts from a closed port with an empty buffer, so bytes of an earlier session
    // cannot pass for a new answer.
    Close();
    if (FDevice.isEmpty())
        FDevice = DeviceOfPortNumber(nPort, SerialPortDevices());
    // The setters for parity, stop bits, data bits and handshake only store their value; it
    // reaches the port here, at the next opening.
    TSerialSettings settings;
    settings.Baud = FBaud;
    settings.DataBits = FDatabits;
    settings.Parity = Fparity;
    settings.StopBits = FstopBits;
    // No device control for DTR/DSR handshaking here: it runs without flow control.
    settings.FlowControl = FHandshake == 3 ? 0 : FHandshake;
    settings.ReadBuffer = qMax(BufferSize, 65536);
    if (!FDevice.isEmpty())
        FPort = OpenSerialPort(FDevice, settings);
    if (!FPort) {
        if (boolShowErrors)
            throw ERS232error(("Error Opening COM port " + PortText()).toStdString());
        return false;
    }
    return true;
}

void TcomPort::Close()
{
    FPort.reset();
    Fbuff.clear();
}

void TcomPort::Flush()
{
    if (Opened())
        ClearSerialPort(*FPort);
    Fbuff.clear();
}

void TcomPort::Discard()
{
    Flush();
    if (!Opened())
        return;
    BusDrain(BusQuietMs, FtimeOut, [this](int slice) {
        // Bytes already there are looked for first, because waitForReadyRead waits for new ones.
        const bool got = FPort->bytesAvailable() > 0 || FPort->waitForReadyRead(slice);
        FPort->readAll();
        return got;
    });
    Fbuff.clear();
}

bool TcomPort::WriteAll(const QByteArray &bytes)
{
    if (!Opened())
        Open();
    // Open raises on failure only while ShowErrors is on; with it off, the port is still closed
    // here and the caller gets false.
    if (!Opened())
        return false;
    if (FPort->write(bytes) != bytes.size())
        return false;
    // write only queues the bytes, so success is reported once bytesToWrite has come down to 0;
    // running out of time gives false.
    return BusWaitFor(FtimeOut, [this](int slice) {
        return FPort->bytesToWrite() == 0 || (FPort->waitForBytesWritten(slice) && FPort->bytesToWrite() == 0);
    });
}

bool TcomPort::Write(const QByteArray &data) { return WriteAll(SendEOL ? data + FEOLstr : data); }

bool TcomPort::WriteBytes(const char *buffer, int length) { return WriteAll(QByteArray(buffer, length)); }

void TcomPort::TakeReceived(int cap)
{
    if (!Opened() || Fbuff.size() >= cap)
        return;
    // Reads no more than still fits under cap; the rest stays in the port's own buffer for a later
    // call.
    Fbuff.append(FPort->read(cap - Fbuff.size()));
}

bool TcomPort::WaitMore(int slice, int cap)
{
    const qsizetype before = Fbuff.size();
    TakeReceived(cap);
    if (Fbuff.size() == before && Opened() && Fbuff.size() < cap && FPort->waitForReadyRead(slice))
        TakeReceived(cap);
    return Fbuff.size() > before;
}

std::pair<int, int> TcomPort::WaitForEOL(const QByteArray &delim)
{
    std::pair<int, int> found{-1, 0};
    // delim wins over the end-of-response text even when it stands later in the buffer. With both
    // texts empty nothing can match, and the wait ends in the time-out.
    auto look = [&] {
        if (!delim.isEmpty()) {
            const qsizetype p = Fbuff.indexOf(delim);
            if (p >= 0) {
                found = {int(p), int(delim.size())};
                return true;
            }
        }
        const qsizetype p = FEOLstr.isEmpty() ? -1 : Fbuff.indexOf(FEOLstr);
        if (p >= 0)
            found = {int(p), int(FEOLstr.size())};
        return p >= 0;
    };
    if (!BusWaitFor(FtimeOut, [&](int slice) { return look() || (WaitMore(slice, BufferSize) && look()); }))
        throw EBusTimeout("COM port Timeout: waiting for EOL");
    return found;
}

QByteArray TcomPort::ReadStr()
{
    Fbuff.clear();
    return ReadDelim({});
}

QByteArray TcomPort::ReadDelim(const QByteArray &delim)
{
    const auto [at, len] = WaitForEOL(delim);
    const QByteArray text = Fbuff.left(at);
    // The end text goes along with the answer: from "12\r\n34", at = 2 and len = 2 return "12" and
    // leave "34".
    Fbuff.remove(0, at + len);
    return text;
}

void TcomPort::Read(char *buffer, int length)
{
    TBusyGuard busy(boolInUse, "Error reading COM port, read already in progress");
    if (!Opened())
        throw ERS232error("Error reading COM port, port not open");
    if (length <= 0)
        return;
    // A request above BufferSize raises the cap to its own length; otherwise the buffer would fill
    // up short of it and the wait could never succeed.
    const int cap = qMax(BufferSize, length);
    const bool complete =
        BusWaitFor(FtimeOut, [&](int slice) { return Fbuff.size() >= length || (WaitMore(slice, cap) && Fbuff.size() >= length); });
    // Nothing has been taken out yet, so the bytes that did come stay buffered for the next Read
    // or ReadDelim.
    if (!complete)
        throw EBusTimeout(("COM port Timeout: Read " + QString::number(Fbuff.size()) + " of " +
                           QString::number(length) + " bytes")
                              .toStdString());
    std::memcpy(buffer, Fbuff.constData(), size_t(length));
    Fbuff.remove(0, length);
}
