/*
 * Carries power-meter calls from wrapper objects to the driver's matching interfaces and turns a
 * failing result into a raised error. The root's constructor initialises the driver first, then
 * asks for the parts and builds a wrapper around each; the channel and trigger wrappers fetch
 * their own sub-parts in turn. After that a method hands a lambda and a text to Call, which stores
 * the result in Hr and passes it to CheckError, where this class's table is tried before the
 * general codes. Results met while channels and sub-parts are being listed are only stored, so a
 * missing one shows at its first use.
 */
#include "instruments/ivi/IviPwrMeter.h"

#include "numeric/Errors.h"

#include <cstdint>

namespace {

// The power-meter class's own codes; the warnings never reach the lookup.
const TIVIdrvError PwrMeterErrors[] = {
    {0x00042001, "WARN_UNDER_RANGE"},
    {0x00042002, "WARN_OVER_RANGE"},
    {0x80042001, "CHANNEL_NOT_ENABLED"},
    {0x80042020, "MAX_TIME_EXCEEDED"},
    {0x80041001, "TRIGGER_NOT_SOFTWARE"},
};

} // namespace

// A property of a part under the texts Prefix + "Get_Name" and Prefix + "Set_Name".
#define PM_PROPERTY(Class, T, Name, Prefix) IVI_PART_PROPERTY(Class, T, Name, Prefix "Get_" #Name, Prefix "Set_" #Name)

// ---- The root

TIviPwrMeter::TIviPwrMeter(const QString &name, std::shared_ptr<IIviPwrMeter> meter)
    : TIviDriver(name, RequireIviDriver(std::dynamic_pointer_cast<IIviDriver>(meter))), FIviPwrMeter(std::move(meter))
{
    // Initialisation has to pass before any part is requested. The virtual CheckError already
    // resolves to this class's override here, so class codes are named too: for an instrument PM1,
    // result 0x80042020 gives "IVI driver error in PM1.Initialise" and then MAX_TIME_EXCEEDED.
    CheckError(Initialize(name, true, false, QString()), QStringLiteral("Initialise"));
    std::shared_ptr<IIviPwrMeterChannels> channels;
    std::shared_ptr<IIviPwrMeterMeasurement> measurement;
    std::shared_ptr<IIviPwrMeterReferenceOscillator> oscillator;
    std::shared_ptr<IIviPwrMeterTrigger> trigger;
    Hr = FIviPwrMeter->get_Channels(channels);
    CheckError(Hr, QStringLiteral("Get_Channels"));
    Hr = FIviPwrMeter->get_Measurement(measurement);
    CheckError(Hr, QStringLiteral("Get_Measurement"));
    // This result is kept in Hr without a check, so a driver that delivers no oscillator can still
    // be used for the rest. The wrapper is built either way, and with a null interface its calls
    // raise with E_POINTER_HR.
    Hr = FIviPwrMeter->get_ReferenceOscillator(oscillator);
    FIviPwrMeterReferenceOscillator = std::make_unique<TIviPwrMeterReferenceOscillator>(*this, oscillator);
    Hr = FIviPwrMeter->get_Trigger(trigger);
    CheckError(Hr, QStringLiteral("Get_Trigger"));
    // Building the channel list makes further driver calls at once, so it waits until the checked
    // requests above have passed.
    FIviPwrMeterChannels = std::make_unique<TIviPwrMeterChannels>(*this, channels);
    FIviPwrMeterMeasurement = std::make_unique<TIviPwrMeterMeasurement>(*this, measurement);
    FIviPwrMeterTrigger = std::make_unique<TIviPwrMeterTrigger>(*this, trigger);
}

TIviPwrMeter::~TIviPwrMeter() = default;

// The order matters: a failing code of this class raises in the first call, and what it lets
// through goes to the base. The signed hr is compared as unsigned, so -2147213311 matches
// 0x80042001. A warning such as 0x00042002 is not negative and passes both steps, leaving the
// reading valid and the code in the part's Hr.
void TIviPwrMeter::CheckError(HRESULT hr, const QString &operation)
{
    RaiseClassError(PwrMeterErrors, hr, "IVI driver", Name(), operation);
    TIviDriver::CheckError(hr, operation);
}

// ---- Channels

TIviPwrMeterChannels::TIviPwrMeterChannels(TIviPwrMeter &parent, std::shared_ptr<IIviPwrMeterChannels> iface)
    : TIviPart(parent, std::move(iface))
{
    // ItemCount follows Fi without testing it, so a null interface must leave here with an empty
    // list.
    if (!Fi)
        return;
    const int count = ItemCount();
    // The driver counts from 1 and the list from 0: with a count of 2, indexes 1 and 2 become
    // positions 0 and 1. ItemCount has already turned a count such as -1 or 1025 into 0.
    for (int index = 1; index <= count; ++index) {
        QString name;
        std::shared_ptr<IIviPwrMeterChannel> channel;
        Hr = Fi->get_Name(index, name);
        Hr = Fi->get_Item(name, channel);
        // A channel is added even when its interface came back null, which keeps position and
        // driver index in step. Such a channel raises with E_POINTER_HR when it is used.
        Fchannels.push_back(std::make_unique<TIviPwrMeterChannel>(parent, name, channel));
    }
}

PM_PROPERTY(TIviPwrMeterChannels, int, Units, "")

int TIviPwrMeterChannels::Count()
{
    // A failing call raises before the return, so the starting 0 is seen only when a driver
    // reports success without writing a value. The count is asked from the driver anew and is not
    // limited as ItemCount's is.
    int v = 0;
    Call("Get_Count", [&](auto &i) { return i.get_Count(v); });
    return v;
}

int TIviPwrMeterChannels::IsCalibrationComplete()
{
    int v = 0;
    Call("IsCalibrationComplete", [&](auto &i) { return i.IsCalibrationComplete(v); });
    return v;
}

int TIviPwrMeterChannels::IsZeroComplete()
{
    int v = 0;
    Call("IsZeroComplete", [&](auto &i) { return i.IsZeroComplete(v); });
    return v;
}

void TIviPwrMeterChannels::Zero() { Call("Zero", [](auto &i) { return i.Zero(); }); }

QString TIviPwrMeterChannels::Name(int index)
{
    QString v;
    Call("Get_Name", [&](auto &i) { return i.get_Name(index, v); });
    return v;
}

TIviPwrMeterChannel *TIviPwrMeterChannels::Item(const QString &channelName)
{
    // Asks the driver again, so this raises when the count can't be read. The search is bounded by
    // both numbers: with two channels listed, a count of 3 searches two and a count of 1 only the
    // first.
    const int count = Count();
    for (int i = 0; i < count && std::size_t(i) < Fchannels.size(); ++i)
        if (Fchannels[std::size_t(i)]->Name == channelName)
            return Fchannels[std::size_t(i)].get();
    return nullptr;
}

TIviPwrMeterChannel &TIviPwrMeterChannels::Getchannel(int index)
{
    if (index < 0 || std::size_t(index) >= Fchannels.size())
        throw ERangeError("List index out of bounds (" + std::to_string(index) + ")");
    return *Fchannels[std::size_t(index)];
}

// ---- One channel and its parts

TIviPwrMeterChannel::TIviPwrMeterChannel(TIviPwrMeter &parent, const QString &name,
                                         std::shared_ptr<IIviPwrMeterChannel> iface)
    : TIviPart(parent, std::move(iface)), Name(name)
{
    std::shared_ptr<IIviPwrMeterAveraging> averaging;
    std::shared_ptr<IIviPwrMeterRange> range;
    std::shared_ptr<IIviPwrMeterDutyCycleCorrection> dutyCycle;
    // Without a channel interface the three pointers stay null, yet the wrappers below are still
    // built, so Averaging, Range and DutyCycle have an object to return.
    if (Fi) {
        Hr = Fi->get_Averaging(averaging);
        Hr = Fi->get_Range(range);
        Hr = Fi->get_DutyCycleCorrection(dutyCycle);
    }
    Fpma = std::make_unique<TIviPwrMeterAveraging>(parent, averaging);
    Fpmr = std::make_unique<TIviPwrMeterRange>(parent, range);
    Fpmdc = std::make_unique<TIviPwrMeterDutyCycleCorrection>(parent, dutyCycle);
}

// The prefix joins the accessor's name to form the text, here
// "IviPwrMeterChannel.Get_CorrectionFrequency" and the same with Set_.
PM_PROPERTY(TIviPwrMeterChannel, double, CorrectionFrequency, "IviPwrMeterChannel.")
PM_PROPERTY(TIviPwrMeterChannel, bool, Enabled, "IviPwrMeterChannel.")
PM_PROPERTY(TIviPwrMeterChannel, double, Offset, "IviPwrMeterChannel.")
void TIviPwrMeterChannel::Calibrate() { Call("IviPwrMeterChannel.Calibrate", [](auto &i) { return i.Calibrate(); }); }
void TIviPwrMeterChannel::Zero() { Call("IviPwrMeterChannel.Zero", [](auto &i) { return i.Zero(); }); }

PM_PROPERTY(TIviPwrMeterAveraging, bool, AutoEnabled, "IviPwrMeterAveraging.")
PM_PROPERTY(TIviPwrMeterAveraging, int, Count, "IviPwrMeterAveraging.")

PM_PROPERTY(TIviPwrMeterDutyCycleCorrection, bool, Enabled, "IviPwrMeterDutyCycleCorrection.")
PM_PROPERTY(TIviPwrMeterDutyCycleCorrection, double, Value, "IviPwrMeterDutyCycleCorrection.")
void TIviPwrMeterDutyCycleCorrection::Configure(bool enabled, double value)
{
    Call("IviPwrMeterDutyCycleCorrection.Configure", [&](auto &i) { return i.Configure(enabled, value); });
}

PM_PROPERTY(TIviPwrMeterRange, bool, AutoEnabled, "IviPwrMeterRange.")
PM_PROPERTY(TIviPwrMeterRange, double, Lower, "IviPwrMeterRange.")
PM_PROPERTY(TIviPwrMeterRange, double, Upper, "IviPwrMeterRange.")
void TIviPwrMeterRange::Configure(double lower, double upper)
{
    Call("IviPwrMeterRange.Configure", [&](auto &i) { return i.Configure(lower, upper); });
}

// ---- Measurement

void TIviPwrMeterMeasurement::Abort() { Call("IviPwrMeterMeasurement.Abort", [](auto &i) { return i.Abort(); }); }

// The trailing underscore is needed because operator is a C++ keyword. The operands go to the
// driver unchecked.
void TIviPwrMeterMeasurement::Configure(int operator_, const QString &operand1, const QString &operand2)
{
    Call("IviPwrMeterMeasurement.Configure",
         [&](auto &i) { return i.Configure(operator_, operand1, operand2); });
}

double TIviPwrMeterMeasurement::Fetch()
{
    double v = 0;
    Call("IviPwrMeterMeasurement.Fetch", [&](auto &i) { return i.Fetch(v); });
    return v;
}

double TIviPwrMeterMeasurement::FetchChannel(const QString &channelName)
{
    double v = 0;
    Call("IviPwrMeterMeasurement.FetchChannel", [&](auto &i) { return i.FetchChannel(channelName, v); });
    return v;
}

// No state is kept about a started measurement, so the order of Initiate, IsMeasurementComplete
// and Fetch is the caller's to keep.
void TIviPwrMeterMeasurement::Initiate()
{
    Call("IviPwrMeterMeasurement.Initiate", [](auto &i) { return i.Initiate(); });
}

int TIviPwrMeterMeasurement::IsMeasurementComplete()
{
    int v = 0;
    Call("IviPwrMeterMeasurement.IsMeasurementComplete", [&](auto &i) { return i.IsMeasurementComplete(v); });
    return v;
}

int TIviPwrMeterMeasurement::QueryResultRangeType(double measurement)
{
    int v = 0;
    Call("IviPwrMeterMeasurement.QueryResultRangeType",
         [&](auto &i) { return i.QueryResultRangeType(measurement, v); });
    return v;
}

double TIviPwrMeterMeasurement::Read(int maxTimeMs)
{
    double v = 0;
    Call("IviPwrMeterMeasurement.Read", [&](auto &i) { return i.Read(maxTimeMs, v); });
    return v;
}

double TIviPwrMeterMeasurement::ReadChannel(const QString &channelName, int maxTimeMs)
{
    double v = 0;
    Call("IviPwrMeterMeasurement.ReadChannel", [&](auto &i) { return i.ReadChannel(channelName, maxTimeMs, v); });
    return v;
}

void TIviPwrMeterMeasurement::SendSoftwareTrigger()
{
    Call("IviPwrMeterMeasurement.SendSoftwareTrigger", [](auto &i) { return i.SendSoftwareTrigger(); });
}

// ---- Reference oscillator and trigger

bool TIviPwrMeterReferenceOscillator::Get_Enabled()
{
    bool v = false;
    // The text ends in a colon, which PM_PROPERTY would not produce, so both Enabled accessors are
    // written out.
    Call("IviPwrMeterReferenceOscillator.Get_Enabled:", [&](auto &i) { return i.get_Enabled(v); });
    return v;
}

void TIviPwrMeterReferenceOscillator::Set_Enabled(bool v)
{
    Call("IviPwrMeterReferenceOscillator.Set_Enabled:", [&](auto &i) { return i.put_Enabled(v); });
}

PM_PROPERTY(TIviPwrMeterReferenceOscillator, double, Frequency, "IviPwrMeterReferenceOscillator.")
PM_PROPERTY(TIviPwrMeterReferenceOscillator, double, Level, "IviPwrMeterReferenceOscillator.")
void TIviPwrMeterReferenceOscillator::Configure(double frequency, double level)
{
    Call("IviPwrMeterReferenceOscillator.Configure", [&](auto &i) { return i.Configure(frequency, level); });
}

TIviPwrMeterTrigger::TIviPwrMeterTrigger(TIviPwrMeter &parent, std::shared_ptr<IIviPwrMeterTrigger> iface)
    : TIviPart(parent, std::move(iface))
{
    std::shared_ptr<IIviPwrMeterInternalTrigger> internal;
    if (Fi)
        Hr = Fi->get_Internal(internal);
    // Built even without an interface, so Get_Internal has an object to return; its calls then
    // raise.
    Fpmit = std::make_unique<TIviPwrMeterInternalTrigger>(parent, internal);
}

PM_PROPERTY(TIviPwrMeterTrigger, int, Source, "IviPwrMeterTrigger.")

QString TIviPwrMeterInternalTrigger::Get_EventSource()
{
    QString v;
    Call("TIviPwrMeterInternalTrigger.Get_EventSource", [&](auto &i) { return i.get_EventSource(v); });
    return v;
}

// Written out because the macro would define a setter taking QString by value, which does not
// match the declared const reference.
void TIviPwrMeterInternalTrigger::Set_EventSource(const QString &v)
{
    Call("TIviPwrMeterInternalTrigger.Set_EventSource", [&](auto &i) { return i.put_EventSource(v); });
}

PM_PROPERTY(TIviPwrMeterInternalTrigger, double, Level, "TIviPwrMeterInternalTrigger.")
PM_PROPERTY(TIviPwrMeterInternalTrigger, int, Slope, "TIviPwrMeterInternalTrigger.")
void TIviPwrMeterInternalTrigger::Configure(const QString &eventSource, int slope)
{
    Call("TIviPwrMeterInternalTrigger.Configure", [&](auto &i) { return i.Configure(eventSource, slope); });
}
