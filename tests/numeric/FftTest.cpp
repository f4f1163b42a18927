/*
 * Loads the FFT engine's buffers, runs it in place and compares the result with closed forms, a
 * direct sum or the original signal. Forward runs are unscaled and inverse runs divide by N, so
 * one after the other restores a real signal. The direction is state kept in the engine:
 * SetInverse must come before the Execute it applies to, and CreateFilter turns it back to
 * forward. A filter is applied by setting its response aside, loading a spectrum, multiplying the
 * two and running the inverse.
 */
#include <gtest/gtest.h>

#include "numeric/Errors.h"
#include "numeric/Fft.h"

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double kTol = 1e-12;

Tfft Engine(int n)
{
    Tfft f;
    f.SetNoPoints(n);
    return f;
}

} // namespace

TEST(Tfft, DefaultsAndSizes)
{
    Tfft f;
    EXPECT_EQ(f.NoPoints(), 1024);
    EXPECT_FALSE(f.Inverse());

    // Anything but a power of two is refused and leaves the engine as it was.
    for (int n : {0, -8, 3, 1000, 1536}) {
        SCOPED_TRACE(n);
        EXPECT_THROW(f.SetNoPoints(n), ERangeError);
        EXPECT_EQ(f.NoPoints(), 1024);
    }

    f.put(3, {1.5, -2});
    f.put1(5, {7, 8});
    f.putF(2, 0.25);
    f.SetNoPoints(1024); // the same size resizes and keeps the contents
    f.SetNoPoints(2048);
    EXPECT_EQ(f.get(3), Tcomplex(1.5, -2));
    EXPECT_EQ(f.get1(5), Tcomplex(7, 8));
    EXPECT_EQ(f.getF(2), 0.25);
    // With 2048 points the buffer has 2050 entries, so 2049 is the last index; entries gained by
    // growing read as zero.
    EXPECT_EQ(f.get(2049), Tcomplex(0, 0)); // N + 2 entries
}

TEST(Tfft, ImpulseAndConstant)
{
    const int n = 64;
    Tfft f = Engine(n);
    // Only sample 0 contributes and its factor is 1 in each bin, so the whole spectrum is 1.
    f.put(0, 1);
    f.Execute();
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(f.get(k).r, 1, kTol) << k;
        EXPECT_NEAR(f.get(k).i, 0, kTol) << k;
    }

    for (int k = 0; k < n; ++k)
        f.put(k, 1);
    f.Execute();
    // Bin 0 adds up 64 ones; in the other bins the factors are spread evenly round the unit circle
    // and cancel.
    EXPECT_NEAR(f.get(0).r, n, kTol);
    for (int k = 1; k < n; ++k)
        EXPECT_NEAR(CMag(f.get(k)), 0, kTol) << k;

    // A lone 64 in bin 0 must come back as 1 in each sample, which pins the division by N to the
    // inverse run.
    for (int k = 0; k < n; ++k)
        f.put(k, k == 0 ? n : 0);
    f.SetInverse(true);
    f.Execute();
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(f.get(k).r, 1, kTol) << k;
        EXPECT_NEAR(f.get(k).i, 0, kTol) << k;
    }
}

TEST(Tfft, ForwardMatchesTheDefinition)
{
    const int n = 16;
    // A fixed seed gives the same samples on each run, so a failure can be repeated.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<Tcomplex> x(n);
    Tfft f = Engine(n);
    for (int k = 0; k < n; ++k) {
        x[static_cast<std::size_t>(k)] = {u(gen), u(gen)};
        f.put(k, x[static_cast<std::size_t>(k)]);
    }
    f.Execute();
    for (int k = 0; k < n; ++k) {
        // Bin k sums x[j] times a unit phasor at angle -2 pi k j / N. In bin 1 of 16 the phasor
        // turns by -22.5 degrees per sample, which fixes the sign convention of the forward run.
        Tcomplex sum;
        for (int j = 0; j < n; ++j)
            sum += x[static_cast<std::size_t>(j)] * CPolar(1, -2 * std::numbers::pi * k * j / n);
        EXPECT_NEAR(f.get(k).r, sum.r, 1e-12) << k;
        EXPECT_NEAR(f.get(k).i, sum.i, 1e-12) << k;
    }
}

TEST(Tfft, RoundTripOfARealSignal)
{
    const int n = 256;
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> x(n);
    Tfft f = Engine(n);
    for (int k = 0; k < n; ++k) {
        x[static_cast<std::size_t>(k)] = u(gen);
        f.put(k, x[static_cast<std::size_t>(k)]);
    }
    f.Execute();
    // Only bins 0..N/2 carry the spectrum: the inverse rebuilds the rest.
    for (int k = n / 2 + 1; k < n; ++k)
        f.put(k, {123, 456});
    // The rebuild relies on the signal being real, since then bin N - k is the conjugate of bin k.
    // A complex signal would not survive the overwritten bins.
    f.SetInverse(true);
    f.Execute();
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(f.get(k).r, x[static_cast<std::size_t>(k)], 1e-12) << k;
        EXPECT_NEAR(f.get(k).i, 0, 1e-12) << k;
    }
}

TEST(Tfft, FilterWindowsTaps)
{
    const int n = 512, M = 50;
    const double fc = 0.1, w = 2 * std::numbers::pi * fc;
    // The unwindowed sinc at the first tap (t = -M/2) and the middle tap.
    const double sinc0 = std::sin(-w * M / 2) / (-M / 2.0);
    struct Case {
        const char *name;
        TfilterType type;
        double firstWindow; // window value at i = 0; 1 at the middle for all
    };
    const Case cases[] = {
        {"Blackman", FTblackman, 0.42 - 0.5 + 0.08},
        {"Hamming", FThamming, 0.08},
        {"Hanning", FThanning, 0},
        {"rectangular", FTrectangular, 1},
    };
    std::vector<double> firstTaps;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tfft f = Engine(n);
        // Set beforehand so that the check after CreateFilter shows the direction being reset.
        f.SetInverse(true);
        f.CreateFilter(c.type, fc, M, n);
        EXPECT_FALSE(f.Inverse());

        double sum = 0;
        for (int i = 0; i <= M; ++i)
            sum += f.getF(i);
        // The taps are scaled to sum to 1, which is why bin 0 of the response is 1 further down.
        EXPECT_NEAR(sum, 1, kTol);
        // Both ends carry the same window value and the kernel is symmetric.
        EXPECT_NEAR(f.getF(0), f.getF(M), kTol);
        EXPECT_NEAR(f.getF(0) / f.getF(M / 2), c.firstWindow * sinc0 / w, 1e-12);
        EXPECT_EQ(f.getF(M + 1), 0);
        firstTaps.push_back(f.getF(0));

        EXPECT_NEAR(f.get(0).r, 1, 1e-12);
        // A real response means no phase shift: the delay of M / 2 = 25 samples that taps 0 to M
        // would bring is not in it.
        for (int k = 0; k <= n / 2; ++k)
            EXPECT_EQ(f.get(k).i, 0) << k;
        // Pass band near 1, stop band near 0.
        EXPECT_NEAR(f.get(n / 40).r, 1, 0.1);
        // Bin 128 of 512 lies at 0.25 cycles per sample, above the cutoff of 0.1; bin 12, checked
        // before it, lies at about 0.023.
        EXPECT_LT(f.get(n / 4).r, 0.1);
    }
    EXPECT_NE(firstTaps[1], firstTaps[3]);
    EXPECT_EQ(firstTaps[2], 0);
}

TEST(Tfft, FilteredRunGivesAZeroPhaseResponse)
{
    const int n = 256;
    Tfft f = Engine(n);
    f.CreateFilter(FThamming, 0.05, 50, n);
    // CreateFilter leaves the response in the buffer that put writes to, so it must be swapped
    // away before the spectrum is loaded.
    f.swap();
    for (int k = 0; k <= n / 2; ++k)
        f.put(k, 1); // the spectrum of a unit impulse
    // Multiplying the response by ones leaves it unchanged, so the inverse run yields the filter's
    // impulse response.
    f.mult();
    f.SetInverse(true);
    f.Execute();
    double sum = 0;
    for (int k = 0; k < n; ++k) {
        sum += f.get(k).r;
        EXPECT_NEAR(f.get(k).i, 0, 1e-12) << k;
    }
    EXPECT_NEAR(sum, 1, 1e-12); // unity gain at zero frequency
    for (int k = 1; k < n / 2; ++k)
        EXPECT_NEAR(f.get(k).r, f.get(n - k).r, 1e-12) << k; // no delay: symmetric about 0
    EXPECT_GT(f.get(0).r, f.get(10).r);
}

TEST(Tfft, FilterThatDoesNotFitIsRefused)
{
    Tfft f = Engine(32);
    // A filter of order 50 has 51 taps, too many for 32 points.
    EXPECT_THROW(f.CreateFilter(FTblackman, 0.1, 50, 32), ERangeError);
    // Here 21 taps would fit, but the size passed, 64, differs from the engine's 32.
    EXPECT_THROW(f.CreateFilter(FTblackman, 0.1, 20, 64), ERangeError);
    EXPECT_NO_THROW(f.CreateFilter(FTblackman, 0.1, 20, 32));
}
