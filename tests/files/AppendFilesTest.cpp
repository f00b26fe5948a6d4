// Appending VN1 and LK1 files to File 1 in a scratch folder: the longer file reread through the
// record stream, and failures and stops that leave every file as it was.

#include "files/AppendFiles.h"

#include <algorithm>

#include "SlotFixture.h"
#include "files/FileOpen.h"
#include "files/LookupTables.h"
#include "files/PartFile.h"
#include "files/RecordStream.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

constexpr int32_t S = kDefaultStart;

// A record of interest as the stream leaves it: its kind byte, minute and tick.
struct Record {
  int32_t Type, Mn, Tick;
  bool operator==(const Record&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Record& r) { return o << r.Type << "@" << r.Mn << ":" << r.Tick; }

// Minutes with one click each, at a tick that tells file and minute apart.
std::vector<VnMinute> VnMinutes(int count, int32_t firstTick) {
  std::vector<VnMinute> minutes(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) minutes[static_cast<size_t>(i)].Items = Items(VnClick{.Tick = firstTick + 70'000 * i});
  return minutes;
}

// What reading the appended file should give: each file's minutes in turn at its new minutes,
// with the gap minutes between them empty.
struct Part {
  int Gap;           // empty minutes before the file's own
  int Minutes;
  int32_t FirstTick;
};
std::vector<Record> Expected(const std::vector<Part>& parts) {
  std::vector<Record> out;
  int32_t mn = S;
  for (const Part& p : parts) {
    for (int g = 0; g < p.Gap; ++g) out.push_back({254, mn++, 0});
    for (int i = 0; i < p.Minutes; ++i, ++mn) {
      const int32_t tick = p.FirstTick + 70'000 * i;
      out.push_back({254, mn, 0});
      out.push_back({tick >> 16, mn, tick});
    }
  }
  return out;
}

class AppendTest : public SlotTest {
 protected:
  static void SetUpTestSuite() { BuildLookupTables(); }
  AppendTest() {
    Filters.IgnoreFilters = true;
    window.form.Add<platform::Button>("AppendFilesBtn")->SetCaption("Append Files");
    window.pages->AddPage("Results", "Results");
  }

  fs::path Vn(const std::string& name, int32_t start, std::vector<VnMinute> minutes, FileDamage damage = {},
              bool endBlock = true) {
    VnFile f{.Start = start, .Header = {.FollowingMinValsSet = true}, .Minutes = std::move(minutes),
             .EndBlock = endBlock, .Damage = std::move(damage)};
    return WriteVnFile(dir / name, f).DataPath;
  }
  void OpenFile1(const fs::path& path) {
    ASSERT_TRUE(OpenFileInSlot(path.string(), 1, false));
    ASSERT_TRUE(Fs[1].Open);
  }
  // Every record of the file from its first minute, the end excluded.
  std::vector<Record> Reread(const fs::path& path) {
    CloseAllFileSlots();
    EXPECT_TRUE(OpenFileInSlot(path.string(), 6, false));
    std::vector<Record> out;
    TFileRec& f = Fs[6];
    GoToTimeInFile(6, f.FirstLoggedMin, 0);
    while (f.InPlay && f.NRtypeN != 255) {
      out.push_back({f.NRtypeN, f.NrTime.Mn, f.NRtypeN == 254 ? 0 : f.NrTime.FiveMuSec});
      ReadNextRecord(6);
    }
    return out;
  }
  void Choose(const std::vector<fs::path>& files) {
    std::vector<std::string> names;
    for (const fs::path& p : files) names.push_back(p.string());
    env.dialogs.ChooseFiles(names);
  }
  std::vector<std::string> Results() const { return Lines(window.dataMemo); }
};

// File 1 ends at its third minute, the next file starts ten minutes later: nine empty minutes
// come between, and File 1 ends where that file ends.
TEST_F(AppendTest, KeepingGapsPutsEmptyMinutesBetweenTheFiles) {
  const fs::path one = Vn("one.VN1", S, VnMinutes(3, 1000));
  const fs::path two = Vn("two.VN1", S + 12, VnMinutes(2, 2000));
  const std::vector<uint8_t> twoBefore = ReadBytes(two);
  OpenFile1(one);
  Choose({two});
  TF_AppendFFiles(true);

  EXPECT_EQ(Messages(), std::vector<std::string>{"1 files appended"});
  EXPECT_EQ(Results(), (std::vector<std::string>{"file\tGap minutes\tNew end time", "one.VN1", "Listed\ttwo.VN1\t\t2",
                                                 "Appended\ttwo.VN1\t9\t2"}));
  EXPECT_EQ(NofOpenFiles, 0);
  EXPECT_FALSE(BatchRunning);
  EXPECT_EQ(window.Page(), "Results");
  EXPECT_EQ(window.Get("AppendFilesBtn").Caption(), "Append Files");
  EXPECT_FALSE(fs::exists(dir / "one.v1m")) << "the old map does not fit the longer file";
  EXPECT_EQ(ReadBytes(two), twoBefore);
  EXPECT_TRUE(Leftovers().empty());

  const std::vector<uint8_t> bytes = ReadBytes(one);
  ASSERT_EQ(bytes.size(), 1024u + 16 * (3 * 2 + 9 + 2 * 2) + 16);
  EXPECT_TRUE(std::all_of(bytes.end() - 16, bytes.end(), [](uint8_t b) { return b == 255; })) << "one end block";
  EXPECT_EQ(Reread(one), Expected({{0, 3, 1000}, {9, 2, 2000}}));
  EXPECT_EQ(Fs[6].LastLoggedMin, S + 2 + 9 + 2);
  EXPECT_EQ(Fs[6].StoredLastProcessMin, S + 2 + 9 + 2);
}

// Chosen files are taken in time order after File 1; one that starts inside a file taken before
// it, or before File 1 ends, is left out, and so is File 1 itself.
TEST_F(AppendTest, KeepingGapsOrdersTheFilesAndDropsOverlaps) {
  const fs::path one = Vn("one.VN1", S, VnMinutes(3, 1000));
  const fs::path late = Vn("late.VN1", S + 12, VnMinutes(2, 4000));
  const fs::path inside = Vn("inside.VN1", S + 6, VnMinutes(3, 5000));
  const fs::path early = Vn("early.VN1", S + 1, VnMinutes(2, 6000));
  const fs::path next = Vn("next.VN1", S + 5, VnMinutes(2, 3000));
  OpenFile1(one);
  Choose({late, inside, one, early, next});
  TF_AppendFFiles(true);
  EXPECT_EQ(Messages(), std::vector<std::string>{"2 files appended"});
  EXPECT_EQ(Results(), (std::vector<std::string>{
                           "file\tGap minutes\tNew end time", "one.VN1", "Skipped\tone.VN1\tthe same file as File 1",
                           "Listed\tlate.VN1\t\t2", "Listed\tinside.VN1\t\t3", "Listed\tearly.VN1\t\t2",
                           "Listed\tnext.VN1\t\t2", "Appended\tnext.VN1\t2\t2", "Appended\tlate.VN1\t5\t2"}));
  EXPECT_EQ(Reread(one), Expected({{0, 3, 1000}, {2, 2, 3000}, {5, 2, 4000}}));
  EXPECT_EQ(Fs[6].LastLoggedMin, S + 13);
}

TEST_F(AppendTest, WithoutGapsTheFilesFollowInTheOrderChosen) {
  const fs::path one = Vn("one.VN1", S, VnMinutes(3, 1000));
  const fs::path a = Vn("a.VN1", S + 100, VnMinutes(2, 2000));
  const fs::path b = Vn("b.VN1", S - 500, VnMinutes(1, 3000));
  OpenFile1(one);
  Choose({a, b});
  TF_AppendFFiles(false);
  EXPECT_EQ(Messages(), std::vector<std::string>{"2 files appended"});
  EXPECT_EQ(Reread(one), Expected({{0, 3, 1000}, {0, 2, 2000}, {0, 1, 3000}}));
  EXPECT_EQ(Fs[6].LastLoggedMin, S + 5);
}

TEST_F(AppendTest, WhenNoFileStartsAfterFile1NothingChanges) {
  const fs::path one = Vn("one.VN1", S, VnMinutes(3, 1000));
  const fs::path early = Vn("early.VN1", S + 2, VnMinutes(2, 2000));
  OpenFile1(one);
  const std::vector<uint8_t> before = ReadBytes(one);
  Choose({early});
  TF_AppendFFiles(true);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "None of the files selected start after the open, first, file, so none have been appended."});
  EXPECT_EQ(ReadBytes(one), before);
  EXPECT_TRUE(Fs[1].Open) << "File 1 stays open";
  EXPECT_FALSE(BatchRunning);

  env.dialogs.ClearRecords();
  env.dialogs.CancelNext();
  TF_AppendFFiles(true);
  EXPECT_EQ(Messages(), std::vector<std::string>{"No files selected"});

  // Without gaps no start is tested; a file that does not open leaves File 1 as it was.
  env.dialogs.ClearRecords();
  WriteBytes(dir / "broken.VN1", std::vector<uint8_t>(100, 7));
  OpenFile1(one);
  Choose({dir / "broken.VN1"});
  TF_AppendFFiles(false);
  EXPECT_EQ(Messages().back(), "0 files appended");
  EXPECT_EQ(ReadBytes(one), before);
  EXPECT_TRUE(Leftovers().empty());
}

// A File 1 that does not end in an end record keeps its last record; a source whose last record
// is cut short loses that part, and the Results say so.
TEST_F(AppendTest, UnfinishedFilesKeepTheirWholeRecords) {
  const fs::path one = Vn("one.VN1", S, VnMinutes(2, 1000), {}, false);
  const fs::path cut = Vn("cut.VN1", S + 2, VnMinutes(2, 2000), FileDamage{.Append = {1, 2, 3, 4, 5}}, false);
  OpenFile1(one);
  Choose({cut});
  TF_AppendFFiles(true);
  EXPECT_EQ(Messages(), std::vector<std::string>{"1 files appended"});
  EXPECT_EQ(Results().back(), "Appended\tcut.VN1\t0\t2");
  EXPECT_EQ(Results()[Results().size() - 2], "Dropped\tcut.VN1\t5 bytes of an incomplete last record");
  EXPECT_EQ(Reread(one), Expected({{0, 2, 1000}, {0, 2, 2000}}));
}

// A file cut short holds fewer minutes than its header says: the files after it follow its last
// real minute, and File 1's header ends where its data ends.
TEST_F(AppendTest, AFileCutShortIsCountedByItsMinutes) {
  const fs::path mid = Vn("mid.VN1", S + 5, VnMinutes(10, 2000), FileDamage{.TruncateTo = 1024 + 5 * 32}, false);
  const fs::path late = Vn("late.VN1", S + 20, VnMinutes(2, 3000));
  const struct {
    bool keepGaps;
    int gapAfterMid;
    std::vector<Part> parts;
  } cases[] = {{true, 10, {{0, 3, 1000}, {2, 5, 2000}, {10, 2, 3000}}}, {false, 0, {{0, 3, 1000}, {0, 5, 2000}, {0, 2, 3000}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keepGaps ? "gaps kept" : "no gaps");
    CloseAllFileSlots();
    const fs::path one = Vn("one.VN1", S, VnMinutes(3, 1000));
    OpenFile1(one);
    Choose({mid, late});
    TF_AppendFFiles(c.keepGaps);
    const std::vector<std::string> results = Results();
    ASSERT_GE(results.size(), 2u);
    EXPECT_EQ(results[results.size() - 2], "Appended\tmid.VN1\t" + std::to_string(c.parts[1].Gap) + "\t5");
    EXPECT_EQ(results.back(), "Appended\tlate.VN1\t" + std::to_string(c.gapAfterMid) + "\t2");
    EXPECT_EQ(Reread(one), Expected(c.parts));
    int32_t minutes = 0;
    for (const Part& p : c.parts) minutes += p.Gap + p.Minutes;
    EXPECT_EQ(Fs[6].LastLoggedMin, S + minutes - 1);
  }
}

// A full disk at several points, a read-only File 1 or a stop at any poll leave File 1 and the
// chosen files byte for byte as they were, and no copy behind; the Results claim no file appended.
TEST_F(AppendTest, FailuresAndStopsLeaveEveryFileAsItWas) {
  const fs::path one = Vn("one.VN1", S, VnMinutes(3, 1000));
  const fs::path two = Vn("two.VN1", S + 12, VnMinutes(2, 2000));
  const fs::path three = Vn("three.VN1", S + 20, VnMinutes(2, 3000));
  const std::vector<uint8_t> oneBefore = ReadBytes(one), twoBefore = ReadBytes(two), threeBefore = ReadBytes(three);
  const auto unchanged = [&] {
    for (const std::string& line : Results()) EXPECT_NE(line.rfind("Appended", 0), 0u) << line;
    EXPECT_EQ(ReadBytes(one), oneBefore);
    EXPECT_EQ(ReadBytes(two), twoBefore);
    EXPECT_EQ(ReadBytes(three), threeBefore);
    EXPECT_TRUE(Leftovers().empty());
  };
  const uint64_t full = oneBefore.size() + 9 * 16 + 4 * 16;
  for (const uint64_t limit : {uint64_t{100}, uint64_t{oneBefore.size() + 20}, full, full + 100}) {
    SCOPED_TRACE("file size limit " + std::to_string(limit));
    env.dialogs.ClearRecords();
    OpenFile1(one);
    Choose({two, three});
    {
      const FileSizeLimit disk(limit);
      TF_AppendFFiles(true);
    }
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0], "Files not appended. File 1 is unchanged.\r\n" + (dir / "one.VN1.part").string() + ": " +
                                 ErrnoText(EFBIG));
    EXPECT_EQ(Messages()[1], "0 files appended");
    EXPECT_EQ(Results().back(), "Failed: File 1 is unchanged, no file was appended");
    unchanged();
  }
  for (const int stopAt : {1, 2, 3, 4}) {
    SCOPED_TRACE("stop at poll " + std::to_string(stopAt));
    env.dialogs.ClearRecords();
    display.polls = 0;
    display.stopAtPoll = stopAt;
    OpenFile1(one);
    Choose({two, three});
    TF_AppendFFiles(true);
    EXPECT_EQ(Messages(), std::vector<std::string>{"0 files appended"});
    EXPECT_EQ(Results().back(), "Stopped: File 1 is unchanged");
    unchanged();
  }
  display.stopAtPoll = 0;
  env.dialogs.ClearRecords();
  OpenFile1(one);
  fs::permissions(one, fs::perms::owner_read);
  Choose({two});
  TF_AppendFFiles(true);
  EXPECT_EQ(Messages()[0], "Files not appended. File 1 is unchanged.\r\n" + (dir / "one.VN1.part").string() + ": " +
                               ErrnoText(EACCES));
  unchanged();
}

// LK1 files of File 1's record length go in alphabetically, each without its header and end
// records; File 1's click total counts the files that went in only.
TEST_F(AppendTest, LiskFilesAreAppendedAlphabeticallyWithTheirClicks) {
  const auto lk = [&](const std::string& name, int minutes, int clicksPerMinute, int recBytes = 10) {
    LkFile f{.Type = LkType::LK1, .Start = S, .Header = {.RecBytes = recBytes}};
    for (int m = 0; m < minutes; ++m) {
      LkMinute minute;
      for (int c = 0; c < clicksPerMinute; ++c) minute.Items.push_back(LkClick{.Tick = 1000 * (c + 1)});
      f.Minutes.push_back(minute);
    }
    return WriteLkFile(dir / name, f).DataPath;
  };
  const fs::path one = lk("one.LK1", 3, 2);
  const fs::path b = lk("b.LK1", 2, 3);
  const fs::path a = lk("A.LK1", 1, 4);
  const fs::path wide = lk("c.LK1", 2, 5, 12);
  OpenFile1(one);
  ASSERT_EQ(Fs[1].NloggedClx, 6);
  Choose({b, wide, a});
  TF_AppendCFiles();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Record length differs.  File not Appended: " + wide.string()});
  EXPECT_EQ(Results(), (std::vector<std::string>{"Files appended to      one.LK1", a.string(), b.string()}));
  EXPECT_EQ(NofOpenFiles, 0);
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_FALSE(fs::exists(dir / "one.l1m"));

  const std::vector<uint8_t> bytes = ReadBytes(one);
  EXPECT_EQ(bytes.size(), 360u + 10 * (3 * 3 + 1 * 5 + 2 * 4) + 20);
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 128, bytes.begin() + 132)), (std::vector<uint8_t>{0, 0, 0, 6 + 4 + 6}));
  // Reread through the LK reader: clicks per minute of File 1, then A, then b.
  std::vector<int> clicksPerMinute;
  for (const Record& r : Reread(one)) {
    if (r.Type == 254)
      clicksPerMinute.push_back(0);
    else if (!clicksPerMinute.empty())
      ++clicksPerMinute.back();
  }
  EXPECT_EQ(clicksPerMinute, (std::vector<int>{2, 2, 2, 4, 3, 3}));
  EXPECT_EQ(Fs[6].LastLoggedMin, S + 5);

  // Names must end in .LK1 exactly.
  CloseAllFileSlots();
  const std::vector<uint8_t> before = ReadBytes(one);
  OpenFile1(one);
  env.dialogs.ClearRecords();
  fs::copy_file(a, dir / "d.lk1");
  Choose({dir / "d.lk1"});
  TF_AppendCFiles();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Please repeat, selecting only LK1 files"});
  EXPECT_EQ(ReadBytes(one), before);

  // A File 1 that cannot be replaced lists no file as appended.
  window.dataMemo->Lines().Clear();
  OpenFile1(one);
  fs::permissions(one, fs::perms::owner_read);
  Choose({a});
  TF_AppendCFiles();
  EXPECT_EQ(Results(), (std::vector<std::string>{"Files appended to      one.LK1",
                                                 "Failed: File 1 is unchanged, no file was appended"}));
  EXPECT_EQ(ReadBytes(one), before);
}

// "Append Files" asks first, then runs the append of File 1's kind.
TEST_F(AppendTest, TheButtonAsksAndDispatchesByFile1sKind) {
  env.dialogs.Answer(platform::mrYes);
  TF_AppendFilesBtnClick(nullptr);
  EXPECT_EQ(Messages().back(), "You can use Copy and Paste in Windows Explorer to do this");

  env.dialogs.Answer(platform::mrNo);
  TF_AppendFilesBtnClick(nullptr);
  EXPECT_EQ(Messages().back(), "File1 must be open and will be the first file in the new longer file.");

  env.dialogs.ClearRecords();
  OpenFile1(Vn("one.VN3", S, VnMinutes(2, 1000)));
  env.dialogs.Answer(platform::mrNo);
  TF_AppendFilesBtnClick(nullptr);
  EXPECT_EQ(Messages().back(), "File 1 must be a LK1 or VN1 file");

  // An LK1 File 1: the warning as it stands, then the question; No appends nothing.
  env.dialogs.ClearRecords();
  LkFile lk{.Type = LkType::LK1};
  lk.Minutes.resize(2);
  OpenFile1(WriteLkFile(dir / "one.LK1", lk).DataPath);
  env.dialogs.Answer(platform::mrNo);
  env.dialogs.Answer(platform::mrNo);
  TF_AppendFilesBtnClick(nullptr);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Do you wish to copy the first file? The current copy will have the other file(s) added to it.",
                            "Appending LK1 files is not fully tested. Let Quarnell know if you need this function and it "
                            "fails!",
                            "Files you select will be appended in alphabetical order to File 1\r\nDo you wish to proceed?"}));

  // A VN1 File 1: the gaps question, then the file dialog.
  env.dialogs.ClearRecords();
  OpenFile1(Vn("two.VN1", S, VnMinutes(2, 1000)));
  env.dialogs.Answer(platform::mrNo);
  env.dialogs.Answer(platform::mrYes);
  TF_AppendFilesBtnClick(nullptr);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Do you wish to copy the first file? The current copy will have the other file(s) added to it.",
                            "Do you wish to keep all gaps?", "No files selected"}));
  EXPECT_EQ(env.dialogs.Records()[2].Text, "Select one or more VN1 files to append");
}

}  // namespace
}  // namespace files
