// Which S-parameter the analyser measures on its active channel, the list of
// traces it has defined, and the selection of one of them.
#include "instruments/drivers/VNA.h"

#include "instruments/drivers/VnaCommands.h"
#include "numeric/Errors.h"

#include <cmath>

void TVNA::SendMeasure(const QString &p)
{
    Run(Commands().measure, {.p = p});
}

void TVNA::SetMeasure(int Pfrom, int Pto)
{
    // Checked before anything is stored or sent, so a refused request leaves the previous ports
    // and the analyser's measurement as they were.
    if (Pfrom > Ports() || Pto > Ports())
        throw ETrellinError(("VNA-" + Name + "Requested port is greater than Port count").toStdString());
    Ffrom = Pfrom;
    Fto = Pto;
    InitMeasure();
    SendMeasure(ParamName(Pfrom, Pto));
}

void TVNA::SetMeasureValue(TVNAmeasure value)
{
    Fmeasure = value;
    InitMeasure();
    SendMeasure(MeasureName(value));
}

// Returns the recorded parameter, or works it out in two stages: the switch obtains a text in the
// family's way, and the loop at the end looks for a parameter name in it.
TVNAmeasure TVNA::GetMeasure()
{
    if (Fmeasure != TVNAmeasure::S00)
        return Fmeasure;
    const TVnaMeasureAsk &m = Commands().measureAsk;
    QString text;
    switch (m.read) {
    case TVnaMeasureRead::None:
        return Fmeasure;
    case TVnaMeasureRead::Fixed:
        text = QLatin1String(m.ask);
        break;
    case TVnaMeasureRead::Reply:
        text = Query(Expand(QLatin1String(m.ask), {}));
        // Cutting through the separator keeps a trace name from being mistaken for the parameter:
        // "CH1_S22,S11" becomes "S11" with a comma. If the separator is absent, indexOf gives -1
        // and nothing is removed.
        if (m.cutThrough)
            text.remove(0, text.indexOf(QLatin1Char(m.cutThrough)) + 1);
        text.remove(0, m.cut);
        break;
    case TVnaMeasureRead::FirstNonZero:
        text = QLatin1String(m.otherwise);
        for (const char *p : m.params)
            if (std::nearbyint(AskValue(m.ask, {.p = QLatin1String(p)})) != 0) {
                text = QLatin1String(p);
                break;
            }
        break;
    case TVnaMeasureRead::LastAboveZero:
        // All parameters are asked and the last one above zero stays. If there is none, the text
        // is empty.
        for (const char *p : m.params)
            if (AskValue(m.ask, {.p = QLatin1String(p)}) > 0)
                text = QLatin1String(p);
        break;
    }
    // With no name found, Fmeasure remains S00 and the next call asks again.
    for (const auto &[name, value] : {std::pair{"S11", TVNAmeasure::S11},
                                      {"S12", TVNAmeasure::S12},
                                      {"S21", TVNAmeasure::S21},
                                      {"S22", TVNAmeasure::S22}})
        if (text.contains(QLatin1String(name)))
            Fmeasure = value;
    return Fmeasure;
}

QStringList TVNA::catalog()
{
    const TVnaCommands &c = Commands();
    return c.catalog ? c.catalog(*this) : QStringList();
}

void TVNA::CurveSelect(const QString &s, int TraceNo)
{
    // The number fills both {trace} and {port}, so the family's text may use either.
    Run(Commands().select, {.n = TraceNo, .p = s});
}
