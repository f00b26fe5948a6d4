#include "sdcard/RadialReport.h"

#include <filesystem>
#include <optional>

#include "display/LongJob.h"
#include "display/Placer.h"
#include "display/TimeUnits.h"
#include "files/DisplayCallbacks.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TimeTexts.h"
#include "platform/TextCodec.h"
#include "sdcard/RadialReportText.h"
#include "sdcard/RadialSectors.h"

namespace sdcard {

namespace {

using files::Fs;
using files::tRecTime;

constexpr int kFirstNonClickKind = 184;
constexpr int64_t kRecordsBetweenPolls = 4096;

// The clicks of slot 1 from `start` to the end of the screen, grouped into test signals; nullopt
// when the user stopped the reading.
std::optional<tTestSignals> ReadTestSignals(const tRecTime& start, const tRecTime& end) {
  files::TJobFrame job({.BusyFlag = nullptr, .KeepSlots = true});
  files::GoToTimeInAllFiles(start.Mn, start.FiveMuSec);
  files::TFileRec& f = Fs[1];
  tTestSignalGrouper grouper(start.FiveMuSec);
  // The record in hand after the seek is the first of the span, and reading ends before the first
  // record of the next screen: exactly the clicks shown.
  for (int64_t n = 1; f.InPlay && files::RecTimeLess(f.NrTime, end); ++n) {
    if (f.NRtypeN < kFirstNonClickKind)
      grouper.Add({f.NrTime.FiveMuSec, f.NrClk.ClkKHZinUse, f.VORN ? f.NrClk.MaxPkLinear : f.NrClk.MaxPkRaw});
    files::ReadNextRecord(1);
    if (n % kRecordsBetweenPolls == 0 && job.Poll()) return std::nullopt;
  }
  if (job.Poll()) return std::nullopt;
  // The other files wait at the end of the screen too, where the next screen starts.
  for (int FN = 2; FN <= files::MaxFileSlots; ++FN)
    files::GoToTimeInFile(FN, end.Mn, end.FiveMuSec);
  return grouper.Signals();
}

std::string TemperatureText() {
  const auto* edit = files::MainWindowControl<platform::Edit>("YebTempEdit");
  return edit ? edit->Text() : "0";
}

void ShowInResultsMemo(const std::vector<std::string>& lines) {
  if (auto* memo = files::MainWindowControl<platform::Memo>("DataMemo")) memo->Lines().Clear();
  for (const std::string& line : lines) files::AddDataMemoLine(line);
}

// The report beside the data file, replacing an earlier one; the path, or the failure, is said.
std::string WriteReportFile(const files::TFileRec& f, const std::vector<std::string>& lines) {
  const std::filesystem::path folder = std::filesystem::path(f.Name).parent_path();
  const std::string path =
      (folder / ("YEB " + std::to_string(f.YEBset.YEBID) + " Calibration Report.txt")).string();
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  try {
    platform::WriteWholeFile(path, text);
    files::ShowMsg(path + " saved");
  } catch (const platform::FileError& e) {
    files::ShowTimedMessage(30'000, "Failed to create text file " + path + "\r\n" + e.what());
  }
  return path;
}

}  // namespace

void CreateRadialReport() {
  if (display::LongJobRunning()) return;  // the span would be read under another job's feet
  const tRecTime start = files::RecTimeSub(display::ShownScreenEnd(), display::ScreenSpan);
  // Every click counts; the box stays ticked afterwards, so the screen shows what was used.
  files::Display().TickIgnoreFilters();
  const std::optional<tTestSignals> signals = ReadTestSignals(start, display::ShownScreenEnd());
  if (!signals) return;

  const int32_t markers = static_cast<int32_t>(signals->Markers.size());
  files::ShowMsg(MarkerCountMessage(markers));
  if (markers < kMinTurnMarkers) return;

  const tRadialSectors r = RadialSectorsOf(*signals);
  files::ShowMsg(SectorRangeMessage(r));
  if (const std::string gaps = GapsMessage(r); !gaps.empty()) files::ShowMsg(gaps);

  const files::TFileRec& f = Fs[1];
  const std::vector<std::string> lines = RadialReportLines(r, files::MinuteToDMYText(f.NrTime.Mn), TemperatureText());
  ShowInResultsMemo(lines);
  // The path goes under the report in the memo, not into the file.
  files::AddDataMemoLine(WriteReportFile(f, lines));
}

void TF_CreateHydrophoneReportBtnClick(platform::Object*) { CreateRadialReport(); }

void AddRadialReportControls(platform::Form& f) {
  // Under the Lisk panel.
  display::Placer p(f.Get<platform::TabSheet>("UploadSheet"), 630, 470, 300);
  if (!f.Find<platform::Button>("CreateHydrophoneReportBtn"))
    p.AddButton("CreateHydrophoneReportBtn", "View Radial Report", 180);
  f.Get<platform::Button>("CreateHydrophoneReportBtn").OnClick = TF_CreateHydrophoneReportBtnClick;
  if (!f.Find<platform::Edit>("YebTempEdit")) p.AddEdit("YebTempEdit", "0", "", 50);
  if (!f.Find<platform::Label>("TempEditLbl")) {
    const auto& edit = f.Get<platform::Edit>("YebTempEdit");
    if (auto* parent = dynamic_cast<platform::Control*>(edit.Parent()))
      display::PutLabel(*parent, "TempEditLbl", "Deg C", edit.Left() + edit.Width() + 6, edit.Top() + 3, 60);
  }
  // Admin mode shows them.
  for (const char* name : {"CreateHydrophoneReportBtn", "YebTempEdit", "TempEditLbl"})
    f.Get<platform::Control>(name).Hide();
}

}  // namespace sdcard
