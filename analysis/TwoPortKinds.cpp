// The kinds of a two-port's design quantities: stability factors, gains,
// circles and noise.
#include "analysis/KindHandlers.h"

#include "analysis/EqMath.h"
#include "analysis/TwoPort.h"
#include "numeric/CircleMath.h"
#include "numeric/Errors.h"
#include "numeric/NoiseReference.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace KindHandlers
{

namespace
{

// The noise factor (a ratio) seen at port `to` driven from port `from`.
double NoiseFactor(const TCmatrix &M, const TCmatrix &C, int from, int to)
{
    // The diagonal entry of C, the noise power leaving port `to`, is divided by the power gain of
    // the path, |M(to, from)| squared, which refers it back to the driven port. With 0.5 in C and
    // a gain of 4 the factor is 1 + 0.5 / 4 = 1.125. Ports count from 1, matrix indices from 0.
    return 1 + FloatDiv(C(to - 1, to - 1).r, CMagSqr(M(to - 1, from - 1)));
}

// Judges the whole list by its first matrix, so the matrices of one list must be of one size. An
// empty list counts as having no ports and refuses every port number.
void RequireNoisePort(const TCmatrixList &noise, int port)
{
    const int n = noise.empty() ? 0 : noise.front().GetRows();
    if (port < 1 || port > n)
        throw ERangeError("The source's noise data has no port " + std::to_string(port));
}

// Beyond the band of a data set's noise data its noise matrix is not a
// number: nothing was measured there.
bool WithoutNoise(const TCmatrix &C)
{
    // One NaN part anywhere is enough to give up the point; a matrix without entries counts as
    // having noise data.
    for (int r = 0; r < C.GetRows(); ++r)
        for (int c = 0; c < C.GetCols(); ++c)
            if (std::isnan(C(r, c).r) || std::isnan(C(r, c).i))
                return true;
    return false;
}

// The points left without a value for want of noise data, said once a run:
// "amp.NF[2,1]: no noise data at 1 GHz (the source's noise data does not
// reach there): left out".
class TLeftOut {
public:
    // Keeps a reference to the measurement, so the object must not outlive it; the handlers hold
    // it as a local for one run.
    explicit TLeftOut(TmeasureCalc &m) : FM(m) {}
    void Add(double x) { FX.push_back(x); }
    void Say() const
    {
        if (FX.empty())
            return;
        // The stream's default format gives six significant digits, so 1.23456789 is reported as
        // 1.23457.
        const auto num = [](double v) {
            std::ostringstream s;
            s << v;
            return s.str();
        };
        const std::string units = FM.Xpoints ? " " + FM.Xpoints->Units : std::string();
        std::string where;
        // Up to three points are listed one by one; more are given as a count with the first and
        // last added. The points between need not all be missing: if 1, 2, 9 and 10 GHz of a sweep
        // lack data, the text reads "4 points from 1 to 10 GHz".
        if (FX.size() <= 3) {
            for (std::size_t k = 0; k < FX.size(); ++k)
                where += (k ? ", " : "") + num(FX[k]);
            where += units;
        } else {
            where = std::to_string(FX.size()) + " points from " + num(FX.front()) + " to " + num(FX.back()) + units;
        }
        FM.AddErrorLine(FM.Text + ": no noise data at " + where +
                        " (the source's noise data does not reach there): left out");
    }

private:
    TmeasureCalc &FM;
    std::vector<double> FX;
};

} // namespace

// Cuts the two-port between From and FTo out of the source's matrix at each sweep point and works
// out one real figure from its S-parameters. The quantities before the switch are shared by the
// kinds, so a change to one of them reaches several figures.
void Stability(TmeasureCalc &m, TSubmeasure kind)
{
    const TSweepPoints &sweep = RequireXsweep(m);
    const TsharedMatrices mats = SourceMatrices(m, sweep, 2, true);
    const int n = sweep.Count();
    StartResults(m, n);
    for (int i = 0; i < n; ++i) {
        const TTwoPortRec p = TwoPortSubRec((*mats)[static_cast<std::size_t>(i)], m.From - 1, m.FTo - 1);
        const Tcomplex delta = p.p11 * p.p22 - p.p12 * p.p21;
        const double s11 = CMagSqr(p.p11), s22 = CMagSqr(p.p22), d2 = CMagSqr(delta);
        // The magnitude of the product of both transmissions; it is zero for a device that passes
        // signals one way only.
        const double loop = CMag(p.p12 * p.p21);
        double v = 0;
        switch (kind) {
        case M_K:
            // The Rollett factor. Its divisor is held at 1e-12 or more, so a one-way device gets a
            // huge finite K instead of a division by zero. With s11 = s22 = 0.25, d2 = 0.04 and
            // loop = 0.2 the result is 0.54 / 0.4 = 1.35.
            v = (1 - s11 - s22 + d2) / (2 * loop > 1e-12 ? 2 * loop : 1e-12);
            break;
        case M_D:
            v = std::sqrt(d2);
            break;
        case M_B1:
            v = 1 + s11 - s22 - d2;
            break;
        case M_B2:
            v = 1 + s22 - s11 - d2;
            break;
        case M_MU1:
            // The distance from the centre of the Smith chart to the nearest unstable load; above
            // 1 the two-port is unconditionally stable. The M_MU2 case swaps the ports and so
            // speaks of the source side.
            v = FloatDiv(1 - s11, CMag(p.p22 - delta * CConj(p.p11)) + loop);
            break;
        default: // M_MU2
            v = FloatDiv(1 - s22, CMag(p.p11 - delta * CConj(p.p22)) + loop);
            break;
        }
        m.results[i] = v;
    }
}

void Gains(TmeasureCalc &m, TSubmeasure kind)
{
    const TSweepPoints &sweep = RequireXsweep(m);
    const TsharedMatrices mats = SourceMatrices(m, sweep, 2, true);
    const int n = sweep.Count();
    StartResults(m, n);
    for (int i = 0; i < n; ++i) {
        const TTwoPortGains g =
            TwoPortGains(TwoPortSubRec((*mats)[static_cast<std::size_t>(i)], m.From - 1, m.FTo - 1));
        // TwoPortGains delivers dB; whatever kind is not one of the three tested falls through to
        // GMAX.
        const double dB = kind == M_GU ? g.GU : kind == M_GTM ? g.GTM : kind == M_GMSG ? g.GMSG : g.GMAX;
        // Back from dB to a power ratio when dB was not asked for: 10 dB becomes 10, 3 dB about
        // 1.995.
        const double v = m.IsdB ? dB : std::pow(10.0, dB / 10);
        // An undefined maximum gain is a gap in the curve, not a failed run.
        m.results[i] = kind == M_GMAX && std::isnan(v) ? v : Finite(v);
    }
}

void Noise(TmeasureCalc &m, TSubmeasure kind)
{
    const TSweepPoints &sweep = RequireXsweep(m);
    // Noise figure and noise temperature follow the From and FTo ports of the measurement; the
    // other kinds describe the source's ports 1 and 2, whatever From and FTo say.
    const bool byPorts = kind == M_NF || kind == M_NTMP;
    const TsharedMatrices mats = SourceMatrices(m, sweep, 2, byPorts);
    const TsharedMatrices noise = NoiseMatrices(m, sweep);
    if (byPorts)
        RequireNoisePort(*noise, m.FTo);
    const int n = sweep.Count();
    StartResults(m, n);
    TLeftOut leftOut(m);
    for (int i = 0; i < n; ++i) {
        const TCmatrix &M = (*mats)[static_cast<std::size_t>(i)];
        const TCmatrix &C = (*noise)[static_cast<std::size_t>(i)];
        // Tested ahead of the arithmetic, so a point without noise data becomes a gap and never
        // reaches the logarithm checks below.
        if (WithoutNoise(C)) {
            const double nan = std::numeric_limits<double>::quiet_NaN();
            m.results[i] = Tcomplex(nan, nan);
            leftOut.Add(sweep.Items[static_cast<std::size_t>(i)]);
            continue;
        }
        if (byPorts) {
            const double f = NoiseFactor(M, C, m.From, m.FTo);
            // The noise temperature (F - 1) T0; in dB it is a power quantity (dBK).
            const double v = kind == M_NF ? f : (f - 1) * kNoiseT0;
            // A noiseless path has F = 1 and so a temperature of 0, which has no logarithm; hence
            // the check before log10.
            if (m.IsdB)
                CheckLogArgument(MeasureKindInfo(kind).code, v);
            m.results[i] = m.IsdB ? 10 * std::log10(v) : v;
            continue;
        }
        const TNoiseParams p = NoiseParams(TwoPortSubRec(M, 0, 1), TwoPortSubRec(C, 0, 1));
        switch (kind) {
        case M_FMIN:
            if (m.IsdB)
                CheckLogArgument("FMIN", p.Fmin);
            m.results[i] = m.IsdB ? 10 * std::log10(p.Fmin) : p.Fmin;
            break;
        case M_GOPT:
            // The optimum reflection is the one complex result here, so the measurement's complex
            // format and dB flag are both applied by GridFinish.
            m.results[i] = GridFinish(m.IsComplex(), m.ComplexMod, m.IsdB, p.Gopt);
            break;
        default: { // M_RN, which scales with the reference of port 1's noise waves
            // Rn is rescaled from 50 ohms to the reference of port 1: a 75 ohm port multiplies it
            // by 1.5. Its dB value uses 20 log10, unlike the 10 log10 of Fmin, so 10 gives 20 dB.
            const double rn = p.Rn * PortReference(m, 0) / 50;
            if (m.IsdB)
                CheckLogArgument("RN", rn);
            m.results[i] = m.IsdB ? 20 * std::log10(rn) : rn;
            break;
        }
        }
    }
    // Reached only when the loop ends normally; a point that raises ends the run without this
    // message.
    leftOut.Say();
}

// Gives each sweep point a circle in two parallel places: the centre in results and the radius in
// FuncVals, under the same index.
void Circles(TmeasureCalc &m, TSubmeasure kind)
{
    const TSweepPoints &sweep = RequireXsweep(m);
    const TsharedMatrices mats = SourceMatrices(m, sweep, 2, false);
    // Stays null for the other kinds; the loop tests for M_NCIR before it dereferences this
    // pointer, and that order must be kept.
    TsharedMatrices noise;
    if (kind == M_NCIR)
        noise = NoiseMatrices(m, sweep);
    const int n = sweep.Count();
    StartResults(m, n);
    m.FuncVals.assign(static_cast<std::size_t>(n), 0.0);
    // The gain or noise figure typed in dB is a power ratio in dB.
    const double level = m.IsdB ? std::pow(10.0, m.Value / 10) : m.Value;
    TLeftOut leftOut(m);
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (kind == M_NCIR && WithoutNoise((*noise)[k])) {
            const double nan = std::numeric_limits<double>::quiet_NaN();
            m.results[i] = Tcomplex(nan, nan);
            m.FuncVals[k] = nan;
            leftOut.Add(sweep.Items[k]);
            continue;
        }
        const TTwoPortRec p = TwoPortSubRec((*mats)[k], 0, 1);
        const Tcomplex delta = p.p11 * p.p22 - p.p12 * p.p21;
        Tcomplex centre;
        double radius = 0;
        switch (kind) {
        case M_ISTB:
        case M_OSTB: {
            // The input circle from S11 and S22*, the output circle the other way round.
            const Tcomplex &near = kind == M_ISTB ? p.p11 : p.p22;
            const Tcomplex &far = kind == M_ISTB ? p.p22 : p.p11;
            // The sign of this difference depends on the device, so the radius takes its absolute
            // value while the centre keeps the sign. At zero the circle becomes a straight line
            // without a finite centre, which is raised as a division by zero.
            const double den = CMagSqr(near) - CMagSqr(delta);
            if (den == 0)
                RaiseFloatDivisionByZero();
            // With near = far = 0.5 and p12 p21 = 0.1, delta is 0.15 and den 0.2275: the centre
            // lies at 0.425 / 0.2275 = 1.87 and the radius is 0.1 / 0.2275 = 0.44.
            centre = CDiv(CConj(near - delta * CConj(far)), den);
            radius = CMag(p.p12 * p.p21) / std::fabs(den);
            break;
        }
        case M_NCIR: {
            const TNoiseParams np = NoiseParams(p, TwoPortSubRec((*noise)[k], 0, 1));
            // Centre and radius are filled in through the arguments. The order differs from
            // GainCircle, which takes the level before them.
            NoiseCircle(np.Gopt, centre, radius, level, np.Fmin, np.Rn);
            break;
        }
        default: // M_GCIR
            GainCircle(p.p11, p.p12, p.p21, level, p.p22, centre, radius);
            break;
        }
        m.results[i] = centre;
        m.FuncVals[k] = radius;
    }
    leftOut.Say();
}

} // namespace KindHandlers
