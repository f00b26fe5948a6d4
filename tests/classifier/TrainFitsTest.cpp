#include "classifier/TrainFits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrackerFixture.h"
#include "classifier/Records.h"
#include "classifier/TrainArithmetic.h"

namespace classifier::train_fits_test {
namespace {

using test::FirstClicks;
using test::GrowTrain;
using test::KeptClick;
using test::PlaceMinute;
using test::RegularClicks;

class TrainFitsTest : public test::TrainFixture {
 protected:
  // Train 1 of `nin` clicks whose last click (click 1 of the minute) came at 100,000 with amplitude
  // 100, interval 10,000 and kHz 120..140 so far; click 2 is the candidate.
  tFtrainRec& SteadyTrain(int32_t nin) {
    tTDAClkRec last = KeptClick(100'000);
    last.Clstr.HHiciPre = 10'000;
    PlaceMinute({last, KeptClick(110'000)});
    tFtrainRec& t = Trains[1];
    t = Trains[0];
    t.TrnStatus = tActive;
    t.Nin = nin;
    t.TrnLastClkN = 1;
    t.TrnEndTime5musec = 100'000;
    t.TrnLastAmp = t.PreLastAmp = 100;
    t.INTERVAL = 10'000;
    t.tFminSoFar = 120;
    t.tFmaxSoFar = 140;
    t.HalfTarget = 105'000;
    t.SingleTarget = 110'000;
    t.DoubleTarget = 120'000;
    NTrnSlotsUsed = 1;
    return t;
  }
};

enum class Fit { Single, Half, LenientHalf, Double };

// Each fit: amplitude misfit ((|A - L| + 5) x 64 div max(100, L + A), 20 more for a jump well above
// the train's rise), time misfit from the target, the frequency rule, the halvings and the cap.
TEST_F(TrainFitsTest, FitsScoreAndKeepTheBestCandidate) {
  struct Case {
    const char* name;
    Fit fit;
    int32_t T;
    int32_t amp = 100, khz = 130, cNall = 0, hhiciPre = 0, ringClusters = 0, slotNofBests = 0, nin = 6;
    bool sediment = false;
    int32_t score = 0;  // expected
    bool kept = true;
  };
  const Case cases[] = {
      {.name = "on target", .fit = Fit::Single, .T = 110'000, .score = 1},
      {.name = "2,000 off: the first candidate's time fit is softened", .fit = Fit::Single, .T = 108'000, .score = 1 + 17},
      {.name = "2,000 off after a candidate", .fit = Fit::Single, .T = 108'000, .slotNofBests = 1, .score = 1 + 25},
      {.name = "kHz 149 above the span", .fit = Fit::Single, .T = 108'000, .khz = 149, .score = 18 + 4},
      {.name = "kHz 148", .fit = Fit::Single, .T = 108'000, .khz = 148, .score = 18},
      {.name = "kHz 111 below the span", .fit = Fit::Single, .T = 108'000, .khz = 111, .score = 22},
      {.name = "cluster like the ring's largest", .fit = Fit::Single, .T = 108'000, .cNall = 4, .ringClusters = 4, .score = 18 / 4},
      {.name = "cluster nearer the ring's than not", .fit = Fit::Single, .T = 108'000, .cNall = 1, .ringClusters = 4, .score = 18 / 2},
      {.name = "cluster unlike", .fit = Fit::Single, .T = 108'000, .cNall = 9, .ringClusters = 4, .score = 18},
      {.name = "cluster without ring clusters", .fit = Fit::Single, .T = 108'000, .cNall = 3, .score = 18},
      {.name = "own interval within an eighth", .fit = Fit::Single, .T = 108'000, .hhiciPre = 10'500, .score = 18 / 4},
      {.name = "own interval within a quarter", .fit = Fit::Single, .T = 108'000, .hhiciPre = 12'400, .score = 18 / 2},
      {.name = "own interval a quarter off", .fit = Fit::Single, .T = 108'000, .hhiciPre = 12'500, .score = 18},
      {.name = "loud jump in a long train", .fit = Fit::Single, .T = 110'000, .amp = 260, .score = 29 + 20, .kept = false},
      {.name = "loud jump in a train of 5", .fit = Fit::Single, .T = 110'000, .amp = 260, .nin = 5, .score = 29},
      {.name = "weak click in a sediment minute", .fit = Fit::Single, .T = 108'000, .sediment = true, .score = 11 + 25},
      {.name = "score 45 is over the cap", .fit = Fit::Single, .T = 113'428, .slotNofBests = 1, .score = 45, .kept = false},
      {.name = "score 44", .fit = Fit::Single, .T = 113'420, .slotNofBests = 1, .score = 44},
      {.name = "half on target", .fit = Fit::Half, .T = 105'000, .score = 1},
      {.name = "half 1,000 off", .fit = Fit::Half, .T = 106'000, .score = 1 + 25},
      {.name = "half 1,000 off, own interval within an eighth", .fit = Fit::Half, .T = 106'000, .hhiciPre = 10'500, .score = 26 / 2},
      {.name = "half kHz 150", .fit = Fit::Half, .T = 106'000, .khz = 150, .score = 26 + 6},
      {.name = "half score 39", .fit = Fit::Half, .T = 106'500, .score = 39},
      {.name = "half score 41 is over the cap", .fit = Fit::Half, .T = 106'600, .score = 41, .kept = false},
      {.name = "lenient half score 77", .fit = Fit::LenientHalf, .T = 108'000, .score = 77},
      {.name = "lenient half score 82 is over the cap", .fit = Fit::LenientHalf, .T = 108'200, .score = 82, .kept = false},
      {.name = "double on target, own interval like the last click's", .fit = Fit::Double, .T = 120'000, .hhiciPre = 10'000, .score = 1},
      {.name = "double, own interval unlike", .fit = Fit::Double, .T = 120'000, .score = 1 + 15},
      {.name = "double, own interval an eighth and 1 off", .fit = Fit::Double, .T = 120'000, .hhiciPre = 11'251, .score = 1},
      {.name = "double, own interval an eighth and 2 off", .fit = Fit::Double, .T = 120'000, .hhiciPre = 11'252, .score = 16},
      {.name = "double score 20", .fit = Fit::Double, .T = 121'500, .hhiciPre = 10'000, .score = 20},
      {.name = "double score 30 is over the cap", .fit = Fit::Double, .T = 122'300, .hhiciPre = 10'000, .score = 30, .kept = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurMinute = CurMinuteTemplate;
    CurMinute.SedNoiseMinute = c.sediment;
    CurMinute.AmpMedian = 150;
    tFtrainRec& t = SteadyTrain(c.nin);
    t.SlotNofBests = c.slotNofBests;
    t.ClstrNarr[2] = c.ringClusters;
    tTDAClkRec& k = Clks[2];
    k.Time5musec = c.T;
    k.MaxPk = c.amp;
    k.KHZ = c.khz;
    k.Clstr.cNall = c.cNall;
    k.Clstr.HHiciPre = c.hhiciPre;
    const tClkFitToTrainSlotRec* best = nullptr;
    switch (c.fit) {
      case Fit::Single:
        FitSingle(1, c.amp, c.T, 2);
        best = &t.BestSfit;
        break;
      case Fit::Half:
      case Fit::LenientHalf:
        FitHalf(1, c.amp, c.T, 2, c.fit == Fit::LenientHalf);
        best = &t.BestHfit;
        EXPECT_EQ(t.NnrHalf, 1);
        EXPECT_EQ(t.NnrHalfInSeq, 1);
        break;
      case Fit::Double:
        FitDouble(1, c.amp, c.T, 2);
        best = &t.BestDfit;
        break;
    }
    if (c.kept) {
      EXPECT_EQ(best->Score, c.score);
      EXPECT_EQ(best->ClkN, 2);
      EXPECT_EQ(best->ClkTime, c.T);
      EXPECT_EQ(t.SlotNofBests, c.slotNofBests + 1);
      EXPECT_EQ(t.TotalNofBests, 3);
      EXPECT_EQ(t.BestsFitSum, c.score);
    } else {
      EXPECT_EQ(*best, EmptyFit);
      EXPECT_EQ(t.TotalNofBests, 2);
    }
  }
}

TEST_F(TrainFitsTest, SingleFitSideEffects) {
  tFtrainRec& t = SteadyTrain(6);
  Clks[2].GoodStart = true;
  Clks[2].Clstr.HHiciPre = 12'400;
  FitSingle(1, 100, 110'000, 2);
  // A click fitting a long train this closely opens no train of its own.
  EXPECT_FALSE(Clks[2].GoodStart);
  EXPECT_EQ(t.MaxSfitHiciPre, 10'000);  // never above the interval
  // An equal score keeps the earlier candidate.
  const tClkFitToTrainSlotRec first = t.BestSfit;
  PlaceMinute({Clks[1], Clks[2], Clks[2]});
  FitSingle(1, 100, 110'000, 3);
  EXPECT_EQ(t.BestSfit, first);

  tFtrainRec& five = SteadyTrain(5);
  Clks[2].GoodStart = true;
  FitSingle(1, 100, 110'000, 2);
  EXPECT_TRUE(Clks[2].GoodStart);
  EXPECT_EQ(five.BestSfit.Score, 1);
}

// Louder clicks the train passes by: within its windows (above three quarters of its last
// amplitude) and before them (above half of it).
TEST_F(TrainFitsTest, SentinelWeights) {
  const struct {
    int32_t amp, possible, early;
  } cases[] = {{50, 0, 0}, {51, 0, 1}, {75, 0, 1}, {76, 2, 1}, {100, 2, 1}, {101, 3, 3},
               {200, 3, 3}, {201, 4, 4}, {400, 4, 4}, {401, 4, 5}};
  for (const auto& c : cases) {
    tFtrainRec& t = SteadyTrain(6);
    CountPossibleSentinel(1, c.amp);
    CountEarlySentinel(1, c.amp);
    EXPECT_EQ(t.nPossSentWtd, c.possible) << c.amp;
    EXPECT_EQ(t.nEarlySentWtd, c.early) << c.amp;
  }
}

// The windows after each kind of interval, from the new last click at Tn with period W.
TEST_F(TrainFitsTest, WindowsFollowTheIntervalKind) {
  const struct {
    const char* name;
    tIntervalType it, before;
    int32_t dt, W;
  } cases[] = {
      {"single", tSingle, tSingle, 10'000, 10'000},
      {"half: the period is the half interval", tHalf, tSingle, 5'000, 5'000},
      {"double after single: half of it", tDouble, tSingle, 20'000, 10'000},
      {"double after double", tDouble, tDouble, 20'000, 20'000},
      {"at most 200,000", tSingle, tSingle, 250'000, 200'000},
      {"at least 100", tDouble, tSingle, 150, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto clicks = RegularClicks(4, 70'000, 10'000);
    clicks.push_back(KeptClick(100'000 + c.dt));
    PlaceMinute(clicks);
    tFtrainRec& t = GrowTrain(1, FirstClicks(4));
    t.IntervalType = c.before;
    tClkFitToTrainSlotRec& best = c.it == tHalf ? t.BestHfit : c.it == tDouble ? t.BestDfit : t.BestSfit;
    best = {7, 300, 40, 5, 100'000 + c.dt};
    ExtendTrain(1, c.it, true);

    ASSERT_EQ(t.Nin, 5);
    EXPECT_EQ(best, EmptyFit);
    EXPECT_EQ(t.INTERVAL, c.dt);
    EXPECT_EQ(t.PreviousInterval, 10'000);
    EXPECT_EQ(t.IntervalType, c.it);
    EXPECT_EQ(t.PreviousIntervalType, c.before);
    EXPECT_EQ(t.nHalfIntvls, c.it == tHalf ? 1 : 0);
    EXPECT_EQ(t.nDblIntvls, c.it == tDouble ? 1 : 0);
    EXPECT_EQ(t.SmallestInterval, c.it == tSingle ? std::min(10'000, c.dt) : 10'000);
    const int32_t Tn = 100'000 + c.dt;
    const int32_t W = c.W;
    EXPECT_EQ(t.HalfTarget, Tn + W / 2);
    EXPECT_EQ(t.HalfEarly, Tn + W / 2 - W / 8);
    EXPECT_EQ(t.HalfLate, Tn + W / 2 + W / 8);
    EXPECT_EQ(t.SingleEarly, Tn + W / 2 - 1);
    EXPECT_EQ(t.SingleTarget, Tn + W);
    EXPECT_EQ(t.SingleLate, Tn + W + W / 2);
    EXPECT_EQ(t.DoubleTarget, Tn + 2 * W);
    EXPECT_EQ(t.DoubleLate, Tn + 2 * W + W / 2);
    EXPECT_EQ(t.TrnEndTime5musec, Tn);
    EXPECT_EQ(t.TrnLastClkN, 5);
    EXPECT_EQ(t.MinAmpNxtClk, 100 / 8);
    // The packed fit: a time fit beyond its byte is kept as 255 rather than spilling into the
    // interval type.
    EXPECT_EQ(TrnFitList[1][5], 7 | 255 << 8 | c.it << 16 | 40 << 24);
    EXPECT_EQ(TrnClkList[1][5], 5);
    EXPECT_EQ(t.SumOfFitScores, 40);
    EXPECT_EQ(t.RollingFit, 40);
  }
}

// When the candidate does not become a click, and when the train is let go instead.
TEST_F(TrainFitsTest, CandidatesThatAreNotTaken) {
  const struct {
    const char* name;
    int32_t nin;
    tIntervalType it;
    int32_t dt, cNall;
    int32_t nin_after;  // -1: ended
  } cases[] = {
      {"a three-click train's half interval drops it", 3, tHalf, 5'000, 0, 0},
      {"a three-click train's double interval drops it", 3, tDouble, 20'000, 0, 0},
      {"a three-click train's single interval", 3, tSingle, 10'000, 0, 4},
      {"99 ticks after the last click", 6, tSingle, 99, 0, 6},
      {"100 ticks after the last click", 6, tSingle, 100, 0, 7},
      {"a cluster of 500", 6, tSingle, 10'000, 500, 7},
      {"a cluster of 501 ends a train of 6", 6, tSingle, 10'000, 501, -1},
      {"a cluster of 501 drops a train of 5", 5, tSingle, 10'000, 501, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto clicks = RegularClicks(c.nin, 200'000 - 10'000 * (c.nin - 1), 10'000);
    clicks.push_back(KeptClick(200'000 + c.dt));
    clicks.back().Clstr.cNall = c.cNall;
    PlaceMinute(clicks);
    tFtrainRec& t = GrowTrain(1, FirstClicks(c.nin));
    (c.it == tHalf ? t.BestHfit : c.it == tDouble ? t.BestDfit : t.BestSfit) = {0, 0, 0, c.nin + 1, 0};
    const uint64_t ends = EndTrainCalls;
    ExtendTrain(1, c.it, true);
    if (c.nin_after < 0) {
      EXPECT_GT(EndTrainCalls, ends);
    } else {
      EXPECT_EQ(t.Nin, c.nin_after);
      EXPECT_EQ(EndTrainCalls, ends);
    }
  }
}

// A train of more than 4 clicks needs two single intervals among its last three and the new one.
TEST_F(TrainFitsTest, RhythmLost) {
  const struct {
    tIntervalType it, type, previous, prePrevious;
    bool ends;
  } cases[] = {
      {tSingle, tHalf, tDouble, tHalf, true},
      {tSingle, tHalf, tDouble, tSingle, false},
      {tHalf, tSingle, tHalf, tDouble, true},
      {tDouble, tSingle, tSingle, tDouble, false},
  };
  for (const auto& c : cases) {
    auto clicks = RegularClicks(6, 150'000, 10'000);
    clicks.push_back(KeptClick(206'000));
    PlaceMinute(clicks);
    tFtrainRec& t = GrowTrain(1, FirstClicks(6));
    t.IntervalType = c.type;
    t.PreviousIntervalType = c.previous;
    t.PrePreviousIntervalType = c.prePrevious;
    (c.it == tHalf ? t.BestHfit : c.it == tDouble ? t.BestDfit : t.BestSfit) = {0, 0, 0, 7, 0};
    const uint64_t ends = EndTrainCalls;
    ExtendTrain(1, c.it, true);
    EXPECT_EQ(EndTrainCalls > ends, c.ends) << c.it << c.type << c.previous << c.prePrevious;
    if (!c.ends) {
      EXPECT_EQ(t.Nin, 7);
    }
  }
}

// A train of more than 5 clicks ends when its last four fits add up to more than 130, or more than
// max(65, 4 x the sum before + 6) while the clicks' own preceding intervals fill 7/8 of their span.
TEST_F(TrainFitsTest, PoorFitsEndTheTrain) {
  const struct {
    const char* name;
    int32_t ring, score, hhiciPre;
    bool ends;
  } cases[] = {
      {"131", 30, 41, 0, true},
      {"130", 30, 40, 0, false},
      {"66 after 8 with the span filled", 2, 60, 12'500, true},
      {"66 after 8, the span not filled", 2, 60, 10'000, false},
      {"65 after 8 with the span filled", 2, 59, 12'500, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto clicks = RegularClicks(7, 140'000, 10'000);
    clicks.back().Clstr.HHiciPre = c.hhiciPre;
    PlaceMinute(clicks);
    tFtrainRec& t = GrowTrain(1, FirstClicks(6));
    t.FitScoreArr.fill(c.ring);
    t.RollingFit = 4 * c.ring;
    t.PreICIarr.fill(7'500);
    t.SumLast4PreICI = 30'000;
    t.BestSfit = {0, 0, c.score, 7, 0};
    const uint64_t ends = EndTrainCalls;
    ExtendTrain(1, tSingle, true);
    EXPECT_EQ(EndTrainCalls > ends, c.ends);
  }
}

// Past its single window the train takes its kept candidates: the half one first when it scored
// better or half candidates have come in a row.
TEST_F(TrainFitsTest, PastTheSingleWindow) {
  const struct {
    int32_t singleScore, halfScore, halvesInSeq;
    int32_t nin, halves;
  } cases[] = {
      {20, 10, 0, 8, 1},
      {10, 20, 0, 7, 0},
      {10, 20, 2, 8, 1},
      {255, 10, 0, 7, 1},
  };
  for (const auto& c : cases) {
    // Train 100,000 .. 150,000; half candidate at 155,000 (click 7), single at 160,000 (click 8);
    // the offered click just past the single window, inside the windows that follow.
    auto clicks = RegularClicks(6, 100'000, 10'000);
    clicks.push_back(KeptClick(155'000));
    clicks.push_back(KeptClick(160'000));
    clicks.push_back(KeptClick(166'000));
    PlaceMinute(clicks);
    tFtrainRec& t = GrowTrain(1, FirstClicks(6));
    if (c.singleScore < 255) t.BestSfit = {0, 0, c.singleScore, 8, 160'000};
    t.BestHfit = {0, 0, c.halfScore, 7, 155'000};
    t.NnrHalfInSeq = c.halvesInSeq;
    FitClickToTrain(1, 9, 166'000, 100);
    EXPECT_EQ(t.Nin, c.nin) << c.singleScore << " " << c.halfScore << " " << c.halvesInSeq;
    EXPECT_EQ(t.nHalfIntvls, c.halves);
    EXPECT_NE(t.BestHfit.ClkN, 7);
    EXPECT_EQ(t.TrnStatus, tActive);
  }
}

// Beyond its double window without a candidate a short train is dropped, a train of up to 10
// clicks ended, and a longer one rescans the clicks it passed over, from two after its last.
TEST_F(TrainFitsTest, LostWindows) {
  const struct {
    int32_t nin;
    int32_t ninAfter;  // -1: ended
  } cases[] = {{4, 0}, {10, -1}, {11, 13}};
  for (const auto& c : cases) {
    // The train's clicks 10,000 apart up to 200,000; then clicks that were not offered to it at
    // 210,000 (right after its last, on target), 212,000, 222,000 and 232,000, the offered one far
    // later, and three more.
    auto clicks = RegularClicks(c.nin, 200'000 - 10'000 * (c.nin - 1), 10'000);
    for (const int32_t time : {210'000, 212'000, 222'000, 232'000, 400'000, 500'000, 600'000, 700'000})
      clicks.push_back(KeptClick(time));
    PlaceMinute(clicks);
    tFtrainRec& t = GrowTrain(1, FirstClicks(c.nin));
    const uint64_t ends = EndTrainCalls;
    FitClickToTrain(1, c.nin + 5, 400'000, 100);
    if (c.ninAfter < 0) {
      EXPECT_GT(EndTrainCalls, ends);
      continue;
    }
    EXPECT_EQ(t.Nin, c.ninAfter) << c.nin;
    if (c.ninAfter == 0) continue;
    // Taken: 212,000 and 222,000; 232,000 waits as the single candidate; 210,000 was not looked at.
    EXPECT_EQ(TrainClick(1, 12), c.nin + 2);
    EXPECT_EQ(TrainClick(1, 13), c.nin + 3);
    EXPECT_EQ(t.BestSfit.ClkN, c.nin + 4);
    EXPECT_EQ(t.TrnStatus, tActive);
  }
}

// A single interval after a double one looks for the skipped click near the half target first.
TEST_F(TrainFitsTest, SkippedClickIsFilledAfterADoubleInterval) {
  // Clicks 10,000 apart up to 150,000, then 170,000 taken as a double interval; 180,000 skipped
  // by nobody (the click the double interval passed is 160,000); the single candidate 190,000.
  auto clicks = RegularClicks(6, 100'000, 10'000);
  clicks.push_back(KeptClick(170'000));
  clicks.push_back(KeptClick(185'000));
  clicks.push_back(KeptClick(200'000));
  PlaceMinute(clicks);
  tFtrainRec& t = GrowTrain(1, FirstClicks(6));
  t.BestDfit = {0, 0, 0, 7, 170'000};
  ExtendTrain(1, tDouble, true);
  ASSERT_EQ(t.INTERVAL, 20'000);
  ASSERT_EQ(t.HalfTarget, 175'000);  // a period of 10,000 after a double interval
  // Click 8 at 185,000 is no half target click (not within 20,000 / 16 of 175,000): the single
  // candidate 200,000 is taken as it is.
  t.BestSfit = {0, 0, 0, 9, 200'000};
  ExtendTrain(1, tSingle, true);
  EXPECT_EQ(t.Nin, 8);
  EXPECT_EQ(TrainClick(1, 8), 9);

  // Now with the skipped click near the half target.
  clicks[7] = KeptClick(175'400);
  PlaceMinute(clicks);
  tFtrainRec& u = GrowTrain(1, FirstClicks(6));
  u.BestDfit = {0, 0, 0, 7, 170'000};
  ExtendTrain(1, tDouble, true);
  u.BestSfit = {0, 0, 0, 9, 200'000};
  EXPECT_EQ(FindHalfTargetClick(1), 8);
  ExtendTrain(1, tSingle, true);
  // 175,400 is filled in (not counted as a half interval) but the single candidate at 200,000, a
  // double interval from there, falls outside the moved single window and is not taken.
  EXPECT_EQ(u.Nin, 8);
  EXPECT_EQ(TrainClick(1, 8), 8);
  EXPECT_EQ(u.nHalfIntvls, 0);
  EXPECT_EQ(u.BestSfit, EmptyFit);
}

}  // namespace
}  // namespace classifier::train_fits_test
