#pragma once
// Discrete Fourier transforms of real sample vectors and the signal helpers
// of the time-domain views (gating, eye diagram, window plotter): a random
// bit pattern, linear convolution and window functions. Vectors are 0-based.
//
// The transforms run as FFTs of any length (radix-2, or Bluestein's chirp
// transform over radix-2 for other lengths), so they give the direct sums'
// values quickly; lengths beyond MaxDftSize are refused with ERangeError.

#include "numeric/Cvector.h"
#include "numeric/Vorntypes.h"

// Most samples a transform takes (bins for InverseDFT: half of this).
inline constexpr int MaxDftSize = 1 << 20;
// Most samples MakePRBS makes.
inline constexpr int MaxPrbsSamples = 1 << 24;

// The one-sided amplitude spectrum of the N samples x: N div 2 bins,
// bin i = (2/N) * sum x[j] e^(-j 2 pi i j / N).
void DFT(const Tdoublearray &x, TCvector &out);
// 2M real samples from M bins: sample j = sum Re X[i] cos(2 pi i j / 2M) - Im X[i] sin(...).
// With scale, every bin is first divided by 2M and the real parts of bins 0
// and M - 1 are halved.
void InverseDFT(const TCvector &X, bool scale, Tdoublearray &out);
// A random pattern of +1 (bit 0) and -1 (bit 1) values, each bit held for
// round(1/a/b) samples (a the symbol rate, b the time step); n bits asked
// for, rounded down to a multiple of 8 and at least 256.
void MakePRBS(int n, double a, double b, Tdoublearray &out);
// The linear convolution, length p + q - 1 (empty when either is empty);
// long inputs are convolved by FFT, to rounding the same sums.
void Convolve(const Tdoublearray &p, const Tdoublearray &q, Tdoublearray &out);

// n samples of each window over i = 0 .. n - 1; n below 1 gives an empty
// result, n = 1 the window's peak alone.
void HannWindow(int n, Tdoublearray &out);
void HammingWindow(int n, Tdoublearray &out);
void FourTermWindow(int n, Tdoublearray &out);
// The falling half of a 2n-sample four-term Blackman-Harris window.
void BlackmanHarrisWindow(int n, Tdoublearray &out);
