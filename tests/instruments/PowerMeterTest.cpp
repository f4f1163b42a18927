// The power-meter driver: each model's commands and readings against the
// simulated meters on loopback, the averaged reading, the USB sensor library
// through a stand-in library, and the IVI route against a fake IviPwrMeter
// class driver.
#include "InstrumentTestSupport.h"
#include "IviFakes.h"
#include "MeterBench.h"
#include "SimPowerMeter.h"
#include "instruments/drivers/LbApi.h"
#include "instruments/drivers/PowerMeter.h"
#include "instruments/ivi/IviPwrMeter.h"

#include <gtest/gtest.h>

#include <cfenv>

using Lines = std::vector<std::string>;

namespace {

// Joins a driver of the given model to a simulated meter. Model and dialect are separate arguments
// because one dialect serves several models: the G8650 and HP436 rows below run on the Hp437
// simulator.
struct TPmBench : TMeterBench<TPowerMeter> {
    TSimPowerMeter pm;
    TPmBench(TPMtype model, TSimPmDialect dialect, int timeoutMs = 2000) : TMeterBench(timeoutMs), pm(sim, dialect)
    {
        meter.SetModel(model);
    }
};

QString Num(double v) { return QString::number(v, 'g', 15); }

} // namespace

TEST(PowerMeter, TheAverageIsTheMeanOfTheFirstTwoReadingsThatAgree)
{
    struct TRow {
        const char *name;
        std::vector<std::string> readings;
        double result;
        int taken;
    };
    // -10.00 and -10.15 are 0.15 apart and count as agreeing, giving the mean -10.075. 1.0 and
    // 1.25 are no pair, but 1.25 and 1.3 are, giving 1.275. With steps of 0.5 no pair turns up,
    // and the sixth reading, 2.5, is returned as it stands, not averaged with the 2 before it; the
    // seventh is not taken.
    const TRow rows[] = {
        {"two that agree", {"-10.00", "-10.15"}, -10.075, 2},
        {"1.0 and 1.25 are no pair", {"1.0", "1.25", "1.3"}, 1.275, 3},
        {"always 0.5 apart: the sixth reading", {"0", "0.5", "1", "1.5", "2", "2.5", "3"}, 2.5, 6},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.name);
        TPmBench bench(PM_HP437B, TSimPmDialect::Hp437);
        bench.pm.SetReadings(r.readings);
        EXPECT_DOUBLE_EQ(PowerMeterReadAverage(bench.meter, 0), r.result);
        EXPECT_EQ(bench.pm.ReadingsTaken(), r.taken);
        // No frequency was sent for a frequency of 0.
        EXPECT_EQ(bench.Lines(), Lines(std::size_t(r.taken), "TR2"));
    }
    // The function accepts a plain TInstrument, so it must itself raise an error for one that is
    // not a power meter.
    TInstrument other;
    EXPECT_FALSE(ErrorOf([&] { PowerMeterReadAverage(other, 1e9); }).isEmpty());
}

TEST(PowerMeter, EachModelSendsItsFrequencyTriggerAndReading)
{
    // act drives the meter and returns text to compare; sent is the full list of commands in
    // order. A result of "error" accepts any exception's message, while "error: ..." demands that
    // very text.
    struct TRow {
        const char *name;
        TPMtype model;
        TSimPmDialect dialect;
        std::vector<std::string> readings;
        std::function<QString(TPowerMeter &)> act;
        Lines sent;
        QString result;
    };
    using enum TSimPmDialect;
    // The NRP-Z answers in watts and the reading is 10 * log10(W / 1 mW): 0.001 W gives 0 dBm and
    // 1 W gives 30. Of "0.001,0.002" the first number counts. 0 W has no logarithm and must raise
    // an error. In the first row the single listed reading answers both triggers of the average.
    const TRow rows[] = {
        {"HP437B 2.4 GHz before the readings", PM_HP437B, Hp437, {"-3.00"},
         [](TPowerMeter &m) { return Num(PowerMeterReadAverage(m, 2.4e9)); }, {"FR 2400MZ", "TR2", "TR2"}, "-3"},
        {"G8650 sensor A: two blanks before the number", PM_G8650, Hp437, {},
         [](TPowerMeter &m) {
             m.SetFrequency(1e9);
             return QString();
         },
         {"AE FR  1000MZ"}, ""},
        {"ML24xx sensor B", PM_ML24xx, Ml24xx, {"-20.5"},
         [](TPowerMeter &m) {
             // Setting the channel sends nothing by itself; it turns up as "B" in the frequency
             // command. ReadPower(0) then reads without sending a frequency again.
             m.SetChannel(2);
             m.SetFrequency(1e9);
             return Num(m.ReadPower(0));
         },
         {"CFFRQ B, 1000000000", "TR2 1"}, "-20.5"},
        {"NRP channel 2", PM_RSNRP, Nrp, {"-7.25"},
         [](TPowerMeter &m) {
             m.SetChannel(2);
             m.SetFrequency(5e8);
             return Num(m.ReadPower(0));
         },
         {"SENSE2:FREQ  500000000", "INIT:IMM", "FETCH1?"}, "-7.25"},
        {"EPM asks with its trailing blank", PM_AGLEPM, Epm, {"1.5"},
         [](TPowerMeter &m) { return Num(m.ReadPower(0)); }, {"INIT:IMM", "FETCH1? "}, "1.5"},
        {"NRP-Z 1 mW is 0 dBm", PM_RSNRPZ, Nrpz, {"0.001,0.002"},
         [](TPowerMeter &m) { return Num(m.ReadPower(0)); }, {"INIT:IMM", "FETCH?"}, "0"},
        {"NRP-Z 1 W is 30 dBm", PM_RSNRPZ, Nrpz, {"1"}, [](TPowerMeter &m) { return Num(m.ReadPower(0)); },
         {"INIT:IMM", "FETCH?"}, "30"},
        {"NRP-Z 0 W has no dBm value", PM_RSNRPZ, Nrpz, {"0"},
         [](TPowerMeter &m) { return Num(m.ReadPower(0)); }, {"INIT:IMM", "FETCH?"},
         "error: The power sensor answered 0 W, which has no value in dBm"},
        {"NSG4070 channel 4", PM_NSG4070, Nsg, {"-12.5DBM"},
         [](TPowerMeter &m) {
             // Channel 4 is read as forward power with its own query, where channel 2 in the next
             // row is asked for by number. The "DBM" suffix has to be cut off before the
             // conversion to a number.
             m.SetChannel(4);
             m.SetFrequency(2e6);
             return Num(m.ReadPower(0));
         },
         {"SOUR:FREQ:FIX  2000000 HZ", "POWER:CH:FORW?"}, "-12.5"},
        {"NSG4070 channel 2", PM_NSG4070, Nsg, {"3DBM"},
         [](TPowerMeter &m) {
             m.SetChannel(2);
             return Num(m.ReadPower(0));
         },
         {"POWER:CH2?"}, "3"},
        {"ZVH already in power-meter mode", PM_ZVH, Zvh, {},
         [](TPowerMeter &m) {
             // Nsel 0 makes the driver ask for the mode first. The answer is kept as 3, so Trigger
             // does not ask again and one "INST?" covers both calls. With Nsel 1, as in the next
             // row, the driver switches with "INST PM" without asking.
             m.SetNsel(0);
             m.SetFrequency(1e9);
             m.Trigger();
             return QString::number(m.GetNsel());
         },
         {"INST?", "PMET:FREQ  1000000000", "INIT:IMM"}, "3"},
        {"ZVH in another mode is switched", PM_ZVH, Zvh, {},
         [](TPowerMeter &m) {
             m.SetNsel(1);
             m.Trigger();
             return QString();
         },
         {"INST PM", "INIT:IMM"}, ""},
        {"HP436 sends no frequency", PM_HP436, Hp437, {},
         [](TPowerMeter &m) {
             m.SetFrequency(1e9);
             m.Trigger();
             return QString();
         },
         {"T"}, ""},
        {"a reading that is no number", PM_HP437B, Hp437, {"OVER"},
         [](TPowerMeter &m) { return Num(m.ReadPower(0)); }, {"TR2"}, "error"},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.name);
        TPmBench bench(r.model, r.dialect);
        if (r.model == PM_ZVH)
            bench.pm.SetMode("PM");
        bench.pm.SetReadings(r.readings);
        // A row that expects "INST PM" first needs the simulator to start in another mode, which
        // replaces the "PM" set above. front() relies on the ZVH rows listing at least one
        // command.
        if (r.model == PM_ZVH && r.sent.front() == "INST PM")
            bench.pm.SetMode("SA");
        QString result;
        try {
            result = r.act(bench.meter);
        } catch (const std::exception &e) {
            result = r.result == "error" ? QStringLiteral("error") : "error: " + QString::fromStdString(e.what());
        }
        EXPECT_EQ(result, r.result);
        EXPECT_EQ(bench.Lines(), r.sent);
    }
}

TEST(PowerMeter, ASilentMeterEndsInAClearErrorWithinItsTimeOut)
{
    // With no readings the simulator leaves the query unanswered. 300 ms replaces the bench's
    // default of 2000 so that the wait for the error stays short.
    TPmBench bench(PM_RSNRP, TSimPmDialect::Nrp, 300);
    bench.pm.SetReadings({});
    EXPECT_FALSE(ErrorOf([&] { bench.meter.ReadPower(0); }).isEmpty());
}

// ---- The USB sensor library

namespace {

// Points the shared sensor library instance at a chosen file for one test. The destructor unloads
// that file and puts the default name back, so a later test does not inherit the stub.
struct TSensorLibrary {
    explicit TSensorLibrary(const QString &location)
    {
        TLbApiLibrary::Instance().Unload();
        TLbApiLibrary::Instance().SetLocation(location);
    }
    ~TSensorLibrary()
    {
        TLbApiLibrary::Instance().Unload();
        TLbApiLibrary::Instance().SetLocation(QStringLiteral("libLB_API2.so"));
    }
};

// F must be the exact type of the stub's function: a symbol looked up by name carries no signature
// to check it against.
template <class F> F Control(const char *name) { return StubFunction<F>(STUB_LBAPI, name); }

} // namespace

TEST(PowerMeter, AUsbSensorIsReadThroughTheSensorLibrary)
{
    TLogScope log;
    TSensorLibrary lib(QStringLiteral(STUB_LBAPI));
    TLbApiLibrary &api = TLbApiLibrary::Instance();
    // Recorded before Load(), because a shared library's start-up code runs inside the loading
    // call and could change the thread's rounding mode, which would alter later arithmetic.
    const int rounding = std::fegetround();
    ASSERT_TRUE(api.Load());
    EXPECT_EQ(std::fegetround(), rounding) << "the library's start-up changed the rounding";
    EXPECT_TRUE(RemoteLog().Lines().contains("Power-sensor library loaded from " + QString(STUB_LBAPI)));

    const auto setModel = Control<void (*)(int)>("StubLb_SetModelCode");
    const auto setSerial = Control<void (*)(const char *)>("StubLb_SetSerial");
    const auto setMeasure = Control<void (*)(int, double)>("StubLb_SetMeasure");
    const auto lastFrequency = Control<double (*)()>("StubLb_LastFrequency");
    ASSERT_TRUE(setModel && setSerial && setMeasure && lastFrequency);
    // The four codes without a name lie between known ones (1, 113 and 0x140 = 320), so testing
    // for a highest code would not be enough to recognise them.
    for (const auto &[code, name] : std::vector<std::pair<int, QString>>{
             {1, "LB478A"}, {113, "PSM5320"}, {9, "MNUknwn"}, {72, "MNUknwn"}, {100, "MNUknwn"}, {200, "MNUknwn"},
             {0x140, "GOEMOEM"}}) {
        SCOPED_TRACE(code);
        setModel(code);
        EXPECT_EQ(api.SensorModelName(11), name);
    }
    setSerial("123456789");
    EXPECT_EQ(api.SensorSerial(11), "123456");
    setSerial("12");
    EXPECT_EQ(api.SensorSerial(11), "12");

    TPowerMeter meter;
    meter.SetRCtype(rc_usb);
    meter.SetModel(PM_LBxxx);
    meter.SetAddress(11);
    // The first argument is the status the stub returns, the second the reading. Status 1 is
    // success, while 0 and -3 are failures, so the -7.5 supplied with status 0 below must not be
    // passed on as a reading.
    setMeasure(1, -7.5);
    EXPECT_EQ(PowerMeterReadAverage(meter, 3e9), -7.5);
    EXPECT_EQ(lastFrequency(), 3e9);
    setMeasure(0, -7.5);
    EXPECT_EQ(ErrorOf([&] { meter.ReadPower(0); }), "LBX driver Error 0");
    setMeasure(-3, 0);
    EXPECT_EQ(ErrorOf([&] { meter.ReadPower(0); }), "LBX driver Error -3");
}

TEST(PowerMeter, AMissingSensorLibraryOrEntryPointIsAClearError)
{
    {
        TSensorLibrary lib(QStringLiteral("/nonexistent/libLB_API2.so"));
        TPowerMeter meter;
        meter.SetRCtype(rc_usb);
        meter.SetModel(PM_LBxxx);
        const QString e = ErrorOf([&] { meter.ReadPower(0); });
        EXPECT_TRUE(e.startsWith("Power-sensor library not available: ")) << e.toStdString();
        EXPECT_FALSE(TLbApiLibrary::Instance().Loaded());
    }
    {
        // A relative path could be a project's folder: refused.
        TSensorLibrary lib(QStringLiteral("lib/libLB_API2.so"));
        // A refused path makes Load() return false with the reason in LoadError(), whereas the
        // library without the entry point, below, makes it throw.
        EXPECT_FALSE(TLbApiLibrary::Instance().Load());
        EXPECT_TRUE(TLbApiLibrary::Instance().LoadError().contains("not absolute"));
    }
    {
        TSensorLibrary lib(QStringLiteral(STUB_LBAPI_NOENTRY));
        EXPECT_EQ(ErrorOf([] { TLbApiLibrary::Instance().Load(); }),
                  "Error loading " STUB_LBAPI_NOENTRY ". Function \"LB_MeasureBurst_DBM\" not found in library.");
        // A library with a function unresolved must not count as loaded, or a later call could go
        // through a null pointer.
        EXPECT_FALSE(TLbApiLibrary::Instance().Loaded());
    }
}

// ---- The IVI route

namespace {

class TFakePmChannel : public IIviPwrMeterChannel {
public:
    // Refers to the result field of the TFakePm that made the channel, so one assignment there
    // changes the answer of both channels. The channel must not be used after that meter is gone.
    HRESULT &result;
    double correction = 0;
    bool enabled = false;
    explicit TFakePmChannel(HRESULT &r) : result(r) {}
    HRESULT get_CorrectionFrequency(double &v) override { return Give(v, correction); }
    HRESULT put_CorrectionFrequency(double v) override { return Take(correction, v); }
    HRESULT get_Enabled(bool &v) override { return Give(v, enabled); }
    HRESULT put_Enabled(bool v) override { return Take(enabled, v); }
    HRESULT get_Offset(double &v) override { return Give(v, 0.0); }
    HRESULT put_Offset(double) override { return result; }
    HRESULT Calibrate() override { return result; }
    HRESULT Zero() override { return result; }
    HRESULT get_Averaging(std::shared_ptr<IIviPwrMeterAveraging> &p) override { return None(p); }
    HRESULT get_Range(std::shared_ptr<IIviPwrMeterRange> &p) override { return None(p); }
    HRESULT get_DutyCycleCorrection(std::shared_ptr<IIviPwrMeterDutyCycleCorrection> &p) override { return None(p); }

private:
    // The value is handed over even with a failure code, so the wrapper has to look at the HRESULT
    // and not at the value.
    template <class T> HRESULT Give(T &v, T value)
    {
        v = value;
        return result;
    }
    template <class T> HRESULT Take(T &field, T v)
    {
        field = v;
        return result;
    }
    // Success with a null pointer stands for a part this meter does not offer. The caller must
    // check the pointer although the code reports no error.
    template <class P> static HRESULT None(P &p)
    {
        p.reset();
        return 0;
    }
};

// A power meter with channels "A" and "B" whose calls answer with a chosen result.
class TFakePm : public TFakeIviBase,
                public IIviPwrMeter,
                public IIviPwrMeterChannels,
                public IIviPwrMeterMeasurement {
public:
    HRESULT result = 0;
    std::shared_ptr<TFakePmChannel> channels[2] = {std::make_shared<TFakePmChannel>(result),
                                                   std::make_shared<TFakePmChannel>(result)};
    int units = 0;
    QStringList calls;

    HRESULT get_Channels(std::shared_ptr<IIviPwrMeterChannels> &p) override
    {
        p = PartOf<IIviPwrMeterChannels>(this);
        return 0;
    }
    HRESULT get_Measurement(std::shared_ptr<IIviPwrMeterMeasurement> &p) override
    {
        p = PartOf<IIviPwrMeterMeasurement>(this);
        return 0;
    }
    HRESULT get_ReferenceOscillator(std::shared_ptr<IIviPwrMeterReferenceOscillator> &p) override
    {
        p.reset();
        return 0;
    }
    HRESULT get_Trigger(std::shared_ptr<IIviPwrMeterTrigger> &p) override
    {
        p.reset();
        return 0;
    }
    // Channels
    HRESULT get_Units(int &v) override
    {
        v = units;
        return result;
    }
    HRESULT put_Units(int v) override
    {
        units = v;
        return result;
    }
    HRESULT get_Count(int &v) override
    {
        v = 2;
        return result;
    }
    HRESULT IsCalibrationComplete(int &) override { return result; }
    HRESULT IsZeroComplete(int &) override { return result; }
    HRESULT Zero() override { return result; }
    HRESULT get_Name(int index, QString &v) override
    {
        v = index == 1 ? "A" : "B";
        return result;
    }
    HRESULT get_Item(const QString &name, std::shared_ptr<IIviPwrMeterChannel> &p) override
    {
        // A name other than "B" gives channel A, and the code is 0 whatever result holds. A chosen
        // failure therefore appears in the call made on the channel, not while the channel is
        // being looked up.
        p = channels[name == "B" ? 1 : 0];
        return 0;
    }
    // Measurement
    HRESULT Abort() override { return Did("Abort"); }
    HRESULT Configure(int op, const QString &a, const QString &b) override
    {
        return Did("Configure " + QString::number(op) + " " + a + " " + b);
    }
    HRESULT Fetch(double &) override { return Did("Fetch"); }
    HRESULT FetchChannel(const QString &channel, double &v) override
    {
        v = channel == "B" ? -4.5 : -1.5;
        return Did("FetchChannel " + channel);
    }
    HRESULT Initiate() override { return Did("Initiate"); }
    HRESULT IsMeasurementComplete(int &) override { return Did("IsMeasurementComplete"); }
    HRESULT QueryResultRangeType(double, int &) override { return Did("QueryResultRangeType"); }
    HRESULT Read(int, double &) override { return Did("Read"); }
    HRESULT ReadChannel(const QString &, int, double &) override { return Did("ReadChannel"); }
    HRESULT SendSoftwareTrigger() override { return Did("SendSoftwareTrigger"); }

private:
    HRESULT Did(const QString &call)
    {
        // Recorded before the code is returned, so a call that fails is listed too.
        calls.append(call);
        return result;
    }
};

std::shared_ptr<IIviDriver> AsDriver(const std::shared_ptr<TFakePm> &fake)
{
    // The aliasing constructor shares ownership with fake while pointing at its IIviDriver base,
    // so the whole TFakePm, with its channels, lives at least as long as the driver pointer does.
    return std::shared_ptr<IIviDriver>(fake, static_cast<IIviDriver *>(fake.get()));
}

} // namespace

TEST(PowerMeter, AnIviPowerMeterReadsItsChannelInDbm)
{
    TIviSwitchedOn ivi;
    std::shared_ptr<TFakePm> fake;
    ivi.Factory().make = [&] {
        // Captured by reference: fake follows the newest object the factory made, so the test can
        // inspect and steer it after the driver has taken it.
        fake = std::make_shared<TFakePm>();
        return AsDriver(fake);
    };
    TPowerMeter meter;
    meter.Name = "PM1";
    meter.SetRCtype(rc_IVI);
    meter.SetChannel(2);
    // Channel 2 is "B", which gives -4.5. No model was set, so PM_IVI below comes from the
    // transport. units started at 0, so the 1 was written through the driver.
    EXPECT_EQ(PowerMeterReadAverage(meter, 1e9), -4.5);
    EXPECT_EQ(meter.GetModel(), PM_IVI);
    EXPECT_EQ(fake->channels[1]->correction, 1e9);
    EXPECT_TRUE(fake->channels[1]->enabled);
    EXPECT_EQ(fake->units, 1);
    // The average takes a second reading, so later calls may follow in the list; the first three
    // show the order configure, initiate, fetch.
    EXPECT_EQ(fake->calls.mid(0, 3), (QStringList{"Configure 0 B B", "Initiate", "FetchChannel B"}));
    meter.Trigger();
    EXPECT_EQ(fake->calls.last(), "SendSoftwareTrigger");

    TIviPwrMeterChannels &channels = meter.IviDriver()->Channels();
    EXPECT_EQ(channels.Name(1), "A");
    EXPECT_EQ(&channels.Getchannel(0), channels.Item("A"));
    // The wrapper must compare names with their case itself: the fake's get_Item would have
    // answered "b" with channel A.
    EXPECT_EQ(channels.Item("b"), nullptr);
    EXPECT_FALSE(ErrorOf([&] { channels.Getchannel(2); }).isEmpty());

    struct TRow {
        HRESULT code;
        QString error;
    };
    // An HRESULT is a failure when its top bit is set. 0x00042001 has it clear, so it raises
    // nothing, though Hr keeps the code. 0x80042001 further down differs from it in that bit alone
    // and does raise an error.
    const TRow rows[] = {
        {HRESULT(0x80042020), "IVI driver error in PM1.IviPwrMeterMeasurement.FetchChannel\n"
                              "Reported error = MAX_TIME_EXCEEDED"},
        {HRESULT(0x80047012), "IVI driver error in PM1.IviPwrMeterMeasurement.FetchChannel\n"
                              "Reported error = PROPERTY NOT SUPPORTED"},
        {HRESULT(0x00042001), ""},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.code);
        fake->result = r.code;
        EXPECT_EQ(ErrorOf([&] { meter.IviDriver()->Measurement().FetchChannel("A"); }), r.error);
        EXPECT_EQ(meter.IviDriver()->Measurement().Hr, r.code);
    }
    fake->result = HRESULT(0x80042001);
    EXPECT_EQ(ErrorOf([&] { meter.SetFrequency(2e9); }),
              "IVI driver error in PM1.IviPwrMeterChannel.Set_CorrectionFrequency\nReported error = CHANNEL_NOT_ENABLED");
    // The fake hands out a null oscillator with a success code, so the wrapper has to report
    // 80004003, the standard code for an invalid pointer, instead of calling through it.
    EXPECT_EQ(ErrorOf([&] { meter.IviDriver()->ReferenceOscillator().Get_Enabled(); }),
              "IVI driver error in PM1.IviPwrMeterReferenceOscillator.Get_Enabled:\nReported error = OLE error 80004003");

    // Leaving the IVI transport frees the driver; coming back makes a new one.
    fake->result = 0;
    meter.SetRCtype(rc_lan);
    meter.Prepare();
    EXPECT_EQ(meter.IviDriver(), nullptr);
    // The model stays PM_IVI after the driver is gone. Trigger then has no driver to call and must
    // raise an error.
    EXPECT_EQ(meter.GetModel(), PM_IVI);
    EXPECT_FALSE(ErrorOf([&] { meter.Trigger(); }).isEmpty());
    meter.SetRCtype(rc_IVI);
    meter.Prepare();
    EXPECT_NE(meter.IviDriver(), nullptr);
    EXPECT_EQ(ivi.Factory().made, 2);
}

TEST(PowerMeter, AnIviDriverThatFailsItsInitialisationGivesNoWrapper)
{
    TIviSwitchedOn ivi;
    ivi.Factory().make = [&] {
        auto fake = std::make_shared<TFakePm>();
        fake->initResult = HRESULT(0x8004705E);
        return AsDriver(fake);
    };
    TPowerMeter meter;
    meter.Name = "PM1";
    meter.SetRCtype(rc_IVI);
    EXPECT_EQ(ErrorOf([&] { meter.ReadPower(0); }),
              "IVI driver error in PM1.Initialise\nReported error = ID QUERY FAILED");
    EXPECT_EQ(meter.IviDriver(), nullptr);
    // The flag has to stay false after a failure, otherwise the next operation could skip the
    // initialisation and work with a null driver.
    EXPECT_FALSE(meter.FinitIVI);
    // The next operation starts again.
    EXPECT_FALSE(ErrorOf([&] { meter.ReadPower(0); }).isEmpty());
    EXPECT_EQ(ivi.Factory().made, 2);
}
