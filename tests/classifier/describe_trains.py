#!/usr/bin/env python3
"""Describes click trains by the classifier's rules, written afresh from them, so that the test can
hold the program's description of the same trains against it. Standard library only.

Usage: describe_trains.py IN_FILE OUT_FILE

IN_FILE lines:
  nbhf T M P C K          the NBHF target kHz, minus and plus ranges, typical cycles and peak cycle
  mindol KHZ              the lowest cetacean kHz
  click K NAME=V ...      click K of the minute (0 is the empty click)
  train S NAME=V ...      fields of train slot S set before it is described
  list S N1 N2 ...        click list of slot S (bit 16 marks a missed click before it)
  minute NAME V ...       the minute's tallies as they stand before the first train
  file ftKHZarr V ...     the file's train-click kHz histogram
  describe S              rate and describe slot S (in the order of these lines)
OUT_FILE lines:
  train S NAME V          every field the description sets
  seq S COUNTER.FIELD V   the run counters left by the description of S
  minute NAME V ...       the minute's tallies after all trains
  file ftKHZarr V ...
"""
import math
import sys


def div(a, b):
    """Integer division truncating toward zero."""
    if b == 0:
        raise ZeroDivisionError("division by zero")
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


# A train list entry holds the click number below this mark; the mark itself flags a missed click.
MISSED_MARK = 1 << 30

EMPTY_CLICK = {
    "Time5musec": 0, "KHZ": 0, "MaxPk": 0, "EndF": 0, "Ncyc": 0, "PkAt": 0, "PkMinus1": 0,
    "Pkplus1": 0, "ClkAmpRevCount": 0, "ExpClkIPIrange": 0, "ClkIPIrange": 0, "cDownsweep": -1,
    "IPIbefore": 0, "IPIpreMax": 0, "IPIatMax": 0, "IPIplus1": 0, "IPIplus2": 0,
    "GroupStartN": 0, "GroupEndN": 0, "cNall": 0, "cFmin": 255, "cFmax": 0, "cFrange": 0,
    "cNfused": 0, "cUpSteps": 0, "cAmpSum": 0, "cSlope": 0, "HHiciPre": 0,
}

# Template values of the train fields that the description writes.
TRAIN_TEMPLATE = {
    "tavIPIpreMaxDiff": 55, "tavIPIpostMaxDiff": 55, "tWithinsDivAvAmpDivNin": 66,
    "tICItrendFrac": -9, "ICIrising": 1, "PossEcho": 0, "tInNBHFwide": 0,
}

OUTPUT_FIELDS = """
tPRF QscoreUpTo FirstInterval tClearSpaceFrac tNsub80KHZwithin InterveningClickRate
tcKHZfromSum tcKHZtoSum t200KhzCount tsub30KhzCount tSumOfClkEndFoffsets tAmpSumWithin
tNcycOver95sum tSecondLoudestAmp nFused nUpSteps NofClstrs NinClstrs MaxNin1Clstr
tMaxClstrFrange tSecondClstrFrange tKHZspreadReNBHF tAmpSumSimilarAmpClxWithin NofSimilarWithins
SumOfClstrPreICIs tPkAtMatchCases IntervalDfSum tICItightMatchCount tICIcloseMatchCount ICIrising
FusionSeqN cSlopeSeqN ICIdownSeqN ICIupSeqN IPIatPkSeqN IPIflatProfileSeqN NBHFover5SeqN NcycSeqN
PkAtSeqN PkAtSeqVal tPrior255SeqN AmpZigZagSeqN ICIZigZagSeqN tClstrSeq.MaxNinSeq
tClstrSeq.CurrentNinSeq PossEcho NrisingAmpsAtStart NfallingAmpsAtEnd tAmpSumAllWithin
tRcrntICIcount tMedF tSonarKHZbandN tInNBHFwide tClstrKHZmedianDf tMedAmp tavNinClstrsx4
avNinClstr tavClstrKHZrange tAvFdf tEndFavOffset tavEndFoffset tIPIprePk200kFrac tAvBWx8 tFtrend
tavNBHFix8 tavNBHFi tAvNotNBHFx8 tavSONnotDOLx8 tLowNBHFfrac tHiClkIPIrangeFrac
tAvExpClkIPIrangeX8 tAvAmp tOtherClkCount tAmpProminence tTrnNoiseScore tWithinsDivAvAmpDivNin
tClstrMtchWtdFrac P2aboveP0frac tPkDivParaPk tAmpSumWithinDivN tClassedFrac tAvcSlope
tAMPshapeMatchFrac tEnvPeaksFrac tavClkAmpRevFrac tClkAmpRevNcycXSfrac tAvNcyc
tNsub80KHZWithinFrac tAvNcycx8 tAvNcycDivAmp tAvNcycDivAmpRt tNcycSteps tAvPkAt tPkAtSteps
tAvPkAtx8 tPkAtMatchFrac tPkAtDiffFrac tFmatchFrac tIPIanyMatchFrac tIPIExactMatchFrac
tIPIplus1MatchFrac tIPIplus2MatchFrac tClkAvPkIPIDiff tavIPIpreMaxDiff tavIPIpostMaxDiff
tPkIPIriseFrac tIPIbeforeBelow50frac t200KhzFrac tICItrendFrac tFracICIcloseMatch
tFracICItightMatch IntervalDfFrac tAvFitScore tAvTimeFit tHHpreICIfrac nAllClksWithin
NinClstrNwithinMetric tStrongClstrVal CleanClstrsScore tClearSpaceGood Qdecon QdeconUpTo
""".split()

SEQ_NAMES = ["FusionSeq", "cSlopeSeq", "NcycSeq", "PkAtSeq", "IPIatPkSeq", "ICIupSeq", "ICIdownSeq"]


class Seq:
    def __init__(self):
        self.target = self.cur = self.max = self.vmax = 0

    def result(self):
        return max(self.cur, self.max)


class ZigZag:
    def __init__(self):
        self.length = self.longest = self.last = 0
        self.rising = False

    def result(self):
        return max(self.length, self.longest)


def equal_run(s, v, above_one):
    if v == s.target:
        if not above_one or v > 1:
            s.cur += 1
        if s.cur > s.max:
            s.max = s.cur
            s.vmax = s.target
    else:
        s.target = v
        s.cur = 1


def half_run(s, v, step):
    if v >= s.target:
        s.cur += 1
    else:
        s.max = max(s.max, s.cur)
        s.cur = 1
    s.target = div(v, 2) + step


def flat_run(s, a, b, c):
    if a > 0 and abs(a - b) < 2 and abs(b - c) < 2 and abs(b - s.target) < 2:
        s.cur += 1
        if s.cur > s.max:
            s.max = s.cur
            s.vmax = s.target
    else:
        s.target = b
        s.cur = 1


def threshold_run(s, meets):
    if meets:
        s.cur += 1
    else:
        s.max = max(s.max, s.cur)
        s.cur = 0


def zigzag(z, v, margin):
    if z.length == 0:
        z.last = v
        z.length = 1
    elif z.length == 1:
        z.length = 2
        if v > z.last + margin:
            z.rising = True
        elif v < z.last - margin:
            z.rising = False
        else:
            z.length = 1
        z.last = v
    else:
        if (not z.rising and v > z.last + margin) or (z.rising and v < z.last - margin):
            z.length += 1
            z.rising = not z.rising
        else:
            z.longest = max(z.longest, z.length)
            z.length = 1
        z.last = v


# ---- click scores ----------------------------------------------------------------------------

def irregularity(c):
    pairs = [(c["IPIpreMax"], c["IPIatMax"]), (c["IPIatMax"], c["IPIplus1"]), (c["IPIplus1"], c["IPIplus2"])]
    used = [(a, b) for a, b in pairs if a > 0 and b > 0]
    if not used:
        return 31
    total = sum(abs(a - b) for a, b in used)
    if len(used) == 1:
        return min(31, div(total * 32, c["IPIatMax"]))
    return min(31, div(total * 32, c["IPIatMax"] * len(used)))


def son_not_dol(c, bw):
    s = 0
    if c["PkAt"] > 9:
        s += c["PkAt"] - 8
    elif c["PkAt"] in (8, 9):
        s += 1
    if c["EndF"] > 150:
        s += 1
    if c["KHZ"] > c["cFmax"] + 50:
        s += 1
    for limit, points in ((190, 4), (180, 3), (170, 2), (160, 1)):
        if c["cFmax"] > limit:
            s += points
            break
    if c["cNall"] > 5:
        s += 1
    if c["IPIpreMax"] > 160:
        s -= 1
    if c["IPIplus1"] > 125:
        s -= 1
    if c["IPIplus2"] > 125:
        s -= 1
    if bw > 24:
        s -= 1
    if c["ExpClkIPIrange"] > 2 * c["KHZ"] - 20:
        s += 1
    return s


def ladder(v, limits, points):
    for limit, p in zip(limits, points):
        if v > limit:
            return p
    return 0


def not_nbhf(c):
    khz, amp = c["KHZ"], c["MaxPk"]
    k = khz - div(khz, 4)
    s = 0
    if 20 <= c["PkMinus1"] <= 223:
        s += ladder(amp - div(amp, 4) - 10 - c["PkMinus1"], (30, 20, 10), (3, 2, 1))
    if 10 <= c["Pkplus1"] <= 223:
        s += ladder(amp - c["Pkplus1"], (60, 50, 40), (3, 2, 1))
    if c["ClkAmpRevCount"] > div(amp, 256) + 6:
        s += 2
    elif c["ClkAmpRevCount"] > div(amp, 256) + 4:
        s += 1
    if khz < 100 or khz > 140:
        s += 1
    if khz > 155:
        s += 2
    elif khz > 140:
        s += 1
    elif khz < 90:
        s += 2
    elif khz < 100:
        s += 1
    s += ladder(c["EndF"], (165, 160), (2, 1))
    s += ladder(c["ExpClkIPIrange"], (40, 32, 25), (3, 2, 1))
    s += ladder(k + 20 - c["cFmin"], (10, 0), (2, 1))
    s += ladder(c["cFmin"] - (k + 42), (12, 5, 0), (3, 2, 1))
    s += ladder(c["cFmax"] - (k + 45), (12, 5, 0), (3, 2, 1))
    s += ladder(k - 20 - c["cFmax"], (15, 10, 0), (3, 2, 1))
    if c["IPIbefore"] < 30:
        s += 1
    if c["IPIplus2"] > 85 - div(khz, 4):
        s += 1
    if c["IPIatMax"] > 68 - div(khz, 4):
        s += 1
    if c["IPIatMax"] < 58 - div(khz, 4):
        s += 1
    s += ladder(c["IPIplus2"] - (165 - khz), (20, 10, 0), (3, 2, 1))
    return s


def nbhf_index(c, bw, S):
    khz = c["KHZ"]
    if S["lo"] <= khz <= S["hi"]:
        s = 2
    elif S["min"] <= khz <= S["max"]:
        s = 1
    else:
        s = 0
    if c["IPIpreMax"] in (31, 32, 33):
        s += 1
    d = c["Ncyc"] - S["C"]
    if d < -3:
        s -= 1
    elif d == -3:
        pass
    elif d <= 5:
        s += 1
    elif d <= 12:
        s += 2
    elif d <= 22:
        s += 1
    elif d <= 32:
        s -= 1
    elif d <= 42:
        s -= 2
    elif d <= 52:
        s -= 3
    else:
        s -= 4
    if s <= 0:
        return 0
    e = c["PkAt"] - S["K"]
    if e < -3:
        s -= 2
    elif e == -3:
        s -= 1
    elif -1 <= e <= 1:
        s += 1
    elif e > 13:
        s -= 2
    elif 7 <= e <= 13:
        s -= 1
    elif 3 <= e <= 6:
        s += 1
    b = c["IPIbefore"]
    if b == 255:
        s += 2
    elif b < 5:
        s -= 3
    elif b < 25:
        s -= 2
    elif b < 55:
        s -= 1
    s -= max(0, c["ClkAmpRevCount"] - 4)
    if c["Ncyc"] > 8 and c["ClkAmpRevCount"] < 2:
        s += 1
    if bw == 0:
        s += 1
    if c["Ncyc"] - div(c["Ncyc"], 4) - 7 > c["ExpClkIPIrange"]:
        s += 1
    if c["ExpClkIPIrange"] > 20:
        s = 0
    elif c["ExpClkIPIrange"] > 15:
        s = min(s, 3)
    return min(32, max(1, 2 * s))


# ---- the description -------------------------------------------------------------------------

class State:
    def __init__(self):
        self.S = {}
        self.clicks = {}
        self.trains = {}
        self.lists = {}
        self.minute = {}
        self.ftkhz = [0] * 256
        self.ici_zigzag = ZigZag()  # kept between trains, like the program's


def tally(bins, interval, tolerance):
    for b in bins:
        if abs(b[0] - interval) < tolerance:
            b[1] += 1
            return
    least = 0
    for i in range(1, 4):
        if bins[i][1] < bins[least][1]:
            least = i
    bins[least][0] = interval
    bins[least][1] = 1


def qdecon(t):
    n = t["Nin"]
    t["QdeconUpTo"] = n
    if n < 3:
        t["Qdecon"] = 0
        return
    s = 0
    if t["tClstrCompare"] > 2:
        m = t["tClstrMtchWtdCount"]
        s += 3 if m > 8 else 2 if m > 4 else 1 if m > 2 else 0
    if max(t["tClstrSeq.CurrentNinSeq"], t["tClstrSeq.MaxNinSeq"]) > 6:
        s += 1
    t["tHHpreICIfrac"] = div(t["tSumMaxFitHHpreICIs"] * 16, t["TrnEndTime5musec"] - t["StartTime5musec"])
    if t["tHHpreICIfrac"] < 10:
        s -= 1
    elif t["tHHpreICIfrac"] in (15, 16):
        s += 1
    if div(t["nPossSentWtd"] * 16, n - 1) > 1000:
        s -= 1
    if div(t["BestsFitSum"], n - 2) < n - 1:
        s += 1
    x = div(t["SumOfTimeFits"] * 16, n + 1)
    if x < 16 or x < 4 * n - 10:
        s += 1
    t["Qdecon"] = s


def describe(st, slot):
    S = st.S
    t = st.trains[slot]
    clk = st.clicks
    members = [e & (MISSED_MARK - 1) for e in st.lists[slot]]
    n = t["Nin"]
    members = members[:n]
    wide = lambda khz: S["wmin"] <= khz <= S["wmax"]

    prf = round(200000 / t["tDuration5musec"] * (n - 1 + t["NofGaps"]))
    t["tPRF"] = max(1, min(2000, prf))
    prf = t["tPRF"]
    t["QscoreUpTo"] = n

    seq = {name: Seq() for name in SEQ_NAMES}
    flat, nbhf_run, prior255 = Seq(), Seq(), Seq()
    amp_zz = ZigZag()
    if prf > 200:
        st.ici_zigzag = ZigZag()
    ici_zz = st.ici_zigzag

    first, last = members[0], members[-1]
    t["FirstInterval"] = clk[members[1]]["Time5musec"] - t["StartTime5musec"]
    space = 0
    for k in range(first + 1, last):
        tk = clk[k]["Time5musec"]
        space += max(0, tk - clk[k - 1]["Time5musec"] - 400, clk[k + 1]["Time5musec"] - tk - 400)
        if clk[k]["KHZ"] < 80:
            t["tNsub80KHZwithin"] += 1
    t["tClearSpaceFrac"] = div(space * 32, t["TrnEndTime5musec"] - t["StartTime5musec"])
    t["InterveningClickRate"] = div((last - first + 1 - n) * 16, n - 1)

    khz_hist = [0] * 256
    amp_hist = [0] * 417
    clstr_hist = [0] * 256
    bins = [[0, 0] for _ in range(4)]
    A = dict.fromkeys("""khz endf half1 half2 pre post exp amp ncycamp ncycroot revx rev pkat side ncyc
        slope bw son notnbhf nbhfi kstep pstep nstep pkipi""".split(), 0)
    N = dict.fromkeys("""down below50 p2 hik lownbhf hirange kmatch shape shapem c1 m1 c2 m2 any exact
        pkcases pkeq pkdiff env trend""".split(), 0)
    loudest = 0
    h = n // 2
    target = S["T"]
    prev = None
    prev_interval = 0
    amps = [clk[m]["MaxPk"] for m in members]

    for i in range(1, n + 1):
        c = dict(clk[members[i - 1]])
        khz, amp, ncyc = c["KHZ"], c["MaxPk"], c["Ncyc"]
        khz_hist[khz] += 1
        st.ftkhz[khz] += 1
        t["tcKHZfromSum"] += c["cFmin"]
        t["tcKHZtoSum"] += c["cFmax"]
        A["khz"] += khz
        A["endf"] += c["EndF"]
        if khz > 189:
            t["t200KhzCount"] += 1
        elif khz < 30:
            t["tsub30KhzCount"] += 1
        if c["cDownsweep"] > 0:
            N["down"] += 1
        t["tSumOfClkEndFoffsets"] += c["EndF"] - khz
        if i <= h:
            A["half1"] += khz
        elif i <= 2 * h:
            A["half2"] += khz
        if c["IPIbefore"] < 50:
            N["below50"] += 1
        else:
            threshold_run(prior255, c["IPIbefore"] == 255)
        A["pre"] += abs(c["IPIpreMax"] - c["IPIatMax"])
        A["post"] += abs(c["IPIplus1"] - c["IPIatMax"])
        A["exp"] += c["ExpClkIPIrange"]
        if c["cNall"] > 1:
            for k in range(c["GroupStartN"], c["GroupEndN"] + 1):
                clstr_hist[clk[k]["KHZ"]] += 1
        amp_hist[amp] += 1
        st.minute["TrnAmpHist"][min(amp, 255)] += 1
        t["tAmpSumWithin"] += c["cAmpSum"]
        A["amp"] += amp
        if amp > 0:
            A["ncycamp"] += div(ncyc * 64, amp)
            A["ncycroot"] += round(16 * ncyc / math.sqrt(amp))
        if ncyc > 95:
            t["tNcycOver95sum"] += ncyc - 95
        A["revx"] += max(0, c["ClkAmpRevCount"] - div(ncyc, 8) + 1)
        A["rev"] += c["ClkAmpRevCount"]
        A["pkat"] += c["PkAt"]
        A["side"] += c["PkMinus1"] + c["Pkplus1"]
        if c["Pkplus1"] - c["PkMinus1"] > div(c["PkMinus1"], 32):
            N["p2"] += 1
        if amp >= loudest:
            t["tSecondLoudestAmp"] = loudest
            loudest = amp
        else:
            t["tSecondLoudestAmp"] = max(t["tSecondLoudestAmp"], amp)
        A["ncyc"] += ncyc
        equal_run(seq["IPIatPkSeq"], c["IPIatMax"], True)
        flat_run(flat, c["IPIpreMax"], c["IPIatMax"], c["IPIplus1"])
        equal_run(seq["NcycSeq"], ncyc, False)
        equal_run(seq["PkAtSeq"], c["PkAt"], True)
        zigzag(amp_zz, amp, div(amp_zz.last, 4))
        t["nFused"] += c["cNfused"]
        t["nUpSteps"] += c["cUpSteps"]
        A["slope"] += c["cSlope"]
        half_run(seq["cSlopeSeq"], c["cSlope"], 2)
        half_run(seq["FusionSeq"], c["cNfused"], 1)
        if c["cNall"] > 1:
            t["NofClstrs"] += 1
            t["NinClstrs"] += c["cNall"]
            t["MaxNin1Clstr"] = max(t["MaxNin1Clstr"], c["cNall"])
        if c["cFrange"] > t["tMaxClstrFrange"]:
            t["tSecondClstrFrange"] = t["tMaxClstrFrange"]
            t["tMaxClstrFrange"] = c["cFrange"]
        elif c["cFrange"] > t["tSecondClstrFrange"]:
            t["tSecondClstrFrange"] = c["cFrange"]
        if ncyc > 2 and c["IPIpreMax"] < 25:
            N["hik"] += 1
        bw = irregularity(c)
        A["bw"] += bw
        A["son"] += son_not_dol(c, bw)
        nbhfi = 0
        if wide(khz):
            A["notnbhf"] += not_nbhf(c)
            nbhfi = nbhf_index(c, bw, S)
            A["nbhfi"] += nbhfi
            st.minute["TrnNBHFkHZhist"][khz] += 1
            threshold_run(nbhf_run, nbhfi > 5)
        else:
            A["notnbhf"] += 10
        t["tKHZspreadReNBHF"] += (max(0, div(abs(khz - target), 8) - 2)
                                  + max(0, div(abs(c["EndF"] - target), 16) - 1))
        if nbhfi < 2:
            N["lownbhf"] += 1
        if c["ClkIPIrange"] > 10:
            N["hirange"] += 1
        if i < n:
            for k in range(members[i - 1] + 1, members[i]):
                if clk[k]["MaxPk"] < amp + div(amp, 2):
                    t["tAmpSumSimilarAmpClxWithin"] += clk[k]["MaxPk"]
                    t["NofSimilarWithins"] += 1
        if i >= 2:
            p = prev
            interval = c["Time5musec"] - p["Time5musec"]
            if prf > 200:
                zigzag(ici_zz, interval, 20)
            if prf < 120:
                tally(bins, interval, div(interval, 1024))
                tally(st.minute["RcrntICIbins"], interval, div(interval, 512))
            A["kstep"] += abs(khz - p["KHZ"])
            A["pstep"] += abs(p["PkAt"] - c["PkAt"])
            A["nstep"] += abs(p["Ncyc"] - ncyc)
            if c["cNall"] > 1:
                t["SumOfClstrPreICIs"] += c["HHiciPre"]
            if abs(khz - p["KHZ"]) * 64 < khz + p["KHZ"]:
                N["kmatch"] += 1
            if amp < 230:
                N["shape"] += 1
                for f in ("PkMinus1", "MaxPk", "Pkplus1"):
                    if abs(c[f] - p[f]) * 32 < c[f] + p[f]:
                        N["shapem"] += 1
            if c["IPIatMax"] > 40:
                for f, cn, mn in (("IPIplus1", "c1", "m1"), ("IPIplus2", "c2", "m2")):
                    if 17 <= c[f] <= 160 and p[f] > 0:
                        N[cn] += 1
                        if abs(c[f] - p[f]) * 64 < c[f] + p[f]:
                            N[mn] += 1
            for f in ("IPIpreMax", "IPIatMax", "IPIplus1", "IPIplus2"):
                if abs(c[f] - p[f]) * 32 < c[f] + p[f]:
                    N["any"] += 1
            if 20 <= c["IPIpreMax"] <= 254:
                if p["IPIpreMax"] == c["IPIpreMax"]:
                    N["exact"] += 1
                A["pkipi"] += abs(c["IPIpreMax"] - c["IPIatMax"])
                N["pkcases"] += 1
            if p["IPIatMax"] == c["IPIatMax"]:
                N["exact"] += 1
            if 20 <= c["IPIplus1"] <= 254:
                if p["IPIplus1"] == c["IPIplus1"]:
                    N["exact"] += 1
                A["pkipi"] += abs(c["IPIplus1"] - c["IPIatMax"])
                N["pkcases"] += 1
            if 20 <= c["IPIplus2"] <= 254 and p["IPIplus2"] == c["IPIplus2"]:
                N["exact"] += 1
            if c["PkAt"] > 2:
                t["tPkAtMatchCases"] += 1
                if c["PkAt"] == p["PkAt"]:
                    N["pkeq"] += 1
            if c["PkAt"] != p["PkAt"]:
                N["pkdiff"] += 1
            if i >= 3:
                a, b = amps[i - 3], amps[i - 2]
                if max(a, amp) < b:
                    N["env"] += 1
                D = abs(interval - prev_interval)
                t["IntervalDfSum"] += D
                if D < 1500 and interval > 1667:
                    if interval + 1000 > D * 1024:
                        t["tICItightMatchCount"] += 1
                    if interval + 1000 > D * 512:
                        t["tICIcloseMatchCount"] += 1
                rising = t["ICIrising"]
                run, turned_to = seq["ICIupSeq"], seq["ICIdownSeq"]
                if not rising:
                    run, turned_to = turned_to, run
                slack = div(prev_interval, 64)
                if (interval > prev_interval - slack) if rising else (interval < prev_interval + slack):
                    run.cur += 1
                    run.max = max(run.max, run.cur)
                    if run.cur > 2:
                        N["trend"] += 1
                else:
                    t["ICIrising"] = 0 if rising else 1
                    run.cur = 0
                    turned_to.cur = 1
            prev_interval = interval
        prev = c

    # After the walk.
    t["FusionSeqN"] = seq["FusionSeq"].result()
    t["cSlopeSeqN"] = seq["cSlopeSeq"].result()
    t["ICIdownSeqN"] = seq["ICIdownSeq"].result()
    t["ICIupSeqN"] = seq["ICIupSeq"].result()
    t["IPIatPkSeqN"] = seq["IPIatPkSeq"].result()
    t["IPIflatProfileSeqN"] = flat.result()
    t["NBHFover5SeqN"] = nbhf_run.result()
    t["NcycSeqN"] = seq["NcycSeq"].result()
    t["PkAtSeqN"] = seq["PkAtSeq"].result()
    t["PkAtSeqVal"] = seq["PkAtSeq"].vmax
    t["tPrior255SeqN"] = prior255.result()
    t["AmpZigZagSeqN"] = amp_zz.result()
    t["ICIZigZagSeqN"] = ici_zz.result() if prf > 200 else 0
    t["tClstrSeq.MaxNinSeq"] = max(t["tClstrSeq.CurrentNinSeq"], t["tClstrSeq.MaxNinSeq"])
    if prf > 200 and t["AmpZigZagSeqN"] + ici_zz.longest > 10:
        t["PossEcho"] = 1
    r = 0
    while r + 2 <= n and amps[r + 1] > amps[r]:
        r += 1
    t["NrisingAmpsAtStart"] = r
    f = 0
    while n - 1 - f >= 1 and amps[n - 1 - f] < amps[n - 2 - f]:
        f += 1
    t["NfallingAmpsAtEnd"] = f
    group_end = clk[t["TrnLastClkN"]]["GroupEndN"]
    t["tAmpSumAllWithin"] = sum(clk[k]["MaxPk"] for k in range(t["FirstClkN"], group_end + 1))
    st.minute["SumTrnNinMinus2"] += n - 2
    st.minute["SumTrnICItightMatches"] += t["tICItightMatchCount"]
    t["tRcrntICIcount"] = max(b[1] for b in bins)
    run = 0
    for k in range(15, 256):
        run += khz_hist[k]
        if run >= div(n, 2):
            t["tMedF"] = k
            break
    mf = t["tMedF"]
    if mf < S["mindol"]:
        t["tSonarKHZbandN"] = 0
    elif mf < 45:
        t["tSonarKHZbandN"] = 1
    elif mf < 90:
        t["tSonarKHZbandN"] = 2
    elif mf < 160:
        t["tSonarKHZbandN"] = 3
    else:
        t["tSonarKHZbandN"] = 0
    if wide(mf):
        t["tInNBHFwide"] = 1
    if t["NinClstrs"] > 3:
        run = 0
        for k in range(16, 256):
            run += clstr_hist[k]
            if run >= div(t["NinClstrs"], 2) - 1:
                t["tClstrKHZmedianDf"] = abs(k - mf)
                break

    # Averages and fractions, in order.
    run = 0
    t["tMedAmp"] = 0
    for a in range(1, 417):
        run += amp_hist[a]
        if run >= div(n, 2):
            t["tMedAmp"] = a
            break
    if t["NofClstrs"] > 1:
        t["tavNinClstrsx4"] = div(t["NinClstrs"] * 4, t["NofClstrs"])
        t["avNinClstr"] = div(t["NinClstrs"], t["NofClstrs"])
    t["tavClstrKHZrange"] = min(255, max(0, div(t["tcKHZtoSum"] - t["tcKHZfromSum"], n)))
    t["tAvFdf"] = div(A["kstep"] * 4, n - 1)
    t["tEndFavOffset"] = div(A["endf"] - A["khz"], n)
    t["tavEndFoffset"] = div(t["tSumOfClkEndFoffsets"], n)
    t["tIPIprePk200kFrac"] = div(N["hik"] * 16, n)
    t["tAvBWx8"] = div(A["bw"] * 8, n)
    t["tFtrend"] = min(255, max(0, div(A["half2"] - A["half1"], n) + 127))
    t["tavNBHFix8"] = div(A["nbhfi"] * 16, n)
    t["tavNBHFi"] = div(t["tavNBHFix8"], 8)
    t["tAvNotNBHFx8"] = div(A["notnbhf"] * 16, n)
    t["tavSONnotDOLx8"] = div(A["son"] * 8, n)
    t["tLowNBHFfrac"] = div(N["lownbhf"] * 64, n)
    t["tHiClkIPIrangeFrac"] = div(N["hirange"] * 16, n)
    t["tAvExpClkIPIrangeX8"] = div(A["exp"] * 8, n)
    t["tKHZspreadReNBHF"] = div(t["tKHZspreadReNBHF"] * 16, n)
    t["tAvAmp"] = div(A["amp"], n)
    t["tOtherClkCount"] = t["TrnLastClkN"] - t["FirstClkN"] - n + 1
    if t["tOtherClkCount"] > 4:
        other = max(1, div(t["tAmpSumAllWithin"] - A["amp"], max(1, t["tOtherClkCount"])))
        t["tAmpProminence"] = min(250, div(t["tAvAmp"] * 16, other))
    if t["NofSimilarWithins"] > 4:
        t["tTrnNoiseScore"] = div(t["tAmpSumSimilarAmpClxWithin"] * 32, t["NofSimilarWithins"] * t["tAvAmp"])
        t["tWithinsDivAvAmpDivNin"] = div(t["tTrnNoiseScore"] * 32, n)
    t["tClstrMtchWtdFrac"] = div(t["tClstrMtchWtdCount"] * 16, t["tClstrCompare"] + 1)
    t["P2aboveP0frac"] = div(N["p2"] * 16, n + 1)
    t["tPkDivParaPk"] = div(A["amp"] * 32, max(1, A["side"])) - 16
    t["tAmpSumWithinDivN"] = div(t["tAmpSumWithin"], n + t["NinClstrs"])
    t["tClassedFrac"] = div((n + t["NinClstrs"] - t["NofClstrs"]) * 64, group_end - t["FirstClkN"] + 1)
    t["tAvcSlope"] = div(A["slope"] * 16, t["NofClstrs"] + 4)
    if N["shape"] > 4:
        t["tAMPshapeMatchFrac"] = div(N["shapem"] * 16, N["shape"] + 1)
    t["tEnvPeaksFrac"] = div((N["env"] + (1 if t["NfallingAmpsAtEnd"] == 0 else 0)) * 32, n - 2)
    t["tavClkAmpRevFrac"] = div(A["rev"] * 16, n)
    t["tClkAmpRevNcycXSfrac"] = div(A["revx"] * 32, n)
    t["tAvNcyc"] = min(255, div(A["ncyc"], n))
    t["tNsub80KHZWithinFrac"] = min(255, div(t["tNsub80KHZwithin"] * 2, n))
    t["tAvNcycx8"] = min(255, round(A["ncyc"] * 8 / n))
    t["tAvNcycDivAmp"] = div(A["ncycamp"] * 8, n)
    t["tAvNcycDivAmpRt"] = div(A["ncycroot"] * 8, n)
    t["tNcycSteps"] = div((t["tAvNcyc"] + 1) * A["nstep"] * 16, n - 1)
    t["tAvPkAt"] = round(A["pkat"] / n)
    t["tPkAtSteps"] = div((t["tAvPkAt"] + 1) * A["pstep"] * 16, n - 1)
    t["tAvPkAtx8"] = round(A["pkat"] * 8 / n)
    t["tPkAtMatchFrac"] = div(N["pkeq"] * 16, max(6, t["tPkAtMatchCases"]))
    t["tPkAtDiffFrac"] = div(N["pkdiff"] * 16, n - 1)
    t["tFmatchFrac"] = div(N["kmatch"] * 32, n + 1)
    t["tIPIanyMatchFrac"] = div(N["any"] * 16, n + 1)
    if N["exact"] > 0:
        t["tIPIExactMatchFrac"] = div(N["exact"] * 16, n - 1)
    if N["c1"] > 5:
        t["tIPIplus1MatchFrac"] = div(N["m1"] * 32, N["c1"])
    if N["c2"] > 5:
        t["tIPIplus2MatchFrac"] = div(N["m2"] * 32, N["c2"])
    t["tClkAvPkIPIDiff"] = div(A["pkipi"] * 4, max(1, N["pkcases"]))
    t["tavIPIpreMaxDiff"] = div(A["pre"], n)
    t["tavIPIpostMaxDiff"] = div(A["post"], n)
    t["tPkIPIriseFrac"] = div(N["down"] * 32, n)
    t["tIPIbeforeBelow50frac"] = div(N["below50"] * 16, n)
    t["t200KhzFrac"] = div(t["t200KhzCount"] * 16, n)
    t["tICItrendFrac"] = div(N["trend"] * 32, n - 2)
    t["tFracICIcloseMatch"] = div(t["tICIcloseMatchCount"] * 16, n - 2)
    t["tFracICItightMatch"] = div(t["tICItightMatchCount"] * 16, n - 2)
    t["IntervalDfFrac"] = div(t["IntervalDfSum"] * 128, t["tDuration5musec"])
    t["tAvFitScore"] = div(t["SumOfFitScores"] * 16, n - 2)
    t["tAvTimeFit"] = div(t["SumOfTimeFits"] * 16, n - 4)
    t["tHHpreICIfrac"] = div(t["tSumMaxFitHHpreICIs"] * 16, t["TrnEndTime5musec"] - t["StartTime5musec"])
    t["nAllClksWithin"] = t["TrnLastClkN"] - t["FirstClkN"] + clk[t["TrnLastClkN"]]["cNall"]
    t["NinClstrNwithinMetric"] = div(t["NinClstrs"] * 16, t["nAllClksWithin"])
    e = t["NinClstrs"] - t["NofClstrs"]
    t["tStrongClstrVal"] = div(e * 16, max(1, t["nAllClksWithin"] - e + 1))
    t["CleanClstrsScore"] = round(16 * t["SumOfClstrPreICIs"] / t["tDuration5musec"] - 7)
    good = (t["tClearSpaceFrac"] - (t["tHHpreICIfrac"] + 45) > -9
            and t["InterveningClickRate"] - 8 * (64 - t["tClearSpaceFrac"]) > -9 and prf > 3)
    t["tClearSpaceGood"] = 1 if good else -255
    return seq


def ints(words):
    return [int(w) for w in words]


def main():
    st = State()
    out = []
    with open(sys.argv[1]) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            kind = w[0]
            if kind == "nbhf":
                T, M, P, C, K = ints(w[1:6])
                st.S.update(T=T, M=M, P=P, C=C, K=K, lo=T - div(M, 2), hi=T + div(P, 2), min=T - M, max=T + P,
                            wmin=T - 2 * M, wmax=T + 2 * P)
            elif kind == "mindol":
                st.S["mindol"] = int(w[1])
            elif kind == "click":
                c = dict(EMPTY_CLICK)
                for item in w[2:]:
                    name, value = item.split("=")
                    c[name] = int(value)
                st.clicks[int(w[1])] = c
            elif kind == "train":
                t = {name: TRAIN_TEMPLATE.get(name, 0) for name in OUTPUT_FIELDS}
                for item in w[2:]:
                    name, value = item.split("=")
                    t[name] = int(value)
                st.trains[int(w[1])] = t
            elif kind == "list":
                st.lists[int(w[1])] = ints(w[2:])
            elif kind == "minute":
                values = ints(w[2:])
                if w[1] == "RcrntICIbins":
                    st.minute[w[1]] = [[values[2 * i], values[2 * i + 1]] for i in range(4)]
                elif len(values) == 1:
                    st.minute[w[1]] = values[0]
                else:
                    st.minute[w[1]] = values
            elif kind == "file":
                st.ftkhz = ints(w[2:])
            elif kind == "describe":
                slot = int(w[1])
                qdecon(st.trains[slot])
                seq = describe(st, slot)
                t = st.trains[slot]
                for name in OUTPUT_FIELDS:
                    out.append(f"train {slot} {name} {int(t[name])}")
                for name in SEQ_NAMES:
                    s = seq[name]
                    for field, v in (("TargetVal", s.target), ("CurrentNinSeq", s.cur), ("MaxNinSeq", s.max),
                                     ("ValueOfMax", s.vmax)):
                        out.append(f"seq {slot} {name}.{field} {v}")
    for name in ("TrnAmpHist", "TrnNBHFkHZhist", "SumTrnNinMinus2", "SumTrnICItightMatches"):
        v = st.minute[name]
        out.append(f"minute {name} " + (" ".join(map(str, v)) if isinstance(v, list) else str(v)))
    out.append("minute RcrntICIbins " + " ".join(f"{b[0]} {b[1]}" for b in st.minute["RcrntICIbins"]))
    out.append("file ftKHZarr " + " ".join(map(str, st.ftkhz)))
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
