#!/usr/bin/python3
"""Times scikit-rf on a four-port Touchstone file: the mixed-mode matrices (se2gmm, two
differential ports at the file's reference) and the renormalisation to 50 ohms
(renormalize), the fastest of a few runs each, printed in seconds on one line.
bench_sparamtools runs it on the file it benchmarks itself and prints the ratios.
Usage: skrf_sparam_tools.py FILE.s4p"""
import contextlib, sys, timeit
import numpy as np

np.complex = complex  # scikit-rf 0.15.4 still uses the aliases that NumPy removed
np.bool = bool
with contextlib.redirect_stdout(sys.stderr):  # its import talks about plotting
    import skrf as rf

net = rf.Network(sys.argv[1])
z0 = net.z0[0][0].real
z0mm = net.z0.copy()
z0mm[:, 0:2] = 2 * z0
z0mm[:, 2:4] = z0 / 2


def mixed():
    n = net.copy()
    n.se2gmm(p=2, z0_mm=z0mm)


def renorm():
    n = net.copy()
    n.renormalize(50)


runs = 5
print(min(timeit.repeat(mixed, number=runs, repeat=5)) / runs,
      min(timeit.repeat(renorm, number=runs, repeat=5)) / runs)
