/*
 * Creates the analyser driver, turns the command table's texts into bus traffic and runs the
 * composite operations built on them. An operation takes its texts from Commands(), Expand fills
 * in the placeholders, and Run, AskValue or AskWhole puts the result on the bus. Send and Ask add
 * the conversion between the caller's unit and the analyser's. Cached settings share one
 * convention: each field holds a reserved mark while its value is unknown, and Invalidate puts
 * these marks back. Measuring depends on order: the parameter is defined first, then a sweep is
 * taken, and only then is a marker or trace read.
 */
#include "instruments/drivers/VNA.h"

#include "data/FileParser.h"
#include "instruments/TraceBlocks.h"
#include "instruments/drivers/VnaCommands.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/RemoteLog.h"
#include "instruments/bus/BusWait.h"

#include <cmath>

TVNA::TVNA(QObject *owner) : TInstrument(owner)
{
    Ftrace = 1;
    Fports = 2;
    Ffrom = 1;
    Fto = 2;
    Frbw = 0;
    FdelayAfterReset = 0;
    FdelayAfterSet = 0;
    Ftype = int(TVNAtype::HP8753);
    AsciiMode = false;
    Tracesweeps = true;
    HasScreen = true;
    Name = QStringLiteral("VNA");
    InstClass = QStringLiteral("VNA");
    InstType = IT_vna;
    SetModelStrings(ModelNames());
    // The qualified name states that this class's own version runs; a virtual call in a
    // constructor would not reach an override in a derived class anyway.
    TVNA::Invalidate();
}

TVNA::~TVNA() = default;

QString MeasureName(TVNAmeasure m)
{
    switch (m) {
    case TVNAmeasure::S11:
        return QStringLiteral("S11");
    case TVNAmeasure::S12:
        return QStringLiteral("S12");
    case TVNAmeasure::S21:
        return QStringLiteral("S21");
    case TVNAmeasure::S22:
        return QStringLiteral("S22");
    case TVNAmeasure::S00:
        break;
    }
    // S00 falls through to here and gives an empty name.
    return {};
}

void RegisterVNAClass()
{
    TProjectInstruments::RegisterClass(QStringLiteral("VNA"), [] { return std::make_unique<TVNA>(); });
}

void TVNA::SetModel(int value)
{
    SetModelIndex(value);
}

void TVNA::SetModelIndex(int value)
{
    // Masking keeps the index within 0 to 127, so 130 is stored as 2. SetModel and Load both come
    // through here.
    Ftype = value & 0x7F;
}

// ---- Private helpers

void TVNA::ConnectDCOM()
{
    if (RCtype() != rc_dcom) {
        FServerConnected = false;
        return;
    }
    // The server families speak SCPI over the instrument's socket, which the
    // first transfer opens (after the user confirmed a target from a file).
    if (Commands().logsServer && !FServerConnected) {
        LogServer(QStringLiteral("DCOM: connecting"));
        FServerConnected = true;
        LogServer(QStringLiteral("DCOM: connected"));
    }
}

void TVNA::LogServer(const QString &line) const
{
    RemoteLog().Add(line);
}

void TVNA::LogReading(const char *name, const QString &value) const
{
    if (Commands().logsServer)
        LogServer("DCOM:< " + QLatin1String(name) + "=" + value);
}

// ---- The table's command texts

QString TVNA::Expand(QString line, const TVnaArgs &args)
{
    // The channel is asked only by the commands that carry it, when they go out.
    if (line.contains(QLatin1String("{ch}")))
        line.replace(QLatin1String("{ch}"), Ch());
    // This is the stored channel number and causes no query, unlike {ch}, which goes through
    // GetChannel. After Invalidate it is 0 until a channel has been stored again.
    line.replace(QLatin1String("{fch}"), QString::number(Fchannel));
    line.replace(QLatin1String("{v}"), QString::fromStdString(FloatToStrDot(args.v)));
    line.replace(QLatin1String("{port}"), QString::number(args.n));
    line.replace(QLatin1String("{trace}"), QString::number(args.n));
    // The digits are picked by position from a name such as "S21": {a} becomes "2" and {b} becomes
    // "1". Port numbers of more than one digit would not fit this scheme.
    line.replace(QLatin1String("{a}"), args.p.mid(1, 1));
    line.replace(QLatin1String("{b}"), args.p.mid(2, 1));
    line.replace(QLatin1String("{p}"), args.p);
    line.replace(QLatin1String("{span}"), QString::fromStdString(FloatToStrDot(Fspan)));
    return line;
}

// Each line of the text is one step, carried out in order. A null or empty text does nothing,
// which is how a table row leaves out an operation.
void TVNA::Run(const char *commands, const TVnaArgs &args)
{
    if (!commands || !*commands)
        return;
    for (const QString &line : QString::fromLatin1(commands).split(u'\n')) {
        if (line.startsWith(QLatin1String("{pause "))) {
            // "{pause 200}" leaves "200}" after the seven-character prefix, and dropping the brace
            // gives 200 for BusDelay.
            BusDelay(line.mid(7).chopped(1).toInt());
        } else if (line.startsWith(QLatin1String("{ask}"))) {
            // The reply is read and dropped, so that it does not stay queued and get taken for the
            // answer to a later query.
            Query(Expand(line.mid(5), args));
        } else {
            Write(Expand(line, args));
        }
    }
}

double TVNA::AskValue(const char *query, const TVnaArgs &args)
{
    return QueryVal(Expand(QString::fromLatin1(query), args));
}

int TVNA::AskWhole(const char *query, const TVnaArgs &args, int lowest, int highest)
{
    const QString q = Expand(QString::fromLatin1(query), args);
    return ReplyInt(QueryVal(q), q, lowest, highest);
}

void TVNA::Send(const TVnaSetting &s, double value, const TVnaArgs &args)
{
    TVnaArgs a = args;
    // With scale 1 and unit 1e6, a value of 2.5e9 goes out as 2500; Ask applies the inverse.
    // Rounding comes after the conversion, so it acts on the number actually sent.
    a.v = value * s.scale / s.unit;
    if (s.whole)
        a.v = std::round(a.v);
    Run(s.set, a);
}

double TVNA::Ask(const TVnaSetting &s, const TVnaArgs &args)
{
    // Whole-number settings are returned as answered, with neither unit nor scale applied.
    if (s.whole)
        return AskWhole(s.ask, args);
    return AskValue(s.ask, args) * s.unit / s.scale;
}

// The last limit that n exceeds decides, so the entries must be in ascending order of limit. With
// entries (1, 2) and (2, 4), n = 3 gives 4, n = 2 gives 2, and n = 1 exceeds no limit and is
// returned unchanged.
int TVNA::MenuValue(const TVnaMenu &menu, int n)
{
    int result = n;
    for (const auto &[limit, value] : menu.above)
        if (n > limit)
            result = value;
    return result;
}

std::optional<int> TVNA::AskMenu(const TVnaMenu &menu)
{
    // Entries are tried from the last to the first, each query carrying the entry's value as {v}.
    // The first one answered with 1 ends the search.
    for (auto entry = menu.above.rbegin(); entry != menu.above.rend(); ++entry)
        if (AskValue(menu.ask, {.v = double(entry->second)}) == 1)
            return entry->second;
    return std::nullopt;
}

// ---- Reset, identification, measurement preparation

void TVNA::Reset()
{
    ConnectDCOM();
    const TVnaCommands &c = Commands();
    Run(c.reset);
    Run(c.selectMode);
    if (c.nselAfterReset)
        SetNsel(*c.nselAfterReset);
    // The reset changes settings behind the cache, so every value read before it must be dropped
    // once the commands are out.
    Invalidate();
    if (DelayAfterReset() > 0)
        BusDelay(DelayAfterReset());
}

void TVNA::Invalidate()
{
    // These marks must agree with the ones the getters test and the setters pass to
    // StoreAfterSend. Changing one here alone would make an unread field look like a real setting.
    Fpoints = 0;
    FStart = -1e9;
    Fstop = -1e9;
    Flevel = -1e9;
    Frbw = 0;
    Fchannel = 0;
    Faverage = -1;
    FVertRes = 1e-9;
    Fvertpos = -1;
    Fatten = -1;
    FchartType = vctnone;
}

QString TVNA::ReadInfo()
{
    ConnectDCOM();
    const TVnaCommands &c = Commands();
    if (c.fixedInfo)
        return QLatin1String(c.fixedInfo);
    return Query(Expand(QLatin1String(c.info), {}));
}

void TVNA::InitMeasure()
{
    const TVnaCommands &c = Commands();
    Run(c.prepare);
    if (c.prepareCode)
        c.prepareCode(*this);
}

Tcomplex TVNA::Readval()
{
    // The peak search needs the new sweep's data, and the marker is read only after it has been
    // placed.
    TakeSweep();
    PeakFind();
    return GetMrkData();
}

Tcomplex TVNA::Readval(double Freq)
{
    // In CW mode the source itself must be at Freq before the sweep. Otherwise the sweep covers
    // its range and the marker picks out Freq afterwards.
    if (GetCW())
        SetFrequency(Freq);
    TakeSweep();
    SetMrkFreq(Freq);
    return GetMrkData();
}

TVpoints TVNA::GetS(int From, int fto)
{
    SetMeasure(From, fto);
    TakeSweep();
    GetVectorScreen(0);
    return Screen;
}

// ---- Project block

void TVNA::AddText(QStringList &f, const QString &indent) const
{
    // Load expects Model, Formatted, traceSweeps and ASCIImode in the order written here, so a
    // change to the sequence must be made in both methods.
    TInstrument::AddText(f, indent);
    const QString k = indent + "  ";
    f.append(k + "Ports=" + QString::number(Ports()));
    f.append(k + "Model=" + QString::number(int(GetModel())));
    f.append(k + "Formatted=" + (Fformatted ? "1" : "0"));
    f.append(k + "traceSweeps=" + (Tracesweeps ? "1" : "0"));
    f.append(k + "ASCIImode=" + (AsciiMode ? "1" : "0"));
    f.append(indent + "EndInst");
}

void TVNA::Load(TFileParser &f)
{
    TInstrument::Load(f);
    f.Expect(QStringLiteral("Model"));
    SetModel(f.GetInt());
    f.Expect(QStringLiteral("Formatted"));
    Fformatted = f.GetBool();
    f.Expect(QStringLiteral("traceSweeps"));
    Tracesweeps = f.GetBool();
    f.Expect(QStringLiteral("ASCIImode"));
    AsciiMode = f.GetBool();
    f.Expect(QStringLiteral("EndInst"));
}
