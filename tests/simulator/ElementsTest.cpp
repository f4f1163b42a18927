/*
 * Checks the S and noise matrices of single elements against closed forms, reference data and
 * general laws, without running the netlist solver. Make puts an element with its properties into
 * a netlist, Solve runs its calculation at one frequency, and the tests read the matrices left in
 * the element. InitSP comes before CalcSP, and CalcNoiseSP follows CalcSP. The netlist owns the
 * elements and supplies the temperature for parts without a Temp of their own. Values that no part
 * can take have to end in an exception.
 */
#include <gtest/gtest.h>

#include "numeric/Errors.h"
#include "numeric/JoinKernels.h"
#include "simulator/NetList.h"
#include "numeric/NetworkParams.h"
#include "simulator/elements/Amplifiers.h"
#include "simulator/elements/Attenuator.h"
#include "simulator/elements/Balun4Port.h"
#include "simulator/elements/BiasElements.h"
#include "simulator/elements/Circulator.h"
#include "simulator/elements/Couplers.h"
#include "simulator/elements/Isolator.h"
#include "simulator/elements/Lines.h"
#include "simulator/elements/Lumped.h"
#include "simulator/elements/PhaseDelay.h"
#include "simulator/elements/PowerDividers.h"
#include "simulator/elements/Transformers.h"
#include "simulator/CircuitBuilder.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// An element with the given plain properties, inserted into a netlist.
template <class T>
T *Make(Tnet &net, std::initializer_list<std::pair<const char *, double>> props)
{
    // Unlike Place, this gives the element no nodes and no name, because it is solved by itself.
    // The netlist takes ownership, so the pointer returned is valid only while net lives.
    auto e = std::make_unique<T>();
    for (const auto &[name, value] : props)
        e->Addproperty(name, value, false);
    return static_cast<T *>(net.insertCircuit(std::move(e)));
}

void Solve(Tcircuit &e, double f, bool noise = false)
{
    // InitSP has to run first; for Titrafo it alone fills the S entries checked below. Noise is
    // left out unless asked for, so MatrixN is up to date only after a call with noise set.
    e.InitSP();
    e.CalcSP(f);
    if (noise)
        e.CalcNoiseSP(f);
}

void ExpectNear(const Tcomplex &got, const Tcomplex &want, double tol = 1e-12)
{
    // The tolerance is absolute and applies to the real and the imaginary part separately.
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.i, want.i, tol);
}

// The noise of a passive part at T kelvin, in units of k T0 B.
TCmatrix PassiveNoise(const Tcircuit &e, double T)
{
    // Uses the S of the last Solve, so it has to be called after one. A matched attenuator passing
    // a tenth of the power at 290 K gives 1 - 0.1 = 0.9 on the diagonal.
    return (MatEye(e.Size()) - e.MatrixS * MatAdjoint(e.MatrixS)) * Tcomplex(T / T0Noise, 0);
}

// 27 degrees Celsius against the 290 K reference.
const double kWarm = DefaultTemperature / 290;

} // namespace

TEST(Lumped, ClosedForms)
{
    Tnet net;
    auto *r50 = Make<Tresistor>(net, {{"R", 50}, {"Temp", 27}});
    Solve(*r50, 1e9, true);
    // A series R between 50 ohm ports gives S11 = R / (R + 100) = 50 / 150 and S21 = 100 / 150.
    ExpectNear(r50->getS(1, 1), 1.0 / 3);
    ExpectNear(r50->getS(2, 1), 2.0 / 3);
    // From I - S S^H the diagonal is 1 - 1/9 - 4/9 = 4/9 and the other entry -2 (1/3)(2/3) = -4/9,
    // both times 300.15 / 290.
    ExpectNear(r50->getN(1, 1), kWarm * 4.0 / 9);
    ExpectNear(r50->getN(1, 2), -kWarm * 4.0 / 9);
    EXPECT_LT(MaxDeviation(r50->MatrixN, PassiveNoise(*r50, DefaultTemperature)), 1e-15);
    // At the reference temperature, 16.85 degrees Celsius: 4/9 as I - S S^H.
    auto *cool = Make<Tresistor>(net, {{"R", 50}, {"Temp", 290 - KelvinOffset}});
    Solve(*cool, 1e9, true);
    ExpectNear(cool->getN(1, 1), 4.0 / 9);

    // Zero resistance has to give an exact through without noise, hence the comparisons without
    // tolerance.
    auto *r0 = Make<Tresistor>(net, {{"R", 0}});
    Solve(*r0, 1e9, true);
    EXPECT_EQ(r0->getS(1, 1), Tcomplex(0, 0));
    EXPECT_EQ(r0->getS(2, 1), Tcomplex(1, 0));
    EXPECT_EQ(r0->getN(1, 1), Tcomplex(0, 0));

    auto *c = Make<Tcapacitor>(net, {{"C", 1e-12}});
    // At f = 0 the capacitor's impedance is infinite, so S has to come out without an infinity or
    // NaN on the way into it; the exact comparison would fail on either.
    Solve(*c, 0);
    EXPECT_EQ(c->getS(1, 1), Tcomplex(1, 0)) << "an open at f = 0";
    EXPECT_EQ(c->getS(2, 1), Tcomplex(0, 0));
    auto *l = Make<Tinductor>(net, {{"L", 1e-9}});
    Solve(*l, 0);
    EXPECT_EQ(l->getS(1, 1), Tcomplex(0, 0)) << "a short at f = 0";
    EXPECT_EQ(l->getS(2, 1), Tcomplex(1, 0));

    // L C is 2e-20, which puts f0 at about 1.125 GHz.
    const double L = 10e-9, C = 2e-12, f0 = 1 / (2 * M_PI * std::sqrt(L * C));
    auto *slc = Make<TSLC>(net, {{"L", L}, {"C", C}});
    // At resonance the two reactances, about 70.7 ohms each, cancel and leave a through; the wider
    // tolerance covers the rounding in that difference.
    Solve(*slc, f0);
    ExpectNear(slc->getS(2, 1), 1, 1e-9);
    ExpectNear(slc->getS(1, 1), 0, 1e-9);
    auto *plc = Make<TPLC>(net, {{"L", L}, {"C", C}});
    // A millionth above resonance the admittance is about 2.8e-8 siemens instead of zero, so the
    // impedance stays finite, some 35 megohms, and S11 is almost 1.
    Solve(*plc, f0 * 1.000001);
    EXPECT_GT(CMag(plc->getS(1, 1)), 0.999);

    // A chip capacitor without parasitics is a capacitor.
    auto *chip = Make<TChipcapacitor>(net, {{"C", C}, {"ESR", 0}, {"L", 0}});
    auto *plain = Make<Tcapacitor>(net, {{"C", C}});
    for (double f : {1e6, 1e9, 30e9}) {
        Solve(*chip, f);
        Solve(*plain, f);
        EXPECT_LT(MaxDeviation(chip->MatrixS, plain->MatrixS), 1e-12) << f;
    }
    // A chip resistor's noise is that of its whole S, parasitics included.
    auto *smr = Make<TChipResistor>(net, {{"R", 50}, {"C", 1e-13}, {"L", 1e-9}});
    Solve(*smr, 10e9, true);
    EXPECT_LT(MaxDeviation(smr->MatrixN, PassiveNoise(*smr, DefaultTemperature)), 1e-15);
    // At 10 GHz 1 nH is 62.8 ohms and 0.1 pF about 159 ohms, so the noise has to move visibly away
    // from that of the bare 50 ohms.
    EXPECT_GT(std::fabs(smr->getN(1, 1).r - kWarm * 4.0 / 9), 1e-3);

    Tground gnd;
    // No Solve comes first: the -1 of a short is there from construction.
    EXPECT_EQ(gnd.getS(1, 1), Tcomplex(-1, 0));
    EXPECT_EQ(gnd.Ctype(), CIR_UNKNOWN);

    // Formulas dividing by w C fail at f = 0 rather than give infinities.
    EXPECT_THROW(Solve(*chip, 0), EMathError);
    EXPECT_THROW(Solve(*plc, 0), EMathError);
    // A missing property ends the solve with the base class's text.
    auto *bare = Make<Tinductor>(net, {});
    // The name goes into the message checked below, so it is set before the solve.
    bare->SetName("L9");
    try {
        Solve(*bare, 1e9);
        ADD_FAILURE() << "no error";
    } catch (const ETrellinError &e) {
        EXPECT_EQ(std::string(e.what()), "L9-Property not found:-L");
    }
}

// A quality factor makes an inductor or a capacitor lossy by the constant-Q
// model: R = w L / Q in series with L, G = w C / Q across C, each S the
// series form of that impedance between 50 ohm ports; Q = 0 (or no Q at
// all, as in a file written before it acted) is lossless to the bit. Before,
// Q changed nothing.
TEST(Lumped, QualityFactorIsTheConstantQLoss)
{
    const double L = 8e-9, C = 2e-12;
    struct TCase {
        const char *name;
        bool inductor;
        double Q;
    };
    const TCase cases[] = {{"L Q 20", true, 20}, {"L Q 1", true, 1},   {"L Q 1e6", true, 1e6},
                           {"C Q 50", false, 50}, {"C Q 1", false, 1}, {"C Q 1e6", false, 1e6}};
    for (const TCase &c : cases)
        for (double f : {1e8, 1e9, 3e9}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(f));
            Tnet net;
            // The cast lets both branches of the conditional meet in a pointer to Tcircuit.
            Tcircuit *e = c.inductor ? static_cast<Tcircuit *>(Make<Tinductor>(net, {{"L", L}, {"Q", c.Q}}))
                                     : Make<Tcapacitor>(net, {{"C", C}, {"Q", c.Q}});
            Solve(*e, f, true);
            const double w = 2 * M_PI * f;
            // For 8 nH at 1 GHz w L is 50.3 ohms, so Q = 20 adds 2.5 ohms in series. The
            // capacitor's loss is a conductance, so its impedance is the inverse of w C / Q + j w
            // C.
            const Tcomplex Z = c.inductor ? Tcomplex(w * L / c.Q, w * L)
                                          : CDiv(Tcomplex(1, 0), Tcomplex(w * C / c.Q, w * C));
            const Tcomplex s11 = CDiv(Z, Z + 100.0), s21 = CDiv(Tcomplex(100, 0), Z + 100.0);
            ExpectNear(e->getS(1, 1), s11);
            ExpectNear(e->getS(2, 2), s11);
            ExpectNear(e->getS(2, 1), s21);
            ExpectNear(e->getS(1, 2), s21);
            // Its loss is a resistor's: the noise of its S at its temperature.
            EXPECT_LT(MaxDeviation(e->MatrixN, PassiveNoise(*e, DefaultTemperature)), 1e-15);
            // At a Q of 1e6 the loss is too small to reach this bound, so only the low values are
            // held to it.
            if (c.Q < 100) {
                EXPECT_GT(e->getN(1, 1).r, 1e-3);
            }
            // A lossy part computes its own S: the blocks of frequencies carry one value only.
            EXPECT_FALSE(e->HasLanesSP());
        }

    // A Q below 0 is no quality factor (it would be a negative resistance):
    // the solve stops, naming the part.
    for (const bool inductor : {true, false}) {
        Tnet net;
        Tcircuit *bad = inductor ? static_cast<Tcircuit *>(Make<Tinductor>(net, {{"L", L}, {"Q", -5}}))
                                 : Make<Tcapacitor>(net, {{"C", C}, {"Q", -5}});
        bad->SetName(inductor ? "L1" : "C1");
        try {
            Solve(*bad, 1e9);
            ADD_FAILURE() << "solved";
        } catch (const ERangeError &e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string(inductor ? "L1" : "C1") + ": a quality factor Q of -5 is not 0 (lossless) or above");
        }
    }

    // Q = 0, and no Q at all, give the lossless part's numbers to the bit.
    for (double f : {0.0, 1e9, 3e9}) {
        Tnet net;
        // Each row holds one part twice, first without the property and then with Q = 0.
        Tcircuit *pairs[2][2] = {{Make<Tinductor>(net, {{"L", L}}), Make<Tinductor>(net, {{"L", L}, {"Q", 0}})},
                                 {Make<Tcapacitor>(net, {{"C", C}}), Make<Tcapacitor>(net, {{"C", C}, {"Q", 0}})}};
        for (auto &[bare, zero] : pairs) {
            Solve(*bare, f);
            Solve(*zero, f);
            // Q = 0 also has to keep the calculation in blocks, which a part with loss gives up.
            EXPECT_TRUE(zero->HasLanesSP());
            // Comparing the bytes of the four S entries tells +0 from -0, which == does not.
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(std::memcmp(&bare->MatrixS.data()[k], &zero->MatrixS.data()[k], sizeof(Tcomplex)), 0)
                    << f << " " << k;
        }
    }
}

// A block of frequencies at once gives each frequency's own numbers, to the
// bit, through the lanes layout of the joins; the parts derived from these
// compute an S of their own and give no block.
TEST(Lumped, BlocksOfFrequenciesGiveEachFrequencysNumbers)
{
    Tnet net;
    Tcircuit *parts[] = {Make<Tresistor>(net, {{"R", 37}}), Make<Tcapacitor>(net, {{"C", 1.7e-12}}),
                         Make<Tinductor>(net, {{"L", 3.3e-9}})};
    // The list begins at 0, where the capacitor and the inductor turn into an open and a short, so
    // a block mixes that case with ordinary frequencies.
    double freqs[kJoinLanes] = {0, 1e3, 1e6, 123.4e6, 1e9, 2.45e9, 1e10, 1e13};
    // Lanes beyond the eighth are derived from the one eight places before: freqs[8] = 0 * 1.37 +
    // 1e5 = 1e5.
    for (int f = 8; f < kJoinLanes; ++f)
        freqs[f] = freqs[f - 8] * 1.37 + 1e5;
    for (Tcircuit *e : parts) {
        SCOPED_TRACE(e->Name().toStdString());
        ASSERT_TRUE(e->HasLanesSP());
        e->InitSP();
        // Sizes 1 and 3 are tried beside the two constants of the join kernels, so a block need
        // not have one of those sizes.
        for (const int lanes : {1, 3, kJoinLanesFew, kJoinLanes}) {
            // Room for the four S entries of a two-pin part in each lane.
            std::vector<Tcomplex> block(std::size_t(4 * lanes));
            e->CalcSPLanes(freqs, lanes, block.data());
            for (int f = 0; f < lanes; ++f) {
                // The block is complete before the single calculations start; these write to
                // MatrixS and leave block alone.
                e->CalcSP(freqs[f]);
                for (int k = 0; k < 4; ++k) {
                    const Tcomplex got = LaneEntry(block.data(), lanes, k, f), want = e->MatrixS.data()[k];
                    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << lanes << " lanes, lane " << f << ", " << k;
                }
            }
        }
    }
    // These are not solved here, so they need no properties.
    Tcircuit *derived[] = {Make<TChipResistor>(net, {}), Make<TChipcapacitor>(net, {}), Make<TSLC>(net, {})};
    for (Tcircuit *e : derived)
        EXPECT_FALSE(e->HasLanesSP()) << e->Name().toStdString();
}

TEST(Transformers, ClosedForms)
{
    Tnet net;
    auto *t1 = Make<Titrafo>(net, {{"N", 1}});
    // InitSP alone is enough, as these entries do not depend on frequency.
    t1->InitSP();
    // With N = 1 the ideal entries are +0.5 and -0.5, and 1e-12 is subtracted from each one
    // checked, so the -0.5 grows in size. The exact comparison pins that offset, and the bound of
    // 1e-11 in the sweep test has to leave room for it.
    EXPECT_EQ(t1->getS(1, 1), Tcomplex(0.5 - 1e-12, 0));
    EXPECT_EQ(t1->getS(1, 3), Tcomplex(0.5 - 1e-12, 0));
    EXPECT_EQ(t1->getS(1, 4), Tcomplex(-0.5 - 1e-12, 0));
    auto *t0 = Make<Titrafo>(net, {{"N", 0}});
    t0->InitSP();
    // N = 0 joins pins 1 and 2 directly, S12 near 1, and leaves pin 3 an open, S33 near 1; the
    // same 1e-12 is subtracted.
    EXPECT_EQ(t0->getS(1, 1), Tcomplex(-1e-12, 0));
    EXPECT_EQ(t0->getS(1, 2), Tcomplex(1 - 1e-12, 0));
    EXPECT_EQ(t0->getS(3, 3), Tcomplex(1 - 1e-12, 0));
    EXPECT_EQ(t0->getS(3, 4), Tcomplex(-1e-12, 0));

    auto *s = Make<Tstrafo>(net, {{"T1", 1}, {"T2", 1}});
    Solve(*s, 1e9);
    for (int r = 1; r <= 6; ++r) {
        double sum = 0;
        for (int c = 1; c <= 6; ++c) {
            const double m = CMag(s->getS(r, c));
            EXPECT_TRUE(std::fabs(m - 1.0 / 3) < 1e-15 || std::fabs(m - 2.0 / 3) < 1e-15) << r << "," << c;
            sum += m * m;
        }
        // Six entries of size 1/3 or 2/3 whose squares add up to 1 have to be five of 1/3 and one
        // of 2/3: 5/9 + 4/9.
        EXPECT_NEAR(sum, 1, 1e-15);
    }
    auto *zero = Make<Tstrafo>(net, {{"T1", 0}, {"T2", 0}});
    EXPECT_THROW(Solve(*zero, 1e9), EMathError);

    auto *m = Make<Tmutual>(net, {{"L1", 10e-9}, {"L2", 20e-9}, {"k", 0.5}});
    Solve(*m, 0);
    // At f = 0 the windings are plain shorts, which shows that they run between pins 1 and 4 and
    // between pins 2 and 3.
    EXPECT_EQ(m->getS(1, 4), Tcomplex(1, 0));
    EXPECT_EQ(m->getS(2, 3), Tcomplex(1, 0));
    EXPECT_EQ(m->getS(1, 1), Tcomplex(0, 0));
    EXPECT_EQ(m->getS(1, 2), Tcomplex(0, 0));
    auto *loose = Make<Tmutual>(net, {{"L1", 10e-9}, {"L2", 20e-9}, {"k", 0}});
    Solve(*loose, 1e9);
    // Without coupling a winding is a series inductor, S = 2 / (2 + j w L / 50); w L is 62.8 ohms
    // here, so the quotient is 1.257.
    ExpectNear(loose->getS(1, 4), Tcomplex(2, 0) / Tcomplex(2, 2 * M_PI * 1e9 * 10e-9 / 50));
    ExpectNear(loose->getS(1, 2), 0);
}

TEST(Temperature, PassivePartsAtTheNetlistTemperature)
{
    // Noise in units of k T0 B, T0 = 290 K: a part at T gives T / T0 times I - S S^H.
    Tnet net; // 300.15 K, 27 degrees Celsius
    auto *att = Make<Tattenuator>(net, {{"L", 10}, {"Z", 50}});
    Solve(*att, 1e9, true);
    // L is a power ratio and not dB: 10 means a tenth of the power, or 0.316 of the wave.
    ExpectNear(att->getS(2, 1), 1 / std::sqrt(10.0));
    ExpectNear(att->getS(1, 1), 0);
    ExpectNear(att->getN(1, 1), kWarm * 0.9);
    ExpectNear(att->getN(1, 2), 0);
    auto *iso = Make<Tisolator>(net, {{"Z1", 50}, {"Z2", 50}});
    Solve(*iso, 1e9, true);
    ExpectNear(iso->getS(2, 1), 1);
    EXPECT_EQ(iso->getS(1, 2), Tcomplex(0, 0));
    // No wave leaves at pin 1, so row 1 of S is zero and N11 is the full T / T0. Row 2 holds a 1,
    // so N22 is 1 - 1 = 0.
    ExpectNear(iso->getN(1, 1), kWarm);
    ExpectNear(iso->getN(2, 2), 0);
    auto *r = Make<Tresistor>(net, {{"R", 50}});
    Solve(*r, 1e9, true);
    ExpectNear(r->getN(1, 1), kWarm * 4.0 / 9);
    // A netlist at the reference temperature, and a part with a "Temp" of its own (degrees Celsius).
    net.Temperature = 290;
    // The isolator was inserted at the old temperature, so this result shows that the netlist's
    // value is read when solving and not when inserting.
    Solve(*iso, 1e9, true);
    ExpectNear(iso->getN(1, 1), 1);
    net.Temperature = 2 * 290;
    Solve(*iso, 1e9, true);
    ExpectNear(iso->getN(1, 1), 2);
    // The netlist stands at 580 K here, which would give 2 * 0.9 = 1.8; the part's own 27 degrees
    // Celsius takes precedence.
    auto *own = Make<Tattenuator>(net, {{"L", 10}, {"Z", 50}, {"Temp", 27}});
    Solve(*own, 1e9, true);
    ExpectNear(own->getN(1, 1), kWarm * 0.9);
    // Mismatched parts too: N = (T / T0) (I - S S^H).
    net.Temperature = DefaultTemperature;
    // Impedances away from 50 ohms add reflections, so S S^H gets contributions that the matched
    // parts above lack.
    auto *mis = Make<Tisolator>(net, {{"Z1", 75}, {"Z2", 30}});
    auto *matt = Make<Tattenuator>(net, {{"L", 4}, {"Z", 75}});
    for (Tcircuit *e : {static_cast<Tcircuit *>(mis), static_cast<Tcircuit *>(matt)}) {
        Solve(*e, 1e9, true);
        EXPECT_LT(MaxDeviation(e->MatrixN, PassiveNoise(*e, DefaultTemperature)), 1e-15);
    }
}

// Coupled lines (Ze 70, Zo 35, 90 degrees at 1 GHz) against the pair's
// admittance matrix as a multiconductor line, turned into S by scikit-rf
// (tests/fixtures/simulator/make_clin.py).
TEST(CoupledLines, EvenAndOddModesMatchScikitRf)
{
    QFile ref(QStringLiteral(TRELLIN_FIXTURES "/simulator/clin.txt"));
    ASSERT_TRUE(ref.open(QIODevice::ReadOnly | QIODevice::Text));
    Tnet net;
    auto *clin = Make<TClin>(net, {{"Ze", 70}, {"Zo", 35}, {"EL", 90}, {"F0", 1e9}});
    int rows = 0;
    for (const QString &line : QString::fromUtf8(ref.readAll()).split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith('!'))
            continue;
        const QStringList v = line.split(' ', Qt::SkipEmptyParts);
        // The frequency comes first, then 16 complex entries as pairs of real and imaginary part,
        // 33 numbers in all.
        ASSERT_EQ(v.size(), 1 + 32);
        const double f = v[0].toDouble();
        SCOPED_TRACE(f);
        TCmatrix want(4);
        // Entries come row by row: k = 5 goes to row 1, column 1, counted from 0, and is taken
        // from v[11] and v[12].
        for (int k = 0; k < 16; ++k)
            want(k / 4, k % 4) = Tcomplex(v[1 + 2 * k].toDouble(), v[2 + 2 * k].toDouble());
        Solve(*clin, f);
        EXPECT_LT(MaxDeviation(clin->MatrixS, want), 1e-12);
        ++rows;
    }
    // Without this count a file with no data lines would pass, as the loop would compare nothing.
    EXPECT_EQ(rows, 10);
    // At 1 GHz: through 0.9428 at -90 degrees, coupled 0.3333 at 0, a small
    // mismatch and leak (Ze Zo is 2450, not 2500).
    Solve(*clin, 1e9);
    // At a quarter wave a mode of relative impedance z has S21 = -2j / (z + 1/z) and S11 = (z -
    // 1/z) / (z + 1/z). For z = 1.4 and 0.7 these are -0.9459j and -0.9396j, and 0.3243 and
    // -0.3423. Half the sums give the through and the mismatch, -0.94277j and -0.00898; half the
    // differences give the coupling and the leak, 0.33330 and -0.00317j.
    ExpectNear(clin->getS(3, 1), Tcomplex(0, -0.942772), 1e-6);
    ExpectNear(clin->getS(2, 1), 0.333303, 1e-6);
    ExpectNear(clin->getS(1, 1), -0.008979, 1e-6);
    ExpectNear(clin->getS(4, 1), Tcomplex(0, -0.003174), 1e-6);
}

// Without coupling the pair is two plain lines; at a half wave each line is
// a through of -1 that matches whatever its impedances.
TEST(CoupledLines, UncoupledAndHalfWaveLines)
{
    Tnet net;
    auto *pair = Make<TClin>(net, {{"Ze", 50}, {"Zo", 50}, {"EL", 90}, {"F0", 1e9}});
    auto *line = Make<Ttline>(net, {{"Z", 50}, {"EL", 90}, {"F0", 1e9}, {"A", 0}});
    auto *mismatched = Make<TClin>(net, {{"Ze", 90}, {"Zo", 30}, {"EL", 180}, {"F0", 1e9}});
    const TCmatrix isolated(4);
    // The points include the multiples of 2 GHz, where the lines are whole half waves long and the
    // sine of their angle all but vanishes.
    for (double f = 0.25e9; f < 10e9; f += 0.25e9) {
        SCOPED_TRACE(f);
        Solve(*pair, f);
        Solve(*line, f);
        // Pins 1 and 3 are the ends of one line, 2 and 4 those of the other; the pairs in the
        // second loop cross between the lines.
        for (const auto &[a, b] : {std::pair{1, 3}, std::pair{2, 4}}) {
            ExpectNear(pair->getS(b, a), line->getS(2, 1));
            ExpectNear(pair->getS(a, b), line->getS(1, 2));
            ExpectNear(pair->getS(a, a), 0);
        }
        for (const auto &[a, b] : {std::pair{1, 2}, std::pair{1, 4}, std::pair{2, 3}, std::pair{3, 4}})
            ExpectNear(pair->getS(a, b), 0);
    }
    // 1 GHz: a quarter wave, -90 degrees; 2 GHz a half wave, -180 degrees.
    Solve(*pair, 1e9);
    ExpectNear(pair->getS(3, 1), Tcomplex(0, -1));
    Solve(*pair, 2e9);
    ExpectNear(pair->getS(3, 1), -1);
    // EL is 180 degrees at F0, so for this pair 1 GHz is the half wave.
    Solve(*mismatched, 1e9);
    TCmatrix through(4);
    // Indexes count from 0 here, so these are pins 1 to 3 and 2 to 4, in both directions.
    through(0, 2) = through(2, 0) = through(1, 3) = through(3, 1) = -1;
    EXPECT_LT(MaxDeviation(mismatched->MatrixS, through), 1e-12);
}

// Every lossless element is unitary and every reciprocal one symmetric, over a sweep.
TEST(Elements, LosslessAndReciprocalOverASweep)
{
    // The two flags choose the laws a case is held to, and they are independent: a circulator is
    // lossless without being reciprocal, a resistor reciprocal without being lossless.
    struct TCase {
        const char *name;
        std::function<Tcircuit *(Tnet &)> make;
        bool lossless;
        bool reciprocal;
    };
    // For the lines A = 0 and for the couplers L = 1 is the lossless setting; the cases called
    // lossy repeat the part with loss, which takes them to the noise comparison instead.
    const TCase cases[] = {
        {"RES", [](Tnet &n) { return Make<Tresistor>(n, {{"R", 75}}); }, false, true},
        {"SMRES", [](Tnet &n) { return Make<TChipResistor>(n, {{"R", 75}, {"C", 1e-13}, {"L", 1e-9}}); }, false, true},
        {"CAP", [](Tnet &n) { return Make<Tcapacitor>(n, {{"C", 1e-12}}); }, true, true},
        {"SMCAP", [](Tnet &n) { return Make<TChipcapacitor>(n, {{"C", 1e-12}, {"ESR", 0}, {"L", 1e-9}}); }, true, true},
        {"SLC", [](Tnet &n) { return Make<TSLC>(n, {{"C", 1e-12}, {"L", 5e-9}}); }, true, true},
        {"IND", [](Tnet &n) { return Make<Tinductor>(n, {{"L", 5e-9}}); }, true, true},
        {"PLC", [](Tnet &n) { return Make<TPLC>(n, {{"C", 1e-12}, {"L", 5e-9}}); }, true, true},
        {"ITRANS", [](Tnet &n) { return Make<Titrafo>(n, {{"N", 2.5}}); }, true, true},
        {"STRANS", [](Tnet &n) { return Make<Tstrafo>(n, {{"T1", 2}, {"T2", 0.5}}); }, true, true},
        {"MUT2", [](Tnet &n) { return Make<Tmutual>(n, {{"L1", 10e-9}, {"L2", 20e-9}, {"k", 0.7}}); }, true, true},
        {"ATTEN", [](Tnet &n) { return Make<Tattenuator>(n, {{"L", 2}, {"Z", 60}}); }, false, true},
        {"ISOL", [](Tnet &n) { return Make<Tisolator>(n, {{"Z1", 50}, {"Z2", 50}}); }, false, false},
        {"TLIN", [](Tnet &n) { return Make<Ttline>(n, {{"Z", 75}, {"EL", 60}, {"F0", 1e9}, {"A", 0}}); }, true, true},
        {"TLIN lossy", [](Tnet &n) { return Make<Ttline>(n, {{"Z", 75}, {"EL", 60}, {"F0", 1e9}, {"A", 3}}); }, false, true},
        {"TLINP", [](Tnet &n) { return Make<Ttlinep>(n, {{"Z", 30}, {"L", 0.02}, {"F0", 1e9}, {"A", 10}, {"Er", 4}}); }, false, true},
        {"TLIN4", [](Tnet &n) { return Make<Ttlin4>(n, {{"Z", 70}, {"EL", 45}, {"F0", 1e9}}); }, true, true},
        {"CLIN", [](Tnet &n) { return Make<TClin>(n, {{"Zo", 40}, {"Ze", 62.5}, {"EL", 90}, {"F0", 1e9}}); }, true, true},
        {"COUPLER", [](Tnet &n) { return Make<TCoupler>(n, {{"F", 1e9}, {"CF", 10}, {"L", 1}, {"Z", 50}}); }, true, true},
        {"COUPLER lossy", [](Tnet &n) { return Make<TCoupler>(n, {{"F", 1e9}, {"CF", 10}, {"L", 1.5}, {"Z", 60}}); }, false, true},
        {"HYBRID", [](Tnet &n) { return Make<THybrid>(n, {{"F", 1e9}, {"CF", 2}, {"L", 1}, {"Z", 50}}); }, true, true},
        {"CIRC", [](Tnet &n) { return Make<Tcirculator>(n, {{"Z1", 60}, {"Z2", 45}, {"Z3", 55}}); }, true, false},
        {"PSHIFT", [](Tnet &n) { return Make<Tphaseshifter>(n, {{"Phi", 30}, {"Zref", 70}}); }, true, true},
        {"DELAY", [](Tnet &n) { return Make<Ttimedelay>(n, {{"Delay", 1e-9}, {"Zref", 40}, {"Conj", 0}}); }, true, true},
        {"BIAST", [](Tnet &n) { return Make<Tbiastee>(n, {}); }, true, true},
        {"DCBLOCK", [](Tnet &n) { return Make<Tdcblock>(n, {}); }, true, true},
        {"DCFEED", [](Tnet &n) { return Make<Tdcfeed>(n, {}); }, true, true},
        {"BAL4P", [](Tnet &n) { return Make<Tbal4port>(n, {}); }, true, true},
        {"PDIV4", [](Tnet &n) { return Make<TPdiv4>(n, {{"Z", 50}, {"L", 1.2}}); }, false, true},
    };
    Tnet net;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        Tcircuit *e = c.make(net);
        // Six frequencies, from 1e7 up to 1e7 * 3.7^5, about 6.9 GHz; the next step would be 25.7
        // GHz.
        for (double f = 1e7; f < 2e10; f *= 3.7) {
            Solve(*e, f, true);
            const TCmatrix &S = e->MatrixS;
            // A lossless part sends out all the power that enters it, so S S^H is the unit matrix.
            // A lossy one is compared by its noise with what its own S implies.
            if (c.lossless) {
                EXPECT_LT(MaxDeviation(S * MatAdjoint(S), MatEye(e->Size())), 1e-11) << f;
            } else {
                EXPECT_LT(MaxDeviation(e->MatrixN, PassiveNoise(*e, net.Temperature)), 1e-12) << f;
            }
            if (c.reciprocal) {
                EXPECT_LT(MaxDeviation(S, MatTransposed(S)), 1e-15) << f;
            }
        }
        // A clone is of the element's own class and computes the same.
        std::unique_ptr<Tcircuit> twin = e->clone();
        // typeid gives the class of the object itself through a reference; applied to the
        // unique_ptr it would name the pointer's type.
        const Tcircuit &original = *e, &copy = *twin;
        EXPECT_EQ(typeid(copy), typeid(original));
        Solve(*twin, 1e9);
        Solve(*e, 1e9);
        // The difference has to be exactly zero, so whatever S depends on must reach the clone
        // unchanged.
        EXPECT_EQ(MaxDeviation(twin->MatrixS, e->MatrixS), 0);
    }
}

TEST(Elements, DistributedAndSystemPartsClosedForms)
{
    struct TCase {
        const char *name;
        std::function<Tcircuit *(Tnet &)> make;
        double f;
        // Row, column and wanted value, with rows and columns counted from 1; entries left out of
        // the list are not checked.
        std::vector<std::tuple<int, int, Tcomplex>> S;
    };
    const double r2 = std::sqrt(0.5);
    const auto conj = [](Tcircuit *e) {
        // Make adds Conj as a plain number, so its integer value is set here, as AddInt does for
        // integer properties; this has to happen before the solve.
        e->Properties->find("Conj")->Valueint = 1;
        return e;
    };
    // 8.68588 dB is 20 / ln 10, one neper, so the wave falls to e^-1 = 0.368. F0 = -1e9 at f = 2e9
    // turns 45 degrees into -90, hence +j. With Er = 4 a wave runs at half of C0, so C0 / 8e9 is a
    // quarter wave at 1 GHz. CF = 2 is a power ratio and couples sqrt(1/2). The coupled lines have
    // Ze / Zo = 2, so k = (2 - 1) / (2 + 1) = 1/3.
    const TCase cases[] = {
        {"50 ohm quarter-wave line", [](Tnet &n) { return Make<Ttline>(n, {{"Z", 50}, {"EL", 90}, {"F0", 1e9}, {"A", 0}}); },
         1e9, {{1, 1, 0}, {2, 1, Tcomplex(0, -1)}, {1, 2, Tcomplex(0, -1)}}},
        {"one neper of loss at F0", [](Tnet &n) { return Make<Ttline>(n, {{"Z", 50}, {"EL", 360}, {"F0", 1e9}, {"A", 8.68588}}); },
         1e9, {{2, 1, std::exp(-1.0)}}},
        {"negative F0: unscaled loss, reversed phase",
         [](Tnet &n) { return Make<Ttline>(n, {{"Z", 50}, {"EL", 45}, {"F0", -1e9}, {"A", 8.68588}}); }, 2e9,
         {{2, 1, Tcomplex(0, std::exp(-1.0))}}},
        {"quarter wave of physical length",
         [](Tnet &n) { return Make<Ttlinep>(n, {{"Z", 50}, {"L", elements::C0 / 8e9}, {"F0", 1e9}, {"A", 0}, {"Er", 4}}); }, 1e9,
         {{1, 1, 0}, {2, 1, Tcomplex(0, -1)}}},
        {"3 dB coupler", [](Tnet &n) { return Make<TCoupler>(n, {{"F", 1e9}, {"CF", 2}, {"L", 1}, {"Z", 50}}); }, 1e9,
         {{1, 1, 0}, {1, 4, 0}, {1, 2, Tcomplex(-r2, 0)}, {1, 3, Tcomplex(0, -r2)}}},
        {"3 dB hybrid", [](Tnet &n) { return Make<THybrid>(n, {{"F", 1e9}, {"CF", 2}, {"L", 1}, {"Z", 50}}); }, 1e9,
         {{1, 1, 0}, {1, 4, 0}, {1, 2, Tcomplex(0, -r2)}, {1, 3, Tcomplex(-r2, 0)}}},
        {"matched quarter-wave coupled lines of k = 1/3",
         [](Tnet &n) { return Make<TClin>(n, {{"Zo", 50 / std::sqrt(2.0)}, {"Ze", 50 * std::sqrt(2.0)}, {"EL", 90}, {"F0", 1e9}}); },
         1e9, {{1, 1, 0}, {1, 2, 1.0 / 3}, {1, 3, Tcomplex(0, -std::sqrt(8.0 / 9))}, {1, 4, 0}, {2, 4, Tcomplex(0, -std::sqrt(8.0 / 9))}}},
        {"1 ns at 250 MHz", [](Tnet &n) { return Make<Ttimedelay>(n, {{"Delay", 1e-9}, {"Zref", 50}, {"Conj", 0}}); }, 250e6,
         {{1, 1, 0}, {2, 1, Tcomplex(0, -1)}, {1, 2, Tcomplex(0, -1)}}},
        {"1 ns at 250 MHz, reverse advancing",
         [&](Tnet &n) { return conj(Make<Ttimedelay>(n, {{"Delay", 1e-9}, {"Zref", 50}, {"Conj", 1}})); }, 250e6,
         {{2, 1, Tcomplex(0, -1)}, {1, 2, Tcomplex(0, 1)}}},
        {"90 degree phase shifter", [](Tnet &n) { return Make<Tphaseshifter>(n, {{"Phi", 90}, {"Zref", 50}}); }, 1e9,
         {{1, 1, 0}, {2, 1, Tcomplex(0, 1)}}},
        {"matched circulator", [](Tnet &n) { return Make<Tcirculator>(n, {{"Z1", 50}, {"Z2", 50}, {"Z3", 50}}); }, 1e9,
         {{2, 1, 1}, {3, 2, 1}, {1, 3, 1}, {1, 2, 0}, {1, 1, 0}, {3, 1, 0}}},
        {"circulator with a 100 ohm port 1", [](Tnet &n) { return Make<Tcirculator>(n, {{"Z1", 100}, {"Z2", 50}, {"Z3", 50}}); },
         1e9, {{1, 1, 1.0 / 3}, {1, 2, 0}}},
        {"two-way divider", [](Tnet &n) { return Make<TPdiv2>(n, {{"Z", 50}, {"L", 1}}); }, 1e9,
         {{1, 1, 0}, {2, 1, r2}, {3, 1, r2}, {2, 3, 1e-20}}},
        {"eight-way divider with 3 dB excess loss", [](Tnet &n) { return Make<TPdiv8>(n, {{"Z", 50}, {"L", 2}}); }, 1e9,
         {{9, 1, 0.25}, {1, 2, 0.25}}},
        {"20 dB amplifier", [](Tnet &n) { return Make<Tamplifier>(n, {{"G", 20}, {"Z1", 50}, {"Z2", 50}, {"NF", 2}}); }, 1e9,
         {{2, 1, 10}, {1, 2, 0}, {1, 1, 0}}},
        {"op-amp of 20 dB", [](Tnet &n) { return Make<Topamp>(n, {{"G", 20}, {"Vmax", 10}}); }, 1e9,
         {{3, 1, 20}, {3, 2, -20}, {1, 1, 1}, {3, 3, -1}, {1, 3, 0}}},
        {"bias tee", [](Tnet &n) { return Make<Tbiastee>(n, {}); }, 1e9, {{2, 1, 1}, {1, 2, 1}, {3, 3, 1}, {1, 1, 0}, {3, 1, 0}}},
    };
    Tnet net;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        Tcircuit *e = c.make(net);
        // Noise runs too, though only S is compared, so an exception in it would fail the test.
        Solve(*e, c.f, true);
        // For the later cases, 1 ns is a quarter period at 250 MHz, a 100 ohm port reflects 50 /
        // 150 = 1/3, and the eight-way divider gives sqrt(1 / (8 * 2)) = 0.25. 20 dB is a voltage
        // gain of 10, which the op-amp shows as 20 because its open input doubles the incident
        // wave.
        for (const auto &[r, col, want] : c.S) {
            ExpectNear(e->getS(r, col), want);
        }
    }

    // The four-pin line is its admittance matrix converted to S.
    auto *l4 = Make<Ttlin4>(net, {{"Z", 70}, {"EL", 45}, {"F0", 1e9}});
    Solve(*l4, 1.3e9);
    // 45 degrees at 1 GHz become 58.5 degrees at 1.3 GHz, or 1.021 radians.
    const double theta = 2 * M_PI * 1.3e9 * 45 / (1e9 * 360);
    // An imaginary argument turns tanh and sinh into j tan and j sin, so the admittances are those
    // of a lossless line. They exist only where theta is no multiple of pi.
    const Tcomplex y11 = Tcomplex(1, 0) / (70.0 * CTanh(Tcomplex(0, theta)));
    const Tcomplex y12 = Tcomplex(-1, 0) / (70.0 * CSinh(Tcomplex(0, theta)));
    TCmatrix Y(4);
    // The half of an index, r / 2, picks the conductor and r % 2 the end of the line. Entries
    // between the two conductors change sign, so Y(0, 2) is -y11 and Y(0, 3) is -y12; each row
    // adds up to zero, since only voltages between the conductors drive a current.
    const Tcomplex block[2][2] = {{y11, y12}, {y12, y11}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            Y(r, c) = (r / 2 == c / 2 ? 1.0 : -1.0) * block[r % 2][c % 2];
    EXPECT_LT(MaxDeviation(l4->MatrixS, YtoS(Y)), 1e-12);

    // Values no part can take raise the arithmetic fault.
    const std::pair<const char *, std::function<Tcircuit *(Tnet &)>> faults[] = {
        {"coupling above 1", [](Tnet &n) { return Make<TCoupler>(n, {{"F", 1e9}, {"CF", 0.5}, {"L", 1}, {"Z", 50}}); }},
        {"divider without loss ratio", [](Tnet &n) { return Make<TPdiv2>(n, {{"Z", 50}, {"L", 0}}); }},
        {"amplifier of negative impedance", [](Tnet &n) { return Make<Tamplifier>(n, {{"G", 10}, {"Z1", -20}, {"Z2", 50}, {"NF", 2}}); }},
        {"line without F0", [](Tnet &n) { return Make<Ttline>(n, {{"Z", 50}, {"EL", 90}, {"F0", 0}, {"A", 0}}); }},
        {"circulator port at -Z0", [](Tnet &n) { return Make<Tcirculator>(n, {{"Z1", -50}, {"Z2", 50}, {"Z3", 50}}); }},
        {"four-pin line of zero length", [](Tnet &n) { return Make<Ttlin4>(n, {{"Z", 50}, {"EL", 0}, {"F0", 1e9}}); }},
    };
    // Some of the faults by their numbers: CF = 0.5 asks for twice the incoming power, F0 = 0
    // leaves no frequency to scale the angle by, Z1 = -50 makes Z1 + 50 zero, and a line of zero
    // length has sinh 0 = 0 below the fraction bar.
    for (const auto &[name, make] : faults) {
        SCOPED_TRACE(name);
        EXPECT_THROW(Solve(*make(net), 1e9), EMathError);
    }
}
