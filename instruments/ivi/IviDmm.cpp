/*
 * Sends multimeter operations to the driver through one helper that records the result code and
 * turns a negative code or an absent interface into EOleSysError. The macros build the simple
 * accessors on that helper, so they follow the same path: call, store in the object's Hr, then
 * throw or return. Constructing a TIviDmm initialises the driver first, then asks for its six
 * parts and wraps each one; the temperature and trigger wrappers repeat this one level down. Part
 * lookups only record their codes, so a missing part shows up at the first operation on it.
 */
#include "instruments/ivi/IviDmm.h"

namespace {

// Forwards one call: the result goes to Hr, a failing one is raised.
template <class I, class F> void Call(HRESULT &Hr, const std::shared_ptr<I> &iface, const char *text, F &&call)
{
    // Hr is written before the test, so the code can still be read on the wrapper after the
    // exception. An absent interface counts as a failed call and is not dereferenced.
    Hr = iface ? call(*iface) : E_POINTER_HR;
    // Only negative codes throw. Zero and positive success codes return normally, while 0x80047001
    // is negative as a signed 32-bit value and raises.
    if (Hr < 0)
        throw EOleSysError(QString::fromLatin1(text), Hr);
}

} // namespace

// Joins the operation's text and the decoded code: "Get_Range" with 0x80047001 gives "Get_Range"
// and, on the next line, "Reported error = INSTRUMENT STATUS". The raw code is kept apart in
// ErrorCode, so a handler need not parse the message.
EOleSysError::EOleSysError(const QString &text, HRESULT code)
    : ETrellinError((text + "\nReported error = " + IviErrorText(code)).toStdString()), ErrorCode(code)
{
}

// A property's read and write, each checked under its own text.
#define DMM_PROPERTY(Class, Field, T, Name, GetText, SetText)                                                      \
    T Class::Get_##Name()                                                                                          \
    {                                                                                                              \
        T v{};                                                                                                     \
        Call(Hr, Field, GetText, [&](auto &i) { return i.get_##Name(v); });                                        \
        return v;                                                                                                  \
    }                                                                                                              \
    void Class::Set_##Name(T v) { Call(Hr, Field, SetText, [&](auto &i) { return i.put_##Name(v); }); }

// The getter-only form, for values that have no put_ call in the interface. Method is the
// wrapper's name and Name the suffix of the get_ call, so the two may differ.
#define DMM_READ(Class, Field, T, Method, Name, Text)                                                              \
    T Class::Method()                                                                                              \
    {                                                                                                              \
        T v{};                                                                                                     \
        Call(Hr, Field, Text, [&](auto &i) { return i.get_##Name(v); });                                           \
        return v;                                                                                                  \
    }

// ---- TIviDmm

TIviDmm::TIviDmm(const QString &name, std::shared_ptr<IIviDmm> dmm) : TIviDriver(name, RequireIviDriver(std::dynamic_pointer_cast<IIviDriver>(dmm))), FiviDmm(dmm)
{
    // The base constructor has already fetched the operation, identity and utility parts; the
    // multimeter parts are asked for only after this call. Initialize returns its code without
    // throwing, so a failed start still yields a constructed object.
    Hr = Initialize(name, false, false, QString());
    std::shared_ptr<IIviDmmAdvanced> advanced;
    std::shared_ptr<IIviDmmFrequency> frequency;
    std::shared_ptr<IIviDmmMeasurement> measurement;
    std::shared_ptr<IIviDmmTemperature> temperature;
    std::shared_ptr<IIviDmmTrigger> trigger;
    std::shared_ptr<IIviDmmAC> ac;
    // A failed lookup does not end construction: a driver that gives no AC part, for example, can
    // still be used for its range and measurement calls.
    Hr = FiviDmm->get_Advanced(advanced);
    Hr = FiviDmm->get_Frequency(frequency);
    Hr = FiviDmm->get_Measurement(measurement);
    Hr = FiviDmm->get_Temperature(temperature);
    Hr = FiviDmm->get_Trigger(trigger);
    Hr = FiviDmm->get_AC(ac);
    // A wrapper is made even around a null interface. The Get_ accessors in the header dereference
    // these pointers without a test, so leaving one unset would break them.
    FIviDmmAdvanced = std::make_unique<TIviDmmAdvanced>(advanced);
    FIviDmmFrequency = std::make_unique<TIviDmmFrequency>(frequency);
    FIviDmmMeasurement = std::make_unique<TIviDmmMeasurement>(measurement);
    FIviDmmTemperature = std::make_unique<TIviDmmTemperature>(temperature);
    FIviDmmTrigger = std::make_unique<TIviDmmTrigger>(trigger);
    FIviDmmAC = std::make_unique<TIviDmmAC>(ac);
}

// Frees the wrappers and this object's share of the driver. It does not call Close, which stays a
// separate step for the owner.
TIviDmm::~TIviDmm() = default;

void TIviDmm::Configure(int function, double range, double resolution)
{
    // One driver call carries all three settings, so no state with only some of them applied is
    // requested, as there would be with three setters in a row.
    Call(Hr, FiviDmm, "Configure", [&](auto &i) { return i.Configure(function, range, resolution); });
}

// Written out because the method name ends in an underscore and get_Function does not;
// DMM_PROPERTY uses a single name for both sides.
int TIviDmm::Get_Function_()
{
    int v = 0;
    Call(Hr, FiviDmm, "Get_Function_", [&](auto &i) { return i.get_Function(v); });
    return v;
}

void TIviDmm::Set_Function_(int v) { Call(Hr, FiviDmm, "Set_Function_", [&](auto &i) { return i.put_Function(v); }); }

// Expands to Get_Range and Set_Range over get_Range and put_Range. No value is cached, so each
// read asks the driver again.
DMM_PROPERTY(TIviDmm, FiviDmm, double, Range, "Get_Range", "Set_Range")
DMM_PROPERTY(TIviDmm, FiviDmm, double, Resolution, "Get_Resolution", "Set_Resolution")

// ---- AC, advanced, frequency

void TIviDmmAC::ConfigureBandwidth(double minFreq, double maxFreq)
{
    Call(Hr, FIviDmmAC, "ConfigureBandwidth", [&](auto &i) { return i.ConfigureBandwidth(minFreq, maxFreq); });
}
DMM_PROPERTY(TIviDmmAC, FIviDmmAC, double, FrequencyMax, "Get_FrequencyMax", "Set_FrequencyMax")
DMM_PROPERTY(TIviDmmAC, FIviDmmAC, double, FrequencyMin, "Get_FrequencyMin", "Set_FrequencyMin")

DMM_READ(TIviDmmAdvanced, FIviDmmAdvanced, double, ActualRange, ActualRange, "Get_ActualRange")
DMM_READ(TIviDmmAdvanced, FIviDmmAdvanced, double, ApertureTime, ApertureTime, "Get_ApertureTime")
DMM_READ(TIviDmmAdvanced, FIviDmmAdvanced, int, ApertureTimeUnits, ApertureTimeUnits, "Get_ApertureTimeUnits")
DMM_PROPERTY(TIviDmmAdvanced, FIviDmmAdvanced, int, AutoZero, "Get_AutoZero", "Set_AutoZero")
DMM_PROPERTY(TIviDmmAdvanced, FIviDmmAdvanced, double, PowerlineFrequency, "Get_PowerlineFrequency",
             "Set_PowerlineFrequency")

DMM_PROPERTY(TIviDmmFrequency, FIviDmmFrequency, double, VoltageRange, "Get_VoltageRange", "Set_VoltageRange")

// ---- Measurement

void TIviDmmMeasurement::Initiate() { Call(Hr, FIviDmmMeasurement, "Initiate", [](auto &i) { return i.Initiate(); }); }
void TIviDmmMeasurement::Abort() { Call(Hr, FIviDmmMeasurement, "Abort", [](auto &i) { return i.Abort(); }); }
void TIviDmmMeasurement::SendSoftwareTrigger()
{
    Call(Hr, FIviDmmMeasurement, "SendSoftwareTrigger", [](auto &i) { return i.SendSoftwareTrigger(); });
}

// Collects the result of a measurement already started with Initiate, whereas Read starts one
// itself. A failing code throws, so the initial 0 is not returned in place of a reading.
double TIviDmmMeasurement::Fetch(int maxTimeMs)
{
    double v = 0;
    Call(Hr, FIviDmmMeasurement, "Fetch", [&](auto &i) { return i.Fetch(maxTimeMs, v); });
    return v;
}

double TIviDmmMeasurement::Read(int maxTimeMs)
{
    double v = 0;
    Call(Hr, FIviDmmMeasurement, "Read", [&](auto &i) { return i.Read(maxTimeMs, v); });
    return v;
}

// The driver fills the vector and decides its length; nothing here compares that with the
// configured sample count, so callers should use the returned size.
std::vector<double> TIviDmmMeasurement::FetchMultiPoint(int maxTimeMs)
{
    std::vector<double> v;
    Call(Hr, FIviDmmMeasurement, "FetchMultiPoint", [&](auto &i) { return i.FetchMultiPoint(maxTimeMs, v); });
    return v;
}

std::vector<double> TIviDmmMeasurement::ReadMultiPoint(int maxTimeMs)
{
    std::vector<double> v;
    Call(Hr, FIviDmmMeasurement, "ReadMultiPoint", [&](auto &i) { return i.ReadMultiPoint(maxTimeMs, v); });
    return v;
}

// The answer comes from the driver, not from a comparison here, so a reading has to be judged by
// the driver that produced it.
bool TIviDmmMeasurement::IsOverRange(double measurement)
{
    bool v = false;
    Call(Hr, FIviDmmMeasurement, "IsOverRange", [&](auto &i) { return i.IsOverRange(measurement, v); });
    return v;
}

// ---- Temperature and its transducers

TIviDmmTemperature::TIviDmmTemperature(std::shared_ptr<IIviDmmTemperature> i) : FIviDmmTemperature(std::move(i))
{
    std::shared_ptr<IIviDmmRTD> rtd;
    std::shared_ptr<IIviDmmThermocouple> thermocouple;
    std::shared_ptr<IIviDmmThermistor> thermistor;
    // With no temperature interface the lookups are skipped and the three pointers stay null.
    if (FIviDmmTemperature) {
        Hr = FIviDmmTemperature->get_RTD(rtd);
        Hr = FIviDmmTemperature->get_Thermocouple(thermocouple);
        Hr = FIviDmmTemperature->get_Thermistor(thermistor);
    }
    // Made in either case, so Get_RTD and its siblings have an object to refer to; calls on a
    // wrapper without an interface then throw.
    FIviDmmRTD = std::make_unique<TIviDmmRTD>(rtd);
    FIviDmmThermocouple = std::make_unique<TIviDmmThermocouple>(thermocouple);
    FIviDmmThermistor = std::make_unique<TIviDmmThermistor>(thermistor);
}

DMM_PROPERTY(TIviDmmTemperature, FIviDmmTemperature, int, TransducerType, "Get_TransducerType",
             "Set_TransducerType")

void TIviDmmRTD::Configure(double alpha, double resistance)
{
    Call(Hr, FIviDmmRTD, "Configure", [&](auto &i) { return i.Configure(alpha, resistance); });
}
DMM_PROPERTY(TIviDmmRTD, FIviDmmRTD, double, Alpha, "Get_Alpha", "Set_Alpha")
DMM_PROPERTY(TIviDmmRTD, FIviDmmRTD, double, Resistance, "Get_Resistance", "Set_Resistance")

void TIviDmmThermocouple::Configure(int type, int refJunctionType)
{
    // The text carries the interface name because other parts also have a Configure, and the
    // exception message holds no other hint of the part.
    Call(Hr, FIviDmmThermocouple, "IviDmmThermocouple.Configure",
         [&](auto &i) { return i.Configure(type, refJunctionType); });
}
DMM_PROPERTY(TIviDmmThermocouple, FIviDmmThermocouple, double, FixedRefJunction,
             "IviDmmThermocouple.Get_FixedRefJunction", "IviDmmThermocouple.Set_FixedRefJunction")
DMM_PROPERTY(TIviDmmThermocouple, FIviDmmThermocouple, int, RefJunctionType,
             "IviDmmThermocouple.Get_RefJunctionType", "IviDmmThermocouple.Set_RefJunctionType")
DMM_PROPERTY(TIviDmmThermocouple, FIviDmmThermocouple, int, type_, "IviDmmThermocouple.Get_type_",
             "IviDmmThermocouple.Set_type_")

DMM_PROPERTY(TIviDmmThermistor, FIviDmmThermistor, double, Resistance, "IviDmmThermistor.Get_Resistance",
             "IviDmmThermistor.Set_Resistance")

// ---- Trigger and multi-point

TIviDmmTrigger::TIviDmmTrigger(std::shared_ptr<IIviDmmTrigger> i) : FIviDmmTrigger(std::move(i))
{
    // Same pattern as the temperature part: the multi-point wrapper exists even when the trigger
    // or its multi-point interface is absent, so Get_MultiPoint stays valid.
    std::shared_ptr<IIviDmmMultiPoint> multiPoint;
    if (FIviDmmTrigger)
        Hr = FIviDmmTrigger->get_MultiPoint(multiPoint);
    FIviDmmMultiPoint = std::make_unique<TIviDmmMultiPoint>(multiPoint);
}

void TIviDmmTrigger::Configure(int triggerSource, double triggerDelay)
{
    Call(Hr, FIviDmmTrigger, "TIviDmmTrigger.Configure",
         [&](auto &i) { return i.Configure(triggerSource, triggerDelay); });
}
DMM_PROPERTY(TIviDmmTrigger, FIviDmmTrigger, double, Delay, "TIviDmmTrigger.Get_Delay", "TIviDmmTrigger.Set_Delay")
DMM_PROPERTY(TIviDmmTrigger, FIviDmmTrigger, int, Slope, "TIviDmmTrigger.Get_Slope", "TIviDmmTrigger.Set_Slope")
DMM_PROPERTY(TIviDmmTrigger, FIviDmmTrigger, int, Source, "TIviDmmTrigger.Get_Source", "TIviDmmTrigger.Set_Source")

void TIviDmmMultiPoint::Configure(int triggerCount, int sampleCount, int sampleTrigger, double sampleInterval)
{
    // The argument order is trigger count, sample count, sample trigger, interval. The first three
    // are all int, so the compiler does not notice a swap.
    Call(Hr, FIviDmmMultiPoint, "TIviDmmMultiPoint.Configure",
         [&](auto &i) { return i.Configure(triggerCount, sampleCount, sampleTrigger, sampleInterval); });
}
DMM_PROPERTY(TIviDmmMultiPoint, FIviDmmMultiPoint, int, Count, "TIviDmmMultiPoint.Get_Count",
             "TIviDmmMultiPoint.Set_Count")
DMM_PROPERTY(TIviDmmMultiPoint, FIviDmmMultiPoint, int, SampleCount, "TIviDmmMultiPoint.Get_SampleCount",
             "TIviDmmMultiPoint.Set_SampleCount")
DMM_PROPERTY(TIviDmmMultiPoint, FIviDmmMultiPoint, double, SampleInterval, "TIviDmmMultiPoint.Get_SampleInterval",
             "TIviDmmMultiPoint.Set_SampleInterval")
DMM_PROPERTY(TIviDmmMultiPoint, FIviDmmMultiPoint, int, SampleTrigger, "TIviDmmMultiPoint.Get_SampleTrigger",
             "TIviDmmMultiPoint.Set_SampleTrigger")
DMM_PROPERTY(TIviDmmMultiPoint, FIviDmmMultiPoint, int, MeasurementComplete,
             "TIviDmmMultiPoint.Get_MeasurementComplete", "TIviDmmMultiPoint.Set_MeasurementComplete")
