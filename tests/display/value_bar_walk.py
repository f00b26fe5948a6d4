#!/usr/bin/env python3
"""A separate implementation of the minute screen's value bar: the parts of one column's bar and
their colours, from the column's histogram.

Input, one column a line:  <band type> <usable height> <count of bin 0> ... <count of bin 256>
Output, one column a line: the parts bottom up, each as  <from> <to> <khz|amp> <colour index>
(an empty line for a column without parts).

Usage: value_bar_walk.py IN OUT
"""

import math
import sys

# Colour offset and multiplier of the value bars that take a kHz colour by offset and multiplier.
SCALES = {"tyAvFreq": (0, 1), "tyBW": (0, 5), "tyWUTSrisk": (30, 20), "tyICIs": (15, 1), "tyPRFs": (15, 1)}
LAST_BIN = 256  # frequencies reach 256 kHz


def amp_colour_index(v):
    return 223 if v == 500 else max(20, round(10 * math.sqrt(v)))


def colour(band, b):
    if band == "tyNcyc":
        return "amp", min(34, 2 * b)
    if band == "tyMaxPk":
        return "khz", amp_colour_index(min(500, b))
    if band == "tyNBHFi":
        return "amp", 1 if b == 0 else min(33, 2 * b + 14)
    offset, mult = SCALES[band]
    return "khz", min(220, mult * b + offset)


def parts(hist, height):
    """Walks the bins upwards. A part ends where the clicks walked reach the next multiple of
    clicks-per-pixel; it takes the colour of the last bin with clicks in it."""
    total = sum(hist)
    if total < 1 or height < 1:
        return []
    per_pixel = total / height
    reach = per_pixel
    walked = 0
    b = 0
    painted_to_bin = 0
    colour_bin = 0
    below = 0
    out = []
    while b <= LAST_BIN:
        while reach > walked:
            b += 1
            if b > LAST_BIN:
                break
            if hist[b] > 0:
                walked += hist[b]
                colour_bin = b
        if b > painted_to_bin or b >= LAST_BIN:
            top = min(height, round((walked + 1) / per_pixel))
            if top > below:
                out.append((below, top, colour_bin))
            below = top
            painted_to_bin = b
        reach = round(walked + per_pixel) + 1
    return out


def main():
    with open(sys.argv[1]) as src, open(sys.argv[2], "w") as dst:
        for line in src:
            fields = line.split()
            band, height = fields[0], int(fields[1])
            hist = [int(v) for v in fields[2:]]
            assert len(hist) == LAST_BIN + 1
            words = []
            for lo, hi, b in parts(hist, height):
                table, index = colour(band, b)
                words.append(f"{lo} {hi} {table} {index}")
            dst.write(" ".join(words) + "\n")


if __name__ == "__main__":
    main()
