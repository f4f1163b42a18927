/*
 * Declares two matching layers for a spectrum analyser: abstract interfaces that a driver
 * implements and wrapper classes that a program calls. The interfaces report success through an
 * HRESULT and hand values back by reference, while most wrapper methods return the value itself
 * and leave failures to the root's error check. TIviSpecAn owns the wrappers and gives them out by
 * reference, and the mixer, trigger, traces and marker wrappers own further ones in the same way.
 * The wrappers are built with the root as parent, so references taken from it must not be used
 * after it is gone.
 */
#pragma once
// The IviSpecAn class-driver wrappers: one plain class per interface of the
// class (frequency, sweep coupling, level, acquisition, display, external
// mixer with its bias and conversion-loss table, trigger with its external
// and video sources, traces, marker with its frequency counter, preselector),
// one method per property accessor or method. The spectrum analyser driver
// uses a part of them. Every call keeps the driver's result in Hr and goes through the
// root's CheckError with a text naming the part and the operation
// ("Level.Set_Reference"), so a failure reads "IVI driver error in SA1.
// Marker.Amplitude" and the reason.

#include "instruments/ivi/IviDriver.h"

#include <memory>
#include <vector>

// The pattern for the interfaces below: get_ fills its argument, put_ takes a value, and both
// return an HRESULT. After a failed get_ the argument should not be relied on.
class IIviSpecAnFrequency {
public:
    virtual ~IIviSpecAnFrequency() = default;
    virtual HRESULT get_Start(double &v) = 0;
    virtual HRESULT put_Start(double v) = 0;
    virtual HRESULT get_Stop(double &v) = 0;
    virtual HRESULT put_Stop(double v) = 0;
    virtual HRESULT get_Offset(double &v) = 0;
    virtual HRESULT put_Offset(double v) = 0;
    // Two ways to describe the same band: centre 100 with span 20 covers what ConfigureStartStop
    // takes as 90 and 110.
    virtual HRESULT ConfigureCenterSpan(double centre, double span) = 0;
    virtual HRESULT ConfigureStartStop(double start, double stop) = 0;
};

// Each of the three sweep settings has a value and a flag that leaves the choice of that value to
// the instrument.
class IIviSpecAnSweepCoupling {
public:
    virtual ~IIviSpecAnSweepCoupling() = default;
    virtual HRESULT get_ResolutionBandwidthAuto(bool &v) = 0;
    virtual HRESULT put_ResolutionBandwidthAuto(bool v) = 0;
    virtual HRESULT get_VideoBandwidthAuto(bool &v) = 0;
    virtual HRESULT put_VideoBandwidthAuto(bool v) = 0;
    virtual HRESULT get_SweepTimeAuto(bool &v) = 0;
    virtual HRESULT put_SweepTimeAuto(bool v) = 0;
    virtual HRESULT get_ResolutionBandwidth(double &v) = 0;
    virtual HRESULT put_ResolutionBandwidth(double v) = 0;
    virtual HRESULT get_VideoBandwidth(double &v) = 0;
    virtual HRESULT put_VideoBandwidth(double v) = 0;
    virtual HRESULT get_SweepTime(double &v) = 0;
    virtual HRESULT put_SweepTime(double v) = 0;
    // Sets all three flag and value pairs in one call, so the driver can judge the combination as
    // a whole and not step by step.
    virtual HRESULT Configure(bool rbwAuto, double rbw, bool vbwAuto, double vbw, bool sweepTimeAuto,
                              double sweepTime) = 0;
};

// Units are a plain int whose meaning is up to the driver. Reference levels are read in those
// units, so a change of units changes what the same number means.
class IIviSpecAnLevel {
public:
    virtual ~IIviSpecAnLevel() = default;
    virtual HRESULT get_AmplitudeUnits(int &v) = 0;
    virtual HRESULT put_AmplitudeUnits(int v) = 0;
    virtual HRESULT get_InputImpedance(double &v) = 0;
    virtual HRESULT put_InputImpedance(double v) = 0;
    virtual HRESULT get_Reference(double &v) = 0;
    virtual HRESULT put_Reference(double v) = 0;
    virtual HRESULT get_ReferenceOffset(double &v) = 0;
    virtual HRESULT put_ReferenceOffset(double v) = 0;
    virtual HRESULT get_Attenuation(double &v) = 0;
    virtual HRESULT put_Attenuation(double v) = 0;
    virtual HRESULT get_AttenuationAuto(bool &v) = 0;
    virtual HRESULT put_AttenuationAuto(bool v) = 0;
    // Covers all six settings of the part, with the attenuation flag ahead of the attenuation.
    virtual HRESULT Configure(int units, double impedance, double reference, double offset, bool attenuationAuto,
                              double attenuation) = 0;
};

// How sweeps are taken and detected. The detector has a flag of its own beside the type, like the
// coupled settings above.
class IIviSpecAnAcquisition {
public:
    virtual ~IIviSpecAnAcquisition() = default;
    virtual HRESULT get_SweepModeContinuous(bool &v) = 0;
    virtual HRESULT put_SweepModeContinuous(bool v) = 0;
    virtual HRESULT get_DetectorTypeAuto(bool &v) = 0;
    virtual HRESULT put_DetectorTypeAuto(bool v) = 0;
    virtual HRESULT get_NumberOfSweeps(int &v) = 0;
    virtual HRESULT put_NumberOfSweeps(int v) = 0;
    virtual HRESULT get_DetectorType(int &v) = 0;
    virtual HRESULT put_DetectorType(int v) = 0;
    virtual HRESULT get_VerticalScale(int &v) = 0;
    virtual HRESULT put_VerticalScale(int v) = 0;
    virtual HRESULT Configure(bool continuous, int sweeps, bool detectorAuto, int detector, int verticalScale) = 0;
};

class IIviSpecAnDisplay {
public:
    virtual ~IIviSpecAnDisplay() = default;
    virtual HRESULT get_UnitsPerDivision(double &v) = 0;
    virtual HRESULT put_UnitsPerDivision(double v) = 0;
    // Has no put counterpart, so the wrapper offers a read only.
    virtual HRESULT get_NumberOfDivisions(int &v) = 0;
};

// Reached through IIviSpecAnExternalMixer::get_Bias, not from the main interface.
class IIviSpecAnExternalMixerBias {
public:
    virtual ~IIviSpecAnExternalMixerBias() = default;
    virtual HRESULT get_Level(double &v) = 0;
    virtual HRESULT put_Level(double v) = 0;
    virtual HRESULT get_Limit(double &v) = 0;
    virtual HRESULT put_Limit(double v) = 0;
    virtual HRESULT get_Enabled(bool &v) = 0;
    virtual HRESULT put_Enabled(bool v) = 0;
    virtual HRESULT Configure(double bias, double biasLimit) = 0;
};

// Frequencies and losses are parallel arrays: the loss at position n belongs to the frequency at
// position n, so the two should have equal lengths.
class IIviSpecAnExternalMixerConversionLossTable {
public:
    virtual ~IIviSpecAnExternalMixerConversionLossTable() = default;
    virtual HRESULT get_Enabled(bool &v) = 0;
    virtual HRESULT put_Enabled(bool v) = 0;
    // The driver may change the arrays it is given (they pass by reference).
    virtual HRESULT Configure(std::vector<double> &frequency, std::vector<double> &conversionLoss) = 0;
};

// Holds the mixer's own settings and gives access to two inner parts, each with an Enabled of its
// own that is separate from the mixer's.
class IIviSpecAnExternalMixer {
public:
    virtual ~IIviSpecAnExternalMixer() = default;
    virtual HRESULT get_Harmonic(int &v) = 0;
    virtual HRESULT put_Harmonic(int v) = 0;
    virtual HRESULT get_NumberOfPorts(int &v) = 0;
    virtual HRESULT put_NumberOfPorts(int v) = 0;
    virtual HRESULT get_AverageConversionLoss(double &v) = 0;
    virtual HRESULT put_AverageConversionLoss(double v) = 0;
    virtual HRESULT get_Enabled(bool &v) = 0;
    virtual HRESULT put_Enabled(bool v) = 0;
    virtual HRESULT Configure(int harmonic, double averageConversionLoss) = 0;
    // Parts are handed over as shared pointers, so a wrapper can hold one independently of the
    // interface it came from.
    virtual HRESULT get_Bias(std::shared_ptr<IIviSpecAnExternalMixerBias> &part) = 0;
    virtual HRESULT get_ConversionLossTable(std::shared_ptr<IIviSpecAnExternalMixerConversionLossTable> &part) = 0;
};

// The external and the video trigger have the same members.
class IIviSpecAnTriggerLevelSlope {
public:
    virtual ~IIviSpecAnTriggerLevelSlope() = default;
    virtual HRESULT get_Level(double &v) = 0;
    virtual HRESULT put_Level(double v) = 0;
    virtual HRESULT get_Slope(int &v) = 0;
    virtual HRESULT put_Slope(int v) = 0;
    virtual HRESULT Configure(double level, int slope) = 0;
};
// Empty but distinct types: a pointer to the external trigger cannot be passed where the video
// trigger is expected, although the members are the same.
class IIviSpecAnTriggerExternal : public IIviSpecAnTriggerLevelSlope {};
class IIviSpecAnTriggerVideo : public IIviSpecAnTriggerLevelSlope {};

// Has no Configure of its own. It selects the source, and the details are set on the two inner
// parts.
class IIviSpecAnTrigger {
public:
    virtual ~IIviSpecAnTrigger() = default;
    virtual HRESULT get_Source(int &v) = 0;
    virtual HRESULT put_Source(int v) = 0;
    virtual HRESULT get_External(std::shared_ptr<IIviSpecAnTriggerExternal> &part) = 0;
    virtual HRESULT get_Video(std::shared_ptr<IIviSpecAnTriggerVideo> &part) = 0;
};

// Reached through IIviSpecAnMarker::get_FrequencyCounter.
class IIviSpecAnMarkerFrequencyCounter {
public:
    virtual ~IIviSpecAnMarkerFrequencyCounter() = default;
    virtual HRESULT get_Enabled(bool &v) = 0;
    virtual HRESULT put_Enabled(bool v) = 0;
    virtual HRESULT get_Resolution(double &v) = 0;
    virtual HRESULT put_Resolution(double v) = 0;
    virtual HRESULT Configure(bool enabled, double resolution) = 0;
};

class IIviSpecAnPreselector {
public:
    virtual ~IIviSpecAnPreselector() = default;
    virtual HRESULT Peak() = 0;
};

// One measured curve. Nothing here returns its name, so whoever looks it up has to remember the
// name.
class IIviSpecAnTrace {
public:
    virtual ~IIviSpecAnTrace() = default;
    virtual HRESULT get_type_(int &v) = 0;
    virtual HRESULT put_type_(int v) = 0;
    // Collects values that have already been measured, whereas ReadY below carries out a
    // measurement and waits for it up to the given time.
    virtual HRESULT FetchY(std::vector<double> &values) = 0;
    virtual HRESULT ReadY(int maxTimeMs, std::vector<double> &values) = 0;
    virtual HRESULT get_Size(int &v) = 0;
};

class IIviSpecAnTraces {
public:
    virtual ~IIviSpecAnTraces() = default;
    // Index counts from 1.
    virtual HRESULT get_Name(int index, QString &v) = 0;
    // Traces are looked up by name, so listing them takes two steps: get_Name for an index, then
    // get_Item for that name.
    virtual HRESULT get_Item(const QString &name, std::shared_ptr<IIviSpecAnTrace> &part) = 0;
    virtual HRESULT Abort() = 0;
    virtual HRESULT Initiate() = 0;
    virtual HRESULT SendSoftwareTrigger() = 0;
    // An int that this layer passes on without interpreting it.
    virtual HRESULT get_AcquisitionStatus(int &v) = 0;
    virtual HRESULT get_Count(int &v) = 0;
};

// A single interface for all markers, with no object per marker as there is for traces. The active
// marker is selected by name and the marker properties then refer to it.
class IIviSpecAnMarker {
public:
    virtual ~IIviSpecAnMarker() = default;
    virtual HRESULT get_SignalTrackEnabled(bool &v) = 0;
    virtual HRESULT put_SignalTrackEnabled(bool v) = 0;
    virtual HRESULT get_Enabled(bool &v) = 0;
    virtual HRESULT put_Enabled(bool v) = 0;
    virtual HRESULT get_Threshold(double &v) = 0;
    virtual HRESULT put_Threshold(double v) = 0;
    virtual HRESULT get_PeakExcursion(double &v) = 0;
    virtual HRESULT put_PeakExcursion(double v) = 0;
    virtual HRESULT get_Position(double &v) = 0;
    virtual HRESULT put_Position(double v) = 0;
    virtual HRESULT get_Trace(QString &v) = 0;
    virtual HRESULT put_Trace(const QString &v) = 0;
    virtual HRESULT get_ActiveMarker(QString &v) = 0;
    virtual HRESULT put_ActiveMarker(const QString &v) = 0;
    virtual HRESULT get_Name(int index, QString &v) = 0;
    virtual HRESULT get_Amplitude(double &v) = 0;
    virtual HRESULT ConfigureEnabled(bool enabled, const QString &trace) = 0;
    virtual HRESULT ConfigureSearch(double peakExcursion, double threshold) = 0;
    virtual HRESULT get_Count(int &v) = 0;
    virtual HRESULT DisableAll() = 0;
    virtual HRESULT MakeDelta(bool delta) = 0;
    // The type is read here but changed through MakeDelta, as there is no put_type_.
    virtual HRESULT get_type_(int &v) = 0;
    virtual HRESULT Search(int searchType) = 0;
    virtual HRESULT Query(double &position, double &amplitude) = 0;
    // Gives the point a delta marker is measured against, while Query gives the marker's own
    // reading.
    virtual HRESULT QueryReference(double &position, double &amplitude) = 0;
    virtual HRESULT get_ReferencePosition(double &v) = 0;
    virtual HRESULT get_ReferenceAmplitude(double &v) = 0;
    virtual HRESULT SetInstrumentFromMarker(int setting) = 0;
    virtual HRESULT get_FrequencyCounter(std::shared_ptr<IIviSpecAnMarkerFrequencyCounter> &part) = 0;
};

// The class driver's main interface; the driver object also answers IIviDriver.
class IIviSpecAn {
public:
    // IIviSpecAn is not derived from IIviDriver. The wrapper's constructor casts from one to the
    // other at run time, so a driver class has to inherit both.
    virtual ~IIviSpecAn() = default;
    // The constructor of TIviSpecAn requests the parts once. A part that becomes available later
    // is not picked up.
    virtual HRESULT get_Frequency(std::shared_ptr<IIviSpecAnFrequency> &part) = 0;
    virtual HRESULT get_SweepCoupling(std::shared_ptr<IIviSpecAnSweepCoupling> &part) = 0;
    virtual HRESULT get_Level(std::shared_ptr<IIviSpecAnLevel> &part) = 0;
    virtual HRESULT get_Acquisition(std::shared_ptr<IIviSpecAnAcquisition> &part) = 0;
    virtual HRESULT get_Display(std::shared_ptr<IIviSpecAnDisplay> &part) = 0;
    virtual HRESULT get_Traces(std::shared_ptr<IIviSpecAnTraces> &part) = 0;
    virtual HRESULT get_Marker(std::shared_ptr<IIviSpecAnMarker> &part) = 0;
    virtual HRESULT get_ExternalMixer(std::shared_ptr<IIviSpecAnExternalMixer> &part) = 0;
    virtual HRESULT get_Trigger(std::shared_ptr<IIviSpecAnTrigger> &part) = 0;
    virtual HRESULT get_Preselector(std::shared_ptr<IIviSpecAnPreselector> &part) = 0;
};

// The accessor bodies come from one macro line per property in the source file. A new property
// needs the get_ and put_ pair in the interface, the declarations here and that line, all with the
// same type and name.
class TIviSpecAnFrequency : public TIviPart<IIviSpecAnFrequency> {
public:
    using TIviPart::TIviPart;
    double Get_Start();
    void Set_Start(double v);
    double Get_Stop();
    void Set_Stop(double v);
    double Get_Offset();
    void Set_Offset(double v);
    // Takes effect in the driver only. Nothing is stored here, so a later Get_Start asks the
    // driver again.
    void ConfigureCenterSpan(double centre, double span);
    void ConfigureStartStop(double start, double stop);
};

// Keeps no copy of the settings. After a value is written, its automatic flag has to be read back
// from the driver if it matters.
class TIviSpecAnSweepCoupling : public TIviPart<IIviSpecAnSweepCoupling> {
public:
    using TIviPart::TIviPart;
    bool Get_ResolutionBandwidthAuto();
    void Set_ResolutionBandwidthAuto(bool v);
    bool Get_VideoBandwidthAuto();
    void Set_VideoBandwidthAuto(bool v);
    bool Get_SweepTimeAuto();
    void Set_SweepTimeAuto(bool v);
    double Get_ResolutionBandwidth();
    void Set_ResolutionBandwidth(double v);
    double Get_VideoBandwidth();
    void Set_VideoBandwidth(double v);
    double Get_SweepTime();
    void Set_SweepTime(double v);
    // The parameters match those of the interface one for one. Keep both in step, because a
    // changed order of bool and double would still compile.
    void Configure(bool rbwAuto, double rbw, bool vbwAuto, double vbw, bool sweepTimeAuto, double sweepTime);
};

// The values are not checked or converted in this layer, so limits and rounding are the driver's
// business.
class TIviSpecAnLevel : public TIviPart<IIviSpecAnLevel> {
public:
    using TIviPart::TIviPart;
    int Get_AmplitudeUnits();
    void Set_AmplitudeUnits(int v);
    double Get_InputImpedance();
    void Set_InputImpedance(double v);
    double Get_Reference();
    void Set_Reference(double v);
    double Get_ReferenceOffset();
    void Set_ReferenceOffset(double v);
    double Get_Attenuation();
    void Set_Attenuation(double v);
    bool Get_AttenuationAuto();
    void Set_AttenuationAuto(bool v);
    void Configure(int units, double impedance, double reference, double offset, bool attenuationAuto,
                   double attenuation);
};

// Settings only; starting and collecting a measurement is done through TIviSpecAnTraces and
// TIviSpecAnTrace.
class TIviSpecAnAcquisition : public TIviPart<IIviSpecAnAcquisition> {
public:
    using TIviPart::TIviPart;
    bool Get_SweepModeContinuous();
    void Set_SweepModeContinuous(bool v);
    bool Get_DetectorTypeAuto();
    void Set_DetectorTypeAuto(bool v);
    int Get_NumberOfSweeps();
    void Set_NumberOfSweeps(int v);
    int Get_DetectorType();
    void Set_DetectorType(int v);
    int Get_VerticalScale();
    void Set_VerticalScale(int v);
    void Configure(bool continuous, int sweeps, bool detectorAuto, int detector, int verticalScale);
};

class TIviSpecAnDisplay : public TIviPart<IIviSpecAnDisplay> {
public:
    using TIviPart::TIviPart;
    double Get_UnitsPerDivision();
    void Set_UnitsPerDivision(double v);
    // Named without Get_, as are several other reads without a write, for instance Count and
    // Amplitude.
    int NumberOfDivisions();
};

// Obtained from TIviSpecAnExternalMixer::Bias and owned by that mixer.
class TIviSpecAnExternalMixerBias : public TIviPart<IIviSpecAnExternalMixerBias> {
public:
    using TIviPart::TIviPart;
    double Get_Level();
    void Set_Level(double v);
    double Get_Limit();
    void Set_Limit(double v);
    bool Get_Enabled();
    void Set_Enabled(bool v);
    void Configure(double bias, double biasLimit);
};

class TIviSpecAnExternalMixerConversionLossTable : public TIviPart<IIviSpecAnExternalMixerConversionLossTable> {
public:
    using TIviPart::TIviPart;
    bool Get_Enabled();
    void Set_Enabled(bool v);
    // The parameters are non-const references because the interface asks for them, so temporaries
    // and const vectors cannot be passed.
    void Configure(std::vector<double> &frequency, std::vector<double> &conversionLoss);
};

class TIviSpecAnExternalMixer : public TIviPart<IIviSpecAnExternalMixer> {
public:
    // Written out instead of inherited, since it also has to fetch and wrap the bias and the loss
    // table.
    TIviSpecAnExternalMixer(TIviDriver &parent, std::shared_ptr<IIviSpecAnExternalMixer> iface);
    int Get_Harmonic();
    void Set_Harmonic(int v);
    int Get_NumberOfPorts();
    void Set_NumberOfPorts(int v);
    double Get_AverageConversionLoss();
    void Set_AverageConversionLoss(double v);
    bool Get_Enabled();
    void Set_Enabled(bool v);
    void Configure(int harmonic, double averageConversionLoss);
    // Dereferences without a test, which holds because the constructor fills both pointers even
    // for a missing mixer. Keep that if the constructor changes.
    TIviSpecAnExternalMixerBias &Bias() { return *FBias; }
    TIviSpecAnExternalMixerConversionLossTable &ConversionLossTable() { return *FConversionLossTable; }

private:
    // Private and set only by the constructor, so a reference from Bias() stays valid as long as
    // the mixer wrapper lives.
    std::unique_ptr<TIviSpecAnExternalMixerBias> FBias;
    std::unique_ptr<TIviSpecAnExternalMixerConversionLossTable> FConversionLossTable;
};

// Has the same methods as the video class but its own interface type and operation texts, so an
// error tells which of the two triggers failed.
class TIviSpecAnTriggerExternal : public TIviPart<IIviSpecAnTriggerExternal> {
public:
    using TIviPart::TIviPart;
    double Get_Level();
    void Set_Level(double v);
    int Get_Slope();
    void Set_Slope(int v);
    void Configure(double level, int slope);
};

class TIviSpecAnTriggerVideo : public TIviPart<IIviSpecAnTriggerVideo> {
public:
    using TIviPart::TIviPart;
    double Get_Level();
    void Set_Level(double v);
    int Get_Slope();
    void Set_Slope(int v);
    void Configure(double level, int slope);
};

class TIviSpecAnTrigger : public TIviPart<IIviSpecAnTrigger> {
public:
    // Builds both inner wrappers whatever the driver returns, as the accessors below depend on it.
    TIviSpecAnTrigger(TIviDriver &parent, std::shared_ptr<IIviSpecAnTrigger> iface);
    int Get_Source();
    void Set_Source(int v);
    TIviSpecAnTriggerExternal &External_() { return *FExternal; }
    TIviSpecAnTriggerVideo &Video() { return *FVideo; }

private:
    std::unique_ptr<TIviSpecAnTriggerExternal> FExternal;
    std::unique_ptr<TIviSpecAnTriggerVideo> FVideo;
};

class TIviSpecAnMarkerFrequencyCounter : public TIviPart<IIviSpecAnMarkerFrequencyCounter> {
public:
    using TIviPart::TIviPart;
    bool Get_Enabled();
    void Set_Enabled(bool v);
    double Get_Resolution();
    void Set_Resolution(double v);
    // Sets the flag and the resolution together; the single writes above change one at a time.
    void Configure(bool enabled, double resolution);
};

// A single action without a value. The outcome shows only in whether the call raises an error.
class TIviSpecAnPreselector : public TIviPart<IIviSpecAnPreselector> {
public:
    using TIviPart::TIviPart;
    void Peak();
};

// Combines a trace interface with the name it was found under. TIviSpecAnTraces creates one for
// each trace it lists.
class TIviSpecAnTrace : public TIviPart<IIviSpecAnTrace> {
public:
    TIviSpecAnTrace(TIviDriver &parent, std::shared_ptr<IIviSpecAnTrace> iface, const QString &name)
        : TIviPart(parent, std::move(iface)), Fname(name)
    {
    }
    int Get_type_();
    void Set_type_(int v);
    // Returns a new vector at each call, so the values stay as they were when a later sweep
    // replaces the trace.
    std::vector<double> FetchY();
    std::vector<double> ReadY(int maxTimeMs);
    // Asked from the driver at each call, not taken from the length of the last vector that was
    // read.
    int Size();
    // The name as it was when the traces were listed. It is a local copy, so assigning to it does
    // not rename anything in the driver.
    QString Fname;
};

class TIviSpecAnTraces : public TIviPart<IIviSpecAnTraces> {
public:
    // Lists the driver's traces once: Item(0) is the trace that Name(1) names.
    TIviSpecAnTraces(TIviDriver &parent, std::shared_ptr<IIviSpecAnTraces> iface);
    // Counts from 0 and raises ERangeError outside the list. Because it uses the stored list while
    // Count asks the driver, the two can differ if the driver's traces change.
    TIviSpecAnTrace &Item(int index);
    // Counts from 1 and asks the driver afresh. To visit all the traces use Item(i) with i from 0,
    // or Name(i + 1) for the same trace.
    QString Name(int index);
    void Abort();
    // Initiate, SendSoftwareTrigger and Abort act on the measurement as a whole, which is why they
    // are found here and not on a single trace.
    void Initiate();
    void SendSoftwareTrigger();
    int AcquisitionStatus();
    int Count();

private:
    // Filled by the constructor and not changed afterwards, so references from Item stay valid
    // while this object lives.
    std::vector<std::unique_ptr<TIviSpecAnTrace>> Ftraces;
};

// Select with Set_ActiveMarker, then enable and place or search, then read. The selection is kept
// in the driver, so code that shares this object also shares the active marker.
class TIviSpecAnMarker : public TIviPart<IIviSpecAnMarker> {
public:
    TIviSpecAnMarker(TIviDriver &parent, std::shared_ptr<IIviSpecAnMarker> iface);
    bool Get_SignalTrackEnabled();
    void Set_SignalTrackEnabled(bool v);
    bool Get_Enabled();
    void Set_Enabled(bool v);
    double Get_Threshold();
    void Set_Threshold(double v);
    double Get_PeakExcursion();
    void Set_PeakExcursion(double v);
    double Get_Position();
    void Set_Position(double v);
    QString Get_Trace();
    void Set_Trace(const QString &v);
    QString Get_ActiveMarker();
    void Set_ActiveMarker(const QString &v);
    // Gives the name for an index, in the form Set_ActiveMarker takes. To go through the markers,
    // select each name in turn.
    QString Name(int index);
    double Amplitude();
    void ConfigureEnabled(bool enabled, const QString &trace);
    void ConfigureSearch(double peakExcursion, double threshold);
    int Count();
    void DisableAll();
    void MakeDelta(bool delta);
    int Get_type_();
    void Search(int searchType);
    // Results come back through the arguments, which should be used only if the call returns
    // without raising.
    void Query(double &position, double &amplitude);
    void QueryReference(double &position, double &amplitude);
    double ReferencePosition();
    double ReferenceAmplitude();
    // Transfers a marker value to an instrument setting. The int selects which one and is not
    // checked here.
    void SetInstrumentFromMarker(int setting);
    TIviSpecAnMarkerFrequencyCounter &FrequencyCounter() { return *FFrequencyCounter; }

private:
    // Always set by the constructor, even without a counter in the driver, so FrequencyCounter()
    // has something to return.
    std::unique_ptr<TIviSpecAnMarkerFrequencyCounter> FFrequencyCounter;
};

// The entry point: construct one from a driver object and reach all the settings through its part
// accessors. It can be neither copied nor moved, because it has unique_ptr members and declares a
// destructor, so the address the parts received as their parent stays right.
class TIviSpecAn : public TIviDriver {
public:
    // Initialises the driver (no identity query, no reset; its result and the
    // part requests are kept in Hr, not raised) and wraps its parts.
    TIviSpecAn(const QString &name, std::shared_ptr<IIviSpecAn> analyser);
    ~TIviSpecAn() override;

    // The analyser class's own codes by their names, the rest as the base says.
    void CheckError(HRESULT hr, const QString &operation) override;

    // The accessors return references to wrappers the root owns, so callers must not delete them.
    // For a part the driver lacks, the reference is still valid and the error comes with the first
    // operation on it.
    TIviSpecAnFrequency &Frequency() { return *FIviSpecAnFrequency; }
    TIviSpecAnSweepCoupling &SweepCoupling() { return *FIviSpecAnSweepCoupling; }
    TIviSpecAnLevel &Level() { return *FIviSpecAnLevel; }
    TIviSpecAnAcquisition &Acquisition() { return *FIviSpecAnAcquisition; }
    TIviSpecAnDisplay &Display() { return *FIviSpecAnDisplay; }
    TIviSpecAnTraces &Traces() { return *FIviSpecAnTraces; }
    TIviSpecAnMarker &Marker() { return *FIviSpecAnMarker; }
    TIviSpecAnExternalMixer &ExternalMixer() { return *FIviSpecAnExternalMixer; }
    TIviSpecAnTrigger &Trigger() { return *FIviSpecAnTrigger; }
    TIviSpecAnPreselector &Preselector() { return *FIviSpecAnPreselector; }

private:
    // Declared before the wrappers and so destroyed after them: the parts are released first, then
    // this pointer, then the base. Keep it at the top of the list.
    std::shared_ptr<IIviSpecAn> Frfsg;
    // Set once in the constructor and not replaced. A new part needs a pointer here, an accessor
    // above, and both its request and its wrapper in the constructor, otherwise the accessor
    // dereferences null.
    std::unique_ptr<TIviSpecAnFrequency> FIviSpecAnFrequency;
    std::unique_ptr<TIviSpecAnSweepCoupling> FIviSpecAnSweepCoupling;
    std::unique_ptr<TIviSpecAnLevel> FIviSpecAnLevel;
    std::unique_ptr<TIviSpecAnAcquisition> FIviSpecAnAcquisition;
    std::unique_ptr<TIviSpecAnDisplay> FIviSpecAnDisplay;
    std::unique_ptr<TIviSpecAnExternalMixer> FIviSpecAnExternalMixer;
    std::unique_ptr<TIviSpecAnTrigger> FIviSpecAnTrigger;
    std::unique_ptr<TIviSpecAnTraces> FIviSpecAnTraces;
    std::unique_ptr<TIviSpecAnMarker> FIviSpecAnMarker;
    std::unique_ptr<TIviSpecAnPreselector> FIviSpecAnPreselector;
};
