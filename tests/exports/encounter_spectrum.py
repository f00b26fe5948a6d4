#!/usr/bin/env python3
"""Independent reading of the encounter spectrum: smoothing until at most six peaks, one final
pass, peaks above a 32nd of the maximum and the valleys between them.

Usage: encounter_spectrum.py CASES OUT. Each case line: an id, 256 bin values, the maximum.
Writes "id.passes", "id.counts", "id.peaks" and "id.valleys" lines."""
import sys


def smooth(h):
    s = [0] * 256
    for k in range(20, 161):
        w = h[k - 3] + h[k - 2] + h[k - 1] + 2 * h[k] + h[k + 1] + h[k + 2] + h[k + 3]
        s[k] = w // 8  # all values are >= 0
    return s


def tops(s, first, last):
    """kHz of each top of s scanned over first..last (a flat top at its highest kHz)."""
    found, up = [], True
    for k in range(first, last + 1):
        if up and s[k + 1] < s[k]:
            found.append(k)
            up = False
        if s[k + 1] > s[k]:
            up = True
    return found


def analyse(h, m):
    m = max(1, m)
    h = list(h)
    h[17], h[18], h[19] = h[23], h[22], h[21]
    counts = []
    s = None
    while True:
        if s is not None:
            h = s
        s = smooth(h)
        counts.append(len(tops(s, 20, 160)))
        if counts[-1] <= 6 or len(counts) >= 1000:
            break
    f = smooth(s)
    n = min(5, counts[-1])
    peaks = []
    if n > 0:
        for k in tops(f, 20, 158):
            if f[k] > m // 32:
                peaks.append((k, f[k]))
                if len(peaks) == n:
                    break
    valleys = [0, 0, 0, 0]
    for (k1, h1), (k2, h2) in zip(peaks, peaks[1:]):
        if all(valleys):
            break
        i = valleys.index(0)
        limit = max(max(h1, h2) // 4, min(h1, h2) // 2)
        for k in range(k1 + 1, k2):
            if f[k] < limit:
                limit = f[k]
                valleys[i] = k
    return counts, peaks, valleys


def main():
    cases, out = sys.argv[1], sys.argv[2]
    with open(cases) as src, open(out, "w") as dst:
        for line in src:
            parts = line.split()
            if not parts:
                continue
            key, values = parts[0], [int(v) for v in parts[1:]]
            counts, peaks, valleys = analyse(values[:256], values[256])
            dst.write(f"{key}.passes {len(counts)}\n")
            dst.write(f"{key}.counts {','.join(map(str, counts))}\n")
            dst.write(f"{key}.peaks {','.join(f'{k}:{v}' for k, v in peaks) or '-'}\n")
            dst.write(f"{key}.valleys {','.join(map(str, valleys))}\n")


if __name__ == "__main__":
    main()
