#!/usr/bin/python3
"""Times scikit-rf's time-domain reflectometry of a two-port Touchstone file: the step
responses of S11 and S22 (512 samples, a Blackman window), the fastest of a few runs,
printed in seconds. bench_timedomain runs it on the file it benchmarks itself and prints
the ratio.
Usage: skrf_tdr.py FILE.s2p"""
import contextlib, sys, timeit
import numpy as np

np.complex = complex  # scikit-rf 0.15.4 still uses the alias that NumPy removed
with contextlib.redirect_stdout(sys.stderr):  # its import talks about plotting
    import skrf as rf

net = rf.Network(sys.argv[1])
s11, s22 = net.s11, net.s22


def tdr():
    s11.step_response(window='blackman', n=512, pad=0)
    s22.step_response(window='blackman', n=512, pad=0)


runs = 5
print(min(timeit.repeat(tdr, number=runs, repeat=3)) / runs)
