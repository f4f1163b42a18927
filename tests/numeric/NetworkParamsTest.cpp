#include <gtest/gtest.h>

#include "numeric/Errors.h"
#include "numeric/MatrixExpect.h"
#include "numeric/NetworkParams.h"

#include <cmath>
#include <random>
#include <string>

namespace {

// A random n-port whose elements have magnitude below 0.35 / sqrt(n): I - S and
// I + S stay far from singular.
TCmatrix randomS(std::mt19937 &gen, int n)
{
    std::uniform_real_distribution<double> mag(0, 0.35 / std::sqrt(static_cast<double>(n)));
    std::uniform_real_distribution<double> phase(-3.14159, 3.14159);
    TCmatrix s(n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            s(r, c) = CPolar(mag(gen), phase(gen));
    return s;
}

// A matched line of electrical length theta (radians).
TCmatrix line(double theta)
{
    const Tcomplex t = CPolar(1, -theta);
    return cmat({{0, t}, {t, 0}});
}

// Cascade of two-ports through transfer matrices: [b1; a1] = T [a2; b2].
TCmatrix toT(const TCmatrix &s)
{
    const Tcomplex s21 = s(1, 0);
    const Tcomplex det = s(0, 0) * s(1, 1) - s(0, 1) * s(1, 0);
    return cmat({{-det / s21, s(0, 0) / s21}, {-s(1, 1) / s21, 1.0 / s21}});
}

TCmatrix fromT(const TCmatrix &t)
{
    const Tcomplex t22 = t(1, 1);
    const Tcomplex det = t(0, 0) * t(1, 1) - t(0, 1) * t(1, 0);
    return cmat({{t(0, 1) / t22, det / t22}, {1.0 / t22, -t(1, 0) / t22}});
}

} // namespace

TEST(NetworkParams, OnePortValues)
{
    const Tcomplex z0{50, 0};
    expectMatNear(StoZ(cmat({{0}}), z0), cmat({{50}}));
    expectMatNear(StoZ(cmat({{0.5}}), z0), cmat({{150}}));
    expectMatNear(ZtoS(cmat({{150}}), z0), cmat({{0.5}}));
    expectMatNear(ZtoS(cmat({{150}})), cmat({{0.5}}));
    expectMatNear(StoY(cmat({{0.5}}), z0), cmat({{1.0 / 150}}));
    expectMatNear(YtoS(cmat({{1.0 / 150}}), z0), cmat({{0.5}}));
    expectMatNear(YtoS(cmat({{1.0 / 150}})), cmat({{0.5}}));
    const TCmatrix s = cmat({{{0.1, 0.2}, {0.3, -0.1}}, {{0.5, 0}, {-0.2, 0.05}}});
    expectMatNear(StoS(s, 50, 50), s, 0);
    expectMatNear(StoS(cmat({{0}}), 25, 50), cmat({{-1.0 / 3}}));
    // A 75 ohm reference: the textbook forms with a real Z0.
    expectMatNear(StoZ(cmat({{0.2}}), 75), cmat({{75 * 1.2 / 0.8}}));
}

TEST(NetworkParams, RoundTripsOnRandomMatrices)
{
    std::mt19937 gen(20261214);
    for (int n : {1, 2, 3, 4, 8, 16}) {
        for (int trial = 0; trial < 4; ++trial) {
            SCOPED_TRACE("ports " + std::to_string(n) + ", trial " + std::to_string(trial));
            const TCmatrix s = randomS(gen, n);
            const Tcomplex z0 = trial % 2 == 0 ? Tcomplex{50, 0} : Tcomplex{75, 10};
            expectMatNear(ZtoS(StoZ(s, z0), z0), s);
            expectMatNear(YtoS(StoY(s, z0), z0), s);
            expectMatNear(StoS(StoS(s, 50, 30), 30, 50), s);
            // Z and Y are inverses of each other.
            expectMatNear(StoZ(s, z0) * StoY(s, z0), MatEye(n), 1e-11);
            if (n == 2)
                expectMatNear(HtoS(StoH(s, z0), z0), s);
        }
    }
}

TEST(NetworkParams, TextbookFormsForRealReference)
{
    std::mt19937 gen(7);
    const TCmatrix s = randomS(gen, 3);
    const TCmatrix id = MatEye(3);
    const Tcomplex z0{50, 0};
    expectMatNear(StoZ(s, z0), MatInverse(id - s) * (id + s) * z0, 1e-10);
    expectMatNear(StoY(s, z0), MatInverse(id + s) * (id - s) * Tcomplex(1.0 / 50, 0));
    const TCmatrix z = StoZ(s, z0);
    expectMatNear(ZtoS(z, z0), (z - id * z0) * MatInverse(z + id * z0));
}

// Reference values computed once with scikit-rf (s2z, s2y, s2h and
// renormalize to per-port 25 and 100 ohm) for one asymmetric two-port.
TEST(NetworkParams, MatchesReferenceTool)
{
    const TCmatrix s = cmat({{{0.1, 0.2}, {0.3, -0.1}}, {{0.5, 0}, {-0.2, 0.05}}});
    expectMatNear(StoZ(s, 50), cmat({{{73.74878691251908, 26.17496187439346}, {33.2178011922917, -2.3845833910994054}},
                                     {{51.01899348398725, 13.032025509496743}, {47.04699847497575, 3.0500485234992385}}}),
                  1e-11);
    expectMatNear(StoY(s, 50),
                  cmat({{{0.020042471862391165, -0.011960076449352305}, {-0.012877468677001486, 0.010295179443618603}},
                        {{-0.024463792737311533, 0.009004034826927161}, {0.03742195795285624, -0.010023359524315144}}}));
    expectMatNear(StoH(s, 50),
                  cmat({{{36.79245283018869, 21.955403087478565}, {0.699828473413379, -0.09605488850771869}},
                        {{-1.0977701543739276, -0.20583190394511142}, {0.02116638078902229, -0.0013722126929674094}}}),
                  1e-11);
    TCvector ports;
    ports.Additem({25, 0});
    ports.Additem({100, 0});
    expectMatNear(StoSPortZ(s, ports),
                  cmat({{{0.4667477114070473, 0.14900443904146177}, {0.23423403510710805, -0.08947339338011825}},
                        {{0.39608774935072105, -0.01709307251662337}, {-0.5374187250188796, 0.05245805013722349}}}));
}

TEST(NetworkParams, HybridParameters)
{
    const Tcomplex z0{50, 0};
    expectMatNear(StoH(cmat({{0, 1}, {1, 0}}), z0), cmat({{0, 1}, {-1, 0}}));
    expectMatNear(HtoS(cmat({{0, 1}, {-1, 0}}), z0), cmat({{0, 1}, {1, 0}}));
    const Tcomplex s11{0.3, 0.1};
    const Tcomplex s22{-0.2, 0.4};
    const TCmatrix h = StoH(cmat({{s11, 0}, {0, s22}}), z0);
    const Tcomplex h11 = z0 * (1.0 + s11) / (1.0 - s11);
    const Tcomplex h22 = (1.0 - s22) / (z0 * (1.0 + s22));
    EXPECT_NEAR(h(0, 0).r, h11.r, 1e-12);
    EXPECT_NEAR(h(0, 0).i, h11.i, 1e-12);
    EXPECT_NEAR(h(1, 1).r, h22.r, 1e-15);
    EXPECT_NEAR(h(1, 1).i, h22.i, 1e-15);
}

TEST(NetworkParams, Failures)
{
    const TCmatrix wide(2, 3);
    expectMessage([&] { StoS(wide, 50, 25); }, "StoS: Row<>Col");
    expectMessage([&] { StoZ(wide, 50); }, "StoZ: Row<>Col");
    expectMessage([&] { ZtoS(wide, 50); }, "ZtoS: Row<>Col");
    expectMessage([&] { StoY(wide, 50); }, "StoY: Row<>Col");
    expectMessage([&] { YtoS(wide, 50); }, "YtoS: Row<>Col");
    expectMessage([] { StoH(TCmatrix(3), 50); }, "StoH: Row,Col<>2");
    expectMessage([] { HtoS(TCmatrix(1), 50); }, "HtoS: Row,Col<>2");
    // Ideal open, ideal short and a purely reactive reference are singular.
    expectAssertion([] { StoZ(cmat({{1}}), 50); });
    expectAssertion([] { StoY(cmat({{-1}}), 50); });
    expectAssertion([] { ZtoS(cmat({{-50, 0}, {0, -50}}), 50); });
    expectAssertion([] { StoZ(cmat({{0}}), Tcomplex(0, 50)); });
    // A reference with negative conductance fills the result with NaN.
    const TCmatrix nan = StoZ(cmat({{0.5}}), Tcomplex(-50, 0));
    EXPECT_TRUE(std::isnan(nan(0, 0).r));
    // A zero denominator in the two-port formulas is no error.
    const TCmatrix h = StoH(cmat({{1, 0}, {0, -1}}), 50);
    EXPECT_FALSE(std::isfinite(h(0, 0).r));
}

TEST(NetworkParams, PortImpedanceRenormalisation)
{
    const TCmatrix s = cmat({{{0.1, 0.2}, {0.3, -0.1}}, {{0.5, 0}, {-0.2, 0.05}}});
    TCvector fifty;
    fifty.Additem({50, 0});
    fifty.Additem({50, 0});
    expectMatNear(StoSPortZ(s, fifty), s, 0);
    // Nearly 50 ohm runs the full formula and stays close to S.
    TCvector nearly = fifty;
    nearly[1] = {49.999, 0};
    const TCmatrix close = StoSPortZ(s, nearly);
    expectMatNear(close, s, 1e-4);
    EXPECT_NE(close(1, 1), s(1, 1));
    // Equal real port impedances match the uniform renormalisation.
    TCvector seventyFive;
    seventyFive.Additem({75, 0});
    seventyFive.Additem({75, 0});
    expectMatNear(StoSPortZ(s, seventyFive), StoS(s, 50, 75));
    TCvector hundred;
    hundred.Additem({100, 0});
    expectMatNear(StoSPortZ(cmat({{0}}), hundred), cmat({{-1.0 / 3}}));
    // A matched 50 ohm load seen from 25 ohm and 100 ohm ports: each port's
    // reflection is that of 50 ohm in the new reference.
    TCvector mixed;
    mixed.Additem({25, 0});
    mixed.Additem({100, 0});
    const TCmatrix loads = StoSPortZ(TCmatrix(2), mixed);
    EXPECT_NEAR(loads(0, 0).r, 1.0 / 3, 1e-12);
    EXPECT_NEAR(loads(1, 1).r, -1.0 / 3, 1e-12);

    // Real port impedances: the power-wave form R^-1/2 (Z - R)(Z + R)^-1 R^1/2
    // of the network's impedance matrix.
    std::mt19937 gen(3);
    const TCmatrix s3 = randomS(gen, 3);
    const double ports[3] = {25, 75, 120};
    TCvector zport;
    TCmatrix r(3), sqrtR(3), invSqrtR(3);
    for (int k = 0; k < 3; ++k) {
        zport.Additem({ports[k], 0});
        r(k, k) = ports[k];
        sqrtR(k, k) = std::sqrt(ports[k]);
        invSqrtR(k, k) = 1 / std::sqrt(ports[k]);
    }
    const TCmatrix z = StoZ(s3, 50);
    expectMatNear(StoSPortZ(s3, zport), invSqrtR * (z - r) * MatInverse(z + r) * sqrtR);
}

TEST(NetworkParams, ConnectedJoin)
{
    // Two matched lines joined are one line of the summed length.
    expectMatNear(ConnectedJoinS(line(0.3), line(0.5), 1, 0), line(0.8));
    expectMatNear(ConnectedJoinS(cmat({{0, 1}, {1, 0}}), cmat({{0, 1}, {1, 0}}), 1, 0), cmat({{0, 1}, {1, 0}}));

    std::mt19937 gen(11);
    // A through joined to any port changes nothing: the port just moves to
    // the front of the result's numbering.
    const TCmatrix n3 = randomS(gen, 3);
    const TCmatrix through = cmat({{0, 1}, {1, 0}});
    struct Case {
        TCmatrix joined;
        int order[3]; // port of n3 behind each result port
    };
    const Case cases[] = {
        {ConnectedJoinS(through, n3, 1, 2), {2, 0, 1}},
        {ConnectedJoinS(n3, through, 1, 0), {0, 2, 1}},
    };
    for (const Case &c : cases)
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(c.joined(r, k), n3(c.order[r], c.order[k]));

    // A load on port 2 of a two-port: the textbook input reflection.
    const TCmatrix s = randomS(gen, 2);
    const Tcomplex load{0.4, -0.3};
    const TCmatrix in = ConnectedJoinS(s, cmat({{load}}), 1, 0);
    const Tcomplex want = s(0, 0) + s(0, 1) * s(1, 0) * load / (1.0 - s(1, 1) * load);
    ASSERT_EQ(in.GetSize(), 1);
    EXPECT_NEAR(in(0, 0).r, want.r, 1e-14);
    EXPECT_NEAR(in(0, 0).i, want.i, 1e-14);

    // Mismatched two-ports cascade as their transfer matrices multiply.
    const TCmatrix a = randomS(gen, 2);
    const TCmatrix b = randomS(gen, 2);
    expectMatNear(ConnectedJoinS(a, b, 1, 0), fromT(toT(a) * toT(b)));

    // Two one-ports leave nothing; an ideal open onto a reflecting port
    // takes the degenerate guard and stays finite.
    EXPECT_EQ(ConnectedJoinS(cmat({{0.5}}), cmat({{0.5}}), 0, 0).GetSize(), 0);
    const TCmatrix guarded = ConnectedJoinS(cmat({{1}}), cmat({{1, 0}, {0, 0}}), 0, 0);
    ASSERT_EQ(guarded.GetSize(), 1);
    EXPECT_TRUE(std::isfinite(guarded(0, 0).r));
    EXPECT_TRUE(std::isfinite(guarded(0, 0).i));
}

TEST(NetworkParams, InnerJoin)
{
    std::mt19937 gen(5);
    const TCmatrix a = randomS(gen, 2);
    const TCmatrix b = randomS(gen, 2);
    // Two separate two-ports in one 4-port; joining ports 1 and 2 cascades
    // them and leaves ports 0 and 3 in that order.
    TCmatrix four(4);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            four(r, c) = a(r, c);
            four(r + 2, c + 2) = b(r, c);
        }
    expectMatNear(InnerJoinS(four, 1, 2), ConnectedJoinS(a, b, 1, 0));
    expectMatNear(InnerJoinS(four, 2, 1), ConnectedJoinS(a, b, 1, 0));
    // Joining the ports of a through closes a lossless loop: the guard
    // keeps the (empty) result finite; with a third port the result is finite.
    TCmatrix loop = cmat({{0, 1, 0}, {1, 0, 0}, {0, 0, 0.5}});
    const TCmatrix closed = InnerJoinS(loop, 0, 1);
    ASSERT_EQ(closed.GetSize(), 1);
    EXPECT_TRUE(std::isfinite(closed(0, 0).r));
}

TEST(NetworkParams, PairMatrices)
{
    expectMatNear(MatDBtoRI(cmat({{{0, 90}}})), cmat({{{0, 1}}}));
    expectMatNear(MatMAtoRI(cmat({{{2, 180}}})), cmat({{{-2, 0}}}));
    const TCmatrix wide = MatMAtoRI(TCmatrix(2, 3));
    EXPECT_EQ(wide.GetCols(), 3);
}
