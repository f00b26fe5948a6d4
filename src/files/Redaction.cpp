#include "files/Redaction.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "files/DateSerial.h"
#include "files/DiskFiles.h"
#include "files/DisplayCallbacks.h"
#include "files/FileDialogs.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/MinuteMaps.h"
#include "files/PartFile.h"
#include "files/ProgressBar.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/VnHeader.h"
#include "platform/Controls.h"
#include "platform/TextCodec.h"

namespace files {

namespace {

constexpr int64_t kVnRecord = 16;
constexpr uint8_t kMinuteKind = 254;
constexpr int kFlagsByte = 10;
constexpr uint8_t kPriorMinON = 1, kFollowingMinON = 4;
constexpr int32_t kShortestPeriod = 5, kLongestPeriod = 300;
// Bytes copied between two polls of the stop request.
constexpr int64_t kPollBytes = 8 << 20;

// Blanks and control characters off both ends.
std::string TrimLine(std::string_view s) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// The two-digit field at `pos` (from 1); a field that is not a number, or lies past the line's
// end, counts 0.
int32_t FieldAt(const std::string& text, size_t pos) {
  if (pos > text.size()) return 0;
  return StrToIntDef(text.substr(pos - 1, 2), 0);
}

bool PeriodMinute(const std::string& text, size_t hourPos, int32_t& mn) {
  return TryEncodeMinute(2000 + FieldAt(text, 7), FieldAt(text, 4), FieldAt(text, 1), FieldAt(text, hourPos),
                         FieldAt(text, hourPos + 2), mn);
}

bool ContainsNoCase(const std::string& text, const std::string& part) {
  return !part.empty() && platform::AsciiLower(text).find(platform::AsciiLower(part)) != std::string::npos;
}

std::vector<std::string> ResultsMemoLines() {
  std::vector<std::string> lines;
  if (auto* memo = MainWindowControl<platform::Memo>("DataMemo"))
    for (int i = 0; i < memo->Lines().Count(); ++i) lines.push_back(memo->Lines()[i]);
  return lines;
}

// The periods that touch minutes first..last of a file: indexes of the first and last, or 0.
struct tTouching {
  size_t First = 0, Last = 0;
};
tTouching TouchingPeriods(const std::vector<tRrec>& rrec, int32_t first, int32_t last) {
  tTouching t;
  for (size_t i = 1; i < rrec.size() && rrec[i].FirstMn <= last; ++i)
    if (rrec[i].LastMn >= first) {
      if (t.First == 0) t.First = i;
      t.Last = i;
    }
  return t;
}

// The minute map of a slot as byte ranges; false when it cannot be the map of the file (entries
// that do not rise, or that point outside it), so that nothing is copied from a wrong place.
bool MapFitsSource(const TFileRec& f, int64_t minutes, int64_t size) {
  if (minutes < 1 || static_cast<int64_t>(f.MinStarts.size()) <= minutes) return false;
  if (f.MinStarts[0] * kVnRecord < vnhdr::Size) return false;
  for (int64_t i = 0; i < minutes; ++i)
    if (f.MinStarts[static_cast<size_t>(i + 1)] <= f.MinStarts[static_cast<size_t>(i)]) return false;
  return f.MinStarts[static_cast<size_t>(minutes)] <= size / kVnRecord;
}

// The copy under construction: runs of the source's bytes and single minute records, appended in
// order; copied runs are gathered until a record breaks them, and copied in chunks between which
// the job is polled.
class tRedactedCopy {
 public:
  tRedactedCopy(const tReadFile& source, const std::string& sourceName, TJobFrame& job)
      : source_(source), sourceName_(sourceName), job_(job) {}

  tPartFile& Out() { return out_; }
  bool Stopped() const { return stopped_; }
  // The file and the reason of a failure; empty while all went well.
  const std::string& Error() const { return error_; }

  void Copy(int64_t from, int64_t to) {
    if (from != runEnd_) {
      Flush();
      runStart_ = from;
    }
    runEnd_ = to;
  }

  // The 16 bytes of the minute record at `at`, for changing before they are appended.
  bool ReadMinuteRecord(int64_t at, std::array<uint8_t, 16>& record) {
    if (!Flush()) return false;
    const int64_t got = ReadAllAt(source_.Fd(), record.data(), kVnRecord, at);
    if (got != kVnRecord) return Fail(sourceName_, ErrnoText(got < 0 ? errno : EIO));
    if (record[0] != kMinuteKind) return Fail(sourceName_, "no minute record at byte " + std::to_string(at));
    return true;
  }

  bool Append(const uint8_t* data, size_t n) {
    if (!Flush()) return false;
    return out_.Append(data, n) || Fail(out_.TempPath().string(), out_.Error());
  }

  bool Flush() {
    if (!error_.empty() || stopped_) return false;
    while (runEnd_ > runStart_) {
      const int64_t n = std::min(runEnd_ - runStart_, kPollBytes - sincePoll_);
      if (!out_.AppendFrom(source_.Fd(), runStart_, n)) {
        const bool sourceShort = out_.Error() == ErrnoText(EIO);
        return Fail(sourceShort ? sourceName_ : out_.TempPath().string(), out_.Error());
      }
      runStart_ += n;
      sincePoll_ += n;
      if (sincePoll_ >= kPollBytes && !Poll()) return false;
    }
    return true;
  }

  // Gives the copy its name, replacing a file of that name; a copy that cannot take it goes.
  bool Finish() {
    if (out_.Finish()) return true;
    out_.Abandon();
    return Fail(out_.Path().string(), out_.Error());
  }

  // False once the user asked to stop.
  bool Poll() {
    sincePoll_ = 0;
    if (job_.Poll()) stopped_ = true;
    return !stopped_;
  }
  bool Step() {
    if (job_.Step()) stopped_ = true;
    return !stopped_;
  }

 private:
  bool Fail(const std::string& name, const std::string& reason) {
    if (error_.empty()) error_ = name + ": " + reason;
    return false;
  }

  const tReadFile& source_;
  std::string sourceName_;
  TJobFrame& job_;
  tPartFile out_;
  int64_t runStart_ = 0, runEnd_ = -1;
  int64_t sincePoll_ = 0;
  bool stopped_ = false;
  std::string error_;
};

struct tRedactResult {
  int32_t Minutes = 0;
  bool Stopped = false;
};

// The minutes of slot f into the copy: a minute inside a period as its minute record alone, with
// bits 0 and 2 of its flags cleared; the minute just before a period whole, with bit 0 cleared;
// every other minute as it stands. Returns the minutes redacted.
int32_t CopyMinutes(const TFileRec& f, const std::vector<tRrec>& rrec, const tTouching& touching, int64_t minutes,
                    tRedactedCopy& copy) {
  const int64_t step = std::max<int64_t>(1, minutes / 120);
  size_t j = touching.First;
  int32_t redacted = 0;
  std::array<uint8_t, 16> record{};
  for (int64_t i = 0; i < minutes; ++i) {
    const int64_t m = int64_t{f.FirstLoggedMin} + i;
    const int64_t start = f.MinStarts[static_cast<size_t>(i)] * kVnRecord;
    const int64_t end = f.MinStarts[static_cast<size_t>(i + 1)] * kVnRecord;
    const bool periodAhead = j <= touching.Last;
    if (periodAhead && rrec[j].FirstMn <= m && m <= rrec[j].LastMn) {
      if (!copy.ReadMinuteRecord(start, record)) return redacted;
      record[kFlagsByte] &= static_cast<uint8_t>(~(kPriorMinON | kFollowingMinON));
      if (!copy.Append(record.data(), record.size())) return redacted;
      ++redacted;
    } else if (periodAhead && rrec[j].FirstMn == m + 1) {
      if (!copy.ReadMinuteRecord(start, record)) return redacted;
      record[kFlagsByte] &= static_cast<uint8_t>(~kPriorMinON);
      if (!copy.Append(record.data(), record.size())) return redacted;
      copy.Copy(start + kVnRecord, end);
    } else {
      copy.Copy(start, end);
    }
    if (j + 1 < rrec.size() && rrec[j].LastMn <= m) ++j;
    if ((i + 1) % step == 0 && !copy.Step()) return redacted;
  }
  copy.Flush();
  return redacted;
}

// A copy that could not be made: the 60-second notice, and the reason in the errors memo.
void ReportFailedCopy(const std::string& copyName, const std::string& reason) {
  AddErrorsMemoLine("Redaction failed: " + reason);
  ShowTimedMessage(60'000, "Failed to create redacted file " + copyName + "\r\n" + reason);
}

tRedactResult RedactSlot(int FN, const tRedactionPeriods& periods, TJobFrame& job) {
  TFileRec& f = Fs[FN];
  const tTouching touching = TouchingPeriods(periods.Rrec, f.FirstLoggedMin, f.LastLoggedMin);
  if (touching.First == 0) {
    AddDataMemoLine(f.ShortName + " - no redaction");
    return {};
  }
  const std::string copyName = RedactedCopyName(f.Name);
  if (!f.Mapped) MapFileMinutes(FN, true, true);
  if (!f.Open || !f.Mapped) {
    ReportFailedCopy(copyName, f.Name + ": the file could not be mapped");
    return {};
  }
  const tReadFile source(f.Name);
  if (source.Fd() < 0) {
    ReportFailedCopy(copyName, f.Name + ": " + ErrnoText(source.Error()));
    return {};
  }
  // Only the minutes the map holds: a header that promises more has nothing behind them.
  const int64_t minutes = f.MinStartsWritten;
  if (!MapFitsSource(f, minutes, source.Size())) {
    ReportFailedCopy(copyName, f.Name + ": the minute map does not fit the file");
    return {};
  }
  tRedactedCopy copy(source, f.Name, job);
  if (!copy.Out().Create(copyName)) {
    ReportFailedCopy(copyName, copyName + ": " + copy.Out().Error());
    return {};
  }
  StartProgressBar("Redacting " + f.ShortName);
  tRedactResult result;
  copy.Copy(0, vnhdr::Size);
  result.Minutes = CopyMinutes(f, periods.Rrec, touching, minutes, copy);
  const std::array<uint8_t, 16> endBlock = [] {
    std::array<uint8_t, 16> b{};
    b.fill(255);
    return b;
  }();
  // The copy takes its name only once its end block is written.
  const bool placed = copy.Append(endBlock.data(), endBlock.size()) && copy.Poll() && copy.Finish();
  EndProgressBar("");
  if (!placed) {
    copy.Out().Discard();
    if (!copy.Error().empty()) ReportFailedCopy(copyName, copy.Error());
    return {0, copy.Stopped()};
  }
  // A map left from an earlier copy of that name would not fit this one.
  std::string error;
  if (!RemoveSiblingFiles(copyName, MapExtension(ftVN1), error)) AddErrorsMemoLine("Old minute map not removed: " + error);
  MainOpenDialog().FileName = copyName;
  AddDataMemoLine(std::to_string(result.Minutes) + "\tmins redacted from\t" + f.Name + "\t" + copyName);
  return result;
}

}  // namespace

std::string RedactedCopyName(const std::string& name) {
  return name.substr(0, name.size() >= 4 ? name.size() - 4 : 0) + " RDCT.VN1";
}

tRedactionPeriods ParseRedactionPeriods(const std::vector<std::string>& memoLines) {
  tRedactionPeriods p;
  for (const std::string& line : memoLines) {
    std::string text = TrimLine(line);
    if (!text.empty()) p.Rrec.push_back({.Rtext = std::move(text)});
  }
  int32_t previousLast = 0;
  for (size_t i = 1; i < p.Rrec.size(); ++i) {
    tRrec& r = p.Rrec[i];
    const std::string& t = r.Rtext;
    const bool startOk = PeriodMinute(t, 10, r.FirstMn);
    const bool endOk = PeriodMinute(t, 16, r.LastMn);
    p.BadLines += !startOk + !endOk;
    r.TextValid = startOk && endOk;
    r.TextImperfect = t.compare(std::min<size_t>(13, t.size()), 2, "Z-") != 0;
    // A line whose dates cannot be read has no length and overlaps nothing; it is bad already.
    if (r.TextValid) {
      const int64_t length = int64_t{r.LastMn} - r.FirstMn;
      if (length < kShortestPeriod || length > kLongestPeriod) {
        r.TextValid = false;
        ++p.BadLines;
      }
      if (r.FirstMn < previousLast) {
        p.Report.push_back("Redaction period overlaps previous period\t" + t);
        r.TextValid = false;
        ++p.BadLines;
      }
      previousLast = r.LastMn;
    }
    if (t.size() < 20 || t[19] != 'Z') r.TextImperfect = true;
    p.ImperfectLines += r.TextImperfect;
  }
  if (p.BadLines == 0) {
    if (!p.Rrec.empty()) p.LocationText = p.Rrec[0].Rtext;
    p.Report.push_back("Location name:\t" + p.LocationText);
  } else {
    const std::vector<std::string> bad = ListBadRedactionLines(p.Rrec);
    p.Report.insert(p.Report.end(), bad.begin(), bad.end());
  }
  return p;
}

std::vector<std::string> ListBadRedactionLines(const std::vector<tRrec>& rrec) {
  std::vector<std::string> lines;
  for (size_t i = 1; i < rrec.size(); ++i)
    if (!rrec[i].TextValid) lines.push_back(rrec[i].Rtext + "\thas serious format error");
  for (size_t i = 1; i < rrec.size(); ++i)
    if (rrec[i].TextImperfect) lines.push_back(rrec[i].Rtext + "\tunexpected error in bagging area");
  return lines;
}

int32_t RedactFile(int FN, const tRedactionPeriods& periods, bool& stopped) {
  TJobFrame job({.KeepSlots = true});
  const tRedactResult r = RedactSlot(FN, periods, job);
  stopped = r.Stopped;
  return r.Minutes;
}

void RedactOpenFiles() {
  if (BatchRunning || TrainFinderBusy || FileMappingInProgress) return;
  const tRedactionPeriods periods = ParseRedactionPeriods(ResultsMemoLines());
  for (const std::string& line : periods.Report) AddDataMemoLine(line);
  if (periods.BadLines > 0) ShowMsg("BadLines - Redaction aborted");
  const std::string& location = periods.LocationText;
  if (!Fs[1].Open || Fs[1].FileType != ftVN1 || !ContainsNoCase(Fs[1].Name, location)) {
    ShowMsg("Files open for redaction must VN1 files, with the location text in the file name, and in time "
            "sequence, files 1..6");
    return;
  }
  int last = 1;
  while (last < MaxFileSlots && Fs[last + 1].Open && Fs[last + 1].FileType == ftVN1 &&
         Fs[last + 1].FirstLoggedMin > Fs[last].FirstLoggedMin)
    ++last;

  int64_t total = 0;
  {
    TJobFrame job({.KeepSlots = true});
    for (int FN = 1; FN <= last; ++FN) {
      if (!Fs[FN].Open) break;  // a pump in the run closed it
      if (!ContainsNoCase(Fs[FN].Name, location)) AddDataMemoLine("Location name not in " + Fs[FN].ShortName);
      const tRedactResult r = RedactSlot(FN, periods, job);
      total += r.Minutes;
      if (r.Stopped) {
        AddDataMemoLine("Stopped: no redacted copy of " + Fs[FN].ShortName);
        break;
      }
    }
  }
  if (periods.ImperfectLines > 0)
    for (size_t i = 1; i < periods.Rrec.size(); ++i)
      if (periods.Rrec[i].TextImperfect) AddDataMemoLine(periods.Rrec[i].Rtext + " imperfect");
  AddDataMemoLine("Minutes redacted= " + std::to_string(total));
}

void TF_RedactFileBtnClick(platform::Object*) { RedactOpenFiles(); }

}  // namespace files
