#pragma once
// Trains as the tracker holds them while it works: active, grown click by click through the train
// extension, with every click of the minute a sentinel.

#include <gtest/gtest.h>

#include <vector>

#include "TrainFixture.h"
#include "classifier/Records.h"
#include "classifier/TrainFits.h"

namespace classifier::test {

// An active train in slot `slot` over the minute's clicks `clicks` (at least 2, in time order):
// the first two as the tracker pairs them, each later one taken as a perfectly fitting single
// candidate. Its windows then lie around its last interval.
inline tFtrainRec& GrowTrain(int32_t slot, const std::vector<int32_t>& clicks) {
  tFtrainRec& t = MakeTrain(slot, {clicks[0], clicks[1]});
  t.TrnStatus = tActive;
  t.INTERVAL = t.FirstInterval = t.SmallestInterval = t.LargestInterval = t.tDuration5musec;
  t.MadeAtClkN = clicks[0];
  t.TrnLastAmp = Clks[clicks[1]].MaxPk;
  t.tFminSoFar = std::min(Clks[clicks[0]].KHZ, Clks[clicks[1]].KHZ);
  t.tFmaxSoFar = std::max(Clks[clicks[0]].KHZ, Clks[clicks[1]].KHZ);
  t.SingleTarget = t.TrnEndTime5musec + t.INTERVAL;
  t.SingleEarly = t.SingleTarget - t.INTERVAL / 4;
  t.SingleLate = t.SingleTarget + t.INTERVAL / 4;
  t.DoubleLate = t.SingleLate;
  for (std::size_t i = 2; i < clicks.size(); ++i) {
    const int32_t k = clicks[i];
    t.BestSfit = {0, 0, 0, k, Clks[k].Time5musec};
    ExtendTrain(slot, tSingle, true);
  }
  return t;
}

// n clicks `step` ticks apart from `from`, amplitude `amp`.
inline std::vector<tTDAClkRec> RegularClicks(int32_t n, int32_t from, int32_t step, int32_t amp = 100) {
  std::vector<tTDAClkRec> clicks;
  for (int32_t i = 0; i < n; ++i) clicks.push_back(KeptClick(from + step * i, 130, amp));
  return clicks;
}

// The numbers 1..n.
inline std::vector<int32_t> FirstClicks(int32_t n) {
  std::vector<int32_t> v;
  for (int32_t k = 1; k <= n; ++k) v.push_back(k);
  return v;
}

}  // namespace classifier::test
