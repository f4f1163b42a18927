#include "numeric/JoinKernels.h"

#include <bit>
#include <cstdint>

namespace {

// Used in place of 1 when a join's denominator is exactly zero.
const double kDegenerateH = std::bit_cast<double>(std::uint64_t{0x3FEFFFFFFFFFD48C});

double Guard(const Tcomplex &denominator)
{
    return denominator == Tcomplex{} ? kDegenerateH : 1.0;
}

} // namespace

void ConnectedJoinKernel(const Tcomplex *S1, int p, const Tcomplex *S2, int q, int a, int b, Tcomplex *out)
{
    const Tcomplex s1aa = S1[a * p + a];
    const Tcomplex s2bb = S2[b * q + b];
    const double h = Guard(1.0 - s1aa * s2bb);
    const double h2 = h * h;
    const Tcomplex invDelta = Tcomplex{1, 0} / (1.0 - h2 * s1aa * s2bb);
    const Tcomplex hs2bb = h * s2bb;
    const Tcomplex hs1aa = h * s1aa;
    const int n = p + q - 2;
    const Tcomplex *rowA = S1 + a * p; // what leaves S1's joined port
    const Tcomplex *rowB = S2 + b * q;

    Tcomplex *row = out;
    for (int i = 0; i < p; ++i) {
        if (i == a)
            continue;
        // What reaches the joined node from port i, scaled by the loop.
        const Tcomplex ci = h2 * S1[i * p + a] * invDelta;
        const Tcomplex *s = S1 + i * p;
        Tcomplex *o = row;
        for (int j = 0; j < p; ++j)
            if (j != a)
                *o++ = s[j] + ci * hs2bb * rowA[j];
        for (int j = 0; j < q; ++j)
            if (j != b)
                *o++ = ci * rowB[j];
        row += n;
    }
    for (int i = 0; i < q; ++i) {
        if (i == b)
            continue;
        const Tcomplex ci = h2 * S2[i * q + b] * invDelta;
        const Tcomplex *s = S2 + i * q;
        Tcomplex *o = row;
        for (int j = 0; j < p; ++j)
            if (j != a)
                *o++ = ci * rowA[j];
        for (int j = 0; j < q; ++j)
            if (j != b)
                *o++ = s[j] + ci * hs1aa * rowB[j];
        row += n;
    }
}

void InnerJoinKernel(const Tcomplex *S, int n, int a, int b, Tcomplex *out)
{
    const Tcomplex sab = S[a * n + b], sba = S[b * n + a], saa = S[a * n + a], sbb = S[b * n + b];
    const double h = Guard((1.0 - sab) * (1.0 - sba) - saa * sbb);
    const Tcomplex delta = (1.0 - h * sab) * (1.0 - h * sba) - h * h * saa * sbb;
    const Tcomplex k = (h * h * h) * (Tcomplex{1, 0} / delta);
    const Tcomplex oneMinusSba = 1.0 - sba;
    const Tcomplex oneMinusSab = 1.0 - sab;
    const Tcomplex *rowA = S + a * n;
    const Tcomplex *rowB = S + b * n;

    Tcomplex *o = out;
    for (int i = 0; i < n; ++i) {
        if (i == a || i == b)
            continue;
        const Tcomplex *s = S + i * n;
        // Row i's weights of the waves leaving the joined ports a and b.
        const Tcomplex wa = k * (s[b] * oneMinusSba + sbb * s[a]);
        const Tcomplex wb = k * (s[a] * oneMinusSab + saa * s[b]);
        for (int j = 0; j < n; ++j)
            if (j != a && j != b)
                *o++ = s[j] + wa * rowA[j] + wb * rowB[j];
    }
}

// The noise joins: each remaining port's noise wave becomes its own plus
// weighted waves of the joined ports; the correlation matrix follows and is
// filled Hermitian (the upper triangle computed, the lower its mirror).

void NoiseConnectedJoinKernel(const Tcomplex *S1, const Tcomplex *C1, int p, const Tcomplex *S2, const Tcomplex *C2,
                              int q, int a, int b, Tcomplex *out, Tcomplex *scratch)
{
    const Tcomplex saa = S1[a * p + a];
    const Tcomplex sbb = S2[b * q + b];
    const double k = Guard(1.0 - saa * sbb);
    const double k2 = k * k, k3 = k2 * k, k4 = k2 * k2;
    const Tcomplex invD = Tcomplex{1, 0} / (1.0 - k2 * saa * sbb);
    const double invD2 = CMagSqr(invD);
    const Tcomplex caa = C1[a * p + a];
    const Tcomplex cbb = C2[b * q + b];
    const int n = p + q - 2;
    const int m1 = p - 1;

    // Coefficients of the joined waves, indexed by result port: alpha and
    // beta on S1's ports (first m1), gamma and delta on S2's.
    Tcomplex *onA = scratch;     // alpha_i, then gamma_j: weight of S1's joined wave
    Tcomplex *onB = scratch + n; // beta_i, then delta_j: weight of S2's joined wave
    for (int i = 0, r = 0; i < p; ++i) {
        if (i == a)
            continue;
        const Tcomplex s = S1[i * p + a];
        onA[r] = k2 * s * sbb * invD;
        onB[r] = k * s * invD;
        ++r;
    }
    for (int j = 0, r = m1; j < q; ++j) {
        if (j == b)
            continue;
        const Tcomplex s = S2[j * q + b];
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
                v = C1[i * p + j] + onA[r] * C1[a * p + j] + CConj(onA[c]) * C1[i * p + a] +
                    S1[i * p + a] * CConj(S1[j * p + a]) * loopA;
            } else if (r >= m1) { // both of S2
                const int i = own2(r), j = own2(c);
                v = C2[i * q + j] + onB[r] * C2[b * q + j] + CConj(onB[c]) * C2[i * q + b] +
                    S2[i * q + b] * CConj(S2[j * q + b]) * loopB;
            } else { // row of S1, column of S2
                const int i = own1(r), j = own2(c);
                v = S1[i * p + a] * CConj(S2[j * q + b]) * cross + onB[r] * C2[b * q + j] +
                    C1[i * p + a] * CConj(onA[c]);
            }
            out[r * n + c] = v;
            if (r != c)
                out[c * n + r] = CConj(v);
        }
    }
}

void NoiseInnerJoinKernel(const Tcomplex *S, const Tcomplex *C, int n, int a, int b, Tcomplex *out,
                          Tcomplex *scratch)
{
    const Tcomplex sab = S[a * n + b], sba = S[b * n + a], saa = S[a * n + a], sbb = S[b * n + b];
    const double k = Guard((1.0 - sab) * (1.0 - sba) - saa * sbb);
    const double k2 = k * k;
    const Tcomplex invD = Tcomplex{1, 0} / ((1.0 - k * sab) * (1.0 - k * sba) - k2 * saa * sbb);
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
        G[r] = k2 * (S[i * n + b] * (1.0 - sba) + sbb * S[i * n + a]) * invD;
        Q[r] = k2 * (S[i * n + a] * (1.0 - sab) + saa * S[i * n + b]) * invD;
    }
    const Tcomplex caa = C[a * n + a], cab = C[a * n + b], cba = C[b * n + a], cbb = C[b * n + b];
    for (int c = 0; c < m; ++c) {
        const int j = own(c);
        for (int r = 0; r <= c; ++r) {
            const int i = own(r);
            const Tcomplex v = (C[i * n + j] + G[r] * C[a * n + j] + Q[r] * C[b * n + j]) +
                               CConj(G[c]) * (C[i * n + a] + G[r] * caa + Q[r] * cba) +
                               CConj(Q[c]) * (C[i * n + b] + G[r] * cab + Q[r] * cbb);
            out[r * m + c] = v;
            if (r != c)
                out[c * m + r] = CConj(v);
        }
    }
}
