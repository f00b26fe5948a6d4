// "Verify File 1": the counts and the report of clean and damaged VN files and of an LK file, the
// repairs written once the file has been read, the minute index rebuilt after them, and stops and
// failed writes that leave every record whole.

#include "files/VerifyRepair.h"

#include "SlotFixture.h"
#include "files/FileOpen.h"
#include "files/LookupTables.h"
#include "files/PartFile.h"
#include "files/RecordStream.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

namespace files::verify_repair_test {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;

constexpr int32_t S = kDefaultStart;
const char* const kHeader =
    "file\t246\t247\t248\t249\t250\t251\t252\t253\t254\t255\tN time reversals\tfound duration - Logged duration";
const char* const kClean = "No errors found. Detailed report in Results";
const char* const kErrors = "Errors found. See Results";

// The report row: the counts of kinds 246..255, the reversals and the last column.
std::string Row(const std::string& name, std::array<int, 10> kinds, int reversals, int found) {
  std::string row = name;
  for (int n : kinds) row += "\t" + std::to_string(n);
  return row + "\t" + std::to_string(reversals) + "\t" + std::to_string(found);
}

std::vector<VnItem> Rising(int n, int32_t from, int32_t step) {
  std::vector<VnItem> out;
  for (int i = 0; i < n; ++i) out.push_back(VnClick{.Tick = from + step * i});
  return out;
}

const std::vector<WavePoint> kWave(9, WavePoint{.IPI = 31, .SPL = 40});  // two wave records

// Minute 0: `before` rising clicks, then a click back in time with two wave records, then three
// more; minutes 1 and 2 one click each. The click back in time is item `before` of minute 0.
VnFile Reversal(int before) {
  VnFile f{.Start = S, .Header = {.FollowingMinValsSet = true}};
  f.Minutes.resize(3);
  f.Minutes[0].Record.Tilt = 33;
  f.Minutes[0].Items = Items(Rising(before, 10'000, 100), VnClick{.Tick = 500, .Wave = kWave}, Rising(3, 600, 100));
  f.Minutes[1].Items = Items(VnClick{.Tick = 7000});
  f.Minutes[2].Items = Items(VnClick{.Tick = 8000});
  return f;
}

class VerifyTest : public SlotTest {
 protected:
  static void SetUpTestSuite() { BuildLookupTables(); }
  VerifyTest() {
    window.pages->AddPage("Results", "Results");
    repair = window.form.Add<platform::CheckBox>("RepairChk");
    after = window.form.Add<platform::Edit>("NewTimeStampAfter");
    after->SetText("16000");
  }

  fs::path Write(const VnFile& f, const std::string& name = "site.VN1") {
    built = WriteVnFile(dir / name, f);
    return built.DataPath;
  }
  void Open(const fs::path& path) {
    ASSERT_TRUE(OpenFileInSlot(path.string(), 1, false));
    ASSERT_TRUE(Fs[1].Open);
  }
  void Verify(bool withRepair, const std::string& count = "16000") {
    env.dialogs.ClearRecords();
    window.dataMemo->Lines().Clear();
    repair->SetChecked(withRepair);
    after->SetText(count);
    TF_VerifyBtnClick(nullptr);
  }
  std::vector<std::string> Results() const { return Lines(window.dataMemo); }
  int64_t ItemAt(int minute, int item) const {
    return built.ItemOffsets[static_cast<size_t>(minute)][static_cast<size_t>(item)];
  }
  std::vector<uint8_t> RecordIn(const std::vector<uint8_t>& bytes, int64_t at) const {
    return {bytes.begin() + at, bytes.begin() + at + 16};
  }
  std::vector<uint8_t> MinuteRecordOf(int minute) const { return RecordIn(built.Bytes, built.MinuteOffsets[minute]); }

  // (minute, tick, has wave) of every click, through the record stream.
  struct Click {
    int32_t Mn, Tick;
    bool Wave;
    bool operator==(const Click&) const = default;
  };
  std::vector<Click> ClicksOf(int FN) {
    Filters.IgnoreFilters = true;
    std::vector<Click> out;
    TFileRec& f = Fs[FN];
    GoToTimeInFile(FN, f.FirstLoggedMin, 0);
    while (f.InPlay) {
      if (f.NRtypeN < 184) out.push_back({f.NrTime.Mn, f.NrTime.FiveMuSec, f.NrClk.HasWave});
      ReadNextRecord(FN);
    }
    Filters.IgnoreFilters = false;
    return out;
  }

  platform::CheckBox* repair = nullptr;
  platform::Edit* after = nullptr;
  BuiltFile built;
};

// A file without faults: one record of each counted kind (the identified, blank and void records
// straight after minute records, where a reader that keeps the kind of the record before would
// count another minute), three minutes, one end.
TEST_F(VerifyTest, ACleanFileIsCountedAndLeftAlone) {
  VnFile f{.Start = S, .Header = {.FollowingMinValsSet = true}};
  f.Minutes.resize(3);
  f.Minutes[0].Items = Items(AcousticReleaseRecord(900), VnClick{.Tick = 1000, .Wave = kWave},
                             RunErrorRecord(1, 2, "x"), IdentifiedRecord(195), VnClick{.Tick = 2000});
  f.Minutes[1].Items = Items(BlankRecord(), RawRecord({248, 1, 2, 127}), RawRecord({249}), SonarRecord(30, 130),
                             VnClick{.Tick = 3000});
  f.Minutes[2].Items = Items(VoidRecord(), VnClick{.Tick = 4000});
  const fs::path path = Write(f);
  Open(path);
  const std::vector<uint8_t> before = ReadBytes(path);
  Filters.MinKHz = 40;
  const tFilterState filters = Filters;

  Verify(true);
  EXPECT_EQ(Messages(), std::vector<std::string>{kClean});
  EXPECT_EQ(Results(), (std::vector<std::string>{kHeader, Row("site.VN1", {1, 1, 1, 1, 2, 1, 1, 1, 3, 1}, 0, 1)}));
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(Filters, filters) << "the filters come back as they were";
  EXPECT_EQ(window.Page(), "Results");
  EXPECT_TRUE(Fs[1].Open);
  EXPECT_FALSE(BatchRunning);

  CloseFileSlot(1);
  Verify(true);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Verifies File1 which must be open"});
  EXPECT_TRUE(Results().empty());
}

// A click back in time after more than NewTimeStampAfter records of its minute becomes the minute
// record before it, and its wave records void; at exactly that count it is only counted.
TEST_F(VerifyTest, AReversalAfterMoreThanTheCountBecomesAMinuteRecord) {
  const struct {
    const char* Count;
    int Before;  // rising clicks ahead of the reversal: the count then is Before + 2
    bool Repaired;
  } kCases[] = {
      {"20", 19, true}, {"20", 18, false}, {"16000", 15'999, true}, {"16000", 15'998, false}, {"0", 1, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.Count) + " after " + std::to_string(c.Before));
    CloseAllFileSlots();
    const fs::path path = Write(Reversal(c.Before));
    Open(path);
    Verify(true, c.Count);
    EXPECT_EQ(Messages(), std::vector<std::string>{kErrors});
    const std::vector<uint8_t> after = ReadBytes(path);
    const int64_t at = ItemAt(0, c.Before);
    if (!c.Repaired) {
      EXPECT_EQ(Results(), (std::vector<std::string>{kHeader, Row("site.VN1", {0, 0, 0, 0, 2, 0, 0, 0, 3, 1}, 1, 1)}));
      EXPECT_EQ(after, built.Bytes);
      continue;
    }
    EXPECT_EQ(Results(), (std::vector<std::string>{
                             "TimeStamp added at minute 1 after " + std::to_string(c.Before + 2) + " records", kHeader,
                             Row("site.VN1", {0, 0, 0, 0, 2, 0, 0, 0, 4, 1}, 1, 2)}));
    std::vector<uint8_t> want = built.Bytes;
    std::copy_n(MinuteRecordOf(0).begin(), 16, want.begin() + at);
    want[static_cast<size_t>(at + 16)] = 253;
    want[static_cast<size_t>(at + 32)] = 253;
    EXPECT_EQ(after, want);
    // The index has the new minute; the click after it starts that minute without wave records.
    EXPECT_EQ(Fs[1].MinStartsWritten, 4);
    const std::vector<Click> clicks = ClicksOf(1);
    ASSERT_EQ(clicks.size(), static_cast<size_t>(c.Before) + 3 + 2);
    EXPECT_EQ(clicks[static_cast<size_t>(c.Before)], (Click{S + 1, 600, false}));
    EXPECT_EQ(clicks.back(), (Click{S + 3, 8000, false}));
  }
}

// An end record inside the data is voided whether or not repairs are asked for; one within the
// last 32 bytes ends the check.
TEST_F(VerifyTest, AnEndRecordInsideTheDataIsVoided) {
  VnFile f = Reversal(2);
  f.Minutes[1].Items = Items(VnClick{.Tick = 7000}, StrayEndRecord(), VnClick{.Tick = 7100});
  const fs::path path = Write(f);
  Open(path);
  Verify(false);
  EXPECT_EQ(Messages(), std::vector<std::string>{kErrors});
  EXPECT_EQ(Results(), (std::vector<std::string>{"255 suppressed at minute 2", kHeader,
                                                 Row("site.VN1", {0, 0, 0, 0, 2, 0, 0, 0, 3, 2}, 1, 1)}));
  std::vector<uint8_t> want = built.Bytes;
  want[static_cast<size_t>(ItemAt(1, 1))] = 253;
  EXPECT_EQ(ReadBytes(path), want);
  EXPECT_EQ(Fs[1].MinStartsWritten, 3);

  CloseAllFileSlots();
  VnFile tail = Reversal(2);
  tail.Damage.Append = std::vector<uint8_t>(16, 0);  // a record after the end block
  const fs::path tailPath = Write(tail, "tail.VN1");
  Open(tailPath);
  Verify(true);
  EXPECT_EQ(Results().back(), Row("tail.VN1", {0, 0, 0, 0, 2, 0, 0, 0, 3, 1}, 1, 1));
  EXPECT_EQ(ReadBytes(tailPath), built.Bytes);
}

// The check reads the file in blocks: a click back in time that is the last record of a block, its
// wave records in the next, is repaired as any other. The records before it are mostly the wave
// records of one click, which a builder writes quickly.
TEST_F(VerifyTest, AReversalAtTheEndOfABlockIsRepaired) {
  constexpr int64_t kBlockRecords = (int64_t{4} << 20) / 16;
  constexpr int kRising = 30;
  // Ahead of the reversal: two minute records, the filler click, its wave records, the rising clicks.
  const int64_t fillerWaves = kBlockRecords - 1 - (3 + kRising);
  VnFile f{.Start = S, .Header = {.FollowingMinValsSet = true}};
  f.Minutes.push_back({.Items = Items(VnClick{.Tick = 100, .Wave = std::vector<WavePoint>(7 * fillerWaves)})});
  f.Minutes.push_back({.Items = Items(Rising(kRising, 100, 1000), VnClick{.Tick = 50, .Wave = kWave}, Rising(2, 60, 10))});
  const fs::path path = Write(f);
  const int64_t at = ItemAt(1, kRising);
  ASSERT_EQ(at, 1024 + (kBlockRecords - 1) * 16) << "the reversal ends the first block";
  Open(path);
  Verify(true, "20");
  EXPECT_EQ(Results().front(), "TimeStamp added at minute 2 after 32 records");
  const std::vector<uint8_t> after = ReadBytes(path);
  EXPECT_EQ(RecordIn(after, at), MinuteRecordOf(1));
  EXPECT_EQ(after[static_cast<size_t>(at + 16)], 253);
  EXPECT_EQ(after[static_cast<size_t>(at + 32)], 253);
  EXPECT_EQ(after[static_cast<size_t>(at + 48)], 0) << "the click after them stays";
  EXPECT_EQ(Fs[1].MinStartsWritten, 3);
}

// Admin mode lists the records before the repaired one, as many as there are up to five, and the
// record it became.
TEST_F(VerifyTest, AdminModeListsTheRecordsBeforeARepair) {
  AdminMode = true;
  const fs::path path = Write(Reversal(2));
  Open(path);
  Verify(true, "2");
  const auto line = [](const std::vector<uint8_t>& r) {
    std::string s;
    for (uint8_t b : r) s += std::to_string(b) + "\t";
    return s;
  };
  const std::vector<std::string> results = Results();
  ASSERT_GE(results.size(), 6u);
  EXPECT_EQ(results[0], "TimeStamp added at minute 1 after 4 records");
  const std::vector<std::string> listed(results.begin() + 1, results.begin() + 6);
  EXPECT_EQ(listed, (std::vector<std::string>{line(MinuteRecordOf(0)), line(RecordIn(built.Bytes, ItemAt(0, 0))),
                                              line(RecordIn(built.Bytes, ItemAt(0, 1))), line(MinuteRecordOf(0)), ""}));
  EXPECT_EQ(ListVerifyBufferRecords(std::vector<std::array<uint8_t, 16>>(7, {1}), {2}).size(), 7u) << "five before";
}

// An LK file is read through its reader: counted, checked and never changed.
TEST_F(VerifyTest, AnLkFileIsCheckedButNeverChanged) {
  LkFile f{.Start = S};
  f.Minutes.resize(3);
  f.Minutes[1].Items = LkItems(LkClick{.Tick = 90'000}, LkClick{.Tick = 50'000}, LkClick{.Tick = 60'000});
  const fs::path path = WriteLkFile(dir / "site.LK1", f).DataPath;
  ASSERT_TRUE(OpenFileInSlot(path.string(), 1, false));
  const std::vector<uint8_t> before = ReadBytes(path);
  RangeEndMin = S + 1;  // a display range does not shorten the check
  Verify(true, "0");
  EXPECT_EQ(Messages(), std::vector<std::string>{kErrors});
  EXPECT_EQ(Results(), (std::vector<std::string>{kHeader, Row("site.LK1", {0, 0, 0, 0, 0, 0, 0, 0, 3, 1}, 1, 1)}));
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(RangeEndMin, S + 1);
}

// A count that is not a whole number up to 16384 is refused before anything is read.
TEST_F(VerifyTest, AnUnusableCountIsRefusedBeforeTheRun) {
  const fs::path path = Write(Reversal(2));
  Open(path);
  for (const char* count : {"abc", "16385", "-1", "", "1e3"}) {
    SCOPED_TRACE(count);
    Verify(true, count);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind(std::string("'") + count + "' records:", 0), 0u) << Messages()[0];
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(ReadBytes(path), built.Bytes);
  }
  Verify(false, "abc");
  EXPECT_EQ(Messages(), std::vector<std::string>{kErrors}) << "the count matters only for repairs";
}

// A stop before the repairs are written leaves File 1 as it was.
TEST_F(VerifyTest, AStopLeavesFile1AsItWas) {
  VnFile f = Reversal(2);
  f.Minutes[2].Items = Items(StrayEndRecord());
  const fs::path path = Write(f);
  Open(path);
  display.stopAtPoll = 1;
  Verify(true, "2");
  EXPECT_EQ(ReadBytes(path), built.Bytes);
  EXPECT_EQ(Results().back(), "Stopped: File 1 is unchanged");
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(BatchRunning);
}

// A repair write that fails is reported by name; each record is either repaired or as it was.
TEST_F(VerifyTest, AFailedRepairLeavesEachRecordWholeOrAsItWas) {
  const struct {
    int64_t Limit;  // bytes from the reversed click
    int Repaired;   // records of the click and its two wave records repaired, in order
  } kCases[] = {{4, 0}, {16, 1}, {32, 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Limit);
    CloseAllFileSlots();
    const fs::path path = Write(Reversal(2));
    Open(path);
    const int64_t at = ItemAt(0, 2);
    {
      const FileSizeLimit full(static_cast<uint64_t>(at + c.Limit));
      Verify(true, "2");
    }
    std::vector<uint8_t> want = built.Bytes;
    if (c.Repaired >= 1) std::copy_n(MinuteRecordOf(0).begin(), 16, want.begin() + at);
    if (c.Repaired >= 2) want[static_cast<size_t>(at + 16)] = 253;
    EXPECT_EQ(ReadBytes(path), want);
    const std::string reason = path.string() + ": " + ErrnoText(EFBIG);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0], std::string("File 1 not repaired") + (c.Repaired > 0 ? " in full" : "") + ".\r\n" + reason);
    EXPECT_EQ(Lines(window.errorsMemo).back(), "Repair failed: " + reason);
    EXPECT_EQ(Fs[1].MinStartsWritten, c.Repaired > 0 ? 4 : 0) << "the index is rebuilt after any repair";
  }

  // A File 1 opened for reading only is not written at all.
  CloseAllFileSlots();
  const fs::path path = Write(Reversal(2));
  ASSERT_TRUE(OpenFileInSlot(path.string(), 1, true));
  Verify(true, "2");
  EXPECT_EQ(ReadBytes(path), built.Bytes);
  EXPECT_EQ(Messages().front(), "File 1 not repaired.\r\n" + path.string() + ": the file is open read-only");
}

}  // namespace
}  // namespace files::verify_repair_test
