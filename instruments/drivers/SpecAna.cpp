/*
 * Drives one spectrum analyser by sending the command texts of its model's table and caching the
 * settings. Nearly every operation starts with SelectSAMode, which checks the route and brings the
 * analyser into spectrum mode. Setters then send through StoreAfterSend or SetCached, while most
 * getters ask only when the cached value is marked as not read. The texts pass through Run and
 * Expand to Write, which hands USB library and IVI calls to their own code and the rest to the
 * base class. Handheld models branch off to TSaHandheld within the operations. Invalidate drops
 * the cache after a change of model, an initialisation or a reset.
 */
#include "instruments/drivers/SpecAna.h"

#include "data/FileParser.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/TraceBlocks.h"
#include "instruments/bus/BusWait.h"
#include "instruments/drivers/SaCommands.h"
#include "instruments/drivers/SaHandheld.h"
#include "instruments/drivers/SaIvi.h"
#include "instruments/drivers/SaUsb.h"
#include "instruments/ivi/IviSpecAn.h"
#include "numeric/Errors.h"

#include <cmath>

namespace {

// Marks a frequency or level as not read. Zero or -1 would not do, since both are possible levels.
// The field initialisers in the class use the same number.
constexpr double Unknown = -1e99;

// Compares with a threshold instead of testing for equality: -30 counts as read, -1e99 does not.
bool Unread(double v) { return v < -1e98; }

} // namespace

TSpecAna::TSpecAna(QObject *owner) : TInstrument(owner)
{
    Screen = std::make_unique<TXYdata>();
    Faddress = 1;
    Ftrace = 1;
    FdelayAfterReset = 0;
    FdelayAfterSet = 0;
    Ftype = int(TSAtype::HPESA);
    FVertRes = 0;
    HasScreen = true;
    Name = QStringLiteral("Specana");
    InstClass = QStringLiteral("SPECANA");
    InstType = IT_specana;
    TSpecAna::Invalidate();
    SetModelStrings(ModelNames());
}

TSpecAna::~TSpecAna()
{
    // An exception leaving a destructor would end the program, so a failure while closing the USB
    // session is swallowed.
    try {
        TSaUsb::Close(*this);
    } catch (...) {
    }
}

// One list shared by all analysers and handed out for writing. It is created on the first call, so
// it can be filled at any point of the start-up.
std::vector<QStringList> &TSpecAna::SpecanaTraceLists()
{
    static std::vector<QStringList> lists;
    return lists;
}

void RegisterSpecAnaClass()
{
    TProjectInstruments::RegisterClass(QStringLiteral("SPECANA"), [] { return std::make_unique<TSpecAna>(); });
}

// ---- Model

void TSpecAna::SetModel(int value)
{
    // The low seven bits are the family number, as in Smodel(), while Ftype keeps the full value.
    // The session is closed before Ftype changes, so Close still sees the old model; a change to
    // another USB library model leaves it open.
    if (!Families().Has(value & 0x7F, ffUsbLibrary))
        TSaUsb::Close(*this);
    Ftype = value;
    Invalidate();
}

TSAtype TSpecAna::SetDriver(const QString &s)
{
    const QString u = s.toUpper();
    bool found = false;
    // The walk does not stop at a match: each one calls SetModel, and the last name that contains
    // the text decides.
    for (int i = 0; i < ModelNames().size(); ++i)
        if (ModelNames().at(i).contains(u)) {
            SetModel(i);
            found = true;
        }
    return found ? Smodel() : TSAtype::SA_Unknown;
}

QStringList TSpecAna::GetTraceNames() const
{
    const std::vector<QStringList> &lists = SpecanaTraceLists();
    // The model number is the index. The lists may be fewer than the models, or the model's own
    // may be empty; both cases fall back to "Trace1".
    const auto model = std::size_t(Smodel());
    if (model < lists.size() && !lists[model].isEmpty())
        return lists[model];
    return {QStringLiteral("Trace1")};
}

void TSpecAna::CheckRoute() const
{
    // A null noRoute means that the family can be reached; otherwise it is the reason, which
    // follows the model's name in the message.
    if (const char *why = Commands().noRoute)
        throw ETrellinError(ModelStrings.value(int(Smodel()), QStringLiteral("This analyser")).toStdString() + " " +
                            why);
}

// The check comes first, so a family without a route raises before the IVI driver is touched.
void TSpecAna::Route()
{
    CheckRoute();
    TSaIvi::Check(*this);
}

// ---- The table's command texts

QString TSpecAna::Expand(const QString &line, double v) const
{
    // Fills in the first {v}; a line without one goes out unchanged.
    const qsizetype at = line.indexOf(QLatin1String("{v}"));
    if (at < 0)
        return line;
    QString suffix = line.mid(at + 3);
    // Applies only when HZ is all that follows the value. With KZ as the family's kilohertz unit,
    // "CF{v}HZ" and 2400000 become "CF2400KZ", while exactly 1000 stays "1000HZ".
    if (suffix == QLatin1String("HZ") && v > 1000) {
        v /= 1000;
        suffix = QLatin1String(Commands().kiloHertz);
    }
    return line.left(at) + QString::fromStdString(FloatToStrDot(v)) + suffix;
}

void TSpecAna::Run(const char *commands, double v)
{
    // A family without a command leaves its text null or empty. That is no error: nothing is sent,
    // and a caching setter still stores its value.
    if (!commands || !*commands)
        return;
    for (const QString &line : QString::fromLatin1(commands).split(u'\n')) {
        // mid(7) skips "{pause " and chopped(1) drops the closing brace, so "{pause 5000}" waits
        // 5000.
        if (line.startsWith(QLatin1String("{pause ")))
            BusDelay(line.mid(7).chopped(1).toInt());
        else if (line.startsWith(QLatin1String("{ask}")))
            Query(Expand(line.mid(5), v));
        else
            Write(Expand(line, v));
    }
}

void TSpecAna::Send(const TSaSetting &s, double v) { Run(s.set, v * s.setScale); }

// Undoes the unit scaling of Send with the setting's own factor. A setting marked whole has its
// reply converted to an integer before the scaling.
double TSpecAna::Ask(const TSaSetting &s)
{
    const QString q = QString::fromLatin1(s.ask);
    if (s.whole)
        return ReplyInt(QueryVal(q), q) * s.askScale;
    return QueryVal(q) * s.askScale;
}

// The automatic text replaces the value only where the family has one; otherwise the value itself
// is sent. Either way the cache receives the value, once the sending has succeeded.
void TSpecAna::SetCached(double &cache, double value, double notRead, const TSaSetting &s, bool automatic)
{
    StoreAfterSend(cache, value, notRead, [&] {
        if (automatic && s.automatic)
            Run(s.automatic);
        else
            Send(s, value);
    });
}

void TSpecAna::Settled()
{
    if (DelayAfterSet() > 0)
        BusDelay(DelayAfterSet());
}

void TSpecAna::Write(const QString &Command)
{
    if (TSaUsb::IsCall(Command)) {
        TSaUsb::Call(*this, Command);
        return;
    }
    if (TSaIvi::IsCall(Command)) {
        TSaIvi::Call(*this, Command);
        return;
    }
    // Funknown is set by Invalidate, so on RS-232 the first command to an R3267 after each
    // Invalidate carries the prefix, and later ones go out bare.
    if (Funknown && RCtype() == rc_rs232 && Smodel() == TSAtype::R3267) {
        Funknown = false;
        TInstrument::Write("DL3;" + Command);
        return;
    }
    TInstrument::Write(Command);
}

double TSpecAna::QueryVal(const QString &command)
{
    if (TSaUsb::IsCall(command))
        return TSaUsb::Ask(*this, command);
    if (TSaIvi::IsCall(command))
        return TSaIvi::Ask(*this, command);
    if (Smodel() != TSAtype::MI2383)
        return TInstrument::QueryVal(command);
    // The MI2383 answers with a three-character head and its units.
    Write(command);
    // A reply such as "RL -10.5DBM" loses its first three characters and then the unit, leaving
    // "-10.5" for the conversion.
    QString s = Read().mid(3);
    if (const qsizetype dbm = s.indexOf(QLatin1String("DBM")); dbm >= 0)
        s.remove(dbm, 3);
    if (const qsizetype hz = s.indexOf(QLatin1String("HZ")); hz >= 0)
        s.remove(hz, 2);
    CheckValueString(s);
    return StrToFloatDot(s.toStdString());
}

void TSpecAna::SelectSAMode()
{
    Route();
    const TSaCommands &c = Commands();
    // Fnsel is 0 while the mode is not known, 1 for spectrum mode, or else the number the analyser
    // reported. A simulated analyser counts as being in noise-figure mode, so the selection below
    // still runs. The texts are tested by their first character, so an absent one must be empty,
    // not null.
    if (*c.modeAsk && Fnsel == 0)
        Fnsel = RCtype() == rc_sim ? NoiseFigureMode : QueryInt(QString::fromLatin1(c.modeAsk));
    // Sent once and then skipped until Invalidate clears Fnsel. The 1 is stored after Run, so a
    // selection that raised is tried again on the next operation.
    if (*c.modeSelect && Fnsel != 1) {
        Run(c.modeSelect);
        Fnsel = 1;
    }
    if (c.modeCode)
        c.modeCode(*this);
}

// ---- Reset, initialisation, identity, local, project block

void TSpecAna::Invalidate()
{
    // Connections stay open: the base class's Invalidate is not called.
    Funknown = true;
    // Each field gets its own mark, the one its getter tests: 0 for points and resolution
    // bandwidth, -1 for video bandwidth, averaging and attenuation. The vertical scale and sweep
    // time have none, as their getters ask on each call where a query exists.
    Fpoints = 0;
    FFrequency = FSpan = FStart = Fstop = Flevel = Unknown;
    Frbw = 0;
    Fvbw = -1;
    Fdettype = dtunknown;
    Faverage = -1;
    Fatten = -1;
    Fnsel = 0;
}

void TSpecAna::Init()
{
    Route();
    Run(Commands().init);
    // Must follow the init commands, which can change settings on the analyser. The handheld's
    // Init runs afterwards, so whatever it caches is not wiped.
    Invalidate();
    if (Handheld())
        TSaHandheld::Init(*this);
}

void TSpecAna::Reset()
{
    Route();
    Run(Commands().reset);
    Fnsel = 0;
    Invalidate();
    // The waits add up before Init sends anything: a DelayAfterReset of 500 makes 2000 in all.
    BusDelay(1500);
    if (DelayAfterReset() > 0)
        BusDelay(DelayAfterReset());
    Init();
}

QString TSpecAna::ReadInfo()
{
    Route();
    if (Handheld())
        return TSaHandheld::ReadInfo(*this);
    // Tested after Route, which makes or drops this driver according to the transport.
    if (IVIdrv)
        return TSaIvi::ReadInfo(*this);
    const TSaCommands &c = Commands();
    if (c.fixedInfo)
        return QLatin1String(c.fixedInfo);
    return Query(QString::fromLatin1(c.info));
}

void TSpecAna::Local()
{
    Cont();
    if (Handheld())
        TSaHandheld::Local(*this);
    else
        TInstrument::Local();
}

// Load expects the same order: the base class's lines, Model, then EndInst. A line added here
// needs its counterpart there.
void TSpecAna::AddText(QStringList &f, const QString &indent) const
{
    TInstrument::AddText(f, indent);
    f.append(indent + "  Model=" + QString::number(GetModel()));
    f.append(indent + "EndInst");
}

void TSpecAna::Load(TFileParser &f)
{
    TInstrument::Load(f);
    f.Expect(QStringLiteral("Model"));
    SetModel(f.GetInt());
    f.Expect(QStringLiteral("EndInst"));
}

// ---- Frequencies

double TSpecAna::GetFrequency()
{
    SelectSAMode();
    // Without a query the cached value is returned, which is -1e99 until a frequency has been set.
    if (FFrequency < 0 && *Commands().frequency.ask)
        FFrequency = Ask(Commands().frequency);
    return FFrequency;
}

void TSpecAna::SetFrequency(double hertz)
{
    SelectSAMode();
    // Moving the centre moves both ends. They are marked before the sending, so they are read or
    // worked out again even if it fails.
    FStart = Fstop = Unknown;
    // The handheld takes its frequencies in pairs: code 100 goes with centre and span, code 99
    // with start and stop. The cached partner is passed along with the new value.
    if (Handheld())
        StoreAfterSend(FFrequency, hertz, Unknown, [&] { TSaHandheld::Frequencies(*this, 100, hertz, FSpan); });
    else
        SetCached(FFrequency, hertz, Unknown, Commands().frequency);
    Settled();
}

double TSpecAna::GetSpan()
{
    SelectSAMode();
    if (Unread(FSpan) && *Commands().span.ask)
        FSpan = Ask(Commands().span);
    return FSpan;
}

void TSpecAna::SetSpan(double hertz)
{
    SelectSAMode();
    if (Handheld())
        StoreAfterSend(FSpan, hertz, Unknown, [&] { TSaHandheld::Frequencies(*this, 100, FFrequency, hertz); });
    else
        SetCached(FSpan, hertz, Unknown, Commands().span);
    Settled();
}

double TSpecAna::GetStart()
{
    SelectSAMode();
    const TSaCommands &c = Commands();
    if (!Unread(FStart))
        return FStart;
    // These families give start and stop through centre and span: a centre of 1 GHz with a span of
    // 200 MHz makes a start of 900 MHz.
    if (c.startStopByCentre) {
        const double centre = GetFrequency();
        FStart = centre - GetSpan() / 2;
    }
    else if (*c.start.ask)
        FStart = Ask(c.start);
    return FStart;
}

void TSpecAna::SetStart(double hertz)
{
    SelectSAMode();
    const TSaCommands &c = Commands();
    if (c.startStopByCentre) {
        // The stop has to be taken before the span changes. From 900 to 1100 MHz, a new start of
        // 1000 gives a span of 100 and then a centre of 1050, so the stop stays at 1100.
        SetSpan(GetStop() - hertz);
        SetFrequency(GetSpan() / 2 + hertz);
        return;
    }
    FFrequency = Unknown;
    if (Handheld()) {
        StoreAfterSend(FStart, hertz, Unknown, [&] { TSaHandheld::Frequencies(*this, 99, hertz, Fstop); });
        return;
    }
    SetCached(FStart, hertz, Unknown, c.start);
    // Keeps the cached span in step with the new start: start 1 GHz and stop 3 GHz store 2 GHz.
    const double stop = GetStop();
    FSpan = stop - GetStart();
    Settled();
}

double TSpecAna::GetStop()
{
    SelectSAMode();
    const TSaCommands &c = Commands();
    if (!Unread(Fstop))
        return Fstop;
    if (c.startStopByCentre) {
        const double halfSpan = GetSpan() / 2;
        Fstop = halfSpan + GetFrequency();
    }
    else if (*c.stop.ask)
        Fstop = Ask(c.stop);
    return Fstop;
}

void TSpecAna::SetStop(double hertz)
{
    SelectSAMode();
    const TSaCommands &c = Commands();
    if (c.startStopByCentre) {
        // Mirrors SetStart with the start held: from 900 to 1100 MHz, a new stop of 1300 gives a
        // span of 400 and a centre of 1100.
        SetSpan(hertz - GetStart());
        SetFrequency(hertz - GetSpan() / 2);
        return;
    }
    FFrequency = Unknown;
    if (Handheld())
        StoreAfterSend(Fstop, hertz, Unknown, [&] { TSaHandheld::Frequencies(*this, 99, FStart, hertz); });
    else
        SetCached(Fstop, hertz, Unknown, c.stop);
    Settled();
}

// ---- Bandwidths

double TSpecAna::GetRbw()
{
    SelectSAMode();
    if (Frbw == 0 && *Commands().rbw.ask)
        Frbw = Ask(Commands().rbw);
    return Frbw;
}

// Automatic stores 0, which is also the not-read mark, so the next GetRbw asks for the bandwidth
// the analyser chose, where the family has a query.
void TSpecAna::SetRbw(double hertz)
{
    SelectSAMode();
    if (Handheld())
        StoreAfterSend(Frbw, hertz, 0.0, [&] { TSaHandheld::SetRbw(*this, hertz); });
    else
        SetCached(Frbw, hertz, 0.0, Commands().rbw, hertz == 0);
}

double TSpecAna::GetVbw()
{
    SelectSAMode();
    if (Fvbw < 0 && *Commands().vbw.ask)
        Fvbw = Ask(Commands().vbw);
    return Fvbw;
}

// Here 0 differs from the mark -1, so after automatic GetVbw returns 0 without asking.
void TSpecAna::SetVbw(double hertz)
{
    SelectSAMode();
    if (Handheld())
        StoreAfterSend(Fvbw, hertz, -1.0, [&] { TSaHandheld::SetVbw(*this, hertz); });
    else
        SetCached(Fvbw, hertz, -1.0, Commands().vbw, hertz == 0);
}

// ---- Level, scale, attenuation, sweep time

double TSpecAna::GetLevel()
{
    SelectSAMode();
    const TSaCommands &c = Commands();
    if (!Unread(Flevel) || !*c.level.ask)
        return Flevel;
    // In noise-figure mode these families are not asked; the last known level is returned.
    if (c.levelCachedInNoiseMode && Fnsel == NoiseFigureMode)
        return Flevel;
    Flevel = Ask(c.level);
    // Such a family's value lies ten divisions below the level: -100 at 10 dB a division means 0.
    // SetLevel subtracts the same amount, so the two must agree.
    if (c.levelIsOffset)
        Flevel += 10 * GetVertRes();
    return Flevel;
}

void TSpecAna::SetLevel(double value)
{
    // The level needs no mode selection: it holds in every mode.
    Route();
    if (Handheld()) {
        // The handheld takes level and scale in one command, so a scale that was never set is
        // given as 10.
        if (FVertRes == 0)
            FVertRes = 10;
        StoreAfterSend(Flevel, value, Unknown, [&] { TSaHandheld::SetLevelScale(*this, value, FVertRes); });
        return;
    }
    const TSaCommands &c = Commands();
    StoreAfterSend(Flevel, value, Unknown, [&] {
        Send(c.level, c.levelIsOffset ? value - 10 * GetVertRes() : value);
    });
}

double TSpecAna::GetVertRes()
{
    SelectSAMode();
    const TSaCommands &c = Commands();
    if (!*c.vertRes.ask)
        return FVertRes;
    if (c.vertResCodes.empty()) {
        FVertRes = Ask(c.vertRes);
        return FVertRes;
    }
    // The reply is an index into the family's scale list: with scales 10, 5 and 2, code 1 means 5.
    // A code outside the list leaves the last scale in place.
    const int code = QueryInt(QString::fromLatin1(c.vertRes.ask));
    if (code >= 0 && std::size_t(code) < c.vertResCodes.size())
        FVertRes = c.vertResCodes[std::size_t(code)];
    return FVertRes;
}

void TSpecAna::SetVertRes(double value)
{
    SelectSAMode();
    if (Handheld())
        StoreAfterSend(FVertRes, value, 0.0, [&] { TSaHandheld::SetLevelScale(*this, Flevel, value); });
    else
        SetCached(FVertRes, value, 0.0, Commands().vertRes);
}

double TSpecAna::GetAttenuator()
{
    SelectSAMode();
    if (Fatten < 0 && *Commands().atten.ask)
        Fatten = Ask(Commands().atten);
    return Fatten;
}

// The 999 for automatic is cached like any other value, so GetAttenuator returns it until the
// cache is dropped.
void TSpecAna::SetAttenuator(double dB)
{
    SelectSAMode();
    if (Handheld())
        TSaHandheld::SetAttenuator(*this, dB);
    else
        SetCached(Fatten, dB, -1.0, Commands().atten, dB == 999);
}

double TSpecAna::GetSweepTime()
{
    SelectSAMode();
    if (*Commands().sweepTime.ask)
        Fsweeptime = Ask(Commands().sweepTime);
    return Fsweeptime;
}

void TSpecAna::SetSweepTime(double seconds)
{
    SelectSAMode();
    SetCached(Fsweeptime, seconds, 0.0, Commands().sweepTime, seconds == 0);
}

// ---- Points and averaging

int TSpecAna::GetPoints()
{
    SelectSAMode();
    if (Fpoints != 0)
        return Fpoints;
    const TSaCommands &c = Commands();
    // A fixed count wins over the family's function, and that over the plain query. With none of
    // them the result is 0, which TracePoints refuses.
    if (c.fixedPoints > 0)
        Fpoints = c.fixedPoints;
    else if (c.askPoints)
        Fpoints = c.askPoints(*this);
    else if (*c.points.ask)
        Fpoints = QueryInt(QString::fromLatin1(c.points.ask));
    return Fpoints;
}

void TSpecAna::SetPoints(int n)
{
    SelectSAMode();
    StoreAfterSend(Fpoints, n, 0, [&] { Send(Commands().points, n); });
}

int TSpecAna::GetAverage()
{
    SelectSAMode();
    const TSaCommands &c = Commands();
    // A cached 0 is asked again just like -1, so 0 is never taken as a final answer where a query
    // exists.
    if (Faverage <= 0 && *c.averageAsk)
        Faverage = QueryInt(QString::fromLatin1(c.averageAsk));
    return Faverage;
}

// The cache keeps n itself: after SetAverage(1) averaging is off and GetAverage returns 1 without
// asking.
void TSpecAna::SetAverage(int n)
{
    SelectSAMode();
    const TSaCommands &c = Commands();
    if (Handheld())
        StoreAfterSend(Faverage, n, -1, [&] { TSaHandheld::SetAverage(*this, n); });
    else
        StoreAfterSend(Faverage, n, -1, [&] { Run(n >= 2 ? c.averageOn : c.averageOff, n); });
}

// ---- Input, detector, display

void TSpecAna::SetInput(int value)
{
    SelectSAMode();
    Finput = value;
    // Protects the three-entry table: another number is remembered in Finput but sends nothing.
    if (value >= 0 && value < 3)
        Run(Commands().input[std::size_t(value)]);
}

void TSpecAna::SetDetector(Tdettype value)
{
    SelectSAMode();
    Fdettype = value;
    // The value is the index, so the family's detector texts must stand in the order of Tdettype:
    // dtneg takes entry 1.
    Run(Commands().detector[std::size_t(value)]);
}

void TSpecAna::SetLinear(bool on)
{
    SelectSAMode();
    Flinear = on;
    // The handheld's byte runs the other way round: 0 turns linear on, 1 turns it off.
    if (Handheld())
        TSaHandheld::Acknowledged(*this, 40, {std::uint8_t(on ? 0 : 1)});
    else
        Run(on ? Commands().linearOn : Commands().linearOff);
}

void TSpecAna::Setmode(int value)
{
    SelectSAMode();
    if (Smodel() != TSAtype::FSE)
        throw EGPIBerror("\"Mode command\" is an FSE only command");
    Fmode = value;
    // Any value but 0 chooses demodulation. Run sends the four lines one by one, with the change
    // of mode first because the others are settings within it.
    Run(value == 0 ? "INST SAN"
                   : "INST DDEMOD\nDDEMOD:PRES FQCDMA\nDDEMOD:FILT:MEAS QFR\nCALC:FEED 'XTIM:DDEM:SYMB'");
}

void TSpecAna::Noise1Hz(bool on)
{
    SelectSAMode();
    Run(on ? Commands().noiseOn : Commands().noiseOff);
}

// ---- Markers and sweep control

double TSpecAna::GetMrkFreq()
{
    SelectSAMode();
    const TSaSetting &s = Commands().markerX;
    if (!*s.ask)
        throw ETrellinError(ModelStrings.value(int(Smodel())).toStdString() + " has no marker frequency query");
    return Ask(s);
}

void TSpecAna::SetMrkFreq(double hertz)
{
    SelectSAMode();
    // The handheld's marker is placed by moving the centre to the wanted frequency, so this
    // changes the cached centre and marks start and stop as not read.
    if (Handheld()) {
        SetFrequency(hertz);
        TSaHandheld::Acknowledged(*this, 110, {1});
        return;
    }
    Send(Commands().markerX, hertz);
}

double TSpecAna::MrkLevel()
{
    SelectSAMode();
    if (Handheld())
        return TSaHandheld::MrkLevel(*this);
    const char *ask = Commands().markerLevel;
    if (!*ask)
        throw ETrellinError(ModelStrings.value(int(Smodel())).toStdString() + " has no marker level query");
    return QueryVal(QString::fromLatin1(ask));
}

void TSpecAna::PeakFind()
{
    SelectSAMode();
    if (Handheld())
        TSaHandheld::Acknowledged(*this, 109, {1});
    else
        Run(Commands().peak);
}

void TSpecAna::SingleSweep()
{
    SelectSAMode();
    // Code 108 carries the sweep mode: 0 here for single, 1 in Cont for continuous.
    if (Handheld())
        TSaHandheld::Acknowledged(*this, 108, {0});
    else
        Run(Commands().single);
}

void TSpecAna::Cont()
{
    SelectSAMode();
    if (Handheld())
        TSaHandheld::Acknowledged(*this, 108, {1});
    else
        Run(Commands().cont);
}

void TSpecAna::TakeSweep()
{
    SelectSAMode();
    if (Handheld())
        TSaHandheld::Acknowledged(*this, 48);
    else
        Run(Commands().takeSweep);
    Settled();
}

double TSpecAna::Readval()
{
    // These two models answer with a level in one query, without the sweep and peak search.
    if (Smodel() == TSAtype::IFR2309 || Smodel() == TSAtype::IFR2310)
        return QueryVal(QStringLiteral("READ:SPEC:LEV?"));
    // The order matters: searching before the sweep would find the peak of the previous trace.
    TakeSweep();
    PeakFind();
    return MrkLevel();
}

double TSpecAna::Readval(double Freq)
{
    SetFrequency(Freq);
    return Readval();
}
