/*
 * Fills the shared BatchFileList for the Export page's batches, either from the main open dialog
 * or by searching a chosen folder tree for the types ticked on the Export page. ChooseBatchFiles
 * empties the list first, so a cancelled or empty choice leaves it empty; AcceptedFileTypeList is
 * rebuilt on every folder search, even one whose folder dialog is then cancelled.
 */
#include "files/BatchFileChoice.h"

#include "files/DirectoryScans.h"
#include "files/FileDialogs.h"
#include "files/MainWindowControls.h"
#include "files/Messages.h"
#include "platform/Controls.h"
#include "platform/Services.h"

namespace files {

namespace {

// The period export's data group of raw click counts, the one that takes VN1 and LK1 files.
constexpr int kClickCountGroup = 4;

bool Ticked(const char* name) {
  const auto* box = MainWindowControl<platform::CheckBox>(name);
  return box && box->Checked();
}

void Untick(const char* name) {
  if (auto* box = MainWindowControl<platform::CheckBox>(name)) box->SetChecked(false);
}

bool FromFolder() {
  const auto* group = MainWindowControl<platform::RadioGroup>("ExpWhatRadioGp");
  // Outside the click-count group the raw LK1 and VN1 boxes are unticked before the types are
  // read, so only LK3 and VN3 can be taken there; a missing radio group leaves the boxes as they
  // are.
  if (group && group->ItemIndex() != kClickCountGroup) {
    Untick("ExpLK1Chk");
    Untick("ExpVN1Chk");
  }
  AcceptedFileTypeList.clear();
  const char* const boxes[][2] = {{"ExpLK1Chk", ".LK1"}, {"ExpLK3Chk", ".LK3"}, {"ExpVN1Chk", ".VN1"}, {"ExpVN3Chk", ".VN3"}};
  for (const auto& [box, type] : boxes)
    if (Ticked(box)) AcceptedFileTypeList.emplace_back(type);
  std::string folder = MainOpenDialog().InitialDir;
  if (!platform::dialogs().SelectFolder("Select a directory: data will be exported from it, and from its sub-directories",
                                        folder)) {
    ShowMsg("No directory selected");
    return false;
  }
  // No ticked type would accept every file of the tree; it accepts none.
  if (!AcceptedFileTypeList.empty()) BatchFileList = TF_GetAllFilePathsInSubDirsFromDir(folder, AcceptedFileTypeList);
  return !BatchFileList.empty();
}

bool FromOpenDialog(int filterIndex) {
  platform::OpenDialog& dialog = MainOpenDialog();
  dialog.FilterIndex = filterIndex;
  dialog.Title = "Select one or more files to process";
  dialog.MultiSelect = true;
  if (!dialog.Execute() || dialog.Files.empty()) {
    ShowTimedMessage(2000, "No Files selected");
    return false;
  }
  // The chosen paths are copied and the dialog's own list is then cleared, so a later use of the
  // shared dialog starts with no files in it.
  BatchFileList = dialog.Files;
  dialog.Files.clear();
  return true;
}

}  // namespace

bool ChooseBatchFiles(bool searchDirectories, int filterIndex) {
  BatchFileList.clear();
  return searchDirectories ? FromFolder() : FromOpenDialog(filterIndex);
}

}  // namespace files
