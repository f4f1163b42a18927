// The maths of the S-parameter tools: mixed-mode terms and port maps (with
// scikit-rf's se2gmm as the oracle on a measured 4-port), reference-plane
// turns and delays, one-port renormalisation, and trace-math actions and
// reflection quantities.
#include "SparamReference.h"

#include "analysis/MixedMode.h"
#include "analysis/SparamShift.h"
#include "analysis/TraceMath.h"
#include "data/TouchstoneFile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Takes the ports, impedance, frequencies and matrices from the file reader, so the comparison
// with scikit-rf covers reading the file as well as the conversion. The file's comments are
// dropped.
TMixedModeSource FixtureSource()
{
    TtouchstoneFile d;
    QStringList comments;
    d.ReadValues(SparamReference::File(), comments);
    TMixedModeSource s;
    s.name = "e5071b";
    s.ports = d.Ports;
    s.impedance = d.impedance;
    s.frequencies = d.Frequencies;
    s.matrices = d.values;
    return s;
}

// An ideal through from ports 1/2 to ports 3/4.
TMixedModeSource Through()
{
    TMixedModeSource s;
    s.ports = 4;
    TCmatrix S(4);
    // Indices are zero-based: S(2, 0) is port 1 to port 3 and S(3, 1) is port 2 to port 4, each
    // set in both directions.
    S(2, 0) = S(0, 2) = S(3, 1) = S(1, 3) = Tcomplex(1, 0);
    s.frequencies = {1e9};
    s.matrices = {S};
    return s;
}

} // namespace

// The four modes run fastest, in the order cc, dc, cd, dd, and then the second index moves on, so
// the fifth name is Scc[1,2]. Two pairs give 4 x 2 x 2 = 16 terms and three give 4 x 3 x 3 = 36.
TEST(MixedMode, TermsComeInTheDialogsOrder)
{
    std::vector<std::string> names;
    for (const TMixedTerm &t : MixedModeTerms(2))
        names.push_back(MixedTermName(t));
    // This has to be fatal, because the slice of five names below would run past the end of a
    // shorter list.
    ASSERT_EQ(names.size(), 16u);
    const std::vector<std::string> head{"Scc[1,1]", "Sdc[1,1]", "Scd[1,1]", "Sdd[1,1]", "Scc[1,2]"};
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5), head);
    EXPECT_EQ(names.back(), "Sdd[2,2]");
    EXPECT_EQ(MixedModeTerms(3).size(), 36u);
    // Parsing a name and writing it again must give the same text, which ties ParseMixedTerm and
    // MixedTermName to one format.
    for (const std::string &n : names) {
        TMixedTerm t;
        ASSERT_TRUE(ParseMixedTerm(n, t)) << n;
        EXPECT_EQ(MixedTermName(t), n);
    }
    TMixedTerm t;
    // In turn: no modes, an unknown mode letter, a single index, an index that is not a number,
    // and a missing opening bracket.
    for (const char *bad : {"S[1,1]", "Sxd[1,1]", "Sdd[1]", "Sdd[a,1]", "Sdd1,1]"})
        EXPECT_FALSE(ParseMixedTerm(bad, t)) << bad;
}

// With the pairs 1/2 and 3/4, Sdd[2,1] is (S31 - S32 - S41 + S42) / 2 = (1 - 0 - 0 + 1) / 2 = 1.
// In the conversion terms Sdc[2,1] and Scd[2,1] the two through paths enter with opposite signs
// and cancel to 0.
TEST(MixedMode, IdealThroughIsADifferentialAndCommonThrough)
{
    const TMixedModeSource s = Through();
    const TCmatrix Smm = MixedModeMatrices(s, DefaultPortMap(4), 50).at(0);
    const struct {
        const char *term;
        double expected;
    } rows[] = {{"Sdd[2,1]", 1}, {"Scc[2,1]", 1}, {"Sdd[1,2]", 1}, {"Sdc[2,1]", 0},
                {"Scd[2,1]", 0}, {"Sdd[1,1]", 0}, {"Scc[2,2]", 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.term);
        TMixedTerm t;
        ASSERT_TRUE(ParseMixedTerm(row.term, t));
        const Tcomplex v = MixedTermValue(Smm, 2, t);
        EXPECT_NEAR(v.r, row.expected, 1e-12);
        EXPECT_NEAR(v.i, 0, 1e-12);
    }
}

// Each row of cells is one differential pair, positive port first, and the error's row and col
// count from 0. A duplicate is reported at the later cell: in {1, 2}, {1, 4} the fault is at row
// 1, column 0. Blanks around a number are accepted, but a fraction is refused rather than cut to
// an integer.
TEST(MixedMode, PortMapFaultsNameTheirCell)
{
    using Cells = std::vector<std::array<std::string, 2>>;
    const struct {
        const char *name;
        Cells cells;
        const char *message; // null: valid
        int row, col;
    } rows[] = {
        {"default", {{"1", "2"}, {"3", "4"}}, nullptr, 0, 0},
        {"crossed pairs", {{"1", "3"}, {" 2", "4 "}}, nullptr, 0, 0},
        {"same port in a row", {{"1", "1"}, {"3", "4"}}, "Duplicate value in port mapping", 0, 1},
        {"same positive port twice", {{"1", "2"}, {"1", "4"}}, "Duplicate value in port mapping", 1, 0},
        {"no number", {{"1", "2"}, {"x", "4"}}, "Invalid numeric in port mapping", 1, 0},
        {"empty cell", {{"1", "2"}, {"3", ""}}, "Invalid numeric in port mapping", 1, 1},
        {"fraction", {{"1.5", "2"}, {"3", "4"}}, "Invalid numeric in port mapping", 0, 0},
        {"port 0", {{"1", "2"}, {"3", "0"}}, "Port number out of range in port mapping", 1, 1},
        {"port past the network", {{"1", "5"}, {"3", "4"}}, "Port number out of range in port mapping", 0, 1},
        {"negative port", {{"-1", "2"}, {"3", "4"}}, "Port number out of range in port mapping", 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.message) {
            const std::vector<TDiffPort> map = ReadPortMap(row.cells, 4);
            ASSERT_EQ(map.size(), 2u);
            // std::stoi skips leading blanks, so the cell " 2" of the crossed pairs gives the
            // expected port 2.
            EXPECT_EQ(map[1].plus, std::stoi(row.cells[1][0]));
            continue;
        }
        try {
            ReadPortMap(row.cells, 4);
            // Reached only when ReadPortMap returns normally; without it a faulty map that is
            // accepted would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const EPortMapError &e) {
            EXPECT_STREQ(e.what(), row.message);
            EXPECT_EQ(e.row, row.row);
            EXPECT_EQ(e.col, row.col);
        }
    }
}

TEST(MixedMode, MeasuredFourPortAgreesWithScikitRf)
{
    const SparamReference ref;
    const TMixedModeSource s = FixtureSource();
    ASSERT_EQ(s.ports, 4);
    // Compared exactly, since the reference values hold only for a conversion at the same
    // impedance.
    ASSERT_EQ(s.impedance, ref.z0);
    // The data set's matrices are at 50 ohms; the conversion at the file's own 75.
    const std::vector<TCmatrix> smm = MixedModeMatrices(s, DefaultPortMap(4), s.impedance);
    ASSERT_EQ(smm.size(), s.frequencies.size());
    for (const SparamReferencePoint &p : ref.points) {
        SCOPED_TRACE(p.index);
        // Confirms that the index picks the same frequency in both data sets before any matrices
        // are compared.
        EXPECT_EQ(s.frequencies[std::size_t(p.index)], p.f);
        for (const TMixedTerm &t : MixedModeTerms(2)) {
            // Both matrices are read through the same accessor, so the reference must keep the
            // mode and pair layout that MixedModeMatrices produces.
            const Tcomplex v = MixedTermValue(smm[std::size_t(p.index)], 2, t);
            const Tcomplex e = MixedTermValue(p.mixed, 2, t);
            EXPECT_NEAR(v.r, e.r, 1e-9) << MixedTermName(t);
            EXPECT_NEAR(v.i, e.i, 1e-9) << MixedTermName(t);
        }
    }
}

// The turn is -360 x times x length x sqrt(dk) x freq / c degrees. For 10 mm at 1 GHz that is
// about -12.01, and the 0.05 tolerance covers the rounded table values. A reflection passes the
// line twice, hence times = 2. At 500 mm the turn is -600.4 degrees, and adding two full turns
// brings it to 119.6.
TEST(RefPlane, TurnsByTheLinesElectricalLength)
{
    const struct {
        const char *name;
        double mm, dk, freq;
        int times;
        double angle; // of 1 at 0 degrees, after the turn
    } rows[] = {
        {"transmission, 10 mm at 1 GHz", 10, 1, 1e9, 1, -12.0},
        {"reflection, 10 mm at 1 GHz", 10, 1, 1e9, 2, -24.0},
        {"DK 4 halves the speed", 10, 4, 1e9, 1, -24.0},
        {"wraps into -180 .. 180", 500, 1, 1e9, 1, -600.4 + 720},
        {"back by a negative shift", -10, 1, 1e9, 1, 12.0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The table holds millimetres while TurnRefPlane takes metres.
        const Tcomplex v = TurnRefPlane(Tcomplex(1, 0), row.freq, row.mm / 1000, row.dk, row.times);
        EXPECT_NEAR(RItoMA(v).r, 1, 1e-12);
        EXPECT_NEAR(RItoMA(v).i, row.angle, 0.05);
    }
    // Turning by a length and then by its negative must restore the value, real and imaginary part
    // alike.
    const Tcomplex there = TurnRefPlane(Tcomplex(0.3, -0.4), 2.5e9, 0.0123, 2.2, 2);
    const Tcomplex back = TurnRefPlane(there, 2.5e9, -0.0123, 2.2, 2);
    EXPECT_NEAR(back.r, 0.3, 1e-12);
    EXPECT_NEAR(back.i, -0.4, 1e-12);
    // RefPlaneDelay takes millimetres and gives picoseconds: 10 mm at the speed of light take
    // 33.3564 ps, and a DK of 4 doubles that.
    EXPECT_DOUBLE_EQ(RefPlaneDelay(10, 4), 66.7128);
    EXPECT_DOUBLE_EQ(RefPlaneDelay(10, 1), 33.3564);
    EXPECT_DOUBLE_EQ(RefPlaneDelay(0, 1), 0);
}

// The arguments are gamma, the old impedance and the new one. A gamma of 0 at 50 ohms is a 50 ohm
// load, which against 25 ohms reflects (50 - 25) / (50 + 25) = 1/3. Equal impedances must leave
// gamma unchanged, and going to 75 ohms and back must restore it.
TEST(Renormalise, OnePortGammaFollowsTheImpedance)
{
    const Tcomplex g = RenormaliseGamma(Tcomplex(0, 0), 50, 25);
    EXPECT_NEAR(g.r, 1.0 / 3, 1e-15);
    EXPECT_NEAR(g.i, 0, 1e-15);
    const Tcomplex a(0.2, -0.55);
    const Tcomplex same = RenormaliseGamma(a, 50, 50);
    EXPECT_NEAR(same.r, a.r, 1e-15);
    EXPECT_NEAR(same.i, a.i, 1e-15);
    const Tcomplex round = RenormaliseGamma(RenormaliseGamma(a, 50, 75), 75, 50);
    EXPECT_NEAR(round.r, a.r, 1e-12);
    EXPECT_NEAR(round.i, a.i, 1e-12);
}

// The power conversions use only v; w is 99 there so that any influence of it would show. Zero or
// negative power has no logarithm and gives the floor of -200 dBm.
TEST(TraceMath, ActionsGiveTheirValues)
{
    const struct {
        TMathAction action;
        double v, w, expected;
    } rows[] = {
        {maAdd, 2, 3, 5},          {maSubtract, 2, 3, -1},      {maMultiply, 2, 3, 6},
        {maDivide, 3, 2, 1.5},     {maDbmToMws, 10, 99, 10},    {maDbmToWatts, 30, 99, 1},
        {maWattsToDbm, 0.001, 99, 0}, {maMwsToDbm, 100, 99, 20}, {maMwsToDbm, 0, 99, -200},
        {maWattsToDbm, -1, 99, -200},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.action << " of " << row.v);
        EXPECT_NEAR(ApplyMathAction(row.action, row.v, row.w), row.expected, 1e-12);
    }
    EXPECT_FALSE(IsPowerConversion(maDivide));
    EXPECT_TRUE(IsPowerConversion(maDbmToWatts));
}

// Each quantity is read, written back doubled and read again, while its partner must stay put. The
// |G| of 0.3 - 0.4i is 0.5, so the dB row goes from -6.02 to -12.04, which is |G| = 0.25, at the
// same angle. The doubled angle stays within half a turn, so no wrapping disturbs the comparison.
TEST(TraceMath, ReflectionQuantitiesWriteBackKeepingTheOther)
{
    const Tcomplex g(0.3, -0.4);
    const struct {
        const char *name;
        TGammaQuantity q;
        double value;      // read from g
        double kept;       // the other quantity, after writing 2 x value
        double (*other)(const Tcomplex &);
    } rows[] = {
        {"dB keeps the angle", TGammaQuantity::dB, 20 * std::log10(0.5), CAngle(g), CAngle},
        {"|G| keeps the angle", TGammaQuantity::Mag, 0.5, CAngle(g), CAngle},
        {"angle keeps |G|", TGammaQuantity::Angle, CAngle(g), 0.5, CMag},
        {"Re keeps Im", TGammaQuantity::Re, 0.3, -0.4, [](const Tcomplex &z) { return z.i; }},
        {"Im keeps Re", TGammaQuantity::Im, -0.4, 0.3, [](const Tcomplex &z) { return z.r; }},
        {"Re z keeps Im z", TGammaQuantity::ReZ, GammaToZ(g).r, GammaToZ(g).i,
         [](const Tcomplex &z) { return GammaToZ(z).i; }},
        {"Im z keeps Re z", TGammaQuantity::ImZ, GammaToZ(g).i, GammaToZ(g).r,
         [](const Tcomplex &z) { return GammaToZ(z).r; }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(GammaQuantity(row.q, g), row.value, 1e-12);
        const Tcomplex w = WithGammaQuantity(row.q, g, 2 * row.value);
        EXPECT_NEAR(GammaQuantity(row.q, w), 2 * row.value, 1e-12);
        EXPECT_NEAR(row.other(w), row.kept, 1e-12);
    }
}
