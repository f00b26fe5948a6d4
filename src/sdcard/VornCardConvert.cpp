#include "sdcard/VornCardConvert.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <system_error>

#include "files/DiskFiles.h"
#include "files/FileReports.h"
#include "files/Messages.h"
#include "files/MinuteMaps.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "platform/Core.h"
#include "platform/TextCodec.h"
#include "sdcard/VornCardIo.h"

namespace sdcard {

namespace {

constexpr size_t kChunkBytes = size_t{1} << 20;
constexpr uint8_t kMinuteKind = 254, kFreeKind = 255, kVoidKind = 253, kWaveKind = 250;
constexpr uint8_t kFirstOddKind = 184, kLastOddKind = 249;
constexpr int kMemoLinesPerKind = 20;  // Results lines per kind of unusual record and conversion
constexpr int kFreeRecordsWarning = 20;

// Admin notices of unusual records: one per program run and layout.
bool gOddNoticeShown[2] = {false, false};

bool& OddNoticeShown(tVornLayout layout) { return gOddNoticeShown[layout == tVornLayout::VData ? 1 : 0]; }

bool AllZero(const uint8_t* r) {
  return std::all_of(r, r + kRecordBytes, [](uint8_t b) { return b == 0; });
}

// Only 255 records: the logger's free space.
bool AllFree(const uint8_t* records, size_t bytes) {
  for (size_t q = 0; q < bytes; q += kRecordBytes)
    if (records[q] != kFreeKind) return false;
  return true;
}

// Results lines about one kind of unusual record: the first few, then how many more there were.
struct tCappedMemo {
  int Listed = 0;
  int Unlisted = 0;
  void Add(const std::string& line) {
    if (Listed < kMemoLinesPerKind) {
      ++Listed;
      files::AddDataMemoLine(line);
    } else {
      ++Unlisted;
    }
  }
  void Summary(const std::string& head) const {
    if (Unlisted > 0) files::AddDataMemoLine(head + std::to_string(Unlisted) + " further records not listed");
  }
};

// The conversion ends early; the user has been told why.
struct tConversionEnded {};

class tConversion {
 public:
  tConversion(const tVornCardOptions& options, tVornCardHost& host)
      : Opt(options), Host(host), OutputFolder(options.OutputFolder), Buf(kRecordBytes + kChunkBytes) {}

  tVornCardResult Run();

 private:
  uint8_t* Data() { return Buf.data() + kRecordBytes; }
  uint8_t* Carry() { return Buf.data(); }

  void ConvertSeries(const tCardSeries& series);
  void ConvertCardFile(const tCardSeries& series, const tCardFileRef& file);
  void LogMissing(const tCardSeries& series, int from, int to);
  void ReadRecords();
  void Pass(uint8_t* data, size_t len, bool cardFileStart);
  void VoidFreeRecords(uint8_t* records, size_t bytes);
  void MinuteRecord(uint8_t* r, int64_t offsetInFile, bool asCardHolds);
  void OddRecord(uint8_t kind);
  void RecordId(uint8_t kind);
  void ReleaseRecord(const uint8_t* r);

  bool StartVn1FromCard(const tCardHeader& card, const tCardSeries& series, const tCardFileRef& file);
  void StartSplitVn1();
  void PrepareVn1();
  void WriteFirstMinute();
  void EnsureCreated();
  std::filesystem::path UnusedPath();
  // `path`: the VN1 file that was to be made.
  [[noreturn]] void NoVn1File(const std::filesystem::path& path);
  void Emit(const uint8_t* data, size_t n, int32_t minutes = 0);
  int64_t FileSize() const { return Out.IsOpen() ? Out.Size() : files::vnhdr::Size; }
  void CloseVn1(bool afterFailure);
  void DiscardEmptyVn1(const std::filesystem::path& path);
  void WriteMap(const std::filesystem::path& vn1, int64_t endRecordIndex);
  void WriteReleaseReport();
  void Failure(const tCardIoError& e);
  void Incomplete(const std::string& path, const std::string& reason);
  void StopAt(const std::filesystem::path& cardPath);

  const tVornCardOptions& Opt;
  tVornCardHost& Host;
  tVornLayout Layout = tVornLayout::None;
  std::string Site;
  std::string OutputFolder;
  tVornCardResult Result;
  tVornCardProgress Progress;
  std::vector<uint8_t> Buf;  // a carried click record, then the chunk

  // The card file being read.
  tCardReader Reader;
  std::filesystem::path CardPath;
  tCardHeader CardHeader{};
  int CardNumber = 0;
  int SeriesNumber = 0;
  int32_t Clicks = 0;     // numbered layout: per card file
  int32_t OnMinutes = 0;

  // The VN1 file: prepared (header and name) from a card header or at a split, created with
  // its first record.
  tVn1Output Out;
  bool NeedNewVn1 = true;     // the next card file with a header starts a VN1 file
  bool SplitPending = false;  // the size limit was reached: the next minute starts a VN1 file
  bool CheckFirstRecord = false;
  bool SplitFile = false;
  bool NameChosen = false;
  bool DateUnknown = false;
  tVn1Header Header{};
  tYebNumber Yeb;
  int FileNumber = 0;
  std::string ShortName;
  int32_t FirstMin = 0;
  int32_t Minutes = 0;         // minute records read for the file
  int32_t MinutesWritten = 0;  // minute records in it
  int32_t OddRecords = 0;
  std::vector<int64_t> MapEntries;
  std::set<std::string> MadeThisRun;
  int32_t LongestMinutes = 0;

  // The record pass.
  bool HaveCarry = false;      // Carry() holds the last click read, not yet written
  // 255 records at the end of the data read so far: free space, unless data follows in the
  // next chunk or card file.
  std::vector<uint8_t> Held;
  int FreeRecordsInChunk = 0;
  bool FreeRecordsWarned = false;
  bool Stopped = false;
  std::filesystem::path StoppedAt;  // the card file whose reading the stop ended, or the next one unread
  bool Ended = false;               // no VN1 file could be started; the user has been told
  bool CardFed = false;             // the card file being read gave the VN1 file a record
  std::pair<std::string, std::string> Unread;  // the first card file (or folder) not read, and why
  bool IncompleteTold = false;
  std::vector<std::string> ReleaseLines;
  tCappedMemo MsbMemo, RecIdMemo;
};

tVornCardResult tConversion::Run() {
  const tVornCardFiles card = FindVornCardSeries(Opt.SdFolder);
  Layout = Result.Layout = Progress.Layout = card.Layout;
  // A folder that could not be listed whole may hide card files: what it showed is not the card.
  if (!card.ListError.empty()) {
    Result.Complete = false;
    files::AddErrorsMemoLine("Card folder not read: " + card.ListError);
  }
  if (Layout == tVornLayout::None) {
    files::ShowMsg(card.ListError.empty() ? "No file with a valid name for the first file in a series exists"
                                          : "The card folder could not be read: " + card.ListError);
    return Result;
  }
  if (!card.ListError.empty()) Unread = {Opt.SdFolder.string(), card.ListError};
  Site = SiteName(Opt.Site);
  Progress.BytesTotal = card.TotalBytes;
  Host.Log(Layout == tVornLayout::VData ? "action\tFile name\tDuration" : "VNI \tSource files\tClicks/m");
  try {
    for (const tCardSeries& series : card.Series) {
      if (Stopped) break;
      // Stopped between series: the rest of the card is not read.
      if (files::StopRequested) {
        StopAt(series.Files.front().Path);
        break;
      }
      ConvertSeries(series);
    }
  } catch (const tConversionEnded&) {
    // The rest of the card is in no VN1 file, whatever ended the run.
    Ended = true;
    Result.Complete = false;
    CloseVn1(true);
    Host.Log("Conversion incomplete");
  } catch (const tCardIoError& e) {
    Failure(e);
  }
  // A stopped run leaves part of the card unconverted: the user must not take it for converted.
  if (Stopped && Result.Complete) Incomplete(StoppedAt.string(), "Upload terminated by STOP button");
  // So does a card file that could not be read, when nothing else said so.
  if (!Unread.first.empty() && !IncompleteTold) Incomplete(Unread.first, Unread.second);
  if (!Ended && Result.Complete && !Stopped && MadeThisRun.empty()) {
    Host.Log("No data on the card: no VN1 file created");
    files::ShowMsg("No data on the card: no VN1 file created");
  }
  Result.Stopped = Stopped;
  Result.OutputFolder = OutputFolder;
  MsbMemo.Summary("Time value MSB: \t");
  RecIdMemo.Summary("Rec ID = \t");
  return Result;
}

void tConversion::Failure(const tCardIoError& e) {
  Result.Complete = false;
  Host.Log("Error\t" + e.Path + "\t" + e.SystemText);
  CloseVn1(true);
  Incomplete(e.Path, e.SystemText);
}

void tConversion::Incomplete(const std::string& path, const std::string& reason) {
  IncompleteTold = true;
  Host.Log("Conversion incomplete");
  files::ShowMsg("The conversion is incomplete: " + path + ": " + reason);
}

void tConversion::StopAt(const std::filesystem::path& cardPath) {
  Stopped = true;
  StoppedAt = cardPath;
  Host.Log("STOP\t" + cardPath.string() + "\t" + "Upload terminated by STOP button:");
}

void tConversion::ConvertSeries(const tCardSeries& series) {
  SeriesNumber = series.Number;
  NeedNewVn1 = true;
  ReleaseLines.clear();
  if (Layout == tVornLayout::Numbered) Host.Log("Reading series\t" + series.Files.front().Path.string());
  int expected = series.Start;
  for (const tCardFileRef& file : series.Files) {
    if (file.Number != expected) LogMissing(series, expected, file.Number - 1);
    expected = file.Number + 1;
    ConvertCardFile(series, file);
    if (Stopped) break;
  }
  if (!ReleaseLines.empty()) WriteReleaseReport();
  CloseVn1(false);
  if (Layout == tVornLayout::Numbered) Host.Log("");
}

void tConversion::LogMissing(const tCardSeries& series, int from, int to) {
  std::string line = "Missing\t" + (Opt.SdFolder / VornCardFileName(Layout, series.Number, from)).string();
  if (to > from) line += " to " + VornCardFileName(Layout, series.Number, to);
  Host.Log(line);
  // The minutes of the missing files are not known, so the VN1 file being written cannot go on:
  // the next card file starts one at its own start time, and the minutes after the gap keep
  // their times.
  NeedNewVn1 = true;
}

void tConversion::ConvertCardFile(const tCardSeries& series, const tCardFileRef& file) {
  CardPath = file.Path;
  CardNumber = file.Number;
  Clicks = OnMinutes = 0;
  CardFed = false;
  const int64_t doneBefore = Progress.BytesDone;
  Progress.CardPath = CardPath.string();
  Host.Poll(Progress);
  if (!Reader.Open(CardPath)) {
    Host.Log("Failed to open " + CardPath.string());
    // Its data are not converted: the run goes on with the next card file but is not complete.
    files::AddErrorsMemoLine("Failed to open " + CardPath.string() + ": " + Reader.Error());
    Result.Complete = false;
    if (Unread.first.empty()) Unread = {CardPath.string(), Reader.Error()};
    NeedNewVn1 = true;
    Progress.BytesDone = doneBefore + file.Size;
    return;
  }
  tCardHeader card{};
  // A card file whose blank header started no VN1 file has its own line in the log instead of a row.
  bool row = true;
  if (Reader.ReadAt(0, card.data(), card.size()) == card.size()) {
    bool read = true;
    if (NeedNewVn1) {
      read = row = StartVn1FromCard(card, series, file);
    } else if (Out.IsOpen() && Out.Size() >= Opt.SizeLimitBytes) {
      // The next file starts at the next minute record, which is this card file's first record
      // when the file starts on a minute: a minute is never cut in two across files.
      SplitPending = true;
    }
    if (read) {
      CardHeader = card;
      ReadRecords();
    }
  } else {
    // Too short for its header: whatever it held is lost, so the minutes do not join up and the
    // next card file starts a VN1 file at its own start time.
    Host.Log("Card file too short for its header\t" + CardPath.string());
    NeedNewVn1 = true;
  }
  Reader.Close();
  // A file that gave no record leaves the VN1 file to the next one's start time.
  if (!Out.IsOpen()) NeedNewVn1 = true;
  Progress.BytesDone = doneBefore + file.Size;
  if (Layout == tVornLayout::VData)
    Host.Log("    closed\t" + CardPath.string());
  else if (row)
    // Only a VN1 file that holds records of this card file is named: the name may be a proposal
    // never written, or that of a file closed before.
    Host.Log((CardFed ? ShortName : std::string()) + "\t" + CardPath.string() + "\t" +
             std::to_string(Clicks / std::max(1, OnMinutes)));
}

void tConversion::ReadRecords() {
  const int64_t base = Progress.BytesDone;
  int64_t offset = kCardFirstRecord;
  for (bool first = true;; first = false) {
    uint8_t* data = Data();
    const size_t got = Reader.ReadAt(offset, data, kChunkBytes);
    offset += static_cast<int64_t>(got);
    Progress.BytesDone = base + offset;
    const size_t whole = got - got % kRecordBytes;
    if (got == 0) break;
    // A chunk of nothing but free space: so is the rest of the card file, and the 255 records
    // before it were free space too.
    if (data[0] == kFreeKind && AllFree(data, whole)) {
      Held.clear();
      break;
    }
    FreeRecordsInChunk = 0;
    if (!Held.empty()) {
      // Data follows the 255 records: they were no free space.
      VoidFreeRecords(Held.data(), Held.size());
      Emit(Held.data(), Held.size());
      Held.clear();
    }
    Pass(data, whole, first);
    Host.Poll(Progress);
    if (Stopped) return;
    if (whole < got) {
      // A file cut short lost what followed the cut: as after a missing file, the next card
      // file starts a VN1 file at its own start time.
      Host.Log("Partial record dropped\t" + CardPath.string());
      NeedNewVn1 = true;
      break;
    }
  }
}

// `cardFileStart`: the chunk begins with the card file's own first record, header bytes 496..511.
void tConversion::Pass(uint8_t* data, size_t len, bool cardFileStart) {
  ptrdiff_t seg = HaveCarry ? -kRecordBytes : 0;  // first byte not yet written
  ptrdiff_t freeRun = -1;                          // first of a run of 255 records
  int32_t segMinutes = 0;                          // minute records from seg on
  const auto n = static_cast<ptrdiff_t>(len);
  for (ptrdiff_t p = 0; p < n; p += kRecordBytes) {
    uint8_t* r = data + p;
    const uint8_t kind = r[0];
    if (kind == kFreeKind) {
      if (freeRun < 0) freeRun = p;
      continue;
    }
    if (freeRun >= 0) {
      VoidFreeRecords(data + freeRun, static_cast<size_t>(p - freeRun));
      freeRun = -1;
    }
    // A VN1 file made from this card file's header opens with the card's first record as the
    // card holds it, when that is the minute record of the header's start time.
    bool asCardHolds = false;
    if (CheckFirstRecord) {
      CheckFirstRecord = false;
      if (kind == kMinuteKind)
        asCardHolds = cardFileStart && p == 0;
      else
        WriteFirstMinute();
    }
    if (kind < kFirstOddKind) {
      ++Clicks;
      r[15] &= 0xFE;  // on the card the end period's low bit; in VN1 files the wave flag
      if (r[3] == 0 && AllZero(r)) r[0] = kVoidKind;
    } else if (kind == kMinuteKind) {
      if (files::StopRequested || SplitPending) {
        Emit(data + seg, static_cast<size_t>(p - seg), segMinutes);
        seg = p;
        segMinutes = 0;
        HaveCarry = false;
        if (files::StopRequested) {
          StopAt(CardPath);
          return;
        }
        StartSplitVn1();
        // A numbered file is made from the card header, so it keeps the card's first record
        // as well; a V_DATA file carries on the previous file's header and its records.
        asCardHolds = Layout == tVornLayout::Numbered && cardFileStart && p == 0;
      }
      MinuteRecord(r, FileSize() + (p - seg), asCardHolds);
      ++segMinutes;
    } else if (kind == kWaveKind) {
      // The first wave record after a click flags it; the click may be the carried one. Byte 15
      // of any other record is no wave flag, so a wave record after one (a minute record, say,
      // or a second wave record) changes nothing.
      uint8_t* prev = p > 0 ? r - kRecordBytes : (HaveCarry ? Carry() : nullptr);
      if (prev && prev[0] < kFirstOddKind) prev[15] |= 1;
    } else if (kind <= kLastOddKind) {
      OddRecord(kind);
    } else if (kind == kVoidKind && Layout == tVornLayout::Numbered) {
      ReleaseRecord(r);
    } else {
      RecordId(kind);
    }
    CardFed = true;
  }
  ptrdiff_t end = n;
  bool carry = false;
  if (freeRun >= 0) {
    Held.assign(data + freeRun, data + n);
    end = freeRun;
  } else if (n > 0 && data[n - kRecordBytes] < kFirstOddKind) {
    carry = true;  // a wave record in the next chunk or card file may flag it
    end = n - kRecordBytes;
  }
  Emit(data + seg, static_cast<size_t>(end - seg), segMinutes);
  HaveCarry = carry;
  if (carry) std::memcpy(Carry(), data + n - kRecordBytes, kRecordBytes);
}

void tConversion::VoidFreeRecords(uint8_t* records, size_t bytes) {
  for (size_t q = 0; q < bytes; q += kRecordBytes) {
    records[q] = kVoidKind;
    if (++FreeRecordsInChunk == kFreeRecordsWarning && Layout == tVornLayout::Numbered && !FreeRecordsWarned) {
      FreeRecordsWarned = true;
      files::ShowMsg("20 records start with 255. Keep the QZE files to send to Quarnell");
    }
  }
}

void tConversion::MinuteRecord(uint8_t* r, int64_t offsetInFile, bool asCardHolds) {
  if (Layout == tVornLayout::VData) {
    if (!asCardHolds) r[6] = 0;
    MapEntries.push_back(offsetInFile / kRecordBytes);
  } else {
    if (r[10] & 1) ++OnMinutes;
    if (!asCardHolds) r[4] = r[5] = r[6] = 0;
  }
  Progress.Minutes = ++Minutes;
}

void tConversion::OddRecord(uint8_t kind) {
  Progress.OddRecords = ++OddRecords;
  const std::string text = "Time value MSB: " + std::to_string(kind);
  if (files::AdminMode && !OddNoticeShown(Layout)) {
    OddNoticeShown(Layout) = true;
    files::ShowTimedMessage(4000, text);
    if (Layout == tVornLayout::VData) MsbMemo.Add("Time value MSB: \t" + std::to_string(kind));
  }
  if (Layout == tVornLayout::Numbered) MsbMemo.Add("Time value MSB: \t" + std::to_string(kind));
}

void tConversion::RecordId(uint8_t kind) {
  if (files::AdminMode && !OddNoticeShown(Layout)) {
    OddNoticeShown(Layout) = true;
    files::ShowTimedMessage(4000, "Rec ID = " + std::to_string(kind));
  }
  RecIdMemo.Add("Rec ID = \t" + std::to_string(kind));
}

void tConversion::ReleaseRecord(const uint8_t* r) {
  std::string line = std::to_string(std::max(0, Minutes - 1)) + "\t";
  for (int i = 1; i < kRecordBytes; ++i) line += std::to_string(r[i]) + "\t";
  ReleaseLines.push_back(std::move(line));
}

bool tConversion::StartVn1FromCard(const tCardHeader& card, const tCardSeries& series, const tCardFileRef& file) {
  if (Layout == tVornLayout::Numbered && CardHeaderBlank(card)) {
    const std::string text = CardPath.string() + " header blank, no file created";
    if (files::AdminMode) files::ShowTimedMessage(3000, text);
    Host.Log(text);
    NeedNewVn1 = true;
    return false;
  }
  CloseVn1(false);
  const int32_t cardMinute = CardStartMinute(card, Layout);
  // V_DATA loggers stamp the minute after the one in progress.
  int32_t first = Layout == tVornLayout::VData ? cardMinute - 1 : cardMinute;
  const int32_t actualStart = first;
  DateUnknown = first < kEarliestStartMin;
  if (DateUnknown) {
    files::ShowMsg("The start time is missing from this file. It will be set to the start of 2025 and can be changed later");
    first = kUnknownStartMin;
  }
  Yeb = CardYebNumber(card, Layout);
  if (Layout == tVornLayout::VData && files::AdminMode)
    files::ShowMsg("PICcodeVersion: " + std::to_string(card[37]) + "." + std::to_string(card[38]) +
                   "  FPGAcodeVersion: " + std::to_string(card[39]) + "." + std::to_string(card[40]));
  Header = BuildVn1Header(card, Layout, first, Layout == tVornLayout::VData ? actualStart : first, Opt.Site);
  FirstMin = first;
  FileNumber = Layout == tVornLayout::Numbered ? series.Number : file.Number;
  SplitFile = false;
  PrepareVn1();
  CheckFirstRecord = true;
  return true;
}

void tConversion::StartSplitVn1() {
  const int32_t first = FirstMin + MinutesWritten;
  CloseVn1(false);
  if (Layout == tVornLayout::Numbered)
    Header = BuildVn1Header(CardHeader, Layout, first, first, Opt.Site);
  else
    SetVn1FirstMinute(Header, first);
  FirstMin = first;
  FileNumber = Layout == tVornLayout::Numbered ? SeriesNumber : CardNumber;
  SplitFile = true;
  PrepareVn1();
}

void tConversion::PrepareVn1() {
  NeedNewVn1 = false;
  SplitPending = false;
  CheckFirstRecord = false;
  Minutes = MinutesWritten = OddRecords = 0;
  Progress.Minutes = Progress.OddRecords = 0;
  MapEntries.clear();
  ShortName = Vn1FileName(Site, FirstMin, DateUnknown, Yeb.Text, "", FileNumber);
  if (Layout == tVornLayout::VData) ShortName = files::TrimToUnderscores(ShortName);
}

// A file that starts inside a minute (its series begins at a later counter, or follows a gap)
// gets a minute record for the minute in progress, as the card header stamps it, and the card's
// first record follows as any other. Taken as the file's first record, a click would be made a
// minute record by the data-file layer when it maps the file: the click would be lost and the
// minute counted twice.
void tConversion::WriteFirstMinute() {
  uint8_t minute[kRecordBytes] = {kMinuteKind};
  MapEntries.push_back(FileSize() / kRecordBytes);
  Emit(minute, sizeof minute, 1);
  Progress.Minutes = ++Minutes;
}

void tConversion::Emit(const uint8_t* data, size_t n, int32_t minutes) {
  if (n == 0) return;
  EnsureCreated();
  Out.Append(data, n);
  MinutesWritten += minutes;
}

void tConversion::EnsureCreated() {
  if (Out.IsOpen()) return;
  std::filesystem::path path;
  const bool first = !NameChosen;
  if (first) {
    std::string chosen = (std::filesystem::path(OutputFolder) / ShortName).string();
    if (!Host.ChooseVN1Path(OutputFolder, chosen)) {
      Host.Log("Error\tFailed to select VN1 file name");
      NoVn1File(std::filesystem::path(OutputFolder) / ShortName);
    }
    path = chosen;
  } else {
    path = UnusedPath();
  }
  try {
    Out.Create(path, Header);
  } catch (const tCardIoError& e) {
    const std::string text = "Failed to create " + path.string();
    if (first && Layout == tVornLayout::VData)
      files::ShowMsg(text);
    else if (first)
      files::ShowTimedMessage(5000, text);
    else
      Host.Log((SplitFile && Layout == tVornLayout::VData ? "Not opened\t" : "Failed to create \t") + path.string());
    Host.Log("Error\t" + e.Path + "\t" + e.SystemText);
    ShortName = path.filename().string();
    NoVn1File(path);
  }
  if (first) {
    OutputFolder = path.parent_path().string();
    NameChosen = true;
  }
  MadeThisRun.insert(path.string());
  ShortName = path.filename().string();
  if (Layout == tVornLayout::VData) Host.Log("Opened\t" + path.string());
  files::CreatedFilesList.Add(path.string());
}

// The proposed name in the output folder, or, when this run made a file of that name already,
// the first of name_2, name_3 ... that it did not.
std::filesystem::path tConversion::UnusedPath() {
  const std::filesystem::path folder(OutputFolder);
  std::filesystem::path path = folder / ShortName;
  for (int k = 2; MadeThisRun.count(path.string()) > 0; ++k) {
    std::string name = Vn1FileName(Site, FirstMin, DateUnknown, Yeb.Text, "_" + std::to_string(k), FileNumber);
    if (Layout == tVornLayout::VData) name = files::TrimToUnderscores(name);
    path = folder / name;
  }
  if (path.filename().string() != ShortName) Host.Log("Name already used, file saved as\t" + path.string());
  return path;
}

void tConversion::NoVn1File(const std::filesystem::path& path) {
  files::ShowTimedMessage(5000, "Failed to open VN1 file");
  if (Layout == tVornLayout::Numbered) Host.Log(path.string() + "\t" + "failed to open");
  throw tConversionEnded{};
}

void tConversion::CloseVn1(bool afterFailure) {
  NeedNewVn1 = true;
  Held.clear();
  if (!Out.IsOpen()) {
    HaveCarry = false;
    return;
  }
  if (HaveCarry) {
    HaveCarry = false;
    try {
      Emit(Carry(), kRecordBytes);
    } catch (const tCardIoError&) {
      if (!afterFailure) throw;
    }
  }
  const std::filesystem::path path = Out.Path();
  if (MinutesWritten == 0) {
    DiscardEmptyVn1(path);
    return;
  }
  const int32_t last = FirstMin + MinutesWritten - 1;
  const int64_t endRecordIndex = Out.Size() / kRecordBytes;
  std::optional<tCardIoError> error;
  try {
    Out.Finish(last, Layout == tVornLayout::VData);
  } catch (const tCardIoError& e) {
    error = e;
  }
  const int64_t bytes = Out.Size();
  // A file that could not take its name is not there to be listed or opened.
  if (Out.Placed()) {
    Result.Files.push_back({path.string(), FirstMin, last, bytes});
    Result.Minutes += MinutesWritten;
    if (MinutesWritten > LongestMinutes) {
      LongestMinutes = MinutesWritten;
      Result.LongestPath = path.string();
    }
  }
  // A map beside an earlier file of this name would not fit the new one.
  if (std::string removeError; !files::RemoveSiblingFiles(path, ".v1m", removeError))
    files::AddErrorsMemoLine("Failed to remove map file " + removeError);
  if (!Out.Placed()) {
    Host.Log("Data kept in\t" + Out.TempPath().string());
  } else if (Layout == tVornLayout::VData) {
    // After a failure the minutes read may run past those written; the opener maps such a file.
    if (!afterFailure && !error && bytes >= files::MapFileThreshold) WriteMap(path, endRecordIndex);
    Host.Log("Closed\t" + path.string() + "\t" + files::MinutesToDurationText(MinutesWritten));
  } else {
    files::AddDataMemoLineIfFewer(100, path.string() + "\t" + "created");
  }
  if (error) {
    if (!afterFailure) throw *error;
    Host.Log("Error\t" + error->Path + "\t" + error->SystemText);
  }
}

// A file whose first records could not be written (a full disk) holds nothing of the card: it is
// not made, and a file of its name from before, with its map, stays as it was.
void tConversion::DiscardEmptyVn1(const std::filesystem::path& path) {
  Out.Discard();
  MadeThisRun.erase(path.string());
  if (const int i = files::CreatedFilesList.IndexOf(path.string()); i >= 0) files::CreatedFilesList.Delete(i);
  if (Layout == tVornLayout::VData)
    Host.Log("Not created\t" + path.string());
  else
    files::AddDataMemoLineIfFewer(100, path.string() + "\t" + "not created");
}

// The map the data-file layer would build: the record index of every minute record, then that
// of the end record.
void tConversion::WriteMap(const std::filesystem::path& vn1, int64_t endRecordIndex) {
  std::string bytes;
  bytes.reserve((MapEntries.size() + 1) * 8);
  const auto put = [&bytes](int64_t v) {
    for (int b = 0; b < 8; ++b) bytes += static_cast<char>((static_cast<uint64_t>(v) >> (8 * b)) & 0xFF);
  };
  for (int64_t e : MapEntries) put(e);
  put(endRecordIndex);
  std::filesystem::path map = vn1;
  map.replace_extension(".v1m");
  try {
    platform::WriteWholeFile(map.string(), bytes);
  } catch (const platform::FileError& e) {
    files::AddErrorsMemoLine(std::string("Failed to update map file ") + e.what());
  }
}

void tConversion::WriteReleaseReport() {
  const std::string stem = ShortName.size() > 4 ? ShortName.substr(0, ShortName.size() - 4) : ShortName;
  const std::filesystem::path path = std::filesystem::path(OutputFolder) / ("SendTo Quarnell " + stem + " AR.txt");
  // The maker's address is not known here: the texts name it as the program's other links do.
  constexpr const char* kAddress = "Quarnell's support e-mail address";
  std::string text = std::string("This is a performance report on the Acoustic Release function of this Vorn. ") +
                     "Please email it to " + kAddress + "\r\n" +
                     "Thank you!  It will enable Quarnell to train the release function of this specific Vorn\r\n";
  for (const std::string& line : ReleaseLines) text += line + "\r\n";
  try {
    platform::WriteWholeFile(path.string(), text);
  } catch (const platform::FileError& e) {
    Host.Log(std::string("Error\t") + e.what());
    return;
  }
  files::ShowMsg(std::string("Please email the 'SendTo Quarnell... ' acoustic release report file to ") + kAddress);
  files::ShowMsg("Thank you!  It will enable Quarnell to train the release function of this specific Vorn");
}

}  // namespace

tVornCardResult ConvertVornCard(const tVornCardOptions& options, tVornCardHost& host) {
  return tConversion(options, host).Run();
}

void ResetVornCardNotices() { gOddNoticeShown[0] = gOddNoticeShown[1] = false; }

}  // namespace sdcard
