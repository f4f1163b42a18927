#pragma once
// The join kernels' arithmetic on whole blocks of lanes (numeric/JoinKernels.h),
// written once and compiled once per instruction set: JoinKernels.cpp builds
// it for the processors every build runs on, JoinLanesAvx2.cpp and
// JoinLanesAvx512.cpp for wider registers (each a table of kernels), and
// JoinKernels.cpp picks one table from what the processor has, once.
//
// Every function here is a template on its instruction set's tag and uses
// plain double arithmetic only (no library template, no inline function of
// another header): the linker keeps one copy of each inline function for the
// whole program, and a copy compiled for wider registers must never be the
// one a plain processor calls. None of these builds contracts a product and
// a sum into one rounding, so every instruction set gives the same bits.

// The instruction sets' tags.
struct TlanesBase {};
struct TlanesAvx2 {};
struct TlanesAvx512 {};

// The kernels of one lane count. A join returns the lanes whose denominator
// is kJoinPivotFloor or less of its terms, bit f for lane f. When a lane's
// denominator is exactly zero, zero is set and out is not written: the
// caller joins those lanes one by one.
struct TlanesKernels {
    unsigned (*connected)(const double *S1, int p, const double *S2, int q, int a, int b, double *out, bool &zero);
    unsigned (*inner)(const double *S, int n, int a, int b, double *out, bool &zero);
};

// The kernels of each lane count that has them, for one instruction set.
struct TlanesTable {
    TlanesKernels one;
    TlanesKernels few;  // kJoinLanesFew lanes
    TlanesKernels many; // kJoinLanes lanes
};

// Constant tables: no code of a wider set runs until its kernels are called.
extern const TlanesTable kJoinLanesBase;
extern const TlanesTable kJoinLanesAvx2;
extern const TlanesTable kJoinLanesAvx512;

namespace join_lanes {

// The lanes' complex arithmetic on whole registers, each lane's operations
// those of Tcomplex's operators, in their order. A pointer points at an
// entry: the real parts of the L lanes, then the imaginary parts.

// x * y
template <class Isa, int L> inline void Mul(const double *x, const double *y, double *out)
{
    for (int f = 0; f < L; ++f) {
        const double r = x[f] * y[f] - x[L + f] * y[L + f];
        const double i = x[f] * y[L + f] + x[L + f] * y[f];
        out[f] = r;
        out[L + f] = i;
    }
}

// s + w * x
template <class Isa, int L> inline void MulAdd(const double *s, const double *w, const double *x, double *out)
{
    for (int f = 0; f < L; ++f) {
        const double r = s[f] + (w[f] * x[f] - w[L + f] * x[L + f]);
        const double i = s[L + f] + (w[f] * x[L + f] + w[L + f] * x[f]);
        out[f] = r;
        out[L + f] = i;
    }
}

// 1 / z with one division, as the one-lane joins' reciprocal; m holds each
// lane's z.r * z.r + z.i * z.i, found already by the lane test.
template <class Isa, int L> inline void Inverse(const double *z, const double *m, double *out)
{
    for (int f = 0; f < L; ++f) {
        const double k = 1 / m[f];
        out[f] = z[f] * k;
        out[L + f] = -z[L + f] * k;
    }
}

// 1 - z
template <class Isa, int L> inline void OneMinus(const double *z, double *out)
{
    for (int f = 0; f < L; ++f) {
        out[f] = 1.0 - z[f];
        out[L + f] = 0.0 - z[L + f];
    }
}

// x * y + u * v
template <class Isa, int L>
inline void MulMul(const double *x, const double *y, const double *u, const double *v, double *out)
{
    double xy[2 * L], uv[2 * L];
    Mul<Isa, L>(x, y, xy);
    Mul<Isa, L>(u, v, uv);
    for (int f = 0; f < 2 * L; ++f)
        out[f] = xy[f] + uv[f];
}

// All lanes of a connected join whose denominators d (|d|^2 in m) are all
// non-zero: the one-lane join's arithmetic with no guard factor, lane by
// lane, in loops over lanes. P, Q, A and B, when not -1, are p, q, a and b
// known when compiling, so that the small joins that make up most circuits
// run without loop control.
template <class Isa, int L, int P, int Q, int A, int B>
void ConnectedLanes(const double *S1, int p_, const double *S2, int q_, int a_, int b_, const double *d,
                    const double *m, double *out)
{
    const int p = P >= 0 ? P : p_, q = Q >= 0 ? Q : q_, a = A >= 0 ? A : a_, b = B >= 0 ? B : b_;
    constexpr int E = 2 * L;
    double inv[E], ci[E], w[E];
    const double *s1aa = S1 + (a * p + a) * E, *s2bb = S2 + (b * q + b) * E;
    const double *rowA = S1 + a * p * E, *rowB = S2 + b * q * E;
    Inverse<Isa, L>(d, m, inv);
    double *o = out;
    for (int i = 0; i < p; ++i) {
        if (i == a)
            continue;
        const double *si = S1 + i * p * E;
        Mul<Isa, L>(si + a * E, inv, ci);
        Mul<Isa, L>(ci, s2bb, w);
        for (int j = 0; j < p; ++j)
            if (j != a) {
                MulAdd<Isa, L>(si + j * E, w, rowA + j * E, o);
                o += E;
            }
        for (int j = 0; j < q; ++j)
            if (j != b) {
                Mul<Isa, L>(ci, rowB + j * E, o);
                o += E;
            }
    }
    for (int i = 0; i < q; ++i) {
        if (i == b)
            continue;
        const double *si = S2 + i * q * E;
        Mul<Isa, L>(si + b * E, inv, ci);
        Mul<Isa, L>(ci, s1aa, w);
        for (int j = 0; j < p; ++j)
            if (j != a) {
                Mul<Isa, L>(ci, rowA + j * E, o);
                o += E;
            }
        for (int j = 0; j < q; ++j)
            if (j != b) {
                MulAdd<Isa, L>(si + j * E, w, rowB + j * E, o);
                o += E;
            }
    }
}

template <class Isa, int L>
using TconnectedLanes = void (*)(const double *, int, const double *, int, int, int, const double *, const double *,
                                 double *);

// The kernels of the connected joins of up to three ports a side, compiled
// for their shape and joined ports; null where a or b is not a port.
template <class Isa, int L, int P, int Q> struct TcompiledPorts {
    template <int A, int B> static constexpr TconnectedLanes<Isa, L> One()
    {
        if constexpr (A < P && B < Q)
            return ConnectedLanes<Isa, L, P, Q, A, B>;
        else
            return nullptr;
    }
    static constexpr TconnectedLanes<Isa, L> At[9] = {One<0, 0>(), One<0, 1>(), One<0, 2>(), One<1, 0>(), One<1, 1>(),
                                                      One<1, 2>(), One<2, 0>(), One<2, 1>(), One<2, 2>()};
};

template <class Isa, int L> TconnectedLanes<Isa, L> ConnectedLanesFor(int p, int q, int a, int b)
{
    static constexpr const TconnectedLanes<Isa, L> *small[3][3] = {
        {TcompiledPorts<Isa, L, 1, 1>::At, TcompiledPorts<Isa, L, 1, 2>::At, TcompiledPorts<Isa, L, 1, 3>::At},
        {TcompiledPorts<Isa, L, 2, 1>::At, TcompiledPorts<Isa, L, 2, 2>::At, TcompiledPorts<Isa, L, 2, 3>::At},
        {TcompiledPorts<Isa, L, 3, 1>::At, TcompiledPorts<Isa, L, 3, 2>::At, TcompiledPorts<Isa, L, 3, 3>::At},
    };
    return p <= 3 && q <= 3 ? small[p - 1][q - 1][a * 3 + b] : ConnectedLanes<Isa, L, -1, -1, -1, -1>;
}

// The floor of the lane test, as a number: the same as kJoinPivotFloor.
inline constexpr double kFloor = 1e-5;

template <class Isa, int L>
unsigned ConnectedJoin(const double *x, int p, const double *y, int q, int a, int b, double *out, bool &zero)
{
    constexpr int E = 2 * L;
    const double *s1aa = x + (a * p + a) * E, *s2bb = y + (b * q + b) * E;
    double d[E], bound[L], m[L];
    Mul<Isa, L>(s1aa, s2bb, d);
    for (int f = 0; f < L; ++f)
        bound[f] = kFloor * kFloor * (1.0 + (d[f] * d[f] + d[L + f] * d[L + f]));
    OneMinus<Isa, L>(d, d);
    for (int f = 0; f < L; ++f)
        m[f] = d[f] * d[f] + d[L + f] * d[L + f];
    // A whole-register test first: the lanes are told apart only when one is
    // ill (a zero denominator is ill too).
    long long any = 0;
    for (int f = 0; f < L; ++f)
        any |= m[f] <= bound[f] ? -1 : 0;
    unsigned ill = 0;
    zero = false;
    if (any)
        for (int f = 0; f < L; ++f) {
            ill |= unsigned(m[f] <= bound[f]) << f;
            zero = zero || (d[f] == 0 && d[L + f] == 0);
        }
    if (!zero)
        ConnectedLanesFor<Isa, L>(p, q, a, b)(x, p, y, q, a, b, d, m, out);
    return ill;
}

template <class Isa, int L, int Nc>
void InnerLanes(const double *S, int n_, int a, int b, double *out, const double *D, const double *m)
{
    const int n = Nc ? Nc : n_;
    constexpr int E = 2 * L;
    double k[E], oneMinusSba[E], oneMinusSab[E], wa[E], wb[E], t[E];
    const auto at = [&](int r, int c) { return S + (r * n + c) * E; };
    const double *saa = at(a, a), *sbb = at(b, b), *sab = at(a, b), *sba = at(b, a);
    Inverse<Isa, L>(D, m, k);
    OneMinus<Isa, L>(sba, oneMinusSba);
    OneMinus<Isa, L>(sab, oneMinusSab);
    double *o = out;
    for (int i = 0; i < n; ++i) {
        if (i == a || i == b)
            continue;
        const double *sia = at(i, a), *sib = at(i, b);
        MulMul<Isa, L>(sib, oneMinusSba, sbb, sia, t);
        Mul<Isa, L>(k, t, wa);
        MulMul<Isa, L>(sia, oneMinusSab, saa, sib, t);
        Mul<Isa, L>(k, t, wb);
        for (int j = 0; j < n; ++j)
            if (j != a && j != b) {
                // (s + wa * saj) + wb * sbj
                MulAdd<Isa, L>(at(i, j), wa, at(a, j), t);
                MulAdd<Isa, L>(t, wb, at(b, j), o);
                o += E;
            }
    }
}

template <class Isa, int L>
using TinnerLanes = void (*)(const double *, int, int, int, double *, const double *, const double *);

template <class Isa, int L> unsigned InnerJoin(const double *S, int n, int a, int b, double *out, bool &zero)
{
    constexpr int E = 2 * L;
    const auto at = [&](int r, int c) { return S + (r * n + c) * E; };
    // D = (1 - sab)(1 - sba) - saa sbb, ill when |D|^2 is the floor^2 of |t1|^2 + |t2|^2 or less.
    double u[E], v[E], t1[E], t2[E], D[E], m[L];
    OneMinus<Isa, L>(at(a, b), u);
    OneMinus<Isa, L>(at(b, a), v);
    Mul<Isa, L>(u, v, t1);
    Mul<Isa, L>(at(a, a), at(b, b), t2);
    for (int f = 0; f < E; ++f)
        D[f] = t1[f] - t2[f];
    long long any = 0;
    for (int f = 0; f < L; ++f) {
        m[f] = D[f] * D[f] + D[L + f] * D[L + f];
        const double bound =
            kFloor * kFloor * ((t1[f] * t1[f] + t1[L + f] * t1[L + f]) + (t2[f] * t2[f] + t2[L + f] * t2[L + f]));
        any |= m[f] <= bound ? -1 : 0;
    }
    unsigned ill = 0;
    zero = false;
    if (any)
        for (int f = 0; f < L; ++f) {
            const double bound =
                kFloor * kFloor * ((t1[f] * t1[f] + t1[L + f] * t1[L + f]) + (t2[f] * t2[f] + t2[L + f] * t2[L + f]));
            ill |= unsigned(m[f] <= bound) << f;
            zero = zero || (D[f] == 0 && D[L + f] == 0);
        }
    if (zero)
        return ill;
    static constexpr TinnerLanes<Isa, L> small[3] = {InnerLanes<Isa, L, 2>, InnerLanes<Isa, L, 3>,
                                                     InnerLanes<Isa, L, 4>};
    const TinnerLanes<Isa, L> kernel = n >= 2 && n <= 4 ? small[n - 2] : InnerLanes<Isa, L, 0>;
    kernel(S, n, a, b, out, D, m);
    return ill;
}

template <class Isa, int Few, int Many> constexpr TlanesTable Table()
{
    return {{ConnectedJoin<Isa, 1>, InnerJoin<Isa, 1>},
            {ConnectedJoin<Isa, Few>, InnerJoin<Isa, Few>},
            {ConnectedJoin<Isa, Many>, InnerJoin<Isa, Many>}};
}

} // namespace join_lanes
