#include "numeric/JoinKernels.h"

#include <array>
#include <bit>
#include <cstdint>

namespace {

// Used in place of 1 when a join's denominator is exactly zero.
const double kDegenerateH = std::bit_cast<double>(std::uint64_t{0x3FEFFFFFFFFFD48C});

double Guard(const Tcomplex &denominator)
{
    return denominator == Tcomplex{} ? kDegenerateH : 1.0;
}

// Whether the denominator d = t1 - t2 is small beside its terms.
bool IllConditioned(const Tcomplex &d, const Tcomplex &t1, const Tcomplex &t2)
{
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
    const Tcomplex invDelta = Reciprocal(1.0 - (exact ? s1aa : h2 * s1aa) * s2bb);
    const Tcomplex hs2bb = exact ? s2bb : h * s2bb;
    const Tcomplex hs1aa = exact ? s1aa : h * s1aa;
    // What reaches the joined node from a port, scaled by the loop.
    const auto reach = [&](const Tcomplex &s) { return (exact ? s : h2 * s) * invDelta; };
    int o = 0;
    for (int i = 0; i < p; ++i) {
        if (i == a)
            continue;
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

// The lanes' complex arithmetic on whole registers, each lane's operations
// those of Tcomplex's operators, in their order. A pointer points at an
// entry: the real parts of the L lanes, then the imaginary parts.

// x * y
template <int L>
inline void Mul(const double *x, const double *y, double *out)
{
    for (int f = 0; f < L; ++f) {
        const double r = x[f] * y[f] - x[L + f] * y[L + f];
        const double i = x[f] * y[L + f] + x[L + f] * y[f];
        out[f] = r;
        out[L + f] = i;
    }
}

// s + w * x
template <int L>
inline void MulAdd(const double *s, const double *w, const double *x, double *out)
{
    for (int f = 0; f < L; ++f) {
        const double r = s[f] + (w[f] * x[f] - w[L + f] * x[L + f]);
        const double i = s[L + f] + (w[f] * x[L + f] + w[L + f] * x[f]);
        out[f] = r;
        out[L + f] = i;
    }
}

// 1 / z with one division, as Reciprocal.
template <int L>
inline void Inverse(const double *z, double *out)
{
    for (int f = 0; f < L; ++f) {
        const double k = 1 / (z[f] * z[f] + z[L + f] * z[L + f]);
        out[f] = z[f] * k;
        out[L + f] = -z[L + f] * k;
    }
}

// All lanes of a connected join whose denominators d are all non-zero: the
// arithmetic of ConnectedLane with h = 1, lane by lane, in loops over
// lanes. P, Q, A and B, when not -1, are p, q, a and b known when
// compiling, so that the small joins that make up most circuits run without
// loop control.
template <int L, int P, int Q, int A, int B>
void ConnectedLanes(const double *S1, int p_, const double *S2, int q_, int a_, int b_, const double *d, double *out)
{
    const int p = P >= 0 ? P : p_, q = Q >= 0 ? Q : q_, a = A >= 0 ? A : a_, b = B >= 0 ? B : b_;
    constexpr int E = 2 * L;
    double inv[E], ci[E], w[E];
    const double *s1aa = S1 + (a * p + a) * E, *s2bb = S2 + (b * q + b) * E;
    const double *rowA = S1 + a * p * E, *rowB = S2 + b * q * E;
    Inverse<L>(d, inv);
    double *o = out;
    for (int i = 0; i < p; ++i) {
        if (i == a)
            continue;
        const double *si = S1 + i * p * E;
        Mul<L>(si + a * E, inv, ci);
        Mul<L>(ci, s2bb, w);
        for (int j = 0; j < p; ++j)
            if (j != a) {
                MulAdd<L>(si + j * E, w, rowA + j * E, o);
                o += E;
            }
        for (int j = 0; j < q; ++j)
            if (j != b) {
                Mul<L>(ci, rowB + j * E, o);
                o += E;
            }
    }
    for (int i = 0; i < q; ++i) {
        if (i == b)
            continue;
        const double *si = S2 + i * q * E;
        Mul<L>(si + b * E, inv, ci);
        Mul<L>(ci, s1aa, w);
        for (int j = 0; j < p; ++j)
            if (j != a) {
                Mul<L>(ci, rowA + j * E, o);
                o += E;
            }
        for (int j = 0; j < q; ++j)
            if (j != b) {
                MulAdd<L>(si + j * E, w, rowB + j * E, o);
                o += E;
            }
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
    const Tcomplex k = h == 1.0 ? Reciprocal(D)
                                : (h * h * h) * Reciprocal((1.0 - h * sab) * (1.0 - h * sba) - h * h * saa * sbb);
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

// 1 - z
template <int L>
inline void OneMinus(const double *z, double *out)
{
    for (int f = 0; f < L; ++f) {
        out[f] = 1.0 - z[f];
        out[L + f] = 0.0 - z[L + f];
    }
}

// x * y + u * v
template <int L>
inline void MulMul(const double *x, const double *y, const double *u, const double *v, double *out)
{
    double xy[2 * L], uv[2 * L];
    Mul<L>(x, y, xy);
    Mul<L>(u, v, uv);
    for (int f = 0; f < 2 * L; ++f)
        out[f] = xy[f] + uv[f];
}

template <int L, int Nc>
void InnerLanes(const double *S, int n_, int a, int b, double *out, const double *D)
{
    const int n = Nc ? Nc : n_;
    constexpr int E = 2 * L;
    double k[E], oneMinusSba[E], oneMinusSab[E], wa[E], wb[E], t[E];
    const auto at = [&](int r, int c) { return S + (r * n + c) * E; };
    const double *saa = at(a, a), *sbb = at(b, b), *sab = at(a, b), *sba = at(b, a);
    Inverse<L>(D, k);
    OneMinus<L>(sba, oneMinusSba);
    OneMinus<L>(sab, oneMinusSab);
    double *o = out;
    for (int i = 0; i < n; ++i) {
        if (i == a || i == b)
            continue;
        const double *sia = at(i, a), *sib = at(i, b);
        MulMul<L>(sib, oneMinusSba, sbb, sia, t);
        Mul<L>(k, t, wa);
        MulMul<L>(sia, oneMinusSab, saa, sib, t);
        Mul<L>(k, t, wb);
        for (int j = 0; j < n; ++j)
            if (j != a && j != b) {
                // (s + wa * saj) + wb * sbj
                MulAdd<L>(at(i, j), wa, at(a, j), t);
                MulAdd<L>(t, wb, at(b, j), o);
                o += E;
            }
    }
}

// The noise joins: each remaining port's noise wave becomes its own plus
// weighted waves of the joined ports; the correlation matrix follows and is
// filled Hermitian (the upper triangle computed, the lower its mirror).

void NoiseConnectedLane(const Tlane &s1, const Tlane &c1, const Tlane &s2, const Tlane &c2, int a, int b,
                        Tcomplex *out, Tcomplex *scratch, int f)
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

    const Tcomplex loopA = (CMagSqr(sbb) * caa + cbb) * (k4 * invD2);
    const Tcomplex loopB = (CMagSqr(saa) * cbb + caa) * (k4 * invD2);
    const Tcomplex cross = (caa * sbb + cbb * CConj(saa)) * (k3 * invD2);

    for (int c = 0; c < n; ++c) {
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

namespace {

template <int L>
using TconnectedLanes = void (*)(const double *, int, const double *, int, int, int, const double *, double *);

// The kernels of the connected joins of up to three ports a side, compiled
// for their shape and joined ports.
template <int L, int P, int Q, int A, int B>
constexpr TconnectedLanes<L> Compiled()
{
    if constexpr (A < P && B < Q)
        return ConnectedLanes<L, P, Q, A, B>;
    else
        return nullptr;
}

template <int L, int P, int Q>
constexpr std::array<TconnectedLanes<L>, 9> CompiledPorts()
{
    return {Compiled<L, P, Q, 0, 0>(), Compiled<L, P, Q, 0, 1>(), Compiled<L, P, Q, 0, 2>(),
            Compiled<L, P, Q, 1, 0>(), Compiled<L, P, Q, 1, 1>(), Compiled<L, P, Q, 1, 2>(),
            Compiled<L, P, Q, 2, 0>(), Compiled<L, P, Q, 2, 1>(), Compiled<L, P, Q, 2, 2>()};
}

template <int L>
TconnectedLanes<L> ConnectedLanesFor(int p, int q, int a, int b)
{
    static constexpr std::array<TconnectedLanes<L>, 9> small[3][3] = {
        {CompiledPorts<L, 1, 1>(), CompiledPorts<L, 1, 2>(), CompiledPorts<L, 1, 3>()},
        {CompiledPorts<L, 2, 1>(), CompiledPorts<L, 2, 2>(), CompiledPorts<L, 2, 3>()},
        {CompiledPorts<L, 3, 1>(), CompiledPorts<L, 3, 2>(), CompiledPorts<L, 3, 3>()},
    };
    return p <= 3 && q <= 3 ? small[p - 1][q - 1][std::size_t(a * 3 + b)] : ConnectedLanes<L, -1, -1, -1, -1>;
}

template <int L>
unsigned ConnectedJoin(const Tcomplex *S1, int p, const Tcomplex *S2, int q, int a, int b, Tcomplex *out)
{
    constexpr int E = 2 * L;
    const double *x = reinterpret_cast<const double *>(S1), *y = reinterpret_cast<const double *>(S2);
    const double *s1aa = x + (a * p + a) * E, *s2bb = y + (b * q + b) * E;
    double d[E], bound[L], m[L];
    Mul<L>(s1aa, s2bb, d);
    for (int f = 0; f < L; ++f)
        bound[f] = kJoinPivotFloor * kJoinPivotFloor * (1.0 + (d[f] * d[f] + d[L + f] * d[L + f]));
    OneMinus<L>(d, d);
    for (int f = 0; f < L; ++f)
        m[f] = d[f] * d[f] + d[L + f] * d[L + f];
    // A whole-register test first: the lanes are told apart only when one is
    // ill (a zero denominator is ill too).
    long long any = 0;
    for (int f = 0; f < L; ++f)
        any |= m[f] <= bound[f] ? -1 : 0;
    unsigned ill = 0;
    bool zero = false;
    if (any)
        for (int f = 0; f < L; ++f) {
            ill |= unsigned(m[f] <= bound[f]) << f;
            zero = zero || (d[f] == 0 && d[L + f] == 0);
        }
    if (zero)
        for (int f = 0; f < L; ++f)
            ConnectedLane({S1, p, L, f}, {S2, q, L, f}, a, b, out, f);
    else
        ConnectedLanesFor<L>(p, q, a, b)(x, p, y, q, a, b, d, reinterpret_cast<double *>(out));
    return ill;
}

template <int L>
using TinnerLanes = void (*)(const double *, int, int, int, double *, const double *);

template <int L>
unsigned InnerJoin(const Tcomplex *S, int n, int a, int b, Tcomplex *out)
{
    constexpr int E = 2 * L;
    double D[E];
    unsigned ill = 0, zero = 0;
    for (int f = 0; f < L; ++f) {
        const Tlane s{S, n, L, f};
        const Tcomplex t1 = (1.0 - s(a, b)) * (1.0 - s(b, a)), t2 = s(a, a) * s(b, b), d = t1 - t2;
        D[f] = d.r;
        D[L + f] = d.i;
        zero |= unsigned(Guard(d) != 1.0) << f;
        ill |= unsigned(IllConditioned(d, t1, t2)) << f;
    }
    if (zero) {
        for (int f = 0; f < L; ++f)
            InnerLane({S, n, L, f}, a, b, out, f);
        return ill;
    }
    static constexpr TinnerLanes<L> small[3] = {InnerLanes<L, 2>, InnerLanes<L, 3>, InnerLanes<L, 4>};
    const TinnerLanes<L> kernel = n >= 2 && n <= 4 ? small[n - 2] : InnerLanes<L, 0>;
    kernel(reinterpret_cast<const double *>(S), n, a, b, reinterpret_cast<double *>(out), D);
    return ill;
}

} // namespace

unsigned ConnectedJoinKernel(const Tcomplex *S1, int p, const Tcomplex *S2, int q, int a, int b, Tcomplex *out,
                             int lanes)
{
    if (lanes == 1)
        return ConnectedJoin<1>(S1, p, S2, q, a, b, out);
    if (lanes == kJoinLanes)
        return ConnectedJoin<kJoinLanes>(S1, p, S2, q, a, b, out);
    unsigned ill = 0;
    for (int f = 0; f < lanes; ++f) {
        const Tlane s1{S1, p, lanes, f}, s2{S2, q, lanes, f};
        const Tcomplex loop = s1(a, a) * s2(b, b), D = 1.0 - loop;
        if (IllConditioned(D, 1.0, loop))
            ill |= 1u << f;
        ConnectedLane(s1, s2, a, b, out, f);
    }
    return ill;
}

unsigned InnerJoinKernel(const Tcomplex *S, int n, int a, int b, Tcomplex *out, int lanes)
{
    if (lanes == 1)
        return InnerJoin<1>(S, n, a, b, out);
    if (lanes == kJoinLanes)
        return InnerJoin<kJoinLanes>(S, n, a, b, out);
    unsigned ill = 0;
    for (int f = 0; f < lanes; ++f) {
        const Tlane s{S, n, lanes, f};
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
    for (int f = 0; f < lanes; ++f)
        NoiseConnectedLane({S1, p, lanes, f}, {C1, p, lanes, f}, {S2, q, lanes, f}, {C2, q, lanes, f}, a, b, out,
                           scratch, f);
}

void NoiseInnerJoinKernel(const Tcomplex *S, const Tcomplex *C, int n, int a, int b, Tcomplex *out,
                          Tcomplex *scratch, int lanes)
{
    for (int f = 0; f < lanes; ++f)
        NoiseInnerLane({S, n, lanes, f}, {C, n, lanes, f}, a, b, out, scratch, f);
}
