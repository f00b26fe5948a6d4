#include "exports/MinuteICImodes.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "display/StatusLine.h"
#include "exports/ExportState.h"
#include "files/FileReports.h"
#include "files/FileSlot.h"
#include "files/HeaderFields.h"
#include "files/Messages.h"
#include "files/MinuteWalk.h"
#include "files/MinuteMaps.h"
#include "files/ProgressBar.h"
#include "files/Rounding.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"
#include "platform/Services.h"

namespace exports {

namespace {

using files::Fs;
using files::TFileRec;

constexpr int kSocialCallVersionByte = 234;
constexpr int kMinuteAnnotationByte = 13;
constexpr int32_t kMinIntervals = 300;  // fewer intervals in a minute are no test of its rate

// One minute's intervals: the bins, their count and sum, and the last click time of each train.
struct tMinuteIntervals {
  tICImodeBins Bins{};
  int64_t Count = 0;
  int64_t Sum = 0;
  std::array<int32_t, 256> LastClick{};

  void Add(const files::tClk& c, int32_t tick) {
    const auto n = static_cast<size_t>(std::clamp(c.TrnIDn, 0, 255));
    if (n == 0) return;
    const int32_t last = LastClick[n];
    if (last > 0 && last < tick) {
      // A click after a gap of its train stands for two intervals.
      const int64_t d = int64_t{tick - last} * (c.PrecedingGap ? 2 : 1);
      ++Bins[static_cast<size_t>(ICImodeBin(d))];
      ++Count;
      Sum += d;
    }
    LastClick[n] = tick;
  }
};

std::string Header() {
  std::vector<std::string> h = {"File", "Minute", "NofICIs", "avICI", "Click/s", "NinModeBand", "PercentInModeBand",
                                "ModePkness"};
  h.insert(h.end(), kICImodeBinNames.begin(), kICImodeBinNames.end());
  h.emplace_back("MinAnnotation");
  return JoinExportFields(h);
}

std::string Line(int FN, int32_t minute, const tMinuteIntervals& m, const tModalMinute& t, int32_t annotation) {
  const int64_t mean = m.Sum / m.Count;
  std::vector<std::string> v = {display::FileDisplayName(FN),
                                files::MinuteToYMDHMText(minute),
                                std::to_string(m.Count),
                                std::to_string(mean),
                                std::to_string(files::RoundHalfEven(200'000.0 / static_cast<double>(mean))),
                                std::to_string(t.NinModeBand),
                                std::to_string(t.PercentInModeBand),
                                std::to_string(t.ModePkness)};
  for (int32_t n : m.Bins) v.push_back(std::to_string(n));
  v.push_back(std::to_string(annotation));
  return JoinExportFields(v);
}

void Refuse(const std::string& text) {
  files::AddDataMemoLine(text);
  files::ShowTimedMessage(3000, text);
}

// A write into the data file that failed: a short timed notice, and the file and the system's
// reason in the errors memo.
void WriteFailed(const TFileRec& f, const std::string& notice, const std::string& reason) {
  files::AddErrorsMemoLine(notice + ": " + f.Name + ": " + reason);
  files::ShowTimedMessage(2000, notice);
}

// The social-call version of the header set to 0, unless it is 0 already.
bool ClearSocialCallVersion(int FN) {
  TFileRec& f = Fs[FN];
  uint8_t byte = 0;
  if (files::ReadAt(f.Infile, kSocialCallVersionByte, &byte, 1) == 1 && byte == 0) return true;
  const uint8_t zero = 0;
  files::NoteDataFileWrite();
  errno = 0;
  if (!files::WriteAt(f.Infile, kSocialCallVersionByte, &zero, 1)) {
    WriteFailed(f, "SocialCallvN write failed", files::SystemErrorText());
    return false;
  }
  f.SocialVersionN = 0;
  return true;
}

// Code 175 into the minute's record, through the slot's buffer, started at the record.
bool AnnotateMinute(int FN, int32_t minute) {
  TFileRec& f = Fs[FN];
  files::GoToTimeInFile(FN, minute, 0);
  files::StartBufferAtSeekTarget(FN);
  if (f.NumBytesRead < 16 || f.FBuf[0] != 254) {
    WriteFailed(f, "Annotation write failed", "the minute record of " + files::MinuteToDateTimeText(minute) +
                                                  " is not where the minute map places it");
    return false;
  }
  f.FBuf[kMinuteAnnotationByte] = static_cast<uint8_t>(kModalMinuteCode);
  files::WriteBackBuffer(FN);  // reports a failed write with the system's reason
  if (f.NumBytesWritten > 0) return true;
  files::ShowTimedMessage(2000, "Annotation write failed");
  return false;
}

// A run over several files gathers their lines under one header; without one each export is a
// table of its own.
bool Gathering = false;
bool GatheredAny = false;
int32_t GatheredUserCodesKept = 0;

void StartTable() {
  files::ClipList.Clear();
  files::ClipList.Add(Header());
  GatheredAny = false;
  GatheredUserCodesKept = 0;
}

}  // namespace

tModalICIsGathering::tModalICIsGathering() {
  StartTable();
  Gathering = true;
}

tModalICIsGathering::~tModalICIsGathering() {
  if (Gathering) files::ClipList.Clear();
  Gathering = false;
}

void tModalICIsGathering::PutOnClipboard() {
  if (!GatheredAny) return;
  platform::clipboard().SetText(files::ClipList.Text());
  files::ClipList.Clear();
  Gathering = false;
  std::string done = "Results on clipboard";
  if (GatheredUserCodesKept > 0)
    done += ". " + std::to_string(GatheredUserCodesKept) + " modal minutes kept the annotation code they had";
  files::MsgDlgAt(done, platform::MsgDlgType::Information, platform::mbOK);
}

int ICImodeBin(int64_t interval) {
  return static_cast<int>(std::upper_bound(kICImodeBounds.begin(), kICImodeBounds.end(), interval) -
                          kICImodeBounds.begin());
}

std::optional<tModalMinute> TestModalMinute(const tICImodeBins& bins, int64_t intervals) {
  // Bins outside 0..30 (mode + 2 of mode 29) count nothing.
  const auto bin = [&](int i) -> int64_t { return i >= 0 && i < kICImodeBinCount ? bins[static_cast<size_t>(i)] : 0; };
  const auto smoothed = [&](int i) { return bin(i - 1) + bin(i) + bin(i + 1); };
  int mode = 2;
  for (int i = 3; i <= 29; ++i)
    if (smoothed(i) > smoothed(mode)) mode = i;
  if (smoothed(mode) == 0) return std::nullopt;
  if (bin(mode) == 0)
    for (int i = mode + 1; i <= 29; ++i)
      if (smoothed(i) == smoothed(mode) && bin(i) > bin(mode)) mode = i;
  tModalMinute t;
  t.Mode = mode;
  for (int i = mode - 2; i <= mode + 2; ++i) t.NinModeBand += bin(i);
  t.PercentInModeBand = t.NinModeBand / std::max<int64_t>(1, intervals - t.NinModeBand);
  t.ModePkness = bin(mode) * 8 / (bin(mode - 2) + 1 + bin(mode + 2));
  t.Modal = t.PercentInModeBand > 9 && t.ModePkness > 10;
  return t;
}

bool ExportMinuteICIModes(int FN) {
  TFileRec& f = Fs[FN];
  if (!f.Open) return false;
  // The minute index of other files counts other units: a write would land in the wrong place.
  if (f.FileType != files::ftVN3) {
    Refuse(f.ShortName + ": minute ICI modes are exported from VN3 files only");
    return false;
  }
  if (f.OpenedReadOnly) {
    Refuse(f.ShortName + " is open read-only: minute ICI modes not exported");
    return false;
  }
  std::optional<tModalICIsGathering> alone;
  if (!Gathering) alone.emplace();
  GatheredAny = true;
  if (!f.Mapped) files::MapFileMinutes(FN, files::RefreshMapFiles, true);
  bool ok = ClearSocialCallVersion(FN);
  const bool kHz = f.KHZvalsNeeded, bw = f.BWvalsNeeded, nbhf = f.NBHFiValsNeeded;
  f.KHZvalsNeeded = f.BWvalsNeeded = f.NBHFiValsNeeded = false;

  files::StartProgressBar("Exporting ICI modes from " + f.ShortName);
  const int32_t step = std::max(1, (f.LastLoggedMin - f.FirstLoggedMin) / 120);
  int32_t mark = f.FirstLoggedMin + step;
  int32_t userCodesKept = 0;
  bool readOn = false;  // the slot stands where the last minute's reading left it
  for (int64_t m = 0; m < f.MinStartsWritten && !files::StopRequested; ++m) {
    // Only minutes of more than five record pairs are read; the last minute ends at the map's end
    // entry.
    const auto at = static_cast<size_t>(m);
    if ((f.MinStarts[at + 1] - f.MinStarts[at]) / 2 <= 5) continue;
    const auto minute = static_cast<int32_t>(f.FirstLoggedMin + m);
    files::GoToMinuteStart(FN, minute, readOn);
    if (!f.InPlay) break;
    const int32_t annotation = f.MinuteRec.AnnotationCode;
    tMinuteIntervals intervals;
    do {
      files::ReadNextRecord(FN);
      if (f.NRtypeN < 184) intervals.Add(f.NrClk, f.NrTime.FiveMuSec);
    } while (f.InPlay && f.NRtypeN < 254);
    const bool played = f.InPlay;  // the annotation's seek would set it again
    readOn = true;
    if (intervals.Count > kMinIntervals) {
      const auto test = TestModalMinute(intervals.Bins, intervals.Count);
      if (test && test->Modal) {
        int32_t code = annotation;
        // A code the user gave the minute stays.
        if (annotation == 0 && AnnotateMinute(FN, minute))
          code = kModalMinuteCode;
        else if (annotation == 0)
          ok = false;
        else if (annotation != kModalMinuteCode)
          ++userCodesKept;
        files::ClipList.Add(Line(FN, minute, intervals, *test, code));
      }
    }
    if (!played) break;
    if (minute >= mark) {
      files::StepProgressBar();
      mark += step;
    }
  }
  files::EndProgressBar("");
  f.KHZvalsNeeded = kHz;
  f.BWvalsNeeded = bw;
  f.NBHFiValsNeeded = nbhf;
  GatheredUserCodesKept += userCodesKept;
  if (alone) alone->PutOnClipboard();
  return ok && !files::StopRequested;
}

}  // namespace exports
