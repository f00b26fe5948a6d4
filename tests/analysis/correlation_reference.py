"""Cross- and auto-correlation of binned counts written from their formulas, in double precision,
for the test to compare with the program's.

Input lines: "cross C", then the series X and Y (blank-separated counts, bin 0 first); or
"auto n", then the series X. Output: one correlation per line (cross: 241 values, lag -120 first;
auto: lags 0 .. L-1)."""
import math
import sys


def side(lead, lagged, L, V):
    """r(i) for i = 0..L: lead fixed over the window, lagged moved on by i bins."""
    def at(x, i):
        return x[i] if 0 <= i < len(x) else 0

    mean_lead = sum(at(lead, k) for k in range(1, V + 1)) / (V - 1)
    sxx = sum((lead[k] - mean_lead) ** 2 for k in range(V) if k < len(lead))
    out = []
    running = sum(at(lagged, k) for k in range(1, V + 1))
    for i in range(L + 1):
        if i > 0 and i + V < len(lagged):
            running += lagged[i + V] - lagged[i]
        mean_lagged = running / (V - 1)
        syy = sxy = 0.0
        for j in range(V):
            if i + j >= len(lagged):
                break
            dy = lagged[i + j] - mean_lagged
            syy += dy * dy
            sxy += (at(lead, j) - mean_lead) * dy
        out.append(sxy / math.sqrt(sxx * syy) if sxx > 0 and syy > 0 else 0.0)
    return out


def cross(X, Y, C):
    L = min(120, 4 * (C // 5))
    V = C - 2 * L
    plus, minus = side(X, Y, L, V), side(Y, X, L, V)
    R = [0.0] * 241
    for i in range(L + 1):
        R[120 - i] = minus[i]
        if i > 0:
            R[120 + i] = plus[i]
    return R


def auto(X, n):
    L = min(1000, 4 * (n // 5))
    W = n - L
    a = sum(X[0:W])
    mean0 = a / (W - 1)
    d = [X[j] - mean0 for j in range(W)]
    s0 = sum(v * v for v in d)
    out = []
    for k in range(L):
        if k > 0:
            a += X[k + W] - X[k]
        mean_k = a / (W - 1)
        sk = c = 0.0
        for l in range(W):
            if k + l >= len(X):
                break
            dk = X[k + l] - mean_k
            sk += dk * dk
            c += dk * d[l]
        out.append(c / math.sqrt(s0 * sk) if s0 > 0 and sk > 0 else 0.0)
    return out


def main():
    with open(sys.argv[1]) as f:
        lines = f.read().splitlines()
    kind, size = lines[0].split()
    series = [[int(v) for v in line.split()] for line in lines[1:]]
    values = cross(series[0], series[1], int(size)) if kind == "cross" else auto(series[0], int(size))
    with open(sys.argv[2], "w") as out:
        out.write("\n".join(repr(v) for v in values) + "\n")


main()
