// The IviScope class-driver wrappers against a fake driver: the scope
// class's error texts, warnings, the general codes, the channel and
// measurement lists and the waveform transfer sized by the record length.
#include "InstrumentTestSupport.h"
#include "IviFakes.h"
#include "instruments/ivi/IviScope.h"

#include <gtest/gtest.h>

namespace {

// A scope with one channel and one measurement whose calls answer with a chosen result.
class TFakeScope : public TFakeIviBase,
                   public IIviScope,
                   public IIviScopeAcquisition,
                   public IIviScopeChannels,
                   public IIviScopeMeasurements,
                   public IIviScopeMeasurement {
public:
    // Set by the test before a call. The part getters, the record length, the count, the names and
    // the items answer 0 whatever it holds, so a failure code chosen here hits the member under
    // test and not the steps that lead to it.
    HRESULT result = 0;
    // Differs from the 1000 that the test passes as the first argument of ReadWaveform, so an
    // array sized by the wrong number is noticed.
    int recordLength = 2500;
    // Array size at the moment ReadWaveform is entered. It shows that the wrapper sized the array
    // before the call, which a check of the size afterwards could not tell.
    std::size_t sizeSeen = 0;

    // These three parts are the fake itself, given out through pointers that own nothing. The fake
    // must therefore outlive every part pointer taken from it.
    HRESULT get_Acquisition(std::shared_ptr<IIviScopeAcquisition> &p) override { return Me(p); }
    HRESULT get_Channels(std::shared_ptr<IIviScopeChannels> &p) override { return Me(p); }
    HRESULT get_Measurements(std::shared_ptr<IIviScopeMeasurements> &p) override { return Me(p); }
    // Answers success with a null part, so the result code alone does not reveal that the part is
    // absent; the wrapper has to look at the pointer. The Trigger().Edge() check of the test
    // relies on this.
    HRESULT get_ReferenceLevel(std::shared_ptr<IIviScopeReferenceLevel> &p) override { return None(p); }
    HRESULT get_Trigger(std::shared_ptr<IIviScopeTrigger> &p) override { return None(p); }
    // Acquisition
    HRESULT get_NumberOfAverages(int &) override { return result; }
    // The setters drop their argument and report the chosen result. Nothing is stored, so a value
    // written here cannot be read back.
    HRESULT put_NumberOfAverages(int) override { return result; }
    HRESULT get_NumberOfEnvelopes(int &) override { return result; }
    HRESULT put_NumberOfEnvelopes(int) override { return result; }
    HRESULT get_NumberOfPointsMin(int &) override { return result; }
    HRESULT put_NumberOfPointsMin(int) override { return result; }
    HRESULT get_Interpolation(int &) override { return result; }
    HRESULT put_Interpolation(int) override { return result; }
    HRESULT get_type_(int &) override { return result; }
    HRESULT put_type_(int) override { return result; }
    HRESULT get_StartTime(double &) override { return result; }
    HRESULT put_StartTime(double) override { return result; }
    HRESULT get_TimePerRecord(double &) override { return result; }
    HRESULT put_TimePerRecord(double) override { return result; }
    HRESULT get_RecordLength(int &v) override
    {
        // Stays successful while result holds a failure. Otherwise asking for the length could
        // fail first, and ReadWaveform of the fake would not be the call that produced the error.
        v = recordLength;
        return 0;
    }
    HRESULT get_SampleMode(int &) override { return result; }
    HRESULT get_SampleRate(double &v) override
    {
        // The value is written before the result is returned, so a failing call leaves a plausible
        // number behind; the caller must go by the code and not by the value.
        v = 1e9;
        return result;
    }
    HRESULT ConfigureRecord(double, int, double) override { return result; }
    // Channels and measurements
    HRESULT get_Count(int &v) override
    {
        // One body overrides get_Count for every base that declares it with this signature, so the
        // channel list and the measurement list both hold one entry. That is why GetChannel(2) has
        // to fail.
        v = 1;
        return 0;
    }
    // Ignores the index. The range check is thus left to the wrapper, since the fake would name an
    // entry for any number.
    HRESULT get_Name(int, QString &v) override
    {
        v = "CH1";
        return 0;
    }
    // The two get_Item overloads differ just in the type of the part they fill. The channel comes
    // back null and the measurement is the fake, so one list covers the missing part and the other
    // the working one.
    HRESULT get_Item(const QString &, std::shared_ptr<IIviScopeChannel> &p) override { return None(p); }
    HRESULT get_Item(const QString &, std::shared_ptr<IIviScopeMeasurement> &p) override { return Me(p); }
    HRESULT Initiate() override { return result; }
    HRESULT Abort() override { return result; }
    HRESULT AutoSetup() override { return result; }
    HRESULT Status(int &) override { return result; }
    HRESULT IsWaveformElementInvalid(double, bool &) override { return result; }
    // Measurement
    HRESULT FetchWaveform(Tdoublearray &w, double &x0, double &dx) override { return ReadWaveform(0, w, x0, dx); }
    // Fills the array at the size it arrives with and never resizes it: an empty array would come
    // back empty. Element i gets the value i, so for 2500 points the last one, w[2499], is 2499
    // and a shifted or cut transfer shows.
    HRESULT ReadWaveform(int, Tdoublearray &w, double &x0, double &dx) override
    {
        sizeSeen = w.size();
        for (std::size_t i = 0; i < w.size(); ++i)
            w[i] = double(i);
        x0 = -1e-6;
        dx = 1e-9;
        // The array and the time axis are already filled when a failure code goes back, so an
        // error must come from the code, not from absent data.
        return result;
    }
    HRESULT FetchWaveformMinMax(Tdoublearray &, Tdoublearray &, double &, double &) override { return result; }
    HRESULT ReadWaveformMinMax(int, Tdoublearray &, Tdoublearray &, double &, double &) override { return result; }
    HRESULT FetchWaveformMeasurement(int, double &) override { return result; }
    HRESULT ReadWaveformMeasurement(int, int, double &) override { return result; }

private:
    template <class I> HRESULT Me(std::shared_ptr<I> &p)
    {
        p = PartOf<I>(this);
        return 0;
    }
    template <class P> static HRESULT None(P &p)
    {
        p.reset();
        return 0;
    }
};

} // namespace

// Runs one scope wrapper through a good transfer, then through failing and warning codes, then
// through parts that came back null. The order matters, because the later steps leave a failure
// code in the fake.
TEST(IviScope, WaveformsComeInTheRecordLengthAndFailuresNameTheMember)
{
    auto fake = std::make_shared<TFakeScope>();
    // The pointer shares ownership with fake but points at its IIviScope base, whose address may
    // differ from that of the whole object under multiple inheritance. The test keeps fake as
    // well, to change its answers while the wrapper uses it.
    TIviScope scope("Scope1", std::shared_ptr<IIviScope>(fake, static_cast<IIviScope *>(fake.get())));
    // The measurement is asked for by index 0, while the channel below is asked for by 1, though
    // each list has one entry. The reference belongs to the wrapper and is used until the end of
    // the test, so scope must stay alive.
    TIviScopeMeasurement &m = scope.Measurements().GetMeasurement(0);
    // Two requests must give the same object, not an equal copy, so that a caller may keep the
    // reference between calls.
    EXPECT_EQ(&scope.Channels().GetChannel(1), &scope.Channels().GetChannel(1));
    EXPECT_FALSE(ErrorOf([&] { scope.Channels().GetChannel(2); }).isEmpty());

    // Starts empty on purpose: whatever size the fake sees was set by the wrapper.
    Tdoublearray w;
    double x0 = 0, dx = 0;
    m.ReadWaveform(1000, w, x0, dx);
    // The wrapper must have asked for the record length, 2500, and sized the array with it before
    // the driver call. The 1000 passed in must not influence the size.
    EXPECT_EQ(fake->sizeSeen, 2500u);
    // Stops the test here if the size is wrong, because w[2499] below would then be read out of
    // range.
    ASSERT_EQ(w.size(), 2500u);
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(w[2499], 2499);
    EXPECT_EQ(dx, 1e-9);

    struct TRow {
        HRESULT code;
        QString error;
    };
    // The first code has a text of the scope class and the second a general one, and the opening
    // words differ with it: "IVI Scope driver error" against "IVI driver error". The third has the
    // same low digits as the first but a clear top bit, which marks an HRESULT as success, so no
    // error is expected.
    const TRow rows[] = {
        {HRESULT(0x80042003), "IVI Scope driver error in Scope1.Measurement.ReadWaveform\n"
                              "Reported error = MAX_TIME_EXCEEDED"},
        {HRESULT(0x80047011), "IVI driver error in Scope1.Measurement.ReadWaveform\n"
                              "Reported error = METHOD NOT SUPPORTED"},
        {HRESULT(0x00042003), ""},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.code);
        // The same measurement wrapper serves all rows. As the warning comes last, it also shows
        // that an earlier failure does not stick to later calls.
        fake->result = r.code;
        EXPECT_EQ(ErrorOf([&] { m.ReadWaveform(1000, w, x0, dx); }), r.error);
    }
    // Moves the failure to another part, to show that the middle of the text follows the part and
    // the member called. The text says Get_SampleRate although the wrapper's method is SampleRate.
    fake->result = HRESULT(0x80042004);
    EXPECT_EQ(ErrorOf([&] { scope.Acquisition().SampleRate(); }),
              "IVI Scope driver error in Scope1.Acquisition.Get_SampleRate\nReported error = INVALID_ACQ_TYPE");
    // A part the driver did not deliver is reported, not followed.
    EXPECT_FALSE(ErrorOf([&] { scope.Trigger().Edge().Set_Slope(1); }).isEmpty());
    // The channel wrapper can be had, as the check near the top shows, even though its driver part
    // is null. The error therefore appears at the first member called on it and not in GetChannel.
    EXPECT_FALSE(ErrorOf([&] { scope.Channels().GetChannel(1).Get_Range(); }).isEmpty());
}

namespace {

// The glitch, runt, TV and width triggers of a fake scope: each member
// writes its name and arguments to one log and answers with one result.
struct TTriggerLog {
    // Calls in the order they arrived. The test empties it before each row, so that the whole list
    // can be compared with the one expected entry.
    QStringList calls;
    HRESULT result = 0;
    // Logs first and answers afterwards, so a call that is made to fail still leaves its entry.
    HRESULT Note(const QString &call)
    {
        calls << call;
        return result;
    }
    // T is deduced from both v and value, so the two must have exactly the same type: a double
    // member needs 2e-8 or 1.0, as a plain 1 would not compile. The value is set even when the
    // result is a failure.
    template <class T> HRESULT Give(const QString &call, T &v, T value)
    {
        v = value;
        return Note(call);
    }
};

// A getter logs its name with a question mark and a setter its name with the value, so reading and
// writing the same member cannot be confused. Numbers take the short form of QString::number, for
// example 5e-9 becomes "5e-09".
class TFakeGlitch : public IIviScopeTriggerGlitch {
public:
    // Keeps a reference and not a copy, so that all four kinds write to the one log the test
    // reads. The log must outlive the trigger kind.
    explicit TFakeGlitch(TTriggerLog &log) : L(log) {}
    HRESULT get_Condition(int &v) override { return L.Give("glitch condition?", v, 2); }
    HRESULT put_Condition(int v) override { return L.Note("glitch condition " + QString::number(v)); }
    HRESULT get_Polarity(int &v) override { return L.Give("glitch polarity?", v, 1); }
    HRESULT put_Polarity(int v) override { return L.Note("glitch polarity " + QString::number(v)); }
    HRESULT get_Width(double &v) override { return L.Give("glitch width?", v, 2e-8); }
    HRESULT put_Width(double v) override { return L.Note("glitch width " + QString::number(v)); }
    // Logs the arguments in parameter order, because level and width are both double and polarity
    // and condition both int, so the compiler would accept them swapped. Configure("CH1", 0.5,
    // 1e-8, 1, 2) must read "glitch CH1 0.5 1e-08 1 2".
    HRESULT Configure(const QString &source, double level, double width, int polarity, int condition) override
    {
        return L.Note(QString("glitch %1 %2 %3 %4 %5").arg(source).arg(level).arg(width).arg(polarity).arg(condition));
    }
    TTriggerLog &L;
};

class TFakeRunt : public IIviScopeTriggerRunt {
public:
    explicit TFakeRunt(TTriggerLog &log) : L(log) {}
    HRESULT get_Polarity(int &v) override { return L.Give("runt polarity?", v, 2); }
    HRESULT put_Polarity(int v) override { return L.Note("runt polarity " + QString::number(v)); }
    HRESULT get_ThresholdHigh(double &v) override { return L.Give("runt high?", v, 0.8); }
    HRESULT put_ThresholdHigh(double v) override { return L.Note("runt high " + QString::number(v)); }
    HRESULT get_ThresholdLow(double &v) override { return L.Give("runt low?", v, 0.2); }
    HRESULT put_ThresholdLow(double v) override { return L.Note("runt low " + QString::number(v)); }
    // The low threshold comes before the high one. With 0.2 and 0.8 the entry reads "runt CH2 0.2
    // 0.8 1", and exchanged thresholds would give another text.
    HRESULT Configure(const QString &source, double low, double high, int polarity) override
    {
        return L.Note(QString("runt %1 %2 %3 %4").arg(source).arg(low).arg(high).arg(polarity));
    }
    TTriggerLog &L;
};

// The four getters answer 3, 17, 1 and 2, all different, so a wrapper that reads a neighbouring
// member returns a number the test does not expect.
class TFakeTv : public IIviScopeTriggerTv {
public:
    explicit TFakeTv(TTriggerLog &log) : L(log) {}
    HRESULT get_Event(int &v) override { return L.Give("tv event?", v, 3); }
    HRESULT put_Event(int v) override { return L.Note("tv event " + QString::number(v)); }
    HRESULT get_LineNumber(int &v) override { return L.Give("tv line?", v, 17); }
    HRESULT put_LineNumber(int v) override { return L.Note("tv line " + QString::number(v)); }
    HRESULT get_Polarity(int &v) override { return L.Give("tv polarity?", v, 1); }
    HRESULT put_Polarity(int v) override { return L.Note("tv polarity " + QString::number(v)); }
    HRESULT get_SignalFormat(int &v) override { return L.Give("tv format?", v, 2); }
    HRESULT put_SignalFormat(int v) override { return L.Note("tv format " + QString::number(v)); }
    HRESULT Configure(const QString &source, int format, int event, int polarity) override
    {
        return L.Note(QString("tv %1 %2 %3 %4").arg(source).arg(format).arg(event).arg(polarity));
    }
    TTriggerLog &L;
};

class TFakeWidth : public IIviScopeTriggerWidth {
public:
    explicit TFakeWidth(TTriggerLog &log) : L(log) {}
    HRESULT get_Condition(int &v) override { return L.Give("width condition?", v, 1); }
    HRESULT put_Condition(int v) override { return L.Note("width condition " + QString::number(v)); }
    HRESULT get_Polarity(int &v) override { return L.Give("width polarity?", v, 2); }
    HRESULT put_Polarity(int v) override { return L.Note("width polarity " + QString::number(v)); }
    HRESULT get_ThresholdHigh(double &v) override { return L.Give("width high?", v, 1e-6); }
    HRESULT put_ThresholdHigh(double v) override { return L.Note("width high " + QString::number(v)); }
    HRESULT get_ThresholdLow(double &v) override { return L.Give("width low?", v, 1e-7); }
    HRESULT put_ThresholdLow(double v) override { return L.Note("width low " + QString::number(v)); }
    // Three doubles and two ints follow each other here, so the test passes a different number in
    // each neighbouring place: level 0.3, low 1e-7, high 1e-6, polarity 1, condition 2.
    HRESULT Configure(const QString &source, double level, double low, double high, int polarity,
                      int condition) override
    {
        return L.Note(
            QString("width %1 %2 %3 %4 %5 %6").arg(source).arg(level).arg(low).arg(high).arg(polarity).arg(condition));
    }
    TTriggerLog &L;
};

// A scope with nothing but its trigger and that trigger's four kinds.
class TFakeTriggerScope : public TFakeIviBase, public IIviScope, public IIviScopeTrigger {
public:
    // Stands ahead of the four kinds, which hold references to it. Members are built in order of
    // declaration and destroyed in reverse, so the log is there before the kinds and goes after
    // them.
    TTriggerLog log;
    HRESULT get_Acquisition(std::shared_ptr<IIviScopeAcquisition> &p) override { return None(p); }
    HRESULT get_Channels(std::shared_ptr<IIviScopeChannels> &p) override { return None(p); }
    HRESULT get_Measurements(std::shared_ptr<IIviScopeMeasurements> &p) override { return None(p); }
    HRESULT get_ReferenceLevel(std::shared_ptr<IIviScopeReferenceLevel> &p) override { return None(p); }
    HRESULT get_Trigger(std::shared_ptr<IIviScopeTrigger> &p) override
    {
        p = PartOf<IIviScopeTrigger>(this);
        return 0;
    }
    // This member and the ones down to Configure are there to satisfy the interface. The getters
    // report success without writing their argument, so no test may rely on a value read through
    // them.
    HRESULT get_Continuous(bool &) override { return 0; }
    HRESULT put_Continuous(bool) override { return 0; }
    HRESULT get_Coupling(int &) override { return 0; }
    HRESULT put_Coupling(int) override { return 0; }
    HRESULT get_Modifier(int &) override { return 0; }
    HRESULT put_Modifier(int) override { return 0; }
    HRESULT get_type_(int &) override { return 0; }
    HRESULT put_type_(int) override { return 0; }
    HRESULT get_Level(double &) override { return 0; }
    HRESULT put_Level(double) override { return 0; }
    HRESULT get_Holdoff(double &) override { return 0; }
    HRESULT put_Holdoff(double) override { return 0; }
    HRESULT get_Source(QString &) override { return 0; }
    HRESULT put_Source(const QString &) override { return 0; }
    HRESULT Configure(int, double) override { return 0; }
    HRESULT get_AcLine(std::shared_ptr<IIviScopeTriggerAcLine> &p) override { return None(p); }
    HRESULT get_Edge(std::shared_ptr<IIviScopeTriggerEdge> &p) override { return None(p); }
    // The kinds are separate objects, unlike the trigger itself. They share signatures such as
    // get_Polarity(int &), and a single class deriving from all four would have one body for them
    // and could not tell which kind was reached.
    HRESULT get_Glitch(std::shared_ptr<IIviScopeTriggerGlitch> &p) override { return Give(p, glitch); }
    HRESULT get_Runt(std::shared_ptr<IIviScopeTriggerRunt> &p) override { return Give(p, runt); }
    HRESULT get_TV(std::shared_ptr<IIviScopeTriggerTv> &p) override { return Give(p, tv); }
    HRESULT get_Width(std::shared_ptr<IIviScopeTriggerWidth> &p) override { return Give(p, width); }

private:
    template <class P> static HRESULT None(P &p)
    {
        p.reset();
        return 0;
    }
    // Shares ownership of the part, unlike PartOf. The part may thus outlive the fake scope, but
    // the log it refers to does not, so it must not be called after the scope is gone.
    template <class P, class T> static HRESULT Give(P &p, const std::shared_ptr<T> &part)
    {
        p = part;
        return 0;
    }
    std::shared_ptr<TFakeGlitch> glitch = std::make_shared<TFakeGlitch>(log);
    std::shared_ptr<TFakeRunt> runt = std::make_shared<TFakeRunt>(log);
    std::shared_ptr<TFakeTv> tv = std::make_shared<TFakeTv>(log);
    std::shared_ptr<TFakeWidth> width = std::make_shared<TFakeWidth>(log);
};

} // namespace

// Each member of the glitch, runt, TV and width triggers reaches its own
// kind's member with its arguments, and a failure names the kind and the
// member in the texts the interfaces were published with.
TEST(IviScope, GlitchRuntTvAndWidthTriggersReachTheirKindAndNameTheirMember)
{
    auto fake = std::make_shared<TFakeTriggerScope>();
    TIviScope scope("Scope1", std::shared_ptr<IIviScope>(fake, static_cast<IIviScope *>(fake.get())));
    TIviScopeTrigger &t = scope.Trigger();
    struct TRow {
        // Gives the value read as text, or an empty text for a setter, so that rows of either sort
        // can be compared in one way.
        std::function<QString()> call;
        QString reached;
        QString context;
    };
    // Takes ints as well, which convert to double without loss here: 2 becomes "2" and not "2.0".
    const auto n = [](double v) { return QString::number(v); };
    // The setters return nothing, so the comma operator adds the empty answer. The contexts are
    // compared letter by letter, so their uneven spelling counts: Glitch.Set_condition but
    // Width.set_condition, and Tv for the method TV().
    const std::vector<TRow> rows = {
        {[&] { return n(t.Glitch().Get_Condition()); }, "glitch condition?", "Glitch.Get_condition"},
        {[&] { return t.Glitch().Set_Condition(1), QString(); }, "glitch condition 1", "Glitch.Set_condition"},
        {[&] { return n(t.Glitch().Get_Polarity()); }, "glitch polarity?", "Glitch.Get_polarity"},
        {[&] { return t.Glitch().Set_Polarity(2), QString(); }, "glitch polarity 2", "Glitch.Set_polarity"},
        {[&] { return n(t.Glitch().Get_Width()); }, "glitch width?", "Glitch.Get_Width"},
        {[&] { return t.Glitch().Set_Width(5e-9), QString(); }, "glitch width 5e-09", "Glitch.Set_Width"},
        {[&] { return t.Glitch().Configure("CH1", 0.5, 1e-8, 1, 2), QString(); }, "glitch CH1 0.5 1e-08 1 2",
         "Glitch.Configure"},
        {[&] { return n(t.Runt().Get_Polarity()); }, "runt polarity?", "Runt.Get_polarity"},
        {[&] { return t.Runt().Set_Polarity(3), QString(); }, "runt polarity 3", "Runt.Set_polarity"},
        {[&] { return n(t.Runt().Get_ThresholdHigh()); }, "runt high?", "Runt.Get_ThresholdHigh"},
        {[&] { return t.Runt().Set_ThresholdLow(0.1), QString(); }, "runt low 0.1", "Runt.Set_ThresholdLow"},
        {[&] { return t.Runt().Configure("CH2", 0.2, 0.8, 1), QString(); }, "runt CH2 0.2 0.8 1", "Runt.Configure"},
        {[&] { return n(t.TV().Get_Event()); }, "tv event?", "Tv.Get_Event"},
        {[&] { return t.TV().Set_LineNumber(21), QString(); }, "tv line 21", "Tv.Set_LineNumber"},
        {[&] { return n(t.TV().Get_Polarity()); }, "tv polarity?", "Tv.Get_polarity"},
        {[&] { return n(t.TV().Get_SignalFormat()); }, "tv format?", "Tv.Get_SignalFormat"},
        {[&] { return t.TV().Configure("EXT", 2, 3, 1), QString(); }, "tv EXT 2 3 1", "Tv.Configure"},
        {[&] { return n(t.Width().Get_Condition()); }, "width condition?", "Width.Get_condition"},
        {[&] { return t.Width().Set_Condition(2), QString(); }, "width condition 2", "Width.set_condition"},
        {[&] { return t.Width().Set_Polarity(1), QString(); }, "width polarity 1", "Width.set_polarity"},
        {[&] { return n(t.Width().Get_ThresholdLow()); }, "width low?", "Width.Get_ThresholdLow"},
        {[&] { return t.Width().Set_ThresholdHigh(2e-6), QString(); }, "width high 2e-06", "Width.set_ThresholdHigh"},
        {[&] { return t.Width().Configure("CH1", 0.3, 1e-7, 1e-6, 1, 2), QString(); }, "width CH1 0.3 1e-07 1e-06 1 2",
         "Width.Configure"},
    };
    // Matched to the rows by position, so a row that is added or moved needs the same change here.
    // Row 9, for example, reads the high threshold of the runt trigger, and entry 9 is "0.8".
    const QStringList answers = {"2", "", "1", "", "2e-08", "", "", "2", "", "0.8", "", "", "3", "", "1", "2", "",
                                 "1", "", "", "1e-07", "", ""};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TRow &r = rows[i];
        SCOPED_TRACE(r.context.toStdString());
        // Has to be reset, since the previous row ended with a warning code in the shared log.
        fake->log.result = 0;
        fake->log.calls.clear();
        EXPECT_EQ(r.call(), answers.at(qsizetype(i)));
        // Compares the whole list, so an additional driver call fails the test just as a wrong one
        // does.
        EXPECT_EQ(fake->log.calls, QStringList{r.reached});
        // The same call is repeated with a failure code. Its context must now appear in the text,
        // while the value the fake still delivers is of no account.
        fake->log.result = HRESULT(0x80042001);
        EXPECT_EQ(ErrorOf([&] { r.call(); }),
                  "IVI Scope driver error in Scope1." + r.context + "\nReported error = CHANNEL_NOT_ENABLED");
        // A warning passes.
        fake->log.result = HRESULT(0x00042001);
        EXPECT_NO_THROW(r.call());
    }
}
