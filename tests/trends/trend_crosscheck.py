#!/usr/bin/env python3
"""Independent reimplementation of the trend engine for the cross-check test.

Reads a case (day values of the sites, exclusion template, runs, ballast, seed) written by the
C++ test, computes the matched days, resampling runs, window sums, ratios, histogram bins, ballast,
trend values and centiles from their definitions, and writes one "key value" line per result.
Window sums come from prefix sums and centiles from sorted run ratios, not from the engine's
sliding windows and cumulative histogram scans. Standard library only.

Usage: trend_crosscheck.py CASE_FILE OUT_FILE
"""
import struct
import sys

MASK = (1 << 64) - 1
BINS = 10001
DRAW_REACH = 21
MAX_REDRAWS = 64


def f32(x):
    """Rounds a number to single precision, as the engine stores its ratios."""
    return struct.unpack("f", struct.pack("f", x))[0]


class SplitMix:
    """The test's generator: splitmix64, a draw is lo + next mod (hi - lo)."""

    def __init__(self, seed):
        self.state = seed & MASK

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    def uniform(self, lo, hi):
        return lo + self.next() % (hi - lo)


def read_case(path):
    case = {"sites": []}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            key, values = parts[0], parts[1:]
            if key == "Excluded":
                case["excluded"] = [v == "1" for v in values]
            elif key == "Site":
                case["sites"].append({"selected": values[0] == "1", "values": [int(v) for v in values[1:]]})
            elif key == "BallastIntensity":
                case[key] = float(values[0])
            else:
                case[key] = int(values[0])
    return case


def prefix(xs):
    out = [0]
    for x in xs:
        out.append(out[-1] + x)
    return out


def ratio(yr2, yr1):
    return f32(float(yr2) / float(max(1, yr1)))


def bin_of(r, width):
    q = r / width
    if q >= BINS - 0.5:
        return BINS - 1
    return max(0, round(q))  # Python rounds halves to even


def ballasted(b, a1, a2):
    if a2 + b == 0 and a1 + b == 0:
        return 1.0
    if a2 + b != 0:
        return (b + a2) / max(1.0, b + a1)
    return 0.0


def scan_stops(sorted_bins, thresholds):
    """Bin after a cumulative scan reaching each threshold, from the order statistics of the bins."""
    n = len(sorted_bins)
    stops, stop = [], 0
    for k in thresholds:
        reach = sorted_bins[k] + 1 if k < n else BINS
        stop = max(stop, reach)
        stops.append(stop)
    return stops


def analyse(case):
    n_days, n_trend, start = case["NDays"], case["NTrend"], case["ArrStartDay"]
    runs, minimum = case["NRuns"], case["MetricMinimum"]
    excluded = [case["excluded"][i % 365] for i in range(n_days)]
    first_day = start + 365
    last_day = first_day + n_trend - 1
    width = f32(0.01) * 5000.0 / 4999.0
    out = {}

    sites = []
    glob = {"FirstValidDay": last_day, "LastValidDay": first_day}
    for site in case["sites"]:
        has = [v >= 0 for v in site["values"]]
        vals = [max(0, v) for v in site["values"]]
        days = [start + i for i in range(n_days) if has[i]]
        s = {"selected": site["selected"], "has": has, "src": vals,
             "FirstValidDay": days[0] if days else 0, "LastValidDay": days[-1] if days else 0}
        if days:
            glob["FirstValidDay"] = min(glob["FirstValidDay"], s["FirstValidDay"])
            glob["LastValidDay"] = max(glob["LastValidDay"], s["LastValidDay"])
        sites.append(s)

    # Matched days: a day and the day 365 later both have data and the day is not excluded.
    for s in sites:
        s["matched"] = [False] * n_days
        s["MatchedSum"] = s["NmatchedDays"] = s["FirstMatchedValidDay"] = s["LastMatchedValidDay"] = 0
        s["nm"] = [0] * n_trend
        if not s["selected"]:
            continue
        has, src = s["has"], s["src"]
        for l in range(n_days - 365):
            if not excluded[l] and has[l] and has[l + 365]:
                s["matched"][l] = True
                s["MatchedSum"] += src[l]
                s["NmatchedDays"] += 1
                if s["FirstMatchedValidDay"] == 0:
                    s["FirstMatchedValidDay"] = start + l
                s["LastMatchedValidDay"] = start + l
            elif l >= 365 and not excluded[l] and has[l] and has[l - 365]:
                s["MatchedSum"] += src[l]
        p = prefix(1 if m else 0 for m in s["matched"])
        s["nm"] = [p[t + 365] - p[t] for t in range(n_trend)]

    years = [dict(SitesWithData=0, NofMatchedDays=0, AllRunsYr1Sum=0, AllRunsYr2Sum=0, RawYr1Sum=0,
                  RawYr2Sum=0, ContainsMinDetections=False) for _ in range(n_trend)]
    for s in sites:
        if s["selected"]:
            for t in range(n_trend):
                years[t]["NofMatchedDays"] += s["nm"][t]
        for key in ("A1", "A2", "R1", "R2"):
            s[key] = [0] * n_trend
        s["minDet"] = [False] * n_trend
        s["NValidYrs"] = s["NofYrsWithMinDetetions"] = 0

    rng = SplitMix(case["Seed"])
    selected = [s for s in sites if s["selected"]]
    for s in selected:
        s["res"] = list(s["src"])
    run_sums = []  # every run's sums per trend value: [(yr1 list, yr2 list)]
    glob.update(AllRawYr1Sums=0, AllRawYr2Sums=0)

    def drawable(s, c):
        return s["has"][c] and not excluded[c]

    def resample(s):
        for i in range(n_days):
            used = not excluded[i] and (s["matched"][i] or (i >= 365 and s["matched"][i - 365]))
            if not used:
                continue
            lo, hi = max(0, i - DRAW_REACH), min(n_days - 1, i + DRAW_REACH)
            c = rng.uniform(lo, hi)
            if not drawable(s, c):
                c = -1
                for _ in range(MAX_REDRAWS):
                    d = rng.uniform(lo, hi)
                    if drawable(s, d):
                        c = d
                        break
                else:
                    candidates = [d for d in range(lo, hi) if drawable(s, d)]
                    if candidates:
                        c = candidates[rng.uniform(0, len(candidates))]
            s["res"][i] = s["src"][c if c >= 0 else i]

    def window_sums(s, vals):
        used = [s["matched"][i] and not excluded[i] for i in range(n_days - 365)]
        p1 = prefix(vals[i] if used[i] else 0 for i in range(n_days - 365))
        p2 = prefix(vals[i + 365] if used[i] else 0 for i in range(n_days - 365))
        return ([p1[t + 365] - p1[t] for t in range(n_trend)], [p2[t + 365] - p2[t] for t in range(n_trend)])

    for s in selected:
        s["raw"] = window_sums(s, s["src"])
    for run in range(1, runs + 1):
        yr1_run, yr2_run = [0] * n_trend, [0] * n_trend
        for s in selected:
            if run > 1:
                resample(s)
            y1, y2 = window_sums(s, s["res"])
            r1, r2 = s["raw"]
            for t in range(n_trend):
                if s["nm"][t] < 1:
                    continue
                y = years[t]
                if run == 1:
                    y["RawYr1Sum"] += r1[t]
                    y["RawYr2Sum"] += r2[t]
                    glob["AllRawYr1Sums"] += r1[t]
                    glob["AllRawYr2Sums"] += r2[t]
                    s["R1"][t] += r1[t]
                    s["R2"][t] += r2[t]
                    y["SitesWithData"] += 1
                s["A1"][t] += y1[t]
                s["A2"][t] += y2[t]
                yr1_run[t] += y1[t]
                yr2_run[t] += y2[t]
                y["AllRunsYr1Sum"] += y1[t]
                y["AllRunsYr2Sum"] += y2[t]
                s["NValidYrs"] += 1
                if (run == 1 and r1[t] >= minimum and r2[t] >= minimum) or s["minDet"][t]:
                    s["minDet"][t] = True
                    s["NofYrsWithMinDetetions"] += 1
                    y["ContainsMinDetections"] = True
        run_sums.append((yr1_run, yr2_run))

    total = sum(s["MatchedSum"] for s in selected)
    for s in sites:
        s["FracOfMatchedData"] = f32(s["MatchedSum"] / total) if s["selected"] and total > 0 else 0.0

    # Ballast: the intensity of the 95th centile of the distinct raw two-year totals, times R.
    ballast = 0.0
    intensity = f32(case["BallastIntensity"])
    if intensity != 0:
        totals = [y["RawYr1Sum"] + y["RawYr2Sum"] for y in years]
        distinct = sorted(totals[j] for j in range(1, n_trend) if totals[j] != totals[j - 1])
        if distinct:
            idx = round(0.95 * len(distinct)) - 1
            ballast = f32(intensity / 100.0 * (distinct[idx] * runs))
    out["Ballast"] = ballast

    # Run ratios: overall per run, and per trend value when the run has a sum there.
    overall_bins = []
    glob["AllRunsYr1Sums"] = sum(sum(r[0]) for r in run_sums)
    glob["AllRunsYr2Sums"] = sum(sum(r[1]) for r in run_sums)
    trend_bins = [[] for _ in range(n_trend)]
    for run, (yr1_run, yr2_run) in enumerate(run_sums, start=1):
        out[f"run.{run}.AllYr1Sums"] = sum(yr1_run)
        out[f"run.{run}.AllYr2Sums"] = sum(yr2_run)
        overall_bins.append(bin_of(ratio(sum(yr2_run), sum(yr1_run)), width))
        for t in range(n_trend):
            if yr2_run[t] > 0 or yr1_run[t] > 0:
                trend_bins[t].append(bin_of(ratio(yr2_run[t], yr1_run[t]), width))

    b = float(ballast)
    for s in sites:
        s["pyra"] = [0.0] * n_trend
        s["PYRACount"] = s["PyraCountWithMinDetections"] = 0
        s["MeanResampledTrend"] = 0.0
        if not s["selected"]:
            continue
        for t in range(n_trend):
            if s["nm"][t] < 1:
                continue
            s["pyra"][t] = f32(ballasted(b, float(s["A1"][t]), float(s["A2"][t])))
            s["PYRACount"] += 1
            s["PyraCountWithMinDetections"] += s["minDet"][t]
        s["MeanResampledTrend"] = ratio(sum(s["A2"][t] for t in range(n_trend) if s["nm"][t] >= 1),
                                        sum(s["A1"][t] for t in range(n_trend) if s["nm"][t] >= 1))

    glob.update(PYRACount=0, PYRACountWithMinDetections=0)
    cap = 5000.0 * f32(0.01)
    for t, y in enumerate(years):
        y.update(PyraVal=0.0, UnballastedPyraVal=0.0, Centile5=0.0, Centile95=0.0, RelativeCentile5=0.0,
                 RelativeCentile95=0.0, NofPyraVals=len(trend_bins[t]))
        if y["NofMatchedDays"] >= 1:
            glob["PYRACount"] += 1
            glob["PYRACountWithMinDetections"] += y["ContainsMinDetections"]
            a1, a2 = float(y["AllRunsYr1Sum"]), float(y["AllRunsYr2Sum"])
            y["PyraVal"] = f32(ballasted(b, a1, a2))
            if not (a2 + b == 0 and a1 + b == 0) and a2 + b != 0:
                y["UnballastedPyraVal"] = ratio(y["AllRunsYr2Sum"], y["AllRunsYr1Sum"])
            elif a2 + b == 0 and a1 + b == 0:
                y["UnballastedPyraVal"] = 1.0
        n = len(trend_bins[t])
        if n > 0:
            b5, b95 = scan_stops(sorted(trend_bins[t]), [round(0.05 * n), round(0.95 * n)])
            y["Centile5"] = f32(width * (b5 - 1) - 0.01)
            y["Centile95"] = f32(width * (b95 + 1) - 0.01)
            y["RelativeCentile5"] = f32(y["PyraVal"] - (y["UnballastedPyraVal"] - y["Centile5"]))
            if y["Centile95"] < cap - 1:
                y["RelativeCentile95"] = f32(y["Centile95"] - y["UnballastedPyraVal"] + y["PyraVal"])
            else:
                y["RelativeCentile95"] = f32(cap)
    glob["MeanResampledTrend"] = ratio(glob["AllRunsYr2Sums"], glob["AllRunsYr1Sums"])
    glob["RawTrend"] = ratio(glob["AllRawYr2Sums"], glob["AllRawYr1Sums"])
    glob.update(MedianTrend=0.0, Mean5thCentile=0.0, Mean95thCentile=0.0)
    if runs > 100:
        b5, b50, b95 = scan_stops(sorted(overall_bins), [round(0.05 * runs), round(0.5 * runs), round(0.95 * runs)])
        glob["Mean5thCentile"] = f32(width * (b5 - 1) - 0.01)
        glob["MedianTrend"] = f32(width * b50 - 0.01)
        glob["Mean95thCentile"] = f32(width * (b95 + 1) - 0.01)

    for key, value in glob.items():
        out["global." + key] = value
    for bin_ in sorted(set(overall_bins)):
        out[f"hist.overall.{bin_}"] = overall_bins.count(bin_)
    for t, y in enumerate(years):
        for key, value in y.items():
            out[f"year.{t}.{key}"] = value
        for bin_ in sorted(set(trend_bins[t])):
            out[f"hist.{t}.{bin_}"] = trend_bins[t].count(bin_)
    for k, s in enumerate(sites):
        for key in ("FirstValidDay", "LastValidDay", "FirstMatchedValidDay", "LastMatchedValidDay",
                    "NmatchedDays", "MatchedSum", "NValidYrs", "PYRACount", "NofYrsWithMinDetetions",
                    "PyraCountWithMinDetections", "FracOfMatchedData", "MeanResampledTrend"):
            out[f"site.{k}.{key}"] = s[key]
        for t in range(n_trend):
            for key, values in (("NofMatchedDaysInPyraYear", s["nm"]), ("AllRunsYrs1Sum", s["A1"]),
                                ("AllRunsYrs2Sum", s["A2"]), ("RawYr1Sum", s["R1"]), ("RawYr2Sum", s["R2"]),
                                ("YrContainsMinDetections", s["minDet"]), ("SitePYRAarr", s["pyra"])):
                out[f"site.{k}.{t}.{key}"] = values[t]
    return out


def text(value):
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, float):
        return "%.9g" % value
    return str(value)


def main():
    results = analyse(read_case(sys.argv[1]))
    with open(sys.argv[2], "w") as f:
        for key in sorted(results):
            f.write(f"{key} {text(results[key])}\n")


if __name__ == "__main__":
    main()
