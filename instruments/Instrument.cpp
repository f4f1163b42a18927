#include "instruments/Instrument.h"
#include "instruments/InstrumentTimeouts.h"

#include "data/FileParser.h"
#include "instruments/RemoteLog.h"
#include "instruments/bus/BusWait.h"
#include "instruments/bus/ComPort.h"
#include "instruments/bus/Gpib.h"
#include "instruments/bus/LANSocket.h"
#include "instruments/bus/Visa.h"
#include "instruments/ivi/IviControl.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"

#include <cmath>

namespace {

const char *const NoThroughCommunication = "Driver does not support through communication";

[[noreturn]] void Raise(const QString &message) { throw ETrellinError(message.toStdString()); }

QString What(const std::exception &e) { return QString::fromStdString(e.what()); }

} // namespace

TInstrument::TInstrument(QObject *owner)
    : QObject(owner), FComport(std::make_unique<TcomPort>()), FSocket(std::make_unique<TLANSocket>())
{
    TInstrument::Invalidate();
}

TInstrument::~TInstrument()
{
    CloseVisaSession();
}

TBusyGuard TInstrument::Busy()
{
    return TBusyGuard(FBusy, ("Instrument \"" + Name + "\" is busy with another transfer").toStdString());
}

QString TInstrument::GetChannelNames(int Aindex) const { return "Chan" + QString::number(Aindex + 1); }

void TInstrument::Reset() { Write(QStringLiteral("*RST")); }

void TInstrument::Invalidate()
{
    FSocket->close();
    FComport->Close();
    CloseVisaSession();
    initialised = false;
}

// ---- Log

QString TInstrument::BusPart() const
{
    switch (Frctype) {
    case rc_gpib:
        return "GPIB:" + QString::number(Faddress);
    case rc_rs232:
        return "COM:" + FComport->PortText();
    case rc_visa:
        return "Visa:" + QString::fromLatin1(Descriptor);
    default:
        return "LAN:" + FSocket->Address() + " " + QString::number(FSocket->Port());
    }
}

void TInstrument::LogHead(const char *marker) const { RemoteLog().Add(QLatin1String(marker) + BusPart()); }

QString TInstrument::TargetText() const
{
    switch (Frctype) {
    case rc_IVI:
        return "IVI:" + QString::fromLatin1(Descriptor);
    case rc_usb:
        return "USB:" + QString::fromLatin1(Descriptor);
    case rc_dcom:
        return "DCOM:" + (DCOMAddress.isEmpty() ? QStringLiteral("this computer") : DCOMAddress) + ", " + BusPart();
    case rc_sim:
        return QStringLiteral("Simulation");
    default:
        return BusPart();
    }
}

bool TInstrument::ConnectsOut() const
{
    return Frctype == rc_rs232 || Frctype == rc_lan || Frctype == rc_visa || Frctype == rc_IVI || Frctype == rc_dcom;
}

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
    FTargetConfirmed = true;
}

// ---- VISA session

void TInstrument::OpenVisaSession()
{
    TVisaLibrary &visa = TVisaLibrary::Instance();
    if (!visa.Load())
        Raise(QStringLiteral("VISA library not available"));
    if (Fsesn != 0)
        return;
    Fsesn = visa.Open(Descriptor);
    if (Fsesn == 0)
        Raise("Unable to open VISA session to " + Name);
    visa.SetAttribute(Fsesn, VI_ATTR_TMO_VALUE, ViAttrState(BoundTimeoutMs(VisaTimeOut)));
    visa.SetAttribute(Fsesn, VI_ATTR_TERMCHAR, 10);
    visa.SetAttribute(Fsesn, VI_ATTR_TERMCHAR_EN, 1);
}

void TInstrument::CloseVisaSession()
{
    if (Fsesn != 0)
        TVisaLibrary::Instance().Close(Fsesn);
    Fsesn = 0;
}

// ---- Transfers

void TInstrument::TransportWrite(const QByteArray &bytes)
{
    EnsureTargetConfirmed();
    switch (Frctype) {
    case rc_gpib:
        if (!Fgpib)
            Raise("No GPIB controller for instrument \"" + Name + "\"");
        Fgpib->Write(Faddress, bytes);
        break;
    case rc_rs232:
        if (!FComport->Write(bytes))
            throw ERS232error(("Error writing COM port " + FComport->PortText()).toStdString());
        break;
    case rc_lan:
    case rc_dcom:
        FSocket->Write(bytes);
        break;
    case rc_usb:
    case rc_IVI:
        Raise(QLatin1String(NoThroughCommunication));
    case rc_visa:
        OpenVisaSession();
        TVisaLibrary::Instance().Write(Fsesn, bytes);
        break;
    case rc_sim:
        break;
    }
}

QByteArray TInstrument::TransportRead()
{
    EnsureTargetConfirmed();
    switch (Frctype) {
    case rc_gpib:
        if (!Fgpib)
            Raise("No GPIB controller for instrument \"" + Name + "\"");
        return Fgpib->Read(Faddress);
    case rc_rs232:
        return FComport->ReadStr();
    case rc_lan:
    case rc_dcom:
        return FSocket->Read();
    case rc_usb:
    case rc_IVI:
        Raise(QLatin1String(NoThroughCommunication));
    case rc_visa:
        OpenVisaSession();
        return TVisaLibrary::Instance().Read(Fsesn);
    case rc_sim:
        break;
    }
    return "0";
}

int TInstrument::TransportReadBytes(char *buffer, int length)
{
    EnsureTargetConfirmed();
    switch (Frctype) {
    case rc_gpib:
        if (!Fgpib)
            Raise("No GPIB controller for instrument \"" + Name + "\"");
        return Fgpib->ReadBytes(Faddress, buffer, length);
    case rc_rs232:
        FComport->Read(buffer, length);
        return length;
    case rc_lan:
    case rc_dcom:
    case rc_usb:
    case rc_IVI:
        return FSocket->ReadBytes(buffer, length);
    case rc_visa: {
        OpenVisaSession();
        TVisaLibrary &visa = TVisaLibrary::Instance();
        visa.SetAttribute(Fsesn, VI_ATTR_TERMCHAR_EN, 0);
        int got = 0;
        try {
            got = visa.ReadRaw(Fsesn, buffer, length);
        } catch (...) {
            visa.SetAttribute(Fsesn, VI_ATTR_TERMCHAR_EN, 1);
            throw;
        }
        visa.SetAttribute(Fsesn, VI_ATTR_TERMCHAR_EN, 1);
        return got;
    }
    case rc_sim:
        break;
    }
    return 0;
}

void TInstrument::Write(const QString &Command)
{
    const TBusyGuard guard = Busy();
    const QByteArray bytes = Command.toLatin1();
    LogHead(">");
    RemoteLog().Add("SENT: " + QString::number(bytes.size()) + " bytes");
    RemoteLog().AddDump(bytes);
    try {
        TransportWrite(bytes);
    } catch (const std::exception &e) {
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
        answer = TransportRead();
    } catch (const std::exception &e) {
        RemoteLog().Add("READ_ERROR: " + What(e));
        throw;
    }
    RemoteLog().Add("RECEIVED: " + QString::number(answer.size()) + " bytes");
    RemoteLog().AddDump(answer);
    return QString::fromLatin1(answer);
}

int TInstrument::ReadBytes(char *buffer, int length)
{
    const TBusyGuard guard = Busy();
    LogHead("<<");
    int count = 0;
    try {
        count = qBound(0, TransportReadBytes(buffer, qMax(0, length)), qMax(0, length));
    } catch (const std::exception &e) {
        RemoteLog().Add("<READBYTES_ERROR: " + What(e));
        throw;
    }
    RemoteLog().Add("RECEIVED: " + QString::number(count) + " bytes");
    RemoteLog().AddDump(QByteArray(buffer, count));
    return count;
}

void TInstrument::WriteBytes(const char *buffer, int length)
{
    const TBusyGuard guard = Busy();
    length = qMax(0, length);
    LogHead(">>");
    RemoteLog().AddDump(QByteArray(buffer, length));
    try {
        switch (Frctype) {
        case rc_rs232:
            EnsureTargetConfirmed();
            if (!FComport->WriteBytes(buffer, length))
                throw ERS232error(("Error writing COM port " + FComport->PortText()).toStdString());
            break;
        case rc_lan:
            EnsureTargetConfirmed();
            FSocket->WriteBytes(buffer, length);
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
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
    Write(Command + " " + QString::fromStdString(FloatToStr(Value)) + Units);
}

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
    if (s.isEmpty())
        s = Read();
    CheckValueString(s);
    return StrToFloatDot(s.toStdString());
}

int TInstrument::QueryInt(const QString &command) { return int(std::nearbyint(QueryVal(command))); }

bool TInstrument::QueryBool(const QString &command)
{
    const QString s = Query(command).trimmed();
    return s.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
}

unsigned char TInstrument::Spoll()
{
    if (Frctype != rc_gpib || !Fgpib)
        return 0;
    const unsigned char status = Fgpib->SerialPoll(Faddress);
    RemoteLog().Add("<Spoll:" + QString::number(Faddress) + " " + QString::number(status));
    return status;
}

int TInstrument::ReadSCPIheader()
{
    char head[2] = {0, 0};
    const int n = ReadBytes(head, 2);
    if (n < 1 || head[0] != '#')
        Raise(QStringLiteral("SCPI block read error: Missing \"#\""));
    if (n < 2)
        Raise(QStringLiteral("SCPI block read error: the header ends after \"#\""));
    if (head[1] < '1' || head[1] > '9')
        Raise("SCPI block read error: no definite-length block (\"#" + QString(QChar::fromLatin1(head[1])) + "\")");
    const int digits = head[1] - '0';
    QByteArray count(digits, '\0');
    if (ReadBytes(count.data(), digits) < digits)
        Raise(QStringLiteral("SCPI block read error: the header's byte count is incomplete"));
    return ParseInt(count.toStdString());
}

Darray TInstrument::ReadASCIIarray(const QString &command)
{
    QString s = Query(command);
    if (s.startsWith(u'#') && s.size() > 1) {
        const int d = s[1].isDigit() ? s[1].digitValue() : 0;
        s.remove(0, d + 2);
    }
    Darray values;
    while (!s.isEmpty()) {
        const qsizetype comma = s.indexOf(u',');
        values.push_back(StrToFloat((comma < 0 ? s : s.left(comma)).toStdString()) / 100);
        if (comma < 0)
            break;
        s.remove(0, comma + 1);
    }
    return values;
}

void TInstrument::Close()
{
    if (Frctype == rc_rs232)
        FComport->Close();
    else if (Frctype == rc_lan)
        FSocket->close();
}

void TInstrument::Local()
{
    if (Frctype == rc_gpib && Fgpib)
        Fgpib->Local(Faddress);
    Invalidate();
}

void TInstrument::SetTimeout(TTimeout Value)
{
    Value = BoundTimeoutCode(Value);
    if (Value == Ftimeout)
        return;
    Ftimeout = Value;
    LogHead(">");
    const int ms = TimeoutToMs(Value);
    switch (Frctype) {
    case rc_gpib:
        if (Fgpib)
            Fgpib->SetTimeout(Faddress, ms);
        break;
    case rc_visa:
        if (Fsesn != 0)
            TVisaLibrary::Instance().SetAttribute(Fsesn, VI_ATTR_TMO_VALUE, ViAttrState(ms));
        break;
    case rc_rs232:
        FComport->SetTimeout(ms);
        break;
    default:
        FSocket->SetTimeOut(ms);
        break;
    }
    RemoteLog().Add("Set_Timeout: " + QString::number(ms));
}

void TInstrument::SetRCtype(Trcmode Value)
{
    if (Value == Frctype)
        return;
    if (Frctype == rc_lan)
        FSocket->close();
    if (Frctype == rc_IVI)
        DeinitIVI();
    if (Frctype == rc_visa)
        CloseVisaSession();
    Frctype = Value;
}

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
    DeinitIVI();
    IIviConfigStore *store = TIviRuntime::Instance().Store();
    if (!store)
        Raise(QStringLiteral("IVI drivers are not available on this computer"));
    EnsureTargetConfirmed();
    store->AddHardwareAsset({Name, QString::fromLatin1(Descriptor)});
    TIviDriverSession session;
    session.Name = Name;
    session.Description = "DriverSession for " + Name;
    session.HardwareAsset = Name;
    session.SoftwareModule = FindIviDriver(IVImodel);
    store->AddDriverSession(session);
    store->Serialize(store->MasterLocation());
}

void TInstrument::DeinitIVI()
{
    IIviConfigStore *store = TIviRuntime::Instance().Store();
    if (!store)
        return;
    try {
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
    for (char c : eol)
        s += u'#' + QString::number(static_cast<unsigned char>(c));
    return s;
}

QByteArray EolFromText(const QString &text)
{
    QByteArray eol;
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
    if (device.contains(u',') || device.contains(u' ') || device.contains(u'"') || device.contains(u'\t'))
        device = QuoteString(device);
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

void ComportFromParser(TcomPort &port, TFileParser &f)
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
    port.SetTimeout(f.GetInt());
    port.SendEOL = f.GetBool();
}

void TInstrument::AddText(QStringList &f, const QString &indent) const
{
    const QString k = indent + "  ";
    f.append(indent + "Instrument=" + InstClass + "," + QuoteString(Name));
    f.append(k + "Address=" + QString::number(Faddress));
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
    if (!Descriptor.isEmpty())
        f.append(k + "Descriptor=" + QString::fromLatin1(Descriptor));
    if (InstType == IT_unknown)
        f.append(indent + "EndInst");
}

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
            SetRCtype(Trcmode(rc >= 0 && rc < RcModeCount ? rc : rc_gpib));
        } else if (key == "RESETDELAY") {
            FdelayAfterReset = f.GetInt();
        } else if (key == "SETDELAY") {
            FdelayAfterSet = f.GetInt();
        } else if (key == "EOSBYTE") {
            Feos = f.GetInt();
        } else if (key == "TIMEOUT") {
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
            ComportFromParser(*FComport, f);
            FComport->SetTimeout(bounded(QStringLiteral("serial port"), FComport->Timeout()));
        } else if (key == "SOCKET") {
            FSocket->SetAddress(f.GetString());
            FSocket->SetPort(f.GetInt());
            FSocket->SetTimeOut(bounded(QStringLiteral("LAN socket"), f.GetInt()));
            FSocket->SetTerminator(f.GetInt());
        } else if (key == "DESCRIPTOR") {
            Descriptor = TrimLine(f.Line).toLatin1();
        } else {
            f.backup();
            break;
        }
    }
    // The target came from the file: nothing is connected until the user
    // confirms it, and the log shows it now.
    if (ConnectsOut()) {
        FTargetConfirmed = false;
        RemoteLog().AddNotice("Loaded instrument \"" + Name + "\": connection " + TargetText() +
                              " (not connected until confirmed)");
    }
}
