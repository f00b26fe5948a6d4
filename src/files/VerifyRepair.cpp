#include "files/VerifyRepair.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "files/DataFileChanges.h"
#include "files/DiskFiles.h"
#include "files/DisplayCallbacks.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/LkRecordReader.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/MinuteMaps.h"
#include "files/PartFile.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/VnClickDecode.h"
#include "files/VnHeader.h"
#include "platform/Controls.h"

namespace files {

namespace {

using tRecord = std::array<uint8_t, 16>;

constexpr int64_t kVnRecord = 16;
constexpr int64_t kBlockBytes = int64_t{4} << 20;  // whole records
constexpr uint8_t kFirstClickless = 184, kFirstCounted = 246, kWaveKind = 250, kVoidKind = 253, kMinuteKind = 254,
                  kEndKind = 255;
// An end record this near the file's end is its end; one further in is a stray.
constexpr int64_t kEndSlack = 32;
constexpr int kListedBefore = 5;

struct tVerifyOptions {
  bool Repair = false;
  int32_t NewTimeStampAfter = 16'000;
};

// What a pass found: the records of kinds 246..255, the time reversals and the repairs to write.
struct tVerifyPass {
  std::array<int64_t, 10> Kinds{};
  int64_t Reversals = 0;
  std::vector<tBytePatch> Repairs;
  bool Stopped = false;
  std::string Error;

  int64_t& Of(uint8_t kind) { return Kinds[static_cast<size_t>(kind - kFirstCounted)]; }
  int64_t Minutes() const { return Kinds[kMinuteKind - kFirstCounted]; }
  int64_t Ends() const { return Kinds[kEndKind - kFirstCounted]; }
};

// One progress step per 1/120 of the file's minutes.
class tMinuteSteps {
 public:
  tMinuteSteps(int64_t span, TJobFrame& job) : step_(std::max<int64_t>(1, span / 120)), next_(step_), job_(job) {}
  // False when the user asked to stop.
  bool Passed(int64_t minutes) {
    if (minutes <= next_) return true;
    next_ += step_;
    return !job_.Step();
  }

 private:
  int64_t step_, next_;
  TJobFrame& job_;
};

// The check of a VN file's records, one at a time in file order. A click's time is its 24-bit
// tick; the wave records after a click with wave data belong to it.
class tVnCheck {
 public:
  tVnCheck(const tVerifyOptions& options, int64_t fileSize, tMinuteSteps& steps, tVerifyPass& pass)
      : options_(options), fileSize_(fileSize), steps_(steps), pass_(pass) {}

  // The record at byte `at`; false once the end is reached or the user asked to stop.
  bool Take(int64_t at, tRecord r) {
    const uint8_t kind = r[0];
    bool more = true;
    if (voidWaves_ && kind == kWaveKind) {
      // Left as they are they would lead the next click.
      ++pass_.Of(kWaveKind);
      r[0] = kVoidKind;
      pass_.Repairs.push_back({at, {r.begin(), r.end()}});
    } else {
      voidWaves_ = false;
      if (kind >= kFirstCounted) ++pass_.Of(kind);
      if (kind < kFirstClickless)
        Click(at, r);
      else if (kind == kMinuteKind)
        more = MinuteRecord(r);
      else if (kind == kEndKind)
        more = EndRecord(at, r);
    }
    Remember(r);
    return more;
  }

 private:
  void Click(int64_t at, tRecord& r) {
    const int32_t tick = Tick24(r.data());
    if (tick == 0) return;  // damage that every reader voids: no click
    ++records_;
    if (tick < previousTime_) {
      ++pass_.Reversals;
      if (options_.Repair && savedMinute_ && records_ > options_.NewTimeStampAfter) {
        AddDataMemoLine("TimeStamp added at minute " + std::to_string(pass_.Minutes()) + " after " +
                        std::to_string(records_) + " records");
        voidWaves_ = (r[15] & 1) != 0;
        r = *savedMinute_;
        pass_.Repairs.push_back({at, {r.begin(), r.end()}});
        if (AdminMode)
          for (const std::string& line : ListVerifyBufferRecords({recent_.begin(), recent_.end()}, r))
            AddDataMemoLine(line);
        ++pass_.Of(kMinuteKind);
        records_ = 1;
        previousTime_ = 0;
        return;
      }
    }
    previousTime_ = tick;
  }

  bool MinuteRecord(const tRecord& r) {
    if (options_.Repair) savedMinute_ = r;
    previousTime_ = 0;
    records_ = 1;
    return steps_.Passed(pass_.Minutes());
  }

  bool EndRecord(int64_t at, tRecord& r) {
    if (fileSize_ - at <= kEndSlack) return false;
    AddDataMemoLine("255 suppressed at minute " + std::to_string(pass_.Minutes()));
    r[0] = kVoidKind;
    pass_.Repairs.push_back({at, {r.begin(), r.end()}});
    return true;
  }

  void Remember(const tRecord& r) {
    recent_.push_back(r);
    if (recent_.size() > kListedBefore) recent_.pop_front();
  }

  const tVerifyOptions& options_;
  int64_t fileSize_;
  tMinuteSteps& steps_;
  tVerifyPass& pass_;
  int64_t records_ = 0;
  int32_t previousTime_ = 0;
  std::optional<tRecord> savedMinute_;
  bool voidWaves_ = false;
  std::deque<tRecord> recent_;  // the records before the one in hand, as they will be
};

// A VN file read in large blocks through a descriptor of its own: the record stream would void
// stray records itself, and write them back, before the check could see them.
tVerifyPass VerifyVnFile(const TFileRec& f, const tVerifyOptions& options, TJobFrame& job) {
  tVerifyPass pass;
  const tReadFile file(f.Name);
  if (file.Fd() < 0) {
    pass.Error = f.Name + ": " + ErrnoText(file.Error());
    return pass;
  }
  const int64_t size = file.Size();
  tMinuteSteps steps(int64_t{f.LastLoggedMin} - f.FirstLoggedMin + 1, job);
  tVnCheck check(options, size, steps, pass);
  std::vector<uint8_t> block(static_cast<size_t>(kBlockBytes));
  bool more = true;
  for (int64_t at = vnhdr::Size; more && size - at >= kVnRecord;) {
    const int64_t want = std::min(kBlockBytes, (size - at) / kVnRecord * kVnRecord);
    const int64_t got = ReadAllAt(file.Fd(), block.data(), want, at) / kVnRecord * kVnRecord;
    if (got <= 0) {
      if (got < 0) pass.Error = f.Name + ": " + ErrnoText(errno);
      break;
    }
    for (int64_t p = 0; more && p < got; p += kVnRecord) {
      tRecord r;
      std::copy_n(block.begin() + p, kVnRecord, r.begin());
      more = check.Take(at + p, r);
    }
    at += got;
    // Also after the last block: a stop now still discards the repairs.
    if (job.Poll()) more = false;
  }
  pass.Stopped = StopRequested;
  return pass;
}

// Reading with the whole file in range; the range in force comes back afterwards.
class tWholeFileRange {
 public:
  tWholeFileRange() : saved_(RangeEndMin) { RangeEndMin = INT32_MAX; }
  ~tWholeFileRange() { RangeEndMin = saved_; }
  tWholeFileRange(const tWholeFileRange&) = delete;
  tWholeFileRange& operator=(const tWholeFileRange&) = delete;

 private:
  int32_t saved_;
};

// An LK file is read through its reader, which writes nothing into it.
tVerifyPass VerifyLkFile(const TFileRec& f, TJobFrame& job) {
  tVerifyPass pass;
  const tWholeFileRange range;
  tMinuteSteps steps(int64_t{f.LastLoggedMin} - f.FirstLoggedMin + 1, job);
  GoToTimeInFile(1, 0, 0);
  int32_t previousTime = 0;
  for (int64_t n = 1; f.InPlay || f.NRtypeN == kEndKind; ++n) {
    const int32_t kind = f.NRtypeN;
    if (kind >= kFirstCounted && kind <= kEndKind) ++pass.Of(static_cast<uint8_t>(kind));
    if (kind < kFirstClickless) {
      if (f.NrTime.FiveMuSec < previousTime) ++pass.Reversals;
      previousTime = f.NrTime.FiveMuSec;
    } else if (kind == kMinuteKind) {
      previousTime = 0;
      if (!steps.Passed(pass.Minutes())) break;
    }
    if (!f.InPlay) break;
    ReadNextLKRecord(1);
    if (n % 65'536 == 0 && job.Poll()) break;
  }
  pass.Stopped = StopRequested;
  return pass;
}

// The filters as they were, whatever way the check ends.
class tFiltersIgnored {
 public:
  tFiltersIgnored() {
    Display().SaveFilterSet();
    Display().TickIgnoreFilters();
  }
  ~tFiltersIgnored() { Display().RestoreFilterSet(); }
  tFiltersIgnored(const tFiltersIgnored&) = delete;
  tFiltersIgnored& operator=(const tFiltersIgnored&) = delete;
};

// The repair box and the record count; nullopt (after saying why) for a count that cannot be used.
std::optional<tVerifyOptions> OptionsFromWindow() {
  tVerifyOptions options;
  const auto* repair = MainWindowControl<platform::CheckBox>("RepairChk");
  options.Repair = repair && repair->Checked();
  if (!options.Repair) return options;
  const auto* edit = MainWindowControl<platform::Edit>("NewTimeStampAfter");
  const std::string text = edit ? edit->Text() : "16000";
  if (!TryStrToInt(text, options.NewTimeStampAfter) || options.NewTimeStampAfter < 0 ||
      options.NewTimeStampAfter > MaxRecordsPerMinute) {
    ShowMsg("'" + text + "' records: the number of records after which a time stamp is inserted must be a whole "
            "number from 0 to " + std::to_string(MaxRecordsPerMinute));
    return std::nullopt;
  }
  return options;
}

// The repairs into File 1; true when any byte of it changed.
bool WriteRepairs(const TFileRec& f, const std::vector<tBytePatch>& repairs) {
  // A slot opened for reading promised to write nothing into its file.
  const tPatchResult r =
      f.OpenedReadOnly ? tPatchResult{.Error = f.Name + ": the file is open read-only"}
                       : PatchDataFile(f.Name, repairs, tPatchUnit::EachPatch);
  if (!r.Ok) {
    AddErrorsMemoLine("Repair failed: " + r.Error);
    ShowMsg("File 1 not repaired" + std::string(r.BytesWritten > 0 ? " in full" : "") + ".\r\n" + r.Error);
  }
  return r.BytesWritten > 0;
}

void Report(const TFileRec& f, const tVerifyPass& pass) {
  ShowMsg(pass.Reversals > 0 || pass.Ends() > 1 ? "Errors found. See Results"
                                                 : "No errors found. Detailed report in Results");
  AddDataMemoLine(
      "file\t246\t247\t248\t249\t250\t251\t252\t253\t254\t255\tN time reversals\tfound duration - Logged duration");
  std::string row = f.ShortName;
  for (int64_t n : pass.Kinds) row += "\t" + std::to_string(n);
  row += "\t" + std::to_string(pass.Reversals) + "\t" +
         std::to_string(int64_t{f.FirstLoggedMin} + pass.Minutes() - f.LastLoggedMin);
  AddDataMemoLine(row);
}

// The minute index and the map file of the repaired file, which has more minutes now.
void RebuildIndex(TFileRec& f) {
  std::string error;
  if (!RemoveSiblingFiles(f.Name, MapExtension(f.FileType), error)) AddErrorsMemoLine("Old minute map not removed: " + error);
  MapFileMinutes(1, true, f.VORN);
  CloseDuplicateSlots(1, "repaired");
}

}  // namespace

std::vector<std::string> ListVerifyBufferRecords(const std::vector<tRecord>& before, const tRecord& at) {
  std::vector<std::string> lines;
  const auto line = [](const tRecord& r) {
    std::string text;
    for (uint8_t b : r) text += std::to_string(b) + "\t";
    return text;
  };
  const size_t from = before.size() > kListedBefore ? before.size() - kListedBefore : 0;
  for (size_t i = from; i < before.size(); ++i) lines.push_back(line(before[i]));
  lines.push_back(line(at));
  lines.emplace_back();
  return lines;
}

void TF_VerifyBtnClick(platform::Object*) {
  if (BatchRunning || TrainFinderBusy || FileMappingInProgress) return;
  TFileRec& f = Fs[1];
  if (!f.Open) {
    ShowMsg("Verifies File1 which must be open");
    return;
  }
  const std::optional<tVerifyOptions> options = OptionsFromWindow();
  if (!options) return;
  const tFiltersIgnored filters;
  tVerifyPass pass;
  bool changed = false;
  {
    TJobFrame job({.KeepSlots = true, .Progress = "Checking file time sequences"});
    // The check reads the file itself: what a slot changed goes in first.
    for (int FN = 1; FN <= MaxFileSlots; ++FN)
      if (Fs[FN].Open && Fs[FN].WriteBackChangesRequired && Fs[FN].Name == f.Name) WriteBackBuffer(FN);
    pass = f.VORN ? VerifyVnFile(f, *options, job) : VerifyLkFile(f, job);
    if (pass.Stopped)
      AddDataMemoLine("Stopped: File 1 is unchanged");
    else if (pass.Error.empty() && !pass.Repairs.empty())
      changed = WriteRepairs(f, pass.Repairs);
  }
  if (!pass.Error.empty()) {
    AddErrorsMemoLine("Verify failed: " + pass.Error);
    ShowMsg("File 1 not verified.\r\n" + pass.Error);
  } else if (!pass.Stopped) {
    Report(f, pass);
  }
  ShowResultsPage();
  if (changed && f.Open) RebuildIndex(f);
}

}  // namespace files
