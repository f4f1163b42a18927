/*
 * Declares two layers for a multimeter: abstract interfaces that return a result code and deliver
 * values through reference parameters, and wrappers that return the values directly and throw on
 * failure. TIviDmm is the root; it owns one wrapper per part and lends them by reference, and the
 * temperature and trigger wrappers own further ones. Interfaces are shared while wrappers have a
 * single owner, so a borrowed reference is valid only as long as its root lives. Each part has its
 * own Hr, so a failed part call is looked up on that part and not on the root.
 */
#pragma once
// The IviDmm class-driver wrappers: one plain class per interface of the
// multimeter class, one method per property accessor or method. Every call
// keeps the driver's result in Hr; a failing result (top bit set) raises
// EOleSysError with the operation's text and the code. The interfaces below
// are what a class driver answers; the multimeter driver (Dmm.h) uses the
// function, range, measurement and trigger parts.

#include "instruments/ivi/IviDriver.h"
#include "numeric/Errors.h"

#include <memory>
#include <vector>

// A failing driver call: the operation's text and the driver's result code.
class EOleSysError : public ETrellinError {
public:
    // The code is decoded to text for the message, so callers pass only the bare operation name as
    // text.
    EOleSysError(const QString &text, HRESULT code);
    // The unmodified result, for handlers that must tell one failure from another.
    HRESULT ErrorCode;
};

// As in the other interfaces here, the return value carries only success or failure and the
// reading goes into v. The wrapper uses v only when the code is not negative.
class IIviDmmAC {
public:
    virtual ~IIviDmmAC() = default;
    virtual HRESULT ConfigureBandwidth(double minFreq, double maxFreq) = 0;
    virtual HRESULT get_FrequencyMax(double &v) = 0;
    virtual HRESULT put_FrequencyMax(double v) = 0;
    virtual HRESULT get_FrequencyMin(double &v) = 0;
    virtual HRESULT put_FrequencyMin(double v) = 0;
};

// The first three values have no put_ call, so TIviDmmAdvanced gives them plain names without
// Get_; the other two can be read and written.
class IIviDmmAdvanced {
public:
    virtual ~IIviDmmAdvanced() = default;
    virtual HRESULT get_ActualRange(double &v) = 0;
    virtual HRESULT get_ApertureTime(double &v) = 0;
    // The unit of ApertureTime is a separate value, so the two have to be read together to make
    // sense of the time.
    virtual HRESULT get_ApertureTimeUnits(int &v) = 0;
    virtual HRESULT get_AutoZero(int &v) = 0;
    virtual HRESULT put_AutoZero(int v) = 0;
    virtual HRESULT get_PowerlineFrequency(double &v) = 0;
    virtual HRESULT put_PowerlineFrequency(double v) = 0;
};

class IIviDmmFrequency {
public:
    virtual ~IIviDmmFrequency() = default;
    virtual HRESULT get_VoltageRange(double &v) = 0;
    virtual HRESULT put_VoltageRange(double v) = 0;
};

// Initiate and Fetch split a measurement into starting and collecting, while Read does both. The
// time limits are in milliseconds.
class IIviDmmMeasurement {
public:
    virtual ~IIviDmmMeasurement() = default;
    virtual HRESULT Initiate() = 0;
    virtual HRESULT Abort() = 0;
    virtual HRESULT SendSoftwareTrigger() = 0;
    virtual HRESULT Fetch(int maxTimeMs, double &v) = 0;
    virtual HRESULT Read(int maxTimeMs, double &v) = 0;
    // The multi-point forms give their readings in a vector, whose size is the only count
    // returned.
    virtual HRESULT FetchMultiPoint(int maxTimeMs, std::vector<double> &v) = 0;
    virtual HRESULT ReadMultiPoint(int maxTimeMs, std::vector<double> &v) = 0;
    // The over-range answer goes into v; the return code tells only whether the question could be
    // answered.
    virtual HRESULT IsOverRange(double measurement, bool &v) = 0;
};

class IIviDmmRTD {
public:
    virtual ~IIviDmmRTD() = default;
    virtual HRESULT Configure(double alpha, double resistance) = 0;
    virtual HRESULT get_Alpha(double &v) = 0;
    virtual HRESULT put_Alpha(double v) = 0;
    virtual HRESULT get_Resistance(double &v) = 0;
    virtual HRESULT put_Resistance(double v) = 0;
};

class IIviDmmThermocouple {
public:
    virtual ~IIviDmmThermocouple() = default;
    virtual HRESULT Configure(int type, int refJunctionType) = 0;
    virtual HRESULT get_FixedRefJunction(double &v) = 0;
    virtual HRESULT put_FixedRefJunction(double v) = 0;
    virtual HRESULT get_RefJunctionType(int &v) = 0;
    virtual HRESULT put_RefJunctionType(int v) = 0;
    // The trailing underscore is part of the name here, which lets DMM_PROPERTY generate both
    // accessors, unlike the Function pair of TIviDmm.
    virtual HRESULT get_type_(int &v) = 0;
    virtual HRESULT put_type_(int v) = 0;
};

class IIviDmmThermistor {
public:
    virtual ~IIviDmmThermistor() = default;
    virtual HRESULT get_Resistance(double &v) = 0;
    virtual HRESULT put_Resistance(double v) = 0;
};

class IIviDmmTemperature {
public:
    virtual ~IIviDmmTemperature() = default;
    virtual HRESULT get_TransducerType(int &v) = 0;
    virtual HRESULT put_TransducerType(int v) = 0;
    // A part is handed over as a shared_ptr, so the wrapper that receives it keeps it alive by
    // itself. A pointer left null is accepted and reported at first use.
    virtual HRESULT get_RTD(std::shared_ptr<IIviDmmRTD> &part) = 0;
    virtual HRESULT get_Thermocouple(std::shared_ptr<IIviDmmThermocouple> &part) = 0;
    virtual HRESULT get_Thermistor(std::shared_ptr<IIviDmmThermistor> &part) = 0;
};

// Reached through the trigger interface rather than from IIviDmm directly.
class IIviDmmMultiPoint {
public:
    virtual ~IIviDmmMultiPoint() = default;
    virtual HRESULT Configure(int triggerCount, int sampleCount, int sampleTrigger, double sampleInterval) = 0;
    virtual HRESULT get_Count(int &v) = 0;
    virtual HRESULT put_Count(int v) = 0;
    virtual HRESULT get_SampleCount(int &v) = 0;
    virtual HRESULT put_SampleCount(int v) = 0;
    virtual HRESULT get_SampleInterval(double &v) = 0;
    virtual HRESULT put_SampleInterval(double v) = 0;
    virtual HRESULT get_SampleTrigger(int &v) = 0;
    virtual HRESULT put_SampleTrigger(int v) = 0;
    virtual HRESULT get_MeasurementComplete(int &v) = 0;
    virtual HRESULT put_MeasurementComplete(int v) = 0;
};

class IIviDmmTrigger {
public:
    virtual ~IIviDmmTrigger() = default;
    virtual HRESULT Configure(int triggerSource, double triggerDelay) = 0;
    virtual HRESULT get_Delay(double &v) = 0;
    virtual HRESULT put_Delay(double v) = 0;
    virtual HRESULT get_Slope(int &v) = 0;
    virtual HRESULT put_Slope(int v) = 0;
    virtual HRESULT get_Source(int &v) = 0;
    virtual HRESULT put_Source(int v) = 0;
    virtual HRESULT get_MultiPoint(std::shared_ptr<IIviDmmMultiPoint> &part) = 0;
};

// The class driver's main interface; the driver object also answers
// IIviDriver (the wrapper finds it by a cast, as COM would by its query).
class IIviDmm {
public:
    // The virtual members make this type polymorphic, which the dynamic cast to IIviDriver in the
    // TIviDmm constructor requires. An object that implements only this interface is refused there
    // with an exception.
    virtual ~IIviDmm() = default;
    virtual HRESULT Configure(int function, double range, double resolution) = 0;
    virtual HRESULT get_Function(int &v) = 0;
    virtual HRESULT put_Function(int v) = 0;
    virtual HRESULT get_Range(double &v) = 0;
    virtual HRESULT put_Range(double v) = 0;
    virtual HRESULT get_Resolution(double &v) = 0;
    virtual HRESULT put_Resolution(double v) = 0;
    // The six part lookups are called once each, in the TIviDmm constructor; a part that becomes
    // available later is not picked up.
    virtual HRESULT get_AC(std::shared_ptr<IIviDmmAC> &part) = 0;
    virtual HRESULT get_Advanced(std::shared_ptr<IIviDmmAdvanced> &part) = 0;
    virtual HRESULT get_Frequency(std::shared_ptr<IIviDmmFrequency> &part) = 0;
    virtual HRESULT get_Measurement(std::shared_ptr<IIviDmmMeasurement> &part) = 0;
    virtual HRESULT get_Temperature(std::shared_ptr<IIviDmmTemperature> &part) = 0;
    virtual HRESULT get_Trigger(std::shared_ptr<IIviDmmTrigger> &part) = 0;
};

// The IviDmm function values the multimeter driver uses.
enum TIviDmmFunction : int {
    // The values go to the driver as plain int: Set_Function_(IviDmmFrequency) passes 104 to
    // put_Function. They are not consecutive, so they must not be used as an index or renumbered.
    // The enumerators are unscoped, so their names are visible wherever this header is included.
    IviDmmDCVolts = 1,
    IviDmmACVolts = 2,
    IviDmmDCCurrent = 3,
    IviDmmACCurrent = 4,
    IviDmm2WireRes = 5,
    IviDmmFrequency = 104,
    IviDmmTemperature = 108
};

// This wrapper and its siblings share one shape: a stored interface, which may be null, and the
// code of the last call.
class TIviDmmAC {
public:
    // Accepts null; the failure is then raised by the first operation and not by construction.
    explicit TIviDmmAC(std::shared_ptr<IIviDmmAC> i) : FIviDmmAC(std::move(i)) {}
    void ConfigureBandwidth(double minFreq, double maxFreq);
    double Get_FrequencyMax();
    void Set_FrequencyMax(double v);
    double Get_FrequencyMin();
    void Set_FrequencyMin(double v);
    // Overwritten by each call on this wrapper, so read it before the next one. It starts at 0,
    // which counts as success.
    HRESULT Hr = 0;
    std::shared_ptr<IIviDmmAC> FIviDmmAC;
};

class TIviDmmAdvanced {
public:
    // Takes its own share of the interface, so the driver's part stays alive as long as this
    // wrapper does.
    explicit TIviDmmAdvanced(std::shared_ptr<IIviDmmAdvanced> i) : FIviDmmAdvanced(std::move(i)) {}
    double ActualRange();
    double ApertureTime();
    int ApertureTimeUnits();
    int Get_AutoZero();
    void Set_AutoZero(int v);
    double Get_PowerlineFrequency();
    void Set_PowerlineFrequency(double v);
    HRESULT Hr = 0;
    std::shared_ptr<IIviDmmAdvanced> FIviDmmAdvanced;
};

class TIviDmmFrequency {
public:
    explicit TIviDmmFrequency(std::shared_ptr<IIviDmmFrequency> i) : FIviDmmFrequency(std::move(i)) {}
    double Get_VoltageRange();
    void Set_VoltageRange(double v);
    HRESULT Hr = 0;
    std::shared_ptr<IIviDmmFrequency> FIviDmmFrequency;
};

// Holds no measurement state of its own. Whether a measurement is running is known to the driver
// only, so calling Initiate before Fetch is up to the caller.
class TIviDmmMeasurement {
public:
    explicit TIviDmmMeasurement(std::shared_ptr<IIviDmmMeasurement> i) : FIviDmmMeasurement(std::move(i)) {}
    void Initiate();
    void Abort();
    void SendSoftwareTrigger();
    double Fetch(int maxTimeMs);
    double Read(int maxTimeMs);
    std::vector<double> FetchMultiPoint(int maxTimeMs);
    std::vector<double> ReadMultiPoint(int maxTimeMs);
    bool IsOverRange(double measurement);
    HRESULT Hr = 0;
    std::shared_ptr<IIviDmmMeasurement> FIviDmmMeasurement;
};

class TIviDmmRTD {
public:
    explicit TIviDmmRTD(std::shared_ptr<IIviDmmRTD> i) : FIviDmmRTD(std::move(i)) {}
    void Configure(double alpha, double resistance);
    double Get_Alpha();
    void Set_Alpha(double v);
    double Get_Resistance();
    void Set_Resistance(double v);
    HRESULT Hr = 0;
    std::shared_ptr<IIviDmmRTD> FIviDmmRTD;
};

// Configure sets the type and the reference junction type in one call. The fixed junction value is
// not among its arguments and has its own setter.
class TIviDmmThermocouple {
public:
    explicit TIviDmmThermocouple(std::shared_ptr<IIviDmmThermocouple> i) : FIviDmmThermocouple(std::move(i)) {}
    void Configure(int type, int refJunctionType);
    double Get_FixedRefJunction();
    void Set_FixedRefJunction(double v);
    int Get_RefJunctionType();
    void Set_RefJunctionType(int v);
    int Get_type_();
    void Set_type_(int v);
    HRESULT Hr = 0;
    std::shared_ptr<IIviDmmThermocouple> FIviDmmThermocouple;
};

class TIviDmmThermistor {
public:
    explicit TIviDmmThermistor(std::shared_ptr<IIviDmmThermistor> i) : FIviDmmThermistor(std::move(i)) {}
    double Get_Resistance();
    void Set_Resistance(double v);
    HRESULT Hr = 0;
    std::shared_ptr<IIviDmmThermistor> FIviDmmThermistor;
};

// Owns a wrapper for each transducer kind at once, whatever TransducerType is set to; choosing the
// matching one is left to the caller.
class TIviDmmTemperature {
public:
    // Defined in the source file because it also looks up and wraps the three transducer
    // interfaces.
    explicit TIviDmmTemperature(std::shared_ptr<IIviDmmTemperature> i);
    int Get_TransducerType();
    void Set_TransducerType(int v);
    // The dereference needs no test because the constructor fills all three pointers. The
    // reference must not outlive this object.
    TIviDmmRTD &Get_RTD() { return *FIviDmmRTD; }
    TIviDmmThermocouple &Get_Thermocouple() { return *FIviDmmThermocouple; }
    TIviDmmThermistor &Get_Thermistor() { return *FIviDmmThermistor; }
    HRESULT Hr = 0;
    std::shared_ptr<IIviDmmTemperature> FIviDmmTemperature;

private:
    // Sole ownership also makes this class non-copyable, so two objects cannot share one
    // transducer wrapper and its Hr.
    std::unique_ptr<TIviDmmRTD> FIviDmmRTD;
    std::unique_ptr<TIviDmmThermocouple> FIviDmmThermocouple;
    std::unique_ptr<TIviDmmThermistor> FIviDmmThermistor;
};

class TIviDmmMultiPoint {
public:
    explicit TIviDmmMultiPoint(std::shared_ptr<IIviDmmMultiPoint> i) : FIviDmmMultiPoint(std::move(i)) {}
    void Configure(int triggerCount, int sampleCount, int sampleTrigger, double sampleInterval);
    int Get_Count();
    void Set_Count(int v);
    int Get_SampleCount();
    void Set_SampleCount(int v);
    double Get_SampleInterval();
    void Set_SampleInterval(double v);
    int Get_SampleTrigger();
    void Set_SampleTrigger(int v);
    int Get_MeasurementComplete();
    void Set_MeasurementComplete(int v);
    HRESULT Hr = 0;
    std::shared_ptr<IIviDmmMultiPoint> FIviDmmMultiPoint;
};

// Source, delay and slope belong to this wrapper, counts and intervals to the multi-point one.
// Configure covers source and delay, so slope needs its own setter.
class TIviDmmTrigger {
public:
    explicit TIviDmmTrigger(std::shared_ptr<IIviDmmTrigger> i);
    void Configure(int triggerSource, double triggerDelay);
    double Get_Delay();
    void Set_Delay(double v);
    int Get_Slope();
    void Set_Slope(int v);
    int Get_Source();
    void Set_Source(int v);
    // Returns a reference even when the driver has no multi-point part; calls on it then raise
    // EOleSysError.
    TIviDmmMultiPoint &Get_MultiPoint() { return *FIviDmmMultiPoint; }
    HRESULT Hr = 0;
    std::shared_ptr<IIviDmmTrigger> FIviDmmTrigger;

private:
    std::unique_ptr<TIviDmmMultiPoint> FIviDmmMultiPoint;
};

// Adds the multimeter calls to what the common driver base offers. Its own calls record their
// codes in the Hr inherited from TIviDriver.
class TIviDmm : public TIviDriver {
public:
    // Initialises the driver with name as its resource (no identity query, no
    // reset; the result is kept in Hr, not raised) and wraps its parts.
    TIviDmm(const QString &name, std::shared_ptr<IIviDmm> dmm);
    // Defined in the source file; being virtual, it lets the object be deleted through a
    // TIviDriver pointer.
    ~TIviDmm() override;

    void Configure(int function, double range, double resolution);
    // The trailing underscore belongs to the wrapper's name only; the value is an int that may lie
    // outside TIviDmmFunction.
    int Get_Function_();
    void Set_Function_(int v);
    double Get_Range();
    void Set_Range(double v);
    double Get_Resolution();
    void Set_Resolution(double v);
    // These accessors lend a part without passing ownership. They do not test for a missing
    // interface, so success here does not mean that the part is supported.
    TIviDmmAC &Get_AC() { return *FIviDmmAC; }
    TIviDmmAdvanced &Get_Advanced() { return *FIviDmmAdvanced; }
    TIviDmmFrequency &Get_Frequency() { return *FIviDmmFrequency; }
    TIviDmmMeasurement &Get_Measurement() { return *FIviDmmMeasurement; }
    TIviDmmTemperature &Get_Temperature() { return *FIviDmmTemperature; }
    TIviDmmTrigger &Get_Trigger() { return *FIviDmmTrigger; }

private:
    // The same driver object that the base holds as IIviDriver, seen through its multimeter
    // interface. Declared before the wrappers, it is released after them, as members are destroyed
    // in reverse order.
    std::shared_ptr<IIviDmm> FiviDmm;
    std::unique_ptr<TIviDmmAdvanced> FIviDmmAdvanced;
    std::unique_ptr<TIviDmmFrequency> FIviDmmFrequency;
    std::unique_ptr<TIviDmmMeasurement> FIviDmmMeasurement;
    std::unique_ptr<TIviDmmTemperature> FIviDmmTemperature;
    std::unique_ptr<TIviDmmTrigger> FIviDmmTrigger;
    std::unique_ptr<TIviDmmAC> FIviDmmAC;
};
