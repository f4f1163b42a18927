#!/usr/bin/python3
"""Times scikit-rf reading a Touchstone file and writing it back (real and
imaginary parts), each once in this fresh process, and prints both in seconds
on one line. bench_bigfiles runs it on the files it benchmarks itself and
prints the ratios. An OUT_BASENAME of "-" reads alone and prints -1 for the
write.
Usage: skrf_touchstone.py FILE OUT_BASENAME"""
import contextlib, os, sys, time
import numpy as np

np.complex = complex  # scikit-rf 0.15.4 still uses the alias that NumPy removed
with contextlib.redirect_stdout(sys.stderr):  # its import talks about plotting
    import skrf as rf

t0 = time.perf_counter()
net = rf.Network(sys.argv[1])
t1 = time.perf_counter()
out = sys.argv[2]
if out == '-':
    print(t1 - t0, -1)
    sys.exit(0)
net.write_touchstone(os.path.basename(out), dir=os.path.dirname(out) or '.', form='ri')
t2 = time.perf_counter()
print(t1 - t0, t2 - t1)
for ext in ('.s%dp' % net.nports,):
    with contextlib.suppress(OSError):
        os.remove(out + ext)
