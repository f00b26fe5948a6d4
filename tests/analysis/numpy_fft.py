"""Writes numpy's FFT of the numbers in IN_FILE to OUT_FILE as 'real imag' lines.

Usage: numpy_fft.py IN_FILE OUT_FILE. Exits with 3 when numpy is not installed.
"""
import sys

try:
    import numpy
except ImportError:
    sys.exit(3)

x = numpy.loadtxt(sys.argv[1], dtype=numpy.float32, ndmin=1)
with open(sys.argv[2], "w") as out:
    for v in numpy.fft.fft(x.astype(numpy.float64)):
        out.write(f"{v.real!r} {v.imag!r}\n")
