/*
 * Sends commands to an instrument and reads its replies over the selected transport, and saves and
 * loads its settings as a project block. Write, Read and the two byte transfers hold the busy
 * guard, log, confirm a target that came from a file and then call the transport; the queries and
 * block readers are built on them. FStreamSuspect (the replies may be out of step) and FBlockLeft
 * (block bytes still unread) carry state between transfers, and the next write clears the bus if
 * either is set. A block is read in order: ReadSCPIheader, ReadExactly, ConsumeTerminator.
 */
#include "instruments/Instrument.h"

#include "instruments/TraceBlocks.h"
#include "instruments/InstrumentTimeouts.h"

#include "data/FileParser.h"
#include "instruments/RemoteLog.h"
#include "instruments/bus/BusWait.h"
#include "instruments/bus/ComPort.h"
#include "instruments/bus/Gpib.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/ivi/IviControl.h"
#include "instruments/transport/VisaTransport.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/MessagePane.h"

#include <cmath>

namespace {

[[noreturn]] void Raise(const QString &message) { throw ETrellinError(message.toStdString()); }

QString What(const std::exception &e) { return QString::fromStdString(e.what()); }

} // namespace

TInstrument::TInstrument(QObject *owner)
    : QObject(owner), FComport(std::make_unique<TcomPort>()), FSocket(std::make_unique<TLANSocket>()),
      FTransport(MakeTransport(Frctype, *this))
{
    // The qualified name calls this class's own version, since no derived part exists yet during
    // construction.
    TInstrument::Invalidate();
}

TInstrument::~TInstrument() = default;

// The caller keeps the returned guard for the length of one transfer. Query and the other combined
// calls take none themselves, because the Write and Read inside them each take their own.
TBusyGuard TInstrument::Busy()
{
    return TBusyGuard(FBusy, ("Instrument \"" + Name + "\" is busy with another transfer").toStdString());
}

// The index counts from zero, so 0 gives "Chan1".
QString TInstrument::GetChannelNames(int Aindex) const { return "Chan" + QString::number(Aindex + 1); }

void TInstrument::Reset() { Write(QStringLiteral("*RST")); }

// Closes the socket and the COM port whichever transport is selected, because both are members of
// the instrument and outlive a change of transport.
void TInstrument::Invalidate()
{
    FSocket->close();
    FComport->Close();
    FTransport->Disconnect();
    initialised = false;
}

// ---- Log

QString TInstrument::BusPart() const { return FTransport->BusPart(); }

void TInstrument::LogHead(const char *marker) const { RemoteLog().Add(QLatin1String(marker) + BusPart()); }

QString TInstrument::TargetText() const { return FTransport->TargetText(); }

bool TInstrument::ConnectsOut() const { return FTransport->ConnectsOut(); }

// Gives 0 when the selected transport is not VISA, so callers need not check the transport first.
unsigned TInstrument::sesn() const
{
    const auto *visa = dynamic_cast<const TVisaTransport *>(FTransport.get());
    return visa ? visa->Session() : 0;
}

// Called before a transfer touches the transport, so that nothing is sent to a target from a
// project file until the user agrees. Targets that do not connect out pass without a question.
void TInstrument::EnsureTargetConfirmed()
{
    if (FTargetConfirmed || !ConnectsOut())
        return;
    const QString target = TargetText();
    RemoteLog().AddNotice("Connection target of \"" + Name + "\" from the project file: " + target);
    const QString question = "The project file connects instrument \"" + Name + "\" to " + target +
                             ".\nConnect to it now?";
    if (UserPrompt().Ask(TPromptKind::Confirmation, question, pbYes | pbNo) != pbYes)
        Raise("Instrument \"" + Name + "\" is not connected: its connection to " + target +
              " from the project file was not confirmed");
    // Set only after a Yes: a refusal leaves it false, and the next transfer asks again.
    FTargetConfirmed = true;
}

// ---- Transfers

void TInstrument::NoteFault() { FStreamSuspect = true; }

// Called by the writes only. A read must not clear, or it would throw away the very answer it came
// for.
void TInstrument::StartClean()
{
    // A block left half read counts as well: if a header announced 1000 bytes and 600 were read,
    // FBlockLeft is 400 and the next command clears first.
    if (!FStreamSuspect && FBlockLeft == 0)
        return;
    FStreamSuspect = false;
    FBlockLeft = 0;
    try {
        FTransport->Clear();
    } catch (const std::exception &e) {
        // A failed clear leaves the stream suspect, so the next write tries again. This flag alone
        // is enough for that, and FBlockLeft can stay at zero.
        FStreamSuspect = true;
        RemoteLog().Add("CLEAR_ERROR: " + What(e));
        throw;
    }
    RemoteLog().Add("CLEARED: " + BusPart() + " after an error");
}

// Ends a failed read and always throws. lost tells a broken connection from a time-out, and the
// message depends on whether an answer was still due to the last command.
void TInstrument::RaiseNoAnswer(bool lost)
{
    // The rest of a reply that stopped would only confuse the next answer:
    // the connection is closed where the transport can open it afresh, and
    // the next command clears what the bus may still hold.
    try {
        FTransport->Close();
    } catch (const std::exception &) {
    }
    FStreamSuspect = true;
    FBlockLeft = 0;
    // Only a time-out counts as unanswered; a lost connection says nothing about whether the
    // instrument would have replied.
    FUnanswered = !lost;
    const QString asked = FLastCommand.isEmpty() ? QString() : " \"" + FLastCommand + "\"";
    // Asked for after the close; a value of zero or less leaves the time out of the message.
    const int ms = FTransport->TimeoutMs();
    const QString within = ms > 0 ? " within " + QString::number(ms) + " ms" : QString();
    // A read that waited with no answer due names what it waited for.
    const bool due = !FAnswerRead && !FLastCommand.isEmpty();
    const QString since = FLastCommand.isEmpty() ? QStringLiteral(" (nothing was asked of it)")
                                                 : " after its answer to" + asked + " (nothing was asked since)";
    if (lost)
        Raise("Instrument \"" + Name + "\" lost its connection" + (due ? " while answering" + asked : since));
    // Example: "*IDN?" was answered and a second read times out after 1000 ms. The text then says
    // the instrument sent nothing more within 1000 ms after its answer to "*IDN?" (nothing was
    // asked since).
    if (!due)
        Raise("Instrument \"" + Name + "\" sent nothing" + (FLastCommand.isEmpty() ? "" : " more") + within + since);
    Raise("Instrument \"" + Name + "\" did not answer" + asked + within);
}

namespace {

// A command as a fault message names it: its text, shortened, with the
// bytes that are no text written in hexadecimal.
QString CommandText(const QByteArray &bytes)
{
    // Limits the bytes taken from the command, not the length of the text: a byte such as 0x1B
    // becomes the four characters "<1b>".
    constexpr int Most = 40;
    QString text;
    for (int i = 0; i < bytes.size() && i < Most; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F)
            text += QChar(c);
        else if (c != '\n' && c != '\r')
            text += "<" + QString::number(c, 16).rightJustified(2, u'0') + ">";
    }
    // Line ends were dropped above but still count in the size, so a command of 40 characters with
    // a line feed also gets the dots.
    return bytes.size() > Most ? text + "..." : text.trimmed();
}

} // namespace

void TInstrument::Write(const QString &Command)
{
    const TBusyGuard guard = Busy();
    const QByteArray bytes = Command.toLatin1();
    // Noted before anything is sent, so that a failure in this write or in the following read can
    // name the command.
    FLastCommand = CommandText(bytes);
    FAnswerRead = false;
    LogHead(">");
    RemoteLog().Add("SENT: " + QString::number(bytes.size()) + " bytes");
    RemoteLog().AddDump(bytes);
    try {
        // The order matters: clearing the bus already reaches the instrument, so the target must
        // be confirmed before StartClean.
        EnsureTargetConfirmed();
        StartClean();
        FTransport->Write(bytes);
    } catch (const EBusTimeout &e) {
        RemoteLog().Add("WRITE_ERROR: " + What(e));
        const int ms = FTransport->TimeoutMs();
        Raise("Instrument \"" + Name + "\" did not take \"" + FLastCommand + "\"" +
              (ms > 0 ? " within " + QString::number(ms) + " ms" : QString()));
    } catch (const std::exception &e) {
        // After any other failure it is unknown how much the instrument took, so the next write
        // clears first.
        NoteFault();
        RemoteLog().Add("WRITE_ERROR: " + What(e));
        throw;
    }
}

QString TInstrument::Read()
{
    const TBusyGuard guard = Busy();
    LogHead("<");
    QByteArray answer;
    try {
        EnsureTargetConfirmed();
        answer = FTransport->Read();
    } catch (const EBusTimeout &e) {
        RemoteLog().Add("READ_ERROR: " + What(e));
        // Does not return: it throws, so the lines after the handlers run only with an answer in
        // hand.
        RaiseNoAnswer(false);
    } catch (const EBusLinkLost &e) {
        RemoteLog().Add("READ_ERROR: " + What(e));
        RaiseNoAnswer(true);
    } catch (const std::exception &e) {
        NoteFault();
        RemoteLog().Add("READ_ERROR: " + What(e));
        throw;
    }
    // A line read takes what was left of a block the caller's own way.
    FBlockLeft = 0;
    FUnanswered = false;
    // An empty line is no answer yet (a reader may read on for the value).
    if (!answer.trimmed().isEmpty())
        FAnswerRead = true;
    RemoteLog().Add("RECEIVED: " + QString::number(answer.size()) + " bytes");
    RemoteLog().AddDump(answer);
    return QString::fromLatin1(answer);
}

// One transfer, which may bring fewer bytes than asked for; ReadExactly repeats it where the full
// count is needed.
int TInstrument::ReadBytes(char *buffer, int length)
{
    const TBusyGuard guard = Busy();
    LogHead("<<");
    int count = 0;
    try {
        EnsureTargetConfirmed();
        // Holds the count between 0 and the length asked for, so that the dump below never reads
        // past the buffer. A negative length asks for nothing.
        count = qBound(0, FTransport->ReadBytes(buffer, qMax(0, length)), qMax(0, length));
    } catch (const EBusTimeout &e) {
        RemoteLog().Add("<READBYTES_ERROR: " + What(e));
        RaiseNoAnswer(false);
    } catch (const EBusLinkLost &e) {
        RemoteLog().Add("<READBYTES_ERROR: " + What(e));
        RaiseNoAnswer(true);
    } catch (const std::exception &e) {
        NoteFault();
        RemoteLog().Add("<READBYTES_ERROR: " + What(e));
        throw;
    }
    // Counts down what the block header announced. Bytes read outside a block, such as the header
    // itself or the line end, leave it at zero.
    FBlockLeft = qMax<qint64>(0, FBlockLeft - count);
    // FAnswerRead is not set here, so a time-out in the middle of a block is still reported as a
    // missing answer to the command.
    FUnanswered = false;
    RemoteLog().Add("RECEIVED: " + QString::number(count) + " bytes");
    RemoteLog().AddDump(QByteArray(buffer, count));
    return count;
}

void TInstrument::WriteBytes(const char *buffer, int length)
{
    const TBusyGuard guard = Busy();
    // Bounded before its first use, since the byte arrays below treat a negative length as "up to
    // the terminating zero".
    length = qMax(0, length);
    FLastCommand = CommandText(QByteArray(buffer, length));
    FAnswerRead = false;
    LogHead(">>");
    RemoteLog().AddDump(QByteArray(buffer, length));
    try {
        EnsureTargetConfirmed();
        StartClean();
        FTransport->WriteBytes(buffer, length);
    } catch (const std::exception &e) {
        NoteFault();
        RemoteLog().Add("WRITE_ERROR: " + What(e));
        throw;
    }
}

QString TInstrument::Query(const QString &Command)
{
    Write(Command);
    return Read();
}

void TInstrument::Writefunc(const QString &Command, double Value)
{
    Write(Command + " " + QString::fromStdString(FloatToStr(Value)));
}

void TInstrument::Writefunc(const QString &Command, double Value, const QString &Units)
{
    // The unit follows the number with no blank between, so one that needs a blank must bring it
    // along.
    Write(Command + " " + QString::fromStdString(FloatToStr(Value)) + Units);
}

// Drops a plus sign and closes the gap after a minus sign, so that padded replies can be parsed:
// "+ 1.5" becomes "1.5" and "- 3" becomes "-3".
void TInstrument::CheckValueString(QString &s)
{
    s = TrimLine(s);
    if (s.startsWith(u'+')) {
        s = TrimLine(s.mid(1));
    } else if (s.startsWith(u'-')) {
        s = u'-' + TrimLine(s.mid(1));
    }
}

double TInstrument::QueryVal(const QString &Command)
{
    QString s = Query(Command);
    // An empty line may come ahead of the value, so one more line is read. A second empty line
    // goes on to the parser.
    if (s.isEmpty())
        s = Read();
    CheckValueString(s);
    try {
        return StrToFloatDot(s.toStdString());
    } catch (const ETrellinError &) {
        // Text that is no number may belong to another reply, so the stream counts as out of step
        // and the next write clears it.
        NoteFault();
        throw;
    }
}

// Goes through the floating-point parser, so a whole number sent as "401.0" is accepted too.
int TInstrument::QueryInt(const QString &command) { return ReplyInt(QueryVal(command), command); }

// True for "ON" in any case or exactly "1". Any other text, an empty reply included, is false and
// not an error.
bool TInstrument::QueryBool(const QString &command)
{
    const QString s = Query(command).trimmed();
    return s.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
}

unsigned char TInstrument::Spoll()
{
    const std::optional<unsigned char> status = FTransport->SerialPoll();
    // A transport that gives no status yields 0, which the caller cannot tell from a status byte
    // of 0.
    if (!status)
        return 0;
    RemoteLog().Add("<Spoll:" + QString::number(Faddress) + " " + QString::number(*status));
    return *status;
}

// Reads the header of a definite-length block and returns its byte count, leaving the data unread.
// For "#41604" the first read takes "#4", the second the four digits "1604", and the result is
// 1604.
int TInstrument::ReadSCPIheader()
{
    // A header that makes no sense leaves the rest of the reply unread.
    const auto fail = [this](const QString &what) {
        NoteFault();
        Raise("SCPI block read error: " + what);
    };
    char head[2] = {0, 0};
    const int n = ReadBytes(head, 2);
    if (n < 1 || head[0] != '#')
        fail(QStringLiteral("Missing \"#\""));
    if (n < 2)
        fail(QStringLiteral("the header ends after \"#\""));
    // This also refuses "#0", the block of indefinite length, because it gives no count to read
    // by.
    if (head[1] < '1' || head[1] > '9')
        fail("no definite-length block (\"#" + QString(QChar::fromLatin1(head[1])) + "\")");
    // At most nine digits, so the largest count is 999999999, which fits an int.
    const int digits = head[1] - '0';
    QByteArray count(digits, '\0');
    if (ReadBytes(count.data(), digits) < digits)
        fail(QStringLiteral("the header's byte count is incomplete"));
    // Only digits: a sign or a blank would make a negative or a misread count.
    for (const char c : count)
        if (c < '0' || c > '9')
            fail("the header's byte count \"" + QString::fromLatin1(count) + "\" is not a number");
    int bytes = 0;
    try {
        bytes = ParseInt(count.toStdString());
    } catch (const ETrellinError &) {
        NoteFault();
        throw;
    }
    // Set only now, because the header's own reads would have counted it down.
    FBlockLeft = qMax(0, bytes);
    return bytes;
}

// Collects a reply that arrives in pieces: of 1000 bytes, a first read may bring 600, and the next
// then asks for 400 at offset 600. A count of zero or less reads nothing.
QByteArray TInstrument::ReadExactly(int count)
{
    QByteArray bytes(qMax(0, count), '\0');
    int got = 0;
    while (got < count) {
        const int n = ReadBytes(bytes.data() + got, count - got);
        // A read without progress must end the loop, or it would go round for ever.
        if (n <= 0) {
            NoteFault();
            Raise("Trace read error: the analyser sent " + QString::number(got) + " of " + QString::number(count) +
                  " bytes");
        }
        got += n;
    }
    return bytes;
}

// Takes the line end after a block's data, either a line feed or a carriage return and line feed.
// If no byte comes, c keeps its old value and the check below fails.
void TInstrument::ConsumeTerminator()
{
    char c = 0;
    if (ReadBytes(&c, 1) == 1 && c == '\r')
        ReadBytes(&c, 1);
    if (c != '\n') {
        NoteFault();
        Raise(QStringLiteral("SCPI block read error: the block does not end with a line feed"));
    }
}

Darray TInstrument::ReadASCIIarray(const QString &command)
{
    QString s = Query(command);
    if (s.startsWith(u'#') && s.size() > 1) {
        // Skips a block header in front of the list: in "#3011-10.5,-11.2" d is 3, so the five
        // characters "#3011" go. The byte count in it is not used; the commas alone divide the
        // values.
        const int d = s[1].isDigit() ? s[1].digitValue() : 0;
        s.remove(0, d + 2);
    }
    Darray values;
    while (!s.isEmpty()) {
        const qsizetype comma = s.indexOf(u',');
        values.push_back(StrToFloat((comma < 0 ? s : s.left(comma)).toStdString()));
        if (comma < 0)
            break;
        // After a trailing comma nothing is left and the loop ends, so "1,2," gives two values.
        s.remove(0, comma + 1);
    }
    return values;
}

void TInstrument::Close() { FTransport->Close(); }

void TInstrument::Local()
{
    // Must come before Invalidate, which disconnects the transport this call still needs.
    FTransport->Local();
    Invalidate();
}

void TInstrument::SetAddress(int value)
{
    Faddress = value;
    // The card is given the time-out again for the new address.
    GpibTimeoutToCard();
}

void TInstrument::SetGpib(TGPIB *gpib)
{
    Fgpib = gpib;
    GpibTimeoutToCard();
}

void TInstrument::GpibTimeoutToCard()
{
    if (!Fgpib || Frctype != rc_gpib)
        return;
    try {
        FTransport->SetTimeout(TimeoutToMs(Ftimeout));
    } catch (const std::exception &) {
        // An address the card does not have: its transfers say so.
    }
}

void TInstrument::SetTimeout(TTimeout Value)
{
    Value = BoundTimeoutCode(Value);
    // Compared after bounding, so a code that is held to the value already in use sends nothing.
    if (Value == Ftimeout)
        return;
    Ftimeout = Value;
    LogHead(">");
    const int ms = TimeoutToMs(Value);
    FTransport->SetTimeout(ms);
    RemoteLog().Add("Set_Timeout: " + QString::number(ms));
}

void TInstrument::SetRCtype(Trcmode Value)
{
    if (Value == Frctype)
        return;
    // The old transport is left before it is replaced, since the assignment below destroys it.
    FTransport->Leave();
    FTransport = MakeTransport(Value, *this);
    Frctype = Value;
    // Unread or suspect bytes belonged to the old connection, so the new one starts without a
    // clear.
    FStreamSuspect = false;
    FBlockLeft = 0;
}

// Selects the first model whose text contains the name, matching case, so a short name takes the
// earliest entry that holds it and an empty one takes entry 0. Without a match it returns -1 and
// the model stays as it was.
int TInstrument::FindModel(const QString &Aname)
{
    for (int i = 0; i < ModelStrings.size(); ++i)
        if (ModelStrings.at(i).contains(Aname, Qt::CaseSensitive)) {
            SetModelIndex(i);
            return i;
        }
    return -1;
}

// ---- IVI

void TInstrument::InitIVI()
{
    // Removes entries of the same name first, so that repeated calls do not add them twice.
    DeinitIVI();
    IIviConfigStore *store = TIviRuntime::Instance().Store();
    if (!store)
        Raise(QStringLiteral("IVI drivers are not available on this computer"));
    EnsureTargetConfirmed();
    // The asset goes in before the session, which refers to it by name.
    store->AddHardwareAsset({Name, QString::fromLatin1(Descriptor)});
    TIviDriverSession session;
    session.Name = Name;
    session.Description = "DriverSession for " + Name;
    session.HardwareAsset = Name;
    session.SoftwareModule = FindIviDriver(IVImodel);
    store->AddDriverSession(session);
    // Writes the changed store to its master file; until then the new entries are only in memory.
    store->Serialize(store->MasterLocation());
}

void TInstrument::DeinitIVI()
{
    IIviConfigStore *store = TIviRuntime::Instance().Store();
    if (!store)
        return;
    try {
        // Each removal has its own try, so that a missing session does not keep the asset from
        // being removed.
        store->RemoveDriverSession(Name);
    } catch (...) {
    }
    try {
        store->RemoveHardwareAsset(Name);
    } catch (...) {
    }
}

// ---- Project block

QString EolToText(const QByteArray &eol)
{
    QString s;
    // The cast keeps bytes above 127 positive. A carriage return and line feed become "#13#10",
    // which EolFromText turns back into two bytes.
    for (char c : eol)
        s += u'#' + QString::number(static_cast<unsigned char>(c));
    return s;
}

QByteArray EolFromText(const QString &text)
{
    QByteArray eol;
    // The empty part before the first "#" is skipped, and only the low eight bits of each code are
    // kept, so 266 gives the byte 10.
    for (const QString &code : text.split(u'#', Qt::SkipEmptyParts))
        eol.append(char(ValInt(code) & 0xFF));
    return eol;
}

QString ComportToText(const TcomPort &port)
{
    // A port known by number only is written as its device when this system has it.
    QString device = port.Device();
    if (device.isEmpty())
        device = TcomPort::DeviceOfPortNumber(port.Port(), TcomPort::SerialPortDevices());
    if (device.isEmpty())
        device = QString::number(port.Port());
    // A comma divides the fields and a blank may end one, so a device name holding such characters
    // is quoted.
    if (device.contains(u',') || device.contains(u' ') || device.contains(u'"') || device.contains(u'\t'))
        device = QuoteString(device);
    // This order is the file format: ComportFromParser reads the fields back one by one in the
    // same sequence.
    const QStringList fields = {device,
                                QString::number(port.Baud()),
                                QString::number(port.HandShake()),
                                QString::number(port.BitsPerByte()),
                                QString::number(port.Parity()),
                                QString::number(port.StopBits()),
                                EolToText(port.EndOfResponse()),
                                QString::number(port.Timeout()),
                                port.SendEOL ? QStringLiteral("-1") : QStringLiteral("0")};
    return fields.join(u',');
}

long long ComportFromParser(TcomPort &port, TFileParser &f)
{
    const QString device = f.GetString();
    // Older files hold a port number: the n-th serial port of this system.
    bool isNumber = false;
    const int n = device.toInt(&isNumber);
    if (isNumber)
        port.SetPort(n);
    else
        port.SetDevice(device);
    port.SetBaud(f.GetInt());
    port.SetHandShake(f.GetInt());
    port.SetBitsPerByte(f.GetInt());
    port.SetParity(f.GetInt());
    port.SetStopBits(f.GetInt());
    port.SetEndOfResponse(EolFromText(f.GetString()));
    const long long timeout = f.GetInt();
    port.SetTimeout(int(timeout));
    port.SendEOL = f.GetBool();
    // Returned as read, before the narrowing to int, so that Load can bound it, note the change
    // and set the port's time-out again.
    return timeout;
}

void TInstrument::AddText(QStringList &f, const QString &indent) const
{
    const QString k = indent + "  ";
    f.append(indent + "Instrument=" + InstClass + "," + QuoteString(Name));
    f.append(k + "Address=" + QString::number(Faddress));
    // Stands ahead of the time-out, because Load gives the time-out to the transport selected at
    // that moment.
    f.append(k + "RemoteControl=" + QString::number(int(Frctype)));
    f.append(k + "Resetdelay=" + QString::number(FdelayAfterReset));
    f.append(k + "Setdelay=" + QString::number(FdelayAfterSet));
    f.append(k + "Eosbyte=" + QString::number(Feos));
    f.append(k + "IVImodel=" + QuoteString(IVImodel));
    f.append(k + "Timeout=" + QString::number(int(Ftimeout)));
    f.append(k + "VisaTimeout=" + QString::number(VisaTimeOut));
    f.append(k + "DCOMaddress=" + QuoteString(DCOMAddress));
    f.append(k + "Ports=" + QString::number(Fports));
    f.append(k + "Comport=" + ComportToText(*FComport));
    f.append(k + "Socket=" + FSocket->Address() + "," + QString::number(FSocket->Port()) + "," +
             QString::number(FSocket->TimeOut()) + "," + QString::number(FSocket->Terminator()));
    // Written without quotes, since Load takes the whole rest of the line as the descriptor.
    if (!Descriptor.isEmpty())
        f.append(k + "Descriptor=" + QString::fromLatin1(Descriptor));
    // Only an instrument of unknown type ends its block here; for other types the block is still
    // open when this returns.
    if (InstType == IT_unknown)
        f.append(indent + "EndInst");
}

// Reads keys in whatever order they come, up to an empty key or one it does not know. Keys that
// are absent leave their settings unchanged.
void TInstrument::Load(TFileParser &f)
{
    LoadNotes.clear();
    // A time-out outside the sane range is held in it, and the change noted.
    auto bounded = [this](const QString &what, long long ms) {
        const int used = BoundTimeoutMs(ms);
        if (used != ms)
            LoadNotes << TimeoutBoundNote(Name, what, QString::number(ms) + " ms", used);
        return used;
    };
    for (;;) {
        const QString key = f.GetLine();
        if (key.isEmpty())
            break;
        if (key == "ADDRESS") {
            SetAddress(f.GetInt());
        } else if (key == "REMOTECONTROL") {
            const int rc = f.GetInt();
            // A mode number outside the known range falls back to GPIB.
            SetRCtype(Trcmode(rc >= 0 && rc < RcModeCount ? rc : rc_gpib));
        } else if (key == "RESETDELAY") {
            FdelayAfterReset = f.GetInt();
        } else if (key == "SETDELAY") {
            FdelayAfterSet = f.GetInt();
        } else if (key == "EOSBYTE") {
            Feos = f.GetInt();
        } else if (key == "TIMEOUT") {
            // The mask keeps the code within 0 to 127, so -1 becomes 127. A code past T1000s is
            // then replaced by T10s, and the others are bounded.
            const int code = f.GetInt() & 0x7F;
            const TTimeout used = code <= T1000s ? BoundTimeoutCode(code) : T10s;
            if (used != code)
                LoadNotes << TimeoutBoundNote(Name, QStringLiteral("bus"),
                                              "code " + QString::number(code) + " (" +
                                                  QString::number(TimeoutToMs(code)) + " ms)",
                                              TimeoutToMs(used));
            SetTimeout(used);
        } else if (key == "IVIMODEL") {
            IVImodel = TIviRuntime::Instance().ResolveModel(f.GetString());
        } else if (key == "VISATIMEOUT") {
            VisaTimeOut = bounded(QStringLiteral("VISA"), f.GetInt());
        } else if (key == "PORTS") {
            Fports = f.GetInt();
        } else if (key == "DCOMADDRESS") {
            DCOMAddress = f.GetString();
        } else if (key == "COMPORT") {
            // The port's fields are read first, with the time-out as the file has it; the bounded
            // value then replaces it.
            FComport->SetTimeout(bounded(QStringLiteral("serial port"), ComportFromParser(*FComport, f)));
        } else if (key == "SOCKET") {
            FSocket->SetAddress(f.GetString());
            FSocket->SetPort(f.GetInt());
            FSocket->SetTimeOut(bounded(QStringLiteral("LAN socket"), f.GetInt()));
            FSocket->SetTerminator(f.GetInt());
        } else if (key == "DESCRIPTOR") {
            Descriptor = TrimLine(f.Line).toLatin1();
        } else {
            // The line is handed back, so that whoever reads on finds the unknown key.
            f.backup();
            break;
        }
    }
    // The target came from the file: nothing is connected until the user
    // confirms it, and the log shows it now.
    if (ConnectsOut()) {
        // Decided after the loop, because the mode and the address may come in any order. A
        // confirmation given before this load no longer counts.
        FTargetConfirmed = false;
        RemoteLog().AddNotice("Loaded instrument \"" + Name + "\": connection " + TargetText() +
                              " (not connected until confirmed)");
    }
}

void ReportInstrumentError(const QString &instrument, const QString &why)
{
    // The box names the instrument as the Errors list does, unless the
    // message names it already.
    const bool named = instrument.isEmpty() || why.contains("\"" + instrument + "\"");
    const QString line = named ? why : instrument + ": " + why;
    // The list gets the name in front even when the message holds it. For instrument SA and a
    // message that already contains "SA" in quotes, the box shows the message alone and the list
    // starts with "SA: ".
    AddErrorLine(instrument.isEmpty() ? why : instrument + ": " + why);
    UserPrompt().Show(TPromptKind::Error, line);
}
