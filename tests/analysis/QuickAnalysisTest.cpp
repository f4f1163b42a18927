// The quantities of the quick analysis charts: worked cases, the edges the
// charts clamp, agreement with the measurement kinds of the same quantity,
// the reflectometer profile, and the statistics across curves.
#include "analysis/AmpReference.h"
#include "analysis/QuickAnalysis.h"
#include "analysis/Statistics.h"
#include "analysis/TestMeasure.h"
#include "analysis/TwoPort.h"
#include "numeric/Errors.h"
#include "numeric/Fft.h"
#include "numeric/MatrixExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

TEST(QuickAnalysis, WorkedValuesAndClampedEdges)
{
    double vswr = 0;
    ASSERT_TRUE(QuickVswr(Tcomplex{0.5, 0}, vswr));
    EXPECT_DOUBLE_EQ(vswr, 3);
    EXPECT_FALSE(QuickVswr(Tcomplex{0, 1}, vswr)) << "a total reflection has no finite VSWR";

    // An ideal unilateral two-port: K over the 1e-99 denominator, held at 1000.
    const TTwoPortRec unilateral{{0.5, 0}, {0, 0}, {2, 0}, {0.5, 0}};
    EXPECT_EQ(QuickStability(unilateral).K, 1000);
    const TQuickGains g = QuickGains(unilateral);
    EXPECT_EQ(g.Gmsg, NoGain);
    EXPECT_EQ(g.Gamax, NoGain);
    EXPECT_NEAR(g.Gtm, 10 * std::log10(4.0), 1e-12);
    // |S11| = 1 leaves the unilateral transducer gain without a logarithm.
    EXPECT_EQ(QuickGains(TTwoPortRec{{1, 0}, {0.1, 0}, {2, 0}, {0.5, 0}}).Gtumax, NoGain);
    EXPECT_EQ(QuickGains(TTwoPortRec{{0.5, 0}, {0.1, 0}, {0, 0}, {0.5, 0}}).Gtm, NoGain);

    std::vector<double> ramp{170, -170, -150, 170, 150};
    UnwrapDegrees(ramp);
    EXPECT_EQ(ramp, (std::vector<double>{170, 190, 210, 170, 150}));
}

TEST(QuickAnalysis, GroupDelayOfALinearPhaseIsOneNanosecond)
{
    const TDelayUnit unit = GroupDelayUnit("GHZ");
    EXPECT_EQ(unit.text, "nS");
    EXPECT_EQ(unit.factor, 1e9);
    EXPECT_EQ(GroupDelayUnit("FURLONGS").factor, 1);
    // -360 degrees per GHz, sampled every 0.1 GHz so the phase wraps.
    std::vector<double> f;
    std::vector<Tcomplex> v;
    for (int k = 0; k <= 30; ++k) {
        f.push_back(1 + 0.1 * k);
        const double phi = -360 * f.back() * std::numbers::pi / 180;
        v.push_back(Tcomplex{std::cos(phi), std::sin(phi)});
    }
    const std::vector<double> d = GroupDelays(f, v, unit.factor);
    ASSERT_EQ(d.size(), f.size());
    std::string text = unit.text;
    const double scale = GroupDelayScale(1e-9, text);
    EXPECT_EQ(text, "nS");
    for (double x : d)
        EXPECT_NEAR(x * scale, 1, 1e-9);
    EXPECT_TRUE(GroupDelays({1}, {Tcomplex{1, 0}}, 1e9).empty()) << "one point has no neighbour";
    std::string none = "nS";
    EXPECT_EQ(GroupDelayScale(0, none), 1);
    EXPECT_EQ(none, "nS");
}

// Each quick-chart quantity against the measurement kind that computes it,
// on the amplifier's 18 frequencies.
TEST(QuickAnalysis, AgreesWithTheMeasurementKinds)
{
    AmpReference ref;
    struct Kind {
        TSubmeasure kind;
        double (*quick)(const TTwoPortRec &);
    };
    const Kind kinds[] = {
        {M_K, [](const TTwoPortRec &s) { return QuickStability(s).K; }},
        {M_D, [](const TTwoPortRec &s) { return QuickStability(s).Det; }},
        {M_B1, [](const TTwoPortRec &s) { return QuickStability(s).B1; }},
        {M_B2, [](const TTwoPortRec &s) { return QuickStability(s).B2; }},
        {M_MU1, [](const TTwoPortRec &s) { return QuickStability(s).Mu1; }},
        {M_MU2, [](const TTwoPortRec &s) { return QuickStability(s).Mu2; }},
        {M_GU, [](const TTwoPortRec &s) { return QuickGains(s).Gtumax; }},
        {M_GTM, [](const TTwoPortRec &s) { return QuickGains(s).Gtm; }},
        {M_GMSG, [](const TTwoPortRec &s) { return QuickGains(s).Gmsg; }},
        {M_GMAX, [](const TTwoPortRec &s) { return QuickGains(s).Gamax; }},
        {M_VSWR, [](const TTwoPortRec &s) {
             double v = 0;
             QuickVswr(s.p11, v);
             return v;
         }},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(MeasureKindInfo(k.kind).code);
        TestMeasure m(k.kind, 1, k.kind == M_VSWR ? 1 : 2);
        m.file = &ref.file;
        m.xsweep = LinSweep(1, 18, 1);
        m.IsdB = MeasureKindInfo(k.kind).group == MG_Gain; // the charts' gains are in dB
        m.Execute();
        for (int i = 0; i < 18; ++i) {
            const TTwoPortRec s = TwoPortSubRec(ref.file.GetValue((i + 1) * 1e9), 0, 1);
            const double want = m.results[i].r;
            // The kinds mark a gain without a logarithm -200 dB and a maximum
            // gain where there is none undefined, the charts -174 dB.
            if (want == -200 || std::isnan(want)) {
                EXPECT_EQ(k.quick(s), NoGain);
                continue;
            }
            EXPECT_NEAR(k.quick(s), want, 1e-9 * std::max(1.0, std::fabs(want))) << "point " << i;
        }
    }

    // Group delay of S21: the kind and the chart take the one rule of the
    // program, so they agree at every point.
    TestMeasure gd(M_GD, 1, 2);
    gd.xsweep = LinSweep(1, 5, 1);
    std::vector<double> f;
    std::vector<Tcomplex> v;
    for (int i = 1; i <= 5; ++i) {
        const double phi = -72.0 * i * std::numbers::pi / 180; // 0.2 ns
        const Tcomplex s21{std::cos(phi), std::sin(phi)};
        gd.matrices.push_back(cmat({{Tcomplex{0, 0}, Tcomplex{0, 0}}, {s21, Tcomplex{0, 0}}}));
        f.push_back(i);
        v.push_back(s21);
    }
    gd.Execute();
    const std::vector<double> quick = GroupDelays(f, v, 1e9);
    std::string unit = "nS";
    const double scale = GroupDelayScale(0.2e-9, unit);
    EXPECT_EQ(QString::fromStdString(unit), QString::fromStdString(gd.Units));
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(quick[std::size_t(i)] * scale, gd.results[i].r, 1e-9);
}

TEST(QuickAnalysis, ReflectometerProfile)
{
    EXPECT_NEAR(TdrBandwidth(100, 1), 384e9, 1);
    EXPECT_NEAR(TdrBandwidth(150, 1), 256e9, 1);

    Tfft fft;
    // A matched line is 50 ohms everywhere.
    const TTdrBand band{100, 1, 0, 10};
    for (double z : TdrProfile([](double) { return Tcomplex{0, 0}; }, 10, band, fft))
        EXPECT_NEAR(z, 50, 1e-9);

    // A 2 mm line of 75 ohms into a match: the start shows 75 ohms, the stop
    // edge shapes the profile, and a band closed at 0 passes nothing.
    const double g = 0.2;
    const auto line = [g](double fGHz) {
        const double phi = -2 * std::numbers::pi * fGHz * 1e9 * 2 * 2e-3 / 3e8;
        const Tcomplex e{std::cos(phi), std::sin(phi)};
        return CDiv(Tcomplex{g, 0} - CMul(g, e), Tcomplex{1, 0} - CMul(g * g, e));
    };
    const std::vector<double> wide = TdrProfile(line, 200, TTdrBand{100, 1, 0, 200}, fft);
    const std::vector<double> narrow = TdrProfile(line, 200, TTdrBand{100, 1, 0, 20}, fft);
    EXPECT_GT(wide[5], 60);
    EXPECT_LT(wide[5], 80);
    EXPECT_LT(wide[100], wide[5] - 15) << "past the line the profile falls back";
    double differ = 0;
    for (std::size_t i = 0; i < wide.size(); ++i)
        differ = std::max(differ, std::fabs(wide[i] - narrow[i]));
    EXPECT_GT(differ, 5) << "the stop edge changes the profile";
    for (double z : TdrProfile(line, 200, TTdrBand{100, 1, 0, 0}, fft))
        EXPECT_NEAR(z, 50, 1e-9);
}

TEST(Statistics, PositionsMomentsAndBins)
{
    EXPECT_EQ(StatPositions(1, 4, 4), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_TRUE(StatPositions(1, 4, 0).empty());
    EXPECT_THROW(StatPositions(1, 4, 1), ERangeError);

    const std::vector<double> v{1, 2, 3, 4};
    EXPECT_DOUBLE_EQ(MeanOf(v), 2.5);
    EXPECT_DOUBLE_EQ(SigmaOf(v, 2.5), std::sqrt(1.25));

    TBins bins;
    ASSERT_TRUE(Histogram({0, 1, 2, 3, 4}, 4, bins));
    EXPECT_EQ(bins.Counts, (std::vector<int>{1, 1, 1, 1, 1}));
    // (v - low) / width = 0.5 and 2.5 go to the even bins 0 and 2.
    ASSERT_TRUE(Histogram({0, 0.5, 2.5, 4}, 4, bins));
    EXPECT_EQ(bins.Counts, (std::vector<int>{2, 0, 1, 0, 1}));
    EXPECT_FALSE(Histogram({3, 3, 3}, 4, bins)) << "equal values have no spread";
    EXPECT_THROW(Histogram(v, 0, bins), ERangeError);
}
