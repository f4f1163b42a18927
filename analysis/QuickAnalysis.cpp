#include "analysis/QuickAnalysis.h"

#include "numeric/Fft.h"
#include "numeric/FreqUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

TStabilityFactors QuickStability(const TTwoPortRec &S)
{
    const Tcomplex delta = S.p11 * S.p22 - S.p12 * S.p21;
    const double s11 = CMagSqr(S.p11), s22 = CMagSqr(S.p22), d2 = CMagSqr(delta);
    const double loop = CMag(S.p12 * S.p21);
    TStabilityFactors f;
    const double den = loop == 0 ? 1e-99 : 2 * loop;
    f.K = std::clamp((1 - s11 - s22 + d2) / den, -1000.0, 1000.0);
    f.Det = std::sqrt(d2);
    f.B1 = 1 + s11 - s22 - d2;
    f.B2 = 1 + s22 - s11 - d2;
    f.Mu1 = (1 - s11) / (CMag(S.p22 - delta * CConj(S.p11)) + loop);
    f.Mu2 = (1 - s22) / (CMag(S.p11 - delta * CConj(S.p22)) + loop);
    return f;
}

TQuickGains QuickGains(const TTwoPortRec &S)
{
    const auto dB = [](double ratio) { return ratio > 0 && std::isfinite(ratio) ? 10 * std::log10(ratio) : NoGain; };
    const double s11 = CMagSqr(S.p11), s22 = CMagSqr(S.p22), s21 = CMagSqr(S.p21);
    TQuickGains g;
    const double match = (1 - s11) * (1 - s22);
    if (match != 0)
        g.Gtumax = dB(s21 / match);
    g.Gtm = dB(s21);
    const double s12 = CMag(S.p12);
    if (s12 != 0) {
        const double msg = CMag(S.p21) / s12;
        g.Gmsg = dB(msg);
        const double k = QuickStability(S).K;
        if (k >= 1 && k <= 1e10)
            g.Gamax = dB((k - std::sqrt(k * k - 1)) * msg);
    }
    return g;
}

bool QuickVswr(const Tcomplex &gamma, double &vswr)
{
    const double g = CMag(gamma);
    if (g == 1)
        return false;
    vswr = (1 + g) / (1 - g);
    return true;
}

void UnwrapDegrees(std::vector<double> &angles)
{
    for (std::size_t k = 1; k < angles.size(); ++k) {
        double a = angles[k];
        while (a - angles[k - 1] >= 180)
            a -= 360;
        while (a - angles[k - 1] <= -180)
            a += 360;
        angles[k] = a;
    }
}

TDelayUnit GroupDelayUnit(const std::string &upperUnits)
{
    // Hertz itself has no delay unit: the delay stays unscaled.
    const TFreqUnit *unit = FindFreqUnit(upperUnits);
    if (!unit || unit->Hertz == 1 || upperUnits != unit->Word)
        return {};
    return {unit->Period, unit->Hertz};
}

std::vector<double> GroupDelays(const std::vector<double> &freq, const std::vector<Tcomplex> &values, double factor)
{
    const std::size_t n = std::min(freq.size(), values.size());
    if (n < 2)
        return {};
    std::vector<double> phase(n);
    for (std::size_t p = 0; p < n; ++p)
        phase[p] = CAngle(values[p]);
    UnwrapDegrees(phase);
    // The slope at each point from its two neighbours, so that the delay
    // stands at the point's own frequency; the ends have one neighbour.
    std::vector<double> out(n);
    for (std::size_t p = 0; p < n; ++p) {
        const std::size_t lo = p == 0 ? 0 : p - 1, hi = p + 1 == n ? p : p + 1;
        out[p] = -(phase[hi] - phase[lo]) / ((freq[hi] - freq[lo]) * factor * 360);
    }
    return out;
}

double GroupDelayScale(double largest, std::string &unitText)
{
    double g = 1;
    // Down to femtoseconds; a zero delay needs no scaling.
    while (largest > 0 && largest * g < 1 && g < 1e15)
        g *= 1000;
    static const struct {
        double above;
        const char *text;
    } prefixes[] = {{500, "mS"}, {5e5, "uS"}, {5e8, "nS"}, {5e11, "pS"}, {5e14, "fS"}};
    for (const auto &p : prefixes)
        if (g > p.above)
            unitText = p.text;
    return g;
}

double TdrBandwidth(double range, double eeff)
{
    const double v = 1.5e8 / std::sqrt(eeff) * 1000; // mm/s
    // 512 / (2 range / v), in the order that keeps whole numbers whole.
    return TdrPoints * v / (2 * range);
}

double TdrRange(double bandwidthGHz, double eeff)
{
    return TdrBandwidth(bandwidthGHz, eeff) * 1e-9;
}

namespace {

// A frequency of the grid that lies on the top of the band but for the last
// bits of its rounding (i * step against the data's own last frequency).
bool AtOrBelow(double f, double top)
{
    return f <= top * (1 + 1e-9);
}

} // namespace

double TdrImpedance(double s, bool *clipped)
{
    const double held = std::clamp(s, -TdrReadableReflection, TdrReadableReflection);
    if (clipped)
        *clipped = !(held == s);
    return 50 * (1 + held) / (1 - held);
}

namespace {

std::string GHzText(double f)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g GHz", f);
    return text;
}

} // namespace

std::string TdrDataRefusal(const std::string &curve, int points, double firstGHz, double topGHz)
{
    if (points < 3)
        return curve + " holds " + std::to_string(points) + (points == 1 ? " frequency" : " frequencies") +
               ": a TDR profile needs a sweep of 3 or more, from near DC";
    if (!(topGHz > 0) || firstGHz > 0.2 * topGHz)
        return curve + " starts at " + GHzText(firstGHz) + ", too far from DC for a band up to " + GHzText(topGHz) +
               ": a TDR profile needs data from below a fifth of the band";
    return {};
}

bool TdrFarAboveDC(double firstGHz, double topGHz)
{
    return firstGHz > 0.02 * topGHz;
}

double TdrWindow(double fGHz, double stopGHz)
{
    if (!(stopGHz > 0) || !AtOrBelow(fGHz, stopGHz) || fGHz < 0)
        return 0;
    return 0.54 + 0.46 * std::cos(std::numbers::pi * std::min(fGHz / stopGHz, 1.0));
}

std::vector<double> TdrProfile(const std::function<Tcomplex(double fGHz)> &value, double fmax, const TTdrBand &band,
                               Tfft &fft, std::vector<double> *before, int *clipped)
{
    // A window spreads a reflection at the reference plane over the times
    // around 0, before it as much as after it. Over twice the range the
    // times before 0 have a place of their own (the second half) instead of
    // wrapping onto the far end of the profile, and the running sum takes
    // them first.
    const int n = 2 * TdrPoints;
    const double step = TdrBandwidth(band.Range, band.Eeff) * 1e-9 / (n / 2);
    fft.SetNoPoints(n);
    for (int i = 0; i < n + 2; ++i)
        fft.put(i, Tcomplex{0, 0});
    for (int i = 0; i <= n / 2; ++i) {
        const double f = i * step;
        const double w = TdrWindow(f, band.Stop);
        // The band's last frequency is data too: the inverse transform gives it back.
        if (w == 0 || !AtOrBelow(f, fmax) || (band.Start > 0 && f < band.Start))
            continue;
        fft.put(i, CMul(value(std::min(f, fmax)), w));
    }
    fft.SetInverse(true);
    fft.Execute();
    double s = 0;
    if (before)
        before->assign(TdrPoints, 50);
    for (int i = TdrPoints; i < n; ++i) {
        s += fft.get(i).r;
        if (before)
            (*before)[static_cast<std::size_t>(n - 1 - i)] = TdrImpedance(s);
    }
    std::vector<double> z(TdrPoints);
    if (clipped)
        *clipped = 0;
    for (int i = 0; i < TdrPoints; ++i) {
        s += fft.get(i).r;
        bool held = false;
        z[static_cast<std::size_t>(i)] = TdrImpedance(s, &held);
        if (clipped && held)
            ++*clipped;
    }
    return z;
}

double TdrOpeningXmax(const std::vector<std::vector<double>> &profiles, double range)
{
    const double fifth = range / 5;
    double last = 0; // the farthest change of any profile, in mm
    for (const std::vector<double> &z : profiles) {
        if (z.size() < 2 || !std::isfinite(z.back()))
            continue;
        double lo = z.back(), hi = z.back();
        for (double v : z)
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        const double tolerance = std::max(0.05 * (hi - lo), 0.5);
        for (std::size_t i = z.size(); i-- > 0;)
            if (!std::isfinite(z[i]) || std::fabs(z[i] - z.back()) > tolerance) {
                last = std::max(last, double(i) * range / double(z.size() - 1));
                break;
            }
    }
    const double fifths = std::ceil(last / (0.9 * fifth) - 1e-9);
    return std::clamp(fifths, 1.0, 5.0) * fifth;
}
