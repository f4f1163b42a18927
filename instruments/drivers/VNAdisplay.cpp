// The display format of the active trace and the sweep control of the
// network analyser driver.
#include "instruments/drivers/VNA.h"

#include "instruments/bus/BusWait.h"
#include "numeric/Errors.h"

#include <cmath>

using enum TVNAtype;

namespace {

// The format's command text by column: Z Smith, Y Smith, log mag, polar,
// phase, lin mag; empty where the family has none.
struct TFormatRow {
    const char *text[6];
};

int Column(TVNAct value) { return int(value) - int(vctzsmith); }

} // namespace

void TVNA::SendFormat(TVNAct value)
{
    if (value == vctnone || value == vctUnknown)
        return;
    const int col = Column(value);
    const QString ch = Ch();
    QString text;
    switch (GetModel()) {
    case HP8753:
    case HP8510:
    case HP8720:
    case HP4395: {
        if (value == vctysmith)
            throw ETrellinError("Hardware Does Not support Inverted Smith Chart");
        static const TFormatRow row{{"SMIC; ", "", "LOGM; ", "POLA; ", "PHASE; ", ""}};
        text = QLatin1String(row.text[col]);
        break;
    }
    case HP8510C: {
        static const TFormatRow row{{"SMIC; ", "INVS", "LOGM; ", "POLA; ", "PHASE; ", ""}};
        text = QLatin1String(row.text[col]);
        break;
    }
    case ZVR: {
        static const TFormatRow row{{"DISP:DIAG SMIT; ", "DISP:DIAG ISMI; ", "DISP:DIAG CLOG; :CALC:FORM MAGN",
                                     "DISP:DIAG PLIN; ", "DISP:DIAG CLIN; :CALC:FORM PHA", ""}};
        text = QLatin1String(row.text[col]);
        break;
    }
    case PNA:
    case ENA: {
        static const char *const fmt[] = {"SMIT", "SADM", "MLOG", "POL", "PHAS", "MLIN"};
        text = "CALC" + ch + ":FORM " + fmt[col];
        break;
    }
    case N99xx: {
        static const char *const fmt[] = {"SMIT", "SMIT", "MLOG", "POL", "PHAS", "MLIN"};
        text = QStringLiteral("CALC:FORM ") + fmt[col];
        break;
    }
    case HP8712: {
        static const char *const fmt[] = {"SMIT", "SMIT", "MLOG", "POL", "", ""};
        if (*fmt[col])
            text = "CALC" + ch + ":FORM " + fmt[col] + "; ";
        break;
    }
    case ZVH: {
        static const TFormatRow row{
            {"MEAS:FORM SMIT; ", "MEAS:FORM SMIT; ", "MEAS:FORM MAGN; ", "MEAS:FORM POL; ", "MEAS:FORM PHASE; ", ""}};
        text = QLatin1String(row.text[col]);
        break;
    }
    case ZVB: {
        static const char *const fmt[] = {"SMIT", "ISMI", "MLOG", "POL", "PHAS", ""};
        if (*fmt[col])
            text = "CALC" + ch + ":FORM " + fmt[col] + "; ";
        break;
    }
    case W360:
    case AN37000:
    case MS462x: {
        static const TFormatRow row{{"SMI;", "ISC;", "MAG;", "PLR;", "PHA;", ""}};
        text = QLatin1String(row.text[col]);
        break;
    }
    case R3860:
    case R3764: {
        static const char *const fmt[] = {"SCH", "ISCH", "MLOG", "POL", "PHAS", ""};
        if (*fmt[col])
            text = "CALC" + ch + ":FORM " + fmt[col] + " ";
        break;
    }
    case R3751:
    case R3761: {
        static const TFormatRow row{{"SRJX ", "SGJB ", "LOGMAG ", "POLAR ", "PHASE ", ""}};
        text = QLatin1String(row.text[col]);
        break;
    }
    case CM804: {
        static const char *const fmt[] = {"SMIT", "SADM", "MLOG", "POL", "PHAS", "MLIN"};
        text = "CALC" + ch + ":SEL:FORM " + fmt[col];
        break;
    }
    }
    if (!text.isEmpty())
        Write(text);
}

void TVNA::SetChartType(TVNAct value)
{
    ConnectDCOM();
    // A format the analyser refused is not believed: the next read asks.
    StoreAfterSend(FchartType, value, vctnone, [&] {
        Ch();
        SendFormat(value);
    });
}

TVNAct TVNA::GetChartType()
{
    ConnectDCOM();
    if (FchartType != vctnone)
        return FchartType;
    // Tests made in order; each match overwrites the earlier result.
    const auto match = [this](const QString &reply, std::initializer_list<std::pair<const char *, TVNAct>> tests) {
        for (const auto &[text, format] : tests)
            if (reply.contains(QLatin1String(text)))
                FchartType = format;
    };
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        for (const auto &[query, format] : {std::pair{"SMIC?", vctzsmith},
                                            {"LOGM?", vctlogmag},
                                            {"POLA?", vctpolar},
                                            {"PHAS?", vctphase}})
            if (QueryVal(QLatin1String(query)) == 1)
                FchartType = format;
        break;
    case HP8510:
    case W360:
        break;
    case HP8510C:
        match(Query(QStringLiteral("FORM?")).toUpper(), {{"SMIT", vctzsmith},
                                                          {"INVERT", vctysmith},
                                                          {"POLAR", vctpolar},
                                                          {"LOG MAG", vctlogmag},
                                                          {"PHASE", vctphase}});
        break;
    case ZVR:
        match(Query(QStringLiteral("DISP:DIAG?")).toUpper(), {{"SMIT", vctzsmith},
                                                               {"ISMI", vctysmith},
                                                               {"PLIN", vctpolar},
                                                               {"CLOG", vctlogmag},
                                                               {"CLIN", vctphase}});
        break;
    case ZVH:
        FchartType = Query(QStringLiteral("MEAS:FORM?")).toUpper().contains(QLatin1String("SMIT")) ? vctzsmith
                                                                                                    : vctlogmag;
        break;
    case HP8712:
    case PNA:
    case ENA:
    case ZVB:
    case N99xx:
        match(Query("CALC" + Ch() + ":FORM?").toUpper(), {{"SMIT", vctzsmith},
                                                          {"ISMI", vctysmith},
                                                          {"SADM", vctysmith},
                                                          {"POL", vctpolar},
                                                          {"MLOG", vctlogmag},
                                                          {"MLIN", vctmlin},
                                                          {"PHAS", vctphase}});
        break;
    case AN37000:
    case MS462x:
        switch (int(std::nearbyint(QueryVal(QStringLiteral("GRF?"))))) {
        case 1:
            FchartType = vctlogmag;
            break;
        case 2:
            FchartType = vctphase;
            break;
        case 4:
            FchartType = vctzsmith;
            break;
        case 7:
            FchartType = vctysmith;
            break;
        case 8:
            FchartType = vctpolar;
            break;
        default:
            break;
        }
        break;
    case R3860:
    case R3764: {
        const QString reply = Query("CALC" + Ch() + ":FORM?");
        for (const auto &[text, format] : {std::pair{"SCH", vctzsmith},
                                           {"ISCH", vctysmith},
                                           {"POL", vctpolar},
                                           {"MLOG", vctlogmag},
                                           {"PHAS", vctphase}})
            if (reply == QLatin1String(text))
                FchartType = format;
        break;
    }
    case R3751:
    case R3761:
        for (const auto &[query, format] : {std::pair{"SRJX?", vctzsmith},
                                            {"SGJB?", vctysmith},
                                            {"POLAR?", vctpolar},
                                            {"LOGMAG?", vctlogmag},
                                            {"PHASE?", vctphase}})
            if (QueryVal(QLatin1String(query)) > 0)
                FchartType = format;
        break;
    case CM804:
        match(Query("CALC" + Ch() + ":SEL:FORM?").toUpper(), {{"SMIT", vctzsmith},
                                                              {"SADM", vctysmith},
                                                              {"POL", vctpolar},
                                                              {"MLOG", vctlogmag},
                                                              {"MLIN", vctmlin},
                                                              {"PHAS", vctphase}});
        break;
    }
    return FchartType;
}

bool TVNA::IsvectorChart()
{
    ConnectDCOM();
    const QString ch = Ch();
    const auto containsAny = [](const QString &reply, std::initializer_list<const char *> texts) {
        for (const char *t : texts)
            if (reply.contains(QLatin1String(t)))
                return true;
        return false;
    };
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395: {
        const bool smith = QueryVal(QStringLiteral("SMIC?")) == 1;
        const bool polar = QueryVal(QStringLiteral("POLA?")) == 1;
        return smith || polar;
    }
    case HP8510:
    case W360:
        return false;
    case HP8510C:
        return containsAny(Query(QStringLiteral("FORM?;")).toUpper(), {"SMIT", "POLAR"});
    case ZVR:
        return containsAny(Query(QStringLiteral("DISP:DIAG?")).toUpper(), {"SMIT", "ISMI"});
    case ZVH:
        return GetChartType() == vctzsmith;
    case HP8712:
    case PNA:
    case ENA:
    case ZVB:
        if (GetModel() == PNA && !PNAfirstTime)
            PNAbugfrig();
        return containsAny(Query("CALC" + ch + ":FORM?").toUpper(),
                           {"SMIT", "ISMI", "SADM", "SLIN", "SLOG", "SCOM", "POL", "PLIN", "PLOG"});
    case AN37000:
    case MS462x: {
        const int grf = int(std::nearbyint(QueryVal(QStringLiteral("GRF?"))));
        return grf == 4 || grf == 7 || grf == 8;
    }
    case R3860:
    case R3764: {
        const QString reply = Query("CALC" + ch + ":FORM?");
        return reply == QLatin1String("SCH") || reply == QLatin1String("ISCH") || reply == QLatin1String("POL");
    }
    case R3751:
    case R3761:
        return QueryVal(QStringLiteral("SRJX?")) > 0 || QueryVal(QStringLiteral("SGJB?")) > 0 ||
               QueryVal(QStringLiteral("POLAR?")) > 0;
    case CM804:
        return containsAny(Query("CALC" + ch + ":SEL:FORM?").toUpper(), {"SMIT", "SADM", "POL"});
    case N99xx: {
        const TVNAct t = GetChartType();
        return t == vctzsmith || t == vctysmith || t == vctpolar;
    }
    }
    return false;
}

void TVNA::PNAbugfrig()
{
    const QStringList list = catalog();
    if (list.isEmpty())
        throw ERangeError("List index out of bounds (0)");
    const QString &first = list.first();
    const qsizetype eq = first.indexOf(u'=');
    const QString name = first.mid(1, eq < 0 ? -1 : eq - 1);
    Write("CALC1:PAR:SEL '" + name + "'");
    PNAfirstTime = true;
}

// ---- Sweep control

void TVNA::SingleSweep()
{
    ConnectDCOM();
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
    case HP8510:
    case HP8510C:
        Write(QStringLiteral("HOLD; "));
        break;
    case ENA:
        Write("INIT" + Ch() + ":CONT OFF");
        break;
    case HP8712:
    case PNA:
    case ZVR:
    case ZVB:
    case R3860:
    case R3764:
    case ZVH:
        Write(QStringLiteral("INIT:CONT OFF"));
        break;
    case N99xx:
        Query(QStringLiteral("INIT:CONT 0;*OPC?"));
        break;
    case W360:
    case AN37000:
    case MS462x:
        Write(QStringLiteral("HLD"));
        break;
    case R3751:
    case R3761:
        Write(QStringLiteral("SINGLE"));
        break;
    case CM804:
        Write("INIT" + Ch() + ":CONT OFF");
        break;
    }
}

void TVNA::Cont()
{
    ConnectDCOM();
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
    case HP8510:
    case HP8510C:
        Write(QStringLiteral("CONT; "));
        break;
    case ENA:
    case HP8712:
    case PNA:
    case ZVR:
    case ZVB:
    case R3860:
    case R3764:
    case ZVH:
        Write(QStringLiteral("INIT:CONT ON"));
        break;
    case N99xx:
        Query(QStringLiteral("INIT:CONT 1;*OPC?"));
        break;
    case W360:
    case AN37000:
    case MS462x:
        Write(QStringLiteral("CTN"));
        break;
    case R3751:
    case R3761:
        Write(QStringLiteral("CONT; "));
        break;
    case CM804:
        Write("INIT" + Ch() + ":CONT ON");
        break;
    }
}

void TVNA::TakeSweep()
{
    ConnectDCOM();
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
    case HP8510:
    case HP8510C:
        Write(QStringLiteral("SING;HOLD; "));
        break;
    case ENA:
        Write(QStringLiteral("INIT;*OPC?"));
        Read();
        break;
    case HP8712:
    case PNA:
    case ZVR:
    case ZVB:
    case R3860:
    case R3764:
    case ZVH:
        Write(QStringLiteral("INIT:IMM;*WAI;*OPC?"));
        Read();
        break;
    case N99xx:
        Query(QStringLiteral("INIT IMM;*OPC?"));
        break;
    case W360:
        Write(QStringLiteral("TRS:WFS"));
        break;
    case AN37000:
    case MS462x:
        Write(QStringLiteral("TRS;WFS"));
        break;
    case R3751:
    case R3761:
        Write(QStringLiteral("MEAS;*WAI"));
        break;
    case CM804:
        Write("INIT" + Ch() + ":IMM");
        break;
    }
    if (DelayAfterSet() > 0)
        BusDelay(DelayAfterSet());
}
