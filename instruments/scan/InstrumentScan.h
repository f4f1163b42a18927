#pragma once
// The search for instruments that answer: the GPIB addresses of the
// program's controller, a LAN address range on the SCPI port, the USB smart
// instruments of their vendor library, and the VISA resources. Each that answers "*IDN?" becomes a row (InstrumentIdentity.h).
//
// The scan runs from the window's thread and lets the window run between
// steps (Pump); each LAN host is probed on a worker with a bounded time, so a
// silent host never freezes the window. Stop takes effect at the next host,
// address or resource and ends the whole scan (EScanStopped).

#include "instruments/scan/InstrumentIdentity.h"
#include "numeric/Errors.h"

#include <QString>
#include <atomic>
#include <functional>

class TGPIB;

class EScanStopped : public ETrellinError {
public:
    EScanStopped() : ETrellinError("Scan aborted by user") {}
};

struct TScanOptions {
    bool Gpib = true;
    bool Lan = false;
    bool Usb = false;
    bool Visa = false;
    bool Ivi = false;
    QString From = QStringLiteral("192.168.1.1");
    QString To = QStringLiteral("192.168.1.128");
    int LanPort = 5025;       // the SCPI socket
    int HostTimeoutMs = 2000; // the answer of one host
    int PingTimeoutMs = 500;
};

// The addresses of a range "a.b.c.x" to "a.b.c.y": raises "IP address fields
// too wide" when the first three fields differ or y < x; none when either
// text is no dotted address.
QStringList LanRange(const QString &from, const QString &to);

class TInstrumentScan {
public:
    std::function<void(const QString &line)> Log;
    // Adds to the last line of the log (the dots of a long wait).
    std::function<void(const QString &text)> Append;
    std::function<void(const TScanRow &row)> Found;
    std::function<void(int position, int maximum)> Progress;
    std::function<void()> Pump;
    TGPIB *Gpib = nullptr; // the program's controller; no GPIB search without one
    std::atomic<bool> StopRequested{false};
    int FoundCount = 0;

    // Runs the chosen paths in order (GPIB, LAN, USB, VISA, IVI). Raises
    // EScanStopped after Stop and the errors that end a scan (a controller
    // that cannot start, a range that is too wide).
    void Run(const TScanOptions &options);

    // A SCPI instrument's identity at host:port, or empty when the host did
    // not answer the ping (ping false) or the query. Runs on any thread.
    static QString ProbeHost(const QString &host, const TScanOptions &options, bool &ping);

private:
    void ScanGpib();
    void ScanLanRange(const TScanOptions &options);
    void ScanSmartUsb();
    void ScanVisa();
    void CheckStop();
    void Say(const QString &line)
    {
        if (Log)
            Log(line);
    }
    void Row(const QString &idn, const QString &address);
};
