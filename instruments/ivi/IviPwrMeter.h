/*
 * Splits the power-meter class into abstract interfaces that a driver answers and wrappers that
 * callers use. The root owns the wrappers as a tree: channels hold single channels, which hold
 * averaging, range and duty cycle, and the trigger holds its internal trigger. A wrapper shares
 * ownership of its interface but only refers to the root, so it must not outlive it. The tree is
 * built once, in the constructors, and the accessors then hand out references into it.
 */
#pragma once
// The IviPwrMeter class-driver wrappers: one plain class per interface of
// the power-meter class, one method per property accessor or method. Every
// call keeps the driver's result in Hr and hands it to the root's
// CheckError with a text naming the operation, so every message names the
// instrument. The power-meter driver (PowerMeter.h) uses the channels, a
// channel's Enabled and CorrectionFrequency and the measurement.

#include "instruments/ivi/IviDriver.h"

#include <memory>
#include <vector>

// As in the other interfaces here, a value comes back through the reference parameter and the
// return carries the outcome, negative for failure. The names after get_ and put_ must match those
// given to PM_PROPERTY, which builds the calls from them.
class IIviPwrMeterAveraging {
public:
    virtual ~IIviPwrMeterAveraging() = default;
    virtual HRESULT get_AutoEnabled(bool &v) = 0;
    virtual HRESULT put_AutoEnabled(bool v) = 0;
    virtual HRESULT get_Count(int &v) = 0;
    virtual HRESULT put_Count(int v) = 0;
};

class IIviPwrMeterDutyCycleCorrection {
public:
    virtual ~IIviPwrMeterDutyCycleCorrection() = default;
    virtual HRESULT get_Enabled(bool &v) = 0;
    virtual HRESULT put_Enabled(bool v) = 0;
    virtual HRESULT get_Value(double &v) = 0;
    virtual HRESULT put_Value(double v) = 0;
    // Hands over both settings in a single call, where the two put_ methods would take two calls
    // and two checks.
    virtual HRESULT Configure(bool enabled, double value) = 0;
};

class IIviPwrMeterRange {
public:
    virtual ~IIviPwrMeterRange() = default;
    virtual HRESULT get_AutoEnabled(bool &v) = 0;
    virtual HRESULT put_AutoEnabled(bool v) = 0;
    virtual HRESULT get_Lower(double &v) = 0;
    virtual HRESULT put_Lower(double v) = 0;
    virtual HRESULT get_Upper(double &v) = 0;
    virtual HRESULT put_Upper(double v) = 0;
    // Lower comes first; two doubles swapped by mistake would compile, and the wrapper does not
    // compare them.
    virtual HRESULT Configure(double lower, double upper) = 0;
};

class IIviPwrMeterChannel {
public:
    virtual ~IIviPwrMeterChannel() = default;
    virtual HRESULT get_CorrectionFrequency(double &v) = 0;
    virtual HRESULT put_CorrectionFrequency(double v) = 0;
    virtual HRESULT get_Enabled(bool &v) = 0;
    virtual HRESULT put_Enabled(bool v) = 0;
    virtual HRESULT get_Offset(double &v) = 0;
    virtual HRESULT put_Offset(double v) = 0;
    virtual HRESULT Calibrate() = 0;
    virtual HRESULT Zero() = 0;
    // The three part getters may leave the pointer null; the channel's wrapper accepts that and
    // raises only when the part is used.
    virtual HRESULT get_Averaging(std::shared_ptr<IIviPwrMeterAveraging> &part) = 0;
    virtual HRESULT get_Range(std::shared_ptr<IIviPwrMeterRange> &part) = 0;
    virtual HRESULT get_DutyCycleCorrection(std::shared_ptr<IIviPwrMeterDutyCycleCorrection> &part) = 0;
};

class IIviPwrMeterChannels {
public:
    virtual ~IIviPwrMeterChannels() = default;
    virtual HRESULT get_Units(int &v) = 0;
    virtual HRESULT put_Units(int v) = 0;
    // The list of channels is built only from a count between 0 and 1024; outside that it stays
    // empty.
    virtual HRESULT get_Count(int &v) = 0;
    // The status is a plain int that the wrapper returns as it came, so callers must compare it
    // with the driver's values rather than treat it as a bool.
    virtual HRESULT IsCalibrationComplete(int &v) = 0;
    virtual HRESULT IsZeroComplete(int &v) = 0;
    virtual HRESULT Zero() = 0;
    // Index counts from 1.
    virtual HRESULT get_Name(int index, QString &v) = 0;
    // The list is built with the names that get_Name returned, so an implementation must accept
    // those same names here.
    virtual HRESULT get_Item(const QString &name, std::shared_ptr<IIviPwrMeterChannel> &part) = 0;
};

// The methods taking a channel name pass it to the driver as given; it is not looked up in the
// wrapper's channel list first.
class IIviPwrMeterMeasurement {
public:
    virtual ~IIviPwrMeterMeasurement() = default;
    virtual HRESULT Abort() = 0;
    virtual HRESULT Configure(int operator_, const QString &operand1, const QString &operand2) = 0;
    virtual HRESULT Fetch(double &v) = 0;
    virtual HRESULT FetchChannel(const QString &channel, double &v) = 0;
    virtual HRESULT Initiate() = 0;
    virtual HRESULT IsMeasurementComplete(int &v) = 0;
    virtual HRESULT QueryResultRangeType(double measurement, int &v) = 0;
    // The limit is in milliseconds and is enforced by the driver alone; the wrapper keeps no timer
    // of its own.
    virtual HRESULT Read(int maxTimeMs, double &v) = 0;
    virtual HRESULT ReadChannel(const QString &channel, int maxTimeMs, double &v) = 0;
    virtual HRESULT SendSoftwareTrigger() = 0;
};

class IIviPwrMeterReferenceOscillator {
public:
    virtual ~IIviPwrMeterReferenceOscillator() = default;
    virtual HRESULT get_Enabled(bool &v) = 0;
    virtual HRESULT put_Enabled(bool v) = 0;
    virtual HRESULT get_Frequency(double &v) = 0;
    virtual HRESULT put_Frequency(double v) = 0;
    virtual HRESULT get_Level(double &v) = 0;
    virtual HRESULT put_Level(double v) = 0;
    virtual HRESULT Configure(double frequency, double level) = 0;
};

class IIviPwrMeterInternalTrigger {
public:
    virtual ~IIviPwrMeterInternalTrigger() = default;
    virtual HRESULT get_EventSource(QString &v) = 0;
    virtual HRESULT put_EventSource(const QString &v) = 0;
    virtual HRESULT get_Level(double &v) = 0;
    virtual HRESULT put_Level(double v) = 0;
    virtual HRESULT get_Slope(int &v) = 0;
    virtual HRESULT put_Slope(int v) = 0;
    virtual HRESULT Configure(const QString &eventSource, int slope) = 0;
};

class IIviPwrMeterTrigger {
public:
    virtual ~IIviPwrMeterTrigger() = default;
    virtual HRESULT get_Source(int &v) = 0;
    virtual HRESULT put_Source(int v) = 0;
    virtual HRESULT get_Internal(std::shared_ptr<IIviPwrMeterInternalTrigger> &part) = 0;
};

// The class driver's main interface; the driver object also answers IIviDriver.
class IIviPwrMeter {
public:
    // The class must stay polymorphic: the root finds the driver's IIviDriver side with
    // dynamic_pointer_cast, so a driver object has to derive publicly from both interfaces.
    virtual ~IIviPwrMeter() = default;
    virtual HRESULT get_Channels(std::shared_ptr<IIviPwrMeterChannels> &part) = 0;
    virtual HRESULT get_Measurement(std::shared_ptr<IIviPwrMeterMeasurement> &part) = 0;
    virtual HRESULT get_ReferenceOscillator(std::shared_ptr<IIviPwrMeterReferenceOscillator> &part) = 0;
    virtual HRESULT get_Trigger(std::shared_ptr<IIviPwrMeterTrigger> &part) = 0;
};

// Declared ahead because the constructors below take the root by reference before its class is
// complete. Their bodies convert it to TIviDriver, which needs the full definition, so they stay
// in the source file.
class TIviPwrMeter;


class TIviPwrMeterAveraging : public TIviPart<IIviPwrMeterAveraging> {
public:
    using TIviPart::TIviPart;
    // The accessors in these wrappers are declared by hand and mostly defined by PM_PROPERTY; a
    // type that differs from the macro's argument will not compile.
    bool Get_AutoEnabled();
    void Set_AutoEnabled(bool v);
    int Get_Count();
    void Set_Count(int v);
};

class TIviPwrMeterDutyCycleCorrection : public TIviPart<IIviPwrMeterDutyCycleCorrection> {
public:
    using TIviPart::TIviPart;
    bool Get_Enabled();
    void Set_Enabled(bool v);
    double Get_Value();
    void Set_Value(double v);
    void Configure(bool enabled, double value);
};

class TIviPwrMeterRange : public TIviPart<IIviPwrMeterRange> {
public:
    using TIviPart::TIviPart;
    bool Get_AutoEnabled();
    void Set_AutoEnabled(bool v);
    double Get_Lower();
    void Set_Lower(double v);
    double Get_Upper();
    void Set_Upper(double v);
    void Configure(double lower, double upper);
};

// One channel with its three sub-parts. They report straight to the root rather than through the
// channel, and their results land in their own Hr.
class TIviPwrMeterChannel : public TIviPart<IIviPwrMeterChannel> {
public:
    TIviPwrMeterChannel(TIviPwrMeter &parent, const QString &name, std::shared_ptr<IIviPwrMeterChannel> iface);
    double Get_CorrectionFrequency();
    void Set_CorrectionFrequency(double v);
    bool Get_Enabled();
    void Set_Enabled(bool v);
    double Get_Offset();
    void Set_Offset(double v);
    void Calibrate();
    void Zero();
    TIviPwrMeterAveraging &Averaging() { return *Fpma; }
    TIviPwrMeterDutyCycleCorrection &DutyCycle() { return *Fpmdc; }
    TIviPwrMeterRange &Range() { return *Fpmr; }
    // The name the driver gave when the list was built. Item compares against this copy, so a
    // later change in the driver is not seen.
    QString Name;

private:
    // The constructor sets all three, with or without a driver interface behind them, so the
    // accessors can dereference them without a test.
    std::unique_ptr<TIviPwrMeterAveraging> Fpma;
    std::unique_ptr<TIviPwrMeterRange> Fpmr;
    std::unique_ptr<TIviPwrMeterDutyCycleCorrection> Fpmdc;
};

class TIviPwrMeterChannels : public TIviPart<IIviPwrMeterChannels> {
public:
    // Lists the driver's channels once, in its order.
    TIviPwrMeterChannels(TIviPwrMeter &parent, std::shared_ptr<IIviPwrMeterChannels> iface);
    int Get_Units();
    void Set_Units(int v);
    int Count();
    int IsCalibrationComplete();
    int IsZeroComplete();
    void Zero();
    // Index counts from 1.
    QString Name(int index);
    // The channel of exactly that name (case counts); nullptr when none.
    TIviPwrMeterChannel *Item(const QString &channelName);
    // The channel at list position index (from 0); raises outside the list.
    TIviPwrMeterChannel &Getchannel(int index);

private:
    // Position p holds the driver's index p + 1, so Getchannel(0) belongs to Name(1). Filled only
    // in the constructor; the references and pointers handed out last as long as this object.
    std::vector<std::unique_ptr<TIviPwrMeterChannel>> Fchannels;
};

// Forwards one call at a time and keeps nothing between calls except Hr, which after a reading
// still shows a warning code that raised no error.
class TIviPwrMeterMeasurement : public TIviPart<IIviPwrMeterMeasurement> {
public:
    using TIviPart::TIviPart;
    void Abort();
    void Configure(int operator_, const QString &operand1, const QString &operand2);
    double Fetch();
    double FetchChannel(const QString &channelName);
    void Initiate();
    int IsMeasurementComplete();
    int QueryResultRangeType(double measurement);
    double Read(int maxTimeMs);
    double ReadChannel(const QString &channelName, int maxTimeMs);
    void SendSoftwareTrigger();
};

class TIviPwrMeterReferenceOscillator : public TIviPart<IIviPwrMeterReferenceOscillator> {
public:
    using TIviPart::TIviPart;
    bool Get_Enabled();
    void Set_Enabled(bool v);
    double Get_Frequency();
    void Set_Frequency(double v);
    double Get_Level();
    void Set_Level(double v);
    void Configure(double frequency, double level);
};

// Its operation texts start with TIviPwrMeterInternalTrigger, while the other parts' texts have no
// leading T; this matters when messages are searched.
class TIviPwrMeterInternalTrigger : public TIviPart<IIviPwrMeterInternalTrigger> {
public:
    using TIviPart::TIviPart;
    QString Get_EventSource();
    void Set_EventSource(const QString &v);
    double Get_Level();
    void Set_Level(double v);
    int Get_Slope();
    void Set_Slope(int v);
    void Configure(const QString &eventSource, int slope);
};

// Has its own constructor instead of the inherited one because it must fetch and wrap the internal
// trigger.
class TIviPwrMeterTrigger : public TIviPart<IIviPwrMeterTrigger> {
public:
    TIviPwrMeterTrigger(TIviPwrMeter &parent, std::shared_ptr<IIviPwrMeterTrigger> iface);
    int Get_Source();
    void Set_Source(int v);
    TIviPwrMeterInternalTrigger &Get_Internal() { return *Fpmit; }

private:
    std::unique_ptr<TIviPwrMeterInternalTrigger> Fpmit;
};

// The base's copy operations are deleted, so the root can't be copied or moved, and the references
// its parts hold to it stay good for its whole life.
class TIviPwrMeter : public TIviDriver {
public:
    // Initialises the driver (identity query on, no reset) and wraps its
    // parts; a failing initialisation or part request raises and makes nothing.
    TIviPwrMeter(const QString &name, std::shared_ptr<IIviPwrMeter> meter);
    ~TIviPwrMeter() override;

    // The power-meter class's own codes by their names, the rest as the base says.
    void CheckError(HRESULT hr, const QString &operation) override;

    TIviPwrMeterChannels &Channels() { return *FIviPwrMeterChannels; }
    TIviPwrMeterMeasurement &Measurement() { return *FIviPwrMeterMeasurement; }
    TIviPwrMeterReferenceOscillator &ReferenceOscillator() { return *FIviPwrMeterReferenceOscillator; }
    TIviPwrMeterTrigger &Trigger() { return *FIviPwrMeterTrigger; }

private:
    // A second shared owner of the driver object: the base holds the same object as IIviDriver.
    std::shared_ptr<IIviPwrMeter> FIviPwrMeter;
    // The wrappers are destroyed in reverse order before the base, so the root they refer to as
    // TIviDriver is still there when they go.
    std::unique_ptr<TIviPwrMeterChannels> FIviPwrMeterChannels;
    std::unique_ptr<TIviPwrMeterMeasurement> FIviPwrMeterMeasurement;
    std::unique_ptr<TIviPwrMeterReferenceOscillator> FIviPwrMeterReferenceOscillator;
    std::unique_ptr<TIviPwrMeterTrigger> FIviPwrMeterTrigger;
};
