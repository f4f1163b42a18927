#pragma once
// The base of every instrument of the project, and the generic instrument a
// project gets when it names a class without a driver. It holds how the
// instrument is reached (GPIB address, serial port, TCP socket, VISA
// descriptor, IVI model, DCOM host), carries every text and byte transfer
// over the transport RCtype chooses (instruments/transport/), writes each
// transfer to the remote-control log, offers the queries and SCPI block
// readers the drivers build on, and writes and reads the instrument's project
// block ("Instrument=" ... "EndInst").
//
// After a protocol error (a transfer that failed, a reply that made no sense,
// a block announced and left unread) the stream may still hold the rest of a
// reply, which later queries would read as their answers: the next command
// clears the transport first.
//
// An instrument that does not answer within its time-out, or whose
// connection goes while it answers, is reported in one wording whatever the
// bus, naming the instrument and what it was asked last:
//   Instrument "SpecAna1" did not answer "TRA?" within 5000 ms
//   Instrument "SpecAna1" lost its connection while answering "TRA?"
// and a read after that answer came, with nothing asked since, says what it
// waited for:
//   Instrument "SpecAna1" sent nothing more within 5000 ms after its answer
//   to "TRA?" (nothing was asked since)
// (the bus's own words go to the remote-control log); the connection is
// dropped, so the next transfer starts on a fresh one.
//
// An instrument read from a project file does not reach out on its own: its
// connection target (host, descriptor, serial device) came from the file, so
// the first transfer that would open a connection asks the user to confirm
// that target, and the log shows it, before anything is connected.

#include "data/XYdata.h"
#include "instruments/bus/BusTimeout.h"
#include "instruments/bus/Gpib.h"
#include "numeric/Vorntypes.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ITransport;
class TFileParser;
class TLANSocket;
class TcomPort;

// The transports, in the order the project file stores them.
enum Trcmode : int { rc_gpib, rc_rs232, rc_lan, rc_usb, rc_visa, rc_IVI, rc_dcom, rc_sim };
inline constexpr int RcModeCount = 8;

using Darray = std::vector<double>;

class TInstrument : public QObject {
    Q_OBJECT
public:
    explicit TInstrument(QObject *owner = nullptr);
    ~TInstrument() override;

    // ---- Virtual operations the drivers replace
    virtual int GetNsel() const { return Fnsel; }
    virtual void SetNsel(int value) { Fnsel = value; }
    virtual void SetAddress(int value);
    virtual void SetModelIndex(int value) { Ftype = value; }
    virtual QString GetChannelNames(int Aindex) const;
    virtual void Reset();
    virtual void Init() {}
    // Forgets every connection and the driver's known state; connections
    // open again on demand.
    virtual void Invalidate();
    // The project block: "Instrument=" and the common keys (and "EndInst"
    // for the bare class). Every key line starts with indent and two blanks.
    virtual void AddText(QStringList &f, const QString &indent) const;
    // Reads the common keys, in any order, up to the first keyword it does
    // not know, which it leaves for the next reader.
    virtual void Load(TFileParser &f);
    virtual void Write(const QString &Command);
    virtual QString Read();
    // Reads at most length bytes; the number that came (0 when nothing was read).
    virtual int ReadBytes(char *buffer, int length);
    virtual double QueryVal(const QString &Command);
    virtual int QueryInt(const QString &command);
    // True for "ON" or "1" (any case), false for anything else.
    virtual bool QueryBool(const QString &command);
    virtual QString ReadInfo() { return QStringLiteral("Generic Instrument"); }
    virtual void Getscreen(int /*Trace*/) {}

    // ---- Queries and helpers
    QString Query(const QString &Command);
    // Command, a blank and the value in the user's number format (and units).
    void Writefunc(const QString &Command, double Value);
    void Writefunc(const QString &Command, double Value, const QString &Units);
    void WriteBytes(const char *buffer, int length);
    unsigned char Spoll();
    // The byte count of the IEEE 488.2 definite-length block whose header
    // comes next; the data stay unread.
    int ReadSCPIheader();
    // The comma-separated numbers of the answer to command (after a block
    // header, when one heads them), as sent: no scaling.
    Darray ReadASCIIarray(const QString &command);
    // Exactly count bytes of a reply; raises when the instrument sends fewer.
    QByteArray ReadExactly(int count);
    // The line feed (or carriage return and line feed) that ends a block, so
    // that the next answer read is the next command's.
    void ConsumeTerminator();
    // Trims blanks and control characters and a "+" sign, and closes up a
    // "-" sign with its number ("- 12.5" gives "-12.5").
    static void CheckValueString(QString &s);
    void Close();
    // Returns the instrument to its front panel; drivers may first restore its own sweep.
    virtual void Local();
    void InitIVI();
    void DeinitIVI();
    // The first model whose display name contains Aname (case-sensitive)
    // becomes the model; its index, or -1 (the model stays) when none does.
    int FindModel(const QString &Aname);
    void SetModelStrings(const QStringList &names) { ModelStrings = names; }

    // ---- Properties
    int Address() const { return Faddress; }
    int Eosbyte() const { return Feos; }
    void SetEosbyte(int v) { Feos = v; }
    TTimeout Timeout() const { return Ftimeout; }
    void SetTimeout(TTimeout Value);
    Trcmode RCtype() const { return Frctype; }
    void SetRCtype(Trcmode Value);
    // True when the last read waited out its time-out and the instrument
    // has answered nothing since: what hands it back after a failed capture
    // asks nothing of it then, so a mute instrument costs one time-out.
    bool Unanswered() const { return FUnanswered; }
    TGPIB *Gpib() const { return Fgpib; }
    // The controller of a GPIB instrument; the instrument's time-out is set
    // on the card for its address (also one read before any was attached).
    void SetGpib(TGPIB *gpib);
    int DelayAfterReset() const { return FdelayAfterReset; }
    void SetDelayAfterReset(int ms) { FdelayAfterReset = ms; }
    int DelayAfterSet() const { return FdelayAfterSet; }
    void SetDelayAfterSet(int ms) { FdelayAfterSet = ms; }
    int Ports() const { return Fports; }
    void SetPorts(int n) { Fports = n; }
    int GetModelIndex() const { return Ftype; }
    int ModelIndex() const { return Ftype; }
    TcomPort &Comport() const { return *FComport; }
    TLANSocket &Socket() const { return *FSocket; }
    // The VISA session; 0 when none is open.
    unsigned sesn() const;

    // ---- Connection target
    // Where the instrument connects, as the log names buses ("GPIB:5",
    // "COM:/dev/ttyUSB0", "LAN:10.0.0.5 5025", "Visa:TCPIP::...", ...).
    QString TargetText() const;
    // False after a project load until the user confirms the target.
    bool TargetConfirmed() const { return FTargetConfirmed; }
    // The user's go-ahead (set-up dialog OK, a connect command).
    void ConfirmTarget() { FTargetConfirmed = true; }

    QString Name;
    TXYdata CalData;
    QString IVImodel;
    QByteArray Descriptor;
    QString DCOMAddress;
    int VisaTimeOut = 5000;
    // What the last Load held in range (time-outs), for the reader's report.
    QStringList LoadNotes;
    TInstType InstType = IT_unknown;
    QString InstClass;
    bool HasScreen = false;
    bool AsciiMode = false;
    bool initialised = false;
    std::unique_ptr<TXYdata> Screen;
    QStringList ModelStrings;
    quintptr DLLhandle = 0;
    bool FinitIVI = false;

protected:
    // The stream may hold bytes of a reply nobody read: the next command
    // clears the transport first. Drivers call it when a reply they read
    // whole turns out not to end where it should.
    void NoteFault();

    // Sends a setting and keeps it in the driver's cache only once it went
    // out: when the send fails the cache gets its not-read mark, so the next
    // read asks the instrument instead of believing a value it never got.
    template <class T, class Send> void StoreAfterSend(T &cache, const T &value, const T &notRead, Send &&send)
    {
        try {
            send();
        } catch (...) {
            cache = notRead;
            throw;
        }
        cache = value;
    }

    int Faddress = 1;
    int Fdev = 0;
    int Feos = 10;
    TTimeout Ftimeout = T10s;
    QPointer<TGPIB> Fgpib;
    Trcmode Frctype = rc_gpib;
    int Ftype = 0;
    int Fnsel = -1;
    int FdelayAfterReset = 0;
    int FdelayAfterSet = 0;
    int Fports = 1;

private:
    TBusyGuard Busy();
    void LogHead(const char *marker) const;
    QString BusPart() const;
    bool ConnectsOut() const;
    void EnsureTargetConfirmed();
    // A GPIB instrument's time-out set on its controller for its address.
    void GpibTimeoutToCard();
    // Clears the transport when it may; every command starts here.
    void StartClean();
    // A bus's time-out or lost connection as the user is told it (above);
    // the transport is closed first.
    [[noreturn]] void RaiseNoAnswer(bool lost);

    std::unique_ptr<TcomPort> FComport;
    std::unique_ptr<TLANSocket> FSocket;
    std::unique_ptr<ITransport> FTransport;
    bool FTargetConfirmed = true;
    bool FBusy = false;
    bool FStreamSuspect = false;
    bool FUnanswered = false;
    // Bytes of the block whose header was read last, not yet read.
    qint64 FBlockLeft = 0;
    // What the instrument was asked last, as the fault messages name it.
    QString FLastCommand;
    // A line of answer was read since that command: a read that then times
    // out waited for more than was asked for, and says so.
    bool FAnswerRead = false;
};

// Writes the serial port settings as the "Comport=" value and reads them back;
// the reader returns the time-out as the text held it (the port keeps it
// within the sane range), so that a change can be reported.
QString ComportToText(const TcomPort &port);
long long ComportFromParser(TcomPort &port, TFileParser &f);
// The "#13#10" form of an end-of-line text, and back.
QString EolToText(const QByteArray &eol);
QByteArray EolFromText(const QString &text);

// An instrument's failure as the user meets it: on the Errors list under the
// instrument's name (which stays after the message box is gone), and in a
// message box.
void ReportInstrumentError(const QString &instrument, const QString &why);
