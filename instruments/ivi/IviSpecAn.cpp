/*
 * Turns the calls of a spectrum analyser program into calls on an IVI class driver and turns
 * failing results into named errors. The root's constructor initialises the driver, fetches the
 * part interfaces and wraps each of them with itself as parent. From then on a wrapper method
 * hands Call an operation text and a small function that makes one driver call and returns its
 * HRESULT. Failures end in TIviSpecAn::CheckError, which tries the analyser's own codes before the
 * base class's. Parts that hold further parts fetch them in their own constructors, and the trace
 * list is read once, while the root is being built.
 */
#include "instruments/ivi/IviSpecAn.h"

#include "numeric/Errors.h"

#include <cstdint>

namespace {

// The analyser class's own codes; the positive ones never reach the lookup,
// and the one without a text goes to the general check.
const TIVIdrvError SpecAnErrors[] = {
    {0x00042001, "SPECAN_OVER_RANGE"},
    {0x00042002, "SPECAN_TRIGGER_NOT_SOFTWARE"},
    {0x80041001, "SPECAN_MARKER_NOT_ENABLED"},
    {0x80042001, "SPECAN_NOT_DELTA_MARKER"},
    {0x80042002, "SPECAN_MAX_TIME_EXCEEDED"},
    {0x80042003, ""},
};

} // namespace

// A property of a part under the texts "Part.Get_Name" and "Part.Set_Name".
#define SA_PROP(Class, Part, T, Name) IVI_PART_PROPERTY(Class, T, Name, Part ".Get_" #Name, Part ".Set_" #Name)


// ---- The root

TIviSpecAn::TIviSpecAn(const QString &name, std::shared_ptr<IIviSpecAn> analyser)
    : TIviDriver(name, RequireIviDriver(std::dynamic_pointer_cast<IIviDriver>(analyser))), Frfsg(std::move(analyser))
{
    // The base is initialised before Frfsg, so analyser still holds the driver when the cast reads
    // it and is emptied by std::move only afterwards. An object that does not also implement
    // IIviDriver gives a null pointer from the cast, and RequireIviDriver receives that null. A
    // failed Initialize does not stop the constructor here: the parts are requested all the same.
    Hr = Initialize(name, false, false, QString());
    // These start as null. If a request below fails and leaves its pointer alone, the wrapper is
    // still made, around a null interface.
    std::shared_ptr<IIviSpecAnFrequency> frequency;
    std::shared_ptr<IIviSpecAnSweepCoupling> coupling;
    std::shared_ptr<IIviSpecAnLevel> level;
    std::shared_ptr<IIviSpecAnAcquisition> acquisition;
    std::shared_ptr<IIviSpecAnDisplay> display;
    std::shared_ptr<IIviSpecAnExternalMixer> mixer;
    std::shared_ptr<IIviSpecAnTrigger> trigger;
    std::shared_ptr<IIviSpecAnTraces> traces;
    std::shared_ptr<IIviSpecAnMarker> marker;
    std::shared_ptr<IIviSpecAnPreselector> preselector;
    // In the class's order; a part the driver does not give is reported at its first call.
    Hr = Frfsg->get_Frequency(frequency);
    // Hr holds one result, so each request replaces the one before it. After this block a part
    // that was refused earlier shows only through its empty pointer.
    Hr = Frfsg->get_SweepCoupling(coupling);
    Hr = Frfsg->get_Level(level);
    Hr = Frfsg->get_Acquisition(acquisition);
    Hr = Frfsg->get_Display(display);
    Hr = Frfsg->get_ExternalMixer(mixer);
    Hr = Frfsg->get_Trigger(trigger);
    Hr = Frfsg->get_Traces(traces);
    Hr = Frfsg->get_Marker(marker);
    Hr = Frfsg->get_Preselector(preselector);
    // Every wrapper is made, whether or not its interface came back, because the accessors in the
    // class dereference these pointers without a test.
    FIviSpecAnFrequency = std::make_unique<TIviSpecAnFrequency>(*this, frequency);
    FIviSpecAnSweepCoupling = std::make_unique<TIviSpecAnSweepCoupling>(*this, coupling);
    FIviSpecAnLevel = std::make_unique<TIviSpecAnLevel>(*this, level);
    FIviSpecAnAcquisition = std::make_unique<TIviSpecAnAcquisition>(*this, acquisition);
    FIviSpecAnDisplay = std::make_unique<TIviSpecAnDisplay>(*this, display);
    FIviSpecAnExternalMixer = std::make_unique<TIviSpecAnExternalMixer>(*this, mixer);
    FIviSpecAnTrigger = std::make_unique<TIviSpecAnTrigger>(*this, trigger);
    // Unlike the wrappers before it, this one goes through Call while it is being built. That
    // already reaches the CheckError below, since the object counts as a TIviSpecAn once its
    // constructor body runs. An error raised there leaves this constructor too, and no root object
    // results.
    FIviSpecAnTraces = std::make_unique<TIviSpecAnTraces>(*this, traces);
    FIviSpecAnMarker = std::make_unique<TIviSpecAnMarker>(*this, marker);
    FIviSpecAnPreselector = std::make_unique<TIviSpecAnPreselector>(*this, preselector);
}

TIviSpecAn::~TIviSpecAn() = default;

// Virtual, so the parts reach it through their TIviDriver parent without knowing the analyser
// class.
void TIviSpecAn::CheckError(HRESULT hr, const QString &operation)
{
    // The analyser's table comes first and the base check runs only if this returns. For example,
    // 0x80042001 on "Marker.QueryReference" is reported as SPECAN_NOT_DELTA_MARKER together with
    // Name() and that operation.
    RaiseClassError(SpecAnErrors, hr, "IVI driver", Name(), operation);
    TIviDriver::CheckError(hr, operation);
}

// ---- Frequency (its writes name themselves without a point)

IVI_PART_PROPERTY(TIviSpecAnFrequency, double, Start, "SpecAnFrequency.Get_Start", "SpecAnFrequencySet_Start")
IVI_PART_PROPERTY(TIviSpecAnFrequency, double, Stop, "SpecAnFrequency.Get_Stop", "SpecAnFrequencySet_Stop")
IVI_PART_PROPERTY(TIviSpecAnFrequency, double, Offset, "SpecAnFrequency.Get_Offset", "SpecAnFrequencySet_Offset")
void TIviSpecAnFrequency::ConfigureCenterSpan(double centre, double span)
{
    // Nothing is converted here: centre 100 and span 20 go to the driver as 100 and 20, not as the
    // limits 90 and 110. The function captures its arguments by reference, so it may run only
    // while this method is active.
    Call("SpecAnFrequency.ConfigureCenterSpan", [&](auto &i) { return i.ConfigureCenterSpan(centre, span); });
}
void TIviSpecAnFrequency::ConfigureStartStop(double start, double stop)
{
    Call("SpecAnFrequency.ConfigureStartStop", [&](auto &i) { return i.ConfigureStartStop(start, stop); });
}

// ---- Sweep coupling

IVI_PART_PROPERTY(TIviSpecAnSweepCoupling, bool, ResolutionBandwidthAuto, "SweepCoupling.ConfigureAuto",
            "SweepCoupling.Set_ResolutionBandwidthAuto")
SA_PROP(TIviSpecAnSweepCoupling, "SweepCoupling", bool, VideoBandwidthAuto)
SA_PROP(TIviSpecAnSweepCoupling, "SweepCoupling", bool, SweepTimeAuto)
IVI_PART_PROPERTY(TIviSpecAnSweepCoupling, double, ResolutionBandwidth, "SweepCoupling.Configure",
            "SweepCoupling.Set_ResolutionBandwidth")
SA_PROP(TIviSpecAnSweepCoupling, "SweepCoupling", double, VideoBandwidth)
SA_PROP(TIviSpecAnSweepCoupling, "SweepCoupling", double, SweepTime)
void TIviSpecAnSweepCoupling::Configure(bool rbwAuto, double rbw, bool vbwAuto, double vbw, bool sweepTimeAuto,
                                        double sweepTime)
{
    // Each automatic flag stands directly before the value it governs. bool and double convert
    // into each other silently, so a swapped pair such as rbw and rbwAuto would still compile.
    Call("SweepCoupling.Configure",
         [&](auto &i) { return i.Configure(rbwAuto, rbw, vbwAuto, vbw, sweepTimeAuto, sweepTime); });
}

// ---- Level, acquisition, display

SA_PROP(TIviSpecAnLevel, "Level", int, AmplitudeUnits)
SA_PROP(TIviSpecAnLevel, "Level", double, InputImpedance)
SA_PROP(TIviSpecAnLevel, "Level", double, Reference)
SA_PROP(TIviSpecAnLevel, "Level", double, ReferenceOffset)
SA_PROP(TIviSpecAnLevel, "Level", double, Attenuation)
SA_PROP(TIviSpecAnLevel, "Level", bool, AttenuationAuto)
void TIviSpecAnLevel::Configure(int units, double impedance, double reference, double offset, bool attenuationAuto,
                                double attenuation)
{
    // Here too the flag precedes its value, although the attenuation property is listed before its
    // flag above. reference and offset are neighbouring doubles, so the compiler does not notice
    // if they change places.
    Call("Level.Configure",
         [&](auto &i) { return i.Configure(units, impedance, reference, offset, attenuationAuto, attenuation); });
}

// SA_PROP joins the part text and the property name at compile time, which is why the part must be
// a string literal. This line yields "Acquisition.Get_SweepModeContinuous" for the read and
// "Acquisition.Set_SweepModeContinuous" for the write.
SA_PROP(TIviSpecAnAcquisition, "Acquisition", bool, SweepModeContinuous)
SA_PROP(TIviSpecAnAcquisition, "Acquisition", bool, DetectorTypeAuto)
SA_PROP(TIviSpecAnAcquisition, "Acquisition", int, NumberOfSweeps)
SA_PROP(TIviSpecAnAcquisition, "Acquisition", int, DetectorType)
SA_PROP(TIviSpecAnAcquisition, "Acquisition", int, VerticalScale)
void TIviSpecAnAcquisition::Configure(bool continuous, int sweeps, bool detectorAuto, int detector, int verticalScale)
{
    // The order is not that of the properties above: sweeps comes second, ahead of the detector
    // flag. The three ints are passed on as plain numbers without a range check.
    Call("Acquisition.Configure",
         [&](auto &i) { return i.Configure(continuous, sweeps, detectorAuto, detector, verticalScale); });
}

// The scale can be read and written, while the number of divisions has a read only, as its
// interface offers no put method.
SA_PROP(TIviSpecAnDisplay, "Display", double, UnitsPerDivision)
IVI_PART_READ(TIviSpecAnDisplay, int, NumberOfDivisions, get_NumberOfDivisions, "Display.Get_NumberOfDivisions")

// ---- External mixer, its bias and conversion-loss table

TIviSpecAnExternalMixer::TIviSpecAnExternalMixer(TIviDriver &parent, std::shared_ptr<IIviSpecAnExternalMixer> iface)
    : TIviPart(parent, std::move(iface))
{
    // iface was moved into the base, so from here on the interface has to be reached through Fi.
    std::shared_ptr<IIviSpecAnExternalMixerBias> bias;
    std::shared_ptr<IIviSpecAnExternalMixerConversionLossTable> table;
    // A driver without an external mixer leaves Fi null, and asking it for the two inner parts
    // would dereference that null.
    if (Fi) {
        Hr = Fi->get_Bias(bias);
        Hr = Fi->get_ConversionLossTable(table);
    }
    // Made in either case, so that Bias() and ConversionLossTable() have an object to return even
    // when the mixer itself is missing.
    FBias = std::make_unique<TIviSpecAnExternalMixerBias>(parent, bias);
    FConversionLossTable = std::make_unique<TIviSpecAnExternalMixerConversionLossTable>(parent, table);
}

SA_PROP(TIviSpecAnExternalMixer, "ExternalMixer", int, Harmonic)
SA_PROP(TIviSpecAnExternalMixer, "ExternalMixer", int, NumberOfPorts)
SA_PROP(TIviSpecAnExternalMixer, "ExternalMixer", double, AverageConversionLoss)
SA_PROP(TIviSpecAnExternalMixer, "ExternalMixer", bool, Enabled)
void TIviSpecAnExternalMixer::Configure(int harmonic, double averageConversionLoss)
{
    // Only the harmonic and the average loss travel here. Enabled, the number of ports, the bias
    // and the loss table each need their own calls.
    Call("ExternalMixer.Configure", [&](auto &i) { return i.Configure(harmonic, averageConversionLoss); });
}

SA_PROP(TIviSpecAnExternalMixerBias, "ExternalMixerBias", double, Level)
SA_PROP(TIviSpecAnExternalMixerBias, "ExternalMixerBias", double, Limit)
SA_PROP(TIviSpecAnExternalMixerBias, "ExternalMixerBias", bool, Enabled)
void TIviSpecAnExternalMixerBias::Configure(double bias, double biasLimit)
{
    // Enabled is not among the arguments, so switching the bias on or off takes a separate
    // Set_Enabled.
    Call("ExternalMixerBias.Configure", [&](auto &i) { return i.Configure(bias, biasLimit); });
}

SA_PROP(TIviSpecAnExternalMixerConversionLossTable, "ConversionLossTable", bool, Enabled)
void TIviSpecAnExternalMixerConversionLossTable::Configure(std::vector<double> &frequency,
                                                           std::vector<double> &conversionLoss)
{
    // The caller's own vectors go to the driver, so pass copies if the originals must stay
    // unchanged. Their lengths are not compared here.
    Call("ConversionLossTable.Configure", [&](auto &i) { return i.Configure(frequency, conversionLoss); });
}

// ---- Trigger and its external and video sources

TIviSpecAnTrigger::TIviSpecAnTrigger(TIviDriver &parent, std::shared_ptr<IIviSpecAnTrigger> iface)
    : TIviPart(parent, std::move(iface))
{
    // Same pattern as the external mixer: null pointers to begin with, requests only if the
    // trigger exists, wrappers in any case.
    std::shared_ptr<IIviSpecAnTriggerExternal> external;
    std::shared_ptr<IIviSpecAnTriggerVideo> video;
    if (Fi) {
        Hr = Fi->get_External(external);
        Hr = Fi->get_Video(video);
    }
    FExternal = std::make_unique<TIviSpecAnTriggerExternal>(parent, external);
    FVideo = std::make_unique<TIviSpecAnTriggerVideo>(parent, video);
}

// The source is chosen here, while level and slope belong to the external and the video part and
// carry different texts, for example "TriggerExternal.Set_Level" and "TriggerVideo.Set_Level".
SA_PROP(TIviSpecAnTrigger, "Trigger", int, Source)
SA_PROP(TIviSpecAnTriggerExternal, "TriggerExternal", double, Level)
SA_PROP(TIviSpecAnTriggerExternal, "TriggerExternal", int, Slope)
void TIviSpecAnTriggerExternal::Configure(double level, int slope)
{
    Call("TriggerExternal.Configure", [&](auto &i) { return i.Configure(level, slope); });
}
SA_PROP(TIviSpecAnTriggerVideo, "TriggerVideo", double, Level)
SA_PROP(TIviSpecAnTriggerVideo, "TriggerVideo", int, Slope)
void TIviSpecAnTriggerVideo::Configure(double level, int slope)
{
    Call("TriggerVideo.Configure", [&](auto &i) { return i.Configure(level, slope); });
}

// ---- Preselector

void TIviSpecAnPreselector::Peak() { Call("Preselector.Peak", [](auto &i) { return i.Peak(); }); }

// ---- Traces

TIviSpecAnTraces::TIviSpecAnTraces(TIviDriver &parent, std::shared_ptr<IIviSpecAnTraces> iface)
    : TIviPart(parent, std::move(iface))
{
    // Without the interface the list stays empty, and Item then rejects every index. The loop
    // below uses Fi directly, so it must not be reached with a null.
    if (!Fi)
        return;
    // Read once. Traces that the driver adds or drops later do not change Ftraces.
    const int count = ItemCount();
    // The driver counts from 1 and the vector from 0. With three traces, indices 1, 2 and 3 fill
    // Ftraces[0], [1] and [2]; a count of 0 skips the loop.
    for (int index = 1; index <= count; ++index) {
        QString name;
        // The result is kept but not checked here. The lookup below runs with whatever name holds
        // and does go through Call.
        Hr = Fi->get_Name(index, name);
        std::shared_ptr<IIviSpecAnTrace> trace;
        Call("Traces.Create", [&](auto &i) { return i.get_Item(name, trace); });
        // The name is stored with the wrapper, because IIviSpecAnTrace itself has no method that
        // returns it.
        Ftraces.push_back(std::make_unique<TIviSpecAnTrace>(parent, trace, name));
    }
}

TIviSpecAnTrace &TIviSpecAnTraces::Item(int index)
{
    // Works on the stored list without asking the driver, and raises directly instead of going
    // through CheckError. With three traces, 0 to 2 are accepted, while -1 and 3 raise, the latter
    // with "List index out of bounds (3)". The sign is tested before the cast to an unsigned type.
    if (index < 0 || std::size_t(index) >= Ftraces.size())
        throw ERangeError("List index out of bounds (" + std::to_string(index) + ")");
    return *Ftraces[std::size_t(index)];
}

QString TIviSpecAnTraces::Name(int index)
{
    // The index goes to the driver as it is and so counts from 1, unlike the one Item takes. The
    // name of Item(0) is Name(1).
    QString v;
    Call("Traces.Get_Name", [&](auto &i) { return i.get_Name(index, v); });
    return v;
}

void TIviSpecAnTraces::Abort() { Call("Traces.Abort", [](auto &i) { return i.Abort(); }); }
// Starts a measurement without returning data. AcquisitionStatus tells how far it has come, and
// FetchY on a trace then collects the values.
void TIviSpecAnTraces::Initiate() { Call("Traces.Initiate", [](auto &i) { return i.Initiate(); }); }
void TIviSpecAnTraces::SendSoftwareTrigger()
{
    // The code for a trigger source that is not software, 0x00042002, has its top bit clear and so
    // counts as a success for an HRESULT. It is therefore not raised as an error.
    Call("Traces.SendSoftwareTrigger", [](auto &i) { return i.SendSoftwareTrigger(); });
}
IVI_PART_READ(TIviSpecAnTraces, int, AcquisitionStatus, get_AcquisitionStatus, "Traces.AcquisitionStatus")
IVI_PART_READ(TIviSpecAnTraces, int, Count, get_Count, "Traces.Count")

IVI_PART_PROPERTY(TIviSpecAnTrace, int, type_, "Trace.Get_type_", "Trace.Set_type_")
IVI_PART_READ(TIviSpecAnTrace, int, Size, get_Size, "Trace.Set_size")

std::vector<double> TIviSpecAnTrace::FetchY()
{
    // The driver fills this vector through the reference. If Call raises, the method never returns
    // and the caller gets no partly filled data.
    std::vector<double> v;
    Call("Trace.FetchY", [&](auto &i) { return i.FetchY(v); });
    return v;
}

// Takes a time limit, which FetchY does not. A driver that answers 0x80042002 makes this raise
// SPECAN_MAX_TIME_EXCEEDED under "Trace.ReadY", and no values are returned.
std::vector<double> TIviSpecAnTrace::ReadY(int maxTimeMs)
{
    std::vector<double> v;
    Call("Trace.ReadY", [&](auto &i) { return i.ReadY(maxTimeMs, v); });
    return v;
}

// ---- Marker and its frequency counter

TIviSpecAnMarker::TIviSpecAnMarker(TIviDriver &parent, std::shared_ptr<IIviSpecAnMarker> iface)
    : TIviPart(parent, std::move(iface))
{
    // Stays null if the marker is missing or the request fails; the counter's wrapper is made
    // around it regardless.
    std::shared_ptr<IIviSpecAnMarkerFrequencyCounter> counter;
    if (Fi)
        Hr = Fi->get_FrequencyCounter(counter);
    FFrequencyCounter = std::make_unique<TIviSpecAnMarkerFrequencyCounter>(parent, counter);
}

// The counter's enabled read was published as "Get_Enablede".
IVI_PART_PROPERTY(TIviSpecAnMarkerFrequencyCounter, bool, Enabled, "MarkerFrequencyCounter.Get_Enablede",
                  "MarkerFrequencyCounter.Set_Enabled")
SA_PROP(TIviSpecAnMarkerFrequencyCounter, "MarkerFrequencyCounter", double, Resolution)
void TIviSpecAnMarkerFrequencyCounter::Configure(bool enabled, double resolution)
{
    // Unlike the mixer's Configure methods, this one carries the enabled flag along with the
    // setting.
    Call("MarkerFrequencyCounter.Configure", [&](auto &i) { return i.Configure(enabled, resolution); });
}

// One interface serves all the markers. These properties concern the active one, so choose it with
// Set_ActiveMarker first.
SA_PROP(TIviSpecAnMarker, "Marker", bool, SignalTrackEnabled)
SA_PROP(TIviSpecAnMarker, "Marker", bool, Enabled)
SA_PROP(TIviSpecAnMarker, "Marker", double, Threshold)
SA_PROP(TIviSpecAnMarker, "Marker", double, PeakExcursion)
SA_PROP(TIviSpecAnMarker, "Marker", double, Position)

QString TIviSpecAnMarker::Get_Trace()
{
    // The trace is given by its name, not by an index or a TIviSpecAnTrace.
    QString v;
    Call("Marker.Get_Trace", [&](auto &i) { return i.get_Trace(v); });
    return v;
}
void TIviSpecAnMarker::Set_Trace(const QString &v) { Call("Marker.Set_Trace", [&](auto &i) { return i.put_Trace(v); }); }
QString TIviSpecAnMarker::Get_ActiveMarker()
{
    QString v;
    Call("Marker.Get_ActiveMarker", [&](auto &i) { return i.get_ActiveMarker(v); });
    return v;
}
void TIviSpecAnMarker::Set_ActiveMarker(const QString &v)
{
    Call("Marker.Set_ActiveMarker", [&](auto &i) { return i.put_ActiveMarker(v); });
}
QString TIviSpecAnMarker::Name(int index)
{
    QString v;
    Call("Marker.Get_Name", [&](auto &i) { return i.get_Name(index, v); });
    return v;
}
IVI_PART_READ(TIviSpecAnMarker, double, Amplitude, get_Amplitude, "Marker.Amplitude")
void TIviSpecAnMarker::ConfigureEnabled(bool enabled, const QString &trace)
{
    // Switches the marker and ties it to a trace in one driver call, in place of Set_Enabled
    // followed by Set_Trace.
    Call("Marker.ConfigureEnabled", [&](auto &i) { return i.ConfigureEnabled(enabled, trace); });
}
void TIviSpecAnMarker::ConfigureSearch(double peakExcursion, double threshold)
{
    // Excursion first, threshold second, the reverse of the property order above. Both are
    // doubles, so a mix-up compiles.
    Call("Marker.ConfigureSearch", [&](auto &i) { return i.ConfigureSearch(peakExcursion, threshold); });
}
IVI_PART_READ(TIviSpecAnMarker, int, Count, get_Count, "Marker.Get_Count")
void TIviSpecAnMarker::DisableAll() { Call("Marker.DisableAll", [](auto &i) { return i.DisableAll(); }); }
void TIviSpecAnMarker::MakeDelta(bool delta) { Call("Marker.MakeDelta", [&](auto &i) { return i.MakeDelta(delta); }); }
// The marker type has no write method. MakeDelta is the call here that switches between a normal
// and a delta marker.
IVI_PART_READ(TIviSpecAnMarker, int, Get_type_, get_type_, "Marker.Get_type_")
void TIviSpecAnMarker::Search(int searchType) { Call("Marker.search", [&](auto &i) { return i.Search(searchType); }); }
void TIviSpecAnMarker::Query(double &position, double &amplitude)
{
    // Both values come from a single driver call. Get_Position followed by Amplitude would be two,
    // and a running sweep could change the reading between them.
    Call("Marker.Query", [&](auto &i) { return i.Query(position, amplitude); });
}
void TIviSpecAnMarker::QueryReference(double &position, double &amplitude)
{
    // Meant for a delta marker, whose reference these values describe. A driver that answers
    // 0x80042001 for another kind is reported as SPECAN_NOT_DELTA_MARKER.
    Call("Marker.QueryReference", [&](auto &i) { return i.QueryReference(position, amplitude); });
}
IVI_PART_READ(TIviSpecAnMarker, double, ReferencePosition, get_ReferencePosition, "Marker.ReferencePosition")
IVI_PART_READ(TIviSpecAnMarker, double, ReferenceAmplitude, get_ReferenceAmplitude, "Marker.Get_ReferenceAmplitude")
void TIviSpecAnMarker::SetInstrumentFromMarker(int setting)
{
    // This can change settings that belong to other parts, such as frequency or reference level,
    // so read those again afterwards instead of relying on earlier values.
    Call("Marker.SetInstrumentFromMarker", [&](auto &i) { return i.SetInstrumentFromMarker(setting); });
}
