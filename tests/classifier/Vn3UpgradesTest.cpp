// The VN3 upgrades: the smoothing of a train's intervals against a reimplementation in Python and
// cases worked by hand, the rewritten file read back through the record stream, the slope codes
// patched in place, and the failures that must leave the file as it was.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ClassifierFixture.h"
#include "classifier/Vn3Upgrades.h"
#include "files/DiskFiles.h"
#include "files/NumberCodes.h"
#include "files/PartFile.h"
#include "files/RecordStream.h"
#include "support/CrossCheck.h"
#include "support/FileImage.h"

namespace classifier {
namespace {

namespace fs = std::filesystem;

// The smoothed values of a train of intervals (I[2..n]).
struct tSmoothed {
  std::vector<int32_t> I, S;
  int32_t n;
};
tSmoothed Smooth(const std::vector<int32_t>& intervals, int32_t nin = -1) {
  tSmoothed r;
  r.n = static_cast<int32_t>(intervals.size()) + 1;
  r.I.assign(static_cast<size_t>(r.n) + 2, 0);
  r.S.assign(static_cast<size_t>(r.n) + 2, 0);
  std::copy(intervals.begin(), intervals.end(), r.I.begin() + 2);
  std::vector<int64_t> W;
  r.n = SmoothTrainIntervals(r.I, r.S, r.n, nin < 0 ? r.n : nin, W);
  ClearEndBuzz(r.I, r.S, r.n);
  return r;
}

TEST(SmoothingTest, HandWorkedTrains) {
  // Five and six clicks: the raw intervals, the last one extrapolated.
  {
    const tSmoothed r = Smooth({1000, 1100, 1200, 1300});
    EXPECT_EQ(std::vector<int32_t>(r.S.begin() + 1, r.S.begin() + 6), (std::vector<int32_t>{0, 1000, 1100, 1200, 1300}));
  }
  {
    // I5 + I4 - I3 = 1000 + 900 - 1000 replaces the measured last interval.
    const tSmoothed r = Smooth({800, 1000, 900, 1000, 5000});
    EXPECT_EQ(r.S[6], 900);
  }
  {
    // A zig-zag pair (high, low) becomes its mean.
    const tSmoothed r = Smooth({1000, 1400, 600, 1000, 1000});
    EXPECT_EQ(r.S[3], 1000);
    EXPECT_EQ(r.S[4], 1000);
  }
  // Seven and nine clicks of an even train stay even; a train under 5 clicks has no values.
  for (int n : {7, 9}) {
    const tSmoothed r = Smooth(std::vector<int32_t>(static_cast<size_t>(n - 1), 2000));
    for (int k = 2; k <= n; ++k) EXPECT_EQ(r.S[static_cast<size_t>(k)], 2000) << n << " " << k;
    EXPECT_EQ(r.S[1], 0);
  }
  {
    const tSmoothed r = Smooth({1000, 1000, 1000});
    EXPECT_EQ(r.n, 4);
    for (int32_t s : r.S) EXPECT_EQ(s, 0);
  }
  {
    // A cut train (its count says more clicks) ends before its first interval of 0.
    const tSmoothed r = Smooth({1000, 1000, 1000, 1000, 0, 1000, 1000}, 20);
    EXPECT_EQ(r.n, 5);
  }
  {
    // A fast end buzz: the values after the first sharp drop among the last clicks are cleared.
    const tSmoothed r = Smooth({3000, 3000, 3000, 3000, 3000, 3000, 3000, 3000, 1000, 900, 800});
    EXPECT_EQ(r.n, 12);
    EXPECT_GT(r.S[9], 0);
    EXPECT_EQ(r.S[10], 0);
    EXPECT_EQ(r.S[12], 0);
  }
}

TEST(SmoothingTest, SlopeCodesAndTheCompactCode) {
  EXPECT_EQ(SlopeCode(1000, 1000), 127);
  EXPECT_EQ(SlopeCode(10000, 1000), 0);    // ten times longer, clamped
  EXPECT_EQ(SlopeCode(1000, 10000), 254);  // ten times shorter
  EXPECT_EQ(SlopeCode(1010, 1000), 127 - 9);
  EXPECT_EQ(files::Compress16bit(250'000), files::Compress16bit(200'000));
}

// Random trains: even, drifting, zig-zag, with gaps of 0 and end buzzes, 1 to 60 clicks.
TEST(SmoothingTest, AgreesWithAReimplementationOnRandomTrains) {
  const std::string python = VORN_PYTHON3;
  if (python.empty()) GTEST_SKIP() << "no python3";
  testsupport::ScratchDir dir;
  const fs::path cases = dir.Path() / "trains.txt", results = dir.Path() / "smoothed.txt";
  std::mt19937 rng(32);
  testsupport::CrossResults mine;
  {
    std::ofstream out(cases);
    for (int id = 0; id < 600; ++id) {
      const int n = std::uniform_int_distribution<int>(1, 60)(rng);
      std::vector<int32_t> I;
      double base = std::uniform_int_distribution<int>(50, 30'000)(rng);
      const int kind = id % 4;
      for (int k = 2; k <= n; ++k) {
        base *= std::uniform_real_distribution<double>(0.9, 1.1)(rng);
        int32_t v = static_cast<int32_t>(base);
        if (kind == 1 && k % 2 == 0) v = v * 3 / 2;                         // zig-zag
        if (kind == 2 && std::uniform_int_distribution<int>(0, 12)(rng) == 0) v = 0;  // gap
        if (kind == 3 && k > n - 4) v = std::max(40, v / (2 * (k - n + 5)));       // buzz
        if (id % 50 == 7) v = 250'000 + k;                                  // beyond the code's range
        I.push_back(v);
      }
      const int nin = kind == 2 ? n + 3 : n;
      out << id << " " << nin << " " << n;
      for (int32_t v : I) out << " " << v;
      out << "\n";
      tSmoothed r;
      r.I.assign(static_cast<size_t>(n) + 2, 0);
      r.S.assign(static_cast<size_t>(n) + 2, 0);
      std::copy(I.begin(), I.end(), r.I.begin() + 2);
      std::vector<int64_t> W;
      r.n = SmoothTrainIntervals(r.I, r.S, n, nin, W);
      ClearEndBuzz(r.I, r.S, r.n);
      mine[std::to_string(id) + ".cut"] = std::to_string(r.n);
      for (int k = 1; k <= r.n; ++k) {
        const int32_t s = r.S[static_cast<size_t>(k)], prev = r.S[static_cast<size_t>(k - 1)];
        const int code = s > 0 ? files::Compress16bit(s) : 0;
        const int slope = k > 1 && s > 90 && prev > 90 ? SlopeCode(s, prev) : 0;
        mine[std::to_string(id) + "." + std::to_string(k)] = std::to_string(code) + "," + std::to_string(slope);
      }
    }
  }
  const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/classifier/smooth_reference.py";
  const testsupport::CrossResults expected =
      testsupport::RunReferenceScript(python, script, cases.string(), results.string());
  EXPECT_GT(expected.size(), 5000u);
  EXPECT_EQ(testsupport::CompareWithReference(expected, mine, "program"), 0);
}

// ---- whole files ----

class Vn3UpgradeTest : public ClassifierTest {
 protected:
  // A version-0 VN3 file: a minute with two interleaved trains of 12 clicks (one with a gap and
  // wave records), a minute of 3 records (a train click and a sonar record), a minute of
  // a 9-click train whose fourth click was trashed.
  ts::VnFile Description() {
    ts::VnFile f;
    f.Type = ts::VnType::VN3;
    f.Header.FollowingMinValsSet = true;
    ts::VnMinute m1;
    for (int k = 0; k < 12; ++k) {
      ts::VnTrainClick a;
      a.Train.TrnIDn = 1;
      a.Train.NinIncGaps = 12;
      a.Click.Tick = 100'000 + k * 2'000;
      ts::VnTrainClick b;
      b.Train.TrnIDn = 2;
      b.Train.NinIncGaps = 12;
      b.Train.PrecedingGap = k == 6;
      b.Click.Tick = 101'000 + k * 3'000 + (k >= 6 ? 3'000 : 0);
      if (k == 3) b.Click.Wave = std::vector<ts::WavePoint>(9, {30, 80});
      m1.Items.push_back(a);
      m1.Items.push_back(b);
    }
    ts::VnMinute m2;
    ts::VnTrainClick lone;
    lone.Click.Tick = 5'000;
    m2.Items.push_back(lone);
    m2.Items.push_back(ts::SonarRecord(6'000, 50));
    ts::VnMinute m3;
    for (int k = 0; k < 9; ++k) {
      ts::VnTrainClick c;
      c.Train.TrnIDn = 3;
      c.Train.NinIncGaps = 9;
      c.Click.Tick = 200'000 + k * 1'500;
      m3.Items.push_back(c);
      if (k == 3) m3.Items.push_back(ts::BlankRecord());
    }
    f.Minutes = {m1, m2, m3};
    return f;
  }

  fs::path Write(const std::string& name, ts::VnFile f) { return ts::WriteVnFile(dir / name, f).DataPath; }

  // Every record the stream returns: kind, time, train number, smoothed interval and slope.
  struct tSeen {
    int32_t kind, mn, tick, train, smoothed, slope;
    bool operator==(const tSeen&) const = default;
  };
  std::vector<tSeen> ReadBack(const fs::path& p) {
    files::OpenFileInSlot(p.string(), 1, true);
    EXPECT_TRUE(files::Fs[1].Open);
    files::TFileRec& f = files::Fs[1];
    std::vector<tSeen> seen;
    files::GoToTimeInFile(1, f.FirstLoggedMin, 0);
    while (f.InPlay || f.NRtypeN != 255) {
      seen.push_back({f.NRtypeN < 184 ? 0 : f.NRtypeN, f.NrTime.Mn, f.NrTime.FiveMuSec, f.NrClk.TrnIDn,
                      f.NrClk.SmoothedICI5musecs, f.NrClk.ICIslope});
      if (!f.InPlay) break;
      files::ReadNextRecord(1);
    }
    files::CloseFileSlot(1);
    return seen;
  }

  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path()))
      if (e.path().extension() != ".VN3" && e.path().extension() != ".v3m") names.push_back(e.path().filename().string());
    return names;
  }
};

TEST_F(Vn3UpgradeTest, AnUpgradedFileKeepsEveryRecordAndReadsBackItsSmoothedIntervals) {
  const fs::path p = Write("up.VN3", Description());
  const std::vector<tSeen> before = ReadBack(p);
  const std::vector<uint8_t> old = ts::ReadBytes(p);
  files::OpenFileInSlot(p.string(), 1, false);
  ASSERT_TRUE(AddSmoothedICIs(1));
  EXPECT_TRUE(files::Fs[1].Open);
  EXPECT_EQ(files::Fs[1].VN3Version, 1);
  EXPECT_EQ(files::Fs[1].VN3MinorVersion, 2);
  files::CloseFileSlot(1);
  const std::vector<uint8_t> now = ts::ReadBytes(p);

  // The new file without its 248 records is the old one without the trashed record.
  std::vector<uint8_t> stripped(now.begin(), now.begin() + 1024), expected(old.begin(), old.begin() + 1024);
  expected[284] = 1, expected[285] = 2;
  for (size_t r = 1024; r + 16 <= now.size(); r += 16)
    if (now[r] != 248) stripped.insert(stripped.end(), now.begin() + static_cast<long>(r), now.begin() + static_cast<long>(r) + 16);
  for (size_t r = 1024; r + 16 <= old.size(); r += 16)
    if (old[r] != 251) expected.insert(expected.end(), old.begin() + static_cast<long>(r), old.begin() + static_cast<long>(r) + 16);
  EXPECT_EQ(stripped, expected);
  // One 248 before each train record, also in the minute of 3 records.
  for (size_t r = 1024 + 16; r + 16 <= now.size(); r += 16) {
    if (now[r] == 249) { EXPECT_EQ(now[r - 16], 248) << r; }
    if (now[r] == 248) { EXPECT_EQ(now[r + 16], 249) << r; }
  }

  const std::vector<tSeen> after = ReadBack(p);
  ASSERT_EQ(after.size(), before.size());
  int smoothed = 0, sloped = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].kind, before[i].kind) << i;
    EXPECT_EQ(after[i].tick, before[i].tick) << i;
    EXPECT_EQ(after[i].train, before[i].train) << i;
    smoothed += after[i].smoothed > 0;
    sloped += after[i].slope != -127;
  }
  // Train 1 (12 clicks of 2000 ticks): every click but the first has 2000 and slope code 127.
  for (const tSeen& s : after)
    if (s.train == 1 && s.tick > 100'000) {
      EXPECT_EQ(s.smoothed, 2000) << s.tick;
    } else if (s.train == 1 && s.kind == 0) {
      EXPECT_EQ(s.smoothed, 0);
    }
  EXPECT_GT(smoothed, 25);
  EXPECT_GT(sloped, 20);
  EXPECT_FALSE(fs::exists(fs::path(p).replace_extension(".v3m")));
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});
}

// The map no longer fits the rewritten file, however its name is spelt.
TEST_F(Vn3UpgradeTest, TheUpgradeRemovesTheMapInAnyLetterCase) {
  for (const char* ext : {".v3m", ".V3M"}) {
    const fs::path p = Write(ext[1] == 'v' ? "lower.VN3" : "upper.VN3", Description());
    const fs::path map = fs::path(p).replace_extension(ext);
    fs::rename(fs::path(p).replace_extension(".v3m"), map);
    const tUpgradeResult r = UpgradeVn3File(p.string());
    EXPECT_TRUE(r.Ok) << ext << " " << r.Error;
    EXPECT_FALSE(fs::exists(map)) << ext;
  }
}

TEST_F(Vn3UpgradeTest, AGappedClickGetsHalfItsInterval) {
  ts::VnFile f = Description();
  f.Minutes.resize(1);
  const fs::path p = Write("gap.VN3", f);
  files::OpenFileInSlot(p.string(), 1, false);
  ASSERT_TRUE(AddSmoothedICIs(1));
  files::CloseFileSlot(1);
  // Train 2 runs at 3000 ticks; the click after its gap lies 6000 ticks on, and is counted as 3000:
  // the train stays even.
  for (const tSeen& s : ReadBack(p))
    if (s.train == 2 && s.kind == 0 && s.tick > 101'000) { EXPECT_EQ(s.smoothed, 3000) << s.tick; }
}

TEST_F(Vn3UpgradeTest, AVersion1FileOrAFailedWriteLeavesTheFileAndItsMapAsTheyWere) {
  ts::VnFile v1 = Description();
  for (ts::VnItem& item : v1.Minutes[0].Items)
    if (auto* c = std::get_if<ts::VnTrainClick>(&item)) c->Smoothed = ts::VnSmoothedIci{2000, 127};
  v1.Header.VN3Version = 0;  // says version 0, but holds smoothed intervals
  const fs::path refused = Write("v1.VN3", v1);
  const fs::path failing = Write("big.VN3", Description());
  struct Case {
    fs::path path;
    bool limit;
    const char* message;
  };
  for (const Case& c : {Case{refused, false, "Updating failed. Please delete v1.VN3 and regnerate it from the VN1 file"},
                        Case{failing, true, "Updating failed: "}}) {
    const std::vector<uint8_t> bytes = ts::ReadBytes(c.path);
    const fs::path map = fs::path(c.path).replace_extension(".v3m");
    const std::vector<uint8_t> mapBytes = ts::ReadBytes(map);
    files::OpenFileInSlot(c.path.string(), 1, false);
    env.dialogs.DefaultAnswer = platform::mrOk;
    bool upgraded;
    {
      std::optional<ts::FileSizeLimit> limit;
      if (c.limit) limit.emplace(2000);
      upgraded = AddSmoothedICIs(1);
    }
    EXPECT_FALSE(upgraded) << c.path;
    files::CloseAllFileSlots();
    EXPECT_EQ(ts::ReadBytes(c.path), bytes) << c.path;
    EXPECT_EQ(ts::ReadBytes(map), mapBytes) << c.path;
    EXPECT_EQ(TempFiles(), std::vector<std::string>{}) << c.path;
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back().rfind(c.message, 0), 0u) << Messages().back();
  }
  EXPECT_FALSE(files::FileMappingInProgress);
}

// An old map that cannot be removed would stand beside a file it does not fit: the upgrade is not
// made, and the user is told why.
TEST_F(Vn3UpgradeTest, AMapThatCannotBeRemovedKeepsTheFileAsItWasAndSaysSo) {
  const fs::path p = Write("stuck.VN3", Description());
  const fs::path map = fs::path(p).replace_extension(".v3m");
  const std::vector<uint8_t> bytes = ts::ReadBytes(p), mapBytes = ts::ReadBytes(map);
  files::OpenFileInSlot(p.string(), 1, false);
  env.dialogs.DefaultAnswer = platform::mrOk;
  bool upgraded;
  {
    struct tUnlinkFails {
      decltype(files::UnlinkFile) saved = files::UnlinkFile;
      tUnlinkFails() {
        files::UnlinkFile = [](const char*) {
          errno = EIO;
          return -1;
        };
      }
      ~tUnlinkFails() { files::UnlinkFile = saved; }
    } fails;
    upgraded = AddSmoothedICIs(1);
  }
  EXPECT_FALSE(upgraded);
  files::CloseAllFileSlots();
  EXPECT_EQ(ts::ReadBytes(p), bytes);
  EXPECT_EQ(ts::ReadBytes(map), mapBytes);
  EXPECT_EQ(TempFiles(), std::vector<std::string>{});
  const std::string said = "Updating failed: the old minute map could not be removed: " + map.string() + ": " +
                           files::ErrnoText(EIO);
  EXPECT_EQ(Messages(), std::vector<std::string>{said});
}

TEST_F(Vn3UpgradeTest, SlopesArePatchedInPlaceAcrossMinutesWithoutA90Threshold) {
  ts::VnFile f;
  f.Type = ts::VnType::VN3;
  f.Header.FollowingMinValsSet = true;
  f.Header.VN3Version = 1;
  f.Header.VN3MinorVersion = 0;
  ts::VnMinute m;
  const int32_t smoothed[] = {0, 80, 88, 2000, 2000, 200};
  for (int k = 0; k < 6; ++k) {
    ts::VnTrainClick c;
    c.Train.TrnIDn = 4;
    c.Click.Tick = 1000 + k * 100;
    c.Smoothed = ts::VnSmoothedIci{static_cast<uint16_t>(smoothed[k]), 0};
    m.Items.push_back(c);
  }
  f.Minutes = {m, m};
  const fs::path p = Write("slopes.VN3", f);
  const std::vector<uint8_t> old = ts::ReadBytes(p);
  files::OpenFileInSlot(p.string(), 1, false);
  ASSERT_TRUE(AddICIslopes(1));
  EXPECT_EQ(files::Fs[1].VN3MinorVersion, 2);
  files::CloseFileSlot(1);
  const std::vector<uint8_t> now = ts::ReadBytes(p);
  ASSERT_EQ(now.size(), old.size());
  EXPECT_EQ(now[285], 2);
  std::vector<int> slopes;
  for (size_t r = 1024; r + 16 <= now.size(); r += 16) {
    if (now[r] == 248) slopes.push_back(now[r + 3]);
    // Nothing but byte 3 of the 248 records and the minor version changes.
    for (size_t b = 0; b < 16; ++b)
      if (!(now[r] == 248 && b == 3)) { ASSERT_EQ(now[r + b], old[r + b]) << r << " " << b; }
  }
  const int up = SlopeCode(88, 80), down = SlopeCode(200, 2000);
  // The second minute starts with the previous minute's last value carried, but no train value.
  EXPECT_EQ(slopes, (std::vector<int>{0, 0, up, 0, 127, down, 0, 0, up, 0, 127, down}));
  EXPECT_EQ(down, 254);
}

TEST_F(Vn3UpgradeTest, SlopesOnAVN1FileOnlySetTheMinorVersion) {
  ts::VnFile f = Description();
  f.Type = ts::VnType::VN1;
  f.Minutes = {{.Items = {ts::VnClick{.Tick = 100}, ts::VnClick{.Tick = 200}, ts::VnClick{.Tick = 300},
                          ts::VnClick{.Tick = 400}, ts::VnClick{.Tick = 500}}}};
  const fs::path p = ts::WriteVnFile(dir / "clicks.VN1", f).DataPath;
  std::vector<uint8_t> expected = ts::ReadBytes(p);
  expected[285] = 2;
  files::OpenFileInSlot(p.string(), 1, false);
  ASSERT_TRUE(AddICIslopes(1));
  files::CloseFileSlot(1);
  EXPECT_EQ(ts::ReadBytes(p), expected);
}

}  // namespace
}  // namespace classifier
