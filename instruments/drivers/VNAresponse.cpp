// Averaging, the display scale of the active trace, the source attenuators
// and marker 1 of the network analyser driver.
#include "instruments/drivers/VNA.h"

#include "data/FileParser.h"
#include "numeric/Errors.h"

#include <cmath>

using enum TVNAtype;

namespace {

int RoundEven(double v) { return int(std::nearbyint(v)); }

// The averaging factors of the R3751 family: each test that holds replaces
// the result of the earlier ones.
int R375xAverage(int n)
{
    static const int limits[][2] = {{1, 2}, {3, 4}, {7, 8}, {15, 16}, {31, 32}, {63, 64}, {100, 128}};
    int result = n;
    for (const auto &l : limits)
        if (n > l[0])
            result = l[1];
    return result;
}

QString UserNumber(double v) { return QString::fromStdString(FloatToStr(v)); }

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
    const TVNAtype model = GetModel();
    const bool r375x = model == R3751 || model == R3761;
    const int factor = r375x ? R375xAverage(n) : n;
    const int stored = r375x && n > 1 ? factor : n;
    StoreAfterSend(Faverage, stored, -1, [&] {
        switch (model) {
        case HP8753:
        case HP8720:
        case HP4395:
            WriteValue(QStringLiteral("AVERFACT "), QStringLiteral(";"), n);
            break;
        case HP8510:
        case HP8510C:
            WriteValue(QStringLiteral("AVERON "), QStringLiteral("; "), n);
            break;
        case HP8712:
        case PNA:
        case ENA:
        case ZVR:
        case ZVB:
        case R3860:
        case R3764:
        case N99xx:
            WriteValue(QStringLiteral(":SENSE:AVER:COUNT "), {}, n);
            break;
        case ZVH:
            if (n > 1) {
                WriteValue(QStringLiteral("SWEEP:COUNT "), {}, n);
                Write(QStringLiteral("DISP:TRAC:MODE AVER"));
            } else {
                Write(QStringLiteral("SWEEP:COUNT 1"));
                Write(QStringLiteral("DISP:TRAC:MODE WRITE"));
            }
            break;
        case W360:
            if (n > 0)
                WriteValue(QStringLiteral("AVG "), QStringLiteral("XX1"), n);
            else
                Write(QStringLiteral("AOF"));
            break;
        case AN37000:
        case MS462x:
            WriteValue(QStringLiteral("AVG"), {}, n);
            break;
        case R3751:
        case R3761:
            if (n <= 1)
                Write(QStringLiteral("AVERAGE OFF"));
            else
                Write("AVR" + QString::number(factor));
            break;
        case CM804: {
            const QString sense = "SENS" + Ch() + ":AVER:";
            if (n > 0) {
                WriteValue(sense + "COUN ", {}, n);
                Write(sense + "STAT ON");
            } else {
                Write(sense + "STAT OFF");
            }
            break;
        }
        }
    });
}

int TVNA::GetAverage()
{
    ConnectDCOM();
    if (Faverage >= 0)
        return Faverage;
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        Faverage = RoundEven(QueryVal(QStringLiteral("AVERFACT?")));
        break;
    case HP8510:
    case HP8510C:
        Faverage = RoundEven(QueryVal(QStringLiteral("AVERON; OUTPACTI; ")));
        break;
    case HP8712:
    case PNA:
    case ENA:
    case ZVR:
    case ZVB:
    case R3860:
    case R3764:
    case N99xx:
        Faverage = RoundEven(QueryVal(QStringLiteral(":SENSE:AVER:COUNT?")));
        break;
    case ZVH:
        Faverage = RoundEven(QueryVal(QStringLiteral("SWEEP:COUNT?")));
        break;
    case W360:
    case AN37000:
    case MS462x:
        Faverage = RoundEven(QueryVal(QStringLiteral("AVG;OPA")));
        break;
    case R3751:
    case R3761:
        if (QueryVal(QStringLiteral("AVERAGE? ")) == 0) {
            Faverage = 1;
            break;
        }
        for (int factor : {128, 64, 32, 16, 8, 4, 2})
            if (QueryVal("AVR" + QString::number(factor) + "? ") == 1) {
                Faverage = factor;
                break;
            }
        break;
    case CM804:
        Faverage = RoundEven(QueryVal("SENS" + Ch() + ":AVER:COUN?"));
        break;
    }
    return Faverage;
}

// ---- Reference level

void TVNA::SetLevel(double value)
{
    ConnectDCOM();
    StoreAfterSend(Flevel, value, -1e9, [&] {
        switch (GetModel()) {
        case HP8753:
        case HP8510:
        case HP8510C:
        case HP8720:
        case HP4395:
            WriteValue(QStringLiteral("REFV "), QStringLiteral(";"), value);
            break;
        case PNA:
        case ENA:
        case ZVB:
            WriteValue("DISP:WIND" + Ch() + ":TRAC:Y:RLEV ", {}, value);
            break;
        case HP8712:
        case ZVR:
        case ZVH:
        case N99xx:
            WriteValue(QStringLiteral("DISP:WIND:TRAC:Y:RLEV "), {}, value);
            break;
        case W360:
            WriteValue(QStringLiteral("OFF "), QStringLiteral("XX1"), value);
            break;
        case AN37000:
        case MS462x:
            WriteValue(QStringLiteral("OFF "), {}, value);
            break;
        case R3860:
            WriteValue("DISP" + Ch() + ":WIND:Y1:SCAL:RLEV ", {}, value);
            break;
        case R3764:
            WriteValue("DISP:WIND" + Ch() + ":Y1:RLEV ", {}, value);
            break;
        case R3751:
        case R3761:
            WriteValue(QStringLiteral("REFV "), {}, value);
            break;
        case CM804:
            WriteValue("DISP:WIND" + Ch() + ":TRAC1:Y:SCAL:RLEV ", {}, value);
            break;
        }
    });
}

double TVNA::GetLevel()
{
    ConnectDCOM();
    if (Flevel != -1e9)
        return Flevel;
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
    case R3751:
    case R3761:
        Flevel = QueryVal(QStringLiteral("REFV?"));
        break;
    case HP8510:
    case HP8510C:
        Flevel = QueryVal(QStringLiteral("REFV; OUTPACTI; "));
        break;
    case PNA:
    case ENA:
    case ZVB:
        Flevel = QueryVal("DISP:WIND" + Ch() + ":TRAC:Y:RLEV?");
        break;
    case HP8712:
    case ZVR:
    case ZVH:
    case N99xx:
        Flevel = QueryVal(QStringLiteral("DISP:WIND:TRAC:Y:RLEV?"));
        break;
    case W360:
        Flevel = QueryVal(QStringLiteral("OFF;OPA"));
        break;
    case AN37000:
    case MS462x:
        Flevel = QueryVal(QStringLiteral("OFF?"));
        break;
    case R3860:
        Flevel = QueryVal("DISP" + Ch() + ":WIND:Y1:SCAL:RLEV?");
        break;
    case R3764:
        Flevel = QueryVal("DISP:WIND" + Ch() + ":Y1:RLEV?");
        break;
    case CM804:
        Flevel = QueryVal("DISP:WIND" + Ch() + ":TRAC1:Y:SCAL:RLEV?");
        LogServer("DCOM:< RefLev=" + UserNumber(Flevel));
        break;
    }
    return Flevel;
}

// ---- Scale per division

void TVNA::SetVertRes(double value)
{
    ConnectDCOM();
    StoreAfterSend(FVertRes, value, 1e-9, [&] {
        switch (GetModel()) {
        case HP8753:
        case HP8720:
        case HP4395:
            WriteValue(QStringLiteral("SCAL "), QStringLiteral(";"), value);
            break;
        case HP8510:
        case HP8510C:
            WriteValue(QStringLiteral("SCAL "), QStringLiteral("; "), value);
            break;
        case ZVH:
            // The full scale of ten divisions.
            WriteValue(QStringLiteral("DISP:WIND:TRACE:Y:SCAL "), {}, 10 * value);
            break;
        case PNA:
        case ENA:
        case ZVB:
            WriteValue("DISP:WIND" + Ch() + ":TRAC:Y:PDIV ", {}, value);
            break;
        case N99xx:
            WriteValue(QStringLiteral("DISP:WIND:TRAC:Y:PDIV "), {}, value);
            break;
        case HP8712:
        case ZVR:
            WriteValue(QStringLiteral("DISP:TRAC:Y:PDIV "), {}, value);
            break;
        case W360:
        case AN37000:
        case MS462x:
            WriteValue(QStringLiteral("SCL "), QStringLiteral("XX1"), value);
            break;
        case R3860:
            WriteValue("DISP" + Ch() + ":WIND:Y1:SCAL:PDIV ", {}, value);
            break;
        case R3764:
            WriteValue("DISP:WIND" + Ch() + ":Y1:PDIV ", {}, value);
            break;
        case R3751:
        case R3761:
            WriteValue(QStringLiteral("SDIV "), {}, value);
            break;
        case CM804:
            WriteValue("DISP:WIND" + Ch() + ":TRAC1:Y:SCAL:PDIV ", {}, value);
            break;
        }
    });
}

double TVNA::GetVertRes()
{
    ConnectDCOM();
    if (FVertRes >= 1e-8)
        return FVertRes;
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        FVertRes = QueryVal(QStringLiteral("SCAL?"));
        break;
    case HP8510:
    case HP8510C:
        FVertRes = QueryVal(QStringLiteral("SCAL; OUTPACTI; "));
        break;
    case ZVH:
        FVertRes = QueryVal(QStringLiteral("DISP:WIND:TRACE:Y:SCAL?")) / 10;
        break;
    case N99xx:
        FVertRes = QueryVal(QStringLiteral("DISP:WIND:TRAC:Y:PDIV?"));
        break;
    case PNA:
    case ENA:
    case ZVB:
        FVertRes = QueryVal("DISP:WIND" + Ch() + ":TRAC:Y:PDIV?");
        break;
    case HP8712:
    case ZVR:
        FVertRes = QueryVal(QStringLiteral("DISP:TRAC:Y:PDIV?"));
        break;
    case W360:
        FVertRes = QueryVal(QStringLiteral("SCL;OPA"));
        break;
    case AN37000:
    case MS462x:
        FVertRes = QueryVal(QStringLiteral("SCL OPA"));
        break;
    case R3860:
        FVertRes = QueryVal("DISP" + Ch() + ":WIND:Y1:SCAL:PDIV?");
        break;
    case R3764:
        FVertRes = QueryVal("DISP:WIND" + Ch() + ":Y1:PDIV?");
        break;
    case R3751:
    case R3761:
        FVertRes = QueryVal(QStringLiteral("SDIV?"));
        break;
    case CM804:
        FVertRes = QueryVal("DISP:WIND" + Ch() + ":TRAC1:Y:SCAL:PDIV?");
        LogServer("DCOM:< VertRes=" + UserNumber(FVertRes));
        break;
    }
    return FVertRes;
}

// ---- Reference position

void TVNA::SetRefPos(double value)
{
    ConnectDCOM();
    StoreAfterSend(Fvertpos, value, -1.0, [&] {
        switch (GetModel()) {
        case HP8753:
        case HP8720:
        case HP4395:
            WriteValue(QStringLiteral("REFP "), QStringLiteral(";"), value);
            break;
        case HP8510:
        case HP8510C:
            WriteValue(QStringLiteral("REFP "), QStringLiteral("; "), value);
            break;
        case ZVH:
        case N99xx:
            WriteValue(QStringLiteral("DISP:WIND:TRACE:Y:RPOS "), {}, value);
            break;
        case PNA:
        case ENA:
        case ZVB:
            WriteValue("DISP:WIND" + Ch() + ":TRAC:Y:RPOS ", {}, value);
            break;
        case HP8712:
        case ZVR:
            WriteValue(QStringLiteral("DISP:TRAC:Y:RPOS "), {}, value);
            break;
        case W360:
        case AN37000:
        case MS462x:
            WriteValue(QStringLiteral("REF "), QStringLiteral(" XX1"), value);
            break;
        case R3860:
            WriteValue("DISP" + Ch() + ":WIND:Y1:SCAL:RPOS ", {}, value);
            break;
        case R3764:
            WriteValue("DISP:WIND" + Ch() + ":Y1:RPOS ", {}, value);
            break;
        case R3751:
        case R3761:
            WriteValue(QStringLiteral("REFP "), {}, value);
            break;
        case CM804:
            WriteValue("DISP:WIND" + Ch() + ":TRAC1:Y:SCAL:RPOS ", {}, std::round(value));
            break;
        }
    });
}

double TVNA::GetRefPos()
{
    ConnectDCOM();
    if (Fvertpos != -1)
        return Fvertpos;
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
    case R3751:
    case R3761:
        Fvertpos = QueryVal(QStringLiteral("REFP?"));
        break;
    case HP8510:
    case HP8510C:
        Fvertpos = QueryVal(QStringLiteral("REFP; OUTPACTI; "));
        break;
    case ZVH:
    case N99xx:
        Fvertpos = QueryVal(QStringLiteral("DISP:WIND:TRACE:Y:RPOS?"));
        break;
    case PNA:
    case ENA:
    case ZVB:
        Fvertpos = QueryVal("DISP:WIND" + Ch() + ":TRAC:Y:RPOS?");
        break;
    case HP8712:
    case ZVR:
        Fvertpos = QueryVal(QStringLiteral("DISP:TRAC:Y:RPOS?"));
        break;
    case W360:
        Fvertpos = QueryVal(QStringLiteral("REF;OPA"));
        break;
    case AN37000:
    case MS462x:
        Fvertpos = QueryVal(QStringLiteral("REF OPA"));
        break;
    case R3860:
        Fvertpos = QueryVal("DISP" + Ch() + ":WIND:Y1:SCAL:RPOS?");
        break;
    case R3764:
        Fvertpos = QueryVal("DISP:WIND" + Ch() + ":Y1:RPOS?");
        break;
    case CM804:
        Fvertpos = RoundEven(QueryVal("DISP:WIND" + Ch() + ":TRAC1:Y:SCAL:RPOS?"));
        break;
    }
    return Fvertpos;
}

// ---- Attenuators (one stored value for all ports)

void TVNA::SetAtten(int port, int value)
{
    ConnectDCOM();
    const QString p = QString::number(port);
    StoreAfterSend(Fatten, value, -1, [&] {
        switch (GetModel()) {
        case HP8753:
        case HP8720:
        case HP4395:
            WriteValue("ATTP" + p + " ", QStringLiteral("dB"), value);
            break;
        case HP8510:
        case HP8510C:
            WriteValue(QStringLiteral("ATTP "), QStringLiteral("; "), value);
            break;
        case PNA:
        case ENA:
            WriteValue("SOUR" + Ch() + ":POW:ATT ", {}, value);
            break;
        case N99xx:
            WriteValue(QStringLiteral("SOUR:POW:ATT "), {}, value);
            break;
        case ZVH:
            WriteValue(QStringLiteral("INP:ATTEN "), {}, value);
            break;
        case HP8712:
        case ZVR:
        case ZVB:
            WriteValue("SOUR:POW" + p + ":ATT ", {}, value);
            break;
        case W360:
        case AN37000:
        case MS462x:
            WriteValue("SA" + p + " ", QStringLiteral("XX1"), value);
            break;
        case R3860:
            WriteValue("OUTP1:ATT" + p + " ", {}, value);
            break;
        case R3764:
            WriteValue("INP" + p + ":ATT ", {}, value);
            break;
        case R3751:
        case R3761:
            WriteValue(QStringLiteral("ATTI "), {}, value);
            break;
        case CM804:
            break;
        }
    });
}

int TVNA::GetAtten(int port)
{
    ConnectDCOM();
    if (Fatten != -1)
        return Fatten;
    const QString p = QString::number(port);
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        Fatten = RoundEven(QueryVal("ATTP" + p + "?"));
        break;
    case HP8510:
    case HP8510C:
        Fatten = RoundEven(QueryVal("ATTP" + p + "; OUTPACTI; "));
        break;
    case PNA:
    case ENA:
        Fatten = RoundEven(QueryVal("SOUR" + Ch() + ":POW:ATT?"));
        break;
    case N99xx:
        Fatten = RoundEven(QueryVal(QStringLiteral("SOUR:POW:ATT?")));
        break;
    case ZVH:
        Fatten = RoundEven(QueryVal(QStringLiteral("INP:ATTEN?")));
        break;
    case HP8712:
    case ZVR:
    case ZVB:
        Fatten = RoundEven(QueryVal("SOUR:POW" + p + ":ATT?"));
        break;
    case W360:
    case AN37000:
    case MS462x:
        Fatten = RoundEven(QueryVal("SA" + p + " OPA"));
        break;
    case R3860:
        Fatten = RoundEven(QueryVal("OUTP1:ATT" + p + "?"));
        break;
    case R3764:
        Fatten = RoundEven(QueryVal("INP" + p + ":ATT?"));
        break;
    case R3751:
    case R3761:
        Fatten = RoundEven(QueryVal(QStringLiteral("ATTI?")));
        break;
    case CM804:
        break;
    }
    return Fatten;
}

// ---- Marker 1

void TVNA::SetMrkFreq(double hertz)
{
    ConnectDCOM();
    switch (GetModel()) {
    case HP8753:
    case HP8510:
    case HP8510C:
    case HP8720:
    case HP4395:
        WriteValue(QStringLiteral("MARK1 "), QStringLiteral("; "), hertz);
        break;
    case HP8712:
    case PNA:
    case ENA:
    case ZVR:
    case ZVB:
    case ZVH:
        Write(QStringLiteral("CALC:MARK ON"));
        if (!Fcw)
            WriteValue("CALC" + Ch() + ":MARK1:X ", {}, hertz);
        break;
    case N99xx:
        Write(QStringLiteral("CALC:MARK1 NORM"));
        if (!Fcw)
            WriteValue(QStringLiteral("CALC:MARK1:X "), {}, hertz);
        break;
    case W360:
        WriteValue(QStringLiteral("MK1 "), QStringLiteral("XX1"), hertz);
        break;
    case AN37000:
    case MS462x:
        WriteValue(QStringLiteral("MK1 "), {}, hertz);
        break;
    case R3860:
    case R3764:
        WriteValue("MARK" + Ch() + ":ACT:STIM ", {}, hertz);
        break;
    case R3751:
    case R3761:
        WriteValue(QStringLiteral("MRK1A "), {}, hertz);
        break;
    case CM804:
        WriteValue("CALC" + Ch() + ":SEL:MARK1:X ", {}, hertz);
        break;
    }
}

double TVNA::GetMrkFreq()
{
    ConnectDCOM();
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        return QueryVal(QStringLiteral("MARK1?"));
    case HP8510:
    case HP8510C:
        return QueryVal(QStringLiteral("MARK1; OUTPACTI; "));
    case HP8712:
    case PNA:
    case ENA:
    case ZVR:
    case ZVB:
    case ZVH:
        return QueryVal("CALC" + Ch() + ":MARK1:X?");
    case N99xx:
        return QueryVal(QStringLiteral("CALC:MARK1:X?"));
    case W360:
        return QueryVal(QStringLiteral("SA "));
    case AN37000:
    case MS462x:
        return QueryVal(QStringLiteral("MK1?"));
    case R3860:
    case R3764:
        return QueryVal("MARK" + Ch() + ":ACT:STIM?");
    case R3751:
    case R3761:
        return QueryVal(QStringLiteral("MRK1A?"));
    case CM804:
        return QueryVal("CALC" + Ch() + ":SEL:MARK1:X?");
    }
    return 0;
}

void TVNA::PeakFind()
{
    ConnectDCOM();
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        Write(QStringLiteral("MARKMAXI; "));
        break;
    case HP8510:
    case HP8510C:
        Write(QStringLiteral("MARK1; MARKMAXI; "));
        break;
    case ENA:
        // The search type alone; the analyser searches again on every sweep.
        Write("CALC" + Ch() + ":MARK1:FUNC:TYPE MAX");
        break;
    case HP8712:
        Write("CALC" + Ch() + ":MARK1:FUNC MAX");
        break;
    case PNA:
        Write(QStringLiteral("CALC:MARK1 ON"));
        Write("CALC" + Ch() + ":MARK1:FUNC:EXEC MAX");
        break;
    case N99xx:
        Write(QStringLiteral("CALC:MARK1:FUNC:MAX"));
        break;
    case ZVR:
    case ZVB:
    case ZVH:
        Write("CALC" + Ch() + ":MARK1:MAX");
        break;
    case W360:
    case AN37000:
    case MS462x:
        Write(QStringLiteral("MMX"));
        break;
    case R3860:
    case R3764:
        Write("MARK" + Ch() + ":SEAR MAX");
        break;
    case R3751:
    case R3761:
        Write(QStringLiteral("MAXSRCH"));
        break;
    case CM804: {
        const QString marker = "CALC" + Ch() + ":SEL:MARK1:FUNC:";
        Write(marker + "TYPE MAX");
        Write(marker + "EXEC");
        break;
    }
    }
}

Tcomplex TVNA::GetMrkData()
{
    ConnectDCOM();
    QString request;
    switch (GetModel()) {
    case HP8753:
    case HP8510:
    case HP8510C:
    case HP8720:
    case HP4395:
        request = QStringLiteral("OUTPMARK; ");
        break;
    case HP8712:
    case PNA:
    case ENA:
    case ZVR:
    case ZVB:
    case ZVH:
        request = "CALC" + Ch() + ":MARK1:Y?";
        break;
    case N99xx:
        request = QStringLiteral("CALC:MARK1:Y?");
        break;
    case W360:
        request = QStringLiteral("MMX");
        break;
    case AN37000:
    case MS462x:
        request = QStringLiteral("OM1");
        break;
    case R3764:
        request = "FETCH" + Ch() + "?";
        break;
    case R3860:
        request = "FETCH" + Ch();
        break;
    case R3751:
    case R3761:
        request = QStringLiteral("MKR1A?");
        break;
    case CM804:
        request = "CALC" + Ch() + ":SEL:MARK1:Y?";
        break;
    }
    Write(request);
    // Fields are taken whole whether or not the transport left the reply's
    // terminator: "0.5,-0.25" is 0.5 - j0.25 and a lone "1.2E-3" reads whole.
    QStringList fields = Read().split(u',');
    if (GetModel() == R3751 || GetModel() == R3761)
        fields.removeFirst();
    if (fields.isEmpty() || TrimLine(fields.first()).isEmpty())
        throw EConvertError("Marker reading is empty");
    Tcomplex value;
    value.r = MarkerField(fields.at(0));
    value.i = fields.size() > 1 && !TrimLine(fields.at(1)).isEmpty() ? MarkerField(fields.at(1)) : 0;
    return value;
}

void TVNA::Markersoff()
{
    ConnectDCOM();
    switch (GetModel()) {
    case HP8753:
    case HP8510:
    case HP8510C:
    case HP8720:
    case HP4395:
        Write(QStringLiteral("MARKOFF; "));
        break;
    case R3860:
    case R3764:
        Write(QStringLiteral("MARK:AOFF "));
        break;
    case R3751:
    case R3761:
        Write(QStringLiteral("MARKAOFF "));
        break;
    case N99xx:
        Write(QStringLiteral("CALC:MARK:AOFF"));
        break;
    case CM804:
        Write("CALC" + Ch() + ":SEL:MARK1:STAT OFF");
        break;
    default:
        break;
    }
}
