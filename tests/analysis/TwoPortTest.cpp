// Two-port conversions: the through line worked by hand, round trips through
// independent relations (cascades multiply T and ABCD, H converts back to S,
// G inverts H), and scikit-rf's ABCD and H of examples/amp.s2p.
#include "analysis/TwoPort.h"
#include "analysis/AmpReference.h"
#include "numeric/Errors.h"
#include "numeric/MatrixExpect.h"
#include "numeric/NetworkParams.h"

#include <gtest/gtest.h>

namespace
{

TCmatrix FromRec(const TTwoPortRec &r)
{
    return cmat({{r.p11, r.p12}, {r.p21, r.p22}});
}

TTwoPortRec ToRec(const TCmatrix &m)
{
    return {m(0, 0), m(0, 1), m(1, 0), m(1, 1)};
}

// Two lossy, non-reciprocal, asymmetric two-ports.
const TCmatrix amp = cmat({{{0.3, -0.2}, {0.05, 0.02}}, {{2.1, 1.4}, {-0.4, 0.1}}});
const TCmatrix pad = cmat({{{0.1, 0.05}, {0.6, -0.3}}, {{0.55, -0.35}, {-0.2, 0.15}}});

// The S-matrix of a followed by b (port 2 of a joined to port 1 of b).
TCmatrix Cascade(const TCmatrix &a, const TCmatrix &b)
{
    return ConnectedJoinS(a, b, 1, 0);
}

} // namespace

TEST(TwoPort, MatchedThroughLineGivesTheUnitParameters)
{
    const TCmatrix through = cmat({{0, 1}, {1, 0}});
    const Tcomplex z0{50, 0};
    expectMatNear(TwoPortStoT(through), cmat({{1, 0}, {0, 1}}));
    expectMatNear(TwoPortStoABCD(through), cmat({{1, 0}, {0, 1}}));
    expectMatNear(FromRec(TwoPortStoH(ToRec(through), z0, z0)), cmat({{0, 1}, {-1, 0}}));
    expectMatNear(FromRec(TwoPortStoG(ToRec(through), z0, z0)), cmat({{0, -1}, {1, 0}}));
}

TEST(TwoPort, CascadesMultiplyTransferAndChainMatrices)
{
    const TCmatrix both = Cascade(amp, pad);
    expectMatNear(TwoPortStoT(both), TwoPortStoT(amp) * TwoPortStoT(pad), 1e-12);
    expectMatNear(TwoPortStoABCD(both), TwoPortStoABCD(amp) * TwoPortStoABCD(pad), 1e-12);
}

TEST(TwoPort, HybridParametersConvertBackAndInvertEachOther)
{
    const Tcomplex z0{50, 0};
    for (const TCmatrix &s : {amp, pad}) {
        const TCmatrix h = FromRec(TwoPortStoH(ToRec(s), z0, z0));
        const TCmatrix g = FromRec(TwoPortStoG(ToRec(s), z0, z0));
        expectMatNear(HtoS(h, z0), s, 1e-12);
        expectMatNear(g * h, MatEye(2), 1e-12);
    }
}

TEST(TwoPort, ChainAndHybridParametersOfTheAmplifierMatchScikitRf)
{
    AmpReference ref;
    const Tcomplex z0{50, 0};
    for (const AmpPoint &p : ref.points) {
        SCOPED_TRACE(p.f);
        const TCmatrix s = ref.file.GetValue(p.f);
        expectMatNear(TwoPortStoABCD(s), p.ABCD, 1e-6);
        expectMatNear(FromRec(TwoPortStoH(ToRec(s), z0, z0)), p.H, 1e-6);
    }
}

TEST(TwoPort, ZeroTransmissionCannotBeConverted)
{
    const TCmatrix open = cmat({{1, 0}, {0, 1}});
    for (auto convert : {TwoPortStoT, TwoPortStoABCD})
        EXPECT_THROW(convert(open), EMathError);
}

TEST(TwoPort, SubMatrixOfAnNPort)
{
    TCmatrix m(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m(r, c) = Tcomplex(10 * r + c, r - c);
    expectMatNear(TwoPortSub(m, 3, 1), cmat({{m(3, 3), m(3, 1)}, {m(1, 3), m(1, 1)}}));
    expectMatNear(TwoPortSub(m, 2, 2), cmat({{m(2, 2), m(2, 2)}, {m(2, 2), m(2, 2)}}));
    TTwoPortRec rec = TwoPortSubRec(m, 0, 3);
    EXPECT_EQ(TwoPortRecGet(rec, 1, 0), m(3, 0));
    TwoPortRecSet(rec, 0, 1, Tcomplex{7, 7});
    EXPECT_EQ(rec.p12, (Tcomplex{7, 7}));
    expectAssertion([&] { TwoPortSub(m, 0, 4); });
}

TEST(TwoPort, GainsAndNoiseParametersOfSpecialCases)
{
    // Unilateral: S12 = 0 leaves the maximum stable gain undefined but the
    // transducer gains usable; the maximum available gain is the unilateral one.
    const TTwoPortGains uni = TwoPortGains({{0.5, 0}, {0, 0}, {3, 0}, {0.2, 0}});
    EXPECT_NEAR(uni.GTM, 10 * std::log10(9.0), 1e-12);
    EXPECT_NEAR(uni.GU, 10 * std::log10(9 / (0.75 * 0.96)), 1e-12);
    EXPECT_TRUE(std::isinf(uni.GMSG));
    EXPECT_EQ(uni.GMAX, uni.GU);
    // Potentially unstable (K < 1): no maximum available gain at all, not -200 dB.
    EXPECT_TRUE(std::isnan(TwoPortGains({{0.9, 0}, {0.5, 0}, {3, 0}, {0.9, 0}}).GMAX));
    // A noiseless network has no optimum source.
    EXPECT_THROW(NoiseParams(ToRec(amp), {}), EMathError);
}
