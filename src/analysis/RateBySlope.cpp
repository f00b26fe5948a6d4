/*
 * Builds the click-rate by ICI-slope table over a batch of files. For each file the batch opens it
 * into slot 1 through OpenForTable, which upgrades an older VN3 file in place.
 * TabulateRateBySlopeForFile then walks its minutes and adds each click record to
 * RateBySlopeTable, and ListRateBySlopeTable writes the totals once the loop ends. All reading
 * goes through the shared slot array Fs, so slot 1 must hold the current file while it is counted.
 * Captions, warnings and results go to main-window controls found by name, and each is skipped
 * when absent.
 */
#include "analysis/RateBySlope.h"

#include <algorithm>
#include <filesystem>

#include "analysis/ClickRateBins.h"
#include "display/FilterTexts.h"
#include "display/LongJob.h"
#include "display/State.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/MinuteMaps.h"
#include "files/MinuteWalk.h"
#include "files/NeighbourServices.h"
#include "files/ProgressBar.h"
#include "files/RecordStream.h"
#include "files/SharedState.h"

namespace analysis {

namespace {

using files::Fs;

void AddWarningsLine(const std::string& line) {
  if (auto* memo = files::MainWindowControl<platform::Memo>("WarningsMemo")) memo->Lines().Add(line);
}

// The same text goes to each of the three controls that exist; a failed cast leaves that control
// as it was.
void SetCaptions(const std::string& text) {
  for (const char* name : {"ExportBatchBtn", "BigLbl", "DataPosnLbl"})
    if (auto* c = files::MainWindowControl<platform::Control>(name)) {
      if (auto* b = dynamic_cast<platform::Button*>(c)) b->SetCaption(text);
      if (auto* l = dynamic_cast<platform::Label*>(c)) l->SetCaption(text);
    }
}

// Slopes exist from VN3 version 1.2 on: for example 1.1 gives false, while 1.2 and 2.0 give true.
bool HasSlopes(const files::TFileRec& f) {
  return f.VN3Version > 1 || (f.VN3Version == 1 && f.VN3MinorVersion >= 2);
}

std::string VersionText(const files::TFileRec& f) {
  return std::to_string(f.VN3Version) + "." + std::to_string(f.VN3MinorVersion);
}

// Opens the file into slot 1, read-only unless it needs the upgrades; the reason it cannot be
// tabulated, or empty.
std::string OpenForTable(const std::string& path) {
  files::OpenFileInSlot(path, 1, true);
  // f refers into Fs, so after the close and reopen below it shows the reopened file.
  const files::TFileRec& f = Fs[1];
  if (!f.Open) return "could not be opened";
  if (f.FileType != files::ftVN3) return "not a VN3 file";
  if (HasSlopes(f)) return "";
  // Taken before the reopen, so the messages name the version the file had on disk.
  const std::string before = VersionText(f);
  files::CloseFileSlot(1);
  files::OpenFileInSlot(path, 1, false);
  if (!f.Open) return "VN3 version " + before + " could not be opened for its upgrade";
  files::TClassifierServices& classifier = files::ClassifierServices();
  // The version is read again after AddSmoothedICIs, so whether the slope step below also runs
  // depends on the version that call leaves.
  if (f.VN3Version == 0) classifier.AddSmoothedICIs(1);
  if (f.VN3Version == 1 && f.VN3MinorVersion < 2) classifier.AddICIslopes(1);
  // Checked again after the upgrades, so a file still without slopes is reported instead of
  // tabulated.
  if (!f.Open || !HasSlopes(f))
    return "VN3 version " + before + ": its smoothed intervals and slopes (VN3 version 1.2) could not be added";
  AddWarningsLine(f.ShortName + "\tupgraded from VN3 version " + before + " to " + VersionText(f));
  return "";
}

}  // namespace

void TabulateRateBySlopeBatch(const std::vector<std::string>& files) {
  if (display::F) display::TF_SetFilterStrings(display::F);
  AddWarningsLine(display::ClickFilterText);
  AddWarningsLine(display::TrainFilterText);
  // Cleared before the loop, so each batch counts from zero.
  RateBySlopeTable = {};
  for (size_t i = 0; i < files.size(); ++i) {
    // Frees slot 1, which OpenForTable fills for every file.
    if (files::NofOpenFiles > 0) files::CloseAllFileSlots();
    SetCaptions("Exporting from " + std::to_string(i + 1) + " of " + std::to_string(files.size()));
    display::PollStop();
    const std::string name = std::filesystem::path(files[i]).filename().string();
    if (const std::string reason = OpenForTable(files[i]); !reason.empty()) {
      AddWarningsLine(name + "\tnot processed\t" + reason);
      continue;
    }
    AddWarningsLine(name);
    files::GoToTimeInFile(1, Fs[1].FirstLoggedMin, 0);
    TabulateRateBySlopeForFile(static_cast<int>(i));
    // Checked after the file is read, so the stopped file's counts stay in the table and are still
    // listed.
    if (files::StopRequested) break;
  }
  ListRateBySlopeTable();
  display::TF_EnableVideoButtons();
  platform::desktop().SetCursor(platform::Cursor::Default);
  files::EndProgressBar("");
  files::ShowMsg("File list is on the Filters +files page");
}

void TabulateRateBySlopeForFile(int index) {
  files::TFileRec& f = Fs[1];
  if (!f.Mapped) files::MapVNFile(1, files::RefreshMapFiles);
  files::StartProgressBar("File " + std::to_string(index) + ": " + f.ShortName);
  // For example, a span of 1200 minutes gives a step of 10, about 120 steps of the bar; spans
  // under 240 minutes give 1.
  const int32_t step = std::max(1, (f.LastLoggedMin - f.FirstLoggedMin) / 120);
  int32_t mark = f.FirstLoggedMin + step;
  bool readOn = false;  // the slot stands where the last minute's reading left it
  for (int32_t m = f.FirstLoggedMin; m <= f.LastLoggedMin && !files::StopRequested; ++m) {
    const int64_t i = int64_t{m} - f.FirstLoggedMin;
    // Minutes past the written map have no start entry to read.
    if (i >= f.MinStartsWritten) break;
    // The map's next entry ends the minute (the end entry the last one).
    const auto at = static_cast<size_t>(i);
    // A minute whose map entries differ by 4 or less is skipped without moving the slot.
    if (f.MinStarts[at + 1] - f.MinStarts[at] <= 4) continue;
    files::GoToMinuteStart(1, m, readOn);
    if (!f.InPlay) break;
    // Set only after the first successful positioning, so the first minute read is positioned
    // afresh.
    readOn = true;
    do {
      files::ReadNextRecord(1);
      // Kinds below 184 are clicks. The column is slope + 127, so slope -127 lands in column 0 and
      // +128 in column 255.
      if (f.NRtypeN < 184)
        ++RateBySlopeTable[ICIRateBin(f.NrClk.SmoothedICI5musecs)][f.NrClk.ICIslope + 127];
    } while (f.InPlay && f.NRtypeN < 254 && !files::StopRequested);
    if (m >= mark) {
      files::StepProgressBar();
      mark += step;
    }
  }
  files::EndProgressBar(" Data export completed");
}

void ListRateBySlopeTable() {
  auto* memo = files::MainWindowControl<platform::Memo>("DataMemo");
  if (!memo) return;
  memo->Lines().Clear();
  std::string header = "\t";
  // These labels -126..128 head columns 1..255; column 0 (slope -127) goes last, under Nzeroes.
  for (int s = -126; s <= 128; ++s) header += std::to_string(s) + "slope\t";
  memo->Lines().Add(header + "\tNzeroes");
  for (int bin = 1; bin <= kRateBinCount; ++bin) {
    const tRateBySlopeRow& row = RateBySlopeTable[bin];
    std::string line = std::string(RateBinSlopeLabel(bin)) + "\t";
    // Each line is the bin label, 255 counts, an empty field, then column 0.
    for (int column = 1; column <= 255; ++column) line += std::to_string(row[column]) + "\t";
    memo->Lines().Add(line + "\t" + std::to_string(row[0]));
  }
}

}  // namespace analysis
