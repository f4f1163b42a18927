// The IviSpecAn class-driver wrappers against a fake driver: the analyser
// class's error texts, warnings, the general codes, and the trace list.
#include "InstrumentTestSupport.h"
#include "IviFakes.h"
#include "instruments/drivers/SpecAna.h"
#include "instruments/ivi/IviSpecAn.h"

#include <gtest/gtest.h>

namespace {

// A trace of equal points at -60 whose length the test can alter at any time, even after a wrapper
// has been built on it.
class TFakeTrace : public IIviSpecAnTrace {
public:
    int size = 401;
    HRESULT get_type_(int &v) override
    {
        v = 1;
        return 0;
    }
    HRESULT put_type_(int) override { return 0; }
    HRESULT FetchY(std::vector<double> &values) override
    {
        // Replaces the contents and the length of the vector, so here the driver decides how many
        // points there are. The caller need not size the vector first, unlike in the scope's
        // ReadWaveform.
        values.assign(std::size_t(size), -60.0);
        return 0;
    }
    // Ignores the first argument and goes the way of FetchY, so both give the same points.
    HRESULT ReadY(int, std::vector<double> &values) override { return FetchY(values); }
    HRESULT get_Size(int &v) override
    {
        v = size;
        return 0;
    }
};

// Unlike the other parts of this fake analyser, this one remembers what is written. The test can
// therefore compare the driver's own start and stop with what was set through TSpecAna.
class TFakeFrequency : public IIviSpecAnFrequency {
public:
    double start = 1e9, stop = 2e9;
    HRESULT get_Start(double &v) override { return Give(v, start); }
    // The same helper works in both directions, as it assigns its second argument to its first: a
    // getter passes the caller's variable as the target and a setter passes the field.
    HRESULT put_Start(double v) override { return Give(start, v); }
    HRESULT get_Stop(double &v) override { return Give(v, stop); }
    HRESULT put_Stop(double v) override { return Give(stop, v); }
    HRESULT get_Offset(double &v) override { return Give(v, 0.0); }
    HRESULT put_Offset(double) override { return 0; }
    // Turns centre and span into the two fields kept, so there is one state however the range was
    // set. A centre of 1.5e9 with a span of 2e6 gives a start of 1.499e9 and a stop of 1.501e9.
    HRESULT ConfigureCenterSpan(double centre, double span) override
    {
        start = centre - span / 2;
        stop = centre + span / 2;
        return 0;
    }
    HRESULT ConfigureStartStop(double a, double b) override
    {
        start = a;
        stop = b;
        return 0;
    }

private:
    static HRESULT Give(double &v, double value)
    {
        v = value;
        return 0;
    }
};

// An analyser with two traces and a marker whose calls answer with a chosen result.
class TFakeSpecAn : public TFakeIviBase, public IIviSpecAn, public IIviSpecAnTraces, public IIviSpecAnMarker {
public:
    // Reaches the marker and the acquisition calls of the trace list. The part getters, the trace
    // names and the trace items answer 0 regardless, so a failure does not block the way to the
    // member being tested.
    HRESULT result = 0;
    // Two separate objects, so a new size for the first trace leaves the second at 401 points.
    std::shared_ptr<TFakeTrace> traces[2] = {std::make_shared<TFakeTrace>(), std::make_shared<TFakeTrace>()};
    std::shared_ptr<TFakeFrequency> frequency = std::make_shared<TFakeFrequency>();

    // Hands out the stored object with shared ownership, whereas the trace list and the marker
    // below are the fake itself behind pointers that own nothing.
    HRESULT get_Frequency(std::shared_ptr<IIviSpecAnFrequency> &p) override
    {
        p = frequency;
        return 0;
    }
    HRESULT get_SweepCoupling(std::shared_ptr<IIviSpecAnSweepCoupling> &p) override { return None(p); }
    // Success with a null part. The tests use the missing level and sweep coupling to see that the
    // wrapper checks the pointer and not just the code.
    HRESULT get_Level(std::shared_ptr<IIviSpecAnLevel> &p) override { return None(p); }
    HRESULT get_Acquisition(std::shared_ptr<IIviSpecAnAcquisition> &p) override { return None(p); }
    HRESULT get_Display(std::shared_ptr<IIviSpecAnDisplay> &p) override { return None(p); }
    HRESULT get_Traces(std::shared_ptr<IIviSpecAnTraces> &p) override
    {
        p = PartOf<IIviSpecAnTraces>(this);
        return 0;
    }
    HRESULT get_Marker(std::shared_ptr<IIviSpecAnMarker> &p) override
    {
        p = PartOf<IIviSpecAnMarker>(this);
        return 0;
    }
    HRESULT get_ExternalMixer(std::shared_ptr<IIviSpecAnExternalMixer> &p) override { return None(p); }
    HRESULT get_Trigger(std::shared_ptr<IIviSpecAnTrigger> &p) override { return None(p); }
    HRESULT get_Preselector(std::shared_ptr<IIviSpecAnPreselector> &p) override { return None(p); }
    // Traces
    HRESULT get_Name(int index, QString &v) override
    {
        // The driver's names count from 1, and any index other than 1 gives TRACE2. A wrapper that
        // passed its own zero-based index would thus get the wrong name for its first trace.
        v = index == 1 ? "TRACE1" : "TRACE2";
        return 0;
    }
    HRESULT get_Item(const QString &name, std::shared_ptr<IIviSpecAnTrace> &p) override
    {
        // Any name but TRACE2 leads to the first trace; the fake refuses none, so an out-of-range
        // item has to be caught by the wrapper.
        p = traces[name == "TRACE2" ? 1 : 0];
        return 0;
    }
    HRESULT Abort() override { return result; }
    HRESULT Initiate() override { return result; }
    HRESULT SendSoftwareTrigger() override { return result; }
    HRESULT get_AcquisitionStatus(int &v) override { return Give(v, 1); }
    // The count carries the chosen result too, so it fails along with the marker calls while
    // result holds a failure code.
    HRESULT get_Count(int &v) override { return Give(v, 2); }
    // Marker
    HRESULT get_SignalTrackEnabled(bool &) override { return result; }
    HRESULT put_SignalTrackEnabled(bool) override { return result; }
    HRESULT get_Enabled(bool &) override { return result; }
    HRESULT put_Enabled(bool) override { return result; }
    HRESULT get_Threshold(double &) override { return result; }
    HRESULT put_Threshold(double) override { return result; }
    HRESULT get_PeakExcursion(double &) override { return result; }
    HRESULT put_PeakExcursion(double) override { return result; }
    HRESULT get_Position(double &v) override { return Give(v, 1.5e9); }
    HRESULT put_Position(double) override { return result; }
    HRESULT get_Trace(QString &) override { return result; }
    HRESULT put_Trace(const QString &) override { return result; }
    HRESULT get_ActiveMarker(QString &) override { return result; }
    HRESULT put_ActiveMarker(const QString &) override { return result; }
    HRESULT get_Amplitude(double &v) override { return Give(v, -12.5); }
    HRESULT ConfigureEnabled(bool, const QString &) override { return result; }
    HRESULT ConfigureSearch(double, double) override { return result; }
    HRESULT DisableAll() override { return result; }
    HRESULT MakeDelta(bool) override { return result; }
    HRESULT get_type_(int &) override { return result; }
    HRESULT Search(int) override { return result; }
    HRESULT Query(double &, double &) override { return result; }
    HRESULT QueryReference(double &, double &) override { return result; }
    HRESULT get_ReferencePosition(double &) override { return result; }
    HRESULT get_ReferenceAmplitude(double &) override { return result; }
    HRESULT SetInstrumentFromMarker(int) override { return result; }
    HRESULT get_FrequencyCounter(std::shared_ptr<IIviSpecAnMarkerFrequencyCounter> &p) override { return None(p); }

private:
    // Two type parameters and a cast let a whole number fill a double, which the Give of the log
    // further down does not allow. The value is written even if the result is a failure.
    template <class T, class U> HRESULT Give(T &v, U value)
    {
        v = T(value);
        return result;
    }
    template <class P> static HRESULT None(P &p)
    {
        p.reset();
        return 0;
    }
};

} // namespace

// Goes through the codes on one marker member, then through another member, then through parts
// that are null, and compares the complete text each time.
TEST(IviSpecAn, FailuresNameTheAnalyserThePartAndTheReason)
{
    auto fake = std::make_shared<TFakeSpecAn>();
    TIviSpecAn sa("SA1", fake);
    // A plain successful read comes first, so the errors below are known to stem from the code and
    // not from a marker that never worked.
    EXPECT_EQ(sa.Marker().Amplitude(), -12.5);

    struct TRow {
        HRESULT code;
        QString error;
    };
    // All the failures here start with "IVI driver error", also those with a text of the analyser
    // class, unlike the scope, which has its own opening words. The last code has its top bit
    // clear, so it is a warning and yields no error.
    const TRow rows[] = {
        {HRESULT(0x80041001), "IVI driver error in SA1.Marker.Amplitude\nReported error = SPECAN_MARKER_NOT_ENABLED"},
        {HRESULT(0x80042002), "IVI driver error in SA1.Marker.Amplitude\nReported error = SPECAN_MAX_TIME_EXCEEDED"},
        // In the class table without a text: the general check words it.
        {HRESULT(0x80042003), "IVI driver error in SA1.Marker.Amplitude\nReported error = OLE error 80042003"},
        {HRESULT(0x80047012), "IVI driver error in SA1.Marker.Amplitude\nReported error = PROPERTY NOT SUPPORTED"},
        {HRESULT(0x42001), ""},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.code);
        fake->result = r.code;
        EXPECT_EQ(ErrorOf([&] { sa.Marker().Amplitude(); }), r.error);
        // Hr keeps the raw code of the last call, for warnings too, which are otherwise silent.
        // Marker() is called again for this check, so the wrapper must keep the state between two
        // calls.
        EXPECT_EQ(sa.Marker().Hr, r.code);
    }
    fake->result = HRESULT(0x80041001);
    // The member's name in the text is spelled with a small letter, search, and the comparison
    // heeds that.
    EXPECT_EQ(ErrorOf([&] { sa.Marker().Search(1); }),
              "IVI driver error in SA1.Marker.search\nReported error = SPECAN_MARKER_NOT_ENABLED");
    // A part the driver did not deliver is reported, not followed.
    EXPECT_EQ(ErrorOf([&] { sa.Level().Set_Reference(0); }),
              "IVI driver error in SA1.Level.Set_Reference\nReported error = OLE error 80004003");
    // The fake answered 0 for this part and its chosen result is still 80041001, so the 80004003
    // in the text comes from the wrapper's side when it finds the part null.
    EXPECT_EQ(ErrorOf([&] { sa.SweepCoupling().Get_ResolutionBandwidth(); }),
              "IVI driver error in SA1.SweepCoupling.Configure\nReported error = OLE error 80004003");
}

// Ties the zero-based items of the wrapper to the one-based names of the driver: item 0 is
// Name(1), which is TRACE1, and item 1 is TRACE2.
TEST(IviSpecAn, TheTraceListFollowsTheDriversNames)
{
    auto fake = std::make_shared<TFakeSpecAn>();
    // Gives the first trace a length of its own, so the size and the fetched points can be seen to
    // come from that trace and not from the second with 401.
    fake->traces[0]->size = 601;
    TIviSpecAn sa("SA1", fake);
    EXPECT_EQ(sa.Traces().Item(0).Fname, sa.Traces().Name(1));
    EXPECT_EQ(sa.Traces().Item(0).Size(), 601);
    EXPECT_EQ(sa.Traces().Item(0).FetchY().size(), 601u);
    EXPECT_EQ(sa.Traces().Item(1).Fname, "TRACE2");
    // There are two traces, so index 2 is the first one out of range. The fake itself would have
    // answered with a name and a trace.
    EXPECT_FALSE(ErrorOf([&] { sa.Traces().Item(2); }).isEmpty());
}

// Follows the whole path from TSpecAna through the runtime and the fake factory to the class
// driver. The steps build on each other: the span uses the frequency set before it, and the screen
// uses the range left by the span.
TEST(IviSpecAn, AnAnalyserOnTheIviTransportGoesThroughItsClassDriver)
{
    // Declared first so that it is destroyed last: the runtime is stopped after the analyser and
    // the local pointer to the fake are gone. Stopping it also keeps the fake provider from
    // reaching later tests.
    TIviSwitchedOn ivi;
    std::shared_ptr<TFakeSpecAn> fake;
    // Runs when a driver is asked for, not here, and leaves the new fake in the local variable so
    // the test can inspect it. It captures that variable by reference, so the variable must exist
    // as long as drivers may be made.
    ivi.Factory().make = [&] {
        fake = std::make_shared<TFakeSpecAn>();
        // Shares ownership with fake while pointing at its IIviDriver base, which is the interface
        // the factory deals in.
        return std::shared_ptr<IIviDriver>(fake, static_cast<IIviDriver *>(fake.get()));
    };
    TSpecAna sa;
    sa.Name = "SA1";
    // Comes before any setting, so that the first setting already goes through the class driver.
    sa.SetRCtype(rc_IVI);
    sa.SetFrequency(1.5e9);
    EXPECT_EQ(sa.Smodel(), TSAtype::IVIsa);
    // Ends the test if no driver has been made by now, since the lines below follow this pointer.
    ASSERT_TRUE(fake);
    // With the centre at 1.5e9, a span of 2e6 reaches 1e6 to either side. The results are whole
    // numbers that a double holds exactly, so they can be compared without a tolerance.
    sa.SetSpan(2e6);
    EXPECT_EQ(fake->frequency->start, 1.499e9);
    EXPECT_EQ(fake->frequency->stop, 1.501e9);
    sa.Invalidate();
    // After Invalidate the start must still be the value the fake holds, and not its initial 1e9.
    EXPECT_EQ(sa.GetStart(), 1.499e9);
    // This is the fake trace's default size, as nothing has set a number of points.
    EXPECT_EQ(sa.GetPoints(), 401);
    EXPECT_EQ(sa.MrkLevel(), -12.5);
    EXPECT_NO_THROW(sa.TakeSweep());
    // Manufacturer, model and firmware revision of the fake's identity part, joined by commas.
    EXPECT_EQ(sa.ReadInfo(), "Vorn,FAKE1,2.1");
    // The points are the values the driver gave.
    fake->traces[0]->size = 601;
    // Screen 1 corresponds to the first trace of the fake, whose size was just raised. The count
    // must follow it to 601 although 401 points were reported a moment ago.
    sa.Getscreen(1);
    // Guards the lookup below, which makes sense only on a filled screen.
    ASSERT_EQ(sa.Screen->count(), 601);
    // Looks at the stop frequency, the far end of the range, so the points must stretch over the
    // full span. All of them are -60 in the fake; the tolerance allows for rounding on the way.
    EXPECT_NEAR(sa.Screen->Value(1.501e9), -60, 1e-9);
    fake->result = HRESULT(0x80041001);
    // The text names the search and not the amplitude: reading the marker level searches first,
    // and with every marker call failing, the first one made is the one reported.
    EXPECT_EQ(ErrorOf([&] { sa.MrkLevel(); }),
              "IVI driver error in SA1.Marker.search\nReported error = SPECAN_MARKER_NOT_ENABLED");
    // A level part the driver did not give is reported, not followed.
    EXPECT_FALSE(ErrorOf([&] { sa.SetLevel(-10); }).isEmpty());

    // Leaving the IVI transport drops the driver; the model stays.
    sa.SetRCtype(rc_lan);
    // A setting that worked before must now be refused with a message of the analyser itself. The
    // text carries no driver error, so the call did not end in the fake.
    EXPECT_EQ(ErrorOf([&] { sa.SetStart(1e9); }), "SA1: the IVI analyser is reached only through the IVI transport");
    // A single driver served the whole test. Neither Invalidate nor the failures led to a second
    // one, and the refused call after the change of transport made none.
    EXPECT_EQ(ivi.Factory().made, 1);
}

namespace {

// The parts of the class the driver does not use: each member writes its
// name and arguments to one log and answers with one result.
struct TPartLog {
    // Shared by all parts of one analyser, so a call that lands in the wrong part is seen as a
    // wrong entry and not just as a missing one.
    QStringList calls;
    HRESULT result = 0;
    // The entry is made before the result is returned, so failing calls are logged too.
    HRESULT Note(const QString &call)
    {
        calls << call;
        return result;
    }
    // Both the variable and the value must have the same type, which is why the resolution is
    // given as 10.0 and not as 10.
    template <class T> HRESULT Give(const QString &call, T &v, T value)
    {
        v = value;
        return Note(call);
    }
};

// Each text begins with the part's own word, here bias, because the mixer and its parts have
// members of the same name, such as Enabled and Configure.
class TFakeBias : public IIviSpecAnExternalMixerBias {
public:
    explicit TFakeBias(TPartLog &log) : L(log) {}
    HRESULT get_Level(double &v) override { return L.Give("bias level?", v, 0.01); }
    HRESULT put_Level(double v) override { return L.Note("bias level " + QString::number(v)); }
    HRESULT get_Limit(double &v) override { return L.Give("bias limit?", v, 0.02); }
    HRESULT put_Limit(double v) override { return L.Note("bias limit " + QString::number(v)); }
    HRESULT get_Enabled(bool &v) override { return L.Give("bias enabled?", v, true); }
    // A switch is logged as a word, so the entry shows which way it was set and cannot be mistaken
    // for a numeric setting.
    HRESULT put_Enabled(bool v) override { return L.Note(v ? "bias on" : "bias off"); }
    HRESULT Configure(double bias, double limit) override
    {
        return L.Note("bias " + QString::number(bias) + " " + QString::number(limit));
    }
    TPartLog &L;
};

class TFakeLossTable : public IIviSpecAnExternalMixerConversionLossTable {
public:
    explicit TFakeLossTable(TPartLog &log) : L(log) {}
    HRESULT get_Enabled(bool &v) override { return L.Give("table enabled?", v, false); }
    HRESULT put_Enabled(bool v) override { return L.Note(v ? "table on" : "table off"); }
    // Logs the lengths of the two lists and not their contents, so three frequencies with three
    // losses read "table 3 3". Both vectors are left unchanged, though the interface would permit
    // altering them.
    HRESULT Configure(std::vector<double> &f, std::vector<double> &loss) override
    {
        return L.Note("table " + QString::number(f.size()) + " " + QString::number(loss.size()));
    }
    TPartLog &L;
};

// The mixer has two parts of its own below it, so a test call can pass through two levels before
// it reaches a logged member.
class TFakeMixer : public IIviSpecAnExternalMixer {
public:
    explicit TFakeMixer(TPartLog &log) : L(log) {}
    HRESULT get_Harmonic(int &v) override { return L.Give("harmonic?", v, 6); }
    HRESULT put_Harmonic(int v) override { return L.Note("harmonic " + QString::number(v)); }
    HRESULT get_NumberOfPorts(int &v) override { return L.Give("ports?", v, 2); }
    HRESULT put_NumberOfPorts(int v) override { return L.Note("ports " + QString::number(v)); }
    HRESULT get_AverageConversionLoss(double &v) override { return L.Give("loss?", v, 30.5); }
    HRESULT put_AverageConversionLoss(double v) override { return L.Note("loss " + QString::number(v)); }
    HRESULT get_Enabled(bool &v) override { return L.Give("mixer enabled?", v, true); }
    HRESULT put_Enabled(bool v) override { return L.Note(v ? "mixer on" : "mixer off"); }
    HRESULT Configure(int harmonic, double loss) override
    {
        return L.Note("mixer " + QString::number(harmonic) + " " + QString::number(loss));
    }
    // Not logged and always successful, so that the log holds just the member at the end of the
    // path and a chosen failure strikes there.
    HRESULT get_Bias(std::shared_ptr<IIviSpecAnExternalMixerBias> &p) override
    {
        p = bias;
        return 0;
    }
    HRESULT get_ConversionLossTable(std::shared_ptr<IIviSpecAnExternalMixerConversionLossTable> &p) override
    {
        p = table;
        return 0;
    }
    // Must stay ahead of bias and table: their initialisers use L, and members are initialised in
    // order of declaration. Moved below them, it would be read before it refers to anything.
    TPartLog &L;
    std::shared_ptr<TFakeBias> bias = std::make_shared<TFakeBias>(L);
    std::shared_ptr<TFakeLossTable> table = std::make_shared<TFakeLossTable>(L);
};

// One template serves the external and the video trigger, whose interfaces have the same members
// but are different types. The type parameter gives the right base class, and the name tells the
// two apart in the log.
template <class I> class TFakeLevelSlope : public I {
public:
    // The name becomes the first word of each entry, so the same setter writes "external level" or
    // "video level" followed by the number.
    TFakeLevelSlope(TPartLog &log, const char *name) : L(log), N(name) {}
    HRESULT get_Level(double &v) override { return L.Give(N + " level?", v, -0.5); }
    HRESULT put_Level(double v) override { return L.Note(N + " level " + QString::number(v)); }
    HRESULT get_Slope(int &v) override { return L.Give(N + " slope?", v, 1); }
    HRESULT put_Slope(int v) override { return L.Note(N + " slope " + QString::number(v)); }
    HRESULT Configure(double level, int slope) override
    {
        return L.Note(N + " " + QString::number(level) + " " + QString::number(slope));
    }
    TPartLog &L;
    QString N;
};

class TFakeTrigger : public IIviSpecAnTrigger {
public:
    explicit TFakeTrigger(TPartLog &log) : L(log) {}
    HRESULT get_Source(int &v) override { return L.Give("source?", v, 3); }
    HRESULT put_Source(int v) override { return L.Note("source " + QString::number(v)); }
    HRESULT get_External(std::shared_ptr<IIviSpecAnTriggerExternal> &p) override
    {
        p = external;
        return 0;
    }
    HRESULT get_Video(std::shared_ptr<IIviSpecAnTriggerVideo> &p) override
    {
        p = video;
        return 0;
    }
    // Initialised before the two trigger kinds below, which are built with it, so this order has
    // to be kept.
    TPartLog &L;
    std::shared_ptr<TFakeLevelSlope<IIviSpecAnTriggerExternal>> external =
        std::make_shared<TFakeLevelSlope<IIviSpecAnTriggerExternal>>(L, "external");
    std::shared_ptr<TFakeLevelSlope<IIviSpecAnTriggerVideo>> video =
        std::make_shared<TFakeLevelSlope<IIviSpecAnTriggerVideo>>(L, "video");
};

class TFakeCounter : public IIviSpecAnMarkerFrequencyCounter {
public:
    explicit TFakeCounter(TPartLog &log) : L(log) {}
    HRESULT get_Enabled(bool &v) override { return L.Give("counter enabled?", v, true); }
    HRESULT put_Enabled(bool v) override { return L.Note(v ? "counter on" : "counter off"); }
    HRESULT get_Resolution(double &v) override { return L.Give("resolution?", v, 10.0); }
    HRESULT put_Resolution(double v) override { return L.Note("resolution " + QString::number(v)); }
    HRESULT Configure(bool enabled, double resolution) override
    {
        // The switch and the resolution make one entry, so Configure(true, 1) reads "counter on 1"
        // and cannot be taken for a plain put_Enabled.
        return L.Note(QString(enabled ? "counter on " : "counter off ") + QString::number(resolution));
    }
    TPartLog &L;
};

class TFakePreselector : public IIviSpecAnPreselector {
public:
    explicit TFakePreselector(TPartLog &log) : L(log) {}
    HRESULT Peak() override { return L.Note("peak"); }
    TPartLog &L;
};

// The analyser above with every part of the class.
class TFakeWholeSpecAn : public TFakeSpecAn {
public:
    // Carries its own result, separate from the one inherited from TFakeSpecAn. The tests set a
    // failure here while the inherited one stays 0. It also precedes the parts below, which keep
    // references to it.
    TPartLog log;
    // Replaces the null answer of the base class. Parts not overridden here, such as the level and
    // the sweep coupling, are still missing.
    HRESULT get_ExternalMixer(std::shared_ptr<IIviSpecAnExternalMixer> &p) override
    {
        p = mixer;
        return 0;
    }
    HRESULT get_Trigger(std::shared_ptr<IIviSpecAnTrigger> &p) override
    {
        p = trigger;
        return 0;
    }
    HRESULT get_Preselector(std::shared_ptr<IIviSpecAnPreselector> &p) override
    {
        p = preselector;
        return 0;
    }
    // Belongs to the marker and not to the analyser. It is reached all the same because the marker
    // handed out by the base class is this very object, so the virtual call arrives here.
    HRESULT get_FrequencyCounter(std::shared_ptr<IIviSpecAnMarkerFrequencyCounter> &p) override
    {
        p = counter;
        return 0;
    }
    // The parts are owned by the analyser and share its log, so they must not be called once the
    // analyser has been destroyed.
    std::shared_ptr<TFakeMixer> mixer = std::make_shared<TFakeMixer>(log);
    std::shared_ptr<TFakeTrigger> trigger = std::make_shared<TFakeTrigger>(log);
    std::shared_ptr<TFakePreselector> preselector = std::make_shared<TFakePreselector>(log);
    std::shared_ptr<TFakeCounter> counter = std::make_shared<TFakeCounter>(log);
};

} // namespace

// The external mixer with its bias and conversion-loss table, the external
// and video triggers, the preselector and the marker's frequency counter:
// each member reaches its own part with its arguments, and a failure names
// the analyser, the part and the member.
TEST(IviSpecAn, MixerTriggerPreselectorAndCounterReachTheirPartAndNameTheirMember)
{
    auto fake = std::make_shared<TFakeWholeSpecAn>();
    TIviSpecAn sa("SA1", fake);
    // Not const, because the Configure of the loss table takes its vectors by non-const reference.
    // The rows refer to them, so they must live until the loop is done.
    std::vector<double> f = {1e9, 2e9, 3e9}, loss = {30, 31, 32};
    struct TRow {
        // Each row holds its expected answer beside the call, so rows can be added or moved
        // without keeping a second list in step.
        std::function<QString()> call;
        QString answer;
        QString reached;
        QString context;
    };
    // A bool passes through double as well, so a switch reads "1" when on and "0" when off.
    const auto n = [](double v) { return QString::number(v); };
    // Turns a call without a value into one that answers with an empty text, to fit the type of
    // the rows. The inner function copies call, because the parameter is gone by the time a row is
    // run.
    const auto none = [](const std::function<void()> &call) {
        return [call] {
            call();
            return QString();
        };
    };
    // The contexts name a nested part by one flat word and not by its path: the bias of the mixer
    // is ExternalMixerBias and the video trigger is TriggerVideo. They are compared exactly as
    // written.
    const std::vector<TRow> rows = {
        {[&] { return n(sa.ExternalMixer().Get_Harmonic()); }, "6", "harmonic?", "ExternalMixer.Get_Harmonic"},
        {none([&] { sa.ExternalMixer().Set_NumberOfPorts(3); }), "", "ports 3", "ExternalMixer.Set_NumberOfPorts"},
        {[&] { return n(sa.ExternalMixer().Get_AverageConversionLoss()); }, "30.5", "loss?",
         "ExternalMixer.Get_AverageConversionLoss"},
        {none([&] { sa.ExternalMixer().Set_Enabled(true); }), "", "mixer on", "ExternalMixer.Set_Enabled"},
        {none([&] { sa.ExternalMixer().Configure(4, 28); }), "", "mixer 4 28", "ExternalMixer.Configure"},
        {[&] { return n(sa.ExternalMixer().Bias().Get_Level()); }, "0.01", "bias level?", "ExternalMixerBias.Get_Level"},
        {none([&] { sa.ExternalMixer().Bias().Set_Limit(0.05); }), "", "bias limit 0.05", "ExternalMixerBias.Set_Limit"},
        {none([&] { sa.ExternalMixer().Bias().Configure(0.01, 0.02); }), "", "bias 0.01 0.02",
         "ExternalMixerBias.Configure"},
        {[&] { return n(sa.ExternalMixer().ConversionLossTable().Get_Enabled()); }, "0", "table enabled?",
         "ConversionLossTable.Get_Enabled"},
        {none([&] { sa.ExternalMixer().ConversionLossTable().Set_Enabled(true); }), "", "table on",
         "ConversionLossTable.Set_Enabled"},
        {none([&] { sa.ExternalMixer().ConversionLossTable().Configure(f, loss); }), "", "table 3 3",
         "ConversionLossTable.Configure"},
        {[&] { return n(sa.Trigger().Get_Source()); }, "3", "source?", "Trigger.Get_Source"},
        {none([&] { sa.Trigger().Set_Source(2); }), "", "source 2", "Trigger.Set_Source"},
        {[&] { return n(sa.Trigger().External_().Get_Level()); }, "-0.5", "external level?",
         "TriggerExternal.Get_Level"},
        {none([&] { sa.Trigger().External_().Configure(1.5, 0); }), "", "external 1.5 0", "TriggerExternal.Configure"},
        {[&] { return n(sa.Trigger().Video().Get_Slope()); }, "1", "video slope?", "TriggerVideo.Get_Slope"},
        {none([&] { sa.Trigger().Video().Set_Level(-20); }), "", "video level -20", "TriggerVideo.Set_Level"},
        {none([&] { sa.Trigger().Video().Configure(-30, 1); }), "", "video -30 1", "TriggerVideo.Configure"},
        {none([&] { sa.Preselector().Peak(); }), "", "peak", "Preselector.Peak"},
        {[&] { return n(sa.Marker().FrequencyCounter().Get_Enabled()); }, "1", "counter enabled?",
         "MarkerFrequencyCounter.Get_Enablede"},
        {none([&] { sa.Marker().FrequencyCounter().Set_Enabled(false); }), "", "counter off",
         "MarkerFrequencyCounter.Set_Enabled"},
        {[&] { return n(sa.Marker().FrequencyCounter().Get_Resolution()); }, "10", "resolution?",
         "MarkerFrequencyCounter.Get_Resolution"},
        {none([&] { sa.Marker().FrequencyCounter().Configure(true, 1); }), "", "counter on 1",
         "MarkerFrequencyCounter.Configure"},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.context.toStdString());
        // Clears the warning code that the previous row left behind; without this the first call
        // would not be a plain success.
        fake->log.result = 0;
        fake->log.calls.clear();
        EXPECT_EQ(r.call(), r.answer);
        // One entry and no more: fetching the parts along the path leaves no trace, so a second
        // entry would mean an additional member call.
        EXPECT_EQ(fake->log.calls, QStringList{r.reached});
        // The failure is set after the good call, so each row shows on the same wrapper that a
        // part which worked a moment ago reports a later error.
        fake->log.result = HRESULT(0x80042002);
        EXPECT_EQ(ErrorOf([&] { r.call(); }),
                  "IVI driver error in SA1." + r.context + "\nReported error = SPECAN_MAX_TIME_EXCEEDED");
        // A warning code must not throw, even directly after a failure on the same member.
        fake->log.result = HRESULT(0x42001);
        EXPECT_NO_THROW(r.call());
    }
    // A driver without these parts: each is reported at its first call.
    auto bare = std::make_shared<TFakeSpecAn>();
    TIviSpecAn plain("SA2", bare);
    EXPECT_EQ(ErrorOf([&] { plain.Preselector().Peak(); }),
              "IVI driver error in SA2.Preselector.Peak\nReported error = OLE error 80004003");
    // The trigger itself is null here, yet Video() can still be called. The error appears at
    // Get_Level and names TriggerVideo, the part that was used, and not the trigger above it.
    EXPECT_EQ(ErrorOf([&] { plain.Trigger().Video().Get_Level(); }),
              "IVI driver error in SA2.TriggerVideo.Get_Level\nReported error = OLE error 80004003");
}
