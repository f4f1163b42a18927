/*
 * Drives a multimeter either through an IVI driver session or by sending it command strings taken
 * from the table that Commands() returns. Operations that talk to the meter first run Init, which
 * brings IVIdrv into line with the current RCtype, and then branch on that pointer: set means IVI,
 * null means the bus. FMeastype carries the measurement type between calls, so the type has to be
 * set or asked before a range that depends on it. On the bus, answer lines are counted exactly,
 * because a line left unread would be taken for the answer to the next query.
 */
#include "instruments/drivers/Dmm.h"

#include "data/FileParser.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/drivers/DmmCommands.h"
#include "instruments/ivi/IviControl.h"
#include "instruments/ivi/IviDmm.h"
#include "numeric/Errors.h"

namespace {

// IviDmm trigger sources.
constexpr int IviTriggerImmediate = 1;
constexpr int IviTriggerSoftware = 3;

} // namespace

Tdmm::Tdmm(QObject *owner) : TInstrument(owner)
{
    Faddress = 7;
    Ftype = AGL34401;
    // Counted from 1: a value of 2 or more selects FUNC2? and MEAS2? in the fluke branches, a
    // lower one FUNC1? and MEAS1?.
    Fchannel = 1;
    Name = QStringLiteral("DMM");
    InstClass = QStringLiteral("DMM");
    InstType = IT_dmm;
    HasScreen = false;
    SetModelStrings(ModelNames());
    FMeastype = mmtUnknown;
}

Tdmm::~Tdmm() = default;

void RegisterDmmClass()
{
    TProjectInstruments::RegisterClass(QStringLiteral("DMM"), [] { return std::make_unique<Tdmm>(); });
}

// Returns at once when the IVI session already exists, so each operation can call it. IVIdrv is
// assigned only after every check has passed: a failed attempt leaves it null, and the next
// operation tries again.
void Tdmm::Init()
{
    if (RCtype() == rc_IVI) {
        if (IVIdrv)
            return;
        InitIVI();
        Ftype = DMM_IVI;
        IIviSessionFactory *factory = TIviRuntime::Instance().Factory();
        if (!factory)
            throw ETrellinError("IVI drivers are not available on this computer");
        const std::shared_ptr<IIviDriver> driver = CreateIviDriver(*factory, Name);
        std::shared_ptr<IIviDmm> dmm = IviQuery<IIviDmm>(driver);
        if (!dmm)
            throw ETrellinError(("The IVI driver of " + Name + " is not a multimeter driver (no IviDmm interface)")
                                    .toStdString());
        IVIdrv = std::make_unique<TIviDmm>(Name, dmm);
        FinitIVI = true;
        return;
    }
    // The transport has changed away from IVI. DeinitIVI runs while the session object still
    // exists; clearing the pointer then sends later calls down the bus path.
    if (IVIdrv) {
        DeinitIVI();
        FinitIVI = false;
        IVIdrv.reset();
    }
}

// Reads and discards the given number of answer lines. An empty command, meaning the model has
// none for this step, skips the reads too, which would otherwise wait for an answer nobody asked
// for.
void Tdmm::Send(const QString &command, int reads)
{
    if (command.isEmpty())
        return;
    Write(command);
    for (int i = 0; i < reads; ++i)
        Read();
}

void Tdmm::Reset()
{
    Init();
    if (IVIdrv) {
        IVIdrv->Utility().Reset();
        return;
    }
    Send(QString::fromLatin1(Commands().reset), Commands().resetReads);
}

QString Tdmm::ReadInfo()
{
    Init();
    if (IVIdrv)
        return IVIdrv->Identity().Summary();
    return Query(QStringLiteral("*IDN?"));
}

// The type is remembered even when it lies outside the measurable range and nothing is sent.
void Tdmm::SetMeasType(TMtype value)
{
    Init();
    FMeastype = value;
    if (value < mmtdcvolts || value > mmtFreq)
        return;
    if (IVIdrv) {
        // Indexed by the TMtype value, so the order must follow that enum.
        static const int functions[] = {IviDmmDCVolts,   IviDmmDCCurrent, IviDmmACVolts,  IviDmmACCurrent,
                                        IviDmmTemperature, IviDmm2WireRes, IviDmmFrequency};
        IVIdrv->Set_Function_(functions[value]);
        return;
    }
    // The table entry is tested before the channel suffix is joined on, since a suffix alone is
    // not empty and Send would write it.
    const TDmmCommands &c = Commands();
    // A meter that was sent nothing answers nothing: no line is awaited then.
    if (const char *command = c.measType[std::size_t(value)]; *command)
        Send(QString::fromLatin1(command) + (c.channelSuffix ? ChannelSuffix() : QString()), c.measTypeReads);
}

// A function without a case here, or a model that cannot be asked, leaves the last known type in
// place.
TMtype Tdmm::GetMeasType()
{
    Init();
    if (IVIdrv) {
        switch (IVIdrv->Get_Function_()) {
        case IviDmmDCVolts: FMeastype = mmtdcvolts; break;
        case IviDmmACVolts: FMeastype = mmtacvolts; break;
        case IviDmmDCCurrent: FMeastype = mmtdcamps; break;
        case IviDmmACCurrent: FMeastype = mmtacamps; break;
        case IviDmm2WireRes: FMeastype = mmtohms; break;
        case IviDmmFrequency: FMeastype = mmtFreq; break;
        case IviDmmTemperature: FMeastype = mmttemp; break;
        default: break;
        }
        return FMeastype;
    }
    switch (Commands().typeAsk) {
    case TDmmTypeAsk::scpi:
        FMeastype = ScpiMeasType(Query(QStringLiteral("CONF?")), FMeastype);
        break;
    case TDmmTypeAsk::fluke:
        // The query's own answer line, then the function, then the line after it.
        Query(Fchannel >= 2 ? QStringLiteral("FUNC2?") : QStringLiteral("FUNC1?"));
        FMeastype = FlukeMeasType(Read(), FMeastype);
        Read();
        break;
    case TDmmTypeAsk::none:
        break;
    }
    return FMeastype;
}

void Tdmm::SetRange(int value)
{
    Init();
    Frange = value;
    if (IVIdrv) {
        // Index 3 gives 10; an index outside 0 to 7 gives 1, whereas the bus path sends nothing
        // for it.
        static const double ranges[] = {-1, 0.1, 1, 10, 100, 1000, 1e7, 1e10};
        IVIdrv->Set_Range(value >= 0 && value < 8 ? ranges[value] : 1);
        return;
    }
    const TDmmCommands &c = Commands();
    // The first entry decides for the whole resistance column: if it is empty, the general column
    // is used even for ohms.
    const auto &column = FMeastype == mmtohms && *c.rangeOhms[0] ? c.rangeOhms : c.range;
    if (value >= 0 && value < 8)
        Send(QString::fromLatin1(column[std::size_t(value)]), c.rangeReads);
}

void Tdmm::TakeSweep()
{
    Init();
    if (IVIdrv) {
        IVIdrv->Get_Measurement().Initiate();
        return;
    }
    Send(QString::fromLatin1(Commands().takeSweep), Commands().takeSweepReads);
}

// Over IVI this only selects the trigger source; TakeSweep initiates the measurement.
void Tdmm::SingleSweep()
{
    Init();
    if (IVIdrv) {
        IVIdrv->Get_Trigger().Set_Source(IviTriggerSoftware);
        return;
    }
    Send(QString::fromLatin1(Commands().single));
}

void Tdmm::Cont()
{
    Init();
    if (IVIdrv) {
        IVIdrv->Get_Trigger().Set_Source(IviTriggerImmediate);
        return;
    }
    Send(QString::fromLatin1(Commands().cont));
}

double Tdmm::Readval()
{
    Init();
    if (IVIdrv)
        return IVIdrv->Get_Measurement().Read(VisaTimeOut);
    const TDmmCommands &c = Commands();
    switch (c.read) {
    case TDmmRead::query:
        return QueryVal(QString::fromLatin1(c.readQuery));
    case TDmmRead::fluke: {
        // The answer to the query is an echo; the reading is the next line.
        Query(Fchannel >= 2 ? QStringLiteral("MEAS2?") : QStringLiteral("MEAS1?"));
        // The line after the reading is fetched before the text is checked, so a rejected value
        // leaves nothing behind for the next query.
        QString s = Read();
        Read();
        CheckValueString(s);
        return StrToFloatDot(s.toStdString());
    }
    // Asks the meter for its function first, so the query fits a function changed since the last
    // call. A type without a query reads as 0.
    case TDmmRead::byType: {
        const TMtype type = GetMeasType();
        if (type < mmtdcvolts || type > mmtFreq || !*c.readByType[std::size_t(type)])
            return 0;
        return QueryVal(QString::fromLatin1(c.readByType[std::size_t(type)]));
    }
    case TDmmRead::none:
        break;
    }
    throw ETrellinError(
        (Name + ": this multimeter model has no reading without its IVI transport").toStdString());
}

// Cont goes first so that the meter is triggering by itself again before the base class releases
// it.
void Tdmm::Local()
{
    Cont();
    TInstrument::Local();
}

void Tdmm::AddText(QStringList &f, const QString &indent) const
{
    TInstrument::AddText(f, indent);
    f.append(indent + "  Model=" + QString::number(GetModel()));
    f.append(indent + "EndInst");
}

// Expects the entries in the order AddText writes them: the base class's, then Model, then
// EndInst.
void Tdmm::Load(TFileParser &f)
{
    TInstrument::Load(f);
    f.Expect(QStringLiteral("Model"));
    SetModelIndex(f.GetInt());
    f.Expect(QStringLiteral("EndInst"));
}
