// The time-domain tools' maths: gating, the inverse of a reflectometer
// profile, the eye diagram's timing and traces, and the window plotter's
// series, each against worked figures or against the data they came from.
#include "analysis/DftRoutines.h"
#include "analysis/TdrReference.h"
#include "analysis/EyeDiagram.h"
#include "analysis/InverseTime.h"
#include "analysis/QuickAnalysis.h"
#include "analysis/TimeGating.h"
#include "analysis/WindowPlot.h"
#include "numeric/Errors.h"
#include "numeric/Fft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

// A matched line of delay tau (in the reciprocal of the frequency unit)
// ending in a mismatch that reflects gamma: one reflection.
Tcomplex OneReflection(double f, double gamma, double tau)
{
    return CPolar(gamma, -2 * std::numbers::pi * f * tau);
}

} // namespace

TEST(TimeGating, ResamplesFromZeroHertz)
{
    const TGateSamples s = GateResample(1, 10, 10, [](double f) { return Tcomplex{f, 0}; });
    ASSERT_EQ(s.Freq.size(), 11u);
    for (std::size_t i = 0; i < s.Freq.size(); ++i) {
        EXPECT_NEAR(s.Freq[i], double(i), 1e-12);
        EXPECT_NEAR(s.Value[i].r, double(i), 1e-12);
    }
    // Fewer than two distinct frequencies give nothing to transform.
    for (const auto &[fmin, fmax, n] : {std::tuple{5.0, 5.0, 10}, {1.0, 10.0, 1}, {10.0, 1.0, 10}}) {
        EXPECT_TRUE(GateResample(fmin, fmax, n, [](double) { return Tcomplex{1, 0}; }).Freq.empty());
        const TGateImpulse h = GateImpulse({});
        EXPECT_TRUE(h.Samples.empty());
        EXPECT_EQ(h.Step, 0);
        EXPECT_TRUE(GateResponse(h, -1, 1).empty());
    }
}

TEST(TimeGating, ImpulseUnitsFollowTheFrequencyUnit)
{
    for (const auto &[freq, time] : {std::pair{"THz", "pS"}, {"GHz", "nS"}, {"ghz", "nS"}, {"MHz", "uS"},
                                     {"KHz", "mS"}, {"Hz", "S"}, {"", "S"}}) {
        SCOPED_TRACE(freq);
        EXPECT_EQ(ImpulseUnits(freq), time);
    }
}

TEST(TimeGating, GatingTakesOutTheOneReflectionAndAnOpenGateKeepsIt)
{
    // 0.1 to 10 GHz; the reflection 2 ns down the line, one fifth into the 10 ns the grid spans.
    const double gamma = 0.3, tau = 2;
    const TGateSamples s = GateResample(0.1, 10, 100, [&](double f) { return OneReflection(f, gamma, tau); });
    ASSERT_EQ(s.Freq.size(), 101u);
    const TGateImpulse h = GateImpulse(s);
    ASSERT_GT(h.Step, 0);
    ASSERT_EQ(h.Samples.size(), 204u);
    // Half the window before 0, half from 0 on.
    EXPECT_NEAR(h.Start, -102 * h.Step, 1e-12);
    EXPECT_NEAR(h.Last(), 101 * h.Step, 1e-12);
    // The impulse peaks at the reflection's delay.
    const auto peak = std::max_element(h.Samples.begin(), h.Samples.end(),
                                       [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_NEAR(h.Start + double(peak - h.Samples.begin()) * h.Step, tau, h.Step);

    const std::vector<Tcomplex> open = GateResponse(h, h.Start, h.Last());
    const std::vector<Tcomplex> cut = GateResponse(h, h.Start, tau / 2);
    const std::vector<Tcomplex> none = GateResponse(h, h.Last(), h.Start);
    ASSERT_EQ(open.size(), s.Value.size());
    ASSERT_EQ(cut.size(), s.Value.size());
    for (std::size_t i = 1; i < s.Value.size(); ++i) {
        SCOPED_TRACE(s.Freq[i]);
        // Wide open the gate gives the curve back.
        EXPECT_LT(CMag(open[i] - s.Value[i]), 1e-12);
        // Gated before the reflection: it is gone from the response, but
        // for the ringing of the band's abrupt ends next to them.
        if (s.Freq[i] > 0.5 && s.Freq[i] < 9.5) {
            EXPECT_LT(CMag(cut[i]), 0.1 * gamma);
        }
        EXPECT_EQ(CMag(none[i]), 0);
    }
}

// The 30 mm air line of 75 ohms between 50-ohm ports reflects at the
// reference plane (+0.2) and at its far end 0.2 ns later: a gate wide open
// gives its S11 back, a gate around 0 keeps the first reflection whole
// and one around 0.2 ns the second, as scikit-rf's time gate has them
// (a Kaiser window there, a plain cut here: the same within the ripple).
TEST(TimeGating, AGateAroundZeroKeepsTheReflectionAtThePortAsScikitRfDoes)
{
    const TdrReference ref;
    TtouchstoneFile line;
    line.ImportFile(TdrFixture("line75.s2p"));
    const TGateSamples s = GateResample(0.01, 10, 201, [&](double f) { return line.Interpolate(0, 0, f * 1e9); });
    const TGateImpulse h = GateImpulse(s);
    // Our grid (0, 50 MHz, ...) and the file's (10 MHz, 59.95 MHz, ...) differ: read ours between its points.
    const auto at = [&](const std::vector<Tcomplex> &v, double f) {
        const std::size_t i = std::min(std::size_t(f / s.Freq[1]), s.Freq.size() - 2);
        const double u = (f - s.Freq[i]) / s.Freq[1];
        return v[i] + CMul(u, v[i + 1] - v[i]);
    };
    for (const TdrReference::Gate &g : ref.Gates) {
        SCOPED_TRACE(g.Start);
        SCOPED_TRACE(g.Stop);
        const std::vector<Tcomplex> gated = GateResponse(h, g.Start, g.Stop);
        ASSERT_EQ(gated.size(), s.Freq.size());
        double worst = 0;
        for (std::size_t k = 0; k < ref.Freq.size(); ++k) {
            const double f = ref.Freq[k] * 1e-9;
            // scikit-rf's window smears the band's first and last GHz.
            if (f < 1 || f > 9)
                continue;
            worst = std::max(worst, std::fabs(CMag(at(gated, f)) - CMag(g.S11[k])));
        }
        EXPECT_LT(worst, 0.02);
    }
    // Wide open, the gate gives the data back exactly.
    const std::vector<Tcomplex> open = GateResponse(h, h.Start, h.Last());
    for (std::size_t i = 1; i < s.Freq.size(); ++i)
        EXPECT_LT(CMag(open[i] - s.Value[i]), 1e-12) << s.Freq[i];
}

namespace {

// A profile of 256 samples over 0 .. 100 mm read through z.
TInverseTimeProfile Profile(std::function<double(double)> z, int count = 256, double last = 100)
{
    TInverseTimeProfile p;
    p.Z = std::move(z);
    p.Count = count;
    p.Last = last;
    return p;
}

} // namespace

TEST(InverseTime, WorkedFiguresAndProfiles)
{
    EXPECT_DOUBLE_EQ(InverseTimeBandwidth(512, 200), 192);
    // A line of Eeff 4 carries the step at half the speed: half the band.
    EXPECT_DOUBLE_EQ(InverseTimeBandwidth(512, 200, 4), 96);
    const TInverseTimeProfile flatLine = Profile([](double) { return 50.0; });
    EXPECT_DOUBLE_EQ(ProfileBandwidth(flatLine), 192);
    const std::vector<TInverseTimePoint> flat = InverseTimeTransform(flatLine, 256, 100, 10);
    ASSERT_EQ(flat.size(), 129u);
    EXPECT_EQ(flat.front().Freq, 0);
    EXPECT_DOUBLE_EQ(flat.back().Freq, 10);
    for (const TInverseTimePoint &p : flat)
        EXPECT_EQ(CMag(p.Value), 0);
    // 50 then 100 ohms from the fifth sample: one impulse of 1/3, flat over frequency.
    const double dx = 100.0 / 255;
    const auto step =
        InverseTimeTransform(Profile([&](double x) { return x < 4.5 * dx ? 50.0 : 100.0; }), 256, 100, 10);
    for (const TInverseTimePoint &p : step)
        EXPECT_NEAR(CMag(p.Value), 1.0 / 3, 1e-12);
    // An open line reflects fully, not as a number divided by infinity.
    const auto open = InverseTimeTransform(Profile([](double) { return HUGE_VAL; }, 4, 1), 4, 1, 1);
    EXPECT_NEAR(CMag(open[0].Value), 1, 1e-12);
}

TEST(InverseTime, RefusesWhatItCannotComputeAndSaysWhy)
{
    const TInverseTimeProfile flat = Profile([](double) { return 50.0; });
    for (const int n : {0, 1, 4096}) {
        SCOPED_TRACE(n);
        try {
            InverseTimeTransform(flat, n, 100, 10);
            ADD_FAILURE() << "accepted";
        } catch (const ERangeError &e) {
            EXPECT_NE(std::string(e.what()).find(std::to_string(n)), std::string::npos) << e.what();
        }
    }
    // Any count from 2 up: the frequencies are computed one by one.
    for (const int n : {3, 100, 257, 1000})
        EXPECT_EQ(InverseTimeTransform(flat, n, 100, 10).size(), std::size_t(n / 2 + 1)) << n;
    EXPECT_THROW(InverseTimeTransform(flat, 256, 0, 10), ERangeError);
    EXPECT_THROW(InverseTimeTransform(Profile([](double) { return 50.0; }, 1), 256, 100, 10), ERangeError);
    // Above the band the samples carry there is nothing to give.
    try {
        InverseTimeTransform(flat, 256, 100, 200);
        ADD_FAILURE() << "accepted";
    } catch (const ERangeError &e) {
        EXPECT_STREQ(e.what(), "The profile carries frequencies below 192 GHz: a bandwidth of 200 GHz cannot be "
                               "computed from it");
    }
}

// A line of one delay: its reflection e^(-j 2 pi f tau) sampled as a
// profile of one step at the delay, read at the bandwidth the profile
// gives and at one typed lower: every value is the reflection at the
// frequency it is labelled with, and the top of the profile's band, where
// a real profile holds only the real part, is not among them.
TEST(InverseTime, EveryValueStandsAtItsOwnFrequency)
{
    const double gamma = 0.25, dx = 100.0 / 255;
    const int at = 40; // the step's sample
    const TInverseTimeProfile line =
        Profile([&](double x) { return x < (at - 0.5) * dx ? 50.0 : 50 * (1 + gamma) / (1 - gamma); });
    const double carried = ProfileBandwidth(line);
    const double tau = at / (2 * carried); // ns
    for (const double bandwidth : {carried, 100.0, 37.5}) {
        SCOPED_TRACE(bandwidth);
        const std::vector<TInverseTimePoint> r = InverseTimeTransform(line, 256, 100, bandwidth);
        ASSERT_EQ(r.size(), bandwidth == carried ? 128u : 129u);
        EXPECT_LT(r.back().Freq, carried);
        for (const TInverseTimePoint &p : r) {
            const double phase = -2 * std::numbers::pi * p.Freq * tau;
            EXPECT_LT(CMag(p.Value - Tcomplex{gamma * std::cos(phase), gamma * std::sin(phase)}), 1e-12) << p.Freq;
        }
    }
}

TEST(InverseTime, AReflectometerProfileTransformsBackToItsReflection)
{
    // 0 to 20 GHz of a matched line, 100 mm long, ending in 75 ohms.
    const double gamma = 0.2, fmax = 20, length = 100;
    const double tau = 2 * length / 300; // ns of round trip
    const double range = TdrRange(fmax, 1);
    ASSERT_DOUBLE_EQ(range, 1920);
    EXPECT_DOUBLE_EQ(TdrRange(40, 1), 960);
    Tfft fft;
    const std::vector<double> z =
        TdrProfile([&](double f) { return OneReflection(f, gamma, tau); }, fmax, {range, 1, 0, fmax}, fft);
    ASSERT_EQ(z.size(), std::size_t(TdrPoints));
    const double dx = range / (TdrPoints - 1);
    auto profile = [&](double x) {
        const auto i = std::min(std::size_t(std::lround(x / dx)), z.size() - 1);
        return z[i];
    };
    EXPECT_NEAR(profile(length / 2), 50, 1);
    EXPECT_NEAR(profile(2 * length), 75, 1);
    const double bw = InverseTimeBandwidth(TdrPoints, range);
    EXPECT_NEAR(bw, TdrBandwidth(range, 1) * 1e-9, 1e-9);
    TInverseTimeProfile reflectometer = Profile(profile, TdrPoints, range);
    reflectometer.WindowStop = fmax;
    for (const TInverseTimePoint &p : InverseTimeTransform(reflectometer, TdrPoints, range, bw)) {
        if (p.Freq > 0.6 * fmax)
            break;
        SCOPED_TRACE(p.Freq);
        // The reflectometer's window comes out again; what is left of it stays small in band.
        EXPECT_NEAR(CMag(p.Value), gamma, 0.02);
    }
}

// The 30 mm air line of 75 ohms between 50-ohm ports (scikit-rf's media
// line, 10 MHz to 10 GHz): 75 ohms along the line, 50 beyond it, and its far
// end where scikit-rf's step response has them, at a fine and at a coarse
// sampling of the range. The reflection at the reference plane begins
// before time 0: it must not wrap onto the far end of the window.
TEST(Reflectometer, AirLineOfSeventyFiveOhmsReadsAsScikitRfHasIt)
{
    const TdrReference ref;
    const TdrReference::Profile &want = ref.Profiles.at("line75 S11");
    TtouchstoneFile line;
    line.ImportFile(TdrFixture("line75.s2p"));
    const double fmax = 10;
    Tfft fft;
    // 200 and 1000 mm; the range whose grid spans the band exactly samples every 7.5 mm.
    for (const double range : {200.0, 1000.0, TdrRange(fmax, 1)}) {
        SCOPED_TRACE(range);
        const std::vector<double> z =
            TdrProfile([&](double f) { return line.Interpolate(0, 0, f * 1e9); }, fmax, {range, 1, 0, fmax}, fft);
        std::vector<double> x;
        for (int i = 0; i < TdrPoints; ++i)
            x.push_back(i * range / (TdrPoints - 1));
        int on = 0, beyond = 0;
        for (std::size_t i = 0; i < z.size(); ++i) {
            SCOPED_TRACE(x[i]);
            if (x[i] >= 12 && x[i] <= 18) {
                ++on;
                EXPECT_NEAR(z[i], 75, 1);
                EXPECT_NEAR(z[i], want.At(x[i]), 1);
            } else if (x[i] >= 45 && x[i] <= 200) {
                ++beyond;
                EXPECT_NEAR(z[i], 50, 1);
                EXPECT_NEAR(z[i], want.At(x[i]), 1);
            }
        }
        EXPECT_GT(on, 0);
        EXPECT_GT(beyond, 10);
        // The far end within a millimetre, or a sample where they lie further apart.
        EXPECT_NEAR(FallingThrough(x, z, 62.5), want.EdgeMm, std::max(1.0, range / (TdrPoints - 1)));
    }
}

// The output of the amplifier of amp.s2p (1 to 18 GHz in 1 GHz steps) as
// scikit-rf's step response reads it, up to the 75 mm its grid reaches
// without folding: within 1 % past the step at the port, within 3.5 % on it
// (where the steepest slope meets the two programs' different ways to 0 Hz).
TEST(Reflectometer, AmplifierOutputReadsAsScikitRfHasIt)
{
    const TdrReference ref;
    const TdrReference::Profile &want = ref.Profiles.at("amp S22");
    TtouchstoneFile amp;
    amp.ImportFile(QStringLiteral(TRELLIN_FIXTURES "/analysis/amp.s2p"));
    const double fmax = 18, range = 200;
    Tfft fft;
    const std::vector<double> z =
        TdrProfile([&](double f) { return amp.Interpolate(1, 1, f * 1e9); }, fmax, {range, 1, 0, fmax}, fft);
    const double dx = range / (TdrPoints - 1);
    for (std::size_t i = 0; double(i) * dx <= 75; ++i) {
        const double x = double(i) * dx;
        SCOPED_TRACE(x);
        EXPECT_NEAR(z[i], want.At(x), (x < 5 ? 0.035 : 0.01) * want.At(x));
    }
}

TEST(EyeDiagram, TimingOfWorkedCases)
{
    const TEyeTiming t = EyeTiming(20e9, 1, SymbolRate(5, 3));
    EXPECT_DOUBLE_EQ(t.SampleRate, 40e9);
    EXPECT_EQ(t.SamplesPerSymbol, 8);
    EXPECT_NEAR(t.TimeStep, 25e-12, 1e-24);
    EXPECT_NEAR(t.TimeStep / t.TimeFactor, 25, 1e-9);
    EXPECT_EQ(t.TimeUnit, "pS");
    EXPECT_EQ(t.Bins, 513);
    EXPECT_EQ(t.ExtendedBins, 513);

    const TEyeTiming r4 = EyeTiming(20e9, 4, SymbolRate(5, 3));
    EXPECT_EQ(r4.Bins, 257);
    EXPECT_EQ(r4.ExtendedBins, 1028);
    // Bins spaced so that their inverse has the time step.
    EXPECT_NEAR(1 / (2 * r4.ExtendedBins * r4.BinStep), r4.TimeStep, 1e-24);

    // A symbol rate the sample rate cannot hold, and figures that are no rates.
    for (const auto &[fmax, res, rate] : {std::tuple{1e9, 1, 5e9}, {0.0, 1, 1e9}, {1e9, 0, 1e9}, {1e9, 1, -1.0}}) {
        SCOPED_TRACE(rate);
        EXPECT_THROW(EyeTiming(fmax, res, rate), ERangeError);
    }
    EXPECT_EQ(EyeTiming(0.4, 1, 0.1).TimeUnit, "S");
    EXPECT_EQ(EyeTiming(2e3, 1, 1).TimeUnit, "uS");
    EXPECT_EQ(EyeTiming(2e6, 1, 1e3).TimeUnit, "nS");
}

TEST(EyeDiagram, AnIdealThroughGivesAnOpenEyeAtTheNrzLevels)
{
    const TEyeTiming t = EyeTiming(20e9, 1, 5e9);
    Tdoublearray pattern;
    MakePRBS(1000, 5e9, t.TimeStep, pattern);
    const Tdoublearray h = EyeImpulse(t, [](double) { return Tcomplex{1, 0}; });
    ASSERT_EQ(h.size(), std::size_t(2 * t.ExtendedBins));
    const Tdoublearray y = EyeReceive(pattern, h);
    const std::vector<Tdoublearray> traces = EyeTraces(y, t.SamplesPerSymbol, 1000);
    ASSERT_EQ(traces.size(), 499u);
    // Somewhere in the two symbols every trace is within 0.1 of +1 or -1, and both levels occur.
    bool open = false;
    for (int j = 0; j < 2 * t.SamplesPerSymbol && !open; ++j) {
        bool settled = true, high = false, low = false;
        for (const Tdoublearray &tr : traces) {
            settled = settled && std::fabs(std::fabs(tr[std::size_t(j)]) - 1) < 0.1;
            high = high || tr[std::size_t(j)] > 0;
            low = low || tr[std::size_t(j)] < 0;
        }
        open = settled && high && low;
    }
    EXPECT_TRUE(open);

    // A short pattern still has 256 bits, and the traces stop at 100 / 2 - 2.
    MakePRBS(100, 5e9, t.TimeStep, pattern);
    EXPECT_EQ(pattern.size(), 256u * 8);
    EXPECT_EQ(EyeTraces(EyeReceive(pattern, h), 8, 100).size(), 49u);
    EXPECT_TRUE(EyeTraces(Tdoublearray(100, 0.0), 8, 100).empty());
}

TEST(WindowPlot, SeriesOfWorkedCases)
{
    const std::vector<TPlotSeries> hann = WindowInTime(wkHann, 3);
    ASSERT_EQ(hann.size(), 2u);
    EXPECT_EQ(hann[0].Name, "Hann");
    ASSERT_EQ(hann[0].Y.size(), 3u);
    EXPECT_NEAR(hann[0].Y[0], 0, 1e-15);
    EXPECT_NEAR(hann[0].Y[1], 1, 1e-15);
    EXPECT_NEAR(hann[0].Y[2], 0, 1e-15);
    EXPECT_EQ(hann[1].Name, "Hann1");
    // An odd length comes back one sample shorter.
    EXPECT_EQ(hann[1].Y.size(), 2u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(WindowNames[k]);
        const std::vector<TPlotSeries> f = WindowSpectrum(TWindowKind(k), 100);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].Y.size(), 50u);
        EXPECT_EQ(WindowSamples(TWindowKind(k), 100).size(), 100u);
    }
    // The sine's inverse is the sine again, scaled by the bins' count.
    const std::vector<TPlotSeries> sine = SineSeries();
    ASSERT_EQ(sine.size(), 3u);
    EXPECT_EQ(sine[1].Y.size(), 180u);
    EXPECT_NEAR(sine[1].Y[1], 1, 1e-9);
    EXPECT_NEAR(sine[2].Y[90], sine[0].Y[90] * 1, 1e-9);
    EXPECT_EQ(SquareSeries()[1].Y.size(), 8u);
}

TEST(WindowPlot, TheImpulsePairNeedsTwentyOnePoints)
{
    for (const int n : {2, 10, 20}) {
        SCOPED_TRACE(n);
        try {
            ImpulseSeries(n);
            ADD_FAILURE() << "accepted";
        } catch (const ERangeError &e) {
            EXPECT_NE(std::string(e.what()).find("at least 21 points"), std::string::npos) << e.what();
        }
    }
    const std::vector<TPlotSeries> s = ImpulseSeries(21);
    ASSERT_EQ(s.size(), 5u);
    const char *names[] = {"Imp", "fd", "inv", "fd2", "trunc"};
    for (std::size_t i = 0; i < s.size(); ++i)
        EXPECT_EQ(s[i].Name, names[i]);
    EXPECT_EQ(s[0].Y[10], 1);
    EXPECT_EQ(s[0].Y[20], -1);
    EXPECT_EQ(s[3].Y.size(), 10u);
}
