// The IviSpecAn class-driver wrappers against a fake driver: the analyser
// class's error texts, warnings, the general codes, and the trace list.
#include "InstrumentTestSupport.h"
#include "IviFakes.h"
#include "instruments/drivers/SpecAna.h"
#include "instruments/ivi/IviSpecAn.h"

#include <gtest/gtest.h>

namespace {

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
        values.assign(std::size_t(size), -60.0);
        return 0;
    }
    HRESULT ReadY(int, std::vector<double> &values) override { return FetchY(values); }
    HRESULT get_Size(int &v) override
    {
        v = size;
        return 0;
    }
};

class TFakeFrequency : public IIviSpecAnFrequency {
public:
    double start = 1e9, stop = 2e9;
    HRESULT get_Start(double &v) override { return Give(v, start); }
    HRESULT put_Start(double v) override { return Give(start, v); }
    HRESULT get_Stop(double &v) override { return Give(v, stop); }
    HRESULT put_Stop(double v) override { return Give(stop, v); }
    HRESULT get_Offset(double &v) override { return Give(v, 0.0); }
    HRESULT put_Offset(double) override { return 0; }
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
    HRESULT result = 0;
    std::shared_ptr<TFakeTrace> traces[2] = {std::make_shared<TFakeTrace>(), std::make_shared<TFakeTrace>()};
    std::shared_ptr<TFakeFrequency> frequency = std::make_shared<TFakeFrequency>();

    HRESULT get_Frequency(std::shared_ptr<IIviSpecAnFrequency> &p) override
    {
        p = frequency;
        return 0;
    }
    HRESULT get_SweepCoupling(std::shared_ptr<IIviSpecAnSweepCoupling> &p) override { return None(p); }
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
    // Traces
    HRESULT get_Name(int index, QString &v) override
    {
        v = index == 1 ? "TRACE1" : "TRACE2";
        return 0;
    }
    HRESULT get_Item(const QString &name, std::shared_ptr<IIviSpecAnTrace> &p) override
    {
        p = traces[name == "TRACE2" ? 1 : 0];
        return 0;
    }
    HRESULT Abort() override { return result; }
    HRESULT Initiate() override { return result; }
    HRESULT SendSoftwareTrigger() override { return result; }
    HRESULT get_AcquisitionStatus(int &v) override { return Give(v, 1); }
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

private:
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

TEST(IviSpecAn, FailuresNameTheAnalyserThePartAndTheReason)
{
    auto fake = std::make_shared<TFakeSpecAn>();
    TIviSpecAn sa("SA1", fake);
    EXPECT_EQ(sa.Marker().Amplitude(), -12.5);

    struct TRow {
        HRESULT code;
        QString error;
    };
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
        EXPECT_EQ(sa.Marker().Hr, r.code);
    }
    fake->result = HRESULT(0x80041001);
    EXPECT_EQ(ErrorOf([&] { sa.Marker().Search(1); }),
              "IVI driver error in SA1.Marker.search\nReported error = SPECAN_MARKER_NOT_ENABLED");
    // A part the driver did not deliver is reported, not followed.
    EXPECT_EQ(ErrorOf([&] { sa.Level().Set_Reference(0); }),
              "IVI driver error in SA1.Level.Set_Reference\nReported error = OLE error 80004003");
    EXPECT_EQ(ErrorOf([&] { sa.SweepCoupling().Get_ResolutionBandwidth(); }),
              "IVI driver error in SA1.SweepCoupling.Configure\nReported error = OLE error 80004003");
}

TEST(IviSpecAn, TheTraceListFollowsTheDriversNames)
{
    auto fake = std::make_shared<TFakeSpecAn>();
    fake->traces[0]->size = 601;
    TIviSpecAn sa("SA1", fake);
    EXPECT_EQ(sa.Traces().Item(0).Fname, sa.Traces().Name(1));
    EXPECT_EQ(sa.Traces().Item(0).Size(), 601);
    EXPECT_EQ(sa.Traces().Item(0).FetchY().size(), 601u);
    EXPECT_EQ(sa.Traces().Item(1).Fname, "TRACE2");
    EXPECT_FALSE(ErrorOf([&] { sa.Traces().Item(2); }).isEmpty());
}

TEST(IviSpecAn, AnAnalyserOnTheIviTransportGoesThroughItsClassDriver)
{
    TIviSwitchedOn ivi;
    std::shared_ptr<TFakeSpecAn> fake;
    ivi.Factory().make = [&] {
        fake = std::make_shared<TFakeSpecAn>();
        return std::shared_ptr<IIviDriver>(fake, static_cast<IIviDriver *>(fake.get()));
    };
    TSpecAna sa;
    sa.Name = "SA1";
    sa.SetRCtype(rc_IVI);
    sa.SetFrequency(1.5e9);
    EXPECT_EQ(sa.Smodel(), TSAtype::IVIsa);
    ASSERT_TRUE(fake);
    sa.SetSpan(2e6);
    EXPECT_EQ(fake->frequency->start, 1.499e9);
    EXPECT_EQ(fake->frequency->stop, 1.501e9);
    sa.Invalidate();
    EXPECT_EQ(sa.GetStart(), 1.499e9);
    EXPECT_EQ(sa.GetPoints(), 401);
    EXPECT_EQ(sa.MrkLevel(), -12.5);
    EXPECT_NO_THROW(sa.TakeSweep());
    EXPECT_EQ(sa.ReadInfo(), "Vorn,FAKE1,2.1");
    // The points are the values the driver gave.
    fake->traces[0]->size = 601;
    sa.Getscreen(1);
    ASSERT_EQ(sa.Screen->count(), 601);
    EXPECT_NEAR(sa.Screen->Value(1.501e9), -60, 1e-9);
    fake->result = HRESULT(0x80041001);
    EXPECT_EQ(ErrorOf([&] { sa.MrkLevel(); }),
              "IVI driver error in SA1.Marker.search\nReported error = SPECAN_MARKER_NOT_ENABLED");
    // A level part the driver did not give is reported, not followed.
    EXPECT_FALSE(ErrorOf([&] { sa.SetLevel(-10); }).isEmpty());

    // Leaving the IVI transport drops the driver; the model stays.
    sa.SetRCtype(rc_lan);
    EXPECT_EQ(ErrorOf([&] { sa.SetStart(1e9); }), "SA1: the IVI analyser is reached only through the IVI transport");
    EXPECT_EQ(ivi.Factory().made, 1);
}
