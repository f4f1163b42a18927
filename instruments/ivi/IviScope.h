/*
 * Declares two matching layers: abstract interfaces that a scope driver implements, and wrapper
 * classes that offer them as plain getters, setters and methods. Interface members return an
 * HRESULT and give values back through reference parameters, while the wrappers return values
 * directly or fill the caller's references. TIviScope sits at the top and owns the five part
 * wrappers; the channel and measurement lists own one wrapper per item, and the trigger owns one
 * per trigger kind. References taken from the accessors are therefore good only while the
 * TIviScope lives.
 */
#pragma once
// The IviScope class-driver wrappers: acquisition, channels, measurements
// with their waveform transfers, reference levels and the trigger with its
// edge and AC-line kinds. Every call keeps the driver's result in Hr and goes
// through the root's CheckError with the part's short name and the member
// ("Measurement.ReadWaveform"); a failure reads "IVI Scope driver error in "
// + the instrument + "." + that text, a line feed and the reason.

#include "instruments/ivi/IviDriver.h"

#include <memory>
#include <vector>

using Tdoublearray = std::vector<double>;

// Driver side of the acquisition settings. RecordLength, SampleMode and SampleRate have no put_
// member, so they can be read but not requested.
class IIviScopeAcquisition {
public:
    virtual ~IIviScopeAcquisition() = default;
    virtual HRESULT get_NumberOfAverages(int &v) = 0;
    virtual HRESULT put_NumberOfAverages(int v) = 0;
    virtual HRESULT get_NumberOfEnvelopes(int &v) = 0;
    virtual HRESULT put_NumberOfEnvelopes(int v) = 0;
    virtual HRESULT get_NumberOfPointsMin(int &v) = 0;
    virtual HRESULT put_NumberOfPointsMin(int v) = 0;
    virtual HRESULT get_Interpolation(int &v) = 0;
    virtual HRESULT put_Interpolation(int v) = 0;
    virtual HRESULT get_type_(int &v) = 0;
    virtual HRESULT put_type_(int v) = 0;
    virtual HRESULT get_StartTime(double &v) = 0;
    virtual HRESULT put_StartTime(double v) = 0;
    virtual HRESULT get_TimePerRecord(double &v) = 0;
    virtual HRESULT put_TimePerRecord(double v) = 0;
    // The number of points in the record. Waveform buffers are sized from this value and not from
    // NumberOfPointsMin, which is only the minimum asked for.
    virtual HRESULT get_RecordLength(int &v) = 0;
    virtual HRESULT get_SampleMode(int &v) = 0;
    virtual HRESULT get_SampleRate(double &v) = 0;
    virtual HRESULT ConfigureRecord(double timePerRecord, int minNumPts, double startTime) = 0;
};

class IIviScopeChannel {
public:
    virtual ~IIviScopeChannel() = default;
    virtual HRESULT get_Coupling(int &v) = 0;
    virtual HRESULT put_Coupling(int v) = 0;
    virtual HRESULT get_Enabled(bool &v) = 0;
    virtual HRESULT put_Enabled(bool v) = 0;
    virtual HRESULT get_InputFrequencyMax(double &v) = 0;
    virtual HRESULT put_InputFrequencyMax(double v) = 0;
    virtual HRESULT get_InputImpedance(double &v) = 0;
    virtual HRESULT put_InputImpedance(double v) = 0;
    virtual HRESULT get_Offset(double &v) = 0;
    virtual HRESULT put_Offset(double v) = 0;
    virtual HRESULT get_ProbeAttenuation(double &v) = 0;
    virtual HRESULT put_ProbeAttenuation(double v) = 0;
    virtual HRESULT get_Range(double &v) = 0;
    virtual HRESULT put_Range(double v) = 0;
    virtual HRESULT get_ProbeSense(double &v) = 0;
    // range, offset and probeAttenuation are all double, so a swapped pair would still compile.
    // Input impedance and maximum input frequency are left to ConfigureCharacteristics.
    virtual HRESULT Configure(double range, double offset, int coupling, double probeAttenuation, bool enabled) = 0;
    virtual HRESULT ConfigureCharacteristics(double inputImpedance, double inputFrequencyMax) = 0;
};

// Items are fetched by name, not by index. Walking the list means reading the count, then the name
// at each index, then the item under that name, as the TIviScopeChannels constructor does.
class IIviScopeChannels {
public:
    virtual ~IIviScopeChannels() = default;
    virtual HRESULT get_Count(int &v) = 0;
    // Index counts from 1.
    virtual HRESULT get_Name(int index, QString &v) = 0;
    virtual HRESULT get_Item(const QString &name, std::shared_ptr<IIviScopeChannel> &part) = 0;
};

// The Fetch members take no time limit because they return data from an acquisition started
// earlier; the Read members start one themselves and wait up to maxTimeMs. The wrapper passes in
// vectors already sized to the record length.
class IIviScopeMeasurement {
public:
    virtual ~IIviScopeMeasurement() = default;
    virtual HRESULT FetchWaveform(Tdoublearray &waveform, double &initialX, double &xIncrement) = 0;
    virtual HRESULT ReadWaveform(int maxTimeMs, Tdoublearray &waveform, double &initialX, double &xIncrement) = 0;
    virtual HRESULT FetchWaveformMinMax(Tdoublearray &minimum, Tdoublearray &maximum, double &initialX,
                                        double &xIncrement) = 0;
    virtual HRESULT ReadWaveformMinMax(int maxTimeMs, Tdoublearray &minimum, Tdoublearray &maximum, double &initialX,
                                       double &xIncrement) = 0;
    // function selects the quantity to work out from the waveform, and the answer is one number
    // instead of an array.
    virtual HRESULT FetchWaveformMeasurement(int function, double &measurement) = 0;
    virtual HRESULT ReadWaveformMeasurement(int function, int maxTimeMs, double &measurement) = 0;
};

// Besides listing the measurements, this interface controls the acquisition they draw on. A Fetch
// depends on an earlier Initiate, and Status tells how far that acquisition has come.
class IIviScopeMeasurements {
public:
    virtual ~IIviScopeMeasurements() = default;
    virtual HRESULT get_Count(int &v) = 0;
    // Called with indexes from 1 by the TIviScopeMeasurements constructor, although that class's
    // GetMeasurement counts from 0.
    virtual HRESULT get_Name(int index, QString &v) = 0;
    virtual HRESULT get_Item(const QString &name, std::shared_ptr<IIviScopeMeasurement> &part) = 0;
    virtual HRESULT Initiate() = 0;
    virtual HRESULT Abort() = 0;
    virtual HRESULT AutoSetup() = 0;
    virtual HRESULT Status(int &v) = 0;
    // Tells whether an element of a fetched waveform is a marker for a point that was not
    // acquired. The marker is the driver's choice, so callers should ask here before using a
    // doubtful value.
    virtual HRESULT IsWaveformElementInvalid(double element, bool &v) = 0;
};

class IIviScopeReferenceLevel {
public:
    virtual ~IIviScopeReferenceLevel() = default;
    virtual HRESULT get_High(double &v) = 0;
    virtual HRESULT put_High(double v) = 0;
    virtual HRESULT get_Low(double &v) = 0;
    virtual HRESULT put_Low(double v) = 0;
    virtual HRESULT get_Mid(double &v) = 0;
    virtual HRESULT put_Mid(double v) = 0;
    // The order is low, mid, high, which differs from the order of the properties above. All three
    // are double, so a mix-up would compile.
    virtual HRESULT Configure(double low, double mid, double high) = 0;
};

// The slope is the only setting of this kind; there is no source, level or Configure member.
class IIviScopeTriggerAcLine {
public:
    virtual ~IIviScopeTriggerAcLine() = default;
    virtual HRESULT get_Slope(int &v) = 0;
    virtual HRESULT put_Slope(int v) = 0;
};

class IIviScopeTriggerEdge {
public:
    virtual ~IIviScopeTriggerEdge() = default;
    virtual HRESULT get_Slope(int &v) = 0;
    virtual HRESULT put_Slope(int v) = 0;
    virtual HRESULT Configure(const QString &source, double level, int slope) = 0;
};

class IIviScopeTriggerGlitch {
public:
    virtual ~IIviScopeTriggerGlitch() = default;
    virtual HRESULT get_Condition(int &v) = 0;
    virtual HRESULT put_Condition(int v) = 0;
    virtual HRESULT get_Polarity(int &v) = 0;
    virtual HRESULT put_Polarity(int v) = 0;
    virtual HRESULT get_Width(double &v) = 0;
    virtual HRESULT put_Width(double v) = 0;
    virtual HRESULT Configure(const QString &source, double level, double width, int polarity, int condition) = 0;
};

// A runt pulse crosses one threshold but not the other before it turns back, so this kind has two
// thresholds and its Configure takes no single level.
class IIviScopeTriggerRunt {
public:
    virtual ~IIviScopeTriggerRunt() = default;
    virtual HRESULT get_Polarity(int &v) = 0;
    virtual HRESULT put_Polarity(int v) = 0;
    virtual HRESULT get_ThresholdHigh(double &v) = 0;
    virtual HRESULT put_ThresholdHigh(double v) = 0;
    virtual HRESULT get_ThresholdLow(double &v) = 0;
    virtual HRESULT put_ThresholdLow(double v) = 0;
    virtual HRESULT Configure(const QString &source, double thresholdLow, double thresholdHigh, int polarity) = 0;
};

class IIviScopeTriggerTv {
public:
    virtual ~IIviScopeTriggerTv() = default;
    virtual HRESULT get_Event(int &v) = 0;
    virtual HRESULT put_Event(int v) = 0;
    virtual HRESULT get_LineNumber(int &v) = 0;
    virtual HRESULT put_LineNumber(int v) = 0;
    virtual HRESULT get_Polarity(int &v) = 0;
    virtual HRESULT put_Polarity(int v) = 0;
    virtual HRESULT get_SignalFormat(int &v) = 0;
    virtual HRESULT put_SignalFormat(int v) = 0;
    virtual HRESULT Configure(const QString &source, int signalFormat, int event, int polarity) = 0;
};

// The thresholds here bound the pulse width and are times, unlike the runt thresholds of the same
// names, which are voltages. The separate level says where on the signal the width is measured.
class IIviScopeTriggerWidth {
public:
    virtual ~IIviScopeTriggerWidth() = default;
    virtual HRESULT get_Condition(int &v) = 0;
    virtual HRESULT put_Condition(int v) = 0;
    virtual HRESULT get_Polarity(int &v) = 0;
    virtual HRESULT put_Polarity(int v) = 0;
    virtual HRESULT get_ThresholdHigh(double &v) = 0;
    virtual HRESULT put_ThresholdHigh(double v) = 0;
    virtual HRESULT get_ThresholdLow(double &v) = 0;
    virtual HRESULT put_ThresholdLow(double v) = 0;
    virtual HRESULT Configure(const QString &source, double level, double thresholdLow, double thresholdHigh,
                              int polarity, int condition) = 0;
};

// Holds the settings common to the trigger kinds and hands out one further interface for each
// kind. The type selects which kind is in use, while the slope, width or thresholds belonging to
// it are set on that kind's own interface.
class IIviScopeTrigger {
public:
    virtual ~IIviScopeTrigger() = default;
    virtual HRESULT get_Continuous(bool &v) = 0;
    virtual HRESULT put_Continuous(bool v) = 0;
    virtual HRESULT get_Coupling(int &v) = 0;
    virtual HRESULT put_Coupling(int v) = 0;
    virtual HRESULT get_Modifier(int &v) = 0;
    virtual HRESULT put_Modifier(int v) = 0;
    virtual HRESULT get_type_(int &v) = 0;
    virtual HRESULT put_type_(int v) = 0;
    virtual HRESULT get_Level(double &v) = 0;
    virtual HRESULT put_Level(double v) = 0;
    virtual HRESULT get_Holdoff(double &v) = 0;
    virtual HRESULT put_Holdoff(double v) = 0;
    virtual HRESULT get_Source(QString &v) = 0;
    virtual HRESULT put_Source(const QString &v) = 0;
    virtual HRESULT Configure(int type, double holdoff) = 0;
    virtual HRESULT get_AcLine(std::shared_ptr<IIviScopeTriggerAcLine> &part) = 0;
    virtual HRESULT get_Edge(std::shared_ptr<IIviScopeTriggerEdge> &part) = 0;
    virtual HRESULT get_Glitch(std::shared_ptr<IIviScopeTriggerGlitch> &part) = 0;
    virtual HRESULT get_Runt(std::shared_ptr<IIviScopeTriggerRunt> &part) = 0;
    virtual HRESULT get_TV(std::shared_ptr<IIviScopeTriggerTv> &part) = 0;
    virtual HRESULT get_Width(std::shared_ptr<IIviScopeTriggerWidth> &part) = 0;
};

// The class driver's main interface; the driver object also answers IIviDriver.
class IIviScope {
public:
    // Also makes the class polymorphic, which the dynamic_pointer_cast to IIviDriver in the
    // TIviScope constructor requires.
    virtual ~IIviScope() = default;
    virtual HRESULT get_Acquisition(std::shared_ptr<IIviScopeAcquisition> &part) = 0;
    virtual HRESULT get_Channels(std::shared_ptr<IIviScopeChannels> &part) = 0;
    virtual HRESULT get_Measurements(std::shared_ptr<IIviScopeMeasurements> &part) = 0;
    virtual HRESULT get_ReferenceLevel(std::shared_ptr<IIviScopeReferenceLevel> &part) = 0;
    virtual HRESULT get_Trigger(std::shared_ptr<IIviScopeTrigger> &part) = 0;
};

// The measurement classes only take and keep references to the root, so its name is enough here
// and the full class can follow its parts.
class TIviScope;

// Adds no state of its own: the inherited constructor takes the parent and the driver interface,
// and each method is a single driver call. Nothing is cached, so a getter shows what the driver
// answers at that moment.
class TIviScopeAcquisition : public TIviPart<IIviScopeAcquisition> {
public:
    using TIviPart::TIviPart;
    int Get_NumberOfAverages();
    void Set_NumberOfAverages(int v);
    int Get_NumberOfEnvelopes();
    void Set_NumberOfEnvelopes(int v);
    int Get_NumberOfPointsMin();
    void Set_NumberOfPointsMin(int v);
    int Get_Interpolation();
    void Set_Interpolation(int v);
    int Get_type_();
    void Set_type_(int v);
    double Get_StartTime();
    void Set_StartTime(double v);
    double Get_TimePerRecord();
    void Set_TimePerRecord(double v);
    // Also called by TIviScopeMeasurement before each waveform transfer, so a failure here stops
    // the transfer before any buffer is made.
    int RecordLength();
    int SampleMode();
    double SampleRate();
    void ConfigureRecord(double timePerRecord, int minNumPts, double startTime);
};

class TIviScopeChannel : public TIviPart<IIviScopeChannel> {
public:
    using TIviPart::TIviPart;
    int Get_Coupling();
    void Set_Coupling(int v);
    bool Get_Enabled();
    void Set_Enabled(bool v);
    double Get_InputFrequencyMax();
    void Set_InputFrequencyMax(double v);
    double Get_InputImpedance();
    void Set_InputImpedance(double v);
    double Get_Offset();
    void Set_Offset(double v);
    double Get_ProbeAttenuation();
    void Set_ProbeAttenuation(double v);
    double Get_Range();
    void Set_Range(double v);
    double ProbeSense();
    void Configure(double range, double offset, int coupling, double probeAttenuation, bool enabled);
    void ConfigureCharacteristics(double inputImpedance, double inputFrequencyMax);
};

// Owns one wrapper per channel. The list is filled in the constructor and not changed afterwards,
// so a reference from GetChannel stays valid for as long as this object does.
class TIviScopeChannels : public TIviPart<IIviScopeChannels> {
public:
    // Lists the driver's channels once, in its order.
    TIviScopeChannels(TIviDriver &parent, std::shared_ptr<IIviScopeChannels> iface);
    int Count();
    // Asks the driver at each call instead of using the stored list. The index counts from 1 as in
    // GetChannel, so Name(1) goes with GetChannel(1).
    QString Name(int index);
    // The channel at index (from 1) of the list.
    TIviScopeChannel &GetChannel(int index);

private:
    // Slot n holds the channel the driver listed at index n + 1.
    std::vector<std::unique_ptr<TIviScopeChannel>> Fchannels;
};

// Needs the scope as well as its own driver interface, because the size of a waveform is known to
// the acquisition part and not to the measurement.
class TIviScopeMeasurement : public TIviPart<IIviScopeMeasurement> {
public:
    TIviScopeMeasurement(TIviScope &scope, std::shared_ptr<IIviScopeMeasurement> iface);
    // Element k lies at initialX + k * xIncrement on the time axis. With initialX at -0.001 and
    // xIncrement at 0.000001, element 500 is at -0.0005 seconds. The old contents of waveform are
    // replaced, so its size on entry does not matter.
    void FetchWaveform(Tdoublearray &waveform, double &initialX, double &xIncrement);
    void ReadWaveform(int maxTimeMs, Tdoublearray &waveform, double &initialX, double &xIncrement);
    void FetchWaveformMinMax(Tdoublearray &minimum, Tdoublearray &maximum, double &initialX, double &xIncrement);
    void ReadWaveformMinMax(int maxTimeMs, Tdoublearray &minimum, Tdoublearray &maximum, double &initialX,
                            double &xIncrement);
    // Gives one value for the whole waveform. This and the Read form below do not touch the record
    // length.
    void FetchWaveformMeasurement(int function, double &measurement);
    void ReadWaveformMeasurement(int function, int maxTimeMs, double &measurement);

private:
    // Arrays of the acquisition's record length, for the driver to fill.
    std::size_t RecordLength();
    // Must outlive this object. That holds for measurements in the scope's own list, since the
    // scope owns the list and the list owns them.
    TIviScope &Fscope;
};

class TIviScopeMeasurements : public TIviPart<IIviScopeMeasurements> {
public:
    TIviScopeMeasurements(TIviScope &parent, std::shared_ptr<IIviScopeMeasurements> iface);
    int Count();
    // Goes to the driver with its index unchanged, counting from 1, while GetMeasurement counts
    // from 0. The name of GetMeasurement(0) is therefore Name(1).
    QString Name(int index);
    // Gives the driver interface itself, which shares ownership with the caller and can be kept
    // apart from the wrapper list.
    std::shared_ptr<IIviScopeMeasurement> Get_Item(const QString &name);
    void Initiate();
    void Abort();
    void AutoSetup();
    int Status();
    bool IsWaveformElementInvalid(double element);
    // The measurement at index (from 0) of the list.
    TIviScopeMeasurement &GetMeasurement(int index);

private:
    // Filled once by the constructor in the driver's order; slot 0 is driver index 1.
    std::vector<std::unique_ptr<TIviScopeMeasurement>> Fmeasurements;
};

class TIviScopeReferenceLevel : public TIviPart<IIviScopeReferenceLevel> {
public:
    using TIviPart::TIviPart;
    double Get_High();
    void Set_High(double v);
    double Get_Low();
    void Set_Low(double v);
    double Get_Mid();
    void Set_Mid(double v);
    // Sets the three levels in one driver call. They are passed on without being compared, so
    // whether they make sense together is for the driver to judge.
    void Configure(double low, double mid, double high);
};

class TIviScopeTriggerAcLine : public TIviPart<IIviScopeTriggerAcLine> {
public:
    using TIviPart::TIviPart;
    int Get_Slope();
    void Set_Slope(int v);
};

class TIviScopeTriggerEdge : public TIviPart<IIviScopeTriggerEdge> {
public:
    using TIviPart::TIviPart;
    int Get_Slope();
    void Set_Slope(int v);
    void Configure(const QString &source, double level, int slope);
};

class TIviScopeTriggerGlitch : public TIviPart<IIviScopeTriggerGlitch> {
public:
    using TIviPart::TIviPart;
    int Get_Condition();
    void Set_Condition(int v);
    int Get_Polarity();
    void Set_Polarity(int v);
    double Get_Width();
    void Set_Width(double v);
    void Configure(const QString &source, double level, double width, int polarity, int condition);
};

class TIviScopeTriggerRunt : public TIviPart<IIviScopeTriggerRunt> {
public:
    using TIviPart::TIviPart;
    int Get_Polarity();
    void Set_Polarity(int v);
    double Get_ThresholdHigh();
    void Set_ThresholdHigh(double v);
    double Get_ThresholdLow();
    void Set_ThresholdLow(double v);
    void Configure(const QString &source, double thresholdLow, double thresholdHigh, int polarity);
};

class TIviScopeTriggerTv : public TIviPart<IIviScopeTriggerTv> {
public:
    using TIviPart::TIviPart;
    int Get_Event();
    void Set_Event(int v);
    int Get_LineNumber();
    void Set_LineNumber(int v);
    int Get_Polarity();
    void Set_Polarity(int v);
    int Get_SignalFormat();
    void Set_SignalFormat(int v);
    void Configure(const QString &source, int signalFormat, int event, int polarity);
};

class TIviScopeTriggerWidth : public TIviPart<IIviScopeTriggerWidth> {
public:
    using TIviPart::TIviPart;
    int Get_Condition();
    void Set_Condition(int v);
    int Get_Polarity();
    void Set_Polarity(int v);
    double Get_ThresholdHigh();
    void Set_ThresholdHigh(double v);
    double Get_ThresholdLow();
    void Set_ThresholdLow(double v);
    void Configure(const QString &source, double level, double thresholdLow, double thresholdHigh, int polarity,
                   int condition);
};

// Owns a wrapper for each trigger kind beside the common settings. Choosing a kind takes Set_type_
// or Configure; calling Configure on Edge or Glitch sends that kind's settings but makes no call
// to change the type.
class TIviScopeTrigger : public TIviPart<IIviScopeTrigger> {
public:
    TIviScopeTrigger(TIviDriver &parent, std::shared_ptr<IIviScopeTrigger> iface);
    bool Get_Continuous();
    void Set_Continuous(bool v);
    int Get_Coupling();
    void Set_Coupling(int v);
    int Get_Modifier();
    void Set_Modifier(int v);
    int Get_type_();
    void Set_type_(int v);
    double Get_Level();
    void Set_Level(double v);
    double Get_Holdoff();
    void Set_Holdoff(double v);
    QString Get_Source();
    void Set_Source(const QString &v);
    void Configure(int type, double holdoff);
    // The six accessors dereference without a test because the constructor fills all the pointers,
    // even for a kind the driver did not supply. A returned reference is thus no sign that the
    // kind is supported.
    TIviScopeTriggerAcLine &AcLine() { return *FAcLine; }
    TIviScopeTriggerEdge &Edge() { return *FEdge; }
    TIviScopeTriggerGlitch &Glitch() { return *FGlitch; }
    TIviScopeTriggerRunt &Runt() { return *FRunt; }
    TIviScopeTriggerTv &TV() { return *FTV; }
    TIviScopeTriggerWidth &Width() { return *FWidth; }

private:
    std::unique_ptr<TIviScopeTriggerAcLine> FAcLine;
    std::unique_ptr<TIviScopeTriggerEdge> FEdge;
    std::unique_ptr<TIviScopeTriggerGlitch> FGlitch;
    std::unique_ptr<TIviScopeTriggerRunt> FRunt;
    std::unique_ptr<TIviScopeTriggerTv> FTV;
    std::unique_ptr<TIviScopeTriggerWidth> FWidth;
};

class TIviScope : public TIviDriver {
public:
    // Initialises the driver (no identity query, no reset; its result and the
    // part requests are kept in Hr, not raised) and wraps its parts.
    TIviScope(const QString &name, std::shared_ptr<IIviScope> scope);
    ~TIviScope() override;

    // The scope class's own codes by their names, the rest as the base says.
    void CheckError(HRESULT hr, const QString &operation) override;

    // These accessors may be used only once the constructor has finished; while it runs, the
    // wrappers are created one after another and the later pointers are still null.
    TIviScopeAcquisition &Acquisition() { return *FAcquisition; }
    TIviScopeChannels &Channels() { return *FChannels; }
    TIviScopeMeasurements &Measurements() { return *FMeasurements; }
    TIviScopeReferenceLevel &ReferenceLevel() { return *FReferenceLevel; }
    TIviScopeTrigger &Trigger() { return *FTrigger; }

private:
    // Declared ahead of the part wrappers so that it is destroyed after them. Members go in
    // reverse order, which means the trigger wrapper is released first and this interface last.
    std::shared_ptr<IIviScope> FIviScope;
    std::unique_ptr<TIviScopeAcquisition> FAcquisition;
    std::unique_ptr<TIviScopeChannels> FChannels;
    std::unique_ptr<TIviScopeMeasurements> FMeasurements;
    std::unique_ptr<TIviScopeReferenceLevel> FReferenceLevel;
    std::unique_ptr<TIviScopeTrigger> FTrigger;
};
