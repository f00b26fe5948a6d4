// Cropped copies in a scratch folder: their bytes against the source's, their records reread
// through the record stream, their names, and failures and stops that leave nothing behind.

#include "files/CroppedCopies.h"

#include <algorithm>

#include "SlotFixture.h"
#include "files/FileOpen.h"
#include "files/HeaderInts.h"
#include "files/LookupTables.h"
#include "files/MinuteMaps.h"
#include "files/PartFile.h"
#include "files/RecordStream.h"
#include "support/LkFileBuilder.h"
#include "support/VnFileBuilder.h"

namespace files::cropped_copies_test {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;
using Bytes = std::vector<uint8_t>;

// A record of interest as the stream leaves it, with the wave records its click gathered.
struct Record {
  int32_t Type, Mn, Tick, WaveRecords;
  bool operator==(const Record&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Record& r) {
  return o << r.Type << "@" << r.Mn << ":" << r.Tick << "/" << r.WaveRecords;
}

std::vector<WavePoint> Wave(int n) {
  std::vector<WavePoint> w;
  for (int i = 0; i < n; ++i) w.push_back({static_cast<uint8_t>(30 + i), static_cast<uint8_t>(100 + i)});
  return w;
}

// The source's header as a copy of minutes first..last has it.
Bytes CopyHeader(const Bytes& source, size_t size, int32_t first, int32_t last, bool lisk) {
  Bytes h(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(size));
  h[63] = 0;
  for (int offset : {256, 272}) WriteBigEndian(h, offset, first, 4);
  for (int offset : {260, 276}) WriteBigEndian(h, offset, last, 4);
  if (lisk) {
    h[5] = 1;
    WriteBigEndian(h, 128, 0, 4);
  }
  return h;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class CropTest : public SlotTest {
 protected:
  static void SetUpTestSuite() { BuildLookupTables(); }
  CropTest() {
    Filters.IgnoreFilters = true;
    for (const char* name : {"AutoCropBtn", "SameTimeSpanCopiesBtn"}) window.form.Add<platform::Button>(name);
  }

  // A VN1 file of minutes 1000..1999, one click a minute. The click of minute 1500 carries two
  // wave records, or that minute is empty.
  BuiltFile Vn1(const std::string& name, bool lastMinuteEmpty = false) {
    VnFile f{.Start = 1000, .Header = {.UsedErrorVersion = 3, .FollowingMinValsSet = true}};
    f.Minutes.resize(1000);
    for (int i = 0; i < 1000; ++i) f.Minutes[static_cast<size_t>(i)].Items = Items(VnClick{.Tick = 1000 + 7 * i});
    f.Minutes[500].Items = lastMinuteEmpty ? std::vector<VnItem>{} : Items(VnClick{.Tick = 9000, .Wave = Wave(10)});
    return WriteVnFile(dir / name, f);
  }
  BuiltFile Lk(const std::string& name, LkType type) {
    LkFile f{.Type = type, .Start = 1000, .Header = {.LK3version = static_cast<uint8_t>(type == LkType::LK3 ? 2 : 0)}};
    f.Minutes.resize(400);
    for (int i = 0; i < 400; ++i) f.Minutes[static_cast<size_t>(i)].Items = LkItems(LkClick{.Tick = 40'000 + 11 * i});
    return WriteLkFile(dir / name, f);
  }
  void Open(int FN, const fs::path& path) {
    ASSERT_TRUE(OpenFileInSlot(path.string(), FN, false));
    ASSERT_TRUE(Fs[FN].Open) << path;
  }
  // The records of the file in slot FN from minute `from` up to minute `to`, the end excluded.
  std::vector<Record> Records(int FN, int32_t from, int32_t to) {
    std::vector<Record> out;
    TFileRec& f = Fs[FN];
    GoToTimeInFile(FN, from, 0);
    while (f.InPlay && f.NRtypeN != 255 && f.NrTime.Mn <= to) {
      const bool click = f.NRtypeN < 184;
      out.push_back({f.NRtypeN, f.NrTime.Mn, click ? f.NrTime.FiveMuSec : 0, click ? f.NrClk.nWavRecs : 0});
      ReadNextRecord(FN);
    }
    return out;
  }
  // Crops slot 1 to first..last; the copy is read back in slot 6.
  fs::path Crop(int32_t first, int32_t last) {
    RangeStartMin = first;
    RangeEndMin = last;
    EXPECT_TRUE(TF_CreateCroppedCopy(nullptr, 1));
    RangeEndMin = 999'999'999;
    return fs::path(CroppedCopyName(Fs[1].Name, last - first + 1));
  }
  std::vector<std::string> Copies() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path()))
      if (e.path().filename().string().find("PART") != std::string::npos) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Every record of the range is copied: a last click with its wave records, or a last minute of no
// clicks, which is its minute record alone.
TEST_F(CropTest, CopyOfAVn1HoldsEveryRecordOfTheRange) {
  for (const bool lastMinuteEmpty : {false, true}) {
    SCOPED_TRACE(lastMinuteEmpty ? "last minute empty" : "last minute ends in wave records");
    const std::string name = lastMinuteEmpty ? "empty.VN1" : "wave.VN1";
    const BuiltFile built = Vn1(name, lastMinuteEmpty);
    Open(1, built.DataPath);
    const fs::path copy = Crop(1200, 1500);
    EXPECT_EQ(copy, dir / (name.substr(0, name.size() - 4) + " PART 5h 1m.VN1"));

    const Bytes data(built.Bytes.begin() + built.MinuteOffsets[200], built.Bytes.begin() + built.MinuteOffsets[501]);
    EXPECT_EQ(ReadBytes(copy), Concat(Concat(CopyHeader(built.Bytes, 1024, 1200, 1500, false), data), Bytes(16, 0xFF)));
    EXPECT_EQ(ReadBytes(built.DataPath), built.Bytes) << "the source is unchanged";

    Open(5, built.DataPath);
    Open(6, copy);
    EXPECT_EQ(Fs[6].FirstLoggedMin, 1200);
    EXPECT_EQ(Fs[6].LastLoggedMin, 1500);
    EXPECT_EQ(Fs[6].StoredLastProcessMin, 1500);
    const std::vector<Record> expected = Records(5, 1200, 1500);
    ASSERT_EQ(expected.size(), lastMinuteEmpty ? 301u * 2 - 1 : 301u * 2);
    const Record last = lastMinuteEmpty ? Record{254, 1500, 0, 0} : Record{0, 1500, 9000, 2};
    EXPECT_EQ(expected.back(), last);
    EXPECT_EQ(Records(6, 1200, 1500), expected);
    EXPECT_EQ(Messages().back(), "301 minutes copied");
    EXPECT_EQ(window.openDialog->FileName, copy.string());
    CloseAllFileSlots();
  }
  EXPECT_TRUE(Leftovers().empty());
}

// LK copies are marked shortened and leave their click count to the mapper; their records are
// whole, whatever their length.
TEST_F(CropTest, CopiesOfLkFilesAreMarkedShortened) {
  for (const LkType type : {LkType::LK1, LkType::LK3}) {
    const std::string name = type == LkType::LK1 ? "h.LK1" : "h.LK3";
    SCOPED_TRACE(name);
    const BuiltFile built = Lk(name, type);
    Open(1, built.DataPath);
    MapFileMinutes(1, true, false);  // the mapper stores its click estimate in the header
    const Bytes source = ReadBytes(built.DataPath);
    const int32_t recBytes = Fs[1].RecBytes;
    const size_t header = static_cast<size_t>(Fs[1].HdrSizeAsBytes);
    const fs::path copy = Crop(1100, 1299);
    EXPECT_EQ(copy, dir / ("h PART 3h 20m" + name.substr(1)));

    const Bytes data(source.begin() + built.MinuteOffsets[100], source.begin() + built.MinuteOffsets[300]);
    const Bytes expected = Concat(Concat(CopyHeader(source, header, 1100, 1299, true), data),
                                  Bytes(static_cast<size_t>(2 * recBytes), 0xFF));
    EXPECT_EQ(ReadBytes(copy), expected);
    EXPECT_EQ(ReadBytes(built.DataPath), source) << "the source is unchanged";

    Open(5, built.DataPath);
    Open(6, copy);
    EXPECT_TRUE(Fs[6].Shortened);
    EXPECT_EQ(Fs[6].LastLoggedMin, 1299);
    const std::vector<Record> records = Records(5, 1100, 1299);
    EXPECT_EQ(records.size(), 400u);
    EXPECT_EQ(Records(6, 1100, 1299), records);
    CloseAllFileSlots();
  }
}

// A VN copy keeps the bytes that an LK copy changes: there they are the calibration day, the
// deployment depth and the water depth.
TEST_F(CropTest, VnCopiesKeepTheirCalibrationAndDepths) {
  VnFile f{.Start = 1000, .Header = {.CalibrationDay = 44000, .DeploymentDepth = 515, .WaterDepth = 2020,
                                      .FollowingMinValsSet = true}};
  f.Minutes.resize(10);
  Open(1, WriteVnFile(dir / "d.VN1", f).DataPath);
  const Bytes copy = ReadBytes(Crop(1002, 1005));
  const Bytes source = ReadBytes(dir / "d.VN1");
  for (size_t i : {5u, 6u, 128u, 129u, 130u, 131u, 132u}) EXPECT_EQ(copy[i], source[i]) << "byte " << i;
}

TEST_F(CropTest, CopyNames) {
  struct Case {
    const char* Source;
    int32_t Minutes;
    bool NoGaps;
    const char* Copy;
  };
  const Case cases[] = {
      {"/data/x y/site A 2024.VN1", 1440, false, "/data/x y/site A 2024 PART 1d .VN1"},
      {"/data/x y/site A 2024.VN1", 1440, true, "/data/x y/site_A_2024_PART_1d_.VN1"},
      {"/data/x y/site A 2024.VN1", 61, true, "/data/x y/site_A_2024_PART_1h_1m.VN1"},
      {"/data/  lead.lk1", 525'600 + 1440 + 60, false, "/data/lead PART 1yr 1d 1h .lk1"},
      {"b.VN3", 1, false, "b PART 1m.VN3"},
  };
  for (const Case& c : cases) {
    NoGapsInFileName = c.NoGaps;
    EXPECT_EQ(CroppedCopyName(c.Source, c.Minutes), c.Copy) << c.Source << " " << c.Minutes;
  }
}

// One copy for a file open in two slots; a file a slot has open under the copy's name is not
// replaced, while an old copy is.
TEST_F(CropTest, EachFileIsCopiedOnceAndOpenFilesAreNotReplaced) {
  const BuiltFile a = Vn1("a.VN1");
  const BuiltFile b = Vn1("b.VN1");
  WriteBytes(dir / "b PART 5h 1m.VN1", Bytes(100, 7));  // an old copy
  const fs::path openCopy = dir / "a PART 5h 1m.VN1";
  fs::copy_file(a.DataPath, openCopy);
  Open(1, a.DataPath);
  Open(2, b.DataPath);
  Open(3, a.DataPath);
  Open(4, openCopy);
  RangeStartMin = 1200;
  RangeEndMin = 1500;
  TF_CreateCroppedCopyBtnClick(nullptr);

  EXPECT_EQ(Copies(), (std::vector<std::string>{"a PART 5h 1m PART 5h 1m.VN1", "a PART 5h 1m.VN1",
                                                "a PART 5h 1m_2.VN1", "b PART 5h 1m.VN1"}));
  EXPECT_EQ(ReadBytes(openCopy), a.Bytes) << "the file open in slot 4 is not replaced";
  const size_t size = 1024 + static_cast<size_t>(a.MinuteOffsets[501] - a.MinuteOffsets[200]) + 16;
  for (const char* copy : {"a PART 5h 1m_2.VN1", "b PART 5h 1m.VN1", "a PART 5h 1m PART 5h 1m.VN1"})
    EXPECT_EQ(ReadBytes(dir / copy).size(), size) << copy;
  EXPECT_EQ(window.Get("BigLbl").Caption(), "3copies created");
  EXPECT_EQ(window.Get("CreateCroppedCopyBtn").Caption(), "Create new cropped copies of all open files");
  EXPECT_EQ(NofOpenFiles, 4) << "the slots stay open";
  EXPECT_FALSE(BatchRunning);
}

// A range over the whole file asks first; Yes copies the file byte for byte, No creates nothing.
// A range beside the file makes no copy.
TEST_F(CropTest, WholeFilesAndRangesOutsideTheFile) {
  const BuiltFile built = Vn1("w.VN1");
  Open(1, built.DataPath);
  RangeStartMin = 0;
  RangeEndMin = 5000;
  env.dialogs.Answer(platform::mrNo);
  EXPECT_FALSE(TF_CreateCroppedCopy(nullptr, 1));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Whole file is selected. Do you wish to copy the whole file?"});
  EXPECT_TRUE(Copies().empty());

  env.dialogs.ClearRecords();
  env.dialogs.Answer(platform::mrYes);
  EXPECT_TRUE(TF_CreateCroppedCopy(nullptr, 1));
  EXPECT_EQ(ReadBytes(dir / "w PART 16h 40m.VN1"), built.Bytes);
  EXPECT_EQ(Messages().back(), "Whole of w.VN1 copied");

  env.dialogs.ClearRecords();
  RangeStartMin = 2000;
  EXPECT_FALSE(TF_CreateCroppedCopy(nullptr, 1));
  EXPECT_EQ(Messages(), std::vector<std::string>{"The time range lies outside w.VN1. No copy made."});
  EXPECT_EQ(Copies().size(), 1u);
  EXPECT_TRUE(Leftovers().empty());
}

// A disk that fills at any point of the copy, or a stop, leaves the source as it was and neither
// a copy nor its temporary file.
TEST_F(CropTest, FailuresAndStopsLeaveNoCopyBehind) {
  const BuiltFile built = Vn1("f.VN1");
  Open(1, built.DataPath);
  const fs::path copy = dir / "f PART 5h 1m.VN1";
  const int64_t copySize = 1024 + (built.MinuteOffsets[501] - built.MinuteOffsets[200]) + 16;
  for (const int64_t limit : {int64_t{0}, int64_t{500}, int64_t{1024}, int64_t{3000}, copySize - 8}) {
    SCOPED_TRACE("disk full at " + std::to_string(limit));
    env.dialogs.ClearRecords();
    RangeStartMin = 1200;
    RangeEndMin = 1500;
    bool made = true;
    {
      const FileSizeLimit disk(static_cast<uint64_t>(limit));
      made = TF_CreateCroppedCopy(nullptr, 1);
    }
    EXPECT_FALSE(made);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Failed to create copy file " + copy.string() + "\r\n" +
                                                   ErrnoText(EFBIG)});
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_EQ(ReadBytes(built.DataPath), built.Bytes);
  }
  display.polls = 0;
  display.stopAtPoll = 1;
  EXPECT_FALSE(TF_CreateCroppedCopy(nullptr, 1));
  EXPECT_EQ(Lines(window.dataMemo).back(), "Stopped: " + copy.string() + " not created");
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_EQ(ReadBytes(built.DataPath), built.Bytes);
}

// Crop sync: each chosen file that covers File 1's span is copied cropped to it; the others are
// listed and counted.
TEST_F(CropTest, CropSyncCopiesChosenFilesToFile1sSpan) {
  VnFile target{.Start = 1300, .Header = {.FollowingMinValsSet = true}};
  target.Minutes.resize(100);
  const fs::path file1 = WriteVnFile(dir / "target.VN1", target).DataPath;
  const BuiltFile wide = Vn1("wide.VN1");
  VnFile late{.Start = 1350, .Header = {.FollowingMinValsSet = true}};
  late.Minutes.resize(100);
  const fs::path later = WriteVnFile(dir / "late.VN1", late).DataPath;
  Open(1, file1);
  env.dialogs.ChooseFiles({wide.DataPath.string(), later.string(), (dir / "missing.VN1").string()});
  TF_SameTimeSpanCopiesBtnClick(nullptr);

  EXPECT_EQ(Copies(), std::vector<std::string>{"wide PART 1h 40m.VN1"});
  const Bytes data(wide.Bytes.begin() + wide.MinuteOffsets[300], wide.Bytes.begin() + wide.MinuteOffsets[400]);
  EXPECT_EQ(ReadBytes(dir / "wide PART 1h 40m.VN1"),
            Concat(Concat(CopyHeader(wide.Bytes, 1024, 1300, 1399, false), data), Bytes(16, 0xFF)));
  EXPECT_EQ(Lines(window.dataMemo),
            (std::vector<std::string>{later.string() + "starts later or ends earlier than target time span",
                                      "ERROR\t\t" + (dir / "missing.VN1").string()}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"100 minutes copied", "BUT .....  some Files could not be processed"}));
  EXPECT_EQ(window.Get("BigLbl").Caption(), "completed             ");
  EXPECT_EQ(NofOpenFiles, 0);
  EXPECT_FALSE(BatchRunning);
}

}  // namespace
}  // namespace files::cropped_copies_test
