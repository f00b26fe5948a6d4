#!/usr/bin/env python3
"""Independent reimplementation of the third party export's interval bins and bin step.

Reads a case file whose lines are
  prf <id> <interval>
  bins <id> <NofClks> <256 loud> <256 weak> <256 trend> <256 ncyc> <9 prf>
and writes one "key value" line per result.
"""
import sys

PRF_LIMITS = [25000, 12500, 6250, 3125, 1562, 781, 390, 195]
NCYC_BANDS = [(1, 1), (2, 2), (3, 3), (4, 4), (5, 5), (6, 7), (8, 12), (13, 29), (30, 59), (60, 255)]


def tdiv(a, b):
    """Integer division truncating toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def prf_bin(interval):
    for b, limit in enumerate(PRF_LIMITS):
        if interval > limit:
            return b
    return 8


def bins(nclicks, loud, weak, trend, ncyc, prf):
    out = {}
    khz = [0] * 8
    loudb = [0] * 8
    weakb = [0] * 8
    trendb = [0] * 8
    for b in range(8):
        lo, hi = 20 * b + 6, 20 * b + 25
        for k in range(lo, hi + 1):
            trendb[b] += trend[k]
            khz[b] += loud[k] + weak[k]
            loudb[b] += loud[k]
            weakb[b] += weak[k]
    total_loud = sum(loudb)
    trendb = [tdiv(trendb[b], max(1, loudb[b])) for b in range(8)]
    total_weak = sum(weakb)
    if total_loud > 0:
        loudb = [tdiv(v * 100, total_loud) for v in loudb]
    if total_weak > 0:
        weakb = [tdiv(v * 100, total_weak) for v in weakb]
    if (total_loud > 0 or total_weak > 0) and nclicks > 0:
        khz = [tdiv(v * 100, nclicks) for v in khz]
    nprf = sum(prf[:9])
    prf = list(prf)
    if nprf > 0:
        prf = [tdiv(v * 100, nprf) for v in prf]
    ncycb = [sum(ncyc[lo:hi + 1]) for lo, hi in NCYC_BANDS]
    if nclicks > 0:
        ncycb = [round(v / nclicks * 100) for v in ncycb]
    out["TotalNofLoudKHZ"] = total_loud
    out["TotalNofWeakKHZ"] = total_weak
    out["NofPRF"] = nprf
    for name, values in (("KHZbin", khz), ("loudKHZbin", loudb), ("WkClkKHZbin", weakb),
                         ("KHZtrendbin", trendb), ("Ncycbin", ncycb), ("PRFarr", prf)):
        for i, v in enumerate(values):
            out["%s.%d" % (name, i)] = v
    return out


def main():
    case_path, out_path = sys.argv[1], sys.argv[2]
    lines = []
    with open(case_path) as f:
        for raw in f:
            parts = raw.split()
            if not parts:
                continue
            kind, ident, values = parts[0], parts[1], [int(v) for v in parts[2:]]
            if kind == "prf":
                lines.append("prf.%s %d" % (ident, prf_bin(values[0])))
            elif kind == "bins":
                n = values[0]
                arrays = [values[1 + 256 * i:1 + 256 * (i + 1)] for i in range(4)]
                prf = values[1 + 256 * 4:1 + 256 * 4 + 9]
                for key, v in sorted(bins(n, *arrays, prf).items()):
                    lines.append("bins.%s.%s %d" % (ident, key, v))
    with open(out_path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
