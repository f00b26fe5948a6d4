#include "classifier/TrainTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "TrackerFixture.h"
#include "classifier/Records.h"
#include "classifier/SharedClicks.h"
#include "classifier/TrainArithmetic.h"

namespace classifier {
namespace {

using test::FirstClicks;
using test::GrowTrain;
using test::KeptClick;
using test::MakeTrain;
using test::PlaceMinute;
using test::RegularClicks;

class TrainTrackerTest : public test::TrainFixture {
 protected:
  TrainTrackerTest() { CurMinute.Minute = 60'000'000; }

  // Every slot 1..MaxTrnSlots holds an active train of `nin` clicks, but for `others`.
  void FillSlots(int32_t nin, const std::vector<std::pair<int32_t, int32_t>>& others = {}) {
    PlaceMinute(RegularClicks(10, 100'000, 10'000));
    for (int32_t s = 1; s <= MaxTrnSlots; ++s) {
      MakeTrain(s, FirstClicks(2)).TrnStatus = tActive;
      Trains[s].Nin = nin;
    }
    for (const auto& [slot, n] : others) Trains[slot].Nin = n;
  }

  std::vector<int32_t> SlotsWithClicks() const {
    std::vector<int32_t> v;
    for (int32_t s = 1; s <= TrainSlots; ++s)
      if (Trains[s].Nin > 0) v.push_back(s);
    return v;
  }
};

// A one-click train takes the first sentinel at least 100 ticks later, louder than three quarters
// of its click and no later than 200,000 ticks; one that comes less than 170,000 ticks after it
// leaves a copy waiting for a later second click.
TEST_F(TrainTrackerTest, OneClickTrainTakesItsSecondClick) {
  const struct {
    int32_t dt, amp;
    int32_t nin;  // of the train afterwards
    bool branched;
  } cases[] = {
      {99, 100, 1, false},    {100, 100, 2, true},      {100, 75, 1, false},      {100, 76, 2, true},
      {169'999, 100, 2, true}, {170'000, 100, 2, false}, {200'000, 100, 2, false}, {200'001, 100, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dt) + " ticks, amplitude " + std::to_string(c.amp));
    const int32_t T = 1'000'000 + c.dt;
    PlaceMinute({KeptClick(1'000'000), KeptClick(T, 130, c.amp), KeptClick(11'000'000)});
    NTrnSlotsUsed = 0;
    StartNewTrain(1);
    const tFtrainRec& t = Trains[1];
    ASSERT_EQ(t.TrnStatus, tActive);
    OfferClickToTrains(2);
    EXPECT_EQ(t.Nin, c.nin);
    const tFtrainRec& copy = Trains[2];
    EXPECT_EQ(copy.Nin, c.branched ? 1 : 0);
    if (c.branched) {
      EXPECT_EQ(copy.SameStartAsTrn, 1);
      EXPECT_EQ(copy.MadeAtClkN, 2);
      EXPECT_EQ(copy.SingleEarly, T + 100);
      EXPECT_EQ(TrnClkList[2][1], 1);
    }
    if (c.nin == 2) {
      // The third click must come within a quarter of the interval of the predicted time.
      EXPECT_EQ(t.INTERVAL, c.dt);
      EXPECT_EQ(t.FirstInterval, c.dt);
      EXPECT_EQ(t.SingleTarget, T + c.dt);
      EXPECT_EQ(t.SingleEarly, T + c.dt - c.dt / 4);
      EXPECT_EQ(t.SingleLate, T + c.dt + c.dt / 4);
      EXPECT_EQ(t.DoubleLate, t.SingleLate);
      EXPECT_EQ(t.HalfLate, 0);
      EXPECT_EQ(t.TrnLastClkN, 2);
      EXPECT_EQ(t.MinAmpNxtClk, c.amp / 2);
    }
    for (int32_t s = 1; s <= 2; ++s) VacateTrainSlot(s);
  }
}

// The 4th sentinel offered to a one-click train drops it, whenever it comes.
TEST_F(TrainTrackerTest, OneClickTrainWaitsForThreeSentinels) {
  for (const int32_t quiet : {2, 3}) {
    std::vector<tTDAClkRec> clicks = {KeptClick(1'000'000)};
    for (int32_t i = 1; i <= quiet; ++i) clicks.push_back(KeptClick(1'000'000 + 1000 * i, 130, 50));
    clicks.push_back(KeptClick(1'190'000));
    PlaceMinute(clicks);
    NTrnSlotsUsed = 0;
    StartNewTrain(1);
    for (int32_t k = 2; k <= quiet + 2; ++k) OfferClickToTrains(k);
    EXPECT_EQ(Trains[1].Nin, quiet == 2 ? 2 : 0) << quiet;
    VacateTrainSlot(1);
  }
}

// A branch copy made while the trains are offered a click is not offered that click itself, nor is
// a train opened at a click.
TEST_F(TrainTrackerTest, NoTrainIsOfferedTheClickItWasMadeAt) {
  PlaceMinute({KeptClick(1'000'000), KeptClick(1'000'500), KeptClick(1'001'000)});
  StartNewTrain(1);  // slot 1
  StartNewTrain(3);  // slot 2, vacated below
  StartNewTrain(3);  // slot 3
  VacateTrainSlot(2);
  OfferClickToTrains(2);
  const tFtrainRec& copy = Trains[2];
  EXPECT_EQ(copy.SameStartAsTrn, 1);
  EXPECT_EQ(copy.MadeAtClkN, 2);
  EXPECT_EQ(copy.NSentWithin, 1);  // as train 1 had it when copied
  EXPECT_EQ(copy.Nin, 1);
  EXPECT_EQ(Trains[1].Nin, 2);
  EXPECT_EQ(Trains[3].NSentWithin, 1);
  // Click 2 opened no train: it is no good start.
  EXPECT_EQ(NTrnSlotsUsed, 3);

  Clks[3].GoodStart = true;
  OfferClickToTrains(3);
  EXPECT_EQ(Trains[3].NSentWithin, 1);
  const tFtrainRec& opened = Trains[NTrnSlotsUsed];
  EXPECT_EQ(opened.FirstClkN, 3);
  EXPECT_EQ(opened.MadeAtClkN, 3);
  EXPECT_EQ(opened.NSentWithin, 0);
  EXPECT_EQ(opened.tMinute, 60'000'000);
  EXPECT_EQ(opened.SingleEarly, 1'001'100);
  EXPECT_EQ(opened.SingleLate, 1'201'000);
}

// Culling vacates in slot order, four steps from trains of 3 clicks to trains of 6; a slot vacated
// in a scan counts again in the next. It never hands out an occupied slot and always ends.
TEST_F(TrainTrackerTest, CullingFreesSlotsInOrder) {
  const struct {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> shortTrains;  // slot, clicks
    std::vector<int32_t> culled;
    int32_t slot;  // handed out
  } cases[] = {
      {"four short trains", {{5, 2}, {9, 4}, {12, 5}, {20, 6}, {25, 1}}, {5, 9, 12, 20}, 5},
      {"one short train counted thrice", {{12, 5}, {25, 1}}, {12, 25}, 12},
      {"only a slot above 22 freed", {{25, 1}}, {25}, 0},
      {"nothing short", {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FillSlots(8, c.shortTrains);
    EXPECT_EQ(FindFreeTrainSlot(), c.slot);
    std::vector<int32_t> culled;
    for (int32_t s = 1; s <= 30; ++s)
      if (Trains[s].Nin == 0) culled.push_back(s);
    EXPECT_EQ(culled, c.culled);
    // A new train goes into the first vacant slot, or nowhere; the trains left are untouched.
    StartNewTrain(10);
    for (int32_t s = 1; s <= 30; ++s) {
      const bool isNew = !culled.empty() && s == culled.front();
      EXPECT_EQ(Trains[s].FirstClkN, isNew ? 10 : Trains[s].Nin > 0 ? 1 : 0) << s;
    }
    for (int32_t s = 1; s <= 30; ++s) VacateTrainSlot(s);
  }
}

// Two click lists meet wherever they share a click: at the start, the end or inside, either train
// starting first, one inside the other's span, or not at all; a missed-click mark is no part of
// the click's number.
TEST_F(TrainTrackerTest, TrainsShareAClickWhereverTheirListsMeet) {
  PlaceMinute(RegularClicks(400, 100'000, 1'000));
  std::mt19937 rng(54);
  const auto list = [&](int32_t from, int32_t to, int32_t n) {
    std::vector<int32_t> all;
    for (int32_t c = from; c <= to; ++c) all.push_back(c);
    std::shuffle(all.begin(), all.end(), rng);
    all.resize(static_cast<std::size_t>(std::min<int32_t>(n, to - from + 1)));
    std::sort(all.begin(), all.end());
    return all;
  };
  struct Span { int32_t from, to, n; };
  const std::vector<std::pair<Span, Span>> cases = {
      {{1, 100, 60}, {101, 200, 60}},   {{1, 100, 60}, {50, 150, 60}},  {{50, 150, 60}, {1, 100, 60}},
      {{1, 300, 30}, {100, 140, 20}},   {{100, 140, 20}, {1, 300, 30}}, {{1, 400, 200}, {1, 400, 200}},
      {{1, 20, 10}, {1, 400, 3}},       {{300, 400, 2}, {1, 300, 150}}, {{1, 200, 100}, {200, 400, 100}},
  };
  int32_t sharing = 0;
  for (const auto& [sa, sb] : cases) {
    for (int round = 0; round < 20; ++round) {
      const std::vector<int32_t> a = list(sa.from, sa.to, sa.n);
      const std::vector<int32_t> b = list(sb.from, sb.to, sb.n);
      std::vector<int32_t> common;
      std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
      MakeTrain(1, a);
      MakeTrain(2, b);
      if (round % 2 != 0) TrnClkList[2][b.size()] += kMissedClickMark;
      SCOPED_TRACE(testing::Message() << sa.from << ".." << sa.to << " and " << sb.from << ".." << sb.to);
      EXPECT_EQ(ShareAClick(1, 2), !common.empty());
      EXPECT_EQ(ShareAClick(2, 1), !common.empty());
      sharing += !common.empty();
    }
  }
  EXPECT_GT(sharing, 40);
  EXPECT_LT(sharing, 150);
}

// Two trains that share a click: while clicks are offered, the lower Qdecon goes; after a pass,
// the lower Qcomposite; equal scores: B goes when A has more clicks or starts earlier, else A.
TEST_F(TrainTrackerTest, SharedClickKeepsTheBetterTrain) {
  const struct {
    const char* name;
    bool afterPass;
    int32_t scoreA, scoreB;
    std::vector<int32_t> clicksA, clicksB;
    int32_t goes;  // 0: both stay
  } cases[] = {
      {"after the pass, lower Qcomposite A", true, 10, 20, {1, 3, 5, 7, 9}, {2, 3, 4, 6, 8}, 1},
      {"after the pass, lower Qcomposite B", true, 20, 10, {1, 3, 5, 7, 9}, {2, 3, 4, 6, 8}, 2},
      {"equal, A longer", true, 10, 10, {1, 3, 5, 7, 9, 11}, {2, 3, 4, 6, 8}, 2},
      {"equal, A earlier", true, 10, 10, {1, 3, 5, 7, 9}, {2, 3, 4, 6, 8}, 2},
      {"equal, A later and no longer", true, 10, 10, {2, 3, 5, 7, 9}, {1, 3, 4, 6, 8}, 1},
      {"nothing shared", true, 10, 20, {1, 3, 5, 7, 9}, {2, 4, 6, 8, 10}, 0},
      {"while offered, lower Qdecon B", false, 3, 1, {1, 3, 5, 7, 9}, {2, 3, 4, 6, 8}, 2},
      {"while offered, equal, A later", false, 3, 3, {2, 3, 5, 7, 9}, {1, 3, 4, 6, 8}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceMinute(RegularClicks(12, 100'000, 5'000));
    tFtrainRec& a = MakeTrain(1, c.clicksA);
    tFtrainRec& b = MakeTrain(2, c.clicksB);
    a.Qcomposite = a.Qdecon = c.scoreA;
    b.Qcomposite = b.Qdecon = c.scoreB;
    a.QdeconUpTo = a.Nin;
    b.QdeconUpTo = b.Nin;
    ResolveSharedClicks(1, 2, c.afterPass);
    EXPECT_EQ(Trains[1].Nin == 0, c.goes == 1);
    EXPECT_EQ(Trains[2].Nin == 0, c.goes == 2);
    VacateTrainSlot(1);
    VacateTrainSlot(2);
  }
}

// While clicks are offered, a weaker train of more than 10 slower clicks that starts more than 6
// clicks before the other is cut back to where the other begins (keeping at least 9) and ended.
TEST_F(TrainTrackerTest, SlowerSharerIsCutAtTheOthersStart) {
  PlaceMinute(RegularClicks(40, 100'000, 5'000));
  tFtrainRec& slow = MakeTrain(1, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23});
  tFtrainRec& fast = MakeTrain(2, {14, 15, 16, 17, 18, 19, 20, 21});
  slow.TrnStatus = fast.TrnStatus = tActive;
  slow.INTERVAL = 10'001;
  fast.INTERVAL = 5'000;
  slow.Qdecon = 1;
  fast.Qdecon = 2;
  slow.QdeconUpTo = slow.Nin;
  fast.QdeconUpTo = fast.Nin;
  ResolveSharedClicks(1, 2, false);
  EXPECT_EQ(slow.Nin, 9);
  EXPECT_EQ(slow.TrnLastClkN, 17);
  EXPECT_TRUE(slow.Truncated);
  EXPECT_EQ(slow.BoostQcompositeBy, 2);
  EXPECT_EQ(slow.TrnStatus, tEnded);
  EXPECT_EQ(fast.Nin, 8);

  // Twice the other's interval is not enough: the weaker goes.
  tFtrainRec& slow2 = MakeTrain(1, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23});
  slow2.INTERVAL = 10'000;
  slow2.Qdecon = 1;
  slow2.QdeconUpTo = slow2.Nin;
  ResolveSharedClicks(1, 2, false);
  EXPECT_EQ(Trains[1].Nin, 0);
}

// A branch copy that fits worse than the train it came from goes once it has more than 4 clicks,
// but only below the highest slot in use.
TEST_F(TrainTrackerTest, WorseBranchCopyGoes) {
  const struct {
    int32_t copyFits;
    bool slotAbove;
    bool goes;
  } cases[] = {{11, true, true}, {10, true, false}, {11, false, false}};
  for (const auto& c : cases) {
    PlaceMinute(RegularClicks(12, 100'000, 10'000));
    NTrnSlotsUsed = 0;
    tFtrainRec& origin = MakeTrain(1, {1, 2, 3, 4, 5});
    tFtrainRec& copy = MakeTrain(2, {1, 3, 5, 7, 9});
    if (c.slotAbove) MakeTrain(3, {11});
    origin.SumOfFitScores = 10;
    origin.SameStartAsTrn = 2;
    copy.SumOfFitScores = c.copyFits;
    copy.SameStartAsTrn = 1;
    OfferClickToTrains(12);
    EXPECT_EQ(copy.Nin == 0, c.goes) << c.copyFits << c.slotAbove;
    EXPECT_EQ(origin.SameStartAsTrn, c.goes ? 0 : 2);
    for (int32_t s = 1; s <= 3; ++s) VacateTrainSlot(s);
  }
}

// A minute without a sentinel above the amplitude threshold: one pass, no train.
TEST_F(TrainTrackerTest, QuietMinuteRunsOnePass) {
  auto clicks = RegularClicks(20, 100'000, 10'000, 40);
  for (auto& c : clicks) c.GoodStart = true;
  PlaceMinute(clicks);
  CurMinute.AdjustedSPLmin = 40;
  RunTrackerPasses();
  EXPECT_EQ(PassNumber, 1);
  EXPECT_EQ(PassBestQcomposite, -2'147'483'647);
  EXPECT_EQ(NTrnSlotsUsed, 0);
  EXPECT_EQ(MaxTrnSlots, 30);
}

// A clean regular train alone in its minute is found whole and allocated.
TEST_F(TrainTrackerTest, RegularTrainIsFoundAndAllocated) {
  auto clicks = RegularClicks(20, 100'000, 10'000);
  for (auto& c : clicks) {
    c.GoodStart = true;
    c.Clstr.HHiciPre = 10'000;
  }
  clicks.front().Clstr.HHiciPre = 0;
  PlaceMinute(clicks);
  CurMinute.AdjustedSPLmin = 10;
  RunTrackerPasses();
  ASSERT_EQ(SlotsWithClicks().size(), 1u);
  const int32_t s = SlotsWithClicks().front();
  const tFtrainRec& t = Trains[s];
  EXPECT_EQ(t.TrnStatus, tAllocated);
  EXPECT_EQ(t.Nin, 20);
  EXPECT_EQ(t.NinIncGaps, 20);
  EXPECT_EQ(t.FirstClkN, 1);
  EXPECT_EQ(t.TrnLastClkN, 20);
  EXPECT_EQ(t.tDuration5musec, 190'000);
  EXPECT_EQ(LastTrainClkN, 20);
  for (int32_t k = 1; k <= 20; ++k) {
    EXPECT_EQ(Clks[k].ClkStatus, tAllocatedClk) << k;
    EXPECT_EQ(Clks[k].ClkTrN, s) << k;
  }
}

}  // namespace
}  // namespace classifier
