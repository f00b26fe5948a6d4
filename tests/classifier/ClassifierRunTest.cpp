// Runs of the classifier over VN1 files written by the fixture builder: the VN3 file it makes,
// its header, the minute loop's reading of the minute index, and the ends of a run that is
// stopped or fails.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ClassifierFixture.h"
#include "classifier/Vn3Writer.h"
#include "files/RecordStream.h"
#include "platform/Services.h"

namespace classifier {
namespace {

namespace fs = std::filesystem;
constexpr int32_t S = ts::kDefaultStart;

std::vector<uint8_t> Bytes(const fs::path& p) { return ts::ReadBytes(p); }

bool Contains(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// n clicks whose intervals double, which no train follows.
std::vector<ts::VnItem> Scattered(int n) {
  std::vector<ts::VnItem> items;
  for (int i = 0; i < n; ++i) items.push_back(ts::VnClick{.Tick = 1000 << i});
  return items;
}

// Four minutes whose records carry bytes the classifier clears: the landmark nibble, a click count
// and an annotation code.
ts::VnFile FourMinutes() {
  ts::VnFile f;
  f.Header.LocationText = "Pier";
  f.Minutes = {
      {.Record = {.Tilt = 20, .LandmarkByte = 0x50, .NrawClx = 7, .AnnotationCode = 9}, .Items = Scattered(7)},
      {.Record = {.Tilt = 31, .Flags = 5}, .Items = Scattered(4)},
      {.Record = {.Tilt = 40, .NrawClx = 300, .DeadbandByte = 0x0A}, .Items = Scattered(6)},
      {.Record = {.LastClkTop = 120, .Tilt = 12, .DegC = -3, .Bat1 = 170}, .Items = Scattered(9)},
  };
  return f;
}

// The same file as the classifier should leave it: its header stamped, its minute records
// cleared but for the clicks taken from each minute, no trains. Without clicks in trains the file
// warnings find only "XS Unclassed" and a risk sum of 2 (that and an NBHF mode of 0, off the
// 120 kHz target).
ts::VnFile AsClassified(ts::VnFile f, const ts::VnClassifierSettings& settings, const std::vector<uint16_t>& taken) {
  f.Type = ts::VnType::VN3;
  f.Header.FollowingMinValsSet = true;
  f.Header.Settings.TDAminsOFFbetweenON = settings.TNMinsOFF;
  f.Header.NclxInVN1file = 0;
  f.Header.NBHFtargetMode = settings.TargetNBHFkHZ;
  f.Header.Classifier = settings;
  f.Header.UsedErrorVersion = 2;
  f.Header.WarningsInt = 0x02 | (2 * 16) << 8;
  for (size_t i = 0; i < f.Minutes.size(); ++i) {
    ts::VnMinute& m = f.Minutes[i];
    m.Record.LastClkTop = 183;
    m.Record.LandmarkByte = 0;
    m.Record.NrawClx = taken.at(i);
    f.Header.NclxInVN1file += taken.at(i);
    m.Record.AnnotationCode = 0;
    m.Items.clear();
  }
  return f;
}

// Minute numbers of the minute records, read back through the record stream.
std::vector<int32_t> MinutesReadBack(const fs::path& path) {
  files::OpenFileInSlot(path.string(), 2, true);
  EXPECT_TRUE(files::Fs[2].Open) << path;
  std::vector<int32_t> minutes;
  if (!files::Fs[2].Open) return minutes;
  files::GoToTimeInFile(2, files::Fs[2].FirstLoggedMin, 0);
  for (int guard = 0; files::Fs[2].InPlay && guard < 1000; ++guard) {
    if (files::Fs[2].NRtypeN == 254) minutes.push_back(files::Fs[2].NrTime.Mn);
    files::ReadNextRecord(2);
  }
  files::CloseFileSlot(2);
  return minutes;
}

TEST_F(ClassifierTest, EveryMinuteIsWrittenWithItsRecordClearedAndTheHeaderStamped) {
  Settings.MinsOffStride = 2;  // minutes 1 and 3 off-stride; minute 2 holds only 4 records
  const fs::path vn1 = WriteVn1("pier.VN1", FourMinutes());
  fs::path staleMap = dir / "pier.V3M";
  ts::WriteBytes(staleMap, std::vector<uint8_t>(200, 1));

  ASSERT_TRUE(Classify(vn1)) << ::testing::PrintToString(Results());

  const fs::path vn3 = dir / "pier.VN3";
  EXPECT_EQ(Bytes(vn3), ts::BuildVnFile(AsClassified(FourMinutes(), {.TNMinsOFF = 1}, {0, 0, 0, 9})).Bytes);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"pier.VN1", "pier.VN3"}))
      << "the minute maps of the VN1 and of its old VN3 go, and no temporary file stays";
  EXPECT_FALSE(files::Fs[1].Open);
  ASSERT_EQ(Results().size(), 1u) << "the file's result line";
  const std::string folderAndName = dir.Path().string() + "/\tpier.VN3\t";
  EXPECT_EQ(Results()[0].substr(0, folderAndName.size()), folderAndName);
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  EXPECT_EQ(MinuteIdx, 4);
  EXPECT_EQ(MinutesReadBack(vn3), (std::vector<int32_t>{S, S + 1, S + 2, S + 3}));
}

TEST_F(ClassifierTest, TheSameFileClassifiedTwiceGivesTheSameBytes) {
  const fs::path vn1 = WriteVn1("twice.VN1", FourMinutes());
  ASSERT_TRUE(Classify(vn1));
  const std::vector<uint8_t> first = Bytes(dir / "twice.VN3");
  ASSERT_TRUE(Classify(vn1));
  EXPECT_EQ(Bytes(dir / "twice.VN3"), first);
  EXPECT_EQ(first, ts::BuildVnFile(AsClassified(FourMinutes(), {}, {7, 0, 6, 9})).Bytes);
}

// Header bytes of the VN3 file for settings of the Trains page.
TEST_F(ClassifierTest, TheHeaderHoldsTheSettingsAndWhetherTheyAreAtTheirDefaults) {
  struct Case {
    const char* name;
    std::function<void()> set;
    std::vector<std::pair<int, int>> bytes;  // position, value
  };
  auto target = [](int32_t khz) {
    files::NBHFsettings.NBHFtargetKHZ = khz;
    Settings.Texts.TargetNBHFkHZ = std::to_string(khz);
    Settings.TNsettingsFlagByte = BuildTNsettingsFlagByte(khz, false, false, false);
  };
  const Case cases[] = {
      {"defaults", [] {},
       {{121, 0}, {239, 1}, {240, 0}, {243, 0}, {244, 0}, {245, 120}, {246, 0}, {461, 0}, {464, 0}, {465, 0},
        {467, 0}, {468, 0}, {470, 10}, {471, 0}, {472, 18}, {473, 221}, {474, 22}, {475, 25}, {477, 180},
        {478, 1}, {479, 120}, {480, 18}, {481, 15}, {482, 4}, {483, 8}}},
      {"a text that is not the default", [] { Settings.Texts.TdaSPLmin = "010"; }, {{246, 1}, {470, 10}}},
      {"the clicks limit alone", [] { Settings.TDAMinLim = 65'536; }, {{246, 0}, {467, 255}}},
      {"target 125", [&] { target(125); }, {{243, 0x15}, {245, 125}, {479, 125}, {246, 1}}},
      {"target 110", [&] { target(110); }, {{243, 0x0A}, {245, 110}, {479, 110}, {246, 1}}},
      {"target 200", [&] { target(200); }, {{243, 0x1F}, {245, 200}}},
      {"ticked boxes",
       [] {
         Settings.NoDOLflag = Settings.NoNBHFflag = Settings.NoSONflag = Settings.BlockFeedback = true;
         Settings.TNsettingsFlagByte = BuildTNsettingsFlagByte(120, true, true, true);
       },
       {{243, 0xE0}, {461, 255}, {462, 255}, {463, 255}, {464, 255}, {246, 0}}},
      {"the good-rate threshold twice", [] { Settings.GoodRateThresh = 7; }, {{466, 7}, {476, 7}}},
      {"minutes off", [] { Settings.MinsOffStride = 4; }, {{121, 3}, {468, 3}}},
      {"sensitivity", [] { Settings.SetSensitivity(3); }, {{465, 3}}},
      {"values beyond a byte",
       [] {
         Settings.TdaSPLmin = -5;
         Settings.SetSensitivity(300);
         Settings.UpperTrnAvAmpForWUTS = 999;
         Settings.BandMinKHZ = -10;
       },
       {{470, 0}, {465, 255}, {477, 255}, {474, 0}}},
  };
  const fs::path vn1 = WriteVn1("head.VN1", {.Minutes = {{.Items = Clicks(5)}}});
  for (const Case& c : cases) {
    Settings = tClassifierSettings{};
    files::NBHFsettings = files::tNBHFsettings{};
    c.set();
    ASSERT_TRUE(Classify(vn1)) << c.name;
    const std::vector<uint8_t> h = Bytes(dir / "head.VN3");
    for (auto [at, value] : c.bytes) EXPECT_EQ(h.at(static_cast<size_t>(at)), value) << c.name << ", byte " << at;
  }
}

TEST_F(ClassifierTest, MinutesTiltedBeyond30DegreesAndTruncatedMinutesAreCounted) {
  ts::VnFile f;
  for (uint8_t tilt : {30, 31, 90, 0}) f.Minutes.push_back({.Record = {.Tilt = tilt}});
  f.Minutes[1].Record.DeadbandByte = 0x08;
  f.Minutes[3].Record.DeadbandByte = 0x0B;
  ASSERT_TRUE(Classify(WriteVn1("tilt.VN1", f)));
  EXPECT_EQ(FileResults.NminsAngleOver30, 2);
  EXPECT_EQ(FileResults.MinsTruncated, 2);
  EXPECT_EQ(FileResults.MinStarts, 4);
}

// A minute of more records than the buffers hold: the rest of it is passed over, the next minute
// is found at its place in the index, and the click intake would be given one record less than the
// buffer holds.
TEST_F(ClassifierTest, AMinuteLargerThanTheBuffersIsReadUpToTheirCapacity) {
  ts::VnFile f;
  f.Header.Settings.MinuteLimitCode = 3;  // 16,384 records a minute
  f.Minutes = {{.Record = {.Tilt = 5}, .Items = Clicks(6)},
               {.Record = {.Tilt = 6}, .Items = Clicks(20'000, 100, 500)},
               {.Record = {.Tilt = 7}, .Items = Clicks(20'000, 100, 500)}};
  ASSERT_TRUE(Classify(WriteVn1("busy.VN1", f)));
  EXPECT_EQ(MinuteRecordCount, 16'386);
  const std::vector<uint8_t> vn3 = Bytes(dir / "busy.VN3");
  ASSERT_EQ(vn3.size(), 1024u + 3 * 16 + 16);
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(vn3[1024 + 16 * m], 254) << m;
    EXPECT_EQ(vn3[1024 + 16 * m + 3], 5 + m) << "minute " << m + 1 << " is the file's";
  }
}

// A run that is stopped or fails leaves an earlier VN3 file and its map as they were, no temporary
// file, slot 1 closed, the arrays freed, and says why in the Results memo.
TEST_F(ClassifierTest, AStoppedOrFailedRunLeavesNoHalfFileAndTheEarlierOneAlone) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& vn1)> beforeRun;  // after the file is opened and mapped
    std::string result;                                   // part of the line in the Results memo
    bool earlierVn3 = true;
    bool refusedOnlyToUsers = false;                      // root may write anyway
  };
  int32_t stopInMinute = 0;
  const Case cases[] = {
      {"stop in minute 3", [&](const fs::path&) { stopInMinute = 3; },
       "User ended process. No VN3 file was written for run.VN1; an earlier VN3 file is unchanged"},
      {"the file cut inside a minute",
       [](const fs::path& vn1) { fs::resize_file(vn1, 1024 + 2 * 128 + 3 * 16 + 8); },
       "run.VN1 not classified: run.VN1: the file ends inside minute 3 of the minute index"},
      {"the index pointing beside a minute record", [](const fs::path&) { files::Fs[1].MinStarts[2] += 1; },
       "run.VN1 not classified: run.VN1: no minute record at record"},
      {"a read-only earlier VN3 file",
       [](const fs::path& vn1) { fs::permissions(fs::path(vn1).replace_extension(".VN3"), fs::perms::owner_read); },
       "run.VN1 not classified: run.VN3: Permission denied"},
      {"a folder of the VN3 file's name", [](const fs::path&) {}, "run.VN1 not classified: run.VN3: Is a directory",
       false},
      {"a folder without write permission",
       [](const fs::path& vn1) { fs::permissions(vn1.parent_path(), fs::perms::owner_read | fs::perms::owner_exec); },
       "run.VN1 not classified: run.VN3: Permission denied", true, true},
  };
  const bool root = ::geteuid() == 0;
  for (const Case& c : cases) {
    if (c.refusedOnlyToUsers && root) continue;
    ts::ScratchDir folder;
    ts::VnFile file;
    for (int m = 0; m < 8; ++m) file.Minutes.push_back({.Items = Clicks(7)});  // 128 bytes a minute
    file.Header.FollowingMinValsSet = true;
    const fs::path vn1 = ts::WriteVnFile(folder / "run.VN1", file).DataPath;
    const std::vector<uint8_t> oldVn3(3000, 0x5A), oldMap(200, 3);
    if (c.earlierVn3) {
      ts::WriteBytes(folder / "run.VN3", oldVn3);
      ts::WriteBytes(folder / "run.v3m", oldMap);
    } else {
      fs::create_directory(folder / "run.VN3");
    }
    window.dataMemo->Lines().Clear();
    Open(vn1);
    stopInMinute = 0;
    c.beforeRun(vn1);
    // The window's messages are pumped during the minute loop; the user presses stop once the
    // minute has come.
    std::function<void()> press = [&] {
      if (MinuteIdx >= stopInMinute)
        files::StopRequested = true;
      else
        platform::Post(press);
    };
    if (stopInMinute > 0) platform::Post(press);

    EXPECT_FALSE(RunTrainClassifierOnFile()) << c.name;
    if (stopInMinute > 0) {
      EXPECT_EQ(MinuteIdx, stopInMinute) << c.name;
    }
    fs::permissions(folder.Path(), fs::perms::owner_all);
    EXPECT_TRUE(Contains(Results(), c.result)) << c.name << ": " << ::testing::PrintToString(Results());
    EXPECT_FALSE(fs::exists(folder / "run.VN3.part")) << c.name;
    EXPECT_TRUE(fs::exists(folder / "run.v1m")) << c.name << ": the VN1 file's map stays";
    if (c.earlierVn3) {
      fs::permissions(folder / "run.VN3", fs::perms::owner_all);
      EXPECT_EQ(Bytes(folder / "run.VN3"), oldVn3) << c.name;
      EXPECT_EQ(Bytes(folder / "run.v3m"), oldMap) << c.name;
    } else {
      EXPECT_TRUE(fs::is_directory(folder / "run.VN3")) << c.name;
    }
    EXPECT_FALSE(files::Fs[1].Open) << c.name;
    EXPECT_EQ(Clks.Length(), 0) << c.name << ": the arrays are freed";
    files::StopRequested = false;
  }
  EXPECT_TRUE(Contains(Messages(), "Current file processing ended early by user: run.VN1"));
}

}  // namespace
}  // namespace classifier
