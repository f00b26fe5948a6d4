"""Click-rate inflections of trains, computed apart from the program: the smoothing of each train's
intervals, the scan for peaks and the counts by click-rate bin, from the click times alone.

    click_rate_inflections.py CASES RESULTS

CASES holds one line per train: its click ticks within its minute, in order. RESULTS gets one
"key value" line per bin b = 1..28: "nICIs.b" the count of smoothed intervals in the bin, and
"inflections.b" the root of peaks per smoothed interval when the bin holds more than 100 of them
(15 significant digits), else 0.
"""
import math
import sys

# A bin holds the intervals above its threshold (5-us ticks) and up to the one before.
THRESHOLDS = [41345, 33076, 26461, 21169, 16935, 13548, 10838, 8670, 6936, 5549, 4439, 3551, 2841, 2273,
              1818, 1454, 1163, 930, 744, 595, 476, 381, 305, 244, 195, 156, 100]


def rate_bin(ici):
    for b, above in enumerate(THRESHOLDS, 1):
        if ici > above:
            return b
    return 28


def smoothed(intervals):
    """The stored intervals are I[0..n-1]; the smoothing runs over I[1..n], I[n] counting 0."""
    n = len(intervals)
    I = intervals + [0, 0]
    for j in range(2, n - 1):
        if I[j - 1] + I[j + 1] < 3 * I[j]:
            I[j] = (I[j - 1] + I[j + 1]) // 2
    S = [0] * (n + 1)
    S[1] = (I[1] + I[2]) // 2
    for j in range(2, n):
        S[j] = (I[j - 1] + I[j] + I[j + 1]) // 3
    S[n] = (I[n - 1] + I[n]) // 2
    return S


def main():
    counts = [0] * 29
    peaks = [0] * 29
    with open(sys.argv[1]) as f:
        for line in f:
            ticks = [int(t) for t in line.split()]
            intervals = [b - a for a, b in zip(ticks, ticks[1:])]
            n = len(intervals)
            if n < 1:
                continue
            S = smoothed(intervals)
            for j in range(1, n + 1):
                counts[rate_bin(S[j])] += 1
            if n < 4:
                continue
            for h in range(2, n - 1):
                if all(S[h] > S[max(1, h - k)] and S[h] > S[min(n - 1, h + k)] for k in range(1, 7)):
                    peaks[rate_bin(S[h])] += 1
    with open(sys.argv[2], "w") as out:
        for b in range(1, 29):
            out.write(f"nICIs.{b} {counts[b]}\n")
            root = "0" if counts[b] <= 100 else "%.15g" % math.sqrt(peaks[b] / counts[b])
            out.write(f"inflections.{b} {root}\n")


main()
