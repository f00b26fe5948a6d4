#include "analysis/LandmarkBatch.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/LandmarkMarks.h"
#include "analysis/LandmarkSequences.h"
#include "display/Bands.h"
#include "display/ClickScreen.h"
#include "display/FilterTexts.h"
#include "display/LongJob.h"
#include "display/Placer.h"
#include "display/Registry.h"
#include "display/Slider.h"
#include "display/State.h"
#include "display/TimeUnits.h"
#include "files/DirectoryScans.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/MinuteMaps.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "platform/Services.h"

namespace analysis {

using files::Fs;
using files::TFileRec;
using platform::CheckBox;
using platform::Edit;

namespace {

constexpr const char* kResultsHeader =
    "File\tStartTime.Mn\tScore\tFirstAvICIms\tLastAvICIms\tDuration\tStartRange\tEndRange\tSwimSpeed\tFirstKHZ\t"
    "LastKHZ\tYEBversion\tpath\tLandmark Sequences ";

// Told at every minute record how many of the file's minutes have been read.
using tMinutesRead = std::function<void(int64_t read, int64_t minutes)>;

bool Ticked(const char* name) {
  const auto* box = files::MainWindowControl<CheckBox>(name);
  return box && box->Checked();
}

// The search reads the whole file whatever the display range; the range comes back after it.
class tWholeFileRange {
 public:
  explicit tWholeFileRange(const TFileRec& f) : end_(files::RangeEndMin) {
    files::RangeEndMin = std::max(files::RangeEndMin, f.LastLoggedMin);
  }
  ~tWholeFileRange() { files::RangeEndMin = end_; }
  tWholeFileRange(const tWholeFileRange&) = delete;
  tWholeFileRange& operator=(const tWholeFileRange&) = delete;

 private:
  int32_t end_;
};

// Reads slot FN from its first minute to its end, handing each record to `record`.
template <class Record>
void ReadWholeFile(int FN, const tMinutesRead& minutesRead, Record record) {
  TFileRec& f = Fs[FN];
  const tWholeFileRange range(f);
  files::GoToTimeInFile(FN, 0, 0);
  int64_t minutes = 0;
  while (f.InPlay) {
    files::ReadNextRecord(FN);
    record(f);
    if (f.NRtypeN == 254 && minutesRead) minutesRead(++minutes, f.MinStartsWritten);
  }
}

// The sequences into the Results memo, then the marks into the file; a file without sequences
// says so once it is marked.
template <class WriteMarks>
bool ListAndMark(const std::vector<tLandmarkLine>& lines, const std::string& name, const char* generation,
                 const std::string& path, WriteMarks writeMarks) {
  for (const tLandmarkLine& l : lines) files::AddDataMemoLine(LandmarkLineText(l, name, generation, path));
  if (!writeMarks(static_cast<int32_t>(lines.size()))) return false;
  if (lines.empty()) files::AddDataMemoLine("No Landmark Sequences\t" + name);
  return true;
}

bool FindVN3(int FN, const tMinutesRead& minutesRead) {
  TFileRec& f = Fs[FN];
  files::MapVNFile(FN, false);
  tVn3LandmarkSearch search;
  int32_t lastTrain = 0;
  ReadWholeFile(FN, minutesRead, [&](const TFileRec& r) {
    if (r.NRtypeN < 184) {
      const files::tClk& c = r.NrClk;
      // The first click of each train carries the train's features.
      if (c.TrnIDn > lastTrain) {
        search.Train({.Time = r.NrTime, .AvPRF = c.tAvPRF, .NinIncGaps = c.tNinIncGaps, .MedKHZ = c.tMedKHZ,
                      .Qn = c.Qn, .RateGood = c.RateGood, .NBHF = c.SpClass == files::spHP});
        lastTrain = c.TrnIDn;
      }
    } else if (r.NRtypeN == 254) {
      lastTrain = 0;  // train numbers count within the minute
    }
  });
  // The end of the file, or of what could be read of it, closes an open sequence.
  search.End();
  return ListAndMark(search.Lines(), f.ShortName, "Vorn", f.Name,
                     [&](int32_t lines) { return WriteLandmarkMarksVN3(FN, search.Scores(), lines); });
}

bool FindLK3(const tMinutesRead& minutesRead) {
  TFileRec& f = Fs[1];
  // Below version 2 an LK3 minute record has no byte for the mark.
  if (!LkFileTakesLandmarks(1)) {
    files::AddDataMemoLine("Landmark sequences need LK3 files of version 2 or later\t" + f.ShortNameV);
    return false;
  }
  files::MapLKFile(1, Ticked("RefreshMapFiles"));
  tLk3LandmarkSearch search(f.FirstLoggedMin);
  ReadWholeFile(1, minutesRead, [&](const TFileRec& r) {
    const int32_t t = r.NRtypeN;
    if (t >= 5 && t <= 127) {
      const files::tClk& c = r.NrClk;
      search.Click({.Train = t, .Time = r.NrTime, .ModeKHZ = c.tallModeF, .AvPRF = c.avPRF, .KHZ = c.ClkKHZinUse,
                    .NinIncGaps = c.tNinIncGaps, .Qn = c.Qn, .RateGood = c.RateGood, .NBHF = c.SpClass == files::spHP});
    } else if (t == 254) {
      search.MinuteRecord();
    }
  });
  return ListAndMark(search.Lines(), f.ShortNameV, "Lisk", f.Name,
                     [&](int32_t lines) { return WriteLandmarkMarksLK3(1, search.Scores(), lines); });
}

// The train filter's good-rate test on, at 1, for the length of a run: a threshold below 1 is
// raised and its text put back however the run ends.
class tGoodRateAtLeastOne {
 public:
  tGoodRateAtLeastOne() {
    if (files::Filters.ClickRateGoodThreshold < 1) {
      if (Edit* edit = files::MainWindowControl<Edit>("ClickRateGoodThresholdEdit")) {
        kept_ = edit->Text();
        Apply(*edit, "1");
      }
    }
    if (display::F) display::TF_SetFilterStrings(display::F);
  }
  ~tGoodRateAtLeastOne() {
    if (!kept_) return;
    const auto restore = [this] {
      if (Edit* edit = files::MainWindowControl<Edit>("ClickRateGoodThresholdEdit")) Apply(*edit, *kept_);
    };
    // An error while restoring must not replace the one that is leaving the run.
    if (std::uncaught_exceptions() > 0) {
      try {
        restore();
      } catch (...) {
      }
    } else {
      platform::RunEvent(restore);
    }
  }
  tGoodRateAtLeastOne(const tGoodRateAtLeastOne&) = delete;
  tGoodRateAtLeastOne& operator=(const tGoodRateAtLeastOne&) = delete;

 private:
  // The text and its change handler, also when the text was already there.
  static void Apply(Edit& edit, const std::string& text) {
    if (edit.Text() == text) {
      if (edit.OnChange) edit.OnChange(&edit);
    } else {
      edit.SetText(text);
    }
  }
  std::optional<std::string> kept_;
};

// The run's files: a folder tree, or the files chosen in the open dialog; empty when cancelled.
std::vector<std::string> ChooseLandmarkFiles() {
  const bool folderMode =
      files::MsgDlgAt("Do you wish to select all files in a directory and its sub-directories?",
                      platform::MsgDlgType::Confirmation, platform::mbYesNo) == platform::mrYes;
  files::SetMainWindowCaption("BigLbl", "... starting landmark sequence search ...");
  if (folderMode) {
    std::string folder = files::MainOpenDialog().InitialDir;
    if (!platform::dialogs().SelectFolder("Select a directory to YEB files for listing", folder)) return {};
    const std::string types[] = {".LK3", ".VN3"};
    return files::TF_GetAllFilePathsInSubDirsFromDir(folder, types);
  }
  platform::OpenDialog& dialog = files::MainOpenDialog();
  dialog.Title = "Select one or more files for Landmark Sequence search";
  dialog.FilterIndex = files::OpenFilterLK3andVN3;
  dialog.MultiSelect = true;
  std::vector<std::string> chosen;
  if (dialog.Execute()) chosen = dialog.Files;
  dialog.Files.clear();
  return chosen;
}

void ShowFilesPage() {
  auto* pp = files::MainWindowControl<platform::PageControl>("pp");
  auto* page = files::MainWindowControl<platform::TabSheet>("FilesAndDisplay");
  if (pp && page) pp->SetActivePage(page);
}

void ClearResults() {
  if (auto* memo = files::MainWindowControl<platform::Memo>("DataMemo")) memo->Lines().Clear();
}

// The bar over the run: file i of n, and the minutes read of that file.
class tRunBar {
 public:
  explicit tRunBar(size_t files) : files_(static_cast<int64_t>(std::max<size_t>(files, 1))) {}
  void File(size_t i) { file_ = static_cast<int64_t>(i); }
  void Minutes(int64_t read, int64_t minutes) {
    const int64_t want = 120 * (file_ * std::max<int64_t>(minutes, 1) + std::min(read, minutes)) /
                         (files_ * std::max<int64_t>(minutes, 1));
    while (steps_ < want) {
      files::StepProgressBar();
      ++steps_;
    }
  }

 private:
  int64_t files_, file_ = 0, steps_ = 0;
};

void SearchFiles(const std::vector<std::string>& chosen) {
  display::TLongJob job({.KeepAwake = true, .Progress = ""});
  tRunBar bar(chosen.size());
  const tMinutesRead minutes = [&bar](int64_t read, int64_t of) { bar.Minutes(read, of); };
  const std::string n = std::to_string(chosen.size());
  for (size_t i = 0; i < chosen.size(); ++i) {
    if (files::NofOpenFiles > 0) files::CloseAllFileSlots();
    // A stop ends the run after the file in hand.
    if (job.Poll()) break;
    if (!files::OpenFileInSlot(chosen[i], 1, false) || !Fs[1].Open) continue;
    files::SetMainWindowCaption("BigLbl", "File " + std::to_string(i + 1) + " of " + n);
    bar.File(i);
    const TFileRec& f = Fs[1];
    if (f.FileType == files::ftLK3)
      FindLK3(minutes);
    else if (f.VORN && f.FileType > files::ftVN2)
      FindVN3(1, minutes);
    files::CloseFileSlot(1);
  }
}

}  // namespace

bool FindLandmarkSequencesVN3(int FN) { return FindVN3(FN, {}); }

bool FindLandmarkSequencesLK3() { return FindLK3({}); }

void TF_FindLandmarkSequencesBtnClick(platform::Object*) {
  if (files::FileMappingInProgress || files::TrainFinderBusy || files::BatchRunning) return;
  if (files::MsgDlgAt("Do you wish to change the train filters in force?", platform::MsgDlgType::Confirmation,
                      platform::mbYesNo) == platform::mrYes)
    return;
  const std::vector<std::string> chosen = ChooseLandmarkFiles();
  if (chosen.empty()) {
    files::ShowTimedMessage(2000, "No Files selected");
    return;
  }
  ShowFilesPage();
  {
    // The job ends first (slots closed, buttons back), then the threshold comes back.
    const tGoodRateAtLeastOne goodRate;
    ClearResults();
    files::AddDataMemoLine(kResultsHeader + display::ClickFilterText + " " + display::TrainFilterText);
    SearchFiles(chosen);
  }
  files::SetMainWindowCaption("BigLbl", "Files listed");
  files::ShowResultsPage();
  if (display::F) display::F->SetCaption("Vorn.exe");
}

// ---- Next landmark

namespace {

// The minute reader on only while the scan runs.
class tMinuteRecordsOnly {
 public:
  tMinuteRecordsOnly() { files::MinuteRecordsOnly = true; }
  ~tMinuteRecordsOnly() { files::MinuteRecordsOnly = false; }
  tMinuteRecordsOnly(const tMinuteRecordsOnly&) = delete;
  tMinuteRecordsOnly& operator=(const tMinuteRecordsOnly&) = delete;
};

// Why slot FN cannot be stepped through, or empty.
std::string Refusal(const TFileRec& f) {
  if (f.FileType != files::ftLK3 && f.FileType != files::ftVN3)
    return "Landmark sequences can only be marked in LK3 of VN3 files";
  if (!f.LandmarksHaveBeenMarked)
    return "Please process this file using the Find Landmark Sequences button on the Trains page";
  // A VN3 file keeps 255 in its count when the search found none.
  if (f.nLandmarks == 0 || (f.VORN && f.nLandmarks == 255)) return "No landmark sequences were found in " + f.ShortName;
  return {};
}

}  // namespace

void TF_GoToNextLandmarkSequenceClick(platform::Object*) {
  const int FN = display::GetFNofRightClickMousePosn();
  if (FN == 0) return;
  TFileRec& f = Fs[FN];
  if (const std::string refusal = Refusal(f); !refusal.empty()) {
    files::ShowTimedMessage(5000, refusal);
    return;
  }
  // From a minute view the display goes to the file's start at 100 ms a pixel.
  if (!display::IsClickUnit(display::DisplayTimeUnit)) {
    display::ZoomToTimeUnit({f.FirstLoggedMin, 0}, display::UnitLabels[display::td100Ms]);
  }
  // Only minute records are looked at: the LK reader also hands over the clicks, and a click
  // carries the score of the minute on show, where the scan would stop again.
  const int32_t threshold = std::max(1, files::LandmarkThreshold);
  int32_t best = 0, score = 0;
  bool found = false;
  {
    const tMinuteRecordsOnly minutesOnly;
    while (f.InPlay && !found) {
      files::ReadNextRecord(FN);
      if (f.NRtypeN != 254) continue;
      score = f.MinuteRec.LandmarkSeqScore;
      best = std::max(best, score);
      found = score >= threshold;
    }
  }
  if (!found) {
    files::ShowTimedMessage(4000, best == 0 ? "No more landmark sequences found."
                                            : "No qualifying landmark sequences found.  Best score was " +
                                                  std::to_string(best));
    files::GoToTimeInAllFiles(files::RangeStartMin, 0);
    display::PositionFrontBar();
    return;
  }
  // Ticking the box redraws the screen on show, which moves the slot on: the minute is kept first.
  const int32_t minute = f.NrTime.Mn;
  if (auto* doubtful = files::MainWindowControl<CheckBox>("DoubtfulBox")) doubtful->SetChecked(true);
  files::GoToTimeInAllFiles(minute, 0);
  display::DrawClickScreen();
  files::SetMainWindowCaption("DataPosnLbl", "Landmark sequence score: " + std::to_string(score));
}

namespace {

void AddLandmarkBatchControls(platform::Form& f) {
  auto& trains = f.Get<platform::TabSheet>("Trains");
  display::Placer p(trains, 10, 560, 330, 30);
  platform::Button* find = p.AddButton("FindLandmarkSequencesBtn", "Find landmark sequences", 220);
  find->SetHint(
      " runs a new search for landmark sequences in VN3 or LK3 files.  It produces a list of sequences with swimmin "
      "speeds etc and each sequences is logged in the minute timestamp.");
  find->OnClick = TF_FindLandmarkSequencesBtnClick;
  // The display's pop-up names the item; whichever side comes first makes it.
  platform::MenuItem* item = f.Find<platform::MenuItem>("GoTonextLandmarksequnce1");
  if (!item) item = f.Get<platform::PopupMenu>("ZoomMenu").AddItem("GoTonextLandmarksequnce1", "    Go to next Landmark Sequence");
  item->Hint =
      "landmark sequences are very interesting! They sometimes occur when porpoises approach a distant acoustic "
      "landmark. They tell us the distance to the porpoise for specific clicks!  Awesome.";
  item->OnClick = TF_GoToNextLandmarkSequenceClick;
}

}  // namespace

void RegisterLandmarkBatch() { display::AddControls(display::ControlSet::Analysis, AddLandmarkBatchControls); }

}  // namespace analysis
