#pragma once
// The quantities of the quick analysis charts, one frequency point at a
// time: the stability factors and power gains of a two-port, VSWR, phase
// unwrapping, group delay from neighbouring phases, and the 512-point
// impedance profile of a time-domain reflectometer. The chart pages that
// draw them live above; nothing here knows a chart.

#include "analysis/TwoPort.h"
#include "numeric/Complex.h"

#include <functional>
#include <string>
#include <vector>

class Tfft;

// K, |Delta|, B1, B2, Mu1 and Mu2. An ideal unilateral two-port (S12 S21 = 0)
// takes 1e-99 as the denominator of K; K is held to -1000 .. 1000.
struct TStabilityFactors {
    double K = 0, Det = 0, B1 = 0, B2 = 0, Mu1 = 0, Mu2 = 0;
};
TStabilityFactors QuickStability(const TTwoPortRec &S);

// The power gains in dB; a gain without a logarithm is -174 dB.
constexpr double NoGain = -174;
struct TQuickGains {
    double Gtumax = NoGain, Gtm = NoGain, Gmsg = NoGain, Gamax = NoGain;
};
TQuickGains QuickGains(const TTwoPortRec &S);

// (1 + |G|) / (1 - |G|); false for |G| = 1, which has no finite ratio.
bool QuickVswr(const Tcomplex &gamma, double &vswr);

// Angles in degrees made continuous: the first keeps its value, each later
// one moves by whole turns to within 180 degrees of the one before.
void UnwrapDegrees(std::vector<double> &angles);

// The delay unit of a frequency unit (upper case): "GHZ" gives "nS" and
// 1e9 hertz per unit, ... ; any other unit gives factor 1 and no text.
struct TDelayUnit {
    std::string text;
    double factor = 1;
};
TDelayUnit GroupDelayUnit(const std::string &upperUnits);
// The group delay in seconds at every point, the one rule of the program
// (the measurement kind and the chart both use it): the phase unwrapped, its
// slope taken from the point's two neighbours, -(phi[p+1] - phi[p-1]) /
// (360 (f[p+1] - f[p-1])), so that the delay stands at the point's own
// frequency; one-sided at the first and the last point. Frequencies in chart
// units times factor hertz. Fewer than two points give none; two points of
// one frequency give no finite delay.
std::vector<double> GroupDelays(const std::vector<double> &freq, const std::vector<Tcomplex> &values, double factor);
// The power of 1000 that brings the largest delay to 1 or more, and the unit
// text that goes with it (unitText stays when no scaling is needed).
double GroupDelayScale(double largest, std::string &unitText);

// The reflectometer's settings: the distance range in mm, the effective
// permittivity, and the band in GHz (start, stop) cut out of the data.
struct TTdrBand {
    double Range = 100;
    double Eeff = 1;
    double Start = 0;
    double Stop = 0;
};
// A step reflectometer reads the impedance 50 (1 + s) / (1 - s) of the
// step's reflection s. Past |s| = 0.98 a reading cannot tell an impedance
// from an open or a short (an error of 1 % in s moves it by half), and past
// |s| = 1 the formula gives negative ohms: readings are held to the bounds
// those ends give, drawn as open and short.
constexpr double TdrReadableReflection = 0.98;
constexpr double TdrOpenOhms = 50 * (1 + TdrReadableReflection) / (1 - TdrReadableReflection);
constexpr double TdrShortOhms = 50 * (1 - TdrReadableReflection) / (1 + TdrReadableReflection);
// The impedance of reflection s on a 50-ohm line, held to TdrShortOhms ..
// TdrOpenOhms; clipped, when given, is set when it was held.
double TdrImpedance(double s, bool *clipped = nullptr);
// The part of a profile an axis is fitted to: past |s| = 0.9 an error of 1 %
// in s moves a reading by a fifth, and a near-open port's steep climb to the
// open would flatten every other profile onto the axis.
constexpr double TdrFitReflection = 0.9;
constexpr double TdrFitHighOhms = 50 * (1 + TdrFitReflection) / (1 - TdrFitReflection);
constexpr double TdrFitLowOhms = 50 * (1 - TdrFitReflection) / (1 + TdrFitReflection);

// Whether a curve's data can give a profile: the transform samples them
// from DC up, and below their first frequency they are extrapolated, which
// sets the profile's level. Empty when they can (3 frequencies or more, the
// first within a fifth of the band's top topGHz: the data's last frequency,
// or the stop edge below it); else the sentence why not, naming the curve.
std::string TdrDataRefusal(const std::string &curve, int points, double firstGHz, double topGHz);
// Data that can give a profile but start above 2 % of the band's top: the
// profile's level rests on that extrapolation.
bool TdrFarAboveDC(double firstGHz, double topGHz);

// Points of the profile; the FFT behind it is twice as long (see TdrProfile).
constexpr int TdrPoints = 512;
// The bandwidth in hertz that 512 samples over the two-way travel time of the range take.
double TdrBandwidth(double range, double eeff);
// The range in mm that a bandwidth in GHz reaches: range times bandwidth is
// fixed, so the relation is its own inverse.
double TdrRange(double bandwidthGHz, double eeff);
// The reflectometer's window over its band, falling from 1 at 0 Hz to 0.08
// at stop (the falling half of a Hamming window; 0 above stop): it keeps a
// step's ringing well under 1 % of its height. The inverse transform divides
// it out again, at stop too.
double TdrWindow(double fGHz, double stopGHz);
// The impedance at each of the 512 distances i * range / 511 mm (sample i at
// the time i / (2 bandwidth)): the reflection samples value(f) for f = 0,
// step, ... up to the bandwidth (f in GHz; none above fmax, nor below
// start when start > 0), weighted by TdrWindow up to stop, transformed back
// and integrated into a step response s, Z = 50 (1 + s) / (1 - s). The
// transform spans twice the range: its second half holds the times before
// 0, where the response of a reflection at the reference plane begins, and
// the running sum starts there. With before given, it receives the
// impedances at those earlier times, sample j - 1 at the time -j / (2
// bandwidth) (j = 1 .. 512): the profile and they together hold the whole
// transform, which the inverse transform needs to give the reflection back.
// Impedances are TdrImpedance's, held to the open and short bounds; clipped,
// when given, counts the profile's samples so held.
std::vector<double> TdrProfile(const std::function<Tcomplex(double fGHz)> &value, double fmax, const TTdrBand &band,
                               Tfft &fft, std::vector<double> *before = nullptr, int *clipped = nullptr);
// The distance in mm a TDR page's X axis opens on, for its profiles (each of
// TdrPoints impedances over 0 .. range): a fifth of the range, where the
// features of a board or a cable's first metres lie, unless a profile still
// changes beyond 90 % of that; then the smallest multiple of the fifth that
// holds its last change with that margin, the whole range at most. A
// profile changes where it differs from its end value by more than 5 % of
// its span, and by half an ohm at least.
double TdrOpeningXmax(const std::vector<std::vector<double>> &profiles, double range);
