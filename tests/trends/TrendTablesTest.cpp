// The result tables' cells and the lines that depend on the runs, the sites and the input.

#include "trends/TrendTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/DateSerial.h"
#include "TrendTestSupport.h"

namespace trends {
namespace {

// Cuts the text into lines at each CRLF, dropping the separators themselves.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(TrendTables, CellsAreTheProgramsNumberAndDateTexts) {
  EXPECT_EQ(FloatCell(1.05f), "1.04999995231628") << "a Single widened";
  EXPECT_EQ(FloatCell(0.78125f), "0.78125");
  const struct {
    double Value;
    const char* Percent;
    const char* Percent2;
  } cases[] = {{50, "50.000", "50.00"}, {-25, "-25.000", "-25.00"}, {45.678, "45.700", "45.70"},
               {5.5, "5.500", "5.50"},   {0.0123456, "0.012", "0.01"},  {12345.6, "1.23E4", "1.23E4"}};
  for (const auto& c : cases) {
    EXPECT_EQ(PercentCell(c.Value), c.Percent) << c.Value;
    EXPECT_EQ(Percent2Cell(c.Value), c.Percent2) << c.Value;
  }
  // Dates print day first, each part of the day and month in two digits.
  EXPECT_EQ(DateCell(files::DateToSerial(2024, 3, 5)), "05/03/2024");
}

// Three sites over one year's frame: A selected with results, B selected without matched data,
// C unticked.
class TrendTablesTest : public ::testing::Test {
 protected:
  // The frame edits give a trend from 2017/1/1 to 2018/1/1, with three sites.
  TrendTablesTest() {
    h.Frame(test::FrameEdits("17", "1", "1", "17", "12", "31"), 3);
    tTrendState& s = h.State;
    s.SiteArr[0].SiteCode = "A";
    s.SiteArr[1].SiteCode = "B";
    s.SiteArr[2].SiteCode = "C";
    s.SiteArr[2].UserSelectedForAnalysis = false;
    s.NRuns = 101;
    s.Ballast = 2.5f;
    s.BallastIntensity = 5;
    s.MetricName = "DPM/day";
    s.FilterTexts = {"No click filters", "No train filters", "Metric: DPM/day"};
    tGlobalRec& g = s.GlobalResults;
    g.YearVals.assign(static_cast<size_t>(s.NTrend), tGlobalYearVals{});
    // Trend value 0 alone has matched days; with Ballast 2.5 the overall table shows its Yr2 sum
    // of 40 as 42.5, and its empty Yr1 sum as 3.5.
    g.YearVals[0] = {.SitesWithData = 1, .NofMatchedDays = 3, .AllRunsYr1Sum = 0, .AllRunsYr2Sum = 40, .PyraVal = 1.5f,
                     .RelativeCentile5 = 1.25f, .RelativeCentile95 = 1.75f};
    g.MedianTrend = 1.5f;
    g.Mean5thCentile = 1.0f;
    g.Mean95thCentile = 2.0f;
    g.MeanResampledTrend = 0.75f;
    g.PYRACount = 2;
    // Mean Yr1sum divides by PYRACount and then by NRuns: 1010 / 2 / 101 = 5.
    g.AllRunsYr1Sums = 1010;
    g.AllRunsYr2Sums = 2121;  // 2121 / 2 / 101 = 10.5: to the even neighbour
    g.FirstValidDay = files::DateToSerial(2016, 3, 1);
    g.LastValidDay = files::DateToSerial(2017, 6, 30);
    // Only A gets a fraction of matched data and valid days, so B and C report 0.00 % and an End
    // Date of 30/12/1899.
    tSiteRec& a = s.SiteArr[0];
    a.FracOfMatchedData = 1.0f;
    a.NValidYrs = 2;
    a.MeanResampledTrend = 1.2f;
    a.FirstValidDay = g.FirstValidDay;
    a.LastValidDay = g.LastValidDay;
  }
  test::tEngineHarness h;
};

TEST_F(TrendTablesTest, TheReportLinesFollowTheRunsTheSitesAndTheInput) {
  tReportSettings in;
  in.Frame.ApplyExclude1 = true;  // the period of 28 May to 4 July
  in.InputIsLK3 = true;
  const std::vector<std::string> report = Lines(TrendReportText(h.State, in));
  // The ratios print as percent changes: the median 1.5 gives 50.000%, the mean 0.75 gives -25.000
  // and A's 1.2 gives 20.000. B has no mean, so its cell is empty, and the unticked C reads
  // Omitted.
  const std::vector<std::string> expected = {
      "Trend analysis version \t1.0\tDetection metric=\tDPM/day",
      "Trend from\t2017/1/1 00:00\tto\t2018/1/1 00:00",
      "Exclusion1 from\t 05/28\tto\t 07/04",
      "Resampling runs\t101\tBallast Intensity\t5",
      "\tOverall",
      "Median %change pa\t50.000%",
      "5thCentile \t0.000%",
      "95thCentile \t100.000%",
      "\tOverall\tA\tB\tC",
      "Mean %change pa\t-25.000\t20.000\t\tOmitted",
      "Start Date\t01/03/2016\t01/01/2017\t01/01/2017\t01/01/2017",
      "End Date\t30/06/2017\t30/06/2017\t30/12/1899\t30/12/1899",
      "Site % of overall matchedDPM/day\t#N/A\t100.00\t0.00\t0.00",
      "Nof trend vals\t2\t0\t0\t0",
      "Nof trend vals with Min detections\t0\t0\t0\t0",
      "Nof days with data\t#N/A\t0\t0\t0",
      "Nof Matched days\t#N/A\t0\t0\t0",
      "Mean Yr1sum\t5",
      "Mean Yr2sum\t10",
      "\t",
      "Filters",
      "No click filters",
      "No train filters",
      "Metric: DPM/day"};
  EXPECT_EQ(report, expected);

  // Up to 100 runs the centiles are not computed; without a trend value there is no mean sum.
  h.State.NRuns = 100;
  h.State.GlobalResults.PYRACount = 0;
  // The default settings add no Exclusion1 line, so the Median line moves up from index 5 to index
  // 4.
  const std::vector<std::string> few = Lines(TrendReportText(h.State, tReportSettings{}));
  EXPECT_EQ(few[4], "Median %change pa\tNA");
  EXPECT_EQ(few[5], "5thCentile \tNA");
  EXPECT_EQ(few[6], "95thCentile \tNA");
  EXPECT_EQ(few.end()[-2], "Mean Yr1sum\tNA");
  EXPECT_EQ(few.back(), "Mean Yr2sum\tNA");
}

TEST_F(TrendTablesTest, TrendValuesWithoutMatchedDaysAndCentilesOfFewRunsAreNotAvailable) {
  std::vector<std::string> overall = Lines(OverallTrendTable(h.State));
  // One header line, then one row for each trend value.
  ASSERT_EQ(overall.size(), static_cast<size_t>(h.State.NTrend) + 1);
  EXPECT_EQ(overall[0], "YrN\tYr/Yr mid point\tSumYr1\tSumYr2\tSumYr2/SumYr1\t5thCentile\t95thCentile\tN matched "
                        "days\tData start = \t01/01/2017\tN of runs=\t101\tData: Sum of all resampling runs\tBallast "
                        "Value=\t2.5");
  EXPECT_EQ(overall[1], "0\t1/1/2017 00:00\t3.5\t42.5\t1.5\t1.25\t1.75\t3");
  // Trend value 1 has no matched days, so each of its cells is #N/A.
  EXPECT_EQ(overall[2], "1\t2/1/2017 00:00\t#N/A\t#N/A\t#N/A\t#N/A\t#N/A\t#N/A");
  h.State.NRuns = 100;
  overall = Lines(OverallTrendTable(h.State));
  // With 100 runs only the two centile cells turn #N/A; the sums and the ratio remain.
  EXPECT_EQ(overall[1], "0\t1/1/2017 00:00\t3.5\t42.5\t1.5\t#N/A\t#N/A\t3");

  // A's trend value 0 is given matched days. Only the selected sites A and B get columns, and B,
  // with no matched days, stays #N/A.
  h.State.SiteArr[0].NofMatchedDaysInPyraYear[0] = 2;
  h.State.SiteArr[0].AllRunsYrs1Sum[0] = 10;
  h.State.SiteArr[0].AllRunsYrs2Sum[0] = 20;
  h.State.SiteArr[0].SitePYRAarr[0] = 1.05f;
  const std::vector<std::string> sites = Lines(SiteTrendsTable(h.State));
  EXPECT_EQ(sites[0], "YrN\tYr/Yr mid point\tA Yr1 resampled sum\tA Yr2 resampled sum\tA Yr2/Yr1\tA Nof Matched "
                      "days\tB Yr1 resampled sum\tB Yr2 resampled sum\tB Yr2/Yr1\tB Nof Matched days\tData start = "
                      "\t01/01/2017\tN of runs=\t100\tData: Sum of all resampliong runs\tBallast Value=\t2.5");
  // A's sums carry the ballast, 10 + 2.5 and 20 + 2.5, and its ratio is the widened Single 1.05f.
  EXPECT_EQ(sites[1], "0\t1/1/2017 00:00\t12.5\t22.5\t1.04999995231628\t2\t#N/A\t#N/A\t#N/A\t#N/A");
}

// The rejected a1 gets an extra Excluded row after A's file rows. The virtual site B lists no
// files and reads FALSE. C, with no file site codes, leaves its code cell empty.
TEST_F(TrendTablesTest, TheSiteListNamesEveryFileAndTheFilesLeftOut) {
  tTrendState& s = h.State;
  s.SiteArr[0].FileList = {"/d/a1.VN3", "/d/a2.VN3"};
  s.SiteArr[0].FileSiteCode = {"A", "A"};
  s.SiteArr[0].FileNValidDays[1] = 7;
  s.SiteArr[0].NvalidDays = 7;
  s.SiteArr[0].RejectedFileStr = "/d/a1.VN3\t";
  s.SiteArr[1].VirtualSite = true;
  s.SiteArr[1].NvalidDays = 3;
  s.SiteArr[2].FileList = {"/d/c.VN3"};  // grouped from all files into one: no site codes
  EXPECT_EQ(Lines(SiteListTable(s)), (std::vector<std::string>{
                                         "Site name\tSite valid Days\tFile valid days\tread from file\tSite file "
                                         "name\tFile site code",
                                         "A\t7\t0\tTRUE\t/d/a1.VN3\tA",
                                         "A\t7\t7\tTRUE\t/d/a2.VN3\tA",
                                         "A\t\t\tExcluded\t/d/a1.VN3\t\t",
                                         "end of data from site 1",
                                         "B\t3\t\tFALSE",
                                         "end of data from site 2",
                                         "C\t0\t0\tTRUE\t/d/c.VN3\t",
                                         "end of data from site 3"}));
}

}  // namespace
}  // namespace trends
