#include "instruments/drivers/VNA.h"

#include "data/FileParser.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/RemoteLog.h"
#include "instruments/bus/BusWait.h"

using enum TVNAtype;

TVNA::TVNA(QObject *owner) : TInstrument(owner)
{
    Ftrace = 1;
    Fports = 2;
    Ffrom = 1;
    Fto = 2;
    Frbw = 0;
    FdelayAfterReset = 0;
    FdelayAfterSet = 0;
    Ftype = int(HP8753);
    AsciiMode = false;
    Tracesweeps = true;
    HasScreen = true;
    Name = QStringLiteral("VNA");
    InstClass = QStringLiteral("VNA");
    InstType = IT_vna;
    SetModelStrings(ModelNames());
    TVNA::Invalidate();
}

TVNA::~TVNA() = default;

const QStringList &TVNA::ModelNames()
{
    static const QStringList names = {"HP8752/3",    "HP8510A/B",   "HP8510C",    "HP8719/20",       "HP8711/12/14",
                                      "AGL-PNA",     "AGL-ENA",     "HP4395/6",   "WIL-360",         "ANR-R37xxx",
                                      "ANR-MS462x",  "RS-ZVR",      "RS-ZVA/B/T", "ADV-R3860",       "ADV-R3751/52/53",
                                      "ADV-R3761/62/63", "ADV-R3764/65/66/67", "RS-ZVH", "CM804", "AGL-FFNA"};
    return names;
}

QString MeasureName(TVNAmeasure m)
{
    switch (m) {
    case TVNAmeasure::S11:
        return QStringLiteral("S11");
    case TVNAmeasure::S12:
        return QStringLiteral("S12");
    case TVNAmeasure::S21:
        return QStringLiteral("S21");
    case TVNAmeasure::S22:
        return QStringLiteral("S22");
    case TVNAmeasure::S00:
        break;
    }
    return {};
}

void RegisterVNAClass()
{
    TProjectInstruments::RegisterClass(QStringLiteral("VNA"), [] { return std::make_unique<TVNA>(); });
}

void TVNA::SetModel(int value) { SetModelIndex(value); }

void TVNA::SetModelIndex(int value) { Ftype = value & 0x7F; }

// ---- Private helpers

void TVNA::ConnectDCOM()
{
    if (RCtype() != rc_dcom) {
        FServerConnected = false;
        return;
    }
    // The server families speak SCPI over the instrument's socket, which the
    // first transfer opens (after the user confirmed a target from a file).
    if (GetModel() == CM804 && !FServerConnected) {
        LogServer(QStringLiteral("DCOM: connecting"));
        FServerConnected = true;
        LogServer(QStringLiteral("DCOM: connected"));
    }
}

void TVNA::LogServer(const QString &line) const { RemoteLog().Add(line); }

void TVNA::WriteValue(const QString &prefix, const QString &units, double value)
{
    Write(prefix + QString::fromStdString(FloatToStrDot(value)) + units);
}

void TVNA::NetworkModeQuery() { Query(QStringLiteral("INST:SEL \"NA\";*OPC?")); }

// ---- Reset, identification, measurement preparation

void TVNA::Reset()
{
    ConnectDCOM();
    switch (GetModel()) {
    case HP8753:
    case HP8510:
    case HP8510C:
        Write(QStringLiteral("PRES; "));
        break;
    case HP8720:
        Write(QStringLiteral("RST;"));
        break;
    case HP4395:
        Write(QStringLiteral("PRES"));
        Write(QStringLiteral("NA"));
        SetNsel(2);
        break;
    case W360:
    case MS462x:
        Write(QStringLiteral("RST"));
        break;
    case AN37000:
        Write(QStringLiteral("RST"));
        BusDelay(1000);
        Write(QStringLiteral("DSP"));
        break;
    case R3751:
        Write(QStringLiteral("IP"));
        break;
    case R3761:
        Write(QStringLiteral("OLDC OFF"));
        Write(QStringLiteral("*RST"));
        break;
    case CM804:
        Write(QStringLiteral("SYST:PRES"));
        break;
    case N99xx:
        Write(QStringLiteral("*RST"));
        NetworkModeQuery();
        SetNsel(0);
        break;
    case HP8712:
    case PNA:
    case ENA:
    case ZVR:
    case ZVB:
    case R3860:
    case R3764:
    case ZVH:
        Write(QStringLiteral("*RST"));
        break;
    }
    Invalidate();
    if (DelayAfterReset() > 0)
        BusDelay(DelayAfterReset());
}

void TVNA::Invalidate()
{
    Fpoints = 0;
    FStart = -1e9;
    Fstop = -1e9;
    Flevel = -1e9;
    Frbw = 0;
    Fchannel = 0;
    Faverage = -1;
    FVertRes = 1e-9;
    Fvertpos = -1;
    Fatten = -1;
    FchartType = vctnone;
}

QString TVNA::ReadInfo()
{
    ConnectDCOM();
    switch (GetModel()) {
    case HP8753:
    case HP8720:
    case HP4395:
        return Query(QStringLiteral("IDN?"));
    case HP8510:
    case HP8510C:
        return QStringLiteral("HP8510");
    case W360:
        return Query(QStringLiteral("OID"));
    case R3751:
    case R3761:
        return Query(QStringLiteral("IDNT?"));
    case R3764:
        return Query(QStringLiteral("OLDC OFF; *IDN?"));
    default:
        // The PNA's and the CM804's identification over their SCPI socket too.
        return Query(QStringLiteral("*IDN?"));
    }
}

void TVNA::InitMeasure()
{
    switch (GetModel()) {
    case PNA: {
        const QString ch = Ch();
        const QString cat = Query("CALC" + ch + ":PAR:CAT?");
        QString name;
        if (cat.isEmpty() || cat == QLatin1String("\"NO CATALOG\"")) {
            name = "CH" + ch + "_S11_1";
            Write("CALC" + ch + ":PAR:DEF '" + name + "',S11");
        } else {
            name = cat.mid(1);
            const qsizetype comma = name.indexOf(u',');
            if (comma >= 0)
                name.truncate(comma);
        }
        Write("CALC:PAR:SEL '" + name + "'");
        break;
    }
    case ZVB:
        if (!Query(QStringLiteral("CALC:PAR:CAT?")).contains(QLatin1String("Vorn1"))) {
            Write("CALC" + Ch() + ":PAR:SDEF 'Vorn1','S11'");
            Write(QStringLiteral("DISP:WIND1:STAT on"));
            Write(QStringLiteral("DISP:WIND1:TRAC99:FEED 'Vorn1'"));
            Write(QStringLiteral("CALC:PAR:SEL 'Vorn1'"));
        }
        break;
    case R3764:
        Write(QStringLiteral("OLDC OFF"));
        break;
    case N99xx:
        if (GetNsel() == -1) {
            NetworkModeQuery();
            SetNsel(0);
        }
        break;
    default:
        break;
    }
}

Tcomplex TVNA::Readval()
{
    TakeSweep();
    PeakFind();
    return GetMrkData();
}

Tcomplex TVNA::Readval(double Freq)
{
    if (GetCW())
        SetFrequency(Freq);
    TakeSweep();
    SetMrkFreq(Freq);
    return GetMrkData();
}

TVpoints TVNA::GetS(int From, int fto)
{
    SetMeasure(From, fto);
    TakeSweep();
    GetVectorScreen(0);
    return Screen;
}

// ---- Project block

void TVNA::AddText(QStringList &f, const QString &indent) const
{
    TInstrument::AddText(f, indent);
    const QString k = indent + "  ";
    f.append(k + "Ports=" + QString::number(Ports()));
    f.append(k + "Model=" + QString::number(int(GetModel())));
    f.append(k + "Formatted=" + (Fformatted ? "1" : "0"));
    f.append(k + "traceSweeps=" + (Tracesweeps ? "1" : "0"));
    f.append(k + "ASCIImode=" + (AsciiMode ? "1" : "0"));
    f.append(indent + "EndInst");
}

void TVNA::Load(TFileParser &f)
{
    TInstrument::Load(f);
    f.Expect(QStringLiteral("Model"));
    SetModel(f.GetInt());
    f.Expect(QStringLiteral("Formatted"));
    Fformatted = f.GetBool();
    f.Expect(QStringLiteral("traceSweeps"));
    Tracesweeps = f.GetBool();
    f.Expect(QStringLiteral("ASCIImode"));
    AsciiMode = f.GetBool();
    f.Expect(QStringLiteral("EndInst"));
}
