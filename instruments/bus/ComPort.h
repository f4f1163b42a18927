#pragma once
// A serial port for RS-232 instruments: its own receive buffer, an
// end-of-response text that ends an answer, and a time-out on every wait.
// Ports are device paths ("/dev/ttyUSB0"); a port number, as older project
// files hold it, stands for the n-th serial port of the system.

#include "instruments/bus/BusTimeout.h"
#include "numeric/Errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;

class ERS232error : public ETrellinError {
public:
    using ETrellinError::ETrellinError;
};

class TcomPort {
public:
    TcomPort();
    ~TcomPort();
    TcomPort(const TcomPort &) = delete;
    TcomPort &operator=(const TcomPort &) = delete;

    // Bytes held by the receive buffer at most (a Read of more may grow it).
    static constexpr int BufferSize = 18192;
    // The system's serial ports, sorted by path.
    static QStringList SerialPortDevices();
    // The device of port number n (1-based) in a port list; empty when none.
    static QString DeviceOfPortNumber(int n, const QStringList &devices);

    bool Open();
    void Close();
    // data followed by the end-of-response text when SendEOL; opens the port
    // when closed. False when it stays closed or not every byte went out.
    bool Write(const QByteArray &data);
    bool WriteBytes(const char *buffer, int length);
    // Drops what the buffer holds, waits for the end-of-response text and
    // returns the text before it; what came after it stays buffered.
    QByteArray ReadStr();
    // The text before delim (or, when delim does not come, before the
    // end-of-response text), without emptying the buffer first.
    QByteArray ReadDelim(const QByteArray &delim);
    // Exactly length bytes, or ERS232error "COM port Timeout: Read n of length bytes".
    void Read(char *buffer, int length);
    // Discards everything received and not yet sent.
    void Flush();
    // Flushes, then drops what still comes until the line is quiet (at most
    // the time-out).
    void Discard();

    // Port number: 1-based position among the system's ports, 0 when the
    // device is not among them. Setting it picks that port's device.
    int Port() const { return nPort; }
    void SetPort(int n);
    // The device path; setting it reopens an open port.
    QString Device() const { return FDevice; }
    void SetDevice(const QString &path);
    // The port as messages and the log name it: the device, else its number.
    QString PortText() const;

    int Baud() const { return FBaud; }
    void SetBaud(int baud);
    int Timeout() const { return FtimeOut; }
    // Held between 100 ms and 1000 s, as every transfer's time-out.
    void SetTimeout(int ms) { FtimeOut = BoundTimeoutMs(ms); }
    QByteArray EndOfResponse() const { return FEOLstr; }
    void SetEndOfResponse(const QByteArray &eol) { FEOLstr = eol; }
    bool ShowErrors() const { return boolShowErrors; }
    void SetShowErrors(bool on) { boolShowErrors = on; }
    // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 DTR/DSR.
    int HandShake() const { return FHandshake; }
    void SetHandShake(int v) { FHandshake = v; }
    // 0 one, 1 one and a half, 2 two.
    int StopBits() const { return FstopBits; }
    void SetStopBits(int v) { FstopBits = v; }
    // 0 none, 1 odd, 2 even.
    int Parity() const { return Fparity; }
    void SetParity(int v) { Fparity = v; }
    int BitsPerByte() const { return FDatabits; }
    void SetBitsPerByte(int v) { FDatabits = v; }
    bool Opened() const;
    bool InUse() const { return boolInUse; }
    int InCount() const;

    bool SendEOL = true;

private:
    // Moves what the port has received into the buffer (up to cap bytes held).
    void TakeReceived(int cap);
    // Waits up to slice ms for more bytes; true when some arrived.
    bool WaitMore(int slice, int cap);
    // Waits for delim (or the end-of-response text); returns where it starts
    // and its length. Fails with "COM port Timeout: waiting for EOL".
    std::pair<int, int> WaitForEOL(const QByteArray &delim);
    bool WriteAll(const QByteArray &bytes);

    std::unique_ptr<QIODevice> FPort; // the serial port while open
    int nPort = 1;
    QString FDevice;
    int FBaud = 9600;
    QByteArray FEOLstr = "\r\n";
    bool boolShowErrors = true;
    bool boolInUse = false;
    int FDatabits = 8;
    QByteArray Fbuff;
    int FtimeOut = 5000;
    int FHandshake = 0;
    int FstopBits = 0;
    int Fparity = 0;
};
