/*
 * Joins ports of S-matrices and noise correlation matrices held in lanes. The S joins read a
 * kernel table through Chosen, the one piece of shared state; a kernel for the lane count runs the
 * whole block, and when it reports an exactly zero denominator the one-lane functions redo it.
 * Other lane counts use those functions from the start. The noise joins have no tables and run
 * lane by lane.
 */
#include "numeric/JoinKernels.h"

#include "numeric/JoinLanes.h"

#include <atomic>
#include <bit>
#include <cstdint>

namespace {

// Used in place of 1 when a join's denominator is exactly zero.
const double kDegenerateH = std::bit_cast<double>(std::uint64_t{0x3FEFFFFFFFFFD48C});

double Guard(const Tcomplex &denominator)
{
    // Only an exact zero is replaced: a merely small denominator keeps the factor 1 and is left to
    // IllConditioned. For a loop product of 1 the guarded denominator becomes 1 - h * h, about
    // 2.47e-12, which can be inverted.
    return denominator == Tcomplex{} ? kDegenerateH : 1.0;
}

// Whether the denominator d = t1 - t2 is small beside its terms.
bool IllConditioned(const Tcomplex &d, const Tcomplex &t1, const Tcomplex &t2)
{
    // Comparing squares spares the square roots. With t1 = 1 and t2 = 0.99999, |d|^2 is 1e-10
    // against a bound of about 2e-10, so the lane is ill; equality counts too, which covers d and
    // both terms being zero.
    return CMagSqr(d) <= kJoinPivotFloor * kJoinPivotFloor * (CMagSqr(t1) + CMagSqr(t2));
}

// 1 / d with one division.
Tcomplex Reciprocal(const Tcomplex &d)
{
    const double k = 1 / (d.r * d.r + d.i * d.i);
    return {d.r * k, -d.i * k};
}

// Entry (r, c) of lane f of an n-port stored with the given lanes.
struct Tlane {
    const Tcomplex *M;
    int n, lanes, f;
    Tcomplex operator()(int r, int c) const { return LaneEntry(M, lanes, r * n + c, f); }
};

// One lane of a connected join, any denominator. With h = 1 the products by
// h are exact: they are skipped, as the lanes' common path does.
void ConnectedLane(const Tlane &s1, const Tlane &s2, int a, int b, Tcomplex *out, int f)
{
    const int p = s1.n, q = s2.n, L = s1.lanes;
    const Tcomplex s1aa = s1(a, a), s2bb = s2(b, b);
    const double h = Guard(1.0 - s1aa * s2bb);
    const double h2 = h * h;
    const bool exact = h == 1.0;
    // Delta is rebuilt with h in it, since the unguarded one may be the zero that Guard found.
    const Tcomplex invDelta = Reciprocal(1.0 - (exact ? s1aa : h2 * s1aa) * s2bb);
    const Tcomplex hs2bb = exact ? s2bb : h * s2bb;
    const Tcomplex hs1aa = exact ? s1aa : h * s1aa;
    // What reaches the joined node from a port, scaled by the loop.
    const auto reach = [&](const Tcomplex &s) { return (exact ? s : h2 * s) * invDelta; };
    // out is filled in sequence, so the loops must visit rows and columns in result order. With p
    // = 3, a = 1, q = 2, b = 0 that is S1's ports 0 and 2, then S2's port 1.
    int o = 0;
    for (int i = 0; i < p; ++i) {
        if (i == a)
            continue;
        // ci carries a wave from the joint out to port i; w adds the reflection at S2's port b,
        // for waves that came in through S1 and turn round there.
        const Tcomplex ci = reach(s1(i, a)), w = ci * hs2bb;
        for (int j = 0; j < p; ++j)
            if (j != a)
                SetLaneEntry(out, L, o++, f, s1(i, j) + w * s1(a, j));
        for (int j = 0; j < q; ++j)
            if (j != b)
                SetLaneEntry(out, L, o++, f, ci * s2(b, j));
    }
    for (int i = 0; i < q; ++i) {
        if (i == b)
            continue;
        const Tcomplex ci = reach(s2(i, b)), w = ci * hs1aa;
        for (int j = 0; j < p; ++j)
            if (j != a)
                SetLaneEntry(out, L, o++, f, ci * s1(a, j));
        for (int j = 0; j < q; ++j)
            if (j != b)
                SetLaneEntry(out, L, o++, f, s2(i, j) + w * s2(b, j));
    }
}

Tcomplex InnerDenominator(const Tlane &s, int a, int b)
{
    return (1.0 - s(a, b)) * (1.0 - s(b, a)) - s(a, a) * s(b, b);
}

void InnerLane(const Tlane &s, int a, int b, Tcomplex *out, int f)
{
    const int n = s.n, L = s.lanes;
    const Tcomplex sab = s(a, b), sba = s(b, a), saa = s(a, a), sbb = s(b, b);
    const Tcomplex D = InnerDenominator(s, a, b);
    const double h = Guard(D);
    // The guarded form scales each joined S-parameter by h. With sab = sba = 1 and saa = sbb = 0,
    // D is zero and the rebuilt denominator is (1 - h)^2, about 1.5e-24.
    const Tcomplex k =
        h == 1.0 ? Reciprocal(D) : (h * h * h) * Reciprocal((1.0 - h * sab) * (1.0 - h * sba) - h * h * saa * sbb);
    const Tcomplex oneMinusSba = 1.0 - sba;
    const Tcomplex oneMinusSab = 1.0 - sab;
    int o = 0;
    for (int i = 0; i < n; ++i) {
        if (i == a || i == b)
            continue;
        // Row i's weights of the waves leaving the joined ports a and b.
        const Tcomplex wa = k * (s(i, b) * oneMinusSba + sbb * s(i, a));
        const Tcomplex wb = k * (s(i, a) * oneMinusSab + saa * s(i, b));
        for (int j = 0; j < n; ++j)
            if (j != a && j != b)
                SetLaneEntry(out, L, o++, f, s(i, j) + wa * s(a, j) + wb * s(b, j));
    }
}

// The noise joins: each remaining port's noise wave becomes its own plus
// weighted waves of the joined ports; the correlation matrix follows and is
// filled Hermitian (the upper triangle computed, the lower its mirror).

void NoiseConnectedLane(const Tlane &s1, const Tlane &c1, const Tlane &s2, const Tlane &c2, int a, int b, Tcomplex *out,
                        Tcomplex *scratch, int f)
{
    const int p = s1.n, q = s2.n, L = s1.lanes;
    const Tcomplex saa = s1(a, a);
    const Tcomplex sbb = s2(b, b);
    const double k = Guard(1.0 - saa * sbb);
    const double k2 = k * k, k3 = k2 * k, k4 = k2 * k2;
    const Tcomplex invD = Reciprocal(1.0 - k2 * saa * sbb);
    const double invD2 = CMagSqr(invD);
    const Tcomplex caa = c1(a, a);
    const Tcomplex cbb = c2(b, b);
    const int n = p + q - 2;
    const int m1 = p - 1;

    // Coefficients of the joined waves, indexed by result port: alpha and
    // beta on S1's ports (first m1), gamma and delta on S2's.
    Tcomplex *onA = scratch;     // alpha_i, then gamma_j: weight of S1's joined wave
    Tcomplex *onB = scratch + n; // beta_i, then delta_j: weight of S2's joined wave
    for (int i = 0, r = 0; i < p; ++i) {
        if (i == a)
            continue;
        const Tcomplex s = s1(i, a);
        // S1's own wave at a reflects at S2's port b before it comes back through s, hence the
        // factor sbb; S2's wave enters S1 directly.
        onA[r] = k2 * s * sbb * invD;
        onB[r] = k * s * invD;
        ++r;
    }
    for (int j = 0, r = m1; j < q; ++j) {
        if (j == b)
            continue;
        const Tcomplex s = s2(j, b);
        onA[r] = k * s * invD;
        onB[r] = k2 * saa * s * invD;
        ++r;
    }

    // Result port r's own index in its network.
    auto own1 = [a](int r) { return r < a ? r : r + 1; };
    auto own2 = [b, m1](int r) { return r - m1 < b ? r - m1 : r - m1 + 1; };

    // These gather what the joined waves add by themselves, once for all entries: with k = 1,
    // s1(i, a) * conj(s1(j, a)) * loopA equals onA[r] * conj(onA[c]) * caa + onB[r] * conj(onB[c])
    // * cbb.
    const Tcomplex loopA = (CMagSqr(sbb) * caa + cbb) * (k4 * invD2);
    const Tcomplex loopB = (CMagSqr(saa) * cbb + caa) * (k4 * invD2);
    const Tcomplex cross = (caa * sbb + cbb * CConj(saa)) * (k3 * invD2);

    for (int c = 0; c < n; ++c) {
        // Because r never exceeds c, a row of S2 with a column of S1 does not occur here; the
        // mirror write fills that block.
        for (int r = 0; r <= c; ++r) {
            Tcomplex v;
            if (c < m1) { // both of S1
                const int i = own1(r), j = own1(c);
                v = c1(i, j) + onA[r] * c1(a, j) + CConj(onA[c]) * c1(i, a) + s1(i, a) * CConj(s1(j, a)) * loopA;
            } else if (r >= m1) { // both of S2
                const int i = own2(r), j = own2(c);
                v = c2(i, j) + onB[r] * c2(b, j) + CConj(onB[c]) * c2(i, b) + s2(i, b) * CConj(s2(j, b)) * loopB;
            } else { // row of S1, column of S2
                const int i = own1(r), j = own2(c);
                // With the two networks uncorrelated there is no direct term between i and j; only
                // the joined waves link them.
                v = s1(i, a) * CConj(s2(j, b)) * cross + onB[r] * c2(b, j) + c1(i, a) * CConj(onA[c]);
            }
            SetLaneEntry(out, L, r * n + c, f, v);
            if (r != c)
                SetLaneEntry(out, L, c * n + r, f, CConj(v));
        }
    }
}

void NoiseInnerLane(const Tlane &s, const Tlane &C, int a, int b, Tcomplex *out, Tcomplex *scratch, int f)
{
    const int n = s.n, L = s.lanes;
    const Tcomplex sab = s(a, b), sba = s(b, a), saa = s(a, a), sbb = s(b, b);
    const double k = Guard(InnerDenominator(s, a, b));
    const double k2 = k * k;
    const Tcomplex invD = Reciprocal((1.0 - k * sab) * (1.0 - k * sba) - k2 * saa * sbb);
    const int m = n - 2;
    Tcomplex *G = scratch;
    Tcomplex *Q = scratch + m;

    auto own = [a, b](int r) {
        // The lower joined port must be skipped first, as the second test works on the index
        // already shifted. With a = 3, b = 1 and n = 5, r = 0, 1, 2 give ports 0, 2, 4.
        const int lo = a < b ? a : b, hi = a < b ? b : a;
        int i = r;
        if (i >= lo)
            ++i;
        if (i >= hi)
            ++i;
        return i;
    };
    for (int r = 0; r < m; ++r) {
        const int i = own(r);
        G[r] = k2 * (s(i, b) * (1.0 - sba) + sbb * s(i, a)) * invD;
        Q[r] = k2 * (s(i, a) * (1.0 - sab) + saa * s(i, b)) * invD;
    }
    const Tcomplex caa = C(a, a), cab = C(a, b), cba = C(b, a), cbb = C(b, b);
    for (int c = 0; c < m; ++c) {
        const int j = own(c);
        for (int r = 0; r <= c; ++r) {
            const int i = own(r);
            // This is (1, G[r], Q[r]) times the block of C with rows i, a, b and columns j, a, b,
            // times the conjugate of (1, G[c], Q[c]); each bracket is one column of the block.
            const Tcomplex v = (C(i, j) + G[r] * C(a, j) + Q[r] * C(b, j)) +
                               CConj(G[c]) * (C(i, a) + G[r] * caa + Q[r] * cba) +
                               CConj(Q[c]) * (C(i, b) + G[r] * cab + Q[r] * cbb);
            SetLaneEntry(out, L, r * m + c, f, v);
            if (r != c)
                SetLaneEntry(out, L, c * m + r, f, CConj(v));
        }
    }
}

} // namespace

// The extern declaration in JoinLanes.h gives this table external linkage; constexpr alone would
// keep it internal to this file.
constexpr TlanesTable kJoinLanesBase = join_lanes::Table<TlanesBase, kJoinLanesFew, kJoinLanes>();

namespace {

const TlanesTable *TableOf(TjoinIsa isa)
{
#ifdef TRELLIN_JOIN_LANES_X86
    __builtin_cpu_init();
    if (isa == TjoinIsa::Avx2)
        return __builtin_cpu_supports("avx2") ? &kJoinLanesAvx2 : nullptr;
    if (isa == TjoinIsa::Avx512)
        return __builtin_cpu_supports("avx512f") ? &kJoinLanesAvx512 : nullptr;
#endif
    return isa == TjoinIsa::Base ? &kJoinLanesBase : nullptr;
}

// The table in use, first the widest the processor has.
std::atomic<const TlanesTable *> &Chosen()
{
    // Initialized once, on first use, even when several threads arrive together. It never holds
    // null: the fallback is the base table, and UseJoinKernels stores only a table it found.
    static std::atomic<const TlanesTable *> table{[] {
        for (TjoinIsa isa : {TjoinIsa::Avx512, TjoinIsa::Avx2})
            if (const TlanesTable *t = TableOf(isa))
                return t;
        return &kJoinLanesBase;
    }()};
    return table;
}

const TlanesKernels *KernelsFor(int lanes)
{
    // Relaxed order is enough because the tables are constants. The pointer is read once per join,
    // so a join never mixes two tables.
    const TlanesTable *t = Chosen().load(std::memory_order_relaxed);
    return lanes == kJoinLanes ? &t->many : lanes == kJoinLanesFew ? &t->few : lanes == 1 ? &t->one : nullptr;
}

} // namespace

TjoinIsa JoinKernelsIsa()
{
    const TlanesTable *t = Chosen().load();
    for (TjoinIsa isa : {TjoinIsa::Avx512, TjoinIsa::Avx2})
        if (t == TableOf(isa))
            return isa;
    return TjoinIsa::Base;
}

bool UseJoinKernels(TjoinIsa isa)
{
    const TlanesTable *t = TableOf(isa);
    if (t)
        Chosen() = t;
    return t != nullptr;
}

unsigned ConnectedJoinKernel(const Tcomplex *S1, int p, const Tcomplex *S2, int q, int a, int b, Tcomplex *out,
                             int lanes)
{
    if (const TlanesKernels *k = KernelsFor(lanes)) {
        bool zero = false;
        const unsigned ill = k->connected(reinterpret_cast<const double *>(S1), p, reinterpret_cast<const double *>(S2),
                                          q, a, b, reinterpret_cast<double *>(out), zero);
        // The kernel leaves out unwritten if any lane is zero, so all lanes are redone, not just
        // that one; the others get the factor 1. The mask still marks the zero lane as ill.
        if (zero)
            for (int f = 0; f < lanes; ++f)
                ConnectedLane({S1, p, lanes, f}, {S2, q, lanes, f}, a, b, out, f);
        return ill;
    }
    unsigned ill = 0;
    for (int f = 0; f < lanes; ++f) {
        const Tlane s1{S1, p, lanes, f}, s2{S2, q, lanes, f};
        const Tcomplex loop = s1(a, a) * s2(b, b), D = 1.0 - loop;
        // One bit per lane limits a 32-bit mask to 32 lanes. An ill lane is still joined below, so
        // out is filled either way.
        if (IllConditioned(D, 1.0, loop))
            ill |= 1u << f;
        ConnectedLane(s1, s2, a, b, out, f);
    }
    return ill;
}

unsigned InnerJoinKernel(const Tcomplex *S, int n, int a, int b, Tcomplex *out, int lanes)
{
    if (const TlanesKernels *k = KernelsFor(lanes)) {
        bool zero = false;
        const unsigned ill =
            k->inner(reinterpret_cast<const double *>(S), n, a, b, reinterpret_cast<double *>(out), zero);
        if (zero)
            for (int f = 0; f < lanes; ++f)
                InnerLane({S, n, lanes, f}, a, b, out, f);
        return ill;
    }
    unsigned ill = 0;
    for (int f = 0; f < lanes; ++f) {
        const Tlane s{S, n, lanes, f};
        // The two terms of InnerDenominator are kept apart because the test measures their
        // difference against their sizes.
        const Tcomplex t1 = (1.0 - s(a, b)) * (1.0 - s(b, a)), t2 = s(a, a) * s(b, b);
        if (IllConditioned(t1 - t2, t1, t2))
            ill |= 1u << f;
        InnerLane(s, a, b, out, f);
    }
    return ill;
}

void NoiseConnectedJoinKernel(const Tcomplex *S1, const Tcomplex *C1, int p, const Tcomplex *S2, const Tcomplex *C2,
                              int q, int a, int b, Tcomplex *out, Tcomplex *scratch, int lanes)
{
    // Each lane refills scratch before reading it, so one buffer serves them all; concurrent calls
    // need separate ones.
    for (int f = 0; f < lanes; ++f)
        NoiseConnectedLane({S1, p, lanes, f}, {C1, p, lanes, f}, {S2, q, lanes, f}, {C2, q, lanes, f}, a, b, out,
                           scratch, f);
}

void NoiseInnerJoinKernel(const Tcomplex *S, const Tcomplex *C, int n, int a, int b, Tcomplex *out, Tcomplex *scratch,
                          int lanes)
{
    // With n = 2 no port remains and nothing is written.
    for (int f = 0; f < lanes; ++f)
        NoiseInnerLane({S, n, lanes, f}, {C, n, lanes, f}, a, b, out, scratch, f);
}
