#pragma once
// The radix-2 FFT engine of the time-domain tools: an in-place transform on
// separate real and imaginary buffers, a second buffer pair for a frequency
// response, and a windowed-sinc low-pass filter designer. The forward
// transform is unscaled; the inverse completes the spectrum of a real signal
// from bins 0..N/2 and divides by N.

#include "numeric/Complex.h"

#include <vector>

enum TfilterType { FTblackman, FThamming, FThanning, FTrectangular };

class Tfft {
public:
    Tfft();

    int NoPoints() const { return Npt; }
    // Resizes every buffer to N + 2, keeping its leading contents. N must be
    // a power of two: anything else raises ERangeError and changes nothing.
    void SetNoPoints(int value);
    bool Inverse() const { return Finv; }
    void SetInverse(bool value) { Finv = value; }

    // Bin or sample Aindex of the working pair; indexes are not tested.
    Tcomplex get(int Aindex) const;
    void put(int Aindex, const Tcomplex &value);
    // The same on the second pair.
    Tcomplex get1(int Aindex) const;
    void put1(int Aindex, const Tcomplex &value);
    // Tap Aindex of the filter kernel.
    double getF(int Aindex) const { return H[static_cast<std::size_t>(Aindex)]; }
    void putF(int Aindex, double value) { H[static_cast<std::size_t>(Aindex)] = value; }

    // Exchanges the working pair and the second pair.
    void swap();
    // Working pair := working pair × second pair, bin by bin.
    void mult();
    // Transforms the working pair in place in the direction of Inverse.
    void Execute();
    // Designs a low-pass kernel of M + 1 taps with cut-off fc (a fraction of
    // the sampling rate) and leaves its zero-phase response in bins 0..N/2 of
    // the working pair. M + 1 and length must not exceed NoPoints
    // (ERangeError otherwise).
    void CreateFilter(TfilterType FiltType, double fc, int M, int length);

private:
    int Npt = 0;
    bool Finv = false;
    std::vector<double> rex, imx;   // working pair
    std::vector<double> rex1, imx1; // second pair
    std::vector<double> H;          // filter kernel
};
