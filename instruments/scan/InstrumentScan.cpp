/*
 * Searches GPIB, a LAN range, USB smart instruments and VISA for instruments, one transport after
 * the other, and reports through callbacks. Each search asks its addresses or devices in turn and
 * delivers a TScanRow for what it identifies; a missing library or a silent address costs a log
 * line at most, and the search goes on. CheckStop at the head of each loop lets the window handle
 * events and ends the whole run by an exception once a stop is requested. Only the LAN probe uses
 * a second thread, and the callbacks stay on the caller's.
 */
#include "instruments/scan/InstrumentScan.h"

#include "instruments/bus/Gpib.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/bus/Ping.h"
#include "instruments/bus/SiControl.h"
#include "instruments/bus/Visa.h"

#include <chrono>
#include <future>

namespace {

// "a.b.c.x": the prefix with its last point, and x; false without three points.
bool SplitAddress(const QString &text, QString &prefix, QString &last)
{
    const QString t = text.trimmed();
    qsizetype at = -1;
    for (int i = 0; i < 3; ++i) {
        at = t.indexOf(QLatin1Char('.'), at + 1);
        if (at < 0)
            return false;
    }
    prefix = t.left(at + 1);
    last = t.mid(at + 1);
    return true;
}

int LastField(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw ETrellinError(("'" + text + "' is not a valid integer value").toStdString());
    return v;
}

} // namespace

// A text without three points gives an empty list, which ScanLanRange takes as nothing to do; a
// wrong last field or range throws instead. Both ends are included, so equal addresses give one
// host.
QStringList LanRange(const QString &from, const QString &to)
{
    QString p1, l1, p2, l2;
    if (!SplitAddress(from, p1, l1) || !SplitAddress(to, p2, l2))
        return {};
    const int first = LastField(l1), last = LastField(l2);
    // With last not below first, testing first against 0 and last against 255 bounds both of them.
    // The range cannot cross into another prefix.
    if (p1 != p2 || last < first || first < 0 || last > 255)
        throw ETrellinError("IP address fields too wide");
    QStringList out;
    for (int n = first; n <= last; ++n)
        out << p1 + QString::number(n);
    return out;
}

void TInstrumentScan::CheckStop()
{
    // Pumped before the test, so that a click on Stop still waiting in the event queue counts at
    // once.
    if (Pump)
        Pump();
    if (StopRequested)
        throw EScanStopped();
}

void TInstrumentScan::Row(const QString &idn, const QString &address)
{
    ++FoundCount;
    if (Found)
        Found(ParseIdentity(idn, address));
}

// An exception from one search leaves Run, and the searches after it do not start; a bad LAN range
// thus also ends USB and VISA. StopRequested is not reset here, so a stop set beforehand ends the
// run at the first CheckStop.
void TInstrumentScan::Run(const TScanOptions &options)
{
    FoundCount = 0;
    if (options.Gpib)
        ScanGpib();
    if (options.Lan)
        ScanLanRange(options);
    if (options.Usb)
        ScanSmartUsb();
    if (options.Visa)
        ScanVisa();
    if (options.Ivi)
        Say(QStringLiteral("No IVI configuration store exists on this system."));
}

// Every address of the controller is asked who it is, with a short time-out:
// a card answers at once for an address nobody listens on, an adapter after
// the time-out.
void TInstrumentScan::ScanGpib()
{
    if (!Gpib || Gpib->LibType() == LtNone || Gpib->LibType() == LtSicl)
        return;
    const bool adapter = Gpib->LibType() == LtPrologix || Gpib->LibType() == LtPrologixLAN;
    // A controller that cannot start is named and the other searches go on:
    // most computers have no GPIB card, and the GPIB search is on by default.
    bool ready = false;
    QString why;
    try {
        ready = Gpib->Init();
    } catch (const std::exception &e) {
        why = QString::fromUtf8(e.what());
    }
    if (!ready) {
        Say((adapter ? QStringLiteral("No LAN adapter driver found") : QStringLiteral("No GPIB library found")) +
            (why.isEmpty() ? QString() : ": " + why));
        return;
    }
    Say(adapter ? QStringLiteral("Prologix adapter found") : QStringLiteral("GPIB library found"));
    Say(QStringLiteral("Scanning"));
    int answered = 0;
    for (int address = 1; address <= 30; ++address) {
        CheckStop();
        if (Progress)
            Progress(address, 30);
        if (Append)
            Append(QStringLiteral("."));
        // Changed only after CheckStop, so a stop cannot leave the short time-out behind. Failures
        // of the queries are caught below, which lets the saved value be put back before the next
        // address.
        const int saved = Gpib->GetTimeout(address);
        Gpib->SetTimeout(address, 1000);
        QString idn;
        // The second query is for older instruments that do not know *IDN?; it is sent only if the
        // first one failed or brought an empty answer.
        for (const char *query : {"*IDN?", "ID?"}) {
            try {
                Gpib->Write(address, query);
                idn = QString::fromLatin1(Gpib->Read(address)).trimmed();
            } catch (const std::exception &) {
                idn.clear();
            }
            if (!idn.isEmpty())
                break;
        }
        Gpib->SetTimeout(address, saved);
        if (idn.isEmpty())
            continue;
        Say("Device found at address " + QString::number(address));
        Say(idn);
        Row(idn, "GPIB:" + QString::number(address));
        ++answered;
    }
    if (Progress)
        Progress(0, 30);
    Say(QStringLiteral("Scan completed"));
    if (answered == 0)
        Say(QStringLiteral("No instruments found"));
}

// Runs on a worker thread, so it uses only its arguments and a socket of its own and leaves
// logging to the caller. An empty result with ping true means the host is there but gave no
// identity; with ping false no connection for the query is tried.
QString TInstrumentScan::ProbeHost(const QString &host, const TScanOptions &options, bool &ping)
{
    ping = PingHost(host, options.PingTimeoutMs, options.LanPort);
    if (!ping)
        return {};
    TLANSocket socket;
    socket.SetTimeOut(options.HostTimeoutMs);
    try {
        socket.Open(host, options.LanPort);
        socket.Write("*IDN?");
        return QString::fromLatin1(socket.Read()).trimmed();
    } catch (const std::exception &) {
        return {};
    }
}

void TInstrumentScan::ScanLanRange(const TScanOptions &options)
{
    const QStringList hosts = LanRange(options.From, options.To);
    if (hosts.isEmpty())
        return;
    Say(QStringLiteral("Scanning LAN"));
    int answered = 0;
    for (int i = 0; i < hosts.size(); ++i) {
        CheckStop();
        if (Progress)
            Progress(i + 1, int(hosts.size()));
        // Declared before the future, as is ping, because the worker holds references to both.
        // Should Pump throw, the future's destructor waits for the worker while they still exist.
        const QString host = hosts[i];
        bool ping = false;
        auto probe = std::async(std::launch::async, [&host, &options, &ping] {
            return ProbeHost(host, options, ping);
        });
        // The window runs while the host is asked; each wait is bounded by
        // the ping and answer time-outs.
        while (probe.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            if (Pump)
                Pump();
        // get also makes the worker's write to ping visible here, so ping must not be read before
        // it.
        const QString idn = probe.get();
        if (!ping)
            continue;
        ++answered;
        Say("Ping response from " + host);
        if (idn.isEmpty()) {
            Say(QStringLiteral("No response to *IDN?"));
            continue;
        }
        Say(idn);
        Row(idn, "LAN:" + host);
    }
    if (Progress)
        Progress(0, int(hosts.size()));
    Say(QStringLiteral("Scan completed"));
    if (answered == 0)
        Say(QStringLiteral("No instruments found"));
}

void TInstrumentScan::ScanSmartUsb()
{
    TSiControlLibrary &lib = TSiControlLibrary::Instance();
    // A library that does not load is reported as a log line and not thrown, so Run can go on to
    // VISA.
    if (!lib.Load()) {
        Say("No USB library found: the smart-instrument library (" + lib.Location() + ") is not installed.");
        return;
    }
    Say(QStringLiteral("RS SiControl library found - scanning... "));
    const int count = lib.DeviceCount();
    if (count == 0) {
        Say(QStringLiteral("  No smart instruments found... "));
        return;
    }
    for (int i = 0; i < count; ++i) {
        CheckStop();
        TSiDeviceInfo info;
        if (!lib.DeviceInfo(i, info)) {
            Say("Device " + QString::number(i) + " gave error");
            continue;
        }
        // Vendor and product are printed in hexadecimal, padded to eight digits: 0x1f becomes
        // 0000001f.
        Say(QStringLiteral("Device %1: VID %2, PID %3, SN %4, Model SN %5")
                .arg(i)
                .arg(info.VendorId, 8, 16, QLatin1Char('0'))
                .arg(info.ProductId, 8, 16, QLatin1Char('0'))
                .arg(info.SerialNo)
                .arg(info.ModelSerialNo));
        // There is no identity text to parse here, so the row is built by hand and the count and
        // callback of Row are repeated below.
        TScanRow row;
        row.Manufacturer = QStringLiteral("RS");
        row.Model = TSiControlLibrary::ModelOfProduct(info.ProductId);
        row.Address = "USB:" + QString::number(info.ModelSerialNo);
        IdentifyInstrument(row.Manufacturer, row.Model, row.Class, row.Driver);
        ++FoundCount;
        if (Found)
            Found(row);
    }
    Say(QStringLiteral("Finished USB scan. "));
}

void TInstrumentScan::ScanVisa()
{
    TVisaLibrary &visa = TVisaLibrary::Instance();
    if (!visa.Load()) {
        Say(QStringLiteral("No VISA library found: no VISA implementation is installed."));
        return;
    }
    Say(QStringLiteral("Visa library found - scanning... "));
    // In a VISA expression ? is any one character and * repeats it, so this matches each resource
    // whose name ends in INSTR, such as GPIB0::17::INSTR, and leaves out raw sockets.
    const QStringList resources = visa.FindResources("?*INSTR");
    if (resources.isEmpty()) {
        Say(QStringLiteral("  No instruments found... "));
        return;
    }
    Say("Found " + QString::number(resources.size()) + " resources.");
    for (const QString &r : resources) {
        CheckStop();
        const QString descriptor = r.trimmed();
        Say("Querying " + descriptor);
        const ViSession session = visa.Open(descriptor.toLatin1());
        // Session 0 means the resource could not be opened; there is nothing to close, and the
        // next one is tried.
        if (session == 0) {
            Say(QStringLiteral("No response to IDN? query."));
            continue;
        }
        try {
            visa.Write(session, "*IDN?");
            const QString idn = QString::fromLatin1(visa.Read(session)).trimmed();
            Say("  " + idn);
            Row(idn, "VISA:" + descriptor);
        } catch (const std::exception &) {
            Say(QStringLiteral("No response to IDN? query."));
        }
        // Placed after the catch so that the session is closed whether the query was answered or
        // failed.
        visa.Close(session);
    }
    Say(QStringLiteral("Finished Visa scan. "));
}
