/*
 * Fills the Results memo with two batch tables built from files opened one at a time in slot 1:
 * logged minutes per calendar day, or one header row per file. Both runs close any open slots
 * first, open each chosen file, read what they need from Fs[1] and close it again, logging "ERROR
 * <path>" for a file that fails to open. Registration puts tDayTableServices in front of whatever
 * analysis services were installed before. It also places the listing controls on the FileDetails
 * and Export pages.
 */
#include "analysis/DayTables.h"

#include <algorithm>

#include "display/LongJob.h"
#include "display/Placer.h"
#include "display/Registry.h"
#include "files/FileDialogs.h"
#include "files/FileOpen.h"
#include "files/FileSlot.h"
#include "files/FileWarnings.h"
#include "files/LatLong.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "files/DirectoryScans.h"
#include "files/NeighbourServices.h"
#include "files/SharedState.h"
#include "files/TextHelpers.h"
#include "files/TimeTexts.h"
#include "platform/Services.h"

namespace analysis {

using platform::Button;
using platform::CheckBox;
using platform::Form;
using platform::Label;

namespace {

// A box that the main window lacks counts as unticked.
bool Ticked(const char* name) {
  const auto* box = files::MainWindowControl<CheckBox>(name);
  return box && box->Checked();
}

// The run's files from the open dialog; empty when it was cancelled.
std::vector<std::string> ChooseFiles(int filterIndex) {
  platform::OpenDialog& dialog = files::MainOpenDialog();
  dialog.Title = "Select one or more files for listing";
  dialog.FilterIndex = filterIndex;
  dialog.MultiSelect = true;
  std::vector<std::string> chosen;
  if (dialog.Execute()) chosen = dialog.Files;
  // The list is emptied so that a later run of the shared dialog does not find these names.
  dialog.Files.clear();
  if (chosen.empty()) files::ShowTimedMessage(2000, "No Files selected");
  return chosen;
}

// Any one open slot is enough to close every slot; none open means nothing is closed.
void CloseSlotsIfAnyOpen() {
  for (int FN = 1; FN <= files::MaxFileSlots; ++FN)
    if (files::Fs[FN].Open) {
      files::CloseAllFileSlots();
      return;
    }
}

// The span of the file in slot 1 that the Export page's boxes choose, kept to its logged minutes.
void AddFileSpan(tDayTable& table) {
  const files::TFileRec& f = files::Fs[1];
  int32_t first = f.FirstLoggedMin, last = f.LastLoggedMin;
  // Selected time wins when both boxes are ticked; with neither, the file's whole logged span is
  // used.
  if (Ticked("ExportSelectedTime")) {
    first = files::RangeStartMin;
    last = files::RangeEndMin;
  } else if (Ticked("ExportSavedTime")) {
    first = f.StoredFirstProcessMin;
    last = f.StoredLastProcessMin;
  }
  // The chosen span is clamped to the logged minutes, so a span wholly outside them ends up
  // reversed and Add ignores it.
  table.Add(std::max(first, f.FirstLoggedMin), std::min(last, f.LastLoggedMin));
}

// Null when the developer window or its button is absent; callers then skip the caption.
Button* DayTableButton() {
  Form* dev = platform::app().FindForm("DevF");
  return dev ? dev->Find<Button>("TabulateDaysBtn") : nullptr;
}

// Keeps a text inside its tab-separated column: tabs, carriage returns and line feeds each become
// one blank.
std::string OneLine(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
  return text;
}

// An empty text, or one not asked for as a decimal, comes back as one line; otherwise the parser's
// value is used.
std::string Position(const std::string& text, bool isLatitude, bool asDecimal) {
  if (!asDecimal || text.empty()) return OneLine(text);
  files::tParseReport report;
  files::ParseLatLong(text, isLatitude, report);
  return report.Value;
}

// The listing's files: a folder tree when the user asks for one, else the open dialog.
std::vector<std::string> ChooseListingFiles() {
  const bool vn1 = Ticked("ListVN1Chk"), vn3 = Ticked("ListVN3Chk"), lk1 = Ticked("ListLK1Chk"),
             lk3 = Ticked("ListLK3Chk");
  if (Ticked("SearchDirectories") &&
      files::MsgDlgAt("Do you wish to select all files in a directory and its sub-directories?",
                      platform::MsgDlgType::Confirmation, platform::mbYesNo) == platform::mrYes) {
    std::vector<std::string> types;
    const std::pair<bool, const char*> kinds[] = {{lk1, ".LK1"}, {lk3, ".LK3"}, {vn1, ".VN1"}, {vn3, ".VN3"}};
    for (const auto& [on, type] : kinds)
      if (on) types.emplace_back(type);
    // The folder picker starts at the open dialog's current folder.
    std::string folder = files::MainOpenDialog().InitialDir;
    if (!platform::dialogs().SelectFolder("Select a directory to find files to list. (Sub directories will be included)",
                                          folder)) {
      files::ShowTimedMessage(2000, "No directory selected");
      return {};
    }
    // No ticked kind accepts no file rather than every file of the tree.
    return types.empty() ? std::vector<std::string>{} : files::TF_GetAllFilePathsInSubDirsFromDir(folder, types);
  }
  return ChooseFiles(ListingFilterIndex(vn1, vn3, lk1, lk3));
}

// The file layer's entry of the day table; the rest goes on to what was installed before.
class tDayTableServices final : public files::TAnalysisServices {
 public:
  // The grid-file entry goes to the services that were installed before this one.
  void TF_StartGridFileClick(platform::Object* Sender) override { others->TF_StartGridFileClick(Sender); }
  void TF_TabulateDays(platform::Object* Sender) override { analysis::TF_TabulateDays(Sender); }
  files::TAnalysisServices* others = nullptr;
};
tDayTableServices DayTableServices;

// Adds the listing button and the four kind boxes, with only VN3 ticked at first, to the
// file-details page, and a second way into the listing on the Export page.
void AddListingControls(Form& f) {
  auto& details = f.Get<platform::TabSheet>("FileDetails");
  display::Placer p(details, 700, 440, 300, 30);
  Button* list = p.AddButton("ListFilesBtn", "List file times etc.", 220);
  list->SetHint("Lists file name and path, YEB number, start and end times, duration ...");
  list->OnClick = TF_ListFilesBtnClick;
  p.AddCheckBox("ListVN1Chk", "VN1");
  p.AddCheckBox("ListVN3Chk", "VN3", true);
  p.AddCheckBox("ListLK1Chk", "LK1");
  p.AddCheckBox("ListLK3Chk", "LK3");

  auto& exportPage = f.Get<platform::TabSheet>("ExportPage");
  display::Placer e(exportPage, 1250, 640, 300, 30);  // under the .vne settings buttons
  Label* go = e.AddLabel("GoToFileDetailsPageLbl", "List file times");
  go->OnClick = TF_ListFilesBtnClick;
  // The decimal box is added only when the form does not already have one, so no second box of
  // that name appears.
  if (!f.Find<CheckBox>("DisplayLatAndLongAsDecimal")) e.AddCheckBox("DisplayLatAndLongAsDecimal", "Lat Long as decimal");
}

}  // namespace

// Every day the span touches first gets a full 1440, then the uncovered heads and tails come off.
// For example, First 1500 and Last 3000 give day 1 1440 − 60 = 1380 and day 2 1440 − 1320 = 120,
// which is 1500 = Last − First in all.
void tDayTable::Add(int32_t First, int32_t Last) {
  if (Last < First) return;
  const int32_t firstDay = First / 1440, lastDay = Last / 1440;
  // Repeated spans on the same day add up, so overlapping files count once each.
  for (int32_t d = firstDay; d <= lastDay; ++d) minutes_[d] += 1440;
  minutes_[firstDay] -= First % 1440;
  minutes_[lastDay] -= 1440 - Last % 1440;
}

std::vector<std::string> tDayTable::Rows() const {
  std::vector<std::string> rows;
  if (minutes_.empty()) return rows;
  // The map is ordered, so its first and last keys bound the rows.
  const int32_t first = minutes_.begin()->first, last = minutes_.rbegin()->first;
  for (int32_t d = first; d <= last; ++d) {
    const auto it = minutes_.find(d);
    // Days between the spans with no entry are listed with 0.00 rather than left out.
    const int64_t m = it == minutes_.end() ? 0 : it->second;
    rows.push_back(files::MinuteToDateTimeText(d * 1440) + "\t" + files::FormatFixed(m / 1440.0, 15, 2));
  }
  return rows;
}

std::string FileListingRow(int FN, bool latLongAsDecimal) {
  const files::TFileRec& f = files::Fs[FN];
  const auto& y = f.YEBset;
  // Logdays counts both end minutes, (last − first + 1) / 1440, and is computed in 64 bits. The
  // warning count is read only for VN3 files.
  const std::string cols[] = {
      OneLine(f.Name),
      OneLine(f.ShortNameV),
      OneLine(y.YebNstr5char),
      OneLine(y.SiteCodeText),
      files::MinuteToDateTimeText(f.FirstLoggedMin),
      files::MinuteToDateTimeText(f.LastLoggedMin),
      std::to_string(f.FirstLoggedMin),
      std::to_string(f.LastLoggedMin),
      files::FormatFixed((int64_t{f.LastLoggedMin} - f.FirstLoggedMin + 1) / 1440.0, 15, 2),
      std::to_string(f.nAllClxPerMin),
      Position(y.LatText, true, latLongAsDecimal),
      Position(y.LongText, false, latLongAsDecimal),
      std::to_string(y.WaterDepth),
      std::to_string(y.DeploymentDepth),
      OneLine(y.LocationText),
      f.FileType == files::ftVN3 ? std::to_string(files::CountFileWarnings(FN)) : "not VN3",
      OneLine(y.NotesText),
      OneLine(y.GMTText),
      OneLine(f.EncounterClassifierName),
      std::to_string(f.VN3Version),
      std::to_string(f.VN3MinorVersion)};
  std::string row = cols[0];
  for (size_t i = 1; i < std::size(cols); ++i) row += "\t" + cols[i];
  return row;
}

// Only these exact combinations get a narrower filter. VN3 alone gives the VN3 filter, while VN3
// with VN1, or no box at all, falls back to all data files.
int ListingFilterIndex(bool vn1, bool vn3, bool lk1, bool lk3) {
  if (vn1 && !vn3 && !lk1 && !lk3) return files::OpenFilterVN1;
  if (vn3 && !vn1 && !lk1 && !lk3) return files::OpenFilterVN3;
  if (vn1 && lk1 && !vn3 && !lk3) return files::OpenFilterLK1andVN1;
  if (vn3 && lk3 && !vn1 && !lk1) return files::OpenFilterLK3andVN3;
  return files::OpenFilterYebFiles;
}

void TF_TabulateDays(platform::Object*) {
  if (files::BatchRunning) return;
  const std::vector<std::string> chosen = ChooseFiles(files::OpenFilterYebFiles);
  if (chosen.empty()) return;
  // Opened slots are closed before the run because each file is then opened into slot 1.
  CloseSlotsIfAnyOpen();
  tDayTable table;
  {
    display::TLongJob job({.KeepAwake = true});
    files::AddDataMemoLine(kDayTableHeader);
    const std::string n = std::to_string(chosen.size());
    for (size_t i = 0; i < chosen.size(); ++i) {
      const std::string of = std::to_string(i + 1) + " of " + n;
      // A file that cannot be opened adds its error line and nothing to the table.
      if (!files::OpenFileInSlot(chosen[i], 1, true)) {
        files::AddDataMemoLine("ERROR " + chosen[i]);
      } else {
        AddFileSpan(table);
        if (Button* b = DayTableButton()) b->SetCaption(of);
        files::CloseFileSlot(1);
      }
      files::SetMainWindowCaption("BigLbl", "File " + of);
      // Poll's result is not used, so this run has no stop.
      job.Poll();  // the day table runs to its end; the pump keeps the window alive
    }
    if (Button* b = DayTableButton()) b->SetCaption("List days");
    // The rows come after every file's line and cover all files together.
    for (const std::string& row : table.Rows()) files::AddDataMemoLine(row);
  }
}

// Unlike the day table, this run stops when Poll says so or when StopRequested is set during a
// file.
void TF_ListFilesBtnClick(platform::Object*) {
  if (files::BatchRunning) return;
  const std::vector<std::string> chosen = ChooseListingFiles();
  if (chosen.empty()) return;
  files::SetMainWindowCaption("BigLbl", "Listing files");
  {
    display::TLongJob job({.KeepAwake = true});
    CloseSlotsIfAnyOpen();
    display::TF_ClearReportingLabels(nullptr);
    // Cleared before the loop so that an earlier stop does not end this run at once.
    files::StopRequested = false;
    files::AddDataMemoLine(kFileListingHeader);
    const bool decimal = Ticked("DisplayLatAndLongAsDecimal");
    const std::string n = std::to_string(chosen.size());
    for (size_t i = 0; i < chosen.size(); ++i) {
      if (job.Poll()) break;
      // Slots are cleared before each file, in case a step left one open.
      CloseSlotsIfAnyOpen();
      if (!files::OpenFileInSlot(chosen[i], 1, true)) {
        files::AddDataMemoLine("ERROR " + chosen[i]);
      } else {
        files::AddDataMemoLine(FileListingRow(1, decimal));
        files::CloseFileSlot(1);
        files::SetMainWindowCaption("BigLbl", "File " + std::to_string(i + 1) + " of " + n);
      }
      if (files::StopRequested) break;
    }
    // Slot 1 is closed once more after a break, whichever file the loop stopped on.
    files::CloseFileSlot(1);
  }
  files::SetMainWindowCaption("BigLbl", "Files listed");
  files::ShowResultsPage();
}

void RegisterDayTables() {
  // The previous services are kept only when they are not this object already. A second
  // registration would otherwise forward the grid-file entry to itself.
  if (&files::AnalysisServices() != &DayTableServices) DayTableServices.others = &files::AnalysisServices();
  files::SetAnalysisServices(&DayTableServices);
  display::AddControls(display::ControlSet::Analysis, AddListingControls);
}

}  // namespace analysis
