// Seeded random minutes of train slots, graded here and by grade_trains.py, a separate
// implementation of the feature rows, vote bands, bad-quality and sediment rules: every array,
// sum and score must agree exactly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TrainFixture.h"
#include "classifier/QualityGrading.h"
#include "support/CrossCheck.h"
#include "support/FileImage.h"

namespace classifier {
namespace {

using test::Random;

// A field the grading reads, and random values that reach across its thresholds (N: Nin).
struct tGradedField {
  // Name is the key written before the value on a train line of the case file. Field is the slot
  // member that receives the same value. Make draws the value from the minute's generator, scaled
  // by the train's Nin where the range grows with the train.
  const char* Name;
  int32_t tFtrainRec::*Field;
  int32_t (*Make)(Random& r, int32_t N);
};

// The share (percent) of a train's fields that take small values instead, as weak and noisy
// trains show them.
int32_t SmallShare = 0;

// The lambda captures nothing, so it converts to the Make pointer. It still sees SmallShare, a
// namespace variable set before each train's fields are drawn. With that percent chance it gives
// 0..8 in place of expr. Fields whose range does not grow with the train leave N unused.
#define FIELD(f, expr)                                                  \
  {#f, &tFtrainRec::f, [](Random& r, [[maybe_unused]] int32_t N) -> int32_t { \
     return r.Chance(SmallShare) ? r.In(0, 8) : (expr);                 \
   }}
// The table's order fixes the order in which fields take numbers from the minute's generator and
// are written on the train line. Inserting or moving a field therefore changes every value drawn
// after it.
const tGradedField GradedFields[] = {
    FIELD(BestsFitSum, r.In(0, N * (r.Chance(50) ? 8 : r.Chance(70) ? 80 : 400))),
    FIELD(nPossSentWtd, r.Chance(20) ? 0 : r.In(0, N * (r.Chance(50) ? 4 : 40))),
    FIELD(NinClstrs, r.In(0, N * 3)),
    FIELD(nEarlySentWtd, r.Chance(40) ? 0 : r.In(0, N * 4)),
    FIELD(SumOfTimeFits, r.In(0, N * (r.Chance(50) ? 8 : 40))),
    FIELD(NofClstrs, r.Chance(20) ? 0 : r.In(0, N)),
    FIELD(tAmpProminence, r.Chance(30) ? 0 : r.In(0, 250)),
    FIELD(tAmpSumWithinDivN, r.In(0, 300)),
    FIELD(tAvAmp, r.Chance(30) ? r.In(1, 30) : r.In(1, 416)),
    FIELD(tClassedFrac, r.In(0, 130)),
    FIELD(tWithinsDivAvAmpDivNin, r.Chance(30) ? 66 : r.In(0, 400)),
    FIELD(TotalNofBests, r.In(0, N * (r.Chance(70) ? 3 : 15))),
    FIELD(tClstrMtchWtdFrac, r.Chance(30) ? 0 : r.In(0, 40)),
    FIELD(tClstrMtchWtdCount, r.In(0, 80)),
    FIELD(tClearSpaceGood, r.Chance(50) ? 1 : -255),
    FIELD(CleanClstrsScore, r.In(-7, 20)),
    FIELD(nUpSteps, r.Chance(40) ? 0 : r.In(0, 20)),
    FIELD(tAvFitScore, r.In(0, N * (r.Chance(70) ? 150 : 500))),
    FIELD(tMinPrePostDivDur, r.Chance(40) ? 0 : r.In(0, 200)),
    FIELD(tStrongClstrVal, r.In(0, 20)),
    FIELD(tClearSpaceFrac, r.In(0, 100)),
    FIELD(tIPIplus1MatchFrac, r.In(0, 32)),
    FIELD(tIPIplus2MatchFrac, r.In(0, 32)),
    FIELD(tICIcloseMatchCount, r.In(0, N)),
    FIELD(tAvNcycx8, r.In(0, 255)),
    FIELD(tClstrCompare, r.In(0, N)),
    FIELD(nFused, r.In(0, N * 2)),
    FIELD(tClkAvPkIPIDiff, r.In(0, 500)),
    FIELD(tTrnNoiseScore, r.Chance(40) ? 0 : r.In(0, 60)),
    FIELD(IntervalDfFrac, r.In(0, 300)),
    FIELD(tIPIanyMatchFrac, r.In(0, 64)),
    FIELD(NrisingAmpsAtStart, r.In(0, 15)),
    FIELD(NfallingAmpsAtEnd, r.In(0, 15)),
    FIELD(tAMPshapeMatchFrac, r.In(0, 48)),
    FIELD(tAvNcyc, r.Chance(70) ? r.In(0, 40) : r.In(0, 255)),
    FIELD(tAvcSlope, r.Chance(40) ? 0 : r.In(0, 150)),
    FIELD(tEnvPeaksFrac, r.In(0, 40)),
    FIELD(tPrior255SeqN, r.Chance(50) ? r.In(0, 3) : r.In(0, 40)),
    FIELD(IPIatPkSeqN, r.In(0, 20)),
    FIELD(NBHFover5SeqN, r.In(0, 20)),
    FIELD(tICItrendFrac, r.In(-9, 64)),
    FIELD(tPRF, r.Chance(60) ? r.In(1, 200) : r.In(1, 2000)),
    FIELD(tMedF, r.In(0, 255)),
    FIELD(tAmpSumWithin, r.In(0, N * (r.Chance(50) ? 300 : 3000))),
    FIELD(tPkAtDiffFrac, r.In(0, 16)),
    FIELD(tIPIExactMatchFrac, r.In(0, 40)),
    FIELD(tFmatchFrac, r.In(0, 32)),
    FIELD(tAvFdf, r.In(0, 400)),
    FIELD(tPkAtMatchFrac, r.In(0, 16)),
    FIELD(NinClstrNwithinMetric, r.In(0, 16)),
    FIELD(tSecondLoudestAmp, r.Chance(30) ? r.In(0, 30) : r.In(0, 416)),
};
#undef FIELD

// The minute's fields that the grading reads; a noisy minute shows more sediment-like clicks.
struct tMinuteField {
  const char* Name;
  int32_t tCurMinuteRec::*Field;
  int32_t (*Make)(Random& r, bool noisy);
};

// Unlike FIELD, no small share applies. Noisy minutes instead draw from ranges around the sediment
// limits, such as NClks above 2400 and NSent across 8000.
#define MINUTE(f, expr) \
  {#f, &tCurMinuteRec::f, [](Random& r, [[maybe_unused]] bool noisy) -> int32_t { return (expr); }}
// Multiples of 2500 for SumClkAmp and of 25 for NClks land exactly on halves once scaled; for
// example, 2500 × 3 × 0.0002 = 1.5. Both implementations must therefore round halves the same way.
const tMinuteField MinuteFields[] = {
    MINUTE(SedNoiseScore, noisy ? (r.Chance(30) ? r.In(90, 120) : r.In(1, 3)) : r.Chance(70) ? 0 : r.In(0, 3)),
    MINUTE(AmpP80, noisy ? r.In(1, 20) : r.Chance(50) ? r.In(1, 416) : r.In(1, 6000)),
    MINUTE(AmpMedian, noisy ? r.In(1, 12) : r.In(1, 200)),
    MINUTE(SumClkAmp, r.Chance(30) ? 2500 * r.In(0, 800) : r.In(0, 2'000'000)),  // ties of SumClkAmp x 0.0002
    MINUTE(MeanClkAmp, noisy ? r.In(300, 500) : r.In(0, 500)),
    MINUTE(NClks, r.Chance(30) ? 25 * r.In(0, 400) : noisy ? r.In(2401, 10'000) : r.In(0, 10'000)),  // ties of x -0.02
    MINUTE(NClstrSpan, noisy ? r.In(0, 400) : r.In(0, 5000)),
    MINUTE(NSent, noisy ? r.In(7000, 15'000) : r.In(0, 10'000)),
    MINUTE(MinuteMedianKHZ, r.In(0, 255)),
};
#undef MINUTE

// The run counters the features read, as the description leaves them.
const std::pair<const char*, tSequenceRec*> GradedRuns[] = {
    {"PkAtSeq", &PkAtSeq}, {"FusionSeq", &FusionSeq}, {"ICIupSeq", &ICIupSeq},
    {"ICIdownSeq", &ICIdownSeq}, {"NcycSeq", &NcycSeq}, {"cSlopeSeq", &cSlopeSeq},
};

using Array = files::CheckedArray<int32_t, 0, 99>;
// Each array is compared at every index from 0 to 99, not only at the feature indices, so entries
// the grading leaves alone must agree too.
const std::pair<const char*, Array tFtrainRec::*> GradedArrays[] = {
    {"tQFtrArr", &tFtrainRec::tQFtrArr}, {"QGdL0Arr", &tFtrainRec::QGdL0Arr}, {"QGdL1Arr", &tFtrainRec::QGdL1Arr},
    {"QGdL2Arr", &tFtrainRec::QGdL2Arr}, {"QGdL3Arr", &tFtrainRec::QGdL3Arr}, {"QBad1Arr", &tFtrainRec::QBad1Arr},
    {"QBad2Arr", &tFtrainRec::QBad2Arr},
};

// The graded slot's arrays and scores under the script's keys "minute.slot.name[.k]".
void AddResults(int32_t minute, int32_t slot, const tFtrainRec& t, testsupport::CrossResults& into) {
  // For minute 3, slot 2, the keys read 3.2.QGdL0Arr.7 for an array entry and 3.2.BadQN for a
  // score.
  const std::string key = std::to_string(minute) + "." + std::to_string(slot) + ".";
  for (const auto& [name, member] : GradedArrays)
    for (int32_t k = 0; k <= 99; ++k) into[key + name + "." + std::to_string(k)] = std::to_string((t.*member)[k]);
  const std::pair<const char*, int32_t> scalars[] = {
      {"tSumOfGd0", t.tSumOfGd0}, {"tSumOfGd1", t.tSumOfGd1}, {"tSumOfGd2", t.tSumOfGd2},
      {"tSumOfGd3", t.tSumOfGd3}, {"tSumofBad1", t.tSumofBad1}, {"tSumofBad2", t.tSumofBad2},
      {"tSumOfGoodScores", t.tSumOfGoodScores}, {"tSumOfSoftScores", t.tSumOfSoftScores}, {"BadQN", t.BadQN},
      {"FalseFastRisk", t.FalseFastRisk}, {"tSedNoiseScore", t.tSedNoiseScore}, {"Qcomposite", t.Qcomposite},
  };
  for (const auto& [name, value] : scalars) into[key + name] = std::to_string(value);
}

class QualityGradingCrossCheck : public test::TrainFixture {};

TEST_F(QualityGradingCrossCheck, RandomTrainsAreGradedAsByTheIndependentScript) {
  // An empty interpreter path fails the test here rather than skipping the cross-check.
  const std::string python = VORN_PYTHON3;
  ASSERT_FALSE(python.empty()) << "python3 is needed for the cross-check";
  testsupport::ScratchDir dir;
  // The loop writes the cases file, and the script reads it and writes the graded file that is
  // compared with the results gathered here.
  const std::filesystem::path cases = dir / "trains.txt", graded = dir / "graded.txt";

  testsupport::CrossResults mine;
  // These counters only check that the random inputs reach enough trains and the rarer outcomes;
  // they are not compared with the script.
  int32_t gradedTrains = 0, falseFast = 0, outOfBand = 0;
  std::ofstream in(cases);
  for (int32_t minute = 1; minute <= 60; ++minute) {
    // Seeding by the minute's number makes each minute reproducible on its own and the whole run
    // the same every time.
    Random r(static_cast<uint64_t>(minute));
    // The minute starts from its template, so nothing carries over from the previous minute; only
    // the fields drawn below differ from it.
    CurMinute = CurMinuteTemplate;
    in << "minute";
    const bool noisy = r.Chance(40);
    // The value is stored and written in one expression, so the file holds exactly what the
    // grading reads. Since C++17, the operands of << are evaluated left to right.
    for (const tMinuteField& f : MinuteFields) in << " " << f.Name << "=" << (CurMinute.*f.Field = f.Make(r, noisy));
    CurMinute.SedNoiseMinute = r.Chance(30);
    in << " SedNoiseMinute=" << CurMinute.SedNoiseMinute << "\n";

    // Between one and eight slots are filled. Each slot starts as a copy of the empty slot 0, so
    // fields that are not drawn hold the same values for every train.
    NTrnSlotsUsed = r.In(1, 8);
    for (int32_t s = 1; s <= NTrnSlotsUsed; ++s) {
      tFtrainRec& t = Trains[s];
      t = Trains[0];
      // In a noisy minute 70 to 100 percent of a train's fields take small values. Otherwise half
      // the trains take none, and the rest take 30 to 100 percent.
      SmallShare = noisy ? r.In(70, 100) : r.Chance(50) ? 0 : r.In(30, 100);
      // Trains of fewer than 5 clicks are never graded, but their slots are still reported below,
      // so the script must leave them untouched as well.
      t.Nin = r.Chance(15) ? r.In(0, 4) : r.Chance(70) ? r.In(5, 40) : r.In(41, 400);
      in << "train " << s << " Nin=" << t.Nin;
      for (const tGradedField& f : GradedFields) in << " " << f.Name << "=" << (t.*f.Field = f.Make(r, t.Nin));
      t.tClstrSeq.MaxNinSeq = r.In(0, 20);
      in << " tClstrSeq.MaxNinSeq=" << t.tClstrSeq.MaxNinSeq << "\n";
    }
    // The trains of at least five clicks end in turn, each graded as it ends.
    for (int32_t s = 1; s <= NTrnSlotsUsed; ++s) {
      if (Trains[s].Nin < 5) continue;
      in << "seqs";
      // The run counters are shared by all slots and redrawn before each graded train. They are
      // written on the seqs line so the script grades with the same values.
      for (const auto& [name, seq] : GradedRuns) in << " " << name << "=" << (seq->MaxNinSeq = r.In(0, 25));
      // R goes only to ComputeQualityFeatures. QualityGradingTest shows it adding to feature 73.
      const int32_t R = r.Chance(20) ? 0 : r.In(0, 2000);
      in << "\ngrade " << s << " " << R << "\n";
      // ScoreSedimentNoise rescores every slot of two clicks or more, so it runs again for each
      // graded train. The votes read the features, and the composite reads the vote sums, BadQN
      // and tSedNoiseScore, so the composite comes last.
      ScoreSedimentNoise();
      ScoreBadQuality(s);
      ComputeQualityFeatures(s, R);
      GradeQualityVotes(s);
      ComputeQcomposite(s);
      ++gradedTrains;
      falseFast += Trains[s].FalseFastRisk;
      // 0 and 511 are a feature's clamp limits and lie outside every vote band; the count shows
      // the random values reach them.
      for (int32_t k = 1; k <= QualityFeatureCount; ++k)
        outOfBand += Trains[s].tQFtrArr[k] == 0 || Trains[s].tQFtrArr[k] == 511;
    }
    // Every filled slot is reported, including the ungraded ones and those graded in earlier
    // passes of this minute.
    for (int32_t s = 1; s <= NTrnSlotsUsed; ++s) AddResults(minute, s, Trains[s], mine);
    in << "end\n";
  }
  in.close();
  // Checked after close, so a failed write or flush stops the test before the script reads a short
  // file.
  ASSERT_TRUE(in.good());
  // The random trains reach the rarer outcomes too.
  EXPECT_GT(gradedTrains, 150);
  EXPECT_GT(falseFast, 0);
  EXPECT_GT(outOfBand, 0);

  const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/classifier/grade_trains.py";
  const testsupport::CrossResults expected =
      testsupport::RunReferenceScript(python, script, cases.string(), graded.string());
  // A result of 0 is required, so a single key whose value differs fails the test.
  EXPECT_EQ(testsupport::CompareWithReference(expected, mine, "classifier"), 0);
}

}  // namespace
}  // namespace classifier
