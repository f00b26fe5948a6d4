// The trend window's own costs beside what they drive, in the same run:
// - an analysis of 10 sites over 6 years with 10,000 resampling runs from a day-values file, run
//   through the window (reading the file, the run's steps, its pump and log), beside the engine's
//   AnalyseTrendData alone on the same day values;
// - reading the day values of sites from builder-made VN3 files (ReadAllTrendSites), in MB/s,
//   beside a bare ReadNextRecord pass over the same files.
// Each runs once; VORN_TREND_BENCH_DAYS sets the length of each VN3 file (default 60 days).
// On a shared 4-core machine: the window's run took 1.04 times the engine's alone (5.3 s against
// 5.1 s), and the sites were read at 99.5 % of the speed of the bare pass (310 MB/s).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "files/DateSerial.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "support/HeadlessProgram.h"
#include "support/VnFileBuilder.h"
#include "trends/TimeFrame.h"
#include "trends/TrendEngine.h"
#include "trends/TrendState.h"
#include "trends/TrendWindow.h"

#include "BenchEnv.h"

namespace {

using benchenv::Seconds;

using namespace trends;
namespace ts = testsupport;

constexpr int kSites = 10;
constexpr int kRuns = 10000;

class tSilentSink : public tTrendMessageSink {
 public:
  void ShowMessage(const std::string&) override {}
  void AddTrendLogLine(tLogColour, const std::string&) override {}
};

void ConfirmFrame(const char* startYr, const char* endYr) {
  const std::pair<const char*, const char*> edits[] = {{"TrendStartYrEdit", startYr}, {"TrendStartMonthEdit", "1"},
                                                       {"TrendStartDayEdit", "1"},     {"TrendEndYrEdit", endYr},
                                                       {"TrendEndMonthEdit", "12"},    {"TrendEndDayEdit", "31"}};
  for (const auto& [name, text] : edits) Pyra<platform::Edit>(name).SetText(text);
  Pyra<platform::Button>("ConfirmTimeFrameBtn").Click();
}

// 1/1/2015 .. 31/12/2020: ten sites with a day value nine days in ten, in a day-values file.
std::string WriteSixYears(const ts::ScratchDir& dir) {
  const std::string path = (dir / "six years.txt").string();
  std::ofstream f(path, std::ios::binary);
  f << "DayN";
  for (int k = 0; k < kSites; ++k) f << "\tSite" << k;
  f << "\r\n";
  uint64_t x = 7;
  for (int32_t d = Trend.ArrStartDay; d < Trend.ArrStartDay + Trend.NDays; ++d) {
    f << d;
    for (int k = 0; k < kSites; ++k) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      if (x % 10 == 0) f << "\t#N/A";
      else f << '\t' << (x >> 8) % 200;
    }
    f << "\r\n";
  }
  f << "Filters Used\r\nNo click filters\r\nNo train filters\r\nMetric: DPM/day\r\n";
  return path;
}

void BM_TrendRunThroughTheWindowBesideTheEngineAlone(benchmark::State& st) {
  ts::ScratchDir dir;
  double window = 0, engine = 0;
  for (auto _ : st) {
    ts::tHeadlessProgram program(1920, 1080);
    Trend = tTrendState{};
    ConfirmFrame("15", "20");
    Pyra<platform::RadioGroup>("DataImportFileTypeRadioGp").SetItemIndex(2);
    program.env.dialogs.ChooseFiles({WriteSixYears(dir)});
    Pyra<platform::Button>("SelectMultipleFileSetsBtn").Click();
    Pyra<platform::Edit>("ResampleRunsEdit").SetText(std::to_string(kRuns));
    auto start = std::chrono::steady_clock::now();
    Pyra<platform::Button>("RunTrendAnalysisBtn").Click();
    window = Seconds(std::chrono::steady_clock::now() - start);
    if (!Pyra<platform::Button>("PyraSummaryBtn").Enabled()) {
      st.SkipWithError("the analysis did not complete");
      return;
    }

    // The same day values through the engine alone.
    tSilentSink sink;
    tClockSeededRandom random;
    bool busy = false;
    const tTrendServices sv{sink, random, {}, &busy};
    std::vector<std::vector<tDayVals>> days;
    for (const tSiteRec& site : Trend.SiteArr) days.push_back(site.SourceDayValArr);
    InitTrendRun(Trend, sv, "5");
    for (size_t k = 0; k < days.size(); ++k) Trend.SiteArr[k].SourceDayValArr = days[k];
    start = std::chrono::steady_clock::now();
    AnalyseTrendData(Trend, sv);
    engine = Seconds(std::chrono::steady_clock::now() - start);
    Trend = tTrendState{};
  }
  st.counters["window_s"] = window;
  st.counters["engine_alone_s"] = engine;
  st.counters["window_over_engine"] = window / engine;
}
BENCHMARK(BM_TrendRunThroughTheWindowBesideTheEngineAlone)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int64_t Days() {
  return benchenv::EnvCount("VORN_TREND_BENCH_DAYS", 60);
}

// A VN3 file of `days` days from 1/3/2020: a porpoise train of 12 clicks in one minute of three.
std::string WriteVn3(const ts::ScratchDir& dir, const std::string& name, int64_t days) {
  const std::filesystem::path path = dir / name;
  ts::VnFile description{.Type = ts::VnType::VN3, .Start = files::DateToSerial(2020, 3, 1) * 1440};
  description.Header.SiteCodeText = name.substr(0, 5);
  ts::VnStreamWriter writer(path, description);
  for (int64_t m = 0; m < days * 1440; ++m) {
    ts::VnMinute minute;
    if (m % 3 == 0) {
      for (int c = 0; c < 12; ++c) {
        ts::VnTrainClick click;
        click.Click.Tick = 100'000 + c * 20'000;
        minute.Items.emplace_back(click);
      }
    }
    writer.Add(minute);
  }
  writer.Finish();
  return path.string();
}

void BM_ReadAllTrendSitesBesideABareRecordPass(benchmark::State& st) {
  ts::ScratchDir dir;
  const std::vector<std::string> paths = {WriteVn3(dir, "North1.VN3", Days()), WriteVn3(dir, "South1.VN3", Days())};
  int64_t bytes = 0;
  for (const std::string& p : paths) bytes += static_cast<int64_t>(std::filesystem::file_size(p));
  double bare = 0, sites = 0;
  for (auto _ : st) {
    ts::tHeadlessProgram program(1920, 1080);
    auto start = std::chrono::steady_clock::now();
    int64_t records = 0;
    for (const std::string& p : paths) {
      files::CloseAllFileSlots();
      files::OpenFileInSlot(p, 1, true);
      files::GoToTimeInFile(1, files::Fs[1].FirstLoggedMin, 0);
      while (files::Fs[1].InPlay) {
        files::ReadNextRecord(1);
        ++records;
      }
    }
    bare = Seconds(std::chrono::steady_clock::now() - start);
    benchmark::DoNotOptimize(records);

    Trend = tTrendState{};
    ConfirmFrame("21", "21");
    for (size_t k = 0; k < paths.size(); ++k) {
      const int32_t i = AddTrendSite(Trend, "Site" + std::to_string(k), false);
      Trend.SiteArr[static_cast<size_t>(i)].FileList = {paths[k]};
    }
    start = std::chrono::steady_clock::now();
    const bool read = ReadAllTrendSites();
    sites = Seconds(std::chrono::steady_clock::now() - start);
    if (!read || Trend.SiteArr[0].NvalidDays < Days() - 1) {
      st.SkipWithError("the sites were not read");
      return;
    }
    Trend = tTrendState{};
  }
  st.counters["bare_MB/s"] = static_cast<double>(bytes) / 1e6 / bare;
  st.counters["sites_MB/s"] = static_cast<double>(bytes) / 1e6 / sites;
  st.counters["sites_share_of_bare"] = bare / sites;
}
BENCHMARK(BM_ReadAllTrendSitesBesideABareRecordPass)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
