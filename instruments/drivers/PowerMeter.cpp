/*
 * Sets a power meter's frequency, triggers it and brings its answer to one number, whichever way
 * the model is read. SetFrequency, Trigger and ReadPower each begin with Prepare, which settles
 * the transport and may change the model, so the command row is looked up only afterwards.
 * SetFrequency and Trigger then pass through SelectPMMode and end with the settling delay, and
 * ReadPower calls Trigger itself off the IVI transport. PowerMeterReadAverage sits on top and
 * repeats ReadPower until the values hold still.
 */
#include "instruments/drivers/PowerMeter.h"

#include "data/FileParser.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/bus/BusWait.h"
#include "instruments/drivers/LbApi.h"
#include "instruments/drivers/PmCommands.h"
#include "instruments/ivi/IviControl.h"
#include "instruments/ivi/IviPwrMeter.h"
#include "numeric/Errors.h"

#include <cmath>

namespace {

using C = TPmCommands;
using enum TPmRead;

// The IviPwrMeter unit value for dBm.
constexpr int IviUnitsDBm = 1;

// The readings that arrive as text all end here, so each is checked before it is converted.
double ToNumber(QString s)
{
    TInstrument::CheckValueString(s);
    return StrToFloat(s.toStdString());
}

} // namespace

TPowerMeter::TPowerMeter(QObject *owner) : TInstrument(owner)
{
    Faddress = 13;
    Name = QStringLiteral("PowerMeter");
    InstClass = QStringLiteral("POWERMETER");
    InstType = IT_powmeter;
    SetModelStrings(PMModelNames());
}

TPowerMeter::~TPowerMeter() = default;

void RegisterPowerMeterClass()
{
    TProjectInstruments::RegisterClass(QStringLiteral("POWERMETER"), [] { return std::make_unique<TPowerMeter>(); });
}

void TPowerMeter::AddText(QStringList &f, const QString &indent) const
{
    TInstrument::AddText(f, indent);
    // Load expects Model and then EndInst after the base class's part, so the order here is part
    // of the format.
    f.append(indent + "  Model=" + QString::number(GetModel()));
    f.append(indent + "EndInst");
}

void TPowerMeter::Load(TFileParser &f)
{
    TInstrument::Load(f);
    f.Expect(QStringLiteral("Model"));
    SetModel(TPMtype(f.GetInt()));
    f.Expect(QStringLiteral("EndInst"));
}

void TPowerMeter::Prepare()
{
    if (RCtype() == rc_IVI) {
        // Repeated on each call, so a model chosen meanwhile does not outlast the next operation
        // on IVI.
        SetModel(PM_IVI);
        if (!FinitIVI) {
            InitIVI();
            IIviSessionFactory *factory = TIviRuntime::Instance().Factory();
            if (!factory)
                throw ETrellinError("IVI drivers are not available on this computer");
            std::shared_ptr<IIviPwrMeter> meter = IviQuery<IIviPwrMeter>(CreateIviDriver(*factory, Name));
            if (!meter)
                throw ETrellinError(
                    ("The IVI driver of " + Name + " is not a power meter driver (no IviPwrMeter interface)")
                        .toStdString());
            // The driver and both flags are set only after the factory and the interface were
            // found; after a raise FinitIVI is still false and the next call starts over.
            IVIdrv = std::make_unique<TIviPwrMeter>(Name, meter);
            FinitIVI = true;
            initialised = true;
        }
        return;
    }
    // The transport has left IVI: the session is ended and the class driver dropped before the
    // ordinary Init.
    if (FinitIVI || IVIdrv) {
        DeinitIVI();
        FinitIVI = false;
        IVIdrv.reset();
    }
    Init();
}

TIviPwrMeter &TPowerMeter::Ivi()
{
    // Reached when the model is still PM_IVI but the transport is not, since Prepare does not put
    // an earlier model back.
    if (!IVIdrv)
        throw ETrellinError((Name + ": an IVI power meter is reached only through the IVI transport").toStdString());
    return *IVIdrv;
}

void TPowerMeter::SelectPMMode()
{
    if (Commands().selectsMode) {
        // At 0 the mode is unknown, so the meter is asked and switched only if needed. At 3
        // nothing is sent; another value sends INST PM without asking.
        if (Fnsel == 0) {
            if (Query(QStringLiteral("INST?")) != QLatin1String("PM"))
                Write(QStringLiteral("INST PM"));
        } else if (Fnsel != 3) {
            Write(QStringLiteral("INST PM"));
        }
    }
    // Set for models without modes too, where it has no command behind it.
    Fnsel = 3;
}

QString TPowerMeter::ChannelPrefix() const
{
    // Channels other than 1 all take the second prefix.
    return QString::fromLatin1(Fchannel == 1 ? Commands().prefixA : Commands().prefixB);
}

void TPowerMeter::Settled()
{
    if (DelayAfterSet() > 0)
        BusDelay(DelayAfterSet());
}

void TPowerMeter::SetFrequency(double hertz)
{
    Prepare();
    SelectPMMode();
    FFrequency = hertz;
    const C &c = Commands();
    if (c.read == sensorLibrary) {
        TLbApiLibrary &lib = TLbApiLibrary::Instance();
        lib.Require();
        lib.LB_SetFrequency(Faddress, hertz);
    } else if (c.read == ivi) {
        // The class driver's channels count from 0, Fchannel from 1.
        Ivi().Channels().Getchannel(Fchannel - 1).Set_CorrectionFrequency(hertz);
    } else if (*c.frequency) {
        QString command = QString::fromLatin1(c.frequency);
        command.replace(QLatin1String("{prefix}"), ChannelPrefix());
        command.replace(QLatin1String("{ch}"), QString::number(Fchannel));
        // For the G8650 on channel 1 at 1e9 Hz, Writefunc gets "AE FR ", 1000 and "MZ". A model
        // with an empty frequency text sends nothing, but FFrequency is still kept.
        Writefunc(command, hertz * c.frequencyScale, QString::fromLatin1(c.units));
    }
    Settled();
}

void TPowerMeter::Trigger()
{
    Prepare();
    SelectPMMode();
    const C &c = Commands();
    if (c.read == ivi)
        Ivi().Measurement().SendSoftwareTrigger();
    else if (*c.trigger)
        Write(QString::fromLatin1(c.trigger));
    Settled();
}

double TPowerMeter::ReadPower(double frequency)
{
    Prepare();
    // ReadIvi starts its own measurement, so a software trigger is left out on IVI. Elsewhere
    // Trigger also supplies the delay between trigger and reading.
    if (RCtype() != rc_IVI)
        Trigger();
    const C &c = Commands();
    switch (c.read) {
    case line:
        return ToNumber(Read());
    case query:
        return ToNumber(Query(QString::fromLatin1(c.readQuery)));
    case nrpz: {
        // The sensor answers in watts, the first of a comma-separated list.
        const QString answer = Query(QString::fromLatin1(c.readQuery));
        const double watts = ToNumber(answer.section(u',', 0, 0));
        // Written as a negation so that NaN is refused along with zero and negative values, none
        // of which has a usable logarithm.
        if (!(watts > 0))
            throw ETrellinError(("The power sensor answered " + answer.section(u',', 0, 0).trimmed() +
                                 " W, which has no value in dBm")
                                    .toStdString());
        // Watts to dBm: 0.001 W gives 0, and 0.002 W gives about 3.01.
        return 10 * std::log10(watts * 1000);
    }
    case nsg: {
        // Channels up to 3 have a numbered query, such as POWER:CH2?; higher numbers ask for the
        // forward power.
        const QString ask = Fchannel <= 3 ? "POWER:CH" + QString::number(Fchannel) + "?" : QStringLiteral("POWER:CH:FORW?");
        // Keeps what stands before the first capital D, so "-12.5DBM" is read as -12.5.
        return ToNumber(Query(ask).section(u'D', 0, 0));
    }
    case mi6960:
        return ReadMi6960(frequency);
    case sensorLibrary: {
        TLbApiLibrary &lib = TLbApiLibrary::Instance();
        lib.Require();
        double reading = 0;
        const int result = lib.LB_MeasureCW(Faddress, &reading);
        if (result <= 0)
            throw ETrellinError("LBX driver Error " + std::to_string(result));
        return reading;
    }
    case ivi:
        return ReadIvi();
    }
    // Each case above returns or raises; this serves only a value outside the enumeration.
    return 0;
}

double TPowerMeter::ReadMi6960(double frequency)
{
    TGPIB *gpib = Gpib();
    // Checked before anything is written, because the service request and the serial poll need the
    // controller itself.
    if (!gpib)
        throw ETrellinError((Name + ": the MI-6960 is read through the GPIB controller, and none is set").toStdString());
    Write(QStringLiteral("TR60SQ1"));
    // The order matters: SQ1 goes out before the wait for the service request, and the poll, which
    // lets the meter release that request, comes before the answer is read.
    gpib->WaitForSRQ();
    gpib->SerialPoll(Faddress);
    BusDelay(100);
    const QString answer = Read();
    if (answer.isEmpty())
        throw ETrellinError((Name + ": the MI-6960 sent an empty reading").toStdString());
    QString value;
    // The first letter can replace the number: D stands for 100, S or U for -100. Otherwise three
    // leading characters are dropped and the rest is the value.
    if (answer.startsWith(u'D'))
        value = QStringLiteral("100");
    else if (answer.startsWith(u'S') || answer.startsWith(u'U'))
        value = QStringLiteral("-100");
    else
        value = answer.mid(3);
    Write(QStringLiteral("SQ0"));
    // The correction is subtracted from the replaced values too. A reading of -12.3 with a table
    // value of 0.5 returns -12.8.
    return ToNumber(value) - FCalTable.Value(frequency);
}

double TPowerMeter::ReadIvi()
{
    TIviPwrMeter &meter = Ivi();
    // The unit is set before the measurement, so that the fetched value is in dBm like the other
    // models' readings.
    meter.Channels().Set_Units(IviUnitsDBm);
    TIviPwrMeterChannel &channel = meter.Channels().Getchannel(Fchannel - 1);
    const QString name = channel.Name;
    channel.Set_Enabled(true);
    meter.Measurement().Configure(0, name, name);
    meter.Measurement().Initiate();
    return meter.Measurement().FetchChannel(name);
}

double PowerMeterReadAverage(TInstrument &instrument, double frequency)
{
    auto *meter = dynamic_cast<TPowerMeter *>(&instrument);
    if (!meter)
        throw ETrellinError(("\"" + instrument.Name + "\" is not a power meter").toStdString());
    // At 0 or below the meter keeps its frequency, though the value is still passed on to
    // ReadPower.
    if (frequency > 0)
        meter->SetFrequency(frequency);
    double r = meter->ReadPower(frequency);
    double a = r;
    for (int i = 0; i < 5; ++i) {
        a = meter->ReadPower(frequency);
        if (std::fabs(a - r) < 0.2)
            break;
        // The later reading becomes the one to compare with: -10.0, -10.5, -10.6 stops at the
        // third and returns -10.55. After five disagreements r equals a, so the mean below is
        // simply the last reading.
        r = a;
    }
    return (r + a) / 2;
}
