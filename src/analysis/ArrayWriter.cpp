#include "analysis/ArrayWriter.h"

#include "analysis/ArrayFile.h"
#include "display/LongJob.h"
#include "display/State.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/Messages.h"
#include "files/PartFile.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace analysis {

namespace fs = std::filesystem;
using files::Fs;

namespace {

constexpr int kFirstTrainKind = 5;
constexpr int kLastTrainKind = 127;
constexpr int kMinuteKind = 254;
constexpr int kEndKind = 255;
// Records between two message pumps while a file is read.
constexpr int kRecordsPerPoll = 4096;

struct tArraySource {
  std::string Path;
  tGridPlace Place;
};

struct tArrayPlan {
  std::vector<tArraySource> Sources;
  int Cols = 0;
  int Rows = 0;
  int32_t FirstMin = INT32_MAX;
  int32_t LastMin = 0;
  int64_t Frames() const { return int64_t{LastMin} - FirstMin + 1; }
  int64_t FrameBytes() const { return int64_t{Cols} * Rows * kArrayCellBytes; }
  int64_t ImageBytes() const { return kArrayHeaderBytes + Frames() * FrameBytes(); }
};

void SetBigCaption(const std::string& text) {
  if (display::F) display::Ctl<platform::Label>("BigLbl").SetCaption(text);
}

// "ignore all filters" is ticked while the files are read, and put back however the run ends.
class tFiltersIgnored {
 public:
  tFiltersIgnored() {
    if (auto* box = Box()) {
      was_ = box->Checked();
      box->SetChecked(true);
    } else {
      was_ = files::Filters.IgnoreFilters;
      files::Filters.IgnoreFilters = true;
    }
  }
  ~tFiltersIgnored() {
    if (auto* box = Box())
      box->SetChecked(was_);
    else
      files::Filters.IgnoreFilters = was_;
  }
  tFiltersIgnored(const tFiltersIgnored&) = delete;
  tFiltersIgnored& operator=(const tFiltersIgnored&) = delete;

 private:
  static platform::CheckBox* Box() { return display::F ? display::F->Find<platform::CheckBox>("IgnoreFilters") : nullptr; }
  bool was_ = false;
};

std::optional<fs::path> ChooseArrayFile(const tArraySpecies& species) {
  platform::SaveDialog dialog;
  dialog.Filter = "Lisk array files|*.arr";
  dialog.Title = "Create array output file:  name.arr";
  dialog.FileName = species.DefaultName;
  if (!dialog.Execute() || dialog.FileName.empty()) return std::nullopt;
  return fs::path(dialog.FileName).replace_extension(".arr");
}

std::vector<std::string> ChooseLk3Files() {
  platform::OpenDialog dialog;
  dialog.Filter = " LK3 files|*.LK3;*.lk3";
  dialog.Title = "Select all LK3 files from array";
  dialog.MultiSelect = true;
  if (!dialog.Execute()) return {};
  if (dialog.Files.empty() && !dialog.FileName.empty()) return {dialog.FileName};
  return dialog.Files;
}

// Opens the file into slot 1: the problem that leaves it out, empty when it is an LK3 file.
std::string OpenSource(const std::string& path) {
  const std::string shortName = fs::path(path).filename().string();
  files::OpenFileInSlot(path, 1, false);
  if (!Fs[1].Open) return path + " not opened";
  if (Fs[1].FileType != files::ftLK3) return shortName + " is not a LK3 file";
  return {};
}

// First pass: the files that go into the array and the grid and span they make. Every file is
// checked before anything is written; the ones left out are listed in one message.
std::optional<tArrayPlan> PlanArray(const std::vector<std::string>& paths, display::TLongJob& job) {
  tArrayPlan plan;
  std::vector<std::string> problems;
  for (const std::string& path : paths) {
    const std::string shortName = fs::path(path).filename().string();
    const std::optional<tGridPlace> place = GridPlaceOfName(shortName);
    std::string problem = place ? OpenSource(path)
                                : shortName + " does not start with a grid position (File names start: A0b, A0s, etc)";
    if (problem.empty()) {
      plan.Sources.push_back({path, *place});
      plan.Rows = std::max(plan.Rows, place->Row + 1);
      plan.Cols = std::max(plan.Cols, place->Column + 1);
      plan.FirstMin = std::min(plan.FirstMin, Fs[1].FirstProcessMin);
      plan.LastMin = std::max(plan.LastMin, Fs[1].LastProcessMin);
    } else {
      problems.push_back(std::move(problem));
    }
    files::CloseAllFileSlots();
    if (job.Step()) return std::nullopt;
  }
  if (!problems.empty()) {
    std::string text;
    for (const std::string& p : problems) text += p + "\r\n";
    files::ShowMsg(text + "These files are left out of the array.");
  }
  if (plan.Sources.empty()) {
    files::ShowMsg("No LK3 files of an array to make an array file from");
    return std::nullopt;
  }
  if (plan.LastMin < plan.FirstMin) {
    files::ShowMsg("The chosen files hold no minutes");
    return std::nullopt;
  }
  if (plan.ImageBytes() > kMaxArrayFileBytes) {
    files::ShowMsg("An array of these files would need " + files::FormatByteSize(plan.ImageBytes()) +
                   ", more than an array file can hold");
    return std::nullopt;
  }
  return plan;
}

// Reads the LK3 file in slot 1 into its half cells, minute by minute. False when stopped.
bool ReadSource(const tArrayPlan& plan, const tArraySource& source, const tArraySpecies& species,
                std::vector<uint8_t>& image, display::TLongJob& job) {
  files::TFileRec& f = Fs[1];
  const int64_t frameBytes = plan.FrameBytes();
  const int64_t cell = kArrayHeaderBytes +
                       ArrayCellIndex(source.Place.Row, source.Place.Column, plan.Rows) * kArrayCellBytes +
                       (source.Place.Surface ? kArrayHalfBytes : 0);
  // Each minute goes to the frame of its own minute; a minute outside the array is left out.
  auto close = [&](tLoggerMinute& minute, int32_t mn) {
    const int64_t frame = int64_t{mn} - plan.FirstMin;
    uint8_t scratch[kArrayHalfBytes] = {};
    minute.CloseInto(frame >= 0 && frame < plan.Frames() ? &image[static_cast<size_t>(cell + frame * frameBytes)]
                                                         : scratch);
  };
  files::GoToTimeInAllFiles(f.FirstProcessMin, 0);
  tLoggerMinute minute;
  int32_t minuteRead = f.NrTime.Mn;  // the seek stands on the minute record of its minute
  for (int n = 1; f.InPlay; ++n) {
    files::ReadNextRecord(1);
    const int kind = f.NRtypeN;
    if (kind >= kFirstTrainKind && kind <= kLastTrainKind) {
      const int k = species.ClassIndex(f.NrClk.SpClass);
      if (k >= 0) minute.AddTrainClick(k, kind, f.NrTime.FiveMuSec, f.NrClk.ClkKHZinUse);
    } else if (kind == kMinuteKind) {
      close(minute, minuteRead);
      minuteRead = f.NrTime.Mn;
    } else if (kind == kEndKind) {
      // The last minute was read too: its minute record started it.
      close(minute, minuteRead);
      break;
    }
    if (n % kRecordsPerPoll == 0 && job.Poll()) return false;
  }
  return true;
}

bool Failed(files::tPartFile& out) {
  files::ShowMsg(out.Path().string() + ": " + out.Error());
  out.Abandon();
  return false;
}

// The array file and its list, each under its own name only once both are whole.
bool SaveBoth(files::tPartFile& arrayFile, const std::vector<uint8_t>& image, files::tPartFile& namesFile,
              const std::string& names) {
  if (!arrayFile.Append(image.data(), image.size())) return Failed(arrayFile);
  if (!namesFile.Append(reinterpret_cast<const uint8_t*>(names.data()), names.size())) return Failed(namesFile);
  if (!arrayFile.Finish()) return Failed(arrayFile);
  return namesFile.Finish() || Failed(namesFile);
}

// Both passes over the chosen files and the saving; false when nothing was saved.
bool MakeArray(const std::vector<std::string>& paths, const tArraySpecies& species, files::tPartFile& arrayFile,
               files::tPartFile& namesFile) {
  tFiltersIgnored noFilters;
  display::TLongJob job({.KeepAwake = true, .Progress = "Creating grid file"});
  const std::optional<tArrayPlan> plan = PlanArray(paths, job);
  if (!plan) return false;
  std::vector<uint8_t> image(static_cast<size_t>(plan->ImageBytes()), 0);
  const tArrayHeader header = ArrayHeaderBytes(plan->Cols, plan->Rows, plan->FirstMin, plan->LastMin);
  std::copy(header.begin(), header.end(), image.begin());
  std::string names;
  for (const tArraySource& source : plan->Sources) {
    files::OpenFileInSlot(source.Path, 1, false);
    if (!Fs[1].Open) {  // it opened in the first pass
      files::ShowMsg(source.Path + " not opened");
      return false;
    }
    names += source.Path + "\r\n";
    const bool read = ReadSource(*plan, source, species, image, job);
    files::CloseAllFileSlots();
    if (!read || job.Step()) return false;
  }
  return SaveBoth(arrayFile, image, namesFile, names);
}

}  // namespace

fs::path ArrayFileNamesPath(const fs::path& arrayFile) {
  fs::path p = arrayFile;
  p.replace_extension();
  return p += " file names.txt";
}

namespace {

// Names the outputs, picks the inputs and makes the array; true when it was saved.
bool CreateGridFile(const tArraySpecies& species, fs::path& arrayPath) {
  const std::optional<fs::path> chosen = ChooseArrayFile(species);
  if (!chosen) return false;
  arrayPath = *chosen;
  files::tPartFile arrayFile;
  if (!arrayFile.Create(arrayPath)) {
    files::ShowMsg(arrayPath.string() + ": " + arrayFile.Error() + "fdrt");
    return false;
  }
  const std::vector<std::string> paths = ChooseLk3Files();
  if (paths.empty()) {
    files::ShowTimedMessage(2000, "No files selected");
    return false;
  }
  files::tPartFile namesFile;
  if (!namesFile.Create(ArrayFileNamesPath(arrayPath))) {
    files::ShowMsg(namesFile.Path().string() + ": " + namesFile.Error() + "rews");
    return false;
  }
  return MakeArray(paths, species, arrayFile, namesFile);
}

}  // namespace

void TF_CreateGridFileClick(platform::Object*) {
  if (files::BatchRunning || files::TrainFinderBusy || files::FileMappingInProgress) return;
  if (files::ArrayViewActive) {
    files::ShowMsg("Cancel the array view first");
    return;
  }
  SetBigCaption("Creating grid file");
  int item = -1;
  if (display::F)
    if (auto* selector = display::F->Find<platform::RadioGroup>("ArrayCreationSpSelector")) item = selector->ItemIndex();
  fs::path arrayPath;
  if (CreateGridFile(ArraySpeciesOfItem(item), arrayPath)) files::ShowMsg("Saved to " + arrayPath.string());
  SetBigCaption("");
}

}  // namespace analysis
