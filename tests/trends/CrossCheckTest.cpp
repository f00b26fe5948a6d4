// The engine against an independent reimplementation (trend_crosscheck.py) fed the same draws.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/CrossCheck.h"
#include "trends/TrendEngine.h"
#include "TrendCrossCheck.h"
#include "TrendTestSupport.h"

namespace trends {
namespace {

using test::EngineResults;
using test::Results;
using test::WriteCase;

// Feeds the engine and a Python reimplementation the same case and the same random draws, then
// requires their results to agree. The case thins out site 1's days and sets a metric minimum that
// only some windows reach.
TEST(CrossCheck, TwoSitesAgreeWithTheIndependentScript) {
  const std::string python = VORN_PYTHON3;
  // VORN_PYTHON3 comes from the build; when it is empty the test fails instead of being skipped.
  ASSERT_FALSE(python.empty()) << "python3 is needed for the cross-check";
  constexpr uint64_t kSeed = 20240201;
  const std::string ballast = "5";

  test::tEngineHarness h;
  tTimeFrameEdits edits = test::FrameEdits("17", "3", "1", "18", "4", "15");
  edits.ApplyExclude1 = true;
  h.Frame(edits, 2);
  test::tSplitMixRandom random(kSeed);
  const tTrendServices sv = h.Services(random);
  tTrendState& s = h.State;
  s.NRuns = 150;
  s.MetricMinimum = 35000;  // reached by some windows of site 0 only
  InitTrendRun(s, sv, ballast);
  test::FillDays(s, 31, 0.85, 300);
  // Every third day of site 1 is reset to an empty tDayVals, leaving regular gaps in its data.
  for (int32_t i = 0; i < s.NDays; i += 3) s.SiteArr[1].SourceDayValArr[static_cast<size_t>(i)] = tDayVals{};
  test::SetDay(s, 1, s.NDays - 1, 50);  // the last array day: its redraw range holds few days with data
  test::SetDay(s, 1, s.NDays - 366, 40);

  // mkdtemp replaces the X's to create a new folder, which holds the case file and the script's
  // output.
  char dir[] = "/tmp/vorn_crosscheck_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string casePath = std::string(dir) + "/case.txt";
  const std::string outPath = std::string(dir) + "/out.txt";
  // The case file is written from the state before AnalyseTrendData runs on it.
  WriteCase(casePath, s, kSeed, ballast);
  ASSERT_EQ(AnalyseTrendData(s, sv), tRunOutcome::Completed);

  const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/trends/trend_crosscheck.py";
  const Results expected = testsupport::RunReferenceScript(python, script, casePath, outPath);
  // The folder is removed before any assertion below can return early.
  std::filesystem::remove_all(dir);
  ASSERT_FALSE(expected.empty());
  // Zero means that no result differs from the script's.
  EXPECT_EQ(testsupport::CompareWithReference(expected, EngineResults(s), "engine"), 0);
  // The case exercises what it is meant to.
  EXPECT_GT(s.Ballast, 0.0f);
  EXPECT_GT(s.GlobalResults.MedianTrend, 0.0f);
  EXPECT_GT(s.SiteArr[0].PyraCountWithMinDetections, 0);
  // Some, but not all, of site 0's PYRA count meet the minimum.
  EXPECT_LT(s.SiteArr[0].PyraCountWithMinDetections, s.SiteArr[0].PYRACount);
  EXPECT_GT(expected.size(), 20000u);
}

}  // namespace
}  // namespace trends
