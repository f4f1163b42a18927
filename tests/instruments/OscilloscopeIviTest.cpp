// The oscilloscope on the IVI transport against a fake IviScope class
// driver: what each setting and command does to the driver's members, the
// waveform of a channel's measurement, the trace names, the driver's errors,
// and the driver made and dropped as the transport changes.
#include "InstrumentTestSupport.h"
#include "IviFakes.h"
#include "instruments/drivers/Oscilloscope.h"
#include "instruments/ivi/IviScope.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Stands in for one scope channel: a put stores the value in a plain field and a get hands it
// back, so a test can look at the field directly. The answer to each call is read through a
// reference to the owning scope's result, so one assignment there makes the channel start or stop
// failing. That scope must therefore live at least as long as the channel.
class TFakeChannel : public IIviScopeChannel {
public:
    explicit TFakeChannel(const HRESULT &result) : Fresult(result) {}
    // Starts at a value that neither CoupleAC (0) nor CoupleDC (1) writes, so the first coupling
    // command is visible as a change.
    int coupling = -1;
    bool enabled = false;
    double frequencyMax = 0, impedance = 0, offset = 0, range = 1;

    HRESULT get_Coupling(int &v) override { return Give(v, coupling); }
    HRESULT put_Coupling(int v) override { return Give(coupling, v); }
    HRESULT get_Enabled(bool &v) override { return Give(v, enabled); }
    HRESULT put_Enabled(bool v) override { return Give(enabled, v); }
    HRESULT get_InputFrequencyMax(double &v) override { return Give(v, frequencyMax); }
    HRESULT put_InputFrequencyMax(double v) override { return Give(frequencyMax, v); }
    HRESULT get_InputImpedance(double &v) override { return Give(v, impedance); }
    HRESULT put_InputImpedance(double v) override { return Give(impedance, v); }
    HRESULT get_Offset(double &v) override { return Give(v, offset); }
    HRESULT put_Offset(double v) override { return Give(offset, v); }
    // Attenuation is not stored: a put only answers with the result, and a later get still gives
    // 1.0.
    HRESULT get_ProbeAttenuation(double &v) override { return Give(v, 1.0); }
    HRESULT put_ProbeAttenuation(double) override { return Fresult; }
    HRESULT get_Range(double &v) override { return Give(v, range); }
    HRESULT put_Range(double v) override { return Give(range, v); }
    HRESULT get_ProbeSense(double &v) override { return Give(v, 1.0); }
    HRESULT Configure(double, double, int, double, bool) override { return Fresult; }
    HRESULT ConfigureCharacteristics(double, double) override { return Fresult; }

private:
    // The value moves only when the call succeeds.
    template <class T, class U> HRESULT Give(T &to, U from)
    {
        // An HRESULT is a failure when it is negative. With 0x80042001, whose top bit is set, the
        // test is false and the target keeps its old value; with 0 or a positive success code it
        // is written.
        if (Fresult >= 0)
            to = T(from);
        return Fresult;
    }
    // Kept as a reference and not as a copy, because the tests change the result long after the
    // channel was built.
    const HRESULT &Fresult;
};

// Supplies one channel's samples with their start time and step. It shares the scope's result by
// reference as the channel does, but has no Give: a failing fetch still fills the outputs, so a
// caller has to go by the returned code and not by whether data arrived.
class TFakeMeasurement : public IIviScopeMeasurement {
public:
    explicit TFakeMeasurement(const HRESULT &result) : Fresult(result) {}
    Tdoublearray samples;
    double x0 = 0, dx = 1;

    HRESULT FetchWaveform(Tdoublearray &w, double &initialX, double &xIncrement) override
    {
        w = samples;
        initialX = x0;
        xIncrement = dx;
        return Fresult;
    }
    HRESULT ReadWaveform(int, Tdoublearray &w, double &initialX, double &xIncrement) override
    {
        // The first argument is ignored and nothing is acquired anew, so reading and fetching
        // deliver the same samples.
        return FetchWaveform(w, initialX, xIncrement);
    }
    HRESULT FetchWaveformMinMax(Tdoublearray &, Tdoublearray &, double &, double &) override { return Fresult; }
    HRESULT ReadWaveformMinMax(int, Tdoublearray &, Tdoublearray &, double &, double &) override { return Fresult; }
    HRESULT FetchWaveformMeasurement(int, double &) override { return Fresult; }
    HRESULT ReadWaveformMeasurement(int, int, double &) override { return Fresult; }

private:
    const HRESULT &Fresult;
};

// A two-channel scope keeping what it is told; its calls answer with a chosen result.
class TFakeScope : public TFakeIviBase,
                   public IIviScope,
                   public IIviScopeAcquisition,
                   public IIviScopeChannels,
                   public IIviScopeMeasurements,
                   public IIviScopeTrigger,
                   public IIviDriverUtility {
public:
    // The channels and measurements below hold references to this field, so setting it reaches
    // them at once. A copied scope would share the same parts, and they would still follow the
    // first scope's result.
    HRESULT result = 0;
    std::shared_ptr<TFakeChannel> channels[2] = {std::make_shared<TFakeChannel>(result),
                                                 std::make_shared<TFakeChannel>(result)};
    std::shared_ptr<TFakeMeasurement> measurements[2] = {std::make_shared<TFakeMeasurement>(result),
                                                         std::make_shared<TFakeMeasurement>(result)};
    // pointsMin is what is asked for and recordLength what is reported. Putting one never changes
    // the other, so a test that wants a certain length reported must set recordLength itself.
    int pointsMin = 0, recordLength = 1000, initiated = 0, resets = 0, triggerType = 0;
    double timePerRecord = 1e-3, level = 0;
    bool continuous = true;
    QString source;

    // The interface getters go through Me, which answers 0 even while result holds a failure. A
    // chosen error thus appears at the member called afterwards, such as Trigger.Set_Continuous,
    // and not at the step that fetches the interface.
    HRESULT get_Acquisition(std::shared_ptr<IIviScopeAcquisition> &p) override { return Me(p); }
    HRESULT get_Channels(std::shared_ptr<IIviScopeChannels> &p) override { return Me(p); }
    HRESULT get_Measurements(std::shared_ptr<IIviScopeMeasurements> &p) override { return Me(p); }
    HRESULT get_ReferenceLevel(std::shared_ptr<IIviScopeReferenceLevel> &p) override { return None(p); }
    HRESULT get_Trigger(std::shared_ptr<IIviScopeTrigger> &p) override { return Me(p); }
    HRESULT get_Utility(std::shared_ptr<IIviDriverUtility> &p) override { return Me(p); }
    // Acquisition
    HRESULT get_NumberOfAverages(int &) override { return result; }
    HRESULT put_NumberOfAverages(int) override { return result; }
    HRESULT get_NumberOfEnvelopes(int &) override { return result; }
    HRESULT put_NumberOfEnvelopes(int) override { return result; }
    HRESULT get_NumberOfPointsMin(int &v) override { return Give(v, pointsMin); }
    HRESULT put_NumberOfPointsMin(int v) override { return Give(pointsMin, v); }
    HRESULT get_Interpolation(int &) override { return result; }
    HRESULT put_Interpolation(int) override { return result; }
    // The acquisition's and the trigger's type.
    HRESULT get_type_(int &v) override { return Give(v, triggerType); }
    HRESULT put_type_(int v) override { return Give(triggerType, v); }
    HRESULT get_StartTime(double &) override { return result; }
    HRESULT put_StartTime(double) override { return result; }
    HRESULT get_TimePerRecord(double &v) override { return Give(v, timePerRecord); }
    HRESULT put_TimePerRecord(double v) override { return Give(timePerRecord, v); }
    // Asked before every waveform transfer; it does not fail, so a failure names the transfer.
    HRESULT get_RecordLength(int &v) override
    {
        v = recordLength;
        return 0;
    }
    HRESULT get_SampleMode(int &) override { return result; }
    HRESULT get_SampleRate(double &) override { return result; }
    HRESULT ConfigureRecord(double, int, double) override { return result; }
    // Channels and measurements, by the same names
    HRESULT get_Count(int &v) override { return Give(v, 2); }
    // The number is put into the name unchanged, so the names CH1 and CH2 come from indexes 1 and
    // 2, not from 0 and 1.
    HRESULT get_Name(int index, QString &v) override { return Give(v, "CH" + QString::number(index)); }
    HRESULT get_Item(const QString &name, std::shared_ptr<IIviScopeChannel> &p) override
    {
        // A name other than "CH2", even one that does not exist, gives the first channel with
        // success. The fake therefore never refuses a channel by name; such a refusal has to come
        // from the oscilloscope's own code.
        p = channels[name == "CH2" ? 1 : 0];
        return 0;
    }
    HRESULT get_Item(const QString &name, std::shared_ptr<IIviScopeMeasurement> &p) override
    {
        p = measurements[name == "CH2" ? 1 : 0];
        return 0;
    }
    // Counts the calls that succeeded. Under a failing result Give leaves the count as it was, so
    // a test can tell a started acquisition from an attempted one.
    HRESULT Initiate() override { return Give(initiated, initiated + 1); }
    HRESULT Abort() override { return result; }
    HRESULT AutoSetup() override { return result; }
    HRESULT Status(int &) override { return result; }
    HRESULT IsWaveformElementInvalid(double, bool &) override { return result; }
    // Trigger
    HRESULT get_Continuous(bool &v) override { return Give(v, continuous); }
    HRESULT put_Continuous(bool v) override { return Give(continuous, v); }
    HRESULT get_Coupling(int &) override { return result; }
    HRESULT put_Coupling(int) override { return result; }
    HRESULT get_Modifier(int &) override { return result; }
    HRESULT put_Modifier(int) override { return result; }
    HRESULT get_Level(double &v) override { return Give(v, level); }
    HRESULT put_Level(double v) override { return Give(level, v); }
    HRESULT get_Holdoff(double &) override { return result; }
    HRESULT put_Holdoff(double) override { return result; }
    HRESULT get_Source(QString &v) override { return Give(v, source); }
    HRESULT put_Source(const QString &v) override { return Give(source, v); }
    HRESULT Configure(int, double) override { return result; }
    HRESULT get_AcLine(std::shared_ptr<IIviScopeTriggerAcLine> &p) override { return None(p); }
    HRESULT get_Edge(std::shared_ptr<IIviScopeTriggerEdge> &p) override { return None(p); }
    HRESULT get_Glitch(std::shared_ptr<IIviScopeTriggerGlitch> &p) override { return None(p); }
    HRESULT get_Runt(std::shared_ptr<IIviScopeTriggerRunt> &p) override { return None(p); }
    HRESULT get_TV(std::shared_ptr<IIviScopeTriggerTv> &p) override { return None(p); }
    HRESULT get_Width(std::shared_ptr<IIviScopeTriggerWidth> &p) override { return None(p); }
    // Utility
    HRESULT Reset() override { return Give(resets, resets + 1); }
    HRESULT ResetWithDefaults() override { return result; }
    HRESULT SelfTest(int &, QString &) override { return result; }
    HRESULT UnlockObject() override { return result; }
    HRESULT Disable() override { return result; }
    HRESULT ErrorQuery(int &, QString &) override { return result; }
    HRESULT LockObject() override { return result; }

private:
    template <class T, class U> HRESULT Give(T &to, U from)
    {
        if (result >= 0)
            to = T(from);
        return result;
    }
    template <class I> HRESULT Me(std::shared_ptr<I> &p)
    {
        // Each interface is a view of this same object, so what is put through one is seen through
        // the others and in the public fields.
        p = PartOf<I>(this);
        return 0;
    }
    template <class P> static HRESULT None(P &p)
    {
        // Clears whatever the caller's pointer held and still reports success, so the caller has
        // to check the pointer as well as the code before using an optional part.
        p.reset();
        return 0;
    }
};

// A TDS220 named Scope1 moved to the IVI transport, whose factory hands out a fresh fake scope.
struct TIviBench {
    // Members are destroyed in reverse order: the oscilloscope goes first and can let go of its
    // driver while the fake and the IVI set-up still exist.
    TIviSwitchedOn ivi;
    std::shared_ptr<TFakeScope> fake;
    TOscilloscope os;

    TIviBench()
    {
        // The lambda keeps the bench's address, so a bench must not be copied or moved once built.
        // Each call replaces fake, which then means the newest driver; before the first call it is
        // null, hence the tests' ASSERT_TRUE(b.fake).
        ivi.Factory().make = [this] {
            fake = std::make_shared<TFakeScope>();
            // This form of shared_ptr points at the IIviDriver base but shares ownership with
            // fake, so the use count of fake includes what the oscilloscope still holds.
            return std::shared_ptr<IIviDriver>(fake, static_cast<IIviDriver *>(fake.get()));
        };
        os.Name = "Scope1";
        os.SetRCtype(rc_IVI);
    }
};

} // namespace

TEST(OscilloscopeIvi, SettingsAndCommandsSetTheClassDriversMembers)
{
    TIviBench b;
    // Asked before any command has needed the driver, this gives a single general name. The
    // waveform test asks again after its transfers and gets the driver's own names.
    EXPECT_EQ(b.os.GetTraceNames(), QStringList{"Channel1"});
    b.os.SetChannel(2);
    b.os.SingleSweep();
    EXPECT_EQ(b.os.Model(), TOStype::IVISC);
    ASSERT_TRUE(b.fake);
    TFakeScope &f = *b.fake;
    // Channels are numbered from 1 in the oscilloscope and from 0 in the array, so channel 2 is
    // element 1.
    const TFakeChannel &ch2 = *f.channels[1];
    EXPECT_FALSE(f.continuous);

    struct TRow {
        const char *name;
        std::function<void(TOscilloscope &)> act;
        std::function<bool()> done;
    };
    // The rows run in order on one scope and lean on each other. ChannelOff shows a change only
    // because ChannelOn came before it, and AutoTrig because SingleSweep had cleared continuous.
    // Points and RecordLength both end in pointsMin, so they use different numbers, 5000 and 2000.
    // The counts of 1 for TakeSweep and Reset also show that no earlier row started a sweep or
    // reset the scope.
    const TRow rows[] = {
        {"VertScale", [](auto &os) { os.SetVertScale(0.5); }, [&] { return ch2.range == 0.5; }},
        {"VertPos", [](auto &os) { os.SetVertPos(-0.125); }, [&] { return ch2.offset == -0.125; }},
        {"Points", [](auto &os) { os.SetPoints(5000); }, [&] { return f.pointsMin == 5000; }},
        {"HorizScale", [](auto &os) { os.SetHorizScale(2e-6); }, [&] { return f.timePerRecord == 2e-6; }},
        {"RecordLength", [](auto &os) { os.SetRecordLength(2000); }, [&] { return f.pointsMin == 2000; }},
        {"TriggerLevel", [](auto &os) { os.SetTriggerLevel(0.25); }, [&] { return f.level == 0.25; }},
        {"TriggerTTL", [](auto &os) { os.TriggerTTL(); }, [&] { return f.level == 1.4; }},
        {"TransferSetup", [](auto &os) { os.TransferSetup(); },
         [&] { return f.source == "CH2" && f.triggerType == 1; }},
        {"TriggerChannel",
         [](auto &os) {
             // TransferSetup has just left the source at "CH2", so "CH1" proves a new write.
             // Channel 2 is selected again because the rows that follow check ch2.
             os.SetChannel(1);
             os.TriggerChannel();
             os.SetChannel(2);
         },
         [&] { return f.source == "CH1"; }},
        {"ChannelOn", [](auto &os) { os.ChannelOn(); }, [&] { return ch2.enabled; }},
        {"ChannelOff", [](auto &os) { os.ChannelOff(); }, [&] { return !ch2.enabled; }},
        {"CoupleDC", [](auto &os) { os.CoupleDC(); }, [&] { return ch2.coupling == 1; }},
        {"CoupleAC", [](auto &os) { os.CoupleAC(); }, [&] { return ch2.coupling == 0; }},
        {"Impedance50", [](auto &os) { os.Impedance50(); }, [&] { return ch2.impedance == 50; }},
        {"ImpedanceMeg", [](auto &os) { os.ImpedanceMeg(); }, [&] { return ch2.impedance == 1e7; }},
        {"Bandwidth20", [](auto &os) { os.Bandwidth20(); }, [&] { return ch2.frequencyMax == 2e7; }},
        {"BandwidthFull", [](auto &os) { os.BandwidthFull(); }, [&] { return ch2.frequencyMax == 2e10; }},
        {"AutoTrig", [](auto &os) { os.AutoTrig(); }, [&] { return f.continuous; }},
        {"TakeSweep", [](auto &os) { os.TakeSweep(); }, [&] { return f.initiated == 1; }},
        {"Reset", [](auto &os) { os.Reset(); }, [&] { return f.resets == 1; }},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.name);
        r.act(b.os);
        EXPECT_TRUE(r.done());
    }
    // Channel 1 was left alone.
    EXPECT_EQ(f.channels[0]->range, 1);
    EXPECT_FALSE(f.channels[0]->enabled);

    // After Invalidate the settings are read from the driver.
    f.channels[1]->range = 0.2;
    // These values go into the fake behind the oscilloscope's back and differ from what the rows
    // set: offset 0.05 against -0.125, for example. A remembered setting would therefore show up
    // as the old number.
    f.channels[1]->offset = 0.05;
    f.timePerRecord = 1e-3;
    f.recordLength = 2500;
    b.os.Invalidate();
    EXPECT_EQ(b.os.GetVertScale(), 0.2);
    EXPECT_EQ(b.os.GetVertPos(), 0.05);
    EXPECT_EQ(b.os.GetHorizScale(), 1e-3);
    // The points come from the reported record length, 2500, and not from the 2000 last put as the
    // minimum.
    EXPECT_EQ(b.os.GetPoints(), 2500);
    EXPECT_EQ(b.os.ReadInfo(), "Vorn,FAKE1,2.1");
    // All the commands, the reset and Invalidate went through one driver; forgetting the settings
    // does not drop it.
    EXPECT_EQ(b.ivi.Factory().made, 1);
}

TEST(OscilloscopeIvi, AChannelsWaveformIsItsMeasurementsSamplesOverTime)
{
    TIviBench b;
    // The fake has no samples yet, so this transfer succeeds with zero points. It also brings the
    // driver into being, which the lines below need in order to fill in channel 2's samples.
    b.os.Getscreen(1);
    ASSERT_TRUE(b.fake);
    EXPECT_EQ(b.os.Screen->count(), 0);
    TFakeMeasurement &m = *b.fake->measurements[1];
    m.samples = {0.5, -0.25, 1.0};
    m.x0 = -1e-6;
    m.dx = 2e-9;
    b.os.Getscreen(2);
    ASSERT_EQ(b.os.Screen->count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Time is the start plus the index times the step: for i = 2 it is -1e-6 + 2 * 2e-9 =
        // -9.96e-7, with the value 1.0.
        EXPECT_DOUBLE_EQ(b.os.Screen->get(i).x, -1e-6 + i * 2e-9);
        EXPECT_DOUBLE_EQ(b.os.Screen->get(i).y, m.samples[std::size_t(i)]);
    }
    EXPECT_EQ(b.os.GetTraceNames(), (QStringList{"CH1", "CH2"}));
    // A channel the driver does not have is refused and leaves an empty screen.
    EXPECT_FALSE(ErrorOf([&] { b.os.Getscreen(3); }).isEmpty());
    // The screen held three points from channel 2 before the refused call, so zero shows that the
    // old waveform was cleared and cannot be taken for channel 3's.
    EXPECT_EQ(b.os.Screen->count(), 0);
}

TEST(OscilloscopeIvi, DriverErrorsNameTheScopeAndTheMember)
{
    TIviBench b;
    // Succeeds first, so that a driver exists to be given failing codes and its range is 0.5
    // before a row tries to change it.
    b.os.SetVertScale(0.5);
    ASSERT_TRUE(b.fake);
    struct TRow {
        const char *name;
        HRESULT code;
        std::function<void(TOscilloscope &)> act;
        QString error;
    };
    // The codes 0x8004200x are reported as scope class errors and 0x80047012 as a general IVI
    // error, and the text's opening words differ accordingly. The explicit HRESULT casts are
    // needed because the literals are too large for a signed 32-bit number and braces do not allow
    // narrowing.
    const TRow rows[] = {
        {"VertScale", HRESULT(0x80042001), [](auto &os) { os.SetVertScale(1); },
         "IVI Scope driver error in Scope1.Channel.Set_Range\nReported error = CHANNEL_NOT_ENABLED"},
        {"Getscreen", HRESULT(0x80042003), [](auto &os) { os.Getscreen(1); },
         "IVI Scope driver error in Scope1.Measurement.FetchWaveform\nReported error = MAX_TIME_EXCEEDED"},
        {"HorizScale", HRESULT(0x80047012), [](auto &os) { os.GetHorizScale(); },
         "IVI driver error in Scope1.Acquisition.Get_TimePerRecord\nReported error = PROPERTY NOT SUPPORTED"},
        {"SingleSweep", HRESULT(0x80042004), [](auto &os) { os.SingleSweep(); },
         "IVI Scope driver error in Scope1.Trigger.Set_Continuous\nReported error = INVALID_ACQ_TYPE"},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.name);
        b.fake->result = r.code;
        EXPECT_EQ(ErrorOf([&] { r.act(b.os); }), r.error);
    }
    // The failed setting is not kept: it is asked again.
    b.fake->result = 0;
    // The refused SetVertScale(1) left the fake's range at 0.5. Had the oscilloscope remembered
    // the 1 it tried to send, this would read 1.
    EXPECT_EQ(b.os.GetVertScale(), 0.5);
}

TEST(OscilloscopeIvi, TheDriverIsMadeOnTheIviTransportAndDroppedOffIt)
{
    TIviBench b;
    // No driver from the factory: the connection stays released and is tried again.
    auto make = b.ivi.Factory().make;
    // An empty factory function stands for a system where no driver can be created.
    b.ivi.Factory().make = nullptr;
    EXPECT_EQ(ErrorOf([&] { b.os.AutoTrig(); }), "Unable to create IVI driver - Scope1");
    b.ivi.Factory().make = [] {
        // This object is an IVI driver without the scope interface, so creation works and it is
        // the check for IviScope that fails, with a message of its own.
        auto other = std::make_shared<TFakeIviBase>();
        return std::shared_ptr<IIviDriver>(other, static_cast<IIviDriver *>(other.get()));
    };
    EXPECT_EQ(ErrorOf([&] { b.os.AutoTrig(); }),
              "The IVI driver of Scope1 is not an oscilloscope driver (no IviScope interface)");
    b.ivi.Factory().make = make;
    b.os.AutoTrig();
    EXPECT_TRUE(b.fake->continuous);
    b.os.SetVertScale(0.5);
    // Three attempts were counted: the one without a driver, the one with the wrong kind and the
    // one that worked. SetVertScale used the driver already there.
    EXPECT_EQ(b.ivi.Factory().made, 3);

    // Off the IVI transport the driver is dropped; the model stays.
    b.os.SetRCtype(rc_lan);
    EXPECT_EQ(ErrorOf([&] { b.os.SetVertScale(1); }),
              "Scope1: the IVI oscilloscope is reached only through the IVI transport");
    EXPECT_EQ(b.os.Model(), TOStype::IVISC);
    // Only the bench's own pointer is left, which shows that the oscilloscope released the driver
    // and the interfaces that share its ownership.
    EXPECT_EQ(b.fake.use_count(), 1);
    // Back on it, a new driver is made.
    b.os.SetRCtype(rc_IVI);
    // The factory has now replaced b.fake with a new scope whose range starts at 1, so the 0.25
    // below can only come from this call.
    b.os.SetVertScale(0.25);
    EXPECT_EQ(b.fake->channels[0]->range, 0.25);
    EXPECT_EQ(b.ivi.Factory().made, 4);
}
