#!/usr/bin/env python3
"""The nine pairwise species scores of a train, written afresh as plain if/elif chains for a
cross-check of the classifier's rule tables.

Usage: species_scores.py CASES OUT

CASES holds one train per line as "name value" pairs: the train's fields, the minute's
MinuteSonarRisk, RcrntICIpeakRate and TrnClxNearTrnAmpShare, IPIatPkSeq.ValueOfMax as
IPIatPkSeqValueOfMax, and the settings NBHFboost, UpperTrnAvAmpForWUTS, NBHFtrainMinKHZ and
NBHFtrainMaxKHZ. Every score is computed in the order ScoreNotHP, ScoreHPisWUTS, ScoreHPvSON,
ScoreHPvDOL, ComputeWUTSscore, ScoreDOLvHP, ScoreDOLvSON, ScoreFastDOLvSON, ScoreSONvDOL, each on
the fields the earlier ones left; OUT gets one line "N.field value" per score field of the N-th
train (from 0).
"""

import sys

OUTPUTS = [
    "tNotHPscore", "tUpgradeCode", "tHPisWUTSscore", "tHPvSONScore", "tHPvDOLScore", "tWUTSscore",
    "tDOLvHPscore", "tDOLvSONScore", "tDblockN", "tfastDOLvSONScore", "tSONvDOLscore", "tBlockDolvSon",
]


def div(a, b):
    """Integer division truncated toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def not_hp(t):
    if not t["tInNBHFwide"]:
        t["tNotHPscore"] = 19
    else:
        s = 0
        if t["tAvNcycx8"] < 2:
            s += 2 - t["tAvNcycx8"]
        if t["P2aboveP0frac"] > 14:
            s += 1
        if t["tPkDivParaPk"] > 7:
            s += min(5, div(t["tPkDivParaPk"] - 6, 2))
        v = t["tavNBHFix8"]
        if v <= 3:
            s += 4
        elif v <= 9:
            s += 3
        elif v <= 15:
            s += 2
        elif v < 22:
            s += 1
        v = t["tKHZspreadReNBHF"]
        if v >= 61:
            s += 2
        elif v > 40:
            s += 1
        if t["tFtrend"] < 120 or t["tFtrend"] >= 133:
            s += 1
        if t["tavClstrKHZrange"] > 30:
            s += 1
        if t["tavIPIpreMaxDiff"] + t["tavIPIpostMaxDiff"] > 40:
            s += 1
        if t["tSecondClstrFrange"] > 100:
            s += 1
        v = t["tAvFdf"]
        if v >= 96:
            s += 3
        elif v >= 76:
            s += 2
        elif v > 60:
            s += 1
        v = t["tAvNcycDivAmp"]
        if v <= 3:
            s += 3
        elif v <= 7:
            s += 2
        elif v < 10:
            s += 1
        v = t["tLowNBHFfrac"]
        if v >= 57:
            s += 2
        elif v >= 51 or v > 40:
            s += 1
        v = t["tHiClkIPIrangeFrac"]
        if v >= 5:
            s += 4 * v - 12
        elif v == 4:
            s += 4
        elif v == 3:
            s += 1
        t["tNotHPscore"] = min(20, t["tNotHPscore"] + s)
    t["tUpgradeCode"] = min(15, t["tNotHPscore"])


def hp_v_son(t, m, cfg):
    u = t["tavIPIpreMaxDiff"] + t["tavIPIpostMaxDiff"]
    b = 0
    if t["tMedF"] < cfg["NBHFtrainMinKHZ"] or t["tMedF"] > cfg["NBHFtrainMaxKHZ"] or t["tMedF"] > 255:
        b += 1
    b += t["tAvNcycDivAmp"] > 400
    b += t["tAvNcycDivAmp"] < 8
    b += u > 50
    b += t["tavIPIpreMaxDiff"] > 30
    b += t["tavIPIpostMaxDiff"] > 35
    b += abs(t["tFtrend"] - 128) > 12
    b += t["tFracICIcloseMatch"] > 9
    b += t["tFracICItightMatch"] > 8
    b += t["tLowNBHFfrac"] > 55
    b += t["tavNBHFix8"] < 8
    b += t["tAvNotNBHFx8"] > 95
    b += t["tavClkAmpRevFrac"] > 100
    b += t["tavClstrKHZrange"] > 25
    b += t["tAvNcycDivAmpRt"] < 40
    b += t["tavSONnotDOLx8"] > 35
    b += t["tClkAvPkIPIDiff"] > 40
    b += t["tIPIbeforeBelow50frac"] == 16
    b += t["t200KhzFrac"] > 0
    b += t["tNcycOver95sum"] > 40
    b += t["tNotHPscore"] > 6
    b += t["tPkDivParaPk"] > 13
    if t["tRcrntICIcount"] > 4:
        b += 2
    elif t["tRcrntICIcount"] == 4:
        b += 1
    b += t["tSecondClstrFrange"] > 115
    b += t["tSonarPkness"] > 15
    if b >= 2:
        t["tHPvSONScore"] = -20
        return
    s = 1
    if m["MinuteSonarRisk"] > 0:
        s -= min(4, m["MinuteSonarRisk"])
    d = div(t["tAvAmp"], 16) - 10 - u
    if d > 7:
        s += 3
    elif d > 4:
        s += 2
    elif d > 0:
        s += 1
    s += t["IPIflatProfileSeqN"] > 20
    s += t["tavNBHFix8"] > 250
    s += t["P2aboveP0frac"] > 20
    s += t["tPkAtMatchFrac"] > 12
    s += 80 - 2 * t["tavClkAmpRevFrac"] - t["tAvAmp"] > 0
    x8 = t["tAvNcycx8"]
    rev = t["tClkAmpRevNcycXSfrac"]
    if x8 < 255 and rev < div(x8, 4) + 27:
        s += 1
    elif rev > 85 - div(x8, 16):
        s -= 1
    s += t["tEnvPeaksFrac"] == 0
    s += t["tNcycSteps"] < 12
    s -= t["tPkAtSteps"] > 1000
    s += t["tPkAtSteps"] == 0
    v = t["tSecondClstrFrange"]
    if v > 90:
        s -= 3
    elif v > 70:
        s -= 2
    elif v > 50:
        s -= 1
    if t["tNsub80KHZWithinFrac"] > 4:
        s -= 3
    if t["tNsub80KHZWithinFrac"] > 2:
        s -= 1
    v = t["tAvFdf"]
    if v > 90:
        s -= 3
    elif v > 70:
        s -= 2
    elif v > 50:
        s -= 1
    if t["tRcrntICIcount"] == 3:
        s -= 8
    elif t["tRcrntICIcount"] == 2:
        s -= 1
    if t["tSonarPkness"] > 13:
        s -= 2
    elif t["tSonarPkness"] > 10:
        s -= 1
    if t["tPRF"] > 150:
        s = max(1, s)
    t["tHPvSONScore"] = max(-20, s - 16 * b)


def hp_v_dol(t, cfg, ipi_at_pk_max):
    s = 0
    v = t["tAvNcycx8"]
    if v <= 14:
        s -= 2
    elif v <= 20:
        s -= 1
    elif v >= 201:
        s += 2
    elif v > 180:
        s += 1
    s -= t["P2aboveP0frac"] == 15
    v = t["tPkDivParaPk"]
    if v <= 0:
        s += 1
    elif v >= 21:
        s -= 4
    elif v >= 15:
        s -= 3
    elif v > 10:
        s -= 2
    elif v > 8:
        s -= 1
    v = t["tavNBHFix8"]
    if v <= 0:
        s -= 4
    elif v <= 5:
        s -= 3
    elif v <= 9:
        s -= 2
    elif v <= 17:
        s -= 1
    elif v >= 321:
        s += 3
    elif v > 280:
        s += 2
    elif v > 220:
        s += 1
    v = t["tLowNBHFfrac"]
    if v >= 71:
        s -= 4
    elif v >= 61:
        s -= 3
    elif v > 50:
        s -= 2
    elif v > 40:
        s -= 1
    s -= t["NBHFover5SeqN"] == 0
    v = t["tKHZspreadReNBHF"]
    if v >= 51:
        s -= 3
    elif v > 40:
        s -= 2
    elif v > 20:
        s -= 1
    v = abs(t["tFtrend"] - 128)
    if v >= 19:
        s -= 3
    elif v > 12:
        s -= 2
    elif v > 7:
        s -= 1
    v = t["tavClstrKHZrange"]
    if v >= 41:
        s -= 4
    elif v >= 31:
        s -= 3
    elif v > 25:
        s -= 2
    elif v > 20:
        s -= 1
    u = t["tavIPIpreMaxDiff"] + t["tavIPIpostMaxDiff"]
    if u >= 51:
        s -= div(u - 36, 4)
    elif u > 43:
        s -= 2
    elif u > 33:
        s -= 1
    v = t["tAvFdf"]
    if v >= 91:
        s -= 3
    elif v > 70:
        s -= 2
    elif v > 50:
        s -= 1
    v = t["tAvNcycDivAmp"]
    if v <= 6:
        s += v - 10
    elif v < 8:
        s -= 2
    elif v < 10:
        s -= 1
    if t["tAvPkAtx8"] < 10:
        s -= div(11 - t["tAvPkAtx8"], 2)
    v = t["tSecondClstrFrange"]
    if v > 115:
        s -= 2
    elif v > 100:
        s -= 1
    v = t["tHiClkIPIrangeFrac"]
    if v >= 5:
        s -= min(6, div(v, 2))
    elif v > 3:
        s -= 2
    elif v > 2:
        s -= 1
    s -= ipi_at_pk_max > 39
    v = t["tAvBWx8"]
    if v == 0:
        s += 3
    elif v < 4:
        s += 2
    elif v < 5:
        s += 1
    s += t["IPIflatProfileSeqN"] > 6
    v = t["tNcycSteps"]
    if v > 2200:
        s += 2
    elif v > 1500:
        s += 1
    if v > 1500:
        s += 1
    v = t["tClkAmpRevNcycXSfrac"]
    if v <= 9:
        s += 4
    elif v <= 19:
        s += 3
    elif v < 30:
        s += 2
    elif v < 40:
        s += 1
    v = t["tNsub80KHZWithinFrac"]
    if v >= 9:
        s -= 3
    elif v > 4:
        s -= 2
    elif v > 1:
        s -= 1
    v = t["tPkAtSteps"]
    if v > 300:
        s += 1
    elif v < 4:
        s -= 1
    t["tHPvDOLScore"] = max(-20, cfg["NBHFboost"] + s)


def dol_v_hp(t, cfg):
    s = 0
    v = t["tAvNcycx8"]
    if v <= 2:
        s += 1
    elif v > 100:
        s -= 4
    elif v > 90:
        s -= 2
    elif v > 80:
        s -= 1
    v = t["tAvNotNBHFx8"]
    if v > 100:
        s += 2
    elif v >= 96:
        s += 1
    v = t["tPkDivParaPk"]
    if v > 32:
        s += 6
    elif v >= 30:
        s += 4
    elif v >= 27:
        s += 2
    elif 10 <= v <= 26:
        s += 1
    elif v == 0:
        s -= 2
    elif v == 1:
        s -= 1
    v = t["tavNBHFix8"]
    if v < 16:
        s += 1
    elif v > 160:
        s -= 1
    if v > 130:
        s -= 2
    elif v > 100:
        s -= 1
    v = t["tLowNBHFfrac"]
    if v > 57:
        s += 1
    elif v == 0:
        s -= 1
    if v > 60:
        s += 1
    elif v == 0:
        s -= 1
    s += t["NBHFover5SeqN"] == 0
    v = t["tKHZspreadReNBHF"]
    if v > 50:
        s += 3
    elif v > 40:
        s += 2
    elif v > 34:
        s += 1
    s += abs(t["tFtrend"] - 128) > 12
    u = t["tavIPIpreMaxDiff"] + t["tavIPIpostMaxDiff"]
    if u >= 53:
        s += 1
    elif u == 1:
        s -= 1
    elif u == 0:
        s -= 2
    s += t["tAvFdf"] > 85
    v = t["tavEndFoffset"]
    if v < -5 or v > 16:
        s += 1
    if v >= 15 or v < -2:
        s += 1
    v = t["tAvNcycDivAmp"]
    if v <= 3:
        s += 3
    elif v < 8:
        s += 2
    elif v < 10:
        s += 1
    v = t["tAvPkAtx8"]
    if v > 43:
        s -= 2
    elif v > 35:
        s -= 1
    v = t["tHiClkIPIrangeFrac"]
    if v >= 5:
        s += min(6, 4 * v + 2)
    elif v > 2:
        s += 2
    elif v > 1:
        s += 1
    v = t["tAvBWx8"]
    if v <= 11:
        s -= 1
    elif v > 155:
        s += min(3, div(v - 130, 16))
    elif v > 145:
        s += 1
    s -= t["IPIflatProfileSeqN"] > 4
    v = t["tIPIbeforeBelow50frac"]
    if v >= 26:
        s += 3
    elif v > 16:
        s += 2
    elif v > 14:
        s += 1
    v = t["tClkAmpRevNcycXSfrac"]
    if v < 32:
        s -= 2
    elif v < 46:
        s -= 1
    elif v > 120:
        s += 1
    v = t["tNsub80KHZWithinFrac"]
    if v > 4:
        s += 2
    elif v > 0:
        s += 1
    v = t["tPkAtSteps"]
    if v > 350:
        s -= 1
    elif v < 2:
        s += 1
    v = t["tNcycSteps"]
    if v >= 6001:
        s -= 3
    elif v > 2000:
        s -= 2
    elif v > 1300:
        s -= 1
    elif v < 2:
        s += 1
    t["tDOLvHPscore"] = max(-12, min(30, s - cfg["NBHFboost"]))


def dol_v_son(t, m):
    b = 0
    b += t["tFracICItightMatch"] > 8
    b += t["tavClkAmpRevFrac"] > 100
    b += t["tFracICIcloseMatch"] > 8
    b += t["tAvBWx8"] <= 7
    b += t["tavClstrKHZrange"] >= 91
    b += t["t200KhzFrac"] >= 1
    b += t["tNcycOver95sum"] >= 1
    b += t["tNcycSteps"] >= 2001
    b += t["tAvPkAtx8"] >= 51
    b += t["tPkAtSteps"] >= 501
    b += t["tSonarPkness"] > 15
    b += t["tSecondClstrFrange"] > 145
    b += t["tMedF"] > 160
    if t["tRcrntICIcount"] >= 5:
        b += 2
    elif t["tRcrntICIcount"] == 4:
        b += 1
    t["tDblockN"] = b
    if b >= 2:
        t["tDOLvSONScore"] = -20
        return
    s = 0
    risk = m["MinuteSonarRisk"]
    if risk > 0:
        s -= min(4, risk)
    x8 = t["tAvNcycx8"]
    if x8 <= 14:
        s += div(16 - x8, 2)
    elif x8 > 80:
        s -= div(x8 - 74, 16)
    if t["tAvNcycDivAmp"] > 30 and 110 - x8 < t["tAvNcycDivAmp"]:
        s -= 1
    pre, post = t["tavIPIpreMaxDiff"], t["tavIPIpostMaxDiff"]
    u = pre + post
    if u >= 241:
        s += 4
    elif u > 220:
        s += 3
    elif u >= 191:
        s += 2
    elif u > 150:
        s += 1
    if pre >= 116:
        s += 2
    elif 3 * div(post, 4) + 50 < pre:
        s += 1
    if post >= 112:
        s += 2
    elif 3 * div(pre, 4) + 45 < post:
        s += 1
    v = abs(m["RcrntICIpeakRate"] - t["tPRF"])
    if v > 50:
        s += 2
    elif v > 20:
        s += 1
    s -= t["tFracICIcloseMatch"] > 6
    s -= t["tFracICItightMatch"] > 6
    e = t["tAvNcycDivAmpRt"] - (130 - div(t["tAvAmp"], 8))
    if e > 50:
        s -= 4
    elif e > 25:
        s -= 3
    elif e > 10:
        s -= 2
    elif e > 0:
        s -= 1
    v = t["tSonarPkness"]
    if v >= 14:
        s -= 2
    elif v > 9:
        s -= 1
    v = t["tAvBWx8"]
    if v <= 9:
        s -= 1
    elif v >= 171:
        s += 3
    elif v >= 166:
        s += 2
    elif v > 135:
        s += 1
    v = t["tavClkAmpRevFrac"]
    if v < 10:
        s += 1
    elif v > 40:
        s -= 1
    v = t["tavClstrKHZrange"]
    if v >= 81:
        s += 2
    elif v > 70:
        s += 1
    v = t["tavSONnotDOLx8"]
    if v < -3:
        s += 1
    elif v >= 21:
        s -= 3
    elif v >= 11:
        s -= 2
    elif v > 8:
        s -= 1
    v = t["tAvTimeFit"]
    if v == 0:
        s -= 3
    elif v < 3:
        s -= 1
    if t["tRcrntICIcount"] == 3:
        s -= 6
    elif t["tRcrntICIcount"] == 2:
        s -= 1
    if x8 > 30 and t["tClkAvPkIPIDiff"] > 150:
        s += 1
    if t["tEnvPeaksFrac"] < 16 - div(x8, 2):
        s += 3
    elif t["tEnvPeaksFrac"] == 0:
        s += 1
    s += t["tHiClkIPIrangeFrac"] > div(t["tAvAmp"], 16)
    s += t["tIPIbeforeBelow50frac"] > div(t["tAvAmp"], 16) + 20
    s -= t["tNcycSteps"] > 1500
    v = t["tAvPkAtx8"]
    if v <= 0:
        s += 3
    elif v <= 2:
        s += 2
    elif v <= 7:
        s += 1
    elif v > 60:
        s -= 1
    v = t["tPkAtSteps"]
    if v >= 601:
        s -= 4
    elif v >= 501:
        s -= 3
    elif v >= 401:
        s -= 2
    elif v >= 301:
        s -= 1
    elif v == 0:
        s += 1
    v = t["tSecondClstrFrange"]
    if v >= 161:
        s -= 2
    elif v > 145:
        s -= 1
    s += t["ICIupSeqN"] > 50
    s += t["ICIdownSeqN"] > 50
    if t["tAMPshapeMatchFrac"] > 28:
        s += 2
    if b == 0:
        t["tDOLvSONScore"] = max(-15, min(15, s))
    else:
        t["tDOLvSONScore"] = max(-15, min(15, s) - 12)


def fast_dol_v_son(t):
    if t["tMedF"] >= 160:
        return
    s = 0
    s += t["tIPIbeforeBelow50frac"] > 12
    s += t["tPrior255SeqN"] > 12
    v = t["tKHZspreadReNBHF"]
    if v < 5:
        s += 1
    elif v > 240:
        s -= 1
    s += t["tFmatchFrac"] > 14
    s += t["tHiClkIPIrangeFrac"] > 12
    v = t["tPkAtSteps"]
    if v <= 5:
        s += 1
    elif v > 100:
        s -= 1
    v = t["tNcycSteps"]
    if v <= 14:
        s += 2
    elif v < 30:
        s += 1
    s += t["tAvPkAtx8"] < 4
    if max(0, t["tAvNcycDivAmpRt"] - (130 - div(t["tAvAmp"], 8))) > 5:
        s += 2
    s -= t["tAvFdf"] > 150
    s += t["P2aboveP0frac"] == 0
    v = t["tAMPshapeMatchFrac"]
    if v >= 26:
        s += 2
    elif v > 16:
        s += 1
    s += t["tClkAvPkIPIDiff"] < 6
    s += t["tEnvPeaksFrac"] < 5
    t["tfastDOLvSONScore"] = s


def son_v_dol(t, m):
    e = t["tAvNcycDivAmpRt"] - (130 - div(t["tAvAmp"], 8))
    b = 0
    b += t["tAvNcycx8"] > 120
    b += t["tPkAtSteps"] > 600
    b += t["tAvPkAtx8"] > 50
    b += t["PkAtSeqVal"] > 9
    b += t["tavSONnotDOLx8"] > 8
    b += t["tAvNcycDivAmp"] > 85
    b += t["tAvNcycDivAmpRt"] > 120
    b += t["tClkAmpRevNcycXSfrac"] > 120
    b += t["tICI100Pkness"] > 45
    b += t["tSonarPkness"] > 24
    b += e > 20
    b += t["tNcycOver95sum"] > 0
    b += t["tNcycSteps"] > 1500
    b += t["tFracICIcloseMatch"] > 7
    b += t["tICItightMatchCount"] > 9
    b += t["t200KhzFrac"] > 0
    if t["tRcrntICIcount"] > 4:
        b += 2
    elif t["tRcrntICIcount"] > 3:
        b += 1
    t["tBlockDolvSon"] = b
    if b >= 2:
        score = 11 * b
    else:
        s = t["tSONvDOLscore"]
        risk = m["MinuteSonarRisk"]
        if risk > 0:
            s += min(4, risk)
        s -= max(0, risk - 1)
        v = t["tAvNcycx8"]
        if v > 90:
            s += 4
        elif v > 85:
            s += 3
        elif v > 80:
            s += 1
        s -= t["tPkAtDiffFrac"] < 2
        v = t["tPkAtSteps"]
        if v > 500:
            s += 5
        elif v > 400:
            s += 4
        elif v > 300:
            s += 3
        elif v > 200:
            s += 2
        elif v > 150:
            s += 1
        v = t["tAvPkAtx8"]
        if v > 55:
            s += 4
        elif v > 45:
            s += 3
        elif v > 40:
            s += 2
        elif v > 35:
            s += 1
        elif v < 1:
            s -= 1
        s -= t["PkAtSeqN"] == 0
        s += t["tPkIPIriseFrac"] > 11
        v = t["tPkDivParaPk"]
        if v > 50:
            s -= 4
        elif v > 40:
            s -= 3
        elif v > 30:
            s -= 2
        elif v > 20:
            s -= 1
        s -= t["tPreDivDuration"] > 100
        s += t["tavIPIpreMaxDiff"] + t["tavIPIpostMaxDiff"] < 1
        v = t["tavSONnotDOLx8"]
        if v >= 5:
            s += v - 2
        elif v > 2:
            s += 2
        elif v > 0:
            s += 1
        v = t["tAvNcycDivAmp"]
        if v > 80:
            s += 3
        elif v > 70:
            s += 2
        elif v > 60:
            s += 1
        v = t["tAvNcycDivAmpRt"]
        if v > 120:
            s += 4
        elif v > 110:
            s += 3
        elif v > 100:
            s += 2
        elif v > 90:
            s += 1
        if t["tNcycSteps"] > 1200:
            s += 2
        elif t["tAvNcycDivAmpRt"] > 800:
            s += 1
        s -= t["tAMPshapeMatchFrac"] > 30
        v = t["tClkAmpRevNcycXSfrac"]
        if v > 120:
            s += 3
        elif v > 110:
            s += 2
        elif v > 90:
            s += 1
        close = t["tFracICIcloseMatch"]
        if close > 2:
            s += min(6, close - 1)
        if t["tFracICItightMatch"] > 1:
            s += min(6, close - 1)
        v = t["tICIcloseMatchCount"]
        if v > 20:
            s += 2
        elif v > 10:
            s += 1
        v = t["tICItightMatchCount"]
        if v > 5:
            s += 2
        elif v > 2:
            s += 1
        if t["tRcrntICIcount"] == 3:
            s += 8
        elif t["tRcrntICIcount"] == 2:
            s += 1
        s += t["t200KhzCount"]
        if e > 50:
            s += 4
        elif e > 25:
            s += 3
        elif e > 10:
            s += 2
        elif e > 0:
            s += 1
        if e > 0:
            s += 3
        v = t["tSonarPkness"]
        if v > 15:
            s += 2
        elif v > 10:
            s += 1
        s += t["tAvBWx8"] < 10
        score = s
    t["tSONvDOLscore"] = max(-20, min(15, score))


def hp_is_wuts(t, m, cfg):
    s = 0
    s += m["TrnClxNearTrnAmpShare"] > 20
    v = t["tAvNcycDivAmp"]
    if v < 32:
        s += 1
    elif v > 48:
        s -= 1
    v = t["tPkDivParaPk"]
    if v > 6:
        s += 2
    elif v > 3:
        s += 1
    elif v == 0:
        s -= 1
    s += t["tAvPkAt"] < 3
    s += t["tavNBHFix8"] < 25
    s += not (124 <= t["tFtrend"] <= 129)
    v = t["tAvFdf"]
    if v > 36:
        s += 2
    elif v > 28:
        s += 1
    v = t["tAvNcyc"]
    if v > 12:
        s -= 2
    elif v > 8:
        s -= 1
    upper = cfg["UpperTrnAvAmpForWUTS"]
    if t["tAvAmp"] > upper:
        s -= div(t["tAvAmp"] - upper, 32)
    if t["tavNinClstrsx4"] > 0:
        s -= t["tavNinClstrsx4"]
    t["tHPisWUTSscore"] = min(40, t["tHPisWUTSscore"] + s)


def wuts(t, cfg):
    s = 0
    gap = abs(t["tAvAmp"] - t["tMedAmp"])
    s += gap < 10
    s += gap < 50
    if t["tPkDivParaPk"] < 6:
        s += 6 - t["tPkDivParaPk"]
    s += t["tPkDivParaPk"] < 7
    upper = cfg["UpperTrnAvAmpForWUTS"]
    if t["tAvAmp"] > upper:
        s -= div(t["tAvAmp"] - upper, 32)
    if t["tavNinClstrsx4"] > 0:
        s -= div(t["tavNinClstrsx4"], 2) + 1
    second = t["tSecondLoudestAmp"] - t["tAvAmp"]
    s -= second > 40
    s += abs(second) < 10
    if t["tMedF"] < 28:
        s += 2 * div(29 - t["tMedF"], 2)
    s += t["tavNinClstrsx4"] < div(t["tAvAmp"], 4) - 20
    if t["avNinClstr"] == 0:
        s += 1
    elif t["avNinClstr"] > 2:
        s -= 1
    t["tWUTSscore"] = s


def main():
    cases_path, out_path = sys.argv[1], sys.argv[2]
    minute_names = ("MinuteSonarRisk", "RcrntICIpeakRate", "TrnClxNearTrnAmpShare")
    setting_names = ("NBHFboost", "UpperTrnAvAmpForWUTS", "NBHFtrainMinKHZ", "NBHFtrainMaxKHZ")
    with open(cases_path) as f, open(out_path, "w") as out:
        for n, line in enumerate(f):
            words = line.split()
            values = {words[i]: int(words[i + 1]) for i in range(0, len(words), 2)}
            m = {k: values.pop(k) for k in minute_names}
            cfg = {k: values.pop(k) for k in setting_names}
            ipi_at_pk_max = values.pop("IPIatPkSeqValueOfMax")
            t = values
            not_hp(t)
            hp_is_wuts(t, m, cfg)
            hp_v_son(t, m, cfg)
            hp_v_dol(t, cfg, ipi_at_pk_max)
            wuts(t, cfg)
            dol_v_hp(t, cfg)
            dol_v_son(t, m)
            fast_dol_v_son(t)
            son_v_dol(t, m)
            for k in OUTPUTS:
                out.write(f"{n}.{k} {int(t[k])}\n")


if __name__ == "__main__":
    main()
