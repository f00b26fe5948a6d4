#!/usr/bin/env python3
"""Smoothed intervals of click trains, written apart from the program for the cross-check.

Case file: one train per line, "id ninTrain n i2 i3 ... in" (the intervals before clicks 2..n in
5-microsecond ticks). Writes "id.cut n", then for each click k of the cut train "id.k code,slope":
the 16-bit compact code of its smoothed interval (0 for none) and its slope code.
"""
import math
import sys


def compress16(v):
    if v < 16384:
        return v
    return (min(v, 200000) >> 3) | 32768


def round_half_even(num, den):
    q, r = divmod(num, den)
    if 2 * r > den or (2 * r == den and q % 2 == 1):
        q += 1
    return q


def smooth(intervals, n, nin):
    size = n + 2
    I = [0] * size
    for k, v in enumerate(intervals, start=2):
        I[k] = v
    S = [0] * size
    if n != nin:
        i = 2
        while i <= n and I[i] >= 1:
            i += 1
        n = i - 1
    if n < 5:
        return I, S, n
    for i in range(2, n - 1):
        a, b, p, q = I[i], I[i + 1], I[i - 1], I[i + 2]
        if (a > p and a > q and b < p and b < q) or (a < p and a < q and b > p and b > q):
            I[i] = I[i + 1] = (a + b) // 2
    I[n] = max(100, I[n - 1] + I[n - 2] - I[n - 3])
    if n <= 6:
        for i in range(2, n + 1):
            S[i] = I[i]
        return I, S, n
    S[2], S[3] = I[2], I[3]
    S[4] = (I[3] + I[4] + I[5]) // 3
    S[5] = (I[4] + I[5] + I[6]) // 3
    for j in range(6, n - 2):
        pairs = [(I[j - 4 + 2 * p], I[j - 3 + 2 * p]) for p in range(4)]
        lo = [min(x) for x in pairs]
        hi = [max(x) for x in pairs]
        S[j] = (min(max(lo[0], lo[1]), max(lo[2], lo[3])) + max(min(hi[0], hi[1]), min(hi[2], hi[3]))) // 2
    S[n - 2] = (I[n - 3] + I[n - 2] + I[n - 1]) // 3
    S[n - 1] = max(100, (I[n - 2] + I[n - 1] + I[n]) // 3)
    S[n] = max(100, 2 * I[n - 1] - I[n - 2])
    W = [0] * size
    W[2] = 8 * S[2]
    for j in range(3, n):
        W[j] = 2 * (S[j - 1] + 2 * S[j] + S[j + 1])
    W[n] = 8 * max(100, 2 * S[n - 2] - S[n - 3])
    S[2] = W[2] // 8
    for j in range(3, n):
        S[j] = round_half_even(W[j - 1] + W[j] + W[j + 1], 24)
    S[n] = W[n] // 8
    return I, S, n


def end_buzz(I, S, n):
    if n <= 9:
        return
    if S[n] < 2000 and S[n - 3] > S[n] and S[n - 3] - S[n] > 2 * (S[n - 7] - S[n - 4]):
        for j in range(n - 5, n):
            if I[j] > round(1.6 * I[j + 1]):
                for k in range(j + 1, n + 1):
                    S[k] = 0
                return


def slope(s, prev):
    v = round(2000 * math.log10(s / prev))
    return 127 - max(-127, min(127, v))


def main():
    cases, out = sys.argv[1], sys.argv[2]
    with open(cases) as f, open(out, "w") as o:
        for line in f:
            parts = [int(x) for x in line.split()]
            if not parts:
                continue
            tid, nin, n = parts[0], parts[1], parts[2]
            I, S, cut = smooth(parts[3:], n, nin)
            end_buzz(I, S, cut)
            o.write("%d.cut %d\n" % (tid, cut))
            for k in range(1, cut + 1):
                code = compress16(S[k]) if S[k] > 0 else 0
                sl = slope(S[k], S[k - 1]) if k > 1 and S[k - 1] > 90 and S[k] > 90 else 0
                o.write("%d.%d %d,%d\n" % (tid, k, code, sl))


if __name__ == "__main__":
    main()
