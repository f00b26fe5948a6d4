// Redacted copies of VN1 files: the period lines of the Results memo, the copies of the open files
// checked against a separate rewrite in Python and reread through the record stream, and failures
// and stops that leave the source as it was and no copy behind.

#include "files/Redaction.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "SlotFixture.h"
#include "files/DateSerial.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/LookupTables.h"
#include "files/PartFile.h"
#include "files/RecordStream.h"
#include "support/CrossCheck.h"
#include "support/VnFileBuilder.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// 5 March 2024 12:00.
const int32_t T0 = MinuteOf(2024, 3, 5, 12, 0);

struct ParseCase {
  const char* Name;
  std::vector<std::string> Memo;
  std::vector<std::string> Report;
  std::string Location;  // empty: the run is refused
};

TEST(RedactionPeriodsTest, LinesAreCheckedAsTheFormatSays) {
  const ParseCase kCases[] = {
      {"touching periods", {"Pier", "05/03/24 1230Z-1415Z", "05/03/24 1415Z-1500Z"}, {"Location name:\tPier"}, "Pier"},
      {"blank lines, blanks and control characters around", {"", " \tPier \r", "  ", "05/03/24 1230Z-1415Z\r"},
       {"Location name:\tPier"}, "Pier"},
      {"5 and 300 minutes", {"Pier", "05/03/24 1230Z-1235Z", "05/03/24 1300Z-1800Z"}, {"Location name:\tPier"}, "Pier"},
      {"4 minutes", {"Pier", "05/03/24 1230Z-1234Z"},
       {"05/03/24 1230Z-1234Z\thas serious format error"}, ""},
      {"301 minutes", {"Pier", "05/03/24 1230Z-1731Z"},
       {"05/03/24 1230Z-1731Z\thas serious format error"}, ""},
      {"end before start", {"Pier", "05/03/24 1415Z-1230Z"},
       {"05/03/24 1415Z-1230Z\thas serious format error"}, ""},
      {"overlap", {"Pier", "05/03/24 1230Z-1415Z", "05/03/24 1410Z-1500Z"},
       {"Redaction period overlaps previous period\t05/03/24 1410Z-1500Z",
        "05/03/24 1410Z-1500Z\thas serious format error"},
       ""},
      {"no \"Z-\" and no final \"Z\": imperfect, not bad", {"Pier", "05/03/24 1230 -1415Z", "05/03/24 1500Z-1515"},
       {"Location name:\tPier"}, "Pier"},
      {"day 32", {"Pier", "32/03/24 1230Z-1415Z"}, {"32/03/24 1230Z-1415Z\thas serious format error"}, ""},
      {"month 0", {"Pier", "05/00/24 1230Z-1415Z"}, {"05/00/24 1230Z-1415Z\thas serious format error"}, ""},
      {"letters in the day", {"Pier", "ab/03/24 1230Z-1415Z"}, {"ab/03/24 1230Z-1415Z\thas serious format error"}, ""},
      {"hour 24", {"Pier", "05/03/24 2330Z-2400Z"}, {"05/03/24 2330Z-2400Z\thas serious format error"}, ""},
      {"a bad line lists the imperfect ones too", {"Pier", "05/03/24 1230Z-1415", "05/13/24 1230Z-1415Z"},
       {"05/13/24 1230Z-1415Z\thas serious format error", "05/03/24 1230Z-1415\tunexpected error in bagging area"},
       ""},
  };
  for (const ParseCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    const tRedactionPeriods p = ParseRedactionPeriods(c.Memo);
    EXPECT_EQ(p.Report, c.Report);
    EXPECT_EQ(p.LocationText, c.Location);
    EXPECT_EQ(p.BadLines > 0, c.Location.empty());
  }
}

TEST(RedactionPeriodsTest, PeriodsAreMinutesOfTheDateBothEndsIncluded) {
  const tRedactionPeriods p =
      ParseRedactionPeriods({"Pier", "29/02/24 2300Z-2359", "05/03/24 1230Z-1415Z", "31/12/99 0000 -0005Z"});
  ASSERT_EQ(p.Rrec.size(), 4u);
  EXPECT_EQ(p.BadLines, 0);
  EXPECT_EQ(p.Rrec[1].FirstMn, MinuteOf(2024, 2, 29, 23, 0));
  EXPECT_EQ(p.Rrec[1].LastMn, MinuteOf(2024, 2, 29, 23, 59));
  EXPECT_EQ(p.Rrec[2].FirstMn, MinuteOf(2024, 3, 5, 12, 30));
  EXPECT_EQ(p.Rrec[2].LastMn, MinuteOf(2024, 3, 5, 14, 15));
  EXPECT_EQ(p.Rrec[3].LastMn, MinuteOf(2099, 12, 31, 0, 5));
  EXPECT_EQ(p.ImperfectLines, 2);
  EXPECT_TRUE(p.Rrec[1].TextImperfect);
  EXPECT_FALSE(p.Rrec[2].TextImperfect);
  EXPECT_TRUE(p.Rrec[3].TextImperfect);
  // A period may start on the minute the one before ends, not before it.
  EXPECT_EQ(ParseRedactionPeriods({"P", "05/03/24 1230Z-1300Z", "05/03/24 1300Z-1400Z"}).BadLines, 0);
  EXPECT_GT(ParseRedactionPeriods({"P", "05/03/24 1230Z-1300Z", "05/03/24 1259Z-1400Z"}).BadLines, 0);
}

// A click as the record stream reads it back.
struct Click {
  int32_t Mn, Tick;
  bool operator==(const Click&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Click& c) { return o << c.Mn << ":" << c.Tick; }

class RedactionTest : public SlotTest {
 protected:
  static void SetUpTestSuite() { BuildLookupTables(); }
  RedactionTest() { window.pages->AddPage("Results", "Results"); }

  fs::path Vn(const std::string& name, int32_t start, std::vector<VnMinute> minutes, VnHeader header = {}) {
    header.FollowingMinValsSet = true;
    return WriteVnFile(dir / name, {.Start = start, .Header = header, .Minutes = std::move(minutes)}).DataPath;
  }
  // Minutes with the flags of a logging minute and one click each.
  static std::vector<VnMinute> Minutes(int n) {
    std::vector<VnMinute> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      out[static_cast<size_t>(i)] = {.Record = {.Flags = 5}, .Items = Items(VnClick{.Tick = 1000 + i})};
    return out;
  }
  void Open(const fs::path& path, int FN, bool readOnly = false) {
    ASSERT_TRUE(OpenFileInSlot(path.string(), FN, readOnly));
    ASSERT_TRUE(Fs[FN].Open);
  }
  void Memo(const std::vector<std::string>& lines) {
    window.dataMemo->Lines().Clear();
    for (const std::string& line : lines) window.dataMemo->Lines().Add(line);
  }
  std::vector<std::string> Results() const { return Lines(window.dataMemo); }
  static fs::path Copy(const fs::path& source) { return RedactedCopyName(source.string()); }

  // Every click of a file, through the record stream with the filters off.
  std::vector<Click> ClicksOf(const fs::path& path) {
    CloseAllFileSlots();
    EXPECT_TRUE(OpenFileInSlot(path.string(), 6, true));
    Filters.IgnoreFilters = true;
    std::vector<Click> out;
    TFileRec& f = Fs[6];
    GoToTimeInFile(6, f.FirstLoggedMin, 0);
    while (f.InPlay) {
      if (f.NRtypeN < 184) out.push_back({f.NrTime.Mn, f.NrTime.FiveMuSec});
      ReadNextRecord(6);
    }
    Filters.IgnoreFilters = false;
    CloseFileSlot(6);
    return out;
  }
};

// The source: 40 minutes from 12:00 with two periods, 12:05-12:10 and 12:20-12:26. Clicks with
// wave records stand at both edges of each period; 12:15 holds 30,000 clicks, more than one
// buffer of records. The copy matches the separate rewrite byte for byte, has every minute of the
// source, and reads back with every click outside the periods and none inside.
TEST_F(RedactionTest, TheCopyKeepsOnlyMinuteRecordsInsideThePeriods) {
  const std::vector<WavePoint> wave(9, WavePoint{.IPI = 31, .SPL = 40});
  std::vector<VnMinute> minutes = Minutes(40);
  for (int m : {4, 5, 10, 11, 19, 20, 26, 27})
    minutes[static_cast<size_t>(m)].Items =
        Items(VnClick{.Tick = 100, .Wave = wave}, VnClick{.Tick = 400'000}, VnClick{.Tick = 11'999'000, .Wave = wave});
  std::vector<VnItem> crowd;
  for (int i = 0; i < 30'000; ++i) crowd.push_back(VnClick{.Tick = 50 + 399 * i});
  minutes[15].Items = crowd;
  minutes[7].Items = Items(VnClick{.Tick = 5}, AcousticReleaseRecord(6), BlankRecord(), SonarRecord(7, 130));
  const fs::path source = Vn("North Pier 2024.VN1", T0, minutes);
  Open(source, 1);
  const std::vector<uint8_t> before = ReadBytes(source);
  ASSERT_GT(before.size(), 480'000u + 1024);
  const std::vector<std::string> memo = {"NORTH PIER", "05/03/24 1205Z-1210Z", "", "05/03/24 1220Z-1226Z"};
  Memo(memo);

  TF_RedactFileBtnClick(nullptr);

  const fs::path copy = Copy(source);
  EXPECT_EQ(copy.filename(), "North Pier 2024 RDCT.VN1");
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_EQ(ReadBytes(source), before) << "the source is never written";
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(MainOpenDialog().FileName, copy.string());
  const std::vector<std::string> expectedMemo = {
      memo[0], memo[1], memo[2], memo[3], "Location name:\tNORTH PIER",
      "13\tmins redacted from\t" + source.string() + "\t" + copy.string(), "Minutes redacted= 13"};
  EXPECT_EQ(Results(), expectedMemo);
  EXPECT_TRUE(Fs[1].Open) << "the source stays open";
  EXPECT_FALSE(BatchRunning);

  // The separate rewrite.
  const std::string python = VORN_PYTHON3;
  ASSERT_FALSE(python.empty()) << "python3 is needed for the cross-check";
  const fs::path expected = dir / "expected.VN1";
  {
    std::ofstream c(dir / "case.txt");
    c << "source " << source.string() << "\nexpected " << expected.string() << "\n";
    for (const std::string& line : memo) c << "memo " << line << "\n";
  }
  const CrossResults script = RunReferenceScript(python, std::string(VORN_SOURCE_DIR) + "/tests/files/redact_reference.py",
                                                 (dir / "case.txt").string(), (dir / "out.txt").string());
  EXPECT_EQ(CompareWithReference(script, {{"minutes_redacted", "13"}, {"minutes", "40"}}, "redaction"), 0);
  const std::vector<uint8_t> want = ReadBytes(expected), got = ReadBytes(copy);
  ASSERT_EQ(got.size(), want.size());
  const auto diff = std::mismatch(got.begin(), got.end(), want.begin());
  EXPECT_TRUE(diff.first == got.end()) << "first difference at byte " << (diff.first - got.begin());

  // Each period minute is its minute record alone with bits 0 and 2 cleared; the minute before a
  // period loses bit 0 only.
  std::vector<int64_t> at;  // offsets of the copy's minute records
  for (size_t p = 1024; p + 16 <= got.size() && got[p] != 255; p += 16)
    if (got[p] == 254) at.push_back(static_cast<int64_t>(p));
  ASSERT_EQ(at.size(), 40u);
  for (int m : {5, 6, 7, 8, 9, 10, 20, 26}) {
    EXPECT_EQ(at[static_cast<size_t>(m) + 1] - at[static_cast<size_t>(m)], 16) << m;
    EXPECT_EQ(got[static_cast<size_t>(at[static_cast<size_t>(m)]) + 10], 0) << m;
  }
  for (int m : {4, 19}) EXPECT_EQ(got[static_cast<size_t>(at[static_cast<size_t>(m)]) + 10], 4) << m;
  for (int m : {3, 11, 15, 27}) EXPECT_EQ(got[static_cast<size_t>(at[static_cast<size_t>(m)]) + 10], 5) << m;

  const auto inPeriod = [](const Click& c) {
    return (c.Mn >= T0 + 5 && c.Mn <= T0 + 10) || (c.Mn >= T0 + 20 && c.Mn <= T0 + 26);
  };
  std::vector<Click> kept = ClicksOf(source);
  const size_t all = kept.size();
  std::erase_if(kept, inPeriod);
  EXPECT_GT(all - kept.size(), 10u);
  EXPECT_EQ(ClicksOf(copy), kept);
}

// Slots 1 upward are redacted while each starts after the one before; a file no period touches
// says so and gets no copy; a slot out of time order ends the sequence.
TEST_F(RedactionTest, OpenFilesAreRedactedInTimeOrder) {
  const struct {
    const char* Case;
    std::vector<int32_t> Starts;  // minutes after T0 of slots 1..n
    std::vector<bool> Copied;
    int Total;
  } kCases[] = {
      {"three in order", {0, 30, 60}, {true, true, true}, 6 + 6 + 8},
      {"slot 2 starts before slot 1", {30, 0, 60}, {true, false, false}, 6},
      {"slot 3 untouched", {0, 30, 200}, {true, true, false}, 6 + 6},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Case);
    std::vector<fs::path> sources;
    for (size_t i = 0; i < c.Starts.size(); ++i) {
      sources.push_back(Vn("pier " + std::to_string(i + 1) + ".VN1", T0 + c.Starts[i], Minutes(20)));
      Open(sources.back(), static_cast<int>(i) + 1);
    }
    // One period in each of the first two hours.
    Memo({"pier", "05/03/24 1205Z-1210Z", "05/03/24 1235Z-1240Z", "05/03/24 1305Z-1312Z"});
    TF_RedactFileBtnClick(nullptr);
    for (size_t i = 0; i < sources.size(); ++i) EXPECT_EQ(fs::exists(Copy(sources[i])), c.Copied[i]) << i + 1;
    const std::vector<std::string> results = Results();
    const bool untouched = std::find(results.begin(), results.end(), "pier 3.VN1 - no redaction") != results.end();
    EXPECT_EQ(untouched, c.Starts[2] == 200);
    EXPECT_EQ(results.back(), "Minutes redacted= " + std::to_string(c.Total));
    CloseAllFileSlots();
    for (const fs::path& p : sources) {
      fs::remove(p);
      fs::remove(Copy(p));
    }
  }
}

// Without the location in File 1's name, with File 1 not a VN1, or after a bad line, nothing is
// written; the imperfect lines are named at the end of a run.
TEST_F(RedactionTest, TheRunIsRefusedWithoutItsLocationOrWithBadLines) {
  const char* kRefusal =
      "Files open for redaction must VN1 files, with the location text in the file name, and in time sequence, files 1..6";
  const fs::path pier = Vn("pier.VN1", T0, Minutes(20));
  const fs::path vn3 = WriteVnFile(dir / "pier.VN3", {.Type = VnType::VN3, .Start = T0, .Header = {.FollowingMinValsSet = true},
                                                      .Minutes = Minutes(20)})
                           .DataPath;
  const struct {
    const char* Case;
    fs::path File1;
    std::vector<std::string> Memo;
    std::vector<std::string> Messages;
  } kCases[] = {
      {"location not in the name", pier, {"harbour", "05/03/24 1205Z-1210Z"}, {kRefusal}},
      {"empty memo", pier, {}, {kRefusal}},
      {"File 1 a VN3", vn3, {"pier", "05/03/24 1205Z-1210Z"}, {kRefusal}},
      {"a bad line", pier, {"pier", "05/03/24 1205Z-1209Z"}, {"BadLines - Redaction aborted", kRefusal}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Case);
    env.dialogs.ClearRecords();
    Open(c.File1, 1);
    Memo(c.Memo);
    TF_RedactFileBtnClick(nullptr);
    EXPECT_EQ(Messages(), c.Messages);
    EXPECT_FALSE(fs::exists(Copy(c.File1)));
    CloseAllFileSlots();
  }

  Open(pier, 1);
  Memo({"pier", "05/03/24 1205Z-1210", "05/03/24 1212 -1218Z"});
  TF_RedactFileBtnClick(nullptr);
  EXPECT_TRUE(fs::exists(Copy(pier)));
  const std::vector<std::string> results = Results();
  const std::vector<std::string> tail(results.end() - 3, results.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"05/03/24 1205Z-1210 imperfect", "05/03/24 1212 -1218Z imperfect",
                                            "Minutes redacted= 13"}));
}

// A header that promises minutes past the file's end: only the minutes there are are copied.
TEST_F(RedactionTest, AHeaderLongerThanTheFileCopiesTheMinutesThereAre) {
  VnHeader header;
  header.LastLoggedMin = T0 + 25;
  const fs::path pier = Vn("pier.VN1", T0, Minutes(20), header);
  const std::vector<uint8_t> before = ReadBytes(pier);
  Open(pier, 1, true);
  Memo({"pier", "05/03/24 1205Z-1210Z", "05/03/24 1218Z-1224Z"});
  TF_RedactFileBtnClick(nullptr);
  EXPECT_EQ(ReadBytes(pier), before);
  const std::vector<uint8_t> copy = ReadBytes(Copy(pier));
  EXPECT_EQ(copy.size(), before.size() - 16 * (6 + 2));
  EXPECT_EQ(Results()[Results().size() - 2], "8\tmins redacted from\t" + pier.string() + "\t" + Copy(pier).string());
}

// A stop request at any step of the copy, or a write that fails at any size, leaves the source as
// it was, no copy and no temporary file; an earlier copy of that name stays as it was.
class RedactionFailureTest : public RedactionTest {
 protected:
  RedactionFailureTest() {
    std::vector<VnMinute> minutes = Minutes(30);
    std::vector<VnItem> crowd;
    for (int i = 0; i < 3000; ++i) crowd.push_back(VnClick{.Tick = 50 + 3999 * i});
    minutes[12].Items = crowd;
    source = Vn("pier.VN1", T0, minutes);
    Open(source, 1);
    before = ReadBytes(source);
  }
  // A run from the period lines alone, as a user who cleared the memo before pasting them makes it.
  void Run() {
    Memo({"pier", "05/03/24 1205Z-1210Z", "05/03/24 1220Z-1226Z"});
    TF_RedactFileBtnClick(nullptr);
  }
  void ExpectNothingWritten(const std::vector<uint8_t>& earlierCopy) {
    EXPECT_EQ(ReadBytes(source), before);
    EXPECT_TRUE(Leftovers().empty());
    if (earlierCopy.empty())
      EXPECT_FALSE(fs::exists(Copy(source)));
    else
      EXPECT_EQ(ReadBytes(Copy(source)), earlierCopy);
    EXPECT_EQ(Results().back(), "Minutes redacted= 0");
    EXPECT_TRUE(Fs[1].Open);
  }
  fs::path source;
  std::vector<uint8_t> before;
};

// The display of the job asks to stop at the given progress step instead of at a poll.
class StoppingDisplay : public RecordingDisplay {
 public:
  bool StepLongJob() override {
    if (++steps == stopAtStep) StopRequested = true;
    return TDisplayCallbacks::StepLongJob();
  }
  int steps = 0;
  int stopAtStep = 0;
};

TEST_F(RedactionFailureTest, AStopAtAnyStepLeavesNoCopy) {
  StoppingDisplay stopping;
  SetDisplayCallbacks(&stopping);
  for (int step : {1, 8, 15, 30}) {
    SCOPED_TRACE(step);
    stopping.steps = 0;
    stopping.stopAtStep = step;
    Run();
    ExpectNothingWritten({});
    EXPECT_EQ(Results()[Results().size() - 2], "Stopped: no redacted copy of pier.VN1");
  }
  // The last poll comes before the copy takes its name.
  stopping.stopAtStep = 0;
  stopping.polls = 0;
  stopping.stopAtPoll = 1;
  Run();
  ExpectNothingWritten({});
  SetDisplayCallbacks(&display);
}

TEST_F(RedactionFailureTest, AFailedWriteIsReportedByNameWithNoCopyLeft) {
  const std::string copy = Copy(source).string();
  for (uint64_t limit : {uint64_t{0}, uint64_t{1000}, uint64_t{20'000}, uint64_t{40'000}, before.size() - 16 * 13 - 8}) {
    SCOPED_TRACE(limit);
    env.dialogs.ClearRecords();
    {
      const FileSizeLimit full(limit);
      Run();
    }
    ExpectNothingWritten({});
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Failed to create redacted file " + copy + "\r\n" + copy + ".part: " + ErrnoText(EFBIG));
  }

  // An earlier copy that is read-only is not replaced.
  const std::vector<uint8_t> earlier = {1, 2, 3};
  WriteBytes(Copy(source), earlier);
  fs::permissions(Copy(source), fs::perms::owner_write, fs::perm_options::remove);
  env.dialogs.ClearRecords();
  Run();
  ExpectNothingWritten(earlier);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Failed to create redacted file " + copy + "\r\n" + copy + ": " +
                                                 ErrnoText(EACCES)});

  if (::geteuid() == 0) return;  // root writes into any folder: the refusal cannot be shown then
  fs::permissions(Copy(source), fs::perms::owner_write, fs::perm_options::add);
  fs::remove(Copy(source));
  fs::permissions(dir.Path(), fs::perms::owner_write, fs::perm_options::remove);
  env.dialogs.ClearRecords();
  Run();
  fs::permissions(dir.Path(), fs::perms::owner_write, fs::perm_options::add);
  ExpectNothingWritten({});
  EXPECT_EQ(Messages().size(), 1u);
}

// An earlier copy open in another slot is not replaced under it: that slot would go on showing
// the old file.
TEST_F(RedactionFailureTest, AnEarlierCopyOpenInASlotIsNotReplaced) {
  const std::vector<uint8_t> earlier = ReadBytes(source);
  WriteBytes(Copy(source), earlier);
  Open(Copy(source), 2, true);
  const std::string copy = Copy(source).string();
  env.dialogs.ClearRecords();
  Run();
  ExpectNothingWritten(earlier);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Failed to create redacted file " + copy + "\r\n" + copy +
                                                 ": the file is open in File 2; close it first"});
  EXPECT_TRUE(Fs[2].Open);
}

}  // namespace
}  // namespace files
