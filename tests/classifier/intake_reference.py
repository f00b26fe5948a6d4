#!/usr/bin/env python3
"""Independent decoding of classifier minutes, for the click intake's cross-check.

Reads a case file and writes one "key value" line per result:

  settings <BandMinKHZ> <BandMaxKHZ> <ExcludeAbove> <ExcludeBelow> <NcycMin> <SPLmin> <MinDOLkHz>
  minute <deadband byte> <record count>
  <record as 32 hex digits>            (record count lines)
  ...

Each minute starts afresh (its click slots and working values reset); the file's click total runs
on. Standard library only.
"""

import sys

LAST_TICK = 11_999_998
TRUNCATED_ABOVE = 16_380


def ipi_to_khz():
    t = [255] * 16 + [round(4000 / p) for p in range(16, 256)] + [1]
    t[64] = 63
    return t


IPI_KHZ = ipi_to_khz()
AMP = [a if a <= 127 else (2 * a - 127 if a <= 222 else 3 * a - 349) for a in range(256)]


def byte_plus_one(b):
    return (b + 1) & 255


class Minute:
    def __init__(self, settings, deadband, records):
        (self.band_min, self.band_max, self.excl_lo, self.excl_hi,
         self.ncyc_min, self.spl_min, self.min_dol) = settings
        self.deadband = deadband
        self.recs = [bytearray(r) for r in records]
        self.clicks = []  # kept clicks, slot = index + 1
        self.sonar = 0
        self.minute_flag_bit3 = False
        self.amp_hist = [0] * 512
        self.ncyc_hist = [0] * 32
        self.pkat_hist = [0] * 32
        self.khz_hist = {}
        self.over140 = self.over250 = self.n189 = 0
        self.sum_amp = 0

    # -- one click record -------------------------------------------------
    def decode(self, b, time):
        """Returns (click dict, rejected)."""
        c = {"time": time, "sonar": 0}
        rejected = False
        n = b[3]
        if n == 0:
            n, rejected = 1, True
        pre, at, p1, p2 = (byte_plus_one(b[i]) for i in (5, 6, 7, 8))
        if at < 18:
            rejected = True
        c["maxpk"] = AMP[b[10]]
        ipi_before = byte_plus_one(b[12])
        d = ((b[13] & 0xF0) << 4) | b[14]
        if b[15] == 0:
            if self.sonar == 0:
                self.sonar = IPI_KHZ[pre + 1]
                c["sonar"] = self.sonar
                self.minute_flag_bit3 = True
            else:
                c["sonar"] = IPI_KHZ[max(17, pre + 1)]
        if all(26 <= v <= 41 for v in (pre, at, p1, p2)):
            c["downsweep"] = p1 + p2 + 1 - pre - at
        else:
            c["downsweep"] = -1
        if d < 18:
            d = max(1, max(p1, pre) + at)
            b[13] |= (d >> 4) & 0xF0
            b[14] = d & 0xFF
        c["rawdur"] = d
        if n > 17:
            khz = round(60000 / d)
        elif n >= 5:
            khz = round((n - 3) * 4000 / d)
        else:
            if 16 <= at <= 255:
                ref = at
            elif 16 <= pre <= 255:
                ref = pre
            else:
                ref = p1
            used = [v for v in (ipi_before, pre, at, p1, p2) if v > 16 and abs(v - ref) < (ref >> 3)]
            if sum(used) < 1:
                khz, rejected = 0, True
            else:
                khz = min(250, max(16, round(len(used) * 4000 / sum(used))))
        c["khz"] = khz
        if khz > self.band_max or khz < self.band_min:
            rejected = True
        if 0 <= khz <= 255 and self.excl_lo <= khz <= self.excl_hi:
            rejected = True
        if c["maxpk"] < self.spl_min or n < self.ncyc_min:
            rejected = True
        c["n"] = n
        c["ipiat"] = at
        return c, rejected

    def run(self):
        count = len(self.recs)
        last_kept = 0
        ref_amp = ref_time = 0
        run = longest = 0
        prev_end = 0
        r = 0
        while r < count:
            b = self.recs[r]
            if b[0] < 184:
                time = (b[0] << 16) | (b[1] << 8) | b[2]
                if not (time == 0 or time > LAST_TICK or time <= last_kept):
                    c, rejected = self.decode(b, time)
                    # reverberation, for rejected clicks too
                    dt = time - ref_time
                    if dt > 100:
                        ref_amp, ref_time = c["maxpk"], time
                    else:
                        thr = ref_amp >> 2 if dt > 75 else (ref_amp >> 1 if dt > 50 else ref_amp)
                        if c["maxpk"] < thr:
                            rejected = True
                        else:
                            ref_amp, ref_time = c["maxpk"], time
                    if not rejected:
                        r = self.keep(c, b, r, prev_end)
                        prev_end = c["end"]
                        if b[12] < 255:
                            run += 1
                        else:
                            longest = max(longest, run)
                            run = 0
                        last_kept = time
            # wave records that no kept click took are not clicks: they are passed over like any
            # other record of 184 and above
            r += 1
        self.end_record = r
        self.last_kept = last_kept
        self.longest = max(longest, run)

    def keep(self, c, b, r, prev_end):
        n = c["n"]
        slot = len(self.clicks) + 1
        nib = b[4] & 15
        c["slot"] = slot
        c["pkat"] = b[4] >> 4
        c["exprange"] = 65 if nib == 15 else (((nib & 7) + 1) << 3 if nib & 8 else nib & 7)
        c["endf"] = IPI_KHZ[b[15]]
        c["rawposn"] = r
        c["dur"] = round(c["ipiat"] * n / 20)
        c["end"] = c["time"] + c["dur"]
        c["pregap"] = c["time"] - prev_end
        waves = []
        if b[15] & 1:
            while r + 1 < len(self.recs) and self.recs[r + 1][0] == 250:
                r += 1
                if len(waves) < 3:
                    waves.append(bytes(self.recs[r]).hex())
        c["waves"] = waves
        c["haswave"] = b[15] & 1
        # counters
        self.sum_amp += c["maxpk"]
        self.amp_hist[c["maxpk"]] += 1
        if n > 250:
            self.over250 += 1
        elif n > 140:
            self.over140 += 1
        elif n > 2 and c["khz"] > self.min_dol and c["khz"] <= 255:
            self.khz_hist[c["khz"]] = self.khz_hist.get(c["khz"], 0) + 1
        if 189 <= c["khz"] <= 212:
            self.n189 += 1
        self.pkat_hist[c["pkat"]] += 1
        self.ncyc_hist[min(n, 31)] += 1
        self.clicks.append(c)
        return r

    # -- the minute's measures -------------------------------------------
    def measures(self):
        n = len(self.clicks)
        m = {"AmpP20": 1, "AmpP80": 1, "AmpMedian": 1, "AmpLevel800": 0, "AdjustedSPLmin": 0,
             "SedNoiseScore": 0, "SedNoiseMinute": 0, "MaxRunWithIPIbefore": 0, "MeanClkAmp": 0}
        truncated = self.end_record > TRUNCATED_ABOVE
        m["MinuteTruncated"] = int(truncated)
        m["TruncTimeByte"] = self.last_kept >> 16 if truncated else 183
        m["NClks"] = n
        m["MinSonarKHZ"] = self.sonar
        if n < 5:
            return m
        m["MaxRunWithIPIbefore"] = self.longest
        m["MeanClkAmp"] = self.sum_amp // n
        p20, p80, half = round(0.2 * n), round(0.8 * n), n >> 1
        # first level where the count is reached; a level of 1 (for the 800 level, 0) is taken as
        # not found, so the level after it is used
        def first_level(test, unfound):
            c = 0
            for a in range(417):
                c += self.amp_hist[a]
                if test(c):
                    return a if a != unfound else a + 1
            return unfound
        m["AmpLevel800"] = first_level(lambda c: c > n - 800, 0)
        m["AmpP20"] = first_level(lambda c: c >= p20, 1)
        m["AmpMedian"] = first_level(lambda c: c >= half, 1)
        m["AmpP80"] = first_level(lambda c: c >= p80, 1)
        if n > 16000:
            m["AdjustedSPLmin"] = max(self.spl_min, m["AmpP80"])
        elif n > 1000 and m["AmpP20"] < 20:
            m["AdjustedSPLmin"] = max(19, self.spl_min)
        else:
            m["AdjustedSPLmin"] = self.spl_min
        if n > 1000:
            a = sum(self.ncyc_hist[8:])
            b = sum(self.pkat_hist[0:3])
            c = sum(self.pkat_hist[8:])
            d = self.ncyc_hist[5]
            score, flag = 0, False
            if round(b / (c + 1)) >= 10 and round(d * 8 / (a + 1)) >= 10:
                score = min(255, max(0, 255 - (m["AmpP80"] - m["AmpP20"]) * m["AmpMedian"]))
            if self.deadband < 3 and n > 2500 and self.longest / n > 0.08:
                flag, score = True, score + 1
            if score > 0:
                flag = True
            m["SedNoiseScore"], m["SedNoiseMinute"] = score, int(flag)
        return m


def main(case_path, out_path):
    lines = open(case_path).read().split("\n")
    settings = None
    total = 0
    out = []
    i = 0
    idx = 0
    while i < len(lines):
        words = lines[i].split()
        i += 1
        if not words:
            continue
        if words[0] == "settings":
            settings = [int(w) for w in words[1:]]
            continue
        deadband, count = int(words[1]), int(words[2])
        records = [bytes.fromhex(lines[i + k]) for k in range(count)]
        i += count
        minute = Minute(settings, deadband, records)
        minute.run()
        m = minute.measures()
        total += m["NClks"]
        p = f"m{idx}."
        for key, value in m.items():
            out.append(f"{p}{key} {value}")
        out.append(f"{p}SumClkAmp {minute.sum_amp}")
        out.append(f"{p}NcycOver140 {minute.over140}")
        out.append(f"{p}NcycOver250 {minute.over250}")
        out.append(f"{p}NClx189to212 {minute.n189}")
        out.append(f"{p}SonarFlag {int(minute.minute_flag_bit3)}")
        for k, v in sorted(minute.khz_hist.items()):
            out.append(f"{p}KHZhist.{k} {v}")
        for k, v in enumerate(minute.ncyc_hist):
            if v:
                out.append(f"{p}NcycHist.{k} {v}")
        for k, v in enumerate(minute.pkat_hist):
            if v:
                out.append(f"{p}PkAtHist.{k} {v}")
        for c in minute.clicks:
            waves = ",".join(c["waves"]) or "-"
            out.append(f"{p}click.{c['slot']} {c['time']}/{c['khz']}/{c['maxpk']}/{c['rawdur']}/{len(c['waves']) if c['haswave'] else 0}"
                       f"/{c['rawposn']}/{c['pregap']}/{c['dur']}/{c['sonar']}/{c['downsweep']}/{c['exprange']}"
                       f"/{c['endf']}/{waves}")
        for r, (before, after) in enumerate(zip(records, minute.recs)):
            if before != bytes(after):
                out.append(f"{p}repaired.{r} {bytes(after).hex()}")
        idx += 1
    out.append(f"TotalVN1Clx {total}")
    with open(out_path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
