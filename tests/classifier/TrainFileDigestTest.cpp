// The VN3 bytes of seeded files of different content are pinned: a change to the train search that
// is meant to leave its results alone (a faster tracker, another layout of its records) must write
// every byte as before, including which of two trains sharing a click goes first. A change of
// results made on purpose shows here, and its new digests are taken with it.
//
// Each file is small so that the set stays quick under the sanitizers, but dense where the tracker
// works hardest: crowded, overlapping and echoed trains in noise, a minute of 300 trains, and the
// limits of a minute's clicks and of a train's click list; and a day long enough that the
// detection feedback walks a minute across the end of the read buffer.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ClassifierFixture.h"
#include "cards/CardSeries.h"
#include "support/ClickTrains.h"
#include "support/SyntheticDeployment.h"

namespace classifier {
namespace {

namespace fs = std::filesystem;

using ts::Fnv1a;

// Clicks of a train of `kind` from `start`: as many as fit in the minute, up to `count`.
std::vector<ts::VnClick> TrainInMinute(bool porpoise, ts::TrainSpec spec) {
  int32_t tick = spec.StartTick;
  int32_t interval = spec.IntervalTicks.value_or(porpoise ? 12'000 : 24'000);
  int fits = 0;
  for (; fits < spec.Count && tick >= 1 && tick < ts::kTicksPerMinute; ++fits) {
    tick += interval;
    interval = std::max<int32_t>(1, interval + spec.IntervalStep.value_or(0));
  }
  spec.Count = fits;
  if (fits == 0) return {};
  return porpoise ? ts::PorpoiseTrain(spec) : ts::DolphinTrain(spec);
}

// A minute of many trains at once in noise: porpoise and dolphin trains of drifting intervals that
// start anywhere and cross one another, some with a weaker echo a little after each click, some
// with a second animal at nearly the same rhythm, and now and then a buzz.
ts::VnMinute CrowdedMinute(uint64_t seed, int maxTrains, int maxNoise) {
  cards::Rng rng(seed);
  std::vector<ts::VnClick> clicks =
      ts::NoiseClicks({.Seed = seed, .Count = rng.Between(0, maxNoise), .MaxKHZ = 160, .MaxAmp = rng.Between(8, 70)});
  const int trains = rng.Between(1, maxTrains);
  for (int i = 0; i < trains; ++i) {
    const bool porpoise = rng.Chance(0.6);
    const bool buzz = porpoise && rng.Chance(0.1);
    const int32_t interval = buzz ? rng.Between(300, 900) : rng.Between(1'500, porpoise ? 30'000 : 50'000);
    const ts::TrainSpec spec{.StartTick = rng.Between(1, 11'000'000),
                             .Count = buzz ? rng.Between(40, 300) : rng.Between(3, 90),
                             .IntervalTicks = interval,
                             .IntervalStep = rng.Between(-interval / 30, interval / 30),
                             .KHZ = porpoise ? rng.Between(115, 145) : rng.Between(30, 90),
                             .Amp = rng.Between(20, 200),
                             .WaveEvery = rng.Between(0, 4)};
    const std::vector<ts::VnClick> train = TrainInMinute(porpoise, spec);
    clicks.insert(clicks.end(), train.begin(), train.end());
    if (rng.Chance(0.3)) {
      const int32_t delay = rng.Between(150, std::max(200, interval / 3));
      for (ts::VnClick c : train) {
        c.Tick += delay;
        c.Amp = static_cast<uint8_t>(std::max(2, c.Amp * rng.Between(30, 80) / 100));
        if (c.Tick < ts::kTicksPerMinute) clicks.push_back(c);
      }
    }
    if (rng.Chance(0.2)) {
      ts::TrainSpec other = spec;
      other.StartTick = spec.StartTick + rng.Between(-3 * interval, 3 * interval);
      other.IntervalTicks = interval + rng.Between(-interval / 20, interval / 20);
      other.Amp = rng.Between(20, 200);
      const std::vector<ts::VnClick> second = TrainInMinute(porpoise, other);
      clicks.insert(clicks.end(), second.begin(), second.end());
    }
  }
  return {.Items = ts::ByTick(clicks)};
}

// The first minute of a file, whose first pass may open only 30 trains, crowded with 40 long ones;
// then 300 regular trains at once, and 300 of any rhythm.
std::vector<ts::VnMinute> ThreeHundredTrains() {
  std::vector<ts::VnClick> full;
  for (int i = 0; i < 40; ++i) {
    const auto t = ts::PorpoiseTrain({.StartTick = i < 30 ? 1'000 + 2'357 * i : 400'000 + 5'003 * i, .Count = 60,
                                      .IntervalTicks = 9'000 + 211 * i, .Amp = 50 + 3 * i});
    full.insert(full.end(), t.begin(), t.end());
  }
  std::vector<ts::VnClick> regular;
  for (int i = 0; i < 300; ++i) {
    const auto t = ts::PorpoiseTrain({.StartTick = 1'000 + 37 * i, .Count = 20, .IntervalTicks = 20'000 + 101 * i,
                                      .IntervalStep = 40, .Amp = 60 + i % 100});
    regular.insert(regular.end(), t.begin(), t.end());
  }
  return {{.Items = ts::ByTick(full)}, {.Items = ts::ByTick(regular)}, CrowdedMinute(300, 300, 200)};
}

// The limits: clicks on the first and last ticks of the minute, a train longer than its click list
// at first (512 entries), a minute at its click limit whose last clicks hold a train.
ts::VnFile Limits() {
  ts::VnFile file;
  file.Header.Settings.MinuteLimitCode = 0x23;  // 65,536 clicks a minute
  const auto first = ts::PorpoiseTrain({.StartTick = 1, .Count = 40, .IntervalTicks = 3'000});
  const auto last = ts::PorpoiseTrain({.StartTick = ts::kTicksPerMinute - 1 - 39 * 2'500, .Count = 40,
                                       .IntervalTicks = 2'500});
  const auto longTrain = ts::PorpoiseTrain({.StartTick = 300'000, .Count = 1'400, .IntervalTicks = 6'000,
                                            .IntervalStep = 1, .Amp = 90});
  const auto noise = ts::NoiseClicks({.Seed = 77, .Count = 300, .MaxKHZ = 150, .MaxAmp = 20});
  file.Minutes.push_back({.Items = ts::ByTick(first, last, noise)});
  file.Minutes.push_back({.Items = ts::ByTick(longTrain, noise)});

  std::vector<ts::VnClick> dense;
  uint32_t r = 4'321;  // irregular gaps of 100 to 259 ticks, no train among them
  for (int32_t i = 0, tick = 20; i < 65'540; ++i, tick += 100 + static_cast<int32_t>(r >> 24) % 160) {
    r = r * 1'664'525u + 1'013'904'223u;
    dense.push_back(ts::ClickAt(tick, 60 + static_cast<int>(r >> 28), 2, 12 + static_cast<int>(r >> 27), true));
  }
  const auto late =
      ts::PorpoiseTrain({.StartTick = 11'790'000, .Count = 16, .IntervalTicks = 12'000, .IntervalStep = 50});
  file.Minutes.push_back({.Items = ts::ByTick(dense, late)});
  return file;
}

struct Scene {
  const char* name;
  std::function<fs::path(const ts::ScratchDir&)> write;
  uint64_t digest;
};

fs::path Written(const ts::ScratchDir& dir, const char* name, ts::VnFile file) {
  file.Header.FollowingMinValsSet = true;
  return ts::WriteVnFile(dir / name, file).DataPath;
}

fs::path Minutes(const ts::ScratchDir& dir, const char* name, std::vector<ts::VnMinute> minutes) {
  ts::VnFile file;
  file.Minutes = std::move(minutes);
  return Written(dir, name, std::move(file));
}

// `count` crowded minutes from seed `seed` on.
fs::path CrowdedMinutes(const ts::ScratchDir& dir, const char* name, uint64_t seed, int count, int maxTrains,
                        int maxNoise) {
  std::vector<ts::VnMinute> minutes;
  for (int m = 0; m < count; ++m)
    minutes.push_back(CrowdedMinute(seed + static_cast<uint64_t>(m), maxTrains, maxNoise));
  return Minutes(dir, name, std::move(minutes));
}

fs::path Deployment(const ts::ScratchDir& dir, const char* name, const ts::DeploymentSpec& spec) {
  return ts::GenerateDeployment(dir / name, spec).DataPath;
}

const std::vector<Scene>& Scenes() {
  using D = const ts::ScratchDir&;
  static const std::vector<Scene> scenes = {
      {"quiet deployment",
       [](D d) { return Deployment(d, "quiet.VN1", {.Seed = 41, .Minutes = 720, .ClicksPerMinute = 12}); },
       0x2c115c347cf22b93u},
      {"busy deployment",
       [](D d) { return Deployment(d, "busy.VN1", {.Seed = 15, .Minutes = 120, .ClicksPerMinute = 400}); },
       0xfaa036cdb9494bd6u},
      {"dense noise", [](D d) { return CrowdedMinutes(d, "noise.VN1", 100, 2, 12, 15'000); }, 0x5761406f55fb184cu},
      {"crowded and overlapping trains", [](D d) { return CrowdedMinutes(d, "crowded.VN1", 200, 12, 70, 1'500); },
       0x8397c8435e150e06u},
      {"300 trains", [](D d) { return Minutes(d, "many.VN1", ThreeHundredTrains()); }, 0x92cbecba76b807ffu},
      {"a day across buffers", [](D d) { return Deployment(d, "day.VN1", {.Seed = 15, .Minutes = 1440}); },
       0x7d85a1e6dbb586dfu},
      {"limits", [](D d) { return Written(d, "limits.VN1", Limits()); }, 0x045f746faef37c03u},
  };
  return scenes;
}

class TrainFileDigest : public ClassifierTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(TrainFileDigest, TrainFileIsAsPinned) {
  const Scene& s = Scenes()[GetParam()];
  const fs::path vn1 = s.write(dir);
  ASSERT_TRUE(Classify(vn1)) << s.name << (Results().empty() ? "" : Results().back());
  fs::path vn3 = vn1;
  vn3.replace_extension(".VN3");
  const std::vector<uint8_t> bytes = ts::ReadBytes(vn3);
  EXPECT_EQ(Fnv1a(bytes), s.digest) << s.name << ": 0x" << std::hex << Fnv1a(bytes);
}

// The scene's name as a test name: letters and digits, words joined by '_'.
std::string SceneName(const ::testing::TestParamInfo<std::size_t>& p) {
  std::string name;
  for (const char c : std::string(Scenes()[p.param].name))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    else if (c == ' ') name += '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, TrainFileDigest, ::testing::Range<std::size_t>(0, Scenes().size()), SceneName);

}  // namespace
}  // namespace classifier
