// The multimeter driver: each family's commands and readings against the
// simulated meters on loopback, the project block, and the IVI route against
// a fake IviDmm class driver (error texts, warnings, connecting and dropping).
#include "InstrumentTestSupport.h"
#include "IviFakes.h"
#include "MeterBench.h"
#include "SimDmm.h"
#include "data/FileParser.h"
#include "instruments/ProjectInstruments.h"
#include "instruments/drivers/Dmm.h"
#include "instruments/ivi/IviDmm.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;

namespace {

// Drives the multimeter driver against simulated meters and compares two things: the exact command
// lines that arrived and the values handed back. The bus cases form a table, and each case gets a
// bench of its own, so no setting carries over from one to the next. The IVI cases put a fake
// class driver in place of the bus; it logs its calls and answers them with one result the test
// chooses. Together they cover success, warning and failure, and the moments when the driver is
// made, kept and dropped.
struct TDmmBench : TMeterBench<Tdmm> {
    // Attached to the sim of the base class, which is built before this member and so is ready
    // when the dialect hooks in.
    TSimDmm dmm;
    TDmmBench(TDMMtype model, TSimDmmDialect dialect, int timeoutMs = 2000)
        : TMeterBench(timeoutMs), dmm(sim, dialect)
    {
        // Model and dialect are given separately and nothing compares them, so a case has to name
        // a pair that belongs together.
        meter.SetModel(model);
    }
};

// One row of the table: act works the driver and returns what it read as text, sent is the
// complete list of lines expected in order, and result is matched against the text of act or, if
// it threw, against "error: " and the message.
struct TDmmCase {
    const char *name;
    TDMMtype model;
    TSimDmmDialect dialect;
    std::function<QString(Tdmm &)> act;
    Lines sent;
    QString result;
};

} // namespace

TEST(Dmm, ANewMultimeterWritesItsModelAndReadsItBack)
{
    Tdmm dmm;
    EXPECT_EQ(dmm.Address(), 7);
    EXPECT_EQ(dmm.GetChannel(), 1);
    EXPECT_EQ(dmm.InstType, IT_dmm);
    // One fewer than the family table has rows: the eighth model has no display name and so is not
    // offered by name.
    EXPECT_EQ(dmm.ModelStrings.size(), 7);
    QStringList block;
    dmm.AddText(block, "");
    ASSERT_GE(block.size(), 2);
    EXPECT_EQ(block[block.size() - 2], "  Model=0");
    EXPECT_EQ(block.last(), "EndInst");

    // The model line stands just before the closing EndInst. Changing only its number, from 0 to
    // 5, proves that Load takes the model from the block: counted from 0, name 5 is FLK8845.
    block[block.size() - 2] = "  Model=5";
    TFileParser p(block);
    p.Expect(QStringLiteral("Instrument"));
    Tdmm back;
    back.Load(p);
    EXPECT_EQ(back.GetModel(), FLK8845);

    RegisterDmmClass();
    // The instrument made here lives only to the end of this statement. That is enough for the
    // cast and the comparison with null, but the pointer must not be kept.
    EXPECT_NE(dynamic_cast<Tdmm *>(TProjectInstruments::MakeInstrument("dmm").get()), nullptr);
}

TEST(Dmm, EachFamilySendsItsCommandsAndReadsItsAnswers)
{
    using enum TSimDmmDialect;
    const std::vector<TDmmCase> cases = {
        {"34401 AC volts, read back from CONF?", AGL34401, Scpi,
         [](Tdmm &d) {
             // The type goes out as CONF:VOLT:AC, and the getter does not repeat a stored value:
             // it asks CONF? and turns the answer back into the enum number.
             d.SetMeasType(mmtacvolts);
             return QString::number(d.GetMeasType());
         },
         {"CONF:VOLT:AC", "CONF?"}, QString::number(mmtacvolts)},
        {"34410 resistance reading", AGL34410, Scpi,
         [](Tdmm &d) {
             d.SetMeasType(mmtohms);
             // TakeSweep accounts for INIT and Readval for READ?, so a reading takes both calls in
             // this order.
             d.TakeSweep();
             return QString::number(d.Readval());
         },
         {"CONF:RES", "INIT", "READ?"}, "1.25"},
        {"U2741 sends no function", AGLU2741, Scpi,
         [](Tdmm &d) {
             // Neither the type nor the range leaves a trace on the bus for this model; the single
             // line READ? comes from Readval.
             d.SetMeasType(mmtdcvolts);
             d.SetRange(3);
             return QString::number(d.Readval());
         },
         {"READ?"}, "1.25"},
        {"Fluke 8845 channel 2 ohms", FLK8845, Fluke,
         [](Tdmm &d) {
             // The channel itself sends nothing. It becomes the digit in later commands, here
             // OHMS2 and FUNC2?, so it has to be set before the type.
             d.SetChannel(2);
             d.SetMeasType(mmtohms);
             return QString::number(d.GetMeasType());
         },
         {"OHMS2", "FUNC2?"}, QString::number(mmtohms)},
        // Nothing sent, nothing awaited: the meter would not answer.
        {"Fluke temperature sends nothing and awaits nothing", FLK8808, Fluke,
         [](Tdmm &d) {
             d.SetMeasType(mmttemp);
             d.SetRange(6);
             return QString();
         },
         {"4"}, ""},
        {"Fluke reading of channel 2", FLK8808, Fluke,
         [](Tdmm &d) {
             d.SetChannel(2);
             // Reset packs three commands into one line, which the simulator therefore logs as one
             // entry. The sweep then adds *TRG, and the channel turns up again in MEAS2?.
             d.Reset();
             d.TakeSweep();
             return QString::number(d.Readval());
         },
         {"*RST; Rems; FORMAT 1", "*TRG", "MEAS2?"}, "-0.5"},
        {"HP3478 frequency reads 0 without a transfer", HP3478, Hp3478,
         [](Tdmm &d) {
             d.SetMeasType(mmtFreq);
             return QString::number(d.Readval());
         },
         {}, "0"},
        {"HP3478 ohms range column and reading", HP3478, Hp3478,
         [](Tdmm &d) {
             d.SetMeasType(mmtohms);
             // A range number means nothing without the measurement type, since each type has its
             // own column: 2 under ohms gives R4, while 1 under AC volts in the next case gives
             // R-2. That is why SetMeasType comes first.
             d.SetRange(2);
             d.SingleSweep();
             return QString::number(d.Readval());
         },
         {"F3", "R4", "T4", "H3"}, "1.25"},
        {"HP3478 volts range column, local", HP3478, Hp3478,
         [](Tdmm &d) {
             d.SetMeasType(mmtacvolts);
             d.SetRange(1);
             d.Local();
             return QString();
         },
         {"F2", "R-2", "T1"}, ""},
    };
    for (const TDmmCase &c : cases) {
        SCOPED_TRACE(c.name);
        TDmmBench bench(c.model, c.dialect);
        QString result;
        // An exception is turned into text, so a case that throws fails on its result and the
        // remaining cases still run.
        try {
            result = c.act(bench.meter);
        } catch (const std::exception &e) {
            result = "error: " + QString::fromStdString(e.what());
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(bench.Lines(), c.sent);
        EXPECT_TRUE(bench.sim.Unanswered().empty());
    }
}

TEST(Dmm, ASilentOrGarbledMeterEndsInAClearError)
{
    {
        // The silent meter makes Readval wait out the whole timeout, hence 300 ms in place of the
        // default 2000.
        TDmmBench bench(AGL34401, TSimDmmDialect::Scpi, 300);
        bench.sim.AddRule({"READ?", SimSilent()});
        EXPECT_FALSE(ErrorOf([&] { bench.meter.Readval(); }).isEmpty());
    }
    {
        TDmmBench bench(FLK8808, TSimDmmDialect::Fluke);
        // A new multimeter is on channel 1, so the query to garble is MEAS1?. The reply has the
        // usual echo and prompt around a word that is no number, and Readval has to raise an error
        // for it.
        bench.sim.AddRule({"MEAS1?", SimRaw("MEAS1?\nOVLD\n=>\n")});
        EXPECT_FALSE(ErrorOf([&] { bench.meter.Readval(); }).isEmpty());
    }
}

// ---- The IVI route

namespace {

// An IviDmm class driver whose calls answer with a chosen result.
class TFakeDmm : public TFakeIviBase, public IIviDmm, public IIviDmmMeasurement, public IIviDmmTrigger {
public:
    // Answer of every call that goes through Did. Fetching a part does not use it and succeeds
    // regardless, so a failure set here shows up in the call made on the part.
    HRESULT result = 0;
    int function = IviDmmDCVolts;
    double range = 0;
    int source = 0;
    QStringList calls;

    HRESULT Configure(int, double, double) override { return Did("Configure"); }
    HRESULT get_Function(int &v) override
    {
        v = function;
        return Did("get_Function");
    }
    HRESULT put_Function(int v) override
    {
        function = v;
        return Did("put_Function");
    }
    HRESULT get_Range(double &v) override
    {
        v = range;
        return Did("get_Range");
    }
    HRESULT put_Range(double v) override
    {
        // Stored before the result is returned, so a put that reports failure has still changed
        // the field. Check the error in such a test, not the value.
        range = v;
        return Did("put_Range");
    }
    HRESULT get_Resolution(double &) override { return Did("get_Resolution"); }
    HRESULT put_Resolution(double) override { return Did("put_Resolution"); }
    HRESULT get_AC(std::shared_ptr<IIviDmmAC> &p) override { return None(p); }
    HRESULT get_Advanced(std::shared_ptr<IIviDmmAdvanced> &p) override { return None(p); }
    HRESULT get_Frequency(std::shared_ptr<IIviDmmFrequency> &p) override { return None(p); }
    HRESULT get_Measurement(std::shared_ptr<IIviDmmMeasurement> &p) override
    {
        // Measurement and trigger are this same object, so calls on the parts land in the one
        // calls list and obey the one result.
        p = PartOf<IIviDmmMeasurement>(this);
        return 0;
    }
    HRESULT get_Temperature(std::shared_ptr<IIviDmmTemperature> &p) override { return None(p); }
    HRESULT get_Trigger(std::shared_ptr<IIviDmmTrigger> &p) override
    {
        p = PartOf<IIviDmmTrigger>(this);
        return 0;
    }
    // Measurement
    HRESULT Initiate() override { return Did("Initiate"); }
    HRESULT Abort() override { return Did("Abort"); }
    HRESULT SendSoftwareTrigger() override { return Did("SendSoftwareTrigger"); }
    HRESULT Fetch(int, double &) override { return Did("Fetch"); }
    HRESULT Read(int maxTimeMs, double &v) override
    {
        v = 3.5;
        // The time limit goes into the log with the call, which lets a test see which timeout the
        // driver passed on.
        return Did("Read " + QString::number(maxTimeMs));
    }
    HRESULT FetchMultiPoint(int, std::vector<double> &) override { return Did("FetchMultiPoint"); }
    HRESULT ReadMultiPoint(int, std::vector<double> &) override { return Did("ReadMultiPoint"); }
    HRESULT IsOverRange(double, bool &) override { return Did("IsOverRange"); }
    // Trigger
    HRESULT Configure(int, double) override { return Did("Trigger.Configure"); }
    HRESULT get_Delay(double &) override { return Did("get_Delay"); }
    HRESULT put_Delay(double) override { return Did("put_Delay"); }
    HRESULT get_Slope(int &) override { return Did("get_Slope"); }
    HRESULT put_Slope(int) override { return Did("put_Slope"); }
    HRESULT get_Source(int &v) override
    {
        v = source;
        return Did("get_Source");
    }
    HRESULT put_Source(int v) override
    {
        source = v;
        return Did("put_Source");
    }
    HRESULT get_MultiPoint(std::shared_ptr<IIviDmmMultiPoint> &p) override { return None(p); }

private:
    HRESULT Did(const QString &call)
    {
        calls.append(call);
        return result;
    }
    // Reports success yet delivers a null part, so the caller has to look at the pointer as well
    // as the code.
    template <class P> static HRESULT None(P &p)
    {
        p.reset();
        return 0;
    }
};

} // namespace

TEST(Dmm, AnIviMultimeterGoesThroughItsClassDriver)
{
    TIviSwitchedOn ivi;
    std::shared_ptr<TFakeDmm> fake;
    // Captures fake by reference: after each making the test holds the newest driver.
    ivi.Factory().make = [&] {
        fake = std::make_shared<TFakeDmm>();
        // Shares ownership with fake but points at its IIviDriver base, so both pointers keep the
        // one object alive.
        return std::shared_ptr<IIviDriver>(fake, static_cast<IIviDriver *>(fake.get()));
    };
    Tdmm dmm;
    dmm.Name = "Dmm1";
    dmm.VisaTimeOut = 1500;
    dmm.SetRCtype(rc_IVI);
    dmm.SetMeasType(mmtohms);
    EXPECT_EQ(dmm.GetModel(), DMM_IVI);
    ASSERT_TRUE(fake);
    EXPECT_EQ(fake->function, IviDmm2WireRes);
    dmm.SetRange(2);
    EXPECT_EQ(fake->range, 1);
    // Range 9 leaves the 1 that range 2 had written, while 0 is written as -1.
    dmm.SetRange(9);
    EXPECT_EQ(fake->range, 1);
    dmm.SetRange(0);
    EXPECT_EQ(fake->range, -1);
    fake->function = IviDmmFrequency;
    EXPECT_EQ(dmm.GetMeasType(), mmtFreq);
    // A function number the driver cannot translate keeps the last type it knew. The frequency
    // read just before makes that visible.
    fake->function = 999;
    EXPECT_EQ(dmm.GetMeasType(), mmtFreq);
    dmm.SingleSweep();
    EXPECT_EQ(fake->source, 3);
    dmm.Cont();
    EXPECT_EQ(fake->source, 1);
    EXPECT_EQ(dmm.Readval(), 3.5);
    // VisaTimeOut, set to 1500 above, arrives as the time limit of the read.
    EXPECT_EQ(fake->calls.last(), "Read 1500");
    EXPECT_EQ(dmm.ReadInfo(), "Vorn,FAKE1,2.1");
    EXPECT_EQ(ivi.Factory().made, 1);

    // A warning is no error; a failure names the operation and keeps its code.
    fake->result = HRESULT(0x00042001);
    EXPECT_NO_THROW(dmm.SetRange(3));
    EXPECT_EQ(dmm.IviDriver()->Hr, HRESULT(0x00042001));
    // The top bit decides: it is set in 0x80047010, which makes it a failure, and clear in
    // 0x00042001 above, which counts as success. Hr keeps either code.
    fake->result = HRESULT(0x80047010);
    try {
        dmm.SetRange(4);
        ADD_FAILURE() << "a failing Set_Range raised nothing";
    } catch (const EOleSysError &e) {
        EXPECT_EQ(QString(e.what()), "Set_Range\nReported error = INVALID VALUE");
        EXPECT_EQ(e.ErrorCode, HRESULT(0x80047010));
    }
    EXPECT_EQ(dmm.IviDriver()->Hr, HRESULT(0x80047010));
    EXPECT_EQ(ErrorOf([&] { dmm.SetMeasType(mmtdcvolts); }), "Set_Function_\nReported error = INVALID VALUE");
    EXPECT_EQ(ErrorOf([&] { dmm.Readval(); }), "Read\nReported error = INVALID VALUE");
    EXPECT_EQ(ErrorOf([&] { dmm.Cont(); }), "TIviDmmTrigger.Set_Source\nReported error = INVALID VALUE");
    // A part the driver did not deliver is reported, not followed.
    EXPECT_EQ(ErrorOf([&] { dmm.IviDriver()->Get_AC().Get_FrequencyMax(); }),
              "Get_FrequencyMax\nReported error = OLE error 80004003");
    EXPECT_FALSE(ErrorOf([&] { dmm.Reset(); }).isEmpty());

    // Leaving the IVI transport drops the driver; coming back makes a new one.
    dmm.SetRCtype(rc_lan);
    dmm.SetMeasType(mmttemp);
    EXPECT_EQ(dmm.IviDriver(), nullptr);
    // The new fake starts with result 0, so the failure set on the old one no longer applies and
    // the type gets through.
    dmm.SetRCtype(rc_IVI);
    dmm.SetMeasType(mmttemp);
    EXPECT_EQ(fake->function, IviDmmTemperature);
    EXPECT_EQ(ivi.Factory().made, 2);
}

TEST(Dmm, AnIviMultimeterWithoutIviOrWithTheWrongDriverSaysSo)
{
    Tdmm dmm;
    dmm.Name = "Dmm1";
    dmm.SetRCtype(rc_IVI);
    EXPECT_EQ(ErrorOf([&] { dmm.Readval(); }), "IVI drivers are not available on this computer");

    // Declared only here because the check above needs IVI still switched off.
    TIviSwitchedOn ivi;
    ivi.Factory().make = [] { return std::make_shared<TFakeIviBase>(); };
    EXPECT_EQ(ErrorOf([&] { dmm.Readval(); }),
              "The IVI driver of Dmm1 is not a multimeter driver (no IviDmm interface)");
    // A driver of the wrong kind is not kept after it has been refused.
    EXPECT_EQ(dmm.IviDriver(), nullptr);
}
