#pragma once
// Hand-filled minutes and trains for the rules that describe a train: clicks are placed in Clks as
// the click intake leaves them, and a train slot is filled as the tracker leaves an ended train.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cards/CardSeries.h"
#include "classifier/Records.h"
#include "files/SharedState.h"

namespace classifier::test {

// Seeded random values for the checks against the separate implementations, the same on every
// platform.
class Random {
 public:
  explicit Random(uint64_t seed) : rng_(seed) {}
  int32_t In(int32_t lo, int32_t hi) { return rng_.Between(lo, hi); }
  bool Chance(int32_t percent) { return In(1, 100) <= percent; }
  // v moved by up to `by` either way, kept within lo..hi.
  int32_t Near(int32_t v, int32_t by, int32_t lo, int32_t hi) { return std::clamp(v + In(-by, by), lo, hi); }

 private:
  cards::Rng rng_;
};

// A kept click: a plausible porpoise-like click unless the test says otherwise; its own
// one-click group, as the intake leaves every click before clusters are formed.
inline tTDAClkRec KeptClick(int32_t time, int32_t khz = 130, int32_t amp = 100) {
  tTDAClkRec c = EmptyClick;
  c.Time5musec = time;
  c.KHZ = khz;
  c.EndF = khz;
  c.MaxPk = amp;
  c.PkMinus1 = std::max(1, amp / 2);
  c.Pkplus1 = std::max(1, amp / 2);
  c.Ncyc = 8;
  c.PkAt = 4;
  c.IPIbefore = 255;
  c.IPIpreMax = c.IPIatMax = c.IPIplus1 = c.IPIplus2 = 31;
  c.Clstr.cFmin = c.Clstr.cFmax = khz;
  return c;
}

// Clicks 1..n of the minute; a click whose group is unset is its own group.
inline void PlaceMinute(const std::vector<tTDAClkRec>& clicks) {
  for (std::size_t i = 0; i < clicks.size(); ++i) {
    const int32_t k = static_cast<int32_t>(i) + 1;
    tTDAClkRec& c = Clks[k];
    c = clicks[i];
    c.ClkArrN = k;
    if (c.Clstr.GroupEndN == 0) c.Clstr.GroupStartN = c.Clstr.GroupEndN = k;
  }
  CurMinute.NClks = static_cast<int32_t>(clicks.size());
}

// Slot `slot` as the tracker leaves an ended train of the listed clicks.
inline tFtrainRec& MakeTrain(int32_t slot, const std::vector<int32_t>& clicks) {
  tFtrainRec& t = Trains[slot];
  t = Trains[0];
  t.Nin = static_cast<int32_t>(clicks.size());
  for (int32_t i = 1; i <= t.Nin; ++i) TrnClkList[slot][i] = clicks[static_cast<std::size_t>(i - 1)];
  t.FirstClkN = clicks.front();
  t.TrnLastClkN = clicks.back();
  t.StartTime5musec = Clks[t.FirstClkN].Time5musec;
  t.TrnEndTime5musec = Clks[t.TrnLastClkN].Time5musec;
  t.tDuration5musec = t.TrnEndTime5musec - t.StartTime5musec;
  t.TrnStatus = tEnded;
  NTrnSlotsUsed = std::max(NTrnSlotsUsed, slot);
  return t;
}

// A minute of one train in slot 1 whose clicks follow the given intervals, nothing between
// them; amplitudes repeat `amps` (100 when empty).
inline tFtrainRec& TrainOfIntervals(const std::vector<int32_t>& intervals, const std::vector<int32_t>& amps = {}) {
  std::vector<tTDAClkRec> clicks;
  int32_t time = 100'000;
  for (std::size_t i = 0; i <= intervals.size(); ++i) {
    clicks.push_back(KeptClick(time, 130, amps.empty() ? 100 : amps[i % amps.size()]));
    if (i < intervals.size()) time += intervals[i];
  }
  PlaceMinute(clicks);
  std::vector<int32_t> numbers;
  for (int32_t k = 1; k <= static_cast<int32_t>(clicks.size()); ++k) numbers.push_back(k);
  return MakeTrain(1, numbers);
}

// Work arrays of one file and default settings.
class TrainFixture : public testing::Test {
 protected:
  TrainFixture() {
    SizeClassifierArrays(0, 1);
    FileResults = tTNfileProcessRec{};
    Settings = tClassifierSettings{};
    files::NBHFsettings = files::tNBHFsettings{};
  }
  ~TrainFixture() override { FreeClassifierArrays(); }
};

}  // namespace classifier::test
