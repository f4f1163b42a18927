/*
 * Runs a radix-2 transform in place on the working pair and designs low-pass filters with the same
 * transform. CreateFilter overwrites the working pair with the filter's response, so to filter a
 * signal the response is first moved to the second pair with swap. The signal is then put in and
 * transformed forward, multiplied by the response with mult, and transformed back after
 * SetInverse(true). The direction flag persists between calls, so it must be right before each
 * Execute.
 */
#include "numeric/Fft.h"

#include "numeric/Errors.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

Tfft::Tfft()
{
    SetNoPoints(1024);
}

// A power of two has a single bit set, so value & (value - 1) is zero: 8 & 7 = 0, but 12 & 11 = 8.
// The test precedes every change, so a rejected size leaves the object as it was.
void Tfft::SetNoPoints(int value)
{
    // The butterflies of Execute address bins beyond N for any other size.
    if (value < 1 || (value & (value - 1)) != 0)
        throw ERangeError("FFT size " + std::to_string(value) + " is not a power of two");
    Npt = value;
    const auto size = static_cast<std::size_t>(value) + 2;
    for (std::vector<double> *buffer : {&rex, &imx, &rex1, &imx1, &H})
        buffer->resize(size);
}

Tcomplex Tfft::get(int Aindex) const
{
    const auto k = static_cast<std::size_t>(Aindex);
    return {rex[k], imx[k]};
}

void Tfft::put(int Aindex, const Tcomplex &value)
{
    const auto k = static_cast<std::size_t>(Aindex);
    rex[k] = value.r;
    imx[k] = value.i;
}

Tcomplex Tfft::get1(int Aindex) const
{
    const auto k = static_cast<std::size_t>(Aindex);
    return {rex1[k], imx1[k]};
}

void Tfft::put1(int Aindex, const Tcomplex &value)
{
    const auto k = static_cast<std::size_t>(Aindex);
    rex1[k] = value.r;
    imx1[k] = value.i;
}

// Exchanges the vectors' storage rather than copying elements; the kernel H stays in place.
void Tfft::swap()
{
    std::swap(rex, rex1);
    std::swap(imx, imx1);
}

void Tfft::mult()
{
    for (std::size_t k = 0; k < static_cast<std::size_t>(Npt); ++k) {
        // The product is completed in a temporary because both of its parts need the old rex and
        // imx.
        const Tcomplex p = Tcomplex(rex[k], imx[k]) * Tcomplex(rex1[k], imx1[k]);
        rex[k] = p.r;
        imx[k] = p.i;
    }
}

void Tfft::Execute()
{
    const int N = Npt;
    // Rounding removes the floating-point error of the logarithm quotient; truncation could lose a
    // stage.
    const int m = static_cast<int>(std::lround(std::log10(N) / std::log10(2.0)));
    double sign = -1;
    if (Finv) {
        // The spectrum of a real signal: the upper half mirrors bins 1..N/2 - 1.
        for (int i = N / 2 + 1; i <= N - 1; ++i) {
            rex[static_cast<std::size_t>(i)] = rex[static_cast<std::size_t>(N - i)];
            imx[static_cast<std::size_t>(i)] = -imx[static_cast<std::size_t>(N - i)];
        }
        sign = 1;
    }

    // Reorders the data by bit-reversed index, with j counting in reversed binary beside i. For N
    // = 8 it swaps 1 with 4 and 3 with 6; i < j keeps a pair from being swapped back. The loop
    // must stop at N - 2: at N - 1, j has every bit set and the inner while would never end.
    int j = N / 2;
    for (int i = 1; i <= N - 2; ++i) {
        if (i < j) {
            std::swap(rex[static_cast<std::size_t>(i)], rex[static_cast<std::size_t>(j)]);
            std::swap(imx[static_cast<std::size_t>(i)], imx[static_cast<std::size_t>(j)]);
        }
        int k = N / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }

    // Twiddle factors by recurrence: one cosine and one sine per stage.
    for (int L = 1; L <= m; ++L) {
        // Stage L joins transforms of length LE2 into transforms of length LE. For N = 8 the
        // lengths reached are 2, 4 and 8.
        const int LE = 1 << L;
        const int LE2 = LE / 2;
        double UR = 1, UI = 0;
        const double SR = std::cos(std::numbers::pi / LE2);
        const double SI = sign * std::sin(std::numbers::pi / LE2);
        for (int jj = 1; jj <= LE2; ++jj) {
            for (int i = jj - 1; i <= N - 1; i += LE) {
                const auto a = static_cast<std::size_t>(i);
                const auto b = static_cast<std::size_t>(i + LE2);
                const double TR = rex[b] * UR - imx[b] * UI;
                const double TI = rex[b] * UI + imx[b] * UR;
                // Element b is written first, since it needs the old value of a, which the next
                // lines overwrite.
                rex[b] = rex[a] - TR;
                imx[b] = imx[a] - TI;
                rex[a] += TR;
                imx[a] += TI;
            }
            // The old UR is saved because the new UI depends on it as well.
            const double ur = UR;
            UR = ur * SR - UI * SI;
            UI = ur * SI + UI * SR;
        }
    }

    if (Finv) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(N); ++i) {
            rex[i] /= N;
            imx[i] /= N;
        }
    }
}

void Tfft::CreateFilter(TfilterType FiltType, double fc, int M, int length)
{
    // The kernel and its transform live in buffers of NoPoints + 2.
    if (M < 0 || M + 1 > Npt || length < 0 || length > Npt)
        throw ERangeError("Filter of " + std::to_string(M + 1) + " taps over " + std::to_string(length) +
                          " points does not fit an FFT of " + std::to_string(Npt) + " points");

    const double w = 2 * std::numbers::pi * fc;
    const double half = M / 2.0;
    for (int i = 0; i <= M; ++i) {
        const double t = i - half;
        // sin(w t) / t tends to w at t = 0, which avoids 0/0 at the centre tap. That tap exists
        // only for even M: M = 4 gives t = 0 at i = 2, while M = 3 steps from -0.5 to 0.5.
        double h = t == 0 ? w : std::sin(w * t) / t;
        const double phase = 2 * std::numbers::pi * i / M;
        // Each tapering window is 1 at the middle, where phase is pi. At the ends Hamming keeps
        // 0.08, while Blackman and Hanning fall to zero.
        switch (FiltType) {
        case FTblackman:
            h *= 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase);
            break;
        case FThamming:
            h *= 0.54 - 0.46 * std::cos(phase);
            break;
        case FThanning:
            h *= 0.5 - 0.5 * std::cos(phase);
            break;
        case FTrectangular:
            break;
        }
        H[static_cast<std::size_t>(i)] = h;
    }
    // Dividing by the sum makes the taps add up to 1, so a constant signal passes with unit gain.
    double sum = 0;
    for (int i = 0; i <= M; ++i)
        sum += H[static_cast<std::size_t>(i)];
    for (int i = 0; i <= M; ++i)
        H[static_cast<std::size_t>(i)] /= sum;
    for (int i = M + 1; i < length; ++i)
        H[static_cast<std::size_t>(i)] = 0;

    for (int i = 0; i < length; ++i)
        rex[static_cast<std::size_t>(i)] = H[static_cast<std::size_t>(i)];
    std::fill(imx.begin(), imx.end(), 0.0);

    // The direction stays forward after the call; a caller wanting the inverse must set it again.
    Finv = false;
    Execute();
    // Magnitude with zero phase: the filter adds no delay.
    for (std::size_t k = 0; k <= static_cast<std::size_t>(Npt / 2); ++k) {
        rex[k] = std::hypot(rex[k], imx[k]);
        imx[k] = 0;
    }
}
