// Random trains, minutes and settings scored by the classifier and by species_scores.py, a
// separate plain rewrite of the nine scores: every score field and block count must agree.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "SpeciesScoresSupport.h"
#include "classifier/Records.h"
#include "classifier/SpeciesScores.h"
#include "files/SharedState.h"
#include "cards/CardSeries.h"
#include "support/CrossCheck.h"
#include "support/FileImage.h"

namespace classifier::species_scores_cross_check_test {
namespace {

using test::tKnob;

#define TK(field) tKnob{#field, &tFtrainRec::field}

// The train's features that the scores read.
const tKnob kFeatures[] = {
    TK(tAvNcycx8), TK(P2aboveP0frac), TK(tPkDivParaPk), TK(tavNBHFix8), TK(tKHZspreadReNBHF),
    TK(tFtrend), TK(tavClstrKHZrange), TK(tavIPIpreMaxDiff), TK(tavIPIpostMaxDiff), TK(tSecondClstrFrange),
    TK(tAvFdf), TK(tAvNcycDivAmp), TK(tLowNBHFfrac), TK(tHiClkIPIrangeFrac), TK(tMedF),
    TK(tFracICIcloseMatch), TK(tFracICItightMatch), TK(tAvNotNBHFx8), TK(tavClkAmpRevFrac), TK(tAvNcycDivAmpRt),
    TK(tavSONnotDOLx8), TK(tClkAvPkIPIDiff), TK(tIPIbeforeBelow50frac), TK(t200KhzFrac), TK(tNcycOver95sum),
    TK(tRcrntICIcount), TK(tSonarPkness), TK(tAvAmp), TK(IPIflatProfileSeqN), TK(tPkAtMatchFrac),
    TK(tClkAmpRevNcycXSfrac), TK(tEnvPeaksFrac), TK(tNcycSteps), TK(tPkAtSteps), TK(tNsub80KHZWithinFrac),
    TK(tPRF), TK(NBHFover5SeqN), TK(tAvPkAtx8), TK(tAvBWx8), TK(tavEndFoffset),
    TK(tAvTimeFit), TK(ICIupSeqN), TK(ICIdownSeqN), TK(tAMPshapeMatchFrac), TK(tPrior255SeqN),
    TK(tFmatchFrac), TK(PkAtSeqVal), TK(tICI100Pkness), TK(tICItightMatchCount), TK(tPkAtDiffFrac),
    TK(PkAtSeqN), TK(tPkIPIriseFrac), TK(tPreDivDuration), TK(tICIcloseMatchCount), TK(t200KhzCount),
    TK(tAvPkAt), TK(tAvNcyc), TK(tavNinClstrsx4), TK(tMedAmp), TK(tSecondLoudestAmp),
    TK(avNinClstr),
};

// The fields the scores write; the ones that add to their value start from a random one.
const tKnob kScores[] = {
    TK(tNotHPscore), TK(tUpgradeCode), TK(tHPisWUTSscore), TK(tHPvSONScore), TK(tHPvDOLScore), TK(tWUTSscore),
    TK(tDOLvHPscore), TK(tDOLvSONScore), TK(tDblockN), TK(tfastDOLvSONScore), TK(tSONvDOLscore), TK(tBlockDolvSon),
};

// Seeded draws, the same on every platform.
class Random {
 public:
  explicit Random(uint64_t seed) : rng_(seed) {}
  int32_t In(int32_t lo, int32_t hi) { return rng_.Between(lo, hi); }
  // A feature value: small most of the time, now and then up to the thousands, a few below 0.
  int32_t Feature() {
    static constexpr int32_t kScales[] = {3, 12, 40, 70, 130, 260, 700, 2500, 7000};
    const int32_t scale = kScales[In(0, 8)];
    return In(-scale / 8, scale);
  }

 private:
  cards::Rng rng_;
};

class SpeciesScoresCrossCheck : public test::ScoreTest {
 protected:
  // A train in slot 1 and its minute and settings, half of them the quiet train with a few values
  // changed (so that few blocking features are found), half with every feature drawn.
  void DrawCase(Random& r, bool fromQuiet) {
    Reset();
    tFtrainRec& t = Trains[1];
    if (fromQuiet) {
      for (int n = r.In(1, 8); n > 0; --n) kFeatures[r.In(0, std::size(kFeatures) - 1)].Set(r.Feature());
    } else {
      for (const tKnob& k : kFeatures) k.Set(r.Feature());
    }
    if (r.In(0, 3) == 0) t.tMedF = r.In(0, 300);
    t.tInNBHFwide = r.In(0, 6) != 0;
    for (const tKnob& k : kScores) k.Set(r.In(-30, 30));
    t.tHPisWUTSscore = r.In(-10, 45);
    CurMinute.MinuteSonarRisk = r.In(0, 10);
    CurMinute.RcrntICIpeakRate = r.In(0, 300);
    CurMinute.TrnClxNearTrnAmpShare = r.In(0, 128);
    IPIatPkSeq.ValueOfMax = r.In(0, 80);
    Settings.NBHFboost = r.In(-2, 4);
    static constexpr int32_t kUppers[] = {0, 60, 180, 300};
    Settings.UpperTrnAvAmpForWUTS = kUppers[r.In(0, 3)];
    if (r.In(0, 3) == 0) {
      files::NBHFsettings.NBHFtrainMinKHZ = r.In(60, 119);
      files::NBHFsettings.NBHFtrainMaxKHZ = r.In(120, 300);
    }
  }

  static void WriteCase(std::ostream& out) {
    const tFtrainRec& t = Trains[1];
    for (const tKnob& k : kFeatures) out << k.Name << ' ' << t.*k.Train << ' ';
    for (const tKnob& k : kScores) out << k.Name << ' ' << t.*k.Train << ' ';
    out << "tInNBHFwide " << (t.tInNBHFwide ? 1 : 0) << " MinuteSonarRisk " << CurMinute.MinuteSonarRisk
        << " RcrntICIpeakRate " << CurMinute.RcrntICIpeakRate << " TrnClxNearTrnAmpShare "
        << CurMinute.TrnClxNearTrnAmpShare << " IPIatPkSeqValueOfMax " << IPIatPkSeq.ValueOfMax << " NBHFboost "
        << Settings.NBHFboost << " UpperTrnAvAmpForWUTS " << Settings.UpperTrnAvAmpForWUTS << " NBHFtrainMinKHZ "
        << files::NBHFsettings.NBHFtrainMinKHZ << " NBHFtrainMaxKHZ " << files::NBHFsettings.NBHFtrainMaxKHZ << '\n';
  }

  static void ScoreAll() {
    ScoreNotHP(1);
    ScoreHPisWUTS(1);
    ScoreHPvSON(1);
    ScoreHPvDOL(1);
    ComputeWUTSscore(1);
    ScoreDOLvHP(1);
    ScoreDOLvSON(1);
    ScoreFastDOLvSON(1);
    ScoreSONvDOL(1);
  }

  // The score fields of slot 1 under keys "case.field".
  static void AddScores(int n, testsupport::CrossResults& into) {
    for (const tKnob& k : kScores) into[std::to_string(n) + "." + k.Name] = std::to_string(Trains[1].*k.Train);
  }
};

TEST_F(SpeciesScoresCrossCheck, RandomTrainsAgreeWithTheIndependentScript) {
  const std::string python = VORN_PYTHON3;
  ASSERT_FALSE(python.empty()) << "python3 is needed for the cross-check";
  constexpr int kCases = 3000;
  testsupport::ScratchDir dir;
  const std::filesystem::path cases = dir / "cases.txt";
  const std::filesystem::path scored = dir / "scored.txt";

  Random r(20240517);
  testsupport::CrossResults mine;
  int blocks[2][3] = {};  // tDblockN and tBlockDolvSon: 0, 1, 2 or more
  int hpVsSonarFloor = 0;
  {
    std::ofstream out(cases);
    for (int i = 0; i < kCases; ++i) {
      DrawCase(r, i % 2 == 0);
      WriteCase(out);
      ScoreAll();
      AddScores(i, mine);
      ++blocks[0][std::min(2, Trains[1].tDblockN)];
      ++blocks[1][std::min(2, Trains[1].tBlockDolvSon)];
      hpVsSonarFloor += Trains[1].tHPvSONScore == -20;
    }
    ASSERT_TRUE(out.good());
  }

  const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/classifier/species_scores.py";
  const testsupport::CrossResults expected =
      testsupport::RunReferenceScript(python, script, cases.string(), scored.string());
  EXPECT_EQ(testsupport::CompareWithReference(expected, mine, "classifier"), 0);
  // The cases reach every branch: no, one and several blocking features, and both sides of the
  // NBHF-against-sonar override.
  for (const auto& counts : blocks)
    for (int c : counts) EXPECT_GT(c, kCases / 20);
  EXPECT_GT(hpVsSonarFloor, kCases / 20);
  EXPECT_LT(hpVsSonarFloor, kCases - kCases / 20);
}

}  // namespace
}  // namespace classifier::species_scores_cross_check_test
