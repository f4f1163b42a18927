#pragma once
// The eye diagram of a transmission path: a random NRZ pattern sampled at a
// whole number of samples per symbol, convolved with the path's impulse
// response (from its transmission over frequency), and cut into traces two
// symbols long. Nothing here knows a chart or a data set.

#include "numeric/Cvector.h"
#include "numeric/Vorntypes.h"

#include <functional>
#include <string>
#include <vector>

// The sampling that a path's top frequency and a symbol rate give.
struct TEyeTiming {
    double SampleRate = 0;    // hertz: a whole number of samples per symbol
    int SamplesPerSymbol = 0; //
    double TimeStep = 0;      // seconds per sample
    int TimeExponent = 0;     // times are shown in units of 1000^TimeExponent seconds (0, -1, ... -5)
    double TimeFactor = 1;    // 1000^TimeExponent
    std::string TimeUnit;     // "S", "mS", "uS", "nS", "pS" or "fS"
    int Bins = 513;           // bins read from the path
    int ExtendedBins = 513;   // after lengthening by the resolution factor
    double BinStep = 0;       // hertz between bins
};

// The sample rate resFactor * 2 * fmax brought down to a whole number of
// samples per symbol; 513 bins (257 above a resolution factor of 3),
// lengthened resFactor times, spaced so that their inverse has the time
// step. ERangeError when the figures give no sample per symbol, or are not
// positive.
TEyeTiming EyeTiming(double fmaxHz, int resFactor, double symbolRate);

// The path's impulse response at the timing's step: transmission(f) read at
// the bins (zero above the read ones), InverseDFT with scaling, doubled for
// a one-sided spectrum (the DC gain of the path is kept). It spans one
// period of the transform, from half a period before time 0 (the precursor
// that band-limiting gives) to half a period after: sample h.size() / 2 is
// time 0, so a path's delay up to half a period stands where it is.
Tdoublearray EyeImpulse(const TEyeTiming &t, const std::function<Tcomplex(double hz)> &transmission);

// The received samples from time 0, the pattern's first sample, on: the
// pattern convolved with an impulse response of EyeImpulse's span, past the
// pattern's end while the response to its last samples lasts (above a
// thousandth of the peak) and one sample on. Sample j is at the time of the
// pattern's sample j: a path's delay shows as itself.
Tdoublearray EyeReceive(const Tdoublearray &pattern, const Tdoublearray &impulse);

// The eye's traces of 2 n samples (n samples per symbol): the start q is one
// sample before the first sample above a tenth of the peak; it moves on by
// n + 3n/4, and trace k covers q + 2 n k ... Traces k = 0 .. patternBits/2 - 2,
// while they lie within the received samples.
std::vector<Tdoublearray> EyeTraces(const Tdoublearray &received, int samplesPerSymbol, int patternBits);

// The symbol rate of the dialog's figure and unit (0 sps ... 4 Tsps).
double SymbolRate(double value, int unitIndex);
