#include "files/MinuteMaps.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include "files/DisplayCallbacks.h"
#include "files/FileDetails.h"
#include "files/FileOpen.h"
#include "files/FileReports.h"
#include "files/HeaderFields.h"
#include "files/HeaderInts.h"
#include "files/LkHeader.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/ProgressBar.h"
#include "files/Rounding.h"
#include "files/SharedState.h"
#include "files/DiskFiles.h"
#include "files/VnHeader.h"
#include "platform/Controls.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"

namespace files {

namespace {

constexpr int64_t kVnRecord = 16;
constexpr int64_t kVnFirstRecord = vnhdr::Size / kVnRecord;  // record index 64
constexpr int64_t kVnMaxSpan = 1'051'200;                     // two years of minutes
constexpr int32_t kVnGrowth = 1044;
constexpr int32_t kLkGrowth = 1024;
constexpr int64_t kMaxMapEntries = 5'000'002;
constexpr uint8_t kMinuteKind = 254, kEndKind = 255, kVoidKind = 253;

bool gCloseAllPending = false;

void CloseAllWhenAsked() {
  if (!gCloseAllPending) return;
  gCloseAllPending = false;
  platform::Post([] {
    if (FileMappingInProgress)
      gCloseAllPending = true;
    else
      CloseAllFileSlots();
  });
}

std::string BigCaption() {
  auto* big = MainWindowControl<platform::Label>("BigLbl");
  return big ? big->Caption() : std::string();
}
void SetBigCaption(const std::string& text) {
  if (auto* big = MainWindowControl<platform::Label>("BigLbl")) big->SetCaption(text);
}

// One run of a mapper: FileMappingInProgress for its whole length, and, however it ends, the
// navigation, progress bar and cursor handed back. A run that does not finish leaves the slot
// unmapped.
class tMappingRun {
 public:
  explicit tMappingRun(int FN) : FN_(FN), caption_(BigCaption()) {
    FileMappingInProgress = true;
    Fs[FN].Mapped = false;
  }
  ~tMappingRun() {
    if (!finished_) {
      if (!BatchRunning) Display().TF_EnableVideoButtons();
      EndProgressBar(caption_);
      platform::desktop().SetCursor(platform::Cursor::Arrow);
    }
    FileMappingInProgress = false;
    CloseAllWhenAsked();
  }
  tMappingRun(const tMappingRun&) = delete;
  tMappingRun& operator=(const tMappingRun&) = delete;

  const std::string& Caption() const { return caption_; }
  // The start of a scan: navigation off (the big caption names the file in batch runs).
  void StartScan(const std::string& batchCaption) {
    if (!BatchRunning)
      Display().TF_DisableVideoButtons();
    else if (!batchCaption.empty())
      SetBigCaption(batchCaption);
    platform::desktop().SetCursor(platform::Cursor::HourGlass);
  }
  void Finish() {
    finished_ = true;
    Fs[FN_].Mapped = true;
    platform::desktop().SetCursor(platform::Cursor::Arrow);
  }

 private:
  int FN_;
  std::string caption_;
  bool finished_ = false;
};

// Entry i of MinStarts, growing the array by `growth` entries whenever it is full.
void PutEntry(TFileRec& f, int64_t i, int64_t value, int32_t growth) {
  while (i >= static_cast<int64_t>(f.MinStarts.size())) f.MinStarts.resize(f.MinStarts.size() + growth, 0);
  f.MinStarts[static_cast<std::size_t>(i)] = value;
}

int64_t Span(const TFileRec& f) { return int64_t{f.LastLoggedMin} - f.FirstLoggedMin; }

void SizeForVNScan(TFileRec& f) {
  const int64_t span = Span(f);
  const bool known = f.LastLoggedMin > 0 && span < kVnMaxSpan;
  const int64_t want = known ? std::max<int64_t>(kVnGrowth, span + 4) : kVnGrowth;
  f.MinStarts.assign(static_cast<std::size_t>(want), 0);
}

void SizeForLKScan(TFileRec& f) {
  const int64_t span = std::max<int64_t>(Span(f), 0);
  if (static_cast<int64_t>(f.MinStarts.size()) < span + 4)
    f.MinStarts.assign(static_cast<std::size_t>(std::min(std::max<int64_t>(span + 4, kVnGrowth), kVnMaxSpan)), 0);
}

uint8_t KindAt(TFileRec& f, int64_t position, bool& ok) {
  uint8_t kind = 0;
  ok = position >= 0 && ReadAt(f.Infile, position, &kind, 1) == 1;
  return kind;
}

// How a map's entries sit in its data file.
struct tMapLayout {
  int64_t Unit;        // bytes per entry step: 16 (record index) or 1 (byte position)
  int64_t First;       // entry 0
  int64_t KindOffset;  // where in a record its kind byte lies
  int64_t RecordBytes;
  bool EndAtFileEnd;   // the end record is the file's last (VN: at most one record follows it)
};

tMapLayout LayoutOf(const TFileRec& f) {
  if (f.VORN) return {kVnRecord, kVnFirstRecord, 0, kVnRecord, true};
  return {1, f.HdrSizeAsBytes, f.RecBytes - 1, f.RecBytes, false};
}

// A stored map is used only when it fits the file: entry 0 where the records start, entries in
// order, minute entries on minute records, the end entry on the end record, and as many minutes
// as the header's span (give or take one). Anything else is rebuilt, so that no seek lands in the
// header or between records.
bool MapFitsFile(TFileRec& f, const std::vector<int64_t>& e) {
  const tMapLayout l = LayoutOf(f);
  if (e.size() < 2 || e.front() != l.First) return false;
  if (std::adjacent_find(e.begin(), e.end(), [](int64_t a, int64_t b) { return b <= a; }) != e.end()) return false;
  const int64_t n = static_cast<int64_t>(e.size()) - 1;
  // Entries rise from a positive first one; a last one inside the file keeps every product in range.
  if (e.back() > f.InFileSize / l.Unit) return false;
  const int64_t endPos = e.back() * l.Unit;
  if (endPos + l.KindOffset >= f.InFileSize) return false;
  if (l.EndAtFileEnd && f.InFileSize - endPos > 2 * l.RecordBytes) return false;
  if (std::llabs(int64_t{f.LastLoggedMin} - (int64_t{f.FirstLoggedMin} + n - 1)) > 1) return false;
  bool ok = false;
  if (KindAt(f, endPos + l.KindOffset, ok) != kEndKind || !ok) return false;
  for (int64_t i : {int64_t{0}, n / 2, n - 1})
    if (KindAt(f, e[static_cast<std::size_t>(i)] * l.Unit + l.KindOffset, ok) != kMinuteKind || !ok) return false;
  return true;
}

// Loads the map file when it exists, is larger than `minBytes` and fits the file. Read failures
// other than a missing file are reported with `tag`.
bool LoadMap(int FN, const std::filesystem::path& path, int64_t minBytes, const char* tag) {
  TFileRec& f = Fs[FN];
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  const auto size = static_cast<int64_t>(std::filesystem::file_size(path, ec));
  if (!in || ec) {
    AddErrorsMemoLine(std::string(tag) + " " + path.string() + ": " + (ec ? ec.message() : SystemErrorText()));
    return false;
  }
  if (size <= minBytes || size % 8 != 0 || size / 8 > kMaxMapEntries) return false;
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    AddErrorsMemoLine(std::string(tag) + " " + path.string() + ": " + SystemErrorText());
    return false;
  }
  std::vector<int64_t> entries(static_cast<std::size_t>(size / 8));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    uint64_t v = 0;
    for (int b = 7; b >= 0; --b) v = (v << 8) | bytes[i * 8 + static_cast<std::size_t>(b)];
    entries[i] = static_cast<int64_t>(v);
  }
  if (!MapFitsFile(f, entries)) {
    AddErrorsMemoLine("Minute map " + path.filename().string() + " does not fit " + f.ShortName + "; map rebuilt");
    return false;
  }
  f.MinStartsWritten = static_cast<int32_t>(entries.size() - 1);
  entries.resize(std::max<std::size_t>(entries.size() + 1, kVnGrowth), 0);
  f.MinStarts = std::move(entries);
  return true;
}

// Entries 0..MinStartsWritten into the map file, replacing it only once complete.
void SaveMap(const TFileRec& f, const std::filesystem::path& path, const char* tag) {
  if (path.empty() || f.OpenedReadOnly) return;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(f.MinStartsWritten + 1) * 8);
  for (int64_t i = 0; i <= f.MinStartsWritten; ++i) {
    const auto v = static_cast<uint64_t>(f.MinStarts[static_cast<std::size_t>(i)]);
    for (int b = 0; b < 8; ++b) bytes += static_cast<char>((v >> (8 * b)) & 0xFF);
  }
  try {
    platform::WriteWholeFile(path.string(), bytes);
  } catch (const platform::FileError& e) {
    AddErrorsMemoLine(std::string(tag) + " " + e.what());
    if (ErrorsAsMessages) ShowTimedMessage(3000, std::string(tag) + " " + e.what());
  }
}

// The VN scan's progress: about 120 steps when the file holds more than 120,000 records.
struct tProgress {
  int64_t Step = 0;
  int64_t Next = 0;
  bool On() const { return Step > 0; }
};

// Steps the bar when `at` has passed the next step. False when the pump closed the slot.
bool Advance(tProgress& p, int64_t at, int FN) {
  if (!p.On() || at < p.Next) return true;
  StepProgressBar();
  p.Next += p.Step;
  return Fs[FN].Open && !Fs[FN].FBuf.empty();
}

// The data end without an end record: 0xFF up to the next record boundary (the incomplete last
// record is voided, unless it is a minute record) and a whole end block. The end entry is where
// that block starts, or, when nothing could be written, the first record index past the data.
void AddTerminalBlock(int FN, TRepairWrites& repairs, int64_t nextRecord, uint8_t lastKind) {
  TFileRec& f = Fs[FN];
  const int64_t tail = (f.InFileSize - vnhdr::Size) % kVnRecord;
  if (tail > 0 && lastKind != kMinuteKind) {
    const int64_t start = (nextRecord - 1) * kVnRecord;
    repairs.Write(start, &kVoidKind, 1);
  }
  const std::vector<uint8_t> block(static_cast<std::size_t>((tail > 0 ? kVnRecord - tail : 0) + kVnRecord), kEndKind);
  PutEntry(f, f.MinStartsWritten, nextRecord, kVnGrowth);
  if (repairs.Append(block.data(), static_cast<int64_t>(block.size())))
    CloseDuplicateSlots(FN, "Terminal block added");
}

// The header's last minute brought in line with the minutes found (in memory always, in the file
// when it may be written).
void ReviseVNLastMinute(int FN, TRepairWrites& repairs) {
  TFileRec& f = Fs[FN];
  const int64_t first = f.FirstLoggedMin, n = f.MinStartsWritten, last = f.LastLoggedMin;
  const int64_t storedLast = f.StoredLastProcessMin;
  if (!(first + n - 2 > last || first + n < last || last < storedLast || first > storedLast)) return;
  const bool writable = !f.OpenedReadOnly && OwnerCanWrite(f.Name);
  if (writable) {
    ShowTimedMessage(3000, "Updating header " + f.ShortName);
    ReadHeaderIntoBuf(FN, vnhdr::BytesRead);
    if (ErrorsAsMessages) {
      if (first + n - 2 > last)
        ShowTimedMessage(3000, std::to_string(first + n - 2 - last) + " UP");
      else if (first + n + 1 < last)
        ShowTimedMessage(3000, std::to_string(last - first - n - 1) + " DOWN");
    }
  }
  f.LastLoggedMin = static_cast<int32_t>(std::max(first + n - 1, first));
  if (writable && WriteEndMinuteToHeader(repairs, f.LastLoggedMin)) CloseDuplicateSlots(FN, "LastLoggedMin revised");
}

// The end record of a VN scan is incomplete when the file ends inside it; it is completed.
void CompleteEndRecord(int FN, TRepairWrites& repairs) {
  TFileRec& f = Fs[FN];
  const int64_t missing = f.MinStarts[static_cast<std::size_t>(f.MinStartsWritten)] * kVnRecord + kVnRecord - f.InFileSize;
  if (missing <= 0) return;
  const std::vector<uint8_t> fill(static_cast<std::size_t>(missing), kEndKind);
  repairs.Append(fill.data(), missing);
}

}  // namespace

std::string_view MapExtension(TFileType type) {
  switch (type) {
    case ftVN1: return ".v1m";
    case ftVN2: return ".v2m";
    case ftVN3: return ".v3m";
    case ftLK1: return ".l1m";
    case ftLK2: return ".l2m";
    case ftLK3: return ".l3m";
    default: return "";
  }
}

std::filesystem::path MinuteMapPath(const TFileRec& f) {
  const std::string_view ext = MapExtension(f.FileType);
  if (ext.empty() || f.Name.empty()) return {};
  return SiblingFile(f.Name, ext);
}

int32_t LkBlockBytes(int32_t recBytes) { return recBytes > 0 ? FBufBytes / recBytes * recBytes : FBufBytes; }

bool MapVNFile(int FN, bool Refresh) {
  TFileRec& f = Fs[FN];
  if (!f.Open) return false;
  // The VN scan repairs records by VN rules: it must never touch the bytes of an LK file.
  if (!f.VORN) return MapLKFile(FN, Refresh);
  tMappingRun run(FN);
  const std::filesystem::path map = MinuteMapPath(f);
  if (!Refresh && LoadMap(FN, map, 130, "WFMinArr IO error")) {
    run.Finish();
    return false;
  }

  run.StartScan("Mapping " + f.ShortName);
  tProgress progress;
  if ((f.InFileSize / kVnRecord) / 120 > 1000) {
    progress.Step = progress.Next = (f.InFileSize / kVnRecord) / 120;
    StartProgressBar("Mapping " + f.ShortName);
  }
  if (static_cast<int32_t>(f.FBuf.size()) != FBufBytes) f.FBuf.assign(FBufBytes, 0);
  TRepairWrites repairs(FN);
  int64_t blockStart = vnhdr::Size;
  f.NumBytesRead = static_cast<int32_t>(ReadAt(f.Infile, blockStart, f.FBuf.data(), FBufBytes));
  if (f.NumBytesRead > 0 && f.FBuf[0] != kMinuteKind) {
    // Every file starts with a minute record; the first record becomes one.
    if (AdminMode) ShowTimedMessage(2000, "Missing initial time stamp in " + f.ShortName);
    repairs.Write(vnhdr::Size, &kMinuteKind, 1);
    f.FBuf[0] = kMinuteKind;
  }

  SizeForVNScan(f);
  f.MinStartsWritten = 0;
  f.MinStarts[0] = kVnFirstRecord;
  int64_t record = kVnFirstRecord;
  uint8_t kind = 0;
  bool atEnd = false;
  while (f.NumBytesRead > 0 && !atEnd) {
    for (f.BufPosn = 0; f.BufPosn < f.NumBytesRead; f.BufPosn += kVnRecord, ++record) {
      kind = f.FBuf[static_cast<std::size_t>(f.BufPosn)];
      if (kind == kMinuteKind) {
        PutEntry(f, f.MinStartsWritten++, record, kVnGrowth);
      } else if (kind == kEndKind) {
        // The end is followed by at most one record; an end record before that is voided.
        if (f.InFileSize - record * kVnRecord <= 2 * kVnRecord) {
          PutEntry(f, f.MinStartsWritten, record, kVnGrowth);
          atEnd = true;
          break;
        }
        f.FBuf[static_cast<std::size_t>(f.BufPosn)] = kVoidKind;
        repairs.Write(record * kVnRecord, &kVoidKind, 1);
        const std::string line = "Misplaced 255 suppressed at minute " + std::to_string(f.MinStartsWritten);
        AddDataMemoLine(line);
        if (AdminMode) ShowMsg(line);
        f.InPlay = true;
      }
      if (!Advance(progress, record, FN)) return true;
    }
    if (atEnd) break;
    blockStart += f.NumBytesRead;
    f.NumBytesRead = static_cast<int32_t>(ReadAt(f.Infile, blockStart, f.FBuf.data(), FBufBytes));
  }

  if (atEnd)
    CompleteEndRecord(FN, repairs);
  else
    AddTerminalBlock(FN, repairs, record, kind);
  PutEntry(f, f.MinStartsWritten + 1, 0, kVnGrowth);
  if (atEnd && f.InFileSize > MapFileThreshold) SaveMap(f, map, "WFMA map file IO error");
  ReviseVNLastMinute(FN, repairs);

  if (!BatchRunning) Display().TF_EnableVideoButtons();
  EndProgressBar(run.Caption());
  run.Finish();
  return true;
}

namespace {

// The LK file must end in two records of 0xFF; when it does not, two are appended.
void CheckLKTermination(int FN, TRepairWrites& repairs, const char* where) {
  TFileRec& f = Fs[FN];
  const std::vector<uint8_t> ends(static_cast<std::size_t>(2 * f.RecBytes), kEndKind);
  repairs.Append(ends.data(), static_cast<int64_t>(ends.size()));
  if (ErrorsAsMessages) ShowTimedMessage(2000, std::string("Faulty file termination repaired @") + where + " " + f.ShortName);
}

bool LKFileEndsProperly(TFileRec& f) {
  const int64_t n = std::min<int64_t>(2 * f.RecBytes, f.InFileSize);
  std::vector<uint8_t> last(static_cast<std::size_t>(n));
  const int64_t got = ReadAt(f.Infile, f.InFileSize - n, last.data(), n);
  return got == n && std::all_of(last.begin(), last.end(), [](uint8_t b) { return b == kEndKind; });
}

struct tLkCounts {
  int64_t Clicks = 0;
  int64_t LoggingMinutes = 0;
};

bool IsLoggingMinute(const tYEBset& y, uint8_t tilt) { return tilt >= y.SwitchNmin && tilt <= y.SwitchNmax; }

// The first record must be a minute marker; when it is not, it becomes an empty one.
void CheckFirstMarker(int FN, TRepairWrites& repairs, tLkCounts& counts) {
  TFileRec& f = Fs[FN];
  std::vector<uint8_t> record(static_cast<std::size_t>(f.RecBytes), 0);
  const int64_t got = ReadAt(f.Infile, f.HdrSizeAsBytes, record.data(), f.RecBytes);
  if (got == f.RecBytes && record.back() != kMinuteKind) {
    if (ErrorsAsMessages) ShowTimedMessage(2000, "Adding first fMin marker to " + f.ShortName);
    std::fill(record.begin(), record.end(), 0);
    record.back() = kMinuteKind;
    repairs.Write(f.HdrSizeAsBytes, record.data(), f.RecBytes);
  }
  if (IsLoggingMinute(f.YEBset, record[4])) ++counts.LoggingMinutes;
}

// Scans the records after the first; the position where the scan stopped (the end record, or the
// first record the file does not hold whole). False when the pump closed the slot.
bool ScanLKRecords(int FN, tLkCounts& counts, int64_t& stop, bool& atEnd) {
  TFileRec& f = Fs[FN];
  const int32_t rb = f.RecBytes;
  const int32_t block = LkBlockBytes(rb);
  if (static_cast<int32_t>(f.FBuf.size()) != FBufBytes) f.FBuf.assign(FBufBytes, 0);
  const int64_t step = std::max<int64_t>(f.InFileSize / 120, 1);
  int64_t nextStep = step;
  int64_t pos = f.HdrSizeAsBytes + rb;
  atEnd = false;
  for (;;) {
    f.NumBytesRead = static_cast<int32_t>(ReadAt(f.Infile, pos, f.FBuf.data(), block));
    const int32_t whole = f.NumBytesRead / rb * rb;
    for (f.BufPosn = 0; f.BufPosn < whole; f.BufPosn += rb, pos += rb) {
      const uint8_t kind = f.FBuf[static_cast<std::size_t>(f.BufPosn + rb - 1)];
      if (kind < 184) {
        ++counts.Clicks;
      } else if (kind == kMinuteKind) {
        PutEntry(f, f.MinStartsWritten++, pos, kLkGrowth);
        if (IsLoggingMinute(f.YEBset, f.FBuf[static_cast<std::size_t>(f.BufPosn + 4)])) ++counts.LoggingMinutes;
      } else if (kind == kEndKind) {
        PutEntry(f, f.MinStartsWritten, pos, kLkGrowth);
        const bool newFile = FN == 1 || Fs[FN - 1].Name != f.Name;
        if (AdminMode && f.InFileSize - pos > 80 && newFile)
          ShowTimedMessage(2000, std::to_string((f.InFileSize - 80 - pos) / 16) +
                                     " records are inaccessbile (early 255 rec) " + f.ShortName);
        stop = pos;
        atEnd = true;
        return true;
      }
      if (pos >= nextStep) {
        StepProgressBar();
        nextStep += step;
        if (!f.Open || f.FBuf.empty()) return false;
      }
    }
    if (f.NumBytesRead < block) break;
  }
  stop = pos;
  return true;
}

// The header counts brought in line with the scan; each is written only when it differs from the
// file's own, so that an open with "refresh maps" leaves the file and its other slots alone.
void UpdateLKCounts(int FN, TRepairWrites& repairs, const tLkCounts& counts) {
  TFileRec& f = Fs[FN];
  uint8_t stored[4] = {};
  const auto storedValue = [&](int offset, int count) {
    std::fill(std::begin(stored), std::end(stored), 0);
    ReadAt(f.Infile, offset, stored, count);
    return ReadBigEndian(std::span<const uint8_t>(stored, 4), 0, count);
  };
  const int64_t perMinute =
      std::min<int64_t>(RoundHalfEven(static_cast<double>(counts.Clicks) / std::max<int64_t>(counts.LoggingMinutes, 1)), 0xFFFF);
  if ((f.FileType == ftLK1 || f.FileType == ftLK2) && storedValue(lkhdr::nAllClxPerMin, 2) != perMinute &&
      repairs.WriteBigEndian(lkhdr::nAllClxPerMin, perMinute, 2))
    CloseDuplicateSlots(FN, "nAllClxPerMin revised");
  if (counts.LoggingMinutes > 0 && storedValue(lkhdr::nLoggingMins, 3) != counts.LoggingMinutes)
    repairs.WriteBigEndian(lkhdr::nLoggingMins, counts.LoggingMinutes, 3);
}

void ReviseLKLastMinute(int FN, TRepairWrites& repairs) {
  TFileRec& f = Fs[FN];
  const int64_t first = f.FirstLoggedMin, n = f.MinStartsWritten, last = f.LastLoggedMin;
  const int64_t storedLast = f.StoredLastProcessMin;
  if (!(std::llabs(last - (first + n - 1)) > 1 || first > storedLast || last < storedLast)) return;
  if (ErrorsAsMessages) {
    if (first + n - 1 > last)
      ShowTimedMessage(3000, std::to_string(last - first - n + 1) + " UP " + f.ShortName);
    else if (first + n + 1 < last)
      ShowTimedMessage(3000, std::to_string(last - first - n - 1) + " DOWN " + f.ShortName);
  }
  f.LastLoggedMin = f.LastProcessMin = static_cast<int32_t>(std::max(first + n - 1, first));
  static_assert(lkhdr::LastLoggedMin == vnhdr::LastLoggedMin &&
                lkhdr::StoredLastProcessMin == vnhdr::StoredLastProcessMin);
  WriteEndMinuteToHeader(repairs, f.LastLoggedMin);
}

}  // namespace

bool MapLKFile(int FN, bool Refresh) {
  TFileRec& f = Fs[FN];
  if (!f.Open) return false;
  tMappingRun run(FN);
  const std::filesystem::path map = MinuteMapPath(f);
  TRepairWrites repairs(FN);
  if (f.InFileSize > 0 && !LKFileEndsProperly(f)) CheckLKTermination(FN, repairs, "a");
  SetBigCaption("mapping file");

  bool result = false;
  if (Refresh || f.nLoggingMins <= 0 || !LoadMap(FN, map, 0, "WMA map file opening error")) {
    run.StartScan("");
    StartProgressBar("Mapping file");
    tLkCounts counts;
    CheckFirstMarker(FN, repairs, counts);
    SizeForLKScan(f);
    f.MinStarts[0] = f.HdrSizeAsBytes;
    f.MinStartsWritten = 1;
    result = true;
    int64_t stop = 0;
    bool atEnd = false;
    if (!ScanLKRecords(FN, counts, stop, atEnd)) return true;
    PutEntry(f, f.MinStartsWritten + 1, 0, kLkGrowth);
    if (atEnd && f.InFileSize > MapFileThreshold) SaveMap(f, map, "WMA map file IO error");
    UpdateLKCounts(FN, repairs, counts);
    ReviseLKLastMinute(FN, repairs);
    if (!atEnd) {
      // The record where the scan stopped ends in the appended bytes: it is the end record.
      CheckLKTermination(FN, repairs, "b");
      PutEntry(f, f.MinStartsWritten, stop, kLkGrowth);
    }
    if (f.FileType == ftLK1 && counts.Clicks > 0 && counts.Clicks != f.NloggedClx)
      repairs.WriteBigEndian(lkhdr::NloggedClx, std::min<int64_t>(counts.Clicks, INT32_MAX), 4);
  }

  if (!BatchRunning) Display().TF_EnableVideoButtons();
  SetBigCaption(run.Caption());
  RefreshFileDetailsPage();
  run.Finish();
  EndProgressBar("");
  return result;
}

bool MapFileMinutes(int FN, bool Refresh, bool IsVorn) { return IsVorn ? MapVNFile(FN, Refresh) : MapLKFile(FN, Refresh); }

void CloseDuplicateSlots(int FN, const std::string& Text) {
  const std::string name = Fs[FN].Name;
  if (name.empty()) return;
  bool closed = false;
  for (int s = 1; s <= MaxFileSlots; ++s) {
    if (s == FN || !Fs[s].Open || Fs[s].Name != name) continue;
    if (AdminMode) ShowTimedMessage(3000, "File" + std::to_string(s) + " closed");
    CloseFileSlot(s);
    closed = true;
  }
  if (closed) ShowTimedMessage(3000, "File" + std::to_string(FN) + " " + Text);
}

void RequestCloseAllAfterMapping() { gCloseAllPending = true; }

tMappingBusy::tMappingBusy() : was_(FileMappingInProgress) { FileMappingInProgress = true; }

tMappingBusy::~tMappingBusy() {
  FileMappingInProgress = was_;
  if (!was_) CloseAllWhenAsked();
}

}  // namespace files
