// Which S-parameter the analyser measures on its active channel, the list of
// traces it has defined, and the selection of one of them.
#include "instruments/drivers/VNA.h"

#include "numeric/Errors.h"

#include <cmath>

using enum TVNAtype;

void TVNA::SendMeasure(const QString &p)
{
    switch (GetModel()) {
    case HP8753:
    case HP8510:
    case HP8510C:
    case HP8720:
    case HP4395:
        Write(p + "; ");
        break;
    case HP8712:
        // The receiver function names the ports "S 2,1".
        Write("SENS:FUNC 'XFR:S " + p.mid(1, 1) + "," + p.mid(2, 1) + "'");
        break;
    case PNA:
        Write("CALC" + Ch() + ":PAR:MOD " + p);
        break;
    case ENA:
        Write("CALC" + Ch() + ":PAR1:DEF " + p);
        break;
    case W360:
    case AN37000:
    case MS462x:
        Write(p + ";");
        break;
    case ZVR:
        Write("FUNC \"XFR:POW:" + p + "\"");
        break;
    case ZVB:
        Write("CALC" + Ch() + ":PAR:MEAS 'Vorn1','" + p + "'");
        break;
    case R3860:
        Write("CALC" + Ch() + ":PAR " + p);
        break;
    case R3751:
    case R3761:
        Write(p);
        break;
    case R3764:
        // A capture must measure what it asks for: SetMeasure defines the
        // parameter as the Measure property does.
        Write("SENSE:FUNC" + Ch() + " \"POW:" + p + "\"");
        break;
    case ZVH:
        Write("MEAS:FUNC:SEL " + p);
        break;
    case CM804:
        Write("CALC" + Ch() + ":PAR1:DEF " + p);
        break;
    case N99xx:
        Write("CALC:PAR1:DEF " + p);
        break;
    }
}

void TVNA::SetMeasure(int Pfrom, int Pto)
{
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

TVNAmeasure TVNA::GetMeasure()
{
    if (Fmeasure != TVNAmeasure::S00)
        return Fmeasure;
    const QString fch = QString::number(Fchannel);
    QString text;
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        text = QStringLiteral("S22");
        for (const char *p : {"S11", "S12", "S21"})
            if (std::nearbyint(QueryVal(QLatin1String(p) + "?")) != 0) {
                text = QLatin1String(p);
                break;
            }
        break;
    case HP8510:
        text = QStringLiteral("S11");
        break;
    case HP8510C:
        text = Query(QStringLiteral("PARA?"));
        break;
    case HP8712:
    case ENA:
    case W360:
    case AN37000:
    case MS462x:
        return Fmeasure;
    case PNA: {
        text = Query("CALC" + fch + ":PAR:CAT?");
        const qsizetype comma = text.indexOf(u',');
        text.remove(0, comma + 1);
        break;
    }
    case ZVR:
        text = Query("SENSE" + fch + ":FUNC?");
        break;
    case ZVB:
        text = Query("CALC" + fch + ":PAR:MEAS?");
        break;
    case R3860:
        text = Query("CALC" + fch + ":PAR?");
        break;
    case R3751:
    case R3761:
        for (const char *p : {"S11", "S12", "S21", "S22"})
            if (QueryVal(QLatin1String(p) + "?") > 0)
                text = QLatin1String(p);
        break;
    case R3764:
        text = Query("SENSE:FUNC" + fch + "?").mid(4);
        break;
    case ZVH:
        text = Query(QStringLiteral("MEAS:FUNC:SEL?"));
        break;
    case CM804:
        text = Query("CALC" + Ch() + ":PAR1:DEF?");
        break;
    case N99xx:
        text = Query(QStringLiteral("CALC:PAR1:DEF?"));
        break;
    }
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
    QStringList list;
    switch (GetModel()) {
    case PNA:
    case ZVB:
        for (int channel = 1; channel <= 4; ++channel) {
            const QString c = QString::number(channel);
            QString text = Query("CALC" + c + ":PAR:CAT?");
            text = text.mid(1, text.size() - 2);
            if (text == QLatin1String("NO CATALOG"))
                continue;
            while (!text.isEmpty()) {
                const qsizetype first = text.indexOf(u',');
                if (first >= 0)
                    text[first] = u'=';
                qsizetype next = text.indexOf(u',');
                // Digits after a comma belong to the text before it.
                while (next >= 0 && next + 1 < text.size() && text.at(next + 1) >= u'1' &&
                       text.at(next + 1) <= u'9') {
                    text.remove(next, 1);
                    next = text.indexOf(u',', next);
                }
                const QString item = next < 0 ? text : text.left(next);
                list.append(c + item);
                text.remove(0, next < 0 ? text.size() : next + 1);
            }
        }
        break;
    case ENA: {
        const QString split = Query(QStringLiteral("DISP:SPL?"));
        int channels = 1;
        if (split.contains(u'4'))
            channels = 4;
        if (split.contains(u'3'))
            channels = 3;
        if (split.contains(u'2'))
            channels = 2;
        for (int channel = 1; channel <= channels; ++channel) {
            const QString c = QString::number(channel);
            const int traces = int(std::nearbyint(QueryVal("CALC" + c + ":PAR:Count?")));
            for (int t = 1; t <= traces; ++t)
                list.append(c + QString::number(t) + "=" +
                            Query("CALC" + c + ":PAR" + QString::number(t) + ":DEF?"));
        }
        break;
    }
    case N99xx: {
        // The analyser numbers its traces from 1.
        const int n = QueryInt(QStringLiteral("CALC:PAR:COUNT?"));
        for (int i = 1; i <= n; ++i)
            list.append(QString::number(i) + "=" + Query("CALC:PAR" + QString::number(i) + ":DEFine?"));
        break;
    }
    default:
        break;
    }
    return list;
}

void TVNA::CurveSelect(const QString &s, int TraceNo)
{
    switch (GetModel()) {
    case PNA:
    case ZVB:
        Write("CALC" + Ch() + ":PAR:SEL '" + s + "'");
        break;
    case ENA:
        Write("CALC" + Ch() + ":PAR" + s + ":SEL ");
        break;
    case N99xx:
        Write("CALC:PAR" + QString::number(TraceNo) + ":SEL");
        break;
    default:
        break;
    }
}
