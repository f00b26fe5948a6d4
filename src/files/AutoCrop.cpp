// The auto-crop of a logger's series: series names, the hour tests and the batch itself.

#include <optional>
#include <string>
#include <vector>

#include "files/BatchFileEdits.h"
#include "files/CroppedCopies.h"
#include "files/DateSerial.h"
#include "files/DiskFiles.h"
#include "files/DisplayCallbacks.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/StartTimeEdits.h"
#include "files/TextHelpers.h"
#include "platform/Controls.h"

namespace files {

namespace {

constexpr int32_t kLastSeriesNumber = 99;
constexpr int32_t kHourMinutes = 60;

// A series name cut at its number: "<Head>" ending in "file", the number's text and the extension.
struct tSeriesName {
  std::string Head, Number, Extension;
};

std::optional<tSeriesName> SplitSeriesName(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < fileStart) dot = name.size();
  const size_t word = name.rfind("file", dot >= 4 ? dot - 4 : 0);
  if (word == std::string::npos || word < fileStart || word + 4 > dot) return std::nullopt;
  tSeriesName s{name.substr(0, word + 4), name.substr(word + 4, dot - word - 4), name.substr(dot)};
  if (s.Number.empty()) return std::nullopt;
  return s;
}

// The file of the series numbered n, when it exists; numbers below 10 keep a leading "0" when
// the name had one.
std::string SeriesFile(const tSeriesName& s, int32_t n) {
  if (n < 1 || n > kLastSeriesNumber) return "";
  const std::string zero = n < 10 && s.Number.size() >= 2 ? "0" : "";
  return FindFileAnyCase(s.Head + zero + std::to_string(n) + s.Extension).string();
}

std::string NeighbourFile(const std::string& name, int32_t step) {
  const std::optional<tSeriesName> s = SplitSeriesName(name);
  int32_t n = 0;
  if (!s || !TryStrToInt(s->Number, n) || n < 0) return "";
  return SeriesFile(*s, n + step);
}

int32_t FloorDay(int32_t minute) {
  return static_cast<int32_t>((minute >= 0 ? minute : int64_t{minute} - (MinutesPerDay - 1)) / MinutesPerDay *
                              MinutesPerDay);
}

// Whether slot 1's logger was ON in the minute; a minute the seek cannot reach counts as OFF.
bool MinuteOn(int32_t minute) {
  Fs[1].MinuteRec.PriorMinON = false;
  GoToTimeInFile(1, minute, 0);
  return Fs[1].MinuteRec.PriorMinON;
}

// While the auto-crop tests its days: only minute records are read, and no minute filter makes an
// ON minute read as OFF (a filtered minute would crop away its whole day).
class tDayTestReading {
 public:
  tDayTestReading() : filters_(Filters), minuteOnly_(MinuteRecordsOnly) {
    Filters.IgnoreFilters = true;
    MinuteRecordsOnly = true;
  }
  ~tDayTestReading() {
    Filters = filters_;
    MinuteRecordsOnly = minuteOnly_;
  }
  tDayTestReading(const tDayTestReading&) = delete;
  tDayTestReading& operator=(const tDayTestReading&) = delete;

 private:
  tFilterState filters_;
  bool minuteOnly_;
};

// Sets the display range to the whole days of slot 1 to keep: from the first midnight after
// which an hour is all ON when there is no file before it in the series, up to the minute before
// the last such midnight when there is none after it.
void SetCropRange(bool hasPrevious, bool hasNext) {
  const TFileRec& f = Fs[1];
  const tDayTestReading reading;
  RangeStartMin = f.FirstLoggedMin;
  RangeEndMin = f.LastLoggedMin;
  if (!hasPrevious) {
    if (FloorDay(RangeStartMin) != RangeStartMin) RangeStartMin = FloorDay(RangeStartMin) + MinutesPerDay;
    while (RangeStartMin < f.LastLoggedMin && !FirstHourAllOn(RangeStartMin)) RangeStartMin += MinutesPerDay;
  }
  if (!hasNext) {
    RangeEndMin = FloorDay(RangeEndMin);
    while (RangeEndMin > f.FirstLoggedMin && !LastHourAllOn(RangeEndMin)) RangeEndMin -= MinutesPerDay;
    RangeEndMin -= 1;
  }
}

// One file of the auto-crop: its line of the Results memo.
std::string AutoCropFile(const std::string& name) {
  OpenFileInSlot(name, 1, false);
  if (!Fs[1].Open) return name + "\tnot opened";
  TF_DeleteSavedEndpointsClick(MainWindowControl<platform::Control>("AutoCropBtn"));
  const TFileRec& f = Fs[1];
  if (f.YEBset.SwitchNmax > 250) return name + "\tset to be ON at all angles. Please crop by hand";

  // Inside a batch a name without a number is noted on its line, not in a message.
  const bool numbered = SeriesNumberFound(f.Name);
  const std::string previous = numbered ? TF_GetPrevFileName(f.Name) : "";
  const std::string next = numbered ? TF_GetNextFileName(f.Name) : "";
  const std::string note = numbered ? "" : "\tNumber of file in series was not found";
  SetCropRange(!previous.empty(), !next.empty());
  if (RangeStartMin >= RangeEndMin) return f.ShortName + "\tNO WHOLE DAYS ON found, AUTO-CROP not possible" + note;
  const int64_t minutes = int64_t{f.LastLoggedMin} - f.FirstLoggedMin + 1;
  const int64_t kept = int64_t{RangeEndMin} - RangeStartMin + 1;
  std::string line = f.ShortName + "\t" + std::to_string(minutes) + "\t" + std::to_string(kept) + "\t" +
                     std::to_string(minutes - kept) + note;
  if (!TF_CreateCroppedCopy(MainWindowControl<platform::Control>("AutoCropBtn"), 1)) line += "\tno copy made";
  return line;
}

}  // namespace

bool SeriesNumberFound(const std::string& Name) { return SplitSeriesName(Name).has_value(); }

std::string TF_GetNextFileName(const std::string& Name) {
  if (!SeriesNumberFound(Name)) {
    ShowMsg("Number of file in series was not found");
    return "";
  }
  return NeighbourFile(Name, 1);
}

std::string TF_GetPrevFileName(const std::string& Name) { return NeighbourFile(Name, -1); }

bool FirstHourAllOn(int32_t m) {
  for (int32_t minute = m; minute < m + kHourMinutes && minute < Fs[1].LastLoggedMin; ++minute)
    if (!MinuteOn(minute)) return false;
  return true;
}

bool LastHourAllOn(int32_t m) {
  for (int32_t minute = m; minute > m - kHourMinutes && minute > Fs[1].FirstLoggedMin; --minute)
    if (!MinuteOn(minute)) return false;
  return true;
}

void TF_AutoCropBtnClick(platform::Object*) {
  if (BatchRunning || TrainFinderBusy || FileMappingInProgress) return;
  if (MsgDlgAt("This crops uncropped LK1/VN1 files, the first and last in a series, at midnight where the first and "
               "last hours have all minutes ON \r\nDo you wish to continue?",
               platform::MsgDlgType::Confirmation, platform::mbYesNo) != platform::mrYes)
    return;
  const std::vector<std::string> names = ChooseFilesForBatch(
      {.Types = {".VN1", ".LK1"},
       .FolderCaption = "Select a directory: VN1/LK1 files will be processed in it, and in its sub-directories",
       .NoFolderText = "No directory selected",
       .NoFolderMs = 10'000,
       .FilterIndex = OpenFilterYebFiles,
       .Title = "Select VN1 or LK1 files",
       .NoFilesMs = 5000});
  if (names.empty()) return;
  BeginCopyRun();
  {
    TJobFrame job({.KeepAwake = true});
    AddDataMemoLine("File\tOrig Duration m\tNew Duration m\tMinutes cropped");
    for (size_t i = 0; i < names.size(); ++i) {
      CloseAllFileSlots();
      if (job.Poll()) break;
      SetMainWindowCaption("BigLbl", "Auto cropping " + std::to_string(i + 1) + " of " + std::to_string(names.size()));
      AddDataMemoLine(AutoCropFile(names[i]));
    }
    SetMainWindowCaption("BigLbl", "Auto-crop completed");
    CloseAllFileSlots();
  }
  ShowResultsPage();
}

}  // namespace files
