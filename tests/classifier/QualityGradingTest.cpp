/*
 * Tests the quality grading on hand-picked values: compiled rule tables against the same tables
 * walked at run time, the clamping and accumulation of features, vote bands and their sums, the
 * composite score, the bad-quality and sediment-noise ladders, and the quality class against the
 * sensitivity limits. Every test works on the global Trains slots, CurMinute and Settings that
 * TrainFixture provides. A case resets a slot from the empty slot 0 and the minute from
 * CurMinuteTemplate, then changes only the values it is about. Where a test calls more than one
 * grading step, it keeps the order the cross-check uses.
 */
#include "classifier/QualityGrading.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TrainFixture.h"
#include "classifier/VoteRules.h"

namespace classifier {
namespace {

class QualityGradingTest : public test::TrainFixture {
 protected:
  // A train of 20 clicks on which no bad-quality rule fires.
  static tFtrainRec& CleanTrain() {
    // Slot 1 is reset from the empty slot 0, and a reference to the global slot is returned, so
    // later changes by a case land in the slot the grading reads.
    tFtrainRec& t = Trains[1];
    t = Trains[0];
    t.Nin = 20;
    // Each of these values keeps one bad-quality rule quiet: tPrior255SeqN 0 scores 3 and 2 scores
    // 1, tAvAmp 10 scores 4 and 23 scores 1, and tClearSpaceFrac 21 scores 1.
    t.tPrior255SeqN = 5;
    t.tPRF = 10;
    t.tAvAmp = 100;
    t.tClearSpaceFrac = 30;
    t.tClassedFrac = 64;
    // Functions that walk slots 1..NTrnSlotsUsed then see only this train.
    NTrnSlotsUsed = 1;
    return t;
  }
};

// Entries 37 and 69 of tQFtrArr are not features: ComputeQualityFeatures leaves them at 0, as the
// clamping test checks, so the all-255 test skips them.
bool IsFeature(int32_t k) { return k != 37 && k != 69; }

// Every kind of band, fixed and computed limits and votes, and a rule without bands.
constexpr rules::tRule kEveryBand[] = {
    {VORN_TRAIN(Nin),
     {rules::Lt(3, 1), rules::Le(5, 2), rules::Eq(7, 3), rules::In(9, 11, 4),
      rules::Gt(VORN_LIMIT(s.m.NClks), VORN_BY(v * 10)), rules::Ge(13, 5), rules::Always(6)}},
    {VORN_TRAIN(Nin), {rules::Out(4, 20, -1)}},
    {VORN_TRAIN(Nin), {rules::If(VORN_TEST(s.t.Nin % 2 == 0), 7)}},
    {VORN_TRAIN(Nin), {}},
};

// A table compiled in line votes as the same table walked at run time.
TEST_F(QualityGradingTest, RulesCompiledInLineVoteAsTheTableSays) {
  tFtrainRec t{};
  tCurMinuteRec m{};
  m.NClks = 12;
  // The cases change t and m after the view is built and expect different sums, so the view refers
  // to them rather than holding copies.
  const rules::tScoreView view{t, m};
  const struct {
    int32_t nin, sum;
  } cases[] = {{2, 1 - 1 + 7}, {3, 2 - 1}, {5, 2}, {6, 6 + 7}, {7, 3}, {9, 4}, {10, 4 + 7}, {13, 130}, {21, 210 - 1}};
  // Within a rule only the first band that matches votes. Nin 2 meets both Lt(3) and Le(5) but
  // gives 1. Nin 13 meets Gt(NClks = 12) first and votes 13 × 10 = 130 before Ge(13) is reached.
  // Out(4, 20) votes -1 outside 4..20, the If rule adds 7 for even Nin, and the empty rule never
  // votes. So Nin 21 gives 210 − 1.
  for (const auto& c : cases) {
    t.Nin = c.nin;
    EXPECT_EQ(rules::SumOfVotes<kEveryBand>(view), c.sum) << c.nin;
  }
  // NClks moves the computed Gt limit, so each setting checks the compiled and walked tables on a
  // different split of Nin from -2 to 40.
  for (const int32_t clicks : {0, 12, 30}) {
    m.NClks = clicks;
    for (t.Nin = -2; t.Nin <= 40; ++t.Nin)
      ASSERT_EQ(rules::SumOfVotes<kEveryBand>(view), rules::SumOfVotes(kEveryBand, view)) << t.Nin << " " << clicks;
  }
}

TEST_F(QualityGradingTest, FeaturesAllAt255VoteAsTheBandsSay) {
  tFtrainRec& t = CleanTrain();
  for (int32_t k = 1; k <= QualityFeatureCount; ++k)
    if (IsFeature(k)) t.tQFtrArr[k] = 255;
  GradeQualityVotes(1);
  // Here tSumOfGoodScores equals Gd0 + Gd1 (8 + 0) and tSumOfSoftScores equals Gd2 + Gd3 (5 + 11).
  EXPECT_EQ(t.tSumOfGd0, 8);
  EXPECT_EQ(t.tSumOfGd1, 0);
  EXPECT_EQ(t.tSumOfGd2, 5);
  EXPECT_EQ(t.tSumOfGd3, 11);
  EXPECT_EQ(t.tSumofBad1 + t.tSumofBad2, 0);
  EXPECT_EQ(t.tSumOfGoodScores, 8);
  EXPECT_EQ(t.tSumOfSoftScores, 16);
  EXPECT_EQ(t.QGdL2Arr[1], 1);  // 253..256
  EXPECT_EQ(t.QGdL3Arr[11], 1);  // 1..510
  // BadQN and tSedNoiseScore are set by hand because only the composite step runs. The result
  // matches the first case of the composite test.
  t.BadQN = 0;
  t.tSedNoiseScore = 3;
  ComputeQcomposite(1);
  EXPECT_EQ(t.Qcomposite, 48);
}

// A sediment score of 3 or less, even a negative one, leaves the composite unchanged. Each point
// above 3 takes 3 off: 4 gives 48 − 3 = 45, and 12 gives 48 − 9 × 3 = 21.
TEST_F(QualityGradingTest, CompositeWeighsTheVotesAndStaysWithinItsRange) {
  const struct {
    int32_t gd0, gd1, gd2, gd3, bad1, bad2, badQN, sediment, expected;
  } cases[] = {
      {8, 0, 5, 11, 0, 0, 0, 3, 48},
      {8, 0, 5, 11, 0, 0, 0, 4, 45},     // sediment noise above 3 lowers it threefold
      {8, 0, 5, 11, 0, 0, 0, 12, 21},
      {8, 0, 5, 11, 0, 0, 0, -16, 48},
      {8, 2, 5, 11, 2, 1, 7, 0, 37},
      {30, 0, 0, 0, 0, 0, 0, 0, 89},
      {0, 0, 1, 1, 10, 0, 33, 12, -29},
  };
  for (const auto& c : cases) {
    // The slot is reset for every case, so nothing from an earlier case changes the composite.
    tFtrainRec& t = CleanTrain();
    t.tSumOfGd0 = c.gd0, t.tSumOfGd1 = c.gd1, t.tSumOfGd2 = c.gd2, t.tSumOfGd3 = c.gd3;
    t.tSumofBad1 = c.bad1, t.tSumofBad2 = c.bad2, t.BadQN = c.badQN, t.tSedNoiseScore = c.sediment;
    ComputeQcomposite(1);
    EXPECT_EQ(t.Qcomposite, c.expected) << c.gd0 << " " << c.gd1 << " " << c.bad1 << " " << c.sediment;
  }
}

TEST_F(QualityGradingTest, FeaturesAreLimitedTo0To511AndAddToTheSlot) {
  tFtrainRec& t = CleanTrain();
  // These values drive single features past both clamp limits and onto the top of a band, without
  // any other rule being needed.
  t.BestsFitSum = 100'000;       // feature 1 far below 0
  t.tClstrMtchWtdFrac = 1000;    // feature 11 far above 511
  t.tStrongClstrVal = 255;       // feature 26 at 510
  // Both results below fit 64 plus the rounded quotient, with halves going to the even number: 2.5
  // becomes 2, giving 66, and 3.5 becomes 4, giving 68.
  t.tAvFitScore = 50;            // feature 21: 50 / 20 = 2.5, rounded to 2
  ComputeQualityFeatures(1, 0);
  EXPECT_EQ(t.tQFtrArr[1], 0);
  EXPECT_EQ(t.tQFtrArr[11], 511);
  EXPECT_EQ(t.tQFtrArr[26], 510);
  EXPECT_EQ(t.tQFtrArr[21], 66);
  EXPECT_EQ(t.tQFtrArr[73], 0) << "no amplitude reversals, no feature 73";
  EXPECT_EQ(t.tQFtrArr[37], 0);
  EXPECT_EQ(t.tQFtrArr[69], 0);
  // Features 51, 60 and 71 repeat features 47, 3 and 13 value for value.
  for (const auto& [repeat, of] : {std::pair{51, 47}, {60, 3}, {71, 13}}) EXPECT_EQ(t.tQFtrArr[repeat], t.tQFtrArr[of]);

  // Votes read tQFtrArr as the features left it, so the bands see the clamped values 0 and 511.
  GradeQualityVotes(1);
  // 0 and 511 lie outside the 1..510 bands: feature 1 votes nothing, 11 only its 282..511 band.
  for (auto* votes : {&t.QGdL0Arr, &t.QGdL1Arr, &t.QGdL2Arr, &t.QGdL3Arr, &t.QBad1Arr, &t.QBad2Arr})
    EXPECT_EQ((*votes)[1], 0);
  EXPECT_EQ(t.QGdL0Arr[11], 1);
  EXPECT_EQ(t.QGdL3Arr[11], 0);
  // A feature at 510 can vote in more than one array at once, here in both QGdL0Arr and QGdL3Arr.
  EXPECT_EQ(t.QGdL0Arr[26], 1);
  EXPECT_EQ(t.QGdL3Arr[26], 1);

  // The slot is not reset before the second call. Each feature adds to what the slot holds:
  // feature 14 doubles, feature 21 gains 68, and feature 73 goes from 0 to R = 30.
  const int32_t first14 = t.tQFtrArr[14];
  t.tAvFitScore = 70;  // 3.5, rounded to 4
  ComputeQualityFeatures(1, 30);
  EXPECT_EQ(t.tQFtrArr[14], 2 * first14);
  EXPECT_EQ(t.tQFtrArr[21], 66 + 68);
  EXPECT_EQ(t.tQFtrArr[73], 30);
}

using Train = tFtrainRec&;
using Minute = tCurMinuteRec&;

// One rule's case: a change to a train and minute that score 0, and the score it gives.
struct tRuleCase {
  // The name only labels failure messages. The change is applied to a freshly cleaned train and a
  // minute reset from its template.
  const char* name;
  std::function<void(Train, Minute)> change;
  int32_t expected;
};

// Rules of the bad-quality score, each on the clean train.
TEST_F(QualityGradingTest, BadQualityRulesGiveTheirLaddersPoints) {
  // Each expected score is the sum of the ladder steps a change reaches: "time fits 351" hits two
  // rules worth 1 and 2. The same loud within-train amplitude scores 0 at the clean train's tPRF
  // of 10 but 9 at 51.
  const tRuleCase cases[] = {
      {"clean", [](Train, Minute) {}, 0},
      {"D = 111", [](Train t, Minute) { t.nPossSentWtd = 170, t.NofClstrs = 8; }, 2},
      {"D = 110", [](Train t, Minute) { t.nPossSentWtd = 169, t.NofClstrs = 8; }, 1},
      {"no prior-255 run", [](Train t, Minute) { t.tPrior255SeqN = 0; }, 3},
      {"prior-255 run 2", [](Train t, Minute) { t.tPrior255SeqN = 2; }, 1},
      {"M = 74, J = 49", [](Train t, Minute) { t.BestsFitSum = 74 * 17, t.NofClstrs = 60; }, 4 + 1},
      {"M = 41, J = 18", [](Train t, Minute) { t.BestsFitSum = 41 * 17, t.NofClstrs = 60; }, 1 + 1},
      {"M = 30, J = 9, O = -29", [](Train t, Minute) { t.BestsFitSum = 30 * 17 + 16; }, 0},
      {"early sentinels 13", [](Train t, Minute) { t.nEarlySentWtd = 13, t.nPossSentWtd = 64; }, 2},
      {"early sentinels 12", [](Train t, Minute) { t.nEarlySentWtd = 12, t.nPossSentWtd = 64; }, 1},
      {"few close matches at 512/s",
       [](Train t, Minute) { t.tPRF = 512, t.tClassedFrac = 100, t.tFmatchFrac = 32; }, 3},
      {"time fits 8N - 1", [](Train t, Minute) { t.SumOfTimeFits = 159; }, 1},
      {"time fits 351", [](Train t, Minute) { t.SumOfTimeFits = 351; }, 1 + 2},
      {"sediment minute, kHz 5 off",
       [](Train t, Minute m) { m.SedNoiseMinute = true, m.MinuteMedianKHZ = 125, t.tMedF = 130; }, 3},
      {"sediment minute, kHz 14 off",
       [](Train t, Minute m) { m.SedNoiseMinute = true, m.MinuteMedianKHZ = 116, t.tMedF = 130; }, 1},
      {"loud clicks between, slow", [](Train t, Minute) { t.tAmpSumWithin = 801 * 20; }, 0},
      {"loud clicks between, 51/s", [](Train t, Minute) { t.tAmpSumWithin = 801 * 20, t.tPRF = 51; }, 9},
      {"loud clicks between 101", [](Train t, Minute) { t.tAmpSumWithin = 101 * 20, t.tPRF = 51; }, 2},
      {"envelope peaks 21", [](Train t, Minute) { t.tEnvPeaksFrac = 21; }, 3},
      {"envelope peaks 15", [](Train t, Minute) { t.tEnvPeaksFrac = 15; }, 1},
      {"amplitude 10", [](Train t, Minute) { t.tAvAmp = 10; }, 4},
      {"amplitude 23", [](Train t, Minute) { t.tAvAmp = 23; }, 1},
      {"clear space 21", [](Train t, Minute) { t.tClearSpaceFrac = 21; }, 1},
      {"little classed, little clear", [](Train t, Minute) { t.tClassedFrac = 30, t.tClearSpaceFrac = 22; }, 1},
      {"withins 67", [](Train t, Minute) { t.tWithinsDivAvAmpDivNin = 67; }, 1},
  };
  for (const auto& c : cases) {
    tFtrainRec& t = CleanTrain();
    // The minute is reset too, because some cases turn on SedNoiseMinute and change the minute's
    // median kHz.
    CurMinute = CurMinuteTemplate;
    c.change(t, CurMinute);
    ScoreBadQuality(1);
    EXPECT_EQ(t.BadQN, c.expected) << c.name;
    // None of these single rules raise FalseFastRisk; it takes the high totals of the next test.
    EXPECT_FALSE(t.FalseFastRisk) << c.name;
  }
}

TEST_F(QualityGradingTest, BadQualityIsCappedAndAFastTrainStepsOnceFurther) {
  // Pushes every bad-quality input the clean train holds to its worst, leaving only the pulse rate
  // free.
  const auto worst = [](tFtrainRec& t, int32_t prf) {
    t.tPRF = prf;
    t.tAvAmp = 5;
    t.tPrior255SeqN = 0;
    t.tEnvPeaksFrac = 21;
    t.BestsFitSum = 100'000;
    t.nPossSentWtd = 10'000;
    t.nEarlySentWtd = 10'000;
    t.SumOfTimeFits = 10'000;
    t.tPkAtDiffFrac = 14;
    t.tAvFdf = 251;
    t.tClearSpaceFrac = 0;
    t.tClassedFrac = 0;
    t.tWithinsDivAvAmpDivNin = 300;
  };
  // Slow trains are capped at 32 and fast ones at 33. At tPRF 41, a total of 16 points steps once
  // further, to 17, and sets FalseFastRisk. At 40 the same points stay at 16, and at 41 a total of
  // 15 stays at 15.
  const struct {
    const char* name;
    std::function<void(tFtrainRec&)> change;
    int32_t badQN;
    bool falseFast;
  } cases[] = {
      {"slow, above the cap", [&](tFtrainRec& t) { worst(t, 21); }, 32, false},
      {"fast, above the cap", [&](tFtrainRec& t) { worst(t, 1000); }, 33, true},
      {"41/s, 15 points", [](tFtrainRec& t) {
         t.tPRF = 41, t.tAvAmp = 5, t.tPrior255SeqN = 0, t.tEnvPeaksFrac = 21, t.tPkAtDiffFrac = 14, t.tAvFdf = 251;
         t.tWithinsDivAvAmpDivNin = 300;
       }, 15, false},
      {"41/s, 16 points", [](tFtrainRec& t) {
         t.tPRF = 41, t.tAvAmp = 5, t.tPrior255SeqN = 0, t.tEnvPeaksFrac = 21, t.tPkAtDiffFrac = 14, t.tAvFdf = 251;
         t.tWithinsDivAvAmpDivNin = 300, t.tClearSpaceFrac = 0;
       }, 17, true},
      {"40/s, 16 points", [](tFtrainRec& t) {
         t.tPRF = 40, t.tAvAmp = 5, t.tPrior255SeqN = 0, t.tEnvPeaksFrac = 21, t.tPkAtDiffFrac = 14, t.tAvFdf = 251;
         t.tWithinsDivAvAmpDivNin = 300, t.tClearSpaceFrac = 0;
       }, 16, false},
  };
  for (const auto& c : cases) {
    tFtrainRec& t = CleanTrain();
    c.change(t);
    ScoreBadQuality(1);
    EXPECT_EQ(t.BadQN, c.badQN) << c.name;
    EXPECT_EQ(t.FalseFastRisk, c.falseFast) << c.name;
  }
}

// Rules of the sediment-noise score, each on a train and minute that score 0.
TEST_F(QualityGradingTest, SedimentNoiseRulesGiveTheirPoints) {
  // Scaled sums round halves to the even number: SumClkAmp × 0.0002 turns 1,002,500 into 200.5 and
  // then 200, and 1,007,500 into 201.5 and then 202. NClks × -0.02 turns 125 into -2.5 and then
  // -2.
  const tRuleCase cases[] = {
      {"neutral", [](Train, Minute) {}, 0},
      {"cluster matches unlike their share", [](Train t, Minute) { t.tClstrMtchWtdCount = 3; }, -1},
      {"good fits", [](Train t, Minute) { t.BestsFitSum = 0; }, -1},
      {"few sentinels", [](Train t, Minute) { t.nPossSentWtd = 0; }, -1},
      {"clean clusters", [](Train t, Minute) { t.CleanClstrsScore = 1; }, -2},
      {"strong clusters 6", [](Train t, Minute) { t.tStrongClstrVal = 6; }, -2},
      {"strong clusters 5", [](Train t, Minute) { t.tStrongClstrVal = 5; }, -1},
      {"exact IPI matches", [](Train t, Minute) { t.tIPIExactMatchFrac = 21; }, -1},
      {"sentinels 1099", [](Train, Minute m) { m.NSent = 1099; }, -1},
      {"up steps 2", [](Train t, Minute) { t.nUpSteps = 2; }, -1},
      {"up steps 1", [](Train t, Minute) { t.nUpSteps = 1; }, 0},
      {"clusters within 5", [](Train t, Minute) { t.NinClstrNwithinMetric = 5; }, -2},
      {"clusters within 1", [](Train t, Minute) { t.NinClstrNwithinMetric = 1; }, -1},
      {"few withins", [](Train t, Minute) { t.tWithinsDivAvAmpDivNin = 19; }, -1},
      {"clear space 52", [](Train t, Minute) { t.tClearSpaceFrac = 52; }, -1},
      {"pre and post 9", [](Train t, Minute) { t.tMinPrePostDivDur = 9; }, -1},
      {"shape matches 19", [](Train t, Minute) { t.tAMPshapeMatchFrac = 19; }, -1},
      {"second loudest 19", [](Train t, Minute) { t.tSecondLoudestAmp = 19; }, 2},
      {"second loudest 24", [](Train t, Minute) { t.tSecondLoudestAmp = 24; }, 1},
      {"P80 1 off, F 100", [](Train, Minute m) { m.AmpP80 = 101; }, 1},
      {"P80 2 off, F 200", [](Train, Minute m) { m.AmpP80 = 102; }, 0},
      {"P80 of a weak train, F 90", [](Train t, Minute m) { t.tAvAmp = 10, m.AmpP80 = 1; }, 2},
      {"R1 = 200.5 rounds to 200", [](Train, Minute m) { m.SumClkAmp = 1'002'500; }, 0},
      {"R1 = 201.5 rounds to 202", [](Train, Minute m) { m.SumClkAmp = 1'007'500; }, 1},
      {"R2 = -2.5 rounds to -2", [](Train, Minute m) { m.NClks = 125, m.MeanClkAmp = 318; }, 0},
      {"R2 = -2 below 319", [](Train, Minute m) { m.NClks = 125, m.MeanClkAmp = 319; }, 1},
      {"R2 = -0.5 rounds to 0", [](Train, Minute m) { m.NClks = 25, m.MeanClkAmp = 320; }, 0},
      {"sentinels 8001", [](Train, Minute m) { m.NSent = 8001; }, 2},
      {"sentinels 8000", [](Train, Minute m) { m.NSent = 8000; }, 1},
      {"sentinels 5000", [](Train, Minute m) { m.NSent = 5000; }, 0},
      {"sediment minute", [](Train, Minute m) { m.SedNoiseScore = 1; }, 1},
      {"median 3 off", [](Train, Minute m) { m.AmpMedian = 97; }, 2},
      {"median 5 off", [](Train, Minute m) { m.AmpMedian = 105; }, 1},
      {"median 6 off", [](Train, Minute m) { m.AmpMedian = 94; }, 0},
      {"busy minute, few in clusters", [](Train, Minute m) { m.NClks = 2401, m.NClstrSpan = 399; }, 1},
      {"busy minute, enough in clusters", [](Train, Minute m) { m.NClks = 2401, m.NClstrSpan = 400; }, 0},
  };
  for (const auto& c : cases) {
    tFtrainRec& t = Trains[1];
    t = Trains[0];
    t.Nin = 20;
    // These base values give a score of 0. Each case moves one of them, or a minute field, across
    // one rule's limit.
    t.BestsFitSum = 1000;
    t.nPossSentWtd = 40;
    t.tSecondLoudestAmp = 100;
    t.tAvAmp = 100;
    t.tClearSpaceFrac = 30;
    CurMinute = CurMinuteTemplate;
    CurMinute.NSent = 2000;
    c.change(t, CurMinute);
    // Set after the change so only slot 1 is scored.
    NTrnSlotsUsed = 1;
    ScoreSedimentNoise();
    EXPECT_EQ(t.tSedNoiseScore, c.expected) << c.name;
  }
}

TEST_F(QualityGradingTest, SedimentNoiseIsScoredForEverySlotOfTwoClicksOrMore) {
  // The value 99 marks slots that ScoreSedimentNoise leaves alone. A slot of one click keeps it,
  // while slots of 2 and 30 clicks are rescored.
  for (int32_t s = 1; s <= 3; ++s) {
    Trains[s] = Trains[0];
    Trains[s].tSedNoiseScore = 99;
  }
  Trains[1].Nin = 1;
  Trains[2].Nin = 2;
  Trains[3].Nin = 30;
  NTrnSlotsUsed = 3;
  ScoreSedimentNoise();
  EXPECT_EQ(Trains[1].tSedNoiseScore, 99);
  EXPECT_NE(Trains[2].tSedNoiseScore, 99);
  EXPECT_NE(Trains[3].tSedNoiseScore, 99);
}

// With sensitivity 0 and a second best of 20, the class limits on Qcomposite are 40, 15, 0 and
// -10. Being above 40 gives class 3, above 15 class 2, above 0 class 1, and above -10 class 0 with
// TrnSpGood false. At -10 or below the slot is vacated.
TEST_F(QualityGradingTest, QualityClassFollowsQtempAgainstTheSensitivityLimits) {
  // A vacated slot equals the empty slot 0, and its Qclass3Hi is -9 in these cases.
  constexpr int32_t Vacated = -9;
  const struct {
    int32_t sensitivity, noise, secondBest, q;
    bool bonus, echo, falseFast;
    int32_t qclass;
    bool spGood;
  } cases[] = {
      {0, 0, 20, 41, false, false, false, 3, true},
      {0, 0, 20, 40, false, false, false, 2, true},
      {0, 0, 20, 16, false, false, false, 2, true},
      {0, 0, 20, 15, false, false, false, 1, true},
      {0, 0, 20, 1, false, false, false, 1, true},
      {0, 0, 20, 0, false, false, false, 0, false},
      {0, 0, 20, -9, false, false, false, 0, false},
      {0, 0, 20, -10, false, false, false, Vacated, true},
      {0, 0, 20, 36, true, false, false, 3, true},  // the pass bonus
      {0, 0, 20, 80, false, true, false, 0, true},  // a possible echo reaches class 0 at best
      {0, 0, 20, 80, false, false, true, 1, true},  // a possible false fast train class 1
      {0, 0, 19, 71, false, false, false, 3, true},  // a lone train: offset 30
      {0, 0, 19, 70, false, false, false, 2, true},
      {0, 0, 19, 66, true, false, false, 3, true},
      {0, 0, 19, 65, true, false, false, 2, true},
      {0, 15, 20, 71, false, false, false, 3, true},  // noise above 14: 30
      {0, 15, 20, 70, false, false, false, 2, true},
      {0, 10, 20, 61, false, false, false, 3, true},  // above 9: 20
      {0, 10, 20, 60, false, false, false, 2, true},
      {0, 7, 20, 45, false, false, false, 2, true},   // above 6: 5
      {0, 6, 20, 41, false, false, false, 3, true},
      {5, 0, 20, 36, false, false, false, 3, true},   // sensitivity 5: limits 35, 10, -5, -15
      {5, 0, 20, -4, false, false, false, 1, true},
      {5, 0, 20, -5, false, false, false, 0, false},
      {5, 0, 20, -14, false, false, false, 0, false},
      {5, 0, 20, -15, false, false, false, Vacated, true},
  };
  for (const auto& c : cases) {
    // Sensitivity 5 lowers all four limits by 5, to 35, 10, -5 and -15.
    Settings.SetSensitivity(c.sensitivity);
    CurMinute = CurMinuteTemplate;
    // A noise level above 6, 9 or 14 raises the limits by 5, 20 or 30. A second best of 19 raises
    // them by 30, and the pass bonus lowers them by 5: 36 reaches class 3, and with the lone-train
    // offset 66 does.
    CurMinute.MinuteNoiseLevel = c.noise;
    CurMinute.SecondBestQcomposite = c.secondBest;
    tFtrainRec& t = Trains[1];
    t = Trains[0];
    t.Nin = 10;
    t.Qcomposite = c.q;
    t.UsePass2and3bonus = c.bonus;
    t.PossEcho = c.echo;
    t.FalseFastRisk = c.falseFast;
    NTrnSlotsUsed = 1;
    AssignQualityClass();
    const std::string which = "sensitivity " + std::to_string(c.sensitivity) + ", noise " + std::to_string(c.noise) +
                              ", second best " + std::to_string(c.secondBest) + ", Qcomposite " + std::to_string(c.q);
    EXPECT_EQ(t.Qclass3Hi, c.qclass) << which;
    EXPECT_EQ(t.TrnSpGood, c.spGood) << which;
    // Vacating clears the whole slot, not only its class, so the slot must compare equal to slot
    // 0.
    if (c.qclass == Vacated) {
      EXPECT_EQ(t, Trains[0]) << which;
    }
  }
}

TEST_F(QualityGradingTest, EveryOccupiedSlotIsClassedThoughSlotsAreVacated) {
  // Sets the class limits to 40, 15, 0 and -10 as in the previous test, so 30 is class 2 and -50
  // is vacated.
  CurMinute.SecondBestQcomposite = 20;
  for (int32_t s = 1; s <= 4; ++s) Trains[s] = Trains[0];
  const int32_t q[] = {-50, 30, 0, -50};
  for (int32_t s = 1; s <= 4; ++s) Trains[s].Nin = 8, Trains[s].Qcomposite = q[s - 1], Trains[s].TrnStatus = tAllocated;
  // Slot 3 is emptied after the loop, so it has no clicks or status, and the class step must skip
  // it rather than stop at it.
  Trains[3] = Trains[0];  // a slot left empty in the middle
  NTrnSlotsUsed = 4;
  AssignQualityClass();
  EXPECT_EQ(Trains[1].Nin, 0);
  EXPECT_EQ(Trains[2].Qclass3Hi, 2);
  // Slot 3 keeps the empty slot's class, and the surviving train stays in slot 2 rather than being
  // moved.
  EXPECT_EQ(Trains[3].Qclass3Hi, -9);
  EXPECT_EQ(Trains[4].Nin, 0);
  EXPECT_EQ(NTrnSlotsUsed, 2);
}

}  // namespace
}  // namespace classifier
