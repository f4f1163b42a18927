#pragma once
// The program's one GPIB controller. Every instrument on GPIB talks through
// it by primary address, whichever way the bus is reached: a SICL interface,
// a card with the NI-488.2 calls (linux-gpib), a Prologix GPIB-USB adapter on
// its serial device, or a Prologix GPIB-LAN adapter over TCP. The library or
// adapter is prepared on the first transfer.

#include "instruments/bus/BusTimeout.h"
#include "instruments/bus/BusWait.h"
#include "numeric/Errors.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class TLANSocket;
class TPrologixUsb;

enum TlibType : int { LtSicl, LtNi488, LtPrologix, LtPrologixLAN, LtAgt488, LtNone };

class EGPIBerror : public ETrellinError {
public:
    using ETrellinError::ETrellinError;
};

// The text of an NI-488.2 error code; codes above 21 are "Unknown error".
QString NiErrorText(int code);

class TGPIB : public QObject {
    Q_OBJECT
public:
    explicit TGPIB(QObject *owner = nullptr);
    ~TGPIB() override;

    static constexpr int ReadBufferSize = 65001;
    static constexpr int AddressCount = 32;

    // Prepares the library or adapter of LibType; true when ready.
    bool Init();
    // str and a line feed, EOI with the last byte.
    void Write(int address, const QByteArray &str);
    // The same without EOI at the end.
    void WriteX(int address, const QByteArray &str);
    // The first len bytes of str, nothing appended.
    void WriteBytes(int address, const QByteArray &str, int len);
    // One answer ended by EOI, trailing blanks and control characters dropped.
    QByteArray Read(int address);
    // One answer ended by a line feed, likewise trimmed.
    QByteArray ReadX(int address);
    // At most length bytes; the count that came (also kept for Bytesread).
    int ReadBytes(int address, char *buff, int length);
    void Local(int address);
    // Selected device clear: the instrument drops its pending input and
    // output; on the adapters what they passed on and nobody read goes too.
    void clear(int address);
    unsigned char SerialPoll(int address);
    bool WaitForSRQ();
    bool SRQtest();
    void SetRemote(bool v);
    int Bytesread() const { return FbytesRead; }
    // Per-address time-out in milliseconds, kept rounded up to the next step
    // of the time-out table.
    int GetTimeout(int address) const;
    void SetTimeout(int address, int ms);
    // The Prologix LAN adapter's answer to "++ver".
    QByteArray GetPXid();

    TlibType LibType() const { return FLibtype; }
    void SetLibType(TlibType value);
    int NIBoardNo() const { return FboardNo; }
    void SetNIBoardNo(int value) { FboardNo = value; }
    // The last error code of a SICL or NI-488.2 call.
    int LastError() const { return FErrno; }
    bool Initialised() const;

    QString Libname = QStringLiteral("hpib7");
    bool AssertIFC = false;
    bool AssertREN = false;
    bool Use4882 = false;
    int CommandDelay = 0;
    QString LanIP = QStringLiteral("192.168.1.128");
    // The LAN adapter's TCP port.
    int LanPort = 1234;
    // Pause between the polls of WaitForSRQ on the adapters and SICL.
    int SrqPollInterval = 100;
    // Where the USB adapter's serial device is looked for.
    QString UsbDeviceFolder = QStringLiteral("/dev/serial/by-id");

private:
    TBusyGuard Busy();
    void EnsureInit();
    int DeviceHandle(int address);
    void CheckAddress(int address) const;
    void SetPXaddress(int address);
    void PxCommand(const QByteArray &command);
    QByteArray PxLine();
    void CloseUSBAdapter();
    void FreeSocket();
    void Delay();
    bool IsNi() const { return FLibtype == LtNi488 || FLibtype == LtAgt488; }
    [[noreturn]] void RaiseNi(bool reading, int address, int err);
    [[noreturn]] void RaiseSicl(const char *what, int address, int code);
    // An NI-488.2 transfer run with its status check; the count it reports.
    // after runs once the status is taken (restoring a changed setting).
    int NiCall(bool reading, int address, const std::function<void()> &call, const std::function<void()> &after = {});
    // A SICL call that returns an error code; raises what + address on failure.
    void SiclCall(const char *what, int address, const std::function<int()> &call);
    // An adapter command to the given address.
    void PxSend(int address, const QByteArray &command);
    QByteArray ReadAnswer(int address, bool lineFeed);
    int NiReadInto(int address, char *buffer, int length, int termination, bool eosLf);
    int SiclReadInto(int address, char *buffer, int length, bool lineFeed);
    void NiWrite(int address, const QByteArray &bytes, bool eoi);
    void SiclWrite(int address, const QByteArray &bytes, bool eoi);

    bool SiclLoaded = false;
    bool Ni488Loaded = false;
    int FboardNo = 0;
    int boardhandle = 0;
    TlibType FLibtype = LtNi488;
    int FbytesRead = 0;
    int FErrno = 0;
    int Pxaddress = 0;
    bool FBusy = false;
    std::array<int, AddressCount> iaddr{};
    std::array<int, AddressCount> FTimeout{};
    std::unique_ptr<TLANSocket> Socket;
    std::unique_ptr<TPrologixUsb> FUsb;
};
