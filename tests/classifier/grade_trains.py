#!/usr/bin/env python3
"""Grades the quality of click trains by the classifier's rules, written afresh from them, so
that the test can hold the program's grading of the same trains against it. Standard library only.

Usage: grade_trains.py IN_FILE OUT_FILE

IN_FILE lines:
  minute NAME=V ...       the fields of the current minute that the grading reads
  train S NAME=V ...      fields of train slot S as the description left them (others are 0)
  seqs NAME=V ...         the longest runs of the train about to be graded (MaxNinSeq)
  grade S R               grade slot S; R is the sum of its clicks' ClkAmpRevCount
  end                     the minute ends; the next one starts with fresh slots
OUT_FILE lines, for every slot S of every minute M (1, 2, ...) after all its gradings:
  M.S.ARRAY.K V           element K (0..99) of each quality array
  M.S.NAME V              the vote sums and scores
"""
import sys


def div(a, b):
    """Integer division truncating toward zero."""
    if b == 0:
        raise ZeroDivisionError("division by zero")
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def at_least_1(v):
    return max(1, v)


ARRAYS = ["tQFtrArr", "QGdL0Arr", "QGdL1Arr", "QGdL2Arr", "QGdL3Arr", "QBad1Arr", "QBad2Arr"]
SUMS = ["tSumOfGd0", "tSumOfGd1", "tSumOfGd2", "tSumOfGd3", "tSumofBad1", "tSumofBad2"]
SCALARS = SUMS + ["tSumOfGoodScores", "tSumOfSoftScores", "BadQN", "FalseFastRisk", "tSedNoiseScore", "Qcomposite"]


class Train:
    def __init__(self):
        self.f = {"tWithinsDivAvAmpDivNin": 66, "Qcomposite": -99, "FalseFastRisk": 0}
        for a in ARRAYS:
            self.f[a] = [0] * 100

    def __getattr__(self, name):
        return self.__dict__["f"].get(name, 0)


# The features: (k, condition or None, value), with t the train, m the minute, n the click count,
# r the summed ClkAmpRevCount and s the runs of the train.
def features():
    d = div
    return [
        (1, None, lambda t, m, n, r, s: d(d(n, 3) - d(t.BestsFitSum, at_least_1(n - 2)), 2) + 255),
        (2, None, lambda t, m, n, r, s: d(t.nPossSentWtd * 8, at_least_1(n - 2)) + 128),
        (3, None, lambda t, m, n, r, s: d(t.BestsFitSum, at_least_1(n - 3)) + 64 - d(t.NinClstrs, 32)),
        (4, lambda t, m, n, r, s: t.nEarlySentWtd * 16 < t.nPossSentWtd, lambda t, m, n, r, s: n + 255),
        (5, None, lambda t, m, n, r, s: 4 * n + 255 - d(t.SumOfTimeFits, 4)),
        (6, lambda t, m, n, r, s: t.NofClstrs > 0, lambda t, m, n, r, s: t.NofClstrs + 255),
        (7, lambda t, m, n, r, s: t.tAmpProminence > 0, lambda t, m, n, r, s: t.tAmpProminence + 255),
        (8, lambda t, m, n, r, s: t.tAmpSumWithinDivN < d(t.tAvAmp, 2),
         lambda t, m, n, r, s: d(t.tAvAmp, 4) + 255 - d(t.tAmpSumWithinDivN, 2)),
        (9, None, lambda t, m, n, r, s: t.tClassedFrac + 400 - t.tWithinsDivAvAmpDivNin),
        (10, None, lambda t, m, n, r, s: d(t.TotalNofBests * 32, at_least_1(n - 2)) + 255),
        (11, lambda t, m, n, r, s: t.tClstrMtchWtdFrac > 0, lambda t, m, n, r, s: t.tClstrMtchWtdFrac + 255),
        (12, None, lambda t, m, n, r, s: 4 * t.NofClstrs + 400 - d(2 * t.BestsFitSum, at_least_1(n - 2))
         - d(t.NinClstrs, 16)),
        (13, None, lambda t, m, n, r, s: 4 * t.NofClstrs + 400 - d(t.nPossSentWtd * 8, at_least_1(n - 1))),
        (14, None, lambda t, m, n, r, s: t.tClearSpaceGood + 255),
        (15, lambda t, m, n, r, s: n > 8, lambda t, m, n, r, s: t.CleanClstrsScore + 255),
        (16, lambda t, m, n, r, s: t.NofClstrs > 3, lambda t, m, n, r, s: t.tAmpProminence + 255),
        (17, lambda t, m, n, r, s: t.nUpSteps > 0,
         lambda t, m, n, r, s: d(t.nUpSteps * 16, max(1, t.NofClstrs)) + 255),
        (18, lambda t, m, n, r, s: t.nEarlySentWtd == 0, lambda t, m, n, r, s: n + 255),
        (19, None, lambda t, m, n, r, s: d(t.TotalNofBests * 16, at_least_1(n - 2)) + 255),
        (20, None, lambda t, m, n, r, s: 2 * t.tClstrMtchWtdCount + 255 - d(t.BestsFitSum, at_least_1(n - 2))),
        (21, None, lambda t, m, n, r, s: round(t.tAvFitScore / n) + 64),
        (22, lambda t, m, n, r, s: t.tMinPrePostDivDur > 0, lambda t, m, n, r, s: t.tMinPrePostDivDur + 255),
        (23, None, lambda t, m, n, r, s: m["SedNoiseScore"] + 255),
        (24, None, lambda t, m, n, r, s: d(d(m["AmpP80"], 16) - t.tAvAmp, 3) + 400),
        (25, None, lambda t, m, n, r, s: d(t.tAvAmp - m["AmpMedian"], 3) + 255),
        (26, lambda t, m, n, r, s: t.tStrongClstrVal > 1, lambda t, m, n, r, s: t.tStrongClstrVal + 255),
        (27, lambda t, m, n, r, s: t.tClearSpaceFrac > 0, lambda t, m, n, r, s: t.tClearSpaceFrac + 255),
        (28, lambda t, m, n, r, s: t.tIPIplus1MatchFrac > 1, lambda t, m, n, r, s: t.tIPIplus1MatchFrac + 255),
        (29, lambda t, m, n, r, s: t.tIPIplus2MatchFrac > 1, lambda t, m, n, r, s: t.tIPIplus2MatchFrac + 255),
        (30, lambda t, m, n, r, s: t.tICIcloseMatchCount > 0, lambda t, m, n, r, s: t.tICIcloseMatchCount + 255),
        (31, None, lambda t, m, n, r, s: t.tWithinsDivAvAmpDivNin + 128),
        (32, None, lambda t, m, n, r, s: t.tAvNcycx8 + 255),
        (33, lambda t, m, n, r, s: t.NofClstrs > 0,
         lambda t, m, n, r, s: d(2 * t.tClstrCompare - 5 - d(t.nFused * 16, t.NofClstrs), 3) + 400),
        (34, None, lambda t, m, n, r, s: t.tClkAvPkIPIDiff + 64),
        (35, lambda t, m, n, r, s: t.tTrnNoiseScore > 0, lambda t, m, n, r, s: t.tTrnNoiseScore + 255),
        (36, None, lambda t, m, n, r, s: d(n, 16) + 255 - t.IntervalDfFrac),
        (38, None, lambda t, m, n, r, s: t.tIPIanyMatchFrac + 255),
        (39, None, lambda t, m, n, r, s: t.NrisingAmpsAtStart + 255),
        (40, None, lambda t, m, n, r, s: t.NfallingAmpsAtEnd + 255),
        (41, None, lambda t, m, n, r, s: t.NrisingAmpsAtStart + t.NfallingAmpsAtEnd + 255),
        (42, None, lambda t, m, n, r, s: t.tAMPshapeMatchFrac - d(t.tAvNcyc, 2) + 255),
        (43, lambda t, m, n, r, s: t.tAvcSlope > 0, lambda t, m, n, r, s: t.tAvcSlope + 255),
        (44, None, lambda t, m, n, r, s: t.tEnvPeaksFrac - d(t.tAvNcyc, 2) + 255),
        (45, lambda t, m, n, r, s: n > 9, lambda t, m, n, r, s: t.f.get("tClstrSeq.MaxNinSeq", 0) + 255),
        (46, None, lambda t, m, n, r, s: t.tPrior255SeqN - 2 * t.tAvNcyc + 255),
        (47, None, lambda t, m, n, r, s: s["PkAtSeq"] + 255),
        (48, None, lambda t, m, n, r, s: s["FusionSeq"] + 255),
        (49, None, lambda t, m, n, r, s: t.IPIatPkSeqN + 255),
        (50, None, lambda t, m, n, r, s: t.NBHFover5SeqN + 255),
        (51, None, lambda t, m, n, r, s: s["PkAtSeq"] + 255),
        (52, None, lambda t, m, n, r, s: s["ICIupSeq"] + 255),
        (53, None, lambda t, m, n, r, s: s["ICIdownSeq"] + 255),
        (54, None, lambda t, m, n, r, s: s["NcycSeq"] + 255),
        (55, None, lambda t, m, n, r, s: s["cSlopeSeq"] + 255),
        (56, None, lambda t, m, n, r, s: d(t.tICItrendFrac, 2) + 255),
        (57, None, lambda t, m, n, r, s: d(t.nPossSentWtd * 8, at_least_1(n - 2)) - n + 205),
        (58, lambda t, m, n, r, s: t.tPrior255SeqN > 0, lambda t, m, n, r, s: t.tPrior255SeqN + 255),
        (59, lambda t, m, n, r, s: n < 15,
         lambda t, m, n, r, s: d(t.nPossSentWtd * 8, at_least_1(n - 2)) - 2 * n + 128),
        (60, None, lambda t, m, n, r, s: d(t.BestsFitSum, at_least_1(n - 3)) + 64 - d(t.NinClstrs, 32)),
        (61, None, lambda t, m, n, r, s: d(t.BestsFitSum, at_least_1(n - 2)) - n + 255),
        (62, None, lambda t, m, n, r, s: d(t.nEarlySentWtd * 64, max(1, t.nPossSentWtd)) - d(t.NofClstrs, 4) + 255),
        (63, None, lambda t, m, n, r, s: d(t.tPRF, 64) + 255 - t.tICIcloseMatchCount),
        (64, None, lambda t, m, n, r, s: 2 * n + 400 - d(t.SumOfTimeFits, 2)),
        (65, None, lambda t, m, n, r, s: d(d(t.SumOfTimeFits * 8, at_least_1(n - 4)) - 60, 4) + 128),
        (66, lambda t, m, n, r, s: m["SedNoiseMinute"] != 0,
         lambda t, m, n, r, s: m["MinuteMedianKHZ"] + 255 - t.tMedF),
        (67, lambda t, m, n, r, s: t.tPRF > 50,
         lambda t, m, n, r, s: d(d(t.tAmpSumWithin, at_least_1(n + t.NinClstrs)) * 32, 6) + 64),
        (68, None, lambda t, m, n, r, s: t.tPkAtDiffFrac + 255),
        (70, None, lambda t, m, n, r, s: 2 * t.NofClstrs - d(t.BestsFitSum, at_least_1(n - 2))
         - d(t.NinClstrs, 32) + 255),
        (71, None, lambda t, m, n, r, s: 4 * t.NofClstrs + 400 - d(t.nPossSentWtd * 8, at_least_1(n - 1))),
        (72, None, lambda t, m, n, r, s: t.tIPIExactMatchFrac + 255 - 3 * t.tAvNcyc),
        (73, lambda t, m, n, r, s: r > 0, lambda t, m, n, r, s: r - 3 * t.tAvNcyc),
        (74, None, lambda t, m, n, r, s: d(t.tWithinsDivAvAmpDivNin - d(m["NSent"], 32), 3) + 255),
        (75, None, lambda t, m, n, r, s: d(t.tPRF, 32) + 255 - t.tFmatchFrac),
        (76, None, lambda t, m, n, r, s: t.tAvFdf + 55),
        (77, None, lambda t, m, n, r, s: t.tPkAtMatchFrac + 255),
        (78, None, lambda t, m, n, r, s: t.tWithinsDivAvAmpDivNin + 195),
        (79, None, lambda t, m, n, r, s: t.tClassedFrac + 255 - d(t.tPRF, 32)),
        (80, lambda t, m, n, r, s: t.tClassedFrac < 45,
         lambda t, m, n, r, s: d(t.tClassedFrac, 2) + 255 - t.tClearSpaceFrac),
    ]


# The vote bands, one row per feature: columns Gd0, Gd1, Gd2, Gd3, Bad1, Bad2; "a–b" is a closed
# band that votes 1, "(+2)" after a band makes it vote 2.
VOTE_TABLE = """
| 1 | 257–511 |  | 253–256 | 1–143,250–252 |  |  |
| 2 |  |  |  | 1–159 |  |  |
| 3 | 1–67 |  | 68–76 | 77–82 |  |  |
| 4 | 326–511 |  | 282–325 | 267–281 |  |  |
| 5 |  | 392–511 |  | 1–170,276–391 |  |  |
| 6 | 275–511 |  | 263–274 | 259–262 |  |  |
| 7 | 1–255,327–511 |  | 256–258,305–326 | 259,287–304 |  |  |
| 8 | 304–511 |  | 284–303 | 2–283 |  |  |
| 9 | 1–88,407–511 |  | 392–406 | 89–97,378–391 |  |  |
| 10 | 1–286 | 287–288 | 289–290 | 291–297 |  |  |
| 11 | 282–511 |  | 273–281 | 1–510 |  |  |
| 12 | 395–511 | 392–394 | 381–391 | 366–380 |  |  |
| 13 | 431–511 |  | 390–430 | 377–389 |  |  |
| 15 | 261–511 |  | 253–260 | 251–252 |  |  |
| 16 | 1–260,318–511 |  | 294–317 | 261–264 |  |  |
| 17 | 1–253,386–511 |  | 254–255 | 256–258,289–385 |  |  |
| 18 | 282–511 | 279–281 | 269–278 | 263–268 |  |  |
| 19 | 1–269 |  | 270–272 | 273–274,433–511 |  |  |
| 20 | 1–16,254–511 | 252–253 | 246–251 | 239–245 |  |  |
| 21 | 1–63,431–511 | 64–65 | 66–70 | 71–75 |  |  |
| 22 | 360–511 |  |  |  |  |  |
| 23 |  |  |  |  | 352–511 (+2) |  |
| 24 | 1–267,402–511 |  | 268–295 | 296–327 |  |  |
| 25 | 1–217,363–511 |  | 218–228,338–362 | 229–238,289–337 |  |  |
| 26 | 276–511 |  | 263–275 | 1–510 |  |  |
| 27 | 317–511 |  | 313–316 | 310–312 |  |  |
| 28 | 274–511 |  | 262–273 | 1–510 |  |  |
| 29 | 268–511 |  | 261–267 | 1–510 |  |  |
| 30 | 271–511 |  | 269–270 | 263–268 |  |  |
| 31 | 1–129 | 130–132 | 133–139 | 140–168,437–511 |  |  |
| 32 | 386–511 |  | 1–266,363–385 | 267–270,337–362 |  |  |
| 33 | 404–511 |  | 402–403 | 1–19,401 |  |  |
| 34 |  | 1–63 | 505–511 | 64–66 |  |  |
| 35 | 1–259 | 260–261 | 262–263 | 264–267,302–511 |  |  |
| 36 | 1–176,258–511 |  |  | 177–188,253–257 |  |  |
| 38 | 304–511 | 301–303 | 297–300 | 291–296 |  |  |
| 39 | 266–511 | 264–265 | 263 | 260–262 |  |  |
| 40 | 268–511 |  | 263–267 | 260–262 |  |  |
| 41 | 269–511 | 266–268 | 264–265 | 262–263 |  |  |
| 42 | 1–244,289–511 | 245–246 | 247,277–288 | 248–249,270–276 |  |  |
| 43 | 1–254,335–511 |  | 308–334 | 255–259,276–307 |  |  |
| 44 | 1–246 |  | 247–248 | 249–257 |  |  |
| 45 | 265–511 | 262–264 | 261 | 259–260 |  |  |
| 46 | 1–218,281–511 |  | 219–227,262–280 | 228–231,256–261 |  |  |
| 47 | 267–511 |  | 263–266 | 260–262 |  |  |
| 48 | 270–511 |  | 264–269 | 261–263 |  |  |
| 49 | 266–511 |  | 262–265 | 260–261 |  |  |
| 50 | 266–511 |  | 263–265 | 260–262 |  |  |
| 51 | 267–511 |  | 263–266 | 260–262 |  |  |
| 52 | 270–511 |  | 265–269 | 262–264 |  |  |
| 53 | 272–511 |  | 266–271 | 262–265 |  |  |
| 54 | 276–511 |  | 271–275 | 264–270 |  |  |
| 55 | 1–253,263–511 | 261–262 | 260 | 259 |  |  |
| 56 | 271–511 | 269–270 | 268 | 265–267 |  |  |
| 57 | 1–179 |  | 180–212 | 213–221 |  |  |
| 58 | 287–511 |  | 267–286 | 261–266 |  |  |
| 59 | 1–113 |  | 114–123 | 124–136 |  |  |
| 60 | 1–67 |  | 68–76 | 77–82 |  |  |
| 61 | 1–187 |  | 188–255 | 256–258 |  |  |
| 62 | 1–251 |  | 252–253 | 254,401–511 |  |  |
| 63 | 1–238 | 239–240 | 241 | 242–247 |  |  |
| 64 | 417–511 | 414–416 | 411–413 | 402–410 |  |  |
| 65 |  |  |  | 1–138 |  |  |
| 66 |  |  |  | 1–245 |  |  |
| 67 |  |  |  |  | 1–103 (+2) | 169–184; 104–168 (+2) |
| 68 |  |  |  | 1–259 |  |  |
| 70 | 1–16,254–511 | 252–253 | 247–251 | 239–246 |  |  |
| 71 | 431–511 |  | 390–430 | 377–389 |  |  |
| 72 | 1–207,277–511 |  | 208–219,264–276 | 220–226,253–263 |  |  |
| 73 | 368–511 |  |  | 21–367 |  |  |
| 74 |  |  |  | 1–133,332–511 |  |  |
| 75 | 1–226 |  | 227–231 | 232–241 |  |  |
| 77 |  |  | 267–511 | 262–266 |  |  |
| 78 | 1–196 | 197–199 | 200–206 | 207–235,504–511 |  |  |
| 79 | 328–511 |  |  | 278–327 |  |  |
| 80 | 1–197 |  | 198–199 | 200–202 |  |  |
"""


def parse_bands(cell):
    """[(lo, hi, weight)] of one cell."""
    bands = []
    for part in cell.replace(";", ",").split(","):
        part = part.strip()
        if not part:
            continue
        weight = 1
        if part.endswith("(+2)"):
            weight, part = 2, part[:-4].strip()
        lo, _, hi = part.partition("–")
        bands.append((int(lo), int(hi or lo), weight))
    return bands


def vote_table():
    table = {}
    for line in VOTE_TABLE.strip().splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        table[int(cells[0])] = [parse_bands(c) for c in cells[1:]]
    return table


def bad_quality(t, m):
    n = t.Nin
    points = 0
    dd = div(t.nPossSentWtd * 16, n - 2) - 2 * n
    if dd > 110:
        points += 2
    elif dd > 90:
        points += 1
    if t.tPrior255SeqN == 0:
        points += 3
    elif t.tPrior255SeqN == 1:
        points += 2
    elif t.tPrior255SeqN == 2:
        points += 1
    if n < 15 and div(t.nPossSentWtd * 16, n - 2) - 4 * n > 50:
        points += 1
    mm = div(t.BestsFitSum, n - 3) - div(t.NinClstrs, 32)
    if mm > 30:
        points += min(4, div(mm - 10, 16))
    j = div(t.BestsFitSum, n - 2) - n
    if j > 50:
        points += 2
    elif j > 15:
        points += 1
    i = div(t.nEarlySentWtd * 64, max(1, t.nPossSentWtd)) - div(t.NofClstrs, 4)
    if i >= 13:
        points += 2
    elif 7 <= i <= 12:
        points += 1
    p = div(t.tPRF, 64)
    if t.tICIcloseMatchCount < p - 7:
        points += 3
    elif t.tICIcloseMatchCount < p - 5:
        points += 2
    elif t.tICIcloseMatchCount < p - 3:
        points += 1
    if 8 * n - t.SumOfTimeFits < 2:
        points += 1
    e = div(t.SumOfTimeFits * 16, n - 4)
    if e > 350:
        points += 2
    elif e > 250:
        points += 1
    if m["SedNoiseMinute"]:
        v = abs(m["MinuteMedianKHZ"] - t.tMedF)
        if v <= 5:
            points += 3
        elif v < 10:
            points += 2
        elif v < 15:
            points += 1
    if t.tPRF > 50:
        s = div(t.tAmpSumWithin, n + t.NinClstrs)
        for limit, pts in ((801, 9), (501, 5), (301, 4), (201, 3), (101, 2)):
            if s >= limit:
                points += pts
                break
    if t.tPkAtDiffFrac > 13:
        points += 2
    elif t.tPkAtDiffFrac > 11:
        points += 1
    if t.tEnvPeaksFrac >= 21:
        points += 3
    elif t.tEnvPeaksFrac > 16:
        points += 2
    elif t.tEnvPeaksFrac > 14:
        points += 1
    o = 2 * t.NofClstrs - div(t.BestsFitSum, n - 2) - div(t.NinClstrs, 32)
    if o < -60:
        points += 2
    elif o < -45:
        points += 1
    if 8 * t.NofClstrs - div(t.nPossSentWtd * 16, n - 1) < -80:
        points += 1
    if t.tAvAmp <= 10:
        points += 4
    elif t.tAvAmp < 17:
        points += 2
    elif t.tAvAmp < 24:
        points += 1
    if t.tWithinsDivAvAmpDivNin - div(m["NSent"], 32) > 254:
        points += 1
    q = div(t.tPRF, 32)
    if t.tFmatchFrac < q - 5:
        points += 2
    elif t.tFmatchFrac < q - 3:
        points += 1
    if t.tAvFdf > 250:
        points += 1
    if t.tClearSpaceFrac < 22:
        points += 1
    if t.tWithinsDivAvAmpDivNin > 66:
        points += 1
    if t.tClassedFrac < div(t.tPRF, 32):
        points += 1
    if t.tClassedFrac < 45 and t.tClearSpaceFrac < 40 - div(t.tClassedFrac, 2):
        points += 1
    points = min(points, 32)
    false_fast = t.tPRF > 40 and max(15, 2800 - 128 * t.tPRF) < points
    if false_fast:
        points += 1
    return points, false_fast


def sediment_noise(t, m):
    n = t.Nin
    s = 0
    if t.tClstrMtchWtdCount != 2 * t.tClstrMtchWtdFrac:
        s -= 1
    if 4 * t.NofClstrs - 10 - div(2 * t.BestsFitSum, max(1, n - div(t.NinClstrs, 16) - 2)) > -27:
        s -= 1
    if 8 * t.NofClstrs - 5 - max(1, div(t.nPossSentWtd * 16, n - 1)) > -32:
        s -= 1
    if t.CleanClstrsScore > 0:
        s -= 2
    if t.tStrongClstrVal >= 6:
        s -= 2
    elif 1 <= t.tStrongClstrVal <= 5:
        s -= 1
    if t.tIPIExactMatchFrac > 20:
        s -= 1
    if m["NSent"] < 1100:
        s -= 1
    if div(t.nUpSteps * 16, max(1, t.NofClstrs)) > 16:
        s -= 1
    if t.NinClstrNwithinMetric >= 5:
        s -= 2
    elif 1 <= t.NinClstrNwithinMetric <= 4:
        s -= 1
    if t.tWithinsDivAvAmpDivNin < 20:
        s -= 1
    if t.tClearSpaceFrac > 51:
        s -= 1
    if t.tMinPrePostDivDur > 8:
        s -= 1
    if t.tAMPshapeMatchFrac > 18:
        s -= 1
    if t.tSecondLoudestAmp <= 19:
        s += 2
    elif 20 <= t.tSecondLoudestAmp <= 24:
        s += 1
    f = abs(m["AmpP80"] - t.tAvAmp) * t.tAvAmp
    if f <= 99:
        s += 2
    elif 100 <= f <= 199:
        s += 1
    if t.tAvAmp < round(m["SumClkAmp"] * 0.0002) - 100:
        s += 1
    if round(m["NClks"] * -0.02) + 320 < m["MeanClkAmp"]:
        s += 1
    if m["NSent"] > 8000:
        s += 2
    elif 5001 <= m["NSent"] <= 8000:
        s += 1
    if m["SedNoiseScore"] > 0:
        s += 1
    a = abs(m["AmpMedian"] - t.tAvAmp)
    if a <= 3:
        s += 2
    elif 4 <= a <= 5:
        s += 1
    if m["NClks"] > 2400 and m["NClstrSpan"] < div(m["NClks"], 4) - 200:
        s += 1
    return s


def grade(slot, trains, m, r, seqs, feature_rows, votes):
    t = trains[slot]
    # Sediment noise of every slot of at least 2 clicks, then the train's own scores.
    for other in trains.values():
        if other.Nin >= 2:
            other.f["tSedNoiseScore"] = sediment_noise(other, m)
    bad, false_fast = bad_quality(t, m)
    t.f["BadQN"] = bad
    if false_fast:
        t.f["FalseFastRisk"] = 1
    n = t.Nin
    for k, cond, value in feature_rows:
        if cond is None or cond(t, m, n, r, seqs):
            t.f["tQFtrArr"][k] += min(511, max(0, value(t, m, n, r, seqs)))
    columns = ARRAYS[1:]
    for k, cells in votes.items():
        v = t.f["tQFtrArr"][k]
        for column, bands in zip(columns, cells):
            for lo, hi, weight in bands:
                if lo <= v <= hi:
                    t.f[column][k] += weight
    for column, total in zip(columns, SUMS):
        t.f[total] = t.f.get(total, 0) + sum(t.f[column][1:81])
    t.f["tSumOfGoodScores"] = t.f["tSumOfGd0"] + t.f["tSumOfGd1"]
    t.f["tSumOfSoftScores"] = t.f["tSumOfGd2"] + t.f["tSumOfGd3"]
    q = (4 * t.f["tSumOfGd0"] + 4 * t.f["tSumOfGd1"] + t.f["tSumOfGd2"] + t.f["tSumOfGd3"]
         - 4 * t.f["tSumofBad1"] - 4 * t.f["tSumofBad2"] - t.f["BadQN"])
    if t.tSedNoiseScore > 3:
        q -= 3 * (t.tSedNoiseScore - 3)
    t.f["Qcomposite"] = max(-29, min(89, q))


def pairs(words):
    out = {}
    for w in words:
        name, _, value = w.partition("=")
        out[name] = int(value)
    return out


def write_minute(out, number, trains):
    for slot, t in sorted(trains.items()):
        key = "%d.%d." % (number, slot)
        for name in ARRAYS:
            for k, v in enumerate(t.f[name]):
                out.write("%s%s.%d %d\n" % (key, name, k, v))
        for name in SCALARS:
            out.write("%s%s %d\n" % (key, name, t.f.get(name, 0)))


def main():
    trains, minute, seqs = {}, {}, {}
    number = 1
    feature_rows, votes = features(), vote_table()
    with open(sys.argv[1]) as f, open(sys.argv[2], "w") as out:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "minute":
                minute = pairs(words[1:])
            elif words[0] == "train":
                t = Train()
                t.f.update(pairs(words[2:]))
                trains[int(words[1])] = t
            elif words[0] == "seqs":
                seqs = pairs(words[1:])
            elif words[0] == "grade":
                grade(int(words[1]), trains, minute, int(words[2]), seqs, feature_rows, votes)
            elif words[0] == "end":
                write_minute(out, number, trains)
                trains = {}
                number += 1


if __name__ == "__main__":
    main()
