#pragma once
// The trend analysis state: its records, the site array, the results of the last run and the
// single instance the trend window works on. Every trend operation takes the state it works on,
// so that tests can keep their own.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace trends {

// One day of one site.
struct tDayVals {
  int64_t Value = 0;          // the day's metric value, 0 without data
  bool OriginalData = false;  // the day has data
  bool Excluded = false;      // inside a yearly exclusion period
  bool Matched = false;       // it and the day 365 later have data and it is not excluded
};

struct tSiteRec {
  std::string SiteCode;
  std::string RejectedFileStr;  // paths of files not read, each followed by a tab
  std::vector<std::string> FileList;
  std::vector<std::string> FileSiteCode;  // parallel to FileList
  bool VirtualSite = false;               // the site comes from a day-values text file
  bool UserSelectedForAnalysis = true;
  int32_t NofFiles = 1;
  int32_t NvalidDays = 0;
  int32_t FirstValidDay = 0;
  int32_t LastValidDay = 0;
  int32_t FirstMatchedValidDay = 0;
  int32_t LastMatchedValidDay = 0;
  int32_t NmatchedDays = 0;
  int64_t NValidYrs = 0;  // (trend value, run) pairs with a matched day in Year 1
  int32_t PYRACount = 0;
  int64_t NofYrsWithMinDetetions = 0;
  int32_t PyraCountWithMinDetections = 0;
  int64_t MatchedSum = 0;
  float FracOfMatchedData = 0;
  float MeanResampledTrend = 0;
  std::vector<int32_t> FileNValidDays;
  std::vector<tDayVals> SourceDayValArr;     // NDays, as read
  std::vector<tDayVals> ResampledDayValArr;  // NDays, of the current run
  std::vector<int32_t> NofMatchedDaysInPyraYear;  // NTrend
  // NTrend + 365 entries each:
  std::vector<int64_t> AllRunsYrs1Sum, AllRunsYrs2Sum;
  std::vector<int64_t> RawYr1Sum, RawYr2Sum;
  std::vector<bool> YrContainsMinDetections;
  std::vector<float> SitePYRAarr;
};

struct tGlobalYearVals {
  int32_t SitesWithData = 0;
  int64_t NofMatchedDays = 0;
  int64_t AllRunsYr1Sum = 0;
  int64_t AllRunsYr2Sum = 0;
  int64_t RawYr1Sum = 0;
  int64_t RawYr2Sum = 0;
  float PyraVal = 0;
  float UnballastedPyraVal = 0;
  int32_t NofPyraVals = 0;  // runs that produced a ratio
  float Centile5 = 0;
  float Centile95 = 0;
  float RelativeCentile5 = 0;
  float RelativeCentile95 = 0;
  bool ContainsMinDetections = false;
};

// A run's sums over all trend values. The per-trend-value sums of a run are only held while the
// run is summed (tTrendState::RunYr1Sum): their ratios go into TrendHist as the run ends, so that
// memory does not grow with the number of runs.
struct tGlobalRunVals {
  int64_t AllYr1Sums = 0;
  int64_t AllYr2Sums = 0;
};

struct tGlobalRec {
  int32_t FirstValidDay = 0;
  int32_t LastValidDay = 0;
  int32_t PYRACount = 0;
  int64_t AllRawYr1Sums = 0;
  int64_t AllRawYr2Sums = 0;
  int64_t AllRunsYr1Sums = 0;
  int64_t AllRunsYr2Sums = 0;
  float RawTrend = 0;
  float MeanResampledTrend = 0;
  float MedianTrend = 0;
  float Mean5thCentile = 0;
  float Mean95thCentile = 0;
  int32_t PYRACountWithMinDetections = 0;
  std::vector<tGlobalYearVals> YearVals;  // NTrend
  std::vector<tGlobalRunVals> RunVals;    // NRuns + 1; entry 0 stays zero
};

constexpr int32_t kHistBins = 10001;  // bins 0 .. 10000 of every ratio histogram

// One 10001-bin histogram per trend value. Each is stored only over the span of bins it has
// used so far: the ratios of one trend value rarely spread over more than a few hundred bins.
class tTrendHistograms {
 public:
  void Reset(int32_t nTrend);
  void Clear() { Spans.clear(); }
  int32_t Size() const { return static_cast<int32_t>(Spans.size()); }
  void Add(int32_t t, int32_t bin);
  int32_t Count(int32_t t, int32_t bin) const;
  // Bins of trend value t that may hold counts: [FirstBin, EndBin).
  int32_t FirstBin(int32_t t) const { return Spans.at(t).First; }
  int32_t EndBin(int32_t t) const;

 private:
  struct tSpan {
    int32_t First = 0;
    std::vector<int32_t> Counts;
  };
  std::vector<tSpan> Spans;
};

struct tTrendState {
  bool TimeFrameConfirmed = false;
  bool PyraStop = false;
  bool InputIsVN3 = false;
  bool InputIsText = false;
  bool FiltersConfirmed = false;
  int32_t NRuns = 10000;
  int32_t NSites = -1;
  int32_t LastSiteIndex = -1;
  int32_t FirstTextSite = 0;
  int32_t LastTextSite = -1;
  int32_t TotalFiles = 0;
  int32_t FilesRead = 0;
  int32_t NSitesSelected = 0;
  int32_t MetricMinimum = 1;
  int32_t FirstDay = 0;
  int32_t LastDay = 0;
  int32_t FirstMinute = 0;
  int32_t LastMinute = 0;
  int32_t NTrend = 0;
  int32_t ArrStartDay = 0;
  int32_t ArrEndDay = 0;
  int32_t ArrStartMinute = 0;
  int32_t ArrEndMinute = 0;
  int32_t NDays = 0;
  int32_t FirstDataDay = 0;
  int32_t LastDataDay = 0;
  int32_t DataDaySpan = 0;
  int32_t FirstDataMinute = 0;
  int32_t LastDataMinute = 0;
  int32_t Exclusion1Start = 0;
  int32_t Exclusion1End = 0;
  int32_t Exclusion2Start = 0;
  int32_t Exclusion2End = 0;
  int32_t HistStep = 1;
  float BinWidth = 0.01f;
  float BallastIntensity = 0;
  float Ballast = 0;
  std::string MetricName;
  std::vector<std::string> TextFileLines;
  uint8_t MetricCode = 3;
  int32_t PlotKind = 0;  // 0 none, 1 spread, 2 trend lines, 3 yearly detections, 4 history
  std::string LegendOverflowPlot = "None";
  tGlobalRec GlobalResults;
  std::vector<tSiteRec> SiteArr;
  tTrendHistograms TrendHist;        // per trend value, the unballasted run ratios
  std::vector<int32_t> HistOverall;  // kHistBins, the overall ratio of every run
  std::vector<tDayVals> ExclusionTemplate;  // 365; entry i mod 365 applies to day index i
  std::array<std::string, 3> FilterTexts;
  // Per trend value, the sums of the run being summed over the selected sites.
  std::vector<int64_t> RunYr1Sum, RunYr2Sum;
};

// The state the trend window works on.
extern tTrendState Trend;

// Appends a site with zeroed arrays sized for the confirmed time frame; returns its index.
int32_t AddTrendSite(tTrendState& s, const std::string& name, bool virtualSite);
// Clears what reading and a run compute for a site and sizes its arrays for the time frame.
void ClearSiteResults(tSiteRec& site, const tTrendState& s);
// Sorts the sites by SiteCode, ASCII letters compared without regard to case.
void ReorderSiteArrBySiteCode(tTrendState& s);
// The state part of the window's reset: no sites, no results, every step open again.
void ResetTrendState(tTrendState& s);

}  // namespace trends
