// Batch edits over chosen files in a scratch folder: the series names, the auto-crop, sightings,
// site codes and mark clearing. Files are compared byte for byte with what they held before.

#include "files/BatchFileEdits.h"

#include <sys/stat.h>

#include "SlotFixture.h"
#include "files/CroppedCopies.h"
#include "files/FileOpen.h"
#include "files/HeaderInts.h"
#include "files/LookupTables.h"
#include "files/MinuteMaps.h"
#include "files/NeighbourServices.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

namespace files::batch_file_edits_test {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;
using Bytes = std::vector<uint8_t>;
using Names = std::vector<std::string>;

// Start minute for the VN files built here when a test needs no other; a file from S whose
// sighting lands on its third minute is written to at MinuteOffsets[2].
constexpr int32_t S = kDefaultStart;

// Mark clearing as the classifier would be asked for it.
class RecordingClassifier : public TClassifierServices {
 public:
  // Called once for each file whose marks are cleared; the batch must already have that file open
  // in slot 1, or the wrong name is recorded.
  void TF_MarkSelectedTrainsClick(platform::Object* Sender) override {
    cleared.push_back(Fs[1].ShortName);
    sender = Sender;
  }
  Names cleared;
  // Stays null until the first call; the mark test checks it against the RemoveAllSelectedMarksBtn
  // button.
  platform::Object* sender = nullptr;
};

// Adds the buttons, edits, check box and pages that the handlers use and the tests reach by name,
// so every test starts from the same window.
class BatchTest : public SlotTest {
 protected:
  // Lookup tables are built once for the suite, before any file is opened.
  static void SetUpTestSuite() { BuildLookupTables(); }
  BatchTest() {
    for (const char* name : {"AutoCropBtn", "AddSightingsDataBtn", "RemoveAllSelectedMarksBtn"})
      window.form.Add<platform::Button>(name);
    for (const char* name : {"SiteCodeEdit", "GMTEdit"}) window.form.Add<platform::Edit>(name);
    window.form.Add<platform::CheckBox>("SearchDirectories");
    window.pages->AddPage("Results", "Results");
    window.pages->AddPage("dev", "Navigation");
  }

  // A VN1 file of `minutes` minutes from `start`, one click a minute; the minutes in `off` have
  // the logger OFF.
  fs::path Vn(const std::string& name, int32_t start, int minutes, std::vector<int> off = {}, uint8_t switchMax = 180) {
    VnFile f{.Start = start, .Header = {.FollowingMinValsSet = true}};
    // A SwitchNmax of 251 makes the auto-crop report the file as ON at all angles and leave it
    // alone; the default 180 lets it crop.
    f.Header.Settings.SwitchNmax = switchMax;
    f.Minutes.resize(static_cast<size_t>(minutes));
    // Every minute gets one click at tick 4000, so all minutes hold data and only the Flags below
    // decide ON or OFF.
    for (VnMinute& m : f.Minutes) m.Items = Items(VnClick{.Tick = 4000});
    // Flags of 0 marks that minute OFF; the auto-crop rejects a day whose first or last hour holds
    // such a minute.
    for (int i : off) f.Minutes[static_cast<size_t>(i)].Record.Flags = 0;
    return WriteVnFile(dir / name, f).DataPath;
  }
  void Choose(const std::vector<fs::path>& files) {
    Names names;
    for (const fs::path& p : files) names.push_back(p.string());
    env.dialogs.ChooseFiles(names);
  }
  Names Results() const { return Lines(window.dataMemo); }
  // The logged span of a file, as an opener reads it.
  std::pair<int32_t, int32_t> Span(const fs::path& path) {
    // Slot 6 is used and closed again, so a span can be read between runs without disturbing slot
    // 1 or leaving a file open.
    EXPECT_TRUE(OpenFileInSlot(path.string(), 6, false));
    const std::pair span{Fs[6].FirstLoggedMin, Fs[6].LastLoggedMin};
    CloseFileSlot(6);
    return span;
  }
  // Opened and mapped once, so that what an opener stores in the file is in it before a test
  // takes its bytes.
  Bytes Settled(const fs::path& path) {
    // Opening and mapping in slot 1 lets the opener write what it stores, and closing every slot
    // lets the handler open the file afresh; the bytes read after that are the baseline a test
    // edits.
    EXPECT_TRUE(OpenFileInSlot(path.string(), 1, false));
    MapFileMinutes(1, true, Fs[1].VORN);
    CloseAllFileSlots();
    return ReadBytes(path);
  }
};

TEST_F(BatchTest, SeriesNames) {
  // These files only need to exist for the neighbour lookup, so each holds a single byte.
  for (const char* name : {"site file01.VN1", "site file02.VN1", "site file03.VN1", "site file09.VN1", "site file10.VN1",
                           "site file11.VN1", "site file12.VN1", "x file98.LK1", "x file99.LK1", "y file2.VN1",
                           "z file02.VN1"})
    WriteBytes(dir / name, Bytes{1});
  struct Case {
    const char *Name, *Next, *Previous;
  };
  // A neighbour is returned only if a file of that name exists: 01 has no 00, 03 has no 04
  // written. Names that are not written still get neighbours: "site file9" steps to "site file10",
  // "y file3" back to "y file2", and lower-case "z file01.vn1" finds "z file02.VN1".
  const Case cases[] = {
      {"site file01.VN1", "site file02.VN1", ""},          {"site file03.VN1", "", "site file02.VN1"},
      {"site file09.VN1", "site file10.VN1", ""},          {"site file9.VN1", "site file10.VN1", ""},
      {"site file10.VN1", "site file11.VN1", "site file09.VN1"}, {"site file12.VN1", "", "site file11.VN1"},
      {"x file98.LK1", "x file99.LK1", ""},                {"x file99.LK1", "", "x file98.LK1"},
      {"y file3.VN1", "", "y file2.VN1"},                  {"z file01.vn1", "z file02.VN1", ""},
      {"site file1x.VN1", "", ""},
  };
  // An empty name stays empty, so "no neighbour" compares equal to the empty result of the lookup.
  auto at = [&](const char* name) { return *name ? (dir / name).string() : std::string(); };
  for (const Case& c : cases) {
    EXPECT_EQ(TF_GetNextFileName(at(c.Name)), at(c.Next)) << c.Name;
    EXPECT_EQ(TF_GetPrevFileName(at(c.Name)), at(c.Previous)) << c.Name;
  }
  // None of the cases above, the 1x name included, raises a message.
  EXPECT_TRUE(Messages().empty());

  fs::create_directory(dir / "profile");
  // Neither name has digits before its extension; each gives no series number, empty neighbours,
  // and a message from each run.
  for (const char* name : {"profile/site.VN1", "sitefile.VN1"}) {
    env.dialogs.ClearRecords();
    EXPECT_FALSE(SeriesNumberFound(at(name)));
    EXPECT_EQ(TF_GetPrevFileName(at(name)), "");
    EXPECT_EQ(TF_GetNextFileName(at(name)), "");
    EXPECT_EQ(Messages(), Names{"Number of file in series was not found"}) << name;
  }
}

// A file from minute 100 to 3000 without neighbours keeps the day from its first midnight to the
// minute before its last; a ticked minute filter does not change that, and is kept. The file's
// stored selection is reset to its span.
TEST_F(BatchTest, AutoCropKeepsTheWholeDaysOfALoneFile) {
  // Runs twice, with the minute filter off and then on, to show that the filter leaves the crop
  // and Filters themselves untouched.
  for (const bool filtered : {false, true}) {
    SCOPED_TRACE(filtered ? "minute filter ticked" : "no minute filter");
    // The file runs from minute 100 to 3000 (2901 minutes) with a stored first process minute of
    // 500, which the crop must reset.
    VnFile f{.Start = 100, .Header = {.StoredFirstProcessMin = 500, .FollowingMinValsSet = true}};
    f.Minutes.resize(2901);
    const fs::path lone = WriteVnFile(dir / "lone file01.VN1", f).DataPath;
    // Removes the copy made by the previous pass, so the Span below reads a copy made in this
    // pass.
    fs::remove(dir / "lone file01 PART 1d .VN1");
    window.dataMemo->Lines().Clear();
    env.dialogs.ClearRecords();
    Filters.MaxAngleForMinuteChk = filtered;
    // A maximum angle of 0 would reject every minute if the crop applied the filter.
    Filters.MaxMinuteAngle = 0;  // every minute has a tilt above it
    // Kept so the whole filter state can be compared after the run.
    const tFilterState before = Filters;
    // Answers Yes to the opening question checked at the end of the loop.
    env.dialogs.Answer(platform::mrYes);
    Choose({lone});
    TF_AutoCropBtnClick(nullptr);

    EXPECT_EQ(window.Page(), "Results");
    EXPECT_EQ(NofOpenFiles, 0);
    EXPECT_FALSE(BatchRunning);
    // The first midnight is 1440 and the last is 2880, so one day (1440 to 2879) is kept: 2901 -
    // 1440 = 1461 minutes cropped.
    EXPECT_EQ(Results(), (Names{"File\tOrig Duration m\tNew Duration m\tMinutes cropped",
                                "lone file01.VN1\t2901\t1440\t1461"}));
    EXPECT_EQ(Span(dir / "lone file01 PART 1d .VN1"), (std::pair{1440, 2879}));
    EXPECT_EQ(Span(lone), (std::pair{100, 3000}));
    // The four big-endian bytes at offset 272 read 100, the file's first minute, not the 500 it
    // was built with.
    EXPECT_EQ(ReadBigEndian(ReadBytes(lone), 272, 4), 100) << "stored selection reset";
    EXPECT_EQ(Filters, before);
    EXPECT_FALSE(MinuteRecordsOnly);
    EXPECT_EQ(Messages().front(), "This crops uncropped LK1/VN1 files, the first and last in a series, at midnight "
                                  "where the first and last hours have all minutes ON \r\nDo you wish to continue?");
    EXPECT_EQ(Messages().size(), 1u) << "an auto-crop copy has no closing message";
  }
}

// The first file of a series is cropped at its start, the last at its end; the middle one is
// offered whole.
TEST_F(BatchTest, AutoCropCutsASeriesOnlyAtItsEnds) {
  // The files cover 100–3000, 3001–5000 and 5001–7000. The first is cut from midnight 1440 to its
  // end (1561 minutes, "1d 2h 1m"), the last from its start to 5759, before midnight 5760 (759
  // minutes, "12h 39m"), and the middle 2000 minutes is "1d 9h 20m".
  const fs::path one = Vn("site file01.VN1", 100, 2901);
  const fs::path two = Vn("site file02.VN1", 3001, 2000);
  const fs::path three = Vn("site file03.VN1", 5001, 2000);
  env.dialogs.Answer(platform::mrYes);  // crop
  Choose({one, two, three});
  // The second Yes answers the "Whole file is selected" question asked for the middle file.
  env.dialogs.Answer(platform::mrYes);  // copy the middle file whole
  TF_AutoCropBtnClick(nullptr);

  EXPECT_EQ(Results(), (Names{"File\tOrig Duration m\tNew Duration m\tMinutes cropped", "site file01.VN1\t2901\t1561\t1340",
                              "site file02.VN1\t2000\t2000\t0", "site file03.VN1\t2000\t759\t1241"}));
  EXPECT_EQ(Messages()[1], "Whole file is selected. Do you wish to copy the whole file?");
  EXPECT_EQ(Span(dir / "site file01 PART 1d 2h 1m.VN1"), (std::pair{1440, 3000}));
  EXPECT_EQ(ReadBytes(dir / "site file02 PART 1d 9h 20m.VN1"), ReadBytes(two));
  EXPECT_EQ(Span(dir / "site file03 PART 12h 39m.VN1"), (std::pair{5001, 5759}));
}

TEST_F(BatchTest, AutoCropSaysWhyAFileIsNotCropped) {
  // The file runs from 100 to 4500. The OFF minutes fall in the first hour of the day starting at
  // 1440, so that day is rejected and only 2880–4319 is kept, cropping 4401 - 1440 = 2961 minutes.
  const fs::path off = Vn("off file01.VN1", 100, 4401, {1340, 1360, 1399});  // minutes 1440, 1460, 1499 OFF
  // 901 minutes from 100 end at 1000, before any midnight, so no whole day exists.
  const fs::path shortOne = Vn("short file01.VN1", 100, 901);
  const fs::path anyAngle = Vn("angles file01.VN1", 100, 3000, {}, 251);
  const fs::path unnumbered = Vn("plain.VN1", 100, 3000);
  env.dialogs.Answer(platform::mrYes);
  // "gone file01.VN1" is never written and is reported as not opened. plain.VN1 is still cropped
  // but carries the series-number note.
  Choose({off, shortOne, anyAngle, dir / "gone file01.VN1", unnumbered});
  TF_AutoCropBtnClick(nullptr);

  EXPECT_EQ(Results(), (Names{"File\tOrig Duration m\tNew Duration m\tMinutes cropped",
                              "off file01.VN1\t4401\t1440\t2961",
                              "short file01.VN1\tNO WHOLE DAYS ON found, AUTO-CROP not possible",
                              anyAngle.string() + "\tset to be ON at all angles. Please crop by hand",
                              (dir / "gone file01.VN1").string() + "\tnot opened",
                              "plain.VN1\t3000\t1440\t1560\tNumber of file in series was not found"}));
  EXPECT_EQ(Span(dir / "off file01 PART 1d .VN1"), (std::pair{2880, 4319}));
  EXPECT_EQ(Messages().size(), 1u) << "no message inside the batch";

  // A stop ends the batch between files.
  window.dataMemo->Lines().Clear();
  display.polls = 0;
  display.stopAtPoll = 3;  // the first file, its copy, then the second file
  env.dialogs.Answer(platform::mrYes);
  Choose({off, shortOne});
  TF_AutoCropBtnClick(nullptr);
  // Only the header and the first file's line are written before the stop.
  EXPECT_EQ(Results().size(), 2u);
  EXPECT_FALSE(BatchRunning);
}

// Sightings: every minute's annotation cleared, then the codes written, and the names in the
// header; nothing else of either file changes.
TEST_F(BatchTest, SightingsChangeOnlyAnnotationsAndNames) {
  VnFile vn{.Start = S, .Header = {.FollowingMinValsSet = true}};
  vn.Minutes.resize(6);
  // Codes that should be cleared, because neither minute has a sighting in the memo.
  vn.Minutes[1].Record.AnnotationCode = 9;
  vn.Minutes[4].Record.AnnotationCode = 7;
  const BuiltFile vnFile = WriteVnFile(dir / "s.VN1", vn);
  LkFile lk{.Type = LkType::LK3, .Start = S, .Header = {.LK3version = 2}};
  lk.Minutes.resize(6);
  // All six sighting bytes of this LK3 minute are expected to be cleared.
  lk.Minutes[1].Record.SightedSp = {1, 2, 3, 4, 5, 6};
  const BuiltFile lkFile = WriteLkFile(dir / "s.LK3", lk);
  Bytes vnBytes = Settled(vnFile.DataPath), lkBytes = Settled(lkFile.DataPath);

  // Three sighting lines, one of them tab-separated, then three names. The 201 line overwrites the
  // 200 line for the same minute, and three sightings in each of two files make the 6 in the
  // message.
  for (const char* line : {"65395442 12", "65395443\t200", "65395443 201", "Porpoise", "Grey seal, harbour", "Ωmega"})
    window.dataMemo->Lines().Add(line);
  // notes.txt is neither a VN nor an LK file, and no message is expected for it.
  Choose({vnFile.DataPath, lkFile.DataPath, dir / "notes.txt"});
  TF_AddSightingsDataBtnClick(nullptr);

  auto annotate = [](Bytes& b, int64_t at, uint8_t code) { b[static_cast<size_t>(at)] = code; };
  // The VN annotation byte sits 13 bytes into each minute record; the LK3 sighting bytes start 26
  // bytes in, and only the first takes a code.
  for (int m : {1, 4}) annotate(vnBytes, vnFile.MinuteOffsets[static_cast<size_t>(m)] + 13, 0);
  annotate(vnBytes, vnFile.MinuteOffsets[2] + 13, 12);
  annotate(vnBytes, vnFile.MinuteOffsets[3] + 13, 201);
  for (int i = 0; i < 6; ++i) annotate(lkBytes, lkFile.MinuteOffsets[1] + 26 + i, 0);
  annotate(lkBytes, lkFile.MinuteOffsets[2] + 26, 12);
  annotate(lkBytes, lkFile.MinuteOffsets[3] + 26, 201);
  const std::string names = "PorpoiseGrey sea?megarbour";
  for (Bytes* b : {&vnBytes, &lkBytes}) {
    // In both files the header bytes from 360 up to 424 are expected zeroed and then overwritten
    // with the name bytes, the same for VN and LK.
    std::fill(b->begin() + 360, b->begin() + 424, 0);
    std::copy(names.begin(), names.end(), b->begin() + 360);
  }
  EXPECT_EQ(ReadBytes(vnFile.DataPath), vnBytes);
  EXPECT_EQ(ReadBytes(lkFile.DataPath), lkBytes);
  EXPECT_EQ(Messages(), Names{"6 minutes annotated"});
  EXPECT_EQ(window.Get("AddSightingsDataBtn").Caption(), "Add sightings to files");
  EXPECT_FALSE(BatchRunning);

  // With no sightings every annotation is only cleared.
  window.dataMemo->Lines().Clear();
  env.dialogs.ClearRecords();
  Choose({vnFile.DataPath});
  TF_AddSightingsDataBtnClick(nullptr);
  // With an empty memo, the two codes written by the first run are cleared and nothing is written.
  for (int m : {2, 3}) annotate(vnBytes, vnFile.MinuteOffsets[static_cast<size_t>(m)] + 13, 0);
  EXPECT_EQ(ReadBytes(vnFile.DataPath), vnBytes);
  EXPECT_EQ(Messages(), Names{"0 minutes annotated"});
}

// A memo that is not all sightings and names changes no file, and says which line is wrong.
TEST_F(BatchTest, AMalformedMemoChangesNothing) {
  const BuiltFile file = WriteVnFile(dir / "m.VN1", VnFile{.Start = S, .Header = {.FollowingMinValsSet = true},
                                                           .Minutes = std::vector<VnMinute>(6)});
  const Bytes before = Settled(file.DataPath);
  struct Case {
    Names Memo;
    const char* Message;
  };
  // No files are chosen for these runs, so the memo alone must stop each one. Line numbers count
  // from 1, the minute is read from characters 1 to 8, and the code from characters 10 to 12.
  const Case cases[] = {
      {{"65395442 12", "6539544x 12"}, "Line 2 of the Results memo: \"6539544x 12\" has no minute number in characters 1 to 8"},
      {{"65395442 256", "Seal"}, "Line 1 of the Results memo: \"65395442 256\" has no code of 0 to 255 in characters 10 to 12"},
      {{"65395442 1x", "Seal"}, "Line 1 of the Results memo: \"65395442 1x\" has no code of 0 to 255 in characters 10 to 12"},
      {{"File\tsightings", "Seal"}, "Line 1 of the Results memo: \"File\tsightings\" is not a sighting"},
  };
  for (const Case& c : cases) {
    window.dataMemo->Lines().Clear();
    for (const std::string& line : c.Memo) window.dataMemo->Lines().Add(line);
    env.dialogs.ClearRecords();
    TF_AddSightingsDataBtnClick(nullptr);
    EXPECT_EQ(Messages(), Names{std::string(c.Message) + "\r\nNo file changed."});
    EXPECT_TRUE(env.dialogs.ScriptDone());
    EXPECT_EQ(ReadBytes(file.DataPath), before);
  }

  // With one file chosen a sighting beside it is named; an early LK3 file ends the run.
  window.dataMemo->Lines().Clear();
  // For a six-minute file, the first line falls 2 minutes before its start and the last 5 after
  // its end; only the middle one is counted.
  for (const char* line : {"65395438 5", "65395442 6", "65395450 7"}) window.dataMemo->Lines().Add(line);
  env.dialogs.ClearRecords();
  Choose({file.DataPath});
  TF_AddSightingsDataBtnClick(nullptr);
  EXPECT_EQ(Messages(), (Names{"Sighting precedes start of m.VN1 by 2m", "Sighting after end of m.VN1 by 5m",
                               "1 minutes annotated"}));
  // An LK3 built without a version is too early, and as the first file chosen it ends the run with
  // only its own message.
  const fs::path early = WriteLkFile(dir / "e.LK3", LkFile{.Type = LkType::LK3, .Minutes = std::vector<LkMinute>(3)}).DataPath;
  env.dialogs.ClearRecords();
  Choose({early, file.DataPath});
  TF_AddSightingsDataBtnClick(nullptr);
  EXPECT_EQ(Messages(), Names{"e.LK3This LK3 file version is too early to support this feature."});
  EXPECT_FALSE(BatchRunning);
}

TEST_F(BatchTest, ParsedNamesFillTheirBlock) {
  std::string error;
  const auto memo = ParseSightingsMemo(
      {"65395442 1", "a", "b", "c", "d", "e", "f", "g", "h", "i", "JJJJJJJJJJJJ", "k"}, error);
  ASSERT_TRUE(memo) << error;
  EXPECT_TRUE(memo->HasNames);
  // Names fill 8-byte slots, padded with zeros: "a" then seven zeros, with "b" at byte 8. The
  // tenth name starts at 72 and is cut to 8 bytes, which ends the block, so "k" gets no slot.
  const std::string expected = std::string("a\0\0\0\0\0\0\0b", 9);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), memo->NameBlock.begin()));
  EXPECT_EQ(std::string(memo->NameBlock.begin() + 72, memo->NameBlock.end()), "JJJJJJJJ") << "cut at the block's end";
  const auto none = ParseSightingsMemo({"65395442 1"}, error);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->Sightings.empty()) << "a single line is no sighting";
}

// The site code goes into the field each generation's reader reads; nothing else changes.
TEST_F(BatchTest, SiteCodesGoIntoTheirOwnFields) {
  const fs::path vn = WriteVnFile(dir / "a.VN1", VnFile{.Header = {.FollowingMinValsSet = true, .SiteCodeText = "OLDCODE12345"},
                                                        .Minutes = std::vector<VnMinute>(3)})
                          .DataPath;
  const fs::path lk = WriteLkFile(dir / "b.LK1", LkFile{.Header = {.SiteCodeText = "OLD"}, .Minutes = std::vector<LkMinute>(3)})
                          .DataPath;
  Bytes vnBytes = Settled(vn), lkBytes = Settled(lk);
  window.Get<platform::Edit>("SiteCodeEdit").SetText("AB12C");
  Choose({vn, lk, dir / "c.VN1"});
  TF_SiteCodeUpdateBtnClick(nullptr);

  // The VN field at offset 346 takes the code padded with spaces to 13 characters, and the LK
  // field at 246 to 7. The edit is left showing the 13-character form.
  const std::string vnCode = "AB12C        ", lkCode = "AB12C  ";
  std::copy(vnCode.begin(), vnCode.end(), vnBytes.begin() + 346);
  std::copy(lkCode.begin(), lkCode.end(), lkBytes.begin() + 246);
  EXPECT_EQ(ReadBytes(vn), vnBytes);
  EXPECT_EQ(ReadBytes(lk), lkBytes);
  EXPECT_EQ(window.Get<platform::Edit>("SiteCodeEdit").Text(), vnCode);
  // c.VN1 does not exist; it gets an ERROR line and is left out of the count of 2.
  EXPECT_EQ(Results(), Names{"ERROR\t\t" + (dir / "c.VN1").string()});
  EXPECT_EQ(Messages(), Names{"Site codes set to AB12C         in 2 files"});
  for (const fs::path& p : {vn, lk}) {
    ASSERT_TRUE(OpenFileInSlot(p.string(), 2, false));
    // Reread through the opener, the code comes back without its padding.
    EXPECT_EQ(Fs[2].YEBset.SiteCodeText, "AB12C") << p;
  }

  // A code longer than an LK header holds: the message says what the LK files got.
  CloseAllFileSlots();
  env.dialogs.ClearRecords();
  window.Get<platform::Edit>("SiteCodeEdit").SetText("NORTHBAY2");
  Choose({vn, lk});
  TF_SiteCodeUpdateBtnClick(nullptr);
  // NORTHBAY2 has 9 characters, so the LK file holds only its first 7.
  EXPECT_EQ(Messages(), Names{"Site codes set to NORTHBAY2     in 2 files\r\nLK files hold 7 characters: 1 set to NORTHBA"});
  ASSERT_TRUE(OpenFileInSlot(lk.string(), 2, false));
  EXPECT_EQ(Fs[2].YEBset.SiteCodeText, "NORTHBA");
}

TEST_F(BatchTest, AGmtOffsetIsANonZeroWholeNumberOrZero) {
  auto& gmt = window.Get<platform::Edit>("GMTEdit");
  gmt.OnChange = TF_GMTEditChange;
  const std::pair<const char*, const char*> cases[] = {{"", "0"},   {"-", "0"},  {"abc", "0"}, {"0", "0"},
                                                       {"5", "5"},  {"-3", "-3"}, {"1.5", "0"}};
  for (const auto& [typed, kept] : cases) {
    // Each case starts from a valid non-zero value, so a rejected entry is seen to be replaced by
    // 0 rather than left as it was.
    gmt.SetText("9");
    gmt.SetText(typed);
    EXPECT_EQ(gmt.Text(), kept) << typed;
  }
}

// Mark clearing asks the classifier for each train file, whether chosen in the open dialog or
// found in a folder tree.
TEST_F(BatchTest, MarksAreClearedInTrainFilesOnly) {
  RecordingClassifier classifier;
  // Reset to null at the end, so no later test reaches this local object once it is gone.
  SetClassifierServices(&classifier);
  const fs::path vn3 = WriteVnFile(dir / "t.VN3", VnFile{.Type = VnType::VN3, .Minutes = std::vector<VnMinute>(2)}).DataPath;
  const fs::path vn1 = Vn("t.VN1", S, 2);
  const fs::path vn2 = WriteVnFile(dir / "t.VN2", VnFile{.Type = VnType::VN2, .Minutes = std::vector<VnMinute>(2)}).DataPath;
  fs::create_directory(dir / "sub");
  const fs::path lk3 =
      WriteLkFile(dir / "sub" / "t.LK3", LkFile{.Type = LkType::LK3, .Minutes = std::vector<LkMinute>(2)}).DataPath;
  WriteLkFile(dir / "sub" / "u.LK1", LkFile{.Minutes = std::vector<LkMinute>(2)});
  Choose({vn3, vn1, vn2, lk3});
  TF_ClearMarksFromBatchBtnClick(nullptr);
  // The VN1 is skipped; the other files are cleared in the order chosen.
  EXPECT_EQ(classifier.cleared, (Names{"t.VN3", "t.VN2", "t.LK3"}));
  EXPECT_EQ(classifier.sender, &window.Get("RemoveAllSelectedMarksBtn"));
  EXPECT_EQ(window.Get("BigLbl").Caption(), "completed");

  classifier.cleared.clear();
  window.Get<platform::CheckBox>("SearchDirectories").SetChecked(true);
  // One Yes is scripted ahead of the folder dialog. The VN files in the top folder and u.LK1 in
  // sub are not cleared.
  env.dialogs.Answer(platform::mrYes);
  env.dialogs.ChooseFolder(dir.Path().string());
  TF_ClearMarksFromBatchBtnClick(nullptr);
  EXPECT_EQ(classifier.cleared, Names{"t.LK3"}) << "the folder search takes LK files only";

  env.dialogs.ClearRecords();
  env.dialogs.Answer(platform::mrYes);
  // Cancelling the folder choice ends the run with a message and no request to the classifier.
  env.dialogs.CancelNext();
  TF_ClearMarksFromBatchBtnClick(nullptr);
  EXPECT_EQ(Messages().back(), "No Files selected");
  SetClassifierServices(nullptr);
}

}  // namespace
}  // namespace files::batch_file_edits_test
