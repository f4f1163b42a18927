// The DFT routines against their defining sums, at radix-2 and at other
// lengths, their limits, and the pattern, convolution and window helpers.
#include "analysis/DftRoutines.h"
#include "numeric/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

// The defining sums, term by term.
TCvector DirectDft(const Tdoublearray &x)
{
    // Only the lower half of the spectrum is formed, rounded down: 7 samples give 3 bins and 1
    // sample gives none. With the factor 2/n, bin 0 is twice the mean.
    const int n = static_cast<int>(x.size());
    TCvector out(n / 2);
    for (int i = 0; i < n / 2; ++i)
        for (int j = 0; j < n; ++j)
            out[i] += CPolar(2.0 * x[j] / n, -2 * std::numbers::pi * i * j / n);
    return out;
}

// Turns m bins into 2m real samples with no scale factor, which matches InverseDFT called with
// scale false.
Tdoublearray DirectInverse(const TCvector &X)
{
    const int m = X.GetLength(), n = 2 * m;
    Tdoublearray out(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i) {
            const double w = 2 * std::numbers::pi * i * j / n;
            // The real part of X[i] times e^(iw); the imaginary part is dropped because the output
            // is real.
            out[j] += X[i].r * std::cos(w) - X[i].i * std::sin(w);
        }
    return out;
}

// A repeatable test signal: a sine whose phase grows with the square of the index, on a rising
// slope.
Tdoublearray Ramp(int n)
{
    Tdoublearray x(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        x[j] = std::sin(0.37 * j * j) + 0.1 * j;
    return x;
}

} // namespace

TEST(DftRoutines, SmallCasesWorkedByHand)
{
    TCvector bins;
    // Bin 0 is 2/4 * (1+1+1+1) = 2; in bin 1 the four terms 1, -i, -1 and i cancel.
    DFT({1, 1, 1, 1}, bins);
    ASSERT_EQ(bins.GetLength(), 2);
    EXPECT_NEAR(bins[0].r, 2, 1e-15);
    EXPECT_NEAR(CMag(bins[1]), 0, 1e-15);

    TCvector X(2);
    X[0] = 2;
    // A lone bin 0 of 2 gives a constant signal, 2 unscaled and 2/8 = 0.25 scaled. Neither brings
    // back the ones from which DFT made that bin, so the two functions are not a plain round trip.
    for (const auto &[scale, value] : {std::pair{true, 0.25}, std::pair{false, 2.0}}) {
        Tdoublearray out;
        InverseDFT(X, scale, out);
        ASSERT_EQ(out.size(), 4u);
        for (double v : out)
            EXPECT_NEAR(v, value, 1e-15);
    }
}

TEST(DftRoutines, TransformsEqualTheirSumsAtEveryLength)
{
    // Powers of two take the radix-2 path, the others the chirp transform.
    for (int n : {1, 2, 3, 7, 8, 64, 97, 100, 255, 1000}) {
        SCOPED_TRACE(n);
        const Tdoublearray x = Ramp(n);
        TCvector got;
        DFT(x, got);
        const TCvector want = DirectDft(x);
        ASSERT_EQ(got.GetLength(), want.GetLength());
        for (int i = 0; i < got.GetLength(); ++i)
            EXPECT_NEAR(CMag(got[i] - want[i]), 0, 1e-10);

        // The inverse is fed n bins and so returns 2n samples. The imaginary parts take the signal
        // in steps of 7 modulo n, less 0.5, so that they differ from the real parts.
        TCvector bins(n);
        for (int i = 0; i < n; ++i)
            bins[i] = Tcomplex{x[i], x[(i * 7) % n] - 0.5};
        Tdoublearray back;
        InverseDFT(bins, false, back);
        const Tdoublearray sum = DirectInverse(bins);
        ASSERT_EQ(back.size(), sum.size());
        // The allowance grows with the length because each sample adds up n terms: 1e-8 for one
        // bin, 1e-5 for 1000.
        for (std::size_t j = 0; j < back.size(); ++j)
            EXPECT_NEAR(back[j], sum[j], 1e-8 * n);
    }
}

TEST(DftRoutines, RefuseLengthsBeyondTheTransform)
{
    TCvector bins;
    EXPECT_THROW(DFT(Tdoublearray(MaxDftSize + 1), bins), ERangeError);
    Tdoublearray out;
    try {
        // The limit counts samples, and m bins make 2m of them, so the inverse takes only half as
        // many bins.
        InverseDFT(TCvector(MaxDftSize / 2 + 1), false, out);
        FAIL() << "no error";
    } catch (const ERangeError &e) {
        EXPECT_STREQ(e.what(), "InverseDFT: 524289 bins are more than the transform takes (at most 524288)");
    }
    // Empty input is no error: it leaves an empty result.
    DFT({}, bins);
    EXPECT_EQ(bins.GetLength(), 0);
}

TEST(DftRoutines, RandomPatternLengthsAndLevels)
{
    struct Case {
        int n;
        double rate, step;
        std::size_t samples;
    };
    // The bit count is rounded down to a multiple of 8 and is at least 256; each bit lasts
    // 1/(rate*step) samples. So 10 bits become 256, 1005 become 1000, and 256 bits at 4 samples
    // each make 1024.
    for (const Case c : {Case{10, 1e9, 1e-9, 256}, Case{1005, 1e9, 1e-9, 1000}, Case{256, 1e9, 0.25e-9, 1024},
                         Case{256, 1e9, 0.4e-9, 512}}) { // 2.5 samples a bit round to 2
        SCOPED_TRACE(c.n);
        Tdoublearray p;
        MakePRBS(c.n, c.rate, c.step, p);
        ASSERT_EQ(p.size(), c.samples);
        // The samples per bit, worked back from the total: 1024/256 = 4 in the third case.
        const std::size_t hold = c.samples / std::max(c.n / 8 * 8, 256);
        for (std::size_t k = 0; k < p.size(); ++k) {
            ASSERT_TRUE(p[k] == 1 || p[k] == -1);
            // k / hold * hold is the first sample of the bit that holds k: with hold 4, sample 7
            // is compared with sample 4.
            ASSERT_EQ(p[k], p[k / hold * hold]) << "a bit changes inside its samples at " << k;
        }
    }
    Tdoublearray p;
    // Refused are a step ten times longer than a bit, a rate of zero, and a rate so low that one
    // bit would need 1e9 samples.
    for (const auto &[rate, step] : {std::pair{1e9, 1e-8}, std::pair{0.0, 1e-9}, std::pair{1.0, 1e-9}})
        EXPECT_THROW(MakePRBS(256, rate, step, p), ERangeError) << rate << " " << step;
}

TEST(DftRoutines, ConvolutionAndWindows)
{
    Tdoublearray out;
    Convolve({1, 2}, {1, 1, 1}, out);
    EXPECT_EQ(out, (Tdoublearray{1, 3, 3, 2}));
    Convolve({}, {1, 1}, out);
    EXPECT_TRUE(out.empty());
    // Long inputs go through FFT blocks: the sums are the same, whichever comes first.
    const Tdoublearray a = Ramp(5000), b = Ramp(300);
    // The FFT's rounding is relative to the whole of the sums, not to one of them.
    double scale = 0;
    // The sum of |a| times the largest b bounds every output. The plain maximum of b serves as its
    // largest magnitude because the slope lifts b to about 30, while the sine takes it no lower
    // than -1.
    for (double v : a)
        scale += std::fabs(v);
    scale *= *std::max_element(b.begin(), b.end());
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        swapped ? Convolve(b, a, out) : Convolve(a, b, out);
        ASSERT_EQ(out.size(), a.size() + b.size() - 1);
        // The picked outputs are the ends and the places where the overlap changes: 299 is the
        // first and 4999 the last at which all 300 values of b take part.
        for (std::size_t k : {std::size_t(0), std::size_t(299), std::size_t(1234), std::size_t(4999), out.size() - 1}) {
            double direct = 0;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (k >= i && k - i < b.size())
                    direct += a[i] * b[k - i];
            EXPECT_NEAR(out[k], direct, 1e-13 * scale) << k;
        }
    }

    struct Case {
        void (*window)(int, Tdoublearray &);
        int n;
        Tdoublearray want;
    };
    // A single-point window is 1 and an empty one stays empty. The BlackmanHarrisWindow row holds
    // the last two of four samples, at 240 and 360 degrees, and ends at 0.00006.
    const Case cases[] = {
        {HannWindow, 3, {0, 1, 0}},
        {HammingWindow, 3, {0.08, 1, 0.08}},
        {FourTermWindow, 3, {0.402 - 0.498 + 0.098 - 0.001, 0.402 + 0.498 + 0.098 + 0.001, 0.001}},
        {HannWindow, 1, {1}},
        {HannWindow, 0, {}},
        // The falling half of a 2n-sample window ends at its smallest value.
        {BlackmanHarrisWindow,
         2,
         {0.35875 + 0.48829 * 0.5 + 0.14128 * -0.5 + 0.01168 * -1, 0.35875 - 0.48829 + 0.14128 - 0.01168}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        Tdoublearray w;
        c.window(c.n, w);
        ASSERT_EQ(w.size(), c.want.size());
        for (std::size_t i = 0; i < w.size(); ++i)
            EXPECT_NEAR(w[i], c.want[i], 1e-12) << i;
    }
}
