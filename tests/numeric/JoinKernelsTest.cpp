#include <gtest/gtest.h>

#include "numeric/JoinKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The instruction sets this processor can run, and a scope that puts back
// the one the kernels used before.
std::vector<TjoinIsa> RunnableIsas()
{
    const TjoinIsa before = JoinKernelsIsa();
    std::vector<TjoinIsa> isas;
    for (TjoinIsa isa : {TjoinIsa::Base, TjoinIsa::Avx2, TjoinIsa::Avx512})
        if (UseJoinKernels(isa))
            isas.push_back(isa);
    UseJoinKernels(before);
    return isas;
}

struct TisaScope {
    TjoinIsa before = JoinKernelsIsa();
    ~TisaScope() { UseJoinKernels(before); }
};

// n x n matrices, one per lane, in the lanes layout; entries of magnitude
// below 0.35 / sqrt(n), so the joins are well conditioned.
std::vector<Tcomplex> RandomLanes(std::mt19937 &gen, int n, int lanes)
{
    std::uniform_real_distribution<double> mag(0, 0.35 / std::sqrt(double(n)));
    std::uniform_real_distribution<double> phase(-3.14159, 3.14159);
    std::vector<Tcomplex> m(std::size_t(n * n * lanes));
    for (int e = 0; e < n * n; ++e)
        for (int f = 0; f < lanes; ++f) {
            const double r = mag(gen), a = phase(gen);
            SetLaneEntry(m.data(), lanes, e, f, {r * std::cos(a), r * std::sin(a)});
        }
    return m;
}

// Lane f of a matrix in the lanes layout, as a one-lane matrix.
std::vector<Tcomplex> Lane(const std::vector<Tcomplex> &m, int n, int lanes, int f)
{
    std::vector<Tcomplex> one(std::size_t(n * n));
    for (int e = 0; e < n * n; ++e)
        one[std::size_t(e)] = LaneEntry(m.data(), lanes, e, f);
    return one;
}

bool SameBits(const Tcomplex &x, const Tcomplex &y)
{
    return std::memcmp(&x, &y, sizeof x) == 0;
}

// What the special lane of a block holds.
enum class Tspecial { None, Ill, Zero };

const char *Name(Tspecial s)
{
    return s == Tspecial::None  ? "well conditioned"
           : s == Tspecial::Ill ? "a lane ill conditioned"
                                : "a lane's loop lossless";
}

const char *Name(TjoinIsa isa)
{
    return isa == TjoinIsa::Base ? "base" : isa == TjoinIsa::Avx2 ? "AVX2" : "AVX-512";
}

} // namespace

// Every lane of a block gives the numbers and the ill flag of its own
// one-lane join on the plain instruction set, to the bit, whatever the lane
// count (those with kernels of their own and one without), the instruction
// set, the shape (those compiled for their ports and the general one), and
// with a lane near or at a lossless loop in the block.
TEST(JoinKernels, EveryLaneGivesItsOwnOneLaneJoin)
{
    struct Tconnected {
        int p, q, a, b;
    };
    const Tconnected connected[] = {{1, 1, 0, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}, {2, 2, 1, 0}, {2, 2, 0, 1},
                                    {3, 2, 0, 1}, {1, 3, 0, 2}, {3, 3, 2, 1}, {4, 5, 3, 1}, {6, 2, 0, 0}};
    struct Tinner {
        int n, a, b;
    };
    const Tinner inner[] = {{2, 0, 1}, {3, 0, 2}, {3, 2, 1}, {4, 1, 3}, {4, 3, 0}, {5, 1, 4}, {6, 2, 3}};
    const int laneCounts[] = {1, 5, kJoinLanesFew, kJoinLanes};
    const std::vector<TjoinIsa> isas = RunnableIsas();
    ASSERT_FALSE(isas.empty());
    EXPECT_EQ(isas.front(), TjoinIsa::Base);
    TisaScope scope;
    std::mt19937 gen(93);

    // out: the block's result (size entries), ill: its flags; want the same from one-lane joins.
    const auto check = [&](const std::vector<Tcomplex> &out, unsigned ill,
                           const std::vector<std::vector<Tcomplex>> &want, unsigned wantIll, int size, int lanes) {
        EXPECT_EQ(ill, wantIll);
        for (int f = 0; f < lanes; ++f)
            for (int e = 0; e < size * size; ++e) {
                const Tcomplex got = LaneEntry(out.data(), lanes, e, f), w = want[std::size_t(f)][std::size_t(e)];
                ASSERT_TRUE(SameBits(got, w)) << "lane " << f << " entry " << e << ": " << got.r << "," << got.i
                                              << " against " << w.r << "," << w.i;
            }
    };

    for (const int lanes : laneCounts)
        for (const Tspecial special : {Tspecial::None, Tspecial::Ill, Tspecial::Zero})
            for (const TjoinIsa isa : isas) {
                SCOPED_TRACE(std::to_string(lanes) + " lanes, " + Name(special) + ", " + Name(isa));
                const int s = lanes / 2; // the special lane
                for (const Tconnected &c : connected) {
                    SCOPED_TRACE("connected " + std::to_string(c.p) + "x" + std::to_string(c.q) + " ports " +
                                 std::to_string(c.a) + "," + std::to_string(c.b));
                    std::vector<Tcomplex> S1 = RandomLanes(gen, c.p, lanes), S2 = RandomLanes(gen, c.q, lanes);
                    if (special != Tspecial::None) {
                        SetLaneEntry(S1.data(), lanes, c.a * c.p + c.a, s, 1.0);
                        SetLaneEntry(S2.data(), lanes, c.b * c.q + c.b, s,
                                     special == Tspecial::Zero ? 1.0 : 1.0 - 1e-7);
                    }
                    const int size = c.p + c.q - 2;
                    UseJoinKernels(TjoinIsa::Base);
                    std::vector<std::vector<Tcomplex>> want;
                    unsigned wantIll = 0;
                    for (int f = 0; f < lanes; ++f) {
                        const std::vector<Tcomplex> x = Lane(S1, c.p, lanes, f), y = Lane(S2, c.q, lanes, f);
                        want.emplace_back(std::size_t(size * size));
                        wantIll |= ConnectedJoinKernel(x.data(), c.p, y.data(), c.q, c.a, c.b, want.back().data()) << f;
                    }
                    EXPECT_EQ(wantIll != 0, special != Tspecial::None);
                    UseJoinKernels(isa);
                    std::vector<Tcomplex> out(std::size_t(size * size * lanes));
                    const unsigned ill =
                        ConnectedJoinKernel(S1.data(), c.p, S2.data(), c.q, c.a, c.b, out.data(), lanes);
                    check(out, ill, want, wantIll, size, lanes);
                }
                for (const Tinner &c : inner) {
                    SCOPED_TRACE("inner " + std::to_string(c.n) + " ports " + std::to_string(c.a) + "," +
                                 std::to_string(c.b));
                    std::vector<Tcomplex> S = RandomLanes(gen, c.n, lanes);
                    if (special != Tspecial::None) {
                        // (1 - sab)(1 - sba) - saa sbb: 1 - 1 or nearly.
                        SetLaneEntry(S.data(), lanes, c.a * c.n + c.b, s, 0.0);
                        SetLaneEntry(S.data(), lanes, c.b * c.n + c.a, s, 0.0);
                        SetLaneEntry(S.data(), lanes, c.a * c.n + c.a, s, 1.0);
                        SetLaneEntry(S.data(), lanes, c.b * c.n + c.b, s, special == Tspecial::Zero ? 1.0 : 1.0 - 1e-7);
                    }
                    const int size = c.n - 2;
                    UseJoinKernels(TjoinIsa::Base);
                    std::vector<std::vector<Tcomplex>> want;
                    unsigned wantIll = 0;
                    for (int f = 0; f < lanes; ++f) {
                        const std::vector<Tcomplex> x = Lane(S, c.n, lanes, f);
                        want.emplace_back(std::size_t(size * size));
                        wantIll |= InnerJoinKernel(x.data(), c.n, c.a, c.b, want.back().data()) << f;
                    }
                    EXPECT_EQ(wantIll != 0, special != Tspecial::None);
                    UseJoinKernels(isa);
                    std::vector<Tcomplex> out(std::size_t(size * size * lanes));
                    const unsigned ill = InnerJoinKernel(S.data(), c.n, c.a, c.b, out.data(), lanes);
                    check(out, ill, want, wantIll, size, lanes);
                }
            }
}

// The kernels in use at start are the widest this processor runs; asking
// for a set it cannot run changes nothing.
TEST(JoinKernels, StartWithTheWidestRunnableSet)
{
    const std::vector<TjoinIsa> isas = RunnableIsas();
    EXPECT_EQ(JoinKernelsIsa(), isas.back());
    TisaScope scope;
    ASSERT_TRUE(UseJoinKernels(TjoinIsa::Base));
    EXPECT_EQ(JoinKernelsIsa(), TjoinIsa::Base);
    for (TjoinIsa isa : {TjoinIsa::Avx2, TjoinIsa::Avx512})
        if (std::find(isas.begin(), isas.end(), isa) == isas.end()) {
            EXPECT_FALSE(UseJoinKernels(isa)) << Name(isa);
            EXPECT_EQ(JoinKernelsIsa(), TjoinIsa::Base) << Name(isa);
        }
}
