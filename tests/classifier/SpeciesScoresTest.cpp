// The pairwise species scores of a train. Each table sets one value a score reads to values on
// both sides of every edge of its bands and expects the score to move by the vote of those bands
// (the same value at a quiet setting, where none of its bands votes, is the reference). The quiet
// train below votes in no band of any score and holds no blocking feature.

#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "classifier/Records.h"
#include "classifier/SpeciesScores.h"
#include "files/RangeError.h"
#include "files/SharedState.h"
#include "SpeciesScoresSupport.h"

namespace classifier {
namespace {

using test::tKnob;
using test::tSet;

// Builds a knob that writes a train field: only the Train member pointer is set, so tKnob::Set
// writes Trains[1]. The field name, turned into a string, is what failure messages print.
#define TK(field) tKnob{#field, &tFtrainRec::field}
// Leaves Train null and sets Minute, so tKnob::Set writes the field into CurMinute instead of the
// train.
#define MK(field) tKnob{#field, nullptr, &tCurMinuteRec::field}

// Both member pointers are null, so tKnob::Set falls through to the Global pointer and writes
// IPIatPkSeq.ValueOfMax directly. Reset assigns a new value to IPIatPkSeq rather than moving it,
// so this address stays valid from case to case.
const tKnob kPeakRunMax{"IPIatPkSeq.ValueOfMax", nullptr, nullptr, &IPIatPkSeq.ValueOfMax};
// A settings knob for NBHFboost. Reset restores the default-constructed Settings, so a boost set
// in one row lasts only until the next ScoreAt call.
const tKnob kBoost{"NBHFboost", nullptr, nullptr, &Settings.NBHFboost};
// A settings knob for UpperTrnAvAmpForWUTS. ComputeWUTSscore is the only score tested against it
// below, with 180 as the value where it does not vote.
const tKnob kUpper{"UpperTrnAvAmpForWUTS", nullptr, nullptr, &Settings.UpperTrnAvAmpForWUTS};

// One value and the votes it gets at the given values, measured from its quiet value; `With`
// holds other values set for the whole row.
struct tVotes {
  // The value the row varies. It is set last in ScoreAt, so it wins over a With entry that names
  // the same field.
  tKnob Knob;
  // The value at which none of this knob's bands vote. The score there is the reference that every
  // expected vote is measured from.
  int32_t Quiet;
  // Pairs of value and expected change from the quiet score. For example, {0, 2} under tAvNcycx8
  // means scoring at 0 gives 2 more than scoring at 64.
  std::vector<std::pair<int32_t, int32_t>> Votes;
  // Extra settings applied both at the quiet value and at every vote value. They move the
  // reference too, so only the knob's own bands show in the difference.
  std::vector<tSet> With = {};
};

using tScoreFn = void (*)(int32_t);

// A score of the quiet train with the given values set.
struct tScoreCase {
  // Printed with a failing expectation so that the case can be found in the table.
  const char* name;
  // The score function, always called on slot 1.
  tScoreFn fn;
  // The train field holding the result that is compared with expected.
  int32_t tFtrainRec::*out;
  // Applied in order after Reset, so a later entry for the same field overrides an earlier one.
  std::vector<tSet> set;
  // An absolute score, unlike tVotes, which holds differences from the quiet score.
  int32_t expected;
};

// Inherits ScoreTest, whose constructor sizes the classifier arrays with slot 1 present and whose
// destructor frees them and restores the settings. Each TEST_F therefore starts from fresh arrays.
class SpeciesScoresTest : public test::ScoreTest {
 protected:
  // Scores one value of a row from scratch. The order is Reset, then the row's With values, then
  // the knob, then the score. Additive scores start from whatever QuietTrain leaves in their
  // field; because ScoreAt uses that same start at the quiet value and at each vote value, the
  // start cancels when ExpectVotes subtracts one from the other.
  int32_t ScoreAt(tScoreFn fn, int32_t tFtrainRec::*out, const tVotes& row, int32_t v) {
    Reset();
    for (const tSet& w : row.With) w.Knob.Set(w.Value);
    row.Knob.Set(v);
    fn(1);
    return Trains[1].*out;
  }

  // Checks absolute values, so constant parts of a score (such as the 1 the quiet train gets
  // against sonar) count here. Each case begins with its own Reset, so values set by one case
  // never reach the next.
  void ExpectScores(const std::vector<tScoreCase>& cases) {
    for (const tScoreCase& c : cases) {
      Reset();
      for (const tSet& s : c.set) s.Knob.Set(s.Value);
      c.fn(1);
      EXPECT_EQ(Trains[1].*c.out, c.expected) << c.name;
    }
  }

  // Checks every row as differences from that row's quiet score. The failure message names the
  // score, the knob and the value, so one table can hold many bands without losing track of which
  // edge failed.
  void ExpectVotes(const char* score, tScoreFn fn, int32_t tFtrainRec::*out, const std::vector<tVotes>& rows) {
    for (const tVotes& row : rows) {
      // Computed once per row, with the row's With values applied, and reused for each vote value
      // in that row.
      const int32_t quiet = ScoreAt(fn, out, row, row.Quiet);
      for (const auto& [v, vote] : row.Votes)
        EXPECT_EQ(ScoreAt(fn, out, row, v) - quiet, vote) << score << ": " << row.Knob.Name << " = " << v;
    }
  }
};

// ScoreNotHP adds to tNotHPscore, and the differences here remove the start. The first row expects
// 2 - v below 3: at -3 the vote is 2 - (-3) = 5. The tHiClkIPIrangeFrac row grows faster than one
// per step, from 1 at 3 up to 16 at 7.
TEST_F(SpeciesScoresTest, NotNBHFvotes) {
  // Each row moves one value to both sides of each band edge. For example, tPkDivParaPk votes 0 at
  // 7, 1 at 8 and 9, 2 at 10, and stays at 5 from 16 through 40.
  ExpectVotes("ScoreNotHP", ScoreNotHP, &tFtrainRec::tNotHPscore,
              {
                  {TK(tAvNcycx8), 64, {{2, 0}, {1, 1}, {0, 2}, {-3, 5}}},
                  {TK(P2aboveP0frac), 5, {{14, 0}, {15, 1}}},
                  {TK(tPkDivParaPk), 5, {{7, 0}, {8, 1}, {9, 1}, {10, 2}, {16, 5}, {17, 5}, {40, 5}}},
                  {TK(tavNBHFix8), 100, {{3, 4}, {4, 3}, {9, 3}, {10, 2}, {15, 2}, {16, 1}, {21, 1}, {22, 0}}},
                  {TK(tKHZspreadReNBHF), 10, {{40, 0}, {41, 1}, {60, 1}, {61, 2}}},
                  {TK(tFtrend), 128, {{119, 1}, {120, 0}, {132, 0}, {133, 1}}},
                  {TK(tavClstrKHZrange), 10, {{30, 0}, {31, 1}}},
                  {TK(tavIPIpreMaxDiff), 10, {{30, 0}, {31, 1}}},  // with the 10 after: the sum above 40
                  {TK(tSecondClstrFrange), 20, {{100, 0}, {101, 1}}},
                  {TK(tAvFdf), 20, {{60, 0}, {61, 1}, {75, 1}, {76, 2}, {95, 2}, {96, 3}}},
                  {TK(tAvNcycDivAmp), 40, {{3, 3}, {4, 2}, {7, 2}, {8, 1}, {9, 1}, {10, 0}}},
                  {TK(tLowNBHFfrac), 20, {{40, 0}, {41, 1}, {50, 1}, {51, 1}, {56, 1}, {57, 2}}},
                  {TK(tHiClkIPIrangeFrac), 0, {{2, 0}, {3, 1}, {4, 4}, {5, 8}, {7, 16}}},
              });
}

// In the blocking rows, a single block shows as -16 from the quiet score of 1. Where a feature
// also votes before it blocks, the two add up: tSecondClstrFrange at 116 gives -3 from its bands
// plus -16, which is -19. tavNBHFix8 blocks at 7 but only votes +1 at 251. In the tPRF row, a
// sonar risk of 4 first brings the score to 1 - 4 = -3. A fast train at 151 is then lifted to at
// least 1, which shows as a vote of 4.
TEST_F(SpeciesScoresTest, NBHFagainstSonarVotes) {
  // The quiet train scores 1; one blocking feature takes 16 off.
  ExpectVotes(
      "ScoreHPvSON", ScoreHPvSON, &tFtrainRec::tHPvSONScore,
      {
          // Blocking features.
          {TK(tMedF), 130, {{84, 0}, {83, -16}, {150, 0}, {151, -16}}},
          {TK(tAvNcycDivAmp), 40, {{400, 0}, {401, -16}, {8, 0}, {7, -16}}},
          {TK(tavIPIpreMaxDiff), 0, {{30, 0}, {31, -16}}, {{TK(tavIPIpostMaxDiff), 0}}},
          {TK(tavIPIpreMaxDiff), 0, {{29, 0}, {30, -16}}, {{TK(tavIPIpostMaxDiff), 21}}},  // the sum above 50
          {TK(tavIPIpostMaxDiff), 0, {{35, 0}, {36, -16}}, {{TK(tavIPIpreMaxDiff), 0}}},
          {TK(tFtrend), 128, {{116, 0}, {115, -16}, {140, 0}, {141, -16}}},
          {TK(tFracICIcloseMatch), 0, {{9, 0}, {10, -16}}},
          {TK(tFracICItightMatch), 0, {{8, 0}, {9, -16}}},
          {TK(tLowNBHFfrac), 20, {{55, 0}, {56, -16}}},
          {TK(tavNBHFix8), 100, {{8, 0}, {7, -16}, {250, 0}, {251, 1}}},
          {TK(tAvNotNBHFx8), 20, {{95, 0}, {96, -16}}},
          {TK(tavClkAmpRevFrac), 20, {{100, 0}, {101, -16}}},
          {TK(tavClstrKHZrange), 10, {{25, 0}, {26, -16}}},
          {TK(tAvNcycDivAmpRt), 60, {{40, 0}, {39, -16}}},
          {TK(tavSONnotDOLx8), 0, {{35, 0}, {36, -16}}},
          {TK(tClkAvPkIPIDiff), 10, {{40, 0}, {41, -16}}},
          {TK(tIPIbeforeBelow50frac), 5, {{15, 0}, {16, -16}, {17, 0}}},
          {TK(t200KhzFrac), 0, {{1, -16}}},
          {TK(tNcycOver95sum), 0, {{40, 0}, {41, -16}}},
          {TK(tNotHPscore), 0, {{6, 0}, {7, -16}}},
          {TK(tPkDivParaPk), 5, {{13, 0}, {14, -16}}},
          {TK(tRcrntICIcount), 0, {{1, 0}, {2, -1}, {3, -8}, {4, -16}}},
          {TK(tSecondClstrFrange), 20,
           {{50, 0}, {51, -1}, {70, -1}, {71, -2}, {90, -2}, {91, -3}, {115, -3}, {116, -19}}},
          {TK(tSonarPkness), 0, {{10, 0}, {11, -1}, {13, -1}, {14, -2}, {15, -2}, {16, -18}}},
          // Votes.
          {MK(MinuteSonarRisk), 0, {{1, -1}, {4, -4}, {5, -4}}},
          {TK(tAvAmp), 100,  // tAvAmp div 16 - 10 with no gaps
           {{175, 0}, {176, 1}, {239, 1}, {240, 2}, {287, 2}, {288, 3}},
           {{TK(tavIPIpreMaxDiff), 0}, {TK(tavIPIpostMaxDiff), 0}}},
          {TK(tAvAmp), 100, {{40, 0}, {39, 1}}},  // 80 - 2 tavClkAmpRevFrac - tAvAmp
          {TK(IPIflatProfileSeqN), 0, {{20, 0}, {21, 1}}},
          {TK(P2aboveP0frac), 5, {{20, 0}, {21, 1}}},
          {TK(tPkAtMatchFrac), 0, {{12, 0}, {13, 1}}},
          {TK(tClkAmpRevNcycXSfrac), 60, {{42, 1}, {43, 0}, {81, 0}, {82, -1}}},
          {TK(tClkAmpRevNcycXSfrac), 50, {{10, 0}, {70, 0}, {71, -1}}, {{TK(tAvNcycx8), 255}}},
          {TK(tEnvPeaksFrac), 10, {{0, 1}, {1, 0}}},
          {TK(tNcycSteps), 500, {{11, 1}, {12, 0}}},
          {TK(tPkAtSteps), 100, {{0, 1}, {1, 0}, {1000, 0}, {1001, -1}}},
          {TK(tNsub80KHZWithinFrac), 0, {{2, 0}, {3, -1}, {4, -1}, {5, -4}}},
          {TK(tAvFdf), 20, {{50, 0}, {51, -1}, {70, -1}, {71, -2}, {90, -2}, {91, -3}}},
          {TK(tPRF), 100, {{150, 0}, {151, 4}}, {{MK(MinuteSonarRisk), 4}}},  // fast trains score at least 1
      });
}

// ScoreHPvDOL replaces its field. The kBoost row measures from a boost of 1: a boost of 3 adds 2
// and a boost of -1 takes 2 off, so the score moves by the boost minus 1. In the tavIPIpreMaxDiff
// row, tavIPIpostMaxDiff stays at 10, so the edges listed for the value before are the sums minus
// 10.
TEST_F(SpeciesScoresTest, NBHFagainstOtherCetaceanVotes) {
  ExpectVotes(
      "ScoreHPvDOL", ScoreHPvDOL, &tFtrainRec::tHPvDOLScore,
      {
          {TK(tAvNcycx8), 64, {{14, -2}, {15, -1}, {20, -1}, {21, 0}, {180, 0}, {181, 1}, {200, 1}, {201, 2}}},
          {TK(P2aboveP0frac), 5, {{14, 0}, {15, -1}, {16, 0}}},
          {TK(tPkDivParaPk), 5, {{0, 1}, {1, 0}, {8, 0}, {9, -1}, {10, -1}, {11, -2}, {14, -2}, {15, -3}, {20, -3},
                                 {21, -4}}},
          {TK(tavNBHFix8), 100, {{0, -4}, {1, -3}, {5, -3}, {6, -2}, {9, -2}, {10, -1}, {17, -1}, {18, 0}, {220, 0},
                                 {221, 1}, {280, 1}, {281, 2}, {320, 2}, {321, 3}}},
          {TK(tLowNBHFfrac), 20, {{40, 0}, {41, -1}, {50, -1}, {51, -2}, {60, -2}, {61, -3}, {70, -3}, {71, -4}}},
          {TK(NBHFover5SeqN), 5, {{0, -1}, {1, 0}}},
          {TK(tKHZspreadReNBHF), 10, {{20, 0}, {21, -1}, {40, -1}, {41, -2}, {50, -2}, {51, -3}}},
          {TK(tFtrend), 128, {{135, 0}, {136, -1}, {140, -1}, {141, -2}, {146, -2}, {147, -3}, {121, 0}, {120, -1}}},
          {TK(tavClstrKHZrange), 10, {{20, 0}, {21, -1}, {25, -1}, {26, -2}, {30, -2}, {31, -3}, {40, -3}, {41, -4}}},
          // With the 10 after: the sum at 33, 34, 43, 44, 50, 51 and 60.
          {TK(tavIPIpreMaxDiff), 10, {{23, 0}, {24, -1}, {33, -1}, {34, -2}, {40, -2}, {41, -3}, {50, -6}}},
          {TK(tAvFdf), 20, {{50, 0}, {51, -1}, {70, -1}, {71, -2}, {90, -2}, {91, -3}}},
          {TK(tAvNcycDivAmp), 40, {{2, -8}, {6, -4}, {7, -2}, {8, -1}, {9, -1}, {10, 0}}},
          {TK(tAvPkAtx8), 30, {{10, 0}, {9, -1}, {8, -1}, {7, -2}, {0, -5}}},
          {TK(tSecondClstrFrange), 20, {{100, 0}, {101, -1}, {115, -1}, {116, -2}}},
          {TK(tHiClkIPIrangeFrac), 0, {{2, 0}, {3, -1}, {4, -2}, {5, -2}, {7, -3}, {12, -6}, {14, -6}}},
          {kPeakRunMax, 0, {{39, 0}, {40, -1}}},
          {TK(tAvBWx8), 50, {{0, 3}, {1, 2}, {3, 2}, {4, 1}, {5, 0}}},
          {TK(IPIflatProfileSeqN), 0, {{6, 0}, {7, 1}}},
          {TK(tNcycSteps), 500, {{1500, 0}, {1501, 2}, {2200, 2}, {2201, 3}}},
          {TK(tClkAmpRevNcycXSfrac), 60, {{9, 4}, {10, 3}, {19, 3}, {20, 2}, {29, 2}, {30, 1}, {39, 1}, {40, 0}}},
          {TK(tNsub80KHZWithinFrac), 0, {{1, 0}, {2, -1}, {4, -1}, {5, -2}, {8, -2}, {9, -3}}},
          {TK(tPkAtSteps), 100, {{300, 0}, {301, 1}, {4, 0}, {3, -1}}},
          {kBoost, 1, {{3, 2}, {-1, -2}}},
      });
}

// This is the mirror of the previous table. The same NBHFboost of 3 takes 2 off here where it
// added 2 there. The second tavIPIpreMaxDiff row sets the value after to 0, so small gaps before
// vote against, down to -2 at 0.
TEST_F(SpeciesScoresTest, OtherCetaceanAgainstNBHFvotes) {
  ExpectVotes(
      "ScoreDOLvHP", ScoreDOLvHP, &tFtrainRec::tDOLvHPscore,
      {
          {TK(tAvNcycx8), 64, {{2, 1}, {3, 0}, {80, 0}, {81, -1}, {90, -1}, {91, -2}, {100, -2}, {101, -4}}},
          {TK(tAvNotNBHFx8), 20, {{95, 0}, {96, 1}, {100, 1}, {101, 2}}},
          {TK(tPkDivParaPk), 5, {{0, -2}, {1, -1}, {2, 0}, {9, 0}, {10, 1}, {26, 1}, {27, 2}, {29, 2}, {30, 4}, {32, 4},
                                 {33, 6}}},
          {TK(tavNBHFix8), 100, {{15, 1}, {16, 0}, {101, -1}, {130, -1}, {131, -2}, {160, -2}, {161, -3}}},
          {TK(tLowNBHFfrac), 20, {{0, -2}, {1, 0}, {57, 0}, {58, 1}, {60, 1}, {61, 2}}},
          {TK(NBHFover5SeqN), 5, {{0, 1}, {1, 0}}},
          {TK(tKHZspreadReNBHF), 10, {{34, 0}, {35, 1}, {40, 1}, {41, 2}, {50, 2}, {51, 3}}},
          {TK(tFtrend), 128, {{140, 0}, {141, 1}, {116, 0}, {115, 1}}},
          {TK(tavIPIpreMaxDiff), 10, {{42, 0}, {43, 1}}},  // with the 10 after: the sum at 52 and 53
          {TK(tavIPIpreMaxDiff), 10, {{2, 0}, {1, -1}, {0, -2}}, {{TK(tavIPIpostMaxDiff), 0}}},
          {TK(tAvFdf), 20, {{85, 0}, {86, 1}}},
          {TK(tavEndFoffset), 5, {{-2, 0}, {-3, 1}, {-5, 1}, {-6, 2}, {14, 0}, {15, 1}, {16, 1}, {17, 2}}},
          {TK(tAvNcycDivAmp), 40, {{3, 3}, {4, 2}, {7, 2}, {8, 1}, {9, 1}, {10, 0}}},
          {TK(tAvPkAtx8), 30, {{35, 0}, {36, -1}, {43, -1}, {44, -2}}},
          {TK(tHiClkIPIrangeFrac), 0, {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 6}, {6, 6}}},
          {TK(tAvBWx8), 50, {{11, -1}, {12, 0}, {145, 0}, {146, 1}, {155, 1}, {156, 1}, {161, 1}, {162, 2}, {178, 3},
                             {300, 3}}},
          {TK(IPIflatProfileSeqN), 0, {{4, 0}, {5, -1}}},
          {TK(tIPIbeforeBelow50frac), 5, {{14, 0}, {15, 1}, {16, 1}, {17, 2}, {25, 2}, {26, 3}}},
          {TK(tClkAmpRevNcycXSfrac), 60, {{31, -2}, {32, -1}, {45, -1}, {46, 0}, {120, 0}, {121, 1}}},
          {TK(tNsub80KHZWithinFrac), 0, {{1, 1}, {4, 1}, {5, 2}}},
          {TK(tPkAtSteps), 100, {{1, 1}, {2, 0}, {350, 0}, {351, -1}}},
          {TK(tNcycSteps), 500,
           {{1, 1}, {2, 0}, {1300, 0}, {1301, -1}, {2000, -1}, {2001, -2}, {6000, -2}, {6001, -3}}},
          {kBoost, 1, {{3, -2}}},
      });
}

// A single block shows as -12 or, where a band also votes, as -12 plus that vote. tAvBWx8 at 7 is
// -1 - 12 = -13. tavClstrKHZrange at 91 is +2 - 12 = -10. In the second tPkAtSteps row, tAvBWx8 at
// 171 starts the score at 3. At 501 the change is -3 - 12 = -15, so the score is 3 - 15 = -12, and
// at 601 it is -13; both stay above the floor of -15 that the limits test sets. From 0 the same
// change would be cut by that floor.
TEST_F(SpeciesScoresTest, OtherCetaceanAgainstSonarVotes) {
  // The quiet train scores 0; one blocking feature takes 12 off.
  ExpectVotes(
      "ScoreDOLvSON", ScoreDOLvSON, &tFtrainRec::tDOLvSONScore,
      {
          {TK(tFracICItightMatch), 0, {{6, 0}, {7, -1}, {8, -1}, {9, -13}}},
          {TK(tavClkAmpRevFrac), 20, {{10, 0}, {9, 1}, {40, 0}, {41, -1}, {100, -1}, {101, -13}}},
          {TK(tFracICIcloseMatch), 0, {{6, 0}, {7, -1}, {8, -1}, {9, -13}}},
          {TK(tAvBWx8), 50, {{7, -13}, {8, -1}, {9, -1}, {10, 0}, {135, 0}, {136, 1}, {165, 1}, {166, 2}, {170, 2},
                             {171, 3}}},
          {TK(tavClstrKHZrange), 10, {{70, 0}, {71, 1}, {80, 1}, {81, 2}, {90, 2}, {91, -10}}},
          {TK(t200KhzFrac), 0, {{1, -12}}},
          {TK(tNcycOver95sum), 0, {{1, -12}}},
          {TK(tNcycSteps), 500, {{1500, 0}, {1501, -1}, {2000, -1}, {2001, -13}}},
          {TK(tAvPkAtx8), 30,
           {{0, 3}, {1, 2}, {2, 2}, {3, 1}, {7, 1}, {8, 0}, {50, 0}, {51, -12}, {60, -12}, {61, -13}}},
          {TK(tPkAtSteps), 100, {{0, 1}, {1, 0}, {300, 0}, {301, -1}, {400, -1}, {401, -2}, {500, -2}}},
          // Above 500 the train is blocked; from a score of 3 the two bands there stay above the floor.
          {TK(tPkAtSteps), 100, {{501, -15}, {600, -15}, {601, -16}}, {{TK(tAvBWx8), 171}}},
          {TK(tSonarPkness), 0, {{9, 0}, {10, -1}, {13, -1}, {14, -2}, {15, -2}, {16, -14}}},
          {TK(tSecondClstrFrange), 20, {{145, 0}, {146, -13}, {160, -13}, {161, -14}}},
          {TK(tMedF), 130, {{160, 0}, {161, -12}}},
          {TK(tRcrntICIcount), 0, {{1, 0}, {2, -1}, {3, -6}, {4, -12}}},
          {MK(MinuteSonarRisk), 0, {{1, -1}, {4, -4}, {5, -4}}},
          {TK(tAvNcycx8), 64,
           {{0, 8}, {12, 2}, {13, 1}, {14, 1}, {15, 0}, {80, 0}, {81, 0}, {89, 0}, {90, -1}, {105, -1}, {106, -2}},
           {{TK(tAvNcycDivAmp), 20}, {TK(tEnvPeaksFrac), 40}}},
          {TK(tAvNcycDivAmp), 20, {{30, 0}, {46, 0}, {47, -1}}},
          {TK(tAvNcycDivAmp), 20, {{30, 0}, {31, -1}}, {{TK(tAvNcycx8), 90}}},
          // With nothing after: the sum above 150, 190, 220 and 240, and the gap before above 50 and 115.
          {TK(tavIPIpreMaxDiff), 0,
           {{50, 0}, {51, 1}, {115, 1}, {116, 2}, {150, 2}, {151, 3}, {190, 3}, {191, 4}, {220, 4}, {221, 5}, {240, 5},
            {241, 6}},
           {{TK(tavIPIpostMaxDiff), 0}}},
          {TK(tavIPIpreMaxDiff), 0, {{80, 0}, {81, 1}}, {{TK(tavIPIpostMaxDiff), 40}}},
          {TK(tavIPIpostMaxDiff), 0, {{45, 0}, {46, 1}, {111, 1}, {112, 2}}, {{TK(tavIPIpreMaxDiff), 0}}},
          {TK(tPRF), 100, {{120, 0}, {121, 1}, {150, 1}, {151, 2}, {80, 0}, {79, 1}}},
          {TK(tAvNcycDivAmpRt), 60,
           {{118, 0}, {119, -1}, {128, -1}, {129, -2}, {143, -2}, {144, -3}, {168, -3}, {169, -4}}},
          {TK(tAvAmp), 100, {{567, 0}, {568, -1}}},
          {TK(tavSONnotDOLx8), 0, {{-3, 0}, {-4, 1}, {8, 0}, {9, -1}, {10, -1}, {11, -2}, {20, -2}, {21, -3}}},
          {TK(tAvTimeFit), 10, {{0, -3}, {1, -1}, {2, -1}, {3, 0}}},
          {TK(tClkAvPkIPIDiff), 10, {{150, 0}, {151, 1}}},
          {TK(tClkAvPkIPIDiff), 10, {{151, 0}}, {{TK(tAvNcycx8), 30}}},
          {TK(tEnvPeaksFrac), 10, {{0, 1}, {1, 0}}},
          {TK(tEnvPeaksFrac), 20, {{0, 3}, {10, 3}, {11, 0}}, {{TK(tAvNcycx8), 10}}},
          {TK(tHiClkIPIrangeFrac), 0, {{6, 0}, {7, 1}}},
          {TK(tIPIbeforeBelow50frac), 5, {{26, 0}, {27, 1}}},
          {TK(ICIupSeqN), 0, {{50, 0}, {51, 1}}},
          {TK(ICIdownSeqN), 0, {{50, 0}, {51, 1}}},
          {TK(tAMPshapeMatchFrac), 10, {{28, 0}, {29, 2}}},
      });
}

// ScoreFastDOLvSON replaces its field, and the quiet train scores 0. tMedF at 160 or more sets
// -10. The blocking-override test shows that it stays -10 even with votes for (no cycle steps, no
// envelope peaks).
TEST_F(SpeciesScoresTest, FastOtherCetaceanAgainstSonarVotes) {
  ExpectVotes("ScoreFastDOLvSON", ScoreFastDOLvSON, &tFtrainRec::tfastDOLvSONScore,
              {
                  {TK(tIPIbeforeBelow50frac), 5, {{12, 0}, {13, 1}}},
                  {TK(tPrior255SeqN), 0, {{12, 0}, {13, 1}}},
                  {TK(tKHZspreadReNBHF), 10, {{4, 1}, {5, 0}, {240, 0}, {241, -1}}},
                  {TK(tFmatchFrac), 0, {{14, 0}, {15, 1}}},
                  {TK(tHiClkIPIrangeFrac), 0, {{12, 0}, {13, 1}}},
                  {TK(tPkAtSteps), 100, {{5, 1}, {6, 0}, {101, -1}}},
                  {TK(tNcycSteps), 500, {{14, 2}, {15, 1}, {29, 1}, {30, 0}}},
                  {TK(tAvPkAtx8), 30, {{3, 1}, {4, 0}}},
                  {TK(tAvNcycDivAmpRt), 60, {{123, 0}, {124, 2}}},
                  {TK(tAvFdf), 20, {{150, 0}, {151, -1}}},
                  {TK(P2aboveP0frac), 5, {{0, 1}, {1, 0}}},
                  {TK(tAMPshapeMatchFrac), 10, {{16, 0}, {17, 1}, {25, 1}, {26, 2}}},
                  {TK(tClkAvPkIPIDiff), 10, {{5, 1}, {6, 0}}},
                  {TK(tEnvPeaksFrac), 10, {{4, 1}, {5, 0}}},
                  {TK(tMedF), 130, {{159, 0}, {160, -10}}},  // the quiet train scores 0; from 160 kHz it keeps -10
              });
}

// ScoreSONvDOL adds to its field. Sonar risk rises and then falls: 1 to 4 vote +1, 5 votes 0, and
// 10 votes -5. tRcrntICIcount votes 8 at 3 but shows no change at 4. In the tAvAmp row,
// tAvNcycDivAmpRt is held at 100 so that the amplitude alone decides the cycles excess.
TEST_F(SpeciesScoresTest, SonarAgainstOtherCetaceanVotes) {
  // One blocking feature changes nothing here.
  ExpectVotes(
      "ScoreSONvDOL", ScoreSONvDOL, &tFtrainRec::tSONvDOLscore,
      {
          {MK(MinuteSonarRisk), 0, {{1, 1}, {2, 1}, {4, 1}, {5, 0}, {6, -1}, {10, -5}}},
          {TK(tAvNcycx8), 64, {{80, 0}, {81, 1}, {85, 1}, {86, 3}, {90, 3}, {91, 4}, {120, 4}}},
          {TK(tPkAtDiffFrac), 5, {{1, -1}, {2, 0}}},
          {TK(tPkAtSteps), 100,
           {{150, 0}, {151, 1}, {200, 1}, {201, 2}, {300, 2}, {301, 3}, {400, 3}, {401, 4}, {500, 4}, {501, 5},
            {600, 5}}},
          {TK(tAvPkAtx8), 30,
           {{0, -1}, {1, 0}, {35, 0}, {36, 1}, {40, 1}, {41, 2}, {45, 2}, {46, 3}, {55, 3}, {56, 4}}},
          {TK(PkAtSeqN), 3, {{0, -1}, {1, 0}}},
          {TK(tPkIPIriseFrac), 0, {{11, 0}, {12, 1}}},
          {TK(tPkDivParaPk), 5, {{20, 0}, {21, -1}, {30, -1}, {31, -2}, {40, -2}, {41, -3}, {50, -3}, {51, -4}}},
          {TK(tPreDivDuration), 0, {{100, 0}, {101, -1}}},
          {TK(tavIPIpreMaxDiff), 10, {{1, 0}, {0, 1}}, {{TK(tavIPIpostMaxDiff), 0}}},
          {TK(tavSONnotDOLx8), 0, {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 6}, {9, 7}}},
          {TK(tAvNcycDivAmp), 40, {{60, 0}, {61, 1}, {70, 1}, {71, 2}, {80, 2}, {81, 3}, {85, 3}}},
          // With tAvAmp 100 the cycles excess counts above 118 too.
          {TK(tAvNcycDivAmpRt), 60,
           {{90, 0}, {91, 1}, {100, 1}, {101, 2}, {110, 2}, {111, 3}, {118, 3}, {119, 7}, {120, 7}, {121, 8}, {128, 8},
            {129, 9}}},
          {TK(tAvAmp), 100, {{247, 0}, {248, 4}, {327, 4}, {328, 5}, {447, 5}, {448, 6}, {647, 6}, {648, 7}},
           {{TK(tAvNcycDivAmpRt), 100}}},
          {TK(tNcycSteps), 500, {{1200, 0}, {1201, 2}, {1501, 2}}},
          {TK(tAMPshapeMatchFrac), 10, {{30, 0}, {31, -1}}},
          {TK(tClkAmpRevNcycXSfrac), 60, {{90, 0}, {91, 1}, {110, 1}, {111, 2}, {120, 2}, {121, 3}}},
          {TK(tFracICIcloseMatch), 0, {{2, 0}, {3, 2}, {7, 6}, {8, 6}}},
          // The tight matches count the close ones once more.
          {TK(tFracICIcloseMatch), 1, {{0, -1}, {2, 1}, {3, 4}, {7, 12}, {8, 12}}, {{TK(tFracICItightMatch), 2}}},
          {TK(tFracICItightMatch), 0, {{1, 0}, {2, 3}}, {{TK(tFracICIcloseMatch), 4}}},
          {TK(tICIcloseMatchCount), 0, {{10, 0}, {11, 1}, {20, 1}, {21, 2}}},
          {TK(tICItightMatchCount), 0, {{2, 0}, {3, 1}, {5, 1}, {6, 2}, {10, 2}}},
          {TK(tRcrntICIcount), 0, {{1, 0}, {2, 1}, {3, 8}, {4, 0}}},
          {TK(t200KhzCount), 0, {{1, 1}, {5, 5}}},
          {TK(tSonarPkness), 0, {{10, 0}, {11, 1}, {15, 1}, {16, 2}, {25, 2}}},
          {TK(tAvBWx8), 50, {{9, 1}, {10, 0}}},
      });
}

// The block counts are read after the score that sets them. tDblockN is set by ScoreDOLvSON and
// tBlockDolvSon by ScoreSONvDOL. The quiet train holds no blocking feature, so each difference is
// the count itself. tRcrntICIcount at 5 counts 2, which is how the override test reaches two
// blocks with a single value.
TEST_F(SpeciesScoresTest, BlockingFeaturesAreCountedAndKept) {
  // Each value listed here also appears as a -12 step in the other-cetacean-against-sonar table
  // above, at the same edge.
  ExpectVotes("tDblockN", ScoreDOLvSON, &tFtrainRec::tDblockN,
              {
                  {TK(tFracICItightMatch), 0, {{8, 0}, {9, 1}}},
                  {TK(tavClkAmpRevFrac), 20, {{100, 0}, {101, 1}}},
                  {TK(tFracICIcloseMatch), 0, {{8, 0}, {9, 1}}},
                  {TK(tAvBWx8), 50, {{8, 0}, {7, 1}}},
                  {TK(tavClstrKHZrange), 10, {{90, 0}, {91, 1}}},
                  {TK(t200KhzFrac), 0, {{1, 1}}},
                  {TK(tNcycOver95sum), 0, {{1, 1}}},
                  {TK(tNcycSteps), 500, {{2000, 0}, {2001, 1}}},
                  {TK(tAvPkAtx8), 30, {{50, 0}, {51, 1}}},
                  {TK(tPkAtSteps), 100, {{500, 0}, {501, 1}}},
                  {TK(tSonarPkness), 0, {{15, 0}, {16, 1}}},
                  {TK(tSecondClstrFrange), 20, {{145, 0}, {146, 1}}},
                  {TK(tMedF), 130, {{160, 0}, {161, 1}}},
                  {TK(tRcrntICIcount), 0, {{3, 0}, {4, 1}, {5, 2}}},
              });
  // tAvAmp at 728 blocks through the cycles excess, with tAvNcycDivAmpRt left at its quiet 60.
  // t200KhzFrac and tNcycOver95sum block from 1.
  ExpectVotes("tBlockDolvSon", ScoreSONvDOL, &tFtrainRec::tBlockDolvSon,
              {
                  {TK(tAvNcycx8), 64, {{120, 0}, {121, 1}}},
                  {TK(tPkAtSteps), 100, {{600, 0}, {601, 1}}},
                  {TK(tAvPkAtx8), 30, {{50, 0}, {51, 1}}},
                  {TK(PkAtSeqVal), 0, {{9, 0}, {10, 1}}},
                  {TK(tavSONnotDOLx8), 0, {{8, 0}, {9, 1}}},
                  {TK(tAvNcycDivAmp), 40, {{85, 0}, {86, 1}}},
                  {TK(tAvNcycDivAmpRt), 60, {{120, 0}, {121, 1}}},
                  {TK(tClkAmpRevNcycXSfrac), 60, {{120, 0}, {121, 1}}},
                  {TK(tICI100Pkness), 0, {{45, 0}, {46, 1}}},
                  {TK(tSonarPkness), 0, {{24, 0}, {25, 1}}},
                  {TK(tAvAmp), 100, {{727, 0}, {728, 1}}},  // the cycles excess above 20
                  {TK(tNcycOver95sum), 0, {{1, 1}}},
                  {TK(tNcycSteps), 500, {{1500, 0}, {1501, 1}}},
                  {TK(tFracICIcloseMatch), 0, {{7, 0}, {8, 1}}},
                  {TK(tICItightMatchCount), 0, {{9, 0}, {10, 1}}},
                  {TK(t200KhzFrac), 0, {{1, 1}}},
                  {TK(tRcrntICIcount), 0, {{3, 0}, {4, 1}, {5, 2}}},
              });
}

// ScoreHPisWUTS adds to its field. tPkDivParaPk is quiet at 1 here, not 5, because that is where
// none of its bands vote in this score: 0 gives -1 and 4 gives +1.
TEST_F(SpeciesScoresTest, WeakUnclusteredTrainVotes) {
  ExpectVotes("ScoreHPisWUTS", ScoreHPisWUTS, &tFtrainRec::tHPisWUTSscore,
              {
                  {MK(TrnClxNearTrnAmpShare), 0, {{20, 0}, {21, 1}}},
                  {TK(tAvNcycDivAmp), 40, {{31, 1}, {32, 0}, {48, 0}, {49, -1}}},
                  {TK(tPkDivParaPk), 1, {{0, -1}, {1, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 2}}},
                  {TK(tAvPkAt), 5, {{2, 1}, {3, 0}}},
                  {TK(tavNBHFix8), 100, {{24, 1}, {25, 0}}},
                  {TK(tFtrend), 128, {{123, 1}, {124, 0}, {129, 0}, {130, 1}}},
                  {TK(tAvFdf), 20, {{28, 0}, {29, 1}, {36, 1}, {37, 2}}},
                  {TK(tAvNcyc), 5, {{8, 0}, {9, -1}, {12, -1}, {13, -2}}},
                  {TK(tAvAmp), 100, {{180, 0}, {181, 0}, {211, 0}, {212, -1}, {243, -1}, {244, -2}}},
                  {TK(tavNinClstrsx4), 0, {{1, -1}, {5, -5}}},
              });
  // ComputeWUTSscore replaces its field. Low tMedF votes in steps of two: 27 and 26 give 2, 25
  // gives 4, and 0 gives 28. tPkDivParaPk below 7 votes 7 - v, so 0 gives 7. An upper amplitude of
  // 68 or less takes 1 off, and 36 takes 2.
  ExpectVotes("ComputeWUTSscore", ComputeWUTSscore, &tFtrainRec::tWUTSscore,
              {
                  {TK(tMedAmp), 100, {{91, 0}, {90, -1}, {51, -1}, {50, -2}, {109, 0}, {110, -1}, {150, -2}}},
                  {TK(tPkDivParaPk), 7, {{8, 0}, {6, 1}, {5, 2}, {0, 7}}},
                  {kUpper, 180, {{100, 0}, {99, 0}, {69, 0}, {68, -1}, {36, -2}}},
                  {TK(tavNinClstrsx4), 0, {{-1, 0}, {1, -1}, {2, -2}, {3, -2}, {4, -3}, {5, -4}, {6, -5}}},
                  {TK(tSecondLoudestAmp), 100, {{109, 0}, {110, -1}, {140, -1}, {141, -2}, {91, 0}, {90, -1}}},
                  {TK(tMedF), 130, {{28, 0}, {27, 2}, {26, 2}, {25, 4}, {0, 28}}},
                  {TK(avNinClstr), 1, {{0, 1}, {2, 0}, {3, -1}}},
              });
}

// A train outside the wide NBHF band is not NBHF, whatever its profile and earlier score; the
// upgrade code follows the score up to 15.
TEST_F(SpeciesScoresTest, NotNBHFscoreOutsideTheBandAndTheUpgradeCode) {
  // One ScoreNotHP run, with the band flag and the earlier score set by hand and the spread
  // providing the only vote.
  struct Case {
    const char* name;
    // Copied to tInNBHFwide, which QuietTrain sets to true.
    bool inBand;
    // earlier is written to tNotHPscore before scoring, and spread to tKHZspreadReNBHF. The
    // expected values are the score and tUpgradeCode after one call.
    int32_t earlier, spread, expectedScore, expectedCode;
  } cases[] = {
      {"outside, quiet", false, 0, 10, 19, 15},
      {"outside, loud votes, earlier score", false, 7, 70, 19, 15},
      {"inside, quiet", true, 0, 10, 0, 0},
      {"inside, earlier score", true, 3, 10, 3, 3},
      {"inside, up to the limit", true, 17, 70, 19, 15},
      {"inside, at the limit", true, 19, 70, 20, 15},
  };
  // Each case starts from Reset, so the band flag and the earlier score from one case do not carry
  // into the next.
  for (const Case& c : cases) {
    Reset();
    Trains[1].tInNBHFwide = c.inBand;
    Trains[1].tNotHPscore = c.earlier;
    // 10 votes nothing and 70 votes 2, since the band starts at 61. Inside the band, 17 + 2 = 19.
    // At 19 + 2 the score stops at 20, the limit the limits test checks. Outside the band the
    // result is 19 whatever the earlier score or vote, and the code is 15 in both cases.
    Trains[1].tKHZspreadReNBHF = c.spread;  // votes 2 from 61
    ScoreNotHP(1);
    EXPECT_EQ(Trains[1].tNotHPscore, c.expectedScore) << c.name;
    // The upgrade code equals the score up to 15 and stays at 15 above it: 3 gives 3, while 19 and
    // 20 both give 15.
    EXPECT_EQ(Trains[1].tUpgradeCode, c.expectedCode) << c.name;
  }
}

// Two or more blocking features decide a score alone; a single one takes a fixed amount off.
TEST_F(SpeciesScoresTest, BlockingFeaturesOverrideTheVotes) {
  // With two blocks, the score is set outright: -20 for NBHF and for other cetaceans against
  // sonar, and 15 for sonar against other cetaceans, even after an earlier -20. With one block,
  // NBHF against sonar takes 16 off its votes (6 - 16 = -10), while sonar against other cetaceans
  // keeps the earlier -20 unchanged.
  ExpectScores({
      {"NBHF v sonar, two blocks from a recurrent interval", ScoreHPvSON, &tFtrainRec::tHPvSONScore,
       {{TK(tRcrntICIcount), 5}}, -20},
      {"NBHF v sonar, two blocks on a strong fast train", ScoreHPvSON, &tFtrainRec::tHPvSONScore,
       {{TK(tNotHPscore), 7}, {TK(tSonarPkness), 16}, {TK(tPRF), 200}, {TK(tAvAmp), 400}}, -20},
      // The strong train scores 1 + 3 (loud, no gaps) + 1 (no envelope peaks) + 1 (few cycle steps).
      {"NBHF v sonar, one block on a strong train", ScoreHPvSON, &tFtrainRec::tHPvSONScore,
       {{TK(tNotHPscore), 7},
        {TK(tAvAmp), 400},
        {TK(tavIPIpreMaxDiff), 0},
        {TK(tavIPIpostMaxDiff), 0},
        {TK(tEnvPeaksFrac), 0},
        {TK(tNcycSteps), 0}},
       6 - 16},
      {"other cetaceans v sonar, two blocks", ScoreDOLvSON, &tFtrainRec::tDOLvSONScore,
       {{TK(tMedF), 200}, {TK(t200KhzFrac), 1}}, -20},
      // Votes far above 15 are cut to 15 before the block takes 12 off.
      {"other cetaceans v sonar, one block on a strong train", ScoreDOLvSON, &tFtrainRec::tDOLvSONScore,
       {{TK(tMedF), 200},
        {TK(tavIPIpreMaxDiff), 150},
        {TK(tavIPIpostMaxDiff), 150},
        {TK(tAvBWx8), 171},
        {TK(tAvPkAtx8), 0},
        {TK(tAMPshapeMatchFrac), 40},
        {TK(ICIupSeqN), 60},
        {TK(ICIdownSeqN), 60}},
       3},
      {"sonar v other cetaceans, two blocks on a quiet train", ScoreSONvDOL, &tFtrainRec::tSONvDOLscore,
       {{TK(tICI100Pkness), 46}, {TK(t200KhzFrac), 1}}, 15},
      {"sonar v other cetaceans, two blocks after an earlier low score", ScoreSONvDOL, &tFtrainRec::tSONvDOLscore,
       {{TK(tSONvDOLscore), -20}, {TK(tRcrntICIcount), 5}}, 15},
      {"sonar v other cetaceans, one block keeps the votes", ScoreSONvDOL, &tFtrainRec::tSONvDOLscore,
       {{TK(tSONvDOLscore), -20}, {TK(tRcrntICIcount), 4}}, -20},
      {"fast other cetaceans at 160 kHz keeps its fresh value", ScoreFastDOLvSON, &tFtrainRec::tfastDOLvSONScore,
       {{TK(tMedF), 160}, {TK(tNcycSteps), 0}, {TK(tEnvPeaksFrac), 0}}, -10},
  });
}

// The limits of each score, reached from strong profiles.
TEST_F(SpeciesScoresTest, ScoresStayWithinTheirLimits) {
  // Each case pushes one score past its limit with several strong votes at once, so that the clamp
  // and not the sum is what the test sees. Additive scores start near the limit through their own
  // field, for example a sonar-against-other-cetaceans score of -19 that a strong profile would
  // take lower.
  ExpectScores({
      {"not NBHF at most 20", ScoreNotHP, &tFtrainRec::tNotHPscore, {{TK(tHiClkIPIrangeFrac), 20}}, 20},
      {"NBHF v other cetaceans at least -20", ScoreHPvDOL, &tFtrainRec::tHPvDOLScore, {{TK(tAvNcycDivAmp), -40}}, -20},
      {"other cetaceans v NBHF at least -12", ScoreDOLvHP, &tFtrainRec::tDOLvHPscore,
       {{TK(tAvNcycx8), 101}, {TK(tNcycSteps), 6001}, {TK(tClkAmpRevNcycXSfrac), 0}, {TK(tavNBHFix8), 161},
        {TK(tAvPkAtx8), 50}, {TK(IPIflatProfileSeqN), 5}},
       -12},
      {"other cetaceans v NBHF at most 30", ScoreDOLvHP, &tFtrainRec::tDOLvHPscore,
       {{TK(tPkDivParaPk), 40}, {TK(tHiClkIPIrangeFrac), 9}, {TK(tAvNcycDivAmp), 0}, {TK(tIPIbeforeBelow50frac), 30},
        {TK(tKHZspreadReNBHF), 60}, {TK(tAvBWx8), 200}, {TK(tLowNBHFfrac), 70}, {TK(tavEndFoffset), 20},
        {TK(tAvNotNBHFx8), 120}, {TK(tNsub80KHZWithinFrac), 9}},
       30},
      {"other cetaceans v sonar at most 15", ScoreDOLvSON, &tFtrainRec::tDOLvSONScore,
       {{TK(tavIPIpreMaxDiff), 150}, {TK(tavIPIpostMaxDiff), 150}, {TK(tAvBWx8), 171}, {TK(tAvPkAtx8), 0},
        {TK(tAMPshapeMatchFrac), 40}, {TK(ICIupSeqN), 60}, {TK(ICIdownSeqN), 60}},
       15},
      {"other cetaceans v sonar at least -15", ScoreDOLvSON, &tFtrainRec::tDOLvSONScore,
       {{TK(tRcrntICIcount), 3}, {TK(tAvTimeFit), 0}, {TK(tavSONnotDOLx8), 21}, {TK(tSonarPkness), 14},
        {TK(tAvNcycDivAmpRt), 200}},
       -15},
      {"sonar v other cetaceans at most 15", ScoreSONvDOL, &tFtrainRec::tSONvDOLscore,
       {{TK(tSONvDOLscore), 14}, {TK(tRcrntICIcount), 3}}, 15},
      {"sonar v other cetaceans at least -20", ScoreSONvDOL, &tFtrainRec::tSONvDOLscore,
       {{TK(tSONvDOLscore), -19}, {TK(tPkDivParaPk), 60}}, -20},
      {"NBHF weak unclustered at most 40", ScoreHPisWUTS, &tFtrainRec::tHPisWUTSscore,
       {{TK(tHPisWUTSscore), 39}, {TK(tAvFdf), 40}}, 40},
  });
}

// Three scores add to the value the slot holds, the others replace it.
TEST_F(SpeciesScoresTest, AdditiveScoresDoubleWhenCalledTwice) {
  // One score function, the field it writes, and whether that field accumulates across calls.
  struct Case {
    const char* name;
    tScoreFn fn;
    int32_t tFtrainRec::*out;
    // When true, a second call adds the same votes again. When false, it recomputes the same value
    // from the unchanged inputs.
    bool adds;
  } cases[] = {
      {"ScoreNotHP", ScoreNotHP, &tFtrainRec::tNotHPscore, true},
      {"ScoreHPisWUTS", ScoreHPisWUTS, &tFtrainRec::tHPisWUTSscore, true},
      {"ScoreSONvDOL", ScoreSONvDOL, &tFtrainRec::tSONvDOLscore, true},
      {"ScoreHPvSON", ScoreHPvSON, &tFtrainRec::tHPvSONScore, false},
      {"ScoreHPvDOL", ScoreHPvDOL, &tFtrainRec::tHPvDOLScore, false},
      {"ScoreDOLvHP", ScoreDOLvHP, &tFtrainRec::tDOLvHPscore, false},
      {"ScoreDOLvSON", ScoreDOLvSON, &tFtrainRec::tDOLvSONScore, false},
      {"ScoreFastDOLvSON", ScoreFastDOLvSON, &tFtrainRec::tfastDOLvSONScore, false},
      {"ComputeWUTSscore", ComputeWUTSscore, &tFtrainRec::tWUTSscore, false},
  };
  // The same train is used for all nine scores, so one set of values must make each of them vote.
  for (const Case& c : cases) {
    // Clears values left by the previous case, including its score field, before the values below
    // are set.
    Reset();
    // Votes in every score: NBHF-like spread and rate, a frequency trend, loud sonar-like excess.
    Trains[1].tKHZspreadReNBHF = 45;
    // The value 134 is past the upper trend edge at 133 in the not-NBHF score.
    Trains[1].tFtrend = 134;
    Trains[1].tAvFdf = 30;
    Trains[1].tavSONnotDOLx8 = 3;
    Trains[1].tClkAvPkIPIDiff = 2;
    Trains[1].tNcycSteps = 20;
    // Clustered counts at 2 take 2 off both weak-unclustered scores, going by the tables above.
    Trains[1].tavNinClstrsx4 = 2;
    Trains[1].tAvTimeFit = 1;
    // Sets the start to 0 so that once is exactly one call's contribution. An additive score then
    // has to read 2 * once after the second call.
    Trains[1].*c.out = 0;
    c.fn(1);
    const int32_t once = Trains[1].*c.out;
    // ASSERT ends the whole test, not just this case, if a score gives 0. Doubling 0 could not
    // tell adding apart from replacing.
    ASSERT_NE(once, 0) << c.name << " votes on this train";
    c.fn(1);
    // The replacing scores read the same inputs again. None of them reads its own field in the
    // cases above, so the value repeats.
    EXPECT_EQ(Trains[1].*c.out, c.adds ? 2 * once : once) << c.name;
  }
}

// ComputeWUTSscore is expected to throw files::ERangeError rather than wrap around when a vote
// falls outside 32 bits.
TEST_F(SpeciesScoresTest, AScoreBeyond32BitsIsARangeError) {
  Reset();
  // INT32_MIN + 1 lies far below the tPkDivParaPk band, where the vote grows as the value falls,
  // so it pushes the vote past what an int32_t holds.
  Trains[1].tPkDivParaPk = INT32_MIN + 1;  // 6 - v does not fit
  // Only the throw is checked. The score field is not read after the exception.
  EXPECT_THROW(ComputeWUTSscore(1), files::ERangeError);
}

}  // namespace
}  // namespace classifier
