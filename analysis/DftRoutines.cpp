#include "analysis/DftRoutines.h"

#include "numeric/Errors.h"
#include "numeric/Fft.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace
{

using Samples = std::vector<Tcomplex>;

void RefuseSize(const char *routine, std::size_t count, const char *what, std::size_t most)
{
    if (count > most)
        throw ERangeError(std::string(routine) + ": " + std::to_string(count) + " " + what +
                          " are more than the transform takes (at most " + std::to_string(most) + ")");
}

// Radix-2 forward transform (e^-j, unscaled) of a power-of-two length, in place.
void Radix2(Tfft &fft, Samples &x)
{
    const int n = static_cast<int>(x.size());
    fft.SetNoPoints(n);
    fft.SetInverse(false);
    for (int k = 0; k < n; ++k)
        fft.put(k, x[static_cast<std::size_t>(k)]);
    fft.Execute();
    for (int k = 0; k < n; ++k)
        x[static_cast<std::size_t>(k)] = fft.get(k);
}

// The forward DFT of any length: X[k] = sum x[n] e^(-j 2 pi k n / N). Other
// lengths than powers of two go through Bluestein's identity
// kn = (k^2 + n^2 - (k - n)^2) / 2: a chirp, a convolution by radix-2 FFTs
// of a power-of-two length L >= 2N - 1, and the chirp again.
Samples ForwardDft(Samples x)
{
    const std::size_t n = x.size();
    Tfft fft;
    if (n == 0)
        return x;
    if (std::has_single_bit(n)) {
        Radix2(fft, x);
        return x;
    }

    // e^(-j pi m^2 / N), with m^2 taken modulo 2N so the angle stays exact.
    Samples chirp(n);
    for (std::size_t m = 0; m < n; ++m) {
        const std::uint64_t sq = (static_cast<std::uint64_t>(m) * m) % (2 * n);
        chirp[m] = CPolar(1, -std::numbers::pi * static_cast<double>(sq) / static_cast<double>(n));
    }
    const std::size_t len = std::bit_ceil(2 * n - 1);
    Samples a(len), b(len);
    for (std::size_t m = 0; m < n; ++m)
        a[m] = x[m] * chirp[m];
    b[0] = CConj(chirp[0]);
    for (std::size_t m = 1; m < n; ++m)
        b[m] = b[len - m] = CConj(chirp[m]);
    Radix2(fft, a);
    Radix2(fft, b);
    // The inverse transform of the product as the conjugate of a forward one.
    for (std::size_t m = 0; m < len; ++m)
        a[m] = CConj(a[m] * b[m]);
    Radix2(fft, a);
    const double scale = 1.0 / static_cast<double>(len);
    for (std::size_t k = 0; k < n; ++k)
        x[k] = CMul(CConj(a[k]), scale) * chirp[k];
    return x;
}

// Half to even, as the run-time library's Round.
double RoundHalfEven(double x)
{
    return std::nearbyint(x);
}

std::minstd_rand &PatternGenerator()
{
    static std::minstd_rand generator;
    return generator;
}

template <typename F> void Window(int n, Tdoublearray &out, F value)
{
    out.assign(static_cast<std::size_t>(std::max(n, 0)), 1.0);
    if (n < 2)
        return;
    const double last = n - 1;
    for (int i = 0; i < n; ++i)
        out[static_cast<std::size_t>(i)] = value(2 * std::numbers::pi * i / last);
}

} // namespace

void DFT(const Tdoublearray &x, TCvector &out)
{
    const std::size_t n = x.size();
    RefuseSize("DFT", n, "samples", MaxDftSize);
    Samples s(x.begin(), x.end());
    const Samples spectrum = ForwardDft(std::move(s));
    const int bins = static_cast<int>(n / 2);
    out = TCvector(bins);
    for (int i = 0; i < bins; ++i)
        out[i] = CMul(spectrum[static_cast<std::size_t>(i)], 2.0 / static_cast<double>(n));
}

void InverseDFT(const TCvector &X, bool scale, Tdoublearray &out)
{
    const auto bins = static_cast<std::size_t>(X.GetLength());
    RefuseSize("InverseDFT", bins, "bins", MaxDftSize / 2);
    const std::size_t n = 2 * bins;
    Samples y(n);
    for (std::size_t i = 0; i < bins; ++i)
        y[i] = X[static_cast<int>(i)];
    if (scale && bins > 0) {
        for (std::size_t i = 0; i < bins; ++i)
            y[i] = CDiv(y[i], static_cast<double>(n));
        y[0].r /= 2;
        y[bins - 1].r /= 2;
    }
    // Re sum X[i] e^(+j w) = Re conj(sum conj(X[i]) e^(-j w)): a forward transform.
    for (std::size_t i = 0; i < bins; ++i)
        y[i] = CConj(y[i]);
    const Samples t = ForwardDft(std::move(y));
    out.resize(n);
    for (std::size_t j = 0; j < n; ++j)
        out[j] = t[j].r;
}

void MakePRBS(int n, double a, double b, Tdoublearray &out)
{
    const double perBit = RoundHalfEven(1 / a / b);
    const int bits = std::max(n / 8 * 8, 256);
    if (!(perBit >= 1) || perBit * bits > MaxPrbsSamples)
        throw ERangeError("MakePRBS: a symbol rate of " + FloatToStr(a) + " with a time step of " +
                          FloatToStr(b) + " gives " + FloatToStr(perBit) +
                          " samples per bit; a pattern takes 1 or more and at most " +
                          std::to_string(MaxPrbsSamples) + " samples in all");
    const auto hold = static_cast<std::size_t>(perBit);
    out.clear();
    out.reserve(hold * static_cast<std::size_t>(bits));
    std::uniform_int_distribution<int> byte(0, 254);
    for (int k = 0; k < bits / 8; ++k) {
        const int pattern = byte(PatternGenerator());
        for (int bit = 0; bit < 8; ++bit)
            out.insert(out.end(), hold, (pattern >> bit) & 1 ? -1.0 : 1.0);
    }
}

void Convolve(const Tdoublearray &p, const Tdoublearray &q, Tdoublearray &out)
{
    out.clear();
    if (p.empty() || q.empty())
        return;
    out.assign(p.size() + q.size() - 1, 0.0);
    // Short inputs term by term; long ones (a pattern through a response of
    // thousands of samples) by overlap-add over radix-2 FFTs, which keeps a
    // 50,000-bit pattern from taking minutes.
    const Tdoublearray &a = p.size() >= q.size() ? p : q; // the long one
    const Tdoublearray &b = p.size() >= q.size() ? q : p;
    if (b.size() < 64 || static_cast<double>(a.size()) * static_cast<double>(b.size()) < 1e6) {
        for (std::size_t i = 0; i < p.size(); ++i)
            for (std::size_t j = 0; j < q.size(); ++j)
                out[i + j] += p[i] * q[j];
        return;
    }
    const std::size_t len = std::bit_ceil(2 * b.size());
    RefuseSize("Convolve", len, "samples", MaxDftSize);
    const std::size_t block = len - b.size() + 1;
    Tfft fft;
    Samples kernel(len);
    for (std::size_t j = 0; j < b.size(); ++j)
        kernel[j] = Tcomplex{b[j], 0};
    Radix2(fft, kernel);
    Samples x(len);
    for (std::size_t from = 0; from < a.size(); from += block) {
        const std::size_t n = std::min(block, a.size() - from);
        std::fill(x.begin(), x.end(), Tcomplex{0, 0});
        for (std::size_t i = 0; i < n; ++i)
            x[i] = Tcomplex{a[from + i], 0};
        Radix2(fft, x);
        // The inverse transform of the product as the conjugate of a forward one.
        for (std::size_t k = 0; k < len; ++k)
            x[k] = CConj(x[k] * kernel[k]);
        Radix2(fft, x);
        const double scale = 1.0 / static_cast<double>(len);
        for (std::size_t k = 0; k < n + b.size() - 1; ++k)
            out[from + k] += x[k].r * scale;
    }
}

void HannWindow(int n, Tdoublearray &out)
{
    Window(n, out, [](double w) { return 0.5 * (1 - std::cos(w)); });
}

void HammingWindow(int n, Tdoublearray &out)
{
    Window(n, out, [](double w) { return 0.54 - 0.46 * std::cos(w); });
}

void FourTermWindow(int n, Tdoublearray &out)
{
    Window(n, out, [](double w) {
        return 0.402 - 0.498 * std::cos(w) + 0.098 * std::cos(2 * w) - 0.001 * std::cos(3 * w);
    });
}

void BlackmanHarrisWindow(int n, Tdoublearray &out)
{
    out.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0);
    const double d = 2.0 * n - 1;
    for (int k = 0; k < n; ++k) {
        const double w = 2 * std::numbers::pi * (n + k) / d;
        out[static_cast<std::size_t>(k)] =
            0.35875 - 0.48829 * std::cos(w) + 0.14128 * std::cos(2 * w) - 0.01168 * std::cos(3 * w);
    }
}
