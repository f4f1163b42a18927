/*
 * Drives a noise-figure meter from the command texts in its model's table row. Setters and actions
 * pass those texts through Run, which expands the placeholders and writes line by line.
 * Frequencies and points are cached with zero meaning not read, so their getters query the
 * instrument only then. Sweep answers and traces are read inside ReadingReplies, which drops the
 * cached settings when a reply fails.
 */
#include "instruments/drivers/NFmeter.h"

#include "data/FileParser.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/TraceBlocks.h"
#include "instruments/drivers/NfCommands.h"
#include "numeric/Errors.h"

#include <cmath>

TNFmeter::TNFmeter(QObject *owner) : TInstrument(owner)
{
    Screen = std::make_unique<TXYdata>();
    Faddress = 7;
    Ftype = int(TNFMtype::HP8970);
    HasScreen = true;
    Name = QStringLiteral("NFmeter");
    InstClass = QStringLiteral("NFMETER");
    InstType = IT_NFmeter;
    SetModelStrings(ModelNames());
    // Qualified because virtual dispatch in a constructor stops at this class anyway.
    TNFmeter::Invalidate();
}

TNFmeter::~TNFmeter() = default;

std::vector<QStringList> &TNFmeter::NFTraceNames()
{
    static std::vector<QStringList> lists;
    return lists;
}

QStringList TNFmeter::GetTraceNames() const
{
    const std::vector<QStringList> &lists = NFTraceNames();
    // Model() keeps seven bits, so the index is never negative. A model beyond the lists, or one
    // with an empty list, gets the four default names.
    const auto model = std::size_t(Model());
    if (model < lists.size() && !lists[model].isEmpty())
        return lists[model];
    return {QStringLiteral("Gain"), QStringLiteral("Noise figure"), QStringLiteral("Noise factor"),
            QStringLiteral("Temperature")};
}

void RegisterNFmeterClass()
{
    TProjectInstruments::RegisterClass(QStringLiteral("NFMETER"), [] { return std::make_unique<TNFmeter>(); });
}

// ---- The table's command texts

QString TNFmeter::Expand(const QString &line, double v) const
{
    QString s = line;
    // Whole megahertz, rounded in the current rounding mode: by default 2.5e6 gives "2", since
    // ties go to even.
    if (s.contains(QLatin1String("{M}")))
        s.replace(QLatin1String("{M}"), QString::number(std::nearbyint(v / 1e6), 'f', 0));
    // The limit is exclusive: exactly 1e6 goes out in HZ, while 2e7 is divided down to 20 and goes
    // out in MHZ.
    if (s.contains(QLatin1String("{f}")))
        s.replace(QLatin1String("{f}"), v > 1e6 ? QString::fromStdString(FloatToStrDot(v / 1e6)) + "MHZ"
                                                : QString::fromStdString(FloatToStrDot(v)) + "HZ");
    s.replace(QLatin1String("{v}"), QString::fromStdString(FloatToStrDot(v)));
    return s;
}

void TNFmeter::Run(const char *commands, double v)
{
    // A null or empty text sends nothing, which is how a table row leaves out an operation.
    if (!commands || !*commands)
        return;
    for (const QString &line : QString::fromLatin1(commands).split(u'\n'))
        Write(Expand(line, v));
}

double TNFmeter::QueryHP8970(const QString &code)
{
    QString s = Query("H1" + code).section(u',', 0, 0);
    CheckValueString(s);
    try {
        return StrToFloatDot(s.toStdString());
    } catch (const ETrellinError &) {
        // The fault is noted before the exception goes on, so the caller gets no number from an
        // unreadable reply.
        NoteFault();
        throw;
    }
}

double TNFmeter::Ask(const TNfSetting &s)
{
    const QString q = QString::fromLatin1(s.ask);
    return Commands().hp8970Codes ? QueryHP8970(q) : QueryVal(q);
}

double TNFmeter::Cached(double &cache, const TNfSetting &s)
{
    // A setting that really is 0 is asked for again at each call. With an empty query nothing is
    // sent and the cached value is returned as it stands.
    if (cache == 0 && *s.ask)
        cache = Ask(s);
    return cache;
}

void TNFmeter::SetCached(double &cache, double value, const TNfSetting &s)
{
    // The 0.0 is the same value that Cached takes as not read.
    StoreAfterSend(cache, value, 0.0, [&] { Run(s.set, value); });
}

// ---- Reset, identity, local, project block

void TNFmeter::Invalidate()
{
    // Connections stay open: the base class's Invalidate is not called.
    Fstart = Fstop = FFrequency = FSpan = 0;
    // Faverage and FVertRes are left alone: they hold the last value set and are not read back
    // from the instrument.
    Fpoints = 0;
    FnmType = nmtnone;
}

void TNFmeter::Reset()
{
    Run(Commands().reset);
    // The reset may have changed the instrument's settings, so cached values can no longer be
    // relied on.
    Invalidate();
}

QString TNFmeter::ReadInfo()
{
    const TNfCommands &c = Commands();
    if (c.fixedInfo)
        return QLatin1String(c.fixedInfo);
    return Query(QString::fromLatin1(c.info));
}

void TNFmeter::Local()
{
    // Sent before the front panel is handed over, since a later command could put the instrument
    // back under remote control.
    Cont();
    TInstrument::Local();
}

void TNFmeter::AddText(QStringList &f, const QString &indent) const
{
    TInstrument::AddText(f, indent);
    f.append(indent + "  Model=" + QString::number(ModelIndex()));
    f.append(indent + "EndInst");
}

void TNFmeter::Load(TFileParser &f)
{
    // The reading order must match AddText: the base class's part, then Model, then EndInst.
    TInstrument::Load(f);
    f.Expect(QStringLiteral("Model"));
    // SetModel keeps the low seven bits, so a stored 130 becomes model 2.
    SetModel(f.GetInt());
    f.Expect(QStringLiteral("EndInst"));
}

// ---- Settings

double TNFmeter::GetFrequency() { return Cached(FFrequency, Commands().frequency); }
void TNFmeter::SetFrequency(double hertz) { SetCached(FFrequency, hertz, Commands().frequency); }
double TNFmeter::GetSpan() { return Cached(FSpan, Commands().span); }
void TNFmeter::SetSpan(double hertz) { SetCached(FSpan, hertz, Commands().span); }
double TNFmeter::GetStart() { return Cached(Fstart, Commands().start); }
void TNFmeter::SetStart(double hertz) { SetCached(Fstart, hertz, Commands().start); }
double TNFmeter::GetStop() { return Cached(Fstop, Commands().stop); }
void TNFmeter::SetStop(double hertz) { SetCached(Fstop, hertz, Commands().stop); }

void TNFmeter::SetAverage(int n)
{
    // Unlike the cached settings, this is sent on every call, even when the value is unchanged.
    Faverage = n;
    Run(Commands().average, n);
}

void TNFmeter::SetVertRes(double value)
{
    FVertRes = value;
    Run(Commands().vertRes, value);
}

int TNFmeter::GetPoints()
{
    const TNfSetting &s = Commands().points;
    if (Fpoints == 0 && *s.ask)
        Fpoints = QueryInt(QString::fromLatin1(s.ask));
    return Fpoints;
}

void TNFmeter::SetPoints(int n)
{
    StoreAfterSend(Fpoints, n, 0, [&] { Run(Commands().points.set, n); });
}

void TNFmeter::SingleSweep() { Run(Commands().single); }
void TNFmeter::Cont() { Run(Commands().cont); }
void TNFmeter::TakeSweep()
{
    Run(Commands().takeSweep);
    // Optional per model; without it nothing is read after the sweep command.
    if (const auto answer = Commands().takeSweepAnswer)
        ReadingReplies([&] { answer(*this); });
}

void TNFmeter::ReadingReplies(const std::function<void()> &read)
{
    try {
        read();
    } catch (const ETrellinError &) {
        // A reply that made no sense may have left more behind, and the
        // settings read on the way may be misread ones: the next capture
        // clears the bus and asks for them again.
        NoteFault();
        // This also returns FnmType to nmtnone, so GetNoiseType reports no type until SetNoiseType
        // is called again.
        Invalidate();
        throw;
    }
}
void TNFmeter::Calibrate() { Run(Commands().calibrate); }
void TNFmeter::SetNoiseSourceOn(bool on) { Run(on ? Commands().noiseOn : Commands().noiseOff); }

void TNFmeter::SetNoiseType(TNtype type)
{
    FnmType = type;
    // The enum value is the index, so the row's array needs an entry for each TNtype, with nmtnone
    // at 0.
    Run(Commands().noiseType[std::size_t(type)]);
}

void TNFmeter::Getscreen(int trace)
{
    // Cleared first, so a model without a trace reader, or a read that fails, does not leave the
    // previous trace looking like a new one.
    Screen->Clear();
    if (const auto read = Commands().trace)
        ReadingReplies([&] { read(*this, trace); });
}
