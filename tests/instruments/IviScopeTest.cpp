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
    HRESULT result = 0;
    int recordLength = 2500;
    std::size_t sizeSeen = 0;

    HRESULT get_Acquisition(std::shared_ptr<IIviScopeAcquisition> &p) override { return Me(p); }
    HRESULT get_Channels(std::shared_ptr<IIviScopeChannels> &p) override { return Me(p); }
    HRESULT get_Measurements(std::shared_ptr<IIviScopeMeasurements> &p) override { return Me(p); }
    HRESULT get_ReferenceLevel(std::shared_ptr<IIviScopeReferenceLevel> &p) override { return None(p); }
    HRESULT get_Trigger(std::shared_ptr<IIviScopeTrigger> &p) override { return None(p); }
    // Acquisition
    HRESULT get_NumberOfAverages(int &) override { return result; }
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
        v = recordLength;
        return 0;
    }
    HRESULT get_SampleMode(int &) override { return result; }
    HRESULT get_SampleRate(double &v) override
    {
        v = 1e9;
        return result;
    }
    HRESULT ConfigureRecord(double, int, double) override { return result; }
    // Channels and measurements
    HRESULT get_Count(int &v) override
    {
        v = 1;
        return 0;
    }
    HRESULT get_Name(int, QString &v) override
    {
        v = "CH1";
        return 0;
    }
    HRESULT get_Item(const QString &, std::shared_ptr<IIviScopeChannel> &p) override { return None(p); }
    HRESULT get_Item(const QString &, std::shared_ptr<IIviScopeMeasurement> &p) override { return Me(p); }
    HRESULT Initiate() override { return result; }
    HRESULT Abort() override { return result; }
    HRESULT AutoSetup() override { return result; }
    HRESULT Status(int &) override { return result; }
    HRESULT IsWaveformElementInvalid(double, bool &) override { return result; }
    // Measurement
    HRESULT FetchWaveform(Tdoublearray &w, double &x0, double &dx) override { return ReadWaveform(0, w, x0, dx); }
    HRESULT ReadWaveform(int, Tdoublearray &w, double &x0, double &dx) override
    {
        sizeSeen = w.size();
        for (std::size_t i = 0; i < w.size(); ++i)
            w[i] = double(i);
        x0 = -1e-6;
        dx = 1e-9;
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

TEST(IviScope, WaveformsComeInTheRecordLengthAndFailuresNameTheMember)
{
    auto fake = std::make_shared<TFakeScope>();
    TIviScope scope("Scope1", std::shared_ptr<IIviScope>(fake, static_cast<IIviScope *>(fake.get())));
    TIviScopeMeasurement &m = scope.Measurements().GetMeasurement(0);
    EXPECT_EQ(&scope.Channels().GetChannel(1), &scope.Channels().GetChannel(1));
    EXPECT_FALSE(ErrorOf([&] { scope.Channels().GetChannel(2); }).isEmpty());

    Tdoublearray w;
    double x0 = 0, dx = 0;
    m.ReadWaveform(1000, w, x0, dx);
    EXPECT_EQ(fake->sizeSeen, 2500u);
    ASSERT_EQ(w.size(), 2500u);
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(w[2499], 2499);
    EXPECT_EQ(dx, 1e-9);

    struct TRow {
        HRESULT code;
        QString error;
    };
    const TRow rows[] = {
        {HRESULT(0x80042003), "IVI Scope driver error in Scope1.Measurement.ReadWaveform\n"
                              "Reported error = MAX_TIME_EXCEEDED"},
        {HRESULT(0x80047011), "IVI driver error in Scope1.Measurement.ReadWaveform\n"
                              "Reported error = METHOD NOT SUPPORTED"},
        {HRESULT(0x00042003), ""},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(r.code);
        fake->result = r.code;
        EXPECT_EQ(ErrorOf([&] { m.ReadWaveform(1000, w, x0, dx); }), r.error);
    }
    fake->result = HRESULT(0x80042004);
    EXPECT_EQ(ErrorOf([&] { scope.Acquisition().SampleRate(); }),
              "IVI Scope driver error in Scope1.Acquisition.Get_SampleRate\nReported error = INVALID_ACQ_TYPE");
    // A part the driver did not deliver is reported, not followed.
    EXPECT_FALSE(ErrorOf([&] { scope.Trigger().Edge().Set_Slope(1); }).isEmpty());
    EXPECT_FALSE(ErrorOf([&] { scope.Channels().GetChannel(1).Get_Range(); }).isEmpty());
}
