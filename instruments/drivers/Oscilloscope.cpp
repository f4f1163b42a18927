/*
 * Turns scope operations into the command texts of the model's row and remembers the settings
 * already read or sent. Send, Cached and SetCached call Route first, look up the row after it, and
 * hand its text to Run, which expands it and gives Write one line at a time. In Write the paths
 * part: IVI calls, LeCroy blocks on LAN, or the base class's plain transfer; Read, ReadBytes and
 * QueryVal choose the way back. Fheader, the cached scales and points, and FBlocks mirror the
 * connected scope's state, and Invalidate forgets them together.
 */
#include "instruments/drivers/Oscilloscope.h"

#include "data/FileParser.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/TraceBlocks.h"
#include "instruments/drivers/OsCommands.h"
#include "instruments/drivers/OsIvi.h"
#include "instruments/ivi/IviScope.h"
#include "numeric/Errors.h"

namespace {

// Marks a cached setting as not read; the header's initial values use the same number.
constexpr double Unknown = -1e99;

// The limit lies well above the mark, so the test does not rest on an exact floating-point match.
bool Unread(double v) { return v < -1e98; }

} // namespace

TOscilloscope::TOscilloscope(QObject *owner) : TInstrument(owner)
{
    Screen = std::make_unique<TXYdata>();
    Ftype = int(TOStype::TDS220);
    Faddress = 8;
    Fchannel = 1;
    HasScreen = true;
    Name = QStringLiteral("Scope");
    InstClass = QStringLiteral("OSCILLOSCOPE");
    InstType = IT_scope;
    SetModelStrings(ModelNames());
    Fports = 2;
    // Named with its class because a virtual call in a constructor does not reach a derived
    // override anyway.
    TOscilloscope::Invalidate();
}

TOscilloscope::~TOscilloscope() = default;

std::vector<QStringList> &TOscilloscope::ScopeTraceNames()
{
    static std::vector<QStringList> lists;
    return lists;
}

void RegisterOscilloscopeClass()
{
    TProjectInstruments::RegisterClass(QStringLiteral("OSCILLOSCOPE"),
                                       [] { return std::make_unique<TOscilloscope>(); });
}

QStringList TOscilloscope::GetTraceNames() const
{
    // The method is const and cannot route, so IVIdrv may still be null here even though the
    // transport is already IVI.
    if (RCtype() == rc_IVI)
        return IVIdrv ? TOsIvi::TraceNames(*IVIdrv) : QStringList{QStringLiteral("Channel1")};
    const std::vector<QStringList> &lists = ScopeTraceNames();
    const auto model = std::size_t(Model());
    // An empty list counts as no list, and a model number beyond the filled part falls through to
    // the numbered names.
    if (model < lists.size() && !lists[model].isEmpty())
        return lists[model];
    QStringList names;
    for (int k = 1; k <= qMax(1, Ports()); ++k)
        names << "Channel" + QString::number(k);
    return names;
}

void TOscilloscope::Route() { TOsIvi::Check(*this); }

// ---- The table's command texts

QString TOscilloscope::Expand(const QString &line, double v) const
{
    // With channel 2 and v = 0.005, {ch} becomes 2, {L} becomes B and {e} becomes 5.00E-03. The
    // letter is held within A to Z, so channel 0 gives A and channel 30 gives Z.
    QString s = line;
    s.replace(QLatin1String("{ch}"), QString::number(Fchannel));
    s.replace(QLatin1String("{L}"), QString(QChar(u'A' + qBound(0, Fchannel - 1, 25))));
    s.replace(QLatin1String("{v}"), QString::fromStdString(FloatToStrDot(v)));
    s.replace(QLatin1String("{e}"), QString::asprintf("%.2E", v));
    return s;
}

void TOscilloscope::Run(const char *commands, double v)
{
    if (!commands || !*commands)
        return;
    // Each line is a Write of its own, so header and framing rules apply per command. The split
    // keeps empty parts: a text ending in a line feed would send an empty command last.
    for (const QString &line : QString::fromLatin1(commands).split(u'\n'))
        Write(Expand(line, v));
}

void TOscilloscope::Send(const char *TOsCommands::*text, double v)
{
    Route();
    Run(Commands().*text, v);
}

double TOscilloscope::Cached(double &cache, TOsSetting TOsCommands::*setting)
{
    Route();
    const TOsSetting &s = Commands().*setting;
    // Asks only once, until Invalidate. A model without an ask text returns the cache as it is,
    // which is the Unknown mark if nothing was set.
    if (Unread(cache) && *s.ask)
        cache = QueryVal(Expand(QString::fromLatin1(s.ask), 0)) * s.askScale;
    return cache;
}

void TOscilloscope::SetCached(double &cache, double value, TOsSetting TOsCommands::*setting)
{
    Route();
    const TOsSetting &s = Commands().*setting;
    // The scale applies only to what is sent; the cache is given the caller's own unit. With
    // setScale 1000, a value of 0.5 goes out as 500 and is remembered as 0.5.
    StoreAfterSend(cache, value, Unknown, [&] { Run(s.set, value * s.setScale); });
}

// ---- Transfers

void TOscilloscope::Write(const QString &Command)
{
    // Tested before the family is looked at, since an IVI call is no text for the bus.
    if (TOsIvi::IsCall(Command)) {
        TOsIvi::Call(*this, Command);
        return;
    }
    const TOsCommands &c = Commands();
    if (FamilyHas(ffFramedOnLan)) {
        if (LecroyLan()) {
            // A reply nobody read belongs to an earlier command.
            FBlocks.Clear();
            if (!Fheader) {
                WriteFramed(QStringLiteral("CHDR OFF"));
                // Set after the transfer, so a CHDR OFF that raised is tried again with the next
                // command.
                Fheader = true;
            }
            WriteFramed(Command);
            return;
        }
        // Off the LAN this goes out before each command, whatever Fheader says. The base class's
        // Write is named here because this class's own would call itself again.
        TInstrument::Write(QStringLiteral("CHDR OFF"));
    } else if (*c.headerOff && !Fheader) {
        Fheader = true;
        TInstrument::Write(QLatin1String(c.headerOff));
    }
    TInstrument::Write(Command);
}

QString TOscilloscope::Read()
{
    if (LecroyLan()) {
        // The rest of a block already taken in holds the answer.
        if (FBlocks.HasPending())
            return QString::fromLatin1(FBlocks.TakeLine());
        // With nothing kept, the next bytes are a block's 8-byte header; they are read and dropped
        // so that the base class starts at the text.
        ReadRaw(8);
    }
    return TInstrument::Read();
}

int TOscilloscope::ReadBytes(char *buffer, int length)
{
    return LecroyLan() ? ReadFramed(buffer, length) : TInstrument::ReadBytes(buffer, length);
}

double TOscilloscope::QueryVal(const QString &command)
{
    if (TOsIvi::IsCall(command))
        return TOsIvi::Ask(*this, command);
    if (!FamilyHas(ffFramedOnLan))
        return TInstrument::QueryVal(command);
    // LeCroy answers with its units after the number.
    const QString reply = Query(command);
    QString s = reply;
    // Cuts back to the last digit: "2.00E-03 V" becomes "2.00E-03". An answer without digits ends
    // up empty and raises below, quoting at most 40 characters of the reply.
    while (!s.isEmpty() && !s.back().isDigit())
        s.chop(1);
    CheckValueString(s);
    if (s.isEmpty()) {
        NoteFault();
        throw ETrellinError(("The scope's answer \"" + reply.left(40) + "\" to \"" + command + "\" holds no number")
                                .toStdString());
    }
    try {
        return StrToFloatDot(s.toStdString());
    } catch (const ETrellinError &) {
        NoteFault();
        throw;
    }
}

// ---- Reset, identity, project block

void TOscilloscope::Invalidate()
{
    // Connections stay open: the base class's Invalidate is not called.
    Fheader = false;
    FVertScale = FvertPos = FHorizScale = Unknown;
    // 0 stands for not read, as GetPoints tests it.
    Fpoints = 0;
    FBlocks.Clear();
}

void TOscilloscope::Reset()
{
    Route();
    const TOsCommands &c = Commands();
    Run(c.reset);
    Invalidate();
    // Set before Run, or Write would put its own header-off command in front of this one.
    Fheader = true;
    Run(c.headerOff);
}

QString TOscilloscope::ReadInfo()
{
    Route();
    if (IVIdrv)
        return TOsIvi::ReadInfo(*this);
    return Query(QStringLiteral("*IDN?"));
}

void TOscilloscope::AddText(QStringList &f, const QString &indent) const
{
    TInstrument::AddText(f, indent);
    // Load expects these words in this order after the base class's part, so the two methods must
    // change together.
    f.append(indent + "  Model=" + QString::number(ModelIndex()));
    f.append(indent + "EndInst");
}

void TOscilloscope::Load(TFileParser &f)
{
    TInstrument::Load(f);
    f.Expect(QStringLiteral("Model"));
    SetModel(f.GetInt());
    f.Expect(QStringLiteral("EndInst"));
}

// ---- Settings

int TOscilloscope::GetPoints()
{
    Route();
    const TOsCommands &c = Commands();
    // A fixed count wins over both the cache and a query. Without one, a model that has no ask
    // text returns the last count set, or 0.
    if (c.fixedPoints > 0)
        return c.fixedPoints;
    if (Fpoints == 0 && *c.points.ask)
        Fpoints = QueryInt(QString::fromLatin1(c.points.ask));
    return Fpoints;
}

void TOscilloscope::SetPoints(int n)
{
    Route();
    // Passes 0 as the not-read value, the mark GetPoints uses, in place of Unknown.
    StoreAfterSend(Fpoints, n, 0, [&] { Run(Commands().points.set, n); });
}

double TOscilloscope::GetVertScale() { return Cached(FVertScale, &TOsCommands::vertScale); }
void TOscilloscope::SetVertScale(double volts) { SetCached(FVertScale, volts, &TOsCommands::vertScale); }
double TOscilloscope::GetVertPos() { return Cached(FvertPos, &TOsCommands::vertPos); }
void TOscilloscope::SetVertPos(double value) { SetCached(FvertPos, value, &TOsCommands::vertPos); }
double TOscilloscope::GetHorizScale() { return Cached(FHorizScale, &TOsCommands::horizScale); }
void TOscilloscope::SetHorizScale(double seconds) { SetCached(FHorizScale, seconds, &TOsCommands::horizScale); }

void TOscilloscope::SetRecordLength(int n)
{
    // Record length, trigger level and trigger position are kept as the caller gave them; their
    // getters return the field and ask the scope nothing.
    FRecordLength = n;
    Send(&TOsCommands::recordLength, n);
}

void TOscilloscope::SetTriggerLevel(double value)
{
    FTriggerLevel = value;
    Send(&TOsCommands::triggerLevel, value);
}

void TOscilloscope::SetTriggerPos(int percent)
{
    FTriggerPosition = percent;
    Send(&TOsCommands::triggerPos, percent);
}

void TOscilloscope::ReadRecordLength()
{
    const char *ask = Commands().recordLengthAsk;
    if (!*ask)
        return;
    const QStringList lines = QString::fromLatin1(ask).split(u'\n');
    // Only the last line is a query; those before it are plain commands that prepare it. They go
    // out unexpanded, so placeholders such as {ch} are not filled in here.
    for (int i = 0; i + 1 < lines.size(); ++i)
        Write(lines[i]);
    FRecordLength = ReplyInt(QueryVal(lines.last()), lines.last(), 1, MaxPoints);
}

// ---- Commands

void TOscilloscope::TransferSetup() { Send(&TOsCommands::transferSetup); }
void TOscilloscope::ChannelOn() { Send(&TOsCommands::channelOn); }
void TOscilloscope::ChannelOff() { Send(&TOsCommands::channelOff); }
void TOscilloscope::RefExt() { Send(&TOsCommands::refExt); }
void TOscilloscope::RefInt() { Send(&TOsCommands::refInt); }
void TOscilloscope::TriggerTTL() { Send(&TOsCommands::triggerTTL); }
void TOscilloscope::TriggerChannel() { Send(&TOsCommands::triggerChannel); }
void TOscilloscope::SetTrigger() { Send(&TOsCommands::setTrigger); }
void TOscilloscope::CoupleDC() { Send(&TOsCommands::coupleDC); }
void TOscilloscope::CoupleAC() { Send(&TOsCommands::coupleAC); }
void TOscilloscope::Impedance50() { Send(&TOsCommands::impedance50); }
void TOscilloscope::ImpedanceMeg() { Send(&TOsCommands::impedanceMeg); }
void TOscilloscope::Bandwidth20() { Send(&TOsCommands::bandwidth20); }
void TOscilloscope::BandwidthFull() { Send(&TOsCommands::bandwidthFull); }
void TOscilloscope::SingleSweep() { Send(&TOsCommands::single); }
void TOscilloscope::AutoTrig() { Send(&TOsCommands::autoTrig); }
// These two use Run without Route, so the row is that of the model as the last routed operation
// left it.
void TOscilloscope::FittoscrOn() { Run(Commands().fitOn); }
void TOscilloscope::FittoscrOff() { Run(Commands().fitOff); }
void TOscilloscope::TakeSweep() { Send(&TOsCommands::takeSweep); }

void TOscilloscope::Getscreen(int k)
{
    Route();
    // Cleared before the reader is looked up, so a model without one leaves an empty Screen and
    // not the previous sweep.
    Screen->Clear();
    if (const auto read = Commands().waveform)
        read(*this, k);
}
