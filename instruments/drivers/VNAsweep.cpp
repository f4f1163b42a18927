// The stimulus of the network analyser driver: start and stop, sweep time,
// points, source power, power sweep, CW mode and frequency, channel, source
// on/off. Setters that cache keep the new value only once it went out.
#include "instruments/drivers/VNA.h"

#include "instruments/bus/BusWait.h"

#include <cmath>

using enum TVNAtype;

namespace {

QString Num(double v) { return QString::fromStdString(FloatToStrDot(v)); }

// Rounds halves to the even neighbour, as the analysers' integer answers are taken.
int RoundEven(double v) { return int(std::nearbyint(v)); }

} // namespace

// ---- Start and stop

void TVNA::SetStart(double value)
{
    ConnectDCOM();
    StoreAfterSend(FStart, value, -1e9, [&] {
        switch (GetModel()) {
        case HP8753:
        case HP8510:
        case HP8510C:
        case HP8720:
        case HP4395:
            WriteValue(QStringLiteral("STAR "), QStringLiteral("HZ"), value);
            break;
        case HP8712:
        case PNA:
        case ENA:
        case ZVR:
        case ZVB:
        case ZVH:
        case N99xx:
            if (FsweepMode)
                WriteValue(QStringLiteral(":SOUR:POW:STAR "), {}, value);
            else
                WriteValue(QStringLiteral(":SENSE:FREQ:STAR "), QStringLiteral("HZ"), value);
            break;
        case W360:
            WriteValue(QStringLiteral("SRT "), QStringLiteral("GHZ"), value / 1e9);
            break;
        case AN37000:
        case MS462x:
            if (FsweepMode)
                WriteValue(QStringLiteral("PSTRT "), {}, value);
            else
                WriteValue(QStringLiteral("SRT "), QStringLiteral("HZ"), value);
            break;
        case R3860:
        case R3764:
            WriteValue(QStringLiteral("FREQ:STAR "), QStringLiteral("HZ"), value);
            break;
        case R3751:
        case R3761:
            WriteValue(QStringLiteral("STARTF "), QStringLiteral("HZ"), value);
            break;
        case CM804:
            WriteValue("SENS" + Ch() + ":FREQ:STAR ", {}, value);
            LogServer("DCOM:> Start=" + QString::fromStdString(FloatToStr(value)));
            break;
        }
    });
}

double TVNA::GetStart()
{
    ConnectDCOM();
    if (FStart != -1e9)
        return FStart;
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        FStart = QueryVal(QStringLiteral("STAR? "));
        break;
    case HP8510:
    case HP8510C:
        FStart = QueryVal(QStringLiteral("STAR; OUTPACTI; "));
        break;
    case ZVB: {
        const QString type = Query(QStringLiteral("SENSE:SWEEP:TYPE?"));
        if (type == QLatin1String("POW"))
            FStart = QueryVal(QStringLiteral(":SOURCE:POW:STAR? "));
        else if (type == QLatin1String("POIN") || type == QLatin1String("CW"))
            FStart = QueryVal(QStringLiteral(":SENSE:FREQ:CW?"));
        else
            FStart = QueryVal(QStringLiteral(":SENSE:FREQ:STAR? "));
        break;
    }
    case HP8712:
    case PNA:
    case ENA:
    case ZVR:
    case ZVH:
    case N99xx:
        FStart = QueryVal(FsweepMode ? QStringLiteral(":SOUR:POW:STAR? ") : QStringLiteral(":SENSE:FREQ:STAR? "));
        break;
    case W360:
        GetfreqList();
        break;
    case AN37000:
    case MS462x:
        FStart = QueryVal(FsweepMode ? QStringLiteral("PSTRT?") : QStringLiteral("SRT? "));
        break;
    case R3860:
    case R3764:
        FStart = QueryVal(QStringLiteral(":FREQ:STAR? "));
        break;
    case R3751:
    case R3761:
        FStart = QueryVal(QStringLiteral("STARTF? "));
        break;
    case CM804:
        FStart = QueryVal("SENS" + Ch() + ":FREQ:STAR?");
        LogServer("DCOM:< Start=" + QString::fromStdString(FloatToStr(FStart)));
        break;
    }
    return FStart;
}

void TVNA::SetStop(double value)
{
    ConnectDCOM();
    StoreAfterSend(Fstop, value, -1e9, [&] {
        switch (GetModel()) {
        case HP8753:
        case HP8510:
        case HP8510C:
        case HP8720:
        case HP4395:
            WriteValue(QStringLiteral("STOP "), QStringLiteral("HZ"), value);
            break;
        case HP8712:
        case PNA:
        case ENA:
        case ZVR:
        case ZVB:
        case ZVH:
        case N99xx:
            if (FsweepMode)
                WriteValue(QStringLiteral(":SOUR:POW:STOP "), {}, value);
            else
                WriteValue(QStringLiteral(":SENSE:FREQ:STOP "), QStringLiteral("HZ"), value);
            break;
        case W360:
            WriteValue(QStringLiteral("STP "), QStringLiteral("GHZ"), value / 1e9);
            break;
        case AN37000:
        case MS462x:
            if (FsweepMode)
                WriteValue(QStringLiteral("PSTOP "), {}, value);
            else
                WriteValue(QStringLiteral("STP "), QStringLiteral("HZ"), value);
            break;
        case R3860:
        case R3764:
            if (FsweepMode)
                WriteValue(QStringLiteral("POW:STOP "), {}, value);
            else
                WriteValue(QStringLiteral("FREQ:STOP "), QStringLiteral("HZ"), value);
            break;
        case R3751:
        case R3761:
            WriteValue(QStringLiteral("STOPF "), QStringLiteral("HZ"), value);
            break;
        case CM804:
            WriteValue("SENS" + Ch() + ":FREQ:STOP ", {}, value);
            break;
        }
    });
}

double TVNA::GetStop()
{
    ConnectDCOM();
    if (Fstop != -1e9)
        return Fstop;
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        Fstop = QueryVal(QStringLiteral("STOP? "));
        break;
    case HP8510:
    case HP8510C:
        Fstop = QueryVal(QStringLiteral("STOP; OUTPACTI; "));
        break;
    case ZVB: {
        const QString type = Query(QStringLiteral("SENSE:SWEEP:TYPE?"));
        if (type == QLatin1String("POW"))
            Fstop = QueryVal(QStringLiteral(":SOURCE:POW:STOP?"));
        else if (type == QLatin1String("POIN") || type == QLatin1String("CW"))
            Fstop = QueryVal(QStringLiteral(":SENSE:FREQ:CW?"));
        else
            Fstop = QueryVal(QStringLiteral(":SENSE:FREQ:STOP?"));
        break;
    }
    case HP8712:
    case PNA:
    case ENA:
    case ZVR:
    case ZVH:
    case N99xx:
        Fstop = QueryVal(QStringLiteral(":SENSE:FREQ:STOP? "));
        break;
    case W360:
        GetfreqList();
        break;
    case AN37000:
    case MS462x:
        Fstop = QueryVal(QStringLiteral("STP? "));
        break;
    case R3860:
    case R3764:
        Fstop = QueryVal(QStringLiteral("FREQ:STOP? "));
        break;
    case R3751:
    case R3761:
        Fstop = QueryVal(QStringLiteral("STOPF? "));
        break;
    case CM804:
        Fstop = QueryVal("SENS" + Ch() + ":FREQ:STOP?");
        LogServer("DCOM:< Stop=" + QString::fromStdString(FloatToStr(Fstop)));
        break;
    }
    return Fstop;
}

// ---- Sweep time

void TVNA::SetSweeptime(double seconds)
{
    ConnectDCOM();
    const bool automatic = seconds == 0;
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        if (automatic)
            Write(QStringLiteral("SWEA "));
        else
            WriteValue(QStringLiteral("SWET "), {}, seconds);
        break;
    case HP8510:
    case HP8510C:
        WriteValue(QStringLiteral("SWET "), {}, seconds);
        break;
    case HP8712:
    case PNA:
    case ENA:
    case ZVR:
    case ZVB:
    case ZVH:
    case N99xx:
        if (automatic) {
            Write(QStringLiteral("SENS:SWE:TIME:AUTO ON "));
        } else {
            Write(QStringLiteral("SENS:SWE:TIME:AUTO OFF "));
            WriteValue(QStringLiteral("SENS:SWE:TIME "), {}, seconds);
        }
        break;
    case MS462x:
        if (automatic)
            Write(QStringLiteral("SWPTA "));
        else
            WriteValue(QStringLiteral("SWPT "), QStringLiteral("S"), seconds);
        break;
    case R3860:
    case R3764:
        if (automatic)
            Write(QStringLiteral("SOUR:SWE:TIME:AUTO ON "));
        else
            WriteValue(QStringLiteral("SOUR:SWE:TIME "), {}, seconds);
        break;
    case R3751:
    case R3761:
        WriteValue(QStringLiteral("STIME "), QStringLiteral("SEC"), seconds);
        break;
    case CM804: {
        // The server takes the time per point.
        const int n = GetPoints();
        WriteValue("SENS" + Ch() + ":SWE:POIN:TIME ", {}, n > 0 ? seconds / n : seconds);
        break;
    }
    case W360:
    case AN37000:
        break;
    }
}

double TVNA::GetSweeptime()
{
    ConnectDCOM();
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        return QueryVal(QStringLiteral("SWET? "));
    case HP8510:
    case HP8510C:
        return QueryVal(QStringLiteral("SWET; OUTPACTI; "));
    case HP8712:
    case PNA:
    case ENA:
    case ZVR:
    case ZVB:
    case ZVH:
    case N99xx:
        return QueryVal(QStringLiteral("SENS:SWE:TIME? "));
    case MS462x:
        return QueryVal(QStringLiteral("SWPT? "));
    case R3860:
    case R3764:
        return QueryVal(QStringLiteral("SOUR:SWE:TIME? "));
    case R3751:
    case R3761:
        return QueryVal(QStringLiteral("STIME? "));
    case CM804: {
        const double perPoint = QueryVal("SENS" + Ch() + ":SWE:POIN:TIME?");
        return perPoint * GetPoints();
    }
    case W360:
    case AN37000:
        break;
    }
    return 0;
}

// ---- Points

namespace {

// The point menu of the R3751 family: each test that holds replaces the
// result of the earlier ones.
int R375xPoints(int n)
{
    static const int limits[][2] = {{2, 3},     {5, 6},     {10, 11},   {20, 21},   {50, 51},
                                    {100, 101}, {200, 201}, {300, 301}, {500, 601}, {1000, 1201}};
    int result = n;
    for (const auto &l : limits)
        if (n > l[0])
            result = l[1];
    return result;
}

} // namespace

void TVNA::SetPoints(int n)
{
    ConnectDCOM();
    const TVNAtype model = GetModel();
    const int stored = (model == R3751 || model == R3761) ? R375xPoints(n) : n;
    StoreAfterSend(Fpoints, stored, 0, [&] {
        switch (model) {
        case HP8753:
        case HP8510:
        case HP8510C:
        case HP8720:
        case HP4395:
            WriteValue(QStringLiteral("POIN "), QStringLiteral(";"), n);
            break;
        case HP8712:
        case PNA:
        case ENA:
        case ZVR:
        case ZVB:
        case ZVH:
        case N99xx:
            WriteValue(QStringLiteral(":SENSE:SWE:POIN "), {}, n);
            break;
        case W360:
            if (n == 101)
                Write(QStringLiteral("FLO"));
            else if (n == 401)
                Write(QStringLiteral("FME"));
            else if (n == 1601)
                Write(QStringLiteral("FHI"));
            break;
        case AN37000:
        case MS462x:
            WriteValue(QStringLiteral("NP"), {}, n);
            break;
        case R3860:
        case R3764:
            WriteValue(QStringLiteral("SOUR:SWE:POIN "), {}, n);
            break;
        case R3751:
        case R3761:
            Write("M" + QString::number(stored) + "P ");
            break;
        case CM804:
            WriteValue("SENS" + Ch() + ":SWE:POIN ", {}, n);
            break;
        }
    });
}

int TVNA::GetPoints()
{
    ConnectDCOM();
    if (Fpoints != 0)
        return Fpoints;
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        Fpoints = RoundEven(QueryVal(QStringLiteral("POIN?; ")));
        break;
    case HP8510:
    case HP8510C:
        Fpoints = RoundEven(QueryVal(QStringLiteral("POIN; OUTPACTI; ")));
        break;
    case HP8712:
    case PNA:
    case ENA:
    case ZVR:
    case ZVB:
    case ZVH:
    case N99xx:
        Fpoints = RoundEven(QueryVal(QStringLiteral(":SENSE:SWE:POIN? ")));
        break;
    case W360:
    case AN37000:
    case MS462x:
        Fpoints = RoundEven(QueryVal(QStringLiteral("ONP")));
        break;
    case R3860:
    case R3764:
        Fpoints = RoundEven(QueryVal(QStringLiteral(":SOUR:SWE:POIN? ")));
        break;
    case R3751:
    case R3761:
        for (int menu : {1201, 601, 301, 201, 101, 51, 21, 11, 6, 3})
            if (QueryVal("M" + QString::number(menu) + "P? ") == 1) {
                Fpoints = menu;
                break;
            }
        break;
    case CM804:
        Fpoints = RoundEven(QueryVal("SENS" + Ch() + ":SWE:POIN?"));
        LogServer("DCOM:< Points=" + QString::number(Fpoints));
        break;
    }
    return Fpoints;
}

// ---- Source power

void TVNA::SetPower(double dBm)
{
    ConnectDCOM();
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        WriteValue(QStringLiteral("POWE "), {}, dBm);
        break;
    case HP8712:
    case PNA:
    case ENA:
    case ZVR:
    case ZVB:
        WriteValue(QStringLiteral("SOUR:POW1 "), QStringLiteral("DBM"), dBm);
        break;
    case AN37000:
    case MS462x:
        WriteValue(QStringLiteral("PWR "), {}, dBm);
        break;
    case ZVH:
        WriteValue(QStringLiteral("SOUR:TG:ATT "), {}, -dBm);
        break;
    case R3860:
    case R3764:
    case N99xx:
        WriteValue(QStringLiteral("SOUR:POW "), {}, dBm);
        break;
    case R3751:
    case R3761:
        WriteValue(QStringLiteral("OUTLEV "), QStringLiteral("DM"), dBm);
        break;
    case CM804:
        WriteValue("SOUR" + Ch() + ":POW:LEV:IMM:AMPL ", {}, dBm);
        break;
    case HP8510:
    case HP8510C:
    case W360:
        break;
    }
}

double TVNA::GetPower()
{
    ConnectDCOM();
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        return QueryVal(QStringLiteral("POWE?"));
    case HP8712:
    case PNA:
    case ENA:
    case ZVR:
    case ZVB:
        return QueryVal(QStringLiteral("SOUR:POW1?"));
    case ZVH:
        return -QueryVal(QStringLiteral("SOUR:TG:ATT?"));
    case W360:
    case AN37000:
    case MS462x:
        return QueryVal(QStringLiteral("PWR?"));
    case R3860:
    case R3764:
    case N99xx:
        return QueryVal(QStringLiteral("SOUR:POW?"));
    case R3751:
    case R3761:
        return QueryVal(QStringLiteral("OUTLEV?"));
    case CM804:
        return QueryVal("SOUR" + Ch() + ":POW:LEV:IMM:AMPL?");
    case HP8510:
    case HP8510C:
        break;
    }
    return 0;
}

// ---- Power sweep

void TVNA::SetPowerSweep(bool on)
{
    ConnectDCOM();
    QString text;
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        // These families keep sweeping frequencies in the driver's view.
        Write(on ? QStringLiteral("POWS") : QStringLiteral("LINFREQ"));
        return;
    case ZVR:
        text = QStringLiteral("SENSE:FUN \"XPOW:POW\"");
        break;
    case PNA:
    case ENA:
    case ZVB:
        text = on ? QStringLiteral("SENSE:SWEEP:TYPE POW") : QStringLiteral("SENSE:SWEEP:TYPE LIN");
        break;
    case HP8712:
        text = on ? QStringLiteral("POW:MODE FIX") : QStringLiteral("POW:MODE SWEEP");
        break;
    case AN37000:
    case MS462x:
        text = on ? QStringLiteral("PSWP1") : QStringLiteral("PSWP0");
        break;
    case CM804:
        text = "SENS" + Ch() + ":SWE:TYPE " + (on ? "POW" : "LIN");
        break;
    default:
        // Families without a power sweep keep the mode they had.
        return;
    }
    StoreAfterSend(FsweepMode, on, FsweepMode, [&] { Write(text); });
}

bool TVNA::GetPowerSweep()
{
    ConnectDCOM();
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        FsweepMode = QueryBool(QStringLiteral("POWS?"));
        break;
    case ZVR:
        FsweepMode = Query(QStringLiteral("SENSE:FUN? \"XPOW:POW\"")).contains(QLatin1String("POW"));
        break;
    case PNA:
    case ENA:
    case ZVB:
        FsweepMode = Query(QStringLiteral("SENSE:SWEEP:TYPE?")).contains(QLatin1String("POW"));
        break;
    case HP8712:
        FsweepMode = Query(QStringLiteral("POW:MODE?")).contains(QLatin1String("FIX"));
        break;
    case AN37000:
    case MS462x:
        FsweepMode = QueryBool(QStringLiteral("PSWPX?"));
        break;
    case CM804: {
        const QString type = Query("SENS" + Ch() + ":SWE:TYPE?");
        FsweepMode = type.contains(QLatin1String("POW"));
        LogServer("DCOM:< PWRseep=" + type);
        break;
    }
    default:
        break;
    }
    return FsweepMode;
}

// ---- CW

void TVNA::SetCW(bool on)
{
    ConnectDCOM();
    StoreAfterSend(Fcw, on, Fcw, [&] {
        switch (GetModel()) {
        case HP8753:
        case HP8720:
        case HP4395:
            Write(on ? QStringLiteral("CWTIME ") : QStringLiteral("LINFREQ"));
            break;
        case HP8712:
        case ZVH:
            if (on) {
                Fspan = QueryVal(QStringLiteral("SENSE:FREQ:SPAN?"));
                Write(QStringLiteral("SENSE:FREQ:SPAN 0"));
            } else {
                Write("SENSE:FREQ:SPAN " + Num(Fspan));
            }
            break;
        case PNA:
        case ZVR:
        case ZVB:
            Write(on ? QStringLiteral("SENSE:SWEEP:TYPE CW") : QStringLiteral("SENSE:SWEEP:TYPE LIN"));
            break;
        case N99xx:
            if (on)
                Write(QStringLiteral("SENSE:FREQ:SPAN MIN"));
            break;
        case R3860:
        case R3764:
            Write(on ? QStringLiteral("FREQ:MODE CW") : QStringLiteral("FREQ:MODE SWE"));
            break;
        case AN37000:
        case MS462x:
            Write(on ? QStringLiteral("CWON") : QStringLiteral("SWP"));
            break;
        case R3751:
        case R3761:
            Write(on ? QStringLiteral("CW") : QStringLiteral("LINFREQ"));
            break;
        case HP8510:
        case HP8510C:
        case ENA:
        case W360:
        case CM804:
            break;
        }
    });
}

void TVNA::SetFrequency(double hertz)
{
    ConnectDCOM();
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        WriteValue(QStringLiteral("CWFREQ "), {}, hertz);
        break;
    case HP8712:
    case ZVH:
    case N99xx:
        WriteValue(QStringLiteral("SENSE:FREQ:CENT "), {}, hertz);
        break;
    case PNA:
    case ZVR:
    case ZVB:
        WriteValue(QStringLiteral("SENSE:FREQ:CW "), {}, hertz);
        break;
    case AN37000:
    case MS462x:
        WriteValue(QStringLiteral("CWF "), {}, hertz);
        break;
    case R3860:
    case R3764:
        WriteValue(QStringLiteral("FREQ:CW "), {}, hertz);
        break;
    case R3751:
    case R3761:
        WriteValue(QStringLiteral("CWFREQ "), QStringLiteral("HZ"), hertz);
        break;
    case CM804:
        WriteValue("SENS" + Ch() + ":FREQ:CW ", {}, hertz);
        break;
    case HP8510:
    case HP8510C:
    case ENA:
    case W360:
        break;
    }
    if (DelayAfterSet() > 0)
        BusDelay(DelayAfterSet());
}

double TVNA::GetFrequency()
{
    ConnectDCOM();
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
    case R3751:
    case R3761:
        return QueryVal(QStringLiteral("CWFREQ?"));
    case AN37000:
    case MS462x:
        return QueryVal(QStringLiteral("CWF?"));
    case HP8712:
    case ZVH:
    case N99xx:
        return QueryVal(QStringLiteral("SENSE:FREQ:CENT?"));
    case PNA:
    case ZVR:
    case ZVB:
        return QueryVal(QStringLiteral("SENSE:FREQ:CW?"));
    case R3860:
    case R3764:
        return QueryVal(QStringLiteral("FREQ:CW?"));
    case CM804:
        return QueryVal("SENS" + Ch() + ":FREQ:CW?");
    case HP8510:
    case HP8510C:
    case ENA:
    case W360:
        break;
    }
    return 0;
}

// ---- Channel

void TVNA::SetChannel(int n)
{
    ConnectDCOM();
    StoreAfterSend(Fchannel, n, 0, [&] {
        switch (GetModel()) {
        case HP8753:
        case HP8510:
        case HP8510C:
        case HP8720:
        case HP4395:
            WriteValue(QStringLiteral("CHAN"), QStringLiteral(";"), n);
            break;
        case ZVB:
            WriteValue(QStringLiteral("INST:NSEL "), {}, n);
            break;
        case HP8712:
        case ZVR:
            WriteValue(QStringLiteral("INST CHANNEL"), {}, n);
            break;
        case W360:
        case AN37000:
        case MS462x:
        case R3751:
        case R3761:
            WriteValue(QStringLiteral("CH"), {}, n);
            break;
        case R3860:
        case R3764:
            WriteValue(QStringLiteral(":DISP:ACT "), {}, n);
            break;
        case PNA:
        case ENA:
        case ZVH:
        case CM804:
        case N99xx:
            break;
        }
    });
}

int TVNA::GetChannel()
{
    ConnectDCOM();
    if (Fchannel != 0)
        return Fchannel;
    switch (GetModel()) {
    case HP8753:
    case HP8510:
    case HP8510C:
    case HP8720:
    case HP4395:
        Fchannel = RoundEven(QueryVal(QStringLiteral("OUTPCHAN; ")));
        break;
    case PNA:
    case ENA:
    case ZVH:
    case CM804:
    case N99xx:
        Fchannel = 1;
        break;
    case ZVB: {
        const int n = RoundEven(QueryVal(QStringLiteral("INST:NSEL? ")));
        Fchannel = n == 0 ? 2 : n;
        break;
    }
    case HP8712:
    case ZVR:
        Fchannel = RoundEven(QueryVal(QStringLiteral("SENSE1:ACTIVE? ")));
        break;
    case W360:
        Fchannel = RoundEven(QueryVal(QStringLiteral("CH;OPA")));
        break;
    case AN37000:
    case MS462x:
        Fchannel = RoundEven(QueryVal(QStringLiteral("CHX?")));
        break;
    case R3860:
    case R3764:
        Fchannel = RoundEven(QueryVal(QStringLiteral(":DISP:ACT?")));
        break;
    case R3751:
    case R3761:
        Fchannel = RoundEven(QueryVal(QStringLiteral("CH1"))) == 1 ? 1 : 2;
        break;
    }
    return Fchannel;
}

// ---- Source on/off

void TVNA::SetPoweron(bool on)
{
    ConnectDCOM();
    StoreAfterSend(Fpoweron, on, Fpoweron, [&] {
        switch (GetModel()) {
        case HP8753:
        case HP8720:
        case HP4395:
            Write(on ? QStringLiteral("SOUP ON") : QStringLiteral("SOUP OFF"));
            break;
        case HP8712:
        case PNA:
        case ENA:
        case ZVR:
        case ZVB:
            Write(on ? QStringLiteral("OUTP ON") : QStringLiteral("OUTP OFF"));
            break;
        case CM804:
            Write(on ? QStringLiteral("OUTP:STAT ON") : QStringLiteral("OUTP:STAT OFF"));
            break;
        default:
            break;
        }
    });
}
