// Runs of the classifier over whole files: the trains it finds reach the VN3 file as the tracker
// numbered, graded and classified them; the same file gives the same bytes; the species obey the
// settings; and minutes that push the tracker to its limits end cleanly.

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ClassifierFixture.h"
#include "classifier/DerivativesExport.h"
#include "classifier/TrainArithmetic.h"
#include "files/RecordStream.h"
#include "support/ClickTrains.h"
#include "support/SyntheticDeployment.h"

namespace classifier::train_finding_run_test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Record = std::vector<uint8_t>;

int32_t TickOf(const uint8_t* r) { return r[0] << 16 | r[1] << 8 | r[2]; }

// A click record of a VN file with the wave records that follow it.
struct StoredClick {
  Record click;
  std::vector<Record> waves;
};

// The click records of a VN1 file by minute number and tick (some ticks hold more than one).
std::map<std::pair<int32_t, int32_t>, std::vector<StoredClick>> StoredClicks(const Bytes& b, int32_t start) {
  std::map<std::pair<int32_t, int32_t>, std::vector<StoredClick>> clicks;
  int32_t minute = start - 1;
  StoredClick* last = nullptr;
  for (std::size_t at = 1024; at + 16 <= b.size() && b[at] != 255; at += 16) {
    const Record r(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 16));
    if (r[0] == 254) {
      ++minute;
      last = nullptr;
    } else if (r[0] == 250) {
      if (last) last->waves.push_back(r);
    } else if (r[0] < 184) {
      last = &clicks[{minute, TickOf(r.data())}].emplace_back();
      last->click = r;
    }
  }
  return clicks;
}

// A train as the classifier held it when it numbered the minute's trains.
struct HeldTrain {
  int32_t qclass = 0, spClass = 0, prf = 0, ninIncGaps = 0;
  std::set<int32_t> ticks;
};
using HeldTrains = std::map<std::pair<int32_t, int32_t>, HeldTrain>;  // by minute and number

// Takes note of every train through the derivatives export's hook.
struct TrainNotes : TDerivativesWriter {
  HeldTrains trains;
  void WriteDerivativesLine(int32_t Slot) override {
    const tFtrainRec& t = Trains[Slot];
    HeldTrain& h = trains[{t.tMinute, t.TrNumberInVN3}];
    EXPECT_TRUE(h.ticks.empty()) << "two trains numbered " << t.TrNumberInVN3 << " in minute " << t.tMinute;
    h = {t.Qclass3Hi, t.SpClass, t.tPRF, t.NinIncGaps, {}};
    for (int32_t k = 1; k <= t.Nin; ++k) h.ticks.insert(ClickTime(TrainClick(Slot, k)));
  }
};

// The trains of a VN3 file as the record stream gives them, by minute and number.
HeldTrains TrainsReadBack(const fs::path& vn3) {
  files::Filters.IgnoreFilters = true;
  files::OpenFileInSlot(vn3.string(), 2, true);
  HeldTrains trains;
  EXPECT_TRUE(files::Fs[2].Open) << vn3;
  if (!files::Fs[2].Open) return trains;
  files::GoToTimeInFile(2, files::Fs[2].FirstLoggedMin, 0);
  for (; files::Fs[2].InPlay; files::ReadNextRecord(2)) {
    const files::TFileRec& f = files::Fs[2];
    if (f.NRtypeN >= 184) continue;
    const files::tClk& c = f.NrClk;
    HeldTrain& h = trains[{f.NrTime.Mn, c.TrnIDn}];
    if (h.ticks.empty()) h = {c.Qn, c.SpClass, c.tAvPRF, c.tNinIncGaps, {}};
    EXPECT_EQ(c.tAvPRF, h.prf);
    EXPECT_EQ(c.Qn, h.qclass);
    EXPECT_EQ(c.SpClass, h.spClass);
    EXPECT_EQ(c.tNinIncGaps, h.ninIncGaps);
    h.ticks.insert(f.NrTime.FiveMuSec);
  }
  files::CloseFileSlot(2);
  return trains;
}

bool operator==(const HeldTrain& a, const HeldTrain& b) {
  return a.qclass == b.qclass && a.spClass == b.spClass && a.prf == b.prf && a.ninIncGaps == b.ninIncGaps &&
         a.ticks == b.ticks;
}

class TrainFindingRunTest : public ClassifierTest {
 protected:
  ~TrainFindingRunTest() override {
    DerivativesExportOn = false;
    DerivativesWriter = nullptr;
  }

  // Classifies the file, noting its trains.
  HeldTrains ClassifyNoting(const fs::path& vn1) {
    TrainNotes notes;
    DerivativesWriter = &notes;
    DerivativesExportOn = true;
    EXPECT_TRUE(Classify(vn1)) << ::testing::PrintToString(Results());
    DerivativesExportOn = false;
    DerivativesWriter = nullptr;
    return notes.trains;
  }

  // Every 249 record of the VN3 file is followed by its click's VN1 record and up to 3 of the wave
  // records that followed it there; returns the number of train clicks.
  int64_t CheckTrainRecords(const fs::path& vn1, const fs::path& vn3, int32_t start) {
    const auto stored = StoredClicks(ts::ReadBytes(vn1), start);
    const Bytes b = ts::ReadBytes(vn3);
    int32_t minute = start - 1;
    int64_t trainClicks = 0;
    for (std::size_t at = 1024; at + 32 <= b.size() && b[at] != 255; at += 16) {
      if (b[at] == 254) ++minute;
      if (b[at] != 249) continue;
      ++trainClicks;
      at += 16;
      const Record click(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 16));
      const auto it = stored.find({minute, TickOf(click.data())});
      const StoredClick* same = nullptr;
      if (it != stored.end())
        for (const StoredClick& c : it->second)
          if (c.click == click) same = &c;
      if (!same) {
        ADD_FAILURE() << "minute " << minute << " holds no click as the train click at " << TickOf(click.data());
        continue;
      }
      std::size_t w = 0;
      for (; at + 32 <= b.size() && b[at + 16] == 250; at += 16, ++w) {
        const Record wave(b.begin() + static_cast<std::ptrdiff_t>(at + 16), b.begin() + static_cast<std::ptrdiff_t>(at + 32));
        EXPECT_TRUE(w < same->waves.size() && wave == same->waves[w]) << "wave " << w << " at " << TickOf(click.data());
      }
      EXPECT_LE(w, std::min<std::size_t>(3, same->waves.size()));
    }
    return trainClicks;
  }
};

// Minutes of porpoise-like, dolphin-like and sonar trains in noise: the VN3 file holds each train
// the classifier numbered, with its number, quality class, species, click rate and clicks counting
// gaps, every train click followed by its VN1 record and waves.
TEST_F(TrainFindingRunTest, TrainsComeBackAsTheClassifierHeldThem) {
  ts::VnFile file;
  for (int m = 0; m < 6; ++m) {
    const auto porpoise = ts::PorpoiseTrain({.StartTick = 500'000 + 100'000 * m, .Count = 40, .IntervalStep = 150,
                                             .WaveEvery = 3});
    const auto porpoise2 = ts::PorpoiseTrain(
        {.StartTick = 3'000'000, .Count = 30, .IntervalTicks = 9'000, .IntervalStep = -80, .Amp = 120});
    const auto dolphin = ts::DolphinTrain({.StartTick = 5'000'000, .Count = 25, .IntervalStep = 300, .WaveEvery = 2});
    const auto sonar = ts::SonarPings({.StartTick = 8'000'000, .Count = 6});
    const auto noise = ts::NoiseClicks({.Seed = 50u + m, .Count = 300});
    file.Minutes.push_back({.Items = ts::ByTick(porpoise, porpoise2, dolphin, sonar, noise)});
  }
  const fs::path vn1 = WriteVn1("mixed.VN1", file);
  const HeldTrains held = ClassifyNoting(vn1);
  const fs::path vn3 = dir / "mixed.VN3";
  ASSERT_FALSE(held.empty());

  const HeldTrains read = TrainsReadBack(vn3);
  EXPECT_EQ(read.size(), held.size());
  for (const auto& [key, train] : held) {
    SCOPED_TRACE("minute " + std::to_string(key.first) + " train " + std::to_string(key.second));
    EXPECT_GE(key.second, 1);
    EXPECT_GE(train.qclass, 0);
    EXPECT_LE(train.qclass, 3);
    const auto it = read.find(key);
    ASSERT_NE(it, read.end());
    EXPECT_TRUE(it->second == train);
  }
  int64_t clicks = 0;
  for (const auto& [key, train] : held) clicks += static_cast<int64_t>(train.ticks.size());
  EXPECT_EQ(CheckTrainRecords(vn1, vn3, ts::kDefaultStart), clicks);
  // A porpoise train is found in every minute.
  std::set<int32_t> minutesWithALongTrain;
  for (const auto& [key, train] : held)
    if (train.ticks.size() >= 20 && train.qclass >= 2) minutesWithALongTrain.insert(key.first);
  EXPECT_EQ(minutesWithALongTrain.size(), 6u);
}

// Two fresh runs over the same file write the same VN3 bytes.
TEST_F(TrainFindingRunTest, SameFileSameTrainFile) {
  const auto day = ts::GenerateDeployment(dir / "day.VN1", {.Seed = 8, .Minutes = 360});
  Bytes first;
  for (int run = 0; run < 2; ++run) {
    BeginClassifierRun();
    ASSERT_TRUE(Classify(day.DataPath));
    const Bytes vn3 = ts::ReadBytes(dir / "day.VN3");
    if (run == 0) {
      first = vn3;
    } else {
      EXPECT_TRUE(vn3 == first);
    }
  }
  EXPECT_GT(first.size(), 1024u + 16u * 361u) << "trains were found";
}

// The species obey the file's settings: no sonar under "No sonars", no NBHF train outside the wide
// NBHF band unless dolphins and sonars are both ruled out, no other-cetacean train at or below the
// lowest dolphin kHz.
TEST_F(TrainFindingRunTest, SpeciesObeyTheSettings) {
  const auto day = ts::GenerateDeployment(dir / "set.VN1", {.Seed = 9, .Minutes = 360});
  const struct {
    const char* name;
    bool noDOL, noSON, noNBHF;
  } cases[] = {{"defaults", false, false, false},
               {"no sonars", false, true, false},
               {"no dolphins and no sonars", true, true, false},
               {"no NBHF", false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings = tClassifierSettings{};
    Settings.NoDOLflag = c.noDOL;
    Settings.NoSONflag = c.noSON;
    Settings.NoNBHFflag = c.noNBHF;
    BeginClassifierRun();
    const HeldTrains held = ClassifyNoting(day.DataPath);
    std::map<int32_t, int> species;
    for (const auto& [key, t] : held) {
      ++species[t.spClass];
      (void)key;
    }
    EXPECT_GT(held.size(), 100u);
    for (const auto& [sp, n] : species) EXPECT_TRUE(sp >= 0 && sp <= 3) << sp;
    if (c.noSON) {
      EXPECT_EQ(species.count(files::spSON), 0u);
    }
    // The kHz each train was classified by comes back as its median in the VN3 file.
    files::Filters.IgnoreFilters = true;
    files::OpenFileInSlot((dir / "set.VN3").string(), 2, true);
    ASSERT_TRUE(files::Fs[2].Open);
    files::GoToTimeInFile(2, files::Fs[2].FirstLoggedMin, 0);
    for (; files::Fs[2].InPlay; files::ReadNextRecord(2)) {
      const files::tClk& k = files::Fs[2].NrClk;
      if (files::Fs[2].NRtypeN >= 184) continue;
      if (k.SpClass == files::spHP && !(c.noDOL && c.noSON)) {
        EXPECT_GE(k.tMedKHZ, files::NBHFsettings.NBHFtrainMinKHZ);
        EXPECT_LE(k.tMedKHZ, files::NBHFsettings.NBHFtrainMaxKHZ);
      }
      if (k.SpClass == files::spDOL) {
        EXPECT_GT(k.tMedKHZ, Settings.MinDOLkHz);
      }
    }
    files::CloseFileSlot(2);
  }
}

// Minutes at the tracker's limits run to their end, and every train click in the VN3 file is the
// VN1 click it stands for: 300 regular trains at once, more than 65,535 kept clicks with a train
// among the last of them, and a train with an alternating echo.
TEST_F(TrainFindingRunTest, MinutesAtTheLimits) {
  ts::VnFile file;
  file.Header.Settings.MinuteLimitCode = 0x23;  // 65,536 clicks a minute
  std::vector<ts::VnClick> many;
  for (int i = 0; i < 300; ++i) {
    const auto t = ts::PorpoiseTrain({.StartTick = 1'000 + 37 * i, .Count = 20, .IntervalTicks = 20'000 + 101 * i,
                                      .IntervalStep = 40, .Amp = 60 + i % 100});
    many.insert(many.end(), t.begin(), t.end());
  }
  file.Minutes.push_back({.Items = ts::ByTick(many)});

  std::vector<ts::VnClick> dense;
  uint32_t r = 12'345;  // irregular gaps of 100 to 259 ticks, no train among them
  for (int32_t i = 0, tick = 20; i < 65'520; ++i, tick += 100 + static_cast<int32_t>(r >> 24) % 160) {
    r = r * 1'664'525u + 1'013'904'223u;
    dense.push_back(ts::ClickAt(tick, 60, 2, 20, true));
  }
  const auto late = ts::PorpoiseTrain({.StartTick = 11'795'000, .Count = 16, .IntervalTicks = 12'000, .IntervalStep = 50});
  file.Minutes.push_back({.Items = ts::ByTick(dense, late)});

  const auto train = ts::PorpoiseTrain({.StartTick = 400'000, .Count = 30, .IntervalStep = 100});
  auto echo = train;
  for (auto& c : echo) {
    c.Tick += 1'500;
    c.Amp = static_cast<uint8_t>(c.Amp / 2);
  }
  file.Minutes.push_back({.Items = ts::ByTick(train, echo)});

  const fs::path vn1 = WriteVn1("limits.VN1", file);
  const HeldTrains held = ClassifyNoting(vn1);
  EXPECT_EQ(MaxTrnSlots, 300);
  // The dense minute kept all its clicks, more than its minute record can count.
  std::vector<int32_t> taken;
  const Bytes b = ts::ReadBytes(dir / "limits.VN3");
  for (std::size_t at = 1024; at + 16 <= b.size(); at += 16)
    if (b[at] == 254) taken.push_back(b[at + 8] << 8 | b[at + 9]);
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[1], 65'535);
  EXPECT_EQ(FileResults.TotalVN1Clx - taken[0] - taken[2], 65'536);
  int64_t clicks = 0;
  std::set<int32_t> minutes;
  for (const auto& [key, t] : held) {
    clicks += static_cast<int64_t>(t.ticks.size());
    minutes.insert(key.first);
  }
  EXPECT_EQ(minutes.size(), 3u);
  EXPECT_EQ(CheckTrainRecords(vn1, dir / "limits.VN3", ts::kDefaultStart), clicks);
  // The late train of the dense minute, numbered above 65,535, is found with its last click.
  bool lateFound = false;
  for (const auto& [key, t] : held)
    lateFound |= key.first == ts::kDefaultStart + 1 && t.ticks.count(late.back().Tick) > 0;
  EXPECT_TRUE(lateFound);
}

}  // namespace
}  // namespace classifier::train_finding_run_test
