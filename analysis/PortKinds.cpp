// The kinds read straight from the source's matrices: port parameters, the
// linear kinds, group delay and mixed-mode parameters.
#include "analysis/KindHandlers.h"

#include "analysis/EqMath.h"
#include "analysis/QuickAnalysis.h"
#include "analysis/TwoPort.h"
#include "numeric/Errors.h"
#include "numeric/GaussJordan.h"
#include "numeric/NetworkParams.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace KindHandlers
{

namespace
{

const Tcomplex kFifty{50, 0};

// Element [row, col] (0-based) of the converted two-port that a T, ABCD, H
// or G kind takes. The two-port is the source's ports from and to, the
// others terminated in their own impedances; T is of waves referred to the
// ports' impedances, as S is, and the others of voltages and currents.
Tcomplex TwoPortElement(TSubmeasure kind, const TCmatrix &M, int from, int to, const TCvector &ports)
{
    int first = M_G11;
    TTwoPortRec rec;
    if (kind >= M_T11 && kind <= M_T22) {
        first = M_T11;
        const TCmatrix t = TwoPortStoT(TwoPortSub(M, from, to));
        rec = {t(0, 0), t(0, 1), t(1, 0), t(1, 1)};
        const int element = kind - first;
        return TwoPortRecGet(rec, element / 2, element % 2);
    }
    TCvector pair;
    if (ports.GetLength() > std::max(from, to)) {
        pair = TCvector(2);
        pair[0] = ports[from];
        pair[1] = ports[to];
    }
    const TCmatrix S = StoSFifty(TwoPortSub(M, from, to), pair);
    if (kind >= M_ABCDA && kind <= M_ABCDD) {
        first = M_ABCDA;
        const TCmatrix a = TwoPortStoABCD(S);
        rec = {a(0, 0), a(0, 1), a(1, 0), a(1, 1)};
    } else if (kind >= M_H11 && kind <= M_H22) {
        first = M_H11;
        rec = TwoPortStoH(TwoPortSubRec(S, 0, 1), kFifty, kFifty);
    } else {
        rec = TwoPortStoG(TwoPortSubRec(S, 0, 1), kFifty, kFifty);
    }
    const int element = kind - first; // [1,1], [1,2], [2,1], [2,2]
    return TwoPortRecGet(rec, element / 2, element % 2);
}

// Element [row, col] of Y = (Z0 (S + I))^-1 (I - S) or Z = (I - S)^-1 Z0 (S + I)
// at a resistive 50-ohm reference, as StoY and StoZ give it, solved for the
// one column the element lies in. The work space is the caller's, so a sweep
// allocates it once.
Tcomplex ConvertedElement(TSubmeasure kind, const TCmatrix &S, int row, int col, std::vector<Tcomplex> &work,
                          std::vector<Tcomplex> &rhs)
{
    const int n = S.GetRows();
    work.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    rhs.resize(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const Tcomplex plus = kFifty * (S(r, c) + (r == c ? 1.0 : 0.0));
            const Tcomplex minus = (r == c ? Tcomplex{1, 0} : Tcomplex{}) - S(r, c);
            work[static_cast<std::size_t>(r * n + c)] = kind == M_Y ? plus : minus;
            if (c == col)
                rhs[static_cast<std::size_t>(r)] = kind == M_Y ? minus : plus;
        }
    }
    gauss_jordan::Solve(work.data(), n, rhs.data(), 1);
    return rhs[static_cast<std::size_t>(row)];
}

// Runs a conversion at sweep point i; a network that has no such parameters
// there (a singular matrix) is the user's to know about, not an assertion.
template <typename F> auto AtPoint(const TSweepPoints &sweep, int i, const char *parameters, F convert)
{
    try {
        return convert();
    } catch (const EAssertionFailed &) {
        throw EMathError(std::string("The network has no ") + parameters + " parameters at " +
                         FreqToStr(sweep.Abs(i)));
    }
}

} // namespace

void PortParameters(TmeasureCalc &m, TSubmeasure kind)
{
    const TSweepPoints &sweep = RequireXsweep(m);
    const bool twoPort = kind >= M_T11 && kind <= M_G22;
    const TsharedMatrices list = SourceMatrices(m, sweep, twoPort ? 2 : 1, true);
    const TCmatrixList &mats = *list;
    const bool complexChart = m.IsComplex();
    const int from = m.From - 1, to = m.FTo - 1;
    const int n = sweep.Count();
    // Y and Z are of the network itself, whatever its ports' impedances.
    const TCvector ports = m.PortImpedances();
    StartResults(m, n);
    std::vector<Tcomplex> work, rhs;
    for (int i = 0; i < n; ++i) {
        const TCmatrix &M = mats[static_cast<std::size_t>(i)];
        Tcomplex z;
        if (kind == M_S)
            z = M(to, from);
        else if (kind == M_Y || kind == M_Z)
            z = AtPoint(sweep, i, kind == M_Y ? "Y" : "Z",
                        [&] { return ConvertedElement(kind, StoSFifty(M, ports), to, from, work, rhs); });
        else
            z = TwoPortElement(kind, M, from, to, ports);
        m.results[i] = GridFinish(complexChart, m.ComplexMod, m.IsdB, z);
    }
}

void Linear(TmeasureCalc &m, TSubmeasure kind)
{
    const TSweepPoints &sweep = RequireXsweep(m);
    const TsharedMatrices list = SourceMatrices(m, sweep, kind == M_ZODD || kind == M_ZEVEN ? 2 : 1, true);
    const TCmatrixList &mats = *list;
    const bool complexChart = m.IsComplex();
    const int from = m.From - 1, to = m.FTo - 1;
    const int n = sweep.Count();
    const TCvector ports = m.PortImpedances();
    StartResults(m, n);
    for (int i = 0; i < n; ++i) {
        const TCmatrix &M = mats[static_cast<std::size_t>(i)];
        switch (kind) {
        case M_VSWR: {
            const double g = CMag(M(to, to));
            m.results[i] = FloatDiv(1 + g, 1 - g);
            break;
        }
        case M_ZODD:
        case M_ZEVEN: {
            const TCmatrix Z = AtPoint(sweep, i, "Z", [&] { return StoZ(StoSFifty(M, ports), kFifty); });
            const Tcomplex z = kind == M_ZODD ? Z(from, from) - Z(from, to) : Z(from, from) + Z(from, to);
            m.results[i] = GridFinish(complexChart, m.ComplexMod, m.IsdB, z);
            break;
        }
        default: // M_ZIN: the port's reflection against its own impedance, the other ports terminated in theirs
            m.results[i] =
                GridFinish(complexChart, m.ComplexMod, m.IsdB, CMul(GammaToZ(M(to, to)), PortReference(m, to)));
            break;
        }
    }
}

void GroupDelay(TmeasureCalc &m, TSubmeasure)
{
    const TSweepPoints &sweep = RequireXsweep(m);
    const int n = sweep.Count();
    if (n < 2)
        throw ETrellinError("Group delay needs an X sweep of at least two points");
    const TsharedMatrices list = SourceMatrices(m, sweep, 1, true);
    const TCmatrixList &mats = *list;
    const int from = m.From - 1, to = m.FTo - 1;

    std::vector<double> hertz(static_cast<std::size_t>(n));
    std::vector<Tcomplex> path(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        hertz[static_cast<std::size_t>(i)] = sweep.Abs(i);
        path[static_cast<std::size_t>(i)] = mats[static_cast<std::size_t>(i)](to, from);
    }
    // The chart's rule (Functions > Group Delay): both read the same delay at every point.
    const std::vector<double> delays = GroupDelays(hertz, path, 1);
    double largest = 0;
    for (double d : delays)
        largest = std::max(largest, std::fabs(Finite(d)));
    // Seconds scaled by the power of 1000 that brings the largest delay to 1
    // or more, down to femtoseconds.
    m.Units = "S";
    const double scale = GroupDelayScale(largest, m.Units);
    StartResults(m, n);
    for (int i = 0; i < n; ++i)
        m.results[i] = Finite(delays[static_cast<std::size_t>(i)]) * scale;
}

void MixedMode(TmeasureCalc &m, TSubmeasure kind)
{
    const TSweepPoints &sweep = RequireXsweep(m);
    const TsharedMatrices list = SourceMatrices(m, sweep, 4, false);
    const TCmatrixList &mats = *list;
    const int ports = mats.front().GetRows();
    if (ports % 2 != 0)
        throw ERangeError("Mixed-mode parameters need an even number of ports; the source has " +
                          std::to_string(ports));
    const int h = ports / 2;
    for (const int port : {m.From, m.FTo})
        if (port < 1 || port > h)
            throw ERangeError("Mixed-mode port " + std::to_string(port) + " is not one of the source's " +
                              std::to_string(h) + " port pairs");

    // Rows 0 .. h-1 of U give the differential modes of the port pairs
    // (1, 2), (3, 4), ..., rows h .. n-1 the common modes.
    const double r = 1 / std::sqrt(2.0);
    TCmatrix U(ports);
    for (int p = 0; p < h; ++p) {
        U(p, 2 * p) = r;
        U(p, 2 * p + 1) = -r;
        U(p + h, 2 * p) = r;
        U(p + h, 2 * p + 1) = r;
    }
    const TCmatrix Uinv = MatInverse(U);
    const bool commonRow = kind == M_SCC || kind == M_SCD;
    const bool commonCol = kind == M_SCC || kind == M_SDC;
    const int row = (commonRow ? h : 0) + m.From - 1;
    const int col = (commonCol ? h : 0) + m.FTo - 1;

    // One element of U * M * U^-1 per point, over the non-zero entries of
    // U's row and U^-1's column only.
    std::vector<std::pair<int, Tcomplex>> left, right;
    for (int a = 0; a < ports; ++a) {
        if (U(row, a) != Tcomplex{})
            left.emplace_back(a, U(row, a));
        if (Uinv(a, col) != Tcomplex{})
            right.emplace_back(a, Uinv(a, col));
    }
    const bool complexChart = m.IsComplex();
    const int n = sweep.Count();
    StartResults(m, n);
    for (int i = 0; i < n; ++i) {
        const TCmatrix &M = mats[static_cast<std::size_t>(i)];
        Tcomplex z;
        for (const auto &[a, ua] : left)
            for (const auto &[b, vb] : right)
                z += ua * M(a, b) * vb;
        m.results[i] = GridFinish(complexChart, m.ComplexMod, m.IsdB, z);
    }
}

} // namespace KindHandlers
