/*
 * Computes S-matrices from frequency for the simulated analysers and turns them into sweeps and
 * ASCII traces. The model is a function held by the object: the constructor installs a low-pass
 * and a test can replace it together with its port count. Trace text calls that model once per
 * frequency, so a trace always follows the model in place at that moment.
 */
#include "SimDut.h"

#include <charconv>
#include <cmath>
#include <complex>
#include <numbers>

TSimDut::TSimDut() : FModel(LowPass(5.0, 8e-9, 3.2e-12)) {}

void TSimDut::SetModel(int ports, std::function<TCmatrix(double)> model)
{
    FPorts = ports;
    FModel = std::move(model);
}

std::function<TCmatrix(double)> TSimDut::LowPass(double r, double l, double c)
{
    // The parameters are captured by value because the returned function outlives this call.
    return [r, l, c](double f) {
        using cd = std::complex<double>;
        const double w = 2 * std::numbers::pi * f;
        const double z0 = 50;
        const cd z(r, w * l);
        const cd y(0, w * c);
        // ABCD of the series impedance followed by the shunt admittance.
        const cd A = 1.0 + z * y, B = z, C = y, D = 1.0;
        // The usual ABCD to S conversion for equal 50 ohm ports. At f = 0 only r remains: with 5
        // ohm, den is 1 + 0.1 + 0 + 1 = 2.1, s11 is 0.1 / 2.1 = 0.048 and s21 is 2 / 2.1 = 0.952.
        const cd den = A + B / z0 + C * z0 + D;
        const cd s11 = (A + B / z0 - C * z0 - D) / den;
        const cd s21 = 2.0 / den;
        const cd s12 = 2.0 * (A * D - B * C) / den;
        const cd s22 = (-A + B / z0 - C * z0 + D) / den;
        TCmatrix s(2);
        s.SetItem(0, 0, {s11.real(), s11.imag()});
        s.SetItem(0, 1, {s12.real(), s12.imag()});
        s.SetItem(1, 0, {s21.real(), s21.imag()});
        s.SetItem(1, 1, {s22.real(), s22.imag()});
        return s;
    };
}

std::function<TCmatrix(double)> TSimDut::Multiport(int n)
{
    return [n](double f) {
        TCmatrix s(n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // Magnitude and delay depend only on |i - j| and i + j, which makes the matrix
                // symmetric. Element (0, 1) has magnitude 0.5 / 2 + 0.01 = 0.26 and a delay of 0.2
                // ns.
                const double a = i == j ? 0.1 + 0.05 * i : 0.5 / (1 + std::abs(i - j)) + 0.01 * (i + j);
                const double tau = (1 + i + j) * 1e-10;
                const double phi = -2 * std::numbers::pi * f * tau;
                s.SetItem(i, j, {a * std::cos(phi), a * std::sin(phi)});
            }
        return s;
    };
}

std::vector<double> TSimDut::LinearSweep(double start, double stop, int points)
{
    std::vector<double> f;
    // A single point sits at start, which avoids dividing by zero, and no points give an empty
    // list.
    for (int i = 0; i < points; ++i)
        f.push_back(points > 1 ? start + (stop - start) * i / (points - 1) : start);
    return f;
}

std::string TSimDut::TraceText(int row, int col, const std::vector<double> &freqs) const
{
    std::string text;
    char buf[64];
    for (double f : freqs) {
        const Tcomplex v = S(f).GetItem(row - 1, col - 1);
        for (double part : {v.r, v.i}) {
            if (!text.empty())
                text += ',';
            // to_chars ignores the locale, so the decimal sign stays a point. It writes no
            // terminating zero, hence the append up to res.ptr.
            const auto res = std::to_chars(buf, buf + sizeof buf, part, std::chars_format::scientific, 9);
            text.append(buf, res.ptr);
        }
    }
    return text;
}
