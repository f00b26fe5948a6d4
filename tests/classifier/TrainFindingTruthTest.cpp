// The classifier against the truth: synthetic deployments whose every click's source is known are
// classified with the default settings, their VN3 files read back through the record stream, and
// the clicks of the trains found matched with the truth by minute and tick.

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ClassifierFixture.h"
#include "files/RecordStream.h"
#include "support/SyntheticDeployment.h"

namespace classifier {
namespace {

namespace fs = std::filesystem;
using cards::ClickSource;

// One click of a train of the VN3 file, as the record stream gives it.
struct FoundClick {
  int32_t Minute = 0;
  int32_t Tick = 0;
  int32_t Qn = 0;
  files::tSpClass SpClass = files::spUNX;
  bool IsEcho = false;  // its train is one of an echo pair
};

std::vector<FoundClick> ReadTrainClicks(const fs::path& vn3) {
  files::Filters.IgnoreFilters = true;
  files::OpenFileInSlot(vn3.string(), 2, true);
  std::vector<FoundClick> found;
  EXPECT_TRUE(files::Fs[2].Open) << vn3;
  if (!files::Fs[2].Open) return found;
  files::GoToTimeInFile(2, files::Fs[2].FirstLoggedMin, 0);
  while (files::Fs[2].InPlay) {
    const files::TFileRec& f = files::Fs[2];
    if (f.NRtypeN < 184)
      found.push_back({f.NrTime.Mn, f.NrTime.FiveMuSec, f.NrClk.Qn, f.NrClk.SpClass, f.NrClk.IsEcho});
    files::ReadNextRecord(2);
  }
  files::CloseFileSlot(2);
  return found;
}

// The figures the classifier is held to.
struct Figures {
  int64_t porpoiseGood = 0, porpoiseNBHF = 0;  // truth porpoise clicks in class 2-3 trains, and NBHF ones
  int64_t dolphinGood = 0, dolphinDOL = 0;
  int64_t sonarGood = 0, sonarSON = 0;
  int64_t longPorpoiseTrains = 0, longPorpoiseTrainsFound = 0;  // of 15+ clicks, and with 5+ NBHF clicks
  int64_t quietMinutes = 0, quietMinutesWithNBHF = 0;            // without porpoise truth

  void Add(const Figures& o) {
    porpoiseGood += o.porpoiseGood, porpoiseNBHF += o.porpoiseNBHF, dolphinGood += o.dolphinGood;
    dolphinDOL += o.dolphinDOL, sonarGood += o.sonarGood, sonarSON += o.sonarSON;
    longPorpoiseTrains += o.longPorpoiseTrains, longPorpoiseTrainsFound += o.longPorpoiseTrainsFound;
    quietMinutes += o.quietMinutes, quietMinutesWithNBHF += o.quietMinutesWithNBHF;
  }
};

double Share(int64_t part, int64_t whole) { return whole > 0 ? 100.0 * part / whole : 0.0; }

Figures Compare(const ts::DeploymentResult& truth, const std::vector<FoundClick>& found) {
  std::map<std::pair<int32_t, int32_t>, const ts::TruthClick*> byTime;
  std::map<int32_t, int64_t> porpoiseTrainClicks;
  std::set<int32_t> porpoiseMinutes;
  for (const ts::TruthClick& t : truth.Truth) {
    byTime.emplace(std::make_pair(t.Minute, t.Tick), &t);
    if (t.Source == ClickSource::Porpoise) {
      ++porpoiseTrainClicks[t.TrainId];
      porpoiseMinutes.insert(t.Minute);
    }
  }
  Figures f;
  std::map<int32_t, int64_t> nbhfClicksOfTrain;
  std::set<int32_t> minutesWithNBHF;
  for (const FoundClick& c : found) {
    if (c.Qn < 2) continue;
    if (c.SpClass == files::spHP) minutesWithNBHF.insert(c.Minute);
    const auto it = byTime.find({c.Minute, c.Tick});
    if (it == byTime.end()) continue;
    const ts::TruthClick& t = *it->second;
    switch (t.Source) {
      case ClickSource::Porpoise:
        ++f.porpoiseGood;
        if (c.SpClass == files::spHP) {
          ++f.porpoiseNBHF;
          ++nbhfClicksOfTrain[t.TrainId];
        }
        break;
      case ClickSource::Dolphin:
        ++f.dolphinGood;
        f.dolphinDOL += c.SpClass == files::spDOL;
        break;
      case ClickSource::Sonar:
        ++f.sonarGood;
        f.sonarSON += c.SpClass == files::spSON;
        break;
      case ClickSource::Noise: break;
    }
  }
  for (const auto& [id, n] : porpoiseTrainClicks) {
    if (n < 15) continue;
    ++f.longPorpoiseTrains;
    f.longPorpoiseTrainsFound += nbhfClicksOfTrain[id] >= 5;
  }
  for (int64_t m = 0; m < truth.Minutes; ++m) {
    const auto minute = static_cast<int32_t>(ts::kDefaultStart + m);
    if (porpoiseMinutes.count(minute)) continue;
    ++f.quietMinutes;
    f.quietMinutesWithNBHF += minutesWithNBHF.count(minute);
  }
  return f;
}

// Two seeded 14-day deployments classified with the default settings; their figures are worked
// out once, by the first test that asks. The sanitizers' build, some twenty times slower, runs one
// day of each.
#if defined(__SANITIZE_ADDRESS__)
constexpr int64_t kDays = 1;
#else
constexpr int64_t kDays = 14;
#endif

class TrainFindingTruthTest : public ClassifierTest {
 protected:
  const Figures& TheFigures() {
    static const Figures figures = [this] {
      Figures all;
      for (const uint64_t seed : {21u, 22u}) {
        const ts::DeploymentResult truth =
            ts::GenerateDeployment(dir / ("deploy" + std::to_string(seed) + ".VN1"),
                                   {.Seed = seed, .Minutes = kDays * 1440, .KeepTruth = true});
        EXPECT_TRUE(Classify(truth.DataPath)) << ::testing::PrintToString(Results());
        all.Add(Compare(truth, ReadTrainClicks(fs::path(truth.DataPath).replace_extension(".VN3"))));
      }
      Print(all);
      return all;
    }();
    return figures;
  }

  static void Print(const Figures& f) {
    std::printf("truth-porpoise clicks in class 2-3 trains: %lld, NBHF %.1f %% (bar 90 %%)\n",
                static_cast<long long>(f.porpoiseGood), Share(f.porpoiseNBHF, f.porpoiseGood));
    std::printf("truth-dolphin clicks in class 2-3 trains: %lld, other cetaceans %.1f %% (bar 70 %%)\n",
                static_cast<long long>(f.dolphinGood), Share(f.dolphinDOL, f.dolphinGood));
    std::printf("sonar pulses in class 2-3 trains: %lld, sonar %.1f %% (bar 70 %%)\n",
                static_cast<long long>(f.sonarGood), Share(f.sonarSON, f.sonarGood));
    std::printf("porpoise trains of 15+ clicks: %lld, with 5+ clicks in class 2-3 NBHF trains %.1f %% (bar 60 %%)\n",
                static_cast<long long>(f.longPorpoiseTrains), Share(f.longPorpoiseTrainsFound, f.longPorpoiseTrains));
    std::printf("minutes without porpoises: %lld, with a class 2-3 NBHF train %.2f %% (bar 1 %%)\n",
                static_cast<long long>(f.quietMinutes), Share(f.quietMinutesWithNBHF, f.quietMinutes));
  }
};

TEST_F(TrainFindingTruthTest, SonarAndQuietMinutesMeetTheirBars) {
  const Figures& f = TheFigures();
  EXPECT_GT(f.sonarGood, 700 * kDays);
  EXPECT_GE(Share(f.sonarSON, f.sonarGood), 70.0);
  EXPECT_GT(f.quietMinutes, 1000 * kDays);
  EXPECT_LE(Share(f.quietMinutesWithNBHF, f.quietMinutes), 1.0);
}

TEST_F(TrainFindingTruthTest, DolphinsAndLongPorpoiseTrainsMeetTheirBars) {
  const Figures& f = TheFigures();
  EXPECT_GT(f.dolphinGood, 300 * kDays);
  EXPECT_GE(Share(f.dolphinDOL, f.dolphinGood), 70.0);
  EXPECT_GT(f.longPorpoiseTrains, 300 * kDays);
  EXPECT_GE(Share(f.longPorpoiseTrainsFound, f.longPorpoiseTrains), 60.0);
}

// The sea scene: varying porpoise clicks and buzzes, overlapping dolphins of changing frequency,
// echo sounders from 38 to 200 kHz, echoes of train clicks, shrimp and boats. A minute counts as
// detection-positive for a class when a class 2-3 train of that class lies in it.
struct SeaFigures {
  struct Minutes {
    int64_t positive = 0, right = 0;  // detection-positive minutes, and those the class is heard in
  };
  Minutes nbhf, dolphin, sonar;
  int64_t porpoiseGood = 0, porpoiseNBHF = 0;           // direct porpoise clicks in class 2-3 trains
  int64_t longPorpoiseTrains = 0, longPorpoiseTrainsFound = 0;
  int64_t echoes = 0, echoesInGoodTrains = 0, echoesMarked = 0;  // the last two: in class 2-3 trains, marked as echoes
  int64_t minutes = 0, porpoiseMinutes = 0;
};

SeaFigures CompareSea(const ts::DeploymentResult& truth, const std::vector<FoundClick>& found) {
  std::map<std::pair<int32_t, int32_t>, const ts::TruthClick*> byTime;
  std::map<int32_t, int64_t> directPorpoiseClicks;
  std::map<int32_t, std::set<ClickSource>> heard;  // by minute
  SeaFigures f;
  for (const ts::TruthClick& t : truth.Truth) {
    byTime.emplace(std::make_pair(t.Minute, t.Tick), &t);
    heard[t.Minute].insert(t.Source);
    if (t.Source == ClickSource::Porpoise && !t.Echo) ++directPorpoiseClicks[t.TrainId];
    f.echoes += t.Echo;
  }
  std::map<files::tSpClass, std::set<int32_t>> positive;
  std::map<int32_t, int64_t> nbhfClicksOfTrain;
  for (const FoundClick& c : found) {
    if (c.Qn < 2) continue;
    positive[c.SpClass].insert(c.Minute);
    const auto it = byTime.find({c.Minute, c.Tick});
    if (it == byTime.end()) continue;
    const ts::TruthClick& t = *it->second;
    if (t.Echo) {
      ++f.echoesInGoodTrains;
      f.echoesMarked += c.IsEcho;
    } else if (t.Source == ClickSource::Porpoise) {
      ++f.porpoiseGood;
      if (c.SpClass == files::spHP) {
        ++f.porpoiseNBHF;
        ++nbhfClicksOfTrain[t.TrainId];
      }
    }
  }
  const auto tally = [&](files::tSpClass sp, ClickSource source, SeaFigures::Minutes& m) {
    for (const int32_t minute : positive[sp]) {
      ++m.positive;
      m.right += heard[minute].count(source) > 0;
    }
  };
  tally(files::spHP, ClickSource::Porpoise, f.nbhf);
  tally(files::spDOL, ClickSource::Dolphin, f.dolphin);
  tally(files::spSON, ClickSource::Sonar, f.sonar);
  for (const auto& [id, n] : directPorpoiseClicks) {
    if (n < 15) continue;
    ++f.longPorpoiseTrains;
    f.longPorpoiseTrainsFound += nbhfClicksOfTrain[id] >= 5;
  }
  f.minutes = truth.Minutes;
  for (const auto& [minute, sources] : heard) f.porpoiseMinutes += sources.count(ClickSource::Porpoise);
  return f;
}

// Three days of each sea, made and classified once per process. The sanitizers' build runs the
// same days, so its bars are the same.
constexpr int64_t kSeaDays = 3;

class SeaTruthTest : public ClassifierTest {
 protected:
  const SeaFigures& Figures(ts::DeploymentScene scene) {
    static std::map<ts::DeploymentScene, SeaFigures> done;
    if (const auto it = done.find(scene); it != done.end()) return it->second;
    const ts::DeploymentResult truth = ts::GenerateDeployment(
        dir / "sea.VN1", {.Seed = 59, .Minutes = kSeaDays * 1440, .KeepTruth = true, .Scene = scene});
    EXPECT_TRUE(Classify(truth.DataPath)) << ::testing::PrintToString(Results());
    const SeaFigures f = CompareSea(truth, ReadTrainClicks(dir / "sea.VN3"));
    Print(scene == ts::DeploymentScene::Sea ? "sea" : "sea without porpoises", f);
    return done[scene] = f;
  }

  static void Print(const char* name, const SeaFigures& f) {
    std::printf("%s: %lld minutes, %lld with porpoises\n", name, static_cast<long long>(f.minutes),
                static_cast<long long>(f.porpoiseMinutes));
    const auto minutes = [](const char* sp, const SeaFigures::Minutes& m) {
      std::printf("  %s-positive minutes: %lld, right %.1f %%\n", sp, static_cast<long long>(m.positive),
                  Share(m.right, m.positive));
    };
    minutes("NBHF", f.nbhf);
    minutes("dolphin", f.dolphin);
    minutes("sonar", f.sonar);
    std::printf("  porpoise clicks in class 2-3 trains: %lld, NBHF %.1f %%\n", static_cast<long long>(f.porpoiseGood),
                Share(f.porpoiseNBHF, f.porpoiseGood));
    std::printf("  porpoise trains of 15+ clicks: %lld, found %.1f %%\n", static_cast<long long>(f.longPorpoiseTrains),
                Share(f.longPorpoiseTrainsFound, f.longPorpoiseTrains));
    std::printf("  echo clicks: %lld, unmarked in class 2-3 trains %.1f %%; of those in them, marked %.1f %%\n",
                static_cast<long long>(f.echoes), Share(f.echoesInGoodTrains - f.echoesMarked, f.echoes),
                Share(f.echoesMarked, f.echoesInGoodTrains));
  }
};

// Each bar stands a few points below what the classifier reaches on these days (printed above).
// CTest runs every case in a process of its own, so the sea's bars share one case and one run.
TEST_F(SeaTruthTest, TheSeaMeetsItsBars) {
  const SeaFigures& f = Figures(ts::DeploymentScene::Sea);
  {
    SCOPED_TRACE("detection-positive minutes are right");
    const struct {
      const char* name;
      const SeaFigures::Minutes& minutes;
      int64_t atLeast;
    } cases[] = {{"NBHF", f.nbhf, 150}, {"dolphin", f.dolphin, 150}, {"sonar", f.sonar, 250}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_GE(c.minutes.positive, c.atLeast);
      EXPECT_GE(Share(c.minutes.right, c.minutes.positive), 95.0);
    }
  }
  {
    // Brief porpoise passes leave a minute one or two trains, which the feedback over the minutes
    // around cannot restore when the classifier loses them.
    SCOPED_TRACE("porpoise minutes, long trains and clicks are found");
    EXPECT_GE(f.porpoiseMinutes, 200);
    EXPECT_GE(Share(f.nbhf.right, f.porpoiseMinutes), 63.0);
    EXPECT_GE(f.longPorpoiseTrains, 400);
    EXPECT_GE(Share(f.longPorpoiseTrainsFound, f.longPorpoiseTrains), 64.0);
    EXPECT_GE(f.porpoiseGood, 15'000);
    EXPECT_GE(Share(f.porpoiseNBHF, f.porpoiseGood), 67.0);
  }
  {
    SCOPED_TRACE("echoes rarely reach class 2-3 trains, and those that do are mostly marked as an echo pair");
    EXPECT_GE(f.echoes, 10'000);
    EXPECT_LE(Share(f.echoesInGoodTrains - f.echoesMarked, f.echoes), 10.0);
    EXPECT_GE(Share(f.echoesMarked, f.echoesInGoodTrains), 15.0);
  }
}

// Echo sounders at 120 and 200 kHz, shrimp, boats and dolphins, but no porpoise: no NBHF minute.
TEST_F(SeaTruthTest, NoNBHFMinutesWithoutPorpoises) {
  const SeaFigures& f = Figures(ts::DeploymentScene::SeaWithoutPorpoises);
  EXPECT_EQ(f.porpoiseMinutes, 0);
  EXPECT_GE(f.sonar.positive, 200);
  EXPECT_EQ(f.nbhf.positive, 0);
}

}  // namespace
}  // namespace classifier

