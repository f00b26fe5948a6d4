/*
 * Tests the synthetic deployment generator and the vorn-synth tool by reading the written files
 * back byte by byte, without the builders. VN files are walked as 16-byte records from offset
 * 1024, and LK1 files as 10-byte records from offset 360. A kind of 254 marks a minute record, 255
 * the end, 250 a wave record, and anything below 184 a click. Map files are read as little-endian
 * 64-bit entries, one per minute plus one for the end. Content is pinned both by hashes and by
 * comparing files generated from equal specs.
 */
#include "support/SyntheticDeployment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <sys/wait.h>

namespace testsupport {
namespace {

using Bytes = std::vector<uint8_t>;

// Reads `n` bytes as a big-endian number; for example, 01 02 03 gives 66051.
int64_t BE(const Bytes& b, size_t at, int n) {
  int64_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | b[at + static_cast<size_t>(i)];
  return v;
}

// Reads 8 bytes as a little-endian number by starting from the last byte and shifting it up.
int64_t LE64(const Bytes& b, size_t at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | b[at + static_cast<size_t>(i)];
  return static_cast<int64_t>(v);
}

// A day, which with this seed holds porpoise and dolphin encounters and sonar.
DeploymentSpec OneDay(DeploymentFormat format, uint64_t seed) {
  // Every other field keeps its default, so only the day's length, the format and the seed vary.
  return {.Format = format, .Seed = seed, .Minutes = 1440};
}

// Indexes count 16-byte records from the start of the file, that is, the byte offset divided by
// 16.
struct VnScan {
  std::vector<int64_t> MinuteIndexes;
  int64_t EndIndex = -1;
  int64_t Porpoise = 0, Dolphin = 0, Sonar = 0, Waves = 0, Clicks = 0;
};

// Walks the records as the layout says and checks what any reader relies on.
VnScan ScanVn(const Bytes& b) {
  VnScan s;
  int32_t lastTick = -1;
  // The first record sits at offset 1024, which is index 64 in 16-byte records; the test below
  // expects the first minute there.
  for (size_t at = 1024; at + 16 <= b.size(); at += 16) {
    const uint8_t kind = b[at];
    const int64_t index = static_cast<int64_t>(at / 16);
    if (kind == 254) {
      s.MinuteIndexes.push_back(index);
      // Ticks must rise only within a minute, so the last tick is reset at each minute record.
      lastTick = -1;
    } else if (kind == 255) {
      // The rest of the file from the end record on must be all 255.
      EXPECT_EQ(Bytes(b.begin() + static_cast<std::ptrdiff_t>(at), b.end()), Bytes(16, 255)) << "end block last";
      s.EndIndex = index;
      break;
    } else if (kind == 250) {
      ++s.Waves;
    } else {
      EXPECT_LT(kind, 184) << "only clicks, wave, minute and end records at " << at;
      const auto tick = static_cast<int32_t>(BE(b, at, 3));
      EXPECT_GT(tick, 0);
      EXPECT_LT(tick, 12'000'000);
      EXPECT_GE(tick, lastTick) << "clicks in time order at " << at;
      lastTick = tick;
      ++s.Clicks;
      // For example, a byte value of 29 gives 4000 / 30 = 133 kHz by integer division.
      const int khz = 4000 / (b[at + 6] + 1);
      const int ncyc = b[at + 3];
      // These are rough classes read from the bytes the generator sets. They only show that each
      // kind is present; any click that fits no class is counted in Clicks alone.
      if (b[at + 15] <= 1)
        ++s.Sonar;
      else if (khz >= 120 && khz <= 145 && ncyc >= 10)
        ++s.Porpoise;
      else if (khz >= 33 && khz <= 82 && ncyc <= 3 && b[at + 10] >= 80 && b[at + 4] >> 4 == 0)
        ++s.Dolphin;
    }
  }
  return s;
}

TEST(SyntheticDeployment, Vn1IsWellFormedAndHoldsEveryKindOfClick) {
  ScratchDir dir;
  const DeploymentSpec spec = OneDay(DeploymentFormat::VN1, 3);
  const DeploymentResult r = GenerateDeployment(dir / "busy.VN1", spec);
  const Bytes b = ReadBytes(r.DataPath);
  EXPECT_EQ(r.Minutes, 1440);
  EXPECT_EQ(r.Bytes, static_cast<int64_t>(b.size()));
  // Offsets 256 and 260 hold the first and last minute of the file.
  EXPECT_EQ(BE(b, 256, 4), spec.Start);
  EXPECT_EQ(BE(b, 260, 4), spec.Start + 1439);

  const VnScan s = ScanVn(b);
  ASSERT_EQ(s.MinuteIndexes.size(), 1440u);
  EXPECT_EQ(s.MinuteIndexes.front(), 64);
  EXPECT_EQ(s.Clicks, r.Clicks);
  EXPECT_GT(s.Porpoise, 2000);
  EXPECT_GT(s.Dolphin, 300);
  EXPECT_GT(s.Sonar, 1000);
  EXPECT_GT(s.Waves, 500);

  const Bytes map = ReadBytes(r.MapPath);
  // 1441 entries: one per minute plus one for the end record.
  ASSERT_EQ(map.size(), 8 * 1441u);
  for (size_t i = 0; i < 1440; ++i) ASSERT_EQ(LE64(map, 8 * i), s.MinuteIndexes[i]) << "map entry " << i;
  // The last map entry points at the end record.
  EXPECT_EQ(LE64(map, 8 * 1440), s.EndIndex);
}

// Per minute of a VN file: its click records (bytes), and for a VN3 file the minute record's click
// count and each train's ticks and smoothed-interval codes.
struct VnMinuteScan {
  std::vector<Bytes> Clicks;
  int64_t RawCount = 0;
  std::map<int, std::vector<std::pair<int32_t, int64_t>>> Trains;  // number: (tick, smoothed code)
};

std::vector<VnMinuteScan> ScanMinutes(const Bytes& b) {
  std::vector<VnMinuteScan> minutes;
  // Stops at the end record. A minute record must come before the first click, because clicks are
  // added to minutes.back().
  for (size_t at = 1024; at + 16 <= b.size() && b[at] != 255; at += 16) {
    const uint8_t kind = b[at];
    if (kind == 254) {
      minutes.emplace_back();
      // Bytes 8 and 9 of the minute record hold its raw click count.
      minutes.back().RawCount = BE(b, at + 8, 2);
    } else if (kind < 184) {
      minutes.back().Clicks.emplace_back(b.begin() + static_cast<std::ptrdiff_t>(at),
                                         b.begin() + static_cast<std::ptrdiff_t>(at + 16));
      // A click preceded by records of kinds 249 and 248 is a train click. Its train number is the
      // last byte of the 249 record, and its smoothed code is bytes 1 and 2 of the 248 record (at
      // - 31).
      if (at >= 1056 && b[at - 16] == 249 && b[at - 32] == 248)
        minutes.back().Trains[b[at - 1]].push_back({static_cast<int32_t>(BE(b, at, 3)), BE(b, at - 31, 2)});
    }
  }
  return minutes;
}

TEST(SyntheticDeployment, Vn3HoldsTheTrainsOfTheVn1OfItsSeedWithSmoothedIntervals) {
  ScratchDir dir;
  const Bytes vn1 = ReadBytes(GenerateDeployment(dir / "d.VN1", OneDay(DeploymentFormat::VN1, 3)).DataPath);
  const DeploymentResult r = GenerateDeployment(dir / "d.VN3", OneDay(DeploymentFormat::VN3, 3));
  const Bytes vn3 = ReadBytes(r.DataPath);
  EXPECT_EQ(r.MapPath.extension(), ".v3m");
  EXPECT_EQ(vn3[284], 1);  // upgraded: smoothed intervals with their slopes
  EXPECT_EQ(vn3[285], 2);
  const auto m1 = ScanMinutes(vn1), m3 = ScanMinutes(vn3);
  ASSERT_EQ(m1.size(), 1440u);
  ASSERT_EQ(m3.size(), 1440u);
  int64_t trainClicks = 0, checkedIntervals = 0;
  for (size_t m = 0; m < m3.size(); ++m) {
    // Each VN3 minute must give the VN1 minute's click count, and each VN3 click must match one of
    // that minute's VN1 click records byte for byte.
    EXPECT_EQ(m3[m].RawCount, static_cast<int64_t>(m1[m].Clicks.size())) << "minute " << m;
    for (const Bytes& click : m3[m].Clicks)
      EXPECT_NE(std::find(m1[m].Clicks.begin(), m1[m].Clicks.end(), click), m1[m].Clicks.end()) << "minute " << m;
    for (const auto& [number, train] : m3[m].Trains) {
      trainClicks += static_cast<int64_t>(train.size());
      // A click inside a train: its smoothed interval lies between the intervals either side.
      for (size_t i = 1; i + 1 < train.size() && train[i].second <= 16'383; ++i, ++checkedIntervals) {
        const int64_t before = train[i].first - train[i - 1].first, after = train[i + 1].first - train[i].first;
        EXPECT_GE(train[i].second, std::min(before, after));
        EXPECT_LE(train[i].second, std::max(before, after));
      }
    }
  }
  // The lower bounds show that a day at seed 3 yields enough trains for the checks to mean
  // something.
  EXPECT_GT(trainClicks, 3000);
  EXPECT_GT(checkedIntervals, 2000);
}

TEST(SyntheticDeployment, Lk1IsWellFormed) {
  ScratchDir dir;
  const DeploymentResult r = GenerateDeployment(dir / "busy.LK1", OneDay(DeploymentFormat::LK1, 3));
  const Bytes b = ReadBytes(r.DataPath);
  ASSERT_EQ(b[0], 36);
  ASSERT_EQ(b[1], 10);
  std::vector<int64_t> minutes;
  int64_t clicks = 0;
  // LK1 records are 10 bytes long, with their kind in the last byte, and start at offset 360.
  size_t at = 360;
  for (; at + 10 <= b.size() && b[at + 9] != 255; at += 10) {
    if (b[at + 9] == 254)
      minutes.push_back(static_cast<int64_t>(at));
    else
      ++clicks;
  }
  // The two end records are 20 bytes after the offset where the walk stopped.
  EXPECT_EQ(b.size(), at + 20) << "two end records close the file";
  EXPECT_EQ(minutes.size(), 1440u);
  EXPECT_EQ(clicks, r.Clicks);
  // The header holds the file's click count at offset 128.
  EXPECT_EQ(BE(b, 128, 4), clicks);
  const Bytes map = ReadBytes(r.MapPath);
  ASSERT_EQ(map.size(), 8 * 1441u);
  // The map's first entry is the offset of the first record, 360.
  EXPECT_EQ(LE64(map, 0), 360);
  EXPECT_EQ(LE64(map, 8 * 200), minutes[200]);
  // The map's last entry points at the first end record.
  EXPECT_EQ(LE64(map, 8 * 1440), static_cast<int64_t>(at));
}

TEST(SyntheticDeployment, SameSpecSameBytesOtherSeedOtherBytes) {
  ScratchDir dir;
  for (DeploymentFormat format : {DeploymentFormat::VN1, DeploymentFormat::LK1}) {
    const std::string ext = format == DeploymentFormat::VN1 ? ".VN1" : ".LK1";
    DeploymentSpec spec = OneDay(format, 11);
    // 120 minutes is enough to tell the seeds apart while keeping the run short.
    spec.Minutes = 120;
    const auto a = GenerateDeployment(dir / ("a" + ext), spec);
    const auto b = GenerateDeployment(dir / ("b" + ext), spec);
    spec.Seed = 12;
    const auto c = GenerateDeployment(dir / ("c" + ext), spec);
    EXPECT_EQ(ReadBytes(a.DataPath), ReadBytes(b.DataPath));
    EXPECT_EQ(ReadBytes(a.MapPath), ReadBytes(b.MapPath));
    // Seed 12 must give other bytes; the map may coincide, so only the data file is compared.
    EXPECT_NE(ReadBytes(a.DataPath), ReadBytes(c.DataPath));
  }
}

// The bytes of a day's deployment are pinned, so that a change of content is always a change
// made on purpose; keeping the truth leaves them as they are.
TEST(SyntheticDeployment, FilesAreUnchangedByTheTruthTheyHandBack) {
  ScratchDir dir;
  const struct {
    DeploymentFormat format;
    const char* name;
    uint64_t data, map;
  } cases[] = {{DeploymentFormat::VN1, "a.VN1", 0xef669cbb9a17aff2u, 0x10ba84b77bf07f7eu},
               {DeploymentFormat::LK1, "a.LK1", 0xaddabc889e76a853u, 0x66698b093c8b6ae5u}};
  for (const auto& c : cases) {
    const DeploymentResult r = GenerateDeployment(dir / c.name, OneDay(c.format, 3));
    EXPECT_EQ(Fnv1a(ReadBytes(r.DataPath)), c.data) << c.name;
    EXPECT_EQ(Fnv1a(ReadBytes(r.MapPath)), c.map) << c.name;
  }
}

// The source of every click comes back with the file, one for one with its click records: each
// train's clicks share a source and a minute, and each interval is close to the one before it.
TEST(SyntheticDeployment, TruthNamesTheSourceOfEveryClick) {
  ScratchDir dir;
  DeploymentSpec spec = OneDay(DeploymentFormat::VN1, 3);
  spec.KeepTruth = true;
  const DeploymentResult r = GenerateDeployment(dir / "t.VN1", spec);
  const Bytes b = ReadBytes(r.DataPath);
  // Same hash as the VN1 case of the test above, which shows that KeepTruth leaves the bytes
  // unchanged.
  EXPECT_EQ(Fnv1a(b), 0xef669cbb9a17aff2u);
  ASSERT_EQ(static_cast<int64_t>(r.Truth.size()), r.Clicks);

  using cards::ClickSource;
  std::map<ClickSource, int64_t> counts;
  std::map<int32_t, std::vector<const TruthClick*>> trains;
  size_t i = 0;
  // Starts one before Start, because the file begins with a minute record that increments it.
  int32_t minute = spec.Start - 1;
  for (size_t at = 1024; at + 16 <= b.size() && b[at] != 255; at += 16) {
    if (b[at] == 254) ++minute;
    // Only click records have truth entries, so every other kind of record is skipped before an
    // entry is taken.
    if (b[at] >= 184) continue;
    ASSERT_LT(i, r.Truth.size());
    const TruthClick& t = r.Truth[i++];
    ASSERT_EQ(t.Minute, minute) << i;
    ASSERT_EQ(t.Tick, BE(b, at, 3)) << i;
    ++counts[t.Source];
    const int khz = 4000 / (b[at + 6] + 1);
    switch (t.Source) {
      case ClickSource::Noise: EXPECT_EQ(t.TrainId, 0); break;
      case ClickSource::Porpoise: EXPECT_GE(khz, 120) << i; break;
      case ClickSource::Dolphin: EXPECT_LE(khz, 85) << i; break;
      case ClickSource::Sonar: EXPECT_LE(b[at + 15], 1) << i; break;
    }
    if (t.TrainId > 0) trains[t.TrainId].push_back(&t);
  }
  EXPECT_EQ(i, r.Truth.size());
  EXPECT_GT(counts[ClickSource::Porpoise], 2000);
  EXPECT_GT(counts[ClickSource::Dolphin], 300);
  EXPECT_GT(counts[ClickSource::Sonar], 1000);
  EXPECT_GT(counts[ClickSource::Noise], 100'000);
  for (const auto& [id, clicks] : trains) {
    const TruthClick& first = *clicks.front();
    // The clicks of a train come in file order, so their ticks must rise strictly within their one
    // minute.
    for (size_t k = 1; k < clicks.size(); ++k) {
      ASSERT_EQ(clicks[k]->Source, first.Source) << id;
      ASSERT_EQ(clicks[k]->Minute, first.Minute) << id;
      ASSERT_GT(clicks[k]->Tick, clicks[k - 1]->Tick) << id;
    }
    for (size_t k = 2; k < clicks.size(); ++k) {
      const int32_t before = clicks[k - 1]->Tick - clicks[k - 2]->Tick;
      // Each interval must be within a fifth of the one before, plus one tick; for example, after
      // 1000 ticks the next may be 799 to 1201.
      ASSERT_NEAR(clicks[k]->Tick - clicks[k - 1]->Tick, before, before / 5 + 1) << id;
    }
  }
}

// The click records of a VN1 file beside their truth, one for one.
struct KnownClick {
  const TruthClick* Truth;
  int Khz, Ncyc, Amp;
};

// Stops early when the truth runs out; the size check then reports any mismatch.
std::vector<KnownClick> KnownClicks(const Bytes& b, const DeploymentResult& r) {
  std::vector<KnownClick> clicks;
  size_t i = 0;
  for (size_t at = 1024; at + 16 <= b.size() && b[at] != 255; at += 16) {
    if (b[at] >= 184) continue;
    if (i >= r.Truth.size()) break;
    const TruthClick& t = r.Truth[i++];
    EXPECT_EQ(t.Tick, BE(b, at, 3)) << i;
    // Kept per click: its kHz, from byte 6, its cycle count, from byte 3, and its amplitude, from
    // byte 10.
    clicks.push_back({&t, 4000 / (b[at + 6] + 1), b[at + 3], b[at + 10]});
  }
  EXPECT_EQ(clicks.size(), r.Truth.size());
  return clicks;
}

// The sea scene holds what makes it hard, each with its truth: porpoise clicks whose cycles follow
// their loudness and trains that end in buzzes; echoes that follow a louder click of their train;
// dolphins whose kHz jumps within a train and whose trains overlap; echo sounders of five
// frequencies pinging at fixed intervals; shrimp whose density changes from hour to hour. Without
// porpoises, the same sea holds none.
TEST(SyntheticDeployment, SeaSceneHoldsItsHardCasesWithTheirTruth) {
  ScratchDir dir;
  using cards::ClickSource;
  const DeploymentSpec spec{.Seed = 59, .Minutes = 1440, .KeepTruth = true, .Scene = DeploymentScene::Sea};
  const DeploymentResult r = GenerateDeployment(dir / "sea.VN1", spec);
  const std::vector<KnownClick> clicks = KnownClicks(ReadBytes(r.DataPath), r);

  std::map<int32_t, std::vector<const KnownClick*>> trains;  // direct clicks by train
  std::map<int32_t, int64_t> noiseByHour;
  std::set<int> sounderKhz;
  int64_t echoes = 0, weakCycles = 0, weak = 0, loudCycles = 0, loud = 0;
  for (const KnownClick& k : clicks) {
    const TruthClick& t = *k.Truth;
    // Noise clicks are counted per hour from Start, for the density check at the end.
    if (t.Source == ClickSource::Noise) ++noiseByHour[(t.Minute - spec.Start) / 60];
    // For example, 133 kHz is put in the 130 bin.
    if (t.Source == ClickSource::Sonar) sounderKhz.insert(k.Khz / 5 * 5);  // the stored period rounds kHz
    if (t.Source == ClickSource::Porpoise && !t.Echo) {
      (k.Amp < 20 ? weakCycles : loudCycles) += k.Ncyc;
      ++(k.Amp < 20 ? weak : loud);
    }
    // Echoes are left out of the trains, so the search below looks only among direct clicks.
    if (!t.Echo && t.TrainId > 0) trains[t.TrainId].push_back(&k);
  }
  for (const KnownClick& k : clicks) {
    if (!k.Truth->Echo) continue;
    ++echoes;
    // Its direct click: of the same train, 1 to 10 ms before it and louder.
    const auto& train = trains[k.Truth->TrainId];
    const bool direct = std::any_of(train.begin(), train.end(), [&](const KnownClick* d) {
      const int32_t delay = k.Truth->Tick - d->Truth->Tick;
      return d->Truth->Minute == k.Truth->Minute && delay >= 200 && delay <= 2000 && d->Amp > k.Amp;
    });
    EXPECT_TRUE(direct) << "echo at minute " << k.Truth->Minute << " tick " << k.Truth->Tick;
  }
  EXPECT_GT(echoes, 500);
  ASSERT_GT(weak, 100);
  ASSERT_GT(loud, 100);
  // Integer averages: the loud clicks must average more than four more cycles than the weak ones.
  EXPECT_GT(loudCycles / loud, weakCycles / weak + 4) << "louder porpoise clicks show more cycles";

  int buzzes = 0, jumpyDolphinTrains = 0, sounders = 0, fixedSounders = 0;
  std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> dolphinSpans;  // by minute
  for (const auto& [id, train] : trains) {
    const ClickSource source = train.front()->Truth->Source;
    std::vector<int32_t> intervals;
    for (size_t i = 1; i < train.size(); ++i) intervals.push_back(train[i]->Truth->Tick - train[i - 1]->Truth->Tick);
    if (intervals.empty()) continue;
    const auto [lo, hi] = std::minmax_element(intervals.begin(), intervals.end());
    // A train counts as a buzz when it holds an interval of at most 600 ticks and one of at least
    // 5000.
    if (source == ClickSource::Porpoise) buzzes += *lo <= 600 && *hi >= 5000;
    if (source == ClickSource::Sonar) {
      ++sounders;
      // Pings too weak to log leave gaps of whole intervals.
      fixedSounders += std::all_of(intervals.begin(), intervals.end(), [&](int32_t d) { return d % *lo == 0; });
    }
    if (source == ClickSource::Dolphin) {
      const auto byKhz = [](const KnownClick* a, const KnownClick* b) { return a->Khz < b->Khz; };
      const auto [f0, f1] = std::minmax_element(train.begin(), train.end(), byKhz);
      // A dolphin train counts as jumpy when the kHz of its clicks spans 20 or more.
      jumpyDolphinTrains += (*f1)->Khz - (*f0)->Khz >= 20;
      dolphinSpans[train.front()->Truth->Minute].push_back({train.front()->Truth->Tick, train.back()->Truth->Tick});
    }
  }
  int overlaps = 0;
  for (auto& [minute, spans] : dolphinSpans) {
    std::sort(spans.begin(), spans.end());
    // After sorting by start, a span that starts before the previous span ends counts as one
    // overlap.
    for (size_t i = 1; i < spans.size(); ++i) overlaps += spans[i].first < spans[i - 1].second;
  }
  EXPECT_GT(buzzes, 10);
  EXPECT_GT(jumpyDolphinTrains, 20);
  EXPECT_GT(overlaps, 10);
  EXPECT_EQ(sounderKhz, (std::set<int>{35, 50, 75, 120, 200}));
  EXPECT_GT(sounders, 30);
  EXPECT_EQ(fixedSounders, sounders);
  const auto [quiet, busy] = std::minmax_element(noiseByHour.begin(), noiseByHour.end(),
                                                 [](const auto& a, const auto& b) { return a.second < b.second; });
  // The busiest hour must hold more than three times the noise of the quietest.
  EXPECT_GT(busy->second, 3 * quiet->second) << "hours " << quiet->first << " and " << busy->first;

  DeploymentSpec without = spec;
  without.Scene = DeploymentScene::SeaWithoutPorpoises;
  // Six hours is enough to show that no porpoise clicks appear.
  without.Minutes = 360;
  const DeploymentResult w = GenerateDeployment(dir / "noporpoise.VN1", without);
  EXPECT_TRUE(std::none_of(w.Truth.begin(), w.Truth.end(),
                           [](const TruthClick& t) { return t.Source == ClickSource::Porpoise; }));
}

TEST(SyntheticDeployment, GrowsToTheAskedSize) {
  ScratchDir dir;
  // A target of 3 MiB.
  const int64_t target = 3 << 20;
  const DeploymentResult r =
      GenerateDeployment(dir / "sized.VN1", {.TargetBytes = target, .ClicksPerMinute = 400});
  EXPECT_GE(r.Bytes, target);
  // The file may pass the target by at most one minute: the upper bound allows (16,384 + 64)
  // records of 16 bytes.
  EXPECT_LT(r.Bytes, target + (16'384 + 64) * 16) << "at most one minute past the size";
  EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(r.DataPath)), r.Bytes);
}

// Runs the tool with stderr merged into stdout. It returns the exit status, or -1 when popen fails
// or the process did not exit normally.
int RunSynth(const std::string& args, std::string* out = nullptr) {
  const std::string cmd = std::string(VORN_SYNTH_EXE) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  std::string text;
  while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  const int status = pclose(p);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SynthTool, SameCommandSameBytesAndClearUsageErrors) {
  ScratchDir dir;
  std::string text;
  EXPECT_EQ(RunSynth("--help", &text), 0);
  EXPECT_NE(text.find("Usage: vorn-synth"), std::string::npos);
  EXPECT_NE(text.find("--size"), std::string::npos);

  const std::string a = (dir / "a.VN1").string(), b = (dir / "b.VN1").string();
  ASSERT_EQ(RunSynth("--minutes 90 --seed 5 --start 2023-07-01T06:30 " + a, &text), 0) << text;
  EXPECT_NE(text.find("90 minutes"), std::string::npos) << text;
  // The same options in a different order must give the same bytes.
  ASSERT_EQ(RunSynth("--seed 5 --start 2023-07-01T06:30 --minutes 90 " + b), 0);
  EXPECT_EQ(ReadBytes(a), ReadBytes(b));
  EXPECT_EQ(ReadBytes(dir / "a.v1m"), ReadBytes(dir / "b.v1m"));
  // The start given on the command line appears as the first minute at offset 256.
  EXPECT_EQ(BE(ReadBytes(a), 256, 4), MinuteOf(2023, 7, 1, 6, 30));

  ASSERT_EQ(RunSynth("--format lk1 --hours 2 --clicks-per-minute 40 " + (dir / "h.lk1").string()), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "h.l1m"));

  struct Bad {
    const char* Args;
    const char* Says;
  };
  ASSERT_EQ(RunSynth("--format vn3 --hours 2 " + (dir / "t.VN3").string()), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "t.v3m"));
  // The sea scene is the builder's, byte for byte.
  ASSERT_EQ(RunSynth("--scene sea --minutes 30 --seed 4 " + (dir / "sea.VN1").string()), 0);
  EXPECT_EQ(ReadBytes(dir / "sea.VN1"),
            ReadBytes(GenerateDeployment(dir / "sea2.VN1", {.Seed = 4, .Minutes = 30, .Scene = DeploymentScene::Sea})
                          .DataPath));

  for (const Bad& bad : {Bad{"--days 2 x.txt", "must end in .VN1, .VN3 or .LK1"},
                         Bad{"--format lk1 x.VN1", "does not match"},
                         Bad{"--days 2 --size 1M x.VN1", "not both"},
                         Bad{"--days two x.VN1", "needs a number"},
                         Bad{"--start 2023-02-30 x.VN1", "--start"},
                         Bad{"--clicks-per-minute lots x.VN1", "needs a number"},
                         Bad{"--colour red x.VN1", "unknown option"},
                         Bad{"--scene lake x.VN1", "--scene is plain, sea or sea-without-porpoises"},
                         Bad{"--days 1", "no OUTPUT"}}) {
    SCOPED_TRACE(bad.Args);
    // Each usage error must exit with status 2 and print its message.
    EXPECT_EQ(RunSynth(std::string(bad.Args), &text), 2);
    EXPECT_NE(text.find(bad.Says), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace testsupport
