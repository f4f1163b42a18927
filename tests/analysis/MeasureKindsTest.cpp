// The measurement kinds: the kind table, and each family's quantity against
// scikit-rf (examples/amp.s2p), against values worked by hand, and against
// the defining property of each circle.
#include "analysis/AmpReference.h"
#include "analysis/TestMeasure.h"
#include "numeric/Errors.h"
#include "numeric/MatrixExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

// The amplifier's 18 frequencies, 1 to 18 GHz.
TestMeasure OnAmp(AmpReference &ref, TSubmeasure kind, int from, int to, double start = 1, double step = 1)
{
    // The sweep is in GHz and ends at 18. The measurement only points at the file inside ref, so
    // ref has to live as long as the measurement.
    TestMeasure m(kind, from, to);
    m.file = &ref.file;
    m.xsweep = LinSweep(start, 18, step);
    return m;
}

// One matrix per point: the same two-port everywhere.
TestMeasure OnFixed(TSubmeasure kind, const TCmatrix &s, int points = 3)
{
    // The number of matrices must match the number of sweep points, hence both come from the same
    // argument.
    TestMeasure m(kind, 1, 2);
    m.xsweep = LinSweep(1, points, 1);
    m.matrices.assign(static_cast<std::size_t>(points), s);
    return m;
}

// Arguments go row by row, so S12 comes before S21.
TCmatrix Two(Tcomplex s11, Tcomplex s12, Tcomplex s21, Tcomplex s22)
{
    return cmat({{s11, s12}, {s21, s22}});
}

} // namespace

TEST(MeasureKinds, TableGroupsCodesAndLookups)
{
    EXPECT_EQ(FirstKindOf(MG_Port), M_S);
    EXPECT_EQ(FirstKindOf(MG_Noise), M_NF);
    EXPECT_EQ(FirstKindOf(MG_Equation), M_EQ);
    int kinds = 0;
    // The group sizes must add up to the whole table, so a kind added without adjusting its group
    // is noticed here.
    for (int g = 0; g < MeasureGroupCount; ++g)
        kinds += MeasureGroupInfo(TmeasureGroup(g)).kinds;
    EXPECT_EQ(kinds, MeasureKindCount);
    for (int k = 0; k < MeasureKindCount; ++k) {
        // Looking a code up must lead back to the same kind, which also proves that no two kinds
        // share a code.
        EXPECT_EQ(KindOfCode(MeasureKindInfo(TSubmeasure(k)).code), k);
        EXPECT_NE(KindHandler(TSubmeasure(k)), nullptr);
        // The time kinds have to stay contiguous in the enumeration, from M_TIMP to M_TDRD.
        EXPECT_EQ(IsTimeKind(TSubmeasure(k)), k >= M_TIMP && k <= M_TDRD);
    }
    struct Case {
        const char *text;
        TmeasureGroup group;
        TSubmeasure kind;
    };
    // Each text goes through both lookups. Case is ignored, and a text that is unknown to one of
    // them falls back to the first entry: "MIXED MODE" is a group caption but no code, so its kind
    // is M_S.
    for (const Case &c :
         {Case{"port", MG_Port, M_S}, Case{"MIXED MODE", MG_MM, M_S}, Case{"udeq", MG_Port, M_EQ},
          Case{"Vswr", MG_Port, M_VSWR}, Case{"no such", MG_Port, M_S}}) {
        EXPECT_EQ(GroupOfCaption(c.text), c.group) << c.text;
        EXPECT_EQ(KindOfCode(c.text), c.kind) << c.text;
    }
    const auto &td = MeasureKindInfo(M_TDRD);
    EXPECT_STREQ(td.status, "Time Domain reflectometry (DFT)");
    EXPECT_EQ(td.sweep, st_freq);
    EXPECT_EQ(td.unit, UTRes);
    EXPECT_EQ(MeasureKindInfo(M_EQ).mode, MM_EQ);
    EXPECT_EQ(MeasureKindInfo(M_SDD).ports, 4);
}

TEST(MeasureKinds, AmplifierQuantitiesMatchScikitRf)
{
    AmpReference ref;
    // The tolerance is absolute, and the comparison adds 1e-12 of the wanted value, so large
    // impedances are not held to an impossible limit. With tol 0 the imaginary part of a real
    // quantity must be exactly zero.
    struct Case {
        const char *what;
        TSubmeasure kind;
        int from, to;
        bool dB, smith;
        std::function<Tcomplex(const AmpPoint &)> want;
        double tol;
    };
    const Case cases[] = {
        {"K", M_K, 1, 2, false, false, [](const AmpPoint &p) { return p.K; }, 1e-12},
        {"MSG", M_GMSG, 1, 2, true, false, [](const AmpPoint &p) { return p.MSG_dB; }, 1e-10},
        {"MSG as a ratio", M_GMSG, 1, 2, false, false, [](const AmpPoint &p) { return std::pow(10, p.MSG_dB / 10); },
         1e-9},
        // The reference writes -200 where K < 1; there the gain is undefined.
        {"MAG", M_GMAX, 1, 2, true, false,
         [](const AmpPoint &p) { return p.K < 1 ? Tcomplex{std::nan(""), 0} : Tcomplex{p.MAG_dB, 0}; }, 0},
        {"S21 dB", M_S, 1, 2, true, false, [](const AmpPoint &p) { return p.S21_dB; }, 1e-10},
        {"VSWR 1", M_VSWR, 1, 1, false, false, [](const AmpPoint &p) { return p.VSWR[0]; }, 1e-8},
        {"VSWR 2", M_VSWR, 2, 2, false, false, [](const AmpPoint &p) { return p.VSWR[1]; }, 1e-10},
        {"Zin 1", M_ZIN, 1, 1, false, true, [](const AmpPoint &p) { return p.Zin[0]; }, 1e-8},
        {"Zin 2", M_ZIN, 1, 2, false, true, [](const AmpPoint &p) { return p.Zin[1]; }, 1e-9},
        {"Y21", M_Y, 1, 2, false, true, [](const AmpPoint &p) { return p.Y(1, 0); }, 1e-12},
        {"Z12", M_Z, 2, 1, false, true, [](const AmpPoint &p) { return p.Z(0, 1); }, 1e-9},
        {"ABCD B", M_ABCDB, 1, 2, false, true, [](const AmpPoint &p) { return p.ABCD(0, 1); }, 1e-9},
        {"H21", M_H21, 1, 2, false, true, [](const AmpPoint &p) { return p.H(1, 0); }, 1e-9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestMeasure m = OnAmp(ref, c.kind, c.from, c.to);
        m.IsdB = c.dB;
        m.smith = c.smith;
        m.Execute();
        ASSERT_EQ(m.results.GetLength(), 18);
        for (int i = 0; i < 18; ++i) {
            const Tcomplex want = c.want(ref.points[static_cast<std::size_t>(i)]);
            // NaN differs from everything, itself included, so an undefined gain has to be tested
            // by isnan before the numeric comparison, which would fail on it.
            if (std::isnan(want.r)) {
                EXPECT_TRUE(std::isnan(m.results[i].r)) << "at " << i + 1 << " GHz";
                continue;
            }
            EXPECT_NEAR(m.results[i].r, want.r, c.tol + 1e-12 * std::fabs(want.r))
                << "at " << i + 1 << " GHz";
            EXPECT_NEAR(m.results[i].i, want.i, c.tol + 1e-12 * std::fabs(want.i))
                << "at " << i + 1 << " GHz";
        }
    }
}

TEST(MeasureKinds, NoiseQuantitiesMatchScikitRf)
{
    AmpReference ref;
    struct Case {
        TSubmeasure kind;
        std::function<Tcomplex(const AmpNoise &)> want;
    };
    const Case cases[] = {
        {M_NF, [](const AmpNoise &n) { return n.NF; }},
        {M_FMIN, [](const AmpNoise &n) { return n.Fmin; }},
        {M_GOPT, [](const AmpNoise &n) { return n.Gopt; }},
        {M_RN, [](const AmpNoise &n) { return n.Rn; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(MeasureKindInfo(c.kind).code);
        // Starting at 2 GHz in steps of 2 gives 9 points, so entry i of the reference belongs to
        // 2(i + 1) GHz.
        TestMeasure m = OnAmp(ref, c.kind, 1, 2, 2, 2);
        m.smith = c.kind == M_GOPT; // the complex value as it stands
        m.Execute();
        ASSERT_EQ(m.results.GetLength(), 9);
        for (int i = 0; i < 9; ++i) {
            const Tcomplex want = c.want(ref.noise[static_cast<std::size_t>(i)]);
            // The magnitude of the difference checks both parts at once, so a stray imaginary part
            // in a real quantity fails too.
            EXPECT_NEAR(CMag(m.results[i] - want), 0, 1e-9) << "at " << 2 * (i + 1) << " GHz";
        }
    }
}

// The noise temperature is (F - 1) T0 with the standard T0 = 290 K, F the
// noise factor scikit-rf gives for a 50 ohm source.
TEST(MeasureKinds, NoiseTemperatureIsReferredTo290Kelvin)
{
    AmpReference ref;
    for (const bool dB : {false, true}) {
        TestMeasure m = OnAmp(ref, M_NTMP, 1, 2, 2, 2);
        m.IsdB = dB;
        m.Execute();
        ASSERT_EQ(m.results.GetLength(), 9);
        for (int i = 0; i < 9; ++i) {
            // NF is a plain factor here, not dB: a factor of 2 would give 290 K. In dB the
            // temperature counts as a power, hence 10 log10 and not 20.
            const double t = (ref.noise[static_cast<std::size_t>(i)].NF - 1) * 290;
            EXPECT_NEAR(m.results[i].r, dB ? 10 * std::log10(t) : t, 1e-9) << "at " << 2 * (i + 1) << " GHz";
        }
    }
}

// Where the sweep runs beyond the noise data (the amplifier's noise rows
// start at 2 GHz, its S-parameters at 1 GHz) there is no noise value: the
// point is left out, and the run says so once.
TEST(MeasureKinds, NoiseBeyondTheNoiseDataIsLeftOutAndSaid)
{
    AmpReference ref;
    for (TSubmeasure kind : {M_NF, M_NTMP, M_FMIN, M_GOPT, M_RN, M_NCIR}) {
        SCOPED_TRACE(MeasureKindInfo(kind).code);
        TestMeasure m = OnAmp(ref, kind, 1, 2, 1, 1);
        m.smith = kind == M_GOPT || kind == M_NCIR;
        // The figure for the noise circle, a factor of 2.
        m.Value = 2;
        m.Execute();
        ASSERT_EQ(m.results.GetLength(), 18);
        EXPECT_TRUE(std::isnan(m.results[0].r) && std::isnan(m.results[0].i)) << "1 GHz";
        for (int i = 1; i < 18; ++i)
            EXPECT_TRUE(std::isfinite(m.results[i].r)) << i + 1 << " GHz";
        if (kind == M_NCIR) {
            // A circle is a centre in results and a radius in FuncVals, so both have to be
            // undefined for the point to be left out.
            EXPECT_TRUE(std::isnan(m.FuncVals[0]));
        }
        // Comparing the whole list proves that there is one message per run and nothing else.
        EXPECT_EQ(m.errors, std::vector<std::string>{std::string(MeasureKindInfo(kind).code) +
                                                     ": no noise data at 1 GHz (the source's noise data does not "
                                                     "reach there): left out"});
    }
    TestMeasure below = OnAmp(ref, M_NF, 1, 2, 0.25, 0.25);
    // Replaces the sweep with 0.25 to 2 GHz, 8 points. The first seven lie below the noise data
    // and share one message with their count and range; index 7 is 2 GHz itself.
    below.xsweep = LinSweep(0.25, 2, 0.25);
    below.Execute();
    EXPECT_EQ(below.errors, std::vector<std::string>{"NF: no noise data at 7 points from 0.25 to 1.75 GHz (the "
                                                      "source's noise data does not reach there): left out"});
    EXPECT_TRUE(std::isfinite(below.results[7].r)) << "2 GHz, the first noise row";
}

TEST(MeasureKinds, MaximumGainOfAnUnconditionallyStableTwoPort)
{
    AmpReference ref;
    for (const StablePoint &p : ref.stable) {
        for (const auto &[kind, want] : {std::pair{M_K, p.K}, std::pair{M_GMAX, p.MAG_dB}}) {
            TestMeasure m = OnFixed(kind, p.S, 1);
            // The box is ticked for both kinds: the gain comes out in dB, while K must ignore it.
            m.IsdB = true;
            m.Execute();
            EXPECT_NEAR(m.results[0].r, want, 1e-10) << MeasureKindInfo(kind).code;
        }
    }
}

TEST(MeasureKinds, MaximumGainIsUndefinedWhereTheDeviceIsNotUnconditionallyStable)
{
    // K < 1: the run succeeds and every point is undefined (a gap), not -200 dB.
    TestMeasure m = OnFixed(M_GMAX, Two(0.9, 0.5, 3, 0.9));
    // Here |S11 S22 - S12 S21| is |0.81 - 1.5| = 0.69, so K is (1 - 0.81 - 0.81 + 0.4761) / 3,
    // about -0.05, well below 1.
    m.Execute();
    ASSERT_EQ(m.results.GetLength(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isnan(m.results[i].r)) << i;
}

TEST(MeasureKinds, ValuesWorkedByHand)
{
    // A noiseless match with |S21| = 1 and C22 = 1: noise factor 2.
    TCmatrix c(2);
    // With a matched source the factor is 1 + C22 / |S21|^2 = 1 + 1 / 1 = 2, which also makes the
    // noise temperature (2 - 1) * 290 = 290 K.
    c(1, 1) = 1;
    const TCmatrix thru = Two(0, 0, 1, 0);
    const double t = 290; // (F - 1) T0, T0 = 290 K
    struct Case {
        const char *what;
        TSubmeasure kind;
        TCmatrix s;
        bool dB;
        double want;
    };
    // The wanted values are written as their formulas. With S12 = 0 the divisor of K would be zero
    // and 1e-12 stands in for it, giving 5.625e11 instead of infinity. For the common two-port
    // 0.5, 0.1, 3, 0.2 the determinant is 0.1 - 0.3 = -0.2, so GU is 12.5, B1 is 1.17 and MU1 is
    // 0.75 / 0.6 = 1.25.
    const Case cases[] = {
        {"NF", M_NF, thru, false, 2},
        {"NF in dB", M_NF, thru, true, 3.010299956639812},
        {"noise temperature", M_NTMP, thru, false, t},
        {"noise temperature in dBK", M_NTMP, thru, true, 10 * std::log10(t)},
        {"K with S12 = 0", M_K, Two(0.5, 0, 2, 0.5), false, (1 - 0.25 - 0.25 + 0.0625) / 1e-12},

        {"GTM", M_GTM, Two(0.5, 0.1, 3, 0.2), true, 10 * std::log10(9.0)},
        {"GTM as a ratio", M_GTM, Two(0.5, 0.1, 3, 0.2), false, 9},
        {"GU as a ratio", M_GU, Two(0.5, 0.1, 3, 0.2), false, 9 / (0.75 * 0.96)},
        {"GU in dB", M_GU, Two(0.5, 0.1, 3, 0.2), true, 10 * std::log10(9 / (0.75 * 0.96))},
        {"D", M_D, Two(0.5, 0.1, 3, 0.2), false, std::fabs(0.5 * 0.2 - 0.1 * 3)},
        {"B1", M_B1, Two(0.5, 0.1, 3, 0.2), false, 1 + 0.25 - 0.04 - 0.04},
        {"MU1", M_MU1, Two(0.5, 0.1, 3, 0.2), false, (1 - 0.25) / (std::fabs(0.2 - (-0.2) * 0.5) + 0.3)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        TestMeasure m = OnFixed(k.kind, k.s);
        m.noise.assign(3, c);
        m.IsdB = k.dB;
        m.Execute();
        ASSERT_EQ(m.results.GetLength(), 3);
        // The tolerance is relative above 1, because K with S12 = 0 is far too large for an
        // absolute 1e-9, and absolute below it.
        EXPECT_NEAR(m.results[2].r, k.want, 1e-9 * std::max(1.0, std::fabs(k.want)));
    }

    // The optimum source in dB is the dB of its magnitude.
    AmpReference ref;
    TestMeasure g = OnAmp(ref, M_GOPT, 1, 2, 2, 2);
    g.IsdB = true;
    g.ComplexMod = CM_linmag;
    g.Execute();
    // A reflection is a wave ratio, so its dB is 20 log10, about -2.5 here, where the power
    // quantities use 10 log10. The imaginary part is cleared because an XY chart plots one real
    // number.
    EXPECT_NEAR(g.results[0].r, 20 * std::log10(0.75), 1e-9);
    EXPECT_EQ(g.results[0].i, 0);
}

TEST(MeasureKinds, GroupDelayScalesItsUnits)
{
    struct Case {
        const char *what;
        double degreesPerStep, stepGHz;
        double want;
        const char *units;
    };
    // Delay is minus the phase step in turns over the frequency step. Falling 90 degrees in 1 GHz
    // is 0.25 / 1 GHz = 250 ps; falling 72 degrees in 0.1 GHz is 0.2 / 0.1 GHz = 2 ns, which is
    // shown in the larger unit.
    const Case cases[] = {
        {"falling 90 degrees per GHz", -90, 1, 250, "pS"},
        {"2 ns", -72, 0.1, 2, "nS"},
        // The phase wraps upward through 180: a steady negative delay, no spike.
        {"rising 20 degrees per step", 20, 1, -20.0 / 360 * 1000, "pS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestMeasure m(M_GD, 1, 2);
        // The end is placed 19 steps after the start to give exactly the 20 points filled below.
        m.xsweep = LinSweep(1, 1 + 19 * c.stepGHz, c.stepGHz);
        // Starting at 100 degrees makes the phase cross the 180 degree limit inside the sweep:
        // rising by 20, it stands at 180 for i = 4 and wraps to -160 at i = 5.
        for (int i = 0; i < 20; ++i)
            m.matrices.push_back(Two(0, 0, CPolar(1, (100 + c.degreesPerStep * i) * kDegToRad), 0));
        m.Execute();
        EXPECT_EQ(m.Units, c.units);
        ASSERT_EQ(m.results.GetLength(), 20);
        for (int i = 0; i < 20; ++i)
            EXPECT_NEAR(m.results[i].r, c.want, 1e-9) << i;
    }
    // One point has no phase step to take a slope from, so the run must raise rather than report
    // zero.
    TestMeasure one(M_GD, 1, 2);
    one.xsweep = LinSweep(1, 1, 1);
    one.matrices = {Two(0, 0, 1, 0)};
    EXPECT_THROW(one.Execute(), ETrellinError);
}

TEST(MeasureKinds, XYChartsShowAPartAndSmithChartsTheComplexValue)
{
    // A 3-4-5 value: magnitude 5, with unequal parts of opposite sign, so a wrong part or a lost
    // sign is visible.
    const Tcomplex s21{-3, 4};
    struct Case {
        TcomplexMod mod;
        bool dB, smith;
        Tcomplex want;
    };
    // On a Smith chart the full value comes back whatever the modifier and the dB box say, as the
    // last row shows.
    const Case cases[] = {
        {CM_linmag, false, false, 5},
        {CM_linmag, true, false, 20 * std::log10(5.0)},
        {CM_Ang, false, false, CAngle(s21)},
        {CM_re, false, false, -3},
        {CM_im, false, false, 4},
        {CM_im, true, false, 20 * std::log10(4.0)},
        {CM_Ang, true, false, CAngle(s21)}, // an angle is never in dB
        {CM_Ang, true, true, s21},
    };
    for (const Case &c : cases) {
        for (TSubmeasure kind : {M_S, M_SDD}) {
            SCOPED_TRACE(std::string(MeasureKindInfo(kind).code) + " modifier " + std::to_string(c.mod));
            TestMeasure m = OnFixed(kind, Two(0, 0, s21, 0));
            if (kind == M_SDD) {
                // Ports 1, 2 against 3, 4: Sdd[1, 2] is (S13 - S14 - S23 + S24) / 2.
                TCmatrix four(4);
                // Both direct paths carry the same value and the cross paths stay zero, so Sdd[1,
                // 2] is (S13 + S24) / 2 = s21 and the same wanted values serve both kinds.
                four(0, 2) = s21;
                four(1, 3) = s21;
                m.matrices.assign(3, four);
            }
            m.From = 1;
            m.FTo = 2;
            m.ComplexMod = c.mod;
            m.IsdB = c.dB;
            m.smith = c.smith;
            m.Execute();
            EXPECT_NEAR(CMag(m.results[0] - c.want), 0, 1e-12);
        }
    }
}

// The complex kinds of the other groups finish the same way: on an XY chart
// the part the modifier picks, never silently the real part.
TEST(MeasureKinds, ComplexKindsOnXYChartsShowThePartAsked)
{
    AmpReference ref;
    for (TSubmeasure kind : {M_ZODD, M_ZEVEN, M_ZIN, M_GOPT}) {
        SCOPED_TRACE(MeasureKindInfo(kind).code);
        EXPECT_TRUE(MeasureKindInfo(kind).modifier);
        // This run gives the full complex value, from which the XY runs below are predicted. Index
        // 3 is 8 GHz.
        TestMeasure complex = OnAmp(ref, kind, 1, 2, 2, 2);
        complex.smith = true;
        complex.Execute();
        const Tcomplex z = complex.results[3];
        // Without a clear imaginary part, the magnitude and the real part could agree and hide a
        // modifier that was ignored.
        ASSERT_GT(std::fabs(z.i), 1e-3) << "a value with an imaginary part";
        struct Case {
            TcomplexMod mod;
            bool dB;
            double want;
        };
        for (const Case &c : {Case{CM_linmag, false, CMag(z)}, Case{CM_linmag, true, 20 * std::log10(CMag(z))},
                              Case{CM_Ang, false, CAngle(z)}, Case{CM_re, false, z.r}, Case{CM_im, false, z.i}}) {
            TestMeasure m = OnAmp(ref, kind, 1, 2, 2, 2);
            m.ComplexMod = c.mod;
            m.IsdB = c.dB;
            m.Execute();
            EXPECT_NEAR(m.results[3].r, c.want, 1e-9) << "modifier " << c.mod << (c.dB ? " dB" : "");
            EXPECT_EQ(m.results[3].i, 0);
        }
    }
    // Which kinds take the dB box where.
    EXPECT_TRUE(TakesDb(M_GU, false));
    // The second argument says whether the chart is a Smith chart. Complex kinds lose the dB box
    // there because the value is drawn as it stands, while real quantities such as the noise
    // temperature keep it.
    EXPECT_TRUE(TakesDb(M_NTMP, true));
    // For a gain circle, dB applies to the gain asked for and not to the drawn centre, so the box
    // stays available on a Smith chart.
    EXPECT_TRUE(TakesDb(M_GCIR, true));
    EXPECT_FALSE(TakesDb(M_ISTB, true));
    EXPECT_FALSE(TakesDb(M_K, false));
    EXPECT_FALSE(TakesDb(M_VSWR, false));
    EXPECT_TRUE(TakesDb(M_ZODD, false));
    EXPECT_FALSE(TakesDb(M_ZODD, true));
    EXPECT_FALSE(TakesDb(M_S, false, CM_Ang));
    EXPECT_FALSE(TakesDb(M_GOPT, true));
}

TEST(MeasureKinds, MixedModeElementsOfAFourPort)
{
    TCmatrix s(4);
    // The formula is not symmetric in r and c, so swapped indices or signs change the result. The
    // four wanted values are all different: 0.015j for Sdd, 0.05 - 0.325j for Scc, -0.1 - 0.075j
    // for Sdc and 0.05 - 0.015j for Scd.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            s(r, c) = Tcomplex(0.1 * (r + 1) - 0.05 * c, 0.03 * r * c - 0.2);
    // Ports 1 and 2 form the first balanced port, 3 and 4 the second, so the element from the
    // first to the second pair is built from the upper right 2 x 2 block.
    const Tcomplex s13 = s(0, 2), s14 = s(0, 3), s23 = s(1, 2), s24 = s(1, 3);
    struct Case {
        TSubmeasure kind;
        Tcomplex want;
    };
    for (const Case &c :
         {Case{M_SDD, 0.5 * (s13 - s14 - s23 + s24)}, Case{M_SCC, 0.5 * (s13 + s14 + s23 + s24)},
          Case{M_SDC, 0.5 * (s13 + s14 - s23 - s24)}, Case{M_SCD, 0.5 * (s13 - s14 + s23 - s24)}}) {
        SCOPED_TRACE(MeasureKindInfo(c.kind).code);
        TestMeasure m = OnFixed(c.kind, s);
        m.smith = true;
        m.Execute();
        EXPECT_NEAR(CMag(m.results[1] - c.want), 0, 1e-12);
    }
    // Two ports cannot form two pairs, and five leave one port over; both are refused as a range
    // error.
    TestMeasure two = OnFixed(M_SDD, Two(0, 0, 1, 0));
    EXPECT_THROW(two.Execute(), ERangeError);
    TestMeasure odd = OnFixed(M_SDD, TCmatrix(5));
    EXPECT_THROW(odd.Execute(), ERangeError);
}

TEST(MeasureKinds, CirclesHoldTheirDefiningProperty)
{
    AmpReference ref;
    // Reflection seen into one port with the other one terminated. It serves both directions:
    // exchanging the first and third arguments looks in from the opposite side.
    const auto reflection = [](const Tcomplex &s11, const Tcomplex &s12s21, const Tcomplex &s22,
                               const Tcomplex &load) { return s11 + s12s21 * load / (1 - s22 * load); };
    // The noise circle's figure as a factor, or in dB when the dB box is ticked.
    struct Level {
        TSubmeasure kind;
        bool dB;
        double value, factor;
    };
    // value is what the user enters and factor what it must mean: 1.5 dB is a noise factor of
    // 10^0.15, about 1.41. The stability circles take no figure.
    for (const Level &c : {Level{M_ISTB, false, 0, 0}, Level{M_OSTB, false, 0, 0}, Level{M_NCIR, false, 1.6, 1.6},
                           Level{M_NCIR, true, 1.5, std::pow(10, 0.15)}, Level{M_NCIR, true, 2.0, std::pow(10, 0.2)}}) {
        const TSubmeasure kind = c.kind;
        SCOPED_TRACE(MeasureKindInfo(kind).code + std::string(c.dB ? " in dB" : ""));
        TestMeasure m = OnAmp(ref, kind, 1, 2, 2, 2);
        m.Value = c.value;
        m.IsdB = c.dB;
        m.Execute();
        ASSERT_EQ(m.FuncVals.size(), 9u);
        for (int i = 0; i < 9; ++i) {
            const double f = 2e9 * (i + 1);
            // The file is asked in Hz while the sweep counts in GHz, hence the 2e9 above.
            const TCmatrix s = ref.file.GetValue(f);
            const Tcomplex s12s21 = s(0, 1) * s(1, 0);
            const AmpNoise &n = ref.noise[static_cast<std::size_t>(i)];
            for (int a = 0; a < 8; ++a) {
                // Centre plus radius at eight angles 0.785 rad apart, close to 45 degrees, so the
                // property is checked all the way round and a wrong centre or radius cannot pass
                // by chance.
                const Tcomplex g = m.results[i] + CPolar(m.FuncVals[static_cast<std::size_t>(i)], a * 0.785);
                double got = 0, want = 1;
                if (kind == M_ISTB) // sources on the circle give an output reflection of magnitude 1
                    got = CMag(reflection(s(1, 1), s12s21, s(0, 0), g));
                else if (kind == M_OSTB)
                    got = CMag(reflection(s(0, 0), s12s21, s(1, 1), g));
                else {
                    // The standard noise equation F = Fmin + 4 Rn / Z0 |g - Gopt|^2 / ((1 - |g|^2)
                    // |1 + Gopt|^2). Rn is in ohms, so it is divided by the 50 ohm reference.
                    got = n.Fmin + 4 * n.Rn / 50 * CMagSqr(g - n.Gopt) /
                                       ((1 - CMagSqr(g)) * CMagSqr(Tcomplex{1, 0} + n.Gopt));
                    want = c.factor;
                }
                EXPECT_NEAR(got, want, 1e-9) << f;
            }
        }
    }

    // Loads on the gain circle give the operating power gain asked for: a
    // ratio, or in dB when the dB box is ticked (5 dB, not a ratio of 5).
    for (const Level &c : {Level{M_GCIR, false, 4, 4}, Level{M_GCIR, true, 5, std::pow(10, 0.5)}}) {
        for (const StablePoint &p : ref.stable) {
            TestMeasure m = OnFixed(M_GCIR, p.S, 1);
            m.Value = c.value;
            m.IsdB = c.dB;
            m.Execute();
            const TCmatrix &s = p.S;
            for (int a = 0; a < 8; ++a) {
                const Tcomplex load = m.results[0] + CPolar(m.FuncVals[0], a * 0.785);
                const Tcomplex in = reflection(s(0, 0), s(0, 1) * s(1, 0), s(1, 1), load);
                // Operating power gain: the power into the load over the power entering the input.
                // It therefore needs the input reflection with this very load in place, computed
                // just above.
                const double gain =
                    CMagSqr(s(1, 0)) * (1 - CMagSqr(load)) / ((1 - CMagSqr(in)) * CMagSqr(1 - s(1, 1) * load));
                EXPECT_NEAR(gain, c.factor, 1e-9) << (c.dB ? "dB" : "ratio");
            }
        }
    }
}

TEST(MeasureKinds, TimeResponsesOverTheProjectSweep)
{
    // A flat transmission of 1 from 0 to 50 GHz, sampled every 10 ps.
    TestMeasure m(M_TIMP, 1, 2);
    // Time kinds use two sweeps: the project sweep gives the frequencies, 61 of them with one
    // matrix each, and the X sweep gives the times to report, here 0, 10, 20 and 30 ps.
    m.project = LinSweep(0, 60, 1);
    m.matrices.assign(61, Two(0, 0, 1, 0));
    m.xsweep = LinSweep(0, 30, 10, 1e-12, "pS");
    // Unfiltered, the flat spectrum puts the whole impulse into the first sample: 1 at time 0 and
    // nothing at 30 ps.
    m.options.UseFilter = false;
    m.Execute();
    ASSERT_EQ(m.results.GetLength(), 4);
    EXPECT_NEAR(m.results[0].r, 1, 1e-9);
    EXPECT_NEAR(m.results[3].r, 0, 1e-9);
    EXPECT_FALSE(m.IsTime);

    // More X points than the transform's 128 samples: the rest get no result.
    TestMeasure step = m;
    step.Submeasure = M_TSTP;
    // The copy brings the impulse results of m with it, so they are cleared before the kind is run
    // anew.
    step.Clear();
    // Asks for 201 times, while the smallest transform setting below yields 128, so the result is
    // shorter than the X sweep.
    step.xsweep = LinSweep(0, 2000, 10, 1e-12, "pS");
    step.options.FFTpointIndex = 0;
    step.Execute();
    ASSERT_EQ(step.results.GetLength(), 128);
    EXPECT_NEAR(step.results[127].r, 1, 1e-9);

    // Step and TDR need a linear X sweep; the impulse does not.
    for (TSubmeasure kind : {M_TSTP, M_TDR, M_TIMP}) {
        TestMeasure list = m;
        list.Submeasure = kind;
        list.Text = "Trace 1";
        list.Clear();
        // Only the style changes; the times are still evenly spaced. It is therefore the declared
        // style that decides, not the spacing.
        list.xsweep->Style = ss_list;
        list.Execute();
        if (kind == M_TIMP) {
            EXPECT_EQ(list.results.GetLength(), 4);
            EXPECT_TRUE(list.errors.empty());
        } else {
            EXPECT_EQ(list.results.GetLength(), 0);
            // The refusal is recorded in errors and leaves the results empty; Execute does not
            // raise. The measurement's Text names it in the message.
            EXPECT_EQ(list.errors, std::vector<std::string>{"Measurement:-Trace 1 requires Linear sweep"});
        }
    }
}

TEST(MeasureKinds, ReflectometryByDft)
{
    TestMeasure m(M_TDRD, 1, 1);
    // Starts just above zero, so the DC point that the transform needs is missing.
    m.xsweep = LinSweep(0.001, 10, 0.1);
    m.matrices.assign(static_cast<std::size_t>(m.xsweep->Count()), Two(0, 0, 0, 0));
    try {
        m.Execute();
        FAIL() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_STREQ(e.what(), "TDR requires zero frequency");
    }

    // A matched port: the line's own impedance all along, 1 ohm when no
    // impedance is given.
    struct Case {
        double value;
        int factor;
        double z;
    };
    for (const Case &c : {Case{0, 1, 1}, Case{50, 1, 50}, Case{75, 3, 75}}) {
        SCOPED_TRACE(c.value);
        TestMeasure t(M_TDRD, 1, 1);
        t.xsweep = LinSweep(0, 10, 0.5);
        t.matrices.assign(21, Two(0, 0, 0, 0));
        t.Value = c.value;
        t.options.DFTresFactor = c.factor;
        t.Execute();
        EXPECT_TRUE(t.IsTime);
        EXPECT_EQ(t.Units, "Ohm");
        EXPECT_EQ(t.Xunits, "nS");
        // Two samples per frequency point, times the resolution factor: 42 for a factor of 1 and
        // 126 for 3.
        const int n = 2 * 21 * c.factor;
        ASSERT_EQ(t.results.GetLength(), n);
        // Each result packs a pair: the time in ns as the real part and the impedance as the
        // imaginary part. A step of 0.5 GHz puts the last time at 2 ns.
        EXPECT_NEAR(t.results[n - 1].r, 1 / 0.5, 1e-12) << "the last time is 1 / frequency step";
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(t.results[i].i, c.z, 1e-12);
    }
}

TEST(MeasureKinds, LoadPullSourcePointsAndContours)
{
    TLoadPullPoints lp;
    lp.quantities.resize(1);
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) {
            lp.x.push_back(0.5 + 0.5 * a);
            lp.y.push_back(-0.6 + 0.4 * b);
            lp.quantities[0].push_back(a + b);
        }
    TestMeasure points(M_LPSP, 1, 1);
    points.loadPull = &lp;
    points.Execute();
    ASSERT_EQ(points.results.GetLength(), 16);
    // The inner loop runs over y, so index 5 is a = 1, b = 1: z = 1 - 0.2j. The impedance must
    // come back as its reflection coefficient.
    EXPECT_NEAR(CMag(points.results[5] - ZtoGamma(Tcomplex{1.0, -0.2})), 0, 1e-15);

    TestMeasure map(M_LPCM, 1, 1);
    map.loadPull = &lp;
    // For a contour map the X sweep lists the levels to trace, 2, 3 and 4, all inside the
    // surface's range of 0 to 6. The empty unit is why the first segment is named just "2".
    map.xsweep = LinSweep(2, 4, 1, 1, "");
    map.Execute();
    // The map delivers its lines in Contours and leaves the ordinary results empty. A level may
    // break into several lines, so three segments is the least to expect.
    EXPECT_EQ(map.results.GetLength(), 0);
    ASSERT_GE(map.Contours.segments.size(), 3u);
    EXPECT_EQ(map.Contours.segments[0].name, "2");
    EXPECT_GT(map.Contours.PointCount(), 0);

    TestMeasure none(M_LPCM, 1, 1);
    EXPECT_THROW(none.Execute(), ETrellinError);
}
