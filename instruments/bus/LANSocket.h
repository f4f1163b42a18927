#pragma once
// A TCP client for LAN instruments and the GPIB-LAN adapter: a line
// terminator appended to every command, answers read as lines or as blocks
// of bytes. It connects on demand and every wait has a time-out; the window
// stays responsive while it waits.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

class TLANSocket {
public:
    TLANSocket();
    ~TLANSocket();
    TLANSocket(const TLANSocket &) = delete;
    TLANSocket &operator=(const TLANSocket &) = delete;

    // Terminator indices: none, line feed, carriage return, both.
    static QByteArray TerminatorText(int index);
    // A line longer than this fails rather than filling the memory.
    static constexpr int MaxLineBytes = 16 * 1024 * 1024;

    // Stores host and port and connects.
    void Open(const QString &host, int port);
    void close();
    // Connects when needed and sends value followed by the terminator.
    void Write(const QByteArray &value);
    // One line: carriage returns dropped, ended by a line feed (not kept) or
    // by a pause of the time-out after some text. Fails (EBusTimeout) with
    // the host + "- TimeOut waiting for data" when nothing comes within the
    // time-out.
    //
    // The instrument closing the connection before a line or block is whole
    // fails (EBusLinkLost) with the host + "- connection closed by the
    // instrument", and the
    // next transfer connects again; so does a write to a connection the
    // instrument closed meanwhile.
    QByteArray Read();
    void WriteBytes(const char *buffer, int length);
    // Reads exactly length bytes; fails (EBusTimeout) with "LAN socket read
    // timeout" when a wait of the time-out brings nothing. Returns length.
    int ReadBytes(char *buffer, int length);
    // Drops what was received and not read, and what still comes until the
    // line is quiet; a line that does not go quiet within the time-out is
    // closed, and the next transfer connects again.
    void Discard();

    QString Address() const { return Faddress; }
    int Port() const { return Fport; }
    int TimeOut() const { return Ftimeout; }
    int Terminator() const { return FtermI; }
    QByteArray TerminatorBytes() const { return Fterminator; }
    bool Connected() const { return Ffd >= 0; }
    // A new host or port closes a connection to the old one.
    void SetAddress(const QString &host);
    void SetPort(int port);
    void SetTimeOut(int ms);
    void SetTerminator(int index);
    void SetConnect(bool on);

private:
    void Connect();
    // Waits up to ms for received bytes; false when none came.
    bool WaitData(int ms);
    [[noreturn]] void Fail(const QString &message);
    [[noreturn]] void FailClosed();
    // True when the instrument has closed its end of the connection.
    bool PeerGone();

    int Ffd = -1;
    bool FpeerClosed = false;
    QString Faddress = QStringLiteral("0.0.0.0");
    int Fport = 5025;
    int Ftimeout = 5000;
    int FtermI = 1;
    QByteArray Fterminator = "\n";
    QByteArray Fin; // received, not yet read
    QElapsedTimer FlastReceived; // since the last bytes came
};
