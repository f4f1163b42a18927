#!/usr/bin/env python3
"""Writes the example data files of this folder from small circuit models.

amp.s2p      a FET amplifier stage (intrinsic small-signal model) with noise data
load.s1p     a series RLC load: a resonant antenna feed, one port
coupler.s4p  a branch-line coupler of lossy quarter-wave lines, four ports
amp.mdf      the amplifier at three drain currents, with noise blocks

Run from this folder: python3 make_examples.py
"""
import cmath
import math

Z0 = 50.0


def solve(a, b):
    """a^-1 b for small complex matrices (lists of rows), by Gauss-Jordan."""
    n = len(a)
    m = [list(a[i]) + list(b[i]) for i in range(n)]
    for c in range(n):
        p = max(range(c, n), key=lambda r: abs(m[r][c]))
        m[c], m[p] = m[p], m[c]
        piv = m[c][c]
        m[c] = [v / piv for v in m[c]]
        for r in range(n):
            if r != c:
                k = m[r][c]
                m[r] = [v - k * w for v, w in zip(m[r], m[c])]
    return [row[n:] for row in m]


def y_to_s(y, z0=Z0):
    """S = (I + z0 Y)^-1 (I - z0 Y): the two factors commute."""
    n = len(y)
    plus = [[(1 if i == j else 0) + z0 * y[i][j] for j in range(n)] for i in range(n)]
    minus = [[(1 if i == j else 0) - z0 * y[i][j] for j in range(n)] for i in range(n)]
    return solve(plus, minus)


def fet_y(f, gm):
    """Intrinsic FET: Cgs with Ri, Cgd, gm with delay, Rds, Cds; source grounded."""
    w = 2 * math.pi * f
    cgs, ri, cgd, tau, rds, cds = 0.3e-12, 4.0, 0.03e-12, 2e-12, 250.0, 0.07e-12
    ygs = 1 / (ri + 1 / (1j * w * cgs))
    ygd = 1j * w * cgd
    gmd = gm * cmath.exp(-1j * w * tau) * ygs / (1j * w * cgs)
    return [[ygs + ygd, -ygd],
            [gmd - ygd, 1 / rds + 1j * w * cds + ygd]]


def ma(z):
    return abs(z), math.degrees(cmath.phase(z))


def amp_noise(f_ghz, gm):
    nfmin = 0.25 + 0.06 * f_ghz * (0.06 / gm) ** 0.5
    gopt = cmath.rect(0.8 - 0.025 * f_ghz, math.radians(12 * f_ghz + 10))
    rn = 0.35 - 0.012 * f_ghz
    return nfmin, gopt, rn


def amp_lines(gm, header=True):
    lines = []
    if header:
        lines += ["! FET amplifier stage, intrinsic model, gm = %g S" % gm, "# GHZ S MA R 50"]
    for k in range(1, 19):
        f = k * 1e9
        s = y_to_s(fet_y(f, gm))
        row = ["%g" % (f / 1e9)]
        for (r, c) in ((0, 0), (1, 0), (0, 1), (1, 1)):
            m, a = ma(s[r][c])
            row += ["%.6f" % m, "%.3f" % a]
        lines.append(" ".join(row))
    return lines


def amp_noise_lines(gm):
    lines = []
    for k in range(2, 19, 2):
        nfmin, gopt, rn = amp_noise(k, gm)
        m, a = ma(gopt)
        lines.append("%g %.3f %.4f %.2f %.4f" % (k, nfmin, m, a, rn))
    return lines


def write(name, lines):
    with open(name, "w", newline="\r\n") as fh:
        fh.write("\n".join(lines) + "\n")


def main():
    write("amp.s2p", ["! Trellin3 example: a FET amplifier stage with noise parameters"]
          + amp_lines(0.06) + ["! noise parameters: f, NFmin dB, |Gopt|, angle, rn"] + amp_noise_lines(0.06))

    load = ["! Trellin3 example: series RLC load (R 40 ohm, L 8 nH, C 1.3 pF)", "# MHZ S RI R 50"]
    for k in range(101):
        f = 1e9 + k * 20e6
        w = 2 * math.pi * f
        z = 40 + 1j * w * 8e-9 + 1 / (1j * w * 1.3e-12)
        g = (z - Z0) / (z + Z0)
        load.append("%g %.6f %.6f" % (f / 1e6, g.real, g.imag))
    write("load.s1p", load)

    coupler = ["! Trellin3 example: branch-line coupler centred at 2 GHz, 0.3 dB/quarter wave loss",
               "# GHZ S DB R 50"]
    for k in range(41):
        f = 1e9 + k * 50e6
        theta = math.pi / 2 * f / 2e9
        loss = 10 ** (-0.3 / 20 * f / 2e9)
        gam = 1j * theta - math.log(loss)

        def line_y(zc):
            # ABCD of a line section to its two-port Y matrix.
            a, b, c = cmath.cosh(gam), zc * cmath.sinh(gam), cmath.sinh(gam) / zc
            return [[a / b, -1 / b], [-1 / b, a / b]]

        y = [[0j] * 4 for _ in range(4)]
        for (p, q, zc) in ((0, 1, Z0 / math.sqrt(2)), (2, 3, Z0 / math.sqrt(2)), (0, 3, Z0), (1, 2, Z0)):
            yl = line_y(zc)
            for i, ii in enumerate((p, q)):
                for j, jj in enumerate((p, q)):
                    y[ii][jj] += yl[i][j]
        s = y_to_s(y)
        first = True
        for i in range(4):
            row = []
            for j in range(4):
                m = abs(s[i][j])
                row += ["%.4f" % (20 * math.log10(m) if m > 0 else -200), "%.3f" % math.degrees(cmath.phase(s[i][j]))]
            lead = ("%g" % (f / 1e9)).ljust(6) if first else " " * 6
            first = False
            coupler.append(lead + " " + " ".join(row))
    write("coupler.s4p", coupler)

    mdf = ["! Trellin3 example: the amplifier at three drain currents"]
    for ids, gm in (("10mA", 0.04), ("20mA", 0.06), ("30mA", 0.075)):
        mdf += ["VAR Ids = %s" % ids.replace("mA", "e-3"), "BEGIN ACDATA", "#AC( GHZ S MA R 50 )",
                "% F n11x n11y n21x n21y n12x n12y n22x n22y"]
        mdf += amp_lines(gm, header=False)
        mdf += ["END", "BEGIN NDATA", "#AC( GHZ S MA R 50 )", "% F NFMIN N11X N11Y RN"]
        mdf += amp_noise_lines(gm)
        mdf += ["END", ""]
    write("amp.mdf", mdf)


if __name__ == "__main__":
    main()
