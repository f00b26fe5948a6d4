// Editing trains by hand: every change of a VN3 train read back through the record stream, in
// files with and without smoothed-interval records and with 0 to 3 wave records; the refusals
// that must change nothing; the answers to the question; marks of whole ranges; the species codes
// of the third party import; LK3 trains read back through the LK reader; a failed write.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ClassifierFixture.h"
#include "classifier/TrainEditing.h"
#include "display/Bands.h"
#include "display/Navigation.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/RecordStream.h"
#include "support/FileImage.h"
#include "support/LkFileBuilder.h"

namespace classifier {
namespace {

namespace fs = std::filesystem;

// One click as the reader returns it.
struct tSeen {
  int32_t mn, tick, train, sp, qn, code;
  bool marked;
};

class TrainEditingTest : public ClassifierTest {
 protected:
  static constexpr int32_t kStart = ts::kDefaultStart;

  // Minute 1: train 1 (6 clicks from tick 100,000, w wave records each) and train 2 between its
  // clicks; minute 2: train 1 again (a train running on). Quality 2, a few flag bits set.
  fs::path Write(const std::string& name, int w, bool smoothed) {
    ts::VnFile f;
    f.Type = ts::VnType::VN3;
    f.Header.FollowingMinValsSet = true;
    for (int minute = 0; minute < 2; ++minute) {
      ts::VnMinute m;
      for (int k = 0; k < 6; ++k) {
        for (int train : {1, 2}) {
          if (minute == 1 && train == 2) continue;
          ts::VnTrainClick c;
          c.Train.TrnIDn = static_cast<uint8_t>(train);
          c.Train.Qn = 2;
          c.Train.SpClass = train == 1 ? 0 : 1;
          c.Train.IsEcho = true;
          c.Train.RateGood = true;
          c.Click.Tick = 100'000 + k * 10'000 + (train == 2 ? 5'000 : 0);
          c.Click.Wave = std::vector<ts::WavePoint>(static_cast<size_t>(7 * w), {30, 80});
          if (smoothed) c.Smoothed = ts::VnSmoothedIci{1000, 127};
          m.Items.push_back(c);
        }
      }
      f.Minutes.push_back(m);
    }
    return ts::WriteVnFile(dir / name, f).DataPath;
  }

  // Opens the file and builds its minute index anew, each generation with its own mapper.
  void OpenSlot(const fs::path& p, int FN = 1) {
    files::OpenFileInSlot(p.string(), FN, false);
    ASSERT_TRUE(files::Fs[FN].Open) << p;
    files::MapFileMinutes(FN, true, files::Fs[FN].VORN);
  }

  std::vector<tSeen> Clicks(int FN = 1) {
    files::TFileRec& f = files::Fs[FN];
    std::vector<tSeen> seen;
    // Every click, also the unclassed ones that the default filters hide.
    files::Filters.IgnoreFilters = true;
    files::GoToTimeInFile(FN, f.FirstLoggedMin, 0);
    for (;;) {
      if (f.NRtypeN < 184)
        seen.push_back({f.NrTime.Mn - f.FirstLoggedMin, f.NrTime.FiveMuSec, f.NrClk.TrnIDn, f.NrClk.SpClass,
                        f.NrClk.Qn, f.NrClk.EncSpN, f.NrClk.Marked});
      if (!f.InPlay) break;
      files::ReadNextRecord(FN);
    }
    files::Filters.IgnoreFilters = false;
    return seen;
  }

  // The slot stands on the first click of train 1 in the first minute.
  void SeekTrain1(int FN = 1) {
    files::GoToTimeInFile(FN, files::Fs[FN].FirstLoggedMin, 90'000);
    ASSERT_EQ(files::Fs[FN].NrTime.FiveMuSec, 100'000);
  }

  // The screen shows the first minute from tick 90,000 in 100 ms units; the pointer is at its left.
  void ShowFirstMinute() {
    display::DisplayTimeUnit = display::td100Ms;
    display::SetTimeScale();
    display::ScreenSpan = {0, 2'000'000};
    display::ChooseScreenEndingAt({files::Fs[1].FirstLoggedMin, 90'000 + display::ScreenSpan.FiveMuSec});
    display::RightClickX = display::DisplayLeft;
    display.rightClickSlot = 1;
    display.singleClicks = true;
  }

  platform::MenuItem& Item(const std::string& name) {
    for (platform::MenuItem* i : menu->Items())
      if (i->Name() == name) return *i;
    throw std::logic_error(name);
  }

  void SetUp() override {
    menu = window.form.Add<platform::PopupMenu>("ZoomMenu");
    window.form.Add<platform::TabSheet>("FileDetails");
    AddTrainEditingControls(window.form);
    display::EditLogHeaderWritten = false;
    display::LastNumberKey = 0;
  }
  void TearDown() override { files::Filters.EncSpInUse = false; }

  platform::PopupMenu* menu = nullptr;
};

TEST_F(TrainEditingTest, EachChangeOfOneTrainKeepsTheOtherBitsTrainsAndMinutes) {
  struct Change {
    tTrainChangeType change;
    int sp;      // the species class train 1 reads back with in minute 1, -1: trashed
    int code;    // its species code
  };
  const Change changes[] = {{tSetSpeciesToPorpoise, 0, 0}, {tSetSpeciesToDolphin, 1, 0}, {tRemoveSpClass, 2, 0},
                            {tSetSpeciesToSonar, 3, 0},    {tSendTrainToTrash, -1, 0},   {tGiveSpeciesNumber, 0, 177}};
  int file = 0;
  for (bool smoothed : {false, true})
    for (int w = 0; w <= 3; ++w)
      for (const Change& c : changes) {
        const fs::path p = Write("t" + std::to_string(file++) + ".VN3", w, smoothed);
        OpenSlot(p);
        const std::vector<tSeen> before = Clicks();
        display::LastNumberKey = 3;
        env.dialogs.Answer(platform::mrYes);  // the type number's question; others ask none
        SeekTrain1();
        ReclassifyFtrain(1, c.change, true);
        const std::vector<tSeen> after = Clicks();
        files::CloseFileSlot(1);
        const std::string what = p.filename().string() + " w" + std::to_string(w) + " change " + std::to_string(c.change);
        size_t j = 0;
        for (const tSeen& b : before) {
          const bool edited = b.mn == 0 && b.train == 1;
          if (edited && c.sp < 0) continue;  // a trashed click is not read any more
          ASSERT_LT(j, after.size()) << what;
          const tSeen& a = after[j++];
          EXPECT_EQ(a.tick, b.tick) << what;
          EXPECT_EQ(a.qn, b.qn) << what;
          EXPECT_EQ(a.marked, b.marked) << what;
          EXPECT_EQ(a.sp, edited ? c.sp : b.sp) << what << " " << b.mn << " " << b.train;
          EXPECT_EQ(a.code, edited ? c.code : b.code) << what;
        }
        EXPECT_EQ(j, after.size()) << what;
        // The version-1 records ahead of the train records are never touched.
        if (smoothed) {
          const std::vector<uint8_t> bytes = ts::ReadBytes(p);
          for (size_t r = 1024; r + 16 <= bytes.size(); r += 16)
            if (bytes[r] == 248) {
              EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + r + 1, bytes.begin() + r + 4),
                        (std::vector<uint8_t>{3, 232, 127})) << what;
            }
        }
      }
}

TEST_F(TrainEditingTest, TypeNumbersOutsideOneToSixAndARefusedNumberChangeNothing) {
  const fs::path p = Write("types.VN3", 1, false);
  ShowFirstMinute();
  for (const bool allShown : {false, true}) {
    for (int key : {0, 7, 8, 9, -3}) {
      const std::vector<uint8_t> bytes = ts::ReadBytes(p);
      OpenSlot(p);
      ShowFirstMinute();
      display::LastNumberKey = key;
      if (allShown)
        ReclassifyDisplayedTrains(1, tGiveSpeciesNumber);
      else
        Item("GivetrainSpeciesnumber1").Click();
      files::CloseFileSlot(1);
      EXPECT_EQ(ts::ReadBytes(p), bytes) << key << " " << allShown;
      EXPECT_EQ(Messages().back().rfind("The number is not in the range 1..6", 0), 0u);
    }
    // A number refused in its question.
    const std::vector<uint8_t> bytes = ts::ReadBytes(p);
    OpenSlot(p);
    ShowFirstMinute();
    display::LastNumberKey = 4;
    env.dialogs.Answer(platform::mrNo);
    if (allShown)
      ReclassifyDisplayedTrains(1, tGiveSpeciesNumber);
    else
      Item("GivetrainSpeciesnumber1").Click();
    files::CloseFileSlot(1);
    EXPECT_EQ(ts::ReadBytes(p), bytes);
  }
}

TEST_F(TrainEditingTest, TheQuestionYesChangesOneTrainNoAllShownClosedNothing) {
  struct Case {
    int answer;
    int changedTrain1, changedTrain2;  // clicks of minute 1 that read back as sonar
  };
  for (const Case& c : {Case{platform::mrYes, 6, 0}, Case{platform::mrNo, 6, 6}, Case{platform::mrCancel, 0, 0}}) {
    const fs::path p = Write("answer" + std::to_string(c.answer) + ".VN3", 0, false);
    OpenSlot(p);
    ShowFirstMinute();
    display.calls.clear();
    env.dialogs.Answer(c.answer);
    Item("SetSpeciesToSonar").Click();
    int sonar[3] = {0, 0, 0};
    for (const tSeen& s : Clicks())
      if (s.mn == 0 && s.sp == 3) ++sonar[s.train];
    files::CloseFileSlot(1);
    EXPECT_EQ(sonar[1], c.changedTrain1) << c.answer;
    EXPECT_EQ(sonar[2], c.changedTrain2) << c.answer;
    EXPECT_EQ(display.Called("Refresh"), c.answer != platform::mrCancel) << c.answer;
  }
  // The log: one header, one line for the single train.
  const std::vector<std::string> memo = Lines(window.dataMemo);
  ASSERT_GE(memo.size(), 3u);
  EXPECT_EQ(memo[0], "\tFile\ttime\tOldSpecies\tNew value\tQclass\tTrain ID");
  EXPECT_EQ(memo[1].rfind("Edit:\tanswer6.VN3\t", 0), 0u) << memo[1];
  EXPECT_NE(memo[1].find("\tNBHF\tSonar \t\tMod \t1"), std::string::npos) << memo[1];
  EXPECT_EQ(memo[2], "6 marked");
}

TEST_F(TrainEditingTest, TheTypeNumberWritesTheHeaderCodesOnceAfterItsChecks) {
  const fs::path p = Write("codes.VN3", 0, false);
  for (int round = 0; round < 2; ++round) {
    OpenSlot(p);
    ShowFirstMinute();
    display::LastNumberKey = 2;
    env.dialogs.Answer(platform::mrYes);  // the number
    env.dialogs.Answer(platform::mrYes);  // only the train after the pointer
    Item("GivetrainSpeciesnumber1").Click();
    EXPECT_EQ(files::Fs[1].FileHasEncSpecies, round == 1);
    files::CloseFileSlot(1);
  }
  const std::vector<uint8_t> bytes = ts::ReadBytes(p);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 440, bytes.begin() + 446),
            (std::vector<uint8_t>{175, 176, 177, 178, 179, 180}));
  int added = 0;
  for (const std::string& line : Lines(window.dataMemo)) added += line == "Species numbers 1..6 added to file";
  EXPECT_EQ(added, 1);
  OpenSlot(p);
  for (const tSeen& s : Clicks())
    if (s.mn == 0 && s.train == 1) { EXPECT_EQ(s.code, 176); }
}

TEST_F(TrainEditingTest, MarksOfOneTrainOfTheRangeAndTheirClearing) {
  const fs::path p = Write("marks.VN3", 2, true);
  OpenSlot(p);
  ShowFirstMinute();
  env.dialogs.Answer(platform::mrYes);
  Item("MarkTrain").Click();
  auto marked = [&] {
    int n[2][3] = {};
    for (const tSeen& s : Clicks())
      if (s.marked) ++n[s.mn][s.train];
    return std::vector<int>{n[0][1], n[0][2], n[1][1]};
  };
  EXPECT_EQ(marked(), (std::vector<int>{6, 0, 0}));
  files::RangeStartMin = files::Fs[1].FirstLoggedMin;
  files::RangeLengthMins = 2;
  window.form.Get<platform::Button>("MarkSelectedTrains").Click();
  EXPECT_EQ(marked(), (std::vector<int>{6, 6, 6}));
  EXPECT_EQ(window.form.Get<platform::Button>("MarkSelectedTrains").Caption(), "Mark selected trains");
  window.form.Get<platform::Button>("RemoveAllSelectedMarksBtn").Click();
  EXPECT_EQ(marked(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(window.form.Get<platform::Button>("RemoveAllSelectedMarksBtn").Caption(), "Clear all train marks");
  // Only the mark bit changed: the species and quality read as before.
  for (const tSeen& s : Clicks()) {
    EXPECT_EQ(s.qn, 2);
    EXPECT_EQ(s.sp, s.train == 1 ? 0 : 1);
  }
}

TEST_F(TrainEditingTest, ImportedSpeciesCodesGoIntoOneTrainOfOneMinute) {
  const fs::path p = Write("import.VN3", 1, false);
  OpenSlot(p);
  const int32_t m0 = files::Fs[1].FirstLoggedMin;
  const std::vector<uint8_t> bytes = ts::ReadBytes(p);
  TF_SetOrClearFTrainSpEnc(m0, 0, 1, 99);  // train 0: no train
  TF_SetOrClearFTrainSpEnc(m0, 7, 1, 99);  // no such train
  EXPECT_EQ(ts::ReadBytes(p), bytes);
  TF_SetOrClearFTrainSpEnc(m0, 2, 1, 99);
  for (const tSeen& s : Clicks()) EXPECT_EQ(s.code, s.mn == 0 && s.train == 2 ? 99 : 0) << s.mn << " " << s.train;
}

// A click whose train record lies in the reader's block before its own (a long minute of one train
// crosses several block ends) still takes its code and mark; only those bytes change.
TEST_F(TrainEditingTest, ClicksAcrossTheReadersBlockEndsTakeTheirCodeAndMark) {
  ts::VnFile file;
  file.Type = ts::VnType::VN3;
  file.Header.FollowingMinValsSet = true;
  file.Minutes.push_back(ts::OneTrainAcrossReaderBlocks(30'000));
  const fs::path p = ts::WriteVnFile(dir / "long.VN3", file).DataPath;
  const std::vector<uint8_t> before = ts::ReadBytes(p);
  OpenSlot(p);
  const int32_t m0 = files::Fs[1].FirstLoggedMin;
  TF_SetOrClearFTrainSpEnc(m0, 1, 1, 99);
  MarkOrClearFminute(true, m0, 1);
  const std::vector<tSeen> seen = Clicks();
  ASSERT_EQ(seen.size(), 30'000u);
  int wrong = 0;
  for (const tSeen& s : seen) wrong += s.code != 99 || !s.marked;
  EXPECT_EQ(wrong, 0);
  files::CloseFileSlot(1);
  // Two bytes of each train record: the code and the flag with its mark.
  const std::map<int64_t, int> changed = ts::ChangedBytes(before, ts::ReadBytes(p));
  EXPECT_EQ(changed.size(), 2u * 30'000u);
  for (const auto& [at, n] : changed)
    if (at < 1024 || (at % 16 != 13 && at % 16 != 14)) ADD_FAILURE() << "byte " << at << " changed";
}

TEST_F(TrainEditingTest, AFailedWriteBackLeavesTheFileAsItWas) {
  const fs::path p = Write("full.VN3", 0, false);
  OpenSlot(p);
  const std::vector<uint8_t> bytes = ts::ReadBytes(p);
  SeekTrain1();
  env.dialogs.DefaultAnswer = platform::mrOk;
  {
    ts::FileSizeLimit limit(1000);
    ReclassifyFtrain(1, tSetSpeciesToSonar, true);
  }
  EXPECT_EQ(ts::ReadBytes(p), bytes);
}

// Changes that did not reach the file (a full disk, or a slot opened read-only) are not reported
// as made, for one train (the Results) or for all trains shown (the big label).
TEST_F(TrainEditingTest, ChangesThatDidNotReachTheFileAreNotReportedAsMade) {
  struct Case {
    int answer;  // Yes: the train under the pointer; No: every train shown
    bool readOnly;
  };
  int k = 0;
  for (const Case& c : {Case{platform::mrYes, false}, Case{platform::mrNo, false}, Case{platform::mrYes, true},
                        Case{platform::mrNo, true}}) {
    const std::string name = "unwritten" + std::to_string(++k) + ".VN3";
    SCOPED_TRACE(name);
    const fs::path p = Write(name, 0, false);
    files::OpenFileInSlot(p.string(), 1, c.readOnly);
    ASSERT_TRUE(files::Fs[1].Open);
    files::MapVNFile(1, true);
    const std::vector<uint8_t> bytes = ts::ReadBytes(p);
    ShowFirstMinute();
    window.Get("BigLbl").SetCaption("");
    env.dialogs.Answer(c.answer);
    {
      std::optional<ts::FileSizeLimit> limit;
      if (!c.readOnly) limit.emplace(1000);
      Item("SetSpeciesToSonar").Click();
    }
    // Also once the slot is closed: a failed write does not reach the file later.
    files::CloseFileSlot(1);
    EXPECT_EQ(ts::ReadBytes(p), bytes);
    const std::string said = c.answer == platform::mrYes ? Lines(window.dataMemo).back() : window.Get("BigLbl").Caption();
    EXPECT_EQ(said, "Changes not written to " + name);
  }
}

// LK3 files of version 1 (20-byte records, species in bits 2-4 of byte 18) and 2 (40 bytes, bits
// 4-6 of byte 36): train 5 and train 6 in the first minute, train 5 again in the second. Version 2
// trains have a rate, a level and both confidence flags, so that the display's filters show them.
fs::path WriteLk3(const fs::path& path, int version) {
  ts::LkFile f;
  f.Type = ts::LkType::LK3;
  f.Header.LK3version = static_cast<uint8_t>(version);
  for (int minute = 0; minute < 2; ++minute) {
    ts::LkMinute m;
    for (int k = 0; k < 6; ++k)
      for (int train : {5, 6}) {
        if (minute == 1 && train == 6) continue;
        ts::LkClick c;
        c.Tick = 100'000 + k * 10'000 + (train == 6 ? 5'000 : 0);
        c.TrnIDn = static_cast<uint8_t>(train);
        const uint8_t sp = train == 5 ? 0 : 1;
        if (version >= 2)
          c.V2 = ts::LkTrainV2{.avPRF = 20, .tavSPL = 60, .ClassByte = static_cast<uint8_t>(2 | 4 | 8 | sp << 4)};
        else
          c.V1 = ts::LkTrainV1{.StatusByte = static_cast<uint8_t>(0x80 | 2 | sp << 2)};
        m.Items.push_back(c);
      }
    f.Minutes.push_back(m);
  }
  return ts::WriteLkFile(path, f).DataPath;
}

TEST_F(TrainEditingTest, LK3TrainsOfBothVersionsReadBackThroughTheLKReader) {
  struct Change {
    const char* item;
    int sp;  // train 5's species class in minute 1 afterwards; -1 trashed
  };
  const Change changes[] = {{"SetSpeciesToPorpoise", 0}, {"SetSpeciesToDolphin", 1}, {"RemoveSpClass", 2},
                            {"SetSpeciesToSonar", 3},    {"SendTrainToTrash", -1}};
  int file = 0;
  for (int version : {1, 2})
    for (const Change& c : changes) {
      const fs::path p = WriteLk3(dir / ("lk" + std::to_string(file++) + ".LK3"), version);
      OpenSlot(p);
      const std::vector<tSeen> before = Clicks();
      ShowFirstMinute();
      Item(c.item).Click();  // LK3 files are not asked
      const std::vector<tSeen> after = Clicks();
      files::CloseFileSlot(1);
      const std::string what = std::string(c.item) + " version " + std::to_string(version);
      size_t j = 0;
      for (const tSeen& b : before) {
        const bool edited = b.mn == 0 && b.train == 5;
        if (edited && c.sp < 0) continue;
        ASSERT_LT(j, after.size()) << what;
        const tSeen& a = after[j++];
        EXPECT_EQ(a.tick, b.tick) << what;
        EXPECT_EQ(a.qn, 2) << what;
        EXPECT_EQ(a.sp, edited ? c.sp : b.sp) << what << " " << b.mn << " " << b.train;
      }
      EXPECT_EQ(j, after.size()) << what;
    }
  // Marks: version 2 only, bit 7 of byte 34; version 1 is refused.
  const fs::path v2 = WriteLk3(dir / "mark2.LK3", 2);
  OpenSlot(v2);
  ShowFirstMinute();
  env.dialogs.Answer(platform::mrYes);
  Item("MarkTrain").Click();
  for (const tSeen& s : Clicks()) EXPECT_EQ(s.marked, s.mn == 0 && s.train == 5) << s.mn << " " << s.train;
  files::CloseFileSlot(1);
  const fs::path v1 = WriteLk3(dir / "mark1.LK3", 1);
  const std::vector<uint8_t> bytes = ts::ReadBytes(v1);
  OpenSlot(v1);
  ShowFirstMinute();
  Item("MarkTrain").Click();
  EXPECT_EQ(Messages().back(), "LK3 file version is too early to allow train marking");
  files::CloseFileSlot(1);
  EXPECT_EQ(ts::ReadBytes(v1), bytes);
}

// An edit of one train whose write fails keeps its log line, which the Results follow with what
// was not done: the LK3 edits and the VN3 mark, as the VN3 species change does.
TEST_F(TrainEditingTest, OneTrainEditsThatDidNotReachTheFileSaySo) {
  struct Case {
    const char* file;
    const char* item;
    const char* log;  // the start of the edit's log line
  };
  const Case cases[] = {{"sonar.LK3", "SetSpeciesToSonar", "Edit:\t"},
                        {"mark.LK3", "MarkTrain", "Marked\t"},
                        {"mark.VN3", "MarkTrain", "Marked Trains:\t"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const bool lisk = fs::path(c.file).extension() == ".LK3";
    const fs::path p = lisk ? WriteLk3(dir / c.file, 2) : Write(c.file, 1, true);
    OpenSlot(p);
    const std::vector<uint8_t> bytes = ts::ReadBytes(p);
    ShowFirstMinute();
    // Only the train after the pointer; LK3 species changes ask nothing.
    if (!lisk || std::string(c.item) == "MarkTrain") env.dialogs.Answer(platform::mrYes);
    {
      ts::FileSizeLimit limit(100);  // inside the header: no byte of a record can be written
      Item(c.item).Click();
    }
    files::CloseFileSlot(1);
    EXPECT_EQ(ts::ReadBytes(p), bytes);
    const std::vector<std::string> memo = Lines(window.dataMemo);
    ASSERT_GE(memo.size(), 2u);
    EXPECT_EQ(memo[memo.size() - 2].rfind(c.log + p.filename().string() + "\t", 0), 0u) << memo[memo.size() - 2];
    EXPECT_EQ(memo.back(), "Changes not written to " + p.filename().string());
  }
}

TEST_F(TrainEditingTest, PointerOverNoTrainFileOrAMinuteStart) {
  const fs::path p = Write("start.VN3", 0, false);
  OpenSlot(p);
  ShowFirstMinute();
  const std::vector<uint8_t> bytes = ts::ReadBytes(p);
  display.rightClickSlot = 0;
  Item("SetSpeciesToSonar").Click();
  Item("MarkTrain").Click();
  EXPECT_EQ(Messages().back(), "Pointer must be over an VN3 or LK3 file display area");
  // The pointer at the start of the minute: the first record is the minute record.
  display.rightClickSlot = 1;
  display::ChooseScreenEndingAt({files::Fs[1].FirstLoggedMin, display::ScreenSpan.FiveMuSec});
  env.dialogs.Answer(platform::mrYes);
  Item("SetSpeciesToSonar").Click();
  files::CloseFileSlot(1);
  EXPECT_EQ(ts::ReadBytes(p), bytes);
}

}  // namespace
}  // namespace classifier
