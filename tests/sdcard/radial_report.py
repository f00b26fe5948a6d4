#!/usr/bin/env python3
"""Reference for the hydrophone radial calibration report, written from its description alone.

Input (argv[1]): lines "start <tick>", "date <text>", "temp <text>", then "click <tick> <khz> <amp>"
in the order the clicks were read. Output (argv[2]): "M<TAB>message" for each message shown, then
"L<TAB>line" for each line of the report.
"""
import math
import sys
from decimal import Decimal, ROUND_HALF_UP

MINUTE = 12_000_000


def one_digit(v):
    """One significant digit; 'E' and a power of at least four digits from 10 up or below 0.0001."""
    d = Decimal("%.14e" % v)  # the value to 15 significant digits, as it would be written
    if d == 0:
        return "0"
    exp = d.adjusted()
    digit = int(abs(d).scaleb(-exp).quantize(Decimal(1), rounding=ROUND_HALF_UP))
    if digit == 10:
        digit, exp = 1, exp + 1
    sign = "-" if d < 0 else ""
    if exp >= 1 or exp < -4:
        return "%s%dE%s%04d" % (sign, digit, "-" if exp < 0 else "", abs(exp))
    if exp == 0:
        return "%s%d" % (sign, digit)
    return "%s0.%s%d" % (sign, "0" * (-exp - 1), digit)


def group(start, clicks):
    hi, lo, markers = [0], [0], []
    last_hi, last_marker = start, 0
    for t, khz, amp in clicks:
        if last_hi > t:
            last_hi -= MINUTE
        if last_marker > t:
            last_marker -= MINUTE
        if 105 <= khz <= 140:
            if t - last_hi < 1000:
                hi[-1] = max(hi[-1], amp)
            else:
                hi.append(amp)
                lo.append(0)
            last_hi = t
        elif 58 <= khz <= 90:
            lo[-1] = max(lo[-1], amp)
        elif 44 <= khz <= 50 and amp > 80:
            if not markers or t - last_marker > 1000:
                markers.append(len(hi) - 1)
            last_marker = t
    return hi, lo, markers


def smooth(raw):
    out, gaps = [0] * len(raw), 0
    for i in range(1, len(raw) - 1):
        a, b, c = raw[i - 1], raw[i], raw[i + 1]
        if a > 0 and b > 0 and c > 0:
            out[i] = round((a + b + c) / 3)
        elif b > 0:
            out[i], gaps = b, gaps + 1
        else:
            out[i], gaps = max(a, b, c, 1), gaps + 1
    return out, gaps


def main():
    start, date, temp, clicks = 0, "", "", []
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            key, _, rest = line.rstrip("\n").partition(" ")
            if key == "start":
                start = int(rest)
            elif key == "date":
                date = rest
            elif key == "temp":
                temp = rest
            elif key == "click":
                clicks.append(tuple(int(x) for x in rest.split()))
    hi, lo, markers = group(start, clicks)
    out = []
    if len(markers) <= 4:
        out.append("M\t only %d rotation markers found. No result generated" % len(markers))
    else:
        out.append("M\t%d rotation markers found" % len(markers))
        bands = []
        dropped = 0
        for raw in (hi, lo):
            sm, gaps = smooth(raw)
            sums, counts = [0] * 72, [0] * 72
            for r in range(1, len(markers) - 1):
                for n in range(markers[r], markers[r + 1]):
                    s = n - markers[r]
                    if s >= 72:
                        if raw is hi:
                            dropped += 1
                        continue
                    if sm[n] > 0:
                        sums[s] += sm[n]
                        counts[s] += 1
            means = [sums[s] // max(counts[s], 1) for s in range(72)]
            bands.append((means, gaps, sum(means), sum(means) // 72))
        (hm, hg, ht, hl), (lm, lg, lt, ll) = bands
        out.append("M\tHi Minimum = %d    Hi Maximum = %d    Lo Minimum = %d    Lo Maximum = %d"
                   % (min(hm), max(hm), min(lm), max(lm)))
        if hg or lg or dropped:
            text = "%d gaps in 130kHz record    %d gaps in 70kHz record" % (hg, lg)
            if dropped:
                text += "    %d test signals beyond sector 71 of their turn left out" % dropped
            out.append("M\t" + text)
        lines = ["The position of the top of each radial chart is marked on the YEB by a line that is under "
                 "the rubber bumper nearest the hydrophone.",
                 "Date " + date,
                 "Water temperature %s\u00b0C (results adjusted to 12\u00b0C)\t130kHz clicks: %d\t70kHz clicks: %d"
                 % (temp, ht, lt)]
        for title, means, level in (("130kHz", hm, hl), ("70kHz", lm, ll)):
            lines += ["", title, "Degrees\tdB re 1\u00b5Pa rms"]
            for s in range(72):
                m = means[s]
                value = "no data" if m <= 0 or level <= 0 else one_digit(20 * math.log10(m / level))
                lines.append("%d\t%s" % (5 * s, value))
        lines += ["", "%d test signals logged" % (len(hi) - 1)]
        out += ["L\t" + l for l in lines]
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        for line in out:
            f.write(line + "\n")


if __name__ == "__main__":
    main()
