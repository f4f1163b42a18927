/*
 * Runs a measurement by looking up the handler for its kind, and reads the finished results back
 * at any X value. Execute fetches the sweep and calls the handler, which validates its input
 * through the KindHandlers helpers and fills results; GetValue then interpolates between them. The
 * sweep and the results are shared state on the TmeasureCalc object, so GetValue is meaningful
 * only after a run.
 */
#include "analysis/MeasureCalc.h"

#include "analysis/EqMath.h"
#include "analysis/KindHandlers.h"
#include "numeric/Errors.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

using namespace KindHandlers;

using TFamily = void (*)(TmeasureCalc &, TSubmeasure);

// The handler of kind K: returns at once when K keeps its results and has
// them, else has its family compute K.
template <TFamily F, TSubmeasure K> void Kind(TmeasureCalc &m)
{
    // Such a kind ignores a changed sweep or source until results is emptied, which Clear does.
    if (KeepsResults(K) && m.results.GetLength() > 0)
        return;
    F(m, K);
}

// One handler for the four kinds First .. First + 3, which picks the element
// by the measurement's own kind.
template <TSubmeasure First> void FourKinds(TmeasureCalc &m)
{
    // Relies on the four kinds being consecutive in TSubmeasure. A measurement whose own kind lies
    // outside them is computed as First.
    const bool own = m.Submeasure >= First && m.Submeasure <= First + 3;
    PortParameters(m, own ? m.Submeasure : First);
}

// Indexed by TSubmeasure.
constexpr TmeasureFunc handlers[MeasureKindCount] = {
    Kind<PortParameters, M_S>,
    Kind<PortParameters, M_Y>,
    Kind<PortParameters, M_Z>,
    FourKinds<M_T11>,
    FourKinds<M_T11>,
    FourKinds<M_T11>,
    FourKinds<M_T11>,
    FourKinds<M_ABCDA>,
    FourKinds<M_ABCDA>,
    FourKinds<M_ABCDA>,
    FourKinds<M_ABCDA>,
    FourKinds<M_H11>,
    FourKinds<M_H11>,
    FourKinds<M_H11>,
    FourKinds<M_H11>,
    FourKinds<M_G11>,
    FourKinds<M_G11>,
    FourKinds<M_G11>,
    FourKinds<M_G11>,
    Kind<Stability, M_K>,
    Kind<Stability, M_D>,
    Kind<Stability, M_B1>,
    Kind<Stability, M_B2>,
    Kind<Stability, M_MU1>,
    Kind<Stability, M_MU2>,
    Kind<Gains, M_GU>,
    Kind<Gains, M_GTM>,
    Kind<Gains, M_GMSG>,
    Kind<Gains, M_GMAX>,
    Kind<Linear, M_VSWR>,
    Kind<GroupDelay, M_GD>,
    Kind<Linear, M_ZODD>,
    Kind<Linear, M_ZEVEN>,
    Kind<Linear, M_ZIN>,
    Kind<Noise, M_NF>,
    Kind<Noise, M_NTMP>,
    Kind<Noise, M_GOPT>,
    Kind<Noise, M_FMIN>,
    Kind<Noise, M_RN>,
    Kind<Circles, M_ISTB>,
    Kind<Circles, M_OSTB>,
    Kind<Circles, M_NCIR>,
    Kind<Circles, M_GCIR>,
    Kind<TimeResponse, M_TIMP>,
    Kind<TimeResponse, M_TSTP>,
    Kind<TimeResponse, M_TDR>,
    Kind<TimeDomainReflectometry, M_TDRD>,
    Kind<LoadPull, M_LPCM>,
    Kind<LoadPull, M_LPSP>,
    Kind<MixedMode, M_SDD>,
    Kind<MixedMode, M_SCC>,
    Kind<MixedMode, M_SDC>,
    Kind<MixedMode, M_SCD>,
    Kind<UserEquation, M_EQ>,
};

} // namespace

TmeasureFunc KindHandler(TSubmeasure k)
{
    // The table is read by position, so a new kind needs its entry at the same place as in the
    // enum. An entry missing at the end is null, which Execute reports as an unknown kind.
    return k >= 0 && k < MeasureKindCount ? handlers[k] : nullptr;
}

void TmeasureCalc::Execute()
{
    // Fetched before the handler runs, because RequireXsweep and the load-pull contours read it
    // from the object.
    Xpoints = XsweepPoints();
    // A handler set on the measurement itself takes precedence over the table, and Submeasure is
    // then not looked up.
    const TmeasureFunc handler = MeasFunc ? MeasFunc : KindHandler(Submeasure);
    if (!handler)
        throw ETrellinError("Unknown measurement kind " + std::to_string(static_cast<int>(Submeasure)));
    handler(*this);
}

void TmeasureCalc::Clear()
{
    // Empty results are also the signal that makes a kind with kept results compute again on the
    // next Execute.
    results.SetLength(0);
    IsTime = false;
}

// Gives a default value when there is no sweep or no result, and the single result for any X when
// there is just one. The sweep items must ascend, as the binary search requires.
Tcomplex TmeasureCalc::GetValue(double Xval) const
{
    if (!Xpoints)
        return {};
    const std::vector<double> &xs = Xpoints->Items;
    // A run may leave fewer results than sweep points (the FFT time kinds).
    const int n = std::min(Xpoints->Count(), results.GetLength());
    if (n == 0)
        return {};
    if (n == 1)
        return results[0];
    // The last item not above Xval (the first below them all), the pair
    // [k, k + 1] around it, the last pair beyond the last item.
    const auto above = std::upper_bound(xs.begin(), xs.begin() + n, Xval);
    // With items 1, 2 and 4, an X of 3 gives k = 1. An X of 0.5 lies below them all and would give
    // -1, hence the lower limit of 0.
    int k = std::max(static_cast<int>(above - xs.begin()) - 1, 0);
    // Tested before k is limited to a pair, so that X at the last item returns that item's own
    // result without interpolation.
    if (Xval == xs[static_cast<std::size_t>(k)])
        return results[k];
    // Leaves room for k + 1: with three results an X beyond the last gives k = 2, which becomes 1,
    // and the last pair is extended.
    k = std::min(k, n - 2);
    const auto i = static_cast<std::size_t>(k);
    return CInterpolatePolar(results[k], results[k + 1], Xval, xs[i], xs[i + 1]);
}

namespace KindHandlers
{

const TSweepPoints &RequireXsweep(const TmeasureCalc &m)
{
    if (!m.Xpoints)
        throw ETrellinError("Measurement has no X sweep");
    if (m.Xpoints->Count() == 0)
        throw ETrellinError("The X sweep has no points");
    return *m.Xpoints;
}

TsharedMatrices SourceMatrices(TmeasureCalc &m, const TSweepPoints &sweep, int minPorts, bool usePorts)
{
    TsharedMatrices list = m.GetMatrices(sweep);
    const int n = list && !list->empty() ? list->front().GetRows() : 0;
    // There must be one matrix per sweep point, each square and of the size of the first, so that
    // handlers can index the list by sweep point without further checks.
    bool uniform = n > 0 && static_cast<int>(list->size()) == sweep.Count();
    for (std::size_t k = 0; uniform && k < list->size(); ++k)
        uniform = (*list)[k].GetRows() == n && (*list)[k].GetCols() == n;
    if (!uniform)
        throw ETrellinError("The measurement's source gives no network data");
    if (n < minPorts)
        throw ERangeError("The measurement needs a source of at least " + std::to_string(minPorts) +
                          " ports; it has " + std::to_string(n));
    // Ports count from 1. Kinds that do not use the measurement's ports skip this, so unsuitable
    // port settings do not stop them.
    if (usePorts)
        for (const int port : {m.From, m.FTo})
            if (port < 1 || port > n)
                throw ERangeError("Port " + std::to_string(port) +
                                  " is not a port of the source, which has " + std::to_string(n));
    return list;
}

TsharedMatrices NoiseMatrices(TmeasureCalc &m, const TSweepPoints &sweep)
{
    TsharedMatrices list = m.GetNoiseMatrices(sweep);
    // Unlike the network data, the sizes may differ between points, as long as each matrix is
    // square with at least two rows.
    bool usable = list && static_cast<int>(list->size()) == sweep.Count();
    for (std::size_t k = 0; usable && k < list->size(); ++k)
        usable = (*list)[k].GetRows() >= 2 && (*list)[k].GetRows() == (*list)[k].GetCols();
    if (!usable)
        throw ETrellinError("The measurement's source gives no noise data");
    return list;
}

double PortReference(const TmeasureCalc &m, int k)
{
    const TCvector ports = m.PortImpedances();
    // The real part alone is used, and an index outside the list falls back to 50 instead of
    // raising.
    return k >= 0 && k < ports.GetLength() ? ports[k].r : 50.0;
}

void StartResults(TmeasureCalc &m, int n)
{
    // Going through length 0 drops the last run's values, so a point that a handler skips reads as
    // zero and not as an old result.
    m.results.SetLength(0);
    m.results.SetLength(n);
}

Tcomplex GridFinish(bool complexChart, TcomplexMod mod, bool isdB, const Tcomplex &z)
{
    if (complexChart)
        return z;
    // Stays 0 for a modifier outside the four cases.
    double v = 0;
    switch (mod) {
    case CM_linmag:
        v = CMag(z);
        break;
    case CM_Ang:
        v = CAngle(z);
        break;
    case CM_re:
        v = z.r;
        break;
    case CM_im:
        v = z.i;
        break;
    }
    // An angle in decibels means nothing: it stays in degrees.
    return isdB && mod != CM_Ang ? CdB(Tcomplex{v, 0}) : v;
}

double Finite(double x)
{
    // The two failures raise different errors: 1 / 0 ends as an infinity and reports a division by
    // zero, while 0 / 0 ends as NaN and reports an invalid operation.
    if (std::isinf(x))
        RaiseFloatDivisionByZero();
    if (std::isnan(x))
        throw EMathError("Invalid floating point operation");
    return x;
}

} // namespace KindHandlers
