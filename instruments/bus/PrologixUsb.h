#pragma once
// The Prologix GPIB-USB adapter. The kernel shows it as a serial device; it
// is found among the entries of /dev/serial/by-id whose names say Prologix
// and talked to through the serial port, one command line at a time.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;

class TPrologixUsb {
public:
    TPrologixUsb();
    ~TPrologixUsb();
    TPrologixUsb(const TPrologixUsb &) = delete;
    TPrologixUsb &operator=(const TPrologixUsb &) = delete;

    // Where the devices are looked for; /dev/serial/by-id by default.
    void SetDeviceFolder(const QString &folder) { FFolder = folder; }
    // The adapters present: paths of the folder's entries naming Prologix.
    QStringList Devices() const;

    // Raises "Open_USB_Device - Device Not Found." when it cannot be opened.
    void Open(const QString &device);
    void Close();
    bool IsOpen() const;
    void SetTimeouts(int readMs, int writeMs);
    // The text followed by carriage return and line feed, unless it already
    // ends with a line feed.
    void WriteLine(const QByteArray &text);
    void WriteBytes(const QByteArray &bytes, int count);
    // One line without its carriage return and line feed; ended by a line
    // feed, a zero byte, or a read time-out without a byte.
    QByteArray ReadLine();
    // Up to count bytes, waiting at most the read time-out; the count that came.
    int ReadBytes(char *buffer, int count);
    // Drops what came and was not read, and what still comes until the line
    // is quiet (at most the read time-out).
    void Discard();

private:
    void WriteRaw(const QByteArray &bytes);
    bool WaitByte(int ms);

    std::unique_ptr<QIODevice> FPort; // the serial port while open
    QString FFolder = QStringLiteral("/dev/serial/by-id");
    int FReadTimeout = 10000;
    int FWriteTimeout = 0;
};
