#include "numeric/NetworkParams.h"

#include "numeric/Errors.h"
#include "numeric/JoinKernels.h"

#include <cmath>

namespace {

const Tcomplex kFifty{50, 0};

void requireSquare(const TCmatrix &M, const char *routine)
{
    if (M.GetRows() != M.GetCols())
        throw ETrellinError(std::string(routine) + ": Row<>Col");
}

void requireTwoPort(const TCmatrix &M, const char *routine)
{
    if (M.GetRows() != 2 || M.GetCols() != 2)
        throw ETrellinError(std::string(routine) + ": Row,Col<>2");
}

// The conversions for reference Z0 are G^-1 ... G (or G ... G^-1) with
// G = g*I and g = sqrt(Re(1/Z0)). The G factors commute with the rest, so
// they reduce to the scalar g^-1 * g: 1 for a resistive reference, NaN when
// Re(1/Z0) < 0. Re(1/Z0) = 0 makes G singular.
double referenceFactor(const Tcomplex &Z0)
{
    const double g = std::sqrt((Tcomplex{1, 0} / Z0).r);
    TRELLIN_ASSERT(g != 0);
    return (1 / g) * g;
}

TCmatrix scaled(TCmatrix M, double c)
{
    if (c != 1) {
        Tcomplex *p = M.data();
        const std::size_t count = static_cast<std::size_t>(M.GetRows()) * static_cast<std::size_t>(M.GetCols());
        for (std::size_t k = 0; k < count; ++k)
            p[k] = CMul(p[k], c);
    }
    return M;
}

// I*d + M*s, element by element.
TCmatrix identityPlus(const TCmatrix &M, const Tcomplex &d, const Tcomplex &s)
{
    const int n = M.GetRows();
    TCmatrix out(n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            out(r, c) = M(r, c) * s + (r == c ? d : Tcomplex{});
    return out;
}

// 50 ohm at each of n ports.
TCvector Fifties(int n)
{
    TCvector fifty(n);
    for (int k = 0; k < n; ++k)
        fifty[k] = kFifty;
    return fifty;
}

} // namespace

TCmatrix StoS(const TCmatrix &S, const Tcomplex &Zfrom, const Tcomplex &Zto)
{
    requireSquare(S, "StoS");
    const Tcomplex gamma = (Zto - Zfrom) / (Zto + Zfrom);
    // (S - gamma*I) x (I - gamma*S)^-1
    return MatRightDivide(identityPlus(S, -gamma, 1), identityPlus(S, 1, -gamma));
}

TCmatrix StoSPortZ(const TCmatrix &S, const TCvector &Zport)
{
    if (AllFifty(Zport))
        return S.Clone();

    const int n = S.GetRows();
    if (n == 1) {
        const Tcomplex s11 = S(0, 0);
        const Tcomplex zin = kFifty * (1.0 + s11) / (1.0 - s11);
        TCmatrix out(1);
        out(0, 0) = (zin - Zport[0]) / (zin + Zport[0]);
        return out;
    }
    return StoSPortZ(S, Fifties(n), Zport);
}

TCmatrix StoSPortZ(const TCmatrix &S, const TCvector &Zfrom, const TCvector &Zto)
{
    // With the power waves of port k referred to Zfrom and to Zto,
    // a' = F (a - G b) and b' = F (b - G a), G = (Zto - Zfrom) / (Zto + Zfrom)
    // and F = (Zfrom + Zto) / (2 sqrt(Zfrom Zto)), both diagonal: so
    // S' = F (S - G) (I - G S)^-1 F^-1.
    requireSquare(S, "StoSPortZ");
    const int n = S.GetRows();
    TCmatrix minusGamma(n);
    TCmatrix identityMinusGammaS(n);
    std::vector<double> f(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double from = Zfrom[k].r, to = Zto[k].r;
        const Tcomplex gamma((to - from) / (to + from), 0);
        for (int c = 0; c < n; ++c) {
            minusGamma(k, c) = S(k, c) - (k == c ? gamma : Tcomplex{});
            identityMinusGammaS(k, c) = (k == c ? Tcomplex{1, 0} : Tcomplex{}) - gamma * S(k, c);
        }
        f[static_cast<std::size_t>(k)] = (from + to) / (2 * std::sqrt(from * to));
        TRELLIN_ASSERT(std::isfinite(f[static_cast<std::size_t>(k)]));
    }
    TCmatrix x = MatRightDivide(minusGamma, identityMinusGammaS);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            x(r, c) = CMul(x(r, c), f[static_cast<std::size_t>(r)] / f[static_cast<std::size_t>(c)]);
    return x;
}

TCmatrix StoNPortZ(const TCmatrix &S, const TCmatrix &N, const TCvector &Zport)
{
    return StoNPortZ(S, N, Fifties(S.GetRows()), Zport);
}

TCmatrix StoNPortZ(const TCmatrix &S, const TCmatrix &N, const TCvector &Zfrom, const TCvector &Zto)
{
    // Terminating port k in Zto_k reflects Gamma_k of every wave that leaves
    // it; the waves then leave as (I - S Gamma)^-1 c, and the new reference
    // scales them by 2 sqrt(Zfrom_k Zto_k) / (Zfrom_k + Zto_k): N' = T N T^H.
    const int n = S.GetRows();
    TCmatrix T(n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const Tcomplex gamma = (Zto[c] - Zfrom[c]) / (Zto[c] + Zfrom[c]);
            T(r, c) = (r == c ? Tcomplex{1, 0} : Tcomplex{}) - S(r, c) * gamma;
        }
    T.inverse();
    for (int r = 0; r < n; ++r) {
        const double from = Zfrom[r].r, to = Zto[r].r;
        const double scale = 2 * std::sqrt(from * to) / (from + to);
        for (int c = 0; c < n; ++c)
            T(r, c) = CMul(T(r, c), scale);
    }
    return T * N * MatAdjoint(T);
}

bool AllFifty(const TCvector &Zport)
{
    for (int k = 0; k < Zport.GetLength(); ++k)
        if (Zport[k] != kFifty)
            return false;
    return true;
}

TCmatrix StoSFifty(const TCmatrix &S, const TCvector &Zport)
{
    return AllFifty(Zport) ? S : StoSPortZ(S, Zport, Fifties(S.GetRows()));
}

TCmatrix StoNFifty(const TCmatrix &S, const TCmatrix &N, const TCvector &Zport)
{
    return AllFifty(Zport) ? N : StoNPortZ(S, N, Zport, Fifties(S.GetRows()));
}

TCmatrix StoZ(const TCmatrix &S, const Tcomplex &Z0)
{
    requireSquare(S, "StoZ");
    const double c = referenceFactor(Z0);
    // (I - S)^-1 x (S*Z0 + Z0*I)
    return scaled(MatLeftDivide(identityPlus(S, 1, -1), identityPlus(S, Z0, Z0)), c);
}

TCmatrix ZtoS(const TCmatrix &Z, const Tcomplex &Z0)
{
    requireSquare(Z, "ZtoS");
    const double c = referenceFactor(Z0);
    // (Z - Z0*I) x (Z + Z0*I)^-1
    return scaled(MatRightDivide(identityPlus(Z, -Z0, 1), identityPlus(Z, Z0, 1)), c);
}

TCmatrix ZtoS(const TCmatrix &Z)
{
    return ZtoS(Z, kFifty);
}

TCmatrix StoY(const TCmatrix &S, const Tcomplex &Z0)
{
    requireSquare(S, "StoY");
    const double c = referenceFactor(Z0);
    // (S*Z0 + Z0*I)^-1 x (I - S)
    return scaled(MatLeftDivide(identityPlus(S, Z0, Z0), identityPlus(S, 1, -1)), c);
}

TCmatrix YtoS(const TCmatrix &Y, const Tcomplex &Z0)
{
    requireSquare(Y, "YtoS");
    const double c = referenceFactor(Z0);
    // (I - Z0*Y) x (I + Z0*Y)^-1
    return scaled(MatRightDivide(identityPlus(Y, 1, -Z0), identityPlus(Y, 1, Z0)), c);
}

TCmatrix YtoS(const TCmatrix &Y)
{
    return YtoS(Y, kFifty);
}

TCmatrix StoH(const TCmatrix &S, const Tcomplex &Z0)
{
    requireTwoPort(S, "StoH");
    const Tcomplex s11 = S(0, 0), s12 = S(0, 1), s21 = S(1, 0), s22 = S(1, 1);
    const Tcomplex p = s12 * s21;
    const Tcomplex d = (1.0 - s11) * (1.0 + s22) + p;
    TCmatrix h(2);
    h(0, 0) = Z0 * ((1.0 + s11) * (1.0 + s22) - p) / d;
    h(0, 1) = CDiv(2.0 * s12, d);
    h(1, 0) = CDiv(-2.0 * s21, d);
    h(1, 1) = CDiv((1.0 - s11) * (1.0 - s22) - p, Z0 * d);
    return h;
}

TCmatrix HtoS(const TCmatrix &H, const Tcomplex &Z0)
{
    requireTwoPort(H, "HtoS");
    const Tcomplex h11 = CDiv(H(0, 0), Z0);
    const Tcomplex h22 = Z0 * H(1, 1);
    const Tcomplex p = H(0, 1) * H(1, 0);
    const Tcomplex d = (h11 + 1.0) * (h22 + 1.0) - p;
    TCmatrix s(2);
    s(0, 0) = CDiv((h11 - 1.0) * (h22 + 1.0) - p, d);
    s(0, 1) = CDiv(2.0 * H(0, 1), d);
    s(1, 0) = CDiv(-2.0 * H(1, 0), d);
    s(1, 1) = CDiv((1.0 + h11) * (1.0 - h22) + p, d);
    return s;
}

TCmatrix ConnectedJoinS(const TCmatrix &S1, const TCmatrix &S2, int a, int b)
{
    const int p = S1.GetRows();
    const int q = S2.GetRows();
    TCmatrix out(p + q - 2);
    ConnectedJoinKernel(S1.data(), p, S2.data(), q, a, b, out.data());
    return out;
}

TCmatrix InnerJoinS(const TCmatrix &S, int a, int b)
{
    const int n = S.GetRows();
    TCmatrix out(n - 2);
    InnerJoinKernel(S.data(), n, a, b, out.data());
    return out;
}

TCmatrix MatDBtoRI(const TCmatrix &M)
{
    TCmatrix out(M.GetRows(), M.GetCols());
    for (int r = 0; r < M.GetRows(); ++r)
        for (int c = 0; c < M.GetCols(); ++c)
            out(r, c) = DBtoRI(M(r, c));
    return out;
}

TCmatrix MatMAtoRI(const TCmatrix &M)
{
    TCmatrix out(M.GetRows(), M.GetCols());
    for (int r = 0; r < M.GetRows(); ++r)
        for (int c = 0; c < M.GetCols(); ++c)
            out(r, c) = MAtoRI(M(r, c));
    return out;
}
