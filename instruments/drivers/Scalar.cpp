/*
 * Turns each operation on the analyser into the command texts of the current model's row, fetched
 * anew through Commands() at every call. Settings go through SetCached and Send, and are read
 * through Cached and Ask, which query the instrument only while the cached field holds its
 * not-read mark. Run sends plain command texts, and source commands may be routed through the GPIB
 * pass-through. Measurements are built from these steps, in the order tune, sweep, place the
 * marker, read the level. Reset clears the cached fields, so the next reads ask the analyser
 * again.
 */
#include "instruments/drivers/Scalar.h"

#include "data/FileParser.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/RemoteLog.h"
#include "instruments/TraceBlocks.h"
#include "instruments/bus/BusWait.h"
#include "instruments/drivers/ScalarCommands.h"
#include "numeric/Errors.h"

#include <algorithm>

namespace {

// The not-read mark of the level settings, for which 0 is an ordinary value.
constexpr double Unknown = -1e99;

// Fields marked with 0 are tested exactly; levels are tested against -1e98, which -1e99 lies below
// and real levels do not. A setting that truly reads 0 in the first group is asked again each
// time.
bool Unread(double v, double notRead) { return notRead == 0 ? v == 0 : v < -1e98; }

QString What(const std::exception &e) { return QString::fromStdString(e.what()); }

} // namespace

TScalar::TScalar(QObject *owner) : TInstrument(owner)
{
    Screen = std::make_unique<TXYdata>();
    // Written to the field directly, without SetAddress; the pass-through address starts at 17,
    // which is 16 with its lowest bit flipped.
    Faddress = 16;
    Ftype = int(TSCtype::SC6200);
    HasScreen = true;
    Name = QStringLiteral("Scalar");
    InstClass = QStringLiteral("SCALAR");
    InstType = IT_scalar;
    SetModelStrings(ModelNames());
    TScalar::Invalidate();
}

TScalar::~TScalar() = default;

std::vector<QStringList> &TScalar::ScalarTraceNames()
{
    // Shared by all scalar instruments and built on first use; the caller fills it through the
    // returned reference.
    static std::vector<QStringList> lists;
    return lists;
}

QStringList TScalar::GetTraceNames() const
{
    const std::vector<QStringList> &lists = ScalarTraceNames();
    const auto model = std::size_t(Model());
    // The list may be shorter than the model number, or hold an empty entry; both cases fall
    // through to the default names.
    if (model < lists.size() && !lists[model].isEmpty())
        return lists[model];
    return {QStringLiteral("Trace1"), QStringLiteral("Trace2"), QStringLiteral("Trace3")};
}

void RegisterScalarClass()
{
    TProjectInstruments::RegisterClass(QStringLiteral("SCALAR"), [] { return std::make_unique<TScalar>(); });
}

void TScalar::SetAddress(int value)
{
    TInstrument::SetAddress(value);
    // The flip works both ways: 16 gives 17, and 17 gives 16.
    if (FamilyHas(ffSourcePassThrough))
        FPtaddr = value ^ 1;
}

// ---- The table's command texts

QString TScalar::Expand(const QString &line, double v) const
{
    QString s = line;
    s.replace(QLatin1String("{c}"), QString::number(FChannel));
    const qsizetype at = s.indexOf(QLatin1String("{v}"));
    if (at < 0)
        return s;
    QString suffix = s.mid(at + 3);
    // The suffix must be exactly "HZ", so a line with anything after the unit keeps hertz. For
    // example, "CF{v}HZ" with 2.5e9 becomes 2500000 and the model's kilohertz word, while exactly
    // 1000 still goes out in hertz.
    if (suffix == QLatin1String("HZ") && v > 1000) {
        v /= 1000;
        suffix = QLatin1String(Commands().kiloHertz);
    }
    return s.left(at) + QString::fromStdString(FloatToStrDot(v)) + suffix;
}

void TScalar::Run(const char *commands, double v)
{
    if (!commands || !*commands)
        return;
    for (const QString &line : QString::fromLatin1(commands).split(u'\n')) {
        // The prefix is 7 characters long, so "{pause 500}" leaves "500}" and chopping the brace
        // gives 500. The pause holds back the commands on the lines after it.
        if (line.startsWith(QLatin1String("{pause ")))
            BusDelay(line.mid(7).chopped(1).toInt());
        else
            Write(Expand(line, v));
    }
}

void TScalar::Send(const TScSetting &s, double v)
{
    if (!*s.set)
        return;
    const QString text = Expand(QString::fromLatin1(s.set), v * s.setScale);
    if (s.source)
        WriteSource(text);
    else
        Write(text);
}

double TScalar::Ask(const TScSetting &s)
{
    const QString q = Expand(QString::fromLatin1(s.ask), 0);
    if (!s.source)
        return QueryVal(q) * s.askScale;
    // The source's answer arrives as raw text, so it is checked and converted here, which QueryVal
    // does for the analyser's own answers. A failed conversion is noted as a fault and passed on.
    QString answer = QuerySource(q);
    CheckValueString(answer);
    try {
        return StrToFloatDot(answer.toStdString()) * s.askScale;
    } catch (const ETrellinError &) {
        NoteFault();
        throw;
    }
}

double TScalar::Cached(double &cache, double notRead, const TScSetting &s)
{
    // Without a query text the cache is returned as it is, possibly still the not-read mark. If
    // Ask throws, the cache is not assigned and the next read asks again.
    if (Unread(cache, notRead) && *s.ask)
        cache = Ask(s);
    return cache;
}

void TScalar::SetCached(double &cache, double value, double notRead, const TScSetting &s)
{
    StoreAfterSend(cache, value, notRead, [&] { Send(s, value); });
}

// ---- Source pass-through

TGPIB &TScalar::Controller() const
{
    if (!Gpib())
        throw ETrellinError(("No GPIB controller for the source of instrument \"" + Name + "\"").toStdString());
    return *Gpib();
}

void TScalar::WriteSource(const QString &command)
{
    if (!FamilyHas(ffSourcePassThrough)) {
        Write(command);
        return;
    }
    // The analyser must learn the source's address before the command goes to the pass-through
    // address; this line uses the analyser's own transport, the next write uses the controller.
    Write("PT" + QString::number(FsrcAddr) + ";");
    const QByteArray bytes = command.toLatin1();
    RemoteLog().Add(">GPIB:" + QString::number(FPtaddr));
    RemoteLog().Add("SENT: " + QString::number(bytes.size()) + " bytes");
    RemoteLog().AddDump(bytes);
    try {
        Controller().WriteX(FPtaddr, bytes);
    } catch (const std::exception &e) {
        RemoteLog().Add("WRITE_ERROR: " + What(e));
        throw;
    }
}

QString TScalar::QuerySource(const QString &query)
{
    if (!FamilyHas(ffSourcePassThrough))
        return {};
    // The query goes out by the same route, and its answer is then read from the pass-through
    // address.
    WriteSource(query);
    RemoteLog().Add("<GPIB:" + QString::number(FPtaddr));
    QByteArray answer;
    try {
        answer = Controller().ReadX(FPtaddr);
    } catch (const std::exception &e) {
        RemoteLog().Add("READ_ERROR: " + What(e));
        throw;
    }
    RemoteLog().Add("RECEIVED: " + QString::number(answer.size()) + " bytes");
    RemoteLog().AddDump(answer);
    return QString::fromLatin1(answer);
}

// ---- Reset, identity, local, project block

void TScalar::Invalidate()
{
    // Connections stay open: the base class's Invalidate is not called.
    FFrequency = FSpan = Fstart = Fstop = FVertRes = 0;
    // Levels get their own mark. Channel, input, averaging, RF and DC detection are not touched:
    // they hold what was last set and are never asked of the analyser.
    Flevel = FsourceLev = Unknown;
    Fpoints = 0;
}

void TScalar::Reset()
{
    const TScCommands &c = Commands();
    if (c.resetByClear) {
        // A device clear exists on GPIB only.
        if (RCtype() == rc_gpib)
            Controller().clear(Address());
    } else {
        Run(c.reset);
    }
    // Done after every kind of reset, even when no clear could be sent, so the next reads fetch
    // the real settings.
    Invalidate();
}

QString TScalar::ReadInfo() { return Query(QString::fromLatin1(Commands().info)); }

void TScalar::Local()
{
    // Sent before the base class hands control back, while the analyser is still under remote
    // control.
    Cont();
    TInstrument::Local();
}

void TScalar::AddText(QStringList &f, const QString &indent) const
{
    TInstrument::AddText(f, indent);
    // Load expects these words in exactly this order, so a field added here must be added there at
    // the same place.
    f.append(indent + "  Model=" + QString::number(ModelIndex()));
    f.append(indent + "  SrcAddress=" + QString::number(FsrcAddr));
    f.append(indent + "  TransferMode=" + QString::number(TransferMode));
    f.append(indent + "EndInst");
}

void TScalar::Load(TFileParser &f)
{
    TInstrument::Load(f);
    f.Expect(QStringLiteral("Model"));
    SetModel(f.GetInt());
    f.Expect(QStringLiteral("SrcAddress"));
    FsrcAddr = f.GetInt();
    f.Expect(QStringLiteral("TransferMode"));
    TransferMode = f.GetInt();
    f.Expect(QStringLiteral("EndInst"));
}

// ---- Source settings

double TScalar::GetFrequency() { return Cached(FFrequency, 0, Commands().frequency); }
void TScalar::SetFrequency(double hertz) { SetCached(FFrequency, hertz, 0, Commands().frequency); }
double TScalar::GetSpan() { return Cached(FSpan, 0, Commands().span); }
void TScalar::SetSpan(double hertz) { SetCached(FSpan, hertz, 0, Commands().span); }
double TScalar::GetStart() { return Cached(Fstart, 0, Commands().start); }
void TScalar::SetStart(double hertz) { SetCached(Fstart, hertz, 0, Commands().start); }
double TScalar::GetStop() { return Cached(Fstop, 0, Commands().stop); }
void TScalar::SetStop(double hertz) { SetCached(Fstop, hertz, 0, Commands().stop); }
double TScalar::GetSrcLevel() { return Cached(FsourceLev, Unknown, Commands().srcLevel); }
void TScalar::SetSrcLevel(double value) { SetCached(FsourceLev, value, Unknown, Commands().srcLevel); }

void TScalar::SetRFon(bool on)
{
    FRFon = on;
    const TScCommands &c = Commands();
    const QString text = QString::fromLatin1(on ? c.rfOn : c.rfOff);
    if (text.isEmpty())
        return;
    if (c.rfBySource)
        WriteSource(text);
    else
        Write(text);
}

// ---- Display, detector, sweep

double TScalar::GetRefLevel() { return Cached(Flevel, Unknown, Commands().refLevel); }
void TScalar::SetRefLevel(double value) { SetCached(Flevel, value, Unknown, Commands().refLevel); }
double TScalar::GetVertRes() { return Cached(FVertRes, 0, Commands().vertRes); }

void TScalar::SetVertRes(double value)
{
    const TScCommands &c = Commands();
    // A scale of 0 is also this field's not-read mark, so after autoscale the next GetVertRes asks
    // the analyser for its scale.
    StoreAfterSend(FVertRes, value, 0.0, [&] {
        if (value == 0 && c.vertResAuto)
            Run(c.vertResAuto);
        else
            Send(c.vertRes, value);
    });
}

void TScalar::SetChannel(int value)
{
    if (value > 4)
        return;
    // Stored before Run, because Expand takes {c} from this field.
    FChannel = value;
    Run(Commands().channel, value);
}

void TScalar::SetInput(int value)
{
    if (value < 1 || value > 3)
        throw EScalarError("Scalar Input Error ! \\nInput No must be 1-3");
    Finput = value;
    const TScCommands &c = Commands();
    QString text = QString::fromLatin1(c.input);
    // Expand does not know {L}, so it is replaced here first. With the default letters, input 2
    // takes index 1 and becomes "B".
    text.replace(QLatin1String("{L}"), QString(QChar::fromLatin1(c.inputLetters[value - 1])));
    Run(text.toLatin1().constData());
}

void TScalar::SetAverage(int n)
{
    Faverage = n;
    Run(n > 0 ? Commands().averageOn : Commands().averageOff, n);
}

void TScalar::SetDCdetect(bool dc)
{
    FDCdetect = dc;
    Run(dc ? Commands().dcOn : Commands().dcOff);
}

void TScalar::ZeroDetectors() { Run(Commands().zero); }

int TScalar::GetPoints()
{
    const TScCommands &c = Commands();
    // A fixed count wins over anything stored by SetPoints. Otherwise 0 means not read, and it is
    // also what a model without a points query returns until a count is set.
    if (c.fixedPoints > 0)
        return c.fixedPoints;
    if (Fpoints == 0 && *c.points.ask)
        Fpoints = QueryInt(QString::fromLatin1(c.points.ask));
    return Fpoints;
}

void TScalar::SetPoints(int n)
{
    const TScCommands &c = Commands();
    const std::vector<int> &allowed = c.allowedPoints;
    // An empty list means that the model accepts any count; a refused count is neither sent nor
    // stored.
    if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), n) == allowed.end())
        throw EScalarError("Scalar Command Error ! \\nTrace points value not supported by " +
                           ModelStrings.value(int(Model())).toStdString());
    StoreAfterSend(Fpoints, n, 0, [&] { Send(c.points, n); });
    if (c.pointsReadBack && *c.points.ask) {
        // Cleared first, so that a failed query leaves the count as not read instead of keeping
        // the requested one.
        Fpoints = 0;
        Fpoints = QueryInt(QString::fromLatin1(c.points.ask));
    }
}

void TScalar::PeakFind() { Run(Commands().peak); }
void TScalar::SingleSweep() { Run(Commands().single); }
void TScalar::Cont() { Run(Commands().cont); }

void TScalar::TakeSweep()
{
    const TScCommands &c = Commands();
    Run(c.takeSweep);
    if (!c.completionPoll)
        return;
    // Bit 5 of the operation status is set once the sweep has ended; an
    // analyser that never sets it is left after 20 polls.
    for (int k = 0; k < 20; ++k) {
        // Waiting before each query limits the waits to 20 x 50 ms, one second in all, plus the
        // time the queries take.
        BusDelay(50);
        if (QueryInt(QStringLiteral(":STAT:OPER:COND?")) & 32)
            break;
    }
}

// ---- Marker

double TScalar::GetMrkFreq()
{
    const TScCommands &c = Commands();
    // A model's own function takes precedence over the markerX setting, here and in the two
    // methods below.
    if (c.markerFreqRead)
        return c.markerFreqRead(*this);
    return Ask(c.markerX);
}

void TScalar::SetMrkFreq(double hertz)
{
    const TScCommands &c = Commands();
    if (c.markerFreqWrite)
        c.markerFreqWrite(*this, hertz);
    else
        Send(c.markerX, hertz);
}

double TScalar::MrkLevel()
{
    const TScCommands &c = Commands();
    if (c.markerLevelRead)
        return c.markerLevelRead(*this);
    return QueryVal(Expand(QString::fromLatin1(c.markerLevel), 0));
}

// ---- Measurements

double TScalar::Measure()
{
    TakeSweep();
    PeakFind();
    return MrkLevel();
}

double TScalar::Measure(double Freq)
{
    SetFrequency(Freq);
    return Measure();
}

void TScalar::AbsLevel(double Freq, double Level)
{
    SetFrequency(Freq);
    // The calibration value is added when setting and subtracted when reading. With a value of 2
    // at this frequency, a Level of -10 sends -8, and a marker reading of -8 comes back from
    // Absread as -10.
    SetSrcLevel(CalData.Value(Freq) + Level);
}

double TScalar::Absread(double Freq)
{
    SetFrequency(Freq);
    TakeSweep();
    PeakFind();
    return MrkLevel() - CalData.Value(Freq);
}

double TScalar::Absread(double Freq, int Av)
{
    SetFrequency(Freq);
    // A count of 0 or less would divide by zero below, so at least one sweep is taken.
    Av = qMax(1, Av);
    double sum = 0;
    for (int k = 0; k < Av; ++k) {
        TakeSweep();
        // The marker is put on the frequency itself, not on the peak as in the single reading
        // above. Levels are averaged as plain numbers: -10 and -12 give -11.
        SetMrkFreq(Freq);
        sum += MrkLevel();
    }
    return sum / Av - CalData.Value(Freq);
}

void TScalar::GetAbsscreen(TXYdata &data, int trace)
{
    Getscreen(trace);
    // data must not be Screen itself, since clearing it would discard the points about to be
    // copied. Screen keeps the uncorrected levels.
    data.Clear();
    for (int i = 0; i < Screen->count(); ++i) {
        const Tfpoint p = Screen->get(i);
        data.Add(p.x, p.y - CalData.Value(p.x));
    }
}

// ---- Trace

void TScalar::Getscreen(int trace)
{
    Screen->Clear();
    const auto read = Commands().trace;
    if (!read)
        return;
    // The sweep is known before the trace is asked for, so that no query
    // comes between the request and its reply.
    const double start = GetStart();
    const double stop = GetStop();
    const int n = TracePoints();
    const std::vector<double> values = read(*this, trace, n);
    // Checked before any point is added, so a short or long reply leaves Screen empty.
    if (int(values.size()) != n)
        TraceReadError("the analyser sent " + QString::number(values.size()) + " of " + QString::number(n) + " values");
    // From 1 GHz to 2 GHz with 101 points, the step is 10 MHz. A single point has no interval and
    // sits at the start frequency.
    const double step = n > 1 ? (stop - start) / double(n - 1) : 0;
    for (int i = 0; i < n; ++i)
        Screen->Add(start + double(i) * step, double(float(values[std::size_t(i)])));
}

int TScalar::TracePoints()
{
    const int n = GetPoints();
    // Also catches the 0 that GetPoints returns when the count is unknown, before the count is
    // used to request a trace.
    if (n < 1 || n > MaxTracePoints)
        TraceReadError("the analyser reports " + QString::number(n) + " trace points");
    return n;
}
