/*
 * Forwards scope operations to the driver's own interface for each part and turns its result codes
 * into errors that name the part and the member. The root initialises the driver first, asks it
 * for five part interfaces, and wraps each with a reference back to itself, so that errors from
 * the parts reach its CheckError. Channels and measurements are listed once while the root is
 * being built, and later lookups by index use those stored lists. Waveform transfers size their
 * buffers from the acquisition's record length and hand the arrays to the caller only after the
 * driver call has returned without raising.
 */
#include "instruments/ivi/IviScope.h"

#include "instruments/TraceBlocks.h"
#include "numeric/Errors.h"

#include <cstdint>

namespace {

// Codes specific to the scope class, with the names used in the error text. Each value has its top
// bit set, which marks a failure in an HRESULT. For example, 0x80042003 is looked up here as
// MAX_TIME_EXCEEDED.
const TIVIdrvError ScopeErrors[] = {
    {0x80042001, "CHANNEL_NOT_ENABLED"},
    {0x80042002, "UNABLE_TO_PERFORM_MEASUREMENT"},
    {0x80042003, "MAX_TIME_EXCEEDED"},
    {0x80042004, "INVALID_ACQ_TYPE"},
};

} // namespace



// A property of a part under the texts "Part.Get_Name" and "Part.Set_Name".
#define SC_PROPERTY(Class, Part, T, Name) IVI_PART_PROPERTY(Class, T, Name, Part ".Get_" #Name, Part ".Set_" #Name)

// ---- The root

TIviScope::TIviScope(const QString &name, std::shared_ptr<IIviScope> scope)
    : TIviDriver(name, RequireIviDriver(std::dynamic_pointer_cast<IIviDriver>(scope))), FIviScope(std::move(scope))
{
    // The driver is initialised before its parts are requested. The base class was built from a
    // cast copy of scope before this; bases are constructed ahead of members, so moving scope into
    // FIviScope in the initialiser list does not empty it too early.
    Hr = Initialize(name, false, false, QString());
    std::shared_ptr<IIviScopeAcquisition> acquisition;
    std::shared_ptr<IIviScopeChannels> channels;
    std::shared_ptr<IIviScopeMeasurements> measurements;
    std::shared_ptr<IIviScopeReferenceLevel> reference;
    std::shared_ptr<IIviScopeTrigger> trigger;
    Hr = FIviScope->get_Acquisition(acquisition);
    Hr = FIviScope->get_Channels(channels);
    Hr = FIviScope->get_Measurements(measurements);
    Hr = FIviScope->get_ReferenceLevel(reference);
    Hr = FIviScope->get_Trigger(trigger);
    // Each wrapper is built even around a null pointer, which is why the accessors can dereference
    // these members without a test. The channel and measurement constructors already make checked
    // calls here; in this constructor's body the virtual CheckError resolves to the scope version.
    // If one raises, the wrappers made so far are destroyed and the scope is not created.
    FAcquisition = std::make_unique<TIviScopeAcquisition>(*this, acquisition);
    FChannels = std::make_unique<TIviScopeChannels>(*this, channels);
    FMeasurements = std::make_unique<TIviScopeMeasurements>(*this, measurements);
    FReferenceLevel = std::make_unique<TIviScopeReferenceLevel>(*this, reference);
    FTrigger = std::make_unique<TIviScopeTrigger>(*this, trigger);
}

TIviScope::~TIviScope() = default;

void TIviScope::CheckError(HRESULT hr, const QString &operation)
{
    // The scope table is tried first, and the base check runs only if this call returns. In the
    // other order the base class could report a scope code before its scope name is looked up.
    RaiseClassError(ScopeErrors, hr, "IVI Scope driver", Name(), operation);
    TIviDriver::CheckError(hr, operation);
}

// ---- Acquisition

SC_PROPERTY(TIviScopeAcquisition, "Acquisition", int, NumberOfAverages)
SC_PROPERTY(TIviScopeAcquisition, "Acquisition", int, NumberOfEnvelopes)
SC_PROPERTY(TIviScopeAcquisition, "Acquisition", int, NumberOfPointsMin)
SC_PROPERTY(TIviScopeAcquisition, "Acquisition", int, Interpolation)
SC_PROPERTY(TIviScopeAcquisition, "Acquisition", int, type_)
SC_PROPERTY(TIviScopeAcquisition, "Acquisition", double, StartTime)
SC_PROPERTY(TIviScopeAcquisition, "Acquisition", double, TimePerRecord)
IVI_PART_READ(TIviScopeAcquisition, int, RecordLength, get_RecordLength, "Acquisition.Get_RecordLength")
IVI_PART_READ(TIviScopeAcquisition, int, SampleMode, get_SampleMode, "Acquisition.Get_SampleMode")
IVI_PART_READ(TIviScopeAcquisition, double, SampleRate, get_SampleRate, "Acquisition.Get_SampleRate")
void TIviScopeAcquisition::ConfigureRecord(double timePerRecord, int minNumPts, double startTime)
{
    // All three record settings go to the driver in one call and share one result, whereas the
    // single properties are checked write by write.
    Call("Acquisition.ConfigureRecord",
         [&](auto &i) { return i.ConfigureRecord(timePerRecord, minNumPts, startTime); });
}

// ---- Channels

TIviScopeChannels::TIviScopeChannels(TIviDriver &parent, std::shared_ptr<IIviScopeChannels> iface)
    : TIviPart(parent, std::move(iface))
{
    // Without a driver interface the list stays empty and nothing is raised, so the root can still
    // be built; GetChannel then rejects every index.
    if (!Fi)
        return;
    const int count = ItemCount();
    // The driver counts from 1 and the vector from 0. With a count of 2, the passes ask for
    // indexes 1 and 2 and fill slots 0 and 1.
    for (int index = 1; index <= count; ++index) {
        QString name;
        std::shared_ptr<IIviScopeChannel> channel;
        // The name is the key for get_Item, so it has to be read first. Its result is stored
        // without a check; the get_Item call below is the checked one.
        Hr = Fi->get_Name(index, name);
        Call("Channels.Create", [&](auto &i) { return i.get_Item(name, channel); });
        // Each completed pass adds exactly one entry. Leaving one out would shift every later
        // channel in GetChannel.
        Fchannels.push_back(std::make_unique<TIviScopeChannel>(parent, channel));
    }
}

IVI_PART_READ(TIviScopeChannels, int, Count, get_Count, "Channels.Count")

QString TIviScopeChannels::Name(int index)
{
    QString v;
    Call("Channels.Get_Name", [&](auto &i) { return i.get_Name(index, v); });
    return v;
}

TIviScopeChannel &TIviScopeChannels::GetChannel(int index)
{
    // The lower test is needed for 0, which the size comparison alone would let through. The
    // message carries the zero-based slot: with two channels, asking for 3 reports 2 and asking
    // for 0 reports -1.
    if (index < 1 || std::size_t(index) > Fchannels.size())
        throw ERangeError("List index out of bounds (" + std::to_string(index - 1) + ")");
    return *Fchannels[std::size_t(index - 1)];
}

// Part and Name are joined into the text at compile time, so the Range line below yields
// Channel.Get_Range and Channel.Set_Range. The text gives the kind of part but not which channel
// was used.
SC_PROPERTY(TIviScopeChannel, "Channel", int, Coupling)
SC_PROPERTY(TIviScopeChannel, "Channel", bool, Enabled)
SC_PROPERTY(TIviScopeChannel, "Channel", double, InputFrequencyMax)
SC_PROPERTY(TIviScopeChannel, "Channel", double, InputImpedance)
SC_PROPERTY(TIviScopeChannel, "Channel", double, Offset)
SC_PROPERTY(TIviScopeChannel, "Channel", double, ProbeAttenuation)
SC_PROPERTY(TIviScopeChannel, "Channel", double, Range)
IVI_PART_READ(TIviScopeChannel, double, ProbeSense, get_ProbeSense, "Channel.Get_ProbeSense")
void TIviScopeChannel::Configure(double range, double offset, int coupling, double probeAttenuation, bool enabled)
{
    Call("Channel.Configure",
         [&](auto &i) { return i.Configure(range, offset, coupling, probeAttenuation, enabled); });
}
void TIviScopeChannel::ConfigureCharacteristics(double inputImpedance, double inputFrequencyMax)
{
    Call("Channel.ConfigureCharacteristics",
         [&](auto &i) { return i.ConfigureCharacteristics(inputImpedance, inputFrequencyMax); });
}

// ---- Measurements and waveforms

TIviScopeMeasurements::TIviScopeMeasurements(TIviScope &parent, std::shared_ptr<IIviScopeMeasurements> iface)
    : TIviPart(parent, std::move(iface))
{
    if (!Fi)
        return;
    const int count = ItemCount();
    // The driver's first measurement, index 1, lands in slot 0 and is later reached as
    // GetMeasurement(0).
    for (int index = 1; index <= count; ++index) {
        QString name;
        std::shared_ptr<IIviScopeMeasurement> measurement;
        Hr = Fi->get_Name(index, name);
        Call("Measurements.Create", [&](auto &i) { return i.get_Item(name, measurement); });
        Fmeasurements.push_back(std::make_unique<TIviScopeMeasurement>(parent, measurement));
    }
}

// The third argument names the driver member and the last one the error text. Status has no get_
// prefix in the driver interface, so the member name has to be given separately.
IVI_PART_READ(TIviScopeMeasurements, int, Count, get_Count, "Measurements.Get_Count")
IVI_PART_READ(TIviScopeMeasurements, int, Status, Status, "Measurements.Status")

QString TIviScopeMeasurements::Name(int index)
{
    QString v;
    Call("Measurements.Get_Name", [&](auto &i) { return i.get_Name(index, v); });
    return v;
}

std::shared_ptr<IIviScopeMeasurement> TIviScopeMeasurements::Get_Item(const QString &name)
{
    // Asks the driver anew and returns its interface, not the wrapper kept in Fmeasurements. Calls
    // made on the returned pointer bypass Call, so the caller must look at each HRESULT itself.
    std::shared_ptr<IIviScopeMeasurement> v;
    Call("Measurements.Get_Item", [&](auto &i) { return i.get_Item(name, v); });
    return v;
}

void TIviScopeMeasurements::Initiate() { Call("Measurements.Initiate", [](auto &i) { return i.Initiate(); }); }
void TIviScopeMeasurements::Abort() { Call("Measurements.Abort", [](auto &i) { return i.Abort(); }); }
void TIviScopeMeasurements::AutoSetup() { Call("Measurements.AutoSetup", [](auto &i) { return i.AutoSetup(); }); }

bool TIviScopeMeasurements::IsWaveformElementInvalid(double element)
{
    // Preset so that a driver which succeeds without writing v gives false.
    bool v = false;
    Call("Measurements.IsWaveformElementInvalid",
         [&](auto &i) { return i.IsWaveformElementInvalid(element, v); });
    return v;
}

TIviScopeMeasurement &TIviScopeMeasurements::GetMeasurement(int index)
{
    // With three measurements, 0 to 2 are accepted and 3 raises. The message repeats the index
    // unchanged because it is already zero-based.
    if (index < 0 || std::size_t(index) >= Fmeasurements.size())
        throw ERangeError("List index out of bounds (" + std::to_string(index) + ")");
    return *Fmeasurements[std::size_t(index)];
}

TIviScopeMeasurement::TIviScopeMeasurement(TIviScope &scope, std::shared_ptr<IIviScopeMeasurement> iface)
    : TIviPart(scope, std::move(iface)), Fscope(scope)
{
}

std::size_t TIviScopeMeasurement::RecordLength()
{
    // The buffer is made before the driver fills it: a length no scope has is refused, not allocated.
    const int n = ReplyInt(Fscope.Acquisition().RecordLength(), QStringLiteral("Acquisition.Get_RecordLength"), 0,
                           MaxRecordPoints);
    // Zero is accepted and gives empty buffers. The value cannot be negative by now, so the
    // unsigned conversion keeps it as it is.
    return std::size_t(n);
}

void TIviScopeMeasurement::FetchWaveform(Tdoublearray &waveform, double &initialX, double &xIncrement)
{
    // The length is queried for each transfer, so a changed record setting is picked up. A length
    // of 1000 gives 1000 zeros for the driver to overwrite.
    Tdoublearray a(RecordLength());
    Call("Measurement.FetchWaveform", [&](auto &i) { return i.FetchWaveform(a, initialX, xIncrement); });
    // Reached only if the driver call did not raise, so a failed fetch leaves the caller's old
    // waveform intact. initialX and xIncrement went to the driver directly and may have been
    // changed.
    waveform = std::move(a);
}

void TIviScopeMeasurement::ReadWaveform(int maxTimeMs, Tdoublearray &waveform, double &initialX, double &xIncrement)
{
    // The buffer is sized before the driver is asked to read. maxTimeMs is passed on unchanged;
    // the wait is left to the driver.
    Tdoublearray a(RecordLength());
    Call("Measurement.ReadWaveform", [&](auto &i) { return i.ReadWaveform(maxTimeMs, a, initialX, xIncrement); });
    waveform = std::move(a);
}

void TIviScopeMeasurement::FetchWaveformMinMax(Tdoublearray &minimum, Tdoublearray &maximum, double &initialX,
                                               double &xIncrement)
{
    // lo is complete before hi is initialised, so hi can copy its size. One query then serves both
    // arrays and they start with equal lengths.
    Tdoublearray lo(RecordLength()), hi(lo.size());
    Call("Measurement.FetchWaveformMinMax",
         [&](auto &i) { return i.FetchWaveformMinMax(lo, hi, initialX, xIncrement); });
    // Both arrays are handed over after the call, so a failure cannot leave a new minimum beside
    // an old maximum.
    minimum = std::move(lo);
    maximum = std::move(hi);
}

void TIviScopeMeasurement::ReadWaveformMinMax(int maxTimeMs, Tdoublearray &minimum, Tdoublearray &maximum,
                                              double &initialX, double &xIncrement)
{
    Tdoublearray lo(RecordLength()), hi(lo.size());
    Call("Measurement.ReadWaveformMinMax",
         [&](auto &i) { return i.ReadWaveformMinMax(maxTimeMs, lo, hi, initialX, xIncrement); });
    minimum = std::move(lo);
    maximum = std::move(hi);
}

void TIviScopeMeasurement::FetchWaveformMeasurement(int function, double &measurement)
{
    // A single number needs no buffer, so the record length is not queried. The driver writes
    // straight into the caller's variable.
    Call("Measurement.FetchWaveformMeasurement",
         [&](auto &i) { return i.FetchWaveformMeasurement(function, measurement); });
}

void TIviScopeMeasurement::ReadWaveformMeasurement(int function, int maxTimeMs, double &measurement)
{
    Call("Measurement.ReadWaveformMeasurement",
         [&](auto &i) { return i.ReadWaveformMeasurement(function, maxTimeMs, measurement); });
}

// ---- Reference level and trigger

SC_PROPERTY(TIviScopeReferenceLevel, "ReferenceLevel", double, High)
SC_PROPERTY(TIviScopeReferenceLevel, "ReferenceLevel", double, Low)
SC_PROPERTY(TIviScopeReferenceLevel, "ReferenceLevel", double, Mid)
void TIviScopeReferenceLevel::Configure(double low, double mid, double high)
{
    Call("ReferenceLevel.Configure", [&](auto &i) { return i.Configure(low, mid, high); });
}

TIviScopeTrigger::TIviScopeTrigger(TIviDriver &parent, std::shared_ptr<IIviScopeTrigger> iface)
    : TIviPart(parent, std::move(iface))
{
    std::shared_ptr<IIviScopeTriggerAcLine> acLine;
    std::shared_ptr<IIviScopeTriggerEdge> edge;
    std::shared_ptr<IIviScopeTriggerGlitch> glitch;
    std::shared_ptr<IIviScopeTriggerRunt> runt;
    std::shared_ptr<IIviScopeTriggerTv> tv;
    std::shared_ptr<IIviScopeTriggerWidth> width;
    // The results are kept, not raised: a kind the driver does not give is
    // reported at its first call.
    if (Fi) {
        Hr = Fi->get_AcLine(acLine);
        Hr = Fi->get_Edge(edge);
        Hr = Fi->get_Glitch(glitch);
        Hr = Fi->get_Runt(runt);
        Hr = Fi->get_TV(tv);
        Hr = Fi->get_Width(width);
    }
    // All six wrappers are made even when the trigger interface itself is null, because the
    // accessors return references to them and do no test.
    FAcLine = std::make_unique<TIviScopeTriggerAcLine>(parent, acLine);
    FEdge = std::make_unique<TIviScopeTriggerEdge>(parent, edge);
    FGlitch = std::make_unique<TIviScopeTriggerGlitch>(parent, glitch);
    FRunt = std::make_unique<TIviScopeTriggerRunt>(parent, runt);
    FTV = std::make_unique<TIviScopeTriggerTv>(parent, tv);
    FWidth = std::make_unique<TIviScopeTriggerWidth>(parent, width);
}

// type_ is written out below because this macro would build the text Trigger.Get_type_, while the
// text in use is Trigger.Get_type without the trailing underscore.
SC_PROPERTY(TIviScopeTrigger, "Trigger", bool, Continuous)
SC_PROPERTY(TIviScopeTrigger, "Trigger", int, Coupling)
SC_PROPERTY(TIviScopeTrigger, "Trigger", int, Modifier)
SC_PROPERTY(TIviScopeTrigger, "Trigger", double, Level)
SC_PROPERTY(TIviScopeTrigger, "Trigger", double, Holdoff)

int TIviScopeTrigger::Get_type_()
{
    int v = 0;
    Call("Trigger.Get_type", [&](auto &i) { return i.get_type_(v); });
    return v;
}
void TIviScopeTrigger::Set_type_(int v) { Call("Trigger.Set_type", [&](auto &i) { return i.put_type_(v); }); }

QString TIviScopeTrigger::Get_Source()
{
    QString v;
    Call("Trigger.Get_Source", [&](auto &i) { return i.get_Source(v); });
    return v;
}
void TIviScopeTrigger::Set_Source(const QString &v) { Call("Trigger.Set_Source", [&](auto &i) { return i.put_Source(v); }); }
void TIviScopeTrigger::Configure(int type, double holdoff)
{
    // Covers only type and holdoff; level, source, coupling and the settings of the chosen kind
    // need their own calls.
    Call("Trigger.Configure", [&](auto &i) { return i.Configure(type, holdoff); });
}

SC_PROPERTY(TIviScopeTriggerAcLine, "AcLine", int, Slope)
SC_PROPERTY(TIviScopeTriggerEdge, "Edge", int, Slope)
void TIviScopeTriggerEdge::Configure(const QString &source, double level, int slope)
{
    Call("Edge.Configure", [&](auto &i) { return i.Configure(source, level, slope); });
}

// ---- The other trigger kinds, each under the texts its interface's members
// were published with (the glitch's condition and polarity in lower case,
// the width's writes as "set_").

IVI_PART_PROPERTY(TIviScopeTriggerGlitch, int, Condition, "Glitch.Get_condition", "Glitch.Set_condition")
IVI_PART_PROPERTY(TIviScopeTriggerGlitch, int, Polarity, "Glitch.Get_polarity", "Glitch.Set_polarity")
SC_PROPERTY(TIviScopeTriggerGlitch, "Glitch", double, Width)
void TIviScopeTriggerGlitch::Configure(const QString &source, double level, double width, int polarity, int condition)
{
    // polarity goes before condition. Both are int, so the compiler would not notice a swap.
    Call("Glitch.Configure", [&](auto &i) { return i.Configure(source, level, width, polarity, condition); });
}

IVI_PART_PROPERTY(TIviScopeTriggerRunt, int, Polarity, "Runt.Get_polarity", "Runt.Set_polarity")
SC_PROPERTY(TIviScopeTriggerRunt, "Runt", double, ThresholdHigh)
SC_PROPERTY(TIviScopeTriggerRunt, "Runt", double, ThresholdLow)
void TIviScopeTriggerRunt::Configure(const QString &source, double thresholdLow, double thresholdHigh, int polarity)
{
    Call("Runt.Configure", [&](auto &i) { return i.Configure(source, thresholdLow, thresholdHigh, polarity); });
}

SC_PROPERTY(TIviScopeTriggerTv, "Tv", int, Event)
SC_PROPERTY(TIviScopeTriggerTv, "Tv", int, LineNumber)
IVI_PART_PROPERTY(TIviScopeTriggerTv, int, Polarity, "Tv.Get_polarity", "Tv.Set_polarity")
SC_PROPERTY(TIviScopeTriggerTv, "Tv", int, SignalFormat)
void TIviScopeTriggerTv::Configure(const QString &source, int signalFormat, int event, int polarity)
{
    // The line number is not among the arguments and is set through Set_LineNumber.
    Call("Tv.Configure", [&](auto &i) { return i.Configure(source, signalFormat, event, polarity); });
}

IVI_PART_PROPERTY(TIviScopeTriggerWidth, int, Condition, "Width.Get_condition", "Width.set_condition")
IVI_PART_PROPERTY(TIviScopeTriggerWidth, int, Polarity, "Width.Get_polarity", "Width.set_polarity")
IVI_PART_PROPERTY(TIviScopeTriggerWidth, double, ThresholdHigh, "Width.Get_ThresholdHigh", "Width.set_ThresholdHigh")
IVI_PART_PROPERTY(TIviScopeTriggerWidth, double, ThresholdLow, "Width.Get_ThresholdLow", "Width.set_ThresholdLow")
void TIviScopeTriggerWidth::Configure(const QString &source, double level, double thresholdLow, double thresholdHigh,
                                      int polarity, int condition)
{
    // Three doubles stand side by side and must keep the order level, low, high; a swap would
    // still compile.
    Call("Width.Configure",
         [&](auto &i) { return i.Configure(source, level, thresholdLow, thresholdHigh, polarity, condition); });
}
