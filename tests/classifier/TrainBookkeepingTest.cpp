#include "classifier/TrainBookkeeping.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "TrackerFixture.h"
#include "classifier/DerivativesExport.h"
#include "classifier/Records.h"
#include "classifier/TrainArithmetic.h"
#include "files/RangeError.h"

namespace classifier {
namespace {

using test::FirstClicks;
using test::GrowTrain;
using test::KeptClick;
using test::MakeTrain;
using test::PlaceMinute;
using test::RegularClicks;
using test::TrainOfIntervals;

// The four entries of a ring of the last four clicks.
void SetRing(files::CheckedArray<int32_t, 0, 3>& ring, std::array<int32_t, 4> v) {
  for (int32_t k = 0; k < 4; ++k) ring[k] = v[static_cast<std::size_t>(k)];
}

// A packed fit of the given time fit and interval type.
int32_t Fit(int32_t timeFit, tIntervalType it = tSingle) { return timeFit << 8 | it << 16; }

class TrainBookkeepingTest : public test::TrainFixture {
 protected:
  // Train 1 over clicks 1..n with the given packed fits of entries 3.., every other entry single.
  tFtrainRec& TrainWithFits(const std::vector<int32_t>& intervals, const std::vector<int32_t>& fits) {
    tFtrainRec& t = TrainOfIntervals(intervals);
    for (int32_t k = 1; k <= t.Nin; ++k) TrnFitList[1][k] = Fit(0);
    for (std::size_t i = 0; i < fits.size(); ++i) TrnFitList[1][3 + static_cast<int32_t>(i)] = fits[i];
    return t;
  }
};

// The last clicks go while their time fit is above 15, but 5 clicks stay.
TEST_F(TrainBookkeepingTest, PoorTimeFitsAreTrimmed) {
  const struct {
    std::vector<int32_t> fits;  // of entries 3..8
    int32_t nin;
  } cases[] = {
      {{Fit(0), Fit(0), Fit(0), Fit(0), Fit(16), Fit(16)}, 6},
      {{Fit(0), Fit(0), Fit(0), Fit(0), Fit(16), Fit(15)}, 8},
      {{Fit(0), Fit(0), Fit(40), Fit(40), Fit(40), Fit(40)}, 5},
  };
  for (const auto& c : cases) {
    tFtrainRec& t = TrainWithFits(std::vector<int32_t>(7, 1000), c.fits);
    t.Next4slot = 2;
    SetRing(t.SumOfTimeFitsArr, {10, 11, 12, 13});
    TrimPoorTimeFits(1);
    EXPECT_EQ(t.Nin, c.nin);
    EXPECT_EQ(t.TrnLastClkN, c.nin);
    EXPECT_EQ(t.TrnEndTime5musec, 100'000 + 1000 * (c.nin - 1));
    EXPECT_EQ(t.Truncated, c.nin < 8);
    // The running totals as they stood after the new last click.
    if (c.nin == 6) {
      EXPECT_EQ(t.SumOfTimeFits, 10);
    }
  }
}

// A train with half or double intervals loses its tail back to two single intervals, keeping 5
// clicks; then intervals that equal their two neighbours together mark a missed click.
TEST_F(TrainBookkeepingTest, GapsAreMarkedAfterTheTailIsTrimmed) {
  const struct {
    const char* name;
    std::vector<int32_t> intervals;
    std::vector<int32_t> fits;  // of entries 3..
    int32_t nin;
    std::vector<int32_t> marked;
  } cases[] = {
      {"1000, 2000, 1000", {1000, 1000, 2000, 1000, 1000, 1000}, {}, 7, {4}},
      {"the next comparison takes 1000 before the middle", {1000, 1000, 2000, 1000, 100}, {}, 6, {4, 5}},
      {"no gap", {1000, 1000, 1100, 1000, 1000}, {}, 6, {}},
      {"ends on two singles",
       {1000, 1000, 1000, 1000, 1000, 500, 500},
       {Fit(0), Fit(0), Fit(0), Fit(0), Fit(0, tHalf), Fit(0)},
       6,
       {}},
      {"keeps 5", {1000, 1000, 1000, 1000, 1000, 1000}, {Fit(0), Fit(0, tDouble), Fit(0, tHalf), Fit(0, tHalf)}, 5, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tFtrainRec& t = TrainWithFits(c.intervals, c.fits);
    TrimAndMarkGaps(1);
    EXPECT_EQ(t.Nin, c.nin);
    EXPECT_EQ(t.NofGaps, static_cast<int32_t>(c.marked.size()));
    std::vector<int32_t> marked;
    for (int32_t k = 1; k <= t.Nin; ++k)
      if (TrnClkList[1][k] & kMissedClickMark) marked.push_back(k);
    EXPECT_EQ(marked, c.marked);
  }
}

// A train of 5 to 7 clicks stays only when its first click is no louder than its second, its last
// no louder than the one before, and six eighths of its duration are clear before and after it.
TEST_F(TrainBookkeepingTest, ShortTrainsNeedAClearProfile) {
  const struct {
    const char* name;
    std::vector<int32_t> amps;
    int32_t before, after;  // clear ticks around the 4,000-tick train
    bool kept;
  } cases[] = {
      {"rise and fall, clear", {90, 100, 120, 100, 90}, 3000, 3000, true},
      {"loud first click", {110, 100, 120, 100, 90}, 3000, 3000, false},
      {"loud last click", {90, 100, 120, 100, 110}, 3000, 3000, false},
      {"5/8 clear before", {90, 100, 120, 100, 90}, 2999, 3000, false},
      {"5/8 clear after", {90, 100, 120, 100, 90}, 3000, 2999, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<tTDAClkRec> clicks = {KeptClick(10'000), KeptClick(100'000 - c.before)};
    for (int32_t i = 0; i < 5; ++i) clicks.push_back(KeptClick(100'000 + 1000 * i, 130, c.amps[i]));
    clicks.push_back(KeptClick(104'000 + c.after));
    PlaceMinute(clicks);
    tFtrainRec& t = MakeTrain(1, {3, 4, 5, 6, 7});
    t.TrnStatus = tActive;
    t.INTERVAL = 1000;
    EndTrain(1);
    EXPECT_EQ(t.Nin, c.kept ? 5 : 0);
    if (c.kept) {
      EXPECT_EQ(t.TrnStatus, tEnded);
      EXPECT_EQ(t.tPreDivDuration, 6);
      EXPECT_EQ(t.tPostDivDuration, 6);
      EXPECT_EQ(t.NinIncGaps, 5);
      EXPECT_EQ(t.QscoreUpTo, 5);  // described
    }
  }
}

// A train whose rolling fit ends it loses its weak tail and is ended once: its missed clicks are
// counted once into NinIncGaps.
TEST_F(TrainBookkeepingTest, TrainEndedAfterItsWeakTailCountsItsGapsOnce) {
  tFtrainRec& t = TrainWithFits({1000, 1000, 2000, 1000, 1000, 1000, 1000, 1000, 1000},
                                {Fit(0), Fit(0, tDouble), Fit(0), Fit(0), Fit(0), Fit(0), Fit(0), Fit(0)});
  t.TrnStatus = tActive;
  t.nDblIntvls = 1;
  t.INTERVAL = 1000;
  t.Next4slot = 3;
  SetRing(t.FitScoreArr, {5, 5, 5, 120});
  t.nDoublesArr.fill(1);
  t.RollingFit = 135;
  const uint64_t before = EndTrainCalls;
  EndTrain(1);
  EXPECT_EQ(EndTrainCalls - before, 2u);  // the weak tail's nested ending
  EXPECT_EQ(t.TrnStatus, tEnded);
  EXPECT_EQ(t.Nin, 8);  // the last two clicks, from the fit of 5 on
  EXPECT_TRUE(t.Truncated);
  EXPECT_EQ(t.NofGaps, 1);
  EXPECT_EQ(t.NinIncGaps, 9);
}

// The same when the pending single candidate that an ending train takes ends it (here a click of a
// cluster too large for a train).
TEST_F(TrainBookkeepingTest, TrainEndedByItsLastCandidateCountsItsGapsOnce) {
  std::vector<tTDAClkRec> clicks;
  for (const int32_t time : {100'000, 101'000, 102'000, 104'000, 105'000, 106'000, 107'000, 108'000, 109'000})
    clicks.push_back(KeptClick(time));
  clicks.back().Clstr.cNall = 501;
  PlaceMinute(clicks);
  tFtrainRec& t = MakeTrain(1, FirstClicks(8));
  for (int32_t k = 1; k <= 8; ++k) TrnFitList[1][k] = Fit(0);
  TrnFitList[1][4] = Fit(0, tDouble);
  t.TrnStatus = tActive;
  t.nDblIntvls = 1;
  t.INTERVAL = 1000;
  t.BestSfit = {0, 0, 10, 9, 109'000};
  const uint64_t before = EndTrainCalls;
  EndTrain(1);
  EXPECT_EQ(EndTrainCalls - before, 2u);
  EXPECT_EQ(t.TrnStatus, tEnded);
  EXPECT_EQ(t.Nin, 8);
  EXPECT_EQ(t.NofGaps, 1);
  EXPECT_EQ(t.NinIncGaps, 9);
}

// The running totals a cut takes back come from the ring, N entries before the newest.
TEST_F(TrainBookkeepingTest, CutTakesTheRunningTotalsBack) {
  for (const int32_t n : {1, 3, 5}) {
    tFtrainRec& t = TrainOfIntervals(std::vector<int32_t>(11, 1000));
    t.Next4slot = 2;
    SetRing(t.SumOfTimeFitsArr, {10, 11, 12, 13});
    SetRing(t.nDoublesArr, {20, 21, 22, 23});
    SetRing(t.NofBestsArr, {30, 31, 32, 33});
    SetRing(t.nEarlySentArr, {40, 41, 42, 43});
    SetRing(t.nPossSentArr, {50, 51, 52, 53});
    t.Nin -= n;
    CutTrainTail(1, n);
    const int32_t k = (2 - n % 4 + 4) % 4;
    EXPECT_EQ(t.SumOfTimeFits, 10 + k) << n;
    EXPECT_EQ(t.nDblIntvls, 20 + k);
    EXPECT_EQ(t.TotalNofBests, 30 + k);
    EXPECT_EQ(t.nEarlySentWtd, 40 + k);
    EXPECT_EQ(t.nPossSentWtd, 50 + k);
    EXPECT_EQ(t.TrnLastClkN, 12 - n);
    EXPECT_EQ(t.tDuration5musec, 1000 * (11 - n));
    EXPECT_TRUE(t.Truncated);
  }
}

// Two trains are joined when the later one's first interval and the gap less two of the earlier
// one's intervals both lie within half the later one's first interval.
TEST_F(TrainBookkeepingTest, TrainsOneMissedClickApartAreJoined) {
  const struct {
    int32_t firstInterval, gap;
    bool joined;
  } cases[] = {{10'000, 20'000, true}, {14'999, 27'000, true}, {20'000, 20'000, false}, {10'000, 25'000, false}};
  for (const auto& c : cases) {
    auto clicks = RegularClicks(6, 100'000, 10'000);
    const int32_t start = 150'000 + c.gap;
    for (int32_t i = 0; i < 5; ++i) clicks.push_back(KeptClick(start + c.firstInterval * i));
    PlaceMinute(clicks);
    NTrnSlotsUsed = 0;
    tFtrainRec& later = MakeTrain(1, {7, 8, 9, 10, 11});
    tFtrainRec& earlier = MakeTrain(2, FirstClicks(6));
    earlier.INTERVAL = 10'000;
    later.FirstInterval = c.firstInterval;
    later.INTERVAL = 7'777;
    earlier.NofGaps = 1;
    later.NofGaps = 2;
    earlier.nDblIntvls = 3;
    later.nDblIntvls = 4;
    earlier.SumOfFitScores = 5;
    later.SumOfFitScores = 6;
    earlier.SmallestInterval = 10'000;
    later.SmallestInterval = 9'000;
    later.tClstrSeq.MaxNinSeq = 8;
    earlier.QscoreUpTo = 6;
    FindTrainsToJoin();
    EXPECT_EQ(later.Nin == 0, c.joined) << c.firstInterval << " " << c.gap;
    if (!c.joined) continue;
    EXPECT_TRUE(earlier.Joined);
    EXPECT_EQ(earlier.Nin, 11);
    for (int32_t k = 1; k <= 11; ++k) EXPECT_EQ(TrainClick(2, k), k);
    EXPECT_EQ(Clks[7].PrecedingMissedClk, 1);
    EXPECT_EQ(earlier.NofGaps, 4);
    EXPECT_EQ(earlier.NinIncGaps, 15);
    EXPECT_EQ(earlier.nDblIntvls, 8);
    EXPECT_EQ(earlier.INTERVAL, 7'777);
    EXPECT_EQ(earlier.SumOfFitScores, 11);
    EXPECT_EQ(earlier.SmallestInterval, 9'000);
    EXPECT_EQ(earlier.tClstrSeq.MaxNinSeq, 8);
    EXPECT_EQ(earlier.TrnEndTime5musec, start + 4 * c.firstInterval);
    EXPECT_EQ(earlier.TrnLastClkN, 11);
    EXPECT_EQ(earlier.QscoreUpTo, 0);
    EXPECT_EQ(FileResults.nJoinedTrns, 1);
    FileResults.nJoinedTrns = 0;
  }
}

// Overlapping trains whose clicks alternate for more than 4 in a row are an echo pair; the echo
// is the one whose alternating clicks follow the other's more closely. A run is counted where the
// alternation breaks.
TEST_F(TrainBookkeepingTest, AlternatingTrainsAreAnEchoPair) {
  const struct {
    const char* name;
    std::vector<int32_t> a, b;
    int32_t preA, preB;
    int32_t qclassA = 2;
    int32_t echoOf = 0;  // the partner train 1 gets; 0 none
    bool aIsEcho = false;
  } cases[] = {
      {"alternating, b closer", {1, 3, 5, 7, 9, 11, 12, 13}, {2, 4, 6, 8, 10, 14, 15, 16}, 900, 100, 2, 2, false},
      {"alternating, a closer", {1, 3, 5, 7, 9, 11, 12, 13}, {2, 4, 6, 8, 10, 14, 15, 16}, 100, 900, 2, 2, true},
      {"a not graded", {1, 3, 5, 7, 9, 11, 12, 13}, {2, 4, 6, 8, 10, 14, 15, 16}, 100, 900, 0, 0, false},
      {"in blocks", {1, 2, 3, 4, 9, 10, 11, 12}, {5, 6, 7, 8, 13, 14, 15, 16}, 100, 900, 2, 0, false},
      {"the same clicks", {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, 100, 900, 2, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto clicks = RegularClicks(16, 100'000, 1000);
    for (int32_t k : c.a) clicks[k - 1].Clstr.HHiciPre = c.preA;
    for (int32_t k : c.b) clicks[k - 1].Clstr.HHiciPre = c.preB;
    PlaceMinute(clicks);
    NTrnSlotsUsed = 0;
    tFtrainRec& a = MakeTrain(1, c.a);
    tFtrainRec& b = MakeTrain(2, c.b);
    a.Qclass3Hi = c.qclassA;
    b.Qclass3Hi = 2;
    ResolveOverlappingTrains();
    EXPECT_EQ(a.TrnIsEchoOfTrN, c.echoOf);
    EXPECT_EQ(b.TrnIsEchoOfTrN, c.echoOf ? 1 : 0);
    EXPECT_EQ(a.PossEcho, c.echoOf && c.aIsEcho);
    EXPECT_EQ(b.PossEcho, c.echoOf && !c.aIsEcho);
  }
}

TEST_F(TrainBookkeepingTest, AllocatedClicksBelongToTheirTrain) {
  PlaceMinute(RegularClicks(9, 100'000, 1000));
  MakeTrain(4, {2, 4, 6, 8});
  TrnClkList[4][3] |= kMissedClickMark;
  AllocateTrainClicks(4);
  EXPECT_EQ(Trains[4].TrnStatus, tAllocated);
  EXPECT_EQ(LastTrainClkN, 8);
  for (int32_t k = 1; k <= 9; ++k) {
    const bool inTrain = k % 2 == 0 && k < 9;
    EXPECT_EQ(Clks[k].ClkStatus, inTrain ? tAllocatedClk : tSentinel) << k;
    EXPECT_EQ(Clks[k].ClkTrN, inTrain ? 4 : 0) << k;
    EXPECT_EQ(Clks[k].PrecedingMissedClk, k == 6 ? 1 : 0) << k;
  }
}

// A minute of more than 65,535 kept clicks keeps whole click numbers in its trains.
TEST_F(TrainBookkeepingTest, ClickNumbersAbove65535) {
  SizeClassifierArrays(70'000, 1);
  std::vector<tTDAClkRec> clicks(65'999, KeptClick(1));
  for (int32_t i = 0; i < 65'999; ++i) clicks[i].Time5musec = 1 + i;
  for (int32_t i = 0; i < 8; ++i) clicks.push_back(KeptClick(100'000 + 10'000 * i));
  PlaceMinute(clicks);
  std::vector<int32_t> train;
  for (int32_t k = 66'000; k < 66'008; ++k) train.push_back(k);
  GrowTrain(1, train);
  AllocateTrainClicks(1);
  NumberTrainsInMinute();
  for (int32_t k = 66'000; k < 66'008; ++k) {
    EXPECT_EQ(Clks[k].ClkTrN, 1) << k;
    EXPECT_EQ(Clks[k].VN3TrN, 1) << k;
    EXPECT_EQ(Clks[k - 65'536].ClkTrN, 0) << k;
  }
  EXPECT_EQ(LastTrainClkN, 66'007);
}

TEST_F(TrainBookkeepingTest, FlagByte) {
  const struct {
    int32_t qclass;
    files::tSpClass sp;
    bool mark, echo, spGood;
    int32_t rate;
    int32_t flag;  // -1: a range error
  } cases[] = {
      {3, files::spHP, false, false, true, 0, 0x43},
      {2, files::spDOL, false, true, false, 6, 2 | 4 | 0x20 | 0x80},
      {1, files::spPossSON, false, false, false, 5, 1 | 8},
      {0, files::spSON, true, true, true, 9, 12 | 0x10 | 0x20 | 0x40 | 0x80},
      {4, files::spSON, true, true, true, 9, -1},
      {-9, files::spUNX, false, false, true, 0, -1},
  };
  for (const auto& c : cases) {
    PlaceMinute(RegularClicks(6, 100'000, 1000));
    tFtrainRec& t = MakeTrain(1, {2, 3, 4, 5, 6});
    Settings.GoodRateThresh = 5;
    t.Qclass3Hi = c.qclass;
    t.SpClass = c.sp;
    t.MarkThisTrain = c.mark;
    t.TrnIsEchoOfTrN = c.echo ? 2 : 0;
    t.TrnSpGood = c.spGood;
    t.tRateGoodScore = c.rate;
    t.tUpgradeCode = 77;
    t.tWUTSrisk = 9;
    if (c.flag < 0) {
      EXPECT_THROW(BuildTrainFlagByte(), files::ERangeError) << c.qclass;
      continue;
    }
    BuildTrainFlagByte();
    EXPECT_EQ(Clks[4].QrecByte, c.flag) << c.qclass;
    EXPECT_EQ(Clks[4].Byte8in249rec, 77);
    EXPECT_EQ(Clks[4].WUTSrisk, 7);
    EXPECT_EQ(Clks[1].QrecByte, 0);
    if (c.sp == files::spPossSON) {
      EXPECT_EQ(t.SpClass, files::spUNX);
    }
  }
}

struct CountingWriter : TDerivativesWriter {
  std::vector<int32_t> slots;
  void WriteDerivativesLine(int32_t Slot) override { slots.push_back(Slot); }
};

// Every train with clicks is numbered in order of its start (equal starts in slot order), 255 is
// followed by 1, the template keeps its number, and the derivatives export gets one line per train
// in slot order after its clicks are tagged.
TEST_F(TrainBookkeepingTest, TrainsAreNumberedByTheirStart) {
  std::vector<tTDAClkRec> clicks;
  for (int32_t i = 0; i < 300; ++i) clicks.push_back(KeptClick(30'000 * i));
  PlaceMinute(clicks);
  // Train s starts at click 302 - s (so later slots start earlier), but trains 1 and 2 both at
  // tick 0 (click 1), and train 299 not at all.
  for (int32_t s = 1; s <= 300; ++s) MakeTrain(s, {s <= 2 ? 1 : 302 - s});
  VacateTrainSlot(299);
  CountingWriter writer;
  DerivativesWriter = &writer;
  DerivativesExportOn = true;
  NumberTrainsInMinute();
  DerivativesExportOn = false;
  DerivativesWriter = nullptr;

  EXPECT_EQ(Trains[1].TrNumberInVN3, 1);
  EXPECT_EQ(Trains[2].TrNumberInVN3, 2);
  EXPECT_EQ(Trains[300].TrNumberInVN3, 3);  // the earliest after tick 0
  EXPECT_EQ(Trains[298].TrNumberInVN3, 4);
  EXPECT_EQ(Trains[47].TrNumberInVN3, 255);
  EXPECT_EQ(Trains[46].TrNumberInVN3, 1);
  EXPECT_EQ(Trains[3].TrNumberInVN3, 44);
  EXPECT_EQ(Trains[299].TrNumberInVN3, 0);
  EXPECT_EQ(Trains[0].TrNumberInVN3, 0);
  EXPECT_EQ(Clks[4].VN3TrN, 4);
  EXPECT_EQ(Clks[4].ClkTrN, 298);
  std::vector<int32_t> expected;
  for (int32_t s = 1; s <= 300; ++s)
    if (s != 299) expected.push_back(s);
  EXPECT_EQ(writer.slots, expected);

  // Without the export running nothing is written.
  DerivativesWriter = &writer;
  writer.slots.clear();
  NumberTrainsInMinute();
  DerivativesWriter = nullptr;
  EXPECT_TRUE(writer.slots.empty());
}

TEST_F(TrainBookkeepingTest, EchoPartnersAreTaggedWithTheirNumbers) {
  PlaceMinute(RegularClicks(6, 100'000, 1000));
  MakeTrain(1, {2, 4, 6});
  MakeTrain(2, {1, 3, 5});
  Trains[1].TrnIsEchoOfTrN = 2;
  Trains[2].TrnIsEchoOfTrN = 1;
  NumberTrainsInMinute();
  EXPECT_EQ(Clks[1].VN3TrN, 1);
  EXPECT_EQ(Clks[2].VN3TrN, 2);
  EXPECT_EQ(Clks[2].EchoPairTrN, 1);
  EXPECT_EQ(Clks[1].EchoPairTrN, 2);
}

}  // namespace
}  // namespace classifier
