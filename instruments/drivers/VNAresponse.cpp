// Averaging, the display scale of the active trace, the source attenuators
// and marker 1 of the network analyser driver.
#include "instruments/drivers/VNA.h"

#include "data/FileParser.h"
#include "instruments/drivers/VnaCommands.h"
#include "numeric/Errors.h"

namespace {

QString UserNumber(double v)
{
    // Serves the log lines only; numbers in commands are formatted by Expand with a decimal point.
    return QString::fromStdString(FloatToStr(v));
}

// One field of a marker reply as a number (a point as decimal separator).
double MarkerField(QString field)
{
    TInstrument::CheckValueString(field);
    return StrToFloatDot(field.toStdString());
}

} // namespace

// ---- Averaging

void TVNA::SetAverage(int n)
{
    ConnectDCOM();
    const TVnaCommands &c = Commands();
    // A family with an off command uses it up to its threshold: with a threshold of 1, n = 1
    // switches averaging off and n = 2 goes on to the menu.
    const bool off = c.averageOff && n <= c.averageOnAbove;
    // The factor after the menu step is what gets cached, so GetAverage returns what was sent
    // rather than what was requested.
    const int factor = off ? n : MenuValue(c.averageMenu, n);
    StoreAfterSend(Faverage, factor, -1, [&] {
        if (off)
            Run(c.averageOff);
        else
            Send(c.average, factor);
    });
}

int TVNA::GetAverage()
{
    ConnectDCOM();
    if (Faverage >= 0)
        return Faverage;
    const TVnaCommands &c = Commands();
    // Averaging that is switched off reads as a factor of 1. Otherwise the menu is tried before
    // the plain query. If no menu entry answers, the field keeps its negative mark and a later
    // call asks again.
    if (*c.averageOffAsk && AskValue(c.averageOffAsk) == 0)
        Faverage = 1;
    else if (!c.averageMenu.above.empty())
        Faverage = AskMenu(c.averageMenu).value_or(Faverage);
    else if (*c.average.ask)
        Faverage = AskWhole(c.average.ask);
    return Faverage;
}

// ---- Reference level, scale per division, reference position

void TVNA::SetLevel(double value)
{
    ConnectDCOM();
    StoreAfterSend(Flevel, value, -1e9, [&] { Send(Commands().level, value); });
}

double TVNA::GetLevel()
{
    ConnectDCOM();
    // The mark is compared exactly, which works because the field is assigned the same constant
    // and never computed. A family without a level query returns the mark itself. Only a call that
    // gets past the cache is logged.
    if (Flevel != -1e9)
        return Flevel;
    const TVnaSetting &level = Commands().level;
    if (*level.ask)
        Flevel = Ask(level);
    LogReading("RefLev", UserNumber(Flevel));
    return Flevel;
}

void TVNA::SetVertRes(double value)
{
    ConnectDCOM();
    StoreAfterSend(FVertRes, value, 1e-9, [&] { Send(Commands().vertRes, value); });
}

double TVNA::GetVertRes()
{
    ConnectDCOM();
    // The not-read mark is 1e-9, and the limit sits a factor of ten above it to avoid an exact
    // comparison. A scale smaller than 1e-8 would therefore be read again on every call.
    if (FVertRes >= 1e-8)
        return FVertRes;
    const TVnaSetting &vertRes = Commands().vertRes;
    if (*vertRes.ask)
        FVertRes = Ask(vertRes);
    LogReading("VertRes", UserNumber(FVertRes));
    return FVertRes;
}

void TVNA::SetRefPos(double value)
{
    ConnectDCOM();
    StoreAfterSend(Fvertpos, value, -1.0, [&] { Send(Commands().refPos, value); });
}

double TVNA::GetRefPos()
{
    ConnectDCOM();
    if (Fvertpos != -1)
        return Fvertpos;
    const TVnaSetting &refPos = Commands().refPos;
    if (*refPos.ask)
        Fvertpos = Ask(refPos);
    return Fvertpos;
}

// ---- Attenuators (one stored value for all ports)

void TVNA::SetAtten(int port, int value)
{
    ConnectDCOM();
    StoreAfterSend(Fatten, value, -1, [&] { Send(Commands().atten, value, {.n = port}); });
}

int TVNA::GetAtten(int port)
{
    ConnectDCOM();
    // The port matters only while nothing is stored: after SetAtten(1, 10), GetAtten(2) returns 10
    // without a query.
    if (Fatten != -1)
        return Fatten;
    const TVnaSetting &atten = Commands().atten;
    if (*atten.ask)
        Fatten = AskWhole(atten.ask, {.n = port});
    return Fatten;
}

// ---- Marker 1

void TVNA::SetMrkFreq(double hertz)
{
    ConnectDCOM();
    const TVnaCommands &c = Commands();
    // In CW mode, a family with a marker-on command only switches the marker on, since there is no
    // frequency axis to place it along. Families without that command always send the position.
    if (*c.markerOn) {
        Run(c.markerOn);
        if (Fcw)
            return;
    }
    Send(c.markerX, hertz);
}

double TVNA::GetMrkFreq()
{
    ConnectDCOM();
    const TVnaSetting &markerX = Commands().markerX;
    // A family that cannot report the marker position gives 0.
    return *markerX.ask ? Ask(markerX) : 0;
}

void TVNA::PeakFind()
{
    ConnectDCOM();
    Run(Commands().peakFind);
}

Tcomplex TVNA::GetMrkData()
{
    ConnectDCOM();
    const TVnaCommands &c = Commands();
    // This only sends the request; Read below fetches the reply. The table text must therefore not
    // use {ask}, which would consume the reply first.
    Run(c.markerData);
    // Fields are taken whole whether or not the transport left the reply's
    // terminator: "0.5,-0.25" is 0.5 - j0.25 and a lone "1.2E-3" reads whole.
    QStringList fields = Read().split(u',');
    // Drops the fields some families send ahead of the value: with a skip of 1, "1,0.5,-0.25"
    // leaves 0.5 and -0.25.
    for (int k = 0; k < c.markerSkip && !fields.isEmpty(); ++k)
        fields.removeFirst();
    // Covers both an empty reply and one with no fields left after the skip, so fields.at(0) below
    // exists.
    if (fields.isEmpty() || TrimLine(fields.first()).isEmpty())
        throw EConvertError("Marker reading is empty");
    Tcomplex value;
    value.r = MarkerField(fields.at(0));
    // A missing or blank second field means a real-valued reading, so the imaginary part becomes 0
    // instead of raising a conversion error.
    value.i = fields.size() > 1 && !TrimLine(fields.at(1)).isEmpty() ? MarkerField(fields.at(1)) : 0;
    return value;
}

void TVNA::Markersoff()
{
    ConnectDCOM();
    Run(Commands().markersOff);
}
