/*
 * Decides the species of each train of the current minute in three steps that
 * DecideSpeciesOfMinute runs in order. ScoreSpeciesPairs fills each train's scores, then the
 * minute's sums and means over its good trains. DecideSpecies classes each train as sonar, NBHF
 * (spHP) or other cetacean (spDOL), or leaves it spUNX, and then may promote unclassed trains.
 * ScoreWUTS turns weak unclustered trains' WUTS scores into risks. All steps share state through
 * CurMinute, Trains, MinSpRecs[MinuteIdx], FileResults and Settings. IsSonar and the species tests
 * read the minute's means, so DecideSpecies must come after ScoreSpeciesPairs.
 */
#include "classifier/SpeciesDecision.h"

#include <algorithm>
#include <cstdint>

#include "classifier/ClassifierRun.h"
#include "classifier/Narrow.h"
#include "classifier/Records.h"
#include "classifier/SpeciesScores.h"
#include "files/RangeError.h"

namespace classifier {

namespace {

using files::spDOL;
using files::spHP;
using files::spPossSON;
using files::spSON;
using files::spUNX;

// The sum is formed in 64 bits so that neither operand wraps. NarrowTo32 then rejects a total that
// does not fit 32 bits.
void Raise(int32_t& total, int64_t by) { total = NarrowTo32(int64_t{total} + by, "in a species count"); }

bool Good(const tFtrainRec& t) { return t.Qclass3Hi >= 2; }
bool Outside(int32_t v, int32_t lo, int32_t hi) { return v < lo || v > hi; }

// "No sonars", "No NBHF" and "No dolphins" as the file's settings hold them.
struct tFlags {
  // Taken from Settings when a tFlags is built, which happens once per call of DecideSpecies or of
  // a promotion.
  bool NoSON = Settings.NoSONflag;
  bool NoNBHF = Settings.NoNBHFflag;
  bool NoDOL = Settings.NoDOLflag;
};

// Called only for good trains. NGoodScoredTrns counts them and is later the divisor of the
// minute's means.
void AddToMinuteSums(const tFtrainRec& t) {
  tCurMinuteRec& m = CurMinute;
  Raise(m.SumDOLvSON, t.tDOLvSONScore);
  Raise(m.SumHPvSON, t.tHPvSONScore);
  Raise(m.SumDOLvHP, t.tDOLvHPscore);
  Raise(m.SumHPvDOL, t.tHPvDOLScore);
  Raise(m.SumNotHP, t.tNotHPscore);
  // Only scores beyond ±2 count as strong: 3 and -3 are added, 2 is not.
  if (t.tDOLvSONScore < -2 || t.tDOLvSONScore > 2) Raise(m.SumStrongDOLvSON, t.tDOLvSONScore);
  // Adds the HP-vs-DOL score shifted up by 2 and floored at 0, so -1 adds 1 and -3 adds 0. The
  // next line adds only positive DOL-vs-HP scores.
  Raise(m.SumPosHvD, std::max<int64_t>(0, int64_t{t.tHPvDOLScore} + 2));
  Raise(m.SumPosDvH, std::max(0, t.tDOLvHPscore));
  Raise(m.NGoodScoredTrns, 1);
}

bool IsSonar(const tFtrainRec& t) {
  const tCurMinuteRec& m = CurMinute;
  // A train is sonar only when all eight clauses fall the sonar way: HP-vs-sonar and
  // fast-DOL-vs-sonar both negative, DOL-vs-sonar at most 0, minute sonar risk at least 2,
  // DOL-vs-sonar sum at most 0, strong sum negative, strong mean at most 0 and HP-vs-sonar mean at
  // most -10.
  return !(t.tHPvSONScore >= 0 || t.tfastDOLvSONScore >= 0 || t.tDOLvSONScore > 0 || m.MinuteSonarRisk < 2 ||
           m.SumDOLvSON > 0 || m.SumStrongDOLvSON >= 0 || m.MeanStrongDOLvSON > 0 || m.MeanHPvSON > -10);
}

// The loud-click interval of the train's sonar band repeats too often for a cetacean.
bool BandRepeats(const tFtrainRec& t) { return CurMinute.BandModalCount[t.tSonarKHZbandN] > 3; }

// The sure NBHF test. Clauses guarded by !f.NoSON drop out when sonars are ruled out for the file;
// the rest, including the minute sums and SumNotHP, always apply.
bool PassesH1(const tFtrainRec& t, tFlags f) {
  const tCurMinuteRec& m = CurMinute;
  const bool fails = (!f.NoSON && t.tRcrntICIcount > 3) || t.tNotHPscore > 2 || (!f.NoSON && t.tHPvSONScore < 0) ||
                     t.tHPvDOLScore < -5 || m.SumDOLvHP >= m.SumHPvDOL ||
                     (!f.NoSON && m.SumHPvSON < 1 && m.BandModalCount[3] > 2) || (!f.NoSON && BandRepeats(t)) ||
                     m.SumNotHP > 22 || (!f.NoSON && t.tPRFmatchCount > 0);
  return !fails;
}

bool PassesH2(const tFtrainRec& t, tFlags f) {
  const tCurMinuteRec& m = CurMinute;
  // Formed in 64 bits. For example 2 + 3 + 4 + 2 = 11 fails the test of 12 unless "No dolphins" is
  // set.
  const int64_t together = int64_t{t.tHPvSONScore} + t.tHPvDOLScore + m.SumHPvDOL + m.SumHPvSON;
  const bool fails = t.tNotHPscore > 3 || t.tHPvSONScore < -2 || (!f.NoDOL && t.tHPvDOLScore < 0) ||
                     (!f.NoDOL && m.SumDOLvHP >= m.SumHPvDOL) || m.SumHPvSON < -30 || (!f.NoDOL && m.MeanHPvSON < 0) ||
                     m.MeanHPvDOL < 0 || (!f.NoDOL && together < 12) || (!f.NoSON && t.tPRFmatchCount > 0);
  return !fails;
}

bool PassesD1(const tFtrainRec& t, tFlags f) {
  const tCurMinuteRec& m = CurMinute;
  // No flag lifts the rule that tMedF must be above MinDOLkHz. The NBHF clauses drop out under "No
  // NBHF".
  const bool fails = t.tMedF <= Settings.MinDOLkHz || (!f.NoSON && t.tRcrntICIcount > 2) ||
                     (!f.NoSON && t.tDOLvSONScore < 0) || (!f.NoNBHF && t.tDOLvHPscore < 2) ||
                     (!f.NoSON && m.SumDOLvSON < 5) || (!f.NoNBHF && m.SumDOLvHP < 0) || (!f.NoSON && BandRepeats(t));
  return !fails;
}

bool PassesD2(const tFtrainRec& t, tFlags f) {
  const tCurMinuteRec& m = CurMinute;
  const bool fails = (!f.NoSON && t.tDOLvSONScore < 0) || (!f.NoNBHF && t.tDOLvHPscore < -1) ||
                     (!f.NoSON && m.SumDOLvSON < 1) || (!f.NoNBHF && m.SumDOLvHP < 0) ||
                     (!f.NoSON && m.MinuteSonarRisk > 2) || t.tMedF <= Settings.MinDOLkHz ||
                     (!f.NoSON && t.tPRFmatchCount > 0);
  return !fails;
}

// The rate bound 4..100 is inclusive and holds whatever the flags.
bool PossibleHP(const tFtrainRec& t, tFlags f) {
  const bool fails = Outside(t.tPRF, 4, 100) || t.tNotHPscore > 1 || (!f.NoSON && t.tHPvSONScore < 0) ||
                     (!f.NoDOL && t.tHPvDOLScore < 0) || (!f.NoSON && t.tPRFmatchCount > 0);
  return !fails;
}

// Here the rate bound 4..80 applies only when sonars are not ruled out.
bool PossibleDOL(const tFtrainRec& t, tFlags f) {
  const bool fails = (!f.NoSON && Outside(t.tPRF, 4, 80)) || (!f.NoSON && t.tDOLvSONScore < 0) ||
                     (!f.NoNBHF && t.tDOLvHPscore < 3) || (!f.NoNBHF && t.tNotHPscore < 6) ||
                     (!f.NoSON && t.tPRFmatchCount > 0);
  return !fails;
}

// Where a species keeps the tallies of its good trains: the minute's lowest rate and count, and
// the file's rate and cycles histograms and count.
struct tTallies {
  // Pointers to members let one CountGood fill either species' fields.
  int32_t tMinSpRec::*LowestPRF;
  int32_t tCurMinuteRec::*GoodTrains;
  files::CheckedArray<int32_t, 0, 255> tTNfileProcessRec::*PRFs;
  files::CheckedArray<int32_t, 0, 15> tTNfileProcessRec::*Ncycs;
  int32_t tTNfileProcessRec::*FileTrains;
};
constexpr tTallies kHPtallies{&tMinSpRec::mLowestHPPRF, &tCurMinuteRec::NGoodHPtrns, &tTNfileProcessRec::fHPprfArr,
                              &tTNfileProcessRec::fHPncycArr, &tTNfileProcessRec::fnHPtrns};
constexpr tTallies kDOLtallies{&tMinSpRec::mLowestDolPRF, &tCurMinuteRec::NGoodDOLtrns,
                               &tTNfileProcessRec::fDOLprfArr, &tTNfileProcessRec::fDOLncycArr,
                               &tTNfileProcessRec::fnDOLtrns};

void CountGood(const tFtrainRec& t, const tTallies& k) {
  // Keeps the minute's lowest rate over every good train of the species.
  int32_t& lowest = MinSpRecs[MinuteIdx].*k.LowestPRF;
  lowest = std::min(lowest, t.tPRF);
  // The rate histogram bins by half the rate, capped at bin 255, and is weighted by the train's
  // click count. A rate of 300 adds Nin to bin 150; a rate of 600 adds to bin 255.
  Raise((FileResults.*k.PRFs)[std::min(255, t.tPRF / 2)], t.Nin);
  Raise((FileResults.*k.Ncycs)[std::min(15, t.tAvNcyc)], 1);
  Raise(CurMinute.*k.GoodTrains, 1);
  Raise(FileResults.*k.FileTrains, 1);
}

// Every train is classed as NBHF, but only good ones are tallied. A tMedF outside 0..255 raises
// when indexing the median-kHz histogram.
void MakeHP(tFtrainRec& t) {
  t.SpClass = spHP;
  if (!Good(t)) return;
  CountGood(t, kHPtallies);
  Raise(FileResults.fHPmedianKHZArr[t.tMedF], 1);
}

void MakeDOL(tFtrainRec& t) {
  t.SpClass = spDOL;
  if (Good(t)) CountGood(t, kDOLtallies);
}

// The risk of a weak unclustered train: what its WUTS score has over an allowance (`over`, at
// least 0), raised by the minute's part.
int32_t WUTSrisk(int64_t over, int32_t minutePart) {
  // The excess over the allowance is floored at 0 before the minute's part is added.
  return NarrowTo32(std::max<int64_t>(0, over) + minutePart, "in a WUTS risk");
}

// The unclassed trains of the minute that the promotions may take: graded and still spUNX.
template <class Fn>
void ForUnclassed(Fn fn) {
  for (int32_t s = 1; s <= NTrnSlotsUsed; ++s) {
    tFtrainRec& t = Trains[s];
    if (t.SpClass == spUNX && t.Qclass3Hi >= 0) fn(t);
  }
}

}  // namespace

// ScoreNotHP runs first because the HP-vs-sonar block table reads tNotHPscore. AddToMinuteSums
// runs last so that it sums the train's finished scores.
void ScoreSpeciesPairs() {
  tCurMinuteRec& m = CurMinute;
  for (int32_t s = 1; s <= NTrnSlotsUsed; ++s) {
    tFtrainRec& t = Trains[s];
    if (t.Nin < 1) continue;
    ScoreNotHP(s);
    if (t.tInNBHFwide) {
      if (t.WeakAndUnclustered) ScoreHPisWUTS(s);
      ScoreHPvSON(s);
      ScoreHPvDOL(s);
    } else {
      // Outside the NBHF wide band the HP scores are fixed at -15. ScoreNotHP has already set 19
      // for such trains.
      t.tHPvSONScore = -15;
      t.tHPvDOLScore = -15;
    }
    if (t.WeakAndUnclustered) ComputeWUTSscore(s);
    ScoreDOLvHP(s);
    ScoreDOLvSON(s);
    // Only trains with a rate above 120 get a fast score. Other trains keep the value they already
    // held, and IsSonar reads it.
    if (t.tPRF > 120) ScoreFastDOLvSON(s);
    ScoreSONvDOL(s);
    if (Good(t)) AddToMinuteSums(t);
  }
  tMinSpRec& r = MinSpRecs[MinuteIdx];
  r.mSumPosHvD = m.SumPosHvD;
  r.mSumPosDvH = m.SumPosDvH;
  r.mSonarRisk = m.MinuteSonarRisk;
  r.mSpRecNofClx = m.NClks;
  r.mSpRecNofTrns = m.MinTrainCount;
  if (m.NGoodScoredTrns > 0) {
    // Integer division truncates toward zero: a SumHPvSON of -25 over 2 trains gives a mean of
    // -12. Without good trains the means are not set here.
    m.MeanStrongDOLvSON = m.SumStrongDOLvSON / m.NGoodScoredTrns;
    m.MeanHPvSON = m.SumHPvSON / m.NGoodScoredTrns;
    m.MeanHPvDOL = m.SumHPvDOL / m.NGoodScoredTrns;
    Raise(FileResults.fMinsGdTrns, 1);
  }
}

void DecideSpecies() {
  const tFlags f;
  tCurMinuteRec& m = CurMinute;
  int32_t unclassed = 0;
  for (int32_t s = 1; s <= NTrnSlotsUsed; ++s) {
    tFtrainRec& t = Trains[s];
    if (t.Nin < 1) continue;
    if (!f.NoSON && IsSonar(t)) {
      // More than 4 recurrent ICIs makes a sure sonar counted in NinSonar; otherwise the train is
      // a possible sonar. Either way it is no longer spUNX, so the NBHF and dolphin tests skip it.
      t.SpClass = t.tRcrntICIcount > 4 ? spSON : spPossSON;
      if (t.SpClass == spSON) Raise(m.NinSonar, t.Nin);
    }
    if (!f.NoNBHF && t.SpClass == spUNX) {
      // NinSureHP counts only good trains. H2 is tried only when H1 fails.
      const bool sure = PassesH1(t, f);
      if (sure && Good(t)) Raise(m.NinSureHP, t.Nin);
      if (sure || PassesH2(t, f)) MakeHP(t);
    }
    // Reached only when the NBHF tests did not take the train.
    if (!f.NoDOL && t.SpClass == spUNX) {
      const bool sure = PassesD1(t, f);
      if (sure && Good(t)) Raise(m.NinSureDOL, t.Nin);
      if (sure || PassesD2(t, f)) MakeDOL(t);
    }
    if (t.SpClass == spUNX) {
      Raise(m.NinUnclassed, t.Nin);
      ++unclassed;
      // A train counts as a possible NBHF or a possible dolphin, never both, and NBHF is tested
      // first.
      if (PossibleHP(t, f))
        Raise(m.NPossHPtrns, 1);
      else if (PossibleDOL(t, f))
        Raise(m.NPossDOLtrns, 1);
    }
  }
  // Promotions happen only when the minute's sonar risk is below 4, or when sonars are ruled out.
  // Dolphin promotion runs first, so a train it takes is no longer spUNX for the NBHF promotion.
  // One possible dolphin with NinSureDOL 0 promotes nothing.
  if (m.MinuteSonarRisk < 4 || f.NoSON) {
    if (!f.NoDOL && (m.NPossDOLtrns >= 2 || (m.NPossDOLtrns >= 1 && m.NinSureDOL > 0))) PromoteUnclassedToDOL();
    if (!f.NoNBHF && (m.NPossHPtrns > 5 || (m.NPossHPtrns >= 1 && m.NGoodHPtrns > 0))) PromoteUnclassedToHP();
  }
  DrawClassifierProgress();
  // Counted after the promotions, so good trains promoted to NBHF or dolphin are included.
  if (m.NGoodHPtrns == 1) Raise(FileResults.nSingleHPmins, 1);
  if (m.NGoodDOLtrns == 1) Raise(FileResults.nSingleDOLmins, 1);
  tMinSpRec& r = MinSpRecs[MinuteIdx];
  // Counted before the promotions, so it includes trains that were promoted afterwards.
  r.nUnclassTrns = unclassed;
  r.mGdDOLtrnN = m.NGoodDOLtrns;
  r.mGdHPtrnN = m.NGoodHPtrns;
}

void PromoteUnclassedToDOL() {
  const tFlags f;
  const tCurMinuteRec& m = CurMinute;
  ForUnclassed([&](tFtrainRec& t) {
    // As in both tests of the decision, a train at or below the lowest other-cetacean kHz is none.
    if (t.tMedF > Settings.MinDOLkHz && (m.SumDOLvHP > m.SumHPvDOL || f.NoNBHF) && (t.tRcrntICIcount < 2 || f.NoSON) &&
        (t.tDOLvSONScore > 0 || f.NoSON) && (t.tNotHPscore > 0 || f.NoNBHF) && (t.tDOLvHPscore >= 0 || f.NoNBHF))
      MakeDOL(t);
  });
}

// Each clause drops out under its flag. The tNotHPscore clause is lifted by "No dolphins".
void PromoteUnclassedToHP() {
  const tFlags f;
  ForUnclassed([&](tFtrainRec& t) {
    if ((t.tNotHPscore < 2 || f.NoDOL) && (t.tHPvSONScore > -4 || f.NoSON) && (t.tHPvDOLScore >= 0 || f.NoDOL))
      MakeHP(t);
  });
}

void ScoreWUTS() {
  const int32_t w = CurMinute.MinuteWUTSrisk;
  // A minute risk of 0 or less leaves every tWUTSrisk as it was. So does any train that does not
  // qualify below.
  if (w <= 0) return;
  for (int32_t s = 1; s <= NTrnSlotsUsed; ++s) {
    tFtrainRec& t = Trains[s];
    if (t.Nin < 1 || !t.WeakAndUnclustered) continue;
    switch (t.SpClass) {
      case spUNX:
        // The minute's part is 0 for w = 2, 1 for w from 3 to 5 and 2 above 5. With w = 4 and a
        // score of 3 the risk is (3 - 1) + 1 = 3.
        if (w > 1 && t.tWUTSscore > 1) t.tWUTSrisk = WUTSrisk(t.tWUTSscore - 1, w > 5 ? 2 : w >= 3 ? 1 : 0);
        break;
      case spDOL:
        // Dolphins need a higher minute risk for each step: w = 6 gives a part of 1 here but 2 for
        // an unclassed train.
        if (w > 1 && t.tWUTSscore > 1) t.tWUTSrisk = WUTSrisk(t.tWUTSscore - 1, w > 6 ? 2 : w >= 4 ? 1 : 0);
        break;
      case spHP:
        // The gate reads tHPisWUTSscore, but the risk comes from tWUTSscore less 2, floored at 0.
        if (t.tHPisWUTSscore > 2) t.tWUTSrisk = WUTSrisk(int64_t{t.tWUTSscore} - 2, 0);
        break;
      case spSON:
      case spPossSON:
        break;
    }
  }
}

// The scores and sums must exist before the decision, and ScoreWUTS reads the classes the decision
// set.
void DecideSpeciesOfMinute() {
  ScoreSpeciesPairs();
  DecideSpecies();
  if (Settings.UpperTrnAvAmpForWUTS > 0) ScoreWUTS();
}

}  // namespace classifier
