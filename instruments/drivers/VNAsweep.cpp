// The stimulus of the network analyser driver: start and stop, sweep time,
// points, source power, power sweep, CW mode and frequency, channel, source
// on/off. Setters that cache keep the new value only once it went out.
#include "instruments/TraceBlocks.h"
#include "instruments/drivers/VNA.h"

#include "instruments/bus/BusWait.h"
#include "instruments/drivers/VnaCommands.h"

namespace {

QString UserNumber(double v)
{
    return QString::fromStdString(FloatToStr(v));
}

} // namespace

// ---- Start and stop

void TVNA::SetStart(double value)
{
    ConnectDCOM();
    const TVnaCommands &c = Commands();
    StoreAfterSend(FStart, value, -1e9, [&] {
        // In power sweep the value goes out through powerStart where that row has a set text,
        // otherwise through the frequency row. With the An37000 block a start of -10 then becomes
        // "PSTRT -10" instead of "SRT -10HZ".
        Send(FsweepMode && *c.powerStart.set ? c.powerStart : c.start, value);
        if (c.logsServer)
            LogServer("DCOM:> Start=" + UserNumber(value));
    });
}

double TVNA::GetStart()
{
    ConnectDCOM();
    // -1e9 is the mark for a start not yet known, so any other stored value, 0 included, is
    // returned without asking the analyser.
    if (FStart != -1e9)
        return FStart;
    const TVnaCommands &c = Commands();
    // A family's own reader goes before the plain query. With neither of them FStart keeps its
    // mark, and the next call tries again.
    if (c.askStart)
        FStart = c.askStart(*this);
    else if (*c.start.ask)
        FStart = Ask(FsweepMode && *c.powerStart.ask ? c.powerStart : c.start);
    LogReading("Start", UserNumber(FStart));
    return FStart;
}

void TVNA::SetStop(double value)
{
    ConnectDCOM();
    const TVnaCommands &c = Commands();
    StoreAfterSend(Fstop, value, -1e9, [&] { Send(FsweepMode && *c.powerStop.set ? c.powerStop : c.stop, value); });
}

double TVNA::GetStop()
{
    ConnectDCOM();
    // Same mark as for the start. PnaTrace and GetfreqList also write FStart and Fstop from the
    // stimulus list, so a value found here may come from a trace read.
    if (Fstop != -1e9)
        return Fstop;
    const TVnaCommands &c = Commands();
    if (c.askStop)
        Fstop = c.askStop(*this);
    else if (*c.stop.ask)
        Fstop = Ask(FsweepMode && *c.powerStop.ask ? c.powerStop : c.stop);
    LogReading("Stop", UserNumber(Fstop));
    return Fstop;
}

// ---- Sweep time

void TVNA::SetSweeptime(double seconds)
{
    ConnectDCOM();
    const TVnaCommands &c = Commands();
    if (!*c.sweeptime.set)
        return;
    // Zero asks for the automatic sweep time where the family has a command for it. Without one
    // (Hp8510 clears it) the 0 goes on as an ordinary value.
    if (seconds == 0 && c.sweeptimeAuto) {
        Run(c.sweeptimeAuto);
        return;
    }
    double value = seconds;
    // The caller gives the time of the whole sweep: 2.01 s at 201 points is sent as 0.01 s. With
    // no known point count the total goes out undivided.
    if (c.sweeptimePerPoint) {
        const int n = GetPoints();
        value = n > 0 ? seconds / n : seconds;
    }
    Send(c.sweeptime, value);
}

double TVNA::GetSweeptime()
{
    ConnectDCOM();
    const TVnaCommands &c = Commands();
    if (!*c.sweeptime.ask)
        return 0;
    const double t = Ask(c.sweeptime);
    // Reverses the division in SetSweeptime: 0.01 s per point at 201 points gives 2.01 s.
    return c.sweeptimePerPoint ? t * GetPoints() : t;
}

// ---- Points

void TVNA::SetPoints(int n)
{
    ConnectDCOM();
    const TVnaCommands &c = Commands();
    // The count is fitted to the menu before it is sent or stored, so the cache agrees with the
    // analyser: with the R3751 menu 401 lies above 300 but not above 500 and becomes 301.
    const int stored = MenuValue(c.pointsMenu, n);
    StoreAfterSend(Fpoints, stored, 0, [&] {
        if (c.pointChoices.empty()) {
            Send(c.points, stored);
            return;
        }
        for (const auto &[count, command] : c.pointChoices)
            if (count == n)
                Run(command);
    });
}

int TVNA::GetPoints()
{
    ConnectDCOM();
    // 0 means not known. A menu in which no entry answers leaves 0 as well, so the next call asks
    // again.
    if (Fpoints != 0)
        return Fpoints;
    const TVnaCommands &c = Commands();
    if (!c.pointsMenu.above.empty())
        Fpoints = AskMenu(c.pointsMenu).value_or(0);
    else if (*c.points.ask)
        Fpoints = AskWhole(c.points.ask);
    LogReading("Points", QString::number(Fpoints));
    return Fpoints;
}

// ---- Source power

void TVNA::SetPower(double dBm)
{
    ConnectDCOM();
    Send(Commands().power, dBm);
}

double TVNA::GetPower()
{
    ConnectDCOM();
    const TVnaSetting &power = Commands().power;
    return *power.ask ? Ask(power) : 0;
}

// ---- Power sweep

void TVNA::SetPowerSweep(bool on)
{
    ConnectDCOM();
    const TVnaCommands &c = Commands();
    const char *command = on ? c.powerSweepOn : c.powerSweepOff;
    // Families without a power sweep keep the mode they had.
    if (!*command)
        return;
    if (!c.powerSweepStored) {
        // These families keep sweeping frequencies in the driver's view.
        Run(command);
        return;
    }
    // The stored mode decides whether SetStart, GetStart, SetStop and GetStop use the power rows.
    StoreAfterSend(FsweepMode, on, FsweepMode, [&] { Run(command); });
}

bool TVNA::GetPowerSweep()
{
    ConnectDCOM();
    const TVnaCommands &c = Commands();
    if (!*c.powerSweepAsk)
        return FsweepMode;
    const QString query = Expand(QLatin1String(c.powerSweepAsk), {});
    // Without a mark the reply is read as a plain yes or no. With the mark "POW" a reply that
    // contains it means on, and "LIN" means off.
    if (!*c.powerSweepMark) {
        FsweepMode = QueryBool(query);
        return FsweepMode;
    }
    const QString answer = Query(query);
    FsweepMode = answer.contains(QLatin1String(c.powerSweepMark));
    LogReading("PWRseep", answer);
    return FsweepMode;
}

// ---- CW

void TVNA::SetCW(bool on)
{
    ConnectDCOM();
    const TVnaCommands &c = Commands();
    StoreAfterSend(Fcw, on, Fcw, [&] {
        // The span has to be read before cwOn goes out: Hp8712 enters CW by setting the span to 0,
        // and its cwOff puts {span} back.
        if (on && *c.cwSpanAsk)
            Fspan = AskValue(c.cwSpanAsk);
        Run(on ? c.cwOn : c.cwOff);
    });
}

void TVNA::SetFrequency(double hertz)
{
    ConnectDCOM();
    Send(Commands().frequency, hertz);
    // The wait follows the command, so the caller gets control back only after the pause set for
    // this driver.
    if (DelayAfterSet() > 0)
        BusDelay(DelayAfterSet());
}

double TVNA::GetFrequency()
{
    ConnectDCOM();
    const TVnaSetting &frequency = Commands().frequency;
    return *frequency.ask ? Ask(frequency) : 0;
}

// ---- Channel

void TVNA::SetChannel(int n)
{
    ConnectDCOM();
    StoreAfterSend(Fchannel, n, 0, [&] { Send(Commands().channel, n); });
}

int TVNA::GetChannel()
{
    ConnectDCOM();
    if (Fchannel != 0)
        return Fchannel;
    const TVnaCommands &c = Commands();
    // A family that cannot be asked is taken to be on channel 1, and that is stored like an
    // answer.
    if (!*c.channel.ask) {
        Fchannel = 1;
        return Fchannel;
    }
    // The channel makes trace numbers ((channel - 1) * 1024 on the R3860):
    // an answer beyond the analysers' channels is refused, never multiplied.
    const int answer = AskWhole(c.channel.ask, {}, 0, MaxChannels);
    // The reading above lets 0 through because ZvbChannel turns it into 2. The range from 1 to
    // MaxChannels is therefore checked on the mapped number, not on the raw answer.
    const int channel = c.channelOf ? c.channelOf(answer) : answer;
    Fchannel = ReplyInt(channel, QString::fromLatin1(c.channel.ask), 1, MaxChannels);
    return Fchannel;
}

// ---- Source on/off

void TVNA::SetPoweron(bool on)
{
    ConnectDCOM();
    const TVnaCommands &c = Commands();
    StoreAfterSend(Fpoweron, on, Fpoweron, [&] { Run(on ? c.sourceOn : c.sourceOff); });
}
