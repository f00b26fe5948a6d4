// The landmark search run as the user runs it: VN3 and LK3 files chosen in the dialogs, the
// sequences read back from the Results memo, each searched file compared byte by byte with what
// it was, the good-rate threshold put back however the run ends; and the step to the next marked
// minute on the display.

#include "analysis/LandmarkBatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>

#include "display/Bands.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"
#include "platform/Platform.h"
#include "support/ClickTrains.h"
#include "support/FileImage.h"
#include "support/HeadlessProgram.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

namespace {

namespace fs = std::filesystem;
namespace ts = testsupport;
using platform::Edit;
using platform::Memo;

constexpr int32_t kSecond = 200'000;

// ---- VN3 trains: two clicks of each train, the first of which the search takes.

std::vector<ts::VnItem> Vn3Train(double second, int prf, uint8_t number) {
  const ts::VnTrainRecord r{.NinIncGaps = 10, .MedKHZ = 130, .AvPRF = prf, .Qn = 3, .SpClass = 0, .TrnIDn = number};
  const auto tick = static_cast<int32_t>(second * kSecond);
  return {ts::VnTrainClick{.Train = r, .Click = ts::ClickAt(tick, 130, 12, 60)},
          ts::VnTrainClick{.Train = r, .Click = ts::ClickAt(tick + 20'000, 130, 12, 60)}};
}

// Rates 2, 4, 6, 8, 10, 11 and 12 every 10 s from 1 s into minute 1, the last in minute 2; minute
// 3 carries an old mark. With `trains` below 7 only the first trains.
ts::VnFile RisingVn3(size_t trains = 7) {
  ts::VnFile f{.Type = ts::VnType::VN3};
  f.Minutes.resize(5);
  const int rates[] = {2, 4, 6, 8, 10, 11, 12};
  for (size_t i = 0; i < trains; ++i) {
    auto& items = f.Minutes[i < 6 ? 1 : 2].Items;
    const auto more = Vn3Train(i < 6 ? 1.0 + 10.0 * static_cast<double>(i) : 1.0, rates[i],
                               static_cast<uint8_t>(i < 6 ? i + 1 : 1));
    items.insert(items.end(), more.begin(), more.end());
  }
  f.Minutes[3].Record.LandmarkByte = 0x57;
  return f;
}

// ---- LK3 trains (version 2): four clicks 0.1 s apart.

// Files before version 2 keep only the quality and species of a train.
void AddLkTrain(std::vector<ts::LkItem>& out, double second, int prf, uint8_t number, uint8_t version = 2) {
  const ts::LkTrainV2 train{.NinIncGapsCode = 20, .tallModeF = 130, .avPRF = prf, .tavSPL = 60,
                            .ClassByte = 3 | 4 | 8};  // Qn 3, good rate and species, NBHF
  for (int k = 0; k < 4; ++k) {
    ts::LkClick c{.Tick = static_cast<int32_t>((second + 0.1 * k) * kSecond), .TrnIDn = number};
    if (version >= 2) c.V2 = train;
    else c.V1 = ts::LkTrainV1{.StatusByte = 3};
    out.push_back(c);
  }
}

// Ten trains of rates 5..14 every 2 s in minute 2, numbered 5.., and two trains of rate 15 after a
// 30-s gap, which close the sequence; minute 4 carries an old mark.
ts::LkFile RisingLk3(uint8_t version = 2) {
  ts::LkFile f{.Type = ts::LkType::LK3, .Header = {.LK3version = version}};
  f.Minutes.resize(12);
  auto& items = f.Minutes[2].Items;
  for (int i = 0; i < 10; ++i) AddLkTrain(items, 1 + 2.0 * i, 5 + i, static_cast<uint8_t>(5 + i), version);
  AddLkTrain(items, 51, 15, 15, version);
  AddLkTrain(items, 53, 15, 16, version);
  if (version >= 2) f.Minutes[4].Record.LandmarkSeqScore = 77;
  return f;
}

class LandmarkBatchTest : public ::testing::Test {
 protected:
  LandmarkBatchTest() : program(1920, 1080) {}
  ~LandmarkBatchTest() override { files::CloseAllFileSlots(); }

  // The file as the opener leaves it (an opening may settle flags of its own the first time).
  std::vector<uint8_t> Settled(const fs::path& p) {
    EXPECT_TRUE(files::OpenFileInSlot(p.string(), 1, false));
    files::CloseAllFileSlots();
    return ts::ReadBytes(p);
  }
  std::vector<std::string> Results() const {
    std::vector<std::string> out;
    const auto& lines = program.C<Memo>("DataMemo").Lines();
    for (int i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
    return out;
  }
  // File mode: no filter change, no folder, these files.
  void RunOn(const std::vector<fs::path>& paths) {
    program.env.dialogs.Answer(platform::mrNo);
    program.env.dialogs.Answer(platform::mrNo);
    std::vector<std::string> names;
    for (const auto& p : paths) names.push_back(p.string());
    program.env.dialogs.ChooseFiles(names);
    Run();
  }
  void Run() {
    platform::RunEvent([] { analysis::TF_FindLandmarkSequencesBtnClick(nullptr); });
  }
  Edit& Threshold() const { return program.C<Edit>("ClickRateGoodThresholdEdit"); }

  ts::tHeadlessProgram program;
  ts::ScratchDir dir;
};

TEST_F(LandmarkBatchTest, SequencesAreListedAndOnlyTheirMarksWritten) {
  const ts::BuiltFile vn = ts::WriteVnFile(dir / "a.VN3", RisingVn3());
  const ts::BuiltFile none = ts::WriteVnFile(dir / "none.VN3", RisingVn3(5));
  const ts::BuiltFile lk = ts::WriteLkFile(dir / "b.LK3", RisingLk3());
  const ts::BuiltFile old = ts::WriteLkFile(dir / "old.LK3", RisingLk3(1));
  const fs::path paths[] = {vn.DataPath, none.DataPath, lk.DataPath, old.DataPath};
  std::vector<std::vector<uint8_t>> before;
  for (const auto& p : paths) before.push_back(Settled(p));

  RunOn({vn.DataPath, none.DataPath, lk.DataPath, old.DataPath});

  const int32_t M = ts::kDefaultStart;
  const std::vector<std::string> results = Results();
  ASSERT_EQ(results.size(), 5u) << ::testing::PrintToString(results);
  // The filters in force during the run: the good-rate test at 1.
  EXPECT_EQ(results[0].rfind("File\tStartTime.Mn\tScore\tFirstAvICIms\tLastAvICIms\tDuration\tStartRange\tEndRange\t"
                             "SwimSpeed\tFirstKHZ\tLastKHZ\tYEBversion\tpath\tLandmark Sequences ",
                             0),
            0u);
  EXPECT_NE(results[0].find("RateQ 1-15"), std::string::npos) << results[0];
  // VN3, worked by hand. Score at seven trains: 7 - 8, +1 for most trains of high quality,
  // +min(12 - 2 - 7, 2). Ranges from 500,000 us and 83,333 us less 10 ms at 0.75 mm/us: 367.5 to
  // the even 368, and 55. The last train starts 60 s after the first and lasts 83,333 us x 9:
  // 60.749 s; (368 - 55) m / 60.749 s = 5.15 m/s.
  EXPECT_EQ(results[1], "a.VN3\t" + files::MinuteToDateTimeText(M + 1) + "\t2\t500\t83\t60.75\t368\t55\t5.2\t130\t130\t"
                            "Vorn\t" + vn.DataPath.string());
  EXPECT_EQ(results[2], "No Landmark Sequences\tnone.VN3");
  // LK3: ten trains, +1 for their quality, less 8; 1,000,000 div 5 = 200,000 us gives 142.5, to
  // 142; 1,000,000 div 14 = 71,428 us gives 46; 18 s from the first train's start to the last's.
  EXPECT_EQ(results[3], "b.LK3\t" + files::MinuteToDateTimeText(M + 2) + "\t3\t200\t71\t18.00\t142\t46\t5.3\t130\t"
                            "130\tLisk\t" + lk.DataPath.string());
  EXPECT_EQ(results[4], "Landmark sequences need LK3 files of version 2 or later\told.LK3");

  // VN3: the count, the score in the high bits of the start minute, the old mark cleared.
  EXPECT_EQ(ts::ChangedBytes(before[0], ts::ReadBytes(vn.DataPath)),
            (std::map<int64_t, int>{{253, 1}, {vn.MinuteOffsets[1] + 6, 0x20}, {vn.MinuteOffsets[3] + 6, 0}}));
  EXPECT_EQ(ts::ChangedBytes(before[1], ts::ReadBytes(none.DataPath)),
            (std::map<int64_t, int>{{253, 255}, {none.MinuteOffsets[3] + 6, 0}}));
  // LK3: the score in the minute after the start, the old mark cleared.
  EXPECT_EQ(ts::ChangedBytes(before[2], ts::ReadBytes(lk.DataPath)),
            (std::map<int64_t, int>{{142, 1}, {lk.MinuteOffsets[3] + 20, 3}, {lk.MinuteOffsets[4] + 20, 0}}));
  EXPECT_EQ(ts::ReadBytes(old.DataPath), before[3]);

  EXPECT_EQ(Threshold().Text(), "0");
  EXPECT_EQ(files::Filters.ClickRateGoodThreshold, 0);
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_FALSE(files::Fs[1].Open);
  EXPECT_EQ(program.C<platform::Label>("BigLbl").Caption(), "Files listed");
}

TEST_F(LandmarkBatchTest, FolderModeAndTheWaysOutOfChoosing) {
  fs::create_directories(dir / "sub");
  const ts::BuiltFile vn = ts::WriteVnFile(dir / "sub" / "deep.vn3", RisingVn3());
  ts::WriteVnFile(dir / "skip.VN1", ts::VnFile{.Minutes = {{}, {}}});
  struct Case {
    const char* what;
    std::function<void()> script;
    std::vector<std::string> files;  // listed after the header
    std::string lastMessage;
    std::string dialog;  // the title or prompt of the file or folder dialog shown
  };
  const std::string folderPrompt = "Select a directory to YEB files for listing";
  const std::string filters = "Do you wish to change the train filters in force?";
  const std::string folders = "Do you wish to select all files in a directory and its sub-directories?";
  const Case cases[] = {
      {"a folder tree",
       [&] {
         program.env.dialogs.Answer(platform::mrNo);
         program.env.dialogs.Answer(platform::mrYes);
         program.env.dialogs.ChooseFolder(dir.Path().string());
       },
       {"deep.vn3"},
       folders,
       folderPrompt},
      {"the filters to be changed first", [&] { program.env.dialogs.Answer(platform::mrYes); }, {}, filters, ""},
      {"no folder",
       [&] {
         program.env.dialogs.Answer(platform::mrNo);
         program.env.dialogs.Answer(platform::mrYes);
         program.env.dialogs.CancelNext();
       },
       {},
       "No Files selected",
       folderPrompt},
      {"no files",
       [&] {
         program.env.dialogs.Answer(platform::mrNo);
         program.env.dialogs.Answer(platform::mrNo);
         program.env.dialogs.CancelNext();
       },
       {},
       "No Files selected",
       "Select one or more files for Landmark Sequence search"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    program.C<Memo>("DataMemo").Lines().Clear();
    program.env.dialogs.ClearRecords();
    c.script();
    Run();
    EXPECT_TRUE(program.env.dialogs.ScriptDone());
    std::vector<std::string> got;
    for (const std::string& line : Results())
      if (line.rfind("File\t", 0) != 0) got.push_back(line.substr(0, line.find('\t')));
    EXPECT_EQ(got, c.files);
    EXPECT_EQ(program.env.dialogs.Messages().back(), c.lastMessage);
    std::string shown;
    for (const auto& r : program.env.dialogs.Records())
      if (r.What == platform::HeadlessDialogs::Kind::OpenFile || r.What == platform::HeadlessDialogs::Kind::Folder)
        shown = r.Text;
    EXPECT_EQ(shown, c.dialog);
    EXPECT_FALSE(files::BatchRunning);
  }
}

TEST_F(LandmarkBatchTest, TheThresholdComesBackAfterAStopAnErrorOrAUsersOwn) {
  const ts::BuiltFile a = ts::WriteVnFile(dir / "a.VN3", RisingVn3());
  const ts::BuiltFile c = ts::WriteVnFile(dir / "c.VN3", RisingVn3());
  const auto aBefore = Settled(a.DataPath), cBefore = Settled(c.DataPath);
  Threshold().SetText("x");  // not a number: the filter takes 0

  // Stopped while the first file is searched: it is finished, the second left alone.
  platform::Post([] { platform::Post([] { files::StopRequested = true; }); });
  RunOn({a.DataPath, c.DataPath});
  EXPECT_EQ(ts::ReadBytes(a.DataPath)[253], 1);
  EXPECT_EQ(ts::ReadBytes(c.DataPath), cBefore);
  EXPECT_EQ(Threshold().Text(), "x");
  EXPECT_EQ(files::Filters.ClickRateGoodThreshold, 0);

  // An error while the first file's lines are listed: the run ends there, before its marks.
  auto& memo = program.C<Memo>("DataMemo");
  memo.OnChange = [&memo](platform::Object*) {
    const auto& lines = memo.Lines();
    if (lines.Count() && lines[lines.Count() - 1].rfind("c.VN3\t", 0) == 0) throw std::runtime_error("no room");
  };
  RunOn({c.DataPath});
  memo.OnChange = nullptr;
  EXPECT_EQ(program.env.dialogs.Messages().back(), "no room");
  EXPECT_EQ(ts::ReadBytes(c.DataPath), cBefore);
  EXPECT_EQ(Threshold().Text(), "x");
  EXPECT_EQ(files::Filters.ClickRateGoodThreshold, 0);
  EXPECT_FALSE(files::BatchRunning);
  EXPECT_FALSE(files::Fs[1].Open);

  // A threshold of the user's own above 1 stays, in force.
  Threshold().SetText("3");
  RunOn({a.DataPath});
  EXPECT_NE(Results()[0].find("RateQ 3-15"), std::string::npos) << Results()[0];
  EXPECT_EQ(Threshold().Text(), "3");
  EXPECT_EQ(files::Filters.ClickRateGoodThreshold, 3);
  (void)aBefore;
}

// ---- Next landmark

class NextLandmarkTest : public LandmarkBatchTest {
 protected:
  void Open(const fs::path& p) {
    ASSERT_TRUE(files::OpenFileInSlot(p.string(), 1, false));
    ASSERT_TRUE(files::Fs[1].Open);
    display::RightClickY = files::Fs[1].FileYbottom - 10;
  }
  // The pop-up item; the minute the screen then starts at and the score shown, or the notice.
  std::string Step() {
    program.env.dialogs.ClearRecords();
    program.F().Get<platform::MenuItem>("GoTonextLandmarksequnce1").Click();
    const auto messages = program.env.dialogs.Messages();
    if (!messages.empty()) return messages.back();
    return std::to_string(files::ScreenStartTime.Mn - files::Fs[1].FirstLoggedMin) + " " +
           program.C<platform::Label>("DataPosnLbl").Caption();
  }
};

TEST_F(NextLandmarkTest, StepsFromMarkToMarkOnMinuteRecordsOnly) {
  // Clicks in every minute, so that the LK reader hands over clicks between the minute records.
  ts::LkFile lk{.Type = ts::LkType::LK3, .Header = {.LK3version = 2, .nLandmarks = 2}};
  lk.Minutes.resize(16);
  for (uint8_t m = 0; m < 16; ++m) AddLkTrain(lk.Minutes[m].Items, 20, 10, 5);
  lk.Minutes[4].Record.LandmarkSeqScore = 5;
  lk.Minutes[10].Record.LandmarkSeqScore = 12;
  const fs::path p = ts::WriteLkFile(dir / "m.LK3", lk).DataPath;
  struct Case {
    const char* threshold;
    display::TDisplayTimeUnit unit;  // from a minute unit the display goes to the file's start first
    std::vector<std::string> steps;
  };
  const std::vector<std::string> both = {"4 Landmark sequence score: 5", "10 Landmark sequence score: 12",
                                         "No more landmark sequences found."};
  const Case cases[] = {
      {"1", display::td30Mins, both},
      // A screen of 1 ms a pixel ends inside the marked minute: its clicks carry the minute's score.
      {"1", display::td1Ms, both},
      {"8", display::td30Mins, {"10 Landmark sequence score: 12", "No more landmark sequences found."}},
      {"20", display::td1Ms, {"No qualifying landmark sequences found.  Best score was 12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.threshold) + " " + std::to_string(c.unit));
    program.C<Edit>("LandmarkThresholdEdit").SetText(c.threshold);
    Open(p);
    display::SetTimeUnit(c.unit);
    files::GoToTimeInAllFiles(files::Fs[1].FirstLoggedMin, 0);
    std::vector<std::string> got;
    for (size_t i = 0; i < c.steps.size(); ++i) got.push_back(Step());
    EXPECT_EQ(got, c.steps);
    EXPECT_TRUE(display::IsClickUnit(display::DisplayTimeUnit));
    EXPECT_FALSE(files::MinuteRecordsOnly);
    files::CloseAllFileSlots();
  }
  EXPECT_TRUE(program.C<platform::CheckBox>("DoubtfulBox").Checked());
}

TEST_F(NextLandmarkTest, FilesNotSearchedOrWithoutMarksSaySo) {
  ts::LkFile unsearched = RisingLk3();
  ts::LkFile noneFound{.Type = ts::LkType::LK3, .Header = {.LK3version = 2, .nLandmarks = 255}};
  noneFound.Minutes.resize(3);
  const std::pair<fs::path, std::string> cases[] = {
      {ts::WriteLkFile(dir / "u.LK3", unsearched).DataPath,
       "Please process this file using the Find Landmark Sequences button on the Trains page"},
      {ts::WriteLkFile(dir / "n.LK3", noneFound).DataPath, "No landmark sequences were found in n.LK3"},
      {ts::WriteVnFile(dir / "v.VN1", ts::VnFile{.Minutes = {{}, {}}}).DataPath,
       "Landmark sequences can only be marked in LK3 of VN3 files"},
  };
  for (const auto& [path, message] : cases) {
    Open(path);
    EXPECT_EQ(Step(), message);
    files::CloseAllFileSlots();
  }
}

TEST_F(NextLandmarkTest, ASearchedFileStopsAtItsSequence) {
  const ts::BuiltFile vn = ts::WriteVnFile(dir / "a.VN3", RisingVn3());
  const ts::BuiltFile lk = ts::WriteLkFile(dir / "b.LK3", RisingLk3());
  RunOn({vn.DataPath, lk.DataPath});
  // The VN3 mark is in the start minute, the LK3 mark in the minute after it.
  const std::pair<fs::path, std::string> cases[] = {{vn.DataPath, "1 Landmark sequence score: 2"},
                                                    {lk.DataPath, "3 Landmark sequence score: 3"}};
  for (const auto& [path, where] : cases) {
    Open(path);
    display::SetTimeUnit(display::td1Ms);
    files::GoToTimeInAllFiles(files::Fs[1].FirstLoggedMin, 0);
    EXPECT_EQ(Step(), where);
    EXPECT_EQ(Step(), "No more landmark sequences found.");
    files::CloseAllFileSlots();
  }
}

}  // namespace
