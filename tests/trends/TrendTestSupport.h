#pragma once
// Fixtures of the trend tests: a recording message sink, known random draws and small states.

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "trends/TimeFrame.h"
#include "trends/TrendEngine.h"
#include "trends/TrendServices.h"
#include "trends/TrendState.h"

namespace trends::test {

class tRecordingSink : public tTrendMessageSink {
 public:
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  void AddTrendLogLine(tLogColour colour, const std::string& text) override { Log.emplace_back(colour, text); }
  std::string NowText() override { return "1/2/2024 10:30"; }
  std::vector<std::string> Messages;
  std::vector<std::pair<tLogColour, std::string>> Log;
};

// splitmix64; a draw is lo + next mod (hi - lo). The cross-check script draws the same way.
class tSplitMixRandom : public tTrendRandom {
 public:
  explicit tSplitMixRandom(uint64_t seed) : State(seed) {}
  void Seed() override {}
  int32_t Uniform(int32_t lo, int32_t hi) override {
    ++Draws;
    return lo + static_cast<int32_t>(Next() % static_cast<uint64_t>(hi - lo));
  }
  uint64_t Next() {
    uint64_t z = (State += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  uint64_t State;
  int64_t Draws = 0;
};

// Hands out listed draws (each must lie in the range asked for), then `fallback` for ever.
class tScriptedRandom : public tTrendRandom {
 public:
  explicit tScriptedRandom(std::deque<int32_t> draws, int32_t fallback = -1)
      : Draws(std::move(draws)), Fallback(fallback) {}
  void Seed() override {}
  int32_t Uniform(int32_t lo, int32_t hi) override {
    Ranges.emplace_back(lo, hi);
    int32_t v = Fallback;
    if (!Draws.empty()) {
      v = Draws.front();
      Draws.pop_front();
    }
    EXPECT_TRUE(v >= lo && v < hi) << v << " outside " << lo << ".." << hi - 1;
    return v < lo || v >= hi ? lo : v;
  }
  std::deque<int32_t> Draws;
  int32_t Fallback;
  std::vector<std::pair<int32_t, int32_t>> Ranges;
};

struct tEngineHarness {
  tRecordingSink Sink;
  bool BatchRunning = false;
  int Pumps = 0;
  int StopAfterPumps = -1;  // sets PyraStop at that pump
  tTrendState State;

  tTrendServices Services(tTrendRandom& random) {
    return tTrendServices{Sink, random, [this] {
                            if (++Pumps == StopAfterPumps) State.PyraStop = true;
                          },
                          &BatchRunning};
  }

  // Confirms the frame and creates `sites` sites; their day values are set after InitTrendRun.
  void Frame(const tTimeFrameEdits& edits, int sites) {
    ASSERT_TRUE(ConfirmTimeFrame(State, edits, Sink));
    for (int k = 0; k < sites; ++k) AddTrendSite(State, "S" + std::to_string(k), false);
  }

  // Frame, sites and InitTrendRun for `runs` runs: ready for day values.
  tTrendServices Start(const tTimeFrameEdits& edits, int sites, int runs, tTrendRandom& random,
                       const std::string& ballast = "0") {
    Frame(edits, sites);
    const tTrendServices sv = Services(random);
    State.NRuns = runs;
    InitTrendRun(State, sv, ballast);
    return sv;
  }

  // Days marked and matched and copied for resampling, as before the first run.
  void MatchAndCopy(const tTrendServices& sv) {
    ASSERT_TRUE(MarkSiteDays(State, sv));
    for (int k = 0; k < static_cast<int>(State.SiteArr.size()); ++k) {
      ASSERT_TRUE(MatchSiteDays(State, sv, k));
      tSiteRec& site = State.SiteArr[static_cast<size_t>(k)];
      site.ResampledDayValArr = site.SourceDayValArr;
    }
  }
};

inline tTimeFrameEdits FrameEdits(const std::string& startYr, const std::string& startMonth,
                                  const std::string& startDay, const std::string& endYr,
                                  const std::string& endMonth, const std::string& endDay) {
  tTimeFrameEdits e;
  e.TrendStartYr = startYr;
  e.TrendStartMonth = startMonth;
  e.TrendStartDay = startDay;
  e.TrendEndYr = endYr;
  e.TrendEndMonth = endMonth;
  e.TrendEndDay = endDay;
  return e;
}

inline void SetDay(tTrendState& s, int site, int32_t index, int64_t value) {
  tDayVals& d = s.SiteArr.at(static_cast<size_t>(site)).SourceDayValArr.at(static_cast<size_t>(index));
  d.Value = value;
  d.OriginalData = true;
}

// Day values with gaps: each day has data with probability `coverage`, values up to maxValue,
// and one 60-day gap per site.
inline void FillDays(tTrendState& s, uint64_t seed, double coverage, int64_t maxValue) {
  tSplitMixRandom gen(seed);
  for (int site = 0; site < static_cast<int>(s.SiteArr.size()); ++site) {
    const int32_t gapStart = static_cast<int32_t>(gen.Next() % static_cast<uint64_t>(s.NDays - 60));
    for (int32_t i = 0; i < s.NDays; ++i) {
      const double u = static_cast<double>(gen.Next() >> 11) / 9007199254740992.0;
      if (u >= coverage || (i >= gapStart && i < gapStart + 60)) continue;
      SetDay(s, site, i, static_cast<int64_t>(gen.Next() % static_cast<uint64_t>(maxValue + 1)));
    }
  }
}

}  // namespace trends::test
