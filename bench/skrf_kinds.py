#!/usr/bin/python3
"""Times scikit-rf on a two-port Touchstone file: |S21| in dB and the stability factor K,
the fastest of a few runs each, printed in seconds on one line. bench_measurements runs it on
the file it benchmarks itself and prints the ratios.
Usage: skrf_kinds.py FILE.s2p"""
import contextlib, sys, timeit
import numpy as np

np.complex = complex  # scikit-rf 0.15.4 still uses the alias that NumPy removed
with contextlib.redirect_stdout(sys.stderr):  # its import talks about plotting
    import skrf as rf

net = rf.Network(sys.argv[1])
runs = 10
s21_db = min(timeit.repeat(lambda: net.s_db[:, 1, 0], number=runs, repeat=5)) / runs
k = min(timeit.repeat(lambda: net.stability, number=runs, repeat=5)) / runs
print(s21_db, k)
